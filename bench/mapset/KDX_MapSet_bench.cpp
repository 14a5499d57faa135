// kdx::CreateMapImage over the dense product's 8 x 8 detail maps (a map set
// of every detail map, no index, traffic or elevation asked for beyond what
// the family carries), against a plain copy of the same maps' bytes: each
// map file read with read() and written with write() into one file, synced
// and closed as the image is. The build is to reach at least 60 % of the
// copy's MB/s. Everything is made in a private folder of the temporary
// folder, removed at the end.
//
// The two run apart, one after the other, and once more in turns within one
// benchmark (BM_ImageShareOfThePlainCopy), each build beside a copy, so
// that both meet the same state of the disk: a sync's time drifts by
// several times over a minute on a shared machine, and a share taken from
// runs seconds apart follows the drift rather than the code.
//
// The image is checked against the hash of the one the build made before it
// was made faster: a faster build writes the same bytes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "mapkit/MapKitDense.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_ResourceModule.h"

namespace {

namespace fs = std::filesystem;

struct QuietMessages_t : tui::MessageBoxIntf_t {
  int Show(const std::wstring&, unsigned) override { return 1; }
  void ShowNoResult(const std::wstring&, unsigned) override {}
};

struct Run_t {
  fs::path folder;
  std::vector<fs::path> maps;  // the detail maps' files
  vdb::Database_t set{vdb::Name_t(L""), 32};
  ~Run_t() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
};

Run_t& TheRun() {
  static Run_t run = [] {
    Run_t r;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vd-mapset-bench-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("no private folder for the benchmark");
    r.folder = made;
    setenv("XDG_DATA_HOME", r.folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", r.folder.c_str(), 1);
    win::SetResourceModule(nullptr);
    mapkit::DenseOptions options;
    options.mapsAcross = 8;
    // One cell a map: the basemap's one subdivision, whose objects grow
    // with the cells across the grid, then stays within 64 KiB.
    options.cellsAcross = 1;
    const mapkit::DenseProduct product = mapkit::GenerateDense(options);
    mapkit::InstallDense(product, r.folder / "maps", r.folder / "machine.sqlite");
    mapkit::UseMachineStore(r.folder / "machine.sqlite");
    for (const mapkit::DenseMap& m : product.details) {
      r.maps.push_back(r.folder / "maps" / m.fileName);
      r.set.InsertMap(vdb::Map_t(m.id, L"Map " + std::to_wstring(m.id), mapkit::kDenseProductKey, L"Dense",
                                 L"Dense area"));
    }
    return r;
  }();
  return run;
}

// FNV-1a over the image file's bytes.
constexpr std::uint64_t kImageHash = 0x2a5b416688d0f176ull;

std::uint64_t FileHash(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    h ^= static_cast<unsigned char>(*it);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::int64_t FileSize(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

// Builds the map set's image at `out`; glo::Exception_t when it is not built.
void BuildImage(const Run_t& run, QuietMessages_t& messages, thr::CancelRequestedFunctor_t& cancel, const fs::path& out) {
  kdx::Progress_t phases(0, ioa::Phase_t::kInitializing);
  kdx::PhaseChange_t phaseChange(phases);
  thr::Progress_t progress;
  kdx::CreateMapImage(messages, progress, cancel, phaseChange, out.wstring(), run.set, L"Bench",
                      glo::Optional_t<std::uint64_t>(), true, false);
}

void BM_CreateMapImage(benchmark::State& state) {
  Run_t& run = TheRun();
  const fs::path out = run.folder / "set.img";
  QuietMessages_t messages;
  thr::CancelRequestedFunctor_t cancel;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
    try {
      BuildImage(run, messages, cancel, out);
    } catch (const glo::Exception_t&) {
      state.SkipWithError("the image was not built");
      break;
    }
    bytes = FileSize(out);
  }
  if (const std::uint64_t built = FileHash(out); built != kImageHash) {
    char message[96];
    std::snprintf(message, sizeof message, "image hash %016llx, not %016llx", static_cast<unsigned long long>(built),
                  static_cast<unsigned long long>(kImageHash));
    state.SkipWithError(message);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["maps"] = static_cast<double>(run.maps.size());
}
BENCHMARK(BM_CreateMapImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The maps' bytes read with read() and written with write() into one file,
// synced and closed; the bytes copied, or -1 when there is no output file.
std::int64_t PlainCopy(const Run_t& run, const fs::path& out) {
  std::int64_t bytes = 0;
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return -1;
  std::vector<char> buffer(std::size_t(1) << 20);
  for (const fs::path& map : run.maps) {
    const int from = ::open(map.c_str(), O_RDONLY);
    if (from < 0) continue;
    for (ssize_t got; (got = ::read(from, buffer.data(), buffer.size())) > 0;) {
      for (ssize_t done = 0; done < got;) {
        const ssize_t n = ::write(fd, buffer.data() + done, static_cast<std::size_t>(got - done));
        if (n <= 0) break;
        done += n;
      }
      bytes += got;
    }
    ::close(from);
  }
  ::fsync(fd);
  ::close(fd);
  return bytes;
}

void BM_PlainCopyOfTheMaps(benchmark::State& state) {
  Run_t& run = TheRun();
  const fs::path out = run.folder / "copy.img";
  std::int64_t bytes = 0;
  for (auto _ : state) {
    bytes = PlainCopy(run, out);
    if (bytes < 0) {
      state.SkipWithError("no output file");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PlainCopyOfTheMaps)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Each iteration builds the image and makes the plain copy, in turns which
// goes first; the iteration's time is the build's. "share" is the build's
// MB/s as a percentage of the copy's over the same iterations.
void BM_ImageShareOfThePlainCopy(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Run_t& run = TheRun();
  const fs::path image = run.folder / "set.img", copy = run.folder / "copy.img";
  QuietMessages_t messages;
  thr::CancelRequestedFunctor_t cancel;
  std::int64_t imageBytes = 0, copyBytes = 0;
  double imageSeconds = 0, copySeconds = 0;
  bool imageFirst = true;
  for (auto _ : state) {
    double built = 0;
    auto build = [&] {
      fs::remove(image);
      const Clock::time_point begin = Clock::now();
      BuildImage(run, messages, cancel, image);
      built = std::chrono::duration<double>(Clock::now() - begin).count();
      imageSeconds += built;
      imageBytes += FileSize(image);
    };
    auto copied = [&] {
      const Clock::time_point begin = Clock::now();
      const std::int64_t bytes = PlainCopy(run, copy);
      copySeconds += std::chrono::duration<double>(Clock::now() - begin).count();
      copyBytes += bytes;
      return bytes >= 0;
    };
    try {
      if (imageFirst) build();
      if (!copied()) {
        state.SkipWithError("no output file");
        break;
      }
      if (!imageFirst) build();
    } catch (const glo::Exception_t&) {
      state.SkipWithError("the image was not built");
      break;
    }
    imageFirst = !imageFirst;
    state.SetIterationTime(built);
  }
  if (imageSeconds > 0 && copySeconds > 0 && copyBytes > 0) {
    const double imageRate = static_cast<double>(imageBytes) / imageSeconds;
    const double copyRate = static_cast<double>(copyBytes) / copySeconds;
    state.counters["image_MBps"] = imageRate / 1e6;
    state.counters["copy_MBps"] = copyRate / 1e6;
    state.counters["share"] = 100 * imageRate / copyRate;
  }
  state.SetBytesProcessed(imageBytes);
}
BENCHMARK(BM_ImageShareOfThePlainCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);

}  // namespace
