// The memory of documents made without one of their own, as the generated
// bindings make one for every element with wildcard content.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "xml/XML_PlatformGuard.h"
#include "xml/impl/XML_PlatformMemory.h"

namespace {

namespace xc = XERCES_CPP_NAMESPACE;

// A document as the binding makes one, holding an extension of `elements`
// children with a text each.
xc::DOMDocument* ExtensionDocument(int elements) {
  xc::DOMDocument* document = xc::DOMImplementation::getImplementation()->createDocument();
  xc::DOMElement* root = document->createElementNS(u"urn:x", u"x:Extension");
  document->appendChild(root);
  for (int i = 0; i < elements; ++i) {
    xc::DOMElement* child = document->createElementNS(u"urn:x", u"x:Value");
    child->appendChild(document->createTextNode(u"12.5"));
    root->appendChild(child);
  }
  return document;
}

TEST(PlatformMemory, EachDocumentCostsThePagesItWritesNotItsWholeFirstBlock) {
  const xml::PlatformGuard_t started;
  xml::impl::PlatformMemory_t& memory = xml::impl::GetPlatformMemory();
  const long page = sysconf(_SC_PAGESIZE);
  // The sizes of the maker's extensions: up to a few values each.
  for (const int elements : {0, 1, 3, 6}) {
    SCOPED_TRACE(elements);
    constexpr std::size_t kDocuments = 4000;
    const std::size_t inUse = memory.GetMappedBlocksInUse();
    const std::size_t residentBefore = memory.GetResidentMappedBytes();
    std::vector<xc::DOMDocument*> documents;
    for (std::size_t i = 0; i < kDocuments; ++i) documents.push_back(ExtensionDocument(elements));
    EXPECT_EQ(memory.GetMappedBlocksInUse(), inUse + kDocuments);
    // One page of each first block is written (a block reused from an
    // earlier round is resident already); a whole block would be 16 KB.
    const std::size_t grown = memory.GetResidentMappedBytes() - residentBefore;
    EXPECT_LE(grown, kDocuments * static_cast<std::size_t>(page));
    for (std::size_t i = 0; i < kDocuments; i += 7) {
      // The content reads back as written.
      const xc::DOMElement* root = documents[i]->getDocumentElement();
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(std::u16string(root->getLocalName()), u"Extension");
      EXPECT_EQ(root->getChildElementCount(), static_cast<XMLSize_t>(elements));
      for (const xc::DOMElement* child = root->getFirstElementChild(); child; child = child->getNextElementSibling())
        EXPECT_EQ(std::u16string(child->getTextContent()), u"12.5");
    }
    for (xc::DOMDocument* document : documents) document->release();
    EXPECT_EQ(memory.GetMappedBlocksInUse(), inUse);
  }
}

// The binding's readers make documents on several threads at once.
TEST(PlatformMemory, DocumentsMadeAndReleasedOnManyThreadsAllComeBack) {
  const xml::PlatformGuard_t started;
  xml::impl::PlatformMemory_t& memory = xml::impl::GetPlatformMemory();
  const std::size_t inUse = memory.GetMappedBlocksInUse();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      std::vector<xc::DOMDocument*> documents;
      for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 200; ++i) documents.push_back(ExtensionDocument((t + i) % 5));
        // Release every other one, so that freed blocks are taken again.
        for (std::size_t i = 0; i < documents.size(); i += 2) documents[i]->release();
        std::vector<xc::DOMDocument*> kept;
        for (std::size_t i = 1; i < documents.size(); i += 2) kept.push_back(documents[i]);
        documents = kept;
      }
      for (xc::DOMDocument* document : documents) document->release();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(memory.GetMappedBlocksInUse(), inUse);
}

}  // namespace
