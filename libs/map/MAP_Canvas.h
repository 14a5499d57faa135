#pragma once
// The map canvas of a display: its three canvas layers, one per group of
// display layers (0 the map, 1 and 2 what is drawn over it), and the check
// that lets a long drawing give way.
//
// Least form for the canvas layers' sake: the screen canvas of the display
// core overrides CheckAbort; a plain canvas never aborts.

#include <array>
#include <memory>

#include "gdi/GDI_Types.h"
#include "map/MAP_CanvasLayer.h"

namespace gdi {
class LayerFactoryIntf_t;
}

namespace map {

class Canvas_t {
 public:
  Canvas_t();
  virtual ~Canvas_t();
  Canvas_t(const Canvas_t&) = delete;
  Canvas_t& operator=(const Canvas_t&) = delete;

  // Index 0, 1 or 2; any other is glo::Assert_t.
  CanvasLayer_t& GetLayer(int index);
  // Resizes all three layers.
  void Resize(gdi::LayerFactoryIntf_t& factory, const gdi::Size_t& size);
  // Throws map::RenderAborted_t when the drawing should give way; nothing here.
  virtual void CheckAbort() {}

 private:
  std::array<std::unique_ptr<CanvasLayer_t>, 3> m_layers;
};

}  // namespace map
