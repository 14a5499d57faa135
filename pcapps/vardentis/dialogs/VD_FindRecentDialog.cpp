/*
 * Opens the recent-places dialog without a search position, and remembers a place again only when
 * the waypoint dialog made from it is confirmed; a cancelled one leaves the list alone.
 */
#include "dialogs/VD_FindRecentDialog.h"

#include "mapview/VD_MapWindow.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"

namespace vd {

FindRecentDialog_t::FindRecentDialog_t(MapWindow_t& window, const std::wstring& okText, const std::wstring& caption,
                                       int mode)
    : FindPlaceDialog_t(window, mode, glo::Optional_t<geo::Position_t>(), okText, caption) {}

void FindRecentDialog_t::MakeWaypoint() {
  const fnd::ResultIntf_t& place = GetSelectedResult();
  if (ShowWaypointMadeFrom(place)) RememberResult(place);
}

}  // namespace vd
