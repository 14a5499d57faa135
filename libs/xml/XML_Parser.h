#pragma once
// The hardened document parser: namespace-aware, validating against the
// schemas of the registry, answering every external resource with empty
// input, stopping at the first error, and refusing documents that would make
// it do work out of proportion to their size (the bounds below).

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

class ElementStreamIntf_t;
class IStream_t;

// (namespace URI, XSD resource id) pairs: the schemas a document is validated against.
using SchemaList_t = std::vector<std::pair<std::wstring, std::int32_t>>;

// At most this many entity references are expanded in one document; a
// document that needs more is refused as malformed.
constexpr std::size_t kEntityExpansionLimit = 1000;
// Entity references may produce at most this many characters in a document,
// in text, attribute values and DTD defaults together: the expansion count
// above is lowered to what the longest entity value declared leaves room for.
constexpr std::size_t kMaxEntityExpansionChars = std::size_t(1) << 20;
// Deeper nesting, more attributes (namespace declarations included) on one
// element and larger DTD content models are refused as malformed. No format
// the program reads comes near them.
constexpr std::size_t kMaxElementDepth = 512;
constexpr std::size_t kMaxAttributes = 256;
constexpr std::size_t kMaxContentModelParticles = 1024;
// One text (the characters between two pieces of markup) or one attribute
// value may hold at most this many characters. Every document the program
// reads stays far below it; a longer value is refused before the parser has
// spent memory many times its size on it.
constexpr std::size_t kMaxValueChars = std::size_t(1) << 23;

// Whether a document may carry a document type declaration. Readers of
// formats that have none refuse one, and with it every entity and content
// model a document could declare.
enum class Doctype_t { kAllowed, kRefused };

class LSParser_t {
 public:
  LSParser_t();
  // A parser for documents of these schemas. Their grammars are loaded once
  // per process and shared, read-only, by every parser made for the same
  // list; LoadGrammars with that list then only turns validation on.
  explicit LSParser_t(const SchemaList_t& grammars);
  LSParser_t(const LSParser_t&) = delete;
  LSParser_t& operator=(const LSParser_t&) = delete;
  virtual ~LSParser_t();

  void SetNamespaces(bool on);
  // A document with a DOCTYPE is refused with a fatal error when off.
  void SetDoctypeAllowed(bool allowed);
  // 0: no validation; 1: validate; 2: validate only when the document names a
  // grammar itself.
  void SetValidation(int mode);
  // Validation on, with the schemas loaded from their "XSD" resources (the
  // grammar cache is emptied first), or taken from the shared grammars of a
  // parser made for the same list.
  void LoadGrammars(const SchemaList_t& grammars);
  void ResetDocumentPool();
  // The stream that takes chosen elements out of the trees of later parses;
  // null for none. It must outlive those parses.
  void SetElementStream(ElementStreamIntf_t* stream);
  // The parsed document, owned by the parser. Any error of the document (also
  // one that cannot be opened or read) raises xml::ParseException_t with the
  // error handler's text.
  XERCES_CPP_NAMESPACE::DOMDocument* Parse(XERCES_CPP_NAMESPACE::DOMLSInput* input);
  // Parses with the same checks, bounds and errors as Parse but builds no
  // tree: the document streams through, in memory that does not grow with
  // its size.
  void Check(XERCES_CPP_NAMESPACE::DOMLSInput* input);

 private:
  XERCES_CPP_NAMESPACE::DOMDocument* Run(XERCES_CPP_NAMESPACE::DOMLSInput* input);
  void Create(XERCES_CPP_NAMESPACE::XMLGrammarPool* grammars);
  // The shared grammars of the list; `identityConstraints` tells whether
  // any of its schemas declares one.
  static XERCES_CPP_NAMESPACE::XMLGrammarPool* SharedGrammars(const SchemaList_t& grammars, bool& identityConstraints);

  PlatformGuard_t m_guard;
  struct Impl_t;
  std::unique_ptr<Impl_t> m_impl;
};

// Parses one document. With a registry the document is validated against its
// schemas; without, only against a grammar it names itself (whose content the
// resolver answers empty). The DOM lives as long as the reader. A stream, when
// given, takes the elements it chooses out of the DOM as they are read.
class Reader_t {
 public:
  Reader_t(IStream_t& input, const SchemaMap_t& registry, Doctype_t doctype = Doctype_t::kAllowed);
  Reader_t(IStream_t& input, const SchemaList_t& grammars, Doctype_t doctype = Doctype_t::kAllowed,
           ElementStreamIntf_t* stream = nullptr);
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

// Parses the document as Reader_t does, with the same failures, and keeps
// nothing of it: memory does not grow with the document's size.
void CheckDocument(IStream_t& input, const SchemaList_t& grammars, Doctype_t doctype = Doctype_t::kAllowed);

// The schema list of a registry, in its namespace order.
SchemaList_t ToSchemaList(const SchemaMap_t& registry);

}  // namespace xml
