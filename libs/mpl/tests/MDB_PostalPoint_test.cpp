// Postal point records of a map's label subfile against what mapkit wrote:
// positions of every element with and without signs, the width of the
// postal-code index, suffix lengths and padding, the text in both forms, and
// records cut short or malformed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitNetwork.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/LabelsFixture.h"

namespace {

using mapkit::Bytes;

// Holds what one postal point read gives back, so that each test compares plain values. The tests
// build their records with mapkit, open the map and go through ReadPoint, which makes the call and
// copies the text. A failed read is judged by status alone.
struct PostalPointRead {
  int status = 0;
  scposn_type position{};
  std::uint32_t index = 0;
  std::uint8_t flag = 0;
  std::string text;
};

// The buffer starts as 0x7F bytes, so text the reader did not write or end shows up in a
// comparison. The copy through c_str() still stops at the latest behind the buffer, where
// std::string keeps a zero of its own.
PostalPointRead ReadPoint(MDB_work_area_tag_type* map, std::uint32_t offset, std::uint32_t element,
                          std::uint32_t options = MDB_TXT_NARROW, std::uint32_t size = 151) {
  PostalPointRead r;
  std::string buffer(size, '\x7F');
  r.status = MDB_lbl_read_postal_point(map, offset, element, &r.position, &r.index, &r.flag, buffer.data(), size,
                                       options, nullptr);
  r.text = buffer.c_str();
  return r;
}

TEST(PostalPoints, ElementsWithAndWithoutSigns) {
  mapkit::PostalPointSpec signedDeltas;
  signedDeltas.flag = true;
  signedDeltas.postalIndex = 2;
  signedDeltas.suffixes = {"AB", "AC", "BD", "ZZ"};
  signedDeltas.a = 0x123400;
  signedDeltas.b = 0x567800;
  // One sign for all deltas of a coordinate: the A deltas below are all positive and the B deltas
  // all negative, so they agree with signA and signB. The second record mixes a negative, a
  // positive and two zeros.
  signedDeltas.signA = 1;
  signedDeltas.signB = -1;
  signedDeltas.deltas = {{0x100, -0x200}, {0x300, -0x100}, {0x100, -0x100}};
  mapkit::PostalPointSpec ownSigns;
  ownSigns.postalIndex = 3;
  // The trailing space belongs to the suffix and is expected back in the text, as in "3033X ".
  ownSigns.suffixes = {"X ", "Y ", "Z "};
  ownSigns.a = -0x1000;
  ownSigns.b = 0x2000;
  ownSigns.deltas = {{-0x500, 0}, {0, 0x700}};  // a delta of 0 carries no sign bit
  std::vector<std::uint32_t> offsets;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::PostalPointMap({signedDeltas, ownSigns}, 3, 2, &offsets)), MDB_OK);
  const mapkit::PostalPointSpec* specs[] = {&signedDeltas, &ownSigns};
  for (int r = 0; r < 2; ++r) {
    const mapkit::PostalPointSpec& p = *specs[r];
    std::int32_t a = p.a, b = p.b;
    for (std::uint32_t e = 0; e < p.suffixes.size(); ++e) {
      SCOPED_TRACE("record " + std::to_string(r) + " element " + std::to_string(e));
      // Deltas add up from element to element. Element 3 of the first record is at A = 0x123400 +
      // 0x100 + 0x300 + 0x100 = 0x123900 and B = 0x567800 - 0x200 - 0x100 - 0x100 = 0x567400.
      if (e > 0) {
        a += p.deltas[e - 1].first;
        b += p.deltas[e - 1].second;
      }
      const PostalPointRead got = ReadPoint(map.get(), offsets[r], e);
      ASSERT_EQ(got.status, MDB_OK);
      EXPECT_EQ(got.position.lat, b);  // the position is (B, A)
      EXPECT_EQ(got.position.lon, a);
      EXPECT_EQ(got.index, p.postalIndex);
      EXPECT_EQ(got.flag, p.flag ? 1 : 0);
      // The map's postal codes read as 1011 times their index, so index 2 with suffix "AC" gives
      // "2022AC".
      EXPECT_EQ(got.text, std::to_string(1011 * p.postalIndex) + p.suffixes[e]);
    }
    EXPECT_EQ(ReadPoint(map.get(), offsets[r], static_cast<std::uint32_t>(p.suffixes.size())).status, MDB_FAIL);
  }
}

// One postal code: the index takes one bit. Three characters and four
// elements: 72 bits of suffixes, whatever padding follows.
TEST(PostalPoints, IndexWidthsAndSuffixLengths) {
  for (std::uint32_t codes : {1u, 2u, 3u, 200u}) {
    // At six bits a character, four elements take 0, 24, 72 and 168 bits of suffixes for these
    // lengths.
    for (std::uint32_t k : {0u, 1u, 3u, 7u}) {
      SCOPED_TRACE(std::to_string(codes) + " postal codes, " + std::to_string(k) + " characters");
      mapkit::PostalPointSpec p;
      // The highest index in the map, so the index field must be wide enough for the last code.
      p.postalIndex = codes;
      for (int e = 0; e < 4; ++e) p.suffixes.push_back(std::string(k, static_cast<char>('A' + e)));
      p.a = 0x7FFF00;
      p.b = -0x7FFF00;
      p.deltas = {{0x100, 0x100}, {0x200, 0x200}, {0x300, 0x300}};
      std::vector<std::uint32_t> offsets;
      mpltest::OpenMap map;
      // The same record twice: the second one is found through its own offset, behind the first
      // and its padding.
      ASSERT_EQ(map.Open(mpltest::PostalPointMap({p, p}, codes, k, &offsets)), MDB_OK);
      for (std::uint32_t r = 0; r < 2; ++r) {
        // Element 3 is the last, so its position needs all three deltas, 0x600 in sum, and its
        // suffix is the one of D's.
        const PostalPointRead got = ReadPoint(map.get(), offsets[r], 3);
        ASSERT_EQ(got.status, MDB_OK);
        EXPECT_EQ(got.position.lon, 0x7FFF00 + 0x600);
        EXPECT_EQ(got.position.lat, -0x7FFF00 + 0x600);
        EXPECT_EQ(got.index, codes);
        EXPECT_EQ(got.text, std::to_string(1011 * codes) + std::string(k, 'D'));
      }
    }
  }
}

TEST(PostalPoints, TheTextInTheLabelCodePageOrAsUtf16) {
  mapkit::PostalPointSpec p;
  p.suffixes = {"AB"};
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::PostalPointMap({p}, 1, 2)), MDB_OK);
  EXPECT_EQ(ReadPoint(map.get(), 0, 0).text, "1011AB");
  char16_t wide[33] = {};
  // Without MDB_TXT_NARROW the text comes as UTF-16. The null pointers show that position, index
  // and flag may be left out.
  ASSERT_EQ(MDB_lbl_read_postal_point(map.get(), 0, 0, nullptr, nullptr, nullptr, wide, 64, 0, nullptr), MDB_OK);
  EXPECT_EQ(std::u16string(wide), u"1011AB");
  // Cut to the caller's buffer.
  EXPECT_EQ(ReadPoint(map.get(), 0, 0, MDB_TXT_NARROW, 4).text, "101");
}

TEST(PostalPoints, MalformedRecordsGiveOne) {
  mapkit::PostalPointSpec p;
  p.suffixes = {"AB", "CD"};
  p.deltas = {{0x100, 0x100}};
  {
    // Flags bits 6-7 set.
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(mpltest::PostalPointMap({p}, 2, 2, nullptr, 0x40)), MDB_OK);
    EXPECT_EQ(ReadPoint(map.get(), 0, 0).status, MDB_FAIL);
  }
  {
    // A count above 256: 255 + 1 elements is the most.
    mapkit::PostalPointSpec many;
    many.suffixes.assign(256, "");
    // One delta fewer than elements, since the first element stands at the base position.
    many.deltas.assign(255, {0, 0});
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(mpltest::PostalPointMap({many}, 2, 0)), MDB_OK);
    EXPECT_EQ(ReadPoint(map.get(), 0, 255).status, MDB_OK);
    EXPECT_EQ(ReadPoint(map.get(), 0, 256).status, MDB_FAIL);
  }
  {
    // No postal codes.
    mpltest::OpenMap map;
    mapkit::Map m = mpltest::PostalPointMap({p}, 2, 2);
    // The point record itself stays whole; what its index refers to is gone, and that fails on
    // reading, not on opening.
    m.lbl.sections.erase(114);
    ASSERT_EQ(map.Open(m), MDB_OK);
    EXPECT_EQ(ReadPoint(map.get(), 0, 0).status, MDB_FAIL);
  }
  // A field past the section's end: every shorter section.
  const mapkit::Map whole = mpltest::PostalPointMap({p}, 2, 2);
  for (std::size_t length = 0; length < whole.lbl.postalPoints.size(); ++length) {
    mapkit::Map m = whole;
    m.lbl.postalPoints.resize(length);
    // A length of 0 is built from one zero byte; the size set in the opened context below then
    // makes the section empty.
    if (length == 0) m.lbl.postalPoints = Bytes(1, '\0');
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m), MDB_OK);
    m.lbl.postalPoints.resize(length);
    map->lbl.words410[0][1] = static_cast<std::uint32_t>(length);
    // Element 1 is the last of the record, and a section short by a single byte must already fail.
    EXPECT_EQ(ReadPoint(map.get(), 0, 1).status, MDB_FAIL) << length;
  }
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(whole), MDB_OK);
  EXPECT_EQ(ReadPoint(map.get(), static_cast<std::uint32_t>(whole.lbl.postalPoints.size()), 0).status, MDB_FAIL);
  // Adding 16 to this offset wraps to 0 in 32 bits, so a bounds check on a wrapped sum would let
  // it through.
  EXPECT_EQ(ReadPoint(map.get(), 0xFFFFFFF0u, 0).status, MDB_FAIL);
}

}  // namespace
