/*
 * Runs one transfer with a handheld on a worker thread, from opening the device to the completion
 * page. ThreadMain checks the request, and Run puts Body inside the catch chain shared with other
 * transfers, adding the handheld's own failures to it. Body opens the device, starts a progress
 * thread that reads the same Progress_t the worker writes, and then calls Send or Receive. Maps
 * come first in both directions, followed by waypoints and tracks through PpdUserData_t. The stop
 * event is the one source of cancels, polled through the functor made in Body.
 */
#include "kdx/devices/KDX_PpdXferThread.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Phase.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/devices/KDX_PpdUserData.h"
#include "ppd/PPD_Connection.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

// The transfer thread's own ways: tracks count only their points, pieces
// of a track take distinct keys, waypoints keep their distances.
PpdRules_t WorkerRules() { return PpdRules_t{}; }

// A product without descriptions gives empty text; front() on an empty vector would be undefined.
std::wstring FirstDescription(const ioa::ProductData_t& product) {
  const std::vector<std::wstring>& descriptions = product.GetDescriptions();
  return descriptions.empty() ? std::wstring() : descriptions.front();
}

}  // namespace

const ProgressTable_t& GetPocketPcProgressTable() {
  // Built once, at the first call, from a copy of the receivers' table, so that table keeps its
  // long phase. The reference stays valid for the rest of the program.
  static const ProgressTable_t table = [] {
    ProgressTable_t pocket = GetGpsProgressTable();
    pocket.longPhase.reset();
    return pocket;
  }();
  return table;
}

unsigned PpdXferThread_t::ThreadMain(const PpdXferRequest_t& request, const dio::AccessPointIntf_t& accessPoint,
                                     const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  // Send and Receive dereference the database without a further test, so a request without one is
  // stopped before the worker starts.
  glo::Assert(request.database != nullptr, __FILE__, __LINE__);
  return RunTransferWorker<PpdXferThread_t>(request, accessPoint, stopEvent, uiFactory);
}

PpdXferThread_t::PpdXferThread_t(const PpdXferRequest_t& request, const dio::AccessPointIntf_t& accessPoint,
                                 TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : m_request(request), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

void PpdXferThread_t::Run(const win::Event_t& stopEvent) {
  // The chain asks the function passed here about a failure; PpdCatchEntries returns false for
  // kinds it does not know, which tells the chain that no message was shown for them.
  RunInTransferCatchChain([&] { Body(stopEvent); }, m_ui,
                          [](const std::exception_ptr& failure, TransferUiIntf_t& ui) {
                            return PpdCatchEntries(failure, ui);
                          },
                          &stopEvent);
}

void PpdXferThread_t::Body(const win::Event_t& stopEvent) {
  // Declared before the progress thread's holder, so when an exception unwinds this function the
  // progress thread goes first and the handheld after it.
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  const ioa::ProductData_t product = device->GetProductData();
  if (m_request.kinds.empty()) {
    // The dialog is not done, so it ends without success.
    m_ui.GetProgressDlg().Close();
    return;
  }
  // Shared ownership, because the progress thread is handed the same object that this worker
  // updates.
  auto progress = std::make_shared<Progress_t>(0, ioa::Phase_t::kInitializing);
  // Made before the transfer so it goes after it: a failure stops the
  // progress thread before the catch chain reports it.
  ProgressThreadHolder_t progressThread(GetPocketPcProgressTable(), progress, m_request.direction, m_accessPoint,
                                        stopEvent, m_uiFactory);
  std::this_thread::yield();
  // Turns the stop event into the cancel request that the loops poll, so the event must stay valid
  // for the whole transfer.
  thr::AbortSignaledFunctor_t cancel(stopEvent.Get());
  const unsigned title = m_request.direction == kDirectionReceive ? kIdsReceivingFromDevice : kIdsSendingToDevice;
  m_ui.GetProgressDlg().SetTitle(
      win::ResourceString_t(title, __FILE__, __LINE__).Format(FirstDescription(product), __FILE__, __LINE__));
  if (m_request.direction == kDirectionReceive)
    Receive(cancel, *device, *progress, product);
  else
    Send(cancel, *device, *progress, product);
  // The handheld takes a map set written to it when the stream is let go.
  device.reset();
  // Set after the handheld is released, so the completion page cannot appear while a written map
  // set is still waiting to be taken. The wait is limited by the request's doneWait.
  progress->SetPhase(static_cast<ioa::Phase_t>(GetPocketPcProgressTable().donePhase), 0);
  progressThread.WaitForEnd(m_request.doneWait);
}

void PpdXferThread_t::ClearStatus() { m_ui.GetProgressDlg().SetItemText(tui::kIdcText2, L""); }

void PpdXferThread_t::Send(thr::CancelRequested_t& cancel, ppd::Device_t& device, Progress_t& progress,
                           const ioa::ProductData_t& product) {
  ClearStatus();
  vdb::Database_t& database = *m_request.database;
  // The device refuses nothing here on its own: a failure while sending maps leaves by exception,
  // so the waypoints and tracks below are then not sent.
  if (HasMaps(m_request.kinds)) SendMaps(cancel, device, progress, product);
  PpdUserData_t data(device, progress, cancel, WorkerRules());
  if (HasWaypoints(m_request.kinds)) data.SendWaypoints(database);
  if (HasTracks(m_request.kinds)) data.SendTracks(database);
}

void PpdXferThread_t::SendMaps(thr::CancelRequested_t& cancel, ppd::Device_t& device, Progress_t& progress,
                               const ioa::ProductData_t& product) {
  glo::Assert(m_request.location.has_value(), __FILE__, __LINE__);
  const ppd::ZelStorageLocation_t& location = *m_request.location;
  // The protocol list is optional; a device that gives none is treated as having no elevation
  // support.
  const bool elevation = device.GetProtocols().has_value() && HasProtocolA914(*device.GetProtocols());
  const std::optional<std::uint64_t> free = location.GetFreeSpace();
  glo::Assert(free.has_value(), __FILE__, __LINE__);
  // The new set replaces the one the location holds.
  const std::uint64_t memory = *free + location.GetUsedSpace();
  PhaseChange_t phases(progress);
  const MapImageBuilder_t build =
      m_request.buildImage ? m_request.buildImage : MapImageBuilder_t(&CreateMapImage);
  build(m_ui.GetMessageBox(), progress, cancel, phases, m_request.imagePath, *m_request.database,
        FirstDescription(product), glo::Optional_t<std::uint64_t>(memory), elevation, false);

  const std::uint64_t size = win::GetFileSize(m_request.imagePath);
  // The phase total and the size announced to the handheld are both 32-bit, so a larger image has
  // to fail before either cast cuts it.
  if (size > std::numeric_limits<std::uint32_t>::max()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  bin::ifstream stream(m_request.imagePath);
  if (!stream.is_open()) throw glo::FileError_t(__FILE__, __LINE__, m_request.imagePath);
  progress.SetPhase(ioa::Phase_t::kMapData, static_cast<unsigned>(size));
  // Opened after the image has been built, measured and opened for reading, so a failure in those
  // steps leaves the location untouched.
  device.OpenLocationForWrite(location, static_cast<std::uint32_t>(size));
  // Used here just for CheckCancel, which also makes the device give up the map set being written
  // before it throws.
  PpdUserData_t data(device, progress, cancel, WorkerRules());
  std::vector<std::uint8_t> buffer(kImageChunk);
  std::uint64_t remaining = size;
  while (remaining > 0) {
    data.CheckCancel();
    // Zero means the end of the file. A negative value sets no limit on the next piece, and the
    // gcount test below then decides.
    const std::int64_t left = stream.Remaining();
    // A file cut shorter than it was ends the upload at its end.
    if (left == 0) break;
    // An image of 12000 bytes goes in pieces of 5120, 5120 and 1760.
    std::uint64_t want = std::min<std::uint64_t>(remaining, kImageChunk);
    if (left > 0) want = std::min<std::uint64_t>(want, static_cast<std::uint64_t>(left));
    stream.read(buffer.data(), static_cast<std::uint32_t>(want));
    // Checked before writing, so that bytes left in the buffer from the previous piece are never
    // sent as part of a short one.
    if (stream.gcount() != want) throw glo::FileError_t(__FILE__, __LINE__, m_request.imagePath);
    device.Write(buffer.data(), static_cast<std::uint32_t>(want));
    progress.Advance(static_cast<unsigned>(want));
    remaining -= want;
  }
}

void PpdXferThread_t::Receive(thr::CancelRequested_t& cancel, ppd::Device_t& device, Progress_t& progress,
                              const ioa::ProductData_t&) {
  ClearStatus();
  vdb::Database_t& database = *m_request.database;
  // Emptied before anything is read, since the test at the end takes an empty database to mean
  // that nothing was received.
  database.Clear();
  PpdUserData_t data(device, progress, cancel, WorkerRules());
  if (HasMaps(m_request.kinds)) {
    glo::Assert(m_request.location.has_value(), __FILE__, __LINE__);
    data.ReceiveMaps(*m_request.location, database);
  }
  if (HasWaypoints(m_request.kinds)) data.ReceiveWaypoints(database);
  if (HasTracks(m_request.kinds)) data.ReceiveTracks(database);
  // Asked once after all kinds: if waypoints were found but no tracks, the database is not empty
  // and no message appears.
  if (database.IsEmpty()) ShowDeviceHasNo(m_ui.GetMessageBox(), m_request.kinds);
}

}  // namespace kdx
