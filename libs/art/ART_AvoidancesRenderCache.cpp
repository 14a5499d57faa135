/*
 * Reads stored avoidances through a source callback on demand and hands out references to its own
 * copies. Roads are kept for one product at a time and area boxes for all; both getters fill a
 * local list first and mark the cached one as valid only when it is complete. Reset drops both and
 * then calls the listeners, which can fetch fresh data from within that call.
 */
#include "art/ART_AvoidancesRenderCache.h"

#include <utility>

#include "art/ART_RouteSettings.h"
#include "glo/GLO_Exception.h"

namespace art {

namespace {

constexpr const char* kCacheSource = "libs/art/ART_AvoidancesRenderCache";

}  // namespace

AvoidancesRenderCache_t& AvoidancesRenderCache_t::Instance() {
  // The lambda asks for the preferences at each read, so the cache itself keeps no reference to
  // them.
  static AvoidancesRenderCache_t cache(
      []() -> const vdb::RoutePreferencesIntf_t& { return RouteSettings_t::Instance().GetRoutePreferences(); });
  return cache;
}

AvoidancesRenderCache_t::AvoidancesRenderCache_t(Source_t source) : m_source(std::move(source)) {}

void AvoidancesRenderCache_t::AddListener(AvoidancesRenderCacheListener_t* listener) {
  glo::Assert(listener != nullptr, kCacheSource, __LINE__);
  m_listeners.insert(listener);
}

void AvoidancesRenderCache_t::RemoveListener(AvoidancesRenderCacheListener_t* listener) { m_listeners.erase(listener); }

bool AvoidancesRenderCache_t::HasListener(const AvoidancesRenderCacheListener_t* listener) const {
  return m_listeners.count(const_cast<AvoidancesRenderCacheListener_t*>(listener)) != 0;
}

const AvoidancesRenderCache_t::RoadEntries_t& AvoidancesRenderCache_t::GetRoads(std::uint32_t productId) {
  // Only one product is held, so going from 5 to 8 and back to 5 reads the store each time.
  if (productId == m_productId) return m_roads;
  // Nothing counts as cached until the whole list is read: a read that
  // fails half way must not be served as complete by the next call.
  m_productId = 0;
  m_roads.clear();
  const vdb::RouteAvoidancesIntf_t& stored = m_source().GetAvoidances();
  RoadEntries_t roads;
  const std::size_t count = stored.GetCount();
  for (std::size_t i = 0; i < count; ++i) {
    vdb::RoadAvoidance_t road = stored.GetAvoidance(i);
    if (road.productId != productId) continue;
    // Must be computed before the next line moves the polyline away.
    const geo::Box_t box(road.polyline);
    roads.push_back(RoadEntry_t{std::move(road.polyline), box});
  }
  m_roads = std::move(roads);
  m_productId = productId;
  return m_roads;
}

const AvoidancesRenderCache_t::AreaBoxes_t& AvoidancesRenderCache_t::GetAreaBoxes() {
  if (m_areasValid) return m_areas;
  const vdb::RouteAreaAvoidancesIntf_t& stored = m_source().GetAreaAvoidances();
  AreaBoxes_t areas;
  const std::size_t count = stored.GetCount();
  for (std::size_t i = 0; i < count; ++i) areas.push_back(stored.GetBox(i).box);
  m_areas = std::move(areas);
  m_areasValid = true;
  return m_areas;
}

void AvoidancesRenderCache_t::Reset() {
  // The state is cleared before anyone is told, so a listener that calls GetRoads at once reads
  // the store and not the old list.
  m_productId = 0;
  m_roads.clear();
  m_areasValid = false;
  m_areas.clear();
  // A listener may leave the set while it hears of the change.
  const std::set<AvoidancesRenderCacheListener_t*> listeners = m_listeners;
  for (AvoidancesRenderCacheListener_t* listener : listeners) {
    // Checked against the live set just before each call, so a listener removed by an earlier one
    // is not called through the copy. One added during the walk is not in the copy and hears only
    // the next Reset.
    if (m_listeners.count(listener) != 0) listener->OnAvoidancesChanged();
  }
}

}  // namespace art
