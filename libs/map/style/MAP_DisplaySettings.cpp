#include "map/style/MAP_DisplaySettings.h"

namespace map {

namespace {

// A boolean is one byte, 0 or 1; any other byte (another program's, or a
// damaged store) is read as true but must not stay in the registry.
bool HoldsOtherThanZeroOrOne(const win::RegKey_t& key, const std::wstring& name) {
  std::uint8_t byte = 0;
  try {
    key.GetValue(name, win::kRegBinary, &byte, 1);
  } catch (const win::RegException_t&) {
    return false;
  }
  return !IsBooleanValue(byte);
}

template <class T>
void ResetWhenOutside(impl::SharedSetting_t<T>& value, std::int32_t lowest, std::int32_t highest) {
  const auto v = static_cast<std::int32_t>(value.Get());
  if (v < lowest || v > highest) value.ResetToDefault();
}

void ResetWhenNotBoolean(impl::SharedSetting_t<bool>& value) {
  if (HoldsOtherThanZeroOrOne(value.Stored().GetKey(), value.Stored().GetName())) value.ResetToDefault();
}

// Stores value when it differs; true when it did.
template <class T>
bool StoreChange(std::mutex& lock, impl::SharedSetting_t<T>& setting, const T& value) {
  std::lock_guard<std::mutex> hold(lock);
  if (setting.Get() == value) return false;
  setting.Set(value);
  return true;
}

}  // namespace

DisplaySettings_t::DisplaySettings_t(const win::RegKey_t& settingsKey,
                                     std::shared_ptr<const DisplayCategoryTree_t> tree)
    : m_displayServices(settingsKey, L"DisplayServices", kDisplayAuto),
      m_displaySectors(settingsKey, L"DisplaySectors", true),
      m_drawDetailedMaps(settingsKey, L"DrawDetailedMaps", true),
      m_detail(settingsKey, L"Detail", 0),
      m_renderingQuality(settingsKey, L"RenderingQuality", kQualityNormal),
      m_labelQuantity(settingsKey, L"LabelQuantity", kLabelsNormal),
      m_iconSize(settingsKey, L"IconSize", kIconNormal),
      m_elevationExaggeration(settingsKey, L"ElevationExaggeration", kNoExaggeration),
      m_navaidType(settingsKey, L"NavaidType", kNavaidStandard),
      m_safetyContourDepth(settingsKey, L"SafetyContourDepth", 1.0),
      m_demShading(settingsKey, L"DemShading", true),
      m_featureSettings(settingsKey, std::move(tree)) {
  ResetWhenOutside(m_displayServices, kDisplayAuto, kDisplayOff);
  ResetWhenNotBoolean(m_displaySectors);
  ResetWhenNotBoolean(m_drawDetailedMaps);
  ResetWhenOutside(m_detail, kMinDetail, kMaxDetail);
  ResetWhenOutside(m_renderingQuality, kQualityLower, kQualityHigher);
  ResetWhenOutside(m_labelQuantity, kLabelsFewer, kLabelsMore);
  ResetWhenOutside(m_iconSize, kIconVerySmall, kIconVeryLarge);
  ResetWhenOutside(m_elevationExaggeration, 0, kMaxExaggeration);
  ResetWhenOutside(m_navaidType, kNavaidStandard, kNavaidAlternate);
  ResetWhenNotBoolean(m_demShading);
}

DisplaySettings_t& DisplaySettings_t::Instance() {
  static DisplaySettings_t settings(win::GetSettingsKey());
  return settings;
}

void DisplaySettings_t::SetDisplayServices(Display_t value) {
  if (StoreChange(m_storeLock, m_displayServices, value)) UpdateFeatureSettings();
}

void DisplaySettings_t::SetDisplaySectors(bool value) {
  if (StoreChange(m_storeLock, m_displaySectors, value)) NotifyChanged();
}

void DisplaySettings_t::SetDrawDetailedMaps(bool value) {
  if (StoreChange(m_storeLock, m_drawDetailedMaps, value)) NotifyChanged();
}

void DisplaySettings_t::SetDetail(std::int32_t value) {
  if (StoreChange(m_storeLock, m_detail, value)) m_listeners.Tell(&DisplaySettingsListener_t::OnDetailChanged);
}

void DisplaySettings_t::SetIconSize(IconSize_t value) {
  if (StoreChange(m_storeLock, m_iconSize, value)) NotifyChanged();
}

float DisplaySettings_t::GetIconScale(float size) const {
  switch (GetIconSize()) {
    case kIconVerySmall: return size * 0.5f;
    case kIconSmall: return size * 0.75f;
    case kIconNormal: return size;
    case kIconLarge: return size * 1.25f;
    case kIconVeryLarge: return size * 1.5f;
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

void DisplaySettings_t::UpdateFeatureSettings() {
  m_featureSettings.Rebuild();
  NotifyChanged();
}

bool DisplaySettings_t::GetPhotoPointDisplayFlag() const {
  return m_featureSettings.GetFlag(kSpotSoundingsGroup, kSpotSoundingsCategory, kPhotoPointItem);
}

void DisplaySettings_t::SelectFeatureFilters(const tdb::ProductSelection_t& product,
                                             std::vector<mpl::FeatureTypeFilter_t>& areaGroups,
                                             std::vector<mpl::FeatureTypeFilter_t>& lineGroups,
                                             mpl::FeatureTypeFilter_t& pointFilter, std::int32_t mode) const {
  BuildFeatureFilters(m_featureSettings, product, areaGroups, lineGroups, pointFilter, mode);
}

void DisplaySettings_t::AddListener(DisplaySettingsListener_t* listener) {
  m_listeners.Add(listener, __FILE__, __LINE__);
}

void DisplaySettings_t::RemoveListener(DisplaySettingsListener_t* listener) { m_listeners.Remove(listener); }

void DisplaySettings_t::NotifyChanged() { m_listeners.Tell(&DisplaySettingsListener_t::OnDisplaySettingsChanged); }

}  // namespace map
