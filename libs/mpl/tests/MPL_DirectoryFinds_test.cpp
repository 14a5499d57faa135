// The map directory's postal-code, European postal-code and land-survey
// searches, the texts of land-survey units, and the area test of the map
// layer.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "support/TestEnv.h"
#include "mpl/tests/DirectoryFolderFixture.h"

namespace {


constexpr unsigned kFindsLocale = 0x0409;

// The tests describe a small index as a mapkit::Mdr, pass it to the inherited Open and search the
// directory that comes back. Results are checked by name or by record number, and record numbers
// count from one.
class DirectoryFindsTest : public mpltest::DirectoryFolderTest {
 protected:
  DirectoryFindsTest() : DirectoryFolderTest("dirfinds") {}
};

// Postal codes 11, 12, 12, 13 of maps 1, 2, 3, 1; European postal codes of
// two postal points, each named by a string.
mapkit::Mdr PostalCodesFamily() {
  mapkit::Mdr m;
  // Map numbers in the records count from one into this list, so map 3 is the entry 300.
  m.maps = {100, 200, 300};
  auto& s = m.strings;
  m.postalFlags = 4;
  // The rows stand in ascending order of code with the two 12s side by side. They form one run,
  // which a search reports as a single result of length 2.
  m.postalCodes = {{1, 1, s.Add("11")}, {2, 2, s.Add("12")}, {3, 3, s.Add("12")}, {1, 4, s.Add("13")}};
  m.regionFlags = 1;
  m.regions = {{1, s.Add("HOLLAND")}, {1, s.Add("FRIESLAND")}};
  m.postalPointFlags = 7;
  m.postalPoints = {{1, 10, 1}, {2, 20, 2}};
  m.euroPostalFlags = 1;
  // The first value counts postal points from zero, unlike the map numbers: 1 names the second
  // point, {2, 20, 2}.
  m.euroPostalCodes = {{0, 0, s.Add("1011AB")}, {1, 3, s.Add("8911XY")}};
  return m;
}

// Works for any range whose items offer GetName(directory), so postal codes, European postal codes
// and features share it.
template <class Range_t>
std::vector<std::wstring> PostalNames(mpl::MapDirectory_t& directory, const Range_t& range) {
  std::vector<std::wstring> names;
  for (const auto& found : range) names.push_back(found.GetName(directory));
  return names;
}

TEST_F(DirectoryFindsTest, PostalCodesByModeAndMap) {
  auto directory = Open(PostalCodesFamily());
  ASSERT_TRUE(directory->IsOpen());
  using Names = std::vector<std::wstring>;
  // An empty map set sets no limit: the searches that leave it out find codes from all three maps.
  const auto find = [&](const wchar_t* text, std::uint32_t flags, const std::set<std::uint32_t>& maps = {}) {
    return PostalNames(*directory, directory->FindPostalCodes(mpl::PostalCodeCriteria_t(text, kFindsLocale, 1252, flags, maps)));
  };
  EXPECT_EQ(find(L"", 0), (Names{L"11", L"12", L"13"}));
  // The flags decide how the text is compared. For "12", 3 keeps only the code itself, 1 gives
  // only 13, the code after it, and 2 gives all three names.
  EXPECT_EQ(find(L"12", 3), (Names{L"12"}));
  EXPECT_EQ(find(L"12", 1), (Names{L"13"}));
  EXPECT_EQ(find(L"12", 2), (Names{L"11", L"12", L"13"}));
  EXPECT_TRUE(find(L"14", 3).empty());
  EXPECT_EQ(find(L"", 0, {3}), (Names{L"12"}));
  const auto range = directory->FindPostalCodes(mpl::PostalCodeCriteria_t(L"12", kFindsLocale, 1252, 3, {3}));
  ASSERT_FALSE(range.IsEmpty());
  EXPECT_EQ(range.begin()->record, 3u);  // the run's entry of the allowed map
  EXPECT_EQ(range.begin()->map, 3u);
  // The map filter chooses the entry that stands for the run but does not shorten it: records 2
  // and 3 both hold 12, only record 3 lies in map 3, and the length stays 2.
  EXPECT_EQ(range.begin()->runLength, 2u);
}

TEST_F(DirectoryFindsTest, EuropeanPostalCodesWithTheirPostalPoints) {
  auto directory = Open(PostalCodesFamily());
  // With flags 3 the text matches as a prefix here, so "8911" finds 8911XY.
  const auto range = directory->FindEuroPostalCodes(mpl::EuroPostalCodeCriteria_t(L"8911", kFindsLocale, 1252, 3));
  ASSERT_FALSE(range.IsEmpty());
  const mpl::FoundEuroPostalCode_t found = *range.begin();  // the iterator copy ends with the statement
  EXPECT_EQ(found.record, 2u);
  // Map, offset and place come from the postal point that the record names, here {2, 20, 2}; the
  // element 3 comes from the record itself.
  EXPECT_EQ(found.map, 2u);
  EXPECT_EQ(found.offset, 20u);
  EXPECT_EQ(found.element, 3u);
  EXPECT_EQ(found.place, 2u);
  EXPECT_EQ(found.GetName(*directory), L"8911XY");
  EXPECT_EQ(PostalNames(*directory, directory->FindEuroPostalCodes(mpl::EuroPostalCodeCriteria_t(L"", kFindsLocale, 1252, 0))),
            (std::vector<std::wstring>{L"1011AB", L"8911XY"}));
  // Unreadable records give false, not an exception.
  mpl::EuroPostalCodeDetails_t details;
  // The two records are numbered 1 and 2, so 0 and 3 are the nearest numbers outside the table.
  EXPECT_FALSE(directory->GetEuroPostalCodeDetails(0, details));
  EXPECT_FALSE(directory->GetEuroPostalCodeDetails(3, details));
}

TEST_F(DirectoryFindsTest, FeaturesByCategoryWithTheirTypeAndSubtype) {
  std::vector<mapkit::MdrFeatureSpec> features;
  const char* names[] = {"BAKERY", "BANK", "BAR", "CAFE", "CINEMA"};
  // The loop gives BAKERY 2/0 in map 1, BANK 3/1 in map 2, BAR 2/2 in map 3, CAFE 3/3 in map 1 and
  // CINEMA 2/4 in map 2 (type/subtype). The names are already in alphabetical order, so feature i
  // gets index i + 1.
  for (int i = 0; i < 5; ++i) {
    mapkit::MdrFeatureSpec f;
    f.name = names[i];
    f.type = i % 2 ? 3 : 2;
    f.subtype = static_cast<std::uint8_t>(i);
    f.map = 1 + i % 3;
    features.push_back(f);
  }
  auto directory = Open(mapkit::MdrFeatureFamily(features));
  ASSERT_TRUE(directory->HasFeatureIndex());
  mpl::CategorySelectionList_t both = mpl::CategorySelectionList_t::Range(2, 3);
  std::vector<std::wstring> found;
  std::vector<std::pair<int, int>> kinds;
  for (const mpl::FoundFeature_t& f : directory->FindFeatures(mpl::FeatureCriteria_t(L"ba", kFindsLocale, 1252, both, 3))) {
    found.push_back(f.GetName(*directory));
    kinds.emplace_back(f.type, f.subtype);
    // Undoes the one-based index to get back the loop's i, and from it the map: index 3 gives 1 +
    // 2 % 3 = 3.
    EXPECT_EQ(f.record.map, 1 + (f.index - 1) % 3);
  }
  // The lower-case "ba" finds names stored in capitals, and GetName returns them with only the
  // first letter capital.
  EXPECT_EQ(found, (std::vector<std::wstring>{L"Bakery", L"Bank", L"Bar"}));
  EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{2, 0}, {3, 1}, {2, 2}}));
  mpl::CategorySelectionList_t two;
  // Inserting a type a second time merges its subtype bits into the existing entry: bits 1 and 3
  // give the mask 2 | 8 = 10.
  two.Insert(3, 1u << 1);
  two.Insert(3, 1u << 3);
  ASSERT_EQ(two.Get().size(), 1u);
  EXPECT_EQ(two.Get()[0].mask, (1u << 1) | (1u << 3));
  mpl::FeatureCriteria_t criteria(L"", kFindsLocale, 1252, two, 0, {1, 2, 3});
  criteria.SetMapFilter({1, 2});  // map 3 of the criteria is dropped
  // The empty text leaves the choice to the mask: of type 3, subtype 1 is BANK in map 2 and
  // subtype 3 is CAFE in map 1, both in allowed maps.
  EXPECT_EQ(PostalNames(*directory, directory->FindFeatures(criteria)), (std::vector<std::wstring>{L"Bank", L"Cafe"}));
  EXPECT_TRUE(directory->FindFeatures(mpl::FeatureCriteria_t(L"X", kFindsLocale, 1252, both, 3)).IsEmpty());
}

// The directory asks the engine for no cached range: a cache that names
// the wrong features for the prefix is not taken.
TEST_F(DirectoryFindsTest, TheFeatureSearchTakesNoCachedRange) {
  auto directory = Open(mapkit::MdrFeatureFamily(mapkit::MdrGenerateFeatures(200, 3)));
  const mpl::CategorySelectionList_t all = mpl::CategorySelectionList_t::Range(1, 20);
  const auto names = [&] {
    return PostalNames(*directory, directory->FindFeatures(mpl::FeatureCriteria_t(L"CA", kFindsLocale, 1252, all, 3)));
  };
  // Taken before the cache is altered, as the reference for the second search.
  const std::vector<std::wstring> expected = names();
  ASSERT_FALSE(expected.empty());
  MDB_mdr_feature_cache_type& cache = directory->GetContext()->feature_cache;
  // The entry is marked valid and carries the very prefix searched for, so a search that consulted
  // it would be led to one feature at position 0.
  cache.valid = 1;
  std::strcpy(cache.prefix, "CA");
  cache.length = 2;
  cache.first = 0;
  cache.count = 1;
  EXPECT_EQ(names(), expected);
}

mapkit::Mdr SurveyDirectoryFamily() {
  mapkit::Mdr m;
  m.maps = {100};
  auto& s = m.strings;
  mapkit::MdrSurvey v;
  v.stateFlags = 1;
  // The last value of a state, township or range is the one-based number of its first child; the
  // children end before the next row's first child, or at the end of the table. OHIO starts at
  // township 1 and KANSAS at 3, so OHIO has townships 1 and 2 and KANSAS has 3. A changed row
  // shifts its neighbour's children too.
  v.states = {{s.Add("OHIO"), 1, 1, 0, 1}, {s.Add("KANSAS"), 6, 1, 0, 3}};
  v.townships = {{0, 2, 12, 1}, {1, 0, 3, 3}, {0, 1, 500, 3}};
  // Ranges 2 and 3 both start at section 3, which leaves range 2 without sections.
  v.ranges = {{1, 0, true, 3, 1}, {0, 3, false, 7, 3}, {1, 1, false, 9, 3}};
  v.sections = {{1, 1}, {36, 1}, {12, 1}};
  v.areas = {{1, 256, 256, 0, 0, 1}};
  m.surveyRecords = v;
  return m;
}

template <class Range_t>
std::vector<std::uint32_t> Indexes(const Range_t& range) {
  std::vector<std::uint32_t> indexes;
  for (const auto& found : range) indexes.push_back(found.index);
  return indexes;
}

TEST_F(DirectoryFindsTest, LandSurveyUnitsFromStatesToSections) {
  using List = std::vector<std::uint32_t>;
  auto directory = Open(SurveyDirectoryFamily());
  ASSERT_TRUE(directory->HasPlsIndex());
  const auto states = directory->FindPlsStates();
  EXPECT_EQ(Indexes(states), (List{1, 2}));
  EXPECT_EQ(states.begin()->GetName(*directory), L"Ohio");
  EXPECT_EQ(states.begin()->GetDescription(*directory), L"Ohio, 1 meridian");
  EXPECT_EQ(Indexes(directory->FindPlsTownships({{1}})), (List{1, 2}));
  EXPECT_EQ(Indexes(directory->FindPlsTownships({{2}})), (List{3}));  // the last state runs to the table's end
  EXPECT_EQ(Indexes(directory->FindPlsRanges({{1}})), (List{1, 2}));
  EXPECT_TRUE(Indexes(directory->FindPlsRanges({{2}})).empty());     // equal first children
  EXPECT_EQ(Indexes(directory->FindPlsRanges({{3}})), (List{3}));
  EXPECT_EQ(Indexes(directory->FindPlsSections({{3}})), (List{3}));
  EXPECT_EQ(Indexes(directory->FindPlsSections({{1}})), (List{1, 2}));
  EXPECT_TRUE(Indexes(directory->FindPlsSections({{2}})).empty());
}

TEST_F(DirectoryFindsTest, LandSurveyDescriptions) {
  auto directory = Open(SurveyDirectoryFamily());
  const auto townships = directory->FindPlsTownships({{1}});
  ASSERT_FALSE(townships.IsEmpty());
  // From {0, 2, 12, 1}: direction 0 is N, 2 quarters print as a half, and 12 is the number. The
  // trailing space stays when no "Alt." follows.
  EXPECT_EQ(townships.begin()->GetDescription(), L"12\u00bdN ");
  const auto ranges = directory->FindPlsRanges({{1}});
  ASSERT_FALSE(ranges.IsEmpty());
  // From {1, 0, true, 3, 1}: direction 1 is W, no fraction is printed, and the true flag adds
  // "Alt.".
  EXPECT_EQ(ranges.begin()->GetDescription(), L"3W Alt.");
  auto it = ranges.begin();
  ++it;
  EXPECT_EQ(it->GetDescription(), L"7\u00beE ");
  EXPECT_EQ(directory->FindPlsSections({{1}}).begin()->GetDescription(), L"Section 1");
  mpl::FoundPlsTownship_t damaged;
  // Each record has one value out of range, first the fraction 4, then the direction 2, so each
  // assertion can be put down to a single field.
  damaged.record = {0, 4, 1, 0};
  EXPECT_THROW(damaged.GetDescription(), glo::Assert_t);
  damaged.record = {2, 0, 1, 0};
  EXPECT_THROW(damaged.GetDescription(), glo::Assert_t);
}

TEST_F(DirectoryFindsTest, LandSurveyWithoutABlockOrParent) {
  mapkit::Mdr plain;
  plain.maps = {100};
  auto none = Open(plain);
  ASSERT_TRUE(none->IsOpen());
  EXPECT_FALSE(none->HasPlsIndex());
  EXPECT_TRUE(none->FindPlsStates().IsEmpty());

  auto directory = Open(SurveyDirectoryFamily());
  // A state table the engine cannot read: parent 0 asks it nothing.
  directory->GetContext()->survey[MDB_PLS_STATE].offset = 0xFFFFFFF0u;
  EXPECT_TRUE(directory->FindPlsTownships({{0}}).IsEmpty());
  try {
    // Parent 2 makes the search read the state table, which now fails. The message has to name the
    // parent asked for, so the exception is caught and its text examined.
    directory->FindPlsTownships({{2}});
    ADD_FAILURE() << "no exception";
  } catch (const mpl::SearchException_t& e) {
    EXPECT_NE(e.GetMessage().find(L"String: 2\n"), std::wstring::npos) << glo::ToUtf8(e.GetMessage());
  }
  // Reading a state directly reports the same damage as the engine's own exception type.
  MDB_mdr_pls_state_type state{};
  EXPECT_THROW(directory->ReadPlsState(1, state), mpl::MdbException_t);
}

// --- area containment --------------------------------------------------------------------

mpl::Area_t SquareArea(std::int32_t south, std::int32_t west, std::int32_t north, std::int32_t east) {
  mpl::Area_t a;
  a.bounds = {north, east, south, west};
  a.polygon = {geo::Position_t(south, west), geo::Position_t(north, west), geo::Position_t(north, east),
               geo::Position_t(south, east)};
  return a;
}

TEST(AreaContainment, InsideOutsideAndAcrossTheDateLine) {
  const mpl::Area_t square = SquareArea(-1000, -1000, 1000, 1000);
  EXPECT_TRUE(square.Contains(0, 0));
  EXPECT_TRUE(square.Contains(999, -999));
  EXPECT_FALSE(square.Contains(2000, 0));
  EXPECT_FALSE(square.Contains(0, -5000));
  // West of 180 degrees to east of it: the box's east lies below its west.
  const std::int32_t w = 0x7FFFF000, e = static_cast<std::int32_t>(0x80001000u);
  const mpl::Area_t across = SquareArea(-1000, w, 1000, e);
  EXPECT_TRUE(across.Contains(0, 0x7FFFFFFF));
  EXPECT_TRUE(across.Contains(0, static_cast<std::int32_t>(0x80000800u)));
  EXPECT_FALSE(across.Contains(0, 0));
  // 0xF000 units west of the box's west edge, so close to the date line but still outside.
  EXPECT_FALSE(across.Contains(0, 0x7FFF0000));
}

}  // namespace
