// Web-link languages: the user's code, the names of codes, and which entry
// of a localized token a user gets.

#include <gtest/gtest.h>

#include <string>

#include "WLX_TestLinks.h"
#include "geo/GEO_Position.h"
#include "map/features/MAP_NearestFeatures.h"
#include "wlx/WLX_Binding.h"
#include "wlx/WLX_BuiltInLinks.h"
#include "wlx/WLX_Languages.h"
#include "wlx/WLX_WebLinkFile.h"

namespace {

using wlxtest::Link_t;

// The low ten bits of a Windows language id hold the language and the rest its regional variant.
// 0x0407 gives DEU, yet 0x0C07, also German, gives ENU, so the whole id has to match. 0x0816 and
// 0x0416 differ just in the variant and give PTG and PTB. An id without a code of its own, such as
// 0, falls back to ENU.
TEST(WlxLanguages, AResourceLanguageGivesItsCodeInAllSixteenBits) {
  struct Case_t {
    std::uint16_t id;
    const wchar_t* code;
  };
  const Case_t cases[] = {
      {0x0407, L"DEU"}, {0x0C07, L"ENU"}, {0x0C04, L"ENU"}, {0x0816, L"PTG"}, {0x0416, L"PTB"},
      {0x0409, L"ENU"}, {0x0809, L"ENU"}, {0x0404, L"CHT"}, {0x0804, L"CHS"}, {0x040A, L"ESP"},
      {0x0C0A, L"ENU"}, {0x0424, L"SLV"}, {0x041B, L"SKY"}, {0x0000, L"ENU"},
  };
  for (const Case_t& c : cases) EXPECT_EQ(wlx::GetLanguageCode(c.id), c.code) << std::hex << c.id;
  // The program's own table is English (United States).
  EXPECT_EQ(wlx::GetUserLanguageCode(), L"ENU");
}

TEST(WlxLanguages, CodesAreNamedFromTheStringTable) {
  struct Case_t {
    const wchar_t* code;
    const wchar_t* name;
  };
  // Codes are matched with regard to case: "enu" is as unknown as "XYZ" or an empty code. An
  // unknown code yields a readable name and no error.
  const Case_t cases[] = {
      {L"PTG", L"Portuguese"},   {L"PTB", L"Portuguese(Brazil)"}, {L"ESP", L"Spanish"},
      {L"SKY", L"Slovak"},       {L"CHT", L"Traditional Chinese"}, {L"DEU", L"German"},
      {L"enu", L"Unknown Language"}, {L"XYZ", L"Unknown Language"}, {L"", L"Unknown Language"},
  };
  for (const Case_t& c : cases) EXPECT_EQ(wlx::GetLanguageName(c.code), c.name) << c.code;
}

// Puts the tokens into an otherwise default link and reads it from memory for the given language,
// so no file is needed.
std::wstring NameFor(const std::string& displayName, const wchar_t* language) {
  Link_t link;
  link.displayName = displayName;
  return wlx::WebLinkFile_t(L"l.wlx", link.Text(), language).GetDisplayName();
}

// The fallback goes by position, not by language. When a language occurs twice, its first entry
// wins.
TEST(WlxLanguages, ALocalizedTextIsTheUsersEntryElseTheFirst) {
  const std::string fraThenEnu =
      R"(<token xsi:type="LocalizedLiteral_t"><content string="Carte" language="FRA"/>)"
      R"(<content string="Map" language="ENU"/></token>)";
  EXPECT_EQ(NameFor(fraThenEnu, L"DEU"), L"Carte");  // not the English entry
  EXPECT_EQ(NameFor(fraThenEnu, L"ENU"), L"Map");
  const std::string twoGerman =
      R"(<token xsi:type="LocalizedLiteral_t"><content string="Map" language="ENU"/>)"
      R"(<content string="Karte" language="DEU"/><content string="Landkarte" language="DEU"/></token>)";
  EXPECT_EQ(NameFor(twoGerman, L"DEU"), L"Karte");
}

TEST(WlxLanguages, ADisplayNameWithoutASelectionShowsAQuestionMarkPerValue) {
  EXPECT_EQ(NameFor(R"(<token xsi:type="Literal_t" content="Near "/><token xsi:type="Value_t" format="FEATURE_NAME"/>)",
                    L"ENU"),
            L"Near ?");
  EXPECT_EQ(NameFor(R"(<token xsi:type="LocalizedValue_t"><value format="LAT_DEFAULT" language="ENU"/></token>)"
                    R"(<token xsi:type="Value_t" format="LON_DEFAULT"/>)",
                    L"ENU"),
            L"??");
}

TEST(WlxLanguages, ALinkIsOfferedOnlyInItsLanguages) {
  Link_t german;
  german.languages = "DEU";
  EXPECT_FALSE(wlx::WebLinkFile_t(L"de.wlx", german.Text(), L"ENU").IsLanguageSupported());
  EXPECT_TRUE(wlx::WebLinkFile_t(L"de.wlx", german.Text(), L"DEU").IsLanguageSupported());
  // The user's language may stand anywhere in the list, here in second place.
  german.languages = "FRA DEU";
  EXPECT_TRUE(wlx::WebLinkFile_t(L"de.wlx", german.Text(), L"DEU").IsLanguageSupported());
}

// The text is made from the parsed number, so leading zeros vanish: "0012" becomes "12".
TEST(WlxLanguages, TheVersionIsWrittenInFullDecimalDigits) {
  EXPECT_EQ(wlx::WebLinkFile_t(L"v.wlx", wlxtest::MakeLink("4294967295"), L"ENU").GetVersionText(), L"4294967295");
  EXPECT_EQ(wlx::WebLinkFile_t(L"v.wlx", wlxtest::MakeLink("0012"), L"ENU").GetVersionText(), L"12");
}

TEST(WlxLanguages, TheBuiltInMapLinkGivesGermanUsersTheGermanHostAndOthersTheFirst) {
  const std::string bytes = wlx::LoadBuiltInLink(10849);
  // Positions are in semicircles, where 2 to the power 31 is 180 degrees. 536870912 is 2 to the
  // power 29, a quarter of that, hence 45.
  const map::NrstFeature_t place(geo::Position_t(536870912, 0));  // 45 N, 0 E
  struct Case_t {
    const wchar_t* language;
    const wchar_t* url;
  };
  const Case_t cases[] = {
      {L"DEU", L"https://maps.google.de/maps?ll=45,0&t=k&z=17"},
      {L"ENU", L"https://maps.google.com/maps?ll=45,0&t=k&z=17"},
      {L"FRA", L"https://maps.google.com/maps?ll=45,0&t=k&z=17"},
  };
  for (const Case_t& c : cases) {
    // The language is fixed when the file object is built, so each case parses the bytes anew.
    // French is supported by the link although its host token has no French entry, and so it gets
    // the first host.
    const wlx::WebLinkFile_t file(L"googlemaps.wlx", bytes, c.language);
    EXPECT_TRUE(file.IsLanguageSupported()) << c.language;
    EXPECT_EQ(file.BuildUrl(place).Get(), c.url) << c.language;
  }
  EXPECT_EQ(wlx::WebLinkFile_t(L"googlemaps.wlx", bytes, L"DEU").GetDisplayName(),
            L"Satellitenbilder auf maps.google.de anzeigen");
}

}  // namespace
