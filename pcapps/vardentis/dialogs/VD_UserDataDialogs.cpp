// The waypoint, map point, route, track and map dialogs and the find dialogs
// (Find Places, Find Nearest Places, Recently Found Places) are the
// program's own.

#include "VD_UserDataDialogs.h"

#include "VD_Document.h"
#include "frame/VD_Application.h"
#include "dialogs/VD_FindNameDialog.h"
#include "dialogs/VD_FindNearestDialog.h"
#include "dialogs/VD_FindRecentDialog.h"
#include "dialogs/VD_MapDialog.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_NonUserWaypointDialog.h"
#include "dialogs/VD_RouteDialog.h"
#include "VD_Selection.h"
#include "dialogs/VD_TrackDialog.h"
#include "dialogs/VD_WaypointDialog.h"

namespace vd {

namespace {

class ProgramDialogs_t : public UserDataDialogsIntf_t {
 public:
  void OpenWaypoint(const vdb::WaypointId_t& key, int kind) override {
    WaypointDialog_t dialog(key, kind);
    dialog.DoModal();
  }
  void OpenWaypoints(const vdb::Database_t::WaypointKeySet_t& keys) override {
    WaypointDialog_t dialog(keys);
    dialog.DoModal();
  }
  void OpenMapPoint(const vdb::WaypointId_t& key, int kind) override {
    NonUserWaypointDialog_t dialog(key, kind);
    dialog.DoModal();
  }
  // The waypoint the click makes, in the dialog: Cancel takes it back.
  void OpenNewWaypointAt(MapWindow_t& window, const gdi::Point_t& point) override {
    WaypointDialog_t dialog([&window, point] { return window.GetMapWaypointAt(point, false); });
    dialog.DoModal();
  }
  void OpenNewWaypointAtPosition(MapWindow_t& window, const geo::Position_t& position) override {
    WaypointDialog_t dialog([&window, position] { return window.CreateWaypointFromFeature({}, position, false); });
    dialog.DoModal();
  }
  void OpenRoute(const vdb::RouteId_t& key, bool addSelectedWaypoints) override {
    RouteDialog_t dialog(key, addSelectedWaypoints);
    dialog.DoModal();
  }
  // The track becomes the active one unless it is already (the New Track
  // command has made its new key active; it ends the track after Cancel
  // and hands it to the drawing tool after OK).
  bool OpenTrack(const vdb::TrackId_t& key, bool newTrack) override {
    Selection_t& selection = Selection_t::Instance();
    if (!selection.IsActiveTrackSet() || !(selection.GetActiveTrackData().GetKey() == key))
      selection.SetActiveTrack(key);
    TrackDialog_t dialog(newTrack);
    return dialog.DoModal() == wxID_OK;
  }
  void OpenMap(const vdb::Map_t& map) override {
    MapDialog_t dialog(map);
    dialog.DoModal();
  }
  int OpenFindNearest(const geo::Position_t& centre, const std::wstring& okText, const std::wstring& caption,
                      int mode, const FoundPlaceAction_t& onOk) override {
    FindNearestDialog_t dialog(GetMainFrame().GetMapWindow(), centre, okText, caption, mode);
    if (dialog.DoModal() != wxID_OK) return 2;
    if (onOk && dialog.GetSelectedIndex() >= 0) onOk(dialog.GetChosenPlace());
    return 1;
  }
  int OpenFindPlaces(MapWindow_t& host, const std::wstring& okText, const std::wstring& caption) override {
    FindNameDialog_t dialog(host, {}, okText, caption, 0);
    return dialog.DoModal() == wxID_OK ? 1 : 2;
  }
  int OpenFindRecent(MapWindow_t& host, const std::wstring& okText, const std::wstring& caption, int mode,
                     const FoundPlaceAction_t& onOk) override {
    FindRecentDialog_t dialog(host, okText, caption, mode);
    if (dialog.DoModal() != wxID_OK) return 2;
    if (onOk && dialog.GetSelectedIndex() >= 0) onOk(dialog.GetSelectedResult());
    return 1;
  }
};

std::unique_ptr<UserDataDialogsIntf_t>& Dialogs() {
  static std::unique_ptr<UserDataDialogsIntf_t> dialogs = std::make_unique<ProgramDialogs_t>();
  return dialogs;
}

}  // namespace

UserDataDialogsIntf_t& GetUserDataDialogs() { return *Dialogs(); }

std::unique_ptr<UserDataDialogsIntf_t> SetUserDataDialogs(std::unique_ptr<UserDataDialogsIntf_t> dialogs) {
  std::unique_ptr<UserDataDialogsIntf_t> previous = std::move(Dialogs());
  Dialogs() = dialogs != nullptr ? std::move(dialogs) : std::make_unique<ProgramDialogs_t>();
  return previous;
}

}  // namespace vd
