#pragma once
// The track erase tool: a click on a track makes it the active track; then
// the point under the pointer is marked, and a click erases it or a drag
// from one point to another erases both and every point between, the
// remaining neighbours joined straight. A thick line shows what goes, a
// thin one the joining segment. Each erase is one undo step; erasing every
// point erases the track.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/VD_MapToolSupport.h"
#include "VD_Selection.h"
#include "afx/AFX_Marquee.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"

namespace vd {

class MapWindow_t;

class TrackEraseTool_t : public map::Tool_t, public SelectionListener_t, public glo::NonCopyable_t {
 public:
  // 0 pick a track, 1 mark points, 2 the button held on the active track.
  enum State_t : std::int32_t { kPickTrack = 0, kMark = 1, kErasing = 2 };
  static constexpr std::uint32_t kMenuMode = 9;

  explicit TrackEraseTool_t(MapWindow_t& window);
  ~TrackEraseTool_t() override;

  void Activate() override;
  void Deactivate() override;
  void Resume() override;
  void Suspend() override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void CancelRButton() override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  void Cancel() override;
  std::uint32_t GetToolData() const override { return kMenuMode; }
  std::wstring GetStatusText() const override { return m_statusText; }
  bool IsOperationPending() const override { return HasOverlay(); }
  bool ShowsHoverPopups() const override { return false; }

  void OnActiveTrackReset() override;
  void OnActiveTrackChanged() override;

  State_t GetState() const { return m_state; }
  bool HasOverlay() const { return m_bridge != nullptr && m_highlight != nullptr; }
  // The joining segment (null: none) and the points that would go.
  const afx::MarqueeLine_t* GetBridge() const { return m_bridge.get(); }
  const afx::MarqueePolyline_t* GetHighlight() const { return m_highlight.get(); }
  void UpdateFeedback(const gdi::Point_t& point);

 private:
  bool InMapArea(const gdi::Point_t& point);
  void SetState(State_t state);
  void PickTrackAt(const gdi::Point_t& point);
  void EraseMarked();
  void StoreActiveTrack();
  std::size_t PointCount();

  MapWindow_t& m_window;
  SelectionHearing_t m_hearing{*this};
  State_t m_state = kPickTrack;
  std::unique_ptr<afx::MarqueeLine_t> m_bridge;
  std::unique_ptr<afx::MarqueePolyline_t> m_highlight;
  std::wstring m_statusText;
  // The marked points' numbers in the working copy; the point count for
  // none.
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
};

}  // namespace vd
