/*
 * Writes the stream forms into an in-memory stream, compares the bytes or their number, and reads
 * the values back from the same stream. One DocContext_t wraps the output side and a second the
 * input side; both must carry the same two versions, since nothing in the bytes tells them. The
 * first version decides how text is encoded, the second whether an unset optional is padded to its
 * full size. Read targets mostly start with some other value, so a reader that leaves its target
 * alone is caught.
 */
#include "vdb/records/VDB_StreamForms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_TimeSpan.h"
#include "win/WIN_Locale.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(StreamForms, TextByFormatVersion) {
  struct Case {
    std::wstring text;
    std::uint16_t formatVersion;
    Bytes bytes;
  } cases[] = {
      {L"abc", 109, {0x61, 0x62, 0x63, 0x00}},
      {L"", 109, {0x00}},
      {L"\u00e9", 109, {0xC3, 0xA9, 0x00}},
      {L"\u00e9", 108, {0xE9, 0x00}},  // in the ANSI code page 1252
  };
  for (const Case& c : cases) {
    // Before 109 the text goes out in the machine's ANSI code page, so the single byte 0xE9 holds
    // only where that page is 1252; from 109 on it is UTF-8 and the case runs anywhere.
    if (c.formatVersion < 109 && win::GetAnsiCodePage() != 1252) continue;
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), c.formatVersion, 102);
    vdb::WriteText(c.text, out);
    EXPECT_EQ(stream.GetData(), c.bytes);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), c.formatVersion, 102);
    std::wstring back = L"old";
    vdb::ReadText(back, in);
    EXPECT_EQ(back, c.text);
  }
}

TEST(StreamForms, TextOutsideTheAnsiCodePageSurvivesOnlyFrom109) {
  const std::wstring text = L"\u05d0\u65e5";  // Hebrew and Kanji: in no ANSI code page
  for (std::uint16_t version : {108, 109}) {
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, 102);
    vdb::WriteText(text, out);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, 102);
    std::wstring back;
    vdb::ReadText(back, in);
    // Asks for both directions: 109 has to bring the text back whole, and 108 has to lose
    // something, so the comparison must come out false there.
    EXPECT_EQ(back == text, version == 109) << version;
  }
}

TEST(StreamForms, NamesComeBackTrimmedAndKeyed) {
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 109, 102);
  vdb::Name_t spaced;
  spaced.SetText(L" camp ");
  vdb::WriteName(spaced, out);
  // Trimming belongs to the read: both spaces (0x20) are in the bytes, and ReadName drops them and
  // makes the key from what is left.
  EXPECT_EQ(stream.GetData(), (Bytes{0x20, 0x63, 0x61, 0x6D, 0x70, 0x20, 0x00}));

  vdb::DocContext_t in(static_cast<bin::istream&>(stream), 109, 102);
  vdb::Name_t back(L"old");
  vdb::ReadName(back, in);
  EXPECT_EQ(back.GetText(), L"camp");
  EXPECT_EQ(back.GetKey(), L"CAMP");

  // A cut-off text, or a stream that has failed already, changes nothing.
  bin::stringstream cut(Bytes{0x61, 0x62});
  vdb::DocContext_t cutIn(static_cast<bin::istream&>(cut), 109, 102);
  vdb::Name_t kept(L"kept");
  vdb::ReadName(kept, cutIn);
  EXPECT_EQ(kept.GetText(), L"kept");
  // The two bytes lack the closing 0x00, so the read runs off the end and sets the fail state; the
  // next call then meets a stream that has already failed.
  EXPECT_TRUE(cut.fail());
  vdb::ReadName(kept, cutIn);
  EXPECT_EQ(kept.GetText(), L"kept");
}

// An unset value costs nine bytes under data version 101 (flag and eight bytes of padding) but one
// under 102; a set value takes nine in both.
TEST(StreamForms, OptionalDoubleByDataVersion) {
  struct Case {
    std::uint16_t dataVersion;
    glo::Optional_t<double> value;
    std::size_t size;
  } cases[] = {{101, {}, 9}, {102, {}, 1}, {101, 2.5, 9}, {102, 2.5, 9}};
  for (const Case& c : cases) {
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 109, c.dataVersion);
    vdb::WriteOptionalDouble(out, c.value);
    EXPECT_EQ(stream.GetSize(), c.size);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), 109, c.dataVersion);
    glo::Optional_t<double> back = 7.0;
    vdb::ReadOptionalDouble(in, back);
    EXPECT_TRUE(back == c.value);
    // Nothing may be left over: a reader that stopped after the flag of an unset value under 101
    // would leave eight bytes for the next field to trip over.
    EXPECT_EQ(stream.Remaining(), 0);
  }
}

// The 8-byte forms: a time span is its seconds as a double, a 64-bit number
// its two u32 halves, low half first (the same bytes as a little-endian u64).
TEST(StreamForms, OptionalEightByteForms) {
  struct Case {
    std::uint16_t dataVersion;
    glo::Optional_t<double> seconds;
    // The flag comes first, then the double with its low byte first: 1.5 is 0x3FF8000000000000, so
    // its bytes end in F8 3F, and -2.0 is 0xC000000000000000, ending in C0.
    Bytes bytes;
  } cases[] = {
      {101, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {102, {}, {0}},
      {102, 1.5, {1, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {101, -2.0, {1, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
  };
  for (const Case& c : cases) {
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 109, c.dataVersion);
    glo::Optional_t<glo::TimeSpan_t> span;
    if (c.seconds.IsSet()) span = glo::TimeSpan_t(c.seconds.Get());
    vdb::WriteOptional8(out, span);
    EXPECT_EQ(stream.GetData(), c.bytes);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), 109, c.dataVersion);
    glo::Optional_t<glo::TimeSpan_t> back = glo::TimeSpan_t(99.0);
    vdb::ReadOptionalTimeSpan(in, back);
    ASSERT_TRUE(in.GetInput().good());
    EXPECT_EQ(back.IsSet(), c.seconds.IsSet());
    if (back.IsSet()) {
      EXPECT_EQ(back.Get().GetSeconds(), c.seconds.Get());
    }
    EXPECT_EQ(stream.Remaining(), 0);
  }

  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 113, 102);
  vdb::WriteOptional8(out, glo::Optional_t<std::uint64_t>(0x0102030405060708ull));
  // The low half 0x05060708 gives 8, 7, 6, 5 and the high half 0x01020304 then gives 4, 3, 2, 1.
  EXPECT_EQ(stream.GetData(), (Bytes{1, 8, 7, 6, 5, 4, 3, 2, 1}));
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), 113, 102);
  glo::Optional_t<std::uint64_t> back;
  vdb::ReadOptionalUInt64(in, back);
  EXPECT_TRUE(back == glo::Optional_t<std::uint64_t>(0x0102030405060708ull));
}

TEST(StreamForms, OptionalBoolAndByte) {
  struct Case {
    std::uint16_t dataVersion;
    glo::Optional_t<bool> value;
    Bytes bytes;
  } cases[] = {{101, {}, {0, 0}}, {102, {}, {0}}, {101, true, {1, 1}}, {102, true, {1, 1}}, {102, false, {1, 0}}};
  for (const Case& c : cases) {
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 109, c.dataVersion);
    vdb::WriteOptionalBool(out, c.value);
    EXPECT_EQ(stream.GetData(), c.bytes);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), 109, c.dataVersion);
    glo::Optional_t<bool> back = true;
    vdb::ReadOptionalBool(in, back);
    EXPECT_TRUE(back == c.value);
    EXPECT_EQ(stream.Remaining(), 0);
  }

  // A stored byte of 7 reads back as 7, and as a bool it is true; a presence
  // byte other than 1 still means present.
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 109, 102);
  vdb::WriteOptionalByte(out, glo::Optional_t<std::uint8_t>(7));
  EXPECT_EQ(stream.GetData(), (Bytes{1, 7}));
  glo::Optional_t<std::uint8_t> byte;
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), 109, 102);
  vdb::ReadOptionalByte(in, byte);
  EXPECT_TRUE(byte == glo::Optional_t<std::uint8_t>(7));
  bin::stringstream again(Bytes{5, 7});
  vdb::DocContext_t inBool(static_cast<bin::istream&>(again), 109, 102);
  glo::Optional_t<bool> flag;
  vdb::ReadOptionalBool(inBool, flag);
  // Both odd bytes collapse: 5 counts as present and 7 becomes plain true, so the value equals one
  // set from true.
  EXPECT_TRUE(flag == glo::Optional_t<bool>(true));
}

}  // namespace
