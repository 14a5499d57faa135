#pragma once
// Test support of the feature renderers: tile canvases over an anti-aliased
// renderer that records its arcs, lines, pens and images, a label sink that
// records which operation each feature reached, feature records and custom
// styles given by the test, and features placed by screen pixels.

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MAP_DrawingTestSupport.h"
#include "agg/AGG_Renderer.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_Layer.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_CustomStyles.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_LabelOffers.h"
#include "map/render/MAP_MdbRenderer.h"
#include "map/style/MAP_CategoryTables.h"
#include "map/tiles/MAP_TileCanvas.h"
#include "mpl/MPL_Map.h"

namespace maptest {

constexpr int kTileSize = 64;

struct Arc_t {
  gdi::Point_t centre;
  float radius, start, end;
  std::uint32_t colour;
  float width;
};

// Draws as the anti-aliased renderer does and records what the renderers
// ask of it.
class RecordingAgg_t : public agg::Renderer_t {
 public:
  explicit RecordingAgg_t(gdi::DibSection_t& target) : agg::Renderer_t(target) {}
  struct Line_t {
    gdi::Point_t from, to;
  };
  std::vector<Line_t> lines;
  std::vector<Arc_t> arcs;
  std::vector<gdi::Rect_t> images;  // the rectangles images were drawn into
  bool failImages = false;
  // The blending asked for, and what it was at each polygon-set fill.
  bool blending = true;
  std::vector<bool> fillBlending;
  void SetBlending(bool on) override {
    blending = on;
    agg::Renderer_t::SetBlending(on);
  }
  bool GetBlending() const override { return blending; }
  void FillPolygonSet(const gdi::PointBufferList_t& contours) override {
    fillBlending.push_back(blending);
    agg::Renderer_t::FillPolygonSet(contours);
  }
  std::uint32_t penColour = 0;
  float penWidth = 0;

  void DrawLine(const gdi::Point_t& from, const gdi::Point_t& to) override {
    lines.push_back({from, to});
    agg::Renderer_t::DrawLine(from, to);
  }
  void SetSolidPen(const gdi::Color_t& colour, float width) override {
    penColour = colour.GetValue();
    penWidth = width;
    agg::Renderer_t::SetSolidPen(colour, width);
  }
  void DrawCircleArc(const gdi::Point_t& centre, float radius, float start, float end, bool clockwise) override {
    arcs.push_back({centre, radius, start, end, penColour, penWidth});
    agg::Renderer_t::DrawCircleArc(centre, radius, start, end, clockwise);
  }
  void DrawImage(const gdi::Rect_t& dest, const gdi::DibSection_t& image) override {
    if (failImages) throw gdi::InvalidImage_t(__FILE__, __LINE__);
    images.push_back(dest);
    agg::Renderer_t::DrawImage(dest, image);
  }
  void DrawImage(const gdi::Point_t& dest, const gdi::DibSection_t& image) override {
    if (failImages) throw gdi::InvalidImage_t(__FILE__, __LINE__);
    images.push_back(gdi::Rect_t(dest.x, dest.y, float(image.GetWidth()), float(image.GetHeight())));
    agg::Renderer_t::DrawImage(dest, image);
  }
};

inline std::unique_ptr<gdi::RenderIntf_t> MakeRecordingAgg(gdi::DibSection_t& target) {
  return std::make_unique<RecordingAgg_t>(target);
}

// A tile canvas of 64 x 64 pixels over a recording renderer.
struct TestCanvas_t {
  map::TileCanvas_t canvas{
      std::make_unique<gdi::Layer_t>(gdi::Size_t(float(kTileSize), float(kTileSize)), &MakeRecordingAgg)};
  RecordingAgg_t& Renderer() { return static_cast<RecordingAgg_t&>(canvas.GetRenderer()); }
  std::uint32_t Pixel(int x, int y) {
    return static_cast<gdi::Layer_t&>(canvas.GetLayer()).GetDibSection().GetPixel(x, y);
  }
};

// Which label operation each feature reached, in order.
struct RecordingOffers_t : map::LabelOffersIntf_t {
  std::vector<std::string> ops;
  std::vector<bool> detailed;
  void OfferPoint(map::LabelMapIntf_t&, const map::LabelPoint_t&, const map::IconChoice_t&) override {
    ops.push_back("point");
  }
  void OfferCustomPoint(map::LabelMapIntf_t&, const map::LabelPoint_t&, const map::CustomLabelStyle_t&,
                        const map::IconChoice_t&) override {
    ops.push_back("custom point");
  }
  void OfferArea(map::LabelMapIntf_t&, const map::LabelArea_t&, const map::ProjectorIntf_t&,
                 const gdi::PointBufferList_t&, const mat::Polygon_t*) override {
    ops.push_back("area");
  }
  void OfferCustomArea(map::LabelMapIntf_t&, const map::LabelArea_t&, const map::CustomLabelStyle_t&,
                       const map::ProjectorIntf_t&, const gdi::PointBufferList_t&, const mat::Polygon_t*) override {
    ops.push_back("custom area");
  }
  void OfferLine(map::LabelMapIntf_t&, const map::LabelLine_t&, const map::ProjectorIntf_t&, const gdi::PointBuffer_t&,
                 const mat::Polygon_t*, bool d) override {
    ops.push_back("line");
    detailed.push_back(d);
  }
  void OfferCustomLine(map::LabelMapIntf_t&, const map::LabelLine_t&, const map::CustomLabelStyle_t&,
                       const map::ProjectorIntf_t&, const gdi::PointBuffer_t&, const mat::Polygon_t*, bool) override {
    ops.push_back("custom line");
  }
};

// Records as the test sets them.
struct GivenRecords_t : map::FeatureRecordsIntf_t {
  map::AreaRecord_t area;
  map::LineRecord_t line;
  map::PointRecord_t point;
  std::uint16_t productCode = 0;
  map::AreaRecord_t ReadArea(const mpl::Map_t&, const mpl::Area_t&) const override { return area; }
  map::LineRecord_t ReadLine(const mpl::Map_t&, const mpl::Line_t&) const override { return line; }
  map::PointRecord_t ReadPoint(const mpl::Map_t&, const mpl::Point_t&) const override { return point; }
  std::uint16_t GetProductCode(const mpl::Map_t&) const override { return productCode; }
};

struct GivenStyles_t : map::CustomStylesIntf_t {
  std::map<std::pair<int, int>, map::CustomAreaStyle_t> areas;
  std::map<std::pair<int, int>, map::CustomLineStyle_t> lines;
  std::map<std::pair<int, int>, map::CustomPointStyle_t> points;
  template <class T>
  static std::optional<T> Find(const std::map<std::pair<int, int>, T>& m, int type, int subtype) {
    const auto found = m.find({type, subtype});
    if (found == m.end()) return std::nullopt;
    return found->second;
  }
  std::optional<map::CustomAreaStyle_t> GetArea(std::uint16_t t, std::uint8_t s) const override {
    return Find(areas, t, s);
  }
  std::optional<map::CustomLineStyle_t> GetLine(std::uint16_t t, std::uint8_t s) const override {
    return Find(lines, t, s);
  }
  std::optional<map::CustomPointStyle_t> GetPoint(std::uint16_t t, std::uint8_t s) const override {
    return Find(points, t, s);
  }
};

// The one icon list of the test thread (loading it takes a while).
inline map::ImageList_t& TestIcons() {
  static map::ImageList_t list;
  return list;
}

// A (type, subtype) the table gives that category.
inline std::pair<std::uint16_t, std::uint8_t> TypeOfCategory(const map::CategoryTable_t& table,
                                                            std::uint32_t category) {
  for (const auto& [key, value] : table)
    if (value == category) return {std::uint16_t(key >> 16), std::uint8_t(key & 0xFF)};
  return {0xFFFF, 0};
}

// What every renderer test needs: a product, a scale at the given value over
// a 64 x 64 screen centred on (0, 0), two canvases, the label sink, records
// and styles.
struct RenderRig_t {
  Products_t products;
  map::Scale_t scale{0, 0, false};
  TestCanvas_t area, line;
  RecordingOffers_t offers;
  GivenRecords_t records;
  GivenStyles_t styles;
  mpl::Map_t map;  // closed: the renderers read it only through the records here

  explicit RenderRig_t(double scaleValue = 1000.0) {
    products.selection.Select(1);
    scale.SetScreenRect(gdi::Rect_t(0, 0, float(kTileSize), float(kTileSize)));
    scale.Projector().SetScale(scaleValue);
    scale.Projector().SetCenter(geo::Position_t(0, 0));
  }
  map::MdbSources_t Sources(std::int32_t iconSize = 1) {
    map::MdbSources_t s;
    s.styles = &styles;
    s.records = &records;
    s.icons = &TestIcons();
    s.iconSize = iconSize;
    return s;
  }
  geo::Position_t At(float x, float y) const { return scale.Projector().ScreenToMap(gdi::Point_t(x, y)); }
  template <class Feature_t>
  Feature_t Feature(std::uint16_t type, std::uint8_t subtype, const std::vector<gdi::Point_t>& points) const {
    Feature_t f;
    f.type = type;
    f.subtype = subtype;
    std::int32_t n = INT32_MIN, s = INT32_MAX, e = INT32_MIN, w = INT32_MAX;
    for (const gdi::Point_t& p : points) {
      const geo::Position_t at = At(p.x, p.y);
      f.polygon.push_back(at);
      n = std::max(n, at.GetLatitude());
      s = std::min(s, at.GetLatitude());
      e = std::max(e, at.GetLongitude());
      w = std::min(w, at.GetLongitude());
    }
    f.bounds = MDB_rect_type{n, e, s, w};
    return f;
  }
  mpl::Area_t Square(std::uint16_t type, std::uint8_t subtype) const {
    return Feature<mpl::Area_t>(type, subtype, {{8, 8}, {56, 8}, {56, 56}, {8, 56}});
  }
  mpl::Line_t Line(std::uint16_t type, std::uint8_t subtype, std::vector<gdi::Point_t> points = {}) const {
    if (points.empty()) points = {{8, 32.5f}, {56, 32.5f}};
    return Feature<mpl::Line_t>(type, subtype, points);
  }
  mpl::Point_t Point(std::uint16_t type, std::uint8_t subtype, float x, float y) const {
    mpl::Point_t p;
    p.type = type;
    p.subtype = subtype;
    p.position = At(x, y);
    return p;
  }
};

// What a fresh 64 x 64 anti-aliased canvas shows after the drawing.
inline gdi::DibSection_t Reference(const std::function<void(gdi::RenderIntf_t&)>& draw) {
  gdi::DibSection_t image(kTileSize, kTileSize);
  image.Fill(0);
  agg::Renderer_t r(image);
  draw(r);
  return image;
}

inline bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// The 8 to 56 square filled with the brush on a fresh canvas.
inline gdi::DibSection_t FilledSquare(const gdi::BrushDescriptor_t& brush) {
  return Reference([&](gdi::RenderIntf_t& r) {
    r.SetBrush(brush);
    gdi::PointBufferList_t rings;
    rings.push_back({{8, 8}, {56, 8}, {56, 56}, {8, 56}});
    r.FillPolygons(rings);
  });
}

// Probes inside the square agree with the reference.
inline void ExpectSameInside(TestCanvas_t& canvas, const gdi::DibSection_t& reference) {
  for (const auto& [x, y] : {std::pair{20, 20}, {32, 32}, {45, 27}, {13, 50}})
    EXPECT_TRUE(NearColour(canvas.Pixel(x, y), reference.GetPixel(x, y)))
        << x << "," << y << ": " << std::hex << canvas.Pixel(x, y) << " vs " << reference.GetPixel(x, y);
}

}  // namespace maptest
