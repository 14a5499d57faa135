#pragma once
// Series: the ordered values of one axis. The converter series takes values
// in metres, converts them once into the user's small or large unit (chosen
// from the largest value unless given) and formats values and differences
// for the axis labels and the selector's readouts. Every value handed to or
// returned by the formatting and range operations is in the shown unit.

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "plt/PLT_DataTypes.h"

namespace mat {
class UnitConverterIntf_t;
}

namespace plt {

template <class T>
class SeriesIntf_t {
 public:
  using Iterator_t = typename std::vector<T>::const_iterator;

  virtual ~SeriesIntf_t() = default;
  virtual std::wstring GetUnitName() const = 0;
  // precise: one more decimal when that digit is not zero.
  virtual std::wstring FormatValue(double value, bool precise) const = 0;
  // |a - b| with its unit.
  virtual std::wstring FormatDifference(double a, double b) const = 0;
  // Stored unit (metres) to the shown unit and back.
  virtual double ToDisplay(double value) const = 0;
  virtual double FromDisplay(double value) const = 0;
  virtual int GetDecimals() const = 0;
  virtual std::wstring FormatValueWithUnit(double value, bool precise) const = 0;
  // An empty series has neither: glo::Assert_t (ask IsEmpty first).
  virtual double GetMin() const = 0;
  virtual double GetMax() const = 0;
  virtual Iterator_t Begin() const = 0;
  virtual Iterator_t End() const = 0;
  virtual bool IsEmpty() const = 0;
  // An index at or beyond the size: glo::Assert_t.
  virtual const T& At(std::size_t index) const = 0;
  virtual std::size_t Size() const = 0;
};

// The element vector with its range; the unit and the formatting are the
// derived series'.
template <class T>
class Series_t : public SeriesIntf_t<T> {
 public:
  using typename SeriesIntf_t<T>::Iterator_t;

  std::wstring FormatDifference(double a, double b) const override;
  double ToDisplay(double value) const override { return value; }
  double FromDisplay(double value) const override { return value; }
  std::wstring FormatValueWithUnit(double value, bool precise) const override;
  double GetMin() const override;
  double GetMax() const override;
  Iterator_t Begin() const override { return m_elements.begin(); }
  Iterator_t End() const override { return m_elements.end(); }
  bool IsEmpty() const override { return m_elements.empty(); }
  const T& At(std::size_t index) const override;
  std::size_t Size() const override { return m_elements.size(); }

 protected:
  // The range of the elements as they are now: the first of equal smallest
  // and largest values; nothing for an empty vector.
  void FindRange();
  // The smallest and the largest of values taken in order: the first of
  // equal ones.
  struct Range_t {
    bool any = false;
    double low = 0.0, high = 0.0;
    void Add(double v) {
      if (!any) any = true, low = high = v;
      if (v < low) low = v;
      if (v > high) high = v;
    }
  };
  void KeepRange(const Range_t& range);

  std::vector<T> m_elements;
  glo::Optional_t<double> m_minimum;
  glo::Optional_t<double> m_maximum;
};

class ConverterIntf_t {
 public:
  virtual ~ConverterIntf_t() = default;
  virtual const mat::UnitConverterIntf_t* GetConverter() const = 0;
  virtual ConverterType_t GetConverterType() const = 0;
};

template <class T>
class ConverterSeries_t : public Series_t<T>, public ConverterIntf_t {
 public:
  ConverterSeries_t() = default;
  // Elements in metres; the unit is the large one when the largest value is
  // above the converter's threshold, else the small one. The converter
  // stays the caller's.
  // The elements are taken by value: a temporary vector is moved, not copied.
  ConverterSeries_t(std::vector<T> elements, const mat::UnitConverterIntf_t* converter);
  ConverterSeries_t(std::vector<T> elements, const mat::UnitConverterIntf_t* converter, ConverterType_t type);
  // The same of plain values in metres, each element made once in the shown
  // unit and in the room the series already has: a long profile shown anew
  // is neither copied into elements first nor given fresh memory.
  void Assign(std::span<const double> values, const mat::UnitConverterIntf_t* converter)
    requires std::constructible_from<T, double>;
  void Assign(std::span<const double> values, const mat::UnitConverterIntf_t* converter, ConverterType_t type)
    requires std::constructible_from<T, double>;

  // Without a converter or a unit type: glo::Assert_t.
  std::wstring GetUnitName() const override;
  std::wstring FormatValue(double value, bool precise) const override;
  double ToDisplay(double value) const override;
  double FromDisplay(double value) const override;
  int GetDecimals() const override;
  // Back in metres, the converter picks its own unit for the text.
  std::wstring FormatValueWithUnit(double value, bool precise) const override;

  const mat::UnitConverterIntf_t* GetConverter() const override { return m_converter; }
  ConverterType_t GetConverterType() const override { return m_type; }

 private:
  void Convert(std::vector<T> elements);
  void ConvertValues(std::span<const double> values);
  // The unit for values in metres: the large one when the largest is above
  // the converter's threshold; none at all is small.
  template <class Values, class Value>
  static ConverterType_t UnitFor(const Values& values, Value value, const mat::UnitConverterIntf_t& converter);
  // A value in metres in the chosen unit.
  double Shown(double metres) const;
  void CheckUnit(unsigned line) const;
  // The number text of a shown value with that many decimals.
  std::wstring NumberText(double value, int decimals) const;
  // The decimals a value gets: one more when precise and that digit is not 0.
  int DecimalsFor(double value, bool precise) const;

  const mat::UnitConverterIntf_t* m_converter = nullptr;
  ConverterType_t m_type = kNoConverterType;
};

using DataSeries_t = SeriesIntf_t<ConverterDataType_t>;
using SymbolSeries_t = SeriesIntf_t<ConverterSymbolType_t>;

extern template class Series_t<ConverterDataType_t>;
extern template class Series_t<ConverterSymbolType_t>;
extern template class ConverterSeries_t<ConverterDataType_t>;
extern template class ConverterSeries_t<ConverterSymbolType_t>;

}  // namespace plt
