/*
 * Supplies route tests with road data computed from the numbers asked for, so expected values can
 * be worked out by hand. RouteFakeRoads_t answers the road queries, with public members for tests
 * to set exits, signs, links and special roads. RouteFakeMaps_t finds such road data by map id.
 * The free functions fill the engine's plain records, clearing each one first so that fields not
 * set are zero.
 */
#pragma once
// Road data and map sets of route tests: fakes of what the route is built
// from, and the engine's records in the shapes the tests need.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_RouteMapSet.h"

namespace routefakes {

// Road data of a map: lines and roads carry labels made from their numbers,
// nodes lie at (node, node) and on the road at point node % 100.
class RouteFakeRoads_t : public mpl::RouteRoadData_t {
 public:
  LineFacts_t ReadLine(std::uint32_t line) override { return {static_cast<std::uint16_t>(line & 0xFF), L"line " + std::to_wstring(line)}; }
  RoadFacts_t ReadRoad(std::uint32_t road) override {
    RoadFacts_t facts;
    facts.flagByte = flaggedRoad == road ? 1 : 0;
    facts.hasParts = road != roadWithoutParts;
    facts.firstPart = {6, L"road " + std::to_wstring(road)};
    return facts;
  }
  std::uint16_t GetPartIndex(std::uint32_t, std::uint32_t line) override { return static_cast<std::uint16_t>(line % 7); }
  LineInfo_t GetLineInfo(std::uint32_t road, std::uint32_t node) override {
    // Node 205 lies at point 5 with a last value of 2050. GetNodeIndex uses the same remainder and
    // has to stay in step with this.
    return {road, node, 0, static_cast<std::uint16_t>(node % 100), node * 10};
  }
  geo::Position_t GetNodePosition(std::uint32_t node) override {
    return {static_cast<std::int32_t>(node), static_cast<std::int32_t>(node)};
  }
  mpl::Link_t LoadLink(std::uint32_t road) override {
    const auto it = links.find(road);
    if (it != links.end()) return it->second;
    // A straight line north with room for every point index the fakes use.
    mpl::Link_t::Part_t part{6, 0, {}};
    // The 128 points cover the indices 0 to 99 that node % 100 can give. Both parts of the link
    // are the same line.
    for (std::int32_t k = 0; k < 128; ++k) part.points.push_back({k * 100, 0});
    return mpl::Link_t(road, 0, L"road " + std::to_wstring(road), {part, part});
  }
  std::uint16_t GetNodeIndex(std::uint32_t, std::uint32_t node) override { return static_cast<std::uint16_t>(node % 100); }
  std::vector<MDB_road_exit> GetRoadExits(std::uint32_t road, std::uint16_t from, std::uint16_t to) override {
    // The ends may come in either order, as for a road driven backwards. The range includes the
    // lower point and leaves out the upper: 9 and 4 find exits at 4 to 8, and equal ends find
    // none.
    if (to < from) std::swap(from, to);
    std::vector<MDB_road_exit> found;
    for (const MDB_road_exit& e : exits) {
      if (e.road == road && from <= e.point && e.point < to) found.push_back(e);
    }
    return found;
  }
  std::vector<mpl::RoadSignItem_t> ReadRoadSign(const MDB_road_exit& exit) override {
    const auto it = signs.find(exit.sign);
    return it == signs.end() ? std::vector<mpl::RoadSignItem_t>{} : it->second;
  }
  std::vector<MDB_road_exit> exits;
  std::map<std::uint16_t, std::vector<mpl::RoadSignItem_t>> signs;
  // This default stands for no road, so a test must set it to get a flagged one; the same goes for
  // roadWithoutParts.
  std::uint32_t flaggedRoad = 0xFFFFFFFF;
  std::uint32_t roadWithoutParts = 0xFFFFFFFF;
  std::map<std::uint32_t, mpl::Link_t> links;
};

class RouteFakeMaps_t : public mpl::RouteMapSet_t {
 public:
  // Only the address of roads is kept, so the caller's object must outlive this set. Adding an id
  // again replaces its entry.
  void Add(std::uint32_t mapId, mpl::RouteRoadData_t& roads) { m_elements[mapId] = Element_t{nullptr, &roads}; }
  Iterator_t Find(std::uint32_t mapId) const override {
    const auto it = m_elements.find(mapId);
    // Points into the map's own element, which std::map leaves in place when others are added.
    return it == m_elements.end() ? End() : Iterator_t(&it->second);
  }
  Iterator_t End() const override { return Iterator_t(); }

 private:
  std::map<std::uint32_t, Element_t> m_elements;
};

inline MDB_route_end_point EndPoint(std::int32_t a, std::int32_t b, std::uint32_t mapId, std::int32_t road = 77,
                                    std::uint32_t distanceA = 111, std::int32_t lat = 1000, std::int32_t lon = 2000) {
  MDB_route_end_point e;
  std::memset(&e, 0, sizeof e);
  e.lat = lat;
  e.lon = lon;
  e.node_a = a;
  e.node_b = b;
  e.distance_a = distanceA;
  e.distance_b = 222;
  e.road = road;
  e.line_ref = 0x305;
  e.segment = 1;
  e.point = 4;
  e.road_offset = 900;
  e.map_id = mapId;
  return e;
}

inline MDB_route_step RouteStep(std::uint32_t mapId, std::uint32_t road, std::uint8_t manoeuvre, std::uint32_t node,
                    std::uint32_t flags = 0, std::uint32_t length = 100) {
  MDB_route_step s;
  std::memset(&s, 0, sizeof s);
  s.map_id = mapId;
  // Road and node numbers are stored in three bytes, lowest first: 0x123456 becomes 0x56, 0x34,
  // 0x12. Bits above the 24th are lost.
  s.road[0] = road & 0xFF;
  s.road[1] = road >> 8 & 0xFF;
  s.road[2] = road >> 16 & 0xFF;
  s.manoeuvre = manoeuvre;
  s.node[0] = node & 0xFF;
  s.node[1] = node >> 8 & 0xFF;
  s.node[2] = node >> 16 & 0xFF;
  s.flags = flags;
  s.length = length;
  s.time = 9;
  return s;
}

// The result points into both vectors, so they must stay alive and must not grow while it is in
// use. Empty ones give null pointers with a count of 0.
inline MDB_route_result Header(std::vector<MDB_route_step>& steps, std::vector<MDB_route_crossing>& crossings) {
  MDB_route_result h;
  std::memset(&h, 0, sizeof h);
  h.step_count = static_cast<std::uint32_t>(steps.size());
  h.steps = steps.empty() ? nullptr : steps.data();
  h.crossing_count = static_cast<std::uint16_t>(crossings.size());
  h.crossings = crossings.empty() ? nullptr : crossings.data();
  h.length = 5000;
  h.time = 300;
  h.start_length = 40;
  h.start_time = 7;
  return h;
}

inline MDB_route_crossing CrossingRecord(std::int32_t lat, std::uint16_t nextPoint) {
  MDB_route_crossing c;
  std::memset(&c, 0, sizeof c);
  c.lat = lat;
  c.lon = -lat;
  c.line_ref = 0x410;
  // The field is signed, so 0xFFFF is stored as -1.
  c.next_point = static_cast<std::int16_t>(nextPoint);
  return c;
}

}  // namespace routefakes
