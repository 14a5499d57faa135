/*
 * Keeps the state of a drop-down of images in titled groups and does its arithmetic without a
 * window. A group maps positions to cells and remembers the rectangles of its last layout; the
 * grid strings the groups together into one run of rows, title rows included, and scrolls over it
 * with m_topRow and m_pageRows. Open comes first, then Layout with the real height, then
 * LayoutGroups at each paint. Hit tests read what LayoutGroups left behind, so they answer for the
 * last painted state.
 */
#include "afx/AFX_ImageGrid.h"

#include <algorithm>
#include <cmath>

#include "afx/AFX_DropDownListModel.h"
#include "glo/GLO_Exception.h"

namespace afx {

// The row count is the images divided by eight, rounded up, plus the title row: 9 images give (9 +
// 7) / 8 + 1 = 3 rows, and none give 1, the title alone.
ImageSelectorGroup_t::ImageSelectorGroup_t(const std::wstring& title, const std::vector<gui::ImageIndex_t>& images,
                                           int titleHeight, int imageWidth, int imageHeight)
    : m_title(title),
      m_images(images),
      m_titleHeight(titleHeight),
      m_rows((static_cast<int>(images.size()) + kColumns - 1) / kColumns + 1) {
  SetImageSize(imageWidth, imageHeight);
}

// The title row is as high as an image row, so the cell takes the larger of both heights. The 6
// extra pixels leave room around the image.
void ImageSelectorGroup_t::SetImageSize(int imageWidth, int imageHeight) {
  // Computed through single precision and rounded, as the sizes always were.
  m_cellHeight = static_cast<int>(std::lround(std::max(static_cast<float>(m_titleHeight), imageHeight + 6.0f)));
  m_cellWidth = static_cast<int>(std::lround(imageWidth + 6.0f));
}

int ImageSelectorGroup_t::PositionOf(const GridCell_t& cell) const {
  glo::Assert(cell.row >= 1 && cell.row < m_rows && cell.column >= 0 && cell.column < kColumns, __FILE__, __LINE__);
  // Row 0 is the title, so row 2, column 3 is position 8 + 3 = 11. The second check catches cells
  // past the end of a short last row.
  const int position = (cell.row - 1) * kColumns + cell.column;
  glo::Assert(position < GetCount(), __FILE__, __LINE__);
  return position;
}

GridCell_t ImageSelectorGroup_t::CellOf(int position) const {
  glo::Assert(position >= 0 && position < GetCount(), __FILE__, __LINE__);
  // The half keeps multiples of eight out of the row before: position 8 gives ceil(8.5 / 8) = 2,
  // where 8 / 8 would give 1. Position 7 still gives row 1.
  const int row = static_cast<int>(std::ceil((position + 0.5) / kColumns));
  return {row, position - (row - 1) * kColumns};
}

bool ImageSelectorGroup_t::Contains(int image) const {
  return std::any_of(m_images.begin(), m_images.end(), [image](const gui::ImageIndex_t& i) { return i.image == image; });
}

GridCell_t ImageSelectorGroup_t::FindImage(int image) const {
  for (int p = 0; p < GetCount(); ++p) {
    if (m_images[static_cast<std::size_t>(p)].image == image) return CellOf(p);
  }
  // Callers ask Contains first; an image that is not in the group is a failed check.
  throw glo::Assert_t(__FILE__, __LINE__);
}

const gui::ImageIndex_t& ImageSelectorGroup_t::GetItem(const GridCell_t& cell) const {
  return m_images[static_cast<std::size_t>(PositionOf(cell))];
}

bool ImageSelectorGroup_t::IsValidCell(const GridCell_t& cell) const {
  if (cell.row < 1 || cell.column < 0 || cell.row >= m_rows || cell.column >= kColumns) return false;
  return (cell.row - 1) * kColumns + cell.column < GetCount();
}

glo::Optional_t<unsigned> ImageSelectorGroup_t::GetTextId(const GridCell_t& cell) const {
  if (!IsValidCell(cell) || GetItem(cell).textId == 0) return {};
  return GetItem(cell).textId;
}

glo::Optional_t<wxRect> ImageSelectorGroup_t::GetCellRect(const GridCell_t& cell) const {
  if (!IsValidCell(cell)) return {};
  const auto found = m_cellRects.find(PositionOf(cell));
  if (found == m_cellRects.end()) return {};
  return found->second;
}

void ImageSelectorGroup_t::ClearLayout() {
  m_paintedRect = wxRect();
  m_firstPaintedRow = m_lastPaintedRow = -1;
  m_cellRects.clear();
}

// Rows are added to the band one by one, and a cell's top is found by going back one cell height
// from the band's present bottom. With y 0, height 22 and rows 0 to 1 the title makes the band 22
// high, the image row makes it 44, and the cells start at 43 + 1 - 22 = 22.
wxRect ImageSelectorGroup_t::Layout(int y, int clientWidth, int firstRow, int lastRow) {
  m_cellRects.clear();
  wxRect band(0, y, clientWidth, 0);
  int row = firstRow;
  if (firstRow == 0) {
    band.height += m_cellHeight;  // the title row
    row = 1;
  }
  // lastRow is inclusive, and as the title is row 0, image row r ends before position r * 8. With
  // lastRow 0 nothing but the title is laid out.
  const int end = std::min(lastRow * kColumns, GetCount());
  int position = (row - 1) * kColumns;
  // The first image row gets its height here; the loop adds height only where a later row begins.
  if (position < end) band.height += m_cellHeight;
  for (; position < end; ++position) {
    const int column = position % kColumns;
    if (column == 0 && position > (row - 1) * kColumns) band.height += m_cellHeight;
    m_cellRects[position] = wxRect(column * m_cellWidth, band.GetBottom() + 1 - m_cellHeight, m_cellWidth, m_cellHeight);
  }
  m_paintedRect = band;
  m_firstPaintedRow = firstRow;
  m_lastPaintedRow = lastRow;
  return band;
}

glo::Optional_t<GridCell_t> ImageSelectorGroup_t::HitTest(const wxPoint& point) const {
  // Groups without images are refused here, as LastCell below would be a failed check for them.
  if (m_paintedRect.IsEmpty() || !m_paintedRect.Contains(point) || GetCount() == 0) return {};
  // Right of the eighth column belongs to the row's last column.
  const int column = std::min(point.x / std::max(m_cellWidth, 1), kColumns - 1);
  const int offset = (point.y - m_paintedRect.GetTop()) / std::max(m_cellHeight, 1);
  if (m_firstPaintedRow == 0 && offset == 0) return GridCell_t{1, 0};
  const int row = m_firstPaintedRow + offset;
  const int position = (row - 1) * kColumns + column;
  // A point right of the last image in a short row, or on a row not laid out, falls through to the
  // last cell.
  if (row >= 1 && position < GetCount() && position < m_lastPaintedRow * kColumns) return GridCell_t{row, column};
  return LastCell();
}

// Left and Right wrap inside the row. Up and Down can leave the group, and a row of -1 on entry
// means the cell is coming in from a neighbouring group.
bool ImageSelectorGroup_t::Move(int key, GridCell_t& cell) const {
  switch (key) {
    case kVkGridHome: cell = {1, 0}; return true;
    case kVkGridEnd: cell = LastCell(); return true;
    case kVkLeft:
      glo::Assert(cell.row >= 1 && cell.row < m_rows, __FILE__, __LINE__);
      cell.column = cell.column == 0 ? kColumns - 1 : cell.column - 1;
      // In a group of 10 images Left from {2, 0} tries column 7, which row 2 lacks, and lands on
      // the last cell, {2, 1}.
      if (!IsValidCell(cell)) cell = LastCell();
      return true;
    case kVkRight:
      glo::Assert(cell.row >= 1 && cell.row < m_rows, __FILE__, __LINE__);
      cell.column = cell.column == kColumns - 1 ? 0 : cell.column + 1;
      if (!IsValidCell(cell)) cell.column = 0;
      return true;
    case kVkGridUp:
      glo::Assert(cell.column >= 0 && cell.column < kColumns, __FILE__, __LINE__);
      cell.row = cell.row == -1 ? m_rows - 1 : cell.row - 1;
      // Coming in from below with a column the short last row lacks, the cell goes one row higher.
      // If that is the title row, the group has no such column and is passed over.
      if (cell.row > 0 && !IsValidCell(cell)) cell.row -= 1;
      if (cell.row <= 0) {
        cell.row = -1;
        return false;
      }
      return true;
    case kVkGridDown:
      glo::Assert(cell.column >= 0 && cell.column < kColumns, __FILE__, __LINE__);
      cell.row = cell.row == -1 ? 1 : cell.row + 1;
      // A short last row without this column counts as the end of the group, so Down goes on to
      // the next group.
      if (cell.row >= m_rows || !IsValidCell(cell)) {
        cell.row = -1;
        return false;
      }
      return true;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

void ImageGrid_t::AddGroup(const std::wstring& title, const std::vector<gui::ImageIndex_t>& images, int imageWidth,
                           int imageHeight) {
  // The group copies the title height, so SetTitleHeight must be called before groups are added; a
  // later change does not reach them.
  m_groups.emplace_back(title, images, m_titleHeight, imageWidth, imageHeight);
  Recompute();
}

void ImageGrid_t::SetImageSize(int imageWidth, int imageHeight) {
  for (auto& group : m_groups) group.SetImageSize(imageWidth, imageHeight);
  Recompute();
}

void ImageGrid_t::Recompute() {
  // Starting from zero lets the maxima shrink when SetImageSize makes the cells smaller.
  m_totalRows = m_contentWidth = m_rowHeight = m_largestGroup = 0;
  for (const auto& group : m_groups) {
    m_totalRows += group.GetRows();
    m_contentWidth = std::max(m_contentWidth, group.GetCellWidth() * ImageSelectorGroup_t::kColumns);
    m_rowHeight = std::max(m_rowHeight, group.GetCellHeight());
    m_largestGroup = std::max(m_largestGroup, group.GetCount());
  }
}

int ImageGrid_t::RowsBefore(int group) const {
  int rows = 0;
  for (int g = 0; g < group; ++g) rows += m_groups[static_cast<std::size_t>(g)].GetRows();
  return rows;
}

void ImageGrid_t::Open(int image) {
  glo::Assert(!m_groups.empty(), __FILE__, __LINE__);
  // The page size has to be set before SelectImage, because EnsureVisible scrolls by it.
  m_pageRows = std::min(m_totalRows, kMaxPageRows);
  m_hovering = false;
  SelectImage(image);
}

void ImageGrid_t::SelectImage(int image) {
  m_topRow = 0;
  m_current = GridPosition_t();
  // When several groups hold the image, the first one wins. When none does, m_current stays
  // invalid and the list opens at the top.
  for (std::size_t g = 0; g < m_groups.size(); ++g) {
    if (!m_groups[g].Contains(image)) continue;
    m_current = {static_cast<int>(g), m_groups[g].FindImage(image)};
    break;
  }
  if (m_current.IsValid()) EnsureVisible(m_current);
}

wxSize ImageGrid_t::GetDropDownSize(int scrollBarWidth, int border) const {
  return {m_contentWidth + scrollBarWidth, m_rowHeight * m_pageRows + 2 * border};
}

void ImageGrid_t::Layout(int clientHeight) {
  if (m_groups.empty()) return;
  m_pageRows = m_rowHeight > 0 ? std::max(clientHeight, 0) / m_rowHeight : 0;
  // The bar shows when there are more rows than fit: 9 rows on a page of 8 need it, 8 rows do not.
  m_scrollBarVisible = m_totalRows - 1 >= m_pageRows;
  // Pulls the top row back when the page has grown: with 10 rows, a page of 8 and top row 5 it
  // becomes 2, so no empty rows show at the end.
  if (m_topRow + m_pageRows > m_totalRows) m_topRow = std::max(0, m_totalRows - m_pageRows);
}

void ImageGrid_t::LayoutGroups(int clientWidth) {
  int y = 0;
  int h = 0;
  for (std::size_t g = 0; g < m_groups.size(); ++g) {
    ImageSelectorGroup_t& group = m_groups[g];
    // h counts the rows above the group, while y counts the pixels already used. Groups out of
    // view lose their layout, or old rectangles would still answer hit tests.
    if (h >= m_topRow + m_pageRows) {
      group.ClearLayout();
      continue;
    }
    if (h + group.GetRows() - 1 < m_topRow) {
      group.ClearLayout();
    } else {
      const int firstRow = m_topRow > h ? m_topRow - h : 0;
      // With top row 2, a page of 8 and a first group of 5 rows, that group shows rows 2 to 4. A
      // longer second group then has h = 5 and shows rows 0 to 4, which fills the 8 rows.
      const int lastRow = std::min(m_pageRows + m_topRow - h - 1, group.GetRows() - 1);
      y = group.Layout(y, clientWidth, firstRow, lastRow).GetBottom() + 1;
    }
    h += group.GetRows();
  }
}

glo::Optional_t<gui::ImageIndex_t> ImageGrid_t::GetCurrentImage() const {
  if (m_groups.empty()) return {};
  if (m_current.group >= 0 && m_current.group < static_cast<int>(m_groups.size())) {
    const ImageSelectorGroup_t& group = m_groups[static_cast<std::size_t>(m_current.group)];
    if (group.IsValidCell(m_current.cell)) return group.GetItem(m_current.cell);
    // A position with a group but no usable cell stands for that group's first image.
    if (group.IsValidCell({1, 0})) return group.GetItem({1, 0});
    return {};
  }
  if (m_fallbackToFirst && m_groups[0].IsValidCell({1, 0})) return m_groups[0].GetItem({1, 0});
  return {};
}

glo::Optional_t<gui::ImageIndex_t> ImageGrid_t::Move(int key, bool& animate) {
  glo::Assert(key >= kVkGridEnd && key <= kVkGridDown, __FILE__, __LINE__);
  animate = m_totalRows <= kMaxAnimatedRows;
  // A key goes on from the cell under the mouse, if there is one, and ends the hovering, so the
  // highlight returns to the current cell.
  if (m_hovering && m_hover.IsValid()) m_current = m_hover;
  m_hovering = false;
  if (m_current.group < 0) {
    // With nothing current the first key only picks the first image; it does not move as well.
    if (m_fallbackToFirst && !m_groups.empty()) m_current = {0, {1, 0}};
    return GetCurrentImage();
  }
  const int last = static_cast<int>(m_groups.size()) - 1;
  const GridPosition_t old = m_current;
  auto group = [this](int g) -> const ImageSelectorGroup_t& { return m_groups[static_cast<std::size_t>(g)]; };
  switch (key) {
    case kVkGridEnd: m_current = {last, group(last).LastCell()}; break;
    case kVkGridHome: m_current = {0, {1, 0}}; break;
    case kVkLeft:
    case kVkRight: group(m_current.group).Move(key, m_current.cell); break;
    case kVkGridUp:
    case kVkGridDown: {
      const int step = key == kVkGridUp ? -1 : 1;
      GridCell_t cell = m_current.cell;
      int g = m_current.group;
      while (!group(g).Move(key, cell)) {
        g += step;
        if (g < 0 || g > last) {
          m_current = old;  // no group further: the old cell stays
          break;
        }
        // The next group is entered with row -1 and the old column, so Up starts at its last row
        // and Down at its first.
        cell = {-1, old.cell.column};
      }
      // g is out of range when the groups ran out, and the old position put back above must then
      // stay.
      if (g >= 0 && g <= last) m_current = {g, cell};
      break;
    }
  }
  if (m_current.IsValid()) EnsureVisible(m_current);
  return GetCurrentImage();
}

std::vector<int> ImageGrid_t::EnsureVisible(const GridPosition_t& p) {
  glo::Assert(p.IsValid(), __FILE__, __LINE__);
  std::vector<int> steps;
  // Rows count through all groups. With 20 rows, a page of 8 and top row 0, row 9 gives the steps
  // 1, 2, 3: rows 3 to 10 then show, with one row below the target. m_topRow is already at the
  // last step on return.
  const int r = RowsBefore(p.group) + p.cell.row;
  if (m_topRow + 1 <= r && r < m_topRow + m_pageRows - 1) return steps;
  if (r > m_topRow) {
    while (m_topRow < m_totalRows - m_pageRows && m_topRow + m_pageRows - 1 <= r) steps.push_back(++m_topRow);
  } else {
    while (m_topRow > 0 && r < m_topRow + 1) steps.push_back(--m_topRow);
  }
  return steps;
}

bool ImageGrid_t::Scroll(int code, int trackPosition) {
  const int top = ScrollTopRow(m_topRow, code, m_pageRows, trackPosition, m_totalRows - m_pageRows);
  const bool changed = top != m_topRow;
  m_topRow = top;
  return changed;
}

glo::Optional_t<GridPosition_t> ImageGrid_t::HitTest(const wxPoint& point) const {
  for (std::size_t g = 0; g < m_groups.size(); ++g) {
    const glo::Optional_t<GridCell_t> cell = m_groups[g].HitTest(point);
    if (cell.IsSet()) return GridPosition_t{static_cast<int>(g), cell.Get()};
  }
  return {};
}

bool ImageGrid_t::HoverAt(const wxPoint& point) {
  const glo::Optional_t<GridPosition_t> hit = HitTest(point);
  // Off every cell the last hover stays as it is, so callers that need to know must ask IsHovering
  // too.
  if (!hit.IsSet()) return false;
  const bool changed = !m_hovering || !(m_hover == hit.Get());
  m_hover = hit.Get();
  m_hovering = true;
  return changed;
}

bool ImageGrid_t::TakeHover() {
  if (!m_hovering) return false;
  m_current = m_hover;
  return true;
}

GridCell_t ImageGrid_t::GetHighlightedCell(int group) const {
  const GridPosition_t& p = m_hovering ? m_hover : m_current;
  // The hover hides the current cell. The empty cell returned for other groups equals no real
  // cell, so nothing is highlighted there.
  return p.group == group ? p.cell : GridCell_t();
}

int ImageGrid_t::GetToolId(const GridPosition_t& p) const {
  // The id is 8 + position + group * (m_largestGroup + 1), so groups cannot overlap: with a
  // largest group of 10, group 0 ends at 17 and group 1 begins at 19.
  return 8 * p.cell.row + p.group * (m_largestGroup + 1) + p.cell.column;
}

}  // namespace afx
