#include "fnd/FND_Registry.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "win/WIN_RegStore.h"

namespace fnd {

namespace {

// A stored category outside its range is put back to the default; a missing
// one was already given the default by the value object.
void ResetOutOfRange(win::RegValue_t<int>& value, int low, int high, int excluded) {
  if (!value.GetKey().HasValue(value.GetName())) return;
  const int v = value.Get();
  if (v < low || v > high || v == excluded) value.ResetToDefault();
}

// Only the bytes 0 and 1 are a stored boolean; anything else is put back to
// false before the value object reads it (it would read as true).
const win::RegKey_t& ResetUnclearBoolean(const win::RegKey_t& key, const std::wstring& name) {
  if (!key.HasValue(name)) return key;
  std::uint8_t byte = 0;
  try {
    key.GetValue(name, win::kRegBinary, &byte, 1);
  } catch (const win::RegException_t&) {
    return key;  // the value object replaces a value of the wrong kind
  }
  if (byte > 1) {
    const std::uint8_t cleared = 0;
    key.SetValue(name, win::kRegBinary, &cleared, 1);
  }
  return key;
}

// A stored text that does not read as one (another registry type) would
// stop the settings from being made at all; like the numbers, it takes its
// default, the empty text.
const win::RegKey_t& ClearUnreadableText(const win::RegKey_t& key, const std::wstring& name) {
  if (!key.HasValue(name)) return key;
  try {
    key.GetStringValue(name);
  } catch (const win::RegException_t&) {
    key.SetStringValue(name, std::wstring());
  }
  return key;
}

win::RegValue_t<std::wstring> TextSetting(const win::RegKey_t& key, const wchar_t* name) {
  return {ClearUnreadableText(key, name), name, std::wstring()};
}

// The entry name as a time, when it is a plain decimal number of the range.
std::optional<std::int64_t> ParseEntryName(const std::wstring& name) {
  if (name.empty() || name.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (wchar_t c : name) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return value;
}

}  // namespace

Favorites_t::Favorites_t(const win::RegKey_t& findKey)
    : key(findKey, L"Favorites"),
      defaultsAdded(ResetUnclearBoolean(key, L"DefaultsAdded"), L"DefaultsAdded", false),
      valuesVersion(key, L"ValuesVersion", 1) {}

Registry_t& Registry_t::Instance() {
  static Registry_t settings(win::GetSettingsKey());
  return settings;
}

Registry_t::Registry_t(const win::RegKey_t& parent)
    : m_key(parent, L"Find"),
      findMaxAddressMatches(m_key, L"FindMaxAddressMatches", 100ul),
      findMaxNameMatches(m_key, L"FindMaxNameMatches", 50ul),
      maxAutoComplete(m_key, L"MaxAutoComplete", static_cast<unsigned short>(5)),
      nearestType(m_key, L"NearestType", 206),
      nearestSubtype(m_key, L"NearestSubtype", 250),
      nearestSearchDistance(m_key, L"NearestSearchDistance"),
      maxResults(m_key, L"MaxResults", static_cast<unsigned short>(50)),
      nearestContaining(TextSetting(m_key, L"NearestContaining")),
      maxRecent(m_key, L"MaxRecent", static_cast<unsigned short>(10)),
      recentResults(OpenRecentResultsKey(m_key)),
      featureCityName(TextSetting(m_key, L"FeatureCityName")),
      addressCityName(TextSetting(m_key, L"AddressCityName")),
      stateEditName(TextSetting(m_key, L"StateEditName")),
      countryEditName(TextSetting(m_key, L"CountryEditName")),
      featureName(TextSetting(m_key, L"FeatureName")),
      streetNumber(TextSetting(m_key, L"StreetNumber")),
      firstStreetFullName(TextSetting(m_key, L"FirstStreetFullName")),
      firstStreetBaseName(TextSetting(m_key, L"FirstStreetBaseName")),
      secondStreetFullName(TextSetting(m_key, L"SecondStreetFullName")),
      secondStreetBaseName(TextSetting(m_key, L"SecondStreetBaseName")),
      postalCode(TextSetting(m_key, L"PostalCode")),
      euroPostalCode(TextSetting(m_key, L"EuroPostalCode")),
      nameType(m_key, L"NameType", 206),
      nameSubtype(m_key, L"NameSubtype", 250),
      favorites(m_key) {
  ResetOutOfRange(nearestType, 201, 236, 203);
  ResetOutOfRange(nearestSubtype, 250, 383, 0);
  ResetOutOfRange(nameType, 201, 236, 0);
  ResetOutOfRange(nameSubtype, 250, 383, 0);
}

win::RegKey_t OpenRecentResultsKey(const win::RegKey_t& findKey) { return win::RegKey_t(findKey, L"RecentResults"); }

void TrimRecentResults(const win::RegKey_t& recentKey, std::uint32_t keep) {
  // Each pass deletes one sub-key by the name it has, so the loop ends even
  // when names are not the decimal times this store writes.
  for (std::uint32_t count = recentKey.GetSubKeyCount(), passes = count; count > keep && passes > 0;
       count = recentKey.GetSubKeyCount(), --passes) {
    std::optional<std::wstring> oldest;
    std::int64_t oldestTime = std::numeric_limits<std::int64_t>::max();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::wstring name = win::RegKey_t(recentKey, i).GetName();
      const std::optional<std::int64_t> time = ParseEntryName(name);
      // Unreadable names count as older than any time.
      const std::int64_t t = time ? *time : -1;
      if (!oldest || t < oldestTime) {
        oldest = name;
        oldestTime = t;
      }
    }
    recentKey.DeleteKeyTree(*oldest);
  }
}

win::RegKey_t CreateRecentEntry(const win::RegKey_t& recentKey, std::int64_t seconds) {
  std::int64_t n = seconds;
  while (recentKey.SubKeyExists(std::to_wstring(n))) ++n;
  return win::RegKey_t(recentKey, std::to_wstring(n));
}

}  // namespace fnd
