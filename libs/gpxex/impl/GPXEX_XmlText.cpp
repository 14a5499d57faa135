/*
 * Appends values to the end of a caller's string as GPX text, and finds the encoding name in an
 * XML declaration. Degrees pass through AppendDecimal. Escaped text runs one character at a time
 * through the escape table, then IsXmlChar, then AppendUtf8. The functions share no state, so they
 * can be called in any order.
 */
#include "gpxex/impl/GPXEX_XmlText.h"

#include <charconv>
#include <cmath>

namespace gpxex::impl {

namespace {
// 2^31 / 180: half a turn is 2^31 semicircles, so 2^30 gives exactly 90.
constexpr double kGpxSemicirclesPerDegree = 11930464.711111112;
}  // namespace

void AppendDecimal(std::string& out, double value) {
  // The longest fixed form has a sign, 309 digits, the point and 15 decimals, 326 characters, so
  // to_chars always has room.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 15);
  std::size_t length = static_cast<std::size_t>(result.ptr - text);
  while (length > 0 && text[length - 1] == '0') --length;
  // Fixed form always has a point, where the zero stripping stops: 90.000000000000000 becomes
  // "90." and then "90".
  if (length > 0 && text[length - 1] == '.') --length;
  // A tiny negative such as -1e-16 rounds to -0.000000000000000 and is cut to "-0"; the sign goes
  // too.
  if (length == 2 && text[0] == '-' && text[1] == '0') length = 1, text[0] = '0';
  out.append(text, length);
}

void AppendDegrees(std::string& out, std::int32_t semicircles) {
  AppendDecimal(out, semicircles / kGpxSemicirclesPerDegree);
}

void AppendDouble(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
  } else if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
  } else {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    out.append(text, result.ptr);
  }
}

void AppendDateTime(std::string& out, const glo::Time_t& time) {
  const std::tm fields = time.GetFields(glo::TimeSpan_t(0));
  char text[80];  // room for any int in each field, so nothing is ever cut
  // tm_year counts from 1900 and tm_mon from 0.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  out += text;
}

void AppendHex(std::string& out, const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (const std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
}

void AppendEscaped(std::string& out, const std::wstring& text, bool attribute) {
  for (const wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    switch (code) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      // Written bare, it would come back from a parser as a line feed.
      case '\r': out += "&#13;"; continue;
      case '"':
        out += attribute ? "&quot;" : "\"";
        continue;
      case '\t':
        // Parsers turn a bare tab or line feed in an attribute into a blank.
        out += attribute ? "&#9;" : "\t";
        continue;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        continue;
      default:
        break;
    }
    // Reached just by the default case, since each `continue` above moves on to the next
    // character.
    if (IsXmlChar(code)) AppendUtf8(out, code);
  }
}

bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 gives C3 A9.
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

XmlDeclaration_t FindDeclaredEncoding(std::string_view bytes, std::size_t start) {
  XmlDeclaration_t result;
  // `start` must not lie past the end of `bytes`, or substr throws std::out_of_range.
  if (bytes.substr(start).compare(0, 5, "<?xml") != 0) return result;
  const std::size_t end = bytes.find("?>", start);
  if (end == std::string_view::npos) return result;
  // Looked for in the declaration alone, not through the whole file.
  const std::size_t found = bytes.substr(start, end - start).find("encoding");
  if (found == std::string_view::npos) return result;
  // `found` counts from `start`; 8 is the length of "encoding".
  std::size_t at = start + found + 8;
  auto skipBlanks = [&] {
    while (at < end && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  };
  skipBlanks();
  if (at >= end || bytes[at] != '=') return result;
  ++at;
  skipBlanks();
  if (at >= end || (bytes[at] != '"' && bytes[at] != '\'')) return result;
  const char quote = bytes[at];
  const std::size_t close = bytes.find(quote, at + 1);
  // A closing quote beyond the "?>" belongs to later text.
  if (close == std::string_view::npos || close > end) return result;
  result.hasEncoding = true;
  result.valueBegin = at + 1;
  result.valueEnd = close;
  return result;
}

}  // namespace gpxex::impl
