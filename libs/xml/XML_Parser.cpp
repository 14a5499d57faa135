/*
 * Sets up Xerces parsers with fixed limits and runs documents through them, either into a DOM tree
 * or only as a check. A parser made for a schema list reads its grammars from a locked,
 * process-wide pool that SharedGrammars fills; a parser made without one keeps grammars of its
 * own. Reader_t and CheckDocument both go through Prepare, which must come before the parse, and
 * then through Run, where Xerces exceptions and recorded errors turn into exceptions of the xml
 * namespace. The tree belongs to the parser, so it is valid only while that parser lives and its
 * document pool is not reset.
 */
#include "xml/XML_Parser.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <map>
#include <mutex>

#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"
#include "xml/impl/XML_OwnValidators.h"
#include "xml/impl/XML_BoundedParser.h"
#include "xml/impl/XML_DomErrorHandler.h"
#include "xml/impl/XML_LSResourceResolver.h"
#include "xml/impl/XML_Text.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;
using xc::XMLUni;

namespace {
const XMLCh kLS[] = {u'L', u'S', 0};
const XMLCh kEmpty[] = {0};
}  // namespace

// The parser holds pointers to the handler, resolver and security manager and works with `memory`,
// so all of them must outlive it. A destructor's body runs before the members are destroyed, which
// is why the release belongs there. The null test covers an object whose Create threw before a
// parser existed.
struct LSParser_t::Impl_t {
  impl::ParserMemory_t memory;
  DomErrorHandler_t errorHandler;
  LSResourceResolver_t resolver;
  xc::SecurityManager securityManager;
  impl::BoundedParser_t* parser = nullptr;
  // The list whose shared grammars the parser uses; none when it loads its own.
  glo::Optional_t<SchemaList_t> shared;
  // Whether the shared grammars declare identity constraints.
  bool sharedIdentityConstraints = true;

  ~Impl_t() {
    if (parser) parser->release();
  }
  xc::DOMConfiguration* Config() const { return parser->getDomConfig(); }
};

LSParser_t::LSParser_t() : m_impl(std::make_unique<Impl_t>()) { Create(nullptr); }

LSParser_t::LSParser_t(const SchemaList_t& grammars) : m_impl(std::make_unique<Impl_t>()) {
  if (grammars.empty()) {
    Create(nullptr);
    return;
  }
  // `shared` is set only in this constructor, and it is what makes LoadGrammars take its short
  // path; a parser without it loads the schemas itself.
  Create(SharedGrammars(grammars, m_impl->sharedIdentityConstraints));
  m_impl->shared = grammars;
}

namespace {

// Whether the schema (an "XSD" resource) declares an identity constraint
// (unique, key or keyref). Schemas it includes or imports are not read: the
// resolver answers every one of them empty.
bool DeclaresIdentityConstraint(std::int32_t resourceId) {
  static const XMLCh kXsd[] = u"http://www.w3.org/2001/XMLSchema";
  static const XMLCh kUnique[] = u"unique";
  static const XMLCh kKey[] = u"key";
  static const XMLCh kKeyref[] = u"keyref";
  IResourceStream_t schema(resourceId, L"XSD");
  // The empty list matters: a reader made with it goes to Create(nullptr) and never enters
  // SharedGrammars, whose non-recursive mutex this thread already holds.
  const Reader_t reader(schema, SchemaList_t{});
  xc::DOMElement* root = reader.GetDocumentElement().Get();
  for (const XMLCh* name : {kUnique, kKey, kKeyref})
    if (root->getElementsByTagNameNS(kXsd, name)->getLength() > 0) return true;
  return false;
}

}  // namespace

xc::XMLGrammarPool* LSParser_t::SharedGrammars(const SchemaList_t& grammars, bool& identityConstraints) {
  // Loading and checking the schemas costs far more than most documents
  // they validate. The pools and their loaders live until the process ends:
  // the grammars were allocated from the loader's memory, and parsers on
  // any thread may still read them.
  struct Shared_t {
    LSParser_t* loader;
    xc::XMLGrammarPool* pool;
    bool identityConstraints;
  };
  static std::mutex lock;
  static auto* pools = new std::map<SchemaList_t, Shared_t>;
  // Held through the whole load, so a second thread asking for the same list waits and then finds
  // the finished entry. An exception on the way leaves the map without an entry, and the next call
  // for that list starts afresh.
  std::lock_guard<std::mutex> hold(lock);
  // The key is the whole list in its order: schemas A, B and schemas B, A get two pools.
  const auto found = pools->find(grammars);
  if (found != pools->end()) {
    identityConstraints = found->second.identityConstraints;
    return found->second.pool;
  }
  auto* pool = new (xc::XMLPlatformUtils::fgMemoryManager) xc::XMLGrammarPoolImpl(xc::XMLPlatformUtils::fgMemoryManager);
  auto loader = std::make_unique<LSParser_t>();
  // The default constructor has already made a parser with grammars of its own, which gives way to
  // one over `pool`. The pointer is cleared because a throw in Create would otherwise let the
  // destructor release the first parser a second time.
  loader->m_impl->parser->release();
  loader->m_impl->parser = nullptr;
  loader->m_impl->memory.KeepNoBlocks();
  loader->Create(pool);
  // The loader's own `shared` is unset, so this call takes the path that reads the resources and
  // fills the pool.
  loader->LoadGrammars(grammars);
  impl::CallDom(__FILE__, __LINE__, [&] { impl::UseOwnValidators(*pool); });
  // Read-only from here on, which is what lets parsers share it.
  impl::CallDom(__FILE__, __LINE__, [&] { pool->lockPool(); });
  identityConstraints = false;
  for (const auto& entry : grammars)
    if (DeclaresIdentityConstraint(entry.second)) identityConstraints = true;
  pools->emplace(grammars, Shared_t{loader.release(), pool, identityConstraints});
  return pool;
}

// Each parser passes through here, the loader of shared grammars included, so they all start with
// the same limits. Null means that no shared pool is used.
void LSParser_t::Create(xc::XMLGrammarPool* grammars) {
  try {
    xc::DOMImplementation* implementation = xc::DOMImplementationRegistry::getDOMImplementation(kLS);
    if (!implementation) throw Exception_t(__FILE__, __LINE__, L"Dom LS API not supported");
    // The library's synchronous parser, with the bounds of BoundedParser_t.
    m_impl->parser = new (xc::XMLPlatformUtils::fgMemoryManager)
        impl::BoundedParser_t(m_impl->memory, m_impl->errorHandler, grammars);
    xc::DOMConfiguration* config = m_impl->Config();
    config->setParameter(XMLUni::fgDOMErrorHandler,
                         static_cast<xc::DOMErrorHandler*>(&m_impl->errorHandler));
    config->setParameter(XMLUni::fgDOMResourceResolver,
                         static_cast<xc::DOMLSResourceResolver*>(&m_impl->resolver));
    // No comment node enters the tree, so code that walks children need not pass over any.
    config->setParameter(XMLUni::fgDOMComments, false);

    // Documents come from outside. Entity expansion is capped so that a
    // document of nested entities cannot exhaust memory, and the parser never
    // falls back to fetching an entity itself.
    m_impl->securityManager.setEntityExpansionLimit(kEntityExpansionLimit);
    config->setParameter(XMLUni::fgXercesSecurityManager, &m_impl->securityManager);
    config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
  } catch (const xc::DOMException& e) {
    impl::ThrowDomException(e, __FILE__, __LINE__);
  }
}

LSParser_t::~LSParser_t() = default;

void LSParser_t::SetNamespaces(bool on) {
  impl::CallDom(__FILE__, __LINE__,
                [&] { m_impl->Config()->setParameter(XMLUni::fgDOMNamespaces, on); });
}

void LSParser_t::SetDoctypeAllowed(bool allowed) {
  // The Xerces parameter says disallow, hence the negation: `allowed` true sets it to false.
  impl::CallDom(__FILE__, __LINE__,
                [&] { m_impl->Config()->setParameter(XMLUni::fgDOMDisallowDoctype, !allowed); });
}

void LSParser_t::SetValidation(int mode) {
  impl::CallDom(__FILE__, __LINE__, [&] {
    switch (mode) {
      case 0:
        m_impl->Config()->setParameter(XMLUni::fgDOMValidate, false);
        break;
      case 1:
        m_impl->Config()->setParameter(XMLUni::fgDOMValidate, true);
        break;
      case 2:
        m_impl->Config()->setParameter(XMLUni::fgDOMValidateIfSchema, true);
        break;
      default:
        // A mode outside 0 to 2 counts as a programming error, not as a document error.
        throw glo::Assert_t(__FILE__, __LINE__);
    }
  });
}

void LSParser_t::LoadGrammars(const SchemaList_t& grammars) {
  try {
    SetValidation(1);
    xc::DOMConfiguration* config = m_impl->Config();
    config->setParameter(XMLUni::fgXercesSchema, true);
    config->setParameter(XMLUni::fgXercesSchemaFullChecking, true);
    // White space between child elements is left out where the schema allows only elements there;
    // in text or mixed content it stays.
    config->setParameter(XMLUni::fgDOMElementContentWhitespace, false);
    config->setParameter(XMLUni::fgXercesUseCachedGrammarInParse, true);
    // Values reach the tree as their schema type normalizes them: for a type that collapses white
    // space, " 5 " arrives as "5".
    config->setParameter(XMLUni::fgDOMDatatypeNormalization, true);
    if (m_impl->shared.IsSet()) {
      // The pool was chosen when the parser was made, so a different list could not take effect
      // here. The comparison includes the order of the entries.
      glo::Assert(m_impl->shared.Get() == grammars, __FILE__, __LINE__);
      // Other parsers read the same locked pool, so a parse must not try to add grammars to it.
      config->setParameter(XMLUni::fgXercesCacheGrammarFromParse, false);
      // The scanner's identity-constraint handler is called at every start
      // and end tag; without a constraint in the grammars (and a document
      // brings none: every schema it names is answered empty) it finds
      // nothing to check.
      config->setParameter(XMLUni::fgXercesIdentityConstraintChecking, m_impl->sharedIdentityConstraints);
      // The pool carries grammars but no parser settings, so the no-namespace parameter that the
      // loading path sets has to be set again on this parser.
      for (const auto& entry : grammars)
        if (entry.first.empty())
          config->setParameter(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation, kEmpty);
      return;
    }
    config->setParameter(XMLUni::fgXercesCacheGrammarFromParse, true);
    m_impl->parser->resetCachedGrammarPool();

    for (const auto& [namespaceUri, resourceId] : grammars) {
      IResourceStream_t schema(resourceId, L"XSD");
      // Reset for each schema, so that the test and the text below speak of this one alone. If the
      // second of three fails, its own errors are thrown and the third is not read.
      m_impl->errorHandler.Reset();
      xc::Grammar* grammar =
          m_impl->parser->loadGrammar(schema.GetInput(), xc::Grammar::SchemaGrammarType, true);
      // A schema of the program that does not load is a fault of the build;
      // the handler's text says where.
      if (!grammar || m_impl->errorHandler.HadError())
        throw Exception_t(__FILE__, __LINE__, m_impl->errorHandler.GetErrorText());
      if (namespaceUri.empty())
        config->setParameter(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation, kEmpty);
    }
  } catch (const xc::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  } catch (const xc::DOMException& e) {
    impl::ThrowDomException(e, __FILE__, __LINE__);
  } catch (const xc::SAXException& e) {
    impl::ThrowSaxException(e, __FILE__, __LINE__);
  }
}

void LSParser_t::ResetDocumentPool() {
  // Frees the documents of earlier parses, so pointers that Parse returned before are no longer
  // valid.
  impl::CallDom(__FILE__, __LINE__, [&] { m_impl->parser->resetDocumentPool(); });
}

void LSParser_t::SetElementStream(ElementStreamIntf_t* stream) { m_impl->parser->SetElementStream(stream); }

xc::DOMDocument* LSParser_t::Run(xc::DOMLSInput* input) {
  glo::Assert(input != nullptr, __FILE__, __LINE__);
  xc::DOMDocument* document = nullptr;
  // Errors left from an earlier parse or from loading schemas would otherwise fail this document
  // at the HadError test below.
  m_impl->errorHandler.Reset();
  // A destructor ends the budget on every way out of Run, the throwing ones included.
  struct BudgetEnd_t {
    impl::BoundedParser_t* parser;
    ~BudgetEnd_t() { parser->EndDocumentBudget(); }
  } budgetEnd{m_impl->parser};
  try {
    document = m_impl->parser->parse(input);
  } catch (const xc::DOMLSException& e) {
    // DOMLSException derives from DOMException, so its handler must stand first; behind the
    // general one it would never be reached, and the error handler's text would be lost.
    impl::ThrowDomLSException(e, m_impl->errorHandler.GetErrorText(), __FILE__, __LINE__);
  } catch (const xc::DOMException& e) {
    impl::ThrowDomException(e, __FILE__, __LINE__);
  } catch (const xc::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  } catch (const xc::OutOfMemoryException&) {
    // The Xerces OutOfMemoryException does not derive from XMLException. Without a handler of its
    // own it would leave Run as a library type that callers catching Exception_t miss.
    throw OutOfMemory_t(__FILE__, __LINE__, L"Exception message is: Out of memory");
  }
  // The parser can return normally although the handler has recorded an error. The test comes
  // before the null assertion, so a bad document gives a ParseException_t with its text and not an
  // assertion failure.
  if (m_impl->errorHandler.HadError())
    throw ParseException_t(__FILE__, __LINE__, m_impl->errorHandler.GetErrorText());
  glo::Assert(document != nullptr, __FILE__, __LINE__);
  return document;
}

xc::DOMDocument* LSParser_t::Parse(xc::DOMLSInput* input) {
  m_impl->parser->SetBuildsTree(true);
  xc::DOMDocument* document = Run(input);
  // The root is asserted here and not in Run, because Check shares Run and has no tree to look
  // into.
  glo::Assert(document->getDocumentElement() != nullptr, __FILE__, __LINE__);
  return document;
}

void LSParser_t::Check(xc::DOMLSInput* input) {
  // Tree building comes back whether Run returns or throws, so a refused document does not leave
  // the parser in checking mode.
  struct TreeBack_t {
    impl::BoundedParser_t* parser;
    ~TreeBack_t() { parser->SetBuildsTree(true); }
  } treeBack{m_impl->parser};
  m_impl->parser->SetBuildsTree(false);
  Run(input);
}

// ---------------------------------------------------------------------------
SchemaList_t ToSchemaList(const SchemaMap_t& registry) {
  SchemaList_t list;
  // Registries with the same namespaces and resource ids give equal lists, and so share one entry
  // in SharedGrammars.
  for (const auto& [namespaceUri, entry] : registry) list.emplace_back(namespaceUri, entry.xsdResourceId);
  return list;
}

Reader_t::Reader_t(IStream_t& input, const SchemaMap_t& registry, Doctype_t doctype)
    : Reader_t(input, ToSchemaList(registry), doctype) {}

namespace {

// `grammars` must be the list the parser was made with, or LoadGrammars fails its assertion; both
// callers pass the same one. An empty list leads to mode 2 and loads nothing, so a document that
// names no grammar is checked for being well-formed only.
void Prepare(LSParser_t& parser, const SchemaList_t& grammars, Doctype_t doctype, ElementStreamIntf_t* stream) {
  parser.ResetDocumentPool();
  parser.SetElementStream(stream);
  parser.SetNamespaces(true);
  parser.SetDoctypeAllowed(doctype == Doctype_t::kAllowed);
  if (!grammars.empty())
    parser.LoadGrammars(grammars);
  else
    parser.SetValidation(2);
}

}  // namespace

Reader_t::Reader_t(IStream_t& input, const SchemaList_t& grammars, Doctype_t doctype, ElementStreamIntf_t* stream)
    : m_parser(grammars) {
  Prepare(m_parser, grammars, doctype, stream);
  // m_parser is declared before m_document and therefore destroyed after it, so the handle never
  // outlives the parser that owns the tree.
  m_document = DomDocument_t(m_parser.Parse(input.GetInput()));
}

void CheckDocument(IStream_t& input, const SchemaList_t& grammars, Doctype_t doctype) {
  // The parser is local and goes on return, while grammars it shares stay for the next one. A
  // refused document shows as an exception; returning at all means it passed.
  LSParser_t parser(grammars);
  Prepare(parser, grammars, doctype, nullptr);
  parser.Check(input.GetInput());
}

Reader_t::~Reader_t() = default;

}  // namespace xml
