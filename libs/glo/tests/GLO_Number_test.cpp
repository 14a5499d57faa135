/*
 * Checks reading a number from the start of a wide text, and writing one as text. ParseNumber is
 * tested against fixed values and must throw BadNumberFormat_t with the whole input as its
 * message. NumberText is compared with a real classic-locale stream over a large set of values and
 * precisions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Number.h"

// Reading stops at the first character that cannot continue the number, so "1,5" gives 1 and
// "-0x1A" stops at the "x". The latter expects -0.0, but -0.0 == 0.0, so its sign is not checked.
TEST(ParseNumber, ReadsTheNumberAtTheStartOfTheText) {
  const struct {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"0x1A", 26},         {L"0XfF", 255},    {L"0x10 km", 16}, {L"12abc", 12},  {L" 5", 5},
      {L"-.5", -0.5},        {L"1.", 1},        {L"1.5e+3x", 1500}, {L"1,5", 1},   {L"-0x1A", -0.0},
      {L"1234567", 1234567}, {L"0.1", 0.1},
  };
  for (const auto& c : cases) EXPECT_EQ(glo::ParseNumber(c.text), c.value) << c.text;
}

TEST(ParseNumber, TextWithoutANumberOrOutOfRangeIsABadFormatCarryingTheText) {
  // "1e" fails as a whole instead of giving 1, unlike "12abc", which gives 12. The last hex text
  // is 2 to the power 64, one more than 64 bits hold.
  for (const wchar_t* text : {L"", L"abc", L"-", L".", L"+", L"1e", L"1e-", L"e5", L"0x", L"0xg", L"inf", L"1e999",
                              L"0x10000000000000000"}) {
    try {
      glo::ParseNumber(text);
      ADD_FAILURE() << text;
    } catch (const glo::BadNumberFormat_t& e) {
      EXPECT_EQ(e.GetMessage(), text);
    }
  }
  EXPECT_EQ(glo::ParseNumber(L"0xFFFFFFFFFFFFFFFF"), 18446744073709551615.0);
}

// The texts are those a stream in the classic locale writes, as they were
// made before exports asked for millions of them.
std::string StreamNumberText(double value, bool fixed, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  if (fixed) out << std::fixed;
  out << std::setprecision(precision) << value;
  return out.str();
}

TEST(NumberText, IsTheTextOfAClassicStream) {
  // 0.125 and 2.5 are exact in binary, so at two and at zero decimals they are true ties, where
  // the rounding rule shows. 0.15 is not exact and only looks like one.
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1.0 / 3, 2.0 / 3, 999.95, 9.995,
                                99999.5, 1e-7, 123456789.0, 1e15, 1e21, 1e300, -1e300, 5e-324, 0.05, 0.15,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // Values of every magnitude, and halves at every decimal place.
  std::uint64_t state = 88172645463325252ull;
  // The seed is fixed, so every run tests the same values. The first push scales by powers of ten
  // from -12 to 18, the second adds a half at one of the places 0 to 6.
  for (int i = 0; i < 4000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    const double unit = static_cast<double>(state % 1000000007ull) / 1000000007.0;
    values.push_back((unit - 0.5) * std::pow(10.0, static_cast<int>(state % 31) - 12));
    values.push_back(std::round(unit * 1e6) / 1e6 + 0.5 * std::pow(10.0, -static_cast<int>(state % 7)));
  }
  // Binary fractions: exact ties at every number of decimals below theirs.
  for (int bits = 1; bits <= 14; ++bits)
    for (int odd : {1, 3, 5, 7, 11, 1001, 999999, -3}) values.push_back(std::ldexp(odd, -bits));
  for (double value : values) {
    for (int precision : {-1, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 17, 120}) {
      // Texts are compared, not numbers, so -0.0 and NaN are checked too. ASSERT stops at the
      // first mismatch; over 8000 values in 28 formats each could otherwise fail one by one.
      ASSERT_EQ(glo::NumberText(value, true, precision), StreamNumberText(value, true, precision))
          << value << " fixed " << precision;
      ASSERT_EQ(glo::NumberText(value, false, precision), StreamNumberText(value, false, precision))
          << value << " " << precision;
    }
  }
}
