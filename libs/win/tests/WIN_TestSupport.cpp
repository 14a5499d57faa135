/*
 * Writes the zip files that tests load as language packs and supplies build data with fixed
 * values. WritePack goes through WriteZip, which turns name and byte pairs into entries for
 * WriteZipEntries, where all the minizip calls are made. A failure there throws
 * std::runtime_error, so a test stops at its setup.
 */
#include "WIN_TestSupport.h"

#include <minizip/zip.h>

#include <stdexcept>

#include "support/TestEnv.h"
#include "win/WIN_AppMetaData.h"

namespace wintest {

// Entries are written in the given order and repeated names are not filtered out, which the
// duplicate entry test needs.
void WriteZipEntries(const std::filesystem::path& path, const std::vector<ZipEntry_t>& entries, bool stored) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) throw std::runtime_error("cannot create zip");
  for (const ZipEntry_t& entry : entries) {
    zip_fileinfo info{};
    // The Unix mode belongs in the upper 16 bits: 0100644 is 0x81A4 and becomes 0x81A40000. A mode
    // of 0 leaves the attributes and the "made by" value at 0.
    info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
    // "Made by" Unix (3), so that readers take the mode from the high bits.
    if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, entry.unixMode ? (3u << 8) | 20u : 0u, 0,
                                0) != ZIP_OK ||
        zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
      throw std::runtime_error("cannot write zip entry");
  }
  // Closing writes the central directory, which readers need to find the entries.
  if (zipClose(zip, nullptr) != ZIP_OK) throw std::runtime_error("cannot close zip");
}

void WriteZip(const std::filesystem::path& path, const ZipEntries_t& entries, bool stored) {
  std::vector<ZipEntry_t> plain;
  for (const auto& [name, bytes] : entries) plain.push_back({name, bytes});
  WriteZipEntries(path, plain, stored);
}

std::string ProgramVersionText() {
  const auto& v = win::GetAppMetaData().GetVersion();
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." +
         std::to_string(v.revision);
}

std::filesystem::path WritePack(const std::string& stringsTxt, const std::string& version,
                                const std::string& extraVersionLines) {
  auto path = vdtest::MakeTempDir("pack") / "Vardentis_de.zip";
  // The extra lines come last, after the German (0x0407) translation, and must bring their own
  // line ends.
  WriteZip(path, {{"version.txt", version + "\nTranslation\t040704b0\nProductName\tVardentis\n" + extraVersionLines},
                  {"strings.txt", stringsTxt}});
  return path;
}

// The revision appears both as number and as text, so change the two together. The official
// account is fixed, and the caller decides through account whether the build matches it.
vdres::BuildInfo_t MakeBuild(const char* type, const char* account, const char* product) {
  vdres::BuildInfo_t b{};
  b.productName = product;
  b.major = 6;
  b.minor = 16;
  b.build = 3;
  b.revision = 1234;
  b.buildType = type;
  b.revisionText = "1234";
  b.buildDate = "Oct 14 2010";
  b.buildTime = "08:33:45";
  b.buildAccount = account;
  b.officialBuildAccount = "korvex-build";
  return b;
}

}  // namespace wintest
