// libFuzzer target: a directory index (and a sort file) from arbitrary
// bytes, opened and read through every reader and every name kind.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "MdrFuzz.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/MdrExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  mpl::MemoryFiles_t files(mdrfuzz::kPageSizes[(mode >> 1) & 7]);
  std::size_t at = 1;
  const char* sort = nullptr;
  if ((mode & 1) && size >= 3) {
    const std::size_t length = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
    files.Put(std::string(mdrfuzz::kSortName) + ".SRT", std::string(reinterpret_cast<const char*>(data + 3), length));
    sort = mdrfuzz::kSortName;
    at = 3 + length;
  }
  files.Put(std::string(mdrfuzz::kName) + ".MDR", std::string(reinterpret_cast<const char*>(data + at), size - at));
  MDB_mdr_ctx ctx;
  MDB_mdr_ctx_clear(&ctx);
  if (MDB_mdr_open(&ctx, mdrfuzz::kName, sort, files.GetPlatform()) == MDB_OK) mpltest::ExerciseDirectory(&ctx);
  MDB_mdr_close(&ctx);
  return 0;
}
