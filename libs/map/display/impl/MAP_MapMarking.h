#pragma once
// The choice of the maps that the selected-map and map-boundary layers
// mark: the detail maps on screen when detail maps are loaded and the view
// lies outside the product's zoom range, else the maps whose coverage
// meets the part of the view the basemap shows. The layers differ only in
// the test of a map and in how they draw it.

#include <cstdint>

#include "geo/GEO_Box.h"
#include "map/geometry/MAP_MapLine.h"
#include "map/maps/MAP_ScreenMapCache.h"

namespace tdb {
class ProductSelection_t;
}

namespace map {

class MapCache_t;
class ProjectorIntf_t;

namespace impl {

class MapMarkerIntf_t {
 public:
  virtual ~MapMarkerIntf_t() = default;
  // The box is the one the box path would search (empty when no part of
  // the screen is left to the basemap).
  virtual bool PassesScreenMap(ScreenMapCache_t::ScreenMap_t& screenMap, const geo::Box_t& box) = 0;
  virtual void DrawScreenMap(ScreenMapCache_t::ScreenMap_t& screenMap) = 0;
  virtual bool PassesMapId(std::uint32_t mapId) = 0;
  virtual void DrawRegion(const MapLineView_t& outline) = 0;
};

// Nothing while the factory's basemap is closed. The product selection's
// NoProductSelected_t passes on.
void MarkMaps(const ProjectorIntf_t& projector, MapCache_t& mapCache, ScreenMapCache_t& screenMaps,
              const tdb::ProductSelection_t& productSelection, MapMarkerIntf_t& marker);

// The geographic box of the screen rectangle that bounds the polygon; empty
// for an empty polygon.
geo::Box_t BoxOfScreenPolygon(const ProjectorIntf_t& projector, const mat::Polygon_t& polygon);

}  // namespace impl
}  // namespace map
