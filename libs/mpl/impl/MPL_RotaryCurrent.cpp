// Rotary currents: harmonic currents whose constituents carry ellipses.

#include "glo/GLO_Exception.h"
#include "mpl/MPL_TideStations.h"

namespace mpl {

RotaryCurrent_t::RotaryCurrent_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                                 const std::wstring& name, std::uint8_t flag)
    : HarmonicCurrentStationBase_t(map, point, info, name, flag) {
  glo::Assert(m_current.kind == current_kind_rotary, __FILE__, 30);
}

}  // namespace mpl
