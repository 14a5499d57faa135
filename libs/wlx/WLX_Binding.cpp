#include "wlx/WLX_Binding.h"

#include "glo/GLO_Exception.h"
#include "xml/XML_Exception.h"

namespace wlx1 {

const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/WebLinkExtensions/v1";

namespace {

// The copy a clone makes: the content of the source, "xsi:type" its kind's name.
template <class T>
std::unique_ptr<Token_t> CloneAs(const T& source) {
  auto copy = std::make_unique<T>(source);
  copy->type.Set(String_t(T::kTypeName));
  return copy;
}

template <class T>
const T* AsKind(const Token_t& token) {
  return dynamic_cast<const T*>(&token);
}

}  // namespace

bool Token_t::TypeEquals(const Token_t& other) const {
  if (type.IsSet() != other.type.IsSet()) return false;
  return !type.IsSet() || type.Get().Get() == other.type.Get().Get();
}

std::unique_ptr<Token_t> Value_t::Clone() const { return CloneAs(*this); }
std::unique_ptr<Token_t> Literal_t::Clone() const { return CloneAs(*this); }
std::unique_ptr<Token_t> LocalizedValue_t::Clone() const { return CloneAs(*this); }
std::unique_ptr<Token_t> LocalizedLiteral_t::Clone() const { return CloneAs(*this); }

bool Value_t::Equals(const Token_t& other) const {
  const auto* o = AsKind<Value_t>(other);
  return o != nullptr && TypeEquals(other) && format.Get() == o->format.Get();
}

bool Literal_t::Equals(const Token_t& other) const {
  const auto* o = AsKind<Literal_t>(other);
  return o != nullptr && TypeEquals(other) && content.Get() == o->content.Get();
}

bool LocalizedValue_t::Equals(const Token_t& other) const {
  const auto* o = AsKind<LocalizedValue_t>(other);
  return o != nullptr && TypeEquals(other) && value.Get() == o->value.Get();
}

bool LocalizedLiteral_t::Equals(const Token_t& other) const {
  const auto* o = AsKind<LocalizedLiteral_t>(other);
  return o != nullptr && TypeEquals(other) && content.Get() == o->content.Get();
}

// ---------------------------------------------------------------------------
TokenPtr_t::TokenPtr_t(const xml::DomNode_t& node, xml::IStream_t& stream) {
  const xml::DomElement_t e(node);
  const std::wstring kind = String_t(xml::GetAttribute(e, L"xsi:type"), stream).Get();
  if (kind == Value_t::kTypeName)
    m_token = std::make_unique<Value_t>(e, stream);
  else if (kind == LocalizedValue_t::kTypeName)
    m_token = std::make_unique<LocalizedValue_t>(e, stream);
  else if (kind == Literal_t::kTypeName)
    m_token = std::make_unique<Literal_t>(e, stream);
  else if (kind == LocalizedLiteral_t::kTypeName)
    m_token = std::make_unique<LocalizedLiteral_t>(e, stream);
  else
    // A document that passed the schema check can still name a kind with a
    // prefix; that is a file the program cannot read, not a fault of its own.
    throw xml::ParseException_t(__FILE__, __LINE__, L"Unknown web-link token type \"" + kind + L"\".");
}

TokenPtr_t::TokenPtr_t(std::unique_ptr<Token_t> token) : m_token(std::move(token)) {
  glo::Assert(m_token != nullptr, __FILE__, __LINE__);
}

TokenPtr_t::TokenPtr_t(const TokenPtr_t& other) : m_token(other.Get().Clone()) {}

TokenPtr_t& TokenPtr_t::operator=(const TokenPtr_t& other) {
  if (this != &other) m_token = other.Get().Clone();
  return *this;
}

TokenPtr_t::~TokenPtr_t() = default;

void TokenPtr_t::WriteMembers(const xml::DomElement_t& e) const { Get().WriteMembers(e); }

const Token_t& TokenPtr_t::Get() const {
  glo::Assert(m_token != nullptr, __FILE__, __LINE__);
  return *m_token;
}

const Value_t& TokenPtr_t::GetValue() const {
  glo::Assert(IsValue(), "WLX1_TokenPtr_t", 124);
  return static_cast<const Value_t&>(*m_token);
}

const LocalizedValue_t& TokenPtr_t::GetLocalizedValue() const {
  glo::Assert(IsLocalizedValue(), "WLX1_TokenPtr_t", 145);
  return static_cast<const LocalizedValue_t&>(*m_token);
}

const Literal_t& TokenPtr_t::GetLiteral() const {
  glo::Assert(IsLiteral(), "WLX1_TokenPtr_t", 166);
  return static_cast<const Literal_t&>(*m_token);
}

const LocalizedLiteral_t& TokenPtr_t::GetLocalizedLiteral() const {
  glo::Assert(IsLocalizedLiteral(), "WLX1_TokenPtr_t", 187);
  return static_cast<const LocalizedLiteral_t&>(*m_token);
}

// ---------------------------------------------------------------------------
Weblink_t::Weblink_t(const xml::DomElement_t& e, xml::IStream_t& s)
    : xml::Wildcard_t(e),
      displayName(xml::GetChildElement(e, L"displayName"), s),
      wlxNamespace(xml::GetChildElement(e, L"wlxNamespace"), s),
      version(xml::GetChildElement(e, L"version"), s),
      creator(xml::GetChildElement(e, L"creator"), s),
      creatorUrl(xml::GetChildElement(e, L"creatorUrl"), s),
      creationDate(xml::GetChildElement(e, L"creationDate"), s),
      updateLocation(xml::GetChildElement(e, L"updateLocation"), s),
      supportedLanguages(xml::GetChildElement(e, L"supportedLanguages"), s),
      url(xml::GetChildElement(e, L"url"), s) {}

void Weblink_t::WriteContent(const xml::DomElement_t& e) const {
  displayName.WriteAsChild(e, L"displayName");
  wlxNamespace.WriteAsChild(e, L"wlxNamespace");
  version.WriteAsChild(e, L"version");
  creator.WriteAsChild(e, L"creator");
  creatorUrl.WriteAsChild(e, L"creatorUrl");
  creationDate.WriteAsChild(e, L"creationDate");
  updateLocation.WriteAsChild(e, L"updateLocation");
  supportedLanguages.WriteAsChild(e, L"supportedLanguages");
  url.WriteAsChild(e, L"url");
}

}  // namespace wlx1
