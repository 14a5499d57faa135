/*
 * Checks the raster overlay parser, reader and writer against files built independently by mapkit.
 * One test pins the byte layout by hand, one sends an overlay through the database and back to a
 * file, and one feeds in damaged bytes and looks for traces left behind. TwoTiles supplies the
 * sample for the last two, and some of their offsets depend on its exact texts and image sizes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "glo/GLO_StringConv.h"
#include "jnx/JNX_File.h"
#include "mapkit/MapKitJnx.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_OverlayFiles.h"

namespace {

vdb::Database_t MakeDb() { return vdb::Database_t(vdb::Name_t(L"WPT"), 30); }

// The two tiles cover opposite cases: the first has a text, a box and a name that tries to climb
// out of its folder, the second has neither text nor box. The north edge 1 << 29 is 45 degrees,
// since 1 << 31 semicircles are 180.
mapkit::Jnx TwoTiles() {
  mapkit::Jnx jnx;
  jnx.unitId = 3456789012u;
  jnx.text1 = "Alpen";
  jnx.text2 = "Luftbild";
  jnx.text3 = "2024";
  jnx.number = 7;
  jnx.bounds = mapkit::JnxBox{1 << 29, 1 << 27, 1 << 28, 1 << 26};
  jnx.levels = {{"L0", "a", "b", 0}, {"L2", "c", "d", 2}};
  jnx.tiles = {
      {-5, 3, 256, 128, "tile one", mapkit::JnxBox{1 << 29, 1 << 27, 1 << 28, 1 << 26}, "../../etc/passwd.jpg",
       std::string("\xFF\xD8jpeg-one", 10)},
      {9, 4, 64, 64, "", std::nullopt, "b.png", "png-two"},
  };
  return jnx;
}

TEST(File, HandWrittenBytesAreWhatMapkitWrites) {
  mapkit::Jnx jnx;
  jnx.text1 = "A";
  jnx.number = 2;
  jnx.tiles = {{1, 0, 1, 1, "", std::nullopt, "t.jpg", "x"}};
  // The explicit lengths are needed because a plain literal would end at its first zero byte. In
  // order: magic, unit flag and id, three texts, number, absent box, no levels, one tile. The tile
  // follows as value, order, width and height, empty text, absent box, name and a one-byte image,
  // 62 bytes in all.
  const std::string golden = std::string("KVXJNX01") + std::string("\0\0\0\0\0", 5) + std::string("\1\0A", 3) +
                             std::string("\0\0\0\0", 4) + std::string("\2\0", 2) + std::string("\0", 1) +
                             std::string("\0\0\0\0", 4) + std::string("\1\0\0\0", 4) +
                             std::string("\1\0\0\0\0\0\0\0", 8) + std::string("\0\0\0\0", 4) +
                             std::string("\1\0\1\0", 4) + std::string("\0\0", 2) + std::string("\0", 1) +
                             std::string("\5\0t.jpg", 7) + std::string("\1\0\0\0x", 5);
  EXPECT_EQ(mapkit::JnxBytes(jnx), golden);
  jnx::JnxContents_t contents;
  std::wstring reason;
  ASSERT_TRUE(jnx::ParseJnx(reinterpret_cast<const std::uint8_t*>(golden.data()), golden.size(), contents, reason));
  EXPECT_EQ(contents.metadata.text1, L"A");
  EXPECT_EQ(contents.metadata.number, 2);
  ASSERT_EQ(contents.tiles.size(), 1u);
  EXPECT_EQ(contents.tiles[0].image, std::vector<std::uint8_t>{'x'});
}

TEST(File, WrittenThenReadGivesTheMetadataAndEveryTile) {
  const auto dir = vdtest::MakeTempDir("jnx");
  const auto source = dir / "Alps.jnx";
  vdtest::WriteFileBytes(source, mapkit::JnxBytes(TwoTiles()));
  vdb::Database_t db = MakeDb();
  const vdb::KmlOverlayDataId_t key = jnx::ReadJnxFile(source.wstring(), db);
  EXPECT_EQ(key.GetName().GetText(), L"Alps");
  const vdb::KmlOverlayData_t* read = db.FindKmlOverlay(key);
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(read->jnxMetadata.IsSet());
  const auto& m = read->jnxMetadata.Get();
  EXPECT_EQ(m.text1, L"Alpen");
  EXPECT_EQ(m.text3, L"2024");
  EXPECT_EQ(m.number, 7);
  EXPECT_EQ(m.bounds.GetNorth(), 1 << 29);
  ASSERT_EQ(m.levels.size(), 2u);
  // The key is the level number, not the position: this level is the second in the list.
  EXPECT_EQ(m.levels.at(2).text1, L"L2");
  ASSERT_EQ(read->groundOverlays.size(), 2u);
  const vdb::KmlGroundOverlay_t& first = read->groundOverlays.at(0);
  ASSERT_TRUE(first.jnxTileMetadata.IsSet());
  EXPECT_EQ(first.jnxTileMetadata.Get().value, -5);
  EXPECT_EQ(first.jnxTileMetadata.Get().text, L"tile one");
  // ReadJnxFile passes no draw order of its own, so the 3 can only come from the order in the tile
  // metadata.
  EXPECT_EQ(first.drawOrder.Get(), 3);
  EXPECT_FALSE(first.kmlImage);
  // Whatever the file calls a tile, its image lands below the overlay folder.
  for (const auto& [index, overlay] : read->groundOverlays) {
    EXPECT_TRUE(vdb::IsInOverlayImageFolder(overlay.GetImagePath())) << glo::ToUtf8(overlay.GetImagePath());
  }
  EXPECT_EQ(vdtest::ReadFileBytes(glo::ToUtf8(first.GetImagePath())), std::string("\xFF\xD8jpeg-one", 10));
  // The extension is the one part of the file's tile name that survives.
  EXPECT_EQ(first.GetImagePath().substr(first.GetImagePath().size() - 4), L".jpg");

  // Written again with the device's unit id, the file reads back the same.
  const auto copy = dir / "copy.jnx";
  jnx::WriteJnxFile(*read, copy.wstring(), 42u);
  jnx::JnxContents_t again;
  std::wstring reason;
  const std::string bytes = vdtest::ReadFileBytes(copy);
  ASSERT_TRUE(jnx::ParseJnx(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), again, reason));
  EXPECT_EQ(again.unitId.Get(), 42u);
  EXPECT_EQ(again.metadata, m);
  ASSERT_EQ(again.tiles.size(), 2u);
  EXPECT_EQ(again.tiles[1].metadata, read->groundOverlays.at(1).jnxTileMetadata.Get());
  EXPECT_EQ(again.tiles[1].image, std::vector<std::uint8_t>({'p', 'n', 'g', '-', 't', 'w', 'o'}));
  // Writing to the same path again also shows that an existing file is replaced.
  jnx::WriteJnxFile(*read, copy.wstring());
  const std::string noUnit = vdtest::ReadFileBytes(copy);
  // Byte 8 follows the eight magic bytes and is the flag for the unit id.
  EXPECT_EQ(noUnit[8], 0);

  vdb::KmlOverlayData_t plain;
  EXPECT_THROW(jnx::WriteJnxFile(plain, (dir / "none.jnx").wstring()), glo::Assert_t);
}

TEST(File, ADamagedFileLeavesTheDatabaseUnchanged) {
  const std::string good = mapkit::JnxBytes(TwoTiles());
  const auto dir = vdtest::MakeTempDir("jnxbad");
  const std::filesystem::path overlays = glo::ToUtf8(vdb::GetOverlayImageFolder() + L"KmlOverlays");
  // Counts the entries in the folder where ReadJnxFile creates its tile folders. If the folder
  // does not exist, the error code is set and the count is 0.
  auto tileFolders = [&] {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(overlays, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
      ++n;
    return n;
  };
  // The test compares with this count and not with zero, since other tests may have left folders
  // there.
  const std::size_t before = tileFolders();
  struct Case_t {
    const char* what;
    std::string bytes;
  };
  // The sample ends with a 4-byte count and the 7 bytes of "png-two", so the count starts 11 bytes
  // before the end. It becomes 0x7FFFFFFF, far more than the 7 bytes left.
  std::string hugeCount = good;
  hugeCount.replace(good.size() - 7 - 4, 4, std::string("\xff\xff\xff\x7f", 4));  // last image's byte count
  // The cut at 60 falls just behind the level count, which ends at byte 59. One byte is left for
  // two levels, so the count check refuses it.
  const std::vector<Case_t> cases{
      {"empty", ""},
      {"other magic", "KVXJNX02" + good.substr(8)},
      {"cut in the last image", good.substr(0, good.size() - 1)},
      {"cut in the levels", good.substr(0, 60)},
      {"image longer than the file", hugeCount},
  };
  for (const Case_t& c : cases) {
    vdtest::WriteFileBytes(dir / "bad.jnx", c.bytes);
    vdb::Database_t db = MakeDb();
    EXPECT_THROW(jnx::ReadJnxFile((dir / "bad.jnx").wstring(), db), jnx::BadJnxFile_t) << c.what;
    EXPECT_TRUE(db.GetKmlOverlays().empty()) << c.what;
  }
  EXPECT_EQ(tileFolders(), before);
  vdb::Database_t db = MakeDb();
  // A file that cannot be opened raises a different type from one whose content is bad.
  EXPECT_THROW(jnx::ReadJnxFile((dir / "missing.jnx").wstring(), db), fil::FileNotFound_t);
  // Every cut of a good file is refused without reading past it.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    jnx::JnxContents_t contents;
    std::wstring reason;
    EXPECT_FALSE(jnx::ParseJnx(reinterpret_cast<const std::uint8_t*>(good.data()), cut, contents, reason)) << cut;
  }
}

}  // namespace
