// The print unit's bands and fonts, the text job and the grid job, on a
// recording printer surface (Letter at 600 units per inch: 5100 x 6600).

#include <gtest/gtest.h>

#include "PRT_TestDc.h"
#include "gdi/pc/GDI_LogFont.h"
#include "glo/GLO_Exception.h"
#include "prt/PRT_PrintJobGrid.h"
#include "prt/PRT_PrintJobText.h"
#include "prt/PRT_PrintUnit.h"

namespace {

LOGFONTW Font() {
  LOGFONTW f{};
  f.lfWeight = 400;
  gdi::SetFaceName(f, L"DejaVu Sans");
  return f;
}

// A unit set up with the jobs in the given surface's font at 10 points.
void SetUpUnit(prt::PrintUnit_t& unit, prttest::RecordingDc_t& dc, std::vector<prt::PrintJob_t*> jobs) {
  unit.Setup(jobs, dc, Font(), 10);
}

TEST(PrtPrintUnit, BandsAndFonts) {
  prttest::RecordingDc_t dc(4800, 6600);
  prt::PrintUnit_t unit;
  SetUpUnit(unit, dc, {});
  // Size 10: normal -MulDiv(10, 600, 72) = -83, bold 12 points = -100.
  EXPECT_EQ(unit.GetNormalFont().lfHeight, -83);
  EXPECT_EQ(unit.GetBoldPoints(), 12);
  EXPECT_EQ(unit.GetBoldFont().lfHeight, -100);
  EXPECT_EQ(unit.GetBoldFont().lfWeight, 700);

  prt::HeaderFooter_t header;
  header.left = 100;
  header.centreText = std::wstring(L"Route: Home");
  header.rightMargin = 100;
  header.rightText = std::wstring(L"12/19/2026");
  dc.SelectFont(unit.GetNormalFont());
  unit.DrawBand(dc, header);
  ASSERT_EQ(dc.texts.size(), 2u);
  EXPECT_EQ(dc.texts[0].text, L"12/19/2026");
  EXPECT_EQ(dc.texts[0].x, 4700);  // its end, right-aligned
  EXPECT_EQ(dc.texts[0].align, prt::kTaRight);
  EXPECT_EQ(dc.texts[0].y, 0);     // no top: the printable area's first row
  EXPECT_EQ(dc.texts[1].x, 2400);  // centred between 100 and 4700
  EXPECT_EQ(dc.texts[1].align, prt::kTaCenter);
  EXPECT_EQ(dc.texts[1].fontHeight, -100);
  EXPECT_EQ(dc.GetTextAlign(), prt::kTaLeft);  // put back
  EXPECT_EQ(dc.GetFont().lfHeight, -83);
  // The alignments place the text's box as the device context does.
  dc.SetTextAlign(prt::kTaRight);
  EXPECT_EQ(dc.AlignedLeft(4700, 300), 4400);
  dc.SetTextAlign(prt::kTaCenter);
  EXPECT_EQ(dc.AlignedLeft(2400, 300), 2250);
  dc.SetTextAlign(prt::kTaLeft);

  dc.texts.clear();
  prt::HeaderFooter_t footer;
  footer.rightText = std::wstring(L"Page 3");
  footer.rightMargin = 100;
  footer.bottomMargin = 150;
  unit.DrawFooter(dc, footer);
  ASSERT_EQ(dc.texts.size(), 1u);
  const int height = dc.GetTextExtent(L"Page 3").cy;
  EXPECT_GT(height, 50);
  EXPECT_EQ(dc.texts[0].y, 6600 - height - 150);
}

TEST(PrtPrintJobText, LineEndsTabsAndBreaks) {
  prttest::RecordingDc_t dc;
  dc.SelectFont(prt::CreatePrintFont(dc, Font(), 10));
  auto lines = [&](const std::wstring& text, int width) {
    std::vector<std::wstring> out;
    std::size_t position = 0;
    for (int guard = 0; position < text.size() && guard < 1000; ++guard) out.push_back(prt::BreakLine(dc, text, position, width));
    EXPECT_EQ(position, text.size());
    return out;
  };
  using Lines_t = std::vector<std::wstring>;
  EXPECT_EQ(lines(L"one\r\ntwo", 4900), (Lines_t{L"one", L"two"}));
  EXPECT_EQ(lines(L"one\rtwo\nthree", 4900), (Lines_t{L"one", L"two", L"three"}));
  EXPECT_EQ(lines(L"one\n\ntwo", 4900), (Lines_t{L"one", L"", L"two"}));
  EXPECT_EQ(prt::ExpandTabs(L"a\tb\t\tc", 4), L"a    b        c");

  // A word longer than the line is cut; the cut character starts the next.
  const int wide = dc.GetTextExtent(L"abcdef").cx + 1;
  const Lines_t cut = lines(L"abcdefghijkl", wide);
  ASSERT_GE(cut.size(), 2u);
  EXPECT_EQ(cut[0], L"abcdef");
  EXPECT_EQ(cut[1][0], L'g');
  // A line overflowing on a blank keeps it; the next starts after it.
  const int exact = dc.GetTextExtent(L"abc ").cx;
  EXPECT_EQ(lines(L"abc def", exact), (Lines_t{L"abc ", L"def"}));
  // Overflow inside a word breaks at the last blank before it.
  const int two = dc.GetTextExtent(L"one two th").cx;
  EXPECT_EQ(lines(L"one two three", two), (Lines_t{L"one two", L"three"}));
  // A character wider than the whole line still takes its own line.
  EXPECT_EQ(lines(L"WWW", 5), (Lines_t{L"W", L"W", L"W"}));
}

TEST(PrtPrintJobText, PagesOfAText) {
  prttest::RecordingDc_t dc;
  prt::PrintUnit_t unit;
  // A present, empty text: no lines, and still its page.
  prt::PrintJobText_t empty;
  empty.AppendText(L"");
  EXPECT_TRUE(empty.IsEmpty());
  SetUpUnit(unit, dc, {&empty});
  EXPECT_TRUE(empty.GetLines().empty());
  EXPECT_EQ(unit.GetPageSet(), prt::PageSet_t{1});

  // The first line crossing H - 300 starts the next page at 400.
  std::wstring text;
  for (int i = 0; i < 200; ++i) text += L"line " + std::to_wstring(i) + L"\r\n";
  prt::PrintJobText_t job;
  job.AppendText(text);
  SetUpUnit(unit, dc, {&job});
  const auto& lines = job.GetLines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines[0].y, 400);
  EXPECT_EQ(lines[0].x, 100);
  const int h = lines[1].y - lines[0].y;
  std::size_t firstOfPage2 = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].y < lines[i - 1].y) {
      firstOfPage2 = i;
      break;
    }
  }
  ASSERT_GT(firstOfPage2, 0u);
  EXPECT_EQ(lines[firstOfPage2].y, 400);
  EXPECT_LE(lines[firstOfPage2 - 1].y + h, 6600 - 300);
  EXPECT_GT(lines[firstOfPage2 - 1].y + 2 * h, 6600 - 300);
  EXPECT_GE(unit.GetPageSet().size(), 3u);
  // Printing page 2 writes its lines and no other.
  dc.texts.clear();
  job.Print(dc, 2);
  ASSERT_FALSE(dc.texts.empty());
  EXPECT_EQ(dc.texts.front().text, lines[firstOfPage2].text);
  dc.texts.clear();
  job.Print(dc, 99);
  EXPECT_TRUE(dc.texts.empty());
}

prt::GridTrack_t Column(std::uint32_t alignment) {
  prt::GridTrack_t column;
  column.alignment = alignment;
  return column;
}

// A grid of the columns' alignments and widths (a text of that many
// characters), one header row and the body rows.
void Fill(prt::PrintJobGrid_t& grid, const std::vector<std::pair<std::uint32_t, int>>& columns, int rows,
          bool shrinkLast = false) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    grid.AddColumn(Column(columns[i].first));
    prt::GridCell_t header;
    header.text = L"Head" + std::to_wstring(i);
    header.shrinkToFit = shrinkLast && i + 1 == columns.size();
    grid.AddHeaderCell(i, header);
    for (int j = 0; j < rows; ++j) {
      prt::GridCell_t cell;
      cell.text = std::wstring(static_cast<std::size_t>(columns[i].second), L'x');
      grid.AddBodyCell(i, cell);
    }
  }
}

TEST(PrtPrintJobGrid, ColumnsAcrossSheetsAndRowsDownPages) {
  prttest::RecordingDc_t dc;
  prt::PrintUnit_t unit;
  {
    // Narrower than the sheet: one column range, pages numbered downwards.
    prt::PrintJobGrid_t grid(true, prt::kPaletteWhite, {});
    Fill(grid, {{prt::kTaLeft, 10}, {prt::kTaRight, 5}}, 50);
    SetUpUnit(unit, dc, {&grid});
    EXPECT_EQ(grid.GetPages().GetColumnRanges().size(), 1u);
    ASSERT_EQ(grid.GetPages().GetRowRanges().size(), 2u);
    EXPECT_EQ(unit.GetPageSet(), (prt::PageSet_t{1, 2}));
    // The row that does not fit starts page 2 directly under the header.
    const int first2 = grid.GetPages().GetRowRanges()[1].first.Get();
    const auto& rows = grid.GetBodyRows();
    EXPECT_EQ(rows[first2].position, grid.GetHeaderRows().back().GetExtent());
    EXPECT_GT(rows[first2 - 1].GetExtent() + rows[first2].GetExtent() - rows[first2].position, 6600 - 300);
    // Cells: backgrounds 5 inside the lines; left text 40 after the column's
    // line, right text ending 40 before the next.
    dc.texts.clear();
    grid.Print(dc, 2);
    const auto& columns = grid.GetColumns();
    int headers = 0;
    for (const auto& t : dc.texts) {
      ASSERT_TRUE(t.opaque);
      headers += t.text.rfind(L"Head", 0) == 0;
      const bool left = t.x < columns[1].position;
      const prt::GridTrack_t& c = columns[left ? 0 : 1];
      EXPECT_EQ(t.rect.left, c.position + 5);
      if (left) {
        EXPECT_EQ(t.x, c.position + 40);
        EXPECT_EQ(t.align, prt::kTaLeft);
      } else {
        EXPECT_EQ(t.x, c.GetExtent() - 40);
        EXPECT_EQ(t.align, prt::kTaRight);
      }
      EXPECT_EQ(t.background, prt::kPaletteWhite);
    }
    EXPECT_EQ(headers, 2);  // the header repeats
    EXPECT_FALSE(dc.lines.empty());
  }
  {
    // The first column never moves, even wider than the sheet; the next
    // starts a sheet of its own.
    prt::PrintJobGrid_t grid(false, prt::kPaletteWhite, {});
    Fill(grid, {{prt::kTaLeft, 400}, {prt::kTaLeft, 3}}, 3);
    SetUpUnit(unit, dc, {&grid});
    EXPECT_EQ(grid.GetColumns()[0].position, 100);
    EXPECT_GT(grid.GetColumns()[0].GetExtent(), 5000);
    EXPECT_EQ(grid.GetColumns()[1].position, 100);
    EXPECT_EQ(grid.GetPages().GetColumnRanges().size(), 2u);
    EXPECT_EQ(unit.GetPageSet(), (prt::PageSet_t{1, 2}));
  }
  {
    // shrinkToFit cuts the column at W - 100.
    prt::PrintJobGrid_t grid(false, prt::kPaletteWhite, {});
    Fill(grid, {{prt::kTaLeft, 60}, {prt::kTaCenter, 60}}, 3, true);
    SetUpUnit(unit, dc, {&grid});
    EXPECT_EQ(grid.GetPages().GetColumnRanges().size(), 1u);
    EXPECT_EQ(grid.GetColumns()[1].position + grid.GetColumns()[1].size, 5100 - 100);
  }
}

TEST(PrtPrintJobGrid, AlternateRowsAndAlignments) {
  prttest::RecordingDc_t dc;
  prt::PrintUnit_t unit;
  prt::PrintJobGrid_t grid(true, prt::kPaletteWhite, glo::Optional_t<prt::ColorRef_t>(0x00E0E0E0));
  Fill(grid, {{prt::kTaCenter, 4}}, 6);
  SetUpUnit(unit, dc, {&grid});
  for (std::size_t j = 0; j < grid.GetBodyRows().size(); ++j) {
    EXPECT_EQ(grid.GetBodyRows()[j].colour, j % 2 == 1 ? 0x00E0E0E0u : prt::kPaletteWhite) << j;
  }
  EXPECT_EQ(grid.GetHeaderRows()[0].colour, prt::kPaletteWhite);

  prt::PrintJobGrid_t odd(false, prt::kPaletteWhite, {});
  Fill(odd, {{1, 4}}, 1);
  SetUpUnit(unit, dc, {&odd});
  const unsigned align = dc.GetTextAlign();
  EXPECT_THROW(odd.Print(dc, 1), glo::OutOfRange_t);
  EXPECT_EQ(dc.GetTextAlign(), align);
  EXPECT_THROW(odd.AddBodyCell(5, {}), glo::Assert_t);
  EXPECT_THROW(odd.AddHeaderCell(5, {}), glo::Assert_t);
}

}  // namespace
