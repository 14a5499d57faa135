/*
 * Tests what the exception types carry and how the checked number conversions treat the ends of
 * their ranges. Exceptions are caught by reference, in one case through the base type, and their
 * fields are compared with what was passed in.
 */
#include <gtest/gtest.h>

#include "glo/GLO_Exception.h"

namespace {

TEST(Exception, CarriesShortSourceNameLineAndMessage) {
  try {
    throw glo::OutOfRange_t("/home/build/src/libs/glo/GLO_Time.cpp", 233, L"too late");
  } catch (const glo::Exception_t& e) {
    // The directories and the extension are cut off; only the bare file name is kept.
    EXPECT_EQ(e.GetSourceFile(), "GLO_Time");
    EXPECT_EQ(e.GetLine(), 233);
    EXPECT_EQ(e.GetMessage(), L"too late");
    EXPECT_STREQ(e.what(), "too late");
  }
}

TEST(Exception, WhatReplacesCharactersOutside1252) {
  glo::Exception_t e("GLO_Test", 1, std::wstring(L"\u0416ab\u00e9"));
  // U+0416 has no place in code page 1252 and turns into "?", while U+00E9 is its byte E9. The
  // wide message keeps both.
  EXPECT_STREQ(e.what(), "?ab\xe9");
  EXPECT_EQ(e.GetMessage(), L"\u0416ab\u00e9");
}

TEST(Exception, AssertHasEmptyMessage) {
  try {
    glo::Assert(false, "GLO_Optional", 106);
    FAIL();
  } catch (const glo::Assert_t& e) {
    EXPECT_STREQ(e.what(), "");
    EXPECT_EQ(e.GetSourceFile(), "GLO_Optional");
    EXPECT_EQ(e.GetLine(), 106);
  }
  EXPECT_NO_THROW(glo::Assert(true, "GLO_Optional", 106));
}

TEST(Exception, AppendMessageAppends) {
  glo::Exception_t e("X", 1, std::wstring(L"a"));
  e.AppendMessage(L"b");
  EXPECT_EQ(e.GetMessage(), L"ab");
}

TEST(Exception, CopyKeepsEveryMember) {
  glo::Exception_t e("X", 7, std::wstring(L"m"), "d");
  glo::Exception_t c(e);
  EXPECT_EQ(c.GetSourceFile(), "X");
  EXPECT_EQ(c.GetLine(), 7);
  EXPECT_EQ(c.GetMessage(), L"m");
  EXPECT_EQ(c.GetDetails(), "d");
}

TEST(CheckedConversion, Table) {
  std::uint8_t b = 7;
  EXPECT_THROW(glo::NarrowToByte(-1, b, "T", 1), glo::OutOfRange_t);
  // A refused value leaves the target as it was.
  EXPECT_EQ(b, 7);
  glo::NarrowToByte(255, b, "T", 1);
  EXPECT_EQ(b, 255);
  EXPECT_THROW(glo::NarrowToByte(256, b, "T", 1), glo::OutOfRange_t);

  std::uint16_t u = 3;
  EXPECT_THROW(glo::NarrowToUShort(65536, u, "T", 1), glo::OutOfRange_t);
  glo::NarrowToUShort(65535, u, "T", 1);
  EXPECT_EQ(u, 65535);

  std::int32_t i = 5;
  // 2^32 is the first value with a bit in the high word. The 64-bit -1 further down has all high
  // bits set and is refused too, although 2^32 - 1 is stored as -1.
  EXPECT_THROW(glo::NarrowToInt(std::int64_t(1) << 32, i, "T", 1), glo::OutOfRange_t);
  EXPECT_EQ(i, 5);
  glo::NarrowToInt((std::int64_t(1) << 32) - 1, i, "T", 1);
  EXPECT_EQ(i, -1);  // the low word; the sign is not checked
  EXPECT_THROW(glo::NarrowToInt(-1, i, "T", 1), glo::OutOfRange_t);
}

TEST(CheckedConversion, RoundToIntRoundsHalfAwayFromZero) {
  // The halves tell the rules apart: rounding to even would turn 2.5 into 2, and adding 0.5 and
  // rounding down would turn -2.5 into -2.
  const std::pair<double, int> cases[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49, 0}, {1.5, 2}, {-1.5, -2}};
  for (auto [in, out] : cases) EXPECT_EQ(glo::RoundToInt(in), out) << in;
}

}  // namespace
