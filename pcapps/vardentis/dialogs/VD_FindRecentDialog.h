#pragma once
// The program's "Recently Found Places": the find library's recent dialog
// with Make Waypoint... and the program's Preferences sheet. Mode 1 picks
// a place for a route: it has no Make Waypoint....

#include <string>

#include "dialogs/VD_FindPlaceDialog.h"
#include "fndw/FND_RecentDialog.h"

namespace vd {

class MapWindow_t;

class FindRecentDialog_t : public FindPlaceDialog_t<fnd::RecentDialog_t> {
 public:
  FindRecentDialog_t(MapWindow_t& window, const std::wstring& okText, const std::wstring& caption, int mode);

 protected:
  // The waypoint dialog for a waypoint made from the place; its OK keeps
  // the place among the recent finds again.
  void MakeWaypoint() override;
};

}  // namespace vd
