// The bit buffer: field order, returned byte counts, padding, and a wide
// field read back through the map engine's bit stream.

#include <gtest/gtest.h>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "trf/TRF_BitBuffer.h"

namespace {

// Writes small fields into a byte vector and compares the exact bytes and the count each write
// returns, which is the number of bytes it newly opened. The last test passes the same bytes to
// the engine's reader, so both sides must agree on the bit order.
TEST(BitBuffer, FieldsPackLeastSignificantBitFirstAndCountTheBytesTheyStart) {
  trf::Bytes_t bytes;
  trf::BitBuffer_t buffer(bytes);
  EXPECT_EQ(buffer.Write(5, 3), 1u);
  // 5 fills bits 0-2 and 0x2A bits 3-8: 5 + (0x2A << 3) = 0x155, stored as 0x55, 0x01.
  EXPECT_EQ(buffer.Write(0x2A, 6), 1u);
  EXPECT_EQ(bytes, (trf::Bytes_t{0x55, 0x01}));
  EXPECT_EQ(buffer.Write(0, 0), 0u);
  EXPECT_EQ(bytes.size(), 2u);
}

TEST(BitBuffer, PadToByteClosesOnlyAnOpenByte) {
  trf::Bytes_t bytes;
  trf::BitBuffer_t buffer(bytes);
  buffer.Write(0xFFFF, 16);
  EXPECT_EQ(buffer.PadToByte(), 0u);
  EXPECT_EQ(bytes.size(), 2u);
  trf::Bytes_t other;
  trf::BitBuffer_t thirteen(other);
  thirteen.Write(0x1FFF, 13);
  thirteen.PadToByte();
  EXPECT_EQ(other, (trf::Bytes_t{0xFF, 0x1F}));
  EXPECT_EQ(thirteen.TotalBits(), 16u);
}

TEST(BitBuffer, AThirtyTwoBitFieldAtBitFiveSpansFiveBytesAndReadsBackThroughTheEngine) {
  trf::Bytes_t bytes;
  trf::BitBuffer_t buffer(bytes);
  buffer.Write(0x1F, 5);
  // Five bits already opened byte 0; 5 + 32 = 37 bits need five bytes, so this write opens four.
  EXPECT_EQ(buffer.Write(0xDEADBEEF, 32), 4u);
  ASSERT_EQ(bytes.size(), 5u);
  const MDB_memory_source_type memory{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
  MDB_bitstream_type stream{};
  ASSERT_EQ(MDB_bitstream_open({}, 0, 0, MDB_bitstream_refill_memory, &memory, &stream), 0);
  std::uint32_t low = 0, value = 0;
  ASSERT_EQ(MDB_bitstream_read_bits(&stream, 5, &low), 0);
  ASSERT_EQ(MDB_bitstream_read_bits(&stream, 32, &value), 0);
  EXPECT_EQ(low, 0x1Fu);
  EXPECT_EQ(value, 0xDEADBEEFu);
}

}  // namespace
