// Opening and importing a 61 MB GPX 1.1 file: File Open of the program's
// document (every step from the file's first bytes to the imported content,
// the test whether it is XML included), and the factory alone
// (CreateDocument, ToDatabase); and writing the imported database back
// (FromDatabase and Write through WriteGpxFile). Each with the peak resident
// size of one run measured in a child of a small process (CleanChild.h), so
// that it is the run's own; GDAL's ogr2ogr converting the
// same file to CSV and gpsbabel reading it (converting it, and only reading
// it) are the peers, and File Open is to stay within 2 s and 400 MB and be
// faster than each (the validating parse alone, BM_ValidateGpx11, is its
// floor). A GPX file with one description of the longest length the XML
// reader takes, and one far longer, which it refuses.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "CleanChild.h"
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

namespace {

// Forked before the file is made or anything is read; every measured child,
// the peers' too, comes from it.
vdbench::CleanSpawner_t g_spawner;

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

void ImportInto(const std::string& path, vdb::Database_t& database) {
  const auto document = gpxex::CreateDocument(glo::FromUtf8(path));
  document->ToDatabase(database);
}

std::size_t ImportOnce(const std::string& path) {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
  ImportInto(path, database);
  return database.GetWaypoints().size() + database.GetTracks().size();
}

// Runs a program to completion in a clean child; its peak resident size in
// MB, or -1.
double RunPeer(const std::vector<std::string>& args) {
  const vdbench::ChildUse_t use = g_spawner.Exec(args);
  return use.ok ? use.peakMb : -1;
}

// Times readOnce over the bench file, with the peak of one run of it in a
// clean child (inChild reads the file named by its text as readOnce does).
template <class Fn_t>
void MeasureReading(benchmark::State& state, Fn_t readOnce, vdbench::CleanSpawner_t::Work_t inChild) {
  // The file is made before anything is timed: a run of this benchmark
  // alone (--benchmark_filter) would otherwise time its making (0.6 s) in
  // the first iteration.
  const std::string& path = BenchFile();
  const vdbench::ChildUse_t use = g_spawner.Run(inChild, path);
  for (auto _ : state) benchmark::DoNotOptimize(readOnce(path));
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["peak_MB"] = use.ok ? use.peakMb : -1;
}

void BM_ImportGpx11(benchmark::State& state) {
  MeasureReading(state, ImportOnce, [](const char* path) { ImportOnce(path); });
}

// The schema-validating parse of the same file with every bound and into no
// tree: what the XML library's scanner costs, the floor of File Open.
std::size_t ValidateOnce(const std::string& path) {
  xml::IFileStream_t stream(glo::FromUtf8(path));
  xml::CheckDocument(stream, gpxex::MakeSchemaSet());
  return 1;
}

void BM_ValidateGpx11(benchmark::State& state) {
  MeasureReading(state, ValidateOnce, [](const char* path) { ValidateOnce(path); });
}

// File Open of the program's document with a host that shows nothing.
std::size_t OpenOnce(const std::string& path) {
  static vdbench::QuietHost_t host;
  // The document's texts come from the compiled-in table.
  static const bool texts = (win::SetResourceModule(nullptr), true);
  (void)texts;
  vd::Document_t document(host, vdb::Name_t(L"WPT"), 32);
  if (!document.OnOpenDocument(glo::FromUtf8(path))) std::abort();
  return document.GetDatabase().GetWaypoints().size() + document.GetDatabase().GetTracks().size();
}

void BM_FileOpen(benchmark::State& state) {
  MeasureReading(state, OpenOnce, [](const char* path) { OpenOnce(path); });
}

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

// The clean child imports the file and writes it back: its peak is the
// larger of the import's and the database's with the writing's.
void ExportInChild(const char* path) {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
  ImportInto(path, database);
  gpxex::WriteGpxFile(glo::FromUtf8(std::string(path) + ".child.gpx"), database, false);
  std::remove((std::string(path) + ".child.gpx").c_str());
}

void BM_ExportGpx11(benchmark::State& state) {
  const std::string out = BenchFile() + ".out.gpx";
  const vdbench::ChildUse_t use = g_spawner.Run(&ExportInChild, BenchFile());
  const double peak = use.ok ? use.peakMb : -1;
  {
    vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
    ImportInto(BenchFile(), database);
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
  const vdbench::ChildUse_t use = g_spawner.Run(
      [](const char* file) { vdbench::CleanSpawner_t::MeasuredPart().result = ImportFile(file) ? 1 : 0; }, path);
  const double peak = use.ok && use.result == (expected ? 1 : 0) ? use.peakMb : -1;
  for (auto _ : state) {
    if (ImportFile(path) != expected) state.SkipWithError("the file was not read as expected");
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["peak_MB"] = peak;
  std::remove(path.c_str());
}

BENCHMARK(BM_PeerOgr2ogrToCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PeerGpsbabel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PeerGpsbabelReadOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ValidateGpx11)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FileOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportGpx11)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportGpx11)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// 0: a description of the longest length taken; 1: one of 100 MB, refused.
BENCHMARK(BM_ImportLongestDescription)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
