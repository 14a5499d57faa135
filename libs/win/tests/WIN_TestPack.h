#pragma once
// Small zip files made by code, for the language pack tests.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wintest {

using ZipEntries_t = std::vector<std::pair<std::string, std::string>>;  // name, bytes

void WriteZip(const std::filesystem::path& path, const ZipEntries_t& entries);

// "major.minor.build.revision" of this build.
std::string ProgramVersionText();

// A pack file with the program's version (unless another is given), one
// translation and the given string table text.
std::filesystem::path WritePack(const std::string& stringsTxt, const std::string& version = ProgramVersionText(),
                                const std::string& extraVersionLines = "");

}  // namespace wintest
