#pragma once
// The look of an avoidance, drawn through a projector into a map canvas:
// road avoidances as 12-pixel lines of the red-and-black hatch (image
// 11186), areas filled with the hatch, a selected area in translucent
// 0x80FF3CFF, a selected road as a 7-pixel magenta line under a 1-pixel
// black one, and labels as black text in a white box with a black frame
// above and to the right of their position. The hatch and its brushes and
// pen are made on first use and kept for the run.

#include <string>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "vdb/records/VDB_Route.h"

namespace map {
class CanvasIntf_t;
class ProjectorIntf_t;
}

namespace art {

class Renderer_t {
 public:
  static constexpr int kHatchImage = 11186;
  static constexpr float kRoadWidth = 12.0f;
  static constexpr std::uint32_t kSelectedAreaColour = 0x80FF3CFFu;
  static constexpr std::uint32_t kSelectedRoadColour = 0xFFFF00FFu;
  static constexpr float kSelectedRoadWidth = 7.0f;

  // Both borrowed.
  Renderer_t(const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas)
      : m_projector(projector), m_canvas(canvas) {}
  virtual ~Renderer_t() = default;

  // The text in a box whose bottom left corner lies just above the
  // position's point: the box's top at y - h - 2.5, the text 2 pixels in.
  virtual void DrawLabel(const geo::Position_t& position, const std::wstring& text);
  // The box's four corners as the projector shows them (a quadrilateral in
  // a turned view); an empty box is glo::OutOfRange_t.
  virtual void DrawArea(const geo::Box_t& box, bool selected);
  // The visible pieces of the polyline, bounded by the box.
  virtual void DrawRoad(const geo::Polyline_t& polyline, const geo::Box_t& box);
  // Every leg of the route: unselected as roads, selected in magenta and
  // black.
  virtual void DrawRoute(const vdb::Route_t& route, bool selected);

 protected:
  const map::ProjectorIntf_t& GetProjector() const { return m_projector; }

 private:
  const map::ProjectorIntf_t& m_projector;
  map::CanvasIntf_t& m_canvas;
};

}  // namespace art
