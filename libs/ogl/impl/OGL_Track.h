#pragma once
// A document track in the scene: its line over the terrain, the orange
// overlay of its active points, and direction markers while it is selected.

#include <cstddef>

#include "glo/GLO_PointerVector.h"
#include "ogl/OGL_Billboard.h"
#include "ogl/OGL_PolylineSource.h"
#include "ogl/OGL_SceneIntf.h"
#include "ogl/impl/OGL_UserDataPolyline.h"

namespace vdb {
class Track_t;
}

namespace ogl {

class Track_t : public SceneIntf_t, public ThreadGenIntf_t {
 public:
  // A search key: no line, not selected, colour 1.
  explicit Track_t(const vdb::TrackId_t& key);
  // The line width base is a zoom value; the geometry waits for Generate.
  Track_t(const PolylineSource_t& source, double lineWidthBase);

  void Draw() override;
  void Generate(const Scale_t& scale, const MapMesh_t* terrain) override;

  // From the source's active polyline (glo::Assert_t without one).
  void BuildActiveOverlay(const MapMesh_t* terrain, const Scale_t& scale);
  // From the points first to last (exclusive, ordinals) of the track.
  void SetActivePoints(const MapMesh_t* terrain, const Scale_t& scale, const vdb::Track_t& track, std::size_t first,
                       std::size_t last);
  void ClearActiveOverlay() { m_overlay.Clear(); }

  void SetHighlight(bool on) { m_highlight = on; }
  const PolylineSource_t& GetSource() const { return m_source; }
  PolylineSource_t& GetSource() { return m_source; }
  const UserDataPolyline_t& GetMainLine() const { return m_main; }
  const UserDataPolyline_t& GetOverlay() const { return m_overlay; }
  const glo::PointerVector_t<ElevationMarker_t>& GetMarkers() const { return m_markers; }

  bool operator<(const Track_t& other) const { return KeyLess(m_source.track, other.m_source.track); }

 private:
  bool m_highlight = false;
  double m_lineWidthBase = 0.0;
  UserDataPolyline_t m_main;
  UserDataPolyline_t m_overlay;
  glo::PointerVector_t<ElevationMarker_t> m_markers;
  PolylineSource_t m_source;
};

}  // namespace ogl
