#pragma once
// The eight compass points and the heading that shows them instead of
// degrees.

#include <cstdint>
#include <string>

#include "geo/GEO_Heading.h"

namespace geo {

class CardinalDirectionsAbbreviationNotFound_t : public glo::OutOfRange_t {
 public:
  CardinalDirectionsAbbreviationNotFound_t(const char* sourceFile, unsigned line)
      : glo::OutOfRange_t(sourceFile, line) {}
};

// The compass point (0 N, 1 NE, ... 7 NW) of a course in degrees: sectors of
// 45 degrees from 337 (N), each including its lower bound (the offset is 23
// degrees).
std::uint16_t ToCardinalDirection(double course);

class CardinalDirection_t {
 public:
  explicit CardinalDirection_t(double course) : m_index(ToCardinalDirection(course)) {}
  std::uint16_t GetIndex() const { return m_index; }
  const std::wstring GetAbbreviation() const;
  const std::string GetNarrowAbbreviation() const;

 private:
  std::uint16_t m_index;
};

class CardinalHeading_t : public Heading_t {
 public:
  // 45 x the compass point: 0, 45, ... 315.
  double GetHeading(const Vector_t& vector) const override;
  // The abbreviation alone: no degree sign, no label; the precision is
  // ignored.
  void Format(std::wstring& text, const Vector_t& vector, int precision) const override;
  void FormatNarrow(std::string& text, const Vector_t& vector, int precision) const override;
  void FormatValue(std::wstring& text, const Vector_t& vector, int precision) const override;
  void FormatValueNarrow(std::string& text, const Vector_t& vector, int precision) const override;
  Headings_t GetKind() const override { return kHeadingCardinal; }
  const std::wstring GetLabel() const override { return {}; }
  std::string GetNarrowLabel() const override { return {}; }
};

}  // namespace geo
