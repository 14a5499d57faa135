#pragma once
// The track point selection tool: a click on a track makes it the active
// track; then a click on a point selects that point and a drag from one
// point to another selects the run between them, both included, for the
// Delete, Cut, Copy and Paste commands. The tool changes no document data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/VD_MapToolSupport.h"
#include "VD_Selection.h"
#include "afx/AFX_Marquee.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"

namespace map {
class PopupMenu_t;
}

namespace vd {

class MapWindow_t;

class TrackPointTool_t : public map::Tool_t, public SelectionListener_t, public glo::NonCopyable_t {
 public:
  // 0 choose a track, 1 choose points, 2 dragging (the button went down in
  // state 1, or a release found nothing).
  enum State_t : std::int32_t { kChooseTrack = 0, kChoosePoints = 1, kDragging = 2 };
  static constexpr std::uint32_t kMenuMode = 9;
  // The commands of menu 222 and what each sends to the main window.
  static constexpr unsigned kCancelCommand = 9216;
  static constexpr unsigned kDeletePointsCommand = 9409;
  static constexpr unsigned kCutPointsCommand = 9400;
  static constexpr unsigned kCopyPointsCommand = 9401;
  static constexpr unsigned kPastePointsCommand = 9402;
  static constexpr unsigned kDeleteCommand = 9190;
  static constexpr unsigned kCutCommand = 57635;
  static constexpr unsigned kCopyCommand = 57634;
  static constexpr unsigned kPasteCommand = 57637;

  explicit TrackPointTool_t(MapWindow_t& window);
  ~TrackPointTool_t() override;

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
  void OnUpdateCmdUI(wxUpdateUIEvent& command) override;

  void OnActiveTrackReset() override;
  void OnActiveTrackChanged() override;

  State_t GetState() const { return m_state; }
  bool HasOverlay() const { return m_overlay != nullptr; }
  const afx::MarqueePolyline_t* GetPreview() const { return m_overlay.get(); }
  // The point of the active track within the pick area at the window
  // point; the point count when none is, or outside the map area.
  std::size_t FindTrackpointAt(const gdi::Point_t& point);
  void UpdateFeedback(const gdi::Point_t& point);
  // Menu 222 as the tool shows it.
  static map::PopupMenu_t MakeMenu();

 private:
  bool InMapArea(const gdi::Point_t& point);
  void SetState(State_t state);
  std::size_t PointCount();
  // The run from the anchor to the drag point in track order; false when
  // there is none.
  bool GetCandidate(std::size_t& first, std::size_t& last);
  bool PickTrackAt(const gdi::Point_t& point);

  MapWindow_t& m_window;
  SelectionHearing_t m_hearing{*this};
  State_t m_state = kChooseTrack;
  std::unique_ptr<afx::MarqueePolyline_t> m_overlay;
  std::wstring m_statusText;
  // Point numbers in the working copy; the point count for none.
  std::size_t m_anchor = 0;
  std::size_t m_drag = 0;
};

}  // namespace vd
