/*
 * Checks the two halves of keeping a tile on disk: the file name that carries its identity, and
 * the bytes that carry its picture, labels and elevation grid. The name tests turn descriptors
 * into names and parse them back, and expect an exception for names that do not fit. The byte
 * tests write painted tiles to a stream in memory, then either walk the bytes with TileFileView or
 * hand them to a fresh tile's Read together with the descriptor it is meant to match. The last
 * tests go through real folders with Save and Load, where a mismatch gives false instead of an
 * exception.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileFiles.h"
#include "support/TestEnv.h"

namespace {

// The trailing slash is needed because MakeTileFileName puts the folder directly in front of the
// name: an empty folder gives a bare name.
std::wstring Wide(const std::filesystem::path& p) { return p.wstring() + L"/"; }

TEST(TileFileName, FieldsAreHexadecimalAndOnlyTheProductAndTheSourceArePadded) {
  // Negative numbers appear as their 32-bit two's complement: column -2 becomes fffffffe and the
  // west edge -0x30 becomes ffffffd0. Positive ones have no leading zeros, so 28 is 1c and row 72
  // is 48.
  map::TileDescriptor_t d(2, geo::Box_t(0x100, -0x100, 0x20, -0x30), -2, 72, 28, true, 512, 512, 10, -1);
  d.SetSource(0xFEDCBA9876543210ull);
  EXPECT_EQ(map::MakeTileFileName(L"/f/", d),
            L"/f/00000002 1c a 100 ffffff00 20 ffffffd0 fffffffe 48 d ffffffff fedcba9876543210.tile");
  map::TileDescriptor_t basic(0xABCDEF12u, geo::Box_t(1, 0, 1, 0), 0, 0, 0, false, 512, 512, 0, 3);
  // Two significant digits show the padding: 2a is filled up to sixteen digits, while the zeros
  // before it in the name stay single characters.
  basic.SetSource(0x2A);
  EXPECT_EQ(map::MakeTileFileName(L"", basic), L"abcdef12 0 0 1 0 1 0 0 0 b 3 000000000000002a.tile");
  EXPECT_EQ(map::GetTileFileSuffix(), L".tile");
}

TEST(TileFileName, NamesParseBackToTheSameTile) {
  // All four box edges and the row are negative, so parsing has to take eight-digit values such as
  // ffffff00 back to signed numbers. The source has its top bit set and needs the full unsigned 64
  // bits.
  map::TileDescriptor_t d(2, geo::Box_t(-0x100, -0x200, -0x20, -0x30), -2, -72, 28, true, 300, 200, -10, -1);
  d.SetSource(0x8000000000000001ull);
  const std::wstring name = map::MakeTileFileName(L"/some/folder/", d);
  const map::TileDescriptor_t back = map::ParseTileFileName(name);
  // Equality holds although d is 300 by 200 and the parsed tile is 0 by 0, so the comparison
  // leaves the size out. A parsed descriptor therefore cannot tell how large the picture is.
  EXPECT_TRUE(back == d);
  EXPECT_EQ(back.GetSource(), d.GetSource());
  EXPECT_EQ(back.GetBox(), d.GetBox());
  EXPECT_EQ(back.GetWidth(), 0.0f);
  EXPECT_EQ(back.GetHeight(), 0.0f);
  EXPECT_EQ(map::MakeTileFileName(L"/some/folder/", back), name);
  // Width and height are not part of the name.
  map::TileDescriptor_t narrower(2, d.GetBox(), -2, -72, 28, true, 17, 3, -10, -1);
  narrower.SetSource(d.GetSource());
  EXPECT_EQ(map::MakeTileFileName(L"/x/", narrower), map::MakeTileFileName(L"/x/", d));
  // Another source is another file.
  narrower.SetSource(d.GetSource() + 1);
  EXPECT_NE(map::MakeTileFileName(L"/x/", narrower), map::MakeTileFileName(L"/x/", d));
  // Any flag but "d" is a basic tile.
  EXPECT_FALSE(map::ParseTileFileName(L"/x/00000002 1c a 100 0 20 0 1 2 x 0 1.tile").IsDetailed());
  // The source is a plain 1 here: padding is applied when names are made but not demanded when
  // they are parsed.
  EXPECT_TRUE(map::ParseTileFileName(L"/x/00000002 1c a 100 0 20 0 1 2 d 0 1.tile").IsDetailed());
}

TEST(TileFileName, NamesThatDoNotHoldATileAreRefused) {
  // In the box case 7fffffff is just under 180 degrees in semicircles, while the pole lies at
  // 40000000. The two overlong numbers have nine and seventeen hexadecimal digits, one more than
  // fits 32 and 64 bits.
  const wchar_t* bad[] = {
      L"/x/00000002 1c a 100 0 20 0 1 2 d 0.tile",         // eleven fields: no source (an older program's)
      L"/x/00000002 1c a 100 0 20 0 1 2 d.tile",           // ten fields
      L"/x/00000002 1c a 100 0 20 0 1.tile",                // fewer
      L"/x/notatile.tile",                                   // none
      L"/x/00000002 1c a 7fffffff 0 20 0 1 2 d 0 1.tile",   // north beyond the pole
      L"/x/00000002 1c a 100 0 20 0 1 123456789 d 0 1.tile",  // more than 32 bits
      L"/x/00000002 1c a 100 0 20 0 1 2 d 0 12345678901234567.tile",  // a source of more than 64 bits
  };
  for (const wchar_t* path : bad) {
    try {
      map::ParseTileFileName(path);
      // Reached only if nothing was thrown. It records the failure without leaving the loop, so
      // the remaining names are still tried.
      ADD_FAILURE() << "parsed";
    } catch (const glo::Exception_t& e) {
      // Drops the three characters of "/x/": the message names the file with its extension but
      // without its folder.
      const std::wstring name = std::wstring(path).substr(3);
      EXPECT_EQ(e.GetMessage(), L"Invalid tile filename: " + name);
    }
  }
}

// The tile file read by the layout table alone, independent of the tile's
// own reader.
struct TileFileView {
  // Keeps a reference, not a copy, so the bytes must outlive the view. Take and TakeBytes both
  // advance pos and must be called in file order.
  explicit TileFileView(const std::vector<std::uint8_t>& bytes) : b(bytes) {}
  template <class T>
  T Take() {
    // A read past the end yields zero and a recorded failure instead of touching memory outside
    // the vector. The memcpy is needed because fields are packed: after the two-byte first field,
    // the four-byte ones start at offset 2.
    T v{};
    EXPECT_LE(pos + sizeof v, b.size());
    if (pos + sizeof v <= b.size()) std::memcpy(&v, &b[pos], sizeof v);
    pos += sizeof v;
    return v;
  }
  std::vector<std::uint8_t> TakeBytes(std::size_t n) {
    std::vector<std::uint8_t> out(b.begin() + pos, b.begin() + pos + n);
    pos += n;
    return out;
  }
  const std::vector<std::uint8_t>& b;
  std::size_t pos = 0;
};

TEST(TileFile, LayoutFollowsTheFieldTable) {
  // Four by three pixels at four bytes each keep a layer at 48 bytes, small enough to check single
  // pixels by offset.
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(3, -2, 4.0f, 3.0f);
  for (bool second : {false, true}) {
    map::TilePtr_t tile = maptest::MakePaintedTile(d, second, true);
    bin::stringstream s;
    tile->Write(s);
    TileFileView v(s.GetData());
    EXPECT_EQ(v.Take<std::uint16_t>(), 11);
    EXPECT_EQ(v.Take<std::uint32_t>(), 7u);
    EXPECT_EQ(v.Take<std::int32_t>(), 0x100000);
    EXPECT_EQ(v.Take<std::int32_t>(), 0x0F0000);
    EXPECT_EQ(v.Take<std::int32_t>(), -0x0F0000);
    EXPECT_EQ(v.Take<std::int32_t>(), -0x100000);
    EXPECT_EQ(v.Take<std::int32_t>(), 3);
    EXPECT_EQ(v.Take<std::int32_t>(), -2);
    EXPECT_EQ(v.Take<std::uint32_t>(), 20u);
    EXPECT_EQ(v.Take<std::uint8_t>(), 1);
    EXPECT_EQ(v.Take<float>(), 4.0f);
    EXPECT_EQ(v.Take<float>(), 3.0f);
    EXPECT_EQ(v.Take<std::int32_t>(), 1);
    EXPECT_EQ(v.Take<std::int32_t>(), 2);
    EXPECT_EQ(v.Take<std::uint8_t>(), 24);  // resolution
    // This flag decides whether a line layer precedes the area layer; without it the area pixels
    // start right here.
    EXPECT_EQ(v.Take<std::uint8_t>(), second ? 1 : 0);
    if (second) {
      // Blue, green, red, alpha; the top row first, 16 bytes a row.
      const auto line = v.TakeBytes(4 * 3 * 4);
      EXPECT_EQ(line[0], 0x60);
      EXPECT_EQ(line[1], 0x50);
      EXPECT_EQ(line[2], 0x40);
      EXPECT_EQ(line[3], 0xFF);
      EXPECT_EQ(line[16], 0x64);  // pixel (0, 1) = base + 4
    }
    const auto area = v.TakeBytes(4 * 3 * 4);
    // Pixel (3, 2) has index 2 * 4 + 3 = 11 and so byte offset 44. Its blue byte is 0x30 + 11 =
    // 0x3B, and offset 47 holds its alpha.
    EXPECT_EQ(area[44], 0x3B);  // the last pixel: base + 11
    EXPECT_EQ(area[47], 0x80);
    EXPECT_EQ(v.Take<std::uint32_t>(), 1u);  // one label
    const auto label = maptest::MakeLabelRecord("Ab");
    EXPECT_EQ(v.TakeBytes(label.size()), label);
    EXPECT_EQ(v.Take<std::uint8_t>(), 1);       // grid present
    EXPECT_EQ(v.Take<std::uint32_t>(), 3u);     // rows
    EXPECT_EQ(v.Take<std::uint32_t>(), 2u);     // columns
    EXPECT_EQ(v.Take<float>(), 1.0f);
    // Skips the middle four of the six grid values; the first and last are enough to show where
    // the grid begins and ends.
    v.TakeBytes(16);
    EXPECT_EQ(v.Take<float>(), 6.0f);
    // Nothing may follow the grid, so a field added at the end of the format fails here.
    EXPECT_EQ(v.pos, s.GetData().size());
  }
}

TEST(TileFile, TilesReadBackWithTheirLayersLabelsAndGrid) {
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(3, -2, 4.0f, 3.0f);
  for (bool second : {false, true}) {
    for (bool grid : {false, true}) {
      map::TilePtr_t tile = maptest::MakePaintedTile(d, second, grid);
      bin::stringstream s;
      tile->Write(s);
      map::TilePtr_t back(new map::Tile_t(nullptr));
      back->Read(s, d);
      ASSERT_FALSE(s.fail());
      // Read must consume exactly what Write produced; leftover bytes would mean that the two
      // disagree on a field.
      EXPECT_EQ(s.Remaining(), 0);
      EXPECT_EQ(back->GetResolution(), 24);
      EXPECT_EQ(back->HasLineLayer(), second);
      EXPECT_EQ(back->GetAreaLayer().GetDibSection().GetPixel(3, 2), 0x80102030u + 11);
      if (second) {
        EXPECT_EQ(back->GetLineLayer().GetDibSection().GetPixel(1, 0), 0xFF405061u);
      }
      ASSERT_EQ(back->GetLabeler().GetRankedLabels().size(), 1u);
      EXPECT_EQ(back->GetLabeler().GetRankedLabels()[0].text, L"Ab");
      EXPECT_EQ(back->GetLabeler().GetRankedLabels()[0].position, maptest::MakeTileLabel(L"").position);
      EXPECT_EQ(back->HasElevationGrid(), grid);
      EXPECT_EQ(back->GetElevationGrid(), tile->GetElevationGrid());
      EXPECT_EQ(back->GetGridColumns(), tile->GetGridColumns());
      if (!second) {
        // A one-layer tile draws its area layer as it is.
        EXPECT_EQ(&back->GetImage(), &back->GetAreaLayer().GetDibSection());
      }
    }
  }
}

TEST(TileFile, ATileWithNothingDrawnIsItsRecordAndAZeroAndDoesNotReadBack) {
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor();
  maptest::FakeTileRenderServices services;
  // Resolution 0 marks a tile with nothing drawn. Write then stops after that byte, leaving out
  // the layer flag, labels and grid.
  services.resolution = 0;
  map::Tile_t tile(d, nullptr);
  maptest::RenderWith(tile, services, false);
  bin::stringstream s;
  tile.Write(s);
  EXPECT_EQ(s.GetSize(), map::TileDescriptor_t::kRecordSize + 1);
  EXPECT_EQ(s.GetData().back(), 0);
  map::Tile_t back(nullptr);
  back.Read(s, d);
  EXPECT_TRUE(s.fail());
}

TEST(TileFile, AGridOfNoRowsIsWrittenAsNoGrid) {
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor();
  map::TilePtr_t tile = maptest::MakePaintedTile(d, false);
  // One dimension is five but the other is zero, so there are no values and the grid counts as
  // absent.
  tile->SetElevationGrid(5, 0, {});
  EXPECT_FALSE(tile->HasElevationGrid());
  bin::stringstream s;
  tile->Write(s);
  EXPECT_EQ(s.GetData().back(), 0);  // the grid flag ends the file
}

// Every fault the reader must survive, each applied to a good file.
TEST(TileFile, DamagedOrForeignFilesAreRefusedBeforeTheyAreSized) {
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(3, -2, 4.0f, 3.0f);
  map::TilePtr_t tile = maptest::MakePaintedTile(d, true, true);
  bin::stringstream good;
  tile->Write(good);
  const std::vector<std::uint8_t> bytes = good.GetData();
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto putFloat = [](std::vector<std::uint8_t>& b, std::size_t at, float v) { std::memcpy(&b[at], &v, 4); };
  // The record takes 51 bytes, with width and height as its floats at 35 and 39. Resolution
  // follows at 51 and the line layer flag at 52, so pixels start at 53 and two 48-byte layers put
  // the label count at 149.
  const std::size_t width = 35, height = 39, resolution = 51, labels = 53 + 2 * 48;
  // Counted from the end, which avoids depending on the label's length: six floats take 24 bytes
  // and the row and column counts 8. With two columns, 0x40000000 rows would need 2^33 bytes, a
  // size that wraps to 0 in 32 bits.
  const std::size_t gridRows = bytes.size() - 8 - 24;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"another column", [&](auto& b) { put32(b, 26, 4); }},
      {"another box", [&](auto& b) { put32(b, 6, 0x100001); }},
      {"another width", [&](auto& b) { putFloat(b, width, 5.0f); }},
      {"no width", [&](auto& b) { putFloat(b, width, 0.0f); }},
      {"a width beyond 512", [&](auto& b) { putFloat(b, width, 1e9f); }},
      {"a height that is not a number", [&](auto& b) { putFloat(b, height, std::nanf("")); }},
      {"nothing drawn", [&](auto& b) { b[resolution] = 0; }},
      {"a label count beyond the bytes", [&](auto& b) { put32(b, labels, 0xFFFFFFF0u); }},
      {"a grid beyond the bytes", [&](auto& b) { put32(b, gridRows, 0x40000000u); }},
      {"the last byte missing", [&](auto& b) { b.pop_back(); }},
      {"only the record", [&](auto& b) { b.resize(map::TileDescriptor_t::kRecordSize); }},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, so faults do not add up.
    std::vector<std::uint8_t> damaged = bytes;
    c.damage(damaged);
    // The requested tile has the file's size where the damage is the size.
    bin::stringstream s(damaged);
    map::Tile_t back(nullptr);
    back.Read(s, d);
    EXPECT_TRUE(s.fail()) << c.what;
    // A refused file leaves the tile empty even when the fault lies behind the pixels, as with the
    // missing last byte.
    EXPECT_EQ(back.GetResolution(), 0) << c.what;
    EXPECT_FALSE(back.HasLineLayer()) << c.what;
  }
}

TEST(TileFile, SaveReplacesTheFileThroughARenameAndLoadChecksTheTile) {
  const std::filesystem::path folder = vdtest::MakeTempDir("tiles");
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(3, -2, 4.0f, 3.0f);
  map::TilePtr_t tile = maptest::MakePaintedTile(d, false);
  const std::wstring path = map::MakeTileFileName(Wide(folder), d);
  // An older file already stands under the tile's name, so Save has to replace it, not just create
  // one.
  vdtest::WriteFileBytes(path, "old");
  tile->Save(Wide(folder));
  // Only the tile's file is left: no temporary file beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++files;
    EXPECT_EQ(entry.path().wstring(), path);
  }
  EXPECT_EQ(files, 1);
  map::Tile_t back(nullptr);
  EXPECT_TRUE(back.Load(path, d));
  EXPECT_TRUE(back.GetDescriptor() == d);
  map::Tile_t other(nullptr);
  // The path is right but the requested column is 4 instead of 3: Load compares the descriptor
  // inside the file and does not rely on the name.
  EXPECT_FALSE(other.Load(path, maptest::MakeTileDescriptor(4, -2, 4.0f, 3.0f)));
  EXPECT_FALSE(other.Load(Wide(folder) + L"missing.tile", d));
}

TEST(TileFile, TheCacheFolderIsMadeBelowTheUserData) {
  // The folder must exist once this call returns, and it ends in a slash so that file names can be
  // appended directly.
  const std::wstring& folder = map::GetTileCacheFolder();
  EXPECT_TRUE(folder.ends_with(L"/TileCache/"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
