// The nearest-feature record of a map point asks the point's icon of the
// renderers' picture lists, so it is made here.

#include "map/features/MAP_FeatureRecords.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_CategoryTables.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"

namespace map {

namespace {

// Spot heights.
constexpr std::uint32_t kSpotHeightCategory = 30;

}  // namespace

NrstFeature_t NrstFeature_t::OfMapPoint(const Nearest_t::NearestPoint_t& found, std::intptr_t imageFlag) {
  NrstFeature_t feature = OfReference(kPoint, found.ref, found.name);
  feature.type = found.point.type;
  feature.subtype = found.point.subtype;
  feature.position = geo::Position_t(found.point.position.GetLatitude(), found.point.position.GetLongitude());
  feature.imageIndex = 0;
  feature.imageFlag = imageFlag;
  if (imageFlag != 0 && found.ref.map.IsSet()) {
    const mpl::Map_t& map = found.ref.map.Get();
    const MapFeatureRecords_t& records = MapFeatureRecords_t::Instance();
    const PointIconFacts_t facts =
        MakePointIconFacts(map, found.point, records.ReadPoint(map, found.point), records.GetProductCode(map));
    ImageList_t& images = ImageListCache_t::Instance().GetThreadImageList();
    feature.imageIndex = GetPointImageIndex(facts, images);
  }
  if (imageFlag != 0 && feature.imageIndex == 0) {
    feature.imageFlag = 0;
    feature.position.Reset();
  }
  if (found.elevation.IsSet()) {
    feature.elevation = found.elevation;
    if (LookupPointCategory(GetPointCategoryTable(), found.point.type, found.point.subtype) == kSpotHeightCategory)
      feature.suffix = L", " + mat::GetUnitSettings().GetElevationConverter().FormatWithUnit(found.elevation.Get(), true, 0);
  }
  return feature;
}

}  // namespace map
