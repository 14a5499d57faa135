/*
 * Adds a Preferences button to the library's nearest-places dialog and routes waypoint creation
 * and properties through the shared base. The dialog itself listens for changes to a found
 * waypoint.
 */
#include "dialogs/VD_FindNearestDialog.h"

#include <wx/button.h>

#include "mapview/VD_MapWindow.h"
#include "afx/AFX_Dialog.h"

namespace vd {

FindNearestDialog_t::FindNearestDialog_t(MapWindow_t& window, const geo::Position_t& centre,
                                         const std::wstring& okText, const std::wstring& caption, int mode)
    : FindPlaceDialog_t(window, mode, window.GetDatabase(), centre, okText, caption) {
  // The template has no Preferences...: it goes above Properties....
  if (FindWindow(kIdPreferences) == nullptr) {
    // The new button copies the size of Properties... and leaves a gap of a quarter of its height:
    // with y = 100 and a height of 24 it starts at 100 - 24 - 6 = 70.
    wxWindow* properties = afx::GetDlgItem(this, kIdProperties);
    const wxPoint at = properties->GetPosition();
    const wxSize size = properties->GetSize();
    new wxButton(this, kIdPreferences, "Preferences...", wxPoint(at.x, at.y - size.y - size.y / 4), size);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreferences(); }, kIdPreferences);
}

FindNearestDialog_t::~FindNearestDialog_t() = default;

void FindNearestDialog_t::OnInitDialog() {
  FindPlaceDialog_t::OnInitDialog();
  AddControl(static_cast<unsigned>(kIdPreferences), 1, 0);
}

fnd::PropertiesIntf_t* FindNearestDialog_t::GetWaypointProperties() { return FoundWaypointProperties(*this); }

bool FindNearestDialog_t::CreateWaypoint(const fnd::ResultIntf_t& result) { return ShowWaypointMadeFrom(result); }

}  // namespace vd
