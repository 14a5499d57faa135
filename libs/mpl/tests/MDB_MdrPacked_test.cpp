// Bit-packed records of the directory index against the family description:
// the European postal codes with their postal points, the lists by region
// and country, the land-survey tables and their parent-child runs; and the
// postal-code searches over sections 6 and 35.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;

mapkit::Mdr SurveyFamily() {
  mapkit::Mdr m;
  // Records name a map by its place in this list, 1 or 2, not by 100 or 200.
  m.maps = {100, 200};
  auto& s = m.strings;
  mapkit::MdrSurvey v;
  v.stateFlags = 1;
  v.areaFlags = 3;
  v.states = {{s.Add("OHIO"), 1, 1, 2, 1}, {s.Add("KANSAS"), 6, 2, 5, 3}};
  // Each row ends in the number of its first child, counted from 1: townships lead to ranges 1, 2
  // and 4, ranges to sections 1, 3, 3 and 4, sections to areas 1, 2, 4 and 4. Adding or removing a
  // row shifts these links and the runs expected by the tests below.
  v.townships = {{0, 2, 12, 1}, {1, 0, 3, 2}, {0, 1, 500, 4}};
  // 511 and 1023 are all ones in nine and ten bits, so a number field read too narrow gives
  // another value.
  v.ranges = {{1, 0, true, 3, 1}, {0, 3, false, 7, 3}, {1, 1, false, 9, 3}, {0, 0, false, 511, 4}};
  v.sections = {{1, 1}, {36, 2}, {12, 4}, {1023, 4}};
  // The bounds are multiples of 256, and areas 2 and 3 mix signs up to near the limits of a signed
  // 32-bit value, so a bound that lost its sign would not compare equal.
  v.areas = {{1, 0x100000, 0x200000, 0x0FFF00, 0x1FFF00, 9}, {2, 256, 512, -256, -512, 15},
             {1, 0x7FFFFF00, -0x100, -0x7FFFFF00, 0x100, 1}, {2, 0, 0, 0, 0, 0}};
  m.surveyRecords = v;
  return m;
}

TEST(MdrPacked, SurveyRecordsReadAsWritten) {
  const mapkit::Mdr m = SurveyFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  const mapkit::MdrSurvey& v = *m.surveyRecords;
  // Records count from 1 and the vector from 0, so record n is compared with element n - 1.
  for (std::uint32_t n = 1; n <= v.states.size(); ++n) {
    MDB_mdr_pls_state_type r{};
    ASSERT_EQ(MDB_mdr_read_pls_state(dir.get(), n, &r), MDB_OK);
    const mapkit::MdrSurveyState& e = v.states[n - 1];
    EXPECT_EQ(r.string, e.string);
    EXPECT_EQ(r.meridian, e.meridian);
    EXPECT_EQ(r.map, e.map);
    EXPECT_EQ(r.area_reference, e.areaReference);
    EXPECT_EQ(r.first_township, e.firstTownship);
  }
  for (std::uint32_t n = 1; n <= v.ranges.size(); ++n) {
    MDB_mdr_pls_range_type r{};
    ASSERT_EQ(MDB_mdr_read_pls_range(dir.get(), n, &r), MDB_OK);
    const mapkit::MdrSurveyRange& e = v.ranges[n - 1];
    EXPECT_EQ(r.direction, e.direction);
    EXPECT_EQ(r.fraction, e.fraction);
    EXPECT_EQ(r.alternate, e.alternate ? 1 : 0);
    EXPECT_EQ(r.number, e.number);
    EXPECT_EQ(r.first_section, e.firstSection);
  }
  for (std::uint32_t n = 1; n <= v.areas.size(); ++n) {
    MDB_mdr_pls_area_type r{};
    ASSERT_EQ(MDB_mdr_read_pls_area(dir.get(), n, &r), MDB_OK);
    const mapkit::MdrSurveyArea& e = v.areas[n - 1];
    EXPECT_EQ(r.map, e.map);
    EXPECT_EQ(r.bounds.north, e.north);
    EXPECT_EQ(r.bounds.east, e.east);
    EXPECT_EQ(r.bounds.south, e.south);
    EXPECT_EQ(r.bounds.west, e.west);
    EXPECT_EQ(r.value, e.value);
  }
  // For townships and sections the last record is read, because its position depends on the width
  // of the records before it.
  MDB_mdr_pls_township_type t{};
  ASSERT_EQ(MDB_mdr_read_pls_township(dir.get(), 3, &t), MDB_OK);
  EXPECT_EQ(t.number, 500);
  EXPECT_EQ(t.fraction, 1);
  MDB_mdr_pls_section_type sec{};
  ASSERT_EQ(MDB_mdr_read_pls_section(dir.get(), 4, &sec), MDB_OK);
  EXPECT_EQ(sec.number, 1023);
  // Record 0 and count + 1 of every table.
  MDB_mdr_pls_state_type st{};
  EXPECT_EQ(MDB_mdr_read_pls_state(dir.get(), 0, &st), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_pls_state(dir.get(), 3, &st), MDB_FAIL);
  // The struct began as zeros, so the failing read itself must have stored the no-string mark.
  EXPECT_EQ(st.string, mpltest::kNoString);
  EXPECT_EQ(MDB_mdr_read_pls_township(dir.get(), 4, &t), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_pls_section(dir.get(), 5, &sec), MDB_FAIL);
}

TEST(MdrPacked, ChildrenRunToTheNextParentsFirstChildOrTheTablesEnd) {
  const mapkit::Mdr m = SurveyFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  // Both ends are inclusive. An empty run is told by last being first - 1, not by the status.
  struct Case {
    int level;
    std::uint32_t parent, first, last;
  };
  // A run ends one before the next parent's first child, or at the child table's count for the
  // last parent. Ranges 2 and 3 both start at section 3, so range 2 gets 3 to 2; range 4 has no
  // successor and gets 4 to the section count, 4.
  const Case cases[] = {
      {MDB_PLS_STATE, 1, 1, 2},     // townships 1 and 2
      {MDB_PLS_STATE, 2, 3, 3},     // the last state runs to the end of the township table
      {MDB_PLS_TOWNSHIP, 1, 1, 1},  //
      {MDB_PLS_TOWNSHIP, 3, 4, 4},
      {MDB_PLS_RANGE, 2, 3, 2},     // equal first children: none
      {MDB_PLS_RANGE, 4, 4, 4},
      {MDB_PLS_SECTION, 3, 4, 3},   // none
      {MDB_PLS_SECTION, 4, 4, 4},   // the last section's children end at the area count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " parent " + std::to_string(c.parent));
    std::uint32_t first = 0, last = 0;
    ASSERT_EQ(MDB_mdr_pls_children(dir.get(), c.level, c.parent, &first, &last), MDB_OK);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  std::uint32_t first = 0, last = 0;
  // Areas are the lowest level and there are two states, so both calls fail, unlike an empty run,
  // which is MDB_OK.
  EXPECT_EQ(MDB_mdr_pls_children(dir.get(), MDB_PLS_AREA, 1, &first, &last), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_pls_children(dir.get(), MDB_PLS_STATE, 3, &first, &last), MDB_FAIL);
}

// A record count that claims more records than the block's bits hold ends
// in a status at the first field beyond the file, never in a read past it.
TEST(MdrPacked, TablesLongerThanTheFileEndInAStatus) {
  mapkit::Mdr m = SurveyFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  // The count is raised in the opened context, so the record number itself is in range and the
  // read has to be stopped by the file's size. The bit position of so high a record needs more
  // than 32 bits.
  dir->survey[MDB_PLS_AREA].count = 0x7FFFFFFF;
  MDB_mdr_pls_area_type a{};
  EXPECT_EQ(MDB_mdr_read_pls_area(dir.get(), 0x7FFFFFFF, &a), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_pls_area(dir.get(), 1, &a), MDB_OK);
  // An offset 16 below 2^32 lies beyond the file even for record 1, and sums with it can wrap in
  // 32 bits.
  dir->survey[MDB_PLS_STATE].offset = 0xFFFFFFF0u;
  MDB_mdr_pls_state_type s{};
  EXPECT_EQ(MDB_mdr_read_pls_state(dir.get(), 1, &s), MDB_FAIL);
}

// European postal codes named by strings, each of one postal point.
mapkit::Mdr EuroFamily(std::size_t maps, std::size_t points) {
  // points must be at least 1, since each of the four codes takes a remainder by it, and so must
  // maps, since each point does.
  mapkit::Mdr m;
  for (std::size_t i = 0; i < maps; ++i) m.maps.push_back(static_cast<std::uint32_t>(100 + i));
  auto& s = m.strings;
  m.regionFlags = 1;
  m.regions = {{1, s.Add("HOLLAND")}, {1, s.Add("FRIESLAND")}};
  m.postalPointFlags = 7;  // 8-bit offsets
  // Three points over two maps come out as (1, 0, 1), (2, 17, 2) and (1, 34, 1): map, offset,
  // region.
  for (std::size_t i = 0; i < points; ++i)
    m.postalPoints.push_back({static_cast<std::uint32_t>(1 + i % maps), static_cast<std::uint32_t>(17 * i % 256),
                              static_cast<std::uint32_t>(1 + i % 2)});
  m.euroPostalFlags = 3;
  // The size before each push serves as a running number: with two points the codes get points 0,
  // 1, 0, 1, elements 0 to 3, and the flag on the second and fourth. Points count from 0, unlike
  // record numbers. The codes are in ascending order, which the expected search results follow.
  for (const char* code : {"1011AB", "1012CD", "1012CE", "8911XY"})
    m.euroPostalCodes.push_back({static_cast<std::uint32_t>(m.euroPostalCodes.size() % points),
                                 static_cast<std::uint8_t>(m.euroPostalCodes.size()), s.Add(code),
                                 m.euroPostalCodes.size() % 2 == 1});
  return m;
}

TEST(MdrPacked, PostalSectionsLongerThanTheFileEndInAStatus) {
  mapkit::Mdr m = EuroFamily(2, 2);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  dir->sections[36].count = 100000;
  MDB_mdr_postal_point_type p{};
  EXPECT_EQ(MDB_mdr_read_section36(dir.get(), &p, 99999), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_section36(dir.get(), &p, 1), MDB_OK);
  // Record 2 is read because record 1 starts at the section's start whatever the size; 0xFFFFFF
  // bits put the second about 2 MB further on.
  dir->sections[35].record_size = 0xFFFFFFu;
  MDB_mdr_epcode_type c{};
  EXPECT_EQ(MDB_mdr_read_section35(dir.get(), &c, 2), MDB_FAIL);
}

TEST(MdrPacked, EuropeanPostalCodesWithTheirPostalPoints) {
  // 255 is the largest number that fits in 8 bits and 256 the first that needs 9, so the pair
  // catches a width that is one bit off.
  for (std::size_t maps : {1u, 255u, 256u}) {
    for (std::size_t points : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::to_string(maps) + " maps, " + std::to_string(points) + " postal points");
      const mapkit::Mdr m = EuroFamily(maps, points);
      OpenDirectory dir;
      ASSERT_EQ(dir.Open(m), MDB_OK);
      // Map numbers of 8 bits for 255 maps, 9 for 256; offsets of 8 bits;
      // regions of 2 bits.
      const std::uint32_t mapBits = maps == 256 ? 9 : maps == 255 ? 8 : 1;
      EXPECT_EQ(dir->sections[36].record_size, mapBits + 8 + 2);
      // One postal point: indexes of one bit (digits of 0).
      const std::uint32_t indexBits = points == 1 ? 1 : points == 2 ? 1 : 2;
      // Indexes count from 0, so the highest one sets the width: 1 for two points takes one bit, 2
      // for three points takes two. The record is then 34 or 35 bits long.
      EXPECT_EQ(dir->sections[35].record_size, indexBits + 8 + 24 + 1);
      ASSERT_EQ(dir->sections[35].count, m.euroPostalCodes.size());
      for (std::uint32_t n = 1; n <= m.euroPostalCodes.size(); ++n) {
        MDB_mdr_epcode_type c{};
        ASSERT_EQ(MDB_mdr_read_section35(dir.get(), &c, n), MDB_OK);
        const mapkit::MdrEuroPostalCode& e = m.euroPostalCodes[n - 1];
        EXPECT_EQ(c.point, e.point);
        EXPECT_EQ(c.element, e.element);
        EXPECT_EQ(c.string, e.string);
        EXPECT_EQ(c.flag, e.flag ? 1 : 0);
        // The point is used as a vector index without the - 1 of record numbers. The reader
        // resolves it in the same call, so mixing up the two ways of counting shows as another
        // point's map or offset.
        const mapkit::MdrPostalPoint& p = m.postalPoints[e.point];
        EXPECT_EQ(c.postal_point.map, p.map);
        EXPECT_EQ(c.postal_point.offset, p.offset);
        EXPECT_EQ(c.postal_point.place, p.place);
      }
      MDB_mdr_epcode_type c{};
      EXPECT_EQ(MDB_mdr_read_section35(dir.get(), &c, 0), MDB_FAIL);
      EXPECT_EQ(MDB_mdr_read_section35(dir.get(), &c, 5), MDB_FAIL);
      EXPECT_EQ(c.string, mpltest::kNoString);
    }
  }
}

// An empty section 36 is refused before section 35 is read at all: the
// section 35 descriptor may point anywhere.
TEST(MdrPacked, SectionThirtyFiveWithoutPostalPointsGivesOneWithoutReading) {
  mapkit::Mdr m = EuroFamily(1, 1);
  // Emptied after building, since EuroFamily cannot take 0 points.
  m.postalPoints.clear();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  dir->sections[35].offset = 0xFFFFFF00u;
  MDB_mdr_epcode_type c{};
  EXPECT_EQ(MDB_mdr_read_section35(dir.get(), &c, 1), MDB_FAIL);
  EXPECT_EQ(c.string, mpltest::kNoString);
}

TEST(MdrPacked, ListsByRegionAndCountry) {
  mapkit::Mdr m = EuroFamily(2, 2);
  m.euroByRegion = {4, 1, 2, 3};
  m.euroByCountry = {3, 3};
  // At 13 bits an entry, the second one starts inside the second byte, so reading it depends on
  // correct shifting.
  m.euroByCountryBits = 13;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  EXPECT_EQ(dir->sections[37].record_size, 3u);  // digits of 4 entries
  for (std::uint32_t n = 1; n <= 4; ++n) {
    std::uint32_t v = 0;
    ASSERT_EQ(MDB_mdr_read_section37(dir.get(), n, &v), MDB_OK);
    EXPECT_EQ(v, m.euroByRegion[n - 1]);
  }
  // Starts at 9 so that a reader that reports MDB_OK without storing a value is caught.
  std::uint32_t v = 9;
  EXPECT_EQ(MDB_mdr_read_section38(dir.get(), 2, &v), MDB_OK);
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(MDB_mdr_read_section38(dir.get(), 3, &v), MDB_FAIL);
  EXPECT_EQ(MDB_mdr_read_section37(dir.get(), 0, &v), MDB_FAIL);
}

// --- the postal-code searches ---------------------------------------------------------

struct PostalSearch {
  // The request r holds pointers into this object, to name and to the data of maps, so a search
  // must stay where it was built: a copy would write its text into the original's buffer. Nor may
  // maps grow after construction.
  char name[151] = {};
  MDB_mdr_pcode_sws_type r{};
  std::vector<std::uint32_t> maps;
  PostalSearch(std::uint32_t options, std::vector<std::uint32_t> allowed = {}) : maps(std::move(allowed)) {
    r.name = name;
    r.size = sizeof name;
    r.options = options;
    r.maps = maps.empty() ? nullptr : maps.data();
    r.map_count = static_cast<std::uint32_t>(maps.size());
  }
  int First(MDB_mdr_ctx* ctx, const char* key) {
    // The length comes from the context's sort data, not from strlen, and is cut to 8 bits, so it
    // has to stay below 256.
    r.key_length = static_cast<std::uint8_t>(MDB_srt_strlen(&ctx->srt, key));
    return MDB_mdr_pcode_first(ctx, key, &r);
  }
};

// Postal codes 11, 12, 12, 13 of maps 1, 2, 3, 1.
mapkit::Mdr PostalFamily() {
  mapkit::Mdr m;
  m.maps = {100, 200, 300};
  auto& s = m.strings;
  m.postalFlags = 4;
  // The two 12s stand side by side as the run of records 2 and 3, one in map 2 and one in map 3,
  // so a map filter can pick either.
  m.postalCodes = {{1, 1, s.Add("11")}, {2, 2, s.Add("12")}, {3, 3, s.Add("12")}, {1, 4, s.Add("13")}};
  return m;
}

TEST(MdrPostalCodeSearch, ModesOverElevenTwelveTwelveThirteen) {
  const mapkit::Mdr m = PostalFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  struct Case {
    std::uint32_t options;
    const char* key;
    std::uint32_t record;
  };
  // Mode 0 stands on the table's first entry; a key of one character
  // outside mode 3 searches the whole table.
  const Case cases[] = {{1, "12", 4}, {2, "12", 1}, {3, "12", 2}, {0, "12", 1}, {1, "12\x01", 4},
                        {3, "12\x01", 2}, {1, "1", 4}, {2, "1", 1}, {3, "13", 4}};
  const char* names[] = {"11", "12", "12", "13"};
  for (const Case& c : cases) {
    SCOPED_TRACE("options " + std::to_string(c.options) + " key " + c.key);
    PostalSearch search(c.options);
    ASSERT_EQ(search.First(dir.get(), c.key), MDB_OK);
    EXPECT_EQ(search.r.record, c.record);
    EXPECT_STREQ(search.name, names[c.record - 1]);
  }
  PostalSearch none(3);
  EXPECT_EQ(none.First(dir.get(), "14"), MDB_ABSENT);
}

TEST(MdrPostalCodeSearch, ExactStepsPassBothTwelvesAndStopAtThirteen) {
  const mapkit::Mdr m = PostalFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  PostalSearch exact(3);
  ASSERT_EQ(exact.First(dir.get(), "12"), MDB_OK);
  EXPECT_EQ(exact.r.record, 2u);
  EXPECT_EQ(exact.r.run_length, 2u);
  // The step skips the whole run: 2 + 2 = 4, and record 4 is 13, which does not match. Record 3 is
  // not returned on its own.
  EXPECT_EQ(MDB_mdr_pcode_next(dir.get(), &exact.r), MDB_ABSENT);
  PostalSearch all(0);
  ASSERT_EQ(all.First(dir.get(), ""), MDB_OK);
  std::vector<std::uint32_t> records{all.r.record};
  while (MDB_mdr_pcode_next(dir.get(), &all.r) == MDB_OK) records.push_back(all.r.record);
  // Record 3 is missing because equal codes are passed in one step.
  EXPECT_EQ(records, (std::vector<std::uint32_t>{1, 2, 4}));
}

TEST(MdrPostalCodeSearch, AMapFilterStepsToAnAllowedEntryElseTheOtherWay) {
  const mapkit::Mdr m = PostalFamily();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  struct Case {
    std::uint32_t options;
    const char* key;
    std::vector<std::uint32_t> maps;
    int status;
    std::uint32_t record;
  };
  const Case cases[] = {
      {0, "", {2}, MDB_OK, 2},        // 11 of map 1 excluded: forward to 12 of map 2
      {0, "", {3}, MDB_OK, 3},        // the run's first entry of an allowed map
      {1, "12", {2}, MDB_OK, 2},      // 13 excluded, nothing after it: back to 12 of map 2
      {2, "12", {3}, MDB_OK, 3},      // 11 excluded, nothing before it: forward
      {1, "12", {1}, MDB_OK, 4},
      {0, "", {7}, MDB_ABSENT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("options " + std::to_string(c.options) + " key " + c.key);
    PostalSearch search(c.options, c.maps);
    ASSERT_EQ(search.First(dir.get(), c.key), c.status);
    if (c.status == MDB_OK) { EXPECT_EQ(search.r.record, c.record); }
  }
}

// Works like PostalSearch without a map filter. It also points into itself through r.name, so it
// must not be copied.
struct EuroSearch {
  char name[151] = {};
  MDB_mdr_epcode_sws_type r{};
  explicit EuroSearch(std::uint32_t options) {
    r.name = name;
    r.size = sizeof name;
    r.options = options;
  }
  int First(MDB_mdr_ctx* ctx, const char* key) {
    r.key_length = static_cast<std::uint8_t>(MDB_srt_strlen(&ctx->srt, key));
    return MDB_mdr_epcode_first(ctx, key, &r);
  }
};

TEST(MdrEuroPostalCodeSearch, ModesAndExactSteps) {
  const mapkit::Mdr m = EuroFamily(2, 2);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  struct Case {
    std::uint32_t options;
    const char* key;
    std::uint32_t record;
  };
  // Key 1012 matches records 2 and 3 as a prefix, so mode 1 gives 4, mode 2 gives 1 and mode 3
  // gives 2. With key 9, beyond the last code, mode 1 stays on the last entry.
  for (const Case& c : {Case{0, "", 1}, Case{1, "1012", 4}, Case{2, "1012", 1}, Case{3, "1012", 2},
                        Case{3, "1012CE\x01", 3}, Case{1, "9", 4}}) {
    SCOPED_TRACE("options " + std::to_string(c.options) + " key " + c.key);
    EuroSearch search(c.options);
    ASSERT_EQ(search.First(dir.get(), c.key), MDB_OK);
    EXPECT_EQ(search.r.record, c.record);
  }
  EuroSearch exact(3);
  ASSERT_EQ(exact.First(dir.get(), "1012"), MDB_OK);
  EXPECT_EQ(exact.r.match_count, 2u);
  // This step moves by one record, 2 to 3, where MDB_mdr_pcode_next passes a run of equal codes at
  // once.
  ASSERT_EQ(MDB_mdr_epcode_next(dir.get(), &exact.r), MDB_OK);
  EXPECT_STREQ(exact.name, "1012CE");
  // 8911XY differs over the key's length: the record stays on the last match.
  EXPECT_EQ(MDB_mdr_epcode_next(dir.get(), &exact.r), MDB_ABSENT);
  EXPECT_EQ(exact.r.record, 3u);
  EXPECT_STREQ(exact.name, "1012CE");
  EuroSearch none(3);
  // 2 falls between 1012CE and 8911XY and is a prefix of neither.
  EXPECT_EQ(none.First(dir.get(), "2"), MDB_ABSENT);
}

}  // namespace
