// The dense product's search index: off, the product writes no family files;
// on, the maps keep their bytes and the index lists every detail map with
// its records, and the folder holds the family files the product names.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
#include "support/TestEnv.h"

namespace {

TEST(MapKitDenseIndex, TheFlagAddsTheIndexAndItsFamilyFilesAndLeavesTheMapsAsTheyWere) {
  mapkit::DenseOptions options;
  options.density = 0.05;
  const mapkit::DenseProduct plain = mapkit::GenerateDense(options);
  options.searchIndex = true;
  const mapkit::DenseProduct indexed = mapkit::GenerateDense(options);
  EXPECT_TRUE(plain.searchIndex.empty());
  EXPECT_EQ(indexed.productFile, plain.productFile);
  ASSERT_EQ(indexed.details.size(), plain.details.size());
  for (std::size_t i = 0; i < plain.details.size(); ++i) EXPECT_EQ(indexed.details[i].image, plain.details[i].image);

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

}  // namespace
