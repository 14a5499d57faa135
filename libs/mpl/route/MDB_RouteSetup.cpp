// Map engine, routing: one attempt of a route calculation in the caller's
// work memory. The control block, the tables of the search and the label
// store are laid out there; the ends are seeded, the search runs, pruned
// stretches of the best path are searched again, and the path is extracted
// and laid out as the route result at the head of the memory.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

constexpr std::uint32_t kCtxBytes = (std::max<std::uint32_t>(MDB_ROUTE_CTX_BYTES, sizeof(MDB_route_ctx)) + 7u) & ~7u;
constexpr std::uint32_t kStoredDescBytes = (std::max<std::uint32_t>(480, sizeof(MDB_route_map_desc)) + 7u) & ~7u;
constexpr std::uint32_t kGapLimit = 8;  // sub-searches of one second pass

// Takes `bytes` (8-aligned) from the layout; null past its end.
struct Layout {
  std::uint8_t* at;
  std::uint8_t* end;
  bool full = false;
  std::uint8_t* Take(std::uint64_t bytes) {
    const std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(at) + 7) & ~std::uintptr_t{7};
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(p);
    if (full || out > end || static_cast<std::uint64_t>(end - out) < bytes) {
      full = true;
      return nullptr;
    }
    at = out + bytes;
    return out;
  }
};

std::uint32_t* Roots(Layout& l, std::uint32_t buckets) {
  auto* r = reinterpret_cast<std::uint32_t*>(l.Take(std::uint64_t{buckets} * 8));
  if (r) std::memset(r, 0, std::uint64_t{buckets} * 4);
  return r;
}

// The distance class of an estimate (seconds in mode 1, metres in mode 0).
std::uint8_t DistanceClass(const MDB_route_params* p, std::uint32_t e) {
  static constexpr std::uint32_t kSeconds[5] = {144, 576, 4608, 18432, 73728};
  static constexpr std::uint32_t kMetres[5] = {3219, 12875, 102999, 411993, 1647969};
  if (p->cost_mode > 1) return 4;
  const std::uint32_t* bounds = p->cost_mode == 1 ? kSeconds : kMetres;
  for (std::uint8_t c = 0; c < 5; ++c)
    if (e < bounds[c]) return c;
  return 4;
}

// The ends of both directions, their estimates and the distance class.
void SetEnds(MDB_route_ctx* c, const MDB_route_end_point* start, std::uint16_t start_slot,
             const MDB_route_end_point* goal, std::uint16_t goal_slot, std::uint8_t start_level, std::uint8_t goal_level) {
  const MDB_route_params* p = c->params;
  c->ends[0] = start;
  c->ends[1] = goal;
  c->end_slot[0] = start_slot;
  c->end_slot[1] = goal_slot;
  c->origin[0] = scposn_type{start->lat, start->lon};
  c->origin[1] = scposn_type{goal->lat, goal->lon};
  const std::int32_t mean = static_cast<std::int32_t>((std::int64_t{start->lat} + goal->lat) / 2);
  MDB_route_trig_table(c->trig, mean);
  c->costs.lon_scale = std::max<std::uint32_t>(c->trig[0].factor, 1u);
  const std::uint32_t metres = MDB_route_distance(&c->origin[0], &c->origin[1], c->costs.lon_scale);
  c->long_route = metres > 250000;
  std::uint32_t e = metres;
  if (p->cost_mode == 1) e = SatU32((((std::uint64_t{metres} * c->costs.heuristic_factor) >> 9) + 1) >> 1);
  if (p->cost_mode == 2) e = SatU32(std::uint64_t{metres} * static_cast<std::uint32_t>(std::max(p->mode2_estimate_factor, 0)));
  c->distance_class = DistanceClass(p, e);
  c->costs.alt_shift = MDB_route_alt_shift(p, e);
  c->estimate = MDB_route_estimate(&c->costs, metres);
  const std::uint8_t levels[2] = {start_level, goal_level};
  for (int dir = 0; dir < 2; ++dir) {
    MDB_route_dir& d = c->dir[dir];
    std::uint32_t* snapshot = d.snapshot;
    MDB_route_label** pending = d.pending;
    d = MDB_route_dir{};
    d.snapshot = snapshot;
    d.pending = pending;
    d.target = c->ends[1 - dir];
    d.target_slot = c->end_slot[1 - dir];
    d.origin_slot = c->end_slot[dir];
    d.best_h = c->estimate;
    d.level = d.start_level = std::min<std::uint8_t>(levels[dir], p->level_count);
    d.in_bridge = c->bridge_slot != 0xFFFF && d.origin_slot == c->bridge_slot;
    c->starts_in_bridge[dir] = d.in_bridge;
  }
  c->meetings = 0;
  c->best_cost = 0;
  c->bridge_meetings = 0;
  c->bridge_stop = 0;
  c->meeting = MDB_route_meeting{};
}

// The one-step route of start and goal on one road, or on two roads that
// meet at a plain node: true with the result's header and step.
int SameRoad(MDB_route_ctx* c, const MDB_route_end_point* s, const MDB_route_end_point* g, MDB_route_result* header,
             MDB_route_step* step, bool* applies) {
  *applies = false;
  const MDB_route_params* p = c->params;
  if (s->map_id != g->map_id || p->no_shortcut != 0) return MDB_OK;
  const bool walker = p->vehicle_type == MDB_VEHICLE_PEDESTRIAN || p->vehicle_type == MDB_VEHICLE_BICYCLE;
  const MDB_route_map_desc* desc = MDB_route_get_map(c, c->end_slot[0], true);
  if (!desc) return MDB_OK;
  auto speed = [](const MDB_route_end_point* e, bool towards_b, std::uint32_t* cls, std::uint32_t* sub, int* mph) {
    const int shift = towards_b ? 19 : 12;
    *cls = e->flags >> shift & 7;
    *sub = e->flags >> (shift + 3) & 7;
    *mph = static_cast<int>(e->flags >> (shift + 6) & 1);
  };
  std::uint32_t metres = 0, time = 0, road = 0;
  std::uint8_t angle = 0;
  // Two roads: the step passes their node, on the goal road's arc from it.
  std::int32_t through = -1;
  const MDB_route_arc* onward = nullptr;
  MDB_route_arc arcs[32];
  if (s->road == g->road && s->road >= 0) {
    // Their order along the road: offsets from the road's start, then the
    // distances to its nodes.
    int order = s->road_offset < g->road_offset ? 1 : s->road_offset > g->road_offset ? -1 : 0;
    if (order == 0) order = s->distance_a < g->distance_a ? 1 : s->distance_a > g->distance_a ? -1 : 0;
    // A start moved onto a node kept one side only, as a point there needs
    // no other, and that side says nothing of the way along its road: it
    // leaves the node either way where the road's arc from the node is
    // open, and only there.
    const bool on_a = s->node_b < 0 && s->distance_a == 0 && (s->flags & MDB_END_SIDE_A);
    const bool on_b = s->node_a < 0 && s->distance_b == 0 && (s->flags & MDB_END_SIDE_B);
    bool allowed = walker || order == 0 ||
                   (!on_a && !on_b && (order > 0 ? (s->flags & MDB_END_SIDE_B) : (s->flags & MDB_END_SIDE_A)));
    if (!allowed && (on_a || on_b)) {
      MDB_route_arc leaving{};
      allowed = EndRoadArc(desc, static_cast<std::uint32_t>(on_a ? s->node_a : s->node_b), s->road, -1, order > 0,
                           &leaving) &&
                !(leaving.flags & MDB_ARC_CLOSED_FORWARD);
    }
    if (!allowed) return MDB_OK;
    const std::uint32_t units = s->road_offset > g->road_offset ? s->road_offset - g->road_offset : g->road_offset - s->road_offset;
    metres = units / 107;
    std::uint32_t cls, sub;
    int mph;
    speed(s, order >= 0, &cls, &sub, &mph);
    time = MDB_route_travel_time(&c->costs, 7, cls, 0, metres);
    road = static_cast<std::uint32_t>(s->road);
    angle = static_cast<std::uint8_t>(g->heading_a - s->heading_a);
  } else {
    // A node of both roads with at most two arcs and no restriction records.
    const std::int32_t sn[2] = {s->node_a, s->node_b}, gn[2] = {g->node_a, g->node_b};
    const std::uint32_t side[2] = {MDB_END_SIDE_A, MDB_END_SIDE_B};
    bool found = false;
    for (int i = 0; i < 2 && !found; ++i)
      for (int k = 0; k < 2 && !found; ++k) {
        if (sn[i] < 0 || sn[i] != gn[k]) continue;
        if (!walker && (!(s->flags & side[i]) || !(g->flags & side[k]))) continue;
        MDB_route_group group;
        MDB_route_node node;
        std::uint32_t count = 0, restr = 0;
        const int st = ReadNodeArcs(desc, nullptr, static_cast<std::uint32_t>(sn[i]), &group, &node, arcs, 32, &count, &restr);
        if (st) return MDB_OK;  // the search decides
        if (count > 2 || (node.flags & MDB_NODE_RESTRICTED)) continue;
        const std::uint32_t ds = i ? s->distance_b : s->distance_a, dg = k ? g->distance_b : g->distance_a;
        const std::uint32_t ms = MapUnitsToMetres(ds), mg = MapUnitsToMetres(dg);
        std::uint32_t cls, sub;
        int mph;
        speed(s, i == 1, &cls, &sub, &mph);
        time = MDB_route_travel_time(&c->costs, sub, cls, mph, ms);
        speed(g, k == 1, &cls, &sub, &mph);
        time += MDB_route_travel_time(&c->costs, sub, cls, mph, mg);
        metres = ms + mg;
        road = static_cast<std::uint32_t>(g->road) & 0xFFFFFF;
        angle = static_cast<std::uint8_t>((k ? g->heading_b : g->heading_a) + 128 - (i ? s->heading_b : s->heading_a));
        through = sn[i];
        for (std::uint32_t a = 0; a < count && !onward; ++a)
          if ((arcs[a].road & 0xFFFFFF) == road) onward = &arcs[a];
        found = true;
      }
    if (!found) return MDB_OK;
  }
  *header = MDB_route_result{};
  *step = MDB_route_step{};
  step->map_id = g->map_id;
  step->road[0] = static_cast<std::uint8_t>(road);
  step->road[1] = static_cast<std::uint8_t>(road >> 8);
  step->road[2] = static_cast<std::uint8_t>(road >> 16);
  std::memset(step->node, 0xFF, 3);
  step->flags = static_cast<std::uint32_t>(angle / 4) & 0x3F;
  step->length = metres;
  step->time = time;
  step->cost = time;
  step->speed_class = 8;
  step->sub_step = 7;
  if (through >= 0) {
    // As the search's path would give it: the node it passes and the goal
    // road's arc from there (without the node the step would read as a
    // route along one road).
    step->node[0] = static_cast<std::uint8_t>(through);
    step->node[1] = static_cast<std::uint8_t>(through >> 8);
    step->node[2] = static_cast<std::uint8_t>(through >> 16);
    if (onward) {
      step->speed_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(*onward));
      step->sub_step = onward->speed & 7;
      step->mph = (onward->speed & MDB_ARC_SPEED_MPH) ? 1 : 0;
      if (onward->flags & MDB_ARC_AGAINST) step->flags |= MDB_STEP_AGAINST;
      if (onward->speed & MDB_ARC_LOOK_AHEAD) step->flags |= MDB_STEP_LOOK_AHEAD;
    }
  }
  header->step_count = 1;
  header->length = metres;
  header->time = time;
  header->cost = time;
  *applies = true;
  return MDB_OK;
}

// An end point on a node of the path.
MDB_route_end_point EndOnNode(MDB_route_ctx* c, std::uint32_t id) {
  MDB_route_end_point e{};
  e.node_a = static_cast<std::int32_t>(id & ((1u << c->maps.node_bits) - 1));
  e.node_b = -1;
  e.road = -1;
  e.flags = MDB_END_SIDE_A | 7u << 15 | 7u << 22;
  const MDB_route_map_desc* d = MDB_route_get_map(c, static_cast<std::uint16_t>(id >> c->maps.node_bits), true);
  if (d) {
    e.map_id = d->map_id;
    MDB_route_group g{};
    MDB_route_node n{};
    n.id = static_cast<std::uint32_t>(e.node_a);
    if (MDB_route_read_node(d, &g, &n, nullptr) == MDB_OK) {
      e.lat = n.lat;
      e.lon = n.lon;
    }
  }
  return e;
}

// The node ids of the best meeting's path, start to goal, while they fit
// `capacity`: from a direction's chain (table 0 towards the start, table 1
// towards the goal).
std::uint32_t ChainNodes(MDB_route_ctx* c, int table, std::uint32_t node, std::uint32_t pred, std::uint8_t arc,
                         std::uint32_t* out, std::uint32_t capacity, bool* whole) {
  *whole = false;
  std::uint32_t n = 0;
  MDB_route_label* at = MDB_route_closed_find(c, table, node, pred, arc);
  while (at && n < capacity) {
    out[n++] = at->node;
    if ((at->store_flags & MDB_LABEL_SEED) || at->pred == MDB_ROUTE_NO_NODE) {
      *whole = (at->store_flags & MDB_LABEL_SEED) != 0;
      return n;
    }
    MDB_route_label* next = MDB_route_closed_find(c, table, at->pred, at->pred2, at->pred_arc);
    if (!next) return n;
    at = next;
  }
  return n;
}

// The arc index at node `from` that leads to node `to` (255 into another map).
int ArcIndex(MDB_route_ctx* c, std::uint32_t from, std::uint32_t to, std::uint8_t* index) {
  const std::uint32_t bits = c->maps.node_bits;
  *index = 255;
  if (!MDB_route_same_map(from, to, bits)) return MDB_OK;
  const MDB_route_map_desc* d = MDB_route_get_map(c, static_cast<std::uint16_t>(from >> bits), true);
  if (!d) return MDB_FAIL;
  MDB_route_group group;
  MDB_route_node node;
  MDB_route_arc arcs[32];
  std::uint32_t count = 0, restr = 0;
  if (int st = ReadNodeArcs(d, nullptr, from & ((1u << bits) - 1), &group, &node, arcs, 32, &count, &restr)) return st;
  for (std::uint32_t i = 0; i < count; ++i)
    if (arcs[i].target == (to & ((1u << bits) - 1))) {
      *index = arcs[i].index;
      return MDB_OK;
    }
  return MDB_FAIL;
}

// Closed labels of `table` along nodes[0..n) (n[0] the seed end): each
// names the one before as its predecessor. The first keeps the key of
// `seed` (a seed of the direction).
int InsertChain(MDB_route_ctx* c, int table, const std::uint32_t* nodes, std::uint32_t n, const MDB_route_label* seed) {
  std::uint32_t prev_pred = seed->pred;
  std::uint8_t prev_arc = seed->arc;
  std::uint32_t pred_node = MDB_ROUTE_NO_NODE;
  for (std::uint32_t i = 0; i < n; ++i) {
    MDB_route_label l{};
    l.node = nodes[i];
    if (i == 0) {
      l.pred = seed->pred;
      l.pred2 = MDB_ROUTE_NO_NODE;
      l.arc = seed->arc;
      l.pred_arc = 255;
      l.store_flags = static_cast<std::uint16_t>(MDB_LABEL_SEED | MDB_LABEL_CLASS_MASK | (table ? MDB_LABEL_BACKWARD : 0));
    } else {
      l.pred = nodes[i - 1];
      l.pred2 = pred_node;
      if (int st = ArcIndex(c, nodes[i - 1], nodes[i], &l.arc)) return st;
      l.pred_arc = prev_arc;
      l.store_flags = static_cast<std::uint16_t>(MDB_LABEL_CLASS_MASK | (table ? MDB_LABEL_BACKWARD : 0));
    }
    std::uint32_t h = 0;
    void* rec = MDB_label_record_alloc(&c->store, &h);
    if (!rec) return MDB_NO_ROOM;
    std::memcpy(rec, &l, MDB_ROUTE_CLOSED_BYTES);
    if (MDB_route_closed_insert(c, table, h) != rec) MDB_label_record_free(&c->store, h);
    pred_node = i == 0 ? seed->pred : nodes[i - 1];
    prev_pred = l.pred;
    prev_arc = l.arc;
  }
  (void)prev_pred;
  return MDB_OK;
}

void FreeTable(MDB_route_ctx* c, int table) {
  const std::uint32_t buckets = c->closed[table].bucket_mask + 1;
  for (std::uint32_t b = 0; b < buckets; ++b)
    for (std::uint32_t guard = 0; c->closed[table].roots[b] && guard <= c->store.block_count * 2u; ++guard) {
      const std::uint32_t h = c->closed[table].roots[b];
      MDB_route_closed_remove(c, table, h);
      MDB_label_record_free(&c->store, h);
    }
}

// After the search: only the closed labels on the best meeting's chains stay.
void KeepBestChains(MDB_route_ctx* c) {
  MDB_route_open_clear(c);
  MDB_route_keep_chain(c, 0, c->meeting.node, c->meeting.fwd_pred, c->meeting.fwd_arc);
  MDB_route_keep_chain(c, 1, c->meeting.node, c->meeting.bwd_pred, c->meeting.bwd_arc);
  for (std::uint32_t guard = 0; guard <= c->store.block_count && MDB_block_tree_last(&c->store.tree); ++guard) {
    const std::uint32_t before = c->store.free_blocks;
    if (MDB_route_compact(c) || c->store.free_blocks == before) break;
  }
}

// Rebuilds the stretches of the best path that pruning cut off: for the
// cut of each direction a sub-search between its end and the cut's node,
// whose path becomes the missing labels of the chain.
int SecondPass(MDB_route_ctx* c, MDB_route_stats* stats) {
  const MDB_route_meeting saved = c->meeting;
  const std::uint32_t saved_meetings = c->meetings, saved_cost = c->best_cost;
  const MDB_route_end_point* start = c->ends[0];
  const MDB_route_end_point* goal = c->ends[1];
  const std::uint16_t start_slot = c->end_slot[0], goal_slot = c->end_slot[1];
  constexpr std::uint32_t kNodes = 1024;
  for (std::uint32_t round = 0; round < kGapLimit; ++round) {
    KeepBestChains(c);
    // The cut of a direction: the last label of its chain that is no seed.
    int dir = -1;
    MDB_route_label cut{};
    for (int k = 0; k < 2 && dir < 0; ++k) {
      const std::uint32_t pred = k ? saved.bwd_pred : saved.fwd_pred;
      const std::uint8_t arc = k ? saved.bwd_arc : saved.fwd_arc;
      MDB_route_label* at = MDB_route_closed_find(c, k, saved.node, pred, arc);
      MDB_route_label* last = at;
      for (std::uint32_t guard = 0; at && guard <= c->store.block_count * 2u; ++guard) {
        last = at;
        if ((at->store_flags & MDB_LABEL_SEED) || at->pred == MDB_ROUTE_NO_NODE) break;
        at = MDB_route_closed_find(c, k, at->pred, at->pred2, at->pred_arc);
      }
      if (!last) return MDB_FAIL;
      if (!(last->store_flags & MDB_LABEL_SEED)) {
        dir = k;
        std::memcpy(&cut, last, MDB_ROUTE_CLOSED_BYTES);
      }
    }
    if (dir < 0) break;
    // The cut label's predecessor node is where the sub-search ends.
    const std::uint32_t gap = cut.pred;
    MDB_route_end_point inner = EndOnNode(c, gap);
    const std::uint16_t gap_slot = static_cast<std::uint16_t>(gap >> c->maps.node_bits);
    // Keep the main chains aside while the sub-search fills the tables.
    const std::uint32_t buckets = c->closed[0].bucket_mask + 1;
    for (int k = 0; k < 2; ++k) {
      std::memcpy(c->dir[k].snapshot, c->closed[k].roots, buckets * 4u);
      std::memset(c->closed[k].roots, 0, buckets * 4u);
    }
    MDB_route_closed_forget(c);
    c->second_pass = 1;
    if (dir == 0)
      SetEnds(c, start, start_slot, &inner, gap_slot, 0, 0);
    else
      SetEnds(c, &inner, gap_slot, goal, goal_slot, 0, 0);
    c->pruned[0] = c->pruned[1] = 0;
    int st = MDB_route_seed(c, 0, c->ends[0], c->end_slot[0]);
    if (!st) st = MDB_route_seed(c, 1, c->ends[1], c->end_slot[1]);
    if (stats) ++stats->second_pass;
    const std::int32_t old = c->percent;
    c->progress_start = old;
    c->progress_span = (100 - old) / 2;
    if (!st && c->progress_cb && !c->progress_cb(MDB_REPORT_SECOND_PASS, nullptr, nullptr, old, c->progress_ctx))
      st = MDB_FAIL;
    if (!st) st = MDB_route_search(c);
    if (st == MDB_ABSENT) st = MDB_NO_ROOM;
    // The sub-path: from the sub-search's meeting back to its start and on
    // to its goal.
    std::uint32_t* nodes = nullptr;
    std::uint32_t n = 0;
    MDB_route_label seed{};
    bool whole = false;
    std::uint32_t buffer[kNodes];
    if (!st) {
      KeepBestChains(c);
      nodes = buffer;
      bool whole_f = false, whole_b = false;
      std::uint32_t nf = ChainNodes(c, 0, c->meeting.node, c->meeting.fwd_pred, c->meeting.fwd_arc, nodes, kNodes, &whole_f);
      std::reverse(nodes, nodes + nf);
      std::uint32_t nb = 0;
      if (nf && nf < kNodes)
        nb = ChainNodes(c, 1, c->meeting.node, c->meeting.bwd_pred, c->meeting.bwd_arc, nodes + nf - 1, kNodes - nf + 1,
                        &whole_b);
      whole = whole_f && whole_b && nb;
      n = nf + (nb ? nb - 1 : 0);
      // The seed of the direction that is rebuilt.
      const int sd = dir;
      const std::uint32_t first = sd == 0 ? nodes[0] : nodes[n - 1];
      MDB_route_label* s = nullptr;
      for (std::uint32_t h = MDB_route_closed_first_of(c, sd, first); h; h = MDB_route_closed_next_of(c, sd, h)) {
        MDB_route_label* l = static_cast<MDB_route_label*>(MDB_label_record(&c->store, h));
        if (l->store_flags & MDB_LABEL_SEED) s = l;
      }
      if (!whole || !s) st = MDB_NO_ROOM;
      if (s) std::memcpy(&seed, s, MDB_ROUTE_CLOSED_BYTES);
      if (!whole && !st) st = MDB_NO_ROOM;
    }
    // The sub-search's labels go; the main chains come back.
    FreeTable(c, 0);
    FreeTable(c, 1);
    for (int k = 0; k < 2; ++k) std::memcpy(c->closed[k].roots, c->dir[k].snapshot, buckets * 4u);
    if (st) {
      c->second_pass = 0;
      return st;
    }
    // The missing labels: the sub-path from the direction's end to the gap
    // node, and the cut names the last of them as its predecessor.
    if (dir == 1) std::reverse(nodes, nodes + n);
    if (int e = InsertChain(c, dir, nodes, n, &seed)) {
      c->second_pass = 0;
      return e;
    }
    std::uint32_t h = 0;
    MDB_route_label* cl = MDB_route_closed_find(c, dir, cut.node, cut.pred, cut.arc, &h);
    if (!cl) return MDB_FAIL;
    cl->pred2 = n >= 2 ? nodes[n - 2] : seed.pred;
    if (n >= 2) {
      if (int e = ArcIndex(c, nodes[n - 2], nodes[n - 1], &cl->pred_arc)) return e;
    } else {
      cl->pred_arc = seed.arc;
    }
    c->meeting = saved;
    c->meetings = saved_meetings;
    c->best_cost = saved_cost;
  }
  c->second_pass = 0;
  SetEnds(c, start, start_slot, goal, goal_slot, 0, 0);
  c->meeting = saved;
  c->meetings = saved_meetings;
  c->best_cost = saved_cost;
  return MDB_OK;
}

// In route mode 0 the ratio of each class's default speed to its search
// speed; the average step factors of each class in both units.
void ClassTables(MDB_route_ctx* c, const MDB_route_params* p, const MDB_route_params& defaults) {
  for (int k = 0; k < 8; ++k) {
    c->class_ratio[k] = 0;
    if (p->cost_mode == 0 && p->class_speeds[k]) {
      const std::uint32_t ratio = std::uint32_t{defaults.class_speeds[k]} * 128u / p->class_speeds[k];
      if (ratio != 128) {
        c->class_ratio[k] = static_cast<std::int16_t>(std::min<std::uint32_t>(ratio, 0x7FFF));
        c->ratio_flag = 0x8000;
      }
    }
    c->class_averages[0][k] = MDB_route_class_weight(&c->costs, static_cast<std::uint32_t>(k), 7, 0);
    c->class_averages[1][k] = MDB_route_class_weight(&c->costs, static_cast<std::uint32_t>(k), 7, 1);
  }
}

// Metres of the start's way to the node it drives towards; the follow
// distance holds only for a start that can go one way.
std::uint32_t FollowDistance(const MDB_route_params* p, const MDB_route_end_point* s) {
  const bool a = (s->flags & MDB_END_SIDE_A) != 0, b = (s->flags & MDB_END_SIDE_B) != 0;
  if (p->follow_distance <= 0 || a == b || (a ? s->node_a : s->node_b) < 0) return 0;
  const std::uint32_t gone = MapUnitsToMetres(a ? s->distance_a : s->distance_b);
  const std::uint32_t d = static_cast<std::uint32_t>(p->follow_distance);
  return d > gone ? d - gone : 0;
}

}  // namespace
}  // namespace mdb::route

using namespace mdb::route;

void MDB_route_trig_table(MDB_route_trig_entry* table, std::int32_t mean_lat) {
  auto entry = [](std::int32_t lat) {
    const std::int32_t cosine = MDB_cos(lat);
    MDB_route_trig_entry e{};
    e.factor = cosine > 0 ? static_cast<std::uint32_t>(cosine) : 0u;
    e.inverse = e.factor ? (std::uint64_t{1} << 62) / e.factor : ~std::uint64_t{0};
    return e;
  };
  table[0] = entry(mean_lat);
  for (std::uint32_t k = 0; k + 1 < MDB_ROUTE_TRIG_ENTRIES; ++k)
    table[k + 1] = entry(static_cast<std::int32_t>((1u << 30) - k * (1u << 26)));
}

namespace mdb::route {
namespace {

// One set-up's control block, its memory and what it laid out there.
struct RouteSetupRun {
  MDB_route_ctx* c;
  MDB_route_params* p;
  std::uint8_t* base;
  std::uint8_t* end;
  MDB_route_map_desc* start_desc;
  const MDB_route_end_point* start;
  MDB_route_map_desc* goal_desc;
  const MDB_route_end_point* goal;
  MDB_work_area_tag_type* bridge;
  MDB_route_stats* stats;
  std::uint8_t* pool = nullptr;  // the label store, behind the fixed tables
  std::uint32_t fixed_bytes = 0;
  MDB_route_group* groups = nullptr;
  MDB_route_link* links = nullptr;
  MDB_route_map_desc* bridge_desc = nullptr;
  MDB_work_area_tag_type* product_map = nullptr;
  MDB_work_area_tag_type* avoid_map = nullptr;
};

// The fixed tables behind the control block; the pool of the label store
// takes the rest. MDB_NO_ROOM when they do not fit.
int SetupLayTables(RouteSetupRun& u, bool map_lookup, bool arc_cost) {
  MDB_route_ctx* c = u.c;
  const MDB_route_params* p = u.p;
  MDB_work_area_tag_type* bridge = u.bridge;
  Layout l{u.base + kCtxBytes, u.end};
  const std::uint32_t buckets = 1u << std::min<std::uint32_t>(p->hash_bits, 8);
  c->closed[0].roots = Roots(l, buckets);
  c->closed[1].roots = Roots(l, buckets);
  c->dir[0].snapshot = Roots(l, buckets);
  c->dir[1].snapshot = Roots(l, buckets);
  for (auto& t : c->closed) t.bucket_mask = buckets - 1;
  c->maps.slots = reinterpret_cast<MDB_route_map_desc**>(l.Take(std::uint64_t{sizeof(void*)} * p->max_maps));
  if (c->maps.slots)
    for (std::uint32_t i = 0; i < p->max_maps; ++i) c->maps.slots[i] = nullptr;
  c->maps.max_maps = p->max_maps;
  c->maps.max_open = p->open_maps;
  c->maps.spare = p->spare_descriptors;
  c->maps.node_bits = p->node_bits;
  if (p->group_cache_size)
    u.groups = reinterpret_cast<MDB_route_group*>(
        l.Take(std::uint64_t{std::max<std::uint32_t>(48, sizeof(MDB_route_group))} * p->group_cache_size));
  if (p->link_cache_size)
    u.links = reinterpret_cast<MDB_route_link*>(
        l.Take(std::uint64_t{std::max<std::uint32_t>(28, sizeof(MDB_route_link))} * p->link_cache_size));
  c->closed[2].roots = Roots(l, buckets);
  if (map_lookup && p->spare_descriptors) {
    c->spare_descs = reinterpret_cast<MDB_route_map_desc*>(l.Take(std::uint64_t{kStoredDescBytes} * p->spare_descriptors));
    if (c->spare_descs)
      for (std::uint32_t i = 0; i < p->spare_descriptors; ++i) new (&c->spare_descs[i]) MDB_route_map_desc{};
  }
  if (bridge) {
    u.bridge_desc = reinterpret_cast<MDB_route_map_desc*>(l.Take(kStoredDescBytes));
    if (u.bridge_desc) new (u.bridge_desc) MDB_route_map_desc{};
  }
  // A bridge map that is not the map of both ends: the boundary lists, as
  // long as the pending lists (the labels a direction holds back at map
  // boundaries).
  const bool other_bridge =
      bridge && (bridge->map_id != u.start_desc->map_id || bridge->map_id != u.goal_desc->map_id);
  if (other_bridge) {
    const std::uint32_t entries = std::max<std::uint8_t>(p->pending_size, 1);
    c->boundary_list_size = entries;
    for (auto& list : c->boundary_list) {
      list = reinterpret_cast<std::uint32_t*>(l.Take(std::uint64_t{4} * entries));
      if (list) std::fill(list, list + entries, MDB_ROUTE_NO_NODE);
    }
  }
  if (p->mixed_products) {
    std::uint8_t* m = l.Take(MDB_route_bridge_bytes());
    if (m) {
      u.product_map = new (m) MDB_work_area_tag_type;
      MDB_init_map_ctx(u.product_map);
    }
  }
  // The scratch list of the road searches and shapes.
  const bool avoided_roads = p->avoided_roads && p->avoided_road_count;
  const bool avoided_areas = p->avoided_areas && p->avoided_area_count;
  if (other_bridge || p->mixed_products || avoided_areas || arc_cost) {
    if (std::uint8_t* m = l.Take(std::max<std::size_t>(40, sizeof(MDB_uline_type)))) c->shape = new (m) MDB_uline_type{};
  }
  // The avoidance map context and its record.
  if (avoided_roads || avoided_areas || arc_cost) {
    u.avoid_map = u.product_map;
    if (!u.avoid_map)
      if (std::uint8_t* m = l.Take(MDB_route_bridge_bytes())) {
        u.avoid_map = new (m) MDB_work_area_tag_type;
        MDB_init_map_ctx(u.avoid_map);
      }
    if (std::uint8_t* m = l.Take(std::max<std::size_t>(112, sizeof(MDB_route_avoid_maps)))) {
      c->avoid = new (m) MDB_route_avoid_maps{};
      if (u.avoid_map) MDB_route_avoid_attach(c->avoid, u.avoid_map, bridge, avoided_areas ? c->shape : nullptr);
    }
  }
  for (int dir = 0; dir < 2; ++dir)
    c->dir[dir].pending =
        reinterpret_cast<MDB_route_label**>(l.Take(std::uint64_t{sizeof(void*)} * std::max<std::uint8_t>(p->pending_size, 1)));
  u.pool = l.Take(0);
  u.fixed_bytes = static_cast<std::uint32_t>((l.full ? u.end : l.at) - u.base);
  return l.full || !u.pool ? MDB_NO_ROOM : MDB_OK;
}

// The maps of both ends (and the bridge map), the ends, and the search; a
// start and goal on one road in driving order give the one-step route
// instead.
int SetupSearch(RouteSetupRun& u, MDB_route_result* header, MDB_route_step* one_step, bool* same_road) {
  MDB_route_ctx* c = u.c;
  MDB_route_stats* stats = u.stats;
  MDB_work_area_tag_type* bridge = u.bridge;
  std::uint16_t start_slot = 0xFFFF, goal_slot = 0xFFFF;
  int status = MDB_route_ctx_store(c, u.pool, u.end);
  if (!status) status = MDB_route_add_map(c, u.start_desc, &start_slot, false);
  if (!status) status = MDB_route_add_map(c, u.goal_desc, &goal_slot, false);
  if (!status && bridge && u.bridge_desc && MDB_file_is_open(bridge->nod.file)) {
    std::uint16_t slot = 0xFFFF;
    if (MDB_get_route_map_info(bridge, u.bridge_desc, false, false) == MDB_OK &&
        MDB_route_add_map(c, u.bridge_desc, &slot, false) == MDB_OK)
      c->bridge_slot = slot;
  }
  if (!status && c->follow_distance) {
    // The budget runs from the node the start drives towards.
    MDB_route_group group{};
    MDB_route_node node{};
    node.id = static_cast<std::uint32_t>((u.start->flags & MDB_END_SIDE_A) ? u.start->node_a : u.start->node_b);
    if (MDB_route_read_node(u.start_desc, &group, &node, nullptr) == MDB_OK)
      c->follow_from = scposn_type{node.lat, node.lon};
    else
      c->follow_distance = 0;
  }
  if (!status) {
    SetEnds(c, u.start, start_slot, u.goal, goal_slot, 0, 0);
    status = SameRoad(c, u.start, u.goal, header, one_step, same_road);
  }
  if (!status && !*same_road) {
    status = MDB_route_seed(c, 0, u.start, start_slot);
    if (!status) status = MDB_route_seed(c, 1, u.goal, goal_slot);
    if (!status) status = MDB_route_search(c);
    if (stats) stats->top_level = std::max(c->dir[0].level, c->dir[1].level);
    if (stats) {
      stats->levels[0] = c->dir[0].level;
      stats->levels[1] = c->dir[1].level;
      stats->passes = c->passes;
      stats->best_cost = c->best_cost;
      stats->meetings = c->meetings;
      stats->exhausted = c->exhausted;
    }
    if (!status && (c->pruned[0] || c->pruned[1])) status = SecondPass(c, stats);
  }
  return status;
}

// The one-step route assembled in the pool.
int SetupOneStepResult(RouteSetupRun& u, const MDB_route_result& header, const MDB_route_step& one_step,
                       std::uint8_t** result) {
  MDB_route_ctx* c = u.c;
  MDB_route_result* h = reinterpret_cast<MDB_route_result*>(u.pool);
  if (reinterpret_cast<std::uint8_t*>(h) + sizeof header + sizeof one_step > u.end) return MDB_NO_ROOM;
  *h = header;
  h->steps = reinterpret_cast<MDB_route_step*>(h + 1);
  h->steps[0] = one_step;
  c->maps.recent = nullptr;
  c->free_begin = reinterpret_cast<std::uint8_t*>(h->steps + 1);
  c->free_end = c->maps.desc_top;
  const int status = MDB_route_assemble(c, h, u.start, u.goal, MDB_ROUTE_NO_NODE, nullptr);
  if (!status) *result = u.pool;
  return status;
}

// The found path extracted, laid out as steps at the head of the pool and
// assembled.
int SetupPathResult(RouteSetupRun& u, MDB_route_result& header, MDB_route_set* route_set, std::uint8_t** result) {
  MDB_route_ctx* c = u.c;
  const MDB_route_params* p = u.p;
  MDB_route_stats* stats = u.stats;
  std::uint8_t* pool = u.pool;
  c->ctl = MDB_route_ctl{};  // fresh records from here on
  for (int k = 0; k < 8; ++k)
    if (p->estimate_speeds[k]) {
      const std::uint32_t t = p->estimate_speeds[k];
      c->costs.speeds[k].mps = static_cast<std::uint16_t>((t + 5) / 10);
      c->costs.speeds[k].time_factor = 10240 / t;
    }
  KeepBestChains(c);
  c->route_set = route_set;
  MDB_route_path_entry* list = nullptr;
  std::uint32_t boundary = MDB_ROUTE_NO_NODE;
  int status = MDB_route_extract_path(c, &c->meeting, &header, &list, c->store.free_blocks, &boundary);
  if (status) return status;
  // Room for the header at the head of the store: its blocks are the
  // store's bitmap, which the path no longer needs.
  std::uint8_t* free_byte = nullptr;
  header.crossings =
      header.crossing_count ? reinterpret_cast<MDB_route_crossing*>(pool + sizeof(MDB_route_result)) : nullptr;
  header.steps = reinterpret_cast<MDB_route_step*>(pool + sizeof(MDB_route_result) +
                                                   sizeof(MDB_route_crossing) * header.crossing_count);
  // The steps and the assembly take over the label blocks, where the
  // map table's slot entries live; a map whose descriptor the table
  // gave up in the search is opened again from its entry, so the
  // entries move under the descriptors, out of the assembly's way.
  status = MDB_route_compact_path(c, list, &header, header.step_count, &free_byte);
  if (!status) {
    if (header.crossings) std::memset(header.crossings, 0, sizeof(MDB_route_crossing) * header.crossing_count);
    c->free_begin = free_byte;
    c->free_end = MDB_route_pack_slot_entries(&c->maps, c->maps.desc_top);
    const auto began = std::chrono::steady_clock::now();
    status = MDB_route_assemble(c, &header, u.start, u.goal, boundary, nullptr);
    if (stats)
      stats->assembly_ns = static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count());
  }
  if (!status) {
    std::memcpy(pool, &header, sizeof header);
    *result = pool;
  }
  return status;
}

// The maps the search took release their files; the caller's start and
// goal descriptors stay open for the next attempt, and the caller releases
// them. Then the map contexts of the fixed tables close.
void SetupRelease(RouteSetupRun& u) {
  MDB_route_ctx* c = u.c;
  {
    const std::uint32_t keep[2] = {u.start_desc->map_id, u.goal_desc->map_id};
    if (c->maps.slots) MDB_route_release_maps(c, keep, 2);
  }
  if (c->spare_descs)
    for (std::uint32_t i = 0; i < u.p->spare_descriptors; ++i) MDB_route_desc_release(&c->spare_descs[i]);
  if (u.avoid_map && u.avoid_map != u.product_map) MDB_route_bridge_close(u.avoid_map);
  if (u.product_map) MDB_route_bridge_close(u.product_map);
  if (c->shape) MDB_poly_clear(&c->shape->poly);
}

}  // namespace
}  // namespace mdb::route

int MDB_route_setup(MDB_route_map_desc* start_desc, const MDB_route_end_point* start, MDB_route_map_desc* goal_desc,
                    const MDB_route_end_point* goal, MDB_work_area_tag_type* bridge, void* memory, std::uint32_t size,
                    MDB_route_params* params, MDB_route_stats* stats, MDB_route_map_lookup_fn map_lookup_cb,
                    void* map_lookup_ctx, MDB_route_progress_fn progress_cb, void* progress_ctx,
                    MDB_route_arc_cost_fn arc_cost_cb, void* arc_cost_data, MDB_route_set* route_set,
                    int (*jcv_cb)(void* data, int first, MDB_jcv_ctx* jcv), void* jcv_data) {
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  if (!start_desc || !start || !goal_desc || !goal || !memory) return MDB_FAIL;
  if ((start->node_a < 0 && start->node_b < 0) || (goal->node_a < 0 && goal->node_b < 0)) return MDB_ABSENT;
  // The memory, aligned (to 8, which the control block's pointers need).
  const std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t base_addr = (raw + 7) & ~std::uintptr_t{7};
  if (size < MDB_ROUTE_CTX_BYTES || size < base_addr - raw) return MDB_NO_ROOM;
  const std::uint32_t length = static_cast<std::uint32_t>((size - (base_addr - raw)) & ~3u);
  if (length < MDB_ROUTE_CTX_BYTES || length < kCtxBytes) return MDB_NO_ROOM;
  std::uint8_t* base = reinterpret_cast<std::uint8_t*>(base_addr);
  std::uint8_t* end = base + length;
  std::memset(base, 0, kCtxBytes);
  MDB_route_params* p = params ? params : &defaults;
  auto* c = new (base) MDB_route_ctx{};
  // Outside the caller's memory: its size is the caller's to decide, and
  // the filter only spares walks.
  std::uint64_t closed_filter[2 * MDB_ROUTE_CLOSED_FILTER_WORDS] = {};
  c->closed_filter = closed_filter;
  std::uint64_t find_memo[2 * MDB_ROUTE_FIND_MEMO_SLOTS] = {};
  c->find_memo = find_memo;
  c->find_memo_generation = 1;
  std::uint16_t link_filter[MDB_ROUTE_LINK_FILTER_SLOTS];
  c->params = p;
  c->class0_factor = 1;
  c->minutes = p->departure_time ? *p->departure_time : -1;
  c->date = p->departure_date;
  c->bridge_slot = 0xFFFF;
  c->progress_cb = progress_cb;
  c->progress_long_cb = nullptr;
  c->progress_ctx = progress_ctx;
  c->map_lookup_cb = map_lookup_cb;
  c->map_lookup_ctx = map_lookup_ctx;
  c->stats = &c->store_stats;
  c->jcv_cb = jcv_cb;
  c->jcv_data = jcv_data;
  MDB_route_costs_init(&c->costs, p);
  c->costs.arc_cost_cb = arc_cost_cb;
  c->costs.arc_cost_data = arc_cost_data;
  c->class0_factor = c->costs.class0_factor;
  ClassTables(c, p, defaults);
  c->follow_distance = FollowDistance(p, start);
  c->start = scposn_type{start->lat, start->lon};
  c->progress_span = 100;

  int status = MDB_OK;
  if (p->level_count > 5 || p->hash_bits > 8 || p->open_maps == 0 || !p->consumption_table || !p->speed_step_table ||
      p->node_bits == 0 || p->node_bits > 31)
    status = MDB_FAIL;

  RouteSetupRun u{c, p, base, end, start_desc, start, goal_desc, goal, bridge, stats};
  const int laid = SetupLayTables(u, map_lookup_cb != nullptr, arc_cost_cb != nullptr);
  if (laid) status = status ? status : laid;
  if (!status) {
    MDB_route_ctl_init(&c->ctl, u.groups, p->group_cache_size, u.links, p->link_cache_size);
    c->ctl.side_attribute = p->side_attribute;
    MDB_route_ctl_lend_link_filter(&c->ctl, link_filter);
    c->lookup_map = u.product_map;
    c->bridge_map = bridge;
  }
  if (stats) *stats = MDB_route_stats{};

  MDB_route_result header{};
  MDB_route_step one_step{};
  bool same_road = false;
  if (!status) status = SetupSearch(u, &header, &one_step, &same_road);
  if (stats && status != MDB_FAIL) {
    stats->block_bytes = (c->store.block_count - c->store.low_water) * c->store.block_size;
    stats->peak_blocks = static_cast<std::int32_t>(c->store.block_count - c->store.low_water);
    stats->fixed_bytes = u.fixed_bytes;
    stats->slot_bytes = c->store_stats.max_open * c->store.block_size;
    stats->maps_registered = c->maps.used;
    stats->descriptors_stored = c->maps.stored;
    stats->labels_closed = c->store_stats.closed;
    stats->peak_open = c->store_stats.max_open;
    stats->passes = c->passes;
  }

  c->closed_filter = nullptr;
  c->find_memo = nullptr;
  c->ctl.link_filter = nullptr;
  // The result behind the fixed tables.
  std::uint32_t result_size = 0;
  std::uint8_t* result = nullptr;
  if (!status) {
    status = same_road ? SetupOneStepResult(u, header, one_step, &result)
                       : SetupPathResult(u, header, route_set, &result);
    if (result) {
      MDB_route_result* r = reinterpret_cast<MDB_route_result*>(result);
      result_size = static_cast<std::uint32_t>(sizeof(MDB_route_result) + sizeof(MDB_route_crossing) * r->crossing_count +
                                               sizeof(MDB_route_step) * r->step_count);
    }
  }
  SetupRelease(u);
  const MDB_route_progress_fn cb = c->progress_cb;
  void* cb_ctx = c->progress_ctx;
  c->~MDB_route_ctx();
  if (!status && result) {
    // The result moves to the head of the memory.
    auto* r = reinterpret_cast<MDB_route_result*>(result);
    const std::ptrdiff_t shift = result - base;
    if (r->crossings) r->crossings = reinterpret_cast<MDB_route_crossing*>(reinterpret_cast<std::uint8_t*>(r->crossings) - shift);
    r->steps = reinterpret_cast<MDB_route_step*>(reinterpret_cast<std::uint8_t*>(r->steps) - shift);
    std::memmove(base, result, result_size);
    if (cb && !cb(MDB_REPORT_PROGRESS, nullptr, nullptr, 100, cb_ctx)) status = MDB_FAIL;
  }
  return status;
}
