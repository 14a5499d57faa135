// Look-ahead checks of the route search: whether following a marked road
// would lead back to the road its chain began at within a few kilometres.

#include <cstdint>

#include "mpl/MDB_pub_route.h"

namespace {

constexpr std::uint32_t kLookAheadNodes = 256;
constexpr std::uint32_t kLookAheadArcs = 4;

bool OpenInDirection(void* user, const MDB_route_arc* arc) {
  const int direction = *static_cast<const int*>(user);
  return !(arc->flags & (direction ? MDB_ARC_CLOSED_BACKWARD : MDB_ARC_CLOSED_FORWARD));
}

std::uint8_t ChainCounter(const MDB_route_label* l) { return static_cast<std::uint8_t>(l->arc_word >> 24); }

}  // namespace

void MDB_route_chain_count(const MDB_route_label* parent, MDB_route_label* child, int marker) {
  std::uint32_t counter = 0;
  if (child->search_flags & MDB_LABEL_RESTRICTED_ARC)
    counter = 0;
  else if ((parent->search_flags & MDB_LABEL_RESTRICTED_ARC) && marker != -1)
    counter = 1;
  else if (ChainCounter(parent) != 0)
    counter = ChainCounter(parent) == 255 ? 255u : ChainCounter(parent) + 1u;
  child->arc_word = (child->arc_word & 0xFFFFFF) | counter << 24;
}

int MDB_route_look_ahead(const MDB_route_chain_ref* start, const MDB_route_chain_ref* ref,
                         int direction, std::uint32_t level, const MDB_route_map_desc* desc,
                         const MDB_route_costs* costs, MDB_route_ctl* ctl, std::uint8_t* result) {
  *result = 0;
  const std::uint64_t limit = std::uint64_t{costs->params->loop_check_km} * 1000;
  std::uint32_t node = static_cast<std::uint32_t>(start->node);
  std::uint32_t road = static_cast<std::uint32_t>(start->road);
  std::uint32_t from = MDB_ROUTE_NO_NODE;
  std::uint64_t distance = 0;
  (void)level;  // the walk keeps to its road whatever the arcs' levels
  for (std::uint32_t step = 0; step < kLookAheadNodes && distance <= limit; ++step) {
    MDB_route_group group{};
    MDB_route_node at{};
    at.id = node;
    int st = MDB_route_read_node(desc, &group, &at, ctl);
    if (st == 2 || st == 3) return MDB_OK;
    if (st) return st;
    MDB_route_arc arcs[kLookAheadArcs];
    std::uint32_t count = 0, restr = 0;
    int dir = direction;
    st = MDB_route_read_arcs(desc, ctl, &at, &group, 0, arcs, kLookAheadArcs, &count, &restr,
                             OpenInDirection, &dir, false);
    if (st == 2 || st == 3) return MDB_OK;
    if (st) return st;
    // The arc back to where the walk came from is not a way on.
    const MDB_route_arc* onward[kLookAheadArcs];
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < count && i < kLookAheadArcs; ++i)
      if (arcs[i].target != from) onward[n++] = &arcs[i];
    // The boundary continuation would go on in another map here; without it
    // a node at the map's edge ends the walk like a road that ends.
    if (n == 0) return MDB_OK;
    const MDB_route_arc* arc = n == 1 ? onward[0] : nullptr;
    for (std::uint32_t i = 0; !arc && i < n; ++i)
      if (MDB_route_arc_matches(onward[i], road, -1)) arc = onward[i];
    if (!arc || arc->target == MDB_ROUTE_NO_NODE) return MDB_OK;
    MDB_route_node far{};
    MDB_route_group far_group{};
    far.id = arc->target;
    st = MDB_route_read_node(desc, &far_group, &far, ctl);
    if (st == 2 || st == 3) return MDB_OK;
    if (st) return st;
    const scposn_type far_end{far.lat, far.lon};
    MDB_route_avoid_query avoid{};
    avoid.map_id = desc->map_id;
    avoid.road = static_cast<std::int32_t>(arc->road & 0xFFFFFF);
    avoid.node_from = node;
    avoid.node_to = arc->target;
    avoid.from = scposn_type{at.lat, at.lon};
    avoid.to = far_end;
    if (MDB_route_avoid_cost(costs, &avoid) == -1) return MDB_OK;
    road = arc->road;
    distance += arc->length;
    if (ref->road >= 0 && (road & 0xFFFFFF) == (static_cast<std::uint32_t>(ref->road) & 0xFFFFFF) &&
        desc->map_id == ref->map_id) {
      const std::uint32_t back = MDB_route_distance(&ref->position, &far_end, costs->lon_scale);
      const bool ref_nearer = MDB_route_distance(&start->position, &ref->position, costs->lon_scale) <
                              MDB_route_distance(&start->position, &far_end, costs->lon_scale);
      const std::uint64_t corrected = ref_nearer ? (distance > back ? distance - back : 0) : distance + back;
      *result = corrected < limit ? 1 : 0;
      return MDB_OK;
    }
    from = node;
    node = arc->target;
  }
  return MDB_OK;
}
