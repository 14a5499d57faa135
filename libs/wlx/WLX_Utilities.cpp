/*
 * Finds the folder for web links and copies a chosen .wlx file into it in steps that can each end
 * the install. The source is read once and parsed as a web link, an existing file of the same name
 * leads to a question, and only then are the bytes written. The two-argument form passes the
 * default folder to the three-argument one, which does the work.
 */
#include "wlx/WLX_Utilities.h"

#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_ResourceString.h"
#include "wlx/WLX_Languages.h"
#include "wlx/WLX_WebLinkFile.h"
#include "xml/XML_Exception.h"

namespace wlx {

namespace {

std::wstring InstallMessage(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

}  // namespace

std::wstring GetWebLinksFolder() { return win::GetUserDataFolder(L"Web Link Extensions"); }

std::wstring GetWebLinksSearchPattern() { return GetWebLinksFolder() + L"*.wlx"; }

bool InstallWebLinkFile(const std::wstring& path, bool announce) {
  return InstallWebLinkFile(path, announce, GetWebLinksFolder());
}

bool InstallWebLinkFile(const std::wstring& path, bool announce, const std::wstring& folder) {
  const std::wstring name = win::SplitPath_t(path).GetFullFileName();
  std::string bytes;
  std::wstring version;
  try {
    bytes = ReadWebLinkBytes(path);
    // The parsed link is a temporary made to test the bytes and get their version; the same buffer
    // is written further down, so the source is not read again.
    version = WebLinkFile_t(path, bytes, GetUserLanguageCode()).GetVersionText();
  } catch (const xml::Exception_t&) {
    win::ShowMessageBox(InstallMessage(10804, {name}), win::kMbOk);
    return false;
  }
  const std::wstring target = folder + name;
  const win::FoundFile_t existing(target);
  if (existing.IsFound()) {
    // Source and target are the same file here, so there is nothing to copy.
    if (target == path) {
      win::ShowMessageBox(InstallMessage(10808, {name}), win::kMbIconWarning);
      return false;
    }
    std::wstring installedVersion;
    // An installed file that cannot be parsed does not stop the install. Its version stays empty,
    // which selects the question without version details; a readable link gives at least one
    // digit.
    try {
      installedVersion = WebLinkFile_t(target, GetUserLanguageCode()).GetVersionText();
    } catch (const xml::Exception_t&) {
    }
    const bool replace =
        installedVersion.empty()
            ? win::ShowMessageBox(InstallMessage(10806, {name}), win::kMbIconQuestion | win::kMbYesNo) == win::kIdYes
            : win::ShowMessageBox(InstallMessage(10805, {name, installedVersion, win::FormatFileSize(existing.GetSize()),
                                                         version, win::FormatFileSize(bytes.size())}),
                                  win::kMbIconQuestion | win::kMbYesNo) == win::kIdYes;
    if (!replace) return false;
  }
  try {
    win::SaveFileBytes(target, bytes.data(), bytes.size());
  } catch (const glo::Exception_t&) {
    win::ShowMessageBox(InstallMessage(10803, {name, version, folder}), win::kMbIconWarning);
    return false;
  }
  if (announce) win::ShowMessageBox(InstallMessage(10802, {name, version}), win::kMbIconInformation);
  return true;
}

}  // namespace wlx
