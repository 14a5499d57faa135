/*
 * Keeps a job's row and column ranges and turns their combinations into page numbers. After Reset,
 * ranges are started and closed, RegisterPages numbers the complete ones, and Lookup maps a number
 * back to its ranges. Lookup relies on the ranges staying as they were when registered.
 */
#include "prt/PRT_Pages.h"

#include "glo/GLO_Exception.h"

namespace prt {

namespace {

void StartRange(std::vector<PageRange_t>& ranges, const glo::Optional_t<int>& value) {
  if (!ranges.empty()) ranges.back().end = value;
  PageRange_t range;
  range.first = value;
  ranges.push_back(range);
}

void CloseRange(std::vector<PageRange_t>& ranges, int value, unsigned line) {
  glo::Assert(!ranges.empty(), "PRT_Pages", line);
  // Steps back over trailing ranges without a first: after Reset(2, 3) the columns are one range
  // from 0 and two empty ones, and the close lands on the first.
  std::size_t i = ranges.size() - 1;
  while (i > 0 && !ranges[i].first.IsSet()) --i;
  glo::Assert(!ranges[i].end.IsSet(), "PRT_Pages", line);
  ranges[i].end = value;
}

}  // namespace

void Pages_t::Reset(unsigned rowRanges, unsigned columnRanges) {
  m_rowRanges.clear();
  m_columnRanges.clear();
  m_jobPages.clear();
  StartColumnRange(0);
  if (rowRanges != 0) {
    for (unsigned i = 0; i + 1 < rowRanges; ++i) StartEmptyRowRange();
    for (unsigned i = 0; i + 1 < columnRanges; ++i) StartColumnRange({});
  }
  StartRowRange(0);
}

void Pages_t::StartRowRange(const glo::Optional_t<int>& value) { StartRange(m_rowRanges, value); }

void Pages_t::StartColumnRange(const glo::Optional_t<int>& value) { StartRange(m_columnRanges, value); }

void Pages_t::StartEmptyRowRange() { StartRowRange({}); }

void Pages_t::SkipToNextRowRange() {
  glo::Assert(!m_rowRanges.empty(), __FILE__, __LINE__);
  const PageRange_t open = m_rowRanges.back();
  m_rowRanges.pop_back();
  StartEmptyRowRange();
  m_rowRanges.push_back(open);
}

void Pages_t::CloseRowRange(int value) { CloseRange(m_rowRanges, value, 210); }

void Pages_t::CloseColumnRange(int value) { CloseRange(m_columnRanges, value, 168); }

void Pages_t::RegisterPages(PageSet_t& pageSet) {
  unsigned page = 1;
  for (const PageRange_t& row : m_rowRanges) {
    for (const PageRange_t& column : m_columnRanges) {
      if (row.IsComplete() && column.IsComplete()) m_jobPages.insert(page);
      // Incomplete ranges use up numbers too: with three columns and an empty first row, the
      // second row starts at page 4.
      ++page;
    }
  }
  pageSet.insert(m_jobPages.begin(), m_jobPages.end());
}

bool Pages_t::Lookup(unsigned page, int& rowFirst, int& rowEnd, int& columnFirst, int& columnEnd) const {
  // Registered pages start at 1 and need a column, so the subtraction cannot wrap nor the division
  // meet zero. With three columns, page 5 gives row 1 and column 1.
  if (m_jobPages.count(page) == 0) return false;
  const std::size_t columns = m_columnRanges.size();
  const PageRange_t& row = m_rowRanges.at((page - 1) / columns);
  const PageRange_t& column = m_columnRanges.at((page - 1) % columns);
  glo::Assert(row.IsComplete() && column.IsComplete(), "PRT_Pages", 33);
  rowFirst = row.first.Get();
  rowEnd = row.end.Get();
  columnFirst = column.first.Get();
  columnEnd = column.end.Get();
  return true;
}

}  // namespace prt
