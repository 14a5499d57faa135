#include "wlxw/WLXW_PreferencesPage.h"

#include <wx/button.h>
#include <wx/panel.h>

#include <algorithm>
#include <vector>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_NoCase.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "wlx/WLX_Utilities.h"
#include "wlx/WLX_WebLinkManager.h"

namespace wlx {

namespace {

constexpr unsigned kFileFilterText = 10809;

std::wstring PageText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

std::wstring FileNameOf(const std::wstring& path) { return win::SplitPath_t(path).GetFullFileName(); }

glo::Optional_t<std::wstring> ChooseWebLinkFile(wxWindow& parent) {
  // The filter's trailing "|" would make an empty type.
  std::wstring filter = PageText(kFileFilterText);
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  afx::FileDialog_t dialog(true, wxString(), wxString(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxString(filter), &parent);
  if (dialog.ShowModal() != wxID_OK) return {};
  return dialog.GetPath().ToStdWstring();
}

}  // namespace

ListCtrlHeader_t::ListCtrlHeader_t(const win::RegKey_t& pageKey) : afx::Header_t(pageKey, L"Header", 3) {
  AddColumn(0, 0, PageText(10810), afx::kColumnLeft, 108);
  AddColumn(1, 1, PageText(10811), afx::kColumnLeft, 244);
  AddColumn(2, 2, PageText(10812), afx::kColumnLeft, 116);
}

int ListCtrl_t::FindPath(const std::wstring& path) const {
  const glo::NoCaseEqual_t equal(win::GetUserLocale());
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetItemData(row) != nullptr && equal(GetItemKey(row), path)) return row;
  return -1;
}

// ---------------------------------------------------------------------------
PreferencesPage_t::PreferencesPage_t(wxWindow* book)
    : PreferencesPage_t(book, WebLinkManager_t::Instance(), &ChooseWebLinkFile) {}

PreferencesPage_t::PreferencesPage_t(wxWindow* book, WebLinkManager_t& manager, FileChooser_t chooseFile)
    : afx::PropertyPage_t(book, kTemplateId),
      m_manager(manager),
      m_chooseFile(std::move(chooseFile)),
      m_transaction(manager.GetFolder(), [this](const std::wstring& path) { return m_list.FindPath(path) >= 0; }) {
  BuildControls();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAddId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kRemoveId);
  m_removeButton->Enable(false);
}

PreferencesPage_t::~PreferencesPage_t() = default;

// A language pack's template when it has one, else the English layout, in
// dialog units.
void PreferencesPage_t::BuildControls() {
  if (wxPanel* pack = afx::LoadPackTemplate(this, kTemplateId); pack != nullptr) {
    afx::GetDlgItem(pack, kListId);
    afx::GetDlgItem(pack, kAddId);
    m_removeButton = &dynamic_cast<wxButton&>(*afx::GetDlgItem(pack, kRemoveId));
    return;
  }
  auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 329, 193}));
  const afx::DlgRect_t list{7, 7, 315, 151}, remove{39, 163, 118, 18}, add{172, 163, 119, 18};
  new wxPanel(this, kListId, at(list), size(list));  // the list's place
  m_removeButton = new wxButton(this, kRemoveId, "Remove selected Web Link(s)...", at(remove), size(remove));
  new wxButton(this, kAddId, "Add Web Link...", at(add), size(add));
}

bool PreferencesPage_t::OnSetActive() {
  if (m_header == nullptr) FillList();
  return true;
}

void PreferencesPage_t::FillList() {
  m_header = std::make_unique<ListCtrlHeader_t>(win::RegKey_t(win::GetSettingsKey(), L"Web Links"));
  m_list.Initialize(this, kListId, m_header.get(), afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
  for (const WebLinkEntry_t& entry : m_manager.GetEntries()) {
    const int row = m_list.InsertItem(m_list.GetItemCount(), std::wstring(), entry.path);
    FillRow(row, entry);
  }
  // The links' names and languages are read whole in the columns the user
  // has not sized.
  m_list.WidenUnchangedColumnsToContents();
  KeepLanguagesInView();
  m_list.Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { OnItemChanged(); });
  OnItemChanged();
}

// A link names every language it speaks, often more than any width of the
// list shows: the languages column, shown last and not sized by the user,
// then takes the rest of the list, so a cut cell ends in its ellipsis in
// view rather than at the list's edge with no sign that it goes on.
void PreferencesPage_t::KeepLanguagesInView() {
  const std::vector<int> order = m_list.GetColumnOrder();
  if (order.empty() || order.back() != kLanguagesColumn || !m_header->GetColumn(kLanguagesColumn).HasDefaultWidth()) return;
  int before = 0;
  for (int column : order)
    if (column != kLanguagesColumn) before += std::max(0, m_list.GetColumnWidth(column));
  const int rest = m_list.GetClientSize().GetWidth() - before;
  const int least = std::max(m_header->GetColumn(kLanguagesColumn).width.Get(), m_list.MeasureHeadingWidth(kLanguagesColumn));
  const int width = std::max(rest, least);
  if (m_list.GetColumnWidth(kLanguagesColumn) <= width) return;
  m_list.SetColumnWidth(kLanguagesColumn, width);
  m_header->NoteFittedWidth(kLanguagesColumn, width);
}

void PreferencesPage_t::FillRow(int row, const WebLinkEntry_t& entry) {
  m_list.SetItemText(row, 0, FileNameOf(entry.path));
  m_list.SetItemText(row, 1, entry.names);
  m_list.SetItemText(row, 2, entry.languages);
}

void PreferencesPage_t::OnItemChanged() {
  m_removeButton->Enable(m_header != nullptr && !m_list.GetSelectedItems().empty());
}

void PreferencesPage_t::OnAdd() {
  if (m_header == nullptr) return;
  const glo::Optional_t<std::wstring> chosen = m_chooseFile(*this);
  if (!chosen.IsSet()) return;
  m_transaction.PrepareInstall(chosen.Get());
  if (!InstallWebLinkFile(chosen.Get(), false, m_manager.GetFolder())) {
    m_transaction.CancelLast();
    return;
  }
  SetModified(true);
  m_changed = true;
  const glo::Optional_t<WebLinkEntry_t> entry =
      m_manager.ReadEntry(m_manager.GetFolder() + FileNameOf(chosen.Get()), std::wstring());
  if (!entry.IsSet()) return;
  int row = m_list.FindPath(entry.Get().path);
  if (row < 0) row = m_list.InsertItem(m_list.GetItemCount(), FileNameOf(entry.Get().path), entry.Get().path);
  FillRow(row, entry.Get());
  OnItemChanged();
}

void PreferencesPage_t::OnRemove() {
  if (m_header == nullptr) return;
  const std::vector<int> selected = m_list.GetSelectedItems();
  // From the last row up, so a deletion moves none of the rows still to come.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const std::wstring path = m_list.GetItemKey(*it);
    m_transaction.PrepareRemove(path);
    win::DeleteFile(path);
    if (win::FileExists(path)) {
      m_transaction.CancelLast();
      continue;
    }
    m_list.DeleteItem(*it);
    SetModified(true);
    m_changed = true;
  }
  // GTK hands the selection of a deleted row to its neighbour; a further
  // Remove would then take a link the user never chose.
  m_list.DeselectAllItems();
  OnItemChanged();
}

void PreferencesPage_t::KeepLayout() {
  if (m_header != nullptr) m_header->ReadLayout(m_list);
}

void PreferencesPage_t::OnOK() {
  KeepLayout();
  if (!m_changed) return;
  m_transaction.Commit();
  m_changed = false;
  m_manager.Reload();
}

void PreferencesPage_t::OnCancel() {
  KeepLayout();
  if (!m_changed) return;
  m_transaction.Rollback();
  m_changed = false;
}

}  // namespace wlx
