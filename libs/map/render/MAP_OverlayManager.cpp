/*
 * Draws image overlays into a renderer and keeps their images, resolutions and index consistent
 * between the threads that share them. Add stores an overlay and indexes its box; Render queries
 * the index for the target, sorts the hits by draw order and hands each to RenderOne, which
 * decides by resolution whether the overlay is worth drawing and gets its image through a cache
 * keyed by image path. Overlays, index, cache and known resolutions are guarded by one recursive
 * lock, the listeners by a second one. Add and Clear release both before they call the listeners.
 */
#include "map/render/MAP_OverlayManager.h"

#include <algorithm>
#include <utility>

#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_StringConv.h"
#include "map/style/MAP_SharedResources.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "win/WIN_DebugServer.h"

namespace map {

namespace {

// Index rectangles of a box: two for a box across the antimeridian.
std::vector<mat::IndexRect_t> OverlayRects(const geo::Box_t& box) {
  // No rectangles for an empty box: as an overlay it is never found by a search, as a search box
  // it finds nothing.
  if (box.IsEmpty()) return {};
  const std::int32_t north = box.GetNorth(), south = box.GetSouth(), east = box.GetEast(), west = box.GetWest();
  // The order is south, west, north, east. A box from 170 degrees east to 170 degrees west has
  // east below west and is cut into one piece up to the highest longitude and one from the lowest.
  if (east >= west) return {{south, west, north, east}};
  return {{south, west, north, 0x7FFFFFFF}, {south, static_cast<std::int32_t>(0x80000001u), north, east}};
}

// An empty box never equals another, not even an empty one.
bool SameOverlayBox(const geo::Box_t& a, const geo::Box_t& b) { return !a.IsEmpty() && !b.IsEmpty() && a == b; }

}  // namespace

// --- ground overlays ---------------------------------------------------------------

GroundOverlay_t::GroundOverlay_t(const std::wstring& imagePath, const geo::Box_t& box, std::int32_t drawOrder,
                                 bool alwaysDraw, bool useDecoder)
    : m_imagePath(imagePath), m_box(box), m_drawOrder(drawOrder), m_alwaysDraw(alwaysDraw), m_useDecoder(useDecoder) {}

// Does nothing while an image is held, so RenderOne can call it freely before drawing. The member
// is set only after the pixels were checked, and decoder failures come out as InvalidOverlay_t,
// which Render catches for each overlay.
void GroundOverlay_t::Load() {
  if (IsLoaded()) return;
  try {
    glo::SmartPtr_t<gdi::DibSection_t> image;
    if (m_useDecoder) {
      std::unique_ptr<gdi::DibSection_t> decoded = gdi::LoadImageFile(m_imagePath);
      if (decoded) image = new gdi::DibSection_t(std::move(*decoded));
    } else {
      image = new gdi::DibSection_t(m_imagePath);
    }
    if (image.Get() == nullptr || !image->HasPixels())
      throw vdb::InvalidOverlay_t(__FILE__, __LINE__, L"Image not found: " + m_imagePath);
    m_image = image;
  } catch (const gdi::InvalidImage_t&) {
    m_image = nullptr;
    throw vdb::InvalidOverlay_t(__FILE__, __LINE__, L"Image not valid: " + m_imagePath);
  } catch (const gdi::RenderFailed_t&) {
    m_image = nullptr;
    throw vdb::InvalidOverlay_t(__FILE__, __LINE__, L"Image not valid: " + m_imagePath);
  }
}

void GroundOverlay_t::SetBox(const geo::Box_t& box) {
  m_box = box;
  m_resolution = glo::Optional_t<double>();
}

void GroundOverlay_t::ComputeResolution() {
  // Without an image, or with one of no width, the resolution stays as it was; this also keeps the
  // division below from dividing by zero.
  if (!IsLoaded() || m_image->GetWidth() <= 0) return;
  // A box 36000 units wide under an image of 600 pixels gives 60 units per pixel.
  m_resolution = static_cast<double>(m_box.Width()) / static_cast<double>(m_image->GetWidth());
}

void GroundOverlay_t::Draw(gdi::RenderIntf_t& renderer, const geo::Box_t& target, float width, float height) const {
  if (!IsLoaded() || target.IsEmpty() || m_box.IsEmpty()) return;
  const double targetWidth = target.Width(), targetHeight = static_cast<double>(target.Height());
  if (targetWidth <= 0 || targetHeight <= 0) return;
  // Pixels per map unit, separately for each axis, so the image is stretched to the box whatever
  // its own aspect. With 1000 units over 500 pixels the factor is 0.5, and a box beginning 100
  // units west of the target starts at x = -50.
  const double sx = width / targetWidth, sy = height / targetHeight;
  // Eastward distance from the target's west edge, signed, so that a box
  // beginning a little west of the target lands left of it.
  const auto dx = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_box.GetWest()) -
                                            static_cast<std::uint32_t>(target.GetWest()));
  // Pixel rows grow southward, so the distance is taken from the target's north edge down to the
  // box's.
  const double dy = static_cast<double>(target.GetNorth()) - m_box.GetNorth();
  const gdi::Rect_t dest(static_cast<float>(dx * sx), static_cast<float>(dy * sy),
                         static_cast<float>(m_box.Width() * sx), static_cast<float>(m_box.Height() * sy));
  renderer.DrawImage(dest, *m_image);
}

// --- listener failures -------------------------------------------------------------

OverlayListenerException_t::OverlayListenerException_t(const char* sourceFile, unsigned line,
                                                       const glo::Exception_t& caught, const geo::Box_t& area)
    : glo::Exception_t(sourceFile, line,
                       L"Original exception: " + caught.GetMessage() + glo::FromUtf8(caught.GetSourceFile()) +
                           std::to_wstring(caught.GetLine())),
      m_area(area) {}

// --- the manager ---------------------------------------------------------------------

void OverlayManager_t::OverlayCache_t::OnEvict(GroundOverlayPtr_t& evicted) {
  // The overlay object itself may still be registered; only its image is released, and the next
  // RenderOne that needs it loads it again.
  if (evicted.Get() != nullptr) evicted->Unload();
}

// The manager is created on first use and never deleted, so the pointer held by the release step
// stays valid.
OverlayManager_t& OverlayManager_t::Instance() {
  static OverlayManager_t* manager = [] {
    auto* made = new OverlayManager_t;
    // The exit handler's release clears it, unless that step has an owner already.
    std::function<void()> before =
        SetSharedResourceRelease(kReleaseOverlayCache, [made] { made->Clear(); });
    if (before) SetSharedResourceRelease(kReleaseOverlayCache, before);
    return made;
  }();
  return *manager;
}

OverlayManager_t::OverlayManager_t() : m_cache(kCacheCapacity) {}

void OverlayManager_t::Add(std::uint32_t id, const GroundOverlayPtr_t& overlay) {
  glo::Assert(overlay.Get() != nullptr, __FILE__, __LINE__);
  geo::Box_t area = overlay->GetBox();
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto old = m_overlays.find(id);
    // When an id is replaced, the listeners must also refresh the ground the old overlay covered,
    // so both boxes are joined.
    if (old != m_overlays.end() && !old->second->GetBox().IsEmpty()) area = area.Union(old->second->GetBox());
    m_overlays[id] = overlay;
    m_index.Put(id, overlay->GetBox(), OverlayRects(overlay->GetBox()));
  }
  // An overlay with an empty box is still registered, but there is no area to report.
  if (area.IsEmpty()) return;
  std::set<Listener_t*> listeners;
  {
    std::lock_guard<std::mutex> hold(m_listenerLock);
    // The set is copied so that the callbacks run without the lock; a listener may then add or
    // remove listeners without deadlock on this non-recursive mutex.
    listeners = m_listeners;
  }
  for (Listener_t* l : listeners) l->OnOverlayAdded(area);
}

// Takes no lock itself: HasOverlaysIn and Render hold m_lock around the call.
std::vector<std::uint32_t> OverlayManager_t::Query(const geo::Box_t& box) const {
  std::vector<std::uint32_t> ids;
  std::vector<std::pair<std::uint32_t, const geo::Box_t*>> hits;
  // An empty box covers nothing, so it meets no overlay.
  for (const mat::IndexRect_t& r : OverlayRects(box)) m_index.Search(r, hits);
  // An overlay can be hit more than once, for instance when it or the searched box is split at the
  // antimeridian. Each id is kept once, or the overlay would be drawn twice.
  for (const auto& [id, record] : hits)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  return ids;
}

bool OverlayManager_t::HasOverlaysIn(const geo::Box_t& box) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (m_index.IsEmpty()) return false;
  return !Query(box).empty();
}

void OverlayManager_t::Render(const geo::Box_t& target, float width, float height, gdi::RenderIntf_t& renderer) {
  // Held throughout: the workers share the cache, the resolutions and the
  // overlays' images, which loading and eviction change.
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // The width is a divisor below, so a target without width is turned away here.
  if (m_index.IsEmpty() || width <= 0) return;
  std::vector<GroundOverlayPtr_t> list;
  for (std::uint32_t id : Query(target)) {
    const auto it = m_overlays.find(id);
    if (it == m_overlays.end()) continue;
    list.push_back(it->second);
  }
  // Lower draw orders come first and are covered by higher ones. The stable sort leaves overlays
  // of equal order in the sequence the query gave.
  std::stable_sort(list.begin(), list.end(), [](const GroundOverlayPtr_t& a, const GroundOverlayPtr_t& b) {
    return a->GetDrawOrder() < b->GetDrawOrder();
  });
  const double s = static_cast<double>(target.Width()) / width;
  // The limit an overlay's resolution must exceed to be drawn. At s = 1000 units per pixel it is
  // 801 * 0.25 + 64 = 264.25, so an overlay of 300 units per image pixel is drawn and one of 200
  // is left out.
  const double level = (s - 199) * 0.25 + 64;
  for (const GroundOverlayPtr_t& o : list) {
    // Caught for each overlay, so that one bad image does not stop those after it.
    try {
      RenderOne(o, target, width, height, level, renderer);
    } catch (const gdi::InvalidImage_t&) {
      // An image that cannot be drawn leaves its overlay out.
    } catch (const vdb::InvalidOverlay_t&) {
      win::GetDebugServer() << L"Couldn't render invalid overlay with image path: " << o->GetImagePath() << L"\n";
    }
  }
}

void OverlayManager_t::RenderOne(const GroundOverlayPtr_t& o, const geo::Box_t& target, float width, float height,
                                 double level, gdi::RenderIntf_t& renderer) {
  const std::wstring& path = o->GetImagePath();
  const auto known = m_resolutions.find(path);
  // Visibility depends on the resolution, which only a decoded image can give. The first overlay
  // of a path is therefore loaded just to measure it; the result is remembered by path, which
  // spares later overlays of the same image that decoding.
  if (known == m_resolutions.end()) {
    if (!o->GetResolution().IsSet()) {
      o->Load();
      o->ComputeResolution();
      if (o->GetResolution().IsSet()) m_resolutions[path] = o->GetResolution().Get();
    }
  } else if (!o->GetResolution().IsSet()) {
    o->SetResolution(known->second);
  }
  const auto cached = m_cache.Find(path);
  const bool visible = (o->GetResolution().IsSet() && level < o->GetResolution().Get()) || o->GetAlwaysDraw();
  if (visible && cached == m_cache.End()) {
    // Loading comes before the insert, so an image that fails to load throws before it takes a
    // place in the cache. The insert may evict another entry and unload its image.
    o->Load();
    m_cache.Insert(path, o);
    o->Draw(renderer, target, width, height);
  } else if (visible) {
    // The entry is found by path and may be a different overlay object with the same image. It is
    // drawn in place of o, so the image is decoded once, and must first take over o's box.
    const GroundOverlayPtr_t c = *cached->second.value;
    if (!SameOverlayBox(c->GetBox(), o->GetBox())) {
      c->SetBox(o->GetBox());
      c->ComputeResolution();
      if (c->GetResolution().IsSet()) m_resolutions[path] = c->GetResolution().Get();
    }
    c->Load();
    c->Draw(renderer, target, width, height);
  } else if (cached == m_cache.End()) {
    // An image loaded only to be measured is dropped again; its resolution stays known. Cached
    // images are kept even while they are not visible.
    o->Unload();
  }
}

void OverlayManager_t::Clear() {
  geo::Box_t area;
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The first box that is not empty starts the area and the later ones are joined to it.
    for (const auto& [id, overlay] : m_overlays)
      if (!overlay->GetBox().IsEmpty()) area = area.IsEmpty() ? overlay->GetBox() : area.Union(overlay->GetBox());
    m_overlays.clear();
    m_index.Clear();
  }
  if (area.IsEmpty()) return;
  std::set<Listener_t*> listeners;
  {
    std::lock_guard<std::mutex> hold(m_listenerLock);
    listeners = m_listeners;
  }
  for (Listener_t* l : listeners) {
    try {
      l->OnOverlayRemoved(area);
    } catch (const gdi::Exception_t& e) {
      // The overlays are already gone at this point. The exception carries the area along, and the
      // listeners after the failing one are not called.
      throw OverlayRemovedListenerException_t(__FILE__, __LINE__, e, area);
    }
  }
}

void OverlayManager_t::AddListener(Listener_t* listener) {
  // Listeners have their own lock, so registering does not wait for a Render in progress. Adding
  // the same listener twice keeps it once.
  std::lock_guard<std::mutex> hold(m_listenerLock);
  m_listeners.insert(listener);
}

void OverlayManager_t::RemoveListener(Listener_t* listener) {
  std::lock_guard<std::mutex> hold(m_listenerLock);
  m_listeners.erase(listener);
}

GroundOverlayPtr_t OverlayManager_t::PeekCached(const std::wstring& imagePath) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // The cast only gives access to the cache's iterators; walking the entries changes nothing in
  // it.
  auto& cache = const_cast<OverlayCache_t&>(m_cache);
  for (auto it = cache.Begin(); it != cache.End(); ++it)
    if (*it->second.key == imagePath) return *it->second.value;
  return GroundOverlayPtr_t();
}

std::size_t OverlayManager_t::GetCachedCount() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_cache.Size();
}

}  // namespace map
