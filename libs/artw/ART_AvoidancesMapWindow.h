#pragma once
// The map of the avoidances dialog: a map window over a private map
// factory that shows one routable product at a time, draws the avoidances
// of the dialog's database (art::AvoidancesDisplayLayer_t) and carries three
// tools: the pointer that selects an avoidance, the avoider that draws road
// avoidances and moves their ends, and the area tool whose dragged box
// becomes an area avoidance. It gives the tools their map services: a new
// waypoint at a point, the name of the road near a position, a name for an
// area.
//
// The dialog's template holds it as the custom control 11124 of class
// "AvoidancesMapWindow_t" (on this toolkit an unknown control that the
// dialog puts the window in). It listens to the database from construction
// to destruction. The tool commands 11114 (pointer), 11116 (avoider) and
// 11126 (area tool) reach it as menu or tool events.

#include <cstdint>
#include <memory>
#include <string>

#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "art/ART_RoadProductMap.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "mapw/MAP_Window.h"
#include "vdb/records/VDB_WaypointId.h"

namespace tui {
class TaskThreadingIntf_t;
}

namespace art {

class AreaAvoidancesTool_t;
class AvoidancesPointer_t;
class Avoider_t;

class AvoidancesMapWindow_t : public map::Window_t, public AvoidancesDatabaseListener_t {
 public:
  static constexpr int kControlId = 11124;
  enum Command_t : int {
    kPointerCommand = 11114,
    kAvoiderCommand = 11116,
    kAreaToolCommand = 11126,
  };
  // The radius of the road-name search, in the unit of the nearest-feature
  // search (semicircles).
  static constexpr std::uint32_t kRoadNameRadius = 50;

  // All three borrowed, and must outlive the window. The pointer is current.
  AvoidancesMapWindow_t(wxWindow* parent, AvoidancesDatabase_t& database, const RoadProductMap_t& roadProducts,
                        AvoidancesSelection_t& selection, wxWindowID id = kControlId);
  ~AvoidancesMapWindow_t() override;

  // ---- Tools ----
  void SelectPointerTool();
  void SelectAvoider();
  void SelectAreaTool();
  // Escape: cancels the avoider or the area tool and makes the pointer
  // current (true); false with the pointer current (the dialog then handles
  // the key itself).
  bool CancelTool();
  // The avoider, ready to start a new road avoidance with the next click.
  void BeginAddRoad();
  // The avoider, moving the start or the stop of the selected road.
  void BeginChangeStart();
  void BeginChangeStop();
  bool IsPointerCurrent() const;
  bool IsAvoiderCurrent() const;
  bool IsAreaToolCurrent() const;
  // The avoider is current with end state 0, 1 or 2.
  bool IsAddingRoad() const;
  bool IsChangingStart() const;
  bool IsChangingStop() const;
  AvoidancesPointer_t& GetPointer() { return *m_pointer; }
  Avoider_t& GetAvoider() { return *m_avoider; }
  AreaAvoidancesTool_t& GetAreaTool() { return *m_areaTool; }

  // ---- Services of the tools ----
  // A point outside the visible map area has no position:
  // glo::OutOfRange_t.
  vdb::WaypointId_t CreateWaypointAtPoint(const gdi::Point_t& point);
  // An ordinary waypoint with the database's next automatic name.
  vdb::WaypointId_t CreateWaypointAt(const geo::Position_t& position);
  // The name of the nearest routable line within kRoadNameRadius, if any
  // (virtual for tests whose maps' roads have no names).
  virtual glo::Optional_t<std::wstring> GetRoadName(const geo::Position_t& position);
  // The name of the map area under the box's centre within half the box's
  // larger side; an empty box is glo::OutOfRange_t.
  glo::Optional_t<std::wstring> GetAreaName(const geo::Box_t& box);
  // Whether the client point lies in the visible map area.
  bool IsInsideMap(const gdi::Point_t& point) const;
  // The id of the product on show; 0 without one.
  std::uint32_t GetShownProductId() const;

  AvoidancesDatabase_t& GetDatabase() { return m_database; }
  const RoadProductMap_t& GetRoadProducts() const { return m_roadProducts; }
  AvoidancesSelection_t& GetSelection() { return m_selection; }

  // How the avoider's calculation runs: the modal progress dialog unless a
  // test puts its own (borrowed; null puts the dialog back).
  void SetTaskThreading(tui::TaskThreadingIntf_t* threading) { m_threading = threading; }
  tui::TaskThreadingIntf_t& GetTaskThreading();

  // ---- Products ----
  // Nothing for the product on show; else the found items go and the
  // product is applied. The view of the product left is not stored.
  void SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) override;
  // The product at its stored view, or the default view; it does not become
  // the registry's current product.
  void ApplyProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) override;

  // ---- The database ----
  void OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) override;
  void OnAreaAvoidanceInserted(const std::wstring& name, const geo::Box_t& box) override;

 protected:
  // The base layers, then the avoidances layer.
  void CreateRenderers() override;

 private:
  // The pointer becomes current and the map is drawn again.
  void OnAvoidanceEdited();

  AvoidancesDatabase_t& m_database;
  const RoadProductMap_t& m_roadProducts;
  AvoidancesSelection_t& m_selection;
  std::unique_ptr<AvoidancesPointer_t> m_pointer;
  std::unique_ptr<Avoider_t> m_avoider;
  std::unique_ptr<AreaAvoidancesTool_t> m_areaTool;
  tui::TaskThreadingIntf_t* m_threading = nullptr;
  std::unique_ptr<tui::TaskThreadingIntf_t> m_defaultThreading;
};

}  // namespace art
