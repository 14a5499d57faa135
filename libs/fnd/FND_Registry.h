#pragma once
// The per-user memory of the find dialogs, in the key "Find" below the
// program's settings: how many places a search returns and remembers, the
// place category last chosen, the texts last typed into the name pages, and
// the store of recently found places. Every value is written as soon as it
// changes.

#include <cstdint>
#include <string>

#include "glo/GLO_NonCopyable.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace fnd {

// The sub-key "Favorites" of the find settings.
class Favorites_t : public glo::NonCopyable_t {
 public:
  explicit Favorites_t(const win::RegKey_t& findKey);

  win::RegKey_t key;
  win::RegValue_t<bool> defaultsAdded;
  win::RegValue_t<int> valuesVersion;
};

class Registry_t : public glo::NonCopyable_t {
 public:
  // The process-wide settings on win::GetSettingsKey, made on first use.
  static Registry_t& Instance();
  // The settings under the key "Find" of the given key: every value read
  // (a missing or unreadable one takes its default and is written), the
  // recent places key and the favourites made, and a stored place category
  // outside its range set back to the default.
  explicit Registry_t(const win::RegKey_t& parent);

  const win::RegKey_t& GetKey() const { return m_key; }

 private:
  win::RegKey_t m_key;

 public:
  win::RegValue_t<unsigned long> findMaxAddressMatches;  // REG_DWORD
  win::RegValue_t<unsigned long> findMaxNameMatches;     // REG_DWORD
  win::RegValue_t<unsigned short> maxAutoComplete;
  win::RegValue_t<int> nearestType;
  win::RegValue_t<int> nearestSubtype;
  win::RegValue_t<double> nearestSearchDistance;  // no default: absent until stored
  win::RegValue_t<unsigned short> maxResults;
  win::RegValue_t<std::wstring> nearestContaining;
  win::RegValue_t<unsigned short> maxRecent;
  win::RegKey_t recentResults;
  win::RegValue_t<std::wstring> featureCityName;
  win::RegValue_t<std::wstring> addressCityName;
  win::RegValue_t<std::wstring> stateEditName;
  win::RegValue_t<std::wstring> countryEditName;
  win::RegValue_t<std::wstring> featureName;
  win::RegValue_t<std::wstring> streetNumber;
  win::RegValue_t<std::wstring> firstStreetFullName;
  win::RegValue_t<std::wstring> firstStreetBaseName;
  win::RegValue_t<std::wstring> secondStreetFullName;
  win::RegValue_t<std::wstring> secondStreetBaseName;
  win::RegValue_t<std::wstring> postalCode;
  win::RegValue_t<std::wstring> euroPostalCode;
  win::RegValue_t<int> nameType;
  win::RegValue_t<int> nameSubtype;
  Favorites_t favorites;
};

// The key "RecentResults" below the find settings key, created when missing.
win::RegKey_t OpenRecentResultsKey(const win::RegKey_t& findKey);

// Deletes the oldest entries until at most keep are left. Entries are named
// by their decimal time; a name that does not read as one counts as oldest.
void TrimRecentResults(const win::RegKey_t& recentKey, std::uint32_t keep);

// Creates the entry for a place stored at the time: named by the time in
// decimal seconds, or by the next free number when a place was stored in the
// same second, so the earlier one keeps its values.
win::RegKey_t CreateRecentEntry(const win::RegKey_t& recentKey, std::int64_t seconds);

}  // namespace fnd
