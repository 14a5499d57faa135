/*
 * Shows the progress of a data card transfer and, after a stop, keeps aborting the programmer's
 * transfers until the worker reports its end. The phase table is built on first use and handed to
 * the base class, whose loop Run goes through before it looks at the stop event. Start wraps the
 * path, progress and end event in a callable for the holder, which supplies the dialogs and the
 * stop event when the loop object is made.
 */
#include "kdx/transfer/KDX_DcpProgressThread.h"

#include <utility>

#include "thr/THR_CancelRequested.h"
#include "usb/USB_EzUsbDevice.h"

namespace kdx {

namespace {

ProgressTable_t MakeDcpTable() {
  ProgressTable_t table;
  table.phaseLine = tui::kIdcText2;
  table.donePhase = 15;
  table.erases = true;
  // Each pair holds the sending text first and the receiving text second; phases that read the
  // same in both directions repeat one id.
  table.phases = {{0, {kIdsInitializing, kIdsInitializing}},
                  {1, {kIdsBuildingMapSet, kIdsBuildingMapSet}},
                  {2, {kIdsBuildingIndexFiles, kIdsBuildingIndexFiles}},
                  {3, {kIdsBuildingTrafficFiles, kIdsBuildingTrafficFiles}},
                  {5, {kIdsErasingCard, kIdsErasingCard}},
                  {6, {kIdsSendingProximity, kIdsReceivingProximity}},
                  {7, {kIdsSendingWaypoints, kIdsReceivingWaypoints}},
                  {8, {kIdsSendingRoutes, kIdsReceivingRoutes}},
                  {9, {kIdsSendingTracks, kIdsReceivingTracks}},
                  {10, {kIdsTransferringMapSet, kIdsTransferringMapSet}},
                  {11, {kIdsReadingMapSet, kIdsReadingMapSet}},
                  {13, {kIdsVerifyingMapSet, kIdsVerifyingMapSet}}};
  return table;
}

}  // namespace

const ProgressTable_t& GetDcpProgressTable() {
  static const ProgressTable_t table = MakeDcpTable();
  return table;
}

DcpProgressThread_t::DcpProgressThread_t(const std::wstring& programmerPath, Progress_t& progress,
                                         tui::ProgressDlgIntf_t& dialog, err::FatalDialogIntf_t& fatal,
                                         std::int32_t direction, std::shared_ptr<const win::Event_t> workerEnded)
    : TransferProgressThread_t(GetDcpProgressTable(), progress, dialog, fatal, direction),
      m_programmerPath(programmerPath),
      m_workerEnded(std::move(workerEnded)) {}

void DcpProgressThread_t::Run(const win::Event_t& stopEvent, unsigned tick) {
  TransferProgressThread_t::Run(stopEvent, tick);
  // Wait(0) only polls. A loop that ended because the transfer was done skips the aborts, even if
  // a stop is set as well.
  if (stopEvent.Wait(0) && !IsDone()) AbortUntilTheWorkerEnds();
}

void DcpProgressThread_t::AbortUntilTheWorkerEnds() {
  // Without an end event nothing could tell when the worker has left, so no abort is tried.
  if (!m_workerEnded) return;
  // The worker may wait inside a bulk transfer that no cancel reaches; an
  // abort through a second handle on the programmer ends it with 995.
  thr::CancelRequestedFunctor_t never;
  // The limit adds up the intervals, not the time spent opening and aborting: 30 a round against
  // 5000 gives at most 167 rounds.
  for (unsigned waited = 0; waited < kAbortLimit && !IsDone() && !m_workerEnded->Wait(0);
       waited += kAbortInterval) {
    try {
      // Opened anew each round, so a failed attempt is simply tried again in the next one.
      usb::DataCardDevice_t programmer(never, m_programmerPath);
      if (programmer.IsOpen()) programmer.AbortTransfers();
    } catch (...) {
      // A programmer that is gone has nothing left to abort.
    }
    // Waiting on the event instead of sleeping ends the loop as soon as the worker signals.
    if (m_workerEnded->Wait(kAbortInterval)) return;
  }
}

std::unique_ptr<ProgressThreadHolder_t> DcpProgressThread_t::Start(
    const std::wstring& programmerPath, std::shared_ptr<Progress_t> progress, std::int32_t direction,
    std::shared_ptr<const win::Event_t> workerEnded, const dio::AccessPointIntf_t& accessPoint,
    const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  return std::make_unique<ProgressThreadHolder_t>(
      [programmerPath, progress = std::move(progress), direction, workerEnded = std::move(workerEnded)](
          TransferUiIntf_t& ui, const win::Event_t& stop) {
        // The loop refers to the progress by reference; the callable's own share keeps it alive
        // meanwhile.
        DcpProgressThread_t loop(programmerPath, *progress, ui.GetProgressDlg(), ui.GetFatalDialog(), direction,
                                 workerEnded);
        loop.Run(stop);
      },
      accessPoint, stopEvent, uiFactory);
}

}  // namespace kdx
