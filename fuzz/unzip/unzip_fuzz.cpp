// Extracts the bytes as a zip archive into a scratch folder, which is emptied
// after each input. A volume of 1 MB stands in for the disk, so archives that
// unpack to more are refused before anything is written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Folders.h"
#include "zip/ZIP_UnzipFile.h"

namespace {

struct Scratch_t {
  std::string folder;
  Scratch_t() {
    const char* dir = std::getenv("TMPDIR");
    folder = std::string(dir && *dir ? dir : "/tmp") + "/vd-unzip-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
  }
  ~Scratch_t() {
    try {
      win::DeleteFolderTree(glo::FromUtf8(folder), win::kFileAttributeReadOnly);
    } catch (...) {
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch_t scratch;
  const std::string archive = scratch.folder + "/in.zip";
  const std::string out = scratch.folder + "/out";
  FILE* f = std::fopen(archive.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    win::DeleteFolderTree(glo::FromUtf8(out), win::kFileAttributeReadOnly);
  } catch (...) {
  }
  mkdir(out.c_str(), 0700);
  zip::UnzipFile_t unzip(glo::FromUtf8(archive));
  unzip.password = L"pw";
  unzip.freeSpaceOf = [](const std::wstring&) { return std::uint64_t{1} << 20; };
  try {
    unzip.Extract(glo::FromUtf8(out));
  } catch (const glo::Exception_t&) {
  }
  return 0;
}
