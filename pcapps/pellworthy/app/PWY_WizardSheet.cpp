/*
 * Builds the wizard as a panel with a book of thirteen pages above a row of Back, Next, Finish and
 * Cancel, and steers the moves between them. A press goes through a guard to the active page,
 * whose handler usually asks a transition function for a jump; the sheet then notes the step in
 * its history, hands over the jump's code and activates the target. The transitions reach the
 * server, the files and the unit through two service classes that lead back to the sheet, its
 * context and its pages. The pages share the sheet's run data and its one set of buttons, so the
 * page being left is told before the new one is activated. An exception that no page handles ends
 * the modal loop and is kept by the frame.
 */
#include "PWY_WizardSheet.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/simplebook.h>
#include <wx/statline.h>
#include <wx/utils.h>

#include "PWY_Application.h"
#include "PWY_WizardFiles.h"
#include "PWY_WizardFrame.h"
#include "PWY_WizardPages.h"
#include "afx/AFX_HtmlCtrl.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Device.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "net/NET_Exception.h"
#include "upd/UPD_Installer.h"
#include "upd/UPD_Update.h"
#include "updw/UPDW_ServerSession.h"
#include "updw/UPDW_Updater.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace app {

namespace {

// The session's access type: the system's proxy settings.
constexpr std::uint32_t kPreconfiguredAccess = 0;

}  // namespace

namespace {

// The hook is made on first use, so it can be set from any start-up code without depending on the
// order in which globals are constructed. It is empty until someone sets it.
WizardContextHook_t& ContextHook() {
  static WizardContextHook_t hook;
  return hook;
}

WizardContext_t ApplicationContext() {
  WizardContext_t context;
  Application_t* application = Application_t::GetCurrent();
  // Without an application object the context keeps its defaults, with no candidates and no
  // callbacks, which is why the services test these before use.
  if (application == nullptr) return context;
  context.offline = application->GetCommandLine().offline;
  context.offlineFolder = application->GetOfflineFolder();
  context.packagePath = application->GetPackageXmlPath();
  // A pointer into the application and not a copy: clearing the candidates through the sheet
  // clears the application's own list. The callbacks below hold the application in the same way,
  // so it must outlive the context.
  context.candidates = &application->GetCandidates();
  context.ruleNamedFiles = application->GetCandidates().HasRuleNamedFiles();
  context.collectUpdateFiles = [application](const std::string& path) { return application->CollectUpdateFiles(path); };
  context.transferOptions = GetTransferOptions(application->GetCommandLine());
  context.endedWell = [application] { application->SetEndedWell(); };
  return context;
}

}  // namespace

// The former hook is returned, so that a caller can put it back afterwards.
WizardContextHook_t SetWizardContextHook(WizardContextHook_t hook) { return std::exchange(ContextHook(), std::move(hook)); }

WizardContext_t GetApplicationWizardContext() {
  WizardContext_t context = ApplicationContext();
  // The hook runs last and may overwrite any field taken from the application.
  if (ContextHook()) ContextHook()(context);
  return context;
}

// Only a dialog in its modal loop can be ended this way; in any other window the call does
// nothing. Every result but OK is turned into cancel.
void EndWizard(wxWindow& window, int result) {
  auto* frame = dynamic_cast<wxDialog*>(wxGetTopLevelParent(&window));
  if (frame != nullptr && frame->IsModal()) frame->EndModal(result == win::kIdOk ? wxID_OK : wxID_CANCEL);
}

// ---------------------------------------------------------------- services

class WizardSheet_t::Services_t : public WizardServices_t {
 public:
  explicit Services_t(WizardSheet_t& sheet) : m_sheet(sheet) {}

  bool IsOffline() override { return m_sheet.m_context.offline; }
  // A null pointer counts as no candidates. Otherwise either kind is enough: files named by rule
  // or one named explicitly.
  bool HasCandidates() override {
    const Candidates_t* candidates = m_sheet.m_context.candidates;
    return candidates != nullptr && (candidates->HasRuleNamedFiles() || !candidates->GetExplicitFile().empty());
  }
  bool TestConnection() override {
    // The session is asked for first, so a sheet without one raises before the busy cursor
    // appears.
    upd::ServerSession_t& session = m_sheet.RequireServerSession();
    wxBusyCursor wait;
    return session.TestConnection();
  }
  bool PackageExists() override {
    // The overload with an error code turns a missing or unreachable path into false where the
    // other one would throw.
    std::error_code error;
    return std::filesystem::is_regular_file(m_sheet.m_context.packagePath, error);
  }
  std::vector<upd::UnitFirmwareUpdate_t> ReadOfflinePackage(const std::vector<upd::UnitProduct_t>& products) override {
    return upd::ReadOfflinePackage(m_sheet.m_context.packagePath, products);
  }
  std::vector<upd::UnitFirmwareUpdate_t> RequestUpdates(const std::vector<upd::UnitProduct_t>& products) override {
    return upd::RequestUnitFirmwareUpdates(m_sheet.RequireServerSession(), products);
  }
  // The text is stored in the licence page itself and is shown when that page is next activated.
  // The two licence pages each hold their own text, so the fetch must go to the page that will be
  // shown.
  bool FetchLicense(const std::string& location) override {
    return static_cast<LicensePage_t&>(m_sheet.GetPage(PageId_t::kLicense))
        .FetchAgreementText(m_sheet.RequireServerSession(), location);
  }
  bool FetchMultipleLicense(const std::string& location) override {
    return static_cast<MultipleLicensesPage_t&>(m_sheet.GetPage(PageId_t::kMultipleLicenses))
        .FetchAgreementText(m_sheet.RequireServerSession(), location);
  }
  std::string DownloadMainUpdate(const upd::UnitUpdateFile_t& file) override {
    // The default argument applies here, so a failed download and a cancelled one both arrive as
    // the abort, apart from a size mismatch.
    return static_cast<LicensePage_t&>(m_sheet.GetPage(PageId_t::kLicense)).DownloadUpdate(file);
  }
  std::optional<std::string> FindOfflineFile(const std::string& location) override {
    return ResolveOfflineFile(m_sheet.m_context.offlineFolder, location);
  }
  void CollectUpdateFiles(const std::string& path) override {
    // The callback is optional; without it the file is simply not collected.
    if (m_sheet.m_context.collectUpdateFiles) m_sheet.m_context.collectUpdateFiles(path);
  }
  bool IsNewerUpdaterAvailable() override { return m_sheet.GetUpdater().IsUpdateAvailable(); }
  void InstallUpdater() override { m_sheet.GetUpdater().Update(); }
  std::vector<UnitSoftwarePart_t> ReadUnitSoftwareParts() override {
    kdx::Device_t* device = m_sheet.GetSelectedDevice();
    if (device == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
    std::vector<UnitSoftwarePart_t> parts;
    // The inventory is held in a local object because the loop walks over a reference to its
    // entries, which must stay alive until the end.
    const ioa::ProductInventory_t inventory = device->GetProductInventory();
    for (const ioa::ProductInventory_t::Entry_t& entry : inventory.GetEntries()) {
      UnitSoftwarePart_t part;
      part.partNumber = glo::ToUtf8(entry.partNumberA);
      part.firstPartNumber = glo::ToUtf8(entry.partNumberB);
      part.name = glo::ToUtf8(entry.description);
      part.regionId = entry.type;
      // The version is narrowed to a signed 16-bit number, so 65535 is stored as -1.
      part.version = static_cast<std::int16_t>(entry.version);
      parts.push_back(part);
    }
    return parts;
  }

 private:
  WizardSheet_t& m_sheet;
};

// The services of the multiple-update road. What both roads need is passed on to the general
// services; what differs is the way a download fails and the way a transfer is set up.
class WizardSheet_t::PerformServicesImpl_t : public PerformServices_t {
 public:
  explicit PerformServicesImpl_t(WizardSheet_t& sheet) : m_sheet(sheet) {}

  std::uint32_t ReadUnitId() override {
    kdx::Device_t* device = m_sheet.GetSelectedDevice();
    if (device == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
    return device->GetUnitId();
  }
  void Pause(unsigned milliseconds) override {
    // A pause given in the context replaces the real one. The sleep used otherwise blocks the
    // calling thread, so the window does not react while it lasts.
    if (m_sheet.m_context.pause) {
      m_sheet.m_context.pause(milliseconds);
    } else {
      wxMilliSleep(milliseconds);
    }
  }
  bool IsOffline() override { return m_sheet.m_context.offline; }
  std::optional<std::string> FindOfflineFile(const std::string& location) override {
    return m_sheet.GetServices().FindOfflineFile(location);
  }
  std::string Download(const upd::UnitUpdateFile_t& file) override {
    // Here a failure must be told from a cancel, so the failed download is made to raise its own
    // exception.
    return static_cast<LicensePage_t&>(m_sheet.GetPage(PageId_t::kLicense)).DownloadUpdate(file, true);
  }
  void CollectUpdateFiles(const std::string& path) override { m_sheet.GetServices().CollectUpdateFiles(path); }
  int RunTransfer(const std::string& partNumber) override {
    if (m_sheet.m_context.candidates == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
    // The options are copied, so the changes for this one transfer do not reach the context and
    // the next update starts from the original settings.
    TransferOptions_t options = m_sheet.m_context.transferOptions;
    // The perform road sends whole updates: no maps region to make room in
    // and no upload region.
    options.mapsRegion.Reset();
    options.uploadRegion.Reset();
    options.partNumber.Set(partNumber);
    return RunTransferDialog(m_sheet.m_data.unitConnection, *m_sheet.m_context.candidates, options);
  }
  void ClearCandidates() override {
    // Without candidates there is nothing to clear, while running a transfer without them is an
    // assertion.
    if (m_sheet.m_context.candidates != nullptr) m_sheet.m_context.candidates->Clear();
  }
  void ShowMessage(unsigned message) override {
    win::ShowMessageBox(win::ResourceString_t(message, __FILE__, __LINE__).Get(), win::kMbOk);
  }

 private:
  WizardSheet_t& m_sheet;
};

// ---------------------------------------------------------------- sheet

template <class Page>
Page& WizardSheet_t::Add(Page* page) {
  // The list and the book grow together, so one index serves both: the page's id as a number.
  m_pages.push_back(page);
  m_book->AddPage(page, wxString());
  return *page;
}

WizardSheet_t::WizardSheet_t(wxWindow* frame, WizardContext_t context)
    : wxPanel(frame, wxID_ANY),
      m_context(std::move(context)),
      m_services(std::make_unique<Services_t>(*this)),
      m_performServices(std::make_unique<PerformServicesImpl_t>(*this)) {
  // Validation is to reach the controls inside the pages, which are not direct children of this
  // panel.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
  m_book = new wxSimplebook(this, wxID_ANY);
  // The order of these calls must be that of the page ids, because pages are looked up by id as an
  // index. A page inserted in one place only would make the casts to page types elsewhere pick the
  // wrong object.
  Add(new WelcomePage_t(*this));
  Add(new UnitSelectionPage_t(*this));
  Add(new SystemNotesPage_t(*this));
  Add(new SysChangeHistoryPage_t(*this));
  Add(new UpdatesPage_t(*this));
  Add(new NotesPage_t(*this));
  Add(new LicensePage_t(*this));
  Add(new ErrorPage_t(*this));
  Add(new ReInstallPage_t(*this));
  Add(new StatusAndFinishPage_t(*this));
  Add(new MultipleUpdatesPage_t(*this));
  Add(new PerformMultipleUpdatesPage_t(*this));
  Add(new MultipleLicensesPage_t(*this));
  // The controls are made only after all pages are in the book. The buttons do not exist yet, so a
  // page that set them while initialising would run into the assertion in the button lookup.
  for (WizardPage_t* page : m_pages) page->InitDialog();

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  // The id given here is what the button lookup searches for later. The gap of 8 before Cancel
  // sets it apart from the other three.
  const auto button = [this, buttons](int id, const char* label, int gap) {
    auto* b = new wxButton(this, id, label);
    buttons->Add(b, 0, wxLEFT, gap);
    return b;
  };
  button(kIdWizBack, "< &Back", 0)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressBack(); });
  button(kIdWizNext, "&Next >", 0)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressNext(); });
  button(kIdWizFinish, "Finish", 0)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressFinish(); });
  button(win::kIdCancel, "Cancel", 8)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); });
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(m_book, 1, wxEXPAND);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP, 4);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizer(column);

  // Only a view that cannot be made to load or run anything may show the
  // server's pages; without it there is no session and every server step
  // fails with net::NoIe4Support_t.
  if (afx::IsBrowserControlRecent())
    m_session = m_context.makeSession ? m_context.makeSession()
                                      : std::make_unique<upd::ServerSession_t>(kPreconfiguredAccess);
  // This only brings the first page to the front. It is not activated until the sheet is told to,
  // so its texts and buttons are not set yet.
  m_book->ChangeSelection(0);
}

WizardSheet_t::~WizardSheet_t() = default;

WizardServices_t& WizardSheet_t::GetServices() { return *m_services; }

PerformServices_t& WizardSheet_t::GetPerformServices() { return *m_performServices; }

wxWindow* WizardSheet_t::GetBookWindow() const { return m_book; }

// The bounds are checked, so an id without a page throws and does not read past the list.
WizardPage_t& WizardSheet_t::GetPage(PageId_t id) const { return *m_pages.at(static_cast<std::size_t>(id)); }

void WizardSheet_t::SetActivePage(PageId_t id) {
  // The first activation has no page to leave. Activating the current page again skips the leaving
  // too but still runs its activation, which is how the page for several licences shows its next
  // agreement. The result of the leaving is not used, so a page cannot refuse to be left.
  if (m_started && id != m_active) GetPage(m_active).OnKillActive();
  m_started = true;
  // The active page is recorded before its activation runs, so code called from there already sees
  // the new page as current.
  m_active = id;
  m_book->ChangeSelection(static_cast<std::size_t>(id));
  GetPage(id).OnSetActive();
  GetPage(id).Refresh();
}

void WizardSheet_t::GoToPage(PageId_t target, PageId_t from) {
  // The history is updated first, so the step is already on record when the target's activation
  // runs.
  m_history.GoTo(target, from);
  SetActivePage(target);
}

// The code has to be handed over before the move, because the error page chooses its message from
// it during activation. For the error page it is the error's number, for the list of updates its
// mode; for other targets it is ignored.
void WizardSheet_t::Jump(const Jump_t& jump, PageId_t from) {
  if (jump.target == PageId_t::kError) static_cast<ErrorPage_t&>(GetPage(PageId_t::kError)).SetErrorCode(jump.code);
  if (jump.target == PageId_t::kMultipleUpdates)
    static_cast<MultipleUpdatesPage_t&>(GetPage(PageId_t::kMultipleUpdates)).SetMode(jump.code);
  GoToPage(jump.target, from);
}

// The mask describes the whole state, so what is not named is disabled. Back and Next together
// give both enabled with Finish hidden; Back and Finish hide Next and show Finish enabled; the
// disabled-finish flag alone shows Finish greyed.
void WizardSheet_t::SetWizardButtons(unsigned mask) {
  GetButton(kIdWizBack).Enable((mask & kWizBack) != 0);
  const bool finish = (mask & (kWizFinish | kWizDisabledFinish)) != 0;
  GetButton(kIdWizNext).Show(!finish);
  GetButton(kIdWizNext).Enable((mask & kWizNext) != 0);
  GetButton(kIdWizFinish).Show(finish);
  GetButton(kIdWizFinish).Enable((mask & kWizFinish) != 0);
  // Return goes on as the shown one of Next and Finish does (and does
  // nothing while it is disabled), as in any wizard.
  GetButton(finish ? kIdWizFinish : kIdWizNext).SetDefault();
  // Hiding a button leaves its place empty until the row is laid out again.
  Layout();
}

void WizardSheet_t::ShowCancel(bool show) {
  GetButton(win::kIdCancel).Show(show);
  Layout();
}

wxButton& WizardSheet_t::GetButton(int id) const {
  // The search is by id among the sheet's windows. A missing window and one that is not a button
  // end in the same assertion, so callers get a reference that needs no check.
  auto* button = dynamic_cast<wxButton*>(FindWindow(id));
  if (button == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  return *button;
}

upd::ServerSession_t& WizardSheet_t::RequireServerSession() const {
  // Every use of the server passes through here, so a missing session shows up as this one
  // exception at the step that needs it and not when the wizard opens.
  if (!m_session) throw net::NoIe4Support_t(__FILE__, __LINE__);
  return *m_session;
}

upd::Updater_t& WizardSheet_t::GetUpdater() {
  // The updater is made on first need and then kept, so the question whether a newer one exists
  // and the installation that follows go to the same object.
  if (!m_updater) {
    m_updater = std::make_unique<upd::Updater_t>();
    // The new updater starts again as this run's replacement.
    m_updater->SetInstallerArguments({L"restart"});
    // Asked of the updater's own server, not the main program's.
    m_updater->UseSession(&RequireServerSession());
  }
  return *m_updater;
}

// Null is a normal answer, given for instance before the unit page has made its chooser. Callers
// that need a unit check for it.
kdx::Device_t* WizardSheet_t::GetSelectedDevice() const {
  kdx::DeviceDialog_t* chooser = static_cast<UnitSelectionPage_t&>(GetPage(PageId_t::kUnitSelection)).GetChooser();
  return chooser != nullptr ? chooser->GetSelectedDevice() : nullptr;
}

void WizardSheet_t::EndWithFailure(std::exception_ptr failure) {
  // The failure is stored before the loop is ended, so it is there when the modal call returns. If
  // the sheet sits in some other window, nobody could pick it up later, and it is thrown on to the
  // caller instead.
  if (auto* frame = dynamic_cast<WizardFrame_t*>(wxGetTopLevelParent(this))) {
    frame->SetFailure(failure);
    if (frame->IsModal()) frame->EndModal(wxID_CANCEL);
    return;
  }
  std::rethrow_exception(failure);
}

// The four button handlers run through here. Activating a page directly, or a call queued by a
// page, is not covered.
void WizardSheet_t::Guarded(const std::function<void()>& action) {
  // A failure the pages do not map reaches the start-up's fatal-error
  // mapping after the wizard's modal loop, not through the toolkit.
  try {
    action();
  } catch (...) {
    EndWithFailure(std::current_exception());
  }
}

void WizardSheet_t::PressBack() {
  Guarded([this] {
    if (!GetButton(kIdWizBack).IsEnabled()) return;
    // The page is remembered before its handler runs, since the handler may itself change the
    // active page. A result of 0 asks for the neighbour: from index 4 the sheet goes to index 3,
    // without touching the history. Any other result means the page has already done what was
    // needed.
    const PageId_t page = m_active;
    if (GetPage(page).OnWizardBack() == 0 && page != PageId_t::kWelcome)
      SetActivePage(static_cast<PageId_t>(static_cast<int>(page) - 1));
  });
}

void WizardSheet_t::PressNext() {
  Guarded([this] {
    // The button's state is tested again here, so a press made from code obeys the same rule as a
    // click. Next can be hidden as well as disabled, and both count.
    if (!GetButton(kIdWizNext).IsShown() || !GetButton(kIdWizNext).IsEnabled()) return;
    const PageId_t page = m_active;
    // The comparison with the page count keeps the last page from stepping past the end of the
    // book.
    if (GetPage(page).OnWizardNext() == 0 && static_cast<int>(page) + 1 < kPageCount)
      SetActivePage(static_cast<PageId_t>(static_cast<int>(page) + 1));
  });
}

void WizardSheet_t::PressFinish() {
  Guarded([this] {
    if (!GetButton(kIdWizFinish).IsShown() || !GetButton(kIdWizFinish).IsEnabled()) return;
    // Finish has no default step: what happens is left entirely to the page.
    GetPage(m_active).OnWizardFinish();
  });
}

void WizardSheet_t::PressCancel() {
  Guarded([this] {
    // The sheet shows or hides Cancel but does not disable it, so visibility is the only test.
    if (!GetButton(win::kIdCancel).IsShown()) return;
    GetPage(m_active).OnCancel();
  });
}

}  // namespace app
