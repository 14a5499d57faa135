// Open and Save of the large document through vd::Document_t, against
// vdb::OpenDocumentFile and vdb::SaveDocumentFile alone: the document adds
// its checks, the map-set check and the emptied histories, and is expected
// to stay within 1.2 times the functions' time (the read database is the
// document's own, never a copy). The peers are the same file's bytes read
// whole (from the page cache) and saved whole (write, flush to disk and
// rename over the old file), the floor any document format has.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VDB_BenchDocument.h"
#include "VD_Document.h"
#include "VD_QuietHost.h"
#include "vdb/database/VDB_DatabaseProducts.h"
#include "vdb/doc/VDB_DocStream.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_ResourceModule.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the run's files, removed at exit.
class Folder_t {
 public:
  Folder_t() : m_path(fs::temp_directory_path() / ("vd-bench-document-" + std::to_string(::getpid()))) {
    fs::create_directories(m_path);
  }
  ~Folder_t() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  const fs::path& Get() const { return m_path; }

 private:
  fs::path m_path;
};

const fs::path& Folder() {
  static const Folder_t folder;
  return folder.Get();
}

const std::wstring& DocumentPath() {
  static const std::wstring path = [] {
    const std::wstring p = (Folder() / "large.vdb").wstring();
    vdb::SaveDocumentFile(p, vdbbench::MakeDocument(vdbbench::kAll), vdb::GetCurrentDocInfo());
    return p;
  }();
  return path;
}

vd::Document_t& Document() {
  static vdbench::QuietHost_t host;
  // The document's texts come from the compiled-in table.
  static const bool texts = (win::SetResourceModule(nullptr), true);
  static vd::Document_t document(host, vdb::Name_t(L""), 32);
  (void)texts;
  return document;
}

void SetBytes(benchmark::State& state, const std::wstring& path) {
  const auto size = static_cast<std::int64_t>(fs::file_size(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

void BM_OpenFile(benchmark::State& state) {
  const std::wstring& path = DocumentPath();
  for (auto _ : state) {
    auto database = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
    vdb::OpenDocumentFile(path, *database);
    benchmark::DoNotOptimize(database->GetWaypoints().size());
    state.PauseTiming();
    database.reset();
    state.ResumeTiming();
  }
  SetBytes(state, path);
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenDocument(benchmark::State& state) {
  const std::wstring& path = DocumentPath();
  vd::Document_t& document = Document();
  for (auto _ : state) {
    document.OpenDatabaseFile(path);
    benchmark::DoNotOptimize(document.GetDatabase().GetWaypoints().size());
    // Emptying the tables belongs to neither side.
    state.PauseTiming();
    document.DeleteContents();
    state.ResumeTiming();
  }
  SetBytes(state, path);
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveFile(benchmark::State& state) {
  const vdb::Database_t database = vdbbench::MakeDocument(vdbbench::kAll);
  const std::wstring path = (Folder() / "saved-file.vdb").wstring();
  for (auto _ : state) vdb::SaveDocumentFile(path, database, vdb::GetCurrentDocInfo());
  SetBytes(state, path);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveDocument(benchmark::State& state) {
  vd::Document_t& document = Document();
  document.OpenDatabaseFile(DocumentPath());
  const std::wstring path = (Folder() / "saved-document.vdb").wstring();
  for (auto _ : state) {
    if (!document.OnSaveDocument(path)) state.SkipWithError("the save failed");
  }
  SetBytes(state, path);
  document.DeleteContents();
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peers: the file's bytes read into memory, and the same bytes saved.
// The read goes into one buffer, faulted in before the timing, so it is the
// copy out of the page cache alone whatever the heap holds.
bool ReadInto(const std::wstring& path, std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(fs::path(path).c_str(), O_RDONLY | O_CLOEXEC);
  std::size_t done = 0;
  while (fd >= 0 && done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::close(fd);
  return done == bytes.size();
}

std::vector<std::uint8_t> ReadWhole(const std::wstring& path) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fs::file_size(path)));
  if (!ReadInto(path, bytes)) bytes.clear();
  return bytes;
}

void BM_PlainRead(benchmark::State& state) {
  const std::wstring& path = DocumentPath();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fs::file_size(path)), 1);
  for (auto _ : state) {
    if (!ReadInto(path, bytes)) state.SkipWithError("the read failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  SetBytes(state, path);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainSave(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = ReadWhole(DocumentPath());
  const std::wstring path = (Folder() / "saved-plain.vdb").wstring();
  for (auto _ : state) win::SaveFileBytes(path, bytes.data(), bytes.size());
  SetBytes(state, path);
}
BENCHMARK(BM_PlainSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
