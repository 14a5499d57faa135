#pragma once
// Fixtures made by code for the win tests: zip files and language packs,
// build metadata.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vdres/Strings.h"

namespace wintest {

using ZipEntries_t = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// Entries are deflated, or stored as they are when stored is set.
void WriteZip(const std::filesystem::path& path, const ZipEntries_t& entries, bool stored = false);

// The same with the Unix file mode each entry declares (0: none; 0120777
// marks a symbolic link whose target is the entry's bytes).
struct ZipEntry_t {
  std::string name;
  std::string bytes;
  std::uint32_t unixMode = 0;
};
void WriteZipEntries(const std::filesystem::path& path, const std::vector<ZipEntry_t>& entries, bool stored = false);

// "major.minor.build.revision" of this build.
std::string ProgramVersionText();

// A pack file with the program's version (unless another is given), one
// translation and the given string table text.
std::filesystem::path WritePack(const std::string& stringsTxt, const std::string& version = ProgramVersionText(),
                                const std::string& extraVersionLines = "");

// Build metadata of version 6.16.3.1234, revision text "1234", built on
// "Oct 14 2010" at "08:33:45"; the official account is "korvex-build".
vdres::BuildInfo_t MakeBuild(const char* type, const char* account, const char* product = "Vardentis");

}  // namespace wintest
