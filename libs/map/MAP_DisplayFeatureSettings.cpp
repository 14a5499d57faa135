/*
 * Reads and writes one-byte show switches in the registry. Reader and writer build the key path
 * with the same helper, so they must agree on group, category and item to meet at the same value.
 * Nothing is kept in memory between calls.
 */
#include "map/MAP_DisplayFeatureSettings.h"

#include <cstdint>
#include <string>

#include "win/WIN_RegValue.h"

namespace map {

namespace {

win::RegKey_t FeatureSwitchKey(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                               int item) {
  // Group 2, category 226, item 326 gives the key DisplayFeature\2\226 and the value name 326;
  // without a category the same item lies under DisplayFeature\2\326.
  const int sub = category.IsSet() ? category.Get() : item;
  return win::RegKey_t(settingsKey, L"DisplayFeature\\" + std::to_wstring(group) + L"\\" + std::to_wstring(sub));
}

}  // namespace

bool GetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item) {
  // Read as a byte, so that a stored 2 is seen and put right rather than
  // taken for true and left.
  win::RegValue_t<std::uint8_t> value(FeatureSwitchKey(settingsKey, group, category, item), std::to_wstring(item),
                                      std::uint8_t{1});
  // The byte is unsigned, so this catches 2 to 255; a stored 0 passes untouched and stays false.
  if (value.Get() > 1) value.Set(1);
  return value.Get() == 1;
}

bool GetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item) {
  return GetFeatureDisplayFlag(win::GetSettingsKey(), group, category, item);
}

void SetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item, bool value) {
  const std::uint8_t byte = value ? 1 : 0;
  FeatureSwitchKey(settingsKey, group, category, item).SetValue(std::to_wstring(item), win::kRegBinary, &byte, 1);
}

void SetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item, bool value) {
  SetFeatureDisplayFlag(win::GetSettingsKey(), group, category, item, value);
}

}  // namespace map
