#pragma once
// The application's own menu commands, as far as they decide anything: the
// states of their menu entries, the map switches, what Send To Device offers,
// Receive From Device with its merge, and the steps around the dialogs of the
// map position, the sun and moon, the projection angle, the software update,
// the About box and the device utilities. What they show or ask goes through
// AppCommandHostIntf_t: the program answers with its windows, tests with a
// script, without a display.

#include <memory>
#include <set>
#include <string>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_Registry.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "map/style/MAP_DisplaySettings.h"
#include "tdb/TDB_Product.h"
#include "vdb/database/VDB_Database.h"

namespace vd {

// The device transfer's kinds of data, as the transfer dialog numbers them.
enum TransferKind_t : int { kTransferMaps = 0, kTransferWaypoints = 1, kTransferProximity = 2, kTransferRoutes = 3,
                            kTransferTracks = 4 };

// What a receive brought: the dialog's button, and after OK the received
// data and whether the transfer succeeded.
struct ReceiveResult_t {
  int button = 0;
  std::unique_ptr<vdb::Database_t> received;
  bool succeeded = false;
};

class AppCommandHostIntf_t {
 public:
  virtual ~AppCommandHostIntf_t() = default;

  // A message box with the program's caption (win/WIN_MessageBox.h numbers).
  virtual int ShowMessage(const std::wstring& text, unsigned style) = 0;

  // The map window: the position at the centre of its view, centring it on
  // a position, and its current product.
  virtual geo::Position_t GetMapCenter() = 0;
  virtual void CenterMapOn(const geo::Position_t& position) = 0;
  virtual const tdb::Product_t& GetMapProduct() = 0;

  // The dialogs of other subsystems, each modal.
  // Go To Position, started at position; true after OK with the entered one.
  virtual bool RunGoToDialog(geo::Position_t& position) = 0;
  virtual void RunCelestialInfoDialog(const geo::Position_t& position, const glo::Time_t& time) = 0;
  // tdb::NoProductSelected_t when there is no product to ask about.
  virtual void RunProjectionAngleDialog(const tdb::Product_t& product) = 0;
  virtual void RunAboutBox() = 0;
  virtual void RunProductSlideShow() = 0;
  // Rename GPS, Get Unit ID and Set PC Clock: the command and the capability
  // its device list offers.
  virtual void RunDeviceUtility(unsigned command, int capabilityKind) = 0;
  virtual void RunEraseCardDialog() = 0;
  // The transfer dialog in send mode over the database.
  virtual void RunSendDialog(vdb::Database_t& database, const std::set<int>& kinds) = 0;
  // The prompt about the ways to receive: the button that closed it.
  virtual int RunTransferMethodPrompt() = 0;
  virtual ReceiveResult_t RunReceiveDialog() = 0;
  // The software-update check. A failure of the updater is its own (it has
  // said what it has to) and ends the command quietly.
  enum UpdateCheck_t { kUpdateInstalled, kNoUpdate, kUpdateFailed };
  virtual UpdateCheck_t CheckForUpdates() = 0;
  virtual void CloseMainWindow() = 0;
};

// ---- Menu entry states ----

// Basic Map Only: disabled while user-mode maps are shown; otherwise checked
// when detailed maps are not drawn. No check state while disabled.
struct BasicMapOnlyState_t {
  bool enabled = true;
  glo::Optional_t<bool> checked;
};
BasicMapOnlyState_t GetBasicMapOnlyState(bool userModeMapsInUse, const map::DisplaySettings_t& display);
// 9164 "Show Cross&hair\tCtrl+H" or 9165 "Hide ...".
std::wstring GetCrosshairMenuText(bool crosshairShown);
// 9166 "Show &Status Bar" or 9167 "Hide &Status Bar".
std::wstring GetStatusBarMenuText(bool statusBarVisible);
// 9367 "Show &User Data Tabs" or 9366 "Hide &User Data Tabs".
std::wstring GetUserDataTabsMenuText(bool tabsShowing);
// Print, Print Preview and Print Setup: unless the product disables
// printing.
bool IsPrintingEnabled(const tdb::Product_t& product);

// ---- The map switches ----

// Turns detail maps off, or on again; in user-map mode it turns them on.
void ToggleBasicMapOnly(map::DisplaySettings_t& display);
// Flips "ShowCrossHair" and writes it; the map window then repaints.
void ToggleCrosshair(Registry_t& settings);

// ---- Transfers ----

// The kinds the database can send: maps (0) when the map set holds one;
// waypoints (1) when a waypoint is a user waypoint (type 0 or 14); proximity
// waypoints (2) when one has a proximity distance; routes (3); tracks (4).
std::set<int> GetSendableKinds(const vdb::Database_t& database);
// Send To Device: 9157 when there is nothing to send, else the send dialog.
void SendToDevice(Document_t& document, AppCommandHostIntf_t& host);
// Receive From Device into the document: the prompt first when the document
// holds data and the setting asks for it; after OK the received data merge
// as one undoable step, asking through the document's host before records
// are replaced, and the map set is checked against the installed products. A failed transfer or merge is reported and leaves the document
// as it was.
void ReceiveFromDevice(Document_t& document, AppCommandHostIntf_t& host, TransferSettings_t& settings);

// ---- Dialogs around the map ----

// Go To Position from the view's centre; OK centres the map there.
void GoToPosition(AppCommandHostIntf_t& host);
// The sun and moon now, at the view's centre.
void ShowCelestialInformation(AppCommandHostIntf_t& host);
// The projection angle of the map's product; no product ends it silently.
void ShowProjectionAngle(AppCommandHostIntf_t& host);
// The About box, then the installed products' pictures.
void ShowAbout(AppCommandHostIntf_t& host);
// The update check: an installed update closes the program; none found
// shows 9808 naming the program; a failed check shows nothing more.
void CheckForSoftwareUpdates(AppCommandHostIntf_t& host);
// The device utilities by command (9244, 32838, 9211): their capability
// kinds 14, 9 and 11.
void RunDeviceUtility(unsigned command, AppCommandHostIntf_t& host);

}  // namespace vd
