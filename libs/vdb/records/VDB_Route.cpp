/*
 * Builds, edits, measures and streams routes: a row of points in which each point's path is the
 * leg that leaves it, so the last point's path leads to no further point. Edits therefore set the
 * path of the point before the change and then refresh the bounds from the paths. Waypoint
 * positions and times are looked up by key in the database passed in. Streaming runs from route to
 * point to path, with the format version deciding which fields exist; reading fills a blank object
 * that replaces the target once it is complete.
 */
#include "vdb/records/VDB_Route.h"

#include <algorithm>
#include <iterator>

#include "geo/GEO_Stream.h"
#include "geo/GEO_Vector.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_StreamForms.h"
#include "vdb/records/VDB_Track.h"

namespace vdb {

namespace {
// Format versions at which fields enter the stream; Write and Read test them in the same order, so
// a change to one needs the other. Version 110, for example, has the subclass tail (108) and the
// color (109) but not the reserved fields (112).
constexpr std::uint16_t kFormatWithSubclassTail = 108;
constexpr std::uint16_t kFormatWithReserved = 112;
constexpr std::uint16_t kFormatWithColor = 109;
constexpr std::uint16_t kFormatWithMarked = 113;
constexpr std::uint16_t kFormatWithShape = 115;
constexpr std::uint16_t kFormatWithValues = 117;
constexpr std::uint16_t kFormatWithRouteId = 118;
// Works the other way round from its neighbours: it is the last version with a one-byte map code,
// so 100 reads a single byte and 101 reads mapCode at its own width.
constexpr std::uint16_t kFormatWithByteMapCode = 100;
constexpr std::uint32_t kPointsReservedAhead = 1024;
}  // namespace

// ---------------------------------------------------------------------- Path_t

namespace {
const geo::Position_t& PositionOf(const WaypointId_t& key, const Database_t& database, unsigned line) {
  const Waypoint_t* waypoint = database.FindWaypoint(key);
  if (waypoint == nullptr) throw KeyNotFound_t(key, "VDB_Path", line);
  return waypoint->position;
}
}  // namespace

Path_t::Path_t(const WaypointId_t& from, const WaypointId_t& to, const Database_t& database) {
  const geo::Position_t& a = PositionOf(from, database, 43);
  const geo::Position_t& b = PositionOf(to, database, 46);
  SetPolyline(geo::Segment_t(a, b).GreatCirclePolyline());
}

// Makes a drawn leg. The two waypoint positions are put before and after the shape, so the shape
// holds just the points between them and may be empty.
Path_t::Path_t(const WaypointId_t& from, const WaypointId_t& to, const Database_t& database,
               const geo::Polyline_t& shape)
    : type(kDrawn), direction(kForward) {
  geo::Polyline_t line;
  line.Append(PositionOf(from, database, 116));
  line.AppendAll(shape);
  line.Append(PositionOf(to, database, 119));
  SetPolyline(line);
}

Path_t::Path_t(const RoadLinkIntf_t& link, const geo::Polyline_t& polyline)
    : type(kRoad), linkId(link.GetLinkId()), mapId(link.GetMapId()), mapCode(link.GetMapCode()), direction(kForward) {
  SetPolyline(polyline);
}

glo::Optional_t<geo::Vector_t> Path_t::GetDirectVector() const {
  const geo::Polyline_t::Points_t& p = polyline.GetPoints();
  if (p.size() < 2) return {};
  return geo::Vector_t(geo::Segment_t(p.front(), p.back()));
}

// Sets line and box together, because Route_t::RecalculateBounds goes by the box and does not look
// at the points.
void Path_t::SetPolyline(const geo::Polyline_t& shape) {
  polyline = shape;
  bounds = geo::Box_t(polyline);
}

// A direct path is measured from end to end, other types add up their pieces: with points A, B and
// C, kDirect gives A to C, while kRoad gives A to B plus B to C. Fewer than two points give 0.
double Path_t::GetLength() const {
  const geo::Polyline_t::Points_t& p = polyline.GetPoints();
  if (type == kDirect) return p.size() < 2 ? 0.0 : geo::GreatCircleDistance(p.front(), p.back());
  double length = 0.0;
  for (std::size_t i = 1; i < p.size(); ++i) length += geo::GreatCircleDistance(p[i - 1], p[i]);
  return length;
}

void Path_t::Write(DocContext_t& context) const {
  const std::uint16_t v = context.GetFormatVersion();
  const unsigned dv = context.GetDataVersion();
  WriteText(name, context);
  bin::ostream& out = context.GetOutput();
  out << static_cast<std::uint32_t>(type) << static_cast<std::uint32_t>(linkId) << mapId << mapCode
      << static_cast<std::uint32_t>(direction);
  geo::WritePolyline(out, dv, polyline);
  geo::WriteBox(out, dv, bounds);
  if (v >= kFormatWithSubclassTail) out.write(subclassTail.data(), static_cast<std::uint32_t>(subclassTail.size()));
  if (v >= kFormatWithReserved) {
    geo::WritePolyline(out, dv, geo::Polyline_t());
    geo::WriteBox(out, dv, geo::Box_t());
  }
}

void Path_t::Read(DocContext_t& context) { ReadReplacing(*this, context, &Path_t::ReadIntoBlank); }

// Needs a newly made object: fields the format version lacks keep the value they had, and a
// failure can leave earlier fields already filled. RoutePoint_t calls it directly, because the
// path of a blank point is itself blank.
void Path_t::ReadIntoBlank(DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  const std::uint16_t v = context.GetFormatVersion();
  const unsigned dv = context.GetDataVersion();
  Path_t& fresh = *this;
  ReadText(fresh.name, context);
  std::uint32_t typeValue = 0, link = 0, directionValue = 0;
  in >> typeValue >> link >> fresh.mapId;
  if (v <= kFormatWithByteMapCode) {
    std::uint8_t code = 0;
    in >> code;
    fresh.mapCode = code;
  } else {
    in >> fresh.mapCode;
  }
  in >> directionValue;
  geo::ReadPolyline(in, dv, fresh.polyline);
  geo::ReadBox(in, dv, fresh.bounds);
  if (v >= kFormatWithSubclassTail) {
    SubclassTail_t tail{};
    in.read(tail.data(), static_cast<std::uint32_t>(tail.size()));
    if (in.good() && in.gcount() == tail.size()) fresh.subclassTail = tail;
    else in.setstate(bin::ios::failbit);
  }
  if (v >= kFormatWithReserved) {
    geo::Polyline_t reservedLine;
    geo::Box_t reservedBox;
    geo::ReadPolyline(in, dv, reservedLine);
    geo::ReadBox(in, dv, reservedBox);
  }
  if (!in.good()) return;
  // Checked before the casts, since the numbers come from the document. kDirect and kBackward
  // serve as the highest values allowed, so an enumerator added above them must move these limits.
  if (typeValue > kDirect || directionValue > kBackward) {
    in.setstate(bin::ios::failbit);
    return;
  }
  fresh.type = static_cast<Type_t>(typeValue);
  // Write sent the signed id as 32 unsigned bits; the cast restores it, so -1 travels as
  // 4294967295 and comes back as -1.
  fresh.linkId = static_cast<std::int32_t>(link);
  fresh.direction = static_cast<Direction_t>(directionValue);
}

// ---------------------------------------------------------------- RoutePoint_t

bool RoutePoint_t::operator==(const RoutePoint_t& other) const {
  // The path takes no part: points with equal keys, times and values are equal even when their
  // legs run differently, and the route comparisons inherit this.
  return key.GetName() == other.key.GetName() && key.IsAutoRoutePoint() == other.key.IsAutoRoutePoint() &&
         time1 == other.time1 && time2 == other.time2 && span == other.span && value1 == other.value1 &&
         value2 == other.value2 && flag == other.flag;
}

void RoutePoint_t::Write(DocContext_t& context) const {
  const std::uint16_t v = context.GetFormatVersion();
  key.Write(context);
  path.Write(context);
  if (v >= kFormatWithColor) {
    WriteOptionalTime(context, time1);
    WriteOptionalTime(context, time2);
  }
  if (v >= kFormatWithValues) {
    WriteOptional8(context, span);
    WriteOptionalDouble(context, value1);
  }
  if (v >= kFormatWithRouteId) {
    WriteOptionalDouble(context, value2);
    WriteOptionalBool(context, flag);
  }
}

void RoutePoint_t::Read(DocContext_t& context) { ReadReplacing(*this, context, &RoutePoint_t::ReadIntoBlank); }

void RoutePoint_t::ReadIntoBlank(DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  const std::uint16_t v = context.GetFormatVersion();
  RoutePoint_t& fresh = *this;
  fresh.key.Read(context);
  if (!in.good()) return;
  fresh.path.ReadIntoBlank(context);
  if (v >= kFormatWithColor) {
    ReadOptionalTime(context, fresh.time1);
    ReadOptionalTime(context, fresh.time2);
  }
  if (v >= kFormatWithValues) {
    ReadOptionalTimeSpan(context, fresh.span);
    ReadOptionalDouble(context, fresh.value1);
  }
  if (v >= kFormatWithRouteId) {
    ReadOptionalDouble(context, fresh.value2);
    ReadOptionalBool(context, fresh.flag);
  }
}

// --------------------------------------------------------------------- Route_t

void Route_t::AppendVia(const RoutePoint_t& point, const Path_t& path) {
  // The given path leads to the new point, so it belongs to the point that was last. On an empty
  // route there is no such point and the path is dropped.
  if (!points.empty()) points.back().path = path;
  points.push_back(point);
  RecalculateBounds();
}

// Puts the point before `where`, with previousPath as the leg that now leads to it; at the
// beginning previousPath goes unused. Continue with the returned iterator, and after a run of
// inserts with recomputeBounds false call RecalculateBounds once.
Route_t::Points_t::iterator Route_t::InsertPoint(Points_t::iterator where, const RoutePoint_t& point,
                                                 const Path_t& previousPath, bool recomputeBounds) {
  if (where != points.begin()) std::prev(where)->path = previousPath;
  Points_t::iterator inserted = points.insert(where, point);
  if (recomputeBounds) RecalculateBounds();
  return inserted;
}

// Erasing B from A, B, C gives A the previousPath, which must now lead to C. Erasing the first
// point ignores previousPath. `where` must not be the end.
Route_t::Points_t::iterator Route_t::ErasePoint(Points_t::iterator where, const Path_t& previousPath) {
  if (where != points.begin()) std::prev(where)->path = previousPath;
  Points_t::iterator next = points.erase(where);
  RecalculateBounds();
  return next;
}

// Joins the legs in point order. Read is the one method here that calls it: AppendVia,
// InsertPoint, ErasePoint and Reverse leave the joined line as it was until this runs.
void Route_t::RebuildPolyline() {
  geo::Polyline_t joined;
  for (const RoutePoint_t& point : points) joined.AppendAll(point.path.polyline);
  polyline = joined;
}

void Route_t::RecalculateBounds() {
  geo::Box_t box;
  for (const RoutePoint_t& point : points) box.Extend(point.path.bounds);
  bounds = box;
}

double Route_t::GetLength() const {
  double length = 0.0;
  for (const RoutePoint_t& point : points) length += point.path.GetLength();
  return length;
}

// Turns A, B, C with legs AB and BC into C, B, A: C receives BC and B receives AB, both turned
// round, while A, now last, receives the path C had.
void Route_t::Reverse() {
  if (points.empty()) return;
  const Path_t lastPath = points.back().path;
  std::vector<Path_t> oldPaths;
  oldPaths.reserve(points.size());
  // Copied before the points move, because reversing them carries each path along with its old
  // point.
  for (const RoutePoint_t& point : points) oldPaths.push_back(point.path);
  std::reverse(points.begin(), points.end());
  const std::size_t n = points.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The point now at i was old point n-1-i; the one following it was old
    // point n-2-i, whose path led to it.
    Path_t path = oldPaths[n - 2 - i];
    if (path.direction == Path_t::kForward)
      path.direction = Path_t::kBackward;
    else if (path.direction == Path_t::kBackward)
      path.direction = Path_t::kForward;
    // The box needs no update: the same points in another order have the same bounds.
    std::reverse(path.polyline.GetPoints().begin(), path.polyline.GetPoints().end());
    points[i].path = std::move(path);
  }
  points.back().path = lastPath;
  std::reverse(shape.GetPoints().begin(), shape.GetPoints().end());
}

void Route_t::SetPreferences(const RoutePreferencesIntf_t& values) { preferences = RoutePreferences_t(values); }

// Adds up the ete of the waypoints, but gives an empty result when two neighbours are both via
// points, with no calculated points between them. So via, auto, via has a time and via, via has
// none; an empty route gives zero.
glo::Optional_t<glo::TimeSpan_t> Route_t::GetTime(const Database_t& database) const {
  double seconds = 0.0;
  for (Points_t::const_iterator it = points.begin(); it != points.end(); ++it) {
    const Waypoint_t* waypoint = database.FindWaypoint(it->key);
    if (waypoint == nullptr) throw glo::Assert_t("VDB_Route", 635);
    seconds += waypoint->ete;
    const Points_t::const_iterator next = std::next(it);
    if (next != points.end() && !it->key.IsAutoRoutePoint() && !next->key.IsAutoRoutePoint()) return {};
  }
  return glo::TimeSpan_t(seconds);
}

Waypoint_t Route_t::GetViaWaypoint(Points_t::const_iterator it, const Database_t& database) const {
  if (it == points.end()) throw glo::Assert_t("VDB_Route", 588);
  const Waypoint_t* waypoint = database.FindWaypoint(it->key);
  if (waypoint == nullptr) throw KeyNotFound_t(it->key, "VDB_Route", 593);
  return *waypoint;
}

Waypoint_t Route_t::GetNextWaypoint(Points_t::const_iterator it, const Database_t& database) const {
  if (it == points.end() || std::next(it) == points.end()) throw glo::Assert_t("VDB_Route", 608);
  const Points_t::const_iterator next = std::next(it);
  const Waypoint_t* waypoint = database.FindWaypoint(next->key);
  if (waypoint == nullptr) throw KeyNotFound_t(next->key, "VDB_Route", 613);
  return *waypoint;
}

// The last point yields its own position twice; FindNearestLeg takes equal ends as the sign to
// skip it.
std::pair<geo::Position_t, geo::Position_t> Route_t::GetLegEnds(Points_t::const_iterator it,
                                                                const Database_t& database) const {
  const geo::Position_t from = GetViaWaypoint(it, database).position;
  if (std::next(it) == points.end()) return {from, from};
  return {from, GetNextWaypoint(it, database).position};
}

// Measures the position against the stretches between neighbouring points, then steps back from
// the nearest one to the via point its leg began at. A position beside no stretch gives the end. A
// waypoint missing from the database throws through GetLegEnds.
Route_t::via_iterator Route_t::FindNearestLeg(const geo::Position_t& position, const Database_t& database) {
  Points_t::iterator best = points.end();
  double bestDistance = 0.0;
  for (Points_t::iterator it = points.begin(); it != points.end(); ++it) {
    const std::pair<geo::Position_t, geo::Position_t> ends = GetLegEnds(it, database);
    // The last point (or a leg that ends where it starts) has no leg to be beside.
    if (ends.first == ends.second) continue;
    double crossTrack = 0.0;
    geo::Position_t foot;
    geo::LegPlace_t where = geo::LegPlace_t::kBeforeStart;
    geo::NearestPointOnLeg(geo::Segment_t(ends.first, ends.second), position, crossTrack, foot, where);
    if (where != geo::LegPlace_t::kOnLeg) continue;
    // (No <cmath> here: glibc declares a function named jnl, which collides
    // with the journal namespace that the database header brings in.)
    const double distance = crossTrack < 0.0 ? -crossTrack : crossTrack;
    // Of equal distances the later leg wins.
    if (best == points.end() || distance <= bestDistance) {
      best = it;
      bestDistance = distance;
    }
  }
  return ViaOf(best);
}

namespace {
// In via, auto, auto, via, index 2 goes back to index 0. The end is returned untouched, since it
// has no key to read, and the walk stops at the first point whatever its kind.
template <class Iterator>
Iterator StepBackToVia(Iterator first, Iterator it, Iterator end) {
  if (it == end) return it;
  while (it != first && it->key.IsAutoRoutePoint()) --it;
  return it;
}
}  // namespace

Route_t::via_iterator Route_t::ViaOf(Points_t::iterator it) {
  return via_iterator(StepBackToVia(points.begin(), it, points.end()), points.end());
}

Route_t::const_via_iterator Route_t::ViaOf(Points_t::const_iterator it) const {
  return const_via_iterator(StepBackToVia(points.cbegin(), it, points.cend()), points.cend());
}

namespace {
// A maneuver byte: the low five bits are its kind, the high three a further
// value that some kinds carry.
constexpr std::uint8_t ManeuverKind(std::uint8_t maneuver) { return maneuver & 0x1F; }
// Maneuver 53 is 0x35: its low five bits give kind 21 and its high three give 1.
constexpr std::uint8_t ManeuverHighBits(std::uint8_t maneuver) { return maneuver >> 5; }
constexpr std::uint8_t kKindAvoidableLink = 22;
constexpr std::uint8_t kKindStart = 20;
constexpr std::uint8_t kKindMarker = 21;
constexpr std::uint8_t kKindStop = 23;
}  // namespace

// Lists the road links of a route as avoidances. Four points give at most one link, with the
// route's own nodes; from five up, each point but the last may give a link that runs to the next
// point's node. Fewer than four points give an empty list.
void Route_t::CollectRoadAvoidances(const Database_t& database, RouteAvoidanceList_t& list) const {
  list.clear();
  if (points.size() == 4) {
    for (const RoutePoint_t& point : points) {
      const Waypoint_t* waypoint = database.FindWaypoint(point.key);
      if (waypoint == nullptr || !waypoint->maneuver.IsSet() ||
          ManeuverKind(waypoint->maneuver.Get()) != kKindAvoidableLink)
        continue;
      list.push_back({point.path.mapId, static_cast<std::uint32_t>(point.path.linkId), startNodeId, stopNodeId});
      return;
    }
    return;
  }
  if (points.size() < 5) return;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Waypoint_t* p = database.FindWaypoint(points[i].key);
    if (p == nullptr || !p->maneuver.IsSet()) continue;
    const std::uint8_t maneuver = p->maneuver.Get();
    const std::uint8_t kind = ManeuverKind(maneuver);
    // Such points start no link of their own. Kind 21 is skipped when its high bits are set (53)
    // and kept when they are clear (21).
    if (kind == kKindStop || kind == kKindStart || (kind == kKindMarker && ManeuverHighBits(maneuver) != 0)) continue;
    const Waypoint_t* q = database.FindWaypoint(points[i + 1].key);
    if (q == nullptr) continue;
    list.push_back({points[i].path.mapId, static_cast<std::uint32_t>(points[i].path.linkId),
                    static_cast<std::uint32_t>(p->routeData), static_cast<std::uint32_t>(q->routeData)});
  }
  if (list.empty()) return;
  // The calculated route begins and ends inside its first and last links.
  list.front().startNodeId = startNodeId;
  // With the route's start node put in, an entry may run from node 7 to node 7; it covers no
  // stretch and is dropped.
  if (list.front().startNodeId == list.front().stopNodeId) list.erase(list.begin());
  // Dropping the first entry may have emptied the list: there is no last one.
  if (list.empty()) return;
  // With a single entry this is also the front one, which then carries both of the route's nodes.
  list.back().stopNodeId = stopNodeId;
  if (list.back().startNodeId == list.back().stopNodeId) list.pop_back();
}

void Route_t::Write(DocContext_t& context) const {
  const std::uint16_t v = context.GetFormatVersion();
  const unsigned dv = context.GetDataVersion();
  bin::ostream& out = context.GetOutput();
  geo::WriteBox(out, dv, bounds);
  out << static_cast<std::uint32_t>(points.size());
  for (const RoutePoint_t& point : points) point.Write(context);
  WriteLinks(context, links);
  if (v >= kFormatWithColor) {
    out << color;
    // Data versions below kDataVersionWithoutPlaceholders have a preferences block whether this
    // byte is 1 or 0, so defaults are written when none are set; Read takes them in and discards
    // them.
    out << static_cast<std::uint8_t>(preferences.IsSet() ? 1 : 0);
    if (preferences.IsSet())
      preferences.Get().Write(context);
    else if (dv < geo::kDataVersionWithoutPlaceholders)
      RoutePreferences_t().Write(context);
    WriteText(comment, context);
  }
  if (v >= kFormatWithMarked) out << static_cast<std::uint8_t>(marked ? 1 : 0);
  if (v >= kFormatWithShape) {
    geo::WritePolyline(out, dv, shape);
    geo::WriteBox(out, dv, shapeBounds);
  }
  if (v >= kFormatWithRouteId) WriteOptional8(context, routeId);
}

// Builds the route aside and moves it in at the end, so a failed stream leaves this route as it
// was.
void Route_t::Read(DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  const std::uint16_t v = context.GetFormatVersion();
  const unsigned dv = context.GetDataVersion();
  Route_t fresh;
  geo::Box_t storedBounds;
  geo::ReadBox(in, dv, storedBounds);
  const std::uint32_t count = ReadCount(context, 1);
  // The count is outside input: what is reserved ahead is bounded too.
  fresh.points.reserve(std::min<std::uint32_t>(count, kPointsReservedAhead));
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    // Read in place; a failed point fails the whole route, which is dropped.
    fresh.points.emplace_back().ReadIntoBlank(context);
    if (!in.good()) return;
  }
  ReadLinks(context, fresh.links);
  if (v >= kFormatWithColor) {
    ReadColor(context, fresh.color);
    std::uint8_t present = 0;
    in >> present;
    if (!in.good()) return;
    if (present != 0 || dv < geo::kDataVersionWithoutPlaceholders) {
      RoutePreferences_t preferences;
      preferences.Read(context);
      if (present != 0) fresh.preferences = preferences;
    }
    ReadText(fresh.comment, context);
  }
  if (v >= kFormatWithMarked) {
    std::uint8_t byte = 0;
    in >> byte;
    fresh.marked = byte != 0;
  }
  if (v >= kFormatWithShape) {
    geo::ReadPolyline(in, dv, fresh.shape);
    geo::ReadBox(in, dv, fresh.shapeBounds);
  }
  if (v >= kFormatWithRouteId) ReadOptionalUInt64(context, fresh.routeId);
  if (!in.good()) return;
  // The joined line is not in the stream, so it is made from the legs.
  fresh.RebuildPolyline();
  // The stored box is outside input: the bounds follow the legs read.
  fresh.RecalculateBounds();
  *this = std::move(fresh);
}

}  // namespace vdb
