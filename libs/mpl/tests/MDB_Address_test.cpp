// Road address blocks: postal, city and extra place runs, name masks and the
// two house-number streams, in the classic and packed layouts.

#include <gtest/gtest.h>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

using mapkit::Bytes;
using Pair = std::pair<std::int32_t, std::int32_t>;

// Builds a map with one road and its address block, then pulls place runs, masks and house numbers
// from that block. Open must come first: it fills m_addr with the positions of the lists and
// streams, while their contents are read later, step by step, through m_reader. That is why
// several tests below see Open succeed on bad data and the first step fail.
class Addresses : public ::testing::Test {
 protected:
  struct Options {
    // The number width is this base plus 5: 15 gives 20 bits, 0 gives 5, and 28 gives 33, which is
    // more than a 32-bit number can take.
    std::uint8_t gateBase = 15;  // 20-bit house numbers
    std::optional<std::uint8_t> classByte{};
    std::uint8_t flagBits = 0x20;  // side order: X even, Y odd
    bool link = false;
  };
  // Returns the status of the address read alone. The steps before it use EXPECT, because ASSERT
  // needs a function that returns void. A test may call this again; map, road and reader are then
  // set up anew.
  int Open(const mapkit::ClassicAddress& a, const Options& o) {
    mapkit::ClassicRoad r;
    r.names = {{0x1}, {0x2}};
    r.levels = {{{3, 1}}};
    r.address = a;
    r.classByte = o.classByte;
    r.flagBits = o.flagBits;
    if (o.link) r.link = mapkit::RoadLink{2, 0, 4};
    mapkit::Net net;
    net.roads = Bytes(4, '\0');
    const auto ref = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, r));
    // The road has to be added before this line, since the map takes the bytes of net.roads as
    // they are now. Eight filler bytes follow them, so the record does not end with the section.
    mapkit::Map m = mpltest::RoadRecordMap(net.roads + Bytes(8, '\x7F'));
    m.net->addressOption = 1;
    m.net->addressGateBase = o.gateBase;
    m.nod = mapkit::Nod{};
    // Eight bytes, so that the link position 4 set above falls inside the section.
    m.nod->section2 = Bytes(8, '\0');
    EXPECT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = 0;
    m_road = MDB_ulnk_hdr_type{};
    m_road.road_ref = ref;
    EXPECT_EQ(MDB_net_read_road(m_map.get(), &m_road, 0, nullptr, 0), MDB_OK);
    // Has to follow the opening of the map, whose NET file it reads. All runs, masks and streams
    // of a test share this reader and its buffer.
    EXPECT_EQ(MDB_byte_reader_open(&m_reader, m_map->net.file, 0, m_buffer, sizeof m_buffer), MDB_OK);
    return MDB_road_read_address(m_map.get(), &m_road, &m_addr, nullptr);
  }
  // An overload, not a default argument: Options{} as a default argument would need the member
  // initializers of Options before the enclosing class is complete, which compilers reject.
  int Open(const mapkit::ClassicAddress& a) { return Open(a, Options{}); }
  // Takes the run by value, so the one in m_addr stays at its start and can be read again. Asking
  // for more than the run holds is allowed: the surplus steps must succeed and give kNoPlace.
  std::vector<Pair> Runs(MDB_addr_run_type run, int n) {
    std::vector<Pair> out;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(MDB_addr_run_next(&run, &m_reader), MDB_OK);
      out.push_back({run.x, run.y});
    }
    return out;
  }
  struct Range {
    std::int32_t sx, ex, sy, ey;
    std::uint8_t last;
    bool operator==(const Range&) const = default;
  };
  // Unlike Runs, this advances the caller's stream, so a test can look at end, skip, mask and the
  // forms afterwards. One step gives one range, and an interval may take several; last marks its
  // final one.
  std::vector<Range> Ranges(MDB_number_stream_type* s, int n, bool second = false) {
    std::vector<Range> out;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(MDB_number_stream_next(m_map.get(), s, &m_reader, second ? 1 : 0), MDB_OK);
      out.push_back({s->start_x, s->end_x, s->start_y, s->end_y, s->last_range});
    }
    return out;
  }
  static mapkit::ClassicAddress WithStream(std::uint16_t intervals, const mapkit::NumberStreamWriter& w) {
    mapkit::ClassicAddress a;
    a.nodeCount = intervals;
    a.stream1 = w.bytes();
    // The length field has one byte up to 255 bytes of stream and two from 256 on.
    a.stream1LengthBytes = w.bytes().size() > 0xFF ? 2 : 1;
    return a;
  }

  mpltest::OpenMap m_map;
  MDB_ulnk_hdr_type m_road{};
  MDB_road_addr_type m_addr{};
  MDB_byte_reader_type m_reader{};
  // The window of m_reader, which keeps using it after Open returns; so it is a member and not a
  // local.
  std::uint8_t m_buffer[16] = {};
};

// What a step gives for an interval with no place on either side, and also once a list or the
// road's intervals are used up.
constexpr Pair kNoPlace{-1, -1};

TEST_F(Addresses, PostalCodeForTheWholeRoad) {
  mapkit::ClassicAddress a;
  a.nodeCount = 3;
  a.postal.form = 2;
  a.postal.single = 7;
  ASSERT_EQ(Open(a), MDB_OK);
  EXPECT_EQ(m_addr.node_count, 3);
  // Form 2 holds a single code and no runs, so 7 is repeated for the three intervals and the
  // fourth step finds none.
  EXPECT_EQ(Runs(m_addr.postal, 4), (std::vector<Pair>{{7, 7}, {7, 7}, {7, 7}, kNoPlace}));
  EXPECT_EQ(Runs(m_addr.city, 2), (std::vector<Pair>{kNoPlace, kNoPlace}));
  EXPECT_TRUE(m_addr.stream1.end);
  EXPECT_EQ(m_addr.block_size, 2u + 1u);
}

TEST_F(Addresses, RunListsWithLongRunsAndEveryKind) {
  mapkit::ClassicAddress a;
  a.nodeCount = 45;
  a.city.form = 0;
  // Kind 0 sets both sides to 5 for 40 intervals; kind 1 then changes Y to 9 for 3 more and keeps
  // X. That covers 43 of the 45 intervals, and the last two have no city.
  a.city.runs = {{0, 40, {5}}, {1, 3, {9}}};
  a.postal.form = 1;  // a two-byte length
  // Kind 3 sets both sides, its values 1 and 2 ending up as Y 1 and X 2. Kind 5 keeps X 2 and
  // drops Y, and kind 0 sets both to 4. Kind 2 sets X to 8 alone, so Y stays none after the kind 4
  // before it. The eighth step is past the list.
  a.postal.runs = {{3, 1, {1, 2}}, {5, 1}, {6, 1}, {7, 1}, {0, 1, {4}}, {4, 1}, {2, 1, {8}}};
  ASSERT_EQ(Open(a), MDB_OK);
  std::vector<Pair> city(40, {5, 5});
  city.insert(city.end(), 3, {5, 9});
  city.insert(city.end(), 2, kNoPlace);
  EXPECT_EQ(Runs(m_addr.city, 45), city);
  EXPECT_EQ(Runs(m_addr.postal, 8),
            (std::vector<Pair>{{2, 1}, {2, -1}, kNoPlace, kNoPlace, {4, 4}, kNoPlace, {8, -1}, kNoPlace}));
  // A run longer than the road's intervals stops with them.
  a.nodeCount = 3;
  a.city.runs = {{0, 40, {5}}};
  ASSERT_EQ(Open(a), MDB_OK);
  EXPECT_EQ(Runs(m_addr.city, 4), (std::vector<Pair>{{5, 5}, {5, 5}, {5, 5}, kNoPlace}));
}

TEST_F(Addresses, RunListsReadOnlyTheirOwnBytes) {
  mapkit::ClassicAddress a;
  a.nodeCount = 4;
  a.city.form = 0;
  a.city.runs = {{0, 1, {5}}};
  a.postal.form = 0;
  a.postal.runs = {{0, 1, {}}};  // a head without its value
  ASSERT_EQ(Open(a), MDB_OK);
  // Called directly, since Runs expects success. The missing value must not be taken from the
  // bytes that follow the list, and the failure must leave the city list readable through the same
  // reader.
  EXPECT_EQ(MDB_addr_run_next(&m_addr.postal, &m_reader), MDB_FAIL);
  EXPECT_EQ(Runs(m_addr.city, 2), (std::vector<Pair>{{5, 5}, kNoPlace}));
}

TEST_F(Addresses, FirstStreamWithALongFirstNumber) {
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 0xABCDE, 0, 20);
  w.Style(3, 0);
  w.OneSide(std::nullopt, 4);
  ASSERT_EQ(Open(WithStream(2, w)), MDB_OK);
  // The end is the start plus the length less one: 0xABCDE + 4 - 1 = 0xABCE1. The second interval
  // has no data, which reads as zeros with last set and ends the stream.
  EXPECT_EQ(Ranges(&m_addr.stream1, 2), (std::vector<Range>{{0xABCDE, 0xABCE1, 0, 0, 1}, {0, 0, 0, 0, 1}}));
  EXPECT_TRUE(m_addr.stream1.end);
  // A gate that makes the first number wider than 32 bits.
  Options o;
  o.gateBase = 28;
  ASSERT_EQ(Open(WithStream(2, w), o), MDB_OK);
  // The block itself still opens; the width of 33 bits is refused when the stream is first
  // stepped.
  EXPECT_EQ(MDB_number_stream_next(m_map.get(), &m_addr.stream1, &m_reader, 0), MDB_FAIL);
}

TEST_F(Addresses, StylesMakeRangesInclusiveAndEvenOrOdd) {
  struct Case {
    int style;
    int modeB;
    std::int32_t length;
    // From 3 with length 7 the inclusive range is 3 to 9; style 1 trims it to the even 4 to 8,
    // style 2 to the odd 3 to 9, and style 3 leaves it. Length -4 runs down from 3 to 0, or from 2
    // to 0 when even. Length 0 gives the start alone.
    std::int32_t start, end;
  } cases[] = {{1, 0, 7, 4, 8}, {2, 0, 7, 3, 9}, {3, 0, 7, 3, 9}, {3, 2, -4, 3, 0}, {1, 2, -4, 2, 0},
               {3, 0, 0, 3, 3}};
  for (const Case& c : cases) {
    mapkit::NumberStreamWriter w(false);
    w.Header(0, 6, c.modeB, 6, 3, 5);
    w.Style(c.style, 0);
    w.OneSide(std::nullopt, c.length);
    ASSERT_EQ(Open(WithStream(1, w)), MDB_OK);
    const Range expected{c.start, c.end, 0, 0, 1};
    EXPECT_EQ(Ranges(&m_addr.stream1, 1)[0], expected) << c.style << ' ' << c.length;
  }
}

TEST_F(Addresses, ASkipOfElevenBitsLeaves1024IntervalsWithoutNumbers) {
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 10, 5);
  w.Skip(1024);
  ASSERT_EQ(Open(WithStream(1024, w)), MDB_OK);
  const std::vector<Range> got = Ranges(&m_addr.stream1, 1024);
  EXPECT_EQ(std::count(got.begin(), got.end(), Range{0, 0, 0, 0, 1}), 1024);
  EXPECT_EQ(m_addr.stream1.skip, 0);
  // The skip serves all 1024 steps, so the stream has not yet been read to its end. In the second
  // half, one step more than there is data does set end.
  EXPECT_FALSE(m_addr.stream1.end);
  // A shorter skip: numbers again right after it.
  mapkit::NumberStreamWriter v(false);
  v.Header(0, 6, 0, 6, 10, 5);
  v.Skip(1000);
  v.Style(3, 3);
  // Both sides start at 10 with length 2, so interval 1000, counted from 0, gets 10 to 11: the
  // skip leaves the first number as the header set it.
  v.BothSides(0x01, 0, 0, 2, 0, 2);
  ASSERT_EQ(Open(WithStream(1002, v)), MDB_OK);
  const std::vector<Range> after = Ranges(&m_addr.stream1, 1002);
  EXPECT_EQ(std::count(after.begin(), after.begin() + 1000, Range{0, 0, 0, 0, 1}), 1000);
  EXPECT_EQ(after[1000], (Range{10, 11, 10, 11, 1}));
  EXPECT_EQ(after[1001], (Range{0, 0, 0, 0, 1}));
  EXPECT_TRUE(m_addr.stream1.end);
}

TEST_F(Addresses, BothSidesSharingTheStartDeltaAndKeepingTheirLastLength) {
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 10, 5);
  w.Style(3, 3);
  // X takes 10 to 13 and Y 10 to 17, so the next bases are 14 for X and 18 for Y.
  w.BothSides(0x01, 0, 0, 4, 0, 8);
  // f bit 1 (Y's base for both), r = 3: Y takes X's start delta and its own
  // last length.
  w.BothSides(0x03, 3, 2, 6, 0, 0);
  // f bits 1 and 2 (X's base for both), bit 4: no start delta; f bit 3 and
  // r bit 1 without f bit 5: Y takes X's length.
  w.BothSides(0x1F, 3, 0, 5, 0, 0);
  ASSERT_EQ(Open(WithStream(3, w)), MDB_OK);
  EXPECT_EQ(Ranges(&m_addr.stream1, 3),
            (std::vector<Range>{{10, 13, 10, 17, 1}, {20, 25, 20, 27, 1}, {26, 30, 26, 30, 1}}));
}

TEST_F(Addresses, TheInitialStylesFollowTheSideOrder) {
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 10, 5);
  // No style is written before the numbers, so the even and odd trimming comes from the road's
  // flag bits alone.
  w.BothSides(0x01, 0, 0, 5, 1, 5);  // X 10 to 15, Y 11 to 16
  struct Case {
    std::uint8_t flags;
    Range range;
  } cases[] = {{0x20, {10, 14, 11, 15, 1}},   // X even, Y odd
               {0x00, {11, 13, 12, 14, 1}}};  // X odd, Y even
  for (const Case& c : cases) {
    Options o;
    o.flagBits = c.flags;
    ASSERT_EQ(Open(WithStream(1, w), o), MDB_OK);
    EXPECT_EQ(Ranges(&m_addr.stream1, 1)[0], c.range) << int(c.flags);
  }
}

TEST_F(Addresses, SecondStreamWithSeveralRangesFormsAndMasks) {
  mapkit::ClassicAddress a;
  a.nodeCount = 2;
  mapkit::NumberStreamWriter w(true);
  w.Header(0, 6, 0, 6, 100, 8);
  w.Style(3, 0, 0x41, 0x42, 2, 2);
  // Not the last range of its interval: 100 to 103, with 104 as the next base. The delta 2 then
  // gives 106 to 109, which closes the interval, and -6 from base 110 gives 104 to 105 for the
  // second one.
  w.OneSide(0, 4, false);
  w.OneSide(2, 4, true);
  w.Width(false, 2, 5);
  w.OneSide(-6, 2, true);
  a.secondBlock = true;
  a.stream2 = w.bytes();
  Options o;
  o.link = true;
  ASSERT_EQ(Open(a, o), MDB_OK);
  EXPECT_TRUE(m_addr.has_stream2);
  // Checked before the first step, because the style read there replaces 15 by the mask 2 seen
  // below.
  EXPECT_EQ(m_addr.stream2.mask, 15);
  EXPECT_EQ(Ranges(&m_addr.stream2, 4, true),
            (std::vector<Range>{{100, 103, 0, 0, 0}, {106, 109, 0, 0, 1}, {104, 105, 0, 0, 1}, {0, 0, 0, 0, 1}}));
  EXPECT_EQ(m_addr.stream2.form_x, 0x41);
  EXPECT_EQ(m_addr.stream2.form_y, 0x42);
  EXPECT_EQ(m_addr.stream2.mask, 2);
}

TEST_F(Addresses, NameMasksExtraListsAndTheExtraValue) {
  mapkit::ClassicAddress a;
  a.nodeCount = 5;
  // The second entry has no mask of its own: it shifts the one before by 2, so 0x21 becomes 8. Of
  // 0x0302 the low four bits, 2, are compared. The entries cover four intervals, and the fifth
  // gets the default 15.
  a.nameMasks = mapkit::NameMaskBytes({{2, 0x21, 1}, {1}, {1, 0x0302, 2}});
  a.extraLists = {mapkit::ExtraSingleList(2, 20, 1),
                  mapkit::ExtraRunList(1, 0x07, mapkit::RunListBytes({{0, 1, {3}}, {0, 2, {9}}}, 1)),
                  mapkit::ExtraRunList(3, 0x01, mapkit::RunListBytes({{0, 1, {0}}, {0, 1, {6}}}, 1))};
  a.extraValue = 0x0A0B0C;
  Options o;
  o.classByte = 0x08;  // high nibble 0: name masks; bit 3: extra value
  o.link = true;
  ASSERT_EQ(Open(a, o), MDB_OK);
  EXPECT_EQ(m_addr.extra_value, 0x0A0B0C);
  EXPECT_EQ(m_addr.stream1.mask, 0);
  std::vector<std::uint32_t> masks;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(MDB_addr_mask_next(&m_addr.masks, &m_reader, 2), MDB_OK);
    masks.push_back(m_addr.masks.mask & 15);
  }
  // 0x21 for two intervals, shifted by the two names, 0x0302, then 15.
  EXPECT_EQ(masks, (std::vector<std::uint32_t>{1, 1, 8, 2, 15}));
  ASSERT_EQ(m_addr.extra_count, 3);
  EXPECT_EQ(m_addr.extras[0].kind, 2);
  EXPECT_EQ(m_addr.extras[0].shift, 3);
  EXPECT_EQ(Runs(m_addr.extras[0].run, 6),
            (std::vector<Pair>{{20, 20}, {20, 20}, {20, 20}, {20, 20}, {20, 20}, kNoPlace}));
  // Values below 4 are none in the first run list, 0 in the second.
  EXPECT_EQ(m_addr.extras[1].shift, 2);
  EXPECT_EQ(Runs(m_addr.extras[1].run, 4), (std::vector<Pair>{kNoPlace, {9, 9}, {9, 9}, kNoPlace}));
  EXPECT_EQ(m_addr.extras[2].shift, 0);
  EXPECT_EQ(Runs(m_addr.extras[2].run, 3), (std::vector<Pair>{kNoPlace, {6, 6}, kNoPlace}));
  // The routing link follows the block up to its numbers.
  std::uint32_t size = 0, pos = 0;
  EXPECT_EQ(MDB_road_address_size(m_map.get(), &m_road, &size), MDB_OK);
  // The size has to stop before the number streams. If it were off by a byte, the link below would
  // be read from the wrong place.
  EXPECT_EQ(size, mapkit::ClassicAddressHead(a).size());
  EXPECT_EQ(MDB_net_get_nod_link(m_map.get(), &m_road, &pos, nullptr), MDB_OK);
  EXPECT_EQ(pos, m_map->nod.section2_offset + 4);
}

TEST_F(Addresses, ANameMaskRunPastItsBytesIsBadData) {
  mapkit::ClassicAddress a;
  a.nodeCount = 2;
  a.nameMasks = mapkit::test::Hex("80 05");  // two mask bytes announced, one there
  Options o;
  o.classByte = 0x00;
  // Opening does not look into the mask list, so the short entry shows up at the first step.
  ASSERT_EQ(Open(a, o), MDB_OK);
  EXPECT_EQ(MDB_addr_mask_next(&m_addr.masks, &m_reader, 2), MDB_FAIL);
}

TEST_F(Addresses, ARoadWithoutABlockOrAddressGate) {
  mapkit::ClassicAddress a;
  a.postal.form = 2;
  Options o;
  o.gateBase = 0;
  ASSERT_EQ(Open(a, o), MDB_OK);  // gate 5
  mapkit::ClassicRoad r;
  r.names = {{1}};
  mapkit::Net net;
  const auto ref = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, r));
  ASSERT_EQ(m_map.Open(mpltest::RoadRecordMap(net.roads)), MDB_OK);
  // A fresh header, so that nothing read for the first road is left in it.
  m_road = MDB_ulnk_hdr_type{};
  m_road.road_ref = ref;
  ASSERT_EQ(MDB_net_read_road(m_map.get(), &m_road, 0, nullptr, 0), MDB_OK);
  EXPECT_EQ(MDB_road_read_address(m_map.get(), &m_road, &m_addr, nullptr), MDB_ABSENT);
  // Set to -1 even though there is no block, so callers can test it without looking at the status.
  EXPECT_EQ(m_addr.extra_value, -1);
}

// --- packed blocks ---------------------------------------------------------------------

class PackedAddresses : public Addresses {
 protected:
  // raw replaces the encoded block as it stands. It is optional because an empty block is a case
  // of its own, distinct from no raw block given. entry may be null.
  int OpenPacked(const mapkit::PackedAddress& a, const MDB_road_index_entry_type* entry,
                 std::optional<Bytes> raw = std::nullopt) {
    mapkit::PackedRoadRecord r;
    r.names = {{0x10}};
    r.address = raw ? *raw : mapkit::PackedAddressBody(a);
    r.sideOrder = true;
    mapkit::Map m = mpltest::ThreeLevelMap();
    m.net = mapkit::Net{};
    m.net->packed = mapkit::PackedRoadRecordBytes(r);
    m.net->addressOption = 1;
    m.net->addressGateBase = 15;
    EXPECT_EQ(m_map.Open(m), MDB_OK);
    m_road = MDB_ulnk_hdr_type{};
    // The packed section holds one record, which starts at 0.
    m_road.road_ref = 0;
    EXPECT_EQ(MDB_net_read_road(m_map.get(), &m_road, 0, nullptr, 0), MDB_OK);
    EXPECT_EQ(MDB_byte_reader_open(&m_reader, m_map->net.file, 0, m_buffer, sizeof m_buffer), MDB_OK);
    return MDB_road_read_address(m_map.get(), &m_road, &m_addr, entry);
  }
};

TEST_F(PackedAddresses, FirstRunsTakeTheDefaultsOfTheRoadIndexEntry) {
  mapkit::PackedAddress a;
  // The first run has kind 0 and covers two intervals without a value of its own, so both sides
  // take the entry's 77. The second run sets X to 3 and keeps Y at 77.
  a.postal = mapkit::PackedPlaceList{0, 2, 0, 1, {{2, 1, {3}}}};
  a.city = mapkit::PackedPlaceList{3, 40, 0x0203, 1};
  a.extraLists = {mapkit::ExtraSingleList(1, 5, 1)};
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 8, 5);
  w.BothSides(0x01, 0, 0, 4, 1, 4);
  a.stream1 = w.bytes();
  const MDB_road_index_entry_type entry{0, 0, 77, 55};
  ASSERT_EQ(OpenPacked(a, &entry), MDB_OK);
  EXPECT_EQ(Runs(m_addr.postal, 4), (std::vector<Pair>{{77, 77}, {77, 77}, {3, 77}, kNoPlace}));
  // Kind 3: an explicit side X of one byte (the LBL has no cities).
  EXPECT_EQ(Runs(m_addr.city, 2), (std::vector<Pair>{{0x03, 55}, {0x03, 55}}));
  // A single extra value holds for every interval.
  EXPECT_EQ(Runs(m_addr.extras[0].run, 3), std::vector<Pair>(3, {5, 5}));
  // X runs from 8 to 11 and Y from 9 to 12; with the side order set, X keeps the even 8 to 10 and
  // Y the odd 9 to 11.
  EXPECT_EQ(Ranges(&m_addr.stream1, 1)[0], (Range{8, 10, 9, 11, 1}));
  // Without the entry the defaults are none.
  ASSERT_EQ(OpenPacked(a, nullptr), MDB_OK);
  EXPECT_EQ(Runs(m_addr.postal, 1)[0], kNoPlace);
}

TEST_F(PackedAddresses, BadBlocks) {
  mapkit::PackedAddress ok;
  ok.postal = mapkit::PackedPlaceList{0, 1};
  const Bytes body = mapkit::PackedAddressBody(ok);
  struct Case {
    const char* what;
    Bytes raw;
  } cases[] = {
      {"first head of kind 5", mapkit::test::Hex("01 03 A0")},
      {"list length of 0x8000", mapkit::test::Hex("01") + mapkit::Varnum(0x8000) + Bytes(4, '\0')},
      {"list past the block", mapkit::test::Hex("01 09 00")},
      {"stream length of 0x10000", mapkit::test::Hex("04") + mapkit::Varnum(0x10000)},
      {"no flag byte", Bytes()},
  };
  // Unlike the short lists of the classic layout, these blocks must already fail in the address
  // read, before any list or stream is stepped.
  for (const Case& c : cases) EXPECT_EQ(OpenPacked({}, nullptr, c.raw), MDB_FAIL) << c.what;
  // A valid block passed the same raw way succeeds, so the failures above come from the bytes and
  // not from how they are handed in.
  EXPECT_EQ(OpenPacked({}, nullptr, body), MDB_OK);
}

}  // namespace
