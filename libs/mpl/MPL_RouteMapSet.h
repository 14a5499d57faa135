#pragma once
// The maps of one route leg as the route calculation sees them: found by map
// id, each with its map reference and the reader of its road data. The
// auto-router implements the set; the routing engine receives the same
// object as the context of its map lookup callback.

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_Link.h"
#include "mpl/MPL_Map.h"

namespace mpl {

class MapReference_t;

// The road data of one map that route points are built from.
// An item of a road sign: kind 0-7 (exit numbers 0-1, roads 2-3,
// destinations 4-5) and its text.
struct RoadSignItem_t {
  std::uint8_t kind = 0;
  std::wstring text;
};

class RouteRoadData_t {
 public:
  struct LineFacts_t {
    std::uint16_t lineType = 0;
    std::wstring label;  // label options 2156
  };
  struct RoadFacts_t {
    std::uint8_t flagByte = 0;  // of the road record
    bool hasParts = false;      // the part search found any
    LineFacts_t firstPart;
  };
  // Where a graph node lies on a road (the map's line-info record).
  using LineInfo_t = mpl::LineInfo_t;

  virtual ~RouteRoadData_t() = default;
  virtual LineFacts_t ReadLine(std::uint32_t lineObjectId) = 0;
  virtual RoadFacts_t ReadRoad(std::uint32_t road) = 0;
  virtual std::uint16_t GetPartIndex(std::uint32_t road, std::uint32_t lineObjectId) = 0;
  virtual LineInfo_t GetLineInfo(std::uint32_t road, std::uint32_t nodeId) = 0;
  // The engine's position of a graph node; an engine failure throws
  // MdbException_t.
  virtual geo::Position_t GetNodePosition(std::uint32_t nodeId) = 0;
  // The road line of a road (resolution 24, as stored).
  virtual Link_t LoadLink(std::uint32_t road) = 0;
  // The position index of a graph node on a road.
  virtual std::uint16_t GetNodeIndex(std::uint32_t road, std::uint32_t nodeId) = 0;
  // The exit entries of a road with from <= point A < to (swapped when to <
  // from), in table order.
  virtual std::vector<MDB_road_exit> GetRoadExits(std::uint32_t road, std::uint16_t from, std::uint16_t to) = 0;
  // The items of the sign an exit names (at most 20); none when it cannot be
  // read.
  virtual std::vector<RoadSignItem_t> ReadRoadSign(const MDB_road_exit& exit) = 0;
};

class RouteMapSet_t {
 public:
  struct Element_t {
    MapReference_t* map = nullptr;
    RouteRoadData_t* roads = nullptr;
  };
  // An iterator into the set; End() is the past-the-end one.
  class Iterator_t {
   public:
    Iterator_t() = default;
    explicit Iterator_t(const Element_t* element) : m_element(element) {}
    const Element_t& operator*() const { return *m_element; }
    const Element_t* operator->() const { return m_element; }
    friend bool operator==(const Iterator_t& a, const Iterator_t& b) { return a.m_element == b.m_element; }

   private:
    const Element_t* m_element = nullptr;
  };

  virtual ~RouteMapSet_t() = default;
  virtual Iterator_t Find(std::uint32_t mapId) const = 0;
  virtual Iterator_t End() const = 0;
};

}  // namespace mpl
