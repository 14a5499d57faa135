#pragma once
// The main window registration and message boxes owned by it.
//
// A window handle is opaque here: the dialog framework registers its main
// frame and provides the function that shows a box.

#include <string>

namespace win {

using WindowHandle_t = void*;

// False for a null handle; otherwise registers it (until the process ends).
bool SetMainWindow(WindowHandle_t window);
// The registered main window, or null.
WindowHandle_t GetMainWindow();

// The message-box style flags and button identifiers of the system.
enum : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbTaskModal = 0x2000,
  kMbTopmost = 0x40000,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a box (modal to its owner, on the calling thread).
using MessageBoxFunction_t = int (*)(WindowHandle_t owner, const std::wstring& text, const std::wstring& caption,
                                     unsigned style);
// Replaces the function that shows boxes; null puts the default back, which
// shows nothing, writes the text to the debug log and answers 0 (the answer
// of a box that could not be shown).
void SetMessageBoxFunction(MessageBoxFunction_t function);

// Shows text with the product name as caption, owned by the main window
// (none while none is registered); answers the pressed button, 0 on failure.
int ShowMessageBox(const std::wstring& text, unsigned style);
// Shows text with the given caption and owner (null: none); answers the
// pressed button, 0 on failure.
int ShowMessageBox(WindowHandle_t owner, const std::wstring& text, const std::wstring& caption, unsigned style);

}  // namespace win
