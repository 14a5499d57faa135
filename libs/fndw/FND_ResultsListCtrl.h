#pragma once
// The list of found places that fills while a search runs: Name with the
// place's icon and the search text highlighted, Distance and Bearing from
// the reference position, sorting by a column, and a listener told of
// selection and activation. Rows refer to results their owner keeps.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dataview.h>

#include "afx/AFX_Header.h"
#include "afx/AFX_ListView.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "win/WIN_RegKey.h"

namespace gdi {
class ImageList_t;
}

namespace fnd {

class ResultIntf_t;

// One row: the result's index among its owner's results (-1 the "No items
// found" row), the result, and the leg from the reference position.
struct DisplayItem_t {
  int index = -1;
  const ResultIntf_t* result = nullptr;
  glo::Optional_t<geo::Vector_t> leg;
};

class ResultsListListenerIntf_t {
 public:
  virtual ~ResultsListListenerIntf_t() = default;
  virtual void OnResultActivated() = 0;
  virtual void OnSelectionCleared() = 0;
  // Several rows selected, in row order.
  virtual void OnResultsSelected(const std::vector<DisplayItem_t>& items, bool notify) = 0;
  virtual void OnResultSelected(int index, bool notify) = 0;
};

// The columns Name, and Distance and Bearing with a reference position,
// their layout kept under "Header" of the dialog's key. The set has three
// columns either way, so that a dialog opened without a reference position
// keeps the layout one with it left.
class ResultsHeader_t : public afx::Header_t {
 public:
  static constexpr unsigned kTextName = 7300, kTextDistance = 7301, kTextBearing = 7302;
  ResultsHeader_t(const win::RegKey_t& dialogKey, bool withDistance);
};

class ResultsListCtrl_t : public wxDataViewCtrl, public afx::ColumnHostIntf_t, public glo::NonCopyable_t {
 public:
  static constexpr unsigned kTextNoItems = 7203;
  enum Column_t { kNameColumn = 0, kDistanceColumn = 1, kBearingColumn = 2 };

  // Takes the place of the control of that id below the parent (a
  // placeholder of the dialog's layout), with the column layout kept under
  // the dialog's key. An unsortable list shows no sort arrow and a click on
  // a heading leaves its rows in their order.
  ResultsListCtrl_t(wxWindow* parent, int id, const win::RegKey_t& dialogKey, bool withDistance, bool multiple,
                    bool sortable);
  // The layout the user left goes back to the registry.
  ~ResultsListCtrl_t() override;

  // The column host of the header.
  int GetListColumnCount() const override { return static_cast<int>(GetColumnCount()); }
  void AppendListColumn(int index, const std::wstring& heading, int format, int width, int minimumWidth) override;
  std::vector<int> GetColumnOrder() const override;
  int GetColumnWidth(int column) const override;
  void WidenToHeading(int column) override;

  void SetListener(ResultsListListenerIntf_t* listener) { m_listener = listener; }
  // Appends a row; with remembered it comes selected and focused.
  void AddResult(const ResultIntf_t& result, int index, const glo::Optional_t<geo::Position_t>& reference,
                 bool remembered);
  void AddNoItemsRow();
  bool HasNoResults() const;
  // Every row goes; nothing is told.
  void DeleteAllRows();
  // The distance and bearing texts again (the units may have changed).
  void UpdateDistanceTexts();
  // The name column takes the client width the other columns leave (never
  // less than its minimum).
  void FitNameColumn();
  // Selects the row and makes it the list's current one, leaving the
  // keyboard where it is; a failed check without results or beyond the rows.
  void SelectItem(int row);
  // Selects or deselects a row, telling nothing.
  void SetRowSelected(std::size_t row, bool selected);
  // Sorts by the column (a column sorted last reverses), telling nothing;
  // its heading shows the order's arrow, the others none.
  void SortBy(Column_t column, bool ascending);
  // The arrow of the column and order the list sorts by, without sorting
  // (none on an unsortable list).
  void ShowSortArrow();
  bool IsSortable() const { return m_sortable; }
  void Resort();
  Column_t GetSortColumn() const { return m_sortColumn; }
  // The text (upper-cased already) and the locale the names are matched in.
  void SetHighlight(const std::wstring& text, unsigned locale);
  const std::wstring& GetHighlight() const { return m_highlight; }

  std::size_t GetRowCount() const { return m_rows.size(); }
  const DisplayItem_t& GetRow(std::size_t row) const { return m_rows.at(row).item; }
  // The row of the result index, or -1.
  int FindRow(int index) const;
  int GetIcon(std::size_t row) const { return m_rows.at(row).icon; }
  bool IsRowRemembered(std::size_t row) const { return m_rows.at(row).remembered; }
  std::wstring GetCellText(std::size_t row, Column_t column) const;
  // Selected rows in row order.
  std::vector<int> GetSelectedRows() const;
  // Rows the client area shows whole at 26 pixels a row, plus one.
  std::uint16_t CountVisibleRows() const;

  // What a change of the selection tells the listener (also run by the
  // window's own selection event).
  void NotifySelection();
  void NotifyActivated();

  // For the name column's drawing.
  const gdi::ImageList_t* GetImageList(std::size_t row) const;
  const wxBitmap& GetIconBitmap(std::size_t row) const;
  // The shared icons were rebuilt: the pictures made from them go and the
  // rows are painted again.
  void OnImagesChanged();
  std::size_t GetCachedIconCount() const { return m_bitmaps.size(); }

 private:
  struct Row_t {
    DisplayItem_t item;
    int icon = 1;
    std::wstring name, distance, bearing;
    bool remembered = false;
  };
  class Model_t;
  class NameRenderer_t;
  void WriteLeg(Row_t& row) const;
  void Refill();
  bool Less(const Row_t& a, const Row_t& b) const;

  ResultsListListenerIntf_t* m_listener = nullptr;
  std::unique_ptr<ResultsHeader_t> m_header;
  // By column index; the widths asked for, until GTK gives the shown ones.
  std::vector<wxDataViewColumn*> m_columns;
  std::vector<int> m_widths;
  bool m_withDistance;
  bool m_sortable;
  bool m_notify = true;
  bool m_quiet = false;
  std::vector<Row_t> m_rows;
  Model_t* m_model;
  // The list starts as sorted by name ascending (the arrow the Name heading
  // starts with), so that a first click on Distance puts the nearest first.
  Column_t m_sortColumn = kNameColumn;
  bool m_ascending = true;
  std::wstring m_highlight;
  unsigned m_locale = 0;
  std::vector<int> m_lastSelection;
  mutable std::map<std::pair<const gdi::ImageList_t*, int>, wxBitmap> m_bitmaps;
};

}  // namespace fnd
