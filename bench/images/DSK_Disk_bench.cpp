// A 64 MiB file read in 64 KiB pieces through a container with 64 cached
// blocks, against fil::CachedReadFile_t over the same bytes as a plain file.
// The image sits on a memory medium loaded from the image file, which the
// page cache holds as it holds the plain file: both read from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_File.h"
#include "fil/FIL_CachedReadFile.h"
#include "mapkit/MapKitImage.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t(64) << 20;
constexpr std::uint32_t kPiece = 64 * 1024;

struct Fixture {
  std::filesystem::path plain;
  std::vector<std::uint8_t> image;
  Fixture() {
    std::string bytes(kFileBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = static_cast<char>(i >> 12);
    plain = std::filesystem::temp_directory_path() / "vd-bench-plain.bin";
    std::ofstream(plain, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    mapkit::Image desc;
    mapkit::ImagePartition partition;
    partition.exponent = 3;
    partition.files = {{"BIG.DAT", bytes}};
    desc.partitions = {partition};
    const std::string img = mapkit::ImageBytes(desc);
    image.assign(img.begin(), img.end());
  }
  ~Fixture() { std::filesystem::remove(plain); }
};

Fixture& GetFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_ReadThroughDisk(benchmark::State& state) {
  Fixture& f = GetFixture();
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(new dsk::MemoryMedia_t(L"bench.img", f.image, true), 64));
  std::vector<char> buffer(kPiece);
  for (auto _ : state) {
    dsk::File_t file(L"BIG.DAT", disk->GetPartition(0).GetDirectory(), dsk::File_t::kRead, *disk);
    file.Open();
    while (file.Read(buffer.data(), kPiece) != 0) benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_ReadThroughCachedReadFile(benchmark::State& state) {
  Fixture& f = GetFixture();
  std::vector<char> buffer(kPiece);
  for (auto _ : state) {
    glo::SmartPtr_t<fil::CachedReadFile_t> file(new fil::CachedReadFile_t(f.plain.wstring()));
    while (file->Read(buffer.data(), kPiece) != 0) benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

}  // namespace

BENCHMARK(BM_ReadThroughDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThroughCachedReadFile)->Unit(benchmark::kMillisecond);
