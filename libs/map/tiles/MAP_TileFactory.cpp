#include "map/tiles/MAP_TileFactory.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/style/MAP_SharedResources.h"
#include "map/tiles/MAP_TileFiles.h"
#include "mpl/MPL_Map.h"
#include "tdb/TDB_Product.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace map {

namespace {

TileFactory_t* g_tileFactory = nullptr;
// The factory Instance made: the one the queue's tiles go back to when
// another factory over the same queue goes.
TileFactory_t* g_processFactory = nullptr;

constexpr std::int64_t kMinLongitude = -2147483648LL;
constexpr std::int64_t kMaxLongitude = 2147483647LL;
// 85 degrees in semicircles.
constexpr double kTileGridPole = 85.0 * 2147483648.0 / 180.0;

}  // namespace

TileFactory_t& TileFactory_t::Instance() {
  static TileFactory_t factory(GetTileCacheFolder(), TileQueueManager_t::Instance(), GetMemoryCacheSize(),
                               GetDiskCacheSize());
  g_processFactory = &factory;
  // A program that shows a map again after its end's release (a second
  // main frame in the same process) gets the factory back as it was made.
  factory.Resume();
  return factory;
}

void TileFactory_t::ShutdownInstance() {
  if (g_tileFactory) g_tileFactory->Shutdown();
}

TileFactory_t::TileFactory_t(const std::wstring& folder, TileJobQueueIntf_t& queue, std::size_t memoryCapacity,
                             std::size_t diskCapacity)
    : m_folder(folder),
      m_queue(queue),
      m_diskCache(std::max<std::size_t>(diskCapacity, 1)),
      m_memoryCache(std::max<std::size_t>(memoryCapacity, 1), &m_tileIndex) {
  Resume();
  if (!g_tileFactory) {
    g_tileFactory = this;
    // The first factory is the process's: at exit it unregisters from the
    // map font and the settings and drops its caches before they go.
    SetSharedResourceRelease(kReleaseTileFactory, [] { ShutdownInstance(); });
  }
}

TileFactory_t::~TileFactory_t() {
  try {
    StopListening();
  } catch (...) {
  }
  if (g_tileFactory == this) g_tileFactory = nullptr;
  if (g_processFactory == this) g_processFactory = nullptr;
}

void TileFactory_t::Resume() {
  if (m_listening) return;
  DisplaySettings_t::Instance().AddListener(this);
  MapFont_t::Instance().AddListener(this);
  OverlayManager_t::Instance().AddListener(this);
  mat::GetUnitSettings().AddListener(this);
  m_listening = true;
  ScanFolder();
  if (auto* front = dynamic_cast<TileQueueManager_t*>(&m_queue)) front->SetDelivery(this);
}

void TileFactory_t::StopListening() {
  if (!m_listening) return;
  m_listening = false;
  DisplaySettings_t::Instance().RemoveListener(this);
  MapFont_t::Instance().RemoveListener(this);
  OverlayManager_t::Instance().RemoveListener(this);
  mat::GetUnitSettings().RemoveListener(this);
  auto* front = dynamic_cast<TileQueueManager_t*>(&m_queue);
  // Only the factory the tiles go to hands them on. Another factory over
  // the program's queue took them from the process's factory, which still
  // waits for them: Instance finds that one listening and does not claim
  // them again.
  if (!front || front->GetDelivery() != this) return;
  TileFactory_t* process = g_processFactory;
  const bool processWaits = process && process != this && process->m_listening && &process->m_queue == &m_queue;
  front->SetDelivery(processWaits ? process : nullptr);
}

void TileFactory_t::ScanFolder() {
  std::error_code error;
  std::filesystem::directory_iterator it(std::filesystem::path(m_folder), error);
  if (error) return;
  const std::wstring& suffix = GetTileFileSuffix();
  for (const auto& entry : it) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::wstring path = m_folder + name;
    try {
      const CachedTile_t cached(path);
      // Beyond the capacity the oldest entry is evicted and its file deleted.
      m_diskCache.Insert(cached.descriptor, cached);
    } catch (...) {
      win::DeleteFile(path);
    }
  }
}

void TileFactory_t::RequestTile(const TileDescriptor_t& descriptor,
                                const std::vector<mpl::FeatureTypeFilter_t>& areaFilters,
                                const std::vector<mpl::FeatureTypeFilter_t>& lineFilters,
                                const mpl::FeatureTypeFilter_t& pointFilter, TileRequester_t* requester,
                                gdi::LayerFactoryIntf_t* imageFactory, std::int32_t priority, bool elevation) {
  if (!requester) throw glo::Assert_t("MAP_TileFactory", __LINE__);
  if (ConstTilePtr_t tile = GetCachedTile(descriptor)) {
    // The requesters already waiting get it; the caller looked itself.
    DeliverTile(TilePtr_t(const_cast<Tile_t*>(tile.Get())));
    return;
  }
  auto found = m_pending.find(descriptor);
  if (found == m_pending.end()) {
    Pending_t pending;
    pending.job.descriptor = descriptor;
    pending.job.areaGroups = areaFilters;
    pending.job.lineGroups = lineFilters;
    pending.job.pointFilter = pointFilter;
    pending.job.imageFactory = imageFactory;
    pending.job.elevation = elevation;
    pending.priority = descriptor.IsDetailed() ? priority + 50 : priority;
    found = m_pending.emplace(descriptor, std::move(pending)).first;
    m_queue.AddRenderJob(found->second.job, found->second.priority);
  } else if (elevation) {
    found->second.job.elevation = true;
    m_queue.RequestElevation(descriptor);
  }
  found->second.requesters.insert(requester);
}

ConstTilePtr_t TileFactory_t::GetCachedTile(const TileDescriptor_t& descriptor) {
  auto inMemory = m_memoryCache.Find(descriptor);
  m_diskCache.Find(descriptor);  // a hit is used again
  if (inMemory == m_memoryCache.End()) return ConstTilePtr_t();
  return *inMemory->second.value;
}

void TileFactory_t::StoreTile(const TilePtr_t& tile) {
  const TileDescriptor_t& d = tile->GetDescriptor();
  if (m_memoryCache.Find(d) == m_memoryCache.End()) {
    m_memoryCache.Insert(d, ConstTilePtr_t(tile));
    m_tileIndex.emplace(d.GetKey(), d);
  }
  if (m_diskCache.Find(d) == m_diskCache.End()) {
    CachedTile_t cached;
    cached.descriptor = d;
    cached.path = MakeTileFileName(m_folder, d);
    m_diskCache.Insert(d, cached);
  }
}

void TileFactory_t::DeliverTile(const TilePtr_t& tile) {
  if (!tile) return;
  StoreTile(tile);
  // A tile drawn before an overlay arrived composes it in at its next use.
  if (OverlayManager_t::Instance().HasOverlaysIn(tile->GetDescriptor().GetBox())) tile->SetDirty();
  std::set<TileRequester_t*> requesters;
  auto found = m_pending.find(tile->GetDescriptor());
  if (found != m_pending.end()) {
    requesters = std::move(found->second.requesters);
    m_pending.erase(found);
  }
  const ConstTilePtr_t shared(tile);
  for (TileRequester_t* requester : requesters) requester->OnTileReady(shared);
}

void TileFactory_t::OnTileJobFailed(const TileDescriptor_t& descriptor) {
  auto found = m_pending.find(descriptor);
  if (found == m_pending.end()) return;  // cancelled or flushed meanwhile
  if (!found->second.retried) {
    found->second.retried = true;
    m_queue.AddRenderJob(found->second.job, found->second.priority);
    return;
  }
  const std::set<TileRequester_t*> requesters = std::move(found->second.requesters);
  m_pending.erase(found);
  for (TileRequester_t* requester : requesters) requester->OnTileFailed(descriptor);
}

void TileFactory_t::CancelRequest(const TileDescriptor_t& descriptor, TileRequester_t* requester) {
  auto found = m_pending.find(descriptor);
  if (found == m_pending.end()) return;
  found->second.requesters.erase(requester);
  if (!found->second.requesters.empty()) return;
  m_queue.CancelJob(descriptor);
  m_pending.erase(found);
}

void TileFactory_t::CancelRequests(TileRequester_t* requester) {
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    it->second.requesters.erase(requester);
    if (!it->second.requesters.empty()) {
      ++it;
      continue;
    }
    m_queue.CancelJob(it->first);
    it = m_pending.erase(it);
  }
}

void TileFactory_t::AddListener(TileFactoryListener_t* listener) {
  if (!listener) throw glo::Assert_t("MAP_TileFactory", 515);
  m_listeners.insert(listener);
}

void TileFactory_t::RemoveListener(TileFactoryListener_t* listener) { m_listeners.erase(listener); }

void TileFactory_t::Flush() {
  m_queue.ClearJobs();
  m_pending.clear();
  m_memoryCache.Clear();
  m_tileIndex.clear();
  m_diskCache.Clear();
  const std::set<TileFactoryListener_t*> listeners = m_listeners;
  for (TileFactoryListener_t* listener : listeners) listener->OnTilesFlushed();
  win::DeleteFiles(m_folder, GetTileFileSuffix(), 0);
}

void TileFactory_t::OnOverlayChanged(const geo::Box_t& area) {
  std::vector<TileDescriptor_t> hits;
  for (const auto& [key, descriptor] : m_tileIndex) {
    if (descriptor.GetBox().Meets(area)) hits.push_back(descriptor);
  }
  for (const TileDescriptor_t& d : hits) {
    auto found = m_memoryCache.Find(d);
    if (found != m_memoryCache.End()) (*found->second.value)->SetDirty();
  }
}

void TileFactory_t::Shutdown() {
  try {
    StopListening();
    m_pending.clear();
    m_memoryCache.Clear();
    m_tileIndex.clear();
    m_diskCache.Clear();
  } catch (...) {
  }
}

// ---- the tile grid of a view

BasemapState_t GetBasemapState(const mpl::Map_t& basemap) {
  BasemapState_t state;
  state.open = basemap.IsOpen();
  if (state.open) state.bounds = basemap.GetBounds();
  return state;
}

namespace {

// The cells of columns [x0, x1) and rows [y0, y1), and the box they cover.
geo::Box_t AppendTileRange(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1, double w, double h,
                           double sx, double sy, std::uint32_t product, std::uint32_t level, std::int32_t detail,
                           std::vector<TileDescriptor_t>& tiles) {
  auto clampLat = [](double v) { return std::clamp(v, -kTileGridPole, kTileGridPole); };
  for (std::int64_t i = x0; i < x1; ++i) {
    for (std::int64_t j = y0; j < y1; ++j) {
      const double west = std::max(double(i) * w, double(kMinLongitude));
      const double east = std::min(double(i + 1) * w, double(kMaxLongitude));
      const double south = std::max(double(j) * h, -kTileGridPole);
      const double north = std::min(double(j + 1) * h, kTileGridPole);
      // Wholly beyond 85 degrees, or a row that only touches it: no area
      // left in whole semicircles.
      if (!(static_cast<std::int32_t>(south) < static_cast<std::int32_t>(north))) continue;
      const geo::Box_t box(static_cast<std::int32_t>(north), static_cast<std::int32_t>(south),
                           static_cast<std::int32_t>(east), static_cast<std::int32_t>(west));
      tiles.emplace_back(product, box, static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), level, false,
                         static_cast<float>((east - west) * sx), static_cast<float>((north - south) * -sy), detail, 0);
    }
  }
  // Both edges within the map units: a part of no columns (where the two
  // parts of a view across 180 degrees meet) may name a column edge past
  // either end of the world.
  auto clampLon = [](double v) { return std::clamp(v, double(kMinLongitude), double(kMaxLongitude)); };
  return geo::Box_t(static_cast<std::int32_t>(clampLat(double(y1) * h)),
                    static_cast<std::int32_t>(clampLat(double(y0) * h)),
                    static_cast<std::int32_t>(clampLon(double(x1) * w)),
                    static_cast<std::int32_t>(clampLon(double(x0) * w)));
}

}  // namespace

void ComputeViewTiles(const geo::Box_t& viewBox, double scale, std::uint32_t level, std::int32_t detail,
                      const tdb::Product_t& product, const BasemapState_t& basemap,
                      std::vector<TileDescriptor_t>& tiles, geo::Box_t& coveredBox) {
  if (!basemap.open) throw glo::Assert_t("MAP_TileFactory", 265);
  tiles.clear();
  coveredBox = geo::Box_t();
  if (scale == 0.0 || viewBox.IsEmpty()) return;
  const geo::Box_t bounds = product.GetBounds(&basemap.bounds);
  const geo::Box_t area = viewBox.Intersection(bounds);
  if (area.IsEmpty()) return;
  const double reference = product.GetReferenceLatitude(&basemap.bounds);
  // The display's projection at this scale: the cell sizes follow from it.
  const CosProjector_t projector(scale, viewBox.GetCenter(), gdi::Rect_t(0, 0, 512, 512), reference);
  const double s = projector.GetScale();
  const double sy = s != 0.0 ? -1.0 / s : 0.0;
  const double lonScale = projector.GetLongitudeScale();
  const double sx = lonScale != 0.0 ? 1.0 / lonScale : 0.0;
  const double w = sx != 0.0 ? 512.0 / sx : 0.0;
  const double h = sy != 0.0 ? 512.0 / -sy : 0.0;
  if (w == 0.0 || h == 0.0) return;
  const std::uint32_t id = product.GetId();
  auto rows = [&](std::int64_t& y0, std::int64_t& y1) {
    y0 = static_cast<std::int64_t>(std::floor(area.GetSouth() / h));
    y1 = static_cast<std::int64_t>(std::ceil(area.GetNorth() / h));
    if (y1 == y0) ++y1;
  };
  auto columns = [&](double west, double east, std::int64_t& x0, std::int64_t& x1) {
    x0 = static_cast<std::int64_t>(std::floor(west / w));
    x1 = static_cast<std::int64_t>(std::ceil(east / w));
    if (x1 == x0) ++x1;
  };
  std::int64_t y0 = 0, y1 = 0, x0 = 0, x1 = 0;
  rows(y0, y1);
  if (area.GetEast() >= area.GetWest()) {
    columns(area.GetWest(), area.GetEast(), x0, x1);
    coveredBox = AppendTileRange(x0, x1, y0, y1, w, h, sx, sy, id, level, detail, tiles);
    // A view wholly beyond 85 degrees has no cell: its box would be a line
    // along 85 degrees, which the assembler cannot draw, and it kept the
    // image of the view before as if that showed the views after.
    if (tiles.empty()) coveredBox = geo::Box_t();
    return;
  }
  // Across 180 degrees: the part east of the west edge, then the part west
  // of the east edge.
  columns(area.GetWest(), double(kMaxLongitude), x0, x1);
  const std::int64_t westFirst = x0;
  const geo::Box_t westPart = AppendTileRange(x0, x1, y0, y1, w, h, sx, sy, id, level, detail, tiles);
  columns(double(kMinLongitude + 1), area.GetEast(), x0, x1);
  if (x1 < westFirst) {
    const geo::Box_t eastPart = AppendTileRange(x0, x1, y0, y1, w, h, sx, sy, id, level, detail, tiles);
    coveredBox = tiles.empty() ? geo::Box_t()
                               : geo::Box_t(westPart.GetNorth(), westPart.GetSouth(), eastPart.GetEast(),
                                            westPart.GetWest());
    return;
  }
  // The two parts meet or overlap on the far side of the world: the east
  // part stops at the west part's first column, and together they go round
  // the world from its west edge, one semicircle short of it (a box whose
  // east edge equals its west edge is no wider than that edge).
  AppendTileRange(x0, westFirst, y0, y1, w, h, sx, sy, id, level, detail, tiles);
  if (tiles.empty()) return;
  const std::int32_t west = westPart.GetWest();
  coveredBox = geo::Box_t(westPart.GetNorth(), westPart.GetSouth(),
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(west) - 1u), west);
}

}  // namespace map
