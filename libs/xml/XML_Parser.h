#pragma once
// The hardened document parser: namespace-aware, validating against the
// schemas of the registry, answering every external resource with empty
// input, with entity expansion capped, stopping at the first error.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Optional.h"
#include "xml/XML_Dom.h"
#include "xml/XML_PlatformGuard.h"
#include "xml/XML_Wildcard.h"
#include "xml/XML_XercesFwd.h"

namespace xml {

class IStream_t;

// (namespace URI, XSD resource id) pairs: the schemas a document is validated against.
using SchemaList_t = std::vector<std::pair<std::wstring, std::int32_t>>;

// At most this many entity references are expanded in one document; a
// document that needs more is refused as malformed.
constexpr std::size_t kEntityExpansionLimit = 1000;

class LSParser_t {
 public:
  LSParser_t();
  LSParser_t(const LSParser_t&) = delete;
  LSParser_t& operator=(const LSParser_t&) = delete;
  virtual ~LSParser_t();

  void SetNamespaces(bool on);
  // 0: no validation; 1: validate; 2: validate only when the document names a
  // grammar itself.
  void SetValidation(int mode);
  // Validation on, with the schemas loaded from their "XSD" resources (the
  // grammar cache is emptied first).
  void LoadGrammars(const SchemaList_t& grammars);
  void ResetDocumentPool();
  // The parsed document, owned by the parser. Any error of the document (also
  // one that cannot be opened or read) raises xml::ParseException_t with the
  // error handler's text.
  XERCES_CPP_NAMESPACE::DOMDocument* Parse(XERCES_CPP_NAMESPACE::DOMLSInput* input);

 private:
  PlatformGuard_t m_guard;
  struct Impl_t;
  std::unique_ptr<Impl_t> m_impl;
};

// Parses one document. With a registry the document is validated against its
// schemas; without, only against a grammar it names itself (whose content the
// resolver answers empty). The DOM lives as long as the reader.
class Reader_t {
 public:
  Reader_t(IStream_t& input, const SchemaMap_t& registry);
  Reader_t(IStream_t& input, const SchemaList_t& grammars);
  virtual ~Reader_t();

  DomElement_t GetDocumentElement() const { return m_document.GetDocumentElement(); }
  glo::Optional_t<std::int32_t> GetDeclaredCodePage() const {
    return m_document.GetDeclaredCodePage();
  }
  const DomDocument_t& GetDocument() const { return m_document; }

 private:
  LSParser_t m_parser;
  DomDocument_t m_document;
};

// The schema list of a registry, in its namespace order.
SchemaList_t ToSchemaList(const SchemaMap_t& registry);

}  // namespace xml
