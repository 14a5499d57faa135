#pragma once
// The image selector's drop-down without its window: images in titled groups
// of eight to a row, the rows that fit, the keyboard and mouse positions,
// hit testing over the last painted layout, moves and scrolling.

#include <wx/gdicmn.h>

#include <map>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"

namespace gui {

// An image of an image list and the string id of its name (0: none).
// Changes are told by the image alone.
struct ImageIndex_t {
  int image = -1;
  unsigned textId = 0;
  friend bool operator==(const ImageIndex_t&, const ImageIndex_t&) = default;
};

}  // namespace gui

namespace afx {

// Keys of the grid: End, Home, Left, Up, Right, Down.
enum : int { kVkGridEnd = 0x23, kVkGridHome = 0x24, kVkLeft = 0x25, kVkGridUp = 0x26, kVkRight = 0x27, kVkGridDown = 0x28 };

struct ImageSelectorGroupDesc_t {
  std::wstring title;
  std::vector<gui::ImageIndex_t> images;
};

// A cell: row 1 .. rows-1 (row 0 is the title), column 0 .. 7; -1 none.
struct GridCell_t {
  int row = -1;
  int column = -1;
  friend bool operator==(const GridCell_t&, const GridCell_t&) = default;
};

class ImageSelectorGroup_t {
 public:
  static constexpr int kColumns = 8;

  ImageSelectorGroup_t(const std::wstring& title, const std::vector<gui::ImageIndex_t>& images, int titleHeight,
                       int imageWidth, int imageHeight);
  void SetImageSize(int imageWidth, int imageHeight);

  const std::wstring& GetTitle() const { return m_title; }
  int GetCount() const { return static_cast<int>(m_images.size()); }
  int GetRows() const { return m_rows; }
  int GetCellWidth() const { return m_cellWidth; }
  int GetCellHeight() const { return m_cellHeight; }

  // Position <-> cell; rows, columns and positions out of range are failed
  // checks.
  int PositionOf(const GridCell_t& cell) const;
  GridCell_t CellOf(int position) const;
  bool Contains(int image) const;
  GridCell_t FindImage(int image) const;
  const gui::ImageIndex_t& GetItem(const GridCell_t& cell) const;
  bool IsValidCell(const GridCell_t& cell) const;
  GridCell_t LastCell() const { return CellOf(GetCount() - 1); }
  glo::Optional_t<unsigned> GetTextId(const GridCell_t& cell) const;
  glo::Optional_t<wxRect> GetCellRect(const GridCell_t& cell) const;

  // Lays out the rows firstRow..lastRow in a band from y down, as painting
  // does; returns the band. Each drawn cell's rectangle is kept.
  wxRect Layout(int y, int clientWidth, int firstRow, int lastRow);
  // Forgets the layout (the group was scrolled off above).
  void ClearLayout();
  // The cell under the point, when the group was laid out there.
  glo::Optional_t<GridCell_t> HitTest(const wxPoint& point) const;
  // Moves the cell by the key; false (row -1) when it left the group.
  bool Move(int key, GridCell_t& cell) const;

  // The painted layout, for drawing.
  const std::map<int, wxRect>& GetCellRects() const { return m_cellRects; }
  const wxRect& GetPaintedRect() const { return m_paintedRect; }

 private:
  std::wstring m_title;
  std::vector<gui::ImageIndex_t> m_images;
  int m_titleHeight;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  int m_rows;
  wxRect m_paintedRect;
  int m_firstPaintedRow = -1;
  int m_lastPaintedRow = -1;
  std::map<int, wxRect> m_cellRects;
};

// A position in the grid: {group, row, column}, -1 for none.
struct GridPosition_t {
  int group = -1;
  GridCell_t cell;
  bool IsValid() const { return group >= 0 && cell.row >= 0 && cell.column >= 0; }
  friend bool operator==(const GridPosition_t&, const GridPosition_t&) = default;
};

class ImageGrid_t {
 public:
  static constexpr int kMaxPageRows = 8;
  static constexpr int kMaxAnimatedRows = 50;

  explicit ImageGrid_t(int titleHeight = 0) : m_titleHeight(titleHeight) {}
  void SetTitleHeight(int height) { m_titleHeight = height; }
  void AddGroup(const std::wstring& title, const std::vector<gui::ImageIndex_t>& images, int imageWidth,
                int imageHeight);
  void SetImageSize(int imageWidth, int imageHeight);
  const std::vector<ImageSelectorGroup_t>& GetGroups() const { return m_groups; }

  // The drop-down opens at the image: as many rows as fit (8 at most), the
  // top row first, the image current when a group has it.
  void Open(int image);
  void SelectImage(int image);
  // The drop-down's size for a scroll bar of that width.
  wxSize GetDropDownSize(int scrollBarWidth, int border) const;
  // The client area is that high: the rows that fit; the bar shows when the
  // rows do not.
  void Layout(int clientHeight);
  bool IsScrollBarVisible() const { return m_scrollBarVisible; }
  // Lays the visible groups out as painting does (for hit tests and tool
  // tips).
  void LayoutGroups(int clientWidth);

  glo::Optional_t<gui::ImageIndex_t> GetCurrentImage() const;
  // A key of End..Down (another is a failed check); the current image and
  // whether the scroll is shown step by step.
  glo::Optional_t<gui::ImageIndex_t> Move(int key, bool& animate);
  // The top rows, step by step, that keep the position in view with a row
  // of margin; empty when it is in view.
  std::vector<int> EnsureVisible(const GridPosition_t& position);
  // Scroll codes 0..8 (another is a failed check); true when it changed.
  bool Scroll(int code, int trackPosition);

  // The cell under the point (client coordinates) of the last layout. A
  // group's title stands for its first image; no hit on the title of a
  // group without images.
  glo::Optional_t<GridPosition_t> HitTest(const wxPoint& point) const;
  // The mouse is over the point: true when the hover cell changed.
  bool HoverAt(const wxPoint& point);
  // The hover cell becomes current; false without one.
  bool TakeHover();
  // The cell painted highlighted in a group, if any.
  GridCell_t GetHighlightedCell(int group) const;
  // The tool id of a cell: 8 x row + group x (largest group + 1) + column.
  int GetToolId(const GridPosition_t& position) const;

  void SetFallbackToFirst(bool on) { m_fallbackToFirst = on; }
  int GetTotalRows() const { return m_totalRows; }
  int GetTopRow() const { return m_topRow; }
  void SetTopRow(int row) { m_topRow = row; }
  int GetPageRows() const { return m_pageRows; }
  int GetContentWidth() const { return m_contentWidth; }
  int GetRowHeight() const { return m_rowHeight; }
  const GridPosition_t& GetCurrent() const { return m_current; }
  void SetCurrent(const GridPosition_t& position) { m_current = position; }
  bool IsHovering() const { return m_hovering; }
  const GridPosition_t& GetHover() const { return m_hover; }

 private:
  void Recompute();
  int RowsBefore(int group) const;

  std::vector<ImageSelectorGroup_t> m_groups;
  bool m_fallbackToFirst = true;
  int m_totalRows = 0;
  int m_topRow = 0;
  int m_pageRows = 0;
  int m_contentWidth = 0;
  int m_rowHeight = 0;
  int m_titleHeight;
  GridPosition_t m_current;
  GridPosition_t m_hover;
  bool m_hovering = false;
  int m_largestGroup = 0;
  bool m_scrollBarVisible = false;
};

}  // namespace afx
