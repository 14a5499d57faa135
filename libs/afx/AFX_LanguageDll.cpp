/*
 * Picks the language pack for the program's resources and installs it as the resource module. The
 * user's language from the environment and the system's from its locale file become an ordered
 * list of file names beside the program, and the first pack that loads wins. A name with no file
 * behind it is passed over, while a pack that exists but fails to load stops the search. Failures
 * end in a message box and a false result, not in an exception.
 */
#include "afx/AFX_LanguageDll.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MessageBox.h"

namespace afx {

namespace {

constexpr unsigned kSublangDefault = 1;
constexpr unsigned kSpanishModern = 3082;
constexpr unsigned kSpanishTraditional = 1034;
constexpr std::size_t kMaxPackPath = 273;

// The low ten bits hold the primary language and the bits above them the sublanguage: 0x0C07 gives
// 0x007.
unsigned PrimaryLanguage(unsigned langId) { return langId & 0x3FF; }

// ConvertDefaultLocale: a primary language takes its default sublanguage.
unsigned ConvertDefaultLocale(unsigned langId) {
  // With no sublanguage bits the default one is put in: 0x0007 becomes 0x0407, while 0x0C07 passes
  // unchanged.
  if ((langId >> 10) == 0) return (kSublangDefault << 10) | PrimaryLanguage(langId);
  return langId & 0xFFFF;
}

std::string EnvironmentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the next name is tried.
    if (value != nullptr && *value != 0) return value;
  }
  return {};
}

// LANG= of the system's default locale file; bounded read of a small file.
std::string SystemLanguage() {
  std::ifstream in("/etc/default/locale");
  std::string line;
  for (int lines = 0; lines < 256 && std::getline(in, line); ++lines) {
    if (line.size() > 4096) break;
    // The match must start the line, so a commented-out "#LANG=" is skipped.
    if (line.rfind("LANG=", 0) != 0) continue;
    std::string value = line.substr(5);
    // The size check keeps a lone quote from being taken as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

std::wstring WithoutExtension(const std::wstring& path) {
  const auto slash = path.find_last_of(L'/');
  const auto dot = path.find_last_of(L'.');
  // A dot in a folder name or at the start of the file name is no extension: "/opt/a.b/tool" and
  // "/opt/.tool" stay whole, "/opt/tool.exe" becomes "/opt/tool".
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1)) return path.substr(0, dot);
  return path;
}

void ShowError(const std::wstring& text) { win::ShowMessageBox(text, win::kMbOk | win::kMbIconError); }

const wchar_t* const kInitializationError =
    L"There was an error initializing this Korvex application.\nPlease contact Customer Support for assistance.";

// Whether the folder holds an entry of that name (a dangling link counts).
bool NamesAFile(const std::wstring& path) {
  struct stat info {};
  return lstat(glo::ToUtf8(path).c_str(), &info) == 0;
}

}  // namespace

LanguageEnvironment_t GetLanguageEnvironment() {
  LanguageEnvironment_t e;
  e.programPath = win::GetModuleFilePath(win::GetProgramModule());
  e.userUiLanguage = win::LcidFromPosixLocale(EnvironmentLanguage()) & 0xFFFF;
  e.systemUiLanguage = win::LcidFromPosixLocale(SystemLanguage()) & 0xFFFF;
  return e;
}

std::vector<std::wstring> GetLanguagePackCandidates(const LanguageEnvironment_t& environment) {
  const std::wstring prefix = WithoutExtension(environment.programPath);
  std::vector<std::wstring> candidates;
  auto add = [&](const std::wstring& abbreviation) {
    const std::wstring path = prefix + abbreviation + L".dll";
    if (path.size() > kMaxPackPath) return;  // the name buffer's limit
    candidates.push_back(path);
  };
  // The order is the preference: the user's exact language, its primary language, then the same
  // two for the system. Equal languages yield repeated paths, which are kept.
  for (unsigned language : {environment.userUiLanguage, environment.systemUiLanguage}) {
    for (bool primary : {false, true}) {
      unsigned lcid = ConvertDefaultLocale(primary ? PrimaryLanguage(language) : language);
      if (primary && lcid == kSpanishModern) lcid = kSpanishTraditional;
      std::wstring abbreviation;
      try {
        abbreviation = win::GetLocaleInfoWide(lcid, win::kLocaleSAbbrevLangName);
      } catch (const std::exception&) {
        continue;  // a language this system does not know
      }
      if (!abbreviation.empty()) add(abbreviation);
    }
  }
  // The fixed name comes last, so it is tried only when no language-specific pack was found:
  // "/opt/tool.exe" gives "/opt/toolLOC.dll".
  add(L"LOC");
  return candidates;
}

bool LoadLanguageDll(win::ModuleHandle_t* loaded) {
  try {
    // The other overload catches its own exceptions; the handler here covers a failure while
    // gathering the environment.
    return LoadLanguageDll(loaded, GetLanguageEnvironment());
  } catch (...) {
    ShowError(kInitializationError);
    return false;
  }
}

bool LoadLanguageDll(win::ModuleHandle_t* loaded, const LanguageEnvironment_t& environment) {
  try {
    win::ModuleHandle_t pack;
    for (const std::wstring& path : GetLanguagePackCandidates(environment)) {
      try {
        pack = win::LoadLanguagePack(path);
        break;
      } catch (const win::FileError_t&) {
        // No pack of this language: the next one. A pack that is there but
        // cannot be read (damaged, unreadable, a link to a file that is
        // gone) is a broken installation, which start-up reports.
        if (!NamesAFile(path)) continue;
        ShowError(kInitializationError);
        return false;
      }
    }
    // If no candidate was found, pack is still the default handle and is passed on as such. The
    // caller's handle is written before the module is installed, so it is filled in even when that
    // step returns false.
    if (loaded != nullptr) *loaded = pack;
    if (win::SetResourceModule(pack)) return true;
    ShowError(L"Incorrect language dll file.  Please reinstall " + win::GetAppMetaData().GetProductName() + L".");
    return false;
  } catch (...) {
    ShowError(kInitializationError);
    return false;
  }
}

}  // namespace afx
