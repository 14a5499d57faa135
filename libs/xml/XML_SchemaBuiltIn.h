#pragma once
// Simple values of bound documents: xml::SchemaBuiltIn_t holds a value and
// reads and writes it as an element with one text node or as an attribute;
// its converter knows the lexical form of one XML Schema built-in type.
// Date and date-time converters are in XML_TimeConverters.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "xml/XML_Dom.h"

namespace xml {

class IStream_t;

// -- Converters --------------------------------------------------------------
// Each has Value_t, FromString (text -> value), ToString (value -> text) and
// Default (the value of an element or attribute without text).

struct stringConverter_t {
  using Value_t = std::wstring;
  static Value_t FromString(const std::wstring& text) { return text; }
  static std::wstring ToString(const Value_t& value) { return value; }
  static Value_t Default() { return {}; }
};

// Only "true" and "1" are true; every other text is false.
struct booleanConverter_t {
  using Value_t = bool;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(Value_t value);
  static Value_t Default() { return false; }
};

// Integers are read by formatted extraction in the classic locale: leading
// white space is skipped and reading stops at the first character that does
// not belong to the number ("12abc" reads 12, "abc" reads 0). A number that
// does not fit the value type (300 for an unsigned byte, -1 for any unsigned
// type) raises xml::ParseException_t.
struct integerConverter_t {
  using Value_t = std::int32_t;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(Value_t value);
  static Value_t Default() { return 0; }
};

struct unsignedIntConverter_t {
  using Value_t = std::uint32_t;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(Value_t value);
  static Value_t Default() { return 0; }
};

// Shares the unsigned int implementation; zero is not rejected.
struct positiveIntegerConverter_t : unsignedIntConverter_t {};

struct unsignedShortConverter_t {
  using Value_t = std::uint16_t;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(Value_t value);
  static Value_t Default() { return 0; }
};

struct unsignedByteConverter_t {
  using Value_t = std::uint8_t;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(Value_t value);
  static Value_t Default() { return 0; }
};

// Written in fixed notation with exactly 7 decimals (1.5 -> "1.5000000").
struct decimalConverter_t {
  using Value_t = double;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(Value_t value);
  static Value_t Default() { return 0.0; }
};

// Two lower-case hexadecimal digits per byte; either case is read.
struct hexBinaryConverter_t {
  using Value_t = std::vector<std::uint8_t>;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(const Value_t& value);
  static Value_t Default() { return {}; }
};

// Standard alphabet, "\r\n" after every 76 characters. White space is skipped
// wherever it stands; a character outside the alphabet, or text ending inside
// a group of four, raises xml::Exception_t.
struct base64BinaryConverter_t {
  using Value_t = std::vector<std::uint8_t>;
  static Value_t FromString(const std::wstring& text);
  // The same from UTF-16 units as the parser hands them over, without
  // widening them first.
  static Value_t FromUtf16(const char16_t* text, std::size_t length);
  // The same for a text that goes on: up to the end of its last whole group
  // of four, a group cut short at its end left. `taken` is where the rest
  // begins.
  static Value_t FromUtf16Groups(const char16_t* text, std::size_t length, std::size_t& taken);
  static std::wstring ToString(const Value_t& value);
  static Value_t Default() { return {}; }
};

// -- The value holder ------------------------------------------------------------

namespace impl {
// The text of a simple value's node: false when the node has no children. A
// missing node raises xml::ParseException_t naming it; a first child that is
// neither text nor CDATA raises xml::ParseException_t.
bool ReadSimpleText(const DomNode_t& node, std::wstring& text);
// A new element of that name in the parent's namespace and with its prefix,
// holding one text node (not yet attached).
DomElement_t CreateSimpleElement(const DomElement_t& parent, const std::wstring& name,
                                 const std::wstring& text);
// The attribute by plain name; a name beginning with "xsi:" also declares the
// schema-instance namespace on the document element.
void WriteSimpleAttribute(const DomElement_t& parent, const std::wstring& name,
                          const std::wstring& text);
}  // namespace impl

template <class C>
class SchemaBuiltIn_t {
 public:
  using Converter_t = C;
  using Value_t = typename C::Value_t;

  // From an element or attribute node of a document being read.
  SchemaBuiltIn_t(const DomNode_t& node, IStream_t& /*stream*/) : m_value(C::Default()) {
    std::wstring text;
    if (!impl::ReadSimpleText(node, text)) return;
    // A text is its own value: taken, not copied.
    if constexpr (std::is_same_v<C, stringConverter_t>)
      m_value = std::move(text);
    else
      m_value = C::FromString(text);
  }
  // From text, converted as a document's text is.
  explicit SchemaBuiltIn_t(const std::wstring& text)
    requires(!std::is_same_v<Value_t, std::wstring>)
      : m_value(C::FromString(text)) {}
  SchemaBuiltIn_t(const Value_t& value) : m_value(value) {}  // NOLINT: a value converts
  SchemaBuiltIn_t(const SchemaBuiltIn_t&) = default;
  SchemaBuiltIn_t& operator=(const SchemaBuiltIn_t&) = default;
  virtual ~SchemaBuiltIn_t() = default;

  virtual void WriteAsChild(const DomElement_t& parent, const std::wstring& name) const {
    const DomElement_t element = impl::CreateSimpleElement(parent, name, C::ToString(m_value));
    AddAttributes(element);
    parent.AppendChild(element);
  }
  virtual void WriteAsAttribute(const DomElement_t& parent, const std::wstring& name) const {
    impl::WriteSimpleAttribute(parent, name, C::ToString(m_value));
  }
  // A type with simple content and attributes writes its attributes here.
  virtual void AddAttributes(const DomElement_t& /*element*/) const {}

  Value_t& Get() { return m_value; }
  const Value_t& Get() const { return m_value; }
  void Set(const Value_t& value) { m_value = value; }
  std::wstring ToString() const { return C::ToString(m_value); }

 private:
  Value_t m_value;
};

// Reads an attachment's text without a wide copy of it.
template <>
SchemaBuiltIn_t<base64BinaryConverter_t>::SchemaBuiltIn_t(const DomNode_t& node, IStream_t& stream);

}  // namespace xml
