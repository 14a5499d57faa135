/*
 * Runs whole database operations on routes, the Route0 mark, maps, waypoints and tracks, and
 * checks them in the tables, in the events an observer receives and in the steps a journal
 * records. Events and journal steps are grouped into transactions closed by EndTransaction, so
 * tests close the setup and clear the log or journal before the operation they look at. Further
 * tests cover route comparison, handing all tables to another database, and finding maps whose
 * products are missing.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VDB_TestSupport.h"
#include "jnl/JNL_Journal.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_DatabaseProducts.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_Filter.h"

namespace {

using namespace vdbtest;

// The document's pair of journals (undo replays into redo and back).
struct Document_t {
  vdb::Database_t db = MakeDatabase();
  jnl::Journal_t undo, redo;
  LogObserver_t observer;
  Document_t() {
    db.SetJournal(&undo);
    db.GetBroadcaster().Attach(&observer);
  }
  // Members are destroyed in reverse order, so the observer and the journals go before db. They
  // are taken off first, so that db is not left pointing at destroyed objects.
  ~Document_t() {
    db.GetBroadcaster().Detach(&observer);
    db.SetJournal(nullptr);
  }
  // While undo is replayed, the database records into redo. Otherwise the replay would write to
  // the journal it is reading, and could not be reversed itself. Afterwards new edits go to undo
  // again.
  void Undo() {
    db.SetJournal(&redo);
    db.Replay(undo);
    db.SetJournal(&undo);
  }
};

// Gives the map's name for two of the constructor's texts. The product arguments matter to the
// product check; other tests leave them at their defaults.
vdb::Map_t MapNamed(std::uint32_t region, const std::wstring& name, std::uint32_t product = 1,
                    const std::wstring& productText = L"Topo") {
  return vdb::Map_t(region, name, product, productText, name);
}

TEST(RouteOperations, AutomaticNamesFollowTheFirstWaypoint) {
  Document_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"Home"), {});
  db.InsertWaypoint(Wpt(L"Lake"), {});
  // With the automatic flag set, the given text does not matter: InsertRoute writes the name made
  // from the end points back into the key.
  vdb::RouteId_t first(vdb::Name_t(L"whatever"), true);
  vdb::Route_t route = RouteThrough({Wpt(L"Home"), Wpt(L"Lake")});
  db.InsertRoute(first, route);
  // A default key is treated as automatic too. Its route has the same ends as the first, so it
  // needs a number.
  vdb::RouteId_t second;
  db.InsertRoute(second, route);
  EXPECT_EQ(first.GetName().GetText(), L"Home to Lake");
  EXPECT_EQ(second.GetName().GetText(), L"Home to Lake 1");
  db.EndTransaction();

  // Both names were built from Home, so both routes must move to new keys. They still share their
  // ends, so the second one keeps a number.
  db.ChangeWaypointKey(Wpt(L"Home"), Wpt(L"Hut"));
  db.EndTransaction();
  EXPECT_TRUE(db.HasRoute(Rte(L"Hut to Lake")));
  EXPECT_TRUE(db.HasRoute(Rte(L"Hut to Lake 1")));
  EXPECT_FALSE(db.HasRoute(Rte(L"Home to Lake")));

  doc.observer.log.clear();
  // A waypoint that a route passes through is not erased. The call reports 0 and sends no event,
  // so callers have to look at the result.
  EXPECT_EQ(db.EraseWaypoint(Wpt(L"Lake")), 0u);
  EXPECT_TRUE(doc.observer.log.empty());
  EXPECT_TRUE(db.HasWaypoint(Wpt(L"Lake")));
}

TEST(RouteOperations, InvalidRouteNamesItsKey) {
  vdb::Database_t db = MakeDatabase();
  vdb::RouteId_t key = Rte(L"Trip");
  // A route without points is what makes the insertion invalid.
  vdb::Route_t empty;
  try {
    db.InsertRoute(key, empty);
    FAIL();
  } catch (const vdb::InvalidRoute_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Route: Trip is invalid");
  }
  // The refusal has to come before anything is stored, or a route without points would stay in the
  // table.
  EXPECT_TRUE(db.GetRoutes().empty());
}

TEST(Route0Operations, AMarkIsExclusiveAndFollowsItsRoute) {
  Document_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"A"), {});
  for (const wchar_t* name : {L"Marked", L"Second"}) {
    vdb::RouteId_t key = Rte(name);
    vdb::Route_t route = RouteThrough({Wpt(L"A")});
    db.InsertRoute(key, route);
  }
  db.InsertRoute0(vdb::Route0Entry_t(Rte(L"Marked"), false));
  db.EndTransaction();
  // Only one route can carry the mark. The message names the route that already has it, Marked,
  // and not the one being added.
  try {
    db.InsertRoute0(vdb::Route0Entry_t(Rte(L"Second"), false));
    FAIL();
  } catch (const vdb::KeyExists_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Route: Marked already exists.");
  }

  doc.observer.log.clear();
  // The mark refers to the route by key, so it has to go together with the route; otherwise it
  // would name one that no longer exists.
  db.EraseRoute(Rte(L"Marked"));
  db.EndTransaction();
  EXPECT_TRUE(db.GetRoute0().empty());
  EXPECT_EQ(doc.observer.Count("Rt0Cleared"), 1u);
  // The mark is journaled with the route, so undo brings both back.
  doc.Undo();
  ASSERT_EQ(db.GetRoute0().size(), 1u);
  EXPECT_EQ(db.GetRoute0().front().route.GetName().GetText(), L"Marked");
  EXPECT_TRUE(db.HasRoute(Rte(L"Marked")));
}

TEST(MapOperations, AutomaticNameJoinsTheMapNames) {
  Document_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertMap(MapNamed(2, L"B"));
  db.EndTransaction();
  doc.observer.log.clear();
  const std::size_t before = doc.undo.GetSize();
  db.InsertMap(MapNamed(1, L"A"));
  db.EndTransaction();
  // The names are joined in the order of the maps, not of insertion: A, with region 1, comes
  // before B, which was added first.
  EXPECT_EQ(db.GetVolumeLabel().text, L"A, B");
  // The label event arrives before the map event, and both belong to one transaction with a single
  // Complete. Its number 48 is 0x10 | 0x20.
  EXPECT_EQ(doc.observer.log, (std::vector<std::string>{"Started", "Started", "LabelChanged A, B", "MapInserted A",
                                                        "Complete 48"}));
  // Only the end of the journal is compared, because the steps of the first insertion are still in
  // front of it. VolUpdate carries the replaced label B, which undo needs to restore it.
  std::string recorded = Show(doc.undo);
  EXPECT_EQ(recorded.substr(recorded.size() - std::string("S, MapInsert A, VolUpdate(B), C").size()),
            "S, MapInsert A, VolUpdate(B), C");
  EXPECT_EQ(doc.undo.GetSize(), before + 4);

  // Erasing every map one by one ends with an empty name.
  db.EraseMap(MapNamed(1, L"A"));
  db.EraseMap(MapNamed(2, L"B"));
  EXPECT_EQ(db.GetVolumeLabel().text, L"");
}

TEST(MapOperations, AutomaticNameIsCutToFiftyCharacters) {
  const std::wstring first(30, L'F');
  const std::wstring second(30, L'S');
  vdb::Database_t db = MakeDatabase();
  db.InsertMap(MapNamed(1, first));
  db.InsertMap(MapNamed(2, second));
  db.InsertMap(MapNamed(3, L"Third"));
  // The first name takes 30 characters and the separator 2, which leaves 18 of the second name's
  // 30. Third no longer fits at all.
  EXPECT_EQ(db.GetVolumeLabel().text, first + L", " + std::wstring(18, L'S'));
  EXPECT_EQ(db.GetVolumeLabel().text.size(), 50u);

  // A name the user gave stays whatever the maps do.
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Mine", false));
  db.EraseMap(MapNamed(1, first));
  EXPECT_EQ(db.GetVolumeLabel().text, L"Mine");
}

TEST(MapOperations, MergeMapsAddsOnlyMissingMaps) {
  vdb::Database_t db = MakeDatabase();
  vdb::Database_t other = MakeDatabase();
  db.InsertMap(MapNamed(1, L"A"));
  other.InsertMap(MapNamed(1, L"A"));
  other.InsertMap(MapNamed(2, L"B"));
  // Closes the setup before the observer is attached, so the events counted below come from the
  // merge alone.
  db.EndTransaction();
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  db.MergeMaps(other);
  EXPECT_EQ(db.GetMaps().size(), 2u);
  EXPECT_EQ(observer.Count("MapInserted B"), 1u);
  EXPECT_EQ(observer.Count("MapInserted A"), 0u);
  db.GetBroadcaster().Detach(&observer);
}

TEST(WaypointOperations, EraseWaypointsWithoutRoutes) {
  Document_t doc;
  vdb::Database_t& db = doc.db;
  for (const wchar_t* name : {L"Used", L"Lonely", L"Alone"}) db.InsertWaypoint(Wpt(name), WptValue(name));
  vdb::RouteId_t key = Rte(L"R");
  // The route spells the key USED while the table has Used. The search for unused waypoints must
  // match them without case, or it would erase a point the route needs.
  vdb::Route_t route = RouteThrough({Wpt(L"USED")});
  db.InsertRoute(key, route);
  db.EndTransaction();
  doc.undo.DropAll();
  db.EraseWaypointsWithoutRoutes();
  db.EndTransaction();
  EXPECT_EQ(db.GetWaypoints().size(), 1u);
  EXPECT_TRUE(db.HasWaypoint(Wpt(L"Used")));
  // The erasures follow key order, Alone before Lonely, and not the order of insertion. The value
  // is recorded with the key so that undo can put the waypoint back.
  EXPECT_EQ(Show(doc.undo), "S, WptErase Alone(Alone), WptErase Lonely(Lonely), C");
}

TEST(TrackOperations, MergeTracksInsertsMissingAndReportsDiffering) {
  // The content depends on the latitude alone, so two tracks made with the same argument are
  // equal.
  const auto trackAt = [](std::int32_t latitude) {
    vdb::Track_t track;
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(latitude, 0)));
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(latitude + 100000, 0)));
    return track;
  };
  vdb::Database_t db = MakeDatabase();
  vdb::Database_t other = MakeDatabase();
  for (auto [name, latitude] : {std::pair{L"Same", 0}, std::pair{L"Changed", 0}}) {
    vdb::Track_t track = trackAt(latitude);
    db.InsertTrack(Trk(name), track);
  }
  for (auto [name, latitude] : {std::pair{L"Same", 0}, std::pair{L"Changed", 5000000}, std::pair{L"New", 0}}) {
    vdb::Track_t track = trackAt(latitude);
    other.InsertTrack(Trk(name), track);
  }
  // Same is equal on both sides and is skipped, New is inserted, and Changed starts 5000000 units
  // away, so its key is returned for the caller to decide. That leaves 2 + 1 = 3 tracks.
  const vdb::Database_t::TrackKeySet_t differing = db.MergeTracks(other);
  ASSERT_EQ(differing.size(), 1u);
  EXPECT_EQ(differing.begin()->GetName().GetText(), L"Changed");
  EXPECT_TRUE(db.HasTrack(Trk(L"New")));
  EXPECT_EQ(db.GetTracks().size(), 3u);
}

TEST(TrackOperations, MergeTracksAsksOnlyAboutTracksThatReallyDiffer) {
  // The incoming track differs from track(0, 1, nullptr, L"A") in just one argument per case, so a
  // wrong answer points to the property that caused it.
  const auto track = [](std::int32_t nudge, std::uint32_t color, const wchar_t* link, const wchar_t* name) {
    vdb::Track_t t;
    t.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(nudge, 0)));
    t.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(100000, 0)));
    t.color = color;
    if (link) t.links.push_back(link);
    t.name = name;
    return t;
  };
  // A first point shifted by 2 units is tolerated and one shifted by 400 is not. A different name
  // alone is no reason to ask; a different colour or an added link is.
  const struct {
    const wchar_t* key;
    vdb::Track_t here, incoming;
    bool asked;
  } cases[] = {
      {L"Rounded", track(0, 1, nullptr, L"A"), track(2, 1, nullptr, L"A"), false},
      {L"Renamed", track(0, 1, nullptr, L"A"), track(0, 1, nullptr, L"B"), false},
      {L"Recoloured", track(0, 1, nullptr, L"A"), track(0, 2, nullptr, L"A"), true},
      {L"Linked", track(0, 1, nullptr, L"A"), track(0, 1, L"photo.jpg", L"A"), true},
      {L"Moved", track(0, 1, nullptr, L"A"), track(400, 1, nullptr, L"A"), true},
  };
  vdb::Database_t db = MakeDatabase();
  vdb::Database_t other = MakeDatabase();
  for (const auto& c : cases) {
    // The cases are const and are read again for the checks, so copies are handed to InsertTrack.
    vdb::Track_t here = c.here;
    vdb::Track_t incoming = c.incoming;
    db.InsertTrack(Trk(c.key), here);
    other.InsertTrack(Trk(c.key), incoming);
  }
  db.EndTransaction();
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  const vdb::Database_t::TrackKeySet_t asked = db.MergeTracks(other);
  db.GetBroadcaster().Detach(&observer);
  for (const auto& c : cases) EXPECT_EQ(asked.count(Trk(c.key)), c.asked ? 1u : 0u) << c.key;
  EXPECT_EQ(asked.size(), 3u);
  // Tracks it already has stay as they are: nothing is inserted or updated.
  EXPECT_EQ(db.GetTracks().size(), std::size(cases));
  EXPECT_TRUE(observer.log.empty());
  EXPECT_EQ(db.GetTracks().at(Trk(L"Recoloured")).color, 1u);
}

// Equality looks at points, colour and routeId but not at the comment. Equivalence also passes
// over points with the subclass set below, yet a different colour or an additional ordinary point
// still makes two routes differ.
TEST(RouteComparison, EqualityAndEquivalence) {
  vdb::WaypointId_t generated = MapPoint(L"Turn");
  generated.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  const vdb::Route_t plain = RouteThrough({Wpt(L"A"), Wpt(L"B")});
  const vdb::Route_t withTurn = RouteThrough({Wpt(L"A"), generated, Wpt(L"B")});
  const vdb::Route_t longer = RouteThrough({Wpt(L"A"), Wpt(L"B"), Wpt(L"C")});

  vdb::Route_t commented = plain;
  commented.comment = L"other text";
  EXPECT_TRUE(plain == commented);
  vdb::Route_t recoloured = plain;
  recoloured.color = 3;
  EXPECT_FALSE(plain == recoloured);
  EXPECT_FALSE(plain.IsEquivalent(recoloured));
  vdb::Route_t numbered = plain;
  numbered.routeId = 7;
  EXPECT_FALSE(plain == numbered);

  EXPECT_FALSE(plain == withTurn);
  // Checked from both sides, because the point to be skipped may be in either route.
  EXPECT_TRUE(plain.IsEquivalent(withTurn));
  EXPECT_TRUE(withTurn.IsEquivalent(plain));
  // A route with more via points is another route, whichever side it is on.
  EXPECT_FALSE(plain.IsEquivalent(longer));
  EXPECT_FALSE(longer.IsEquivalent(plain));
}

// Answers by product number from a table the test fills. A product without an entry counts as
// available, so only the missing ones need listing.
class Products_t : public vdb::MapProductsIntf_t {
 public:
  std::map<std::uint32_t, Availability_t> byProduct;
  Availability_t Find(const vdb::Map_t& map) const override {
    auto it = byProduct.find(map.productId);
    return it == byProduct.end() ? Availability_t::kAvailable : it->second;
  }
};

TEST(TableOperations, TakeContentsMovesEveryTableInOneTransaction) {
  vdb::Database_t source = MakeDatabase();
  source.InsertWaypoint(Wpt(L"Home"), WptValue(L"h"));
  source.InsertWaypoint(Wpt(L"Lake"), WptValue(L"l"));
  vdb::RouteId_t route = Rte(L"Walk");
  vdb::Route_t path = RouteThrough({Wpt(L"Home"), Wpt(L"Lake")});
  source.InsertRoute(route, path);
  vdb::Track_t track;
  track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(10, 20)));
  source.InsertTrack(Trk(L"Run"), track);
  source.InsertMap(MapNamed(3, L"North"));
  vdb::WaypointId_t numbered;
  source.AssignNewWaypointName(numbered);
  // Uses up number 001 in the source. The target can only continue with 002 later if the counter
  // moves along with the tables.
  source.InsertWaypoint(numbered, WptValue(L"n"));

  vdb::Database_t target = MakeDatabase();
  LogObserver_t observer;
  target.GetBroadcaster().Attach(&observer);
  const vdb::Filter_t all;
  const geo::Box_t world(0x3FFFFFFF, -0x3FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF);
  // The query runs before the transfer on purpose: if TakeContents kept this index of empty
  // tables, the same query afterwards would miss the three waypoints.
  EXPECT_TRUE(target.FindWaypointsInBox(world, all).empty());  // indexes the empty tables
  target.TakeContents(source);
  target.EndTransaction();
  // One event with the combined flags, 1 + 2 + 4 + 16 + 32 = 55, stands for the whole transfer;
  // there are no separate events for the entries.
  EXPECT_EQ(observer.log, (std::vector<std::string>{"Complete " + std::to_string(0x01 | 0x02 | 0x04 | 0x10 | 0x20)}));
  std::vector<std::wstring> names;
  for (const auto& [key, waypoint] : target.GetWaypoints()) names.push_back(key.GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"001", L"Home", L"Lake"}));
  EXPECT_EQ(target.GetRoutesUsingWaypoint(Wpt(L"Lake")).size(), 1u);
  EXPECT_EQ(target.GetTracks().size(), 1u);
  EXPECT_EQ(target.GetVolumeLabel().text, L"North");
  EXPECT_TRUE(source.IsEmpty());
  // Entries left in the index would refer to routes the source no longer has.
  EXPECT_TRUE(source.GetRouteIndex().empty());
  // Queries see the new tables, and names go on from the source's counter.
  EXPECT_EQ(target.FindWaypointsInBox(world, all).size(), 3u);
  vdb::WaypointId_t next;
  target.AssignNewWaypointName(next);
  EXPECT_EQ(next.GetName().GetText(), L"002");

  // Only into an empty database that records nothing.
  EXPECT_THROW(target.TakeContents(source), glo::Assert_t);
  jnl::Journal_t journal;
  vdb::Database_t recording = MakeDatabase();
  recording.SetJournal(&journal);
  // This database is empty, so the journal is the only ground for refusing. Without the refusal,
  // the moved contents could be missing from its record.
  EXPECT_THROW(recording.TakeContents(target), glo::Assert_t);
  recording.SetJournal(nullptr);
  target.GetBroadcaster().Detach(&observer);
}

TEST(MapProducts, CheckListsMissingMapsAndProducts) {
  using A = vdb::MapProductsIntf_t::Availability_t;
  vdb::Database_t db = MakeDatabase();
  db.InsertMap(MapNamed(1, L"North", 10, L"Topo Alps"));
  db.InsertMap(MapNamed(2, L"South", 10, L"Topo Alps"));
  db.InsertMap(MapNamed(1, L"Coast", 20, L"Topo"));
  db.InsertMap(MapNamed(2, L"Bay", 20, L"Topo"));
  db.InsertMap(MapNamed(1, L"Town", 30, L"City"));
  Products_t products;
  // Product 30 has no entry and so counts as available; its map Town is the one expected to
  // survive.
  products.byProduct = {{10, A::kMapMissing}, {20, A::kRegionMissing}};

  std::vector<vdb::Map_t> missingMaps;
  std::vector<std::uint32_t> missingProducts;
  std::wstring names;
  EXPECT_FALSE(vdb::CheckMapProducts(db, products, missingMaps, missingProducts, names));
  // Only product 10 has its maps listed one by one. Product 20 is missing as a whole and is listed
  // once by number, although it has two maps.
  ASSERT_EQ(missingMaps.size(), 2u);
  EXPECT_EQ(missingMaps[0].GetName().GetText(), L"North");
  EXPECT_EQ(missingProducts, (std::vector<std::uint32_t>{20}));
  // "Topo" is part of "Topo Alps" but is another product: it is listed.
  EXPECT_EQ(names, L"Topo Alps\nTopo\n");

  // North and South go because they are in the map list, Coast and Bay because their product is in
  // the other list.
  vdb::RemoveMapsOfMissingProducts(db, missingMaps, missingProducts);
  ASSERT_EQ(db.GetMaps().size(), 1u);
  EXPECT_EQ(db.GetMaps().begin()->GetName().GetText(), L"Town");

  std::wstring unchanged = L"Earlier\n";
  missingMaps.clear();
  missingProducts.clear();
  // With only Town left nothing is missing, so the result is true and the caller's text is neither
  // cleared nor extended.
  EXPECT_TRUE(vdb::CheckMapProducts(db, products, missingMaps, missingProducts, unchanged));
  EXPECT_EQ(unchanged, L"Earlier\n");
}

}  // namespace
