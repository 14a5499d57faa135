#include "xml/XML_SchemaBuiltIn.h"

#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include <xercesc/dom/DOM.hpp>

#include "glo/GLO_Char.h"
#include "xml/XML_Exception.h"
#include "xml/impl/XML_Text.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {


// Formatted extraction of a decimal integer. Text without a number gives 0;
// a number the value type cannot hold is refused rather than cut down.
template <class T>
T ReadInteger(const std::wstring& text) {
  std::wistringstream in(text);
  in.imbue(std::locale::classic());
  long long value = 0;
  in >> value;
  if (in.fail() && value == 0) return 0;  // no number at all
  if (in.fail() || value < static_cast<long long>(std::numeric_limits<T>::min()) ||
      value > static_cast<long long>(std::numeric_limits<T>::max())) {
    throw ParseException_t(__FILE__, __LINE__, L"Number out of range: '" + text + L"'");
  }
  return static_cast<T>(value);
}

template <class T>
std::wstring WriteInteger(T value) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << static_cast<long long>(value);
  return out.str();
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
  std::wistringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0.0;
  in >> value;
  if (in.fail() && value == 0.0) return 0.0;  // no number at all
  if (in.fail()) throw ParseException_t(__FILE__, __LINE__, L"Number out of range: '" + text + L"'");
  return value;
}

std::wstring decimalConverter_t::ToString(double value) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(7) << value;
  return out.str();
}

std::vector<std::uint8_t> hexBinaryConverter_t::FromString(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((text.size() + 1) / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::wistringstream in(text.substr(i, 2));
    in.imbue(std::locale::classic());
    unsigned short value = 0;
    in >> std::hex >> value;
    bytes.push_back(in.fail() ? 0 : static_cast<std::uint8_t>(value & 0xFF));
  }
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

std::vector<std::uint8_t> base64BinaryConverter_t::FromString(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t accumulator = 0;
  int significant = 0;  // characters of the current group
  int padding = 0;
  for (wchar_t c : text) {
    int value;
    if (c >= L'A' && c <= L'Z') {
      value = c - L'A';
    } else if (c >= L'a' && c <= L'z') {
      value = c - L'a' + 26;
    } else if (c >= L'0' && c <= L'9') {
      value = c - L'0' + 52;
    } else if (c == L'+') {
      value = 62;
    } else if (c == L'/') {
      value = 63;
    } else if (c == L'=') {
      value = -1;
    } else if (IsSpace(c)) {
      continue;
    } else {
      throw Exception_t(__FILE__, __LINE__);
    }
    accumulator <<= 6;
    if (value < 0)
      ++padding;
    else if (padding == 0)
      accumulator |= static_cast<std::uint32_t>(value);
    if (++significant < 4) continue;
    if (padding > 2) throw Exception_t(__FILE__, __LINE__);
    bytes.push_back(static_cast<std::uint8_t>(accumulator >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(accumulator >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(accumulator));
    accumulator = 0;
    significant = 0;
    padding = 0;
  }
  // White space after the last group (a document's line break) is no group;
  // a group cut short is.
  if (significant != 0) throw Exception_t(__FILE__, __LINE__);
  return bytes;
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

bool ReadSimpleText(const DomNode_t& node, std::wstring& text) {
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
    text = FromXmlCh(child->getNodeValue());
    return true;
  });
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
}  // namespace xml
