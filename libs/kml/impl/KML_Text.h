#pragma once
// Texts and numbers as the KML writers put them into a file.

#include <cstdint>
#include <string>

namespace kml::impl {

// The text in UTF-8 with the characters XML cannot hold left out.
std::string ToXmlUtf8(const std::wstring& text);
// The same for character data: "&", "<" and ">" escaped.
std::string EscapeXmlText(const std::wstring& text);
// The same for the inside of a CDATA section: a "]]>" in the text ends the
// section after its "]]" and opens a new one for the ">", so the text
// cannot close the section itself.
std::string EscapeCData(const std::wstring& text);

// Fixed-point with exactly 10 decimals ("12.5000000000").
std::string FixedNumber(double value);
// The degrees of an angle stored in semicircles: the value with the fewest
// decimals that converts back to the same semicircles, so a position entered
// as 47.5 degrees reads 47.5 and not the 47.5000000186 its stored form is
// exactly.
double ShortestDegrees(std::int32_t semicircles);
// 10 significant digits in general notation without trailing zeros; an
// exponent has its sign and three digits ("8085.521603", "0.5", "1e+015").
std::string GeneralNumber(double value);

}  // namespace kml::impl
