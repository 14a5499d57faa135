/*
 * Lays out a table once, then draws any page of it from the stored result. Paginate measures the
 * header and body texts into row and column tracks; Layout turns those sizes into positions and
 * records in m_pages where sheets and pages break. Print looks up a page's cell ranges and passes
 * them to DrawCells, so it relies on Paginate having run. Header and body share m_columns, which
 * keeps them aligned.
 */
#include "prt/PRT_PrintJobGrid.h"

#include "glo/GLO_Exception.h"
#include "prt/PRT_PrintUnit.h"

namespace prt {

namespace {

// Columns may hold different numbers of cells, so a position without a cell answers null and
// callers treat it as nothing to draw or span.
const GridCell_t* CellAt(const GridCells_t& cells, std::size_t column, std::size_t row) {
  if (column >= cells.size() || row >= cells[column].size()) return nullptr;
  return &cells[column][row];
}

bool SpansRight(const GridCells_t& cells, std::size_t column, std::size_t row) {
  const GridCell_t* cell = CellAt(cells, column, row);
  return cell != nullptr && cell->spanRight;
}

}  // namespace

// Sizes only grow here, so measuring the header and then the body into the same columns leaves
// each column as wide as the wider of the two.
void MeasureGridCells(PrintDc_t& dc, int columnInset, const GridCells_t& cells, std::vector<GridTrack_t>& columns,
                      std::vector<GridTrack_t>& rows, ColorRef_t rowColour, bool alternate,
                      const glo::Optional_t<ColorRef_t>& alternateColour) {
  for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
    columns[i].inset = columnInset;
    for (std::size_t j = 0; j < cells[i].size(); ++j) {
      if (rows.size() < j + 1) rows.push_back(GridTrack_t());
      const TextExtent_t extent = dc.GetTextExtent(cells[i][j].text);
      // A spanning cell's text runs into the next column, so it must not widen its own; it still
      // counts for the row's height below.
      if (!cells[i][j].spanRight && static_cast<std::uint32_t>(extent.cx) > static_cast<std::uint32_t>(columns[i].size)) {
        columns[i].size = extent.cx;
      }
      // The colour is set together with the height: row 0 takes rowColour, row 1 the alternate,
      // row 2 rowColour again. A row whose texts all measure zero high keeps the colour it had.
      if (extent.cy > rows[j].size) {
        rows[j].size = extent.cy;
        if (alternate && j % 2 == 1) {
          glo::Assert(alternateColour.IsSet(), "PRT_PrintJobGrid", 52);
          rows[j].colour = alternateColour.Get();
        } else {
          rows[j].colour = rowColour;
        }
      }
    }
  }
}

PrintJobGrid_t::PrintJobGrid_t(bool gridLines, ColorRef_t rowColour,
                               const glo::Optional_t<ColorRef_t>& alternateRowColour)
    : m_rowColour(rowColour), m_alternateRowColour(alternateRowColour), m_gridLines(gridLines) {}

void PrintJobGrid_t::Clear() {
  m_bodyCells.clear();
  m_bodyRows.clear();
  m_headerCells.clear();
  m_headerRows.clear();
  m_columns.clear();
}

// The three containers grow together, so one column index fits them all. A column must be added
// before its cells, which are then appended from the top row down.
void PrintJobGrid_t::AddColumn(const GridTrack_t& column) {
  m_columns.push_back(column);
  m_headerCells.emplace_back();
  m_bodyCells.emplace_back();
}

void PrintJobGrid_t::AddHeaderCell(std::size_t column, const GridCell_t& cell) {
  glo::Assert(column < m_headerCells.size(), "PRT_PrintJobGrid", 210);
  m_headerCells[column].push_back(cell);
}

void PrintJobGrid_t::AddBodyCell(std::size_t column, const GridCell_t& cell) {
  glo::Assert(column < m_bodyCells.size(), "PRT_PrintJobGrid", 132);
  m_bodyCells[column].push_back(cell);
}

void PrintJobGrid_t::Print(PrintDc_t& dc, unsigned page) {
  int rowFirst = 0, rowEnd = 0, columnFirst = 0, columnEnd = 0;
  if (!m_pages.Lookup(page, rowFirst, rowEnd, columnFirst, columnEnd)) return;
  // The header is drawn whole on each page of the job, but only for the columns on that page's
  // sheet.
  DrawCells(dc, m_headerCells, m_headerRows, 0, static_cast<int>(m_headerRows.size()), columnFirst, columnEnd);
  DrawCells(dc, m_bodyCells, m_bodyRows, rowFirst, rowEnd, columnFirst, columnEnd);
}

PageState_t PrintJobGrid_t::Paginate(PrintDc_t& dc, const PrintUnit_t& unit, const PageState_t& state,
                                     PageSet_t& pageSet) {
  m_rowInset = unit.GetRowInset();
  m_columnInset = unit.GetColumnInset();
  MeasureGridCells(dc, m_columnInset, m_headerCells, m_columns, m_headerRows, m_rowColour, false, {});
  MeasureGridCells(dc, m_columnInset, m_bodyCells, m_columns, m_bodyRows, m_rowColour,
                   m_alternateRowColour.IsSet(), m_alternateRowColour);
  return Layout(dc, unit, state, pageSet);
}

PageState_t PrintJobGrid_t::Layout(PrintDc_t& dc, const PrintUnit_t& unit, const PageState_t& state,
                                   PageSet_t& pageSet) {
  // The fit test and the returned state read the first and last rows, so both header and body need
  // at least one.
  glo::Assert(!m_headerRows.empty() && !m_bodyRows.empty(), __FILE__, __LINE__);
  const auto width = static_cast<std::uint32_t>(dc.GetHorzRes());
  const auto height = static_cast<std::uint32_t>(dc.GetVertRes());
  const auto sheetRight = width - static_cast<std::uint32_t>(unit.GetRightMargin());
  const auto pageBottom = height - static_cast<std::uint32_t>(unit.GetBottomMargin());
  const int left = unit.GetLeftMargin();
  m_pages.Reset(state.rowRanges, state.columnRanges);

  // Columns across the sheets.
  std::uint32_t right = 0;
  for (std::size_t i = 0; i < m_bodyCells.size() && i < m_columns.size(); ++i) {
    GridTrack_t& column = m_columns[i];
    // Chained to the column before, so once a column has moved to a new sheet, the ones after it
    // follow there.
    column.position = i == 0 ? left : m_columns[i - 1].GetExtent();
    // The first column of a spanned header group computes the right edge of the whole group; the
    // columns it covers keep that value, so the group is tested as one. With left 100, limit 900
    // and columns 380 wide, a group of columns 1 and 2 would end at 1240: column 1 moves to 100,
    // right becomes 860, and column 2 stays beside it at 480.
    if (i == 0 || !SpansRight(m_headerCells, i - 1, 0)) {
      right = static_cast<std::uint32_t>(column.GetExtent());
      for (std::size_t k = i; SpansRight(m_headerCells, k, 0) && k + 1 < m_columns.size();) {
        ++k;
        right += static_cast<std::uint32_t>(m_columns[k].size + 2 * m_columns[k].inset);
      }
    }
    // A column already at the left margin stays there even when too wide, as a new sheet would
    // give it no more room and would leave an empty range behind.
    if (right > sheetRight && static_cast<std::uint32_t>(column.position) > static_cast<std::uint32_t>(left)) {
      const GridCell_t* header = CellAt(m_headerCells, i, 0);
      if (header != nullptr && header->shrinkToFit) {
        column.size = static_cast<std::int32_t>(sheetRight) - column.position;
      } else {
        // The group starts the next sheet; the right edge moves with it.
        right -= static_cast<std::uint32_t>(column.position - left);
        column.position = left;
        m_pages.StartColumnRange(static_cast<int>(i));
      }
    }
  }

  // Header rows, then the fit test of the first body row.
  auto placeHeader = [this](int top) {
    for (std::size_t i = 0; i < m_headerRows.size(); ++i) {
      m_headerRows[i].inset = m_rowInset;
      m_headerRows[i].position = i == 0 ? top : m_headerRows[i - 1].GetExtent();
    }
  };
  // A first try right below the job before; the fit test may place the header again.
  placeHeader(state.y);
  const GridTrack_t& firstBody = m_bodyRows.front();
  // The header must have room for the first body row under it, or it would stand alone at the foot
  // of the page.
  const auto needed = static_cast<std::uint32_t>(state.y + (m_headerRows.back().GetExtent() - m_headerRows.front().position) +
                                                 2 * firstBody.inset + firstBody.size);
  if (needed > pageBottom) {
    placeHeader(unit.GetTopMargin());
    m_pages.SkipToNextRowRange();
  }

  // Body rows down the pages, each page under the repeated header.
  const int headerBottom = m_headerRows.back().GetExtent();
  for (std::size_t j = 0; j < m_bodyRows.size(); ++j) {
    GridTrack_t& row = m_bodyRows[j];
    row.inset = m_rowInset;
    row.position = j == 0 ? headerBottom : m_bodyRows[j - 1].GetExtent();
    // With the header ending at 500, rows 100 high and a page bottom of 3000, row 24 ends at
    // exactly 3000 and fits; row 25 would end at 3100, so it returns to 500 and opens a new range.
    if (static_cast<std::uint32_t>(row.GetExtent()) > pageBottom) {
      row.position = headerBottom;
      m_pages.StartRowRange(static_cast<int>(j));
    }
  }
  // The last ranges are still open here. Their ends are one past the last index, and both must be
  // closed before the pages are registered.
  m_pages.CloseColumnRange(static_cast<int>(m_columns.size()));
  m_pages.CloseRowRange(static_cast<int>(m_bodyRows.size()));
  m_pages.RegisterPages(pageSet);
  return {static_cast<unsigned>(m_pages.GetRowRanges().size()), static_cast<unsigned>(m_pages.GetColumnRanges().size()),
          m_bodyRows.back().GetExtent()};
}

void PrintJobGrid_t::DrawCells(PrintDc_t& dc, const GridCells_t& cells, const std::vector<GridTrack_t>& rows,
                               int firstRow, int endRow, int firstColumn, int endColumn) const {
  for (int i = firstColumn; i < endColumn && i < static_cast<int>(m_columns.size()); ++i) {
    const GridTrack_t& column = m_columns[i];
    for (int j = firstRow; j < endRow && j < static_cast<int>(rows.size()); ++j) {
      const GridCell_t* cell = CellAt(cells, i, j);
      if (cell == nullptr) continue;
      const GridTrack_t& row = rows[j];
      // A covered cell paints no text, since the spanning cell to its left fills the joined area;
      // its lines are still drawn below.
      if (!(i > 0 && SpansRight(cells, i - 1, j))) {
        int right = column.position + 2 * column.inset + column.size - 1;
        for (int k = i; SpansRight(cells, k, j) && k + 1 < static_cast<int>(m_columns.size());) {
          ++k;
          right += m_columns[k].size + 2 * m_columns[k].inset;
        }
        // Starts 5 units inside the left and top edges, which keeps the background off the edge
        // shared with the neighbouring cell.
        const IntRect_t rect{column.position + 5, row.position + 5, right, row.GetExtent()};
        const unsigned saved = dc.GetTextAlign();
        int x = 0;
        if (column.alignment == kTaCenter || cell->spanRight) {
          x = (rect.left + rect.right) / 2;
          dc.SetTextAlign(kTaCenter);
        } else if (column.alignment == kTaLeft) {
          // With position 100, both insets 40 and size 300, left text starts at 140 and right text
          // ends at 440, exactly the measured width apart.
          x = column.position + m_columnInset;
          dc.SetTextAlign(kTaLeft);
        } else if (column.alignment == kTaRight) {
          x = column.position + 2 * column.inset + column.size - m_columnInset;
          dc.SetTextAlign(kTaRight);
        } else {
          // The alignment is put back before the throw as well, so the caller's dc keeps its
          // state.
          dc.SetTextAlign(saved);
          throw glo::OutOfRange_t("PRT_PrintJobGrid", 299);
        }
        const int y = row.position + m_rowInset + (cell->joinBelow ? m_rowInset : 0);
        dc.SetBkColor(row.colour);
        dc.ExtTextOutOpaqueClipped(x, y, rect, cell->text);
        dc.SetTextAlign(saved);
      }
      // Neighbours share their lines: each cell draws its right and bottom edge, and only the
      // first column and row of the range add the left and top ones.
      if (m_gridLines) {
        const int l = column.position, r = column.GetExtent(), t = row.position, b = row.GetExtent();
        if (i == firstColumn) dc.Line(l, t, l, b);
        if (!cell->spanRight) dc.Line(r, t, r, b);
        if (j == firstRow) dc.Line(l, t, r, t);
        if (!cell->joinBelow) {
          dc.Line(l, b, r, b);
          // The last row of the drawn range gets the second line too, so the header and the body
          // part of each page end in a double rule unless the cell joins below.
          if (cell->doubleRule || j == endRow - 1) dc.Line(l, b - 6, r, b - 6);
        }
      }
    }
  }
}

}  // namespace prt
