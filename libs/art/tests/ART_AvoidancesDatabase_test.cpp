// The avoidances dialog's model: area names kept distinct, boxes found by
// area, the area notifications, the selection following renames and
// erasures, and the neutral answers of the calculation hooks.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "art/ART_ProjectSpecific.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace {

using Log_t = std::vector<std::string>;
using Names_t = std::vector<std::wstring>;

std::string Utf8(const std::wstring& text) { return glo::ToUtf8(text); }

// Logs the area notifications under its own tag, and the route ones it
// hears.
class AreaLog_t : public art::AvoidancesDatabaseListener_t {
 public:
  AreaLog_t(Log_t& log, const std::string& tag) : m_log(log), m_tag(tag) {}
  void OnAreaAvoidanceKeyChanged(const std::wstring& a, const std::wstring& b) override {
    Add("renamed " + Utf8(a) + ">" + Utf8(b));
  }
  void OnAreaAvoidanceErased(const std::wstring& name) override { Add("erased " + Utf8(name)); }
  void OnAreaAvoidanceInserted(const std::wstring& name, const geo::Box_t&) override {
    Add("inserted " + Utf8(name));
  }
  void OnAreaAvoidancesChanged() override { Add("changed"); }
  void OnRteInserted(const vdb::RouteId_t& key, const vdb::Route_t&) override {
    Add("route " + Utf8(key.GetName().GetText()));
  }

 private:
  void Add(const std::string& text) { m_log.push_back(m_tag + " " + text); }
  Log_t& m_log;
  std::string m_tag;
};

class SelectionLog_t : public art::AvoidancesSelectionListener_t {
 public:
  Log_t log;
  void OnSelectionCleared() override { log.push_back("cleared"); }
  void OnAreaAvoidanceSelected(const std::wstring& name, art::SelectionOrigin origin) override {
    log.push_back("area " + Utf8(name) + " " + std::to_string(origin));
  }
  void OnRoadAvoidanceSelected(const vdb::RouteId_t& key, art::SelectionOrigin origin) override {
    log.push_back("road " + Utf8(key.GetName().GetText()) + " " + std::to_string(origin));
  }
};

geo::Box_t Box(std::int32_t north, std::int32_t south, std::int32_t east, std::int32_t west) {
  return geo::Box_t(geo::Position_t(north, east), geo::Position_t(south, west));
}

Names_t AreaNames(const art::AvoidancesDatabase_t::AreaAvoidances_t& areas) {
  Names_t names;
  for (const auto& [name, box] : areas) names.push_back(name);
  return names;
}

class AvoidancesModel : public ::testing::Test {
 protected:
  vdb::RouteId_t Road(const std::wstring& name) {
    const vdb::WaypointId_t start(vdb::Name_t(name + L" start")), stop(vdb::Name_t(name + L" stop"));
    database.InsertWaypoint(start, vdb::Waypoint_t());
    database.InsertWaypoint(stop, vdb::Waypoint_t());
    vdb::Route_t route;
    route.points.emplace_back(start);
    route.points.emplace_back(stop);
    vdb::RouteId_t key{vdb::Name_t(name)};
    database.InsertRoute(key, route);
    database.EndTransaction();
    return key;
  }

  art::AvoidancesDatabase_t database{vdb::Name_t(L""), 32};
};

// The model with a selection and a listener of it.
class AvoidancesSelection : public AvoidancesModel {
 protected:
  AvoidancesSelection() { selection.AddListener(&listener); }
  ~AvoidancesSelection() override { selection.RemoveListener(&listener); }

  art::AvoidancesSelection_t selection{database};
  SelectionLog_t listener;
};

TEST_F(AvoidancesModel, TakenAreaNamesGetTheFirstFreeCounter) {
  Names_t used;
  for (int i = 0; i < 3; ++i) {
    std::wstring name = L"Area";
    database.InsertAreaAvoidance(name, Box(10, 0, 10, 0));
    used.push_back(name);
  }
  EXPECT_EQ(used, (Names_t{L"Area", L"Area 0", L"Area 1"}));
  EXPECT_EQ(AreaNames(database.GetAreaAvoidances()), used);
  // The counter counts every attempt from 0.
  std::wstring gap = L"Area";
  database.EraseAreaAvoidance(L"Area 0");
  database.MakeFreeAreaAvoidanceName(gap);
  EXPECT_EQ(gap, L"Area 0");
  std::wstring free = L"Lake";
  database.MakeFreeAreaAvoidanceName(free);
  EXPECT_EQ(free, L"Lake");
}

TEST_F(AvoidancesModel, NamesDifferingInCaseAreTwoAreas) {
  std::wstring upper = L"Park", lower = L"park", spaced = L"Park ";
  database.InsertAreaAvoidance(upper, Box(1, 0, 1, 0));
  database.InsertAreaAvoidance(lower, Box(2, 0, 2, 0));
  database.InsertAreaAvoidance(spaced, Box(3, 0, 3, 0));
  EXPECT_EQ(lower, L"park");
  EXPECT_EQ(spaced, L"Park ");
  EXPECT_EQ(AreaNames(database.GetAreaAvoidances()), (Names_t{L"Park", L"Park ", L"park"}));
  EXPECT_EQ(database.FindAreaAvoidance(L"park")->second, Box(2, 0, 2, 0));
  EXPECT_EQ(database.FindAreaAvoidance(L"PARK"), database.GetAreaAvoidances().end());
}

TEST(AreaNameOrder, ByUtf16CodeUnits) {
  const art::AreaNameLess_t less;
  EXPECT_TRUE(less(L"Area", L"Area 0"));
  EXPECT_FALSE(less(L"Area 0", L"Area"));
  EXPECT_TRUE(less(L"Z", L"a"));
  EXPECT_FALSE(less(L"a", L"a"));
  // A character beyond the 16-bit range is a surrogate pair, which sorts
  // before U+E000 to U+FFFF.
  EXPECT_TRUE(less(L"\U0001F600", L"\uFF21"));
  EXPECT_FALSE(less(L"\uFF21", L"\U0001F600"));
  EXPECT_TRUE(less(L"\u00E9", L"\U0001F600"));
}

TEST_F(AvoidancesModel, RenamingAnArea) {
  Log_t log;
  AreaLog_t listener(log, "L");
  database.AttachListener(&listener);
  std::wstring a = L"A", b = L"B";
  database.InsertAreaAvoidance(a, Box(5, 1, 5, 1));
  database.InsertAreaAvoidance(b, Box(6, 2, 6, 2));
  log.clear();
  std::wstring same = L"A";
  database.ChangeAreaAvoidanceName(L"A", same);
  EXPECT_TRUE(log.empty());
  std::wstring onto = L"B";
  database.ChangeAreaAvoidanceName(L"A", onto);
  EXPECT_EQ(onto, L"B 0");
  EXPECT_EQ(log, (Log_t{"L renamed A>B 0"}));
  EXPECT_EQ(AreaNames(database.GetAreaAvoidances()), (Names_t{L"B", L"B 0"}));
  EXPECT_EQ(database.FindAreaAvoidance(L"B 0")->second, Box(5, 1, 5, 1));
  // The stored name itself may be passed.
  std::wstring lower = L"b";
  database.ChangeAreaAvoidanceName(database.FindAreaAvoidance(L"B")->first, lower);
  EXPECT_EQ(AreaNames(database.GetAreaAvoidances()), (Names_t{L"B 0", L"b"}));
  // Unknown names change nothing.
  log.clear();
  std::wstring other = L"C";
  EXPECT_THROW(database.ChangeAreaAvoidanceName(L"Nowhere", other), glo::Assert_t);
  EXPECT_THROW(database.EraseAreaAvoidance(L"Nowhere"), glo::Assert_t);
  EXPECT_EQ(AreaNames(database.GetAreaAvoidances()), (Names_t{L"B 0", L"b"}));
  EXPECT_TRUE(log.empty());
  database.DetachListener(&listener);
}

TEST_F(AvoidancesModel, AreasMeetingABoxEdgesIncluded) {
  const struct {
    const wchar_t* name;
    geo::Box_t box;
  } areas[] = {
      {L"touches along the north", Box(200, 100, 50, 0)},
      {L"touches along the south", Box(0, -100, 50, 0)},
      {L"inside", Box(80, 20, 30, 10)},
      {L"north of it", Box(300, 201, 50, 0)},
      {L"east of it", Box(100, 0, 500, 101)},
      {L"across the date line", Box(100, 0, -2147483000, 2147483000)},
  };
  for (const auto& area : areas) {
    std::wstring name = area.name;
    database.InsertAreaAvoidance(name, area.box);
  }
  const auto found = database.FindAreaAvoidancesInBox(Box(100, 0, 100, 0));
  EXPECT_EQ(AreaNames(found), (Names_t{L"inside", L"touches along the north", L"touches along the south"}));
  EXPECT_EQ(found.at(L"inside"), Box(80, 20, 30, 10));
  EXPECT_TRUE(database.FindAreaAvoidancesInBox(geo::Box_t()).empty());
  EXPECT_EQ(AreaNames(database.FindAreaAvoidancesInBox(Box(50, 40, -2147483600, 2147483600))),
            (Names_t{L"across the date line"}));
}

TEST_F(AvoidancesModel, AreaNotificationsInAttachmentOrder) {
  Log_t log;
  // Attached from the highest address down, so that no ordering by address
  // gives the attachment order.
  std::array<AreaLog_t, 3> listeners = {AreaLog_t(log, "1"), AreaLog_t(log, "2"), AreaLog_t(log, "3")};
  for (int i = 2; i >= 0; --i) database.AttachListener(&listeners[i]);
  database.AttachListener(&listeners[1]);
  std::wstring name = L"X";
  database.InsertAreaAvoidance(name, Box(1, 0, 1, 0));
  database.NotifyAreaAvoidancesChanged();
  database.EraseAreaAvoidance(L"X");
  EXPECT_EQ(log, (Log_t{"3 inserted X", "2 inserted X", "1 inserted X", "3 changed", "2 changed", "1 changed",
                        "3 erased X", "2 erased X", "1 erased X"}));
  log.clear();
  database.DetachListener(&listeners[2]);
  database.NotifyAreaAvoidancesChanged();
  EXPECT_EQ(log, (Log_t{"2 changed", "1 changed"}));
  EXPECT_THROW(database.AttachListener(nullptr), glo::Assert_t);
  database.DetachListener(&listeners[1]);
  database.DetachListener(&listeners[0]);
}

// Attaches another listener when it hears of a route.
class Attacher_t : public art::AvoidancesDatabaseListener_t {
 public:
  Attacher_t(art::AvoidancesDatabase_t& database, art::AvoidancesDatabaseListener_t& other)
      : m_database(database), m_other(other) {}
  void OnRteInserted(const vdb::RouteId_t&, const vdb::Route_t&) override { m_database.AttachListener(&m_other); }

 private:
  art::AvoidancesDatabase_t& m_database;
  art::AvoidancesDatabaseListener_t& m_other;
};

TEST_F(AvoidancesModel, AListenerAttachedDuringADeliveryHearsFromTheNextOne) {
  Log_t log;
  AreaLog_t late(log, "late");
  Attacher_t attacher(database, late);
  database.AttachListener(&attacher);
  Road(L"One");
  EXPECT_TRUE(log.empty());
  Road(L"Two");
  EXPECT_EQ(log, (Log_t{"late route Two"}));
  std::wstring name = L"Box";
  database.InsertAreaAvoidance(name, Box(1, 0, 1, 0));
  EXPECT_EQ(log.back(), "late inserted Box");
  database.DetachListener(&late);
  database.DetachListener(&attacher);
}

TEST_F(AvoidancesSelection, TheSelectionFollowsRenamesAndErasures) {
  const vdb::RouteId_t road = Road(L"Road");
  const vdb::RouteId_t other = Road(L"Other");

  selection.SelectRoadAvoidance(road, art::kSelectionFromMap);
  vdb::RouteId_t renamed{vdb::Name_t(L"Renamed")};
  database.ChangeRouteKey(road, renamed, false);
  database.EndTransaction();
  ASSERT_TRUE(selection.GetRoad().IsSet());
  EXPECT_EQ(selection.GetRoad().Get().GetName().GetText(), L"Renamed");
  vdb::RouteId_t elsewhere{vdb::Name_t(L"Elsewhere")};
  database.ChangeRouteKey(other, elsewhere, false);
  database.EndTransaction();
  EXPECT_EQ(selection.GetRoad().Get().GetName().GetText(), L"Renamed");
  database.EraseRoute(elsewhere);
  database.EndTransaction();
  EXPECT_TRUE(selection.GetRoad().IsSet());
  database.EraseRoute(renamed);
  database.EndTransaction();
  EXPECT_FALSE(selection.GetRoad().IsSet());
  EXPECT_EQ(listener.log, (Log_t{"road Road 2", "road Renamed 0", "cleared"}));

  listener.log.clear();
  std::wstring area = L"Area", another = L"Another";
  database.InsertAreaAvoidance(area, Box(1, 0, 1, 0));
  database.InsertAreaAvoidance(another, Box(1, 0, 1, 0));
  selection.SelectAreaAvoidance(L"Area", art::kSelectionFromList);
  std::wstring newName = L"Field";
  database.ChangeAreaAvoidanceName(L"Area", newName);
  ASSERT_TRUE(selection.GetArea().IsSet());
  EXPECT_EQ(selection.GetArea().Get(), L"Field");
  database.EraseAreaAvoidance(L"Another");
  EXPECT_TRUE(selection.GetArea().IsSet());
  database.EraseAreaAvoidance(L"Field");
  EXPECT_FALSE(selection.GetArea().IsSet());
  EXPECT_EQ(listener.log, (Log_t{"area Area 1", "area Field 0", "cleared"}));
}

TEST_F(AvoidancesSelection, SelectingAndClearing) {
  selection.Clear();
  EXPECT_TRUE(listener.log.empty());
  const vdb::RouteId_t road = Road(L"Road");
  selection.SelectRoadAvoidance(road, art::kSelectionFromList);
  selection.SelectRoadAvoidance(road, art::kSelectionFromList);
  EXPECT_EQ(listener.log, (Log_t{"road Road 1", "road Road 1"}));
  selection.SelectAreaAvoidance(L"Area", art::kSelectionFromMap);
  EXPECT_FALSE(selection.GetRoad().IsSet());
  selection.SelectAreaAvoidance(L"Area", art::kSelectionFromMap);
  selection.SelectRoadAvoidance(road, art::kSelectionFromMap);
  EXPECT_FALSE(selection.GetArea().IsSet());
  selection.Clear();
  selection.Clear();
  EXPECT_EQ(listener.log, (Log_t{"road Road 1", "road Road 1", "area Area 2", "area Area 2", "road Road 2", "cleared"}));
  EXPECT_THROW(selection.AddListener(nullptr), glo::Assert_t);
}

TEST_F(AvoidancesSelection, ErasingAllRoutesKeepsASelectedRoad) {
  const vdb::RouteId_t road = Road(L"Road");
  selection.SelectRoadAvoidance(road, art::kSelectionFromMap);
  database.EraseAllRoutes();
  database.EndTransaction();
  EXPECT_TRUE(database.GetRoutes().empty());
  ASSERT_TRUE(selection.GetRoad().IsSet());
  EXPECT_EQ(selection.GetRoad().Get().GetName().GetText(), L"Road");
  EXPECT_EQ(listener.log, (Log_t{"road Road 2"}));
}

TEST_F(AvoidancesModel, SelectionListenersInOrderEvenTwice) {
  art::AvoidancesSelection_t selection(database);
  SelectionLog_t a, b;
  selection.AddListener(&a);
  selection.AddListener(&b);
  selection.AddListener(&a);
  selection.SelectAreaAvoidance(L"X", art::kSelectionFromList);
  EXPECT_EQ(a.log.size(), 2u);
  EXPECT_EQ(b.log.size(), 1u);
  selection.RemoveListener(&a);
  selection.Clear();
  EXPECT_EQ(a.log.size(), 3u);
  EXPECT_EQ(b.log.size(), 2u);
  selection.RemoveListener(&a);
  selection.RemoveListener(&b);
  selection.RemoveListener(&b);
}

TEST(AvoidanceSpecific, AnswersNothingWhateverItIsAsked) {
  const art::AvoidanceSpecific_t hooks;
  const art::ProjectSpecificIntf_t& asked = hooks;
  EXPECT_EQ(asked.GetCalculationExtension(), nullptr);
  for (const std::int32_t value : {0, 1, -1, 255, INT32_MIN, INT32_MAX}) {
    std::int32_t parameter = 99;
    asked.GetCalculationParameter(value, parameter);
    EXPECT_EQ(parameter, 0) << value;
  }
}

}  // namespace
