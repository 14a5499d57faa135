#pragma once
// The installed products as the document's map-set check asks about them.
// It joins the product directory with the document's model, so it lives in
// the program: the product library sits below the map library, which the
// document's model uses.

#include "vdb/database/VDB_DatabaseProducts.h"

namespace vd {

// A map is available when the process-wide directory holds its product
// (other than "No Map").
class InstalledMapProducts_t : public vdb::MapProductsIntf_t {
 public:
  Availability_t Find(const vdb::Map_t& map) const override;
  // The size of the product's leaf region of the map's region id.
  std::uint32_t GetMapSize(const vdb::Map_t& map) const override;
};

}  // namespace vd
