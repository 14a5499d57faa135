/*
 * Reads numbers from text and writes doubles as text. NumberText tries up to three ways, the
 * cheapest first: FixedText's integer arithmetic for fixed notation with few decimals, then
 * std::to_chars into a stack buffer, then a stream in the classic locale. A way that cannot hold
 * the result gives over to the next.
 */
#include "glo/GLO_Number.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"

namespace glo {

double ParseNumber(const std::wstring& text) {
  if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    std::uint64_t value = 0;
    std::size_t i = 2;
    for (; i < text.size(); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) break;
      // The top four bits must be free before the shift: sixteen significant digits fit, a
      // seventeenth throws, and leading zeros cost nothing.
      if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) throw BadNumberFormat_t(__FILE__, __LINE__, text);
      value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    // A bare prefix or "0xg" has no digit and throws, while "0x1Fg" stops at the g and gives 31.
    if (i == 2) throw BadNumberFormat_t(__FILE__, __LINE__, text);
    return static_cast<double>(value);
  }
  std::wistringstream in(text);
  double value = 0;
  in >> value;
  if (in.fail()) throw BadNumberFormat_t(__FILE__, __LINE__, text);
  return value;
}

namespace {

// Fixed notation with few decimals, from the exact binary value: the value
// is m * 2^e, so value * 10^precision = m * 10^precision * 2^e, rounded to
// the nearest integer with ties to even as printf does. False where the
// product would not fit (huge, tiny, or not finite values).
bool FixedText(double value, int precision, std::string& out) {
  constexpr int kMaxQuickDecimals = 9;  // 10^9 < 2^30: m * 10^p < 2^83
  static constexpr std::uint64_t kPowersOfTen[kMaxQuickDecimals + 1] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  if (precision < 0 || precision > kMaxQuickDecimals || !std::isfinite(value)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;  // subnormal
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    // 1075 is the bias 1023 plus the 52 fraction bits: 1.0 has biased 1023, so m = 2^52 and e =
    // -52.
    e = biased - 1075;
  }
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[precision];
  if (mantissa == 0) {
    scaled = 0;
  } else if (e >= 0) {
    // The product is below 2^83, so a shift of up to 40 stays within 128 bits.
    if (e > 40) return false;
    scaled <<= e;
  } else {
    const int shift = -e;
    if (shift > 120) return false;
    const unsigned __int128 one = 1;
    const unsigned __int128 whole = scaled >> shift;
    const unsigned __int128 rest = scaled & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    // 0.125 with two decimals is 12.5 here: rest equals half and 12 is even, so it gives 0.12;
    // 0.375 (37.5) gives 0.38.
    scaled = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
  }
  char digits[48];
  int n = 0;
  // Divisions of 128 bits are slow; most values fit in 64.
  while ((scaled >> 64) != 0) {
    digits[n++] = static_cast<char>('0' + static_cast<int>(scaled % 10));
    scaled /= 10;
  }
  auto low = static_cast<std::uint64_t>(scaled);
  // Writes at least one digit, even for zero. The padding that follows fills up to precision + 1
  // digits, so 5 with two decimals comes out as 0.05.
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(low % 10));
    low /= 10;
  } while (low != 0);
  while (n <= precision) digits[n++] = '0';
  char text[52];
  std::size_t length = 0;
  // signbit also keeps the minus of -0.0 and of negative values rounded to zero, which value < 0
  // would lose for -0.0.
  if (std::signbit(value)) text[length++] = '-';
  while (n > precision) text[length++] = digits[--n];
  if (precision > 0) {
    text[length++] = '.';
    while (n > 0) text[length++] = digits[--n];
  }
  out.assign(text, length);
  return true;
}

}  // namespace

std::string NumberText(double value, bool fixed, int precision) {
  if (precision < 0) precision = 6;
  std::string quick;
  if (fixed && FixedText(value, precision, quick)) return quick;
  // Room for the largest double in fixed notation with these decimals.
  constexpr int kMaxQuickPrecision = 100;
  if (precision <= kMaxQuickPrecision) {
    char text[std::numeric_limits<double>::max_exponent10 + kMaxQuickPrecision + 8];
    const auto result = std::to_chars(text, text + sizeof text, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::general, precision);
    if (result.ec == std::errc()) return std::string(text, result.ptr);
  }
  std::ostringstream out;
  out.imbue(std::locale::classic());
  if (fixed) out << std::fixed;
  out << std::setprecision(precision) << value;
  return out.str();
}

}  // namespace glo
