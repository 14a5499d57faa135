/*
 * Answers availability and size queries for a map by looking its product up in the process-wide
 * directory. Both methods treat the empty product as absent before asking the directory for it,
 * and neither keeps state.
 */
#include "VD_InstalledMapProducts.h"

#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Region.h"

namespace vd {

InstalledMapProducts_t::Availability_t InstalledMapProducts_t::Find(const vdb::Map_t& map) const {
  if (map.productId == tdb::Product_t::GetEmpty().GetId()) return Availability_t::kMapMissing;
  return tdb::ProductDir_t::Instance().HasProduct(map.productId) ? Availability_t::kAvailable
                                                                  : Availability_t::kMapMissing;
}

std::uint32_t InstalledMapProducts_t::GetMapSize(const vdb::Map_t& map) const {
  const tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
  if (map.productId == tdb::Product_t::GetEmpty().GetId() || !directory.HasProduct(map.productId)) return 0;
  const tdb::Region_t* region = directory.Find(map.productId).GetRegionDir().FindRegion(map.regionId);
  // The cast gives null both for a region that was not found and for one that is not a leaf, so
  // either yields 0.
  const auto* tile = dynamic_cast<const tdb::LeafRegion_t*>(region);
  return tile != nullptr ? tile->GetSize() : 0;
}

}  // namespace vd
