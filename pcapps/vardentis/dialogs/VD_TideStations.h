#pragma once
// The program's tide stations: the map window's Predict Tides... and the
// feature-properties display make the station of a station point through
// the access layer's factory.

#include <cstdint>
#include <memory>
#include <string>

#include "map/features/MAP_PropertyTexts.h"
#include "mpl/MPL_TideStations.h"

namespace vd {

// A station the factory made, or none when the map's data could not make
// one (the properties display then opens nothing).
class TideStation_t : public map::TideStationIntf_t {
 public:
  explicit TideStation_t(std::unique_ptr<mpl::TideCurrentStationIntf_t> station) : m_station(std::move(station)) {}
  bool IsValid() const override { return m_station != nullptr; }
  // Null when not valid.
  mpl::TideCurrentStationIntf_t* Get() const { return m_station.get(); }

 private:
  std::unique_ptr<mpl::TideCurrentStationIntf_t> m_station;
};

class TideStations_t : public map::TideStationsIntf_t {
 public:
  // Bad map data (another point type, a subtype no station has, marine
  // records that do not read) makes a station that is not valid.
  std::unique_ptr<map::TideStationIntf_t> MakeStation(map::PropertyMapIntf_t& map, std::int32_t station,
                                                      const std::wstring& name) override;
  void ShowTideDialog(map::TideStationIntf_t& station, const std::wstring& name, map::PropertyMapIntf_t& map) override;
};

// Makes TideStations_t the process's tide stations (map::SetTideStations).
void InstallTideStations();

}  // namespace vd
