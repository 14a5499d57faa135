/*
 * Builds and draws one track from its PolylineSource_t. Generate makes the main line and its
 * markers; the active overlay is a second polyline with its own life, replaced by either of its
 * two builders and painted over the main line.
 */
#include "ogl/impl/OGL_Track.h"

#include "glo/GLO_Exception.h"
#include "ogl/impl/OGL_Color.h"
#include "vdb/records/VDB_Track.h"

namespace ogl {

Track_t::Track_t(const vdb::TrackId_t& key) : m_source(PolylineSource_t::ForTrack(key, false, 1, {})) {}

Track_t::Track_t(const PolylineSource_t& source, double lineWidthBase)
    : m_lineWidthBase(lineWidthBase), m_source(source) {}

void Track_t::Generate(const Scale_t& scale, const MapMesh_t* terrain) {
  m_main.Generate(terrain, scale, m_source.polyline);
  // Markers of an earlier generation go first, so they never pile up.
  m_markers.Clear();
  if (m_source.selected) PlaceDirectionMarkers(m_main.GetLine(), scale, m_markers);
}

void Track_t::BuildActiveOverlay(const MapMesh_t* terrain, const Scale_t& scale) {
  if (!m_source.active.IsSet()) throw glo::Assert_t("OGL_Track", __LINE__);
  m_overlay.Clear();
  m_overlay.Generate(terrain, scale, m_source.active.Get());
}

void Track_t::SetActivePoints(const MapMesh_t* terrain, const Scale_t& scale, const vdb::Track_t& track,
                              std::size_t first, std::size_t last) {
  geo::Polyline_t points;
  std::size_t ordinal = 0;
  // The walk stops at last or at the track's end, so a range that is too long is clipped. First 1
  // and last 3 collect the points 1 and 2.
  for (auto it = track.BeginPoints(); it != track.EndPoints() && ordinal < last; ++it, ++ordinal) {
    if (ordinal >= first) points.Append(it->position);
  }
  // Generate clears the overlay before building, so an empty range removes the earlier one.
  m_overlay.Generate(terrain, scale, points);
}

void Track_t::Draw() {
  DrawUserDataPolyline(m_lineWidthBase, m_main,
                       RecordLineStyle(m_source.colour, m_source.selected != 0, m_highlight, 2, 4.0));
  if (!m_overlay.GetLine().vertices.empty() || !m_overlay.GetPoints().vertices.empty())
    DrawUserDataPolyline(m_lineWidthBase, m_overlay, ActiveLineStyle(2, 4.0));
  for (ElevationMarker_t* marker : m_markers) marker->Draw();
}

}  // namespace ogl
