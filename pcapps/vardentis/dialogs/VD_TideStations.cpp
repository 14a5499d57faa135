/*
 * Connects the map's tide station interface to the access layer's factory and to the tide dialog.
 * MakeStation wraps what the factory returns, or null on failure, and ShowTideDialog later unwraps
 * it and runs the dialog.
 */
#include "dialogs/VD_TideStations.h"

#include "afx/AFX_WindowSystem.h"
#include "celw/CELW_TideDialog.h"
#include "glo/GLO_Exception.h"

namespace vd {

std::unique_ptr<map::TideStationIntf_t> TideStations_t::MakeStation(map::PropertyMapIntf_t& map,
                                                                     std::int32_t station, const std::wstring& name) {
  mpl::Map_t* accessMap = map.GetAccessMap();
  // Station -1 means none and is caught before the cast to unsigned, which would turn it into
  // 4294967295. The caller still gets an object, one whose IsValid is false.
  if (accessMap == nullptr || station == -1) return std::make_unique<TideStation_t>(nullptr);
  try {
    return std::make_unique<TideStation_t>(mpl::CreateTideStation(*accessMap, static_cast<std::uint32_t>(station), name));
  } catch (const glo::Exception_t&) {
    // The station's failed check or engine status is the map's fault, not
    // the program's: no station.
    return std::make_unique<TideStation_t>(nullptr);
  }
}

void TideStations_t::ShowTideDialog(map::TideStationIntf_t& station, const std::wstring& name,
                                    map::PropertyMapIntf_t& map) {
  // The cast is unchecked: the station must be a TideStation_t, as MakeStation creates.
  const mpl::TideCurrentStationIntf_t* tide = static_cast<TideStation_t&>(station).Get();
  mpl::Map_t* accessMap = map.GetAccessMap();
  // Only tide stations have a tide dialog.
  if (tide == nullptr || !tide->IsTideStation() || accessMap == nullptr) return;
  cel::TideDialog_t dialog(*tide, glo::Time_t(), 1, name, *accessMap, afx::GetLiveMainWindow());
  dialog.DoModal();
}

void InstallTideStations() { map::SetTideStations(std::make_shared<TideStations_t>()); }

}  // namespace vd
