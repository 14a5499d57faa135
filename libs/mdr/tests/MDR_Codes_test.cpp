// The trimmer's codes and shared writers: the number code, widths, bit
// patches, the bit buffer's discard, type keys and type tables, the whole
// copies, street records and the prefix indexes.

#include <functional>

#include "mdr/tests/MdrTrimFixture.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "trf/TRF_BitBuffer.h"

namespace {

using mdrtest::Index;
using mdrtest::ListFamily;
using mdrtest::MakeTrimmer;

// Little-endian bytes of the low `width` bytes of `v`. Anything above them is dropped, so
// Le(0xABCDEF, 2) would give EF CD.
std::string Le(std::uint64_t v, int width) {
  std::string s;
  for (int i = 0; i < width; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

TEST(MdrCodes, NumberCodesWidthsAndBytes) {
  struct Varint {
    std::uint32_t value, code;
    int length;
  };
  // The code puts its length in the low bits: one byte is value * 2 + 1, two are value * 4 + 2,
  // three are value * 8 + 4, and four are value * 8 with those three bits zero. So 128 gives 512 +
  // 2 = 0x0202 and 0x4000 gives 0x20000 + 4. The cases sit on both sides of each change of length.
  for (const Varint& v : {Varint{0, 0x01, 1}, {127, 0xFF, 1}, {128, 0x0202, 2}, {0x3FFF, 0xFFFE, 2},
                          {0x4000, 0x020004, 3}, {0x1FFFFF, 0xFFFFFC, 3}, {0x200000, 0x01000000, 4}}) {
    const mdr::varint_t code = mdr::encode_varint(v.value);
    EXPECT_EQ(code.code, v.code) << v.value;
    EXPECT_EQ(code.length, v.length) << v.value;
  }
  // Each pair of neighbours brackets a threshold: the wider form starts exactly at 70000, 125000
  // and 2000000, and even length 0 takes two bytes.
  for (const auto& [length, width] : {std::pair<std::uint32_t, int>{0, 2}, {69999, 2}, {70000, 3}, {124999, 3},
                                      {125000, 4}, {1999999, 4}, {2000000, 5}})
    EXPECT_EQ(mdr::width_for_length(length), width) << length;
  // Zero needs no bytes here, so a caller that must store a number for 0 has to raise the width
  // itself.
  for (const auto& [value, width] : {std::pair<std::uint32_t, int>{0, 0}, {1, 1}, {255, 1}, {256, 2}, {65535, 2},
                                     {65536, 3}, {0xFFFFFF, 3}, {0x1000000, 4}})
    EXPECT_EQ(mdr::byte_width(value), width) << value;
}

TEST(MdrCodes, PatchedBitsTouchOneByteOrRunIntoTheNext) {
  struct Case {
    unsigned shift, count;
    std::uint8_t value;
    std::uint8_t first, second;
  };
  // Bits count from the low end. In the last case 0x15 is 010101: its low four bits, 0101, replace
  // the high half of the first byte (0x5F), and the remaining 01 goes to the low two bits of the
  // second (0xFD).
  for (const Case& c : {Case{5, 3, 0, 0x1F, 0xFF}, {6, 4, 0, 0x3F, 0xFC}, {0, 8, 0x5A, 0x5A, 0xFF},
                        {4, 6, 0x15, 0x5F, 0xFD}}) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " count " << c.count);
    Index index(ListFamily(1));
    auto t = MakeTrimmer(index);
    const auto out = mdrtest::OutFolder() / "bits.bin";
    t->open_output(out.wstring());
    // Starting from all ones makes a wrongly cleared neighbour visible; the third byte must stay
    // 0xFF in every case.
    const std::uint8_t ones[3] = {0xFF, 0xFF, 0xFF};
    t->write_output(0, ones, 3);
    t->patch_bits(0, c.shift, &c.value, c.count);
    t->close_output();
    // Closing the output does not rename it: the bytes are still under the ".part" name.
    const std::string bytes = vdtest::ReadFileBytes(out.string() + ".part");
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), c.first);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[1]), c.second);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2]), 0xFF);
  }
  Index index(ListFamily(1));
  auto t = MakeTrimmer(index);
  EXPECT_THROW(t->patch_byte_bits(0, 0, 0, 1), mdr::Assert_t);  // no output
  t->open_output((mdrtest::OutFolder() / "bits.bin").wstring());
  // A shift must stay below 8 and a count must not exceed 8. Breaking either is an Assert_t, while
  // a sound request for a byte that was not written is an Exception_t.
  EXPECT_THROW(t->patch_byte_bits(0, 8, 0, 1), mdr::Assert_t);
  EXPECT_THROW(t->patch_byte_bits(0, 0, 0, 9), mdr::Assert_t);
  EXPECT_THROW(t->patch_byte_bits(5, 0, 0, 1), mdr::Exception_t);  // nothing written there
}

TEST(MdrCodes, DiscardEmptiesAByteAlignedBufferAndKeepsAnOpenByte) {
  std::vector<std::uint8_t> bytes;
  UTL::bit_buffer<std::vector<std::uint8_t>> aligned(bytes);
  aligned.Write(0xABCD, 16);
  // Discard counts whole bytes and takes them from the front, so 2 removes all 16 bits.
  aligned.Discard(2);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(aligned.TotalBits(), 0u);
  // With nothing left open, the next bit has to start a fresh byte at bit 0.
  aligned.Write(1, 1);
  EXPECT_EQ(bytes, std::vector<std::uint8_t>{1});

  std::vector<std::uint8_t> open;
  UTL::bit_buffer<std::vector<std::uint8_t>> partial(open);
  partial.Write(0x1FFFF, 17);  // two bytes and one bit
  // The buffer held FF FF 01. The two full bytes go and the last one stays with its single used
  // bit, so the write position inside it survives.
  partial.Discard(2);
  EXPECT_EQ(open, std::vector<std::uint8_t>{1});
  EXPECT_EQ(partial.TotalBits(), 1u);
  partial.Write(1, 1);  // continues the open byte
  EXPECT_EQ(open, std::vector<std::uint8_t>{3});
  // Asking for more bytes than the buffer holds empties it, the open byte included.
  partial.Discard(5);
  EXPECT_TRUE(open.empty());
}

TEST(MdrTypes, TypeKeys) {
  struct Case {
    std::uint8_t type, subtype;
    bool extended;
    mdr::type_key_t key;
  };
  // The result for a type without a key. Types 9, 13 and 16 have a plain key but no extended one,
  // and 17 and 0 get this value too.
  const mdr::type_key_t none{255, 0, 0};
  const Case cases[] = {
      {1, 5, false, {2, 5, 0}},   {1, 5, true, {3, 20, 5}},   {2, 3, false, {2, 42, 3}},  {2, 3, true, {3, 11, 3}},
      {8, 1, false, {2, 48, 1}},  {8, 1, true, {3, 17, 1}},   {9, 7, false, {2, 7, 0}},   {9, 7, true, none},
      {10, 2, false, {2, 89, 2}}, {10, 2, true, {3, 16, 2}},  {11, 0, false, {2, 100, 0}}, {13, 4, false, {2, 102, 4}},
      {13, 4, true, none},        {14, 6, false, {2, 18, 6}}, {15, 1, false, {2, 49, 1}}, {16, 1, false, {2, 50, 1}},
      {16, 1, true, none},        {64, 3, false, {4, 3, 0}},  {64, 3, true, {5, 10, 3}},  {65, 3, true, {5, 11, 3}},
      {66, 9, false, {4, 9, 0}},  {66, 9, true, {5, 11, 9}},  {17, 0, false, none},       {0, 0, true, none},
  };
  // Different types may share the middle number: extended 65 and 66 both give 11, and only the
  // subtype tells their keys apart.
  for (const Case& c : cases)
    EXPECT_EQ(mdr::type_key(c.type, c.subtype, c.extended), c.key)
        << int(c.type) << "/" << int(c.subtype) << (c.extended ? " extended" : "");
}

// Writes through the trimmer's output and hands back what it wrote.
using mdrtest::Written;

TEST(MdrTypes, KeptKeysChooseTheRecordsOfEachTableAtAnySize) {
  mapkit::Mdr m = ListFamily(1);
  // Of these four records only the first and last match key (2, 7, 0). The second differs in
  // subtype, the third in type, and the repeated one must be written twice.
  m.typeTables[4] = {20, 0, {{7, 0}, {7, 1}, {9, 0}, {7, 0}}};  // records above 12 bytes
  m.typeTables[2] = {2, 0, {{7, 0}}};
  m.typeTables[3] = {3, 0, {{7, 0}, {8, 5}}};
  const std::string source = mapkit::WriteMdr(m);
  Index index(source);
  auto t = MakeTrimmer(index);
  t->estimate_size({100});
  t->kept_types().insert(mdr::type_key(9, 7, false));  // (2, 7, 0)
  t->kept_types().insert({0, 7, 0});
  // The record it keeps is {8, 5}, although the key has subtype 0: keys of table 4 carry the type
  // alone.
  t->kept_types().insert({4, 8, 0});
  const MDB_mdr_section_type& s4 = index.ctx().sections[4];
  // The second argument is the first number of the key, not the section number: 2 selects MDR4, 4
  // selects MDR3 and 0 selects MDR2.
  const std::string mdr4 = Written(*t, [&] { return t->write_type_index(0, 2); });
  // Records are 20 bytes, so the fourth starts at 60. Kept records are copied in source order and
  // closed up.
  EXPECT_EQ(mdr4, source.substr(s4.offset, 20) + source.substr(s4.offset + 60, 20));
  EXPECT_EQ(mdr4[0], 7);
  EXPECT_EQ(mdr4[19], 0);
  const MDB_mdr_section_type& s3 = index.ctx().sections[3];
  EXPECT_EQ(Written(*t, [&] { return t->write_type_index(0, 4); }), source.substr(s3.offset + 3, 3));
  EXPECT_EQ(Written(*t, [&] { return t->write_type_index(0, 0); }).size(), 2u);
  EXPECT_EQ(Written(*t, [&] { return t->write_type_index(0, 3); }).size(), 0u);  // MDR32 empty
  // Table 1 has no type index to write, which is a caller's error and not an empty result.
  EXPECT_THROW(t->write_type_index(0, 1), mdr::Assert_t);
}

TEST(MdrCopies, Mdr30AndMdr31CopyByteForByteWithTheirTails) {
  mapkit::Mdr m = ListFamily(2);
  // 27 bytes make three records of 9. The tail is a separate run of bytes whose offset and length
  // are in extra[0] and extra[1].
  m.tailed[30] = {9, 0x1234, std::string(27, 'r'), std::string(5000, 't')};  // records above 4 bytes
  m.tailed[31] = {2, 0x55, "abcd", "xyz"};
  m.typeTables[2] = {2, 0, {{1, 0}}};
  const std::string source = mapkit::WriteMdr(m);
  Index index(source);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  t->trim(out.wstring(), {200}, nullptr, nullptr);
  const std::string written = vdtest::ReadFileBytes(out);
  Index back(written);
  ASSERT_EQ(back.status(), MDB_OK);
  for (int k : {30, 31}) {
    SCOPED_TRACE(k);
    const MDB_mdr_section_type& a = index.ctx().sections[k];
    const MDB_mdr_section_type& b = back.ctx().sections[k];
    EXPECT_EQ(b.length, a.length);
    EXPECT_EQ(b.record_size, a.record_size);
    EXPECT_EQ(b.flags, a.flags);
    EXPECT_EQ(b.extra[1], a.extra[1]);
    // The tail's offset cannot equal the source's, since the section moves. It is rewritten to
    // point just behind the copied records.
    EXPECT_EQ(b.extra[0], b.offset + b.length);
    EXPECT_EQ(written.substr(b.offset, b.length), source.substr(a.offset, a.length));
    EXPECT_EQ(written.substr(b.extra[0], b.extra[1]), source.substr(a.extra[0], a.extra[1]));
  }
  // The one record of MDR2 has a type that the trim did not keep, so the section ends up empty
  // while 30 and 31 are copied whatever the selection.
  EXPECT_EQ(back.ctx().sections[2].length, 0u);
}

TEST(MdrCopies, ALengthThatIsNotAMultipleOfTheRecordSizeFailsTheCopyCheck) {
  mapkit::Mdr m = ListFamily(1);
  // Six bytes in records of 4 leave a remainder of 2.
  m.tailed[31] = {4, 0, "abcdef", "t"};
  Index index(m);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "out.mdr";
  EXPECT_THROW(t->trim(out.wstring(), {100}, nullptr, nullptr), mdr::Assert_t);
  // A failed trim leaves neither the finished file nor its partial one behind.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
}

TEST(MdrCopies, Mdr42AndTheHeaderStringCopyWholeAndAFailedReadEndsTheRun) {
  mapkit::Mdr m = ListFamily(1);
  // Slot 44 of the test kit is what the trimmer calls 42, as the descriptor checks below show.
  // 5000 is not a multiple of 7, and this copy accepts that, unlike the one for section 31.
  m.raw[44] = {std::string(5000, 'q'), 7, 0x42};
  m.string620 = "THE STRING AT 620";
  const std::string source = mapkit::WriteMdr(m);
  {
    Index index(source);
    auto t = MakeTrimmer(index);
    t->estimate_size({100});
    const std::string copy = Written(*t, [&] {
      // Each writer takes its start offset and returns the bytes it wrote, so the string begins at
      // 5000, and that offset is what header field 620 must hold.
      const std::uint32_t n = t->copy_mdr42(0);
      return n + t->copy_header_string(n);
    });
    EXPECT_EQ(copy, std::string(5000, 'q') + "THE STRING AT 620" + '\0');
    EXPECT_EQ(mdr::descriptor_offset(t->header(), 42), 0u);
    EXPECT_EQ(mdr::descriptor_length(t->header(), 42), 5000u);
    EXPECT_EQ(mdr::descriptor_record_size(t->header(), 42), 7u);
    EXPECT_EQ(mdr::descriptor_flags(t->header(), 42), 0x42u);
    EXPECT_EQ(mdr::get_u32(t->header(), 620), 5000u);
  }
  {
    // The string runs to the file's end without its zero; MDR42 past the end.
    std::string cut = source.substr(0, source.size() - 1);  // the string at 704 loses its zero
    for (int i = 0; i < 4; ++i) cut[704 + i] = '\0';          // and is no longer named
    std::uint32_t at620 = 0;
    // The header field is little-endian and gives the string's offset in the file.
    for (int i = 0; i < 4; ++i) at620 |= std::uint32_t{static_cast<std::uint8_t>(cut[620 + i])} << (8 * i);
    // The text has 17 characters, so this overwrites its closing zero.
    cut[at620 + 17] = 'X';  // the string at 620 now runs to the file's end
    for (int i = 0; i < 4; ++i) cut[628 + i] = '\xFF';  // MDR42 of a length past the end
    Index index(cut);
    // Opening does not notice either defect; they surface only when the copy reads the data.
    ASSERT_EQ(index.status(), MDB_OK);
    auto t = MakeTrimmer(index);
    t->estimate_size({100});
    t->open_output((mdrtest::OutFolder() / "cut.bin").wstring());
    EXPECT_THROW(t->copy_header_string(0), mdr::Exception_t);
    EXPECT_THROW(t->copy_mdr42(0), mdr::Exception_t);
  }
  {
    mapkit::Mdr none = ListFamily(1);
    Index index(none);
    auto t = MakeTrimmer(index);
    t->estimate_size({100});
    // Without a string nothing is written and the field stays 0, even though the offset passed in
    // is 10.
    EXPECT_EQ(Written(*t, [&] { return t->copy_header_string(10); }).size(), 0u);
    EXPECT_EQ(mdr::get_u32(t->header(), 620), 0u);
  }
}

TEST(MdrStreets, StreetRecordsTakeTheNewMapWidthAndAreZeroFilledToTheRecordSize) {
  mapkit::Mdr m = ListFamily(2);
  m.streetFlags = 0x20;
  for (auto& s : m.streets) s.chars = 3;
  Index index(m);
  auto t = MakeTrimmer(index);
  t->estimate_size({100, 200});
  MDB_mdr_street_type street{};
  EXPECT_EQ(t->read_street_record(street, 4, mdr::kListMdr7), MDB_OK);
  EXPECT_EQ(street.map, 2u);
  EXPECT_EQ(t->read_street_record(street, 1, mdr::kListMdr22), MDB_OK);
  // MDR5 is not a street list, so the read reports failure through its status and does not throw.
  EXPECT_EQ(t->read_street_record(street, 1, mdr::kListMdr5), MDB_FAIL);
  // The fields take 1 byte of map, 3 of the second number, 1 of the third and 2 of the last: 7 in
  // all. At record size 8 one zero byte fills each record, and 0xABCDEF is cut to 0xCDEF by the
  // two-byte width passed to the writer.
  mdr::set_descriptor_record_size(t->header(), 7, 8);
  const std::string out = Written(*t, [&] {
    return t->write_street_records({{1, 0x800123, 3, 0xABCDEF, 0}, {2, 0x000456, 0, 0x11, 0}}, 0, 2);
  });
  EXPECT_EQ(out, Le(1, 1) + Le(0x800123, 3) + Le(3, 1) + Le(0xCDEF, 2) + Le(0, 1) + Le(2, 1) + Le(0x456, 3) +
                     Le(0, 1) + Le(0x11, 2) + Le(0, 1));
  // Six bytes cannot hold the seven of the fields, so the writer refuses before records could
  // overlap.
  mdr::set_descriptor_record_size(t->header(), 7, 6);
  EXPECT_THROW(Written(*t, [&] { return t->write_street_records({{1, 0, 0, 0, 0}}, 0, 2); }), mdr::Assert_t);
}

// --- prefix indexes ---------------------------------------------------------------------

mdr::prefix_item_t Item(const std::string& prefix, std::uint32_t record) {
  mdr::prefix_item_t item;
  // At most 16 characters are taken; longer prefixes are cut silently.
  for (std::size_t i = 0; i < prefix.size() && i < 16; ++i) item.prefix[i] = static_cast<std::uint8_t>(prefix[i]);
  item.record = record;
  return item;
}

TEST(MdrPrefixIndexes, TheFlagsWordAndItsRefusals) {
  EXPECT_EQ(mdr::prefix_index_flags(200, 4, 4), 1 | (0 << 1) | (3 << 3) | (3 << 8));
  // 70000 needs 3 number bytes, stored less one as 2 at bit 1. The record size 4 + 3 is stored
  // less two as 5 at bit 3, the prefix length less one as 3 at bit 8, and the cut length 2 as it
  // is at bit 12. An uncut prefix leaves that last field 0, as in the case above.
  EXPECT_EQ(mdr::prefix_index_flags(70000, 4, 2), 1 | (2 << 1) | (5 << 3) | (3 << 8) | (2 << 12));
  // Number 0 still gets one byte, so the record size is 1 + 1 and its field is 0.
  EXPECT_EQ(mdr::prefix_index_flags(0, 1, 1), 1 | (0 << 3));
  EXPECT_THROW(mdr::prefix_index_flags(1, 16, 16), mdr::Assert_t);
  EXPECT_THROW(mdr::prefix_index_flags(1, 10, 8), mdr::Assert_t);
  EXPECT_THROW(mdr::prefix_index_flags(1, 10, 0), mdr::Assert_t);
}

TEST(MdrPrefixIndexes, PlainEntriesWriteTheirLengthFlagsAndCutPrefixes) {
  Index index(ListFamily(1));
  auto t = MakeTrimmer(index);
  EXPECT_EQ(Written(*t, [&] { return t->write_prefix_indexes(0); }).size(), 0u);  // none registered
  const std::uint16_t empty = mdr::prefix_index_flags(9, 2, 2);
  // Registering returns the running count of entries. An entry without items is still written: its
  // length covers only the two flag bytes, and 2 * 2 + 1 gives 0x05.
  EXPECT_EQ(t->register_prefix_index({empty, 0, 0, {}}), 1u);
  const std::uint16_t cut = mdr::prefix_index_flags(300, 4, 2);
  // Cutting to 2 turns both prefixes into "AB" with two zeros. The equal results are not merged,
  // because each still leads to its own record.
  EXPECT_EQ(t->register_prefix_index({cut, 0, 0, {Item("ABCD", 1), Item("ABXY", 300)}}), 2u);
  const std::string out = Written(*t, [&] { return t->write_prefix_indexes(0); });
  EXPECT_EQ(out, std::string("\x05") + Le(empty, 2) + std::string(1, static_cast<char>((2 * 6 + 2) * 2 + 1)) +
                     Le(cut, 2) + "AB" + std::string(2, '\0') + Le(1, 2) + "AB" + std::string(2, '\0') + Le(300, 2));
}

TEST(MdrPrefixIndexes, A128ItemEntryOfRecordSize3HasATwoByteLength) {
  Index index(ListFamily(1));
  auto t = MakeTrimmer(index);
  std::vector<mdr::prefix_item_t> items;
  for (std::uint32_t i = 0; i < 128; ++i) items.push_back(Item(std::string(2, static_cast<char>('A' + i % 26)), i + 1));
  t->register_prefix_index({mdr::prefix_index_flags(128, 2, 2), 0, 0, items});
  const std::string out = Written(*t, [&] { return t->write_prefix_indexes(0); });
  // 128 records of 3 bytes and 2 bytes of flags make 386, above the 127 that one length byte can
  // carry. The two-byte code is 386 * 4 + 2 = 1546.
  EXPECT_EQ(out.substr(0, 2), Le(1546, 2));
  EXPECT_EQ(out.size(), 2u + 386u);
}

TEST(MdrPrefixIndexes, PlainEntriesThatDoNotAddUpAreRefused) {
  Index index(ListFamily(1));
  auto t = MakeTrimmer(index);
  // A record size in the flags that is not prefix plus number bytes.
  t->register_prefix_index({static_cast<std::uint16_t>(1 | (5 << 3) | (1 << 8)), 0, 0, {Item("A", 1)}});
  // Registering accepts the entry as it is; the mismatch is found only on writing.
  EXPECT_THROW(Written(*t, [&] { return t->write_prefix_indexes(0); }), mdr::Exception_t);
}

TEST(MdrPrefixIndexes, SplitEntriesWriteTheirAreasBlocksAndStopOnBlocksThatDoNotDivide) {
  const auto make = [](Index& index) {
    auto t = MakeTrimmer(index);
    t->register_prefix_index({0x8000, 1, mdr::kListMdr21, {Item("AA", 1), Item("AB", 2), Item("B", 3)}});
    // Each block gives prefix length, byte offset and number width. The first area covers bytes 0
    // to 6 with two records of 2 + 1, the second is empty, and the third covers 6 to 9 with one
    // record of 1 + 2. A block ends where the next used one starts, the last one at the total.
    t->area_prefix_blocks() = {{2, 0, 1}, {0, 0, 0}, {1, 6, 2}};
    t->set_split_prefix_total(9);
    return t;
  };
  {
    Index index(ListFamily(1));
    auto t = make(index);
    const std::string out = Written(*t, [&] { return t->write_prefix_indexes(0); });
    // 13 is 2 bytes of flags, 2 for the number after them and 9 of records.
    EXPECT_EQ(out, Le(13 * 2 + 1, 1) + Le(0x8000, 2) + Le(1, 2) + "AA" + Le(1, 1) + "AB" + Le(2, 1) + "B" + Le(3, 2));
  }
  {
    Index index(ListFamily(1));
    auto t = make(index);
    t->area_prefix_blocks()[2].prefix_offset = 5;  // a first block of 5 bytes in records of 3
    EXPECT_THROW(Written(*t, [&] { return t->write_prefix_indexes(0); }), mdr::Exception_t);
  }
  {
    Index index(ListFamily(1));
    auto t = make(index);
    // The last block now spans 6 to 12, room for two records, but only one item is left for it.
    t->set_split_prefix_total(12);  // one item more than the entry holds
    EXPECT_THROW(Written(*t, [&] { return t->write_prefix_indexes(0); }), mdr::Exception_t);
  }
}

}  // namespace

namespace {

TEST(MdrOrder, StringsSortByTheDirectorysSortTableOrByteByByte) {
  const auto folder = mdrtest::OutFolder() / "index";
  mapkit::WriteMdrIndexFolder(folder, mdrtest::kName, ListFamily(2), true);
  mpl::MapDirectory_t directory(7, mpl::OpenBundleDatabase(folder.wstring()), L"FAMILY01");
  mdr::trimmer_t t(directory);  // the directory's context, its sort table open
  EXPECT_FALSE(t.no_prefix_tables());
  // Estimating again with the same maps must not add to the first result.
  EXPECT_EQ(t.estimate_size({100, 200}), t.estimate_size({100, 200}));
  const MDB_srt_info_type* srt = directory.GetSearchContext();
  ASSERT_TRUE(MDB_file_is_open(srt->file));
  EXPECT_TRUE(mdr::srt_less(srt, "apple", "BERRY"));  // lower case weighs as its capital
  EXPECT_FALSE(mdr::srt_less(srt, "BERRY", "apple"));
  // Without a sort table the bytes decide: 'a' is 0x61 and 'B' is 0x42, so the order is the
  // reverse of the one above.
  EXPECT_FALSE(mdr::srt_less(nullptr, "apple", "BERRY"));
  // As a signed char 0xC9 would be negative and sort before 'Z'.
  EXPECT_TRUE(mdr::srt_less(nullptr, "Z", "\xC9"));  // bytes compare unsigned
  EXPECT_TRUE(mdr::srt_less(nullptr, "AB", "ABC"));
  // Equal strings must not be less than each other, or the function could not serve as an ordering
  // for std::sort.
  EXPECT_FALSE(mdr::srt_less(nullptr, "AB", "AB"));
}

}  // namespace
