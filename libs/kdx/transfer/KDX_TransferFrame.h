#pragma once
// What every device transfer's worker shares: the interfaces through which a
// transfer thread reaches the user interface (built per thread on its access
// point; the window library fills the factory with its proxies), the start
// of a progress thread on the worker's access point and stop event, and the
// worker's catch chain with a slot for a device kind's own entries.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "dio/DIO_AccessPoint.h"
#include "glo/GLO_Exception.h"
#include "err/ERR_FatalDialog.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "thr/THR_Thread.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Event.h"

namespace kdx {

// One thread's way to the dialog, the message boxes and the error report.
class TransferUiIntf_t {
 public:
  virtual ~TransferUiIntf_t() = default;
  virtual tui::ProgressDlgIntf_t& GetProgressDlg() = 0;
  virtual tui::MessageBoxIntf_t& GetMessageBox() = 0;
  virtual err::FatalDialogIntf_t& GetFatalDialog() = 0;
};
// Builds a thread's interfaces on its own clone of the access point.
using TransferUiFactory_t = std::function<std::unique_ptr<TransferUiIntf_t>(const dio::AccessPointIntf_t&)>;

// A worker thread's body: its interfaces on its own clone of the access
// point, then the worker (made from the parameters, the access point, the
// interfaces and the factory) runs; returns 0.
template <class Worker_t, class Params_t>
unsigned RunTransferWorker(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                           const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  glo::AutoPtr_t<dio::AccessPointIntf_t> ownAccessPoint = accessPoint.Clone();
  std::unique_ptr<TransferUiIntf_t> ui = uiFactory(*ownAccessPoint);
  glo::Assert(ui != nullptr, __FILE__, __LINE__);
  Worker_t worker(params, *ownAccessPoint, *ui, uiFactory);
  worker.Run(stopEvent);
  return 0;
}

// The message flags of a worker's messages: OK with the exclamation icon.
inline constexpr unsigned kWorkerMessageFlags = 0x30;

// A device kind's entries of the catch chain: true when it took the current
// exception (given as the pointer; the chain then closes the dialog).
using DeviceCatchEntries_t = std::function<bool(const std::exception_ptr&, TransferUiIntf_t&)>;

// Runs the body inside the worker's catch chain: glo::ExitThread_t closes
// the dialog, glo::Terminate_t ends quietly, dio::Exception_t is reported on
// this thread (the dialog is gone), then the device kind's entries, then
// every other failure is reported and the dialog closed. Nothing leaves it.
// With the worker's stop event set, a dialog that cannot be reached is the
// stop's doing and ends the worker quietly.
// What a send's worker reads: a copy of the document's database of its own.
// A worker that does not stop within its limit runs on after the dialog,
// when the document may already hold something else (File New).
std::shared_ptr<vdb::Database_t> SendCopyOf(const vdb::Database_t& database);

void RunInTransferCatchChain(const std::function<void()>& body, TransferUiIntf_t& ui,
                             const DeviceCatchEntries_t& deviceEntries, const win::Event_t* stopEvent = nullptr);

// The mass-storage entries: a missing file (8435), trouble with a file
// operation (8436 and its detail), an invalid file (8453 with its path), any
// other communication failure (8436 alone).
bool MSTORCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui);
// The text those entries show for the failure; empty for a failure that is
// not theirs.
std::wstring MSTORFailureText(const std::exception_ptr& failure);

// How a device's own worker-side piece ends after a failure it shows
// itself (the message through MSTORFailureText).
struct WorkerFailureRules_t {
  enum Cancel_t {
    kCancelReturns,    // glo::Terminate_t ends the piece quietly
    kCancelPasses,     // it passes on
    kCancelEndsWorker  // it becomes glo::ExitThread_t
  };
  Cancel_t cancel = kCancelReturns;
  // A lost dialog (dio::Exception_t) ends the worker rather than passing on.
  bool exitOnLostDialog = true;
  // glo::ExitThread_t closes the dialog on its way out.
  bool closeOnExit = false;
  // Any failure that is not a communication failure shows 8436 alone too
  // (glo::Assert_t still passes on).
  bool showOtherFailures = false;
  // Closed after a message.
  tui::ProgressDlgIntf_t* dialog = nullptr;
};
// Runs the piece; a communication failure is shown (8435, 8436 with its
// detail, 8436 alone, 8453) and ends the worker (glo::ExitThread_t). A
// failure to show or to close is ignored.
void RunShowingFailures(const std::function<void()>& body, tui::MessageBoxIntf_t& messages,
                        const WorkerFailureRules_t& rules);

// A progress thread of a kind, started on the worker's access point and its
// stop event (which the thread then shares). The thread shares the progress,
// so a thread left running after its stop gave up still reads live memory.
class ProgressThreadHolder_t {
 public:
  // What the thread runs with its own interfaces and the shared stop event;
  // the function keeps what it needs alive by itself.
  using Loop_t = std::function<void(TransferUiIntf_t& ui, const win::Event_t& stopEvent)>;

  ProgressThreadHolder_t(const ProgressTable_t& table, std::shared_ptr<Progress_t> progress,
                         std::int32_t direction, const dio::AccessPointIntf_t& accessPoint,
                         const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory);
  ProgressThreadHolder_t(Loop_t loop, const dio::AccessPointIntf_t& accessPoint, const win::Event_t& stopEvent,
                         const TransferUiFactory_t& uiFactory);
  // Stops the thread (stop event, at most the stop limit).
  ~ProgressThreadHolder_t();
  ProgressThreadHolder_t(const ProgressThreadHolder_t&) = delete;
  ProgressThreadHolder_t& operator=(const ProgressThreadHolder_t&) = delete;
  // True when the thread ended within the time.
  bool WaitForEnd(unsigned milliseconds) const;

 private:
  std::unique_ptr<thr::OsThread_t> m_thread;
};

}  // namespace kdx
