/*
 * Converts between map positions in semicircles and scene coordinates, and supplies a perspective
 * camera and a planar terrain. Scale_t multiplies or divides by the scales its projector reports,
 * so ToMap undoes ToScene only up to truncation, whole turns and the latitude limits. The
 * projector works out its target point, direction and matrices once, in its constructor, and then
 * answers from them; only elevations are still asked of the source on each call.
 */
#include "ogl/OGL_Scale.h"

#include <cmath>
#include <cstdint>

#include "glo/GLO_Exception.h"
#include "geo/GEO_Polyline.h"

namespace ogl {

namespace {

constexpr double kTurn = 4294967296.0;  // 2^32 semicircles
constexpr double kPi = 3.14159265358979323846;

Point3_t Cross(const Point3_t& a, const Point3_t& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back unchanged, so nothing is divided by zero.
Point3_t Normalised(const Point3_t& v) {
  const double length = Length(v);
  return length > 0.0 ? v * (1.0 / length) : v;
}

}  // namespace

Scale_t::Scale_t(double scaleBase, std::unique_ptr<ProjectorIntf_t> projector)
    : m_scaleBase(scaleBase), m_projector(std::move(projector)) {}

// 2^-24 is exact in a double: a base of 16777216 gives 1.0 scene unit per pixel.
double Scale_t::GetPixel() const { return m_scaleBase * std::ldexp(1.0, -24); }

const ProjectorIntf_t& Scale_t::GetProjector() const {
  // ToScene and ToMap both come through here, so a scale without a projector raises before either
  // dereferences null.
  if (!m_projector) throw glo::Assert_t("OGL_Scale", __LINE__);
  return *m_projector;
}

Point3_t Scale_t::ToScene(const geo::Position_t& position) const {
  const ProjectorIntf_t& p = GetProjector();
  return {double(position.GetLongitude()) * p.GetLongitudeScale(),
          double(position.GetLatitude()) * p.GetLatitudeScale(), p.GetElevation(position)};
}

glo::Optional_t<geo::Position_t> Scale_t::ToMap(const Point3_t& point) const {
  const ProjectorIntf_t& p = GetProjector();
  // The point's z plays no part: this undoes the scaling and casts no ray. A scale of 0 gives an
  // infinity or NaN, which the finite check below turns into no position.
  const double lon = point.x / p.GetLongitudeScale();
  const double lat = point.y / p.GetLatitudeScale();
  if (!std::isfinite(lon) || !std::isfinite(lat)) return {};
  // Any number of turns, not one at most: a longitude far outside the
  // 32-bit range would overflow the conversion otherwise.
  double turned = std::fmod(std::trunc(lon), kTurn);
  // fmod keeps the sign and stays within one turn of 0, so a single correction reaches the 32-bit
  // range: 3000000000 becomes -1294967296.
  if (turned > 2147483647.0) turned -= kTurn;
  if (turned < -2147483648.0) turned += kTurn;
  double latitude = std::trunc(lat);
  // 2^30 semicircles are 90 degrees, the pole; the limit also keeps the conversion to 32 bits in
  // range.
  if (latitude > 1073741824.0) latitude = 1073741824.0;
  if (latitude < -1073741824.0) latitude = -1073741824.0;
  return geo::Position_t(std::int32_t(latitude), std::int32_t(turned));
}

MapMesh_t::MapMesh_t(const geo::Box_t& box, double height, double eastSlope, double northSlope)
    : m_box(box), m_region(box), m_height(height), m_eastSlope(eastSlope), m_northSlope(northSlope) {}

double MapMesh_t::GetElevation(const geo::Position_t& position) const {
  // An empty box gives the slopes no edge to start from, so the height alone answers.
  if (m_box.IsEmpty()) return m_height;
  // East of the west edge, modulo a turn.
  const std::uint32_t east = std::uint32_t(position.GetLongitude()) - std::uint32_t(m_box.GetWest());
  // North is signed, while east wraps as unsigned so that a box may cross the 180 degree meridian:
  // a west edge of 2147483600 and a longitude of -2147483600 are 96 apart.
  const double north = double(position.GetLatitude()) - double(m_box.GetSouth());
  return m_height + m_eastSlope * double(east) + m_northSlope * north;
}

PerspectiveProjector_t::PerspectiveProjector_t(Setup_t setup) : m_setup(std::move(setup)) {
  // GetElevation reads m_setup, which the initialiser list has already filled; the target's z has
  // to be known before the view direction is taken.
  m_targetPoint = {double(m_setup.target.GetLongitude()) * m_setup.longitudeScale,
                   double(m_setup.target.GetLatitude()) * m_setup.latitudeScale, GetElevation(m_setup.target)};
  const Point3_t forward = Normalised(m_targetPoint - m_setup.camera);
  m_direction = forward;
  Point3_t up{0.0, 0.0, 1.0};
  // Looking along z makes this cross product vanish and would leave no side vector, so y serves as
  // up instead.
  if (Length(Cross(forward, up)) < 1e-9) up = {0.0, 1.0, 0.0};
  const Point3_t side = Normalised(Cross(forward, up));
  // Both factors are perpendicular unit vectors, so the product needs no normalising.
  const Point3_t upright = Cross(side, forward);
  const Point3_t& eye = m_setup.camera;
  // As gluLookAt, column-major.
  m_modelView = {side.x,          upright.x,          -forward.x,       0.0,
                 side.y,          upright.y,          -forward.y,       0.0,
                 side.z,          upright.z,          -forward.z,       0.0,
                 -Dot(side, eye), -Dot(upright, eye), Dot(forward, eye), 1.0};
  // As gluPerspective.
  const double f = 1.0 / std::tan(m_setup.fieldOfView * kPi / 360.0);
  // Divided as doubles: 640 by 480 gives 1.333, where integers would give 1.
  const double aspect = double(m_setup.width) / double(m_setup.height);
  const double n = m_setup.nearPlane, fa = m_setup.farPlane;
  // f is the cotangent of half the vertical field of view, about 2.414 for 45 degrees; dividing it
  // by the aspect keeps pixels square.
  m_projection = {f / aspect, 0.0, 0.0, 0.0, 0.0, f, 0.0, 0.0, 0.0, 0.0, (fa + n) / (n - fa), -1.0,
                  0.0,        0.0, 2.0 * fa * n / (n - fa), 0.0};
  m_viewport = {0, 0, m_setup.width, m_setup.height};
}

double PerspectiveProjector_t::GetElevation(const geo::Position_t& position) const {
  return m_setup.elevation ? m_setup.elevation(position) : 0.0;
}

}  // namespace ogl
