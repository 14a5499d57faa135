/*
 * Translates between stored settings and positions in drop-down lists, and holds the user's
 * choices until they are applied. The constructor turns settings into list indexes, picks go into
 * a second array, UpdateData copies them over the first, and OnOK turns the indexes back into
 * settings. Both arrays share the order of kLists, which Index looks up.
 */
#include "VD_DisplayPreferences.h"

#include <algorithm>
#include <utility>

#include "glo/GLO_Exception.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

std::wstring DisplayPageText(unsigned id) { return win::ResourceString_t(id, "DisplayPreferencesPage", __LINE__).Get(); }

constexpr unsigned kTextAuto = 9143, kTextOn = 9144, kTextOff = 9145, kTextSmall = 9314, kTextLarge = 9315,
                   kTextNormal = 9316, kTextVerySmall = 9431, kTextVeryLarge = 9432;

}  // namespace

// The font is read through m_sources because the parameter has been moved from by then; this
// relies on m_sources being declared before m_mapFont.
DisplayPreferences_t::DisplayPreferences_t(Sources_t sources)
    : m_sources(std::move(sources)), m_mapFont(m_sources.mapFont.Get()) {
  Value(kServices) = m_sources.display.GetDisplayServices();
  // The on/off lists show On first, so a set flag becomes index 0 and a cleared one index 1. OnOK
  // tests for 0 to turn it back.
  Value(kSpotSoundings) = map::GetFeatureDisplayFlag(m_sources.featureKey, map::kSpotSoundingsGroup,
                                                     map::kSpotSoundingsCategory, map::kSpotSoundingsItem)
                              ? 0
                              : 1;
  Value(kLightSectors) = m_sources.display.GetDisplaySectors() ? 0 : 1;
  Value(kRouteAvoidances) = m_sources.appDisplay.GetRouteAvoidanceDisplay();
  Value(kMiniMapSize) = m_sources.registry.LargeMiniMap().Get() ? 1 : 0;
  // Icon sizes start at -1 while list indexes start at 0: size -1 is index 0 (very small), size 1
  // is index 2 (normal). OnOK subtracts the 1 again.
  Value(kSymbolSize) = m_sources.display.GetIconSize() + 1;
  m_selections = m_values;
}

// The order of the ids is part of the settings' meaning, because the index of an item is what gets
// stored or converted; reordering a list here would change what a pick does.
std::vector<std::wstring> DisplayPreferences_t::GetItems(Control_t list) {
  std::vector<unsigned> ids;
  switch (list) {
    case kServices:
    case kRouteAvoidances:
      ids = {kTextAuto, kTextOn, kTextOff};
      break;
    case kMiniMapSize:
      ids = {kTextSmall, kTextLarge};
      break;
    case kSymbolSize:
      ids = {kTextVerySmall, kTextSmall, kTextNormal, kTextLarge, kTextVeryLarge};
      break;
    case kSpotSoundings:
    case kLightSectors:
      ids = {kTextOn, kTextOff};
      break;
    default:
      throw glo::Assert_t("DisplayPreferencesPage", __LINE__);
  }
  std::vector<std::wstring> texts;
  for (unsigned id : ids) texts.push_back(DisplayPageText(id));
  return texts;
}

// Turns a control id into an array position, for example 1296 into 1. The font button's id is not
// in kLists and fails the assertion.
std::size_t DisplayPreferences_t::Index(Control_t list) const {
  const auto* found = std::find(kLists.begin(), kLists.end(), list);
  glo::Assert(found != kLists.end(), "DisplayPreferencesPage", __LINE__);
  return static_cast<std::size_t>(found - kLists.begin());
}

int& DisplayPreferences_t::Value(Control_t list) { return m_values[Index(list)]; }
int DisplayPreferences_t::Value(Control_t list) const { return m_values[Index(list)]; }

void DisplayPreferences_t::OnInitDialog() {
  m_selections = m_values;
  m_modified = false;
}

int DisplayPreferences_t::GetSelection(Control_t list) const { return m_selections[Index(list)]; }

bool DisplayPreferences_t::OnSelectionChange(Control_t list, int index) {
  const std::size_t i = Index(list);
  // The pick is kept even when it marks nothing, so -1 is remembered too and UpdateData then skips
  // that list.
  m_selections[i] = index;
  // A return to the page's value gives false but does not clear an earlier mark: with value 0,
  // picking 2 and then 0 leaves the page modified.
  if (index < 0 || index == m_values[i]) return false;
  m_modified = true;
  return true;
}

bool DisplayPreferences_t::OnChangeMapFont(const FontChooser_t& choose) {
  // The chooser works on a copy, so whatever it writes before a Cancel is dropped.
  LOGFONTW chosen = m_mapFont;
  if (!choose(chosen)) return false;
  m_mapFont = chosen;
  m_modified = true;
  return true;
}

void DisplayPreferences_t::UpdateData() {
  // A list without a selection leaves its value as it was.
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    if (m_selections[i] >= 0) m_values[i] = m_selections[i];
  }
}

void DisplayPreferences_t::OnOK() {
  if (!m_modified) return;
  // The selections must be taken over first, as the code below reads only m_values.
  UpdateData();
  const int services = Value(kServices);
  glo::Assert(services >= 0 && services < 3, "DisplayPreferencesPage", 170);
  m_sources.display.SetDisplayServices(static_cast<map::DisplaySettings_t::Display_t>(services));
  map::SetFeatureDisplayFlag(m_sources.featureKey, map::kSpotSoundingsGroup, map::kSpotSoundingsCategory,
                             map::kSpotSoundingsItem, Value(kSpotSoundings) == 0);
  m_sources.display.SetDisplaySectors(Value(kLightSectors) == 0);
  const int avoidances = Value(kRouteAvoidances);
  glo::Assert(avoidances >= 0 && avoidances < 3, "DisplayPreferencesPage", 178);
  m_sources.appDisplay.SetRouteAvoidanceDisplay(static_cast<map::DisplaySettings_t::Display_t>(avoidances));
  const bool large = Value(kMiniMapSize) == 1;
  // The callback runs only on a real change, after the new size is stored, and may be left empty.
  if (large != m_sources.registry.LargeMiniMap().Get()) {
    m_sources.registry.LargeMiniMap().Set(large);
    if (m_sources.updateMiniMapSize) m_sources.updateMiniMapSize();
  }
  m_sources.display.SetIconSize(static_cast<map::DisplaySettings_t::IconSize_t>(Value(kSymbolSize) - 1));
  m_sources.mapFont.Set(m_mapFont);
  m_modified = false;
}

}  // namespace vd
