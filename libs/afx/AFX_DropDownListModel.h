#pragma once
// The state of a drop-down list without its window: the matches, the rows
// that fit, the first visible row, the keyboard selection and the row under
// the mouse, and the rules that move them.

#include <string>
#include <vector>

#include "glo/GLO_Optional.h"

namespace afx {

// Virtual keys the lists and boxes handle.
enum : int {
  kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkPrior = 0x21, kVkNext = 0x22,
  kVkEnd = 0x23, kVkHome = 0x24, kVkUp = 0x26, kVkDown = 0x28,
};

// The top row after a vertical scroll bar's code (SB_LINEUP 0 ...
// SB_ENDSCROLL 8; another is a failed check), kept in 0..lastTop.
int ScrollTopRow(int top, int code, int pageRows, int trackPosition, int lastTop);

struct DropDownItem_t {
  std::wstring text;     // what the box shows while it has the focus (what was typed)
  std::wstring display;  // what the list shows, and the box without the focus
  int value = -1;        // -1: no item
  friend bool operator==(const DropDownItem_t&, const DropDownItem_t&) = default;
};

class DropDownListModel_t {
 public:
  using Item_t = DropDownItem_t;
  static constexpr int kMaxPageRows = 8;
  // Lists with more items scroll to a new selection at once.
  static constexpr int kMaxAnimatedItems = 50;

  explicit DropDownListModel_t(bool noDefaultSelection) : m_noDefaultSelection(noDefaultSelection) {}

  std::vector<Item_t>& Items() { return m_items; }
  const std::vector<Item_t>& Items() const { return m_items; }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  // An index at or beyond the count is a failed check.
  const Item_t& GetItem(int index) const;

  // The list opens: as many rows as items, 8 at most; no selection with
  // noDefaultSelection, else the first item; the top row first.
  void Open();
  // The list closes: no items, no selection.
  void Clear();

  // Nothing without items, or without a selection when noDefaultSelection;
  // otherwise the selected item, the first one standing for no selection.
  glo::Optional_t<Item_t> GetChoice() const;
  // Moves the selection by the key (PageUp/PageDown by a page, Home, End,
  // Up, Down; another key is a failed check), within the items, scrolls it
  // into view and returns the choice. `animate` tells whether the scroll
  // is to be shown step by step (short lists only).
  glo::Optional_t<Item_t> MoveSelection(int key, bool& animate);
  // The top rows, step by step, that bring the item into view (empty when
  // it is in view); the last one is the new top row.
  std::vector<int> ScrollTo(int index);

  // The client area is that high: the rows that fit; the scroll bar shows
  // when the items do not. The top row stays inside the items.
  void Layout(int clientHeight);
  bool IsScrollBarVisible() const { return m_scrollBarVisible; }
  // The item in the row at y (client coordinates), -1 when none.
  int RowAt(int y) const;
  // The mouse is over the row (-1: over no item); true when that changed
  // the highlighted row.
  bool SetHover(int row);
  // The selection takes the row under the mouse; false when there is none.
  bool TakeHover();
  // The row painted highlighted: the one under the mouse, else the
  // selection.
  int GetHighlighted() const { return m_hovering ? m_hover : m_selection; }
  // Scroll codes of a vertical bar (SB_LINEUP 0 ... SB_ENDSCROLL 8): the
  // new top row; a code above 8 is a failed check. True when it changed.
  bool Scroll(int code, int trackPosition);

  int rowHeight = 16;
  int GetTopRow() const { return m_topRow; }
  void SetTopRow(int row) { m_topRow = row; }
  int GetPageRows() const { return m_pageRows; }
  int GetSelection() const { return m_selection; }
  void SetSelection(int index) { m_selection = index; }
  bool IsHovering() const { return m_hovering; }
  int GetHover() const { return m_hover; }
  bool HasNoDefaultSelection() const { return m_noDefaultSelection; }

 private:
  std::vector<Item_t> m_items;
  int m_topRow = 0;
  int m_pageRows = 0;
  int m_selection = -1;
  int m_hover = -1;
  bool m_hovering = false;
  bool m_noDefaultSelection;
  bool m_scrollBarVisible = false;
};

}  // namespace afx
