#include "errlog/ERR_Formats.h"

#include <xercesc/dom/DOM.hpp>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "xml/XML_Dom.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace xc = XERCES_CPP_NAMESPACE;

namespace bf1 {

const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/BinaryFile/v1";

BinaryFile_t::BinaryFile_t(std::vector<File_t> fileList)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, {}), files(std::move(fileList)) {}

Extensions_t::Extensions_t(const xml::DomNode_t& node, xml::IStream_t& stream)
    : elements(xml::ReadWildcards(xml::DomElement_t(node), stream)) {}

void Extensions_t::WriteMembers(const xml::DomElement_t& e) const { xml::WriteWildcards(elements, e); }

}  // namespace bf1

namespace ae1 {

const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/ApplicationErrors/v1";

BuildType_t::BuildType_t(const std::wstring& text) : Token_t(text) {
  xml::CheckEnumeration(text, {L"Internal", L"Alpha", L"Beta", L"Release"}, __FILE__, __LINE__);
}

PartNumber_t::PartNumber_t(const std::wstring& text) : Token_t(text) {
  xml::CheckPattern(text, L"[\\p{Lu}\\d]{3}-[\\p{Lu}\\d]{5}-[\\p{Lu}\\d]{2}", __FILE__, __LINE__);
}

ErrorReport_t::ErrorReport_t(std::vector<Error_t> errorList)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, {}), errors(std::move(errorList)) {}

namespace {

// An element of an Extra that no factory claims, copied into plain strings
// (a parser document of its own would cost hundreds of times the element's
// text) and rebuilt unchanged when the log is written, so that what another
// build or the server put there is not lost.
class KeptElement_t : public xml::Wildcard_t {
 public:
  KeptElement_t(const xml::DomElement_t& element, xml::IStream_t& stream)
      : xml::Wildcard_t(element),
        m_name(element.GetLocalName().empty() ? element.GetNodeName() : element.GetLocalName()) {
    Copy(element.Get(), m_root, stream);
  }
  std::wstring GetElementName() const override { return m_name; }
  void WriteDocument(xml::OStream_t&) const override { throw glo::Assert_t(__FILE__, __LINE__); }
  void WriteAsChild(const xml::DomElement_t& parent) const override {
    parent.Get()->appendChild(Build(*parent.Get()->getOwnerDocument(), m_root));
  }
  void WriteContent(const xml::DomElement_t&) const override {}

 private:
  using Text_t = std::basic_string<XMLCh>;
  struct Node_t {
    xc::DOMNode::NodeType type = xc::DOMNode::ELEMENT_NODE;
    Text_t space, name, value;                   // element: namespace and qualified name; others: text
    std::vector<std::array<Text_t, 3>> attributes;  // namespace, qualified name, value
    std::vector<Node_t> children;
  };

  static Text_t Of(const XMLCh* text) { return text ? Text_t(text) : Text_t(); }

  // The budget is the document's: more foreign content than that is not a
  // log any build wrote, however its reports share it out.
  static void Copy(const xc::DOMNode* from, Node_t& to, xml::IStream_t& stream) {
    if (!stream.TakeKeptNode())
      throw xml::ParseException_t(__FILE__, __LINE__, L"Too much foreign content in the error log.");
    to.type = from->getNodeType();
    if (to.type != xc::DOMNode::ELEMENT_NODE) {
      to.value = Of(from->getNodeValue());
      if (to.type == xc::DOMNode::PROCESSING_INSTRUCTION_NODE) to.name = Of(from->getNodeName());
      return;
    }
    to.space = Of(from->getNamespaceURI());
    to.name = Of(from->getNodeName());
    if (const xc::DOMNamedNodeMap* attributes = from->getAttributes())
      for (XMLSize_t n = 0; n < attributes->getLength(); ++n) {
        const xc::DOMNode* a = attributes->item(n);
        to.attributes.push_back({Of(a->getNamespaceURI()), Of(a->getNodeName()), Of(a->getNodeValue())});
      }
    for (const xc::DOMNode* child = from->getFirstChild(); child; child = child->getNextSibling()) {
      const auto type = child->getNodeType();
      if (type != xc::DOMNode::ELEMENT_NODE && type != xc::DOMNode::TEXT_NODE &&
          type != xc::DOMNode::CDATA_SECTION_NODE && type != xc::DOMNode::COMMENT_NODE &&
          type != xc::DOMNode::PROCESSING_INSTRUCTION_NODE)
        continue;
      to.children.emplace_back();
      Copy(child, to.children.back(), stream);
    }
  }

  static const XMLCh* Or0(const Text_t& text) { return text.empty() ? nullptr : text.c_str(); }

  static xc::DOMNode* Build(xc::DOMDocument& document, const Node_t& node) {
    switch (node.type) {
      case xc::DOMNode::TEXT_NODE: return document.createTextNode(node.value.c_str());
      case xc::DOMNode::CDATA_SECTION_NODE: return document.createCDATASection(node.value.c_str());
      case xc::DOMNode::COMMENT_NODE: return document.createComment(node.value.c_str());
      case xc::DOMNode::PROCESSING_INSTRUCTION_NODE:
        return document.createProcessingInstruction(node.name.c_str(), node.value.c_str());
      default: break;
    }
    xc::DOMElement* element = document.createElementNS(Or0(node.space), node.name.c_str());
    for (const auto& [space, name, value] : node.attributes)
      element->setAttributeNS(Or0(space), name.c_str(), value.c_str());
    for (const Node_t& child : node.children) element->appendChild(Build(document, child));
    return element;
  }

  std::wstring m_name;
  Node_t m_root;
};

}  // namespace

Extra_t::Extra_t(const xml::DomNode_t& node, xml::IStream_t& stream) {
  const xml::DomElement_t e(node);
  texts = xml::ReadText(e);
  for (xc::DOMNode* child = e.Get()->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (child->getNodeType() == xc::DOMNode::ELEMENT_NODE) {
      const xml::DomElement_t element(static_cast<xc::DOMElement*>(child));
      xml::WildcardPtr_t bound = stream.CreateWildcard(element);
      if (dynamic_cast<const xml::UnknownWildcard_t*>(bound.Get()) != nullptr)
        bound = xml::WildcardPtr_t(new KeptElement_t(element, stream));
      elements.push_back(bound);
    }
  }
}

void Extra_t::WriteMembers(const xml::DomElement_t& e) const {
  xml::WriteText(texts, e);
  xml::WriteWildcards(elements, e);
}

xml::SchemaMap_t GetLogSchemas() {
  xml::SchemaMap_t map = xml::MakeSchemaMap<ErrorReport_t, ErrorResponse_t>(kNamespace, kSchemaResource);
  map.merge(xml::MakeSchemaMap<bf1::BinaryFile_t>(bf1::kNamespace, bf1::kSchemaResource));
  return map;
}

}  // namespace ae1
