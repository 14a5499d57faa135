// Road snapping: a position onto the nearest suitable road of a map, found
// in growing rings, preferring a named road, with the road's routing nodes
// on either side of the point, the distances and arrival headings to them
// and which sides may be driven.

#include <algorithm>
#include <utility>
#include <vector>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace {

constexpr std::uint32_t kPreferBonus = 1070;  // about 10 m
constexpr std::uint32_t kOntoNode = 384;
constexpr std::uint32_t kCandidates = 4;

struct RoadNode {
  std::uint32_t id;
  scposn_type at;
  std::uint32_t offset;  // along the road
};

// The routing nodes of the road in order, with their distance along it.
// The nodes are found first and then placed along the road in one walk of
// its polylines, which every node's own walk would decode again. Every node
// of the road counts: an end beyond a cut-off would be tied to the last node
// kept. The walk is bounded by the node count the road's record gives (the
// iterator checks it against the record's length) or, for packed networks,
// by the iterator's own bound on the network's size.
int RoadNodes(MDB_work_area_tag_type* ctx, const MDB_route_map_desc* desc, MDB_ulnk_hdr_type* road,
              MDB_uline_type* line, std::uint32_t mode, std::vector<RoadNode>* out) {
  out->clear();
  MDB_road_node_iter_type iter{};
  iter.road = road;
  std::uint32_t node = MDB_NO_NODE;
  int st = MDB_road_nodes_first(ctx, &iter, &node);
  const std::uint64_t bound = iter.packed_open ? std::uint64_t{ctx->nod.section1_length} + 1 : iter.count + 1u;
  for (std::uint64_t steps = 0; st == MDB_OK; ++steps) {
    if (steps > bound) return MDB_FAIL;
    if (node != MDB_NO_NODE) {
      MDB_route_group g{};
      MDB_route_node n{};
      n.id = node;
      if (int e = MDB_route_read_node(desc, &g, &n, nullptr)) return e;
      out->push_back(RoadNode{node, {n.lat, n.lon}, 0});
    }
    st = MDB_road_nodes_next(ctx, &iter, &node);
  }
  if (st != MDB_OK && st != MDB_ABSENT) return st;
  if (out->empty()) return MDB_OK;
  const std::uint32_t count = static_cast<std::uint32_t>(out->size());
  std::vector<scposn_type> at(count);
  std::vector<std::uint32_t> offsets(count);
  for (std::uint32_t i = 0; i < count; ++i) at[i] = (*out)[i].at;
  if (int e = MDB_road_locate_points(ctx, road->road_ref, at.data(), count, line, static_cast<std::uint16_t>(mode),
                                     offsets.data(), nullptr))
    return e;
  for (std::uint32_t i = 0; i < count; ++i) (*out)[i].offset = offsets[i];
  return MDB_OK;
}

// Arrival heading at `at` coming from the other node of the road: the
// node's arc of this road towards `other` leaves at (stored heading - 128),
// so arriving the other way is the stored byte itself.
bool ArcHeading(const MDB_route_map_desc* desc, std::uint32_t at, std::uint32_t other,
                std::int32_t road, std::uint8_t* heading) {
  MDB_route_arc arc{};
  if (!mdb::route::EndRoadArc(desc, at, road, static_cast<std::int32_t>(other), true, &arc)) return false;
  *heading = arc.heading;
  return true;
}

}  // namespace

void MDB_set_search_area(MDB_work_area_tag_type* ctx, const scposn_type* p, std::int32_t radius,
                         std::int32_t inner) {
  MDB_set_search_ring(ctx, p, radius, inner);
}

int MDB_road_locate(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                    MDB_road_locator* loc) {
  return MDB_road_locate_point(ctx, loc->road_ref, &loc->point, line, static_cast<std::uint16_t>(mode),
                               &loc->distance, &loc->length);
}

std::int32_t MDB_route_metres_to_units(std::uint32_t metres) {
  const std::uint64_t units = std::uint64_t{metres} * 107;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(units, 1u << 30));
}

std::uint32_t MDB_route_snap_rings(std::uint32_t metres, std::int32_t* outer, std::uint32_t capacity) {
  const std::int64_t r = MDB_route_metres_to_units(metres);
  std::int64_t f = std::min<std::int64_t>(r, 42800);
  std::uint32_t n = 0;
  for (; n < capacity; ++n) {
    outer[n] = static_cast<std::int32_t>(f);
    if (f >= r) return n + 1;
    f = std::min(5 * f, r);
  }
  return n;
}

std::uint8_t MDB_route_heading(const scposn_type* from, const scposn_type* to) {
  const std::int64_t dlat = std::int64_t{to->lat} - from->lat;
  const std::int64_t dlon = std::int64_t{to->lon} - from->lon;
  if (dlat == 0 && dlon == 0) return 0;
  const std::int32_t mid = static_cast<std::int32_t>((std::int64_t{from->lat} + to->lat) / 2);
  const std::int64_t dx = (dlon * MDB_cos(mid)) >> 31;
  // Half-size vectors keep the angle function inside 32 bits.
  const std::int32_t angle = MDB_angle(static_cast<std::int32_t>(dx / 2), static_cast<std::int32_t>(dlat / 2));
  return static_cast<std::uint8_t>(64 - (static_cast<std::uint32_t>(angle) >> 24));
}

bool MDB_route_candidate_compare(const MDB_nearest_line_type* a, const MDB_nearest_line_type* b) {
  return a->distance < b->distance;
}

bool MDB_route_rank_preferred(MDB_nearest_line_type* c, const bool* preferred, std::uint32_t count) {
  bool any = false;
  std::uint32_t rank = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!preferred[i] || c[i].distance == 0xFFFFFFFF) continue;
    any = true;
    std::uint32_t d = c[i].distance;
    if (d < kPreferBonus) {
      d = ++rank;
    } else {
      d -= kPreferBonus;
      if (d <= rank) d = ++rank;
    }
    c[i].distance = d;
  }
  if (any)
    std::stable_sort(c, c + count, [](const MDB_nearest_line_type& a, const MDB_nearest_line_type& b) {
      return MDB_route_candidate_compare(&a, &b);
    });
  return any;
}

int MDB_route_snap_ring(MDB_work_area_tag_type* ctx, const MDB_route_snap_query* q, MDB_uline_type* line,
                        std::uint32_t mode, MDB_nearest_line_type* cands, std::uint32_t count) {
  std::int32_t rings[16];
  const std::uint32_t n = MDB_route_snap_rings(q->radius, rings, 16);
  const scposn_type p{q->lat, q->lon};
  const MDB_rect_type rect = ctx->search.rect, exclusion = ctx->search.exclusion;
  int st = MDB_ABSENT;
  std::int32_t inner = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    MDB_set_search_area(ctx, &p, rings[i], inner);
    st = MDB_nearest_lines(ctx, &p, line, mode, cands, count, nullptr);
    if (st == MDB_OK && cands[0].distance <= static_cast<std::uint32_t>(rings[i])) break;
    if (st != MDB_OK && st != MDB_ABSENT) break;
    st = MDB_ABSENT;
    inner = rings[i];
  }
  ctx->search.rect = rect;
  ctx->search.exclusion = exclusion;
  return st;
}

int MDB_route_snap_candidate(MDB_work_area_tag_type* ctx, const MDB_route_map_desc* desc,
                             const MDB_route_snap_query* q, MDB_uline_type* line, std::uint32_t mode,
                             const MDB_nearest_line_type* cand, MDB_route_end_point* e) {
  const std::uint32_t keep = e->flags & (0x200u | 0xFC000000u);
  *e = MDB_route_end_point{};
  e->flags = keep;
  e->node_a = e->node_b = -1;
  e->road = -1;
  e->map_id = ctx->map_id;
  e->lat = cand->point.lat;
  e->lon = cand->point.lon;
  e->candidate_distance = static_cast<std::int32_t>(cand->distance);
  e->line_ref = cand->id;
  e->segment = cand->segment;
  e->point = cand->segment;
  e->point_lat = static_cast<std::uint32_t>(cand->start.lat);
  e->point_lon = static_cast<std::uint32_t>(cand->start.lon);
  if (cand->road_ref < 0) return MDB_ABSENT;
  // Where the point lies along the road.
  MDB_road_locator loc{cand->road_ref, cand->point, 0, 0};
  if (int st = MDB_road_locate(ctx, line, mode, &loc)) return st;
  e->road_offset = loc.distance;
  MDB_ulnk_hdr_type road{};
  MDB_road_attr_type attr{};
  if (int st = MDB_route_net_road(cand->road_ref, &road, ctx, &attr)) return st;
  e->road = cand->road_ref;
  // The part of the road the candidate's line is: the route points read the
  // road's line by part and point.
  {
    MDB_ulnk_hdr_type walk = road;
    std::uint32_t part = 0;
    if (MDB_road_line_index(ctx, &walk, cand->id, &part) == MDB_OK && part <= 0x7FFF)
      e->segment = static_cast<std::uint16_t>(part);
  }
  e->label = static_cast<std::uint32_t>(road.names[0].label_offset);
  std::uint32_t speed_class = attr.speed & 7;
  if (q->params && (q->params->side_attribute == 1 || q->params->side_attribute == 2)) {
    std::uint8_t first = 0, second = 0;
    if (MDB_road_get_dir_speeds(ctx, &road, &first, &second) == MDB_OK)
      speed_class = (q->params->side_attribute == 1 ? first : second) & 7;
  }
  const std::uint32_t sub_step = 7;  // the class speed
  e->flags |= (attr.k7 ? 1u : 0u) | (std::uint32_t{attr.link_kind} & 7) << 3 |
              (std::uint32_t{attr.road_class} & 7) << 6 | (attr.k4 ? 1u << 11 : 0u) | speed_class << 12 |
              sub_step << 15 | speed_class << 19 | sub_step << 22;
  // The road's routing nodes around the point.
  std::vector<RoadNode> nodes;
  if (int st = RoadNodes(ctx, desc, &road, line, mode, &nodes)) return st;
  const std::uint32_t count = static_cast<std::uint32_t>(nodes.size());
  std::int32_t a = -1, b = -1;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (nodes[i].offset <= e->road_offset) {
      a = static_cast<std::int32_t>(i);
    } else {
      b = static_cast<std::int32_t>(i);
      break;
    }
  }
  e->nodes_before = static_cast<std::int16_t>(a + 1);
  e->node_b_index = static_cast<std::int16_t>(a + 2);
  if (a >= 0) {
    e->node_a = static_cast<std::int32_t>(nodes[a].id);
    e->flags |= MDB_END_SIDE_A;
  }
  if (b >= 0) {
    e->node_b = static_cast<std::int32_t>(nodes[b].id);
    e->flags |= MDB_END_SIDE_B;
  }
  // One-way links and the one-way and speed-limit records of the stretch
  // between the two nodes. A start leaves the point towards a node, a goal
  // is reached from one: the way a one-way stretch bars is the side towards
  // node A for a start and the side of node B for a goal.
  if (a >= 0 && b >= 0 && q->params) {
    MDB_route_segment_eval seg{};
    if (int st = MDB_route_segment_restrictions(q->params, desc, nodes[a].id, nodes[b].id, &seg)) return st;
    bool barred_to_a = seg.closed[0] != 0, barred_to_b = seg.closed[1] != 0;
    MDB_route_arc ab{};
    const bool walker = q->params->vehicle_type == MDB_VEHICLE_PEDESTRIAN;
    if (q->end_role != MDB_SNAP_OTHER && !walker &&
        mdb::route::EndRoadArc(desc, nodes[a].id, cand->road_ref, static_cast<std::int32_t>(nodes[b].id), true, &ab)) {
      barred_to_b = barred_to_b || (ab.flags & MDB_ARC_CLOSED_FORWARD);
      barred_to_a = barred_to_a || (ab.flags & MDB_ARC_CLOSED_BACKWARD);
    }
    if (q->end_role == MDB_SNAP_GOAL) std::swap(barred_to_a, barred_to_b);
    // A point on a node drives none of the stretch: the bar of the way to
    // that node is no bar, and the node's other roads stay open to it (it
    // becomes the node below). A point past the node is not moved back
    // against the bar.
    const bool onto_a = !q->keep_point && e->road_offset == nodes[a].offset;
    const bool onto_b = !q->keep_point && !onto_a && nodes[b].offset == e->road_offset;
    if (barred_to_a && !onto_a) e->flags &= ~MDB_END_SIDE_A;
    if (barred_to_b && !onto_b) e->flags &= ~MDB_END_SIDE_B;
    const int shift[2] = {12, 19};
    for (int dir = 0; dir < 2; ++dir) {
      if (!seg.limited[dir]) continue;
      const std::uint32_t cls = e->flags >> shift[dir] & 7, step = e->flags >> (shift[dir] + 3) & 7;
      if (seg.speed_class[dir] < cls || (seg.speed_class[dir] == cls && seg.sub_step[dir] < step))
        e->flags = (e->flags & ~(0x3Fu << shift[dir])) | std::uint32_t{seg.speed_class[dir]} << shift[dir] |
                   std::uint32_t{seg.sub_step[dir]} << (shift[dir] + 3);
    }
  }
  // The heading check against the bearing of the snapped segment.
  if (q->heading_valid) {
    const std::uint8_t d = static_cast<std::uint8_t>(q->heading - MDB_route_heading(&cand->start, &cand->end));
    const bool across = mdb::route::InBand(d, 32, 96) || mdb::route::InBand(d, 160, 224);
    if (b >= 0 ? !mdb::route::InBand(d, 80, 176) : across) e->flags &= ~MDB_END_SIDE_A;
    if (a >= 0 ? mdb::route::InBand(d, 49, 207) : across) e->flags &= ~MDB_END_SIDE_B;
  }
  if (!(e->flags & (MDB_END_SIDE_A | MDB_END_SIDE_B))) return MDB_ABSENT;
  const scposn_type here{e->lat, e->lon};
  if (a >= 0) {
    e->distance_a = e->road_offset >= nodes[a].offset ? e->road_offset - nodes[a].offset : 0;
    if (b < 0 || !ArcHeading(desc, nodes[a].id, nodes[b].id, cand->road_ref, &e->heading_a))
      e->heading_a = MDB_route_heading(&here, &nodes[a].at);
  }
  if (b >= 0) {
    e->distance_b = nodes[b].offset >= e->road_offset ? nodes[b].offset - e->road_offset : 0;
    if (a < 0 || !ArcHeading(desc, nodes[b].id, nodes[a].id, cand->road_ref, &e->heading_b))
      e->heading_b = MDB_route_heading(&here, &nodes[b].at);
  }
  // Within 384 units of a usable node the point becomes that node; the
  // other side goes.
  auto onto = [&](std::uint32_t side, std::uint32_t* distance, const RoadNode& node, std::uint32_t other_side,
                  std::int32_t* other) {
    if (!(e->flags & side) || *distance >= kOntoNode) return false;
    e->flags &= ~other_side;
    if (*distance) e->flags |= MDB_END_MOVED;
    *distance = 0;
    *other = -1;
    e->lat = node.at.lat;
    e->lon = node.at.lon;
    return true;
  };
  if (!q->keep_point) {
    const bool moved = a >= 0 && onto(MDB_END_SIDE_A, &e->distance_a, nodes[a], MDB_END_SIDE_B, &e->node_b);
    if (!moved && b >= 0) onto(MDB_END_SIDE_B, &e->distance_b, nodes[b], MDB_END_SIDE_A, &e->node_a);
  }
  return MDB_OK;
}

int MDB_route_snap(MDB_work_area_tag_type* ctx, const MDB_route_map_desc* desc,
                   const MDB_route_snap_query* q, MDB_uline_type* line, std::uint32_t mode,
                   MDB_nearest_line_type* candidate_io, MDB_route_end_point* end) {
  const std::uint8_t level = ctx->search.current_level;
  ctx->search.current_level = ctx->tre.lowest_level;
  MDB_nearest_line_type cands[kCandidates];
  std::uint32_t n = 0;
  int st = MDB_OK;
  if (q->candidate) {
    cands[0] = *q->candidate;
    n = 1;
  } else {
    st = MDB_route_snap_ring(ctx, q, line, mode, cands, kCandidates);
    while (st == MDB_OK && n < kCandidates && cands[n].distance != 0xFFFFFFFF) ++n;
  }
  if (st == MDB_OK && n > 1 && q->preferred_label != 0 && q->preferred_label != 0xFFFFFFFF) {
    bool preferred[kCandidates] = {};
    for (std::uint32_t i = 0; i < n; ++i) {
      MDB_ulnk_hdr_type road{};
      if (cands[i].road_ref < 0 || MDB_route_net_road(cands[i].road_ref, &road, ctx, nullptr)) continue;
      for (const MDB_road_name_type& name : road.names)
        preferred[i] = preferred[i] || static_cast<std::uint32_t>(name.label_offset) == q->preferred_label;
    }
    MDB_route_rank_preferred(cands, preferred, n);
  }
  bool accepted = false;
  MDB_route_snap_query relaxed = *q;
  for (int pass = 0; st == MDB_OK && !accepted && pass < 2; ++pass) {
    if (pass == 1) {
      if (!q->heading_valid) break;
      relaxed.heading_valid = 0;
    }
    for (std::uint32_t i = 0; i < n && !accepted; ++i) {
      const int s = MDB_route_snap_candidate(ctx, desc, &relaxed, line, mode, &cands[i], end);
      if (s == MDB_OK) {
        accepted = true;
        *candidate_io = cands[i];
        end->chosen_distance = cands[i].distance;
      } else if (s != MDB_ABSENT) {
        st = s;
      }
    }
  }
  ctx->search.current_level = level;
  if (st != MDB_OK) return st;
  return accepted ? MDB_OK : MDB_ABSENT;
}
