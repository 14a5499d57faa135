// The texts a web link builds for a selected item: the value formats, what
// an item that lacks a value does to the whole text, and the encoding of
// values in addresses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WLX_TestLinks.h"
#include "geo/GEO_Position.h"
#include "map/features/MAP_NearestFeatures.h"
#include "wlx/WLX_BuiltInLinks.h"
#include "wlx/WLX_WebLinkFile.h"

namespace {

using wlxtest::Link_t;
using wlxtest::Semicircles;

// Takes raw semicircles, so degrees go through Semicircles first. The item gets a position but no
// label, which the tests of absent names count on.
map::NrstFeature_t At(std::int32_t latitude, std::int32_t longitude) {
  return map::NrstFeature_t(geo::Position_t(latitude, longitude));
}

// EXPECT_TRUE rather than ASSERT_TRUE, which cannot be used in a function that returns a value.
// After an absent value the test goes on with "(absent)", a text no case expects, and Get is not
// called on the unset optional.
std::wstring Value(const wchar_t* format, const map::NrstFeature_t& item) {
  const glo::Optional_t<std::wstring> value = wlx::WebLinkFile_t::GetFormatValue(format, item);
  EXPECT_TRUE(value.IsSet()) << format;
  return value.IsSet() ? value.Get() : L"(absent)";
}

struct Case_t {
  const wchar_t* format;
  const wchar_t* text;
};

// A format of one of several items.
struct ItemCase_t {
  // Held by reference: the items must be declared before the array of cases and outlive it.
  const map::NrstFeature_t& item;
  const wchar_t* format;
  const wchar_t* text;
};

// Numbers print with up to six significant digits and no trailing zeros, and the case of a
// format's name does not matter. DEFAULT keeps the sign; DEGREES and the smaller parts print the
// magnitude and leave the side to SIGN or ORIENTATION. Minutes are the fraction of a degree times
// 60, after a blank and with two digits before the point: 0.125 gives " 07.5" and 0.5125 gives "
// 30.75".
TEST(WlxValues, APositionInEveryNotation) {
  // At six digits -122.5125 is a rounding tie. It comes to 1461631057.92 semicircles and is stored
  // as 1461631058, a little farther west, so it prints as -122.513.
  const map::NrstFeature_t item = At(Semicircles(47.125), Semicircles(-122.5125));
  const Case_t cases[] = {
      {L"LAT_DEFAULT", L"47.125"},        {L"LON_DEFAULT", L"-122.513"},
      {L"LAT_ORIENTATION", L"N"},         {L"LON_ORIENTATION", L"W"},
      {L"LAT_SIGN", L"+"},                {L"LON_SIGN", L"-"},
      {L"LAT_DEGREES", L"47.125"},        {L"LON_DEGREES", L"122.513"},
      {L"LAT_DEGREES_FLOOR", L"47"},      {L"LON_DEGREES_FLOOR", L"122"},
      {L"LAT_MINUTES", L" 07.5"},         {L"LAT_MINUTES_FLOOR", L" 07"},
      {L"LON_MINUTES", L" 30.75"},        {L"LON_MINUTES_FLOOR", L" 30"},
      {L"lat_default", L"47.125"},        {L"Lon_Orientation", L"W"},
  };
  for (const Case_t& c : cases) EXPECT_EQ(Value(c.format, item), c.text) << c.format;
}

// Zero has the sign + but the letters S and W: N needs a latitude above zero, and one semicircle
// is enough.
TEST(WlxValues, ZeroOneSemicircleAndMinutesNearTheirLimits) {
  const map::NrstFeature_t zero = At(0, 0);
  // One semicircle is 180 / 2^31 degrees, about 8.3819e-8. The expected text has three exponent
  // digits where glibc's printf writes two, so plain printf output would not match there.
  const map::NrstFeature_t tiny = At(1, -1);
  const map::NrstFeature_t whole = At(536870912, 0);                     // 45 degrees exactly
  // 1988410 semicircles fall just short of a sixth of a degree. At six digits 9.999996 prints as
  // 10 yet keeps the zero put before values below ten, hence " 010"; the floor form cuts to 9 and
  // gives " 09".
  const map::NrstFeature_t nearTen = At(536870912 + 1988410, 0);         // minutes 9.999996
  const ItemCase_t cases[] = {
      {zero, L"LAT_DEFAULT", L"0"},          {zero, L"LAT_SIGN", L"+"},
      {zero, L"LAT_ORIENTATION", L"S"},      {zero, L"LON_ORIENTATION", L"W"},
      {tiny, L"LAT_DEFAULT", L"8.3819e-008"}, {tiny, L"LON_DEFAULT", L"-8.3819e-008"},
      {tiny, L"LAT_ORIENTATION", L"N"},      {tiny, L"LON_ORIENTATION", L"W"},
      {whole, L"LAT_MINUTES", L" 00"},       {whole, L"LAT_MINUTES_FLOOR", L" 00"},
      {whole, L"LAT_SECONDS", L" 00"},       {whole, L"LAT_DEGREES_FLOOR", L"45"},
      {nearTen, L"LAT_MINUTES", L" 010"},    {nearTen, L"LAT_MINUTES_FLOOR", L" 09"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.format, c.item), c.text) << c.format;
}

TEST(WlxValues, SecondsArePartOfTheMinuteAndTheRoundFormsRoundHalvesAwayFromZero) {
  // 2^24 semicircles are 1.40625 degrees: 1 degree 24 minutes 22.5 seconds
  // exactly; 2^22 are 0 degrees 21 minutes 5.625 seconds.
  const map::NrstFeature_t half = At(1 << 24, -(1 << 24));
  const map::NrstFeature_t small = At(1 << 22, 1 << 22);
  // The longitude of half is negative, yet its 22.5 seconds round to 23 like the latitude's,
  // because the parts come from the magnitude. Taking floor(x + 0.5) of the signed value would
  // give -22.
  const ItemCase_t cases[] = {
      {half, L"LAT_MINUTES", L" 24.375"},  {half, L"LAT_SECONDS", L" 22.5"},
      {half, L"LAT_SECONDS_ROUND", L" 23"}, {half, L"LON_SECONDS_ROUND", L" 23"},
      {half, L"LON_SECONDS", L" 22.5"},    {small, L"LAT_SECONDS", L" 05.625"},
      {small, L"LAT_SECONDS_ROUND", L" 06"}, {small, L"LON_MINUTES_FLOOR", L" 21"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.format, c.item), c.text) << c.format;
}

// Two results to keep apart: an unset optional for a known format whose value the item lacks, and
// a set but empty text for an unknown format. The first makes a whole address or name absent, as
// the WlxBuild tests show.
TEST(WlxValues, WhatAnItemLacksIsAbsentAndAnUnknownFormatIsEmpty) {
  map::NrstFeature_t item;  // no position, no name, no address
  for (const wchar_t* format :
       {L"LAT_DEFAULT", L"LAT_ORIENTATION", L"LAT_SIGN", L"LAT_DEGREES", L"LAT_DEGREES_FLOOR", L"LAT_MINUTES",
        L"LAT_MINUTES_FLOOR", L"LAT_SECONDS", L"LAT_SECONDS_ROUND", L"LON_DEFAULT", L"LON_ORIENTATION", L"LON_SIGN",
        L"LON_DEGREES", L"LON_DEGREES_FLOOR", L"LON_MINUTES", L"LON_MINUTES_FLOOR", L"LON_SECONDS",
        L"LON_SECONDS_ROUND", L"FEATURE_NAME", L"ADDRESS_STREET", L"ADDRESS_CITY", L"ADDRESS_STATE", L"ADDRESS_ZIP",
        L"ADDRESS_PHONE"})
    EXPECT_FALSE(wlx::WebLinkFile_t::GetFormatValue(format, item).IsSet()) << format;
  // Going through Value also checks that the result is set.
  EXPECT_EQ(Value(L"LAT_RADIANS", item), L"");

  // The item still has no position, so the cases below also show that the name and address formats
  // do not need one.
  item.label = L"Harbour";
  item.address.street = L"1 Quay";
  item.address.city = L"";  // present but empty
  item.address.postalCode = L"98101";
  item.address.state = L"WA";
  item.address.phoneNumber = L"555-0100";
  const Case_t cases[] = {
      {L"FEATURE_NAME", L"Harbour"}, {L"ADDRESS_STREET", L"1 Quay"}, {L"ADDRESS_CITY", L""},
      {L"ADDRESS_ZIP", L"98101"},    {L"ADDRESS_STATE", L"WA"},      {L"ADDRESS_PHONE", L"555-0100"},
  };
  for (const Case_t& c : cases) EXPECT_EQ(Value(c.format, item), c.text) << c.format;
}

// The compiler joins the pieces into one run of tokens. A built text is the tokens' texts in this
// order, with nothing put between them.
const char kLatLon[] = R"(<token xsi:type="Literal_t" content="https://test.example/at?"/>)"
                       R"(<token xsi:type="Value_t" format="LAT_DEFAULT"/>)"
                       R"(<token xsi:type="Literal_t" content=","/>)"
                       R"(<token xsi:type="Value_t" format="LON_DEFAULT"/>)";
const char kNameQuery[] = R"(<token xsi:type="Literal_t" content="https://test.example/find?q="/>)"
                          R"(<token xsi:type="Value_t" format="FEATURE_NAME"/>)";

// The file supports the same three languages whatever is passed; the language argument is the
// user's, which picks among the entries of a localized value. Both texts go into the XML as they
// are, so they must be well-formed token elements.
wlx::WebLinkFile_t MakeFile(const std::string& displayName, const std::string& url, const wchar_t* language = L"ENU") {
  Link_t link;
  link.displayName = displayName;
  link.url = url;
  link.languages = "ENU DEU FRA";
  return wlx::WebLinkFile_t(L"t.wlx", link.Text(), language);
}

TEST(WlxBuild, AnItemWithoutPositionOrNameLeavesTheTextsThatNeedThemAbsent) {
  map::NrstFeature_t noPosition;
  noPosition.label = L"Harbour";
  map::NrstFeature_t unnamed = At(Semicircles(47.125), Semicircles(-122.5125));

  const wlx::WebLinkFile_t coordinates = MakeFile(kNameQuery, kLatLon);
  EXPECT_EQ(coordinates.BuildUrl(unnamed).Get(), L"https://test.example/at?47.125,-122.513");
  // Only the position is taken away, so its absence alone turns the address just built into an
  // absent one.
  unnamed.position.Reset();
  EXPECT_FALSE(coordinates.BuildUrl(unnamed).IsSet());

  const wlx::WebLinkFile_t named = MakeFile(kNameQuery, kNameQuery);
  EXPECT_EQ(named.BuildUrl(noPosition).Get(), L"https://test.example/find?q=Harbour");
  EXPECT_EQ(named.BuildName(noPosition).Get(), L"https://test.example/find?q=Harbour");
  EXPECT_FALSE(named.BuildName(At(0, 0)).IsSet());  // an empty name
  EXPECT_FALSE(named.BuildUrl(At(0, 0)).IsSet());
}

// Reading the XML turns &amp; into & and &quot; into a quote; the literal's a%20b then stays as it
// is, while the label's blank becomes %20 and its % becomes %25. Encoding the finished address
// instead would turn the literal's %20 into %2520.
TEST(WlxBuild, AddressesEncodeTheValuesButNotTheLiteralsAndNamesTakeThemUnchanged) {
  const wlx::WebLinkFile_t file = MakeFile(R"(<token xsi:type="Literal_t" content="Find &quot;"/>)"
                                           R"(<token xsi:type="Value_t" format="FEATURE_NAME"/>)",
                                           R"(<token xsi:type="Literal_t" content="https://test.example/find?q=a%20b&amp;n="/>)"
                                           R"(<token xsi:type="Value_t" format="FEATURE_NAME"/>)");
  const map::NrstFeature_t item(L"Pier 100%", geo::Position_t());
  EXPECT_EQ(file.BuildUrl(item).Get(), L"https://test.example/find?q=a%20b&n=Pier%20100%25");
  EXPECT_EQ(file.BuildName(item).Get(), L"Find \"Pier 100%");
}

// The two entries use different formats, so the result tells which was picked: ENU matches neither
// and falls back to the first, the longitude, while DEU takes the second, the latitude.
TEST(WlxBuild, ALocalizedValueWithoutTheUsersLanguageUsesItsFirstEntry) {
  const std::string url = R"(<token xsi:type="Literal_t" content="https://test.example/?"/>)"
                          R"(<token xsi:type="LocalizedValue_t"><value format="LON_DEFAULT" language="FRA"/>)"
                          R"(<value format="LAT_DEFAULT" language="DEU"/></token>)";
  const map::NrstFeature_t item = At(Semicircles(47.125), Semicircles(-122.5125));
  EXPECT_EQ(MakeFile(kNameQuery, url, L"ENU").BuildUrl(item).Get(), L"https://test.example/?-122.513");
  EXPECT_EQ(MakeFile(kNameQuery, url, L"DEU").BuildUrl(item).Get(), L"https://test.example/?47.125");
}

// The label is set throughout, so an absent address comes from how it starts. Capitals in the
// scheme pass; a single slash or a leading blank does not.
TEST(WlxBuild, OnlyWebAddressesAreBuilt) {
  const map::NrstFeature_t item(L"Pier", geo::Position_t(0, 0));
  const struct {
    // Pasted into the XML unescaped, so a new literal may hold no bare &, < or double quote.
    const char* literal;
    bool built;
  } cases[] = {
      {"https://test.example/?q=", true}, {"http://test.example/?q=", true}, {"HTTPS://Test.example/?q=", true},
      {"file:///etc/passwd?", false},     {"javascript:alert(1)//", false}, {"ftp://test.example/", false},
      {"/usr/bin/xterm?", false},         {"", false},                      {"https:/test.example/", false},
      {" https://test.example/", false},
  };
  for (const auto& c : cases) {
    const wlx::WebLinkFile_t file =
        MakeFile(kNameQuery, std::string(R"(<token xsi:type="Literal_t" content=")") + c.literal +
                                 R"("/><token xsi:type="Value_t" format="FEATURE_NAME"/>)");
    EXPECT_EQ(file.BuildUrl(item).IsSet(), c.built) << c.literal;
  }
}

TEST(WlxBuild, TheBuiltInCacheLinkBuildsItsSearchAddressAndNamesInTheUsersLanguage) {
  const std::string bytes = wlx::LoadBuiltInLink(10848);
  const map::NrstFeature_t item = At(Semicircles(47.125), Semicircles(-122.5125));
  // The language is fixed when the file is read, not when a name is built, so the same bytes are
  // read again for German.
  const wlx::WebLinkFile_t english(L"geocaching.wlx", bytes, L"ENU");
  EXPECT_EQ(english.BuildUrl(item).Get(),
            L"https://www.geocaching.com/seek/nearest.aspx?origin_lat=47.125&origin_long=-122.513");
  EXPECT_EQ(english.BuildName(item).Get(), L"Find Nearby Geocaches on geocaching.com");
  EXPECT_EQ(wlx::WebLinkFile_t(L"geocaching.wlx", bytes, L"DEU").BuildName(item).Get(),
            L"Geocaches in der Nähe auf geocaching.com suchen");
}

}  // namespace
