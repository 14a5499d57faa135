#pragma once
// The elements of the plotted series: a value, with the colour or the
// waypoint symbol that travels with it. Elements compare by value only.

#include <cstdint>

#include "gdi/GDI_Types.h"

namespace plt {

class DataTypeIntf_t {
 public:
  virtual ~DataTypeIntf_t() = default;
  virtual double GetValue() const = 0;
};

class ConverterBaseType_t : public DataTypeIntf_t {
 public:
  ConverterBaseType_t() = default;
  explicit ConverterBaseType_t(double value) : m_value(value) {}
  // Final, as the element classes are: loops over a million elements call
  // it (and destroy them) without going through the table.
  double GetValue() const final { return m_value; }
  void SetValue(double value) { m_value = value; }

 private:
  double m_value = 0.0;
};

class ConverterDataType_t final : public ConverterBaseType_t {
 public:
  ConverterDataType_t() = default;
  explicit ConverterDataType_t(double value, const gdi::Color_t& colour = gdi::Color_t(0xFF000000u))
      : ConverterBaseType_t(value), m_colour(colour) {}
  const gdi::Color_t& GetColour() const { return m_colour; }

 private:
  gdi::Color_t m_colour{0xFF000000u};
};

class ConverterSymbolType_t final : public ConverterBaseType_t {
 public:
  ConverterSymbolType_t() = default;
  ConverterSymbolType_t(double value, std::int32_t symbol) : ConverterBaseType_t(value), m_symbol(symbol) {}
  std::int32_t GetSymbol() const { return m_symbol; }

 private:
  std::int32_t m_symbol = -1;
};

inline bool operator<(const DataTypeIntf_t& a, const DataTypeIntf_t& b) { return a.GetValue() < b.GetValue(); }

// Which of the converter's units a series shows.
enum ConverterType_t : std::int32_t {
  kNoConverterType = 0,
  kSmallUnit = 1,
  kLargeUnit = 2,
};

}  // namespace plt
