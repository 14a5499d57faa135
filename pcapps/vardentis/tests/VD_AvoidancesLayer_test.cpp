/*
 * Checks when vd::AvoidancesDisplayLayer_t draws avoided roads and areas, without a window. A fake
 * set of avoidances feeds a render cache, the layer combines that cache with the selected product,
 * and a recording renderer turns each draw call into a text that the tests compare in order. The
 * display mode is a setting outside the fixture, so the fixture notes it when built and puts it
 * back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "VD_AvoidancesDisplayLayer.h"
#include "VD_DisplaySettings.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/style/MAP_DrawResolution.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "art/ART_Renderer.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductSelection.h"

namespace {

constexpr tdb::ProductId_t kRouting = 0x00310001;
constexpr tdb::ProductId_t kOtherRouting = 0x00320001;
constexpr tdb::ProductId_t kNotRouting = 0x00330001;

tdb::Product_t AvoidanceProduct(tdb::ProductId_t id, bool routes) {
  tdb::ProductRecord_t record;
  record.key = id;
  record.name = L"P" + std::to_wstring(id);
  record.routingCapable = routes;
  return tdb::Product_t(record);
}

// A road of the routing product (starting at latitude 0x10000000), one of
// the other (at 0x10000100), and an area.
class FakeAvoidances_t {
 public:
  FakeAvoidances_t() {
    // The first pass puts the kRouting road at 0x10000000, the second puts the kOtherRouting road
    // 0x100 further on, at 0x10000100. The recorder writes down only the start latitude, so the
    // two must differ for the tests to tell the roads apart.
    std::int32_t start = 0x10000000;
    for (const tdb::ProductId_t id : {kRouting, kOtherRouting}) {
      geo::Polyline_t line;
      line.Append(geo::Position_t(start, 0x10000000));
      line.Append(geo::Position_t(start + 0x1000, 0x10001000));
      m_preferences.GetAvoidances().Add(L"road " + std::to_wstring(id), id, line.GetPoints().front(),
                                        line.GetPoints().back(), line, {});
      start += 0x100;
    }
    m_preferences.GetAreaAvoidances().Add(L"area", geo::Box_t(0x10002000, 0x10000000, 0x10002000, 0x10000000));
  }
  art::AvoidancesRenderCache_t& Cache() { return m_cache; }

 private:
  vdb::RoutePreferences_t m_preferences;
  // The lambda holds this object's address, so a copied or moved FakeAvoidances_t would have a
  // cache reading another object's preferences. m_preferences is declared first and so outlives
  // the cache.
  art::AvoidancesRenderCache_t m_cache{[this]() -> const vdb::RoutePreferencesIntf_t& { return m_preferences; }};
};

// Records a road by the latitude it starts at.
class RecordingRenderer_t : public art::Renderer_t {
 public:
  RecordingRenderer_t(const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas, std::vector<std::wstring>& calls)
      : art::Renderer_t(projector, canvas), m_calls(calls) {}
  void DrawRoad(const geo::Polyline_t& road, const geo::Box_t&) override {
    // The latitude is written in decimal: a road from 0x10000000 becomes "road 268435456".
    m_calls.push_back(L"road " + std::to_wstring(road.GetPoints().front().GetLatitude()));
  }
  void DrawArea(const geo::Box_t&, bool) override { m_calls.push_back(L"area"); }

 private:
  std::vector<std::wstring>& m_calls;
};

// The layer draws only through its renderer.
class NoCanvas_t : public map::CanvasIntf_t {
 public:
  bool NeedsRedraw() const override { return false; }
  // A call that gets here fails the running test, as GoogleTest reports an exception escaping a
  // test as a failure.
  gdi::RenderIntf_t& GetRenderer() override { throw std::logic_error("no drawing here"); }
  const gdi::RenderIntf_t& GetRenderer() const override { throw std::logic_error("no drawing here"); }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return {}; }
  void SetDrawingRect(const gdi::Rect_t&) override {}
  gdi::Rect_t GetDrawingRect() const override { return {}; }
};

// The scale whose drawing resolution is the one asked for.
double ScaleOfResolution(std::uint8_t bits) {
  // Climbs in steps of five per cent and takes the first, smallest scale that fits, after about
  // 425 tries at most. When none fits the result is 0.0, which DrawAt reports as a failure.
  for (double scale = 1.0; scale < 1e9; scale *= 1.05) {
    if (map::GetDrawResolutionForScale(scale) == bits) return scale;
  }
  return 0.0;
}

class AvoidancesLayer : public testing::Test {
 protected:
  AvoidancesLayer()
      : m_dir({AvoidanceProduct(kRouting, true), AvoidanceProduct(kOtherRouting, true),
               AvoidanceProduct(kNotRouting, false)}),
        m_selection(m_dir) {}
  void TearDown() override { vd::SetRouteAvoidancesDisplay(m_kept); }

  std::vector<std::wstring> DrawAt(std::uint8_t resolution) {
    const double scale = ScaleOfResolution(resolution);
    EXPECT_GT(scale, 0.0);
    const map::CosProjector_t projector(scale, geo::Position_t(0x10000000, 0x10000000), gdi::Rect_t(0, 0, 400, 300),
                                        20.0);
    EXPECT_EQ(map::GetDrawResolution(projector), resolution);
    std::vector<std::wstring> calls;
    // The renderer keeps a reference to calls, so calls is declared before the layer that owns the
    // renderer and is destroyed after it.
    vd::AvoidancesDisplayLayer_t layer(m_selection, projector, m_canvas, m_avoidances.Cache(),
                                       std::make_unique<RecordingRenderer_t>(projector, m_canvas, calls));
    layer.Draw();
    return calls;
  }

  // Read while the fixture is built, before a test body can change the mode.
  const map::DisplaySettings_t::Display_t m_kept = vd::GetRouteAvoidancesDisplay();
  tdb::ProductDir_t m_dir;
  tdb::ProductSelection_t m_selection;
  FakeAvoidances_t m_avoidances;
  NoCanvas_t m_canvas;
};

using Calls_t = std::vector<std::wstring>;

TEST_F(AvoidancesLayer, TheModeTheZoomAndTheProductDecideWhatIsDrawn) {
  // The comparison respects order: the road must be drawn before the area. The area was added
  // without a product id, so it is expected with either routing product, while a road is expected
  // only with its own.
  const Calls_t own{L"road " + std::to_wstring(0x10000000), L"area"};
  struct Case_t {
    const char* what;
    map::DisplaySettings_t::Display_t mode;
    tdb::ProductId_t product;  // 0: none selected
    std::uint8_t resolution;
    Calls_t drawn;
  };
  const Case_t cases[] = {
      {"auto at 19", map::DisplaySettings_t::kDisplayAuto, kRouting, 19, {}},
      {"auto at 20", map::DisplaySettings_t::kDisplayAuto, kRouting, 20, own},
      {"on at 5", map::DisplaySettings_t::kDisplayOn, kRouting, 5, own},
      {"on at 24", map::DisplaySettings_t::kDisplayOn, kRouting, 24, own},
      {"off at 24", map::DisplaySettings_t::kDisplayOff, kRouting, 24, {}},
      {"off without a product", map::DisplaySettings_t::kDisplayOff, 0, 24, {}},
      {"on without a product", map::DisplaySettings_t::kDisplayOn, 0, 24, {}},
      {"on, product without routing", map::DisplaySettings_t::kDisplayOn, kNotRouting, 24, {}},
      {"on, the other product's road", map::DisplaySettings_t::kDisplayOn, kOtherRouting, 24,
       {L"road " + std::to_wstring(0x10000100), L"area"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    vd::SetRouteAvoidancesDisplay(c.mode);
    if (c.product == 0) {
      // The selection lasts from one case to the next, so each case has to set or clear it.
      m_selection.Clear();
    } else {
      m_selection.Select(c.product);
    }
    EXPECT_EQ(DrawAt(c.resolution), c.drawn);
  }
}

TEST_F(AvoidancesLayer, ItDrawsThirdInTheOverlayGroupAndFindsNothing) {
  const map::CosProjector_t projector(100.0, geo::Position_t(), gdi::Rect_t(0, 0, 10, 10), 0.0);
  const vd::AvoidancesDisplayLayer_t layer(m_selection, projector, m_canvas);
  EXPECT_EQ(layer.GetLayerOrder(), 3);
  EXPECT_EQ(layer.GetCanvasGroup(), 1);
}

}  // namespace
