// The pages of the single-unit road: welcome, updates, notes, licences and
// error. Unit selection and the later steps have files of their own.
#include "PWY_WizardPages.h"

#include <map>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "PWY_WizardFiles.h"
#include "PWY_WizardSheet.h"
#include "afx/AFX_HtmlCtrl.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_TimeSpan.h"
#include "net/NET_Exception.h"
#include "netw/NETW_HttpXferDialog.h"
#include "netw/NETW_HyperLink.h"
#include "upd/UPD_Installer.h"
#include "upd/UPD_Update.h"
#include "updw/UPDW_ServerSession.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace app {

namespace {

// The page's texts, loaded once a run.
const std::wstring& Text(unsigned id) {
  // The map keeps its nodes in place when others are added, so a returned reference stays valid
  // for the rest of the run and can be held while further texts are loaded.
  static std::map<unsigned, std::wstring> loaded;
  auto found = loaded.find(id);
  if (found == loaded.end()) found = loaded.emplace(id, win::ResourceString_t(id, __FILE__, __LINE__).Get()).first;
  return found->second;
}

// Unlike the fixed texts this is built anew for each call, because the argument differs from file
// to file. The argument is UTF-8 and is widened before it goes into the resource string.
wxString Formatted(unsigned id, const std::string& argument) {
  return wxString(win::ResourceString_t(id, __FILE__, __LINE__).Format(glo::FromUtf8(argument), __FILE__, __LINE__));
}

// The banner down the left side of every page.
constexpr afx::DlgRect_t kBannerRect{0, 0, 80, 180};
// Dialog units: the banner is 80 wide, a gap of 8 puts the content at 88, and its right edge is 88
// + 222 = 310.
constexpr int kLeft = 88, kWidth = 222;

// The download estimate's rate, bytes per second.
constexpr std::uint32_t kDownloadBytesPerSecond = 4608;

}  // namespace

// ---------------------------------------------------------------- welcome

WelcomePage_t::WelcomePage_t(WizardSheet_t& sheet) : WizardPage_t(sheet, PageId_t::kWelcome, kTemplate) {}

// The greeting is made empty here. Its wording depends on the context and is set each time the
// page is activated.
void WelcomePage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kBannerRect);
  AddText(kIdcGreeting, {kLeft, 10, kWidth, 160});
}

bool WelcomePage_t::OnSetActive() {
  SetText(FindWindow(kIdcGreeting), wxString(Text(GetSheet().GetContext().ruleNamedFiles ? 161 : 160)));
  GetSheet().SetWizardButtons(kWizNext);
  return true;
}

// The transition runs inside a lambda so that the busy cursor is gone before the jump shows
// another page. Returning -1 tells the sheet that the page has dealt with the press itself; on 0
// the sheet would move to the page with the next number.
int WelcomePage_t::OnWizardNext() {
  const WelcomeResult_t result = [this] {
    wxBusyCursor wait;
    return AfterWelcome(GetData(), GetSheet().GetServices());
  }();
  // The installer runs: the wizard and the program end.
  if (result.closeWizard) CallAfter([this] { EndWizard(*this, win::kIdCancel); });
  // The jump is made even when the wizard is to close: the end is only queued at this point and
  // comes once this handler has returned to the event loop.
  GetSheet().Jump(result.jump, GetPageId());
  return -1;
}

// ---------------------------------------------------------------- updates

UpdatesPage_t::UpdatesPage_t(WizardSheet_t& sheet)
    : WizardPage_t(sheet, PageId_t::kUpdates, kTemplate), m_link(std::make_unique<net::HyperLink_t>()) {}

// The header only forward-declares the hyperlink type, so the destructor has to be defined here,
// where the type is complete and the unique_ptr can delete it.
UpdatesPage_t::~UpdatesPage_t() = default;

void UpdatesPage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kBannerRect);
  // Each row lies 14 units below the one before. The captions are 60 wide from 88; the values
  // start at 150 and take the remaining 160 units.
  const struct {
    int id, y;
    const char* label;
  } rows[] = {{kIdcUnitName, 10, "Unit:"},
              {kIdcUpdateDescription, 24, "Update:"},
              {kIdcUpdateVersion, 38, "Version:"},
              {kIdcDownloadSize, 52, "Download size:"},
              {kIdcDownloadTime, 66, "Download time:"}};
  for (const auto& row : rows) {
    AddText(wxID_ANY, {kLeft, row.y, 60, 10}, row.label);
    AddText(row.id, {kLeft + 62, row.y, kWidth - 62, 12});
  }
  AddText(kIdcMoreInformation, {kLeft, 86, kWidth, 10});
  AddText(kIdcWhatComesNext, {kLeft, 110, kWidth, 60});
  // The link is tied to its text by the control's id, so the text is added first.
  m_link->Initialize(ControlParent(), kIdcMoreInformation);
}

// Everything shown is read from the run data on each activation, so coming back after another
// search shows the new update and not the former one.
bool UpdatesPage_t::OnSetActive() {
  const WizardData_t& data = GetData();
  const upd::UnitUpdateFile_t* file = data.GetMainFile();
  // These checks must stay ahead of the lines below, which use the main update, its file and the
  // first product directly.
  if (file == nullptr || data.unitProducts.empty()) throw glo::Assert_t(__FILE__, __LINE__);
  SetText(FindWindow(kIdcUnitName), wxString::FromUTF8(data.unitProducts.front().name));
  // The size counts units of 1024 bytes. It is widened to 64 bits before the multiplication,
  // because 4,194,304 units already make 2^32 bytes, one more than 32 bits can hold.
  const std::uint64_t bytes = std::uint64_t(std::uint32_t(data.mainUpdate->totalSize)) * 1024u;
  SetText(FindWindow(kIdcDownloadSize), wxString(win::FormatFileSize(bytes)));
  // An offline run downloads nothing, so a fixed text takes the place of the estimate.
  if (GetSheet().GetContext().offline) {
    SetText(FindWindow(kIdcDownloadTime), wxString(Text(191)));
  } else {
    const std::uint32_t count = static_cast<std::uint32_t>(bytes);
    // The division is between integers and drops the remainder: 1,000 units are 1,024,000 bytes,
    // and divided by 4608 they give 222 seconds, not 222.2.
    SetText(FindWindow(kIdcDownloadTime),
            wxString(glo::TimeSpan_t(static_cast<double>(count / kDownloadBytesPerSecond)).FormatDuration(true)));
  }
  SetText(FindWindow(kIdcUpdateDescription), wxString::FromUTF8(data.mainUpdate->description));
  SetText(FindWindow(kIdcUpdateVersion), wxString::FromUTF8(data.mainUpdate->systemSoftwareVersion));
  wxWindow* link = FindWindow(kIdcMoreInformation);
  // Both branches set the visibility, since the page is reused: a link hidden for one file must
  // come back for the next one that has an address, and the other way round.
  if (file->additionalInfo.IsSet()) {
    link->SetLabel(wxString(Text(159)));
    m_link->SetUrl(glo::FromUtf8(file->additionalInfo.Get()));
    link->Show();
  } else {
    link->Hide();
  }
  // Notes come before the change description, so a file that has both announces the notes (184).
  // With only a change description it is 185, with neither 183.
  const unsigned next = file->notes.IsSet() ? 184 : file->changeDescription.IsSet() ? 185 : 183;
  SetText(FindWindow(kIdcWhatComesNext), wxString(Text(next)));
  GetSheet().SetWizardButtons(kWizBack | kWizNext);
  return true;
}

// The busy cursor lasts until the return, so it also covers the activation of the page that the
// jump leads to.
int UpdatesPage_t::OnWizardNext() {
  wxBusyCursor wait;
  GetSheet().Jump(AfterUpdates(GetData(), GetSheet().GetServices()), GetPageId());
  return -1;
}

// ---------------------------------------------------------------- notes

NotesPageBase_t::NotesPageBase_t(WizardSheet_t& sheet, PageId_t id, unsigned templateId)
    : WizardPage_t(sheet, id, templateId) {}

// The placeholder has to exist before the view is created, as the view takes over its id and
// place. A view that cannot be made is an assertion, so the other methods use the pointer without
// a check.
void NotesPageBase_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kBannerRect);
  AddText(kIdcNotesCaption, {kLeft, 6, kWidth, 20});
  AddPlaceholder(kIdcNotesView, {kLeft, 28, kWidth, 120});
  AddText(kIdcWhatComesNext, {kLeft, 152, kWidth, 24});
  m_view = new afx::HtmlCtrl_t();
  if (!m_view->CreateFromPlaceholder(kIdcNotesView, ControlParent())) throw glo::Assert_t(__FILE__, __LINE__);
  m_view->SetContextMenuSuppressed(true);
}

// The text is checked before anything is changed, so a missing one raises with the former caption
// and document still in place. Callers therefore need not test the optional themselves, but must
// reach the page only for a file that has the text.
void NotesPageBase_t::ShowText(unsigned caption, const upd::UnitUpdateFile_t& file,
                               const glo::Optional_t<std::string>& text) {
  if (!text.IsSet()) throw glo::Assert_t(__FILE__, __LINE__);
  SetText(FindWindow(kIdcNotesCaption), Formatted(caption, file.description));
  m_view->SetHtml(text.Get());
}

SystemNotesPage_t::SystemNotesPage_t(WizardSheet_t& sheet)
    : NotesPageBase_t(sheet, PageId_t::kSystemNotes, kTemplate) {}

bool SystemNotesPage_t::OnSetActive() {
  const upd::UnitUpdateFile_t* file = GetData().GetMainFile();
  if (file == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  GetSheet().SetWizardButtons(kWizBack | kWizNext);
  ShowText(182, *file, file->notes);
  // The hint follows the same choice as the updates page, less the notes already on show: 185 when
  // a change description is still to come, otherwise 183.
  SetText(FindWindow(kIdcWhatComesNext), wxString(Text(file->changeDescription.IsSet() ? 185 : 183)));
  return true;
}

int SystemNotesPage_t::OnWizardNext() {
  wxBusyCursor wait;
  GetSheet().Jump(AfterSystemNotes(GetData(), GetSheet().GetServices()), GetPageId());
  return -1;
}

SysChangeHistoryPage_t::SysChangeHistoryPage_t(WizardSheet_t& sheet)
    : NotesPageBase_t(sheet, PageId_t::kSysChangeHistory, kTemplate) {}

// Only the caption and the document are filled in; the hint below the view is left as it was
// created.
bool SysChangeHistoryPage_t::OnSetActive() {
  const upd::UnitUpdateFile_t* file = GetData().GetMainFile();
  if (file == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  GetSheet().SetWizardButtons(kWizBack | kWizNext);
  ShowText(186, *file, file->changeDescription);
  return true;
}

int SysChangeHistoryPage_t::OnWizardNext() {
  wxBusyCursor wait;
  GetSheet().Jump(AfterChangeHistory(GetData(), GetSheet().GetServices()), GetPageId());
  return -1;
}

NotesPage_t::NotesPage_t(WizardSheet_t& sheet) : NotesPageBase_t(sheet, PageId_t::kNotes, kTemplate) {}

// The current record is an index into the selected updates, which may have changed since it was
// set, so the range is checked on each use. Only the first file of an update is shown.
void NotesPage_t::ShowCurrent() {
  const std::vector<upd::UnitFirmwareUpdate_t>& selected = GetData().selectedUpdates;
  if (m_current >= selected.size() || selected[m_current].updateFiles.empty()) throw glo::Assert_t(__FILE__, __LINE__);
  const upd::UnitUpdateFile_t& file = selected[m_current].updateFiles.front();
  ShowText(182, file, file.notes);
}

// Activation does not go back to the first record: it shows whichever one was set from outside or
// reached by the last step.
bool NotesPage_t::OnSetActive() {
  GetSheet().SetWizardButtons(kWizBack | kWizNext);
  ShowCurrent();
  return true;
}

int NotesPage_t::OnWizardNext() {
  wxBusyCursor wait;
  const NotesStep_t step = AfterNotes(GetData(), GetSheet().GetServices(), m_current);
  // A record in the answer means that more notes follow. They replace the text in place, without a
  // page change and so without an entry in the sheet's history. From record 0 an answer of 2 shows
  // the third selected update; an answer without a record leaves the page.
  if (step.record) {
    m_current = *step.record;
    ShowCurrent();
  } else {
    GetSheet().Jump(step.jump, GetPageId());
  }
  return -1;
}

// Back walks through the earlier records first. Only when there is none does the base class take
// the step to another page.
int NotesPage_t::OnWizardBack() {
  if (const std::optional<std::size_t> previous = NotesBack(GetData(), m_current)) {
    m_current = *previous;
    ShowCurrent();
    return -1;
  }
  return WizardPage_t::OnWizardBack();
}

// ---------------------------------------------------------------- licences

LicensePageBase_t::LicensePageBase_t(WizardSheet_t& sheet, PageId_t id) : WizardPage_t(sheet, id, kTemplate) {}

void LicensePageBase_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kBannerRect);
  AddText(kIdcLicenseLabel, {kLeft, 6, kWidth, 20});
  auto* text = AddControl<wxTextCtrl>(kIdcLicenseText, [this](wxWindow* parent) {
    return new wxTextCtrl(parent, kIdcLicenseText, wxString(), afx::DlgPos(*this, {kLeft, 28, kWidth, 126}),
                          afx::DlgSize(*this, {kLeft, 28, kWidth, 126}), wxTE_MULTILINE | wxTE_READONLY);
  });
  // The text never keeps the focus: it goes to the sheet's Cancel.
  text->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    // The control's own focus handling runs first. The focus is moved by a queued call, after the
    // change under way has finished, and not from within it.
    event.Skip();
    CallAfter([this] { GetSheet().GetButton(win::kIdCancel).SetFocus(); });
  });
  auto* box = AddControl<wxCheckBox>(kIdcLicenseAccept, [this](wxWindow* parent) {
    return new wxCheckBox(parent, kIdcLicenseAccept, "I &accept the terms of this licence agreement",
                          afx::DlgPos(*this, {kLeft, 160, kWidth, 12}), afx::DlgSize(*this, {kLeft, 160, kWidth, 12}));
  });
  // The event comes from the user's click only; setting the box in code does not raise it.
  box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAcceptClicked(); });
}

bool LicensePageBase_t::OnSetActive() {
  GetSheet().SetWizardButtons(0);
  // This second mask is the one that holds: Back is enabled, Next is shown but disabled until the
  // box is ticked.
  GetSheet().SetWizardButtons(kWizBack);
  // The text must have been fetched before the page is activated; the page does not fetch it
  // itself.
  if (m_agreement.empty()) throw glo::Assert_t(__FILE__, __LINE__);
  static_cast<wxTextCtrl*>(FindWindow(kIdcLicenseText))->ChangeValue(wxString::FromUTF8(m_agreement));
  SetText(FindWindow(kIdcLicenseLabel), wxString(Text(110)));
  // Clearing the box raises no checkbox event, so the buttons rely on the mask set above and not
  // on the click handler. Each agreement thus needs a tick of its own.
  static_cast<wxCheckBox*>(FindWindow(kIdcLicenseAccept))->SetValue(false);
  return true;
}

void LicensePageBase_t::OnAcceptClicked() {
  const bool ticked = static_cast<wxCheckBox*>(FindWindow(kIdcLicenseAccept))->GetValue();
  GetSheet().SetWizardButtons(ticked ? kWizBack | kWizNext : kWizBack);
}

// The result says whether a new agreement is stored. On false the member still holds what it held
// before, so a caller must not show the page on the strength of the text being non-empty. Offline
// the session is not used at all.
bool LicensePageBase_t::FetchAgreementText(upd::ServerSession_t& session, const std::string& location) {
  const WizardContext_t& context = GetSheet().GetContext();
  if (context.offline) {
    const std::optional<std::string> path = ResolveOfflineFile(context.offlineFolder, location);
    if (!path) return false;
    const std::optional<std::string> text = ReadLicenseFile(*path);
    if (!text) return false;
    m_agreement = *text;
    return true;
  }
  try {
    // The path alone: the text comes from the session's server whatever
    // host the location names.
    m_agreement = session.GetText(glo::FromUtf8(LicensePath(location)));
  } catch (const net::HttpException_t&) {
    // Only an HTTP failure becomes false. Other exceptions pass on to the caller.
    return false;
  }
  return true;
}

LicensePage_t::LicensePage_t(WizardSheet_t& sheet) : LicensePageBase_t(sheet, PageId_t::kLicense) {}

int LicensePage_t::OnWizardNext() {
  wxBusyCursor wait;
  // Without a jump the page simply stays, with its text and its ticked box, so that the user can
  // press Next again.
  if (const std::optional<Jump_t> jump = AfterLicense(GetData(), GetSheet().GetServices()))
    GetSheet().Jump(*jump, GetPageId());
  return -1;
}

namespace {

// The download dialog that tells a failed download from the user's cancel:
// its worker closes it only after a failure (a cancel stops the worker).
class UpdateDownloadDialog_t : public net::HttpXferDialog_t {
 public:
  using net::HttpXferDialog_t::HttpXferDialog_t;
  // The flag is set before the base class closes the dialog, so it is in place by the time the
  // modal call returns.
  void Close() override {
    m_failed = true;
    net::HttpXferDialog_t::Close();
  }
  bool Failed() const { return m_failed; }

 private:
  bool m_failed = false;
};

}  // namespace

// The checks run before the dialog opens, and the source check needs a server session, so a sheet
// without one raises here. The file is then downloaded into a temporary list and moved to its
// place while that list still exists, since the list deletes its files when it goes.
std::string LicensePage_t::DownloadUpdate(const upd::UnitUpdateFile_t& file, bool failureRaises) {
  // Unit software is code the unit runs: nothing that could have been
  // changed on its way is fetched.
  if (!IsCheckableUpdateSource(file, GetSheet().RequireServerSession().IsSecure()))
    throw UncheckedUpdate_t(__FILE__, __LINE__, glo::FromUtf8(file.location));
  net::DownloadItem_t item;
  item.size = file.size;
  item.url = glo::FromUtf8(file.location);
  // The files of the last download go first (the list deletes them).
  win::SmartTempFileList_t results;
  {
    UpdateDownloadDialog_t dialog({item}, &results, true);
    // The order of the tests matters. A size mismatch raises whatever the caller asked for;
    // another failure raises only with failureRaises; what is left is reported as the user's
    // abort. With the default argument a failed download therefore looks the same as a cancel.
    if (dialog.DoModal() != win::kIdOk) {
      // A file longer than offered is the size mismatch a whole download
      // would have shown, found sooner.
      if (dialog.GetFailureCode() == net::kDownloadSizeMismatch)
        throw net::HttpReadFailure_t(__FILE__, __LINE__, item.url);
      if (failureRaises && dialog.Failed()) throw net::HttpCommError_t("PWY_LicensePage", 115, item.url);
      throw UserAbort_t("PWY_LicensePage", 115);
    }
  }
  // An OK without a file is treated as an abort, which keeps the access to the first result below
  // valid.
  if (results.empty()) throw UserAbort_t("PWY_LicensePage", 115);
  return PlaceUnitUpdate(glo::ToUtf8(results.front()->GetPath()), file);
}

MultipleLicensesPage_t::MultipleLicensesPage_t(WizardSheet_t& sheet)
    : LicensePageBase_t(sheet, PageId_t::kMultipleLicenses) {}

int MultipleLicensesPage_t::OnWizardNext() {
  wxBusyCursor wait;
  // The old text goes before the transition runs. If the page were activated again without a new
  // fetch, its check for an empty agreement would raise instead of offering the former licence for
  // the next update.
  ClearAgreement();
  if (const std::optional<Jump_t> jump = AfterMultipleLicenses(GetData(), GetSheet().GetServices())) {
    GetSheet().Jump(*jump, GetPageId());
  } else {
    // The next agreement, with the box cleared.
    GetSheet().SetActivePage(GetPageId());
  }
  return -1;
}

// ---------------------------------------------------------------- error

ErrorPage_t::ErrorPage_t(WizardSheet_t& sheet) : WizardPage_t(sheet, PageId_t::kError, kTemplate) {}

void ErrorPage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kBannerRect);
  AddText(kIdcErrorText, {kLeft, 10, kWidth, 160});
}

// Codes 4 and 12 have no message. 12 is also the page's initial value, so activating the page
// before a code has been set ends in the assertion.
unsigned ErrorPage_t::MessageOf(int code) {
  switch (code) {
    case 1: return 117;
    case 2: return 111;
    case 3: return 112;
    case 5: return 177;
    case 6: return 116;
    case 7: return 114;
    case 8: return 187;
    case 9: return 188;
    case 10: return 189;
    case 11: return 190;
    case 13: return 193;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

bool ErrorPage_t::OnSetActive() {
  std::wstring text = win::ResourceString_t(MessageOf(m_code), __FILE__, __LINE__).Get();
  // On the multiple-update road an error ends one search and not the run: a second paragraph is
  // added, and Next and Cancel stay available. Otherwise Finish takes the place of Next and Cancel
  // is hidden.
  if (GetData().unitConnection.multipleUpdate) {
    text += L"\n\n" + Text(176);
    GetSheet().SetWizardButtons(kWizBack | kWizNext);
    GetSheet().ShowCancel(true);
  } else {
    GetSheet().ShowCancel(false);
    GetSheet().SetWizardButtons(kWizBack | kWizFinish);
  }
  SetText(FindWindow(kIdcErrorText), wxString(text));
  return true;
}

// This undoes what activation did to the shared buttons. The sheet calls it before the next page's
// activation, so that page starts with Next and Cancel visible and then sets its own mask.
bool ErrorPage_t::OnKillActive() {
  GetSheet().SetWizardButtons(kWizNext);
  GetSheet().ShowCancel(true);
  return true;
}

// Next is visible here only on the multiple-update road, so the further search starts from there
// alone.
int ErrorPage_t::OnWizardNext() {
  wxBusyCursor wait;
  GetSheet().Jump(SearchFurtherUpdates(GetData(), GetSheet().GetServices()), GetPageId());
  return -1;
}

}  // namespace app
