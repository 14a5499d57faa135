// The user-data dialogs until their pages land, which keep the interface:
// the new-waypoint forms make the waypoint through the window and close the
// transaction, the new-track form answers OK, and every other form says it
// is not available (38300) and answers Cancel.

#include <string>

#include "VD_Document.h"
#include "VD_MapWindow.h"
#include "VD_UserDataDialogsIntf.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Fills the message with the form's name and the product name and answers Cancel, so that a caller
// goes on as if the user had cancelled the form.
int NotAvailable(const std::wstring& form) {
  const std::wstring message = win::ResourceString_t(38300, __FILE__, __LINE__)
                                   .FormatArgs({form, win::GetAppMetaData().GetProductName()}, __FILE__, __LINE__);
  win::ShowMessageBox(message, win::kMbOk | win::kMbIconInformation);
  return win::kIdCancel;
}

// Must run after the window has made the waypoint, since the transaction closed here is the one
// the waypoint belongs to.
int EndNewWaypoint() {
  Document_t::GetDocument().GetDatabase().EndTransaction();
  return win::kIdOk;
}

class StandInDialogs_t : public UserDataDialogsIntf_t {
 public:
  int ShowWaypoint(const WaypointKeys_t&) override { return NotAvailable(L"Waypoint Properties"); }
  int ShowNonUserWaypoint(const vdb::WaypointId_t&) override { return NotAvailable(L"Waypoint Properties"); }
  int ShowNewWaypointAt(MapWindow_t& window, const gdi::Point_t& point) override {
    window.GetMapWaypointAt(point, false);
    return EndNewWaypoint();
  }
  int ShowNewWaypointAtPosition(MapWindow_t& window, const geo::Position_t& position) override {
    window.GetMapWaypointAtPosition(position, false);
    return EndNewWaypoint();
  }
  int ShowNewWaypointFromFeature(MapWindow_t& window, const map::NrstFeature_t& feature) override {
    // A feature without a position of its own is placed at the window's centre.
    window.CreateWaypointFromFeature(feature, feature.position.IsSet() ? feature.position.Get() : window.GetCenter(),
                                    false);
    return EndNewWaypoint();
  }
  int ShowRoute(const vdb::RouteId_t&) override { return NotAvailable(L"Route Properties"); }
  int ShowNewRoute(bool) override { return NotAvailable(L"Route Properties"); }
  // ShowTrack(true) gives kIdOk without a message; ShowTrack(false) shows the message and gives
  // kIdCancel.
  int ShowTrack(bool newTrack) override { return newTrack ? win::kIdOk : NotAvailable(L"Track Properties"); }
  int ShowMap(const vdb::Map_t&) override { return NotAvailable(L"Map Properties"); }
  int ShowFindName(MapWindow_t&, const glo::Optional_t<geo::Position_t>&) override { return NotAvailable(L"Find"); }
  int ShowFindNearest(MapWindow_t&, const glo::Optional_t<geo::Position_t>&) override {
    return NotAvailable(L"Find Nearest");
  }
  int ShowFindRecent(MapWindow_t&, const glo::Optional_t<geo::Position_t>&) override {
    return NotAvailable(L"Recent Finds");
  }
};

// A function-local static is initialised on first use, whatever the order in which the program's
// other statics are built. The reference to the pointer lets SetUserDataDialogs assign through it.
UserDataDialogsIntf_t*& Installed() {
  static UserDataDialogsIntf_t* installed = nullptr;
  return installed;
}

}  // namespace

// The pointer is looked up on each call, so a newly installed object serves from the next call on,
// while a reference fetched earlier still names the old one.
UserDataDialogsIntf_t& GetUserDataDialogs() {
  static StandInDialogs_t standIn;
  return Installed() != nullptr ? *Installed() : standIn;
}

void SetUserDataDialogs(UserDataDialogsIntf_t* dialogs) { Installed() = dialogs; }

}  // namespace vd
