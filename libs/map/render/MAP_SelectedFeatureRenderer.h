#pragma once
// Draws the highlights of a map window: the outline area of a map feature,
// a found item (which draws itself) and the crosshair in the middle of the
// view.

#include <memory>

#include "gdi/GDI_Types.h"
#include "map/features/MAP_SelectedFeatureIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"

namespace gdi {
class DibSection_t;
}

namespace map {

class SelectedFeatureRenderer_t {
 public:
  static constexpr int kCrosshairResource = 26544;
  static constexpr gdi::Color_t kAreaFill = 0x60CFF2B3u;
  static constexpr gdi::Color_t kAreaOutline = 0xFFD6EFA0u;
  static constexpr float kAreaOutlineWidth = 3.0f;

  // Both are borrowed and must outlive the renderer. Loads the crosshair
  // (gdi::ImageLoadFailed_t when the program lacks it).
  SelectedFeatureRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas);
  ~SelectedFeatureRenderer_t();
  SelectedFeatureRenderer_t(const SelectedFeatureRenderer_t&) = delete;
  SelectedFeatureRenderer_t& operator=(const SelectedFeatureRenderer_t&) = delete;

  // Fills and outlines the outline of a kind-7 feature; other kinds draw
  // nothing. A kind-7 feature without its outline is glo::Assert_t.
  void DrawSelectedArea(const NrstFeature_t& feature);
  void DrawItem(const ResultItemIntf_t& item);
  // Unscaled, centred in the projector's screen rectangle.
  void DrawCrosshair();

  const gdi::DibSection_t& GetCrosshair() const { return *m_crosshair; }

 private:
  const ProjectorIntf_t& m_projector;
  CanvasIntf_t& m_canvas;
  std::unique_ptr<gdi::DibSection_t> m_crosshair;
};

}  // namespace map
