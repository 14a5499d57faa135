#include "xml/impl/XML_BoundedParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/internal/XMLReader.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/BinMemInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>
#include <xercesc/validators/common/ContentSpecNode.hpp>

#include "xml/XML_Parser.h"
#include "xml/impl/XML_HugePages.h"
#include "xml/impl/XML_Text.h"

namespace xml::impl {

namespace xc = XERCES_CPP_NAMESPACE;

xc::MemoryManager* ParserMemory_t::getExceptionMemoryManager() {
  return xc::XMLPlatformUtils::fgMemoryManager->getExceptionMemoryManager();
}

namespace {

// The library's objects carry their memory manager in a header before them.
XMLSize_t ObjectHeader() {
  return xc::XMLPlatformUtils::alignPointerForNewBlockAllocation(sizeof(xc::MemoryManager*));
}

// The identity (virtual table) of the library's memory stream objects.
bool IsMemoryStream(const void* object) {
  static const std::array<unsigned char, sizeof(void*)> kIdentity = [] {
    const xc::BinMemInputStream probe(nullptr, 0, xc::BinMemInputStream::BufOpt_Reference);
    std::array<unsigned char, sizeof(void*)> identity{};
    std::memcpy(identity.data(), static_cast<const void*>(&probe), identity.size());
    return identity;
  }();
  return std::memcmp(object, kIdentity.data(), kIdentity.size()) == 0;
}

}  // namespace

void* ParserMemory_t::allocate(XMLSize_t size) {
  // Every entity expansion makes a reader of its own, and nothing else the
  // scanner makes has a reader's size.
  static const XMLSize_t kReaderBlock = sizeof(xc::XMLReader) + ObjectHeader();
  if (size == kReaderBlock && m_parser != nullptr && !m_parser->AcceptReader()) {
    ReleaseOrphanedStream();
    m_parser->RefuseExpansion();
  }
  // A buffer doubles when full, and the tree's text takes a quarter more
  // than its length: every value inside the bound fits in blocks below this
  // (in UTF-16 units, two bytes each), the scanner's doubled buffer included.
  static constexpr XMLSize_t kLargestBlock = 8 * kMaxValueChars;
  if (size > kLargestBlock && m_parser != nullptr && m_parser->Counting()) m_parser->RefuseValue();
  void* block = nullptr;
  if (m_keeps && size > 0 && size <= kClasses * kClassBytes) {
    block = AllocateSmall((size - 1) / kClassBytes);
  } else {
    block = xc::XMLPlatformUtils::fgMemoryManager->allocate(size);
    // The scanner's grown buffers and the tree's long texts.
    PreferHugePages(block, size);
    // A block freed on the heap's side while it was recent may come back
    // from the heap here, of another size.
    for (Recent_t& recent : m_recent)
      if (recent.block == block) recent.block = nullptr;
  }
  m_last = block;
  m_lastSize = size;
  return block;
}

void* ParserMemory_t::AllocateSmall(std::size_t sizeClass) {
  void* block = m_kept[sizeClass];
  if (block != nullptr) {
    m_kept[sizeClass] = m_kept[sizeClass]->next;
    --m_keptCount[sizeClass];
  } else {
    block = xc::XMLPlatformUtils::fgMemoryManager->allocate((sizeClass + 1) * kClassBytes);
    for (Recent_t& recent : m_recent)
      if (recent.block == block) recent.block = nullptr;
  }
  m_recent[m_nextRecent] = {block, sizeClass};
  m_nextRecent = (m_nextRecent + 1) % kRecent;
  return block;
}

void ParserMemory_t::deallocate(void* p) {
  if (p == nullptr) return;
  if (p == m_last) m_last = nullptr;
  // Newest first: most blocks are freed in the order opposite to their making.
  for (std::size_t back = 1; back <= kRecent; ++back) {
    Recent_t& recent = m_recent[(m_nextRecent + kRecent - back) % kRecent];
    if (recent.block != p) continue;
    recent.block = nullptr;
    if (m_keptCount[recent.sizeClass] == kKeptPerClass) break;
    Kept_t* const kept = static_cast<Kept_t*>(p);
    kept->next = m_kept[recent.sizeClass];
    m_kept[recent.sizeClass] = kept;
    ++m_keptCount[recent.sizeClass];
    return;
  }
  xc::XMLPlatformUtils::fgMemoryManager->deallocate(p);
}

ParserMemory_t::~ParserMemory_t() {
  for (Kept_t*& first : m_kept) {
    while (first != nullptr) {
      Kept_t* const next = first->next;
      xc::XMLPlatformUtils::fgMemoryManager->deallocate(first);
      first = next;
    }
  }
}

void ParserMemory_t::ReleaseOrphanedStream() {
  static const XMLSize_t kStreamBlock = sizeof(xc::BinMemInputStream) + ObjectHeader();
  if (m_last == nullptr || m_lastSize != kStreamBlock) return;
  void* object = static_cast<char*>(m_last) + ObjectHeader();
  if (!IsMemoryStream(object)) return;
  // Deleting gives the block back through deallocate above.
  delete static_cast<xc::BinMemInputStream*>(object);
}

BoundedParser_t::BoundedParser_t(ParserMemory_t& memory, DomErrorHandler_t& errors, xc::XMLGrammarPool* grammars)
    : xc::DOMLSParserImpl(nullptr, &memory, grammars), m_memory(memory), m_errors(errors) {
  m_memory.SetParser(this);
}

BoundedParser_t::~BoundedParser_t() { m_memory.SetParser(nullptr); }

void BoundedParser_t::Refuse(const std::wstring& message) {
  std::wstring uri;
  XMLFileLoc line = 0, column = 0;
  if (const xc::Locator* locator = getScanner()->getLocator()) {
    uri = FromXmlCh(locator->getSystemId());
    line = locator->getLineNumber();
    column = locator->getColumnNumber();
  }
  m_errors.SetFatalError(uri, line, column, message);
  // The code the scanner stops on after a fatal error; it ends the parse
  // quietly, the text above says why.
  throw xc::XMLErrs::ExpectedCommentOrCDATA;
}

void BoundedParser_t::startDocument() {
  m_depth = 0;
  m_textLength = 0;
  m_longestEntity = 0;
  m_readers = 0;
  m_counting = true;
  m_streamDepth = 0;
  m_streamEntityDepth = 0;
  m_treeEntityDepth = 0;
  m_textTakerDepth = 0;
  m_pendingTaken = false;
  m_uriTexts.clear();
  m_pendingText = std::u16string();
  xc::DOMLSParserImpl::startDocument();
}

const XMLCh* BoundedParser_t::UriTextUnmet(unsigned int id) {
  // The scanner's pool of URIs takes a lock for each text it holds beyond
  // those of the grammars; the few a document uses are asked for at every
  // element and attribute.
  if (id >= kKeptUris) return getScanner()->getURIText(id);
  if (id >= m_uriTexts.size()) m_uriTexts.resize(id + 1, nullptr);
  const XMLCh*& kept = m_uriTexts[id];
  if (kept != nullptr) return kept;
  const XMLCh* const text = getScanner()->getURIText(id);
  // The scanner's empty text stands for an id not (yet) in the pool.
  if (text != xc::XMLUni::fgZeroLenString) kept = text;
  return text;
}

bool BoundedParser_t::StreamStart(const xc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                  const XMLCh* const elemPrefix, const xc::RefVectorOf<xc::XMLAttr>& attrList,
                                  const XMLSize_t attrCount, const bool isEmpty) {
  const XMLCh* const uri = UriText(urlId);
  const XMLCh* const localName = elemDecl.getBaseName();
  if (!Streaming()) {
    if (m_stream == nullptr || m_treeEntityDepth > 0) return false;
    if (!m_stream->TakesElement(uri, localName, m_depth) || m_depth == 0) {
      // Asked of an element that closes itself too: a stream that counts
      // the elements it takes texts of must meet each of them.
      if (m_stream->TakesTexts(m_depth) && !isEmpty) m_textTakerDepth = m_depth + 1;
      return false;
    }
  }
  if (!isEmpty) ++m_streamDepth;
  if (m_streamEntityDepth > 0) return true;
  // The names as the tree would spell them; without a prefix the qualified
  // name is the local name itself, handed over as it is.
  const XMLCh* qualifiedName = localName;
  if (elemPrefix != nullptr && *elemPrefix != 0) {
    m_qualifiedName = reinterpret_cast<const char16_t*>(elemPrefix);
    m_qualifiedName += u':';
    m_qualifiedName += reinterpret_cast<const char16_t*>(localName);
    qualifiedName = reinterpret_cast<const XMLCh*>(m_qualifiedName.c_str());
  }
  m_attributes.clear();
  for (XMLSize_t i = 0; i < attrCount; ++i) {
    const xc::XMLAttr* attribute = attrList.elementAt(i);
    // The tree puts a default namespace declaration ("xmlns") into the
    // namespace of declarations, where the scanner leaves it in none.
    // Most names differ in their first letter, asked without a call.
    const XMLCh* const name = attribute->getName();
    const unsigned int attributeUri = name != nullptr && *name == xc::chLatin_x &&
                                              xc::XMLString::equals(name, xc::XMLUni::fgXMLNSString)
                                          ? getScanner()->getXMLNSNamespaceId()
                                          : attribute->getURIId();
    m_attributes.push_back({UriText(attributeUri), attribute->getName(), attribute->getQName(), attribute->getValue(),
                            m_valueLengths[i]});
  }
  m_stream->StartElement(uri, localName, qualifiedName, m_attributes.data(), m_attributes.size());
  if (isEmpty) m_stream->EndElement();
  return true;
}

void BoundedParser_t::startElement(const xc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                   const XMLCh* const elemPrefix, const xc::RefVectorOf<xc::XMLAttr>& attrList,
                                   const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) {
  if (attrCount > kMaxAttributes)
    Refuse(L"An element has more than " + std::to_wstring(kMaxAttributes) + L" attributes.");
  if (m_depth + 1 > kMaxElementDepth)
    Refuse(L"Elements are nested more than " + std::to_wstring(kMaxElementDepth) + L" deep.");
  // attrCount is within the bound: the lengths' storage stays small.
  if (m_valueLengths.size() < attrCount) m_valueLengths.resize(attrCount);
  for (XMLSize_t i = 0; i < attrCount; ++i) {
    m_valueLengths[i] = xc::XMLString::stringLen(attrList.elementAt(i)->getValue());
    if (m_valueLengths[i] > kMaxValueChars) RefuseValue();
  }
  m_textLength = 0;
  if (!m_buildsTree) {
    if (!isEmpty) ++m_depth;
    return;
  }
  FlushText();
  const bool taken = StreamStart(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty);
  if (!isEmpty) ++m_depth;
  if (!taken) xc::DOMLSParserImpl::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void BoundedParser_t::endElement(const xc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                                 const XMLCh* const elemPrefix) {
  if (m_depth > 0) --m_depth;
  m_textLength = 0;
  if (!m_buildsTree) return;
  if (Streaming()) {
    --m_streamDepth;
    if (m_streamEntityDepth == 0) m_stream->EndElement();
    return;
  }
  FlushText();
  if (m_depth < m_textTakerDepth) m_textTakerDepth = 0;
  xc::DOMLSParserImpl::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

void BoundedParser_t::CountText(XMLSize_t length) {
  m_textLength += length;
  if (m_textLength > kMaxValueChars) RefuseValue();
}

bool BoundedParser_t::TextTaken() const {
  return m_textTakerDepth != 0 && m_depth == m_textTakerDepth && m_treeEntityDepth == 0;
}

void BoundedParser_t::FlushText() {
  if (m_pendingText.empty()) return;
  if (m_pendingTaken) {
    m_stream->ElementText(reinterpret_cast<const XMLCh*>(m_pendingText.data()), m_pendingText.size());
    m_pendingText.clear();
    return;
  }
  xc::DOMLSParserImpl::docCharacters(reinterpret_cast<const XMLCh*>(m_pendingText.data()), m_pendingText.size(),
                                     false);
  m_pendingText.clear();
}

void BoundedParser_t::docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) {
  CountText(length);
  if (!m_buildsTree) return;
  if (!Streaming()) {
    // The scanner hands a text over in pieces (at each reference, at each
    // refill of its buffer). The tree grows a text node for each piece and
    // hands the old buffer back by a search through every block the
    // document holds, so a document of many texts cost the square of its
    // size; a text given whole costs one allocation. A CDATA section comes
    // whole and is a node of its own.
    if (!cdataSection) {
      if (m_pendingText.empty()) m_pendingTaken = TextTaken();
      m_pendingText.append(reinterpret_cast<const char16_t*>(chars), length);
      return;
    }
    FlushText();
    if (TextTaken()) return m_stream->ElementText(chars, length);
    return xc::DOMLSParserImpl::docCharacters(chars, length, cdataSection);
  }
  if (m_streamEntityDepth == 0) m_stream->Characters(chars, length);
}

void BoundedParser_t::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length,
                                          const bool cdataSection) {
  CountText(length);
  if (!m_buildsTree) return;
  if (!Streaming()) {
    FlushText();
    return xc::DOMLSParserImpl::ignorableWhitespace(chars, length, cdataSection);
  }
  if (m_streamEntityDepth == 0 && getIncludeIgnorableWhitespace()) m_stream->Characters(chars, length);
}

// Comments inside a taken element are nobody's: readers of elements and
// text pass over them in a tree too. Processing instructions there go to the
// stream, which may pass over them the same way.
void BoundedParser_t::docComment(const XMLCh* const comment) {
  m_textLength = 0;
  if (!m_buildsTree || Streaming()) return;
  FlushText();
  xc::DOMLSParserImpl::docComment(comment);
}

void BoundedParser_t::docPI(const XMLCh* const target, const XMLCh* const data) {
  m_textLength = 0;
  if (!m_buildsTree) return;
  if (Streaming()) {
    if (m_streamEntityDepth == 0) m_stream->ProcessingInstruction(target, data);
    return;
  }
  FlushText();
  xc::DOMLSParserImpl::docPI(target, data);
}

void BoundedParser_t::startEntityReference(const xc::XMLEntityDecl& entDecl) {
  if (!m_buildsTree) return;
  if (!Streaming()) {
    FlushText();
    if (getCreateEntityReferenceNodes()) ++m_treeEntityDepth;
    return xc::DOMLSParserImpl::startEntityReference(entDecl);
  }
  if (!getCreateEntityReferenceNodes()) return;
  if (m_streamEntityDepth++ == 0) m_stream->EntityReference();
}

void BoundedParser_t::endEntityReference(const xc::XMLEntityDecl& entDecl) {
  if (!m_buildsTree) return;
  if (!Streaming()) {
    FlushText();
    if (getCreateEntityReferenceNodes() && m_treeEntityDepth > 0) --m_treeEntityDepth;
    return xc::DOMLSParserImpl::endEntityReference(entDecl);
  }
  if (getCreateEntityReferenceNodes() && m_streamEntityDepth > 0) --m_streamEntityDepth;
}

void BoundedParser_t::endDocument() {
  if (m_buildsTree) FlushText();
  xc::DOMLSParserImpl::endDocument();
}

void BoundedParser_t::elementDecl(const xc::DTDElementDecl& decl, const bool isIgnoring) {
  // Counted without recursion: the model may be a chain as long as the DTD.
  std::vector<const xc::ContentSpecNode*> pending;
  if (const xc::ContentSpecNode* spec = decl.getContentSpec()) pending.push_back(spec);
  std::size_t particles = 0;
  while (!pending.empty()) {
    const xc::ContentSpecNode* node = pending.back();
    pending.pop_back();
    if (++particles > kMaxContentModelParticles)
      Refuse(L"A content model has more than " + std::to_wstring(kMaxContentModelParticles) + L" particles.");
    if (node->getFirst()) pending.push_back(node->getFirst());
    if (node->getSecond()) pending.push_back(node->getSecond());
  }
  xc::DOMLSParserImpl::elementDecl(decl, isIgnoring);
}

void BoundedParser_t::entityDecl(const xc::DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnoring) {
  m_longestEntity = std::max<XMLSize_t>(m_longestEntity, entityDecl.getValueLen());
  xc::DOMLSParserImpl::entityDecl(entityDecl, isPEDecl, isIgnoring);
}

bool BoundedParser_t::AcceptReader() {
  if (!m_counting) return true;
  ++m_readers;
  // The library counts expansions in the document's content, not in its DTD;
  // this count covers both.
  const XMLSize_t allowed = m_longestEntity == 0
                                ? kEntityExpansionLimit
                                : std::min<XMLSize_t>(kEntityExpansionLimit, kMaxEntityExpansionChars / m_longestEntity);
  return m_readers <= allowed;
}

void BoundedParser_t::RefuseValue() {
  m_counting = false;  // freeing and making the error's text allocate too
  Refuse(L"A text or attribute value is longer than " + std::to_wstring(kMaxValueChars) + L" characters.");
}

void BoundedParser_t::RefuseExpansion() {
  m_counting = false;  // the refusal itself must not come back here
  Refuse(L"The document's entity expansion exceeds " + std::to_wstring(kMaxEntityExpansionChars) +
         L" characters.");
}

}  // namespace xml::impl
