/*
 * Maps a course to one of eight 45-degree sectors, and that index drives the rest: the wide text
 * comes from string resources, the narrow text from fixed letters, and the heading value is the
 * index times 45.
 */
#include "geo/GEO_CardinalDirections.h"

#include <cmath>

#include "win/WIN_ResourceString.h"

namespace geo {

std::uint16_t ToCardinalDirection(double course) {
  // A course of 22 gives 45 / 45 = 1, already NE, while 21.9 gives 0, N.
  const double sector = std::floor(NormalizeDegrees(course + 23.0) / 45.0);
  // Written as a negated range test so that NaN, which fails both comparisons, throws too instead
  // of reaching the cast.
  if (!(sector >= 0.0 && sector < 8.0)) throw CardinalDirectionsAbbreviationNotFound_t(__FILE__, __LINE__);
  return static_cast<std::uint16_t>(sector);
}

const std::wstring CardinalDirection_t::GetAbbreviation() const {
  static const std::wstring* const texts = [] {
    static std::wstring t[8];
    // Must stay in sector order, clockwise from N; the strings are loaded once, on the first call,
    // and kept.
    const unsigned ids[8] = {5310, 5318, 5311, 5319, 5312, 5320, 5313, 5321};
    for (int i = 0; i < 8; ++i) t[i] = win::ResourceString_t(ids[i], __FILE__, __LINE__).Get();
    return t;
  }();
  if (m_index >= 8) throw glo::Assert_t(__FILE__, __LINE__);
  return texts[m_index];
}

const std::string CardinalDirection_t::GetNarrowAbbreviation() const {
  static const char* const texts[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  if (m_index >= 8) throw glo::Assert_t(__FILE__, __LINE__);
  return texts[m_index];
}

double CardinalHeading_t::GetHeading(const Vector_t& vector) const {
  return 45.0 * ToCardinalDirection(vector.GetBearing());
}

void CardinalHeading_t::FormatValue(std::wstring& text, const Vector_t& vector, int) const {
  text = CardinalDirection_t(vector.GetBearing()).GetAbbreviation();
}

void CardinalHeading_t::FormatValueNarrow(std::string& text, const Vector_t& vector, int) const {
  text = CardinalDirection_t(vector.GetBearing()).GetNarrowAbbreviation();
}

void CardinalHeading_t::Format(std::wstring& text, const Vector_t& vector, int precision) const {
  FormatValue(text, vector, precision);
}

void CardinalHeading_t::FormatNarrow(std::string& text, const Vector_t& vector, int precision) const {
  FormatValueNarrow(text, vector, precision);
}

}  // namespace geo
