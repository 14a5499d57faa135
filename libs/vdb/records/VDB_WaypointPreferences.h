#pragma once
// The user's defaults for new waypoints, one registry value each under the
// key "Waypoint" of the settings key: the name prefix and longest name the
// program makes up, the symbol and display mode of new waypoints, the symbol
// of via points the route tool makes, and whether the defaults also apply to
// waypoints made on a map feature.

#include <string>

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace vdb {

class WaypointPreferences_t {
 public:
  enum Choices_t : int {
    // The defaults apply to waypoints made on a map feature too.
    kApplyToAll = 0,
    // A waypoint made on a map feature keeps the feature's name and symbol.
    kKeepFeatureNameAndSymbol = 1,
  };
  static constexpr unsigned kDefaultNameLength = 32;
  // A database needs room for more than two characters.
  static constexpr unsigned kMinNameLength = 3;

  // The program's instance on the settings key, made on first use.
  static WaypointPreferences_t& Instance();

  // Opens or creates "Waypoint" below the parent, reads every value (a
  // missing one takes its default, and every value is written back), then
  // replaces values out of range by their defaults.
  explicit WaypointPreferences_t(const win::RegKey_t& parent);
  WaypointPreferences_t(const WaypointPreferences_t&) = delete;
  WaypointPreferences_t& operator=(const WaypointPreferences_t&) = delete;

  win::RegKey_t registryKey;
  win::RegValue_t<std::wstring> namePrefix;
  // Symbol codes (0 to 248, 500 to 563).
  win::RegValue_t<int> symbol;
  win::RegValue_t<int> viaSymbol;
  // A display mode 0 to 4.
  win::RegValue_t<int> display;
  win::RegValue_t<int> choices;
  // Below 3 at load it is replaced by 32.
  win::RegValue_t<unsigned int> nameLength;
};

}  // namespace vdb
