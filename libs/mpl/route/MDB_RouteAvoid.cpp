// The user's avoidances of a route calculation: avoided stretches of roads,
// avoided areas (against the arc's line and the road's shape), and the
// host's own cost of an arc. The roads' nodes and shapes are read in the
// search's avoidance map context, which holds one map at a time and opens
// the map of the arc tested when a test needs it.

#include <algorithm>
#include <cstdint>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

constexpr std::int32_t kAreaMargin = 0x4000;
constexpr std::int32_t kUnknownHostCost = 1800;
constexpr std::uint32_t kShapeSegments = 4096;

// Where a node lies among the road's routing nodes (1 for the first).
bool NodeIndex(MDB_work_area_tag_type* map, std::int32_t road_ref, std::uint32_t node, std::uint32_t* index) {
  if (node == MDB_ROUTE_NO_NODE) return false;
  MDB_ulnk_hdr_type road{};
  if (MDB_route_net_road(road_ref, &road, map, nullptr) != MDB_OK) return false;
  std::uint16_t candidates = 0, nodes = 0;
  if (MDB_road_count_to_node(map, node, &road, &candidates, &nodes) != MDB_OK) return false;
  *index = nodes;
  return true;
}

// The avoided part of the road as node indexes lo-hi; a node of the entry
// that is the road's end (or not found) stands for that end.
void AvoidedPart(MDB_work_area_tag_type* map, const MDB_route_avoided_road& e, std::uint32_t* lo,
                 std::uint32_t* hi) {
  if (e.flags & MDB_AVOID_WHOLE_ROAD) {
    *lo = 0;
    *hi = 0xFFFFFFFFu;
    return;
  }
  std::uint32_t a = e.index_a != 0xFFFF ? e.index_a : 0, b = e.index_b != 0xFFFF ? e.index_b : 0xFFFFFFFFu;
  if (e.index_a == 0xFFFF && map && !NodeIndex(map, e.road, e.node_a, &a)) a = 0;
  if (e.index_b == 0xFFFF && map && !NodeIndex(map, e.road, e.node_b, &b)) b = 0xFFFFFFFFu;
  *lo = std::min(a, b);
  *hi = std::max(a, b);
}

// The penalty of the avoided roads the arc's stretch overlaps; 0 none.
std::int64_t RoadPenalty(const MDB_route_params* p, const MDB_route_avoid_query* q, bool* barred) {
  *barred = false;
  if (!p->avoided_roads || q->road < 0) return 0;
  const auto* roads = static_cast<const MDB_route_avoided_road*>(p->avoided_roads);
  std::int64_t total = 0;
  for (std::uint32_t i = 0; i < p->avoided_road_count; ++i) {
    const MDB_route_avoided_road& e = roads[i];
    if (e.map_id != q->map_id || (e.road & 0xFFFFFF) != (q->road & 0xFFFFFF)) continue;
    MDB_work_area_tag_type* map = (e.flags & MDB_AVOID_WHOLE_ROAD) ? nullptr : MDB_route_avoid_map(q);
    std::uint32_t lo = 0, hi = 0;
    AvoidedPart(map, e, &lo, &hi);
    std::uint32_t from = 0, to = 0;
    bool overlaps = (e.flags & MDB_AVOID_WHOLE_ROAD) != 0;
    if (!overlaps) {
      if (!map || !NodeIndex(map, q->road, q->node_from, &from) || !NodeIndex(map, q->road, q->node_to, &to))
        continue;
      overlaps = std::max(lo, std::min(from, to)) < std::min(hi, std::max(from, to));
    }
    if (!overlaps) continue;
    if (e.penalty == -1) {
      *barred = true;
      return 0;
    }
    total += e.penalty;
  }
  return total;
}

bool SegmentMeetsBox(const scposn_type& a, const scposn_type& b, const MDB_rect_type& box) {
  if (InRect(box, a) || InRect(box, b)) return true;
  const scposn_type corners[4] = {{box.north, box.west}, {box.north, box.east}, {box.south, box.east},
                                  {box.south, box.west}};
  for (int i = 0; i < 4; ++i) {
    const scposn_type edge[2] = {corners[i], corners[(i + 1) % 4]};
    const scposn_type seg[2] = {a, b};
    scposn_type at{};
    if (MDB_segment_intersect(seg, edge, &at)) return true;
  }
  return false;
}

MDB_rect_type Grown(const MDB_rect_type& b) {
  const auto add = [](std::int32_t v, std::int32_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
  };
  return MDB_rect_type{static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{b.north} + kAreaMargin, 0x40000000)),
                       add(b.east, kAreaMargin),
                       static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{b.south} - kAreaMargin, -0x40000000)),
                       add(b.west, -kAreaMargin)};
}

// Whether the road's shape at the most detailed level meets the box;
// without a shape to read, whether the arc's line does.
bool ShapeMeetsBox(MDB_work_area_tag_type* map, MDB_uline_type* shape, std::int32_t road_ref,
                   const MDB_rect_type& box, const scposn_type& from, const scposn_type& to) {
  if (!map || !shape || road_ref < 0) return SegmentMeetsBox(from, to, box);
  const std::uint8_t level = map->search.current_level;
  map->search.current_level = map->tre.lowest_level;
  MDB_ulnk_hdr_type road{};
  road.road_ref = road_ref;
  bool meets = false;
  int st = MDB_net_read_road(map, &road, 0, nullptr, 0);
  if (st == MDB_OK) st = MDB_first_road_line(map, &road, shape, 0x7FFF);
  for (std::uint32_t n = 0; st == MDB_OK && !meets && n < kShapeSegments; ++n) {
    for (std::uint32_t i = 0; i + 1 < shape->poly.count && !meets; ++i)
      meets = SegmentMeetsBox(shape->poly.points[i], shape->poly.points[i + 1], box);
    if (shape->poly.count == 1) meets = InRect(box, shape->poly.points[0]);
    if (!meets) st = MDB_next_road_line(map, &road, shape, 0x7FFF);
  }
  map->search.current_level = level;
  if (st != MDB_OK && st != MDB_ABSENT) return SegmentMeetsBox(from, to, box);
  return meets;
}

bool AreaApplies(const MDB_route_params* p, const MDB_route_avoid_query* q) {
  if (!p->avoided_areas) return false;
  const auto* areas = static_cast<const MDB_route_avoided_area*>(p->avoided_areas);
  for (std::uint32_t i = 0; i < p->avoided_area_count; ++i) {
    const MDB_rect_type& box = areas[i].box;
    if (InRect(box, q->to)) return true;
    if (!SegmentMeetsBox(q->from, q->to, Grown(box))) continue;
    MDB_uline_type* shape = q->shape ? q->shape : q->maps ? q->maps->shape : nullptr;
    if (ShapeMeetsBox(shape ? MDB_route_avoid_map(q) : nullptr, shape, q->road, box, q->from, q->to)) return true;
  }
  return false;
}

}  // namespace
}  // namespace mdb::route

void MDB_route_avoid_attach(MDB_route_avoid_maps* maps, MDB_work_area_tag_type* map, MDB_work_area_tag_type* bridge,
                            MDB_uline_type* shape) {
  *maps = MDB_route_avoid_maps{};
  maps->map = map;
  maps->bridge = bridge;
  maps->shape = shape;
}

MDB_work_area_tag_type* MDB_route_avoid_map(const MDB_route_avoid_query* q) {
  if (q->map) return q->map;
  MDB_route_avoid_maps* m = q->maps;
  const MDB_route_map_desc* d = q->desc;
  if (!m || !d || !m->map) return nullptr;
  if (m->bridge && m->bridge->map_id == d->map_id && MDB_file_is_open(m->bridge->tre.file)) return m->bridge;
  if (m->map->map_id == d->map_id && MDB_file_is_open(m->map->tre.file)) return m->map;
  // A map that would not open is not tried again for every arc of it.
  if (m->refused_map != 0 && m->refused_map == d->map_id) return nullptr;
  if (d->map_name[0] == 0 || MDB_route_open_desc_map(d, m->map) != MDB_OK) {
    m->refused_map = d->map_id;
    return nullptr;
  }
  ++m->opened;
  return m->map;
}

std::int32_t MDB_route_avoid_cost(const MDB_route_costs* costs, const MDB_route_avoid_query* q) {
  const MDB_route_params* p = costs->params;
  bool barred = false;
  std::int64_t total = mdb::route::RoadPenalty(p, q, &barred);
  if (barred) return -1;
  if (mdb::route::AreaApplies(p, q)) {
    if (p->avoid_penalty == -1) return -1;
    total += p->avoid_penalty;
  }
  if (costs->arc_cost_cb && q->record) {
    const std::int32_t r = costs->arc_cost_cb(q->record, costs->arc_cost_data);
    if (r == -1)
      total += mdb::route::kUnknownHostCost;
    else
      total += p->cost_mode == 1 ? (std::int64_t{r} + 7) / 8 : r;
  }
  if (total == 0) return 0;
  if (p->cost_mode == 0) total *= p->reference_speed;
  if (p->cost_mode == 2) total *= costs->class0_factor;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, -0x7FFFFFFE, 0x7FFFFFFE));
}
