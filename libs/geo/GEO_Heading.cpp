#include "geo/GEO_Heading.h"

#include <cmath>
#include <map>
#include <string>

#include "geo/GEO_AutoMagHeading.h"
#include "geo/GEO_TrueHeading.h"
#include "geo/GEO_UserMagHeading.h"
#include "geo/impl/GEO_DeclinationTable.h"
#include "glo/GLO_Number.h"
#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

// 359.5 up to 360.5 would round to 360: it is written as 0.
double Shown(double heading) { return (heading >= 359.5 && heading < 360.5) ? 0.0 : heading; }

// The heading's number in the classic locale: fixed with the precision, or
// six significant digits for a negative one.
std::string HeadingNumber(double heading, int precision) {
  return glo::NumberText(Shown(heading), precision >= 0, precision);
}

const std::wstring& Resource(unsigned id) {
  // The labels are loaded once; the few ids used here are fixed.
  static const std::map<unsigned, std::wstring> texts = [] {
    std::map<unsigned, std::wstring> m;
    for (unsigned i : {5101u, 5232u, 5281u, 5391u}) m.emplace(i, win::ResourceString_t(i, __FILE__, __LINE__).Get());
    return m;
  }();
  return texts.at(id);
}

}  // namespace

void Heading_t::FormatValue(std::wstring& text, const Vector_t& vector, int precision) const {
  const std::string number = HeadingNumber(GetHeading(vector), precision);
  text.assign(number.begin(), number.end());
  text += Resource(5391);
}

void Heading_t::FormatValueNarrow(std::string& text, const Vector_t& vector, int precision) const {
  text = HeadingNumber(GetHeading(vector), precision);
  text += '\xB0';
}

void Heading_t::Format(std::wstring& text, const Vector_t& vector, int precision) const {
  std::wstring value;
  FormatValue(value, vector, precision);
  text = value + L" " + GetLabel();
}

void Heading_t::FormatNarrow(std::string& text, const Vector_t& vector, int precision) const {
  std::string value;
  FormatValueNarrow(value, vector, precision);
  text = value + " " + GetNarrowLabel();
}

std::wstring Heading_t::GetDisplayName() const {
  const auto& names = GetHeadingDisplayNames();
  const auto it = names.find(GetKind());
  if (it == names.end()) throw HeadingNameNotFound_t(__FILE__, __LINE__);
  return it->second;
}

double TrueHeading_t::GetHeading(const Vector_t& vector) const { return vector.GetBearing(); }
const std::wstring TrueHeading_t::GetLabel() const { return Resource(5281); }

double AutoMagHeading_t::GetHeading(const Vector_t& vector) const {
  return NormalizeDegrees(vector.GetBearing() - GetMagneticVariation(vector.GetOrigin()));
}
const std::wstring AutoMagHeading_t::GetLabel() const { return Resource(5101); }

double UserMagHeading_t::GetHeading(const Vector_t& vector) const {
  return NormalizeDegrees(vector.GetBearing() - m_variation);
}
const std::wstring UserMagHeading_t::GetLabel() const { return Resource(5101); }

namespace {

constexpr double kUnitsPerTurn = 65536.0;  // 360 degrees

// A difference of two declinations taken the short way round: the grid's
// values are angles that wrap at +-180 degrees (+-32768 units), so 32050
// next to -32576 is 910 units apart, not 64626.
double Difference(double to, double from) {
  const double d = to - from;
  return d - std::floor((d + 32768.0) / kUnitsPerTurn) * kUnitsPerTurn;
}

}  // namespace

std::int16_t GetDeclinationGridValue(int row, int column) {
  if (row < 0 || row >= kDeclinationRows || column < 0 || column >= kDeclinationColumns) {
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
  return impl::kDeclinationTable[row][column];
}

double GetMagneticVariation(const Position_t& position) {
  const double a = position.GetLatitude() / 11930464.711111112 + 90.0;
  const double b = position.GetLongitude() / 11930464.711111112 + 180.0;
  int i = static_cast<int>(std::floor(a / 5.0));
  int j = static_cast<int>(std::floor(b / 5.0));
  // Stored latitudes lie in [-90, 90] and longitudes in [-180, 180); the
  // clamps only guard the table's bounds.
  if (i > 36) i = 36;
  if (i < 0) i = 0;
  if (j > 71) j = 71;
  if (j < 0) j = 0;
  const int j1 = (j + 1) % kDeclinationColumns;
  const double fy = a / 5.0 - i;
  const double fx = b / 5.0 - j;
  const auto column = [&](int c) {
    const double v = impl::kDeclinationTable[i][c];
    if (fy == 0.0 || i == 36) return v;
    return v + fy * Difference(impl::kDeclinationTable[i + 1][c], v);
  };
  const double r0 = column(j);
  const double r1 = column(j1);
  double units = r0 + fx * Difference(r1, r0);
  // Back into [-32768, 32768): near the poles the interpolation may cross
  // the wrap.
  units -= std::floor((units + 32768.0) / kUnitsPerTurn) * kUnitsPerTurn;
  return units * 180.0 / 32768.0;
}

}  // namespace geo
