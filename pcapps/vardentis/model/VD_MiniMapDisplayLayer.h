#pragma once
// The mini map's frame, drawn over its map in the top group: the main
// map's view outlined (frame A), and where the main map will go while the
// overview is dragged (frame B, the main view's size at the mini map's
// centre), each with five black lines fading outwards; everything else is
// darkened.

#include <array>
#include <cstdint>

#include "gdi/GDI_Types.h"
#include "map/display/MAP_DisplayIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"

namespace gdi {
class RenderIntf_t;
}

namespace vd {

// The alpha of the frame's lines, innermost first, and of the outside.
inline constexpr std::array<std::uint8_t, 5> kMiniMapFrameAlphas{213, 171, 129, 87, 45};
inline constexpr std::uint8_t kMiniMapOutsideAlpha = 45;
// The window's edge: opaque dark grey.
inline constexpr std::uint32_t kMiniMapEdgeColour = 0xFF404040u;

// Draws the frames over a screen of the size; frame B only where its left
// and top edges both differ from A's. The outside is the screen less A and
// B.
void DrawMiniMapFrames(gdi::RenderIntf_t& renderer, const gdi::Rect_t& screen, const gdi::Rect_t& a,
                       const gdi::Rect_t& b);

class MiniMapDisplayLayer_t : public map::DisplayLayerIntf_t {
 public:
  // All borrowed.
  MiniMapDisplayLayer_t(const map::ProjectorIntf_t& mainProjector, const map::ProjectorIntf_t& miniProjector,
                        map::CanvasIntf_t& canvas)
      : m_main(mainProjector), m_mini(miniProjector), m_canvas(canvas) {}

  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 2; }
  std::int32_t GetCanvasGroup() const override { return 2; }
  void Draw() override;

  // Frame A and frame B on the mini map's screen.
  gdi::Rect_t GetMainFrame() const;
  gdi::Rect_t GetTargetFrame() const;

 private:
  const map::ProjectorIntf_t& m_main;
  const map::ProjectorIntf_t& m_mini;
  map::CanvasIntf_t& m_canvas;
};

}  // namespace vd
