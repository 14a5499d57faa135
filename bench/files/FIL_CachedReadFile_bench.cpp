// Reads through the paged read cache (fil::CachedReadFile_t) against plain
// pread on the same file, sequential and at random offsets, in MB/s. Each
// pattern runs for both readers one after the other, so the two lines of a
// pattern stand side by side in the report. The file lives in the operating
// system's cache after the first pass: the comparison is of the readers, not
// of the disk.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "fil/FIL_CachedReadFile.h"

namespace {

constexpr std::uint32_t kFileSize = 32u << 20;
// Random reads stay within a region this large, as a map decoder jumps about
// inside one subfile; wide enough to defeat a 12-page cache now and then.
constexpr std::uint32_t kRegion = 256u << 10;

const std::string& TestFile() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vd-bench-files-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    std::string file = dir + "/data.bin";
    std::vector<char> bytes(kFileSize);
    for (std::uint32_t i = 0; i < kFileSize; ++i) bytes[i] = static_cast<char>(i * 31u);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fd);
    std::atexit([] {
      unlink(path.c_str());
      rmdir(path.substr(0, path.rfind('/')).c_str());
    });
    return file;
  }();
  return path;
}

// The offsets of the reads: consecutive, or random inside a region that
// moves through the file.
std::vector<std::uint32_t> Offsets(bool random, std::uint32_t readSize) {
  std::vector<std::uint32_t> offsets;
  std::mt19937 rng(7);
  std::uint32_t region = 0;
  for (std::uint32_t i = 0; i < 65536; ++i) {
    if (!random) {
      offsets.push_back(static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) * readSize) % (kFileSize - readSize)));
      continue;
    }
    if (i % 256 == 0) region = (rng() % (kFileSize / kRegion - 1)) * kRegion;
    offsets.push_back(region + rng() % (kRegion - readSize));
  }
  return offsets;
}

void Report(benchmark::State& state, std::uint64_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}

void Cached(benchmark::State& state, bool random) {
  const auto readSize = static_cast<std::uint32_t>(state.range(0));
  const auto offsets = Offsets(random, readSize);
  fil::CachedReadFile_t file(std::wstring(TestFile().begin(), TestFile().end()));
  std::vector<char> buffer(readSize);
  std::uint64_t bytes = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    bytes += file.ReadAt(offsets[i++ & 65535], buffer.data(), readSize);
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, bytes);
}

void Pread(benchmark::State& state, bool random) {
  const auto readSize = static_cast<std::uint32_t>(state.range(0));
  const auto offsets = Offsets(random, readSize);
  int fd = open(TestFile().c_str(), O_RDONLY);
  std::vector<char> buffer(readSize);
  std::uint64_t bytes = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    ssize_t n = pread(fd, buffer.data(), readSize, offsets[i++ & 65535]);
    if (n > 0) bytes += static_cast<std::uint64_t>(n);
    benchmark::DoNotOptimize(buffer.data());
  }
  close(fd);
  Report(state, bytes);
}

// Each pattern and read size (a record field, a small record, a whole page)
// runs for the cache and then for pread, so the pairs stand side by side.
const bool g_registered = [] {
  for (bool random : {false, true})
    for (int size : {16, 256, 4096}) {
      const std::string pattern = random ? "Random" : "Sequential";
      benchmark::RegisterBenchmark((pattern + "/CachedReadFile").c_str(), Cached, random)->Arg(size);
      benchmark::RegisterBenchmark((pattern + "/pread").c_str(), Pread, random)->Arg(size);
    }
  return true;
}();

}  // namespace
