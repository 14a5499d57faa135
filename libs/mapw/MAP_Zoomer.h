#pragma once
// The zoom tool: a left drag zooms to the dragged rectangle, a left click
// centres and zooms in one step (with Ctrl only centres), a right click
// zooms out one step.

#include <array>
#include <memory>

#include "afx/AFX_Marquee.h"
#include "gdi/GDI_Types.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"

namespace map {

class ProjectorIntf_t;
class Window_t;

// What a band (left, top, width, height) covers of the map area: the band
// itself when it is a line or a point inside the area, else the bounds of
// its part inside the area (the zero rectangle when none is).
gdi::Rect_t ClipBandToMapArea(const std::array<float, 4>& band, const ProjectorIntf_t& projector);

class Zoomer_t : public Tool_t, public glo::NonCopyable_t {
 public:
  // Cursor 26000.
  explicit Zoomer_t(Window_t& window);
  ~Zoomer_t() override;

  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void DrawOverlay(const gdi::Point_t& point) override;
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  bool AbortsRedrawOnClick() const override { return true; }
  bool IsOperationPending() const override { return m_band != nullptr; }
  // The band goes with the mouse it held.
  void OnMouseCaptureLost() override;

  // The client point of the map position under the point.
  gdi::Point_t SnapScreenPoint(const gdi::Point_t& point) const;
  bool HasBand() const { return m_band != nullptr; }
  const afx::Marquee_t* GetBand() const { return m_band.get(); }

 private:
  // Moves the band's corner to the snapped, confined point (erase, move,
  // draw); nothing when it is there already.
  void MoveCorner(const gdi::Point_t& point);

  Window_t& m_window;
  std::unique_ptr<afx::Marquee_t> m_band;
};

}  // namespace map
