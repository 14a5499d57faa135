#pragma once
// The display layer that marks the maps of the document's map set (the
// maps chosen for a device): outlined when the product's maps are layered,
// else filled translucent.

#include <cstdint>
#include <memory>

#include "map/display/MAP_DisplayIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/maps/MAP_MapCache.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_VdbRenderer.h"

namespace tdb {
class ProductSelection_t;
}
namespace vdb {
class Database_t;
}

namespace map {

class SelectedMapDisplayLayer_t : public DisplayLayerIntf_t {
 public:
  // Everything but the canvas is borrowed; the canvas goes to the renderer.
  SelectedMapDisplayLayer_t(const vdb::Database_t& database, const tdb::ProductSelection_t& productSelection,
                            const ProjectorIntf_t& projector, MapCache_t& mapCache, ScreenMapCache_t& screenMaps,
                            CanvasIntf_t& canvas, std::int32_t canvasGroup);
  ~SelectedMapDisplayLayer_t() override;

  void FindNearest(const NearestQuery_t&, NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 2; }
  std::int32_t GetCanvasGroup() const override { return m_canvasGroup; }
  // Nothing while the map set is empty; NoProductSelected_t passes on.
  void Draw() override;

 private:
  std::unique_ptr<VdbRenderer_t> m_renderer;
  const vdb::Database_t& m_database;
  const tdb::ProductSelection_t& m_productSelection;
  const ProjectorIntf_t& m_projector;
  MapCache_t& m_mapCache;
  ScreenMapCache_t& m_screenMaps;
  std::int32_t m_canvasGroup;
};

}  // namespace map
