#pragma once
// The hand tool: a left drag moves the map with the pointer.

#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"

namespace map {

class Window_t;

class Hand_t : public Tool_t, public glo::NonCopyable_t {
 public:
  // The open hand (cursor 26002) at rest, the closed hand (26001) while
  // dragging.
  explicit Hand_t(Window_t& window);

  bool OnSetCursor(wxWindow& window, int hitTest, std::uint32_t message) override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  bool IsOperationPending() const override { return false; }

  // Centres the view so that the map under the last point comes under this
  // one; the point becomes the last point.
  void PanTo(const gdi::Point_t& point);

 private:
  Window_t& m_window;
  wxCursor m_openHand;
  wxCursor m_closedHand;
  gdi::Point_t m_last;
};

}  // namespace map
