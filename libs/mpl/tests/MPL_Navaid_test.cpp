// Navigation aids of marine maps: auxiliary records and their lights with
// flash patterns and sectors, the order of navaids, and clearance records
// in metres.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mapkit/MapKitGenerate.h"
#include "mapkit/MapKitMarine.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Clearance.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_Navaid.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

// Where the RGN object data of a map lies in its RGN subfile (it does not
// depend on what the data holds).
std::uint32_t RgnDataStart(const mapkit::Map& m) {
  mpltest::OpenMap probe;
  // EXPECT is used because ASSERT returns without a value, which a function that answers a number
  // cannot do.
  EXPECT_EQ(probe.Open(m), MDB_OK);
  return probe->rgn.data_offset;
}

// Records appended to a map's RGN data, each at the RGN file position that
// Add answers.
struct RgnRecords_t {
  // The start is measured once, before any record is added. Only a reference to the map is kept,
  // so the map must outlive this object.
  explicit RgnRecords_t(mapkit::Map& map) : m(map), start(RgnDataStart(map)) {}
  std::uint32_t Add(const Bytes& record) {
    // The position must be taken before the record is appended: with 40 bytes already in the data,
    // the next record lies at start + 40.
    const auto at = start + static_cast<std::uint32_t>(m.rgn.data.size());
    m.rgn.data += record;
    return at;
  }
  mapkit::Map& m;
  std::uint32_t start;
};

// A map whose RGN data ends with two sector lists, one of three items (100,
// 1200 and 2400) and one of two, a flash list of two entries (on 5 and off
// 10 each), and auxiliary records over them.
class Navaids : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::RecordsMap();
    m.rgn.fifth.clear();  // so that the records end the subfile
    RgnRecords_t r(m);
    // The lists go in first because the light records below hold their positions. The last item of
    // each list carries the end mark.
    m_three = r.Add(mapkit::SectorList({{100, 1, 5}, {1200, 2, 6}, {2400, 3, 7, true}}));
    m_two = r.Add(mapkit::SectorList({{450, 4, 9}, {1350, 5, 12, true}}));
    m_flash = r.Add(mapkit::FlashItems({{5, 1}, {0, 0}, {10, 1}}));
    using L = mapkit::AuxLight;
    m_none = r.Add(mapkit::AuxRecordBytes({2}));
    m_round = r.Add(mapkit::AuxRecordBytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {L{6, 20}}}));
    m_sectors = r.Add(mapkit::AuxRecordBytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {L{6, 20, m_three}}}));
    m_flashing = r.Add(mapkit::AuxRecordBytes({8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {L{0, 0, 0, 2, m_flash}}}));
    m_twoLights = r.Add(mapkit::AuxRecordBytes({8, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, {L{6, 20, m_three}, L{0, 0, m_two}}}));
    // The first two lights are good and only the third names a sector list far outside the file,
    // so reading fails after part of the record has been taken in.
    m_thirdBad = r.Add(mapkit::AuxRecordBytes(
        {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {L{6, 20, m_three}, L{0, 0, m_two}, L{0, 0, 0x7FFFFFF0u}}}));
    mapkit::AuxRecord eight{7};
    eight.lights.assign(8, L{1, 1});
    m_eight = r.Add(mapkit::AuxRecordBytes(eight));
    // The values all differ, so two fields read in each other's place would show.
    mapkit::AuxRecord all{9, 11, 12, 13, 14, 15, 16, 0x1718, 5, 4, -123456};
    m_all = r.Add(mapkit::AuxRecordBytes(all));
    m_clearance = r.Add(mapkit::ClearanceRecordBytes(0x0009, {100, 100, 0, 0xFFFFFFFFu}));
    // Last: a record whose second light record would lie past the end.
    mapkit::AuxRecord cut{7};
    cut.lights = {L{1, 1}};
    // The record announces two lights but holds one. It has to stay the last record added; with
    // anything after it, the second light would be read from those bytes and would not cross the
    // end.
    cut.lightCount = 2;
    m_cut = r.Add(mapkit::AuxRecordBytes(cut));
    ASSERT_EQ(m_ctx.Open(m), MDB_OK);
    m_end = r.start + static_cast<std::uint32_t>(m.rgn.data.size());
    // The cases that count back from m_end rest on this, since data behind the records would make
    // those positions readable.
    ASSERT_EQ(MDB_file_size(m_ctx->rgn.file), m_end) << "the RGN data ends the subfile";
  }

  mpltest::OpenMap m_ctx;
  std::uint32_t m_three = 0, m_two = 0, m_flash = 0, m_none = 0, m_round = 0, m_sectors = 0, m_flashing = 0,
                m_twoLights = 0, m_thirdBad = 0, m_eight = 0, m_all = 0, m_clearance = 0, m_cut = 0, m_end = 0;
};

using Sector = std::vector<int>;  // start, end, colour

// Joins the sectors of all lights into one list. The borders between lights are lost, so the tests
// check the number of lights separately.
std::vector<Sector> SectorsOf(const mpl::Navaid_t& n) {
  std::vector<Sector> out;
  for (const mpl::NavaidLight_t& light : n.GetLights())
    for (const MDB_light_sctr_type& s : light.sectors) out.push_back({s.start, s.end, s.colour});
  return out;
}

TEST_F(Navaids, TheAuxiliaryRecordAsStored) {
  MDB_aux_info_type aux{};
  ASSERT_EQ(MDB_read_aux_info(m_ctx.get(), m_all, &aux), MDB_OK);
  EXPECT_EQ(aux.kind, 9);
  EXPECT_EQ(aux.lights, 0);
  EXPECT_EQ(aux.pattern, 11);
  EXPECT_EQ(aux.colour_code, 12);
  EXPECT_EQ(aux.topmark, 13);
  EXPECT_EQ(aux.flag, 14);
  EXPECT_EQ(aux.shape, 15);
  EXPECT_EQ(aux.unit, 16);
  EXPECT_EQ(aux.flags, 0x1718);
  EXPECT_EQ(aux.value_kind, 5);
  EXPECT_EQ(aux.second_unit, 4);
  EXPECT_EQ(aux.value, -123456);
  // A light's record carries its first light where the lists read it.
  ASSERT_EQ(MDB_read_aux_info(m_ctx.get(), m_sectors, &aux), MDB_OK);
  EXPECT_EQ(aux.lights, 1);
  // The first light follows directly after the record's head, so its position is the record's own
  // plus the head size.
  EXPECT_EQ(aux.first_light, m_sectors + MDB_AUX_HEAD_SIZE);
  EXPECT_EQ(aux.colour, 6);
  EXPECT_EQ(aux.range, 20);
  // The sector list is given as a position in the file; its items are not read yet.
  EXPECT_EQ(aux.sectors, m_three);
}

TEST_F(Navaids, ReferencesThatNameNoRecordGiveStatus1AndAZeroRecord) {
  struct Case {
    const char* what;
    std::uint32_t reference;
  };
  // Some of these references lie outside the file, and the others name records whose light count
  // or table cannot be accepted. All must give the same status.
  const Case cases[] = {
      {"reference 0", 0},
      {"reference 0xFFFFFFFF", 0xFFFFFFFFu},
      {"past the subfile", m_end},
      {"its head crossing the end", m_end - 4},
      {"far past the subfile", 0x7FFFFFF0u},
      {"eight lights", m_eight},
      {"a light table crossing the end", m_cut},
  };
  for (const Case& c : cases) {
    MDB_aux_info_type aux{};
    // The 99 shows that a failed read clears the record: without the clearing, the old value would
    // still be there.
    aux.kind = 99;
    EXPECT_EQ(MDB_read_aux_info(m_ctx.get(), c.reference, &aux), MDB_FAIL) << c.what;
    EXPECT_EQ(aux.kind, 0) << c.what;
    EXPECT_EQ(aux.lights, 0) << c.what;
    // The exception is caught by hand because its code is checked as well as its type.
    try {
      const mpl::Navaid_t n(m_ctx.get(), c.reference);
      ADD_FAILURE() << c.what << ": a navaid was built";
    } catch (const mpl::MdbException_t& e) {
      EXPECT_EQ(e.GetCode(), MDB_FAIL) << c.what;
    }
  }
}

TEST_F(Navaids, LightsAndSectorsOfAuxiliaryRecords) {
  struct Case {
    const char* what;
    std::uint32_t reference;
    std::uint8_t kind;
    std::size_t lights;
    std::vector<Sector> sectors;
    std::uint8_t firstColour;
  };
  // An item stores a start and a colour; its end is the start of the next item, and the last one
  // ends where the first began, hence {2400, 100, 3}. Each light closes its own circle, so the
  // second list gives 450 to 1350 and 1350 to 450. A light with a colour but no list becomes one
  // sector from 0 to 3600 in that colour, and a light with neither has no sector and a first
  // colour of 0. Where there is a list, its first colour counts and not the light's own 6.
  const Case cases[] = {
      {"no light", m_none, 2, 0, {}, 0},
      {"a light without a sector list", m_round, 7, 1, {{0, 3600, 6}}, 6},
      {"three sectors", m_sectors, 7, 1, {{100, 1200, 1}, {1200, 2400, 2}, {2400, 100, 3}}, 1},
      {"a flash pattern only", m_flashing, 8, 1, {}, 0},
      {"two lights", m_twoLights, 8, 2, {{100, 1200, 1}, {1200, 2400, 2}, {2400, 100, 3}, {450, 1350, 4}, {1350, 450, 5}}, 1},
  };
  for (const Case& c : cases) {
    const mpl::Navaid_t n(m_ctx.get(), c.reference);
    EXPECT_EQ(n.GetLights().size(), c.lights) << c.what;
    EXPECT_EQ(SectorsOf(n), c.sectors) << c.what;
    EXPECT_EQ(n.GetFirstSectorColour(), c.firstColour) << c.what;
    EXPECT_EQ(n.GetPrimaryAttribute(), c.kind) << c.what;
    EXPECT_EQ(n.GetAuxReference(), c.reference);
  }
  const mpl::Navaid_t flashing(m_ctx.get(), m_flashing);
  ASSERT_EQ(flashing.GetLights().at(0).flashes.size(), 2u);
  for (const MDB_light_flash_type& f : flashing.GetLights()[0].flashes) {
    EXPECT_EQ(f.on, 5);
    EXPECT_EQ(f.off, 10);
  }
  // A copy has lights of its own.
  mpl::Navaid_t copy(m_ctx.get(), m_sectors);
  const mpl::Navaid_t original = copy;
  EXPECT_EQ(SectorsOf(copy), SectorsOf(original));
}

TEST_F(Navaids, AnEngineFailureOnTheThirdLightBuildsNoNavaid) {
  try {
    // The exception leaves the constructor, so no object with just the first two lights can
    // remain.
    const mpl::Navaid_t n(m_ctx.get(), m_thirdBad);
    FAIL() << "a sector list outside the map was read";
  } catch (const mpl::MdbException_t& e) {
    EXPECT_NE(e.GetCode(), MDB_OK);
  }
}

TEST_F(Navaids, TheLightCursorStopsAfterItsCount) {
  MDB_aux_info_type aux{};
  ASSERT_EQ(MDB_read_aux_info(m_ctx.get(), m_twoLights, &aux), MDB_OK);
  // The cursor takes its position and count from the record just read, and each read moves it on
  // by one light.
  MDB_light_cursor_type cursor = MDB_light_cursor(&aux);
  MDB_aux_info_type light{};
  ASSERT_EQ(MDB_read_light(m_ctx.get(), &cursor, &light), MDB_OK);
  // The light is given as kind 7 although the record it belongs to was written with kind 8.
  EXPECT_EQ(light.kind, 7);
  EXPECT_EQ(light.sectors, m_three);
  ASSERT_EQ(MDB_read_light(m_ctx.get(), &cursor, &light), MDB_OK);
  EXPECT_EQ(light.sectors, m_two);
  // Running out of lights has a status of its own, so a caller's loop can tell the normal end from
  // a failed read.
  EXPECT_EQ(MDB_read_light(m_ctx.get(), &cursor, &light), MDB_ABSENT);
  // A cursor made up past its record reads nothing it should not.
  MDB_light_cursor_type beyond{7, m_end - 5, 0};
  EXPECT_EQ(MDB_read_light(m_ctx.get(), &beyond, &light), MDB_FAIL);
}

TEST_F(Navaids, OrderByReferenceThenFirstSectorColour) {
  const mpl::Navaid_t a(m_ctx.get(), m_sectors), b(m_ctx.get(), m_round), c(m_ctx.get(), m_none);
  std::vector<mpl::Navaid_t> sorted = {a, b, c};
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::uint32_t> order;
  for (const mpl::Navaid_t& n : sorted) order.push_back(n.GetAuxReference());
  // The records were appended in the order none, round, sectors, so ascending references reverse
  // the order in which a, b and c were put in.
  std::vector<std::uint32_t> expected = {m_sectors, m_round, m_none};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(order, expected);
}

TEST(NavaidLists, AListWithoutEndIsCutWhereTheEngineStops) {
  // 400 sector items, none marked last, and a flash list announcing 255
  // entries over a stream of 600 items.
  std::vector<mapkit::SectorItem> items;
  // The starts go up to 399 * 9 = 3591, which keeps all of them below 3600.
  for (int i = 0; i < 400; ++i) items.push_back({static_cast<std::uint16_t>(i * 9), 0});
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> flashes(600, {1, 0});
  mapkit::Map m = mpltest::RecordsMap();
  RgnRecords_t r(m);
  const std::uint32_t sectors = r.Add(mapkit::SectorList(items));
  const std::uint32_t flash = r.Add(mapkit::FlashItems(flashes));
  mapkit::AuxRecord aux{8};
  // The 0xFF is the announced number of flashes, and the list behind it is longer.
  aux.lights = {{1, 20, sectors, 0xFF, flash}};
  const std::uint32_t record = r.Add(mapkit::AuxRecordBytes(aux));
  mpltest::OpenMap ctx;
  ASSERT_EQ(ctx.Open(m), MDB_OK);
  const mpl::Navaid_t n(ctx.get(), record);
  ASSERT_EQ(n.GetLights().size(), 1u);
  // Both lists stop at 255, but for different reasons: the sector list has no end mark and meets a
  // limit, while the flash list has given its announced count.
  EXPECT_EQ(n.GetLights()[0].sectors.size(), 255u);
  EXPECT_EQ(n.GetLights()[0].flashes.size(), 255u);
}

TEST(Clearances, UnitFlagsAndRawValues) {
  struct Case {
    std::uint32_t flags, raw[4];
    double metres[4];
  };
  // Bit 0x0001 puts all four values in feet; otherwise they are metres. Bits 0x0008 and 0x1000
  // mean tenths for the vertical and the open clearance, and 0x0140 does so for the two between
  // them. The scales multiply: with 0x0009 a vertical 100 is 10 feet, 3.048 m, and with 0x1149 a
  // 10 is one foot, 0.3048 m, in all four.
  const Case cases[] = {
      {0x0001, {100, 100, 100, 100}, {30.48, 30.48, 30.48, 30.48}},
      {0x0009, {100, 100, 100, 100}, {3.048, 30.48, 30.48, 30.48}},
      {0x0000, {100, 100, 100, 100}, {100, 100, 100, 100}},
      {0x0008, {100, 100, 100, 100}, {10, 100, 100, 100}},
      {0x1000, {100, 100, 100, 100}, {100, 100, 100, 10}},  // only the open clearance in decimetres
      {0x0140, {100, 100, 100, 100}, {100, 10, 10, 100}},
      {0x1149, {10, 10, 10, 10}, {0.3048, 0.3048, 0.3048, 0.3048}},
      {0x0000, {0xFFFFFFFFu, 0, 7, 0}, {4294967295.0, 0, 7, 0}},  // never negative
  };
  for (const Case& c : cases) {
    const mpl::Clearance_t clearance(c.flags, c.raw[0], c.raw[1], c.raw[2], c.raw[3]);
    const double got[4] = {clearance.vertical, clearance.maxVertical, clearance.horizontal, clearance.open};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.metres[i], 1e-9) << std::hex << c.flags << " value " << i;
  }
}

TEST_F(Navaids, ClearanceRecordsAsStored) {
  // The flags come first, then the four raw values in the order in which Clearance_t takes them.
  std::uint32_t r[5];
  ASSERT_EQ(MDB_read_clearance(m_ctx.get(), m_clearance, r), MDB_OK);
  EXPECT_EQ(std::vector<std::uint32_t>(r, r + 5), (std::vector<std::uint32_t>{9, 100, 100, 0, 0xFFFFFFFFu}));
  // A record starting 17 bytes before the end would run past it, so it is refused as a whole and
  // not read in part.
  for (const std::uint32_t bad : {0u, 0xFFFFFFFFu, m_end - 17, m_end}) {
    // Set to something other than 0 before each read, so that the zero afterwards shows the output
    // was cleared.
    r[0] = 7;
    EXPECT_EQ(MDB_read_clearance(m_ctx.get(), bad, r), MDB_FAIL) << bad;
    EXPECT_EQ(r[0], 0u) << bad;
  }
}

TEST(Clearances, ReadFromTheRecordAnObjectNames) {
  mapkit::Map m = mapkit::SmallMap();
  RgnRecords_t records(m);
  const std::uint32_t at = records.Add(mapkit::ClearanceRecordBytes(0x0009, {100, 100, 0, 0xFFFFFFFFu}));
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db = new mapsdb::MemoryMapsDatabase_t;
  db->PutMap(m);
  mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
  mpl::Clearance_t c(0, 0, 0, 0, 0);
  mpl::Point_t point;
  mpl::Line_t line;
  // New objects have no clearance record. As an unsigned reference, -1 is 0xFFFFFFFF, one of the
  // values refused in the test above.
  EXPECT_EQ(point.clearance, -1);
  EXPECT_EQ(line.clearance, -1);
  // Without a record: the engine's status.
  for (const auto& read : std::vector<std::function<void()>>{[&] { map.GetClearance(point, c); },
                                                             [&] { map.GetClearance(line, c); }}) {
    try {
      read();
      ADD_FAILURE() << "a clearance without a record";
    } catch (const mpl::MdbException_t& e) {
      EXPECT_EQ(e.GetCode(), MDB_FAIL);
    }
  }
  // The field is signed so that it can hold -1, hence the cast of the file position.
  point.clearance = static_cast<std::int32_t>(at);
  map.GetClearance(point, c);
  EXPECT_NEAR(c.vertical, 3.048, 1e-9);
  EXPECT_NEAR(c.maxVertical, 30.48, 1e-9);
  // The result is about 1.3 billion, where neighbouring doubles lie further apart than 1e-9, so
  // the tolerance is wider here.
  EXPECT_NEAR(c.open, 4294967295.0 * 0.3048, 1e-3);
  map.Close();
  // A closed map fails with an assertion and not with an engine status, although the point still
  // names a good record: the map has to be open for this call.
  EXPECT_THROW(map.GetClearance(point, c), glo::Assert_t);
}

}  // namespace
