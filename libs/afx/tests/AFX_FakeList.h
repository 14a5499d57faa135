/*
 * Fills in the display side of the list view base class with plain containers, so that code
 * working through that class can run in a test. The vector's order is the display order, while
 * each column keeps its own index, so lookups go by index and never by place. Tests also read and
 * change the containers directly.
 */
#pragma once
// A report list without a display: columns, widths and the selection in
// memory. Texts measure 10 pixels a character; headings have 20 more.

#include <algorithm>
#include <set>

#include "afx/AFX_Header.h"
#include "afx/AFX_ListView.h"
#include "glo/GLO_Exception.h"

namespace afxtest {

class FakeList_t : public afx::ListViewBase_t {
 public:
  struct Column_t {
    int index;
    std::wstring heading;
    int format;
    int width;
    int minimumWidth;
  };

  int GetListColumnCount() const override { return static_cast<int>(columns.size()); }
  void AppendListColumn(int index, const std::wstring& heading, int format, int width, int minimumWidth) override {
    // The column is stored with width 0 first, because the given width may be a fit code, and
    // measuring needs the heading to be in place.
    columns.push_back({index, heading, format, 0, minimumWidth});
    SetColumnWidth(index, width);
  }
  std::vector<int> GetColumnOrder() const override {
    std::vector<int> order;
    for (const auto& c : columns) order.push_back(c.index);
    return order;
  }
  int GetColumnWidth(int column) const override { return Find(column).width; }
  void SetColumnWidth(int column, int width) override {
    // Fit codes are replaced by a measured width at once: "Notes" gives 10 * 5 + 20 = 70.
    if (width == afx::kWidthFitHeading) width = MeasureHeadingWidth(column);
    if (width == afx::kWidthFitContents) width = MeasureContentsWidth(column);
    Find(column).width = std::max(width, 0);
  }
  int MeasureHeadingWidth(int column) const override {
    return 10 * static_cast<int>(Find(column).heading.size()) + 20;
  }
  int MeasureContentsWidth(int column) const override {
    int widest = 0;
    for (int i = 0; i < GetItemCount(); ++i) widest = std::max(widest, 10 * static_cast<int>(GetItemText(i, column).size()));
    return widest;
  }
  std::vector<int> GetSelectedItems() const override { return {selected.begin(), selected.end()}; }
  void SetItemSelected(int item, bool on) override {
    if (on) {
      selected.insert(item);
    } else {
      selected.erase(item);
    }
  }
  void SetRedraw(bool on) override { redrawOffCount += on ? 0 : 1; }

  // A user drags the column at place `from` to place `to`.
  void MoveColumn(int from, int to) {
    // Copied before the erase, which destroys the original. The target place counts after the
    // removal, so 0 to 2 of three columns means the right end.
    const Column_t moved = columns[static_cast<std::size_t>(from)];
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + to, moved);
  }

  std::vector<Column_t> columns;  // in display order
  std::set<int> selected;
  int redrawOffCount = 0;

 private:
  Column_t& Find(int column) {
    for (auto& c : columns) {
      if (c.index == column) return c;
    }
    throw glo::Assert_t(__FILE__, __LINE__);
  }
  // Casting const away is harmless here, as the other Find only searches.
  const Column_t& Find(int column) const { return const_cast<FakeList_t*>(this)->Find(column); }
};

}  // namespace afxtest
