/*
 * Shows found places in a virtual data view. m_rows holds the texts, icon and leg of each place,
 * and the model and the name renderer read it by row number whenever the control asks. Every
 * change to the rows ends in Refill, which resets the model and then restores the selected row
 * numbers and the sort arrow. Selection events go through NotifySelection, which tells the
 * listener only of real changes and stays silent while m_quiet is set. Rows keep just the address
 * of their result, so the results must outlive them.
 */
#include "fndw/FND_ResultsListCtrl.h"

#include <algorithm>
#include <utility>

#include <wx/dc.h>
#include <wx/settings.h>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_Image.h"
#include "afx/AFX_ListCtrl.h"
#include "afx/AFX_WindowUtils.h"
#include "fnd/FND_NearestSearch.h"
#include "fnd/FND_ResultIntf.h"
#include "gdi/GDI_ImageList.h"
#include "geo/GEO_Heading.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

// The rows as the control asks for them: the name column hands over its
// row number, which the renderer draws from.
class ResultsListCtrl_t::Model_t : public wxDataViewVirtualListModel {
 public:
  // Starts with no rows; Refill sets the count through Reset each time m_rows has changed.
  explicit Model_t(ResultsListCtrl_t& list) : wxDataViewVirtualListModel(0), m_list(list) {}
  unsigned GetColumnCount() const override { return 3; }
  // The type of column 0 has to match the "long" that NameRenderer_t is constructed with, or the
  // control will not pass it the value.
  wxString GetColumnType(unsigned column) const override { return column == 0 ? "long" : "string"; }
  void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
    if (column == 0) {
      value = static_cast<long>(row);
      return;
    }
    value = wxString(m_list.GetCellText(row, static_cast<Column_t>(column)));
  }
  bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

 private:
  ResultsListCtrl_t& m_list;
};

// The icon, then the name, with every match of the highlight text on the
// highlight colours.
class ResultsListCtrl_t::NameRenderer_t : public wxDataViewCustomRenderer {
 public:
  // The icon drawn 2 pixels in, the name 3 pixels after it.
  static constexpr int kIconGap = 5;
  static constexpr int kRowHeight = 18;
  explicit NameRenderer_t(ResultsListCtrl_t& list) : wxDataViewCustomRenderer("long"), m_list(list) {}
  bool SetValue(const wxVariant& value) override {
    // Only the row number is kept; GetSize and Render fetch the name and icon by it, so both see
    // the current rows.
    m_row = value.GetLong();
    return true;
  }
  bool GetValue(wxVariant& value) const override {
    value = m_row;
    return true;
  }
  // As Render lays the row out: the icon and its gap, then the name.
  wxSize GetSize() const override {
    wxSize size(0, kRowHeight);
    // The row is -1 until the first SetValue, and a number from before a change may lie past the
    // rows now held; such a cell has height but no width.
    if (m_row < 0 || static_cast<std::size_t>(m_row) >= m_list.GetRowCount()) return size;
    const std::size_t row = static_cast<std::size_t>(m_row);
    if (const wxBitmap& icon = m_list.GetIconBitmap(row); icon.IsOk()) size.x += icon.GetWidth() + kIconGap;
    size.x += m_list.GetTextExtent(wxString(m_list.GetCellText(row, kNameColumn))).x;
    return size;
  }
  bool Render(wxRect cell, wxDC* dc, int state) override {
    if (m_row < 0 || static_cast<std::size_t>(m_row) >= m_list.GetRowCount()) return true;
    const std::size_t row = static_cast<std::size_t>(m_row);
    int x = cell.x;
    const wxBitmap& icon = m_list.GetIconBitmap(row);
    if (icon.IsOk()) {
      // The name starts at the icon's width plus 5: a 16 pixel icon at x = 0 covers 2 to 17 and
      // the name begins at 21.
      dc->DrawBitmap(icon, x + 2, cell.y + (cell.height - icon.GetHeight()) / 2, true);
      x += icon.GetWidth() + kIconGap;
    }
    const std::wstring name = m_list.GetCellText(row, kNameColumn);
    const bool selected = (state & wxDATAVIEW_CELL_SELECTED) != 0;
    const wxColour normal = wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
    const int right = cell.GetRight();
    // Draws one piece of the name and moves x to its end, so the pieces must be passed from left
    // to right. The highlight box is cut at the cell's right edge.
    const auto part = [&](const std::wstring& text, bool highlighted) {
      if (text.empty() || x > right) return;
      const wxString t(text);
      const wxSize extent = dc->GetTextExtent(t);
      const int y = cell.y + (cell.height - extent.y) / 2;
      if (highlighted) {
        dc->SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->DrawRectangle(x, y, std::min(extent.x, right - x), extent.y);
        dc->SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
      } else {
        dc->SetTextForeground(normal);
      }
      dc->DrawText(t, x, y);
      x = std::min(x + extent.x, right);
    };
    std::size_t done = 0;
    // The ranges must be ascending and must not overlap, since first - done is unsigned. For "Oak
    // Park" with the range 4 to 8, "Oak " is drawn plain, "Park" highlighted, and the empty rest
    // is skipped. Without ranges the last call draws the whole name.
    for (const auto& [first, last] : FindHighlightRanges(name, m_list.m_highlight, m_list.m_locale)) {
      part(name.substr(done, first - done), false);
      part(name.substr(first, last - first), true);
      done = last;
    }
    part(name.substr(done), false);
    return true;
  }

 private:
  ResultsListCtrl_t& m_list;
  long m_row = -1;
};

ResultsHeader_t::ResultsHeader_t(const win::RegKey_t& dialogKey, bool withDistance)
    : afx::Header_t(dialogKey, L"Header", 3) {
  const auto text = [](unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); };
  // The widths 140 and 55 are also the defaults in AppendListColumn; change them together.
  AddColumn(ResultsListCtrl_t::kNameColumn, 0, text(kTextName), afx::kColumnLeft, 140);
  if (!withDistance) return;
  AddColumn(ResultsListCtrl_t::kDistanceColumn, 1, text(kTextDistance), afx::kColumnCenter, 55);
  AddColumn(ResultsListCtrl_t::kBearingColumn, 2, text(kTextBearing), afx::kColumnCenter, 55);
}

// Takes over the placeholder with the given id, if the parent has one, and otherwise uses default
// position and size. The control has to be created before the model is associated and the header's
// layout applied to it.
ResultsListCtrl_t::ResultsListCtrl_t(wxWindow* parent, int id, const win::RegKey_t& dialogKey, bool withDistance,
                                     bool multiple, bool sortable)
    : m_withDistance(withDistance), m_sortable(sortable), m_model(new Model_t(*this)) {
  wxPoint at = wxDefaultPosition;
  wxSize size = wxDefaultSize;
  // The placeholder may lie on a panel of a language pack's template.
  wxWindow* host = parent;
  wxWindow* placeholder = parent->FindWindow(id);
  if (placeholder != nullptr) {
    at = placeholder->GetPosition();
    size = placeholder->GetSize();
    host = placeholder->GetParent();
  }
  Create(host, id, at, size, (multiple ? wxDV_MULTIPLE : wxDV_SINGLE) | wxDV_ROW_LINES);
  // The list keeps the placeholder's place in tab order (before the
  // buttons), so that a dialog with nothing found opens with the keyboard
  // on it.
  if (placeholder != nullptr) {
    MoveAfterInTabOrder(placeholder);
    placeholder->Destroy();
  }
  AssociateModel(m_model);
  // AssociateModel took a reference of its own. Dropping the one from new leaves the control as
  // the owner, and m_model stays usable as long as the control keeps the model.
  m_model->DecRef();
  m_header = std::make_unique<ResultsHeader_t>(dialogKey, withDistance);
  m_header->ApplyLayout(*this);
  Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { NotifySelection(); });
  Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { NotifyActivated(); });
  Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, [this](wxDataViewEvent& event) {
    const int column = event.GetColumn();
    if (!m_sortable || column < 0 || column > 2) return;
    const Column_t chosen = static_cast<Column_t>(column);
    // A click on the column already sorted by turns the order round; another column starts
    // ascending. From names ascending, a click on the name gives descending, and a click on the
    // distance then gives ascending distances.
    SortBy(chosen, chosen == m_sortColumn ? !m_ascending : true);
  });
}

ResultsListCtrl_t::~ResultsListCtrl_t() {
  // The columns are still there: the control's own base goes after this.
  try {
    m_header->ReadLayout(*this);
  } catch (...) {
    // the layout is a convenience; losing it must not end the program
  }
}

void ResultsListCtrl_t::AppendListColumn(int index, const std::wstring& heading, int format, int width,
                                         int minimumWidth) {
  glo::Assert(index >= kNameColumn && index <= kBearingColumn, __FILE__, __LINE__);
  // Slots go by model column, not by place on screen, so columns may be added in any order: adding
  // index 2 first makes three slots, with 0 and 1 null until their turn. Adding the same column
  // twice fails the assertion below.
  if (m_columns.size() <= static_cast<std::size_t>(index)) {
    m_columns.resize(static_cast<std::size_t>(index) + 1, nullptr);
    m_widths.resize(m_columns.size(), 0);
  }
  glo::Assert(m_columns[static_cast<std::size_t>(index)] == nullptr, __FILE__, __LINE__);
  wxDataViewRenderer* renderer = nullptr;
  if (index == kNameColumn) {
    renderer = new NameRenderer_t(*this);
  } else {
    renderer = new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_INERT, afx::ToColumnAlignment(format));
  }
  // None is fitted: a stored width of 0 (or less) gives the default back.
  if (width <= 0) width = index == kNameColumn ? 140 : 55;
  auto* column = new wxDataViewColumn(wxString(heading), renderer, static_cast<unsigned>(index), width,
                                      afx::ToColumnAlignment(format),
                                      wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_REORDERABLE);
  if (minimumWidth > 0) column->SetMinWidth(minimumWidth);
  m_columns[static_cast<std::size_t>(index)] = column;
  // Kept for GetColumnWidth, which falls back to it while the control reports no width.
  m_widths[static_cast<std::size_t>(index)] = width;
  AppendColumn(column);
}

void ResultsListCtrl_t::WidenToHeading(int column) {
  // "Distance", not "Distan", with the sort arrow any heading of sortable
  // results shows once a click sorts by it.
  wxDataViewColumn* shown = m_columns.at(static_cast<std::size_t>(column));
  const int needed = shown != nullptr ? afx::GetDataViewHeadingWidth(*shown, m_sortable) : 0;
  // A column is only ever widened: a heading that needs 70 in a column of 55 gets 70, while a
  // column already 90 wide stays as it is.
  if (needed <= GetColumnWidth(column)) return;
  shown->SetWidth(needed);
  m_widths[static_cast<std::size_t>(column)] = needed;
  m_header->NoteFittedWidth(column, needed);
}

std::vector<int> ResultsListCtrl_t::GetColumnOrder() const { return afx::GetDataViewColumnOrder(*this); }

int ResultsListCtrl_t::GetColumnWidth(int column) const {
  glo::Assert(column >= 0 && static_cast<std::size_t>(column) < m_columns.size() &&
                  m_columns[static_cast<std::size_t>(column)] != nullptr,
              __FILE__, __LINE__);
  const int shown = m_columns[static_cast<std::size_t>(column)]->GetWidth();
  return shown > 0 ? shown : m_widths[static_cast<std::size_t>(column)];
}

// Rewrites the texts from the stored leg with the current unit and heading settings, so a change
// of settings needs no new geometry. A row without a leg gets empty texts.
void ResultsListCtrl_t::WriteLeg(Row_t& row) const {
  row.distance.clear();
  row.bearing.clear();
  if (!row.item.leg.IsSet()) return;
  const geo::Vector_t& leg = row.item.leg.Get();
  row.distance = mat::GetUnitSettings().GetDistanceConverter().FormatWithUnit(leg.GetDistance(), true, 2);
  try {
    geo::GetSettings().GetCurrentHeading().Format(row.bearing, leg, 0);
  } catch (const glo::OutOfRange_t&) {
    // A bearing that cannot be formatted is left blank, including anything already written to it;
    // the distance stays.
    row.bearing.clear();
  }
}

// Puts the result at the end, whatever the sort column is; SortBy or Resort brings it into order.
// The index is the caller's own number for the result and stays with it when rows move. Without a
// reference position the row has no leg, so its distance and bearing are blank.
void ResultsListCtrl_t::AddResult(const ResultIntf_t& result, int index,
                                  const glo::Optional_t<geo::Position_t>& reference, bool remembered) {
  Row_t row;
  row.item.index = index;
  row.item.result = &result;
  row.name = result.GetName();
  if (reference.IsSet()) row.item.leg = geo::Vector_t(geo::Segment_t(reference.Get(), result.GetPosition()));
  row.icon = result.GetListImageIndex();
  // Image index 0 is replaced by 1 before the row is stored.
  if (row.icon == 0) row.icon = 1;
  row.remembered = remembered;
  WriteLeg(row);
  m_rows.push_back(std::move(row));
  Refill();
}

void ResultsListCtrl_t::AddNoItemsRow() {
  Row_t row;
  row.name = win::ResourceString_t(kTextNoItems, __FILE__, __LINE__).Get();
  row.icon = map::LookupPointStyle(0, 255);
  m_rows.push_back(std::move(row));
  Refill();
}

// The row for "nothing found" is told by index -1 in front, so a real result must not be added
// with that index. Sorting, notifying and rewriting distances stop early on this test, and
// SelectItem asserts against it.
bool ResultsListCtrl_t::HasNoResults() const { return m_rows.empty() || m_rows.front().item.index == -1; }

void ResultsListCtrl_t::DeleteAllRows() {
  m_quiet = true;
  m_rows.clear();
  // Forgotten with the rows: if row 0 was selected before and a new search selects row 0 again,
  // NotifySelection would otherwise see no change and leave the listener untold.
  m_lastSelection.clear();
  Refill();
  m_quiet = false;
}

void ResultsListCtrl_t::UpdateDistanceTexts() {
  if (HasNoResults()) return;
  // The listener receives this flag with each selection, so one reported during the rewrite is
  // marked by false. The order of the rows is left alone, even when sorted by distance.
  m_notify = false;
  for (Row_t& row : m_rows) WriteLeg(row);
  Refill();
  m_notify = true;
}

// Gives the name column what the other two leave: a client width of 400 with two columns of 55
// makes it 290. It never goes below its minimum width, even if the columns then exceed the window.
void ResultsListCtrl_t::FitNameColumn() {
  if (m_columns.empty() || !m_columns[kNameColumn]) return;
  wxDataViewColumn* name = m_columns[kNameColumn];
  int width = GetClientSize().GetWidth();
  if (m_withDistance)
    for (Column_t other : {kDistanceColumn, kBearingColumn})
      if (m_columns[other]) width -= afx::GetDataViewColumnAskedWidth(*m_columns[other]);
  width = std::max(width, name->GetMinWidth());
  if (width != afx::GetDataViewColumnAskedWidth(*name)) name->SetWidth(width);
}

void ResultsListCtrl_t::SelectItem(int row) {
  glo::Assert(!HasNoResults(), __FILE__, __LINE__);
  glo::Assert(row >= 0 && static_cast<std::size_t>(row) < m_rows.size(), __FILE__, __LINE__);
  // The keyboard stays where it is: Find Nearest selects the first place
  // after every search a letter typed into its Containing field starts.
  const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(row));
  Select(item);
  SetCurrentItem(item);
  afx::ScrollRowIntoView(*this, static_cast<unsigned>(row));
  // Called directly, so the listener is told whether or not Select sends an event. If an event has
  // already reported this row, the comparison with m_lastSelection ends the second call.
  NotifySelection();
}

// Unlike SelectItem, this neither scrolls nor calls NotifySelection itself.
void ResultsListCtrl_t::SetRowSelected(std::size_t row, bool selected) {
  glo::Assert(row < m_rows.size(), __FILE__, __LINE__);
  const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(row));
  if (selected)
    Select(item);
  else
    Unselect(item);
}

// The ascending order for the current sort column, with a second key for ties: two places at the
// same distance go by name, two with the same bearing by distance. It must stay a strict order, as
// std::stable_sort requires.
bool ResultsListCtrl_t::Less(const Row_t& a, const Row_t& b) const {
  const auto byName = [](const Row_t& x, const Row_t& y) {
    if (x.item.result != nullptr && y.item.result != nullptr) return x.item.result->IsLess(*y.item.result);
    return x.name < y.name;
  };
  // A row without a leg counts as distance 0 and bearing 0, so it sorts to the front when
  // ascending.
  const auto distance = [](const Row_t& x) { return x.item.leg.IsSet() ? x.item.leg.Get().GetDistance() : 0.0; };
  const auto bearing = [](const Row_t& x) { return x.item.leg.IsSet() ? x.item.leg.Get().GetBearing() : 0.0; };
  switch (m_sortColumn) {
    case kNameColumn:
      // Names equal both ways go by distance.
      if (byName(a, b) || byName(b, a)) return byName(a, b);
      return distance(a) < distance(b);
    case kDistanceColumn:
      if (distance(a) != distance(b)) return distance(a) < distance(b);
      return byName(a, b);
    case kBearingColumn:
      if (bearing(a) != bearing(b)) return bearing(a) < bearing(b);
      return distance(a) < distance(b);
  }
  throw glo::Exception_t(__FILE__, __LINE__);
}

void ResultsListCtrl_t::SortBy(Column_t column, bool ascending) {
  m_sortColumn = column;
  m_ascending = ascending;
  Resort();
  // Needed besides the call in Refill: with no results Resort returns early, and the arrow would
  // not show the new column.
  ShowSortArrow();
}

void ResultsListCtrl_t::ShowSortArrow() {
  afx::SetDataViewSortArrow(*this, m_sortable ? static_cast<int>(m_sortColumn) : -1, m_ascending);
}

void ResultsListCtrl_t::Resort() {
  if (HasNoResults()) return;
  // The selection follows its results.
  std::vector<const ResultIntf_t*> selected;
  for (int r : GetSelectedRows()) selected.push_back(m_rows[static_cast<std::size_t>(r)].item.result);
  // Descending swaps the arguments instead of negating Less, because a negated result would be
  // true both ways for equal rows. Equal rows keep their earlier order in either direction.
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [this](const Row_t& a, const Row_t& b) { return m_ascending ? Less(a, b) : Less(b, a); });
  m_quiet = true;
  Refill();
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (std::find(selected.begin(), selected.end(), m_rows[i].item.result) != selected.end())
      Select(m_model->GetItem(static_cast<unsigned>(i)));
  // Recorded as already told, so the new row numbers alone do not count as a change of selection.
  m_lastSelection = GetSelectedRows();
  m_quiet = false;
}

void ResultsListCtrl_t::Refill() {
  const std::vector<int> before = GetSelectedRows();
  // Saved and restored rather than cleared, because Resort and DeleteAllRows call this with
  // m_quiet already set and need it to remain so.
  const bool quiet = m_quiet;
  m_quiet = true;
  m_model->Reset(static_cast<unsigned>(m_rows.size()));
  // Reset forgets the selection: rows kept in their place keep it.
  for (int r : before)
    if (static_cast<std::size_t>(r) < m_rows.size()) Select(m_model->GetItem(static_cast<unsigned>(r)));
  m_quiet = quiet;
  // The toolkit forgets the headings' arrows with the rows.
  ShowSortArrow();
}

void ResultsListCtrl_t::SetHighlight(const std::wstring& text, unsigned locale) {
  m_highlight = text;
  m_locale = locale;
  // A repaint is enough: the renderer looks for the matches each time it draws a name.
  Refresh();
}

// Turns the caller's index back into a row number, which sorting may have changed; -1 means no row
// carries it.
int ResultsListCtrl_t::FindRow(int index) const {
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].item.index == index) return static_cast<int>(i);
  return -1;
}

std::wstring ResultsListCtrl_t::GetCellText(std::size_t row, Column_t column) const {
  if (row >= m_rows.size()) return {};
  const Row_t& r = m_rows[row];
  switch (column) {
    case kNameColumn: return r.name;
    case kDistanceColumn: return r.distance;
    case kBearingColumn: return r.bearing;
  }
  return {};
}

std::vector<int> ResultsListCtrl_t::GetSelectedRows() const {
  std::vector<int> rows;
  wxDataViewItemArray items;
  GetSelections(items);
  for (const wxDataViewItem& item : items) {
    const unsigned row = m_model->GetRow(item);
    if (row < m_rows.size()) rows.push_back(static_cast<int>(row));
  }
  // Sorted, so that NotifySelection can compare two selections directly, whatever order the
  // control lists them in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::uint16_t ResultsListCtrl_t::CountVisibleRows() const {
  const int height = GetClientSize().GetHeight();
  // Rounds down and adds one, so the count is at least 1: a height of 100 gives 100 / 26 + 1 = 4,
  // a height of 0 gives 1.
  return static_cast<std::uint16_t>(std::max(height, 0) / 26 + 1);
}

void ResultsListCtrl_t::NotifySelection() {
  if (m_quiet || HasNoResults()) return;
  const std::vector<int> rows = GetSelectedRows();
  // Nothing changed (a focus change, or a selection made again).
  if (rows == m_lastSelection) return;
  const bool lost = rows.size() < m_lastSelection.size();
  // Stored before the listener runs, so if it changes the selection in turn, that change is
  // compared with this one.
  m_lastSelection = rows;
  glo::Assert(m_listener != nullptr, __FILE__, __LINE__);
  // Going from row 2 to none reports a cleared selection; going from rows 1 and 2 to row 2 reports
  // a single selected result. The listener gets result indexes, not row numbers.
  if (lost && rows.empty()) {
    m_listener->OnSelectionCleared();
    return;
  }
  if (rows.size() == 1) {
    m_listener->OnResultSelected(m_rows[static_cast<std::size_t>(rows.front())].item.index, m_notify);
  } else if (rows.size() > 1) {
    std::vector<DisplayItem_t> items;
    for (int r : rows) items.push_back(m_rows[static_cast<std::size_t>(r)].item);
    m_listener->OnResultsSelected(items, m_notify);
  }
}

void ResultsListCtrl_t::NotifyActivated() {
  if (HasNoResults()) return;
  glo::Assert(m_listener != nullptr, __FILE__, __LINE__);
  m_listener->OnResultActivated();
}

const gdi::ImageList_t* ResultsListCtrl_t::GetImageList(std::size_t row) const {
  const Row_t& r = m_rows.at(row);
  // A result brings its own image list; the row for "nothing found" has no result and draws from
  // the thread's cached list.
  if (r.item.result != nullptr) return &r.item.result->GetImageList();
  return &map::ImageListCache_t::Instance().GetThreadImageList();
}

const wxBitmap& ResultsListCtrl_t::GetIconBitmap(std::size_t row) const {
  static const wxBitmap none;
  const gdi::ImageList_t* list = GetImageList(row);
  const int icon = m_rows.at(row).icon;
  // An icon number outside the list gives an invalid bitmap, which the renderer takes as no icon
  // and leaves no gap for.
  if (list == nullptr || icon < 0 || static_cast<std::size_t>(icon) >= list->GetCount()) return none;
  // Each picture is converted once and then reused. The key includes the list, since the same
  // number in two lists can mean different pictures.
  auto found = m_bitmaps.find({list, icon});
  if (found == m_bitmaps.end())
    found = m_bitmaps.emplace(std::make_pair(list, icon), wxBitmap(afx::ToWxImage(list->GetImage(icon)))).first;
  return found->second;
}

void ResultsListCtrl_t::OnImagesChanged() {
  // The cache knows lists only by address, so pictures changed within a list would go on being
  // drawn from the old bitmaps.
  m_bitmaps.clear();
  Refresh();
}

}  // namespace fnd
