#pragma once
// The web links of the program: the .wlx files of the web-links folder, the
// two built-in links written there when they are missing or older, and the
// context-menu items that open a link's address for the clicked item.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"

namespace geo {
class Position_t;
}
namespace map {
struct NrstFeature_t;
}

namespace wlx {

class WebLinkFile_t;

// One web-link file as the list of installed links shows it.
struct WebLinkEntry_t {
  std::wstring path;
  std::wstring names;      // the display name, "?" for each value
  std::wstring languages;  // the names of its languages, joined by ", "
  std::wstring version;
  std::wstring wlxNamespace;
  // Where a built-in link is to be installed.
  glo::Optional_t<std::wstring> installPath;
};

// What the manager needs of a popup menu.
class MenuIntf_t {
 public:
  virtual ~MenuIntf_t() = default;
  // Removes every item with the command, if there is one.
  virtual void RemoveItem(int command) = 0;
  virtual void AppendSeparator() = 0;
  virtual void AppendItem(int command, const std::wstring& text) = 0;
};

class WebLinkManager_t : glo::NonCopyable_t {
 public:
  enum : int { kFirstCommand = 10850, kLastCommand = 10899 };
  // The kind the map window gives to the place under the pointer when it
  // holds no map feature: its links take the clicked position alone.
  static constexpr int kNoFeatureKind = 8;

  // The program's manager over GetWebLinksFolder() in the user's language,
  // made on first use.
  static WebLinkManager_t& Instance();

  // Loads the folder (ending with a separator), installs the built-in links
  // against what it found and loads it again.
  WebLinkManager_t(const std::wstring& folder, const std::wstring& languageCode);
  ~WebLinkManager_t();

  const std::wstring& GetFolder() const { return m_folder; }

  // Every .wlx file of the folder that reads as a web link, in name order;
  // the others are left out without a message.
  void Reload();
  // Writes each built-in link to its file unless a link of its namespace at
  // least as new is installed, or the file of its name is a link of another
  // namespace (the user's own). Failures are silent.
  void InstallBuiltInLinks();
  // Absent when the file is no web link; with an install name the entry's
  // install path is the folder followed by it.
  glo::Optional_t<WebLinkEntry_t> ReadEntry(const std::wstring& path, const std::wstring& installName) const;
  std::vector<WebLinkEntry_t> GetEntries() const;

  // Replaces the menu's web-link items by those of the links that are
  // offered in the user's language and build a name and an address for the
  // selection, at most 50 (commands 10850 on), after a separator when asked.
  void AppendMenuItems(MenuIntf_t& menu, const map::NrstFeature_t& selection, bool separator);
  void AppendPositionMenuItems(MenuIntf_t& menu, const geo::Position_t& position, bool separator);
  void AppendWaypointMenuItems(MenuIntf_t& menu, const std::wstring& name, const geo::Position_t& position,
                               bool separator);
  // The map window's form: the place under the pointer, or the clicked
  // position alone when that holds no map feature.
  void AppendMapMenuItems(MenuIntf_t& menu, const geo::Position_t& clicked, const map::NrstFeature_t& selection,
                          bool separator);

  static bool IsWebLinkCommand(int command) { return command >= kFirstCommand && command <= kLastCommand; }
  // Opens the address of the item in the browser; false for a command of no
  // item and when the browser cannot be started (message 7713 says so).
  bool OnCommand(int command);

 private:
  std::wstring m_folder;
  std::wstring m_language;
  std::vector<std::unique_ptr<WebLinkFile_t>> m_links;
  std::map<int, std::wstring> m_urls;
};

}  // namespace wlx
