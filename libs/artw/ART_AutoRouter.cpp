/*
 * Carries out edits of a route's via points and gets the legs they touch calculated again. Each
 * edit changes m_route first, then passes the touched legs to RouteVias as a range of via places,
 * because places survive the inserting and erasing of points while iterators do not. RouteVias
 * makes direct legs when it cannot calculate; otherwise it runs an AutoRouteBuilder_t that writes
 * its generated waypoints into a temporary database. They are copied to the document database only
 * after a complete run; a stop or a failure puts direct legs back and throws.
 */
#include "artw/ART_AutoRouter.h"

#include <memory>
#include <utility>

#include "art/ART_DirectLegs.h"
#include "art/ART_RouteParameters.h"
#include "artw/ART_AutoRouteBuilder.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapStateSaver.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {
constexpr const char* kRouterSource = "ART_AutoRouter";
constexpr unsigned kGeneratedNameLength = 6;
// An exception from the product lookup counts as a product that does not route, so callers get a
// plain yes or no.
bool ProductRoutes(std::uint32_t productKey) {
  try {
    return tdb::ProductDir_t::Instance().Find(productKey).SupportsRouting();
  } catch (const glo::Exception_t&) {
    return false;
  }
}

// Both pointers are set from the first use on, and SetRoutingMaps never stores a null, so they are
// called without a check.
RoutingMaps_t& Routing() {
  static RoutingMaps_t maps{&ProductRoutes, &AutoRouter_t::FindRoutableMap};
  return maps;
}

}  // namespace

bool ProductSupportsRouting(std::uint32_t productKey) { return Routing().productRoutes(productKey); }

RoutingMaps_t SetRoutingMaps(const RoutingMaps_t& maps) {
  const RoutingMaps_t before = Routing();
  Routing().productRoutes = maps.productRoutes != nullptr ? maps.productRoutes : &ProductRoutes;
  Routing().findMap = maps.findMap != nullptr ? maps.findMap : &AutoRouter_t::FindRoutableMap;
  return before;
}

AutoRouter_t::AutoRouter_t(vdb::Route_t& route, const vdb::Database_t& database, bool noCalculation)
    : m_route(route), m_readDatabase(database), m_directOnly(noCalculation) {}

// The factory is copied, so the caller's may go away afterwards. Route, database, threading,
// preferences and hooks are kept by reference or pointer and must outlive the router.
AutoRouter_t::AutoRouter_t(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& preferences,
                           const ProjectSpecificIntf_t* hooks, vdb::Route_t& route, const mpl::MapFactory_t* factory,
                           vdb::Database_t& database, bool directOnly, const glo::Optional_t<double>& initialHeading,
                           std::uint32_t /*unused*/, bool useEngineDefaults)
    : m_route(route),
      m_readDatabase(database),
      m_database(&database),
      m_threading(&threading),
      m_preferences(&preferences),
      m_hooks(hooks),
      m_factory(factory != nullptr ? std::make_unique<mpl::MapFactory_t>(*factory) : nullptr),
      m_directOnly(directOnly),
      m_initialHeading(initialHeading),
      m_useEngineDefaults(useEngineDefaults) {
  m_route.SetPreferences(preferences);
}

// Counts the via points before v, passing over generated ones: in a route of via, generated,
// generated, via, the second via has index 3 but place 1. The iterator must still be valid, so
// take the place before changing the points.
std::size_t AutoRouter_t::ViaPlace(via_iterator v) const {
  std::size_t place = 0;
  for (auto it = m_route.points.begin(); it != v.base(); ++it)
    if (!it->key.IsAutoRoutePoint()) ++place;
  return place;
}

AutoRouter_t::via_iterator AutoRouter_t::ViaAt(std::size_t place) {
  return via_iterator(m_route.points.begin() + static_cast<std::ptrdiff_t>(IndexOfVia(m_route, place)),
                      m_route.points.end());
}

// The null tests come first because the later ones use the factory. With engine defaults, neither
// the direct-only flag, the preferences nor the product's routing support is asked.
bool AutoRouter_t::CanCalculate() const {
  if (m_threading == nullptr || m_database == nullptr || !m_factory) return false;
  if (!m_factory->GetBaseMap().IsOpen()) return false;
  if (m_useEngineDefaults) return true;
  if (m_directOnly || m_preferences == nullptr || !m_preferences->GetUseAutoroute()) return false;
  return ProductSupportsRouting(m_factory->GetProduct());
}

void AutoRouter_t::DirectLegs(std::size_t first, std::size_t last) {
  MakeDirectLegs(m_route, first, last, m_readDatabase);
}

void AutoRouter_t::RouteVias(std::size_t first, std::size_t last) {
  const std::size_t vias = CountVias(m_route);
  // Callers may pass a range past the end. A route of a single via point asking for 0 to 1 yields
  // one request, which has no partner, and so ends in DirectLegs.
  if (last > vias) last = vias;
  if (!CanCalculate() || first >= vias) {
    DirectLegs(first, last);
    return;
  }
  mpl::MapStateSaver_t state(m_factory->GetBaseMap());

  // Taking over prefix, length limit and name counter lets the generated names follow on from the
  // document's own.
  vdb::Database_t temporary(m_database->GetWaypointNamePrefix(), m_database->GetMaxWaypointNameLength());
  temporary.SetWaypointNameCounter(m_database->GetWaypointNameCounter());
  LegRequestList_t requests;
  // A leg needs both its ends, so the last request is the via point the final leg arrives at. With
  // five via points, 1 to 3 requests 1, 2 and 3 for two legs; 1 to 5 stops at 4.
  const std::size_t lastRequest = last < vias ? last : vias - 1;
  const bool basemapRoutable = IsRoutableMap(m_factory->GetBaseMap());
  for (std::size_t v = first; v <= lastRequest; ++v) {
    const vdb::WaypointId_t& key = m_route.points[IndexOfVia(m_route, v)].key;
    const vdb::Waypoint_t* waypoint = m_database->FindWaypoint(key);
    if (waypoint == nullptr) throw glo::Assert_t(kRouterSource, 118);
    // A route may pass the same waypoint twice; it goes in only once.
    if (!temporary.HasWaypoint(key)) temporary.InsertWaypoint(key, *waypoint);
    glo::Optional_t<unsigned long> mapId = Routing().findMap(waypoint->position, *m_factory);
    // Only the basemap may route where no detailed map does.
    if (!mapId.IsSet() && basemapRoutable && m_factory->GetBaseMap().GetBounds().ContainsPosition(waypoint->position))
      mapId = 0UL;
    requests.Append({v, key, mapId});
  }
  // With no two neighbouring via points on routable maps there is nothing to calculate, and no
  // task is started.
  if (!requests.anyRoutableLeg) {
    DirectLegs(first, last);
    return;
  }

  // The builder gets only the raw pointer, and it also refers to temporary and requests. All three
  // are declared before it so that they outlive it.
  RouteParameters_t parameters = m_useEngineDefaults ? CopyRouteParameters(GetDefaultRouteParameters())
                                                     : MakeRouteParameters(*m_preferences, m_factory->GetProduct());
  glo::SmartPtr_t<AutoRouteBuilder_t> builder(new AutoRouteBuilder_t(parameters.get(), m_hooks, m_route, first, last,
                                                                     m_factory->GetProduct(), temporary, requests,
                                                                     m_initialHeading));
  try {
    // The local builder pointer is kept beside the one handed over, as the outcome is read from
    // the object after the task.
    m_threading->RunTask(glo::SmartPtr_t<tui::ProgressTask_t>(builder.Get()));
  } catch (const thr::Task_t::TaskAborted_t&) {
    // The finished legs' generated points never reach the document: the
    // legs go back to direct ones, so that a route stored now names only
    // waypoints that exist.
    DirectLegs(first, last);
    throw RouteAborted_t(kRouterSource, 140);
  } catch (const thr::Task_t::TaskFailed_t&) {
    DirectLegs(first, last);
    throw RouteFailed_t(kRouterSource, 143);
  }
  // RunTask can also return normally after a stop or a failure, which Run then records in the
  // builder. Both are checked before any generated waypoint is copied.
  if (builder->WasStopped()) {
    DirectLegs(first, last);
    throw RouteAborted_t(kRouterSource, 147);
  }
  if (builder->GetFailure()) {
    DirectLegs(first, last);
    throw RouteFailed_t(kRouterSource, 151);
  }

  const std::size_t end = IndexOfVia(m_route, last);
  for (std::size_t i = IndexOfVia(m_route, first); i < end && i < m_route.points.size(); ++i) {
    vdb::RoutePoint_t& point = m_route.points[i];
    const vdb::Waypoint_t* generated = temporary.FindWaypoint(point.key);
    // The via points were put into the temporary database too, so being found there is not enough
    // to mark a point as generated.
    if (generated == nullptr || !point.key.IsAutoRoutePoint()) continue;
    if (!m_database->HasWaypoint(point.key)) {
      m_database->InsertWaypoint(point.key, *generated);
    } else {
      // The name is already taken in the document. The waypoint is stored under a fresh one, and
      // the route point's key has to follow or it would name the other waypoint.
      vdb::WaypointId_t renamed = point.key;
      m_database->AssignNewWaypointName(kGeneratedNameLength, renamed);
      m_database->InsertWaypoint(renamed, *generated);
      point.key = renamed;
    }
  }
}

void AutoRouter_t::RouteRange(via_iterator first, via_iterator last) {
  const std::size_t f = ViaPlace(first);
  const std::size_t l = last == m_route.EndVias() ? CountVias(m_route) : ViaPlace(last);
  RouteVias(f, l);
}

void AutoRouter_t::RouteLeg(via_iterator v) {
  const std::size_t place = ViaPlace(v);
  RouteVias(place, place + 1);
}

void AutoRouter_t::RouteAllLegs() { RouteVias(0, CountVias(m_route)); }

// Inserting straight into the points leaves bounds and polyline stale, so both are rebuilt here.
// Only the new first leg, 0 to 1, needs calculating.
void AutoRouter_t::PrependRoutePoint(const vdb::RoutePoint_t& point) {
  m_route.points.insert(m_route.points.begin(), point);
  m_route.RecalculateBounds();
  m_route.RebuildPolyline();
  RouteVias(0, 1);
}

void AutoRouter_t::PrependWaypoint(const vdb::WaypointId_t& key) { PrependRoutePoint(vdb::RoutePoint_t(key)); }

void AutoRouter_t::AppendRoutePoint(const vdb::RoutePoint_t& point) {
  if (m_route.points.empty()) {
    PrependRoutePoint(point);
    return;
  }
  m_route.AppendVia(point, vdb::Path_t());
  const std::size_t vias = CountVias(m_route);
  // The new leg leaves the via point before the appended one: with four via points after the
  // append, that is place 2.
  const std::size_t place = vias >= 2 ? vias - 2 : 0;
  RouteVias(place, place + 1);
}

void AutoRouter_t::AppendWaypoint(const vdb::WaypointId_t& key) { AppendRoutePoint(vdb::RoutePoint_t(key)); }

// The insertion makes v unusable, so its place is taken first and the result is looked up again by
// place. Inserting before place 2 gives the new point place 2 and recalculates the legs leaving 1
// and 2.
AutoRouter_t::via_iterator AutoRouter_t::InsertWaypoint(via_iterator v, const vdb::WaypointId_t& key) {
  if (v == m_route.EndVias()) {
    AppendWaypoint(key);
    return ViaAt(CountVias(m_route) - 1);
  }
  const std::size_t place = ViaPlace(v);
  if (place == 0) {
    PrependWaypoint(key);
    return m_route.BeginVias();
  }
  m_route.InsertPoint(v.base(), vdb::RoutePoint_t(key), vdb::Path_t());
  // The leg into the new point and the leg out of it.
  RouteVias(place - 1, place + 1);
  return ViaAt(place);
}

AutoRouter_t::via_iterator AutoRouter_t::ReplaceWaypoint(via_iterator v, const vdb::WaypointId_t& key) {
  glo::Assert(v != m_route.EndVias(), kRouterSource, __LINE__);
  const std::size_t place = ViaPlace(v);
  if (place > 0) {
    const std::size_t previous = IndexOfVia(m_route, place - 1);
    EraseCalculatedPoints(m_route, previous);
    m_route.points[previous].path = vdb::Path_t();
  }
  // Looked up only now, because erasing the previous leg's generated points moves this via point
  // to a lower index.
  const std::size_t index = IndexOfVia(m_route, place);
  EraseCalculatedPoints(m_route, index);
  m_route.points.erase(m_route.points.begin() + static_cast<std::ptrdiff_t>(index));
  return InsertWaypoint(ViaAt(place), key);
}

AutoRouter_t::via_iterator AutoRouter_t::RemoveViaPoints(via_iterator first, via_iterator last) {
  const std::size_t from = ViaPlace(first);
  const std::size_t to = last == m_route.EndVias() ? CountVias(m_route) : ViaPlace(last);
  glo::Assert(from <= to, kRouterSource, __LINE__);
  // Each removal moves the next via point into place from, so the same place is erased every time.
  // Removing 1 to 3 from A, B, C, D erases B, then C, and leaves A to D to be calculated.
  for (std::size_t n = from; n < to; ++n) {
    const std::size_t index = IndexOfVia(m_route, from);
    if (index >= m_route.points.size()) break;
    EraseCalculatedPoints(m_route, index);
    m_route.points.erase(m_route.points.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // If the end of the route was removed, from - 1 is now the last via point and RouteVias ends in
  // DirectLegs. At the front no leg leads into the gap, so only the bounds are renewed.
  if (from > 0) {
    RouteVias(from - 1, from);
  } else {
    m_route.RecalculateBounds();
  }
  m_route.RebuildPolyline();
  return ViaAt(from);
}

AutoRouter_t::via_iterator AutoRouter_t::RemoveViaPoint(via_iterator v) {
  glo::Assert(v != m_route.EndVias(), kRouterSource, __LINE__);
  via_iterator next = v;
  ++next;
  return RemoveViaPoints(v, next);
}

void AutoRouter_t::InvertRoute() {
  if (m_route.points.size() < 2) return;
  // A path belongs to the leg leaving its point, so after the reversal it would sit on the wrong
  // leg.
  for (vdb::RoutePoint_t& point : m_route.points) point.path = vdb::Path_t();
  m_route.Reverse();
  RouteAllLegs();
}

namespace {

// The map-information flag of a map whose coverage is its background areas
// rather than its bounds (the header's first TRE flag).
constexpr std::uint32_t kCoverageAreasFlag = 0x20;

// Whether a background area of the map lies at the position.
bool CoversPosition(mpl::Map_t& map, const geo::Position_t& position) {
  mpl::MapStateSaver_t saver(map);
  mpl::Criteria_t criteria = map.MakeAreaCriteria();
  criteria.resolution = 24;
  // Both corners are the position, which makes this a search at a point; one background area found
  // is enough.
  criteria.searchArea = geo::Box_t(position, position);
  criteria.filter = mpl::GetBackgroundAreaFilter();
  const auto found = map.FindAreas(criteria);
  return !(found.begin() == found.end());
}

}  // namespace

// The order of the maps found decides, since the first that passes every test is returned. The
// basemap is left to RouteVias, which enters it as 0.
glo::Optional_t<unsigned long> AutoRouter_t::FindRoutableMap(const geo::Position_t& position,
                                                            mpl::MapFactory_t& factory) {
  if (!factory.GetBaseMap().IsOpen()) return {};
  mpl::MapsInView_t found;
  factory.FindMapsInBox(geo::Box_t(position, position), found);
  const std::wstring prompt = win::ResourceString_t(11159, kRouterSource, __LINE__).Get();
  for (const auto& [mapId, area] : found) {
    mpl::Map_t map;
    try {
      factory.OpenNamedMap(map, mpl::ImageNameOf(mapId), position, prompt, 24);
    } catch (const mpl::Exception_t&) {
      // A map that cannot be opened is passed over, so that another one at the position can still
      // be found.
      continue;
    }
    const geo::Box_t bounds = map.GetBounds();
    if (bounds.IsEmpty() || !bounds.ContainsPosition(position) || !IsRoutableMap(map)) continue;
    // Inside its bounds such a map may still hold no data at the position.
    if ((map.GetMapInfo().flags & kCoverageAreasFlag) && !CoversPosition(map, position)) continue;
    return static_cast<unsigned long>(map.GetMapId());
  }
  return {};
}

}  // namespace art
