#include "mpl/MPL_MapCaching.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_MapReference.h"

namespace mpl {

namespace {

constexpr char kCachingSource[] = "MPL_MapCaching";

}  // namespace

bool MapCachingIntf_t::MapPredicate_t::operator()(const MapReference_t* a, const MapReference_t* b) const {
  return a->GetHeaderMapId() < b->GetHeaderMapId();
}

// --- the reference set and the parked references ------------------------------------

MapCachingBase_t::MapCachingBase_t(const MapFactory_t& factory, std::uint32_t parkedLimit)
    : m_factory(factory), m_parkedLimit(parkedLimit) {}

MapCachingBase_t::~MapCachingBase_t() {
  try {
    MapCachingBase_t::Clear();
  } catch (...) {
  }
}

void MapCachingBase_t::Park(Iterator_t position) {
  while (m_parked.size() > m_parkedLimit) m_parked.pop_back();
  std::unique_ptr<MapReference_t> reference = m_set.Release(position);
  // In the parked list before the hook runs, so that a failing hook loses
  // nothing.
  m_parked.push_front(std::move(reference));
  OnParked(*m_parked.front());
}

void MapCachingBase_t::Remove(MapReference_t& reference) {
  const Iterator_t held = FindByHeaderMapId(reference.GetHeaderMapId());
  if (held != m_set.end()) Park(held);
}

void MapCachingBase_t::Reset(std::uint32_t productKey) {
  m_set.Clear();
  m_parked.remove_if(
      [productKey](const std::unique_ptr<MapReference_t>& r) { return r->GetProductKey() == productKey; });
}

void MapCachingBase_t::Clear() {
  m_set.Clear();
  m_parked.clear();
}

void MapCachingBase_t::ParkAll() {
  while (!m_set.IsEmpty()) Park(m_set.begin());
}

std::pair<MapCachingIntf_t::Iterator_t, bool> MapCachingBase_t::InsertIntoSet(
    std::unique_ptr<MapReference_t> reference) {
  if (!reference) throw glo::Assert_t(kCachingSource, __LINE__);
  return m_set.Insert(reference.release());
}

std::pair<MapCachingIntf_t::Iterator_t, bool> MapCachingBase_t::Insert(std::unique_ptr<MapReference_t> reference,
                                                                       bool) {
  return InsertIntoSet(std::move(reference));
}

MapReference_t* MapCachingBase_t::Revive(Parked_t::iterator parked) {
  std::unique_ptr<MapReference_t> reference = std::move(*parked);
  m_parked.erase(parked);
  // A reference of a header map id that the set holds meanwhile cannot come
  // back; it is dropped and the set's own stands for it.
  return *InsertIntoSet(std::move(reference)).first;
}

MapReference_t* MapCachingBase_t::ReviveByMapId(std::uint32_t mapId) {
  const std::uint32_t product = m_factory.GetProduct();
  const auto it = std::find_if(m_parked.begin(), m_parked.end(), [&](const std::unique_ptr<MapReference_t>& r) {
    return r->GetMapId() == mapId && r->GetProductKey() == product;
  });
  return it == m_parked.end() ? nullptr : Revive(it);
}

MapReference_t* MapCachingBase_t::ReviveByHeaderMapId(std::uint32_t headerMapId) {
  const auto it = std::find_if(m_parked.begin(), m_parked.end(), [&](const std::unique_ptr<MapReference_t>& r) {
    return r->GetHeaderMapId() == headerMapId;
  });
  return it == m_parked.end() ? nullptr : Revive(it);
}

MapCachingIntf_t::Iterator_t MapCachingBase_t::FindByMapId(std::uint32_t mapId) {
  return std::find_if(m_set.begin(), m_set.end(), [mapId](const MapReference_t* r) { return r->GetMapId() == mapId; });
}

MapCachingIntf_t::Iterator_t MapCachingBase_t::FindByHeaderMapId(std::uint32_t headerMapId) {
  return std::find_if(m_set.begin(), m_set.end(),
                      [headerMapId](const MapReference_t* r) { return r->GetHeaderMapId() == headerMapId; });
}

MapCachingIntf_t::ConstIterator_t MapCachingBase_t::FindByHeaderMapId(std::uint32_t headerMapId) const {
  return std::find_if(m_set.begin(), m_set.end(),
                      [headerMapId](const MapReference_t* r) { return r->GetHeaderMapId() == headerMapId; });
}

// --- the cache with a limit on open maps -------------------------------------------

MapCaching_t::MapCaching_t(const MapFactory_t& factory, std::uint32_t openLimit)
    : MapCachingBase_t(factory, kParkedLimit), m_openLimit(openLimit) {}

// The open list only points into the set; the base deletes the references.
MapCaching_t::~MapCaching_t() { m_open.clear(); }

void MapCaching_t::CloseOldest() {
  MapReference_t* oldest = m_open.front();
  m_open.pop_front();
  oldest->Unload();
}

void MapCaching_t::Remove(MapReference_t& reference) {
  const std::uint32_t mapId = reference.GetMapId();
  const auto it =
      std::find_if(m_open.begin(), m_open.end(), [mapId](MapReference_t* r) { return r->GetMapId() == mapId; });
  if (it != m_open.end()) m_open.erase(it);
  MapCachingBase_t::Remove(reference);
}

void MapCaching_t::Reset(std::uint32_t productKey) {
  m_open.clear();
  MapCachingBase_t::Reset(productKey);
}

void MapCaching_t::Clear() {
  m_open.clear();
  MapCachingBase_t::Clear();
}

void MapCaching_t::ParkAll() {
  MapCachingBase_t::ParkAll();
  m_open.clear();
}

std::pair<MapCachingIntf_t::Iterator_t, bool> MapCaching_t::Insert(std::unique_ptr<MapReference_t> reference,
                                                                   bool load) {
  if (!reference) throw glo::Assert_t(kCachingSource, __LINE__);
  const Iterator_t held = FindByHeaderMapId(reference->GetHeaderMapId());
  if (held != End()) {
    if (load) (*held)->Load();
    return {held, false};
  }
  if (reference->IsLoaded()) {
    if (load) {
      if (!m_open.empty() && m_open.size() >= m_openLimit) CloseOldest();
      m_open.push_back(reference.get());
    } else if (m_open.size() < m_openLimit) {
      m_open.push_back(reference.get());
    } else {
      reference->Unload();
    }
  }
  return InsertIntoSet(std::move(reference));
}

void MapCaching_t::LoadMap(MapReference_t& reference) {
  const Iterator_t held = FindByHeaderMapId(reference.GetHeaderMapId());
  if (held == End()) throw glo::Assert_t(kCachingSource, 122);
  if (*held != &reference) throw glo::Assert_t(kCachingSource, 123);
  reference.Load();
  if (std::find(m_open.begin(), m_open.end(), &reference) != m_open.end()) return;
  if (!m_open.empty() && m_open.size() >= m_openLimit) CloseOldest();
  m_open.push_back(&reference);
}

void MapCaching_t::UnloadMap(MapReference_t& reference) {
  m_open.remove(&reference);
  reference.Unload();
}

void MapCaching_t::UnloadAll() {
  for (MapReference_t* reference : m_open) reference->Unload();
  m_open.clear();
}

// A parked reference leaves the open list too, whichever way it was parked,
// so that no entry outlives its reference.
void MapCaching_t::OnParked(MapReference_t& reference) { UnloadMap(reference); }

// --- the per-thread caches -----------------------------------------------------------

// Hands the thread's cache back when the thread ends (Linux reuses thread ids,
// and a finished thread's maps and factory would otherwise stay open).
struct MapCacheRegistryRelease_t {
  bool registered = false;
  ~MapCacheRegistryRelease_t() {
    if (!registered) return;
    try {
      // Destroyed outside the registry's lock: closing maps takes time and
      // releases the thread's factory, whose registry has a lock of its own.
      std::unique_ptr<MapCaching_t> cache = MapCacheRegistry_t::Instance().Take(std::this_thread::get_id());
      cache.reset();
    } catch (...) {
    }
  }
};

namespace {

thread_local MapCacheRegistryRelease_t t_mapCacheRelease;

}  // namespace

MapCacheRegistry_t& MapCacheRegistry_t::Instance() {
  // Never destroyed: threads may end after the statics have gone.
  static MapCacheRegistry_t* registry = new MapCacheRegistry_t;
  return *registry;
}

MapCaching_t& MapCacheRegistry_t::GetForCurrentThread() {
  std::lock_guard<std::mutex> hold(m_lock);
  std::unique_ptr<MapCaching_t>& cache = m_caches[std::this_thread::get_id()];
  if (!cache) {
    cache = std::make_unique<MapCaching_t>(MapFactory_t(), MapCaching_t::kOpenLimit);
    t_mapCacheRelease.registered = true;
  }
  return *cache;
}

std::size_t MapCacheRegistry_t::GetCount() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_caches.size();
}

std::unique_ptr<MapCaching_t> MapCacheRegistry_t::Take(std::thread::id thread) {
  std::lock_guard<std::mutex> hold(m_lock);
  const auto it = m_caches.find(thread);
  if (it == m_caches.end()) return nullptr;
  std::unique_ptr<MapCaching_t> cache = std::move(it->second);
  m_caches.erase(it);
  return cache;
}

}  // namespace mpl
