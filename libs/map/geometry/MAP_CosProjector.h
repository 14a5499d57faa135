#pragma once
// The unturned projector of the map display and the tile engine: an
// equirectangular projection in which a pixel covers the scale in
// semicircles of latitude and the scale divided by the cosine of the
// reference latitude in semicircles of longitude. The reference latitude is
// a setting of the map product, not the latitude of the view, so a scale
// shows the same stretch everywhere.

#include "map/geometry/MAP_LinearConverter.h"
#include "map/geometry/impl/MAP_ConvertingProjector.h"

namespace map {

class CosProjector_t : public impl::ConvertingProjector_t<CosProjector_t, LinearConverter_t> {
 public:
  // A value that is not finite, or a reference latitude (degrees) whose
  // cosine is not above 0, throws glo::OutOfRange_t.
  CosProjector_t(const double& scale, const geo::Position_t& centre, const gdi::Rect_t& screen,
                 const double& referenceLatitude);

  // The scale the linear map gives: 0 while the screen has no height.
  double GetScale() const override;
  // 0 while the screen has no width.
  double GetLongitudeScale() const override;
  // An unturned view: the rotation is ignored and always 0.
  void SetRotation(double) override {}
  double GetRotation() const override { return 0.0; }
  glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const override;
  glo::AutoPtr_t<mat::Polygon_t> GetWorldRegion() const override;
  geo::Box_t ScreenRectToBox(const gdi::Rect_t& rect) const override;
  GenericMapBox_t ScreenRectToMapBox(const gdi::Rect_t& rect) const override;
  glo::AutoPtr_t<mat::Polygon_t> ProjectBox(const geo::Box_t& box) const override;
  // The same as the offset: (longitude span x pixels per semicircle of
  // longitude, latitude span x pixels per semicircle of latitude).
  gdi::Size_t ExtentToPixelSize(const Extent_t& extent) const override;
  // Scale and centre; the view's rotation is ignored.
  void SetView(const ProjectorView_t& view) override;
  ProjectorView_t GetView() const override { return {m_scale, m_centre, 0.0}; }
  bool IsVisible(const geo::Position_t& position) const override;

 private:
  friend class impl::ConvertingProjector_t<CosProjector_t, LinearConverter_t>;
  void Update();
};

}  // namespace map
