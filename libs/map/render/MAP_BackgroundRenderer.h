#pragma once
// What lies under the map tiles: a light grey fill of the whole view and a
// grid of meridians and parallels, drawn where the tiles leave gaps.

#include <cstdint>

namespace map {

class CanvasIntf_t;
class ProjectorIntf_t;

class BackgroundRenderer_t {
 public:
  // Neither the projector nor the canvas is owned; both belong to the display.
  BackgroundRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas);
  virtual ~BackgroundRenderer_t() = default;

  void FillBackground();
  void DrawGrid();

  // The grid step in semicircles for a view this many semicircles wide: the
  // coarsest of about 15, 5, 1 and half a degree that still puts four lines
  // across the view.
  static std::int32_t GridStep(std::uint32_t width);

 private:
  const ProjectorIntf_t& m_projector;
  CanvasIntf_t& m_canvas;
};

}  // namespace map
