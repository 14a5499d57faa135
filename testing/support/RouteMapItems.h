#pragma once
// The maps a test or bench offers the routing engine, as its enumeration
// callback hands them out: in the order they were added, one a call, from
// the first again when the engine asks for the first, and 1 once none is
// left.
// Header only: the includer links the map engine.

#include <cstddef>
#include <vector>

#include "mpl/MDB_pub_route.h"

namespace vdtest {

struct RouteMapItems_t {
  std::vector<MDB_route_map_item> items;
  std::size_t next = 0;

  // One call of the enumeration, for a callback whose context holds the
  // list with other things the engine's callbacks share.
  int Hand(int first, MDB_route_map_item* item) {
    if (first) next = 0;
    if (next >= items.size()) return 1;
    *item = items[next++];
    return 0;
  }
  // The enumeration callback whose context is the list.
  static int Enum(void* ctx, int first, MDB_route_map_item* item, const MDB_rect_type*, const MDB_rect_type*,
                  MDB_route_params*) {
    return static_cast<RouteMapItems_t*>(ctx)->Hand(first, item);
  }
};

}  // namespace vdtest
