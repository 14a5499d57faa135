// Records of the map-caching file read from a binary stream.

#include "mpl/MPL_CachedMapRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bin/BIN_memstream.h"

namespace {

// Builds a record of 31 bytes before the positions, each of which adds 8. The count field and the
// number of positions written are separate parameters so that the count can promise more than the
// stream holds.
std::vector<std::uint8_t> RecordBytes(std::uint32_t count, std::uint32_t positionsWritten) {
  std::vector<std::uint8_t> b;
  // Writes the low byte first, so 0x1234 becomes 34 12.
  const auto put = [&b](std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(0x1234, 2);
  put(0x56, 1);
  put(7, 4);
  put(8, 4);
  for (std::uint32_t v : {100u, 200u, 50u, 250u}) put(v, 4);
  put(count, 4);
  for (std::uint32_t i = 0; i < positionsWritten; ++i) {
    put(1000 + i, 4);
    put(2000 + i, 4);
  }
  return b;
}

// Non-zero values, so a test can tell a field that the reader reset from one it never touched.
mpl::CachedMapRecord_t Stale() {
  mpl::CachedMapRecord_t r;
  r.kind = 9;
  r.cachedOffset = r.cachedSize = r.cachedState = 5;
  return r;
}

TEST(CachedMapRecord, HeaderBoxAndPositions) {
  const struct {
    const char* what;
    std::uint32_t count, written;
    bool good;
    std::size_t appended;
  } cases[] = {{"two positions", 2, 2, true, 2},
               {"no positions", 0, 0, true, 0},
               {"a count past the bytes left", 0x20000000, 1, false, 0},
               {"one position short", 3, 2, false, 0}};
  // The count 0x20000000 times 8 bytes is 2^32, which wraps to 0 in 32 bits, so a size check done
  // in that width would let it pass. Three positions need 24 bytes where 16 are written.
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = RecordBytes(c.count, c.written);
    bin::imemstream in(bytes.data(), bytes.size());
    mpl::CachedMapRecord_t r = Stale();
    ReadCachedMapRecord(in, r);
    EXPECT_EQ(in.good(), c.good) << c.what;
    EXPECT_EQ(r.positions.size(), c.appended) << c.what;
    if (c.good) {
      EXPECT_EQ(r.kind, 0x1234) << c.what;
      EXPECT_EQ(r.flags, 0x56) << c.what;
      EXPECT_EQ(r.first, 7u);
      EXPECT_EQ(r.second, 8u);
      EXPECT_EQ(r.north, 100u);
      EXPECT_EQ(r.east, 250u);
      EXPECT_EQ(r.cachedOffset + r.cachedSize + r.cachedState, 0u) << c.what;
    } else {
      EXPECT_EQ(r.kind, 9) << c.what << ": nothing stored";
      EXPECT_EQ(r.cachedState, 5u) << c.what;
    }
  }
  // The loop compares only how many positions arrive; this checks their values and the order
  // within a pair.
  const std::vector<std::uint8_t> two = RecordBytes(2, 2);
  bin::imemstream in(two.data(), two.size());
  mpl::CachedMapRecord_t r;
  ReadCachedMapRecord(in, r);
  ASSERT_EQ(r.positions.size(), 2u);
  EXPECT_EQ(r.positions[1], (std::pair<std::uint32_t, std::uint32_t>(1001, 2001)));
}

}  // namespace
