#include "VD_InstalledMapProducts.h"

#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"

namespace vd {

InstalledMapProducts_t::Availability_t InstalledMapProducts_t::Find(const vdb::Map_t& map) const {
  if (map.productId == tdb::Product_t::GetEmpty().GetId()) return Availability_t::kMapMissing;
  return tdb::ProductDir_t::Instance().HasProduct(map.productId) ? Availability_t::kAvailable
                                                                  : Availability_t::kMapMissing;
}

}  // namespace vd
