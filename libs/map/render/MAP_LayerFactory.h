#pragma once
// The process-wide holder of the two reference renderers from which every
// display makes its off-screen layers: kind 1, the anti-aliased renderer
// (the displays' tile and canvas renderer), and kind 0, the cairo renderer
// that stands where the desktop's device context was. Each is made on first
// request over an image of 1 x 1 pixel and stays owned here until Release
// (the library's release at exit) or the end of the process.
//
// User interface thread only.

#include <memory>

#include "gdi/GDI_RenderIntf.h"

namespace gdi {
class DibSection_t;
}

namespace map {

class LayerFactory_t {
 public:
  // The desktop's vertical resolution that font sizes are worked out at.
  static constexpr int kPixelsPerInch = 96;

  // The process-wide factory, made on first use; its Release is the layer
  // factory's step of the library's release at exit.
  static LayerFactory_t& Instance();

  LayerFactory_t();
  ~LayerFactory_t();
  LayerFactory_t(const LayerFactory_t&) = delete;
  LayerFactory_t& operator=(const LayerFactory_t&) = delete;

  // Kind 1 or 0, made on the first request after construction or Release;
  // any other kind is glo::Assert_t. The renderer stays the factory's.
  gdi::RenderIntf_t& CreateRenderer(int kind);
  // Deletes both renderers and their images, swallowing failures; the next
  // request makes them afresh.
  void Release() noexcept;

 private:
  std::unique_ptr<gdi::DibSection_t> m_layerImage;
  std::unique_ptr<gdi::RenderIntf_t> m_antiAliased;
  std::unique_ptr<gdi::DibSection_t> m_desktopImage;
  std::unique_ptr<gdi::RenderIntf_t> m_desktop;
};

// A font description of the map font: its face name and |lfHeight| x 72 /
// kPixelsPerInch points, rounded as the system's MulDiv rounds.
gdi::FontSpec_t GetScreenFontSpec(const LOGFONTW& font);

}  // namespace map
