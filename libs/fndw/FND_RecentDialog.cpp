#include "fndw/FND_RecentDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "afx/AFX_DialogTemplate.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_ResultIntf.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_Window.h"

namespace fnd {

RecentDialog_t::RecentDialog_t(map::Window_t& window, const glo::Optional_t<geo::Position_t>& position,
                               const std::wstring& okText, const std::wstring& caption)
    : afx::Dialog_t(kTemplateId, Registry_t::Instance().GetKey(), L"Recent", wxGetTopLevelParent(&window),
                    "Recently Found Places", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_window(window),
      m_position(position),
      m_okText(okText),
      m_caption(caption),
      m_view(window) {
  BuildControls();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreferences(); }, kIdPreferences);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MakeWaypoint(); }, kIdMakeWaypoint);
  Bind(wxEVT_BUTTON,
       [this](wxCommandEvent&) {
         if (m_selected >= 0) GetSelectedResult().ShowProperties();
       },
       kIdProperties);
}

RecentDialog_t::~RecentDialog_t() = default;

void RecentDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 274, 124}));
    const afx::DlgRect_t list{7, 7, 190, 110}, prefs{205, 7, 62, 14}, props{205, 24, 62, 14},
        make{205, 41, 62, 14}, route{205, 58, 62, 14}, ok{205, 86, 62, 14}, cancel{205, 103, 62, 14};
    new wxPanel(this, kIdList, at(list), size(list));
    new wxButton(this, kIdPreferences, "Preferences...", at(prefs), size(prefs));
    new wxButton(this, kIdProperties, "Properties...", at(props), size(props));
    new wxButton(this, kIdMakeWaypoint, "Make Waypoint...", at(make), size(make));
    new wxButton(this, kIdRouteToIt, "Route To It", at(route), size(route));
    auto* ok_ = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
    ok_->SetDefault();
    new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  }
  m_list = new ResultsListCtrl_t(this, kIdList, m_position.IsSet(), false);
  m_list->SetListener(this);
  for (int id : {kIdMakeWaypoint, kIdRouteToIt}) {
    afx::GetDlgItem(this, id)->Hide();
    afx::GetDlgItem(this, id)->Disable();
  }
  DisableButtons();
}

void RecentDialog_t::OnInitDialog() {
  afx::Dialog_t::OnInitDialog();
  for (int id : {kIdPreferences, kIdProperties, kIdMakeWaypoint}) AddControl(static_cast<unsigned>(id), 1, 0);
  for (int id : {kIdRouteToIt, int(wxID_OK), int(wxID_CANCEL)}) AddControl(static_cast<unsigned>(id), 1, 1);
  AddControl(static_cast<unsigned>(kIdList), 2, 2);
  if (!m_okText.empty()) afx::GetDlgItem(this, wxID_OK)->SetLabel(wxString(m_okText));
  if (!m_caption.empty()) SetTitle(wxString(m_caption));
  SaveInitialSize();
  RestorePlacement();
  LoadRecentResults(Registry_t::Instance().recentResults, m_results);
  ShowResults();
}

void RecentDialog_t::ShowResults() {
  m_list->DeleteAllRows();
  m_selected = -1;
  if (m_results.Size() == 0) {
    m_list->AddNoItemsRow();
    return;
  }
  for (std::size_t i = 0; i < m_results.Size(); ++i)
    m_list->AddResult(*m_results.At(i), static_cast<int>(i), m_position, false);
  // Newest first, as stored.
  m_list->SelectItem(0);
}

void RecentDialog_t::Refresh() {
  m_list->DeleteAllRows();
  m_results.Clear();
  m_selected = -1;
  DisableButtons();
  LoadRecentResults(Registry_t::Instance().recentResults, m_results);
  ShowResults();
}

const ResultIntf_t& RecentDialog_t::GetSelectedResult() const {
  glo::Assert(m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_results.Size(), __FILE__, __LINE__);
  return *m_results.At(static_cast<std::size_t>(m_selected));
}

void RecentDialog_t::OnResultActivated() { OnOk(); }

void RecentDialog_t::OnSelectionCleared() {
  m_selected = -1;
  DisableButtons();
}

void RecentDialog_t::OnResultSelected(int index, bool notify) {
  glo::Assert(index >= 0 && static_cast<std::size_t>(index) < m_results.Size(), __FILE__, __LINE__);
  m_selected = index;
  if (!notify) return;
  m_view.Show(GetSelectedResult());
  EnableButtons();
}

void RecentDialog_t::EnableButtons() {
  const bool properties = m_selected >= 0 && GetSelectedResult().HasProperties();
  afx::GetDlgItem(this, kIdProperties)->Enable(properties);
  afx::GetDlgItem(this, wxID_OK)->Enable(true);
}

void RecentDialog_t::DisableButtons() {
  afx::GetDlgItem(this, kIdProperties)->Disable();
  afx::GetDlgItem(this, wxID_OK)->Disable();
}

void RecentDialog_t::RememberResult(const ResultIntf_t& result) {
  StoreRecentResult(Registry_t::Instance().recentResults, result);
}

void RecentDialog_t::OnOk() {
  if (m_selected >= 0) RememberResult(GetSelectedResult());
  SavePlacement();
  EndModal(wxID_OK);
}

void RecentDialog_t::OnCancel() {
  m_selected = -1;
  m_view.Restore();
  SavePlacement();
  EndModal(wxID_CANCEL);
}

}  // namespace fnd
