#pragma once
// The fixed feature-type sets that the display, the tile engine and the
// feature searches share. Each is built on its first use (safely from any
// thread) and never changed; users copy or merge them.

#include "mpl/MPL_FeatureTypeFilter.h"

namespace map {

const mpl::FeatureType_t& GetFeatureType29();  // 29: 0, 1, 2, 3, 6

const mpl::FeatureTypeFilter_t& GetFeatureTypeSet131();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet129();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet4();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet134();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet20();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet14();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet40();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet80();
const mpl::FeatureTypeFilter_t& GetContourSet32();
const mpl::FeatureTypeFilter_t& GetContourSet33();
const mpl::FeatureTypeFilter_t& GetContourSet34();
const mpl::FeatureTypeFilter_t& GetLineFeatureCriteria();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet1();
const mpl::FeatureTypeFilter_t& GetExcludedTypeSet20();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet41();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet100();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet9();
const mpl::FeatureTypeFilter_t& GetExcludedTypeSet259();
const mpl::FeatureTypeFilter_t& GetExcludedType29Set();
const mpl::FeatureTypeFilter_t& GetType29Set();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet0();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet13();
const mpl::FeatureTypeFilter_t& GetAllTypesExcludedSet();
const mpl::FeatureTypeFilter_t& GetExcludedType315Set();
const mpl::FeatureTypeFilter_t& GetType315Set();
const mpl::FeatureTypeFilter_t& GetFeatureTypeSet1to3();

}  // namespace map
