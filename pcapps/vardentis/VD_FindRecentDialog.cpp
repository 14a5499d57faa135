/*
 * Ties the recent-places dialog to the map window's database and the Preferences sheet. Mode 1
 * hides Make Waypoint at the start and keeps it disabled when the buttons are enabled again; in
 * other modes it follows the other buttons.
 */
#include "VD_FindRecentDialog.h"

#include "VD_MapWindow.h"
#include "VD_PreferencesPropertySheet.h"
#include "VD_WaypointDialog.h"
#include "afx/AFX_Dialog.h"

namespace vd {

FindRecentDialog_t::FindRecentDialog_t(MapWindow_t& window, const std::wstring& okText, const std::wstring& caption,
                                       unsigned mode)
    : fnd::RecentDialog_t(window, {}, okText, caption), m_mapWindow(window), m_mode(mode) {}

void FindRecentDialog_t::OnInitDialog() {
  afx::GetDlgItem(this, kIdMakeWaypoint)->Show(m_mode != 1);
  fnd::RecentDialog_t::OnInitDialog();
}

void FindRecentDialog_t::OnPreferences() {
  PreferencesPropertySheet_t::ShowFindPage(this);
  fnd::RecentDialog_t::OnPreferences();
}

void FindRecentDialog_t::MakeWaypoint() {
  // Fetched once, so the new waypoint and the remembered place come from the same result, whatever
  // is selected by the time the waypoint dialog ends.
  const fnd::ResultIntf_t& place = GetSelectedResult();
  vdb::Database_t& database = m_mapWindow.GetDatabase();
  WaypointDialog_t dialog([&]() { return place.CreateWaypoint(database, m_mapWindow.GetMapFactory(), true); });
  if (dialog.DoModal() == wxID_OK) RememberResult(place);
}

void FindRecentDialog_t::EnableButtons() {
  fnd::RecentDialog_t::EnableButtons();
  afx::GetDlgItem(this, kIdMakeWaypoint)->Enable(m_mode != 1);
}

void FindRecentDialog_t::DisableButtons() {
  fnd::RecentDialog_t::DisableButtons();
  if (m_mode != 1) afx::GetDlgItem(this, kIdMakeWaypoint)->Disable();
}

}  // namespace vd
