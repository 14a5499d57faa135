/*
 * Answers availability from the shared product directory, which is loaded on first use.
 */
#include "tdb/TDB_InstalledMapProducts.h"

#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"

namespace tdb {

InstalledMapProducts_t::Availability_t InstalledMapProducts_t::Find(const vdb::Map_t& map) const {
  // Tested first because the directory itself can hold the empty product when running without
  // products is allowed.
  if (map.productId == Product_t::GetEmpty().GetId()) return Availability_t::kMapMissing;
  return ProductDir_t::Instance().HasProduct(map.productId) ? Availability_t::kAvailable
                                                             : Availability_t::kMapMissing;
}

}  // namespace tdb
