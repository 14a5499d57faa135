#pragma once
// Finding and registering the language pack at start-up. The pack is a
// data-only file beside the program, named after the program and the
// language's three-letter abbreviation ("vardentisDEU.dll"); the neutral
// "LOC" pack is the last resort. Nothing in it is ever executed.

#include <string>
#include <vector>

#include "win/WIN_ResourceModule.h"

namespace afx {

// Where the loader looks: the program file and the UI languages (LANGIDs).
struct LanguageEnvironment_t {
  std::wstring programPath;
  unsigned userUiLanguage = 0;
  unsigned systemUiLanguage = 0;
};

// This process: /proc/self/exe, the user's UI language from LC_ALL,
// LC_MESSAGES or LANG, the system's from /etc/default/locale.
LanguageEnvironment_t GetLanguageEnvironment();

// The candidate pack paths, in the order they are tried.
std::vector<std::wstring> GetLanguagePackCandidates(const LanguageEnvironment_t& environment);

// Registers the first pack that loads (or the program's own resources when
// none does) and stores it in *loaded (null for none). A pack of another
// version is refused: "Incorrect language dll file.  Please reinstall
// <product>." in an error message box, and false. The program does not start
// on false. A candidate that is there but cannot be read (a damaged pack, a
// link to a pack that is gone) shows "There was an error initializing this
// Korvex application.\nPlease contact Customer Support for assistance." and
// answers false too; with no pack at all the compiled-in English serves.
bool LoadLanguageDll(win::ModuleHandle_t* loaded);
bool LoadLanguageDll(win::ModuleHandle_t* loaded, const LanguageEnvironment_t& environment);

}  // namespace afx
