#pragma once
// The process-wide error dialog: the report of a failure, and either the
// upload of the error log (with the user's e-mail address and a description)
// when the maker's web server answers, or the log copied to the clipboard
// for an e-mail.

#include <cstdint>
#include <functional>
#include <string>

#include "afx/AFX_Dialog.h"
#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_Dialog.h"

class wxCommandEvent;
class wxFocusEvent;
class wxTextCtrl;

namespace win {
class AppMetaData_t;
}

namespace err {

// Control and string numbers of template 5609.
enum : int {
  kIddErrorDialog = 5609,
  kIdcErrorMessage = 5610,
  kIdcErrorInformation = 5605,
  kIdcEmailLabel = 5612,
  kIdcEmail = 5617,
  kIdcDescriptionLabel = 5614,
  kIdcDescription = 5607,
  kIdcSendOrCopy = 5604,
  kIdcErrorOk = 1,
};
enum : unsigned {
  kIdsSupportInstructions = 5606,
  kIdsErrorInformation = 5608,
  kIdsBetaInstructions = 5611,
  kIdsSendQuestion = 5615,
  kIdsNoThanks = 5618,
  kIdsSendErrorReport = 5619,
  kIdsCopyLogFile = 5620,
  kIdsUnableToSend = 5621,
  kIdsProblem = 5622,
  kIdsErrorOk = 9415,
};

// Whether the maker's web server answers: the real check of the default
// server unless a test put its own in (an empty function restores it); the
// previous one is returned.
using ServerReachableFunction_t = std::function<bool()>;
ServerReachableFunction_t SetServerReachableFunction(ServerReachableFunction_t function);

// Tests of the program that do not look at the dialog take each report's
// text and log here instead of a modal dialog (an empty function shows the
// dialog again); the previous one is returned.
using ErrorDialogHook_t = std::function<void(const std::wstring& reportText, const std::string& logText)>;
ErrorDialogHook_t SetErrorDialogHook(ErrorDialogHook_t hook);

class OldErrDlg_t : public afx::NoRegDialog_t {
 public:
  // The record form: its summary is shown, the log text is what the copy
  // puts on the clipboard.
  // The build's texts come from the metadata (the program's when null).
  OldErrDlg_t(const ClientError_t& record, const std::string& logText, wxWindow* parent = nullptr,
              const win::AppMetaData_t* meta = nullptr);
  // The bare-failure form, when the record itself could not be made.
  OldErrDlg_t(const char* sourceFile, std::uint16_t line, const std::wstring& message, const std::string& detail,
              wxWindow* parent = nullptr, const win::AppMetaData_t* meta = nullptr);
  ~OldErrDlg_t() override;

  void OnInitDialog() override;

  bool IsCopyMode() const { return m_copyMode; }
  const std::wstring& GetReportText() const { return m_reportText; }
  // The bare-failure form's text: program, time, computer, source and build.
  static std::wstring BuildFailureText(const win::AppMetaData_t& meta, const char* sourceFile, std::uint16_t line,
                                       const std::wstring& message, const std::string& detail);

 private:
  void BuildControls();
  void LayOut(bool sendFailed);
  void OnSendOrCopy(wxCommandEvent& event);
  void OnInformationFocus(wxFocusEvent& event);

  const win::AppMetaData_t& m_meta;
  std::wstring m_reportText;
  std::string m_logText;
  bool m_copyMode = true;
  wxTextCtrl* m_information = nullptr;
  wxTextCtrl* m_email = nullptr;
  wxTextCtrl* m_description = nullptr;
  wxWindow* m_emailLabel = nullptr;
  wxWindow* m_descriptionLabel = nullptr;
};

// The dialog behind the error-dialog slot: each call runs a new dialog
// modally; its result is not used.
class FallbackDialogMFC_t : public DialogIntf_t {
 public:
  void ShowError(const char* sourceFile, std::uint16_t line, const std::wstring& message,
                 const std::string& detail) override;
  void ShowMessage(const ClientError_t& record, const std::string& logText) override;
};

// The process-wide one, which start-up stores in the slot.
FallbackDialogMFC_t* GetFallbackDialog();

}  // namespace err
