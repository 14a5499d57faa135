// The label reader in every encoding, escapes, the word dictionary, tagged
// text and the text options.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/LabelsFixture.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Hex;
using mpltest::ReadLabel;

// Opens a small built map and reads its labels back. A test collects labels in a LabelData, whose
// Add returns the reference to read by, builds a map from the bytes, calls Open and then reads.
// The same m_map is opened again when a test needs another encoding or section, so references and
// Start values belong to the map opened last.
class LabelReader : public ::testing::Test {
 protected:
  void Open(const mapkit::Map& m) { ASSERT_EQ(m_map.Open(m), MDB_OK); }
  // Turns a reference into the position that the reader's next value is measured from. The shift
  // scales the reference before the offset is added: with a shift of 1, reference 3 lies 6 bytes
  // into the label data.
  std::uint32_t Start(std::uint32_t ref) { return m_map->lbl.label_offset + (ref << m_map->lbl.label_shift); }
  mpltest::OpenMap m_map;
};

TEST_F(LabelReader, SixBitTextShiftsAndEnds) {
  mapkit::LabelData d;
  // The bits are 000001 000010 1111: codes 1 and 2, then just four bits. Codes from 48 up end the
  // text and start with two ones, so the end is known without a third byte and next is Start + 2.
  const std::uint32_t ab = d.Add(Hex("04 2F"));  // A, B, then an end code seen early
  // Code 27 shifts the letter after it to lower case, so 27, 1 reads as "a". Code 28 selects
  // another set, in which 32 is the degree sign.
  const std::uint32_t lower = d.Add(mapkit::SixBitCodes({27, 1}));
  const std::uint32_t degree = d.Add(mapkit::SixBitCodes({28, 32}));
  // An end code straight after a shift still ends the label, giving an empty text and no error.
  const std::uint32_t ended = d.Add(mapkit::SixBitCodes({28, 48}));
  std::string long200;
  for (int i = 0; i < 20; ++i) long200 += "ABCDEFGHIJ";
  const std::uint32_t longRef = d.Add(mapkit::SixBitLabel(long200));
  const std::uint32_t mixed = d.Add(mapkit::SixBitLabel("I\x1D" "95 \x1E" "ab"));
  Open(mpltest::LabelMap(6, d.bytes()));
  std::string text;
  std::uint32_t next = 0;
  ASSERT_EQ(ReadLabel(m_map.get(), ab, &text, 152, 0, &next), MDB_OK);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(next, Start(ab) + 2);
  ASSERT_EQ(ReadLabel(m_map.get(), lower, &text), MDB_OK);
  EXPECT_EQ(text, "a");
  ASSERT_EQ(ReadLabel(m_map.get(), degree, &text), MDB_OK);
  EXPECT_EQ(text, "\xB0");
  ASSERT_EQ(ReadLabel(m_map.get(), ended, &text), MDB_OK);
  EXPECT_EQ(text, "");
  // Ten bytes hold nine characters and the closing zero. A plain text that is too long is cut and
  // still gives MDB_OK.
  ASSERT_EQ(ReadLabel(m_map.get(), longRef, &text, 10), MDB_OK);
  EXPECT_EQ(text, "ABCDEFGHI");
  ASSERT_EQ(ReadLabel(m_map.get(), mixed, &text, 152, MDB_TXT_KEEP_BOTH), MDB_OK);
  EXPECT_EQ(text, "I\x1D" "95 \x1E" "ab");
  std::uint8_t c = 0;
  // The shift codes 27 and 28 come back as the marker bytes 0xFC and 0xFD, and the end codes 48
  // and 63 as spaces. Codes run from 0 to 63, so 64 must fail.
  const std::pair<std::uint32_t, std::uint8_t> chars[] = {{0, 0x20}, {1, 'A'}, {27, 0xFC}, {28, 0xFD},
                                                          {32, '0'}, {45, 0x04}, {48, 0x20}, {63, 0x20}};
  for (const auto& [code, expected] : chars) {
    ASSERT_EQ(MDB_lbl_6bit_char(code, &c), MDB_OK);
    EXPECT_EQ(c, expected) << code;
  }
  EXPECT_EQ(MDB_lbl_6bit_char(64, &c), MDB_FAIL);
}

TEST_F(LabelReader, SevenAndEightBitTextWithEscapes) {
  mapkit::LabelData d7;
  const std::uint32_t seven = d7.Add(mapkit::SevenBitLabel("A\x08Z"));
  Open(mpltest::LabelMap(7, d7.bytes()));
  std::string text;
  std::uint32_t next = 0;
  ASSERT_EQ(ReadLabel(m_map.get(), seven, &text, 152, 0, &next), MDB_OK);
  EXPECT_EQ(text, "A Z");
  // Three 7-bit characters take 21 bits, so the next position is three bytes on. The control byte
  // 0x08 came out as a space.
  EXPECT_EQ(next, Start(seven) + 3);

  mapkit::LabelData d;
  // The escape 07 45 leaves no trace in the text, but its data byte stands after the label's zero.
  // Five bytes of label and one of data put next at Start + 6.
  const std::uint32_t one = d.Add(Hex("41 07 45 42 00"));
  const std::uint32_t three = d.Add(Hex("41 07 45 07 46 07 47 00"));
  const std::uint32_t sized = d.Add(Hex("41 07 05 03 42 00"));  // a length byte: 3 bytes of data
  const std::uint32_t control = d.Add(Hex("41 1A 7F 1E 42 00"));
  const std::uint32_t dbcs = d.Add(Hex("82 07 41 00"));
  Open(mpltest::LabelMap(9, d.bytes()));
  ASSERT_EQ(ReadLabel(m_map.get(), one, &text, 152, 0, &next), MDB_OK);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(next, Start(one) + 6);
  // The text itself is far shorter than the 152-byte buffer, so MDB_NO_ROOM here is about the
  // number of escapes: three in one label are too many.
  EXPECT_EQ(ReadLabel(m_map.get(), three, &text), MDB_NO_ROOM);
  ASSERT_EQ(ReadLabel(m_map.get(), sized, &text, 152, 0, &next), MDB_OK);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(next, Start(sized) + 6 + 3);
  ASSERT_EQ(ReadLabel(m_map.get(), control, &text, 152, MDB_TXT_KEEP_BOTH), MDB_OK);
  // The control bytes 0x1A and 0x7F turn into spaces, while the separator 0x1E is kept by the
  // option.
  EXPECT_EQ(text, "A  \x1E" "B");
  ASSERT_EQ(ReadLabel(m_map.get(), dbcs, &text), MDB_OK);
  EXPECT_EQ(text, "\x82");  // in 1252 the 0x07 opens an escape
  // Encoding 10 with code page 932: the 0x07 is a trail byte.
  Open(mpltest::LabelMap(10, d.bytes(), 932));
  ASSERT_EQ(ReadLabel(m_map.get(), dbcs, &text, 152, 0, &next), MDB_OK);
  EXPECT_EQ(text, "\x82\x07" "A");
  // Read as a two-byte character, 82 07 leaves no escape and so no data after the zero: next is
  // just past the four bytes of the label.
  EXPECT_EQ(next, Start(dbcs) + 4);
  // Encodings without texts.
  for (std::uint8_t encoding : {8, 13}) {
    // These encodings give MDB_OK with an empty text, not an error, even though the label data is
    // there.
    Open(mpltest::LabelMap(encoding, d.bytes()));
    ASSERT_EQ(ReadLabel(m_map.get(), one, &text), MDB_OK);
    EXPECT_EQ(text, "");
  }
}

TEST_F(LabelReader, ReferencesThatNameNoText) {
  // The labels are laid out for a shift of 1, which must agree with the labelShift set on the map
  // below, or ref would name another byte.
  mapkit::LabelData d(1);
  const std::uint32_t ref = d.Add(mapkit::EightBitLabel("X"));
  mapkit::Map m = mpltest::LabelMap(9, d.bytes());
  m.lbl.labelShift = 1;
  // A label in the RGN subfile, after its object data.
  m.rgn.data = Bytes(16, '\0') + mapkit::EightBitLabel("RGN");
  Open(m);
  std::string text = "?";
  // Reference 0 means no label and succeeds with an empty text, while 0xFFFFFFFF and references
  // past the data give MDB_ABSENT. The "?" set before shows that the text really is cleared.
  EXPECT_EQ(ReadLabel(m_map.get(), 0, &text), MDB_OK);
  EXPECT_EQ(text, "");
  EXPECT_EQ(ReadLabel(m_map.get(), 0xFFFFFFFF, &text), MDB_ABSENT);
  EXPECT_EQ(ReadLabel(m_map.get(), ref + 100, &text), MDB_ABSENT);
  ASSERT_EQ(ReadLabel(m_map.get(), ref, &text), MDB_OK);
  EXPECT_EQ(text, "X");
  // With the top bit set, the other 31 bits are a position in the file and not a scaled reference.
  // Adding 16 steps over the object data in front of the label.
  ASSERT_EQ(ReadLabel(m_map.get(), 0x80000000u | (m_map->rgn.data_offset + 16), &text), MDB_OK);
  EXPECT_EQ(text, "RGN");
  EXPECT_EQ(ReadLabel(m_map.get(), 0xFFFFFFF0u, &text), MDB_ABSENT);
  // A label without its end runs into the end of the label data.
  mapkit::Map cut = mpltest::LabelMap(9, Bytes(1, '\0') + "AB");
  Open(cut);
  // The reference itself is good here and the data runs out during reading, which gives MDB_FAIL
  // and not MDB_ABSENT.
  EXPECT_EQ(ReadLabel(m_map.get(), 1, &text), MDB_FAIL);
  // A shift of 40 is wider than the 32-bit reference, so the reader has to turn it down before it
  // shifts.
  m.lbl.labelShift = 40;
  Open(m);
  EXPECT_EQ(ReadLabel(m_map.get(), 1, &text), MDB_ABSENT);
}

TEST_F(LabelReader, CodedTextWithDictionaryWords) {
  // With a flat table of 8-bit codes each character takes one byte, so the positions expected
  // below can be counted by hand.
  const mapkit::Encoder flat(mapkit::FlatCodeTable(8));
  mapkit::LabelData d;
  const std::uint32_t street = d.Add(mapkit::CodedLabel("STREET", flat));
  const std::uint32_t road = d.Add(mapkit::CodedLabel("RD", flat));
  const std::uint32_t spaced = d.Add(mapkit::CodedLabel("MAIN\x80X", flat));
  const std::uint32_t joined = d.Add(mapkit::CodedLabel("MAIN\x81", flat));
  // Covers a word at the very start, one after a space and one before a separator. None of these
  // places gets a further space.
  const std::uint32_t afterSpace = d.Add(mapkit::CodedLabel("\x80 \x80\x1F" "A", flat));
  const std::uint32_t escaped = d.Add(mapkit::CodedLabel("A\x07\x45" "B", flat));
  mapkit::Map m = mpltest::LabelMap(11, d.bytes());
  m.lbl.common.headerLength = 306;
  // Each entry is three bytes: a label reference, with 0x800000 set for a word that stands apart.
  // Byte 0x80 therefore gives "MAIN STREET X" with spaces on both sides, and 0x81, without the
  // bit, joins up as "MAINRD".
  m.lbl.sections[292] = {mapkit::WordDictionary({{0x80, 0x800000 | street}, {0x81, road}}, 3), 3, std::nullopt};
  Open(m);
  std::string text;
  ASSERT_EQ(ReadLabel(m_map.get(), spaced, &text), MDB_OK);
  EXPECT_EQ(text, "MAIN STREET X");
  ASSERT_EQ(ReadLabel(m_map.get(), joined, &text), MDB_OK);
  EXPECT_EQ(text, "MAINRD");
  ASSERT_EQ(ReadLabel(m_map.get(), afterSpace, &text, 152, MDB_TXT_KEEP_BOTH), MDB_OK);
  EXPECT_EQ(text, "STREET STREET\x1F" "A");
  std::uint32_t next = 0;
  ASSERT_EQ(ReadLabel(m_map.get(), escaped, &text, 152, 0, &next), MDB_OK);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(next, Start(escaped) + 5 + 1);  // five coded bytes and one byte of data
  // A text longer than the buffer, and bytes the dictionary has no entry for.
  EXPECT_EQ(ReadLabel(m_map.get(), spaced, &text, 4), MDB_NO_ROOM);
  // Sixteen entries of three bytes remain, which no longer reach the one for byte 0x80.
  m.lbl.sections[292].data.resize(16 * 3);
  Open(m);
  EXPECT_EQ(ReadLabel(m_map.get(), spaced, &text), MDB_FAIL);
  // A dictionary record size outside 1-4.
  m.lbl.sections[292] = {mapkit::WordDictionary({}, 5), 5, std::nullopt};
  Open(m);
  EXPECT_EQ(ReadLabel(m_map.get(), spaced, &text), MDB_FAIL);
}

// A word the buffer cannot hold whole: the text ends inside the buffer at
// every size, and a text given as read is the start of the whole one. The buffers are exactly their size (a
// string would carry an end of its own past them), so the sanitizer build
// sees a read past the end.
TEST_F(LabelReader, DictionaryWordsCutByTheBufferEndInsideIt) {
  const mapkit::Encoder flat(mapkit::FlatCodeTable(8));
  mapkit::LabelData d;
  const std::uint32_t street = d.Add(mapkit::CodedLabel("STREET", flat));
  const std::uint32_t spaced = d.Add(mapkit::CodedLabel("MAIN\x80X", flat));
  mapkit::Map m = mpltest::LabelMap(11, d.bytes());
  m.lbl.common.headerLength = 306;
  m.lbl.sections[292] = {mapkit::WordDictionary({{0x80, 0x800000 | street}}, 3), 3, std::nullopt};
  Open(m);
  const std::string whole = "MAIN STREET X";
  // The text has 13 characters, so 14 is the first size that holds it with its zero. The loop runs
  // from 1 to 16 to cover both sides of that limit.
  for (std::uint32_t size = 1; size <= whole.size() + 3; ++size) {
    SCOPED_TRACE(size);
    // The filler is not zero, so a zero found in the buffer was written by the reader.
    std::vector<char> buffer(size, '\x7F');
    const int st = MDB_lbl_read_text(m_map.get(), spaced, buffer.data(), size, 0, nullptr);
    // The search stops at the buffer's size, so a text without an end shows up as a null pointer
    // and not as a read past the buffer.
    const auto* end = static_cast<const char*>(std::memchr(buffer.data(), 0, size));
    ASSERT_NE(end, nullptr);
    const std::string text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (size > whole.size()) {
      EXPECT_EQ(st, MDB_OK);
      EXPECT_EQ(text, whole);
    } else if (st == MDB_OK) {
      // A short text with MDB_OK must be a true beginning of the whole. With MDB_NO_ROOM just the
      // closing zero is required and the characters are not compared.
      EXPECT_EQ(whole.compare(0, text.size(), text), 0) << text;
    } else {
      EXPECT_EQ(st, MDB_NO_ROOM);
    }
  }
}

TEST_F(LabelReader, TaggedTextStartsWithItsLanguage) {
  mapkit::LabelData d;
  const std::uint32_t strasse = d.Add(mapkit::EightBitLabel("STRASSE"));
  // The label, then its tagged record: German (h 2), tokens H, the word, X.
  const std::uint32_t tagged = d.Add(mapkit::EightBitLabel("PLAIN") + mapkit::TaggedRecord({1, 2, 3}, 1, 0x04));
  const std::uint32_t badToken = d.Add(mapkit::EightBitLabel("P") + mapkit::TaggedRecord({9}, 1, 0x04));
  mapkit::Map m = mpltest::LabelMap(9, d.bytes());
  m.lbl.common.headerLength = 292;
  // Tokens count from 1: token 1 is H, token 2 the word behind the label reference and token 3 X.
  // Token 9 is past the table and fails. Bit 0 of the extra value switches tagged text on, and the
  // last part of the test clears it.
  m.lbl.sections[278] = {mapkit::TokenTable({'H', 0xC00000 | strasse, 'X'}), 3, 1 | (1u << 2)};
  Open(m);
  std::string text(16, '\0');
  std::uint32_t next = 0;
  ASSERT_EQ(MDB_lbl_read_text(m_map.get(), tagged, text.data(), 16, MDB_TXT_TAGGED, &next), MDB_OK);
  // The first byte is the language, so the characters start at index 1.
  EXPECT_EQ(text[0], 2);
  EXPECT_STREQ(text.c_str() + 1, "H STRASSEX");
  // "PLAIN" and its zero take six bytes and the tagged record five more, all of which the reader
  // steps over.
  EXPECT_EQ(next, Start(tagged) + 6 + 5);
  EXPECT_EQ(MDB_lbl_read_text(m_map.get(), badToken, text.data(), 16, MDB_TXT_TAGGED, nullptr), MDB_FAIL);
  // Without tagged text in the map the first two bytes are cleared.
  m.lbl.sections[278].extra = 1u << 2;
  Open(m);
  ASSERT_EQ(MDB_lbl_read_text(m_map.get(), tagged, text.data(), 16, MDB_TXT_TAGGED, nullptr), MDB_OK);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(text[1], 0);
}

// Each text is copied to a buffer, edited there in place by MDB_lbl_apply_options and compared.
// Byte 0x1D parts two names, leading bytes such as 0x01 or 0x05 stand for a shield prefix, and
// 0x1E and 0x1F mark the start and end of the short form. So HWY 1E 12 1F BYPASS gives "HWY 12
// BYPASS" plainly, "12" when short and " BYPASS" as suffix.
TEST(LabelOptions, MarkersSeparatorsAndShields) {
  struct Case {
    // The literals are split after a hex escape because the escape would otherwise swallow the
    // digits or letters A to F that follow: "\x01" "95" is three characters.
    const char* text;
    std::uint32_t options;
    const char* result;
  } cases[] = {
      {"MAIN\x1DSECOND", 0, "MAIN"},
      {"MAIN\x1DSECOND", MDB_TXT_SECOND_NAME, "SECOND"},
      {"MAIN\x1DSECOND", MDB_TXT_SECOND_ONLY, "SECOND"},
      {"MAIN", MDB_TXT_SECOND_ONLY, ""},
      {"MAIN\x1DSECOND", MDB_TXT_KEEP_BOTH, "MAIN\x1DSECOND"},
      {"\x01" "95", MDB_TXT_SHIELD, "I-95"},
      {"\x01" "95", MDB_TXT_SHIELD | MDB_TXT_SHORT, "95"},
      {"\x05" "7", MDB_TXT_SHIELD, " 7"},
      {"\x05" "7", MDB_TXT_SHIELD | MDB_TXT_SHIELD_HWY, "HWY 7"},
      {"\x02" "66", MDB_TXT_SHIELD | MDB_TXT_KEEP_MARKERS, "US \x1B" "66"},
      {"HWY\x1E" "12\x1F" "BYPASS", 0, "HWY 12 BYPASS"},
      {"HWY\x1E" "12\x1F" "BYPASS", MDB_TXT_SHORT, "12"},
      {"HWY 12\x1F" "BYPASS", MDB_TXT_SHORT, "HWY 12"},
      {"HWY\x1E" "12\x1F" "BYPASS", MDB_TXT_SUFFIX, " BYPASS"},
      {"HWY\x1C" "BYPASS", MDB_TXT_SUFFIX, "BYPASS"},
      {"HWY", MDB_TXT_SUFFIX, ""},
      {"A\x1B" "B\x1C" "C", 0, "ABC"},
      {"\x1E" "12\x1F", MDB_TXT_SPOT, " 12\x1F"},
      {"\x1E" "12\x1F", MDB_TXT_CONTOUR, "\x1E" "12\x1F"},
      {"\x1E" "12\x1F", MDB_TXT_KEEP_MARKERS, "\x1E" "12\x1F"},
  };
  for (const Case& c : cases) {
    char buffer[32] = {};
    // Copying one byte less than the size keeps the last zero of the cleared buffer, so the text
    // is ended whatever its length.
    std::strncpy(buffer, c.text, sizeof buffer - 1);
    MDB_lbl_apply_options(nullptr, buffer, sizeof buffer, c.options);
    EXPECT_STREQ(buffer, c.result) << c.text << " with " << std::hex << c.options;
  }
  // A prefix never overruns the buffer.
  char small[4] = "\x03" "7";
  MDB_lbl_apply_options(nullptr, small, sizeof small, MDB_TXT_SHIELD);
  // Four bytes hold "HWY" and the closing zero, so the number after the prefix is lost.
  EXPECT_STREQ(small, "HWY");
}

}  // namespace
