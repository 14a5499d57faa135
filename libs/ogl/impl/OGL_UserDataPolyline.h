#pragma once
// A document line draped over a tile's terrain: the line strips (broken
// where the line leaves the terrain, with vertices added every 40 pixels so
// it follows the ground) and the points that mark its positions, thinned on
// screen; and how such a line is drawn.

#include <cstdint>
#include <vector>

#include "geo/GEO_Polyline.h"
#include "glo/GLO_PointerVector.h"
#include "ogl/OGL_VertexArray.h"

namespace ogl {

class ElevationMarker_t;
class MapMesh_t;
class Scale_t;

class UserDataPolyline_t {
 public:
  // Segments longer than this many pixels get vertices in between.
  static constexpr double kSubdivisionPixels = 40.0;
  // The most vertices one segment gets in between, however long it is.
  static constexpr std::size_t kMaxSubdivisions = 4096;

  // Rebuilds both arrays from the polyline; a line across 180 degrees is
  // built twice, the copy one turn further east.
  void Generate(const MapMesh_t* terrain, const Scale_t& scale, const geo::Polyline_t& polyline);
  void Clear();
  // The next vertex of the line or of the points; after a break the first
  // of them starts a new strip.
  void AddLineVertex(const Point3_t& p);
  void AddPointVertex(const Point3_t& p);
  void BreakStrip() { m_break = true; }

  const geo::Polyline_t& GetPositions() const { return m_positions; }
  const VertexArray_t& GetPoints() const { return m_points; }
  const VertexArray_t& GetLine() const { return m_line; }

 private:
  void AddVertex(VertexArray_t& array, const Point3_t& p, bool line);
  // One copy of the line from its scene points.
  void Build(const MapMesh_t* terrain, const Scale_t& scale, const std::vector<Point3_t>& points, double thinning);
  void Subdivide(const MapMesh_t* terrain, const Scale_t& scale, const Point3_t& a, const Point3_t& b);

  geo::Polyline_t m_positions;
  bool m_break = false;
  VertexArray_t m_points;
  VertexArray_t m_line;
};

// How a line is drawn.
struct LineStyle_t {
  bool selected = false;
  bool highlight = false;
  std::uint32_t lineColour = 0xFF000000u;  // ARGB
  std::uint32_t contrastColour = 0xFFFFFFFFu;
  std::int32_t pointStyle = 0;  // 0 no points, 2 ringed points
  double extraWidth = 0.0;
  bool thin = false;
};

// A record's own line in its colour code (17 draws one pixel wide).
LineStyle_t RecordLineStyle(std::int32_t colour, bool selected, bool highlight, std::int32_t pointStyle,
                            double extraWidth);
// The active part of a record, drawn over it: orange outlined in black.
LineStyle_t ActiveLineStyle(std::int32_t pointStyle, double extraWidth);

// ogl::OpenglError_t when the line width query leaves an error.
void DrawUserDataPolyline(double lineWidthBase, const UserDataPolyline_t& polyline, const LineStyle_t& style);

// Direction markers along the line, appended to the list.
void PlaceDirectionMarkers(const VertexArray_t& line, const Scale_t& camera,
                           glo::PointerVector_t<ElevationMarker_t>& markers);
// The spacing of direction markers in pixels at the camera's zoom.
double DirectionMarkerSpacing(const Scale_t& camera);

}  // namespace ogl
