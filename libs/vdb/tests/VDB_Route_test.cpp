#include <gtest/gtest.h>

#include <vector>

#include "bin/BIN_stringstream.h"
#include "vdb/VDB_Exception.h"
#include "vdb/VDB_Route.h"
#include "vdb/VDB_Utilities.h"
#include "VDB_TestSupport.h"

namespace {

using namespace vdbtest;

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

std::vector<std::uint8_t> Written(const vdb::Path_t& path, std::uint16_t format) {
  bin::stringstream s;
  vdb::DocContext_t context(static_cast<bin::ostream&>(s), format, 102);
  path.Write(context);
  return s.GetData();
}

TEST(Route, ReverseSwapsDirectionsAndLegs) {
  vdb::Route_t route;
  route.points = {vdb::RoutePoint_t(Wpt(L"A"), Leg(0, 100, vdb::Path_t::kForward)),
                  vdb::RoutePoint_t(Wpt(L"B"), Leg(100, 200, vdb::Path_t::kBackward)),
                  vdb::RoutePoint_t(Wpt(L"C"), Leg(200, 300, vdb::Path_t::kNone))};
  route.Reverse();
  ASSERT_EQ(route.points.size(), 3u);
  EXPECT_EQ(route.points[0].key.GetName().GetText(), L"C");
  EXPECT_EQ(route.points[1].key.GetName().GetText(), L"B");
  EXPECT_EQ(route.points[2].key.GetName().GetText(), L"A");
  // C leads back along B-C, now forward; B back along A-B, now backward; A keeps C's old path.
  EXPECT_EQ(route.points[0].path.direction, vdb::Path_t::kForward);
  EXPECT_EQ(route.points[0].path.name, L"leg 100");
  EXPECT_EQ(route.points[0].path.polyline.GetPoints().front(), geo::Position_t(200, 200));
  EXPECT_EQ(route.points[0].path.polyline.GetPoints().back(), geo::Position_t(100, 100));
  EXPECT_EQ(route.points[1].path.direction, vdb::Path_t::kBackward);
  EXPECT_EQ(route.points[1].path.name, L"leg 0");
  EXPECT_EQ(route.points[1].path.polyline.GetPoints().front(), geo::Position_t(100, 100));
  EXPECT_EQ(route.points[2].path.name, L"leg 200");
  EXPECT_EQ(route.points[2].path.direction, vdb::Path_t::kNone);
}

TEST(Route, PointChangesGiveThePointBeforeTheNewLeg) {
  vdb::Route_t route;
  route.AppendVia(vdb::RoutePoint_t(Wpt(L"A")), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(Wpt(L"C")), Leg(0, 300, vdb::Path_t::kForward));
  EXPECT_EQ(route.points[0].path.name, L"leg 0");
  route.InsertPoint(route.points.begin() + 1, vdb::RoutePoint_t(Wpt(L"B"), Leg(100, 300, vdb::Path_t::kForward)),
                    Leg(0, 100, vdb::Path_t::kForward));
  ASSERT_EQ(route.points.size(), 3u);
  EXPECT_EQ(route.points[0].path.polyline.GetPoints().back(), geo::Position_t(100, 100));
  EXPECT_EQ(route.points[1].key.GetName().GetText(), L"B");
  EXPECT_EQ(route.bounds, geo::Box_t(300, 0, 300, 0));
  auto next = route.ErasePoint(route.points.begin(), vdb::Path_t());
  EXPECT_EQ(next->key.GetName().GetText(), L"B");
  EXPECT_EQ(route.points[0].path.name, L"leg 100");  // erasing the first point leaves the other paths
  EXPECT_EQ(route.bounds, geo::Box_t(300, 100, 300, 100));
  EXPECT_FALSE(vdb::Path_t().GetDirectVector().IsSet());
  EXPECT_TRUE(route.points[0].path.GetDirectVector().IsSet());
}

TEST(Path, StreamFormByVersion) {
  vdb::Path_t path = Leg(0, 100, vdb::Path_t::kBackward);
  path.subclassTail = {1, 2, 3, 4, 5, 6, 7, 8};
  path.type = vdb::Path_t::kRoad;
  path.linkId = 77;
  path.mapCode = 0x1234;
  for (std::uint16_t format : {107, 111, 112}) {
    bin::stringstream s(Written(path, format));
    vdb::DocContext_t context(static_cast<bin::istream&>(s), format, 102);
    vdb::Path_t back;
    back.Read(context);
    ASSERT_TRUE(s.good()) << format;
    EXPECT_EQ(s.Remaining(), 0) << format;
    EXPECT_EQ(back.name, path.name);
    EXPECT_EQ(back.type, vdb::Path_t::kRoad);
    EXPECT_EQ(back.linkId, 77);
    EXPECT_EQ(back.mapCode, 0x1234);
    EXPECT_EQ(back.direction, vdb::Path_t::kBackward);
    EXPECT_EQ(back.polyline.GetPoints(), path.polyline.GetPoints());
    const vdb::Path_t::SubclassTail_t unset{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(back.subclassTail, format == 107 ? unset : path.subclassTail) << format;
  }
  // 8 bytes of tail from 108; the reserved empty polyline (u32 0) and empty box from 112.
  EXPECT_EQ(Written(path, 111).size(), Written(path, 107).size() + 8);
  const std::vector<std::uint8_t> at112 = Written(path, 112);
  EXPECT_GT(at112.size(), Written(path, 111).size() + 4);
  EXPECT_EQ(std::vector<std::uint8_t>(at112.end() - 5, at112.end() - 1), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(Path, BadTypeOrDirectionFailsTheRead) {
  for (auto [type, direction, good] : std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>>{
           {4, 0, false}, {3, 3, false}, {3, 2, true}}) {
    vdb::Path_t path;
    std::vector<std::uint8_t> bytes = Written(path, 112);
    bytes[1] = static_cast<std::uint8_t>(type);       // after the empty name's zero byte
    bytes[1 + 14] = static_cast<std::uint8_t>(direction);  // type, link, map id, map code
    bin::stringstream s(bytes);
    vdb::DocContext_t context(static_cast<bin::istream&>(s), 112, 102);
    vdb::Path_t target;
    target.name = L"kept";
    target.Read(context);
    EXPECT_EQ(s.good(), good) << type << " " << direction;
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
  bin::stringstream in(s.GetData());
  vdb::DocContext_t context(static_cast<bin::istream&>(in), 119, 102);
  vdb::Route_t back;
  back.Read(context);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(back, route);
  EXPECT_EQ(back.color, 3u);
  EXPECT_TRUE(back.marked);
  EXPECT_EQ(back.routeId.Get(), 0x1122334455667788ull);
  EXPECT_EQ(back.points[0].span.Get().GetSeconds(), 12.5);
  route.RecalculateBounds();
  EXPECT_EQ(back.bounds, route.bounds);
  EXPECT_EQ(back.polyline.Size(), 6u);
}

TEST(Path, LegsBetweenWaypointsOfTheDatabase) {
  vdb::Database_t db = MakeDatabase();
  db.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t(geo::Position_t(0, 0)));
  db.InsertWaypoint(Wpt(L"B"), vdb::Waypoint_t(geo::Position_t(1000, 2000)));
  const vdb::Path_t direct(Wpt(L"A"), Wpt(L"B"), db);
  EXPECT_EQ(direct.type, vdb::Path_t::kDirect);
  EXPECT_EQ(direct.direction, vdb::Path_t::kNone);
  EXPECT_EQ(direct.polyline.GetPoints().front(), geo::Position_t(0, 0));
  EXPECT_EQ(direct.polyline.GetPoints().back(), geo::Position_t(1000, 2000));
  geo::Polyline_t shape;
  shape.Append(geo::Position_t(500, 0));
  const vdb::Path_t drawn(Wpt(L"A"), Wpt(L"B"), db, shape);
  EXPECT_EQ(drawn.type, vdb::Path_t::kDrawn);
  EXPECT_EQ(drawn.polyline.GetPoints(),
            (geo::Polyline_t::Points_t{geo::Position_t(0, 0), geo::Position_t(500, 0), geo::Position_t(1000, 2000)}));
  EXPECT_EQ(drawn.bounds, geo::Box_t(drawn.polyline));
  try {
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
  vdb::RouteId_t first = vdb::MakeAutoRouteId(route, list);
  EXPECT_EQ(first.GetName().GetText(), L"A to B");
  db.InsertWaypoint(Wpt(L"A"), WptValue(L""));
  db.InsertWaypoint(Wpt(L"M"), WptValue(L""));
  db.InsertWaypoint(Wpt(L"B"), WptValue(L""));
  vdb::Route_t stored = route;
  db.InsertRoute(first, stored);
  EXPECT_EQ(vdb::MakeAutoRouteId(route, list).GetName().GetText(), L"A to B 1");
  EXPECT_EQ(vdb::MakeAutoRouteId(vdb::Route_t(), list).GetName().GetText(), L"Empty");
}

}  // namespace
