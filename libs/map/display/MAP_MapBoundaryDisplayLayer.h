#pragma once
// The display layer that outlines (or fills) the coverage of the product's
// maps while the window around it wants map boundaries shown: the detail
// maps on screen, or else the maps in view whose map image files the
// product has. It draws in the map group, between the user-mode layer and
// the labels.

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

namespace map {

class MapBoundaryDisplayLayer_t : public DisplayLayerIntf_t {
 public:
  // What is drawn; asked again for every map.
  class Client_t {
   public:
    virtual ~Client_t() = default;
    virtual bool ShowBoundaries() const = 0;
    virtual bool FillBoundaries() const = 0;
  };

  // Everything but the canvas is borrowed; the canvas goes to the renderer.
  MapBoundaryDisplayLayer_t(const tdb::ProductSelection_t& productSelection, const ProjectorIntf_t& projector,
                            MapCache_t& mapCache, ScreenMapCache_t& screenMaps, const Client_t& client,
                            CanvasIntf_t& canvas);
  ~MapBoundaryDisplayLayer_t() override;

  void FindNearest(const NearestQuery_t&, NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 2; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  // Nothing while the client wants neither outlines nor fills;
  // NoProductSelected_t passes on.
  void Draw() override;

 private:
  std::unique_ptr<VdbRenderer_t> m_renderer;
  const tdb::ProductSelection_t& m_productSelection;
  const ProjectorIntf_t& m_projector;
  MapCache_t& m_mapCache;
  ScreenMapCache_t& m_screenMaps;
  const Client_t& m_client;
};

}  // namespace map
