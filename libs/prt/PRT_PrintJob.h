#pragma once
// A print job: one part of a print run (a grid, a block of text) that cuts
// itself into pages and prints its part of any page.

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "prt/PRT_Pages.h"

#include <string>

namespace prt {

class PrintDc_t;
class PrintUnit_t;

class PrintJob_t : private glo::NonCopyable_t {
 public:
  virtual ~PrintJob_t() = default;
  // The job's part of the page; nothing when the page holds none of it.
  virtual void Print(PrintDc_t& dc, unsigned page) = 0;
  // Lays the job out from the state the job before it left, adds its pages
  // to the run's set and answers the state after it.
  virtual PageState_t Paginate(PrintDc_t& dc, const PrintUnit_t& unit, const PageState_t& state,
                               PageSet_t& pageSet) = 0;
};

// The header or the footer of a page; every field may be absent.
struct HeaderFooter_t {
  glo::Optional_t<int> left;  // x of the left text
  glo::Optional_t<std::wstring> leftText;
  glo::Optional_t<int> top;  // y of the band
  glo::Optional_t<std::wstring> centreText;  // in the bold font
  glo::Optional_t<int> rightMargin;  // from the right text's end to the page's right edge
  glo::Optional_t<std::wstring> rightText;
  glo::Optional_t<int> bottomMargin;  // a footer's distance from the page's bottom
};

}  // namespace prt
