#include "xml/XML_Element.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include "xml/XML_Exception.h"
#include "xml/XML_PlatformGuard.h"
#include "xml/impl/XML_Text.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;
using impl::CallDom;
using impl::FromXmlCh;
using impl::XStr_t;

namespace {

// The node name a child must have: the parent's prefix, a colon and the name
// when the parent has a prefix, else the name.
std::u16string WantedName(const DomElement_t& element, const std::wstring& name) {
  const OptXercesString_t prefix = element.GetPrefix();
  return impl::ToXmlCh(prefix.IsEmpty() ? name : prefix.Get() + L":" + name);
}

bool IsNamed(const xc::DOMNode* node, const std::u16string& wanted) {
  return node->getNodeType() == xc::DOMNode::ELEMENT_NODE &&
         xc::XMLString::equals(node->getNodeName(), reinterpret_cast<const XMLCh*>(wanted.c_str()));
}

}  // namespace

void Element_t::WriteAsChild(const DomElement_t& parent, const std::wstring& name) const {
  const DomElement_t element =
      parent.GetOwnerDocument().CreateElement(parent.GetNamespaceURI(), parent.GetPrefix(), name);
  WriteMembers(element);
  parent.AppendChild(element);
}

DomNode_t GetChildElement(const DomElement_t& element, const std::wstring& name) {
  const std::u16string wanted = WantedName(element, name);
  xc::DOMNode* found = CallDom(__FILE__, __LINE__, [&]() -> xc::DOMNode* {
    for (xc::DOMNode* child = element.Get()->getFirstChild(); child; child = child->getNextSibling())
      if (IsNamed(child, wanted)) return child;
    return nullptr;
  });
  return found ? DomNode_t(found) : DomNode_t::Missing(element.Get(), name, false);
}

std::vector<DomElement_t> GetChildElements(const DomElement_t& element, const std::wstring& name) {
  const std::u16string wanted = WantedName(element, name);
  std::vector<DomElement_t> children;
  CallDom(__FILE__, __LINE__, [&] {
    for (xc::DOMNode* child = element.Get()->getFirstChild(); child; child = child->getNextSibling())
      if (IsNamed(child, wanted)) children.emplace_back(static_cast<xc::DOMElement*>(child));
  });
  return children;
}

DomNode_t GetAttribute(const DomElement_t& element, const std::wstring& name) {
  xc::DOMAttr* attribute =
      CallDom(__FILE__, __LINE__, [&] { return element.Get()->getAttributeNode(XStr_t(name)); });
  return attribute ? DomNode_t(attribute) : DomNode_t::Missing(element.Get(), name, true);
}

std::vector<std::wstring> ReadText(const DomElement_t& element) {
  std::vector<std::wstring> texts;
  CallDom(__FILE__, __LINE__, [&] {
    for (xc::DOMNode* child = element.Get()->getFirstChild(); child; child = child->getNextSibling()) {
      const auto type = child->getNodeType();
      // The node knows its length: a text megabytes long is not measured again.
      if (type == xc::DOMNode::TEXT_NODE || type == xc::DOMNode::CDATA_SECTION_NODE) {
        const auto* text = static_cast<const xc::DOMCharacterData*>(child);
        texts.push_back(FromXmlCh(text->getData(), text->getLength()));
      }
    }
  });
  return texts;
}

void WriteText(const std::vector<std::wstring>& texts, const DomElement_t& element) {
  const DomDocument_t document = element.GetOwnerDocument();
  for (const std::wstring& text : texts) element.AppendChild(document.CreateTextNode(text));
}

bool MatchesPattern(const std::wstring& text, const std::wstring& pattern) {
  PlatformGuard_t guard;
  static const XMLCh kSchemaMode[] = {u'X', 0};
  try {
    // In XML Schema mode the pattern is anchored at both ends, as a pattern
    // facet is; the match is still checked to span the whole text.
    xc::RegularExpression expression(XStr_t(pattern), kSchemaMode);
    const XStr_t subject(text);
    const XMLSize_t length = xc::XMLString::stringLen(subject);
    xc::Match match;
    if (!expression.matches(subject, 0, length, &match)) return false;
    return match.getStartPos(0) == 0 && static_cast<XMLSize_t>(match.getEndPos(0)) == length;
  } catch (const xc::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  }
}

void CheckEnumeration(const std::wstring& text, std::initializer_list<const wchar_t*> allowed,
                      const char* sourceFile, unsigned line) {
  for (const wchar_t* value : allowed)
    if (text == value) return;
  throw glo::OutOfRange_t(sourceFile, line);
}

void CheckPattern(const std::wstring& text, const std::wstring& pattern, const char* sourceFile,
                  unsigned line) {
  if (!MatchesPattern(text, pattern)) throw glo::OutOfRange_t(sourceFile, line);
}

}  // namespace xml
