// Draw-type images: variants, information records, palettes and pixels.

#include <gtest/gtest.h>

#include <vector>

#include "mapkit/MapKitRecords.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

using mapkit::Bytes;

// A TYP file of an index and a data section holding the given type records.
class TypFile {
 public:
  explicit TypFile(const std::vector<std::pair<std::uint32_t, Bytes>>& types, std::size_t cut = 0) {
    Bytes data;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
    for (const auto& [key, record] : types) {
      index.push_back({key, static_cast<std::uint32_t>(data.size())});
      data += record;
    }
    const Bytes indexBytes = mapkit::TypIndex(index);
    if (cut) data.resize(data.size() - cut);
    m_files.Put("TYPES.TYP", Bytes(4, 'T') + indexBytes + data);
    EXPECT_EQ(MDB_file_open(m_files.GetPlatform(), &m_typ.file, "TYPES.TYP"), MDB_OK);
    m_typ.index_offset = 4;
    m_typ.index_count = static_cast<std::uint32_t>(index.size());
    m_typ.data_offset = static_cast<std::uint32_t>(4 + indexBytes.size());
    m_typ.data_length = static_cast<std::uint32_t>(data.size());
  }
  ~TypFile() { MDB_file_close(&m_typ.file); }
  const MDB_typ_info_type* get() const { return &m_typ; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_typ_info_type m_typ{};
};

mapkit::TypImage PaletteImage(std::uint8_t size, int mode, std::vector<std::uint32_t> palette, int bpp) {
  mapkit::TypImage image;
  image.width = image.height = size;
  image.day.mode = mode;
  image.day.palette = std::move(palette);
  image.day.bitmap = Bytes(size * ((size * bpp + 7) / 8), '\x1B');
  return image;
}

struct Buffers {
  std::vector<std::uint32_t> colours = std::vector<std::uint32_t>(64);
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(1024);
  MDB_typ_image_buffers_type b{colours.data(), 64, 0, pixels.data(), 1024, 0};
};

TEST(DrawTypes, ChoosesTheNearestVariantAndStopsAtAnExactOne) {
  const Bytes v8 = mapkit::TypImageRecord(PaletteImage(8, 0, {0x112233}, 1));
  const Bytes v16 = mapkit::TypImageRecord(PaletteImage(16, 0, {0x445566, 0x778899}, 1));
  const Bytes v32 = mapkit::TypImageRecord(PaletteImage(32, 0, {0xAABBCC}, 1));
  // Type 0x205 is the last record (the index is sorted by key); its last variant is cut off by the
  // section's end, so only a search that stops at 16 x 16 succeeds.
  TypFile typ({{0x105, mapkit::TypTypeRecord({v8, v16, v32})}, {0x205, mapkit::TypTypeRecord({v8, v16, v32})}},
              v32.size() + mapkit::Varnum(static_cast<std::uint32_t>(v32.size())).size());
  MDB_typ_image_info_type info{};
  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 0x205, 0, 0, &info), MDB_OK);
  EXPECT_EQ(info.width, 16);
  EXPECT_EQ(info.day_count, 2u);
  EXPECT_EQ(info.day_bpp, 1);
  EXPECT_EQ(MDB_typ_choose_image(typ.get(), 0x205, 30, 30, &info), MDB_FAIL);
  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 0x105, 30, 30, &info), MDB_OK);
  EXPECT_EQ(info.width, 32);
  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 0x105, 9, 9, &info), MDB_OK);
  EXPECT_EQ(info.width, 8);
  EXPECT_EQ(MDB_typ_choose_image(typ.get(), 0x30, 0, 0, &info), MDB_ABSENT);
  EXPECT_EQ(info.position, -1);
  std::int32_t offset = 0;
  EXPECT_EQ(MDB_typ_find_type(typ.get(), 0x205, &offset), MDB_OK);
  EXPECT_GT(offset, 0);
  EXPECT_EQ(MDB_typ_find_type(typ.get(), 0x04, &offset), MDB_ABSENT);
  EXPECT_EQ(offset, -1);
}

TEST(DrawTypes, TransparentPaletteImage) {
  mapkit::TypImage image = PaletteImage(4, 1, {0x0000FF, 0x00FF00, 0xFF0000}, 2);
  image.day.bitmap = Bytes("\xE4\x1B\x00\xFF", 4);
  TypFile typ({{7, mapkit::TypTypeRecord({mapkit::TypImageRecord(image)})}});
  MDB_typ_image_info_type info{};
  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 7, 4, 4, &info), MDB_OK);
  EXPECT_EQ(info.day_count, 4u);
  EXPECT_EQ(info.day_bpp, 2);
  EXPECT_EQ(info.flags & 1, 1);
  Buffers b;
  ASSERT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 0), MDB_OK);
  ASSERT_EQ(b.b.colour_count, 4u);
  EXPECT_EQ(b.colours[0], 0x0000FFu);
  EXPECT_EQ(b.colours[2], 0xFF0000u);
  EXPECT_EQ(b.colours[3], 0xFF000000u);
  ASSERT_EQ(b.b.pixel_bytes, 4u);
  EXPECT_EQ(b.pixels[0], 0xE4);
  EXPECT_EQ(b.pixels[3], 0xFF);
  // A palette beyond the caller's capacity, and pixels beyond theirs.
  b.b.colour_capacity = 3;
  EXPECT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 0), MDB_NO_ROOM);
  b.b.colour_capacity = 64;
  b.b.pixel_capacity = 3;
  EXPECT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 0), MDB_NO_ROOM);
}

TEST(DrawTypes, NoImageAndOversizedPalettes) {
  mapkit::TypImage none;
  none.flags = 0;
  none.width = none.height = 16;
  std::vector<std::uint32_t> many(256, 0x123456);
  TypFile typ({{1, mapkit::TypTypeRecord({mapkit::TypImageRecord(none)})},
               {2, mapkit::TypTypeRecord({mapkit::TypImageRecord(PaletteImage(2, 1, many, 8))})},
               {3, mapkit::TypTypeRecord({mapkit::TypImageRecord(PaletteImage(2, 0, many, 8))})}});
  MDB_typ_image_info_type info{};
  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 1, 0, 0, &info), MDB_OK);
  EXPECT_EQ(info.position, -1);
  Buffers b;
  EXPECT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 0), MDB_ABSENT);
  EXPECT_EQ(b.b.colour_count, 0u);
  // 256 colours and a transparent entry cannot be indexed by a byte.
  EXPECT_EQ(MDB_typ_choose_image(typ.get(), 2, 0, 0, &info), MDB_FAIL);
  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 3, 0, 0, &info), MDB_OK);
  EXPECT_EQ(info.day_bpp, 8);
  EXPECT_EQ(MDB_typ_read_image_info(-1, typ.get(), &info), MDB_FAIL);
  EXPECT_EQ(MDB_typ_read_image_info(1 << 20, typ.get(), &info), MDB_FAIL);
}

TEST(DrawTypes, NightImagesAndColoursPerPixel) {
  // Flags 3: a night palette and bitmap of its own.
  mapkit::TypImage both = PaletteImage(2, 0, {0x111111, 0x222222}, 1);
  both.flags = 3;
  both.day.bitmap = Bytes("\x80\x40", 2);
  both.night.mode = 2;
  both.night.palette = {0xF010203, 0x8040506};  // 28-bit: alpha 15 and 8
  both.night.bitmap = Bytes("\x40\x80", 2);
  // Flags 2: night colours over the day bitmap.
  mapkit::TypImage shared = both;
  shared.flags = 2;
  // Colours per pixel with a transparent colour first.
  mapkit::TypImage direct;
  direct.width = 2;
  direct.height = 1;
  direct.day.mode = 1;
  direct.day.transparent = 0x00FF00;
  direct.day.pixels = {0x00FF00, 0x123456};
  TypFile typ({{1, mapkit::TypTypeRecord({mapkit::TypImageRecord(both)})},
               {2, mapkit::TypTypeRecord({mapkit::TypImageRecord(shared)})},
               {3, mapkit::TypTypeRecord({mapkit::TypImageRecord(direct)})}});
  MDB_typ_image_info_type info{};
  Buffers b;
  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 1, 2, 2, &info), MDB_OK);
  EXPECT_EQ(info.night_depth, 28);
  ASSERT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 1), MDB_OK);
  EXPECT_EQ(b.colours[0], 0xFF010203u);
  EXPECT_EQ(b.colours[1], 0x80040506u);
  EXPECT_EQ(b.pixels[0], 0x40);
  ASSERT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 0), MDB_OK);
  EXPECT_EQ(b.colours[0], 0x111111u);
  EXPECT_EQ(b.pixels[0], 0x80);
  // A night bitmap larger than the pixel buffer.
  b.b.pixel_capacity = 1;
  EXPECT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 1), MDB_ABSENT);
  b.b.pixel_capacity = 1024;

  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 2, 2, 2, &info), MDB_OK);
  ASSERT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 1), MDB_OK);
  EXPECT_EQ(b.colours[0], 0xFF010203u);
  EXPECT_EQ(b.pixels[0], 0x80);  // the day bitmap

  ASSERT_EQ(MDB_typ_choose_image(typ.get(), 3, 2, 1, &info), MDB_OK);
  EXPECT_EQ(info.day_count, 1u);
  ASSERT_EQ(MDB_typ_read_image(typ.get(), &info, &b.b, 0), MDB_OK);
  EXPECT_EQ(b.b.colour_count, 2u);
  EXPECT_EQ(b.b.pixel_bytes, 0u);
  EXPECT_EQ(b.colours[0], 0xFF000000u);
  EXPECT_EQ(b.colours[1], 0x123456u);
}

}  // namespace
