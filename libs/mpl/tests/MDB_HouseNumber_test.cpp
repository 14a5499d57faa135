// House-number texts in every format.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mpl/MDB_pub_lib_eplt.h"

namespace {

std::string Text(std::int32_t n, std::uint8_t format, std::uint32_t size = 16) {
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  MDB_format_house_number(buffer, size, n, format);
  EXPECT_EQ(buffer[size - 1], '\0');
  return buffer;
}

TEST(MdbHouseNumber, EveryForm) {
  struct Case {
    std::uint8_t format;
    std::int32_t number;
    const char* text;
  } cases[] = {
      {0x00, 1234, "1234"},    {0x01, 12, "A12"},         {0x21, 12, "B12"},       {0xE4, 3, "`3"},
      {0x05, 10, "N10"},       {0x85, 10, " 10"},         {0x26, 7, "7W"},         {0x47, 12345, "12E345"},
      {0x68, 12345, "S12E345"}, {0x09, 123456, "N12W3456"}, {0xEA, 1234567, "W12S34567"},
      {0x0B, 1205, "12-05"},   {0x0C, 1205, "1-205"},     {0x0D, 123456, "12-3456"}, {0x0E, 7, "007"},
      {0x0E, 150, "0150"},     {0x0E, 12345, "12345"},    {0x0F, 27005, "1B5"},    {0x10, 27005, "BB5"},
      {0x30, 27005, "BB-5"},   {0x50, 703005, "BBB5"},    {0x70, 703005, "BBB-5"}, {0x90, 27005, ""},
      {0x11, 5, ""},           {0x1F, 5, ""},             {0x00, -12, "-12"},
      // A letter past Z has no text.
      {0x0F, 26 * 26000, "26A0"}, {0x10, 26 * 26000, ""}, {0x0F, -1000, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.number, c.format), c.text) << std::hex << int(c.format);
}

TEST(MdbHouseNumber, TheBufferIsNeverOverrun) {
  EXPECT_EQ(Text(12345, 0x00, 4), "123");
  EXPECT_EQ(Text(12345, 0x00, 1), "");
  char untouched = 'x';
  MDB_format_house_number(&untouched, 0, 5, 0);
  EXPECT_EQ(untouched, 'x');
}

}  // namespace
