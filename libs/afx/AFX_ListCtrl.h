#pragma once
// Report lists: a wxDataViewCtrl (GTK reorders its columns by drag and drop)
// over the rows of afx::ListViewBase_t, with the column layout of an
// afx::Header_t, the column chooser on the headings, and hooks for derived
// lists. ListCtrl_t<T> keeps one T per row.
//
// A list object is a window. It is made in place of a dialog item by
// Initialize (the item, a placeholder of the dialog's layout, goes) or
// directly with a parent. As a member of its dialog's class it is destroyed
// before the dialog window, which is what a window member needs.

#include <wx/dataview.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "afx/AFX_ListView.h"
#include "glo/GLO_Exception.h"

class wxImageList;
class wxMenu;

namespace afx {

// List-view extended styles that the lists pass to Initialize.
enum : long { kListExHeaderDragDrop = 0x10, kListExFullRowSelect = 0x20 };
// The list-view style a dialog's layout may give its report list: no
// heading strip (a one-column list whose rows say what they are).
enum : long { kListNoColumnHeader = 0x4000 };
// Kinds of image list.
enum : int { kImageListNormal = 0, kImageListSmall = 1, kImageListState = 2 };

namespace impl {
class ListModel_t;
}

// For the lists on a data view, which are the column hosts of their
// headers: a list-view column format as an alignment, and the column at
// each place, left to right, known by the model column it shows.
wxAlignment ToColumnAlignment(int format);
std::vector<int> GetDataViewColumnOrder(const wxDataViewCtrl& list);
// The width a column was given. The toolkit lends the room no column takes
// to the last column on the screen, whose shown width then is more than it
// asked for.
int GetDataViewColumnAskedWidth(const wxDataViewColumn& column);
// The heading's sort arrow on the column of that model column (ascending
// or descending), none on the others.
void SetDataViewSortArrow(const wxDataViewCtrl& list, int modelColumn, bool ascending);
// The width a column of a shown list needs for its heading to show whole
// (its text, the button's padding and a sort arrow it shows), as GTK
// measures the heading's button; 0 when GTK cannot be asked. A column made
// narrower shows its heading cut ("Distan").
// withSortArrow: as it shows when its column is the sort key.
int GetDataViewHeadingWidth(const wxDataViewColumn& column, bool withSortArrow = false);

class ListCtrlBase_t : public wxDataViewCtrl, public ListViewBase_t {
 public:
  // No window yet: Initialize makes it.
  ListCtrlBase_t();
  ListCtrlBase_t(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
  ~ListCtrlBase_t() override;

  // Makes the list in place of the dialog's item with the id (unless the
  // list already has its window), takes the extended styles (replacing
  // the previous ones) and applies the header's layout; the header is not
  // owned and must outlive the list. A dialog without the item throws
  // win::Error_t "Control ID: <id>". The style (kListNoColumnHeader) is
  // the window's own: it holds when Initialize makes the window.
  void Initialize(wxWindow* dialog, int controlId, Header_t* header, long extendedStyle, long style = 0);
  long GetExtendedStyle() const { return m_extendedStyle; }

  // The image list of the kind; the small one gives column 0 its images.
  // Returns the previous one. Not owned.
  wxImageList* SetImageList(wxImageList* list, int which);

  // The row of an item of the control, and the control's item of a row.
  int GetItemIndex(const wxDataViewItem& item) const;
  wxDataViewItem GetItemAt(int item) const;
  void SelectAllItems();
  void DeselectAllItems();
  // The focused row, -1 without one.
  int GetFocusedItem() const;
  void SetFocusedItem(int item);
  void EnsureItemVisible(int item);

  // The sort mark on a heading: on the column only (others lose theirs),
  // GTK's up arrow for ascending, its down arrow for descending. The
  // indicator answers 0 for no mark, 1 ascending, 2 descending (the images
  // of the marks).
  void SetSortIndicator(int column, bool ascending);
  int GetSortIndicator(int column) const;
  // A list its headings sort: each heading is measured with the sort arrow
  // it shows once its column is the sort key, and the columns whose width
  // the user has not changed are widened to that at once.
  void SetSortable(bool sortable);
  bool IsSortable() const { return m_sortable; }

  // ListViewBase_t
  int GetListColumnCount() const override;
  void AppendListColumn(int index, const std::wstring& heading, int format, int width, int minimumWidth) override;
  std::vector<int> GetColumnOrder() const override;
  int GetColumnWidth(int column) const override;
  int GetGivenColumnWidth(int column) const override;
  void SetColumnWidth(int column, int width) override;
  void WidenToHeading(int column) override;
  // A shown column narrower than its rows' texts is widened to them (the
  // list then scrolls sideways); a wider one keeps its width.
  void WidenColumnToContents(int column);
  // The same for each column of the header whose width the user has not
  // changed, neither in an earlier run nor by a drag since (the program's
  // own widths were for a smaller font and shorter texts). A list whose
  // rows are made on demand is measured over its first rows.
  void WidenUnchangedColumnsToContents();
  int MeasureHeadingWidth(int column) const override;
  int MeasureContentsWidth(int column) const override;
  std::vector<int> GetSelectedItems() const override;
  void SetItemSelected(int item, bool selected) override;
  void SetRedraw(bool on) override;
  // GTK draws the rows in a view of its own inside the control's window,
  // which the window's repaint does not reach: rows whose texts changed in
  // place would go on showing the old ones.
  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

 protected:
  // Hooks of derived lists: before the window goes, after the focus left,
  // after it came.
  virtual void OnDestroying() {}
  virtual void OnFocusLost() {}
  virtual void OnFocusGained() {}
  // Shows the column chooser at the point (client coordinates) and returns
  // the chosen id, wxID_NONE when none was chosen.
  virtual int TrackColumnMenu(wxMenu& menu, const wxPoint& point);

  void OnItemsInserted(int first, int count) override;
  void OnItemDeleted(int item) override;
  void OnItemsCleared() override;
  void OnItemChanged(int item) override;
  void OnItemsReordered(const std::vector<int>& order) override;
  int GetFocusRow() const override { return GetFocusedItem(); }
  void SetFocusRow(int item) override { SetFocusedItem(item); }
  // A heading was clicked (the column's index).
  virtual void OnColumnHeaderClick(int /*column*/) {}

 private:
  friend class impl::ListModel_t;
  void CreateList(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style = 0);
  wxDataViewColumn* Column(int column) const;
  int MeasureText(const std::wstring& text) const;
  void OnHeaderRightClick(wxDataViewEvent& event);
  void OnBodyContextMenu(wxDataViewEvent& event);
  void OnSetFocusEvent(wxFocusEvent& event);
  void OnKillFocusEvent(wxFocusEvent& event);
  void OnDestroyEvent(wxWindowDestroyEvent& event);
  // A heading's click, from GTK.
  static void OnGtkHeadingClicked(void* gtkColumn, void* list);
  void ConnectHeadingClick(wxDataViewColumn* column);
  void DisconnectHeadingClicks();
  // Tells the control the rows anew (count, texts, order).
  void ResetModel();
  // The same after changes made while the list did not draw.
  void SyncModelRows();
  // Passes a context menu on to the parent, as the list does not show one.
  void PostContextMenuToParent(const wxPoint& screenPoint);

  impl::ListModel_t* m_model = nullptr;  // the control holds a reference
  std::vector<wxDataViewColumn*> m_columns;  // by column index
  std::vector<int> m_widths;                 // last width set, by column index
  long m_extendedStyle = 0;
  wxImageList* m_imageLists[3] = {nullptr, nullptr, nullptr};
  bool m_frozen = false;
  bool m_repaintPending = false;
  bool m_resetPending = false;
  std::vector<std::pair<void*, unsigned long>> m_headingClicks;  // GTK column, handler
  int m_sortColumn = -1;
  bool m_sortAscending = true;
  bool m_sortable = false;
};

template <class T>
class ListCtrl_t : public ListCtrlBase_t {
 public:
  using ListCtrlBase_t::ListCtrlBase_t;

  // Inserts a row before index (index = count appends) keeping a copy of
  // the key; an index above the count throws glo::OutOfRange_t.
  int InsertItem(int index, const std::wstring& text, const T& key) { return InsertItem(index, text, -1, key); }
  int InsertItem(int index, const std::wstring& text, int image, const T& key) {
    const int at = ListViewBase_t::InsertItem(index, text, image);
    SetItemData(at, std::make_unique<Key_t>(key));
    return at;
  }
  int InsertItem(int index, const std::wstring& text, int image, T&& key) {
    const int at = ListViewBase_t::InsertItem(index, text, image);
    SetItemData(at, std::make_unique<Key_t>(std::move(key)));
    return at;
  }
  // A row without a key is a failed check.
  const T& GetItemKey(int item) const {
    const auto* data = dynamic_cast<const Key_t*>(GetItemData(item));
    glo::Assert(data != nullptr, __FILE__, __LINE__);
    return data->key;
  }
  void SetItemKey(int item, const T& key) { SetItemData(item, std::make_unique<Key_t>(key)); }

  // ---- Sorting. The list is sorted by one column at a time, through the
  // compare function (negative, 0, positive for a before, equal to, after
  // b in that column); descending calls it with the keys swapped, so ties
  // reverse too. The state is the list's own: nothing is stored.
  using Compare_t = std::function<int(const T& a, const T& b, int column)>;
  // A list with a compare function is sorted by a click on any heading.
  void SetCompareFunction(Compare_t compare) {
    m_compare = std::move(compare);
    SetSortable(static_cast<bool>(m_compare));
  }
  void SetSortColumn(int column, bool ascending) {
    m_sortColumn = column;
    m_ascending = ascending;
  }
  int GetSortColumn() const { return m_sortColumn; }
  bool IsSortAscending() const { return m_ascending; }
  void UpdateSortArrows() { SetSortIndicator(m_sortColumn, m_ascending); }
  // Sorts the rows by the sort column; selected rows stay selected. Without
  // a compare function: glo::Assert_t.
  void SortItems() {
    glo::Assert(static_cast<bool>(m_compare), __FILE__, __LINE__);
    const int n = GetItemCount();
    m_sortKeys.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m_sortKeys[static_cast<std::size_t>(i)] = &GetItemKey(i);
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    struct End_t {
      ListCtrl_t& list;
      ~End_t() {
        list.m_sortKeys.clear();
        list.EndSort();
      }
    } end{*this};
    BeginSort(m_sortColumn);
    const int column = m_sortColumn;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return (m_ascending ? CompareRows(a, b, column) : CompareRows(b, a, column)) < 0;
    });
    ReorderItems(order);
  }
  // A click on a heading: the sort column's own toggles the direction,
  // another one becomes the sort column, ascending.
  void OnColumnClick(int column) {
    if (column == m_sortColumn) {
      m_ascending = !m_ascending;
    } else {
      m_sortColumn = column;
      m_ascending = true;
    }
    UpdateSortArrows();
    SortItems();
  }

 protected:
  void OnDestroying() override { DeleteAllItems(); }
  void OnColumnHeaderClick(int column) override {
    if (m_compare) OnColumnClick(column);
  }
  // Around each sort: a list may prepare what its compare function reads.
  virtual void BeginSort(int /*column*/) {}
  virtual void EndSort() {}
  // During a sort: two rows (indexes before the sort) in the column, by the
  // compare function; a list with prepared records may compare them itself.
  virtual int CompareRows(int a, int b, int column) const { return m_compare(SortKey(a), SortKey(b), column); }
  // During a sort: the key of a row (index before the sort).
  const T& SortKey(int row) const { return *m_sortKeys[static_cast<std::size_t>(row)]; }

 private:
  struct Key_t : ItemData_t {
    explicit Key_t(const T& k) : key(k) {}
    T key;
  };
  Compare_t m_compare;
  std::vector<const T*> m_sortKeys;  // during a sort, by row
  int m_sortColumn = 0;
  bool m_ascending = true;
};

}  // namespace afx
