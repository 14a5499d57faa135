#include "mpl/MPL_Goal.h"

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_route.h"

namespace mpl {

namespace {
constexpr const char* kGoalSource = "MPL_Goal";
constexpr std::int32_t kNoNode = -1;
}  // namespace

Goal_t::Goal_t(const MDB_route_end_point& end, std::uint32_t routeNode, std::uint32_t isStart, RouteRoadData_t& roads,
               double time, const MDB_route_end_point* alongTo)
    : m_roadOffset(end.road_offset),
      m_isStart(isStart),
      m_partIndex(end.segment),
      m_pointIndex(end.point),
      m_roadWord(static_cast<std::uint32_t>(end.road)),
      m_maneuver(isStart != 0 ? Maneuver_t::kStart : Maneuver_t::kEnd),
      m_mapId(end.map_id),
      m_position(end.lat, end.lon),
      m_time(time) {
  const bool onNodeA = routeNode == static_cast<std::uint32_t>(end.node_a);
  m_onNodeA = onNodeA ? 1 : 0;
  m_nodeId = static_cast<std::uint32_t>(onNodeA ? end.node_b : end.node_a);
  // The stretch to the next point: to the node the route leaves the road
  // by, or along the road to the other end (the distance to a node the
  // route passes not would be the whole stretch one way and nothing the
  // other, and the directions would skip the only stretch as none).
  m_length = alongTo == nullptr                     ? (onNodeA ? end.distance_a : end.distance_b)
             : alongTo->road_offset >= end.road_offset ? alongTo->road_offset - end.road_offset
                                                      : end.road_offset - alongTo->road_offset;
  if (!onNodeA) ++m_pointIndex;
  RouteRoadData_t::LineFacts_t line = roads.ReadLine(end.line_ref);
  m_lineType = line.lineType;
  m_label = std::move(line.label);
}

Goal_t::Goal_t(const MDB_route_step& step, std::uint32_t road, RouteRoadData_t& roads, const MDB_route_result& header,
               std::uint32_t crossingIndex)
    : m_isStart(1),
      m_roadWord(road),
      m_maneuver(Maneuver_t::FromByte(step.manoeuvre)),
      m_mapId(step.map_id),
      m_onNodeA(1),
      m_nodeId(static_cast<std::uint32_t>(kNoNode)),
      m_length(step.length),
      m_time(static_cast<double>(step.time)) {
  // Each crossing goal takes the route's next crossing record: a route over
  // several maps or products has one record per crossing, of types 1 to 4.
  unsigned countLine = 0, typeLine = 0;
  switch (m_maneuver.GetKind()) {
    case Maneuver_t::kEnterMap:
      countLine = 78;
      typeLine = 80;
      break;
    case Maneuver_t::kLeaveMap:
      countLine = 86;
      typeLine = 88;
      break;
    default:
      throw glo::Assert_t(kGoalSource, 101);
  }
  if (header.crossings == nullptr || crossingIndex >= header.crossing_count) throw glo::Assert_t(kGoalSource, countLine);
  const std::uint8_t type = m_maneuver.GetCrossingType();
  if (type < 1 || type > 4) throw glo::Assert_t(kGoalSource, typeLine);
  const MDB_route_crossing& crossing = header.crossings[crossingIndex];
  m_position = geo::Position_t(crossing.lat, crossing.lon);
  m_pointIndex = static_cast<std::uint16_t>(crossing.next_point);
  m_partIndex = roads.GetPartIndex(road, crossing.line_ref);
  RouteRoadData_t::LineFacts_t line = roads.ReadLine(crossing.line_ref);
  m_lineType = line.lineType;
  m_label = std::move(line.label);
}

Link_t::Iterator_t Goal_t::GetLinkPosition(const Link_t& link) const {
  if (link.GetRoad() != GetRoadNumber()) throw glo::Assert_t(kGoalSource, 114);
  return link.At(m_partIndex, m_pointIndex);
}

}  // namespace mpl
