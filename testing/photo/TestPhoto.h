#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vdtest {

// Writes a 16 x 16 grey baseline JPEG with no metadata but its JFIF header.
void WriteSmallJpeg(const std::filesystem::path& path);

// Runs a program found on the PATH with the arguments (no shell between);
// its exit status, -1 when it could not be started. Its standard output goes
// into output when one is given, else nowhere; standard error is dropped.
int RunProgram(const std::vector<std::string>& args, std::string* output = nullptr);

}  // namespace vdtest
