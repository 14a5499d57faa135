#pragma once
// The route tool: the first click on the map makes a route of the waypoint
// there, each further click appends the waypoint at the click with its leg
// (one undo step each), and a rubber band with the leg's distance and
// bearing follows the pointer from the last via point. Cancelling ends the
// route; one left with a single via point goes again.

#include <cstdint>
#include <memory>
#include <string>

#include "tools/VD_MapToolSupport.h"
#include "afx/AFX_Marquee.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"
#include "vdb/database/VDB_Observer.h"
#include "vdb/records/VDB_RouteId.h"

namespace tui {
class TaskThreadingIntf_t;
}

namespace vd {

class MapWindow_t;

class Router_t : public map::Tool_t, public vdb::StdObserver_t, public glo::NonCopyable_t {
 public:
  enum State_t : std::int32_t { kIdle = 0, kBuilding = 1 };

  explicit Router_t(MapWindow_t& window);
  ~Router_t() override;

  void Activate() override;
  // The route stays: it goes on when the tool is current again.
  void Deactivate() override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  void Cancel() override;
  // The menu mode: the state.
  std::uint32_t GetToolData() const override { return static_cast<std::uint32_t>(m_state); }
  std::wstring GetStatusText() const override { return m_statusText; }
  bool IsOperationPending() const override { return m_rubberBand != nullptr; }

  // The second and later clicks, and the first.
  virtual void AddViaPoint(const gdi::Point_t& point);
  virtual void StartRoute(const gdi::Point_t& point);

  State_t GetState() const { return m_state; }
  const vdb::RouteId_t& GetRouteKey() const { return m_routeKey; }
  bool HasRubberBand() const { return m_rubberBand != nullptr; }
  // The context menu's question while building: would a click at the point
  // add a via point (not the route's last one again)?
  bool CanAddPointAt(const gdi::Point_t& point);
  // Where leg calculations run; null: a modal progress dialog each.
  void SetTaskThreading(std::shared_ptr<tui::TaskThreadingIntf_t> threading);

  void OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) override;
  void OnRtesCleared() override;
  void OnRteErased(const vdb::RouteId_t& key) override;
  void OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) override;

 private:
  bool InMapArea(const gdi::Point_t& point);
  void SetState(State_t state);
  void StartRubberBand(const geo::Position_t& at);
  void EnsureRubberBand();
  void UpdateRubberBand(const gdi::Point_t& point);
  void Follow(const gdi::Point_t& point);
  // The waypoint of the route's last via point; empty without a route.
  vdb::WaypointId_t LastViaKey() const;

  MapWindow_t& m_window;
  vdb::RouteId_t m_routeKey;
  State_t m_state = kIdle;
  std::unique_ptr<afx::MarqueeLine_t> m_rubberBand;
  std::wstring m_statusText;
  geo::Position_t m_anchor;
  DatabaseAttachment_t m_attachment{*this};
  LegCalculation_t m_legs;
};

}  // namespace vd
