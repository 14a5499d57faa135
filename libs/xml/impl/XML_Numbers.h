#pragma once
// Numbers read from and written to wide text as formatted extraction and
// insertion in the classic locale read and write them, without a stream:
// building one (and its locale's facets) for each value of a document cost
// more than the rest of the value's conversion.

#include <cstdint>
#include <string>
#include <string_view>

namespace xml::impl {

// What extraction of an integer skips before it: space, tab, line feed,
// vertical tab, form feed and carriage return, and no other character.
constexpr bool IsClassicSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// The decimal integer at the start of a text: white space skipped, then one
// sign and the digits up to the first other character. `digits` is false
// when there are none (extraction fails); a value past 2^40 either way is
// given as that bound, past every type read here.
struct LeadingInteger_t {
  bool digits = false;
  std::int64_t value = 0;
};
LeadingInteger_t ReadLeadingInteger(std::wstring_view text);

// A double as `in >> value` reads it from the start of a text. `failed` as
// the stream's fail state: no number at all (value 0), or a magnitude past
// the largest double (value that largest, with the number's sign).
struct LeadingDouble_t {
  bool failed = false;
  double value = 0.0;
};
LeadingDouble_t ReadLeadingDouble(std::wstring_view text);

// The decimal digits of a value, as insertion writes them.
std::wstring WriteDecimalInteger(std::int64_t value);
// Fixed notation with `decimals` decimals, as insertion under std::fixed
// writes it ("inf", "-nan" and the like for values that are no number).
std::wstring WriteFixed(double value, int decimals);

}  // namespace xml::impl
