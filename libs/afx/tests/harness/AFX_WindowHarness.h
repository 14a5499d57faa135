#pragma once
// Window tests: the test program's wx application on the main thread (the
// user interface thread), on a private X server when there is no display.

#include <functional>
#include <string>

class wxDialog;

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
// boxes and pressing buttons as a user would.
void WhenModalDialogShows(std::function<void(wxDialog&)> action);

// Sends a button click to the dialog's button with the id.
void ClickButton(wxDialog& dialog, int id);

}  // namespace vdwx
