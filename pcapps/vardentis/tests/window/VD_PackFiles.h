#pragma once
// The program's own resource files, as a language pack carries them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WIN_TestSupport.h"
#include "support/TestEnv.h"
#include "wlx/WLX_WebLinkManager.h"

namespace vdapptest {

// A file of resources/ (the string table has the pack's format).
inline std::string ResourceFile(const std::string& relative) {
  std::ifstream in(vdtest::SourcePath("resources/" + relative), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A language pack of the program's version with the English string table
// and the dialog templates of these ids.
inline void WriteDialogPack(const std::filesystem::path& path, const std::vector<const char*>& dialogs) {
  // The pack says German. The web links take the program's language once,
  // at their first use, as the program does at its start; a test loading a
  // pack later must not make them German for every test after it.
  wlx::WebLinkManager_t::Instance();
  wintest::ZipEntries_t files{
      {"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
      {"strings.txt", ResourceFile("strings/en.txt")}};
  for (const char* id : dialogs)
    files.push_back({std::string("dialogs/") + id + ".xrc", ResourceFile(std::string("dialogs/") + id + ".xrc")});
  wintest::WriteZip(path, files);
}

}  // namespace vdapptest
