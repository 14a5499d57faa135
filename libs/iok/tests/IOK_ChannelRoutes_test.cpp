// The route transfers of the data-type channel against devsim on a pty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iok/tests/IOK_ChannelTestSupport.h"

namespace {

using namespace ioktest;

// SentA200 decodes headers as 201 and vias as 108, so it fits units opened with this list, or with
// this list and A904 added. Tests with other layouts spell out their own.
constexpr const char* kA200List = "L001 A010 A200 D201 D108";

vdb::Database_t NewRouteDatabase() { return vdb::Database_t(vdb::Name_t(L"WPT"), 10); }

vdb::RouteId_t AddRoute(vdb::Database_t& database, const std::wstring& name, const std::vector<std::wstring>& vias) {
  vdb::Route_t route;
  for (std::size_t i = 0; i < vias.size(); ++i) {
    const vdb::WaypointId_t key = Key(vias[i]);
    // A via whose waypoint exists reuses it and leaves its position alone. New ones get a latitude
    // from their place in the route: the first 1000, the second 2000.
    if (!database.HasWaypoint(key))
      database.InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(1000 * static_cast<int>(i + 1), 2000)));
    route.AppendVia(vdb::RoutePoint_t(key), vdb::Path_t());
  }
  vdb::RouteId_t key{vdb::Name_t(name)};
  database.InsertRoute(key, route);
  return key;
}

devsim::Record Header201(std::int64_t number, const char* name) {
  return devsim::Record{201, {}}.Set("nmbr", number).Set("cmnt", name);
}

devsim::Record Via(const char* name, std::int64_t lat, std::int64_t wptClass = 0) {
  return D108(name, lat).Set("wpt_class", wptClass);
}

// The headers (as "number:name") and via names devsim stored, in order.
std::vector<std::string> SentA200(const ChannelRig_t& unit) {
  std::vector<std::string> sent;
  for (const auto& packet : unit.rig.receiver.Records("routes")) {
    // Packet 29 is a route header, and whatever else is stored is taken for a via. With A201 the
    // link packets would land in that branch too, so its test compares packet ids instead.
    if (packet.id == 29) {
      const devsim::Record header = Decoded(201, packet.data);
      sent.push_back(std::to_string(header.Int("nmbr")) + ":" + header.Trimmed("cmnt"));
    } else {
      sent.push_back(Decoded(108, packet.data).Text("ident"));
    }
  }
  return sent;
}

std::uint16_t AnnouncedCount(const ChannelRig_t& unit) {
  const auto counts = unit.FromHost(27);
  EXPECT_FALSE(counts.empty());
  // The expectation above reports a missing packet but does not stop the test, so the bytes are
  // guarded here as well.
  if (counts.empty() || counts.back().data.size() < 2) return 0;
  // The low byte comes first: 0xFE and 0x01 give 0x01FE, which is 510. The casts to an unsigned
  // byte keep a value such as 0xFE from turning negative where char is signed.
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(counts.back().data[0]) |
                                    static_cast<std::uint8_t>(counts.back().data[1]) << 8);
}

TEST(RouteTransfer, Route0GoesOnceOrAlsoUnderItsOwnNumber) {
  for (const bool alsoNumbered : {false, true}) {
    SCOPED_TRACE(alsoNumbered);
    vdb::Database_t database = NewRouteDatabase();
    const vdb::RouteId_t alpha = AddRoute(database, L"ALPHA", {L"A", L"B"});
    AddRoute(database, L"BETA", {L"C"});
    database.InsertRoute0(vdb::Route0Entry_t(alpha, alsoNumbered));
    ChannelRig_t unit(kA200List);
    iok::Channel_t& channel = unit.Open();
    Progress_t progress;
    channel.SendRoutes(database, progress);
    ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
    // When ALPHA goes as route 0 alone it uses up no number and BETA becomes 1; when it also goes
    // under its own number, BETA moves to 2.
    const std::vector<std::string> expected =
        alsoNumbered ? std::vector<std::string>{"0:ALPHA", "A", "B", "1:ALPHA", "A", "B", "2:BETA", "C"}
                     : std::vector<std::string>{"0:ALPHA", "A", "B", "1:BETA", "C"};
    EXPECT_EQ(SentA200(unit), expected);
    // Headers and vias both count: 5 records in the first case, 8 in the second.
    EXPECT_EQ(AnnouncedCount(unit), expected.size());
  }
}

TEST(RouteTransfer, AReceivedRoute0EqualToANumberedRouteIsStoredOnceAndGoesBackAsBoth) {
  vdb::Database_t database = NewRouteDatabase();
  {
    // This unit lives in its own block and is gone before the second one opens. The database alone
    // carries over, so the send below shows what was stored and not what a channel remembers.
    ChannelRig_t unit(kA200List);
    iok::Channel_t& channel = unit.Open();
    // ALPHA comes twice with the same vias, as route 0 and as route 1, and must end up as one
    // route marked alsoNumbered. EMPTY has no vias and must leave no route behind.
    unit.Hold("routes", {Header201(0, "ALPHA"), Via("A", 100), Via("B", 200), Header201(1, "ALPHA"), Via("A", 100),
                         Via("B", 200), Header201(2, "EMPTY")});
    Progress_t progress;
    channel.ReceiveRoutes(database, progress);
    ASSERT_EQ(database.GetRoutes().size(), 1u);
    EXPECT_EQ(database.GetRoutes().begin()->first.GetName().GetText(), L"ALPHA");
    ASSERT_EQ(database.GetRoute0().size(), 1u);
    EXPECT_TRUE(database.GetRoute0().front().alsoNumbered);
    EXPECT_EQ(database.GetWaypoints().size(), 2u);
  }
  ChannelRig_t unit(kA200List);
  iok::Channel_t& channel = unit.Open();
  Progress_t progress;
  channel.SendRoutes(database, progress);
  ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
  EXPECT_EQ(SentA200(unit), (std::vector<std::string>{"0:ALPHA", "A", "B", "1:ALPHA", "A", "B"}));
}

TEST(RouteTransfer, ARoute0WithoutViasStoresNothing) {
  ChannelRig_t unit(kA200List);
  iok::Channel_t& channel = unit.Open();
  // The header of route 0 is followed at once by the next header, so it has no vias; the route
  // after it must still arrive whole.
  unit.Hold("routes", {Header201(0, "NOTHING"), Header201(1, "ONE"), Via("A", 100)});
  vdb::Database_t database = NewRouteDatabase();
  Progress_t progress;
  channel.ReceiveRoutes(database, progress);
  EXPECT_TRUE(database.GetRoute0().empty());
  ASSERT_EQ(database.GetRoutes().size(), 1u);
  EXPECT_EQ(database.GetRoutes().begin()->first.GetName().GetText(), L"ONE");
}

TEST(RouteTransfer, UnnamedRoutesAreNamedByTheDatabase) {
  ChannelRig_t unit("L001 A010 A200 D200 D108");
  iok::Channel_t& channel = unit.Open();
  // These headers carry a number but no name. Two stored routes therefore mean two different
  // made-up keys; the test leaves their wording open.
  unit.Hold("routes", {devsim::Record{200, {}}.Set("nmbr", std::int64_t{1}), Via("A", 100), Via("B", 200),
                       devsim::Record{200, {}}.Set("nmbr", std::int64_t{2}), Via("C", 300)});
  vdb::Database_t database = NewRouteDatabase();
  Progress_t progress;
  channel.ReceiveRoutes(database, progress);
  ASSERT_EQ(database.GetRoutes().size(), 2u);
  for (const auto& [key, route] : database.GetRoutes()) EXPECT_FALSE(key.GetName().IsEmpty());
}

TEST(RouteTransfer, OnlyARouteHeaderThatCarriesItsNumberIsCounted) {
  vdb::Database_t database = NewRouteDatabase();
  // All the routes share the one via A, so each route makes two records, and sending all 257 would
  // take 514.
  for (int i = 0; i < 257; ++i) AddRoute(database, L"R" + std::to_wstring(1000 + i), {L"A"});
  ChannelRig_t unit("L001 A010 A200 D200 D108");
  iok::Channel_t& channel = unit.Open();
  Progress_t progress;
  channel.SendRoutes(database, progress);
  ASSERT_TRUE(unit.rig.WaitForPackets(12, 1, 10000));
  // Numbers start at 1, as there is no route 0, and 255 is the last that fits a byte. That leaves
  // 255 headers with one via each, 510 records; the two routes beyond are missing from the
  // announced count and from the data alike.
  EXPECT_EQ(AnnouncedCount(unit), 510);
  EXPECT_EQ(unit.rig.receiver.Records("routes").size(), 510u);
  EXPECT_TRUE(unit.rig.log.Select([](const devsim::LogEntry& e) {
                             return e.layer == "note" && e.text.find("announced") != std::string::npos;
                           }).empty());
}

TEST(RouteTransfer, GeneratedViasGoOnlyWithA904OrADirectionText) {
  vdb::Database_t database = NewRouteDatabase();
  const auto generated = [&](const std::wstring& name, const std::wstring& text, int lat) {
    vdb::WaypointId_t key = Key(name, 10);
    // The 0x1F at the front is the mark the last check searches for in the subclass that was sent.
    key.subclass = {0x1F, 1, 2, 3, 4, 5, 6, 7};
    vdb::Waypoint_t waypoint(geo::Position_t(lat, 2000));
    waypoint.routeText = text;
    database.InsertWaypoint(key, waypoint);
    return key;
  };
  vdb::Route_t route;
  database.InsertWaypoint(Key(L"START"), vdb::Waypoint_t(geo::Position_t(100, 2000)));
  database.InsertWaypoint(Key(L"END"), vdb::Waypoint_t(geo::Position_t(900, 2000)));
  route.AppendVia(vdb::RoutePoint_t(Key(L"START")), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(generated(L"SILENT", L"", 300)), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(generated(L"TURN", L"Turn left", 500)), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(Key(L"END")), vdb::Path_t());
  vdb::RouteId_t key{vdb::Name_t(L"DRIVE")};
  database.InsertRoute(key, route);
  // Both passes send the same database, so a difference in the result comes from the A904 entry
  // alone.
  for (const bool a904 : {false, true}) {
    SCOPED_TRACE(a904);
    ChannelRig_t unit(a904 ? "L001 A010 A200 D201 D108 A904" : kA200List);
    iok::Channel_t& channel = unit.Open();
    Progress_t progress;
    channel.SendRoutes(database, progress);
    ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
    // SILENT has no direction text and drops out without A904; TURN has one and goes in both
    // cases.
    const std::vector<std::string> expected = a904 ? std::vector<std::string>{"1:DRIVE", "START", "SILENT", "TURN", "END"}
                                                   : std::vector<std::string>{"1:DRIVE", "START", "TURN", "END"};
    EXPECT_EQ(SentA200(unit), expected);
    const auto packets = unit.rig.receiver.Records("routes");
    // The header is packet 0 and START packet 1, so TURN is packet 3 behind SILENT and packet 2
    // without it.
    const devsim::Record turn = Decoded(108, packets[a904 ? 3 : 2].data);
    EXPECT_EQ(turn.Text("subclass").find('\x1F') != std::string::npos, a904);
  }
}

TEST(RouteTransfer, ReceivedRoutePointsShareWaypointsByName) {
  ChannelRig_t unit(kA200List);
  iok::Channel_t& channel = unit.Open();
  // LOOP names the same point twice. MAP has two points called CAFE that differ in class and
  // position, the one with class 128 first.
  unit.Hold("routes", {Header201(1, "LOOP"), Via("A", 100), Via("A", 100), Header201(2, "MAP"),
                       Via("CAFE", 500, 128), Via("CAFE", 700, 0)});
  vdb::Database_t database = NewRouteDatabase();
  Progress_t progress;
  channel.ReceiveRoutes(database, progress);
  const vdb::Route_t* loop = database.FindRoute(vdb::RouteId_t(vdb::Name_t(L"LOOP")));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->points.size(), 2u);
  const vdb::Waypoint_t* cafe = database.FindWaypoint(Key(L"CAFE"));
  ASSERT_NE(cafe, nullptr);
  // The class 0 point keeps the name although it came second; the map point at 500 has to take
  // another.
  EXPECT_EQ(cafe->position.GetLatitude(), 700);
  EXPECT_EQ(database.GetWaypoints().find(Key(L"CAFE"))->first.type, 0);
  int mapPoints = 0;
  for (const auto& [key, waypoint] : database.GetWaypoints())
    if (key.type == 8) {
      ++mapPoints;
      EXPECT_EQ(waypoint.position.GetLatitude(), 500);
      EXPECT_NE(key.GetName().GetText(), L"CAFE");
    }
  EXPECT_EQ(mapPoints, 1);
  // One A for both points of LOOP, the plain CAFE and the renamed map point.
  EXPECT_EQ(database.GetWaypoints().size(), 3u);
}

TEST(RouteTransfer, LenientRoutePointNamesFindTheWaypointsOfTheSameReceive) {
  const std::string bad = InvalidName();
  // Needs a byte sequence the code page cannot decode; where there is none, the case cannot be
  // built.
  if (bad.empty()) GTEST_SKIP() << "every byte is a character in this code page";
  ChannelRig_t unit("L001 A010 A100 D108 A200 D201 D108");
  iok::Channel_t& channel = unit.Open();
  // Two waypoints share the same undecodable name at different positions, so the name as sent is
  // not enough to keep them apart in the database.
  unit.Hold("waypoints", {D108(bad.c_str(), 100), D108(bad.c_str(), 200)});
  unit.Hold("routes", {Header201(1, "ODD"), Via(bad.c_str(), 100), Via("PLAIN", 300)});
  vdb::Database_t database = NewRouteDatabase();
  Progress_t progress;
  // The waypoints must come first and over the same channel, because its name table links the raw
  // bytes to the name the database was given.
  channel.ReceiveWaypoints(database, progress);
  channel.ReceiveRoutes(database, progress);
  const vdb::Route_t* route = database.FindRoute(vdb::RouteId_t(vdb::Name_t(L"ODD")));
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->points.front().key.GetName().GetText(), channel.GetNameTable().at(bad));
  // The two received waypoints and PLAIN; a fourth would mean that the route point had been stored
  // as a new waypoint.
  EXPECT_EQ(database.GetWaypoints().size(), 3u);
}

// The database keeps no route without vias, so the shortest route is one via
// and no link.
TEST(RouteTransfer, AnA201RouteSendsLinksBetweenItsViasOnly) {
  vdb::Database_t database = NewRouteDatabase();
  AddRoute(database, L"BARE", {L"A"});
  AddRoute(database, L"FULL", {L"A", L"B"});
  ChannelRig_t unit("L001 A010 A201 D202 D108 D210");
  iok::Channel_t& channel = unit.Open();
  Progress_t progress;
  channel.SendRoutes(database, progress);
  ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
  std::vector<int> ids;
  for (const auto& packet : unit.rig.receiver.Records("routes")) ids.push_back(packet.id);
  // BARE is a header and one via. FULL is a header, a via, the link (98) and a via, with no link
  // before the first or after the last.
  EXPECT_EQ(ids, (std::vector<int>{29, 30, 29, 30, 98, 30}));
  EXPECT_EQ(AnnouncedCount(unit), 6);

  // And back: the links between the vias rebuild the legs.
  ChannelRig_t back("L001 A010 A201 D202 D108 D210");
  iok::Channel_t& receiver = back.Open();
  // The second unit holds exactly the packets the first one stored, so the receive is tested on
  // what the send produced.
  back.rig.receiver.SetRecords("routes", unit.rig.receiver.Records("routes"));
  vdb::Database_t received = NewRouteDatabase();
  receiver.ReceiveRoutes(received, progress);
  ASSERT_EQ(received.GetRoutes().size(), 2u);
  EXPECT_EQ(received.FindRoute(vdb::RouteId_t(vdb::Name_t(L"BARE")))->points.size(), 1u);
  // The link between the vias must not be counted as a point.
  EXPECT_EQ(received.FindRoute(vdb::RouteId_t(vdb::Name_t(L"FULL")))->points.size(), 2u);
}

}  // namespace
