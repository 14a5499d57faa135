#include "PWY_ProgressThread.h"

#include <cmath>
#include <exception>
#include <string>

#include "dio/DIO_Stack.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "thr/THR_Progress.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"
#include "win/WIN_Handle.h"

namespace app {

namespace {

std::wstring ProgressText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

}  // namespace

unsigned PhaseText(ioa::Phase_t phase) {
  switch (static_cast<int>(phase)) {
    case 0: return kIdsPhaseStart;
    case 1: return kIdsPhaseBuildingMapSet;
    case 2:
    case 3: return kIdsPhaseBuildingFiles;
    case 4: return kIdsPhasePreparing;
    case 7: return kIdsPhaseWaypoints;
    case 12: return kIdsPhaseSending;
    case 10:
    case 14: return kIdsPhaseChecking;
    case 13: return 0;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

void ProgressThread_t::ShowPhase() {
  const unsigned text = PhaseText(m_progress.GetPhase());
  if (text != 0) m_dialog.SetItemText(tui::kIdcText3, ProgressText(text));
}

void ProgressThread_t::ShowProgress() {
  const double exact = m_progress.GetExactPercent();
  const int rounded = static_cast<int>(exact >= 0 ? exact + 0.5 : exact - 0.5);
  m_dialog.SetPosition(rounded);
  const ioa::Phase_t phase = m_progress.GetPhase();
  std::wstring text;
  if (phase == kPhasePreparing || phase == kPhaseWaiting) {
    text = ProgressText(kIdsPercentWaiting);
  } else if (rounded < 1) {
    text = win::ResourceString_t(kIdsPercentBelowOne, __FILE__, __LINE__)
               .Format(std::to_wstring(rounded), __FILE__, __LINE__);
  } else {
    // The estimate is worked out in 64 bits: a long phase at a low share
    // would wrap a 32-bit count of milliseconds.
    text = win::ResourceString_t(kIdsPercentWithTimeLeft, __FILE__, __LINE__)
               .FormatArgs({std::to_wstring(rounded), m_progress.GetRemainingTimeText()}, __FILE__, __LINE__);
  }
  m_dialog.SetItemText(tui::kIdcText1, text);
}

void ProgressThread_t::Loop(const win::Event_t& stopEvent, unsigned tick) {
  const win::HANDLE events[2] = {stopEvent.Get(), m_progress.GetPhaseChangedEvent()};
  while (m_progress.GetPhase() != kPhaseFinished) {
    const unsigned result = win::WaitForMultipleObjects(events, 2, tick);
    if (result == win::WAIT_OBJECT_0) throw glo::Terminate_t(__FILE__, __LINE__);
    if (result == win::WAIT_OBJECT_0 + 1) {
      ShowPhase();
    } else if (result != win::WAIT_TIMEOUT) {
      throw glo::Assert_t(__FILE__, __LINE__);
    }
    ShowProgress();
  }
}

void ProgressThread_t::Run(const win::Event_t& stopEvent, unsigned tick) {
  // A failure while reporting has nowhere left to go.
  try {
    try {
      Loop(stopEvent, tick);
    } catch (const glo::Terminate_t&) {
    } catch (const dio::Exception_t& e) {
      // The dialog cannot be reached: the report is made on this thread.
      err::FatalDialog_t report(e);
    } catch (const win::StructuredException_t& e) {
      err::ProxyFatalDialog_t::ReportExceptionAt(m_fatal, __FILE__, __LINE__, e);
    } catch (const glo::Exception_t& e) {
      err::ProxyFatalDialog_t::ReportException(m_fatal, e);
    } catch (const std::exception& e) {
      err::ProxyFatalDialog_t::ReportStdException(m_fatal, __FILE__, __LINE__, e);
    } catch (...) {
      err::ProxyFatalDialog_t::ReportUnknownException(m_fatal, __FILE__, __LINE__, ProgressText(kIdsUnknownFailure));
    }
  } catch (...) {
  }
}

}  // namespace app
