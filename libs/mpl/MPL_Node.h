#pragma once
// A point of a calculated route that the routing engine reports as a step
// at a graph node.

#include <cstdint>
#include <memory>
#include <string>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AbstNode.h"
#include "mpl/MPL_RouteMapSet.h"

namespace mpl {

class Node_t : public AbstNode_t {
 public:
  // Road flag bits a node adds to its road number.
  static constexpr std::uint32_t kLookAheadRoad = 0x400000;
  static constexpr std::uint32_t kForwardLookAheadRoad = 0x800000;
  static constexpr std::uint32_t kFlaggedRoad = 0x1000000;
  static constexpr std::uint32_t kCheckedRoad = 0x2000000;

  Node_t(const MDB_route_step& step, std::uint32_t road, MapReference_t* map, RouteRoadData_t& roads);
  Node_t(const Node_t&) = default;

  std::unique_ptr<AbstNode_t> Clone() const override { return std::make_unique<Node_t>(*this); }
  std::wstring GetDescription() const override { return m_label; }
  std::uint32_t GetRoadNumber() const override { return m_lineInfo.road; }
  std::uint32_t GetRoadWord() const override { return m_roadWord; }
  std::uint16_t GetLineType() const override { return m_lineType; }
  std::uint32_t GetNodeId() const override { return m_lineInfo.nodeId; }
  // On the line of another road (the road the route arrives by) the node's
  // place there is read from the road data.
  Link_t::Iterator_t GetLinkPosition(const Link_t& link) const override;
  geo::Position_t GetPosition() const override { return m_position; }
  std::uint32_t GetMapId() const override { return m_step.map_id; }
  Maneuver_t GetManeuver() const override { return Maneuver_t::FromByte(m_step.manoeuvre); }
  std::uint32_t GetLength() const override { return MetresToCircleUnits(m_step.length); }
  std::uint32_t GetRoadOffset() const override { return m_lineInfo.distance; }
  double GetTime() const override { return static_cast<double>(m_step.time); }
  Key_t MakeKey() const override;

  bool GetFlag7() const { return (m_step.flags >> 7 & 1) != 0; }
  bool GetFlag13() const { return (m_step.flags >> 13 & 1) != 0; }
  bool GetFlag8() const { return (m_step.flags >> 8 & 1) != 0; }
  bool GetFlag9() const { return (m_step.flags >> 9 & 1) != 0; }
  bool GetFlag12() const { return (m_step.flags >> 12 & 1) != 0; }
  std::uint8_t GetFlags10To11() const { return static_cast<std::uint8_t>(m_step.flags >> 10 & 3); }
  const MDB_route_step& GetStep() const { return m_step; }
  MapReference_t* GetMapReference() const { return m_map; }

 private:
  MDB_route_step m_step;
  std::uint32_t m_roadWord;
  geo::Position_t m_position;
  MapReference_t* m_map;
  RouteRoadData_t* m_roads;  // of the node's map, not owned
  std::uint16_t m_lineType = 0;
  std::wstring m_label;
  RouteRoadData_t::LineInfo_t m_lineInfo;
};

}  // namespace mpl
