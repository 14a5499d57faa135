#pragma once
// Thin wrappers of the parser's DOM documents, elements and nodes. Bound
// classes read and write themselves through these, so they never include the
// parser's headers.

#include <cstdint>
#include <string>
#include <utility>

#include "glo/GLO_Optional.h"
#include "xml/XML_PlatformGuard.h"
#include "xml/XML_XercesFwd.h"

namespace xml {

class DomDocument_t;

// The namespace of "xsi:" attributes.
inline constexpr wchar_t kSchemaInstanceNamespace[] = L"http://www.w3.org/2001/XMLSchema-instance";

// A text of the parser that may be absent: an absent namespace differs from
// an empty one.
class OptXercesString_t : public glo::Optional_t<std::wstring> {
 public:
  OptXercesString_t() = default;
  // A null pointer gives the empty optional.
  explicit OptXercesString_t(const XMLCh* text);
  OptXercesString_t(const std::wstring& text) : glo::Optional_t<std::wstring>(text) {}  // NOLINT
  OptXercesString_t(std::wstring&& text) : glo::Optional_t<std::wstring>(std::move(text)) {}  // NOLINT
  OptXercesString_t(const wchar_t* text) : glo::Optional_t<std::wstring>(std::wstring(text)) {}  // NOLINT
  OptXercesString_t(const OptXercesString_t&) = default;
  OptXercesString_t(OptXercesString_t&&) noexcept = default;
  OptXercesString_t& operator=(const OptXercesString_t&) = default;
  OptXercesString_t& operator=(OptXercesString_t&&) noexcept = default;
  ~OptXercesString_t() override = default;

  // The held text, or the empty string when absent.
  std::wstring GetOrEmpty() const { return IsSet() ? Get() : std::wstring(); }
  bool IsEmpty() const { return !IsSet() || Get().empty(); }
};

// A node that may be missing: what the element and attribute lookups return.
// A missing node remembers what was looked for and where, so that a reader
// that needs it can say which content the document lacks.
class DomNode_t {
 public:
  DomNode_t() = default;
  explicit DomNode_t(XERCES_CPP_NAMESPACE::DOMNode* node) : m_node(node) {}
  // A missing node: the element or attribute `name` was looked for in `parent`.
  static DomNode_t Missing(XERCES_CPP_NAMESPACE::DOMElement* parent, const std::wstring& name,
                           bool attribute);

  XERCES_CPP_NAMESPACE::DOMNode* Get() const { return m_node; }
  bool IsNull() const { return m_node == nullptr; }

  // Throws xml::ParseException_t naming the missing element or attribute when
  // the node is null; a reader calls it before it reads a required member.
  void ThrowIfMissing(const char* sourceFile, unsigned line) const;

 private:
  XERCES_CPP_NAMESPACE::DOMNode* m_node = nullptr;
  XERCES_CPP_NAMESPACE::DOMElement* m_parent = nullptr;
  std::wstring m_wanted;
  bool m_attribute = false;
};

// An element of a DOM tree (never null; not owned).
class DomElement_t {
 public:
  explicit DomElement_t(XERCES_CPP_NAMESPACE::DOMElement* element);
  // A present node that is an element; a missing node raises
  // xml::ParseException_t naming it, any other node kind glo::Assert_t.
  explicit DomElement_t(const DomNode_t& node);
  virtual ~DomElement_t() = default;
  DomElement_t(const DomElement_t&) = default;
  DomElement_t& operator=(const DomElement_t&) = default;

  XERCES_CPP_NAMESPACE::DOMElement* Get() const { return m_element; }
  operator DomNode_t() const;  // NOLINT: an element is a present node

  std::wstring GetNodeName() const;
  // The local name; empty for an element created without namespace support.
  std::wstring GetLocalName() const;
  OptXercesString_t GetNamespaceURI() const;
  OptXercesString_t GetPrefix() const;
  DomDocument_t GetOwnerDocument() const;

  void AppendChild(const DomElement_t& child) const;
  void AppendChild(XERCES_CPP_NAMESPACE::DOMNode* child) const;
  void SetAttributeNode(XERCES_CPP_NAMESPACE::DOMAttr* attribute) const;
  void SetAttribute(const std::wstring& name, const std::wstring& value) const;
  bool HasAttribute(const std::wstring& name) const;
  // The attribute must exist (internal check).
  std::wstring GetAttribute(const std::wstring& name) const;
  // When the attribute exists its value must equal `value` (internal check);
  // otherwise it is set.
  void SetAttributeChecked(const std::wstring& name, const std::wstring& value) const;
  void SetUserData(const std::wstring& key, void* data) const;
  void* GetUserData(const std::wstring& key) const;

 private:
  XERCES_CPP_NAMESPACE::DOMElement* m_element;
};

class DomDocument_t {
 public:
  // No document.
  DomDocument_t();
  // A parsed document, not owned (it belongs to its parser).
  explicit DomDocument_t(XERCES_CPP_NAMESPACE::DOMDocument* document);
  // The owner document of an element, not owned.
  explicit DomDocument_t(const DomElement_t& element);
  // A new document, owned, whose document element has the local name, with
  // the prefix (when given) in the namespace (when given).
  DomDocument_t(const OptXercesString_t& namespaceUri, const OptXercesString_t& prefix,
                const std::wstring& localName);
  DomDocument_t(DomDocument_t&& other) noexcept;
  DomDocument_t& operator=(DomDocument_t&& other) noexcept;
  DomDocument_t(const DomDocument_t&) = delete;
  DomDocument_t& operator=(const DomDocument_t&) = delete;
  virtual ~DomDocument_t();

  // Internal check: a document is present.
  XERCES_CPP_NAMESPACE::DOMDocument* GetDomDocument() const;
  // Internal checks: a document and a document element are present.
  DomElement_t GetDocumentElement() const;

  // The qualified name is "prefix:localName" when a prefix is given, else the
  // local name; with a namespace the element is namespace-aware, without one
  // it is created by qualified name alone.
  DomElement_t CreateElement(const OptXercesString_t& namespaceUri, const OptXercesString_t& prefix,
                             const std::wstring& localName) const;
  XERCES_CPP_NAMESPACE::DOMNode* CreateTextNode(const std::wstring& text) const;
  // By plain name, without namespace.
  XERCES_CPP_NAMESPACE::DOMAttr* CreateAttribute(const std::wstring& name) const;
  // A deep copy owned by this document.
  XERCES_CPP_NAMESPACE::DOMNode* ImportNode(const XERCES_CPP_NAMESPACE::DOMNode* node) const;
  // Replaces the document element with a deep copy of `element`; a wrapper
  // without document first makes a new owned one with the element's name.
  void SetDocumentElement(const DomElement_t& element);

  // The Windows code page of the encoding named in the XML declaration, exact
  // and case-sensitive; empty without a declaration or for a name the table
  // does not know.
  glo::Optional_t<std::int32_t> GetDeclaredCodePage() const;

 private:
  PlatformGuard_t m_guard;
  bool m_owned = false;
  XERCES_CPP_NAMESPACE::DOMDocument* m_document = nullptr;
};

// The code page of an XML encoding name (the parser's names of its intrinsic
// encodings), exact and case-sensitive; empty for any other name.
glo::Optional_t<std::int32_t> CodePageOfEncoding(const std::wstring& encodingName);

}  // namespace xml
