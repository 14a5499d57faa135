/*
 * Loads the display settings from the registry, repairs stray values once, then serves them from
 * one object. The members are read first and the constructor's body checks them afterwards, so the
 * repair is done before anyone can use the object. The setters share one order: compare, store,
 * tell the listeners.
 */
#include "map/MAP_DisplaySettings.h"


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
  return byte > 1;
}

template <class T>
void ResetWhenOutside(win::RegValue_t<T>& value, std::int32_t lowest, std::int32_t highest) {
  // Enums and plain integers are compared as one signed type, so a lower limit of -1 works for
  // icon sizes too. Both limits are allowed: for Detail a stored 3 stays, a 4 goes back to 0.
  const auto v = static_cast<std::int32_t>(value.Get());
  if (v < lowest || v > highest) value.ResetToDefault();
}

// The typed value hides a stray 2 by reading it as true, so the raw byte under the same key and
// name is examined instead.
void ResetWhenNotBoolean(win::RegValue_t<bool>& value) {
  if (HoldsOtherThanZeroOrOne(value.GetKey(), value.GetName())) value.ResetToDefault();
}

}  // namespace

DisplaySettings_t::DisplaySettings_t(const win::RegKey_t& settingsKey)
    : m_displayServices(settingsKey, L"DisplayServices", kDisplayAuto),
      m_displaySectors(settingsKey, L"DisplaySectors", true),
      m_drawDetailedMaps(settingsKey, L"DrawDetailedMaps", true),
      m_detail(settingsKey, L"Detail", 0),
      m_iconSize(settingsKey, L"IconSize", kIconNormal) {
  ResetWhenOutside(m_displayServices, kDisplayAuto, kDisplayOff);
  ResetWhenNotBoolean(m_displaySectors);
  ResetWhenNotBoolean(m_drawDetailedMaps);
  ResetWhenOutside(m_detail, kMinDetail, kMaxDetail);
  ResetWhenOutside(m_iconSize, kIconVerySmall, kIconVeryLarge);
}

DisplaySettings_t& DisplaySettings_t::Instance() {
  static DisplaySettings_t settings(win::GetSettingsKey());
  return settings;
}

void DisplaySettings_t::SetDisplayServices(Display_t value) {
  if (value == GetDisplayServices()) return;
  // Stored before the listeners are told, so one that calls the getter from its callback sees the
  // new value.
  m_displayServices.Set(value);
  NotifyChanged();
}

void DisplaySettings_t::SetDisplaySectors(bool value) {
  if (value == GetDisplaySectors()) return;
  m_displaySectors.Set(value);
  NotifyChanged();
}

void DisplaySettings_t::SetDrawDetailedMaps(bool value) {
  if (value == GetDrawDetailedMaps()) return;
  m_drawDetailedMaps.Set(value);
  NotifyChanged();
}

void DisplaySettings_t::SetDetail(std::int32_t value) {
  if (value == GetDetail()) return;
  m_detail.Set(value);
  // Detail does not go through NotifyChanged: it has its own callback, and a listener gets that
  // one alone.
  m_listeners.Tell(&DisplaySettingsListener_t::OnDetailChanged);
}

void DisplaySettings_t::SetIconSize(IconSize_t value) {
  if (value == GetIconSize()) return;
  m_iconSize.Set(value);
  NotifyChanged();
}

void DisplaySettings_t::AddListener(DisplaySettingsListener_t* listener) {
  m_listeners.Add(listener, "libs/map/MAP_DisplaySettings", __LINE__);
}

void DisplaySettings_t::RemoveListener(DisplaySettingsListener_t* listener) { m_listeners.Remove(listener); }

void DisplaySettings_t::NotifyChanged() { m_listeners.Tell(&DisplaySettingsListener_t::OnDisplaySettingsChanged); }

}  // namespace map
