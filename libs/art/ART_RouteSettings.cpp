#include "art/ART_RouteSettings.h"

#include "art/ART_RegistryRoutePreferences.h"

namespace art {

const win::RegKey_t& GetRoutingKey() {
  static const win::RegKey_t key(win::GetSettingsKey(), L"Routing");
  return key;
}

const win::RegKey_t& GetRouteAvoidancesKey() {
  static const win::RegKey_t key(win::GetCommonKey(), L"RouteAvoidances");
  return key;
}

RouteSettings_t& RouteSettings_t::Instance() {
  static RouteSettings_t settings;
  return settings;
}

vdb::RoutePreferencesIntf_t& RouteSettings_t::GetRoutePreferences() const {
  static RegistryRoutePreferences_t preferences(GetRoutingKey(), GetRouteAvoidancesKey());
  return preferences;
}

}  // namespace art
