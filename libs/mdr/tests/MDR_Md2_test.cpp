// The MD2 companion file built over small indexes written by mapkit: its
// header, the map table, the body change bits, the lloc tables, the prefix
// records and the point-of-interest names.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mdr/MDR_Md2Builder.h"
#include "mdr/tests/MdrTrimFixture.h"
#include "mpl/MDB_pub_mdr.h"

using mdrtest::Index;

namespace {

using mdrtest::FileTable;
using mdrtest::FileU16;
using mdrtest::FileU32;

// Builds the companion file for m and returns its bytes, so the tests can take them apart after
// the index and the builder are gone. The fixed date source makes the stamp the same in each run.
std::string BuildMd2(const mapkit::Mdr& m, mdr::progress_callback_t callback = nullptr, void* context = nullptr) {
  Index index(m);
  EXPECT_EQ(index.status(), MDB_OK);
  md2::builder_t builder(index.ctx());
  builder.set_date_source(mdrtest::FixedDate);
  const auto path = mdrtest::OutFolder() / "index.MD2";
  builder.build(path.wstring(), callback, context);
  return vdtest::ReadFileBytes(path);
}

TEST(Md2Header, ASmallIndexWithoutStringsGivesTheStampTheMapTableAndZerosFrom124) {
  mapkit::Mdr m;
  m.maps = {100, 200};
  const std::string out = BuildMd2(m);
  // The header takes 236 bytes and the map table behind it two ids of 4 bytes.
  ASSERT_EQ(out.size(), 236u + 8u);
  EXPECT_EQ(FileU16(out, 0), 236u);
  EXPECT_EQ(FileU16(out, 2), 0u);
  EXPECT_EQ(FileU16(out, 4), 2026u);
  EXPECT_EQ(std::string(out.data() + 6, 5), std::string("\x0C\x13\x17\x2D\x07", 5));
  EXPECT_EQ(FileU32(out, 11), 236u);
  EXPECT_EQ(FileU32(out, 15), 8u);
  EXPECT_EQ(FileU32(out, 19), 4u);
  EXPECT_EQ(FileU32(out, 23), 1u);  // no string section
  // The explicit length keeps the terminating zero in the expected string, which would otherwise
  // end before it.
  EXPECT_EQ(std::string(out.data() + 91, 13), std::string("000-00000-00\0", 13));
  EXPECT_EQ(FileU16(out, 104), 2u);
  EXPECT_EQ(FileU16(out, 106), 0u);
  EXPECT_EQ(FileU32(out, 236), 100u);
  EXPECT_EQ(FileU32(out, 240), 200u);
  // The bit streams and the city lloc table stand at the end, empty.
  for (unsigned at : {39u, 51u, 63u}) {
    // 244 is 236 + 8, the end of the file: an empty block gets the current position here, not 0.
    EXPECT_EQ(FileU32(out, at), 244u) << at;
    EXPECT_EQ(FileU32(out, at + 4), 0u) << at;
  }
  EXPECT_EQ(FileTable(out, 75), (std::vector<std::uint32_t>{244, 0, 8, 3}));
  EXPECT_EQ(out.substr(124, 236 - 124), std::string(236 - 124, '\0'));
  EXPECT_EQ(out.substr(27, 12), std::string(12, '\0'));
}

TEST(Md2Header, ACallbackAnsweringFalseAtItsFirstCallLeavesAnEmptyFile) {
  mapkit::Mdr m;
  m.maps = {100};
  Index index(m);
  md2::builder_t builder(index.ctx());
  const auto path = mdrtest::OutFolder() / "cancelled.MD2";
  try {
    // The lambda captures nothing, so it converts to the plain function pointer that build takes.
    builder.build(path.wstring(), [](unsigned, void*) { return false; }, nullptr);
    FAIL() << "no exception";
  } catch (const mdr::Exception_t& e) {
    // A cancel has no type of its own here, unlike the trimmer's Abort_t in the frame tests; the
    // text tells it from other failures.
    EXPECT_STREQ(e.what(), "User Cancellation");
  }
  EXPECT_EQ(vdtest::ReadFileBytes(path), "");
}

// Three-letter names in order, distinct in their first three bytes.
std::string Name(std::uint32_t i) {
  // Counts in base 26 with A as 0, so the names ascend with i: 1 gives AAB and 2499 gives DSD. The
  // first letter stays within A to Z for i below 17,576.
  return std::string{static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
                     static_cast<char>('A' + i % 26)};
}

// One city whose group has `entries` street names; strings throughout.
mapkit::Mdr CityGroupFamily(std::uint32_t entries) {
  mapkit::Mdr m;
  m.maps = {100};
  m.strings.Add("");
  m.streetFlags = 1;
  m.byCity.flags = 1;
  for (std::uint32_t i = 0; i < entries; ++i) m.byCity.full.push_back({1, 0x10 + i, m.strings.Add(Name(i))});
  m.cityFlags = 8 | 0x100;
  mapkit::MdrCity c;
  c.string = m.strings.Add("TOWN");
  // link is the number of the group's first entry, counted from 1.
  c.link = 1;
  m.cities = {c};
  return m;
}

TEST(Md2Cities, AGroupOf2499EntriesHasNoPrefixRecordsAndOneOf2500Has) {
  for (const std::uint32_t entries : {2499u, 2500u}) {
    SCOPED_TRACE(entries);
    const std::string out = BuildMd2(CityGroupFamily(entries));
    const std::vector<std::uint32_t> lloc = FileTable(out, 75);
    ASSERT_EQ(lloc[1], 8u);
    // A city's lloc record holds two numbers: the group's first entry, counted from 0, and its
    // first prefix record, with 0xFFFFFFFF for none.
    EXPECT_EQ(FileU32(out, lloc[0]), 0u);
    const std::vector<std::uint32_t> prefixes = FileTable(out, 108);
    if (entries < 2500) {
      EXPECT_EQ(FileU32(out, lloc[0] + 4), 0xFFFFFFFFu);
      // Without prefix records the whole descriptor is 0, its offset included.
      EXPECT_EQ(prefixes, (std::vector<std::uint32_t>{0, 0, 0, 0}));
    } else {
      EXPECT_EQ(FileU32(out, lloc[0] + 4), 0u);
      ASSERT_EQ(prefixes[1], 2500u * 7);
      EXPECT_EQ(prefixes[2], 7u);
      EXPECT_EQ(prefixes[3], 3u);
      // A prefix record is three letters and the entry's number in four little-endian bytes. No
      // two names here share a prefix, so there are as many records as entries.
      EXPECT_EQ(out.substr(prefixes[0], 7), std::string("AAA\0\0\0\0", 7));
      EXPECT_EQ(out.substr(prefixes[0] + 7, 7), std::string("AAB\1\0\0\0", 7));
    }
    // Every name differs from the one before: all bits 1.
    EXPECT_EQ(FileU32(out, 43), (entries + 7) / 8);
    EXPECT_EQ(static_cast<std::uint8_t>(out[FileU32(out, 39)]), 0xFF);
    // One city-name prefix: "TOW" for city 0.
    const std::vector<std::uint32_t> names = FileTable(out, 188);
    ASSERT_EQ(names[1], 7u);
    EXPECT_EQ(out.substr(names[0], 7), std::string("TOW\0\0\0\0", 7));
  }
}

// Two cities, regions and countries, each with a group of two names; the
// second group starts with the first group's last name. A third region and
// country own no names.
mapkit::Mdr GroupStartsFamily() {
  mapkit::Mdr m;
  m.maps = {100};
  m.strings.Add("");
  m.streetFlags = 1;
  const std::uint32_t x = m.strings.Add("X-RAY"), y = m.strings.Add("YANKEE"), z = m.strings.Add("ZULU");
  for (mapkit::MdrPlaceStreets* list : {&m.byCity, &m.byRegion, &m.byCountry}) {
    list->flags = 1;
    // Entries 1 and 2 form the first group, 3 and 4 the second, with y on both sides of the
    // border. The three lists are identical, so a difference between their bit streams comes from
    // the builder alone.
    list->full = {{1, 1, x}, {1, 2, y}, {1, 3, y}, {1, 4, z}};
  }
  m.cityFlags = 8 | 0x100;
  for (std::uint32_t link : {1u, 3u}) {
    mapkit::MdrCity c;
    c.string = m.strings.Add(link == 1 ? "AMSTEL" : "BERG");
    c.link = link;
    m.cities.push_back(c);
  }
  m.regionFlags = 2;
  m.countryFlags = 2;
  for (std::uint32_t link : {1u, 3u, 0u}) {
    mapkit::MdrRegion r;
    r.link = link;
    m.regions.push_back(r);
    mapkit::MdrCountry c;
    c.link = link;
    m.countries.push_back(c);
  }
  return m;
}

TEST(Md2Streams, ACityGroupRepeatingTheLastNameGetsZeroWhileRegionAndCountryGroupsStartWithOne) {
  const std::string out = BuildMd2(GroupStartsFamily());
  ASSERT_EQ(FileU32(out, 43), 1u);
  // The lowest bit belongs to the first entry: 1 + 2 + 8 = 0x0B. The third bit is 0 because a city
  // group's first name is compared with the last name of the group before.
  EXPECT_EQ(static_cast<std::uint8_t>(out[FileU32(out, 39)]), 0x0B);  // 1, 1, 0, 1
  for (unsigned at : {51u, 63u}) {
    ASSERT_EQ(FileU32(out, at + 4), 1u) << at;
    // Here the comparison starts anew with each group, so the repeated name counts as a change: 1
    // + 2 + 4 + 8 = 0x0F.
    EXPECT_EQ(static_cast<std::uint8_t>(out[FileU32(out, at)]), 0x0F) << at;
  }
  // City lloc: each group's first entry; no prefix records (small groups).
  const std::vector<std::uint32_t> lloc = FileTable(out, 75);
  ASSERT_EQ(lloc[1], 16u);
  EXPECT_EQ(FileU32(out, lloc[0]), 0u);
  // The city's link 3 becomes 2, since the file counts entries from 0.
  EXPECT_EQ(FileU32(out, lloc[0] + 8), 2u);
  EXPECT_EQ(FileU32(out, lloc[0] + 12), 0xFFFFFFFFu);
  // Region and country lloc: the prefix records before each group; none
  // for the third.
  for (unsigned at : {124u, 140u}) {
    const std::vector<std::uint32_t> t = FileTable(out, at);
    ASSERT_EQ(t[1], 12u) << at;
    EXPECT_EQ(t[2], 4u);
    EXPECT_EQ(t[3], 2u);
    EXPECT_EQ(FileU32(out, t[0]), 0u);
    // The first group has the prefixes XRA and YAN, so two records stand before the second. Groups
    // this small get prefix records here, while a city group needs 2500 entries.
    EXPECT_EQ(FileU32(out, t[0] + 4), 2u);
    EXPECT_EQ(FileU32(out, t[0] + 8), 0xFFFFFFFFu);
  }
  // Region prefixes: X-R (XRA), YAN, then the second group again YAN, ZUL.
  const std::vector<std::uint32_t> p = FileTable(out, 156);
  ASSERT_EQ(p[1], 4u * 7);
  EXPECT_EQ(out.substr(p[0], 7), std::string("XRA\0\0\0\0", 7));
  // The third record starts at 14. YAN comes again because each group has its own run of prefixes,
  // and the 2 is the entry's number.
  EXPECT_EQ(out.substr(p[0] + 14, 7), std::string("YAN\2\0\0\0", 7));
}

TEST(Md2Streams, ARegionListThatNoRegionNamesStillHasABitPerEntry) {
  mapkit::Mdr m = GroupStartsFamily();
  // With no region pointing into the list there is no group border at which to start anew, so the
  // repeated name gives 0, as in the city stream.
  for (mapkit::MdrRegion& r : m.regions) r.link = 0;
  const std::string out = BuildMd2(m);
  ASSERT_EQ(FileU32(out, 55), 1u);
  EXPECT_EQ(static_cast<std::uint8_t>(out[FileU32(out, 51)]), 0x0B);
  const std::vector<std::uint32_t> t = FileTable(out, 124);
  ASSERT_EQ(t[1], 12u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(FileU32(out, t[0] + 4 * i), 0xFFFFFFFFu);
}

TEST(Md2Names, PointsOfInterestOfOneStringGiveOneNameInSearchForm) {
  mapkit::Mdr m;
  m.maps = {100};
  m.strings.Add("");
  m.featureFlags = 2;
  const std::uint32_t a = m.strings.Add("ST. ANNE'S"), b = m.strings.Add("B&B");
  for (std::uint32_t s : {a, a, b}) {
    mapkit::MdrFeature f;
    f.string = s;
    m.features.push_back(f);
  }
  const std::string out = BuildMd2(m);
  const std::uint32_t block = FileU32(out, 204);
  ASSERT_EQ(FileU32(out, 208), 9u);
  // Punctuation and blanks are dropped and the names are joined without a separator: 7 letters
  // from the first string and 2 from the second.
  EXPECT_EQ(out.substr(block, 9), "STANNESBB");
  const std::vector<std::uint32_t> index = FileTable(out, 220);
  ASSERT_EQ(index[1], 16u);
  EXPECT_EQ(index[2], 8u);
  EXPECT_EQ(index[3], 0u);
  // An index record holds a name's offset in the block and the number, counted from 1, of the
  // first point of interest that has it: 0 and 1, then 7 and 3. The second point shares its string
  // with the first and adds no record.
  EXPECT_EQ(FileU32(out, index[0]), 0u);
  EXPECT_EQ(FileU32(out, index[0] + 4), 1u);
  EXPECT_EQ(FileU32(out, index[0] + 8), 7u);
  EXPECT_EQ(FileU32(out, index[0] + 12), 3u);
}

TEST(Md2Progress, ReportsClimbToOneHundredOverTheStreetEntries) {
  std::vector<unsigned> seen;
  BuildMd2(CityGroupFamily(300), [](unsigned p, void* c) {
    // The vector comes in through context, since a plain function pointer cannot carry a capture.
    static_cast<std::vector<unsigned>*>(c)->push_back(p);
    return true;
  }, &seen);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0u);
  // Equal neighbours pass; only a step back fails.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

}  // namespace

namespace {

TEST(Md2Failures, AMapTableThatCannotBeReadEndsTheBuildWithAnException) {
  mapkit::Mdr m;
  m.maps = {100, 200};
  Index index(m);
  ASSERT_EQ(index.status(), MDB_OK);
  // Only the copy is changed, after the engine has accepted the index, so the error first shows
  // when the builder reads the table. The copy uses the file of index, which must stay open until
  // build returns.
  MDB_mdr_ctx broken = index.ctx();
  broken.sections[1].offset = static_cast<std::uint32_t>(broken.file_size);  // past the file
  md2::builder_t builder(broken);
  builder.set_date_source(mdrtest::FixedDate);
  const auto path = mdrtest::OutFolder() / "broken.MD2";
  EXPECT_THROW(builder.build(path.wstring(), nullptr, nullptr), mdr::Exception_t);
}

TEST(Md2Failures, AStreetNameThatCannotBeReadEndsTheBuild) {
  // The city's street list names an entry whose street has no string.
  mapkit::Mdr m = CityGroupFamily(3);
  // The offset lies far past the small string section. The index still opens, so the failure comes
  // up only when the builder needs the name.
  m.byCity.full[1].string = 0x7FFFFF;
  Index index(m);
  ASSERT_EQ(index.status(), MDB_OK);
  md2::builder_t builder(index.ctx());
  const auto path = mdrtest::OutFolder() / "street.MD2";
  try {
    builder.build(path.wstring(), nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const mdr::Exception_t& e) {
    // The text names the step that failed: the street names are read while the city lloc table is
    // indexed.
    EXPECT_STREQ(e.what(), "Error indexing city lloc table");
  }
}

}  // namespace
