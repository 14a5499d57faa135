// The web-link format: what the schema accepts and refuses (xmllint on the
// same fixture is the oracle), the binding of every token kind, round trips
// and the two links the program carries.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WLX_TestLinks.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "wlx/WLX_Binding.h"
#include "wlx/WLX_BuiltInLinks.h"
#include "wlx/WLX_WebLinkFile.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace {

using wlxtest::Link_t;

// The verdict of xmllint on the bytes against the project's schema.
bool XmllintAccepts(const std::string& bytes) {
  // Each call gets its own temporary folder, so bytes from an earlier case can't be read by
  // mistake. The --nonet switch keeps xmllint off the network, and --noout leaves just the exit
  // code to carry the verdict.
  const auto folder = vdtest::MakeTempDir("wlxlint");
  vdtest::WriteFileBytes(folder / "link.wlx", bytes);
  const std::string schema = vdtest::SourcePath(VD_WLX_RESOURCE_DIR).string() + "/WebLinkExtensionsv1.xsd";
  const vdtest::ProgramResult_t run =
      vdtest::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, (folder / "link.wlx").string()});
  // Most callers expect a refusal, and a program that never ran could look like one. This check
  // makes the test fail in that case instead of letting the refusal count.
  EXPECT_TRUE(run.started) << "xmllint could not be started";
  return run.exitCode == 0;
}

// Counts just xml::Exception_t as a refusal. Any other exception passes through and fails the
// running test, so a crash-like error in the reader is not mistaken for a verdict on the document.
bool ReaderAccepts(const std::string& bytes) {
  try {
    wlx::ReadWebLink(bytes, L"link.wlx");
    return true;
  } catch (const xml::Exception_t&) {
    return false;
  }
}

// The returned reference points into the object that root holds, so the caller must keep root
// alive while using it. A root of another type makes the cast throw std::bad_cast.
const wlx1::Weblink_t& AsWeblink(const xml::WildcardPtr_t& root) {
  return dynamic_cast<const wlx1::Weblink_t&>(*root.Get());
}

// Serializes the whole document from its root. The round-trip tests compare this text, feed it to
// xmllint and read it again.
std::string Write(const xml::WildcardPtr_t& root) {
  xml::OStringStream_t out;
  root->WriteDocument(out);
  return out.GetString();
}

// In xsi:type="w:Literal_t" the value is a qualified name. A schema validator resolves the prefix
// w to the link namespace and finds the type, while the reader refuses the same document. Links
// for this reader therefore have to write the kind without a prefix.
TEST(WlxSchema, APrefixedNamespacePassesTheSchemaButNamesNoTokenKind) {
  const std::string prefixed =
      std::string("<w:weblink xmlns:w=\"") + wlxtest::kNamespace +
      "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<w:displayName><w:token xsi:type=\"w:Literal_t\" content=\"Map\"/></w:displayName>"
      "<w:wlxNamespace>urn:x</w:wlxNamespace><w:version>1</w:version>"
      "<w:supportedLanguages><w:supportedLanguage>ENU</w:supportedLanguage></w:supportedLanguages>"
      "<w:url><w:token xsi:type=\"w:Value_t\" format=\"LAT_DEFAULT\"/></w:url></w:weblink>";
  EXPECT_TRUE(XmllintAccepts(prefixed));
  EXPECT_FALSE(ReaderAccepts(prefixed));

  // The counterpart: the same two tokens with unprefixed kinds pass both judges, which ties the
  // refusal above to the prefixed form and not to the tokens.
  Link_t plain;
  plain.displayName = R"(<token xsi:type="Literal_t" content="Map"/>)";
  plain.url = R"(<token xsi:type="Value_t" format="LAT_DEFAULT"/>)";
  EXPECT_TRUE(XmllintAccepts(plain.Text()));
  const xml::WildcardPtr_t root = wlx::ReadWebLink(plain.Text(), L"plain.wlx");
  EXPECT_TRUE(AsWeblink(root).url.token[0].IsValue());
}

// Every case starts from a default Link_t and changes one field, so the refusal can be traced to
// that change. Both judges must refuse, which keeps the reader as strict as the schema on these
// points.
TEST(WlxSchema, DocumentsOutsideTheSchemaAreRefusedAsXmllintRefusesThem) {
  struct Case_t {
    const char* what;
    Link_t link;
  };
  std::vector<Case_t> cases;
  // The generic parameter lets each case pass its own lambda. The changed link is copied into the
  // vector, and its text is built later in the loop.
  auto add = [&cases](const char* what, auto change) {
    Link_t link;
    change(link);
    cases.push_back({what, link});
  };
  add("displayName without token", [](Link_t& l) { l.displayName.clear(); });
  add("url without token", [](Link_t& l) { l.url.clear(); });
  add("supportedLanguages without entries", [](Link_t& l) { l.languages.clear(); });
  add("lower-case supportedLanguage", [](Link_t& l) { l.languages = "enu"; });
  add("lower-case language attribute", [](Link_t& l) {
    l.displayName = R"(<token xsi:type="LocalizedLiteral_t"><content string="x" language="enu"/></token>)";
  });
  add("code outside the list", [](Link_t& l) { l.languages = "ENG"; });
  add("format outside the list", [](Link_t& l) { l.url = R"(<token xsi:type="Value_t" format="LAT_RADIANS"/>)"; });
  // 4294967296 is 2 to the power 32, one more than the largest version the next test expects to be
  // accepted.
  add("version above 32 bits", [](Link_t& l) { l.version = "4294967296"; });
  add("negative version", [](Link_t& l) { l.version = "-1"; });
  // The base kind Token_t is abstract in the schema, so a token must name one of the concrete
  // kinds in xsi:type. Leaving the attribute out and naming the base are both refused.
  add("token without a kind", [](Link_t& l) { l.url = R"(<token content="https://test.example/"/>)"; });
  add("token of the abstract kind", [](Link_t& l) { l.url = R"(<token xsi:type="Token_t"/>)"; });
  add("literal without content", [](Link_t& l) { l.url = R"(<token xsi:type="Literal_t"/>)"; });
  // The optional elements form a sequence: creator, creatorUrl, creationDate, updateLocation. Here
  // both elements are valid by themselves and just their order is wrong.
  add("optional element out of order", [](Link_t& l) { l.optional = "<creationDate>2008-01-31</creationDate><creator>a</creator>"; });
  add("unknown element", [](Link_t& l) { l.optional = "<author>a</author>"; });
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(XmllintAccepts(c.link.Text()));
    EXPECT_FALSE(ReaderAccepts(c.link.Text()));
  }
}

// The two ends of an unsigned 32-bit number. 4294967295 would turn into -1 if it went through a
// signed int on its way to the text or the typed value.
TEST(WlxSchema, VersionsTakeTheWholeUnsignedRangeAndALiteralUrlIsValid) {
  for (const char* version : {"0", "4294967295"}) {
    SCOPED_TRACE(version);
    const std::string text = wlxtest::MakeLink(version);
    EXPECT_TRUE(XmllintAccepts(text));
    const wlx::WebLinkFile_t file(L"v.wlx", text, L"ENU");
    // The version literals are plain ASCII, so the wide string can be built by widening each char
    // from the start of the literal to its terminating zero.
    EXPECT_EQ(file.GetVersionText(), std::wstring(version, version + std::char_traits<char>::length(version)));
  }
  // The temporary root lives until the end of this full expression, which is long enough for the
  // reference that AsWeblink returns.
  EXPECT_EQ(AsWeblink(wlx::ReadWebLink(wlxtest::MakeLink("4294967295"), L"v.wlx")).version.Get(), 4294967295u);
}

// The zone is dropped, not applied: 2008-01-31+02:00 stays the 31st and is not moved to the UTC
// day before. Writing then gives the bare date, so the zone doesn't survive a round trip.
TEST(WlxSchema, ACreationDateReadsWithoutItsZoneAndIsWrittenAsADate) {
  for (const char* date : {"2008-01-31Z", "2008-01-31+02:00"}) {
    SCOPED_TRACE(date);
    Link_t link;
    link.optional = std::string("<creationDate>") + date + "</creationDate>";
    EXPECT_TRUE(XmllintAccepts(link.Text()));
    const xml::WildcardPtr_t root = wlx::ReadWebLink(link.Text(), L"d.wlx");
    const std::tm& day = AsWeblink(root).creationDate.Get().Get();
    // std::tm counts years from 1900 and months from 0, so 2008 is 108 and January is 0.
    EXPECT_EQ(day.tm_year, 108);
    EXPECT_EQ(day.tm_mon, 0);
    EXPECT_EQ(day.tm_mday, 31);
    EXPECT_NE(Write(root).find("<creationDate>2008-01-31</creationDate>"), std::string::npos) << Write(root);
  }
}

// Every kind in both collections, in an order no writer would choose by itself.
Link_t AllKinds() {
  // The two collections use different orders, so a writer that grouped tokens by kind would break
  // at least one of them. The localized tokens also mix languages: the German entry comes before
  // the English one, and the localized value has ENU and FRA.
  Link_t link;
  link.displayName =
      R"(<token xsi:type="LocalizedLiteral_t"><content string="Karte" language="DEU"/>)"
      R"(<content string="Map" language="ENU"/></token>)"
      R"(<token xsi:type="Literal_t" content=" of "/>)"
      R"(<token xsi:type="LocalizedValue_t"><value format="FEATURE_NAME" language="ENU"/>)"
      R"(<value format="ADDRESS_CITY" language="FRA"/></token>)"
      R"(<token xsi:type="Value_t" format="LAT_ORIENTATION"/>)";
  link.url = R"(<token xsi:type="Literal_t" content="https://test.example/?q="/>)"
             R"(<token xsi:type="Value_t" format="LAT_DEFAULT"/>)"
             R"(<token xsi:type="LocalizedLiteral_t"><content string="," language="ENU"/></token>)"
             R"(<token xsi:type="LocalizedValue_t"><value format="LON_DEFAULT" language="ENU"/></token>)";
  // The field takes codes separated by spaces, and each becomes an entry of its own; the round
  // trip below counts three.
  link.languages = "ENU DEU FRA";
  return link;
}

// Reduces a collection to its kinds in document order, so that one comparison checks number, kind
// and order together.
std::vector<wlx1::Token_t::Kind_t> Kinds(const wlx1::TokenCollection_t& tokens) {
  std::vector<wlx1::Token_t::Kind_t> kinds;
  for (const wlx1::TokenPtr_t& t : tokens.token) kinds.push_back(t.Get().GetKind());
  return kinds;
}

// Reads, writes, reads again and writes again. The first read is checked against the known input,
// the second against the first, and the two written texts against each other.
TEST(WlxBinding, AReadThenWriteKeepsEveryTokenItsOrderAndItsTypeAndLeavesAbsentElementsOut) {
  using K = wlx1::Token_t::Kind_t;
  const xml::WildcardPtr_t first = wlx::ReadWebLink(AllKinds().Text(), L"all.wlx");
  const wlx1::Weblink_t& a = AsWeblink(first);
  EXPECT_EQ(Kinds(a.displayName), (std::vector<K>{K::kLocalizedLiteral, K::kLiteral, K::kLocalizedValue, K::kValue}));
  EXPECT_EQ(Kinds(a.url), (std::vector<K>{K::kLiteral, K::kValue, K::kLocalizedLiteral, K::kLocalizedValue}));
  EXPECT_EQ(a.displayName.token[0].GetLocalizedLiteral().content[0].string.Get(), L"Karte");
  EXPECT_EQ(a.displayName.token[2].GetLocalizedValue().value[1].language.Get(), L"FRA");

  const std::string written = Write(first);
  // The search text has no closing bracket, so it would also find an element written empty or with
  // attributes.
  for (const char* absent : {"creator", "creatorUrl", "creationDate", "updateLocation"})
    EXPECT_EQ(written.find(std::string("<") + absent), std::string::npos) << absent;
  EXPECT_TRUE(XmllintAccepts(written)) << written;

  const xml::WildcardPtr_t second = wlx::ReadWebLink(written, L"again.wlx");
  const wlx1::Weblink_t& b = AsWeblink(second);
  // The sizes are asserted first because the loops below index both collections with the length of
  // the first one.
  ASSERT_EQ(b.displayName.token.size(), a.displayName.token.size());
  ASSERT_EQ(b.url.token.size(), a.url.token.size());
  // Equality looks at the tokens' contents, not at their addresses: the two documents hold
  // separate objects.
  for (std::size_t i = 0; i < a.displayName.token.size(); ++i) EXPECT_TRUE(b.displayName.token[i] == a.displayName.token[i]);
  for (std::size_t i = 0; i < a.url.token.size(); ++i) EXPECT_TRUE(b.url.token[i] == a.url.token[i]);
  EXPECT_EQ(b.url.token[3].Get().type.Get().Get(), L"LocalizedValue_t");
  EXPECT_EQ(b.supportedLanguages.supportedLanguage.size(), 3u);
  // The second output is compared with the first output and not with the input, because spacing or
  // attribute order may differ from the hand-written text. From the first write on, the bytes must
  // no longer change.
  EXPECT_EQ(Write(second), written);
}

// The elements are given in the order the schema demands. The xmllint check at the end shows that
// the writer keeps to that order as well.
TEST(WlxBinding, OptionalElementsThatArePresentAreWrittenBack) {
  Link_t link;
  link.optional =
      "<creator>Ann</creator><creatorUrl>https://ann.example/</creatorUrl>"
      "<creationDate>2007-05-09</creationDate><updateLocation>https://ann.example/new.wlx</updateLocation>";
  const std::string written = Write(wlx::ReadWebLink(link.Text(), L"o.wlx"));
  EXPECT_NE(written.find("<creator>Ann</creator>"), std::string::npos) << written;
  EXPECT_NE(written.find("<creationDate>2007-05-09</creationDate>"), std::string::npos);
  EXPECT_NE(written.find("<updateLocation>https://ann.example/new.wlx</updateLocation>"), std::string::npos);
  EXPECT_TRUE(XmllintAccepts(written)) << written;
}

// TokenPtr_t owns its token, and copying it makes a second object of the same concrete kind.
// Changing or destroying a copy thus leaves the source as it was.
TEST(WlxBinding, ACloneEqualsItsSourceAndAWrongKindIsAFailedCheck) {
  const xml::WildcardPtr_t root = wlx::ReadWebLink(AllKinds().Text(), L"all.wlx");
  for (const wlx1::TokenPtr_t& token : AsWeblink(root).displayName.token) {
    const wlx1::TokenPtr_t copy = token;  // clones
    EXPECT_TRUE(copy == token);
    EXPECT_NE(&copy.Get(), &token.Get());
    // The target starts as a different token, so the assignment has to replace what it holds. Even
    // against the literal " of " in the list it differs, because its text is "other".
    wlx1::TokenPtr_t assigned(std::make_unique<wlx1::Literal_t>(L"other"));
    EXPECT_FALSE(assigned == token);
    assigned = token;
    EXPECT_TRUE(assigned == token);
  }
  // The fourth display name token is the plain Value_t, so the other three accessors have to fail
  // on it.
  const wlx1::TokenPtr_t& value = AsWeblink(root).displayName.token[3];
  // Clone is called through the base class here, and the type name shows that the derived kind is
  // kept.
  EXPECT_EQ(value.Get().Clone()->type.Get().Get(), L"Value_t");
  // An accessor for the wrong kind throws and returns nothing usable. Code that doesn't know the
  // kind must ask GetKind or IsValue first.
  EXPECT_THROW(value.GetLiteral(), glo::Assert_t);
  EXPECT_THROW(value.GetLocalizedValue(), glo::Assert_t);
  EXPECT_THROW(value.GetLocalizedLiteral(), glo::Assert_t);
  EXPECT_NO_THROW(value.GetValue());
}

// Each case breaks one condition, and the valid link at the end shows that the text they are built
// from is accepted as it stands.
TEST(WlxReader, HostileOrForeignDocumentsAreRefused) {
  const std::string valid = wlxtest::MakeLink("1");
  struct Case_t {
    const char* what;
    std::string bytes;
  };
  // The DOCTYPE case cuts the valid text at its root element, because a DOCTYPE must stand before
  // the root and after any XML declaration. The oversized case appends an XML comment, which is
  // well formed after the root, so its length is what gets it refused. The foreign root keeps the
  // name weblink and differs in its namespace.
  const Case_t cases[] = {
      {"DOCTYPE", "<!DOCTYPE weblink [<!ENTITY e \"1\">]>" + valid.substr(valid.find("<weblink"))},
      {"over the size cap", valid + "<!--" + std::string(wlx::kMaxWebLinkBytes, 'x') + "-->"},
      {"another root", "<weblink xmlns=\"urn:other\"><version>1</version></weblink>"},
      {"no namespace", "<weblink><version>1</version></weblink>"},
      {"not XML", "weblink"},
      {"empty", ""},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReaderAccepts(c.bytes));
  }
  EXPECT_TRUE(ReaderAccepts(valid));
}

// This constructor reads from a path, while the one with three arguments takes the bytes directly.
// An empty file, a directory and a missing file raise the same exception type as bad content, so a
// caller needs one handler for them.
TEST(WlxReader, OnlyRegularFilesWithinTheCapAreRead) {
  const auto folder = vdtest::MakeTempDir("wlxfiles");
  vdtest::WriteFileBytes(folder / "ok.wlx", wlxtest::MakeLink("7"));
  vdtest::WriteFileBytes(folder / "empty.wlx", "");
  std::filesystem::create_directory(folder / "dir.wlx");
  EXPECT_EQ(wlx::WebLinkFile_t((folder / "ok.wlx").wstring(), L"ENU").GetVersionText(), L"7");
  for (const char* name : {"empty.wlx", "dir.wlx", "missing.wlx"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(wlx::WebLinkFile_t((folder / name).wstring(), L"ENU"), xml::Exception_t);
  }
}

std::vector<std::wstring> Codes(const wlx1::Weblink_t& link) {
  std::vector<std::wstring> codes;
  for (const wlx1::Language_t& code : link.supportedLanguages.supportedLanguage) codes.push_back(code.Get());
  return codes;
}

TEST(WlxBuiltIns, BothCarryAllTwentyFiveCodesAndTheirOwnNamespaceAndVersion) {
  struct Expected_t {
    unsigned id;
    const char* file;
    const wchar_t* version;
    const wchar_t* namespaceText;
  };
  const Expected_t expected[] = {
      {10848, "geocaching.wlx", L"3", L"http://www.korvex.com/xmlschemas/WebLinkExtensions/geocaching.com"},
      {10849, "googlemaps.wlx", L"4", L"http://www.korvex.com/xmlschemas/WebLinkExtensions/maps.google.com"},
  };
  // Asserted, not just expected, because the loop below indexes the table with 0 and 1.
  ASSERT_EQ(std::size(wlx::kBuiltInLinks), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Expected_t& e = expected[i];
    SCOPED_TRACE(e.file);
    EXPECT_EQ(wlx::kBuiltInLinks[i].resourceId, e.id);
    const std::string bytes = wlx::LoadBuiltInLink(e.id);
    // The resource built into the program must equal the file in the source tree byte for byte, so
    // an edit to the file without a rebuilt resource shows up here.
    EXPECT_EQ(bytes, vdtest::ReadFileBytes(vdtest::SourcePath(VD_WLX_RESOURCE_DIR) / e.file));
    EXPECT_TRUE(XmllintAccepts(bytes));
    const wlx::WebLinkFile_t file(wlx::kBuiltInLinks[i].fileName, bytes, L"ENU");
    EXPECT_EQ(file.GetVersionText(), e.version);
    EXPECT_EQ(file.GetNamespace(), e.namespaceText);
    const wlx1::Weblink_t& link = file.GetWeblink();
    const std::vector<std::wstring> codes = Codes(link);
    ASSERT_EQ(codes.size(), 25u);
    EXPECT_EQ(codes.front(), L"CHS");
    EXPECT_EQ(codes.back(), L"TRK");
    // A sorted range may still hold equal neighbours. Together with the next check, which looks
    // for such a pair, this proves that the codes strictly ascend and none occurs twice.
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
    // The name: one localized literal, English first, then the codes in order.
    ASSERT_EQ(link.displayName.token.size(), 1u);
    const auto& names = link.displayName.token[0].GetLocalizedLiteral().content.Get();
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[0].language.Get(), L"ENU");
    std::vector<std::wstring> rest;
    for (std::size_t n = 1; n < names.size(); ++n) rest.push_back(names[n].language.Get());
    // Taking ENU out of the supported codes must leave the same list, in the same order, as the
    // names after the first one: 24 entries on each side. English comes first because the first
    // entry is what a user without a matching one gets.
    std::vector<std::wstring> others = codes;
    others.erase(std::find(others.begin(), others.end(), L"ENU"));
    EXPECT_EQ(rest, others);
    for (const auto& name : names) EXPECT_FALSE(name.string.Get().empty()) << name.language.Get();
    EXPECT_FALSE(link.creator.IsSet() || link.creatorUrl.IsSet() || link.creationDate.IsSet() ||
                 link.updateLocation.IsSet());
  }
}

// The kinds are asserted before the tokens are opened, since an accessor of the wrong kind throws.
// The addresses are checked by their endings, which leaves the host out of the comparison.
TEST(WlxBuiltIns, TheirAddressesAreBuiltFromThePathsAndQueryKeysOfTheirServices) {
  using K = wlx1::Token_t::Kind_t;
  const wlx::WebLinkFile_t caches(L"geocaching.wlx", wlx::LoadBuiltInLink(10848), L"ENU");
  const wlx1::TokenCollection_t& c = caches.GetWeblink().url;
  ASSERT_EQ(Kinds(c), (std::vector<K>{K::kLiteral, K::kValue, K::kLiteral, K::kValue}));
  EXPECT_TRUE(c.token[0].GetLiteral().content.Get().ends_with(L"/seek/nearest.aspx?origin_lat="));
  EXPECT_EQ(c.token[1].GetValue().format.Get(), L"LAT_DEFAULT");
  EXPECT_EQ(c.token[2].GetLiteral().content.Get(), L"&origin_long=");
  EXPECT_EQ(c.token[3].GetValue().format.Get(), L"LON_DEFAULT");

  const wlx::WebLinkFile_t maps(L"googlemaps.wlx", wlx::LoadBuiltInLink(10849), L"ENU");
  const wlx1::TokenCollection_t& m = maps.GetWeblink().url;
  ASSERT_EQ(Kinds(m), (std::vector<K>{K::kLocalizedLiteral, K::kValue, K::kLiteral, K::kValue, K::kLiteral}));
  // The order of the hosts matters: a language without an entry here gets the first one, so the
  // ENU host must stay in front of the German one.
  const auto& hosts = m.token[0].GetLocalizedLiteral().content.Get();
  ASSERT_EQ(hosts.size(), 2u);
  EXPECT_EQ(hosts[0].language.Get(), L"ENU");
  EXPECT_EQ(hosts[1].language.Get(), L"DEU");
  for (const auto& host : hosts) EXPECT_TRUE(host.string.Get().ends_with(L"/maps?ll=")) << host.string.Get();
  EXPECT_EQ(m.token[2].GetLiteral().content.Get(), L",");
  EXPECT_EQ(m.token[4].GetLiteral().content.Get(), L"&t=k&z=17");
}

}  // namespace
