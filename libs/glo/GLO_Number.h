#pragma once
// Reading a number the user typed.

#include <string>

namespace glo {

// The number at the start of the text, read as a C++ stream reads a double
// (leading blanks skipped, "C" notation); text after the number is ignored.
// A text that starts with "0x" or "0X" is an integer in base 16 (a stream
// ignores the base when it reads a double, so the digits are read here).
// Nothing numeric at the start, or a value beyond the range of a double,
// throws glo::BadNumberFormat_t carrying the text.
double ParseNumber(const std::wstring& text);

}  // namespace glo
