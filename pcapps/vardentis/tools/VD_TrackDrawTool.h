#pragma once
// The track draw tool: a drag with the left button draws a freehand stroke
// and a click a point, each stroke added to the end of the active track
// (the first one makes a new track "Track", made distinct), thinned to a
// point per 6 pixels of the pointer's path at the zoom where the stroke
// began, and stored as one undo step. Between strokes a rubber band runs
// from the track's last point to the pointer with its distance and
// bearing; Shift and a click on a track continue that track instead.

#include <cstdint>
#include <memory>
#include <string>

#include <wx/cursor.h>

#include "tools/VD_MapToolSupport.h"
#include "VD_Selection.h"
#include "afx/AFX_Marquee.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"
#include "vdb/records/VDB_TrackFilter.h"

namespace map {
class PopupMenu_t;
}

namespace vd {

class MapWindow_t;

class TrackDrawTool_t : public map::Tool_t, public SelectionListener_t, public glo::NonCopyable_t {
 public:
  // 0 pick a track to continue, 1 new track, 2 continue the active track
  // (rubber band), 3 a stroke in progress.
  enum State_t : std::int32_t { kPickTrack = 0, kNewTrack = 1, kContinue = 2, kStroke = 3 };
  static constexpr std::uint32_t kMenuMode = 9;
  // The commands of menu 220 "TrackDrawTool".
  static constexpr unsigned kCancelCommand = 9216;
  static constexpr unsigned kCreateNewTrackCommand = 9398;
  static constexpr unsigned kEditCurrentTrackCommand = 9403;

  explicit TrackDrawTool_t(MapWindow_t& window);
  ~TrackDrawTool_t() override;

  void Activate() override;
  void Deactivate() override;
  void Resume() override;
  void Suspend() override;
  void OnKeyDown(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t keyFlags) override;
  void OnKeyUp(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t keyFlags) override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void CancelRButton() override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  const wxCursor& GetCursor() const override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  void Cancel() override;
  std::uint32_t GetToolData() const override { return kMenuMode; }
  std::wstring GetStatusText() const override { return m_statusText; }
  bool IsOperationPending() const override { return HasOverlay(); }
  bool ShowsHoverPopups() const override { return false; }
  void OnUpdateCmdUI(wxUpdateUIEvent& command) override;

  // The window's "Begin Track" passes its click in the new-track state.
  void EnterNewTrackMode() { SetState(kNewTrack); }

  void OnActiveTrackReset() override;
  void OnActiveTrackChanged() override;

  State_t GetState() const { return m_state; }
  bool HasOverlay() const { return m_rubberBand != nullptr && m_stroke != nullptr; }
  const afx::MarqueeLine_t* GetRubberBand() const { return m_rubberBand.get(); }
  const afx::MarqueePolyline_t* GetStroke() const { return m_stroke.get(); }
  // The least ground distance (metres) between kept points of the stroke
  // in progress; 0 before the first stroke.
  double GetSpacing() const { return m_spacing; }
  // Menu 220 as the tool shows it.
  static map::PopupMenu_t MakeMenu();

 private:
  bool InMapArea(const gdi::Point_t& point);
  void SetState(State_t state);
  bool HasTrackWithPoints();
  bool HasSelectableTrack();
  void BeginNewTrack(const gdi::Point_t& point);
  void ContinueTrack(const gdi::Point_t& point);
  void BeginStroke(const gdi::Point_t& point);
  void EndStroke();
  void StartRubberBandAt(const geo::Position_t& position);
  void UpdateFeedback(const gdi::Point_t& point);
  void DiscardEmptyActiveTrack();
  // The track point the pointer stands for: its position with the maps'
  // elevation where they have one.
  vdb::Trackpoint_t PointAt(const gdi::Point_t& point);
  geo::Position_t LastPosition();

  MapWindow_t& m_window;
  SelectionHearing_t m_hearing{*this};
  State_t m_state = kNewTrack;
  State_t m_returnState = kNewTrack;
  std::unique_ptr<afx::MarqueeLine_t> m_rubberBand;
  std::unique_ptr<afx::MarqueePolyline_t> m_stroke;
  std::wstring m_statusText;
  geo::Position_t m_anchor;
  bool m_awake = false;
  wxCursor m_arrow;
  gdi::Point_t m_lastPoint;
  std::unique_ptr<vdb::DistanceFilter_t> m_filter;
  double m_spacing = 0.0;
};

}  // namespace vd
