#pragma once
// The one place where map positions become screen points and back. Every
// display, layer, renderer, label placer and tool that draws or hit-tests map
// data goes through a projector. A projector knows the scale, the centre,
// the screen rectangle and the rotation the user sets, and the reference
// latitude of the map product; every setter recomputes everything derived
// before it returns. A projector has no lock: one thread uses it at a time.
//
// The world is drawn as one band of 2^32 longitudes that begins at the seam
// (the meridian opposite the centre) and ends one semicircle before it;
// shapes that cross the seam are drawn twice, one world apart.

#include <cstdint>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_SmartPtr.h"
#include "map/geometry/MAP_Extent.h"
#include "map/geometry/MAP_GenericMapBox.h"
#include "map/geometry/MAP_MapLine.h"
#include "mat/MAT_Polygon.h"

namespace map {

// What a view shows: the scale (semicircles of latitude per pixel), the
// centre and the rotation (degrees).
struct ProjectorView_t {
  double scale = 0.0;
  geo::Position_t centre;
  double rotation = 0.0;
};

struct MapCircle_t {
  geo::Position_t centre;
  std::int32_t radius = 0;  // semicircles
};

class ProjectorIntf_t {
 public:
  virtual ~ProjectorIntf_t() = default;

  // Scale, reference latitude and rotation: a value that is not finite, or
  // a reference latitude whose cosine is not above 0, throws
  // glo::OutOfRange_t and changes nothing.
  virtual void SetScale(double scale) = 0;
  virtual double GetScale() const = 0;
  virtual double GetLongitudeScale() const = 0;
  virtual void SetReferenceLatitude(const double& degrees) = 0;
  virtual double GetReferenceLatitude() const = 0;
  virtual void SetRotation(double degrees) = 0;
  virtual double GetRotation() const = 0;
  // Latitude, longitude and altitude (a position never holds a latitude
  // beyond the poles, so there is nothing to clamp).
  virtual void SetCenter(const geo::Position_t& centre) = 0;
  virtual geo::Position_t GetCenter() const = 0;
  virtual geo::Box_t GetVisibleBox() const = 0;
  virtual glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const = 0;
  // The visible box holds the seam (for an unturned view: the view is at
  // least as wide as the world band).
  virtual bool IsWrapped() const = 0;
  virtual std::int32_t GetSeamLongitude() const = 0;
  virtual gdi::Point_t GetCenterPoint() const = 0;
  virtual void SetScreenRect(const gdi::Rect_t& rect) = 0;
  virtual const gdi::Rect_t& GetScreenRect() const = 0;
  // The whole world band on the screen, clipped to the screen rectangle.
  virtual glo::AutoPtr_t<mat::Polygon_t> GetWorldRegion() const = 0;
  // The scale times the pixel count, truncated towards zero and limited to
  // the 32-bit range.
  virtual std::int32_t PixelsToSemicircles(std::uint32_t pixels) const = 0;
  virtual geo::Position_t ScreenToMap(const gdi::Point_t& point) const = 0;
  virtual geo::Box_t ScreenRectToBox(const gdi::Rect_t& rect) const = 0;
  virtual GenericMapBox_t ScreenRectToMapBox(const gdi::Rect_t& rect) const = 0;
  virtual MapCircle_t ScreenCircleToMap(const gdi::Point_t& centre, std::uint32_t radius) const = 0;
  // Both spans use the latitude scale.
  virtual Extent_t PixelSizeToExtent(const gdi::Size_t& size) const = 0;
  virtual gdi::Point_t MapToScreen(const geo::Position_t& position) const = 0;
  // The screen area of a box that is not empty (else glo::OutOfRange_t),
  // clipped to the screen rectangle; never null, empty when nothing shows.
  virtual glo::AutoPtr_t<mat::Polygon_t> ProjectBox(const geo::Box_t& box) const = 0;
  // Every contour of the region (bounds brought up to date first) as one
  // polygon, united; not clipped.
  virtual glo::AutoPtr_t<mat::Polygon_t> ProjectRegion(geo::Region_t& region) const = 0;
  // Leaves exactly one buffer (two when the line crosses the seam) of
  // exactly as many points as the line has; nothing is clipped.
  virtual void ProjectPoints(const MapLineView_t& line, gdi::PointBufferList_t& out) const = 0;
  // Appends the visible pieces of the polyline (whose box is bounds) to the
  // list, clipped to the screen rectangle.
  virtual void ProjectPolyline(const geo::Polyline_t& polyline, const geo::Box_t& bounds,
                               gdi::PointBufferList_t& out) const = 0;
  virtual gdi::Size_t ExtentToPixelSize(const Extent_t& extent) const = 0;
  virtual gdi::Point_t ExtentToPixelOffset(const Extent_t& extent) const = 0;
  // Takes the other projector's scale, centre and screen rectangle; the
  // rotation and the reference latitude stay.
  virtual void CopyView(const ProjectorIntf_t& other) = 0;
  virtual glo::AutoPtr_t<ProjectorIntf_t> Clone() const = 0;
  virtual void SetView(const ProjectorView_t& view) = 0;
  virtual ProjectorView_t GetView() const = 0;
  virtual bool IsVisible(const geo::Position_t& position) const = 0;
};

}  // namespace map
