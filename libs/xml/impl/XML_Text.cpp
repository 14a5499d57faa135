#include "xml/impl/XML_Text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cwchar>
#include <type_traits>

#include <xercesc/util/XMLString.hpp>

#include "glo/GLO_StringConv.h"

namespace xml::impl {

static_assert(sizeof(XMLCh) == 2, "the parser's strings are UTF-16");
// The parser's code units are read and written as UTF-16LE bytes.
static_assert(std::endian::native == std::endian::little);

std::wstring FromXmlCh(const XMLCh* text) {
  if (!text) return {};
  return FromXmlCh(text, XERCES_CPP_NAMESPACE::XMLString::stringLen(text));
}

std::wstring FromXmlCh(const XMLCh* text, std::size_t length) {
  if (!text || length == 0) return {};
  // A text without surrogates, nearly every one, is its units widened one
  // by one. They go in blocks of a fixed count, which the compiler turns
  // into a few vector steps each, through a small buffer appended whole:
  // the text's own memory is written once (a document's texts, megabytes
  // of them, come through here).
  constexpr std::size_t kBlock = 16, kBuffer = 16 * kBlock;
  const auto* units = reinterpret_cast<const char16_t*>(text);
  std::wstring wide;
  wide.reserve(length);
  wchar_t buffer[kBuffer];
  char16_t surrogates = 0;
  for (std::size_t at = 0; at < length;) {
    const std::size_t count = std::min(kBuffer, length - at);
    const char16_t* from = units + at;
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
      char16_t seen = 0;
      for (std::size_t k = 0; k < kBlock; ++k) {
        const char16_t u = from[i + k];
        buffer[i + k] = static_cast<wchar_t>(u);
        // One for a unit of the surrogate range, D800 to DFFF.
        seen |= static_cast<char16_t>((u & 0xF800) == 0xD800);
      }
      surrogates |= seen;
    }
    for (; i < count; ++i) {
      buffer[i] = static_cast<wchar_t>(from[i]);
      surrogates |= static_cast<char16_t>((from[i] & 0xF800) == 0xD800);
    }
    if (surrogates != 0) break;
    wide.append(buffer, count);
    at += count;
  }
  if (surrogates == 0) return wide;
  return glo::ToWideString(reinterpret_cast<const char*>(text), length * 2, glo::kCodePageUtf16LE);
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
