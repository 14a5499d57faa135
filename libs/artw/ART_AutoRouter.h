#pragma once
// The route-editing class: changes the via points of one route and has the
// legs the change touches calculated again over the routable maps of the
// map view's product, under the route preferences, as a progress task. Legs
// that cannot be calculated become direct links. The generated route points
// go into the document database; storing the route is the caller's.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "art/ART_ProjectSpecific.h"
#include "art/ART_RouteExceptions.h"
#include "mpl/MPL_MapFactory.h"
#include "glo/GLO_Exception.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace tui {
class TaskThreadingIntf_t;
}

namespace art {

// Whether a product routes and which routable map holds a position, as the
// router asks them; tests that have no routable product put others in place.
struct RoutingMaps_t {
  bool (*productRoutes)(std::uint32_t productKey) = nullptr;
  glo::Optional_t<unsigned long> (*findMap)(const geo::Position_t& position, mpl::MapFactory_t& factory) = nullptr;
};
// Null members put the program's own back; returns the ones in use before.
RoutingMaps_t SetRoutingMaps(const RoutingMaps_t& maps);
// Whether the product routes, as the router takes it.
bool ProductSupportsRouting(std::uint32_t productKey);

class AutoRouter_t {
 public:
  using via_iterator = vdb::Route_t::via_iterator;

  // A router that never calculates: every leg it touches is direct
  // (noCalculation is kept for the callers that choose at run time; without
  // threading nothing can be calculated either way).
  AutoRouter_t(vdb::Route_t& route, const vdb::Database_t& database, bool noCalculation);
  // The editing router: the route keeps a copy of the preferences. The
  // factory is the map view's (null: direct legs); hooks may be null.
  AutoRouter_t(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& preferences,
               const ProjectSpecificIntf_t* hooks, vdb::Route_t& route, const mpl::MapFactory_t* factory,
               vdb::Database_t& database, bool directOnly = false,
               const glo::Optional_t<double>& initialHeading = glo::Optional_t<double>(), std::uint32_t unused = 0,
               bool useEngineDefaults = false);

  // The legs leaving first and every via point after it before last (last
  // may be the end: every leg from first on).
  void RouteRange(via_iterator first, via_iterator last);
  void RouteLeg(via_iterator v);
  // Every leg from the first via point to the end.
  void RouteAllLegs();

  void PrependWaypoint(const vdb::WaypointId_t& key);
  void PrependRoutePoint(const vdb::RoutePoint_t& point);
  void AppendRoutePoint(const vdb::RoutePoint_t& point);
  void AppendWaypoint(const vdb::WaypointId_t& key);
  // A via point for the waypoint before v (at the end: appended; at the
  // first via point: prepended); the legs into and out of it are
  // calculated. Returns the new via point.
  via_iterator InsertWaypoint(via_iterator v, const vdb::WaypointId_t& key);
  // The via point at v goes with the generated points of its two legs and
  // the waypoint takes its place (as InsertWaypoint). v must not be the end.
  via_iterator ReplaceWaypoint(via_iterator v, const vdb::WaypointId_t& key);
  // The via points from first up to last (not last) go with their legs;
  // unless the gap began at the first via point, the leg into the gap is
  // calculated again. Returns the via point reached.
  via_iterator RemoveViaPoints(via_iterator first, via_iterator last);
  via_iterator RemoveViaPoint(via_iterator v);
  // Direct legs, the order reversed, every leg calculated again; nothing
  // for fewer than two points.
  void InvertRoute();

  // The first detailed routable map of the factory's product that holds the
  // position; empty when none.
  static glo::Optional_t<unsigned long> FindRoutableMap(const geo::Position_t& position, mpl::MapFactory_t& factory);

 private:
  std::size_t ViaPlace(via_iterator v) const;
  via_iterator ViaAt(std::size_t place);
  // The legs leaving the via points first .. last - 1 (places).
  void RouteVias(std::size_t first, std::size_t last);
  void DirectLegs(std::size_t first, std::size_t last);
  bool CanCalculate() const;

  vdb::Route_t& m_route;
  const vdb::Database_t& m_readDatabase;
  vdb::Database_t* m_database = nullptr;
  tui::TaskThreadingIntf_t* m_threading = nullptr;
  const vdb::RoutePreferencesIntf_t* m_preferences = nullptr;
  const ProjectSpecificIntf_t* m_hooks = nullptr;
  std::unique_ptr<mpl::MapFactory_t> m_factory;
  bool m_directOnly = false;
  glo::Optional_t<double> m_initialHeading;
  bool m_useEngineDefaults = false;
};

}  // namespace art
