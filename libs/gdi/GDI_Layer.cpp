/*
 * Pairs an image with the renderer that draws into it, chosen by a kind number or a factory
 * function. Both image getters flush the renderer first, so drawing still pending reaches the
 * pixels before the caller reads them.
 */
#include "gdi/GDI_Layer.h"

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "glo/GLO_Exception.h"

namespace gdi {
namespace {

std::unique_ptr<RenderIntf_t> MakeCairoRenderer(DibSection_t& target) {
  return std::make_unique<GdiPlusRenderer_t>(target);
}

Layer_t::RendererFactory_t FactoryOfKind(int kind) {
  glo::Assert(kind == 0 || kind == 1, "GDI_Layer", 40);
  return kind == 0 ? &MakeCairoRenderer : &agg::MakeRenderer;
}

}  // namespace

Layer_t::Layer_t(const Size_t& size, int kind) : Layer_t(size, FactoryOfKind(kind)) {}

Layer_t::Layer_t(const Size_t& size, RendererFactory_t factory)
    : m_dib(int(size.width), int(size.height)), m_size(size) {
  glo::Assert(factory != nullptr, __FILE__, __LINE__);
  // m_dib is complete by now, at whole pixels: a width of 100.7 gives 100 columns, while m_size
  // keeps the fraction.
  m_renderer = factory(m_dib);
}

Layer_t::~Layer_t() {
  m_renderer.reset();  // before the image it draws into
}

RenderIntf_t& Layer_t::GetRenderer() {
  glo::Assert(m_renderer != nullptr, "GLO_AutoPtr", 151);
  return *m_renderer;
}

const DibSection_t& Layer_t::GetDibSection() const {
  if (m_renderer) m_renderer->Flush();
  return m_dib;
}

DibSection_t& Layer_t::GetDibSection() {
  if (m_renderer) m_renderer->Flush();
  return m_dib;
}

const DibSection_t& GetLayerImage(const LayerIntf_t& layer, const char* sourceFile, unsigned line) {
  const auto* concrete = dynamic_cast<const Layer_t*>(&layer);
  // Another implementation of LayerIntf_t fails here, reported at the caller's file and line.
  glo::Assert(concrete != nullptr, sourceFile, line);
  return concrete->GetDibSection();
}

}  // namespace gdi
