/*
 * Holds two process-wide atomics, the main window and the function that shows boxes. The short
 * ShowMessageBox fills in owner and caption and passes on to the long one, which calls the stored
 * function.
 */
#include "win/WIN_MessageBox.h"

#include <atomic>

#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"

namespace win {
namespace {

std::atomic<WindowHandle_t> g_mainWindow{nullptr};

int LogOnly(WindowHandle_t, const std::wstring& text, const std::wstring& caption, unsigned) {
  GetDebugServer() << L"Message box (not shown): " + caption + L": " + text + L"\n";
  return 0;
}

// Never null, because SetMessageBoxFunction stores LogOnly in place of null; callers can therefore
// invoke it unchecked.
std::atomic<MessageBoxFunction_t> g_messageBox{&LogOnly};

}  // namespace

bool SetMainWindow(WindowHandle_t window) {
  if (!window) return false;
  g_mainWindow.store(window);
  return true;
}

WindowHandle_t GetMainWindow() { return g_mainWindow.load(); }

void SetMessageBoxFunction(MessageBoxFunction_t function) { g_messageBox.store(function ? function : &LogOnly); }

int ShowMessageBox(const std::wstring& text, unsigned style) {
  try {
    // The product name is fetched inside the try, so a failure there also answers 0.
    return ShowMessageBox(GetMainWindow(), text, GetAppMetaData().GetProductName(), style);
  } catch (...) {
    return 0;  // reports nothing itself
  }
}

int ShowMessageBox(WindowHandle_t owner, const std::wstring& text, const std::wstring& caption, unsigned style) {
  try {
    return g_messageBox.load()(owner, text, caption, style);
  } catch (...) {
    return 0;  // reports nothing itself
  }
}

}  // namespace win
