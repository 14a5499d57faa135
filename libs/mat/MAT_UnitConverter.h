#pragma once
// A unit converter serves one unit choice of one kind of measure: it turns
// values in the kind's base unit (metres, metres per second, square metres,
// degrees Celsius) into the choice's small or large unit and back, into text
// for people (unit names from the string table) and for exchange files
// (fixed ASCII unit identifiers), and reads typed numbers.
//
// Number text: with fixed set, fixed notation with the given decimals, or
// by default GetDefaultDecimals on the large side and none on the small
// side; without fixed, six significant digits and decimals is ignored. The
// decimal point is always '.', whatever the locale.

#include <string>
#include <vector>

#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_Optional.h"
#include "mat/MAT_ConversionFunctor.h"

namespace mat {

class UnitConverterIntf_t {
 public:
  virtual ~UnitConverterIntf_t() = default;

  // The number text of a base value in the large or the small unit.
  virtual std::wstring FormatInLargeUnit(double base, bool fixed, glo::Optional_t<int> decimals) const = 0;
  virtual std::wstring FormatInSmallUnit(double base, bool fixed, glo::Optional_t<int> decimals) const = 0;
  // Number, blank, unit name; the large unit from the threshold on.
  virtual std::wstring FormatWithUnit(double base, bool fixed, glo::Optional_t<int> decimals) const = 0;
  // The same text in a code page (characters it lacks as "?").
  virtual std::string FormatWithUnitNarrow(double base, bool fixed, glo::Optional_t<int> decimals,
                                           unsigned codePage) const;
  // The number text of a value already in the large or the small unit.
  virtual std::wstring FormatLargeValue(double value, bool fixed, glo::Optional_t<int> decimals) const = 0;
  virtual std::wstring FormatSmallValue(double value, bool fixed, glo::Optional_t<int> decimals) const = 0;
  virtual std::wstring GetLargeUnitName() const = 0;
  virtual std::wstring GetSmallUnitName() const = 0;
  // Number, blank, unit identifier, as ASCII text.
  virtual std::string FormatWithUnitId(double base, bool fixed, glo::Optional_t<int> decimals) const = 0;
  virtual std::string GetLargeUnitId() const = 0;
  virtual std::string GetSmallUnitId() const = 0;
  // A typed number in the large or the small unit, in base units. Text that
  // is not a number (or whose value is beyond every double once converted)
  // raises glo::InvalidInput_t with string 8008, a number followed by
  // anything raises it with string 8009.
  virtual double ParseLarge(const std::wstring& text) const = 0;
  virtual double ParseSmall(const std::wstring& text) const = 0;
  virtual double LargeToBase(double x) const = 0;
  virtual double SmallToBase(double x) const = 0;
  virtual double BaseToLarge(double x) const = 0;
  virtual double BaseToSmall(double x) const = 0;
  // Converts a series into the one unit its maximum calls for; true when
  // that is the large unit. An empty series is a failed check. values and
  // out may be the same vector.
  virtual bool ConvertSeries(const std::vector<double>& values, std::vector<double>& out) const = 0;
  // True when the base value exceeds the threshold.
  virtual bool IsLarge(double base) const = 0;
  virtual double GetThreshold() const = 0;
  // 1 when the value rounds to a whole number of smaller magnitude than the
  // decimal limit, else 0 (and 0 for 0).
  virtual int GetDefaultDecimals(double value) const = 0;
};

class UnitConverter_t : public UnitConverterIntf_t {
 public:
  // Keeps a clone of the functor.
  UnitConverter_t(const std::wstring& smallName, const std::wstring& largeName, const std::string& smallId,
                  const std::string& largeId, const ConversionFunctor_t& functor, double threshold,
                  int decimalLimit);
  UnitConverter_t(const UnitConverter_t&) = delete;
  UnitConverter_t& operator=(const UnitConverter_t&) = delete;

  std::wstring FormatInLargeUnit(double base, bool fixed, glo::Optional_t<int> decimals) const override;
  std::wstring FormatInSmallUnit(double base, bool fixed, glo::Optional_t<int> decimals) const override;
  std::wstring FormatWithUnit(double base, bool fixed, glo::Optional_t<int> decimals) const override;
  // Exports write a measure for every point: the number is made narrow
  // directly in the code pages whose digits, point and minus are ASCII.
  std::string FormatWithUnitNarrow(double base, bool fixed, glo::Optional_t<int> decimals,
                                   unsigned codePage) const override;
  std::wstring FormatLargeValue(double value, bool fixed, glo::Optional_t<int> decimals) const override;
  std::wstring FormatSmallValue(double value, bool fixed, glo::Optional_t<int> decimals) const override;
  std::wstring GetLargeUnitName() const override { return m_largeName; }
  std::wstring GetSmallUnitName() const override { return m_smallName; }
  std::string FormatWithUnitId(double base, bool fixed, glo::Optional_t<int> decimals) const override;
  std::string GetLargeUnitId() const override { return m_largeId; }
  std::string GetSmallUnitId() const override { return m_smallId; }
  double ParseLarge(const std::wstring& text) const override;
  double ParseSmall(const std::wstring& text) const override;
  double LargeToBase(double x) const override { return m_functor->LargeToBase(x); }
  double SmallToBase(double x) const override { return m_functor->SmallToBase(x); }
  double BaseToLarge(double x) const override { return m_functor->BaseToLarge(x); }
  double BaseToSmall(double x) const override { return m_functor->BaseToSmall(x); }
  bool ConvertSeries(const std::vector<double>& values, std::vector<double>& out) const override;
  bool IsLarge(double base) const override { return m_threshold < base; }
  double GetThreshold() const override { return m_threshold; }
  int GetDefaultDecimals(double value) const override;

 private:
  // Whether FormatWithUnit and FormatWithUnitId take the large unit.
  bool ShowsLarge(double base) const;

  std::wstring m_smallName;
  std::wstring m_largeName;
  std::string m_smallId;
  std::string m_largeId;
  glo::AutoPtr_t<ConversionFunctor_t> m_functor;
  double m_threshold;
  int m_decimalLimit;
};

}  // namespace mat
