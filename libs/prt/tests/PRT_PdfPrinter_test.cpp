// A print run into a PDF file, read back with poppler-utils: every page of
// the run once, its bands, the grid's repeated header and the text under it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "gdi/pc/GDI_LogFont.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "prt/PRT_PdfPrinter.h"
#include "prt/PRT_PrintJobGrid.h"
#include "prt/PRT_PrintJobText.h"
#include "prt/PRT_PrintUnit.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace {

// The run description shared by the tests; only the target path and the paper differ. The header
// sets no top, so its band is drawn at 0.
prt::PdfRun_t DirectionsRun(const std::filesystem::path& path, const prt::PaperSize_t& paper) {
  prt::PdfRun_t run;
  run.path = path.wstring();
  run.paper = paper;
  run.font.lfWeight = 400;
  gdi::SetFaceName(run.font, L"DejaVu Sans");
  run.points = 10;
  run.header.left = 100;
  run.header.centreText = std::wstring(L"Route: Harbour Loop");
  run.header.rightText = std::wstring(L"12/19/2026");
  run.header.rightMargin = 100;
  // Called with the sheet number and a second number it ignores, so the printed "Page n" counts
  // sheets without gaps, whatever the page numbers of the set are.
  run.footer = [](unsigned sheet, unsigned) {
    prt::HeaderFooter_t footer;
    footer.rightText = L"Page " + std::to_wstring(sheet);
    footer.rightMargin = 100;
    footer.bottomMargin = 150;
    return footer;
  };
  return run;
}

// Two sheets wide: the second column does not fit beside the first.
void FillGrid(prt::PrintJobGrid_t& grid, int rows) {
  for (int i = 0; i < 2; ++i) {
    prt::GridTrack_t column;
    grid.AddColumn(column);
    grid.AddHeaderCell(i, {i == 0 ? L"Instruction" : L"Distance"});
    for (int j = 0; j < rows; ++j) {
      // The dots only add width: they make both columns so wide that the second must move to a
      // sheet of its own.
      const std::wstring text = i == 0 ? L"Turn left onto street " + std::to_wstring(j) + std::wstring(80, L'.')
                                       : L"dist" + std::to_wstring(j) + std::wstring(90, L'.');
      grid.AddBodyCell(i, {text});
    }
  }
}

// Takes the sheet's place in the file, counted from 1, not the run's page number. Equal -f and -l
// limit the output to that one page, and "-" sends it to standard output. A failed call is
// recorded, but the test goes on with whatever text came back.
std::string PageText(const std::filesystem::path& pdf, unsigned page) {
  const vdtest::ProgramResult_t r = vdtest::RunProgram(
      {"pdftotext", "-layout", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  return r.output;
}

// Answers the rest of the line after the key and its colon, so "Pages:  7" gives "7", or an empty
// string when the key is absent. The key must begin a line, which keeps it from matching inside
// another entry.
std::string Info(const std::filesystem::path& pdf, const char* key) {
  const vdtest::ProgramResult_t r = vdtest::RunProgram({"pdfinfo", pdf.string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::smatch m;
  const std::regex line(std::string("(^|\n)") + key + ":\\s*([^\n]*)");
  return std::regex_search(r.output, m, line) ? m[2].str() : std::string();
}

TEST(PrtPdfPrinter, AGridTwoSheetsWideThenALongTextPrintsEveryPageOnce) {
  if (!vdtest::HasProgram("pdftotext") || !vdtest::HasProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  const auto folder = vdtest::MakeTempDir("pdf");
  const auto pdf = folder / "directions.pdf";
  prt::PrintJobGrid_t grid(true, prt::kPaletteWhite, {});
  FillGrid(grid, 100);
  std::wstring text;
  // Each note ends in a carriage return and line feed, which count as one break, so 200 notes make
  // 200 lines without empty ones between them.
  for (int i = 0; i < 200; ++i) text += L"note " + std::to_wstring(i) + L"\r\n";
  prt::PrintJobText_t notes;
  notes.AppendText(text);
  prt::PrintUnit_t unit;
  ASSERT_TRUE(prt::PrintToPdf(unit, {&grid, &notes}, DirectionsRun(pdf, prt::kLetter)));

  // The grid: 2 column ranges, 3 page rows (pages 1-6); the text from the
  // third page row's left sheet down: pages 5, 7, 9, ... The set's pages
  // are printed once each, none blank.
  const unsigned sheets = unit.GetSheetCount();
  EXPECT_EQ(grid.GetPages().GetColumnRanges().size(), 2u);
  EXPECT_EQ(Info(pdf, "Pages"), std::to_string(sheets));
  // Letter paper is 8.5 x 11 inches, at 72 points to the inch.
  EXPECT_NE(Info(pdf, "Page size").find("612 x 792"), std::string::npos) << Info(pdf, "Page size");
  ASSERT_GT(unit.GetPageSet().size(), 6u);
  // The text fills only the left sheet of each page row, so its right-hand numbers, such as 8,
  // stay unused and the highest page number passes the count of sheets.
  EXPECT_GT(*unit.GetPageSet().rbegin(), sheets);  // the set has gaps: numbers are not sheets
  unsigned sheet = 0;
  bool textSeenUnderGrid = false;
  // The set is walked in rising order, the order of the sheets in the file, so sheet counts along
  // to find the text of each page.
  for (const unsigned page : unit.GetPageSet()) {
    ++sheet;
    SCOPED_TRACE(testing::Message() << "sheet " << sheet << ", page " << page);
    const std::string t = PageText(pdf, sheet);
    EXPECT_NE(t.find("Route: Harbour Loop"), std::string::npos);
    EXPECT_NE(t.find("12/19/2026"), std::string::npos);
    EXPECT_NE(t.find("Page " + std::to_string(sheet)), std::string::npos);
    const bool gridPage = grid.GetPages().GetJobPages().count(page) != 0;
    if (gridPage) {
      // The column header repeats on every sheet of its column.
      EXPECT_TRUE(t.find("Instruction") != std::string::npos || t.find("Distance") != std::string::npos);
    }
    if (notes.GetPages().GetJobPages().count(page) != 0) {
      EXPECT_NE(t.find("note "), std::string::npos);
      if (gridPage) {
        textSeenUnderGrid = true;
        // "note 0" is the first line of the text, so on the shared sheet it must come after the
        // grid's header.
        EXPECT_LT(t.find("Instruction"), t.find("note 0"));
      }
    }
  }
  // Without this the order check above could be skipped on every page and the test would still
  // pass.
  EXPECT_TRUE(textSeenUnderGrid);
  // The last text line made it.
  EXPECT_NE(PageText(pdf, sheets).find("note 199"), std::string::npos);
}

TEST(PrtPdfPrinter, PaperSizesAndACancelledRun) {
  if (!vdtest::HasProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  const auto folder = vdtest::MakeTempDir("pdf");
  {
    prt::PrintJobText_t notes;
    notes.AppendText(L"one page");
    prt::PrintUnit_t unit;
    ASSERT_TRUE(prt::PrintToPdf(unit, {&notes}, DirectionsRun(folder / "a4.pdf", prt::kA4)));
    // A4 is 210 x 297 mm, which is 595 x 842 in whole points.
    EXPECT_NE(Info(folder / "a4.pdf", "Page size").find("595 x 842"), std::string::npos);
    EXPECT_EQ(Info(folder / "a4.pdf", "Pages"), "1");
  }
  {
    // Cancelled before the second sheet: no file, the old one untouched.
    std::ofstream(folder / "kept.pdf") << "old";
    std::wstring text;
    // Enough lines to need a second sheet; with a single one the cancel condition would never be
    // met.
    for (int i = 0; i < 300; ++i) text += L"line\n";
    prt::PrintJobText_t notes;
    notes.AppendText(text);
    prt::PrintUnit_t unit;
    prt::PdfRun_t run = DirectionsRun(folder / "kept.pdf", prt::kLetter);
    unsigned asked = 0;
    // Answers true only for sheet 2. The count of 2 checked below shows that the run asks once
    // before each sheet and stops asking after the first yes.
    run.cancelled = [&asked](unsigned sheet) {
      ++asked;
      return sheet == 2;
    };
    // A cancelled run answers false and does not throw, unlike the failed run in the next test.
    EXPECT_FALSE(prt::PrintToPdf(unit, {&notes}, run));
    EXPECT_EQ(asked, 2u);
    std::ifstream in(folder / "kept.pdf");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "old");
    // Anything else in the folder would be a partial file left by the cancelled run.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_TRUE(entry.path().filename() == "a4.pdf" || entry.path().filename() == "kept.pdf") << entry.path();
    }
  }
}

// Reads no PDF back, so it needs no poppler-utils and has no skip.
TEST(PrtPdfPrinter, ARunThatCannotReplaceItsTargetFailsAndLeavesNoPartOfTheFile) {
  const auto folder = vdtest::MakeTempDir("pdf-failed");
  // A folder stands where the file would go: the finished file cannot be
  // renamed over it.
  std::filesystem::create_directory(folder / "taken.pdf");
  // The file makes the folder non-empty, and finding it again at the end shows that the failed run
  // left the target as it was.
  std::ofstream(folder / "taken.pdf" / "inside") << "old";
  prt::PrintJobText_t notes;
  notes.AppendText(L"one page");
  prt::PrintUnit_t unit;
  EXPECT_THROW(prt::PrintToPdf(unit, {&notes}, DirectionsRun(folder / "taken.pdf", prt::kLetter)), glo::FileError_t);
  // Only names are compared, and the single expected entry is the folder itself, so a leftover
  // working file under any name fails the test.
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{"taken.pdf"});
  EXPECT_TRUE(std::filesystem::exists(folder / "taken.pdf" / "inside"));
}

}  // namespace
