// Arbitrary bytes as a search index, trimmed for every map it lists (at
// most 64) and for its first map alone: every path ends in a written index
// the engine opens again, or in the trimmer's own failure, which leaves no
// file behind. The trimmed index's MD2 is built too: it is written, or the
// builder fails with its own exception.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "mdr/MDR_Md2Builder.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path f =
        std::filesystem::temp_directory_path() / ("vd-fuzz-mdrtrim-" + std::to_string(getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

bool Date(std::tm& now) {
  now = std::tm{};
  now.tm_year = 120;
  now.tm_mday = 1;
  return true;
}

bool Progress(unsigned percent, void*) {
  if (percent > 100) std::abort();
  return true;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

void TrimFor(const MDB_mdr_ctx& context, const std::vector<std::uint32_t>& ids) {
  const std::filesystem::path out = Folder() / "out.mdr";
  const std::filesystem::path part = out.string() + ".part";
  std::filesystem::remove(out);
  try {
    mdr::trimmer_t trimmer(context);
    trimmer.set_date_source(Date);
    trimmer.estimate_size(ids);
    trimmer.trim(out.wstring(), ids, Progress, nullptr);
  } catch (const mdr::Exception_t&) {
    if (std::filesystem::exists(out) || std::filesystem::exists(part)) std::abort();
    return;
  }
  if (!std::filesystem::exists(out) || std::filesystem::exists(part)) std::abort();
  mpl::MemoryFiles_t files;
  files.Put("TRIMMED.MDR", ReadAll(out));
  MDB_mdr_ctx again;
  MDB_mdr_ctx_clear(&again);
  if (MDB_mdr_open(&again, "TRIMMED", nullptr, files.GetPlatform()) != MDB_OK) std::abort();
  if (again.header_length != 708 || again.sections[1].count != ids.size()) std::abort();
  try {
    md2::builder_t builder(again);
    builder.set_date_source(Date);
    builder.build((Folder() / "out.md2").wstring(), Progress, nullptr);
  } catch (const mdr::Exception_t&) {
  }
  MDB_mdr_close(&again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mpl::MemoryFiles_t files;
  files.Put("FUZZ.MDR", std::string(reinterpret_cast<const char*>(data), size));
  MDB_mdr_ctx context;
  MDB_mdr_ctx_clear(&context);
  if (MDB_mdr_open(&context, "FUZZ", nullptr, files.GetPlatform()) == MDB_OK) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t n = 1; n <= context.sections[1].count && ids.size() < 64; ++n) {
      std::uint32_t id = 0;
      if (MDB_mdr_get_map_id(&context, n, &id) != MDB_OK) break;
      ids.push_back(id);
    }
    TrimFor(context, ids);
    if (!ids.empty()) TrimFor(context, {ids.front()});
  }
  MDB_mdr_close(&context);
  return 0;
}
