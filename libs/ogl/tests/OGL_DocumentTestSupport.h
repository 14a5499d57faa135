/*
 * Gives the scene's tests a document made of vdb objects behind the dataset interface that the
 * display data reads. Records go into the database first, each add ending its transaction; after
 * that a key can be activated, which looks its record up there, and ranges or selections are set
 * on the public members. None of this is announced to the display data, so a test calls the update
 * methods itself.
 */
#pragma once
// An open document for the scene's tests: a database, a selection, active
// data that copy the database's records, and tracks and routes laid out in
// scene (pixel) coordinates.

#include <set>
#include <string>
#include <vector>

#include "map/display/MAP_SubselectionIntf.h"
#include "map/display/MAP_VdbRenderDatasetIntf.h"
#include "vdb/database/VDB_ActiveData.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/database/VDB_Selection.h"
#include "MAP_DocumentTestDoubles.h"
#include "OGL_TestSupport.h"

namespace ogltest {

inline vdb::TrackId_t Trk(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }
inline vdb::RouteId_t Rte(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }
inline vdb::WaypointId_t Wpt(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

class TestSelection_t : public vdb::Selection_t {
 public:
  void OnSelectionChanged() override {}
};

class TestActiveData_t : public vdb::ActiveData_t {
 public:
  explicit TestActiveData_t(const vdb::Database_t& database) : m_database(database) {}
  // The key must already be in the database, as the pointer found is dereferenced without a check.
  // The same holds for tracks and waypoints below.
  void ActivateRoute(const vdb::RouteId_t& key) override { SetActiveRoute(key, *m_database.FindRoute(key)); }
  void ActivateTrack(const vdb::TrackId_t& key) override { SetActiveTrack(key, *m_database.FindTrack(key)); }
  void ActivateWaypoint(const vdb::WaypointId_t& key) override {
    SetActiveWaypoint(key, *m_database.FindWaypoint(key));
  }
  void ActivateKmlOverlay(const vdb::KmlOverlayDataId_t&) override {}
  void ActivateWaypointGroup(const vdb::WaypointId_t&) override {}
  // A track a tool is still drawing: active, not in the database.
  void ActivateDrawnTrack(const vdb::TrackId_t& key, const vdb::Track_t& track) { SetActiveTrack(key, track); }

 private:
  const vdb::Database_t& m_database;
};

using maptest::AllFilter_t;
using maptest::NoSubselection_t;

class Document_t : public map::VdbRenderDatasetIntf_t {
 public:
  const vdb::Database_t& GetDatabase() const override { return db; }
  const vdb::FilterIntf_t& GetFilter() const override { return filter; }
  const vdb::SelectionIntf_t& GetSelection() const override { return selection; }
  const map::SubselectionIntf_t& GetSubselection() const override { return subselection; }
  const vdb::ActiveData_t& GetActiveData() const override { return active; }

  static vdb::Track_t MakeTrack(int points, double y) {
    vdb::Track_t track;
    // Point i lies at x = -90 + 20 * i, so eight points run from -90 to 50; the positions expected
    // in the tests rest on this.
    for (int i = 0; i < points; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(At(-90.0 + 20.0 * i, y)));
    return track;
  }
  // A track of points 20 pixels apart along the row y.
  const vdb::Track_t& AddTrack(const std::wstring& name, int points, double y) {
    vdb::Track_t track = MakeTrack(points, y);
    db.InsertTrack(Trk(name), track);
    db.EndTransaction();
    // Refers to the database's own record, not to the local track. A test keeps one such reference
    // while it adds another track, so an insert must not move records.
    return *db.FindTrack(Trk(name));
  }
  // A route through new waypoints at the points, its legs straight paths.
  const vdb::Route_t& AddRoute(const std::wstring& name, std::int32_t colour,
                               const std::vector<std::pair<double, double>>& points) {
    vdb::Route_t route;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::wstring point = name + L"." + std::to_wstring(i);
      db.InsertWaypoint(Wpt(point), vdb::Waypoint_t(At(points[i].first, points[i].second)));
      // Each point carries the path to the next one and the last keeps an empty path: four points
      // make three legs.
      vdb::Path_t path;
      if (i + 1 < points.size()) {
        path.polyline.Append(At(points[i].first, points[i].second));
        path.polyline.Append(At(points[i + 1].first, points[i + 1].second));
        path.bounds = geo::Box_t(path.polyline);
      }
      route.points.emplace_back(Wpt(point), path);
    }
    // The polyline and the bounds cover the whole route, so both calls wait until the last point
    // is in.
    route.RebuildPolyline();
    route.RecalculateBounds();
    route.color = std::uint32_t(colour);
    vdb::RouteId_t key = Rte(name);
    db.InsertRoute(key, route);
    db.EndTransaction();
    return *db.FindRoute(Rte(name));
  }

  vdb::Database_t db{vdb::Name_t(L""), 32};
  AllFilter_t filter;
  TestSelection_t selection;
  NoSubselection_t subselection;
  // Keeps a reference to db, so it must be declared after it.
  TestActiveData_t active{db};
};

}  // namespace ogltest
