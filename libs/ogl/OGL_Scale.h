#pragma once
// The camera of a scene tile (its scale base and its projector) and the
// terrain of a tile, as the scene's builders ask them; and the one camera
// and terrain this library makes: a perspective camera looking at a map
// position, and a plane (flat or tilted) over a box.

#include <array>
#include <functional>
#include <memory>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "ogl/OGL_Point3.h"

namespace ogl {

class ProjectorIntf_t {
 public:
  virtual ~ProjectorIntf_t() = default;
  // Scene units per semicircle.
  virtual double GetLatitudeScale() const = 0;
  virtual double GetLongitudeScale() const = 0;
  // Map units per pixel at the target: the line width and the map draw
  // resolution follow it.
  virtual double GetZoom() const = 0;
  virtual Point3_t GetCameraPosition() const = 0;
  // A unit vector.
  virtual Point3_t GetViewDirection() const = 0;
  virtual geo::Position_t GetTarget() const = 0;
  virtual Point3_t GetTargetPoint() const = 0;
  virtual glo::Optional_t<geo::Position_t> GetViewCentrePosition() const = 0;
  // Column-major 4 x 4 matrices and the viewport (x, y, width, height).
  virtual const std::array<double, 16>& GetModelView() const = 0;
  virtual const std::array<double, 16>& GetProjection() const = 0;
  virtual const std::array<int, 4>& GetViewport() const = 0;
  // The scene z of a map position.
  virtual double GetElevation(const geo::Position_t& position) const = 0;
};

class Scale_t : public glo::RefCounter_t {
 public:
  // The scale base: one pixel is base x 2^-24 scene units.
  Scale_t(double scaleBase, std::unique_ptr<ProjectorIntf_t> projector);

  double GetScaleBase() const { return m_scaleBase; }
  // Scene units per pixel.
  double GetPixel() const;
  bool HasProjector() const { return m_projector != nullptr; }
  // glo::Assert_t without one.
  const ProjectorIntf_t& GetProjector() const;

  Point3_t ToScene(const geo::Position_t& position) const;
  // The longitude is taken modulo a full turn and the latitude held within
  // the poles; a point that is not finite has no position. No altitude.
  glo::Optional_t<geo::Position_t> ToMap(const Point3_t& point) const;

 private:
  double m_scaleBase;
  std::unique_ptr<ProjectorIntf_t> m_projector;
};
using ScalePtr_t = glo::SmartPtr_t<Scale_t>;

// The terrain of a tile: a plane z = height + east x (longitude - west) +
// north x (latitude - south), in scene units per semicircle, over a box.
class MapMesh_t : public glo::RefCounter_t {
 public:
  MapMesh_t(const geo::Box_t& box, double height, double eastSlope = 0.0, double northSlope = 0.0);

  double GetElevation(const geo::Position_t& position) const;
  geo::Region_t GetRegion() const { return m_region; }
  bool Contains(const geo::Position_t& position) const { return m_region.Contains(position); }

 private:
  geo::Box_t m_box;
  geo::Region_t m_region;
  double m_height;
  double m_eastSlope;
  double m_northSlope;
};
using MapMeshPtr_t = glo::SmartPtr_t<MapMesh_t>;

// A perspective camera at a scene point looking at a map position (whose
// scene z comes from the elevation source), z up unless the view runs
// along z, then y up.
class PerspectiveProjector_t : public ProjectorIntf_t {
 public:
  using Elevation_t = std::function<double(const geo::Position_t&)>;

  struct Setup_t {
    double latitudeScale = 1.0;
    double longitudeScale = 1.0;
    double zoom = 1.0;
    Point3_t camera;
    geo::Position_t target;
    double fieldOfView = 45.0;  // vertical, degrees
    int width = 256;
    int height = 256;
    double nearPlane = 1.0;
    double farPlane = 1.0e7;
    glo::Optional_t<geo::Position_t> viewCentre;
    Elevation_t elevation;  // none: 0
  };
  explicit PerspectiveProjector_t(Setup_t setup);

  double GetLatitudeScale() const override { return m_setup.latitudeScale; }
  double GetLongitudeScale() const override { return m_setup.longitudeScale; }
  double GetZoom() const override { return m_setup.zoom; }
  Point3_t GetCameraPosition() const override { return m_setup.camera; }
  Point3_t GetViewDirection() const override { return m_direction; }
  geo::Position_t GetTarget() const override { return m_setup.target; }
  Point3_t GetTargetPoint() const override { return m_targetPoint; }
  glo::Optional_t<geo::Position_t> GetViewCentrePosition() const override { return m_setup.viewCentre; }
  const std::array<double, 16>& GetModelView() const override { return m_modelView; }
  const std::array<double, 16>& GetProjection() const override { return m_projection; }
  const std::array<int, 4>& GetViewport() const override { return m_viewport; }
  double GetElevation(const geo::Position_t& position) const override;

 private:
  Setup_t m_setup;
  Point3_t m_targetPoint;
  Point3_t m_direction;
  std::array<double, 16> m_modelView{};
  std::array<double, 16> m_projection{};
  std::array<int, 4> m_viewport{};
};

}  // namespace ogl
