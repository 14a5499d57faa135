#pragma once
// The nearest-feature search over map features: which maps to search, with
// which of their feature classes, around which circle and at which draw
// resolution. The map display layer builds the query; the search itself
// fills the result set.

#include <cstdint>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"

namespace map {

class NearestResults_t;

// One map to search: a copy of the map and whether its areas, lines and
// points are searched.
struct NearestMapEntry_t {
  mpl::Map_t map;
  bool areas = true;
  bool lines = true;
  bool points = true;
};

struct NearestMapQuery_t {
  // Centre and radius in semicircles.
  geo::Circle_t circle;
  // In the order they are searched.
  std::vector<NearestMapEntry_t> entries;
  // Coordinate bits worth drawing at the view's scale.
  std::uint8_t resolution = 0;
};

// Adds the map features near the point (a screen point of the view the
// query was built for) that pass the filters to the results, when they are
// a list of nearest results (CollectNearestMapFeatures); other result sets
// take nothing.
void FindNearestMapFeatures(const NearestMapQuery_t& query, const gdi::Point_t& point, NearestResults_t& results,
                            const mpl::FeatureTypeFilter_t& areaFilter, const mpl::FeatureTypeFilter_t& lineFilter,
                            const mpl::FeatureTypeFilter_t& pointFilter);

}  // namespace map
