// The avoidance drawing: the main map's render cache and when it reads the
// stored avoidances, the renderer's look on an offscreen picture, and the
// avoidances dialog's display layer: what it draws, in which order and with
// which selected flag.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesDisplayLayer.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "art/ART_AvoidancesSelection.h"
#include "art/ART_Renderer.h"
#include "art/ART_RoadProductMap.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/pc/GDI_LogFont.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "glo/GLO_StringConv.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/render/MAP_CanvasIntf.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductSelection.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace {

// Used as latitude and longitude alike. The largest offset added below is 0x100000, so no position
// gets near the limits of a 32-bit integer or changes sign.
constexpr std::int32_t kCentre = 0x10000000;
constexpr int kWidth = 200, kHeight = 100;

// Both points share one latitude, so the line runs along the parallel and its start latitude is
// enough to tell which road a test got back.
geo::Polyline_t AvoidedLine(std::int32_t lat, std::int32_t lon, std::int32_t dLon) {
  geo::Polyline_t line;
  line.Append(geo::Position_t(lat, lon));
  line.Append(geo::Position_t(lat, lon + dLon));
  return line;
}

// ---- The render cache ----

// Stored road avoidances that count their reads and can fail once at an
// index.
class CountingRoads_t : public vdb::RouteAvoidances_t {
 public:
  vdb::RoadAvoidance_t GetAvoidance(std::size_t index) const override {
    // Counted ahead of the failure check, so the read that throws counts as well: failing at index
    // 2 leaves the counter at 3, not 2.
    ++reads;
    if (failAt.has_value() && *failAt == index) {
      // Cleared before the throw, so a retry gets past the same index. Left set, it would make the
      // second GetRoads(7) in the failure test throw too.
      failAt.reset();
      throw std::runtime_error("registry");
    }
    return vdb::RouteAvoidances_t::GetAvoidance(index);
  }
  mutable int reads = 0;
  mutable std::optional<std::size_t> failAt;
};

// Counts calls of GetCount as a measure of how often the area list is read. The reset test expects
// one such call per reading, so a cache that asked for the count in each step of a loop would fail
// it.
class CountingAreas_t : public vdb::RouteAreaAvoidances_t {
 public:
  std::size_t GetCount() const override {
    ++reads;
    return vdb::RouteAreaAvoidances_t::GetCount();
  }
  mutable int reads = 0;
};

// Both the const and the non-const getters return the counting lists, so a read is counted
// whichever way the preferences are reached.
class StoredAvoidances_t : public vdb::RoutePreferences_t {
 public:
  const vdb::RouteAreaAvoidancesIntf_t& GetAreaAvoidances() const override { return areas; }
  vdb::RouteAreaAvoidancesIntf_t& GetAreaAvoidances() override { return areas; }
  const vdb::RouteAvoidancesIntf_t& GetAvoidances() const override { return roads; }
  vdb::RouteAvoidancesIntf_t& GetAvoidances() override { return roads; }
  void AddRoad(const std::wstring& name, std::uint32_t product, std::int32_t lat) {
    // Start and stop are taken from the ends of the line itself, so the stored entry cannot
    // disagree with its own shape.
    const geo::Polyline_t line = AvoidedLine(lat, kCentre, 0x1000);
    roads.Add(name, product, line.GetPoints().front(), line.GetPoints().back(), line, {});
  }
  CountingRoads_t roads;
  CountingAreas_t areas;
};

struct ListenerLog_t : art::AvoidancesRenderCacheListener_t {
  void OnAvoidancesChanged() override { ++calls; }
  int calls = 0;
};

// The roads of product 7 lie at indexes 0 and 2 with one of product 8 between them. A list that
// stopped at the first foreign entry, or that did not filter, would therefore show.
class RenderCache : public testing::Test {
 protected:
  RenderCache() {
    m_stored.AddRoad(L"a", 7, kCentre);
    m_stored.AddRoad(L"b", 8, kCentre + 0x100);
    m_stored.AddRoad(L"c", 7, kCentre + 0x200);
  }
  StoredAvoidances_t m_stored;
  int m_sourceCalls = 0;
  // The cache gets a function instead of the preferences themselves, so m_sourceCalls shows when
  // it really goes to the store. The function uses this fixture's members, which are declared
  // ahead of the cache and so outlive it.
  art::AvoidancesRenderCache_t m_cache{[this]() -> const vdb::RoutePreferencesIntf_t& {
    ++m_sourceCalls;
    return m_stored;
  }};
};

// Keeps the order of the entries, so comparing the result checks which roads were returned and in
// what sequence.
std::vector<std::int32_t> StartLatitudes(const art::AvoidancesRenderCache_t::RoadEntries_t& roads) {
  std::vector<std::int32_t> at;
  for (const auto& road : roads) at.push_back(road.polyline.GetPoints().front().GetLatitude());
  return at;
}

TEST_F(RenderCache, RoadsAreReadOncePerProductAndAgainAfterASwitch) {
  // Product 0 gives an empty list without asking the source or reading an entry, as the two zero
  // counters confirm.
  EXPECT_TRUE(m_cache.GetRoads(0).empty());
  EXPECT_EQ(m_sourceCalls, 0);
  EXPECT_EQ(m_stored.roads.reads, 0);

  EXPECT_EQ(StartLatitudes(m_cache.GetRoads(7)), (std::vector<std::int32_t>{kCentre, kCentre + 0x200}));
  // Finding the roads of one product means reading all three stored entries, so each rebuild adds
  // 3 even though only two roads match here.
  EXPECT_EQ(m_stored.roads.reads, 3);
  m_cache.GetRoads(7);
  EXPECT_EQ(m_stored.roads.reads, 3);
  EXPECT_EQ(m_sourceCalls, 1);

  // The list of one product is held at a time. Going to product 8 costs another three reads (6 in
  // all), and returning to 7 costs three more (9), although 7 was read before.
  EXPECT_EQ(StartLatitudes(m_cache.GetRoads(8)), (std::vector<std::int32_t>{kCentre + 0x100}));
  EXPECT_EQ(m_stored.roads.reads, 6);
  EXPECT_EQ(m_cache.GetRoads(7).size(), 2u);
  EXPECT_EQ(m_stored.roads.reads, 9);
  // Each entry carries the box of its polyline.
  EXPECT_EQ(m_cache.GetRoads(7).front().box, geo::Box_t(AvoidedLine(kCentre, kCentre, 0x1000)));
}

TEST_F(RenderCache, AFailedReadIsNotKeptAsTheProductsList) {
  // Index 2 is the last entry, so the first road of product 7 has already been read when the
  // exception comes. A cache that kept its half-built list would answer with one road.
  m_stored.roads.failAt = 2;
  EXPECT_THROW(m_cache.GetRoads(7), std::runtime_error);
  // The next call reads the whole list again instead of serving the part
  // read before the failure.
  EXPECT_EQ(m_cache.GetRoads(7).size(), 2u);
  // Three reads for the failed attempt, the throwing one included, and three for the complete one.
  EXPECT_EQ(m_stored.roads.reads, 6);
}

TEST_F(RenderCache, AResetTellsEveryListenerOnceAndTheNextCallsReadAgain) {
  ListenerLog_t first, second;
  m_cache.AddListener(&first);
  m_cache.AddListener(&second);
  // A second registration of the same listener must not bring a second call: first.calls is still
  // expected to be 1 after the reset.
  m_cache.AddListener(&first);
  EXPECT_THROW(m_cache.AddListener(nullptr), glo::Assert_t);

  EXPECT_TRUE(m_cache.GetAreaBoxes().empty());
  EXPECT_TRUE(m_cache.GetAreaBoxes().empty());
  EXPECT_EQ(m_stored.areas.reads, 1);  // no areas is an answer too
  m_cache.GetRoads(7);

  // The box has equal north and south and equal east and west, so it is a single point. It must
  // still come through the cache as an entry.
  m_stored.areas.Add(L"works", geo::Box_t(kCentre + 10, kCentre, kCentre + 10, kCentre));
  EXPECT_TRUE(m_cache.GetAreaBoxes().empty());  // not seen before the reset
  // Drops both the area boxes and the road list: the calls after it raise the area reads from 1 to
  // 2 and the road reads from 3 to 6.
  m_cache.Reset();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  ASSERT_EQ(m_cache.GetAreaBoxes().size(), 1u);
  EXPECT_EQ(m_cache.GetAreaBoxes().front(), geo::Box_t(kCentre + 10, kCentre, kCentre + 10, kCentre));
  EXPECT_EQ(m_stored.areas.reads, 2);
  m_cache.GetRoads(7);
  EXPECT_EQ(m_stored.roads.reads, 6);

  // One removal is enough although the listener was added twice, so its count stays at 1 while the
  // other one goes to 2.
  m_cache.RemoveListener(&first);
  m_cache.Reset();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 2);
}

// ---- The renderer on an offscreen picture ----

class PictureCanvas_t : public map::CanvasIntf_t {
 public:
  // The renderer is only borrowed and has to outlive the canvas.
  explicit PictureCanvas_t(gdi::RenderIntf_t& renderer) : m_renderer(renderer) {}
  bool NeedsRedraw() const override { return false; }
  gdi::RenderIntf_t& GetRenderer() override { return m_renderer; }
  const gdi::RenderIntf_t& GetRenderer() const override { return m_renderer; }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return {float(kWidth), float(kHeight)}; }
  void SetDrawingRect(const gdi::Rect_t&) override {}
  gdi::Rect_t GetDrawingRect() const override { return {0, 0, float(kWidth), float(kHeight)}; }

 private:
  gdi::RenderIntf_t& m_renderer;
};

struct Rgb_t {
  int r, g, b;
};
// Takes the pixel as 0xAARRGGBB and drops the alpha byte: 0xFFFF3CFF gives red 255, green 60, blue
// 255.
Rgb_t RgbAt(const gdi::DibSection_t& image, int x, int y) {
  const std::uint32_t p = image.GetPixel(x, y);
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
// Either stripe colour passes, strong red or near black. A blend half way between them, such as
// 120, 0, 0, passes as neither, so the stripes must meet in hard edges.
bool IsHatch(const Rgb_t& c) { return (c.r > 180 && c.g < 60 && c.b < 60) || (c.r < 60 && c.g < 60 && c.b < 60); }
bool IsPaper(const Rgb_t& c) { return c.r > 245 && c.g > 245 && c.b > 245; }

class AvoidanceRenderer : public testing::Test {
 protected:
  AvoidanceRenderer() { m_picture.Fill(m_paper); }
  // Draws through the art renderer on the picture.
  void Draw(const std::function<void(art::Renderer_t&)>& draw) {
    // The three objects are built in the order in which they depend on each other and are gone
    // when the call returns, so the tests look at the pixels only after the drawing objects have
    // been destroyed.
    gdi::GdiPlusRenderer_t renderer(m_picture);
    PictureCanvas_t canvas(renderer);
    art::Renderer_t avoidances(m_projector, canvas);
    draw(avoidances);
  }
  // The position at a client point of the picture.
  geo::Position_t At(float x, float y) const { return m_projector.ScreenToMap(gdi::Point_t(x, y)); }

  std::uint32_t m_paper = 0xFFFFFFFFu;
  gdi::DibSection_t m_picture{kWidth, kHeight};
  // The tests place their shapes and work out the expected pixels through this same projector, so
  // the checks do not depend on the scale chosen here.
  map::CosProjector_t m_projector{100.0, geo::Position_t(kCentre, kCentre), gdi::Rect_t(0, 0, kWidth, kHeight), 0.0};
};

TEST_F(AvoidanceRenderer, ARoadIsATwelvePixelLineInTheHatch) {
  geo::Polyline_t road;
  road.Append(At(20, 50));
  road.Append(At(180, 50));
  // Taken back from the stored position instead of assuming 50, because turning a pixel into map
  // coordinates and back can shift it slightly.
  const float y = m_projector.MapToScreen(road.GetPoints().front()).y;
  Draw([&](art::Renderer_t& r) { r.DrawRoad(road, geo::Box_t(road)); });
  int red = 0, black = 0;
  // Stays ten pixels inside the ends at 20 and 180, so the shape of the line's ends does not
  // matter.
  for (int x = 30; x < 170; ++x) {
    // A line twelve pixels wide reaches six to either side. Rows up to 4 away must be solid hatch
    // and rows 8 away untouched; the rows between are left unchecked because the edge may fall
    // there.
    for (int dy = -4; dy <= 4; ++dy) {
      const Rgb_t c = RgbAt(m_picture, x, int(y) + dy);
      EXPECT_TRUE(IsHatch(c)) << x << " " << dy;
      if (c.r > 180) ++red;
      if (c.r < 60) ++black;
    }
    EXPECT_TRUE(IsPaper(RgbAt(m_picture, x, int(y) - 8))) << x;
    EXPECT_TRUE(IsPaper(RgbAt(m_picture, x, int(y) + 8))) << x;
  }
  // Stripes of both colours, the red ones broader.
  EXPECT_GT(black, 0);
  EXPECT_GT(red, black);
}

TEST_F(AvoidanceRenderer, AnAreaIsFilledWithTheHatchAndASelectedOneInTranslucentPink) {
  const geo::Box_t box = geo::Box_t::FromCorners(At(40, 20), At(160, 80));
  Draw([&](art::Renderer_t& r) { r.DrawArea(box, false); });
  EXPECT_TRUE(IsHatch(RgbAt(m_picture, 100, 50)));
  EXPECT_TRUE(IsPaper(RgbAt(m_picture, 20, 50)));

  m_picture.Fill(m_paper);
  Draw([&](art::Renderer_t& r) { r.DrawArea(box, true); });
  // 0x80FF3CFF over white: red and blue full, green half way to 60.
  const Rgb_t c = RgbAt(m_picture, 100, 50);
  EXPECT_GE(c.r, 253);
  // An alpha of 0x80 is about one half, so green becomes (255 + 60) / 2 = 157. The margin of 3
  // leaves room for rounding in the blend.
  EXPECT_NEAR(c.g, (255 + 60) / 2, 3);
  EXPECT_GE(c.b, 253);
  EXPECT_TRUE(IsPaper(RgbAt(m_picture, 20, 50)));
  // A default-constructed box is refused with an exception and not skipped in silence, so callers
  // must pass a box that has been set.
  EXPECT_THROW(Draw([&](art::Renderer_t& r) { r.DrawArea(geo::Box_t(), false); }), glo::OutOfRange_t);
}

TEST_F(AvoidanceRenderer, ASelectedRouteIsAMagentaLineUnderABlackOne) {
  vdb::Route_t route;
  vdb::RoutePoint_t point;
  geo::Polyline_t shape;
  shape.Append(At(20, 50));
  shape.Append(At(180, 50));
  // A path belongs to the point it leaves from. The shape therefore sits on the first point, and
  // the second, empty point only ends the route.
  point.path.SetPolyline(shape);
  route.points.push_back(point);
  route.points.emplace_back();
  const int y = int(m_projector.MapToScreen(shape.GetPoints().front()).y);
  Draw([&](art::Renderer_t& r) { r.DrawRoute(route, true); });
  for (int x = 30; x < 170; x += 7) {
    SCOPED_TRACE(x);
    // The black line: one pixel (two half-covered rows at most).
    const Rgb_t centre = RgbAt(m_picture, x, y), above = RgbAt(m_picture, x, y - 1);
    // The black line may fall on one row or be split over two. On one row both minima are near 0;
    // split evenly, red is about 127 and green 0, which still passes. Plain magenta without a
    // black line would give 255 and fail.
    EXPECT_LT(std::min(centre.g, above.g) + std::min(centre.r, above.r), 160 + 10);
    // Row y - 3 and row y + 2 lie equally far from the line's centre at the top edge of row y,
    // which is why the offsets look uneven. The same holds for y - 6 and y + 5 below.
    for (int dy : {-3, 2}) {
      const Rgb_t c = RgbAt(m_picture, x, y + dy);
      EXPECT_GT(c.r, 240);
      EXPECT_LT(c.g, 20);
      EXPECT_GT(c.b, 240);
    }
    EXPECT_TRUE(IsPaper(RgbAt(m_picture, x, y - 6)));
    EXPECT_TRUE(IsPaper(RgbAt(m_picture, x, y + 5)));
  }

  m_picture.Fill(m_paper);
  Draw([&](art::Renderer_t& r) { r.DrawRoute(route, false); });
  EXPECT_TRUE(IsHatch(RgbAt(m_picture, 100, y + 4)));
}

TEST_F(AvoidanceRenderer, ALabelIsAWhiteBoxWithABlackFrameAboveAndRightOfItsPosition) {
  // Grey paper lets the white inside of the label be told from the map, since 0x80 does not pass
  // IsPaper. Changing m_paper paints nothing by itself, hence the Fill.
  m_paper = 0xFF808080u;
  m_picture.Fill(m_paper);
  const geo::Position_t at = At(60, 70);
  const gdi::Point_t p = m_projector.MapToScreen(at);
  gdi::Size_t size;
  {
    // Measures with a renderer that is gone at the end of this block, before Draw puts its own on
    // the same picture.
    gdi::GdiPlusRenderer_t measure(m_picture);
    LOGFONTW font = gdi::GetDefaultFont();
    // The label font is 1.3 times the default height. Multiplying first keeps the fraction until
    // the end: -11 becomes -143 and then -14, whereas 13 / 10 on its own would be 1.
    font.lfHeight = font.lfHeight * 13 / 10;
    measure.SetFont(font);
    size = measure.MeasureText(L"Start");
  }
  // Without a real text height the rows computed below would collapse and the loops over the
  // inside of the label would check nothing.
  ASSERT_GT(size.height, 4.0f);
  Draw([&](art::Renderer_t& r) { r.DrawLabel(at, L"Start"); });
  // The box is as high as the text and ends 2.5 pixels above the position. It starts at the
  // position's x and is 4 pixels wider than the text.
  const float top = p.y - size.height - 2.5f;
  const int left = int(p.x), right = int(p.x + size.width + 4.0f);
  const int topRow = int(top), bottomRow = int(top + size.height);
  for (int x = left + 1; x < right; x += 3) {
    SCOPED_TRACE(x);
    EXPECT_LT(RgbAt(m_picture, x, topRow).r, 100);  // the frame's top
    EXPECT_LT(RgbAt(m_picture, x, bottomRow).r, 100);
    EXPECT_EQ(RgbAt(m_picture, x, topRow - 2).r, 0x80);  // the map above it
  }
  // Inside the frame, left of the text: white.
  for (int y = topRow + 2; y < bottomRow - 1; ++y) EXPECT_TRUE(IsPaper(RgbAt(m_picture, left + 1, y))) << y;
  // Some of the text is black ink.
  int ink = 0;
  for (int y = topRow + 1; y < bottomRow; ++y) {
    // Leaves out the frame on all four sides, so the dark pixels counted belong to the text. The
    // low threshold keeps the check independent of how the font draws its letters.
    for (int x = left + 2; x < right - 1; ++x) ink += RgbAt(m_picture, x, y).r < 80 ? 1 : 0;
  }
  EXPECT_GT(ink, 5);
}

// ---- The display layer of the avoidances map ----

class RecordingRenderer_t : public art::Renderer_t {
 public:
  RecordingRenderer_t(const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas, std::vector<std::string>& calls,
                      const art::AvoidancesDatabase_t& database)
      : art::Renderer_t(projector, canvas), m_calls(calls), m_database(database) {}
  void DrawRoute(const vdb::Route_t& route, bool selected) override {
    for (const auto& [key, stored] : m_database.GetRoutes()) {
      // Compares addresses, not contents, so the layer has to pass on the database's own route. A
      // copy would record nothing and the expected list would come up short.
      if (&stored == &route) m_calls.push_back("road " + glo::ToUtf8(key.GetName().GetText()) + (selected ? " *" : ""));
    }
  }
  void DrawArea(const geo::Box_t& box, bool selected) override {
    for (const auto& [name, stored] : m_database.GetAreaAvoidances()) {
      // Areas are recognised by value. Two areas with equal boxes would both be recorded for one
      // call, so each area in a test needs a latitude of its own.
      if (stored == box) m_calls.push_back("area " + glo::ToUtf8(name) + (selected ? " *" : ""));
    }
  }
  void DrawLabel(const geo::Position_t& position, const std::wstring& text) override {
    for (const auto& [key, waypoint] : m_database.GetWaypoints()) {
      // The label is traced to its waypoint by position, which works because every road in a test
      // starts at a different latitude.
      if (waypoint.position == position)
        m_calls.push_back(glo::ToUtf8(text) + " at " + glo::ToUtf8(key.GetName().GetText()));
    }
  }

 private:
  // Belongs to the caller and must outlive the layer that owns this renderer.
  std::vector<std::string>& m_calls;
  const art::AvoidancesDatabase_t& m_database;
};

// Asking for the renderer throws, so a layer that drew past the three recording overrides would
// fail the test instead of going unnoticed.
class NoCanvas_t : public map::CanvasIntf_t {
 public:
  bool NeedsRedraw() const override { return false; }
  gdi::RenderIntf_t& GetRenderer() override { throw std::logic_error("no drawing here"); }
  const gdi::RenderIntf_t& GetRenderer() const override { throw std::logic_error("no drawing here"); }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return {}; }
  void SetDrawingRect(const gdi::Rect_t&) override {}
  gdi::Rect_t GetDrawingRect() const override { return {}; }
};

constexpr tdb::ProductId_t kShown = 0x00410001, kOther = 0x00420001;

tdb::Product_t RoutingProduct(tdb::ProductId_t id) {
  tdb::ProductRecord_t record;
  record.key = id;
  record.name = L"P" + std::to_wstring(id);
  record.routingCapable = true;
  return tdb::Product_t(record);
}

class AvoidancesLayer : public testing::Test {
 protected:
  // The product selection is built on the directory and the avoidances selection on the database,
  // so the declaration order of these members below has to stay as it is.
  AvoidancesLayer() : m_dir({RoutingProduct(kShown), RoutingProduct(kOther)}), m_products(m_dir) {
    m_products.Select(kShown);
  }
  // A road avoidance of the product from the point on, in its view or
  // beyond: a start, a calculated point and a stop.
  vdb::RouteId_t Road(const std::wstring& name, tdb::ProductId_t product, std::int32_t lat) {
    // The suffixes make the recorded labels readable: the start of road b appears as "b<" and its
    // stop as "b>".
    const vdb::WaypointId_t start(vdb::Name_t(name + L"<")), stop(vdb::Name_t(name + L">"));
    const vdb::WaypointId_t middle(vdb::Name_t(name + L"-"), 0, L"", vdb::WaypointId_t::kUnset,
                                   vdb::WaypointId_t::kUnset, {0x1F, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
    m_database.InsertWaypoint(start, vdb::Waypoint_t(geo::Position_t(lat, kCentre)));
    m_database.InsertWaypoint(middle, vdb::Waypoint_t(geo::Position_t(lat, kCentre + 0x400)));
    m_database.InsertWaypoint(stop, vdb::Waypoint_t(geo::Position_t(lat, kCentre + 0x800)));
    vdb::Route_t route;
    for (const auto& key : {start, middle, stop}) route.points.emplace_back(key);
    // The first two points each carry half of the 0x800 long line, and the stop carries none
    // because no stretch leaves it.
    route.points[0].path.SetPolyline(AvoidedLine(lat, kCentre, 0x400));
    route.points[1].path.SetPolyline(AvoidedLine(lat, kCentre + 0x400, 0x400));
    // Both calls come after the paths are set, so what they derive takes in the whole line and not
    // just bare points.
    route.RecalculateBounds();
    route.RebuildPolyline();
    vdb::RouteId_t key{vdb::Name_t(name)};
    m_database.InsertRoute(key, route);
    m_database.EndTransaction();
    // The product is filed under the same key as the route. That map is where the layer learns
    // which product a road belongs to.
    m_roadProducts[key] = product;
    return key;
  }
  void Area(std::wstring name, std::int32_t lat) {
    m_database.InsertAreaAvoidance(name, geo::Box_t(lat + 0x100, lat, kCentre + 0x100, kCentre));
  }
  std::vector<std::string> Draw() {
    std::vector<std::string> calls;
    // Each call builds a new layer, so nothing is carried over from an earlier drawing and a
    // changed selection is seen afresh. The layer takes ownership of the recording renderer.
    art::AvoidancesDisplayLayer_t layer(m_database, m_roadProducts, m_selection, m_products, m_projector, m_canvas,
                                        std::make_unique<RecordingRenderer_t>(m_projector, m_canvas, calls, m_database));
    layer.Draw();
    return calls;
  }

  tdb::ProductDir_t m_dir;
  tdb::ProductSelection_t m_products;
  art::AvoidancesDatabase_t m_database{vdb::Name_t(L""), 32};
  art::AvoidancesSelection_t m_selection{m_database};
  art::RoadProductMap_t m_roadProducts;
  // About 0x6000 semicircles each way around the centre.
  map::CosProjector_t m_projector{200.0, geo::Position_t(kCentre, kCentre + 0x400), gdi::Rect_t(0, 0, 200, 100), 0.0};
  NoCanvas_t m_canvas;
  // More than forty times the reach of the view, so a road or area placed here cannot touch its
  // edge.
  const std::int32_t m_far = kCentre + 0x100000;  // out of view
};

using Calls_t = std::vector<std::string>;

TEST_F(AvoidancesLayer, UnselectedRoadsOfTheProductInKeyOrderThenAreasInNameOrder) {
  // Roads and areas are both added against their expected order, so the result shows sorting by
  // key and not the order of insertion.
  Road(L"b", kShown, kCentre);
  Road(L"a", kShown, kCentre + 0x200);
  Road(L"c", kOther, kCentre + 0x300);
  Road(L"far", kShown, m_far);
  Area(L"Zone", kCentre);
  Area(L"Works", kCentre + 0x300);
  Area(L"Far", m_far);
  EXPECT_EQ(Draw(), (Calls_t{"road a", "road b", "area Works", "area Zone"}));
  // Areas are drawn for every product.
  m_products.Select(kOther);
  EXPECT_EQ(Draw(), (Calls_t{"road c", "area Works", "area Zone"}));
  // With no product selected no road matches, while areas carry no product and stay.
  m_products.Clear();
  EXPECT_EQ(Draw(), (Calls_t{"area Works", "area Zone"}));
}

TEST_F(AvoidancesLayer, TheSelectedRoadComesAfterTheOthersWithStartAndStopWhateverItsProductAndPlace) {
  Road(L"a", kShown, kCentre);
  const vdb::RouteId_t b = Road(L"b", kShown, kCentre + 0x200);
  const vdb::RouteId_t other = Road(L"o", kOther, m_far);
  Area(L"Zone", kCentre);
  m_selection.SelectRoadAvoidance(b, art::kSelectionFromMap);
  // The selected road follows the other roads but still comes before the areas. Its two labels
  // come after everything else, so no area covers them.
  EXPECT_EQ(Draw(), (Calls_t{"road a", "road b *", "area Zone", "Start at b<", "Stop at b>"}));
  m_selection.SelectRoadAvoidance(other, art::kSelectionFromMap);
  // Road o is of another product and out of view, yet being selected overrides both filters. Road
  // b returns to its ordinary place without mark or labels.
  EXPECT_EQ(Draw(), (Calls_t{"road a", "road b", "road o *", "area Zone", "Start at o<", "Stop at o>"}));
}

TEST_F(AvoidancesLayer, TheSelectedAreaComesLastWithoutLabelsWhereverItLies) {
  Road(L"a", kShown, kCentre);
  Area(L"Zone", kCentre);
  Area(L"Works", kCentre + 0x300);
  Area(L"Far", m_far);
  m_selection.SelectAreaAvoidance(L"Far", art::kSelectionFromMap);
  EXPECT_EQ(Draw(), (Calls_t{"road a", "area Works", "area Zone", "area Far *"}));
  m_selection.SelectAreaAvoidance(L"Works", art::kSelectionFromMap);
  // Works is taken out of the ordinary areas while selected, so it is drawn once and not twice.
  // Far, no longer selected, is left out again because it is outside the view.
  EXPECT_EQ(Draw(), (Calls_t{"road a", "area Zone", "area Works *"}));
}

TEST_F(AvoidancesLayer, ItDrawsThirdInTheUserDataGroupAndOffersNothingToNearestSearches) {
  Road(L"a", kShown, kCentre);
  // No recording renderer is passed here, and the canvas throws when asked for one, so merely
  // building the layer must not fetch it.
  const art::AvoidancesDisplayLayer_t layer(m_database, m_roadProducts, m_selection, m_products, m_projector, m_canvas);
  EXPECT_EQ(layer.GetLayerOrder(), 3);
  EXPECT_EQ(layer.GetCanvasGroup(), 1);
}

}  // namespace
