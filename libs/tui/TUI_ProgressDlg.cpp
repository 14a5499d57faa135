/*
 * Carries progress reports from a worker thread to a dialog on the user interface thread.
 * ProxyProgressDlg_t packs each call into a stack, a message window receives it on the dialog's
 * thread, and ProgressDlgRef_t unpacks it and calls the real dialog. ProgressTaskDlg_t joins these
 * parts: it starts a worker once its controls exist, and the worker runs the task against a proxy.
 * The flags m_done and m_cancelDisabled decide what a button press means and which result the
 * dialog returns. The embedded form reports its state to its parent by events instead of ending
 * itself.
 */
#include "tui/TUI_ProgressDlg.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <utility>

#include "afx/AFX_DialogTemplate.h"
#include "dio/DIO_Stack.h"
#include "err/ERR_NonFatalError.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_Event.h"
#include "win/WIN_StructuredException.h"

namespace tui {

namespace {

enum : std::uint32_t {
  kSetItemText = 0, kSetPosition = 1, kSetTitle = 2, kHideProgressBar = 3, kStartIndefinite = 4,
  kStopIndefinite = 5, kDisableCancel = 6, kEnableCancel = 7, kHideCancel = 8, kShowCancel = 9,
  kShowDone = 10, kClose = 11, kShowProgressBar = 12, kShowItem = 13, kCenterOnParent = 14, kCollapse = 15,
};
constexpr int kSwHide = 0;
constexpr int kShowDelayTimer = 1;

// A string that can't be loaded becomes an empty text, so a missing resource leaves a blank line
// instead of stopping the dialog.
std::wstring LoadText(unsigned id) {
  try {
    return win::ResourceString_t(id, __FILE__, __LINE__).Get();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

DummyProgressDlg_t& GetDummyProgressDlg() {
  static DummyProgressDlg_t dummy;
  return dummy;
}

// ---------------------------------------------------------------- proxy side

void ProxyProgressDlg_t::Call(std::uint32_t method) {
  dio::Stack_t stack;
  m_proxy.Invoke(method, stack);
}

void ProxyProgressDlg_t::SetItemText(int controlId, const std::wstring& text) {
  dio::Stack_t stack;
  stack.PushValue(static_cast<std::int32_t>(controlId));
  stack.PushWideString(text);
  m_proxy.Invoke(kSetItemText, stack);
}

void ProxyProgressDlg_t::ShowItem(int controlId, int showCommand) {
  dio::Stack_t stack;
  stack.PushValue(static_cast<std::int32_t>(controlId));
  stack.PushValue(static_cast<std::int32_t>(showCommand));
  m_proxy.Invoke(kShowItem, stack);
}

void ProxyProgressDlg_t::SetPosition(int position) {
  // A repeated position costs no call to the other thread.
  if (position == m_lastPosition) return;
  dio::Stack_t stack;
  stack.PushValue(static_cast<std::int32_t>(position));
  m_proxy.Invoke(kSetPosition, stack);
  // Remembered only after the call went through: if Invoke throws, the same position is sent again
  // next time.
  m_lastPosition = position;
}

void ProxyProgressDlg_t::SetTitle(const std::wstring& text) {
  dio::Stack_t stack;
  stack.PushWideString(text);
  m_proxy.Invoke(kSetTitle, stack);
}

// The clone refers to the same dialog without owning it, so the dialog must outlive every clone.
glo::AutoPtr_t<dio::ReferenceIntf_t> ProgressDlgRef_t::Clone() const {
  return glo::AutoPtr_t<dio::ReferenceIntf_t>(new ProgressDlgRef_t(m_dialog));
}

// No progress method has a result to give back, so a call that expects one is an error.
void ProgressDlgRef_t::InvokeReturning(dio::Stack_t&) { throw dio::Exception_t(__FILE__, __LINE__); }

// The method number is on top of the stack, with the arguments below it in reverse of the order in
// which the proxy pushed them. The number is pushed back as the reply once the dialog's method has
// returned.
void ProgressDlgRef_t::Invoke(dio::Stack_t& stack) {
  const auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  dio::Verify(m_dialog != nullptr, __FILE__, __LINE__);
  // Called before the dialog is touched, so a call with leftover arguments is refused without any
  // effect.
  auto requireEmpty = [&stack] { dio::Verify(stack.IsEmpty(), __FILE__, __LINE__); };
  switch (method) {
    case kSetItemText: {
      const std::wstring text = stack.PopWideString(__FILE__, __LINE__);
      const auto id = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
      requireEmpty();
      m_dialog->SetItemText(id, text);
      break;
    }
    case kSetPosition: {
      const auto position = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
      requireEmpty();
      m_dialog->SetPosition(position);
      break;
    }
    case kSetTitle: {
      const std::wstring text = stack.PopWideString(__FILE__, __LINE__);
      requireEmpty();
      m_dialog->SetTitle(text);
      break;
    }
    case kShowItem: {
      const auto show = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
      const auto id = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
      requireEmpty();
      m_dialog->ShowItem(id, show);
      break;
    }
    case kHideProgressBar: requireEmpty(); m_dialog->HideProgressBar(); break;
    case kStartIndefinite: requireEmpty(); m_dialog->StartIndefinite(); break;
    case kStopIndefinite: requireEmpty(); m_dialog->StopIndefinite(); break;
    case kDisableCancel: requireEmpty(); m_dialog->DisableCancel(); break;
    case kEnableCancel: requireEmpty(); m_dialog->EnableCancel(); break;
    case kHideCancel: requireEmpty(); m_dialog->HideCancel(); break;
    case kShowCancel: requireEmpty(); m_dialog->ShowCancel(); break;
    case kShowDone: requireEmpty(); m_dialog->ShowDone(); break;
    case kClose: requireEmpty(); m_dialog->Close(); break;
    case kShowProgressBar: requireEmpty(); m_dialog->ShowProgressBar(); break;
    case kCenterOnParent: m_dialog->CenterOnParent(); break;
    case kCollapse: m_dialog->Collapse(); break;
    default: throw dio::Exception_t(__FILE__, __LINE__);
  }
  stack.PushValue(method);
}

// ------------------------------------------------------- access point target

AccessPointTarget_t::AccessPointTarget_t()
    : m_server(&m_local),
      m_window(std::make_unique<win::MessageWindow_t>([this](unsigned message, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
        if (message != dio::WM_ACCESS_POINT) return 0;
        if (m_gate && !m_gate()) {
          // Refused as for a window that is gone: the worker's call fails at
          // once (its wait has no stop event to release it otherwise).
          auto* stack = reinterpret_cast<dio::Stack_t*>(wp);
          // With no event nobody waits for the reply, so the stack belongs to this side and is
          // deleted here. Otherwise lp points to the waiting caller's event and the stack stays
          // the caller's.
          if (lp == 0) {
            delete stack;
          } else {
            // The mark must come before the event: once signalled, the caller may read the stack
            // or let it go.
            stack->MarkFailed();
            win::SetEvent(*reinterpret_cast<const win::HANDLE*>(lp));
          }
          return 0;
        }
        return m_server.HandleMessage(wp, lp);
      })) {}

// The window goes first because its handler uses m_server and m_gate, which must still exist while
// a message can arrive.
AccessPointTarget_t::~AccessPointTarget_t() { m_window.reset(); }

// ----------------------------------------------------------------- the dialog

ProgressDlgBase_t::ProgressDlgBase_t(wxWindow* parent, bool indefinite, unsigned templateId,
                                     std::unique_ptr<err::FatalDialogIntf_t> reporter)
    : afx::NoRegDialog_t(templateId, parent, wxString(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_indefinite(indefinite),
      m_messageBoxRef(&m_messageBox),
      m_progressDlgRef(this),
      m_fatalDialog(reporter ? std::move(reporter) : std::make_unique<err::FatalDialog_t>()),
      m_fatalDialogRef(m_fatalDialog.get()) {
  BuildControls(templateId);
  // These are the names under which a worker finds the dialog's objects. The access point gets
  // plain pointers to members, which is why the destructor closes it before anything else.
  m_target.GetLocalAccessPoint().Register({dio::kMessageBoxClass, 1}, &m_messageBoxRef);
  m_target.GetLocalAccessPoint().Register({dio::kProgressDlgClass, 1}, &m_progressDlgRef);
  m_target.GetLocalAccessPoint().Register({dio::kFatalDialogClass, 1}, &m_fatalDialogRef);
  SetEscapeId(kIdcAbort);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_BUTTON, &ProgressDlgBase_t::OnCancel, this, kIdcAbort);
  Bind(wxEVT_BUTTON, &ProgressDlgBase_t::OnOk, this, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &ProgressDlgBase_t::OnClose, this);
  // Enter is OK, which counts only once the job is done.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
    const int code = key.GetKeyCode();
    // Other keys go on to the controls. Enter stops here even before the job is done, so it can't
    // press a focused Abort button.
    if (code != WXK_RETURN && code != WXK_NUMPAD_ENTER) {
      key.Skip();
      return;
    }
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    OnOk(ok);
  });
}

ProgressDlgBase_t::~ProgressDlgBase_t() {
  // No call may reach the dialog's objects from here on.
  m_target.Close();
  if (m_pulse) m_pulse->Stop();
}

// The template of the registered language pack, when it has one; it must
// have every control of the dialog.
bool ProgressDlgBase_t::LoadTemplate(unsigned templateId) {
  if (afx::LoadPackTemplate(this, templateId) == nullptr) return false;
  m_bar = dynamic_cast<wxGauge*>(afx::GetDlgItem(this, kIdcProgressBar));
  m_indefiniteBar = dynamic_cast<wxGauge*>(afx::GetDlgItem(this, kIdcIndefiniteBar));
  for (int id : {kIdcText1, kIdcText2, kIdcText3}) afx::GetDlgItem(this, id);
  // Later code uses both gauges without a null check, so a template in which either is missing or
  // of another type must fail here.
  glo::Assert(m_bar != nullptr && m_indefiniteBar != nullptr, __FILE__, __LINE__);
  return true;
}

// The program's own layout of the templates (the English ones of
// resources/dialogs), in dialog units.
void ProgressDlgBase_t::BuildControls(unsigned templateId) {
  if (LoadTemplate(templateId)) return;
  struct Layout_t {
    int w, h, barX, barY, barW, barH, textX, textW, textY[3];
    bool button;
  };
  // The text lines lie above the bar and the button and span the dialog:
  // a completion line such as the Palm's HotSync request is wider than the
  // bar.
  Layout_t l{249, 57, 7, 41, 179, 10, 7, 235, {4, 16, 28}, true};
  if (templateId == kIddProgressNoButton) l = {219, 54, 7, 41, 206, 10, 7, 206, {4, 16, 28}, false};
  if (templateId == kIddProgressCompact) l = {154, 40, 2, 30, 150, 8, 2, 150, {0, 10, 20}, false};
  auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto dsize = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
  SetClientSize(dsize(l.w, l.h));
  const int texts[] = {kIdcText1, kIdcText2, kIdcText3};
  for (int i = 0; i < 3; ++i) {
    new wxStaticText(this, texts[i], wxString(), du(l.textX, l.textY[i]), dsize(l.textW, 8),
                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  }
  m_bar = new wxGauge(this, kIdcProgressBar, 100, du(l.barX, l.barY), dsize(l.barW, l.barH));
  m_indefiniteBar = new wxGauge(this, kIdcIndefiniteBar, 100, du(l.barX, l.barY), dsize(l.barW, l.barH));
  if (l.button) new wxButton(this, kIdcAbort, _("&Abort"), du(193, 37), dsize(50, 14));
}

wxGauge* CurrentBar(bool indefinite, wxGauge* bar, wxGauge* indefiniteBar) { return indefinite ? indefiniteBar : bar; }

void ProgressDlgBase_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  (m_indefinite ? m_bar : m_indefiniteBar)->Hide();
  SetItemText(kIdcText1, L"");
  SetItemText(kIdcText2, LoadText(kIdsInitializing));
  SetItemText(kIdcText3, L"");
  if (wxWindow* w = FindWindow(kIdcText3)) w->SetFocus();
  // The timer runs for the whole life of the dialog. Starting and stopping the indefinite bar only
  // changes m_running, which OnPulse tests every 25 ms.
  m_pulse = std::make_unique<wxTimer>();
  m_pulse->Bind(wxEVT_TIMER, &ProgressDlgBase_t::OnPulse, this);
  m_pulse->Start(25);
}

void ProgressDlgBase_t::OnPulse(wxTimerEvent&) {
  if (m_indefinite && m_running) m_indefiniteBar->Pulse();
}

// Hides the bar of the old mode before the flag changes and shows the other after it. This also
// brings back a bar that HideProgressBar had hidden.
void ProgressDlgBase_t::SetIndefinite(bool indefinite) {
  CurrentBar(m_indefinite, m_bar, m_indefiniteBar)->Hide();
  m_indefinite = indefinite;
  CurrentBar(m_indefinite, m_bar, m_indefiniteBar)->Show();
}

void ProgressDlgBase_t::SetItemText(int controlId, const std::wstring& text) {
  if (wxWindow* w = FindWindow(controlId)) w->SetLabel(wxString(text));
}

void ProgressDlgBase_t::ShowItem(int controlId, int showCommand) {
  if (wxWindow* w = FindWindow(controlId)) w->Show(showCommand != kSwHide);
}

void ProgressDlgBase_t::SetPosition(int position) {
  if (m_indefinite) {
    // A position means the amount of work is known, so the dialog leaves indefinite mode.
    // StopIndefinite has to come first, as it clears m_running only while m_indefinite is set.
    StopIndefinite();
    SetIndefinite(false);
  }
  if (position < 0) position = 0;  // the bar's range is 0 to 100
  if (position > 100) position = 100;
  m_bar->SetValue(position);
}

int ProgressDlgBase_t::GetBarPosition() const { return m_bar->GetValue(); }

void ProgressDlgBase_t::SetTitle(const std::wstring& text) { wxDialog::SetTitle(wxString(text)); }

void ProgressDlgBase_t::CenterOnParent() {
  glo::Assert(GetParent() != nullptr, __FILE__, __LINE__);
  CentreOnParent();
}

// The window shrinks to nothing but isn't hidden. ProgressDlg_t::CenterOnParent gives it back its
// size.
void ProgressDlgBase_t::Collapse() { SetSize(0, 0, 0, 0, wxSIZE_ALLOW_MINUS_ONE); }

void ProgressDlgBase_t::ShowProgressBar() { CurrentBar(m_indefinite, m_bar, m_indefiniteBar)->Show(); }
void ProgressDlgBase_t::HideProgressBar() { CurrentBar(m_indefinite, m_bar, m_indefiniteBar)->Hide(); }

void ProgressDlgBase_t::StartIndefinite() {
  if (!m_indefinite) SetIndefinite(true);
  m_running = true;
}

void ProgressDlgBase_t::StopIndefinite() {
  if (m_indefinite) m_running = false;
}

void ProgressDlgBase_t::SetFrameSysMenu(bool on) {
  long style = GetWindowStyleFlag();
  style = on ? (style | wxSYSTEM_MENU | wxCLOSE_BOX) : (style & ~(wxSYSTEM_MENU | wxCLOSE_BOX));
  SetWindowStyleFlag(style);
  Refresh();
}

// Besides the button, the close box and system menu go too. OnCancel and OnClose test
// m_cancelDisabled, so the lock holds whichever way the user tries to leave.
void ProgressDlgBase_t::DisableCancel() {
  if (wxWindow* b = FindWindow(kIdcAbort)) b->Disable();
  SetFrameSysMenu(false);
  m_cancelDisabled = true;
}

void ProgressDlgBase_t::EnableCancel() {
  if (wxWindow* b = FindWindow(kIdcAbort)) b->Enable();
  SetFrameSysMenu(true);
  m_cancelDisabled = false;
  if (m_done) FocusDoneButton();
}

void ProgressDlgBase_t::HideCancel() {
  // Disabling and hiding share one flag, so this does nothing when Cancel is already disabled.
  if (m_cancelDisabled) return;
  if (wxWindow* b = FindWindow(kIdcAbort)) b->Hide();
  SetFrameSysMenu(false);
  m_cancelDisabled = true;
}

void ProgressDlgBase_t::ShowCancel() {
  if (!m_cancelDisabled) return;
  if (wxWindow* b = FindWindow(kIdcAbort)) b->Show();
  SetFrameSysMenu(true);
  m_cancelDisabled = false;
  if (m_done) FocusDoneButton();
}

// The button gets the OK text but keeps its id, so a press still arrives in OnCancel. There m_done
// turns the result into kIdOk.
void ProgressDlgBase_t::ShowDone() {
  if (wxWindow* b = FindWindow(kIdcAbort)) b->SetLabel(wxString(LoadText(kIdsOk)));
  m_done = true;
  FocusDoneButton();
}

// A unit whose long phase locks Cancel reports done before it gives the
// button back. The toolkit refuses the keyboard to a disabled button while
// wx still counts it as focused, and Enter then reaches nothing; the OK
// takes the keyboard only once it can be pressed.
void ProgressDlgBase_t::FocusDoneButton() {
  wxWindow* b = FindWindow(kIdcAbort);
  if (b != nullptr && b->IsEnabled() && b->IsShown()) b->SetFocus();
}

void ProgressDlgBase_t::Close() { EndWith(m_done ? win::kIdOk : win::kIdCancel); }

// EndModal is valid only in a modal loop; a modeless dialog stores the result and hides instead.
void ProgressDlgBase_t::EndWith(int result) {
  if (IsModal()) {
    EndModal(result);
  } else {
    SetReturnCode(result);
    Hide();
  }
}

// The order matters: the stop is signalled first, then the access point is shut so that a worker
// in the middle of a call to this thread is released, and only then is the thread stopped. Without
// a worker nothing happens, and shutAccessPoint isn't called either.
void StopAndRelease(std::unique_ptr<afx::UiThread_t>& worker, const std::function<void()>& shutAccessPoint) {
  if (!worker) return;
  try {
    worker->RequestStop(0);
  } catch (...) {
    // Stop signals it once more.
  }
  shutAccessPoint();
  worker->Stop();
  worker.reset();
}

void ProgressDlgBase_t::OnCancel(wxCommandEvent&) {
  if (m_cancelDisabled) return;
  StopWorker();
  EndWith(m_done ? win::kIdOk : win::kIdCancel);
}

void ProgressDlgBase_t::OnOk(wxCommandEvent&) {
  if (!m_done) return;
  StopWorker();
  EndWith(win::kIdOk);
}

// Closing the window counts as pressing Abort, so after ShowDone it too gives kIdOk.
void ProgressDlgBase_t::OnClose(wxCloseEvent& event) {
  if (m_cancelDisabled && event.CanVeto()) {
    event.Veto();
    return;
  }
  wxCommandEvent cancel(wxEVT_BUTTON, kIdcAbort);
  OnCancel(cancel);
}

ProgressDlg_t::ProgressDlg_t(wxWindow* parent, unsigned showDelay, bool indefinite, unsigned templateId,
                             std::unique_ptr<err::FatalDialogIntf_t> reporter)
    : ProgressDlgBase_t(parent, indefinite, templateId, std::move(reporter)), m_showDelay(showDelay) {}

ProgressDlg_t::~ProgressDlg_t() {
  if (m_timer) m_timer->Stop();
}

void ProgressDlg_t::OnInitDialog() {
  ProgressDlgBase_t::OnInitDialog();
  // Must be taken before Collapse, or CenterOnParent would have no size to restore.
  m_initialRect = GetRect();
  if (m_showDelay != 0) {
    Collapse();
    m_timer = std::make_unique<wxTimer>(this, kShowDelayTimer);
    Bind(wxEVT_TIMER, &ProgressDlg_t::OnDelay, this, kShowDelayTimer);
    m_timer->StartOnce(static_cast<int>(m_showDelay));
  }
}

void ProgressDlg_t::OnDelay(wxTimerEvent&) {
  m_timer->Stop();
  // When the delay ends, a job already half done stays collapsed: at 49 the dialog appears, at 50
  // it doesn't. An indefinite one always appears.
  if (IsIndefinite() || GetBarPosition() < 50) CenterOnParent();
}

// Moves the dialog, at its initial size, to the centre of its parent (the
// screen when it has none: the task dialogs have no parent).
void ProgressDlg_t::CenterOnParent() {
  // The rectangle is empty until OnInitDialog has run; until then the current size is kept.
  if (!m_initialRect.IsEmpty()) SetSize(m_initialRect.GetSize());
  if (GetParent() != nullptr) {
    CentreOnParent();
  } else {
    CentreOnScreen();
  }
  Refresh();
}

// ----------------------------------------------------------- embedded dialog

wxDEFINE_EVENT(EVT_EMBEDDED_PROGRESS, wxCommandEvent);

EmbeddedProgressDlg_t::EmbeddedProgressDlg_t(wxWindow* parent, unsigned templateId,
                                             std::unique_ptr<err::FatalDialogIntf_t> reporter)
    : ProgressDlgBase_t(parent, false, templateId, std::move(reporter)), m_templateId(templateId) {
  SetServingGate([this] { return m_serving; });
}

// The message travels as the event's id. ProcessEvent runs the parent's handler before it returns,
// so the dialog's own state must be up to date before this is called.
void EmbeddedProgressDlg_t::Notify(int message) {
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  wxCommandEvent event(EVT_EMBEDDED_PROGRESS, message);
  event.SetEventObject(this);
  parent->GetEventHandler()->ProcessEvent(event);
}

// Puts the dialog where the page's placeholder control is, in screen coordinates, and leaves it
// hidden. CenterOnParent shows it later.
void EmbeddedProgressDlg_t::PlaceOver(wxWindow& page, int placeholderId) {
  glo::Assert(m_created, __FILE__, __LINE__);
  wxWindow* placeholder = page.FindWindow(placeholderId);
  glo::Assert(placeholder != nullptr, __FILE__, __LINE__);
  Move(placeholder->GetScreenPosition());
  Hide();
}

// The placeholder fixes size and place here, so collapsing only hides the dialog and centering
// only shows it.
void EmbeddedProgressDlg_t::Collapse() { Hide(); }
void EmbeddedProgressDlg_t::CenterOnParent() { Show(); }

void EmbeddedProgressDlg_t::DisableCancel() {
  ProgressDlgBase_t::DisableCancel();
  Notify(kMsgCancelOff);
}

void EmbeddedProgressDlg_t::EnableCancel() {
  ProgressDlgBase_t::EnableCancel();
  Notify(kMsgCancelOn);
}

// Hiding is treated as disabling, so the parent gets the same events for both.
void EmbeddedProgressDlg_t::HideCancel() { DisableCancel(); }
void EmbeddedProgressDlg_t::ShowCancel() { EnableCancel(); }

void EmbeddedProgressDlg_t::ShowDone() {
  ProgressDlgBase_t::ShowDone();
  Notify(kMsgProgressDone);
}

// Doesn't end the dialog; the parent decides what to do on the event. The serving flag falls
// before the parent hears of it, so the gate already refuses further calls while the parent's
// handler runs.
void EmbeddedProgressDlg_t::Close() {
  glo::Assert(m_created, __FILE__, __LINE__);
  // Nothing more of this worker is served once it ended without success.
  if (!IsDone()) m_serving = false;
  Notify(kMsgProgressClosed);
}

// ---------------------------------------------------------------------- tasks

void ProgressTask_t::Execute(ProgressDlgIntf_t& progressDlg, MessageBoxIntf_t& messageBox,
                             const win::Event_t& stopEvent) {
  // Both pointers are borrowed and must stay valid while Run is working. They are set first
  // because Run reaches the dialog through GetProgressDlg, which asserts on null.
  m_progressDlg = &progressDlg;
  m_messageBox = &messageBox;
  m_stop = stopEvent;
  Run();
}

void ProgressTask_t::Execute(ProgressDlgIntf_t& progressDlg, const win::Event_t& stopEvent) {
  Execute(progressDlg, GetDummyMessageBox(), stopEvent);
}

ProgressDlgIntf_t& ProgressTask_t::GetProgressDlg() const {
  glo::Assert(m_progressDlg != nullptr, __FILE__, __LINE__);
  return *m_progressDlg;
}

bool ProgressTask_t::IsStopRequested() const { return m_stop.Wait(0); }

// Blocks in the modal dialog until the task ends. A cancelled dialog becomes an exception, so a
// normal return means that it closed with another result, such as kIdOk after ShowDone.
void DefaultTaskThreading_t::RunTask(const glo::SmartPtr_t<ProgressTask_t>& task) {
  ProgressTaskDlg_t dialog(task, 0);
  if (dialog.DoModal() == win::kIdCancel) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
}

ProgressTaskDlg_t::ProgressTaskDlg_t(const glo::SmartPtr_t<ProgressTask_t>& task, unsigned showDelay)
    : ProgressDlg_t(nullptr, showDelay, false, kIddProgress), m_task(task) {}

ProgressTaskDlg_t::~ProgressTaskDlg_t() {
  // The dialog's end of the access point goes first: a worker still calling
  // it fails instead of waiting for a dialog that is gone.
  EndTarget();
  // When the worker closed the dialog itself, StopWorker hasn't run yet, so it runs here. An
  // exception must not leave a destructor.
  try {
    StopWorker();
  } catch (...) {
  }
}

namespace {

// The worker: runs the task with a proxy of the dialog. Its failures are
// reported on this thread (the error-report proxy comes with the error
// reports) and close the dialog without "done", so the caller learns the
// task was aborted.
unsigned RunProgressTask(afx::UiThreadContext_t& context) {
  win::InstallSeTranslator();
  auto* task = context.GetUserData<glo::SmartPtr_t<ProgressTask_t>>();
  glo::Assert(task != nullptr && task->Get() != nullptr, __FILE__, __LINE__);
  glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint = context.GetAccessPoint().Clone();
  dio::RemoteReference_t progressReference({dio::kProgressDlgClass, 1}, accessPoint.Get());
  ProxyProgressDlg_t progress(progressReference);
  // After a normal return nothing here closes the dialog: the task has to call ShowDone or Close
  // itself, or the dialog stays open until the user ends it.
  try {
    (*task)->Execute(progress, GetDummyMessageBox(), context.GetStopEvent());
  } catch (const glo::Terminate_t&) {
    // a user stop ends quietly
  } catch (const dio::Exception_t&) {
    // Close isn't tried here, since it would have to take the same failed way.
    err::ReportCurrentException();  // the way to the dialog has failed
  } catch (...) {
    err::ReportCurrentException();
    try {
      progress.Close();
    } catch (...) {
    }
  }
  return 0;
}

}  // namespace

void ProgressTaskDlg_t::OnInitDialog() {
  ProgressDlg_t::OnInitDialog();
  // Started last, when the controls and the initial size are in place, because the worker may call
  // the dialog at once. The stop limit is set before the thread runs.
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->SetStopLimit(m_stopLimit);
  m_worker->Start(&RunProgressTask, GetAccessPointWindow(), dio::WM_ACCESS_POINT,
                  std::make_shared<glo::SmartPtr_t<ProgressTask_t>>(m_task), false);
}

// Can be called again: after a successful stop m_worker is null and the destructor's call does
// nothing.
void ProgressTaskDlg_t::StopWorker() {
  if (!m_worker) return;
  m_worker->Stop();
  m_worker.reset();
}

}  // namespace tui
