#pragma once
// The layer of the avoidances dialog's map: the road avoidances of the
// product on show, the area avoidances in view (they belong to every
// product), the selected one over the others, and "Start" (11172) and
// "Stop" (11173) at the ends of the selected road. It keeps nothing
// between drawings: every drawing reads the database, the road products,
// the selections afresh; the window invalidates the map when they change.
// Order 3 in group 1 (the user-data group); it offers nothing to nearest
// searches.

#include <cstdint>
#include <memory>

#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "art/ART_Renderer.h"
#include "art/ART_RoadProductMap.h"
#include "map/display/MAP_DisplayIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "tdb/TDB_ProductSelection.h"

namespace art {

class AvoidancesDisplayLayer_t : public map::DisplayLayerIntf_t {
 public:
  static constexpr std::uint32_t kStartText = 11172;
  static constexpr std::uint32_t kStopText = 11173;

  // All borrowed; the renderer is one over the projector and the canvas
  // unless a test gives its own.
  AvoidancesDisplayLayer_t(const AvoidancesDatabase_t& database, const RoadProductMap_t& roadProducts,
                           const AvoidancesSelection_t& selection, const tdb::ProductSelection_t& productSelection,
                           const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas,
                           std::unique_ptr<Renderer_t> renderer = nullptr);
  ~AvoidancesDisplayLayer_t() override;

  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 3; }
  std::int32_t GetCanvasGroup() const override { return 1; }
  // DrawAvoidances, then the labels of the selected road.
  void Draw() override;
  // Unselected roads of the product in key order, the selected road
  // (whatever its product or place), unselected areas in view in name
  // order, the selected area.
  void DrawAvoidances();

 private:
  const AvoidancesDatabase_t& m_database;
  const RoadProductMap_t& m_roadProducts;
  const AvoidancesSelection_t& m_selection;
  const tdb::ProductSelection_t& m_productSelection;
  const map::ProjectorIntf_t& m_projector;
  std::unique_ptr<Renderer_t> m_renderer;
};

}  // namespace art
