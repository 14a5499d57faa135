#pragma once
// A compass rose drawn over the map: a translucent ring whose letters N, E,
// S, W and tick marks turn with the map, and inside it a red-and-white
// needle turned further by the magnetic variation at the map's centre, with
// that variation written in degrees.

#include <functional>
#include <string>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

class ProjectorIntf_t;

class CompassWidget_t {
 public:
  // The magnetic variation (degrees, east positive) at a position.
  using VariationSource_t = std::function<double(const geo::Position_t&)>;

  // The projector is borrowed and gives the rotation and the centre. The
  // variation comes from the built-in declination grid unless a source is
  // given (tests hold it still).
  explicit CompassWidget_t(const ProjectorIntf_t& projector, VariationSource_t variation = {});
  virtual ~CompassWidget_t() = default;
  CompassWidget_t(const CompassWidget_t&) = delete;
  CompassWidget_t& operator=(const CompassWidget_t&) = delete;

  // Draws the rose into the rectangle (pixels), sized by its shorter side.
  void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& rect) const;

  // The variation as the rose writes it: one decimal and the degree sign.
  static std::wstring FormatVariation(double degrees);

 private:
  const ProjectorIntf_t& m_projector;
  VariationSource_t m_variation;
};

}  // namespace map
