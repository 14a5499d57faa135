/*
 * A wizard walks down a tree of address levels, listing the entries of one level at a time. The
 * current place is a level with a range of ids (m_level, m_first, m_count); ReadLevel collects the
 * ids and ShowLevel gives the list their number. Next pushes the way taken onto three parallel
 * path stacks, and Back moves it to the forward stacks, so that a level button can replay it in
 * either direction. Selecting a row remembers its name and position, from which the map view and
 * the waypoint are made. A timer delays the search text until typing pauses.
 */
#include "fndw/FND_NameJpnAddressWizardPage.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include "afx/AFX_DialogTemplate.h"
#include "fnd/FND_StreetResult.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {
// Next takes the id that other pages use for Find.
constexpr int kIdNext = NamePageIntf_t::kIdFind;
constexpr int kButtonPad = 16;
const wchar_t* const kErrorText = L"<ERROR>";
}  // namespace

// The rows' texts are read when shown: a level may hold many entries.
class NameMdbJpnAddressWizardPage_t::List_t : public wxListCtrl {
 public:
  List_t(wxWindow* parent, const wxPoint& at, const wxSize& size, NameMdbJpnAddressWizardPage_t& page)
      : wxListCtrl(parent, kIdList, at, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL), m_page(page) {}

 protected:
  // The list calls this for the rows it draws. It is a child window of the page, so it can hold a
  // plain reference.
  wxString OnGetItemText(long row, long column) const override { return wxString(m_page.GetRowText(row, column)); }

 private:
  NameMdbJpnAddressWizardPage_t& m_page;
};

NameMdbJpnAddressWizardPage_t::NameMdbJpnAddressWizardPage_t(NameDialog_t& owner, mpl::Map_t& map, wxWindow* sheet,
                                                             mpl::MapDirectory_t& directory)
    : NamePageIntf_t(sheet, kTemplateId), m_owner(owner), m_map(map), m_directory(directory), m_timer(this, 1),
      m_index(directory) {
  wxWindow* list = nullptr;
  // Without a template the controls are built by hand. The level buttons all start in the same
  // spot; UpdateLevelButtons places one when it is shown.
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 272, 120}));
    const afx::DlgRect_t search{7, 7, 190, 12}, levels{7, 22, 20, 14}, rows{7, 40, 190, 75};
    new wxTextCtrl(this, kIdSearch, wxString(), at(search), size(search));
    for (int k = 0; k < kLevels; ++k)
      new wxToggleButton(this, kIdTopLevel + k, k == 0 ? wxString("\\") : wxString::Format("Level %d", k + 1),
                         at(levels), size(levels));
    m_list = new List_t(this, at(rows), size(rows), *this);
    int y = 40;
    for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{kIdNext, "Next"},
                                                                           {kIdBack, "Back"},
                                                                           {kIdMakeWaypoint, "Make Waypoint..."},
                                                                           {kIdOk, "OK"},
                                                                           {kIdCancel, "Cancel"}}) {
      const afx::DlgRect_t r{205, y, 60, 14};
      new wxButton(this, id, text, at(r), size(r));
      y += 16;
    }
  } else if ((list = FindWindow(kIdList)) != nullptr && dynamic_cast<List_t*>(list) == nullptr) {
    // A template's plain list cannot ask for the rows' texts.
    m_list = new List_t(list->GetParent(), list->GetPosition(), list->GetSize(), *this);
    // The new list takes the old one's place in the tab order, which must be done before the old
    // one is destroyed.
    m_list->MoveAfterInTabOrder(list);
    list->Destroy();
  }
  // Still null here means that neither branch created a list, so the existing window has to be one
  // already.
  if (m_list == nullptr) m_list = dynamic_cast<List_t*>(FindWindow(kIdList));
  m_next = dynamic_cast<wxButton*>(FindWindow(kIdNext));
  m_back = dynamic_cast<wxButton*>(FindWindow(kIdBack));
  m_makeWaypoint = dynamic_cast<wxButton*>(FindWindow(kIdMakeWaypoint));
  m_search = dynamic_cast<wxTextCtrl*>(FindWindow(kIdSearch));
  glo::Assert(m_list != nullptr && m_next != nullptr && m_back != nullptr && m_makeWaypoint != nullptr &&
                  m_search != nullptr,
              __FILE__, __LINE__);
  for (int k = 0; k < kLevels; ++k) {
    auto* button = dynamic_cast<wxToggleButton*>(FindWindow(kIdTopLevel + k));
    glo::Assert(button != nullptr, __FILE__, __LINE__);
    m_levelButtons.push_back(button);
  }
  m_next->Disable();
  m_back->Disable();
  m_makeWaypoint->Disable();

  wxToggleButton& top = *m_levelButtons.front();
  // The first button stays visible as the root, so it is fitted to its label; -1 leaves the height
  // alone. The later buttons are lined up from it.
  top.SetSize(top.GetTextExtent(top.GetLabel()).GetWidth() + kButtonPad, -1);
  top.SetValue(true);
  for (std::size_t k = 1; k < m_levelButtons.size(); ++k) {
    m_levelButtons[k]->Hide();
    m_levelButtons[k]->SetLabel(wxString());
    m_levelButtons[k]->SetValue(false);
  }

  m_list->AppendColumn(wxString(win::ResourceString_t(9060, __FILE__, __LINE__).Get()), wxLIST_FORMAT_LEFT,
                       m_list->GetClientSize().GetWidth() * 2 / 3);

  // The count of level 0, entry 0 is that of the top level; Back asks the same when it returns
  // there.
  m_count = m_index.GetChildCount(0, 0);
  ReadLevel();
  ShowLevel();

  BindAction(kIdNext, [this] { Next(); });
  BindAction(kIdBack, [this] { Back(); });
  BindAction(kIdMakeWaypoint, [this] { MakeWaypoint(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_owner.PageOk(); }, kIdOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_owner.PageCancel(); }, kIdCancel);
  for (int k = 0; k < kLevels; ++k)
    Bind(wxEVT_TOGGLEBUTTON, [this, k](wxCommandEvent&) { RunShowingSearchFailure([&] { PressLevel(k + 1); }); },
         kIdTopLevel + k);
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
    event.Skip();
    // SelectRow calls OnRowSelected itself, so the event it causes is ignored; otherwise the row
    // would be handled twice.
    if (!m_selecting) RunShowingSearchFailure([&] { OnRowSelected(static_cast<int>(event.GetIndex())); });
  });
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { RunShowingSearchFailure([this] { Next(); }); });
  m_search->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Text changes during a replay start no search.
    if (m_navigating) return;
    // Each keystroke restarts the delay, so the search runs once after a pause.
    m_timer.Stop();
    glo::Assert(m_timer.StartOnce(kSearchDelayMs), __FILE__, __LINE__);
  });
  // The 1 is the id given to m_timer in the constructor's initializer list.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunShowingSearchFailure([this] { OnSearchTimer(); }); }, 1);
}

NameMdbJpnAddressWizardPage_t::~NameMdbJpnAddressWizardPage_t() { m_timer.Stop(); }

bool NameMdbJpnAddressWizardPage_t::ReadEntry(std::uint32_t level, std::uint32_t id, Entry_t& entry) {
  std::uint8_t kind = 0;
  bool flag = false;
  // The comma expression sets childLevel just when the read succeeded. An entry without children
  // gets 0, which the callers take as "no way down"; one with 12 children and kind 3 gets 3.
  return m_index.ReadEntry(level, id, entry.name, entry.second, entry.firstChild, entry.childCount, kind, flag,
                           entry.position, false) &&
         ((entry.childLevel = entry.childCount == 0 ? 0u : kind), true);
}

void NameMdbJpnAddressWizardPage_t::ReadLevel() {
  const wxBusyCursor wait;
  // Cleared first, so a failed search leaves an empty level and not the previous one's rows.
  m_ids.clear();
  // Without this, m_first + m_count - 1 would end before the range starts.
  if (m_count == 0) return;
  std::uint32_t id = 0;
  // The empty text starts at the beginning of the range: with m_first 5 and m_count 3, ids 5 to 7
  // are searched.
  if (!m_index.FindFirst(std::wstring(), m_level, m_first, m_first + m_count - 1, id, false)) return;
  // The walk ends with the level's range; the bound guards a table that
  // does not.
  do m_ids.push_back(id);
  while (m_ids.size() < m_count && m_index.FindNext(id));
}

void NameMdbJpnAddressWizardPage_t::ShowLevel() {
  m_list->DeleteAllItems();
  // A virtual list needs the count alone; the texts come later through GetRowText.
  m_list->SetItemCount(static_cast<long>(m_ids.size()));
  // Two levels may have the same count, so the repaint is asked for explicitly.
  m_list->Refresh();
}

std::wstring NameMdbJpnAddressWizardPage_t::GetRowText(long row, long column) {
  Entry_t entry;
  if (row < 0 || static_cast<std::size_t>(row) >= m_ids.size() || column < 0 || column > 1) return kErrorText;
  // The entry is read anew at each request, and a failed read shows the error text in that row
  // alone.
  if (!ReadEntry(m_level, m_ids[static_cast<std::size_t>(row)], entry)) return kErrorText;
  return column == 0 ? entry.name : entry.second;
}

int NameMdbJpnAddressWizardPage_t::GetSelectedRow() const {
  return static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void NameMdbJpnAddressWizardPage_t::SelectRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_ids.size()) return;
  // The event is held back and OnRowSelected is called below, so a row that was already selected,
  // and sends no event, is handled too.
  m_selecting = true;
  m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_selecting = false;
  m_list->EnsureVisible(row);
  OnRowSelected(row);
}

void NameMdbJpnAddressWizardPage_t::ForgetSelection() {
  m_name.clear();
  m_second.clear();
  m_position = glo::Optional_t<geo::Position_t>();
}

void NameMdbJpnAddressWizardPage_t::OnRowSelected(int row) {
  // The levels passed during a replay must not move the map or change the buttons.
  if (m_navigating) return;
  ForgetSelection();
  Entry_t entry;
  // The range is tested before m_ids is indexed, and a failed read counts as no selection.
  const bool read = row >= 0 && static_cast<std::size_t>(row) < m_ids.size() &&
                    ReadEntry(m_level, m_ids[static_cast<std::size_t>(row)], entry);
  m_next->Enable(read && entry.childLevel != 0);
  if (read && entry.childLevel != 0) m_next->SetDefault();
  if (!read) {
    m_makeWaypoint->Disable();
    return;
  }
  m_name = entry.name;
  m_second = entry.second;
  m_position = entry.position;
  if (m_position.IsSet()) {
    // MakeResult reads m_name and m_position, so both are set before this call. An entry without a
    // position is neither shown on the map nor offered as a waypoint.
    m_owner.ShowOnMap(*MakeResult());
    m_makeWaypoint->Enable();
  } else {
    m_makeWaypoint->Disable();
  }
}

void NameMdbJpnAddressWizardPage_t::Next() {
  const int selected = GetSelectedRow();
  if (!m_navigating && selected < 0) return;
  if (m_navigating && m_forwardIds.empty()) return;
  // In a replay the next step is the top of the forward stack; otherwise it is the selected row. A
  // row beyond the ids gives 0, which is refused below.
  const std::uint32_t id =
      m_navigating ? m_forwardIds.back()
                   : (static_cast<std::size_t>(selected) < m_ids.size() ? m_ids[static_cast<std::size_t>(selected)] : 0);
  const wxBusyCursor wait;
  Entry_t entry;
  // Every refusal comes before the first change, so the path and the list stay as they were.
  if (id == 0 || !ReadEntry(m_level, id, entry) || entry.childLevel == 0) return;
  // This must precede the pushes: it puts the name on the button after the current depth.
  UpdateLevelButtons(entry.name);
  if (m_navigating) {
    // A replayed step moves from the forward stacks to the path stacks.
    m_pathRows.push_back(m_forwardRows.back());
    m_forwardIds.pop_back();
    m_forwardRows.pop_back();
  } else {
    m_pathRows.push_back(selected);
    // A fresh choice starts a new branch, so the old way forward no longer applies.
    m_forwardIds.clear();
    m_forwardRows.clear();
  }
  // The level, id and row stacks grow and shrink together; the row lets Back select the entry
  // again.
  m_pathLevels.push_back(m_level);
  m_pathIds.push_back(id);
  m_first = entry.firstChild;
  m_count = entry.childCount;
  m_level = entry.childLevel;
  ReadLevel();
  ShowLevel();
  // The new level starts without a selection, so there is nothing to go into or to make a waypoint
  // from.
  m_next->Disable();
  m_makeWaypoint->Disable();
  m_back->Enable();
}

void NameMdbJpnAddressWizardPage_t::Back() {
  if (m_pathLevels.empty()) return;
  const wxBusyCursor wait;
  // The step is kept before it leaves the path, so that it can be replayed.
  m_forwardIds.push_back(m_pathIds.back());
  m_forwardRows.push_back(m_pathRows.back());
  m_level = m_pathLevels.back();
  m_pathLevels.pop_back();
  m_pathIds.pop_back();
  m_pathRows.pop_back();
  if (m_pathLevels.empty()) {
    // At the top there is no parent entry to read the range from, so it starts at id 1.
    m_first = 1;
    m_count = m_index.GetChildCount(0, 0);
  } else {
    Entry_t parent;
    // After the pops the last path entry is the parent of the level returned to. If it cannot be
    // read, first and count become 0 and the list is empty.
    m_first = ReadEntry(m_pathLevels.back(), m_pathIds.back(), parent) ? parent.firstChild : 0;
    m_count = m_first == 0 ? 0 : m_index.GetChildCount(m_pathLevels.back(), m_pathIds.back());
  }
  ReadLevel();
  ShowLevel();
  if (m_pathLevels.empty()) m_back->Disable();
  m_next->Disable();
  m_makeWaypoint->Disable();
  ForgetSelection();
  // The row that led down is selected again. In a replay PressLevel does this once at the end.
  if (!m_navigating && !m_forwardRows.empty()) SelectRow(m_forwardRows.back());
  // An empty name adds no button; the current depth's button is lit and the deeper ones are
  // hidden.
  UpdateLevelButtons(std::wstring());
}

void NameMdbJpnAddressWizardPage_t::UpdateLevelButtons(const std::wstring& name) {
  // In a replay the deeper buttons stay visible, so the user can press one to go forward again.
  if (m_navigating) return;
  const int depth = GetDepth();
  for (int k = 1; k <= kLevels; ++k) {
    wxToggleButton& button = GetLevelButton(k);
    button.SetValue(false);
    if (k > depth) {
      button.Hide();
      button.SetLabel(wxString());
    }
  }
  if (name.empty()) {
    GetLevelButton(depth).SetValue(true);
    return;
  }
  // With the last button in use there is none left for the name.
  if (depth >= kLevels) return;
  wxToggleButton& button = GetLevelButton(depth + 1);
  const wxToggleButton& before = GetLevelButton(depth);
  button.SetLabel(wxString(name));
  // The width assumes a W for each letter: 3 letters at 10 pixels give 16 + 30 = 46, and the
  // minimum is 20.
  const int width = std::max(20, kButtonPad + static_cast<int>(name.size()) * button.GetTextExtent("W").GetWidth());
  button.SetSize(before.GetRect().GetRight() + 1, before.GetPosition().y, width, before.GetSize().GetHeight());
  button.Show();
  button.SetValue(true);
}

void NameMdbJpnAddressWizardPage_t::PressLevel(int level) {
  // From depth 4, pressing level 2 goes back twice and leaves two steps on the forward stacks;
  // pressing level 4 then replays them.
  m_navigating = true;
  while (GetDepth() > level) Back();
  while (GetDepth() < level && !m_forwardIds.empty()) {
    const int before = GetDepth();
    Next();
    // Next may refuse a step; without this test the loop would not end.
    if (GetDepth() == before) break;
  }
  // Cleared before SelectRow, because OnRowSelected does nothing while it is set.
  m_navigating = false;
  // A press toggles the button by itself, so all of them are set again from the depth actually
  // reached.
  for (int k = 1; k <= kLevels; ++k) GetLevelButton(k).SetValue(k == GetDepth());
  if (!m_forwardRows.empty()) SelectRow(m_forwardRows.back());
}

void NameMdbJpnAddressWizardPage_t::OnSearchTimer() {
  m_timer.Stop();
  const std::wstring text = m_search->GetValue().ToStdWstring();
  // An emptied search box takes the selection back, along with what was remembered of it.
  if (text.empty()) {
    const int selected = GetSelectedRow();
    if (selected >= 0) m_list->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
    ForgetSelection();
    m_next->Disable();
    m_makeWaypoint->Disable();
    return;
  }
  if (m_ids.empty() || m_count == 0) return;
  std::uint32_t found = 0;
  // Without a hit the present selection stays.
  if (!m_index.FindFirst(text, m_level, m_first, m_first + m_count - 1, found, false)) return;
  const int row = RowOfFoundEntry(m_ids, found);
  if (row >= 0) SelectRow(row);
}

int RowOfFoundEntry(const std::vector<std::uint32_t>& ids, std::uint32_t found) {
  // The first id not below the found one is taken. In 3, 7, 9, finding 7 gives row 1; 8 stops at 9
  // and steps back to row 1; 2 gives row 0; 10 gives -1.
  const auto at = std::find_if(ids.begin(), ids.end(), [&](std::uint32_t id) { return id >= found; });
  if (at == ids.end()) return -1;
  const int row = static_cast<int>(at - ids.begin());
  return *at == found ? row : std::max(0, row - 1);
}

std::wstring NameMdbJpnAddressWizardPage_t::PathText() const {
  std::wstring text;
  // The first button is the root and names no place, so the path starts at the second.
  for (int k = 2; k <= GetDepth(); ++k) {
    if (!text.empty()) text += L", ";
    text += GetLevelButton(k).GetLabel().ToStdWstring();
  }
  return text;
}

std::unique_ptr<LevelAddressResult_t> NameMdbJpnAddressWizardPage_t::MakeResult() const {
  // The position is read unchecked; both callers test IsSet first.
  return std::make_unique<LevelAddressResult_t>(m_map, m_name, m_position.Get(), PathText());
}

void NameMdbJpnAddressWizardPage_t::MakeWaypoint() {
  glo::Assert(!m_name.empty(), __FILE__, __LINE__);
  if (m_position.IsSet()) m_owner.MakeWaypointFrom(*MakeResult());
}

}  // namespace fnd
