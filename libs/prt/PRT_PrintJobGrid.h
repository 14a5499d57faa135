#pragma once
// A table printed under a common set of columns: header rows repeated on
// every page, then body rows. Columns and rows take the size of their widest
// and tallest text in the printer font; columns that do not fit the sheet
// move to a sheet to the right (or are cut at its edge when header row 0
// asks so), rows that do not fit move to the next page under the header.

#include <cstdint>
#include <vector>

#include "glo/GLO_Optional.h"
#include "prt/PRT_PrintDc.h"
#include "prt/PRT_PrintJob.h"

namespace prt {

struct GridCell_t {
  std::wstring text;
  bool doubleRule = false;   // a second bottom line 6 units above it
  bool spanRight = false;    // the cell covers the next column too
  bool joinBelow = false;    // no bottom line, the text one row inset lower
  bool shrinkToFit = false;  // header row 0: cut the column at the sheet's edge
};

// A column or a row. Its extent (right or bottom edge) is position + 2 x
// inset + size.
struct GridTrack_t {
  std::int32_t size = 0;
  std::int32_t position = 0;
  std::int32_t inset = 50;
  std::uint32_t alignment = kTaLeft;  // columns: kTaLeft, kTaRight or kTaCenter
  ColorRef_t colour = kPaletteWhite;  // rows: the text background
  std::int32_t GetExtent() const { return position + 2 * inset + size; }
};

using GridCells_t = std::vector<std::vector<GridCell_t>>;  // by column, then row

// Sizes the columns and rows to the cells' texts in the current font; rows
// are added as needed; odd rows take the alternate colour when alternate is
// set (it must then be present).
void MeasureGridCells(PrintDc_t& dc, int columnInset, const GridCells_t& cells, std::vector<GridTrack_t>& columns,
                      std::vector<GridTrack_t>& rows, ColorRef_t rowColour, bool alternate,
                      const glo::Optional_t<ColorRef_t>& alternateColour);

class PrintJobGrid_t : public PrintJob_t {
 public:
  PrintJobGrid_t(bool gridLines, ColorRef_t rowColour, const glo::Optional_t<ColorRef_t>& alternateRowColour);

  void Clear();
  void AddColumn(const GridTrack_t& column);
  void AddHeaderCell(std::size_t column, const GridCell_t& cell);
  void AddBodyCell(std::size_t column, const GridCell_t& cell);

  void Print(PrintDc_t& dc, unsigned page) override;
  PageState_t Paginate(PrintDc_t& dc, const PrintUnit_t& unit, const PageState_t& state,
                       PageSet_t& pageSet) override;

  const std::vector<GridTrack_t>& GetColumns() const { return m_columns; }
  const std::vector<GridTrack_t>& GetHeaderRows() const { return m_headerRows; }
  const std::vector<GridTrack_t>& GetBodyRows() const { return m_bodyRows; }
  const Pages_t& GetPages() const { return m_pages; }

 private:
  PageState_t Layout(PrintDc_t& dc, const PrintUnit_t& unit, const PageState_t& state, PageSet_t& pageSet);
  void DrawCells(PrintDc_t& dc, const GridCells_t& cells, const std::vector<GridTrack_t>& rows, int firstRow,
                 int endRow, int firstColumn, int endColumn) const;

  GridCells_t m_bodyCells;
  std::vector<GridTrack_t> m_bodyRows;
  GridCells_t m_headerCells;
  std::vector<GridTrack_t> m_headerRows;
  std::vector<GridTrack_t> m_columns;
  std::int32_t m_rowInset = 0;
  std::int32_t m_columnInset = 0;
  Pages_t m_pages;
  ColorRef_t m_rowColour;
  glo::Optional_t<ColorRef_t> m_alternateRowColour;
  bool m_gridLines;
};

}  // namespace prt
