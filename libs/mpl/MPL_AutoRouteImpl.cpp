/*
 * Turns one result of the routing engine into an ordered list of route points and gives them their
 * driving texts. The constructor adds the start, one point for each step and the goal, changing to
 * another map of the set when a step names one. It then runs MakeDirections and, after it,
 * MakeSignTexts over the finished list; the order matters because a sign text replaces the
 * direction text its point already has. Road names and shapes come from the road data in the map
 * set, so the maps of the points have to be in it.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_Goal.h"
#include "mpl/MPL_Maneuver.h"
#include "mpl/MPL_Node.h"

namespace mpl {

namespace {
constexpr const char* kAutoRouteSource = "MPL_AutoRouteImpl";
// Marks a step that brings no road number: all 24 low bits set. Such a step takes over the road of
// the point before it.
constexpr std::uint32_t kNoStepRoad = 0xFFFFFF;
constexpr std::uint32_t kCrossingStepNode = 0xFFFFFF;
constexpr std::int32_t kEndWithoutNode = -1;

// A map that is not in the set and one without road data end in the same exception, so the
// constructor may dereference roads without a check. The line argument only goes into the
// exception.
const RouteMapSet_t::Element_t& FindRouteMap(const RouteMapSet_t& maps, std::uint32_t mapId, unsigned line) {
  const RouteMapSet_t::Iterator_t it = maps.Find(mapId);
  if (it == maps.End() || it->roads == nullptr) throw AutoRoutingMapException_t(kAutoRouteSource, line);
  return *it;
}

// The graph node at which the route leaves (or reaches) the road stretch of
// an end point, given the route's node next to it.
std::uint32_t NodeOffEndRoad(const MDB_route_end_point& end, std::uint32_t routeNode) {
  // Yields the end of the road opposite to routeNode. With node_a 5 and node_b 9, routeNode 5
  // gives 9 and routeNode 9 gives 5. An end of -1 is passed over in favour of the other one, so
  // with node_b -1 the answer is node_a even when routeNode is node_a itself.
  if ((routeNode == static_cast<std::uint32_t>(end.node_a) && end.node_b != kEndWithoutNode) || end.node_a == kEndWithoutNode) {
    return static_cast<std::uint32_t>(end.node_b);
  }
  return static_cast<std::uint32_t>(end.node_a);
}
}  // namespace

AutoRouteImpl_t::AutoRouteImpl_t(bool describeStart_, const MDB_route_result& result, std::uint8_t travelMode_,
                                 const MDB_route_end_point& start, const MDB_route_end_point& goal,
                                 const RouteMapSet_t& maps)
    : describeStart(describeStart_),
      totalLength(result.length),
      totalTime(result.time),
      outsideLength(result.start_length),
      travelMode(travelMode_) {
  // A count without a step array is treated as no steps, which keeps the accesses to result.steps
  // below off a null pointer.
  const bool hasSteps = result.step_count != 0 && result.steps != nullptr;
  // Two ends on one road need no search: the engine answers with a single
  // step without node that is no map crossing. The route leaves the start
  // towards the goal's side of it and reaches the goal from the start's.
  const bool alongOneRoad = hasSteps && result.step_count == 1 &&
                            MDB_route_step_node(result.steps[0]) == kCrossingStepNode &&
                            !Maneuver_t::FromByte(result.steps[0].manoeuvre).IsMapCrossing();
  // Equal offsets count as goal ahead, so both ends of the route make the same choice of side.
  const bool goalAhead = goal.road_offset >= start.road_offset;
  std::uint32_t first = static_cast<std::uint32_t>(start.node_a);
  if (alongOneRoad) {
    first = static_cast<std::uint32_t>(goalAhead ? start.node_b : start.node_a);
    // With the start at offset 100 and the goal at 300 the goal is ahead: first becomes the
    // start's node_b, and startNode its node_a, the end left behind.
    startNode = NodeOffEndRoad(start, first);
  } else if (hasSteps) {
    first = MDB_route_step_node(result.steps[0]);
    startNode = NodeOffEndRoad(start, first);
  } else {
    startNode = first;
  }
  // Gives goalNode a value for routes in which no step sets one, such as those whose steps are all
  // map crossings; NodeOffEndRoad reads it further down.
  goalNode = startNode;

  const RouteMapSet_t::Element_t* current = &FindRouteMap(maps, start.map_id, 246);
  std::uint32_t currentId = start.map_id;
  // The start point is pushed before the loop because a step without road reads nodes.back(). The
  // goal is passed along only when both ends share one road, where no step point lies between
  // them.
  nodes.push_back(std::make_unique<Goal_t>(start, first, 1, *current->roads, static_cast<double>(result.start_time),
                                           alongOneRoad ? &goal : nullptr));

  std::uint32_t crossings = 0;
  // The single step of a route along one road is left out, so that list holds just the start and
  // the goal.
  for (std::uint32_t i = 0; hasSteps && !alongOneRoad && i < result.step_count; ++i) {
    const MDB_route_step& step = result.steps[i];
    // The map is looked up again only when the id changes; current and currentId have to change
    // together, since the goal's lookup after the loop relies on currentId too.
    if (step.map_id != currentId) {
      current = &FindRouteMap(maps, step.map_id, 289);
      currentId = step.map_id;
    }
    std::uint32_t road = MDB_route_step_road(step);
    if (road == kNoStepRoad) road = nodes.back().GetRoadNumber();
    const std::uint32_t node = MDB_route_step_node(step);
    if (node == kCrossingStepNode) {
      // Crossings are numbered from 0 in driving order: the first one in the result gets 0, the
      // second 1.
      nodes.push_back(std::make_unique<Goal_t>(step, road, *current->roads, result, crossings++));
    } else {
      // Follows the last step that has a node, so after the loop this is the graph node next to
      // the goal.
      goalNode = node;
      nodes.push_back(std::make_unique<Node_t>(step, road, current->map, *current->roads));
    }
  }

  std::uint32_t last =
      hasSteps ? MDB_route_step_node(result.steps[result.step_count - 1]) : static_cast<std::uint32_t>(goal.node_a);
  if (alongOneRoad) {
    // Mirrors the choice made for the start: a goal that lies ahead is reached from its node_a,
    // one that lies behind from its node_b.
    last = static_cast<std::uint32_t>(goalAhead ? goal.node_a : goal.node_b);
    goalNode = last;
  }
  // Moves goalNode from the node before the goal to the far end of the goal's road, as was done
  // for startNode.
  goalNode = NodeOffEndRoad(goal, goalNode);
  if (goal.map_id != currentId) current = &FindRouteMap(maps, goal.map_id, 417);
  nodes.push_back(std::make_unique<Goal_t>(goal, last, 0, *current->roads, 0.0));
  // Both passes look at following points, and MakeDirections asserts that the list ends in an end
  // point, so they can run only after the goal is in.
  MakeDirections(maps);
  MakeSignTexts(maps);
}

}  // namespace mpl

namespace mpl {

namespace {
// Stands for a missing road number or node id in a finished point: all 32 bits set, unlike the
// 24-bit markers of the engine's steps.
constexpr std::uint32_t kPointWithoutRoad = 0xFFFFFFFF;
// The points within two metres of the start say nothing of their own.
constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;
// Lengths count in units of which 2^32 make up the equator, about 0.00933 m each; two metres are
// therefore 214 units after truncation.
const std::uint32_t kSkippedStartBudget = static_cast<std::uint32_t>(2.0 / kMetresPerUnit);

// Returns null for an unknown map instead of throwing, which leaves the kind of exception to the
// caller. The roads of a map that is found may still be null.
const RouteMapSet_t::Element_t* FindMapOf(const RouteMapSet_t& maps, std::uint32_t mapId) {
  const RouteMapSet_t::Iterator_t it = maps.Find(mapId);
  return it == maps.End() ? nullptr : &*it;
}

// The ids of a counted turn: the named road sentence; the named ramp one
// before it and the plain ramp one before that.
unsigned CountedTurnId(std::uint8_t kind, std::uint8_t count) {
  // The kind picks the row and the low two bits of the count the column, so the index cannot leave
  // the row. A kNthLeft with count 2 gives 6598, and its ramp texts are then 6597 and 6596.
  static constexpr unsigned kIds[4][4] = {{6580, 6583, 6586, 6589},
                                          {6592, 6595, 6598, 6601},
                                          {6640, 6646, 6652, 6658},
                                          {6643, 6649, 6655, 6661}};
  const unsigned row = kind == Maneuver_t::kNthRight  ? 0
                       : kind == Maneuver_t::kNthLeft ? 1
                       : kind == Maneuver_t::kNthRightFar ? 2
                                                          : 3;
  return kIds[row][count & 3];
}
}  // namespace

// Splits the circle into eight sectors of 45 degrees, each upper bound included: 22.5 gives 6525,
// 90 gives 6527. The first sector lies on both sides of 0, so a bearing of 350 passes all bounds
// and also ends at 6525.
unsigned CompassTextId(double x) {
  static constexpr double kBounds[] = {22.5, 67.5, 112.5, 157.5, 202.5, 247.5, 292.5, 337.5};
  for (unsigned i = 0; i < 8; ++i) {
    if (x <= kBounds[i]) return 6525 + i;
  }
  return 6525;
}

unsigned TravelVerbId(std::uint8_t travelMode) { return travelMode == 4 ? 6794 : travelMode == 5 ? 6795 : 6793; }

// The file and line handed to the resource string are those of this helper, not of the text's
// caller.
std::wstring AutoRouteImpl_t::FormatOne(unsigned id, const std::wstring& argument) {
  return win::ResourceString_t(id, __FILE__, __LINE__).Format(argument, __FILE__, __LINE__);
}

// Loads the link anew on each call, which is why GetRoadName keeps the last one. A map missing
// here is a failed assertion, not the map exception.
Link_t AutoRouteImpl_t::MakeLink(const AbstNode_t& node, const RouteMapSet_t& maps) const {
  const RouteMapSet_t::Element_t* map = FindMapOf(maps, node.GetMapId());
  if (map == nullptr || map->roads == nullptr) throw glo::Assert_t(kAutoRouteSource, 1237);
  return map->roads->LoadLink(node.GetRoadNumber());
}

// Picks one of three wordings for a turn. The ramp wordings apply only if the point's own link is
// a ramp and the name is not taken from the next point; in the other cases the name goes into the
// road sentence, even when it is empty.
std::wstring AutoRouteImpl_t::TurnText(const std::wstring& name, const RouteMapSet_t& maps, const AbstNode_t& node,
                                       unsigned plainRamp, unsigned namedRamp, unsigned namedRoad) const {
  const Link_t link = MakeLink(node, maps);
  if (link.IsRamp() && !node.GetManeuver().NameFromNextNode()) {
    if (!name.empty()) return FormatOne(namedRamp, name);
    return win::ResourceString_t(plainRamp, __FILE__, __LINE__).Get();
  }
  return FormatOne(namedRoad, name);
}

std::wstring AutoRouteImpl_t::GetRoadName(std::size_t i, const RouteMapSet_t& maps) const {
  if (i >= nodes.size()) throw glo::Assert_t(kAutoRouteSource, 1140);
  const AbstNode_t& point = nodes.at(i);
  if (FindMapOf(maps, point.GetMapId()) == nullptr) throw AutoRoutingMapException_t(kAutoRouteSource, 1153);
  std::optional<Link_t> link;
  // The next point has to lie on the same map and have a road, because its link alone supplies the
  // name.
  if (point.GetManeuver().NameFromNextNode()) {
    if (i + 1 >= nodes.size()) throw glo::Assert_t(kAutoRouteSource, 1160);
    const AbstNode_t& next = nodes.at(i + 1);
    if (next.GetMapId() != point.GetMapId()) throw glo::Assert_t(kAutoRouteSource, 1164);
    if (next.GetRoadNumber() == kPointWithoutRoad) throw glo::Assert_t(kAutoRouteSource, 1165);
    link.emplace(MakeLink(next, maps));
  } else {
    link.emplace(MakeLink(point, maps));
    std::uint32_t mapId = point.GetMapId();
    // Through ramps the name is the one of the road the ramps lead onto.
    for (std::size_t j = i + 1; j < nodes.size() && (!link || link->IsRamp()); ++j) {
      const AbstNode_t& next = nodes.at(j);
      if (next.GetMapId() != mapId) {
        if (FindMapOf(maps, next.GetMapId()) == nullptr) throw AutoRoutingMapException_t(kAutoRouteSource, 1190);
        mapId = next.GetMapId();
        // Road numbers count within one map, so an equal number on the new map is another road;
        // dropping the link forces a reload.
        link.reset();
      }
      if (!link || link->GetRoad() != next.GetRoadNumber()) link.emplace(MakeLink(next, maps));
    }
  }
  if (!link) return {};
  // An empty name makes MakeDirections use the ramp text that has no place for one.
  if (point.GetManeuver().GetKind() == Maneuver_t::kRamp && link->IsEmpty()) return {};
  return link->GetLabel();
}

// Makes the "on this road, in that direction" text: it gathers the route's shape from point i to
// the next one and takes the compass direction from its first two distinct positions.
std::wstring AutoRouteImpl_t::GetOnText(std::size_t i, const RouteMapSet_t& maps) const {
  const AbstNode_t& point = nodes.at(i);
  std::vector<geo::Position_t> shape{point.GetPosition()};
  const Link_t link = MakeLink(point, maps);
  // In a route of start and goal only, the straight line between the two gives the direction.
  if (i == 0 && nodes.size() == 2) {
    shape.push_back(nodes.at(1).GetPosition());
  } else if (i + 1 < nodes.size()) {
    const geo::Polyline_t stretch =
        link.MakePolyline(point.GetLinkPosition(link), nodes.at(i + 1).GetLinkPosition(link));
    shape.insert(shape.end(), stretch.GetPoints().begin(), stretch.GetPoints().end());
    // A goal between two shape points holds the index of the one before it
    // in driving order, so the stretch stops short of the goal itself; on
    // the stretch's first segment it would hold no point off the start.
    shape.push_back(nodes.at(i + 1).GetPosition());
  }
  geo::Position_t direction = shape.front();
  // Positions equal to the start carry no direction and are skipped. If they all coincide,
  // direction stays the start itself.
  for (const geo::Position_t& p : shape) {
    if (!(p == shape.front())) {
      direction = p;
      break;
    }
  }
  const double bearing = geo::InitialBearing(geo::ToUnitVector(shape.front()), geo::ToUnitVector(direction));
  const std::wstring verb = win::ResourceString_t(TravelVerbId(travelMode), __FILE__, __LINE__).Get();
  // The compass direction is chosen by the text id; the arguments fill in only the road's label
  // and the verb.
  return win::ResourceString_t(CompassTextId(bearing), __FILE__, __LINE__)
      .FormatArgs({link.GetLabel(), verb}, __FILE__, __LINE__);
}

void AutoRouteImpl_t::MakeDirections(const RouteMapSet_t& maps) {
  if (nodes.empty()) throw glo::Assert_t(kAutoRouteSource, 598);
  if (nodes.front().GetManeuver().GetKind() != Maneuver_t::kStart) throw glo::Assert_t(kAutoRouteSource, 599);
  if (nodes.back().GetManeuver().GetKind() != Maneuver_t::kEnd) throw glo::Assert_t(kAutoRouteSource, 600);
  const std::size_t count = nodes.size();
  std::uint32_t budget = kSkippedStartBudget;
  std::size_t i = 0;
  // Skips leading points while their summed length fits the budget. Lengths 100, 100 and 50 leave
  // 114, then 14, and stop at the third. Comparing before subtracting keeps the unsigned budget
  // from wrapping.
  while (i < count && nodes.at(i).GetLength() <= budget) {
    budget -= nodes.at(i).GetLength();
    ++i;
  }
  if (describeStart) {
    if (i + 1 >= count) return;
    // The text describes the road at point i, the first one past the skipped stretch, but is
    // stored on the first point of the list. Point i then gets no text of its own.
    nodes.front().SetDirectionText(GetOnText(i, maps));
    ++i;
  }
  // Stops before the last point, so a following point exists when GetRoadName takes the name from
  // it.
  for (; i + 1 < count; ++i) {
    AbstNode_t& point = nodes.at(i);
    const Maneuver_t m = point.GetManeuver();
    if (m.IsMapCrossing()) continue;
    const std::wstring name = GetRoadName(i, maps);
    std::wstring text;
    switch (m.GetKind()) {
      case Maneuver_t::kBearRight: text = TurnText(name, maps, point, 6536, 6537, 6538); break;
      case Maneuver_t::kTurnRight:
      case Maneuver_t::kTurnRightSharp: text = TurnText(name, maps, point, 6539, 6540, 6541); break;
      case Maneuver_t::kUTurn: text = TurnText(name, maps, point, 6545, 6546, 6547); break;
      case Maneuver_t::kTurnLeftSharp:
      case Maneuver_t::kTurnLeft: text = TurnText(name, maps, point, 6542, 6543, 6544); break;
      case Maneuver_t::kBearLeft: text = TurnText(name, maps, point, 6548, 6549, 6550); break;
      case Maneuver_t::kContinue: text = TurnText(name, maps, point, 6533, 6534, 6535); break;
      case Maneuver_t::kLeaveFerry: text = TurnText(name, maps, point, 6560, 6561, 6562); break;
      case Maneuver_t::kKeepLeft: text = TurnText(name, maps, point, 6565, 6566, 6567); break;
      case Maneuver_t::kKeepRight: text = TurnText(name, maps, point, 6568, 6569, 6570); break;
      case Maneuver_t::kExitOrTurn:
        text = m.IsExit() ? TurnText(name, maps, point, 6572, 6573, 6574) : TurnText(name, maps, point, 6575, 6576, 6577);
        break;
      case Maneuver_t::kNthRight:
      case Maneuver_t::kNthLeft:
      case Maneuver_t::kNthRightFar:
      case Maneuver_t::kNthLeftFar: {
        const unsigned id = CountedTurnId(m.GetKind(), m.GetTurnCount());
        // Relies on the id order in CountedTurnId's table: plain ramp, named ramp, road, one after
        // the other.
        text = TurnText(name, maps, point, id - 2, id - 1, id);
        break;
      }
      case Maneuver_t::kRamp: {
        const bool left = m.IsLeft();
        const unsigned named = m.IsExitRamp() ? (left ? 6551 : 6553) : (left ? 6555 : 6557);
        // In each of the four pairs the text without a name directly follows the named one: 6551
        // and 6552, 6553 and 6554, and so on.
        text = name.empty() ? win::ResourceString_t(named + 1, __FILE__, __LINE__).Get() : FormatOne(named, name);
        break;
      }
      case Maneuver_t::kBoardFerry: text = FormatOne(6559, name); break;
      case Maneuver_t::kEnterRoundabout: text = FormatOne(6571, name); break;
      case Maneuver_t::kEnd: text = FormatOne(6564, name); break;
      case Maneuver_t::kStart: text = GetOnText(i, maps); break;
      default: break;
    }
    // Kinds without a case leave the text empty, and the point keeps whatever text it had.
    if (!text.empty()) point.SetDirectionText(text);
  }
}

}  // namespace mpl

namespace mpl {

namespace {
// A stretch of the route between two points on one road of one map.
struct Passage_t {
  // Node indices on the road in driving order, so from is the larger one when the road is driven
  // against its numbering.
  std::uint16_t from = 0, to = 0;
  std::uint32_t road = 0;
  const RouteMapSet_t::Element_t* map = nullptr;
  // Index in nodes of the point that begins the passage; the point at its end is one further.
  std::size_t pointIndex = 0;
};
// An exit is looked for on at most the four passages before the current one.
constexpr std::size_t kSignLookBack = 4;
}  // namespace

// Works in two passes: the first lists the stretches driven on one road, the second matches the
// exits of each stretch with the roads driven shortly before and puts the sign text on the point
// where such a road was left.
void AutoRouteImpl_t::MakeSignTexts(const RouteMapSet_t& maps) {
  std::vector<Passage_t> passages;
  const RouteMapSet_t::Element_t* current = nullptr;
  std::uint32_t currentId = 0;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const AbstNode_t& point = nodes.at(i);
    const AbstNode_t& next = nodes.at(i + 1);
    if (current == nullptr || point.GetMapId() != currentId) {
      current = FindMapOf(maps, point.GetMapId());
      if (current == nullptr || current->roads == nullptr) throw AutoRoutingMapException_t(kAutoRouteSource, 458);
      currentId = point.GetMapId();
    }
    // Pairs without a road or node, or across two maps, form no passage. Neighbours in passages
    // may therefore lie apart in nodes, which is why each keeps its pointIndex.
    if (point.GetRoadNumber() == kPointWithoutRoad || point.GetNodeId() == kPointWithoutRoad || next.GetNodeId() == kPointWithoutRoad ||
        point.GetMapId() != next.GetMapId()) {
      continue;
    }
    Passage_t p;
    p.road = point.GetRoadNumber();
    p.from = current->roads->GetNodeIndex(p.road, point.GetNodeId());
    p.to = current->roads->GetNodeIndex(p.road, next.GetNodeId());
    p.map = current;
    p.pointIndex = i;
    passages.push_back(p);
  }
  for (std::size_t c = 1; c < passages.size(); ++c) {
    const Passage_t& here = passages[c];
    const std::vector<MDB_road_exit> exits = here.map->roads->GetRoadExits(here.road, here.from, here.to);
    std::size_t bestExit = exits.size(), bestPassage = 0;
    for (std::size_t l = 0; l < exits.size(); ++l) {
      const std::size_t lowest = c > kSignLookBack ? c - kSignLookBack : 0;
      // For passage 6 this visits 5, 4, 3 and 2; for passage 2 it visits 1 and 0. Testing before
      // the decrement lets the unsigned index stop at 0.
      for (std::size_t j = c; j-- > lowest;) {
        const Passage_t& back = passages[j];
        // Sorting the two indices makes the driving direction irrelevant. The upper one is
        // excluded: a passage from 7 to 3 matches exit points 3 to 6.
        const std::uint16_t lo = std::min(back.from, back.to), hi = std::max(back.from, back.to);
        if (back.map == here.map && back.road == exits[l].other_road && lo <= exits[l].other_point &&
            exits[l].other_point < hi) {
          // The exit on the latest passage wins, and between exits on the same passage the first
          // one found stays.
          if (bestExit == exits.size() || j > bestPassage) {
            bestExit = l;
            bestPassage = j;
          }
          break;
        }
      }
    }
    if (bestExit == exits.size()) continue;
    // The text goes to the point that ends the matched passage. If that is a map crossing, the end
    // of the next passage is tried, up to the one before the current; if all are crossings, no
    // text is set.
    for (std::size_t k = bestPassage; k < c; ++k) {
      const std::size_t index = passages[k].pointIndex + 1;
      AbstNode_t& point = nodes.at(index);
      if (point.GetManeuver().IsMapCrossing()) continue;
      point.SetDirectionText(
          MakeRoadSignText(*here.map->roads, exits[bestExit], point.GetManeuver(), GetRoadName(index, maps)));
      break;
    }
  }
}

}  // namespace mpl
