#pragma once
// The track divide tool: a click on a track makes it the active track;
// then the part from the track point under the pointer to the track's end
// is shown as the part a division would split off, and a click there
// divides the track. The first part keeps the track's key, the second
// becomes a new track (named "Track", made distinct) and the active track,
// all one undo step. Only interior points divide.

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

class TrackDivideTool_t : public map::Tool_t, public SelectionListener_t, public glo::NonCopyable_t {
 public:
  // 0 choose a track, 1 choose the division point, 2 armed (the button
  // went down on a division point).
  enum State_t : std::int32_t { kChooseTrack = 0, kChoosePoint = 1, kArmed = 2 };
  // The context-menu mode: no tool items.
  static constexpr std::uint32_t kMenuMode = 9;

  explicit TrackDivideTool_t(MapWindow_t& window);
  ~TrackDivideTool_t() override;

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
  bool IsOperationPending() const override { return m_overlay != nullptr; }
  bool ShowsHoverPopups() const override { return false; }

  void OnActiveTrackReset() override;
  void OnActiveTrackChanged() override;

  State_t GetState() const { return m_state; }
  bool HasOverlay() const { return m_overlay != nullptr; }
  // The preview of the part a division would split off; null: none.
  const afx::MarqueePolyline_t* GetPreview() const { return m_overlay.get(); }
  // Only an interior point of the active track divides it.
  bool HasDivisionPoint() const;
  // The status text and the preview for the pointer at the point.
  void UpdateFeedback(const gdi::Point_t& point);

 private:
  bool InMapArea(const gdi::Point_t& point);
  void SetState(State_t state);
  void Divide();
  // The selection of the current document, which hears this tool.
  Selection_t& GetSelection();

  MapWindow_t& m_window;
  SelectionHearing_t m_hearing{*this};
  State_t m_state = kChooseTrack;
  std::unique_ptr<afx::MarqueePolyline_t> m_overlay;
  std::wstring m_statusText;
  // The division point's number in the active track's working copy; the
  // point count when there is none.
  std::size_t m_divisionPoint = 0;
  // While the tool divides, the selection's news are its own doing.
  bool m_dividing = false;
};

}  // namespace vd
