#pragma once
// The per-feature display switches: one boolean for each item of the map's
// feature categories, true (shown) unless the user switched it off, kept in
// the registry below the settings key as "DisplayFeature\<group>\<category>",
// value "<item>" (all numbers in decimal). An item at the top of its group
// has no category; its key is then named after the item itself.
//
// The switches are read where they are used; the filters that the display
// builds from all of them come with the map display.

#include "glo/GLO_Optional.h"
#include "win/WIN_RegKey.h"

namespace map {

// Spot soundings: the "Depth" item of the marine point category.
inline constexpr int kSpotSoundingsGroup = 2;
inline constexpr int kSpotSoundingsCategory = 226;
inline constexpr int kSpotSoundingsItem = 326;

// Opens (creating it when absent) the switch's key and value; a missing
// value is written as true, a stored byte other than 0 and 1 is rewritten
// as true.
bool GetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item);
bool GetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item);
// Writes the switch every time, creating the keys and the value.
void SetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item, bool value);
void SetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item, bool value);

}  // namespace map
