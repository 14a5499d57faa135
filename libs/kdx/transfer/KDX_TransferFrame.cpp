#include "kdx/transfer/KDX_TransferFrame.h"

#include <exception>
#include <string>
#include <utility>

#include "dio/DIO_Stack.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/core/KDX_MSTORTransfer.h"
#include "win/WIN_Error.h"
#include "win/WIN_Handle.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

namespace {

void ShowWorkerMessage(TransferUiIntf_t& ui, const std::wstring& text) {
  ui.GetMessageBox().Show(text, kWorkerMessageFlags);
}

// The generic entries after the device kind's: report, then close.
void ReportFailure(const std::exception_ptr& failure, TransferUiIntf_t& ui) {
  err::FatalDialogIntf_t& fatal = ui.GetFatalDialog();
  try {
    std::rethrow_exception(failure);
  } catch (const win::RegException_t& e) {
    err::ProxyFatalDialog_t::ReportException(fatal, e);
  } catch (const win::Error_t& e) {
    err::FatalDialog_t report(e);
  } catch (const win::StructuredException_t& e) {
    err::ProxyFatalDialog_t::ReportExceptionAt(fatal, __FILE__, __LINE__, e);
  } catch (const glo::Exception_t& e) {
    err::ProxyFatalDialog_t::ReportException(fatal, e);
  } catch (const std::exception& e) {
    err::ProxyFatalDialog_t::ReportStdException(fatal, __FILE__, __LINE__, e);
  } catch (...) {
    err::ProxyFatalDialog_t::ReportUnknownException(fatal, __FILE__, __LINE__, L"Unknown error.");
  }
}

}  // namespace

std::shared_ptr<vdb::Database_t> SendCopyOf(const vdb::Database_t& database) {
  return std::make_shared<vdb::Database_t>(database);
}

void RunInTransferCatchChain(const std::function<void()>& body, TransferUiIntf_t& ui,
                             const DeviceCatchEntries_t& deviceEntries, const win::Event_t* stopEvent) {
  // A failure inside an entry ends the worker without further action.
  try {
    try {
      body();
    } catch (const glo::ExitThread_t&) {
      ui.GetProgressDlg().Close();
    } catch (const glo::Terminate_t&) {
    } catch (const dio::Exception_t& e) {
      // After the dialog's stop its end of the access point is shut on
      // purpose; only a dialog lost otherwise is a fault.
      if (stopEvent == nullptr || !stopEvent->Wait(0)) err::FatalDialog_t report(e);
    } catch (...) {
      const std::exception_ptr failure = std::current_exception();
      if (!deviceEntries || !deviceEntries(failure, ui)) ReportFailure(failure, ui);
      ui.GetProgressDlg().Close();
    }
  } catch (...) {
  }
}

std::wstring MSTORFailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const MSTORFileNotFound_t&) {
    return TransferText(kIdsDeviceNotReachable);
  } catch (const MSTORTroubleCommunicating_t& e) {
    return TransferText(kIdsTroubleCommunicating) + e.GetDetail();
  } catch (const InvalidFileOnDevice_t& e) {
    return win::ResourceString_t(kIdsInvalidFileOnDevice, __FILE__, __LINE__)
        .Format(e.GetDevicePath(), __FILE__, __LINE__);
  } catch (const glo::CommunicationsError_t&) {
    return TransferText(kIdsTroubleCommunicating);
  } catch (...) {
  }
  return {};
}

namespace {

void ShowAndClose(tui::MessageBoxIntf_t& messages, const std::wstring& text, const WorkerFailureRules_t& rules) {
  try {
    messages.Show(text, kWorkerMessageFlags);
    if (rules.dialog) rules.dialog->Close();
  } catch (...) {
  }
}

}  // namespace

void RunShowingFailures(const std::function<void()>& body, tui::MessageBoxIntf_t& messages,
                        const WorkerFailureRules_t& rules) {
  try {
    body();
  } catch (const glo::ExitThread_t&) {
    if (rules.closeOnExit && rules.dialog) {
      try {
        rules.dialog->Close();
      } catch (...) {
      }
    }
    throw;
  } catch (const glo::Terminate_t&) {
    if (rules.cancel == WorkerFailureRules_t::kCancelPasses) throw;
    if (rules.cancel == WorkerFailureRules_t::kCancelEndsWorker) throw glo::ExitThread_t();
  } catch (const dio::Exception_t&) {
    if (!rules.exitOnLostDialog) throw;
    throw glo::ExitThread_t();
  } catch (const glo::CommunicationsError_t&) {
    ShowAndClose(messages, MSTORFailureText(std::current_exception()), rules);
    throw glo::ExitThread_t();
  } catch (const glo::Assert_t&) {
    throw;
  } catch (...) {
    if (!rules.showOtherFailures) throw;
    ShowAndClose(messages, TransferText(kIdsTroubleCommunicating), rules);
    throw glo::ExitThread_t();
  }
}

bool MSTORCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui) {
  const std::wstring text = MSTORFailureText(failure);
  if (text.empty()) return false;
  ShowWorkerMessage(ui, text);
  return true;
}

ProgressThreadHolder_t::ProgressThreadHolder_t(const ProgressTable_t& table, std::shared_ptr<Progress_t> progress,
                                               std::int32_t direction, const dio::AccessPointIntf_t& accessPoint,
                                               const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory)
    : ProgressThreadHolder_t(
          [&table, progress = std::move(progress), direction](TransferUiIntf_t& ui, const win::Event_t& stop) {
            TransferProgressThread_t loop(table, *progress, ui.GetProgressDlg(), ui.GetFatalDialog(), direction);
            loop.Run(stop);
          },
          accessPoint, stopEvent, uiFactory) {}

ProgressThreadHolder_t::ProgressThreadHolder_t(Loop_t loop, const dio::AccessPointIntf_t& accessPoint,
                                               const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  std::shared_ptr<dio::AccessPointIntf_t> ownAccessPoint(accessPoint.Clone().Release());
  thr::OsThread_t::Function_t body = [loop = std::move(loop), ownAccessPoint,
                                      uiFactory](thr::ThreadContext_t& context) -> unsigned {
    try {
      std::unique_ptr<TransferUiIntf_t> ui = uiFactory(*ownAccessPoint);
      glo::Assert(ui != nullptr, __FILE__, __LINE__);
      loop(*ui, context.GetStopEvent());
    } catch (...) {
      // Without its interfaces the thread has nowhere to show anything; the
      // transfer goes on without visible progress.
    }
    return 0;
  };
  m_thread = std::make_unique<thr::OsThread_t>(std::move(body), nullptr, stopEvent);
}

ProgressThreadHolder_t::~ProgressThreadHolder_t() {
  try {
    m_thread->Stop();
  } catch (...) {
  }
}

bool ProgressThreadHolder_t::WaitForEnd(unsigned milliseconds) const {
  return win::WaitForSingleObject(m_thread->GetThread().Get(), milliseconds) == win::WAIT_OBJECT_0;
}

}  // namespace kdx
