// The writer and the output streams: UTF-8 without byte-order mark, failures
// raised, files replaced only by a complete document.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "xml/XML_Dom.h"
#include "xml/XML_Element.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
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

// The UTF-8 of a code point as RFC 3629 lays it out.
std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(Writer, CharactersPastTheBasicPlaneAreWrittenAndReadBackWhole) {
  // Known encodings (RFC 3629, RFC 2781): the plane's first and last, and
  // characters whose low surrogate carries every bit of its ten.
  const struct Case_t {
    char32_t c;
    const char* utf8;
    std::u16string utf16;
  } known[] = {
      {0x10000, "\xF0\x90\x80\x80", u"\xD800\xDC00"},  {0x1F600, "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {0x1D11E, "\xF0\x9D\x84\x9E", u"\xD834\xDD1E"},  {0x10437, "\xF0\x90\x90\xB7", u"\xD801\xDC37"},
      {0x24B62, "\xF0\xA4\xAD\xA2", u"\xD852\xDF62"},  {0x103FF, "\xF0\x90\x8F\xBF", u"\xD800\xDFFF"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
  };
  for (const Case_t& c : known) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    const std::wstring text(1, static_cast<wchar_t>(c.c));
    EXPECT_EQ(xml::impl::ToXmlCh(text), c.utf16);
    xml::OStringStream_t stream;
    xml::Writer_t().Write(stream, SmallDocument(text));
    EXPECT_THAT(stream.GetString(), HasSubstr(std::string("<p:Child>") + c.utf8 + "</p:Child>"));
  }
  // A sweep: texts of random characters from every plane, in a random
  // order (fixed seed), each written and read back.
  std::mt19937 random(241);
  std::uniform_int_distribution<std::uint32_t> astral(0x10000, 0x10FFFF), basic(0x20, 0xD7FF);
  for (int round = 0; round < 200; ++round) {
    std::wstring text;
    std::string utf8;
    for (int n = 0; n < 20; ++n) {
      const char32_t c = random() % 4 == 0 ? basic(random) : astral(random);
      if (c == U'<' || c == U'&' || c == U'>') continue;
      text += static_cast<wchar_t>(c);
      utf8 += Utf8Of(c);
    }
    SCOPED_TRACE(round);
    xml::OStringStream_t out;
    xml::Writer_t().Write(out, SmallDocument(text));
    ASSERT_THAT(out.GetString(), HasSubstr("<p:Child>" + utf8 + "</p:Child>"));
    xml::IStringStream_t in(out.GetString());
    xml::Reader_t reader(in, xml::SchemaList_t{});
    const std::vector<std::wstring> texts = xml::ReadText(xml::DomElement_t(xml::GetChildElement(reader.GetDocumentElement(), L"Child")));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], text);
  }
}

TEST(Writer, AWideTextGivenToTheParserEndsAtItsFirstNul) {
  // As the code page converter's texts do: what follows a NUL is not text.
  const struct Case_t {
    std::wstring text;
    std::u16string units;
  } cases[] = {
      {std::wstring(L"ab\0cd", 5), u"ab"},
      {std::wstring(L"\0x", 2), u""},
      {std::wstring(L"\U0001F600\0\U0001F600", 3), u"\xD83D\xDE00"},
      {std::wstring(L"abc"), u"abc"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(glo::ToUtf8(c.text));
    EXPECT_EQ(xml::impl::ToXmlCh(c.text), c.units);
    EXPECT_EQ(std::u16string(xml::impl::XStr_t(c.text).c_str()), c.units);
  }
  // A sweep of random texts with NULs, against the code page converter.
  std::mt19937 random(2410);
  for (int round = 0; round < 500; ++round) {
    std::wstring text;
    for (int n = 0; n < 12; ++n) {
      const std::uint32_t pick = random() % 8;
      text += static_cast<wchar_t>(pick == 0 ? 0 : pick < 4 ? 0x10000 + random() % 0x100000 : 1 + random() % 0xD7FF);
    }
    const std::u16string units = xml::impl::ToXmlCh(text);
    const std::string bytes = glo::ToNarrowString(text, glo::kCodePageUtf16LE);
    ASSERT_EQ(units.size() * 2, bytes.size()) << round;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(units.data()), bytes.size()), bytes) << round;
  }
  // Long texts, mostly of the Basic Multilingual Plane, with now and then a
  // character past it, one past U+10FFFF, a negative one or a NUL at any
  // place: what is narrowed a block at a time and what goes one by one
  // meet at every offset.
  for (int round = 0; round < 400; ++round) {
    std::wstring text(1 + random() % 90, L'\0');
    const std::uint32_t rare = 1 + random() % 40;
    for (wchar_t& c : text) {
      const std::uint32_t pick = random() % (rare * 4);
      c = static_cast<wchar_t>(pick == 0   ? 0x10000 + random() % 0x100000
                               : pick == 1 ? 0x110000 + random() % 0x1000
                               : pick == 2 ? -static_cast<std::int32_t>(1 + random() % 1000)
                               : pick == 3 && random() % 4 == 0 ? 0
                                                                : 1 + random() % 0xFFFF);
    }
    const std::u16string units = xml::impl::ToXmlCh(text);
    const std::string bytes = glo::ToNarrowString(text, glo::kCodePageUtf16LE);
    ASSERT_EQ(units.size() * 2, bytes.size()) << round;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(units.data()), bytes.size()), bytes) << round;
  }
}

// UTF-16 decoded as RFC 2781 says: a high surrogate followed by a low one is
// the character past the Basic Multilingual Plane they encode; any other
// surrogate, alone, reads as the replacement character U+FFFD.
std::wstring DecodeUtf16(const std::u16string& units) {
  std::wstring text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      text += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      text += static_cast<wchar_t>(high || low ? 0xFFFD : u);
    }
  }
  return text;
}

TEST(Writer, ParserTextsWidenToTheCharactersTheyEncode) {
  // A sweep in random order (fixed seed): texts of every length up to a few
  // hundred units, most without surrogates, the others with pairs or lone
  // surrogates anywhere, NULs among them.
  std::mt19937 random(2411);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t length = random() % 300;
    const std::uint32_t kind = random() % 3;
    std::u16string units;
    for (std::size_t n = 0; n < length; ++n) {
      const std::uint32_t pick = random() % 64;
      if (kind > 0 && pick == 0) {
        units += static_cast<char16_t>(0xD800 + random() % 0x800);
      } else if (kind > 0 && pick == 1) {
        const char32_t c = 0x10000 + random() % 0x100000;
        units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        const char32_t c = random() % 0x10000;
        units += static_cast<char16_t>(c >= 0xD800 && c <= 0xDFFF ? c - 0x800 : c);
      }
    }
    SCOPED_TRACE(round);
    const std::wstring text = xml::impl::FromXmlCh(reinterpret_cast<const XMLCh*>(units.data()), units.size());
    ASSERT_EQ(text, DecodeUtf16(units));
  }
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
