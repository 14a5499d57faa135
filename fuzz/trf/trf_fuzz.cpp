// Arbitrary bytes as a traffic subfile, trimmed for every map it lists and
// for its first map alone: every path ends in a written file the engine
// opens again, in no file, or in the trimmer's own failure, which leaves no
// file behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mpl/MDB_pub_trf.h"
#include "trf/TRF_Exception.h"
#include "trf/TRF_Reader.h"
#include "trf/TRF_Trimmer.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path f = std::filesystem::temp_directory_path() / ("vd-fuzz-trf-" + std::to_string(getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

void TrimFor(MDB_trf_info_type& context, const std::vector<std::uint32_t>& ids) {
  const std::filesystem::path out = Folder() / "out.trf";
  std::filesystem::remove(out);
  trf::Trimmer_t trimmer(context);
  try {
    trimmer.EstimateSize(ids);
    trimmer.Trim(out.wstring(), ids, nullptr, nullptr);
  } catch (const trf::Assert_t&) {
    if (std::filesystem::exists(out) || std::filesystem::exists(out.string() + ".part")) std::abort();
    return;
  }
  if (trimmer.IsEmpty() == std::filesystem::exists(out)) std::abort();
  if (trimmer.IsEmpty()) return;
  MDB_trf_info_type again{};
  if (MDB_trf_open(&again, out.string().c_str(), nullptr) != 0) std::abort();
  MDB_trf_close(&again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path in = Folder() / "in.trf";
  {
    std::ofstream file(in, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  MDB_trf_info_type context{};
  if (MDB_trf_open(&context, in.string().c_str(), nullptr) == 0) {
    std::vector<std::uint32_t> ids;
    try {
      trf::ReadMapIds(context, ids);
    } catch (const trf::Assert_t&) {
    }
    TrimFor(context, ids);
    if (!ids.empty()) TrimFor(context, {ids.front()});
  }
  MDB_trf_close(&context);
  return 0;
}
