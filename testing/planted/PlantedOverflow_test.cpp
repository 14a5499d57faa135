#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Reads one byte past a heap block: harmless to the test's outcome, caught
// only by the address checker.
TEST(Planted, ReadsPastAHeapBlock) {
  volatile std::size_t size = 16;
  std::unique_ptr<char[]> block(new char[size]);
  std::memset(block.get(), 'x', size);
  volatile char past = block[size];
  (void)past;
  SUCCEED();
}

}  // namespace
