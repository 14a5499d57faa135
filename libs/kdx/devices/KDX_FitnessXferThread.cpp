#include "kdx/devices/KDX_FitnessXferThread.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Handle.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

namespace {

std::wstring FitnessText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// The transfer's own entries of the catch chain.
bool FitnessCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui) {
  try {
    std::rethrow_exception(failure);
  } catch (const win::RegError_t&) {
    const std::wstring text = win::ResourceString_t(kIdsFitnessRegistry, __FILE__, __LINE__)
                                  .Format(win::GetAppMetaData().GetProductName(), __FILE__, __LINE__);
    ui.GetMessageBox().Show(text, 0x10);
    return true;
  } catch (const glo::CommunicationsError_t&) {
    ui.GetMessageBox().Show(FitnessText(kIdsFitnessCommunications), kWorkerMessageFlags);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::wstring FitnessStatusText(unsigned id, const std::vector<std::wstring>& args) {
  std::wstring text = FitnessText(id);
  for (std::size_t n = 0; n < args.size() && n < 9; ++n) {
    const std::wstring mark = L"%" + std::to_wstring(n + 1) + L"$@";
    for (std::size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + args[n].size()))
      text.replace(at, mark.size(), args[n]);
  }
  return text;
}

unsigned FitnessPhaseText(FitnessPhase_t phase) {
  switch (phase) {
    case FitnessPhase_t::Starting: return kIdsFitnessStarting;
    case FitnessPhase_t::Runs: return kIdsFitnessRuns;
    case FitnessPhase_t::Laps: return kIdsFitnessLaps;
    case FitnessPhase_t::Tracks: return kIdsFitnessTracks;
    case FitnessPhase_t::Done: return 0;
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

void FitnessProgressThread_t::ShowPhase() {
  const unsigned text = FitnessPhaseText(m_progress.GetPhase());
  if (text != 0) m_dialog.SetItemText(tui::kIdcText2, FitnessText(text));
}

void FitnessProgressThread_t::Refresh() {
  const double exact = m_progress.GetExactPercent();
  const int rounded = static_cast<int>(exact >= 0 ? exact + 0.5 : exact - 0.5);
  m_dialog.SetPosition(rounded);
  std::wstring text;
  if (exact < 1.0) {
    m_refreshes = 0;
    text = FitnessStatusText(kIdsFitnessPercent, {std::to_wstring(rounded)});
  } else if (m_refreshes < kRefreshesBeforeTimeLeft) {
    ++m_refreshes;
    text = FitnessStatusText(kIdsFitnessPercent, {std::to_wstring(rounded)});
  } else {
    text = FitnessStatusText(kIdsFitnessPercentWithTimeLeft, {std::to_wstring(rounded), m_progress.GetRemainingTimeText()});
  }
  m_dialog.SetItemText(tui::kIdcText1, text);
}

void FitnessProgressThread_t::ShowFinished() {
  m_dialog.SetTitle(FitnessText(kIdsFitnessDone));
  m_dialog.SetItemText(tui::kIdcText2, L"");
  m_dialog.SetItemText(tui::kIdcText3, FitnessText(kIdsFitnessComplete));
  m_dialog.SetItemText(tui::kIdcText1, L"");
  m_dialog.ShowDone();
  m_dialog.HideProgressBar();
  m_dialog.EnableCancel();
}

void FitnessProgressThread_t::Loop(const win::Event_t& stopEvent, unsigned tick) {
  m_dialog.SetItemText(tui::kIdcText3, L"");
  const win::HANDLE events[2] = {stopEvent.Get(), m_progress.GetPhaseChangedEvent()};
  while (m_progress.GetPhase() != FitnessPhase_t::Done) {
    const unsigned result = win::WaitForMultipleObjects(events, 2, tick);
    if (result == win::WAIT_OBJECT_0) throw glo::Terminate_t(__FILE__, __LINE__);
    if (result == win::WAIT_OBJECT_0 + 1)
      ShowPhase();
    else if (result != win::WAIT_TIMEOUT)
      throw glo::Assert_t(__FILE__, __LINE__);
    Refresh();
  }
  ShowFinished();
}

void FitnessXferThread_t::Run(const win::Event_t& stopEvent) {
  RunInTransferCatchChain([&] { Transfer(stopEvent); }, m_ui, FitnessCatchEntries, &stopEvent);
}

void FitnessXferThread_t::Transfer(const win::Event_t& stopEvent) {
  glo::Assert(m_params.link && m_params.runs && m_params.laps && m_params.tracks, __FILE__, __LINE__);
  // Shared with the progress thread, which may outlive a stop that gave up.
  auto progress = std::make_shared<FitnessProgress_t>(0, FitnessPhase_t::Starting);
  ProgressThreadHolder_t progressThread(
      [progress](TransferUiIntf_t& ui, const win::Event_t& stop) {
        FitnessProgressThread_t thread(*progress, ui.GetProgressDlg());
        try {
          thread.Loop(stop);
        } catch (const glo::Terminate_t&) {
        } catch (const win::StructuredException_t& e) {
          err::ProxyFatalDialog_t::ReportExceptionAt(ui.GetFatalDialog(), __FILE__, __LINE__, e);
        } catch (const glo::Exception_t& e) {
          err::ProxyFatalDialog_t::ReportException(ui.GetFatalDialog(), e);
        } catch (const std::exception& e) {
          err::ProxyFatalDialog_t::ReportStdException(ui.GetFatalDialog(), __FILE__, __LINE__, e);
        }
      },
      m_accessPoint, stopEvent, m_uiFactory);
  m_ui.GetProgressDlg().SetTitle(FitnessText(kIdsFitnessTitle));
  ReceiveFitnessData(*m_params.link, *m_params.runs, *m_params.laps, *m_params.tracks, *progress, &stopEvent);
  progress->SetPhase(FitnessPhase_t::Done, 0);
  // The finished state is the progress thread's last word.
  while (!progressThread.WaitForEnd(100))
    if (stopEvent.Wait(0)) throw glo::Terminate_t(__FILE__, __LINE__);
}

}  // namespace kdx
