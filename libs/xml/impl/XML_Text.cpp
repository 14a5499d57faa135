#include "xml/impl/XML_Text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cwchar>
#include <type_traits>

#include <xercesc/util/XMLString.hpp>

#include "glo/GLO_StringConv.h"
#include "xml/impl/XML_HugePages.h"

namespace xml::impl {

static_assert(sizeof(XMLCh) == 2, "the parser's strings are UTF-16");
// The parser's code units are read and written as UTF-16LE bytes.
static_assert(std::endian::native == std::endian::little);

std::wstring FromXmlCh(const XMLCh* text) {
  if (!text) return {};
  return FromXmlCh(text, XERCES_CPP_NAMESPACE::XMLString::stringLen(text));
}

namespace {

// Widens `count` units into `to`; true when one of them is of a surrogate
// pair. The units go in blocks of a fixed count, which the compiler turns
// into a few vector steps each. Kept out of line: where a string's clean-up
// is in reach, the build's non-call exceptions make each load a possible
// throw and the loop stays unit by unit.
[[gnu::noinline]] bool WidenUnits(const char16_t* from, std::size_t count, wchar_t* to) {
  constexpr std::size_t kBlock = 16;
  std::uint32_t surrogates = 0;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    std::uint32_t seen = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      const std::uint32_t u = from[i + k];
      to[i + k] = static_cast<wchar_t>(u);
      // One for a unit of the surrogate range, D800 to DFFF.
      seen |= static_cast<std::uint32_t>((u & 0xF800u) == 0xD800u);
    }
    surrogates |= seen;
  }
  for (; i < count; ++i) {
    const std::uint32_t u = from[i];
    to[i] = static_cast<wchar_t>(u);
    surrogates |= static_cast<std::uint32_t>((u & 0xF800u) == 0xD800u);
  }
  return surrogates != 0;
}

}  // namespace

std::wstring FromXmlCh(const XMLCh* text, std::size_t length) {
  if (!text || length == 0) return {};
  // A text without surrogates, nearly every one, is its units widened one
  // by one, through a small buffer appended whole: the text's own memory
  // is written once (a document's texts, megabytes of them, come through
  // here).
  constexpr std::size_t kBuffer = 256;
  const auto* units = reinterpret_cast<const char16_t*>(text);
  std::wstring wide;
  wide.reserve(length);
  PreferHugePages(wide.data(), length * sizeof(wchar_t));
  wchar_t buffer[kBuffer];
  for (std::size_t at = 0; at < length;) {
    const std::size_t count = std::min(kBuffer, length - at);
    if (WidenUnits(units + at, count, buffer))
      return glo::ToWideString(reinterpret_cast<const char*>(text), length * 2, glo::kCodePageUtf16LE);
    wide.append(buffer, count);
    at += count;
  }
  return wide;
}

namespace {

// One character as UTF-16, as the code page converter writes it: one past
// U+10FFFF (or a negative wchar_t) becomes U+FFFD.
void AppendUtf16(std::u16string& units, wchar_t character) {
  auto c = static_cast<char32_t>(character);
  if (c > 0x10FFFF) c = 0xFFFD;
  if (c >= 0x10000) {
    c -= 0x10000;
    units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    units.push_back(static_cast<char16_t>(c));
  }
}

}  // namespace

std::u16string ToXmlCh(const std::wstring& text) {
  if (text.empty()) return {};
  // A document's large texts (base64 attachments) pass through here. Their
  // characters, nearly all of the Basic Multilingual Plane, go in blocks of
  // a fixed count narrowed at once, which the compiler turns into a few
  // vector steps; a block holding any other character goes one by one. As
  // with the code page converter, the text ends at a NUL.
  const std::size_t n = std::wcslen(text.c_str());
  constexpr std::size_t kBlock = 16;
  std::u16string result;
  result.reserve(n);
  char16_t block[kBlock];
  const wchar_t* from = text.data();
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      const auto c = static_cast<std::uint32_t>(from[i + k]);
      block[k] = static_cast<char16_t>(c);
      bits |= c;
    }
    if (bits < 0x10000) {
      result.append(block, kBlock);
    } else {
      for (std::size_t k = 0; k < kBlock; ++k) AppendUtf16(result, from[i + k]);
    }
  }
  for (; i < n; ++i) AppendUtf16(result, from[i]);
  return result;
}

}  // namespace xml::impl
