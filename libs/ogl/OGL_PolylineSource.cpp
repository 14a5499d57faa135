/*
 * Builds the description of a track or route line and orders such descriptions by key. Each
 * factory sets only its own kind of key, so the one that is set tells tracks from routes.
 */
#include "ogl/OGL_PolylineSource.h"

namespace ogl {

namespace {

template <class Key>
bool OptionalKeyLess(const glo::Optional_t<Key>& a, const glo::Optional_t<Key>& b) {
  // Testing b first makes two absent keys equivalent, as a strict order needs, and leaves both
  // values set for the name comparison.
  if (!b.IsSet()) return false;
  if (!a.IsSet()) return true;
  return vdb::NameOrder_t()(a.Get(), b.Get());
}

}  // namespace

// The active points stay unset here, as in ForRoute.
PolylineSource_t PolylineSource_t::ForTrack(const vdb::TrackId_t& key, bool selected, std::int32_t colour,
                                            const geo::Polyline_t& polyline) {
  PolylineSource_t source;
  source.selected = selected ? 1 : 0;
  source.colour = colour;
  source.polyline = polyline;
  source.track = key;
  return source;
}

PolylineSource_t PolylineSource_t::ForRoute(const vdb::RouteId_t& key, bool selected, std::int32_t colour,
                                            const geo::Polyline_t& polyline,
                                            const glo::Optional_t<geo::Polyline_t>& second) {
  PolylineSource_t source;
  source.selected = selected ? 1 : 0;
  source.colour = colour;
  source.polyline = polyline;
  source.second = second;
  source.route = key;
  return source;
}

bool KeyLess(const glo::Optional_t<vdb::TrackId_t>& a, const glo::Optional_t<vdb::TrackId_t>& b) {
  return OptionalKeyLess(a, b);
}

bool KeyLess(const glo::Optional_t<vdb::RouteId_t>& a, const glo::Optional_t<vdb::RouteId_t>& b) {
  return OptionalKeyLess(a, b);
}

}  // namespace ogl
