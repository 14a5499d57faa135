#pragma once
// Runs a program of the test machine (an oracle such as xmllint) with an
// argument vector, never through a shell.

#include <string>
#include <vector>

namespace vdtest {

struct ProgramResult_t {
  bool started = false;  // false when the program could not be run at all
  int exitCode = -1;     // -1 when it did not exit normally
  std::string output;    // standard output
  std::string errors;    // standard error
};

// Looks the program up on PATH. Output is collected in memory.
ProgramResult_t RunProgram(const std::vector<std::string>& args);

// True when the program is on PATH.
bool HasProgram(const std::string& name);

}  // namespace vdtest
