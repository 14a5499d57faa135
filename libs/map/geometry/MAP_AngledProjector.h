#pragma once
// The projector of a view that can be turned: the projection of the cosine
// projector with the map image turned clockwise on the screen by the
// rotation about the screen centre. The point arithmetic is the angled
// converter's; this adds the turned screen boxes.

#include "map/geometry/MAP_AngledConverter.h"
#include "map/geometry/MAP_GenericScreenBox.h"
#include "map/geometry/impl/MAP_ConvertingProjector.h"

namespace map {

class AngledProjector_t : public impl::ConvertingProjector_t<AngledProjector_t, AngledConverter_t> {
 public:
  // A value that is not finite, or a reference latitude (degrees) whose
  // cosine is not above 0, throws glo::OutOfRange_t.
  AngledProjector_t(const double& rotation, const double& scale, const geo::Position_t& centre,
                    const gdi::Rect_t& screen, const double& referenceLatitude);

  double GetScale() const override { return m_scale; }
  double GetLongitudeScale() const override { return m_converter.GetLongitudeScale(); }
  void SetRotation(double degrees) override;
  // As set (450 stays 450); the projection uses it brought into [0, 360).
  double GetRotation() const override { return m_rotation; }
  glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const override { return m_converter.GetVisibleRegion(); }
  glo::AutoPtr_t<mat::Polygon_t> GetWorldRegion() const override;
  geo::Box_t ScreenRectToBox(const gdi::Rect_t& rect) const override {
    return m_converter.ScreenRectToBox(rect).ToBox();
  }
  GenericMapBox_t ScreenRectToMapBox(const gdi::Rect_t& rect) const override;
  glo::AutoPtr_t<mat::Polygon_t> ProjectBox(const geo::Box_t& box) const override;
  gdi::Size_t ExtentToPixelSize(const Extent_t& extent) const override { return m_converter.ExtentToPixelSize(extent); }
  void SetView(const ProjectorView_t& view) override;
  ProjectorView_t GetView() const override { return {m_scale, m_centre, m_rotation}; }
  bool IsVisible(const geo::Position_t& position) const override;

  // The polygon of a turned screen box clipped to the screen rectangle.
  mat::Polygon_t ClipToScreen(GenericScreenBox_t box) const;

 private:
  friend class impl::ConvertingProjector_t<AngledProjector_t, AngledConverter_t>;
  void Update();

  double m_rotation;
  // Made on the first IsVisible after a change.
  mutable glo::SmartPtr_t<geo::Region_t> m_visibleRegion;
};

}  // namespace map
