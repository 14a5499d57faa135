// Countries, regions and cities with their language groups, highways, map
// records, exit services and the city name search.

#include <gtest/gtest.h>

#include <string>

#include "mpl/tests/LabelsFixture.h"

namespace {

using mapkit::Bytes;

// Builds a small map in memory with two countries, three regions, six cities and the tables that
// go with them, opens it, and checks what the readers return. Records refer to each other by
// numbers counted from 1, and to their texts by the values that adding a label returned. SetUp
// runs before each test; Read fetches a record and Name turns its label into text. A test that
// needs other data replaces a section in m_map and opens it again, because the readers work on
// m_open.
class Places : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::LabelData d;
    auto label = [&](const char* text) { return d.Add(mapkit::EightBitLabel(text)); };
    const std::uint32_t germany = label("GERMANY"), france = label("FRANCE");
    const std::uint32_t bayern = label("BAYERN"), hessen = label("HESSEN"), bretagne = label("BRETAGNE");
    // The order here is the order of the city records below, so AACHEN is city 1 and ZWOLLE city
    // 6.
    m_cities = {label("AACHEN"), label("BERLIN"), label("BERLINO"), label("BIELEFELD"), label("BONN"),
                label("ZWOLLE")};
    const std::uint32_t a7 = label("A7"), a9 = label("A9");
    m_map = mpltest::LabelMap(9, d.bytes());
    mapkit::Lbl& lbl = m_map.lbl;
    // A section's key is its place in the header, and its flags follow ten bytes later: 31 + 10 =
    // 41, 45 + 10 = 55, 59 + 10 = 69. The header has to reach past the last one used, at 208.
    lbl.common.headerLength = 236;
    // Countries with a language byte and a trailing reference (header byte 41).
    lbl.sections[31] = {mapkit::CountryRecord(germany, 0, 4, std::nullopt, 1) +
                            mapkit::CountryRecord(france, 0, 1, 6u, 1),
                        5, 3};
    // Regions with a language byte (header byte 55).
    lbl.sections[45] = {mapkit::RegionRecord(1, bayern, 0, 2) + mapkit::RegionRecord(1, hessen, 0, 2) +
                            mapkit::RegionRecord(2, bretagne, 0, 1),
                        6, 1};
    // Cities with an extension word, names in several languages (word 69).
    auto city = [](std::uint32_t l, std::uint16_t place, std::uint16_t ext, bool country = false) {
      mapkit::CityRecordSpec c;
      c.label = l;
      c.place = place;
      c.country = country;
      c.extension = ext;
      return mapkit::CityRecord(c);
    };
    // The extension word holds the language in its low bits and the place in a language group in
    // bits 14-15, where 1 is the first member and 3 the last. BERLIN (language 2) and BERLINO
    // (language 5) so form one group; a word of 0 means no group.
    lbl.sections[59] = {city(m_cities[0], 1, 0) + city(m_cities[1], 2, 2 | (1u << 14)) +
                            city(m_cities[2], 2, 5 | (3u << 14)) + city(m_cities[3], 1, 0) + city(m_cities[4], 1, 0) +
                            city(m_cities[5], 2, 0, true),
                        7, 1};
    lbl.sections[128] = {mapkit::HighwayRecord(a7, 1) + mapkit::HighwayRecord(a9, 4), 6, std::nullopt};
    // Six empty entries. Their number matters, because the last highway's run is counted up to the
    // end of this table.
    lbl.sections[156] = {Bytes(6 * 3, '\0'), 3, std::nullopt};
    // The bool marks the last entry of a list: entry 1 stands alone, entries 2 and 3 belong
    // together, and entry 4 has no end mark, so the end of the table closes its list.
    lbl.sections[142] = {mapkit::ExitServiceRecord(bayern, true, 3, 1, 7) +
                             mapkit::ExitServiceRecord(hessen, false, 4, 2, 8) +
                             mapkit::ExitServiceRecord(a7, true, 5, 3, 9) + mapkit::ExitServiceRecord(a9, false, 6, 4, 1),
                         5, 0};
    mapkit::MapRecordSpec r;
    r.value2 = 1;
    r.code = 2;
    r.label1 = germany;
    r.label2 = france;
    r.values[0] = 0x123400;
    r.values[5] = -0x100;
    r.byte25 = 25;
    r.value29 = 0x29;
    r.value32 = 0x32;
    r.years[0] = 2009;
    r.months[0] = 3;
    r.years[2] = 2011;
    r.months[2] = 12;
    r.day = 30;
    r.value43 = 0x434343;
    lbl.sections[208] = {mapkit::MapRecord(r), 46, 1};
    ASSERT_EQ(m_open.Open(m_map), MDB_OK);
  }
  std::string Name(std::int32_t label) {
    std::string text;
    EXPECT_EQ(mpltest::ReadLabel(m_open.get(), static_cast<std::uint32_t>(label), &text), MDB_OK);
    return text;
  }
  // Returns the place even when the expected status is a failure, so its fields mean something
  // only after MDB_OK.
  MDB_place_type Read(std::uint32_t number, std::uint8_t kind, int expected = MDB_OK) {
    MDB_place_type p{};
    p.number = number;
    p.kind = kind;
    EXPECT_EQ(MDB_read_place(m_open.get(), &p), expected) << number << ' ' << int(kind);
    return p;
  }

  mapkit::Map m_map;
  mpltest::OpenMap m_open;
  std::vector<std::uint32_t> m_cities;
};

TEST_F(Places, RecordsOfEveryKind) {
  MDB_place_type p = Read(2, MDB_PLACE_COUNTRY);
  EXPECT_EQ(Name(p.label), "FRANCE");
  EXPECT_EQ(p.language, 1);
  EXPECT_EQ(p.reference, 6);
  EXPECT_EQ(Read(1, MDB_PLACE_COUNTRY).reference, -1);
  p = Read(3, MDB_PLACE_REGION);
  EXPECT_EQ(Name(p.label), "BRETAGNE");
  EXPECT_EQ(p.reference, 2);
  p = Read(3, MDB_PLACE_CITY);
  EXPECT_EQ(Name(p.label), "BERLINO");
  EXPECT_EQ(p.language, 5);
  EXPECT_EQ(p.group_position, 3);
  EXPECT_EQ(p.information, 2u);
  // Numbers run from 1 to 6, so both neighbours of that range are absent, while an unknown kind
  // fails even with a valid number.
  Read(0, MDB_PLACE_CITY, MDB_ABSENT);
  Read(7, MDB_PLACE_CITY, MDB_ABSENT);
  Read(1, 9, MDB_FAIL);
}

TEST_F(Places, LanguageGroups) {
  MDB_place_type p = Read(2, MDB_PLACE_CITY);
  // The last argument is the direction, 1 forwards and 0 backwards. A step that finds no neighbour
  // must leave the number alone, or the step back from city 3 would start from the wrong place.
  ASSERT_EQ(MDB_step_place(m_open.get(), &p, 1), MDB_OK);
  EXPECT_EQ(p.number, 3u);
  EXPECT_EQ(MDB_step_place(m_open.get(), &p, 1), MDB_ABSENT);  // the last of its group
  ASSERT_EQ(MDB_step_place(m_open.get(), &p, 0), MDB_OK);
  EXPECT_EQ(MDB_step_place(m_open.get(), &p, 0), MDB_ABSENT);
  p = Read(3, MDB_PLACE_CITY);
  // Here 1 leads to the start of the group, from city 3 to city 2, unlike the 1 of MDB_step_place,
  // which goes forwards.
  ASSERT_EQ(MDB_group_end(m_open.get(), &p, 1), MDB_OK);
  EXPECT_EQ(p.number, 2u);
  ASSERT_EQ(MDB_place_in_language(m_open.get(), &p, 5), MDB_OK);
  EXPECT_EQ(p.number, 3u);
  ASSERT_EQ(MDB_place_in_language(m_open.get(), &p, 7), MDB_OK);
  EXPECT_EQ(p.number, 3u);  // no member in that language: unchanged
  p = Read(1, MDB_PLACE_CITY);
  EXPECT_EQ(MDB_step_place(m_open.get(), &p, 1), MDB_ABSENT);  // no group
  std::uint32_t info = 0;
  std::int32_t cityLabel = 0, regionLabel = 0, countryLabel = 0;
  // Asked for city 2 in language 5, it takes the name from the group's other member, city 3. The
  // region and the country have no group and keep their own names.
  ASSERT_EQ(MDB_city_places(m_open.get(), 2, &info, &cityLabel, &regionLabel, &countryLabel, 5), MDB_OK);
  EXPECT_EQ(Name(cityLabel), "BERLINO");
  EXPECT_EQ(Name(regionLabel), "HESSEN");
  EXPECT_EQ(Name(countryLabel), "GERMANY");
}

TEST_F(Places, CitiesAttachedToACountryOrGivenByAPoint) {
  // Neither 9 is a possible answer, so the 0 expected for the region shows that the call wrote it.
  std::uint16_t region = 9, country = 9;
  // ZWOLLE's record has the country flag, so its place number 2 is the country itself. AACHEN's
  // place number 1 is a region, and the country comes from that region's record.
  ASSERT_EQ(MDB_city_region_country(m_open.get(), 6, &region, &country), MDB_OK);
  EXPECT_EQ(region, 0);
  EXPECT_EQ(country, 2);
  ASSERT_EQ(MDB_city_region_country(m_open.get(), 1, &region, &country), MDB_OK);
  EXPECT_EQ(region, 1);
  EXPECT_EQ(country, 1);
  MDB_city_info_type info{};
  info.city = 4;
  ASSERT_EQ(MDB_get_city_info(m_open.get(), &info, 1), MDB_OK);
  EXPECT_EQ(Name(info.label), "BIELEFELD");
  EXPECT_EQ(info.point, -1);
  EXPECT_EQ(info.region, 1);
  EXPECT_EQ(info.country, 1);
  // A city given by an extended point with a 12-bit point number.
  mapkit::CityRecordSpec c;
  c.subdivision = 3;
  // 0x105 is 261, too large for one byte, so the reference is right only if the upper bits of the
  // point number are read too.
  c.point = 0x105;
  c.extendedPoint = true;
  c.place = 1;
  c.extension = 0;
  m_map.lbl.sections[59] = {mapkit::CityRecord(c), 7, 1};
  ASSERT_EQ(m_open.Open(m_map), MDB_OK);
  const MDB_place_type p = Read(1, MDB_PLACE_CITY);
  EXPECT_EQ(p.label, -1);
  EXPECT_EQ(static_cast<std::uint32_t>(p.reference), (3u << 16) | 0x105 | MDB_ID_EXTENDED);
  // Extension bit 12 must be clear.
  c.extension = 0x1000;
  // The record differs from the one just read only in its extension word, so the failure comes
  // from that bit.
  m_map.lbl.sections[59] = {mapkit::CityRecord(c), 7, 1};
  ASSERT_EQ(m_open.Open(m_map), MDB_OK);
  Read(1, MDB_PLACE_CITY, MDB_FAIL);
}

TEST_F(Places, HighwaysAndMapRecords) {
  MDB_highway_type h{1, -1, 0, 0};
  ASSERT_EQ(MDB_read_highway(m_open.get(), &h), MDB_OK);
  EXPECT_EQ(Name(h.label), "A7");
  EXPECT_EQ(h.first, 1u);
  EXPECT_EQ(h.count, 3u);
  h.number = 2;
  ASSERT_EQ(MDB_read_highway(m_open.get(), &h), MDB_OK);
  EXPECT_EQ(h.count, 6u - 4u + 1u);  // the last: data count - first + 1
  h.number = 3;
  EXPECT_EQ(MDB_read_highway(m_open.get(), &h), MDB_ABSENT);
  // The first highway would start at 5 and the next at 2, which would make its count 2 - 5, below
  // zero.
  m_map.lbl.sections[128].data = mapkit::HighwayRecord(1, 5) + mapkit::HighwayRecord(2, 2);
  ASSERT_EQ(m_open.Open(m_map), MDB_OK);
  h.number = 1;
  EXPECT_EQ(MDB_read_highway(m_open.get(), &h), MDB_FAIL);  // its successor starts before it

  MDB_map_record_type r{};
  r.number = 1;
  ASSERT_EQ(MDB_read_map_record(m_open.get(), &r), MDB_OK);
  EXPECT_EQ(r.value2, 1);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(Name(r.label2), "FRANCE");
  EXPECT_EQ(r.values[0], 0x123400);
  EXPECT_EQ(r.values[5], -0x100);
  EXPECT_EQ(r.byte25, 25);
  EXPECT_EQ(r.value32, 0x32u);
  EXPECT_EQ(r.dates[0].year, 2009);
  EXPECT_EQ(r.dates[0].month, 3);
  // No day was given for this date, and it reads as 1; the record's day belongs to the third date.
  EXPECT_EQ(r.dates[0].day, 1);
  EXPECT_EQ(r.dates[2].year, 2011);
  EXPECT_EQ(r.dates[2].day, 31);  // plus one with the section's flag bit 0
  EXPECT_EQ(r.value43, 0x434343u);
  r.number = 2;
  EXPECT_EQ(MDB_read_map_record(m_open.get(), &r), MDB_ABSENT);
}

TEST_F(Places, ExitServices) {
  struct Case {
    std::uint32_t first;
    int status;
    std::uint16_t count;
  } cases[] = {{1, MDB_OK, 1}, {2, MDB_OK, 2}, {4, MDB_OK, 1}, {0, MDB_ABSENT, 1}, {5, MDB_ABSENT, 1}};
  // The count is 1 even for the absent entries 0 and 5. It starts at 0 here, so the call must have
  // set it.
  for (const Case& c : cases) {
    std::uint16_t count = 0;
    EXPECT_EQ(MDB_count_exit_services(m_open.get(), c.first, &count), c.status) << c.first;
    EXPECT_EQ(count, c.count) << c.first;
  }
  MDB_ex_srvc_type s{};
  s.entry = 2;
  ASSERT_EQ(MDB_read_exit_service(m_open.get(), &s), MDB_OK);
  EXPECT_EQ(Name(s.label), "HESSEN");
  EXPECT_EQ(s.code, 4);
  EXPECT_EQ(s.service_class, 2);
  EXPECT_EQ(s.extra, 8);
  // Flag bit 1: entries of four bytes without the extra byte.
  Bytes four;
  for (int i = 0; i < 2; ++i) four += mapkit::ExitServiceRecord(m_cities[i], i == 1, 1, 1, std::nullopt);
  m_map.lbl.sections[142] = {four, 4, 2};
  ASSERT_EQ(m_open.Open(m_map), MDB_OK);
  // The entry number is still 2 and the extra byte still 8 from the read above, so the 0 expected
  // below shows that the reader clears it.
  ASSERT_EQ(MDB_read_exit_service(m_open.get(), &s), MDB_OK);
  EXPECT_EQ(Name(s.label), "BERLIN");
  EXPECT_EQ(s.extra, 0);
}

TEST_F(Places, CitySearchByPrefixInOneRegion) {
  MDB_city_search_type s{};
  MDB_point_type point{};
  s.point = &point;
  s.prefix = 0;
  s.mode = 0;
  std::uint32_t count = 0;
  // The region limit of 1 leaves out BERLIN and BERLINO, which lie in region 2. Hits are written
  // to the point that the search structure refers to.
  ASSERT_EQ(MDB_first_city(m_open.get(), "B", 0, -1, 1, &s, &count), MDB_OK);
  std::vector<std::string> found{Name(point.label)};
  while (MDB_next_city(m_open.get(), &s) == MDB_OK && found.size() < 10) found.push_back(Name(point.label));
  EXPECT_EQ(found, (std::vector<std::string>{"BIELEFELD", "BONN"}));
  // The same prefix in the other region, and a prefix range.
  ASSERT_EQ(MDB_first_city(m_open.get(), "BER", 0, -1, 2, &s, &count), MDB_OK);
  // BERLINO matches as well, but BERLIN comes first in the table.
  EXPECT_EQ(Name(point.label), "BERLIN");
  s.prefix = 2;
  s.mode = 1;
  EXPECT_EQ(MDB_first_city(m_open.get(), "X", 0, -1, -1, &s, &count), MDB_ABSENT);
  // A language asked for, and names in several languages.
  s.prefix = 0;
  s.mode = 0;
  ASSERT_EQ(MDB_first_city(m_open.get(), "BON", 2, -1, -1, &s, &count), MDB_ABSENT);  // given by labels only
}

TEST_F(Places, ASearchStopsWhenTheProgressCallbackSaysSo) {
  // The callback asks to stop on its first call, which must give a status of its own, distinct
  // from finding nothing.
  m_open->search.progress = [](std::uint32_t, std::uint32_t, void*) { return false; };
  MDB_city_search_type s{};
  std::uint32_t count = 0;
  EXPECT_EQ(MDB_first_city(m_open.get(), "B", 0, -1, -1, &s, &count), MDB_STOPPED);
  m_open->search.progress = nullptr;
}

}  // namespace
