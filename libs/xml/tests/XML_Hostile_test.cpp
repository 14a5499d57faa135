// Documents made to exhaust the parser: each is refused by a bound before
// the work it would cost is done, with a fatal error text naming the place.
// Documents just inside the bounds still read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/TestEnv.h"
#include "xml/XML_Element.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The one reservation covers the whole result, which matters for the largest inputs:
// Nested(1000000) asks for 3,000,000 and then 4,000,000 characters.
std::string Repeat(const std::string& piece, std::size_t count) {
  std::string s;
  s.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) s += piece;
  return s;
}

// The root counts as the first level: Nested(2) is <a><a></a></a>. So Nested(512) is the deepest
// chain that reads and Nested(513) the first that is refused.
std::string Nested(std::size_t depth) { return Repeat("<a>", depth) + Repeat("</a>", depth); }

// The index keeps the names distinct, so no document fails for a repeated attribute before its
// count matters. WithAttributes("a", 2) gives <a a0="u0" a1="u1"/>. With the prefix "xmlns:p" each
// one declares a namespace prefix of its own, bound to a name that is not empty.
std::string WithAttributes(const std::string& prefix, std::size_t count) {
  std::string s = "<a";
  for (std::size_t i = 0; i < count; ++i) s += " " + prefix + std::to_string(i) + "=\"u" + std::to_string(i) + "\"";
  return s + "/>";
}

// One internal entity of `size` characters and a body using it (the DTD
// declares what the body needs, as the document is validated against it).
std::string WithEntity(std::size_t size, const std::string& body) {
  // The internal subset is left open here, so each body has to close it with "]>", after any
  // ATTLIST it adds. The entity stands before the body because a default value in an ATTLIST may
  // refer only to entities declared ahead of it.
  return "<!DOCTYPE a [\n<!ELEMENT a ANY>\n<!ENTITY e \"" + std::string(size, 'x') + "\">\n" + body;
}

// Nine levels of entities of ten references each (10^9 copies of "lol"),
// expanded in an attribute default of the DTD.
std::string LaughsInDefault() {
  // Each level names the one before it ten times, so &l9; stands for 3 * 10^9 characters while the
  // document itself stays below 1 KB. The use in a default value puts the expansion into the
  // reading of the DTD, before any element.
  std::string s = "<!DOCTYPE a [<!ELEMENT a ANY><!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i) s += "<!ENTITY l" + std::to_string(i) + " \"" + Repeat("&l" + std::to_string(i - 1) + ";", 10) + "\">";
  return s + "<!ATTLIST a b CDATA \"&l9;\">]><a/>";
}

// ContentModel(3) declares a as (b|b|b)*. The body holds a single b, which fits the model whatever
// its length, so the size of the declaration is the one thing that varies.
std::string ContentModel(std::size_t alternatives) {
  std::string model;
  for (std::size_t i = 0; i < alternatives; ++i) model += i ? "|b" : "b";
  return "<!DOCTYPE a [<!ELEMENT a (" + model + ")*><!ELEMENT b EMPTY>]><a><b/></a>";
}

// The message of the refusal; empty when the document was read.
std::wstring Refusal(const std::string& bytes, xml::Doctype_t doctype = xml::Doctype_t::kAllowed) {
  // Construction and the fetch of the root are both inside the try, so a refusal from either gives
  // the message. Exceptions of other types pass through and fail the calling test.
  xml::IStringStream_t stream(bytes);
  try {
    xml::Reader_t reader(stream, xml::SchemaList_t{}, doctype);
    reader.GetDocumentElement();
  } catch (const xml::ParseException_t& e) {
    return e.GetMessage();
  }
  return {};
}

// The same through the check that builds no tree.
std::wstring CheckRefusal(const std::string& bytes) {
  // The empty schema list and the string stream match those in Refusal, so the two messages can be
  // compared whole, place included.
  xml::IStringStream_t stream(bytes);
  try {
    xml::CheckDocument(stream, xml::SchemaList_t{});
  } catch (const xml::ParseException_t& e) {
    return e.GetMessage();
  }
  return {};
}

// The lengths below follow the header's constant, but the expected messages spell the bound out as
// 8388608, so a change of the constant has to be made in those texts too.
const std::size_t kValue = xml::kMaxValueChars;

// These three put the same run of characters into element text, an attribute value and a CDATA
// section, as the one bound holds for all of them.
std::string Text(std::size_t length) { return "<a>" + std::string(length, 'x') + "</a>"; }
std::string Attribute(std::size_t length) { return "<a b=\"" + std::string(length, 'x') + "\"/>"; }
std::string CData(std::size_t length) { return "<a><![CDATA[" + std::string(length, 'x') + "]]></a>"; }

// The cases pair gross excesses with ones just past a bound. Seventeen uses of a 64 KiB entity
// make 1,114,112 characters, where the sixteen that read in the next test make 1,048,576. In the
// case of a text after an entity, the 4 characters of the entity and kValue - 3 more add up to
// kValue + 1, so expanded and literal characters have to be counted together.
TEST(Hostile, DocumentsBeyondTheBoundsAreRefusedAtTheFirstExcess) {
  const std::size_t mib = std::size_t(1) << 20;
  struct Case_t {
    const char* what;
    std::string bytes;
    const wchar_t* says;
  } cases[] = {
      {"1 MiB entity used 999 times in text", WithEntity(mib, "]><a>" + Repeat("&e;", 999) + "</a>"),
       L"entity expansion"},
      {"1 MiB entity used 999 times in an attribute",
       WithEntity(mib, "<!ATTLIST a b CDATA #IMPLIED>]><a b=\"" + Repeat("&e;", 999) + "\"/>"), L"entity expansion"},
      {"1 MiB entity used 999 times in a DTD default",
       WithEntity(mib, "<!ATTLIST a b CDATA \"" + Repeat("&e;", 999) + "\">]><a/>"), L"entity expansion"},
      {"64 KiB entity used 17 times (just past the budget)",
       WithEntity(64 * 1024, "]><a>" + Repeat("&e;", 17) + "</a>"), L"entity expansion"},
      {"entities 10 deep of 10 references each, in a DTD default", LaughsInDefault(), L"entity expansion"},
      {"content model of 50,000 alternatives", ContentModel(50000),
       L"A content model has more than 1024 particles."},
      {"elements nested 100,000 deep", Nested(100000), L"Elements are nested more than 512 deep."},
      {"elements nested 1,000,000 deep", Nested(1000000), L"Elements are nested more than 512 deep."},
      {"elements nested 513 deep", Nested(513), L"Elements are nested more than 512 deep."},
      {"200,000 attributes", WithAttributes("a", 200000), L"An element has more than 256 attributes."},
      {"200,000 namespace declarations", WithAttributes("xmlns:p", 200000),
       L"An element has more than 256 attributes."},
      {"257 attributes", WithAttributes("a", 257), L"An element has more than 256 attributes."},
      {"a text one character too long", Text(kValue + 1), L"A text or attribute value is longer than 8388608 characters."},
      {"a text of three times the bound", Text(3 * kValue), L"A text or attribute value is longer than"},
      {"a text one too long in an element deep down", "<r><s>" + Text(kValue + 1) + "</s></r>",
       L"A text or attribute value is longer than"},
      {"a text one too long after an entity", WithEntity(4, "]><a>&e;" + std::string(kValue - 3, 'x') + "</a>"),
       L"A text or attribute value is longer than"},
      {"an attribute value one character too long", Attribute(kValue + 1), L"A text or attribute value is longer than"},
      {"an attribute value of three times the bound", Attribute(3 * kValue), L"A text or attribute value is longer than"},
      {"a CDATA section of three times the bound", CData(3 * kValue), L"A text or attribute value is longer than"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring message = Refusal(c.bytes);
    // The prefix shows that the refusal carries a place; the next check shows that the intended
    // bound caused it and not some other error in the document.
    EXPECT_THAT(message, StartsWith(L"Fatal Error: \nFile Path: String Stream, line: "));
    EXPECT_THAT(message, HasSubstr(c.says));
  }
}

// These cases fix what the bounds do not count. A thousand uses of an 8-character entity read, so
// the size of the expansion matters and not the number of references; a 2 MiB entity costs nothing
// until it is used. A comment ends a run of text, so one element may hold two runs of kValue
// characters each. The 511 levels with <b/> inside make exactly 512.
TEST(Hostile, DocumentsJustInsideTheBoundsRead) {
  struct Case_t {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nested 200 deep", Nested(200)},
      {"nested 512 deep", Nested(512)},
      {"nested 511 deep with an empty element at the bottom", Repeat("<a>", 511) + "<b/>" + Repeat("</a>", 511)},
      {"256 attributes", WithAttributes("a", 256)},
      {"256 namespace declarations", WithAttributes("xmlns:p", 256)},
      {"64 KiB entity used 16 times", WithEntity(64 * 1024, "]><a>" + Repeat("&e;", 16) + "</a>")},
      {"small entity used 1000 times", WithEntity(8, "]><a>" + Repeat("&e;", 1000) + "</a>")},
      {"2 MiB entity never used", WithEntity(std::size_t(2) << 20, "]><a/>")},
      {"small entity used 100 times in a DTD default",
       WithEntity(8, "<!ATTLIST a b CDATA \"" + Repeat("&e;", 100) + "\">]><a/>")},
      {"content model of 500 alternatives", ContentModel(500)},
      {"a text of the longest length", Text(kValue)},
      {"an attribute value of the longest length", Attribute(kValue)},
      {"a CDATA section of the longest length", CData(kValue)},
      {"two texts of the longest length, a comment between them",
       "<a>" + std::string(kValue, 'x') + "<!--c-->" + std::string(kValue, 'y') + "</a>"},
      {"texts of the longest length in two elements in a row", "<r>" + Text(kValue) + Text(kValue) + "</r>"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Refusal(c.bytes), L"");
  }
}

TEST(Hostile, TheCheckWithoutATreeAnswersAsTheReader) {
  // Documents that read are mixed with refused ones. Two empty strings must match for the former,
  // and for the latter the whole message, so the check may neither miss an error nor report it at
  // another place.
  const std::string cases[] = {
      Nested(513),
      Nested(512),
      WithAttributes("a", 257),
      WithEntity(64 * 1024, "]><a>" + Repeat("&e;", 17) + "</a>"),
      LaughsInDefault(),
      ContentModel(50000),
      Text(kValue + 1),
      Attribute(3 * kValue),
      "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><b/></a>",  // invalid by its own DTD
      "<!DOCTYPE a [<!ELEMENT a ANY><!ELEMENT b EMPTY>]><a><b/>text</a>",
      "<a><b>&amp;</b><c d=\"1\"/><!-- c --><?pi x?></a>",
      "<a><b></a>",
      "<p:a xmlns:q=\"urn:q\"/>",  // an undeclared prefix
      "",
  };
  for (const std::string& bytes : cases) {
    // Some of these documents are millions of characters long, so the trace shows just the start.
    // For the empty document, substr(0, 60) is valid and gives an empty string.
    SCOPED_TRACE(bytes.substr(0, 60));
    EXPECT_EQ(CheckRefusal(bytes), Refusal(bytes));
  }
}

TEST(Hostile, ARefusedValueIsNamedByItsFileAndLine) {
  const auto dir = vdtest::MakeTempDir("hostile");
  const auto path = dir / "long.xml";
  vdtest::WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<r>\n<a>" + std::string(kValue + 1, 'x') + "</a></r>\n");
  xml::IFileStream_t stream(path.wstring());
  try {
    xml::Reader_t reader(stream, xml::SchemaList_t{});
    // Reached only if the constructor returns, so construction alone has to refuse the document,
    // without a call to GetDocumentElement.
    FAIL() << "read";
  } catch (const xml::ParseException_t& e) {
    EXPECT_THAT(e.GetMessage(), StartsWith(L"Fatal Error: \nFile Path: " + path.wstring() + L", line: 3, char: "));
    EXPECT_THAT(e.GetMessage(), HasSubstr(L"\nMessage: A text or attribute value is longer than 8388608 characters."));
  }
}

TEST(Hostile, ReaderOfAFormatWithoutDoctypeRefusesOne) {
  EXPECT_THAT(Refusal("<!DOCTYPE a><a/>", xml::Doctype_t::kRefused), StartsWith(L"Fatal Error: "));
  EXPECT_THAT(Refusal(WithEntity(4, "]><a>&e;</a>"), xml::Doctype_t::kRefused), StartsWith(L"Fatal Error: "));
  // &amp; is predefined by XML and needs no DTD, so it still reads in this mode. The last check
  // reads the bytes of the first one with a doctype allowed, which pins the refusal on the mode.
  EXPECT_EQ(Refusal("<a><b c=\"&amp;\"/></a>", xml::Doctype_t::kRefused), L"");
  EXPECT_EQ(Refusal("<!DOCTYPE a><a/>", xml::Doctype_t::kAllowed), L"");
}

TEST(Hostile, ParserReadsAgainAfterARefusal) {
  // One parser serves all four documents, in this order: the refusals come first so that whatever
  // they leave behind would meet the good documents. A depth left near 512 would make the 300
  // levels below fail.
  xml::LSParser_t parser;
  parser.SetNamespaces(true);
  parser.SetValidation(2);
  xml::IStringStream_t deep(Nested(600));
  EXPECT_THROW(parser.Parse(deep.GetInput()), xml::ParseException_t);
  xml::IStringStream_t entities(WithEntity(64 * 1024, "]><a>" + Repeat("&e;", 20) + "</a>"));
  EXPECT_THROW(parser.Parse(entities.GetInput()), xml::ParseException_t);
  // Neither the depth nor the lowered expansion limit carries over.
  xml::IStringStream_t fine(Repeat("<a>", 300) + Repeat("</a>", 300));
  EXPECT_NO_THROW(parser.Parse(fine.GetInput()));
  xml::IStringStream_t smallEntities(WithEntity(8, "]><a>" + Repeat("&e;", 900) + "</a>"));
  EXPECT_NO_THROW(parser.Parse(smallEntities.GetInput()));
}

}  // namespace
