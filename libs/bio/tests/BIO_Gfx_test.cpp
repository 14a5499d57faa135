/*
 * Turns picture definitions with a few hand-written pixels into Windows bitmaps and back, and
 * judges the result as raw bytes, through the GDAL command-line tools and by the round trip to the
 * unit's own pixels. ToBitmap joins the conversion calls, and the fixture supplies a temporary
 * folder and the GDAL readers. A typical test builds a bitmap, writes it to a file, looks at it
 * from outside, reads it again and converts it back. The last two tests turn to refusal: damaged
 * files given to the reader, and bitmaps that do not suit a definition given to CheckBitmap.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>

#include "bio/BIO_BitmapFile.h"
#include "bio/BIO_Channel.h"
#include "bio/BIO_Exception.h"
#include "bio/BIO_Gfx.h"
#include "bio/tests/BIO_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_PathSave.h"

namespace {

using biotest::Bytes;

using biotest::Definition;

// A bitmap in the two pieces that win::WriteBitmapFile takes: information is the 40 header bytes
// followed directly by the colour table, pixels the padded rows. The header is kept in decoded
// form as well, because bio_BitmapToImage wants it that way.
struct Bitmap_t {
  bio::BitmapInfoHeader_t header;
  Bytes information;
  Bytes pixels;
};

// The header call comes first because it yields the sizes of the two buffers that the conversion
// then fills. Both start as 0xEE, so a padding byte or table entry that the conversion forgets to
// write shows up where a test expects 0.
Bitmap_t ToBitmap(const bio::D908ImgDef_t& d, const Bytes& unitPixels, const std::vector<std::uint32_t>& palette) {
  Bitmap_t out;
  std::uint32_t pixelSize = 0, tableSize = 0;
  bio_GetBitmapHeader(d, &out.header, &pixelSize, &tableSize);
  out.pixels.assign(pixelSize, 0xEE);
  Bytes table(tableSize, 0xEE);
  bio_ImageToBitmap(d, unitPixels, palette, out.header, out.pixels, table);
  out.header.AppendTo(out.information);
  out.information.insert(out.information.end(), table.begin(), table.end());
  return out;
}

class BitmapFiles : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
  // array and not a pointer to a literal.
  void SetUp() override {
    char pattern[] = "/tmp/bio-bmp-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_folder = pattern;
  }
  void TearDown() override { biotest::Run("rm -rf '" + m_folder + "'"); }
  std::string Path(const std::string& name) const { return m_folder + "/" + name; }
  static std::wstring Wide(const std::string& path) { return glo::FromUtf8(path); }

  // GDAL's view of a band, rows top first. A bitmap has no georeference, so
  // its y resolution is positive and the ASCII grid lists the rows from the
  // bottom up: they are turned round here.
  static std::vector<std::vector<int>> Band(const std::string& path, int band) {
    const std::string text =
        biotest::Run("gdal_translate -q -of AAIGrid -b " + std::to_string(band) + " '" + path + "' /vsistdout/");
    std::vector<std::vector<int>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      // Header lines of the grid, such as ncols and cellsize, begin with a letter; the lines with
      // pixel values do not.
      if (line.empty() || std::isalpha(static_cast<unsigned char>(line[0]))) continue;
      std::istringstream values(line);
      std::vector<int> row;
      for (int v; values >> v;) row.push_back(v);
      // Inserting at the front reverses the order, so the line read last becomes row 0.
      rows.insert(rows.begin(), row);
    }
    return rows;
  }
  static std::string Info(const std::string& path) { return biotest::Run("gdalinfo '" + path + "'"); }

  std::string m_folder;
};

TEST_F(BitmapFiles, ATwoBitPictureBecomesAFourBitBitmapWhoseTopRowIsTheUnitsFirstRow) {
  // The arguments are bits per pixel, orientation, rows, pixels per row and bytes per row: 2 rows
  // of 3 pixels, each row filling 4 bytes.
  const bio::D908ImgDef_t d = Definition(2, 0, 2, 3, 4);
  // Row 0: 1 2 3, row 1: 3 0 1, least significant bits first.
  const Bytes unit{0x39, 0, 0, 0, 0x13, 0, 0, 0};
  // Red is the lowest byte here: 0x1E140A is red 10, green 20, blue 30. The bitmap's table stores
  // blue first, hence 30, 20, 10, 0 below.
  const std::vector<std::uint32_t> palette{0x1E140A, 0x3C3228, 0x5A5046, 0x786E64};
  const Bitmap_t bmp = ToBitmap(d, unit, palette);
  EXPECT_EQ(3, bmp.header.width);
  EXPECT_EQ(2, bmp.header.height);
  EXPECT_EQ(4, bmp.header.bitCount);
  // Three pixels of 4 bits take 12 bits, which bitmap rows round up to 4 bytes; two rows make 8.
  EXPECT_EQ(8u, bmp.header.imageSize);
  // The table has the full 16 entries of a 4-bit bitmap, 64 bytes, though the unit's palette has
  // four.
  ASSERT_EQ(40u + 64u, bmp.information.size());
  EXPECT_EQ((Bytes{30, 20, 10, 0, 60, 50, 40, 0}), Bytes(bmp.information.begin() + 40, bmp.information.begin() + 48));
  // Byte 56 is 40 + 4 entries of 4 bytes. The other 12 entries must be zeroed, not left at the
  // fill value.
  EXPECT_EQ(Bytes(48, 0), Bytes(bmp.information.begin() + 56, bmp.information.end()));
  // Stored bottom-up: the unit's last row first.
  EXPECT_EQ((Bytes{0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0}), bmp.pixels);

  // From here on the same bitmap is judged by GDAL, which shares no code with the conversion, and
  // then by the reader.
  win::WriteBitmapFile(Wide(Path("two.bmp")), bmp.information, bmp.pixels);
  const std::string info = Info(Path("two.bmp"));
  EXPECT_NE(std::string::npos, info.find("Size is 3, 2")) << info;
  EXPECT_NE(std::string::npos, info.find("Color Table (RGB with 16 entries)")) << info;
  EXPECT_NE(std::string::npos, info.find("0: 10,20,30,255")) << info;
  EXPECT_NE(std::string::npos, info.find("3: 100,110,120,255")) << info;
  EXPECT_NE(std::string::npos, info.find("4: 0,0,0,255")) << info;
  EXPECT_EQ((std::vector<std::vector<int>>{{1, 2, 3}, {3, 0, 1}}), Band(Path("two.bmp"), 1));

  Bytes information, pixels;
  win::ReadBitmapFile(Wide(Path("two.bmp")), information, pixels);
  EXPECT_EQ(bmp.information, information);
  EXPECT_EQ(bmp.pixels, pixels);
}

TEST_F(BitmapFiles, EachOrientationLaysTheRowsOutAndComesBackToTheSameUnitPixels) {
  struct Case {
    std::uint8_t orientation;
    int width, height;
    std::vector<std::vector<int>> gdal;  // top row first
  };
  // Unit rows: 0 1 2 / 3 4 5 (4 bits each).
  const Bytes unit{0x10, 0x02, 0, 0, 0x43, 0x05, 0, 0};
  std::vector<std::uint32_t> palette;
  // Sixteen different greys. Different entries matter for the round trip, because a mixed-up index
  // or table would otherwise go unnoticed.
  for (std::uint32_t n = 0; n < 16; ++n) palette.push_back(n * 0x101010u);
  // Orientation 0 leaves the picture upright, 1 turns it a quarter anticlockwise, 2 by half and 3
  // a quarter clockwise. With orientation 1 the last column, 2 5, becomes the top row, and width
  // and height change places.
  for (const Case& c : {Case{0, 3, 2, {{0, 1, 2}, {3, 4, 5}}}, Case{1, 2, 3, {{2, 5}, {1, 4}, {0, 3}}},
                        Case{2, 3, 2, {{5, 4, 3}, {2, 1, 0}}}, Case{3, 2, 3, {{3, 0}, {4, 1}, {5, 2}}}}) {
    SCOPED_TRACE(int{c.orientation});
    const bio::D908ImgDef_t d = Definition(4, c.orientation, 2, 3, 4);
    const Bitmap_t bmp = ToBitmap(d, unit, palette);
    EXPECT_EQ(c.width, bmp.header.width);
    EXPECT_EQ(c.height, bmp.header.height);
    const std::string path = Path("o" + std::to_string(c.orientation) + ".bmp");
    win::WriteBitmapFile(Wide(path), bmp.information, bmp.pixels);
    EXPECT_EQ(c.gdal, Band(path, 1));

    Bytes back;
    std::vector<std::uint32_t> backPalette = palette;
    // The colour table starts right behind the 40 header bytes, so the pointer and the length both
    // leave those out.
    bio_BitmapToImage(d, back, backPalette, bmp.header, bmp.pixels, bmp.information.data() + 40,
                      bmp.information.size() - 40);
    // The comparison takes in the unused fourth pixel and the two padding bytes of a unit row, so
    // the way back has to leave them 0.
    EXPECT_EQ(unit, back);
    EXPECT_EQ(palette, backPalette);
  }
  // 160 rows of 240 pixels lie 160 wide and 240 high.
  const bio::D908ImgDef_t wide = Definition(8, 1, 160, 240, 240);
  const Bitmap_t turned = ToBitmap(wide, Bytes(160 * 240, 7), std::vector<std::uint32_t>(256, 0x00FF00));
  EXPECT_EQ(160, turned.header.width);
  EXPECT_EQ(240, turned.header.height);
  win::WriteBitmapFile(Wide(Path("turned.bmp")), turned.information, turned.pixels);
  const std::string info = Info(Path("turned.bmp"));
  EXPECT_NE(std::string::npos, info.find("Size is 160, 240")) << info;
  EXPECT_NE(std::string::npos, info.find("Color Table (RGB with 256 entries)")) << info;
}

TEST_F(BitmapFiles, ASixteenBitPictureBecomesTwentyFourBitsAndComesBackTheSame) {
  // Four little-endian pixels: 0xFFFF and 0xF800 in row 0, 0x07E0 and 0x001F in row 1, that is
  // white, red, green and blue.
  const bio::D908ImgDef_t d = Definition(16, 0, 2, 2, 4);
  const Bytes unit{0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00};
  // Above 8 bits the palette carries the red, green and blue masks instead of colours. Five bits
  // widen to at most 31 * 8 = 248 and six bits to 63 * 4 = 252, which explains the values expected
  // below.
  const std::vector<std::uint32_t> masks{0xF800, 0x07E0, 0x001F};
  const Bitmap_t bmp = ToBitmap(d, unit, masks);
  EXPECT_EQ(24, bmp.header.bitCount);
  // A 24-bit bitmap has no colour table, so the information is the bare header. Its rows are 6
  // bytes padded to 8, which puts the top row at byte 8.
  EXPECT_EQ(40u, bmp.information.size());
  // Top row (stored second): 0xFFFF is blue 248, green 252, red 248.
  EXPECT_EQ((Bytes{248, 252, 248, 0, 0, 248}), Bytes(bmp.pixels.begin() + 8, bmp.pixels.begin() + 14));

  const std::string path = Path("sixteen.bmp");
  win::WriteBitmapFile(Wide(path), bmp.information, bmp.pixels);
  const std::string info = Info(path);
  EXPECT_NE(std::string::npos, info.find("Size is 2, 2")) << info;
  EXPECT_NE(std::string::npos, info.find("Band 3")) << info;
  EXPECT_EQ(std::string::npos, info.find("Color Table")) << info;
  EXPECT_EQ((std::vector<std::vector<int>>{{248, 248}, {0, 0}}), Band(path, 1));   // red
  EXPECT_EQ((std::vector<std::vector<int>>{{252, 0}, {252, 0}}), Band(path, 2));   // green
  EXPECT_EQ((std::vector<std::vector<int>>{{248, 0}, {0, 248}}), Band(path, 3));   // blue

  Bytes information, pixels;
  win::ReadBitmapFile(Wide(path), information, pixels);
  bio::Channel_t::CheckBitmap(d, information, pixels);
  Bytes back;
  std::vector<std::uint32_t> palette = masks;
  // No table is passed, since there is none. The masks go in through palette, and three zeros come
  // out in their place.
  bio_BitmapToImage(d, back, palette, bio::BitmapInfoHeader_t::FromBytes(information), pixels, nullptr, 0);
  EXPECT_EQ(unit, back);
  EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 0}), palette);
}

TEST_F(BitmapFiles, AFourBitBitmapOfAFewerBitPictureGoesBackWhileItsPixelsKeepToTheUnitsColours) {
  const bio::D908ImgDef_t d = Definition(2, 0, 2, 3, 4);
  const Bytes unit{0x39, 0, 0, 0, 0x13, 0, 0, 0};
  const std::vector<std::uint32_t> palette{0x1E140A, 0x3C3228, 0x5A5046, 0x786E64};
  Bitmap_t bmp = ToBitmap(d, unit, palette);
  // The sixteen-entry table is longer than the unit's four.
  bmp.information[40 + 4 * 9] = 0x77;
  Bytes back;
  // Starting from zeros shows that the four colours really come from the bitmap's table.
  std::vector<std::uint32_t> backPalette(4, 0);
  // All 64 table bytes are handed over. Entry 9, changed above, lies beyond the unit's four
  // colours and no pixel uses it, so it does no harm.
  bio_BitmapToImage(d, back, backPalette, bmp.header, bmp.pixels, bmp.information.data() + 40, 64);
  EXPECT_EQ(unit, back);
  EXPECT_EQ(palette, backPalette);
  // A pixel of colour 9 has no place in the unit's palette.
  bmp.pixels[4] = 0x92;
  // Byte 4 starts the second stored row, which is the top one, so its first pixel changes from 1
  // to 9. Two bits reach no further than 3.
  EXPECT_THROW(bio_BitmapToImage(d, back, backPalette, bmp.header, bmp.pixels, bmp.information.data() + 40, 64),
               bio::ImageMismatch_t);
}

TEST_F(BitmapFiles, BadFilesFailBeforeAnythingIsAllocated) {
  // The smallest file that passes: the BM mark, file size 58, a reserved 0, the pixel offset 54, a
  // zeroed 40-byte information header and 4 pixel bytes. Every bad case but the three-byte one
  // changes this file in one place.
  const Bytes good = [] {
    Bytes b{'B', 'M'};
    for (std::uint32_t v : {14u + 40u + 4u, 0u, 14u + 40u}) {
      const Bytes le = biotest::Le32(v);
      b.insert(b.end(), le.begin(), le.end());
    }
    b.resize(14 + 40 + 4, 0);
    return b;
  }();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Overwrites four bytes in little-endian order. Offset 2 holds the file size and offset 10 the
  // start of the pixels.
  auto with = [&good](std::size_t at, std::uint32_t value) {
    Bytes b = good;
    const Bytes le = biotest::Le32(value);
    std::copy(le.begin(), le.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  const std::vector<Case> cases{
      {"not BM", [&] { Bytes b = good; b[1] = 'A'; return b; }()},
      {"shorter than the file header", Bytes{'B', 'M', 1}},
      {"cut inside the pixels", Bytes(good.begin(), good.end() - 1)},
      {"a file size of 4 GiB", with(2, 0xFFFFFFF0u)},
      {"pixels before the header's end", with(10, 8)},
      {"pixels beyond the file", with(10, 0x7FFFFFFFu)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("bad.bmp");
    win::SaveFileBytes(Wide(path), c.bytes.data(), c.bytes.size());
    // Marker values: after a failure both vectors must still hold them, so the reader may not fill
    // one before it has checked everything.
    Bytes information{1}, pixels{2};
    EXPECT_THROW(win::ReadBitmapFile(Wide(path), information, pixels), glo::FileError_t);
    EXPECT_EQ(Bytes{1}, information);
    EXPECT_EQ(Bytes{2}, pixels);
  }
  Bytes information, pixels;
  win::SaveFileBytes(Wide(Path("good.bmp")), good.data(), good.size());
  win::ReadBitmapFile(Wide(Path("good.bmp")), information, pixels);
  // 58 - 14 - 4 = 40. The information header is all zeros and is still accepted, because the
  // reader splits the file by its offsets and leaves judging the header to CheckBitmap.
  EXPECT_EQ(40u, information.size());
  EXPECT_EQ(4u, pixels.size());
  // A file that cannot be opened gives win::FileError_t, while bad contents gave glo::FileError_t
  // above.
  EXPECT_THROW(win::ReadBitmapFile(Wide(Path("none.bmp")), information, pixels), win::FileError_t);
}

TEST(BitmapCheck, TheBitmapMustFitTheDefinitionsKindSizeAndTable) {
  // Builds a header with a zeroed table of the wanted length. The pixels passed below are empty
  // throughout, so the answers rest on header and table alone.
  auto information = [](std::int32_t width, std::int32_t height, std::uint16_t bits, std::size_t tableEntries,
                        std::uint32_t compression = 0) {
    bio::BitmapInfoHeader_t h;
    h.width = width;
    h.height = height;
    h.bitCount = bits;
    h.compression = compression;
    Bytes out;
    h.AppendTo(out);
    out.resize(out.size() + tableEntries * 4, 0);
    return out;
  };
  const bio::D908ImgDef_t sixteen = Definition(16, 0, 2, 3, 8);
  const bio::D908ImgDef_t eight = Definition(8, 0, 2, 3, 4);
  const bio::D908ImgDef_t four = Definition(4, 1, 2, 3, 4);
  EXPECT_NO_THROW(bio::Channel_t::CheckBitmap(sixteen, information(3, 2, 24, 0), {}));
  EXPECT_NO_THROW(bio::Channel_t::CheckBitmap(sixteen, information(3, 2, 32, 0), {}));
  EXPECT_THROW(bio::Channel_t::CheckBitmap(eight, information(3, 2, 24, 0), {}), bio::ImageMismatch_t);
  EXPECT_THROW(bio::Channel_t::CheckBitmap(sixteen, information(3, 2, 8, 256), {}), bio::ImageMismatch_t);
  // A negative height marks a bitmap stored from the top down, which is refused even though its
  // size fits.
  EXPECT_THROW(bio::Channel_t::CheckBitmap(sixteen, information(3, -2, 24, 0), {}), bio::ImageMismatch_t);
  // Compression 1 is run-length coding of 8-bit pixels; everything else about this bitmap fits.
  EXPECT_THROW(bio::Channel_t::CheckBitmap(eight, information(3, 2, 8, 256, 1), {}), bio::ImageMismatch_t);
  // Orientation 1 turns 2 rows of 3 pixels into a bitmap 2 wide and 3 high, so the unturned 3 by 2
  // in the next line is a mismatch.
  EXPECT_NO_THROW(bio::Channel_t::CheckBitmap(four, information(2, 3, 4, 16), {}));
  EXPECT_THROW(bio::Channel_t::CheckBitmap(four, information(3, 2, 4, 16), {}), bio::ImageMismatch_t);
  // A table one entry short and a header cut to 20 bytes count as invalid bitmaps, not as
  // mismatches with the unit.
  EXPECT_THROW(bio::Channel_t::CheckBitmap(four, information(2, 3, 4, 15), {}), bio::InvalidBitmap_t);
  EXPECT_THROW(bio::Channel_t::CheckBitmap(four, Bytes(20, 0), {}), bio::InvalidBitmap_t);
}

}  // namespace
