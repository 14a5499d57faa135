#pragma once
// The program's "Find Nearest Places": the find library's nearest dialog
// over the main frame's map window and the document, with Make
// Waypoint..., the waypoint properties of found waypoints and the
// program's Preferences sheet. Mode 1 picks a place for a route: it has no
// Make Waypoint....

#include <string>

#include "dialogs/VD_FindPlaceDialog.h"
#include "fndw/FND_NearestDialog.h"
#include "geo/GEO_Position.h"

namespace vd {

class MapWindow_t;

class FindNearestDialog_t : public FindPlaceDialog_t<fnd::NearestDialog_t> {
 public:
  static constexpr int kIdPreferences = 6253;
  FindNearestDialog_t(MapWindow_t& window, const geo::Position_t& centre, const std::wstring& okText,
                      const std::wstring& caption, int mode);
  ~FindNearestDialog_t() override;
  void OnInitDialog() override;
  // The chosen place after OK.
  const fnd::ResultIntf_t& GetChosenPlace() const { return GetSelectedResult(); }

 protected:
  fnd::PropertiesIntf_t* GetWaypointProperties() override;
  // True after OK in the waypoint dialog for the place.
  bool CreateWaypoint(const fnd::ResultIntf_t& result) override;
};

}  // namespace vd
