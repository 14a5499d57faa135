#pragma once
// What the list pages' columns share: the orders of plain values, of
// values that may be absent (absent first) and of texts, each -1, 0 or +1;
// the texts of measures and of dates with times.

#include <string>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"
#include "mat/MAT_UnitConverter.h"

namespace vd {

template <class T>
int OrderValues(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Absent before present, two present ones by value.
template <class Optional>
int OrderOptionalValues(const Optional& a, const Optional& b) {
  if (a.IsSet() != b.IsSet()) return a.IsSet() ? 1 : -1;
  return a.IsSet() ? OrderValues(a.Get(), b.Get()) : 0;
}

inline int OrderTexts(const std::wstring& a, const std::wstring& b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// A column's defaults: heading string, place in the display order,
// alignment (0 left, 1 right, 2 centre), width and narrowest width.
struct ListColumnSpec_t {
  unsigned heading;
  int position;
  int format;
  int width;
  int minimumWidth;
};

// A span's seconds; absent without one.
inline glo::Optional_t<double> SpanSeconds(const glo::Optional_t<glo::TimeSpan_t>& span) {
  if (!span.IsSet()) return {};
  return span.Get().GetSeconds();
}

// The span as the lists show it: "1 day 2:03:04"; empty when absent or
// beyond the calendar.
std::wstring SpanText(const glo::Optional_t<glo::TimeSpan_t>& span);

// The value in the converter's unit with the unit's name; empty when absent.
std::wstring MeasureText(const mat::UnitConverterIntf_t& converter, const glo::Optional_t<double>& value,
                         glo::Optional_t<int> decimals = {});
// Date, blank, time, blank, zone label in the user's time settings; empty
// for a time the calendar cannot show.
std::wstring UserDateTimeText(const glo::Time_t& time);

}  // namespace vd
