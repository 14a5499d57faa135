#pragma once
// Reading a number the user typed, and writing numbers as texts that do not
// depend on the user's locale.

#include <string>

namespace glo {

// The number at the start of the text, read as a C++ stream reads a double
// (leading blanks skipped, "C" notation); text after the number is ignored.
// A text that starts with "0x" or "0X" is an integer in base 16 (a stream
// ignores the base when it reads a double, so the digits are read here).
// Nothing numeric at the start, or a value beyond the range of a double,
// throws glo::BadNumberFormat_t carrying the text.
double ParseNumber(const std::wstring& text);

// The text a stream in the classic locale writes for the value: with fixed,
// fixed notation with `precision` decimals ("%.*f"), else `precision`
// significant digits ("%.*g"); a negative precision is the stream's six.
// Exports write one for every value of millions, so no stream is made.
std::string NumberText(double value, bool fixed, int precision);

}  // namespace glo
