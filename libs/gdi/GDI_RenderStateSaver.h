#pragma once
// Keeps a renderer's state (transform, clip and modes) across a scope: the
// state is saved on entry and restored on leaving, also when a drawing in
// between throws, so that one display layer or renderer cannot leave its
// clip or transform to the next.

#include "gdi/GDI_RenderIntf.h"

namespace gdi {

class RenderStateSaver_t {
 public:
  explicit RenderStateSaver_t(RenderIntf_t& renderer) : m_renderer(renderer) { m_renderer.SaveState(); }
  ~RenderStateSaver_t() { m_renderer.RestoreState(); }
  RenderStateSaver_t(const RenderStateSaver_t&) = delete;
  RenderStateSaver_t& operator=(const RenderStateSaver_t&) = delete;

 private:
  RenderIntf_t& m_renderer;
};

}  // namespace gdi
