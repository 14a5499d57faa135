#pragma once
// Map caches: the detail maps (map references) that a display, a route
// calculation or a thread's search-index lookups work with, which of them
// keep their map open, and the references that recently left the set, kept
// a while (parked) so that one that comes back need not be rebuilt.
//
// A cache belongs to one thread and takes no locks. The references of the
// set are ordered by header map id, at most one per id. MapCaching_t keeps
// at most its open limit of them open, closing the first loaded first (not
// the least recently used: using an open map does not move it).

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "glo/GLO_PointerSet.h"
#include "mpl/MPL_MapFactory.h"

namespace mpl {

class MapReference_t;

class MapCachingIntf_t {
 public:
  // Orders references by header map id (unsigned).
  struct MapPredicate_t {
    bool operator()(const MapReference_t* a, const MapReference_t* b) const;
  };
  using Set_t = glo::PointerSet_t<MapReference_t, MapPredicate_t>;
  using Iterator_t = Set_t::iterator;
  using ConstIterator_t = Set_t::const_iterator;

  virtual ~MapCachingIntf_t() = default;

  virtual MapFactory_t& GetMapFactory() = 0;
  // Parks the set's reference of the reference's header map id, if any.
  virtual void Remove(MapReference_t& reference) = 0;
  // Deletes the set and the parked references of the product.
  virtual void Reset(std::uint32_t productKey) = 0;
  // Deletes the set and every parked reference.
  virtual void Clear() = 0;
  virtual void ParkAll() = 0;
  // Takes the reference. When the set holds one of its header map id, the
  // given one is deleted and the held one's position comes back with false
  // (loaded first when load is set); else the new position with true.
  virtual std::pair<Iterator_t, bool> Insert(std::unique_ptr<MapReference_t> reference, bool load) = 0;
  virtual void UnloadAll() = 0;
  // The most recently parked reference of the id back into the set; null
  // when none. By map id only a reference of the factory's current product
  // comes back.
  virtual MapReference_t* ReviveByMapId(std::uint32_t mapId) = 0;
  virtual MapReference_t* ReviveByHeaderMapId(std::uint32_t headerMapId) = 0;
  virtual Iterator_t Begin() = 0;
  virtual ConstIterator_t Begin() const = 0;
  virtual Iterator_t End() = 0;
  virtual ConstIterator_t End() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual Iterator_t FindByMapId(std::uint32_t mapId) = 0;
  virtual Iterator_t FindByHeaderMapId(std::uint32_t headerMapId) = 0;
  virtual ConstIterator_t FindByHeaderMapId(std::uint32_t headerMapId) const = 0;
  // A reference of the set whose map is wanted (MapReference_t::GetMap asks
  // this when its map is closed).
  virtual void LoadMap(MapReference_t& reference) = 0;
  virtual void UnloadMap(MapReference_t& reference) = 0;
};

// The reference set and the parked references.
class MapCachingBase_t : public MapCachingIntf_t {
 public:
  using Parked_t = std::list<std::unique_ptr<MapReference_t>>;

  MapCachingBase_t(const MapFactory_t& factory, std::uint32_t parkedLimit);
  ~MapCachingBase_t() override;
  MapCachingBase_t(const MapCachingBase_t&) = delete;
  MapCachingBase_t& operator=(const MapCachingBase_t&) = delete;

  MapFactory_t& GetMapFactory() override { return m_factory; }
  void Remove(MapReference_t& reference) override;
  void Reset(std::uint32_t productKey) override;
  void Clear() override;
  void ParkAll() override;
  std::pair<Iterator_t, bool> Insert(std::unique_ptr<MapReference_t> reference, bool load) override;
  MapReference_t* ReviveByMapId(std::uint32_t mapId) override;
  MapReference_t* ReviveByHeaderMapId(std::uint32_t headerMapId) override;
  Iterator_t Begin() override { return m_set.begin(); }
  ConstIterator_t Begin() const override { return m_set.begin(); }
  Iterator_t End() override { return m_set.end(); }
  ConstIterator_t End() const override { return m_set.end(); }
  bool IsEmpty() const override { return m_set.IsEmpty(); }
  Iterator_t FindByMapId(std::uint32_t mapId) override;
  Iterator_t FindByHeaderMapId(std::uint32_t headerMapId) override;
  ConstIterator_t FindByHeaderMapId(std::uint32_t headerMapId) const override;

  std::size_t GetSize() const { return m_set.Size(); }
  // Most recently parked first.
  const Parked_t& GetParked() const { return m_parked; }
  std::uint32_t GetParkedLimit() const { return m_parkedLimit; }

 protected:
  // A reference has just left the set for the parked list.
  virtual void OnParked(MapReference_t& reference) = 0;
  // Into the set; a reference of a header map id the set holds is deleted.
  std::pair<Iterator_t, bool> InsertIntoSet(std::unique_ptr<MapReference_t> reference);

 private:
  void Park(Iterator_t position);
  MapReference_t* Revive(Parked_t::iterator parked);

  MapFactory_t m_factory;
  Set_t m_set;
  Parked_t m_parked;
  std::uint32_t m_parkedLimit;
};

// The cache with a limit on open maps.
class MapCaching_t : public MapCachingBase_t {
 public:
  static constexpr std::uint32_t kParkedLimit = 50;
  static constexpr std::uint32_t kOpenLimit = 40;

  MapCaching_t(const MapFactory_t& factory, std::uint32_t openLimit);
  ~MapCaching_t() override;

  void Remove(MapReference_t& reference) override;
  // Both also forget the open list: its entries pointed into the set.
  void Reset(std::uint32_t productKey) override;
  void Clear() override;
  void ParkAll() override;
  // A new open reference counts against the limit: with load set the oldest
  // open map closes to make room; without it the new map closes when the
  // list is full.
  std::pair<Iterator_t, bool> Insert(std::unique_ptr<MapReference_t> reference, bool load) override;
  void UnloadAll() override;
  void LoadMap(MapReference_t& reference) override;
  void UnloadMap(MapReference_t& reference) override;

  // The open references that count against the limit, first loaded first.
  const std::list<MapReference_t*>& GetOpenList() const { return m_open; }
  std::uint32_t GetOpenLimit() const { return m_openLimit; }

 protected:
  void OnParked(MapReference_t& reference) override;

 private:
  void CloseOldest();

  std::uint32_t m_openLimit;
  std::list<MapReference_t*> m_open;
};

// One map cache for each thread that runs search-index lookups, over the
// thread's shared map factory. A thread's cache (and with it its factory
// handle) goes when the thread ends.
class MapCacheRegistry_t {
 public:
  static MapCacheRegistry_t& Instance();
  MapCaching_t& GetForCurrentThread();
  std::size_t GetCount();

 private:
  friend struct MapCacheRegistryRelease_t;
  MapCacheRegistry_t() = default;
  std::unique_ptr<MapCaching_t> Take(std::thread::id thread);

  std::mutex m_lock;
  std::map<std::thread::id, std::unique_ptr<MapCaching_t>> m_caches;
};

}  // namespace mpl
