// The updater's engine without windows: the unit software exchange's
// documents (the request checked with xmllint against schema 9828), its
// server settings, the unit firmware update records and the offline package.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "UPD_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_Utilities.h"
#include "support/TestEnv.h"
#include "upd/UPD_ServerSettings.h"
#include "upd/UPD_UnitFirmwareUpdate.h"
#include "upd/UPD_Update.h"
#include "upd/updunit3/UPDUNIT3_Binding.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_RegValue.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace {

namespace fs = std::filesystem;

// Checks the unit software exchange, its server settings, the firmware records and the offline
// package without contacting a server. Replies are put together as text from the inside out, by
// UnitUpdateXml, UnitResponseXml and UnitReply, then go through ParseUnit and AsUnitResponses to
// typed objects and on to the record code. Requests take the opposite way, from a product through
// BuildUnitRequests to text. Where xmllint is called, it judges the same text against the schema,
// so the program's classes and the schema are held to each other. Settings tests use a registry
// store in a temporary folder, and package tests write their input to files.
const std::string kUnitNs = "http://www.korvex.com/xmlschemas/UnitSoftwareUpdate/v3";

// Takes the base class, so request and response documents go through the same writer and can be
// compared as text.
std::string UnitDocument(const xml::Wildcard_t& root) {
  xml::OStringStream_t out;
  root.WriteDocument(out);
  return out.GetString();
}

// The document without the blanks the writer puts between elements.
std::string Compact(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '>') {
      // Blanks are dropped only if the next visible character is '<', so element text that starts
      // with a blank keeps it. For "<A>  <B>" i moves to the last blank and the loop's ++i then
      // lands on '<'. With no blank between the tags, next is i + 1 and i stays unchanged.
      std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
      out += '>';
      if (next != std::string::npos && text[next] == '<') i = next - 1;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The one region carries the build type Beta, whatever the arguments. Later tests depend on that:
// they expect Release in the request and in the record, which shows that this text is not passed
// on.
upd::UnitProduct_t Product(const std::string& partNumber, std::uint8_t region = 14, std::uint16_t major = 3,
                           std::uint16_t minor = 5, const std::string& transfer = "USB") {
  upd::UnitProduct_t product;
  product.name = "Trailmate";
  product.description = "Trailmate " + partNumber;
  product.transferType = transfer;
  product.regions.push_back({region, major, minor, "Beta"});
  product.partNumber = partNumber;
  return product;
}

// An Update element of a reply; empty optional texts are left out.
struct UnitOffer_t {
  std::string description = "System software";
  int region = 14;
  // The content of the Version element as ready XML. A test that replaces it must give the build
  // type again along with both numbers.
  std::string version = "<VersionMajor>3</VersionMajor><VersionMinor>10</VersionMinor><BuildType>Beta</BuildType>";
  // An empty string means that the element is left out, so an element that is present but empty
  // cannot be made with these three.
  std::string changes{}, notes{}, info{};
  std::string size = "1200";
  std::string md5{};
};

std::string UnitUpdateXml(const UnitOffer_t& o) {
  std::string x = "<Update><Description>" + o.description + "</Description><RequestedRegionId>" +
                  std::to_string(o.region) + "</RequestedRegionId>";
  if (!o.info.empty()) x += "<AdditionalInfo>" + o.info + "</AdditionalInfo>";
  x += "<Version>" + o.version + "</Version>";
  if (!o.changes.empty()) x += "<ChangeDescription>" + o.changes + "</ChangeDescription>";
  if (!o.notes.empty()) x += "<Notes>" + o.notes + "</Notes>";
  x += "<UpdateFile><Location>https://127.0.0.1/u/" + std::to_string(o.region) + ".rgn</Location><Size>" + o.size +
       "</Size>";
  if (!o.md5.empty()) x += "<MD5Sum>" + o.md5 + "</MD5Sum>";
  return x + "</UpdateFile></Update>";
}

// The licence location is written even when there are no updates, because a unit Response without
// it is refused. With the default argument the result is a valid answer that offers nothing.
std::string UnitResponseXml(const std::string& partNumber, const std::string& updates = {}) {
  return "<Response><RequestedPartNumber>" + partNumber +
         "</RequestedPartNumber><LicenseLocation>https://127.0.0.1/licence.txt</LicenseLocation>" + updates +
         "</Response>";
}

// The namespace stands on the root as the default one, so the nested elements made by the other
// helpers belong to it without a prefix.
std::string UnitReply(const std::string& content, const std::string& root = "Responses") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " xmlns=\"" + kUnitNs + "\">" + content + "</" +
         root + ">";
}

// The schema map passed to the stream ties the text to the classes of this exchange. A refused
// document leaves here as an xml::Exception_t, which the refusal test catches.
xml::WildcardPtr_t ParseUnit(const std::string& text) {
  xml::IStringStream_t stream(text, updunit3::GetSchemaMap());
  xml::WildcardPtr_t root;
  root.Read(stream);
  return root;
}

// The result refers to the object that root holds, so callers keep root in a variable for as long
// as they read from it. A document that parsed as another type ends in a runtime_error, and no
// null reference can come out.
const updunit3::Responses_t& AsUnitResponses(const xml::WildcardPtr_t& root) {
  const auto* responses = dynamic_cast<const updunit3::Responses_t*>(root.Get());
  if (responses == nullptr) throw std::runtime_error("not a Responses document");
  return *responses;
}

// ------------------------------------------------------------ documents

TEST(UnitExchange, TheWrittenRequestIsValidAndRegionIdsKeepTheirSign) {
  const updunit3::Version_t version(3, 5, updunit3::BuildType_t(L"Release"));
  std::vector<updunit3::Region_t> regions;
  // Both ends of the signed byte are in the list, along with the values around zero. The order
  // matters, since the loop at the end compares the regions read back by index.
  for (int id : {-128, -1, 0, 14, 127}) regions.emplace_back(static_cast<std::int8_t>(id), version);
  const updunit3::Requests_t requests({updunit3::Request_t(updunit3::PartNumber_t(L"006-B0417-00"),
                                                           updunit3::TransferType_t(L"Card"), regions)});
  const std::string text = UnitDocument(requests);
  EXPECT_TRUE(updtest::XmllintAccepts(text, "UnitSoftwareUpdatev3.xsd")) << text;
  EXPECT_NE(text.find("xmlns=\"" + kUnitNs + "\""), std::string::npos);
  EXPECT_EQ(text.find("schemaLocation"), std::string::npos);
  // Reading the written text again shows that the sign survives both directions, which the schema
  // check alone would not tell.
  const xml::WildcardPtr_t back = ParseUnit(text);
  const auto* read = dynamic_cast<const updunit3::Requests_t*>(back.Get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->request[0].region.size(), 5u);
  const int expected[] = {-128, -1, 0, 14, 127};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(read->request[0].region[i].regionId.Get(), expected[i]);

  // A region byte above 127 goes out negative.
  upd::UnitProduct_t product = Product("006-B0417-00", 200);
  // 200 does not fit a signed byte: the same eight bits read as 200 - 256 = -56, which is what the
  // document must carry.
  const std::string sent = UnitDocument(upd::BuildUnitRequests({product}));
  EXPECT_NE(Compact(sent).find("<RegionId>-56</RegionId>"), std::string::npos) << sent;
}

// Tries the widths of the numbers from both sides: Size up to 2^32 - 1 = 4294967295 and the
// version numbers up to 2^16 - 1 = 65535. A narrower or signed type on the way would change the
// upper values.
TEST(UnitExchange, ValuesAtTheEndsOfTheirRangesReadExactly) {
  UnitOffer_t low, high;
  low.size = "0";
  low.version = "<VersionMajor>0</VersionMajor><VersionMinor>0</VersionMinor><BuildType>Release</BuildType>";
  high.size = "4294967295";
  high.version = "<VersionMajor>65535</VersionMajor><VersionMinor>65535</VersionMinor><BuildType>Beta</BuildType>";
  // This has 35 characters and the last three are no hexadecimal digits, yet the reader must
  // accept it. The PC exchange is stricter and refuses a short digest.
  high.md5 = "0123456789abcdefABCDEF0123456789xyz";
  const xml::WildcardPtr_t root =
      ParseUnit(UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml(low) + UnitUpdateXml(high))));
  const auto& updates = AsUnitResponses(root).response[0].update;
  // The count is asserted, not just expected, because the lines below index both entries.
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].updateFile.size.Get(), 0u);
  EXPECT_EQ(updates[0].version.versionMajor.Get(), 0);
  EXPECT_EQ(updates[1].updateFile.size.Get(), 4294967295u);
  EXPECT_EQ(updates[1].version.versionMajor.Get(), 65535);
  EXPECT_EQ(updates[1].version.versionMinor.Get(), 65535);
  EXPECT_FALSE(updates[0].updateFile.md5Sum.IsSet());
  // The digest keeps its text, case and length as sent.
  EXPECT_EQ(updates[1].updateFile.md5Sum.Get().Get(), L"0123456789abcdefABCDEF0123456789xyz");
}

// These types check their text in the constructor and throw OutOfRange_t, with case taken into
// account: "Serial" passes and "serial" does not.
TEST(UnitExchange, ValuesBuiltByTheProgramAreCheckedAgainstTheirRules) {
  EXPECT_NO_THROW(updunit3::TransferType_t(L"Card"));
  EXPECT_NO_THROW(updunit3::TransferType_t(L"Serial"));
  EXPECT_THROW(updunit3::TransferType_t(L"serial"), glo::OutOfRange_t);
  // Upper-case letters are allowed among the digits of the first and second group.
  EXPECT_NO_THROW(updunit3::PartNumber_t(L"0A6-B04Z7-00"));
  // The rows cover lower case, either dash missing, a character too many in front or behind, a
  // trailing blank and the empty text. The pattern must therefore match the whole value, not a
  // part of it.
  for (const wchar_t* bad : {L"006-b0417-00", L"006B0417-00", L"006-B041700", L"x006-B0417-00", L"006-B0417-00 ",
                             L"006-B0417-001", L""})
    EXPECT_THROW(updunit3::PartNumber_t{bad}, glo::OutOfRange_t) << glo::ToUtf8(bad);
  EXPECT_THROW(updunit3::BuildType_t(L"release"), glo::OutOfRange_t);
  // Through the request: nothing is built.
  EXPECT_THROW(upd::BuildUnitRequests({Product("006-b0417-00")}), glo::OutOfRange_t);
  EXPECT_THROW(upd::BuildUnitRequests({Product("006-B0417-00", 14, 3, 5, "serial")}), glo::OutOfRange_t);
  // An empty part number is expected to fail as Assert_t here, although PartNumber_t itself
  // answers the empty text with OutOfRange_t.
  EXPECT_THROW(upd::BuildUnitRequests({Product("")}), glo::Assert_t);
}

TEST(UnitExchange, AbsentOptionalsWriteNothingBackAndRepeatedPartNumbersAreKept) {
  // The same part number is answered twice, once with an update and once without. Both answers
  // must stay separate and in the order of the document.
  const std::string reply =
      UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml({})) + UnitResponseXml("006-B0417-00"));
  const xml::WildcardPtr_t root = ParseUnit(reply);
  const auto& responses = AsUnitResponses(root);
  ASSERT_EQ(responses.response.size(), 2u);
  EXPECT_EQ(responses.response[0].update.size(), 1u);
  EXPECT_TRUE(responses.response[1].update.empty());
  const auto& update = responses.response[0].update[0];
  EXPECT_FALSE(update.additionalInfo.IsSet());
  EXPECT_FALSE(update.changeDescription.IsSet());
  EXPECT_FALSE(update.notes.IsSet());
  // A new document is built from the parsed list and written, so the text searched below comes
  // from the objects and not from the reply. An unset optional must leave no element behind, not
  // even an empty one.
  const std::string written = UnitDocument(updunit3::Responses_t(responses.response.Get()));
  for (const char* absent : {"AdditionalInfo", "ChangeDescription", "Notes", "MD5Sum"})
    EXPECT_EQ(written.find(absent), std::string::npos) << absent;
  EXPECT_TRUE(updtest::XmllintAccepts(written, "UnitSoftwareUpdatev3.xsd")) << written;
}

TEST(UnitExchange, DocumentsOutsideTheSchemaAreRefused) {
  // The PC software namespace is not this exchange's.
  const std::string pc = updtest::Responses(updtest::ResponseXml("006-B0417-00"));
  // Except for the first row, each text leaves the schema at one point. Region 128, for example,
  // is one above the largest signed byte.
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"other namespace", pc},
      {"no licence", UnitReply("<Response><RequestedPartNumber>006-B0417-00</RequestedPartNumber></Response>")},
      {"region out of range", UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml({.region = 128})))},
      {"empty description", UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml({.description = ""})))},
      {"lower-case part number", UnitReply(UnitResponseXml("006-b0417-00"))},
  };
  for (const auto& row : rows) {
    xml::WildcardPtr_t root;
    bool refused = false;
    try {
      root = ParseUnit(row.text);
      // Refusal can take two forms: the reader throws, or it returns an object that is no
      // Responses_t. Both count, since AsUnitResponses would stop the second one.
      refused = dynamic_cast<const updunit3::Responses_t*>(root.Get()) == nullptr;
    } catch (const xml::Exception_t&) {
      refused = true;
    }
    EXPECT_TRUE(refused) << row.name;
    // xmllint must refuse the same text, which shows that the row breaks a rule of the schema and
    // not just a habit of the reader.
    EXPECT_FALSE(updtest::XmllintAccepts(row.text, "UnitSoftwareUpdatev3.xsd")) << row.name;
  }
}

// ------------------------------------------------------------ settings

class UnitSettings : public ::testing::Test {
 protected:
  // Gives each test a new store with an empty company key. Open reports success with 0; if the
  // assertion fails, gtest does not run the test body, so no test works with unopened keys.
  void SetUp() override {
    const auto path = vdtest::MakeTempDir("unitmachine") / "registry.sqlite";
    ASSERT_EQ(win::RegStore_t::Open(path.wstring(), false, m_store), 0);
    m_root = win::RegKey_t::MakeRoot(m_store, L"HKEY_LOCAL_MACHINE", true);
    m_company = win::RegKey_t(m_root, L"Software\\Korvex\\");
  }
  // Members are destroyed in reverse order, so both keys go before this pointer to the store.
  std::shared_ptr<win::RegStore_t> m_store;
  win::RegKey_t m_root;
  win::RegKey_t m_company;
};

TEST_F(UnitSettings, WithoutTheKeyOrWithAnEmptyKeyTheDefaultsServeOverHttps) {
  for (const bool keyPresent : {false, true}) {
    std::unique_ptr<upd::ServerSettings_t> settings;
    // In the first round the pointer stays null, which stands for a machine without the key. In
    // the second the key exists but holds no values. Both must lead to the same defaults.
    if (keyPresent) settings = std::make_unique<upd::ServerSettings_t>(m_company);
    EXPECT_EQ(upd::GetUnitRequestPath(settings.get()), L"/support/PWSoftwareUpdate.jsp");
    EXPECT_EQ(upd::GetPcRequestPath(settings.get()), L"/support/PCSoftwareUpdate.jsp");
    const upd::UpdateServer_t server = upd::GetUpdateServer(settings.get());
    EXPECT_EQ(server.host, L"www.korvex.com");
    EXPECT_EQ(server.port, 443);
    EXPECT_TRUE(server.IsSecure());
    EXPECT_EQ(server.testUrl, L"https://www.korvex.com/");
  }
}

TEST_F(UnitSettings, ThePathPrefixIsRunTogetherWithEitherServiceName) {
  m_company.SetStringValue(L"UpdateUrlPath", L"staging/");
  {
    // ServerSettings_t takes its values when it is built, so a new object is needed after each
    // change to the key. The block ends this one before the values change.
    const upd::ServerSettings_t settings(m_company);
    EXPECT_EQ(upd::GetUnitRequestPath(&settings), L"/staging/PWSoftwareUpdate.jsp");
    EXPECT_EQ(upd::GetPcRequestPath(&settings), L"/staging/PCSoftwareUpdate.jsp");
  }
  m_company.SetStringValue(L"UpdateUrlPath", L"staging");
  // This value replaces the service name for units alone; the PC path below keeps its default
  // name. The code adds a slash in front but none between prefix and name, so "staging" and
  // "Unit.jsp" become "/stagingUnit.jsp".
  m_company.SetStringValue(L"PellworthyServletName", L"Unit.jsp");
  const upd::ServerSettings_t settings(m_company);
  EXPECT_EQ(upd::GetUnitRequestPath(&settings), L"/stagingUnit.jsp");
  EXPECT_EQ(upd::GetPcRequestPath(&settings), L"/stagingPCSoftwareUpdate.jsp");
}

TEST_F(UnitSettings, ThePortIsTwoBytesAnd80AloneMeansPlainHttp) {
  std::uint8_t two[2];
  // The port is stored as binary data in the byte form that RegTraits_t gives an unsigned short,
  // so the test writes exactly what the reader expects.
  win::RegTraits_t<unsigned short>::Encode(80, two);
  m_company.SetValue(L"UpdateServerPort", win::kRegBinary, two, sizeof two);
  m_company.SetStringValue(L"UpdateWebServer", L"127.0.0.1");
  m_company.SetStringValue(L"UpdateTestUrl", L"http://127.0.0.1/");
  {
    const upd::ServerSettings_t settings(m_company);
    const upd::UpdateServer_t server = upd::GetUpdateServer(&settings);
    EXPECT_EQ(server.host, L"127.0.0.1");
    EXPECT_EQ(server.port, 80);
    EXPECT_FALSE(server.IsSecure());
    EXPECT_EQ(server.testUrl, L"http://127.0.0.1/");
  }
  // Only the port changes here. The connection becomes secure although the test address still
  // starts with http, so the port decides and not the address.
  win::RegTraits_t<unsigned short>::Encode(443, two);
  m_company.SetValue(L"UpdateServerPort", win::kRegBinary, two, sizeof two);
  {
    const upd::ServerSettings_t settings(m_company);
    // Read once: a change after the settings were built counts only in the
    // next run's settings.
    m_company.SetStringValue(L"UpdateWebServer", L"changed.example");
    const upd::UpdateServer_t server = upd::GetUpdateServer(&settings);
    EXPECT_EQ(server.port, 443);
    EXPECT_TRUE(server.IsSecure());
    EXPECT_EQ(server.host, L"127.0.0.1");
  }
  // The value 443 would be a good port, but it takes four bytes. It is first stored with another
  // type and then as binary, where the length alone is wrong. Both must fail in the constructor,
  // before a server can be asked for.
  const std::uint32_t four = 443;
  m_company.SetValue(L"UpdateServerPort", win::kRegDword, &four, sizeof four);
  EXPECT_THROW(upd::ServerSettings_t{m_company}, win::RegError_t);
  m_company.SetValue(L"UpdateServerPort", win::kRegBinary, &four, sizeof four);
  EXPECT_THROW(upd::ServerSettings_t{m_company}, win::RegError_t);
}

// ------------------------------------------------------------ records

TEST(UnitRecords, VersionTextsPadTheMinorNumberToTwoDigits) {
  // Two digits are a minimum and not a limit: 5 becomes "05", while 100 keeps its three digits and
  // gives "3.100".
  const struct {
    std::uint16_t major, minor;
    const char* text;
  } rows[] = {{3, 5, "3.05"}, {2, 60, "2.60"}, {3, 100, "3.100"}, {4, 7, "4.07"}, {4, 0, "4.00"}};
  // The outer parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  for (const auto& row : rows) EXPECT_EQ((upd::UnitRegion_t{14, row.major, row.minor, "Release"}.GetVersionText()), row.text);
}

TEST(UnitRecords, OnlyTheFirstRegionIsAskedAboutAlwaysAsRelease) {
  upd::UnitProduct_t product = Product("006-B0417-00", 14, 3, 5);
  product.regions.push_back({5, 9, 9, "Release"});
  // The blanks are removed first, because the expected fragment below spans several elements and
  // would not match indented text.
  const std::string text = Compact(UnitDocument(upd::BuildUnitRequests({product})));
  EXPECT_TRUE(updtest::XmllintAccepts(text, "UnitSoftwareUpdatev3.xsd")) << text;
  const std::string expected = "<Region><RegionId>14</RegionId><Version><VersionMajor>3</VersionMajor><VersionMinor>5"
                               "</VersionMinor><BuildType>Release</BuildType></Version></Region>";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  // The closing '<' in the pattern limits the search to the number 5 itself, so an identifier that
  // merely starts with 5 would not match.
  EXPECT_EQ(text.find("<RegionId>5<"), std::string::npos);
  EXPECT_EQ(text.find("Beta"), std::string::npos);
  EXPECT_NE(text.find("<TransferType>USB</TransferType>"), std::string::npos);
}

TEST(UnitRecords, AnAnswerBecomesTheRecordThePagesShow) {
  // Region 14 supplies the system version, so minor number 7 must appear as "3.07". The change
  // text and the notes use both encodings of a blank, "%20" and "+".
  UnitOffer_t system{.description = "Title (for Pellworthy)", .region = 14,
                     .version = "<VersionMajor>3</VersionMajor><VersionMinor>7</VersionMinor><BuildType>Beta</BuildType>",
                     .changes = "Faster%20maps+and+more", .notes = "Keep+it%20charged"};
  // The description has two bracketed remarks. The expected "Maps " shows that the text ends
  // before the first one and keeps the blank in front of it.
  UnitOffer_t second{.description = "Maps (region file only) then (kcd only)", .region = 5, .size = "300"};
  const xml::WildcardPtr_t root =
      ParseUnit(UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml(system) + UnitUpdateXml(second))));
  const auto records = upd::ToUnitFirmwareUpdates(AsUnitResponses(root), {Product("006-B0417-00")});
  ASSERT_EQ(records.size(), 1u);
  const upd::UnitFirmwareUpdate_t& r = records[0];
  // The record's description is that of the product, not one of those in the reply.
  EXPECT_EQ(r.description, "Trailmate 006-B0417-00");
  EXPECT_EQ(r.partNumber, "006-B0417-00");
  EXPECT_EQ(r.licenseLocation, "https://127.0.0.1/licence.txt");
  EXPECT_FALSE(r.flag);
  // The total is the sum over both files, 1200 + 300.
  EXPECT_EQ(r.totalSize, 1500);
  EXPECT_EQ(r.systemSoftwareVersion, "3.07");
  ASSERT_EQ(r.updateFiles.size(), 2u);
  // The reply says Beta for this file, but the record carries Release.
  EXPECT_EQ(r.updateFiles[0].region.buildType, "Release");
  EXPECT_EQ(r.updateFiles[0].description, "Title ");
  EXPECT_EQ(r.updateFiles[1].description, "Maps ");
  EXPECT_EQ(r.updateFiles[0].changeDescription.Get(), "Faster maps and more");
  EXPECT_EQ(r.updateFiles[0].notes.Get(), "Keep it charged");
  EXPECT_FALSE(r.updateFiles[1].notes.IsSet());
  EXPECT_EQ(r.updateFiles[1].size, 300u);
  EXPECT_EQ(r.updateFiles[1].location, "https://127.0.0.1/u/5.rgn");

  // No region-14 file: "0.0".
  const xml::WildcardPtr_t other = ParseUnit(UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml(second))));
  EXPECT_EQ(upd::ToUnitFirmwareUpdates(AsUnitResponses(other), {Product("006-B0417-00")})[0].systemSoftwareVersion, "0.0");
}

TEST(UnitRecords, ATotalBeyondTheFieldStaysAtItsLargestValue) {
  // One such file is already beyond the signed 32-bit total, whose largest value is 2147483647.
  // Two add up to 8589934590, which would wrap in 32-bit arithmetic, so the sum must be held at
  // the limit.
  const UnitOffer_t huge{.region = 5, .size = "4294967295"};
  const xml::WildcardPtr_t root =
      ParseUnit(UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml(huge) + UnitUpdateXml(huge))));
  const auto records = upd::ToUnitFirmwareUpdates(AsUnitResponses(root), {Product("006-B0417-00")});
  EXPECT_EQ(records.at(0).totalSize, std::numeric_limits<std::int32_t>::max());
}

TEST(UnitRecords, AnAnswerForAPartNumberNoProductHasFailsTheWholeRequest) {
  // The first answer belongs to a known product and the second does not. The call must throw and
  // not return the one good record, and the exception must name the number that has no product.
  const xml::WildcardPtr_t root =
      ParseUnit(UnitReply(UnitResponseXml("006-B0417-00") + UnitResponseXml("006-B9999-00")));
  try {
    upd::ToUnitFirmwareUpdates(AsUnitResponses(root), {Product("006-B0417-00")});
    FAIL() << "no failure";
  } catch (const upd::InvalidResponse_t& e) {
    EXPECT_EQ(e.GetValue(), L"006-B9999-00");
  }
}

TEST(UnitRecords, FormValuesDecodeBlanksAndEscapes) {
  EXPECT_EQ(net::UrlDecode("a%20b+c"), "a b c");
  // Decoding runs once: "%25" becomes a percent sign and "%2B" a plus sign that is not turned into
  // a blank afterwards.
  EXPECT_EQ(net::UrlDecode("100%25+sure%2B"), "100% sure+");
  // An escape with wrong digits, or one cut off at the end of the text, stays as it stands and
  // raises no error.
  EXPECT_EQ(net::UrlDecode("bad%zz%4"), "bad%zz%4");
  // The last character is two bytes in UTF-8, so the round trip also covers bytes above 127.
  EXPECT_EQ(net::UrlDecode(net::UrlEncode("<a> \"q\" \xc3\xa9")), "<a> \"q\" \xc3\xa9");
}

// ------------------------------------------------------------ offline package

fs::path WritePackage(const std::string& bytes) {
  // The bytes are written as given, so a test can also store a damaged document or one that is no
  // XML.
  const fs::path file = vdtest::MakeTempDir("package") / "Package.XML";
  vdtest::WriteFileBytes(file, bytes);
  return file;
}

TEST(OfflinePackage, OnlyTheUnitsOwnEntryGivesARecord) {
  // The unit's entry stands between two others and alone has region 5, so the checks below can
  // tell which entry was used.
  const std::string package = UnitReply(UnitResponseXml("006-A0001-00", UnitUpdateXml({})) +
                                        UnitResponseXml("006-B0417-00", UnitUpdateXml({.region = 5})) +
                                        UnitResponseXml("006-C0002-00"));
  // Unlike ToUnitFirmwareUpdates, which throws for a part number without a product, reading a
  // package passes over such entries. If none matches, the result is an empty list.
  const auto records = upd::ReadOfflinePackage(WritePackage(package).string(), {Product("006-B0417-00")});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].partNumber, "006-B0417-00");
  EXPECT_EQ(records[0].updateFiles.at(0).region.id, 5);
  EXPECT_TRUE(upd::ReadOfflinePackage(WritePackage(package).string(), {Product("006-D0003-00")}).empty());
}

TEST(OfflinePackage, AFileThatIsNoReplyIsAnInvalidResponse) {
  const std::string whole = UnitReply(UnitResponseXml("006-B0417-00", UnitUpdateXml({})));
  // The cut of 20 characters removes the 12 of "</Responses>" and 8 of the "</Response>" before
  // it. The second row is a valid document of the same exchange, but it is a request.
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"truncated", whole.substr(0, whole.size() - 20)},
      {"request document", UnitDocument(upd::BuildUnitRequests({Product("006-B0417-00")}))},
      {"not xml", "400 Bad Request"},
  };
  for (const auto& row : rows) {
    try {
      upd::ReadOfflinePackage(WritePackage(row.bytes).string(), {Product("006-B0417-00")});
      ADD_FAILURE() << row.name << ": no failure";
    } catch (const upd::InvalidResponse_t& e) {
      // An empty value separates a file that cannot be used at all from a reply with an unknown
      // part number, where the exception carries that number.
      EXPECT_TRUE(e.GetValue().empty()) << row.name;
    }
  }
  // A file that does not exist gives the same exception type, even with no product to look for.
  EXPECT_THROW(upd::ReadOfflinePackage((vdtest::MakeTempDir("package") / "missing.xml").string(), {}),
               upd::InvalidResponse_t);
}

}  // namespace
