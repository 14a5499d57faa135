/*
 * Turns the display settings and the coarseness of a view into a filter for point searches. One
 * function gathers three inputs from process-wide state and the projector; the other decides from
 * its arguments and the fixed sets, so it can be called with chosen values.
 */
#include "map/style/MAP_ServicePointFilter.h"

#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/style/MAP_FeatureTypeSets.h"

namespace map {

mpl::FeatureTypeFilter_t GetServicePointFilter(const ProjectorIntf_t& projector) {
  return BuildServicePointFilter(DisplaySettings_t::Instance().GetDisplayServices(), GetDrawResolution(projector),
                                 GetFeatureDisplayFlag(kSpotSoundingsGroup, kSpotSoundingsCategory, kSpotSoundingsItem));
}

mpl::FeatureTypeFilter_t BuildServicePointFilter(DisplaySettings_t::Display_t services, std::uint8_t drawResolution,
                                                 bool featureShown) {
  mpl::FeatureTypeFilter_t filter = mpl::GetExtendedPointFilter();
  // Automatic services are hidden at resolution 23 and kept at 24; switched off, they are hidden
  // at both.
  const bool hideServices = (services == DisplaySettings_t::kDisplayAuto && drawResolution <= kServicesHiddenUpToResolution) ||
                            services == DisplaySettings_t::kDisplayOff;
  if (hideServices) filter.Merge(GetFeatureTypeSet41());
  if (!featureShown) filter.Merge(GetExcludedTypeSet259());
  return filter;
}

}  // namespace map
