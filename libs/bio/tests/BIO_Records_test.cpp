/*
 * Reads and writes the image records as frames built by hand and checks the byte layout, the
 * length rules and what a record keeps after a refused frame. Most cases read a frame and write it
 * again, so the two directions are held to the same layout.
 */
#include <gtest/gtest.h>

#include "bio/BIO_Exception.h"
#include "bio/BIO_Records.h"
#include "bio/tests/BIO_TestSupport.h"
#include "iol/IOL_Exception.h"

namespace {

using biotest::Bytes;

using biotest::Definition;

TEST(ImageRecords, APaletteCarriesThreeMasksAbove8BitsAndTwoToTheBitsEntriesUpTo8) {
  struct Case {
    std::uint8_t bits;
    std::size_t entries;
    std::size_t bytes;
  };
  // The size is 4 bytes of transfer id plus 4 for each entry: 3 entries give 16, 16 give 68 and
  // 256 give 1028. With 24 bits there are three masks again, not a table.
  for (const Case& c : {Case{16, 3, 16}, Case{4, 16, 68}, Case{1, 2, 12}, Case{8, 256, 1028}, Case{24, 3, 16}}) {
    SCOPED_TRACE(int{c.bits});
    const bio::D908ImgDef_t definition = Definition(c.bits);
    EXPECT_EQ(c.entries, bio::PalettePacket_t::EntryCount(definition));
    const bio::PalettePacket_t written(definition, std::vector<std::uint32_t>(c.entries, 0x00332211u), 0xCAFE);
    const iol::Frame_t frame = written.Write();
    EXPECT_EQ(887, frame.GetPacketId());
    ASSERT_EQ(c.bytes, frame.GetData().size());
    EXPECT_EQ(0xCAFEu, biotest::ReadLe32(frame.GetData(), 0));
    EXPECT_EQ(0x11, frame.GetData()[4]);  // the entry's first byte in memory order

    bio::PalettePacket_t read(definition);
    read.Read(frame);
    EXPECT_EQ(0xCAFEu, read.GetTransferId());
    EXPECT_EQ(written.GetPalette(), read.GetPalette());
    // One byte short of the last entry.
    std::vector<std::uint8_t> cut = frame.GetData();
    cut.pop_back();
    EXPECT_THROW(read.Read(iol::Frame_t(887, cut)), iol::BadFrame_t);
  }
}

TEST(ImageRecords, AnImageListTakesWholeEntriesOnlyAndRawRecordsAnyLength) {
  bio::ImageListPacket_t list;
  // An entry takes 4 bytes: a little-endian id, flags and category. Ten bytes hold two entries,
  // and the two left over are dropped without an error, so writing gives 8 bytes.
  list.Read(iol::Frame_t(878, Bytes{1, 0, 0, 7, 0x34, 0x12, 5, 9, 0xEE, 0xFF}));
  ASSERT_EQ(2u, list.entries.size());
  EXPECT_EQ(1, list.entries[0].id);
  EXPECT_EQ(7, list.entries[0].category);
  EXPECT_EQ(0x1234, list.entries[1].id);
  EXPECT_EQ(5, list.entries[1].flags);
  EXPECT_EQ(9, list.entries[1].category);
  EXPECT_EQ((Bytes{1, 0, 0, 7, 0x34, 0x12, 5, 9}), list.Write().GetData());

  for (const Bytes& data : {Bytes{}, Bytes{3}, Bytes(1000, 0xAB)}) {
    // The record starts with other bytes, so the empty frame shows that reading replaces the
    // contents and does not append.
    bio::RawPacket_t raw(889, Bytes{9, 9});
    raw.Read(iol::Frame_t(889, data));
    EXPECT_EQ(data, raw.GetBytes());
    EXPECT_EQ(data, raw.Write().GetData());
  }
}

TEST(ImageRecords, AStringRecordNeedsItsZeroByte) {
  struct Case {
    Bytes data;
    bool bad;
    std::string text;
  };
  // The text ends at the first zero byte and what follows is ignored, so "Sky", 0, "x" reads as
  // "Sky". A lone zero is a valid empty text; an empty frame is not.
  for (const Case& c : {Case{{}, true, ""}, Case{{'A', 'b'}, true, ""}, Case{{0}, false, ""},
                        Case{{'S', 'k', 'y', 0, 'x'}, false, "Sky"}}) {
    bio::ImageName_t name;
    bio::CategoryName_t category;
    if (c.bad) {
      EXPECT_THROW(name.Read(iol::Frame_t(876, c.data)), iol::BadFrame_t);
      EXPECT_THROW(category.Read(iol::Frame_t(891, c.data)), iol::BadFrame_t);
    } else {
      name.Read(iol::Frame_t(876, c.data));
      category.Read(iol::Frame_t(891, c.data));
      EXPECT_EQ(c.text, name.GetValue());
      EXPECT_EQ(c.text, category.GetValue());
    }
  }
}

TEST(ImageRecords, TheDefinitionKeepsItsUninterpretedBytesAndRefusesOrientation4) {
  // Byte 1 is the bit depth and byte 2 the orientation. Three little-endian numbers follow from
  // byte 4: 0x00A0 = 160 rows, 0x00F0 = 240 pixels and 0x01E0 = 480 bytes per row. Bytes 0, 3 and
  // 10 to 15 have no field checked here but must come back when written.
  const Bytes bytes{0xA1, 16, 3, 0xA3, 0xA0, 0x00, 0xF0, 0x00, 0xE0, 0x01, 1, 2, 3, 4, 5, 6};
  bio::D908ImgDef_t definition;
  definition.Read(iol::Frame_t(880, bytes));
  EXPECT_EQ(16, definition.bitsPerPixel);
  EXPECT_EQ(3, definition.orientation);
  EXPECT_EQ(160, definition.rows);
  EXPECT_EQ(240, definition.pixelsPerRow);
  EXPECT_EQ(480, definition.bytesPerRow);
  EXPECT_EQ(bytes, definition.Write().GetData());

  Bytes four = bytes;
  four[2] = 4;
  // The orientation is checked before the record changes, so the earlier value 3 survives the
  // failure. The frame in the last line is one byte short of the 16.
  EXPECT_THROW(definition.Read(iol::Frame_t(880, four)), bio::UnsupportedImage_t);
  EXPECT_EQ(3, definition.orientation);  // unchanged
  EXPECT_THROW(definition.Read(iol::Frame_t(880, Bytes(bytes.begin(), bytes.end() - 1))), iol::BadFrame_t);
}

}  // namespace
