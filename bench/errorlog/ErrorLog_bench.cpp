// The error log read back at the bounds of what it holds, each read in a
// child of a small process (CleanChild.h) so that its peak resident memory
// (peak_mb) is its own: reports whose Extra carries the most foreign
// elements taken, one Extra with 200,000 of them (refused), and one report
// with the largest attachment. Then whole logs opened as the program opens
// them, each a log the reader takes: many reports, foreign content, and
// logs of 1, 4, 16 and 31 MB made of many small files, of long texts and of
// large attachments (base64). Each round opens the log and has xmllint
// parse the same file right after it, so both meet the same load: the
// xmllint_ counters are its own, cpu_vs_xmllint is our CPU time over its,
// and load1 the one-minute load average when the entry ended.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "CleanChild.h"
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

// Forked before any input is built; every measured child comes from it.
vdbench::CleanSpawner_t g_spawner;

constexpr std::size_t kMiB = std::size_t(1) << 20;

const win::AppMetaData_t& Meta() {
  // Texts from the compiled-in table, as the program's start-up sets them.
  win::SetResourceModule(nullptr);
  static const win::AppMetaData_t meta(vdres::BuildInfo_t{"Vardentis", "vardentis", 6, 16, 3, 1234, "006-A0123-00",
                                                          "", "", "Release", "", "1234", "Oct 14 2010", "08:33:45",
                                                          "bench", "bench", ""});
  return meta;
}

ae1::Error_t ErrorWith(const std::wstring& extra, std::vector<bf1::File_t> files = {}) {
  ae1::Error_t error = err::ClientError_t(Meta(), "bench.cpp", 1, extra, "", {}).GetError();
  if (!files.empty()) {
    ae1::Extra_t more = error.exception.extra.Get();
    more.elements.push_back(xml::WildcardPtr_t(new bf1::BinaryFile_t(std::move(files))));
    error.exception.extra.Set(more);
  }
  return error;
}

std::string DocumentOf(std::vector<ae1::Error_t> errors) {
  const ae1::ErrorReport_t report(std::move(errors));
  xml::OStringStream_t out;
  report.WriteDocument(out);
  return out.GetString();
}

std::string ReportText(const std::wstring& extra) { return DocumentOf({ErrorWith(extra)}); }

// The report with the text put right after its Extra's note.
std::string WithForeign(std::size_t elements) {
  std::string text = ReportText(L"note");
  std::string many;
  for (std::size_t n = 0; n < elements; ++n) many += "<x:E xmlns:x=\"urn:o\" a=\"1\">v</x:E>";
  return text.insert(text.find("note") + 4, many);
}

// Where the texts a child reads and the logs it opens lie.
std::string BenchFolder() { return glo::ToUtf8(win::GetTempFolder()) + "ErrorLogBench/"; }
std::string LogPath() { return BenchFolder() + "ErrorReport.xml"; }
std::string TextPath() { return BenchFolder() + "text.xml"; }

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// In the child: the text's parse with the log's schemas.
void ReadInChild(const char* path) {
  err::RegisterErrorSchemas();
  const std::string text = ReadFile(path);
  vdbench::MeasureInChild([&] {
    try {
      xml::IStringStream_t in(text, ae1::GetLogSchemas());
      xml::WildcardPtr_t root;
      root.Read(in);
    } catch (const xml::Exception_t&) {
    }
  });
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void Measure(benchmark::State& state, const std::string& text) {
  WriteFile(TextPath(), text);
  double peak = 0;
  for (auto _ : state) {
    const vdbench::ChildUse_t use = g_spawner.Run(&ReadInChild, TextPath());
    if (!use.ok) {
      state.SkipWithError("the child did not run");
      break;
    }
    state.SetIterationTime(use.wallSeconds);
    peak = std::max(peak, use.peakMb);
  }
  std::filesystem::remove(TextPath());
  state.counters["peak_mb"] = peak;
  state.counters["log_mb"] = static_cast<double>(text.size()) / kMiB;
  state.counters["load1"] = LoadAverage();
}

void BM_ForeignElementsAtTheBound(benchmark::State& state) {
  err::RegisterErrorSchemas();
  // 2048 elements with a text each: the Extra's 4096 nodes.
  Measure(state, WithForeign(2048));
}
BENCHMARK(BM_ForeignElementsAtTheBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ForeignElementsFarPastTheBound(benchmark::State& state) {
  err::RegisterErrorSchemas();
  Measure(state, WithForeign(200000));
}
BENCHMARK(BM_ForeignElementsFarPastTheBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LargestAttachment(benchmark::State& state) {
  err::RegisterErrorSchemas();
  const std::vector<std::uint8_t> bytes(xml::kMaxValueChars / 78 * 57, 0x5A);
  Measure(state, DocumentOf({ErrorWith(L"note", {bf1::File_t(bytes, L"dump.bin", L"MiniDump")})}));
}
BENCHMARK(BM_LargestAttachment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A log of `reports` copies of one report, each Extra holding `foreign`
// empty foreign elements (a node each, as short as they come).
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

std::vector<std::uint8_t> Bytes(std::size_t size, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// The log make(n) gives for the n that brings it nearest `mb` MiB (a
// little under), its size growing evenly with n from `low` up.
template <class Make_t>
std::string Fitted(std::size_t mb, std::size_t low, Make_t make) {
  const double target = static_cast<double>(mb * kMiB) * 0.995;
  const std::size_t high = low * 4;
  const double at = static_cast<double>(make(low).size()), atHigh = static_cast<double>(make(high).size());
  const double n = static_cast<double>(low) + (target - at) * static_cast<double>(high - low) / (atHigh - at);
  return make(static_cast<std::size_t>(std::max(1.0, n)));
}

// A log of about `mb` MiB in one report of small attachments: as many as
// the bound of elements lets (four elements each), and at least 200 bytes
// of the log each.
std::string ManyFilesLog(std::size_t mb) {
  const std::size_t files = std::min<std::size_t>(24000, mb * kMiB / 200);
  return Fitted(mb, 16, [&](std::size_t bytes) {
    std::mt19937 random(241);
    std::vector<bf1::File_t> list;
    for (std::size_t n = 0; n < files; ++n)
      list.emplace_back(Bytes(bytes, random), L"file" + std::to_wstring(n) + L".txt", L"Log");
    return DocumentOf({ErrorWith(L"note", std::move(list))});
  });
}

// About `mb` MiB of reports, each with one text of up to 1 MiB (the most
// the writer keeps of a text) in lines of 80 characters.
std::string LongTextLog(std::size_t mb) {
  const std::size_t reports = mb;
  const std::size_t length = mb * kMiB / reports - 4096;
  std::wstring text;
  text.reserve(length);
  for (std::size_t n = 0; text.size() < length; ++n) text += (n % 80 == 79) ? L'\n' : static_cast<wchar_t>(L'a' + n % 26);
  std::vector<ae1::Error_t> errors;
  for (std::size_t n = 0; n < reports; ++n) errors.push_back(ErrorWith(text));
  return DocumentOf(std::move(errors));
}

// About `mb` MiB in one report of large attachments, each at most the
// largest value the reader takes.
std::string Base64Log(std::size_t mb) {
  const std::size_t largest = xml::kMaxValueChars / 78 * 57;
  return Fitted(mb, 100000, [&](std::size_t total) {
    std::mt19937 random(241);
    const std::size_t files = (total + largest - 1) / largest;
    std::vector<bf1::File_t> list;
    for (std::size_t n = 0; n < files; ++n)
      list.emplace_back(Bytes(total / files, random), L"dump" + std::to_wstring(n) + L".bin", L"MiniDump");
    return DocumentOf({ErrorWith(L"note", std::move(list))});
  });
}

// In the child: the log opened as the program opens it; the result says
// whether the reader took it.
void OpenInChild(const char*) {
  err::RegisterErrorSchemas();
  bool taken = false;
  vdbench::MeasureInChild([&] {
    err::LogFile_t log(L"ErrorLogBench");
    taken = log.GetReport() != nullptr;
    log.Delete();
  });
  vdbench::CleanSpawner_t::MeasuredPart().result = taken ? 1 : 0;
}

// What a log left when set aside, so every round starts alike.
void RemoveSetAside() {
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(BenchFolder(), ignored))
    if (e.path().filename().string().find("-unreadable-") != std::string::npos) std::filesystem::remove(e.path());
}

// Each round: our open, then xmllint on the same file. The time is ours
// (wall); the smallest CPU time of the rounds is kept for each.
void OpenLog(benchmark::State& state, const std::string& text) {
  double peak = 0, cpu = 1e9, xmllintPeak = 0, xmllintCpu = 1e9, xmllintWall = 1e9;
  bool taken = true;
  for (auto _ : state) {
    WriteFile(LogPath(), text);
    RemoveSetAside();
    const vdbench::ChildUse_t ours = g_spawner.Run(&OpenInChild, "");
    WriteFile(LogPath(), text);
    const vdbench::ChildUse_t peer = g_spawner.Exec({"xmllint", "--noout", LogPath()});
    if (!ours.ok || !peer.ok) {
      state.SkipWithError(ours.ok ? "xmllint did not run" : "the child did not run");
      break;
    }
    state.SetIterationTime(ours.wallSeconds);
    taken = taken && ours.result == 1;
    peak = std::max(peak, ours.peakMb);
    cpu = std::min(cpu, ours.cpuSeconds);
    xmllintPeak = std::max(xmllintPeak, peer.peakMb);
    xmllintCpu = std::min(xmllintCpu, peer.cpuSeconds);
    xmllintWall = std::min(xmllintWall, peer.wallSeconds);
  }
  RemoveSetAside();
  std::filesystem::remove(LogPath());
  state.counters["taken"] = taken ? 1 : 0;
  state.counters["log_mb"] = static_cast<double>(text.size()) / kMiB;
  state.counters["peak_mb"] = peak;
  state.counters["cpu_ms"] = cpu * 1e3;
  state.counters["xmllint_peak_mb"] = xmllintPeak;
  state.counters["xmllint_cpu_ms"] = xmllintCpu * 1e3;
  state.counters["xmllint_wall_ms"] = xmllintWall * 1e3;
  state.counters["cpu_vs_xmllint"] = xmllintCpu > 0 ? cpu / xmllintCpu : 0;
  state.counters["load1"] = LoadAverage();
}

// 100 reports, and the most a log keeps.
void BM_OpenLogReports(benchmark::State& state) {
  err::RegisterErrorSchemas();
  OpenLog(state, LogOf(static_cast<std::size_t>(state.range(0)), 0));
}
BENCHMARK(BM_OpenLogReports)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Foreign content at the log's bound of 4,096 nodes: over 16 reports, and
// four in each of 1,000 reports.
void BM_OpenLogForeign(benchmark::State& state) {
  err::RegisterErrorSchemas();
  OpenLog(state, LogOf(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1))));
}
BENCHMARK(BM_OpenLogForeign)
    ->Args({16, 256})
    ->Args({1000, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A log of the size in MiB its builder is given: 1, 4, 16 and 31.
void OpenLogOfMiB(benchmark::State& state, std::string (*build)(std::size_t mb)) {
  err::RegisterErrorSchemas();
  OpenLog(state, build(static_cast<std::size_t>(state.range(0))));
}
void LogMiBs(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(4)->Arg(16)->Arg(31)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_OpenLogManyFiles(benchmark::State& state) { OpenLogOfMiB(state, ManyFilesLog); }
BENCHMARK(BM_OpenLogManyFiles)->Apply(LogMiBs);

// The same small attachments by their count, 512 bytes each: 8,000,
// 16,000 and 24,000 (the most the bound of elements lets).
void BM_OpenLogFileCount(benchmark::State& state) {
  err::RegisterErrorSchemas();
  std::mt19937 random(241);
  std::vector<bf1::File_t> list;
  for (std::int64_t n = 0; n < state.range(0); ++n)
    list.emplace_back(Bytes(512, random), L"file" + std::to_wstring(n) + L".txt", L"Log");
  OpenLog(state, DocumentOf({ErrorWith(L"note", std::move(list))}));
}
BENCHMARK(BM_OpenLogFileCount)->Arg(8000)->Arg(16000)->Arg(24000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenLogLongTexts(benchmark::State& state) { OpenLogOfMiB(state, LongTextLog); }
BENCHMARK(BM_OpenLogLongTexts)->Apply(LogMiBs);

void BM_OpenLogBase64(benchmark::State& state) { OpenLogOfMiB(state, Base64Log); }
BENCHMARK(BM_OpenLogBase64)->Apply(LogMiBs);

}  // namespace
