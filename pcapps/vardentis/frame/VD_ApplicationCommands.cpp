/*
 * Connects the main frame's menu events to the application's commands and opens the windows those
 * commands need. The constructor binds each command id to a handler, and some ids to a state
 * updater that enables, checks or relabels the menu entry. Simple handlers act on the frame, the
 * registry or a dialog directly; the others call a free function of the command logic and pass
 * this object as its host. That logic then asks for messages, map positions and dialogs through
 * the overridden host methods in the last part, which turn dialog results into plain values. The
 * frame is held by reference, and the help controller is kept once it has loaded.
 */
#include "frame/VD_ApplicationCommands.h"

#include <wx/accel.h>
#include <wx/bookctrl.h>
#include <wx/cmndata.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>

#include <cstddef>
#include <memory>

#include "dialogs/VD_AboutDialog.h"
#include "dialogs/VD_SlideShow.h"
#include "frame/VD_Application.h"
#include "frame/VD_HelpBook.h"
#include "frame/VD_MainFrame.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "dialogs/VD_ClockDialog.h"
#include "dialogs/VD_GoToDialog.h"
#include "dialogs/VD_ProjectionAngleDialog.h"
#include "dialogs/VD_RenameUnitDialog.h"
#include "dialogs/VD_SerialNumberDialog.h"
#include "dialogs/VD_TransferDialog.h"
#include "dialogs/VD_TransferMethodPrompt.h"
#include "dialogs/VD_UsbEraseDialogs.h"
#include "afx/AFX_WindowSystem.h"
#include "celw/CEL_CelestialInfoDialog.h"
#include "glo/GLO_Exception.h"
#include "tdb/TDB_Exception.h"
#include "updw/UPDW_Updater.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {
constexpr unsigned kTextHelpFailed = 38303;
}  // namespace

// The bound lambdas hold this object's address and the destructor does not unbind them, so the
// object must live as long as the frame can still deliver these events.
ApplicationCommands_t::ApplicationCommands_t(MainFrame_t& frame) : m_frame(frame) {
  Bind(cmd::kGoToPosition, &ApplicationCommands_t::OnGoToPosition);
  Bind(cmd::kAppAbout, &ApplicationCommands_t::OnAbout);
  Bind(cmd::kPreferences, &ApplicationCommands_t::OnPreferences);
  Bind(cmd::kFilePrintSetup, &ApplicationCommands_t::OnPrintSetup);
  Bind(cmd::kHelp, &ApplicationCommands_t::OnHelp);
  Bind(cmd::kHelpIndex, &ApplicationCommands_t::OnHelpIndex);
  Bind(cmd::kCheckForUpdates, &ApplicationCommands_t::OnCheckForUpdates);
  Bind(cmd::kRenameGps, &ApplicationCommands_t::OnRenameGps);
  Bind(cmd::kGetUnitId, &ApplicationCommands_t::OnGetUnitId);
  Bind(cmd::kEraseStorageCard, &ApplicationCommands_t::OnEraseStorageCard);
  Bind(cmd::kSetPcClock, &ApplicationCommands_t::OnSetPcClock);
  Bind(cmd::kBasicMapOnly, &ApplicationCommands_t::OnBasicMapOnly);
  Bind(cmd::kShowCrosshair, &ApplicationCommands_t::OnCrosshair);
  Bind(cmd::kShowStatusBar, &ApplicationCommands_t::OnStatusBar);
  Bind(cmd::kShowUserDataTabs, &ApplicationCommands_t::OnUserDataTabs);
  Bind(cmd::kSendToDevice, &ApplicationCommands_t::OnSendToDevice);
  Bind(cmd::kReceiveFromDevice, &ApplicationCommands_t::OnReceiveFromDevice);
  Bind(cmd::kCelestialInformation, &ApplicationCommands_t::OnCelestialInformation);
  Bind(cmd::kProjectionAngle, &ApplicationCommands_t::OnProjectionAngle);

  // The Print and Print Preview entries get only their state here; the class binds no handler for
  // them.
  BindState(cmd::kBasicMapOnly, &ApplicationCommands_t::UpdateBasicMapOnly);
  BindState(cmd::kShowCrosshair, &ApplicationCommands_t::UpdateCrosshair);
  BindState(cmd::kShowStatusBar, &ApplicationCommands_t::UpdateStatusBar);
  BindState(cmd::kShowUserDataTabs, &ApplicationCommands_t::UpdateUserDataTabs);
  BindState(cmd::kFilePrint, &ApplicationCommands_t::UpdatePrinting);
  BindState(cmd::kFilePrintPreview, &ApplicationCommands_t::UpdatePrinting);
  BindState(cmd::kFilePrintSetup, &ApplicationCommands_t::UpdatePrinting);

  // The projection angle has an accelerator and no menu entry.
  wxAcceleratorEntry projectionAngle(wxACCEL_CTRL | wxACCEL_ALT, 'A', ToWindowId(cmd::kProjectionAngle));
  // The table copies the entry, so the local variable may go out of scope. A window has one
  // accelerator table: a second call would replace this one, so another key belongs in an array
  // here, with the count of 1 raised to match.
  m_frame.SetAcceleratorTable(wxAcceleratorTable(1, &projectionAngle));
}

// Defined here because the header only forward-declares wxHtmlHelpController, and the unique_ptr
// needs the complete type to delete it.
ApplicationCommands_t::~ApplicationCommands_t() = default;

// The handler takes no event, and the event is not skipped, so handling of the command ends here.
// ToWindowId must be the same conversion the menu entries use, or the ids would not match.
void ApplicationCommands_t::Bind(unsigned command, void (ApplicationCommands_t::*handler)()) {
  m_frame.Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, ToWindowId(command));
}

// wxWidgets sends update events repeatedly, during idle time or before a menu opens, so an update
// method should be quick and change nothing but the event.
void ApplicationCommands_t::BindState(unsigned command, void (ApplicationCommands_t::*update)(wxUpdateUIEvent&)) {
  m_frame.Bind(wxEVT_UPDATE_UI, [this, update](wxUpdateUIEvent& event) { (this->*update)(event); },
               ToWindowId(command));
}

// ---- Handlers ----

void ApplicationCommands_t::OnGoToPosition() { GoToPosition(*this); }

void ApplicationCommands_t::OnAbout() { ShowAbout(*this); }

void ApplicationCommands_t::OnPreferences() {
  PreferencesPropertySheet_t sheet(&m_frame);
  sheet.DoModal();
}

void ApplicationCommands_t::OnPrintSetup() {
  // The choice is the application's, where printing reads it; a dialog
  // without it would start from the defaults and drop what the user chose.
  Application_t* app = GetApplication();
  glo::Assert(app != nullptr, __FILE__, __LINE__);
  // A reference, not a copy: the assignment after OK writes straight into the application's data.
  // The dialog works on its own copy, so Cancel leaves the kept choice as it was.
  wxPageSetupDialogData& kept = app->GetPageSetupData();
  wxPageSetupDialog dialog(&m_frame, &kept);
  if (dialog.ShowModal() == wxID_OK) kept = dialog.GetPageSetupDialogData();
}

namespace {

// GTK gives a notebook's pages their size only when it first lays the
// notebook out, and wx lays out what is in a page only then; a frame that
// shows with its pages unsized is realized with the help's contents tree a
// few pixels wide, less than its scroll bars need. The pages take their room
// before the frame shows.
void SizeBookPages(wxWindow& window) {
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(&window)) {
    // CalcSizeFromPage for an empty page gives what the book needs for its tabs and borders. With
    // a client area of 300 x 400 and 4 x 30 for those, the page becomes 296 x 370.
    const wxSize page = book->GetClientSize() - book->CalcSizeFromPage(wxSize(0, 0));
    // A book that has no size yet, or is smaller than its own tabs, gives zero or negative values
    // and is left alone.
    if (page.GetWidth() > 0 && page.GetHeight() > 0) {
      for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
        book->GetPage(i)->SetSize(page);
        book->GetPage(i)->Layout();
      }
    }
  }
  // Children come after the pages have been sized, so a book nested in a page measures itself in
  // its final room.
  for (wxWindow* child : window.GetChildren()) SizeBookPages(*child);
}

class HelpFrame_t : public wxHtmlHelpFrame {
 public:
  using wxHtmlHelpFrame::wxHtmlHelpFrame;
  // Works only on the change from hidden to shown; a repeated Show(true) goes straight to the base
  // class. The order matters: the size event first lays out the frame's children, which gives the
  // books the client size SizeBookPages measures, and both come before the window appears.
  bool Show(bool show) override {
    if (show && !IsShown()) {
      SendSizeEvent();
      SizeBookPages(*this);
    }
    return wxHtmlHelpFrame::Show(show);
  }
};

// Replaces only the virtual factory for the frame; loading books and showing contents or index
// stay with the base class.
class HelpController_t : public wxHtmlHelpController {
 public:
  using wxHtmlHelpController::wxHtmlHelpController;

 protected:
  // As the toolkit's own, with the frame above.
  wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
    // A raw pointer, because a wxWidgets top-level window is deleted through its own Destroy. This
    // constructor only takes the data; the window itself comes into being in Create, after the
    // controller and title format are set.
    auto* frame = new HelpFrame_t(data);
    m_helpFrame = frame;
    frame->SetController(this);
    frame->SetTitleFormat(m_titleFormat);
    frame->Create(m_parentWindow, wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
    frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
    return frame;
  }
};

}  // namespace

wxHtmlHelpController* ApplicationCommands_t::Help() {
  // m_help is set only after the book was added, so a failed load leaves it null and the next Help
  // command tries again.
  if (m_help) return m_help.get();
  try {
    auto help = std::make_unique<HelpController_t>(wxHF_DEFAULT_STYLE);
    // Turns a false result into an exception, so that it takes the same path to the message as a
    // glo::Exception_t thrown while locating the book.
    if (!help->AddBook(GetHelpBookLocation())) throw glo::Exception_t(__FILE__, __LINE__);
    m_help = std::move(help);
  } catch (const glo::Exception_t&) {
    ShowMessage(win::ResourceString_t(kTextHelpFailed, __FILE__, __LINE__).Get(), win::kMbIconWarning);
  }
  return m_help.get();
}

void ApplicationCommands_t::OnHelp() {
  // Null means the message was already shown, so there is nothing more to do.
  if (wxHtmlHelpController* help = Help()) help->DisplayContents();
}

void ApplicationCommands_t::OnHelpIndex() {
  if (wxHtmlHelpController* help = Help()) help->DisplayIndex();
}

void ApplicationCommands_t::OnCheckForUpdates() { CheckForSoftwareUpdates(*this); }

// The vd:: is needed: the member RunDeviceUtility would otherwise hide the free function of the
// same name. The member is the host's side, which opens the dialog.
void ApplicationCommands_t::OnRenameGps() { vd::RunDeviceUtility(cmd::kRenameGps, *this); }

void ApplicationCommands_t::OnGetUnitId() { vd::RunDeviceUtility(cmd::kGetUnitId, *this); }

void ApplicationCommands_t::OnSetPcClock() { vd::RunDeviceUtility(cmd::kSetPcClock, *this); }

void ApplicationCommands_t::OnEraseStorageCard() { RunEraseCardDialog(); }

void ApplicationCommands_t::OnBasicMapOnly() { ToggleBasicMapOnly(map::DisplaySettings_t::Instance()); }

void ApplicationCommands_t::OnCrosshair() {
  ToggleCrosshair(Registry_t::Instance());
  // The toggle changes only the setting; the map must be repainted, background included, for the
  // crosshair to appear or vanish.
  m_frame.GetMapWindow().Refresh(true);
}

void ApplicationCommands_t::OnStatusBar() {
  wxStatusBar* bar = m_frame.GetStatusBar();
  glo::Assert(bar != nullptr, "Application", __LINE__);
  bar->Show(!bar->IsShown());
  // Showing or hiding the bar does not lay out the frame again; the size event makes it give the
  // bar room or take the space back.
  m_frame.SendSizeEvent();
}

void ApplicationCommands_t::OnUserDataTabs() {
  FormView_t& formView = m_frame.GetFormView();
  // The stored setting picks the direction, and the layout call below follows in both cases.
  if (Registry_t::Instance().ShowingFormView().Get()) {
    formView.HideListPane();
  } else {
    formView.ShowListPane();
  }
  // What the frame does on its private message 0x8010.
  m_frame.LayOutListPane();
}

void ApplicationCommands_t::OnSendToDevice() {
  // Without a document the command does nothing; the check must come before GetDocument.
  if (Document_t::Exists()) SendToDevice(Document_t::GetDocument(), *this);
}

void ApplicationCommands_t::OnReceiveFromDevice() {
  if (Document_t::Exists()) ReceiveFromDevice(Document_t::GetDocument(), *this, Registry_t::Instance().Transfer());
}

void ApplicationCommands_t::OnCelestialInformation() { ShowCelestialInformation(*this); }

void ApplicationCommands_t::OnProjectionAngle() { ShowProjectionAngle(*this); }

// ---- Menu entry states ----

void ApplicationCommands_t::UpdateBasicMapOnly(wxUpdateUIEvent& event) {
  const BasicMapOnlyState_t state =
      GetBasicMapOnlyState(m_frame.GetMapWindow().IsUserModeActive(), map::DisplaySettings_t::Instance());
  event.Enable(state.enabled);
  // An unset value leaves the entry's check mark untouched.
  if (state.checked.IsSet()) event.Check(state.checked.Get());
}

void ApplicationCommands_t::UpdateCrosshair(wxUpdateUIEvent& event) {
  event.Enable(true);
  // The state shows in the entry's wording rather than in a check mark, so the text is set anew on
  // each update.
  event.SetText(wxString(GetCrosshairMenuText(Registry_t::Instance().ShowCrossHair().Get())));
}

void ApplicationCommands_t::UpdateStatusBar(wxUpdateUIEvent& event) {
  const wxStatusBar* bar = m_frame.GetStatusBar();
  glo::Assert(bar != nullptr, "Application", __LINE__);
  event.Enable(true);
  event.SetText(wxString(GetStatusBarMenuText(bar->IsShown())));
}

void ApplicationCommands_t::UpdateUserDataTabs(wxUpdateUIEvent& event) {
  event.Enable(true);
  event.SetText(wxString(GetUserDataTabsMenuText(Registry_t::Instance().ShowingFormView().Get())));
}

void ApplicationCommands_t::UpdatePrinting(wxUpdateUIEvent& event) {
  event.Enable(IsPrintingEnabled(m_frame.GetMapWindow().GetProductSelection()));
}

// ---- What the commands ask for ----

int ApplicationCommands_t::ShowMessage(const std::wstring& text, unsigned style) {
  return win::ShowMessageBox(text, style);
}

geo::Position_t ApplicationCommands_t::GetMapCenter() { return m_frame.GetMapWindow().GetCenter(); }

void ApplicationCommands_t::CenterMapOn(const geo::Position_t& position) { m_frame.GetMapWindow().CenterOn(position); }

const tdb::Product_t& ApplicationCommands_t::GetMapProduct() {
  // "No Map" has no projection of its own to choose.
  const tdb::Product_t& product = m_frame.GetMapWindow().GetProductSelection();
  // Throwing here means a caller that gets a reference has a product that is not empty.
  if (product.IsEmpty()) throw tdb::NoProductSelected_t(__FILE__, __LINE__);
  return product;
}

// position is both input and output: the dialog starts from it, and it is overwritten only on OK.
bool ApplicationCommands_t::RunGoToDialog(geo::Position_t& position) {
  GoToDialog_t dialog(position);
  if (dialog.DoModal() != wxID_OK) return false;
  position = dialog.GetPosition();
  return true;
}

void ApplicationCommands_t::RunCelestialInfoDialog(const geo::Position_t& position, const glo::Time_t& time) {
  cel::CelestialInfoDialog_t dialog(position, time);
  dialog.DoModal();
}

void ApplicationCommands_t::RunProjectionAngleDialog(const tdb::Product_t& product) {
  ProjectionAngleDialog_t dialog(product);
  dialog.DoModal();  // the dialog stores the angle itself
}

void ApplicationCommands_t::RunAboutBox() {
  AboutDialog_t about(nullptr);
  about.DoModal();
}

void ApplicationCommands_t::RunProductSlideShow() {
  SlideShow_t show(true, nullptr);
  show.RunShow();
}

void ApplicationCommands_t::RunDeviceUtility(unsigned command, int /*capabilityKind*/) {
  if (command == cmd::kRenameGps) {
    RenameUnitDialog_t dialog;
    dialog.DoModal();
  } else if (command == cmd::kGetUnitId) {
    SerialNumberDialog_t dialog;
    dialog.DoModal();
  } else {
    // Takes every command other than the two above, so a new device command needs its own branch
    // before this one.
    ClockDialog_t dialog;
    dialog.DoModal();
  }
}

// The full qualification reaches the free function; an unqualified call would find this method and
// recurse without end.
void ApplicationCommands_t::RunEraseCardDialog() { ::vd::RunEraseCardDialog(); }

void ApplicationCommands_t::RunSendDialog(vdb::Database_t& database, const std::set<int>& /*kinds*/) {
  // Constructed with a database the dialog is used for sending; RunReceiveDialog constructs it
  // without one.
  TransferDialog_t dialog(database);
  dialog.DoModal();
}

int ApplicationCommands_t::RunTransferMethodPrompt() {
  TransferMethodPrompt_t prompt;
  // Translates the toolkit's ids to those of the host interface; a result other than wxID_OK
  // counts as Cancel.
  return prompt.DoModal() == wxID_OK ? win::kIdOk : win::kIdCancel;
}

ReceiveResult_t ApplicationCommands_t::RunReceiveDialog() {
  TransferDialog_t dialog;
  ReceiveResult_t result;
  result.button = dialog.DoModal() == wxID_OK ? win::kIdOk : win::kIdCancel;
  // The received database is dereferenced only after OK; otherwise received and succeeded keep
  // their initial values.
  if (result.button == win::kIdOk) {
    // The device keeps its database; the document merges a copy of it.
    result.received = std::make_unique<vdb::Database_t>(*dialog.GetReceivedDatabase());
    result.succeeded = true;
  }
  return result;
}

AppCommandHostIntf_t::UpdateCheck_t ApplicationCommands_t::CheckForUpdates() {
  // The installer replaces the program: the documents are saved first.
  const auto saveAll = [] { return !Document_t::Exists() || Document_t::GetDocument().SaveModified(); };
  // The callback gives true when no document exists, since there is nothing to save.
  switch (upd::CheckForSoftwareUpdates(saveAll)) {
    case upd::UpdateResult_t::kInstallerStarted:
      return kUpdateInstalled;
    case upd::UpdateResult_t::kNoUpdate:
      return kNoUpdate;
    case upd::UpdateResult_t::kFailed:
      break;
  }
  // Reached by a failed check, and by a result value the switch does not list.
  return kUpdateFailed;
}

void ApplicationCommands_t::CloseMainWindow() {
  // Posted: the command finishes before the frame asks to close.
  m_frame.CallAfter([frame = &m_frame] { frame->Close(); });
}

}  // namespace vd
