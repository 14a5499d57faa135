// Opening GPX files: the version by namespace, refusals with the parser's
// text, the one-time repair of characters XML does not allow, and the
// hardened parser underneath.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GpxexTestFiles.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "win/WIN_Folders.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

using gpxtest::Gpx10;
using gpxtest::Gpx11;
using gpxtest::WriteTestFile;

// A refusal leaves here as an exception; RefusalOf turns it into its message.
std::unique_ptr<gpxex::DocumentIntf_t> Open(const std::filesystem::path& path) {
  return gpxex::CreateDocument(glo::FromUtf8(path.string()));
}

// The tree belongs to the document, so callers keep the document in a variable for as long as they
// use the reference.
const gpx11::gpxType& Tree11(const gpxex::DocumentIntf_t& document) {
  const auto* doc11 = dynamic_cast<const gpxex::Document11_t*>(&document);
  if (!doc11 || !doc11->GetTree()) throw std::runtime_error("not a GPX 1.1 document with a tree");
  return *doc11->GetTree();
}

// The files the repair leaves in the program's temporary folder.
std::size_t RepairCopiesLeft() {
  std::size_t count = 0;
  // Told by the name's prefix and counted in the top folder alone. Tests compare the count before
  // and after an opening instead of expecting zero, so copies left by something else do not
  // disturb them.
  for (const auto& entry : std::filesystem::directory_iterator(glo::ToUtf8(win::GetAppTempFolder())))
    if (entry.path().filename().string().rfind("gpx", 0) == 0) ++count;
  return count;
}

// The message of the gpxex::InvalidGpxFile_t that opening raises; fails the
// test when another outcome happens.
std::wstring RefusalOf(const std::filesystem::path& path) {
  // Any other type of exception passes through and fails the calling test by itself.
  try {
    Open(path);
  } catch (const gpxex::InvalidGpxFile_t& e) {
    return e.GetMessage();
  }
  // This failure does not stop the test. The empty message returned next then fails the caller's
  // searches as well.
  ADD_FAILURE() << "opened " << path;
  return {};
}

TEST(Factory, VersionIsToldByTheRootNamespaceAndTheCodePageIsAlwaysUtf8) {
  // The single byte E9 is é in ISO-8859-1 but no complete UTF-8 sequence, so the name can come out
  // right only if the declared encoding is followed. In UTF-8 the same letter is C3 A9, as in the
  // first two cases.
  const std::string latin1Name = "Caf\xE9";  // é in ISO-8859-1
  struct Case_t {
    std::string bytes;
    bool version11;
  } cases[] = {
      {Gpx10("<wpt lat=\"1\" lon=\"2\"><name>Caf\xC3\xA9</name></wpt>"), false},
      {Gpx11("<wpt lat=\"1\" lon=\"2\"><name>Caf\xC3\xA9</name></wpt>"), true},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + gpxtest::kGpx11Open + "><wpt lat=\"1\" lon=\"2\"><name>" +
           latin1Name + "</name></wpt></gpx>",
       true},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + gpxtest::kGpx10Open + "><wpt lat=\"1\" lon=\"2\"><name>" +
           latin1Name + "</name></wpt></gpx>",
       false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto document = Open(WriteTestFile(c.bytes));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->IsEmpty());
    // 65001 is the Windows number for UTF-8. It is expected for the ISO-8859-1 files too, because
    // the texts in the tree are UTF-8 whatever the file was in. Document11_t::Read, tested further
    // down, reports the declared page instead.
    EXPECT_EQ(document->GetCodePage(), 65001);
    if (c.version11) {
      // Asserted first, so that a wrong type ends the test here and not with the exception of
      // Tree11.
      ASSERT_NE(dynamic_cast<const gpxex::Document11_t*>(document.get()), nullptr);
      EXPECT_EQ(glo::FromUtf8(*Tree11(*document).wpt()[0].name()).back(), L'\u00E9') << "name read in its encoding";
    } else {
      ASSERT_NE(dynamic_cast<const gpxex::Document10_t*>(document.get()), nullptr);
    }
  }
}

TEST(Factory, InvalidFilesAreRefusedWithTheParsersTextNamingFileLineAndColumn) {
  const std::string cases[] = {
      // The 1.1 namespace fixes its version.
      "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.0\" creator=\"t\"/>",
      // A waypoint needs its latitude.
      Gpx11("\n<wpt lon=\"2\"/>"),
      // Not well-formed.
      Gpx11("<wpt lat=\"1\" lon=\"2\">"),
      // Elements out of the sequence of GPX 1.1.
      Gpx11("<trk/><wpt lat=\"1\" lon=\"2\"/>"),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    const auto path = WriteTestFile(bytes);
    // Taken before the opening, so the comparison at the end shows that a refused file leaves no
    // copy behind.
    const std::size_t before = RepairCopiesLeft();
    const std::wstring message = RefusalOf(path);
    EXPECT_NE(message.find(glo::FromUtf8(path.string())), std::wstring::npos) << glo::ToUtf8(message);
    // Here the position just has to be present; its exact numbers are checked in
    // AValueTheSchemaRefusesIsNamedInTheUsersFile.
    EXPECT_NE(message.find(L"line: "), std::wstring::npos);
    EXPECT_NE(message.find(L"char: "), std::wstring::npos);
    EXPECT_EQ(RepairCopiesLeft(), before);
  }
}

TEST(Factory, AValidDocumentOutsideBothGpxNamespacesIsRefused) {
  // Valid against a carried schema, but no GPX file.
  const std::string bytes = "<?xml version=\"1.0\"?><WaypointExtension xmlns=\"" + gpxtest::kV3 +
                            "\"><DisplayMode>SymbolOnly</DisplayMode></WaypointExtension>";
  // Nothing is wrong with the XML itself, so the refusal has to come from the choice of version by
  // namespace.
  EXPECT_THROW(Open(WriteTestFile(bytes)), gpxex::InvalidGpxFile_t);
}

TEST(Factory, TheParserCallsACharacterXmlDoesNotAllowAnInvalidCharacter) {
  // The repair is chosen by this text of the parser.
  xml::IStringStream_t stream(Gpx11(std::string("<wpt lat=\"1\" lon=\"2\"><name>A\x01</name></wpt>")));
  try {
    // The reader parses in its constructor, so the exception is due on this line and FAIL is
    // reached only when the text was accepted.
    xml::Reader_t reader(stream, gpxex::MakeSchemaSet());
    FAIL() << "parsed";
  } catch (const xml::ParseException_t& e) {
    EXPECT_NE(e.GetMessage().find(L"invalid character"), std::wstring::npos) << glo::ToUtf8(e.GetMessage());
  }
}

TEST(Factory, RepairDropsExactlyTheCharactersXmlDoesNotAllow) {
  // Four UTF-8 bytes for one code point. A filter that worked in 16-bit units would see two
  // surrogates here and wrongly drop the character.
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, beyond the Basic Multilingual Plane
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and B
  // is one.
  const std::string before = Gpx11("<wpt lat=\"1\" lon=\"2\"><name>A\x01" "B</name><cmt>" + smile + "</cmt></wpt>");
  const std::string expected = Gpx11("<wpt lat=\"1\" lon=\"2\"><name>AB</name><cmt>" + smile + "</cmt></wpt>");
  // The repair is tested twice: first as a function from text to text, then below through the
  // opening of a file.
  ASSERT_TRUE(gpxex::RepairXmlCharacters(before).IsSet());
  EXPECT_EQ(gpxex::RepairXmlCharacters(before).Get(), expected);

  const std::size_t copies = RepairCopiesLeft();
  const auto document = Open(WriteTestFile(before));
  const auto& wpt = Tree11(*document).wpt()[0];
  EXPECT_EQ(*wpt.name(), "AB");
  EXPECT_EQ(*wpt.cmt(), smile);
  EXPECT_EQ(document->GetCodePage(), 65001);
  // The document is still alive here, so the copy is gone before the document is and its content
  // cannot depend on it.
  EXPECT_EQ(RepairCopiesLeft(), copies);
}

// Each row gives the bytes before and after. In the malformed row, C3 lacks its second byte, yet
// C3 and the bracket stay and just 01 goes. In the ISO-8859-1 row, E9 becomes C3 A9, 01 is dropped
// and A0 becomes C2 A0. The declaration changes in its encoding name alone: the blanks and quotes
// around it stay. The row with a NUL gives its length of 10, because a string built from the bare
// literal would end at the NUL.
TEST(Factory, RepairFiltersByCodePointAndTranscodesSingleByteEncodings) {
  struct Case_t {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"NUL does not end the text", std::string("<a>x\0y</a>", 10), "<a>xy</a>"},
      {"an encoded lone surrogate", "<a>x\xED\xA0\x80y</a>", "<a>xy</a>"},
      {"U+FFFE and U+FFFF", "<a>\xEF\xBF\xBEx\xEF\xBF\xBF</a>", "<a>x</a>"},
      {"tab, line feed, carriage return stay", "<a>\t\n\r\x1F</a>", "<a>\t\n\r</a>"},
      {"malformed bytes are left to the parser", "<a>\xC3(\x01</a>", "<a>\xC3(</a>"},
      {"a UTF-8 byte order mark stays", "\xEF\xBB\xBF<a>\x02</a>", "\xEF\xBB\xBF<a></a>"},
      {"declared UTF-8", "<?xml version='1.0' encoding='utf-8'?><a>\x03</a>",
       "<?xml version='1.0' encoding='utf-8'?><a></a>"},
      {"ISO-8859-1 becomes UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9\x01\xA0</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9\xC2\xA0</a>"},
      {"Windows 1252 becomes UTF-8", "<?xml version=\"1.0\" encoding = \"windows-1252\" ?><a>\x80\x01</a>",
       "<?xml version=\"1.0\" encoding = \"UTF-8\" ?><a>\xE2\x82\xAC</a>"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const auto repaired = gpxex::RepairXmlCharacters(c.before);
    ASSERT_TRUE(repaired.IsSet());
    EXPECT_EQ(repaired.Get(), c.after);
  }
  // Encodings the repair cannot read stay unrepaired.
  const std::string unreadable[] = {
      std::string("\xFF\xFE<\0a\0>\0\x01\0", 10),
      std::string("\0<\0a", 4),
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x01</a>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
  };
  // In order: UTF-16 little endian with its mark, UTF-16 big endian without one, an encoding the
  // repair does not support, and a UTF-8 mark that contradicts the declared ISO-8859-1. An unset
  // result means that no repair was made, which differs from a repair that found nothing to drop.
  for (const std::string& bytes : unreadable) EXPECT_FALSE(gpxex::RepairXmlCharacters(bytes).IsSet());
}

TEST(Factory, ARepairedSingleByteFileOpensWithItsCharacters) {
  // The byte 01 forces the repair and E9 shows whether recoding kept the letter. If the repaired
  // text were still declared as ISO-8859-1, the name would end in two wrong characters.
  const std::string bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + gpxtest::kGpx11Open +
                            "><wpt lat=\"1\" lon=\"2\"><name>Caf\xE9\x01</name></wpt></gpx>";
  const auto document = Open(WriteTestFile(bytes));
  EXPECT_EQ(glo::FromUtf8(*Tree11(*document).wpt()[0].name()), L"Caf\u00E9");
  EXPECT_EQ(document->GetCodePage(), 65001);
}

TEST(Factory, ARepairThatFailsAgainIsRefusedWithTheSecondMessage) {
  // The reference survives the repair (it is no character of the text) and
  // fails the second parse, which names the user's file, not a copy.
  const std::size_t copies = RepairCopiesLeft();
  const auto referenced = WriteTestFile(Gpx11("<wpt lat=\"1\" lon=\"2\"><name>&#1;</name></wpt>"));
  const std::wstring message = RefusalOf(referenced);
  // The path must be followed directly by the line, so a longer name built on the user's path
  // would not match.
  EXPECT_NE(message.find(L"File Path: " + glo::FromUtf8(referenced.string()) + L", line: "), std::wstring::npos)
      << glo::ToUtf8(message);
  EXPECT_EQ(message.find(L".tmp"), std::wstring::npos) << glo::ToUtf8(message);
  EXPECT_EQ(RepairCopiesLeft(), copies);

  // A file the repair cannot read keeps the first failure, naming itself.
  std::string utf16 = std::string("\xFF\xFE", 2);
  // Each ASCII character becomes its own byte and a zero byte, which is UTF-16 little endian. This
  // works because the text holds nothing beyond ASCII.
  for (const char c : Gpx11("<wpt lat=\"1\" lon=\"2\"><name>\x01</name></wpt>")) utf16 += std::string{c, '\0'};
  const auto path = WriteTestFile(utf16);
  const std::wstring first = RefusalOf(path);
  EXPECT_NE(first.find(glo::FromUtf8(path.string())), std::wstring::npos) << glo::ToUtf8(first);
  EXPECT_EQ(RepairCopiesLeft(), copies);
}

// A value its type refuses: the parser calls it an invalid character too.
// The refusal names the user's file with the line and column of the value,
// after a repair or without one (the value is on the fourth line).
TEST(Factory, AValueTheSchemaRefusesIsNamedInTheUsersFile) {
  // 1e1 is refused because xsd:decimal has no exponent form. In the second case the control
  // character stands on the line before the value, so dropping it leaves the value's line and
  // column as they were, and both cases can expect the same position.
  struct Case_t {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing to repair", Gpx11("\n<wpt lat=\"1\" lon=\"2\">\n<ele>1e1</ele></wpt>")},
      {"a control character repaired first",
       Gpx11(std::string("\n<wpt lat=\"1\" lon=\"2\"><name>A\x01</name>\n<ele>1e1</ele></wpt>"))},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = WriteTestFile(c.bytes);
    const std::size_t copies = RepairCopiesLeft();
    const std::wstring message = RefusalOf(path);
    // The ele element with its value takes 14 characters, so column 15 is the place right after
    // its end tag.
    EXPECT_NE(message.find(L"File Path: " + glo::FromUtf8(path.string()) + L", line: 4, char: 15\n"), std::wstring::npos)
        << glo::ToUtf8(message);
    EXPECT_EQ(RepairCopiesLeft(), copies);
  }
}

TEST(Factory, ExternalEntitiesReadNothingAndConnectNowhere) {
  // A listener on the loopback address that the document points at.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero, so the system picks a free one; getsockname reads it back for the URL.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // From here on the system completes connections by itself and queues them, so a connection made
  // during the parse would still be waiting for accept afterwards.
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";

  const auto secret = WriteTestFile("SECRET", "secret.txt");
  const std::string bytes = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY local SYSTEM \"file://" +
                            secret.string() + "\"><!ENTITY remote SYSTEM \"" + url + "\">]>" + gpxtest::kGpx11Open +
                            "><wpt lat=\"1\" lon=\"2\"><name>&local;&remote;</name></wpt></gpx>";
  try {
    const auto document = Open(WriteTestFile(bytes));
    // An entity that was read would have put the content of the file into the name.
    EXPECT_EQ(Tree11(*document).wpt()[0].name()->find("SECRET"), std::string::npos);
  } catch (const gpxex::InvalidGpxFile_t&) {
    // Refusing the document is as good as reading nothing.
  }
  EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "the parser connected";
  close(listener);
}

TEST(Factory, AnEntityBombIsRefused) {
  // Each level names the previous one ten times.
  std::string entities = "<!ENTITY a0 \"lol\">";
  // Level i stands for 10^i copies of "lol", so a9 would expand to a thousand million copies,
  // about 3 GB, from a very short document.
  for (int i = 1; i < 10; ++i) {
    std::string refs;
    for (int k = 0; k < 10; ++k) refs += "&a" + std::to_string(i - 1) + ";";
    entities += "<!ENTITY a" + std::to_string(i) + " \"" + refs + "\">";
  }
  const std::string bytes = "<?xml version=\"1.0\"?><!DOCTYPE gpx [" + entities + "]>" + gpxtest::kGpx11Open +
                            "><wpt lat=\"1\" lon=\"2\"><name>&a9;</name></wpt></gpx>";
  EXPECT_THROW(Open(WriteTestFile(bytes)), gpxex::InvalidGpxFile_t);
}

// Calls Read on a document of a fixed version, without the factory. The code page now follows the
// declaration: ISO-8859-1 gives 1252, and an encoding without a page of its own leaves the 65001
// of a new document.
TEST(Factory, ReadTakesOneVersionAndTheDeclaredCodePage) {
  struct Case_t {
    std::string bytes;
    std::int32_t codePage;
  } cases[] = {
      {Gpx11("<wpt lat=\"1\" lon=\"2\"/>"), 65001},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + gpxtest::kGpx11Open + "/>", 1252},
      // No code page of its own: the document keeps the one it had.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>" + gpxtest::kGpx11Open + "/>", 65001},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.bytes);
    gpxex::Document11_t document;
    EXPECT_TRUE(document.IsEmpty());
    xml::IStringStream_t stream(c.bytes);
    document.Read(stream);
    EXPECT_FALSE(document.IsEmpty());
    EXPECT_EQ(document.GetCodePage(), c.codePage);
  }
  // A GPX 1.0 document is no GPX 1.1 document, nor the other way round.
  gpxex::Document11_t document11;
  xml::IStringStream_t stream10(Gpx10(""));
  // The wrong version raises the exception of the XML layer here, not InvalidGpxFile_t, and the
  // document stays empty: a failed read leaves no partial content.
  EXPECT_THROW(document11.Read(stream10), xml::Exception_t);
  EXPECT_TRUE(document11.IsEmpty());
  gpxex::Document10_t document10;
  xml::IStringStream_t stream11(Gpx11(""));
  EXPECT_THROW(document10.Read(stream11), xml::Exception_t);
  xml::IStringStream_t stream10b(Gpx10("<wpt lat=\"1\" lon=\"2\"/>"));
  // The same object whose read has just failed takes a proper document, so a failure does not
  // spoil it for later use.
  document10.Read(stream10b);
  EXPECT_FALSE(document10.IsEmpty());
}

}  // namespace
