#include "errlog/ERR_Formats.h"

#include <xercesc/dom/DOM.hpp>

#include <memory>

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

// An element of an Extra that no factory claims: a deep copy of it is kept in
// a document of its own and copied back unchanged when the log is written, so
// that what another build or the server put there is not lost.
class KeptElement_t : public xml::Wildcard_t {
 public:
  explicit KeptElement_t(const xml::DomElement_t& element)
      : xml::Wildcard_t(element),
        m_name(element.GetLocalName().empty() ? element.GetNodeName() : element.GetLocalName()),
        m_store(std::make_shared<xml::DomDocument_t>(xml::OptXercesString_t(), xml::OptXercesString_t(),
                                                     std::wstring(L"kept"))) {
    m_store->GetDocumentElement().AppendChild(m_store->ImportNode(element.Get()));
  }
  std::wstring GetElementName() const override { return m_name; }
  void WriteDocument(xml::OStream_t&) const override {
    throw glo::Assert_t(__FILE__, __LINE__);
  }
  void WriteAsChild(const xml::DomElement_t& parent) const override {
    const xc::DOMNode* kept = m_store->GetDocumentElement().Get()->getFirstChild();
    parent.AppendChild(parent.GetOwnerDocument().ImportNode(kept));
  }
  void WriteContent(const xml::DomElement_t&) const override {}

 private:
  std::wstring m_name;
  std::shared_ptr<xml::DomDocument_t> m_store;
};

}  // namespace

Extra_t::Extra_t(const xml::DomNode_t& node, xml::IStream_t& stream) {
  const xml::DomElement_t e(node);
  for (xc::DOMNode* child = e.Get()->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    const auto type = child->getNodeType();
    if (type == xc::DOMNode::TEXT_NODE || type == xc::DOMNode::CDATA_SECTION_NODE) {
      texts.push_back(xml::OptXercesString_t(child->getNodeValue()).GetOrEmpty());
    } else if (type == xc::DOMNode::ELEMENT_NODE) {
      const xml::DomElement_t element(static_cast<xc::DOMElement*>(child));
      xml::WildcardPtr_t bound = stream.CreateWildcard(element);
      if (dynamic_cast<const xml::UnknownWildcard_t*>(bound.Get()) != nullptr)
        bound = xml::WildcardPtr_t(new KeptElement_t(element));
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
