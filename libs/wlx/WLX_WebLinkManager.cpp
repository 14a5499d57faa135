/*
 * Keeps the links of one folder loaded, brings the built-in ones up to date on disk, and offers
 * the links as menu items. The position, waypoint and map forms all end in AppendMenuItems, which
 * gives each usable link a command number and stores its finished address in m_urls. OnCommand
 * looks the address up there, so a menu has to be filled before its commands can open anything.
 * Reload replaces m_links but leaves m_urls alone; the addresses are copies and do not depend on
 * the loaded links.
 */
#include "wlx/WLX_WebLinkManager.h"

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_NearestFeatures.h"
#include "net/NET_Exception.h"
#include "net/NET_Utilities.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_ResourceString.h"
#include "wlx/WLX_BuiltInLinks.h"
#include "wlx/WLX_Languages.h"
#include "wlx/WLX_Utilities.h"
#include "wlx/WLX_WebLinkFile.h"
#include "xml/XML_Exception.h"

namespace wlx {

namespace {

constexpr unsigned kBrowserFailedText = 7713;
// Both ends count: 10899 - 10850 + 1 = 50.
constexpr std::size_t kMaxMenuItems = WebLinkManager_t::kLastCommand - WebLinkManager_t::kFirstCommand + 1;

// Versions are decimal numbers: 10 is newer than 4.
std::uint64_t VersionNumber(const std::wstring& text) {
  std::uint64_t value = 0;
  for (wchar_t c : text) {
    // Reading stops at the first character that is no digit, so "12b" gives 12 and an empty text
    // 0. The last test stops before the next multiplication and addition could wrap around, which
    // would make a huge version look old.
    if (c < L'0' || c > L'9' || value > (UINT64_MAX - 9) / 10) break;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  return value;
}

WebLinkEntry_t DescribeLink(const WebLinkFile_t& link) {
  WebLinkEntry_t entry;
  entry.path = link.GetPath();
  entry.names = link.GetDisplayName();
  entry.languages = link.GetLanguageNames();
  entry.version = link.GetVersionText();
  entry.wlxNamespace = link.GetNamespace();
  return entry;
}

}  // namespace

WebLinkManager_t& WebLinkManager_t::Instance() {
  // The folder and language are fixed at the first call; later calls return the same object.
  static WebLinkManager_t manager(GetWebLinksFolder(), GetUserLanguageCode());
  return manager;
}

WebLinkManager_t::WebLinkManager_t(const std::wstring& folder, const std::wstring& languageCode)
    : m_folder(folder), m_language(languageCode) {
  // InstallBuiltInLinks compares against m_links, so without this first load the built-in links
  // would seem missing and could overwrite newer files. The second load takes in what was just
  // written.
  Reload();
  InstallBuiltInLinks();
  Reload();
}

// Defined here because the header only declares WebLinkFile_t, and destroying the unique_ptr
// elements needs the complete type.
WebLinkManager_t::~WebLinkManager_t() = default;

void WebLinkManager_t::Reload() {
  m_links.clear();
  for (win::FoundFile_t found(m_folder + L"*.wlx"); found.IsFound(); found.FindNext()) {
    if (found.IsDirectory()) continue;
    // The try block is inside the loop so that one unreadable file costs only its own entry.
    try {
      m_links.push_back(std::make_unique<WebLinkFile_t>(m_folder + found.GetName(), m_language));
    } catch (const xml::Exception_t&) {
    }
  }
}

void WebLinkManager_t::InstallBuiltInLinks() {
  try {
    win::CreateDirectories(m_folder);
    // A snapshot taken before the loop. The match pointers below point into it and stay valid, and
    // files written for one built-in link are not seen by the next.
    const std::vector<WebLinkEntry_t> installed = GetEntries();
    for (const BuiltInLink_t& builtIn : kBuiltInLinks) {
      const std::string bytes = LoadBuiltInLink(builtIn.resourceId);
      const std::wstring installPath = m_folder + builtIn.fileName;
      std::wstring version, wlxNamespace;
      try {
        // Parsed from the resource bytes; installPath only names the document here, and nothing is
        // read from that path. A built-in link that fails to parse is skipped and the next one is
        // tried.
        const WebLinkFile_t link(installPath, bytes, m_language);
        version = link.GetVersionText();
        wlxNamespace = link.GetNamespace();
      } catch (const xml::Exception_t&) {
        continue;
      }
      const WebLinkEntry_t* pathMatch = nullptr;
      const WebLinkEntry_t* namespaceMatch = nullptr;
      for (const WebLinkEntry_t& entry : installed) {
        // Paths are compared ignoring case but namespaces exactly. If several entries match, the
        // last one is kept.
        if (win::EqualNoCase(entry.path, installPath)) pathMatch = &entry;
        if (entry.wlxNamespace == wlxNamespace) namespaceMatch = &entry;
      }
      // Two files that each claim the link: which one to replace is not
      // clear, so both stay.
      if (pathMatch && namespaceMatch && pathMatch != namespaceMatch) continue;
      // A link of another namespace under the built-in's name is the user's
      // own, and it stays.
      const WebLinkEntry_t* target = pathMatch ? pathMatch : namespaceMatch;
      if (target && target->wlxNamespace != wlxNamespace) continue;
      // Installed version 4 against built-in 10 goes on to the write; installed 10 or 11 is left
      // alone.
      if (target && VersionNumber(target->version) >= VersionNumber(version)) continue;
      // An older link found by its namespace is replaced under its present file name, so a renamed
      // copy is updated in place and no second file appears.
      win::SaveFileBytes(target ? target->path : installPath, bytes.data(), bytes.size());
    }
  } catch (const glo::Exception_t&) {
    // A folder or file that cannot be written: the links there stay as they are.
  }
}

glo::Optional_t<WebLinkEntry_t> WebLinkManager_t::ReadEntry(const std::wstring& path,
                                                             const std::wstring& installName) const {
  try {
    WebLinkEntry_t entry = DescribeLink(WebLinkFile_t(path, m_language));
    // Set only when a name is given; otherwise installPath stays absent.
    if (!installName.empty()) entry.installPath = m_folder + installName;
    return entry;
  } catch (const xml::Exception_t&) {
    return {};
  }
}

std::vector<WebLinkEntry_t> WebLinkManager_t::GetEntries() const {
  std::vector<WebLinkEntry_t> entries;
  entries.reserve(m_links.size());
  for (const auto& link : m_links) entries.push_back(DescribeLink(*link));
  return entries;
}

void WebLinkManager_t::AppendMenuItems(MenuIntf_t& menu, const map::NrstFeature_t& selection, bool separator) {
  // Clears the whole command range first, so filling the same menu again does not leave old items
  // beside the new ones.
  for (int command = kFirstCommand; command <= kLastCommand; ++command) menu.RemoveItem(command);
  std::vector<std::pair<int, std::wstring>> items;
  for (const auto& link : m_links) {
    // Keeps the numbers in range: the fiftieth item has index 49 and gets 10850 + 49 = 10899, the
    // last command.
    if (items.size() == kMaxMenuItems) break;
    if (!link->IsLanguageSupported()) continue;
    const glo::Optional_t<std::wstring> name = link->BuildName(selection);
    const glo::Optional_t<std::wstring> url = link->BuildUrl(selection);
    if (!name.IsSet() || !url.IsSet()) continue;
    // Numbered by items accepted, not by links visited: if the second of three links is skipped,
    // the first and third get 10850 and 10851.
    const int command = kFirstCommand + static_cast<int>(items.size());
    m_urls[command] = url.Get();
    items.emplace_back(command, name.Get());
  }
  // The items are gathered before the menu is extended, so that no separator is added when no link
  // fits.
  if (items.empty()) return;
  if (separator) menu.AppendSeparator();
  for (const auto& [command, text] : items) menu.AppendItem(command, text);
}

void WebLinkManager_t::AppendPositionMenuItems(MenuIntf_t& menu, const geo::Position_t& position, bool separator) {
  AppendMenuItems(menu, map::NrstFeature_t(position), separator);
}

void WebLinkManager_t::AppendWaypointMenuItems(MenuIntf_t& menu, const std::wstring& name,
                                               const geo::Position_t& position, bool separator) {
  AppendMenuItems(menu, map::NrstFeature_t(name, position), separator);
}

void WebLinkManager_t::AppendMapMenuItems(MenuIntf_t& menu, const geo::Position_t& clicked,
                                          const map::NrstFeature_t& selection, bool separator) {
  if (selection.kind == kNoFeatureKind)
    AppendPositionMenuItems(menu, clicked, separator);
  else
    AppendMenuItems(menu, selection, separator);
}

bool WebLinkManager_t::OnCommand(int command) {
  const auto found = m_urls.find(command);
  // Uses find because operator[] would add an empty address for an unknown command.
  if (found == m_urls.end()) return false;
  try {
    net::ShellOpen(found->second);
    return true;
  } catch (const net::URLOpenFailure_t& failure) {
    win::ShowMessageBox(win::ResourceString_t(kBrowserFailedText, __FILE__, __LINE__)
                            .Format(failure.GetUrl(), __FILE__, __LINE__),
                        win::kMbIconWarning);
    return false;
  }
}

}  // namespace wlx
