/*
 * Creates two renderers on demand, each over an image of its own, and works out point sizes for
 * map fonts. Instance registers Release for the library's exit once, and the destructor calls it
 * too; the second call finds empty pointers and does nothing.
 */
#include "map/render/MAP_LayerFactory.h"

#include <cstdint>
#include <cstdlib>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "glo/GLO_Exception.h"
#include "map/style/MAP_SharedResources.h"

namespace map {

LayerFactory_t& LayerFactory_t::Instance() {
  static LayerFactory_t factory;
  static const bool releasedAtExit = [] {
    SetSharedResourceRelease(kReleaseLayerFactory, [] { Instance().Release(); });
    return true;
  }();
  static_cast<void>(releasedAtExit);
  return factory;
}

LayerFactory_t::LayerFactory_t() = default;

LayerFactory_t::~LayerFactory_t() { Release(); }

gdi::RenderIntf_t& LayerFactory_t::CreateRenderer(int kind) {
  if (kind == 1) {
    if (!m_antiAliased) {
      // The image is tested separately from the renderer, so one left behind when the renderer's
      // constructor threw is used again.
      if (!m_layerImage) m_layerImage = std::make_unique<gdi::DibSection_t>(1, 1);
      m_antiAliased = std::make_unique<agg::Renderer_t>(*m_layerImage);
    }
    return *m_antiAliased;
  }
  glo::Assert(kind == 0, __FILE__, __LINE__);
  if (!m_desktop) {
    if (!m_desktopImage) m_desktopImage = std::make_unique<gdi::DibSection_t>(1, 1);
    m_desktop = std::make_unique<gdi::GdiPlusRenderer_t>(*m_desktopImage);
  }
  return *m_desktop;
}

void LayerFactory_t::Release() noexcept {
  // Each renderer goes before the image it draws into.
  try {
    m_antiAliased.reset();
  } catch (...) {
  }
  m_layerImage.reset();
  try {
    m_desktop.reset();
  } catch (...) {
  }
  m_desktopImage.reset();
}

gdi::FontSpec_t GetScreenFontSpec(const LOGFONTW& font) {
  const std::int64_t height = std::llabs(std::int64_t(font.lfHeight));
  // Adding half the divisor rounds to nearest: a height of -13 gives (936 + 48) / 96 = 10, where
  // plain division would give 9.
  const std::int64_t points = (height * 72 + LayerFactory_t::kPixelsPerInch / 2) / LayerFactory_t::kPixelsPerInch;
  return gdi::FontSpec_t{gdi::GetFaceName(font), float(points)};
}

}  // namespace map
