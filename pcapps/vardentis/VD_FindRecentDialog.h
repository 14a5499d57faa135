#pragma once
// The program's "Recently Found Places": the find library's recent dialog
// with Make Waypoint... and the program's Preferences sheet. Mode 1 picks
// a place for a route: it has no Make Waypoint....

#include <string>

#include "fndw/FND_RecentDialog.h"

namespace vd {

class MapWindow_t;

class FindRecentDialog_t : public fnd::RecentDialog_t {
 public:
  FindRecentDialog_t(MapWindow_t& window, const std::wstring& okText, const std::wstring& caption, unsigned mode);
  void OnInitDialog() override;
  unsigned GetMode() const { return m_mode; }

 protected:
  void OnPreferences() override;
  // The waypoint dialog for a waypoint made from the place; its OK keeps
  // the place among the recent finds again.
  void MakeWaypoint() override;
  void EnableButtons() override;
  void DisableButtons() override;

 private:
  MapWindow_t& m_mapWindow;
  unsigned m_mode;
};

}  // namespace vd
