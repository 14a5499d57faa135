// The avoidances dialog's write-back: the stored road avoidances keep their
// data through renames, go when erased, come back from the route when it
// changed, and keep their number through open and apply even when two
// stored names differ only in letter case.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "art/ART_AvoidancesEdits.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace {

constexpr std::uint32_t kProductA = 7;
// Stored roads get this product by default while the dialog shows the other one, so a write that
// put the shown product on a stored road would be caught.
constexpr std::uint32_t kProductB = 9;

geo::Position_t At(int lat, int lon) { return geo::Position_t(lat * 1000, lon * 1000); }

// The last point is two latitude and three longitude steps from the first. Store and Draw compute
// their end positions with the same offsets, so all three must change together.
geo::Polyline_t StretchLine(int lat, int lon) {
  geo::Polyline_t line;
  line.Append(At(lat, lon));
  line.Append(At(lat + 1, lon + 2));
  line.Append(At(lat + 2, lon + 3));
  return line;
}

// Only the link id varies, which makes it the mark by which a test recognises an entry after its
// name has changed.
vdb::RouteAvoidanceList_t Links(std::uint32_t linkId) {
  vdb::RouteAvoidance_t link;
  link.mapId = 5;
  link.linkId = linkId;
  link.startNodeId = 1;
  link.stopNodeId = 2;
  return {link};
}

void Store(vdb::RoutePreferencesIntf_t& preferences, const std::wstring& name, int lat, std::uint32_t product = kProductB) {
  // The latitude sets position, shape and link id at once: 10 gives a start at (10000, 0), a stop
  // at (12000, 3000) and link id 10.
  preferences.GetAvoidances().Add(name, product, At(lat, 0), At(lat + 2, 3), StretchLine(lat, 0), Links(static_cast<std::uint32_t>(lat)));
}

std::vector<std::wstring> StoredNames(const vdb::RoutePreferencesIntf_t& preferences) {
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < preferences.GetAvoidances().GetCount(); ++i)
    names.push_back(preferences.GetAvoidances().GetName(i));
  return names;
}

// The stored entry of exactly that name.
const vdb::RoadAvoidance_t* StoredEntry(const vdb::RoutePreferencesIntf_t& preferences, const std::wstring& name,
                                        vdb::RoadAvoidance_t& out) {
  for (std::size_t i = 0; i < preferences.GetAvoidances().GetCount(); ++i) {
    // Each step overwrites the caller's object, and the returned pointer refers to it. A later
    // call with the same object replaces the earlier result, and after a null return it holds some
    // other entry.
    out = preferences.GetAvoidances().GetAvoidance(i);
    if (out.name == name) return &out;
  }
  return nullptr;
}

class AvoidancesWriteBack : public testing::Test {
 protected:
  // The shown product is handed over as a function, so the edits can ask for its value at the
  // moment they need it. The database comes first among the members because the edits are built on
  // it.
  AvoidancesWriteBack() : database(vdb::Name_t(L"AV"), 10), edits(database, [this] { return shown; }) {}

  void Load() {
    edits.Load(preferences, [this](const geo::Position_t& p) { return art::CreateAvoidanceWaypoint(database, p); });
  }
  void Rename(const std::wstring& from, const std::wstring& to) {
    vdb::RouteId_t newKey{vdb::Name_t(to)};
    database.ChangeRouteKey(vdb::RouteId_t(vdb::Name_t(from)), newKey, true);
    // Each rename is closed as a transaction of its own, so a chain of renames is a series of
    // separate changes.
    database.EndTransaction();
  }
  void Erase(const std::wstring& name) {
    database.EraseRoute(vdb::RouteId_t(vdb::Name_t(name)));
    database.EndTransaction();
  }
  // A road drawn on the map: the shape the avoider gives it.
  void Draw(const std::wstring& name, int lat) {
    const auto w = [&](int la, int lo) { return art::CreateAvoidanceWaypoint(database, At(la, lo)); };
    // Start and stop are each created twice at the same position, as the route builder takes a
    // pair of waypoints for either end.
    const auto s1 = w(lat, 0), s2 = w(lat, 0), e1 = w(lat + 2, 3), e2 = w(lat + 2, 3);
    vdb::Route_t route = art::MakeRoadAvoidanceRoute(database, s1, s2, e1, e2, StretchLine(lat, 0));
    vdb::RouteId_t key{vdb::Name_t(name)};
    database.InsertRoute(key, route);
    database.EndTransaction();
  }

  art::AvoidancesDatabase_t database;
  std::uint32_t shown = kProductA;
  vdb::RoutePreferences_t preferences;
  art::AvoidancesEdits_t edits;
};

TEST_F(AvoidancesWriteBack, ARoadRenamedTwiceIsStoredOnceUnderTheLastNameWithItsStoredData) {
  Store(preferences, L"Elm", 10);
  Store(preferences, L"Oak", 20);
  Load();
  Rename(L"Elm", L"Birch");
  Rename(L"Birch", L"Cedar");
  edits.Write(preferences);
  // The one entry went from Elm through Birch to Cedar. Neither earlier name may be left behind,
  // and Oak must be untouched.
  EXPECT_EQ(StoredNames(preferences), (std::vector<std::wstring>{L"Cedar", L"Oak"}));
  vdb::RoadAvoidance_t entry;
  ASSERT_NE(StoredEntry(preferences, L"Cedar", entry), nullptr);
  EXPECT_EQ(entry.links, Links(10));  // the route carries no links: they are the stored ones
  EXPECT_EQ(entry.productId, kProductB);
}

TEST_F(AvoidancesWriteBack, ARoadRenamedThenDeletedLeavesTheStore) {
  Store(preferences, L"Elm", 10);
  Store(preferences, L"Oak", 20);
  Load();
  Rename(L"Elm", L"Birch");
  // The store still knows the road as Elm, so the erasure of Birch has to be traced back to that
  // entry.
  Erase(L"Birch");
  edits.Write(preferences);
  EXPECT_EQ(StoredNames(preferences), (std::vector<std::wstring>{L"Oak"}));
}

TEST_F(AvoidancesWriteBack, NothingIsWrittenWithoutWriteAndADrawnRoadStaysInTheCopy) {
  Store(preferences, L"Elm", 10);
  Load();
  Draw(L"Pine", 30);
  EXPECT_EQ(StoredNames(preferences), (std::vector<std::wstring>{L"Elm"}));
  Load();  // a second opening keeps the copy
  EXPECT_TRUE(database.HasRoute(vdb::RouteId_t(vdb::Name_t(L"Pine"))));
  // Elm from the first opening and Pine. A second reading of the store would have dropped Pine or
  // added Elm again.
  EXPECT_EQ(database.GetRoutes().size(), 2u);
}

TEST_F(AvoidancesWriteBack, ARoadDrawnOnAProductIsWrittenWithThatProductsId) {
  Load();
  shown = kProductA;
  Draw(L"Pine", 30);
  // Switched before the rename and the write, so the test tells apart the product shown when the
  // road was drawn, which counts, from the one shown later.
  shown = kProductB;
  Rename(L"Pine", L"Fir");
  EXPECT_EQ(edits.GetRoadProducts().at(vdb::RouteId_t(vdb::Name_t(L"Fir"))), kProductA);
  edits.Write(preferences);
  vdb::RoadAvoidance_t entry;
  ASSERT_NE(StoredEntry(preferences, L"Fir", entry), nullptr);
  EXPECT_EQ(entry.productId, kProductA);
  EXPECT_EQ(entry.start, At(30, 0));
  EXPECT_EQ(entry.stop, At(32, 3));
  EXPECT_EQ(entry.polyline.GetPoints(), StretchLine(30, 0).GetPoints());
}

TEST_F(AvoidancesWriteBack, TwoStoredNamesOfOneUpperCaseFormBothLoadAndApplyKeepsTheirNumberAndData) {
  Store(preferences, L"Road", 10);
  Store(preferences, L"ROAD", 20);
  Load();
  ASSERT_EQ(database.GetRoutes().size(), 2u);
  const auto& loaded = edits.GetLoaded();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].current.GetText(), L"Road");
  const std::wstring unique = loaded[1].current.GetText();
  // Compared as Name_t, where Road and ROAD are the same name, so the second road must have been
  // given a really different one.
  EXPECT_NE(vdb::Name_t(unique), vdb::Name_t(L"Road"));
  // Repeated because each write starts from the result of the last. An entry lost, doubled or
  // renamed once more in a round would show in the next.
  for (int apply = 0; apply < 3; ++apply) {
    SCOPED_TRACE(apply);
    database.NotifyAreaAvoidancesChanged();  // any change makes the dialog write
    edits.Write(preferences);
    EXPECT_EQ(StoredNames(preferences), (std::vector<std::wstring>{L"Road", unique}));
    vdb::RoadAvoidance_t entry;
    ASSERT_NE(StoredEntry(preferences, unique, entry), nullptr);
    EXPECT_EQ(entry.links, Links(20));
    ASSERT_NE(StoredEntry(preferences, L"Road", entry), nullptr);
    EXPECT_EQ(entry.links, Links(10));
  }
}

TEST_F(AvoidancesWriteBack, RenamesInAChainReachTheEntriesTheyMean) {
  Store(preferences, L"P", 10);
  Store(preferences, L"Q", 20);
  Load();
  Rename(L"P", L"T");
  Rename(L"Q", L"X");
  // Q is now the road once called P, and X is the old Q. Looking up the stored data by the current
  // name would give the new Q the links of the wrong road.
  Rename(L"T", L"Q");
  edits.Write(preferences);
  vdb::RoadAvoidance_t entry;
  ASSERT_NE(StoredEntry(preferences, L"Q", entry), nullptr);
  EXPECT_EQ(entry.links, Links(10));
  ASSERT_NE(StoredEntry(preferences, L"X", entry), nullptr);
  EXPECT_EQ(entry.links, Links(20));
  EXPECT_EQ(preferences.GetAvoidances().GetCount(), 2u);
}

TEST_F(AvoidancesWriteBack, AChangedRoadIsStoredAnewFromItsRouteAndAShortRouteIsNotWritten) {
  Store(preferences, L"Elm", 10);
  Load();
  vdb::RouteId_t key{vdb::Name_t(L"Elm")};
  vdb::Route_t route = database.GetRoutes().begin()->second;
  // The path leaving the second point holds the avoided stretch, and this is the shape expected
  // back from the store.
  route.points[1].path.SetPolyline(StretchLine(40, 5));
  database.UpdateRoute(key, route);
  database.EndTransaction();
  // Three points: no avoided stretch to store.
  const auto a = art::CreateAvoidanceWaypoint(database, At(50, 0));
  const auto b = art::CreateAvoidanceWaypoint(database, At(51, 0));
  const auto c = art::CreateAvoidanceWaypoint(database, At(52, 0));
  vdb::Route_t shortRoute;
  shortRoute.points.emplace_back(a, vdb::Path_t(a, b, database));
  shortRoute.points.emplace_back(b, vdb::Path_t(b, c, database));
  shortRoute.points.emplace_back(c);
  vdb::RouteId_t shortKey{vdb::Name_t(L"Short")};
  database.InsertRoute(shortKey, shortRoute);
  database.EndTransaction();
  edits.Write(preferences);
  EXPECT_EQ(StoredNames(preferences), (std::vector<std::wstring>{L"Elm"}));
  vdb::RoadAvoidance_t entry;
  ASSERT_NE(StoredEntry(preferences, L"Elm", entry), nullptr);
  EXPECT_EQ(entry.polyline.GetPoints(), StretchLine(40, 5).GetPoints());
  // The old links described the old shape and the route carries none, so a changed road is stored
  // without links and not with outdated ones.
  EXPECT_TRUE(entry.links.empty());
}

TEST_F(AvoidancesWriteBack, AreasAreWrittenAsTheCopyHoldsThemAndAnUnchangedCopyWritesNothing) {
  preferences.GetAreaAvoidances().Add(L"Lake", geo::Box_t(At(5, 5), At(1, 1)));
  Load();
  EXPECT_EQ(database.GetAreaAvoidances().size(), 1u);
  EXPECT_FALSE(edits.IsModified());
  // Emptying the store makes a needless write visible: had Write done anything for the unmodified
  // copy, Lake would be back.
  preferences.GetAreaAvoidances().Clear();  // what a write would restore
  edits.Write(preferences);
  EXPECT_EQ(preferences.GetAreaAvoidances().GetCount(), 0u);
  std::wstring name = L"Town";
  database.InsertAreaAvoidance(name, geo::Box_t(At(9, 9), At(8, 8)));
  database.NotifyAreaAvoidancesChanged();
  edits.Write(preferences);
  // Once something has changed, the whole list is written from the copy, so Lake returns together
  // with the new Town.
  ASSERT_EQ(preferences.GetAreaAvoidances().GetCount(), 2u);
  EXPECT_EQ(preferences.GetAreaAvoidances().GetBox(0).name, L"Lake");
  EXPECT_EQ(preferences.GetAreaAvoidances().GetBox(1).name, L"Town");
  // A write clears the modified state, so applying again without a further change leaves the store
  // alone.
  EXPECT_FALSE(edits.IsModified());
}

}  // namespace
