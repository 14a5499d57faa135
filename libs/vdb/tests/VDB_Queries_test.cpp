/*
 * Tests the spatial queries for waypoints, routes, tracks and KML overlays, and the bounds of a
 * whole database. Small helpers turn degrees and metres into positions, circles and boxes, and
 * Places_t fills a database by name and position. Queries answer by a full walk while a change is
 * pending and through a search index once the transaction has ended, so Settle decides which way a
 * test takes. Results are compared as lists of names, and the index tests check that both ways
 * agree and that several threads can ask at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "VDB_TestSupport.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"

namespace {

using namespace vdbtest;

// Takes degrees, latitude first.
geo::Position_t At(double latitude, double longitude) {
  geo::Position_t position;
  position.SetLatitude(latitude);
  position.SetLongitude(longitude);
  return position;
}

// Metres in radius units (2^32 per turn of 40075016.68557844 m).
std::uint32_t Radius(double metres) { return static_cast<std::uint32_t>(metres * 4294967296.0 / 40075016.68557844); }

// One metre is about 107.17 radius units, so 2000 m become roughly 214346. The unit covers one
// turn of the equator, so the distance must stay below that length to fit 32 bits.
geo::Circle_t Circle(const geo::Position_t& centre, double metres) {
  geo::Circle_t circle;
  circle.centre = centre;
  circle.radius = Radius(metres);
  return circle;
}

// The arguments run north, south, east, west, while geo::Box_t wants the north-east and then the
// south-west corner. East may be smaller than west: the box then crosses the antimeridian.
geo::Box_t Box(double north, double south, double east, double west) {
  return geo::Box_t(At(north, east), At(south, west));
}

using Strings = std::vector<std::wstring>;

// A database whose waypoints and direct-leg routes are given by position.
class Places_t {
 public:
  vdb::Database_t db = MakeDatabase();

  // With routeOnly the key is built by MapPoint instead of Wpt, which HasNoUserWaypoints does not
  // count as a user waypoint.
  void Waypoint(const std::wstring& name, const geo::Position_t& position, bool routeOnly = false) {
    db.InsertWaypoint(routeOnly ? MapPoint(name) : Wpt(name), vdb::Waypoint_t(position));
  }
  // Builds a route through waypoints that must already be in the database, since the result of
  // find is used without a check for the end.
  void Route(const std::wstring& name, const std::vector<std::wstring>& through) {
    vdb::Route_t route;
    for (std::size_t i = 0; i < through.size(); ++i) {
      // Takes the stored key and not the one made for the search. Tables match by name only, so a
      // point inserted with routeOnly is found too and keeps its own type.
      const vdb::WaypointId_t key = db.GetWaypoints().find(Wpt(through[i]))->first;
      // The first point has no leg leading to it and gets an empty path. Each later one gets a leg
      // from the point added last, so three names give two legs.
      const vdb::Path_t leg = i == 0 ? vdb::Path_t() : vdb::Path_t(route.points.back().key, key, db);
      route.AppendVia(vdb::RoutePoint_t(key), leg);
    }
    vdb::RouteId_t key = Rte(name);
    db.InsertRoute(key, route);
  }
  // Ends the open transaction: queries then use the search index.
  void Settle() { db.EndTransaction(); }
};

// Lets through only keys whose name is in the list. The comparison is exact, unlike the tables, so
// case matters here.
class OnlyNames_t : public vdb::Filter_t {
 public:
  explicit OnlyNames_t(std::vector<std::wstring> names) : m_names(std::move(names)) {}
  bool AcceptRoute(const vdb::RouteId_t& key) const override { return Has(key); }
  bool AcceptWaypoint(const vdb::WaypointId_t& key) const override { return Has(key); }
  bool AcceptTrack(const vdb::TrackId_t& key) const override { return Has(key); }

 private:
  // Takes the common base of the keys, so one search serves routes, waypoints and tracks.
  bool Has(const vdb::Key_t& key) const {
    for (const std::wstring& name : m_names)
      if (name == key.GetName().GetText()) return true;
    return false;
  }
  std::vector<std::wstring> m_names;
};

// The plain base filter, for queries that should leave nothing out.
const vdb::Filter_t kAll;

TEST(WaypointQueries, NearWithAnInnerCircle) {
  Places_t places;
  const geo::Position_t centre = At(47.0, 8.0);
  places.Waypoint(L"Centre", centre);
  // Vector_t takes a start, a length in metres and a bearing in degrees: this point lies 500 m to
  // the east.
  places.Waypoint(L"Near", geo::Vector_t(centre, 500.0, 90.0).GetEndPoint());
  places.Waypoint(L"Mid", geo::Vector_t(centre, 1500.0, 0.0).GetEndPoint());
  places.Waypoint(L"Far", geo::Vector_t(centre, 5000.0, 180.0).GetEndPoint());
  places.Settle();
  const vdb::Database_t& db = places.db;
  const geo::Circle_t outer = Circle(centre, 2000.0);

  // An empty second circle means no inner circle. Far, at 5000 m, is outside the 2000 m, and the
  // names come in alphabetical order, not by distance.
  EXPECT_EQ(Names(db.FindWaypointsNear(outer, {}, kAll)), (Strings{L"Centre", L"Mid", L"Near"}));
  // An inner circle as large as the outer one is allowed and leaves nothing between them.
  EXPECT_TRUE(db.FindWaypointsNear(outer, outer, kAll).empty());
  // An inner radius of 0 excludes nothing, not even the waypoint exactly at the centre.
  EXPECT_EQ(Names(db.FindWaypointsNear(outer, Circle(centre, 0.0), kAll)), (Strings{L"Centre", L"Mid", L"Near"}));
  // Centre (0 m) and Near (500 m) fall inside the inner circle; Mid at 1500 m is left.
  EXPECT_EQ(Names(db.FindWaypointsNear(outer, Circle(centre, 1000.0), kAll)), (Strings{L"Mid"}));
  EXPECT_EQ(Names(db.FindWaypointsNear(outer, {}, OnlyNames_t({L"Near", L"Far"}))), (Strings{L"Near"}));
  // The inner circle need not share the centre.
  const geo::Position_t mid = db.FindWaypoint(Wpt(L"Mid"))->position;
  // Centre is 1500 m from Mid and Near about 1581 m, so both are outside the shifted inner circle,
  // which removes only Mid itself.
  EXPECT_EQ(Names(db.FindWaypointsNear(outer, Circle(mid, 1000.0), kAll)), (Strings{L"Centre", L"Near"}));
  try {
    // One metre more than the outer radius is refused with an exception instead of giving an empty
    // result.
    db.FindWaypointsNear(outer, Circle(centre, 2001.0), kAll);
    FAIL();
  } catch (const glo::OutOfRange_t& e) {
    EXPECT_EQ(e.GetLine(), 2697u);
  }
}

TEST(WaypointQueries, BoxAcrossTheAntimeridian) {
  Places_t places;
  places.Waypoint(L"East", At(-17.0, 179.5));
  places.Waypoint(L"West", At(-17.0, -179.5));
  places.Waypoint(L"Greenwich", At(-17.0, 0.0));
  places.Waypoint(L"North", At(10.0, 179.9));
  places.Settle();
  // West is 179 and east is -179, so the box is 2 degrees wide across the antimeridian. Read the
  // other way round it would span 358 degrees and take in Greenwich.
  const geo::Box_t box = Box(-16.0, -18.0, -179.0, 179.0);
  EXPECT_EQ(Names(places.db.FindWaypointsInBox(box, kAll)), (Strings{L"East", L"West"}));
  EXPECT_TRUE(places.db.FindWaypointsInBox(geo::Box_t(), kAll).empty());
}

TEST(WaypointQueries, ProximityCirclesMeetingTheBox) {
  Places_t places;
  vdb::Waypoint_t alarm(At(0.0, 0.0));
  alarm.proximity = 5000.0;
  places.db.InsertWaypoint(Wpt(L"Alarm"), alarm);
  // Has no proximity distance. It lies between the boxes asked for below, so its position is in
  // none of them.
  places.Waypoint(L"Plain", At(0.0, 0.01));
  // 5 km reach about 0.045 degrees east of the point.
  EXPECT_EQ(Names(places.db.FindProximityWaypointsInBox(Box(0.01, -0.01, 0.05, 0.04), kAll)), (Strings{L"Alarm"}));
  // Starts at 0.05 degrees, just beyond the reach of the circle.
  EXPECT_TRUE(places.db.FindProximityWaypointsInBox(Box(0.01, -0.01, 0.06, 0.05), kAll).empty());
  EXPECT_EQ(Names(places.db.FindProximityWaypointsInBox(Box(0.01, -0.01, -0.04, -0.05), kAll)), (Strings{L"Alarm"}));
}

TEST(RouteQueries, BoxMeetsTheBoxOfALegsCorners) {
  Places_t places;
  places.Waypoint(L"SW", At(0.0, 0.0));
  places.Waypoint(L"NE", At(0.1, 0.1));
  places.Waypoint(L"Solo", At(1.0, 1.0));
  places.Waypoint(L"Far", At(5.0, 5.0));
  places.Route(L"Diagonal", {L"SW", L"NE"});
  places.Route(L"Single", {L"Solo"});
  places.Settle();
  const vdb::Database_t& db = places.db;
  // The leg passes the box's far corner, the corners' box meets it.
  EXPECT_EQ(Names(db.FindRoutesInBox(Box(0.1, 0.09, 0.01, 0.0), kAll)), (Strings{L"Diagonal"}));
  EXPECT_EQ(Names(db.FindRoutesInBox(Box(1.5, 0.5, 1.5, 0.5), kAll)), (Strings{L"Single"}));
  // The waypoint Far belongs to no route, and no leg comes near this box.
  EXPECT_TRUE(db.FindRoutesInBox(Box(4.0, 3.0, 4.0, 3.0), kAll).empty());
  // The box covers both routes, so the empty answer is the work of the filter alone.
  EXPECT_TRUE(db.FindRoutesInBox(Box(1.5, -0.5, 1.5, -0.5), OnlyNames_t({L"None"})).empty());
}

TEST(RouteQueries, NearFindsLegsCornersAndSinglePoints) {
  Places_t places;
  places.Waypoint(L"A", At(0.0, 0.0));
  places.Waypoint(L"B", At(0.0, 0.1));
  places.Waypoint(L"C", At(0.1, 0.2));
  places.Waypoint(L"Solo", At(1.0, 1.0));
  places.Route(L"Bent", {L"A", L"B", L"C"});
  places.Route(L"Single", {L"Solo"});
  places.Settle();
  const vdb::Database_t& db = places.db;
  // The centres are chosen so that different parts of the distance test decide. South of B, at
  // bearing 170, the nearest point of both legs is the corner itself, 60 m away: measuring only at
  // right angles to the legs would miss it.
  struct Case {
    const char* what;
    geo::Position_t centre;
    double metres;
    Strings expected;
  } cases[] = {
      {"beside the middle of a leg", At(0.001, 0.05), 200.0, {L"Bent"}},
      {"beyond the route's start", geo::Vector_t(At(0.0, 0.0), 50.0, 270.0).GetEndPoint(), 100.0, {L"Bent"}},
      {"outside the corner at B", geo::Vector_t(At(0.0, 0.1), 60.0, 170.0).GetEndPoint(), 100.0, {L"Bent"}},
      {"away from every leg", At(0.05, 0.0), 1000.0, {}},
      {"beside the single point", geo::Vector_t(At(1.0, 1.0), 80.0, 45.0).GetEndPoint(), 100.0, {L"Single"}},
      {"the single point too far", geo::Vector_t(At(1.0, 1.0), 120.0, 45.0).GetEndPoint(), 100.0, {}},
  };
  for (const Case& c : cases) {
    // Adds the description of the case to a failure message.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Names(db.FindRoutesNear(Circle(c.centre, c.metres), kAll)), c.expected);
  }
}

TEST(TrackQueries, BoxAndNear) {
  vdb::Database_t db = MakeDatabase();
  vdb::Track_t lone;
  lone.AppendTrackpoint(vdb::Trackpoint_t(At(2.0, 2.0)));
  db.InsertTrack(Trk(L"Lone"), lone);
  vdb::Track_t line;
  // 151 points, 0.001 degrees or about 111 m apart along the equator.
  for (int i = 0; i <= 150; ++i) line.AppendTrackpoint(vdb::Trackpoint_t(At(0.0, i * 0.001)));
  db.InsertTrack(Trk(L"Line"), line);

  EXPECT_EQ(Names(db.FindTracksInBox(Box(2.1, 1.9, 2.1, 1.9), kAll)), (Strings{L"Lone"}));
  // Only 0.001 degrees wide, so of all the points just the one at 0.120 lies inside.
  EXPECT_EQ(Names(db.FindTracksInBox(Box(0.1, -0.05, 0.1205, 0.1195), kAll)), (Strings{L"Line"}));
  // The centre is about 56 m north of the line, midway between two points that are each about 79 m
  // away.
  EXPECT_EQ(Names(db.FindTracksNear(Circle(At(0.0005, 0.1255), 100.0), kAll)), (Strings{L"Line"}));
  EXPECT_EQ(Names(db.FindTracksNear(Circle(At(2.0, 2.0005), 100.0), kAll)), (Strings{L"Lone"}));
  EXPECT_TRUE(db.FindTracksNear(Circle(At(0.01, 0.05), 100.0), kAll).empty());
  EXPECT_TRUE(db.FindTracksNear(Circle(At(2.0, 2.0005), 100.0), OnlyNames_t({L"Line"})).empty());
}

TEST(Bounds, OfTheWholeDatabase) {
  Places_t places;
  EXPECT_TRUE(places.db.GetBounds().IsEmpty());
  EXPECT_TRUE(places.db.HasNoUserWaypoints());
  // A route-only point leaves the database without user waypoints, yet it does count for the
  // bounds.
  places.Waypoint(L"Pass", At(3.0, 4.0), true);
  EXPECT_TRUE(places.db.HasNoUserWaypoints());
  EXPECT_EQ(places.db.GetBounds(), geo::Box_t(At(3.0, 4.0), At(3.0, 4.0)));
  places.Waypoint(L"Camp", At(-1.0, 6.0));
  EXPECT_FALSE(places.db.HasNoUserWaypoints());
  vdb::Track_t track;
  track.AppendTrackpoint(vdb::Trackpoint_t(At(5.0, -2.0)));
  places.db.InsertTrack(Trk(L"T"), track);
  // North comes from the track (5), south and east from Camp (-1 and 6) and west from the track
  // (-2); Pass lies within.
  EXPECT_EQ(places.db.GetBounds(), Box(5.0, -1.0, 6.0, -2.0));
}

// A small repeatable generator (the standard one brings the C maths header,
// which clashes with the journal's namespace).
class Random_t {
 public:
  // The state must not be 0, since shifts and exclusive-ors would then yield 0 for ever; adding 1
  // keeps a seed of 0 from doing that.
  explicit Random_t(std::uint64_t seed) : m_state(seed * 2654435761u + 1) {}
  // Uniform in [low, high).
  double operator()(double low, double high) {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    // Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2^53, so
    // the fraction stays below 1.
    return low + (high - low) * static_cast<double>(m_state >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t m_state;
};

// The index only narrows what is looked at: with it (no change pending) and
// without it (a change pending) every query gives the same keys.
TEST(Index, GivesTheResultsOfTheFullWalk) {
  Places_t places;
  Random_t random(17);
  std::vector<geo::Position_t> spots;
  for (int i = 0; i < 40; ++i) spots.push_back(At(random(-80.0, 80.0), random(-180.0, 179.999)));
  // Places on both sides of the antimeridian and near the pole, where a search area can wrap or
  // grow very wide in longitude.
  spots.push_back(At(0.0, 179.9));
  spots.push_back(At(0.0, -179.9));
  spots.push_back(At(88.0, 10.0));
  std::vector<std::wstring> names;
  for (int i = 0; i < 600; ++i) {
    const geo::Position_t& spot = spots[i % spots.size()];
    const double lat = std::max(-89.9, std::min(89.9, spot.GetLatitudeDegrees() + random(-0.5, 0.5)));
    geo::Position_t p = At(lat, spot.GetLongitudeDegrees() + random(-0.5, 0.5));
    names.push_back(L"W" + std::to_wstring(i));
    places.Waypoint(names.back(), p);
  }
  // Both ends belong to different spots, so many legs are long. The prefixes R and S keep the
  // names apart where both loops reach the same number, as at 252.
  for (int i = 0; i + 3 < 600; i += 7) places.Route(L"R" + std::to_wstring(i), {names[i], names[i + 3]});
  for (int i = 2; i < 600; i += 50) places.Route(L"S" + std::to_wstring(i), {names[i]});

  struct Answers {
    std::vector<Strings> all;
    bool operator==(const Answers&) const = default;
  };
  const auto ask = [&] {
    Answers answers;
    // Seeded anew on each call, so both runs of ask put exactly the same questions.
    Random_t queries(99);
    const vdb::Database_t& db = places.db;
    for (int q = 0; q < 120; ++q) {
      const geo::Position_t& spot = spots[q % spots.size()];
      const geo::Position_t centre = At(spot.GetLatitudeDegrees(), spot.GetLongitudeDegrees() + queries(-0.5, 0.5));
      // Goes through 20, 40, 60 and 80 km. The ring query below uses three times this as its outer
      // radius, which keeps the inner circle smaller.
      const double metres = (q % 4 + 1) * 20000.0;
      answers.all.push_back(Names(db.FindWaypointsNear(Circle(centre, metres), {}, kAll)));
      answers.all.push_back(Names(db.FindWaypointsNear(Circle(centre, metres * 3), Circle(centre, metres), kAll)));
      answers.all.push_back(Names(db.FindRoutesNear(Circle(centre, metres), kAll)));
      geo::Box_t box(Circle(centre, metres * 2));
      answers.all.push_back(Names(db.FindWaypointsInBox(box, kAll)));
      answers.all.push_back(Names(db.FindRoutesInBox(box, kAll)));
    }
    return answers;
  };
  // Must come before Settle: once the transaction has ended, the full walk would no longer be
  // tested.
  const Answers walked = ask();  // the inserts are still pending
  places.Settle();
  const Answers indexed = ask();
  EXPECT_TRUE(walked == indexed);
  std::size_t found = 0;
  // Two runs that both found nothing would also be equal, so at least one answer must hold a name.
  for (const Strings& answer : indexed.all) found += !answer.empty();
  EXPECT_GT(found, 0u);

  // A change is seen at once: the moved waypoint is found at its new place.
  const vdb::WaypointId_t moved = Wpt(names[0]);
  places.db.UpdateWaypoint(moved, vdb::Waypoint_t(At(-45.0, -45.0)));
  places.Settle();
  const Strings there = Names(places.db.FindWaypointsInBox(Box(-44.9, -45.1, -44.9, -45.1), kAll));
  EXPECT_EQ(there, (Strings{names[0]}));
}

// The drawing threads ask at the same time; the first question builds the
// index, and all of them get the same answers.
TEST(Index, QueriesFromSeveralThreadsAtOnce) {
  Places_t places;
  for (int i = 0; i < 200; ++i) places.Waypoint(L"W" + std::to_wstring(i), At(i * 0.01, i * 0.01));
  places.Settle();
  // The limits lie half a step off the points, so rounding cannot move one across the edge. Points
  // 50 (0.50) to 100 (1.00) are inside, which makes 51.
  const geo::Box_t box = Box(1.005, 0.495, 1.005, 0.495);
  // Sized before the threads start: each thread writes to its own element, and the elements must
  // not move meanwhile.
  std::vector<Strings> answers(4);
  std::vector<std::thread> threads;
  for (Strings& answer : answers)
    threads.emplace_back([&places, &box, &answer] { answer = Names(places.db.FindWaypointsInBox(box, kAll)); });
  // The answers may be read only after every thread has ended.
  for (std::thread& thread : threads) thread.join();
  for (const Strings& answer : answers) EXPECT_EQ(answer.size(), 51u);
}

// Takes its limits in degrees and in the same order as Box.
vdb::KmlGroundOverlay_t GroundIn(double north, double south, double east, double west) {
  vdb::KmlGroundOverlay_t ground;
  vdb::KmlGroundOverlay_t::DegreesBox_t box;
  box.north = north;
  box.south = south;
  box.east = east;
  box.west = west;
  ground.latLonBox = box;
  return ground;
}

TEST(OverlayQueries, GroundOverlaysMeetingTheBox) {
  vdb::Database_t db = MakeDatabase();
  vdb::KmlOverlayData_t alps;
  alps.groundOverlays[0] = vdb::KmlGroundOverlay_t();  // no box: passed over
  alps.groundOverlays[1] = GroundIn(47.0, 46.0, 9.0, 8.0);
  alps.groundOverlays[2] = GroundIn(47.0, 46.0, 11.0, 10.0);
  db.InsertKmlOverlay(Kovl(L"Alps"), alps);
  vdb::KmlOverlayData_t pacific;
  pacific.groundOverlays[0] = GroundIn(1.0, -1.0, -179.0, 179.0);
  db.InsertKmlOverlay(Kovl(L"Pacific"), pacific);

  EXPECT_EQ(Names(db.FindKmlOverlaysInBox(Box(46.5, 46.4, 10.5, 10.4))), (Strings{L"Alps"}));
  // Falls into the gap between 9 and 10 degrees east. The ground overlays are tested one by one; a
  // box around both would have been hit.
  EXPECT_TRUE(db.FindKmlOverlaysInBox(Box(46.5, 46.4, 9.5, 9.4)).empty());
  EXPECT_EQ(Names(db.FindKmlOverlaysInBox(Box(0.5, -0.5, -179.5, -179.6))), (Strings{L"Pacific"}));

  // An overlay without a usable box takes no part in the bounds.
  vdb::Database_t bounded = MakeDatabase();
  // Holds the same two good boxes as before, but the single ground overlay without a box keeps the
  // whole overlay out of the bounds. Once that entry is erased, the other two count.
  bounded.InsertKmlOverlay(Kovl(L"Broken"), alps);
  EXPECT_TRUE(bounded.GetBounds().IsEmpty());
  alps.groundOverlays.erase(0);
  bounded.InsertKmlOverlay(Kovl(L"Alps"), alps);
  EXPECT_EQ(bounded.GetBounds(), alps.groundOverlays[1].GetMapBox().Union(alps.groundOverlays[2].GetMapBox()));
  // The bounds are in semicircles and are divided back to degrees, with a small tolerance for
  // rounding.
  EXPECT_NEAR(bounded.GetBounds().GetWest() / geo::kSemicirclesPerDegree, 8.0, 1e-6);
  EXPECT_NEAR(bounded.GetBounds().GetEast() / geo::kSemicirclesPerDegree, 11.0, 1e-6);
}

}  // namespace
