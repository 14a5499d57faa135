// The plain text functions the map engine calls: conversions in place,
// copies and removals within text buffers, character classes and case, and
// the engine's language code of a Windows language.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mpl/MPL_LabelServices.h"

namespace {

std::u16string WideOf(const char* buffer) { return std::u16string(reinterpret_cast<const char16_t*>(buffer)); }

TEST(TextCallbacks, ConversionsInPlaceKeepATerminator) {
  alignas(char16_t) char buffer[8] = "ABCDEF";
  EXPECT_EQ(MDB_convert_to_wide(buffer, sizeof buffer, 1252), 1);
  EXPECT_EQ(WideOf(buffer), u"ABC");  // three characters and a terminator in 8 bytes
  alignas(char16_t) char accents[16] = "CAF\xC9";
  MDB_convert_to_wide(accents, sizeof accents, 1252);
  EXPECT_EQ(WideOf(accents), u"CAF\u00C9");
  EXPECT_TRUE(MDB_convert_to_narrow(accents, sizeof accents, 1252));
  EXPECT_STREQ(accents, "CAF\xC9");
  alignas(char16_t) char cut[16] = {};
  const char16_t wide[] = u"ABCDEFG";
  std::memcpy(cut, wide, 14);
  EXPECT_TRUE(MDB_convert_to_narrow(cut, 4, 1252));
  EXPECT_STREQ(cut, "AB");  // the two units that 4 bytes hold
  EXPECT_EQ(MDB_wide_char_at("CAF\xC9", 3, 1252), 0xC9u);
  EXPECT_EQ(MDB_wide_char_at("CAF\xC9", 4, 1252), 0u);
  EXPECT_EQ(MDB_get_wide_code_page(), 1200);
}

TEST(TextCallbacks, CopyFillsWithZerosAndTerminatesAboveOneByte) {
  char one[4] = {'x', 'x', 'x', 'x'};
  MDB_str_copy(one, "AB", 1);
  EXPECT_EQ(one[0], 'A');  // one byte, no terminator
  EXPECT_EQ(one[1], 'x');
  char four[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  MDB_str_copy(four, "ABCDEFG", 4);
  EXPECT_STREQ(four, "ABC");
  EXPECT_EQ(four[4], 'x');
  char padded[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  MDB_str_copy(padded, "A", 5);
  EXPECT_EQ(std::string(padded, 5), std::string("A\0\0\0\0", 5));
}

TEST(TextCallbacks, RemovalNeverMovesBytesBeyondTheTerminator) {
  struct Case {
    const char* text;
    std::uint32_t first, second, count;
    const char* result;
  } cases[] = {
      {"MAIN STREET", 4, 5, 7, "MAINSTREET"},
      {"MAIN STREET", 0, 5, 7, "STREET"},
      {"ABC", 1, 1, 2, "ABC"},    // first not below second
      {"ABC", 2, 1, 2, "ABC"},
      {"ABC", 1, 2, 50, "AC"},    // a count past the end moves the terminator only
      {"ABC", 1, 9, 3, "A"},      // a second position past the end cuts the text
      {"ABC", 7, 9, 3, "ABC"},
  };
  for (const Case& c : cases) {
    char text[24];
    std::memset(text, '#', sizeof text);
    std::strcpy(text, c.text);
    MDB_str_remove(nullptr, text, c.first, c.second, c.count, 1252);
    EXPECT_STREQ(text, c.result) << c.text << ' ' << c.first << ' ' << c.second;
    EXPECT_EQ(text[sizeof text - 1], '#');
  }
}

TEST(TextCallbacks, CharacterClassesAndCase) {
  EXPECT_TRUE(MDB_is_alnum('A', 1252));
  EXPECT_TRUE(MDB_is_alnum(0xC9, 1252));
  EXPECT_FALSE(MDB_is_alnum('-', 1252));
  EXPECT_TRUE(MDB_is_digit('7', 1252));
  EXPECT_FALSE(MDB_is_digit('A', 1252));
  EXPECT_TRUE(MDB_is_ascii(127));
  EXPECT_FALSE(MDB_is_ascii(128));
  EXPECT_EQ(MDB_to_upper('a', 1252), static_cast<std::uint32_t>('A'));
  EXPECT_EQ(MDB_to_upper(0xE9, 1252), 0xC9u);
  EXPECT_EQ(MDB_to_upper('7', 1252), static_cast<std::uint32_t>('7'));  // no upper-case form
  EXPECT_EQ(MDB_to_upper(0x3B1, 1253), 0x391u);                         // Greek alpha
}

TEST(TextCallbacks, LanguageCodesOfWindowsLanguages) {
  struct Case {
    unsigned lcid;
    std::uint8_t code;
  } cases[] = {
      {0x0409, 4},  {0x0809, 4},  {0x0407, 2},  {0x040C, 1},  {0x0413, 3},  {0x0411, 37}, {0x0412, 36},
      {0x0404, 39}, {0x0804, 38}, {0x0416, 35}, {0x0816, 16}, {0x041D, 7},  {0x0424, 24},
      // Outside the table: no preference, never a failure.
      {0x0C04, 0},  {0x0C16, 0},  {0x0401, 0},  {0x0000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MDB_get_language(c.lcid), c.code) << std::hex << c.lcid;
  MPL_MdbSetLanguage(9);
  EXPECT_EQ(MDB_get_language(), 9);
  MPL_MdbSetLanguage(-1);
}

}  // namespace
