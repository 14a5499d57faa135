/*
 * Writes a database's user waypoints, routes and tracks to a KML file for viewing. WriteViewFile
 * builds a tree of folder objects and gives its root to the document, which gets names, placemarks
 * and paths from the folders. The folders keep a reference to the database and build their
 * contents anew on each request, so the database must outlive the tree and stay unchanged while it
 * is written. Icon addresses are taken from the settings once, when the folders are made. A
 * failure to open or write the file ends in one warning box and a false result.
 */
#include "kml/KML_Conversion.h"

#include "kml/KML_Document.h"
#include "kml/KML_Exception.h"
#include "kml/KML_Settings.h"
#include "glo/GLO_StringConv.h"
#include "vdb/records/VDB_Color.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace kml {

namespace {

constexpr unsigned kIdsWaypoints = 8999;
constexpr unsigned kIdsRoutes = 8997;
constexpr unsigned kIdsViaPoints = 9248;
constexpr unsigned kIdsPaths = 11652;
constexpr unsigned kIdsTracks = 8998;
constexpr unsigned kIdsPoints = 8977;
constexpr unsigned kIdsViewError = 11650;

// A folder whose name is a string resource, loaded whenever it is asked for.
class NamedViewFolder_t : public Folder_t {
 public:
  explicit NamedViewFolder_t(unsigned nameId) : m_nameId(nameId) {}
  std::wstring GetName() const override { return win::ResourceString_t(m_nameId, __FILE__, __LINE__).Get(); }

 private:
  unsigned m_nameId;
};

Placemark_t WaypointPlacemark(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint, const std::wstring& icon) {
  return Placemark_t{waypoint.position, key.GetName().GetText(), waypoint.comment, icon, {}};
}

std::uint32_t ViewColor(std::uint32_t color) {
  return vdb::Color_t::GetRgb(static_cast<std::int32_t>(color)).ToColorRef();
}

class WaypointFolder_t : public NamedViewFolder_t {
 public:
  WaypointFolder_t(const vdb::Database_t& database, const Settings_t& settings)
      : NamedViewFolder_t(kIdsWaypoints), m_database(database), m_icon(settings.GetPushpinIconAddress()) {}

  std::vector<Placemark_t> GetPlacemarks() const override {
    std::vector<Placemark_t> placemarks;
    // The table also holds points that are not the user's own; those are left to the via points
    // folder, so no waypoint is listed by both.
    for (const auto& [key, waypoint] : m_database.GetWaypoints())
      if (key.IsUserWaypoint()) placemarks.push_back(WaypointPlacemark(key, waypoint, m_icon));
    return placemarks;
  }
  // Asks about user waypoints and not about the table's size: a table with nothing but map points
  // is not empty, yet gives no placemarks here.
  bool IsEmpty() const override { return m_database.HasNoUserWaypoints(); }

 private:
  const vdb::Database_t& m_database;
  std::wstring m_icon;
};

// Route points that are not the user's own waypoints (map points, points
// of interest) appear nowhere else; each use of one is a placemark.
class ViaPointsFolder_t : public NamedViewFolder_t {
 public:
  ViaPointsFolder_t(const vdb::Database_t& database, const Settings_t& settings)
      : NamedViewFolder_t(kIdsViaPoints), m_database(database), m_icon(settings.GetViaPointIconAddress()) {}

  std::vector<Placemark_t> GetPlacemarks() const override {
    std::vector<Placemark_t> placemarks;
    // Nothing removes repeats: a map point used by two routes gives two placemarks, while a user
    // waypoint on the same routes gives none.
    ForEachOtherViaPoint([&](const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
      placemarks.push_back(WaypointPlacemark(key, waypoint, m_icon));
      return true;
    });
    return placemarks;
  }
  bool IsEmpty() const override {
    bool found = false;
    // Answering false at the first match ends the walk, so no placemarks are built just to learn
    // whether there are any.
    ForEachOtherViaPoint([&](const vdb::WaypointId_t&, const vdb::Waypoint_t&) {
      found = true;
      return false;
    });
    return !found;
  }

 private:
  // Calls visit(key, waypoint) for each via point whose stored waypoint is
  // not a user waypoint, until visit answers false.
  template <class Visit>
  void ForEachOtherViaPoint(Visit visit) const {
    const vdb::Database_t::WaypointTable_t& waypoints = m_database.GetWaypoints();
    for (const auto& [routeKey, route] : m_database.GetRoutes()) {
      for (auto via = route.BeginVias(); via != route.EndVias(); ++via) {
        const auto stored = waypoints.find(via->key);
        // The via holds only a key, and the position and comment come from the table. A key that
        // is not found there has nothing to draw and is passed over.
        if (stored == waypoints.end() || stored->first.IsUserWaypoint()) continue;
        // Leaves both loops at once; a break would only go on to the next route.
        if (!visit(stored->first, stored->second)) return;
      }
    }
  }

  const vdb::Database_t& m_database;
  std::wstring m_icon;
};

// One line per route or track, in table order.
template <class Table, class AppendPoints>
std::vector<Path_t> ViewPaths(const Table& table, AppendPoints appendPoints) {
  // Works for any table whose records have color and links; how the points are gathered differs
  // and is passed in. A record without points still yields a path, with an empty line, so the
  // result has one entry per record.
  std::vector<Path_t> paths;
  for (const auto& [key, record] : table) {
    Path_t path;
    appendPoints(record, path.points);
    path.color = ViewColor(record.color);
    path.snippet = record.links;
    path.name = key.GetName().GetText();
    paths.push_back(std::move(path));
  }
  return paths;
}

class RoutePathsFolder_t : public NamedViewFolder_t {
 public:
  RoutePathsFolder_t(const vdb::Database_t& database, const Settings_t&)
      : NamedViewFolder_t(kIdsPaths), m_database(database) {}

  // A route's line is the path of every leg in point order.
  std::vector<Path_t> GetPaths() const override {
    return ViewPaths(m_database.GetRoutes(), [](const vdb::Route_t& route, geo::Polyline_t& points) {
      for (const vdb::RoutePoint_t& point : route.points) points.AppendAll(point.path.polyline);
    });
  }
  bool IsEmpty() const override { return m_database.GetRoutes().empty(); }

 private:
  const vdb::Database_t& m_database;
};

class TrackPointsFolder_t : public NamedViewFolder_t {
 public:
  TrackPointsFolder_t(const vdb::Database_t& database, const Settings_t& settings)
      : NamedViewFolder_t(kIdsPoints), m_database(database), m_startIcon(settings.GetStartIconAddress()) {}

  std::vector<Placemark_t> GetPlacemarks() const override {
    std::vector<Placemark_t> placemarks;
    for (const auto& [key, track] : m_database.GetTracks()) {
      for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) {
        Placemark_t placemark;
        placemark.position = it->position;
        // The list spans all tracks, so it is empty only at the very first point: two tracks of
        // three points give six placemarks, with the start icon on the first of them alone.
        if (placemarks.empty()) placemark.icon = m_startIcon;
        // A point without a time keeps an empty time field; Get is called only after IsSet has
        // answered true.
        if (it->time.IsSet()) placemark.time = glo::FromUtf8(it->time.Get().ToIsoString());
        placemarks.push_back(std::move(placemark));
      }
    }
    return placemarks;
  }
  bool IsEmpty() const override { return m_database.GetTracks().empty(); }

 private:
  const vdb::Database_t& m_database;
  std::wstring m_startIcon;
};

class TrackPathsFolder_t : public NamedViewFolder_t {
 public:
  TrackPathsFolder_t(const vdb::Database_t& database, const Settings_t&)
      : NamedViewFolder_t(kIdsPaths), m_database(database) {}

  std::vector<Path_t> GetPaths() const override {
    return ViewPaths(m_database.GetTracks(), [](const vdb::Track_t& track, geo::Polyline_t& points) {
      for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) points.Append(it->position);
    });
  }
  bool IsEmpty() const override { return m_database.GetTracks().empty(); }

 private:
  const vdb::Database_t& m_database;
};

// "Routes" and "Tracks": a folder of points and a folder of lines.
template <class PointsFolder, class PathsFolder>
class PairFolder_t : public NamedViewFolder_t {
 public:
  PairFolder_t(unsigned nameId, const vdb::Database_t& database, const Settings_t& settings)
      : NamedViewFolder_t(nameId), m_points(database, settings), m_paths(database, settings) {
    // Both subfolders are members, so they are fully built before this body runs and live as long
    // as the folder they are added to. Points are added before lines.
    AddSubFolder(m_points);
    AddSubFolder(m_paths);
  }

 private:
  PointsFolder m_points;
  PathsFolder m_paths;
};
using RouteFolder_t = PairFolder_t<ViaPointsFolder_t, RoutePathsFolder_t>;
using TrackFolder_t = PairFolder_t<TrackPointsFolder_t, TrackPathsFolder_t>;

class RootFolder_t : public Folder_t {
 public:
  RootFolder_t(const vdb::Database_t& database, const Settings_t& settings)
      : m_waypoints(database, settings),
        m_routes(kIdsRoutes, database, settings),
        m_tracks(kIdsTracks, database, settings) {
    AddSubFolder(m_waypoints);
    AddSubFolder(m_routes);
    AddSubFolder(m_tracks);
  }
  std::wstring GetName() const override { return win::GetAppMetaData().GetProductName(); }
  // Unlike the folders below it, the root answers false even when the database has nothing to
  // show.
  bool IsEmpty() const override { return false; }

 private:
  WaypointFolder_t m_waypoints;
  RouteFolder_t m_routes;
  TrackFolder_t m_tracks;
};

}  // namespace

bool WriteViewFile(const vdb::Database_t& database, const geo::Box_t& viewBox, const std::wstring& outputPath) {
  const Settings_t settings;
  const RootFolder_t root(database, settings);
  try {
    // Made inside the try because opening the file can throw. On a failure the document is
    // destroyed before the warning box appears.
    Document_t document(viewBox, outputPath);
    document.WriteFolder(root, true);
    // Stays inside the try and ahead of the return, so a write error in this last step also gives
    // false.
    document.Finish();
    return true;
  } catch (const FileOpenError_t&) {
  } catch (const FileWriteError_t&) {
  }
  // Reached only through the two empty handlers, since success returns from within the try.
  // Exceptions of other types pass to the caller without a box.
  win::ShowMessageBox(win::ResourceString_t(kIdsViewError, __FILE__, __LINE__).Get(), win::kMbIconWarning);
  return false;
}

}  // namespace kml
