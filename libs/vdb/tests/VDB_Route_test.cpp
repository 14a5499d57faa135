/*
 * Checks how routes and their paths are edited, streamed, named and measured. The streaming tests
 * write a record into a memory stream through a document context that carries a format number,
 * then either compare the bytes or read them back through a second stream and context with the
 * same numbers. The other tests work on records in memory, and those that need positions or times
 * pair a route with a database, because route points hold keys and the waypoints themselves lie in
 * the database. The path stored on a point describes the way to the next point, and most
 * expectations on indices below follow from that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "geo/GEO_Stream.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/database/VDB_Utilities.h"
#include "VDB_TestSupport.h"

namespace {

using namespace vdbtest;

// Builds a three-point line whose middle point lies off the diagonal, so a reversed or shortened
// line can be told from the original. Leg(100, 200, ...) gives (100,100), (150,100), (200,200) and
// the name "leg 100". The name comes from the start alone, which lets a test follow a path after
// it has moved to another point.
vdb::Path_t Leg(std::int32_t from, std::int32_t to, vdb::Path_t::Direction_t direction) {
  vdb::Path_t path;
  geo::Polyline_t line;
  line.Append(geo::Position_t(from, from));
  line.Append(geo::Position_t((from + to) / 2, from));
  line.Append(geo::Position_t(to, to));
  path.SetPolyline(line);
  path.direction = direction;
  path.name = L"leg " + std::to_wstring(from);
  return path;
}

// Returns the bytes of a single path, not of a whole route, as written for the given format
// number.
std::vector<std::uint8_t> RouteWritten(const vdb::Path_t& path, std::uint16_t format) {
  bin::stringstream s;
  vdb::DocContext_t context(static_cast<bin::ostream&>(s), format, 102);
  path.Write(context);
  return s.GetData();
}

// With three points, the new path at index i is the old one at index 1 - i for the two real legs,
// while the path at index 2 stays where it is because it leads to no further point. Moving the
// paths along with their points would leave each leg on the wrong end.
TEST(Route, ReverseSwapsDirectionsAndLegs) {
  vdb::Route_t route;
  route.points = {vdb::RoutePoint_t(Wpt(L"A"), Leg(0, 100, vdb::Path_t::kForward)),
                  vdb::RoutePoint_t(Wpt(L"B"), Leg(100, 200, vdb::Path_t::kBackward)),
                  vdb::RoutePoint_t(Wpt(L"C"), Leg(200, 300, vdb::Path_t::kNone))};
  route.Reverse();
  // ASSERT stops the test here on a wrong size, so the indexing below cannot run past the vector.
  ASSERT_EQ(route.points.size(), 3u);
  EXPECT_EQ(route.points[0].key.GetName().GetText(), L"C");
  EXPECT_EQ(route.points[1].key.GetName().GetText(), L"B");
  EXPECT_EQ(route.points[2].key.GetName().GetText(), L"A");
  // C leads back along B-C, now forward; B back along A-B, now backward; A keeps C's old path.
  EXPECT_EQ(route.points[0].path.direction, vdb::Path_t::kForward);
  EXPECT_EQ(route.points[0].path.name, L"leg 100");
  // The line has to turn round along with the direction flag: leg 100 ran from (100,100) to
  // (200,200) and now starts at its old end.
  EXPECT_EQ(route.points[0].path.polyline.GetPoints().front(), geo::Position_t(200, 200));
  EXPECT_EQ(route.points[0].path.polyline.GetPoints().back(), geo::Position_t(100, 100));
  EXPECT_EQ(route.points[1].path.direction, vdb::Path_t::kBackward);
  EXPECT_EQ(route.points[1].path.name, L"leg 0");
  EXPECT_EQ(route.points[1].path.polyline.GetPoints().front(), geo::Position_t(100, 100));
  EXPECT_EQ(route.points[2].path.name, L"leg 200");
  // A path without a direction has nothing to swap, so kNone survives the reversal.
  EXPECT_EQ(route.points[2].path.direction, vdb::Path_t::kNone);
}

TEST(Route, PointChangesGiveThePointBeforeTheNewLeg) {
  vdb::Route_t route;
  // The second argument is the leg that leads to the new point. The first point has no predecessor
  // to store it on, so an empty path is given.
  route.AppendVia(vdb::RoutePoint_t(Wpt(L"A")), vdb::Path_t());
  // The leg from A to C lands on A, the point before the new one, which the next line checks.
  route.AppendVia(vdb::RoutePoint_t(Wpt(L"C")), Leg(0, 300, vdb::Path_t::kForward));
  EXPECT_EQ(route.points[0].path.name, L"leg 0");
  // Two paths are needed to split a leg: the new point brings its own way onward (100 to 300), and
  // the last argument replaces the path of A, which used to run through to 300 and must now end at
  // 100.
  route.InsertPoint(route.points.begin() + 1, vdb::RoutePoint_t(Wpt(L"B"), Leg(100, 300, vdb::Path_t::kForward)),
                    Leg(0, 100, vdb::Path_t::kForward));
  ASSERT_EQ(route.points.size(), 3u);
  EXPECT_EQ(route.points[0].path.polyline.GetPoints().back(), geo::Position_t(100, 100));
  EXPECT_EQ(route.points[1].key.GetName().GetText(), L"B");
  // Inserting has brought the bounds up to date without a separate call. The legs 0 to 100 and 100
  // to 300 together span 0 to 300 on both axes.
  EXPECT_EQ(route.bounds, geo::Box_t(300, 0, 300, 0));
  // The result points at the element that followed the erased one. The path argument is meant for
  // the point before the gap, and here there is none.
  auto next = route.ErasePoint(route.points.begin(), vdb::Path_t());
  EXPECT_EQ(next->key.GetName().GetText(), L"B");
  EXPECT_EQ(route.points[0].path.name, L"leg 100");  // erasing the first point leaves the other paths
  // With A's leg gone the box starts at 100. The last point's path is empty and adds nothing; if
  // it counted as a point at zero, the lower limits would be 0.
  EXPECT_EQ(route.bounds, geo::Box_t(300, 100, 300, 100));
  // A path without points has no direct vector, so callers must test IsSet before they use it.
  EXPECT_FALSE(vdb::Path_t().GetDirectVector().IsSet());
  EXPECT_TRUE(route.points[0].path.GetDirectVector().IsSet());
}

TEST(Path, StreamFormByVersion) {
  vdb::Path_t path = Leg(0, 100, vdb::Path_t::kBackward);
  // Eight different values, so that lost, shifted or swapped bytes would show in the comparison.
  path.subclassTail = {1, 2, 3, 4, 5, 6, 7, 8};
  path.type = vdb::Path_t::kRoad;
  path.linkId = 77;
  path.mapCode = 0x1234;
  // One format without the tail, one with it, and one that also has the reserved polyline and box.
  for (std::uint16_t format : {107, 111, 112}) {
    bin::stringstream s(RouteWritten(path, format));
    vdb::DocContext_t context(static_cast<bin::istream&>(s), format, 102);
    vdb::Path_t back;
    back.Read(context);
    ASSERT_TRUE(s.good()) << format;
    // Nothing may be left over: a field that is written for a format but not read, or the reverse,
    // would throw off whatever follows the path in a stream.
    EXPECT_EQ(s.Remaining(), 0) << format;
    EXPECT_EQ(back.name, path.name);
    EXPECT_EQ(back.type, vdb::Path_t::kRoad);
    EXPECT_EQ(back.linkId, 77);
    EXPECT_EQ(back.mapCode, 0x1234);
    EXPECT_EQ(back.direction, vdb::Path_t::kBackward);
    EXPECT_EQ(back.polyline.GetPoints(), path.polyline.GetPoints());
    // What a path holds after reading a format that lacks the tail: eight bytes of 0xFF, not
    // zeros.
    const vdb::Path_t::SubclassTail_t unset{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(back.subclassTail, format == 107 ? unset : path.subclassTail) << format;
  }
  // 8 bytes of tail from 108; the reserved empty polyline (u32 0) and empty box from 112.
  EXPECT_EQ(RouteWritten(path, 111).size(), RouteWritten(path, 107).size() + 8);
  const std::vector<std::uint8_t> at112 = RouteWritten(path, 112);
  EXPECT_GT(at112.size(), RouteWritten(path, 111).size() + 4);
  // The range leaves out the very last byte. The final five bytes are thus the four zero bytes of
  // the point count followed by a single byte for the empty box, which is also why the size above
  // grows by more than 4.
  EXPECT_EQ(std::vector<std::uint8_t>(at112.end() - 5, at112.end() - 1), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// The rows sit on the limits: type 4 is refused and 3 accepted, direction 3 is refused and 2
// accepted.
TEST(Path, BadTypeOrDirectionFailsTheRead) {
  for (auto [type, direction, good] : std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>>{
           {4, 0, false}, {3, 3, false}, {3, 2, true}}) {
    vdb::Path_t path;
    // A default path is written first and then patched, since setting the fields of a record is
    // not the way to get a broken stream. Its empty name takes one byte, which fixes the offsets
    // of the fields behind it.
    std::vector<std::uint8_t> bytes = RouteWritten(path, 112);
    bytes[1] = static_cast<std::uint8_t>(type);       // after the empty name's zero byte
    // The offset is 4 bytes of type, 4 of link, 4 of map id and 2 of map code, 14 in all, counted
    // from index 1. Patching one byte is enough because the low byte of a number comes first.
    bytes[1 + 14] = static_cast<std::uint8_t>(direction);  // type, link, map id, map code
    bin::stringstream s(bytes);
    vdb::DocContext_t context(static_cast<bin::istream&>(s), 112, 102);
    vdb::Path_t target;
    target.name = L"kept";
    target.Read(context);
    EXPECT_EQ(s.good(), good) << type << " " << direction;
    // The name precedes the bad value in the stream, yet a failed read leaves the target's old
    // name. Read must therefore not store fields into the record before the checks have passed.
    EXPECT_EQ(target.name, good ? L"" : L"kept");
  }
}

TEST(Route, BodyRoundTripRecomputesBounds) {
  vdb::Route_t route;
  route.points = {vdb::RoutePoint_t(Wpt(L"A"), Leg(0, 100, vdb::Path_t::kForward)),
                  vdb::RoutePoint_t(Wpt(L"B"), Leg(100, 200, vdb::Path_t::kForward))};
  route.points[0].time1 = glo::Time_t::FromSeconds(1000);
  route.points[0].span = glo::TimeSpan_t(12.5);
  route.points[1].value2 = 3.5;
  route.points[1].flag = true;
  route.links = {L"x"};
  route.color = 3;
  route.comment = L"note";
  route.marked = true;
  route.routeId = 0x1122334455667788ull;
  route.bounds = geo::Box_t(5, 1, 5, 1);  // stale
  bin::stringstream s;
  vdb::DocContext_t out(static_cast<bin::ostream&>(s), 119, 102);
  route.Write(out);
  // Reading starts from a fresh stream over the same bytes, so it begins at the first byte with a
  // clean state.
  bin::stringstream in(s.GetData());
  vdb::DocContext_t context(static_cast<bin::istream&>(in), 119, 102);
  vdb::Route_t back;
  back.Read(context);
  ASSERT_TRUE(in.good());
  // The two records compare equal while their bounds still differ, (5, 1, 5, 1) against a box
  // reaching to 200, so the comparison does not look at the bounds. They get their own check
  // below.
  EXPECT_EQ(back, route);
  EXPECT_EQ(back.color, 3u);
  EXPECT_TRUE(back.marked);
  EXPECT_EQ(back.routeId.Get(), 0x1122334455667788ull);
  EXPECT_EQ(back.points[0].span.Get().GetSeconds(), 12.5);
  route.RecalculateBounds();
  EXPECT_EQ(back.bounds, route.bounds);
  // The joined line has three points from each leg. The point (100,100), where the legs meet, is
  // kept twice, which makes 6 and not 5.
  EXPECT_EQ(back.polyline.Size(), 6u);
}

// Bytes of a double as the stream holds it (little-endian IEEE 754).
std::vector<std::uint8_t> DoubleBytes(double value) {
  std::uint64_t bits = 0;
  // Copying the bytes is the defined way to get at the bits of a double; reading it through a
  // pointer to an integer type would break the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  std::vector<std::uint8_t> out;
  // Shifting yields the low byte first whatever the byte order of the machine. For 12.5, whose
  // bits are 0x4029000000000000, the result is six zero bytes, then 0x29 and 0x40.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return out;
}

// Works for each record type with a const Write that takes a context; the tests below use it for a
// whole route and for a single point.
template <class Record_t>
std::vector<std::uint8_t> WrittenAt(const Record_t& record, std::uint16_t format) {
  bin::stringstream s;
  vdb::DocContext_t context(static_cast<bin::ostream&>(s), format, 102);
  record.Write(context);
  return s.GetData();
}

std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Each format is checked against the bytes of the one before it with the new field's bytes added
// at the expected place. That pins down position and encoding of the new field, and also shows
// that nothing else in the record moved.
TEST(Route, FieldsBeginAtTheirFormatVersions) {
  // One via point, so the point's fields end at a known place: right after
  // the route box and the point count.
  vdb::Route_t route;
  route.points = {vdb::RoutePoint_t(Wpt(L"A"), Leg(0, 100, vdb::Path_t::kForward))};
  route.RecalculateBounds();
  vdb::RoutePoint_t& point = route.points[0];
  point.time1 = glo::Time_t::FromSeconds(1000);
  point.span = glo::TimeSpan_t(12.5);
  point.value1 = 3.25;
  point.value2 = -1.5;
  point.flag = true;
  route.marked = true;
  geo::Polyline_t shape;
  shape.Append(geo::Position_t(10, 20));
  shape.Append(geo::Position_t(30, 40));
  route.shape = shape;
  route.shapeBounds = geo::Box_t(shape);
  route.routeId = 0x1122334455667788ull;

  // Finds the offset just behind the point by searching the route's bytes for the bytes of the
  // point written alone. Both are written for the same format, since the length of a point depends
  // on it.
  const auto pointEnd = [&](std::uint16_t format) {
    const std::vector<std::uint8_t> body = WrittenAt(route, format);
    const std::vector<std::uint8_t> alone = WrittenAt(point, format);
    const auto at = std::search(body.begin(), body.end(), alone.begin(), alone.end());
    EXPECT_NE(at, body.end());
    return static_cast<std::size_t>(at - body.begin()) + alone.size();
  };
  // Takes the bytes by value, so the insertion changes a private copy.
  const auto inserted = [](std::vector<std::uint8_t> bytes, std::size_t at, const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
    return bytes;
  };
  // An optional value that is set has a byte 1 in front of it in the stream.
  const std::vector<std::uint8_t> present{1};
  std::vector<std::uint8_t> shapeBytes;
  {
    bin::stringstream s;
    // The 102 must equal the number that WrittenAt gives to its context, otherwise the two
    // encodings need not match.
    geo::WritePolyline(s, 102, shape);
    geo::WriteBox(s, 102, route.shapeBounds);
    shapeBytes = s.GetData();
  }

  // 113: the flag byte after the comment.
  EXPECT_EQ(WrittenAt(route, 113), Joined({WrittenAt(route, 112), {1}}));
  // 115: the route's shape and its box after the flag.
  EXPECT_EQ(WrittenAt(route, 115), Joined({WrittenAt(route, 114), shapeBytes}));
  // 117: the point's time span and first number after its second time.
  EXPECT_EQ(WrittenAt(route, 117),
            inserted(WrittenAt(route, 116), pointEnd(116),
                     Joined({present, DoubleBytes(12.5), present, DoubleBytes(3.25)})));
  // 118: the point's second number and flag after those; the route's 64-bit
  // value, low half first, at the end.
  EXPECT_EQ(WrittenAt(route, 118),
            Joined({inserted(WrittenAt(route, 117), pointEnd(117),
                             Joined({present, DoubleBytes(-1.5), present, {1}})),
                    {1, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}}));

  // Each version reads back what it holds and leaves the rest at its default.
  for (std::uint16_t format : {112, 113, 114, 115, 116, 117, 118}) {
    // Adds the format to the message of a failure inside the loop, where the checks themselves
    // look the same for each round.
    SCOPED_TRACE(format);
    bin::stringstream in(WrittenAt(route, format));
    vdb::DocContext_t context(static_cast<bin::istream&>(in), format, 102);
    vdb::Route_t back;
    back.Read(context);
    ASSERT_TRUE(in.good());
    // Older formats end earlier, so a reader that asked for a later field would run out of data,
    // and one that stopped too soon would leave bytes here.
    EXPECT_EQ(in.Remaining(), 0);
    const vdb::RoutePoint_t& p = back.points.at(0);
    EXPECT_EQ(p.time1.Get().GetSeconds(), 1000.0);
    EXPECT_EQ(back.marked, format >= 113);
    EXPECT_EQ(back.shape.Size(), format >= 115 ? 2u : 0u);
    // IsSet comes first so that Get is not called on an empty value. The whole expression is
    // compared with the version test, so it has to be false below 117 and true from there on.
    EXPECT_EQ(p.span.IsSet() && p.span.Get().GetSeconds() == 12.5, format >= 117);
    EXPECT_EQ(p.value1.IsSet() && p.value1.Get() == 3.25, format >= 117);
    EXPECT_EQ(p.value2.IsSet() && p.value2.Get() == -1.5, format >= 118);
    EXPECT_EQ(p.flag.IsSet() && p.flag.Get(), format >= 118);
    EXPECT_EQ(back.routeId.IsSet() && back.routeId.Get() == 0x1122334455667788ull, format >= 118);
  }
}

TEST(Path, LegsBetweenWaypointsOfTheDatabase) {
  vdb::Database_t db = MakeDatabase();
  db.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t(geo::Position_t(0, 0)));
  db.InsertWaypoint(Wpt(L"B"), vdb::Waypoint_t(geo::Position_t(1000, 2000)));
  // The constructor looks up both keys in the database and takes the ends of the line from the
  // waypoints' positions.
  const vdb::Path_t direct(Wpt(L"A"), Wpt(L"B"), db);
  EXPECT_EQ(direct.type, vdb::Path_t::kDirect);
  EXPECT_EQ(direct.direction, vdb::Path_t::kNone);
  EXPECT_EQ(direct.polyline.GetPoints().front(), geo::Position_t(0, 0));
  EXPECT_EQ(direct.polyline.GetPoints().back(), geo::Position_t(1000, 2000));
  geo::Polyline_t shape;
  // The shape holds just the points between the ends. The constructor puts the two waypoints'
  // positions around it, so one inner point gives a line of three.
  shape.Append(geo::Position_t(500, 0));
  const vdb::Path_t drawn(Wpt(L"A"), Wpt(L"B"), db, shape);
  EXPECT_EQ(drawn.type, vdb::Path_t::kDrawn);
  EXPECT_EQ(drawn.polyline.GetPoints(),
            (geo::Polyline_t::Points_t{geo::Position_t(0, 0), geo::Position_t(500, 0), geo::Position_t(1000, 2000)}));
  EXPECT_EQ(drawn.bounds, geo::Box_t(drawn.polyline));
  try {
    // The failed lookup must leave the constructor as an exception whose message names the missing
    // key. FAIL is reached if nothing is thrown.
    vdb::Path_t missing(Wpt(L"A"), Wpt(L"Gone"), db);
    FAIL() << "no exception";
  } catch (const vdb::KeyNotFound_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Waypoint: Gone does not exist.");
  }
}

TEST(Route, AutomaticNamesFromTheEnds) {
  vdb::Database_t db = MakeDatabase();
  const vdb::DatabaseList_t list{&db};
  const vdb::Route_t route = RouteThrough({Wpt(L"A"), Wpt(L"M"), Wpt(L"B")});
  // The name uses the first and the last key; M in the middle does not appear. The waypoints are
  // not in the database yet, so the keys alone must be enough.
  vdb::RouteId_t first = vdb::MakeAutoRouteId(route, list);
  EXPECT_EQ(first.GetName().GetText(), L"A to B");
  db.InsertWaypoint(Wpt(L"A"), WptValue(L""));
  db.InsertWaypoint(Wpt(L"M"), WptValue(L""));
  db.InsertWaypoint(Wpt(L"B"), WptValue(L""));
  vdb::Route_t stored = route;
  db.InsertRoute(first, stored);
  // Now "A to B" is taken by a route in the list, so a number is appended to get a free name.
  EXPECT_EQ(vdb::MakeAutoRouteId(route, list).GetName().GetText(), L"A to B 1");
  // A route without points has no ends to name, and gets a fixed word instead.
  EXPECT_EQ(vdb::MakeAutoRouteId(vdb::Route_t(), list).GetName().GetText(), L"Empty");
}

}  // namespace

namespace route_members {

using namespace vdbtest;

// A point that route calculation generated: a map point whose first subclass
// byte carries the generated mark.
vdb::WaypointId_t Generated(const std::wstring& name) {
  vdb::WaypointId_t key = MapPoint(name);
  key.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  return key;
}

// One row of a Calculated_t table. The longitude places the waypoint on the equator, ete is its
// share of the route's time in seconds, and routeData serves as a node number in the avoidance
// test. Rows use -1 for routeData where the test does not depend on it.
struct Stop_t {
  vdb::WaypointId_t key;
  std::int32_t longitude;
  double ete;
  glo::Optional_t<std::uint8_t> maneuver;
  std::int32_t routeData;
};

// The stops along the equator, each with a leg to the next that names its
// link after the stop's place in the route.
struct Calculated_t {
  // The route holds keys only, so it must be used together with this database, which has the
  // waypoints for them.
  vdb::Database_t db = MakeDatabase();
  vdb::Route_t route;

  explicit Calculated_t(const std::vector<Stop_t>& stops) {
    for (const Stop_t& stop : stops) {
      vdb::Waypoint_t waypoint(geo::Position_t(0, stop.longitude));
      // Repeating the name in the comment lets a test tell which waypoint a lookup returned.
      waypoint.comment = stop.key.GetName().GetText();
      waypoint.ete = stop.ete;
      waypoint.maneuver = stop.maneuver;
      waypoint.routeData = stop.routeData;
      db.InsertWaypoint(stop.key, waypoint);
      vdb::Path_t path;
      path.mapId = 7;
      // The size is read before the point is added, so it equals the point's index: the first stop
      // gets link 1000, the third 1002.
      path.linkId = static_cast<std::int32_t>(route.points.size()) + 1000;
      route.points.emplace_back(stop.key, path);
    }
  }
};

const glo::Optional_t<std::uint8_t> kNone;

// Collects names by walking the via iterators, so it shows exactly which points that walk visits.
std::vector<std::wstring> ViaNames(const vdb::Route_t& route) {
  std::vector<std::wstring> names;
  for (auto it = route.BeginVias(); it != route.EndVias(); ++it) names.push_back(it->key.GetName().GetText());
  return names;
}

// The points sit at indices A 0, g1 1, g2 2, D 3, E 4, g3 5. Two generated points in a row test
// that the iterator skips more than one, and the generated point at the end tests that skipping
// stops at the end of the vector.
TEST(Route, ViaIteratorsSkipGeneratedPoints) {
  vdb::Route_t route =
      RouteThrough({Wpt(L"A"), Generated(L"g1"), Generated(L"g2"), Wpt(L"D"), Wpt(L"E"), Generated(L"g3")});
  EXPECT_EQ(ViaNames(route), (std::vector<std::wstring>{L"A", L"D", L"E"}));
  vdb::Route_t::via_iterator first = route.BeginVias();
  vdb::Route_t::const_via_iterator readOnly = first;
  EXPECT_EQ(readOnly, std::as_const(route).BeginVias());
  // A via iterator may not start on a generated point; index 1 is g1, so the constructor asserts.
  EXPECT_THROW(vdb::Route_t::via_iterator(route.points.begin() + 1, route.points.end()), glo::Assert_t);

  // ViaOf steps back over generated points to the via point whose leg they follow.
  EXPECT_EQ(route.ViaOf(route.points.begin() + 2).base(), route.points.begin());
  // A via point is its own answer; stepping back happens only from generated ones.
  EXPECT_EQ(route.ViaOf(route.points.begin() + 3).base(), route.points.begin() + 3);
  EXPECT_EQ(route.ViaOf(route.points.begin() + 5).base(), route.points.begin() + 4);
  EXPECT_EQ(route.ViaOf(route.points.end()), route.EndVias());
  EXPECT_TRUE(ViaNames(vdb::Route_t()).empty());
}

// The sum takes in the generated points as well as the via points: 10 + 20 + 30 + 5 = 65 seconds.
TEST(Route, TimeIsTheSumOfCalculatedLegs) {
  Calculated_t calculated({{Wpt(L"A"), 0, 10, kNone, -1},
                           {Generated(L"g1"), 100, 20, kNone, -1},
                           {Generated(L"g2"), 200, 30, kNone, -1},
                           {Wpt(L"D"), 300, 5, kNone, -1}});
  ASSERT_TRUE(calculated.route.GetTime(calculated.db).IsSet());
  EXPECT_EQ(calculated.route.GetTime(calculated.db).Get(), glo::TimeSpan_t(65));

  // A leg between two via points was never calculated.
  calculated.route.points.emplace_back(Wpt(L"A"));
  // A is already in the database, so the lookup succeeds and the missing time comes from the two
  // neighbouring via points D and A alone.
  EXPECT_FALSE(calculated.route.GetTime(calculated.db).IsSet());
  calculated.route.points.pop_back();
  calculated.route.points[2].key = Generated(L"Gone");
  // A point without a waypoint is an assertion here, unlike in the waypoint getters, which throw
  // KeyNotFound_t.
  EXPECT_THROW(calculated.route.GetTime(calculated.db), glo::Assert_t);
}

TEST(Route, WaypointsAndLegEndsOfPoints) {
  Calculated_t calculated({{Wpt(L"A"), 0, 0, kNone, -1}, {Wpt(L"B"), 1000, 0, kNone, -1}});
  const vdb::Route_t& route = calculated.route;
  const vdb::Database_t& db = calculated.db;
  EXPECT_EQ(route.GetViaWaypoint(route.points.begin(), db).comment, L"A");
  EXPECT_EQ(route.GetNextWaypoint(route.points.begin(), db).comment, L"B");
  EXPECT_EQ(route.GetLegEnds(route.points.begin(), db),
            std::make_pair(geo::Position_t(0, 0), geo::Position_t(0, 1000)));
  // The last point has no next one, so both ends are its own position instead of an error.
  EXPECT_EQ(route.GetLegEnds(route.points.begin() + 1, db),
            std::make_pair(geo::Position_t(0, 1000), geo::Position_t(0, 1000)));
  // Two kinds of failure are kept apart: an iterator that has no point, or no next point, asserts,
  // while a valid point whose key is not in the database throws KeyNotFound_t.
  EXPECT_THROW(route.GetViaWaypoint(route.points.end(), db), glo::Assert_t);
  EXPECT_THROW(route.GetNextWaypoint(route.points.begin() + 1, db), glo::Assert_t);

  vdb::Route_t missing = RouteThrough({Wpt(L"A"), Wpt(L"Gone")});
  try {
    missing.GetNextWaypoint(missing.points.begin(), db);
    FAIL() << "no exception";
  } catch (const vdb::KeyNotFound_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Waypoint: Gone does not exist.");
  }
  EXPECT_THROW(missing.GetViaWaypoint(missing.points.begin() + 1, db), vdb::KeyNotFound_t);
}

TEST(Route, NearestLegIsTheViaPointItFollows) {
  constexpr std::int32_t kStep = 1 << 20;  // about 10 km of longitude at the equator
  Calculated_t calculated({{Wpt(L"A"), 0, 0, kNone, -1},
                           {Generated(L"g1"), kStep, 0, kNone, -1},
                           {Wpt(L"D"), 2 * kStep, 0, kNone, -1},
                           {Wpt(L"E"), 3 * kStep, 0, kNone, -1}});
  vdb::Route_t& route = calculated.route;
  struct Case_t {
    geo::Position_t position;
    std::ptrdiff_t via;  // -1: the end
  };
  // The index is that of the via point that owns the leg, so a position beside g1-D gives 0 and
  // not 1. Positions beyond either end of the route give the end iterator, although some leg is
  // still the closest one.
  const Case_t cases[] = {
      {geo::Position_t(1000, kStep / 2), 0},           // beside A-g1
      {geo::Position_t(-1000, kStep + kStep / 2), 0},  // beside g1-D, which belongs to A
      {geo::Position_t(500, 2 * kStep + kStep / 2), 2},
      {geo::Position_t(0, -kStep), -1},  // before the first leg
      {geo::Position_t(0, 4 * kStep), -1},  // beyond the last
  };
  for (const Case_t& c : cases) {
    const vdb::Route_t::via_iterator found = route.FindNearestLeg(c.position, calculated.db);
    if (c.via < 0)
      EXPECT_EQ(found, route.EndVias()) << c.position.GetLongitude();
    else
      EXPECT_EQ(found.base() - route.points.begin(), c.via) << c.position.GetLongitude();
  }
}

// Each row reads map id, link id and the two node numbers. The list starts with a row that no case
// expects, so a leftover would fail the comparison.
std::vector<vdb::RouteAvoidance_t> Collected(const Calculated_t& calculated) {
  std::vector<vdb::RouteAvoidance_t> list{{1, 2, 3, 4}};  // replaced, never extended
  calculated.route.CollectRoadAvoidances(calculated.db, list);
  return list;
}

TEST(Route, RoadAvoidancesOfACalculatedRoute) {
  // The last but one value is 53: the low five bits are those of marker, 21, with a one above
  // them. In the eight-point case the plain 21 yields a row and 53 does not.
  const glo::Optional_t<std::uint8_t> turn(1), link(22), stop(23), start(20), markerWithValue(21 | (1 << 5)),
      marker(21);
  {
    // With three points the list stays empty, whatever the maneuvers say.
    Calculated_t three({{Wpt(L"A"), 0, 0, link, 1}, {Generated(L"g"), 10, 0, link, 2}, {Wpt(L"B"), 20, 0, kNone, 3}});
    EXPECT_TRUE(Collected(three).empty());
  }
  {
    // Four points: the first link point, with the route's own nodes.
    Calculated_t four({{Wpt(L"A"), 0, 0, kNone, -1},
                       {Generated(L"g1"), 10, 0, turn, 1},
                       {Generated(L"g2"), 20, 0, link, 2},
                       {Wpt(L"B"), 30, 0, link, 3}});
    // These replace the points' own numbers: the row for g2 has 50 and 60 where its routeData and
    // that of the next point are 2 and 3.
    four.route.startNodeId = 50;
    four.route.stopNodeId = 60;
    EXPECT_EQ(Collected(four), (std::vector<vdb::RouteAvoidance_t>{{7, 1002, 50, 60}}));
  }
  {
    // Five or more: a link per turn that leads to an existing point; the
    // ends of the first and last links are the route's nodes.
    Calculated_t many({{Wpt(L"A"), 0, 0, kNone, 100},
                       {Generated(L"g1"), 10, 0, turn, 200},
                       {Generated(L"g2"), 20, 0, marker, 300},
                       {Generated(L"g3"), 30, 0, markerWithValue, 400},
                       {Generated(L"g4"), 40, 0, start, 500},
                       {Generated(L"g5"), 50, 0, turn, 600},
                       {Generated(L"g6"), 60, 0, stop, 700},
                       {Wpt(L"B"), 70, 0, turn, 800}});
    many.route.startNodeId = 150;
    many.route.stopNodeId = 650;
    // A row runs from a point's routeData to that of the next point. g1 would give 200 to 300, but
    // as the first row it starts at 150; g5 would give 600 to 700, but as the last it ends at 650.
    // The row of g2 lies between and keeps 300 to 400. The turn on B gives nothing, since no point
    // follows it.
    EXPECT_EQ(Collected(many), (std::vector<vdb::RouteAvoidance_t>{
                                   {7, 1001, 150, 300}, {7, 1002, 300, 400}, {7, 1005, 600, 650}}));
    // Links that shrink to the route's own nodes are left out.
    many.route.startNodeId = 300;
    // Now the first row would run from 300 to 300 and the last from 600 to 600, so both drop out.
    many.route.stopNodeId = 600;
    EXPECT_EQ(Collected(many), (std::vector<vdb::RouteAvoidance_t>{{7, 1002, 300, 400}}));
  }
  {
    // The only link shrinks away: the list is empty and nothing reads past it.
    Calculated_t single({{Wpt(L"A"), 0, 0, kNone, 100},
                         {Generated(L"g1"), 10, 0, turn, 200},
                         {Generated(L"g2"), 20, 0, stop, 300},
                         {Generated(L"g3"), 30, 0, stop, 400},
                         {Wpt(L"B"), 40, 0, kNone, 500}});
    // The turn at g1 gives the row 200 to 300, which is first and last at once. Starting it at 300
    // makes its two nodes equal, and after it is dropped there is no last row left to adjust.
    single.route.startNodeId = 300;
    single.route.stopNodeId = 300;
    EXPECT_TRUE(Collected(single).empty());
  }
}

// Three different values, so that a constructor mixing up the getters would be noticed.
class FakeLink_t : public vdb::RoadLinkIntf_t {
 public:
  std::int32_t GetLinkId() const override { return 4711; }
  std::uint32_t GetMapId() const override { return 0x01020304; }
  std::uint16_t GetMapCode() const override { return 0xBEEF; }
};

TEST(Path, RoadLegFromARoadLink) {
  geo::Polyline_t line;
  line.Append(geo::Position_t(10, 20));
  line.Append(geo::Position_t(-30, 40));
  // The link is a temporary that is gone after this statement, so the path has to take over its
  // values and not refer to it.
  const vdb::Path_t road(FakeLink_t(), line);
  EXPECT_EQ(road.type, vdb::Path_t::kRoad);
  EXPECT_EQ(road.direction, vdb::Path_t::kForward);
  EXPECT_EQ(road.linkId, 4711);
  EXPECT_EQ(road.mapId, 0x01020304u);
  EXPECT_EQ(road.mapCode, 0xBEEF);
  EXPECT_EQ(road.polyline.GetPoints(), line.GetPoints());
  // The arguments of a box are the greatest and least first coordinate, then the greatest and
  // least second one: 10 and -30, then 40 and 20.
  EXPECT_EQ(road.bounds, geo::Box_t(10, -30, 40, 20));
}

TEST(Route, PreferencesAreCopied) {
  vdb::RoutePreferences_t preferences;
  preferences.SetAvoidFerries(true);
  preferences.SetRoadsPref(-2);
  preferences.GetAreaAvoidances().Add(L"Centre", geo::Box_t(10, 10, 0, 0));
  vdb::Route_t route;
  route.SetPreferences(preferences);
  // Emptying the original after the call shows that the route has its own copy, including the
  // nested list of areas.
  preferences.GetAreaAvoidances().Clear();
  ASSERT_TRUE(route.preferences.IsSet());
  EXPECT_TRUE(route.preferences.Get().GetAvoidFerries());
  EXPECT_EQ(route.preferences.Get().GetRoadsPref(), -2);
  ASSERT_EQ(route.preferences.Get().GetAreaAvoidances().GetCount(), 1u);
  EXPECT_EQ(route.preferences.Get().GetAreaAvoidances().GetBox(0).name, L"Centre");
}

}  // namespace route_members
