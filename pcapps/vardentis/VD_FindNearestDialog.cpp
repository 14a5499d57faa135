/*
 * Adds a Preferences button, waypoint creation and waypoint properties to the nearest-places
 * dialog. The constructor makes sure that the button exists before OnInitDialog passes its id to
 * AddControl, and the mode governs Make Waypoint whenever the buttons are enabled or disabled. The
 * dialog itself is the listener of the properties object, which is made at first use.
 */
#include "VD_FindNearestDialog.h"

#include <wx/button.h>

#include "VD_Document.h"
#include "VD_FindNameDialog.h"
#include "VD_MapWindow.h"
#include "VD_PreferencesPropertySheet.h"
#include "VD_WaypointDialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"

namespace vd {

FindNearestDialog_t::FindNearestDialog_t(MapWindow_t& window, const geo::Position_t& centre,
                                         const std::wstring& okText, const std::wstring& caption, int mode)
    : fnd::NearestDialog_t(window, window.GetDatabase(), centre, okText, caption), m_mapWindow(window), m_mode(mode) {
  // The template has no Preferences...: it goes above Properties....
  if (FindWindow(kIdPreferences) == nullptr) {
    wxWindow* properties = afx::GetDlgItem(this, kIdProperties);
    const wxPoint at = properties->GetPosition();
    const wxSize size = properties->GetSize();
    // One button height plus a quarter higher: with Properties at y 200 and a height of 24, this
    // lands at 170 and leaves a gap of 6.
    new wxButton(this, kIdPreferences, "Preferences...", wxPoint(at.x, at.y - size.y - size.y / 4), size);
  }
  // Bound outside the test, so a button from the template works too.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreferences(); }, kIdPreferences);
}

FindNearestDialog_t::~FindNearestDialog_t() = default;

void FindNearestDialog_t::OnInitDialog() {
  fnd::NearestDialog_t::OnInitDialog();
  AddControl(static_cast<unsigned>(kIdPreferences), 1, 0);
  afx::GetDlgItem(this, kIdMakeWaypoint)->Show(m_mode != 1);
}

fnd::PropertiesIntf_t* FindNearestDialog_t::GetWaypointProperties() {
  if (!m_properties)
    m_properties = std::make_unique<FindWaypointProperties_t>(*this, m_mapWindow.GetDatabase(), m_mapWindow, m_mode);
  glo::Assert(m_properties != nullptr, "GLO_AutoPtr", 138);
  return m_properties.get();
}

bool FindNearestDialog_t::CreateWaypoint(const fnd::ResultIntf_t& result) {
  vdb::Database_t& database = m_mapWindow.GetDatabase();
  WaypointDialog_t dialog([&]() -> vdb::WaypointId_t {
    const vdb::WaypointId_t key = result.CreateWaypoint(database, m_mapWindow.GetMapFactory(), true);
    // A found document waypoint is the waypoint itself: the new one is a copy.
    return result.IsWaypoint() ? CopyAsNewUserWaypoint(database, key) : key;
  });
  // Only the outcome is returned; unlike FindNameDialog_t, this method does not call
  // RememberResult.
  return dialog.DoModal() == wxID_OK;
}

void FindNearestDialog_t::OnPreferences() {
  PreferencesPropertySheet_t::ShowFindPage(this);
  fnd::NearestDialog_t::OnPreferences();
}

void FindNearestDialog_t::EnableButtons() {
  fnd::NearestDialog_t::EnableButtons();
  afx::GetDlgItem(this, kIdMakeWaypoint)->Enable(m_mode != 1);
}

void FindNearestDialog_t::DisableButtons() {
  fnd::NearestDialog_t::DisableButtons();
  // Mode 1 needs nothing here: the button is hidden and EnableButtons leaves it disabled.
  if (m_mode != 1) afx::GetDlgItem(this, kIdMakeWaypoint)->Disable();
}

}  // namespace vd
