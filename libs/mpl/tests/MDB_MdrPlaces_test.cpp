// Place records of the directory index against the family description:
// cities, postal codes, lookups by map, regions, countries, their number
// lists and the country reference pairs, over combinations of section flags.

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;
using mpltest::RichFamily;


// Works out from the description alone what the reader should return for record n, counted from 1.
// A field whose flag is clear must come back as a fixed default, so a reader that skips it or
// takes it from the wrong bytes differs from this result.
MDB_mdr_city_type ExpectedCity(const mapkit::Mdr& m, std::uint32_t n) {
  const mapkit::MdrCity& c = m.cities[n - 1];
  const std::uint32_t f = m.cityFlags;
  MDB_mdr_city_type e{};
  e.map = c.map;
  e.index = c.index;
  e.index_flag = (f & 0x200) && c.indexFlag;
  e.label = c.label;
  e.place = (f & 4) ? c.place : 0;
  // A city without a string gives the no-string mark, while ExpectedRegion expects 0 in the same
  // case, so the two helpers cannot share a default.
  e.string = (f & 8) ? c.string : mpltest::kNoString;
  // One stored link has two meanings. Flag 0x100 makes it a count link and wins over 0x800; 0x800
  // without it makes it an offset link. With neither flag both are 0.
  e.count_link = (f & 0x100) ? c.link : 0;
  e.offset_link = !(f & 0x100) && (f & 0x800) ? c.link : 0;
  e.reference = (f & 0x400) ? c.reference : 0;
  const bool byte = f & 0x1000;
  // The byte splits into its top bit, the next bit and six low bits: 0xC5 gives 1, 1 and 5.
  // Without the byte a record counts as a principal, with both flags 1 and the value 0.
  e.principal_flag = byte ? c.flagsByte >> 7 : 1;
  e.second_flag = byte ? (c.flagsByte >> 6) & 1 : 1;
  e.value6 = byte ? c.flagsByte & 0x3F : 0;
  // The order matters: exactly one section 44 record gives 1 whatever flag 0x2000 says. Otherwise
  // the stored index counts when the flag is set and section 44 is not empty.
  e.section44 = m.section44Count == 1 ? 1 : (f & 0x2000) && m.section44Count ? c.section44 : 0;
  e.principal = n;
  if (byte && !e.principal_flag) {
    // In a copy the link names the principal record. The count link is then cleared, but the
    // offset link keeps its value: link 2 gives principal 2 and count link 0 under 0x100, and
    // principal 2 and offset link 2 under 0x800. With neither flag the principal is 0.
    e.principal = (f & 0x100) ? e.count_link : e.offset_link;
    e.count_link = 0;
  }
  return e;
}

// Takes the reader's answer first and the expected one second. The fields are compared one by one
// so that a failure names the field and padding bytes play no part.
void ExpectCity(const MDB_mdr_city_type& a, const MDB_mdr_city_type& e) {
  EXPECT_EQ(a.section44, e.section44);
  EXPECT_EQ(a.map, e.map);
  EXPECT_EQ(a.principal, e.principal);
  EXPECT_EQ(a.index, e.index);
  EXPECT_EQ(a.label, e.label);
  EXPECT_EQ(a.place, e.place);
  EXPECT_EQ(a.string, e.string);
  EXPECT_EQ(a.count_link, e.count_link);
  EXPECT_EQ(a.offset_link, e.offset_link);
  EXPECT_EQ(a.reference, e.reference);
  EXPECT_EQ(a.index_flag, e.index_flag);
  EXPECT_EQ(a.value6, e.value6);
  EXPECT_EQ(a.principal_flag, e.principal_flag);
  EXPECT_EQ(a.second_flag, e.second_flag);
}

TEST(MdrCities, EveryRecordOverFlagCombinations) {
  // The set 0x1000 alone gives copies that have no link, so their principal is 0. Index and label
  // are compared unmasked, so a city added to the family must have values that fit the narrowest
  // layout tested here.
  const std::uint32_t flagSets[] = {0,     8,     4 | 8,  1 | 0x200, 2 | 0x200 | 8, 0x100 | 0x400 | 0x1000,
                                    0x800 | 0x400 | 0x1000 | 0x2000, 0x100 | 0x1000, 0x1000,
                                    3 | 4 | 8 | 0x100 | 0x200 | 0x400 | 0x1000 | 0x2000};
  for (std::uint32_t flags : flagSets) {
    // The counts cover an empty section 44, the single record that is implied, a small table, and
    // 300 records, more than one byte can number.
    for (std::uint32_t count44 : {0u, 1u, 3u, 300u}) {
      SCOPED_TRACE("flags " + std::to_string(flags) + " section 44 " + std::to_string(count44));
      mapkit::Mdr m = RichFamily();
      m.cityFlags = flags;
      m.section44Count = count44;
      OpenDirectory dir;
      ASSERT_EQ(dir.Open(m), MDB_OK);
      const std::uint32_t count = static_cast<std::uint32_t>(m.cities.size());
      ASSERT_EQ(dir->sections[5].count, count);
      for (std::uint32_t n = 1; n <= count; ++n) {
        SCOPED_TRACE("city " + std::to_string(n));
        MDB_mdr_city_type city{};
        ASSERT_EQ(MDB_mdr_read_city(dir.get(), &city, n), MDB_OK);
        ExpectCity(city, ExpectedCity(m, n));
      }
      MDB_mdr_city_type city{};
      // Set to 9 so that the 0 expected below proves that the failing reads cleared the record.
      city.map = 9;
      EXPECT_EQ(MDB_mdr_read_city(dir.get(), &city, count + 1), MDB_FAIL);
      EXPECT_EQ(MDB_mdr_read_city(dir.get(), &city, 0), MDB_FAIL);
      EXPECT_EQ(city.map, 0u);
      EXPECT_EQ(city.string, mpltest::kNoString);
    }
  }
}

TEST(MdrCities, CopyRecordNamesItsPrincipal) {
  mapkit::Mdr m = RichFamily();
  m.cityFlags = 0x100 | 0x1000;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_city_type copy{};
  // Cities 2 and 3 both store link 2. In city 3, a copy, it is the number of the principal and the
  // count link becomes 0; in city 2 it stays a count, and the city names itself as principal.
  ASSERT_EQ(MDB_mdr_read_city(dir.get(), &copy, 3), MDB_OK);
  EXPECT_EQ(copy.principal_flag, 0);
  EXPECT_EQ(copy.principal, 2u);
  EXPECT_EQ(copy.count_link, 0u);
  MDB_mdr_city_type principal{};
  ASSERT_EQ(MDB_mdr_read_city(dir.get(), &principal, 2), MDB_OK);
  EXPECT_EQ(principal.principal, 2u);
  EXPECT_EQ(principal.count_link, 2u);
}

// With exactly one record in section 44 the index is 1 and takes no byte.
TEST(MdrCities, SingleSection44RecordIsImplied) {
  for (std::uint32_t count44 : {1u, 2u}) {
    mapkit::Mdr m = RichFamily();
    // Flags 0x2000 and 0x100 ask for the section 44 index in cities and in regions, so the record
    // sizes below differ by just that byte.
    m.cityFlags = 0x2000;
    m.regionFlags = 0x100;
    m.section44Count = count44;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    EXPECT_EQ(dir->sections[5].record_size, count44 == 1 ? 5u : 6u);
    EXPECT_EQ(dir->sections[28].record_size, count44 == 1 ? 1u : 2u);
    MDB_mdr_city_type city{};
    ASSERT_EQ(MDB_mdr_read_city(dir.get(), &city, 4), MDB_OK);
    // City 4 stores 0 and region 2 stores 3, so the 1 expected for a single section 44 record
    // cannot have come from a stored value.
    EXPECT_EQ(city.section44, count44 == 1 ? 1u : 0u);
    // The label keeps its 24 bits, the top one included, whether or not the record has the index
    // byte.
    EXPECT_EQ(city.label, 0x800040u);
    MDB_mdr_region_type region{};
    ASSERT_EQ(MDB_mdr_read_region(dir.get(), &region, 2), MDB_OK);
    EXPECT_EQ(region.section44, count44 == 1 ? 1u : 3u);
  }
}

// Plays the part of ExpectedCity for regions, with two differences: a missing string is 0, and a
// principal region has principal 0, where a principal city gives its own number.
MDB_mdr_region_type ExpectedRegion(const mapkit::Mdr& m, std::uint32_t n) {
  const mapkit::MdrRegion& r = m.regions[n - 1];
  const std::uint32_t f = m.regionFlags;
  MDB_mdr_region_type e{};
  e.first_map_record = r.firstMapRecord;
  e.string = (f & 1) ? r.string : 0;
  e.street_link = (f & 2) ? r.link : 0;
  e.first_city = (f & 4) ? r.firstCity : 0;
  // Bits 3 and 4 choose the width of extra, with 0 for no field. The value is expected unmasked,
  // so the family's values must fit the narrowest width tested.
  e.extra = ((f >> 3) & 3) ? r.extra : 0;
  e.extra16 = (f & 0x20) ? r.extra16 : 0;
  const bool rb = f & 0x40;
  e.principal_flag = rb ? r.rByte >> 7 : 1;
  e.second_flag = rb ? (r.rByte >> 6) & 1 : 1;
  e.value6 = rb ? r.rByte & 0x3F : 0;
  e.first_postal = (f & 0x80) ? r.firstPostal : 0;
  e.section44 = m.section44Count == 1 ? 1 : (f & 0x100) && m.section44Count ? r.section44 : 0;
  // In a copy the link moves from street_link to principal, so at most one of the two is set: link
  // 2 gives principal 2 and street link 0. If flag 2 is clear, both are 0.
  if (!e.principal_flag) {
    e.principal = e.street_link;
    e.street_link = 0;
  }
  return e;
}

TEST(MdrRegions, EveryRecordOverFlagCombinations) {
  // Flag 2 appears without and with 0x40, so the same link is read both ways: as a street link
  // when there is no R byte, and as the principal's number when the byte marks region 3 as a copy.
  const std::uint32_t flagSets[] = {0, 1, 2, 2 | 0x40, 4 | (1 << 3) | 0x20, 0x80 | 0x100, (2 << 3),
                                    1 | 2 | 4 | (3 << 3) | 0x20 | 0x40 | 0x80 | 0x100};
  for (std::uint32_t flags : flagSets) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    mapkit::Mdr m = RichFamily();
    m.regionFlags = flags;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    for (std::uint32_t n = 1; n <= m.regions.size(); ++n) {
      SCOPED_TRACE("region " + std::to_string(n));
      MDB_mdr_region_type a{};
      ASSERT_EQ(MDB_mdr_read_region(dir.get(), &a, n), MDB_OK);
      const MDB_mdr_region_type e = ExpectedRegion(m, n);
      EXPECT_EQ(a.section44, e.section44);
      EXPECT_EQ(a.first_map_record, e.first_map_record);
      EXPECT_EQ(a.string, e.string);
      EXPECT_EQ(a.street_link, e.street_link);
      EXPECT_EQ(a.first_city, e.first_city);
      EXPECT_EQ(a.first_postal, e.first_postal);
      EXPECT_EQ(a.extra, e.extra);
      EXPECT_EQ(a.principal, e.principal);
      EXPECT_EQ(a.extra16, e.extra16);
      EXPECT_EQ(a.value6, e.value6);
      EXPECT_EQ(a.principal_flag, e.principal_flag);
      EXPECT_EQ(a.second_flag, e.second_flag);
    }
    MDB_mdr_region_type a{};
    EXPECT_EQ(MDB_mdr_read_region(dir.get(), &a, 4), MDB_FAIL);
  }
}

TEST(MdrRegions, CopyRecordNamesItsPrincipal) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(RichFamily()), MDB_OK);
  MDB_mdr_region_type copy{};
  ASSERT_EQ(MDB_mdr_read_region(dir.get(), &copy, 3), MDB_OK);  // R byte 0x03: top bit clear
  EXPECT_EQ(copy.principal_flag, 0);
  EXPECT_EQ(copy.principal, 2u);
  EXPECT_EQ(copy.street_link, 0u);
  EXPECT_EQ(copy.value6, 3);
  MDB_mdr_region_type principal{};
  ASSERT_EQ(MDB_mdr_read_region(dir.get(), &principal, 2), MDB_OK);
  // A principal region does not name itself, so 0 here means that the record is its own principal.
  EXPECT_EQ(principal.principal, 0u);
  EXPECT_EQ(principal.street_link, 2u);
}

TEST(MdrCountries, EveryRecordOverFlagCombinations) {
  const std::uint32_t flagSets[] = {0, 1, 2, 2 | 0x80, 4 | 8, (1 << 4) | 0x40, 0x100 | 0x200,
                                    1 | 2 | 4 | 8 | (2 << 4) | 0x40 | 0x80 | 0x100 | 0x200};
  for (std::uint32_t f : flagSets) {
    SCOPED_TRACE("flags " + std::to_string(f));
    mapkit::Mdr m = RichFamily();
    m.countryFlags = f;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    for (std::uint32_t n = 1; n <= m.countries.size(); ++n) {
      SCOPED_TRACE("country " + std::to_string(n));
      const mapkit::MdrCountry& c = m.countries[n - 1];
      MDB_mdr_country_type a{};
      ASSERT_EQ(MDB_mdr_read_country(dir.get(), &a, n), MDB_OK);
      const bool rb = f & 0x80;
      // Without the R byte the country counts as a principal and its link is a street link. With
      // the byte, the top bit sends the link to street_link or to principal, and the other one is
      // 0.
      const std::uint8_t principal = rb ? c.rByte >> 7 : 1;
      EXPECT_EQ(a.reserved, 0u);
      EXPECT_EQ(a.first_map_record, c.firstMapRecord);
      EXPECT_EQ(a.string, (f & 1) ? c.string : 0u);
      EXPECT_EQ(a.street_link, (f & 2) && principal ? c.link : 0u);
      EXPECT_EQ(a.principal, (f & 2) && !principal ? c.link : 0u);
      EXPECT_EQ(a.first_city, (f & 4) ? c.firstCity : 0u);
      EXPECT_EQ(a.first_region, (f & 8) ? c.firstRegion : 0u);
      // Two bits give the width of extra in bytes, 0 to 3. Width 1 masks with 0xFF and width 2
      // with 0xFFFF; width 0 makes the mask 0, so a missing field needs no case of its own. The
      // widest shift is 24, which a 32-bit value allows.
      const std::uint32_t extraBits = 8 * ((f >> 4) & 3);
      EXPECT_EQ(a.extra, c.extra & ((1u << extraBits) - 1));
      EXPECT_EQ(a.extra16, (f & 0x40) ? c.extra16 : 0u);
      EXPECT_EQ(a.principal_flag, principal);
      EXPECT_EQ(a.second_flag, rb ? (c.rByte >> 6) & 1 : 1);
      EXPECT_EQ(a.value6, rb ? c.rByte & 0x3F : 0);
      EXPECT_EQ(a.first_postal, (f & 0x100) ? c.firstPostal : 0u);
      EXPECT_EQ(a.second_street_link, (f & 0x200) ? c.secondLink : 0u);
    }
    MDB_mdr_country_type a{};
    EXPECT_EQ(MDB_mdr_read_country(dir.get(), &a, 0), MDB_FAIL);
    EXPECT_EQ(MDB_mdr_read_country(dir.get(), &a, 4), MDB_FAIL);
  }
}

TEST(MdrPlaces, PostalCodesOverFlags) {
  // The low two bits give index widths of 1, 2, 1, 3 and 4 bytes in turn, and flag 4 adds the
  // string.
  for (std::uint32_t f : {0u, 1u, 4u, 2u | 4u, 3u | 4u}) {
    mapkit::Mdr m = RichFamily();
    m.postalFlags = f;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    for (std::uint32_t n = 1; n <= m.postalCodes.size(); ++n) {
      MDB_mdr_postal_code_type code{};
      ASSERT_EQ(MDB_mdr_read_postal_code(dir.get(), &code, n), MDB_OK) << f;
      const std::uint32_t indexBits = 8 * ((f & 3) + 1);
      EXPECT_EQ(code.map, m.postalCodes[n - 1].map);
      // A shift by 32 is undefined for a 32-bit value, so at four bytes kNoString serves as the
      // mask of all ones. At one byte the mask is 0xFF, and just the low byte of the described
      // index is expected.
      EXPECT_EQ(code.index, m.postalCodes[n - 1].index & (indexBits >= 32 ? mpltest::kNoString : (1u << indexBits) - 1));
      EXPECT_EQ(code.string, (f & 4) ? m.postalCodes[n - 1].string : mpltest::kNoString);
    }
    MDB_mdr_postal_code_type code{};
    EXPECT_EQ(MDB_mdr_read_postal_code(dir.get(), &code, 3), MDB_FAIL);
    EXPECT_EQ(code.string, mpltest::kNoString);
  }
}

TEST(MdrPlaces, LookupsByMap) {
  const mapkit::Mdr m = RichFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    // The lookup reader is checked against regionLookups and the sorted reader against mapRegions.
    // Both fill the same record type, so exchanging them would compile and show up only in the
    // values.
    MDB_mdr_map_region_type r{}, s{};
    ASSERT_EQ(MDB_mdr_read_map_region(dir.get(), &r, n), MDB_OK);
    ASSERT_EQ(MDB_mdr_read_sorted_region(dir.get(), &s, n), MDB_OK);
    // The second pair takes its type from the first, so both must point to the same two record
    // types.
    for (auto [got, want] : {std::pair{&r, &m.regionLookups[n - 1]}, {&s, &m.mapRegions[n - 1]}}) {
      EXPECT_EQ(got->map, want->map);
      EXPECT_EQ(got->region, want->region);
      EXPECT_EQ(got->country, want->country);
      EXPECT_EQ(got->string_or_label, want->last);
    }
    MDB_mdr_map_country_type c{}, t{};
    ASSERT_EQ(MDB_mdr_read_map_country(dir.get(), &c, n), MDB_OK);
    ASSERT_EQ(MDB_mdr_read_sorted_country(dir.get(), &t, n), MDB_OK);
    for (auto [got, want] : {std::pair{&c, &m.countryLookups[n - 1]}, {&t, &m.mapCountries[n - 1]}}) {
      EXPECT_EQ(got->map, want->map);
      EXPECT_EQ(got->country, want->country);
      EXPECT_EQ(got->string_or_label, want->last);
    }
  }
  MDB_mdr_map_region_type r{};
  MDB_mdr_map_country_type c{};
  EXPECT_EQ(MDB_mdr_read_map_region(dir.get(), &r, 4), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_sorted_region(dir.get(), &r, 0), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_map_country(dir.get(), &c, 4), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_sorted_country(dir.get(), &c, 4), MDB_FAIL);
}

TEST(MdrPlaces, NumberListsAndCountryPairs) {
  mapkit::Mdr m = RichFamily();
  // This makes the records of section 25 three bytes long, which is why a buffer of two bytes is
  // refused further down.
  m.citiesByCountrySize = 3;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  std::uint8_t buffer[4] = {};
  ASSERT_EQ(MDB_mdr_read_raw_record(dir.get(), 25, 3, buffer, sizeof buffer), MDB_OK);
  // Numbers are stored low byte first. The checks of sections 26 and 27 combine just two bytes,
  // because the buffer is shared and its third byte belongs to this earlier read.
  EXPECT_EQ(buffer[0] | buffer[1] << 8 | buffer[2] << 16, 4);
  ASSERT_EQ(MDB_mdr_read_raw_record(dir.get(), 26, 2, buffer, sizeof buffer), MDB_OK);
  EXPECT_EQ(buffer[0] | buffer[1] << 8, 2);
  ASSERT_EQ(MDB_mdr_read_raw_record(dir.get(), 27, 1, buffer, sizeof buffer), MDB_OK);
  EXPECT_EQ(buffer[0] | buffer[1] << 8, 1);
  EXPECT_EQ(MDB_mdr_read_raw_record(dir.get(), 27, 4, buffer, sizeof buffer), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_raw_record(dir.get(), 25, 1, buffer, 2), MDB_FAIL);  // larger than the buffer
  EXPECT_EQ(MDB_mdr_read_raw_record(dir.get(), 24, 1, buffer, sizeof buffer), MDB_FAIL);
  for (std::uint32_t f : {1u, 2u, 3u}) {
    mapkit::Mdr p = RichFamily();
    p.countryPairFlags = f;
    OpenDirectory d;
    ASSERT_EQ(d.Open(p), MDB_OK);
    for (std::uint32_t n = 1; n <= 2; ++n) {
      // Both start at 9, so the 0 for a missing half must have been written by the reader. Flag 2
      // governs the first number and flag 1 the second, the reverse of their order in the pair.
      std::uint32_t first = 9, second = 9;
      ASSERT_EQ(MDB_mdr_read_country_pair(d.get(), n, &first, &second), MDB_OK);
      EXPECT_EQ(first, (f & 2) ? p.countryPairs[n - 1].first : 0u);
      EXPECT_EQ(second, (f & 1) ? p.countryPairs[n - 1].second : 0u);
    }
    std::uint32_t first = 0, second = 0;
    // A pair number outside the table gives MDB_ABSENT, not the MDB_FAIL of the record readers, so
    // a caller cannot test both in the same way.
    EXPECT_EQ(MDB_mdr_read_country_pair(d.get(), 0, &first, &second), MDB_ABSENT);
    EXPECT_EQ(MDB_mdr_read_country_pair(d.get(), 3, &first, &second), MDB_ABSENT);
  }
}

// Offsets and lengths from the index that point outside a section or the
// file give 1, and no bytes from beyond are used.
TEST(MdrPlaces, RecordsOutsideTheirSectionOrTheFileFail) {
  const mapkit::Mdr m = RichFamily();
  // The file is written once just to learn its size, which one case needs to start a section ten
  // bytes before the end.
  const std::size_t size = mapkit::WriteMdr(m).size();
  struct Case {
    const char* what;
    // A field is a position in the file, a width in bytes and a value that replaces what was
    // written there. The offset of section 5 is at 85 and its length at 89. Section 6 begins 14
    // bytes later, at 99, with its flags 10 bytes in.
    mapkit::Field field;
  } cases[] = {
      {"city section longer than the file", {85 + 4, 4, 0x7FFFFFF0}},
      {"city section past the end of the file", {85, 4, size - 10}},
      {"city section at an offset that wraps", {85, 4, 0xFFFFFFF0}},
  };
  for (const Case& c : cases) {
    mapkit::Mdr bad = m;
    bad.common.fields = {c.field};
    OpenDirectory dir;
    // Opening accepts these headers. The bounds are checked when a record is read, so a reader
    // cannot count on Open to have refused a bad section.
    ASSERT_EQ(dir.Open(bad), MDB_OK) << c.what;
    MDB_mdr_city_type city{};
    EXPECT_EQ(MDB_mdr_read_city(dir.get(), &city, 1), MDB_FAIL) << c.what;
    EXPECT_EQ(city.map, 0u);
  }
  // Flags that ask for more fields than the records hold: the last record's
  // fields run past the section and fail; earlier ones stay inside it.
  mapkit::Mdr more = m;
  // With one byte each for map and index, four records fill 8 bytes. The patched flags add a
  // string offset of three bytes but leave the record size alone. Record 2 then covers bytes 2 to
  // 6, which runs into record 3 but stays in the section; record 3 covers bytes 4 to 8, one past
  // the end.
  more.postalFlags = 0;
  more.postalCodes.resize(4);
  more.common.fields = {{99 + 10, 4, 4}};  // section 6 flags: a string offset
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(more), MDB_OK);
  ASSERT_EQ(dir->sections[6].count, 4u);
  MDB_mdr_postal_code_type code{};
  EXPECT_EQ(MDB_mdr_read_postal_code(dir.get(), &code, 2), MDB_OK);
  EXPECT_EQ(MDB_mdr_read_postal_code(dir.get(), &code, 3), MDB_FAIL);
  EXPECT_EQ(code.string, mpltest::kNoString);
}

TEST(MdrPlaces, FieldWidthsAboveFourBytesFail) {
  mapkit::Mdr m = RichFamily();
  m.regionFlags = 4;
  // These sizes set the widths of a region's first_city and a country's first_region, and 5 or 6
  // bytes do not fit a 32-bit result. Region flag 4 and country flag 8 are needed for the fields
  // to be read at all.
  m.citiesByRegionSize = 5;
  m.countryFlags = 8;
  m.regionsByCountrySize = 6;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  MDB_mdr_region_type region{};
  EXPECT_EQ(MDB_mdr_read_region(dir.get(), &region, 1), MDB_FAIL);
  MDB_mdr_country_type country{};
  EXPECT_EQ(MDB_mdr_read_country(dir.get(), &country, 1), MDB_FAIL);
}

TEST(MdrPlaces, PlaceReferencesResolveThroughTheLookups) {
  mapkit::Mdr m = RichFamily();
  m.featureFlags |= 0x10;  // top-bit references are city records
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  const std::uint32_t holland = m.regionLookups[0].last, nl = m.countryLookups[0].last;
  const std::uint32_t de = m.countryLookups[1].last;
  // In mode 0 the reference belongs to the given map or, with the top bit, to a city record; in
  // mode 1 it is a city record number; mode 2 is refused. The answer called city holds the name of
  // the region, and the one called region that of the country: city 1 of map 1 gives holland and
  // nl. Zero means no name.
  struct Case {
    std::uint32_t map, reference;
    int mode, status;
    std::uint32_t own, city, region;
  } cases[] = {
      {1, 0, 0, MDB_OK, 0, 0, 0},                      // no place
      {1, 1, 0, MDB_OK, 0, holland, nl},               // city 1 of map 1, in region 1
      {2, 0x4002, 0, MDB_OK, 0, 0, de},                // region 2 of map 2
      {1, 5, 0, MDB_ABSENT, 0, 0, 0},                  // no such city in map 1
      {3, 0x4009, 0, MDB_ABSENT, 0, 0, 0},
      {0, 0x800001, 0, MDB_OK, m.cities[0].string, 0, nl},  // city record 1: region 1 of map 1
      {0, 1, 1, MDB_OK, m.cities[0].string, 0, nl},
      {0, 2, 1, MDB_ABSENT, m.cities[1].string, 0, 0},  // city 2 of map 2 is not listed
      {0, 4, 1, MDB_OK, m.cities[3].string, 0, 0},      // no place value
      {0, 5, 1, MDB_FAIL, 0, 0, 0},
      {0, 1, 2, MDB_FAIL, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // 9 differs from the 0 that stands for no name, so an answer left unwritten by a successful
    // call is caught. After another status the answers are not compared.
    std::uint32_t own = 9, city = 9, region = 9;
    EXPECT_EQ(MDB_mdr_get_name_ref(dir.get(), c.map, c.reference, &own, &city, &region, c.mode), c.status)
        << c.map << " " << c.reference << " " << c.mode;
    if (c.status != MDB_OK) continue;
    EXPECT_EQ(own, c.own) << c.reference;
    EXPECT_EQ(city, c.city) << c.reference;
    EXPECT_EQ(region, c.region) << c.reference;
  }
}

// Where the directory holds no names of a place, the place's map names it:
// two maps with their own city, region and country tables behind a family
// whose directory lacks the lookups, the strings or the city names.
class MdrPlaceNamesFromMaps : public ::testing::Test {
 protected:
  using City = mpltest::PlaceCity;
  using Region = mpltest::PlaceRegion;
  using Labels = mpltest::PlaceLabels;

  // The labels map receives the label of each place under its text, so the tests can name what
  // they expect instead of repeating label numbers.
  static mapkit::Map PlaceTables(const std::vector<City>& cities, const std::vector<Region>& regions,
                                 const std::vector<const char*>& countries, const std::vector<const char*>& others,
                                 Labels* labels) {
    return mpltest::PlaceTablesMap(cities, regions, countries, others, labels);
  }

  // The number of a city is a region, or a country if its flag is true: HASSELT lies in region 2,
  // VAALS directly in country 1. The number of a region is its country. Each call fills the labels
  // of map 1 again.
  mapkit::Map North() {
    return PlaceTables({{"ZWOLLE", 1, false}, {"VAALS", 1, true}, {"HASSELT", 2, false}},
                       {{"OVERIJSSEL", 1}, {"LIMBURG", 2}}, {"NEDERLAND", "BELGIE"}, {"POSTBUS"}, &m_labels[1]);
  }

  void SetUp() override {
    ASSERT_EQ(m_north.Open(North()), MDB_OK);
    ASSERT_EQ(m_south.Open(PlaceTables({{"LIEGE", 1, false}}, {{"WALLONIE", 1}}, {"BELGIQUE"}, {"BOITE"},
                                       &m_labels[2])),
              MDB_OK);
    // The opener answers map 3 with the north map, so the labels are the same. The copy must come
    // after North() has filled entry 1.
    m_labels[3] = m_labels[1];
  }

  // The family: cities 1 to 3 are cities of their maps' tables, 4 to 6
  // stand for none (their index flag set) and name a region record or none;
  // region records 1 to 3 lie in maps 1 and 2, in map 1, in map 3.
  mapkit::Mdr Family() {
    mapkit::Mdr m = RichFamily();
    // With this bit clear, a top-bit reference means a city in the map's own table.
    // PlaceReferencesResolveThroughTheLookups sets it, and there the same reference is a city
    // record of the directory.
    m.featureFlags &= ~0x10u;
    m.cityFlags = 0x4 | 0x8 | 0x200 | 0x400;
    // These three names are the ones m_strings knows, so an expected directory string must be one
    // of them.
    const std::uint32_t zwolle = m_strings["ZWOLLE"] = m.strings.Add("ZWOLLE");
    const std::uint32_t limburg = m_strings["LIMBURG"] = m.strings.Add("LIMBURG");
    const std::uint32_t belgie = m_strings["BELGIE"] = m.strings.Add("BELGIE");
    // The columns are map, index, index flag, label, place, string, link and reference. The labels
    // are read from m_labels, so SetUp must have run. City 4 carries the top bit in its label, yet
    // the tests expect the plain label of POSTBUS back.
    m.cities = {
        {1, 1, false, m_labels[1]["ZWOLLE"], 0x0001, zwolle, 0, 1},
        {1, 2, false, m_labels[1]["VAALS"], 0x4001, 0, 0, 1},
        {2, 1, false, m_labels[2]["LIEGE"], 0x0001, 0, 0, 1},
        {1, 0x55, true, 0x800000 | m_labels[1]["POSTBUS"], 0, 0, 0, 2},
        {2, 0x56, true, m_labels[2]["BOITE"], 0, 0, 0, 0},
        {2, 0x57, true, m_labels[2]["BOITE"], 0, 0, 0, 3},
    };
    // A region record owns the rows from its firstMapRecord up to the next record's: region 1 has
    // rows 1 and 2, region 2 row 3, region 3 row 4. City 4 in map 1 with reference 2 thus reaches
    // region 2 of its map, LIMBURG, while city 6 in map 2 with reference 3 finds only a row of map
    // 3.
    m.mapRegions = {{1, 1, 1, 0}, {2, 1, 1, 0}, {1, 2, 2, 0}, {3, 2, 2, 0}};
    m.regions[0].firstMapRecord = 1;
    m.regions[1].firstMapRecord = 3;
    m.regions[2].firstMapRecord = 4;
    // The lookups cover region 2 and country 2 of map 1, so they can name no other place.
    m.regionLookups = {{1, 2, 2, limburg}};
    m.countryLookups = {{1, 2, belgie}};
    return m;
  }

  // Map 1 stands for every map number when `only` is given.
  void Install(MDB_mdr_ctx* ctx, MDB_work_area_tag_type* only = nullptr) {
    m_only = only;
    // The lambda captures nothing and reaches the fixture through the user pointer. The maps it
    // hands out stay owned by the fixture or the caller, so they must outlive their use by the
    // context.
    MDB_mdr_set_map_opener(
        ctx,
        [](void* user, std::uint32_t number, std::uint32_t, MDB_work_area_tag_type** map) {
          auto* self = static_cast<MdrPlaceNamesFromMaps*>(user);
          *map = self->m_only ? self->m_only : number == 2 ? self->m_south.get() : self->m_north.get();
          return int{MDB_OK};
        },
        this);
  }

  mpltest::OpenMap m_north, m_south;
  MDB_work_area_tag_type* m_only = nullptr;
  std::map<std::uint32_t, Labels> m_labels;  // by map number
  Labels m_strings;
};

TEST_F(MdrPlaceNamesFromMaps, NamesOfEveryKindOfPlaceReference) {
  // The value is used as an index into kCuts, so the two lists must keep the same order.
  enum Variant { kNoLookups, kNoStrings, kLookups, kCityLabels, kNoReference, kCountryReference };
  // A name expected as the label of the place's map (L), as a directory
  // string (S), or none.
  struct Name {
    char from;
    const char* text;
  };
  const Name none{0, ""};
  auto L = [](const char* t) { return Name{'L', t}; };
  auto S = [](const char* t) { return Name{'S', t}; };
  // Reference 0x4002 in map 1 shows how a row is read: 0x4000 marks a region index, region 2 is
  // LIMBURG, and the answer is just its country, BELGIE. Reference 2 without that bit is the city
  // VAALS by its index, whose place value 0x4001 is not a region of the kind 0x4002 names.
  struct Case {
    Variant variant;
    std::uint32_t map, reference;
    int mode, status;
    Name own, city, region;
  } cases[] = {
      // A city index (case A) and a region index (case B) in a map.
      {kNoLookups, 1, 1, 0, MDB_OK, none, L("OVERIJSSEL"), L("NEDERLAND")},
      {kNoLookups, 1, 2, 0, MDB_OK, none, L("LIMBURG"), L("BELGIE")},
      {kNoLookups, 2, 1, 0, MDB_OK, none, L("WALLONIE"), L("BELGIQUE")},
      {kNoLookups, 1, 0x4002, 0, MDB_OK, none, none, L("BELGIE")},
      {kNoStrings, 1, 2, 0, MDB_OK, none, L("LIMBURG"), L("BELGIE")},
      {kNoStrings, 1, 0x4002, 0, MDB_OK, none, none, L("BELGIE")},
      {kNoLookups, 1, 3, 0, MDB_ABSENT, none, none, none},        // map 1 has two regions
      {kNoLookups, 1, 0x4003, 0, MDB_ABSENT, none, none, none},
      {kNoLookups, 1, 0x8001, 0, MDB_FAIL, none, none, none},     // beyond the map's 14-bit indexes
      {kLookups, 1, 2, 0, MDB_OK, none, S("LIMBURG"), S("BELGIE")},  // the lookups come first
      {kLookups, 1, 0x4002, 0, MDB_OK, none, none, S("BELGIE")},
      // A city of the map's city table (the top bit).
      {kNoLookups, 1, 0x800001, 0, MDB_OK, L("ZWOLLE"), L("OVERIJSSEL"), L("NEDERLAND")},
      {kNoLookups, 1, 0x800002, 0, MDB_OK, L("VAALS"), none, L("NEDERLAND")},  // in a country
      {kNoLookups, 1, 0x800003, 0, MDB_OK, L("HASSELT"), L("LIMBURG"), L("BELGIE")},
      {kNoLookups, 2, 0x800001, 0, MDB_OK, L("LIEGE"), L("WALLONIE"), L("BELGIQUE")},
      {kLookups, 1, 0x800001, 0, MDB_OK, L("ZWOLLE"), L("OVERIJSSEL"), L("NEDERLAND")},
      {kNoLookups, 1, 0x800004, 0, MDB_ABSENT, none, none, none},
      {kNoLookups, 1, 0x800000, 0, MDB_ABSENT, none, none, none},
      // City records without the directory's names (case C).
      {kCityLabels, 0, 1, 1, MDB_OK, L("ZWOLLE"), L("OVERIJSSEL"), L("NEDERLAND")},
      {kCityLabels, 0, 2, 1, MDB_OK, L("VAALS"), none, L("NEDERLAND")},
      {kCityLabels, 0, 3, 1, MDB_OK, L("LIEGE"), L("WALLONIE"), L("BELGIQUE")},
      {kNoLookups, 0, 1, 1, MDB_OK, L("ZWOLLE"), L("OVERIJSSEL"), L("NEDERLAND")},  // no place values
      {kCityLabels, 1, 0x800001, 0, MDB_OK, L("ZWOLLE"), L("OVERIJSSEL"), L("NEDERLAND")},
      {kCityLabels, 0, 4, 1, MDB_OK, L("POSTBUS"), L("LIMBURG"), L("BELGIE")},  // region record 2
      {kLookups, 0, 4, 1, MDB_OK, L("POSTBUS"), S("LIMBURG"), S("BELGIE")},
      {kCityLabels, 0, 5, 1, MDB_OK, L("BOITE"), none, none},                   // no reference
      {kCityLabels, 0, 6, 1, MDB_ABSENT, none, none, none},  // region record 3 lies only in map 3
      {kNoReference, 0, 4, 1, MDB_FAIL, none, none, none},
      {kNoReference, 0, 1, 1, MDB_OK, L("ZWOLLE"), L("OVERIJSSEL"), L("NEDERLAND")},
      {kCountryReference, 0, 4, 1, MDB_OK, L("POSTBUS"), none, L("BELGIE")},  // country record 2
      {kCountryReference, 0, 6, 1, MDB_ABSENT, none, none, none},              // country 3: map 3 only
  };
  for (const Case& c : cases) {
    // What each variant takes from the family: its lookups by map, city
    // flags, its strings, and its region records (without them a city's
    // reference names a country record: 1 and 2 in map 1, as country 2 of
    // the map, 3 in map 3).
    struct Cut {
      bool lookups;
      std::uint32_t cityFlags;
      bool strings, regions;
    };
    static const Cut kCuts[] = {
        {true, 0x4, false, false},          // kNoLookups
        {false, 0, true, false},            // kNoStrings
        {false, 0x8, false, false},         // kLookups
        {true, 0x8, false, false},          // kCityLabels
        {true, 0x8 | 0x400, false, false},  // kNoReference
        {true, 0x8, false, true},           // kCountryReference
    };
    const Cut& cut = kCuts[c.variant];
    mapkit::Mdr m = Family();
    if (cut.lookups) {
      m.regionLookups.clear();
      m.countryLookups.clear();
    }
    m.cityFlags &= ~cut.cityFlags;
    // Cities and lookups keep their offsets, but the string table is now empty, so the names have
    // to come from the map.
    if (cut.strings) m.strings = mapkit::MdrStrings();
    if (cut.regions) {
      m.regions.clear();
      // Country record 2 starts at row 2, which is country 2 of map 1, and record 3 at row 3,
      // which is country 2 of map 3. City 4 in map 1 with reference 2 gets BELGIE; city 6 in map 2
      // with reference 3 has no row for its map.
      m.mapCountries = {{1, 1, 0}, {1, 2, 0}, {3, 2, 0}};
      m.countries[1].firstMapRecord = 2;
      m.countries[2].firstMapRecord = 3;
    }
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    Install(dir.get());
    std::uint32_t got[3] = {9, 9, 9};
    const std::string what = std::to_string(c.variant) + " map " + std::to_string(c.map) + " ref " +
                             std::to_string(c.reference) + " mode " + std::to_string(c.mode);
    const int status = MDB_mdr_get_name_ref(dir.get(), c.map, c.reference, &got[0], &got[1], &got[2], c.mode);
    EXPECT_EQ(status, c.status) << what;
    if (status != MDB_OK || c.status != MDB_OK) continue;
    // The directory's own names alone: the same, or 1 where a map named one.
    const bool mapNamed = c.own.from == 'L' || c.city.from == 'L' || c.region.from == 'L';
    std::uint32_t held[3] = {9, 9, 9};
    const int heldStatus =
        MDB_mdr_get_directory_name_ref(dir.get(), c.map, c.reference, &held[0], &held[1], &held[2], c.mode);
    EXPECT_EQ(heldStatus, mapNamed ? MDB_FAIL : MDB_OK) << what;
    if (!mapNamed) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(held[i], got[i]) << what << " name " << i;
    }
    // The place's map: the feature's, or the city record's.
    std::uint32_t map = c.map;
    // These cases mostly give map 0, and a label means something only within its map, so the map
    // number is taken from the city record.
    if (c.mode == 1) {
      MDB_mdr_city_type record{};
      ASSERT_EQ(MDB_mdr_read_city(dir.get(), &record, c.reference), MDB_OK);
      map = record.map;
    }
    const Name* want[3] = {&c.own, &c.city, &c.region};
    for (int i = 0; i < 3; ++i) {
      const Name& w = *want[i];
      if (w.from == 0) {
        EXPECT_EQ(got[i], 0u) << what << " name " << i;
        continue;
      }
      // at() reports a text that was never stored, where [] would quietly supply a default to
      // compare with.
      const std::uint32_t expected = w.from == 'L' ? m_labels[map].at(w.text) : m_strings.at(w.text);
      EXPECT_EQ(got[i], expected) << what << " name " << i;
      char text[151] = {};
      if (w.from == 'L') {
        // A label needs its map, so kind 7 takes the pair of map and label, while kind 6 takes a
        // string offset alone. Reading the text back shows that the number can be used, not merely
        // that it equals the expected one.
        const std::uint32_t pair[2] = {map, got[i]};
        ASSERT_EQ(MDB_mdr_read_record(dir.get(), pair, 7, text, sizeof text, MDB_TXT_NARROW), MDB_OK) << what;
      } else {
        ASSERT_EQ(MDB_mdr_read_record(dir.get(), &got[i], 6, text, sizeof text, MDB_TXT_NARROW), MDB_OK) << what;
      }
      EXPECT_STREQ(text, w.text) << what << " name " << i;
    }
  }
}

// The map's place tables cut short: every place reference that still
// resolves gives what the whole map gives, the others a status.
TEST_F(MdrPlaceNamesFromMaps, PlaceTablesCutShortAnswerAsTheWholeOrNotAtAll) {
  mapkit::Mdr m = Family();
  // With the lookups and the city strings gone, names have to come from the map, so that cutting
  // its tables has an effect.
  m.regionLookups.clear();
  m.countryLookups.clear();
  m.cityFlags &= ~0x8u;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  struct Ref {
    std::uint32_t reference;
    int mode;
  };
  const Ref refs[] = {{1, 0},        {2, 0}, {0x4001, 0}, {0x4002, 0}, {0x800001, 0}, {0x800002, 0},
                      {0x800003, 0}, {1, 1}, {2, 1},      {4, 1},      {6, 1}};
  using Answer = std::array<std::uint32_t, 3>;
  auto resolve = [&](const Ref& r, Answer* a) {
    return MDB_mdr_get_name_ref(dir.get(), 1, r.reference, &(*a)[0], &(*a)[1], &(*a)[2], r.mode);
  };
  // The uncut map is resolved first and in the order of refs, so whole[i] is the answer that
  // refs[i] must give whenever it still resolves.
  Install(dir.get(), m_north.get());
  std::vector<Answer> whole;
  for (const Ref& r : refs) {
    Answer a{};
    resolve(r, &a);
    whole.push_back(a);
  }
  const mapkit::Map north = North();
  // Static so that the lambda without captures below can read it; an automatic variable would need
  // a capture.
  static std::uint32_t section;
  for (std::uint32_t table : {31u, 45u, 59u}) {
    section = table;
    std::size_t answered = 0, refused = 0;
    mpltest::ForEveryCut(
        north, [](mapkit::Map& x) -> mapkit::Bytes& { return x.lbl.sections[section].data; },
        [&](MDB_work_area_tag_type* cut, std::size_t length) {
          // The context remembers its current map. Clearing it makes the next lookup ask the
          // opener for the new cut; without this, answers could come from the map of the round
          // before.
          dir->current_map = nullptr;
          dir->current_map_number = 0;
          Install(dir.get(), cut);
          for (std::size_t i = 0; i < std::size(refs); ++i) {
            Answer a{};
            if (resolve(refs[i], &a) != MDB_OK) {
              ++refused;
              continue;
            }
            ++answered;
            // All three names are compared, so an answer that reports MDB_OK but lost one name to
            // the cut fails here.
            EXPECT_EQ(a, whole[i]) << "table " << table << " cut to " << length << " reference " << refs[i].reference;
          }
        });
    // If each cut were refused, the comparison above would never have run and the test would prove
    // nothing.
    EXPECT_GT(answered, 0u) << table;
    EXPECT_GT(refused, 0u) << table;
  }
}

}  // namespace
