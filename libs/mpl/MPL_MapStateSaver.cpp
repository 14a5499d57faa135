/*
 * Copies a map's settings on construction and writes them back on destruction, so nested savers on
 * one map unwind from the innermost outwards.
 */
#include "mpl/MPL_MapStateSaver.h"

namespace mpl {

MapStateSaver_t::MapStateSaver_t(Map_t& map)
    : m_map(map),
      m_resolution(map.GetResolution()),
      m_searchArea(map.GetSearchArea()),
      m_exclusion(map.GetExclusionBox()),
      m_areaFilter(map.GetAreaFilter()),
      m_lineFilter(map.GetLineFilter()),
      m_pointFilter(map.GetPointFilter()) {}

MapStateSaver_t::~MapStateSaver_t() {
  m_map.SetResolution(m_resolution);
  m_map.SetSearchArea(m_searchArea);
  m_map.SetExclusionBox(m_exclusion);
  m_map.SetAreaFilter(m_areaFilter);
  m_map.SetLineFilter(m_lineFilter);
  m_map.SetPointFilter(m_pointFilter);
}

// An unset circle is passed on as an unset box, not skipped, so it replaces an exclusion box set
// earlier.
void MapStateSaver_t::SetExclusionBox(const glo::Optional_t<geo::Circle_t>& circle) {
  m_map.SetExclusionBox(circle.IsSet() ? glo::Optional_t<geo::Box_t>(geo::Box_t(circle.Get()))
                                       : glo::Optional_t<geo::Box_t>());
}

}  // namespace mpl
