/*
 * Writes error reports as XML, reads them back through the log's schemas and compares, so that
 * writer, reader and schemas are held to one another. The round-trip tests take a MakeError record
 * through WriteReport and ReadLog, and edit the text in between where a case needs something the
 * writer does not produce; xmllint serves several of them as a second judge. The last test sets
 * the program's own check of attachment texts against the schema library's, message for message.
 */
#include "errlog/ERR_Formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "ErrlogTestSupport.h"
#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_LogFile.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "win/WIN_Folders.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

// The document of one report, as the log writes it.
std::string WriteReport(const ae1::ErrorReport_t& report) {
  xml::OStringStream_t out;
  report.WriteDocument(out);
  return out.GetString();
}

// Registers the schemas before parsing and returns a root that callers cast to ErrorReport_t. A
// text the schemas refuse raises xml::Exception_t.
xml::WildcardPtr_t ReadLog(const std::string& text) {
  err::RegisterErrorSchemas();
  xml::IStringStream_t in(text, ae1::GetLogSchemas());
  xml::WildcardPtr_t root;
  root.Read(in);
  return root;
}

// Returns the error by value, because the ClientError_t it comes from is a temporary that ends
// with the return statement.
ae1::Error_t MakeError(const std::wstring& extra = L"", const err::Attachments_t& files = {}) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  return err::ClientError_t(meta, "a.cpp", 3, extra, "", files).GetError();
}

// The facts stay installed for the whole test, since each MakeError builds a record whose computer
// texts come from them.
struct FormatFixture_t : ::testing::Test {
  errtest::FixedFactsScope_t facts;
};

TEST_F(FormatFixture_t, TimeIsWrittenInUtcAndReadWithItsOffset) {
  EXPECT_EQ(xml::dateTimeConverter_t::ToString(glo::Time_t::FromSeconds(0)), L"1970-01-01T00:00:00Z");
  // The offset is subtracted: 04:05:06 at +02:00 is 02:05:06 in UTC.
  EXPECT_EQ(xml::dateTimeConverter_t::FromString(L"2001-02-03T04:05:06+02:00").GetSeconds(),
            xml::dateTimeConverter_t::FromString(L"2001-02-03T02:05:06Z").GetSeconds());
  // The absolute number is needed as well: the comparison above would still hold if both readings
  // were wrong by the same amount.
  EXPECT_EQ(xml::dateTimeConverter_t::FromString(L"2001-02-03T02:05:06Z").GetSeconds(), 981165906);
}

TEST_F(FormatFixture_t, Base64LinesBreakAfterEveryNineteenthGroup) {
  // 57 bytes are 19 groups of 3 and give 19 * 4 = 76 characters; the line break brings that to 78.
  // The break is written even though no further group follows.
  const std::wstring line57 = xml::base64BinaryConverter_t::ToString(std::vector<std::uint8_t>(57, 0xAB));
  ASSERT_EQ(line57.size(), 78u);
  EXPECT_EQ(line57.substr(76), L"\r\n");
  // The 58th byte starts a second line: 76 characters, 2 for the break and a last group of 4,
  // together 82. A single byte fills two characters of its group, so the other two are padding.
  const std::wstring line58 = xml::base64BinaryConverter_t::ToString(std::vector<std::uint8_t>(58, 0xAB));
  ASSERT_EQ(line58.size(), 82u);
  EXPECT_EQ(line58.substr(76, 2), L"\r\n");
  EXPECT_EQ(line58.substr(80), L"==");
  EXPECT_EQ(xml::base64BinaryConverter_t::ToString({}), L"");
}

TEST_F(FormatFixture_t, AbsentOptionalElementsAreNotWritten) {
  const ae1::ErrorReport_t report({MakeError()});
  const std::string text = WriteReport(report);
  for (const char* name : {"SubId", "ProgramAddress", "StackTrace", "Extra", "UserEmail", "UserDescription",
                           "schemaLocation"}) {
    // The bare name is searched for in the whole text, so it would be found as an element or as an
    // attribute.
    EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;
  }
  EXPECT_EQ(errtest::ValidateWithXmllint(text), 0) << text;
  const xml::WildcardPtr_t root = ReadLog(text);
  const auto* back = dynamic_cast<const ae1::ErrorReport_t*>(root.Get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->errors.size(), 1u);
  EXPECT_FALSE(back->errors[0].exception.subId.IsSet());
  EXPECT_FALSE(back->errors[0].exception.extra.IsSet());
  EXPECT_FALSE(back->errors[0].userEmail.IsSet());
}

TEST_F(FormatFixture_t, ExtraTextComesBeforeTheBinaryFileAndReadsBack) {
  const std::wstring path = win::GetTempFolder() + L"bytes.zip";
  {
    std::ofstream out(glo::ToUtf8(path), std::ios::binary);
    // The cast wraps at 256, so the file holds each byte value at least once, among them zero, CR
    // and LF, and index 255 holds 255.
    for (int i = 0; i < 300; ++i) out.put(static_cast<char>(i));
  }
  const ae1::ErrorReport_t report({MakeError(L"extra text", {{L"MiniDump", path}})});
  const std::string text = WriteReport(report);
  // A missing BinaryFile would give npos and satisfy this comparison too; the next check proves
  // that it is there.
  EXPECT_LT(text.find("extra text"), text.find("BinaryFile"));
  EXPECT_NE(text.find("<BinaryFile xmlns=\"http://www.korvex.com/xmlschemas/BinaryFile/v1\""), std::string::npos)
      << text;
  EXPECT_EQ(errtest::ValidateWithXmllint(text), 0) << text;
  const xml::WildcardPtr_t root = ReadLog(text);
  const auto& extra = dynamic_cast<const ae1::ErrorReport_t&>(*root.Get()).errors[0].exception.extra.Get();
  const bf1::BinaryFile_t* binary = nullptr;
  for (const auto& element : extra.elements)
    if (!binary) binary = dynamic_cast<const bf1::BinaryFile_t*>(element.Get());
  ASSERT_NE(binary, nullptr);
  ASSERT_EQ(binary->files.size(), 1u);
  EXPECT_EQ(binary->files[0].binary.Get().size(), 300u);
  EXPECT_EQ(binary->files[0].binary.Get()[255], 255);
  EXPECT_EQ(binary->files[0].fileName.Get().Get(), L"bytes.zip");
  EXPECT_EQ(binary->files[0].description.Get().Get(), L"MiniDump");
}

TEST_F(FormatFixture_t, UnknownElementInsideExtraSurvivesReadAndWrite) {
  const ae1::ErrorReport_t report({MakeError(L"note")});
  std::string text = WriteReport(report);
  const std::string marker = "note";
  const std::size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  // The element goes directly behind the text and so still inside Extra. It declares its own
  // prefix, so it needs nothing from the surrounding document.
  text.insert(at + marker.size(), "<x:Other xmlns:x=\"urn:other\" a=\"1\"><x:Inner>kept</x:Inner></x:Other>");
  const xml::WildcardPtr_t root = ReadLog(text);
  const std::string again = WriteReport(dynamic_cast<const ae1::ErrorReport_t&>(*root.Get()));
  EXPECT_NE(again.find("<x:Inner>kept</x:Inner>"), std::string::npos) << again;
  EXPECT_NE(again.find("a=\"1\""), std::string::npos) << again;
  EXPECT_EQ(errtest::ValidateWithXmllint(again), 0) << again;
}

TEST_F(FormatFixture_t, ForeignContentInAnExtraIsBoundedAndKeptAsItWas) {
  const ae1::ErrorReport_t report({MakeError(L"note")});
  const std::string text = WriteReport(report);
  // The 4 is the length of "note", which places the insertion right behind the text.
  const std::size_t at = text.find("note") + 4;
  // A foreign element with an attribute, a text and a CDATA section.
  const std::string rich = "<x:A xmlns:x=\"urn:o\" x:b=\"2\">t<![CDATA[<d>]]><x:C/></x:A>";
  // Inserts into a copy, because the unchanged text and its offset are used again for the counting
  // below.
  const xml::WildcardPtr_t root = ReadLog(std::string(text).insert(at, rich));
  const std::string again = WriteReport(dynamic_cast<const ae1::ErrorReport_t&>(*root.Get()));
  // The fragment must come back character for character: the CDATA section is not turned into
  // escaped text, and the prefix and the empty-element form stay.
  EXPECT_NE(again.find(rich), std::string::npos) << again;

  // An Extra carries at most 4096 foreign nodes, elements and texts alike.
  for (const std::size_t count : {std::size_t{4096}, std::size_t{4097}}) {
    std::string many;
    // Every piece is one empty element, so the number of pieces is the number of foreign nodes.
    // The report's own "note" does not use up the limit, since 4096 elements beside it are still
    // accepted.
    for (std::size_t n = 0; n < count; ++n) many += "<x:E xmlns:x=\"urn:o\"/>";
    const std::string log = std::string(text).insert(at, many);
    if (count <= 4096)
      EXPECT_NO_THROW(ReadLog(log)) << count;
    else
      EXPECT_THROW(ReadLog(log), xml::Exception_t) << count;
  }
}

TEST_F(FormatFixture_t, TheSchemasRejectUnknownBuildTypesAndMissingElements) {
  const std::string text = WriteReport(ae1::ErrorReport_t({MakeError()}));
  std::string badType = text;
  // The 20 is the length of "<Type>Release</Type>", so the whole element is exchanged and the
  // document stays well formed; only the value is wrong.
  badType.replace(badType.find("<Type>Release</Type>"), 20, "<Type>Gamma</Type>");
  EXPECT_THROW(ReadLog(badType), xml::Exception_t);
  EXPECT_NE(errtest::ValidateWithXmllint(badType), 0);
  std::string noComputer = text;
  const std::size_t from = noComputer.find("<Computer>");
  // The 11 is the length of "</Computer>", so the end tag is removed along with the element.
  const std::size_t to = noComputer.find("</Computer>") + 11;
  noComputer.erase(from, to - from);
  EXPECT_THROW(ReadLog(noComputer), xml::Exception_t);
}

TEST_F(FormatFixture_t, PrefixedDocumentReadsWhenChildrenCarryThePrefix) {
  std::string text = WriteReport(ae1::ErrorReport_t({MakeError()}));
  // Give every element the prefix "e".
  std::string prefixed;
  // Copies the text and puts "e:" behind each "<" or "</", leaving the XML declaration alone. For
  // "</Name>" the slash is written here and skipped in the source, which gives "</e:Name>";
  // without the skip it would appear twice.
  for (std::size_t i = 0; i < text.size(); ++i) {
    prefixed += text[i];
    if (text[i] == '<' && i + 1 < text.size() && text[i + 1] != '?') {
      if (text[i + 1] == '/') {
        prefixed += '/';
        ++i;
      }
      prefixed += "e:";
    }
  }
  const std::size_t ns = prefixed.find("xmlns=");
  ASSERT_NE(ns, std::string::npos);
  // Binds the namespace to the prefix instead of making it the default, so that an element
  // resolves only through its "e:". Replacing the first declaration is enough because the record
  // has no attachment, whose BinaryFile would bring a declaration of its own.
  prefixed.replace(ns, 6, "xmlns:e=");
  const xml::WildcardPtr_t root = ReadLog(prefixed);
  const auto& back = dynamic_cast<const ae1::ErrorReport_t&>(*root.Get());
  ASSERT_EQ(back.errors.size(), 1u);
  EXPECT_EQ(back.errors[0].application.name.Get(), L"Vardentis");
}

}  // namespace

// The attachments' schema check is the program's own, in one pass: every
// text of a log is taken or refused as the schema library's own check takes
// or refuses it, with the same message at the same line and column. A table
// of texts at the edges of the lexical rule (cut groups, padding where it
// may not stand, bits the padding leaves over, white space of every kind
// and place, characters the library reads by their low byte, references,
// comments, CDATA, xsi:type), then random texts of the alphabet, '=' and
// white space.
TEST_F(FormatFixture_t, AttachmentTextsAreTakenAndRefusedAsTheSchemaLibraryDoes) {
  err::RegisterErrorSchemas();
  const std::wstring path = win::GetTempFolder() + L"six.bin";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // when MakeError reads it. "foobar" is Zm9vYmFy in base64, the text searched for below.
  std::ofstream(glo::ToUtf8(path), std::ios::binary) << "foobar";
  const std::string log = WriteReport(ae1::ErrorReport_t({MakeError(L"", {{L"MiniDump", path}})}));
  const std::string written = "<Binary>Zm9vYmFy</Binary>";
  const std::size_t at = log.find(written);
  ASSERT_NE(at, std::string::npos) << log;
  // Works on a fresh copy each time, so "at" stays valid for every case.
  const auto withBinary = [&](const std::string& element) {
    return std::string(log).replace(at, written.size(), element);
  };
  // Empty when the document is taken.
  const auto ownCheck = [](const std::string& text) -> std::wstring {
    try {
      xml::IStringStream_t in(text);
      xml::CheckDocument(in, xml::ToSchemaList(ae1::GetLogSchemas()));
      return L"";
    } catch (const xml::Exception_t& e) {
      return e.GetMessage();
    }
  };
  // A parser that loads the schemas itself validates with the library's
  // check alone.
  const auto libraryCheck = [](const std::string& text) -> std::wstring {
    try {
      xml::LSParser_t parser;
      parser.SetNamespaces(true);
      parser.SetDoctypeAllowed(true);
      parser.LoadGrammars(xml::ToSchemaList(ae1::GetLogSchemas()));
      xml::IStringStream_t in(text);
      parser.Check(in.GetInput());
      return L"";
    } catch (const xml::Exception_t& e) {
      return e.GetMessage();
    }
  };
  const std::string xsiType =
      "<Binary xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xsi:type=\"xsd:base64Binary\">";
  // Padding must leave zero bits over: in "TR==" the R is 17, binary 010001, whose last four bits
  // are not zero, while g in "Zg==" is 32, binary 100000. U+0120 is taken because its low byte
  // 0x20 is a space. Some literals are split in two because a hex escape would otherwise swallow
  // the letters A or F that follow it.
  const struct {
    std::string element;
    bool taken;
  } cases[] = {
      {"<Binary>Zm9vYmFy</Binary>", true},
      {"<Binary></Binary>", true},
      {"<Binary> \n\t </Binary>", true},
      {"<Binary>  Zm9v  Ym\r\nFy\n</Binary>", true},
      {"<Binary>Z m 9 v</Binary>", true},
      {"<Binary>Zg==</Binary>", true},
      {"<Binary>Zm8=</Binary>", true},
      {"<Binary>Zm9vYg&#61;&#61;</Binary>", true},
      {"<Binary>Zm9v<!-- between -->YmFy</Binary>", true},
      {"<Binary><![CDATA[Zm9v YmFy]]></Binary>", true},
      // The library reads a character by its low byte: these it takes.
      {"<Binary>QUJ\xc3\xbf</Binary>", true},
      {"<Binary>QU\xc4\xa0JD</Binary>", true},
      {"<Binary>TWF</Binary>", false},
      {"<Binary>TWFuT</Binary>", false},
      {"<Binary>TW!u</Binary>", false},
      {"<Binary>====</Binary>", false},
      {"<Binary>A===</Binary>", false},
      {"<Binary>TQ=a</Binary>", false},
      {"<Binary>TR==</Binary>", false},
      {"<Binary>TWF=</Binary>", false},
      {"<Binary>Zg==Zg==</Binary>", false},
      {"<Binary>Zm9=YmFy</Binary>", false},
      {"<Binary>Zm9vYmFy==</Binary>", false},
      {"<Binary>T\xc3\xa9" "Fu</Binary>", false},
      {"<Binary>\xf0\x9f\x98\x80" "AAA</Binary>", false},
      {"<Binary>Zm9v&#x9;Ym&#xA;Fy</Binary>", true},
      {xsiType + "Zm9vYmFy</Binary>", true},
      {xsiType + "TQ=a</Binary>", false},
  };
  for (const auto& c : cases) {
    const std::string text = withBinary(c.element);
    const std::wstring own = ownCheck(text);
    EXPECT_EQ(own, libraryCheck(text)) << c.element;
    // Agreement alone would not show which answer is right, so the expected one is stated for each
    // case.
    EXPECT_EQ(own.empty(), c.taken) << c.element << "\n" << glo::ToUtf8(own);
  }
  // What the user reads of a refused attachment, in the note that names
  // the log set aside.
  const std::wstring refused = ownCheck(withBinary("<Binary>TQ=a</Binary>"));
  EXPECT_NE(refused.find(L"Message: value 'TQ=a' is invalid Base64-encoded binary"), std::wstring::npos)
      << glo::ToUtf8(refused);

  // The fixed seed and the plain remainders give the same 300 texts on every platform; the results
  // of the standard distributions may differ between libraries.
  std::mt19937 random(2411);
  // The letters cover the padding rule. A, Q, g and w are 0, 16, 32 and 48, whose low four bits
  // are zero, so they may stand before two pads. E is 4 and may stand only before one; z, /, + and
  // 9 may stand before none.
  const char* const pieces[] = {"A", "Q", "g", "w", "E", "z", "/", "+", "9", "=", " ", "\n", "  "};
  int taken = 0;
  for (int round = 0; round < 300; ++round) {
    std::string content;
    // Draws 0 to 13 pieces, so the empty text occurs too; the double space counts as one piece.
    for (std::size_t n = random() % 14; n > 0; --n) content += pieces[random() % std::size(pieces)];
    const std::string text = withBinary("<Binary>" + content + "</Binary>");
    const std::wstring own = ownCheck(text);
    EXPECT_EQ(own, libraryCheck(text)) << content;
    taken += own.empty() ? 1 : 0;
  }
  // Both answers are met often.
  EXPECT_GT(taken, 30);
  EXPECT_LT(taken, 270);
}
