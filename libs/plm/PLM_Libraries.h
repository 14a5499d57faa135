#pragma once
// Keeps the Palm desktop libraries loaded while it lives. The user data and
// install aide calls are made only while one is alive; objects may nest.

namespace plm {

class Libraries_t {
 public:
  // PalmMissing_t, UserDataMissing_t or InstaideMissing_t when a library
  // does not load.
  Libraries_t();
  ~Libraries_t();
  Libraries_t(const Libraries_t&) = delete;
  Libraries_t& operator=(const Libraries_t&) = delete;
};

// Whether a Libraries_t can be made.
bool AreLibrariesPresent();

}  // namespace plm
