/*
 * Compares the tiles a view needs with those it holds or waits for, drops what is obsolete and
 * fetches the rest from the factory's cache or by request. Update does this work; the product,
 * scale and flush events first refresh the state it reads and then call it. Requested tiles arrive
 * in OnTileReady, which moves them from m_pending to m_held, while OnTileFailed only ends the
 * wait. The listener is told after these two containers have changed. Overlay changes request
 * nothing: they mark held tiles dirty and report them as stale.
 */
#include "map/tiles/MAP_TileManager.h"

#include <algorithm>
#include <utility>

#include "fil/FIL_FileError.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "tdb/TDB_Product.h"

namespace map {

namespace {

// Screen rectangles no wider or higher than this are degenerate.
constexpr float kTileManagerMinimumExtent = 1.1920929e-7f;

// An empty box differs from everything, even another empty one, so an empty last box never lets
// Update skip its work.
bool TileManagerBoxesDiffer(const geo::Box_t& a, const geo::Box_t& b) {
  if (a.IsEmpty() || b.IsEmpty()) return true;
  return !(a.GetNorthEast() == b.GetNorthEast()) || !(a.GetSouthWest() == b.GetSouthWest());
}

TileDescriptor_t TileManagerWithForm(const TileDescriptor_t& d, bool detailed, std::int32_t displayMode,
                                     std::uint64_t source) {
  TileDescriptor_t formed(d.GetProduct(), d.GetBox(), d.GetColumn(), d.GetRow(), d.GetLevel(), detailed, d.GetWidth(),
                          d.GetHeight(), d.GetDetail(), displayMode);
  formed.SetSource(source);
  return formed;
}

}  // namespace

TileManager_t::TileManager_t(TileManagerListener_t& listener, TileViewIntf_t& view, const ProjectorIntf_t& projector,
                             TileFactory_t& factory, gdi::LayerFactoryIntf_t* tileRenderer, std::int32_t displayMode)
    : m_listener(listener),
      m_view(view),
      m_projector(projector),
      m_factory(factory),
      m_tileRenderer(tileRenderer),
      m_displayMode(displayMode) {
  OverlayManager_t::Instance().AddListener(this);
}

TileManager_t::~TileManager_t() {
  try {
    // CancelAll reaches only what is still in m_pending. Update drops unwanted descriptors from
    // there without cancelling them, so the factory may still know this object as a requester.
    CancelAll();
    // A tile that comes back later must find no request of this one.
    m_factory.CancelRequests(this);
  } catch (...) {
    // Nothing can be done about a factory that fails while the view goes.
  }
  // Stands after the catch so that it also runs when cancelling fails; otherwise the overlay
  // manager would go on calling a destroyed listener.
  OverlayManager_t::Instance().RemoveListener(this);
}

bool TileManager_t::ComputeInZoomRange() const {
  const tdb::Product_t* product = m_view.GetProduct();
  if (product == nullptr) return false;
  const gdi::Rect_t& screen = m_projector.GetScreenRect();
  // The zoom test takes two corners instead of a corner and a size: x 10, y 20, width 100 and
  // height 50 become 10, 20, 110, 70.
  const float rect[4] = {screen.x, screen.y, screen.x + screen.width, screen.y + screen.height};
  return product->IsInZoomRange(rect);
}

bool TileManager_t::CheckDetailedMaps() {
  const tdb::Product_t* product = m_view.GetProduct();
  if (product == nullptr || !m_view.SettingsWantDetailedMaps()) return false;
  const std::uint32_t resolution = m_view.GetDrawResolution();
  // Both conditions must hold to refuse detail. With a first basemap level of 18 and a minimum
  // detail level of 20, resolution 17 is refused and 19 goes on to the checks below.
  if (resolution <= m_basemapFirstLevel && resolution < product->GetRecord().minimumDetailLevel) return false;
  // Without detailed maps the basemap serves as the detail.
  if (!m_hasDetailedMaps) return true;
  return m_view.OpensDetailedMapInView();
}

void TileManager_t::ClearAll() {
  CancelAll();
  m_held.clear();
  // Forgetting the last box and scale keeps the next Update from taking the view for unchanged.
  m_lastBox = geo::Box_t();
  m_lastResolution = 0.0;
  m_listener.OnTilesCleared();
}

void TileManager_t::CancelAll() {
  for (const TileDescriptor_t& d : m_pending) m_factory.CancelRequest(d, this);
  m_pending.clear();
}

// Without force, a view that covers the same box at the same scale is left alone. Callers pass
// force when something else that decides the tiles has changed, such as the product or the
// filters.
void TileManager_t::Update(bool force) {
  const tdb::Product_t* product = m_view.GetProduct();
  const BasemapState_t basemap = m_view.GetBasemapState();
  const gdi::Rect_t& screen = m_projector.GetScreenRect();
  // The negated comparison also catches a width or height that is not a number, which a plain
  // "less or equal" would let through.
  if (product == nullptr || product->GetId() == 0 || !basemap.open || !(screen.width > kTileManagerMinimumExtent) ||
      !(screen.height > kTileManagerMinimumExtent)) {
    ClearAll();
    return;
  }
  bool detailed = false;
  // Asked before anything is changed, so that leaving on a missing medium keeps the tiles, the
  // requests and the last box intact.
  try {
    detailed = CheckDetailedMaps();
  } catch (const fil::MediaUnavailable_t&) {
    // A detailed map's medium is gone: the view stays as it was.
    return;
  }
  const double resolution = m_projector.GetScale();
  std::vector<TileDescriptor_t> needed;
  geo::Box_t coveredBox;
  ComputeViewTiles(m_projector.GetVisibleBox(), resolution, m_view.GetScaleLevel(), m_view.GetDetail(), *product,
                   basemap, needed, coveredBox);
  if (coveredBox.IsEmpty()) {
    ClearAll();
    return;
  }
  if (!force && resolution == m_lastResolution && !TileManagerBoxesDiffer(coveredBox, m_lastBox)) return;

  std::vector<TileDescriptor_t> wanted;
  wanted.reserve(needed.size() * 2);
  std::vector<TileDescriptor_t> basicToo;
  const std::uint64_t source = m_view.GetTileSource();
  for (const TileDescriptor_t& d : needed) {
    // Within the zoom range each detailed tile is accompanied by its basic form, which is why room
    // for twice the needed tiles is reserved.
    if (detailed && m_inZoomRange) basicToo.push_back(TileManagerWithForm(d, false, m_displayMode, source));
    wanted.push_back(TileManagerWithForm(d, detailed, m_displayMode, source));
  }
  wanted.insert(wanted.end(), basicToo.begin(), basicToo.end());

  // Starts with everything held and loses each wanted tile, so what remains is what has to go.
  std::map<TileDescriptor_t, ConstTilePtr_t> obsolete = m_held;
  std::set<TileDescriptor_t> missing;
  for (const TileDescriptor_t& d : wanted) {
    if (m_held.count(d) != 0)
      obsolete.erase(d);
    else
      missing.insert(d);
  }
  std::vector<TileDescriptor_t> removed;
  for (const auto& [d, tile] : obsolete) {
    m_held.erase(d);
    removed.push_back(d);
  }
  // Requests no longer wanted stay open at the factory; their late
  // deliveries are dropped by OnTileReady.
  for (auto it = m_pending.begin(); it != m_pending.end();)
    it = missing.count(*it) == 0 && m_held.count(*it) == 0 ? m_pending.erase(it) : std::next(it);

  std::vector<TileDescriptor_t> delivered;
  std::vector<std::pair<double, TileDescriptor_t>> toRequest;
  const geo::Position_t centre = m_view.GetViewCentre();
  for (const TileDescriptor_t& d : missing) {
    // Already requested by an earlier Update; it is not requested again and keeps the priority it
    // got then.
    if (m_pending.count(d) != 0) continue;
    if (ConstTilePtr_t tile = m_factory.GetCachedTile(d)) {
      // Cached tiles are held at once and reported together in OnTilesChanged, without a call of
      // OnTileReady.
      m_held[d] = tile;
      delivered.push_back(d);
      continue;
    }
    TileDescriptor_t copy = d;
    toRequest.emplace_back(copy.DistanceTo(centre), d);
  }
  // Detailed tiles first, then nearest the view centre; equal distances
  // keep every tile.
  std::stable_sort(toRequest.begin(), toRequest.end(), [](const auto& a, const auto& b) {
    if (a.second.IsDetailed() != b.second.IsDetailed()) return a.second.IsDetailed();
    return a.first < b.first;
  });
  // Counts down along the sorted list, so three requests get 3, 2 and 1.
  auto priority = static_cast<std::int32_t>(toRequest.size());
  for (const auto& [distance, d] : toRequest) {
    m_factory.RequestTile(d, m_areaFilters, m_lineFilters, m_pointFilter, this, m_tileRenderer, priority, false);
    m_pending.insert(d);
    --priority;
  }
  m_lastBox = coveredBox;
  m_lastResolution = resolution;
  // Comes after m_held is complete, because a listener may look up the added descriptors there, as
  // TileLabeler_t does.
  m_listener.OnTilesChanged(removed, delivered);
  if (m_pending.empty()) m_listener.OnAllTilesPresent();
}

void TileManager_t::OnTileReady(const ConstTilePtr_t& tile) {
  if (!tile) return;
  const TileDescriptor_t d = tile->GetDescriptor();
  if (m_pending.count(d) == 0) return;
  m_held[d] = tile;
  m_pending.erase(d);
  // By now the tile is held and no longer pending, so a listener that asks for the percentage gets
  // a figure that includes it.
  m_listener.OnTileReady(tile);
  if (m_pending.empty()) m_listener.OnAllTilesPresent();
}

void TileManager_t::OnTileFailed(const TileDescriptor_t& descriptor) {
  // A failure of something not waited for ends here, or it could report a complete view a second
  // time.
  if (m_pending.erase(descriptor) == 0) return;
  if (m_pending.empty()) m_listener.OnAllTilesPresent();
}

void TileManager_t::RefillFilters() {
  m_areaFilters.clear();
  m_lineFilters.clear();
  m_pointFilter = mpl::FeatureTypeFilter_t();
  m_view.FillFilters(m_displayMode, m_areaFilters, m_lineFilters, m_pointFilter);
}

// The filters, first level, zoom range and queue product are set before Update, which uses them to
// choose and request tiles. The update is forced because another product can cover the same box at
// the same scale.
void TileManager_t::OnProductChanged() {
  const tdb::Product_t* product = m_view.GetProduct();
  if (product != nullptr && product->GetId() != 0 && m_view.GetBasemapState().open) {
    RefillFilters();
    m_basemapFirstLevel = m_view.GetBasemapFirstLevel();
    m_inZoomRange = ComputeInZoomRange();
    m_hasDetailedMaps = product->GetRecord().hasDetailMaps;
    m_view.SetQueueProduct(*product);
  } else {
    m_hasDetailedMaps = false;
  }
  Update(true);
}

void TileManager_t::OnScaleChanged() {
  if (m_view.GetProduct() == nullptr) return;
  const bool inZoomRange = ComputeInZoomRange();
  const bool changed = inZoomRange != m_inZoomRange;
  m_inZoomRange = inZoomRange;
  // Crossing the zoom range adds or removes the basic tiles even if the box and scale are the
  // same, so only that forces the update.
  Update(changed);
  // An Update that finds nothing changed returns without reporting, so completeness is reported
  // here. After a full Update the listener can hear it twice.
  if (m_pending.empty()) m_listener.OnAllTilesPresent();
}

void TileManager_t::OnTilesFlushed() {
  if (m_view.GetProduct() == nullptr) return;
  CancelAll();
  m_held.clear();
  m_listener.OnTilesCleared();
  RefillFilters();
  // Has to be forced: m_held was emptied, but the last box and scale still match the view.
  Update(true);
}

// Tiles that the area does not touch keep their state. The others stay in m_held, and it is left
// to the listener to act on them.
void TileManager_t::OnOverlayChanged(const geo::Box_t& area) {
  std::vector<TileDescriptor_t> stale;
  for (const auto& [d, tile] : m_held) {
    if (d.GetBox().Intersection(area).IsEmpty()) continue;
    tile->SetDirty();
    stale.push_back(d);
  }
  if (!stale.empty()) m_listener.OnTilesStale(stale);
}

void TileManager_t::MarkAllStale() {
  std::vector<TileDescriptor_t> stale;
  for (const auto& [d, tile] : m_held) {
    tile->SetDirty();
    stale.push_back(d);
  }
  if (!stale.empty()) m_listener.OnTilesStale(stale);
}

std::uint32_t TileManager_t::GetPercentComplete() const {
  const std::size_t held = m_held.size(), pending = m_pending.size();
  // A view that neither holds nor awaits tiles counts as complete, which also avoids dividing by
  // zero. Otherwise the result is rounded down: two held and one pending give 66, and 100 is
  // reached only with nothing pending.
  if (held + pending == 0) return 100;
  return static_cast<std::uint32_t>(held * 100 / (held + pending));
}

}  // namespace map
