// Feeds arbitrary bytes to the GPX document factory as Open does: through a
// file, validated against the carried schemas, repaired once when the parser
// finds a character XML does not allow, then imported; and as a LOC file. Every refusal must be one of the
// program's failures; a crash, a failed internal check or a leak is a
// finding. The same file is also read in parts, with runs of a few points:
// that must give nothing (the file is then read whole) or store exactly what
// the whole parse stores, and nothing for a file the whole parse refuses.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/impl/GPXEX_Parts.h"
#include "loc/LOC_Document.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/records/VDB_DocInfo.h"
#include "vdb/records/VDB_Name.h"
#include "win/WIN_ResourceModule.h"
#include "xml/XML_Streams.h"

#define VD_FUZZ_LEAVES_XERCES_LEAKS
#include "../FUZZ_XercesLeaks.h"

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz_gpx_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  return path;
}

[[noreturn]] void FailedCheck(const glo::Assert_t& e) {
  std::fprintf(stderr, "failed check %s line %u\n", e.GetSourceFile().c_str(), static_cast<unsigned>(e.GetLine()));
  std::abort();
}

// The database the document fills, as its document bytes, with each track's
// point count and length beside them; or the import's refusal.
std::string Stored(const gpxex::DocumentIntf_t& document) {
  try {
    vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
    document.ToDatabase(database);
    const std::vector<std::uint8_t> bytes = vdb::WriteDocumentBytes(database, vdb::GetCurrentDocInfo());
    std::string stored(bytes.begin(), bytes.end());
    for (const auto& [key, track] : database.GetTracks()) {
      const double length = track.GetSummary().length;
      stored += std::to_string(track.GetPointCount()) + ":";
      stored.append(reinterpret_cast<const char*>(&length), sizeof length);
    }
    return stored;
  } catch (const glo::Assert_t& e) {
    FailedCheck(e);
  } catch (const glo::Exception_t& e) {
    return "refused: " + glo::ToUtf8(e.GetMessage());
  }
}

// The file read in parts against the whole parse of it.
void ReadInParts(const std::wstring& path) {
  gpxex::impl::PartSizes_t sizes;
  sizes.runBytes = 48;
  sizes.fewestRunBytes = 1;
  sizes.fewestFileBytes = 0;
  std::unique_ptr<gpxex::DocumentIntf_t> inParts, whole;
  try {
    inParts = gpxex::impl::ReadInParts(path, sizes, 2);
    if (!inParts) return;
    xml::IFileStream_t stream(path);
    whole = gpxex::ParseDocument(stream);
  } catch (const glo::Assert_t& e) {
    FailedCheck(e);
  } catch (const glo::Exception_t& e) {
    std::fprintf(stderr, "read in parts, but refused whole: %s\n", glo::ToUtf8(e.GetMessage()).c_str());
    std::abort();
  }
  if (Stored(*inParts) == Stored(*whole)) return;
  std::fprintf(stderr, "read in parts, the file stores otherwise than whole\n");
  std::abort();
}

}  // namespace

// As the program's start-up does: texts come from the compiled-in table. The
// settings the import reads (category names) live in a private folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char root[] = "/tmp/fuzz_gpx_settings_XXXXXX";
  if (!mkdtemp(root)) std::abort();
  setenv("KORVEX_USER_ROOT", root, 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::remove(InputPath().c_str());
  });
  win::SetResourceModule(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  gpxex::RepairXmlCharacters(bytes);
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  try {
    const auto document = gpxex::CreateDocument(glo::FromUtf8(InputPath()));
    if (!document || document->IsEmpty() || document->GetCodePage() != 65001) std::abort();
    // The import into a fresh database, as Open does.
    vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
    document->ToDatabase(database);
  } catch (const glo::Assert_t& e) {
    FailedCheck(e);
  } catch (const glo::Exception_t&) {
  }
  ReadInParts(glo::FromUtf8(InputPath()));
  // The same bytes as a LOC file.
  try {
    loc::Document_t document(glo::FromUtf8(InputPath()));
    vdb::Database_t database(vdb::Name_t(L"WPT"), 32);
    document.AddToDatabase(database);
  } catch (const glo::Assert_t& e) {
    FailedCheck(e);
  } catch (const glo::Exception_t&) {
  }
  return 0;
}
