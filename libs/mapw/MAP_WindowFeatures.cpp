// The map window's work with the map features under the pointer: the
// nearest search at a point, the maps it looks in, and the test for a
// pointer at rest.

#include <wx/app.h>
#include <wx/timer.h>

#include <chrono>
#include <utility>

#include "map/MAP_Display.h"
#include "map/MAP_DrawResolution.h"
#include "map/MAP_ScreenMapCache.h"
#include "mapw/MAP_InputPeek.h"
#include "mapw/MAP_Window.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

namespace {

// The source the window's internal errors name, with the lines they carry.
constexpr const char* kWindowFeaturesSource = "libs/map/pc/impl/MAP_Window";
constexpr unsigned kNoScreenMapCacheLine = 2596;

// Pixels around the point within which features count as under it.
constexpr std::uint32_t kNearestTolerance = 8;

// Idle processing runs only after events; a pointer that rests sends none,
// so this wakes it once the rest is long enough.
class StillnessWake_t : public wxTimer {
 public:
  void Notify() override { wxWakeUpIdle(); }
};

bool IsInside(const gdi::Rect_t& rect, const gdi::Point_t& point) {
  return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

bool LiesIn(const geo::Box_t& box, const geo::Position_t& position) {
  if (box.IsEmpty()) return false;
  const std::int32_t latitude = position.GetLatitude();
  return latitude >= box.GetSouth() && latitude <= box.GetNorth() && box.ContainsLongitude(position.GetLongitude());
}

}  // namespace

NearestFeatureResults_t Window_t::FindNearestAt(const gdi::Point_t& point) {
  const ProjectorIntf_t& projector = GetProjector();
  geo::Circle_t area;
  area.centre = projector.ScreenToMap(point);
  const std::int32_t radius = projector.PixelsToSemicircles(kNearestTolerance);
  area.radius = radius > 0 ? static_cast<std::uint32_t>(radius) : 0u;
  NearestMapQuery_t maps;
  GetSearchMaps(maps, area);

  mpl::FeatureTypeFilter_t filter = GetNearestBaseFilter();
  filter.Merge(GetNearestSecondFilter());
  // A found item stays pickable where the display hides its type.
  const bool foundItemHere = !m_foundMarker.IsClear() && LiesIn(geo::Box_t(area), m_foundMarker.GetPosition());
  if (!foundItemHere) filter.Merge(GetDisplayFeatureFilter(GetDrawResolution(projector)));

  NearestFeatureResults_t results;
  m_nearestQuery->FindNearest(maps, filter, results);
  return results;
}

void Window_t::GetSearchMaps(NearestMapQuery_t& out, const geo::Circle_t& area) {
  const ProjectorIntf_t& projector = GetProjector();
  const auto add = [this, &out](const mpl::Map_t& map) {
    NearestMapEntry_t entry{map};
    entry.areas = UsesBasemapAreas(map);
    entry.lines = UsesBasemapLines(map);
    entry.points = UsesBasemapPoints(map);
    out.entries.push_back(std::move(entry));
  };
  const bool detail = UsesDetailMaps();
  bool detailAdded = false;
  const gdi::Point_t at = projector.MapToScreen(area.centre);
  if (detail && IsInside(projector.GetScreenRect(), at)) {
    ScreenMapCache_t* screenMaps = m_display != nullptr ? m_display->GetScreenMapCache() : nullptr;
    glo::Assert(screenMaps != nullptr, kWindowFeaturesSource, kNoScreenMapCacheLine);
    const mat::PointF_t atF{at.x, at.y};
    for (ScreenMapCache_t::ScreenMap_t* screenMap : screenMaps->GetMapsInBox(geo::Box_t(area))) {
      if (screenMap->map == nullptr || !screenMap->map->IsLoaded()) continue;
      if (screenMap->clipRegion.IsSet() && !screenMap->clipRegion.Get().Contains(atF)) continue;
      add(screenMap->map->GetMap());
      detailAdded = true;
    }
  }
  const mpl::Map_t& basemap = m_factory.GetBaseMap();
  const tdb::ProductSelection_t& selection = m_collection->GetProductSelection();
  const bool alwaysBasemap = selection.HasProduct() && selection.GetProduct().GetRecord().keepBasemapVisible;
  if (basemap.IsOpen() && (!detail || alwaysBasemap || !detailAdded)) add(basemap);
  out.circle = area;
  out.resolution = GetDrawResolution(projector);
}

std::vector<NrstFeature_t> Window_t::FindFeaturesAt(const gdi::Point_t& point, bool checkInput) {
  const NearestFeatureResults_t results = FindNearestAt(point);
  // The search took its time: input that came meanwhile goes first.
  if (checkInput && !WaitForStillness(0)) return {};
  return ToNrstFeatures(results);
}

bool Window_t::WaitForStillness(std::uint32_t milliseconds) {
  if (IsInputWaiting(*this)) return false;
  if (milliseconds == 0) return true;
  const std::uint64_t now = GetInputClock();
  const std::uint64_t still = now >= m_lastInputTime ? now - m_lastInputTime : 0;
  if (still >= milliseconds) return true;
  if (m_stillnessWake == nullptr) m_stillnessWake = std::make_unique<StillnessWake_t>();
  m_stillnessWake->StartOnce(static_cast<int>(milliseconds - still));
  return false;
}

std::uint64_t Window_t::GetInputClock() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Window_t::UsesBasemapClass(const mpl::Map_t& map, bool tdb::ProductRecord_t::*keep) const {
  const mpl::Map_t& basemap = m_factory.GetBaseMap();
  if (!basemap.IsOpen() || map.GetMapId() != basemap.GetMapId()) return true;
  if (!UsesDetailMaps()) return true;
  const tdb::ProductSelection_t& selection = m_collection->GetProductSelection();
  if (!selection.HasProduct()) return true;
  return selection.GetProduct().GetRecord().*keep;
}

bool Window_t::UsesBasemapAreas(const mpl::Map_t& map) const {
  return UsesBasemapClass(map, &tdb::ProductRecord_t::basemapAreas);
}

bool Window_t::UsesBasemapLines(const mpl::Map_t& map) const {
  return UsesBasemapClass(map, &tdb::ProductRecord_t::basemapLines);
}

bool Window_t::UsesBasemapPoints(const mpl::Map_t& map) const {
  return UsesBasemapClass(map, &tdb::ProductRecord_t::basemapPoints);
}

void Window_t::SetNearestFeatureQuery(std::shared_ptr<NearestFeatureQueryIntf_t> query) {
  m_nearestQuery = query != nullptr ? std::move(query) : std::make_shared<EmptyNearestFeatureQuery_t>();
}

mpl::FeatureTypeFilter_t Window_t::GetDisplayFeatureFilter(std::uint8_t /*resolution*/) const {
  return mpl::FeatureTypeFilter_t();
}

}  // namespace map
