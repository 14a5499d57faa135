/*
 * Connects the win and dio layers to wxWidgets by installing the functions that measure the
 * virtual screen and show message boxes, and by owning the message queue source.
 * StartProgramWindowSystem brings wx up before it installs them, and StopProgramWindowSystem
 * removes them before wx goes down. The queue source is one static pointer that start and shutdown
 * share without a lock.
 */
#include "afx/AFX_WindowSystem.h"

#include <wx/wx.h>
#include <wx/display.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <cstdio>
#include <memory>

#include "dio/pc/DIO_MessageQueueSource.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_System.h"

namespace afx {

namespace {

std::unique_ptr<dio::MessageQueueSource_t>& QueueSource() {
  // Made on first use and empty until InitWindowSystem fills it. ShutdownWindowSystem empties it
  // explicitly, so that the source does not live on until the statics are destroyed, after wx has
  // gone.
  static std::unique_ptr<dio::MessageQueueSource_t> source;
  return source;
}

win::RECT VirtualScreen() {
  wxRect all;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) all.Union(wxDisplay(i).GetGeometry());
  win::RECT r;
  r.left = all.GetLeft();
  r.top = all.GetTop();
  // Left plus width, not GetRight, which names the last pixel inside: a RECT ends one past it. Two
  // displays 1920 wide side by side from 0 give a right edge of 3840.
  r.right = all.GetLeft() + all.GetWidth();
  r.bottom = all.GetTop() + all.GetHeight();
  return r;
}

// The style packs its choices into groups of four bits: 0x105 is button set 5 with the second
// button as the default.
constexpr unsigned kMbTypeMask = 0xF;
constexpr unsigned kMbIconMask = 0xF0;
constexpr unsigned kMbDefMask = 0xF00;
constexpr unsigned kMbDefButton2 = 0x100;
constexpr unsigned kMbRetryCancel = 0x5;
constexpr int kIdRetry = 4;

long StyleOf(unsigned style) {
  long wxStyle = 0;
  switch (style & kMbTypeMask) {
    case win::kMbOkCancel: wxStyle = wxOK | wxCANCEL; break;
    case win::kMbYesNoCancel: wxStyle = wxYES_NO | wxCANCEL; break;
    case win::kMbYesNo: wxStyle = wxYES_NO; break;
    // Shown as OK and Cancel; ShowWxMessageBox changes the label to Retry and translates the
    // answer back.
    case kMbRetryCancel: wxStyle = wxOK | wxCANCEL; break;
    default: wxStyle = wxOK; break;
  }
  switch (style & kMbIconMask) {
    case win::kMbIconError: wxStyle |= wxICON_ERROR; break;
    case win::kMbIconQuestion: wxStyle |= wxICON_QUESTION; break;
    case win::kMbIconWarning: wxStyle |= wxICON_WARNING; break;
    case win::kMbIconInformation: wxStyle |= wxICON_INFORMATION; break;
    default: break;
  }
  // The second button is No where there is a Yes, otherwise Cancel.
  if ((style & kMbDefMask) == kMbDefButton2) wxStyle |= (wxStyle & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
  return wxStyle;
}

}  // namespace

wxWindow* GetLiveMainWindow() {
  void* main = win::GetMainWindow();
  if (main == nullptr) return nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    // Only pointers are compared until the window is found in wx's own list, so a stale
    // registration is not dereferenced.
    if (w == main) return w->IsBeingDeleted() ? nullptr : w;
  }
  return nullptr;
}

int ShowWxMessageBox(void* owner, const std::wstring& text, const std::wstring& caption, unsigned style) {
  // The owner is the registered main window; it may be gone by now.
  if (owner != nullptr && owner == win::GetMainWindow()) owner = GetLiveMainWindow();
  // The generic dialog is a wxDialog with ordinary buttons, so it runs in a
  // modal loop that keeps serving worker calls, and tests can answer it.
  wxGenericMessageDialog dialog(static_cast<wxWindow*>(owner), wxString(text), wxString(caption),
                                StyleOf(style));
  if ((style & kMbTypeMask) == kMbRetryCancel) dialog.SetOKCancelLabels(_("&Retry"), _("Cancel"));
  switch (dialog.ShowModal()) {
    case wxID_OK: return (style & kMbTypeMask) == kMbRetryCancel ? kIdRetry : win::kIdOk;
    case wxID_YES: return win::kIdYes;
    case wxID_NO: return win::kIdNo;
    default: return win::kIdCancel;  // Escape and the close box cancel, as in Windows
  }
}

void InitWindowSystem() {
  // A repeated call keeps the source that is already there.
  if (!QueueSource()) QueueSource() = std::make_unique<dio::MessageQueueSource_t>(nullptr);
  win::SetVirtualScreenProvider(&VirtualScreen);
  win::SetMessageBoxFunction(&ShowWxMessageBox);
}

void ShutdownWindowSystem() {
  win::SetMessageBoxFunction(nullptr);
  win::SetVirtualScreenProvider(nullptr);
  QueueSource().reset();
}

namespace {

class ProgramApp_t : public wxApp {
 public:
  // Does not call the base class's OnInit, which would parse the command line and reject options
  // unknown to it.
  bool OnInit() override { return true; }
};

}  // namespace

bool StartProgramWindowSystem(int& argc, char** argv, const char* programName) {
  // The application object must be set before wxEntryStart, which works with it; wx owns it from
  // here on.
  wxApp::SetInstance(new ProgramApp_t);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr,
                 "%s needs a graphical display (X11 or Wayland) and could not open one. "
                 "Start it from a desktop session.\n",
                 programName);
    return false;
  }
  if (!wxTheApp->CallOnInit()) {
    // wxEntryStart has succeeded by now, so its cleanup is due, unlike in the branch above.
    wxEntryCleanup();
    return false;
  }
  // SetActiveTarget hands back the previous target, which then belongs to the caller.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  InitWindowSystem();
  return true;
}

void StopProgramWindowSystem() {
  ShutdownWindowSystem();
  wxEntryCleanup();
}

}  // namespace afx
