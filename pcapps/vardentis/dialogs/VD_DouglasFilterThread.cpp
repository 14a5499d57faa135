#include "dialogs/VD_DouglasFilterThread.h"

#include <algorithm>
#include <exception>
#include <ios>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "dio/DIO_Reference.h"
#include "err/ERR_FatalDialog.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_StructuredException.h"

namespace vd {

namespace {

constexpr const char* kDouglasSource = "DouglasFilterThread";

// A failure reported by the worker, then the dialog closed without
// completion; a failure of either is swallowed, so the worker still ends.
template <class Report>
void ReportAndClose(tui::ProgressDlgIntf_t& dialog, Report report) {
  try {
    report();
  } catch (...) {
  }
  try {
    dialog.Close();
  } catch (...) {
  }
}

// A call to the dialog failed: reported on this thread, unless the dialog
// went because the user aborted.
void ReportFailedCall(const glo::Exception_t& e, const win::Event_t& stopEvent) {
  try {
    if (stopEvent.Wait(0)) return;
    err::FatalDialog_t report(e);
  } catch (...) {
  }
}

}  // namespace

void DouglasFilterProgress_t::OnChanged() { m_dialog->SetPosition(std::min(GetPercent(), 99)); }

void DouglasFilterWorker_t::Run(const win::Event_t& stopEvent) {
  dio::RemoteReference_t fatal({dio::kFatalDialogClass, 1}, &m_accessPoint);
  using Proxy_t = err::ProxyFatalDialog_t;
  const auto reportStd = [&](unsigned line, const std::exception& e) {
    ReportAndClose(m_dialog, [&] { Proxy_t::ReportStdException(fatal, kDouglasSource, static_cast<std::uint16_t>(line), e); });
  };
  try {
    DouglasFilterProgress_t progress(100, 0, &m_dialog);
    vdb::Track_t& track = m_args.track;
    const std::size_t steps = m_args.last - m_args.first;
    const std::size_t toRemove = steps > m_args.maxPoints ? steps - m_args.maxPoints : 0;
    // The bar starts at 0.
    progress.SetTotal(static_cast<unsigned>(std::min<std::size_t>(toRemove, 0xFFFFFFFFu)), true);
    const DouglasFilterSimplify_t& simplify = m_args.simplify;
    const vdb::Track_t::point_iterator first = track.IteratorAt(m_args.first);
    const vdb::Track_t::point_iterator last = track.IteratorAt(m_args.last);
    if (simplify) {
      simplify(track, first, last, m_args.maxPoints, &progress, &stopEvent);
    } else {
      track.Simplify(first, last, m_args.maxPoints, &progress, &stopEvent);
    }
    // An abort that came while the filter ran: the dialog is closing by
    // itself.
    if (!stopEvent.Wait(0)) {
      m_dialog.ShowDone();
      m_dialog.Close();
    }
  } catch (const glo::Terminate_t&) {
    // the user's abort
  } catch (const dio::Exception_t& e) {
    ReportFailedCall(e, stopEvent);
  } catch (const dio::WindowsError_t& e) {
    ReportFailedCall(e, stopEvent);
  } catch (const win::StructuredException_t& e) {
    ReportAndClose(m_dialog, [&] { Proxy_t::ReportExceptionAt(fatal, kDouglasSource, __LINE__, e); });
  } catch (const glo::Exception_t& e) {
    ReportAndClose(m_dialog, [&] { Proxy_t::ReportException(fatal, e); });
  } catch (const std::length_error& e) {
    reportStd(__LINE__, e);
  } catch (const std::domain_error& e) {
    reportStd(__LINE__, e);
  } catch (const std::out_of_range& e) {
    reportStd(__LINE__, e);
  } catch (const std::invalid_argument& e) {
    reportStd(__LINE__, e);
  } catch (const std::ios_base::failure& e) {
    reportStd(__LINE__, e);
  } catch (const std::range_error& e) {
    reportStd(__LINE__, e);
  } catch (const std::overflow_error& e) {
    reportStd(__LINE__, e);
  } catch (const std::underflow_error& e) {
    reportStd(__LINE__, e);
  } catch (const std::bad_alloc& e) {
    reportStd(__LINE__, e);
  } catch (const std::bad_cast& e) {
    reportStd(__LINE__, e);
  } catch (const std::bad_exception& e) {
    reportStd(__LINE__, e);
  } catch (const std::bad_typeid& e) {
    reportStd(__LINE__, e);
  } catch (const std::logic_error& e) {
    reportStd(__LINE__, e);
  } catch (const std::runtime_error& e) {
    reportStd(__LINE__, e);
  } catch (const std::exception& e) {
    reportStd(__LINE__, e);
  } catch (...) {
    ReportAndClose(m_dialog, [&] { Proxy_t::ReportUnknownException(fatal, kDouglasSource, __LINE__, L"Unknown error."); });
  }
}

unsigned DouglasFilterThreadProc(afx::UiThreadContext_t& context) {
  win::InstallSeTranslator();
  glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint;
  try {
    auto* args = context.GetUserData<DouglasFilterArgs_t>();
    glo::Assert(args != nullptr, kDouglasSource, __LINE__);
    if (args->beforeSetUp) args->beforeSetUp();
    // The clone serves the thread for its whole run.
    accessPoint = context.GetAccessPoint().Clone();
    dio::RemoteReference_t progressReference({dio::kProgressDlgClass, 1}, accessPoint.Get());
    tui::ProxyProgressDlg_t progress(progressReference);
    const win::Event_t stopEvent = context.GetStopEvent();
    DouglasFilterWorker_t worker(*accessPoint, progress, *args);
    worker.Run(stopEvent);
  } catch (const std::exception& e) {
    // The worker could not set itself up (Run lets nothing pass): the
    // report is made here, since the way to the dialog may be what failed,
    // and the dialog is closed, so that it does not wait for a worker that
    // never comes.
    try {
      if (const auto* failure = dynamic_cast<const glo::Exception_t*>(&e)) {
        err::FatalDialog_t report(*failure);
      } else {
        err::FatalDialog_t report(kDouglasSource, __LINE__, e);
      }
    } catch (...) {
    }
    try {
      dio::AccessPointIntf_t& way = accessPoint.Get() != nullptr ? *accessPoint : context.GetAccessPoint();
      dio::RemoteReference_t progressReference({dio::kProgressDlgClass, 1}, &way);
      tui::ProxyProgressDlg_t dialog(progressReference);
      dialog.Close();
    } catch (...) {
    }
  }
  return 0;
}

}  // namespace vd
