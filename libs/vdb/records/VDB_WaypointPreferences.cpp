/*
 * Reads the stored defaults for new waypoints and repairs the numeric ones at load. Construction
 * first binds each value to the key with its default, then tests the five numbers and resets those
 * that fail. Instance() does this once, on first use; the prefix text goes untested.
 */
#include "vdb/records/VDB_WaypointPreferences.h"

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointType.h"

namespace vdb {

namespace {
// A value that passes is left alone. One that fails needs a default to fall back on, or the
// assertion is thrown with the given source and line. A stored display mode of 7 is outside 0 to 4
// and becomes 1.
template <class T, class Valid>
void ReplaceInvalid(win::RegValue_t<T>& value, Valid valid, const char* source, unsigned line) {
  if (valid(value.Get())) return;
  if (!value.GetDefault().IsSet()) throw glo::Assert_t(source, line);
  value.ResetToDefault();
}
}  // namespace

WaypointPreferences_t& WaypointPreferences_t::Instance() {
  static WaypointPreferences_t instance(win::GetSettingsKey());
  return instance;
}

// registryKey is declared first, so it is open before the values that take it.
WaypointPreferences_t::WaypointPreferences_t(const win::RegKey_t& parent)
    : registryKey(parent, L"Waypoint"),
      namePrefix(registryKey, L"Name", std::wstring()),
      symbol(registryKey, L"Symbol", int{kSymbolFlagBlue}),
      viaSymbol(registryKey, L"ViaSymbol", int{kSymbolWaypoint}),
      display(registryKey, L"Display", int{kDisplaySymbolAndName}),
      choices(registryKey, L"User's Options", int{kKeepFeatureNameAndSymbol}),
      nameLength(registryKey, L"Waypoint Name Length", kDefaultNameLength) {
  ReplaceInvalid(symbol, IsValidSymbol, "VDB_WaypointPreferences", 59);
  ReplaceInvalid(viaSymbol, IsValidSymbol, "VDB_WaypointPreferences", 68);
  ReplaceInvalid(
      display, [](int mode) { return mode >= 0 && mode <= kLastDisplayMode; }, "VDB_WaypointPreferences", 75);
  ReplaceInvalid(
      choices, [](int choice) { return choice == kApplyToAll || choice == kKeepFeatureNameAndSymbol; },
      "VDB_WaypointPreferences", 82);
  // Every database the program makes takes this length, and one of 2 or
  // less cannot be constructed: the program would not start.
  ReplaceInvalid(nameLength, [](unsigned length) { return length >= kMinNameLength; }, __FILE__, __LINE__);
}

}  // namespace vdb
