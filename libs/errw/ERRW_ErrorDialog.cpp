/*
 * Shows an error report to the user and offers to send the error log or, when that is not
 * possible, to copy it to the clipboard. FallbackDialogMFC_t is the way in: it passes the report
 * to an installed hook, prints it to standard error where no window can be shown, or runs
 * OldErrDlg_t modally. The dialog builds its controls in the constructor and fills them in
 * OnInitDialog, where the server check decides between the send and copy layouts. A failed upload
 * moves it from send to copy for good.
 */
#include "errw/ERRW_ErrorDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdio>
#include <mutex>
#include <sstream>
#include <utility>

#include "afx/AFX_Clipboard.h"
#include "afx/AFX_DialogTemplate.h"
#include "errlog/ERR_SystemTexts.h"
#include "errlog/ERR_Upload.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "net/NET_ServerSession.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_ResourceString.h"

namespace err {

namespace {

// Guards g_reachable and g_hook alike.
std::mutex g_reachableLock;
ServerReachableFunction_t g_reachable;
ErrorDialogHook_t g_hook;

// Returns a copy, so the hook runs after the lock is released. A hook that itself calls
// SetErrorDialogHook would otherwise block on the mutex its caller holds.
ErrorDialogHook_t CurrentHook() {
  std::lock_guard<std::mutex> hold(g_reachableLock);
  return g_hook;
}

// Copies the installed function under the lock and calls it outside, as with the hook. Without one
// it asks a server session, and a standard exception from that counts as not reachable, so trouble
// with the network cannot stop the error from being shown.
bool IsServerReachable() {
  ServerReachableFunction_t function;
  {
    std::lock_guard<std::mutex> hold(g_reachableLock);
    function = g_reachable;
  }
  if (function) return function();
  try {
    net::ServerSession_t session(0);
    return session.IsServerReachable();
  } catch (const std::exception&) {
    return false;
  }
}

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

enum class Kind_t { kStatic, kInformation, kEdit, kMultiLine, kButton, kDefaultButton };
// One row of the built-in layout. The rectangle is in dialog units, which BuildControls converts
// for the dialog's font, and the text is UTF-8.
struct Control_t {
  int id;
  Kind_t kind;
  afx::DlgRect_t rect;
  const char* text;
};
// Template 5609, in tab order.
const Control_t kControls[] = {
    {kIdcErrorMessage, Kind_t::kStatic, {7, 7, 259, 74}, ""},
    {kIdcErrorInformation, Kind_t::kInformation, {7, 82, 259, 87}, ""},
    {kIdcEmailLabel, Kind_t::kStatic, {7, 175, 50, 13}, "Email:"},
    {kIdcEmail, Kind_t::kEdit, {63, 175, 201, 14}, ""},
    {kIdcDescriptionLabel, Kind_t::kStatic, {7, 197, 259, 13}, "Problem Description:"},
    {kIdcDescription, Kind_t::kMultiLine, {7, 211, 259, 92}, ""},
    {kIdcSendOrCopy, Kind_t::kButton, {7, 310, 126, 15}, "&Copy log file to the clipboard"},
    {kIdcErrorOk, Kind_t::kDefaultButton, {171, 310, 95, 15}, "OK"},
};
constexpr afx::DlgRect_t kDialogSize{0, 0, 273, 330};

// Finds a control and checks its type. A control of another class, as a changed template might
// supply, raises here instead of giving a null pointer that fails later.
template <class T>
T* Control(wxWindow* dialog, int id) {
  T* control = dynamic_cast<T*>(afx::GetDlgItem(dialog, id));
  glo::Assert(control != nullptr, __FILE__, __LINE__);
  return control;
}

}  // namespace

// Returns the hook that was in force, so the caller can put it back.
ErrorDialogHook_t SetErrorDialogHook(ErrorDialogHook_t hook) {
  std::lock_guard<std::mutex> hold(g_reachableLock);
  return std::exchange(g_hook, std::move(hook));
}

ServerReachableFunction_t SetServerReachableFunction(ServerReachableFunction_t function) {
  std::lock_guard<std::mutex> hold(g_reachableLock);
  return std::exchange(g_reachable, std::move(function));
}

// Builds the report for a failure that has no ClientError_t record, from the build metadata and
// the system texts. The dialog's second constructor and the hook path of ShowError both use it, so
// the two give the same wording.
std::wstring OldErrDlg_t::BuildFailureText(const win::AppMetaData_t& meta, const char* sourceFile,
                                           std::uint16_t line, const std::wstring& message,
                                           const std::string& detail) {
  std::wostringstream out;
  out << L"\nApp: " << meta.GetProductName();
  const win::DateTimeFormat_t now(glo::Time_t(), glo::Optional_t<glo::TimeSpan_t>(glo::TimeSpan_t(0.0)), 1033);
  // A zero offset has no number between "(UTC" and ")".
  out << L"\nAt: " << now.GetDate() << L" " << glo::FromUtf8(now.GetTimeNarrow(win::kTimeStyleUser)) << L" (UTC)";
  out << L"\nOS: " << GetOperatingSystemText() << L"\nProcessor: " << GetProcessorText() << L", " << L"RAM: "
      << GetTotalPhysicalMemoryKb() << L"\n";
  const win::VersionNumbers_t& v = meta.GetVersion();
  out << GetSourceFileName(sourceFile != nullptr ? sourceFile : "") << L"-" << line << L"-" << v.major << L"."
      << v.minor << L"." << v.build << L"." << v.revision;
  out << L"\nLanguage ID: " << win::GetResourceLanguageId() << L"\nPart Number: " << meta.GetPartNumber()
      << L"\nBuild Type: " << meta.GetBuildType();
  // Internal builds give date, time and build account, Alpha builds date and time; other types add
  // no line.
  const std::wstring& type = meta.GetBuildType();
  if (type == L"Internal" || type == L"Alpha") {
    out << L"\n" << meta.GetBuildDateText() << L" " << meta.GetBuildTimeText();
    if (type == L"Internal") out << L"(" << meta.GetBuildAccount() << L")";
  }
  if (!message.empty()) out << L"\nExtra: " << message;
  // The detail is narrow text in the exception code page, so it is converted with that page and
  // not as UTF-8.
  if (!detail.empty()) out << L"\nSub ID: " << glo::ToWideString(detail, glo::GetExceptionCodePage());
  return out.str();
}

OldErrDlg_t::OldErrDlg_t(const ClientError_t& record, const std::string& logText, wxWindow* parent,
                         const win::AppMetaData_t* meta)
    : afx::NoRegDialog_t(kIddErrorDialog, parent, wxString(), wxCAPTION),
      m_meta(meta != nullptr ? *meta : win::GetAppMetaData()),
      m_reportText(record.GetSummaryText()),
      m_logText(logText) {
  glo::Assert(!m_reportText.empty(), __FILE__, __LINE__);
  BuildControls();
}

// The report text is built from m_meta within the initializer list. Members are initialized in the
// order of their declaration, so m_meta must stay declared before m_reportText. No log text is set
// here, which makes the copy button fall back to the report.
OldErrDlg_t::OldErrDlg_t(const char* sourceFile, std::uint16_t line, const std::wstring& message,
                         const std::string& detail, wxWindow* parent, const win::AppMetaData_t* meta)
    : afx::NoRegDialog_t(kIddErrorDialog, parent, wxString(), wxCAPTION),
      m_meta(meta != nullptr ? *meta : win::GetAppMetaData()),
      m_reportText(BuildFailureText(m_meta, sourceFile, line, message, detail)) {
  BuildControls();
}

OldErrDlg_t::~OldErrDlg_t() = default;

// Takes the layout from the resource pack if it has the template, otherwise from kControls. Both
// ways must yield the same control ids, because the lookups and event bindings below serve either
// one.
void OldErrDlg_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kIddErrorDialog) == nullptr) {
    SetClientSize(afx::DlgSize(*this, kDialogSize));
    // The order of creation sets the tab order in wxWidgets, so the rows must not be rearranged
    // freely. The parent window owns the controls and deletes them, which is why the pointers are
    // not kept here.
    for (const Control_t& c : kControls) {
      const wxPoint at = afx::DlgPos(*this, c.rect);
      const wxSize size = afx::DlgSize(*this, c.rect);
      switch (c.kind) {
        case Kind_t::kStatic:
          new wxStaticText(this, c.id, wxString::FromUTF8(c.text), at, size, wxST_NO_AUTORESIZE);
          break;
        case Kind_t::kInformation:
          new wxTextCtrl(this, c.id, wxString(), at, size, wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxVSCROLL);
          break;
        case Kind_t::kEdit: new wxTextCtrl(this, c.id, wxString(), at, size); break;
        case Kind_t::kMultiLine: new wxTextCtrl(this, c.id, wxString(), at, size, wxTE_MULTILINE | wxVSCROLL); break;
        case Kind_t::kButton: new wxButton(this, c.id, wxString::FromUTF8(c.text), at, size); break;
        case Kind_t::kDefaultButton: (new wxButton(this, c.id, wxString::FromUTF8(c.text), at, size))->SetDefault(); break;
      }
    }
  }
  m_information = Control<wxTextCtrl>(this, kIdcErrorInformation);
  m_email = Control<wxTextCtrl>(this, kIdcEmail);
  m_description = Control<wxTextCtrl>(this, kIdcDescription);
  m_emailLabel = afx::GetDlgItem(this, kIdcEmailLabel);
  m_descriptionLabel = afx::GetDlgItem(this, kIdcDescriptionLabel);
  afx::GetDlgItem(this, kIdcErrorMessage);
  afx::GetDlgItem(this, kIdcSendOrCopy);
  afx::GetDlgItem(this, kIdcErrorOk);
  Bind(wxEVT_BUTTON, &OldErrDlg_t::OnSendOrCopy, this, kIdcSendOrCopy);
  // "OK" or "No, thanks": nothing is sent.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, kIdcErrorOk);
  m_information->Bind(wxEVT_SET_FOCUS, &OldErrDlg_t::OnInformationFocus, this);
}

void OldErrDlg_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  SetTitle(wxString(m_meta.GetProductName()));
  m_information->SetValue(wxString(Text(kIdsErrorInformation) + L"\n" + m_reportText));
  // Set before LayOut, which reads m_copyMode to choose the layout. If the server does not answer,
  // the mode stays as it was.
  if (IsServerReachable()) m_copyMode = false;
  LayOut(false);
}

// Sets texts and visibility for the current mode; sendFailed changes the wording in copy mode and
// has no effect in send mode. Nothing here shows hidden controls again, so the layout can go from
// send to copy but not back.
void OldErrDlg_t::LayOut(bool sendFailed) {
  auto* message = Control<wxStaticText>(this, kIdcErrorMessage);
  wxWindow* sendOrCopy = afx::GetDlgItem(this, kIdcSendOrCopy);
  wxWindow* ok = afx::GetDlgItem(this, kIdcErrorOk);
  if (m_copyMode) {
    std::wstring text = Text(sendFailed ? kIdsUnableToSend : kIdsProblem);
    // Release builds point to the support instructions; other build types name the beta email
    // address from the metadata.
    if (m_meta.GetBuildType() == L"Release")
      text += Text(kIdsSupportInstructions);
    else
      text += win::ResourceString_t(kIdsBetaInstructions, __FILE__, __LINE__).Format(m_meta.GetBetaEmail(), __FILE__, __LINE__);
    message->SetLabelText(wxString(text));
    // With nothing to send, the input fields have no use. They are hidden, not destroyed, since
    // the description box still supplies its position below.
    for (wxWindow* w : {static_cast<wxWindow*>(m_description), m_descriptionLabel, static_cast<wxWindow*>(m_email),
                        m_emailLabel})
      w->Hide();
    sendOrCopy->SetLabel(wxString(Text(kIdsCopyLogFile)));
    ok->SetLabel(wxString(Text(kIdsErrorOk)));
    // The information box grows down to where the description box ends.
    const wxRect box = m_information->GetRect();
    const wxRect description = m_description->GetRect();
    // GetBottom is the last row inside the box, hence the 1. With the information box at 82 and
    // the description at 211, 92 high, the bottom is 302 and the new height 302 - 82 + 1 = 221.
    m_information->SetSize(box.width, description.GetBottom() - box.y + 1);
  } else {
    sendOrCopy->SetLabel(wxString(Text(kIdsSendErrorReport)));
    ok->SetLabel(wxString(Text(kIdsNoThanks)));
    message->SetLabelText(wxString(Text(kIdsProblem) + Text(kIdsSendQuestion)));
  }
}

// One button with two jobs. In copy mode it fills the clipboard and leaves the dialog open; in
// send mode it uploads and closes on success. After a failure the same button copies, so the next
// click does not try the upload again.
void OldErrDlg_t::OnSendOrCopy(wxCommandEvent&) {
  if (m_copyMode) {
    afx::OClipboard_t clipboard;
    // The log is the fuller account and goes first, as narrow text. Without it the report shown is
    // copied as Unicode.
    if (!m_logText.empty()) {
      win::OClipText_t text(m_logText);
      clipboard.SetData(afx::kCfText, text);
    } else {
      win::OWClipText_t text(m_reportText);
      clipboard.SetData(afx::kCfUnicodeText, text);
    }
    return;
  }
  bool sent = false;
  {
    wxBusyCursor wait;
    const std::wstring description = m_description->GetValue().ToStdWstring();
    const std::wstring email = m_email->GetValue().ToStdWstring();
    // LogSetAside_t is caught ahead of the general handler, which would swallow the note on where
    // the log was kept. No exception leaves this block: an error while reporting an error ends as
    // a send that failed.
    try {
      sent = UploadErrorLog(email, description);
    } catch (const LogSetAside_t& e) {
      // The note follows the report shown, as it would in a report's text.
      m_information->AppendText(wxString(e.GetMessage()));
      sent = false;
    } catch (...) {
      // A log that could not be read or held no report was not sent either.
      sent = false;
    }
  }
  if (sent) {
    EndModal(wxID_OK);
    return;
  }
  m_copyMode = true;
  // Holds back painting while texts, visibility and sizes change, so the half-finished layout does
  // not show.
  Freeze();
  LayOut(true);
  Thaw();
  Refresh(true);
  Update();
}

void OldErrDlg_t::OnInformationFocus(wxFocusEvent& event) {
  event.Skip();
  // After the focus change in progress: then OK takes it.
  CallAfter([this] {
    // Runs later from the event queue, so the button is looked up again and a missing one is
    // passed over.
    if (wxWindow* ok = FindWindow(kIdcErrorOk)) ok->SetFocus();
  });
}

namespace {

// Without a user interface on this thread the report goes to standard error.
bool CanShowHere() { return wxTheApp != nullptr && wxThread::IsMain(); }

}  // namespace

// The hook comes before the check for a user interface, so it receives reports from any thread.
// Its second argument, the log text, is empty because this path has no log.
void FallbackDialogMFC_t::ShowError(const char* sourceFile, std::uint16_t line, const std::wstring& message,
                                    const std::string& detail) {
  if (const ErrorDialogHook_t hook = CurrentHook()) {
    hook(OldErrDlg_t::BuildFailureText(win::GetAppMetaData(), sourceFile, line, message, detail), {});
    return;
  }
  if (!CanShowHere()) {
    // A null file name is replaced, since printing null with %s is undefined.
    std::fprintf(stderr, "Error: %s %u %s\n", sourceFile ? sourceFile : "", unsigned(line), glo::ToUtf8(message).c_str());
    return;
  }
  OldErrDlg_t dialog(sourceFile, line, message, detail);
  dialog.DoModal();
}

void FallbackDialogMFC_t::ShowMessage(const ClientError_t& record, const std::string& logText) {
  if (const ErrorDialogHook_t hook = CurrentHook()) {
    hook(record.GetSummaryText(), logText);
    return;
  }
  // wxWidgets windows belong to the main thread and need an application object. Without them the
  // summary is printed and the log text left out.
  if (!CanShowHere()) {
    std::fprintf(stderr, "Error: %s\n", glo::ToUtf8(record.GetSummaryText()).c_str());
    return;
  }
  OldErrDlg_t dialog(record, logText);
  dialog.DoModal();
}

// Created at the first call, which C++ makes safe against simultaneous callers, and kept until the
// program ends. The caller gets a pointer to it but does not own it and must not delete it.
FallbackDialogMFC_t* GetFallbackDialog() {
  static FallbackDialogMFC_t dialog;
  return &dialog;
}

}  // namespace err
