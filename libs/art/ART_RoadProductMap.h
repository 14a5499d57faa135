#pragma once
// Which map product each road avoidance of the avoidances dialog belongs to:
// the database keeps no product, so the dialog holds this map beside it and
// the map window, its pointer, the display layer and the list read it to
// show only the road avoidances of the product on show. Areas belong to no
// product.

#include <cstdint>
#include <map>

#include "vdb/records/VDB_Key.h"
#include "vdb/records/VDB_RouteId.h"

namespace art {

// Route key (in the database's name order) to the product id.
using RoadProductMap_t = std::map<vdb::RouteId_t, std::uint32_t, vdb::NameOrder_t>;

}  // namespace art
