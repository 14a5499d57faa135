#pragma once
// The model of the "Display" preference page (template 168): six drop-down
// lists and the map-font button over settings that belong elsewhere (the map
// display settings, the spot-soundings switch, the map font, the
// route-avoidance display, the mini map size). The page reads them when it
// is built, keeps the user's choices, and writes the changed ones only when
// the sheet's OK or Apply reaches OnOK after a change.
//
// As the framework's data exchange does, a choice reaches the page's values
// only when the page is applied (or left): a selection is compared with the
// value the page held when it was last applied, so choosing another item and
// then the first one again still counts as a change.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "VD_DisplaySettings.h"
#include "VD_Registry.h"
#include "gdi/pc/GDI_LogFont.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_MapFont.h"

namespace vd {

class DisplayPreferences_t {
 public:
  static constexpr unsigned kTemplateId = 168;
  // The controls of the template.
  enum Control_t : int {
    kRouteAvoidances = 1294,
    kServices = 1295,
    kSpotSoundings = 1296,
    kLightSectors = 1297,
    kChangeMapFont = 1298,
    kSymbolSize = 1299,
    kMiniMapSize = 1473,
  };
  // The six lists in the order of the data exchange.
  static constexpr std::array<Control_t, 6> kLists = {kServices,        kSpotSoundings, kLightSectors,
                                                      kRouteAvoidances, kMiniMapSize,   kSymbolSize};

  // What the page reads and writes. The mini map's resize is asked for only
  // when its size setting changed.
  struct Sources_t {
    map::DisplaySettings_t& display;
    DisplaySettings_t& appDisplay;
    Registry_t& registry;
    map::MapFont_t& mapFont;
    // The key below which the per-feature switches lie (the settings key).
    win::RegKey_t featureKey;
    std::function<void()> updateMiniMapSize;
  };

  // Takes the settings as they are now.
  explicit DisplayPreferences_t(Sources_t sources);
  DisplayPreferences_t(const DisplayPreferences_t&) = delete;
  DisplayPreferences_t& operator=(const DisplayPreferences_t&) = delete;

  // The item texts of a list, in order.
  static std::vector<std::wstring> GetItems(Control_t list);

  // The lists show the page's values; nothing is modified yet.
  void OnInitDialog();
  // The item shown as selected in a list.
  int GetSelection(Control_t list) const;
  // The user picked the item at index (-1: none). A pick that differs from
  // the page's value marks the page modified. False when it did not mark.
  bool OnSelectionChange(Control_t list, int index);
  // Runs the font dialog on the page's font (it starts from that font); the
  // chooser gives true after OK with the chosen font in its argument. OK
  // marks the page modified, Cancel changes nothing. True after OK.
  using FontChooser_t = std::function<bool(LOGFONTW& font)>;
  bool OnChangeMapFont(const FontChooser_t& choose);
  const LOGFONTW& GetMapFont() const { return m_mapFont; }

  // Takes the lists' selections into the page's values (the data exchange
  // when the page is left or applied).
  void UpdateData();
  // The sheet's OK or Apply: after a change, the values are exchanged and
  // written (each setter stores only what changed; the spot-soundings switch
  // is written every time), and the page is no longer modified.
  void OnOK();
  bool IsModified() const { return m_modified; }

 private:
  int& Value(Control_t list);
  int Value(Control_t list) const;
  std::size_t Index(Control_t list) const;

  Sources_t m_sources;
  // The page's values, in the order of kLists.
  std::array<int, 6> m_values{};
  // What the lists show.
  std::array<int, 6> m_selections{};
  LOGFONTW m_mapFont;
  bool m_modified = false;
};

}  // namespace vd
