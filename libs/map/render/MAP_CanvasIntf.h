#pragma once
// The drawing surface of display layers and map renderers: a canvas layer of
// the screen or the canvas of one tile. Rectangles are x, y, width, height.

#include "gdi/GDI_Types.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

class CanvasIntf_t {
 public:
  virtual ~CanvasIntf_t() = default;
  // Printing state; surfaces that never print ignore it.
  virtual void SetPrinting(bool /*printing*/) {}
  virtual bool IsPrinting() const { return false; }
  virtual bool NeedsRedraw() const = 0;
  virtual gdi::RenderIntf_t& GetRenderer() = 0;
  virtual const gdi::RenderIntf_t& GetRenderer() const = 0;
  // Marks the surface for drawing again. The same slot tells the surface
  // that a group of display layers has been drawn.
  virtual void Invalidate() = 0;
  virtual gdi::Size_t GetSize() const = 0;
  virtual void SetDrawingRect(const gdi::Rect_t& rect) = 0;
  virtual gdi::Rect_t GetDrawingRect() const = 0;
};

}  // namespace map
