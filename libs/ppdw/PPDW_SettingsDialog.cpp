/*
 * Builds a panel with a two-column list of storage locations and tells which location its selected
 * row stands for. The constructor makes the controls and columns, then calls Refresh, which
 * rebuilds the rows from the locations, mode and remembered text kept in the object. GetSelection
 * turns the selected row back into an index into that same vector. InstallSettingsWindows
 * registers a factory, so other code gets the window through its interface.
 */
#include "ppdw/PPDW_SettingsDialog.h"

#include <memory>
#include <utility>

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace ppd {

namespace {

constexpr unsigned kTextLocations = 8210;
constexpr unsigned kTextFreeSpace = 8211;
constexpr unsigned kTextUsedSpace = 8213;

wxString Text(unsigned id) { return wxString(win::ResourceString_t(id, __FILE__, __LINE__).Get()); }

}  // namespace

SettingsDialog_t::SettingsDialog_t(wxWindow* parent, std::vector<const LocationIntf_t*> locations,
                                   bool freeSpaceMode, std::wstring remembered)
    : m_panel(new wxPanel(parent, kIdd)),
      m_locations(std::move(locations)),
      m_freeSpaceMode(freeSpaceMode),
      m_remembered(std::move(remembered)) {
  // A null result leads to controls built by hand. The list gets the same id there, so the lookup
  // below serves both cases.
  if (afx::LoadPackTemplate(m_panel, kIdd) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*m_panel, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*m_panel, r); };
    m_panel->SetClientSize(size({0, 0, 142, 62}));
    const afx::DlgRect_t label{0, 0, 58, 8}, list{0, 12, 141, 50};
    new wxStaticText(m_panel, wxID_ANY, "Storage Location:", at(label), size(label));
    new wxListCtrl(m_panel, kIdcList, at(list), size(list),
                   wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER | wxBORDER_SIMPLE);
  }
  // The language pack's template makes a plain list control.
  m_list = dynamic_cast<wxListCtrl*>(m_panel->FindWindow(kIdcList));
  // The cast gives null when no child has the id and also when the child is another kind of
  // window. Stopping here lets the other methods use m_list without a check.
  if (m_list == nullptr) throw glo::Exception_t(__FILE__, __LINE__, L"Resource Id: " + std::to_wstring(kIdcList));
  // InsertColumn returns the new column's index, or -1 on failure, so these checks pin the columns
  // to 0 and 1, where Refresh writes.
  glo::Assert(m_list->InsertColumn(0, Text(kTextLocations), wxLIST_FORMAT_CENTRE, 120) == 0, __FILE__, __LINE__);
  glo::Assert(m_list->InsertColumn(1, Text(m_freeSpaceMode ? kTextFreeSpace : kTextUsedSpace), wxLIST_FORMAT_CENTRE,
                                   80) == 1,
              __FILE__, __LINE__);
  Refresh();
}

SettingsDialog_t::~SettingsDialog_t() = default;

wxWindow* SettingsDialog_t::GetWindow() { return m_panel; }

void SettingsDialog_t::Refresh() {
  m_list->DeleteAllItems();
  const SettingsRows_t rows = MakeSettingsRows(m_locations, m_freeSpaceMode, m_remembered);
  // Leaving early also keeps rows.selected from being dereferenced when there is no row to select.
  if (rows.rows.empty()) {
    m_list->Enable(false);
    return;
  }
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    const long row = m_list->InsertItem(static_cast<long>(i), wxString(rows.rows[i].first));
    m_list->SetItem(row, 1, wxString(rows.rows[i].second));
    // GetSelection reads this number back as an index into m_locations, so the rows must come in
    // the order of the locations.
    m_list->SetItemData(row, static_cast<long>(i));
  }
  m_list->Enable(true);
  const long selected = static_cast<long>(*rows.selected);
  m_list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_list->EnsureVisible(selected);
}

// The locations stay in the object, so a later Refresh fills the list again.
void SettingsDialog_t::Clear() {
  m_list->DeleteAllItems();
  m_list->Enable(false);
}

bool SettingsDialog_t::IsListEnabled() const { return m_list->IsEnabled(); }

std::optional<std::size_t> SettingsDialog_t::GetSelection() const {
  if (m_list->GetItemCount() == 0) return std::nullopt;
  // A row the user deselected still leaves a place to send to: the first,
  // which the window selects when it fills.
  long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (selected < 0) selected = 0;
  const auto index = static_cast<std::size_t>(m_list->GetItemData(selected));
  if (index >= m_locations.size()) return std::nullopt;
  return index;
}

void InstallSettingsWindows() {
  SetSettingsWindows([](wxWindow* parent, std::vector<const LocationIntf_t*> locations, bool freeSpaceMode,
                        std::wstring remembered) -> std::unique_ptr<SettingsWindowIntf_t> {
    return std::make_unique<SettingsDialog_t>(parent, std::move(locations), freeSpaceMode, std::move(remembered));
  });
}

}  // namespace ppd
