/*
 * Builds a route point from an engine step at a graph node, and the key that describes it. The
 * constructor reads the road data once and keeps the line info, position, line type and label, so
 * only a position on another road goes back to the reader, which must therefore outlive the node.
 */
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_Node.h"

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_lib_eplt.h"

namespace mpl {

Node_t::Node_t(const MDB_route_step& step, std::uint32_t road, MapReference_t* map, RouteRoadData_t& roads)
    : m_step(step), m_roadWord(road), m_map(map), m_roads(&roads) {
  m_lineInfo = roads.GetLineInfo(road, MDB_route_step_node(step));
  m_position = roads.GetNodePosition(MDB_route_step_node(step));
  const RouteRoadData_t::RoadFacts_t facts = roads.ReadRoad(road);
  switch (GetManeuver().GetKind()) {
    case Maneuver_t::kLeaveMap:
    case Maneuver_t::kEnterMap:
    case Maneuver_t::kStart:
    case Maneuver_t::kEnd:
      break;
    default:
      // The bits are added, not or-ed, so the road must arrive with them clear. Road 5 with step
      // flags 7 and 8 set, flag 6 clear and a zero flag byte becomes 0x2C00005.
      if (GetFlag7()) {
        m_roadWord += kLookAheadRoad;
        if ((step.flags >> 6 & 1) == 0) m_roadWord += kForwardLookAheadRoad;
      }
      if (facts.flagByte != 0) m_roadWord += kFlaggedRoad;
      if (GetFlag8()) m_roadWord += kCheckedRoad;
      break;
  }
  if (!facts.hasParts) throw glo::Assert_t("MPL_Node", 89);
  m_lineType = facts.firstPart.lineType;
  m_label = facts.firstPart.label;
}

Link_t::Iterator_t Node_t::GetLinkPosition(const Link_t& link) const {
  if (link.GetRoad() == m_lineInfo.road) return link.At(m_lineInfo.partIndex, m_lineInfo.pointIndex);
  const RouteRoadData_t::LineInfo_t there = m_roads->GetLineInfo(link.GetRoad(), m_lineInfo.nodeId);
  return link.At(there.partIndex, there.pointIndex);
}

AbstNode_t::Key_t Node_t::MakeKey() const {
  MDB_route_key_type d;
  FillKeyDescriptor(d);
  d.flags[0] = GetFlag7() ? 1 : 0;
  d.flags[1] = GetFlag13() ? 1 : 0;
  d.flags[3] = GetFlag8() ? 1 : 0;
  d.flags[5] = GetFlag9() ? 1 : 0;
  d.flags[6] = GetFlag12() ? 1 : 0;
  d.road_class = GetFlags10To11();
  return MakeKeyFrom(KeyKindOf(GetManeuver()), d, "MPL_Node", 256);
}

}  // namespace mpl
