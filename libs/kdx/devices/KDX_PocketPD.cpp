/*
 * Implements a Pocket PC as a transfer device with two routes for the same data. The overloads
 * without a progress dialog go through RunTransfer, which fills a request and waits for the modal
 * transfer dialog. The overloads with one run on the caller's worker and open a second connection
 * instead of using the member device. Both routes first call TakeLocation, which turns the options
 * window's selection into a location and remembers it. The options window and its location list
 * are made together on first demand and then kept.
 */
#include "kdx/devices/KDX_PocketPD.h"

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Phase.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_IOAProgressAdapter.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "ppd/PPD_Connection.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

const TransferKinds_t& PocketPD_t::DefaultCapabilities() {
  // Kinds 1 and 24 are absent, so they can only come from a handheld that reports its protocols.
  static const TransferKinds_t kinds{0, 2, 4, 5, 6, 8, 9, 23};
  return kinds;
}

// The device is opened in the initialiser list, before the connection is asked for its name. A
// protocol list that is present but empty still goes through the finders; the defaults stand in
// only when there is no list at all.
PocketPD_t::PocketPD_t(const CapabilitiesFinderList_t& finders) : m_device(ppd::OpenDevice()) {
  m_name = ppd::GetConnection().GetDeviceName();
  if (m_device->GetProtocols().has_value())
    finders.FindAll(*m_device->GetProtocols(), m_capabilities);
  else
    m_capabilities = DefaultCapabilities();
}

PocketPD_t::~PocketPD_t() {
  // The window was created over interfaces owned by the location list, so it has to go first.
  m_options.reset();
  m_locations.reset();
  m_received.reset();
}

bool PocketPD_t::HasTransferOptions(TransferKind_t kind) const { return ChoosesStorageLocation(kind); }

bool PocketPD_t::HasTransferOptions(const TransferKinds_t& kinds) const { return ChoosesStorageLocation(kinds); }

wxWindow* PocketPD_t::CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) {
  glo::Assert(HasTransferOptions(kinds), __FILE__, __LINE__);
  // The kinds matter only on the first call: the location kind and the free-space mode stay as
  // they were when the window was made.
  if (!m_options) {
    // Kind 24 wins when kinds are mixed: {0, 24} lists locations of kind 2, {0} alone those of
    // kind 1, and both turn the free-space mode on.
    const std::uint8_t kind = kinds.count(24) ? 2 : 1;
    const bool freeSpaceMode = kinds.count(0) || kinds.count(1) || kinds.count(24);
    m_options.reset();
    // Must be filled before the window is created, because the window receives the list's
    // interfaces.
    m_locations = std::make_unique<ppd::DeviceLocationList_t>(
        *m_device, freeSpaceMode, kind, [](const std::wstring& text) { win::ShowMessageBox(text, win::kMbIconError); });
    m_options = ppd::CreateSettingsWindow(parent, m_locations->GetInterfaces(), freeSpaceMode,
                                          GetDeviceSettings().ppdLocation.Get());
  }
  return m_options->GetWindow();
}

void PocketPD_t::UpdateOptionsDialog(const DataKinds_t& kinds, wxWindow*) {
  ppd::UpdateSettingsWindow(m_options.get(), HasMaps(kinds));
}

// The list is assigned before the window, so an existing window implies an existing list and the
// second test cannot meet a null pointer.
bool PocketPD_t::OptionsDialogIsEmpty() const { return !m_options || m_locations->GetLocations().empty(); }

std::optional<ppd::ZelStorageLocation_t> PocketPD_t::GetSelectedLocation() const {
  if (!m_options) return std::nullopt;
  const std::optional<std::size_t> selected = m_options->GetSelection();
  // The selection is an index into the location list. With two locations 0 and 1 are valid; 2 or
  // no selection counts as no choice.
  if (!selected || *selected >= m_locations->GetLocations().size()) return std::nullopt;
  return m_locations->GetLocations()[*selected];
}

glo::Optional_t<std::uint64_t> PocketPD_t::GetMapMemorySize() {
  const std::optional<ppd::ZelStorageLocation_t> location = GetSelectedLocation();
  // Without a known free space no total can be formed, so the result is empty and not just the
  // used part. With 300 free and 200 used it is 500.
  if (!location || !location->GetFreeSpace()) return {};
  return glo::Optional_t<std::uint64_t>(*location->GetFreeSpace() + location->GetUsedSpace());
}

std::uint32_t PocketPD_t::GetUnitId() {
  glo::Assert(m_device != nullptr, __FILE__, __LINE__);
  return m_device->GetUnitId();
}

// Applied by the two worker-side transfers below; the dialog route does not put these rules in its
// request.
PpdRules_t PocketPD_t::WorkerSideRules() {
  PpdRules_t rules;
  rules.tracksInTotal = true;
  rules.segmentNames = true;
  rules.dropProximity = true;
  return rules;
}

std::optional<ppd::ZelStorageLocation_t> PocketPD_t::TakeLocation(
    const DataKinds_t& kinds, const std::function<void(const std::wstring&)>& show) {
  // No window or no maps is a normal case and gives no location without any message. Only a
  // transfer with maps and an open choice left unmade is refused.
  if (!m_options || !HasMaps(kinds)) return std::nullopt;
  std::optional<ppd::ZelStorageLocation_t> location = GetSelectedLocation();
  if (!location) {
    show(win::ResourceString_t(kIdsNoStorageLocations, __FILE__, __LINE__).FormatArgs({GetName()}, __FILE__,
                                                                                       __LINE__));
    throw IncompleteTransfer_t(__FILE__, __LINE__);
  }
  // The name is stored when a transfer takes the location, so merely changing the selection is not
  // remembered.
  GetDeviceSettings().ppdLocation.Set(location->GetName());
  return location;
}

void PocketPD_t::RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                             const std::shared_ptr<vdb::Database_t>& database) {
  glo::Assert(database != nullptr, __FILE__, __LINE__);
  // Created for both directions. The request holds only its path, so it must live until the dialog
  // has returned.
  const win::SmartTempFile_t image(L"tmp", 0);
  PpdXferRequest_t request;
  // Taken before the dialog opens, so a missing choice ends the transfer with its message and no
  // dialog appears.
  request.location = TakeLocation(kinds, [](const std::wstring& text) { win::ShowMessageBox(text, win::kMbOk); });
  request.database = database;
  request.kinds = kinds;
  request.direction = direction;
  request.imagePath = image.GetPath();
  if (RunPpdTransferDialog(request) != kTransferDialogOk) throw IncompleteTransfer_t(__FILE__, __LINE__);
}

void PocketPD_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  RunTransfer(kDirectionSend, kinds, SendCopyOf(database));
}

vdb::Database_t* PocketPD_t::Receive(const DataKinds_t& kinds) {
  m_received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  // The request shares ownership of this database, and what the dialog's transfer receives arrives
  // in it. If the dialog does not end with OK, the exception skips the lines below and no pointer
  // is handed out.
  RunTransfer(kDirectionReceive, kinds, m_received);
  m_received->EndTransaction();
  return m_received.get();
}

void PocketPD_t::Send(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                      tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) {
  // The result is dropped on purpose of the call's side effects: with maps among the kinds, it
  // refuses a missing choice and remembers the location, while the lambda below sends only
  // waypoints and tracks.
  TakeLocation(kinds, [&messages](const std::wstring& text) { messages.Show(text, win::kMbOk); });
  RunPpdShowingFailures(
      [&] {
        // Declared before the device and the data object, so it is destroyed after both of them.
        IOAProgressAdapter_t progress(progressDialog, kDirectionSend, GetName());
        const std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
        PpdUserData_t data(*device, progress, cancel, WorkerSideRules());
        if (HasWaypoints(kinds)) data.SendWaypoints(database);
        if (HasTracks(kinds)) data.SendTracks(database);
        // Reached only when every requested part went through, since a failure or cancel leaves
        // the lambda by exception.
        progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
      },
      messages, progressDialog);
}

glo::SmartPtr_t<vdb::Database_t> PocketPD_t::Receive(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                                     tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) {
  // The previous receive's database goes now.
  m_received.reset();
  glo::SmartPtr_t<vdb::Database_t> result(new vdb::Database_t(vdb::Name_t(L""), 32));
  vdb::Database_t& database = *result;
  // Called outside RunPpdShowingFailures, so its IncompleteTransfer_t goes directly to the caller.
  const std::optional<ppd::ZelStorageLocation_t> location =
      TakeLocation(kinds, [&messages](const std::wstring& text) { messages.Show(text, win::kMbOk); });
  // RunPpdShowingFailures also returns normally after a cancel, so this flag is what tells a
  // finished receive from an interrupted one.
  bool done = false;
  RunPpdShowingFailures(
      [&] {
        IOAProgressAdapter_t progress(progressDialog, kDirectionReceive, GetName());
        const std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
        device->GetProductData();
        PpdUserData_t data(*device, progress, cancel, WorkerSideRules());
        if (HasMaps(kinds)) {
          // TakeLocation gives nothing when there is no options window, so asking for maps without
          // having created one fails this check.
          glo::Assert(location.has_value(), __FILE__, __LINE__);
          data.ReceiveMaps(*location, database);
        }
        if (HasWaypoints(kinds)) data.ReceiveWaypoints(database);
        if (HasTracks(kinds)) data.ReceiveTracks(database);
        // Tested after every requested kind has been read, so one kind with data is enough: three
        // waypoints and no tracks bring no message.
        if (database.IsEmpty()) ShowDeviceHasNo(messages, kinds);
        progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
        done = true;
      },
      messages, progressDialog);
  // A cancel hands nothing over.
  if (!done) return glo::SmartPtr_t<vdb::Database_t>();
  return result;
}

}  // namespace kdx
