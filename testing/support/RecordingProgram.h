#pragma once
// A stand-in for a program that ours starts (a browser handler, a globe
// viewer): an executable script that writes the arguments it was given, one
// a line, into a file beside itself and ends.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vdtest {

class RecordingProgram_t {
 public:
  // Makes folder/name (mode 0755).
  RecordingProgram_t(const std::filesystem::path& folder, const std::string& name);

  const std::filesystem::path& GetPath() const { return m_path; }
  // The arguments of the first run, waiting for it up to the limit; none
  // when it did not run within it.
  std::optional<std::vector<std::string>> WaitForArguments(
      std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  bool HasRun() const;

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_record;
};

// Puts the folder at the front of PATH while it lives.
class PathPrefix_t {
 public:
  explicit PathPrefix_t(const std::filesystem::path& folder);
  ~PathPrefix_t();
  PathPrefix_t(const PathPrefix_t&) = delete;
  PathPrefix_t& operator=(const PathPrefix_t&) = delete;

 private:
  std::optional<std::string> m_old;
};

}  // namespace vdtest
