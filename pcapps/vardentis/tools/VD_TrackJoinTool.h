#pragma once
// The track join tool: a click on a track makes it the active track, the
// end nearer the click the end to join at; pointing at another track
// previews the joined track, and a click on it appends all its points,
// from its end nearer the pointer, and erases it. The joined track keeps
// the first track's key; the join is one undo step.

#include <cstdint>
#include <memory>
#include <string>

#include "tools/VD_MapToolSupport.h"
#include "VD_Selection.h"
#include "afx/AFX_Marquee.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"

namespace map {
class PopupMenu_t;
}

namespace vd {

class MapWindow_t;

class TrackJoinTool_t : public map::Tool_t, public SelectionListener_t, public glo::NonCopyable_t {
 public:
  // 0 pick the first track, 1 pick the second, 2 the button held on the
  // second.
  enum State_t : std::int32_t { kPickFirst = 0, kPickSecond = 1, kArmed = 2 };
  static constexpr std::uint32_t kMenuMode = 9;
  // The commands of menu 223 "TrackJoinTool".
  static constexpr unsigned kCancelCommand = 9216;
  static constexpr unsigned kJoinFromStartCommand = 9404;
  static constexpr unsigned kJoinFromFinishCommand = 9405;

  explicit TrackJoinTool_t(MapWindow_t& window);
  ~TrackJoinTool_t() override;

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
  bool HasOverlay() const { return m_line != nullptr || m_preview != nullptr; }
  const afx::MarqueeLine_t* GetJoinLine() const { return m_line.get(); }
  const afx::MarqueePolyline_t* GetPreview() const { return m_preview.get(); }
  // The second track is attached before the first track's first point
  // (else after its last).
  bool JoinsAtStart() const { return m_joinAtStart; }
  void UpdateFeedback(const gdi::Point_t& point);
  // Menu 223 as the tool shows it.
  static map::PopupMenu_t MakeMenu();

 private:
  bool InMapArea(const gdi::Point_t& point);
  void SetState(State_t state);
  // The tool can join: the active track has points and there is a second
  // track.
  bool CanJoin();
  // The track at the point becomes the second track, its end nearer the
  // position the connecting end.
  void TakeSecond(const vdb::TrackId_t& key, const geo::Position_t& position);
  void Join();
  void ShowJoinLine(const gdi::Point_t& point);
  void ShowJoinPreview();

  MapWindow_t& m_window;
  SelectionHearing_t m_hearing{*this};
  State_t m_state = kPickFirst;
  std::unique_ptr<afx::MarqueeLine_t> m_line;
  std::unique_ptr<afx::MarqueePolyline_t> m_preview;
  std::wstring m_statusText;
  // The second track is appended from its first point (in its own order),
  // else from its last.
  bool m_fromSecondsStart = false;
  vdb::TrackId_t m_secondKey;
  vdb::Track_t m_second;
  bool m_joinAtStart = false;
};

}  // namespace vd
