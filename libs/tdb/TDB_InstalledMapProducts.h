#pragma once
// The installed products as the document's map-set check asks about them.

#include "vdb/VDB_DatabaseProducts.h"

namespace tdb {

// A map is available when the process-wide directory holds its product
// (other than "No Map").
class InstalledMapProducts_t : public vdb::MapProductsIntf_t {
 public:
  Availability_t Find(const vdb::Map_t& map) const override;
};

}  // namespace tdb
