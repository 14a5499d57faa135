#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "afx/AFX_Marquee.h"
#include "gdi/GDI_Types.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"

namespace map {

class SelectorWindow_t;

// Picks map tiles of the current product: hovering outlines the tile under
// the pointer, a click toggles it, a dragged band selects (with Ctrl
// deselects) every tile it touches.
class MapTool_t : public Tool_t, public glo::NonCopyable_t {
 public:
  using RegionSet_t = std::set<std::uint32_t>;

  MapTool_t(SelectorWindow_t& window, const char* cursorName);
  ~MapTool_t() override;

  void Activate() override;
  void Deactivate() override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  std::wstring GetStatusText() const override { return m_statusText; }
  bool IsOperationPending() const override { return m_band != nullptr; }
  void OnMouseCaptureLost() override;

  void UpdateHighlight(const gdi::Point_t& point);
  void AddHighlight(const RegionSet_t& regionIds);
  void ClearHighlight();
  const RegionSet_t& GetHighlight() const { return m_highlight; }
  bool HasBand() const { return m_band != nullptr; }

 private:
  gdi::Rect_t VisibleDragRect() const;
  void MoveCorner(const gdi::Point_t& point);

  SelectorWindow_t& m_window;
  std::unique_ptr<afx::Marquee_t> m_band;
  RegionSet_t m_highlight;
  // What was outlined when the paint under way began.
  RegionSet_t m_shownBeforePaint;
  std::wstring m_statusText;
};

}  // namespace map
