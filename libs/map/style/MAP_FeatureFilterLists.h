#pragma once
// The fixed lists of filter groups that the display settings choose for some
// products and modes: area groups A (marine map kinds), B, C and D (display
// mode 1), E (other map kinds) and line groups F (other map kinds). Every
// filter is in include mode; each list is built on its first use (safely
// from any thread) and only read afterwards.

#include <vector>

#include "mpl/MPL_FeatureTypeFilter.h"

namespace map {

using FeatureFilterList_t = std::vector<mpl::FeatureTypeFilter_t>;

const FeatureFilterList_t& GetFeatureFilterListA();  // 28 filters
const FeatureFilterList_t& GetFeatureFilterListB();  // 1
const FeatureFilterList_t& GetFeatureFilterListC();  // 11
const FeatureFilterList_t& GetFeatureFilterListD();  // 1
const FeatureFilterList_t& GetFeatureFilterListE();  // 13
const FeatureFilterList_t& GetFeatureFilterListF();  // 6 line filters

}  // namespace map
