// Reading the tree of a GPX 1.1 document into a database: waypoints, then
// routes with their shaping points, then tracks, with the maker's and the
// geocache extensions.

#include "gpxex/GPXEX_Document.h"

#include <utility>

#include "gpxex/GPXEX_Merge.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/GPXEX_Symbol.h"
#include "gpxex/impl/GPXEX_Geocache.h"
#include "gpxex/impl/GPXEX_ReadHelpers.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "vdb/records/VDB_Route.h"

namespace gpxex {

namespace {

// Carries a parsed document into a database: ToDatabase walks the tree and hands each element to
// an importer, which builds a record from its plain elements and extensions and stores it through
// the merge and store helpers. Part of the reading may have been done with the document, in lists
// that run parallel to the tree's and are matched by index. Waypoints and route point extensions
// not found there are read from the tree instead, but track points come only from their list. An
// import moves the waypoint entries and the track polylines out of the document, although
// ToDatabase is const.
std::vector<std::uint8_t> SubclassBytes(const xml_schema::hex_binary& value) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(value.data());
  return std::vector<std::uint8_t>(data, data + value.size());
}

// One WaypointExtension of any generation onto the record; values the
// element has replace those of an earlier one, categories add up.
template <class Extension_t>
void ApplyWaypointExtension(const Extension_t& extension, vdb::Waypoint_t& record) {
  if (extension.Proximity().present()) record.proximity = static_cast<double>(*extension.Proximity());
  if (extension.Temperature().present()) record.temperature = static_cast<double>(*extension.Temperature());
  if (extension.Depth().present()) record.depth = static_cast<double>(*extension.Depth());
  // Set before the element is looked at, so a missing or unknown DisplayMode ends as symbol and
  // name, even if an earlier extension had set another mode.
  record.displayMode = vdb::kDisplaySymbolAndName;
  if (extension.DisplayMode().present()) {
    const auto mode = DisplayModeFromText(glo::FromUtf8(*extension.DisplayMode()));
    if (mode.IsSet()) record.displayMode = mode.Get();
  }
  if (extension.Categories().present()) {
    std::vector<std::wstring> texts;
    for (const auto& category : extension.Categories()->Category()) texts.push_back(glo::FromUtf8(category));
    AddCategories(texts, record.categories);
  }
  // Compiled only for generations whose type has an Address accessor. The phone numbers sit inside
  // the same condition, so a type without addresses leaves the record's numbers alone.
  if constexpr (requires { extension.Address(); }) {
    if (extension.Address().present()) {
      const auto& address = *extension.Address();
      std::wstring street;
      bool firstLine = true;
      for (const auto& line : address.StreetAddress()) {
        // A flag is used rather than a test for an empty string, so an empty first line still
        // counts: the lines "" and "B" give "\nB".
        if (!firstLine) street += L'\n';
        street += glo::FromUtf8(line);
        firstLine = false;
      }
      // The street is replaced whenever there is an address, even one without street lines, while
      // city, state, country and postal code change only when they are present.
      record.streetAddress = street;
      if (address.City().present()) record.city = glo::FromUtf8(*address.City());
      if (address.State().present()) record.state = glo::FromUtf8(*address.State());
      if (address.Country().present()) record.country = glo::FromUtf8(*address.Country());
      if (address.PostalCode().present()) record.postalCode = glo::FromUtf8(*address.PostalCode());
    }
    // The list is replaced as a whole and not added to, so numbers do not double when a second
    // extension repeats them.
    record.phoneNumbers.clear();
    for (const auto& phone : extension.PhoneNumber()) {
      glo::Optional_t<std::wstring> category;
      if (phone.Category().present()) category = glo::FromUtf8(*phone.Category());
      record.phoneNumbers.emplace_back(glo::FromUtf8(phone), category);
    }
  }
}

template <class Links_t>
std::vector<std::wstring> ReadLinks(const Links_t& links, std::int32_t codePage) {
  std::vector<std::wstring> out;
  for (const auto& link : links) out.push_back(impl::ReadLink(link.href(), codePage));
  return out;
}

// The order decides which value wins. V3 is read only when there is no V2 element, and version 1
// is applied last over either: with a proximity of 100 in V3 and 50 in version 1 the record ends
// with 50, and with none in version 1 it keeps 100.
void ReadWaypointExtensions(const gpx11::extensionsType::any_sequence& elements, vdb::Waypoint_t& record) {
  if (const auto cache = FindExtension<gpxgc10::cache>(elements, kGeocacheNamespace, kCache))
    ReadGeocache(record, *cache);
  if (const auto v2 =
          FindExtension<gpxx2::WaypointExtension_t>(elements, kGpxExtensionsV2Namespace, kWaypointExtension)) {
    ApplyWaypointExtension(*v2, record);
  } else if (const auto v3 = FindExtension<gpxx3::WaypointExtension_t>(elements, kGpxExtensionsV3Namespace,
                                                                       kWaypointExtension)) {
    ApplyWaypointExtension(*v3, record);
  }
  if (const auto v1 =
          FindExtension<wptx1::WaypointExtension_t>(elements, kWaypointExtensionV1Namespace, kWaypointExtension)) {
    ApplyWaypointExtension(*v1, record);
    if (v1->Samples().present()) record.samples = static_cast<std::int32_t>(*v1->Samples());
    // An expiration the program cannot hold is dropped like any other
    // time out of range, rather than ending the import.
    if (v1->Expiration().present()) record.expiration = impl::ReadTime(v1->Expiration());
  }
}

class Gpx11Importer_t {
 public:
  Gpx11Importer_t(vdb::Database_t& database, std::int32_t codePage) : m_database(database), m_codePage(codePage) {}

  void ImportWaypoint(const gpx11::wptType& wpt) {
    WaypointEntry_t entry = MakeWaypointEntry(wpt);
    InsertOrMergeWaypoint(m_database, entry);
  }

  // With the entry read before, in the document's code page, which is
  // stored itself rather than a copy.
  void ImportWaypoint(const gpx11::wptType& wpt, WaypointEntry_t&& read) {
    // Reading ahead has no database at hand, so an entry without a name gets one only now, when
    // the names already taken are known.
    if (!wpt.name().present()) m_database.AssignNewWaypointName(read.key);
    InsertOrMergeWaypoint(m_database, std::move(read));
  }

  // With the extensions of its points found before, when `read` is given.
  void ImportRoute(const gpx11::rteType& rte, const impl::RoutePointExtensions_t* read) {
    // Builds the route in a local object and stores it at the end. The waypoints of its points,
    // however, go into the database as they are met, since the route refers to them by key.
    vdb::Route_t route;
    for (std::size_t i = 0; i < rte.rtept().size(); ++i) {
      const gpx11::wptType& rtept = rte.rtept()[i];
      std::unique_ptr<gpxx3::RoutePointExtension_t> found;
      if (!read) found = impl::FindRoutePointExtension(rtept);
      // Points either into the extensions read ahead or to the one just found; found keeps the
      // latter alive for this turn of the loop.
      const gpxx3::RoutePointExtension_t* const extension = read ? read->points[i].get() : found.get();
      impl::AppendRoutePoint(m_database, route, ImportRoutePoint(rtept, extension));
      if (!extension) continue;
      // Collects the plain positions until the next shaping point takes them. For S1, p1, p2, S2,
      // where only S1 and S2 have a subclass, S1 is appended with an empty shape and S2 with p1
      // and p2.
      geo::Polyline_t shape;
      for (const gpxx3::AutoroutePoint_t& rpt : extension->rpt()) {
        geo::Position_t position;
        position.SetLatitude(static_cast<double>(rpt.lat()));
        position.SetLongitude(static_cast<double>(rpt.lon()));
        if (!rpt.Subclass().present()) {
          shape.Append(position);
          continue;
        }
        WaypointEntry_t entry;
        m_database.AssignNewWaypointName(entry.key);
        entry.record.position = position;
        ApplySubclass(SubclassBytes(*rpt.Subclass()), entry);
        // Type and display mode are set after ApplySubclass, so they hold whatever the subclass
        // has put into the entry.
        entry.key.type = vdb::WaypointType_t::kMapPoint;
        entry.record.displayMode = vdb::kDisplaySymbol;
        InsertOrMergeWaypoint(m_database, entry);
        impl::AppendRoutePoint(m_database, route, entry.key, shape);
        // Starts the next leg empty; otherwise the positions of this one would be carried into it
        // as well.
        shape = geo::Polyline_t();
      }
    }
    // A route without points is not stored, and its comment, links and colour are not read.
    if (route.points.empty()) return;
    if (rte.desc().present()) route.comment = impl::ReadComment(*rte.desc());
    route.links = ReadLinks(rte.link(), m_codePage);
    if (rte.extensions().present()) {
      const auto extension = FindExtension<gpxx3::RouteExtension_t>(
          rte.extensions()->any(), kGpxExtensionsV3Namespace, kRouteExtension);
      if (extension && extension->DisplayColor().present()) {
        const auto color = ColorFromName(glo::FromUtf8(*extension->DisplayColor()));
        // A colour name that is not known leaves the route's default colour. The same holds for
        // tracks.
        if (color.IsSet()) route.color = static_cast<std::uint32_t>(color.Get());
      }
    }
    impl::StoreRoute(m_database, MakeRouteId(rte), route);
  }

  // The points were read with the document; the tree keeps the rest. A
  // polyline built with them goes with the track (the points' chunks are
  // shared by the copy), which leaves none for a later import.
  void ImportTrack(const gpx11::trkType& trk, vdb::Track_t& points, bool polylineBuilt) {
    if (points.GetPointCount() == 0) return;
    vdb::Track_t track = points.WithoutPolyline();
    // After an earlier import the polyline has been moved away, so the flag is lowered to keep
    // StoreTrack from taking an empty polyline for a built one. This has to be tested before the
    // move in the next line.
    polylineBuilt = polylineBuilt && !points.polyline.IsEmpty();
    if (polylineBuilt) track.polyline = std::move(points.polyline);
    if (trk.desc().present()) track.comment = impl::ReadComment(*trk.desc());
    track.links = ReadLinks(trk.link(), m_codePage);
    if (trk.extensions().present()) {
      const auto extension = FindExtension<gpxx3::TrackExtension_t>(trk.extensions()->any(),
                                                                      kGpxExtensionsV3Namespace, kTrackExtension);
      if (extension && extension->DisplayColor().present()) {
        const auto color = ColorFromName(glo::FromUtf8(*extension->DisplayColor()));
        if (color.IsSet()) track.color = static_cast<std::uint32_t>(color.Get());
      }
    }
    // Left unset when the track has no name, which StoreTrack can tell from a name that is empty.
    glo::Optional_t<std::wstring> name;
    if (trk.name().present()) name = glo::FromUtf8(*trk.name());
    impl::StoreTrack(m_database, name, std::move(track), polylineBuilt);
  }

 private:
  WaypointEntry_t MakeWaypointEntry(const gpx11::wptType& wpt) {
    // The name is given before the rest is read, as it always was.
    vdb::WaypointId_t key;
    if (!wpt.name().present()) m_database.AssignNewWaypointName(key);
    WaypointEntry_t entry = impl::ReadWaypointEntry(wpt, m_codePage);
    // ReadWaypointEntry does not know the database and leaves the key without a name, so the key
    // reserved above is put in its place.
    if (!wpt.name().present()) entry.key = key;
    return entry;
  }

  vdb::WaypointId_t ImportRoutePoint(const gpx11::wptType& rtept, const gpxx3::RoutePointExtension_t* extension) {
    WaypointEntry_t entry = MakeWaypointEntry(rtept);
    // Applied before the entry is stored, so that what the subclass changes reaches the database.
    // The returned key is the one from storing, which the route must use.
    if (extension && extension->Subclass().present()) ApplySubclass(SubclassBytes(*extension->Subclass()), entry);
    return impl::StoreRoutePoint(m_database, entry);
  }

  // Gives a default id when the route has no name or is marked as automatically named, even if a
  // name is written beside the mark. V2 is asked first and V3 only without it; in V3 a missing
  // flag counts as false.
  vdb::RouteId_t MakeRouteId(const gpx11::rteType& rte) const {
    bool autoNamed = false;
    if (rte.extensions().present()) {
      const auto& elements = rte.extensions()->any();
      if (const auto v2 = FindExtension<gpxx2::RouteExtension_t>(elements, kGpxExtensionsV2Namespace, kRouteExtension))
        autoNamed = v2->IsAutoNamed();
      else if (const auto v3 =
                   FindExtension<gpxx3::RouteExtension_t>(elements, kGpxExtensionsV3Namespace, kRouteExtension))
        autoNamed = v3->IsAutoNamed().present() && *v3->IsAutoNamed();
    }
    if (!rte.name().present() || autoNamed) return vdb::RouteId_t();
    return vdb::RouteId_t(vdb::Name_t(glo::FromUtf8(*rte.name())));
  }

  vdb::Database_t& m_database;
  std::int32_t m_codePage;
};

}  // namespace

namespace impl {

// Needs no database, so it can run before any import. An entry without a name keeps its default
// key, and the caller must then give it a name before storing it.
WaypointEntry_t ReadWaypointEntry(const gpx11::wptType& wpt, std::int32_t codePage) {
  WaypointEntry_t entry;
  if (wpt.name().present()) entry.key.SetName(vdb::Name_t(glo::FromUtf8(*wpt.name())));
  entry.record.position = ReadPosition(wpt.lat(), wpt.lon(), wpt.ele());
  // The cmt element wins over desc, which is read only when cmt is missing; an empty cmt still
  // counts as present.
  if (wpt.cmt().present())
    entry.record.SetComment(ReadComment(*wpt.cmt()));
  else if (wpt.desc().present())
    entry.record.SetComment(ReadComment(*wpt.desc()));
  if (wpt.sym().present()) entry.record.symbol = SymbolFromName(glo::FromUtf8(*wpt.sym()));
  entry.record.modifiedTime = ReadTime(wpt.time());
  entry.record.SetLinks(ReadLinks(wpt.link(), codePage));
  // Comes after the plain elements, so that an extension works on a record that is already filled.
  if (wpt.extensions().present()) ReadWaypointExtensions(wpt.extensions()->any(), entry.record);
  return entry;
}

// Gives null both for a point without extensions and for one without this extension; ImportRoute
// treats the two alike and adds no shaping points. Only the V3 generation is looked for.
std::unique_ptr<gpxx3::RoutePointExtension_t> FindRoutePointExtension(const gpx11::wptType& rtept) {
  if (!rtept.extensions().present()) return nullptr;
  return FindExtension<gpxx3::RoutePointExtension_t>(rtept.extensions()->any(), kGpxExtensionsV3Namespace,
                                                      kRoutePointExtension);
}

}  // namespace impl

void Document11_t::ToDatabase(vdb::Database_t& database) const {
  // There is no tree once the document has been filled by FromDatabase, so a document can be
  // imported only after it was parsed.
  glo::Assert(m_tree != nullptr, __FILE__, __LINE__);
  Gpx11Importer_t importer(database, m_codePage);
  // Entries read with the document, for the code page it has by default;
  // those not read (null) are read here, as are all of another code page.
  const bool useRead = m_waypointEntries.size() == m_tree->wpt().size() && m_codePage == kDefaultCodePage;
  // Each is stored itself, and so read here by a later import.
  for (std::size_t i = 0; i < m_tree->wpt().size(); ++i) {
    if (useRead && m_waypointEntries[i]) {
      const std::unique_ptr<WaypointEntry_t> entry = std::move(m_waypointEntries[i]);
      importer.ImportWaypoint(m_tree->wpt()[i], std::move(*entry));
    } else {
      importer.ImportWaypoint(m_tree->wpt()[i]);
    }
  }
  // The extensions of the routes' points, found with the document where
  // they were (null: found here).
  const bool routesRead = m_routePointExtensions.size() == m_tree->rte().size();
  for (std::size_t i = 0; i < m_tree->rte().size(); ++i) {
    const gpx11::rteType& rte = m_tree->rte()[i];
    const impl::RoutePointExtensions_t* read = routesRead ? m_routePointExtensions[i].get() : nullptr;
    // ImportRoute indexes the read points with the tree's point numbers, so a list of another
    // length is passed as null, which makes it search the tree instead of reading past the end.
    importer.ImportRoute(rte, read && read->points.size() == rte.rtept().size() ? read : nullptr);
  }
  // The track points have no second source in this method, so unlike the two lists above a
  // difference in length is an error and not a reason to read again.
  glo::Assert(m_trackPoints.size() == m_tree->trk().size(), __FILE__, __LINE__);
  for (std::size_t i = 0; i < m_trackPoints.size(); ++i)
    importer.ImportTrack(m_tree->trk()[i], m_trackPoints[i], m_polylinesBuilt);
}

}  // namespace gpxex
