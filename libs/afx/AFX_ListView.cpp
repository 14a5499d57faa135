/*
 * Keeps the rows of a report list (texts, image, owned data) apart from the window that draws
 * them. Each change is made in the rows first and then told to the derived list through a hook, so
 * the hook already sees the new state. On-demand rows start empty and are filled by MakeItem when
 * a text or image is first needed. Columns are handled through the derived list's widths, where 0
 * means hidden, together with an optional bound header that is not owned here.
 */
#include "afx/AFX_ListView.h"

#include <algorithm>

#include "afx/AFX_Header.h"
#include "glo/GLO_Exception.h"

namespace afx {

namespace {
// GetItemText returns a reference, so a missing column needs an empty string that outlives the
// call.
const std::wstring kNoText;
}  // namespace

void ListViewBase_t::CheckItem(int item, const char* sourceFile, unsigned line) const {
  if (item < 0 || item >= GetItemCount()) throw glo::OutOfRange_t(sourceFile, line);
}

// Does not make an on-demand row, so reading or setting a row's data leaves its texts unmade.
ListViewBase_t::Row_t& ListViewBase_t::Row(int item) {
  CheckItem(item, __FILE__, __LINE__);
  return m_rows[static_cast<std::size_t>(item)];
}

const ListViewBase_t::Row_t& ListViewBase_t::Row(int item) const {
  CheckItem(item, __FILE__, __LINE__);
  return m_rows[static_cast<std::size_t>(item)];
}

// Fills an on-demand row at its first use. The reference to the row is held across MakeItem, so a
// maker must not insert or delete rows: that could move the storage under it.
const ListViewBase_t::Row_t& ListViewBase_t::MadeRow(int item) const {
  CheckItem(item, __FILE__, __LINE__);
  Row_t& row = m_rows[static_cast<std::size_t>(item)];
  if (!row.made) {
    // Marked first: a maker that reads its own row gets what it has so far.
    row.made = true;
    std::vector<std::wstring> texts;
    int image = -1;
    MakeItem(item, texts, image);
    row.texts = std::move(texts);
    row.image = image;
  }
  return row;
}

int ListViewBase_t::InsertItem(int index, const std::wstring& text, int image) {
  if (index < 0 || index > GetItemCount()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  Row_t row;
  // The given text and image are ignored for an on-demand row; MakeItem supplies both later.
  if (m_onDemand) {
    row.made = false;
  } else {
    row.texts.push_back(text);
    row.image = image;
  }
  m_rows.insert(m_rows.begin() + index, std::move(row));
  OnItemsInserted(index, 1);
  return index;
}

void ListViewBase_t::SetItemText(int item, int column, const std::wstring& text) {
  glo::Assert(column >= 0, __FILE__, __LINE__);
  // The row is made first, or a later making would overwrite the text set here.
  MadeRow(item);
  Row_t& row = Row(item);
  // Columns skipped over get empty texts: setting column 3 of a row with one text grows it to
  // four.
  if (static_cast<std::size_t>(column) >= row.texts.size()) row.texts.resize(static_cast<std::size_t>(column) + 1);
  row.texts[static_cast<std::size_t>(column)] = text;
  OnItemChanged(item);
}

const std::wstring& ListViewBase_t::GetItemText(int item, int column) const {
  const Row_t& row = MadeRow(item);
  if (column < 0 || static_cast<std::size_t>(column) >= row.texts.size()) return kNoText;
  return row.texts[static_cast<std::size_t>(column)];
}

void ListViewBase_t::SetItemImage(int item, int image) {
  MadeRow(item);
  Row(item).image = image;
  OnItemChanged(item);
}

int ListViewBase_t::GetItemImage(int item) const { return MadeRow(item).image; }

void ListViewBase_t::SetItemData(int item, std::unique_ptr<ItemData_t> data) { Row(item).data = std::move(data); }

// The row keeps ownership. The pointer survives inserts and reordering, which move only the owner,
// but not new data for the row or its deletion.
ItemData_t* ListViewBase_t::GetItemData(int item) const { return Row(item).data.get(); }

void ListViewBase_t::DeleteItem(int item) {
  CheckItem(item, __FILE__, __LINE__);
  m_rows.erase(m_rows.begin() + item);
  OnItemDeleted(item);
}

void ListViewBase_t::DeleteAllItems() {
  m_rows.clear();
  OnItemsCleared();
}

// order[i] is the old index of the row that goes to place i, and placeOf is the inverse. Order {2,
// 0, 1} gives placeOf {1, 2, 0}, so a selected row 0 ends up selected at 1.
void ListViewBase_t::ReorderItems(const std::vector<int>& order) {
  const std::size_t n = m_rows.size();
  glo::Assert(order.size() == n, __FILE__, __LINE__);
  std::vector<int> placeOf(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const int from = order[i];
    // Proves the order a permutation before any row moves; a repeated index would move the same
    // row out twice.
    glo::Assert(from >= 0 && static_cast<std::size_t>(from) < n && placeOf[static_cast<std::size_t>(from)] == -1,
                __FILE__, __LINE__);
    placeOf[static_cast<std::size_t>(from)] = static_cast<int>(i);
  }
  const std::vector<int> selected = GetSelectedItems();
  const int focused = GetFocusRow();
  // Selection is addressed by index, so it is cleared under the old indexes and set again under
  // the new ones once the hook has run.
  for (int item : selected) SetItemSelected(item, false);
  std::vector<Row_t> rows;
  rows.reserve(n);
  for (int from : order) rows.push_back(std::move(m_rows[static_cast<std::size_t>(from)]));
  m_rows.swap(rows);
  OnItemsReordered(order);
  for (int item : selected) SetItemSelected(placeOf[static_cast<std::size_t>(item)], true);
  if (focused >= 0 && static_cast<std::size_t>(focused) < n) SetFocusRow(placeOf[static_cast<std::size_t>(focused)]);
}

void ListViewBase_t::BindHeader(Header_t* header) {
  glo::Assert(header != nullptr, __FILE__, __LINE__);
  // Bound while the layout is applied: the columns the list widens then
  // are noted in it.
  m_header = header;
  try {
    header->ApplyLayout(*this);
  } catch (...) {
    // A failed layout leaves the list unbound, so later calls do not use a header that was applied
    // only in part.
    m_header = nullptr;
    throw;
  }
}

void ListViewBase_t::HideColumn(int column) { SetColumnWidth(column, 0); }

void ListViewBase_t::ShowColumn(int column) {
  // A visible column keeps its width; only a hidden one is measured.
  if (GetColumnWidth(column) == 0) AutosizeColumn(column);
}

void ListViewBase_t::AutosizeColumn(int column) {
  const int heading = MeasureHeadingWidth(column);
  SetColumnWidth(column, GetItemCount() > 0 ? std::max(MeasureContentsWidth(column), heading) : heading);
}

// With a header, just the columns it marks as pending are sized and markedOnly changes nothing.
// Without one, false sizes all columns and true none.
void ListViewBase_t::AutosizeColumns(bool markedOnly) {
  struct Redraw_t {
    ListViewBase_t& list;
    explicit Redraw_t(ListViewBase_t& l) : list(l) { list.SetRedraw(false); }
    ~Redraw_t() {
      // An exception leaving a destructor would end the program, so a failure to turn drawing back
      // on is swallowed.
      try {
        list.SetRedraw(true);
      } catch (...) {
      }
    }
  } redraw(*this);
  const int n = GetListColumnCount();
  for (int i = 0; i < n; ++i) {
    if (m_header != nullptr) {
      if (m_header->IsAutosizePending(i)) {
        AutosizeColumn(i);
        // Cleared after the sizing, so the mark stays if measuring throws.
        m_header->ClearAutosize(i);
      }
    } else if (!markedOnly) {
      AutosizeColumn(i);
    }
  }
}

// Columns go in index order, hidden ones included, separated by tabs, and each row ends with a
// line break.
std::wstring ListViewBase_t::GetSelectionText() const {
  const int columns = GetListColumnCount();
  std::wstring text;
  for (int item : GetSelectedItems()) {
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += L'\t';
      text += GetItemText(item, c);
    }
    text += L"\r\n";
  }
  return text;
}

std::vector<ColumnMenuEntry_t> ListViewBase_t::GetColumnMenuEntries() const {
  std::vector<ColumnMenuEntry_t> entries;
  if (m_header == nullptr) return entries;
  const int n = std::min(GetListColumnCount(), m_header->GetColumnCount());
  for (int i = 0; i < n; ++i) {
    const Header_t::ColumnSettings_t& column = m_header->GetColumn(i);
    if (column.heading.empty()) continue;
    const bool fixed = column.minimumWidth != 0;
    // Ids are the column index plus one and so never 0. Skipped columns leave gaps: headings A,
    // empty, C give ids 1 and 3. A column with a minimum width is fixed and cannot be toggled.
    entries.push_back({i + 1, column.heading, fixed || GetColumnWidth(i) != 0, fixed});
  }
  return entries;
}

// An id that matches no entry, such as wxID_NONE from a dismissed menu, changes nothing.
void ListViewBase_t::OnColumnMenuChoice(int id) {
  for (const ColumnMenuEntry_t& entry : GetColumnMenuEntries()) {
    if (entry.id != id || entry.greyed) continue;
    const int column = id - 1;
    if (GetColumnWidth(column) != 0) {
      HideColumn(column);
    } else {
      // The width from before hiding is not kept, so the column comes back at its measured width.
      AutosizeColumn(column);
    }
    return;
  }
}

}  // namespace afx
