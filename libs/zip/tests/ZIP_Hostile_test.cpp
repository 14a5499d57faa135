// Archives made to exhaust an extraction, and writes that meet a full disk.
// Every archive is built here, small, from a deflate stream of zeros whose
// blocks repeat (each block of a fully flushed stream starts afresh).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <minizip/zip.h>
#include <zlib.h>

#include "support/TestEnv.h"
#include "support/TestVolume.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "win/WIN_Error.h"
#include "zip/ZIP_Exception.h"
#include "zip/ZIP_UnzipFile.h"
#include "zip/ZIP_ZipFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

// A raw deflate stream of `mebibytes` MiB of zeros, with its CRC: one fully
// flushed block of 1 MiB (about a kilobyte) repeated, then the last block.
struct Zeros_t {
  std::string deflated;
  uLong crc = 0;
  std::uint64_t size = 0;
};

Zeros_t DeflatedZeros(std::uint64_t mebibytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string zeros(kMiB, '\0'), block(kMiB, '\0'), tail(64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(zeros.data());
  z.avail_in = static_cast<uInt>(zeros.size());
  z.next_out = reinterpret_cast<Bytef*>(block.data());
  z.avail_out = static_cast<uInt>(block.size());
  EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
  block.resize(block.size() - z.avail_out);
  z.next_out = reinterpret_cast<Bytef*>(tail.data());
  z.avail_out = static_cast<uInt>(tail.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  tail.resize(tail.size() - z.avail_out);
  deflateEnd(&z);
  Zeros_t out;
  const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
  out.crc = crc32(0, Z_NULL, 0);
  for (std::uint64_t i = 0; i < mebibytes; ++i) {
    out.deflated += block;
    out.crc = crc32_combine(out.crc, blockCrc, static_cast<z_off_t>(kMiB));
  }
  out.deflated += tail;
  out.size = mebibytes * kMiB;
  return out;
}

// An archive whose entries hold the given raw deflate data and declare the
// given unpacked size and CRC (which may lie).
struct RawEntry_t {
  std::string name;
  const Zeros_t* data;
  std::uint64_t declaredSize;
};

void WriteDeclaringArchive(const fs::path& path, const std::vector<RawEntry_t>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const RawEntry_t& e : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip2_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, e.data->deflated.data(), static_cast<unsigned>(e.data->deflated.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZipRaw64(zf, e.declaredSize, e.data->crc), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

void Le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One local entry, and `count` central entries of names of the same length
// that all point at it: every entry is that one block.
std::string SharedBlockArchive(const Zeros_t& data, int count) {
  const std::string first = "e0000.bin";
  std::string bytes;
  Le(bytes, 0x04034b50, 4);
  Le(bytes, 20, 2), Le(bytes, 0, 2), Le(bytes, 8, 2), Le(bytes, 0, 4);
  Le(bytes, data.crc, 4), Le(bytes, data.deflated.size(), 4), Le(bytes, data.size, 4);
  Le(bytes, first.size(), 2), Le(bytes, 0, 2);
  bytes += first + data.deflated;
  const std::size_t central = bytes.size();
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "e%04d.bin", i);
    Le(bytes, 0x02014b50, 4);
    Le(bytes, 20, 2), Le(bytes, 20, 2), Le(bytes, 0, 2), Le(bytes, 8, 2), Le(bytes, 0, 4);
    Le(bytes, data.crc, 4), Le(bytes, data.deflated.size(), 4), Le(bytes, data.size, 4);
    Le(bytes, first.size(), 2), Le(bytes, 0, 2), Le(bytes, 0, 2), Le(bytes, 0, 2), Le(bytes, 0, 2);
    Le(bytes, 0, 4), Le(bytes, 0, 4);
    bytes += name;
  }
  const std::size_t centralSize = bytes.size() - central;
  Le(bytes, 0x06054b50, 4);
  Le(bytes, 0, 2), Le(bytes, 0, 2), Le(bytes, count, 2), Le(bytes, count, 2);
  Le(bytes, centralSize, 4), Le(bytes, central, 4), Le(bytes, 0, 2);
  return bytes;
}

std::size_t CountBelow(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(dir), {}));
}

TEST(UnzipLimits, ArchivesBeyondTheLimitAreRefusedBeforeAnythingIsWritten) {
  const auto dir = vdtest::MakeTempDir("unziplimit");
  const Zeros_t gib = DeflatedZeros(1024);
  ASSERT_LT(gib.deflated.size(), 2 * kMiB);  // a 1 MB archive of 1 GiB
  const Zeros_t small = DeflatedZeros(32);
  WriteDeclaringArchive(dir / "honest.zip", {{"zeros.bin", &gib, gib.size}});
  WriteDeclaringArchive(dir / "lying.zip", {{"zeros.bin", &small, 1000}});
  WriteDeclaringArchive(dir / "many.zip", {{"a.bin", &small, small.size}, {"b.bin", &small, small.size}});
  struct Case_t {
    const char* archive;
    std::uint64_t limit;
    bool damaged;
  } cases[] = {
      {"honest.zip", 256 * kMiB, false},  // refused by what its header says: nothing inflated
      {"many.zip", 48 * kMiB, false},     // the limit is on the total
      {"lying.zip", 16 * kMiB, true},     // inflates past what it declares: damage
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.archive);
    const fs::path out = vdtest::MakeTempDir("out");
    zip::UnzipFile_t unzip((dir / c.archive).wstring());
    unzip.maxUnpackedBytes = c.limit;
    try {
      unzip.Extract(out.wstring());
      ADD_FAILURE() << "extracted";
    } catch (const zip::TooLargeException_t& e) {
      EXPECT_FALSE(c.damaged);
      EXPECT_EQ(e.GetPath(), (dir / c.archive).wstring());
    } catch (const zip::InvalidZipFileFormatException_t&) {
      EXPECT_TRUE(c.damaged);
    }
    EXPECT_EQ(CountBelow(out), 0u);
  }
  // Within its limit the same kind of archive extracts whole.
  const fs::path out = vdtest::MakeTempDir("out");
  zip::UnzipFile_t unzip((dir / "many.zip").wstring());
  unzip.maxUnpackedBytes = 64 * kMiB;
  unzip.Extract(out.wstring());
  EXPECT_EQ(fs::file_size(out / "b.bin"), 32 * kMiB);
  EXPECT_EQ(zip::UnzipFile_t(L"x").maxUnpackedBytes, std::uint64_t(4) << 30);
}

TEST(UnzipLimits, EntriesSharingOneBlockAreDamage) {
  // 4,096 entries of 16 MiB each from one block of 16 KB: 64 GiB to inflate.
  const auto dir = vdtest::MakeTempDir("unzipshared");
  const Zeros_t block = DeflatedZeros(16);
  vdtest::WriteFileBytes(dir / "shared.zip", SharedBlockArchive(block, 4096));
  const fs::path out = vdtest::MakeTempDir("out");
  zip::UnzipFile_t unzip((dir / "shared.zip").wstring());
  unzip.maxUnpackedBytes = std::uint64_t(1) << 40;
  EXPECT_THROW(unzip.Extract(out.wstring()), zip::InvalidZipFileFormatException_t);
  EXPECT_EQ(CountBelow(out), 0u);
  // One entry alone is a good archive.
  vdtest::WriteFileBytes(dir / "one.zip", SharedBlockArchive(block, 1));
  zip::UnzipFile_t one((dir / "one.zip").wstring());
  one.Extract(out.wstring());
  EXPECT_EQ(fs::file_size(out / "e0000.bin"), 16 * kMiB);
}

// Asks for cancellation when a given step of the job is reached.
struct CancelAt_t : zip::ProgressMonitorIntf_t {
  thr::CancelRequestedFunctor_t cancel;
  std::string at;
  int filesEnded = 0;
  void Step(const char* step) {
    if (at == step) cancel.Signal();
  }
  void OnBegin() override { Step("begin"); }
  void OnTotals(std::uint32_t, std::uint64_t) override {}
  void OnStart() override {}
  void OnFinish() override {}
  void OnFailure() override {}
  void OnFileBegin(const zip::MonitorEntry_t&, std::uint64_t) override {}
  void OnBytes(std::uint32_t) override { Step("bytes"); }
  void OnFileEnd() override {
    if (++filesEnded == 1) Step("first file");
  }
};

TEST(UnzipLimits, ExtractionCanBeCancelled) {
  const auto dir = vdtest::MakeTempDir("unzipcancel");
  const Zeros_t data = DeflatedZeros(4);
  WriteDeclaringArchive(dir / "three.zip",
                        {{"a.bin", &data, data.size}, {"b.bin", &data, data.size}, {"c.bin", &data, data.size}});
  struct Case_t {
    const char* at;
    std::size_t filesLeft;
  } cases[] = {{"begin", 0}, {"bytes", 0}, {"first file", 1}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.at);
    const fs::path out = vdtest::MakeTempDir("out");
    CancelAt_t monitor;
    monitor.at = c.at;
    zip::UnzipFile_t unzip((dir / "three.zip").wstring());
    unzip.monitor = &monitor;
    unzip.cancel = &monitor.cancel;
    EXPECT_THROW(unzip.Extract(out.wstring()), thr::Task_t::TaskAborted_t);
    EXPECT_EQ(CountBelow(out), c.filesLeft);
  }
}

TEST(ZipLimits, AFullDiskSaysSoAndLeavesNothing) {
  vdtest::SmallVolume_t volume(64 * 1024);
  VDTEST_REQUIRE_VOLUME(volume);
  // Incompressible, and larger than the volume.
  const auto dir = vdtest::MakeTempDir("zipfull");
  std::string noise(256 * 1024, '\0');
  std::uint32_t v = 12345;
  for (char& c : noise) c = static_cast<char>((v = v * 1664525u + 1013904223u) >> 24);
  vdtest::WriteFileBytes(dir / "noise.bin", noise);
  const std::wstring archive = (volume.GetPath() / "out.zip").wstring();
  zip::ZipFile_t z(archive);
  z.AddFile((dir / "noise.bin").wstring(), L"");
  try {
    z.Create();
    FAIL();
  } catch (const win::FileError_t& e) {
    EXPECT_EQ(e.GetErrorCode(), win::kErrorDiskFull);
    EXPECT_EQ(e.GetPath(), archive);
  }
  EXPECT_EQ(CountBelow(volume.GetPath()), 0u);
}

}  // namespace
