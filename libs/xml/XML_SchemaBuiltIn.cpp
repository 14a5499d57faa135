#include "xml/XML_SchemaBuiltIn.h"

#include <array>
#include <limits>
#include <string_view>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include "glo/GLO_Char.h"
#include "xml/XML_Exception.h"
#include "xml/impl/XML_Base64Check.h"
#include "xml/impl/XML_Numbers.h"
#include "xml/impl/XML_Text.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {


// A decimal integer read as formatted extraction reads it. Text without a
// number gives 0; a number the value type cannot hold is refused rather than
// cut down.
template <class T>
T ReadInteger(const std::wstring& text) {
  const impl::LeadingInteger_t number = impl::ReadLeadingInteger(text);
  if (!number.digits) return 0;  // no number at all
  if (number.value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      number.value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
    throw ParseException_t(__FILE__, __LINE__, L"Number out of range: '" + text + L"'");
  }
  return static_cast<T>(number.value);
}

template <class T>
std::wstring WriteInteger(T value) {
  return impl::WriteDecimalInteger(static_cast<std::int64_t>(value));
}

// Space or blank in the user's locale. A value that is no character (a lone
// surrogate) is simply not white space.
bool IsSpace(wchar_t c) {
  const auto value = static_cast<std::uint32_t>(c);
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  return glo::IsSpace(c);
}

}  // namespace

// -- Converters --------------------------------------------------------------

bool booleanConverter_t::FromString(const std::wstring& text) {
  return text == L"true" || text == L"1";
}

std::wstring booleanConverter_t::ToString(bool value) { return value ? L"true" : L"false"; }

std::int32_t integerConverter_t::FromString(const std::wstring& text) {
  return ReadInteger<std::int32_t>(text);
}
std::wstring integerConverter_t::ToString(std::int32_t value) { return WriteInteger(value); }

std::uint32_t unsignedIntConverter_t::FromString(const std::wstring& text) {
  return ReadInteger<std::uint32_t>(text);
}
std::wstring unsignedIntConverter_t::ToString(std::uint32_t value) { return WriteInteger(value); }

std::uint16_t unsignedShortConverter_t::FromString(const std::wstring& text) {
  return ReadInteger<std::uint16_t>(text);
}
std::wstring unsignedShortConverter_t::ToString(std::uint16_t value) { return WriteInteger(value); }

std::uint8_t unsignedByteConverter_t::FromString(const std::wstring& text) {
  return ReadInteger<std::uint8_t>(text);
}
std::wstring unsignedByteConverter_t::ToString(std::uint8_t value) { return WriteInteger(value); }

double decimalConverter_t::FromString(const std::wstring& text) {
  const impl::LeadingDouble_t number = impl::ReadLeadingDouble(text);
  if (number.failed && number.value == 0.0) return 0.0;  // no number at all
  if (number.failed) throw ParseException_t(__FILE__, __LINE__, L"Number out of range: '" + text + L"'");
  return number.value;
}

std::wstring decimalConverter_t::ToString(double value) { return impl::WriteFixed(value, 7); }

namespace {

// A pair of characters (or the last one alone) as hexadecimal extraction
// into an unsigned short reads it: white space skipped, a sign taken (a
// minus gives the number's complement), "0x" a prefix with no digits after
// it. Anything without digits gives 0.
std::uint8_t ReadHexPair(std::wstring_view pair) {
  std::size_t i = 0;
  while (i < pair.size() && impl::IsClassicSpace(pair[i])) ++i;
  bool negative = false;
  if (i < pair.size() && (pair[i] == L'+' || pair[i] == L'-')) negative = pair[i++] == L'-';
  if (i + 1 < pair.size() && pair[i] == L'0' && (pair[i + 1] == L'x' || pair[i + 1] == L'X')) return 0;
  unsigned value = 0;
  bool digits = false;
  for (int digit; i < pair.size() && (digit = glo::HexDigitValue(pair[i])) >= 0; ++i) {
    value = value * 16 + static_cast<unsigned>(digit);
    digits = true;
  }
  if (!digits) return 0;
  return static_cast<std::uint8_t>((negative ? 0u - value : value) & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> hexBinaryConverter_t::FromString(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((text.size() + 1) / 2);
  const std::wstring_view view(text);
  for (std::size_t i = 0; i < text.size(); i += 2) bytes.push_back(ReadHexPair(view.substr(i, 2)));
  return bytes;
}

std::wstring hexBinaryConverter_t::ToString(const std::vector<std::uint8_t>& value) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  text.reserve(value.size() * 2);
  for (std::uint8_t byte : value) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

namespace {

using impl::kBase64Other;
using impl::kBase64Pad;
using impl::kBase64Values;

// Wide text or the UTF-16 of a document's node alike: a unit of a surrogate
// pair is no white space, as the character it makes is none.
// With `taken`, a text that goes on: a group cut short at its end is left
// for the rest (its start put in `taken`), not refused.
template <class Char_t>
std::vector<std::uint8_t> DecodeBase64(const Char_t* text, std::size_t length, std::size_t* taken = nullptr) {
  std::vector<std::uint8_t> bytes(length / 4 * 3);
  std::size_t groupsEnd = 0;
  std::uint8_t* out = bytes.data();
  std::uint32_t accumulator = 0;
  int significant = 0;  // characters of the current group
  int padding = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // Whole groups of four characters of the alphabet, most of any text,
    // go at once.
    if (significant == 0) {
      while (i + 4 <= length) {
        const auto c0 = static_cast<std::uint32_t>(text[i]), c1 = static_cast<std::uint32_t>(text[i + 1]),
                   c2 = static_cast<std::uint32_t>(text[i + 2]), c3 = static_cast<std::uint32_t>(text[i + 3]);
        if ((c0 | c1 | c2 | c3) >= 128) break;
        const std::uint32_t v0 = kBase64Values[c0], v1 = kBase64Values[c1], v2 = kBase64Values[c2],
                            v3 = kBase64Values[c3];
        if ((v0 | v1 | v2 | v3) >= 64) break;
        const std::uint32_t bits = (v0 << 18) | (v1 << 12) | (v2 << 6) | v3;
        out[0] = static_cast<std::uint8_t>(bits >> 16);
        out[1] = static_cast<std::uint8_t>(bits >> 8);
        out[2] = static_cast<std::uint8_t>(bits);
        out += 3;
        i += 4;
        groupsEnd = i;
      }
      if (i == length) break;
    }
    const auto c = static_cast<std::uint32_t>(text[i]);
    const std::uint8_t value = c < 128 ? kBase64Values[c] : kBase64Other;
    if (value == kBase64Other) {
      if (IsSpace(static_cast<wchar_t>(c))) continue;
      throw Exception_t(__FILE__, __LINE__);
    }
    accumulator <<= 6;
    if (value == kBase64Pad)
      ++padding;
    else if (padding == 0)
      accumulator |= value;
    if (++significant < 4) continue;
    if (padding > 2) throw Exception_t(__FILE__, __LINE__);
    // Each group takes four characters, so the bytes written stay within
    // the three a group of the text's length allows.
    *out++ = static_cast<std::uint8_t>(accumulator >> 16);
    if (padding < 2) *out++ = static_cast<std::uint8_t>(accumulator >> 8);
    if (padding < 1) *out++ = static_cast<std::uint8_t>(accumulator);
    accumulator = 0;
    significant = 0;
    padding = 0;
    groupsEnd = i + 1;
  }
  if (taken != nullptr) *taken = significant == 0 ? length : groupsEnd;
  // White space after the last group (a document's line break) is no group;
  // a group cut short is.
  if (significant != 0 && taken == nullptr) throw Exception_t(__FILE__, __LINE__);
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> base64BinaryConverter_t::FromString(const std::wstring& text) {
  return DecodeBase64(text.data(), text.size());
}

std::vector<std::uint8_t> base64BinaryConverter_t::FromUtf16(const char16_t* text, std::size_t length) {
  return DecodeBase64(text, length);
}

std::vector<std::uint8_t> base64BinaryConverter_t::FromUtf16Groups(const char16_t* text, std::size_t length,
                                                                   std::size_t& taken) {
  return DecodeBase64(text, length, &taken);
}

std::wstring base64BinaryConverter_t::ToString(const std::vector<std::uint8_t>& value) {
  static const wchar_t kAlphabet[] =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::wstring text;
  text.reserve(value.size() / 3 * 4 + value.size() / 57 * 2 + 4);
  const std::size_t whole = value.size() / 3;
  for (std::size_t group = 0; group < whole; ++group) {
    const std::uint32_t bits = (std::uint32_t{value[3 * group]} << 16) |
                               (std::uint32_t{value[3 * group + 1]} << 8) | value[3 * group + 2];
    text += kAlphabet[(bits >> 18) & 63];
    text += kAlphabet[(bits >> 12) & 63];
    text += kAlphabet[(bits >> 6) & 63];
    text += kAlphabet[bits & 63];
    if ((group + 1) % 19 == 0) text += L"\r\n";
  }
  const std::size_t rest = value.size() - whole * 3;
  if (rest > 0) {
    std::uint32_t bits = std::uint32_t{value[whole * 3]} << 16;
    if (rest == 2) bits |= std::uint32_t{value[whole * 3 + 1]} << 8;
    text += kAlphabet[(bits >> 18) & 63];
    text += kAlphabet[(bits >> 12) & 63];
    text += rest == 2 ? kAlphabet[(bits >> 6) & 63] : L'=';
    text += L'=';
  }
  return text;
}

// -- The value holder ------------------------------------------------------------

namespace impl {

namespace {

// The text of a simple value's node as the document holds it; false when
// the node has no children.
bool SimpleTextOf(const DomNode_t& node, const XMLCh*& text) {
  node.ThrowIfMissing(__FILE__, __LINE__);
  return CallDom(__FILE__, __LINE__, [&] {
    const xc::DOMNode* child = node.Get()->getFirstChild();
    if (!child) return false;
    const auto type = child->getNodeType();
    if (type != xc::DOMNode::TEXT_NODE && type != xc::DOMNode::CDATA_SECTION_NODE) {
      throw ParseException_t(__FILE__, __LINE__,
                             L"Element '" + FromXmlCh(node.Get()->getNodeName()) +
                                 L"' holds other content where a simple value is expected.");
    }
    text = child->getNodeValue();
    return true;
  });
}

}  // namespace

bool ReadSimpleText(const DomNode_t& node, std::wstring& text) {
  const XMLCh* value = nullptr;
  if (!SimpleTextOf(node, value)) return false;
  text = FromXmlCh(value);
  return true;
}

DomElement_t CreateSimpleElement(const DomElement_t& parent, const std::wstring& name,
                                 const std::wstring& text) {
  const DomDocument_t document = parent.GetOwnerDocument();
  const DomElement_t element =
      document.CreateElement(parent.GetNamespaceURI(), parent.GetPrefix(), name);
  element.AppendChild(document.CreateTextNode(text));
  return element;
}

void WriteSimpleAttribute(const DomElement_t& parent, const std::wstring& name,
                          const std::wstring& text) {
  const DomDocument_t document = parent.GetOwnerDocument();
  xc::DOMAttr* attribute = document.CreateAttribute(name);
  CallDom(__FILE__, __LINE__, [&] { attribute->setValue(XStr_t(text)); });
  parent.SetAttributeNode(attribute);
  if (name.rfind(L"xsi:", 0) == 0)
    document.GetDocumentElement().SetAttributeChecked(L"xmlns:xsi", kSchemaInstanceNamespace);
}

}  // namespace impl

// An attachment's text is decoded from the document's UTF-16 as it stands:
// made wide first, it would take twice its size again.
template <>
SchemaBuiltIn_t<base64BinaryConverter_t>::SchemaBuiltIn_t(const DomNode_t& node, IStream_t& /*stream*/)
    : m_value(base64BinaryConverter_t::Default()) {
  const XMLCh* text = nullptr;
  if (impl::SimpleTextOf(node, text) && text != nullptr) m_value = DecodeBase64(text, xc::XMLString::stringLen(text));
}

}  // namespace xml
