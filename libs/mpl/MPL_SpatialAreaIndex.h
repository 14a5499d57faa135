#pragma once
// A spatial index of map areas: area records by key with an R-tree over
// their bounding boxes, answering which areas' boxes overlap a box. The map
// factory indexes the definition areas of the basemap by map id; a map
// reference indexes its background areas.
//
// Boxes are in the engine's units; longitude 0x7FFFFFFF is the eastern end
// of the range and 0x80000000 the western. An area whose box crosses the
// 180-degree meridian is indexed on both sides of it, and a query box that
// crosses it is searched in two halves (west part first); an area can then
// be reported once per half.

#include <cstdint>
#include <utility>
#include <vector>

#include "geo/GEO_Box.h"
#include "mat/MAT_SpatialIndex.h"
#include "mpl/MPL_Map.h"

namespace mpl {

struct AreaBoundingBox_t {
  std::uint32_t key = 0;
  Area_t area;
};

class SpatialAreaIndex_t : public mat::SpatialIndex_t<std::uint32_t, AreaBoundingBox_t> {
 public:
  using Results_t = std::vector<std::pair<std::uint32_t, const Area_t*>>;

  // The default record answers every query of an empty index (with key 0);
  // it must outlive the index's use.
  explicit SpatialAreaIndex_t(const Area_t* defaultRecord = nullptr) : m_default(defaultRecord) {}

  // Replaces any entry of the key.
  virtual void Insert(std::uint32_t key, const Area_t& area);
  void InsertAll(const std::vector<std::pair<std::uint32_t, Area_t>>& areas);
  // Inserts every area of a search range (Map_t::FindAreas) by its id, in
  // the order found. The range's iterators, which hold the engine's search
  // state, are the callee's: they are released when it returns, also when
  // an insertion throws.
  template <class Range_t>
  void InsertFound(Range_t range) {
    for (auto it = range.begin(), end = range.end(); it != end; ++it) Insert(it->id, *it);
  }
  // The areas whose boxes overlap the box (edges touching count); valid
  // until the next query or change. An empty box overlaps nothing.
  const Results_t& Query(const geo::Box_t& box);
  void Clear();
  void SetDefaultRecord(const Area_t* record) { m_default = record; }

  // The rectangles under which an area's box is indexed.
  static std::vector<mat::IndexRect_t> RectsOf(const MDB_rect_type& bounds);

 private:
  const Area_t* m_default;
  Results_t m_results;
  std::vector<std::pair<std::uint32_t, const AreaBoundingBox_t*>> m_hits;
};

}  // namespace mpl
