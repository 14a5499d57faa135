// The writer and the output streams: UTF-8 without byte-order mark, failures
// raised, files replaced only by a complete document.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <xercesc/dom/DOM.hpp>

#include "support/TestEnv.h"
#include "xml/XML_Dom.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"
#include "xml/XML_Writer.h"
#include "xml/impl/XML_Text.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// <p:Root xmlns:p="urn:test:w"><p:Child>text</p:Child></p:Root>
xml::DomDocument_t SmallDocument(const std::wstring& text = L"text") {
  xml::DomDocument_t document(L"urn:test:w", L"p", L"Root");
  const auto root = document.GetDocumentElement();
  const auto child = document.CreateElement(L"urn:test:w", L"p", L"Child");
  child.AppendChild(document.CreateTextNode(text));
  root.AppendChild(child);
  return document;
}

// A CDATA section holding "]]>" cannot be written when sections may not be split.
xml::DomDocument_t UnwritableDocument() {
  xml::DomDocument_t document = SmallDocument();
  auto* cdata = document.GetDomDocument()->createCDATASection(xml::impl::XStr_t(L"a]]>b"));
  document.GetDocumentElement().AppendChild(cdata);
  return document;
}

std::size_t FilesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(Writer, WritesUtf8WithDeclarationAndWithoutByteOrderMark) {
  xml::OStringStream_t stream;
  xml::Writer_t().Write(stream, SmallDocument(L"Gr\u00fc\u00dfe"));
  const std::string bytes = stream.GetString();
  EXPECT_THAT(bytes, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"));
  EXPECT_THAT(bytes, HasSubstr("<p:Root xmlns:p=\"urn:test:w\">"));
  EXPECT_THAT(bytes, HasSubstr("<p:Child>Gr\xC3\xBC\xC3\x9F" "e</p:Child>"));
}

TEST(Writer, ElementWithPrefixButNoNamespaceIsAPlainElement) {
  xml::DomDocument_t document({}, {}, L"Root");
  const auto element = document.CreateElement({}, L"q", L"Name");
  EXPECT_EQ(element.GetNodeName(), L"q:Name");
  EXPECT_FALSE(element.GetNamespaceURI().IsSet());
}

TEST(Writer, SerializerErrorRaises) {
  xml::OStringStream_t stream;
  try {
    xml::Writer_t().Write(stream, UnwritableDocument());
    FAIL();
  } catch (const xml::DomLSException_t& e) {
    EXPECT_THAT(e.GetMessage(), StartsWith(L"DomLSException code is: 82\n"));
    EXPECT_THAT(e.GetMessage(), HasSubstr(L"DomLSException info from error handler: 'Fatal Error: "));
  }
}

TEST(Writer, FileIsReplacedByACompleteDocument) {
  const auto dir = vdtest::MakeTempDir();
  const auto path = dir / "out.xml";
  vdtest::WriteFileBytes(path, "old");
  {
    xml::OFileStream_t stream(path.wstring());
    xml::Writer_t().Write(stream, SmallDocument());
  }
  xml::OStringStream_t expected;
  xml::Writer_t().Write(expected, SmallDocument());
  EXPECT_EQ(vdtest::ReadFileBytes(path), expected.GetString());
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(Writer, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const auto dir = vdtest::MakeTempDir();
  const auto path = dir / "out.xml";
  vdtest::WriteFileBytes(path, "old");
  {
    xml::OFileStream_t stream(path.wstring());
    EXPECT_THROW(xml::Writer_t().Write(stream, UnwritableDocument()), xml::Exception_t);
  }
  EXPECT_EQ(vdtest::ReadFileBytes(path), "old");
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(Writer, StreamNotCommittedLeavesNoFile) {
  const auto dir = vdtest::MakeTempDir();
  { xml::OFileStream_t stream((dir / "never.xml").wstring()); }
  EXPECT_EQ(FilesIn(dir), 0u);
}

TEST(Writer, FileInMissingFolderCannotBeCreated) {
  const auto path = vdtest::MakeTempDir() / "no-such-folder" / "out.xml";
  try {
    xml::OFileStream_t stream(path.wstring());
    FAIL();
  } catch (const xml::Exception_t& e) {
    EXPECT_THAT(e.GetMessage(), HasSubstr(path.wstring()));
  }
}

}  // namespace
