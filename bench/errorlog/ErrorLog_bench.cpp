// The error log read back at the bounds of what it holds, each read in a
// forked child so that its peak resident memory (peak_mb) is its own:
// reports whose Extra carries the most foreign elements taken, one Extra
// with 200,000 of them (refused), and one report with the largest
// attachment. Then whole logs opened as the program opens them: many
// reports, and many reports each with many foreign elements, at the bounds
// the log is taken and far past them (set aside), each beside xmllint
// parsing the same file (the _xmllint entries).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildPeak.h"
#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_Formats.h"
#include "errlog/ERR_LogFile.h"
#include "vdres/Strings.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceModule.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

const win::AppMetaData_t& Meta() {
  // Texts from the compiled-in table, as the program's start-up sets them.
  win::SetResourceModule(nullptr);
  static const win::AppMetaData_t meta(vdres::BuildInfo_t{"Vardentis", "vardentis", 6, 16, 3, 1234, "006-A0123-00",
                                                          "", "", "Release", "", "1234", "Oct 14 2010", "08:33:45",
                                                          "bench", "bench", ""});
  return meta;
}

std::string ReportText(const std::wstring& extra) {
  const win::AppMetaData_t& meta = Meta();
  const ae1::ErrorReport_t report({err::ClientError_t(meta, "bench.cpp", 1, extra, "", {}).GetError()});
  xml::OStringStream_t out;
  report.WriteDocument(out);
  return out.GetString();
}

// The report with the text put right after its Extra's note.
std::string WithForeign(std::size_t elements) {
  std::string text = ReportText(L"note");
  std::string many;
  for (std::size_t n = 0; n < elements; ++n) many += "<x:E xmlns:x=\"urn:o\" a=\"1\">v</x:E>";
  return text.insert(text.find("note") + 4, many);
}

void Read(const std::string& text) {
  try {
    xml::IStringStream_t in(text, ae1::GetLogSchemas());
    xml::WildcardPtr_t root;
    root.Read(in);
  } catch (const xml::Exception_t&) {
  }
}

void Measure(benchmark::State& state, const std::string& text) {
  double peak = 0;
  for (auto _ : state) peak = std::max(peak, vdbench::PeakOfChild([&] { Read(text); }));
  state.counters["peak_mb"] = peak;
  state.counters["log_mb"] = static_cast<double>(text.size()) / (1 << 20);
}

void BM_ForeignElementsAtTheBound(benchmark::State& state) {
  err::RegisterErrorSchemas();
  // 2048 elements with a text each: the Extra's 4096 nodes.
  Measure(state, WithForeign(2048));
}
BENCHMARK(BM_ForeignElementsAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ForeignElementsFarPastTheBound(benchmark::State& state) {
  err::RegisterErrorSchemas();
  Measure(state, WithForeign(200000));
}
BENCHMARK(BM_ForeignElementsFarPastTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LargestAttachment(benchmark::State& state) {
  err::RegisterErrorSchemas();
  const std::vector<std::uint8_t> bytes(xml::kMaxValueChars / 78 * 57, 0x5A);
  bf1::File_t file(bytes, L"dump.bin", L"MiniDump");
  ae1::Error_t error = err::ClientError_t(Meta(), "bench.cpp", 1, L"note", "", {}).GetError();
  ae1::Extra_t extra = error.exception.extra.Get();
  extra.elements.push_back(xml::WildcardPtr_t(new bf1::BinaryFile_t({file})));
  error.exception.extra.Set(extra);
  const ae1::ErrorReport_t report({error});
  xml::OStringStream_t out;
  report.WriteDocument(out);
  Measure(state, out.GetString());
}
BENCHMARK(BM_LargestAttachment)->Unit(benchmark::kMillisecond)->Iterations(3);

// A log of `reports` copies of one report, each Extra holding `foreign`
// empty foreign elements (a node each, as short as they come, so that a
// log of many stays within the bound of bytes).
std::string LogOf(std::size_t reports, std::size_t foreign) {
  std::string one = ReportText(L"note");
  std::string many;
  for (std::size_t n = 0; n < foreign; ++n) many += "<E xmlns=\"urn:u\"/>";
  one.insert(one.find("note") + 4, many);
  const std::size_t begin = one.find("<Error>"), end = one.find("</Error>") + 8;
  const std::string error = one.substr(begin, end - begin);
  std::string text = one.substr(0, begin);
  text.reserve(text.size() + reports * error.size() + 32);
  for (std::size_t n = 0; n < reports; ++n) text += error;
  return text + one.substr(end);
}

// The log's place in the private temporary folder, as the program has it.
std::string LogPath() {
  return glo::ToUtf8(win::GetTempFolder()) + "ErrorLogBench/ErrorReport.xml";
}

void WriteLog(const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(LogPath()).parent_path());
  std::ofstream(LogPath(), std::ios::binary) << text;
}

// What a log set aside left, so every round starts alike.
void RemoveSetAside() {
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(LogPath()).parent_path(), ignored))
    if (e.path().filename().string().find("-unreadable-") != std::string::npos) std::filesystem::remove(e.path());
}

void OpenLog(benchmark::State& state, std::size_t reports, std::size_t foreign) {
  err::RegisterErrorSchemas();
  const std::string text = LogOf(reports, foreign);
  // Whether the reader takes the log, asked once outside the rounds.
  WriteLog(text);
  bool taken = false;
  {
    err::LogFile_t log(L"ErrorLogBench");
    taken = log.GetReport() != nullptr;
    log.Delete();
  }
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteLog(text);
    RemoveSetAside();
    state.ResumeTiming();
    peak = std::max(peak, vdbench::PeakOfChild([&] {
      err::LogFile_t log(L"ErrorLogBench");
      log.Delete();
    }));
  }
  RemoveSetAside();
  std::filesystem::remove(LogPath());
  state.counters["peak_mb"] = peak;
  state.counters["log_mb"] = static_cast<double>(text.size()) / (1 << 20);
  state.counters["taken"] = taken ? 1 : 0;
}

// The peer: xmllint parsing the same file, its time and peak memory.
void XmllintLog(benchmark::State& state, std::size_t reports, std::size_t foreign) {
  WriteLog(LogOf(reports, foreign));
  const std::string path = LogPath();
  double peak = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    char arg0[] = "xmllint", arg1[] = "--noout";
    char* argv[] = {arg0, arg1, const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, "xmllint", &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("xmllint did not run");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak = std::max(peak, usage.ru_maxrss / 1024.0);
  }
  std::filesystem::remove(path);
  state.counters["peak_mb"] = peak;
}

// The most reports a log keeps, and 30,000 (under the bound of bytes).
void BM_OpenLogReports(benchmark::State& state) { OpenLog(state, static_cast<std::size_t>(state.range(0)), 0); }
BENCHMARK(BM_OpenLogReports)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_OpenLogReports_xmllint(benchmark::State& state) {
  XmllintLog(state, static_cast<std::size_t>(state.range(0)), 0);
}
BENCHMARK(BM_OpenLogReports_xmllint)->Arg(1000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Foreign elements spread over reports: 4,096 (the log's bound) over 16
// reports, and 4,000 in each of 376 reports.
void BM_OpenLogForeign(benchmark::State& state) {
  OpenLog(state, static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
}
BENCHMARK(BM_OpenLogForeign)->Args({16, 256})->Args({376, 4000})->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_OpenLogForeign_xmllint(benchmark::State& state) {
  XmllintLog(state, static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
}
BENCHMARK(BM_OpenLogForeign_xmllint)
    ->Args({16, 256})
    ->Args({376, 4000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
