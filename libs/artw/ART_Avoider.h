#pragma once
// The tool of the avoidances map that draws road avoidances (cursor 11116):
// a first click puts a one-point route into the avoidances database and
// starts a rubber band, the second click has the auto-router calculate the
// road between the two points with the engine's defaults (no preferences,
// no stored avoidance), trims the route to the stretch from the road's
// start to its end (maneuver kinds 22 and 23), names its ends after the
// nearest roads and keeps it as a road avoidance under a fixed name. With
// the same tool the user moves the start (cursor 11117) or the stop (11118)
// of the selected road avoidance.
//
// A calculation that gives no road keeps nothing new and shows 11174; a
// moved end that cannot be calculated leaves the avoidance as it was.

#include <cstdint>
#include <memory>

#include "afx/AFX_Marquee.h"
#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "geo/GEO_Position.h"
#include "mapw/MAP_Tool.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace art {

class AvoidancesMapWindow_t;

class Avoider_t : public map::Tool_t, public AvoidancesDatabaseListener_t {
 public:
  static constexpr unsigned kCursor = 11116;
  static constexpr unsigned kStartCursor = 11117;
  static constexpr unsigned kStopCursor = 11118;
  static constexpr unsigned kNoRoadText = 11174;
  // The maneuver kinds that mark where the calculated road begins and ends.
  static constexpr std::uint8_t kRoadStartKind = 22;
  static constexpr std::uint8_t kRoadEndKind = 23;

  enum Editing_t : std::uint32_t { kIdle = 0, kEditing = 1 };
  enum End_t : std::uint32_t { kNewAvoidance = 0, kMovingStart = 1, kMovingStop = 2 };

  explicit Avoider_t(AvoidancesMapWindow_t& window);
  // Detaches from the database and deletes the rubber band.
  ~Avoider_t() override;

  void Activate() override;
  // The end state goes back to 0 and the rubber band goes; the route being
  // drawn stays.
  void Deactivate() override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  const wxCursor& GetCursor() const override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  // A new avoidance with only its first point goes; a moved end stays as it
  // was.
  void Cancel() override;
  std::uint32_t GetToolData() const override { return m_editing; }
  bool IsOperationPending() const override { return m_rubberBand != nullptr; }

  virtual void OnSecondClick(std::uint32_t flags, const gdi::Point_t& point);
  virtual void OnFirstClick(std::uint32_t flags, const gdi::Point_t& point);

  // A road avoidance must be selected (glo::Assert_t otherwise).
  void BeginChangeStart();
  void BeginChangeStop();
  // 1 attaches to the database, 0 detaches and drops the rubber band; any
  // other value is glo::Assert_t.
  void SetEditing(std::uint32_t editing);
  void SetEnd(End_t end) { m_end = end; }
  void DeleteRubberBand() { m_rubberBand.reset(); }

  Editing_t GetEditing() const { return m_editing; }
  End_t GetEnd() const { return m_end; }
  const vdb::RouteId_t& GetRouteKey() const { return m_routeKey; }
  const geo::Position_t& GetAnchor() const { return m_anchor; }
  bool HasRubberBand() const { return m_rubberBand != nullptr; }

  // The route being drawn follows its renames.
  void OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) override;

 private:
  void BeginChange(End_t end);
  void StartRubberBand(const geo::Position_t& position);
  void MoveRubberBand(const gdi::Point_t& point);
  void RestoreRubberBand();
  // Calculates the copy's road and keeps it under the route key;
  // art::RouteAborted_t when it gives no road.
  void CalculateAvoidance(vdb::Route_t& copy);
  // After a calculation without road: a new avoidance goes, a moved one
  // stays as it was; 11174 is shown and the tool is idle.
  void AbandonCalculation(const vdb::Route_t& copy, End_t end);
  void NameAfterRoad(const vdb::WaypointId_t& key);
  void ShowNoRoad();

  AvoidancesMapWindow_t& m_window;
  AvoidancesDatabase_t& m_database;
  AvoidancesSelection_t& m_selection;
  vdb::RouteId_t m_routeKey;
  Editing_t m_editing = kIdle;
  End_t m_end = kNewAvoidance;
  std::unique_ptr<afx::MarqueeLine_t> m_rubberBand;
  geo::Position_t m_anchor;
  bool m_attached = false;
  wxCursor m_startCursor;
  wxCursor m_stopCursor;
};

}  // namespace art
