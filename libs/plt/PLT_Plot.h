#pragma once
// A drawing layer of a graph that turns its series into pixels.

#include "gdi/GDI_RenderIntf.h"

namespace plt {

class PlotIntf_t {
 public:
  virtual ~PlotIntf_t() = default;
  virtual void Update() {}
  virtual void Resize(const gdi::Size_t& /*size*/) {}
  virtual void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& plotArea) = 0;
  virtual void Layout(const gdi::Rect_t& /*plotArea*/, gdi::RenderIntf_t& /*renderer*/) {}
};

}  // namespace plt
