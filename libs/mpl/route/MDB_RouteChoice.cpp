// Map choice of a route calculation: the order in which candidate maps are
// tried for an end point, and the enumeration of the maps that can carry the
// route.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

// Families of the two main products go first, the others by id.
std::uint32_t FamilyRank(std::uint16_t family) {
  if (family == 17) return 0;
  if (family == 22) return 1;
  // The offset keeps ids 0 and 1 behind the two ranks above, and no two families share a rank.
  return 2 + std::uint32_t{family};
}

int Before(bool a_first, bool b_first) {
  if (a_first == b_first) return 0;
  return a_first ? -1 : 1;
}

}  // namespace
}  // namespace mdb::route

// Negative when a goes first, positive when b does, 0 when no key tells them apart; the first key
// that differs decides.
int MDB_route_item_order(const MDB_route_map_item* a, const MDB_route_map_item* b) {
  if (int r = mdb::route::Before(a->filter != 0, b->filter != 0)) return r;
  if (int r = mdb::route::Before(a->basemap == 0, b->basemap == 0)) return r;
  if (a->priority != b->priority) return a->priority > b->priority ? -1 : 1;
  if (a->family != b->family) {
    // Only a's pointer is read here, and likewise for test_position below, so the items of one
    // sort need the same pointers for a consistent order.
    if (a->prefer_family)
      if (int r = mdb::route::Before(a->family == *a->prefer_family, b->family == *a->prefer_family))
        return r;
    return mdb::route::FamilyRank(a->family) < mdb::route::FamilyRank(b->family) ? -1 : 1;
  }
  if (a->product_code != b->product_code && a->product_version != b->product_version)
    return a->product_version > b->product_version ? -1 : 1;
  if (a->test_position)
    return mdb::route::Before(mdb::route::InRect(a->bounds, *a->test_position),
                              mdb::route::InRect(b->bounds, *a->test_position));
  return 0;
}

// Returns 2 when the array runs full and MDB_FAIL without a callback, with *kept and max_maps left
// at 0. One slot must stay free for the call that reports the end: three kept maps need a capacity
// of at least 4.
int MDB_route_collect_maps(MDB_route_params* params, MDB_route_enum_maps_fn enum_maps,
                           void* enum_ctx, MDB_route_item_filter_fn filter, void* filter_ctx,
                           const MDB_rect_type* start_box, const MDB_rect_type* goal_box,
                           MDB_route_map_item* items, std::uint32_t capacity,
                           std::uint32_t* kept) {
  *kept = 0;
  params->max_maps = 0;
  params->mixed_products = 0;
  if (!enum_maps) return MDB_FAIL;
  bool have_detail = false;
  std::uint16_t family = 0, product = 0;
  std::uint32_t count = 0;
  std::uint32_t routable = 0;
  for (int first = 1;; first = 0) {
    if (count >= capacity) return 2;
    MDB_route_map_item* item = &items[count];
    // A rejected candidate's slot is used again, so its old fields have to go first.
    std::memset(item, 0, sizeof *item);
    if (enum_maps(enum_ctx, first, item, start_box, goal_box, params) != 0) break;
    if (!(item->flags & MDB_ROUTE_ITEM_ROUTABLE)) continue;
    bool seen = false;
    for (std::uint32_t i = 0; i < count && !seen; ++i) seen = items[i].map_id == item->map_id;
    if (seen) continue;
    // Maps far from both ends count too: max_maps comes from this number, while *kept covers just
    // those that touch an end box.
    ++routable;
    item->filter = filter ? filter(filter_ctx, item) : 0;
    // Basemaps stay out of the product comparison, so a basemap beside one detail product is not a
    // mix.
    if (!item->basemap) {
      if (!have_detail) {
        have_detail = true;
        family = item->family;
        product = item->product_code;
      } else if (item->family != family || item->product_code != product) {
        params->mixed_products = 1;
      }
    }
    if (MDB_rect_overlap(&item->bounds, start_box) || MDB_rect_overlap(&item->bounds, goal_box)) {
      item->test_position = nullptr;
      item->prefer_family = nullptr;
      ++count;
    }
  }
  // Node ids keep node_bits for the node and the rest for the map slot.
  const std::uint32_t bits = params->node_bits >= 32 ? 0 : 32u - params->node_bits;
  // With 24 node bits 8 remain for the slot, so the limit is 255; 16 or more remaining bits give
  // 0xFFFF, the most the 16-bit cast below can hold, and none give 0.
  const std::uint64_t cap = bits >= 16 ? 0xFFFF : (std::uint64_t{1} << bits) - 1;
  params->max_maps = static_cast<std::uint16_t>(std::min<std::uint64_t>(routable, cap));
  *kept = count;
  return MDB_OK;
}
