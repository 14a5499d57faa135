#pragma once
// A calculated road route of one leg: its points in driving order (goals
// and nodes, each with its direction sentence), the totals of the engine's
// result and the graph nodes where it leaves the start's road and reaches
// the goal's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_NodeList.h"
#include "mpl/MPL_RouteMapSet.h"

struct MDB_route_result;
struct MDB_route_end_point;

namespace mpl {

// The engine named a map that the leg's map set does not hold.
class AutoRoutingMapException_t : public glo::Exception_t {
 public:
  AutoRoutingMapException_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

class AutoRouteImpl_t {
 public:
  AutoRouteImpl_t() = default;
  // The route from the engine's result at the head of its work area and the
  // end points it wrote back into the request.
  AutoRouteImpl_t(bool describeStart, const MDB_route_result& result, std::uint8_t travelMode,
                  const MDB_route_end_point& start, const MDB_route_end_point& goal, const RouteMapSet_t& maps);

  // Gives every point its direction sentence; a point whose sentence comes
  // out empty keeps its text.
  void MakeDirections(const RouteMapSet_t& maps);
  // The name of the road the driver takes at point i.
  std::wstring GetRoadName(std::size_t i, const RouteMapSet_t& maps) const;
  // One of a triple of sentences: a ramp sentence when point i's road is a
  // ramp (without a name the plain one), otherwise the named road sentence.
  std::wstring TurnText(const std::wstring& name, const RouteMapSet_t& maps, const AbstNode_t& node,
                        unsigned plainRamp, unsigned namedRamp, unsigned namedRoad) const;
  // The start sentence for the road of point i: "Get on ... north".
  std::wstring GetOnText(std::size_t i, const RouteMapSet_t& maps) const;
  // Replaces the sentences of the points where the route leaves a road by
  // an exit whose sign the map carries.
  void MakeSignTexts(const RouteMapSet_t& maps);
  Link_t MakeLink(const AbstNode_t& node, const RouteMapSet_t& maps) const;
  static std::wstring FormatOne(unsigned id, const std::wstring& argument);

  bool describeStart = false;
  std::uint32_t totalLength = 0;  // metres
  std::uint32_t totalTime = 0;    // seconds; 0xFFFFFFFF when a step has none
  std::uint32_t outsideLength = 0;
  NodeList_t nodes;
  std::uint32_t startNode = 0;
  std::uint32_t goalNode = 0;
  std::uint8_t travelMode = 0;
};

// The compass sentence of the start for a bearing in degrees: 6525 (north)
// to 6532 (northwest); above 337.5 north again.
unsigned CompassTextId(double bearing);
// The travel verb of the start sentence: 6794 walk (mode 4), 6795 ride
// (mode 5), 6793 drive.
unsigned TravelVerbId(std::uint8_t travelMode);

// The side of a turn for the sign sentences: 0 right, 1 left, 2 none.
std::uint8_t GetTurnSide(const Maneuver_t& maneuver);
// The sentence of a sign row by side.
std::wstring FormatSideText(const Maneuver_t& maneuver, unsigned right, unsigned left, unsigned plain,
                            const std::vector<std::wstring>& arguments);
// Keep sentences for keep manoeuvres (24, 25), turn sentences otherwise; a
// manoeuvre without side fails the check.
std::wstring FormatKeepTurnText(const Maneuver_t& maneuver, unsigned keepRight, unsigned turnRight, unsigned keepLeft,
                                unsigned turnLeft, const std::vector<std::wstring>& arguments);
// The sentence of an exit's sign on the road data of the exit's map.
std::wstring MakeRoadSignText(RouteRoadData_t& roads, const MDB_road_exit& exit, const Maneuver_t& maneuver,
                              const std::wstring& name);
// The exit entries of a road from the map's tables (MDB_road_exit_first and
// MDB_road_exit_next); a failure other than the end throws MdbException_t.
std::vector<MDB_road_exit> GetRoadExits(const MDB_road_table_src& source, std::uint32_t road, std::uint16_t from,
                                        std::uint16_t to, std::uint32_t mapId);

class AutoRoute_t {
 public:
  AutoRoute_t() : m_impl(std::make_unique<AutoRouteImpl_t>()) {}
  explicit AutoRoute_t(std::unique_ptr<AutoRouteImpl_t> impl) : m_impl(std::move(impl)) {}
  AutoRoute_t(const AutoRoute_t& other) : m_impl(std::make_unique<AutoRouteImpl_t>(*other.m_impl)) {}
  AutoRoute_t& operator=(const AutoRoute_t& other) {
    if (this != &other) m_impl = std::make_unique<AutoRouteImpl_t>(*other.m_impl);
    return *this;
  }

  const NodeList_t& GetNodes() const { return m_impl->nodes; }
  NodeList_t& GetNodes() { return m_impl->nodes; }
  std::uint32_t GetStartNode() const { return m_impl->startNode; }
  std::uint32_t GetGoalNode() const { return m_impl->goalNode; }
  std::uint32_t GetTotalLength() const { return m_impl->totalLength; }
  std::uint32_t GetTotalTime() const { return m_impl->totalTime; }
  std::uint32_t GetOutsideLength() const { return m_impl->outsideLength; }
  std::uint8_t GetTravelMode() const { return m_impl->travelMode; }
  bool IsEmpty() const { return m_impl->nodes.empty(); }

 private:
  std::unique_ptr<AutoRouteImpl_t> m_impl;
};

}  // namespace mpl
