/*
 * Works out the selection, hover and scroll position of a drop-down list as plain numbers,
 * touching no window. Open takes the page size from the items, so they must be loaded first;
 * Layout later replaces it with what the client height holds. Keys, mouse and scroll bar then
 * change the same fields, indexed by item rather than visible row.
 */
#include "afx/AFX_DropDownListModel.h"

#include <algorithm>

#include "glo/GLO_Exception.h"

namespace afx {

const DropDownItem_t& DropDownListModel_t::GetItem(int index) const {
  glo::Assert(index >= 0 && index < GetCount(), __FILE__, __LINE__);
  return m_items[static_cast<std::size_t>(index)];
}

void DropDownListModel_t::Open() {
  m_pageRows = std::min(GetCount(), kMaxPageRows);
  m_selection = m_noDefaultSelection ? -1 : 0;
  m_topRow = 0;
  m_hovering = false;
}

void DropDownListModel_t::Clear() {
  m_items.clear();
  m_selection = -1;
  m_hovering = false;
}

glo::Optional_t<DropDownItem_t> DropDownListModel_t::GetChoice() const {
  if (m_items.empty()) return {};
  if (m_noDefaultSelection && m_selection == -1) return {};
  // A selection outside the items falls back to item 0.
  const int index = m_selection >= 0 && m_selection < GetCount() ? m_selection : 0;
  return m_items[static_cast<std::size_t>(index)];
}

glo::Optional_t<DropDownItem_t> DropDownListModel_t::MoveSelection(int key, bool& animate) {
  // The key moves on from the row under the mouse, so that row becomes the selection first.
  if (m_hovering) {
    m_hovering = false;
    m_selection = m_hover;
  }
  int selection = m_selection;
  switch (key) {
    case kVkPrior: selection -= m_pageRows; break;
    case kVkNext: selection += m_pageRows; break;
    case kVkEnd: selection = GetCount() - 1; break;
    case kVkHome: selection = 0; break;
    case kVkUp: selection -= 1; break;
    case kVkDown: selection += 1; break;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
  // With 20 items, Page Down by 8 from item 15 gives 23 and lands on 19. The inner max keeps the
  // bounds in order for an empty list.
  m_selection = std::clamp(selection, 0, std::max(GetCount() - 1, 0));
  animate = GetCount() <= kMaxAnimatedItems;
  ScrollTo(m_selection);
  return GetChoice();
}

std::vector<int> DropDownListModel_t::ScrollTo(int index) {
  std::vector<int> steps;
  // With 8 rows and top row 8, item 19 gives the steps 9, 10, 11, 12.
  if (index >= m_topRow + m_pageRows) {
    while (index >= m_topRow + m_pageRows && m_topRow + m_pageRows < GetCount()) steps.push_back(++m_topRow);
  } else if (index < m_topRow) {
    while (m_topRow > index && m_topRow > 0) steps.push_back(--m_topRow);
  }
  return steps;
}

void DropDownListModel_t::Layout(int clientHeight) {
  if (m_items.empty()) return;
  m_pageRows = rowHeight > 0 ? std::max(clientHeight, 0) / rowHeight : 0;
  m_scrollBarVisible = GetCount() - 1 >= m_pageRows;
  if (m_topRow + m_pageRows > GetCount()) m_topRow = std::max(GetCount() - m_pageRows, 0);
}

int DropDownListModel_t::RowAt(int y) const {
  if (y < 0 || rowHeight <= 0) return -1;
  const int row = y / rowHeight + m_topRow;
  // A partly visible bottom row counts as none: 100 pixels at row height 16 hold 6 rows, so y 96
  // to 99 gives -1.
  return row < GetCount() && y < m_pageRows * rowHeight ? row : -1;
}

bool DropDownListModel_t::SetHover(int row) {
  // A negative row leaves the earlier hover as it was.
  if (row < 0) return false;
  const bool changed = !m_hovering || m_hover != row;
  m_hover = row;
  m_hovering = true;
  return changed;
}

bool DropDownListModel_t::TakeHover() {
  if (!m_hovering) return false;
  m_selection = m_hover;
  return true;
}

bool DropDownListModel_t::Scroll(int code, int trackPosition) {
  const int top = ScrollTopRow(m_topRow, code, m_pageRows, trackPosition, GetCount() - m_pageRows);
  const bool changed = top != m_topRow;
  m_topRow = top;
  return changed;
}

int ScrollTopRow(int top, int code, int pageRows, int trackPosition, int lastTop) {
  glo::Assert(code >= 0 && code <= 8, __FILE__, __LINE__);
  switch (code) {
    case 0: top -= 1; break;            // line up
    case 1: top += 1; break;            // line down
    case 2: top -= pageRows; break;     // page up
    case 3: top += pageRows; break;     // page down
    case 5: top = trackPosition; break; // thumb track
    default: break;                     // position, top, bottom, end: kept
  }
  // lastTop is negative when the rows outnumber the items; the top row is then 0.
  return std::clamp(top, 0, std::max(lastTop, 0));
}

}  // namespace afx
