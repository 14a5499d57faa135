#pragma once
// The point filter of a map window's search under the cursor: the points
// that the map shows, which leaves out the service points while the
// services are off (or automatic and the view too coarse for them) and the
// points of the depth switch while that is off.

#include <cstdint>

#include "map/style/MAP_DisplaySettings.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace map {

class ProjectorIntf_t;

// The draw resolution up to which automatic services stay hidden.
inline constexpr std::uint8_t kServicesHiddenUpToResolution = 23;

// From the process-wide "DisplayServices", the draw resolution of the
// projector and the per-feature switch of spot soundings.
mpl::FeatureTypeFilter_t GetServicePointFilter(const ProjectorIntf_t& projector);

// The same from given values: a copy of the extended-point filter, merged
// with feature-type set 41 when the services are off, or automatic at a
// draw resolution of at most 23, and with set 259 when the switch is off.
mpl::FeatureTypeFilter_t BuildServicePointFilter(DisplaySettings_t::Display_t services, std::uint8_t drawResolution,
                                                 bool featureShown);

}  // namespace map
