#pragma once
// Where the properties of the document's records found near the pointer
// open: a provider the program installs once (the waypoint, route, track
// and overlay dialogs). Without one the records found have no properties.

#include <memory>

#include "vdb/records/VDB_KmlOverlayDataId.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace map {

class VdbPropertiesProviderIntf_t {
 public:
  virtual ~VdbPropertiesProviderIntf_t() = default;
  virtual void ShowRouteProperties(const vdb::RouteId_t& key) = 0;
  virtual void ShowTrackProperties(const vdb::TrackId_t& key) = 0;
  virtual void ShowWaypointProperties(const vdb::WaypointId_t& key) = 0;
  virtual void ShowOverlayProperties(const vdb::KmlOverlayDataId_t& key) = 0;
  // Whether overlays have a properties dialog to open.
  virtual bool HasOverlayProperties() const { return true; }
};

class VdbPropertiesDisplay_t {
 public:
  // Made on first use, with no provider.
  static VdbPropertiesDisplay_t& Instance();

  // Replaces the provider (none: takes it away).
  void SetProvider(std::unique_ptr<VdbPropertiesProviderIntf_t> provider) { m_provider = std::move(provider); }
  bool HasProvider() const { return m_provider != nullptr; }
  bool HasOverlayProperties() const { return m_provider != nullptr && m_provider->HasOverlayProperties(); }

  // Each is a failed check without a provider.
  void ShowRouteProperties(const vdb::RouteId_t& key) const;
  void ShowTrackProperties(const vdb::TrackId_t& key) const;
  void ShowWaypointProperties(const vdb::WaypointId_t& key) const;
  void ShowOverlayProperties(const vdb::KmlOverlayDataId_t& key) const;

 private:
  VdbPropertiesDisplay_t() = default;
  VdbPropertiesProviderIntf_t& Provider(unsigned line) const;

  std::unique_ptr<VdbPropertiesProviderIntf_t> m_provider;
};

}  // namespace map
