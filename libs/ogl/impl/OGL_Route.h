#pragma once
// A document route in the scene: its line over the terrain, its second line
// while it is selected, the orange legs of its active stretch, and
// direction markers while it is selected.

#include <cstddef>
#include <vector>

#include "glo/GLO_PointerVector.h"
#include "ogl/OGL_Billboard.h"
#include "ogl/OGL_PolylineSource.h"
#include "ogl/OGL_SceneIntf.h"
#include "ogl/impl/OGL_UserDataPolyline.h"

namespace vdb {
class Database_t;
class Route_t;
}  // namespace vdb

namespace ogl {

class Route_t : public SceneIntf_t, public ThreadGenIntf_t {
 public:
  explicit Route_t(const vdb::RouteId_t& key);
  Route_t(const PolylineSource_t& source, double lineWidthBase);

  void Draw() override;
  void Generate(const Scale_t& scale, const MapMesh_t* terrain) override;

  // One leg from the source's active polyline (glo::Assert_t without one).
  void BuildActiveLeg(const MapMesh_t* terrain, const Scale_t& scale);
  // A leg for every route point of first to last (exclusive) whose next
  // point is in the range too: its path, or the straight leg between the
  // two waypoints where the path has no line.
  void SetActiveLegs(const MapMesh_t* terrain, const Scale_t& scale, const vdb::Route_t& route,
                     const vdb::Database_t& database, std::size_t first, std::size_t last);
  void ClearLegs() { m_legs.clear(); }

  void SetHighlight(bool on) { m_highlight = on; }
  const PolylineSource_t& GetSource() const { return m_source; }
  const UserDataPolyline_t& GetMainLine() const { return m_main; }
  const UserDataPolyline_t& GetSecondLine() const { return m_second; }
  const std::vector<UserDataPolyline_t>& GetLegs() const { return m_legs; }
  const glo::PointerVector_t<ElevationMarker_t>& GetMarkers() const { return m_markers; }

  bool operator<(const Route_t& other) const { return KeyLess(m_source.route, other.m_source.route); }

 private:
  PolylineSource_t m_source;
  bool m_highlight = false;
  double m_lineWidthBase = 0.0;
  UserDataPolyline_t m_second;
  UserDataPolyline_t m_main;
  std::vector<UserDataPolyline_t> m_legs;
  glo::PointerVector_t<ElevationMarker_t> m_markers;
};

}  // namespace ogl
