// The error log read back at the bounds of what it holds, each read in a
// forked child so that its peak resident memory (peak_mb) is its own:
// reports whose Extra carries the most foreign elements taken, one Extra
// with 200,000 of them (refused), and one report with the largest
// attachment.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ChildPeak.h"
#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_Formats.h"
#include "errlog/ERR_LogFile.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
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

}  // namespace
