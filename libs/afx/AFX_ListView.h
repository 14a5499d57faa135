#pragma once
// The part of a report list that needs no display: its rows (texts, image
// index and owned item data), and the column operations of the list base
// (hiding, showing and fitting columns, the column chooser's entries, the
// selected rows as text) over a few primitives that the window implements
// and that tests implement in memory.
//
// Columns are known by their index, which is the index of their record in
// the header and of their text in a row, whatever their place on screen.

#include <memory>
#include <string>
#include <vector>

namespace afx {

class Header_t;

// The base of what a list row owns besides its texts.
class ItemData_t {
 public:
  virtual ~ItemData_t() = default;
};

// One entry of the column chooser: command id = column index + 1.
struct ColumnMenuEntry_t {
  int id;
  std::wstring text;
  bool checked;
  bool greyed;
};

// The column primitives a list window offers afx::Header_t, which puts its
// stored layout on a list and reads it back from it.
class ColumnHostIntf_t {
 public:
  virtual ~ColumnHostIntf_t() = default;
  virtual int GetListColumnCount() const = 0;
  // Adds the column with the index at the right end of the display order.
  // Width 0 hides it; kWidthFitHeading and kWidthFitContents fit it.
  virtual void AppendListColumn(int index, const std::wstring& heading, int format, int width, int minimumWidth) = 0;
  // The column index at each place, left to right.
  virtual std::vector<int> GetColumnOrder() const = 0;
  // 0 for a hidden column.
  virtual int GetColumnWidth(int column) const = 0;
  // The width the column was given, by the list or by a user's drag: a
  // toolkit may show the last column wider, with the room no column takes,
  // which is not a width anybody chose. 0 for a hidden column.
  virtual int GetGivenColumnWidth(int column) const { return GetColumnWidth(column); }
  // A shown column too narrow for its heading is widened to it.
  virtual void WidenToHeading(int /*column*/) {}
};

class ListViewBase_t : public ColumnHostIntf_t {
 public:
  ListViewBase_t() = default;
  ~ListViewBase_t() override = default;
  ListViewBase_t(const ListViewBase_t&) = delete;
  ListViewBase_t& operator=(const ListViewBase_t&) = delete;

  // ---- rows. An index out of range throws glo::OutOfRange_t.
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  // Inserts a row before index (index = count appends); its text is that of
  // column 0. Returns the index.
  int InsertItem(int index, const std::wstring& text, int image = -1);
  void SetItemText(int item, int column, const std::wstring& text);
  // The text of a column the row never got is empty.
  const std::wstring& GetItemText(int item, int column) const;
  void SetItemImage(int item, int image);
  int GetItemImage(int item) const;
  void SetItemData(int item, std::unique_ptr<ItemData_t> data);
  ItemData_t* GetItemData(int item) const;
  void DeleteItem(int item);
  // Frees every row and its data.
  void DeleteAllItems();

  // Rows made when they are first needed. While on, a row is inserted
  // without texts or image (the arguments of InsertItem are not kept);
  // MakeItem gives them the first time the row is shown, copied or read,
  // and they are kept until the row goes. A long list then costs only what
  // is looked at.
  void SetRowsMadeOnDemand(bool on) { m_onDemand = on; }
  bool AreRowsMadeOnDemand() const { return m_onDemand; }
  // Puts the rows in a new order: order[i] is the present index of the row
  // that goes to place i (each index once, else glo::Assert_t). Selected rows
  // stay selected and the focused row keeps the focus.
  void ReorderItems(const std::vector<int>& order);

  // ---- what the window shows, besides the column primitives.
  // 0 hides the column, another width shows it that wide.
  virtual void SetColumnWidth(int column, int width) = 0;
  // The width that shows the heading, and the one that shows the column's
  // texts (and images) in full.
  virtual int MeasureHeadingWidth(int column) const = 0;
  virtual int MeasureContentsWidth(int column) const = 0;
  // The selected rows in list order.
  virtual std::vector<int> GetSelectedItems() const = 0;
  virtual void SetItemSelected(int item, bool selected) = 0;
  // Switches repainting off and on around many changes.
  virtual void SetRedraw(bool on) = 0;

  // ---- the list base's operations.
  // Applies the header's layout to the list (which has no columns yet) and
  // keeps the header for the operations below; not owned.
  void BindHeader(Header_t* header);
  Header_t* GetHeader() const { return m_header; }
  // Whether right-clicking a column heading shows the column chooser.
  void SetColumnMenu(bool on) { m_columnMenu = on; }
  bool HasColumnMenu() const { return m_columnMenu && m_header != nullptr; }

  void HideColumn(int column);
  // A hidden column is fitted and shown; a shown one stays as it is.
  void ShowColumn(int column);
  // As wide as the wider of its texts and its heading; the heading alone
  // while the list is empty.
  void AutosizeColumn(int column);
  // With a header: fits the columns that still wait for their first fit
  // and clears that mark, so later runs keep the user's widths. Without
  // one: fits every column unless markedOnly.
  void AutosizeColumns(bool markedOnly);
  // Each selected row's texts in column-index order, hidden columns
  // included, separated by tabs and ended by CR LF; empty without a
  // selection.
  std::wstring GetSelectionText() const;

  // The column chooser: one entry per column with a heading, in index
  // order; a column with a minimum width cannot be hidden (checked and
  // greyed), the others are checked while shown.
  std::vector<ColumnMenuEntry_t> GetColumnMenuEntries() const;
  // The user chose an entry: a shown column is hidden, a hidden one fitted
  // and shown. Other ids do nothing.
  void OnColumnMenuChoice(int id);

 protected:
  // The rows changed; the window repaints what it must.
  virtual void OnItemsInserted(int /*first*/, int /*count*/) {}
  virtual void OnItemDeleted(int /*item*/) {}
  virtual void OnItemsCleared() {}
  virtual void OnItemChanged(int /*item*/) {}
  // order[i] is the former index of the row now at i.
  virtual void OnItemsReordered(const std::vector<int>& /*order*/) {}
  // The focused row (-1 without one) of a window that has a focus.
  virtual int GetFocusRow() const { return -1; }
  virtual void SetFocusRow(int /*item*/) {}
  // The texts (by column index) and image of a row made on demand. The row's
  // data is there already.
  virtual void MakeItem(int /*item*/, std::vector<std::wstring>& /*texts*/, int& /*image*/) const {}

  void CheckItem(int item, const char* sourceFile, unsigned line) const;

 private:
  struct Row_t {
    std::vector<std::wstring> texts;
    int image = -1;
    std::unique_ptr<ItemData_t> data;
    bool made = true;
  };
  Row_t& Row(int item);
  const Row_t& Row(int item) const;
  // The row with its texts and image made.
  const Row_t& MadeRow(int item) const;

  // Mutable: a row made on demand gets its texts while it is read.
  mutable std::vector<Row_t> m_rows;
  bool m_onDemand = false;
  Header_t* m_header = nullptr;
  bool m_columnMenu = false;
};

}  // namespace afx
