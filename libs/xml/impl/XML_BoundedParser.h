#pragma once
// The parser behind xml::LSParser_t: the library's DOM load-and-save parser
// with bounds on what a hostile document can make it do. Each bound refuses
// the document before the work it would cost is done:
// - elements nested deeper than kMaxElementDepth (the scanner's namespace
//   lookups grow with depth, and every tree walk recurses);
// - an element with more than kMaxAttributes attributes or namespace
//   declarations (the DOM checks each new attribute against all before it);
// - a DTD content model of more than kMaxContentModelParticles particles (the
//   validator builds its automaton recursively);
// - entity references producing more than kMaxEntityExpansionChars
//   characters in all (see OnReaderOpened);
// - a text or an attribute value of more than kMaxValueChars characters
//   (see ParserMemory_t for the scanner's own buffers).
// A refusal ends the parse through the scanner's own first-failure path and
// leaves a fatal error text in the same form as the parser's own errors.
//
// With an element stream, the elements it takes bypass the tree: their
// events go to the stream after the same bounds, and never to the tree.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/parsers/DOMLSParserImpl.hpp>

#include "xml/XML_ElementStream.h"
#include "xml/impl/XML_DomErrorHandler.h"

namespace xml::impl {

class BoundedParser_t;

// The memory of one parser: the library's own, with each entity reader the
// scanner opens reported to the parser before it is made. While a document
// is read, no single block may grow past what the longest value allowed
// needs: the scanner gathers a whole attribute value (and a CDATA section)
// in a buffer that doubles before the parser sees any of it, so a value far
// past the bound is refused here, as it grows.
//
// The validator makes and frees small objects at every element (a number or
// a date for each value it checks, a name buffer); freed blocks of those
// sizes are kept for the next ones instead of going back to the heap.
class ParserMemory_t : public XERCES_CPP_NAMESPACE::MemoryManager {
 public:
  ParserMemory_t() = default;
  ParserMemory_t(const ParserMemory_t&) = delete;
  ParserMemory_t& operator=(const ParserMemory_t&) = delete;
  ~ParserMemory_t() override;
  XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
  void* allocate(XMLSize_t size) override;
  void deallocate(void* p) override;
  void SetParser(BoundedParser_t* parser) { m_parser = parser; }
  // Off for the memory of grammars that parsers on other threads read (and
  // may allocate from, for what they make of a grammar on first use).
  void KeepNoBlocks() { m_keeps = false; }

 private:
  // An internal entity's reader is made right after the stream over the
  // entity's value, which the scanner holds in a local only: when the reader
  // is refused, the stream is freed here or nobody would.
  void ReleaseOrphanedStream();
  // A block of a kept size: from the blocks kept, or from the heap with
  // the size of its class.
  void* AllocateSmall(std::size_t sizeClass);

  // Blocks of up to kClasses * kClassBytes bytes, in classes of kClassBytes.
  // A block is known to be of a class while it is among the last kRecent
  // made (most are freed soon after they are made); one freed later goes
  // back to the heap. Every block comes from the heap as it is, so one freed
  // there instead is freed rightly too.
  static constexpr std::size_t kClassBytes = 16;
  static constexpr std::size_t kClasses = 16;
  static constexpr std::size_t kKeptPerClass = 64;
  static constexpr std::size_t kRecent = 16;
  struct Recent_t {
    void* block = nullptr;
    std::size_t sizeClass = 0;
  };
  struct Kept_t {
    Kept_t* next;
  };
  std::array<Recent_t, kRecent> m_recent{};
  std::size_t m_nextRecent = 0;
  std::array<Kept_t*, kClasses> m_kept{};
  std::array<std::size_t, kClasses> m_keptCount{};
  bool m_keeps = true;

  BoundedParser_t* m_parser = nullptr;
  void* m_last = nullptr;
  XMLSize_t m_lastSize = 0;
};

class BoundedParser_t : public XERCES_CPP_NAMESPACE::DOMLSParserImpl {
 public:
  // The parser allocates from memory, which must outlive it; its grammars
  // come from the pool when one is given (it must outlive the parser too).
  BoundedParser_t(ParserMemory_t& memory, DomErrorHandler_t& errors,
                  XERCES_CPP_NAMESPACE::XMLGrammarPool* grammars = nullptr);
  ~BoundedParser_t() override;

  // Between startDocument and this, entity readers count against the budget.
  void EndDocumentBudget() { m_counting = false; }
  // Null for none; it must outlive the parses it serves.
  void SetElementStream(ElementStreamIntf_t* stream) { m_stream = stream; }
  // The scanner is about to open a reader: an entity is being expanded
  // (anywhere: text, attribute values, DTD defaults, parameter entities).
  // Each expansion hands the scanner one entity's value; references inside
  // it are expansions of their own. So all expansions together produce at
  // most (readers x longest value) characters, and declarations precede
  // uses, so the longest value is known in time. False when this reader
  // passes the budget; RefuseExpansion then ends the parse.
  bool AcceptReader();
  [[noreturn]] void RefuseExpansion();
  // True while a document is read (between startDocument and the end of
  // its budget).
  bool Counting() const { return m_counting; }
  [[noreturn]] void RefuseValue();
  // Off: the document's content goes through every check and bound, and
  // into no tree.
  void SetBuildsTree(bool builds) { m_buildsTree = builds; }

  void startDocument() override;
  void endDocument() override;
  void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId,
                    const XMLCh* const elemPrefix,
                    const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrList,
                    const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override;
  void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId,
                  const bool isRoot, const XMLCh* const elemPrefix) override;
  void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override;
  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override;
  void docComment(const XMLCh* const comment) override;
  void docPI(const XMLCh* const target, const XMLCh* const data) override;
  void startEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entDecl) override;
  void endEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entDecl) override;
  void elementDecl(const XERCES_CPP_NAMESPACE::DTDElementDecl& decl, const bool isIgnoring) override;
  void entityDecl(const XERCES_CPP_NAMESPACE::DTDEntityDecl& entityDecl, const bool isPEDecl,
                  const bool isIgnoring) override;

 private:
  // Records the refusal (as a fatal error at the scanner's position) and
  // unwinds the scanner.
  [[noreturn]] void Refuse(const std::wstring& message);
  // Hands a start tag to the stream, its values measured; true when the
  // stream has it.
  bool StreamStart(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, unsigned int urlId,
                   const XMLCh* elemPrefix, const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrList,
                   XMLSize_t attrCount, bool isEmpty);
  bool Streaming() const { return m_streamDepth > 0; }
  // The scanner's text of a URI id; the same for the whole document.
  // Asked at every element and attribute: the ids met before answer here.
  const XMLCh* UriText(unsigned int id) {
    if (id < m_uriTexts.size() && m_uriTexts[id] != nullptr) return m_uriTexts[id];
    return UriTextUnmet(id);
  }
  const XMLCh* UriTextUnmet(unsigned int id);
  // Characters of the text being read, since the last markup.
  void CountText(XMLSize_t length);
  // Hands the text gathered so far to the tree, as one piece, or to the
  // stream when it takes the texts of the element it is in.
  void FlushText();
  // Whether a text met now is one the stream takes.
  bool TextTaken() const;
  ParserMemory_t& m_memory;
  DomErrorHandler_t& m_errors;
  bool m_counting = false;
  bool m_buildsTree = true;
  XMLSize_t m_textLength = 0;
  XMLSize_t m_depth = 0;
  XMLSize_t m_longestEntity = 0;
  XMLSize_t m_readers = 0;

  ElementStreamIntf_t* m_stream = nullptr;
  // Open elements of the taken one (0: none taken).
  XMLSize_t m_streamDepth = 0;
  // Open entity references whose replacement the tree keeps in a node of
  // its own: inside the taken element (content not delivered), and outside
  // it (no element there is offered).
  XMLSize_t m_streamEntityDepth = 0;
  XMLSize_t m_treeEntityDepth = 0;
  // The depth inside the element whose texts the stream takes (0: none),
  // and whether the pending text is one of them.
  XMLSize_t m_textTakerDepth = 0;
  bool m_pendingTaken = false;
  // The texts of the URI ids met so far, below kKeptUris.
  static constexpr unsigned int kKeptUris = 64;
  std::vector<const XMLCh*> m_uriTexts;
  std::u16string m_qualifiedName;
  // The tree's text since the last markup, not yet handed to it.
  std::u16string m_pendingText;
  std::vector<StreamedAttribute_t> m_attributes;
  // The lengths of the element's attribute values, measured for the bound.
  std::vector<XMLSize_t> m_valueLengths;
};

}  // namespace xml::impl
