#include "xml/XML_Element.h"

#include <cstdint>
#include <string>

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
// when the parent has a prefix, else the name, as its UTF-16 would be. Each
// read member looks its element up by name, so the name is compared with the
// nodes' names as it stands when it is plain (every name the bindings give
// is): built for each lookup, it cost more than the lookup.
class WantedName_t {
 public:
  WantedName_t(const DomElement_t& element, const std::wstring& name) : m_name(name) {
    const XMLCh* prefix = CallDom(__FILE__, __LINE__, [&] { return element.Get()->getPrefix(); });
    m_plain = IsPlain(name) && (prefix == nullptr || IsPlain(prefix));
    if (m_plain) {
      m_prefix = prefix != nullptr && *prefix != 0 ? prefix : nullptr;
    } else {
      const OptXercesString_t wide = element.GetPrefix();
      m_built = impl::ToXmlCh(wide.IsEmpty() ? name : wide.Get() + L":" + name);
    }
  }

  bool Matches(const XMLCh* nodeName) const {
    if (!m_plain) return xc::XMLString::equals(nodeName, reinterpret_cast<const XMLCh*>(m_built.c_str()));
    // A name that ends first differs at its terminating zero, which no unit
    // of the wanted name is.
    const XMLCh* at = nodeName;
    if (m_prefix != nullptr) {
      for (const XMLCh* p = m_prefix; *p != 0; ++p, ++at)
        if (*at != *p) return false;
      if (*at++ != u':') return false;
    }
    for (const wchar_t c : m_name) {
      if (*at != static_cast<XMLCh>(c)) return false;
      ++at;
    }
    return *at == 0;
  }

 private:
  // Characters that are one UTF-16 unit each, none of them zero (where the
  // conversion would end the text).
  static bool IsPlain(const std::wstring& name) {
    for (const wchar_t c : name)
      if (c == 0 || static_cast<std::uint32_t>(c) > 0xFFFF) return false;
    return true;
  }
  // Units that are whole characters, which a round trip through wide text
  // keeps as they are.
  static bool IsPlain(const XMLCh* units) {
    for (; *units != 0; ++units)
      if ((*units & 0xF800) == 0xD800) return false;
    return true;
  }

  const std::wstring& m_name;
  const XMLCh* m_prefix = nullptr;
  bool m_plain = false;
  std::u16string m_built;
};

bool IsNamed(const xc::DOMNode* node, const WantedName_t& wanted) {
  return node->getNodeType() == xc::DOMNode::ELEMENT_NODE && wanted.Matches(node->getNodeName());
}

}  // namespace

void Element_t::WriteAsChild(const DomElement_t& parent, const std::wstring& name) const {
  const DomElement_t element =
      parent.GetOwnerDocument().CreateElement(parent.GetNamespaceURI(), parent.GetPrefix(), name);
  WriteMembers(element);
  parent.AppendChild(element);
}

DomNode_t GetChildElement(const DomElement_t& element, const std::wstring& name) {
  const WantedName_t wanted(element, name);
  xc::DOMNode* found = CallDom(__FILE__, __LINE__, [&]() -> xc::DOMNode* {
    for (xc::DOMNode* child = element.Get()->getFirstChild(); child; child = child->getNextSibling())
      if (IsNamed(child, wanted)) return child;
    return nullptr;
  });
  return found ? DomNode_t(found) : DomNode_t::Missing(element.Get(), name, false);
}

std::vector<DomElement_t> GetChildElements(const DomElement_t& element, const std::wstring& name) {
  const WantedName_t wanted(element, name);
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
