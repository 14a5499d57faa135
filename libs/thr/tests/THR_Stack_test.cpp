#include <gtest/gtest.h>

#include "thr/THR_Stack.h"

namespace {

TEST(Stack, PoppingMoreThanTheStackHoldsDescribesTheStack) {
  thr::Stack_t s;
  const std::uint8_t bytes[3] = {0x01, 0xAB, 0xFF};
  s.Push(bytes, 3);
  try {
    s.PopValue<std::uint32_t>("THR_Stack_test", 12);
    FAIL();
  } catch (const thr::BadStackException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Requested Data Size: 4\nStack Size: 3\nStack Contents:\n00000000: 01 AB FF\n");
    EXPECT_EQ(e.GetSourceFile(), "THR_Stack_test");
    EXPECT_EQ(e.GetLine(), 12);
  }
  EXPECT_EQ(s.GetSize(), 3u);  // left as it was
}

TEST(Stack, DumpRunsSixteenBytesToALine) {
  std::vector<std::uint8_t> bytes(17, 0x20);
  EXPECT_EQ(thr::DescribeShortStack(20, bytes),
            L"Requested Data Size: 20\nStack Size: 17\nStack Contents:\n"
            L"00000000: 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20\n00000010: 20\n");
}

TEST(Stack, ValuesComeBackInReverseOrderOfPushing) {
  thr::Stack_t s;
  s.PushValue<std::uint32_t>(0x01020304);
  s.PushValue(true);
  s.PushValue(2.5);
  EXPECT_EQ(s.GetSize(), 13u);
  EXPECT_EQ(s.GetBytes()[0], 0x04);  // memory order
  EXPECT_EQ(s.PopValue<double>(__FILE__, __LINE__), 2.5);
  EXPECT_TRUE(s.PopValue<bool>(__FILE__, __LINE__));
  EXPECT_EQ(s.PopValue<std::uint32_t>(__FILE__, __LINE__), 0x01020304u);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Stack, StringsRoundTrip) {
  for (const std::string text : {"", "X", "Korvex {6F1A}"}) {
    thr::Stack_t s;
    s.PushValue<std::uint32_t>(7);
    s.PushString(text);
    EXPECT_EQ(s.GetSize(), 4 + text.size() + 1);
    EXPECT_EQ(s.PopString(__FILE__, __LINE__), text);
    EXPECT_EQ(s.GetSize(), 4u);
  }
  thr::Stack_t one;
  one.PushString("");
  EXPECT_EQ(one.GetBytes(), std::vector<std::uint8_t>{0});
}

TEST(Stack, NarrowStringIsPushedTerminatorFirst) {
  thr::Stack_t s;
  s.PushString("AB");
  EXPECT_EQ(s.GetBytes(), (std::vector<std::uint8_t>{0, 'B', 'A'}));
}

TEST(Stack, WideStringsTravelAsUtf16Units) {
  const std::wstring text = L"Z\u00fcrich \U0001F600";
  thr::Stack_t s;
  s.PushWideString(text);
  EXPECT_EQ(s.GetSize(), 2u * (text.size() + 1 + 1));  // the emoji takes two units
  EXPECT_EQ(s.PopWideString(__FILE__, __LINE__), text);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Stack, StringWithoutTerminatorIsAShortStack) {
  thr::Stack_t s;
  s.PushValue<std::uint16_t>(0x4141);
  EXPECT_THROW(s.PopString(__FILE__, __LINE__), thr::BadStackException_t);
  EXPECT_THROW(s.PopWideString(__FILE__, __LINE__), thr::BadStackException_t);
  EXPECT_EQ(s.GetSize(), 2u);
}

}  // namespace
