#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "iol/IOL_RawBytes.h"
#include "thr/THR_Stack.h"

namespace {

TEST(RawBytes, GrowsFourfoldWhenLessThanABlockIsFreeAndCrossesAStack) {
  iol::RawBytes_t raw(8);
  std::memcpy(raw.PrepareBlock(), "abcdef", 6);
  raw.Commit(6);
  EXPECT_EQ(raw.GetCapacity(), 8u);
  std::memcpy(raw.PrepareBlock(), "ghijklmn", 8);
  raw.Commit(8);
  EXPECT_EQ(raw.GetCapacity(), 32u);
  EXPECT_EQ(std::memcmp(raw.GetBytes(), "abcdefghijklmn", 14), 0);
  EXPECT_THROW(raw.Commit(19), glo::Assert_t);

  thr::Stack_t stack;
  raw.Push(stack);
  EXPECT_EQ(stack.GetSize(), 14u + 16u);
  iol::RawBytes_t back(1);
  back.Pop(stack);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(back.GetUsed(), 14u);
  EXPECT_EQ(back.GetCapacity(), 32u);
  EXPECT_EQ(back.GetBlockSize(), 8u);
  EXPECT_EQ(std::memcmp(back.GetBytes(), "abcdefghijklmn", 14), 0);
}

TEST(RawBytes, AStackThatCannotHoldWhatItAnnouncesIsRefused) {
  iol::RawBytes_t raw(4);
  std::memcpy(raw.PrepareBlock(), "abcd", 4);
  raw.Commit(4);
  thr::Stack_t stack;
  raw.Push(stack);
  // Drop two of the bytes from the bottom: the count no longer fits.
  thr::Stack_t shorter;
  std::vector<std::uint8_t> bytes = stack.GetBytes();
  shorter.Push(bytes.data() + 2, bytes.size() - 2);
  iol::RawBytes_t back(1);
  EXPECT_THROW(back.Pop(shorter), thr::BadStackException_t);
  thr::Stack_t tiny;
  tiny.PushValue(std::uint8_t{1});
  EXPECT_THROW(back.Pop(tiny), thr::Exception_t);
}

}  // namespace
