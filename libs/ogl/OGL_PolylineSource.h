#pragma once
// What a scene track or route is made from: its document key, whether it is
// selected, its colour and its lines.

#include <cstdint>

#include "geo/GEO_Polyline.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"

namespace ogl {

struct PolylineSource_t {
  static PolylineSource_t ForTrack(const vdb::TrackId_t& key, bool selected, std::int32_t colour,
                                   const geo::Polyline_t& polyline);
  static PolylineSource_t ForRoute(const vdb::RouteId_t& key, bool selected, std::int32_t colour,
                                   const geo::Polyline_t& polyline, const glo::Optional_t<geo::Polyline_t>& second);

  std::int32_t selected = 0;
  std::int32_t colour = 1;
  geo::Polyline_t polyline;
  // A track's active points, a route's active stretch.
  glo::Optional_t<geo::Polyline_t> active;
  // A route's second line, shown while it is selected.
  glo::Optional_t<geo::Polyline_t> second;
  glo::Optional_t<vdb::TrackId_t> track;
  glo::Optional_t<vdb::RouteId_t> route;
};

// Absent keys first, then by name.
bool KeyLess(const glo::Optional_t<vdb::TrackId_t>& a, const glo::Optional_t<vdb::TrackId_t>& b);
bool KeyLess(const glo::Optional_t<vdb::RouteId_t>& a, const glo::Optional_t<vdb::RouteId_t>& b);

}  // namespace ogl
