#pragma once
// Changes a map's resolution, search area, exclusion box and filters for the
// length of one operation and puts them back when it ends, also by an
// exception. The map must stay open while the saver lives.

#include <cstdint>

#include "geo/GEO_Box.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"

namespace mpl {

class MapStateSaver_t {
 public:
  explicit MapStateSaver_t(Map_t& map);
  // Restores resolution, search area, exclusion box (setting the area clears
  // it, so it comes after), then the area, line and point filters.
  ~MapStateSaver_t();
  MapStateSaver_t(const MapStateSaver_t&) = delete;
  MapStateSaver_t& operator=(const MapStateSaver_t&) = delete;

  void SetResolution(std::uint8_t bits) { m_map.SetResolution(bits); }
  void SetSearchArea(const geo::Box_t& area) { m_map.SetSearchArea(area); }
  void SetSearchArea(const geo::Circle_t& circle) { m_map.SetSearchArea(geo::Box_t(circle)); }
  void SetExclusionBox(const glo::Optional_t<geo::Box_t>& box) { m_map.SetExclusionBox(box); }
  void SetExclusionBox(const glo::Optional_t<geo::Circle_t>& circle);
  void SetAreaFilter(const FeatureTypeFilter_t& filter) { m_map.SetAreaFilter(filter); }
  void SetLineFilter(const FeatureTypeFilter_t& filter) { m_map.SetLineFilter(filter); }
  void SetPointFilter(const FeatureTypeFilter_t& filter) { m_map.SetPointFilter(filter); }

 private:
  Map_t& m_map;
  std::uint8_t m_resolution;
  geo::Box_t m_searchArea;
  glo::Optional_t<geo::Box_t> m_exclusion;
  FeatureTypeFilter_t m_areaFilter, m_lineFilter, m_pointFilter;
};

}  // namespace mpl
