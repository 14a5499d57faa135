#pragma once
// The classes of the web-link format (namespace wlx1, XSD resource 10800),
// bound through the in-house XML framework: one class per schema type,
// members in element order.
//
// A token names its kind with "xsi:type", compared as written: only the bare
// names "Value_t", "LocalizedValue_t", "Literal_t" and "LocalizedLiteral_t"
// are kinds, so a file that binds the web-link namespace to a prefix and
// writes "w:Value_t" passes the schema but is no web link.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xml/XML_Element.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_TimeConverters.h"
#include "xml/XML_Wildcard.h"

namespace wlx1 {

extern const wchar_t* const kNamespace;
constexpr std::int32_t kSchemaResource = 10800;

using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using UnsignedInt_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using Date_t = xml::SchemaBuiltIn_t<xml::dateConverter_t>;

// A language code; the schema holds its value list.
class Language_t : public String_t {
 public:
  using String_t::String_t;
};

// A value format; the schema holds its value list.
class Format_t : public String_t {
 public:
  using String_t::String_t;
};

class Token_t : public xml::Element_t {
 public:
  // The kinds, by their "xsi:type" names.
  enum class Kind_t { kValue, kLocalizedValue, kLiteral, kLocalizedLiteral };

  virtual Kind_t GetKind() const = 0;
  // A copy whose "xsi:type" is the kind's own name.
  virtual std::unique_ptr<Token_t> Clone() const = 0;
  // Same kind, same "xsi:type" and same content.
  virtual bool Equals(const Token_t& other) const = 0;

  xml::Optional_t<String_t> type;

 protected:
  Token_t() = default;
  Token_t(const xml::DomElement_t& e, xml::IStream_t& s) : type(xml::GetAttribute(e, L"xsi:type"), s) {}
  // "xsi:type" first, so that the writer declares the schema-instance prefix.
  void WriteType(const xml::DomElement_t& e) const { type.WriteAsAttribute(e, L"xsi:type"); }
  bool TypeEquals(const Token_t& other) const;
};

class Value_t : public Token_t {
 public:
  static constexpr const wchar_t* kTypeName = L"Value_t";
  explicit Value_t(const std::wstring& formatName) : format(formatName) { type.Set(String_t(kTypeName)); }
  Value_t(const xml::DomElement_t& e, xml::IStream_t& s) : Token_t(e, s), format(xml::GetAttribute(e, L"format"), s) {}
  Kind_t GetKind() const override { return Kind_t::kValue; }
  std::unique_ptr<Token_t> Clone() const override;
  bool Equals(const Token_t& other) const override;
  void WriteMembers(const xml::DomElement_t& e) const override {
    WriteType(e);
    format.WriteAsAttribute(e, L"format");
  }
  Format_t format;
};

class Literal_t : public Token_t {
 public:
  static constexpr const wchar_t* kTypeName = L"Literal_t";
  explicit Literal_t(const std::wstring& text) : content(text) { type.Set(String_t(kTypeName)); }
  Literal_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : Token_t(e, s), content(xml::GetAttribute(e, L"content"), s) {}
  Kind_t GetKind() const override { return Kind_t::kLiteral; }
  std::unique_ptr<Token_t> Clone() const override;
  bool Equals(const Token_t& other) const override;
  void WriteMembers(const xml::DomElement_t& e) const override {
    WriteType(e);
    content.WriteAsAttribute(e, L"content");
  }
  String_t content;
};

class LocalizedFormat_t : public xml::Element_t {
 public:
  LocalizedFormat_t(const std::wstring& formatName, const std::wstring& code) : format(formatName), language(code) {}
  LocalizedFormat_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : LocalizedFormat_t(xml::DomElement_t(node), stream) {}
  LocalizedFormat_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : format(xml::GetAttribute(e, L"format"), s), language(xml::GetAttribute(e, L"language"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    format.WriteAsAttribute(e, L"format");
    language.WriteAsAttribute(e, L"language");
  }
  bool operator==(const LocalizedFormat_t& o) const {
    return format.Get() == o.format.Get() && language.Get() == o.language.Get();
  }
  Format_t format;
  Language_t language;
};

class LocalizedString_t : public xml::Element_t {
 public:
  LocalizedString_t(const std::wstring& text, const std::wstring& code) : string(text), language(code) {}
  LocalizedString_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : LocalizedString_t(xml::DomElement_t(node), stream) {}
  LocalizedString_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : string(xml::GetAttribute(e, L"string"), s), language(xml::GetAttribute(e, L"language"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    string.WriteAsAttribute(e, L"string");
    language.WriteAsAttribute(e, L"language");
  }
  bool operator==(const LocalizedString_t& o) const {
    return string.Get() == o.string.Get() && language.Get() == o.language.Get();
  }
  String_t string;
  Language_t language;
};

class LocalizedValue_t : public Token_t {
 public:
  static constexpr const wchar_t* kTypeName = L"LocalizedValue_t";
  explicit LocalizedValue_t(std::vector<LocalizedFormat_t> entries) : value(std::move(entries)) {
    type.Set(String_t(kTypeName));
  }
  LocalizedValue_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : Token_t(e, s), value(xml::GetChildElements(e, L"value"), s) {}
  Kind_t GetKind() const override { return Kind_t::kLocalizedValue; }
  std::unique_ptr<Token_t> Clone() const override;
  bool Equals(const Token_t& other) const override;
  void WriteMembers(const xml::DomElement_t& e) const override {
    WriteType(e);
    value.Write(e, L"value");
  }
  xml::Vector_t<LocalizedFormat_t> value;
};

class LocalizedLiteral_t : public Token_t {
 public:
  static constexpr const wchar_t* kTypeName = L"LocalizedLiteral_t";
  explicit LocalizedLiteral_t(std::vector<LocalizedString_t> entries) : content(std::move(entries)) {
    type.Set(String_t(kTypeName));
  }
  LocalizedLiteral_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : Token_t(e, s), content(xml::GetChildElements(e, L"content"), s) {}
  Kind_t GetKind() const override { return Kind_t::kLocalizedLiteral; }
  std::unique_ptr<Token_t> Clone() const override;
  bool Equals(const Token_t& other) const override;
  void WriteMembers(const xml::DomElement_t& e) const override {
    WriteType(e);
    content.Write(e, L"content");
  }
  xml::Vector_t<LocalizedString_t> content;
};

// Owns exactly one token of any kind; copies clone it.
class TokenPtr_t : public xml::Element_t {
 public:
  // The token factory: the kind named by "xsi:type". A missing or unknown
  // kind raises xml::ParseException_t.
  TokenPtr_t(const xml::DomNode_t& node, xml::IStream_t& stream);
  explicit TokenPtr_t(std::unique_ptr<Token_t> token);
  TokenPtr_t(const TokenPtr_t& other);
  TokenPtr_t(TokenPtr_t&& other) noexcept = default;
  TokenPtr_t& operator=(const TokenPtr_t& other);
  TokenPtr_t& operator=(TokenPtr_t&& other) noexcept = default;
  ~TokenPtr_t() override;

  void WriteMembers(const xml::DomElement_t& e) const override;

  bool IsValue() const { return Is(Token_t::Kind_t::kValue); }
  bool IsLocalizedValue() const { return Is(Token_t::Kind_t::kLocalizedValue); }
  bool IsLiteral() const { return Is(Token_t::Kind_t::kLiteral); }
  bool IsLocalizedLiteral() const { return Is(Token_t::Kind_t::kLocalizedLiteral); }
  // The held token as that kind; another kind is a failed check (glo::Assert_t).
  const Value_t& GetValue() const;
  const LocalizedValue_t& GetLocalizedValue() const;
  const Literal_t& GetLiteral() const;
  const LocalizedLiteral_t& GetLocalizedLiteral() const;
  const Token_t& Get() const;

  friend bool operator==(const TokenPtr_t& a, const TokenPtr_t& b) { return a.Get().Equals(b.Get()); }

 private:
  bool Is(Token_t::Kind_t kind) const { return m_token && m_token->GetKind() == kind; }

  std::unique_ptr<Token_t> m_token;
};

class TokenCollection_t : public xml::Element_t {
 public:
  explicit TokenCollection_t(std::vector<TokenPtr_t> items) : token(std::move(items)) {}
  TokenCollection_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : TokenCollection_t(xml::DomElement_t(node), stream) {}
  TokenCollection_t(const xml::DomElement_t& e, xml::IStream_t& s) : token(xml::GetChildElements(e, L"token"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override { token.Write(e, L"token"); }
  xml::Vector_t<TokenPtr_t> token;
};

class SupportedLanguages_t : public xml::Element_t {
 public:
  explicit SupportedLanguages_t(std::vector<Language_t> codes) : supportedLanguage(std::move(codes)) {}
  SupportedLanguages_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : SupportedLanguages_t(xml::DomElement_t(node), stream) {}
  SupportedLanguages_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : supportedLanguage(xml::GetChildElements(e, L"supportedLanguage"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override { supportedLanguage.Write(e, L"supportedLanguage"); }
  xml::Vector_t<Language_t> supportedLanguage;
};

class Weblink_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"weblink";
  Weblink_t(const xml::DomElement_t& e, xml::IStream_t& s);
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override;

  TokenCollection_t displayName;
  String_t wlxNamespace;
  UnsignedInt_t version;
  xml::Optional_t<String_t> creator;
  xml::Optional_t<String_t> creatorUrl;
  xml::Optional_t<Date_t> creationDate;
  xml::Optional_t<String_t> updateLocation;
  SupportedLanguages_t supportedLanguages;
  TokenCollection_t url;
};

}  // namespace wlx1
