#pragma once
// The elements of the plotted series: a value, with the colour or the
// waypoint symbol that travels with it. Elements compare by value only.

#include <cstdint>

#include "gdi/GDI_Types.h"

namespace plt {

// Plain values, not behind a table: a million-point series is a million of
// them, copied, converted and scanned in long loops.
class ConverterBaseType_t {
 public:
  ConverterBaseType_t() = default;
  explicit ConverterBaseType_t(double value) : m_value(value) {}
  double GetValue() const { return m_value; }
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

inline bool operator<(const ConverterBaseType_t& a, const ConverterBaseType_t& b) {
  return a.GetValue() < b.GetValue();
}

// Which of the converter's units a series shows.
enum ConverterType_t : std::int32_t {
  kNoConverterType = 0,
  kSmallUnit = 1,
  kLargeUnit = 2,
};

}  // namespace plt
