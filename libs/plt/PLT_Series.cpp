/*
 * Holds the values of one axis in the unit they are shown in, with their smallest and largest
 * value, and turns them into text. Values arrive in metres, through a constructor or Assign; the
 * unit is settled first, then one pass converts them and gathers the range. The formatting methods
 * later read the converter, the unit and the maximum which that pass left behind, so these must
 * change together. The template bodies live here and are instantiated at the end for two element
 * types.
 */
#include "plt/PLT_Series.h"

#include <cmath>
#include <utility>

#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"

namespace plt {

// Both values are in the shown unit and their order does not matter: 3.5 and 5.0 give 1.5. The
// text comes from the virtual FormatValueWithUnit, so a converter series formats the difference
// its own way.
template <class T>
std::wstring Series_t<T>::FormatDifference(double a, double b) const {
  return this->FormatValueWithUnit(std::fabs(a - b), true);
}

template <class T>
std::wstring Series_t<T>::FormatValueWithUnit(double value, bool precise) const {
  return this->FormatValue(value, precise) + this->GetUnitName();
}

template <class T>
double Series_t<T>::GetMin() const {
  glo::Assert(m_minimum.IsSet(), __FILE__, __LINE__);
  return m_minimum.Get();
}

template <class T>
double Series_t<T>::GetMax() const {
  glo::Assert(m_maximum.IsSet(), __FILE__, __LINE__);
  return m_maximum.Get();
}

template <class T>
const T& Series_t<T>::At(std::size_t index) const {
  glo::Assert(index < m_elements.size(), __FILE__, __LINE__);
  return m_elements[index];
}

template <class T>
void Series_t<T>::FindRange() {
  Range_t range;
  for (const T& e : m_elements) range.Add(e.GetValue());
  KeepRange(range);
}

template <class T>
void Series_t<T>::KeepRange(const Range_t& range) {
  // Dropped before the check for an empty range, so that a series refilled with nothing keeps no
  // old limits and GetMin and GetMax fail their check.
  m_minimum.Reset();
  m_maximum.Reset();
  if (!range.any) return;
  m_minimum = range.low;
  m_maximum = range.high;
}

template <class T>
template <class Values, class Value>
ConverterType_t ConverterSeries_t<T>::UnitFor(const Values& values, Value value,
                                              const mat::UnitConverterIntf_t& converter) {
  // Reading the first value below needs at least one.
  if (values.empty()) return kSmallUnit;
  // Starts from the first value, not from 0, so that an all-negative series is judged by its real
  // largest: -5 and -2 give -2.
  double largest = value(*values.begin());
  for (const auto& v : values)
    if (value(v) > largest) largest = value(v);
  return converter.IsLarge(largest) ? kLargeUnit : kSmallUnit;
}

template <class T>
ConverterSeries_t<T>::ConverterSeries_t(std::vector<T> elements, const mat::UnitConverterIntf_t* converter)
    : m_converter(converter), m_type(kLargeUnit) {
  glo::Assert(converter != nullptr, __FILE__, __LINE__);
  // The unit must be found while the elements are still in metres; Convert overwrites them. The
  // kLargeUnit set above is only a placeholder until here.
  m_type = UnitFor(elements, [](const T& e) { return e.GetValue(); }, *converter);
  Convert(std::move(elements));
}

// With the unit given, a null converter is accepted: the values are then stored as they come, and
// the methods that go through CheckUnit fail.
template <class T>
ConverterSeries_t<T>::ConverterSeries_t(std::vector<T> elements, const mat::UnitConverterIntf_t* converter,
                                        ConverterType_t type)
    : m_converter(converter), m_type(type) {
  Convert(std::move(elements));
}

template <class T>
void ConverterSeries_t<T>::Assign(std::span<const double> values, const mat::UnitConverterIntf_t* converter)
  requires std::constructible_from<T, double>
{
  glo::Assert(converter != nullptr, __FILE__, __LINE__);
  // Converter and unit are set before ConvertValues, which reads both through Shown.
  m_converter = converter;
  m_type = UnitFor(values, [](double v) { return v; }, *converter);
  ConvertValues(values);
}

template <class T>
void ConverterSeries_t<T>::Assign(std::span<const double> values, const mat::UnitConverterIntf_t* converter,
                                  ConverterType_t type)
  requires std::constructible_from<T, double>
{
  m_converter = converter;
  m_type = type;
  ConvertValues(values);
}

// Needs a converter; callers check for null first. Any type but kLargeUnit converts to the small
// unit.
template <class T>
double ConverterSeries_t<T>::Shown(double metres) const {
  return m_type == kLargeUnit ? m_converter->BaseToLarge(metres) : m_converter->BaseToSmall(metres);
}

template <class T>
void ConverterSeries_t<T>::Convert(std::vector<T> elements) {
  this->m_elements = std::move(elements);
  if (m_converter == nullptr) {
    this->FindRange();
    return;
  }
  // The range found while converting: one pass over a long series.
  typename Series_t<T>::Range_t range;
  for (T& e : this->m_elements) {
    e.SetValue(Shown(e.GetValue()));
    // Read back after SetValue, so the range is in the shown unit like the elements.
    range.Add(e.GetValue());
  }
  this->KeepRange(range);
}

template <class T>
void ConverterSeries_t<T>::ConvertValues(std::span<const double> values) {
  // clang 14 compiles the constrained members of an explicitly instantiated
  // series too, also where their constraint does not hold: the body compiles
  // for every element type, and only the public Assign is constrained.
  if constexpr (std::constructible_from<T, double>) {
    this->m_elements.clear();
    // clear keeps the vector's capacity, so this allocates only when the new series is longer than
    // any the vector had room for.
    this->m_elements.reserve(values.size());
    typename Series_t<T>::Range_t range;
    for (const double v : values) {
      const double shown = m_converter == nullptr ? v : Shown(v);
      this->m_elements.emplace_back(shown);
      range.Add(shown);
    }
    this->KeepRange(range);
  }
}

// The caller passes its own line, so a failed check points at the method that was called and not
// at this helper.
template <class T>
void ConverterSeries_t<T>::CheckUnit(unsigned line) const {
  glo::Assert(m_converter != nullptr, __FILE__, line);
  glo::Assert(m_type != kNoConverterType, __FILE__, line);
}

template <class T>
std::wstring ConverterSeries_t<T>::GetUnitName() const {
  CheckUnit(__LINE__);
  return m_type == kLargeUnit ? m_converter->GetLargeUnitName() : m_converter->GetSmallUnitName();
}

template <class T>
double ConverterSeries_t<T>::ToDisplay(double value) const {
  CheckUnit(__LINE__);
  return Shown(value);
}

template <class T>
double ConverterSeries_t<T>::FromDisplay(double value) const {
  CheckUnit(__LINE__);
  return m_type == kLargeUnit ? m_converter->LargeToBase(value) : m_converter->SmallToBase(value);
}

template <class T>
int ConverterSeries_t<T>::GetDecimals() const {
  CheckUnit(__LINE__);
  // Small units never show decimals; a large unit gets one while the
  // largest value stays below the converter's decimal limit.
  if (m_type != kLargeUnit) return 0;
  // GetMax is in the shown unit and fails its check on an empty series, so formatting in the large
  // unit needs at least one element. Any default other than exactly 1 counts as no decimals.
  return m_converter->GetDefaultDecimals(this->GetMax()) == 1 ? 1 : 0;
}

template <class T>
std::wstring ConverterSeries_t<T>::NumberText(double value, int decimals) const {
  return m_type == kLargeUnit ? m_converter->FormatLargeValue(value, true, decimals)
                              : m_converter->FormatSmallValue(value, true, decimals);
}

// Formats the value with one digit more and looks only at the last character. With one decimal as
// the base, a text of 2.35 raises the count to 2, while 2.30 leaves it at 1. A precise value in
// the small unit can get one decimal this way, although GetDecimals gives 0 there.
template <class T>
int ConverterSeries_t<T>::DecimalsFor(double value, bool precise) const {
  int decimals = GetDecimals();
  if (precise) {
    const std::wstring finer = NumberText(value, decimals + 1);
    if (!finer.empty() && finer.back() != L'0') ++decimals;
  }
  return decimals;
}

template <class T>
std::wstring ConverterSeries_t<T>::FormatValue(double value, bool precise) const {
  CheckUnit(__LINE__);
  return NumberText(value, DecimalsFor(value, precise));
}

template <class T>
std::wstring ConverterSeries_t<T>::FormatValueWithUnit(double value, bool precise) const {
  CheckUnit(__LINE__);
  // Takes the place of the base's number plus GetUnitName: the converter is given metres and
  // writes number and unit together.
  return m_converter->FormatWithUnit(FromDisplay(value), true, DecimalsFor(value, precise));
}

// These match the extern template declarations in the header. Another element type needs a line in
// both places, or its users will not link.
template class Series_t<ConverterDataType_t>;
template class Series_t<ConverterSymbolType_t>;
template class ConverterSeries_t<ConverterDataType_t>;
template class ConverterSeries_t<ConverterSymbolType_t>;

}  // namespace plt
