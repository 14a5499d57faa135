// The nearest-feature record and the nearest result of a map point ask the
// point's icon of the renderers' picture lists, so they are made here.

#include "gdi/GDI_DibSection.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/features/MAP_MapNearestResults.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_CategoryTables.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"

namespace map {

namespace {

// Spot heights.
constexpr std::uint32_t kSpotHeightCategory = 30;

// The point's icon in the calling thread's map icons, 0 none.
std::int32_t PointIconIndex(const mpl::Map_t& map, const mpl::Point_t& point) {
  // The same record source supplies both the point's record and the map's product code, because
  // the choice of icon depends on both. The resulting index counts in the icon list of the calling
  // thread.
  const MapFeatureRecords_t& records = MapFeatureRecords_t::Instance();
  const PointIconFacts_t facts = MakePointIconFacts(map, point, records.ReadPoint(map, point), records.GetProductCode(map));
  return GetPointImageIndex(facts, ImageListCache_t::Instance().GetThreadImageList());
}

}  // namespace

// The icon index is worked out once, here. GetImage and GetImageBounds only look it up again, each
// in the icon list of the thread that calls them, so the index must mean the same picture there.
MapPointNearestResult_t::MapPointNearestResult_t(const mpl::Map_t& map, const Nearest_t::NearestPoint_t& point)
    : m_map(map),
      m_name(point.name),
      m_point(point.point),
      m_elevation(point.elevation),
      m_depth(point.depth),
      m_objectRef(point.ref.objectRef),
      m_iconIndex(PointIconIndex(map, point.point)) {}

// Index 0 means the point has no icon, and then the base result's own image stands in.
// GetImageBounds makes the same choice, so image and bounds belong together.
const gdi::DibSection_t& MapPointNearestResult_t::GetImage() const {
  if (m_iconIndex == 0) return MapNearestResultBase_t::GetImage();
  return ImageListCache_t::Instance().GetThreadImageList().GetImage(static_cast<std::size_t>(m_iconIndex));
}

std::array<float, 4> MapPointNearestResult_t::GetImageBounds() const {
  if (m_iconIndex == 0) return MapNearestResultBase_t::GetImageBounds();
  const gdi::Rect_t& r = ImageListCache_t::Instance().GetThreadImageList().GetOpaqueRect(static_cast<std::size_t>(m_iconIndex));
  // The rectangle becomes left, top, right, bottom: x 2, y 3, width 10, height 12 give {2, 3, 12,
  // 15}.
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

NrstFeature_t NrstFeature_t::OfMapPoint(const Nearest_t::NearestPoint_t& found, std::intptr_t imageFlag) {
  NrstFeature_t feature = OfReference(kPoint, found.ref, found.name);
  feature.type = found.point.type;
  feature.subtype = found.point.subtype;
  feature.position = geo::Position_t(found.point.position.GetLatitude(), found.point.position.GetLongitude());
  feature.imageIndex = 0;
  feature.imageFlag = imageFlag;
  // The map reference may be unset; without a map no icon can be looked up and the index stays 0.
  if (imageFlag != 0 && found.ref.map.IsSet()) feature.imageIndex = PointIconIndex(found.ref.map.Get(), found.point);
  // An icon was asked for but none was found: the flag is cleared and the position dropped. With a
  // flag of 0 from the start, the position set above is kept.
  if (imageFlag != 0 && feature.imageIndex == 0) {
    feature.imageFlag = 0;
    feature.position.Reset();
  }
  // Every point with an elevation passes it on, but only spot heights also get it as text behind
  // the name.
  if (found.elevation.IsSet()) {
    feature.elevation = found.elevation;
    if (LookupPointCategory(GetPointCategoryTable(), found.point.type, found.point.subtype) == kSpotHeightCategory)
      feature.suffix = L", " + mat::GetUnitSettings().GetElevationConverter().FormatWithUnit(found.elevation.Get(), true, 0);
  }
  return feature;
}

}  // namespace map
