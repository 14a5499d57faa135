#pragma once
#include <filesystem>
#include <string>

namespace vdtest {

// The private root folder of this test run (made by the test main).
const std::filesystem::path& RunRoot();

// Files of the source tree and of the build folder, named relative to their
// root. Only the test main's one generated file holds the roots, so the other
// test objects are the same in every checkout and the compiler cache shares
// them.
std::filesystem::path SourcePath(const std::string& relative);
std::filesystem::path BinaryPath(const std::string& relative);

// A fresh, empty folder below the run root; the name is made unique.
std::filesystem::path MakeTempDir(const std::string& hint = "t");

// Whole file as bytes.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// A short fingerprint of bytes (FNV-1a, 16 hexadecimal digits): tests that
// keep the output of a large run compare it, not the output.
std::string Digest(const std::string& bytes);

}  // namespace vdtest
