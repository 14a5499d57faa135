#include "AFX_WindowHarness.h"

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "afx/AFX_WindowSystem.h"
#include "win/WIN_Library.h"
// Test programs start children of their own; benchmarks do not.
#if __has_include("support/TestChild.h")
#include <gtest/gtest.h>

#include "support/TestChild.h"
#define VD_HARNESS_HAS_CHILDREN 1
#endif

namespace vdwx {

struct MainLoop_t::State_t {
  wxGUIEventLoop loop;
};

void MainLoop_t::Run() {
  State_t state;
  m_state = &state;
  if (!m_quit) {
    wxEventLoopActivator activate(&state.loop);
    state.loop.Run();
  }
  m_state = nullptr;
}

void MainLoop_t::Quit() {
  wxTheApp->CallAfter([this] {
    m_quit = true;
    if (m_state != nullptr) m_state->loop.Exit();
  });
}

namespace {

// Actions waiting for a modal dialog; checked from the idle handler.
std::mutex g_mutex;
std::vector<std::function<void(wxDialog&)>> g_actions;

// The innermost of nested modal dialogs: the one opened last.
wxDialog* ActiveModalDialog() {
  wxDialog* active = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(w);
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) active = dialog;
  }
  return active;
}

// Without a window manager the toolkit asks the X server for the focus with
// the time of the last key or click this process saw, and the server ignores
// a request older than its last focus change. A child or peer program on the
// same server changes the focus later than that, and the windows of later
// tests would never become active. A top-level window that shows takes the
// server's time now, as a new program's first window would; the toolkit's
// functions are looked up in the running process, which has them through
// wxWidgets.
void CatchUpWithServerTime(wxWindow& window) {
  using WidgetWindow_t = void* (*)(void*);
  using ServerTime_t = std::uint32_t (*)(void*);
  using SetUserTime_t = void (*)(void*, std::uint32_t);
  static const auto widgetWindow = win::FindLoadedFunction<WidgetWindow_t>("gtk_widget_get_window");
  static const auto serverTime = win::FindLoadedFunction<ServerTime_t>("gdk_x11_get_server_time");
  static const auto setUserTime = win::FindLoadedFunction<SetUserTime_t>("gdk_x11_window_set_user_time");
  if (widgetWindow == nullptr || serverTime == nullptr || setUserTime == nullptr) return;
  void* shown = window.GetHandle() != nullptr ? widgetWindow(window.GetHandle()) : nullptr;
  if (shown != nullptr) setUserTime(shown, serverTime(shown));
}

class App_t : public wxApp {
 public:
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown()) {
      if (auto* top = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject())) CatchUpWithServerTime(*top);
    }
    return wxApp::FilterEvent(event);
  }
  bool OnInit() override {
    Bind(wxEVT_IDLE, [](wxIdleEvent& e) {
      e.Skip();
      std::function<void(wxDialog&)> action;
      wxDialog* dialog = nullptr;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_actions.empty()) return;
        dialog = ActiveModalDialog();
        if (dialog == nullptr) {
          e.RequestMore();
          return;
        }
        action = std::move(g_actions.front());
        g_actions.erase(g_actions.begin());
      }
      action(*dialog);
#ifdef VD_HARNESS_HAS_CHILDREN
      // An action whose assertion failed returned without closing its
      // dialog, and the test would wait for ever for the dialog to end.
      // Once the test has failed so, a dialog an action leaves open is
      // cancelled: the test goes on to its end, failed.
      if (::testing::Test::HasFatalFailure() && ActiveModalDialog() == dialog) dialog->EndModal(wxID_CANCEL);
#endif
    });
    return true;
  }
};

// A private X server that picks its own free display number.
pid_t StartXServer() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    waitpid(pid, nullptr, 0);
    return -1;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

pid_t g_server = -1;

}  // namespace

bool StartWindowSystem(std::string& error) {
  // Every test program gets its own X server, also when a display is set
  // (tests in parallel must not share a clipboard or focus, and no window
  // shows on the developer's screen); the given display only serves when
  // Xvfb is missing.
  // Test programs started by a test (peers) share their parent's server.
  const char* inherited = std::getenv("VD_WINDOW_TEST_DISPLAY");
  if (inherited != nullptr && *inherited != 0) {
    setenv("DISPLAY", inherited, 1);
  } else {
    g_server = StartXServer();
    if (g_server > 0) setenv("VD_WINDOW_TEST_DISPLAY", std::getenv("DISPLAY"), 1);
  }
  const char* display = std::getenv("DISPLAY");
  if (g_server <= 0 && (display == nullptr || *display == 0)) {
    error = "no X server for the window tests";
    return false;
  }
  setenv("GDK_BACKEND", "x11", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  // The windows are measured and their pixels read: a scale, a font
  // resolution or a theme the caller's desktop sets would change them.
  for (const char* variable : {"GDK_SCALE", "GDK_DPI_SCALE", "GTK_THEME"}) unsetenv(variable);
  wxApp::SetInstance(new App_t);
  static int argc = 1;
  static char name[] = "window-tests";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    error = "wxWidgets did not start";
    return false;
  }
  // wx's log messages go to stderr, never to a modal box nobody answers.
  delete wxLog::SetActiveTarget(new wxLogStderr);
#ifdef VD_HARNESS_HAS_CHILDREN
  vdtest::SetBeforeChildHook([] {
    if (wxTheClipboard != nullptr && wxTheClipboard->Open()) {
      wxTheClipboard->Clear();
      wxTheClipboard->Close();
    }
  });
#endif
  afx::InitWindowSystem();
  return true;
}

void StopWindowSystem() {
  afx::ShutdownWindowSystem();
  wxEntryCleanup();
  if (g_server > 0) {
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    g_server = -1;
  }
}

void WhenModalDialogShows(std::function<void(wxDialog&)> action) {
  if (!action) {
    ForgetModalDialogActions();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_actions.push_back(std::move(action));
  }
  if (wxTheApp != nullptr) wxTheApp->CallAfter([] { wxWakeUpIdle(); });
}

void ForgetModalDialogActions() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_actions.clear();
}

namespace {
std::function<void(const std::string&)>& RefusedClickReporter() {
  static std::function<void(const std::string&)> reporter;
  return reporter;
}
}  // namespace

void SetRefusedClickReporter(std::function<void(const std::string&)> reporter) {
  RefusedClickReporter() = std::move(reporter);
}

void ClickButton(wxDialog& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  std::string refusal;
  if (button == nullptr)
    refusal = "has no button " + std::to_string(id);
  else if (!button->IsShownOnScreen())
    refusal = "does not show its button " + std::to_string(id);
  else if (!button->IsEnabled())
    refusal = "has its button " + std::to_string(id) + " disabled";
  if (!refusal.empty()) {
    refusal = "a click no user can make: the dialog \"" + dialog.GetTitle().ToStdString() + "\" " + refusal;
    if (!RefusedClickReporter()) throw std::runtime_error(refusal);
    RefusedClickReporter()(refusal);
    // The test waits for the dialog to close: it ends, not hangs.
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    return;
  }
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

void ChooseListItem(wxWindow& window, int id, const wxString& text) {
  auto& choice = FindControl<wxChoice>(window, id);
  if (!choice.IsEnabled()) throw std::runtime_error("list " + std::to_string(id) + " is disabled");
  const int index = choice.FindString(text, true);
  if (index == wxNOT_FOUND) throw std::runtime_error("no entry " + text.ToStdString());
  choice.SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, id);
  event.SetEventObject(&choice);
  event.SetInt(index);
  event.SetString(text);
  choice.GetEventHandler()->ProcessEvent(event);
}

namespace {

// The copy of the standard error: the child writes each piece to the real
// standard error first and then to the file, so what the file holds has been
// shown. A sync byte the program writes tells it when the file has caught up;
// the child keeps it out of what it shows.
constexpr char kSyncByte = '\x1e';

struct ErrorCopy_t {
  std::mutex mutex;
  bool started = false;
  int file = -1;
  std::uint64_t syncsSent = 0;
  std::uint64_t syncsSeen = 0;
  off_t read = 0;    // how far the file has been read into text
  std::string text;  // what was written, without the sync bytes
};

ErrorCopy_t g_copy;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

[[noreturn]] void CopyErrorsUntilTheEnd(int from, int shown, int file) {
  ::signal(SIGPIPE, SIG_IGN);
  bool showing = true;
  char buffer[8192];
  char visible[sizeof buffer];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::size_t kept = 0;
    for (ssize_t i = 0; i < got; ++i)
      if (buffer[i] != kSyncByte) visible[kept++] = buffer[i];
    // A reader of the standard error that went away must not stop the copy.
    if (showing && kept > 0) showing = WriteAll(shown, visible, kept);
    if (!WriteAll(file, buffer, static_cast<std::size_t>(got))) break;
  }
  ::_exit(0);
}

// Reads what the file gained; with the mutex held.
void ReadErrorCopy() {
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::pread(g_copy.file, buffer, sizeof buffer, g_copy.read);
    if (got <= 0) return;
    g_copy.read += got;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == kSyncByte)
        ++g_copy.syncsSeen;
      else
        g_copy.text += buffer[i];
    }
  }
}

// Waits until the copy holds all that was written before; with the mutex
// held.
void SyncErrorCopy() {
  if (!g_copy.started) throw std::runtime_error("the standard error is not copied");
  std::fflush(stderr);
  if (!WriteAll(STDERR_FILENO, &kSyncByte, 1)) throw std::runtime_error("cannot write to the standard error");
  const std::uint64_t wanted = ++g_copy.syncsSent;
  // The child passes a piece on within microseconds; ten seconds means it
  // ended.
  for (int wait = 0; wait < 10000; ++wait) {
    ReadErrorCopy();
    if (g_copy.syncsSeen >= wanted) return;
    ::usleep(1000);
  }
  throw std::runtime_error("the copy of the standard error fell behind");
}

}  // namespace

bool StartErrorCopy() {
  std::lock_guard<std::mutex> lock(g_copy.mutex);
  if (g_copy.started) return true;
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vd-stderr-XXXXXX";
  const int file = ::mkstemp(pattern.data());
  if (file < 0) return false;
  ::unlink(pattern.c_str());
  int fds[2];
  if (::pipe(fds) != 0) {
    ::close(file);
    return false;
  }
  std::fflush(stderr);
  const int shown = ::dup(STDERR_FILENO);
  const pid_t pid = shown < 0 ? -1 : ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    // It ends when every writer has: the test program and what it started.
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    CopyErrorsUntilTheEnd(fds[0], shown, file);
  }
  ::close(fds[0]);
  if (shown >= 0) ::close(shown);
  if (pid < 0) {
    ::close(fds[1]);
    ::close(file);
    return false;
  }
  ::dup2(fds[1], STDERR_FILENO);
  ::close(fds[1]);
  g_copy.file = file;
  g_copy.started = true;
  return true;
}

std::size_t MarkErrorCopy() {
  std::lock_guard<std::mutex> lock(g_copy.mutex);
  SyncErrorCopy();
  return g_copy.text.size();
}

std::vector<std::string> ErrorLinesSince(std::size_t mark, std::size_t* end) {
  std::lock_guard<std::mutex> lock(g_copy.mutex);
  SyncErrorCopy();
  const std::string& text = g_copy.text;
  if (end != nullptr) *end = text.size();
  std::vector<std::string> lines;
  for (std::size_t start = std::min(mark, text.size()); start < text.size();) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

std::vector<std::string> ToolkitCriticals(const std::vector<std::string>& lines) {
  std::vector<std::string> criticals;
  for (const std::string& line : lines) {
    // GLib's writer: "(program:pid): Domain-CRITICAL **: time: message".
    const std::size_t at = line.find("-CRITICAL **");
    if (at == std::string::npos) continue;
    const std::size_t domain = line.rfind(' ', at);
    const std::string name = line.substr(domain == std::string::npos ? 0 : domain + 1, at - (domain + 1));
    if (name == "Gtk" || name == "Gdk" || name.rfind("GLib", 0) == 0) criticals.push_back(line);
  }
  return criticals;
}

GtkLogCapture_t::GtkLogCapture_t() {
  if (!StartErrorCopy()) throw std::runtime_error("cannot copy the standard error for the GTK log");
  m_from = MarkErrorCopy();
}

std::vector<std::string> GtkLogCapture_t::Messages() const {
  std::vector<std::string> messages;
  for (const std::string& line : ErrorLinesSince(m_from))
    for (const char* kind : {"Gtk-CRITICAL", "Gtk-WARNING", "GLib-CRITICAL", "GLib-GObject-CRITICAL"})
      if (line.find(kind) != std::string::npos) {
        messages.push_back(line);
        break;
      }
  return messages;
}

}  // namespace vdwx

// Pango keeps a font map per thread and fontconfig its configuration and
// caches for the life of the process; sanitizer builds would count them as
// leaks. Only allocations made inside those two libraries are excused, and
// blocks GLib's own allocator handed out: GTK's print dialog loses a string
// now and then in its file chooser's asynchronous lookups (seen on a machine
// without a D-Bus system bus), and without frame pointers in GLib the checker
// cannot name who asked for such a block. Our code allocates with new and
// malloc, which stay checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpangoft2-1.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:g_malloc\n";
}
