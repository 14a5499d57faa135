#pragma once
// The detail maps a display works with: the maps in its map factory's view,
// opened at the resolution the view needs, held as map references by a map
// caching of the access layer. References that leave the view are parked
// by the caching, not closed, so that scrolling back revives them.
//
// The screen map caches listen to a map cache and keep their screen
// regions in step. A map cache belongs to one thread and takes no locks;
// its listeners are called on that thread.
//
// Kind 0 is the cache of a thread that renders tiles (its caching never
// closes a map and parks at most four); kind 1 keeps at most 40 maps open
// and is the display collection's.

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_PointerPredicates.h"
#include "mpl/MPL_MapCaching.h"
#include "mpl/MPL_MapFactory.h"

namespace tdb {
class Product_t;
}

namespace thr {
class CancelRequested_t;
}

namespace mpl {
class MapReference_t;
}

namespace map {

class MapCacheListener_t {
 public:
  virtual ~MapCacheListener_t() = default;
  // Every reference was dropped.
  virtual void OnCleared() = 0;
  // The reference is about to leave the set.
  virtual void OnMapRemoved(mpl::MapReference_t* reference) = 0;
  // The reference is in use.
  virtual void OnMapAdded(mpl::MapReference_t* reference) = 0;
  // The references have the resolution and the set was rebuilt.
  virtual void OnResolutionChanged(const tdb::Product_t& product, std::uint8_t resolution) = 0;
};

class MapCache_t : public glo::NonCopyable_t {
 public:
  using References_t = std::set<mpl::MapReference_t*, glo::PointerLessThanPredicate_t<mpl::MapReference_t*>>;
  using Iterator_t = References_t::const_iterator;

  static constexpr std::uint32_t kOpenLimit = 40;

  // Over a new handle of the calling thread's shared map factory.
  explicit MapCache_t(int kind);
  MapCache_t(const mpl::MapFactory_t& factory, int kind);
  virtual ~MapCache_t();

  // Brings the references in line with the wanted maps at the resolution.
  // A cancellation between maps throws RenderAborted_t and keeps what was
  // loaded; a map file that vanished ends the update without a rebuild; a
  // map that cannot be read is skipped.
  virtual void Update(const tdb::Product_t& product, std::uint8_t resolution, thr::CancelRequested_t& cancel);
  // While true an update keeps the set of maps and follows only the
  // resolution (a cache of maps the user chose himself).
  virtual bool IsMapSetFixed() const { return false; }
  // Forgets the factory's view, then clears.
  virtual void Reset();
  // The map ids that should be held.
  virtual std::set<std::uint32_t> GetWantedMaps() const;

  // Kept until a reader needs the references; a later pair replaces it.
  void SetPendingUpdate(const tdb::Product_t& product, std::uint8_t resolution);
  // Runs the kept update (product looked up by id, never cancelled).
  void ApplyPendingUpdate();
  void Clear();
  // Reset, then every reference of the product goes, parked ones too.
  void Purge(std::uint32_t productKey);
  bool IsEmpty() const;
  bool HasMap(std::uint32_t mapId);
  Iterator_t FindReference(std::uint32_t mapId);
  Iterator_t Begin();
  Iterator_t End();

  // Not owned. A listener added to a cache that holds maps hears of each.
  void AddListener(MapCacheListener_t* listener);
  void RemoveListener(MapCacheListener_t* listener);

  mpl::MapFactory_t& GetMapFactory() { return m_factory; }
  const mpl::MapFactory_t& GetMapFactory() const { return m_factory; }
  mpl::MapCachingIntf_t& GetMapCaching();
  // The set as it stands, without running a pending update.
  const References_t& GetReferences() const { return m_references; }
  bool HasPendingUpdate() const { return m_pending.IsSet(); }

 protected:
  // Gives the references the resolution and rebuilds the set in the
  // caching's order, then tells the listeners.
  void Rebuild(const tdb::Product_t& product, std::uint8_t resolution, thr::CancelRequested_t& cancel);

 private:
  void LoadMap(const tdb::Product_t& product, std::uint32_t mapId, std::uint8_t resolution);
  template <class Call_t>
  void TellListeners(Call_t call);

  mpl::MapFactory_t m_factory;
  std::unique_ptr<mpl::MapCachingIntf_t> m_caching;
  References_t m_references;
  glo::Optional_t<std::pair<std::uint32_t, std::uint8_t>> m_pending;
  std::set<MapCacheListener_t*> m_listeners;
};

// The calling thread's map cache (kind 0), made on its first request and
// released when the thread ends.
MapCache_t& GetThreadMapCache();
// How many threads hold a map cache.
std::size_t GetThreadMapCacheCount();

}  // namespace map
