#pragma once
// The wizard's pages: welcome, unit selection, the updates page, the notes
// pages, the licence pages and the error page; then re-install, status and
// finish, and the multiple-update road (choosing the updates, performing
// them).

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PWY_EmbeddedXferDialog.h"
#include "PWY_PerformUpdates.h"
#include "PWY_WizardPage.h"
#include "PWY_WizardTransitions.h"
#include "kdx/devices/KDX_DeviceChooser.h"

class wxCheckBox;
class wxCheckListBox;
class wxCommandEvent;
class wxListCtrl;
class wxTextCtrl;

namespace afx {
class HtmlCtrl_t;
}
namespace kdx {
class DeviceDialog_t;
}
namespace net {
class HyperLink_t;
}
namespace upd {
class ServerSession_t;
}

namespace app {

// Controls of the pages' templates.
inline constexpr int kIdcGreeting = 1044;
inline constexpr int kIdcUnitName = 1019, kIdcDownloadSize = 1020, kIdcDownloadTime = 1021, kIdcUpdateDescription = 1022,
                     kIdcUpdateVersion = 1023, kIdcMoreInformation = 1042, kIdcWhatComesNext = 1051;
inline constexpr int kIdcChooserPlace = 1041, kIdcSelectionText = 1060, kIdcSelectionHint = 1045;
inline constexpr int kIdcNotesView = 1061, kIdcNotesCaption = 1063;
inline constexpr int kIdcLicenseLabel = 1024, kIdcLicenseText = 1025, kIdcLicenseAccept = 1026;
inline constexpr int kIdcErrorText = 1029;
inline constexpr int kIdcTransferPlace = 1046, kIdcResultText = 1047, kIdcFurtherHint = 1048;
inline constexpr int kIdcUpdateList = 1049, kIdcModeText = 1050, kIdcListHint = 1051, kIdcListCaption = 1052;
inline constexpr int kIdcResultList = 1053, kIdcStoppedText = 1054;
inline constexpr int kIdcInstallAgain = 1058, kIdcLookFurther = 1057, kIdcInstallAgainText = 1059;
// The status page's results: sent with the new version, sent, failed.
inline constexpr unsigned kIdsSentVersion = 166, kIdsSent = 165, kIdsFailed = 164;
inline constexpr unsigned kIdsNoChangeDescription = 181;
inline constexpr unsigned kIdsInstallAgain = 174, kIdsLookFurther = 175;

class WelcomePage_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 207;
  explicit WelcomePage_t(WizardSheet_t& sheet);
  void OnInitDialog() override;
  bool OnSetActive() override;
  int OnWizardNext() override;
};

class UnitSelectionPage_t : public WizardPage_t, public kdx::DeviceDialogListener_t {
 public:
  static constexpr unsigned kTemplate = 201;
  explicit UnitSelectionPage_t(WizardSheet_t& sheet);
  ~UnitSelectionPage_t() override;
  void OnInitDialog() override;
  bool OnSetActive() override;
  int OnWizardNext() override;
  void OnDeviceSelectionChanged() override;

  kdx::DeviceDialog_t* GetChooser() const { return m_chooser; }
  // Describes the selected unit and records it in the run data.
  void DescribeAndRecordUnit();

 private:
  void ApplyButtonRule();
  void KeepChooserInPage();
  kdx::DeviceDialog_t* m_chooser = nullptr;
};

class UpdatesPage_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 200;
  explicit UpdatesPage_t(WizardSheet_t& sheet);
  ~UpdatesPage_t() override;
  void OnInitDialog() override;
  bool OnSetActive() override;
  int OnWizardNext() override;
  net::HyperLink_t& GetHyperLink() { return *m_link; }

 private:
  std::unique_ptr<net::HyperLink_t> m_link;
};

// A page that shows one text of an update in the release-notes view.
class NotesPageBase_t : public WizardPage_t {
 public:
  NotesPageBase_t(WizardSheet_t& sheet, PageId_t id, unsigned templateId);
  void OnInitDialog() override;
  afx::HtmlCtrl_t& GetView() { return *m_view; }

 protected:
  // The caption (the string formatted with the file's description), then
  // the text as the view's document.
  void ShowText(unsigned caption, const upd::UnitUpdateFile_t& file, const glo::Optional_t<std::string>& text);

 private:
  afx::HtmlCtrl_t* m_view = nullptr;
};

class SystemNotesPage_t : public NotesPageBase_t {
 public:
  static constexpr unsigned kTemplate = 212;
  explicit SystemNotesPage_t(WizardSheet_t& sheet);
  bool OnSetActive() override;
  int OnWizardNext() override;
};

class SysChangeHistoryPage_t : public NotesPageBase_t {
 public:
  static constexpr unsigned kTemplate = 213;
  explicit SysChangeHistoryPage_t(WizardSheet_t& sheet);
  bool OnSetActive() override;
  int OnWizardNext() override;
};

class NotesPage_t : public NotesPageBase_t {
 public:
  static constexpr unsigned kTemplate = 212;
  explicit NotesPage_t(WizardSheet_t& sheet);
  bool OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  void SetCurrentRecord(std::size_t record) { m_current = record; }
  std::size_t GetCurrentRecord() const { return m_current; }

 private:
  void ShowCurrent();
  std::size_t m_current = 0;
};

// What the two licence pages share: the agreement text shown read-only,
// Next only while the box is ticked, the focus kept out of the text.
class LicensePageBase_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 204;
  LicensePageBase_t(WizardSheet_t& sheet, PageId_t id);
  void OnInitDialog() override;
  bool OnSetActive() override;
  // Online the text of the location's path from the session's server;
  // offline the offline folder's file (read up to its first zero byte).
  bool FetchAgreementText(upd::ServerSession_t& session, const std::string& location);
  const std::string& GetAgreementText() const { return m_agreement; }

 protected:
  void ClearAgreement() { m_agreement.clear(); }

 private:
  void OnAcceptClicked();
  std::string m_agreement;
};

class LicensePage_t : public LicensePageBase_t {
 public:
  explicit LicensePage_t(WizardSheet_t& sheet);
  int OnWizardNext() override;
  // The download of an update's file, checked and moved to "Update.RGN";
  // UserAbort_t when the dialog did not end with OK. With failureRaises a
  // download that failed (the dialog told why) raises net::HttpException_t
  // instead, and only the user's cancel is UserAbort_t.
  std::string DownloadUpdate(const upd::UnitUpdateFile_t& file, bool failureRaises = false);
};

class MultipleLicensesPage_t : public LicensePageBase_t {
 public:
  explicit MultipleLicensesPage_t(WizardSheet_t& sheet);
  int OnWizardNext() override;
};

class ErrorPage_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 205;
  explicit ErrorPage_t(WizardSheet_t& sheet);
  void OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  void SetErrorCode(int code) { m_code = code; }
  int GetErrorCode() const { return m_code; }
  // The message of a code; glo::Assert_t for a code no page sets.
  static unsigned MessageOf(int code);

 private:
  int m_code = 12;
};

class StatusAndFinishPage_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 209;
  explicit StatusAndFinishPage_t(WizardSheet_t& sheet);
  ~StatusAndFinishPage_t() override;
  void OnInitDialog() override;
  // The first activation of a run starts the transfer; later ones only set
  // the buttons.
  bool OnSetActive() override;
  int OnWizardNext() override;
  // Null until the transfer started.
  EmbeddedXferDialog_t* GetTransferDialog() const { return m_dialog; }
  bool HasResult() const { return m_hasResult; }

 private:
  void StartTransfer();
  void OnTransferMessage(wxCommandEvent& event);
  void ShowResult(bool success);
  void SetResultButtons();

  EmbeddedXferDialog_t* m_dialog = nullptr;
  bool m_started = false;
  bool m_hasResult = false;
};

class MultipleUpdatesPage_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 210;
  explicit MultipleUpdatesPage_t(WizardSheet_t& sheet);
  void OnInitDialog() override;
  bool OnSetActive() override;
  int OnWizardNext() override;
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  wxCheckListBox& GetList() const { return *m_list; }
  afx::HtmlCtrl_t& GetPreview() const { return *m_preview; }
  // The update-list index of each row.
  const std::vector<std::size_t>& GetRows() const { return m_rows; }
  // The check list told the page: Next while a row is ticked, the preview
  // of the highlighted row.
  void OnListChanged();

 private:
  void Preview();
  wxCheckListBox* m_list = nullptr;
  afx::HtmlCtrl_t* m_preview = nullptr;
  std::vector<std::size_t> m_rows;
  int m_mode = kModeUpdatesFound;
};

class PerformMultipleUpdatesPage_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 211;
  explicit PerformMultipleUpdatesPage_t(WizardSheet_t& sheet);
  void OnInitDialog() override;
  // Runs the selected updates (modal dialogs included), then shows a row
  // for each update handled and Finish.
  bool OnSetActive() override;
  wxListCtrl& GetResultList() const { return *m_results; }
  const std::vector<PerformRow_t>& GetRows() const { return m_rows; }

 private:
  wxListCtrl* m_results = nullptr;
  std::vector<PerformRow_t> m_rows;
};

class ReInstallPage_t : public WizardPage_t {
 public:
  static constexpr unsigned kTemplate = 208;
  explicit ReInstallPage_t(WizardSheet_t& sheet);
  void OnInitDialog() override;
  bool OnSetActive() override;
  int OnWizardNext() override;

 private:
  bool m_activated = false;
};

}  // namespace app
