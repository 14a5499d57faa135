/*
 * Serialises a DOM document through the parser library's load-and-save interface. The constructor
 * creates one serializer and one output object and sets the lasting options; each Write then
 * points the output at the given stream, chooses indentation by the document's content and runs
 * the serializer. Failures come from two sources, exceptions thrown by the library and errors its
 * handler records, and both reach the caller as exceptions.
 */
#include "xml/XML_Writer.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "xml/XML_Dom.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"
#include "xml/impl/XML_DomErrorHandler.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;
using xc::XMLUni;

namespace {
const XMLCh kWriterLS[] = {u'L', u'S', 0};
const XMLCh kUtf8[] = {u'U', u'T', u'F', u'-', u'8', 0};

// True when some element holds both text and elements. Pretty-printing such
// content would add white space to its text, and every later save would add
// more; such documents are written as they are.
bool HasMixedContent(const xc::DOMNode* root) {
  const xc::DOMNode* node = root;
  while (node) {
    if (node->getNodeType() == xc::DOMNode::ELEMENT_NODE) {
      bool text = false;
      bool element = false;
      for (const xc::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        // A text node of white space alone counts too, so an element whose indentation is held in
        // text nodes is mixed and is not indented again.
        text = text || type == xc::DOMNode::TEXT_NODE || type == xc::DOMNode::CDATA_SECTION_NODE;
        element = element || type == xc::DOMNode::ELEMENT_NODE;
      }
      if (text && element) return true;
    }
    // Depth first, without recursion.
    if (const xc::DOMNode* child = node->getFirstChild()) {
      node = child;
      continue;
    }
    while (node && node != root && !node->getNextSibling()) node = node->getParentNode();
    // The loop above has climbed to the nearest node with a following sibling. In a(b(c), d) the
    // walk goes from c up to b and on to d; from d it climbs to a, the root, and ends.
    node = (node && node != root) ? node->getNextSibling() : nullptr;
  }
  return false;
}

template <class V>
void SetIfPossible(xc::DOMConfiguration* config, const XMLCh* name, V value) {
  // setParameter raises on an option the implementation does not support; asking first means such
  // an option is silently skipped.
  if (config->canSetParameter(name, value)) config->setParameter(name, value);
}
}  // namespace

struct Writer_t::Impl_t {
  DomErrorHandler_t errorHandler;
  xc::DOMLSSerializer* serializer = nullptr;
  xc::DOMLSOutput* output = nullptr;

  ~Impl_t() {
    // Library objects are given back with release, not delete. The error handler still exists
    // here, since members are destroyed after this body.
    if (output) output->release();
    if (serializer) serializer->release();
  }
};

Writer_t::Writer_t() : m_impl(std::make_unique<Impl_t>()) {
  xc::DOMImplementation* implementation = xc::DOMImplementationRegistry::getDOMImplementation(kWriterLS);
  if (!implementation) throw Exception_t(__FILE__, __LINE__, L"Dom LS API not supported");
  auto* ls = static_cast<xc::DOMImplementationLS*>(implementation);
  try {
    m_impl->serializer = ls->createLSSerializer(xc::XMLPlatformUtils::fgMemoryManager);
    glo::Assert(m_impl->serializer != nullptr, __FILE__, __LINE__);
    xc::DOMConfiguration* config = m_impl->serializer->getDomConfig();
    // The option travels as an untyped pointer and is read back as a DOMErrorHandler pointer, so
    // the cast to that base must come first to give the right address.
    SetIfPossible(config, XMLUni::fgDOMErrorHandler,
                  static_cast<const void*>(static_cast<xc::DOMErrorHandler*>(&m_impl->errorHandler)));
    SetIfPossible(config, XMLUni::fgDOMWRTSplitCdataSections, false);
    SetIfPossible(config, XMLUni::fgDOMWRTDiscardDefaultContent, false);
    SetIfPossible(config, XMLUni::fgDOMWRTFormatPrettyPrint, true);
    SetIfPossible(config, XMLUni::fgDOMWRTBOM, false);
    m_impl->output = ls->createLSOutput(xc::XMLPlatformUtils::fgMemoryManager);
    glo::Assert(m_impl->output != nullptr, __FILE__, __LINE__);
    m_impl->output->setEncoding(kUtf8);
  } catch (const xc::DOMException& e) {
    m_impl.reset();
    impl::ThrowDomException(e, __FILE__, __LINE__);
  }
}

Writer_t::~Writer_t() = default;

void Writer_t::Write(OStream_t& stream, const DomDocument_t& document) {
  bool written = false;
  // One writer can write several documents; an error kept from an earlier one would make this one
  // fail below.
  m_impl->errorHandler.Reset();
  try {
    m_impl->output->setByteStream(stream.GetFormatTarget());
    SetIfPossible(m_impl->serializer->getDomConfig(), XMLUni::fgDOMWRTFormatPrettyPrint,
                  !HasMixedContent(document.GetDomDocument()));
    written = m_impl->serializer->write(document.GetDomDocument(), m_impl->output);
  } catch (const xc::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  } catch (const xc::DOMLSException& e) {
    // DOMLSException derives from DOMException, so it must be caught first, or the handler's text
    // would not reach the caller.
    impl::ThrowDomLSException(e, m_impl->errorHandler.GetErrorText(), __FILE__, __LINE__);
  } catch (const xc::DOMException& e) {
    impl::ThrowDomException(e, __FILE__, __LINE__);
  }
  // A serializer that stopped part-way must not leave a document that looks
  // complete: its failure is raised, and the stream is not committed.
  if (!written || m_impl->errorHandler.HadError()) {
    std::wstring text = m_impl->errorHandler.GetErrorText();
    if (text.empty()) text = L"The document could not be serialised.";
    throw Exception_t(__FILE__, __LINE__, text);
  }
  stream.Commit();
}

}  // namespace xml
