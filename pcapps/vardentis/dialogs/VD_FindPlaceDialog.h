#pragma once
// What the program adds to each of the find library's dialogs (Find
// Places, Recently Found Places, Find Nearest Places): Make Waypoint...
// only where the dialog is not picking a place for a route (mode 1), the
// Preferences sheet on its "Find" page before the dialog's own part of
// Preferences..., the waypoint dialog for a waypoint made from a found
// place, and the properties of found waypoints.

#include <memory>
#include <utility>

#include <wx/window.h>

#include "dialogs/VD_FindWaypointProperties.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "afx/AFX_Dialog.h"
#include "fnd/FND_PropertiesListener.h"
#include "fnd/FND_ResultIntf.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

class MapWindow_t;

// A new user waypoint with the waypoint's record under a free name like
// its own, stamped as made now, inserted with the transaction left open.
vdb::WaypointId_t CopyAsNewUserWaypoint(vdb::Database_t& database, const vdb::WaypointId_t& key);

// The waypoint dialog for a waypoint made from the place (a new user
// waypoint also for a found document waypoint, which is the waypoint
// itself); Cancel there takes the waypoint away again. True after its OK.
bool ShowWaypointMadeFrom(MapWindow_t& window, const fnd::ResultIntf_t& place);

// The properties of found waypoints over the window's document; kind goes
// to the waypoint dialog (1: a via point).
std::unique_ptr<FindWaypointProperties_t> MakeFoundWaypointProperties(fnd::PropertiesListenerIntf_t& listener,
                                                                      MapWindow_t& window, int kind);

template <class Dialog_t>
class FindPlaceDialog_t : public Dialog_t {
 public:
  int GetMode() const { return m_mode; }
  void OnInitDialog() override {
    Dialog_t::OnInitDialog();
    afx::GetDlgItem(this, Dialog_t::kIdMakeWaypoint)->Show(OffersMakeWaypoint());
  }

 protected:
  // The library dialog's arguments after its map window.
  template <class... Args_t>
  FindPlaceDialog_t(MapWindow_t& window, int mode, Args_t&&... args)
      : Dialog_t(window, std::forward<Args_t>(args)...), m_window(window), m_mode(mode) {}

  bool OffersMakeWaypoint() const { return m_mode != 1; }
  void EnableButtons() override {
    Dialog_t::EnableButtons();
    afx::GetDlgItem(this, Dialog_t::kIdMakeWaypoint)->Enable(OffersMakeWaypoint());
  }
  void DisableButtons() override {
    Dialog_t::DisableButtons();
    if (OffersMakeWaypoint()) afx::GetDlgItem(this, Dialog_t::kIdMakeWaypoint)->Disable();
  }
  // The dialog's own part runs whatever the sheet ended with.
  void OnPreferences() override {
    PreferencesPropertySheet_t::ShowFindPage(this);
    Dialog_t::OnPreferences();
  }
  bool ShowWaypointMadeFrom(const fnd::ResultIntf_t& place) { return vd::ShowWaypointMadeFrom(m_window, place); }
  // Made on the first call, with the listener that hears of changes to
  // the waypoint shown.
  fnd::PropertiesIntf_t* FoundWaypointProperties(fnd::PropertiesListenerIntf_t& listener) {
    if (!m_properties) m_properties = MakeFoundWaypointProperties(listener, m_window, m_mode);
    glo::Assert(m_properties != nullptr, "GLO_AutoPtr", 138);
    return m_properties.get();
  }

 private:
  MapWindow_t& m_window;
  int m_mode;
  std::unique_ptr<FindWaypointProperties_t> m_properties;
};

}  // namespace vd
