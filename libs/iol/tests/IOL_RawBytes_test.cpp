#include <gtest/gtest.h>

#include <cstdint>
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

// Stacks made by hand that announce sizes their bytes do not match: each is
// refused before a byte is copied, so none writes past what it allocates
// (the address checker's build sees every write) or allocates for a size
// the stack cannot back.
TEST(RawBytes, EveryStackWhoseSizesDisagreeIsRefusedBeforeACopy) {
  const struct {
    const char* what;
    std::uint32_t bytes, count, capacity, used, blockSize;
  } cases[] = {
      {"capacity below the bytes used", 16, 16, 4, 16, 4},
      {"count other than the bytes used", 8, 8, 32, 12, 4},
      {"more bytes announced than the stack holds", 3, 8, 32, 8, 4},
      {"a capacity no growth from the used bytes reaches", 4, 4, 0xFFFFFFF0u, 4, 4},
  };
  for (const auto& c : cases) {
    thr::Stack_t stack;
    for (std::uint32_t i = 0; i < c.bytes; ++i) stack.PushValue(static_cast<std::uint8_t>(i));
    stack.PushValue(c.count);
    stack.PushValue(c.capacity);
    stack.PushValue(c.used);
    stack.PushValue(c.blockSize);
    iol::RawBytes_t back(2);
    EXPECT_THROW(back.Pop(stack), thr::BadStackException_t) << c.what;
    // What it held before stays whole.
    EXPECT_EQ(back.GetUsed(), 0u) << c.what;
    EXPECT_EQ(back.GetCapacity(), 2u) << c.what;
  }
}

}  // namespace
