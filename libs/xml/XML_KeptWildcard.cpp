/*
 * Copies elements that no wildcard factory claims into documents of their own and writes them back
 * from there. ReadKeptWildcards offers each child element to the stream first and builds a
 * KeptWildcard_t only where the answer is an UnknownWildcard_t. Writing goes through ImportNode,
 * since a DOM node belongs to its document and cannot be inserted into another.
 */
#include "xml/XML_KeptWildcard.h"

#include <xercesc/dom/DOM.hpp>

#include "xml/XML_Streams.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// A DOM element created without namespace support has no local name; its node name then stands in.
std::wstring LocalOrNodeName(const DomElement_t& element) {
  std::wstring name = element.GetLocalName();
  return name.empty() ? element.GetNodeName() : name;
}

std::shared_ptr<const DomDocument_t> CopyOf(const DomElement_t& element) {
  auto copy = std::make_shared<DomDocument_t>();
  copy->SetDocumentElement(element);
  return copy;
}

}  // namespace

KeptWildcard_t::KeptWildcard_t(const DomElement_t& element)
    : Wildcard_t(element), m_localName(LocalOrNodeName(element)), m_copy(CopyOf(element)) {}

void KeptWildcard_t::WriteAsChild(const DomElement_t& parent) const {
  parent.AppendChild(parent.GetOwnerDocument().ImportNode(GetElement().Get()));
}

void KeptWildcard_t::WriteContent(const DomElement_t& element) const {
  const DomDocument_t target = element.GetOwnerDocument();
  const xc::DOMElement* kept = GetElement().Get();
  impl::CallDom(__FILE__, __LINE__, [&] {
    const xc::DOMNamedNodeMap* attributes = kept->getAttributes();
    // Importing copies the attribute, so the kept map does not shrink while the loop indexes it.
    // An attribute of the same namespace and local name already set on the target is replaced;
    // others stay.
    for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
      auto* attribute = static_cast<xc::DOMAttr*>(target.ImportNode(attributes->item(i)));
      element.Get()->setAttributeNodeNS(attribute);
    }
    for (const xc::DOMNode* child = kept->getFirstChild(); child; child = child->getNextSibling())
      element.AppendChild(target.ImportNode(child));
  });
}

std::vector<DomElement_t> GetElementChildren(const DomElement_t& element) {
  std::vector<DomElement_t> children;
  impl::CallDom(__FILE__, __LINE__, [&] {
    for (xc::DOMNode* child = element.Get()->getFirstChild(); child; child = child->getNextSibling()) {
      // Text and other nodes are passed over: children a, text, b give a and b.
      if (child->getNodeType() == xc::DOMNode::ELEMENT_NODE)
        children.emplace_back(static_cast<xc::DOMElement*>(child));
    }
  });
  return children;
}

WildcardVector_t ReadKeptWildcards(const DomElement_t& element, IStream_t& stream) {
  WildcardVector_t wildcards;
  for (const DomElement_t& child : GetElementChildren(element)) {
    WildcardPtr_t wildcard = stream.CreateWildcard(child);
    if (dynamic_cast<const UnknownWildcard_t*>(wildcard.Get())) wildcard = WildcardPtr_t(new KeptWildcard_t(child));
    wildcards.push_back(wildcard);
  }
  return wildcards;
}

}  // namespace xml
