// Opening and importing a 61 MB GPX 1.1 file: File Open of the program's
// document (every step from the file's first bytes to the imported content,
// the test whether it is XML included), and the factory alone
// (CreateDocument, ToDatabase); and writing the imported database back
// (FromDatabase and Write through WriteGpxFile). Each with the peak resident
// size of one run measured in a child process; GDAL's ogr2ogr converting the
// same file to CSV and gpsbabel reading it (converting it, and only reading
// it) are the peers, and File Open is to stay within 2 s and 400 MB and be
// faster than each (the validating parse alone, BM_ValidateGpx11, is its
// floor). A GPX file with one description of the longest length the XML
// reader takes, and one far longer, which it refuses.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildPeak.h"
#include "GpxBenchFile.h"
#include "VD_Document.h"
#include "VD_QuietHost.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_WriteGpxFile.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Name.h"
#include "win/WIN_ResourceModule.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

extern char** environ;

namespace {

// The generated file, removed when the program ends.
struct BenchFile_t {
  BenchFile_t() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vd-bench-gpx-" + std::to_string(getpid()) + ".gpx";
    if (!gpxbench::WriteBenchGpx(path)) std::abort();
  }
  ~BenchFile_t() { std::remove(path.c_str()); }
  std::string path;
};

const std::string& BenchFile() {
  static const BenchFile_t file;
  return file.path;
}

std::int64_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

void ImportInto(vdb::Database_t& database) {
  const auto document = gpxex::CreateDocument(glo::FromUtf8(BenchFile()));
  document->ToDatabase(database);
}

std::size_t ImportOnce() {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
  ImportInto(database);
  return database.GetWaypoints().size() + database.GetTracks().size();
}

// Runs a program to completion; its peak resident size in MB, or -1.
double RunPeer(const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x1 /* O_WRONLY */, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss / 1024.0;
}

// Times readOnce over the bench file, with the peak of one run in a child.
template <class Fn_t>
void MeasureReading(benchmark::State& state, Fn_t readOnce) {
  // The file is made before anything is timed: a run of this benchmark
  // alone (--benchmark_filter) would otherwise time its making (0.6 s) in
  // the first iteration.
  BenchFile();
  // The child is forked before this process has grown, so its peak is its own.
  const double peak = vdbench::PeakOfChild(readOnce);
  for (auto _ : state) benchmark::DoNotOptimize(readOnce());
  state.SetBytesProcessed(state.iterations() * FileSize(BenchFile()));
  state.counters["peak_MB"] = peak;
}

void BM_ImportGpx11(benchmark::State& state) { MeasureReading(state, ImportOnce); }

// The schema-validating parse of the same file with every bound and into no
// tree: what the XML library's scanner costs, the floor of File Open.
std::size_t ValidateOnce() {
  xml::IFileStream_t stream(glo::FromUtf8(BenchFile()));
  xml::CheckDocument(stream, gpxex::MakeSchemaSet());
  return 1;
}

void BM_ValidateGpx11(benchmark::State& state) { MeasureReading(state, ValidateOnce); }

// File Open of the program's document with a host that shows nothing.
std::size_t OpenOnce() {
  static vdbench::QuietHost_t host;
  // The document's texts come from the compiled-in table.
  static const bool texts = (win::SetResourceModule(nullptr), true);
  (void)texts;
  vd::Document_t document(host, vdb::Name_t(L"WPT"), 32);
  if (!document.OnOpenDocument(glo::FromUtf8(BenchFile()))) std::abort();
  return document.GetDatabase().GetWaypoints().size() + document.GetDatabase().GetTracks().size();
}

void BM_FileOpen(benchmark::State& state) { MeasureReading(state, OpenOnce); }

void BM_PeerOgr2ogrToCsv(benchmark::State& state) {
  const std::string& path = BenchFile();
  // One CSV file per layer in a folder of its own.
  const std::string out = path + "-csv";
  double peak = -1;
  for (auto _ : state) {
    std::filesystem::remove_all(out);
    peak = RunPeer({"ogr2ogr", "-f", "CSV", out, path, "-lco", "GEOMETRY=AS_XY"});
    if (peak < 0) state.SkipWithError("ogr2ogr failed or is missing");
  }
  std::filesystem::remove_all(out);
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["peak_MB"] = peak;
}

// gpsbabel reading the same file into its own records and writing them
// nowhere: the converter a user would pick to read a GPX file.
void BM_PeerGpsbabel(benchmark::State& state) {
  const std::string& path = BenchFile();
  double peak = -1;
  for (auto _ : state) {
    peak = RunPeer({"gpsbabel", "-t", "-w", "-r", "-i", "gpx", "-f", path, "-o", "gpx", "-F", "/dev/null"});
    if (peak < 0) state.SkipWithError("gpsbabel failed or is missing");
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["peak_MB"] = peak;
}

// gpsbabel only reading the file: every kind of data dropped after the
// read, an empty file written. What File Open is to be faster than on one
// core and take at most 0.7 of on three (taskset; time-file-open.sh times
// both as whole processes in turns).
void BM_PeerGpsbabelReadOnly(benchmark::State& state) {
  const std::string& path = BenchFile();
  const std::string empty = path + "-empty.gpx";
  double peak = -1;
  for (auto _ : state) {
    peak = RunPeer({"gpsbabel", "-t", "-w", "-r", "-i", "gpx", "-f", path, "-x", "nuketypes,waypoints,tracks,routes",
                    "-o", "gpx", "-F", empty});
    if (peak < 0) state.SkipWithError("gpsbabel failed or is missing");
  }
  std::remove(empty.c_str());
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["peak_MB"] = peak;
}

void BM_ExportGpx11(benchmark::State& state) {
  const std::string out = BenchFile() + ".out.gpx";
  double peak = -1;
  {
    vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
    ImportInto(database);
    // The child's peak includes the imported database it starts with.
    peak = vdbench::PeakOfChild([&] { gpxex::WriteGpxFile(glo::FromUtf8(out), database, false); });
    for (auto _ : state) gpxex::WriteGpxFile(glo::FromUtf8(out), database, false);
  }
  state.SetBytesProcessed(state.iterations() * FileSize(out));
  state.counters["peak_MB"] = peak;
  std::remove(out.c_str());
}

// A GPX file of one waypoint whose description has the given length: the
// longest one the reader takes, or one far past it, which it refuses.
std::string WriteLongDescription(std::size_t length) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vd-bench-desc-" + std::to_string(getpid()) + "-" +
                           std::to_string(length) + ".gpx";
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
                     "version=\"1.1\" creator=\"bench\"><wpt lat=\"1\" lon=\"2\"><desc>";
  const std::string words = "A long description of the place, line after line.\n";
  while (text.size() + words.size() < length) text += words;
  text += "</desc></wpt></gpx>\n";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) std::abort();
  return path;
}

// Imports the file; false when it is refused.
bool ImportFile(const std::string& path) {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
  try {
    gpxex::CreateDocument(glo::FromUtf8(path))->ToDatabase(database);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// A text value of the longest length is read at the rate of the rest of a
// file (compare the bytes per second with BM_ImportGpx11's); one of 100 MB
// is refused as soon as it passes the bound, in little time and memory.
void BM_ImportLongestDescription(benchmark::State& state) {
  const std::size_t length = state.range(0) == 0 ? xml::kMaxValueChars - 1000 : std::size_t(100) << 20;
  const std::string path = WriteLongDescription(length);
  const bool expected = state.range(0) == 0;
  const double peak = vdbench::PeakOfChild([&] {
    if (ImportFile(path) != expected) std::abort();
  });
  for (auto _ : state) {
    if (ImportFile(path) != expected) state.SkipWithError("the file was not read as expected");
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["peak_MB"] = peak;
  std::remove(path.c_str());
}

// The peer runs first, while this process is small: a spawned child starts
// out counting its parent's resident pages.
BENCHMARK(BM_PeerOgr2ogrToCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PeerGpsbabel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PeerGpsbabelReadOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Before File Open, which leaves this process large: the child of the
// validating parse then counts only its own pages.
BENCHMARK(BM_ValidateGpx11)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FileOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportGpx11)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportGpx11)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// 0: a description of the longest length taken; 1: one of 100 MB, refused.
BENCHMARK(BM_ImportLongestDescription)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
