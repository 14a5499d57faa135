// The wizard's later steps: the status and finish page, on which the update
// goes to the unit in the embedded transfer dialog; the re-install page; and
// the multiple-update road, on which the user chooses updates of the unit's
// other software parts and the perform page installs them one by one.
#include "PWY_WizardPages.h"

#include <wx/checklst.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "PWY_WizardFrame.h"
#include "PWY_WizardSheet.h"
#include "afx/AFX_HtmlCtrl.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_ResourceString.h"

namespace app {

namespace {

wxString PageString(unsigned id) { return wxString(win::ResourceString_t(id, __FILE__, __LINE__).Get()); }

constexpr afx::DlgRect_t kPageBanner{0, 0, 80, 180};
constexpr int kColumn = 88, kColumnWidth = 222;

// The version text of a main update without a file for the system
// software, and before any request.
constexpr const char* kNoVersion = "0.0";

}  // namespace

// ---------------------------------------------------------------- status and finish

StatusAndFinishPage_t::StatusAndFinishPage_t(WizardSheet_t& sheet)
    : WizardPage_t(sheet, PageId_t::kStatusAndFinish, kTemplate) {}

StatusAndFinishPage_t::~StatusAndFinishPage_t() {
  // The dialog's worker is stopped and the dialog gone before the page.
  delete m_dialog;
}

void StatusAndFinishPage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kPageBanner);
  AddPlaceholder(kIdcTransferPlace, {kColumn, 10, kColumnWidth, 70});
  AddText(kIdcResultText, {kColumn, 10, kColumnWidth, 60})->Hide();
  // The hint is a text of the table, whichever layout holds it.
  wxStaticText* hint = AddText(kIdcFurtherHint, {kColumn, 90, kColumnWidth, 40});
  hint->SetLabel(PageString(176));
  hint->Hide();
  Bind(tui::EVT_EMBEDDED_PROGRESS, &StatusAndFinishPage_t::OnTransferMessage, this);
}

bool StatusAndFinishPage_t::OnSetActive() {
  if (!m_started) {
    StartTransfer();
    return true;
  }
  if (m_hasResult) {
    SetResultButtons();
  } else {
    GetSheet().SetWizardButtons(kWizDisabledFinish);
  }
  return true;
}

void StatusAndFinishPage_t::StartTransfer() {
  m_started = true;
  FindWindow(kIdcResultText)->Hide();
  FindWindow(kIdcFurtherHint)->Hide();
  GetSheet().ShowCancel(false);
  // Nothing else may happen to the unit or the wizard while the transfer
  // runs: only a disabled Finish, and the frame cannot be closed (the
  // dialog's own Cancel stops the transfer while it may be stopped).
  GetSheet().SetWizardButtons(kWizDisabledFinish);
  PostWizardMessage(*this, kWmWizardBusy);

  const WizardContext_t& context = GetSheet().GetContext();
  if (context.candidates == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  XferParams_t params;
  params.unit = GetData().unitConnection;
  params.candidates = context.candidates;
  params.options = context.transferOptions;
  params.options.uploadRegion.Reset();
  params.options.partNumber = GetData().unitPartNumber;
  params.endedWell = context.endedWell;

  m_dialog = new EmbeddedXferDialog_t(this);
  m_dialog->SetId(static_cast<int>(kEmbeddedXferTemplate));
  m_dialog->SetCreated();
  m_dialog->PlaceOver(*this, kIdcTransferPlace);
  // The placeholder only marks where the transfer goes: shown, it would lie
  // under the result text that takes its place afterwards.
  FindWindow(kIdcTransferPlace)->Hide();
  m_dialog->SetTransferParameters(params);
  m_dialog->Reset();
  m_dialog->Start();
}

void StatusAndFinishPage_t::OnTransferMessage(wxCommandEvent& event) {
  switch (event.GetId()) {
    case tui::kMsgCancelOff:
      GetSheet().SetWizardButtons(kWizDisabledFinish);
      PostWizardMessage(*this, kWmWizardBusy);
      break;
    case tui::kMsgProgressDone:
    case tui::kMsgProgressClosed: {
      // Shown after the worker's call returned: the dialog is reset only
      // once its last message went through.
      const bool success = event.GetId() == tui::kMsgProgressDone;
      CallAfter([this, success] {
        ShowResult(success);
        if (Candidates_t* candidates = GetSheet().GetContext().candidates) candidates->Clear();
        PostWizardMessage(*this, kWmWizardIdle);
      });
      break;
    }
    default:
      break;
  }
}

void StatusAndFinishPage_t::ShowResult(bool success) {
  wxWindow* text = FindWindow(kIdcResultText);
  text->Show();
  const WizardData_t& data = GetData();
  const std::string version = data.mainUpdate ? data.mainUpdate->systemSoftwareVersion : std::string(kNoVersion);
  if (!success) {
    SetText(text, PageString(kIdsFailed));
  } else if (!version.empty() && version != kNoVersion) {
    SetText(text, wxString(win::ResourceString_t(kIdsSentVersion, __FILE__, __LINE__)
                               .Format(glo::FromUtf8(version), __FILE__, __LINE__)));
  } else {
    SetText(text, PageString(kIdsSent));
  }
  if (m_dialog != nullptr) m_dialog->Reset();
  m_hasResult = true;
  SetResultButtons();
}

void StatusAndFinishPage_t::SetResultButtons() {
  if (GetData().unitConnection.multipleUpdate) {
    GetSheet().SetWizardButtons(kWizNext);
    GetSheet().ShowCancel(true);
    FindWindow(kIdcFurtherHint)->Show();
  } else {
    GetSheet().SetWizardButtons(kWizFinish);
  }
}

int StatusAndFinishPage_t::OnWizardNext() {
  wxBusyCursor wait;
  GetSheet().Jump(SearchFurtherUpdates(GetData(), GetSheet().GetServices()), GetPageId());
  return -1;
}

// ---------------------------------------------------------------- multiple updates

MultipleUpdatesPage_t::MultipleUpdatesPage_t(WizardSheet_t& sheet)
    : WizardPage_t(sheet, PageId_t::kMultipleUpdates, kTemplate) {}

void MultipleUpdatesPage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kPageBanner);
  AddText(kIdcListCaption, {kColumn, 4, kColumnWidth, 10}, "Choose the updates to install:");
  m_list = AddControl<wxCheckListBox>(kIdcUpdateList, [this](wxWindow* parent) {
    return new wxCheckListBox(parent, kIdcUpdateList, afx::DlgPos(*this, {kColumn, 16, kColumnWidth, 50}),
                              afx::DlgSize(*this, {kColumn, 16, kColumnWidth, 50}));
  });
  AddPlaceholder(kIdcNotesView, {kColumn, 70, kColumnWidth, 86});
  AddText(kIdcListHint, {kColumn, 160, kColumnWidth, 18}, "Tick the updates to install, then click Next.");
  AddText(kIdcModeText, {kColumn, 10, kColumnWidth, 160})->Hide();
  m_preview = new afx::HtmlCtrl_t();
  if (!m_preview->CreateFromPlaceholder(kIdcNotesView, ControlParent())) throw glo::Assert_t(__FILE__, __LINE__);
  m_preview->SetContextMenuSuppressed(true);
  m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) { OnListChanged(); });
  m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnListChanged(); });
  m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnListChanged(); });
}

bool MultipleUpdatesPage_t::OnSetActive() {
  FindWindow(kIdcModeText)->Hide();
  const WizardData_t& data = GetData();
  m_list->Clear();
  m_rows = data.OfferedUpdates();
  for (std::size_t index : m_rows) m_list->Append(wxString::FromUTF8(data.updateList[index].updateFiles.front().description));
  GetSheet().SetWizardButtons(kWizBack);
  const bool any = !m_rows.empty();
  for (int id : {kIdcListCaption, kIdcUpdateList, kIdcListHint}) FindWindow(id)->Show(any);
  if (any) {
    m_list->SetSelection(0);
    Preview();
  } else {
    m_preview->Hide();
    wxWindow* text = FindWindow(kIdcModeText);
    text->Show();
    SetText(text, PageString(MultipleUpdatesModeText(m_mode)));
    GetSheet().ShowCancel(false);
    GetSheet().SetWizardButtons(kWizBack | kWizFinish);
  }
  return true;
}

void MultipleUpdatesPage_t::OnListChanged() {
  bool ticked = false;
  for (unsigned row = 0; row < m_list->GetCount(); ++row) ticked = ticked || m_list->IsChecked(row);
  GetSheet().SetWizardButtons(ticked ? kWizBack | kWizNext : kWizBack);
  Preview();
}

void MultipleUpdatesPage_t::Preview() {
  const int row = m_list->GetSelection();
  if (row == wxNOT_FOUND || static_cast<std::size_t>(row) >= m_rows.size()) return;
  const upd::UnitUpdateFile_t& file = GetData().updateList.at(m_rows[static_cast<std::size_t>(row)]).updateFiles.front();
  if (file.changeDescription.IsSet()) {
    m_preview->SetHtml(file.changeDescription.Get());
  } else {
    m_preview->SetHtml(glo::ToUtf8(win::ResourceString_t(kIdsNoChangeDescription, __FILE__, __LINE__).Get()));
  }
  m_preview->Show();
}

int MultipleUpdatesPage_t::OnWizardNext() {
  wxBusyCursor wait;
  WizardData_t& data = GetData();
  data.selectedUpdates.clear();
  for (unsigned row = 0; row < m_list->GetCount() && row < m_rows.size(); ++row)
    if (m_list->IsChecked(row)) data.selectedUpdates.push_back(data.updateList.at(m_rows[row]));
  // The licences of this choice only: an earlier choice's stay behind.
  data.licenseSet.clear();
  const NotesStep_t step = StartNotesOrLicenses(data, GetSheet().GetServices());
  if (step.record)
    static_cast<NotesPage_t&>(GetSheet().GetPage(PageId_t::kNotes)).SetCurrentRecord(*step.record);
  if (step.jump.target == GetPageId()) {
    // A licence that could not be loaded: this page again with its text.
    m_mode = step.jump.code;
    GetSheet().SetActivePage(GetPageId());
  } else {
    GetSheet().Jump(step.jump, GetPageId());
  }
  return -1;
}

// ---------------------------------------------------------------- perform

PerformMultipleUpdatesPage_t::PerformMultipleUpdatesPage_t(WizardSheet_t& sheet)
    : WizardPage_t(sheet, PageId_t::kPerformMultipleUpdates, kTemplate) {}

void PerformMultipleUpdatesPage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kPageBanner);
  m_results = AddControl<wxListCtrl>(kIdcResultList, [this](wxWindow* parent) {
    return new wxListCtrl(parent, kIdcResultList, afx::DlgPos(*this, {kColumn, 10, kColumnWidth, 120}),
                          afx::DlgSize(*this, {kColumn, 10, kColumnWidth, 120}), wxLC_REPORT | wxLC_SINGLE_SEL);
  });
  m_results->Hide();
  AddText(kIdcStoppedText, {kColumn, 136, kColumnWidth, 30},
          "The updates stopped here: the updates after this one were not sent.")
      ->Hide();
  if (m_results->GetColumnCount() != 0) throw glo::Assert_t(__FILE__, __LINE__);
  const int width = m_results->GetTextExtent(wxString(25, 'X')).GetWidth() + 20;
  m_results->InsertColumn(0, PageString(kIdsColumnStatus), wxLIST_FORMAT_LEFT, width);
  m_results->InsertColumn(1, PageString(kIdsColumnUpdate), wxLIST_FORMAT_LEFT, width);
}

bool PerformMultipleUpdatesPage_t::OnSetActive() {
  wxBusyCursor wait;
  GetSheet().ShowCancel(false);
  GetSheet().SetWizardButtons(kWizBack | kWizFinish);
  FindWindow(kIdcStoppedText)->Hide();
  m_rows.clear();
  m_results->DeleteAllItems();
  const std::vector<upd::UnitFirmwareUpdate_t> selected = GetData().selectedUpdates;
  const PerformResult_t result = PerformUpdates(selected, GetSheet().GetPerformServices());
  m_rows = result.rows;
  if (result.stopped) FindWindow(kIdcStoppedText)->Show();

  m_results->Show();
  m_results->Freeze();
  m_results->DeleteAllItems();
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const long item = m_results->InsertItem(static_cast<long>(i), PageString(m_rows[i].status));
    m_results->SetItem(item, 1, wxString::FromUTF8(m_rows[i].description));
  }
  m_results->Thaw();
  GetSheet().SetWizardButtons(kWizFinish);
  return true;
}

// ---------------------------------------------------------------- re-install

ReInstallPage_t::ReInstallPage_t(WizardSheet_t& sheet) : WizardPage_t(sheet, PageId_t::kReInstall, kTemplate) {}

void ReInstallPage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, kPageBanner);
  AddControl<wxRadioButton>(kIdcInstallAgain, [this](wxWindow* parent) {
    return new wxRadioButton(parent, kIdcInstallAgain, wxString(), afx::DlgPos(*this, {kColumn, 20, kColumnWidth, 24}),
                             afx::DlgSize(*this, {kColumn, 20, kColumnWidth, 24}), wxRB_GROUP);
  });
  AddControl<wxRadioButton>(kIdcLookFurther, [this](wxWindow* parent) {
    return new wxRadioButton(parent, kIdcLookFurther, wxString(), afx::DlgPos(*this, {kColumn, 50, kColumnWidth, 24}),
                             afx::DlgSize(*this, {kColumn, 50, kColumnWidth, 24}));
  });
  AddText(kIdcInstallAgainText, {kColumn, 20, kColumnWidth, 60},
          "Your unit already has this software version. Click Next to install it again.");
}

bool ReInstallPage_t::OnSetActive() {
  auto* again = static_cast<wxRadioButton*>(FindWindow(kIdcInstallAgain));
  auto* further = static_cast<wxRadioButton*>(FindWindow(kIdcLookFurther));
  again->SetLabel(PageString(kIdsInstallAgain));
  further->SetLabel(PageString(kIdsLookFurther));
  GetSheet().SetWizardButtons(kWizBack | kWizNext);
  const bool multiple = GetData().unitConnection.multipleUpdate;
  if (multiple) {
    GetSheet().ShowCancel(true);
    // A group of option buttons starts with its first one on here: the
    // search is the first activation's choice.
    if (!m_activated || !again->GetValue()) further->SetValue(true);
    m_activated = true;
  }
  again->Show(multiple);
  further->Show(multiple);
  FindWindow(kIdcInstallAgainText)->Show(!multiple);
  return true;
}

int ReInstallPage_t::OnWizardNext() {
  const bool multiple = GetData().unitConnection.multipleUpdate;
  const bool further = static_cast<wxRadioButton*>(FindWindow(kIdcLookFurther))->GetValue();
  const bool again = static_cast<wxRadioButton*>(FindWindow(kIdcInstallAgain))->GetValue();
  if (!multiple || (!further && again)) {
    GetSheet().GoToPage(PageId_t::kUpdates, GetPageId());
  } else if (further) {
    wxBusyCursor wait;
    GetSheet().Jump(SearchFurtherUpdates(GetData(), GetSheet().GetServices()), GetPageId());
  }
  return -1;
}

}  // namespace app
