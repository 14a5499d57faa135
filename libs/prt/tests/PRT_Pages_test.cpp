// Page ranges and the page numbers jobs share.

#include <gtest/gtest.h>

#include "glo/GLO_Exception.h"
#include "prt/PRT_Pages.h"

namespace {

std::vector<std::pair<int, int>> Ranges(const std::vector<prt::PageRange_t>& ranges) {
  std::vector<std::pair<int, int>> out;
  for (const auto& r : ranges) out.emplace_back(r.first.IsSet() ? r.first.Get() : -1, r.end.IsSet() ? r.end.Get() : -1);
  return out;
}

using Pairs_t = std::vector<std::pair<int, int>>;

TEST(PrtPages, AGridCutAcrossAndDownThenATextUnderItsLowerLeftPart) {
  prt::PageSet_t pageSet;
  // 3 columns, the third on a sheet of its own; 100 rows broken after row 60.
  prt::Pages_t grid;
  grid.Reset(0, 0);
  grid.StartColumnRange(2);
  grid.StartRowRange(60);
  grid.CloseColumnRange(3);
  grid.CloseRowRange(100);
  grid.RegisterPages(pageSet);
  EXPECT_EQ(Ranges(grid.GetColumnRanges()), (Pairs_t{{0, 2}, {2, 3}}));
  EXPECT_EQ(Ranges(grid.GetRowRanges()), (Pairs_t{{0, 60}, {60, 100}}));
  EXPECT_EQ(grid.GetJobPages(), (prt::PageSet_t{1, 2, 3, 4}));
  int rf, re, cf, ce;
  ASSERT_TRUE(grid.Lookup(2, rf, re, cf, ce));
  EXPECT_EQ(std::make_tuple(rf, re, cf, ce), std::make_tuple(0, 60, 2, 3));
  ASSERT_TRUE(grid.Lookup(3, rf, re, cf, ce));
  EXPECT_EQ(std::make_tuple(rf, re, cf, ce), std::make_tuple(60, 100, 0, 2));

  // A 10-line text that fits below the grid's end.
  prt::Pages_t text;
  text.Reset(2, 2);
  text.CloseColumnRange(1);
  text.CloseRowRange(10);
  text.RegisterPages(pageSet);
  EXPECT_EQ(Ranges(text.GetRowRanges()), (Pairs_t{{-1, 0}, {0, 10}}));
  EXPECT_EQ(Ranges(text.GetColumnRanges()), (Pairs_t{{0, 1}, {-1, -1}}));
  EXPECT_EQ(text.GetJobPages(), prt::PageSet_t{3});
  // Another job's page holds nothing of this one.
  EXPECT_FALSE(text.Lookup(1, rf, re, cf, ce));
  EXPECT_FALSE(text.Lookup(4, rf, re, cf, ce));
  ASSERT_TRUE(text.Lookup(3, rf, re, cf, ce));
  EXPECT_EQ(std::make_tuple(rf, re, cf, ce), std::make_tuple(0, 10, 0, 1));
  // Page 3 is held once.
  EXPECT_EQ(pageSet, (prt::PageSet_t{1, 2, 3, 4}));
}

TEST(PrtPages, FirstJobsSkipsAndEmptyRanges) {
  prt::PageSet_t pageSet;
  prt::Pages_t first;
  first.Reset(0, 0);
  EXPECT_EQ(Ranges(first.GetRowRanges()), (Pairs_t{{0, -1}}));
  EXPECT_EQ(Ranges(first.GetColumnRanges()), (Pairs_t{{0, -1}}));
  first.CloseColumnRange(1);
  first.CloseRowRange(5);
  first.RegisterPages(pageSet);
  EXPECT_EQ(pageSet, prt::PageSet_t{1});

  // Skipped to the next page row: its first row has nothing of this job.
  prt::Pages_t skipped;
  skipped.Reset(1, 1);
  skipped.SkipToNextRowRange();
  skipped.CloseColumnRange(1);
  skipped.CloseRowRange(3);
  skipped.RegisterPages(pageSet);
  EXPECT_EQ(Ranges(skipped.GetRowRanges()), (Pairs_t{{-1, -1}, {0, 3}}));
  EXPECT_EQ(skipped.GetJobPages(), prt::PageSet_t{2});
  EXPECT_EQ(pageSet, (prt::PageSet_t{1, 2}));

  // A break before the first row: a complete, empty range still has a page.
  prt::Pages_t early;
  early.Reset(0, 0);
  early.StartRowRange(0);
  early.CloseColumnRange(1);
  early.CloseRowRange(4);
  prt::PageSet_t own;
  early.RegisterPages(own);
  EXPECT_EQ(Ranges(early.GetRowRanges()), (Pairs_t{{0, 0}, {0, 4}}));
  EXPECT_EQ(own, (prt::PageSet_t{1, 2}));
}

TEST(PrtPages, ClosingAClosedRangeFailsItsCheck) {
  prt::Pages_t pages;
  pages.Reset(0, 0);
  pages.CloseRowRange(5);
  try {
    pages.CloseRowRange(6);
    FAIL() << "closed twice";
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), 210u);
  }
  pages.CloseColumnRange(1);
  try {
    pages.CloseColumnRange(2);
    FAIL() << "closed twice";
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), 168u);
  }
}

}  // namespace
