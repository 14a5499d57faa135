/*
 * Carries out menu commands by making the decisions here and leaving the windows to the host
 * interface passed in. The menu-state functions map a flag or setting to a text or state. Sending
 * first collects the kinds the database can offer, while receiving merges inside a transaction
 * that is either ended or rolled back. The remaining commands string host calls together and act
 * on the answers.
 */
#include "VD_AppCommands.h"

#include <exception>

#include "VD_MergeDatabase.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "tdb/TDB_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr unsigned kTextNothingToSend = 9157, kTextShowCrosshair = 9164, kTextHideCrosshair = 9165,
                   kTextShowStatusBar = 9166, kTextHideStatusBar = 9167, kTextHideUserDataTabs = 9366,
                   kTextShowUserDataTabs = 9367, kTextNoSoftwareUpdates = 9808, kTextReceiveFailed = 38301,
                   kTextReceivedDataNotMerged = 38302;

std::wstring CommandText(unsigned id) { return win::ResourceString_t(id, "Application", __LINE__).Get(); }

// The message of a failure, for the user: our own exceptions carry theirs.
std::wstring ReceiveFailureDetail(const std::exception& failure) {
  // Tested first because this family already holds a wide message, while what() gives bytes that
  // are converted as UTF-8.
  if (const auto* own = dynamic_cast<const glo::Exception_t*>(&failure)) return own->GetMessage();
  return glo::ToWideString(failure.what(), glo::kCodePageUtf8, true);
}

}  // namespace

BasicMapOnlyState_t GetBasicMapOnlyState(bool userModeMapsInUse, const map::DisplaySettings_t& display) {
  BasicMapOnlyState_t state;
  if (userModeMapsInUse) {
    // The check state stays unset on this path, so a caller has to test for that before reading
    // it.
    state.enabled = false;
    return state;
  }
  state.checked = !display.WantsDetailedMaps();
  return state;
}

std::wstring GetCrosshairMenuText(bool crosshairShown) {
  return CommandText(crosshairShown ? kTextHideCrosshair : kTextShowCrosshair);
}

std::wstring GetStatusBarMenuText(bool statusBarVisible) {
  return CommandText(statusBarVisible ? kTextHideStatusBar : kTextShowStatusBar);
}

std::wstring GetUserDataTabsMenuText(bool tabsShowing) {
  return CommandText(tabsShowing ? kTextHideUserDataTabs : kTextShowUserDataTabs);
}

bool IsPrintingEnabled(const tdb::Product_t& product) { return !product.IsPrintDisabled(); }

void ToggleBasicMapOnly(map::DisplaySettings_t& display) {
  const bool detailed = display.WantsDetailedMaps();
  // Writes the opposite of what WantsDetailedMaps answers, so when user-map mode makes it answer
  // false, the stored choice becomes true whatever it was before.
  display.SetDrawDetailedMaps(!detailed);
}

void ToggleCrosshair(Registry_t& settings) { settings.ShowCrossHair().Set(!settings.ShowCrossHair().Get()); }

std::set<int> GetSendableKinds(const vdb::Database_t& database) {
  std::set<int> kinds;
  if (!database.GetMaps().empty()) kinds.insert(kTransferMaps);
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    // One user waypoint is enough, so the scan stops there; a database with only other waypoints
    // does not offer this kind.
    if (key.IsUserWaypoint()) {
      kinds.insert(kTransferWaypoints);
      break;
    }
  }
  if (!database.HasNoProximityWaypoints()) kinds.insert(kTransferProximity);
  if (!database.GetRoutes().empty()) kinds.insert(kTransferRoutes);
  if (!database.GetTracks().empty()) kinds.insert(kTransferTracks);
  return kinds;
}

void SendToDevice(Document_t& document, AppCommandHostIntf_t& host) {
  const std::set<int> kinds = GetSendableKinds(document.GetDatabase());
  if (kinds.empty()) {
    host.ShowMessage(CommandText(kTextNothingToSend), win::kMbOk);
    return;
  }
  host.RunSendDialog(document.GetDatabase(), kinds);
}

void ReceiveFromDevice(Document_t& document, AppCommandHostIntf_t& host, TransferSettings_t& settings) {
  vdb::Database_t& database = document.GetDatabase();
  // With an empty database the setting is not even read and the receive dialog opens directly. Any
  // button but OK, here or in that dialog, ends the command before the document is touched.
  if (!database.IsEmpty() && settings.ShowNewTransferMethodPrompt().Get()) {
    if (host.RunTransferMethodPrompt() != win::kIdOk) return;
  }
  const ReceiveResult_t result = host.RunReceiveDialog();
  if (result.button != win::kIdOk) return;
  // A transfer that broke off may leave the dialog with part of the data or
  // none: nothing of it is taken.
  if (!result.received || !result.succeeded) {
    host.ShowMessage(CommandText(kTextReceiveFailed), win::kMbIconWarning);
    return;
  }
  try {
    // The check above guarantees a database to dereference. Records and overlays are merged and
    // the map selection validated before EndTransaction, so together they form one step, and a
    // standard exception from any of them finds the transaction still open for the rollback below.
    MergeDatabase(
        *result.received,
        [&document](const std::wstring& message, const std::wstring& caption) {
          return document.GetHost().AskQuery(message, caption);
        },
        GetAutoRouterLegs());
    MergeKmlOverlays(*result.received);
    document.ValidateMapSelection();
    database.EndTransaction();
  } catch (const std::exception& failure) {
    // What was merged goes with the open transaction; the program goes on.
    document.RollBackOpenTransaction();
    const std::wstring detail = ReceiveFailureDetail(failure);
    host.ShowMessage(CommandText(kTextReceivedDataNotMerged) + (detail.empty() ? L"" : L"\n\n" + detail),
                     win::kMbIconError);
  }
}

void GoToPosition(AppCommandHostIntf_t& host) {
  geo::Position_t position = host.GetMapCenter();
  // The dialog writes the entered position into the local variable; without OK it is simply
  // dropped and the map stays put.
  if (host.RunGoToDialog(position)) host.CenterMapOn(position);
}

void ShowCelestialInformation(AppCommandHostIntf_t& host) {
  const geo::Position_t position = host.GetMapCenter();
  host.RunCelestialInfoDialog(position, glo::Time_t());
}

void ShowProjectionAngle(AppCommandHostIntf_t& host) {
  try {
    // Fetching the product is inside the try as well, so the command ends quietly whichever of the
    // two calls throws.
    host.RunProjectionAngleDialog(host.GetMapProduct());
  } catch (const tdb::NoProductSelected_t&) {
    // nothing to ask about
  }
}

void ShowAbout(AppCommandHostIntf_t& host) {
  host.RunAboutBox();
  host.RunProductSlideShow();
}

void CheckForSoftwareUpdates(AppCommandHostIntf_t& host) {
  // A failed check has its own empty case so that it does not fall in with kNoUpdate, whose
  // message would say that none was found.
  switch (host.CheckForUpdates()) {
    case AppCommandHostIntf_t::kUpdateInstalled:
      host.CloseMainWindow();
      break;
    case AppCommandHostIntf_t::kNoUpdate:
      host.ShowMessage(win::ResourceString_t(kTextNoSoftwareUpdates, "Application", __LINE__)
                           .FormatArgs({win::GetAppMetaData().GetProductName()}, "Application", __LINE__),
                       win::kMbOk | win::kMbIconInformation);
      break;
    case AppCommandHostIntf_t::kUpdateFailed:
      break;
  }
}

void RunDeviceUtility(unsigned command, AppCommandHostIntf_t& host) {
  switch (command) {
    case cmd::kRenameGps:
      host.RunDeviceUtility(command, 14);
      break;
    case cmd::kGetUnitId:
      host.RunDeviceUtility(command, 9);
      break;
    case cmd::kSetPcClock:
      host.RunDeviceUtility(command, 11);
      break;
    default:
      // A new utility needs its own case with a capability kind, since an unlisted command throws
      // here instead of opening a dialog.
      throw glo::Assert_t("Application", __LINE__);
  }
}

}  // namespace vd
