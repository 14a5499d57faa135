// Arbitrary bytes as the error log (the bounds checked before a parse, then
// the parse) and as the error-report server's reply.
// A log may be refused only with the XML framework's failure; one that reads
// must write back to a document that reads again with as many reports. A
// reply is accepted or not, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_Formats.h"
#include "errlog/ERR_LogFile.h"
#include "errlog/ERR_Upload.h"
#include "glo/GLO_StringConv.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceModule.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

#define VD_FUZZ_LEAVES_XERCES_LEAKS
#include "../FUZZ_XercesLeaks.h"

namespace {

const ae1::ErrorReport_t* ReadLog(const std::string& text, xml::WildcardPtr_t& root) {
  xml::IStringStream_t in(text, ae1::GetLogSchemas());
  root.Read(in);
  return dynamic_cast<const ae1::ErrorReport_t*>(root.Get());
}

std::string Write(const ae1::ErrorReport_t& report) {
  xml::OStringStream_t out;
  report.WriteDocument(out);
  return out.GetString();
}

// A log read as its open reads it where the files' members are taken from
// the parse, against the tree: the same reports, field for field, or the
// same failure.
void CompareTheTwoReadings(const std::string& text) {
  if (!bf1::LogStream_t::CanTakeFiles(text)) return;
  const auto read = [&text](bool taking) {
    try {
      xml::WildcardPtr_t root;
      if (taking) {
        root = bf1::LogStream_t::Read(text, L"String Stream", ae1::GetLogSchemas());
      } else {
        xml::IStringStream_t in(text, L"String Stream", ae1::GetLogSchemas());
        root.Read(in);
      }
      const auto* report = dynamic_cast<const ae1::ErrorReport_t*>(root.Get());
      return report ? Write(*report) : std::string("not a report");
    } catch (const xml::Exception_t& e) {
      return "failed: " + glo::ToUtf8(e.GetMessage());
    }
  };
  if (read(true) != read(false)) std::abort();
}

// Logs as the program writes them: one report, two, and one with a file.
void WriteSeeds(const std::string& folder) {
  const win::AppMetaData_t meta(vdres::BuildInfo_t{"Vardentis", "vardentis", 6, 16, 3, 1234, "006-A0123-00", "", "",
                                                   "Release", "", "1234", "Oct 14 2010", "08:33:45", "seed", "seed",
                                                   ""});
  const std::string dump = folder + "/.dump";
  std::ofstream(dump, std::ios::binary) << std::string(200, '\x5A') << "end";
  const ae1::Error_t one = err::ClientError_t(meta, "a.cpp", 3, L"note", "detail", {}).GetError();
  const ae1::Error_t withFile =
      err::ClientError_t(meta, "b.cpp", 9, L"with dump", "", {{L"MiniDump", std::wstring(dump.begin(), dump.end())}})
          .GetError();
  std::ofstream(folder + "/log-one", std::ios::binary) << Write(ae1::ErrorReport_t({one}));
  std::ofstream(folder + "/log-two", std::ios::binary) << Write(ae1::ErrorReport_t({one, one}));
  std::ofstream(folder + "/log-file", std::ios::binary) << Write(ae1::ErrorReport_t({one, withFile}));
  std::remove(dump.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  win::SetResourceModule(nullptr);
  err::RegisterErrorSchemas();
  if (const char* folder = std::getenv("VD_FUZZ_WRITE_SEEDS")) WriteSeeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The pass that bounds a log before it is parsed takes any bytes.
  err::WhyLogRefused(text);
  CompareTheTwoReadings(text);
  try {
    xml::WildcardPtr_t root;
    if (const ae1::ErrorReport_t* report = ReadLog(text, root)) {
      const std::size_t count = report->errors.size();
      xml::WildcardPtr_t again;
      const ae1::ErrorReport_t* reread = ReadLog(Write(*report), again);
      if (!reread || reread->errors.size() != count) std::abort();
    }
  } catch (const xml::Exception_t&) {
  }
  try {
    xml::IStringStream_t in(text, err::LogFile_t::GetResponseSchemas());
    xml::WildcardPtr_t reply;
    reply.Read(in);
    err::ServerReply_t(reply).IsAccepted();
  } catch (const xml::Exception_t&) {
  }
  return 0;
}
