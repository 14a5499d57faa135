// The software-update exchange: the request the program sends (its schema is
// checked with xmllint), the reading of replies through the schema map, the
// choice of the build to offer and the two settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UPD_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "upd/UPD_Binding.h"
#include "upd/UPD_Settings.h"
#include "upd/UPD_Update.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace {

// Checks the PC software exchange from the program's own data to the build that is offered,
// without contacting a server. Program supplies made-up version data, BuildRequests turns it into
// a document, and xmllint judges the written text. Replies are assembled as text, read through the
// schema map by Read and AsResponses, and passed to SelectUpdateAvailability together with the
// list of candidate part numbers. Objects taken from a reply refer into the parsed root, so each
// test keeps that root in a variable. The settings test reads its values from a registry store in
// a temporary folder.
std::string Narrow(const std::wstring& text) { return glo::ToUtf8(text); }

// A program of version 6.16.3.1234.
win::AppMetaData_t Program(const char* type, const char* partNumber = "006-A0123-00") {
  // The type given here becomes the build type sent in requests and also decides which offers the
  // program accepts. The version numbers are the lower bound that an offered build must exceed.
  return win::AppMetaData_t(vdres::BuildInfo_t{"Vardentis", "vardentis", 6, 16, 3, 1234, partNumber,
                                               "beta@korvex.example", "", type, "", "1234", "Oct 14 2010",
                                               "08:33:45", "tester", "korvex-build", ""});
}

std::string WriteRequests(const updpc2::Requests_t& requests) {
  xml::OStringStream_t out;
  requests.WriteDocument(out);
  return out.GetString();
}

// Binds the check to the schema of the PC exchange. The function it calls is declared only if
// VD_UPD_SCHEMA_DIR is defined, so this file does not compile without that macro.
bool XmllintAccepts(const std::string& bytes) { return updtest::XmllintAccepts(bytes, "PcSoftwareUpdatev2.xsd"); }

// Spelled out here, whereas updtest::Responses takes updpc2::kNamespace. The request test can thus
// compare the written namespace with a text that does not come from the program.
const char* const kNs = "http://www.korvex.com/xmlschemas/PcSoftwareUpdate/v2";

std::string Version(const std::string& numbers, const std::string& type) { return updtest::VersionXml(numbers, type); }

// The version must have four numbers with dots between them: VersionXml fetches the parts with
// at(), so "6.17" would end in std::out_of_range. The size counts kilobytes, and the selection
// test expects the default of 2048 back as the total.
std::string Update(const std::string& version, const std::string& type, unsigned size = 2048) {
  return "<Update>" + Version(version, type) + "<ChangeDescriptionFile>changes " + version +
         "</ChangeDescriptionFile><UpdateFile><Location>https://127.0.0.1/setup-" + version +
         ".exe</Location><Size>" + std::to_string(size) + "</Size></UpdateFile></Update>";
}

std::string Response(const std::string& partNumber, const std::string& updates = {}) {
  return updtest::ResponseXml(partNumber, updates);
}

using updtest::Responses;

// A reply that breaks the schema leaves here as an xml::Exception_t, which the refusal test relies
// on.
xml::WildcardPtr_t Read(const std::string& text) {
  xml::IStringStream_t stream(text, upd::GetSchemaMap());
  xml::WildcardPtr_t root;
  root.Read(stream);
  return root;
}

// The cast to a reference throws std::bad_cast if the root is of another type, so a wrong document
// fails the test at this point.
const updpc2::Responses_t& AsResponses(const xml::WildcardPtr_t& root) {
  return dynamic_cast<const updpc2::Responses_t&>(*root.Get());
}

// ------------------------------------------------------------------ request

TEST(UpdRequest, OneRequestPerCandidateWithTheProgramsVersionBuildTypeAndLanguage) {
  const win::AppMetaData_t program = Program("Beta");
  const updpc2::Requests_t requests = upd::BuildRequests(0x0407, program, 0x0601);
  // The order is part of the expectation, from the most specific number to the program's own,
  // because the selection gives earlier candidates precedence.
  const std::vector<std::wstring> expected = {L"006-A0123-W7", L"006-A0123-VS", L"006-A0123-XP", L"006-A0123-2K",
                                              L"006-A0123-00"};
  // The loop indexes both lists by the same counter, so their sizes must agree before it starts.
  ASSERT_EQ(requests.request.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const updpc2::Request_t& r = requests.request[i];
    EXPECT_EQ(r.partNumber.Get(), expected[i]);
    EXPECT_EQ(r.version.versionMajor.Get(), 6);
    EXPECT_EQ(r.version.versionMinor.Get(), 16);
    EXPECT_EQ(r.version.buildMajor.Get(), 3);
    EXPECT_EQ(r.version.buildMinor.Get(), 1234);
    EXPECT_EQ(r.version.buildType.Get(), L"Beta");
    EXPECT_EQ(r.languageID.Get(), 0x0407);
  }
  const std::string text = WriteRequests(requests);
  EXPECT_TRUE(XmllintAccepts(text)) << text;
  // The namespace is the document's default one.
  EXPECT_NE(text.find(std::string("<Requests xmlns=\"") + kNs + "\""), std::string::npos) << text;
  // The document carries the language in decimal: 0x0407 is 4 * 256 + 7 = 1031.
  EXPECT_NE(text.find("<LanguageID>1031</LanguageID>"), std::string::npos) << text;
  // Linux has no Windows version: the own number alone.
  const updpc2::Requests_t own = upd::BuildRequests(0x0409, program);
  ASSERT_EQ(own.request.size(), 1u);
  EXPECT_EQ(own.request[0].partNumber.Get(), L"006-A0123-00");
  EXPECT_TRUE(XmllintAccepts(WriteRequests(own)));
}

TEST(UpdRequest, CandidatesReplaceTheLastTwoCharactersByWindowsVersion) {
  struct Case_t {
    // The Windows version with the major number in the high byte and the minor number in the low
    // byte, so 0x0601 is 6.1. Zero stands for no Windows version.
    std::uint16_t windows;
    std::vector<std::wstring> list;
  };
  // Each version gets its own ending followed by those of the older ones, and the unchanged number
  // closes every list. 0x0400 has no ending of its own and leaves only that number, just as 0
  // does.
  const std::vector<Case_t> cases = {
      {0x0601, {L"006-A0123-W7", L"006-A0123-VS", L"006-A0123-XP", L"006-A0123-2K", L"006-A0123-00"}},
      {0x0600, {L"006-A0123-VS", L"006-A0123-XP", L"006-A0123-2K", L"006-A0123-00"}},
      {0x0501, {L"006-A0123-XP", L"006-A0123-2K", L"006-A0123-00"}},
      {0x0500, {L"006-A0123-2K", L"006-A0123-00"}},
      {0x0400, {L"006-A0123-00"}},
      {0, {L"006-A0123-00"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(upd::GetCandidatePartNumbers(L"006-A0123-00", c.windows), c.list);
  }
  EXPECT_EQ(upd::MakeOsPartNumber(L"006-A0123-00", L"W7"), L"006-A0123-W7");
  // The ending takes the place of the last two characters and is not appended, so the length stays
  // at 12.
  EXPECT_EQ(upd::MakeOsPartNumber(L"006-A0123-00", L"W7").size(), 12u);
}

TEST(UpdRequest, PartNumbersAndBuildTypesAreCheckedWhenBuiltFromProgramValues) {
  struct Case_t {
    const wchar_t* value;
    // True if the value must be accepted.
    bool partNumber;
  };
  const std::vector<Case_t> partNumbers = {
      {L"006-A0123-00", true}, {L"006-A0123-W7", true}, {L"006-a0123-00", false},
      {L"06-A0123-00", false}, {L"006-A0123-0", false}, {L"006A0123-00", false},
  };
  for (const Case_t& c : partNumbers) {
    SCOPED_TRACE(Narrow(c.value));
    if (c.partNumber) {
      EXPECT_NO_THROW(updpc2::PartNumber_t{c.value});
    } else {
      // A plain EXPECT_THROW would not do here, because the test also looks into the exception.
      // The source name and line it reports are fixed by this test, so a change to them in the
      // program has to be made here too.
      try {
        updpc2::PartNumber_t number{c.value};
        ADD_FAILURE() << "accepted";
      } catch (const glo::OutOfRange_t& e) {
        EXPECT_EQ(e.GetSourceFile(), "UPDPC2_PartNumber_t");
        EXPECT_EQ(e.GetLine(), 47);
      }
    }
  }
  for (const wchar_t* type : {L"Internal", L"Alpha", L"Beta", L"Release"}) EXPECT_NO_THROW(updpc2::BuildType_t{type});
  // The names are compared with their case, and the empty text is no build type either.
  for (const wchar_t* type : {L"release", L"RC", L""}) EXPECT_THROW(updpc2::BuildType_t{type}, glo::OutOfRange_t);
  // A program whose own build type is none of the four cannot ask.
  EXPECT_THROW(upd::BuildRequests(0x0409, Program("Nightly")), glo::OutOfRange_t);
}

// -------------------------------------------------------------------- reply

TEST(UpdReply, ARepliesMembersAreReadInOrderAndOptionalsMayBeAbsent) {
  // 32 hexadecimal digits in mixed case, which the schema must allow and the reader must hand on
  // unchanged.
  const std::string md5 = "<MD5Sum>0123456789abcdef0123456789ABCDEF</MD5Sum>";
  // The first Update has the optional elements and the second has none of them, so one document
  // shows both states. The second Response has no Update at all.
  const std::string text = Responses(
      "<Response><RequestedPartNumber>006-A0123-00</RequestedPartNumber>"
      "<AdditionalInfo>https://127.0.0.1/info</AdditionalInfo>"
      "<Update><AdditionalInfo>https://127.0.0.1/u</AdditionalInfo>" + Version("6.17.0.0", "Release") +
      "<ChangeDescriptionFile>a\nb</ChangeDescriptionFile><UpdateFile><Location>https://127.0.0.1/s.exe</Location>"
      "<Size>4294967295</Size>" + md5 + "</UpdateFile></Update>" +
      Update("6.18.0.0", "Beta") + "</Response>" + Response("006-A0123-W7"));
  EXPECT_TRUE(XmllintAccepts(text));
  const xml::WildcardPtr_t root = Read(text);
  const updpc2::Responses_t& responses = AsResponses(root);
  ASSERT_EQ(responses.response.size(), 2u);
  const updpc2::Response_t& first = responses.response[0];
  EXPECT_EQ(first.additionalInfo.Get().Get(), L"https://127.0.0.1/info");
  ASSERT_EQ(first.update.size(), 2u);
  EXPECT_EQ(first.update[0].additionalInfo.Get().Get(), L"https://127.0.0.1/u");
  // The line break inside the element belongs to the text and must not be turned into a blank.
  EXPECT_EQ(first.update[0].changeDescriptionFile.Get(), L"a\nb");
  // This is the largest 32-bit value and counts kilobytes. The offer's size in bytes is 4294967295
  // * 1024 = 4398046510080, while 32-bit arithmetic would wrap to 4294966272.
  EXPECT_EQ(first.update[0].updateFile.size.Get(), 4294967295u);
  EXPECT_EQ(first.update[0].updateFile.md5Sum.Get().Get(), L"0123456789abcdef0123456789ABCDEF");
  EXPECT_FALSE(first.update[1].additionalInfo.IsSet());
  EXPECT_FALSE(first.update[1].updateFile.md5Sum.IsSet());
  EXPECT_FALSE(responses.response[1].additionalInfo.IsSet());
  EXPECT_TRUE(responses.response[1].update.empty());
  // The 64-bit size of the offer.
  EXPECT_EQ(upd::AvailableUpdate_t(first.update[0]).GetSizeBytes(), 4294967295ull * 1024);

  // Written back: no empty AdditionalInfo, no Update for an empty list.
  const updpc2::Response_t bare(updpc2::PartNumber_t(L"006-A0123-00"), {}, {});
  // A Response without updates is a valid answer. The writer must therefore leave out the optional
  // parts entirely, since the schema check at the end sees the same text.
  const updpc2::Responses_t written({bare});
  xml::OStringStream_t out;
  written.WriteDocument(out);
  EXPECT_EQ(out.GetString().find("AdditionalInfo"), std::string::npos);
  EXPECT_EQ(out.GetString().find("<Update"), std::string::npos);
  EXPECT_TRUE(XmllintAccepts(out.GetString())) << out.GetString();
}

TEST(UpdReply, RepliesOutsideTheSchemaAreRefusedAsXmllintRefusesThem) {
  struct Case_t {
    const char* what;
    std::string text;
  };
  // The cases cover missing elements, values outside their type and a missing namespace.
  // 4294967296 is one above the largest 32-bit number, and "release" differs from a valid build
  // type by case alone.
  const std::vector<Case_t> cases = {
      {"no Response", Responses("")},
      {"no RequestedPartNumber", Responses("<Response/>")},
      {"lower-case part number", Responses(Response("006-a0123-00"))},
      {"Size beyond 32 bits",
       Responses("<Response><RequestedPartNumber>006-A0123-00</RequestedPartNumber><Update>" +
                 Version("7.0.0.0", "Release") +
                 "<ChangeDescriptionFile/><UpdateFile><Location>https://x/</Location><Size>4294967296</Size>"
                 "</UpdateFile></Update></Response>")},
      {"unknown build type", Responses(Response("006-A0123-00", Update("7.0.0.0", "release")))},
      {"short MD5",
       Responses("<Response><RequestedPartNumber>006-A0123-00</RequestedPartNumber><Update>" +
                 Version("7.0.0.0", "Release") +
                 "<ChangeDescriptionFile/><UpdateFile><Location>https://x/</Location><Size>1</Size>"
                 "<MD5Sum>abc</MD5Sum></UpdateFile></Update></Response>")},
      {"no namespace", "<Responses>" + Response("006-A0123-00") + "</Responses>"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Both judges get the same text. If only one of them refused it, the reader's rules and the
    // schema would have drifted apart.
    EXPECT_FALSE(XmllintAccepts(c.text));
    EXPECT_THROW(Read(c.text), xml::Exception_t);
  }
}

// ---------------------------------------------------------------- selection

struct Selection_t {
  // Names the case in the trace, so a failure in the shared loop can be told from the others.
  const char* what;
  const char* programType;
  // Decides how many candidates are asked for; with 0 the program's own number is the only one.
  std::uint16_t windows;
  // The content between the Responses tags; the loop adds the root around it.
  std::string responses;
  // The part number chosen ("" when none) and the version offered ("" when
  // nothing is offered).
  std::wstring partNumber;
  // A version in dotted form, compared with the text of the single build in the outcome.
  std::wstring offered;
};

TEST(UpdSelection, TheMostSpecificCandidateWithAnAcceptableNewerBuildWins) {
  const std::vector<Selection_t> cases = {
      {"a Release program is not offered a Beta", "Release", 0,
       Response("006-A0123-00", Update("6.17.0.0", "Beta")), L"006-A0123-00", L""},
      {"a Beta program is", "Beta", 0, Response("006-A0123-00", Update("6.17.0.0", "Beta")), L"006-A0123-00",
       L"6.17.0.0"},
      {"an Internal program takes Release", "Internal", 0, Response("006-A0123-00", Update("6.17.0.0", "Release")),
       L"006-A0123-00", L"6.17.0.0"},
      {"an equal version is not newer", "Release", 0, Response("006-A0123-00", Update("6.16.3.1234", "Release")),
       L"006-A0123-00", L""},
      {"an older one is not", "Release", 0, Response("006-A0123-00", Update("6.9.0.0", "Release")), L"006-A0123-00",
       L""},
      {"numbers compare as numbers", "Release", 0,
       Response("006-A0123-00", Update("6.9.9999.0", "Release") + Update("6.100.0.0", "Release")), L"006-A0123-00",
       L"6.100.0.0"},
      {"the highest of three", "Release", 0,
       Response("006-A0123-00", Update("6.17.0.0", "Release") + Update("7.0.0.0", "Release") +
                                    Update("6.65535.65535.65535", "Release")),
       L"006-A0123-00", L"7.0.0.0"},
      {"W7 answered without, own number with", "Release", 0x0601,
       Response("006-A0123-W7") + Response("006-A0123-00", Update("6.17.0.0", "Release")), L"006-A0123-00",
       L"6.17.0.0"},
      {"W7 with an update wins over the own number", "Release", 0x0601,
       Response("006-A0123-00", Update("6.18.0.0", "Release")) +
           Response("006-A0123-W7", Update("6.17.0.0", "Release")),
       L"006-A0123-W7", L"6.17.0.0"},
      {"none with an update: the first answered candidate's empty outcome", "Release", 0x0601,
       Response("006-A0123-00") + Response("006-A0123-XP", Update("6.0.0.0", "Release")), L"006-A0123-XP", L""},
      {"numbers not asked are ignored", "Release", 0,
       Response("006-A9999-00", Update("9.0.0.0", "Release")) + Response("006-A0123-00"), L"006-A0123-00", L""},
      {"no response names a candidate", "Release", 0, Response("006-A9999-00", Update("9.0.0.0", "Release")), L"",
       L""},
  };
  for (const Selection_t& c : cases) {
    SCOPED_TRACE(c.what);
    const win::AppMetaData_t program = Program(c.programType);
    const xml::WildcardPtr_t root = Read(Responses(c.responses));
    // The candidates are derived from the same program that is compared with the offers, as the
    // order of this list settles which answer is looked at first.
    const auto outcome = upd::SelectUpdateAvailability(
        AsResponses(root), upd::GetCandidatePartNumbers(program.GetPartNumber(), c.windows), program);
    // If the reply names no candidate, the result is a null pointer and not an empty outcome. The
    // loop must go on here, because the checks below use the pointer.
    if (c.partNumber.empty()) {
      EXPECT_EQ(outcome, nullptr);
      continue;
    }
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->GetRequestedPartNumber(), c.partNumber);
    // The reply has no product name; this one comes from the program's own data.
    EXPECT_EQ(outcome->GetProductName(), L"Vardentis");
    if (c.offered.empty()) {
      EXPECT_FALSE(outcome->HasUpdate());
      EXPECT_EQ(outcome->GetUpdates().GetTotalKilobytes(), 0u);
    } else {
      // At most one build is offered, even if the answer lists three. The total is then that one
      // build's 2048 kilobytes and not the 6144 of all three.
      ASSERT_EQ(outcome->GetUpdates().GetList().size(), 1u);
      EXPECT_EQ(outcome->GetUpdates().GetList()[0].version.GetText(), c.offered);
      EXPECT_EQ(outcome->GetUpdates().GetTotalKilobytes(), 2048u);
    }
  }
}

TEST(UpdSelection, VersionOrderIsNumberByNumber) {
  using V = upd::ProgramVersion_t;
  // As text "9" would come after "16", so this pair fails if the parts are compared as strings.
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_LT((V{6, 9, 0, 0}), (V{6, 16, 0, 0}));
  // A higher first number decides at once, however large the later ones are.
  EXPECT_GT((V{7, 0, 0, 0}), (V{6, 65535, 65535, 65535}));
  EXPECT_EQ((V{6, 16, 3, 1234}), (V{6, 16, 3, 1234}));
  EXPECT_LT((V{6, 16, 3, 1234}), (V{6, 16, 3, 1235}));
}

TEST(UpdSelection, AResponseForAnotherPartNumberIsAnInvalidReplyNamingIt) {
  // The reply itself is valid and names a part number, but not the one passed to the constructor
  // below. The exception must carry the number found in the reply, not the one that was asked for.
  const xml::WildcardPtr_t root = Read(Responses(Response("006-A0123-W7")));
  try {
    upd::UpdateAvailability_t outcome(AsResponses(root).response[0], L"006-A0123-00", Program("Release"));
    ADD_FAILURE() << "accepted";
  } catch (const upd::InvalidResponse_t& e) {
    EXPECT_EQ(e.GetValue(), L"006-A0123-W7");
  }
}

// ----------------------------------------------------------------- settings

TEST(UpdSettings, TheDefaultsAndTheMachineValuesJoinedAsTheyStand) {
  // A null key stands for a machine without settings. The two defaults form a path only because
  // the prefix ends in a slash, and unlike GetPcRequestPath these functions put none in front.
  EXPECT_EQ(upd::ReadUpdateUrlPath(nullptr) + upd::ReadUpdateServletName(nullptr), L"support/PCSoftwareUpdate.jsp");
  const auto path = vdtest::MakeTempDir("machine") / "registry.sqlite";
  std::shared_ptr<win::RegStore_t> store;
  // Open returns 0 on success. The keys below are made from this store, so the test stops here if
  // it could not be opened.
  ASSERT_EQ(win::RegStore_t::Open(path.wstring(), false, store), 0);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", true);
  const win::RegKey_t company(root, L"Software\\Korvex\\");
  // The key without the values: the defaults.
  EXPECT_EQ(upd::ReadUpdateUrlPath(&company), L"support/");
  EXPECT_EQ(upd::ReadUpdateServletName(&company), L"PCSoftwareUpdate.jsp");
  // The prefix has no slash at its end on purpose of the check below: joined with "Check.jsp" it
  // must give "beta/updatesCheck.jsp".
  company.SetStringValue(L"UpdateUrlPath", L"beta/updates");
  company.SetStringValue(L"UpdatePCUpdateServletName", L"Check.jsp");
  // Read afresh: a change counts at once, and no slash is added.
  EXPECT_EQ(upd::ReadUpdateUrlPath(&company) + upd::ReadUpdateServletName(&company), L"beta/updatesCheck.jsp");
  // A value of another type is no text: the default.
  const std::uint32_t number = 5;
  // This overwrites the text stored above under the same name. The reader must fall back to the
  // default without an exception, whereas a port of the wrong type makes ServerSettings_t throw.
  company.SetValue(L"UpdateUrlPath", 4, &number, sizeof number);
  EXPECT_EQ(upd::ReadUpdateUrlPath(&company), L"support/");
}

}  // namespace
