#pragma once
// Every external resource a document asks for (external DTD, external entity,
// a schema named inside the document) is answered with empty input: nothing is
// read from disk or network on behalf of a document. Schemas reach the parser
// only through the registry of the input stream.

#include <xercesc/dom/DOMLSResourceResolver.hpp>
#include <xercesc/sax/InputSource.hpp>

namespace xml {

class EmptyInputSource_t : public XERCES_CPP_NAMESPACE::InputSource {
 public:
  EmptyInputSource_t();
  XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;
};

class LSResourceResolver_t : public XERCES_CPP_NAMESPACE::DOMLSResourceResolver {
 public:
  XERCES_CPP_NAMESPACE::DOMLSInput* resolveResource(const XMLCh* resourceType,
                                                    const XMLCh* namespaceUri,
                                                    const XMLCh* publicId, const XMLCh* systemId,
                                                    const XMLCh* baseUri) override;
};

}  // namespace xml
