// Feeds the bytes to the language pack reader as a pack file, and to the
// string table parser as a table. Both must end in a pack or a clear error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/impl/WIN_LanguagePack.h"

namespace {

// One private scratch file per fuzzing process, rewritten for each input.
struct Scratch_t {
  std::string path;
  int fd = -1;
  Scratch_t() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/vd-langpack-XXXXXX";
    fd = mkstemp(path.data());
  }
  ~Scratch_t() {
    if (fd >= 0) {
      close(fd);
      unlink(path.c_str());
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    win::impl::ParseStringTable(bytes, L"strings.txt");
  } catch (const win::FileError_t&) {
  }
  static Scratch_t scratch;
  if (scratch.fd < 0 || ftruncate(scratch.fd, 0) != 0 ||
      pwrite(scratch.fd, data, size, 0) != static_cast<ssize_t>(size))
    return 0;
  try {
    win::impl::ReadLanguagePack(glo::FromUtf8(scratch.path), false);
  } catch (const win::FileError_t&) {
  }
  return 0;
}
