/*
 * Connects the library's find-by-name dialog to the document's waypoints. A place joins the recent
 * finds only after the waypoint dialog made from it ends with OK.
 */
#include "dialogs/VD_FindNameDialog.h"

#include "mapview/VD_MapWindow.h"

namespace vd {

FindNameDialog_t::FindNameDialog_t(MapWindow_t& window, const glo::Optional_t<geo::Position_t>& position,
                                   const std::wstring& okText, const std::wstring& caption, int mode)
    : FindPlaceDialog_t(window, mode, window.GetDatabase(), position, okText, caption) {}

FindNameDialog_t::~FindNameDialog_t() = default;

// The index is tested for being negative before the cast, since -1 would turn into a huge unsigned
// number. An index past the end of the results also gives null.
const fnd::ResultIntf_t* FindNameDialog_t::GetChosenResult() const {
  const int selected = GetSelectedIndex();
  return selected >= 0 && static_cast<std::size_t>(selected) < GetResults().Size() ? &GetSelectedResult() : nullptr;
}

void FindNameDialog_t::MakeWaypoint() { MakeWaypointFrom(GetSelectedResult()); }

void FindNameDialog_t::MakeWaypointFrom(const fnd::ResultIntf_t& result) {
  if (ShowWaypointMadeFrom(result)) RememberResult(result);
}

fnd::PropertiesIntf_t* FindNameDialog_t::GetPropertiesProvider() {
  fnd::PropertiesListenerIntf_t* listener = GetWaypointPage();
  return FoundWaypointProperties(listener != nullptr ? *listener : m_noListener);
}

}  // namespace vd
