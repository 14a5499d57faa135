#pragma once
// The displays of one map window that show the same map product at the
// same scale, and what they share: the product selection, the map factory
// with its current product and basemap, the cache of detail maps and the
// scale collection that keeps their scales in step. A change of product or
// of view turns here into work for the map stack: the basemap is opened or
// switched for the view, the factory learns which area is in view at which
// detail level, and the map cache learns whether detail maps are wanted.
// The tiles are not driven from here; each display's map layer follows the
// same product selection and scale itself.
//
// A copy (for a further window) shares only the map factory; it has no map
// cache, so it never opens products or loads detail maps, and its product
// selection only follows the factory's product.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "geo/GEO_Box.h"
#include "map/display/MAP_DisplayIntf.h"
#include "map/geometry/MAP_ScaleCollection.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_ListenerSet.h"
#include "tdb/TDB_ProductSelection.h"

namespace mpl {
class MapFactory_t;
}
namespace tdb {
class Product_t;
class ProductDir_t;
}  // namespace tdb

namespace map {

class MapCache_t;

// What the collection asks of its map factory.
class CollectionMapsIntf_t {
 public:
  virtual ~CollectionMapsIntf_t() = default;
  virtual std::uint32_t GetProductId() const = 0;
  // Another product closes the basemap and forgets the view.
  virtual void SetProduct(std::uint32_t productId) = 0;
  virtual bool IsBaseMapOpen() const = 0;
  // The resolution of the open basemap's first level, in coordinate bits.
  virtual std::uint8_t GetBaseMapLevel() const = 0;
  virtual geo::Box_t GetBaseMapBounds() const = 0;
  // Opens the product's basemap for the centre and level (location: where
  // the maps lie; empty for the installed place).
  virtual void OpenBaseMap(const geo::Position_t& centre, std::uint8_t level, const std::wstring& location) = 0;
  // The basemap that serves this centre and level.
  virtual void SelectBaseMap(const geo::Position_t& centre, std::uint8_t level) = 0;
  // The area in view; the maps in view are worked out with the basemap at
  // the level, and the basemap keeps its own resolution afterwards.
  virtual void SetViewBox(const geo::Box_t& box, std::uint8_t level) = 0;
  // The text the open basemap's maps database shows when it asks for a
  // medium.
  virtual void SetPromptText(const std::wstring& text) = 0;
};

// What the collection asks of its cache of detail maps.
class CollectionMapCacheIntf_t {
 public:
  virtual ~CollectionMapCacheIntf_t() = default;
  // Detail maps of the product at the level are wanted; loaded when the
  // cache is next asked for maps.
  virtual void SetPendingUpdate(const tdb::Product_t& product, std::uint8_t level) = 0;
  // Lets go of the loaded maps and of a pending request.
  virtual void Clear() = 0;
  // The factory forgets its maps in view, then Clear.
  virtual void Reset() = 0;
  // Nothing in view, or nothing loaded and nothing pending.
  virtual bool IsEmpty() const = 0;
  // The display map cache itself, which the displays and their screen map
  // caches are built over; null when there is none behind this one.
  virtual MapCache_t* GetDisplayMapCache() const = 0;
};

// The display map cache (Cache_t: MapCache_t, made over the collection's
// map factory with kind 1) as the collection uses it. A template so that
// the collection's header does not pull the map cache's in.
template <class Cache_t>
class CollectionMapCache_t : public CollectionMapCacheIntf_t {
 public:
  explicit CollectionMapCache_t(std::unique_ptr<Cache_t> cache) : m_cache(std::move(cache)) {}
  void SetPendingUpdate(const tdb::Product_t& product, std::uint8_t level) override {
    m_cache->SetPendingUpdate(product, level);
  }
  void Clear() override { m_cache->Clear(); }
  void Reset() override { m_cache->Reset(); }
  bool IsEmpty() const override { return m_cache->IsEmpty(); }
  MapCache_t* GetDisplayMapCache() const override { return m_cache.get(); }

 private:
  std::unique_ptr<Cache_t> m_cache;
};

// The collection's map factory and cache over the map access layer.
std::shared_ptr<CollectionMapsIntf_t> MakeCollectionMaps(const mpl::MapFactory_t& factory);

class DisplayCollection_t : public ScaleListener_t,
                            public DisplayIntf_t,
                            public MapListener_t,
                            public DisplaySettingsListener_t {
 public:
  // Over its map factory and cache (null: a collection that opens nothing,
  // like a copy). Products are selected from directory (null: the process-
  // wide one); the detail-map switches are read from settings (null: the
  // process-wide ones).
  DisplayCollection_t(std::shared_ptr<CollectionMapsIntf_t> maps, std::unique_ptr<CollectionMapCacheIntf_t> cache,
                      const tdb::ProductDir_t* directory = nullptr, DisplaySettings_t* settings = nullptr);
  // Over the factory handle (copied) and a display map cache of its own
  // made over it (kind 1: at most 40 open maps); the window's collection.
  explicit DisplayCollection_t(const mpl::MapFactory_t& factory, const tdb::ProductDir_t* directory = nullptr,
                               DisplaySettings_t* settings = nullptr);
  // Shares the other's map factory only: no map cache, no product selected,
  // no displays, no listeners, a scale collection of its own.
  DisplayCollection_t(const DisplayCollection_t& other);
  DisplayCollection_t& operator=(const DisplayCollection_t&) = delete;
  ~DisplayCollection_t() override;

  void OnScreenBoxChanged() override { UpdateView(); }
  void OnScaleChanged(const ProjectorView_t& /*view*/) override { UpdateView(); }
  // Lets go of every display (their scales and their listener), stops
  // listening to the scales and the settings, resets the map cache.
  virtual void Close();
  // Makes the product the factory's and opens its basemap, when there is a
  // map cache.
  virtual void OpenProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text);
  // After SetDisplayMask; nothing here.
  virtual void OnDisplayMaskChanged(std::uint8_t /*mask*/) {}

  // Not a search of its own: glo::Assert_t.
  void FindNearest(const NearestQuery_t& query, NearestResults_t& results) override;
  ScaleCollection_t& GetScale() override { return m_scales; }
  const ScaleCollection_t& GetScale() const override { return m_scales; }
  // Listeners of the collection's own "map complete"; null is glo::Assert_t.
  void AddMapListener(MapListener_t* listener) override { m_listeners.Add(listener, __FILE__, __LINE__); }
  void RemoveMapListener(MapListener_t* listener) override;
  // Every display's picture is complete (true without displays).
  bool IsComplete() const override;
  // Not a display kind: glo::Assert_t.
  std::int32_t GetKind() const override;
  // A display's picture became complete: the collection's listeners hear.
  void OnMapComplete() override;

  void OnDetailChanged() override {}
  void OnDisplaySettingsChanged() override;

  // Sets the display's kind bit (a kind outside 0 to 7 or a null display is
  // glo::Assert_t), listens to it and keeps its scale in step.
  void AddDisplay(DisplayIntf_t* display);
  // The reverse; a display that fails to let the collection go is removed
  // all the same.
  void RemoveDisplay(DisplayIntf_t* display);
  // Zero is glo::Assert_t.
  void SetDisplayMask(std::uint8_t mask);
  void ResetDisplayMask() { SetDisplayMask(0xFF); }
  std::uint8_t GetDisplayMask() const { return m_displayMask; }

  // tdb::NoProductSelected_t when none is selected.
  const tdb::Product_t& GetProduct() const { return m_selection.GetProduct(); }
  tdb::ProductSelection_t& GetProductSelection() { return m_selection; }
  CollectionMapCacheIntf_t* GetMapCache() const { return m_mapCache.get(); }
  // What the displays are built over; null in a copy.
  MapCache_t* GetDisplayMapCache() const { return m_mapCache ? m_mapCache->GetDisplayMapCache() : nullptr; }

  // Shows the product in the displays of the mask (0: all), inside one
  // batch of the scale collection, which ends also when opening fails. The
  // first product places the view: on its box, or fully zoomed out at (0, 0)
  // without one; later ones move it only when the centre lies outside the
  // new product's box. The second form places the saved view instead.
  void SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text,
                  std::uint8_t mask);
  void SetProduct(const tdb::Product_t& product, const ProjectorView_t& savedView, const std::wstring& location,
                  const std::wstring& text, std::uint8_t mask);

  // The draw resolution of the current scale, with the user's detail bias.
  std::uint8_t GetDetailLevel() const;
  // Not in user-map mode, "DrawDetailedMaps" on, a product selected and its
  // basemap open, and the level above the basemap's or not below the
  // product's minimum.
  bool WantsDetailMaps(std::uint8_t level) const;
  // A request for detail maps at the level when they are wanted, else an
  // empty map cache. Without a map cache: glo::Assert_t.
  void UpdateMapCache(std::uint8_t level);
  // The factory's basemap and view follow the scale; the product selection
  // follows the factory's product; the map cache the detail wanted.
  void UpdateView();

 private:
  void ShowProduct(const tdb::Product_t& product, const ProjectorView_t* savedView, const std::wstring& location,
                   const std::wstring& text, std::uint8_t mask);
  void FollowFactoryProduct();
  DisplaySettings_t& Settings() const;

  const tdb::ProductDir_t* m_directory;
  DisplaySettings_t* m_settings;
  tdb::ProductSelection_t m_selection;
  std::shared_ptr<CollectionMapsIntf_t> m_maps;
  std::unique_ptr<CollectionMapCacheIntf_t> m_mapCache;
  std::uint8_t m_displayMask = 0;
  std::set<DisplayIntf_t*> m_displays;
  ScaleCollection_t m_scales;
  bool m_firstViewPending = true;
  ListenerSet_t<MapListener_t> m_listeners;
};

}  // namespace map
