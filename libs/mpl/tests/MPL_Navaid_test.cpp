// Navigation aids of marine maps: the light of an auxiliary record with its
// flash pattern and sectors, the order of navaids, and clearances in metres.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mapkit/MapKitGenerate.h"
#include "mapkit/MapKitMarine.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MPL_Clearance.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_Navaid.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

// A map whose RGN data ends with two sector lists, one of three items (100,
// 1200 and 2400) and one of two, and a flash list of two entries, on 5 and
// off 10 each (the off stream starts after as many items as entries).
class Navaids : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mpltest::RecordsMap();
    const auto base = static_cast<std::uint32_t>(m.rgn.data.size());
    const Bytes three = mapkit::SectorList({{100, 1, 5}, {1200, 2, 6}, {2400, 3, 7, true}});
    const Bytes two = mapkit::SectorList({{450, 4, 9}, {1350, 5, 12, true}});
    m.rgn.data += three + two + mapkit::FlashItems({{5, 1}, {0, 0}, {10, 1}});
    ASSERT_EQ(m_ctx.Open(m), MDB_OK);
    m_three = m_ctx->rgn.data_offset + base;
    m_two = m_three + static_cast<std::uint32_t>(three.size());
    m_flash = m_two + static_cast<std::uint32_t>(two.size());
  }
  // The navaid of a record that the reader hands over as it is.
  mpl::Navaid_t Read(std::uint32_t reference, const MDB_aux_info_type& aux, int status = MDB_OK) {
    return mpl::Navaid_t(m_ctx.get(), reference, [&](MDB_work_area_tag_type*, std::uint32_t, MDB_aux_info_type& out) {
      out = aux;
      return status;
    });
  }

  mpltest::OpenMap m_ctx;
  std::uint32_t m_three = 0, m_two = 0, m_flash = 0;
};

using Sector = std::vector<int>;  // start, end, colour

std::vector<Sector> SectorsOf(const mpl::Navaid_t& n) {
  std::vector<Sector> out;
  for (const mpl::NavaidLight_t& light : n.GetLights())
    for (const MDB_light_sctr_type& s : light.sectors) out.push_back({s.start, s.end, s.colour});
  return out;
}

TEST_F(Navaids, LightsAndSectorsOfAuxiliaryRecords) {
  struct Case {
    const char* what;
    MDB_aux_info_type aux;
    std::size_t lights;
    std::vector<Sector> sectors;
    std::uint8_t firstColour;
  };
  const Case cases[] = {
      {"no light", {2, 6, 0, 0, 0, 0, 0}, 0, {}, 0},
      {"a light without a sector list", {7, 6, 20, 0, 0, 0, 0}, 1, {{0, 3600, 6}}, 6},
      {"three sectors", {7, 6, 20, m_three, 0, 0, 0}, 1, {{100, 1200, 1}, {1200, 2400, 2}, {2400, 100, 3}}, 1},
      {"a flash pattern only", {8, 0, 0, 0, 0, 2, m_flash}, 1, {}, 0},
  };
  for (const Case& c : cases) {
    const mpl::Navaid_t n = Read(77, c.aux);
    EXPECT_EQ(n.GetLights().size(), c.lights) << c.what;
    EXPECT_EQ(SectorsOf(n), c.sectors) << c.what;
    EXPECT_EQ(n.GetFirstSectorColour(), c.firstColour) << c.what;
    EXPECT_EQ(n.GetPrimaryAttribute(), c.aux.kind) << c.what;
    EXPECT_EQ(n.GetAuxReference(), 77u);
  }
  const mpl::Navaid_t flashing = Read(1, {8, 0, 0, 0, 0, 2, m_flash});
  ASSERT_EQ(flashing.GetLights().at(0).flashes.size(), 2u);
  for (const MDB_light_flash_type& f : flashing.GetLights()[0].flashes) {
    EXPECT_EQ(f.on, 5);
    EXPECT_EQ(f.off, 10);
  }
  // A copy has lights of its own.
  mpl::Navaid_t copy = Read(1, {7, 6, 20, m_three, 0, 0, 0});
  const mpl::Navaid_t original = copy;
  EXPECT_EQ(SectorsOf(copy), SectorsOf(original));
}

TEST_F(Navaids, EngineFailuresBuildNoNavaid) {
  // The reader's own status, and a sector list outside the map.
  EXPECT_THROW(Read(1, {7, 6, 20, 0, 0, 0, 0}, MDB_FAIL), mpl::MdbException_t);
  try {
    Read(1, {7, 6, 20, 0x7FFFFFF0, 0, 0, 0});
    FAIL() << "a sector list outside the map was read";
  } catch (const mpl::MdbException_t& e) {
    EXPECT_NE(e.GetCode(), MDB_OK);
  }
}

TEST_F(Navaids, OrderByReferenceThenFirstSectorColour) {
  const MDB_aux_info_type red{7, 1, 0, 0, 0, 0, 0}, green{7, 2, 0, 0, 0, 0, 0};
  std::vector<mpl::Navaid_t> sorted = {Read(0x80000000u, red), Read(5, green), Read(5, red), Read(0xFFFFFFFFu, red)};
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<std::uint32_t, int>> order;
  for (const mpl::Navaid_t& n : sorted) order.push_back({n.GetAuxReference(), n.GetFirstSectorColour()});
  EXPECT_EQ(order, (std::vector<std::pair<std::uint32_t, int>>{{5, 1}, {5, 2}, {0x80000000u, 1}, {0xFFFFFFFFu, 1}}));
}

TEST(NavaidLists, AListWithoutEndIsCutWhereTheEngineStops) {
  // 400 sector items, none marked last, and a flash list announcing 255
  // entries over a stream of 600 items.
  std::vector<mapkit::SectorItem> items;
  for (int i = 0; i < 400; ++i) items.push_back({static_cast<std::uint16_t>(i * 9), 0});
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> flashes(600, {1, 0});
  mapkit::Map m = mpltest::RecordsMap();
  const auto base = static_cast<std::uint32_t>(m.rgn.data.size());
  const Bytes sectors = mapkit::SectorList(items);
  m.rgn.data += sectors + mapkit::FlashItems(flashes);
  mpltest::OpenMap ctx;
  ASSERT_EQ(ctx.Open(m), MDB_OK);
  const std::uint32_t at = ctx->rgn.data_offset + base;
  const auto reader = [](const MDB_aux_info_type& aux) {
    return [aux](MDB_work_area_tag_type*, std::uint32_t, MDB_aux_info_type& out) {
      out = aux;
      return MDB_OK;
    };
  };
  const mpl::Navaid_t sectored(ctx.get(), 1, reader({7, 1, 20, at, 0, 0, 0}));
  ASSERT_EQ(sectored.GetLights().size(), 1u);
  EXPECT_EQ(sectored.GetLights()[0].sectors.size(), 255u);
  const mpl::Navaid_t flashing(ctx.get(), 1, reader({8, 0, 0, 0, 0, 0x1FF, at + static_cast<std::uint32_t>(sectors.size())}));
  ASSERT_EQ(flashing.GetLights().size(), 1u);
  EXPECT_EQ(flashing.GetLights()[0].flashes.size(), 255u);
}

TEST(Clearances, UnitFlagsAndRawValues) {
  struct Case {
    std::uint32_t flags, raw[4];
    double metres[4];
  };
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

TEST(Clearances, ReadFromTheRecordAnObjectNames) {
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db = new mapsdb::MemoryMapsDatabase_t;
  db->PutMap(mapkit::SmallMap());
  mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
  std::vector<std::uint32_t> asked;
  const mpl::ClearanceReader_t read = [&](MDB_work_area_tag_type* ctx, std::uint32_t index,
                                          mpl::ClearanceRecord_t& r) -> int {
    EXPECT_EQ(ctx, map.GetMdbContext());
    asked.push_back(index);
    if (index == 9) return 5;
    r = {0x0009, 100, 100, 0, 0xFFFFFFFFu};
    return MDB_OK;
  };
  mpl::Clearance_t c(0, 0, 0, 0, 0);
  mpl::Point_t point;
  mpl::Line_t line;
  EXPECT_EQ(point.clearance, -1);
  EXPECT_EQ(line.clearance, -1);
  // Without a record nothing is read.
  EXPECT_THROW(map.GetClearance(point, c, read), mpl::MdbException_t);
  EXPECT_THROW(map.GetClearance(line, c, read), mpl::MdbException_t);
  EXPECT_TRUE(asked.empty());
  point.clearance = 4;
  map.GetClearance(point, c, read);
  EXPECT_NEAR(c.vertical, 3.048, 1e-9);
  EXPECT_NEAR(c.maxVertical, 30.48, 1e-9);
  EXPECT_NEAR(c.open, 4294967295.0 * 0.3048, 1e-3);
  line.clearance = 9;
  try {
    map.GetClearance(line, c, read);
    FAIL() << "the failed read was lost";
  } catch (const mpl::MdbException_t& e) {
    EXPECT_EQ(e.GetCode(), 5);
  }
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{4, 9}));
  map.Close();
  EXPECT_THROW(map.GetClearance(point, c, read), glo::Assert_t);
}

}  // namespace
