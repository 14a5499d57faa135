#include "xml/impl/XML_Numbers.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace xml::impl {

namespace {

constexpr std::int64_t kIntegerBound = std::int64_t(1) << 40;

bool IsDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::size_t SkipClassicSpace(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsClassicSpace(text[i])) ++i;
  return i;
}

std::wstring Widened(const char* begin, const char* end) { return std::wstring(begin, end); }

}  // namespace

LeadingInteger_t ReadLeadingInteger(std::wstring_view text) {
  std::size_t i = SkipClassicSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  LeadingInteger_t result;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
    result.digits = true;
    if (magnitude < kIntegerBound) magnitude = magnitude * 10 + (text[i] - L'0');
  }
  if (magnitude > kIntegerBound) magnitude = kIntegerBound;
  result.value = negative ? -magnitude : magnitude;
  return result;
}

LeadingDouble_t ReadLeadingDouble(std::wstring_view text) {
  // The characters extraction collects before it converts them: a sign,
  // the digits with their first leading zero alone kept, one decimal point
  // and an exponent that follows a digit, stopping at the first character
  // that cannot continue them. The collected text must then be a whole
  // number; "1e" is collected and is none.
  std::string collected;
  std::size_t i = SkipClassicSpace(text);
  const auto at = [&](std::size_t n) { return n < text.size() ? text[n] : L'\0'; };
  if (at(i) == L'+' || at(i) == L'-') collected += static_cast<char>(text[i++]);
  bool mantissa = false, point = false, exponent = false;
  if (at(i) == L'0') {
    collected += '0';
    mantissa = true;
    while (at(i) == L'0') ++i;
  }
  // Where the first significant digit stands against the decimal point,
  // for a number past the range of doubles.
  std::int64_t scale = 0;
  bool significant = false;
  std::int64_t exponentValue = 0;
  bool exponentNegative = false;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'.' && !point && !exponent) {
      collected += '.';
      point = true;
    } else if (IsDecimalDigit(c)) {
      collected += static_cast<char>(c);
      mantissa = true;
      if (exponent) {
        if (exponentValue < kIntegerBound) exponentValue = exponentValue * 10 + (c - L'0');
      } else if (c != L'0' || significant) {
        significant = true;
        if (!point) ++scale;
      } else if (point) {
        --scale;  // a zero between the point and the first significant digit
      }
    } else if ((c == L'e' || c == L'E') && !exponent && mantissa) {
      collected += 'e';
      exponent = true;
      if (at(i + 1) == L'+' || at(i + 1) == L'-') {
        exponentNegative = text[++i] == L'-';
        collected += static_cast<char>(text[i]);
      }
    } else {
      break;
    }
  }

  LeadingDouble_t result;
  const char* begin = collected.data();
  const char* const end = begin + collected.size();
  if (begin != end && *begin == '+') ++begin;  // a sign the conversion does not take
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(begin, end, value);
  if (read.ptr != end || (read.ec != std::errc() && read.ec != std::errc::result_out_of_range)) {
    result.failed = true;
    return result;
  }
  if (read.ec == std::errc::result_out_of_range) {
    // Past the largest double, or too near zero for the smallest: a number
    // of 1 or more is the one, below 1 the other, which reads as zero.
    const bool negativeNumber = !collected.empty() && collected[0] == '-';
    const std::int64_t magnitude = scale + (exponentNegative ? -exponentValue : exponentValue);
    if (significant && magnitude > 0) {
      result.failed = true;
      result.value = negativeNumber ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    } else {
      result.value = negativeNumber ? -0.0 : 0.0;
    }
    return result;
  }
  result.value = value;
  return result;
}

std::wstring WriteDecimalInteger(std::int64_t value) {
  std::array<char, 24> digits;
  const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return Widened(digits.data(), written.ptr);
}

std::wstring WriteFixed(double value, int decimals) {
  // The largest double has 309 digits before the point.
  std::array<char, 340> digits;
  const std::to_chars_result written =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, decimals);
  return Widened(digits.data(), written.ptr);
}

}  // namespace xml::impl
