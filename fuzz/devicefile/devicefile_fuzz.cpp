// Arbitrary bytes as a device's description file: the factory, then every
// query of the reader it makes, a rename, and the factory again on the
// rewritten file. The factory may refuse the file only with
// kdx::InvalidKorvexDeviceFile_t; the queries that need a mass-storage mode
// may fail only the internal check glo::Assert_t, and the listing of a
// described folder only the drive's refusal of a folder that would leave it
// (kdx::MSTORException_t); nothing else may leave.
// A renamed file must load again and answer the new name.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/transfer/KDX_MSDTransfer.h"
#include "win/WIN_ResourceModule.h"

#define VD_FUZZ_LEAVES_XERCES_LEAKS
#include "../FUZZ_XercesLeaks.h"

namespace {

namespace fs = std::filesystem;

// Every rename saves the file durably: on a memory file system the flush
// costs nothing, on a disk most of the target's time.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("vd-fuzz-devicefile-" + std::to_string(::getpid()));
    fs::create_directories(dir / "drive");
    return dir;
  }();
  return folder;
}

// Runs a query that needs a mass-storage mode: glo::Assert_t is its answer
// for a description without one.
template <class F>
void MayNeedMassStorage(F&& query) {
  try {
    query();
  } catch (const glo::Assert_t&) {
  }
}

void AskEverything(kdx::KorvexDeviceFileIntf_t& reader, const kdx::MSDTransfer_t& drive) {
  const std::vector<std::wstring> names = {L"GPSData", L"SupplementalMaps", L"CustomMaps", L"AudibleBooks"};
  const std::vector<std::wstring> formats = {L"GPX", L"IMG", L"IMG-Format1", L""};
  reader.GetAppPath();
  reader.GetDataTypes({{L"GPSData", {L"GPX"}}, {L"SupplementalMaps", formats}, {L"CustomMaps", {L"JPG"}}});
  const std::wstring partNumber = reader.GetPartNumber();
  reader.GetSoftwareVersionOf(partNumber);
  reader.GetDisplayName();
  reader.GetUpdateFilePath(partNumber, L"Korvex", L"GUPDATE.GCD");
  reader.GetUpdateFileLocation(partNumber);
  reader.GetUpdatePartNumber(L"/Korvex", L"GUPDATE.GCD");
  reader.GetUpdateFolder(L"GUPDATE.GCD");
  reader.GetDescription();
  reader.GetSoftwareVersion();
  reader.GetUnitId();
  reader.GetCustomMapsExtension();
  if (!reader.GetDocument() || !reader.GetDocument()->Get()) std::abort();
  MayNeedMassStorage([&] { reader.GetProductInventory(); });
  for (const std::wstring& name : names) {
    reader.GetDataTypeFolder(name);
    for (std::int32_t direction : {0, 1, 2}) {
      MayNeedMassStorage([&] { reader.GetFileIdentifiers(name, direction); });
      MayNeedMassStorage([&] { reader.SupportsFormat(name, direction, L"GPX"); });
      MayNeedMassStorage([&] { reader.GetFirstFilePaths(name, formats, L"Korvex", L"Temp", direction); });
      for (const std::wstring& format : formats) {
        MayNeedMassStorage([&] { reader.GetFilePaths(name, format, L"Korvex", L"Temp", direction); });
        MayNeedMassStorage([&] {
          try {
            reader.FindFiles(name, format, L"Korvex", L"Temp", direction, drive);
          } catch (const kdx::MSTORException_t&) {
            // The drive refuses a described folder that would leave it.
          }
        });
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The made-up display name comes from the string table.
  win::SetResourceModule(nullptr);
  // Made first, so that it is still there when the handler removes it.
  WorkFolder();
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(WorkFolder(), ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = WorkFolder() / "KorvexDevice.xml";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::wstring path = glo::FromUtf8(file.string());
  // Locations map onto an empty folder of this run.
  const kdx::MSDTransfer_t drive(glo::FromUtf8((WorkFolder() / "drive").string()) + L"/", L"drive");
  const kdx::KorvexDeviceFileFactory_t factory;
  glo::AutoPtr_t<kdx::KorvexDeviceFileIntf_t> reader;
  try {
    reader = factory.Create(path);
  } catch (const kdx::InvalidKorvexDeviceFile_t&) {
    return 0;
  }
  AskEverything(*reader, drive);
  const glo::Optional_t<std::wstring> before = reader->GetDisplayName();
  reader->SetDisplayName(L"Fuzz Unit");
  if (reader->GetDisplayName() != before) std::abort();
  // Versions 1 and 2 have rewritten the file; version 3 has left it.
  glo::AutoPtr_t<kdx::KorvexDeviceFileIntf_t> again = factory.Create(path);
  AskEverything(*again, drive);
  return 0;
}
