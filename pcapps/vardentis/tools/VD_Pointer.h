#pragma once
// The selection tool: a click selects the waypoint, route or track under
// the pointer, Shift-click toggles it, a dragged rectangle selects what lies
// in it, a double click opens the item's dialog. A click on what is already
// selected starts editing it: moving a waypoint (state 4), extending a
// route before its first or after its last via point (5, 6), inserting a
// via point into a leg (7) or replacing a via point (8); the next click
// drops, each change one undo step.

#include <memory>
#include <string>

#include "tools/VD_MapToolSupport.h"
#include "afx/AFX_Marquee.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Observer.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace art {
class AutoRouter_t;
}
namespace tui {
class TaskThreadingIntf_t;
}

namespace vd {

class MapWindow_t;

class Pointer_t : public map::Tool_t, public vdb::StdObserver_t, public glo::NonCopyable_t {
 public:
  enum State_t : std::int32_t {
    kIdle = 0,
    kMoveWaypoint = 4,
    kExtendBefore = 5,
    kExtendAfter = 6,
    kInsertPoint = 7,
    kReplacePoint = 8
  };

  explicit Pointer_t(MapWindow_t& window);
  ~Pointer_t() override;

  void Activate() override;
  void Deactivate() override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnLButtonDblClk(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  const wxCursor& GetCursor() const override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  void Cancel() override;
  // The menu mode: the state.
  std::uint32_t GetToolData() const override { return static_cast<std::uint32_t>(m_state); }
  std::wstring GetStatusText() const override { return m_statusText; }
  bool IsOperationPending() const override { return m_marquee != nullptr || HasLines(); }
  void OnMouseCaptureLost() override;

  State_t GetState() const { return m_state; }
  bool HasLines() const { return m_firstLine != nullptr || m_secondLine != nullptr; }
  bool HasMarquee() const { return m_marquee != nullptr; }
  // The context menu's question in states 5 to 8: would a click at the
  // point add a via point?
  bool CanAddPointAt(const gdi::Point_t& point);
  // Where leg calculations run; null: a modal progress dialog each.
  void SetTaskThreading(std::shared_ptr<tui::TaskThreadingIntf_t> threading);

  // The route notifications (states 5 to 8 only).
  void OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) override;
  void OnRtesCleared() override;
  void OnRteErased(const vdb::RouteId_t& key) override;
  void OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) override;

 private:
  bool InMapArea(const gdi::Point_t& point) const;
  // The marquee, or the lines inside the map area, follow the point; false
  // when the point lies outside the map area without a marquee.
  bool Follow(const gdi::Point_t& point);
  void MoveMarquee(const gdi::Point_t& point);
  void EndMarquee(std::uint32_t flags, const gdi::Point_t& point);
  void SelectInRectangle(const gdi::Rect_t& rect, std::uint32_t flags);
  void SelectAtPoint(const gdi::Point_t& point, std::uint32_t flags);
  void ClickWaypoint(const vdb::Database_t::WaypointKeySet_t& hits, const gdi::Point_t& point,
                     std::uint32_t flags);
  void ClickRoute(const vdb::Database_t::RouteKeySet_t& hits, const gdi::Point_t& point,
                  std::uint32_t flags);

  void SetState(State_t state);
  void EnsureLines();
  void FollowPointer(const gdi::Point_t& point);
  void DeleteLines();
  void MakeLine(std::unique_ptr<afx::MarqueeLine_t>& line, const geo::Position_t& from);
  void DropWaypoint(std::uint32_t flags, const gdi::Point_t& point);
  void ExtendRoute(std::uint32_t flags, const gdi::Point_t& point);
  void InsertRoutePoint(std::uint32_t flags, const gdi::Point_t& point);
  void ReplaceRoutePoint(std::uint32_t flags, const gdi::Point_t& point);
  // The router of the drops over a route (the copy or the route copy).
  art::AutoRouter_t MakeRouter(vdb::Route_t& route);
  // The waypoint a click at the point stands for; false when none can.
  bool GetWaypointForPoint(const gdi::Point_t& point, vdb::WaypointId_t& key);
  // Stores the route copy as the drops of states 7 and 8 change it.
  void StoreRouteCopy();
  void Attach();
  void Detach();
  const geo::Position_t& WaypointPosition(const vdb::WaypointId_t& key, unsigned line) const;

  MapWindow_t& m_window;
  std::unique_ptr<afx::Marquee_t> m_marquee;
  State_t m_state = kIdle;
  std::wstring m_statusText;
  std::unique_ptr<afx::MarqueeLine_t> m_firstLine;
  std::unique_ptr<afx::MarqueeLine_t> m_secondLine;
  vdb::WaypointId_t m_waypointKey;
  geo::Position_t m_anchor;
  gdi::Point_t m_pressPoint;
  vdb::RouteId_t m_routeKey;
  vdb::Route_t m_routeCopy;
  // Index of the via point in the route copy (iterators would not survive
  // the copy's edits by the router).
  std::size_t m_routePosition = 0;
  vdb::TrackId_t m_trackKey;
  DatabaseAttachment_t m_attachment{*this};
  LegCalculation_t m_legs;
  wxCursor m_moveCursor;
  wxCursor m_extendCursor;
};

}  // namespace vd
