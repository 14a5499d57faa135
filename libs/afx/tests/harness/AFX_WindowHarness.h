#pragma once
// Window tests: the test program's wx application on the main thread (the
// user interface thread), on a private X server when there is no display.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/window.h>

class wxDialog;
class wxString;

namespace vdwx {

// Starts wx on the calling thread (it becomes the user interface thread),
// on a private X server unless the program was started by a window test,
// whose server it shares. False, with the reason, when it cannot. Test
// programs get this from their GoogleTest environment; benchmarks call it.
bool StartWindowSystem(std::string& error);
void StopWindowSystem();

// Runs a nested main loop until Quit; Quit may be called on any thread and
// before Run.
class MainLoop_t {
 public:
  void Run();
  void Quit();

 private:
  struct State_t;
  State_t* m_state = nullptr;
  bool m_quit = false;
};

// Calls the function on the user interface thread, from its main loop, once
// a dialog of the type is the active modal dialog; for answering message
// boxes and pressing buttons as a user would. An empty function drops the
// actions still waiting, as ForgetModalDialogActions does.
void WhenModalDialogShows(std::function<void(wxDialog&)> action);
// Drops the actions no dialog has taken; the harness does so after every
// test, so that what one test left waiting never answers a later test's
// dialog.
void ForgetModalDialogActions();

// Sends a button click to the dialog's button with the id, as the button
// tells its dialog when the user presses it. A button the user could not
// press (none of that id, hidden, disabled) is refused: nothing is sent and
// the refusal goes to the reporter, which the window tests' environment
// makes a test failure (without one it throws std::runtime_error), and a
// modal dialog is then ended with Cancel so that its test does not hang.
void ClickButton(wxDialog& dialog, int id);
void SetRefusedClickReporter(std::function<void(const std::string&)> reporter);

// The control of that id and type below the window; std::runtime_error when
// there is none.
template <class T>
T& FindControl(wxWindow& window, int id) {
  auto* control = dynamic_cast<T*>(window.FindWindow(id));
  if (control == nullptr) throw std::runtime_error("no control " + std::to_string(id));
  return *control;
}

// The user picks the entry of that text in a drop-down list (a wxChoice),
// which must be enabled: it is selected and the list tells its handlers.
void ChooseListItem(wxWindow& window, int id, const wxString& text);

// The standard error of the test program (GTK's and GLib's log goes there;
// the toolkit's writer cannot be replaced once wx may have set its own) also
// goes through a small child process that passes it on as it comes and keeps
// a copy the program reads back. Started by the window test environment
// before the toolkit, or by the first capture; false when it cannot start.
bool StartErrorCopy();

// The lines written to the standard error from the mark on (a mark is an
// offset into the copy, from MarkErrorCopy), and the mark where they end;
// waits until the copy has all that was written before the call.
// std::runtime_error when there is no copy or it falls behind.
std::vector<std::string> ErrorLinesSince(std::size_t mark, std::size_t* end = nullptr);
std::size_t MarkErrorCopy();

// The toolkit's own assertions that failed among the lines: a GTK, GDK or
// GLib "CRITICAL" means the program used the toolkit in a way it refuses
// (a widget given a negative size, an object used after its end).
std::vector<std::string> ToolkitCriticals(const std::vector<std::string>& lines);

// The warnings and criticals GTK and GLib log while it lives, which still
// print as before. GTK tells only its log when a control is given less room
// than its content needs (a control a user sees cut), so a test of a
// window's layout reads them here.
class GtkLogCapture_t {
 public:
  GtkLogCapture_t();
  GtkLogCapture_t(const GtkLogCapture_t&) = delete;
  GtkLogCapture_t& operator=(const GtkLogCapture_t&) = delete;
  // The messages logged so far, a line each.
  std::vector<std::string> Messages() const;

 private:
  std::size_t m_from = 0;
};

}  // namespace vdwx
