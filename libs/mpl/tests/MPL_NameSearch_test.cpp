// Names of one map: comparison under a sort table, the criteria and found
// records of the name searches, label texts of points and the elevation a
// point's record or label gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapkit/MapKitObjects.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mat/MAT_UnitConverterTable.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_NameSearch.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MapFixture.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

TEST(SortedNames, LengthsDecideWhatTheTableCannot) {
  const mpl::SortOrderEqual_t equal;
  const mpl::SortedStringLess_t less;
  struct Case {
    const wchar_t *a, *b;
    bool equal, less, greater;
  };
  const Case cases[] = {
      {L"BONN", L"BONN", true, false, false},
      {L"BONN", L"BONN ", false, true, false},  // never equal across lengths
      {L"BON", L"BONN", false, true, false},    // a name before every longer one it begins
      {L"", L"A", false, true, false},
      {L"BONN", L"BERLIN", false, false, true},
      {L"K\u00D6LN", L"KOLN", false, false, true},  // in the code page's byte order without a table
  };
  // In each row exactly one of the three flags is true. Calling less both ways round shows that it
  // is a strict order and agrees with equal: for two equal names both calls give false.
  for (const Case& c : cases) {
    EXPECT_EQ(equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(less(c.a, c.b), c.less) << c.a << " / " << c.b;
    EXPECT_EQ(less(c.b, c.a), c.greater) << c.b << " / " << c.a;
  }
  // The match looks only as far as the shorter text reaches, so it does not matter which side
  // holds the prefix, and an empty text matches every name. BO and BERLIN differ at their second
  // letter, within that length.
  const mpl::SortedPrefixMatch_t prefix;
  EXPECT_TRUE(prefix("BER", "BERLIN"));
  EXPECT_TRUE(prefix("BERLIN", "BER"));
  EXPECT_TRUE(prefix("", "BONN"));
  EXPECT_FALSE(prefix("BO", "BERLIN"));
}

TEST(NameCriteria, TheConstructorUpperCasesSetNameKeepsTheCase) {
  mpl::MdbCityCriteria_t city(L"k\u00f6ln", 1031, 1252, mpl::MdbCityCriteria_t::kMatchingNamesOnly);
  EXPECT_EQ(city.GetName(), "K\xD6LN");
  EXPECT_EQ(city.GetFlags(), 3u);
  city.SetName(L"k\u00f6ln");
  EXPECT_EQ(city.GetName(), "k\xF6ln");
  // In a code page without the letter.
  const mpl::MdbJpnCityCriteria_t other(L"\u0142\u00f3d\u017a", 1045, 1250, 7, 9);
  // The literal is split before D because D is a hex digit and would otherwise be read as part of
  // the escape \xD3.
  EXPECT_EQ(other.GetName(), "\xA3\xD3" "D\x8F");
  // The two numbers after the code page come back as first and second; the city searches below
  // pass the prefecture there, then the flags.
  EXPECT_EQ(other.GetFirst(), 7u);
  EXPECT_EQ(other.GetSecond(), 9u);
  EXPECT_EQ(mpl::MdbJpnPrefectureCriteria_t(L"kyoto", 1041, 1252, 0).GetName(), "KYOTO");
}

TEST(NameCriteria, JapanesePlacesWithoutALabelHaveNoName) {
  // A closed map: a reference of -1 never reaches it.
  const mpl::Map_t closed;
  // Setting the record's own number does not give it a name: names come from label references,
  // which are still -1 in a new record.
  mpl::FoundMdbJpnCity_t city;
  city.first = 4;
  EXPECT_EQ(city.GetName(closed), L"");
  EXPECT_EQ(city.GetSecondName(closed), L"");
  mpl::FoundMdbJpnHousingArea_t area;
  area.second = 1;
  EXPECT_EQ(area.GetSecondName(closed), L"");
}

// Gives the expected height by parsing the number as text with the feet converter, so 1234 goes in
// as 1234.000000 and comes out in metres.
double Feet(double value) {
  return mat::GetUnitConverterTable().GetElevationConverter(mat::kFeetElevation).ParseSmall(std::to_wstring(value));
}

TEST(PointElevation, FromTheRecordOrTheLabel) {
  struct Case {
    const char* what;
    std::uint16_t type;
    std::uint8_t subtype;
    mpl::Point_t::Marine_t marine;
    const wchar_t* label;
    const wchar_t* fullLabel;
    // An unset value means that the point must give no elevation at all, which is different from
    // an elevation of 0.
    glo::Optional_t<double> metres;
  };
  // In the rows whose marine data begins with 3, the second number is the unit: 0 makes 100 into
  // 100 * 0.3048 = 30.48, 4 makes 10 into 10 * 1.8288 = 18.288, and 9 gives nothing. In the
  // isolated danger rows the fourth number sets the scale: 75 becomes 7.5 with 3 and stays 75 with
  // 2. Peaks and land features take the digits after the \x1F mark of the full label, so Peak1234
  // gives nothing.
  const Case cases[] = {
      {"marine height in feet", 0x104, 0, {3, 0, 0, 0, 100}, L"", L"", 30.48},
      {"marine depth in fathoms", 0x62, 0, {3, 4, 0, 0, 10}, L"x", L"x", 18.288},
      {"an unknown unit code", 0x104, 0, {3, 9, 0, 0, 100}, L"", L"", {}},
      {"no label", 0x63, 0, {}, L"", L"", {}},
      {"spot height", 0x63, 0, {}, L"1234", L"1234", Feet(1234)},
      {"spot height that is no number", 0x63, 0, {}, L"HIGH", L"HIGH", {}},
      {"peak", 0x64, 0, {}, L"Peak", L"Peak\x1F" L"1234", Feet(1234)},
      {"peak without the mark", 0x64, 0, {}, L"Peak", L"Peak1234", {}},
      {"land feature", 0x66, 3, {}, L"Ridge", L"Ridge\x1F" L"20", Feet(20)},
      {"isolated danger of kind 5", 0x104, 8, {2, 0, 5, 3, 75}, L"Rock", L"Rock", 7.5},
      {"isolated danger subtype 12", 0x104, 12, {2, 0, 5, 2, 75}, L"Rock", L"Rock", 75.0},
      {"isolated danger of another kind", 0x104, 8, {2, 0, 4, 2, 75}, L"Rock", L"Rock", {}},
      {"isolated danger of another subtype", 0x104, 9, {2, 0, 5, 2, 75}, L"Rock", L"Rock", {}},
      {"other point", 0x2C, 0, {2, 0, 5, 2, 75}, L"12", L"12", {}},
  };
  for (const Case& c : cases) {
    mpl::Point_t p;
    p.type = c.type;
    p.subtype = c.subtype;
    p.marine = c.marine;
    int asked = 0;
    // The full label is passed as a callback, so the function can do without reading it; the
    // counter records how often it was called.
    const glo::Optional_t<double> metres = mpl::PointElevationOf(p, c.label, [&] {
      ++asked;
      return std::wstring(c.fullLabel);
    });
    // Both sides must agree on being set before Get is called on either.
    ASSERT_EQ(metres.IsSet(), c.metres.IsSet()) << c.what;
    if (c.metres.IsSet()) {
      EXPECT_NEAR(metres.Get(), c.metres.Get(), 1e-9) << c.what;
    }
    // The full text is read only for the types that carry a number in it.
    EXPECT_EQ(asked, c.type >= 0x64 && c.type <= 0x66 && *c.label ? 1 : 0) << c.what;
  }
}

// One subdivision with a labelled height of type 0x64 and an unlabelled
// point; label 1 is "MAIN STREET".
mapkit::Map HeightMap() {
  // The length is given because the data holds zero bytes, which would end a plain C string: 1 +
  // 11 + 1 + 4 + 1 + 4 + 1 = 23. Labels are named by their offset, so MAIN STREET is 1 and PEAK is
  // 1 + 11 + 1 = 13, the number the first point carries.
  mapkit::Map m = mpltest::LabelMap(9, mapkit::Bytes("\0MAIN STREET\0PEAK\x1F" "1234\0", 23));
  mapkit::ObjectData d;
  d.points = mapkit::ClassicPoint({0x64, 13, false, std::nullopt, 1, 1}) +
             mapkit::ClassicPoint({0x2C, 0, false, std::nullopt, 2, 2});
  mpltest::PutOneSubdivision(m, d);
  return m;
}

TEST(MapLabels, PointLabelsNamesAndTheHeightInALabel) {
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db(new mapsdb::MemoryMapsDatabase_t);
  db->PutMap(HeightMap());
  mpl::Map_t map(0x00400001, mpl::MapsDatabase_t(db), L"12345678");
  std::vector<mpl::Point_t> points;
  // The points are copied out because the search result is a temporary that ends with the loop.
  for (const mpl::Point_t& p : map.FindPoints(mpl::Criteria_t{})) points.push_back(p);
  ASSERT_EQ(points.size(), 2u);
  // The points come back in the order they were written, so the unlabelled one is second; its
  // missing label gives an empty text and no exception.
  EXPECT_EQ(map.GetPointLabel(points[1], MDB_TXT_KEEP_BOTH), L"");
  EXPECT_EQ(map.GetPointLabel(points[0], MDB_TXT_KEEP_BOTH), L"PEAK\x1F" L"1234");
  // Only the short text is passed in, so the 1234 can come only from the full label, which the map
  // has to read itself.
  const glo::Optional_t<double> height = map.GetPointElevation(points[0], L"PEAK");
  ASSERT_TRUE(height.IsSet());
  EXPECT_NEAR(height.Get(), Feet(1234), 1e-9);
  EXPECT_FALSE(map.GetPointElevation(points[1], L"").IsSet());
  EXPECT_EQ(map.GetLabelName(1), L"MAIN STREET");
}


// Cities AACHEN, BERLIN, BERLINO, BIELEFELD and BONN in one country of two
// regions (BONN in the second).
class CitySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::LabelData d;
    // Each call adds one text and answers its reference, so all labels must be added before the
    // bytes are taken for the map below.
    auto label = [&](const char* text) { return d.Add(mapkit::EightBitLabel(text)); };
    const std::uint32_t germany = label("GERMANY"), bayern = label("BAYERN"), hessen = label("HESSEN");
    const char* names[] = {"AACHEN", "BERLIN", "BERLINO", "BIELEFELD", "BONN"};
    std::vector<std::uint32_t> cities;
    for (const char* name : names) cities.push_back(label(name));
    mapkit::Map m = mpltest::LabelMap(9, d.bytes());
    m.lbl.common.headerLength = 236;
    m.lbl.sections[31] = {mapkit::CountryRecord(germany, 0, 4, std::nullopt, 1), 5, 3};
    m.lbl.sections[45] = {mapkit::RegionRecord(1, bayern, 0, 2) + mapkit::RegionRecord(1, hessen, 0, 2), 6, 1};
    mapkit::Bytes records;
    // The names are stored in ascending order, BERLIN before the longer BERLINO, and the searches
    // below expect their results in this order. Cities are numbered from 1, so index 4 is city 5,
    // BONN, the only one placed in region 2.
    for (std::size_t i = 0; i < cities.size(); ++i) {
      mapkit::CityRecordSpec c;
      c.label = cities[i];
      c.place = i == 4 ? 2 : 1;
      records += mapkit::CityRecord(c);
    }
    m.lbl.sections[59] = {records, 5, std::nullopt};
    m_db = new mapsdb::MemoryMapsDatabase_t;
    m_db->PutMap(m);
    m_map.Open(0x00400001, mpl::MapsDatabase_t(m_db), L"12345678");
  }
  // A default-constructed iterator is the end. The limit of 10 names makes a search that never
  // ends fail the comparison and not hang the test.
  std::vector<std::wstring> Names(mpl::MdbCitySearchIter_t it) {
    std::vector<std::wstring> names;
    for (; it != mpl::MdbCitySearchIter_t() && names.size() < 10; ++it) names.push_back(it->GetName(m_map));
    return names;
  }

  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> m_db;
  mpl::Map_t m_map;
};

TEST_F(CitySearch, CitiesWhoseNamesBeginWithTheCriterion) {
  using Names_t = std::vector<std::wstring>;
  for (std::uint32_t flags : {0u, mpl::MdbCityCriteria_t::kMatchingNamesOnly}) {
    // The criterion is upper-cased to BER when it is built, which is why lower-case input finds
    // the stored names. BIELEFELD already differs at its second letter.
    const mpl::MdbCityCriteria_t criteria(L"ber", 1033, 1252, flags);
    const auto found = mpl::FindCities(m_map, criteria);
    EXPECT_EQ(Names(found.begin()), (Names_t{L"Berlin", L"Berlino"})) << flags;
    // With B alone the search has to pass over AACHEN and start at the first of the four names
    // under B.
    EXPECT_EQ(mpl::FindCities(m_map, mpl::MdbCityCriteria_t(L"b", 1033, 1252, flags)).begin()->GetName(m_map),
              L"Berlin");
    EXPECT_TRUE(mpl::FindCities(m_map, mpl::MdbCityCriteria_t(L"X", 1033, 1252, flags)).IsEmpty());
  }
  // A copy goes on by itself.
  mpl::MdbCitySearchIter_t it = mpl::FindCities(m_map, mpl::MdbCityCriteria_t(L"B", 1033, 1252, 0)).begin();
  ++it;
  // At this point the iterator is on BERLINO; the copy stays there while the original moves on to
  // BIELEFELD.
  mpl::MdbCitySearchIter_t copy = it;
  ++it;
  EXPECT_EQ(copy->GetName(m_map), L"Berlino");
  EXPECT_EQ(it->GetName(m_map), L"Bielefeld");
  // Names takes its iterator by value, so listing the rest does not move the copy, which is still
  // on BERLINO for the checks below.
  EXPECT_EQ(Names(copy), (Names_t{L"Berlino", L"Bielefeld", L"Bonn"}));
  EXPECT_EQ(Names(it), (Names_t{L"Bielefeld", L"Bonn"}));
  // The found record names the city (in mixed case unless asked otherwise);
  // its information has its region.
  EXPECT_EQ(copy->GetName(m_map, 0), L"BERLINO");
  EXPECT_EQ(copy->city, 3u);
  const mpl::CityInfo_t bonn = m_map.GetCityInfo(5);
  EXPECT_EQ(m_map.GetLabelText(static_cast<std::uint32_t>(bonn.label), 0), L"BONN");
  EXPECT_EQ(bonn.region, 2);
  EXPECT_EQ(m_map.GetCityInfo(1).region, 1);
  // The map has five cities; a number beyond them throws and gives no empty record.
  EXPECT_THROW(m_map.GetCityInfo(9), mpl::MdbException_t);
}

// Prefectures AICHI (cities NAGOYA, OKAZAKI, TOYOTA), CHIBA (CHIBA-SHI,
// FUNABASHI) and GIFU (GIFU-SHI); NAGOYA has the housing areas MEIEKI and
// SAKAE. Every place has a reading, its name with "-R", by which the
// unsorted searches go.
class JapaneseSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::LabelData d;
    auto label = [&](const std::string& t) { return d.Add(mapkit::EightBitLabel(t)); };
    // Builds one place with a label for its name, one for its reading, and the number of its first
    // child in the next table down.
    auto place = [&](const std::string& name, std::uint32_t child) {
      return mapkit::JpnRecord{label(name), false, label(name + "-R"), child, 0};
    };
    // A place's children run from its own first number up to the first number of the next place:
    // AICHI has cities 1 to 3, CHIBA 4 and 5, and GIFU 6, up to the end of the table.
    const std::vector<mapkit::JpnRecord> prefectures = {place("AICHI", 1), place("CHIBA", 4), place("GIFU", 6)};
    // The same rule gives NAGOYA areas 1 and 2 and OKAZAKI area 3. TOYOTA, CHIBA-SHI and FUNABASHI
    // start at 4 like the place after them, so they have none, and GIFU-SHI gets area 4. Changing
    // one number here moves children between two neighbours.
    const std::vector<mapkit::JpnRecord> cities = {place("NAGOYA", 1),    place("OKAZAKI", 3), place("TOYOTA", 4),
                                                   place("CHIBA-SHI", 4), place("FUNABASHI", 4), place("GIFU-SHI", 4)};
    mapkit::Bytes areas;
    for (const char* name : {"MEIEKI", "SAKAE", "KOMAKI", "YANAGASE"})
      areas += mapkit::HousingAreaRecord({label(name), label(std::string(name) + "-R"), 0x100000, 0x200000}, 12);
    mapkit::Map m = mpltest::RecordsMap(d.bytes());
    // The width, 3 + 3 + 1 + 1 = 8, goes both to the table builder and into the section entry; the
    // two must agree or the records would be read at wrong offsets.
    const int width = 3 + 3 + 1 + 1;
    m.lbl.sections[236] = {mapkit::JpnTable(prefectures, 1, 1, width), static_cast<std::uint16_t>(width), 1u << 3};
    m.lbl.sections[250] = {mapkit::JpnTable(cities, 1, 1, width), static_cast<std::uint16_t>(width), 1u << 3};
    m.lbl.sections[264] = {areas, 12, 0};
    m_db = new mapsdb::MemoryMapsDatabase_t;
    m_db->PutMap(m);
    m_map.Open(0x00400001, mpl::MapsDatabase_t(m_db), L"12345678");
  }

  // Prefecture, city and housing area searches have different iterator types; Iter() serves as the
  // end for each of them.
  template <class Iter>
  std::vector<std::wstring> Names(Iter it) {
    std::vector<std::wstring> names;
    for (; it != Iter() && names.size() < 10; ++it) names.push_back(it->GetName(m_map));
    return names;
  }

  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> m_db;
  mpl::Map_t m_map;
};

TEST_F(JapaneseSearch, PlacesFromTheFirstMatchToTheEndOfTheirList) {
  using Names_t = std::vector<std::wstring>;
  constexpr std::uint32_t wrap = mpl::kJpnWrapAround;
  struct Case {
    const wchar_t* name;
    std::uint32_t flags;
    Names_t found;
  };
  // A match only sets where the list starts, so Gifu follows Chiba though it does not begin with
  // ch. With the wrap flag the list goes on from its beginning up to the place before the match,
  // which adds Aichi. Without a match there is no start and the result is empty, wrap or not.
  for (const Case& c : {Case{L"ch", 0, {L"Chiba", L"Gifu"}}, Case{L"ch", wrap, {L"Chiba", L"Gifu", L"Aichi"}},
                        Case{L"a", wrap, {L"Aichi", L"Chiba", L"Gifu"}}, Case{L"x", wrap, {}},
                        // Sorted: by the names themselves, not their readings.
                        Case{L"GIFU", mpl::kJpnSortedNames, {L"Gifu"}}})
    EXPECT_EQ(Names(mpl::FindJpnPrefectures(m_map, mpl::MdbJpnPrefectureCriteria_t(c.name, 1033, 1252, c.flags)).begin()),
              c.found)
        << c.name << " " << c.flags;

  struct ChildCase {
    std::uint32_t parent;
    const wchar_t* name;
    std::uint32_t flags;
    Names_t found;
  };
  // Wrapping stays within the parent: from Okazaki in prefecture 1 it goes on to Toyota and then
  // Nagoya, never to a city of CHIBA. Prefecture 9 does not exist, and here that gives an empty
  // result and no exception.
  for (const ChildCase& c : {ChildCase{1, L"ok", 0, {L"Okazaki", L"Toyota"}},
                             ChildCase{1, L"ok", wrap, {L"Okazaki", L"Toyota", L"Nagoya"}},
                             ChildCase{2, L"fu", wrap, {L"Funabashi", L"Chiba-Shi"}},
                             ChildCase{3, L"g", 0, {L"Gifu-Shi"}},
                             ChildCase{1, L"chiba", 0, {}},  // a city of another prefecture
                             ChildCase{9, L"a", 0, {}}})
    EXPECT_EQ(Names(mpl::FindJpnCities(m_map, mpl::MdbJpnCityCriteria_t(c.name, 1033, 1252, c.parent, c.flags)).begin()),
              c.found)
        << c.parent << " " << c.name << " " << c.flags;

  // The parent is the city number. KOMAKI follows SAKAE in the table but belongs to city 2, so the
  // list ends before it.
  EXPECT_EQ(Names(mpl::FindJpnHousingAreas(m_map, mpl::MdbJpnHousingAreaCriteria_t(L"me", 1033, 1252, 1, 0)).begin()),
            (Names_t{L"Meieki", L"Sakae"}));
  EXPECT_TRUE(mpl::FindJpnHousingAreas(m_map, mpl::MdbJpnHousingAreaCriteria_t(L"me", 1033, 1252, 3, 0)).IsEmpty());
}

// The housing areas by prefecture and city: NAGOYA's two and OKAZAKI's
// one in AICHI (TOYOTA has none), none in CHIBA, GIFU-SHI's one in GIFU.
TEST_F(JapaneseSearch, HousingAreasOfACityAPrefectureOrTheWholeMap) {
  using Found_t = std::vector<mpl::JpnAddress_t>;
  // Each entry holds prefecture, city and housing area. Cities and areas are numbered through the
  // whole map and do not restart under each parent, so GIFU's only entry is {3, 6, 4}.
  const Found_t aichi{{1, 1, 1}, {1, 1, 2}, {1, 2, 3}};
  Found_t all = aichi;
  all.push_back({3, 6, 4});
  // A 0 leaves that level open.
  EXPECT_EQ(m_map.FindJpnAddresses(0, 0, 0), all);
  EXPECT_EQ(m_map.FindJpnAddresses(0, 5, 0), all) << "a city without its prefecture is no choice";
  EXPECT_EQ(m_map.FindJpnAddresses(1, 0, 0), aichi);
  EXPECT_EQ(m_map.FindJpnAddresses(1, 1, 0), (Found_t{{1, 1, 1}, {1, 1, 2}}));
  EXPECT_EQ(m_map.FindJpnAddresses(1, 1, 2), (Found_t{{1, 1, 2}}));
  // Existing places without housing areas, TOYOTA here and CHIBA below, give an empty list; only a
  // prefecture number that the map does not have throws.
  EXPECT_TRUE(m_map.FindJpnAddresses(1, 3, 0).empty());
  EXPECT_TRUE(m_map.FindJpnAddresses(2, 0, 0).empty());
  EXPECT_THROW(m_map.FindJpnAddresses(9, 0, 0), mpl::MdbException_t);
}

TEST_F(JapaneseSearch, FoundRecordsAndCopiedSearches) {
  auto it = mpl::FindJpnHousingAreas(m_map, mpl::MdbJpnHousingAreaCriteria_t(L"SAKAE", 1033, 1252, 1, 0)).begin();
  ASSERT_NE(it, mpl::MdbJpnHousingAreaSearchIter_t());
  // The number is the record's place in the table, not its place among the results.
  EXPECT_EQ(it->first, 2u);
  EXPECT_EQ(it->GetName(m_map), L"Sakae");
  // The reading comes back as stored, while the name above is put into mixed case.
  EXPECT_EQ(it->GetSecondName(m_map), L"SAKAE-R");

  auto city = mpl::FindJpnCities(m_map, mpl::MdbJpnCityCriteria_t(L"N", 1033, 1252, 1, 0)).begin();
  auto copy = city;
  // Only this iterator moves; the copy must still name NAGOYA and list all three cities from
  // there.
  ++city;
  EXPECT_EQ(copy->first, 1u);
  EXPECT_EQ(copy->GetSecondName(m_map), L"NAGOYA-R");
  EXPECT_EQ(city->first, 2u);
  EXPECT_EQ(Names(copy), (std::vector<std::wstring>{L"Nagoya", L"Okazaki", L"Toyota"}));
  EXPECT_EQ(Names(city), (std::vector<std::wstring>{L"Okazaki", L"Toyota"}));
}

}  // namespace
