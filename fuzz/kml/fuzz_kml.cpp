// Feeds arbitrary bytes to the custom-map reader as the device transfer does:
// a KML file is moved into the KML 2.2 namespace, parsed against the carried
// schemas and turned into overlay records (network links skipped); bytes
// that start like a zip archive are imported as a KMZ. Every refusal must be one of the program's
// failures; a crash, a failed internal check or a leak is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kml/KML_Utilities.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Name.h"
#include "win/WIN_ResourceModule.h"

#include "../FUZZ_XercesLeaks.h"

namespace {

std::string& FuzzRoot() {
  static std::string root;
  return root;
}

void WriteFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace

// Texts from the compiled-in table; the settings, the overlay image folder
// and the temporary copies live in a private folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char root[] = "/tmp/fuzz_kml_XXXXXX";
  if (!mkdtemp(root)) std::abort();
  FuzzRoot() = root;
  for (const char* variable : {"KORVEX_USER_ROOT", "XDG_DATA_HOME", "TMPDIR", "HOME"}) setenv(variable, root, 1);
  win::SetResourceModule(nullptr);
  // Network links are followed as far as the limits allow: none, so the
  // fuzzer never reaches the network.
  kml::NetworkLinkLimits_t limits;
  limits.maxLinks = 0;
  kml::SetNetworkLinkLimits(limits);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string kmlPath = FuzzRoot() + "/input.kml";
  WriteFuzzInput(kmlPath, data, size);
  try {
    const auto document = kml::ReadKmlFile(glo::FromUtf8(kmlPath), glo::FromUtf8(FuzzRoot() + "/"));
    if (document) {
      std::vector<vdb::KmlGroundOverlay_t> records;
      document->GetGroundOverlayRecords(records, glo::FromUtf8(kmlPath), L"KmlOverlays");
      document->GetGroundOverlays();
    }
  } catch (const glo::Exception_t&) {
    // Refused, as outside input may be.
  }
  if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
    const std::string kmzPath = FuzzRoot() + "/input.kmz";
    WriteFuzzInput(kmzPath, data, size);
    vdb::Database_t database(vdb::Name_t(L""), 32);
    kml::ImportKmzFile(glo::FromUtf8(kmzPath), L"KmlOverlays", database, glo::FromUtf8(FuzzRoot() + "/extracted/input/"),
                       [](const std::wstring&) {});
  }
  return 0;
}
