// Map engine, routing: the path of the best meeting. The two label chains
// that lead from the meeting back to the start and on to the goal become one
// list of path entries (label-store blocks), with roads, lengths, the end
// roads' parts, turn angles and turn costs; the list is then laid out as the
// step array of the route result.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

constexpr std::uint32_t kNoRoad = 0xFFFFFF;
constexpr std::uint32_t kStepGuard = 1u << 20;


struct PathNode {
  const MDB_route_map_desc* desc = nullptr;
  MDB_route_group group{};
  MDB_route_node node{};
  MDB_route_arc arcs[32]{};
  std::uint32_t count = 0, restr = 0;
};

// The map of node `id` and the node's offset in it.
const MDB_route_map_desc* NodeMap(MDB_route_ctx* c, std::uint32_t id, std::uint32_t* offset) {
  const std::uint32_t bits = c->maps.node_bits;
  *offset = id & ((1u << bits) - 1);
  return MDB_route_get_map(c, static_cast<std::uint16_t>(id >> bits), true);
}

int ReadPathNode(MDB_route_ctx* c, std::uint32_t id, PathNode* at) {
  std::uint32_t offset = 0;
  at->desc = NodeMap(c, id, &offset);
  if (!at->desc) return MDB_FAIL;
  return ReadNodeArcs(at->desc, nullptr, offset, &at->group, &at->node, at->arcs, 32, &at->count, &at->restr);
}

// The road of arc `index` at node `id`: the road of its link in the node's
// group, for which the node's arcs need not be read.
int ArcRoad(MDB_route_ctx* c, std::uint32_t id, std::uint8_t index, std::uint32_t* road) {
  *road = kNoRoad;
  if (index == 255 || id == MDB_ROUTE_NO_NODE) return MDB_OK;
  MDB_route_node node{};
  const MDB_route_map_desc* desc = NodeMap(c, id, &node.id);
  if (!desc) return MDB_FAIL;
  MDB_route_group group{};
  if (int st = MDB_route_read_node(desc, &group, &node, nullptr)) return st;
  const std::int32_t r = MDB_route_link_road(desc, &group, index, nullptr);
  if (r >= 0) *road = static_cast<std::uint32_t>(r) & kNoRoad;
  return MDB_OK;
}

MDB_route_path_entry* Take(MDB_route_ctx* c, const MDB_route_label* l) {
  auto* e = static_cast<MDB_route_path_entry*>(MDB_label_pool_take(&c->store));
  if (!e) return nullptr;
  std::memset(e, 0, sizeof *e);
  const std::uint32_t bits = c->maps.node_bits;
  e->id = l->node;
  const MDB_route_map_desc* d = MDB_route_get_map(c, static_cast<std::uint16_t>(l->node >> bits), false);
  e->step.map_id = d ? d->map_id : 0;
  Put24(e->step.node, l->node & ((1u << bits) - 1));
  Put24(e->step.road, kNoRoad);
  e->step.speed_class = 8;
  e->step.sub_step = 7;
  if (l->store_flags & MDB_LABEL_BACKWARD) e->step.flags |= MDB_STEP_BACKWARD_LABEL;
  return e;
}

bool EndsAt(const MDB_route_ctx* c, std::uint32_t id, const MDB_route_end_point* end, std::uint16_t slot) {
  const std::uint32_t bits = c->maps.node_bits;
  if (static_cast<std::uint16_t>(id >> bits) != slot) return false;
  const std::int32_t off = static_cast<std::int32_t>(id & ((1u << bits) - 1));
  return off == end->node_a || off == end->node_b;
}

// The end road's part from the point to `id`: metres, time and cost.
void EndPart(MDB_route_ctx* c, const MDB_route_end_point* end, std::uint32_t id, std::uint32_t* length,
             std::uint32_t* time, std::uint32_t* cost) {
  const std::int32_t off = static_cast<std::int32_t>(id & ((1u << c->maps.node_bits) - 1));
  const bool b = off == end->node_b && off != end->node_a;
  const int shift = b ? 19 : 12;
  const std::uint32_t cls = end->flags >> shift & 7, step = end->flags >> (shift + 3) & 7;
  const int mph = static_cast<int>(end->flags >> (shift + 6) & 1);
  *length = MapUnitsToMetres(b ? end->distance_b : end->distance_a);
  const std::uint32_t t = MDB_route_travel_time(&c->costs, step, cls, mph, *length);
  *cost = c->params->cost_mode == 0 ? *length : SatU32(std::uint64_t{t} * MDB_route_class_weight(&c->costs, cls, step, mph));
  *time = MDB_route_travel_time(&c->costs, 7, cls, 0, *length);
}

// Whether an end point's road is reached or left at `offset` by its node B
// (the point lies before B along the road).
bool EndAtNodeB(const MDB_route_end_point* end, std::uint32_t offset) {
  return static_cast<std::int32_t>(offset) == end->node_b && static_cast<std::int32_t>(offset) != end->node_a;
}

std::uint8_t EndHeading(const MDB_route_end_point* end, std::uint32_t offset) {
  return EndAtNodeB(end, offset) ? end->heading_b : end->heading_a;
}

// Whether an end point lies on the node at `offset` itself: no stretch of
// its road lies between them, so nothing turns there.
bool PointOnNode(const MDB_route_end_point* end, std::uint32_t offset) {
  return (EndAtNodeB(end, offset) ? end->distance_b : end->distance_a) == 0;
}

// The roads of the entries from `head` on go into the request's route set;
// once it is full the set is switched off.
void ConsultRouteSet(MDB_route_set* set, const MDB_route_path_entry* head) {
  if (set == nullptr || set->index == -1) return;
  for (const MDB_route_path_entry* e = head; e; e = e->next) {
    const std::uint32_t road = MDB_route_step_road(e->step);
    if (road == kNoRoad) continue;
    if (MDB_route_set_test(set, MDB_route_set_ref(e->step.map_id, road)) == MDB_NO_ROOM) {
      set->index = -1;
      return;
    }
  }
}

void FreeEntry(MDB_route_ctx* c, MDB_route_path_entry* e) { MDB_label_pool_give(&c->store, e); }

// Roads, lengths and speeds of the entries but the last, merging entries
// that go on along one road at one speed.
int Roads(MDB_route_ctx* c, MDB_route_path_entry* head, std::uint32_t* count, MDB_route_result* header) {
  const std::uint32_t bits = c->maps.node_bits;
  MDB_route_path_entry* prev = nullptr;
  for (MDB_route_path_entry* e = head; e && e->next; ) {
    MDB_route_path_entry* next = e->next;
    const std::uint32_t keep = e->step.flags & MDB_STEP_BACKWARD_LABEL;
    e->step.flags = keep;
    e->step.length = e->step.time = e->step.cost = 0;
    e->step.speed_class = 8;
    e->step.sub_step = 7;
    e->step.mph = 0;
    const std::uint32_t road = MDB_route_step_road(e->step);
    if (MDB_route_same_map(e->id, next->id, bits)) {
      PathNode at;
      if (int st = ReadPathNode(c, e->id, &at)) return st;
      const std::uint32_t target = next->id & ((1u << bits) - 1);
      const MDB_route_arc* arc = nullptr;
      bool flip = false;
      for (std::uint32_t i = 0; i < at.count && !arc; ++i)
        if (at.arcs[i].target == target && (at.arcs[i].road & kNoRoad) == road) arc = &at.arcs[i];
      PathNode back;
      if (!arc) {
        // Read from the next node backwards.
        if (int st = ReadPathNode(c, next->id, &back)) return st;
        const std::uint32_t own = e->id & ((1u << bits) - 1);
        for (std::uint32_t i = 0; i < back.count && !arc; ++i)
          if (back.arcs[i].target == own && (back.arcs[i].road & kNoRoad) == road) arc = &back.arcs[i];
        flip = true;
      }
      if (!arc) return MDB_FAIL;
      MDB_route_arc a = *arc;
      if ((at.node.flags & MDB_NODE_RESTRICTED) && !flip)
        MDB_route_arc_speed_limit(c, at.desc, &at.node, &at.group, at.restr, &a);
      e->step.length = MetresToUnits(a.length);
      e->step.speed_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(a));
      e->step.sub_step = a.speed & 7;
      e->step.mph = (a.speed & MDB_ARC_SPEED_MPH) ? 1 : 0;
      const bool against = ((a.flags & MDB_ARC_AGAINST) != 0) != flip;
      if (against) e->step.flags |= MDB_STEP_AGAINST;
      if (a.speed & MDB_ARC_LOOK_AHEAD) e->step.flags |= MDB_STEP_LOOK_AHEAD;
    }
    // The same road on at the same speed: one entry.
    if (prev && MDB_route_step_road(prev->step) == road && road != kNoRoad && prev->step.map_id == e->step.map_id &&
        (prev->step.flags & MDB_STEP_AGAINST) == (e->step.flags & MDB_STEP_AGAINST) &&
        prev->step.speed_class == e->step.speed_class && prev->step.sub_step == e->step.sub_step &&
        prev->step.mph == e->step.mph) {
      prev->step.length = SatU32(std::uint64_t{prev->step.length} + e->step.length);
      prev->next = next;
      FreeEntry(c, e);
      --*count;
      e = next;
      continue;
    }
    prev = e;
    e = next;
  }
  (void)header;
  return MDB_OK;
}

// The arc of `road` at a node in the direction `against`; -1 none.
int FindArc(const PathNode& at, std::uint32_t road, bool against) {
  for (std::uint32_t i = 0; i < at.count; ++i)
    if ((at.arcs[i].road & kNoRoad) == road && ((at.arcs[i].flags & MDB_ARC_AGAINST) != 0) == against)
      return static_cast<int>(i);
  return -1;
}

// Two entries of the path handed over from one map to another of the same
// family and product (not the bridge map): the same place in both.
bool HandOver(MDB_route_ctx* c, const MDB_route_path_entry* a, const MDB_route_path_entry* b) {
  const std::uint32_t bits = c->maps.node_bits;
  if (MDB_route_same_map(a->id, b->id, bits)) return false;
  const std::uint16_t sa = static_cast<std::uint16_t>(a->id >> bits), sb = static_cast<std::uint16_t>(b->id >> bits);
  if (c->bridge_slot != 0xFFFF && (sa == c->bridge_slot || sb == c->bridge_slot)) return false;
  const MDB_route_map_desc* da = MDB_route_get_map(c, sa, false);
  const MDB_route_map_desc* db = MDB_route_get_map(c, sb, false);
  return da && db && da->family == db->family && da->product_code == db->product_code;
}

// Turn angles at the entries, and the turn costs they add.
int Turns(MDB_route_ctx* c, MDB_route_path_entry* head, MDB_route_result* header) {
  const MDB_route_params* p = c->params;
  const std::uint32_t bits = c->maps.node_bits;
  const MDB_route_end_point* start = c->ends[0];
  const MDB_route_end_point* goal = c->ends[1];
  MDB_route_path_entry* prev = nullptr;
  MDB_route_path_entry* before = nullptr;  // the entry before prev
  for (MDB_route_path_entry* e = head; e; before = prev, prev = e, e = e->next) {
    e->step.flags &= ~0x3Fu;
    // Where the path goes on in another map the turn lies behind the
    // hand-over: it is that of the next entry.
    if (e->next && !MDB_route_same_map(e->id, e->next->id, bits)) continue;
    PathNode at;
    if (int st = ReadPathNode(c, e->id, &at)) return st;
    const std::uint32_t offset = e->id & ((1u << bits) - 1);
    // Arriving: from the start's point, or over the previous entry's road
    // (the arc at this node that leads back along it); handed over from
    // another map, by the arc that leads back there as the search took it.
    std::uint8_t in_heading = 0;
    int in = -1;
    MDB_route_arc handed_in{};
    // Into another product or the bridge map the path joins two places
    // apart: no turn is priced there.
    if (prev && !MDB_route_same_map(prev->id, e->id, bits) && !HandOver(c, prev, e)) continue;
    const bool handed = prev && !MDB_route_same_map(prev->id, e->id, bits);
    if (handed) {
      PathNode there;
      if (int st = ReadPathNode(c, prev->id, &there)) return st;
      const std::uint32_t there_offset = prev->id & ((1u << bits) - 1);
      if (!before) {
        in_heading = p->start_heading && start->road < 0 ? *p->start_heading : EndHeading(start, there_offset);
      } else {
        const int k = FindArc(there, MDB_route_step_road(before->step), (before->step.flags & MDB_STEP_AGAINST) == 0);
        if (k < 0) continue;
        handed_in = there.arcs[k];
        in_heading = handed_in.heading;
      }
    } else if (!prev) {
      in_heading = p->start_heading && start->road < 0 ? *p->start_heading : EndHeading(start, offset);
    } else {
      in = FindArc(at, MDB_route_step_road(prev->step), (prev->step.flags & MDB_STEP_AGAINST) == 0);
      if (in < 0) return MDB_FAIL;
      in_heading = at.arcs[in].heading;
    }
    // Leaving: onto the entry's road, or for the last entry to the goal's
    // point.
    std::uint8_t out_heading = 0;
    int out = -1;
    if (!e->next) {
      // A goal on the node itself is reached there: the way goes on nowhere.
      out_heading = PointOnNode(goal, offset) ? in_heading : static_cast<std::uint8_t>(EndHeading(goal, offset) + 128);
    } else {
      out = FindArc(at, MDB_route_step_road(e->step), (e->step.flags & MDB_STEP_AGAINST) != 0);
      if (out < 0) return MDB_FAIL;
      out_heading = static_cast<std::uint8_t>(at.arcs[out].heading + 128);
    }
    const std::uint8_t angle = static_cast<std::uint8_t>(out_heading - in_heading);
    e->step.flags |= static_cast<std::uint32_t>(angle / 4) & 0x3F;
    const bool way_in = in >= 0 || (handed && before);
    if (p->turn_cost_factor == 0 || angle == 0 || !way_in || out < 0) continue;
    const MDB_route_arc& ia = in >= 0 ? at.arcs[in] : handed_in;
    const MDB_route_arc& oa = at.arcs[out];
    // One road: no turn (roads of two maps do not compare).
    if (!handed && (ia.road & kNoRoad) == (oa.road & kNoRoad)) continue;
    MDB_route_turn_query q = TurnQuery(ia, oa, in_heading, out_heading, false, at.count);
    bool sharp = false;
    const std::uint32_t f = MDB_route_turn_cost(&c->costs, &q, &sharp);
    std::uint32_t add = f;
    if (p->cost_mode == 0) {
      const std::uint32_t j = (std::uint32_t{q.in_class} + q.out_class) / 2;
      const std::uint32_t t = j > 7 ? 1 : c->costs.speeds[j].time_factor;
      add = ((f * t >> 9) + 1) >> 1;
    }
    e->step.time = SatU32(std::uint64_t{e->step.time} + add);
    header->time = SatU32(std::uint64_t{header->time} + add);
  }
  return MDB_OK;
}

// Manoeuvre costs at the first and the last junction of the path.
void Junctions(MDB_route_ctx* c, MDB_route_path_entry* head, MDB_route_result* header) {
  const std::uint32_t bits = c->maps.node_bits;
  MDB_route_path_entry* first = head ? head->next : nullptr;
  MDB_route_path_entry* last_prev = nullptr;
  MDB_route_path_entry* before = nullptr;
  for (MDB_route_path_entry* e = head; e && e->next; e = e->next) {
    before = last_prev;
    last_prev = e;
  }
  MDB_route_path_entry* pairs[2][2] = {{head, first}, {before, last_prev}};
  for (int k = 0; k < 2; ++k) {
    MDB_route_path_entry* a = pairs[k][0];
    MDB_route_path_entry* b = pairs[k][1];
    if (!a || !b || (k == 1 && a == head) || !MDB_route_same_map(a->id, b->id, bits)) continue;
    const MDB_route_map_desc* d = MDB_route_get_map(c, static_cast<std::uint16_t>(b->id >> bits), true);
    if (!d || MDB_route_step_road(a->step) == kNoRoad || MDB_route_step_road(b->step) == kNoRoad) continue;
    std::uint32_t cost = 0;
    if (MDB_route_manoeuvre_cost(c, d, b->id & ((1u << bits) - 1), MDB_route_step_road(a->step),
                                 (a->step.flags & MDB_STEP_AGAINST) != 0, MDB_route_step_road(b->step),
                                 (b->step.flags & MDB_STEP_AGAINST) != 0, &cost) == MDB_OK)
      header->junction_cost = SatU32(std::uint64_t{header->junction_cost} + cost);
  }
}

void FreeList(MDB_route_ctx* c, MDB_route_path_entry* e) {
  for (std::uint32_t guard = 0; e && guard < kStepGuard; ++guard) {
    MDB_route_path_entry* n = e->next;
    FreeEntry(c, e);
    e = n;
  }
}


// Where more maps meet at a place the search hands a label on from map to
// map, one map at a time, until it reaches the one it leaves the place in:
// the maps between are touched at that place alone, by no road. Of such a
// run the path keeps the map it arrives in and the one it leaves in (one
// entry when they are the same map).
void CollapseHandOvers(MDB_route_ctx* c, MDB_route_path_entry* head, std::uint32_t* count) {
  const std::uint32_t bits = c->maps.node_bits;
  for (MDB_route_path_entry* e = head; e && e->next; e = e->next) {
    MDB_route_path_entry* last = e->next;
    if (!HandOver(c, e, last)) continue;
    while (last->next && HandOver(c, last, last->next)) last = last->next;
    const bool back = MDB_route_same_map(e->id, last->id, bits);
    MDB_route_path_entry* keep = back ? last->next : last;
    if (back) std::memcpy(e->step.road, last->step.road, 3);
    for (MDB_route_path_entry* x = e->next; x != keep;) {
      MDB_route_path_entry* n = x->next;
      FreeEntry(c, x);
      --*count;
      x = n;
    }
    e->next = keep;
    if (back) e->step.flags |= last->step.flags & MDB_STEP_BACKWARD_LABEL;
  }
}

// Moves the entries of a list (one label-store block each, linked through
// `next`) that lie in [low, high) to blocks outside it. Blocks the pool
// offers inside that room are held aside meanwhile (chained through their
// first word).
template <typename Entry>
int MoveOutOf(MDB_label_store* s, const std::uint8_t* low, const std::uint8_t* high, Entry** head) {
  auto inside = [&](const void* block) {
    const std::uint8_t* b = static_cast<const std::uint8_t*>(block);
    return b < high && b + s->block_size > low;
  };
  void* held = nullptr;
  int status = MDB_OK;
  Entry** link = head;
  for (std::uint32_t guard = 0; *link && guard < kStepGuard; ++guard) {
    Entry* e = *link;
    if (inside(e)) {
      void* to = nullptr;
      for (std::uint32_t tries = 0; tries <= s->block_count; ++tries) {
        void* b = MDB_label_pool_take(s);
        if (!b) break;
        if (!inside(b)) {
          to = b;
          break;
        }
        std::memcpy(b, &held, sizeof held);
        held = b;
      }
      if (!to) {
        status = MDB_NO_ROOM;
        break;
      }
      std::memcpy(to, e, sizeof *e);
      MDB_label_pool_give(s, e);
      e = static_cast<Entry*>(to);
      *link = e;
    }
    link = &e->next;
  }
  for (std::uint32_t guard = 0; held && guard <= s->block_count; ++guard) {
    void* next;
    std::memcpy(&next, held, sizeof next);
    MDB_label_pool_give(s, held);
    held = next;
  }
  return status;
}

}  // namespace
}  // namespace mdb::route

using namespace mdb::route;

int MDB_route_extract_path(MDB_route_ctx* c, const MDB_route_meeting* m, MDB_route_result* header,
                           MDB_route_path_entry** list, std::uint32_t limit, std::uint32_t* boundary) {
  *header = MDB_route_result{};
  *list = nullptr;
  *boundary = MDB_ROUTE_NO_NODE;
  const MDB_route_label* fwd = MDB_route_closed_find(c, 0, m->node, m->fwd_pred, m->fwd_arc);
  const MDB_route_label* bwd = MDB_route_closed_find(c, 1, m->node, m->bwd_pred, m->bwd_arc);
  if (!fwd || !bwd) return MDB_FAIL;
  std::uint32_t count = 0;
  MDB_route_path_entry* head = nullptr;
  auto fail = [&](int st) {
    FreeList(c, head);
    return st;
  };
  // From the meeting back to the start.
  std::uint32_t road = kNoRoad;
  for (const MDB_route_label* at = fwd; at;) {
    if (count >= limit) return fail(MDB_NO_ROOM);
    MDB_route_path_entry* e = Take(c, at);
    if (!e) return fail(MDB_NO_ROOM);
    Put24(e->step.road, road);
    e->next = head;
    head = e;
    ++count;
    if (int st = ArcRoad(c, at->pred, at->arc, &road)) return fail(st);
    if ((at->store_flags & MDB_LABEL_SEED) || at->pred == MDB_ROUTE_NO_NODE) break;
    at = MDB_route_closed_find(c, 0, at->pred, at->pred2, at->pred_arc);
  }
  if (!EndsAt(c, head->id, c->ends[0], c->end_slot[0])) return fail(count >= limit ? MDB_NO_ROOM : MDB_FAIL);
  // The route set takes each half as soon as it is complete (the meeting
  // entry's road is the second half's).
  ConsultRouteSet(c->route_set, head);
  // The goal map's descriptor is loaded before the second half.
  if (!MDB_route_get_map(c, c->end_slot[1], true)) return fail(MDB_FAIL);
  // From the meeting on to the goal; the meeting entry is the last one.
  MDB_route_path_entry* tail = head;
  while (tail->next) tail = tail->next;
  const MDB_route_path_entry* meeting_entry = tail;
  if (int st = ArcRoad(c, bwd->pred, bwd->arc, &road)) return fail(st);
  // Arc index 255 is a seed's (the goal road) or a continuation's (no road:
  // a map crossing).
  if (bwd->arc == 255 && (bwd->store_flags & MDB_LABEL_SEED) && c->ends[1]->road >= 0)
    road = static_cast<std::uint32_t>(c->ends[1]->road) & kNoRoad;
  Put24(tail->step.road, road);
  const MDB_route_label* at = bwd;
  for (std::uint32_t guard = 0; !(at->store_flags & MDB_LABEL_SEED) && at->pred != MDB_ROUTE_NO_NODE && guard < kStepGuard;
       ++guard) {
    at = MDB_route_closed_find(c, 1, at->pred, at->pred2, at->pred_arc);
    if (!at) break;
    if (count >= limit) return fail(MDB_NO_ROOM);
    MDB_route_path_entry* e = Take(c, at);
    if (!e) return fail(MDB_NO_ROOM);
    if (int st = ArcRoad(c, at->pred, at->arc, &road)) return fail(st);
    if (at->arc == 255 && c->ends[1]->road >= 0 && (at->store_flags & MDB_LABEL_SEED))
      road = static_cast<std::uint32_t>(c->ends[1]->road) & kNoRoad;
    Put24(e->step.road, road);
    tail->next = e;
    tail = e;
    ++count;
  }
  if (!EndsAt(c, tail->id, c->ends[1], c->end_slot[1])) return fail(count >= limit ? MDB_NO_ROOM : MDB_FAIL);
  // Before the hand-overs collapse: that may free the meeting entry.
  ConsultRouteSet(c->route_set, meeting_entry);
  CollapseHandOvers(c, head, &count);
  if (int st = Roads(c, head, &count, header)) return fail(st);
  // The end roads' parts.
  std::uint32_t length, time, cost;
  EndPart(c, c->ends[0], head->id, &length, &time, &cost);
  header->start_length = length;
  header->start_time = time;
  header->start_cost = cost;
  header->length = length;
  header->time = time;
  header->cost = cost;
  tail = head;
  while (tail->next) tail = tail->next;
  EndPart(c, c->ends[1], tail->id, &length, &time, &cost);
  // The last entry goes on along the goal's road to the goal: from its
  // node B against the road's direction.
  if (EndAtNodeB(c->ends[1], tail->id & ((1u << c->maps.node_bits) - 1))) tail->step.flags |= MDB_STEP_AGAINST;
  tail->step.length = length;
  tail->step.time = time;
  tail->step.cost = cost;
  header->length = SatU32(std::uint64_t{header->length} + length);
  header->time = SatU32(std::uint64_t{header->time} + time);
  header->cost = SatU32(std::uint64_t{header->cost} + cost);
  if (int st = Turns(c, head, header)) return fail(st);
  Junctions(c, head, header);
  // Map crossings of the path that the assembly gives a record: where the
  // family or the product changes, and every way into or out of the bridge
  // map (whatever its family and product).
  const std::uint32_t bits = c->maps.node_bits;
  for (MDB_route_path_entry* e = head; e && e->next; e = e->next) {
    if (MDB_route_same_map(e->id, e->next->id, bits)) continue;
    const std::uint16_t sa = static_cast<std::uint16_t>(e->id >> bits), sb = static_cast<std::uint16_t>(e->next->id >> bits);
    const MDB_route_map_desc* a = MDB_route_get_map(c, sa, false);
    const MDB_route_map_desc* b = MDB_route_get_map(c, sb, false);
    const bool bridge = c->bridge_map && c->bridge_slot != 0xFFFF && (sa == c->bridge_slot || sb == c->bridge_slot);
    if (bridge || (a && b && (a->family != b->family || a->product_code != b->product_code))) ++header->crossing_count;
  }
  header->step_count = count;
  *list = head;
  return MDB_OK;
}

int MDB_route_compact_path(MDB_route_ctx* c, MDB_route_path_entry* list, MDB_route_result* header, std::uint32_t count,
                           std::uint8_t** free_byte) {
  MDB_label_store* s = &c->store;
  std::uint8_t* steps = reinterpret_cast<std::uint8_t*>(header->steps);
  const std::uint64_t bytes = std::uint64_t{count} * sizeof(MDB_route_step);
  if (steps + bytes > s->base + s->length) return MDB_NO_ROOM;
  // Entries that lie where the steps go move out first, so that no entry is
  // overwritten before it was copied: the map table's slot entries, which
  // the assembly needs to open maps again, and the path's.
  int status = MoveOutOf(s, s->base, steps + bytes, &c->maps.recent);
  if (!status) status = MoveOutOf(s, s->base, steps + bytes, &list);
  if (status) {
    FreeList(c, list);
    return status;
  }
  std::uint32_t k = 0;
  for (MDB_route_path_entry* e = list; e && k < count; e = e->next, ++k)
    std::memcpy(steps + std::uint64_t{k} * sizeof(MDB_route_step), &e->step, sizeof(MDB_route_step));
  header->step_count = k;
  *free_byte = steps + std::uint64_t{k} * sizeof(MDB_route_step);
  return MDB_OK;
}

int MDB_route_set_test(MDB_route_set* set, std::uint32_t ref) {
  if (set == nullptr || set->index == -1 || set->refs == nullptr) return MDB_ABSENT;
  const std::uint32_t sorted = std::min(set->saved_count, set->count);
  if (std::binary_search(set->refs, set->refs + sorted, ref)) return MDB_OK;
  for (std::uint32_t i = sorted; i < set->count; ++i)
    if (set->refs[i] == ref) return MDB_OK;
  if (set->count >= set->spare) return MDB_NO_ROOM;
  set->refs[set->count++] = ref;
  return MDB_OK;
}
