#pragma once
// The English dialog templates of resources/dialogs, for tests that put them
// into a language pack.

#include <fstream>
#include <sstream>
#include <string>

#include "support/TestEnv.h"

namespace afxtest {

inline std::string ReadDialogTemplateFile(unsigned id) {
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/" + std::to_string(id) + ".xrc", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace afxtest
