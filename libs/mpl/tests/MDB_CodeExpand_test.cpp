// Expansion of compressed label text through a code table, and the memory
// bit reader and output bit writer under it. Sources are exact-sized heap
// copies so that a read past their end would be caught by the sanitizers.

#include <gtest/gtest.h>

#include <vector>

#include "mapkit/MapKitObjects.h"
#include "mpl/MDB_pub_lib_eplt.h"

namespace {

using mapkit::Bytes;
using U8 = std::vector<std::uint8_t>;

U8 ToU8(const Bytes& b) { return U8(b.begin(), b.end()); }

// Codes 00 A, 01 B, 10 C, 110 D, 111 end (symbol 0).
mapkit::CodeTable Letters() { return {{{'A', 2}, {'B', 2}, {'C', 2}, {'D', 3}, {0, 3}}}; }

U8 Source(const mapkit::CodeTable& table, std::initializer_list<std::uint32_t> symbols) {
  const mapkit::Encoder enc(table);
  mapkit::MsbBits bits;
  for (std::uint32_t s : symbols) enc.Put(bits, s);
  return ToU8(bits.bytes());
}

struct Expansion {
  std::int32_t written;
  std::string text;
  std::uint32_t bits;
};

Expansion Expand(const mapkit::CodeTable& table, const U8& source, std::int32_t size,
                 std::uint32_t* resumeValue = nullptr, std::uint32_t* resumeCount = nullptr) {
  const U8 block = ToU8(mapkit::CodeTableBlock(table));
  U8 out(size < 0 ? -size : size, 0xEE);
  Expansion e{};
  e.written = MDB_code_expand(out.data(), size, block.data(), static_cast<std::uint32_t>(block.size()),
                              source.data(), static_cast<std::uint32_t>(source.size()), resumeValue,
                              resumeCount, &e.bits);
  if (e.written > 0) e.text.assign(out.begin(), out.begin() + e.written);
  return e;
}

TEST(MDB_CodeExpand, TextIsExpandedUntilTheOutputIsFullOrTheSourceEnds) {
  const struct {
    const char* name;
    U8 source;
    std::int32_t size;
    std::string text;
    std::uint32_t bits;
  } cases[] = {
      // 110 110 01 = 0xD9: the codes fill the byte exactly.
      {"exact fit", {0xD9}, 16, "DDB", 8},
      // The output holds two bytes: the third symbol is not decoded.
      {"output full", {0xD9}, 2, "DD", 6},
      // 111 110 11: the last "11" needs a third bit; the zeros behind it are
      // not source bits, so the call ends there.
      {"code past the end", {0xFB}, 16, std::string("\0D", 2), 6},
      {"empty source", {}, 16, "", 0},
  };
  for (const auto& c : cases) {
    const Expansion e = Expand(Letters(), c.source, c.size);
    EXPECT_EQ(e.text, c.text) << c.name;
    EXPECT_EQ(e.written, static_cast<std::int32_t>(c.text.size())) << c.name;
    EXPECT_EQ(e.bits, c.bits) << c.name;
  }
}

TEST(MDB_CodeExpand, StopAtZeroWritesTheZeroByteAndStops) {
  const U8 source = Source(Letters(), {'B', 'A', 0, 'C', 'D'});
  const Expansion e = Expand(Letters(), source, -16);
  EXPECT_EQ(e.written, 3);
  EXPECT_EQ(e.text, std::string("BA\0", 3));
  EXPECT_EQ(e.bits, 7u);
}

TEST(MDB_CodeExpand, ResumeBitsCarryACodeAcrossTwoCalls) {
  // D B A C D: 110 01 00 1|0 110 = bytes 0xC9, 0x60 (padding 0).
  const U8 whole = Source(Letters(), {'D', 'B', 'A', 'C', 'D'});
  ASSERT_EQ(whole, (U8{0xC9, 0x60}));
  std::uint32_t value = 0, count = 0;
  const Expansion first = Expand(Letters(), {0xC9}, 16, &value, &count);
  EXPECT_EQ(first.text, "DBA");
  EXPECT_EQ(count, 1u);  // the "1" of C's code waits for the next call
  EXPECT_EQ(value, 0x80000000u);
  const Expansion second = Expand(Letters(), {0x60}, 16, &value, &count);
  // C D, then "0000" remain: A is decoded, and "00" is kept.
  EXPECT_EQ(second.text, "CDA");
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(value, 0u);
  // Ending for a full output clears the resume bits.
  value = 0x80000000u;
  count = 1;
  EXPECT_EQ(Expand(Letters(), {0x60}, 1, &value, &count).text, "C");
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(value, 0u);
}

TEST(MDB_CodeExpand, SymbolWidthDecidesHowSymbolsAreWritten) {
  // 16-bit symbols go out little-endian; 4-bit ones are packed from bit 0.
  mapkit::CodeTable wide{{{0x4142, 1}, {0x0043, 1}}};
  wide.symbolWidth = 16;
  const Expansion w = Expand(wide, Source(wide, {0x4142, 0x0043, 0x4142, 0x4142}), 16);
  EXPECT_EQ(w.text.substr(0, 4), std::string("BAC\0", 4));
  // Output of three bytes ends inside the second symbol.
  EXPECT_EQ(Expand(wide, Source(wide, {0x4142, 0x0043}), 3).text, "BAC");

  mapkit::CodeTable nibbles{{{0x1, 2}, {0x2, 2}, {0xA, 2}, {0x0, 2}}};
  nibbles.symbolWidth = 4;
  const Expansion n = Expand(nibbles, Source(nibbles, {1, 2, 0xA, 0, 1, 2, 0, 0}), 16);
  EXPECT_EQ(ToU8(n.text), (U8{0x21, 0x0A, 0x21, 0x00}));
  // A bit-packed table of 5-bit symbols writes only each symbol's 5 bits.
  mapkit::CodeTable packed{{{21, 1}, {3, 2}, {31, 2}}, 0, true, 5};
  // 50 bits out: six whole bytes, the last two bits are never stored.
  const Expansion p =
      Expand(packed, Source(packed, {21, 3, 21, 3, 21, 3, 21, 3, 31, 31}), 16);
  EXPECT_EQ(ToU8(p.text), (U8{0x75, 0xD4, 0x51, 0x47, 0x1D, 0xFF}));
}

TEST(MDB_CodeExpand, UnusableTablesAndArgumentsAreRefused) {
  const U8 source{0xC6};
  U8 out(8);
  U8 block = ToU8(mapkit::CodeTableBlock(Letters()));
  std::uint32_t value = 0, count = 0, bits = 0;
  auto expand = [&](const U8& b, std::int32_t size, std::uint32_t* v, std::uint32_t* c) {
    return MDB_code_expand(out.data(), size, b.data(), static_cast<std::uint32_t>(b.size()),
                           source.data(), 1, v, c, &bits);
  };
  // 110 00 11 0: D A D; the last "0" with zeros behind it is A, longer than the bit.
  EXPECT_EQ(expand(block, 8, nullptr, nullptr), 3);
  EXPECT_EQ(expand(block, 0, nullptr, nullptr), -1) << "no output";
  EXPECT_EQ(expand(block, 8, &value, nullptr), -1) << "one resume pointer";
  count = 33;
  EXPECT_EQ(expand(block, 8, &value, &count), -1) << "resume count above 32";
  U8 zeroLength = block;
  zeroLength[10] = 0;  // the second row's code length
  EXPECT_EQ(expand(zeroLength, 8, nullptr, nullptr), -1) << "zero-length code";
  EXPECT_EQ(expand(U8(block.begin(), block.begin() + 8), 8, nullptr, nullptr), -1) << "cut short";
}

TEST(MDB_MemBits, ReadsMostSignificantBitFirstAndNeverPastTheEnd) {
  const U8 data{0xA5, 0x0F, 0x80, 0x01, 0xFF};
  MDB_membits_type in{data.data(), 5, 0};
  std::uint32_t v = 0;
  ASSERT_EQ(MDB_membits_read(&in, 3, &v), MDB_OK);
  EXPECT_EQ(v, 5u);  // 101
  ASSERT_EQ(MDB_membits_read(&in, 8, &v), MDB_OK);
  EXPECT_EQ(v, 0x28u);  // 00101 000
  ASSERT_EQ(MDB_membits_read(&in, 28, &v), MDB_OK);
  EXPECT_EQ(v, 0x7C000FFu);  // 01111 10000000 00000001 1111111
  EXPECT_EQ(MDB_membits_read(&in, 2, &v), MDB_ABSENT);  // one bit left
  EXPECT_EQ(in.pos, 39u);
  ASSERT_EQ(MDB_membits_read(&in, 1, &v), MDB_OK);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(MDB_membits_read(&in, 1, &v), MDB_ABSENT);
  EXPECT_EQ(MDB_membits_read(&in, 0, &v), MDB_FAIL);
  EXPECT_EQ(MDB_membits_read(&in, 33, &v), MDB_FAIL);
  MDB_membits_type whole{data.data(), 4, 0};
  ASSERT_EQ(MDB_membits_read(&whole, 32, &v), MDB_OK);
  EXPECT_EQ(v, 0xA50F8001u);
}

TEST(MDB_OutBits, StopsAtTheOutputSizeAndAfterAZeroByte) {
  U8 buf(3, 0xEE);
  MDB_outbits_type out{buf.data(), 3, 0, 0, 0, 1, 0};
  EXPECT_EQ(MDB_outbits_write(&out, 0x41, 8), MDB_OK);
  EXPECT_EQ(MDB_outbits_write(&out, 0x00, 8), MDB_ABSENT);  // the zero is stored, then the end
  EXPECT_EQ(out.written, 2u);
  EXPECT_EQ(buf, (U8{0x41, 0x00, 0xEE}));
  EXPECT_EQ(MDB_outbits_write(&out, 0x42, 8), MDB_ABSENT);
  EXPECT_EQ(out.written, 2u);

  U8 two(2, 0xEE);
  MDB_outbits_type full{two.data(), 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(MDB_outbits_write(&full, 0x00434241, 32), MDB_ABSENT);
  EXPECT_EQ(two, (U8{0x41, 0x42}));
  EXPECT_EQ(MDB_outbits_write(&full, 1, 0), MDB_FAIL);
  EXPECT_EQ(MDB_outbits_write(&full, 1, 33), MDB_FAIL);
}

}  // namespace
