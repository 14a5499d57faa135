/*
 * Bridges the display's generic result set and the feature search: it narrows the set to the list
 * kind, converts the map query and passes both on with the circle's centre and the three filters.
 */
#include "map/features/MAP_NearestMapSearch.h"

#include "map/features/MAP_MapNearestResults.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/features/MAP_NearestSearchIntf.h"

namespace map {

void FindNearestMapFeatures(const NearestMapQuery_t& query, const gdi::Point_t& /*point*/, NearestResults_t& results,
                            const mpl::FeatureTypeFilter_t& areaFilter, const mpl::FeatureTypeFilter_t& lineFilter,
                            const mpl::FeatureTypeFilter_t& pointFilter) {
  // Casting the pointer rather than the reference gives null for another kind of result set
  // instead of throwing std::bad_cast.
  NearestResultList_t* list = dynamic_cast<NearestResultList_t*>(&results);
  if (list == nullptr) return;
  CollectNearestMapFeatures(MakeNearestQuery(query), query.circle.centre, *list, areaFilter, lineFilter, pointFilter);
}

}  // namespace map
