// A fuzz target with a fault planted on purpose: an input that starts with
// "PLANT" writes a byte past a heap block. Its seed does, so the fuzz pass
// meets the fault at its first input and must show the checker's report
// and keep the input (tools/tests/ci_passes_test.py).

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5 || std::memcmp(data, "PLANT", 5) != 0) return 0;
  volatile std::size_t length = 4;
  char* block = new char[length];
  block[length] = 'x';
  delete[] block;
  return 0;
}
