// The main frame's texts without a window: the selection summary, the width
// a status pane takes, menu prompts, the storage-card drivers; the list
// pages' command texts.

#include "VD_StatusTexts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_EditCommands.h"
#include "VD_Selection.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "glo/GLO_StringConv.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/doc/VDB_Clipboard.h"

namespace {

using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

vdb::WaypointId_t WptOfType(const std::wstring& name, std::int32_t type) {
  vdb::WaypointId_t key = Wpt(name);
  key.type = type;
  return key;
}

class ShellTexts : public testing::Test {
 protected:
  void SetUp() override {
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    m_selection = std::make_unique<vd::Selection_t>(*m_document);
  }
  void TearDown() override {
    m_selection.reset();
    m_document.reset();
  }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  void AddWaypoint(const vdb::WaypointId_t& key, std::int32_t lat = 0) {
    Db().InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(lat, 0)));
  }
  // A route straight north over about the given number of kilometres.
  void AddRoute(const std::wstring& name, int kilometres) {
    AddWaypoint(Wpt(name + L"-a"), 0);
    AddWaypoint(Wpt(name + L"-b"), kilometres * 100000);
    vdb::Route_t route;
    route.points.emplace_back(Wpt(name + L"-a"));
    route.points.emplace_back(Wpt(name + L"-b"));
    route.points.front().path = vdb::Path_t(Wpt(name + L"-a"), Wpt(name + L"-b"), Db());
    Db().InsertRouteAsIs(Rte(name), route);
  }
  void AddTrack(const std::wstring& name, int kilometres) {
    vdb::Track_t track;
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0, 0)));
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(kilometres * 100000, 0)));
    Db().InsertTrack(Trk(name), track);
  }
  double RouteLength(const std::wstring& name) { return Db().FindRoute(Rte(name))->GetLength(); }
  double TrackLength(const std::wstring& name) { return Db().FindTrack(Trk(name))->GetSummary().length; }
  static std::wstring Distance(double metres) {
    return mat::GetUnitSettings().GetDistanceConverter().FormatWithUnit(metres, true, {});
  }
  std::wstring Summary() {
    return vd::GetSelectionSummary(*m_selection, mat::GetUnitSettings().GetDistanceConverter());
  }

  vdapptest::FakeHost_t m_host;
  std::unique_ptr<vd::Document_t> m_document;
  std::unique_ptr<vd::Selection_t> m_selection;
};

TEST_F(ShellTexts, TheSummaryCountsEachKindAndTotalsRoutesAndTracks) {
  EXPECT_EQ(Summary(), L"0 Items Selected");

  // Waypoints of other key types are not the user's: they do not count.
  AddWaypoint(WptOfType(L"Airfield", 5));
  m_selection->SelectWaypoint(WptOfType(L"Airfield", 5));
  EXPECT_EQ(Summary(), L"0 Items Selected");

  Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  Db().InsertMap(vdb::Map_t(2, L"South", 7, L"Topo", L"M"));
  AddTrack(L"Walk", 5);
  for (const vdb::Map_t& map : Db().GetMaps()) m_selection->SelectMap(map);
  m_selection->SelectTrack(Trk(L"Walk"));
  EXPECT_EQ(Summary(), L"2 Map(s), 1 Track(s) (" + Distance(TrackLength(L"Walk")) + L" total) Selected");
  // The summary is kept between changes; a changed record counts anew.
  const double before = TrackLength(L"Walk");
  vdb::Track_t longer = *Db().FindTrack(Trk(L"Walk"));
  longer.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(2000000, 0)));
  Db().UpdateTrack(Trk(L"Walk"), longer);
  Db().EndTransaction();
  ASSERT_GT(TrackLength(L"Walk"), before + 1000);
  EXPECT_EQ(Summary(), L"2 Map(s), 1 Track(s) (" + Distance(TrackLength(L"Walk")) + L" total) Selected");

  m_selection->Clear();
  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    AddWaypoint(Wpt(name));
    m_selection->SelectWaypoint(Wpt(name));
  }
  AddWaypoint(WptOfType(L"Shelter", 14));
  m_selection->SelectWaypoint(WptOfType(L"Shelter", 14));
  AddRoute(L"North", 12);
  AddRoute(L"East", 3);
  m_selection->SelectRoute(Rte(L"North"));
  m_selection->SelectRoute(Rte(L"East"));
  EXPECT_EQ(Summary(), L"4 Waypoint(s), 2 Route(s) (" + Distance(RouteLength(L"North") + RouteLength(L"East")) +
                           L" total) Selected");
}

TEST(StatusPaneWidth, GrowsForWiderTextsAndShrinksOnlyByMoreThanEightPixels) {
  struct Case_t {
    int current, text, width;
  };
  // The wanted width is the text's and 10 pixels.
  for (const Case_t& c : {Case_t{100, 89, 100}, Case_t{100, 81, 91}, Case_t{100, 82, 100}, Case_t{100, 95, 105},
                          Case_t{100, 90, 100}, Case_t{0, 40, 50}}) {
    EXPECT_EQ(vd::GetStatusPaneWidth(c.current, c.text), c.width) << c.current << " " << c.text;
  }
}

TEST(MenuPrompt, IsTheCommandsTextUpToItsLineFeed) {
  struct Case_t {
    unsigned command, prompt;
  };
  for (const Case_t& c : {Case_t{0xF000, 0xEF00}, Case_t{0xF01F, 0xEF01}, Case_t{0xF1EF, 0xEF1E},
                          Case_t{0xF1F0, 0xF1F0}, Case_t{0xEFFF, 0xEFFF}, Case_t{9190, 9190}}) {
    EXPECT_EQ(vd::GetMenuPromptId(c.command), c.prompt) << c.command;
  }
  EXPECT_EQ(vd::GetMenuPrompt(9190), L"Delete the selected item(s)");
  EXPECT_EQ(vd::GetMenuPrompt(9056), L"Select a Product");
  EXPECT_EQ(vd::GetMenuPrompt(32910), L"");  // Show/Hide MiniMap: 32910 is a dialog title
  EXPECT_EQ(vd::GetMenuPrompt(3), L"");  // no string
}

TEST(DataCardDriver, NeedsTheBaseDriverAndOneProgrammerDriver) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vd-drivers-" + std::to_string(::getpid()));
  struct Case_t {
    std::vector<const char*> files;
    bool installed;
  };
  const Case_t cases[] = {{{}, false},
                          {{"krvx1200.sys"}, false},
                          {{"krvx0400.sys"}, false},
                          {{"krvx1200.sys", "krvx0400.sys"}, true},
                          {{"krvx1200.sys", "krvx0200.sys"}, true},
                          {{"krvx0200.sys", "krvx0400.sys"}, false}};
  for (const Case_t& c : cases) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : c.files) std::ofstream(folder / name) << "x";
    EXPECT_EQ(vd::IsDataCardDriverInstalled(glo::FromUtf8(folder.string() + "/")), c.installed) << c.files.size();
  }
  fs::remove_all(folder);
}

TEST_F(ShellTexts, PropertiesIsForOneItemOrUserWaypointsOnly) {
  AddWaypoint(Wpt(L"A"));
  AddWaypoint(Wpt(L"B"));
  AddWaypoint(WptOfType(L"Airfield", 5));
  AddRoute(L"North", 1);
  struct Case_t {
    const char* name;
    std::function<void(vd::Selection_t&)> select;
    bool enabled;
    std::wstring text;
  };
  const Case_t cases[] = {
      {"nothing", [](vd::Selection_t&) {}, false, L"Pr&operties..."},
      {"one route", [](vd::Selection_t& s) { s.SelectRoute(Rte(L"North")); }, true, L"Route Pr&operties..."},
      {"two waypoints",
       [](vd::Selection_t& s) {
         s.SelectWaypoint(Wpt(L"A"));
         s.SelectWaypoint(Wpt(L"B"));
       },
       true, L"Waypoint(s) Properties..."},
      {"a waypoint and a route",
       [](vd::Selection_t& s) {
         s.SelectWaypoint(Wpt(L"A"));
         s.SelectRoute(Rte(L"North"));
       },
       false, L"Pr&operties..."},
      {"one other waypoint", [](vd::Selection_t& s) { s.SelectWaypoint(WptOfType(L"Airfield", 5)); }, true,
       L"Waypoint Pr&operties..."},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    m_selection->Clear();
    c.select(*m_selection);
    const vd::CommandState_t state = vd::GetPropertiesCommand(*m_selection);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.text, c.text);
  }
  m_selection->Clear();
  EXPECT_FALSE(vd::GetDeleteCommand(*m_selection).enabled);
  m_selection->SelectRoute(Rte(L"North"));
  EXPECT_TRUE(vd::GetDeleteCommand(*m_selection).enabled);
  EXPECT_EQ(vd::GetDeleteCommand(*m_selection).text, L"Delete Route");
  EXPECT_EQ(vd::GetShowOnMapCommand(*m_selection).text, L"Show Selected Route On Map");
}

}  // namespace
