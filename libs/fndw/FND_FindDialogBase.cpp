/*
 * Keeps the result list, the selected index and the map window of a modal find dialog in step. A
 * derived dialog calls AttachList once its controls exist, then InitializeFrame, and calls
 * ShowResults after filling the results. The list reports back through the listener methods, which
 * set m_selected; that index decides what the buttons, the map and OK work on.
 */
#include "fndw/FND_FindDialogBase.h"

#include <wx/button.h>

#include "fnd/FND_Registry.h"
#include "fnd/FND_ResultIntf.h"
#include "mapw/MAP_Window.h"
#include "win/WIN_MessageBox.h"

namespace fnd {

void ShowSearchFailure(const glo::Exception_t& error) {
  std::wstring text = error.GetMessage();
  if (text.empty()) text = L"The map search failed.";
  win::ShowMessageBox(text, win::kMbOk);
}

FindDialogBase_t::FindDialogBase_t(unsigned templateId, map::Window_t& window, const wchar_t* subKey,
                                   const wxString& title, const glo::Optional_t<geo::Position_t>& reference,
                                   const std::wstring& okText, const std::wstring& caption, bool sortable)
    : afx::Dialog_t(templateId, Registry_t::Instance().GetKey(), subKey, wxGetTopLevelParent(&window), title,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_window(window),
      m_reference(reference),
      m_okText(okText),
      m_caption(caption),
      m_sortable(sortable),
      m_view(window) {
  // The action is copied into the handler and calls the virtual methods only at the click, so a
  // derived dialog's overrides run although the binding is made in this constructor.
  const auto guarded = [this](int id, auto action) {
    Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { RunShowingSearchFailure(action); }, id);
  };
  // OK and Cancel are bound without the guard: they guard their own search steps and close the
  // dialog even when one of those fails.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  guarded(kIdPreferences, [this] { OnPreferences(); });
  guarded(kIdMakeWaypoint, [this] { MakeWaypoint(); });
  guarded(kIdRouteToIt, [this] { RouteToIt(); });
  guarded(kIdProperties, [this] {
    if (m_selected >= 0) GetSelectedResult().ShowProperties();
  });
}

FindDialogBase_t::~FindDialogBase_t() = default;

void FindDialogBase_t::AttachList() {
  m_list = new ResultsListCtrl_t(this, kIdList, GetKey(), m_reference.IsSet(), false, m_sortable);
  m_list->SetListener(this);
  // Skip lets the list handle the event as well. Until InitializeFrame sets m_initialised, a size
  // event leaves the columns alone.
  m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    if (m_initialised) m_list->FitNameColumn();
  });
  for (int id : {kIdMakeWaypoint, kIdRouteToIt}) {
    afx::GetDlgItem(this, id)->Hide();
    afx::GetDlgItem(this, id)->Disable();
  }
  DisableButtons();
}

void FindDialogBase_t::InitializeFrame() {
  for (int id : {kIdPreferences, kIdProperties, kIdMakeWaypoint}) AddControl(static_cast<unsigned>(id), 1, 0);
  for (int id : {kIdRouteToIt, int(wxID_OK), int(wxID_CANCEL)}) AddControl(static_cast<unsigned>(id), 1, 1);
  AddControl(static_cast<unsigned>(kIdList), 2, 2);
  if (!m_okText.empty()) afx::GetDlgItem(this, wxID_OK)->SetLabel(wxString(m_okText));
  if (!m_caption.empty()) SetTitle(wxString(m_caption));
  SaveInitialSize();
  // Set before the placement is restored, so a resize that this causes already fits the name
  // column; the call at the end covers a placement that changes no size.
  m_initialised = true;
  RestorePlacement();
  m_list->FitNameColumn();
}

const ResultIntf_t& FindDialogBase_t::GetSelectedResult() const {
  glo::Assert(m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_results.Size(), __FILE__, __LINE__);
  return *m_results.At(static_cast<std::size_t>(m_selected));
}

void FindDialogBase_t::ClearResults() {
  m_list->DeleteAllRows();
  m_results.Clear();
  // The index points into m_results, so it must not outlive the results it was taken from.
  m_selected = -1;
  DisableButtons();
}

void FindDialogBase_t::ShowResults() {
  m_list->Freeze();
  m_list->DeleteAllRows();
  m_selected = -1;
  if (m_results.Size() == 0) m_list->AddNoItemsRow();
  for (std::size_t i = 0; i < m_results.Size(); ++i)
    m_list->AddResult(*m_results.At(i), static_cast<int>(i), m_reference, false);
  // A sortable list shows its heading's arrow from the start, so the rows
  // stand as that arrow says from the first fill on; an unsortable one
  // keeps the results' order.
  if (m_list->IsSortable()) m_list->Resort();
  m_list->Thaw();
  if (m_results.Size() > 0) {
    m_list->SetFocus();
    // Row 0 is the top line after sorting, which need not be result 0.
    m_list->SelectItem(0);
  }
}

void FindDialogBase_t::SelectItem(int index) {
  glo::Assert(index >= 0 && static_cast<std::size_t>(index) < m_results.Size(), __FILE__, __LINE__);
  // The index counts results, not lines: after a sort result 0 may stand in row 4, so its row is
  // looked up.
  const int row = m_list->FindRow(index);
  glo::Assert(row >= 0, __FILE__, __LINE__);
  m_list->SetFocus();
  m_list->SelectItem(row);
}

void FindDialogBase_t::OnResultActivated() {
  // An empty search still leaves the "No items found" row; activating it must not close the
  // dialog.
  if (m_results.Size() > 0) OnOk();
}

void FindDialogBase_t::OnSelectionCleared() {
  m_selected = -1;
  DisableButtons();
}

void FindDialogBase_t::OnResultSelected(int index, bool notify) {
  glo::Assert(index >= 0 && static_cast<std::size_t>(index) < m_results.Size(), __FILE__, __LINE__);
  // The index is kept even when notify is false; only the map and the buttons are then left as
  // they are.
  m_selected = index;
  if (!notify) return;
  RunShowingSearchFailure([this] { m_view.Show(GetSelectedResult()); });
  EnableButtons();
}

void FindDialogBase_t::OnImagesChanged() {
  // The old marker goes first; without a selection none is drawn in its place.
  m_window.ClearFound();
  m_list->OnImagesChanged();
  if (m_selected >= 0) RunShowingSearchFailure([this] { GetSelectedResult().Render(m_window); });
}

// AttachList hides and disables the button, so a dialog that shows it must override this.
void FindDialogBase_t::RouteToIt() { glo::Assert(false, __FILE__, __LINE__); }

void FindDialogBase_t::EnableButtons() {
  // The index is tested first because GetSelectedResult fails its check at -1.
  const bool properties = m_selected >= 0 && GetSelectedResult().HasProperties();
  afx::GetDlgItem(this, kIdProperties)->Enable(properties);
  afx::GetDlgItem(this, wxID_OK)->Enable(true);
}

void FindDialogBase_t::DisableButtons() {
  afx::GetDlgItem(this, kIdProperties)->Disable();
  afx::GetDlgItem(this, wxID_OK)->Disable();
}

void FindDialogBase_t::RememberResult(const ResultIntf_t& result) {
  StoreRecentResult(Registry_t::Instance().recentResults, result);
}

void FindDialogBase_t::OnOk() {
  // Without a selection nothing is remembered, yet the dialog still ends with wxID_OK, so a caller
  // has to look at GetSelectedIndex before it takes a result.
  if (m_results.Size() > 0 && m_selected >= 0)
    RunShowingSearchFailure([this] { RememberResult(GetSelectedResult()); });
  SavePlacement();
  EndModal(wxID_OK);
}

void FindDialogBase_t::OnCancel() {
  // Cleared first, so after a cancel GetSelectedIndex gives -1 even when the search layer fails to
  // put the map back.
  m_selected = -1;
  RunShowingSearchFailure([this] { m_view.Restore(); });
  SavePlacement();
  EndModal(wxID_CANCEL);
}

}  // namespace fnd
