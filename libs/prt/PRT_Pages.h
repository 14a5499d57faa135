#pragma once
// The pages of one print job: the row ranges (grid rows or text lines, top to
// bottom) and column ranges (grid columns, left to right) it is cut into,
// and the page numbers they make. Row range r and column range c are page
// r x C + c + 1 (C: the job's column ranges), so pages run across a row of
// sheets, then down. The jobs of one print run share the numbering: a job
// starts in the last page row of the one before it.

#include <set>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"

namespace prt {

// The page numbers of a print run, from 1.
using PageSet_t = std::set<unsigned>;

// first and end (exclusive); only a range with both makes pages.
struct PageRange_t {
  glo::Optional_t<int> first;
  glo::Optional_t<int> end;
  bool IsComplete() const { return first.IsSet() && end.IsSet(); }
};

// Handed from job to job while the print run is paginated.
struct PageState_t {
  unsigned rowRanges = 0;
  unsigned columnRanges = 0;
  int y = 0;
};

class Pages_t : private glo::NonCopyable_t {
 public:
  virtual ~Pages_t() = default;

  // Starts a job after one that left rowRanges and columnRanges (0 and 0 for
  // the first): its open row range is the previous job's last page row.
  void Reset(unsigned rowRanges, unsigned columnRanges);
  // The last range ends at the value (or stays open without one) and a new
  // one starts there.
  void StartRowRange(const glo::Optional_t<int>& value);
  void StartColumnRange(const glo::Optional_t<int>& value);
  // A page row without anything of this job.
  void StartEmptyRowRange();
  // The open range moves one page row down; the row it leaves stays empty.
  void SkipToNextRowRange();
  // The last range that has a first gets its end; one that already has an
  // end is a failed check.
  void CloseRowRange(int value);
  void CloseColumnRange(int value);
  // Numbers the pages of the complete ranges into this job's pages and adds
  // them to the run's set.
  void RegisterPages(PageSet_t& pageSet);
  // The page's rows and columns; false when the page holds nothing of this
  // job.
  bool Lookup(unsigned page, int& rowFirst, int& rowEnd, int& columnFirst, int& columnEnd) const;

  const std::vector<PageRange_t>& GetRowRanges() const { return m_rowRanges; }
  const std::vector<PageRange_t>& GetColumnRanges() const { return m_columnRanges; }
  const PageSet_t& GetJobPages() const { return m_jobPages; }

 private:
  std::vector<PageRange_t> m_rowRanges;
  std::vector<PageRange_t> m_columnRanges;
  PageSet_t m_jobPages;
};

}  // namespace prt
