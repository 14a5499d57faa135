#pragma once
// The content of a GPX 1.1 document as the document keeps it: the binding
// tree without the track points, which are read into track records while
// the parsed document is walked, so that a large file never holds its
// track points twice.

#include <memory>
#include <vector>

#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_WaypointEntry.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "vdb/records/VDB_Track.h"

namespace gpxex::impl {

// The RoutePointExtension of each rtept of a rte (null where it has none),
// as the import finds it.
struct RoutePointExtensions_t {
  std::vector<std::unique_ptr<gpxx3::RoutePointExtension_t>> points;
};

struct Gpx11Content_t {
  std::unique_ptr<gpx11::gpxType> tree;
  // The points of tree->trk()[i], whose trkseg elements are left out.
  std::vector<vdb::Track_t> trackPoints;
  // Whether their polylines are built (by the stream's reading).
  bool polylinesBuilt = false;
  // Of tree->wpt()[i] for the default code page, when read with the
  // document (null where that reading failed); else empty.
  std::vector<std::unique_ptr<WaypointEntry_t>> waypointEntries;
  // Of tree->rte()[i], read with the document the same way (null where that
  // failed); else empty.
  std::vector<std::unique_ptr<RoutePointExtensions_t>> routePointExtensions;
};

class TrackPointStream_t;

// Reads the validated root. The track points, waypoints and routes are
// those the stream took while the document was parsed; without a stream
// they are read from the tree, the segments taken out on the way. Content the binding
// cannot take raises gpxex::InvalidGpxFile_t with an empty message.
Gpx11Content_t BuildGpx11Content(XERCES_CPP_NAMESPACE::DOMElement& root, TrackPointStream_t* stream = nullptr);

// The document of a validated GPX 1.1 root read with the stream; raises as
// BuildGpx11Content.
std::unique_ptr<DocumentIntf_t> MakeDocument11(XERCES_CPP_NAMESPACE::DOMElement& root, TrackPointStream_t& stream);

// A trkpt: position, time (left out when out of range) and the values of the
// first track-point extension present of GpxExtensions v2, v3 and
// TrackPointExtension v1, in that order of precedence.
vdb::Trackpoint_t MakeTrackpoint(const gpx11::wptType& trkpt);

// A wpt's key and record as the import stores them, for links in this code
// page; a wpt without name leaves the key's name for the database to give.
WaypointEntry_t ReadWaypointEntry(const gpx11::wptType& wpt, std::int32_t codePage);

// The first GpxExtensions v3 RoutePointExtension of a rtept its binding
// takes; null for none.
std::unique_ptr<gpxx3::RoutePointExtension_t> FindRoutePointExtension(const gpx11::wptType& rtept);

}  // namespace gpxex::impl
