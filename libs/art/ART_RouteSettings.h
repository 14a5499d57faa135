#pragma once
// Where the program reaches the user's route preferences: one registry-backed
// object for the whole run, built on first use (from one thread; the program
// builds, reads and writes it on the user interface thread).

#include "vdb/records/VDB_RoutePreferences.h"
#include "win/WIN_RegKey.h"

namespace art {

// The key "Routing" below the program's settings key, made on first use.
const win::RegKey_t& GetRoutingKey();
// The key "RouteAvoidances" below the maker's common key, made on first use.
const win::RegKey_t& GetRouteAvoidancesKey();

class RouteSettings_t {
 public:
  static RouteSettings_t& Instance();
  // The art::RegistryRoutePreferences_t over the two keys above; its first
  // use reads, repairs and writes back the stored values.
  vdb::RoutePreferencesIntf_t& GetRoutePreferences() const;
};

}  // namespace art
