/*
 * Turns base values into number text and typed text back into base values, for one small and one
 * large unit. Formatting with a unit picks the side by comparing the value with the threshold,
 * converts it through the functor, settles the decimals from the converted value and ends in
 * NarrowNumberText, so the wide and narrow forms carry the same digits. Parsing goes the other
 * way: a strict read, the conversion, then a check that the result is finite. These methods leave
 * the converter unchanged, so they can be called in any order.
 */
#include "mat/MAT_UnitConverter.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Number.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"

namespace mat {

namespace {

constexpr unsigned kNotANumber = 8008;
constexpr unsigned kExtraCharacters = 8009;

// The classic locale: number texts go into exchange files as well, so the
// decimal point must not follow the user's locale. Without fixed, the
// decimals are ignored (six significant digits).
std::string NarrowNumberText(double value, bool fixed, int decimals) {
  return glo::NumberText(value, fixed, fixed ? decimals : 6);
}

// Widens char by char, which is right only while the number text is plain ASCII.
std::wstring NumberText(double value, bool fixed, int decimals) {
  const std::string text = NarrowNumberText(value, fixed, decimals);
  return std::wstring(text.begin(), text.end());
}

// One double, white space before it allowed, nothing after it.
double ReadNumber(const std::wstring& text) {
  std::wistringstream in(text);
  // A new stream takes the global locale, so this must come before the read. With it "1,5" stops
  // at the comma and is refused for extra characters.
  in.imbue(std::locale::classic());
  double value = 0.0;
  // Empty text fails here, and so does a number beyond the range of double, such as "1e999".
  if (!(in >> value)) throw glo::InvalidInput_t(kNotANumber, __FILE__, __LINE__);
  // A trailing blank counts as extra too: "12 " is refused.
  if (in.peek() != std::wistringstream::traits_type::eof())
    throw glo::InvalidInput_t(kExtraCharacters, __FILE__, __LINE__);
  return value;
}

// A typed value so large that it has no finite base value is no number the
// program can hold.
double CheckFinite(double base) {
  // A finite typed number can still overflow in the conversion: 1e306 miles times 1609.344 is
  // above the largest double.
  if (!std::isfinite(base)) throw glo::InvalidInput_t(kNotANumber, __FILE__, __LINE__);
  return base;
}

}  // namespace

// The functor passed in may be a temporary, as in the converter table, because only the clone is
// used later.
UnitConverter_t::UnitConverter_t(const std::wstring& smallName, const std::wstring& largeName,
                                 const std::string& smallId, const std::string& largeId,
                                 const ConversionFunctor_t& functor, double threshold, int decimalLimit)
    : m_smallName(smallName),
      m_largeName(largeName),
      m_smallId(smallId),
      m_largeId(largeId),
      m_functor(functor.Clone()),
      m_threshold(threshold),
      m_decimalLimit(decimalLimit) {}

std::wstring UnitConverter_t::FormatInLargeUnit(double base, bool fixed, glo::Optional_t<int> decimals) const {
  return FormatLargeValue(BaseToLarge(base), fixed, decimals);
}

std::wstring UnitConverter_t::FormatInSmallUnit(double base, bool fixed, glo::Optional_t<int> decimals) const {
  return FormatSmallValue(BaseToSmall(base), fixed, decimals);
}

// Goes by magnitude and includes the threshold itself, unlike IsLarge: with a threshold of 1000,
// both -1500 and 1000 show large here, while IsLarge is false for both. A threshold of 0 puts
// every number on the large side; NaN goes to the small side.
bool UnitConverter_t::ShowsLarge(double base) const { return m_threshold <= std::fabs(base); }

std::wstring UnitConverter_t::FormatWithUnit(double base, bool fixed, glo::Optional_t<int> decimals) const {
  if (ShowsLarge(base)) return FormatInLargeUnit(base, fixed, decimals) + L" " + GetLargeUnitName();
  return FormatInSmallUnit(base, fixed, decimals) + L" " + GetSmallUnitName();
}

// The default for any converter: builds the wide text, then converts it whole. UnitConverter_t
// falls back on it for code pages it does not handle directly.
std::string UnitConverterIntf_t::FormatWithUnitNarrow(double base, bool fixed, glo::Optional_t<int> decimals,
                                                      unsigned codePage) const {
  return glo::ToNarrowString(FormatWithUnit(base, fixed, decimals), codePage);
}

std::string UnitConverter_t::FormatWithUnitNarrow(double base, bool fixed, glo::Optional_t<int> decimals,
                                                  unsigned codePage) const {
  if (codePage != glo::kCodePageWindows1252 && codePage != glo::kCodePageUsAscii && codePage != glo::kCodePageUtf8)
    return UnitConverterIntf_t::FormatWithUnitNarrow(base, fixed, decimals, codePage);
  const bool large = ShowsLarge(base);
  const double value = large ? BaseToLarge(base) : BaseToSmall(base);
  // Must match the defaults in FormatLargeValue and FormatSmallValue, or the narrow text would
  // differ from the wide one.
  const int places = decimals.IsSet() ? decimals.Get() : large ? GetDefaultDecimals(value) : 0;
  std::string text = NarrowNumberText(value, fixed, places);
  text += ' ';
  text += glo::ToNarrowString(large ? m_largeName : m_smallName, codePage);
  return text;
}

std::wstring UnitConverter_t::FormatLargeValue(double value, bool fixed, glo::Optional_t<int> decimals) const {
  return NumberText(value, fixed, decimals.IsSet() ? decimals.Get() : GetDefaultDecimals(value));
}

std::wstring UnitConverter_t::FormatSmallValue(double value, bool fixed, glo::Optional_t<int> decimals) const {
  return NumberText(value, fixed, decimals.IsSet() ? decimals.Get() : 0);
}

std::string UnitConverter_t::FormatWithUnitId(double base, bool fixed, glo::Optional_t<int> decimals) const {
  const bool large = ShowsLarge(base);
  const std::wstring number = large ? FormatInLargeUnit(base, fixed, decimals) : FormatInSmallUnit(base, fixed, decimals);
  return glo::ToNarrowString(number, win::GetAsciiCodePage()) + " " + (large ? GetLargeUnitId() : GetSmallUnitId());
}

double UnitConverter_t::ParseLarge(const std::wstring& text) const { return CheckFinite(LargeToBase(ReadNumber(text))); }

double UnitConverter_t::ParseSmall(const std::wstring& text) const { return CheckFinite(SmallToBase(ReadNumber(text))); }

bool UnitConverter_t::ConvertSeries(const std::vector<double>& values, std::vector<double>& out) const {
  glo::Assert(!values.empty(), __FILE__, __LINE__);
  // Starting from the first value rather than 0 keeps the maximum right for a series of negative
  // values.
  double maximum = values.front();
  for (double v : values)
    if (v > maximum) maximum = v;
  // Compares the signed maximum, so -1500 and 10 with a threshold of 1000 both come out in the
  // small unit.
  const bool large = m_threshold < maximum;
  // Built aside, so that out may be values itself.
  std::vector<double> converted;
  converted.reserve(values.size());
  for (double v : values) converted.push_back(large ? BaseToLarge(v) : BaseToSmall(v));
  out.swap(converted);
  return large;
}

int UnitConverter_t::GetDefaultDecimals(double value) const {
  if (value == 0.0) return 0;
  // Rounded half away from zero, in doubles: no integer conversion, so huge
  // values and NaN are safe (they get no decimals).
  const double rounded = std::trunc(value > 0.0 ? value + 0.5 : value - 0.5);
  // With a limit of 100, 99.4 rounds to 99 and gets one decimal, while 99.5 rounds to 100 and gets
  // none. A limit of 0 gives no value a decimal.
  return std::fabs(rounded) < static_cast<double>(m_decimalLimit) ? 1 : 0;
}

}  // namespace mat
