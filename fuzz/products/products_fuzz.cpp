// Parses the bytes as a product file and walks what it gives: every outcome
// is a product or a reason, never a read beyond the data or an allocation
// the data cannot fill.
#include <cstdint>

#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tdb::ProductFileContents_t contents;
  std::wstring reason;
  if (!tdb::ParseProductFile(data, size, L"/basemap/", contents, reason)) return 0;
  const tdb::Product_t product(contents.product, std::move(contents.regions));
  for (const tdb::LeafRegion_t* leaf : product.GetRegionDir().GetLeafRegions()) {
    (void)leaf->GetRoutingSize();
    (void)leaf->GetTextLine();
  }
  (void)tdb::ReferenceLatitudeOfBox(product.GetRecord().box);
  return 0;
}
