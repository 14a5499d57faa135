// The map window's work with the map features under the pointer, over an
// installed product made by mapkit, with a nearest query that answers with
// fixed results and a chooser that answers the menus as the test says:
// which maps are searched with which filter, how results become the
// window's feature records, when the pointer counts as at rest, the choice
// and context menus and their commands, and the found items.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "MAP_WindowTestSupport.h"
#include "fnd/FND_StreetResult.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "geo/GEO_Region.h"
#include "map/display/MAP_Canvas.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/style/MAP_DrawResolution.h"
#include "mapw/MAP_Tool.h"
#include "mapw/MAP_Window.h"
#include "mapkit/MapKitDenseChart.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_SearchParameters.h"
#include "support/RealInput.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"

namespace {

// The frame's client area and the map window both get this size, so screen points in the tests can
// be judged against it: (300, 200) lies on the map, while an x of 405 lies 5 pixels past the right
// edge.
constexpr int kFeatureClientWidth = 400, kFeatureClientHeight = 300;

// Answers every search with the same results and keeps what it was asked.
struct FixedQuery_t : map::NearestFeatureQueryIntf_t {
  // Copied into the caller's results on each search. Tests fill or replace it between searches,
  // and an empty set stands for empty map under the pointer.
  map::NearestFeatureResults_t results;
  // Grows in step with filters, one entry per search, and is not cleared here. A test that
  // searches once can check for size 1 and read index 0; one that searches in a loop has to read
  // back().
  std::vector<map::NearestMapQuery_t> maps;
  std::vector<mpl::FeatureTypeFilter_t> filters;
  // Neither the circle, the maps nor the filter affects the answer. A wrong query therefore can't
  // show up in the results, and tests have to check it through the recorded maps and filters. The
  // assignment replaces whatever the caller had in out.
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
  // Time stands still until a test assigns clock, so stillness can be checked to the millisecond
  // without sleeping.
  std::uint64_t GetInputClock() const override { return clock; }
  mpl::FeatureTypeFilter_t GetDisplayFeatureFilter(std::uint8_t) const override { return displayFilter; }
  // Ignores type and subtype and gives the test's class for any feature. The Show On Map test uses
  // this to pick the zoom level it expects.
  int GetFeatureClass(std::uint16_t, std::uint8_t) const override { return featureClass; }
  // A derived window's own entries come first.
  void BuildContextMenu(map::PopupMenu_t& menu, const gdi::Point_t& point) override {
    // The ids start at 100 plus the number of entries already there, so into an empty menu the
    // entries go as 100, 101 and so on. That keeps them apart from the base window's commands,
    // 4430 to 4432. They are appended before the base call, which then finds a menu that isn't
    // empty and puts a separator before its own entries.
    for (const std::wstring& entry : ownEntries) menu.Append(int(menu.GetItemCount()) + 100, entry);
    map::Window_t::BuildContextMenu(menu, point);
  }

  std::uint64_t clock = 1000000;
  mpl::FeatureTypeFilter_t displayFilter;
  int featureClass = 0;
  std::vector<std::wstring> ownEntries;
};

// A query entry reduced to the map's id and its three search flags, so that whole lists can be
// compared with one EXPECT_EQ and written as literals in the case tables.
struct MapEntry_t {
  std::uint32_t id;
  bool areas, lines, points;
  friend bool operator==(const MapEntry_t&, const MapEntry_t&) = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of MapEntry_t. The
// flags print as digits in the order areas, lines, points: the basemap searched for its lines
// alone reads {999 010}.
void PrintTo(const MapEntry_t& e, std::ostream* out) {
  *out << "{" << e.id << " " << e.areas << e.lines << e.points << "}";
}

// Builds a result that has a position but no map. That is enough for lines, areas and
// intersections; selecting a map point made this way throws, so tests that select points use
// MapPoint of the menu fixture. hasAddress decides whether a line becomes a record of kind 5 or of
// kind 6.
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
    // The registry is one object for the whole process, so a view stored by one test could reach
    // the next. Writing an unset position and zeros gives each test the same start.
    tdb::Registry_t::Instance().SaveView(kTopo, geo::Position_t(), 0.0, 0.0);
  }
  void TearDown() override {
    // A test that skips before Open has no frame, hence the check. Destroy on a top-level window
    // only queues it; the deletion happens while events are processed.
    if (m_frame != nullptr) m_frame->Destroy();
    m_frame = nullptr;
    m_window = nullptr;
    // These turns of the event loop let the toolkit delete the queued frame and, with it, the map
    // window. They have to come before the base TearDown, which takes away the products the window
    // was reading.
    for (int i = 0; i < 5; ++i) wxYield();
    MapCacheProducts::TearDown();
  }
  // Brings up the whole scene in a fixed order: maps installed, window built on their factory,
  // frame shown and sized, product set, query attached. Tests call it themselves because the
  // product options differ between them. Each call makes a new query, so its records start empty.
  void Open(const maptest::ProductOptions_t& options = {}) {
    std::vector<maptest::DetailSpec_t> details;
    for (std::uint32_t k = 1; k <= 4; ++k) details.push_back(Column(k, k));
    InstallMaps(details, options);
    m_frame = new wxFrame(nullptr, wxID_ANY, "features");
    m_window = new ProbeWindow_t(m_frame, Factory(), false, wxID_ANY, [](map::AfxDisplay_t& display) {
      // One opaque white layer stands in for the map drawing. The marker test depends on this
      // colour, as it counts any other pixel as ink of the marker.
      display.GetDisplayList().AddLayer(std::make_unique<mapwtest::SolidLayer_t>(display, 0xFFFFFFFFu));
    });
    m_frame->Show();
    m_frame->SetClientSize(kFeatureClientWidth, kFeatureClientHeight);
    m_window->SetSize(0, 0, kFeatureClientWidth, kFeatureClientHeight);
    // Showing and sizing a window under X11 is finished by events from the server. Twenty rounds
    // of 2 ms give those at least 40 ms to arrive before the product is set and positions are
    // computed from the window's size.
    for (int i = 0; i < 20; ++i) {
      wxYield();
      wxMilliSleep(2);
    }
    m_window->SetProduct(Topo(), L"", L"");
    m_query = std::make_shared<FixedQuery_t>();
    m_window->SetNearestFeatureQuery(m_query);
  }
  map::ProjectorIntf_t& Projector() { return m_window->GetProjector(); }
  // Keeps the order of the query's entries, so comparing the result also checks that a detail map
  // is listed before the basemap.
  std::vector<MapEntry_t> Entries(const map::NearestMapQuery_t& query) {
    std::vector<MapEntry_t> entries;
    for (const map::NearestMapEntry_t& e : query.entries)
      entries.push_back({e.map.GetMapId(), e.areas, e.lines, e.points});
    return entries;
  }
  // The view over columns 1 and 2 and the land west of them, close enough
  // for detail maps.
  void ShowColumns() {
    // The box takes north, south, east, west. Its width runs from 0x09E00000 to 0x0A800000, and
    // the search cases choose their longitudes from this range.
    m_window->ZoomToBox(geo::Box_t(0x11800000, 0x10800000, 0x0A800000, 0x09E00000));
    ASSERT_TRUE(m_window->UsesDetailMaps());
  }

  // The frame owns the map window as its child, and destroying the frame deletes both. These are
  // plain pointers for that reason and must not be deleted by the fixture.
  wxFrame* m_frame = nullptr;
  ProbeWindow_t* m_window = nullptr;
  std::shared_ptr<FixedQuery_t> m_query;
};

// ---- The search ----

TEST_F(WindowFeatures, TheSearchIsAnEightPixelCircleAtTheDrawResolutionWithTheDisplayFilter) {
  Open();
  // A filter that differs from a default one, so the comparison below fails if the window passes
  // an empty filter instead of its own.
  m_window->displayFilter = mpl::FeatureTypeFilter_t(mpl::FeatureType_t(0x2F), mpl::FeatureTypeFilter_t::kExclude);
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, Result(L"Inn"));
  const gdi::Point_t point(150.0f, 120.0f);

  const map::NearestFeatureResults_t results = m_window->FindNearestAt(point);

  ASSERT_EQ(m_query->maps.size(), 1u);
  const map::NearestMapQuery_t& query = m_query->maps[0];
  EXPECT_EQ(query.circle.centre, Projector().ScreenToMap(point));
  // The radius is 8 pixels converted at the present scale, so it has to be computed from the same
  // projector state as the search. A zoom between the search and this line would change the
  // expected value.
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
  // Both positions are derived from screen points, so the distances of 0 and 40 pixels hold at
  // whatever scale the window opened with.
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
    // The marker keeps its state from one case to the next, so it is emptied first; otherwise a
    // case without a found item would still see the previous one.
    m_window->GetFoundResultMarker().Clear();
    if (c.marked) m_window->GetFoundResultMarker().Set(m_window, L"found", c.at, 0);
    m_window->FindNearestAt(point);
    const mpl::FeatureTypeFilter_t expected = c.displayFilterUsed ? m_window->displayFilter : mpl::FeatureTypeFilter_t();
    // The query keeps the filters of all three cases, so the last one belongs to the current case.
    // With the marker under the point, a default filter is expected although displayFilter is
    // still set.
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

// A product that keeps its basemap visible but switches off areas and points. With lines left at
// their default, the basemap's entry is expected as {999, false, true, false}, which can't be
// confused with a search for everything.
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
  // The cases give a longitude and the test turns it into a pixel. 0x09F20000 lies 0x120000 east
  // of the box's west edge, about a tenth of its width of 0xA00000, on the land without detail
  // maps. 0x0A600000 lies four fifths across, over column 2.
  const gdi::Point_t point = Projector().MapToScreen(geo::Position_t(0x11000000, c.lon));
  // A point off the screen makes the window search the basemap alone, so without this check the
  // cases that expect only the basemap could pass for the wrong reason.
  ASSERT_TRUE(point.x >= 0 && point.x < kFeatureClientWidth) << point.x;
  m_window->FindNearestAt(point);
  ASSERT_EQ(m_query->maps.size(), 1u);
  EXPECT_EQ(Entries(m_query->maps[0]), c.expected);
}

// Two questions crossed: is there a detail map under the point, and does the product keep its
// basemap. Over column 2 the kept basemap joins map 2; west of the columns the basemap is searched
// either way, with all kinds or with the kinds the product's flags allow.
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
  // Both coordinates are negative, so the point is outside the client area although detail maps
  // are in use for the view. The kept basemap's flags still apply to this search.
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

  // Eight results go in and seven records come out: of the two intersections the later, Main &
  // Oak, remains. The second argument is false, so input that happens to be waiting can't empty
  // the list.
  const std::vector<map::NrstFeature_t> features = m_window->FindFeaturesAt(gdi::Point_t(10, 10), false);

  struct Expected_t {
    std::int32_t kind;
    std::wstring label;
  };
  // Map points and tide stations share kind 3, with the map points first. The intersection is 4, a
  // line with an address 5, a line without one 6 and an area 7.
  const std::vector<Expected_t> expected = {{3, L"Inn"},         {3, L"Museum"},      {3, L"Harbour"},
                                            {4, L"Main & Oak"},  {5, L"Main Street"}, {6, L"Trail"},
                                            {7, L"Park"}};
  ASSERT_EQ(features.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(features[i].kind, expected[i].kind) << i;
    EXPECT_EQ(features[i].label, expected[i].label) << i;
    EXPECT_TRUE(features[i].position.IsSet()) << i;
  }
  // Since a tide station shares its kind with ordinary map points, its type of 29 is what still
  // tells it apart in the record.
  EXPECT_EQ(features[2].type, 29);
}


TEST_F(WindowFeatures, InputThatWaitsWhenTheSearchIsDoneEmptiesTheResultOnlyWhenAsked) {
  vdtest::RealInput_t pointer;
  if (!pointer.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  Open();
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, Result(L"Inn"));
  m_frame->Raise();
  // Showing and raising the frame can itself bring input events. They are taken out of the queue
  // here, so that the first checks start with nothing waiting.
  for (int i = 0; i < 20; ++i) {
    wxYield();
    wxMilliSleep(2);
  }
  EXPECT_TRUE(m_window->WaitForStillness(0));
  EXPECT_EQ(m_window->FindFeaturesAt(gdi::Point_t(10, 10), true).size(), 1u);

  pointer.PostMove(m_window->ClientToScreen(wxPoint(30, 40)));
  // The second position differs from the first by one pixel, so at least one of the two is a real
  // movement wherever the pointer stood before.
  pointer.PostMove(m_window->ClientToScreen(wxPoint(31, 40)));
  // A plain sleep gives the server time to deliver the motion. A wxYield here would hand the
  // events to the toolkit, and nothing would be waiting any more for the checks that follow.
  wxMilliSleep(20);
  EXPECT_FALSE(m_window->WaitForStillness(0));
  EXPECT_TRUE(m_window->FindFeaturesAt(gdi::Point_t(10, 10), true).empty());
  // The same search with the same input still waiting returns its record when the flag is false,
  // which shows that the flag and not the search empties the list.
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
  // Stamps the last input at 5000 on the test's clock. The cases measure from there: at 5099 only
  // 99 of the wanted 100 ms have passed, while at 5100 the full time has, and that already counts
  // as still.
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
  // Stamps the input time anew at 6000, so at 6050 only 50 ms have passed. If keys were not
  // counted, the time since the mouse move would be 1050 ms and the window would report stillness.
  m_window->HandleKeyDown('A', 1, 0);
  m_window->clock = 6050;
  EXPECT_FALSE(m_window->WaitForStillness(100));
}

}  // namespace

// ---- Menus ----

namespace {

// Answers the menus in turn (0: cancelled once the answers run out) and
// keeps what they offered and what the window held while they were open.
struct ScriptedChooser_t : map::MenuPresenterIntf_t {
  // Taken from the front, one for each menu opened. For a click on several features the first
  // answer goes to the choice menu and the second to the context menu.
  std::vector<int> answers;
  std::vector<std::vector<map::PopupMenu_t::Item_t>> menus;
  std::vector<map::NrstFeature_t> currentWhileOpen;
  std::vector<glo::Optional_t<gdi::Point_t>> fixedPointWhileOpen;
  // Has to be set before the first menu opens, as Track reads the window through it without a
  // check.
  map::Window_t* window = nullptr;
  // Stands in for the modal menu: it records the items and the window's state first and then
  // returns the chosen command. The recording happens before the caller acts on the answer, so it
  // shows what the window held while a user would be looking at the menu. The answer is returned
  // whether or not the menu offers that command.
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    menus.push_back(menu.GetItems());
    currentWhileOpen.push_back(window->GetCurrentFeature());
    fixedPointWhileOpen.push_back(window->GetFixedCursorPoint());
    if (answers.empty()) return 0;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

struct MenuTool_t : map::Tool_t {
  int rightCancels = 0;
  explicit MenuTool_t(wxWindow& w) : map::Tool_t(wxCursor(wxCURSOR_ARROW), false, &w) {}
  // Counts the call and then passes it on, so the base tool still does its own cancelling.
  void CancelRButton() override {
    ++rightCancels;
    map::Tool_t::CancelRButton();
  }
  // No operation is ever pending in this tool, so when a held left button keeps the menu away,
  // this answer isn't the cause.
  bool IsOperationPending() const override { return false; }
};

// Records the provider operations the properties command reaches.
class ProviderProbe_t : public map::PropertiesDisplayProviderIntf_t {
 public:
  std::vector<std::string> calls;
  std::vector<std::wstring> names;
  bool fail = false;
  void DisplayAddress(const std::wstring& n, const map::AddressRecord_t&, const map::AddressRecord_t&,
                      map::PropertyMapIntf_t&) override {
    Note("Address", n);
  }
  void DisplayPoint(const std::wstring& n, const map::PropertyPoint_t&, const map::ExtendedPointInfo_t&,
                    map::PropertyMapIntf_t&) override {
    Note("Point", n);
  }
  void DisplayExit(const std::wstring& n, const geo::Position_t&, const map::ExtendedPointInfo_t&,
                   map::PropertyMapIntf_t&) override {
    Note("Exit", n);
  }
  void DisplayRouteAttributes(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&) override {
    Note("RouteAttributes", n);
  }
  void DisplayDepth(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&) override {
    Note("Depth", n);
  }
  void DisplayObstruction(const std::wstring& n, const geo::Position_t&, bool, std::uint16_t, std::uint8_t,
                          const map::MarineRecord_t&) override {
    Note("Obstruction", n);
  }
  void DisplayServices(const std::wstring& n, const geo::Position_t&, const map::ExtendedPointInfo_t&,
                       map::PropertyMapIntf_t&) override {
    Note("Services", n);
  }
  void DisplayLight(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&,
                    map::PropertyMapIntf_t&) override {
    Note("Light", n);
  }
  void DisplayBuoy(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&,
                   map::PropertyMapIntf_t&) override {
    Note("Buoy", n);
  }
  void DisplayTideStation(const std::wstring& n, const geo::Position_t&, std::int32_t,
                          map::PropertyMapIntf_t&) override {
    Note("TideStation", n);
  }
  void DisplayFacility(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&) override {
    Note("Facility", n);
  }
  void DisplayTideStationNotes(const std::wstring& n, std::int32_t, std::uint32_t, map::PropertyMapIntf_t&,
                               const glo::Optional_t<std::wstring>&) override {
    Note("TideStationNotes", n);
  }
  void DisplayParagraph(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&,
                        map::PropertyMapIntf_t&) override {
    Note("Paragraph", n);
  }
  void DisplayChart(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&,
                    map::PropertyMapIntf_t&) override {
    Note("Chart", n);
  }
  void DisplayOtherMarineAttributes(const std::wstring& n, const geo::Position_t&, const map::MarineRecord_t&,
                                    map::PropertyMapIntf_t&) override {
    Note("OtherMarineAttributes", n);
  }
  void DisplayNavaid(const std::wstring& n, const map::PropertyPoint_t&, map::PropertyMapIntf_t&) override {
    Note("Navaid", n);
  }
  void DisplayPlainPoint(const std::wstring& n, const geo::Position_t&, std::uint16_t, std::uint8_t,
                         const std::wstring&) override {
    Note("PlainPoint", n);
  }
  void DisplayStreet(const std::wstring& n, const map::AddressRecord_t&, const map::AddressRecord_t&) override {
    Note("Street", n);
  }
  void DisplayClearance(const std::wstring& n, const mpl::Clearance_t&, const geo::Position_t&) override {
    Note("Clearance", n);
  }
  void DisplayError(const glo::Exception_t&) override { calls.push_back("Error"); }

 private:
  void Note(const char* call, const std::wstring& name) {
    // Throws before anything is recorded, so a failed operation leaves calls and names as they
    // were.
    if (fail) throw glo::Exception_t(__FILE__, __LINE__, L"the page failed");
    calls.push_back(call);
    names.push_back(name);
  }
};

// A found item that is only a name.
struct FoundText_t : fnd::StreetResult_t {
  explicit FoundText_t(const std::wstring& text) : fnd::StreetResult_t(fnd::AddressTexts_t{{}, text, {}, 0}) {}
};

class WindowMenus : public WindowFeatures {
 protected:
  // Open has to run before the rest, because the chooser and the tool both need the window. The
  // provider is installed in a process-wide holder, which TearDown empties again, while m_provider
  // keeps the probe reachable for the test.
  void SetUp() override {
    WindowFeatures::SetUp();
    Open();
    m_chooser = std::make_shared<ScriptedChooser_t>();
    m_chooser->window = m_window;
    m_window->SetMenuPresenter(m_chooser);
    m_tool = std::make_unique<MenuTool_t>(*m_window);
    m_window->SetTool(m_tool.get());
    m_provider = new ProviderProbe_t;
    map::GetPropertiesDisplayProvider() = m_provider;
  }
  void TearDown() override {
    map::GetPropertiesDisplayProvider() = nullptr;
    // The tool is detached while it and the window both exist. The base TearDown deletes the
    // window next, and the tool itself goes later with the fixture. The window is null if SetUp
    // stopped before creating it.
    if (m_window != nullptr) m_window->SetTool(nullptr);
    WindowFeatures::TearDown();
  }
  // A point of the basemap with a light record: it has properties to show.
  map::NearestFeatureResult_t MapPoint(const wchar_t* label, std::uint16_t type = 0x2A00) {
    map::NearestFeatureResult_t r = Result(label, type);
    r.map = Factory().GetBaseMap();
    r.point.type = type;
    r.point.position = r.position.Get();
    r.point.marine.kind = 7;
    return r;
  }
  // Runs the whole sequence before it returns: search, choice menu, context menu and the chosen
  // command. An exception from the command therefore reaches the caller.
  void RightClick(const gdi::Point_t& point) { m_window->HandleRButtonUp(0, point); }
  // The texts of the last menu shown; "-" for a separator.
  std::vector<std::wstring> LastMenuTexts() const {
    std::vector<std::wstring> texts;
    if (m_chooser->menus.empty()) return texts;
    for (const map::PopupMenu_t::Item_t& item : m_chooser->menus.back()) texts.push_back(item.separator ? L"-" : item.text);
    return texts;
  }
  std::vector<int> LastMenuCommands() const {
    std::vector<int> commands;
    if (m_chooser->menus.empty()) return commands;
    for (const map::PopupMenu_t::Item_t& item : m_chooser->menus.back()) commands.push_back(item.command);
    return commands;
  }
  // The current feature and the fixed cursor point are held only while a click is being handled.
  // Chosen, cancelled, empty and failing clicks all have to end with both reset.
  void ExpectWindowLeftClean() {
    EXPECT_EQ(m_window->GetCurrentFeature().kind, map::NrstFeature_t::kEmpty);
    EXPECT_FALSE(m_window->GetFixedCursorPoint().IsSet());
  }
  // Puts a marker on the map first, so that a later check for a clear marker proves something was
  // removed. The assertion makes sure the marker was really there.
  void MarkSomething() {
    m_window->ShowText(FoundText_t(L"earlier"), Projector().GetCenter(), L"earlier");
    ASSERT_FALSE(m_window->GetFoundResultMarker().IsClear());
  }

  // The choice menu of the query's results, which the chooser cancels.
  void ExpectPickMenu(const std::vector<std::wstring>& texts) {
    // The chooser has no answers left and returns 0, so picking reports false. The exact count of
    // one menu means this helper fits once into a test.
    EXPECT_FALSE(m_window->PickFeatureAt(m_at));
    ASSERT_EQ(m_chooser->menus.size(), 1u);
    EXPECT_EQ(LastMenuTexts(), texts);
  }

  std::shared_ptr<ScriptedChooser_t> m_chooser;
  std::unique_ptr<MenuTool_t> m_tool;
  glo::SmartPtr_t<ProviderProbe_t> m_provider;
  const gdi::Point_t m_at{120.0f, 90.0f};
};

}  // namespace

TEST_F(WindowMenus, SeveralFeaturesAreOfferedInCategoryOrderWithTheirMenuTexts) {
  using R = map::NearestFeatureResults_t;
  m_query->results.Add(R::kAreas, Result(L"Green", 0x7FFF));
  m_query->results.Add(R::kLines, Result(L"Trail", 0x16));
  m_query->results.Add(R::kLines, Result(L"Main Street", 0x06, true));
  m_query->results.Add(R::kIntersection, Result(L"Main & Oak"));
  m_query->results.Add(R::kTideStations, MapPoint(L"Harbour", 29));
  m_query->results.Add(R::kMapPoints, MapPoint(L"Joe's & Co", 0x7FFF));

  // The trail was added before the street and stays before it: categories are put in order, while
  // results within one keep the order they were added. The ampersands are doubled because a menu
  // takes a single one as the mark of a shortcut letter.
  ExpectPickMenu({
      L"Map Feature - \"Joe's && Co\"",
      L"Tide Station - \"Harbour\"",
      L"Intersection - \"Main && Oak\"",
      L"Map Feature - \"Trail\"",
      L"Address - \"Main Street\"",
      L"Map Feature - \"Green\"",
  });
  // The command of an entry is its place in the list counted from 1, which leaves 0 free to mean
  // that the menu was cancelled.
  EXPECT_EQ(LastMenuCommands(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WindowMenus, AnUnnamedFeatureKeepsBothQuotationMarks) {
  using R = map::NearestFeatureResults_t;
  m_query->results.Add(R::kAreas, Result(L"", 0x7FFF));
  m_query->results.Add(R::kTideStations, MapPoint(L"", 29));
  m_query->results.Add(R::kLines, Result(L"The \"\"Cut\"\"", 0x16));

  // Doubled quotation marks from a name shrink to one. The trail's name ends in two marks and the
  // closing one makes three, of which two remain. An empty name also yields two marks in a row,
  // but these stay, so the entry doesn't end in a single mark.
  ExpectPickMenu({L"Tide Station - \"\"", L"Map Feature - \"The \"Cut\"\"", L"Map Feature - \"\""});
}

TEST_F(WindowMenus, ATypeWithASearchCategoryIsNamedByIt) {
  std::wstring category, subcategory;
  const mpl::MdbSearchParameters_t parameters;
  // The first classic point type the search items name.
  std::uint16_t named = 0;
  // Stops at the first type with a category, so the test depends on the search items naming at
  // least one type from 1 to 0x7F, not on which one. The assertion after the loop catches the case
  // where none is found.
  for (std::uint16_t type = 1; type < 0x80 && named == 0; ++type) {
    parameters.GetCategoryNames(type, 0, category, subcategory);
    if (!category.empty()) named = type;
  }
  ASSERT_NE(named, 0);
  // The ampersand is still single here, so doubling it belongs to the step that builds the menu
  // and not to this formatting.
  EXPECT_EQ(map::Window_t::FormatFeatureText(named, 0, L"A & B"), category + L" - \"A & B\"");
  EXPECT_EQ(map::Window_t::FormatFeatureText(0x7FFF, 0, L"A & B"), L"Map Feature - \"A & B\"");
}

TEST_F(WindowMenus, TheChosenFeatureIsMarkedAndIsTheCurrentOneWhileTheContextMenuIsOpen) {
  using R = map::NearestFeatureResults_t;
  m_query->results.Add(R::kMapPoints, MapPoint(L"Inn"));
  m_query->results.Add(R::kIntersection, Result(L"Main & Oak"));
  m_query->results.Add(R::kLines, Result(L"Trail", 0x16));
  struct Case_t {
    int choice;
    std::int32_t kind;
    const wchar_t* label;
  } cases[] = {{1, 3, L"Inn"}, {2, 4, L"Main & Oak"}, {3, 6, L"Trail"}};
  // An entry of its own keeps the context menu from being empty.
  m_window->ownEntries = {L"Add Waypoint"};
  for (const Case_t& c : cases) {
    m_chooser->menus.clear();
    m_chooser->currentWhileOpen.clear();
    m_chooser->fixedPointWhileOpen.clear();
    // The first answer picks from the choice menu, counted from 1, and the 0 cancels the context
    // menu. Index 1 in the recorded lists is therefore the context menu, which holds only because
    // the lists were cleared for this case.
    m_chooser->answers = {c.choice, 0};
    RightClick(m_at);
    ASSERT_EQ(m_chooser->menus.size(), 2u) << c.label;
    EXPECT_EQ(m_chooser->currentWhileOpen[1].kind, c.kind) << c.label;
    EXPECT_EQ(m_chooser->currentWhileOpen[1].label, c.label);
    // The tool's overlay stays at the click while the menus are open.
    ASSERT_TRUE(m_chooser->fixedPointWhileOpen[1].IsSet());
    EXPECT_EQ(m_chooser->fixedPointWhileOpen[1].Get(), m_at);
    ExpectWindowLeftClean();
  }
}

TEST_F(WindowMenus, SelectingCountsTheIndexThroughTheCategories) {
  using R = map::NearestFeatureResults_t;
  m_query->results.Add(R::kMapPoints, MapPoint(L"Inn"));
  m_query->results.Add(R::kMapPoints, MapPoint(L"Museum"));
  m_query->results.Add(R::kLines, Result(L"Trail", 0x16));
  m_query->results.Add(R::kAreas, Result(L"Green", 0x17));
  struct Case_t {
    std::size_t index;
    bool found;
    std::size_t left;
    std::wstring marked;
  } cases[] = {{1, true, 1, L"Museum"}, {2, true, 0, L"Trail"}, {3, true, 0, L"Green"}, {6, false, 2, L""}};
  // The index is passed by reference and reduced by the size of each category that is passed over.
  // With two map points, one line and one area, 2 becomes 2 - 2 = 0, the trail; 3 becomes 3 - 2 -
  // 1 = 0, the area; 6 becomes 6 - 2 - 1 - 1 = 2, with no result to select.
  for (const Case_t& c : cases) {
    m_window->ClearFound();
    std::size_t index = c.index;
    EXPECT_EQ(m_window->SelectResult(m_query->results, index, m_at), c.found) << c.index;
    EXPECT_EQ(index, c.left) << c.index;
    EXPECT_EQ(m_window->GetFoundResultMarker().IsClear(), !c.found) << c.index;
    if (c.found) { EXPECT_EQ(m_window->GetFoundResultMarker().GetText(), c.marked) << c.index; }
  }
  // An area is marked under the click, wherever its label lies.
  std::size_t area = 3;
  m_window->SelectResult(m_query->results, area, m_at);
  EXPECT_EQ(m_window->GetFoundResultMarker().GetPosition(), Projector().ScreenToMap(m_at));
  // A map point without its map is an internal error.
  map::NearestFeatureResults_t orphan;
  orphan.Add(R::kMapPoints, Result(L"Nowhere"));
  std::size_t first = 0;
  EXPECT_THROW(m_window->SelectResult(orphan, first, m_at), glo::Assert_t);
}

TEST_F(WindowMenus, CancellingTheChoiceShowsNoContextMenu) {
  using R = map::NearestFeatureResults_t;
  m_query->results.Add(R::kMapPoints, MapPoint(L"Inn"));
  m_query->results.Add(R::kMapPoints, MapPoint(L"Museum"));
  MarkSomething();
  // Two results open the choice menu, and 0 cancels it. A single recorded menu then means that the
  // context menu never followed.
  m_chooser->answers = {0};
  RightClick(m_at);
  EXPECT_EQ(m_chooser->menus.size(), 1u);
  EXPECT_EQ(m_tool->rightCancels, 1);
  EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
  ExpectWindowLeftClean();
}

TEST_F(WindowMenus, NoMenuWithTheLeftButtonHeldOrOutsideTheMap) {
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, MapPoint(L"Inn"));
  // The query holds a point that would open a menu, so the empty lists below come from the
  // refusals. This click is at x = 405, outside the window; the next one is inside but comes while
  // the tool's left button is down.
  RightClick(gdi::Point_t(float(kFeatureClientWidth) + 5, 10));
  m_tool->OnLButtonDown(1, m_at);
  RightClick(m_at);
  m_tool->OnLButtonUp(0, m_at);
  EXPECT_TRUE(m_chooser->menus.empty());
  // Both clicks are turned away before the search, so the query was never asked. Each of them
  // still cancels the right button once, which gives the count of 2.
  EXPECT_TRUE(m_query->maps.empty());
  EXPECT_EQ(m_tool->rightCancels, 2);
}

TEST_F(WindowMenus, OnEmptyMapNothingIsShownTheRightButtonIsCancelledAndFoundItemsCleared) {
  MarkSomething();
  RightClick(m_at);
  EXPECT_TRUE(m_chooser->menus.empty());
  EXPECT_EQ(m_tool->rightCancels, 1);
  EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
  ExpectWindowLeftClean();
}

TEST_F(WindowMenus, ThePointMenuOffersShowOnMapAndItsPropertiesOrTidesForATideStation) {
  using R = map::NearestFeatureResults_t;
  map::NearestFeatureResult_t plain = Result(L"Crossing", 0x16);
  plain.map = Factory().GetBaseMap();
  map::NearestFeatureResult_t noPosition = MapPoint(L"Somewhere");
  // Clears only the result's own position; the point record keeps the one MapPoint gave it. Show
  // On Map is then missing from the menu while the properties stay.
  noPosition.position.Reset();
  struct Case_t {
    const char* what;
    R::Category_t category;
    map::NearestFeatureResult_t result;
    std::vector<std::wstring> texts;
    std::vector<int> commands;
  } cases[] = {
      {"a point with a light", R::kMapPoints, MapPoint(L"Inn"), {L"Show On Map", L"Feature Properties..."}, {4430, 4431}},
      {"a station point without a station", R::kTideStations, MapPoint(L"Harbour", 29), {L"Show On Map"}, {4430}},
      {"a point without position", R::kMapPoints, noPosition, {L"Feature Properties..."}, {4431}},
      {"a line without records", R::kLines, plain, {}, {}},
  };
  for (const Case_t& c : cases) {
    m_chooser->menus.clear();
    m_query->results = R();
    m_query->results.Add(c.category, c.result);
    // With a single result there is no choice to make, so the last menu is the context menu
    // itself. For the line without records no menu with items appears, and the cleared list reads
    // as empty.
    RightClick(m_at);
    EXPECT_EQ(LastMenuTexts(), c.texts) << c.what;
    EXPECT_EQ(LastMenuCommands(), c.commands) << c.what;
  }
}

TEST_F(WindowMenus, ADerivedWindowsEntriesComeFirstWithASeparatorOnlyBeforeEntriesOfTheBase) {
  using R = map::NearestFeatureResults_t;
  m_window->ownEntries = {L"Add Waypoint"};
  m_query->results.Add(R::kMapPoints, MapPoint(L"Inn"));
  RightClick(m_at);
  EXPECT_EQ(LastMenuTexts(), (std::vector<std::wstring>{L"Add Waypoint", L"-", L"Show On Map", L"Feature Properties..."}));

  // Without a feature the base window adds nothing, so the derived window's entry has to stand
  // alone, with no separator after it.
  m_query->results = R();
  RightClick(m_at);
  EXPECT_EQ(LastMenuTexts(), (std::vector<std::wstring>{L"Add Waypoint"}));
}

TEST_F(WindowMenus, ThePropertiesCommandsReachTheInstalledProviderAndClearTheFoundItems) {
  using R = map::NearestFeatureResults_t;
  struct Case_t {
    R::Category_t category;
    const wchar_t* label;
    std::uint16_t type;
    int command;
  } cases[] = {{R::kMapPoints, L"Inn", 0x2A00, 4431}, {R::kTideStations, L"Harbour", 29, 4432}};
  for (const Case_t& c : cases) {
    m_provider->calls.clear();
    m_provider->names.clear();
    m_query->results = R();
    m_query->results.Add(c.category, MapPoint(c.label, c.type));
    // The chooser returns the command even where the menu doesn't offer it. The station point's
    // menu holds only Show On Map, yet 4432 is carried out and ends at DisplayLight because of the
    // point's marine record.
    m_chooser->answers = {c.command};
    RightClick(m_at);
    EXPECT_EQ(m_provider->calls, std::vector<std::string>{"Light"}) << c.command;
    EXPECT_EQ(m_provider->names, std::vector<std::wstring>{c.label});
    EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
    ExpectWindowLeftClean();
  }
  // Intersections show their streets without asking a map.
  m_provider->calls.clear();
  m_query->results = R();
  m_query->results.Add(R::kIntersection, Result(L"Main & Oak"));
  m_chooser->answers = {4431};
  RightClick(m_at);
  EXPECT_EQ(m_provider->calls, std::vector<std::string>{"Street"});
}

TEST_F(WindowMenus, CancellingTheContextMenuCancelsTheRightButtonAndClearsTheFoundItems) {
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, MapPoint(L"Inn"));
  // One result opens the context menu directly, so this 0 cancels that menu and not a choice. The
  // feature was already marked when the menu opened, and cancelling has to take the mark away
  // again.
  m_chooser->answers = {0};
  RightClick(m_at);
  EXPECT_EQ(m_chooser->menus.size(), 1u);
  EXPECT_EQ(m_tool->rightCancels, 1);
  EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
  EXPECT_TRUE(m_provider->calls.empty());
  ExpectWindowLeftClean();
}

TEST_F(WindowMenus, AFailingCommandStillLeavesNoCurrentFeatureAndNoFixedPoint) {
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, MapPoint(L"Inn"));
  m_provider->fail = true;
  m_chooser->answers = {4431};
  // The exception starts in the probe's Note and passes through the window's click handling to the
  // test. The check after it shows that the window resets its state on this way out too.
  EXPECT_THROW(RightClick(m_at), glo::Exception_t);
  ExpectWindowLeftClean();
}

TEST_F(WindowMenus, ShowOnMapCentresThePointAtTheLevelOfItsFeatureClass) {
  struct Case_t {
    int featureClass;
    unsigned level;
  } cases[] = {{0, 23}, {1, 15}, {4, 15}, {5, 17}, {6, 17}, {7, 19}, {9, 19}, {10, 23}};
  // The cases sit at the edges of the ranges: 1 and 4 give level 15, 5 and 6 give 17, 7 and 9 give
  // 19, while 0 and 10 on either side fall back to 23.
  for (const Case_t& c : cases) EXPECT_EQ(map::Window_t::GetZoomLevelOfFeatureClass(c.featureClass), c.level) << c.featureClass;

  // Computed before the click, because the command moves the view and the same pixel would then
  // mean another position. It is also away from m_at, so centring on the click instead of the
  // feature would be noticed.
  const geo::Position_t there = Projector().ScreenToMap(gdi::Point_t(300, 200));
  map::NearestFeatureResult_t inn = MapPoint(L"Inn");
  inn.position = there;
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, inn);
  m_window->featureClass = 5;
  m_chooser->answers = {4430};
  RightClick(m_at);
  EXPECT_EQ(m_window->GetScale().GetZoomLevel(), 17u);
  EXPECT_EQ(Projector().GetCenter(), there);
  EXPECT_GE(m_tool->rightCancels, 1);
  // Without a current feature there is nothing to zoom to.
  EXPECT_THROW(m_window->ZoomToFeature(), glo::Assert_t);
}

// ---- Found items ----

TEST_F(WindowMenus, FoundItemsAreMarkedAndClearedTogetherWithTheHighlight) {
  const FoundText_t item(L"Lake Ruth");
  mpl::Area_t lake;
  lake.type = 0x3C;
  lake.bounds = {0x11100000, 0x0A500000, 0x10F00000, 0x0A300000};  // north, east, south, west
  m_window->ShowMapArea(item, lake);
  EXPECT_EQ(m_window->GetFoundResultMarker().GetText(), L"Lake Ruth");
  // The middle of the bounds: 0x11100000 and 0x10F00000 average to 0x11000000, and 0x0A500000 and
  // 0x0A300000 to 0x0A400000.
  EXPECT_EQ(m_window->GetFoundResultMarker().GetPosition(), geo::Position_t(0x11000000, 0x0A400000));
  EXPECT_EQ(m_window->GetHighlightFeature().kind, map::NrstFeature_t::kArea);
  EXPECT_EQ(m_window->GetHighlightFeature().type, 0x3C);
  // The view holds the area.
  const geo::Box_t view = Projector().GetVisibleBox();
  EXPECT_LE(view.GetSouth(), 0x10F00000);
  EXPECT_GE(view.GetNorth(), 0x11100000);

  m_window->ClearFound();
  EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
  EXPECT_EQ(m_window->GetHighlightFeature().kind, map::NrstFeature_t::kEmpty);

  const geo::Position_t at(0x11000000, 0x0A400000);
  // Symbol 0 leaves the marker without an image list, whereas the waypoint symbol 18 below gives
  // it one. The text passed here wins over the item's name; the waypoint call takes no text and
  // uses the name.
  m_window->ShowSymbol(item, at, 0, L"by text");
  EXPECT_EQ(m_window->GetFoundResultMarker().GetText(), L"by text");
  EXPECT_EQ(m_window->GetFoundResultMarker().GetImageList(), nullptr);
  m_window->ShowWaypointSymbol(item, at, 18);
  EXPECT_NE(m_window->GetFoundResultMarker().GetImageList(), nullptr);
  EXPECT_EQ(m_window->GetFoundResultMarker().GetText(), L"Lake Ruth");
  mpl::Point_t point;
  point.position = at;
  // The point record has no label, so the marker's text becomes empty and doesn't fall back to the
  // item's name.
  m_window->ShowMapPoint(item, Factory().GetBaseMap(), point);
  EXPECT_EQ(m_window->GetFoundResultMarker().GetText(), L"");
  EXPECT_EQ(m_window->GetFoundResultMarker().GetPosition(), at);

  // A region: zoomed to its bounds, labelled at their centre.
  geo::Region_t county(geo::Box_t(0x11200000, 0x10E00000, 0x0A700000, 0x0A100000));
  m_window->ShowRegion(FoundText_t(L"County"), county);
  EXPECT_EQ(m_window->GetFoundResultMarker().GetText(), L"County");
  EXPECT_EQ(m_window->GetFoundResultMarker().GetPosition(), geo::Position_t(0x11000000, 0x0A400000));
  EXPECT_LE(Projector().GetVisibleBox().GetSouth(), 0x10E00000);
  EXPECT_GE(Projector().GetVisibleBox().GetNorth(), 0x11200000);
}

TEST_F(WindowMenus, NewSymbolImagesClearTheFoundItems) {
  const FoundText_t item(L"Camp");
  mpl::Area_t lake;
  lake.bounds = {0x11100000, 0x0A500000, 0x10F00000, 0x0A300000};
  m_window->ShowMapArea(item, lake);
  m_window->ShowWaypointSymbol(item, geo::Position_t(0x11000000, 0x0A400000), 18);
  // The marker of a waypoint symbol holds on to an image list, so a change of the images has to
  // drop the found items. Marker and highlight are both expected to be empty afterwards.
  m_window->OnImagesChanged();
  EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
  EXPECT_EQ(m_window->GetHighlightFeature().kind, map::NrstFeature_t::kEmpty);
}

TEST_F(WindowMenus, TheMarkerIsDrawnOverTheMapOnlyWhereTheViewShowsIt) {
  // Repaints at once and counts the pixels that differ from the opaque white layer. A window
  // without a screen image also counts as 0, so the check for more than 0 in the middle of the
  // test is the one that shows an image is really there.
  const auto paint = [this]() {
    m_window->Refresh(false);
    m_window->Update();
    for (int i = 0; i < 20; ++i) wxYield();
    const gdi::DibSection_t* screen = m_window->GetScreenImage();
    int inked = 0;
    if (screen != nullptr) {
      for (int y = 0; y < screen->GetHeight(); ++y)
        for (int x = 0; x < screen->GetWidth(); ++x) inked += screen->GetRow(y)[x] != 0xFFFFFFFFu;
    }
    return inked;
  };
  EXPECT_EQ(paint(), 0);
  const FoundText_t item(L"Here");
  m_window->ShowText(item, Projector().GetCenter(), L"Here");
  EXPECT_GT(paint(), 0);
  // Far outside the view.
  m_window->ShowText(item, geo::Position_t(-0x20000000, -0x40000000), L"Far");
  EXPECT_EQ(paint(), 0);
}

// ---- The toolkit's menu ----

TEST_F(WindowFeatures, TheProgramsContextMenuOpensAtTheClickAndEscapeDismissesIt) {
  // Loaded at run time, so the program starts without this library and the test skips where it or
  // the function is missing. It has to stay loaded until the thread that calls through key has
  // ended.
  void* xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  using Key_t = int (*)(Display*, unsigned, Bool, unsigned long);
  Key_t key = xtest != nullptr ? reinterpret_cast<Key_t>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
  if (key == nullptr) {
    if (xtest != nullptr) dlclose(xtest);
    GTEST_SKIP() << "no XTEST on this X server";
  }
  Open();
  map::NearestFeatureResult_t inn = Result(L"Inn & Bar");
  inn.map = Factory().GetBaseMap();
  inn.point.marine.kind = 7;
  m_query->results.Add(map::NearestFeatureResults_t::kMapPoints, inn);
  MenuTool_t tool(*m_window);
  m_window->SetTool(&tool);
  m_frame->Raise();
  for (int i = 0; i < 20; ++i) {
    wxYield();
    wxMilliSleep(2);
  }
  std::vector<wxString> shown;
  m_window->Bind(wxEVT_MENU_OPEN, [&shown](wxMenuEvent& e) {
    if (e.GetMenu() != nullptr)
      for (const wxMenuItem* item : e.GetMenu()->GetMenuItems()) shown.push_back(item->GetItemLabel());
    // Lets the event go on to other handlers, so that listening doesn't change how the menu opens.
    e.Skip();
  });
  // Escape from the test's own connection until the menu is gone.
  std::atomic<bool> closed{false};
  // The menu keeps the main thread in its own loop until it closes, so something else has to press
  // the key. The thread opens its own display connection and doesn't share the toolkit's.
  std::thread escaper([&closed, key] {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    // The menu may not be listening at the first press, so the key is sent again every 200 ms
    // until closed is set. Fifty rounds limit this to about 10 seconds.
    for (int i = 0; i < 50 && !closed; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      key(display, escape, True, 0);
      key(display, escape, False, 0);
      XSync(display, False);
    }
    XCloseDisplay(display);
  });
  // Returns only after the menu has gone. Only then is the flag set and the thread joined, and the
  // library is released last because the thread's calls go into it.
  m_window->HandleRButtonUp(0, gdi::Point_t(100, 80));
  closed = true;
  escaper.join();
  dlclose(xtest);
  // The tool is a local object and ends with this function, before TearDown deletes the window, so
  // the window must let go of it here.
  m_window->SetTool(nullptr);

  EXPECT_EQ(shown, (std::vector<wxString>{"Show On Map", "Feature Properties..."}));
  EXPECT_EQ(m_window->GetCurrentFeature().kind, map::NrstFeature_t::kEmpty);
  EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
}

// ---- Tide stations of a marine chart ----

namespace {

// A window over the dense product's marine chart, found through the
// window's own nearest search. The chart's product directory is made
// before the window and ends after it: the window keeps the directory's
// products while it lives.
class StationMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
    m_dense = std::make_unique<mapkit::DenseChart_t>();
    m_factory.emplace(mpl::MapFactory_t::CreatePrivate());
    m_factory->SetProduct(mapkit::kDenseMarineProductKey);
    // The row's first station gives the place where the basemap is opened and where the view is
    // centred at the start.
    const geo::Position_t at = Station(0);
    m_factory->OpenBaseMap(at, 20, L"");
    m_frame = new wxFrame(nullptr, wxID_ANY, "stations");
    m_window = new ProbeWindow_t(m_frame, *m_factory, false, wxID_ANY, [](map::AfxDisplay_t& display) {
      display.GetDisplayList().AddLayer(std::make_unique<mapwtest::SolidLayer_t>(display, 0xFFFFFFFFu));
    });
    m_frame->Show();
    m_frame->SetClientSize(kFeatureClientWidth, kFeatureClientHeight);
    m_window->SetSize(0, 0, kFeatureClientWidth, kFeatureClientHeight);
    vdtest::PumpFor(100);
    m_window->SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseMarineProductKey), L"", L"");
    m_tool = std::make_unique<MenuTool_t>(*m_window);
    m_window->SetTool(m_tool.get());
    // The stations lie 20 units of 24 bits apart in a row: a view some
    // 300 m across keeps one under the pointer's search circle at a time.
    constexpr std::int32_t kHalf = 0x4000;
    m_window->ZoomToBox(geo::Box_t(at.GetLatitude() + kHalf, at.GetLatitude() - kHalf, at.GetLongitude() + 2 * kHalf,
                                    at.GetLongitude() - 2 * kHalf));
    m_frame->Raise();
    vdtest::PumpFor(200);
  }
  void TearDown() override {
    m_input.MoveTo(wxPoint(1270, 1010));
    // GoogleTest runs TearDown even after SetUp has skipped, so the window, the frame and the tool
    // may not exist here.
    if (m_window != nullptr) m_window->SetTool(nullptr);
    m_tool.reset();
    if (m_frame != nullptr) m_frame->Destroy();
    m_frame = nullptr;
    m_window = nullptr;
    // The frame is only queued for deletion by Destroy. Pumping events lets the window go before
    // the factory and the product directory it reads are released.
    vdtest::PumpFor(50);
    // Only now may the directory the window and its factory read go.
    m_factory.reset();
    m_dense.reset();
  }
  // Reads the station's place from the records the chart was made with; the subtype is the index
  // into both arrays.
  static geo::Position_t Station(std::uint8_t subtype) {
    const mapkit::DenseMarineRecords& r = mapkit::DenseChartProduct().records;
    return geo::Position_t(r.stationLat[subtype], r.stationLon[subtype]);
  }

  // A real right click at the point; each menu that opens is read as it
  // shows. The station's own entry is chosen from a choice menu, and the
  // context menu is closed with Escape.
  std::vector<std::vector<vdtest::ShownItem_t>> RightClickAt(const geo::Position_t& at) {
    const gdi::Point_t p = m_window->GetProjector().MapToScreen(at);
    const wxPoint client(int(std::lround(p.x)), int(std::lround(p.y)));
    std::vector<std::vector<vdtest::ShownItem_t>> menus;
    wxMenu* open = nullptr;
    const auto onOpen = [&open](wxMenuEvent& e) {
      if (e.GetMenu() != nullptr) open = e.GetMenu();
      e.Skip();
    };
    m_window->Bind(wxEVT_MENU_OPEN, onOpen);
    // The menus run their own loops until they go: they are answered from
    // a timer that fires inside those loops.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // With no menu to answer, the timer looks again in 100 ms. Once five menus have been read it
      // isn't started any more, so a menu that keeps coming back can't hold the test in a circle.
      if (open == nullptr || menus.size() > 4) {
        if (menus.size() <= 4) timer.StartOnce(100);
        return;
      }
      wxMenu& menu = *open;
      // Cleared before the menu is answered, so the same menu isn't handled twice and the next one
      // to open is noticed.
      open = nullptr;
      menus.push_back(vdtest::RealInput_t::ReadMenu(menu));
      int station = 0;
      for (const vdtest::ShownItem_t& item : menus.back())
        if (item.label.rfind(L"Tide Station - ", 0) == 0 && station == 0) station = item.id;
      // A tide station entry marks a choice menu: it is chosen and the timer is started again for
      // the context menu to come. A menu without one is taken as the context menu and closed, and
      // the timer stays stopped, which ends the wait below.
      if (station != 0) {
        m_input.ChooseItem(menu, station);
        timer.StartOnce(100);
      } else {
        m_input.CloseMenu(menu);
      }
    });
    timer.StartOnce(300);
    m_input.MoveTo(*m_window, client);
    m_input.Click(3);
    // The timer runs again for as long as another menu is expected, so a stopped timer means the
    // last menu was answered. If no menu ever opens, the time limit of 8 seconds ends the wait.
    vdtest::PumpUntil([&] { return !timer.IsRunning(); }, 8000);
    timer.Stop();
    // The handler refers to the local variable open and must be gone before this function returns.
    // Unbind recognises a function object by its address, which is why the handler has a name and
    // isn't written inside Bind.
    m_window->Unbind(wxEVT_MENU_OPEN, onOpen);
    vdtest::PumpFor(100);
    return menus;
  }

  vdtest::RealInput_t m_input;
  // Declared before the factory, so it is also destroyed after it if TearDown hasn't released both
  // already.
  std::unique_ptr<mapkit::DenseChart_t> m_dense;
  std::optional<mpl::MapFactory_t> m_factory;
  wxFrame* m_frame = nullptr;
  ProbeWindow_t* m_window = nullptr;
  std::unique_ptr<MenuTool_t> m_tool;
};

std::vector<std::wstring> LabelsOf(const std::vector<vdtest::ShownItem_t>& items) {
  std::vector<std::wstring> labels;
  for (const vdtest::ShownItem_t& item : items) labels.push_back(item.label);
  return labels;
}

}  // namespace

TEST_F(StationMenus, PredictTidesIsOfferedOnlyForAStationWithACalculator) {
  // Subtype 0 has its own station record; subtype 3, a simplified-method
  // point without one, is refused by the station factory.
  struct Case_t {
    std::uint8_t subtype;
    std::vector<std::wstring> context;
  } cases[] = {{0, {L"Show On Map", L"Predict Tides..."}}, {3, {L"Show On Map"}}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    // The view shows only a short piece of the row, so each station is brought to the middle
    // before it is clicked.
    m_window->SetCenter(Station(c.subtype));
    vdtest::PumpFor(100);
    const auto menus = RightClickAt(Station(c.subtype));
    ASSERT_FALSE(menus.empty()) << "no menu opened";
    // The context menu is the last to open whether or not a choice menu came before it, so this
    // holds for a station found alone as well as for one found with other features.
    EXPECT_EQ(LabelsOf(menus.back()), c.context);
    // A choice menu, where one showed, named the station in full.
    for (std::size_t i = 0; i + 1 < menus.size(); ++i)
      for (const vdtest::ShownItem_t& item : menus[i])
        if (item.label.rfind(L"Tide Station - \"", 0) == 0) {
          // Longer than the prefix with two empty quotation marks, so at least one character of a
          // name stands between them.
          EXPECT_GT(item.label.size(), std::wstring(L"Tide Station - \"\"").size()) << "a name";
          EXPECT_EQ(item.label.back(), L'"');
        }
    EXPECT_EQ(m_window->GetCurrentFeature().kind, map::NrstFeature_t::kEmpty);
  }
}
