#include "map/display/impl/MAP_MapMarking.h"

#include <vector>

#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/maps/MAP_MapCache.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"

namespace map::impl {

geo::Box_t BoxOfScreenPolygon(const ProjectorIntf_t& projector, const mat::Polygon_t& polygon) {
  if (polygon.IsEmpty()) return geo::Box_t();
  mat::Polygon_t copy(polygon);
  const mat::RectF_t bounds = copy.GetBounds();
  return projector.ScreenRectToBox(gdi::Rect_t(bounds.x, bounds.y, bounds.width, bounds.height));
}

void MarkMaps(const ProjectorIntf_t& projector, MapCache_t& mapCache, ScreenMapCache_t& screenMaps,
              const tdb::ProductSelection_t& productSelection, MapMarkerIntf_t& marker) {
  const mpl::MapFactory_t& factory = mapCache.GetMapFactory();
  if (!factory.GetBaseMap().IsOpen()) return;
  const bool detail = !mapCache.IsEmpty();
  const tdb::Product_t& product = productSelection.GetProduct();

  // Where detail maps hide the basemap, only the uncovered part of the
  // screen is the basemap's to mark maps in. When nothing is uncovered the
  // box stays empty and meets no map (the bounds of nothing would be a
  // point at the screen's corner).
  geo::Box_t box = projector.GetVisibleBox();
  if (detail && !product.GetRecord().keepBasemapVisible)
    box = BoxOfScreenPolygon(projector, screenMaps.GetUncoveredRegion());

  const gdi::Rect_t& rect = projector.GetScreenRect();
  const float corners[4] = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  if (detail && !product.IsInZoomRange(corners)) {
    for (auto it = screenMaps.Begin(), end = screenMaps.End(); it != end; ++it)
      if (marker.PassesScreenMap(**it, box)) marker.DrawScreenMap(**it);
    return;
  }

  if (box.IsEmpty()) return;
  mpl::MapsInView_t found;
  factory.FindMapsInBox(box, found);
  for (const auto& [mapId, area] : found) {
    if (!marker.PassesMapId(mapId)) continue;
    if (area.polygon.empty()) continue;
    std::vector<MapLinePoint_t> points;
    points.reserve(area.polygon.size());
    for (const geo::Position_t& p : area.polygon) points.push_back({p.GetLatitude(), p.GetLongitude()});
    const MapLineView_t outline{{area.bounds.north, area.bounds.east}, {area.bounds.south, area.bounds.west}, points};
    marker.DrawRegion(outline);
  }
}

}  // namespace map::impl
