#pragma once
// The program's own resource files, as a language pack carries them.

#include <fstream>
#include <sstream>
#include <string>

#include "support/TestEnv.h"

namespace vdapptest {

// A file of resources/ (the string table has the pack's format).
inline std::string ResourceFile(const std::string& relative) {
  std::ifstream in(vdtest::SourcePath("resources/" + relative), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vdapptest
