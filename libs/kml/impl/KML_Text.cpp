/*
 * Turns wide text and doubles into the byte strings a KML file holds. Text is filtered to the
 * characters XML allows, then converted to UTF-8, and escaped last, so the escaping works on plain
 * bytes. The functions keep no state and can be called in any order.
 */
#include "kml/impl/KML_Text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "geo/GEO_Position.h"
#include "glo/GLO_StringConv.h"

namespace kml::impl {

namespace {

// XML 1.0's Char production.
bool IsXmlChar(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x20) return u == 0x9 || u == 0xA || u == 0xD;
  if (u < 0xD800) return true;
  // Surrogate values are not characters of their own in XML; the next range ends before U+FFFE,
  // which leaves out U+FFFE and U+FFFF too.
  if (u < 0xE000) return false;
  if (u < 0xFFFE) return true;
  return u >= 0x10000 && u <= 0x10FFFF;
}

std::wstring WithXmlCharsOnly(const std::wstring& text) {
  std::wstring kept;
  kept.reserve(text.size());
  for (wchar_t c : text)
    if (IsXmlChar(c)) kept += c;
  return kept;
}

}  // namespace

std::string ToXmlUtf8(const std::wstring& text) { return glo::ToUtf8(WithXmlCharsOnly(text)); }

std::string EscapeXmlText(const std::wstring& text) {
  const std::string utf8 = ToXmlUtf8(text);
  std::string escaped;
  escaped.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string EscapeCData(const std::wstring& text) {
  std::string utf8 = ToXmlUtf8(text);
  // The 15 characters put in contain a "]]>" themselves, at offset 2, so the search must go on
  // behind them or it would find that one forever.
  for (std::size_t at = utf8.find("]]>"); at != std::string::npos; at = utf8.find("]]>", at + 15)) {
    utf8.replace(at, 3, "]]]]><![CDATA[>");
  }
  return utf8;
}

std::string FixedNumber(double value) {
  // The largest double has 309 digits before the point; with sign, point, 10 decimals and
  // terminator that makes 322 characters, so no value is cut.
  char text[400];
  std::snprintf(text, sizeof text, "%.10f", value);
  return text;
}

double ShortestDegrees(std::int32_t semicircles) {
  const double exact = semicircles / geo::kSemicirclesPerDegree;
  // One semicircle is less than 1e-7 degrees: 8 decimals always suffice.
  double scale = 1.0;
  // For the stored form of 47.5, no decimals give 48, which converts to other semicircles; one
  // decimal gives 47.5, which converts back and is returned.
  for (int decimals = 0; decimals <= 8; ++decimals, scale *= 10.0) {
    const double candidate = std::round(exact * scale) / scale;
    if (geo::RoundSemicircles(candidate * geo::kSemicirclesPerDegree) == semicircles) return candidate;
  }
  return exact;
}

std::string GeneralNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  std::string result = text;
  const std::size_t e = result.find('e');
  // Without an exponent the text is already final. Otherwise "1e+15" is split into "1e", "+" and
  // "15", and the digits are filled up to "015".
  if (e == std::string::npos || e + 2 > result.size()) return result;
  const std::string sign = result.substr(e + 1, 1);
  std::string digits = result.substr(e + 2);
  while (digits.size() < 3) digits.insert(0, "0");
  return result.substr(0, e + 1) + sign + digits;
}

}  // namespace kml::impl
