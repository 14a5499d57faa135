#include "standin/WLX_InstallWebLinkFile.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <system_error>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace wlx {

namespace {

// Web-link files are small; a larger file is not one.
constexpr std::uintmax_t kMaxWebLinkBytes = 1 << 20;

std::wstring Message(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

// The version text of a web-link file, or nothing when it is not one.
bool ReadWebLink(const std::wstring& path, std::wstring& version) {
  std::error_code ec;
  const std::filesystem::path file(glo::ToUtf8(path));
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size == 0 || size > kMaxWebLinkBytes) return false;
  wxLogNull quiet;  // the parser's complaints are our message 10804
  wxXmlDocument document;
  if (!document.Load(wxString::FromUTF8(file.string())) || document.GetRoot() == nullptr) return false;
  // Depth-first, bounded by the document the parser accepted.
  std::vector<const wxXmlNode*> pending{document.GetRoot()};
  while (!pending.empty()) {
    const wxXmlNode* node = pending.back();
    pending.pop_back();
    if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == "version") {
      version = node->GetNodeContent().Strip(wxString::both).ToStdWstring();
      return true;
    }
    for (const wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
      pending.push_back(child);
    }
  }
  version.clear();
  return true;
}

}  // namespace

std::wstring GetWebLinksFolder() { return win::GetUserDataFolder(L"Web Link Extensions"); }

bool InstallWebLinkFile(const std::wstring& path, bool announce) {
  const std::wstring name = win::SplitPath_t(path).GetFullFileName();
  std::wstring version;
  if (!ReadWebLink(path, version)) {
    win::ShowMessageBox(Message(10804, {name}), win::kMbOk);
    return false;
  }
  const std::wstring folder = GetWebLinksFolder();
  const std::wstring target = folder + name;
  if (target == path) {
    win::ShowMessageBox(Message(10808, {name}), win::kMbIconWarning);
    return false;
  }
  std::error_code ec;
  std::filesystem::copy_file(glo::ToUtf8(path), glo::ToUtf8(target),
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    win::ShowMessageBox(Message(10803, {name, version, folder}), win::kMbIconWarning);
    return false;
  }
  if (announce) win::ShowMessageBox(Message(10802, {name, version}), win::kMbIconInformation);
  return true;
}

}  // namespace wlx
