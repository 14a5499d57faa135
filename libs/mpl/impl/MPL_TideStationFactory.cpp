// The station of a point object: its subtype chooses the kind.

#include "glo/GLO_Exception.h"
#include "mpl/MPL_TideStations.h"

namespace mpl {

// One class serves two subtypes in three cases: subtypes 2 and 3, for instance, both give a
// SimplifiedTideStation_t. The caller owns the station through the base interface.
std::unique_ptr<TideCurrentStationIntf_t> CreateTideStation(const Map_t& map, std::uint32_t objectId,
                                                            const std::wstring& name) {
  const Point_t point = map.GetPoint(objectId);
  // The type and the info reference are tested before the extended info is asked for.
  glo::Assert(point.type == 29, __FILE__, 35);
  glo::Assert(point.info != -1, __FILE__, 36);
  const ExtendedPointInfo_t info = map.GetExtendedPointInfo(point, 0x804);
  switch (point.subtype) {
    case 0:
    case 1: return std::make_unique<HarmonicTideStation_t>(map, point, info, name, 0);
    case 2:
    case 3: return std::make_unique<SimplifiedTideStation_t>(map, point, info, name, 0);
    case 4:
    case 5: return std::make_unique<HarmonicCurrentStation_t>(map, point, info, name, 0);
    case 6: return std::make_unique<IosTideStation_t>(map, point, info, name, 0);
    case 7: return std::make_unique<TidalStream_t>(map, point, info, name, 0);
    case 8: return std::make_unique<RotaryCurrent_t>(map, point, info, name, 0);
    // A subtype outside 0 to 8 ends in an exception, so the caller never gets a null pointer.
    default: throw glo::Assert_t(__FILE__, 91);
  }
}

}  // namespace mpl
