#pragma once
// The start, the end and the map crossings of a calculated route.

#include <cstdint>
#include <memory>
#include <string>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AbstNode.h"
#include "mpl/MPL_RouteMapSet.h"

struct MDB_route_end_point;
struct MDB_route_step;
struct MDB_route_result;

namespace mpl {

class Goal_t : public AbstNode_t {
 public:
  // The start (isStart 1) or end goal from its snapped end point and the
  // first or last route node. A route along one road passes no node: its
  // start's stretch runs along the road to the goal, `alongTo`.
  Goal_t(const MDB_route_end_point& end, std::uint32_t routeNode, std::uint32_t isStart, RouteRoadData_t& roads,
         double time, const MDB_route_end_point* alongTo = nullptr);
  // A map crossing from a step without a node. `crossingIndex` counts the
  // route's crossing goals before this one: the crossing record is the
  // route's next one.
  Goal_t(const MDB_route_step& step, std::uint32_t road, RouteRoadData_t& roads, const MDB_route_result& header,
         std::uint32_t crossingIndex);
  Goal_t(const Goal_t&) = default;

  std::unique_ptr<AbstNode_t> Clone() const override { return std::make_unique<Goal_t>(*this); }
  std::wstring GetDescription() const override { return m_label; }
  std::uint32_t GetRoadNumber() const override { return m_roadWord; }
  std::uint32_t GetRoadWord() const override { return m_roadWord; }
  std::uint16_t GetLineType() const override { return m_lineType; }
  std::uint32_t GetNodeId() const override { return m_nodeId; }
  Link_t::Iterator_t GetLinkPosition(const Link_t& link) const override;
  geo::Position_t GetPosition() const override { return m_position; }
  std::uint32_t GetMapId() const override { return m_mapId; }
  Maneuver_t GetManeuver() const override { return m_maneuver; }
  std::uint32_t GetLength() const override { return m_length; }
  std::uint32_t GetRoadOffset() const override { return m_roadOffset; }
  double GetTime() const override { return m_time; }

  std::uint32_t IsStart() const { return m_isStart; }
  bool IsOnNodeA() const { return m_onNodeA != 0; }
  std::uint16_t GetPartIndex() const { return m_partIndex; }
  std::uint16_t GetPointIndex() const { return m_pointIndex; }

 private:
  std::uint32_t m_roadOffset = 0;
  std::uint32_t m_isStart = 0;
  std::wstring m_label;
  std::uint16_t m_partIndex = 0;
  std::uint16_t m_pointIndex = 0;
  std::uint32_t m_roadWord = 0;
  std::uint16_t m_lineType = 0;
  Maneuver_t m_maneuver;
  std::uint32_t m_mapId = 0;
  std::uint8_t m_onNodeA = 0;
  std::uint32_t m_nodeId = 0xFFFFFFFF;
  geo::Position_t m_position;
  std::uint32_t m_length = 0;
  double m_time = 0;
};

}  // namespace mpl
