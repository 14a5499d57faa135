#pragma once
// The program's "Find Nearest Places": the find library's nearest dialog
// over the main frame's map window and the document, with Make
// Waypoint..., the waypoint properties of found waypoints and the
// program's Preferences sheet. Mode 1 picks a place for a route: it has no
// Make Waypoint....

#include <memory>
#include <string>

#include "VD_FindWaypointProperties.h"
#include "fndw/FND_NearestDialog.h"
#include "geo/GEO_Position.h"

namespace vd {

class MapWindow_t;

class FindNearestDialog_t : public fnd::NearestDialog_t {
 public:
  static constexpr int kIdPreferences = 6253;
  FindNearestDialog_t(MapWindow_t& window, const geo::Position_t& centre, const std::wstring& okText,
                      const std::wstring& caption, int mode);
  ~FindNearestDialog_t() override;
  void OnInitDialog() override;
  int GetMode() const { return m_mode; }
  // The chosen place after OK.
  const fnd::ResultIntf_t& GetChosenPlace() const { return GetSelectedResult(); }

 protected:
  fnd::PropertiesIntf_t* GetWaypointProperties() override;
  // The waypoint dialog for a waypoint made from the place (a new user
  // waypoint also for a found document waypoint); true after its OK.
  bool CreateWaypoint(const fnd::ResultIntf_t& result) override;
  // The Preferences sheet on its "Find" page, then the library's part
  // whatever the sheet ended with.
  void OnPreferences() override;
  void EnableButtons() override;
  void DisableButtons() override;

 private:
  MapWindow_t& m_mapWindow;
  int m_mode;
  std::unique_ptr<FindWaypointProperties_t> m_properties;
};

}  // namespace vd
