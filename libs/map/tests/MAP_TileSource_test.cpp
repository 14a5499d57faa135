/*
 * Checks the number that stands for the origin of a product's tiles: it must change when the
 * product's files or record change, and otherwise stay the same. A small product is written to a
 * temporary folder, and its number is worked out before and after one change. The second test
 * covers the combined number, which also takes in the program's part and is remembered until the
 * product directory is reset.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "map/tiles/MAP_TileSource.h"
#include "support/TestEnv.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"

namespace {

namespace fs = std::filesystem;

// A product of image files in a folder, a bundle folder in it and its
// basemap beside the folder.
struct SourceProduct_t {
  // The order of the members matters: maps is built from dir, and the constructor body fills both
  // folders afterwards.
  fs::path dir = vdtest::MakeTempDir("tilesource");
  fs::path maps = dir / "maps";
  tdb::ProductRecord_t record;
  SourceProduct_t() {
    // Makes the maps folder as well as the bundle folder in it, so the files below can be written
    // straight away.
    fs::create_directories(maps / "00000007");
    vdtest::WriteFileBytes(maps / "product.prd", "product");
    vdtest::WriteFileBytes(maps / "00000001.img", "first map");
    vdtest::WriteFileBytes(maps / "00000002.img", "second map");
    vdtest::WriteFileBytes(maps / "00000007" / "00000007.TRE", "bundle");
    vdtest::WriteFileBytes(dir / "basemap.img", "basemap");
    record.key = 0x00420001;
    record.name = L"Source Topo";
    record.version = 300;
    record.folder = maps.wstring() + L"/";
    record.basemap = (dir / "basemap.img").wstring();
  }
  std::uint64_t Source() const { return map::ComputeProductSource(tdb::Product_t(record)); }
};

// A file's modification time moved on by a second, its bytes as they were.
void Touch(const fs::path& file) { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1)); }

TEST(TileSource, EveryChangeToTheProductsFilesOrRecordIsAnotherSource) {
  struct Case_t {
    const char* what;
    std::function<void(SourceProduct_t&)> change;
  } cases[] = {
      {"an image written anew with the same bytes", [](SourceProduct_t& p) {
         vdtest::WriteFileBytes(p.maps / "00000001.img", "first map");
         Touch(p.maps / "00000001.img");
       }},
      {"an image of other bytes of the same length", [](SourceProduct_t& p) {
         // Both texts are ten characters long, so the file's size can't give the change away.
         vdtest::WriteFileBytes(p.maps / "00000002.img", "second mop");
       }},
      {"an image added", [](SourceProduct_t& p) { vdtest::WriteFileBytes(p.maps / "00000003.img", "third"); }},
      {"an image removed", [](SourceProduct_t& p) { fs::remove(p.maps / "00000002.img"); }},
      {"the product file touched", [](SourceProduct_t& p) { Touch(p.maps / "product.prd"); }},
      {"a file of a bundle folder", [](SourceProduct_t& p) { Touch(p.maps / "00000007" / "00000007.TRE"); }},
      {"the basemap beside the folder", [](SourceProduct_t& p) { Touch(p.dir / "basemap.img"); }},
      {"the same files in another folder",
       [](SourceProduct_t& p) {
         const fs::path copy = p.dir / "copy";
         fs::copy(p.maps, copy, fs::copy_options::recursive);
         p.record.folder = copy.wstring() + L"/";
       }},
      {"another version of the product", [](SourceProduct_t& p) { p.record.version = 301; }},
      {"another name", [](SourceProduct_t& p) { p.record.name = L"Source Topo 2"; }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // A new product for each case keeps one change from adding to the next.
    SourceProduct_t product;
    const std::uint64_t before = product.Source();
    // Guards the check below: a number that differed from call to call would pass it without any
    // change.
    EXPECT_EQ(product.Source(), before) << "nothing changed";
    c.change(product);
    EXPECT_NE(product.Source(), before);
  }
}

TEST(TileSource, TheProgramsPartStaysForTheRunAndAProductsIsKeptUntilTheDirectoryIsBuiltAgain) {
  EXPECT_EQ(map::ComputeProgramSource(), map::ComputeProgramSource());
  SourceProduct_t product;
  const std::uint64_t source = map::GetTileSource(tdb::Product_t(product.record));
  EXPECT_NE(source, 0u);
  EXPECT_NE(source, product.Source()) << "the program's build is part of it";
  // Worked out once a run: a change seen by the next product directory.
  vdtest::WriteFileBytes(product.maps / "00000003.img", "third");
  // The added image changes what Source() would give, but the remembered number is returned until
  // the directory is reset below.
  EXPECT_EQ(map::GetTileSource(tdb::Product_t(product.record)), source);
  tdb::ProductDir_t::ResetInstance();
  EXPECT_NE(map::GetTileSource(tdb::Product_t(product.record)), source);
}

}  // namespace
