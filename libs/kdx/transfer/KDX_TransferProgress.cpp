/*
 * Turns the phase and percentage that a transfer worker sets on its shared progress into the texts
 * and bar of the transfer dialog, using one table per device kind. Run wraps Loop, which sleeps on
 * two events: a change of phase leads to ShowPhase and then ShowPosition, while a timeout leads to
 * ShowPosition alone. When the phase reaches the table's donePhase, ShowDone writes the completion
 * page and the loop ends. The stop event outranks both, and Run keeps every failure inside the
 * thread so that the display cannot end the transfer.
 */
#include "kdx/transfer/KDX_TransferProgress.h"

#include <exception>
#include <string>

#include "dio/DIO_Stack.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "win/WIN_Error.h"
#include "win/WIN_Handle.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

namespace {

// Moves donePhase from its default 15 to 6, which frees 15 to be an ordinary phase with a text
// here. With erases false, ShowCompletion refuses the erase direction for this kind.
ProgressTable_t MakeMSTORTable() {
  ProgressTable_t table;
  table.phaseLine = tui::kIdcText2;
  table.donePhase = 6;
  table.erases = false;
  table.phases = {{0, {kIdsInitializing, kIdsInitializing}},
                  {1, {kIdsBuildingMapSet, kIdsBuildingMapSet}},
                  {2, {kIdsBuildingIndexFiles, kIdsBuildingIndexFiles}},
                  {3, {kIdsBuildingTrafficFiles, kIdsBuildingTrafficFiles}},
                  {4, {kIdsTransferringMapSet, kIdsTransferringMapSet}},
                  {5, {kIdsTransferringUserData, kIdsTransferringUserData}},
                  // The unit's own forms count in the link-protocol phases.
                  {12, {kIdsTransferringUserData, kIdsTransferringUserData}},
                  {15, {kIdsFinalizing, kIdsFinalizing}}};
  return table;
}

// Keeps the default donePhase of 15. Phase 4 is the long one, so its bottom line carries the fixed
// "may take minutes" text instead of a percentage, while Cancel stays enabled because
// longPhaseLocksCancel is left false. Numbers without an entry, such as 10 and 11, fail the
// assertion in ShowPhase.
ProgressTable_t MakeGpsTable() {
  ProgressTable_t table;
  table.phaseLine = tui::kIdcText1;
  table.longPhase = 4;
  table.phases = {{0, {kIdsInitializing, kIdsInitializing}},
                  {1, {kIdsBuildingMapSet, kIdsBuildingMapSet}},
                  {2, {kIdsBuildingIndexFiles, kIdsBuildingIndexFiles}},
                  {3, {kIdsBuildingTrafficFiles, kIdsBuildingTrafficFiles}},
                  {4, {kIdsErasingMapSet, kIdsErasingMapSet}},
                  {5, {kIdsSendingCategories, kIdsReceivingCategories}},
                  {6, {kIdsSendingProximity, kIdsReceivingProximity}},
                  {7, {kIdsSendingWaypoints, kIdsReceivingWaypoints}},
                  {8, {kIdsSendingRoutes, kIdsReceivingRoutes}},
                  {9, {kIdsSendingTracks, kIdsReceivingTracks}},
                  {12, {kIdsSendingMapSet, kIdsReceivingMapSet}}};
  return table;
}

// Phase numbers are sparse: 4 to 6 and 8 to 10 have no entry and would fail in ShowPhase. The
// default donePhase of 15 applies, and there is no long phase.
ProgressTable_t MakeRemovableMediaTable() {
  ProgressTable_t table;
  table.phaseLine = tui::kIdcText2;
  table.phases = {{0, {kIdsInitializing, kIdsInitializing}},
                  {1, {kIdsBuildingMapSet, kIdsBuildingMapSet}},
                  {2, {kIdsBuildingIndexFiles, kIdsBuildingIndexFiles}},
                  {3, {kIdsBuildingTrafficFiles, kIdsBuildingTrafficFiles}},
                  {7, {kIdsTransferringUserData, kIdsTransferringUserData}},
                  {11, {kIdsTransferringMapSet, kIdsTransferringMapSet}},
                  {12, {kIdsTransferringUserData, kIdsTransferringUserData}}};
  return table;
}

// A report that fails itself has nowhere left to go.
template <class Report_t>
void ReportQuietly(Report_t report) noexcept {
  // The function is noexcept, so an exception leaving it would end the whole program; the
  // catch-all has to stay.
  try {
    report();
  } catch (...) {
  }
}

}  // namespace

std::wstring TransferText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// The table is a local static, built on the first call and kept until the program ends. Progress
// threads hold only a reference to it, so a table returned by value would leave them dangling.
const ProgressTable_t& GetMSTORProgressTable() {
  static const ProgressTable_t table = MakeMSTORTable();
  return table;
}

const ProgressTable_t& GetGpsProgressTable() {
  static const ProgressTable_t table = MakeGpsTable();
  return table;
}

const ProgressTable_t& GetPalmProgressTable() {
  static const ProgressTable_t table = [] {
    ProgressTable_t palm;
    palm.phaseLine = tui::kIdcText1;
    palm.donePhase = 5;
    palm.longPhase = 4;
    palm.clearsMiddleLine = true;
    palm.longPhaseLocksCancel = true;
    // The first number becomes the dialog title and the second the bottom line, in ShowDone.
    palm.sendCompletion = std::make_pair(kIdsHotSyncRequired, kIdsPleaseHotSync);
    palm.phases = {{0, {kIdsInitializing, kIdsInitializing}},
                   {1, {kIdsBuildingIndexFiles, kIdsBuildingIndexFiles}},
                   {2, {kIdsBuildingTrafficFiles, kIdsBuildingTrafficFiles}},
                   {3, {kIdsBuildingMapSet, kIdsBuildingMapSet}},
                   {4, {kIdsSendingMapSet, kIdsSendingMapSet}}};
    return palm;
  }();
  return table;
}

const ProgressTable_t& GetRemovableMediaProgressTable() {
  static const ProgressTable_t table = MakeRemovableMediaTable();
  return table;
}

void ShowCompletion(tui::ProgressDlgIntf_t& dialog, std::int32_t direction, bool erases) {
  unsigned title = kIdsTransferComplete;
  unsigned line = 0;
  if (direction == kDirectionSend) {
    line = kIdsSent;
  } else if (direction == kDirectionReceive) {
    line = kIdsReceived;
  } else {
    glo::Assert(erases && direction == kDirectionErase, __FILE__, __LINE__);
    title = kIdsEraseComplete;
    line = kIdsErased;
  }
  dialog.SetItemText(tui::kIdcText1, L"");
  dialog.SetTitle(TransferText(title));
  dialog.SetItemText(tui::kIdcText2, TransferText(line));
  dialog.SetItemText(tui::kIdcText3, L"");
  dialog.ShowDone();
}

// Only references are kept, so the table, the progress, the dialog and the error report must
// outlive Run.
TransferProgressThread_t::TransferProgressThread_t(const ProgressTable_t& table, Progress_t& progress,
                                                   tui::ProgressDlgIntf_t& dialog, err::FatalDialogIntf_t& fatal,
                                                   std::int32_t direction)
    : m_table(table), m_progress(progress), m_dialog(dialog), m_fatal(fatal), m_direction(direction) {}

bool TransferProgressThread_t::IsDone() const {
  return static_cast<unsigned>(m_progress.GetPhase()) == m_table.donePhase;
}

void TransferProgressThread_t::ShowDone() {
  ShowCompletion(m_dialog, m_direction, m_table.erases);
  if (m_table.sendCompletion && m_direction == kDirectionSend) {
    m_dialog.SetTitle(TransferText(m_table.sendCompletion->first));
    m_dialog.SetItemText(tui::kIdcText3, TransferText(m_table.sendCompletion->second));
  }
  m_dialog.HideProgressBar();
  if (m_table.longPhaseLocksCancel) m_dialog.EnableCancel();
}

// The done phase has no table entry and is left to the loop's next pass. Any direction other than
// send takes the receive text, so an erase does too.
void TransferProgressThread_t::ShowPhase() {
  const auto phase = static_cast<unsigned>(m_progress.GetPhase());
  if (phase == m_table.donePhase) return;
  const auto found = m_table.phases.find(phase);
  glo::Assert(found != m_table.phases.end(), __FILE__, __LINE__);
  const unsigned id = m_direction == kDirectionSend ? found->second.send : found->second.receive;
  m_dialog.SetItemText(m_table.phaseLine, TransferText(id));
  if (m_table.clearsMiddleLine && phase != 0) m_dialog.SetItemText(tui::kIdcText2, L"");
  if (m_table.longPhaseLocksCancel && m_table.longPhase && phase == *m_table.longPhase) {
    m_dialog.HideProgressBar();
    m_dialog.DisableCancel();
  }
}

// The remaining time appears only after six updates at 1 percent or more: m_updates goes from 0 to
// 6 while the plain percentage is shown, and the seventh update passes the test for more than 5.
// Falling below 1 percent restarts the count. The long phase neither counts nor resets.
void TransferProgressThread_t::ShowPosition() {
  // Loaded once for the program's run.
  static const std::wstring percentText = TransferText(kIdsPercentComplete);
  static const std::wstring remainingText = TransferText(kIdsPercentRemaining);
  const int percent = m_progress.GetPercent();
  m_dialog.SetPosition(percent);
  const std::wstring digits = std::to_wstring(percent);
  std::wstring line;
  if (m_table.longPhase && static_cast<unsigned>(m_progress.GetPhase()) == *m_table.longPhase) {
    line = TransferText(kIdsMayTakeMinutes);
  } else if (percent < 1) {
    m_updates = 0;
    line = glo::FormatString(percentText, {digits}, __FILE__, __LINE__);
  } else if (m_updates > 5) {
    line = glo::FormatString(remainingText, {digits, m_progress.GetRemainingTimeText()}, __FILE__, __LINE__);
  } else {
    ++m_updates;
    line = glo::FormatString(percentText, {digits}, __FILE__, __LINE__);
  }
  m_dialog.SetItemText(tui::kIdcText3, line);
}

// The stop event stands first because the wait reports the lowest signalled index, so a stop wins
// over a phase change signalled at the same time. Phases that follow each other quickly may be
// skipped, as ShowPhase reads only the current one.
void TransferProgressThread_t::Loop(const win::Event_t& stopEvent, unsigned tick) {
  const win::HANDLE handles[] = {stopEvent.Get(), m_progress.GetPhaseChangedEvent()};
  for (;;) {
    // A stop comes before the completion page: an abort that met the last
    // write (which it lets complete) ends the work as well, and a page of
    // success after the user's abort would say the opposite of what was
    // done.
    if (stopEvent.Wait(0)) throw glo::Terminate_t(__FILE__, __LINE__);
    if (IsDone()) {
      ShowDone();
      return;
    }
    const unsigned result = win::WaitForMultipleObjects(handles, 2, tick);
    if (result == win::WAIT_OBJECT_0) throw glo::Terminate_t(__FILE__, __LINE__);
    if (result == win::WAIT_OBJECT_0 + 1) {
      ShowPhase();
    } else if (result != win::WAIT_TIMEOUT) {
      throw win::Error_t(__FILE__, __LINE__, win::GetLastError());
    }
    ShowPosition();
  }
}

// The quiet end stands before the general handlers, as the first match is taken. A lost access
// point is reported by a dialog made on this thread, because m_fatal may depend on the same
// connection; the other failures go through m_fatal.
void TransferProgressThread_t::Run(const win::Event_t& stopEvent, unsigned tick) {
  try {
    Loop(stopEvent, tick);
  } catch (const glo::Terminate_t&) {
  } catch (const dio::Exception_t& e) {
    // A dialog that stops its worker first shuts its end of the access point,
    // so the call in flight fails: that is the stop, not a fault.
    if (!stopEvent.Wait(0)) ReportQuietly([&] { err::FatalDialog_t report(e); });
  } catch (const win::StructuredException_t& e) {
    ReportQuietly([&] { err::ProxyFatalDialog_t::ReportExceptionAt(m_fatal, __FILE__, __LINE__, e); });
  } catch (const glo::Exception_t& e) {
    ReportQuietly([&] { err::ProxyFatalDialog_t::ReportException(m_fatal, e); });
  } catch (const std::exception& e) {
    ReportQuietly([&] { err::ProxyFatalDialog_t::ReportStdException(m_fatal, __FILE__, __LINE__, e); });
  } catch (...) {
    ReportQuietly([&] { err::ProxyFatalDialog_t::ReportUnknownException(m_fatal, __FILE__, __LINE__, L"Unknown error."); });
  }
}

}  // namespace kdx
