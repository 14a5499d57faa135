#pragma once
// The two box tools of the avoidances map: the pointer (cursor 11114)
// selects the avoidance under a click or a dragged box, a road of the
// product on show before any area; the area tool (cursor 11126) makes the
// dragged box an area avoidance named after the map area under it, or
// "Area" (11182). Both drag a 2-pixel marquee confined to the client area
// and cut to the visible map; a box of at most 10 pixels both ways is a
// click for the pointer and nothing for the area tool.

#include <array>
#include <cstdint>
#include <memory>

#include "afx/AFX_Marquee.h"
#include "gdi/GDI_Types.h"
#include "mapw/MAP_Tool.h"

namespace art {

class AvoidancesMapWindow_t;

// What both tools share: the marquee from the button's press to its
// release.
class AvoidancesBoxTool_t : public map::Tool_t {
 public:
  // Boxes up to this size count as a click.
  static constexpr float kClickPixels = 10.0f;

  AvoidancesBoxTool_t(const wxCursor& cursor, AvoidancesMapWindow_t& window);
  // Deletes the marquee.
  ~AvoidancesBoxTool_t() override;

  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  bool IsOperationPending() const override { return m_marquee != nullptr; }
  void OnMouseCaptureLost() override;

 protected:
  // The marquee's box at the release, cut to the visible map; when it is
  // not empty, the tool's act with it (the release point given). The
  // marquee goes in every case.
  void HandleRelease(const gdi::Point_t& point);
  virtual void Act(const gdi::Rect_t& box, const gdi::Point_t& release) = 0;
  AvoidancesMapWindow_t& GetWindow() const { return m_window; }

 private:
  void MoveMarquee(const gdi::Point_t& point);

  AvoidancesMapWindow_t& m_window;
  std::unique_ptr<afx::Marquee_t> m_marquee;
};

class AvoidancesPointer_t : public AvoidancesBoxTool_t {
 public:
  static constexpr unsigned kCursor = 11114;
  explicit AvoidancesPointer_t(AvoidancesMapWindow_t& window);

  // The box first, then the base.
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  // Clears the selection, then selects the first road (key order) of the
  // product on show whose leg polylines meet the client rectangle, else
  // the first area (name order) whose box meets it.
  void SelectInRect(const gdi::Rect_t& rect);

 protected:
  void Act(const gdi::Rect_t& box, const gdi::Point_t& release) override;
};

class AreaAvoidancesTool_t : public AvoidancesBoxTool_t {
 public:
  static constexpr unsigned kCursor = 11126;
  static constexpr unsigned kAreaText = 11182;
  explicit AreaAvoidancesTool_t(AvoidancesMapWindow_t& window);

  // The base first, then the box.
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  // The area of the client rectangle: inserted under its name (or a free
  // variant of it), announced, selected.
  void CreateAreaAvoidance(const gdi::Rect_t& rect);

 protected:
  void Act(const gdi::Rect_t& box, const gdi::Point_t& release) override;
};

}  // namespace art
