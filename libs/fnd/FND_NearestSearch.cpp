/*
 * Looks for areas, waypoints or points around a centre in passes of growing radius and hands each
 * hit to a listener as it is found. RunNearestRequest picks the search; those for areas and points
 * share NextWindow and NextRadius, which advance the state in Pass_t, and fetch maps through a
 * small cache, while the one for waypoints measures distances over a copied list. A stop or
 * restart travels as an exception from a poll, so a search cut short never reaches
 * OnSearchFinished. A mutex-guarded slot holds the request that waits to be run.
 */
#include "fnd/FND_NearestSearch.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "geo/GEO_Vector.h"
#include "mat/MAT_UnitConverter.h"
#include "glo/GLO_Char.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapStateSaver.h"
#include "mpl/MPL_SearchParameters.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"

namespace fnd {

namespace {

// The equator in metres over the 2^32 units of a full turn: about 0.00933 m a unit, or some 107173
// units a kilometre.
constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;
// The engine's finest level: every point takes part.
constexpr std::uint8_t kPointResolution = 32;

// Map units between two positions, truncated.
std::uint32_t UnitsBetween(const geo::Position_t& a, const geo::Position_t& b) {
  // Casting a double beyond the 32-bit range is undefined in C++, so values from 4294967295 up are
  // pinned before the cast.
  const double units = geo::GreatCircleDistance(a, b) / kMetresPerUnit;
  return units >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(units);
}

// A wait of zero only looks at the event, so polling does not hold the search up.
bool Signalled(const win::Event_t& event) { return event.Wait(0); }

// The map's bounds lie wholly inside the box (neither empty).
bool WhollyInside(const geo::Box_t& map, const geo::Box_t& box) {
  if (map.IsEmpty() || box.IsEmpty()) return false;
  // Latitudes compare as plain numbers, but longitudes wrap round, so the west and east edges are
  // put to ContainsLongitude instead.
  return map.GetNorth() <= box.GetNorth() && map.GetNorth() >= box.GetSouth() && map.GetSouth() <= box.GetNorth() &&
         map.GetSouth() >= box.GetSouth() && box.ContainsLongitude(map.GetWest()) &&
         box.ContainsLongitude(map.GetEast());
}

geo::Box_t BoundsOf(const mpl::Area_t& area) {
  return geo::Box_t(area.bounds.north, area.bounds.south, area.bounds.east, area.bounds.west);
}

// The next radius after a pass with `found` results: doubled while fewer
// than max were found, else trunc(sqrt(2) r) for one last pass.
std::uint32_t NextRadius(std::uint32_t radius, std::uint16_t found, std::uint16_t max, bool& lastPass) {
  // From a radius of 214346, 3 results of 10 wanted give 428692, and 10 of 10 give 303131. The
  // window is a box around the circle, so a hit in its corner can be up to sqrt(2) r away while a
  // nearer place lies just outside an edge; the last pass takes such places in.
  if (found < max) return static_cast<std::uint32_t>(radius * 2u);
  lastPass = true;
  return static_cast<std::uint32_t>(std::trunc(std::sqrt(2.0) * static_cast<double>(radius)));
}

}  // namespace

double GetLargestNearestRadius() {
  // About 107173187.97, so a whole-number radius passes this limit exactly when it passes
  // kLargestNearestRadius.
  static const double largest = 1000000.0 / kMetresPerUnit;
  return largest;
}

std::uint32_t GetFirstNearestRadius(const mat::UnitConverterIntf_t& distance) {
  // If the large unit is the kilometre, v is 1.5, the step p is 1 and v becomes 2, giving 214346
  // map units. If it is the mile, 0.93 is not above 1 and becomes 1, giving 172478. A v of 4921
  // would have the step 1000 and become 5000.
  double v = distance.BaseToLarge(1500.0);
  if (v > 1.0) {
    const double p = std::pow(10.0, std::ceil(std::log10(v)) - 1.0);
    v = std::ceil(v / p) * p;
  } else {
    v = 1.0;
  }
  return static_cast<std::uint32_t>(distance.LargeToBase(v) / kMetresPerUnit);
}

std::vector<std::pair<std::size_t, std::size_t>> FindHighlightRanges(const std::wstring& name,
                                                                   const std::wstring& highlight,
                                                                   unsigned locale) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  // An empty text matches everywhere with length zero, so the loop below would never move on.
  if (highlight.empty()) return ranges;
  // Each character upper-cased on its own, so every unit of the upper text
  // knows the character it came from.
  std::wstring upper;
  // Maps each unit of the upper text to its character in the name. Where ß becomes SS, "Straße"
  // gives STRASSE with 0,1,2,3,4,4,5; the text SS is found at 4 and yields the range [4, 5), the
  // single ß.
  std::vector<std::size_t> from;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const std::wstring u = glo::ToUpper(std::wstring(1, name[i]), locale);
    upper += u;
    from.insert(from.end(), u.size(), i);
  }
  std::size_t at = 0;
  while ((at = upper.find(highlight, at)) != std::wstring::npos) {
    const std::size_t end = at + highlight.size();
    const std::size_t first = from[at], last = from[end - 1] + 1;
    // Two matches can fall in one character: the text S meets both halves of that SS. The second
    // starts before the last range ends and is dropped, which keeps the ranges ascending and free
    // of overlap.
    if (ranges.empty() || first >= ranges.back().second) ranges.push_back({first, last});
    at = end;
  }
  return ranges;
}

void PollNearestEvents(const win::Event_t& stop, const win::Event_t& restart) {
  // Stop wins when both events are set. RestartSearch_t derives from glo::Terminate_t, so a caller
  // that tells them apart must catch the restart first.
  if (Signalled(stop)) throw glo::Terminate_t(__FILE__, __LINE__);
  if (Signalled(restart)) throw RestartSearch_t(__FILE__, __LINE__);
}

bool NearestCancelCallback(std::uint32_t, std::uint32_t, void* events) {
  glo::Assert(events != nullptr, __FILE__, __LINE__);
  const NearestEvents_t& e = *static_cast<const NearestEvents_t*>(events);
  return !Signalled(e.stop) && !Signalled(e.restart);
}

SmartProgressCallback_t::SmartProgressCallback_t(mpl::Map_t& map, NearestEvents_t& events) : m_map(map) {
  // The map is given the address of events, so events must outlive this object; FindNearestPoints
  // declares it first and so destroys it last.
  m_map.SetProgressCallback(&NearestCancelCallback, &events);
}

SmartProgressCallback_t::~SmartProgressCallback_t() {
  // The destructor also runs while a stop or restart exception unwinds, where a second exception
  // escaping it would end the program.
  try {
    m_map.SetProgressCallback(nullptr, nullptr);
  } catch (...) {
    // The map goes on without it in any case.
  }
}

std::shared_ptr<const NearestWaypoints_t> CopyNearestWaypoints(const vdb::Database_t& database) {
  auto copy = std::make_shared<NearestWaypoints_t>();
  copy->reserve(database.GetWaypoints().size());
  // The braces fill NearestWaypoint_t by position, so their order must follow its fields.
  for (const auto& [key, waypoint] : database.GetWaypoints())
    copy->push_back({key.GetName().GetText(), waypoint.position, waypoint.symbol, key.IsUserWaypoint()});
  return copy;
}

// ---- the map cache

mpl::Map_t& MapCache_t::GetMap(std::uint32_t mapId) {
  // The basemap belongs to the factory and takes no place in the cache, so it can't push another
  // map out.
  if (mapId == 0) return m_factory.GetBaseMap();
  auto found = m_maps.find(mapId);
  if (found == m_maps.end()) {
    mpl::Map_t map;
    // Only mpl::Exception_t counts as a map that does not open; any other exception leaves before
    // an entry is made. Callers have to test IsOpen on what they get.
    try {
      ++m_opens;
      m_factory.OpenMap(map, mapId, glo::Optional_t<std::uint32_t>(mapId), std::wstring());
    } catch (const mpl::Exception_t&) {
      map = mpl::Map_t();  // kept closed: not tried again while cached
    }
    found = m_maps.emplace(mapId, map).first;
    m_recent.push_front(mapId);
    // m_recent holds the same ids as m_maps, newest first. The new id is at the front, so a ninth
    // map drops a different one and found stays valid. A reference handed out earlier for the
    // dropped map dangles, so use a map before asking for the next.
    if (m_recent.size() > kMaxMaps) {
      m_maps.erase(m_recent.back());
      m_recent.pop_back();
    }
  } else if (m_recent.front() != mapId) {
    auto at = std::find(m_recent.begin(), m_recent.end(), mapId);
    glo::Assert(at != m_recent.end(), __FILE__, __LINE__);
    m_recent.splice(m_recent.begin(), m_recent, at);
  }
  return found->second;
}

// ---- the searches

struct NearestSearch_t::Pass_t {
  geo::Box_t bounds;
  geo::Box_t window;
  // The window of the pass before; empty marks the first pass, when nothing has been searched yet.
  geo::Box_t previous;
  std::uint32_t radius = 0;
  // Set when the window covers the whole product, so widening could bring nothing new; lastPass is
  // set instead when enough results were found.
  bool finalPass = false;
  bool lastPass = false;
};

NearestSearch_t::NearestSearch_t(NearestListenerIntf_t& listener, const mpl::MapFactory_t& factory,
                                 std::uint32_t productId, const geo::Position_t& centre)
    : m_listener(listener), m_productId(productId), m_factory(factory), m_cache(m_factory), m_centre(centre) {}

geo::Box_t NearestSearch_t::GetProductBounds() {
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(m_productId);
  const mpl::Map_t& basemap = m_factory.GetBaseMap();
  const geo::Box_t basemapBounds = basemap.IsOpen() ? basemap.GetBounds() : geo::Box_t();
  return product.GetBounds(basemap.IsOpen() ? &basemapBounds : nullptr);
}

bool NearestSearch_t::NextWindow(Pass_t& pass) {
  if (static_cast<double>(pass.radius) > GetLargestNearestRadius()) return false;
  const geo::Box_t circle(geo::Circle_t{m_centre, pass.radius});
  // Empty product bounds mean that no limit is known, and the circle's box is used unclipped.
  pass.window = pass.bounds.IsEmpty() ? circle : circle.Intersection(pass.bounds);
  if (pass.window.IsEmpty()) return false;
  if (!pass.bounds.IsEmpty() && pass.window == pass.bounds) pass.finalPass = true;
  // Told only once the pass is certain to run, so the listener hears no radius beyond the limit.
  m_listener.OnSearchRadius(pass.radius);
  return true;
}

void NearestSearch_t::FindNearestAreas(const win::Event_t& stop, const win::Event_t& restart,
                                       const mpl::FeatureTypeFilter_t& types, const std::wstring& text,
                                       std::uint32_t startRadius) {
  m_listener.OnSearchStarted();
  Pass_t pass;
  pass.bounds = GetProductBounds();
  const std::uint16_t max = m_listener.GetMaxResults();
  std::uint16_t count = 0;
  const std::wstring wanted = glo::ToUpper(text, win::GetUserLocale());
  // An area of another map may carry the same object id.
  std::set<std::pair<std::uint32_t, std::uint32_t>> reported;
  pass.radius = startRadius;
  for (;;) {
    PollNearestEvents(stop, restart);
    if (!NextWindow(pass)) break;
    m_factory.SetViewBox(pass.window);
    std::vector<std::uint32_t> ids;
    // A map wholly inside the previous window was searched in full then. One that only reached
    // into it comes up again, and the reported set keeps its areas from being told twice.
    for (const auto& [id, area] : m_factory.GetMapsInView())
      if (pass.previous.IsEmpty() || !WhollyInside(BoundsOf(area), pass.previous)) ids.push_back(id);
    // With no detailed map to search, the basemap takes the pass.
    if (ids.empty()) ids.push_back(0);
    const geo::Position_t windowCentre = pass.window.GetCenter();
    for (std::uint32_t id : ids) {
      PollNearestEvents(stop, restart);
      mpl::Map_t& map = m_cache.GetMap(id);
      if (!map.IsOpen()) continue;
      mpl::MapStateSaver_t saver(map);
      mpl::Criteria_t criteria = map.MakeAreaCriteria();
      criteria.filter = types;
      criteria.resolution = map.GetResolution();
      criteria.searchArea = pass.window;
      const std::uint32_t mapId = id == 0 ? 0 : id;
      for (const mpl::Area_t& area : map.FindAreas(criteria)) {
        if (reported.count({mapId, area.id}) != 0) continue;
        if (!wanted.empty() && map.GetAreaLabel(area, 0).find(wanted) == std::wstring::npos) continue;
        reported.insert({mapId, area.id});
        NearestAreaHit_t hit;
        hit.productId = map.GetProductKey();
        hit.mapId = mapId;
        hit.areaId = area.id;
        // Halving each edge before adding keeps the sum in range where north plus south might
        // overflow. With whole numbers, 7 and 4 give 3 + 4 - 2 = 5.
        hit.position = geo::Position_t(area.bounds.north / 2 + area.bounds.south - area.bounds.south / 2,
                                       area.bounds.east / 2 + area.bounds.west - area.bounds.west / 2);
        hit.distance = UnitsBetween(windowCentre, hit.position);
        m_listener.OnAreaFound(hit);
        ++count;
      }
    }
    if (pass.finalPass || pass.lastPass) break;
    pass.radius = NextRadius(pass.radius, count, max, pass.lastPass);
    pass.previous = pass.window;
  }
  PollNearestEvents(stop, restart);
  m_listener.OnSearchFinished();
}

void NearestSearch_t::FindNearestWaypoints(const win::Event_t& stop, const win::Event_t& restart,
                                           const NearestWaypoints_t& waypoints, const std::wstring& text,
                                           std::uint32_t startRadius) {
  m_listener.OnSearchStarted();
  const unsigned locale = win::GetUserLocale();
  const std::wstring wanted = glo::ToUpper(text, locale);
  const std::uint16_t max = m_listener.GetMaxResults();
  std::uint16_t count = 0;
  glo::Optional_t<std::uint32_t> inner;
  std::uint32_t radius = startRadius;
  const auto within = [this](const geo::Position_t& at, std::uint32_t r) {
    return geo::GreatCircleDistance(m_centre, at) < static_cast<double>(r) * kMetresPerUnit;
  };
  bool full = false;
  while (!full && radius <= kLargestNearestRadius) {
    m_listener.OnSearchRadius(radius);
    for (const NearestWaypoint_t& waypoint : waypoints) {
      // Each pass covers only the ring outside the last radius. The test is strict on both sides,
      // so a waypoint exactly on the old radius falls in the new ring and is neither missed nor
      // repeated.
      if (!within(waypoint.position, radius) || (inner.IsSet() && within(waypoint.position, inner.Get()))) continue;
      // Within a ring hits come in list order, not by distance.
      if (count >= max) {
        full = true;
        break;
      }
      PollNearestEvents(stop, restart);
      if (!waypoint.userWaypoint) continue;
      if (!wanted.empty() && glo::ToUpper(waypoint.name, locale).find(wanted) == std::wstring::npos) continue;
      NearestWaypointHit_t hit;
      hit.name = waypoint.name;
      hit.distance = UnitsBetween(m_centre, waypoint.position);
      hit.position = waypoint.position;
      hit.symbol = waypoint.symbol;
      m_listener.OnWaypointFound(hit);
      ++count;
    }
    if (full || count >= max) break;
    inner = radius;
    radius = static_cast<std::uint32_t>(radius * 2u);
    // A doubling that wraps would search the world from nothing again.
    if (radius <= inner.Get()) break;
  }
  PollNearestEvents(stop, restart);
  m_listener.OnSearchFinished();
}

void NearestSearch_t::FindNearestPoints(const win::Event_t& stop, const win::Event_t& restart,
                                        const mpl::FeatureTypeFilter_t& filter, const std::wstring& text,
                                        std::uint32_t startRadius) {
  m_listener.OnSearchStarted();
  Pass_t pass;
  pass.bounds = GetProductBounds();
  const std::uint16_t max = m_listener.GetMaxResults();
  std::uint16_t found = 0;
  pass.radius = startRadius;
  for (;;) {
    PollNearestEvents(stop, restart);
    if (!NextWindow(pass)) break;
    mpl::MapsInView_t maps;
    if (pass.previous.IsEmpty())
      m_factory.FindMapsInBox(pass.window, maps);
    else
      m_factory.FindMapsInBoxBeyond(pass.window, pass.previous, maps);
    std::vector<std::uint32_t> ids;
    for (const auto& entry : maps) ids.push_back(entry.first);
    if (ids.empty()) ids.push_back(0);
    for (std::uint32_t id : ids) {
      PollNearestEvents(stop, restart);
      mpl::Map_t& map = m_cache.GetMap(id);
      if (!map.IsOpen()) continue;
      NearestEvents_t events{stop, restart};
      // Declared after events and before the saver, so the saver goes first, then the callback,
      // then events.
      const SmartProgressCallback_t cancel(map, events);
      mpl::MapStateSaver_t saver(map);
      saver.SetResolution(kPointResolution);
      saver.SetSearchArea(pass.window);
      // Points of the previous window are shut out here, so no set of reported ids is kept as for
      // areas.
      if (!pass.previous.IsEmpty()) saver.SetExclusionBox(glo::Optional_t<geo::Box_t>(pass.previous));
      saver.SetPointFilter(filter);
      // Each map may fill max entries, so the listener can receive more than max in all.
      std::vector<MDB_nearest_point_type> hits(max);
      if (!map.FindNearestPoints(m_centre, hits, text)) continue;
      for (std::size_t i = 0; i < hits.size() && i < max; ++i) {
        if (Signalled(stop)) throw glo::Terminate_t(__FILE__, __LINE__);
        if (Signalled(restart)) throw RestartSearch_t(__FILE__, __LINE__);
        const MDB_nearest_point_type& entry = hits[i];
        // An id of 0 marks the end of the filled entries.
        if (entry.id == 0) break;
        ++found;
        NearestPointHit_t hit;
        hit.productId = map.GetProductKey();
        hit.mapId = id;
        hit.objectId = entry.id;
        hit.distance = entry.distance;
        hit.position = geo::Position_t(entry.lat, entry.lon);
        m_listener.OnPointFound(hit);
      }
    }
    if (pass.finalPass || pass.lastPass) break;
    pass.radius = NextRadius(pass.radius, found, max, pass.lastPass);
    pass.previous = pass.window;
  }
  // The engine may have been cut short by the callback in the final pass; this poll throws before
  // such a search is told as finished.
  PollNearestEvents(stop, restart);
  m_listener.OnSearchFinished();
}

// ---- the mailbox

NearestSharedSearch_t::NearestSharedSearch_t() : m_newRequest(true, false) {}

void NearestSharedSearch_t::Post(const NearestRequest_t& request) {
  const std::lock_guard<std::mutex> hold(m_lock);
  // The slot is filled before the event is set, and both under the lock Take uses, so a taker
  // woken by the event does not find the slot still unfilled.
  m_slot = request;
  m_newRequest.Set();
}

NearestRequest_t NearestSharedSearch_t::Take() {
  const std::lock_guard<std::mutex> hold(m_lock);
  if (!m_slot.IsSet()) throw RestartSearch_t(__FILE__, __LINE__);
  // Copied out before Reset empties the slot.
  NearestRequest_t request = m_slot.Get();
  m_slot.Reset();
  m_newRequest.Reset();
  return request;
}

bool NearestSharedSearch_t::HasRequest() const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_slot.IsSet();
}

void NearestSharedSearch_t::ResetNewRequest() {
  // A request posted meanwhile keeps its signal: only an empty slot lets
  // the event go.
  const std::lock_guard<std::mutex> hold(m_lock);
  if (!m_slot.IsSet()) m_newRequest.Reset();
}

void RunNearestRequest(NearestSearch_t& search, const NearestRequest_t& request, const win::Event_t& stop,
                       const win::Event_t& restart) {
  if (request.category == static_cast<std::int32_t>(mpl::kWaypointsItem)) {
    static const NearestWaypoints_t none;
    // A request without a list searches an empty one, so the listener still hears the start and
    // the finish.
    search.FindNearestWaypoints(stop, restart, request.waypoints ? *request.waypoints : none, request.text,
                                request.radius);
  } else if (request.category == static_cast<std::int32_t>(mpl::MdbSearchParameters_t::kPublicLandSurveyItem)) {
    search.FindNearestAreas(stop, restart, request.filter, request.text, request.radius);
  } else {
    search.FindNearestPoints(stop, restart, request.filter, request.text, request.radius);
  }
}

}  // namespace fnd
