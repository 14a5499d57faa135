#pragma once
// The one process-wide source of rendered map tiles. A requester asks for a
// tile by its descriptor; the factory answers from its memory cache, or
// records the requester and queues a render job; when the tile comes back
// it goes into both caches and to every requester waiting for it. Anything
// that changes how tiles look empties both caches and the tile-cache folder.
// Everything here runs on the user interface thread.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "map/render/MAP_OverlayManager.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_MapFont.h"
#include "map/tiles/MAP_TileCaches.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mat/MAT_Units.h"

namespace mpl {
class Map_t;
}
namespace tdb {
class Product_t;
}

namespace map {

class TileRequester_t {
 public:
  virtual ~TileRequester_t() = default;
  virtual void OnTileReady(const ConstTilePtr_t& tile) = 0;
  // The tile could not be drawn, twice: the request is dropped, so a view
  // can be complete without it.
  virtual void OnTileFailed(const TileDescriptor_t& descriptor) = 0;
};

class TileFactoryListener_t {
 public:
  virtual ~TileFactoryListener_t() = default;
  virtual void OnTilesFlushed() = 0;
};

class TileFactory_t : public DisplaySettingsListener_t,
                      public FontListener_t,
                      public OverlayManager_t::Listener_t,
                      public mat::UnitsListener_t,
                      public TileDeliveryIntf_t {
 public:
  using MemoryTileCache_t = map::MemoryTileCache_t;
  using DiskTileCache_t = map::DiskTileCache_t;
  using CachedTile_t = map::CachedTile_t;

  // The process-wide factory over the tile-cache folder and the tile queue,
  // made on first use.
  static TileFactory_t& Instance();
  // Shuts the process-wide factory down when it was made.
  static void ShutdownInstance();

  // A factory over a folder and a job queue with the given capacities;
  // scans the folder (names that do not parse are deleted, the rest is
  // trimmed to the disk capacity) and listens to the settings that shape
  // tiles and to the overlay manager.
  TileFactory_t(const std::wstring& folder, TileJobQueueIntf_t& queue, std::size_t memoryCapacity,
                std::size_t diskCapacity);
  ~TileFactory_t() override;
  TileFactory_t(const TileFactory_t&) = delete;
  TileFactory_t& operator=(const TileFactory_t&) = delete;

  // Detailed tiles are queued at priority + 50.
  void RequestTile(const TileDescriptor_t& descriptor, const std::vector<mpl::FeatureTypeFilter_t>& areaFilters,
                   const std::vector<mpl::FeatureTypeFilter_t>& lineFilters, const mpl::FeatureTypeFilter_t& pointFilter,
                   TileRequester_t* requester, gdi::LayerFactoryIntf_t* imageFactory, std::int32_t priority,
                   bool elevation = false);
  ConstTilePtr_t GetCachedTile(const TileDescriptor_t& descriptor);
  void CancelRequest(const TileDescriptor_t& descriptor, TileRequester_t* requester);
  // Every request of a requester that goes, also those it no longer counts.
  void CancelRequests(TileRequester_t* requester);
  void AddListener(TileFactoryListener_t* listener);
  void RemoveListener(TileFactoryListener_t* listener);

  // Drops every job, request, cached tile and tile file.
  void Flush();
  // Marks the cached tiles under the box for drawing again.
  void OnOverlayChanged(const geo::Box_t& area);
  void OnOverlayAdded(const geo::Box_t& area) override { OnOverlayChanged(area); }
  void OnOverlayRemoved(const geo::Box_t& area) override { OnOverlayChanged(area); }
  // Stops listening and empties the caches; the tile files stay.
  void Shutdown();
  // After a Shutdown: listens again, takes the queue's tiles and reads the
  // tile files back; otherwise nothing.
  void Resume();

  // From the tile queue.
  void DeliverTile(const TilePtr_t& tile) override;
  // A failed job is queued once more; a second failure drops the request
  // and tells its requesters.
  void OnTileJobFailed(const TileDescriptor_t& descriptor) override;

  bool IsPending(const TileDescriptor_t& descriptor) const { return m_pending.count(descriptor) != 0; }
  MemoryTileCache_t& GetMemoryCache() { return m_memoryCache; }
  DiskTileCache_t& GetDiskCache() { return m_diskCache; }
  const TileIndex_t& GetTileIndex() const { return m_tileIndex; }

  void OnDetailChanged() override { Flush(); }
  void OnDisplaySettingsChanged() override { Flush(); }
  void OnFontChanged() override { Flush(); }
  void OnUnitsChanged() override { Flush(); }

 private:
  struct Pending_t {
    std::set<TileRequester_t*> requesters;
    TileRenderJob_t job;
    std::int32_t priority = 0;
    bool retried = false;
  };

  void StoreTile(const TilePtr_t& tile);
  void ScanFolder();
  void StopListening();

  std::wstring m_folder;
  TileJobQueueIntf_t& m_queue;
  DiskTileCache_t m_diskCache;
  TileIndex_t m_tileIndex;
  MemoryTileCache_t m_memoryCache;
  std::map<TileDescriptor_t, Pending_t> m_pending;
  std::set<TileFactoryListener_t*> m_listeners;
  bool m_listening = false;
};

// The state of the basemap a view is drawn over.
struct BasemapState_t {
  bool open = false;
  geo::Box_t bounds;
};
BasemapState_t GetBasemapState(const mpl::Map_t& basemap);

// The 512 x 512-pixel cells of the tile grid (anchored at latitude and
// longitude 0) that cover the part of the view box inside the product's
// coverage, at the scale (semicircles of latitude per pixel), as basic
// tiles of display mode 0; cells stop at 85 degrees north and south. A view
// across 180 degrees gets the cells on both sides. The covered box is the
// union of the cells. A closed basemap is a failed check.
void ComputeViewTiles(const geo::Box_t& viewBox, double scale, std::uint32_t level, std::int32_t detail,
                      const tdb::Product_t& product, const BasemapState_t& basemap,
                      std::vector<TileDescriptor_t>& tiles, geo::Box_t& coveredBox);

}  // namespace map
