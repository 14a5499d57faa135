#pragma once
// What drawing a map picture asks of a map renderer, whoever draws it (a tile
// worker or an off-screen picture of the display).

#include <cstdint>

namespace map {

// A renderer draws one view once: Render, then it is deleted.
class MapRendererIntf_t {
 public:
  virtual ~MapRendererIntf_t() = default;
  // The least priority of the labels worth collecting at the scale.
  virtual std::int32_t GetMinLabelPriority(double scale) const = 0;
  // Draws; returns the finest map resolution drawn (0: nothing drawn).
  // Raises the render abort when the cancel functor reports true.
  virtual std::uint8_t Render(bool drawDetailMaps, bool shadeRelief) = 0;
};

}  // namespace map
