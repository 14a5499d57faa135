#include "xml/XML_Dom.h"

#include <map>
#include <utility>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUniDefs.hpp>

#include "xml/XML_Exception.h"
#include "xml/impl/XML_Text.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;
using impl::CallDom;
using impl::FromXmlCh;
using impl::XStr_t;

namespace {

std::wstring QualifiedName(const OptXercesString_t& prefix, const std::wstring& localName) {
  return prefix.IsEmpty() ? localName : prefix.Get() + L":" + localName;
}

}  // namespace

// ---------------------------------------------------------------------------
OptXercesString_t::OptXercesString_t(const XMLCh* text) {
  if (text) Set(FromXmlCh(text));
}

// ---------------------------------------------------------------------------
DomNode_t DomNode_t::Missing(xc::DOMElement* parent, const std::wstring& name, bool attribute) {
  DomNode_t node;
  node.m_parent = parent;
  node.m_wanted = name;
  node.m_attribute = attribute;
  return node;
}

void DomNode_t::ThrowIfMissing(const char* sourceFile, unsigned line) const {
  if (m_node) return;
  std::wstring message = m_attribute ? L"Required attribute '" : L"Required element '";
  message += m_wanted + L"' is missing";
  if (m_parent) message += L" in element '" + FromXmlCh(m_parent->getNodeName()) + L"'";
  message += L".";
  throw ParseException_t(sourceFile, line, message);
}

// ---------------------------------------------------------------------------
DomElement_t::DomElement_t(xc::DOMElement* element) : m_element(element) {
  glo::Assert(element != nullptr, __FILE__, __LINE__);
}

DomElement_t::DomElement_t(const DomNode_t& node) : m_element(nullptr) {
  node.ThrowIfMissing(__FILE__, __LINE__);
  glo::Assert(node.Get()->getNodeType() == xc::DOMNode::ELEMENT_NODE, __FILE__, __LINE__);
  m_element = static_cast<xc::DOMElement*>(node.Get());
}

DomElement_t::operator DomNode_t() const { return DomNode_t(m_element); }

std::wstring DomElement_t::GetNodeName() const {
  return CallDom(__FILE__, __LINE__, [&] { return FromXmlCh(m_element->getNodeName()); });
}

std::wstring DomElement_t::GetLocalName() const {
  return CallDom(__FILE__, __LINE__, [&] { return FromXmlCh(m_element->getLocalName()); });
}

OptXercesString_t DomElement_t::GetNamespaceURI() const {
  return CallDom(__FILE__, __LINE__, [&] { return OptXercesString_t(m_element->getNamespaceURI()); });
}

OptXercesString_t DomElement_t::GetPrefix() const {
  return CallDom(__FILE__, __LINE__, [&] { return OptXercesString_t(m_element->getPrefix()); });
}

DomDocument_t DomElement_t::GetOwnerDocument() const { return DomDocument_t(*this); }

void DomElement_t::AppendChild(const DomElement_t& child) const { AppendChild(child.Get()); }

void DomElement_t::AppendChild(xc::DOMNode* child) const {
  glo::Assert(child != nullptr, __FILE__, __LINE__);
  CallDom(__FILE__, __LINE__, [&] { m_element->appendChild(child); });
}

void DomElement_t::SetAttributeNode(xc::DOMAttr* attribute) const {
  glo::Assert(attribute != nullptr, __FILE__, __LINE__);
  CallDom(__FILE__, __LINE__, [&] { m_element->setAttributeNode(attribute); });
}

void DomElement_t::SetAttribute(const std::wstring& name, const std::wstring& value) const {
  CallDom(__FILE__, __LINE__, [&] { m_element->setAttribute(XStr_t(name), XStr_t(value)); });
}

bool DomElement_t::HasAttribute(const std::wstring& name) const {
  return CallDom(__FILE__, __LINE__, [&] { return m_element->hasAttribute(XStr_t(name)); });
}

std::wstring DomElement_t::GetAttribute(const std::wstring& name) const {
  glo::Assert(HasAttribute(name), __FILE__, __LINE__);
  return CallDom(__FILE__, __LINE__,
                 [&] { return FromXmlCh(m_element->getAttribute(XStr_t(name))); });
}

void DomElement_t::SetAttributeChecked(const std::wstring& name, const std::wstring& value) const {
  if (HasAttribute(name))
    glo::Assert(GetAttribute(name) == value, __FILE__, __LINE__);
  else
    SetAttribute(name, value);
}

void DomElement_t::SetUserData(const std::wstring& key, void* data) const {
  CallDom(__FILE__, __LINE__, [&] { m_element->setUserData(XStr_t(key), data, nullptr); });
}

void* DomElement_t::GetUserData(const std::wstring& key) const {
  return CallDom(__FILE__, __LINE__, [&] { return m_element->getUserData(XStr_t(key)); });
}

// ---------------------------------------------------------------------------
DomDocument_t::DomDocument_t() = default;

DomDocument_t::DomDocument_t(xc::DOMDocument* document) : m_document(document) {}

DomDocument_t::DomDocument_t(const DomElement_t& element)
    : m_document(CallDom(__FILE__, __LINE__, [&] { return element.Get()->getOwnerDocument(); })) {}

DomDocument_t::DomDocument_t(const OptXercesString_t& namespaceUri,
                             const OptXercesString_t& prefix, const std::wstring& localName)
    : m_owned(true) {
  const std::wstring qualifiedName = QualifiedName(prefix, localName);
  m_document = CallDom(__FILE__, __LINE__, [&] {
    xc::DOMImplementation* implementation = xc::DOMImplementation::getImplementation();
    const XStr_t uri(namespaceUri.GetOrEmpty());
    return implementation->createDocument(namespaceUri.IsSet() ? uri.c_str() : nullptr,
                                          XStr_t(qualifiedName), nullptr,
                                          xc::XMLPlatformUtils::fgMemoryManager);
  });
  if (!m_document) throw ParseException_t(__FILE__, __LINE__);
}

DomDocument_t::DomDocument_t(DomDocument_t&& other) noexcept
    : m_owned(std::exchange(other.m_owned, false)),
      m_document(std::exchange(other.m_document, nullptr)) {}

DomDocument_t& DomDocument_t::operator=(DomDocument_t&& other) noexcept {
  if (this != &other) {
    if (m_owned && m_document) m_document->release();
    m_owned = std::exchange(other.m_owned, false);
    m_document = std::exchange(other.m_document, nullptr);
  }
  return *this;
}

DomDocument_t::~DomDocument_t() {
  if (m_owned && m_document) {
    try {
      m_document->release();
    } catch (...) {
      // Releasing memory; nothing to report.
    }
  }
}

xc::DOMDocument* DomDocument_t::GetDomDocument() const {
  glo::Assert(m_document != nullptr, __FILE__, __LINE__);
  return m_document;
}

DomElement_t DomDocument_t::GetDocumentElement() const {
  xc::DOMElement* root =
      CallDom(__FILE__, __LINE__, [&] { return GetDomDocument()->getDocumentElement(); });
  glo::Assert(root != nullptr, __FILE__, __LINE__);
  return DomElement_t(root);
}

DomElement_t DomDocument_t::CreateElement(const OptXercesString_t& namespaceUri,
                                          const OptXercesString_t& prefix,
                                          const std::wstring& localName) const {
  const XStr_t qualifiedName(QualifiedName(prefix, localName));
  xc::DOMElement* element = CallDom(__FILE__, __LINE__, [&] {
    if (namespaceUri.IsSet())
      return GetDomDocument()->createElementNS(XStr_t(namespaceUri.Get()), qualifiedName);
    return GetDomDocument()->createElement(qualifiedName);
  });
  return DomElement_t(element);
}

xc::DOMNode* DomDocument_t::CreateTextNode(const std::wstring& text) const {
  return CallDom(__FILE__, __LINE__, [&] { return GetDomDocument()->createTextNode(XStr_t(text)); });
}

xc::DOMAttr* DomDocument_t::CreateAttribute(const std::wstring& name) const {
  return CallDom(__FILE__, __LINE__, [&] { return GetDomDocument()->createAttribute(XStr_t(name)); });
}

xc::DOMNode* DomDocument_t::ImportNode(const xc::DOMNode* node) const {
  glo::Assert(node != nullptr, __FILE__, __LINE__);
  return CallDom(__FILE__, __LINE__, [&] { return GetDomDocument()->importNode(node, true); });
}

void DomDocument_t::SetDocumentElement(const DomElement_t& element) {
  if (!m_document) {
    std::wstring localName = element.GetLocalName();
    if (localName.empty()) localName = element.GetNodeName();
    *this = DomDocument_t(element.GetNamespaceURI(), element.GetPrefix(), localName);
  }
  CallDom(__FILE__, __LINE__, [&] {
    xc::DOMNode* copy = m_document->importNode(element.Get(), true);
    xc::DOMElement* old = m_document->getDocumentElement();
    if (old) {
      m_document->replaceChild(copy, old)->release();
    } else {
      m_document->appendChild(copy);
    }
  });
}

glo::Optional_t<std::int32_t> DomDocument_t::GetDeclaredCodePage() const {
  const std::wstring encoding =
      CallDom(__FILE__, __LINE__, [&] { return FromXmlCh(GetDomDocument()->getXmlEncoding()); });
  return CodePageOfEncoding(encoding);
}

// ---------------------------------------------------------------------------
glo::Optional_t<std::int32_t> CodePageOfEncoding(const std::wstring& encodingName) {
  // The parser's names of its intrinsic encodings. ISO-8859-1 and its aliases
  // are taken as Windows 1252, which the program has always used for them.
  static const std::map<std::wstring, std::int32_t> kTable = {
      {L"US-ASCII", 20127},   {L"USASCII", 20127},    {L"ASCII", 20127},
      {L"US_ASCII", 20127},   {L"UTF8", 65001},       {L"UTF-8", 65001},
      {L"ISO8859-1", 1252},   {L"ISO-8859-1", 1252},  {L"ISO_8859-1", 1252},
      {L"IBM-819", 1252},     {L"IBM819", 1252},      {L"LATIN1", 1252},
      {L"LATIN-1", 1252},     {L"LATIN_1", 1252},     {L"CP819", 1252},
      {L"CSISOLATIN1", 1252}, {L"ISO-IR-100", 1252},  {L"L1", 1252},
      {L"UTF-16 (LE)", 1200}, {L"UTF-16LE", 1200},    {L"IBM1200", 1200},
      {L"IBM-1200", 1200},    {L"UCS-4 (LE)", 12000}, {L"UCS-4LE", 12000},
      {L"UTF-16 (BE)", 1201}, {L"UTF-16BE", 1201},    {L"UCS-4 (BE)", 12001},
      {L"UCS-4BE", 12001},    {L"WINDOWS-1252", 1252},
  };
  auto it = kTable.find(encodingName);
  if (it == kTable.end()) return {};
  return it->second;
}

}  // namespace xml
