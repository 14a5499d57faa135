#pragma once
// What both projectors share: copying another projector's view, and the
// conversions of pixel counts and sizes that need only the scale.

#include "map/geometry/MAP_ProjectorIntf.h"

namespace map {

class Projector_t : public ProjectorIntf_t {
 public:
  void CopyView(const ProjectorIntf_t& other) override;
  gdi::Point_t GetCenterPoint() const override { return MapToScreen(GetCenter()); }
  std::int32_t PixelsToSemicircles(std::uint32_t pixels) const override;
  MapCircle_t ScreenCircleToMap(const gdi::Point_t& centre, std::uint32_t radius) const override;
  Extent_t PixelSizeToExtent(const gdi::Size_t& size) const override;

 protected:
  // The checks every setter makes before it stores anything.
  static void RequireFiniteScale(double scale);
  static void RequireFiniteRect(const gdi::Rect_t& rect);
  // Degrees to the stored radians; refused when not finite or when its
  // cosine is not above 0 (the longitude scale divides by it).
  static double ReferenceLatitudeToRadians(double degrees);
};

}  // namespace map
