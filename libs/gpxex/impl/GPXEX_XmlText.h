#pragma once
// The text forms of the values a GPX file is written with, and the escaping
// of texts, built straight into the output bytes (UTF-8).

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "glo/GLO_Time.h"

namespace gpxex::impl {

// Semicircles to degrees, as xsd:decimal: fixed with 15 digits after the
// point, trailing zeros (and a bare point) removed. The C locale's form,
// whatever the process locale says.
void AppendDegrees(std::string& out, std::int32_t semicircles);
void AppendDecimal(std::string& out, double value);
// xsd:double: 15 significant digits; "INF", "-INF", "NaN".
void AppendDouble(std::string& out, double value);
// xsd:dateTime in UTC: "1970-01-01T00:00:00Z".
void AppendDateTime(std::string& out, const glo::Time_t& time);
// xsd:hexBinary, upper case.
void AppendHex(std::string& out, const std::vector<std::uint8_t>& bytes);
// Characters of the Char production of XML 1.0.
bool IsXmlChar(std::uint32_t code);
void AppendUtf8(std::string& out, std::uint32_t code);
// The text as UTF-8 with &, <, > (and in attributes the quote, tab and line
// breaks) escaped, carriage returns kept as references, and the characters
// XML 1.0 cannot hold left out.
void AppendEscaped(std::string& out, const std::wstring& text, bool attribute = false);

// Where the encoding name of an XML declaration stands.
struct XmlDeclaration_t {
  bool hasEncoding = false;
  std::size_t valueBegin = 0;  // offset of the encoding name
  std::size_t valueEnd = 0;
};
// Finds the encoding name in an XML declaration at `start`. The declaration
// is ASCII in every encoding that gets here.
XmlDeclaration_t FindDeclaredEncoding(std::string_view bytes, std::size_t start);

}  // namespace gpxex::impl
