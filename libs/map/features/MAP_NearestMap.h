#pragma once
// The nearest-feature query over a set of open maps and the records it
// yields: map points, lines (street addresses among them), the road
// intersection and areas near one position. Built for one position and
// thrown away; it touches no window.
//
// The records and the rules that shape the results stand here: the growing
// passes of the point search, the one name per line, the nearest
// intersection, the roads an intersection stands for. Every search saves a
// map's search state and puts it back when it is done with the map.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"

namespace mpl {
class MapStateSaver_t;
}

namespace win {
class Event_t;
}

namespace map {

// The way back from a result to its map feature.
struct NearestFeatureRef_t {
  NearestFeatureRef_t() = default;
  NearestFeatureRef_t(std::int32_t index, const glo::Optional_t<mpl::Map_t>& map, std::uint16_t type,
                      std::uint8_t subtype)
      : index(index), map(map), type(type), subtype(subtype) {}

  // The feature's object id in its map, -1 none.
  std::int32_t index = -1;
  glo::Optional_t<mpl::Map_t> map;
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  // The engine's object reference; every word -1 until set.
  std::array<std::uint32_t, 4> objectRef{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

class Nearest_t {
 public:
  // One map to search, and which of its feature kinds.
  struct SearchMap_t {
    mpl::Map_t map;
    bool areas = true;
    bool lines = true;  // lines, addresses and intersections
    bool points = true;
  };

  struct NearestPoint_t {
    std::wstring name;
    std::uint32_t distance = 0;  // map units
    mpl::Point_t point;
    glo::Optional_t<double> elevation, depth;  // metres
    NearestFeatureRef_t ref;
  };

  struct NearestLine_t {
    std::wstring name;
    // The point of the line nearest to the query.
    geo::Position_t position;
    std::uint32_t distance = 0;
    bool isAddress = false;
    glo::Optional_t<double> elevation, depth;
    NearestFeatureRef_t ref;
    mpl::Line_t line;
    std::uint32_t mapId = 0;
    // The engine's hit: the line's nearest point, its segment and side.
    MDB_nearest_line_type hit{};
    // Addresses only: the street, and the chosen side's address record.
    std::wstring streetName;
    glo::Optional_t<MDB_nrst_adr_side_type> address;
  };

  struct NearestArea_t {
    std::wstring name;
    glo::Optional_t<double> elevation, depth;
    NearestFeatureRef_t ref;
    mpl::Area_t area;
  };

  struct NearestIntersection_t {
    // The names of the crossing lines, each once, in the engine's order.
    std::vector<std::wstring> streets;
    geo::Position_t position;
    std::uint32_t distance = 0;
    // Of the first crossing line.
    NearestFeatureRef_t ref;
    glo::Optional_t<bool> endFlag;
    // The streets joined.
    std::wstring name;
  };

  // Everything near the position, in the order the parts are filled.
  struct Results_t {
    std::vector<NearestPoint_t> type29Points;
    std::vector<NearestPoint_t> points;
    glo::Optional_t<NearestIntersection_t> intersection;
    std::vector<NearestLine_t> lines;
    std::vector<NearestArea_t> areas;

    Results_t() = default;
    // Runs every search: the tide-station points (type 29), the points of
    // the filter, the intersection, the lines with addresses (less the roads
    // an intersection stands for) and the areas.
    Results_t(const Nearest_t& query, const mpl::FeatureTypeFilter_t& pointFilter);

    int GetCount() const;
  };

  Nearest_t(const geo::Circle_t& circle, std::vector<SearchMap_t> maps, std::uint8_t resolution);

  // The points of the maps whose points are searched, in passes of a
  // growing radius, nearest first within a map and a pass; the stop event is
  // polled (glo::Terminate_t once it is signalled). Can hold more than the
  // maximum count.
  std::vector<NearestPoint_t> FindNearestPoints(const mpl::FeatureTypeFilter_t& filter, const std::wstring& name,
                                                std::uint16_t maxCount, const win::Event_t& stop) const;
  // The lines within the radius, one per name; a road with an address at
  // its nearest point becomes an address when they are asked for.
  std::vector<NearestLine_t> FindNearestLines(bool withAddresses, const mpl::FeatureTypeFilter_t& filter) const;
  // The nearest road junction within the radius over all maps (the later
  // map on a tie).
  glo::Optional_t<NearestIntersection_t> FindNearestIntersection() const;
  // The area under the centre, best first: the first map that has one
  // answers, tried with the area priority list.
  std::vector<NearestArea_t> FindNearestAreas(const mpl::FeatureTypeFilter_t& filter) const;

  const geo::Circle_t& GetCircle() const { return m_circle; }
  const std::vector<SearchMap_t>& GetMaps() const { return m_maps; }
  std::uint8_t GetResolution() const { return m_resolution; }

 private:
  void Prepare(mpl::MapStateSaver_t& saver) const;

  geo::Circle_t m_circle;
  std::vector<SearchMap_t> m_maps;
  std::uint8_t m_resolution = 0;
};

// The first radius of the point search: 5000 times the length of one map
// unit in metres, truncated.
inline constexpr std::uint32_t kFirstPointPassRadius = 46;

// One pass of the point search: what lies within `radius` and, from the
// second pass on, outside the box of `inner`.
struct PointPass_t {
  std::uint32_t radius = 0;
  glo::Optional_t<std::uint32_t> inner;
};

// Runs the passes of a point search up to the largest radius, doubling the
// radius from pass to pass; `pass` searches one and answers how many records
// the search holds so far. Once the maximum count is reached one more pass
// is made. A radius beyond half the earth is a failed check.
void RunPointPasses(std::uint32_t maxRadius, std::size_t maxCount, const std::function<std::size_t(const PointPass_t&)>& pass);

// The engine's object reference of a hit of the kind (map id, position,
// object id), as four words.
std::array<std::uint32_t, 4> MakeObjectRef(std::uint8_t kind, const mpl::Map_t& map, const geo::Position_t& at,
                                           std::uint32_t objectId, std::uint8_t side = 0);

// glo::Terminate_t once the stop event is signalled; never waits.
void PollStop(const win::Event_t& stop);

// Appends the line unless a line of the same name is held already, so of
// several hits with one name the first one found stays.
void AppendNearestLine(std::vector<Nearest_t::NearestLine_t>& lines, const Nearest_t::NearestLine_t& line);
// The line categories of the roads an intersection stands for: 1 to 6 and
// 8 to 11 (7 is not among them).
bool IsRoadOfIntersection(std::uint32_t category);
// Drops the roads an intersection stands for: lines of the road categories
// 1 to 6 and 8 to 11 (category 7 stays).
void RemoveIntersectionRoads(std::vector<Nearest_t::NearestLine_t>& lines);
// Keeps the nearer of the intersection held and the one found in a later
// map (the later one on a tie); one without a street name is dropped.
void KeepNearestIntersection(glo::Optional_t<Nearest_t::NearestIntersection_t>& held,
                             const Nearest_t::NearestIntersection_t& found);
// An area's name: its label, or for an unlabelled marine area the text of
// its value (a chart area's label, a depth, a depth range).
std::wstring GetAreaName(const mpl::Map_t& map, const mpl::Area_t& area);

}  // namespace map
