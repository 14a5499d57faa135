#pragma once
// The user-data items the user has picked in the lists and on the map: maps
// of the map set, waypoints, routes, tracks and KML overlays. The selection
// holds copies of keys only; it never touches the database, so a key may
// outlive its record (SelectionObserver_t removes keys whose records go).
//
// Every operation that changes the selection ends with one call of
// OnSelectionChanged, which the application's selection object supplies by
// telling its listeners. Operations call each other through their virtual
// functions, so a derived class's overrides take effect inside them.
//
// User interface thread only; no locks.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <list>
#include <map>
#include <set>

#include "glo/GLO_NonCopyable.h"
#include "vdb/records/VDB_KmlOverlayDataId.h"
#include "vdb/records/VDB_Map.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vdb {

// Keys in the order they were added, each name at most once. Keys compare
// by their name alone: a waypoint key's other parts and a route key's flag
// take no part. Lookup, append and removal are logarithmic.
template <class Key>
class KeyList_t {
 public:
  using const_iterator = typename std::list<Key>::const_iterator;

  KeyList_t() = default;
  KeyList_t(const KeyList_t& other) {
    for (const Key& key : other) Append(key);
  }
  KeyList_t& operator=(const KeyList_t& other) {
    if (this != &other) {
      KeyList_t copy(other);
      Swap(copy);
    }
    return *this;
  }
  KeyList_t(std::initializer_list<Key> keys) {
    for (const Key& key : keys) Append(key);
  }

  bool Contains(const Key& key) const { return m_index.count(key) != 0; }
  // False (and nothing changes) when a key of that name is there already.
  bool Append(const Key& key) {
    if (Contains(key)) return false;
    m_order.push_back(key);
    try {
      m_index.emplace(m_order.back(), std::prev(m_order.end()));
    } catch (...) {
      m_order.pop_back();
      throw;
    }
    return true;
  }
  // False when no key of that name is there.
  bool Remove(const Key& key) {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    const const_iterator element = it->second;
    m_index.erase(it);
    m_order.erase(element);
    return true;
  }
  void Clear() {
    m_index.clear();
    m_order.clear();
  }
  void Swap(KeyList_t& other) {
    m_order.swap(other.m_order);
    m_index.swap(other.m_index);
  }

  std::size_t GetCount() const { return m_order.size(); }
  bool IsEmpty() const { return m_order.empty(); }
  const_iterator begin() const { return m_order.begin(); }
  const_iterator end() const { return m_order.end(); }

 private:
  std::list<Key> m_order;
  std::map<Key, const_iterator, NameOrder_t> m_index;
};

using WaypointKeyList_t = KeyList_t<WaypointId_t>;
using RouteKeyList_t = KeyList_t<RouteId_t>;
using TrackKeyList_t = KeyList_t<TrackId_t>;
using KmlOverlayKeyList_t = KeyList_t<KmlOverlayDataId_t>;

// Key sets in name order, as the lists and the map hand them over.
using WaypointKeySet_t = std::set<WaypointId_t, NameOrder_t>;
using RouteKeySet_t = std::set<RouteId_t, NameOrder_t>;
using TrackKeySet_t = std::set<TrackId_t, NameOrder_t>;
using KmlOverlayKeySet_t = std::set<KmlOverlayDataId_t, NameOrder_t>;
using MapSet_t = std::set<Map_t, MapOrder_t>;

class SelectionIntf_t {
 public:
  virtual ~SelectionIntf_t() = default;
  virtual void Clear() = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool IsMapSelected(const Map_t& map) const = 0;
  virtual bool IsRouteSelected(const RouteId_t& key) const = 0;
  virtual bool IsTrackSelected(const TrackId_t& key) const = 0;
  virtual bool IsWaypointSelected(const WaypointId_t& key) const = 0;
  virtual bool IsKmlOverlaySelected(const KmlOverlayDataId_t& key) const = 0;
  virtual void SelectMap(const Map_t& map) = 0;
  virtual void SelectRoute(const RouteId_t& key) = 0;
  virtual std::size_t GetCount() const = 0;
  virtual void SelectTrack(const TrackId_t& key) = 0;
  virtual void SelectWaypoint(const WaypointId_t& key) = 0;
  virtual void SelectKmlOverlay(const KmlOverlayDataId_t& key) = 0;
  virtual void DeselectAllMaps() = 0;
  virtual void DeselectMap(const Map_t& map) = 0;
  virtual void DeselectAllRoutes() = 0;
  virtual void DeselectRoute(const RouteId_t& key) = 0;
  virtual void DeselectAllTracks() = 0;
  virtual void DeselectTrack(const TrackId_t& key) = 0;
  virtual void DeselectAllWaypoints() = 0;
  virtual void DeselectWaypoint(const WaypointId_t& key) = 0;
  virtual void DeselectAllKmlOverlays() = 0;
  virtual void DeselectKmlOverlay(const KmlOverlayDataId_t& key) = 0;
  virtual const MapSet_t& GetMaps() const = 0;
  virtual const TrackKeyList_t& GetTracks() const = 0;
  virtual const RouteKeyList_t& GetRoutes() const = 0;
  virtual const WaypointKeyList_t& GetWaypoints() const = 0;
  virtual const KmlOverlayKeyList_t& GetKmlOverlays() const = 0;
  // The selected user waypoints (type 0 or 14) in selection order: the ones
  // the properties command can edit.
  virtual WaypointKeyList_t GetEditableWaypoints() const = 0;
};

class Selection_t : public SelectionIntf_t, public glo::NonCopyable_t {
 public:
  // In the table below "notifies" means one OnSelectionChanged after the
  // change. Selecting what is selected, or deselecting what is not, changes
  // nothing and notifies nothing; a key keeps its place when selected again.
  void Clear() override;
  bool IsEmpty() const override;
  bool IsMapSelected(const Map_t& map) const override { return m_maps.count(map) != 0; }
  bool IsRouteSelected(const RouteId_t& key) const override { return m_routes.Contains(key); }
  bool IsTrackSelected(const TrackId_t& key) const override { return m_tracks.Contains(key); }
  bool IsWaypointSelected(const WaypointId_t& key) const override { return m_waypoints.Contains(key); }
  bool IsKmlOverlaySelected(const KmlOverlayDataId_t& key) const override { return m_kmlOverlays.Contains(key); }
  void SelectMap(const Map_t& map) override;
  void SelectRoute(const RouteId_t& key) override;
  std::size_t GetCount() const override;
  void SelectTrack(const TrackId_t& key) override;
  void SelectWaypoint(const WaypointId_t& key) override;
  void SelectKmlOverlay(const KmlOverlayDataId_t& key) override;
  void DeselectAllMaps() override;
  void DeselectMap(const Map_t& map) override;
  void DeselectAllRoutes() override;
  void DeselectRoute(const RouteId_t& key) override;
  void DeselectAllTracks() override;
  void DeselectTrack(const TrackId_t& key) override;
  void DeselectAllWaypoints() override;
  void DeselectWaypoint(const WaypointId_t& key) override;
  void DeselectAllKmlOverlays() override;
  void DeselectKmlOverlay(const KmlOverlayDataId_t& key) override;
  const MapSet_t& GetMaps() const override { return m_maps; }
  const TrackKeyList_t& GetTracks() const override { return m_tracks; }
  const RouteKeyList_t& GetRoutes() const override { return m_routes; }
  const WaypointKeyList_t& GetWaypoints() const override { return m_waypoints; }
  const KmlOverlayKeyList_t& GetKmlOverlays() const override { return m_kmlOverlays; }
  WaypointKeyList_t GetEditableWaypoints() const override;

  // Appends the keys not yet selected, in order. An empty argument does
  // nothing; any other notifies once, also when nothing was new.
  virtual void SelectRoutes(const RouteKeyList_t& keys);
  virtual void SelectTracks(const TrackKeyList_t& keys);
  virtual void SelectWaypoints(const WaypointKeyList_t& keys);
  virtual void SelectKmlOverlays(const KmlOverlayKeySet_t& keys);
  // Replaces the waypoints, routes, tracks and KML overlays (the maps stay)
  // and notifies once, always.
  virtual void ReplaceAll(const WaypointKeyList_t& waypoints, const RouteKeyList_t& routes,
                          const TrackKeyList_t& tracks, const KmlOverlayKeyList_t& kmlOverlays);
  virtual void ReplaceAll(const WaypointKeySet_t& waypoints, const RouteKeySet_t& routes,
                          const TrackKeySet_t& tracks, const KmlOverlayKeySet_t& kmlOverlays);
  virtual void OnSelectionChanged() = 0;
  // When the old key is selected: deselect it, then select the new one
  // (which goes to the end of its list). Two notifications, or one when the
  // new key was selected already.
  virtual void RenameRoute(const RouteId_t& oldKey, const RouteId_t& newKey);
  virtual void RenameTrack(const TrackId_t& oldKey, const TrackId_t& newKey);
  virtual void RenameWaypoint(const WaypointId_t& oldKey, const WaypointId_t& newKey);
  virtual void RenameKmlOverlay(const KmlOverlayDataId_t& oldKey, const KmlOverlayDataId_t& newKey);

 private:
  MapSet_t m_maps;
  KmlOverlayKeyList_t m_kmlOverlays;
  WaypointKeyList_t m_waypoints;
  RouteKeyList_t m_routes;
  TrackKeyList_t m_tracks;
};

}  // namespace vdb
