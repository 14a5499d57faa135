#pragma once
// What the cosine and the angled projector share around their converters:
// the stored view, the setters that change a copy and take it over only
// once it has been recomputed (so a refused value changes nothing), the seam
// and the projection of points, lines and regions.
//
// Derived provides Update (), which rebuilds m_converter from the stored
// values, and ends with SetVisibleBox.

#include <utility>

#include "map/geometry/MAP_Projector.h"
#include "map/geometry/impl/MAP_SeamProjection.h"

namespace map::impl {

template <class Derived, class Converter>
class ConvertingProjector_t : public Projector_t {
 public:
  void SetScale(double scale) override {
    Apply([&](ConvertingProjector_t& p) { p.m_scale = scale; });
  }
  void SetReferenceLatitude(const double& degrees) override {
    const double radians = ReferenceLatitudeToRadians(degrees);
    Apply([&](ConvertingProjector_t& p) { p.m_referenceLatitude = radians; });
  }
  double GetReferenceLatitude() const override { return m_referenceLatitude * geo::kDegreesPerRadian; }
  void SetCenter(const geo::Position_t& centre) override {
    Apply([&](ConvertingProjector_t& p) { p.m_centre = centre; });
  }
  geo::Position_t GetCenter() const override { return m_centre; }
  geo::Box_t GetVisibleBox() const override { return m_visibleBox; }
  bool IsWrapped() const override { return m_wrapped; }
  std::int32_t GetSeamLongitude() const override { return m_seam; }
  void SetScreenRect(const gdi::Rect_t& rect) override {
    Apply([&](ConvertingProjector_t& p) { p.m_screen = rect; });
  }
  const gdi::Rect_t& GetScreenRect() const override { return m_converter.GetScreenRect(); }
  geo::Position_t ScreenToMap(const gdi::Point_t& point) const override { return m_converter.ScreenToMap(point); }
  gdi::Point_t MapToScreen(const geo::Position_t& position) const override {
    return m_converter.MapToScreen(position);
  }
  gdi::Point_t ExtentToPixelOffset(const Extent_t& extent) const override {
    return m_converter.ExtentToPixelOffset(extent);
  }
  glo::AutoPtr_t<mat::Polygon_t> ProjectRegion(geo::Region_t& region) const override {
    return ProjectRegionContours(m_converter, m_centre.GetLongitude(), m_seam, region);
  }
  void ProjectPoints(const MapLineView_t& line, gdi::PointBufferList_t& out) const override {
    ProjectLinePoints(m_converter, m_centre.GetLongitude(), m_seam, line, out);
  }
  void ProjectPolyline(const geo::Polyline_t& polyline, const geo::Box_t& bounds,
                       gdi::PointBufferList_t& out) const override {
    ProjectPolylineClipped(m_converter, m_centre.GetLongitude(), m_seam, m_screen, polyline, bounds, out);
  }
  glo::AutoPtr_t<ProjectorIntf_t> Clone() const override {
    return glo::AutoPtr_t<ProjectorIntf_t>(new Derived(static_cast<const Derived&>(*this)));
  }

 protected:
  ConvertingProjector_t(const Converter& converter, double scale, const geo::Position_t& centre,
                        const gdi::Rect_t& screen, double referenceLatitude)
      : m_converter(converter),
        m_scale(scale),
        m_referenceLatitude(ReferenceLatitudeToRadians(referenceLatitude)),
        m_centre(centre),
        m_screen(screen) {}

  // Changes a copy, recomputes it and only then takes it over. The change
  // takes the derived projector or this base.
  template <class Change>
  void Apply(Change change) {
    Derived next(static_cast<const Derived&>(*this));
    change(next);
    next.Update();
    static_cast<Derived&>(*this) = std::move(next);
  }

  // The seam opposite the centre, and whether the visible box holds it.
  void SetVisibleBox(const geo::Box_t& visibleBox) {
    m_seam = WrapAddLongitude(m_centre.GetLongitude(), INT32_MIN);
    m_visibleBox = visibleBox;
    m_wrapped = HoldsSeam(m_visibleBox, m_seam);
  }

  Converter m_converter;
  double m_scale;
  double m_referenceLatitude;  // radians
  geo::Position_t m_centre;
  gdi::Rect_t m_screen;
  std::int32_t m_seam = 0;
  bool m_wrapped = false;
  geo::Box_t m_visibleBox;
};

}  // namespace map::impl
