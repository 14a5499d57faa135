#pragma once
// The wizard's pages: welcome, unit selection, the updates page, the notes
// pages, the licence pages and the error page; the pages of the later
// steps (re-install, status and finish, multiple updates, performing them)
// stand in with a text until they are built.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "PWY_WizardPage.h"
#include "kdx/KDX_DeviceChooser.h"

class wxCheckBox;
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
inline constexpr int kIdcStandInText = 1070;
// "This step of the wizard is not built yet."
inline constexpr unsigned kStandInPageMessage = 60102;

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
  // The download of the main update's file, checked and moved to
  // "Update.RGN"; UserAbort_t when the dialog did not end with OK.
  std::string DownloadUpdate(const upd::UnitUpdateFile_t& file);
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

// A page of a later step: a text saying so, Back and Finish.
class StandInPage_t : public WizardPage_t {
 public:
  StandInPage_t(WizardSheet_t& sheet, PageId_t id, unsigned templateId);
  void OnInitDialog() override;
  bool OnSetActive() override;
};

class MultipleUpdatesPage_t : public StandInPage_t {
 public:
  static constexpr unsigned kTemplate = 210;
  explicit MultipleUpdatesPage_t(WizardSheet_t& sheet);
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }

 private:
  int m_mode = 0;
};

}  // namespace app
