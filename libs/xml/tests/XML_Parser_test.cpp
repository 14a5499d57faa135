// The parser: error texts, hardening against hostile documents, the encoding
// table and validation against schemas of the registry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "TestCatalog.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "xml/XML_Element.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"
#include "xml/impl/XML_Text.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using testcat::kCatalogNs;
using testcat::kCatalogXsd;
using testcat::kNoteNs;
using testcat::kNoteXsd;

// Each test builds a Reader_t over a string or a temporary file. The constructor does the whole
// parse, so a refused document shows up as a ParseException_t thrown while the reader is being
// built, and an accepted one is simply a reader that can be asked for its root or code page.
// ParseFailure turns a refusal into its message, which tests match by prefix and fragment;
// NodeView turns an accepted tree into one string that can be compared whole. The schema list
// given to the reader decides what else is checked: empty, it leaves only the parser's own rules,
// otherwise the document must also satisfy the listed schemas.
std::wstring ParseFailure(const std::string& bytes, const xml::SchemaList_t& grammars = {}) {
  xml::IStringStream_t stream(bytes);
  try {
    xml::Reader_t reader(stream, grammars);
  } catch (const xml::ParseException_t& e) {
    return e.GetMessage();
  }
  // Reached only when the constructor did not throw. ADD_FAILURE records the failure and carries
  // on, which a function returning a value needs, since FAIL() contains a bare return. The caller
  // then gets an empty text.
  ADD_FAILURE() << "parsed: " << bytes;
  return {};
}

TEST(Parser, MalformedDocumentIsRefusedWithFatalErrorText) {
  const std::wstring text = ParseFailure("<?xml version=\"1.0\"?>\n<a><b></a>");
  EXPECT_THAT(text, StartsWith(L"Fatal Error: \nFile Path: String Stream, line: 2, char: "));
  EXPECT_THAT(text, HasSubstr(L"\nMessage: "));
}

TEST(Parser, FileThatDoesNotExistFailsWhenRead) {
  // Only the folder is created; nothing writes missing.xml.
  const std::wstring path = (vdtest::MakeTempDir() / "missing.xml").wstring();
  xml::IFileStream_t stream(path);  // building it does not open the file
  try {
    xml::Reader_t reader(stream, xml::SchemaList_t{});
    FAIL();
  } catch (const xml::ParseException_t& e) {
    EXPECT_THAT(e.GetMessage(), StartsWith(L"Fatal Error: "));
    EXPECT_THAT(e.GetMessage(), HasSubstr(path));
  }
}

TEST(Parser, DeclaredEncodingGivesCodePage) {
  struct Case {
    std::string declaration;
    int codePage;  // 0: none
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 65001},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0},
      {"<?xml version=\"1.0\"?>", 0},
      {"", 0},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 1252},
      {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", 20127},
      {"<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>", 1252},
  };
  for (const Case& c : cases) {
    // The declaration has to be the very first thing in the document, so the root is appended to
    // it; the empty case parses a bare <a/>.
    xml::IStringStream_t stream(c.declaration + "<a/>");
    xml::Reader_t reader(stream, xml::SchemaList_t{});
    const auto codePage = reader.GetDeclaredCodePage();
    // 0 means that no code page may be reported. Lower-case "utf-8" falls here although the
    // document parses: the name is matched by its exact spelling, and the parse does not depend on
    // finding it.
    if (c.codePage == 0) {
      EXPECT_FALSE(codePage.IsSet()) << c.declaration;
    } else {
      // ASSERT leaves the test here, so Get() is not called on an unset value.
      ASSERT_TRUE(codePage.IsSet()) << c.declaration;
      EXPECT_EQ(codePage.Get(), c.codePage) << c.declaration;
    }
  }
}

TEST(Parser, EncodingTableNames) {
  struct Case {
    const wchar_t* name;
    int codePage;
  } cases[] = {
      {L"USASCII", 20127},    {L"US_ASCII", 20127},  {L"UTF8", 65001},        {L"LATIN1", 1252},
      {L"L1", 1252},          {L"CP819", 1252},      {L"UTF-16 (LE)", 1200},  {L"IBM-1200", 1200},
      {L"UCS-4LE", 12000},    {L"UTF-16BE", 1201},   {L"UCS-4 (BE)", 12001},  {L"ISO-IR-100", 1252},
  };
  for (const Case& c : cases) {
    const auto codePage = xml::CodePageOfEncoding(c.name);
    ASSERT_TRUE(codePage.IsSet()) << c.name;
    EXPECT_EQ(codePage.Get(), c.codePage) << c.name;
  }
  // Case counts in the table: LATIN1 gives 1252, Latin1 gives nothing.
  EXPECT_FALSE(xml::CodePageOfEncoding(L"Latin1").IsSet());
  // An encoding without an entry stays unset instead of falling back to the 1252 that ISO-8859-1
  // gets.
  EXPECT_FALSE(xml::CodePageOfEncoding(L"ISO-8859-2").IsSet());
}

// The nodes below a node: text as T"..", CDATA as C"..", comments as
// M"..", processing instructions as
// P"..", entity references as E[..], elements as <name>[..].
std::wstring NodeView(const XERCES_CPP_NAMESPACE::DOMNode& node) {
  namespace xc = XERCES_CPP_NAMESPACE;
  std::wstring out;
  for (const xc::DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling()) {
    // Read before the node's kind is known, so FromXmlCh is also handed the null value that the
    // DOM gives elements and entity references.
    const std::wstring value = xml::impl::FromXmlCh(child->getNodeValue());
    switch (child->getNodeType()) {
      case xc::DOMNode::TEXT_NODE: out += L"T\"" + value + L"\""; break;
      case xc::DOMNode::CDATA_SECTION_NODE: out += L"C\"" + value + L"\""; break;
      case xc::DOMNode::COMMENT_NODE: out += L"M\"" + value + L"\""; break;
      case xc::DOMNode::PROCESSING_INSTRUCTION_NODE: out += L"P\"" + value + L"\""; break;
      // The replacement stays below the reference as children, so the view recurses: &two;
      // declared as t<b>w</b>o shows as E[T"t"<b>[T"w"]T"o"].
      case xc::DOMNode::ENTITY_REFERENCE_NODE: out += L"E[" + NodeView(*child) + L"]"; break;
      case xc::DOMNode::ELEMENT_NODE:
        out += L"<" + xml::impl::FromXmlCh(child->getNodeName()) + L">[" + NodeView(*child) + L"]";
        break;
      // No expected view contains a question mark, so a node of another kind makes the comparison
      // fail instead of going unnoticed.
      default: out += L"?"; break;
    }
  }
  return out;
}

TEST(Parser, CharacterDataBetweenMarkupIsOneTextNode) {
  // The scanner hands text over in pieces (at references, at its buffer's
  // end); the tree holds each run of character data as one text node, a
  // CDATA section, instruction or entity reference as a node of its own
  // (XML 1.0 and the DOM's data model), line ends as line feeds.
  const std::string doctype =
      "<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT b ANY><!ENTITY five \"5\"><!ENTITY two \"t<b>w</b>o\">]>";
  std::wstring longText, longExpected;
  // Each line is 51 bytes of source with two references in it, so the text comes to 153,000 bytes,
  // yet it must arrive as a single text node of 117,000 characters.
  for (int n = 0; n < 3000; ++n) {
    longText += L"abcdefghijklmnopqrstuvwxyz0123456789&amp;&#x1F600;\n";
    longExpected += L"abcdefghijklmnopqrstuvwxyz0123456789&\U0001F600\n";
  }
  const struct Case_t {
    std::string body;
    std::wstring nodes;
  } cases[] = {
      {"<r>a&amp;b&#65;&#x1F600;c&lt;&gt;&quot;&apos;</r>", L"T\"a&bA\U0001F600c<>\"'\""},
      {"<r>a<![CDATA[b&amp;]]><![CDATA[c]]>d</r>", L"T\"a\"C\"b&amp;\"C\"c\"T\"d\""},
      // Comments are not kept: the text on both sides is one run.
      {"<r>a<!--x-->b<?p d?>c</r>", L"T\"ab\"P\"d\"T\"c\""},
      {"<r>1&five;2&two;3</r>", L"T\"1\"E[T\"5\"]T\"2\"E[T\"t\"<b>[T\"w\"]T\"o\"]T\"3\""},
      {"<r> <b>c</b>\n<b/>d&#10;</r>", L"T\" \"<b>[T\"c\"]T\"\n\"<b>[]T\"d\n\""},
      {"<r>a\r\nb\rc</r>", L"T\"a\nb\nc\""},
      {"<r></r>", L""},
      {"<r>" + glo::ToUtf8(longText) + "</r>", L"T\"" + longExpected + L"\""},
      {"<r>" + glo::ToUtf8(longText) + "<b/>" + glo::ToUtf8(longText) + "</r>",
       L"T\"" + longExpected + L"\"<b>[]T\"" + longExpected + L"\""},
  };
  for (const Case_t& c : cases) {
    // The long bodies exceed 150 KB; the first 80 characters are enough to tell the cases apart in
    // a failure report.
    SCOPED_TRACE(c.body.substr(0, 80));
    xml::IStringStream_t stream(doctype + c.body);
    xml::Reader_t reader(stream, xml::SchemaList_t{});
    EXPECT_EQ(NodeView(*reader.GetDocumentElement().Get()), c.nodes);
  }
}

TEST(Parser, EntityExpansionIsCapped) {
  // Nested entities that would expand to 10^9 copies of "lol".
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ELEMENT lolz (#PCDATA)>\n<!ENTITY lol0 \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    bomb += "<!ENTITY lol" + std::to_string(i) + " \"";
    // Ten references to the level below: lol1 holds 10 copies of lol0, lol2 holds 100, and so on
    // up to lol9. The document itself stays tiny; only expanding it would take about 3 GB.
    for (int j = 0; j < 10; ++j) bomb += "&lol" + std::to_string(i - 1) + ";";
    bomb += "\">\n";
  }
  bomb += "]>\n<lolz>&lol9;</lolz>";
  const std::wstring text = ParseFailure(bomb);
  EXPECT_THAT(text, StartsWith(L"Fatal Error: \nFile Path: String Stream, line: "));
  EXPECT_THAT(text, HasSubstr(L"entity expansion"));
}

TEST(Parser, ExternalEntitiesAreAnsweredEmpty) {
  const auto dir = vdtest::MakeTempDir();
  // The file really exists and can be read, so a parser that followed the reference would yield
  // [SECRET]. With a missing file the test could not tell the two apart.
  vdtest::WriteFileBytes(dir / "secret.txt", "SECRET");
  const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a (#PCDATA)>\n<!ENTITY x SYSTEM \"" +
                               (dir / "secret.txt").string() + "\">\n]>\n<a>[&x;]</a>";
  xml::IStringStream_t stream(document);
  xml::Reader_t reader(stream, xml::SchemaList_t{});
  // The entity is there, but empty: the file was never read.
  std::wstring content;
  // The text may come in several pieces around the reference; joining them keeps the check
  // independent of where it is split.
  for (const std::wstring& text : xml::ReadText(reader.GetDocumentElement())) content += text;
  EXPECT_EQ(content, L"[]");
}

TEST(Parser, DocumentViolatingItsSchemaIsRefusedNamingFileLineAndColumn) {
  const auto path = vdtest::MakeTempDir() / "bad.xml";
  vdtest::WriteFileBytes(path,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Catalog xmlns=\"urn:vardentis:test:catalog:1\" version=\"1\">\n"
                         "  <Name>x</Name>\n"
                         "  <Created>2010-03-01T12:30:00Z</Created>\n"
                         "  <Item id=\"1\"><Title>t</Title><Count>many</Count><Kind>Book</Kind></Item>\n"
                         "</Catalog>\n");
  xml::IFileStream_t stream(path.wstring());
  try {
    xml::Reader_t reader(stream, xml::SchemaList_t{{kCatalogNs, kCatalogXsd}});
    FAIL();
  } catch (const xml::ParseException_t& e) {
    // A breach of the schema is reported as "Error", while a document that is not well-formed
    // gives "Fatal Error". The Item with the bad Count is on the fifth line, counting the
    // declaration as the first.
    EXPECT_THAT(e.GetMessage(), StartsWith(L"Error: \nFile Path: " + path.wstring() + L", line: 5, char: "));
    EXPECT_THAT(e.GetMessage(), HasSubstr(L"\nMessage: "));
    EXPECT_THAT(e.GetMessage(), HasSubstr(L"many"));
  }
}

TEST(Parser, ValidDocumentPassesItsSchema) {
  xml::IStringStream_t stream(
      "<Catalog xmlns=\"urn:vardentis:test:catalog:1\" version=\"1\">"
      "<Name>x</Name><Created>2010-03-01T12:30:00Z</Created></Catalog>");
  // The note schema is listed but not used by this document; an extra schema must not get in the
  // way.
  xml::Reader_t reader(stream, xml::SchemaList_t{{kCatalogNs, kCatalogXsd}, {kNoteNs, kNoteXsd}});
  EXPECT_EQ(reader.GetDocumentElement().GetLocalName(), L"Catalog");
}

TEST(Parser, ReadersOnManyThreadsShareTheSchemasAndEachStillValidates) {
  const std::string valid =
      "<Catalog xmlns=\"urn:vardentis:test:catalog:1\" version=\"1\">"
      "<Name>x</Name><Created>2010-03-01T12:30:00Z</Created></Catalog>";
  const std::string invalid =
      "<Catalog xmlns=\"urn:vardentis:test:catalog:1\" version=\"1\">"
      "<Name>x</Name><Created>2010-03-01T12:30:00Z</Created>"
      "<Item id=\"1\"><Title>t</Title><Count>many</Count><Kind>Book</Kind></Item></Catalog>";
  // One list, read by all threads at once; each thread builds its own streams and readers.
  const xml::SchemaList_t grammars{{kCatalogNs, kCatalogXsd}, {kNoteNs, kNoteXsd}};
  std::atomic<int> read{0}, refused{0}, other{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int n = 0; n < 25; ++n)
        for (const std::string* text : {&valid, &invalid}) {
          xml::IStringStream_t stream(*text);
          try {
            xml::Reader_t reader(stream, grammars);
            if (reader.GetDocumentElement().GetLocalName() == L"Catalog") ++read;
          } catch (const xml::ParseException_t& e) {
            // A refusal for some other reason is not counted here, so it shows as a total below
            // 200.
            if (e.GetMessage().find(L"many") != std::wstring::npos) ++refused;
          } catch (...) {
            // An exception leaving a thread's function would end the whole process, so anything
            // unexpected is counted instead.
            ++other;
          }
        }
    });
  // The threads use the counters and texts by reference, so they must be finished before the
  // totals are read and before those locals go away.
  for (std::thread& thread : threads) thread.join();
  // 8 threads times 25 rounds, with one valid and one invalid document in each round.
  EXPECT_EQ(read, 200);
  EXPECT_EQ(refused, 200);
  EXPECT_EQ(other, 0);
  // A list of fewer schemas has grammars of its own: the note schema's
  // namespace is unknown to it.
  EXPECT_THAT(ParseFailure("<Note xmlns=\"urn:vardentis:test:note:1\"/>", {{kCatalogNs, kCatalogXsd}}),
              StartsWith(L"Error: "));
}

TEST(Parser, DocumentOfUnregisteredNamespaceIsRefusedWhenValidating) {
  // The document is well-formed, so the prefix "Error: " shows that validation refused it.
  EXPECT_THAT(ParseFailure("<Other xmlns=\"urn:other\"/>", {{kCatalogNs, kCatalogXsd}}),
              StartsWith(L"Error: "));
}

TEST(Parser, WithoutRegistryASchemaNamedByTheDocumentIsNotFetched) {
  xml::IStringStream_t stream(
      "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:noNamespaceSchemaLocation=\"/etc/does-not-matter.xsd\"><b/></a>");
  // With an empty list the location hint has no effect: the path is not loaded and the document is
  // accepted without validation.
  xml::Reader_t reader(stream, xml::SchemaList_t{});
  EXPECT_EQ(reader.GetDocumentElement().GetNodeName(), L"a");
}

}  // namespace
