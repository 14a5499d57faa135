// The GPX 1.0 document: importing its tree into a database and writing a
// database as GPX 1.0 text.

#include "gpxex/GPXEX_Document.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Merge.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/GPXEX_Symbol.h"
#include "gpxex/impl/GPXEX_Geocache.h"
#include "gpxex/impl/GPXEX_ReadHelpers.h"
#include "gpxex/impl/GPXEX_TextWriter.h"
#include "vdb/database/VDB_Database.h"

namespace gpxex {

namespace {

// The geocache data of a wpt or rtept, from the first cache element among
// its private elements that the geocache binding accepts.
template <class Point_t>
void ApplyGeocacheExtension(const Point_t& point, vdb::Waypoint_t& record) {
  if (const auto cache = FindExtension<gpxgc10::cache>(point.any(), kGeocacheNamespace, kCache))
    ReadGeocache(record, *cache);
}

// Stores each element as soon as it is converted, so what was imported before an exception stays
// in the database. Waypoints and route points share one conversion, as both elements offer the
// same fields.
class Gpx10Importer_t {
 public:
  Gpx10Importer_t(vdb::Database_t& database, std::int32_t codePage) : m_database(database), m_codePage(codePage) {}

  void ImportWaypoint(const gpx10::Wpt_t& wpt) {
    WaypointEntry_t entry = MakeWaypointEntry(wpt);
    InsertOrMergeWaypoint(m_database, entry);
  }

  void ImportRoute(const gpx10::Rte_t& rte) {
    vdb::Route_t route;
    for (const gpx10::Rtept_t& rtept : rte.rtept()) {
      WaypointEntry_t entry = MakeWaypointEntry(rtept);
      // The point's waypoint is stored first, and the route is then given what that call returns.
      impl::AppendRoutePoint(m_database, route, impl::StoreRoutePoint(m_database, entry));
    }
    // A route without points leaves no record, whatever name or description it has.
    if (route.points.empty()) return;
    vdb::RouteId_t key;
    if (rte.name().present()) key = vdb::RouteId_t(vdb::Name_t(glo::FromUtf8(*rte.name())));
    if (rte.desc().present()) route.comment = impl::ReadComment(*rte.desc());
    // The element has room for one address, so the list gets a single link or stays empty.
    if (rte.url().present()) route.links = {impl::ReadLink(*rte.url(), m_codePage)};
    impl::StoreRoute(m_database, key, route);
  }

  void ImportTrack(const gpx10::Trk_t& trk) {
    vdb::Track_t track;
    // The points of all segments go into one list and the borders between them are lost: segments
    // of 3 and 2 points become a track of 5, which Track below writes as one segment.
    for (const gpx10::Trkseg_t& segment : trk.trkseg())
      for (const gpx10::Trkpt_t& trkpt : segment.trkpt())
        track.AppendTrackpoint(
            vdb::Trackpoint_t(impl::ReadPosition(trkpt.lat(), trkpt.lon(), trkpt.ele()), impl::ReadTime(trkpt.time())));
    if (trk.desc().present()) track.comment = impl::ReadComment(*trk.desc());
    if (trk.url().present()) track.links = {impl::ReadLink(*trk.url(), m_codePage)};
    // Stays unset without a name element, which keeps a missing name apart from an empty one.
    glo::Optional_t<std::wstring> name;
    if (trk.name().present()) name = glo::FromUtf8(*trk.name());
    impl::StoreTrack(m_database, name, std::move(track));
  }

 private:
  template <class Point_t>
  WaypointEntry_t MakeWaypointEntry(const Point_t& point) {
    WaypointEntry_t entry;
    // A point without a name gets one from the database, so each entry has a key before it is
    // stored.
    if (point.name().present())
      entry.key.SetName(vdb::Name_t(glo::FromUtf8(*point.name())));
    else
      m_database.AssignNewWaypointName(entry.key);
    entry.record.position = impl::ReadPosition(point.lat(), point.lon(), point.ele());
    // The description is used only when there is no comment element. An empty comment element
    // still wins over it.
    if (point.cmt().present())
      entry.record.SetComment(impl::ReadComment(*point.cmt()));
    else if (point.desc().present())
      entry.record.SetComment(impl::ReadComment(*point.desc()));
    if (point.sym().present()) entry.record.symbol = SymbolFromName(glo::FromUtf8(*point.sym()));
    entry.record.modifiedTime = impl::ReadTime(point.time());
    if (point.url().present()) entry.record.SetLinks({impl::ReadLink(*point.url(), m_codePage)});
    // Comes last, so none of the plain fields set above can overwrite what the geocache data puts
    // in the record.
    ApplyGeocacheExtension(point, entry.record);
    return entry;
  }

  // Not owned; it must outlive the importer.
  vdb::Database_t& m_database;
  std::int32_t m_codePage;
};

// Collects the text in memory through the base class. Header comes first, then waypoints, routes
// and tracks, and Finish hands over the result.
class Gpx10TextWriter_t : public impl::GpxTextWriter_t {
 public:
  explicit Gpx10TextWriter_t(const vdb::Database_t& database) : m_database(database) {}

  // The elements keep the sequence the GPX 1.0 schema prescribes, with the bounds right before the
  // first waypoint.
  void Header() {
    Root(kGpx10Namespace, "1.0");
    Leaf(1, "url", kMakerWebAddress);
    Leaf(1, "urlname", kMakerName);
    ValueLeaf(1, "time", [&] { impl::AppendDateTime(m_out, glo::Time_t()); });
    Bounds(1, m_database);
  }

  void Waypoint(const char* element, const vdb::WaypointId_t& key, const vdb::Waypoint_t& record) {
    // The first letter tells the two callers apart: "wpt" sits directly below the root, "rtept"
    // one level deeper inside its rte.
    const int depth = element[0] == 'w' ? 1 : 2;
    WaypointBody(depth, element, key, record, true);
    Close(depth, element);
  }

  void Route(const vdb::RouteId_t& key, const vdb::Route_t& route) {
    Open(1, "rte");
    Leaf(2, "name", key.GetName().GetText());
    if (!route.comment.empty()) Leaf(2, "desc", route.comment);
    Links(2, route.links, true);
    // Every point, those route calculation added as well.
    for (const vdb::RoutePoint_t& point : route.points) {
      const auto it = m_database.GetWaypoints().find(point.key);
      // A route point holds only a key. One without a waypoint in the database fails this check
      // instead of being left out of the route.
      glo::Assert(it != m_database.GetWaypoints().end(), __FILE__, __LINE__);
      Waypoint("rtept", it->first, it->second);
    }
    Close(1, "rte");
  }

  void Track(const vdb::TrackId_t& key, const vdb::Track_t& track) {
    Open(1, "trk");
    Leaf(2, "name", key.GetName().GetText());
    if (!track.comment.empty()) Leaf(2, "desc", track.comment);
    Links(2, track.links, true);
    // Opened even for a track without points, which then has an empty segment.
    Open(2, "trkseg");
    for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) {
      PointStart(3, "trkpt", it->position, it->time);
      Close(3, "trkpt");
    }
    Close(2, "trkseg");
    Close(1, "trk");
  }

 private:
  const vdb::Database_t& m_database;
};

}  // namespace

void Document10_t::ToDatabase(vdb::Database_t& database) const {
  // Also fails after FromDatabase, which leaves text but no tree, although IsEmpty is false then.
  glo::Assert(m_tree != nullptr, __FILE__, __LINE__);
  Gpx10Importer_t importer(database, m_codePage);
  for (const gpx10::Wpt_t& wpt : m_tree->wpt()) importer.ImportWaypoint(wpt);
  for (const gpx10::Rte_t& rte : m_tree->rte()) importer.ImportRoute(rte);
  for (const gpx10::Trk_t& trk : m_tree->trk()) importer.ImportTrack(trk);
}

void Document10_t::FromDatabase(const vdb::Database_t& database) {
  Gpx10TextWriter_t writer(database);
  writer.Header();
  // Other waypoints appear only as points of the routes that use them.
  for (const auto& [key, record] : database.GetWaypoints())
    if (key.IsUserWaypoint()) writer.Waypoint("wpt", key, record);
  for (const auto& [key, route] : database.GetRoutes()) writer.Route(key, route);
  for (const auto& [key, track] : database.GetTracks()) writer.Track(key, track);
  // Text and tree are replaced only once everything is written, so an exception before this leaves
  // the old content in place. Dropping the tree keeps it from standing beside text made from other
  // data.
  m_text = writer.Finish();
  m_tree.reset();
}

}  // namespace gpxex
