// The dense product's search index: off, the product writes no family files;
// on, the maps keep their objects and add the index's streets, the index
// lists every detail map with its records, and the folder holds the family
// files the product names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MemoryFiles.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

TEST(MapKitDenseIndex, TheFlagAddsTheIndexAndItsFamilyFilesAndTheStreetsToTheMaps) {
  mapkit::DenseOptions options;
  options.density = 0.05;
  const mapkit::DenseProduct plain = mapkit::GenerateDense(options);
  options.searchIndex = true;
  const mapkit::DenseProduct indexed = mapkit::GenerateDense(options);
  EXPECT_TRUE(plain.searchIndex.empty());
  ASSERT_EQ(indexed.details.size(), plain.details.size());
  for (std::size_t i = 0; i < plain.details.size(); ++i) {
    SCOPED_TRACE(i);
    const mapkit::DenseMap &a = plain.details[i], &b = indexed.details[i];
    ASSERT_EQ(b.cells.size(), a.cells.size());
    for (std::size_t c = 0; c < a.cells.size(); ++c) {
      EXPECT_EQ(b.cells[c].areas, a.cells[c].areas);
      EXPECT_EQ(b.cells[c].points, a.cells[c].points);
      EXPECT_EQ(b.cells[c].lines, a.cells[c].lines + mapkit::kDenseIndexPerCell);
    }
    // The upper level draws every street too.
    EXPECT_EQ(b.level1.lines, a.level1.lines + mapkit::kDenseIndexPerCell * a.cells.size());
    EXPECT_EQ(b.streetLabels.size(), mapkit::kDenseIndexPerCell * a.cells.size());
    EXPECT_FALSE(a.map.net.has_value());
    EXPECT_TRUE(b.map.net.has_value());
  }

  const std::filesystem::path off = vdtest::MakeTempDir("dense-plain");
  mapkit::WriteDense(plain, off);
  EXPECT_FALSE(std::filesystem::exists(off / "dense.mdr.img"));
  EXPECT_EQ(vdtest::ReadFileBytes(off / "dense.prd"), plain.productFile);
  const std::filesystem::path on = vdtest::MakeTempDir("dense-indexed");
  mapkit::WriteDense(indexed, on);
  for (const char* name : {"dense.mdr.img", "dense.idx", "dense.trf"}) EXPECT_TRUE(std::filesystem::exists(on / name));
  const std::string product = vdtest::ReadFileBytes(on / "dense.prd");
  EXPECT_NE(product, plain.productFile);
  EXPECT_NE(product.find((std::filesystem::absolute(on) / "dense.mdr.img").string()), std::string::npos);

  mpl::MemoryFiles_t files;
  files.Put("DENSE.MDR", indexed.searchIndex);
  files.Put("DENSE.SRT", mapkit::MdrFoldingSortFile(1, 1, {}));
  MDB_mdr_ctx ctx;
  MDB_mdr_ctx_clear(&ctx);
  ASSERT_EQ(MDB_mdr_open(&ctx, "DENSE", "DENSE", files.GetPlatform()), MDB_OK);
  ASSERT_EQ(ctx.sections[1].count, indexed.details.size());
  for (std::uint32_t k = 1; k <= ctx.sections[1].count; ++k) {
    std::uint32_t id = 0;
    EXPECT_EQ(MDB_mdr_get_map_id(&ctx, k, &id), MDB_OK);
    EXPECT_EQ(id, indexed.details[k - 1].id);
  }
  // 25 of each a cell, over 2 x 2 cells a map.
  const std::uint32_t records = 100u * static_cast<std::uint32_t>(indexed.details.size());
  EXPECT_EQ(ctx.sections[7].count, records);
  EXPECT_EQ(ctx.sections[11].count, records);
  MDB_mdr_close(&ctx);
}

TEST(MapKitDenseIndex, TwentyMapsAcrossGiveAnIndexOfFourHundredMaps) {
  const mapkit::DenseOptions options = mapkit::WideIndexedDenseOptions();
  const mapkit::DenseProduct product = mapkit::GenerateDense(options);
  ASSERT_EQ(product.details.size(), 400u);
  EXPECT_EQ(product.details.back().id, mapkit::kDenseFirstDetailId + 399);
  mpl::MemoryFiles_t files;
  files.Put("DENSE.MDR", product.searchIndex);
  MDB_mdr_ctx ctx;
  MDB_mdr_ctx_clear(&ctx);
  ASSERT_EQ(MDB_mdr_open(&ctx, "DENSE", nullptr, files.GetPlatform()), MDB_OK);
  EXPECT_EQ(ctx.sections[1].count, 400u);
  EXPECT_EQ(ctx.sections[11].count, 400u * 25u);
  MDB_mdr_close(&ctx);
  mapkit::DenseOptions wider = options;
  wider.mapsAcross = 21;
  EXPECT_THROW(mapkit::GenerateDense(wider), std::invalid_argument);
}

// A point of interest of the index is an object of its map: the map's
// subdivisions are the empty top one, the upper level's one and then one a
// cell (row by row), and a feature's object is (subdivision << 16) | point,
// both counted from 1; the points of a cell's 25 go through its points.
TEST(MapKitDenseIndex, EveryPointOfInterestRefersToAPointItsMapHoldsInItsCell) {
  mapkit::DenseOptions options;
  options.density = 0.05;
  options.searchIndex = true;
  const mapkit::DenseProduct product = mapkit::GenerateDense(options);
  mpl::MemoryFiles_t files;
  files.Put("DENSE.MDR", product.searchIndex);
  MDB_mdr_ctx ctx;
  MDB_mdr_ctx_clear(&ctx);
  ASSERT_EQ(MDB_mdr_open(&ctx, "DENSE", nullptr, files.GetPlatform()), MDB_OK);
  const std::size_t cells = product.details.at(0).cells.size();
  ASSERT_EQ(ctx.sections[11].count, 25u * cells * product.details.size());
  for (std::uint32_t n = 1; n <= ctx.sections[11].count; ++n) {
    SCOPED_TRACE(n);
    MDB_mdr_feature_type feature{};
    ASSERT_EQ(MDB_mdr_read_feature(&ctx, &feature, n, false), MDB_OK);
    ASSERT_GE(feature.map, 1u);
    ASSERT_LE(feature.map, product.details.size());
    const mapkit::DenseMap& map = product.details[feature.map - 1];
    // The records of a map go in its cells' order, 25 a cell.
    const std::size_t cell = ((n - 1) % (25 * cells)) / 25;
    EXPECT_EQ(feature.object >> 16, 3 + cell);
    const std::uint32_t point = feature.object & 0xFFFF;
    EXPECT_GE(point, 1u);
    EXPECT_LE(point, map.cells.at(cell).points);
  }
  MDB_mdr_close(&ctx);
}

// The index's street table entry (from 1) of street j of map m (from 0):
// the table goes by name, so "STREET <id>-10" comes before "STREET <id>-2".
std::uint32_t StreetIndex(std::uint32_t m, std::uint32_t j, std::uint32_t perMap) {
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < perMap; ++i) names.push_back(std::to_string(i));
  std::sort(names.begin(), names.end());
  const auto at = std::find(names.begin(), names.end(), std::to_string(j)) - names.begin();
  return m * perMap + static_cast<std::uint32_t>(at) + 1;
}

// The index's streets are roads of their maps, installed: every street of
// every cell gives house 123 where MapKitDense.h puts it (22/98 of the way
// along, 512 units off to its right, the odd side), and streets of the two
// directions cross at their shared points.
TEST(MapKitDenseIndex, EveryStreetOfTheInstalledIndexIsARoadWithItsHouseNumbersAndCrossings) {
  mapkit::DenseOptions options;
  options.density = 0.05;
  options.searchIndex = true;
  const mapkit::DenseProduct product = mapkit::GenerateDense(options);
  const std::filesystem::path folder = vdtest::MakeTempDir("dense-streets");
  mapkit::InstallDense(product, folder / "maps", folder / "machine.sqlite");
  ASSERT_EQ(mapkit::UseMachineStore(folder / "machine.sqlite"), 0u);
  constexpr std::int32_t step = mapkit::kDenseStreetStep;
  const std::uint32_t perMap = mapkit::kDenseIndexPerCell * static_cast<std::uint32_t>(product.details[0].cells.size());
  // The directory is the calling thread's.
  std::thread([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(mapkit::kDenseProductKey >> 16);
    ASSERT_TRUE(directory.IsOpen());
    for (std::uint32_t m = 0; m < product.details.size(); ++m) {
      const std::uint32_t across = static_cast<std::uint32_t>(options.cellsAcross);
      for (std::uint32_t j = 0; j < perMap; ++j) {
        SCOPED_TRACE(std::to_string(product.details[m].id) + "-" + std::to_string(j));
        const std::uint32_t street = StreetIndex(m, j, perMap), cell = j / mapkit::kDenseIndexPerCell;
        const std::int32_t north = product.details[m].box.north - static_cast<std::int32_t>(cell / across) * 0x10000;
        const std::int32_t west = product.details[m].box.west + static_cast<std::int32_t>(cell % across) * 0x10000;
        const auto k = static_cast<std::int32_t>(j % mapkit::kDenseIndexPerCell);
        std::int32_t lat = 0, lon = 0;
        if (k < 13) {  // west to east: the odd side is the south
          lat = north - (k + 2) * step - 512;
          lon = west + step + 13 * step * 22 / 98;
        } else {  // north to south: the odd side is the west
          lat = north - step - 14 * step * 22 / 98;
          lon = west + (k - 11) * step - 512;
        }
        std::vector<mpl::FoundAddress_t> found;
        for (const mpl::FoundAddress_t& a : directory.FindAddresses(mpl::AddressCriteria_t(L"123", 1252, street)))
          found.push_back(a);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].map, m + 1);
        EXPECT_EQ(found[0].address.found, 123);
        EXPECT_NEAR(found[0].address.lat, lat, 64);
        EXPECT_NEAR(found[0].address.lon, lon, 64);
        if (k >= 12) continue;  // street 12 has no partner 25
        const std::uint32_t other = StreetIndex(m, j + 13, perMap);
        std::vector<mpl::FoundIntersection_t> crossings;
        for (const mpl::FoundIntersection_t& c : directory.FindIntersections(mpl::IntersectionCriteria_t(street, other)))
          crossings.push_back(c);
        ASSERT_EQ(crossings.size(), 1u);
        EXPECT_EQ(crossings[0].map, m + 1);
        EXPECT_EQ(crossings[0].crossing.lat, north - (k + 2) * step);
        EXPECT_EQ(crossings[0].crossing.lon, west + (k + 2) * step);
      }
    }
  }).join();
  tdb::ProductDir_t::ResetInstance();
}

}  // namespace
