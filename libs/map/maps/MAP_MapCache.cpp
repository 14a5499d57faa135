#include "map/maps/MAP_MapCache.h"

#include <algorithm>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "map/maps/MAP_MapCachingTile.h"
#include "map/maps/MAP_PerThreadCache.h"
#include "map/maps/MAP_RedrawAbort.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_CancelRequested.h"

namespace map {

namespace {

// Error reports name the cache's source and these lines.
constexpr char kMapCacheSource[] = "MAP_MapCache";
constexpr unsigned kBadKindLine = 61;
constexpr unsigned kCancelledLoadingLine = 201;
constexpr unsigned kNotInViewLine = 359;
constexpr unsigned kCancelledRebuildLine = 461;
constexpr unsigned kCancelledTellingLine = 474;

std::unique_ptr<mpl::MapCachingIntf_t> MakeCaching(const mpl::MapFactory_t& factory, int kind) {
  switch (kind) {
    case 0:
      return std::make_unique<MapCachingTile_t>(factory);
    case 1:
      return std::make_unique<mpl::MapCaching_t>(factory, MapCache_t::kOpenLimit);
    default:
      throw glo::Assert_t(kMapCacheSource, kBadKindLine);
  }
}

// A pending update is run without a way to cancel it.
class NeverCancelled_t : public thr::CancelRequestedFunctor_t {
 public:
  bool IsRequested() override { return false; }
};

}  // namespace

MapCache_t::MapCache_t(int kind) : MapCache_t(mpl::MapFactory_t(), kind) {}

MapCache_t::MapCache_t(const mpl::MapFactory_t& factory, int kind)
    : m_factory(factory), m_caching(MakeCaching(m_factory, kind)) {}

MapCache_t::~MapCache_t() {
  // The caching owns the references; the set only points at them.
  try {
    m_caching.reset();
  } catch (...) {
  }
}

mpl::MapCachingIntf_t& MapCache_t::GetMapCaching() {
  if (!m_caching) throw glo::Assert_t("GLO_AutoPtr", 151);
  return *m_caching;
}

template <class Call_t>
void MapCache_t::TellListeners(Call_t call) {
  // A listener may come or go while being told; the others are told anyway.
  const std::vector<MapCacheListener_t*> listeners(m_listeners.begin(), m_listeners.end());
  for (MapCacheListener_t* listener : listeners)
    if (m_listeners.count(listener) != 0) call(*listener);
}

std::set<std::uint32_t> MapCache_t::GetWantedMaps() const {
  std::set<std::uint32_t> wanted;
  for (const auto& [mapId, area] : m_factory.GetMapsInView()) wanted.insert(mapId);
  return wanted;
}

void MapCache_t::Update(const tdb::Product_t& product, std::uint8_t resolution, thr::CancelRequested_t& cancel) {
  mpl::MapCachingIntf_t& caching = GetMapCaching();
  const std::set<std::uint32_t> wanted = GetWantedMaps();
  std::set<std::uint32_t> missing = wanted;
  for (auto it = m_references.begin(); it != m_references.end();) {
    mpl::MapReference_t* reference = *it;
    if (missing.erase(reference->GetMapId()) != 0) {
      ++it;
      continue;
    }
    TellListeners([reference](MapCacheListener_t& l) { l.OnMapRemoved(reference); });
    it = m_references.erase(it);
    caching.Remove(*reference);
  }
  // References a cancelled rebuild left outside the set go the same way
  // when they are not wanted any more.
  std::vector<mpl::MapReference_t*> outside;
  for (auto it = caching.Begin(); it != caching.End(); ++it) {
    const bool inSet = std::find(m_references.begin(), m_references.end(), *it) != m_references.end();
    if (!inSet && wanted.count((*it)->GetMapId()) == 0) outside.push_back(*it);
  }
  for (mpl::MapReference_t* reference : outside) {
    TellListeners([reference](MapCacheListener_t& l) { l.OnMapRemoved(reference); });
    caching.Remove(*reference);
  }
  try {
    for (std::uint32_t mapId : missing) {
      if (cancel.IsRequested()) throw RenderAborted_t(kMapCacheSource, kCancelledLoadingLine);
      LoadMap(product, mapId, resolution);
    }
  } catch (const fil::FileNotFound_t&) {
    // The map files went away (a card pulled, a folder deleted): the maps
    // loaded so far stay, and the next update tries again.
    return;
  }
  Rebuild(product, resolution, cancel);
}

void MapCache_t::LoadMap(const tdb::Product_t& product, std::uint32_t mapId, std::uint8_t resolution) {
  mpl::MapCachingIntf_t& caching = GetMapCaching();
  // A rebuild that was cancelled leaves held references outside the set;
  // they go back without a word, since the listeners know them.
  const auto held = caching.FindByMapId(mapId);
  if (held != caching.End()) {
    m_references.insert(*held);
    return;
  }
  if (mpl::MapReference_t* revived = caching.ReviveByMapId(mapId)) {
    // Into the set at once, so that an update that ends early leaves no
    // held reference outside it and the map is never made a second time.
    m_references.insert(revived);
    TellListeners([revived](MapCacheListener_t& l) { l.OnMapAdded(revived); });
    return;
  }
  const mpl::MapsInView_t& inView = m_factory.GetMapsInView();
  const auto entry = inView.find(mapId);
  if (entry == inView.end()) throw glo::Assert_t(kMapCacheSource, kNotInViewLine);
  std::unique_ptr<mpl::MapReference_t> reference;
  try {
    reference = std::make_unique<mpl::MapReference_t>(caching, product, mapId, entry->second, resolution);
  } catch (const dsk::BadStream_t&) {
    return;
  } catch (const mpl::Exception_t&) {
    return;
  }
  // The caching takes it first: one of the same header map id that it holds
  // already stands for it, and only a held reference reaches a listener.
  mpl::MapReference_t* added = *caching.Insert(std::move(reference), false).first;
  m_references.insert(added);
  TellListeners([added](MapCacheListener_t& l) { l.OnMapAdded(added); });
}

void MapCache_t::Rebuild(const tdb::Product_t& product, std::uint8_t resolution, thr::CancelRequested_t& cancel) {
  mpl::MapCachingIntf_t& caching = GetMapCaching();
  // The order depends on the selected level: no reference may change its
  // resolution while it sits in the set.
  m_references.clear();
  for (auto it = caching.Begin(); it != caching.End(); ++it) {
    if (cancel.IsRequested()) throw RenderAborted_t(kMapCacheSource, kCancelledRebuildLine);
    (*it)->SetResolution(resolution);
    m_references.insert(*it);
  }
  const std::vector<MapCacheListener_t*> listeners(m_listeners.begin(), m_listeners.end());
  for (MapCacheListener_t* listener : listeners) {
    if (cancel.IsRequested()) throw RenderAborted_t(kMapCacheSource, kCancelledTellingLine);
    if (m_listeners.count(listener) != 0) listener->OnResolutionChanged(product, resolution);
  }
}

void MapCache_t::Reset() {
  m_factory.ClearView();
  Clear();
}

void MapCache_t::SetPendingUpdate(const tdb::Product_t& product, std::uint8_t resolution) {
  m_pending.Set({product.GetKey(), resolution});
}

void MapCache_t::ApplyPendingUpdate() {
  if (!m_pending.IsSet()) return;
  const std::pair<std::uint32_t, std::uint8_t> pending = m_pending.Get();
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(pending.first);
  NeverCancelled_t never;
  // Forgotten however the update ends: a failing one is not run again by
  // every reader.
  struct Forget_t {
    glo::Optional_t<std::pair<std::uint32_t, std::uint8_t>>& pending;
    ~Forget_t() { pending.Reset(); }
  } forget{m_pending};
  Update(product, pending.second, never);
}

void MapCache_t::Clear() {
  TellListeners([](MapCacheListener_t& l) { l.OnCleared(); });
  m_references.clear();
  GetMapCaching().ParkAll();
  m_pending.Reset();
}

void MapCache_t::Purge(std::uint32_t productKey) {
  Reset();
  GetMapCaching().Reset(productKey);
}

bool MapCache_t::IsEmpty() const {
  if (m_factory.GetMapsInView().empty()) return true;
  return m_references.empty() && !m_pending.IsSet();
}

bool MapCache_t::HasMap(std::uint32_t mapId) {
  ApplyPendingUpdate();
  mpl::MapCachingIntf_t& caching = GetMapCaching();
  return caching.FindByMapId(mapId) != caching.End();
}

MapCache_t::Iterator_t MapCache_t::FindReference(std::uint32_t mapId) {
  ApplyPendingUpdate();
  mpl::MapCachingIntf_t& caching = GetMapCaching();
  const auto held = caching.FindByMapId(mapId);
  if (held == caching.End()) return m_references.end();
  for (auto it = m_references.begin(); it != m_references.end(); ++it)
    if (*it == *held) return it;
  return m_references.end();
}

MapCache_t::Iterator_t MapCache_t::Begin() {
  ApplyPendingUpdate();
  return m_references.begin();
}

MapCache_t::Iterator_t MapCache_t::End() {
  ApplyPendingUpdate();
  return m_references.end();
}

void MapCache_t::AddListener(MapCacheListener_t* listener) {
  if (listener == nullptr) throw glo::Assert_t(kMapCacheSource, __LINE__);
  m_listeners.insert(listener);
  if (IsEmpty()) return;
  for (mpl::MapReference_t* reference : m_references) listener->OnMapAdded(reference);
}

void MapCache_t::RemoveListener(MapCacheListener_t* listener) { m_listeners.erase(listener); }

// --- the map caches of the threads ---------------------------------------------------

namespace {

class ThreadMapCache_t : public MapCache_t {
 public:
  ThreadMapCache_t() : MapCache_t(0) {}
};

PerThreadCache_t<ThreadMapCache_t>& ThreadMapCaches() {
  static PerThreadCache_t<ThreadMapCache_t> caches;
  return caches;
}

}  // namespace

MapCache_t& GetThreadMapCache() { return ThreadMapCaches().FindOrCreate(); }

std::size_t GetThreadMapCacheCount() { return ThreadMapCaches().GetCount(); }

}  // namespace map
