#pragma once
// Progress dialogs and progress tasks. The real dialog lives on the user
// interface thread; workers reach it through ProxyProgressDlg_t, whose every
// call waits until the dialog has carried it out.

#include <wx/event.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_UiThread.h"
#include "dio/DIO_AccessPoint.h"
#include "err/ERR_FatalDialog.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_SmartPtr.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_MessageBox.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Event.h"
#include "win/WIN_ThreadQueue.h"

class wxGauge;
class wxTimer;
class wxTimerEvent;
class wxCommandEvent;
class wxCloseEvent;

namespace tui {

class DummyProgressDlg_t : public ProgressDlgIntf_t {
 public:
  void SetItemText(int, const std::wstring&) override {}
  void ShowItem(int, int) override {}
  void SetPosition(int) override {}
  void SetTitle(const std::wstring&) override {}
  void CenterOnParent() override {}
  void Collapse() override {}
  void ShowProgressBar() override {}
  void HideProgressBar() override {}
  void StartIndefinite() override {}
  void StopIndefinite() override {}
  void DisableCancel() override {}
  void EnableCancel() override {}
  void HideCancel() override {}
  void ShowCancel() override {}
  void ShowDone() override {}
  void Close() override {}
};
DummyProgressDlg_t& GetDummyProgressDlg();

// Worker side. Each call waits for the user interface thread; a dialog that
// is gone makes the call fail (dio::CallFailed_t or dio::WindowsError_t)
// instead of waiting.
class ProxyProgressDlg_t : public ProgressDlgIntf_t {
 public:
  explicit ProxyProgressDlg_t(const dio::ReferenceIntf_t& reference) : m_proxy(reference) {}
  void SetItemText(int controlId, const std::wstring& text) override;
  void ShowItem(int controlId, int showCommand) override;
  void SetPosition(int position) override;
  void SetTitle(const std::wstring& text) override;
  void CenterOnParent() override { Call(14); }
  void Collapse() override { Call(15); }
  void ShowProgressBar() override { Call(12); }
  void HideProgressBar() override { Call(3); }
  void StartIndefinite() override { Call(4); }
  void StopIndefinite() override { Call(5); }
  void DisableCancel() override { Call(6); }
  void EnableCancel() override { Call(7); }
  void HideCancel() override { Call(8); }
  void ShowCancel() override { Call(9); }
  void ShowDone() override { Call(10); }
  void Close() override { Call(11); }

 private:
  void Call(std::uint32_t method);
  dio::Proxy_t m_proxy;
  int m_lastPosition = -1;
};

// User interface side of ProxyProgressDlg_t.
class ProgressDlgRef_t : public dio::ReferenceIntf_t {
 public:
  explicit ProgressDlgRef_t(ProgressDlgIntf_t* dialog) : m_dialog(dialog) {}
  glo::AutoPtr_t<dio::ReferenceIntf_t> Clone() const override;
  void InvokeReturning(dio::Stack_t&) override;
  void Invoke(dio::Stack_t& stack) override;

 private:
  ProgressDlgIntf_t* m_dialog;
};

// The dialog's end of the UI access point: a post target that lives exactly
// as long as the dialog. Workers post to its handle (a token, never a window
// pointer); once it is gone their calls fail instead of waiting.
class AccessPointTarget_t {
 public:
  AccessPointTarget_t();
  ~AccessPointTarget_t();
  win::HWND GetHandle() const { return m_window->GetHandle(); }
  dio::LocalAccessPoint_t& GetLocalAccessPoint() { return m_local; }
  // Ends the target now: queued calls fail, later posts are refused.
  void Close() { m_window.reset(); }
  // While the gate says no, posted calls are refused unserved: each fails at
  // once, as for a window that is gone.
  void SetGate(std::function<bool()> gate) { m_gate = std::move(gate); }

 private:
  std::function<bool()> m_gate;
  dio::LocalAccessPoint_t m_local;
  dio::Server_t m_server;
  std::unique_ptr<win::MessageWindow_t> m_window;
};

// Stops a worker that calls a dialog through the dialog's end of its access
// point, and lets go of it: the stop is set first, then shutAccessPoint ends
// the dialog's end, then the worker is waited for up to its stop limit (one
// still running then runs on by itself). A call in flight that the shut end
// fails finds the stop already set, so the worker takes the failure for the
// stop and ends as a stop ends it, never for a lost dialog. Nothing is done
// without a worker.
void StopAndRelease(std::unique_ptr<afx::UiThread_t>& worker, const std::function<void()>& shutAccessPoint);

class ProgressDlgBase_t : public afx::NoRegDialog_t, public ProgressDlgIntf_t {
 public:
  // The dialog owns its error reporter; without one it reports on the user
  // interface thread's own (err::FatalDialog_t).
  ProgressDlgBase_t(wxWindow* parent, bool indefinite, unsigned templateId,
                    std::unique_ptr<err::FatalDialogIntf_t> reporter = nullptr);
  ~ProgressDlgBase_t() override;

  void SetItemText(int controlId, const std::wstring& text) override;
  void ShowItem(int controlId, int showCommand) override;
  void SetPosition(int position) override;
  void SetTitle(const std::wstring& text) override;
  void CenterOnParent() override;
  void Collapse() override;
  void ShowProgressBar() override;
  void HideProgressBar() override;
  void StartIndefinite() override;
  void StopIndefinite() override;
  void DisableCancel() override;
  void EnableCancel() override;
  void HideCancel() override;
  void ShowCancel() override;
  void ShowDone() override;
  void Close() override;

  void OnInitDialog() override;
  virtual void SetIndefinite(bool indefinite);
  // Stops whatever the dialog waits for; called before a cancel ends it.
  virtual void StopWorker() = 0;

  win::HWND GetAccessPointWindow() const { return m_target.GetHandle(); }
  bool IsDone() const { return m_done; }
  bool IsCancelDisabled() const { return m_cancelDisabled; }
  int GetBarPosition() const;
  bool IsIndefinite() const { return m_indefinite; }
  bool IsIndefiniteRunning() const { return m_running; }
  // Ends the dialog's end of the access point: calls of a worker fail from
  // now on (a dialog that stops its worker sets the stop first).
  void CloseAccessPoint() { m_target.Close(); }

 protected:
  void EndWith(int result);
  void EndTarget() { m_target.Close(); }
  // StopAndRelease with this dialog's end of the access point.
  void StopAndReleaseWorker(std::unique_ptr<afx::UiThread_t>& worker) {
    StopAndRelease(worker, [this] { m_target.Close(); });
  }
  void SetServingGate(std::function<bool()> gate) { m_target.SetGate(std::move(gate)); }
  void ClearDone() { m_done = false; }

 private:
  void BuildControls(unsigned templateId);
  bool LoadTemplate(unsigned templateId);
  void OnCancel(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnPulse(wxTimerEvent& event);
  void SetFrameSysMenu(bool on);
  void FocusDoneButton();

  bool m_cancelDisabled = false;
  bool m_indefinite;
  bool m_running = true;
  bool m_done = false;
  wxGauge* m_bar = nullptr;
  wxGauge* m_indefiniteBar = nullptr;
  std::unique_ptr<wxTimer> m_pulse;
  MessageBox_t m_messageBox;
  MessageBoxRef_t m_messageBoxRef;
  ProgressDlgRef_t m_progressDlgRef;
  // The dialog's error reporter: workers report through it ("FatalDialogClass").
  std::unique_ptr<err::FatalDialogIntf_t> m_fatalDialog;
  err::FatalDialogRef_t m_fatalDialogRef;
  AccessPointTarget_t m_target;
};

class ProgressDlg_t : public ProgressDlgBase_t {
 public:
  ProgressDlg_t(wxWindow* parent, unsigned showDelay, bool indefinite, unsigned templateId,
                std::unique_ptr<err::FatalDialogIntf_t> reporter = nullptr);
  ~ProgressDlg_t() override;
  void OnInitDialog() override;
  void CenterOnParent() override;

 private:
  void OnDelay(wxTimerEvent& event);
  unsigned m_showDelay;
  std::unique_ptr<wxTimer> m_timer;
  wxRect m_initialRect;
};

// The message an embedded progress dialog sends its parent (synchronously,
// as a command event of this type whose id is the message number).
wxDECLARE_EVENT(EVT_EMBEDDED_PROGRESS, wxCommandEvent);
enum : int {
  kMsgProgressDone = 0x8010,
  kMsgProgressClosed = 0x8012,
  kMsgCancelOff = 0x8013,
  kMsgCancelOn = 0x8014,
};

// A progress dialog that lives on a page of its parent: it is shown and
// hidden rather than ended, tells its parent of the end and of Cancel going
// off and on, and serves its worker's calls only while it is serving (from
// the start of a worker until a Close without ShowDone); other calls fail.
class EmbeddedProgressDlg_t : public ProgressDlgBase_t {
 public:
  EmbeddedProgressDlg_t(wxWindow* parent, unsigned templateId,
                        std::unique_ptr<err::FatalDialogIntf_t> reporter = nullptr);
  unsigned GetTemplateId() const { return m_templateId; }
  // The page made the dialog its child.
  void SetCreated() { m_created = true; }
  bool IsCreated() const { return m_created; }
  bool IsServing() const { return m_serving; }
  // Over the placeholder control of the page, at its top-left corner,
  // hidden.
  void PlaceOver(wxWindow& page, int placeholderId);

  void Collapse() override;
  void CenterOnParent() override;
  void DisableCancel() override;
  void EnableCancel() override;
  void HideCancel() override;
  void ShowCancel() override;
  void ShowDone() override;
  void Close() override;

 protected:
  virtual void StartWorker() = 0;
  void SetServing(bool serving) { m_serving = serving; }
  void Notify(int message);

 private:
  unsigned m_templateId;
  bool m_created = false;
  bool m_serving = false;
};

// A task that reports to a progress dialog and may ask through a message box.
class ProgressTask_t : public thr::Task_t, public glo::RefCounter_t {
 public:
  ~ProgressTask_t() noexcept override = default;
  void Execute(ProgressDlgIntf_t& progressDlg, MessageBoxIntf_t& messageBox, const win::Event_t& stopEvent);
  void Execute(ProgressDlgIntf_t& progressDlg, const win::Event_t& stopEvent);
  ProgressDlgIntf_t& GetProgressDlg() const;
  MessageBoxIntf_t& GetMessageBox() const { return *m_messageBox; }
  // The stop event given to Execute (the task's own until then). Hides
  // thr::Task_t's, whose event cannot be replaced.
  win::HANDLE GetStopEvent() const { return m_stop.Get(); }
  // True once the stop event is set (a zero-time poll).
  bool IsStopRequested() const;

 private:
  ProgressDlgIntf_t* m_progressDlg = &GetDummyProgressDlg();
  MessageBoxIntf_t* m_messageBox = &GetDummyMessageBox();
  win::Event_t m_stop{true, false};
};

class TaskThreadingIntf_t {
 public:
  virtual ~TaskThreadingIntf_t() = default;
  virtual void RunTask(const glo::SmartPtr_t<ProgressTask_t>& task) = 0;
};

// Runs the task under a modal progress dialog; a cancelled or failed task
// throws thr::Task_t::TaskAborted_t.
class DefaultTaskThreading_t : public TaskThreadingIntf_t {
 public:
  void RunTask(const glo::SmartPtr_t<ProgressTask_t>& task) override;
};

class ProgressTaskDlg_t : public ProgressDlg_t {
 public:
  ProgressTaskDlg_t(const glo::SmartPtr_t<ProgressTask_t>& task, unsigned showDelay);
  ~ProgressTaskDlg_t() override;
  void OnInitDialog() override;
  void StopWorker() override;
  // How long a stop waits for the worker (3000 milliseconds unless changed).
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }

 private:
  std::unique_ptr<afx::UiThread_t> m_worker;
  glo::SmartPtr_t<ProgressTask_t> m_task;
  unsigned m_stopLimit = thr::kDefaultStopLimit;
};

}  // namespace tui
