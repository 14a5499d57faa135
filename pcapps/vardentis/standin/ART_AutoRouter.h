#pragma once
// Auto-routing as far as merging a database needs it.
//
// Stand-in until the auto-router lands, which keeps these names: no
// installed product can route yet, so every leg a router works out is
// direct, with or without the option that forbids calculation. The
// avoidances render cache holds no avoidances: nothing routes, so there are
// none to draw, and its listeners hear nothing. Its renderer draws in one
// colour.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "art/ART_ProjectSpecific.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "vdb/VDB_Database.h"
#include "vdb/VDB_Route.h"

namespace map {
class CanvasIntf_t;
class ProjectorIntf_t;
}
namespace mpl {
class MapFactory_t;
}
namespace tui {
class TaskThreadingIntf_t;
}

namespace art {

// The user cancelled a route calculation.
class RouteAborted_t : public glo::Exception_t {
 public:
  RouteAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// Hears that the avoidances to draw changed.
class AvoidancesRenderCacheListener_t {
 public:
  virtual ~AvoidancesRenderCacheListener_t() = default;
  virtual void OnAvoidancesChanged() = 0;
};

// A road the routes are to avoid: the line of one product's road.
struct RoadAvoidance_t {
  std::uint32_t productId = 0;
  geo::Polyline_t line;
};

// An area the routes are to avoid, whichever product routes.
struct AreaAvoidance_t {
  std::vector<geo::Position_t> ring;
};

// The avoidances prepared for drawing, process-wide. Both lists are empty
// until route calculation marks avoidances.
class AvoidancesRenderCache_t {
 public:
  static AvoidancesRenderCache_t& Instance();
  AvoidancesRenderCache_t() = default;
  virtual ~AvoidancesRenderCache_t() = default;
  // The road avoidances of one product, in the cache's order.
  std::vector<const RoadAvoidance_t*> GetRoadAvoidances(std::uint32_t productId) const;
  const std::vector<AreaAvoidance_t>& GetAreaAvoidances() const { return m_areas; }
  // A null listener is glo::Assert_t; one added twice is kept once.
  void AddListener(AvoidancesRenderCacheListener_t* listener);
  void RemoveListener(AvoidancesRenderCacheListener_t* listener);
  bool HasListener(const AvoidancesRenderCacheListener_t* listener) const {
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
  }


 protected:
  std::vector<RoadAvoidance_t> m_roads;
  std::vector<AreaAvoidance_t> m_areas;

 private:
  std::vector<AvoidancesRenderCacheListener_t*> m_listeners;
};

// Draws avoidances on a canvas through a projector: a road as its line
// under a 12-pixel pen, an area filled (the plain, not highlighted, form).
// Both in one colour until the pattern picture of the routing comes.
class Renderer_t {
 public:
  static constexpr float kRoadWidth = 12.0f;
  static constexpr std::uint32_t kColour = 0xA0D02020;
  Renderer_t(const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas)
      : m_projector(projector), m_canvas(canvas) {}
  virtual ~Renderer_t() = default;
  virtual void DrawRoad(const RoadAvoidance_t& road);
  virtual void DrawArea(const AreaAvoidance_t& area);

 private:
  const map::ProjectorIntf_t& m_projector;
  map::CanvasIntf_t& m_canvas;
};

// Works on one route over the database whose waypoints it uses.
class AutoRouter_t {
 public:
  using via_iterator = vdb::Route_t::via_iterator;

  AutoRouter_t(vdb::Route_t& route, const vdb::Database_t& database, bool noCalculation);
  // The editing router: the route keeps a copy of the preferences, and
  // each calculation runs as a progress task on the threading, whose
  // cancel raises RouteAborted_t. The hooks and the factory are for the
  // routing to come (legs are direct until then).
  AutoRouter_t(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& preferences,
               const ProjectSpecificIntf_t* project, vdb::Route_t& route, const mpl::MapFactory_t* factory,
               const vdb::Database_t& database, bool directOnly = false);
  // Every leg from the first via point to the end: the points an earlier
  // calculation put between the via points go, and each leg is direct.
  void RouteAllLegs();

  // The waypoint becomes the new first (last) via point and the new leg is
  // calculated.
  void PrependWaypoint(const vdb::WaypointId_t& key);
  void AppendWaypoint(const vdb::WaypointId_t& key);
  // A via point for the waypoint before v (at the end: appended; at the
  // first via point: prepended); the legs into and out of it are
  // calculated. Returns the new via point.
  via_iterator InsertWaypoint(via_iterator v, const vdb::WaypointId_t& key);
  // The via point at v goes with the generated points of its two legs and
  // the waypoint takes its place (as InsertWaypoint). v must not be the end.
  via_iterator ReplaceWaypoint(via_iterator v, const vdb::WaypointId_t& key);
  // The via points from first up to last (not last itself; last may be the
  // end) go with the generated points between and around them; unless they
  // began at the route's first via point, the leg that leaves the via point
  // before the gap is calculated again (the last via point keeps no leg).
  // Returns the via point that was last.
  via_iterator RemoveViaPoints(via_iterator first, via_iterator last);
  // The via point at v (not the end) with its leg, as RemoveViaPoints up
  // to the next via point.
  via_iterator RemoveViaPoint(via_iterator v);

 private:
  // Index of the via point before (after) the point at index; npos: none.
  std::size_t PreviousVia(std::size_t index) const;
  std::size_t NextVia(std::size_t index) const;
  // The generated points after the point at index go.
  void EraseGenerated(std::size_t index);
  // The legs leaving the via points at the indexes, as one calculation.
  void RouteLegs(const std::vector<std::size_t>& vias);
  via_iterator ViaAt(std::size_t index);

  vdb::Route_t& m_route;
  const vdb::Database_t& m_database;
  bool m_noCalculation;
  tui::TaskThreadingIntf_t* m_threading = nullptr;
};

}  // namespace art
