#pragma once
// A file system whose syncs fail, for the tests of full disks: while one of
// these is alive, every fsync of its file, or of a file below its folder,
// fails with its error, as on a disk that runs out of room only when the
// data is written back; every other fsync is the system's. The test program's own fsync
// stands in front of the C library's for this.

#include <filesystem>

namespace kdxtest {

class FailingSyncs_t {
 public:
  FailingSyncs_t(const std::filesystem::path& place, int error);
  ~FailingSyncs_t();
  FailingSyncs_t(const FailingSyncs_t&) = delete;
  FailingSyncs_t& operator=(const FailingSyncs_t&) = delete;
  // The syncs failed so far.
  int Failed() const;
};

}  // namespace kdxtest
