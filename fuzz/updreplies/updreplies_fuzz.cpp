// Arbitrary bytes as the update server's reply to the program (a choice of
// the program's update among the candidates), as its reply to the updater
// about a unit's firmware, and as the offline package on disk. Each ends in
// its result, the XML framework's refusal, the reply's refusal
// (upd::InvalidResponse_t) or a value out of its range; never in a failed
// internal check.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "upd/UPD_Binding.h"
#include "upd/UPD_UnitFirmwareUpdate.h"
#include "upd/UPD_Update.h"
#include "upd/updunit3/UPDUNIT3_Binding.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceModule.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

#define VD_FUZZ_LEAVES_XERCES_LEAKS
#include "../FUZZ_XercesLeaks.h"

namespace {

const win::AppMetaData_t& Program() {
  static const win::AppMetaData_t meta(vdres::BuildInfo_t{"Vardentis", "vardentis", 6, 16, 3, 1234, "006-A0123-00",
                                                          "", "", "Release", "", "1234", "Oct 14 2010", "08:33:45",
                                                          "fuzz", "fuzz", ""});
  return meta;
}

std::vector<upd::UnitProduct_t> Products() {
  upd::UnitProduct_t product;
  product.name = "Trailmate";
  product.description = "Trailmate 006-B0001-00";
  product.transferType = "USB";
  product.regions.push_back({14, 3, 5, "Release"});
  product.partNumber = "006-B0001-00";
  return {product};
}

// The offline package lives in memory and is read through its descriptor's
// name: a file of the temporary folder costs a truncation and a write on its
// file system each input, more than the reader spends on most packages.
int PackageFile() {
  static const int fd = [] {
    const int file = memfd_create("fuzz_updreplies", MFD_CLOEXEC);
    if (file < 0) std::abort();
    return file;
  }();
  return fd;
}

const std::string& PackagePath() {
  static const std::string path = "/proc/self/fd/" + std::to_string(PackageFile());
  return path;
}

void WritePackage(const std::string& text) {
  const int fd = PackageFile();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    std::abort();
}

xml::WildcardPtr_t Read(const std::string& text, const xml::SchemaMap_t& schemas) {
  xml::IStringStream_t in(text, schemas);
  xml::WildcardPtr_t root;
  root.Read(in);
  return root;
}

// Replies of the server's shapes, read and written again by the bindings.
void WriteSeeds(const std::string& folder) {
  const std::string pc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Responses xmlns=\"" +
                         glo::ToUtf8(updpc2::kNamespace) +
                         "\"><Response><RequestedPartNumber>006-A0123-00</RequestedPartNumber></Response></Responses>";
  const std::string unit =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Responses xmlns=\"" + glo::ToUtf8(updunit3::kNamespace) +
      "\"><Response><RequestedPartNumber>006-B0001-00</RequestedPartNumber><LicenseLocation>https://127.0.0.1/"
      "licence.txt</LicenseLocation><Update><Description>System software</Description><RequestedRegionId>14"
      "</RequestedRegionId><Version><VersionMajor>3</VersionMajor><VersionMinor>10</VersionMinor><BuildType>Release"
      "</BuildType></Version><UpdateFile><Location>https://127.0.0.1/u/14.rgn</Location><Size>1200</Size>"
      "</UpdateFile></Update></Response></Responses>";
  const std::pair<std::string, const std::string*> seeds[] = {{"pc-reply", &pc}, {"unit-reply", &unit}};
  for (const auto& [name, text] : seeds) {
    const xml::WildcardPtr_t root = Read(*text, name == "pc-reply" ? upd::GetSchemaMap() : updunit3::GetSchemaMap());
    xml::OStringStream_t out;
    root.Get()->WriteDocument(out);
    std::ofstream(folder + "/" + name, std::ios::binary) << out.GetString();
  }
}

template <class F>
void Refusable(F&& f) {
  try {
    f();
  } catch (const glo::Assert_t& e) {
    std::fprintf(stderr, "failed check %s line %u\n", e.GetSourceFile().c_str(), static_cast<unsigned>(e.GetLine()));
    std::abort();
  } catch (const xml::Exception_t&) {
  } catch (const upd::InvalidResponse_t&) {
  } catch (const glo::OutOfRange_t&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  win::SetResourceModule(nullptr);
  if (const char* folder = std::getenv("VD_FUZZ_WRITE_SEEDS")) WriteSeeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Refusable([&] {
    const xml::WildcardPtr_t root = Read(text, upd::GetSchemaMap());
    if (const auto* responses = dynamic_cast<const updpc2::Responses_t*>(root.Get()))
      upd::SelectUpdateAvailability(*responses, upd::GetCandidatePartNumbers(Program().GetPartNumber()), Program());
  });
  Refusable([&] {
    const xml::WildcardPtr_t root = Read(text, updunit3::GetSchemaMap());
    if (const auto* responses = dynamic_cast<const updunit3::Responses_t*>(root.Get()))
      upd::ToUnitFirmwareUpdates(*responses, Products());
  });
  Refusable([&] {
    WritePackage(text);
    upd::ReadOfflinePackage(PackagePath(), Products());
  });
  return 0;
}
