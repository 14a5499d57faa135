/*
 * Turns measures, time spans and times into cell texts, with an empty text for an absent value or
 * for a span or time whose formatting throws glo::OutOfRange_t.
 */
#include "VD_RowValues.h"

#include "fmt/FMT_Values.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"

namespace vd {

std::wstring MeasureText(const mat::UnitConverterIntf_t& converter, const glo::Optional_t<double>& value,
                         glo::Optional_t<int> decimals) {
  if (!value.IsSet()) return {};
  return converter.FormatWithUnit(value.Get(), true, decimals);
}

std::wstring SpanText(const glo::Optional_t<glo::TimeSpan_t>& span) {
  if (!span.IsSet()) return {};
  try {
    return span.Get().Format(glo::TimeSpan_t::kDaysAsWords, glo::TimeSpan_t::kWholeSeconds, false);
  } catch (const glo::OutOfRange_t&) {
    return {};
  }
}

std::wstring UserDateTimeText(const glo::Time_t& time) {
  try {
    const unsigned locale = win::GetDateTimeLocale();
    // The formatted text is narrow, so it is widened with the code page of the very locale that
    // formatted it.
    return glo::ToWideString(fmt::DateTimeText(*fmt::MakeDateTimeFormat(time, locale)),
                             win::GetAnsiCodePageOf(locale));
  } catch (const glo::OutOfRange_t&) {
    return {};
  }
}

}  // namespace vd
