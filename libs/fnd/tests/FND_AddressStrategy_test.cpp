// The address and intersection strategies over the installed town family:
// which records a state or country keeps by the names their own maps give,
// the criteria each builds, and where a set cancel event ends a search.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FND_TownFixture.h"
#include "fnd/FND_AddressStrategy.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "win/WIN_Event.h"

namespace fndtest {
namespace {

// Directory maps 5 and on.
const std::vector<PlaceMap_t> kPlaces = {
    {"", ""},              // 5: neither region nor country
    {"", "USA"},           // 6: only the country
    {"OREGON", "USA"},     // 7
    {"IDAHO", "USA"},      // 8: another region of the country
    {"Oregon", "Usa"},     // 9: equal under the folding sort
    {"OREGONS", "USA"},    // 10: a longer name
    {"", "CANADA"},        // 11: only another country
    {"OREGON", "USA", true},  // 12: with a city of the region
    {"IDAHO", "USA", true},   // 13: with a city of another region
};

// The braces zero the whole record first, so a field this helper does not set is 0. A city of -1
// stands for no city, which leaves the region and country indexes to decide.
mpl::FoundAddress_t Address(std::uint32_t map, std::int32_t city, std::uint16_t region, std::uint16_t country) {
  mpl::FoundAddress_t r{};
  r.map = map;
  r.address.city = city;
  r.address.region = region;
  r.address.country = country;
  return r;
}

// Takes the same arguments in the same order as Address, so one table of cases can drive both the
// address and the intersection strategy.
mpl::FoundIntersection_t Crossing(std::uint32_t map, std::int32_t city, std::uint16_t region, std::uint16_t country) {
  mpl::FoundIntersection_t r{};
  r.map = map;
  r.crossing.city = city;
  r.crossing.region = region;
  r.crossing.country = country;
  return r;
}

class AddressStrategies : public TownFamily {};

TEST_F(AddressStrategies, AStateKeepsWhatItsMapsNameAsTheStateOrLeaveOpen) {
  Install(kPlaces);
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    ASSERT_TRUE(directory.IsOpen());
    mpl::StateFilter_t filter(directory, L"OREGON", L"USA");
    // Begin is dereferenced next, so an empty filter has to end the test here.
    ASSERT_GT(filter.GetCount(), 0u);
    const fnd::LocationEntry_t& entry = *filter.Begin();
    ASSERT_EQ(entry.place.kind, fnd::kStatePlace);
    const fnd::StateAddressStrategy_t state(directory);
    const fnd::StateIntersectionStrategy_t crossings(directory);
    // The region and country are indexes into the tables of the record's own map, counted from 1,
    // with 0 for none. Map 8 shows the difference: index 1 is IDAHO and is refused, while index 2
    // is past its single region, so the matching country alone keeps the record. Where a city is
    // given, the city's region decides.
    const struct {
      std::uint32_t map;
      std::int32_t city;
      std::uint16_t region, country;
      bool kept;
      const char* why;
    } cases[] = {
        {5, -1, 1, 1, true, "the map names neither region nor country"},
        {6, -1, 1, 1, true, "only a matching country"},
        {7, -1, 1, 1, true, "region and country match"},
        {8, -1, 1, 1, false, "another region of the same country"},
        {8, -1, 2, 1, true, "a region index above the map's count is no region"},
        {9, -1, 1, 1, true, "names equal under the sort table"},
        {10, -1, 1, 1, false, "a name of another length"},
        {11, -1, 1, 1, false, "only another country"},
        {7, -1, 0, 0, true, "a record naming no region or country"},
        {12, 1, 0, 0, true, "a city of the region"},
        {13, 1, 1, 1, false, "a city of another region, whatever the record's own indexes"},
    };
    // Each row goes through both strategies, so a rule changed for addresses alone fails on the
    // crossings. The text names the row, since the indexes by themselves say little in a failure.
    for (const auto& c : cases) {
      EXPECT_EQ(state.Keeps(Address(c.map, c.city, c.region, c.country), entry), c.kept) << c.why;
      EXPECT_EQ(crossings.Keeps(Crossing(c.map, c.city, c.region, c.country), entry), c.kept) << c.why;
    }
  });
}

// Map 8, refused above for its region, is kept here because just the country is compared. Map 11
// names a single country, CANADA: index 1 reaches it and is refused, while index 2 reaches no name
// and counts as no country, which is kept.
TEST_F(AddressStrategies, ACountryKeepsRecordsWhoseMapsNameItOrNoCountry) {
  Install(kPlaces);
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    mpl::CountryFilter_t filter(directory, L"USA");
    ASSERT_GT(filter.GetCount(), 0u);
    const fnd::LocationEntry_t& entry = *filter.Begin();
    ASSERT_EQ(entry.place.kind, fnd::kCountryPlace);
    const fnd::CountryAddressStrategy_t country(directory);
    EXPECT_TRUE(country.Keeps(Address(5, -1, 1, 1), entry)) << "no country named";
    EXPECT_TRUE(country.Keeps(Address(8, -1, 1, 1), entry)) << "any region of the country";
    EXPECT_TRUE(country.Keeps(Address(9, -1, 1, 1), entry)) << "equal under the sort";
    EXPECT_FALSE(country.Keeps(Address(11, -1, 1, 1), entry)) << "another country";
    EXPECT_TRUE(country.Keeps(Address(11, -1, 1, 2), entry)) << "a country index beyond the table";
    EXPECT_TRUE(country.Keeps(Address(12, 1, 0, 0), entry)) << "a city of the country";
    EXPECT_TRUE(country.Keeps(Address(13, 1, 0, 0), entry)) << "a city of another region of the country";
  });
}

// Nothing is installed here: criteria are built from the arguments alone, and the entry is filled
// in by hand as city number 4.
TEST_F(AddressStrategies, OnlyTheCityStrategiesNarrowTheCriteriaToTheEntrysCity) {
  fnd::LocationEntry_t entry;
  entry.place.kind = fnd::kCityPlace;
  entry.place.number = 4;
  const fnd::AddressStrategy_t plain;
  const fnd::CityAddressStrategy_t city;
  EXPECT_EQ(plain.MakeCriteria(L"12", 7, entry, 3, 1252, {2}).GetCity(), mpl::kNoPlace);
  // The same arguments as for the plain strategy, so the city is the one difference. Street 7,
  // postal code 3 and map list {2} must still arrive in their own fields.
  const mpl::AddressCriteria_t narrowed = city.MakeCriteria(L"12", 7, entry, 3, 1252, {2});
  EXPECT_EQ(narrowed.GetCity(), 4u);
  EXPECT_EQ(narrowed.GetStreet(), 7u);
  EXPECT_EQ(narrowed.GetPostalCode(), 3u);
  EXPECT_EQ(narrowed.GetMaps(), std::vector<std::uint32_t>{2});
  EXPECT_EQ(fnd::IntersectionStrategy_t().MakeCriteria(1, 2, entry, mpl::kNoPlace, {}).GetCity(), mpl::kNoPlace);
  EXPECT_EQ(fnd::CityIntersectionStrategy_t().MakeCriteria(1, 2, entry, mpl::kNoPlace, {}).GetCity(), 4u);
}

TEST_F(AddressStrategies, ACancelSetBeforehandEndsTheSearchBeforeAnyRecord) {
  Install(kPlaces);
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    mpl::StateFilter_t filter(directory, L"OREGON", L"USA");
    ASSERT_GT(filter.GetCount(), 0u);
    const fnd::LocationEntry_t& entry = *filter.Begin();
    // The second argument makes the event signalled from the start. One event serves all the
    // searches below in turn, so it has to stay set after the first of them has seen it.
    win::Event_t cancel(true, true);
    const auto found = directory.FindAddresses(mpl::AddressCriteria_t(L"123", 1252, mpltest::town::kMain1));
    // The same address limited to directory map 5, which has no match. This empty result separates
    // a check made before the records from one made while walking them.
    const auto none = directory.FindAddresses(mpl::AddressCriteria_t(L"123", 1252, mpltest::town::kMain1, mpl::kNoPlace, mpl::kNoPlace, {5}));
    ASSERT_FALSE(found.IsEmpty());
    ASSERT_TRUE(none.IsEmpty());
    const fnd::AddressStrategy_t plain;
    const fnd::CityAddressStrategy_t city;
    const fnd::StateAddressStrategy_t state(directory);
    const fnd::CountryAddressStrategy_t country(directory);
    // The casts give the list one element type; pointers to four different classes would not
    // deduce to a common one.
    for (const fnd::AddressStrategy_t* s : {static_cast<const fnd::AddressStrategy_t*>(&plain),
                                            static_cast<const fnd::AddressStrategy_t*>(&city),
                                            static_cast<const fnd::AddressStrategy_t*>(&state),
                                            static_cast<const fnd::AddressStrategy_t*>(&country)}) {
      // A fresh vector for each strategy, so a record added before the throw shows up against that
      // strategy.
      std::vector<mpl::FoundAddress_t> out;
      EXPECT_THROW(s->Search(found, out, entry, cancel.Get()), glo::Terminate_t);
      EXPECT_TRUE(out.empty());
    }
    // With no record to visit, the plain and city searches still throw, so they look at the event
    // even for an empty result. The state and country searches return normally, since their check
    // comes with a record. A caller cannot count on those two to report a cancel when nothing was
    // found.
    std::vector<mpl::FoundAddress_t> out;
    EXPECT_THROW(plain.Search(none, out, entry, cancel.Get()), glo::Terminate_t);
    EXPECT_THROW(city.Search(none, out, entry, cancel.Get()), glo::Terminate_t);
    EXPECT_NO_THROW(state.Search(none, out, entry, cancel.Get()));
    EXPECT_NO_THROW(country.Search(none, out, entry, cancel.Get()));
    // Without a cancel the plain search takes every record in order.
    win::Event_t quiet(true, false);
    // The vector used for the empty results is filled here, so the size check below also shows
    // that those four calls left nothing in it.
    plain.Search(found, out, entry, quiet.Get());
    std::vector<mpl::FoundAddress_t> all(found.begin(), found.end());
    // Must be an assertion that ends the test, because the loop indexes both vectors by the size
    // of one.
    ASSERT_EQ(out.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(out[i].address.found, all[i].address.found);
  });
}

}  // namespace
}  // namespace fndtest
