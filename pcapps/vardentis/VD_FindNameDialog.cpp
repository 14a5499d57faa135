/*
 * Runs the find-by-name dialog with the program's own waypoint handling. MakeWaypoint goes through
 * MakeWaypointFrom, which lets the waypoint dialog create the record and remembers the place only
 * after OK. The mode, fixed at construction, decides whether the Make Waypoint button is usable.
 * The object for waypoint properties is made at first use and then kept.
 */
#include "VD_FindNameDialog.h"

#include <wx/button.h>

#include "VD_MapWindow.h"
#include "VD_PreferencesPropertySheet.h"
#include "VD_WaypointDialog.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_Exception.h"

namespace vd {

vdb::WaypointId_t CopyAsNewUserWaypoint(vdb::Database_t& database, const vdb::WaypointId_t& key) {
  const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
  glo::Assert(waypoint != nullptr, __FILE__, __LINE__);
  vdb::WaypointId_t copy(key.GetName());
  database.MakeDistinctWaypointId(copy);
  // Copied by value first, so the insert does not read through a pointer into the database it is
  // changing.
  const vdb::Waypoint_t record = *waypoint;
  database.InsertWaypoint(copy, record);
  return copy;
}

FindNameDialog_t::FindNameDialog_t(MapWindow_t& window, const glo::Optional_t<geo::Position_t>& position,
                                   const std::wstring& okText, const std::wstring& caption, int mode)
    : fnd::NameDialog_t(window, window.GetDatabase(), position, okText, caption), m_mapWindow(window), m_mode(mode) {}

FindNameDialog_t::~FindNameDialog_t() = default;

const fnd::ResultIntf_t* FindNameDialog_t::GetChosenResult() const {
  const int selected = GetSelectedIndex();
  // The index is checked at both ends: with 4 results, -1 and 4 both give null and 3 gives the
  // last place.
  return selected >= 0 && static_cast<std::size_t>(selected) < GetResults().Size() ? &GetSelectedResult() : nullptr;
}

void FindNameDialog_t::OnInitDialog() {
  fnd::NameDialog_t::OnInitDialog();
  afx::GetDlgItem(this, kIdMakeWaypoint)->Show(m_mode == 0);
}

void FindNameDialog_t::EnableButtons() {
  // The base goes first, so the mode has the last word on this button.
  fnd::NameDialog_t::EnableButtons();
  afx::GetDlgItem(this, kIdMakeWaypoint)->Enable(m_mode == 0);
}

void FindNameDialog_t::DisableButtons() {
  fnd::NameDialog_t::DisableButtons();
  afx::GetDlgItem(this, kIdMakeWaypoint)->Disable();
}

void FindNameDialog_t::MakeWaypoint() { MakeWaypointFrom(GetSelectedResult()); }

void FindNameDialog_t::MakeWaypointFrom(const fnd::ResultIntf_t& result) {
  vdb::Database_t& database = m_mapWindow.GetDatabase();
  WaypointDialog_t dialog([&]() -> vdb::WaypointId_t {
    const vdb::WaypointId_t key = result.CreateWaypoint(database, m_mapWindow.GetMapFactory(), true);
    // A found document waypoint is the waypoint itself: the new one is a copy.
    return result.IsWaypoint() ? CopyAsNewUserWaypoint(database, key) : key;
  });
  if (dialog.DoModal() == wxID_OK) RememberResult(result);
}


void FindNameDialog_t::OnPreferences() {
  PreferencesPropertySheet_t::ShowFindPage(this);
  fnd::NameDialog_t::OnPreferences();
}

fnd::PropertiesIntf_t* FindNameDialog_t::GetPropertiesProvider() {
  if (!m_properties) {
    fnd::PropertiesListenerIntf_t* listener = GetWaypointPage();
    // The listener is chosen once, at the first call. m_noListener is declared before m_properties
    // and so outlives it.
    m_properties = std::make_unique<FindWaypointProperties_t>(listener != nullptr ? *listener : m_noListener,
                                                              m_mapWindow.GetDatabase(), m_mapWindow, m_mode);
  }
  glo::Assert(m_properties != nullptr, "GLO_AutoPtr", 138);
  return m_properties.get();
}

}  // namespace vd
