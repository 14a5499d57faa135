#pragma once
// The window-system glue of the user interface thread. Call InitWindowSystem
// once wxWidgets is up, on the thread that runs the wx main loop: from then on
// the thread's message queue (calls from workers, thread-port calls) is served
// by the main loop and by every modal loop nested in it, message boxes show as
// wx dialogs, and the virtual screen is the union of the displays.

#include <string>

class wxWindow;

namespace afx {

void InitWindowSystem();
// Detaches the queue source and restores the default message box routing.
void ShutdownWindowSystem();

// A program's start: wxWidgets on its display (the arguments it knows are
// taken out), the log to standard error, then InitWindowSystem. False, after
// saying on standard error that the program needs a display, when there is
// none; nothing is left to undo then.
bool StartProgramWindowSystem(int& argc, char** argv, const char* programName);
// The end that pairs with it.
void StopProgramWindowSystem();

// The registered main window (win::SetMainWindow) while it is a live top-level
// window, else null: the registration outlives the frame, and a box or dialog
// must never be owned by a window that is gone.
wxWindow* GetLiveMainWindow();

// The message box that win::ShowMessageBox routes to: Win32 style bits in,
// Win32 button numbers out (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7).
int ShowWxMessageBox(void* owner, const std::wstring& text, const std::wstring& caption, unsigned style);

}  // namespace afx
