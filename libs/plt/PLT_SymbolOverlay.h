#pragma once
// The route's waypoint symbols on the profile: each symbol image on a
// translucent circle at its place on the curve, optionally kept inside the
// plot area.

#include <cstdint>

#include "gdi/GDI_ImageList.h"
#include "plt/PLT_Plot.h"
#include "plt/PLT_Projector.h"

namespace plt {

struct SymbolOverlaySettings_t {
  const gdi::ImageList_t* images = nullptr;  // not owned
  std::uint8_t circleAlpha = 255;
  gdi::Color_t circleFill{0xFF000000u};
  gdi::Color_t circleOutline{0xFF000000u};
  std::int32_t margin = 0;
  // Symbols are clipped to the plot area and pushed in from its left and
  // right edges.
  bool keepInside = false;
};

class SymbolOverlay_t : public PlotIntf_t {
 public:
  // The symbol Y series' elements carry the codes that index the images.
  SymbolOverlay_t(const SymbolOverlaySettings_t& settings, const ProjectorIntf_t* projector, const SymbolSeries_t* x,
                  const SymbolSeries_t* y);
  void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& plotArea) override;

 private:
  const ProjectorIntf_t* m_projector;
  const SymbolSeries_t* m_x;
  const SymbolSeries_t* m_y;
  SymbolOverlaySettings_t m_settings;
};

}  // namespace plt
