#pragma once
// The three-letter month abbreviations ("jan" .. "dec") of dates in exchange
// files, compared without case.

#include <string>

#include "glo/GLO_NonCopyable.h"

namespace glo {

struct Month_t {
  int month;    // 1-12
  int maxDays;  // 29 for February
};

class MonthTable_t : public NonCopyable_t {
 public:
  MonthTable_t();
  virtual ~MonthTable_t() = default;
  // An unknown abbreviation raises glo::BadMonthAbbreviation_t.
  Month_t Lookup(const std::wstring& abbreviation) const;
};

}  // namespace glo
