#include "standin/WLX_InstallWebLinkFile.h"

#include "glo/GLO_Exception.h"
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

std::wstring Message(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

}  // namespace

std::wstring GetWebLinksFolder() { return win::GetUserDataFolder(L"Web Link Extensions"); }

bool InstallWebLinkFile(const std::wstring& path, bool announce) {
  const std::wstring name = win::SplitPath_t(path).GetFullFileName();
  std::string bytes;
  std::wstring version;
  try {
    bytes = ReadWebLinkBytes(path);
    version = WebLinkFile_t(path, bytes, GetUserLanguageCode()).GetVersionText();
  } catch (const xml::Exception_t&) {
    win::ShowMessageBox(Message(10804, {name}), win::kMbOk);
    return false;
  }
  const std::wstring folder = GetWebLinksFolder();
  const std::wstring target = folder + name;
  if (target == path) {
    win::ShowMessageBox(Message(10808, {name}), win::kMbIconWarning);
    return false;
  }
  // The bytes that were checked are the ones installed, through a temporary
  // file renamed over an installed file of that name: a full disk leaves
  // the old one whole.
  try {
    win::SaveFileBytes(target, bytes.data(), bytes.size());
  } catch (const glo::Exception_t&) {
    win::ShowMessageBox(Message(10803, {name, version, folder}), win::kMbIconWarning);
    return false;
  }
  if (announce) win::ShowMessageBox(Message(10802, {name, version}), win::kMbIconInformation);
  return true;
}

}  // namespace wlx
