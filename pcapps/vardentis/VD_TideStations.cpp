#include "VD_TideStations.h"

#include "glo/GLO_Exception.h"

namespace vd {

std::unique_ptr<map::TideStationIntf_t> TideStations_t::MakeStation(map::PropertyMapIntf_t& map,
                                                                     std::int32_t station, const std::wstring& name) {
  mpl::Map_t* accessMap = map.GetAccessMap();
  if (accessMap == nullptr || station == -1) return std::make_unique<TideStation_t>(nullptr);
  try {
    return std::make_unique<TideStation_t>(mpl::CreateTideStation(*accessMap, static_cast<std::uint32_t>(station), name));
  } catch (const glo::Exception_t&) {
    // The station's failed check or engine status is the map's fault, not
    // the program's: no station.
    return std::make_unique<TideStation_t>(nullptr);
  }
}

void TideStations_t::ShowTideDialog(map::TideStationIntf_t&, const std::wstring&, map::PropertyMapIntf_t&) {}

void InstallTideStations() { map::SetTideStations(std::make_shared<TideStations_t>()); }

}  // namespace vd
