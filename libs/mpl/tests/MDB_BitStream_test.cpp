// Bit streams, variable-length numbers, paired values, the byte reader,
// binary search and the fixed-point functions.

#include <gtest/gtest.h>

#include <vector>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

using Bytes = std::string;

// One open in-memory file named "F".
class File {
 public:
  // A small pageSize splits the bytes over several windows, so one read may need more than one
  // refill. Opening uses EXPECT, so a failed open is reported but does not stop the constructor.
  explicit File(const Bytes& bytes, std::uint32_t pageSize = 4096) : m_files(pageSize) {
    m_files.Put("F", bytes);
    EXPECT_EQ(MDB_OK, MDB_file_open(m_files.GetPlatform(), &m_slot, "F"));
  }
  // The body runs before the members are destroyed, so the handle is closed while the platform it
  // was opened on still exists.
  ~File() { MDB_file_close(&m_slot); }
  MDB_file_hndl_type handle() const { return m_slot; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_file_hndl_type m_slot;
};

// The result starts as 0xDEADBEEF, so a call that reports success without storing a value does not
// match the expected bits. For an expected failure the returned value has no meaning.
std::uint32_t ReadBits(MDB_bitstream_type* s, std::uint32_t n, int expectStatus = MDB_OK) {
  std::uint32_t v = 0xDEADBEEF;
  EXPECT_EQ(expectStatus, MDB_bitstream_read_bits(s, n, &v)) << n << " bits";
  return v;
}

// The bytes stand in forward order, the byte with the length marker first. The backward part of
// the test reverses them itself.
struct VarnumCase {
  Bytes bytes;
  std::uint32_t value;
};

class Varnums : public ::testing::TestWithParam<VarnumCase> {};

TEST_P(Varnums, DecodeThroughEveryReader) {
  const VarnumCase& c = GetParam();
  // The four 0x55 bytes are a guard behind the number: a reader that takes too few or too many
  // bytes no longer finds 0x55 next. The explicit length counts bytes, as it must in the case
  // lists, where a zero byte would otherwise end the literal.
  const Bytes data = c.bytes + Bytes("\x55\x55\x55\x55", 4);
  File f(data);
  const auto consumed = static_cast<std::uint32_t>(c.bytes.size());

  std::uint32_t pos = 0, v = 0;
  ASSERT_EQ(MDB_OK, MDB_read_varnum(f.handle(), &pos, &v));
  EXPECT_EQ(c.value, v);
  EXPECT_EQ(consumed, pos);

  MDB_bitstream_type s;
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_varnum(&s, &v));
  EXPECT_EQ(c.value, v);
  EXPECT_EQ(0x55u, ReadBits(&s, 8)) << "the stream stands after the number";

  std::uint8_t buffer[16];
  MDB_byte_reader_type r;
  ASSERT_EQ(MDB_OK, MDB_byte_reader_open(&r, f.handle(), 0, buffer, sizeof buffer));
  ASSERT_EQ(MDB_OK, MDB_byte_reader_read_varnum(&r, &v));
  EXPECT_EQ(c.value, v);

  // Backward: the first byte delivered (the highest address) is the first
  // byte of the number.
  Bytes reversed(c.bytes.rbegin(), c.bytes.rend());
  // With one guard byte in front, the file has consumed + 1 bytes and its last byte sits at offset
  // consumed. For the number 02 01 the file is 55 01 02, opened at offset 2.
  File back(Bytes("\x55", 1) + reversed);
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_backward(back.handle(), consumed, 0, &s));
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_varnum_back(&s, &v));
  EXPECT_EQ(c.value, v);
}

// The lowest set bit among the first three bits gives the length, and the rest is a little-endian
// value. 02 01 is 0x0102: bit 1 is the lowest one set, so two bytes, and 0x0102 >> 2 = 64. 04 00
// 01 is 0x010004 >> 3 = 8192. When the three low bits are zero there are four bytes, still shifted
// by 3: 0x01000000 >> 3 = 0x200000.
INSTANTIATE_TEST_SUITE_P(
    MDB, Varnums,
    ::testing::Values(VarnumCase{Bytes("\x03", 1), 1}, VarnumCase{Bytes("\xFF", 1), 127},
                      VarnumCase{Bytes("\x02\x01", 2), 64},
                      VarnumCase{Bytes("\xFE\xFF", 2), 16383},
                      VarnumCase{Bytes("\x04\x00\x01", 3), 8192},
                      VarnumCase{Bytes("\xFC\xFF\xFF", 3), 2097151},
                      VarnumCase{Bytes("\x00\x00\x00\x01", 4), 0x200000},
                      VarnumCase{Bytes("\xF8\xFF\xFF\xFF", 4), 536870911}));

// width is the number of bits that y takes in the encoded form, not a width of x.
struct PairCase {
  Bytes bytes;
  std::uint32_t x, y, width;
};

class Pairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(Pairs, DecodeForwardAndBackward) {
  const PairCase& c = GetParam();
  File f(c.bytes);
  MDB_bitstream_type s;
  std::uint32_t x = 0, y = 0, w = 0;
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_pair(&s, &x, &y, &w));
  EXPECT_EQ(c.x, x);
  EXPECT_EQ(c.y, y);
  EXPECT_EQ(c.width, w);

  File back(Bytes(c.bytes.rbegin(), c.bytes.rend()));
  // There is no guard byte here, so the last offset is size - 1, which holds the first encoded
  // byte.
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_backward(
                        back.handle(), static_cast<std::uint32_t>(c.bytes.size() - 1), 0, &s));
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_pair_back(&s, &x, &y, &w));
  EXPECT_EQ(c.x, x);
  EXPECT_EQ(c.y, y);
  EXPECT_EQ(c.width, w);
}

// y lies below x, after a prefix of one or two bits. 0A: bit 0 clear means one byte, and 0x0A >> 1
// = 5 gives y = 1 in two bits and x = 1 above. 05 FF: prefix 01, 0xFF05 >> 2 = 0x3FC1, y = 1 in
// six bits, x = 0xFF. 07 21 00: prefix 11, 0x2107 >> 2 = 0x841, y = 0x41 in ten bits, x = 2.
INSTANTIATE_TEST_SUITE_P(MDB, Pairs,
                         ::testing::Values(PairCase{Bytes("\x0A", 1), 1, 1, 2},
                                           PairCase{Bytes("\x05\xFF", 2), 255, 1, 6},
                                           PairCase{Bytes("\x07\x21\x00", 3), 2, 0x41, 10}));

TEST(MDB_BitStream, LsbFirstTakesBitZeroOfEachByteFirst) {
  File f(Bytes("\xB4\x01\x80\xFF\x12\x34", 6));
  MDB_bitstream_type s;
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  EXPECT_EQ(0x4u, ReadBits(&s, 4));   // low nibble of 0xB4
  EXPECT_EQ(0x1Bu, ReadBits(&s, 5));  // 0xB (high nibble) then bit 0 of 0x01
  // The upper seven bits of 0x01. With them 16 bits are taken, so the next read starts on a byte
  // boundary.
  EXPECT_EQ(0x0u, ReadBits(&s, 7));
  EXPECT_EQ(0xFF80u, ReadBits(&s, 16));
  EXPECT_EQ(0x3412u, ReadBits(&s, 16));  // the word runs past the end: zero fill
}

TEST(MDB_BitStream, MsbFirstAndBackwardTakeBitSevenFirst) {
  File f(Bytes("\xB4\x01\x80\xFF\x12", 5));
  MDB_bitstream_type s;
  std::uint32_t v = 0;
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_msb(f.handle(), 0, 0, MDB_bitstream_refill_file, nullptr, &s));
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bits_msb(&s, 4, &v));
  EXPECT_EQ(0xBu, v);
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bits_msb(&s, 8, &v));
  EXPECT_EQ(0x40u, v);
  // Twelve of the 40 bits are gone, so the file supplies 28 bits, 0x180FF12, and the lowest four
  // bits are zero fill.
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bits_msb(&s, 32, &v));
  EXPECT_EQ(0x180FF120u, v);

  // Backward from the last byte: 0x12, 0xFF, 0x80, 0x01, 0xB4.
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_backward(f.handle(), 4, 0, &s));
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bits_back(&s, 12, &v));
  EXPECT_EQ(0x12Fu, v);
  // The low nibble of 0xFF comes first, then 0x80, 0x01 and 0xB4, which uses up the 40 bits of the
  // file.
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bits_back(&s, 28, &v));
  EXPECT_EQ(0xF8001B4u, v);
  // The last word was completed with zeros below the start of the file;
  // its 24 buffered bits are served, a read that needs more fails.
  EXPECT_EQ(MDB_FAIL, MDB_bitstream_read_bits_back(&s, 25, &v));
}

TEST(MDB_BitStream, OpeningSkipsBits) {
  File f(Bytes("\x00\x00\xB4\x01", 4));
  MDB_bitstream_type s;
  // Twenty bits are the two zero bytes and the low nibble of 0xB4. The next five are its high
  // nibble 0xB and bit 0 of 0x01, giving 0x1B.
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 20, &s));
  EXPECT_EQ(0x1Bu, ReadBits(&s, 5));
  // Backward, twelve bits are the whole of 0x01 and the high nibble of 0xB4, so its low nibble
  // follows.
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_backward(f.handle(), 3, 12, &s));
  std::uint32_t v = 0;
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bits_back(&s, 4, &v));
  EXPECT_EQ(0x4u, v);
}

TEST(MDB_BitStream, ReadsAcrossWindowBoundariesMatchOneWindow) {
  Bytes data;
  // 37 is odd, so the 64 bytes differ from one another and a byte skipped or read twice at a
  // boundary changes the result.
  for (int i = 0; i < 64; ++i) data += static_cast<char>(i * 37 + 11);
  // The widths add up to 322 bits of the 512 available, so no read here reaches the zero fill at
  // the end. The odd widths make the 32-bit reads start inside a byte.
  const std::uint32_t widths[] = {3, 32, 7, 32, 1, 17, 32, 32, 5, 32, 24, 32, 9, 32, 32};
  std::vector<std::uint32_t> expected;
  {
    // The reference values come from a memory source, handed over as the refill function's
    // context. The file handle beside it is an empty one.
    const MDB_memory_source_type memory{reinterpret_cast<const std::uint8_t*>(data.data()),
                                        static_cast<std::uint32_t>(data.size())};
    MDB_bitstream_type s;
    ASSERT_EQ(MDB_OK, MDB_bitstream_open(MDB_file_hndl_type{}, 0, 0, MDB_bitstream_refill_memory,
                                         &memory, &s));
    for (std::uint32_t w : widths) expected.push_back(ReadBits(&s, w));
  }
  // Pages of 1, 3 and 5 bytes do not line up with 32-bit words, so a word has to be put together
  // from several windows. 16 is the aligned case.
  for (std::uint32_t page : {1u, 3u, 5u, 16u}) {
    File f(data, page);
    MDB_bitstream_type s;
    ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
    for (std::size_t i = 0; i < std::size(widths); ++i)
      EXPECT_EQ(expected[i], ReadBits(&s, widths[i])) << "page " << page << " read " << i;
  }
}

TEST(MDB_BitStream, FinalWordIsCompletedWithZerosAndTheNextReadFails) {
  File f(Bytes("\xAB\xCD", 2));
  MDB_bitstream_type s;
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  EXPECT_EQ(0xCDABu, ReadBits(&s, 32));
  ReadBits(&s, 1, MDB_FAIL);

  // The same word taken in pieces: 8 + 8 + 16 bits use up its 32 bits, and only the 33rd bit
  // fails.
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  EXPECT_EQ(0xABu, ReadBits(&s, 8));
  EXPECT_EQ(0xCDu, ReadBits(&s, 8));
  EXPECT_EQ(0u, ReadBits(&s, 16)) << "zero bytes of the final word";
  ReadBits(&s, 1, MDB_FAIL);
  // Offset 2 is the file's size. The open itself reports the missing data, whereas a partly filled
  // first word opens normally.
  EXPECT_EQ(MDB_FAIL, MDB_bitstream_open_file(f.handle(), 2, 0, &s)) << "no data at all";
}

TEST(MDB_BitStream, BitCountsOutsideOneToThirtyTwoAreRefused) {
  File f(Bytes("\x01\x02\x03\x04\x05", 5));
  MDB_bitstream_type s;
  std::uint32_t v = 7;
  for (std::uint32_t n : {0u, 33u, 64u}) {
    // The stream is opened anew for each count because the closing ReadBits takes a byte. The
    // three refused calls can share one stream, whatever their bit order, since they leave it
    // alone.
    ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
    EXPECT_EQ(MDB_FAIL, MDB_bitstream_read_bits(&s, n, &v));
    EXPECT_EQ(MDB_FAIL, MDB_bitstream_read_bits_msb(&s, n, &v));
    EXPECT_EQ(MDB_FAIL, MDB_bitstream_read_bits_back(&s, n, &v));
    EXPECT_EQ(0x01u, ReadBits(&s, 8)) << "a refused read consumes nothing";
  }
}

TEST(MDB_BitStream, UnreadGivesTheSameBitsBack) {
  File f(Bytes("\x5A\xC3\x96\x69\x0F\xF0", 6));
  MDB_bitstream_type s;
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  ReadBits(&s, 3);
  const std::uint32_t five = ReadBits(&s, 5);
  EXPECT_EQ(0xC3u, ReadBits(&s, 8));
  ReadBits(&s, 2);  // 0x96 partly taken
  // Six bits of 0x96 are still unread here. Giving bits back drops them: after the five bits the
  // stream goes on at 0x69, not inside 0x96.
  ASSERT_EQ(MDB_OK, MDB_bitstream_unread(&s, five, 5));
  EXPECT_EQ(five, ReadBits(&s, 5));
  // Then the stream goes on at the first byte none of whose bits was taken.
  EXPECT_EQ(0x69u, ReadBits(&s, 8));
  // The bits given back need not be those last read: 0x15 is served as it was passed in, and 0x0F
  // follows.
  ASSERT_EQ(MDB_OK, MDB_bitstream_unread(&s, 0x15, 5));
  EXPECT_EQ(0x15u, ReadBits(&s, 5));
  EXPECT_EQ(0x0Fu, ReadBits(&s, 8));
  EXPECT_EQ(MDB_OK, MDB_bitstream_unread(&s, 1, 0)) << "n = 0 does nothing";
  EXPECT_EQ(0xF0u, ReadBits(&s, 8));
}

TEST(MDB_BitStream, ReadBytesTakesBufferedBytesThenTheWindow) {
  // Pages of three bytes make the five-byte read below cross from one window into the next.
  File f(Bytes("\x11\x22\x33\x44\x55\x66\x77", 7), 3);
  MDB_bitstream_type s;
  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  EXPECT_EQ(0x11u, ReadBits(&s, 8));
  std::uint8_t out[5] = {};
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bytes(&s, out, 5));
  EXPECT_EQ(Bytes("\x22\x33\x44\x55\x66", 5), Bytes(reinterpret_cast<char*>(out), 5));
  EXPECT_EQ(MDB_FAIL, MDB_bitstream_read_bytes(&s, out, 2)) << "one byte left";
  // The failed two-byte read has used up the last byte, so not even three bits of 0x77 can be had
  // afterwards.
  ReadBits(&s, 3, MDB_FAIL);

  ASSERT_EQ(MDB_OK, MDB_bitstream_open_file(f.handle(), 0, 0, &s));
  ReadBits(&s, 3);
  EXPECT_EQ(MDB_FAIL, MDB_bitstream_read_bytes(&s, out, 1)) << "not at a byte boundary";

  ASSERT_EQ(MDB_OK, MDB_bitstream_open_backward(f.handle(), 6, 0, &s));
  ASSERT_EQ(MDB_OK, MDB_bitstream_read_bytes_back(&s, out, 4));
  EXPECT_EQ(Bytes("\x77\x66\x55\x44", 4), Bytes(reinterpret_cast<char*>(out), 4));
}

TEST(MDB_ByteReader, ReadsOnlyWhatTheFileHasAndFailsAtItsEnd) {
  File f(Bytes("\x01\x02\x03\x04\x05", 5));
  std::uint8_t buffer[16];
  MDB_byte_reader_type r;
  ASSERT_EQ(MDB_OK, MDB_byte_reader_open(&r, f.handle(), 1, buffer, sizeof buffer));
  std::uint8_t out[4] = {};
  ASSERT_EQ(MDB_OK, MDB_byte_reader_read(&r, out, 4));
  EXPECT_EQ(Bytes("\x02\x03\x04\x05", 4), Bytes(reinterpret_cast<char*>(out), 4));
  EXPECT_EQ(MDB_FAIL, MDB_byte_reader_read(&r, out, 1));

  // A zeroed handle that was never opened is refused when the reader is opened, not at the first
  // read. So is a buffer of size 0, which could hold no refill.
  MDB_file_hndl_type closed{};
  EXPECT_EQ(MDB_FAIL, MDB_byte_reader_open(&r, closed, 0, buffer, sizeof buffer));
  EXPECT_EQ(MDB_FAIL, MDB_byte_reader_open(&r, f.handle(), 0, buffer, 0));
}

TEST(MDB_ByteReader, SeekServesOnlyBytesOfTheLastRefill) {
  Bytes data = "ABCDEFGHIJ";
  File f(data);
  std::uint8_t buffer[8];
  MDB_byte_reader_type r;
  ASSERT_EQ(MDB_OK, MDB_byte_reader_open(&r, f.handle(), 0, buffer, sizeof buffer));
  std::uint8_t b = 0;
  ASSERT_EQ(MDB_OK, MDB_byte_reader_read(&r, &b, 1));  // refill A-H
  // Position 8 is just past A to H, so the next read has to refill, and the ten-byte file has only
  // two bytes left for it.
  MDB_byte_reader_seek(&r, 8);
  ASSERT_EQ(MDB_OK, MDB_byte_reader_read(&r, &b, 1));  // short refill: I, J
  EXPECT_EQ('I', b);
  // Position 5 lies in the buffer's span but not in what the last refill
  // brought: it is read again from the file.
  for (std::int64_t pos : {5, 9, 0}) {
    MDB_byte_reader_seek(&r, pos);
    ASSERT_EQ(MDB_OK, MDB_byte_reader_read(&r, &b, 1));
    EXPECT_EQ(data[static_cast<std::size_t>(pos)], static_cast<char>(b)) << pos;
  }
}

// --- binary search ------------------------------------------------------------

struct Sorted {
  std::vector<int> values;
  int key;
  // Counted by Compare, so that a test can show that an empty range is not probed at all.
  int probes = 0;
};

// Gives the codes the search works with: 0 for a match, 1 when the element is below the key and
// the search must go up, 2 when it is above. The at() call throws if an index outside the vector
// is probed.
int Compare(void* data, std::int32_t index) {
  auto* s = static_cast<Sorted*>(data);
  ++s->probes;
  const int v = s->values.at(static_cast<std::size_t>(index));
  return s->key == v ? 0 : s->key < v ? 1 : 2;
}

TEST(MDB_BinarySearch, CountsTheRunAndPlacesMisses) {
  // On a hit, count is the length of the run of equal values and index its first element. On a
  // miss, count is 0 and index is where the key would be inserted: 4 goes to index 4, before the
  // 7, and 9 goes to index 5, one past the end.
  const struct {
    std::vector<int> values;
    int key;
    std::int32_t count, index;
  } cases[] = {
      {{1, 3, 3, 3, 7}, 3, 3, 1}, {{1, 3, 3, 3, 7}, 4, 0, 4}, {{1, 3, 3, 3, 7}, 0, 0, 0},
      {{1, 3, 3, 3, 7}, 9, 0, 5}, {{1, 3, 3, 3, 7}, 7, 1, 4}, {{1, 3, 3, 3, 7}, 1, 1, 0},
      {{5, 5, 5, 5}, 5, 4, 0},    {{2}, 2, 1, 0},             {{2}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    Sorted s{c.values, c.key};
    std::int32_t index = -1;
    EXPECT_EQ(c.count, MDB_binary_search(Compare, &s, 0,
                                         static_cast<std::int32_t>(c.values.size()) - 1, &index))
        << "key " << c.key;
    EXPECT_EQ(c.index, index) << "key " << c.key;
  }
  // The returned index counts from the start of the data, not of the range: the run of two 3s
  // starts at 2.
  Sorted offset{{0, 0, 3, 3, 4}, 3};
  std::int32_t index = -1;
  EXPECT_EQ(2, MDB_binary_search(Compare, &offset, 2, 4, &index)) << "a range not from 0";
  EXPECT_EQ(2, index);
  Sorted empty{{}, 1};
  // The last index is inclusive, so a range is empty when it is one below the first.
  EXPECT_EQ(0, MDB_binary_search(Compare, &empty, 7, 6, &index));
  EXPECT_EQ(7, index) << "an empty range gives the first index";
  EXPECT_EQ(0, empty.probes);
}

// 9 is none of the three codes that Compare returns.
int Stop(void*, std::int32_t) { return 9; }

TEST(MDB_BinarySearch, AnOtherCompareResultStops) {
  std::int32_t index = -1;
  EXPECT_EQ(0, MDB_binary_search(Stop, nullptr, 0, 100, &index));
  // The first probe of 0 to 100 is 50. The search ends there with count 0 and leaves the probed
  // index in place.
  EXPECT_EQ(50, index);
}

// --- fixed point ----------------------------------------------------------------

TEST(MDB_FixedPoint, SineAndCosineAreExactAtTheAxes) {
  // A full circle is 2^32 units, so 0x40000000 is 90 degrees. In Q31 the value 1.0 does not fit
  // and is held at 0x7FFFFFFF; -1.0 comes back as its exact negative, not as 0x80000000.
  EXPECT_EQ(0x7FFFFFFF, MDB_sin(0x40000000));
  EXPECT_EQ(0x7FFFFFFF, MDB_cos(0));
  EXPECT_EQ(-0x7FFFFFFF, MDB_sin(static_cast<std::int32_t>(0xC0000000u)));
  EXPECT_EQ(0, MDB_sin(0));
  EXPECT_EQ(0x7FFFFFFF, MDB_cos_kernel(0));
  EXPECT_EQ(MDB_sin(0x40000000 + 12345), MDB_cos(12345));
}

TEST(MDB_FixedPoint, SineFollowsTheCircle) {
  // 30, 45 and 60 degrees and their mirror images, within 16 Q31 units.
  const double q31 = 2147483647.0;
  // 2^32 / 12 = 0x15555555 is 30 degrees, and 0x6AAAAAAB is 150 degrees, which has the same sine.
  const struct {
    std::int32_t angle;
    double sine;
  } cases[] = {{0x15555555, 0.5}, {0x20000000, 0.70710678118654752}, {0x2AAAAAAB, 0.86602540378},
               {-0x15555555, -0.5}, {0x6AAAAAAB, 0.5}};
  for (const auto& c : cases)
    EXPECT_NEAR(c.sine * q31, MDB_sin(c.angle), 16.0) << std::hex << c.angle;
  EXPECT_EQ(MDB_cos_kernel(0x10000000), MDB_cos(0x10000000));
  EXPECT_EQ(MDB_cos(0x70000000), MDB_cos_kernel(0x70000000)) << "beyond 45 degrees";
}

TEST(MDB_FixedPoint, PointInRectangleAcrossTheDateLine) {
  // The order is north, east, south, west. East is below west as a signed number, so the box runs
  // from 0x70000000 up through 180 degrees to 0x90000000. The edges belong to it, as the last case
  // shows.
  const MDB_rect_type rect{100, static_cast<std::int32_t>(0x90000000u), -100, 0x70000000};
  const struct {
    std::int32_t lat, lon;
    std::uint8_t in;
  } cases[] = {{0, 0x7FFFFFFF, 1},
               {0, static_cast<std::int32_t>(0x80000001u), 1},
               {0, 0, 0},
               {101, 0x7FFFFFFF, 0},
               {-100, 0x70000000, 1}};
  for (const auto& c : cases) {
    const scposn_type p{c.lat, c.lon};
    // 9 is neither answer, so a call that stores nothing is noticed.
    std::uint8_t flag = 9;
    MDB_point_in_rect(&rect, &p, &flag);
    EXPECT_EQ(c.in, flag) << c.lat << " " << std::hex << c.lon;
  }
}

TEST(MDB_FixedPoint, MulDivRounds) {
  // The results fit doubling the quotient, adding 1 and shifting right once: 7 x 2 / 2 = 7, plus 1
  // is 8, shifted 4. With -7 it is -6, shifted -3, so halves go towards the larger number.
  EXPECT_EQ(4, MDB_mul_div_round(7, 1, 2));    // 3.5 rounds up
  EXPECT_EQ(3, MDB_mul_div_round(10, 1, 3));   // 3.33
  EXPECT_EQ(-3, MDB_mul_div_round(-7, 1, 2));  // -3.5: truncating division, then shift
  // The product needs 61 bits, so it must be formed in 64 bits before the division brings it back
  // into range.
  EXPECT_EQ(0x40000000, MDB_mul_div_round(0x7FFFFFFF, 0x40000000, 0x7FFFFFFF));
  EXPECT_EQ(0, MDB_mul_div_round(5, 5, 0)) << "never a division by zero";
  EXPECT_EQ(0x7FFFFFFF, MDB_mul_div_round(INT32_MIN, INT32_MIN, 1)) << "held at the range";
}

TEST(MDB_FixedPoint, FractionDivisionSaturates) {
  // The quotient is in Q31, so 1/2 is 0x40000000. Quotients of 1 or more in size are held at
  // 0x7FFFFFFF with their sign, and 5 / 0 gives the positive limit too.
  EXPECT_EQ(0x40000000, MDB_frac_div(1, 2));
  EXPECT_EQ(-0x40000000, MDB_frac_div(-1, 2));
  EXPECT_EQ(0x7FFFFFFF, MDB_frac_div(3, 3));
  EXPECT_EQ(-0x7FFFFFFF, MDB_frac_div(5, -3));
  EXPECT_EQ(0x7FFFFFFF, MDB_frac_div(5, 0));
}

TEST(MDB_FixedPoint, PointBoxWidensLongitudeByTheCosine) {
  const scposn_type p{0x20000000, 0x100};
  MDB_rect_type r{};
  // The latitude half height stays 0x1000, while the longitude half width is divided by the
  // cosine: 0x1000 / 0.5 = 0x2000.
  MDB_point_box(&p, 0x1000, 0x40000000, &r);  // cosine 0.5
  EXPECT_EQ(0x20001000, r.north);
  EXPECT_EQ(0x1FFFF000, r.south);
  EXPECT_EQ(0x100 + 0x2000, r.east);
  EXPECT_EQ(0x100 - 0x2000, r.west);
  // 0x3FFFFF00 + 0x1000 would be 0x40000F00, beyond 90 degrees, so north is cut to 0x40000000.
  const scposn_type pole{0x3FFFFF00, 0};
  MDB_point_box(&pole, 0x1000, 0x7FFFFFFF, &r);
  EXPECT_EQ(0x40000000, r.north) << "held at the pole";
}

}  // namespace
