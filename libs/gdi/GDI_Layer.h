#pragma once
// An off-screen drawing surface: an image plus a renderer drawing into it.

#include <memory>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_RenderIntf.h"

namespace gdi {

class Layer_t : public LayerIntf_t {
 public:
  // Makes the renderer that draws into the layer's image.
  using RendererFactory_t = std::unique_ptr<RenderIntf_t> (*)(DibSection_t& target);

  // Kind 0: the cairo renderer; kind 1: the anti-aliased renderer. Other
  // kinds raise glo::Assert_t.
  Layer_t(const Size_t& size, int kind);
  Layer_t(const Size_t& size, RendererFactory_t factory);
  ~Layer_t() override;

  RenderIntf_t& GetRenderer() override;
  Size_t GetSize() const override { return m_size; }
  // The layer's image, with everything drawn so far.
  const DibSection_t& GetDibSection() const;
  // The same for code that fills the pixels itself (a tile read from its
  // file); the renderer's pending drawing is flushed first.
  DibSection_t& GetDibSection();

 private:
  DibSection_t m_dib;  // width and height truncated towards zero
  std::unique_ptr<RenderIntf_t> m_renderer;
  Size_t m_size;  // as given
};

// The image of a layer made by CreateLayer; glo::Assert_t (with the caller's
// location) when the layer is not a Layer_t.
const DibSection_t& GetLayerImage(const LayerIntf_t& layer, const char* sourceFile, unsigned line);

}  // namespace gdi
