// Extracting an archive of 60,000 empty entries into a fresh folder, as the
// files of a large KMZ or an unpacked download would come: the files are
// made durable with one sync of the volume at the end, not two syncs each.
// Reports entries per second; the folder lives in TMPDIR (or /tmp).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <minizip/zip.h>
#include <string>

#include "zip/ZIP_UnzipFile.h"

namespace {

constexpr int kEntries = 60000;

std::filesystem::path Scratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vd-bench-zip-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  return dir;
}

const std::filesystem::path& Archive() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = Scratch() / "empty.zip";
    zipFile zf = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (!zf) std::abort();
    for (int i = 0; i < kEntries; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "d%02d/e%05d.txt", i % 64, i);
      zip_fileinfo info{};
      if (zipOpenNewFileInZip64(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) != ZIP_OK ||
          zipCloseFileInZip(zf) != ZIP_OK)
        std::abort();
    }
    if (zipClose(zf, nullptr) != ZIP_OK) std::abort();
    return file;
  }();
  return path;
}

void BM_ExtractEmptyEntries(benchmark::State& state) {
  const std::filesystem::path archive = Archive();
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path out = Scratch();
    state.ResumeTiming();
    zip::UnzipFile_t unzip(archive.wstring());
    unzip.Extract(out.wstring());
    state.PauseTiming();
    std::filesystem::remove_all(out);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ExtractEmptyEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
