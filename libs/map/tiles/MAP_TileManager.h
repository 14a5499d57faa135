#pragma once
// Decides which tiles one map view needs, keeps the tiles it received for
// that view and asks the tile factory for the ones it lacks, nearest the
// view centre first. User interface thread only.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "map/render/MAP_OverlayManager.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileDescriptor.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileLabeler.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace gdi {
class LayerFactoryIntf_t;
}
namespace tdb {
class Product_t;
}

namespace map {

class ProjectorIntf_t;

class TileManagerListener_t : public TileRequester_t {
 public:
  // The manager answers failed tiles itself (it stops waiting for them).
  void OnTileFailed(const TileDescriptor_t& /*descriptor*/) override {}
  virtual void OnTilesChanged(const std::vector<TileDescriptor_t>& removed,
                              const std::vector<TileDescriptor_t>& added) = 0;
  virtual void OnTilesCleared() = 0;
  virtual void OnTilesStale(const std::vector<TileDescriptor_t>& descriptors) = 0;
  virtual void OnAllTilesPresent() = 0;
};

// What the manager asks of the view it serves: the selected product and its
// basemap, the display settings' choices and the scale. The map display
// layer implements it over the product selection, the basemap, the scale
// and the display settings; until that layer exists, tests stand in.
class TileViewIntf_t {
 public:
  virtual ~TileViewIntf_t() = default;
  // The selected product, or none.
  virtual const tdb::Product_t* GetProduct() const = 0;
  virtual BasemapState_t GetBasemapState() const = 0;
  virtual std::uint8_t GetBasemapFirstLevel() const = 0;
  // The settings want detail maps (no suppression, "DrawDetailedMaps" on)
  // and the draw resolution (in coordinate bits) is given.
  virtual bool SettingsWantDetailedMaps() const = 0;
  virtual std::uint32_t GetDrawResolution() const = 0;
  // Whether one of the detailed maps in view opens; fil::MediaUnavailable_t
  // when the medium of one is gone.
  virtual bool OpensDetailedMapInView() = 0;
  virtual std::int32_t GetDetail() const = 0;
  virtual std::uint32_t GetScaleLevel() const = 0;
  virtual geo::Position_t GetViewCentre() const = 0;
  virtual void FillFilters(std::int32_t displayMode, std::vector<mpl::FeatureTypeFilter_t>& areaFilters,
                           std::vector<mpl::FeatureTypeFilter_t>& lineFilters,
                           mpl::FeatureTypeFilter_t& pointFilter) = 0;
  // The tile queue renders for this product from now on.
  virtual void SetQueueProduct(const tdb::Product_t& product) = 0;
  // What the selected product's tiles are drawn from (MAP_TileSource.h):
  // every descriptor the manager asks for carries it.
  virtual std::uint64_t GetTileSource() const = 0;
};

class TileManager_t : public TileRequester_t, public OverlayManager_t::Listener_t {
 public:
  // Nothing is owned; the factory is the process-wide one in the program.
  // The manager listens to the overlay manager for as long as it lives.
  TileManager_t(TileManagerListener_t& listener, TileViewIntf_t& view, const ProjectorIntf_t& projector,
                TileFactory_t& factory, gdi::LayerFactoryIntf_t* tileRenderer, std::int32_t displayMode);
  ~TileManager_t() override;
  TileManager_t(const TileManager_t&) = delete;
  TileManager_t& operator=(const TileManager_t&) = delete;

  void Update(bool force);
  void OnTileReady(const ConstTilePtr_t& tile) override;
  // A tile the factory gave up on is no longer waited for, so the view can
  // complete; the next view change asks for it again.
  void OnTileFailed(const TileDescriptor_t& descriptor) override;
  void OnProductChanged();
  void OnScaleChanged();
  void OnTilesFlushed();
  void MarkAllStale();
  void OnOverlayChanged(const geo::Box_t& area);
  void OnOverlayAdded(const geo::Box_t& area) override { OnOverlayChanged(area); }
  void OnOverlayRemoved(const geo::Box_t& area) override { OnOverlayChanged(area); }
  void CancelAll();

  std::uint32_t GetPercentComplete() const;
  const HeldTiles_t& GetHeld() const { return m_held; }
  const std::set<TileDescriptor_t>& GetPending() const { return m_pending; }
  const geo::Box_t& GetLastBox() const { return m_lastBox; }
  bool IsInZoomRange() const { return m_inZoomRange; }

 private:
  // Detail is wanted and available; fil::MediaUnavailable_t passes through.
  bool CheckDetailedMaps();
  bool ComputeInZoomRange() const;
  void ClearAll();
  void RefillFilters();

  TileManagerListener_t& m_listener;
  TileViewIntf_t& m_view;
  const ProjectorIntf_t& m_projector;
  TileFactory_t& m_factory;
  bool m_inZoomRange = false;
  bool m_hasDetailedMaps = false;
  std::uint8_t m_basemapFirstLevel = 0;
  std::vector<mpl::FeatureTypeFilter_t> m_areaFilters;
  std::vector<mpl::FeatureTypeFilter_t> m_lineFilters;
  mpl::FeatureTypeFilter_t m_pointFilter;
  HeldTiles_t m_held;
  std::set<TileDescriptor_t> m_pending;
  geo::Box_t m_lastBox;
  double m_lastResolution = 0.0;
  gdi::LayerFactoryIntf_t* m_tileRenderer;
  std::int32_t m_displayMode;
};

}  // namespace map
