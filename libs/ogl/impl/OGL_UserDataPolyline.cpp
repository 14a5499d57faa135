/*
 * Turns a geographic polyline into vertex arrays that follow the ground, and paints them in
 * layered passes. Generate converts positions to scene points, Build walks them segment by
 * segment, and Subdivide fills in the line while Build picks the marked points. The arrays depend
 * on the camera's zoom and view through pixel size and screen distance, so another camera needs
 * another Generate. Direction markers are derived afterwards from the finished line array.
 */
#include "ogl/impl/OGL_UserDataPolyline.h"

#include <algorithm>
#include <cmath>

#include "geo/GEO_Box.h"
#include "glo/GLO_Optional.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/render/MAP_VdbImages.h"
#include "ogl/OGL_Billboard.h"
#include "ogl/OGL_Exceptions.h"
#include "ogl/OGL_Gl.h"
#include "ogl/OGL_Scale.h"
#include "ogl/impl/OGL_Color.h"

namespace ogl {

namespace {

// One whole turn of longitude in map units, 2 to the power of 32; Generate multiplies it by the
// longitude scale to get a scene distance.
constexpr double kFullTurn = 4294967296.0;
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;

// The map position of a scene point when it lies on the terrain (every
// position does without a terrain).
bool OnTerrain(const MapMesh_t* terrain, const Scale_t& scale, const Point3_t& p, geo::Position_t& position) {
  const glo::Optional_t<geo::Position_t> at = scale.ToMap(p);
  if (!at.IsSet()) return false;
  position = at.Get();
  return !terrain || terrain->Contains(position);
}

bool OnTerrain(const MapMesh_t* terrain, const Scale_t& scale, const Point3_t& p) {
  geo::Position_t position;
  return OnTerrain(terrain, scale, p, position);
}

// The default marks a failed projection. Two points that both fail are therefore at distance 0 and
// count as too close in Build.
struct ScreenPoint_t {
  double x = -1.0;
  double y = -1.0;
};

ScreenPoint_t Project(const ProjectorIntf_t& projector, const Point3_t& p) {
  GLdouble x = 0, y = 0, z = 0;
  const std::array<int, 4>& viewport = projector.GetViewport();
  if (Gl().Project(p.x, p.y, p.z, projector.GetModelView().data(), projector.GetProjection().data(), viewport.data(),
                   &x, &y, &z) != GL_TRUE)
    return {};
  // OpenGL measures y from the bottom, so it is flipped: in a viewport 600 high, y 100 becomes
  // 500.
  return {x, double(viewport[3]) - y};
}

// A negative alpha means the colour's own top byte; otherwise the given alpha replaces it, so
// 0xFF000000 with 150 is a translucent black.
void SetColour(std::uint32_t argb, int alpha = -1) {
  Gl().Color4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(alpha < 0 ? argb >> 24 : alpha));
}

}  // namespace

void UserDataPolyline_t::Clear() {
  m_positions.GetPoints().clear();
  m_points.Clear();
  m_line.Clear();
  m_break = false;
}

// Both arrays share one break flag, and the next vertex of either consumes it. Build adds a
// position's line vertex before its point vertex, so the break reaches the line.
void UserDataPolyline_t::AddVertex(VertexArray_t& array, const Point3_t& p, bool line) {
  const bool newStrip = m_break;
  m_break = false;
  array.AddVertex(p, newStrip, line);
}

void UserDataPolyline_t::AddLineVertex(const Point3_t& p) { AddVertex(m_line, p, true); }

void UserDataPolyline_t::AddPointVertex(const Point3_t& p) { AddVertex(m_points, p, false); }

void UserDataPolyline_t::Subdivide(const MapMesh_t* terrain, const Scale_t& scale, const Point3_t& a,
                                   const Point3_t& b) {
  // With a pixel of 2 scene units the step is 80, so a segment of 250 gets 3 vertices, at 0, 1/3
  // and 2/3 of its length. The one at 0 repeats the start point at ground height; the end point is
  // added after the loop with its own height.
  const double step = scale.GetPixel() * kSubdivisionPixels;
  std::size_t n = 0;
  // Only a positive, finite step divides, and into a bounded count.
  if (step > 0.0 && std::isfinite(step)) {
    const double count = Distance3D(a, b) / step;
    // The cap is applied while the count is still a double, because converting one too large for
    // size_t is undefined.
    if (std::isfinite(count)) n = std::size_t(std::min(std::floor(count), double(kMaxSubdivisions)));
  }
  for (std::size_t i = 0; i < n; ++i) {
    Point3_t p = a + (b - a) * (double(i) / double(n));
    geo::Position_t position;
    if (OnTerrain(terrain, scale, p, position)) {
      p.z = terrain ? terrain->GetElevation(position) : scale.GetProjector().GetElevation(position);
      AddLineVertex(p);
    } else {
      m_break = true;
    }
  }
  if (OnTerrain(terrain, scale, b)) AddLineVertex(b);
}

void UserDataPolyline_t::Build(const MapMesh_t* terrain, const Scale_t& scale, const std::vector<Point3_t>& points,
                               double thinning) {
  const ProjectorIntf_t& projector = scale.GetProjector();
  // Needs at least one point; Generate returns early for an empty polyline.
  Point3_t a = points.front();
  if (OnTerrain(terrain, scale, a)) {
    AddLineVertex(a);
    AddPointVertex(a);
  }
  // The first position is the first kept one, so the second is thinned
  // against it like every later one.
  glo::Optional_t<ScreenPoint_t> lastKept = Project(projector, a);
  for (std::size_t k = 1; k < points.size(); ++k) {
    const Point3_t& b = points[k];
    Subdivide(terrain, scale, a, b);
    const ScreenPoint_t screen = Project(projector, b);
    bool tooClose = false;
    if (lastKept.IsSet()) {
      const double dx = screen.x - lastKept.Get().x, dy = screen.y - lastKept.Get().y;
      // Compares squares to avoid a root: with thinning 3 the limit is 18, so a point 4 across and
      // 1 down (17) is dropped and one 3 across and 3 down (18) is kept.
      tooClose = 2.0 * thinning * thinning > dx * dx + dy * dy;
    }
    const bool last = k + 1 == points.size();
    // The last position is marked even when it is crowded, so the line's end shows a point if it
    // lies on the terrain.
    if ((!tooClose || last) && OnTerrain(terrain, scale, b)) AddPointVertex(b);
    if (!tooClose) lastKept = screen;
    a = b;
  }
}

void UserDataPolyline_t::Generate(const MapMesh_t* terrain, const Scale_t& scale, const geo::Polyline_t& polyline) {
  // The polyline must not be this object's own GetPositions(), which is emptied here before it is
  // read.
  Clear();
  m_positions = polyline;
  if (polyline.IsEmpty()) return;
  const geo::Box_t box(polyline);
  const ProjectorIntf_t& projector = scale.GetProjector();
  const double thinning = map::LineWidthFromZoom(projector.GetZoom());
  std::vector<Point3_t> points;
  points.reserve(polyline.Size());
  // A box whose west edge is greater than its east edge wraps around 180 degrees.
  const bool acrossTheAntimeridian = !box.IsEmpty() && box.GetWest() > box.GetEast();
  if (!acrossTheAntimeridian) {
    for (const geo::Position_t& position : polyline.GetPoints()) points.push_back(scale.ToScene(position));
    Build(terrain, scale, points, thinning);
    return;
  }
  // The part west of the antimeridian moves one turn west, so the first copy
  // is whole; the second lies one turn further east.
  const double turn = kFullTurn * projector.GetLongitudeScale();
  for (const geo::Position_t& position : polyline.GetPoints()) {
    Point3_t p = scale.ToScene(position);
    // For a line from 170 to -170 degrees the first point moves to -190, giving -190 to -170; the
    // second copy then runs from 170 to 190.
    if (position.GetLongitude() >= box.GetWest()) p.x -= turn;
    points.push_back(p);
  }
  Build(terrain, scale, points, thinning);
  for (Point3_t& p : points) p.x += turn;
  // A separate object gives the second copy its own break flag and arrays, which are then joined
  // to this one's.
  UserDataPolyline_t copy;
  copy.Build(terrain, scale, points, thinning);
  m_line.Append(copy.m_line, true);
  m_points.Append(copy.m_points, false);
}

LineStyle_t RecordLineStyle(std::int32_t colour, bool selected, bool highlight, std::int32_t pointStyle,
                            double extraWidth) {
  LineStyle_t style;
  style.selected = selected;
  style.highlight = highlight;
  style.lineColour = GetLineColor(colour);
  style.contrastColour = GetContrastColor(colour);
  style.pointStyle = pointStyle;
  style.extraWidth = extraWidth;
  style.thin = colour == kThinColour;
  return style;
}

LineStyle_t ActiveLineStyle(std::int32_t pointStyle, double extraWidth) {
  LineStyle_t style;
  style.selected = true;
  style.lineColour = kActiveOrange;
  style.contrastColour = kOpaqueBlack;
  style.pointStyle = pointStyle;
  style.extraWidth = extraWidth;
  return style;
}

void DrawUserDataPolyline(double lineWidthBase, const UserDataPolyline_t& polyline, const LineStyle_t& style) {
  const GlApi_t& gl = Gl();
  GLfloat range[2] = {0.0f, 0.0f};
  gl.GetFloatv(GL_LINE_WIDTH_RANGE, range);
  ThrowOnGlError("OGL_UserDataPolyline", __LINE__);
  const VertexArray_t& line = polyline.GetLine();
  const VertexArray_t& points = polyline.GetPoints();
  // Leaves before any drawing state is changed, and also skips the points when there is no line.
  if (line.vertices.empty()) return;
  const double w = map::LineWidthFromZoom(lineWidthBase);
  // Never thinner than a pixel, whatever the implementation reports.
  const double L = std::max(std::min(style.extraWidth + w, double(range[1]) - 4.0), 1.0);
  const double P = std::max(std::floor(L - 1.0), 1.0);
  const bool withPoints = w > 2.0 && style.pointStyle != 0;
  if (withPoints) gl.Enable(GL_POINT_SMOOTH);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Enable(GL_ALPHA_TEST);
  gl.AlphaFunc(GL_GREATER, 0.0f);
  gl.MatrixMode(GL_MODELVIEW);
  gl.PolygonMode(GL_FRONT, GL_FILL);
  // Without the depth test later passes cover earlier ones, so the order below matters: wide
  // highlight, outline, line, points.
  gl.Disable(GL_DEPTH_TEST);
  if (style.highlight) {
    gl.LineWidth(GLfloat(L + 4.0 + 10.0));
    SetColour(style.lineColour, 80);
    line.Draw(GL_LINE_STRIP);
  }
  if (style.selected) {
    gl.LineWidth(GLfloat(L + 4.0));
    SetColour(style.contrastColour);
    line.Draw(GL_LINE_STRIP);
    if (withPoints) {
      gl.PointSize(GLfloat(style.pointStyle == 2 ? style.extraWidth + w + 4.0 + 2.0 : P + 4.0));
      points.Draw(GL_POINTS);
    }
    SetColour(style.lineColour);
  } else {
    SetColour(style.lineColour, 150);
  }
  gl.LineWidth(GLfloat(style.thin ? 1.0 : L));
  line.Draw(GL_LINE_STRIP);
  if (withPoints) {
    // Style 2 stacks discs. With w 3 and extra width 4 a selected point has an outline of 13, a
    // disc of 9 in the line colour and a centre of 3 in the contrast colour.
    if (style.pointStyle == 2) {
      gl.PointSize(GLfloat(style.extraWidth + w + 2.0));
    } else {
      if (!style.selected) SetColour(style.lineColour, 100);
      gl.PointSize(GLfloat(P));
    }
    points.Draw(GL_POINTS);
    if (style.pointStyle == 2) {
      SetColour(style.contrastColour);
      gl.PointSize(GLfloat(w));
      points.Draw(GL_POINTS);
    }
    gl.Disable(GL_POINT_SMOOTH);
  }
  // These states are set to fixed values, not restored: blending and alpha test end off, depth
  // test on. Widths, point size and colour stay as last set.
  gl.Disable(GL_BLEND);
  gl.Disable(GL_ALPHA_TEST);
  gl.Enable(GL_DEPTH_TEST);
}

double DirectionMarkerSpacing(const Scale_t& camera) {
  const int resolution = map::GetDrawResolutionForScale(camera.GetProjector().GetZoom());
  // The spacing counts in arrow heights, at least 2: resolution 12 gives 7 of them. The absolute
  // value below keeps it positive for an image with a negative height.
  const double k = std::max(resolution - 5, 2);
  return k * std::abs(map::VdbImages_t::Instance().GetArrow().GetHeight());
}

void PlaceDirectionMarkers(const VertexArray_t& line, const Scale_t& camera,
                           glo::PointerVector_t<ElevationMarker_t>& markers) {
  const double pixel = camera.GetPixel();
  // Written as a negation so that NaN is refused too.
  if (!(pixel > 0.0) || !std::isfinite(pixel)) return;
  const gdi::DibSection_t& arrow = map::VdbImages_t::Instance().GetArrow();
  const double spacing = DirectionMarkerSpacing(camera);
  // Starting at three quarters brings the first marker early: with spacing 100, a first segment of
  // 30 pixels reaches 105 and gets one.
  double run = 0.75 * spacing;
  const std::size_t count = line.GetVertexCount();
  for (std::size_t i = 1; i < count; ++i) {
    const Point3_t a = line.GetVertex(i - 1), b = line.GetVertex(i);
    run += Distance3D(a, b) / pixel;
    if (run < spacing) continue;
    // Measured from the +y axis, so a segment going up has turn 0 and one going right has -90
    // degrees. The marker stands at the segment's start.
    const double turn = (std::atan2(b.y - a.y, b.x - a.x) - std::atan2(1.0, 0.0)) * kRadiansToDegrees;
    markers.PushBack(new ElevationMarker_t(camera.GetScaleBase(), camera, arrow, Billboard_t::kBottomCentre, false,
                                           false, a, Point3_t{0.0, 0.0, turn}));
    // The excess is dropped, so a segment gets at most one marker however long it is.
    run = 0.0;
  }
}

}  // namespace ogl
