// The map window's search for the map features under the pointer, over an
// installed product made by mapkit, with a nearest query that answers with
// fixed results: which maps are searched with which filter, how results
// become the window's feature records, and when the pointer counts as at
// rest.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "map/MAP_Canvas.h"
#include "map/MAP_DrawResolution.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_Registry.h"
#include "MAP_MapCacheTestSupport.h"

namespace {

constexpr int kFeatureClientWidth = 400, kFeatureClientHeight = 300;

// Paints the paper: the window needs a layer to draw.
struct PaperLayer_t : map::DisplayLayerIntf_t {
  map::AfxDisplay_t& display;
  explicit PaperLayer_t(map::AfxDisplay_t& d) : display(d) {}
  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 0; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  void Draw() override {
    auto& image = const_cast<gdi::DibSection_t&>(
        gdi::GetLayerImage(*display.GetCanvas().GetLayer(0).GetLayer(), __FILE__, __LINE__));
    image.Fill(0xFFFFFFFFu);
  }
};

// Answers every search with the same results and keeps what it was asked.
struct FixedQuery_t : map::NearestFeatureQueryIntf_t {
  map::NearestFeatureResults_t results;
  std::vector<map::NearestMapQuery_t> maps;
  std::vector<mpl::FeatureTypeFilter_t> filters;
  void FindNearest(const map::NearestMapQuery_t& m, const mpl::FeatureTypeFilter_t& f,
                   map::NearestFeatureResults_t& out) override {
    maps.push_back(m);
    filters.push_back(f);
    out = results;
  }
};

// A window whose input clock and display filter the test sets.
class ProbeWindow_t : public map::Window_t {
 public:
  using map::Window_t::Window_t;
  using map::Window_t::NoteInput;
  std::uint64_t GetInputClock() const override { return clock; }
  mpl::FeatureTypeFilter_t GetDisplayFeatureFilter(std::uint8_t) const override { return displayFilter; }

  std::uint64_t clock = 1000000;
  mpl::FeatureTypeFilter_t displayFilter;
};

struct MapEntry_t {
  std::uint32_t id;
  bool areas, lines, points;
  friend bool operator==(const MapEntry_t&, const MapEntry_t&) = default;
};

void PrintTo(const MapEntry_t& e, std::ostream* out) {
  *out << "{" << e.id << " " << e.areas << e.lines << e.points << "}";
}

map::NearestFeatureResult_t Result(const wchar_t* label, std::uint16_t type = 0x2A00, bool hasAddress = false) {
  map::NearestFeatureResult_t r;
  r.label = label;
  r.type = type;
  r.position = geo::Position_t(maptest::kBaseLat, maptest::kBaseLon);
  r.hasAddress = hasAddress;
  return r;
}

class WindowFeatures : public maptest::MapCacheProducts {
 protected:
  void SetUp() override {
    MapCacheProducts::SetUp();
    tdb::Registry_t::Instance().SaveView(kTopo, geo::Position_t(), 0.0, 0.0);
  }
  void TearDown() override {
    if (m_frame != nullptr) m_frame->Destroy();
    m_frame = nullptr;
    m_window = nullptr;
    for (int i = 0; i < 5; ++i) wxYield();
    MapCacheProducts::TearDown();
  }
  void Open(const maptest::ProductOptions_t& options = {}) {
    std::vector<maptest::DetailSpec_t> details;
    for (std::uint32_t k = 1; k <= 4; ++k) details.push_back(Column(k, k));
    InstallMaps(details, options);
    m_frame = new wxFrame(nullptr, wxID_ANY, "features");
    m_window = new ProbeWindow_t(m_frame, Factory(), false, wxID_ANY, [](map::AfxDisplay_t& display) {
      display.GetDisplayList().AddLayer(std::make_unique<PaperLayer_t>(display));
    });
    m_frame->Show();
    m_frame->SetClientSize(kFeatureClientWidth, kFeatureClientHeight);
    m_window->SetSize(0, 0, kFeatureClientWidth, kFeatureClientHeight);
    for (int i = 0; i < 20; ++i) {
      wxYield();
      wxMilliSleep(2);
    }
    m_window->SetProduct(Topo(), L"", L"");
    m_query = std::make_shared<FixedQuery_t>();
    m_window->SetNearestFeatureQuery(m_query);
  }
  map::ProjectorIntf_t& Projector() { return m_window->GetProjector(); }
  std::vector<MapEntry_t> Entries(const map::NearestMapQuery_t& query) {
    std::vector<MapEntry_t> entries;
    for (const map::NearestMapEntry_t& e : query.entries)
      entries.push_back({e.map.GetMapId(), e.areas, e.lines, e.points});
    return entries;
  }
  // The view over columns 1 and 2 and the land west of them, close enough
  // for detail maps.
  void ShowColumns() {
    m_window->ZoomToBox(geo::Box_t(0x11800000, 0x10800000, 0x0A800000, 0x09E00000));
    ASSERT_TRUE(m_window->UsesDetailMaps());
  }

  wxFrame* m_frame = nullptr;
  ProbeWindow_t* m_window = nullptr;
  std::shared_ptr<FixedQuery_t> m_query;
};

// ---- The search ----

TEST_F(WindowFeatures, TheSearchIsAnEightPixelCircleAtTheDrawResolutionWithTheDisplayFilter) {
  Open();
  m_window->displayFilter = mpl::FeatureTypeFilter_t(mpl::FeatureType_t(0x2F), mpl::FeatureTypeFilter_t::kExclude);
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, Result(L"Inn"));
  const gdi::Point_t point(150.0f, 120.0f);

  const map::NearestFeatureResults_t results = m_window->FindNearestAt(point);

  ASSERT_EQ(m_query->maps.size(), 1u);
  const map::NearestMapQuery_t& query = m_query->maps[0];
  EXPECT_EQ(query.circle.centre, Projector().ScreenToMap(point));
  EXPECT_EQ(query.circle.radius, std::uint32_t(Projector().PixelsToSemicircles(8)));
  EXPECT_EQ(query.resolution, map::GetDrawResolution(Projector()));
  EXPECT_EQ(m_query->filters[0], m_window->displayFilter);
  ASSERT_EQ(results.GetCount(), 1u);
  EXPECT_EQ(results.Get(map::NearestFeatureResults_t::kMapPoints, 0).label, L"Inn");
}

TEST_F(WindowFeatures, AFoundItemUnderThePointKeepsTheDisplayFilterOutOfTheSearch) {
  Open();
  m_window->displayFilter = mpl::FeatureTypeFilter_t(mpl::FeatureType_t(0x2F), mpl::FeatureTypeFilter_t::kExclude);
  const gdi::Point_t point(150.0f, 120.0f);
  const geo::Position_t here = Projector().ScreenToMap(point);
  const geo::Position_t afar = Projector().ScreenToMap(gdi::Point_t(point.x + 40, point.y));
  struct Case_t {
    const char* what;
    bool marked;
    geo::Position_t at;
    bool displayFilterUsed;
  } cases[] = {
      {"no found item", false, here, true},
      {"the found item under the point", true, here, false},
      {"the found item 40 pixels away", true, afar, true},
  };
  for (const Case_t& c : cases) {
    m_window->GetFoundResultMarker().Clear();
    if (c.marked) m_window->GetFoundResultMarker().Set(m_window, L"found", c.at, 0);
    m_window->FindNearestAt(point);
    const mpl::FeatureTypeFilter_t expected = c.displayFilterUsed ? m_window->displayFilter : mpl::FeatureTypeFilter_t();
    EXPECT_EQ(m_query->filters.back(), expected) << c.what;
  }
}

struct SearchMapsCase_t {
  const char* what;
  maptest::ProductOptions_t options;
  std::int32_t lon;
  std::vector<MapEntry_t> expected;
};

void PrintTo(const SearchMapsCase_t& c, std::ostream* out) { *out << c.what; }

maptest::ProductOptions_t KeptBasemap() {
  maptest::ProductOptions_t keep;
  keep.keepBasemapVisible = true;
  keep.basemapAreas = false;
  keep.basemapPoints = false;
  return keep;
}

class WindowSearchMaps : public WindowFeatures, public ::testing::WithParamInterface<SearchMapsCase_t> {};

TEST_P(WindowSearchMaps, DetailMapsUnderThePointAndTheBasemapWhenNoneIsThereOrTheProductKeepsIt) {
  const SearchMapsCase_t& c = GetParam();
  Open(c.options);
  ShowColumns();
  const gdi::Point_t point = Projector().MapToScreen(geo::Position_t(0x11000000, c.lon));
  ASSERT_TRUE(point.x >= 0 && point.x < kFeatureClientWidth) << point.x;
  m_window->FindNearestAt(point);
  ASSERT_EQ(m_query->maps.size(), 1u);
  EXPECT_EQ(Entries(m_query->maps[0]), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSearchMaps,
    ::testing::Values(
        SearchMapsCase_t{"the detail map under the point", {}, 0x0A600000, {{2, true, true, true}}},
        SearchMapsCase_t{"the product keeps its basemap, searched for its lines only", KeptBasemap(), 0x0A600000,
                         {{2, true, true, true}, {999, false, true, false}}},
        SearchMapsCase_t{"no detail map there: the basemap for everything", {}, 0x09F20000,
                         {{999, true, true, true}}},
        SearchMapsCase_t{"no detail map there: the basemap with the product's flags", KeptBasemap(), 0x09F20000,
                         {{999, false, true, false}}}));

TEST_F(WindowFeatures, ThePointOffTheScreenSearchesTheBasemapAlone) {
  Open(KeptBasemap());
  ShowColumns();
  m_window->FindNearestAt(gdi::Point_t(-50.0f, -50.0f));
  ASSERT_EQ(m_query->maps.size(), 1u);
  EXPECT_EQ(Entries(m_query->maps[0]), (std::vector<MapEntry_t>{{kBasemapId, false, true, false}}));
}

// ---- Results as the window keeps them ----

TEST_F(WindowFeatures, ResultsBecomeFeatureRecordsCategoryByCategory) {
  Open();
  using R = map::NearestFeatureResults_t;
  // Added out of order: the categories decide.
  m_query->results.Add(R::kAreas, Result(L"Park", 0x17));
  m_query->results.Add(R::kLines, Result(L"Main Street", 0x06, true));
  m_query->results.Add(R::kLines, Result(L"Trail", 0x16));
  m_query->results.Add(R::kIntersection, Result(L"First"));
  m_query->results.Add(R::kIntersection, Result(L"Main & Oak"));
  m_query->results.Add(R::kTideStations, Result(L"Harbour", 29));
  m_query->results.Add(R::kMapPoints, Result(L"Inn"));
  m_query->results.Add(R::kMapPoints, Result(L"Museum"));

  const std::vector<map::NrstFeature_t> features = m_window->FindFeaturesAt(gdi::Point_t(10, 10), false);

  struct Expected_t {
    std::int32_t kind;
    std::wstring label;
  };
  const std::vector<Expected_t> expected = {{3, L"Inn"},         {3, L"Museum"},      {3, L"Harbour"},
                                            {4, L"Main & Oak"},  {5, L"Main Street"}, {6, L"Trail"},
                                            {7, L"Park"}};
  ASSERT_EQ(features.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(features[i].kind, expected[i].kind) << i;
    EXPECT_EQ(features[i].label, expected[i].label) << i;
    EXPECT_TRUE(features[i].position.IsSet()) << i;
  }
  EXPECT_EQ(features[2].type, 29);
}

// The test's own connection moves the pointer through the server's XTEST
// extension, as a hand would.
class PointerMover_t {
 public:
  PointerMover_t() {
    m_library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    m_display = XOpenDisplay(nullptr);
    if (m_library != nullptr) m_motion = reinterpret_cast<Motion_t>(dlsym(m_library, "XTestFakeMotionEvent"));
  }
  ~PointerMover_t() {
    if (m_display != nullptr) XCloseDisplay(m_display);
    if (m_library != nullptr) dlclose(m_library);
  }
  bool IsReady() const { return m_display != nullptr && m_motion != nullptr; }
  void MoveTo(const wxPoint& screen) {
    m_motion(m_display, -1, screen.x, screen.y, 0);
    XSync(m_display, False);
  }

 private:
  using Motion_t = int (*)(Display*, int, int, int, unsigned long);
  void* m_library = nullptr;
  Display* m_display = nullptr;
  Motion_t m_motion = nullptr;
};

TEST_F(WindowFeatures, InputThatWaitsWhenTheSearchIsDoneEmptiesTheResultOnlyWhenAsked) {
  PointerMover_t pointer;
  if (!pointer.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  Open();
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, Result(L"Inn"));
  m_frame->Raise();
  for (int i = 0; i < 20; ++i) {
    wxYield();
    wxMilliSleep(2);
  }
  EXPECT_TRUE(m_window->WaitForStillness(0));
  EXPECT_EQ(m_window->FindFeaturesAt(gdi::Point_t(10, 10), true).size(), 1u);

  pointer.MoveTo(m_window->ClientToScreen(wxPoint(30, 40)));
  pointer.MoveTo(m_window->ClientToScreen(wxPoint(31, 40)));
  wxMilliSleep(20);
  EXPECT_FALSE(m_window->WaitForStillness(0));
  EXPECT_TRUE(m_window->FindFeaturesAt(gdi::Point_t(10, 10), true).empty());
  EXPECT_EQ(m_window->FindFeaturesAt(gdi::Point_t(10, 10), false).size(), 1u);
  // Once the toolkit took the motion, nothing waits any more.
  for (int i = 0; i < 20; ++i) {
    wxYield();
    wxMilliSleep(2);
  }
  EXPECT_TRUE(m_window->WaitForStillness(0));
}

// ---- The pointer at rest ----

TEST_F(WindowFeatures, StillnessCountsFromTheLastInputTheWindowHandled) {
  Open();
  for (int i = 0; i < 20; ++i) wxYield();
  m_window->clock = 5000;
  m_window->HandleMouseMove(0, gdi::Point_t(20, 20));
  struct Case_t {
    std::uint64_t now;
    std::uint32_t wanted;
    bool still;
  } cases[] = {
      {5000, 0, true},      // no input waits: all that 0 asks
      {5000, 100, false},   // the input just came
      {5099, 100, false},   // one millisecond short
      {5100, 100, true},    // exactly the time
      {5250, 100, true},
  };
  for (const Case_t& c : cases) {
    m_window->clock = c.now;
    EXPECT_EQ(m_window->WaitForStillness(c.wanted), c.still) << c.now << " " << c.wanted;
  }
  // A key counts as input too.
  m_window->clock = 6000;
  m_window->HandleKeyDown('A', 1, 0);
  m_window->clock = 6050;
  EXPECT_FALSE(m_window->WaitForStillness(100));
}

}  // namespace
