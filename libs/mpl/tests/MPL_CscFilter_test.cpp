// Place filters over directories of both generations: which filter the
// texts choose, the places and maps each finds, and the entry rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "mpl/tests/DirectoryFolderFixture.h"

namespace {

using FilterMaps = std::set<std::uint32_t>;

class CscFilterTest : public mpltest::DirectoryFolderTest {
 protected:
  CscFilterTest() : DirectoryFolderTest("cscfilter") {}
};

// Four maps: Austria in maps 1 and 2, Germany (second name "DE") in 3 and
// 4; Bavaria in 3 and 4, a Hesse in map 2 (Austria) and one in map 4
// (Germany); Berlin in maps 3 and 4, Bonn in 3;
// postal code 10115 in 3 and 4, 80331 in 3.
mapkit::Mdr NewerFamily() {
  mapkit::Mdr m;
  m.maps = {100, 200, 300, 400};
  auto& s = m.strings;
  const std::uint32_t austria = s.Add("AUSTRIA"), germany = s.Add("GERMANY\x1D" "DE");
  m.countryFlags = 1;
  m.countries = {{1, austria}, {3, germany}};
  m.mapCountries = {{1, 1, austria}, {2, 1, austria}, {3, 1, germany}, {4, 1, germany}};
  m.regionFlags = 1;
  const std::uint32_t bavaria = s.Add("BAVARIA"), hesse = s.Add("HESSE");
  m.regions = {{1, bavaria}, {3, hesse}};
  m.mapRegions = {{3, 1, 1, bavaria}, {4, 1, 1, bavaria}, {2, 2, 1, hesse}, {4, 2, 1, hesse}};
  // The cities name their country through the per-map country list.
  m.countryLookups = {{1, 1, austria}, {2, 1, austria}, {3, 1, germany}, {4, 1, germany}};
  m.cityFlags = 0xC;
  const std::uint32_t berlin = s.Add("BERLIN");
  m.cities = {{3, 1, false, 0, 0x4001, berlin}, {4, 1, false, 0, 0x4001, berlin},
              {3, 2, false, 0, 0x4001, s.Add("BONN")}};
  m.postalFlags = 4;
  const std::uint32_t code = s.Add("10115");
  m.postalCodes = {{3, 1, code}, {4, 1, code}, {3, 2, s.Add("80331")}};
  return m;
}

// Seven maps with only the older per-map lists: Germany (full name and
// abbreviation around the separator) in maps 3 and 7, Austria in 5;
// Bavaria in map 3 (Germany) and in map 5 (Austria).
mapkit::Mdr OlderFamily() {
  mapkit::Mdr m;
  m.maps = {1, 2, 3, 4, 5, 6, 7};
  auto& s = m.strings;
  const std::uint32_t germany = s.Add("GERMANY\x1D" "DE"), austria = s.Add("AUSTRIA");
  m.countryLookups = {{3, 1, germany}, {5, 1, austria}, {7, 1, germany}};
  const std::uint32_t bavaria = s.Add("BAVARIA");
  m.regionLookups = {{3, 1, 1, bavaria}, {5, 1, 1, bavaria}};
  return m;
}

std::vector<std::pair<int, FilterMaps>> FilterEntries(const mpl::CscFilterIntf_t& filter) {
  std::vector<std::pair<int, FilterMaps>> entries;
  for (auto it = filter.Begin(); it != filter.End(); ++it) entries.emplace_back(it->place.kind, it->maps);
  return entries;
}

using FilterEntryList = std::vector<std::pair<int, FilterMaps>>;

TEST_F(CscFilterTest, TheMostSpecificTextThatMatchesChoosesTheFilter) {
  auto directory = Open(NewerFamily());
  const auto create = [&](const wchar_t* postal, const wchar_t* city, const wchar_t* state, const wchar_t* country) {
    return mpl::CreateCscFilter(*directory, postal, city, state, country);
  };
  EXPECT_TRUE(create(L"", L"", L"", L"").IsNull());
  EXPECT_TRUE(create(L"", L"Paris", L"Tyrol", L"France").IsNull());  // given but matching nothing
  EXPECT_TRUE(create(L"", L"Berlin", L"", L"Austria")->GetFirstKind() == 4);  // no Berlin there: the country

  // A postal code that matches nothing falls back to the city.
  mpl::CscFilterPtr_t city = create(L"99999", L"Berlin", L"", L"Germany");
  ASSERT_FALSE(city.IsNull());
  EXPECT_EQ(city->GetFirstKind(), 1);
  EXPECT_EQ(FilterEntries(*city), (FilterEntryList{{1, {3, 4}}}));

  // The postal code's entries keep the country they were found in.
  mpl::CscFilterPtr_t postal = create(L"10115", L"", L"", L"Germany");
  ASSERT_FALSE(postal.IsNull());
  EXPECT_EQ(FilterEntries(*postal), (FilterEntryList{{4, {3, 4}}}));
  EXPECT_EQ(postal->Begin()->place.value, directory->FindCountries(mpl::CountryCriteria_t(L"Germany", 0x409, true))[0].label);
  // A postal code of another country's maps is not there: the country wins.
  EXPECT_EQ(FilterEntries(*create(L"10115", L"", L"", L"Austria")), (FilterEntryList{{4, {1, 2}}}));

  // A state filter with a country text keeps only the maps of that country.
  EXPECT_EQ(FilterEntries(*create(L"", L"", L"Hesse", L"")), (FilterEntryList{{3, {2}}, {3, {4}}}));  // one a country
  EXPECT_EQ(FilterEntries(*create(L"", L"", L"Hesse", L"Germany")), (FilterEntryList{{3, {4}}}));
  EXPECT_EQ(FilterEntries(*create(L"", L"", L"", L"DE")), (FilterEntryList{{4, {3, 4}}}));  // the second name
}

TEST_F(CscFilterTest, OlderDirectoriesGetTheOlderStateAndCountryFilters) {
  auto directory = Open(OlderFamily());
  ASSERT_FALSE(directory->HasCountryTable());
  // Full name or abbreviation; one place in two maps is one entry.
  for (const wchar_t* text : {L"Germany", L"de"}) {
    mpl::CscFilterPtr_t filter = mpl::CreateCscFilter(*directory, L"", L"", L"", text);
    ASSERT_FALSE(filter.IsNull()) << text;
    EXPECT_EQ(FilterEntries(*filter), (FilterEntryList{{4, {3, 7}}})) << text;
  }
  // Bavaria of Germany and Bavaria of Austria are two places.
  EXPECT_EQ(FilterEntries(*mpl::CreateCscFilter(*directory, L"", L"", L"Bavaria", L"")), (FilterEntryList{{3, {3}}, {3, {5}}}));
  EXPECT_EQ(FilterEntries(*mpl::CreateCscFilter(*directory, L"", L"", L"Bavaria", L"Austria")), (FilterEntryList{{3, {5}}}));
  EXPECT_TRUE(mpl::CreateCscFilter(*directory, L"", L"", L"Bavaria", L"France").IsNull());

  // Empty texts leave a concrete filter inactive, without entries.
  const mpl::CountryOldFilter_t noCountry(*directory, L"");
  EXPECT_FALSE(noCountry.IsValid());
  EXPECT_EQ(noCountry.GetFirstKind(), 0);
  EXPECT_EQ(noCountry.GetCount(), 0u);
  EXPECT_FALSE(mpl::PostalCodeFilter_t(*directory, L"10115", L"", L"", L"").IsValid());
}

TEST_F(CscFilterTest, UnrestrictedEntriesRestrictionAndKinds) {
  mapkit::Mdr twelve;
  for (std::uint32_t id = 1; id <= 12; ++id) twelve.maps.push_back(id);
  auto directory = Open(twelve);
  mpl::CscFilterPtr_t all = mpl::CreateUnrestrictedCscFilter(*directory);
  EXPECT_TRUE(all->IsValid());
  EXPECT_EQ(FilterEntries(*all), (FilterEntryList{{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}}));

  mapkit::Mdr four;
  four.maps = {1, 2, 3, 4};
  auto small = Open(four);
  mpl::CscFilter_t filter(*small);
  EXPECT_EQ(FilterEntries(filter), (FilterEntryList{{0, {1, 2, 3, 4}}}));
  // An entry of another kind cannot join an every-map entry.
  mpl::CscFilterInfo_t city;
  city.kind = 1;
  EXPECT_THROW(filter.AddMap(city, 2), glo::Assert_t);

  struct Countries_t : mpl::CscFilter_t {
    Countries_t() {
      mpl::CscFilterInfo_t a, b;
      a.kind = b.kind = 4;
      a.value = 10;
      b.value = 20;
      AddEntry(a, {1, 2});
      AddEntry(b, {5, 6});
      AddMap(a, 3);
    }
  } countries;
  EXPECT_EQ(FilterEntries(countries), (FilterEntryList{{4, {1, 2, 3}}, {4, {5, 6}}}));
  countries.Restrict({2, 5});
  EXPECT_EQ(FilterEntries(countries), (FilterEntryList{{4, {2}}, {4, {5}}}));
  countries.Restrict({5, 6});  // the first shares nothing: it takes the given set
  EXPECT_EQ(FilterEntries(countries), (FilterEntryList{{4, {5, 6}}, {4, {5}}}));
}

TEST(CscFilterPlaces, EqualityFollowsTheKind) {
  const auto place = [](std::uint8_t kind, std::uint32_t number, std::uint32_t value) {
    mpl::CscFilterInfo_t p;
    p.kind = kind;
    p.number = number;
    p.value = value;
    return p;
  };
  EXPECT_TRUE(mpl::IsSamePlace(place(1, 5, 1), place(1, 5, 2)));
  EXPECT_FALSE(mpl::IsSamePlace(place(1, 5, 1), place(1, 6, 1)));
  EXPECT_TRUE(mpl::IsSamePlace(place(3, 5, 1), place(3, 5, 1)));
  EXPECT_FALSE(mpl::IsSamePlace(place(3, 5, 1), place(3, 5, 2)));
  EXPECT_TRUE(mpl::IsSamePlace(place(4, 1, 9), place(4, 2, 9)));
  EXPECT_TRUE(mpl::IsSamePlace(place(0, 0, 0), place(0, 0, 0)));
  EXPECT_THROW(mpl::IsSamePlace(place(1, 5, 1), place(4, 5, 1)), glo::Assert_t);
  EXPECT_THROW(mpl::IsSamePlace(place(2, 5, 1), place(2, 5, 1)), glo::Assert_t);
}

}  // namespace
