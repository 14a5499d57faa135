// Route path assembly: the extracted steps become the route. One pass over
// the steps opens each step's map, marks where the route changes maps and
// fills the crossing records, classifies the manoeuvre at each node from the
// routing network, attaches junction views and settles the manoeuvres of
// neighbouring steps; then lengths become metres and are summed with the
// travel times and costs, the host may adjust the times, and the crossings
// are split into the points the map search layer shows.
//
// Everything lives in the route work memory: the scratch block at the top
// of the free region behind the steps, inserted steps growing towards it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

static_assert(sizeof(MDB_route_assembly_scratch) <= MDB_ROUTE_ASSEMBLY_BYTES);

namespace mdb::route {
namespace {

constexpr std::uint32_t kNone24 = 0xFFFFFF;

std::int64_t Road(const MDB_route_step& s) {
  const std::uint32_t r = MDB_route_step_road(s);
  return r == kNone24 ? -1 : static_cast<std::int64_t>(r);
}
bool Against(const MDB_route_step& s) { return (s.flags & MDB_STEP_AGAINST) != 0; }
bool IsCrossingKind(std::uint8_t kind) { return kind == MDB_MAN_LEAVE_MAP || kind == MDB_MAN_ENTER_MAP; }

const MDB_route_map_desc* DescOf(MDB_route_ctx* c, std::uint32_t map_id) {
  const std::uint16_t slot = MDB_route_find_map_slot(&c->maps, map_id);
  if (slot == 0xFFFF) return nullptr;
  return MDB_route_get_map(c, slot, true);
}

bool InBridge(const MDB_route_ctx* c, std::uint32_t map_id) {
  if (!c->bridge_map || c->bridge_slot == 0xFFFF || !c->maps.slots || c->bridge_slot >= c->maps.max_maps) return false;
  const MDB_route_map_desc* d = c->maps.slots[c->bridge_slot];
  return d && d->map_id == map_id;
}

// The arcs of a node of a map (the first `capacity` of them).
int ReadArcs(MDB_route_ctx* c, const MDB_route_map_desc* desc, std::uint32_t node, MDB_route_node* out,
             MDB_route_arc* arcs, std::uint32_t capacity, std::uint32_t* count) {
  MDB_route_group group;
  MDB_route_node n;
  std::uint32_t restr = 0;
  const int st = ReadNodeArcs(desc, &c->ctl, node, &group, &n, arcs, capacity, count, &restr);
  if (out) *out = n;
  return st;
}

// The arc of `road` leaving `node` with the direction bit `against`.
int LeavingHeading(MDB_route_ctx* c, const MDB_route_map_desc* desc, std::uint32_t node, std::uint32_t road, bool against,
               std::uint8_t* heading) {
  MDB_route_arc arcs[30];
  std::uint32_t count = 0;
  if (int st = ReadArcs(c, desc, node, nullptr, arcs, 30, &count)) return st;
  std::uint32_t k = 0;
  if (MDB_route_find_arc_dir(arcs, count, road, against, &k) != MDB_OK) return MDB_ABSENT;
  *heading = arcs[k].heading;
  return MDB_OK;
}

// Crossing records and angles.
struct Crossings {
  MDB_route_crossing* records;
  std::uint32_t reserved;
  std::uint32_t index;
  std::uint8_t heading;  // the crossing function's heading output
  std::uint8_t type;     // of the last kind-20 step
};

// What the assembly loop carries from one step to the next.
struct Previous {
  std::int64_t road = -1;
  std::uint32_t map_id = 0;  // of the road
  bool against = false;
  std::uint8_t kind = 0;  // manoeuvre kind of the step before
  std::uint8_t road_class = 0, speed_class = 0, road_kind = 0;
  bool flag5 = false, flag8 = false;
  std::uint8_t angle = 0;
  std::uint32_t length = 0;
  bool single_leaving = false;
  bool continuation = false;  // the road has a following record
  std::int32_t label = -1;
  bool stretch_test = false;  // of the stretch the step before left by
  std::uint32_t chain_mark = 0;
};

// The route ahead of step i's leaving arc as chain records name it: the
// nodes of the steps after step i+1 in one map, each with the road it is
// reached on (a chain has at most 32 nodes).
constexpr std::uint32_t kChainAhead = 32;
struct ChainAhead {
  std::uint32_t nodes[kChainAhead];
  std::uint32_t roads[kChainAhead];
  MDB_route_chain_ahead ahead{};

  const MDB_route_chain_ahead* Fill(const MDB_route_result* r, std::uint32_t i, std::uint32_t countdown) {
    std::uint32_t n = 0;
    for (std::uint32_t k = i + 2; k < r->step_count && n < kChainAhead; ++k) {
      const MDB_route_step& at = r->steps[k];
      const MDB_route_step& before = r->steps[k - 1];
      if (at.map_id != r->steps[i].map_id || MDB_route_step_node(at) == kNone24 ||
          MDB_route_step_road(before) == kNone24)
        break;
      nodes[n] = MDB_route_step_node(at);
      roads[n] = MDB_route_step_road(before);
      ++n;
    }
    ahead = MDB_route_chain_ahead{nodes, roads, n, countdown};
    return &ahead;
  }
};

// A road's attributes as the manoeuvres read them.
struct RoadFacts {
  std::uint8_t road_class = 0, speed_class = 0, kind = 0;
  bool flag5 = false, flag7 = false, flag8 = false;
  bool continuation = false;  // the road has a following record
  std::int32_t label = -1;    // the first label reference
};

// Reads road `road` of the current map's road records; false when the map
// is known by its routing network alone or the road cannot be read (the
// caller keeps what the arcs say). A pedestrian walks a roundabout as an
// ordinary road.
bool ReadRoadFacts(MDB_route_assembly_scratch* s, std::int64_t road, bool pedestrian, RoadFacts* out) {
  if (!s->map_open || !s->current || road < 0) return false;
  MDB_ulnk_hdr_type rec{};
  if (MDB_route_net_road(static_cast<std::int32_t>(road), &rec, s->current, nullptr) != MDB_OK) return false;
  MDB_road_attr_type attr{};
  std::uint8_t kind = 0, continuation = 0;
  if (MDB_net_road_attributes(s->current, &rec, &attr, &kind, &continuation) != MDB_OK) return false;
  out->road_class = attr.road_class;
  out->speed_class = attr.speed;
  out->kind = kind;
  if (pedestrian && out->kind == MDB_ROAD_KIND_ROUNDABOUT) out->kind = 0;
  out->flag5 = attr.k5 != 0;
  out->flag7 = attr.k7 != 0;
  out->flag8 = attr.k8 != 0;
  out->continuation = continuation != 0;
  out->label = rec.names[0].label_offset;
  return true;
}

// The road kinds of the roads at a junction, read once per road of the
// current map (a small cache: a node's roads repeat along the route).
struct KindCache {
  MDB_route_assembly_scratch* s;
  bool pedestrian;
  std::uint32_t map = 0xFFFFFFFFu;
  std::uint32_t roads[32] = {};
  std::uint8_t kinds[32] = {};
  bool known[32] = {};
  std::uint8_t Kind(std::uint32_t road) {
    if (!s->map_open || s->current_id != map) {
      map = s->current_id;
      std::fill(std::begin(known), std::end(known), false);
    }
    const std::uint32_t slot = road & 31u;
    if (known[slot] && roads[slot] == road) return kinds[slot];
    RoadFacts f;
    const std::uint8_t kind = ReadRoadFacts(s, road, pedestrian, &f) ? f.kind : 0;
    roads[slot] = road;
    kinds[slot] = kind;
    known[slot] = true;
    return kind;
  }
};
std::uint8_t CachedKind(void* data, std::uint32_t road) { return static_cast<KindCache*>(data)->Kind(road); }
bool CachedRoundabout(void* data, std::uint32_t road) {
  return static_cast<KindCache*>(data)->Kind(road) == MDB_ROAD_KIND_ROUNDABOUT;
}

void ClearSteps(MDB_route_result* r) {
  for (std::uint32_t i = 0; i < r->step_count; ++i) {
    r->steps[i].manoeuvre = 0;
    r->steps[i].lat = 0;
    r->steps[i].lon = 0;
  }
}

// Opens room for one step at `at` (steps at..count-1 move up).
bool InsertStep(MDB_route_result* r, std::uint32_t at, const void* work_end) {
  const std::uint8_t* end = reinterpret_cast<const std::uint8_t*>(r->steps + r->step_count + 1);
  if (end > static_cast<const std::uint8_t*>(work_end)) return false;
  std::memmove(r->steps + at + 1, r->steps + at, sizeof(MDB_route_step) * (r->step_count - at));
  ++r->step_count;
  return true;
}

void ClearWord28(MDB_route_step& s) {
  s.speed_class = 0;
  s.sub_step = 0;
  s.mph = 0;
  s.unused2 = 0;
}

// Map islands: a step whose map differs from both neighbours' is entered
// and left at two steps of its own.
int SplitIslands(MDB_route_result* r, const void* work_end) {
  for (std::uint32_t i = 2; i < r->step_count; ++i) {
    const std::uint32_t m = r->steps[i - 1].map_id;
    if (m == r->steps[i - 2].map_id || m == r->steps[i].map_id) continue;
    if (!InsertStep(r, i, work_end)) return MDB_NO_ROOM;
    r->steps[i] = r->steps[i - 1];
    MDB_route_step& first = r->steps[i - 1];
    first.length = first.time = first.cost = 0;
    ClearWord28(first);
    ++i;
  }
  return MDB_OK;
}

// The sums of the steps into the header (lengths to metres).
void Sums(MDB_route_ctx* c, MDB_route_result* r) {
  std::uint64_t length = r->start_length, time = r->start_time,
                cost = std::uint64_t{r->start_cost} + r->junction_cost;
  for (std::uint32_t i = 0; i < r->step_count; ++i) {
    MDB_route_step& s = r->steps[i];
    if (i + 1 < r->step_count) {
      const std::uint32_t m = static_cast<std::uint32_t>((((std::uint64_t{s.length} * 40076594u) >> 31) + 1) >> 1);
      s.length = m;
      const std::uint32_t f = s.speed_class <= 7 ? c->costs.speeds[s.speed_class].time_factor : 1;
      s.time = SatU32(std::uint64_t{s.time} + ((((std::uint64_t{m} * f) >> 9) + 1) >> 1));
      const std::uint32_t cls = std::min<std::uint32_t>(s.speed_class, 7);
      const std::uint32_t t = MDB_route_travel_time(&c->costs, s.sub_step, cls, s.mph, m);
      s.cost = SatU32(std::uint64_t{t} * MDB_route_class_weight(&c->costs, cls, s.sub_step, s.mph));
    }
    length += s.length;
    time += s.time;
    cost += s.cost;
    ClearWord28(s);
  }
  r->length = SatU32(length);
  r->time = SatU32(time);
  r->cost = SatU32(cost);
}

bool LeftHand(void* data, std::uint32_t map_id) {
  const MDB_route_map_desc* d = DescOf(static_cast<MDB_route_ctx*>(data), map_id);
  return d && (d->format_flags & 0x100) != 0;
}
bool NoFlag7(void*, const MDB_route_step*) { return false; }

// The heading of a node's arc whose reverse bit differs from (`differ`) or
// equals `against`, among the first two arcs.
bool FirstArcHeading(MDB_route_ctx* c, const MDB_route_map_desc* desc, std::uint32_t node, bool against, bool differ,
                     MDB_route_node* out, std::uint8_t* heading, int* status) {
  MDB_route_arc arcs[2];
  std::uint32_t count = 0;
  int st = ReadArcs(c, desc, node, out, arcs, 2, &count);
  if (st == MDB_ABSENT) {
    st = MDB_OK;
    count = 0;
  }
  *status = st;
  if (st) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const bool rev = (arcs[k].flags & MDB_ARC_AGAINST) != 0;
    if ((rev != against) == differ) {
      *heading = arcs[k].heading;
      return true;
    }
  }
  return false;
}

// Metres along the heading at which the search looks for the road across
// a boundary.
constexpr std::uint32_t kCrossingLookOffset = 10;

// Whether the route's last step is the goal itself: the goal lies on the
// step's node, where the route ends and the driver does nothing more.
bool ArrivedAtStep(const MDB_route_ctx* c, const MDB_route_result* r, std::uint32_t i) {
  const MDB_route_end_point* g = c->ends[1];
  if (!g || i + 1 != r->step_count) return false;
  const std::int64_t node = MDB_route_step_node(r->steps[i]);
  return (g->node_a == node && g->distance_a == 0) || (g->node_b == node && g->distance_b == 0);
}

bool MeetsNode(const MDB_route_end_point& road, std::uint32_t node) {
  return (road.node_a >= 0 && static_cast<std::uint32_t>(road.node_a) == node) ||
         (road.node_b >= 0 && static_cast<std::uint32_t>(road.node_b) == node);
}

// Fills the crossing record and step `index` from the road found across
// the boundary at `position`; `node` the path's node to meet.
int FillCrossing(MDB_route_ctx* c, MDB_route_assembly_scratch* s, MDB_work_area_tag_type* map_ctx,
                 const MDB_route_map_desc* desc, const MDB_route_node& at, std::uint8_t mode, std::uint8_t heading,
                 bool heading_valid, std::uint32_t radius, MDB_route_crossing* x, MDB_route_step& step,
                 std::uint32_t node, std::uint8_t* heading_out) {
  const scposn_type position{at.lat, at.lon};
  MDB_route_end_point& road = s->crossing_road;
  road = MDB_route_end_point{};
  const bool extended = MDB_route_max_arc_level(&at) == 0;
  if (int st = MDB_route_find_crossing_road(c->params, c->shape, map_ctx, desc, &position, &road, mode, heading,
                                            heading_valid, radius, extended, false))
    return st;
  // The search found the road across the boundary a little way along the
  // route's heading; at the node itself the nearest road may be another
  // one that ends there (a road along the maps' edge), which does not lead
  // to the path's node. Then the road is sought where the search found it.
  if (!MeetsNode(road, node) && heading_valid) {
    const std::uint8_t onward = mode == 0 ? static_cast<std::uint8_t>(heading + 128) : heading;
    const scposn_type moved = MDB_route_offset_position(&position, onward, kCrossingLookOffset);
    MDB_route_end_point again{};
    if (MDB_route_find_crossing_road(c->params, c->shape, map_ctx, desc, &moved, &again, mode, heading, heading_valid,
                                     radius, extended, false) == MDB_OK &&
        MeetsNode(again, node))
      road = again;
  }
  x->lat = road.lat;
  x->lon = road.lon;
  x->line_ref = road.line_ref;
  x->segment = static_cast<std::int16_t>(road.segment);
  if (road.road >= 0) Put24(step.road, static_cast<std::uint32_t>(road.road) & kNone24);
  std::uint8_t h;
  std::uint32_t speed;
  if (road.node_a >= 0 && static_cast<std::uint32_t>(road.node_a) == node) {
    step.length = road.distance_a;
    x->next_point = static_cast<std::int16_t>(road.point);
    h = road.heading_a;
    speed = road.flags >> 12;
  } else if (road.node_b >= 0 && static_cast<std::uint32_t>(road.node_b) == node) {
    step.length = road.distance_b;
    x->next_point = static_cast<std::int16_t>(road.point + 1);
    h = road.heading_b;
    speed = road.flags >> 19;
    x->flags |= 1u << 6;
  } else {
    return MDB_FAIL;
  }
  step.speed_class = static_cast<std::uint8_t>(speed & 7);
  step.sub_step = static_cast<std::uint8_t>((speed >> 3) & 7);
  step.mph = static_cast<std::uint8_t>((speed >> 6) & 1);
  *heading_out = static_cast<std::uint8_t>(h - 128);
  return MDB_OK;
}

// The crossing type of kind-20 step i and its record.
int CrossStep(MDB_route_ctx* c, MDB_route_assembly_scratch* s, MDB_route_result* r, std::uint32_t i,
              bool boundary, Crossings* x, const MDB_route_end_point* start) {
  MDB_route_step& step = r->steps[i];
  const MDB_route_map_desc* a = DescOf(c, step.map_id);
  const MDB_route_map_desc* b = DescOf(c, r->steps[i + 1].map_id);
  if (!a || !b) return MDB_FAIL;
  const std::uint8_t type =
      MDB_route_crossing_type(a, b, InBridge(c, step.map_id), InBridge(c, r->steps[i + 1].map_id), boundary);
  step.manoeuvre = static_cast<std::uint8_t>(MDB_MAN_LEAVE_MAP | type << 5);
  x->type = type;
  if (type == 0) return MDB_OK;
  // The set-up reserved a record for every crossing of these types; one
  // more would overwrite the steps behind the records.
  if (x->index >= x->reserved) return MDB_FAIL;
  MDB_route_crossing* rec = &x->records[x->index];
  *rec = MDB_route_crossing{};
  const std::uint32_t radius = (type == 1 || type == 2) ? static_cast<std::uint32_t>(std::max(c->params->bridge_search_radius, 0)) : 100u;
  const MDB_route_map_desc* bridge_desc = c->bridge_slot != 0xFFFF ? MDB_route_get_map(c, c->bridge_slot, true) : nullptr;
  (void)start;
  switch (type) {
    case 1:
      return MDB_route_cross_into_map(c->bridge_map, bridge_desc, radius, rec, r, i, &x->heading, c, s);
    case 2:
      return MDB_route_cross_at_node(s, i, c, c->bridge_map, bridge_desc, radius, rec, r, &x->heading);
    case 3:
      if (int st = MDB_route_open_desc_map(b, &s->far_map)) return st;
      return MDB_route_cross_into_map(&s->far_map, b, radius, rec, r, i, &x->heading, c, s);
    default:
      return MDB_route_cross_at_node(s, i, c, s->map_open ? s->current : nullptr, a, radius, rec, r, &x->heading);
  }
}

// Whether the turn at step i can read anything from its stretches: the
// manoeuvre takes only their segment attribute bits and stretch tests, which
// come from the roads' per-segment data. A road without any leaves them all
// clear, so the stretches' walks over the roads' nodes and shapes are needed
// only where a road of the turn has such data or its record cannot be read.
bool TurnStretchesCount(MDB_work_area_tag_type* map, const MDB_route_result* r, std::uint32_t i) {
  for (std::uint32_t from = i > 0 ? i - 1 : i; from <= i && from + 1 < r->step_count; ++from) {
    const std::uint32_t road = MDB_route_step_road(r->steps[from]);
    if (road == kNone24) continue;
    MDB_ulnk_hdr_type record{};
    std::uint32_t offset = 0;
    bool has = false, second = false;
    if (MDB_route_net_road(static_cast<std::int32_t>(road), &record, map, nullptr) != MDB_OK ||
        MDB_net_road_segments(map, &record, &offset, &has, &second) != MDB_OK || has)
      return true;
  }
  return false;
}

}  // namespace
}  // namespace mdb::route

using namespace mdb::route;

std::uint8_t MDB_route_crossing_type(const MDB_route_map_desc* a, const MDB_route_map_desc* b, bool a_is_bridge,
                                     bool b_is_bridge, bool boundary) {
  if (a_is_bridge) return 2;
  if (b_is_bridge) return 1;
  if (a->product_code != b->product_code || a->family != b->family) return boundary ? 4 : 3;
  return 0;
}

std::uint8_t MDB_route_crossing_angle(std::uint8_t angle) { return angle < 32 || angle >= 225 ? 0 : angle; }

int MDB_route_open_step_map(std::uint32_t map_id, MDB_route_assembly_scratch* s, MDB_route_ctx* c) {
  if (s->current_id == map_id && s->desc) return MDB_OK;
  const std::uint16_t slot = MDB_route_find_map_slot(&c->maps, map_id);
  if (slot == 0xFFFF || slot >= c->maps.max_maps) return MDB_FAIL;
  if (s->current == &s->step_map) MDB_close_map(&s->step_map);
  const MDB_route_map_desc* desc = MDB_route_get_map(c, slot, true);
  if (!desc) return MDB_FAIL;
  if (c->bridge_map && slot == c->bridge_slot) {
    s->current = c->bridge_map;
    s->map_open = 1;
  } else {
    s->current = &s->step_map;
    s->map_open = MDB_open_map(&s->step_map, desc->map_name, nullptr, desc->platform) == MDB_OK ? 1 : 0;
    if (s->map_open) MDB_select_level(&s->step_map, 24, 0);
  }
  s->desc = desc;
  s->current_id = map_id;
  return MDB_OK;
}

int MDB_route_step_heading(const MDB_route_result* r, MDB_route_ctx* c, std::uint32_t index, bool forward,
                           std::uint8_t* heading_out, std::uint32_t from) {
  const MDB_route_step& s = r->steps[index];
  const std::uint32_t node = MDB_route_step_node(s);
  // The headings come as the arcs' heading bytes hold them, a half turn
  // from the way an arc leaves its node (its byte is the way one arrives
  // over it from its target). An end point's heading at a node is the way
  // one arrives there from the point: the way on towards the goal, read so,
  // is the goal's heading itself, and the way in from the start is the
  // start's heading turned by a half turn, as all the others are. (Taken
  // as they stand, the ends' headings put the turns at a route's first and
  // last node on the wrong side.)
  if (forward && index + 1 == r->step_count) {
    const MDB_route_end_point* g = c->ends[1];
    if (!g) return MDB_FAIL;
    if (g->node_a >= 0 && static_cast<std::uint32_t>(g->node_a) == node) *heading_out = g->heading_a;
    else if (g->node_b >= 0 && static_cast<std::uint32_t>(g->node_b) == node) *heading_out = g->heading_b;
    else return MDB_FAIL;
    return MDB_OK;
  }
  if (!forward && index == 0) {
    const MDB_route_end_point* e = c->ends[0];
    if (!e) return MDB_FAIL;
    if (e->node_a >= 0 && static_cast<std::uint32_t>(e->node_a) == node) *heading_out = static_cast<std::uint8_t>(e->heading_a + 128);
    else if (e->node_b >= 0 && static_cast<std::uint32_t>(e->node_b) == node) *heading_out = static_cast<std::uint8_t>(e->heading_b + 128);
    else return MDB_FAIL;
    return MDB_OK;
  }
  const MDB_route_map_desc* desc = DescOf(c, s.map_id);
  if (!desc) return MDB_FAIL;
  if (forward) {
    const std::int64_t road = Road(s);
    if (road < 0) return MDB_ABSENT;
    return LeavingHeading(c, desc, node, static_cast<std::uint32_t>(road), Against(s), heading_out);
  }
  const MDB_route_step& p = r->steps[from == 0xFFFFFFFF ? index - 1 : from];
  const std::int64_t road = Road(p);
  if (road < 0) return MDB_ABSENT;
  std::uint8_t h = 0;
  if (int st = LeavingHeading(c, desc, node, static_cast<std::uint32_t>(road), !Against(p), &h)) return st;
  *heading_out = static_cast<std::uint8_t>(h - 128);
  return MDB_OK;
}

int MDB_route_cross_into_map(MDB_work_area_tag_type* map_ctx, const MDB_route_map_desc* desc, std::uint32_t radius,
                             MDB_route_crossing* x, MDB_route_result* r, std::uint32_t i, std::uint8_t* heading_out,
                             MDB_route_ctx* c, MDB_route_assembly_scratch* s) {
  if (!map_ctx || !desc || i + 1 >= r->step_count) return MDB_FAIL;
  MDB_route_step& step = r->steps[i];
  const MDB_route_map_desc* here = DescOf(c, step.map_id);
  if (!here) return MDB_FAIL;
  bool arriving_against;
  if (i == 0) {
    const MDB_route_end_point* e = c->ends[0];
    arriving_against = e && e->node_b >= 0 && static_cast<std::uint32_t>(e->node_b) == MDB_route_step_node(step);
  } else {
    arriving_against = Against(r->steps[i - 1]);
  }
  std::uint8_t heading = 0;
  int st = MDB_OK;
  const bool valid = FirstArcHeading(c, here, MDB_route_step_node(step), arriving_against, true, &s->node, &heading, &st);
  if (st) return st;
  if (valid) heading = static_cast<std::uint8_t>(heading - 128);
  return FillCrossing(c, s, map_ctx, desc, s->node, 1, heading, valid, radius, x, step,
                      MDB_route_step_node(r->steps[i + 1]), heading_out);
}

int MDB_route_cross_at_node(MDB_route_assembly_scratch* s, std::uint32_t i, MDB_route_ctx* c,
                            MDB_work_area_tag_type* map_ctx, const MDB_route_map_desc* desc, std::uint32_t radius,
                            MDB_route_crossing* x, MDB_route_result* r, std::uint8_t* heading_out) {
  if (!map_ctx || !desc || i + 1 >= r->step_count) return MDB_FAIL;
  const MDB_route_step& next = r->steps[i + 1];
  const MDB_route_map_desc* there = DescOf(c, next.map_id);
  if (!there) return MDB_FAIL;
  std::uint8_t heading = 0;
  int st = MDB_OK;
  const bool valid = FirstArcHeading(c, there, MDB_route_step_node(next), Against(next), false, &s->node, &heading, &st);
  if (st) return st;
  return FillCrossing(c, s, map_ctx, desc, s->node, 0, heading, valid, radius, x, r->steps[i],
                      MDB_route_step_node(r->steps[i]), heading_out);
}

namespace mdb::route {
namespace {

struct JvMatch {
  MDB_route_ctx* c;
};

// Selects the junction views of a map and of one of its roads (each read
// again only when it changes): 0, or a read status other than 3.
int SelectViews(MDB_route_ctx* c, MDB_route_jv_state* jv, std::uint32_t map_id, std::int64_t road) {
  if (jv->map_id != map_id) {
    jv->map_id = map_id;
    jv->road = -1;
    jv->road_has_views = false;
    const int st = MDB_jcv_select_map(map_id, &jv->jcv, &jv->entry, c->jcv_cb, c->jcv_data);
    jv->map_has_views = st == MDB_OK;
    if (st != MDB_OK && st != MDB_ABSENT) return st;
  }
  if (!jv->map_has_views || road < 0 || jv->road == road) return MDB_OK;
  jv->road = road;
  const int st = MDB_jcv_select_road(&jv->jcv, &jv->entry, static_cast<std::uint32_t>(road), &jv->reader);
  jv->road_has_views = st == MDB_OK;
  return st == MDB_ABSENT ? MDB_OK : st;
}

int JvMap(void* data, std::uint32_t map_id, const MDB_route_map_desc** desc) {
  MDB_route_ctx* c = static_cast<JvMatch*>(data)->c;
  const std::uint16_t slot = MDB_route_find_map_slot(&c->maps, map_id);
  if (slot == 0xFFFF) return MDB_ABSENT;
  const MDB_route_map_desc* d = MDB_route_get_map(c, slot, false);
  if (!d || (d->desc_flags & MDB_DESC_ROUTABLE) != MDB_DESC_ROUTABLE) return MDB_ABSENT;
  *desc = d;
  return MDB_OK;
}

}  // namespace
}  // namespace mdb::route

int MDB_route_attach_junction_view(const MDB_route_end_point* start, MDB_route_ctx* c, MDB_route_jv_state* jv,
                                   MDB_route_result* r, std::uint32_t i) {
  MDB_route_step& step = r->steps[i];
  step.flags &= ~MDB_STEP_JUNCTION_VIEW;
  if (!c->jcv_cb) return MDB_OK;
  const std::int64_t arriving = i == 0 ? (start ? start->road : -1) : Road(r->steps[i - 1]);
  if (int st = SelectViews(c, jv, step.map_id, arriving)) return st;
  if (!jv->map_has_views || arriving < 0 || !jv->road_has_views) return MDB_OK;
  const std::uint32_t node = MDB_route_step_node(step);
  bool direction;
  if (i == 0) direction = start && start->node_b >= 0 && static_cast<std::uint32_t>(start->node_b) == node;
  else direction = Against(r->steps[i - 1]);
  MDB_jcv_reader reader = jv->reader;
  MDB_jcv_record rec{};
  JvMatch match{c};
  int st = MDB_jcv_first_record(&jv->jcv, &reader, &rec);
  for (std::uint32_t guard = 0; st == MDB_OK && guard < 4096; ++guard) {
    if (rec.node == node && ((rec.flags & 1) != 0) == direction && (rec.flags & 2) == 0) {
      MDB_jcv_element_reader er{};
      MDB_jcv_element el{};
      std::uint32_t k = i;
      bool ok = true, any = false;
      int es = MDB_jcv_first_element(&jv->jcv, &rec, step.map_id, JvMap, &match, &er, &el);
      for (std::uint32_t g2 = 0; es == MDB_OK && g2 < 256; ++g2) {
        if (!el.map_switch) {
          if (k >= r->step_count) {
            ok = false;
            break;
          }
          const MDB_route_step& s = r->steps[k];
          const std::int64_t road = Road(s);
          const bool road_ok = road < 0 || (el.road == road && (el.against != 0) == Against(s));
          const bool node_ok = el.node == 0xFFFFFFFF || k + 1 >= r->step_count ||
                               el.node == MDB_route_step_node(r->steps[k + 1]);
          if (!road_ok || !node_ok) {
            ok = false;
            break;
          }
          any = true;
          ++k;
        }
        es = MDB_jcv_next_element(&jv->jcv, &er, &el);
      }
      if (ok && any && es == MDB_ABSENT) {
        step.flags |= MDB_STEP_JUNCTION_VIEW;
        return MDB_OK;
      }
    }
    st = MDB_jcv_next_record(&jv->jcv, &reader, &rec);
  }
  return MDB_OK;
}

int MDB_route_apply_step_cost(MDB_route_result* r, MDB_route_ctx* c, MDB_route_assembly_scratch* s) {
  if (!c->costs.arc_cost_cb) return MDB_OK;
  for (std::uint32_t i = 0; i + 1 < r->step_count; ++i) {
    MDB_route_step& step = r->steps[i];
    const std::int64_t road = Road(step);
    if (road < 0) continue;
    if (int st = MDB_route_open_step_map(step.map_id, s, c)) return st;
    const MDB_route_step& next = r->steps[i + 1];
    MDB_route_arc_record rec{};
    rec.map_id = step.map_id;
    rec.road = static_cast<std::int32_t>(road);
    const std::uint32_t a = MDB_route_step_node(step), b = MDB_route_step_node(next);
    rec.node_from = a != kNone24 && b != kNone24 ? a : MDB_ROUTE_NO_NODE;
    rec.node_to = a != kNone24 && b != kNone24 ? b : MDB_ROUTE_NO_NODE;
    rec.length = step.length;
    rec.backward = Against(step) ? 1 : 0;
    rec.travel_time = step.time;
    rec.position = scposn_type{next.lat, next.lon};
    // The road's class and speed as the routing network gives them.
    std::uint32_t count = 0;
    if (ReadArcs(c, s->desc, a, nullptr, s->arcs, 30, &count) == MDB_OK) {
      std::uint32_t k = 0;
      if (MDB_route_find_arc_dir(s->arcs, count, static_cast<std::uint32_t>(road), Against(step), &k) == MDB_OK) {
        rec.speed_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(s->arcs[k]));
        rec.sub_step = static_cast<std::uint8_t>(s->arcs[k].speed & 7);
        rec.mph = (s->arcs[k].speed & MDB_ARC_SPEED_MPH) ? 1 : 0;
      }
    }
    const std::int32_t g = c->costs.arc_cost_cb(&rec, c->costs.arc_cost_data);
    const std::uint32_t word = static_cast<std::uint32_t>(g);
    std::memcpy(&step.speed_class, &word, sizeof word);
    if (g == -1 || r->time == 0xFFFFFFFFu) r->time = 0xFFFFFFFFu;
    else r->time = SatU32(std::uint64_t{r->time} + word);
  }
  return MDB_OK;
}

int MDB_route_split_crossings(MDB_route_result* r, const void* work_end) {
  std::uint32_t m = 0;
  for (std::uint32_t k = 1; k < r->step_count; ++k) {
    if (MDB_route_step_kind(r->steps[k]) != MDB_MAN_ENTER_MAP) continue;
    const std::uint32_t type = r->steps[k].manoeuvre >> 5;
    if (type < 1 || type > 4) continue;
    if (!r->crossings || m >= r->crossing_count) break;
    const MDB_route_crossing& x = r->crossings[m];
    const std::uint8_t byte = MDB_route_angle_bucket(static_cast<std::uint8_t>(4 * (x.flags & 0x3F)));
    if (!InsertStep(r, k + 1, work_end)) return MDB_NO_ROOM;
    if (type == 1 || type == 3) {
      MDB_route_step& copy = r->steps[k + 1];
      copy = r->steps[k];
      copy.flags &= ~MDB_STEP_NO_CHOICE;
      copy.manoeuvre = byte;
      MDB_route_step& point = r->steps[k];
      MDB_route_step& before = r->steps[k - 1];
      std::memcpy(point.road, before.road, 3);
      Put24(point.node, kNone24);
      point.flags = x.flags;
      point.length = before.length;
      point.time = before.time;
      point.cost = before.cost;
      Put24(before.road, kNone24);
      before.flags = 0;
      before.length = before.time = before.cost = 0;
    } else {
      // The crossing point goes in front of step k, which moved up by one.
      r->steps[k + 1] = r->steps[k];
      MDB_route_step& point = r->steps[k];
      point = r->steps[k - 1];
      Put24(point.road, kNone24);
      Put24(point.node, kNone24);
      point.flags = 0;
      point.length = point.time = point.cost = 0;
      MDB_route_step& before = r->steps[k - 1];
      before.manoeuvre = byte;
      before.flags = x.flags;
    }
    ++k;
    ++m;
  }
  return MDB_OK;
}

namespace {

// A road's speed class as the bridge map's road records give it; -1 when
// the road cannot be read.
int BridgeRoadSpeed(MDB_work_area_tag_type* bridge, std::uint32_t road) {
  MDB_ulnk_hdr_type rec{};
  if (MDB_route_net_road(static_cast<std::int32_t>(road), &rec, bridge, nullptr) != MDB_OK) return -1;
  MDB_road_attr_type attr{};
  if (MDB_net_road_attributes(bridge, &rec, &attr, nullptr, nullptr) != MDB_OK) return -1;
  return attr.speed;
}

}  // namespace

int MDB_route_mark_bridge_turns(MDB_route_result* r, MDB_route_ctx* c) {
  if (!r || !c || !c->bridge_map || r->step_count == 0) return MDB_OK;
  if (c->bridge_slot == 0xFFFF || !c->maps.slots || c->bridge_slot >= c->maps.max_maps) return MDB_OK;
  const MDB_route_map_desc* d = c->maps.slots[c->bridge_slot];
  if (!d) return MDB_OK;
  const std::uint32_t bridge_id = d->map_id;
  // A turn on the overview map is where the driver gets onto or off one of
  // its fast roads, which a plain "turn right" would not tell; each road's
  // speed is read once for the step before and the step itself.
  std::uint32_t last_road = kNone24;
  int last_speed = -1;
  auto speed_of = [&](std::uint32_t road) {
    if (road != last_road) {
      last_road = road;
      last_speed = BridgeRoadSpeed(c->bridge_map, road);
    }
    return last_speed;
  };
  std::uint32_t first = 1;
  int start_speed = -1;
  const MDB_route_end_point* start = c->ends[0];
  if (c->starts_in_bridge[0] && start) {
    first = 0;
    const bool at_b = start->node_b >= 0 && static_cast<std::uint32_t>(start->node_b) == MDB_route_step_node(r->steps[0]);
    start_speed = static_cast<int>((start->flags >> (at_b ? 19 : 12)) & 7);
  }
  for (std::uint32_t i = first; i < r->step_count; ++i) {
    MDB_route_step& step = r->steps[i];
    if (step.map_id != bridge_id) continue;
    const std::uint8_t kind = MDB_route_step_kind(step);
    if (kind != 2 && kind != 3 && kind != 5 && kind != 6) continue;
    int before = -1;
    if (i == 0) {
      before = start_speed;
    } else {
      const MDB_route_step& prev = r->steps[i - 1];
      if (prev.map_id == bridge_id && MDB_route_step_road(prev) != kNone24) before = speed_of(MDB_route_step_road(prev));
    }
    const std::uint32_t own_road = MDB_route_step_road(step);
    const int own = own_road != kNone24 ? speed_of(own_road) : -1;
    const std::uint8_t keep = step.manoeuvre & 0x20;
    if (before > 4) step.manoeuvre = static_cast<std::uint8_t>(keep | 17 | (before > 5 ? 0x40 : 0));
    else if (own > 4) step.manoeuvre = static_cast<std::uint8_t>(keep | 17);
  }
  return MDB_OK;
}

namespace mdb::route {
namespace {

// The state of one assembly, shared by its steps.
// The walk of AssembleAlongRoad along one road: from a node the road's arc
// in the step's direction leads to exactly one next node, so the nodes it
// passes follow from the first. A sound network brings it to the next step's
// node before it comes back to a node it passed; a damaged one (an arc that
// points back along its road) would send it round the loop until the work
// memory is full, and each attempt with more memory would do so again.
// Brent's test sees the loop within twice its length, in constant space.
struct RoadWalk {
  std::uint32_t map = 0;
  std::int64_t road = -1;
  std::uint32_t last = kNone24;      // the node of the step the walk added last
  std::uint32_t tortoise = kNone24;  // a node the walk passed
  std::uint32_t power = 1, length = 1;

  // Begins a walk at `node`, unless the step there is the walk's last one.
  void From(std::uint32_t step_map, std::int64_t step_road, std::uint32_t node) {
    if (step_map == map && step_road == road && node == last) return;
    *this = RoadWalk{step_map, step_road, node, node, 1, 1};
  }
  // The next node of the walk; false when the walk has come back to a node
  // it passed.
  bool Passes(std::uint32_t node) {
    if (node == tortoise) return false;
    if (length == power) {
      tortoise = node;
      power *= 2;
      length = 0;
    }
    ++length;
    last = node;
    return true;
  }
};

struct Assembly {
  MDB_route_ctx* c;
  MDB_route_result* r;
  MDB_route_assembly_scratch* s;
  const MDB_route_params* p;
  const MDB_route_end_point* start;
  const void* limit;  // where the growing step array must stop
  bool pedestrian;
  std::uint32_t mask, boundary;
  std::uint32_t barred_access;
  Previous prev{};
  RoadFacts facts{};  // of facts_road in facts_map
  std::int64_t facts_road = -1;
  std::uint32_t facts_map = 0;
  Crossings x;
  MDB_route_jv_state jv{};
  KindCache kinds;
  std::int64_t ring_start = -1;                   // the start road, when the start lies on a roundabout
  std::uint32_t exits_right = 0, exits_left = 0;  // passed on the roundabout so far
  std::uint32_t chain_countdown = 0;              // nodes of a matched chain still to come
  ChainAhead chain_ahead{};
  RoadWalk walk{};
};

// What one step of the loop works out for the steps after it.
struct AssemblyStep {
  std::int64_t road;
  std::uint32_t node;
  std::uint8_t cls;
  bool crossing = false;
  RoadFacts current;
  MDB_route_junction j{};
  bool have_junction = false;
  MDB_route_junction_ctx jc{};
  MDB_route_turn_stretch arriving_stretch{}, leaving_stretch{};
  bool chain_matched = false;
};

// The scratch block at the top of the free memory, and the limit of the
// steps' growth; null when the free memory is too small.
MDB_route_assembly_scratch* PlaceAssemblyScratch(MDB_route_ctx* c, const MDB_route_result* r, const void* work_end,
                                                 const void** limit) {
  if (!c->free_begin || !c->free_end || c->free_end < c->free_begin ||
      static_cast<std::uint64_t>(c->free_end - c->free_begin) < MDB_ROUTE_ASSEMBLY_BYTES)
    return nullptr;
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(c->free_end) - sizeof(MDB_route_assembly_scratch);
  auto* s = new (reinterpret_cast<void*>(top & ~std::uintptr_t{15})) MDB_route_assembly_scratch;
  // The scratch bounds the steps' growth only where it lies above them: a
  // caller's step buffer of its own may sit anywhere (addresses of separate
  // blocks have no order).
  const auto* scratch = reinterpret_cast<const std::uint8_t*>(s);
  *limit = static_cast<const void*>(s);
  if (work_end) {
    const auto* end = static_cast<const std::uint8_t*>(work_end);
    const auto* steps = reinterpret_cast<const std::uint8_t*>(r->steps);
    const bool scratchAboveSteps = std::greater<const std::uint8_t*>()(scratch, steps);
    *limit = scratchAboveSteps && std::less<const std::uint8_t*>()(scratch, end) ? *limit : work_end;
  }
  MDB_init_map_ctx(&s->step_map);
  MDB_init_map_ctx(&s->far_map);
  s->current = nullptr;
  s->desc = nullptr;
  s->current_id = 0xFFFFFFFFu;
  s->map_open = 0;
  std::memset(s->arcs, 0, sizeof s->arcs);
  s->crossing_road = MDB_route_end_point{};
  s->node = MDB_route_node{};
  s->group = MDB_route_group{};
  s->previous = MDB_route_junction{};
  s->shape = MDB_uline_type{};
  return s;
}

// The start road as the first step arrives by it, and the goal road on the
// last step.
int AssembleStartRoad(Assembly& a, const MDB_route_end_point* goal) {
  MDB_route_result* r = a.r;
  const MDB_route_end_point* start = a.start;
  Previous& prev = a.prev;
  int status = MDB_route_open_step_map(start->map_id, a.s, a.c);
  const std::uint32_t first = MDB_route_step_node(r->steps[0]);
  // A route along the start road alone has a step without node.
  if (!status && first != kNone24) {
    if (start->node_a >= 0 && (static_cast<std::uint32_t>(start->node_a) & kNone24) == first) prev.against = false;
    else if (start->node_b >= 0 && (static_cast<std::uint32_t>(start->node_b) & kNone24) == first) prev.against = true;
    else status = MDB_FAIL;
  }
  prev.road = start->road;
  prev.map_id = start->map_id;
  RoadFacts f;
  if (!status && ReadRoadFacts(a.s, start->road, a.pedestrian, &f)) {
    prev.road_class = f.road_class;
    prev.road_kind = f.kind;
    prev.flag5 = f.flag5;
    prev.flag8 = f.flag8;
    prev.continuation = f.continuation;
    prev.label = f.label;
    // A start on the ring itself: the exits before the first node count.
    const std::uint32_t from = prev.against ? start->distance_b : start->distance_a;
    if (f.kind == MDB_ROAD_KIND_ROUNDABOUT && first != kNone24 && ((start->flags & (1u << 10)) || from != 0))
      a.ring_start = start->road;
  }
  if (!status && goal->road >= 0) Put24(r->steps[r->step_count - 1].road, static_cast<std::uint32_t>(goal->road) & kNone24);
  return status;
}

// A step without road that marks a map crossing, or the step after one.
inline int AssembleCrossing(Assembly& a, std::uint32_t i, MDB_route_step& step, AssemblyStep& w) {
  MDB_route_ctx* c = a.c;
  MDB_route_result* r = a.r;
  Crossings& x = a.x;
  if (i + 1 < r->step_count && w.road < 0) {
    w.crossing = true;
    const bool at_boundary = (w.node & a.mask) == a.boundary || (step.flags & MDB_STEP_BACKWARD_LABEL) != 0;
    if ((i > 0 && (r->steps[i - 1].flags & MDB_STEP_LOOK_AHEAD)) || (i == 0 && (a.start->flags & (1u << 11))))
      step.flags |= MDB_STEP_LOOK_AHEAD;
    if (r->steps[i + 1].map_id == step.map_id) {
      if (i == 0 || i + 2 >= r->step_count || MDB_route_step_node(r->steps[i + 1]) != w.node) return MDB_FAIL;
      const MDB_route_step& before = r->steps[i - 1];
      std::memcpy(step.road, before.road, 3);
      step.manoeuvre = static_cast<std::uint8_t>(MDB_MAN_ENTER_MAP | (before.manoeuvre & 0xE0));
      if (before.manoeuvre & 0xE0) ++x.index;
      return MDB_OK;
    }
    return CrossStep(c, a.s, r, i, at_boundary, &x, a.start);
  }
  if (a.prev.kind != MDB_MAN_LEAVE_MAP) return MDB_OK;
  // The step after the crossing: its angle.
  if (x.type != 0 || w.road < 0) {
    step.manoeuvre = static_cast<std::uint8_t>(MDB_MAN_ENTER_MAP | x.type << 5);
    if (x.type != 0 && x.index < x.reserved) {
      std::uint8_t h = 0;
      std::uint8_t angle = 0;
      if (x.type == 1 || x.type == 3) {
        if (MDB_route_step_heading(r, c, i, true, &h) == MDB_OK) angle = static_cast<std::uint8_t>(h - x.heading);
      } else if (MDB_route_step_heading(r, c, i - 1, false, &h) == MDB_OK) {
        angle = static_cast<std::uint8_t>(x.heading - h);
      }
      angle = MDB_route_crossing_angle(angle);
      x.records[x.index].flags = (x.records[x.index].flags & ~0x3Fu) | (angle / 4u);
      ++x.index;
    }
    w.crossing = true;
  } else {
    // Maps of one product: the angle between the two maps' arcs.
    std::uint32_t n = i - 1;
    while (n > 0 && IsCrossingKind(MDB_route_step_kind(r->steps[n]))) --n;
    std::uint8_t out = 0, in = 0;
    // The way in: along step n's road into the crossing's node; from the
    // start when the route crosses at its first node.
    const bool from_start = IsCrossingKind(MDB_route_step_kind(r->steps[n]));
    if (MDB_route_step_heading(r, c, i, true, &out) == MDB_OK &&
        (from_start ? MDB_route_step_heading(r, c, 0, false, &in)
                    : MDB_route_step_heading(r, c, i - 1, false, &in, n)) == MDB_OK) {
      const std::uint8_t angle = static_cast<std::uint8_t>(out - in);
      step.flags = (step.flags & ~0x3Fu) | (angle / 4u);
    }
  }
  return MDB_OK;
}

// Steps along the road the step leaves by: a node the path passed without a
// step gets one, unless the road is a fast one without junction views, and a
// roundabout counts the exits it passes.
inline int AssembleAlongRoad(Assembly& a, std::uint32_t& i, MDB_route_step& step, const AssemblyStep& w) {
  MDB_route_ctx* c = a.c;
  MDB_route_assembly_scratch* s = a.s;
  const RoadFacts& current = w.current;
  if (c->jcv_cb) {
    if (const int st = SelectViews(c, &a.jv, step.map_id, w.road)) return st;
  }
  const bool views = c->jcv_cb && a.jv.map_has_views && a.jv.road == w.road && a.jv.road_has_views;
  const bool ramp = current.kind == 1 || current.kind == MDB_ROAD_KIND_RAMP || a.prev.road_kind == 1 ||
                    a.prev.road_kind == MDB_ROAD_KIND_RAMP;
  if (current.road_class < 3 || ramp || views || a.chain_countdown > 0) {
    a.walk.From(step.map_id, w.road, w.node);
    const std::uint32_t before = a.r->step_count;
    if (const int st = MDB_route_insert_arc_step(s->desc, &c->ctl, a.r, &i, a.limit, true)) return st;
    // A walk that comes round to a node it passed never meets the next
    // step's node: the network is damaged.
    if (a.r->step_count > before && !a.walk.Passes(MDB_route_step_node(a.r->steps[i + 1]))) return MDB_FAIL;
  }
  if (current.kind == MDB_ROAD_KIND_ROUNDABOUT) {
    MDB_route_ring_query q{s->desc, &c->ctl, CachedRoundabout, &a.kinds, a.barred_access, a.pedestrian,
                           (s->desc->format_flags & 0x100) != 0,
                           i == 0 ? static_cast<std::int32_t>(a.ring_start) : -1};
    std::uint32_t right = 0, left = 0;
    // A ring the walk cannot follow leaves the exit unnumbered.
    const int st = MDB_route_count_roundabout_exits(a.r, i, &q, &right, &left);
    if (st == MDB_OK) {
      a.exits_right += right;
      a.exits_left += left;
    } else if (st != MDB_FAIL) {
      return st;
    }
  }
  return MDB_OK;
}

// The position of a crossing step's node, and whether the road before it
// went on without a real choice.
inline void AssembleCrossingNode(Assembly& a, std::uint32_t i, MDB_route_step& step, const AssemblyStep& w) {
  MDB_route_assembly_scratch* s = a.s;
  const Previous& prev = a.prev;
  MDB_route_node n{};
  n.id = w.node;
  std::uint32_t count = 0;
  if (w.node != kNone24 && ReadArcs(a.c, s->desc, w.node, &n, s->arcs, 30, &count) == MDB_OK) {
    step.lat = n.lat;
    step.lon = n.lon;
    // Going on along the only arc of the road without a real choice.
    if (i > 0 && MDB_route_step_kind(step) == MDB_MAN_LEAVE_MAP && prev.single_leaving && prev.continuation &&
        prev.road >= 0) {
      std::uint32_t on_road = 0;
      for (std::uint32_t k = 0; k < count; ++k) on_road += s->arcs[k].road == prev.road ? 1u : 0u;
      if (on_road == 1) a.r->steps[i - 1].flags |= MDB_STEP_NO_CHOICE;
    }
  }
}

// The arcs of a boundary node's place in the other maps of the table (the
// junction's roads that the step's map does not hold); the step's map is
// asked for again afterwards, as asking for the others may have taken its
// descriptor.
int OtherMapsAtNode(void* data, const MDB_route_node* node, MDB_route_arc* arcs, std::uint32_t capacity,
                    std::uint32_t* count) {
  Assembly& a = *static_cast<Assembly*>(data);
  *count = 0;
  const std::uint16_t own = MDB_route_find_map_slot(&a.c->maps, a.s->current_id);
  if (own == 0xFFFF || !a.s->desc) return MDB_FAIL;
  const scposn_type at{node->lat, node->lon};
  constexpr std::uint32_t kPlaces = 8;
  std::uint16_t slots[kPlaces];
  std::uint32_t nodes[kPlaces];
  int status = MDB_OK;
  const std::uint32_t n = MDB_route_boundary_places(a.c, a.s->desc, &at, 0, slots, nodes, kPlaces, &status);
  for (std::uint32_t k = 0; k < n && !status && *count < capacity; ++k) {
    const MDB_route_map_desc* d = MDB_route_get_map(a.c, slots[k], true);
    std::uint32_t got = 0;
    if (d && ReadArcs(a.c, d, nodes[k], nullptr, arcs + *count, capacity - *count, &got) == MDB_OK) *count += got;
  }
  a.s->desc = MDB_route_get_map(a.c, own, true);
  return a.s->desc ? status : MDB_FAIL;
}

// The junction at a step's node and the manoeuvre there.
inline int AssembleJunction(Assembly& a, std::uint32_t i, MDB_route_step& step, AssemblyStep& w) {
  MDB_route_ctx* c = a.c;
  MDB_route_result* r = a.r;
  MDB_route_assembly_scratch* s = a.s;
  const MDB_route_params* p = a.p;
  Previous& prev = a.prev;
  MDB_route_junction& j = w.j;
  const std::uint8_t angle = static_cast<std::uint8_t>(4 * (step.flags & 0x3F));
  scposn_type position{};
  bool single_arriving = false, single_leaving = false;
  // A road of the map before a crossing is none of this map's: its number
  // names another road here, or none. The way in then comes from the turn
  // angle across the boundary.
  const std::uint32_t arriving =
      prev.road >= 0 && prev.map_id == step.map_id ? static_cast<std::uint32_t>(prev.road) : 0xFFFFFFFFu;
  const std::uint32_t leaving = w.road >= 0 ? static_cast<std::uint32_t>(w.road) : 0xFFFFFFFFu;
  if (p->chain_switch_1) w.jc.chain = a.chain_ahead.Fill(r, i, a.chain_countdown);
  w.jc.other_maps = OtherMapsAtNode;
  w.jc.other_data = &a;
  const int st = w.node == kNone24 ? MDB_ABSENT
                                   : MDB_route_analyse_junction(&w.jc, w.node, &position, angle, arriving, prev.against,
                                                                prev.road_kind, leaving, Against(step), 0, &j,
                                                                &single_arriving, &single_leaving);
  if (!s->desc) return MDB_FAIL;
  w.jc.desc = s->desc;
  if (st == MDB_OK) {
    w.have_junction = true;
    // The stretches only refine the manoeuvre: one that cannot be read
    // counts as a stretch without attributes rather than failing the route.
    if (s->map_open && s->current && TurnStretchesCount(s->current, r, i) &&
        MDB_route_turn_stretches(s->current, r, i, &w.arriving_stretch, &w.leaving_stretch) != MDB_OK)
      w.arriving_stretch = w.leaving_stretch = MDB_route_turn_stretch{};
    step.lat = position.lat;
    step.lon = position.lon;
    if (i > 0 && single_arriving && prev.single_leaving && prev.continuation)
      r->steps[i - 1].flags |= MDB_STEP_NO_CHOICE;
    w.chain_matched = j.chain_match != 0;
    MDB_route_step_set_chain(step, w.chain_matched                                ? 1u
                                   : a.chain_countdown > 0                        ? 2u
                                   : prev.chain_mark == 1 || prev.chain_mark == 2 ? 3u
                                                                                  : 0u);
    if (w.chain_matched) a.chain_countdown = j.chain_countdown;
    if (prev.road >= 0 && !ArrivedAtStep(c, r, i)) {
      MDB_route_turn_case t{};
      t.angle = angle;
      t.arriving_kind = prev.road_kind;
      t.leaving_kind = w.current.kind;
      t.arriving_label = prev.label;
      t.leaving_label = w.current.label;
      t.arriving_speed = prev.speed_class;
      t.leaving_speed = w.cls;
      t.arriving_class = j.arriving_found ? static_cast<std::uint8_t>(MDB_route_arc_road_class(j.arriving)) : prev.road_class;
      t.leaving_class = static_cast<std::uint8_t>(MDB_route_arc_road_class(j.best));
      t.bridge_map = InBridge(c, step.map_id);
      t.left_hand = (s->desc->format_flags & 0x100) != 0;
      t.previous_kind = prev.kind;
      t.previous_length = prev.length;
      t.arriving_stretch = w.arriving_stretch.end_bits;
      t.leaving_stretch = w.leaving_stretch.start_bits;
      t.map = s->map_open ? s->current : nullptr;
      const std::uint8_t kind = MDB_route_classify_turn(&t, &j);
      step.manoeuvre = MDB_route_adjust_turn(&t, &j, i, kind);
      prev.road_class = t.leaving_class;
    }
    s->previous = j;
  } else if (st != MDB_ABSENT) {
    return st;
  }
  prev.single_leaving = single_leaving;
  return MDB_OK;
}

// The outcomes of settling a step against the one before.
enum : int { kAssembleStepDone = 0, kAssembleStepAgain = -1 };

// The manoeuvres of this step and the one before; kAssembleStepAgain when
// the step went into the one before and the next one moved to index i.
inline int AssembleRelabel(Assembly& a, std::uint32_t& i, const MDB_route_step& step, AssemblyStep& w) {
  MDB_route_result* r = a.r;
  const MDB_route_assembly_scratch* s = a.s;
  const Previous& prev = a.prev;
  const RoadFacts& current = w.current;
  MDB_route_relabel_case rc{};
  rc.manoeuvre = step.manoeuvre;
  rc.arriving_stretch = w.arriving_stretch.end_bits;
  rc.leaving_stretch = w.leaving_stretch.stretch_test;
  rc.previous_leaving_stretch = prev.stretch_test;
  rc.arriving_kind = prev.road_kind;
  rc.arriving_named = prev.label != 0 && prev.label != -1;
  rc.current_named = current.label != 0 && current.label != -1;
  rc.left_hand = (s->desc->format_flags & 0x100) != 0;
  rc.previous_all_ramps = s->previous.all_ramps != 0;
  rc.previous_fork = s->previous.fork != 0;
  rc.silent = s->previous.silent != 0;
  rc.announce = a.p->announce_switch != 0;
  rc.previous_flag5 = prev.flag5;
  rc.current_flag5 = current.flag5;
  rc.previous_flag8 = prev.flag8;
  rc.current_flag8 = current.flag8;
  const std::uint32_t before = r->step_count;
  const int done = MDB_route_relabel_step(r, i, &rc);
  if ((done & MDB_RELABEL_STEP_REMOVED) && r->step_count < before) return kAssembleStepAgain;
  // A keep that a motorway junction shortly before explains.
  if (!(done & MDB_RELABEL_PREVIOUS_CHANGED) && w.have_junction) {
    bool added = false;
    if (const int st = MDB_route_keep_split(&w.jc, &w.j, prev.road_kind, r, &i, a.limit, &added)) return st;
  }
  return kAssembleStepDone;
}

// A matched chain's own step, the exit number of a roundabout left here, and
// what the next step needs to know of this one.
inline int AssembleCarryOver(Assembly& a, std::uint32_t& i, const AssemblyStep& w) {
  MDB_route_result* r = a.r;
  Previous& prev = a.prev;
  // A matched chain begins at the node before the junction: its arc on the
  // road the route arrives by gets a step of its own.
  if (w.chain_matched && i > 0 && prev.road >= 0) {
    if (const int st = MDB_route_insert_arc_step(a.s->desc, &a.c->ctl, r, &i, a.limit, false)) return st;
    if (MDB_route_step_chain(r->steps[i - 1]) == 0) MDB_route_step_set_chain(r->steps[i - 1], 3);
  } else if (!w.chain_matched && a.chain_countdown > 0) {
    --a.chain_countdown;
  }
  // A roundabout left here: the exits passed on it number the exit.
  if (!w.crossing) {
    const std::uint8_t kind = MDB_route_step_kind(r->steps[i]);
    if (kind == MDB_MAN_ROUNDABOUT_RIGHT || kind == MDB_MAN_ROUNDABOUT_LEFT) {
      MDB_route_number_exit(&r->steps[i].manoeuvre, a.exits_right, a.exits_left);
      a.exits_right = a.exits_left = 0;
    }
  }
  prev.kind = MDB_route_step_kind(r->steps[i]);
  prev.chain_mark = MDB_route_step_chain(r->steps[i]);
  if (w.road >= 0) {
    const RoadFacts& current = w.current;
    prev.road = w.road;
    prev.map_id = r->steps[i].map_id;
    prev.against = Against(r->steps[i]);
    prev.speed_class = w.cls;
    prev.road_kind = current.kind;
    prev.flag5 = current.flag5;
    prev.flag8 = current.flag8;
    prev.continuation = current.continuation;
    prev.label = current.label;
    prev.angle = static_cast<std::uint8_t>(4 * (r->steps[i].flags & 0x3F));
    prev.length = r->steps[i].length;
    prev.stretch_test = w.leaving_stretch.stretch_test;
  }
  return MDB_OK;
}

// One step of the loop: crossings, the road left by, the junction and its
// manoeuvre, the settling against the step before; kAssembleStepAgain when
// index i is to be looked at again.
inline int AssembleStep(Assembly& a, std::uint32_t& i) {
  MDB_route_ctx* c = a.c;
  MDB_route_result* r = a.r;
  MDB_route_assembly_scratch* s = a.s;
  MDB_route_step& step = r->steps[i];
  if (const int st = MDB_route_open_step_map(step.map_id, s, c)) return st;
  AssemblyStep w;
  w.road = Road(step);
  w.node = MDB_route_step_node(step);
  if (const int st = AssembleCrossing(a, i, step, w)) return st;
  // The road the step leaves by, from its road record (read again only
  // when the road or the map changes).
  if (w.road >= 0 && (w.road != a.facts_road || step.map_id != a.facts_map)) {
    a.facts = RoadFacts{};
    ReadRoadFacts(s, w.road, a.pedestrian, &a.facts);
    a.facts_road = w.road;
    a.facts_map = step.map_id;
  }
  w.current = w.road >= 0 ? a.facts : RoadFacts{};
  const bool on_map = i + 1 < r->step_count && !w.crossing && w.road >= 0 && w.node != kNone24 &&
                      r->steps[i + 1].map_id == step.map_id;
  if (on_map) {
    if (const int st = AssembleAlongRoad(a, i, step, w)) return st;
  }
  // Classification.
  w.cls = step.speed_class;
  w.jc.desc = s->desc;
  w.jc.ctl = &c->ctl;
  w.jc.road_kind = CachedKind;
  w.jc.data = &a.kinds;
  w.jc.fork_switch = a.p->fork_switch != 0;
  w.jc.pedestrian = a.pedestrian;
  if (w.crossing) {
    AssembleCrossingNode(a, i, step, w);
  } else if (const int st = AssembleJunction(a, i, step, w)) {
    return st;
  }
  if (const int st = MDB_route_attach_junction_view(a.start, c, &a.jv, r, i)) return st;
  if (i > 0 && !w.crossing) {
    if (const int st = AssembleRelabel(a, i, step, w)) return st;
  }
  return AssembleCarryOver(a, i, w);
}

// The passes over the finished steps, and the scratch's maps closed.
int AssembleFinish(Assembly& a, int status) {
  MDB_route_ctx* c = a.c;
  MDB_route_result* r = a.r;
  MDB_route_assembly_scratch* s = a.s;
  if (!status) {
    if (a.p->chain_switch_1 && a.p->chain_switch_2) {
      MDB_route_mark_chains(r);
      MDB_route_merge_steps(r);
    }
    Sums(c, r);
    status = MDB_route_apply_step_cost(r, c, s);
    MDB_route_step_facts facts{LeftHand, NoFlag7, c};
    MDB_route_fix_short_turns(&facts, a.pedestrian, r);
  }
  if (s->current == &s->step_map) MDB_close_map(&s->step_map);
  s->current = nullptr;
  if (!status) {
    MDB_route_cancel_keeps(r);
    status = MDB_route_split_crossings(r, a.limit);
    if (!status && c->bridge_map) status = MDB_route_mark_bridge_turns(r, c);
  }
  MDB_close_map(&s->far_map);
  MDB_poly_clear(&s->shape.poly);
  s->step_map.~MDB_work_area_tag_type();
  s->far_map.~MDB_work_area_tag_type();
  return status;
}

}  // namespace
}  // namespace mdb::route

int MDB_route_assemble(MDB_route_ctx* c, MDB_route_result* r, const MDB_route_end_point* start,
                       const MDB_route_end_point* goal, std::uint32_t boundary_node, const void* work_end) {
  if (!c || !r || !start || !goal) return MDB_FAIL;
  ClearSteps(r);
  const void* limit = nullptr;
  MDB_route_assembly_scratch* s = PlaceAssemblyScratch(c, r, work_end, &limit);
  if (!s) return MDB_NO_ROOM;
  MDB_uline_type* saved_shape = c->shape;
  c->shape = &s->shape;
  c->ends[0] = start;
  c->ends[1] = goal;
  const MDB_route_params* p = c->params;
  const bool pedestrian = p->vehicle_type == MDB_VEHICLE_PEDESTRIAN;
  const std::uint32_t mask = c->maps.node_bits >= 32 ? 0xFFFFFFFFu : (1u << c->maps.node_bits) - 1u;
  Assembly a{.c = c,
             .r = r,
             .s = s,
             .p = p,
             .start = start,
             .limit = limit,
             .pedestrian = pedestrian,
             .mask = mask,
             .boundary = boundary_node & mask,
             .barred_access = p->vehicle_type < MDB_VEHICLE_TYPES ? 1u << p->vehicle_type : 0u,
             .x = Crossings{r->crossings, r->crossings ? r->crossing_count : 0u, 0, 0, 0},
             .kinds = KindCache{s, pedestrian}};
  a.jv.map_id = -1;
  a.jv.road = -1;

  int status = MDB_OK;
  if (r->step_count > 0) status = AssembleStartRoad(a, goal);
  if (!status) status = SplitIslands(r, limit);
  for (std::uint32_t i = 0; !status && i < r->step_count; ++i) {
    status = AssembleStep(a, i);
    if (status == kAssembleStepAgain) {
      --i;  // the next step moved here: the same index again
      status = MDB_OK;
    }
  }
  status = AssembleFinish(a, status);
  c->shape = saved_shape;
  return status;
}
