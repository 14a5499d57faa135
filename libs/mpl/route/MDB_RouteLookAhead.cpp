// Look-ahead checks of the route search: whether following a marked road
// would lead back to the road its chain began at within a few kilometres.

#include <algorithm>
#include <cstdint>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace {

// Each label carries a count of how many predecessors back its chain began, set from its parent's
// count when the label is made, so parents must be counted before children. The checks follow that
// count to a reference road, pick a starting node, and then walk the map's arcs from there without
// creating labels. The verdict travels in a result byte, where 1 means the road comes back too
// soon; the return value carries read errors alone. A road that ends, or a chain whose beginning
// cannot be found, leaves the result at 0.
constexpr std::uint32_t kLookAheadNodes = 256;
constexpr std::uint32_t kLookAheadArcs = 4;

// A nonzero direction tests the backward closure and zero the forward one, the same numbering that
// Direction returns for labels.
bool OpenInDirection(void* user, const MDB_route_arc* arc) {
  const int direction = *static_cast<const int*>(user);
  return !(arc->flags & (direction ? MDB_ARC_CLOSED_BACKWARD : MDB_ARC_CLOSED_FORWARD));
}

// The top 8 bits of arc_word hold the counter; the low 24 hold the road number.
std::uint8_t ChainCounter(const MDB_route_label* l) { return static_cast<std::uint8_t>(l->arc_word >> 24); }

}  // namespace

// The counter starts at 1 on the label after a restricted one and grows by one per label:
// restricted 0, then 1, 2, 3. A marker of -1 starts no chain, and another restricted arc resets
// the count to 0. It stays at 255, because 256 << 24 would drop out of the 32-bit word and read as
// no chain.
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

// Follows the road node by node until it meets ref's road, ends, or passes the distance or step
// limit. The first arc on ref's road settles the verdict, whichever way it falls.
int MDB_route_look_ahead(const MDB_route_chain_ref* start, const MDB_route_chain_ref* ref,
                         int direction, std::uint32_t level, const MDB_route_map_desc* desc,
                         const MDB_route_costs* costs, MDB_route_ctl* ctl, std::uint8_t* result,
                         MDB_route_ctx* ctx, std::uint32_t came_from) {
  *result = 0;
  // Kilometres to metres, in 64 bits so that a large setting cannot wrap: 5 gives 5000.
  const std::uint64_t limit = std::uint64_t{costs->params->loop_check_km} * 1000;
  std::uint32_t node = static_cast<std::uint32_t>(start->node);
  std::uint32_t road = static_cast<std::uint32_t>(start->road);
  std::uint32_t from = came_from;
  std::uint64_t distance = 0;
  (void)level;  // the walk keeps to its road whatever the arcs' levels
  bool crossed = false;
  // The distance is tested before an arc is added, so the arc that passes the limit is still
  // compared with ref. With a limit of 5000, 4900 walked and an arc of 300, the total is 5200, yet
  // a correction of 250 can bring it back to 4950.
  for (std::uint32_t step = 0; step < kLookAheadNodes && distance <= limit; ++step) {
    MDB_route_group group{};
    MDB_route_node at{};
    at.id = node;
    int st = MDB_route_read_node(desc, &group, &at, ctl);
    // Statuses 2 and 3 end the walk like a road that ends; other nonzero statuses go to the
    // caller.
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
    // At the map's edge the walk goes on in the map of the node's single
    // continuation; without one it ends like a road that ends.
    if (n == 0) {
      // crossed stops a second crossing directly after the first, which could otherwise pass back
      // and forth between two maps. It is cleared as soon as a node offers a way on.
      if (!ctx || !(at.flags & MDB_NODE_BOUNDARY) || crossed) return MDB_OK;
      MDB_route_arc next[kLookAheadArcs];
      std::uint32_t added = 0;
      std::uint16_t slot = 0xFFFF;
      st = MDB_route_continue_at_boundary(ctx, direction, next, kLookAheadArcs, &at, 1, 1, desc, &added, &slot, 0,
                                          false);
      if (st == 3 || st == 2) return MDB_OK;
      if (st) return st;
      // With several continuations there is no telling which one the road takes, so the walk ends.
      if (added != 1) return MDB_OK;
      const MDB_route_map_desc* there = MDB_route_get_map(ctx, slot, true);
      if (!there) return MDB_OK;
      desc = there;
      road = next[0].road;
      // The previous node's number belongs to the map just left. Kept, it could equal an unrelated
      // node here and hide a valid way on.
      from = MDB_ROUTE_NO_NODE;
      node = next[0].target;
      crossed = true;
      continue;
    }
    crossed = false;
    // A single way on is taken even if its road differs, and that road becomes the one to follow.
    // At a fork the first arc matching the current road wins, and without a match the walk ends.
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
    avoid.maps = ctx ? ctx->avoid : nullptr;
    avoid.desc = desc;
    avoid.map_id = desc->map_id;
    avoid.road = static_cast<std::int32_t>(arc->road & 0xFFFFFF);
    avoid.node_from = node;
    avoid.node_to = arc->target;
    avoid.from = scposn_type{at.lat, at.lon};
    avoid.to = far_end;
    // A cost of -1 bars the arc, so the road cannot lead back through it.
    if (MDB_route_avoid_cost(costs, &avoid) == -1) return MDB_OK;
    road = arc->road;
    distance += arc->length;
    // Roads are compared by their low 24 bits and within one map, so an equal number in another
    // map does not count. A negative ref road matches nothing.
    if (ref->road >= 0 && (road & 0xFFFFFF) == (static_cast<std::uint32_t>(ref->road) & 0xFFFFFF) &&
        desc->map_id == ref->map_id) {
      const std::uint32_t back = MDB_route_distance(&ref->position, &far_end, costs->lon_scale);
      // The arc's far end is rarely ref's exact point, so the gap between them corrects the total.
      // If ref is nearer to the start, the walk has gone past it and the gap is taken off,
      // otherwise it is added. With 3000 walked, a gap of 400 and a limit of 3000, that gives 2600
      // and result 1, or 3400 and result 0. The subtraction stops at 0 because the values are
      // unsigned.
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

namespace {

// A counter is at most 255, so this bound never cuts a walk back to a chain's beginning; it does
// limit the search along the other label's predecessors.
constexpr std::uint32_t kChainWalk = 256;
constexpr std::uint32_t kMaxArcsRead = 32;

// desc is null when the map cannot be fetched. Use it before fetching further maps, since a fetch
// may reuse the descriptor memory of the least recently used one.
struct LabelPlace {
  const MDB_route_map_desc* desc;
  std::uint32_t offset;
  std::uint16_t slot;
};

LabelPlace PlaceOf(MDB_route_ctx* ctx, std::uint32_t node) {
  // A node id holds the slot above node_bits and the offset below: with 20 bits, 0x300012 is slot
  // 3, offset 0x12.
  const std::uint32_t bits = ctx->maps.node_bits;
  const std::uint16_t slot = static_cast<std::uint16_t>(node >> bits);
  return LabelPlace{MDB_route_get_map(ctx, slot, true), node & ((1u << bits) - 1), slot};
}

int Direction(const MDB_route_label* l) { return (l->store_flags & MDB_LABEL_BACKWARD) ? 1 : 0; }

// The link flag that makes its arcs look-ahead arcs.
constexpr std::uint32_t kLookAheadLink = 0x200;

// The arc of the predecessor's node that leads to the label (its link index
// at the predecessor); false when the predecessor or the arc is unknown.
// With `marked_only` a look-ahead arc alone is wanted: whether the label's
// link is one is read from the link itself, and only then are the node's
// arcs read for the arc.
int ArcIntoLabel(MDB_route_ctx* ctx, const MDB_route_label* l, MDB_route_arc* arc, std::int32_t* road,
                 bool* known, bool marked_only = false) {
  *known = false;
  *road = -1;
  // An arc index of 255 means that the label has no arc to look up.
  if (l->pred == MDB_ROUTE_NO_NODE || l->arc == 255) return MDB_OK;
  const LabelPlace at = PlaceOf(ctx, l->pred);
  if (!at.desc) return MDB_OK;
  MDB_route_group group;
  MDB_route_node node;
  if (marked_only) {
    group = MDB_route_group{};
    node = MDB_route_node{};
    node.id = at.offset;
    if (int st = MDB_route_read_node(at.desc, &group, &node, nullptr)) return st == 3 ? MDB_OK : st;
    MDB_route_link link{};
    link.index = l->arc;
    // A link that cannot be read is left to the full read, which reports it.
    if (MDB_route_read_link(at.desc, &link, &group, nullptr) == MDB_OK && !(link.flags & kLookAheadLink))
      return MDB_OK;
  }
  MDB_route_arc arcs[kMaxArcsRead];
  std::uint32_t count = 0, restr = 0;
  if (int st = mdb::route::ReadNodeArcs(at.desc, nullptr, at.offset, &group, &node, arcs, kMaxArcsRead, &count, &restr))
    return st == 3 ? MDB_OK : st;
  // Arc targets are offsets within the map, so the slot bits must go before comparing.
  const std::uint32_t target = l->node & ((1u << ctx->maps.node_bits) - 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Arcs can share a link index, so the target has to agree too.
    if (arcs[i].index != l->arc || arcs[i].target != target) continue;
    *arc = arcs[i];
    *road = MDB_route_link_road(at.desc, &group, l->arc, nullptr);
    *known = true;
    return MDB_OK;
  }
  return MDB_OK;
}

// Leaves road to the caller. Without a map, map_id is 0 and the position stays as it was, still
// with MDB_OK.
int PointOf(MDB_route_ctx* ctx, const MDB_route_label* l, MDB_route_chain_ref* out) {
  const LabelPlace at = PlaceOf(ctx, l->node);
  out->node = static_cast<std::int32_t>(at.offset);
  out->map_id = at.desc ? at.desc->map_id : 0;
  if (!at.desc) return MDB_OK;
  const int st = MDB_route_node_position(&out->position, nullptr, at.desc, at.offset);
  return st == 3 ? MDB_OK : st;
}

// Null at the first label of a search, so walks must test the result before going on.
const MDB_route_label* Predecessor(MDB_route_ctx* ctx, const MDB_route_label* l) {
  if (l->pred == MDB_ROUTE_NO_NODE) return nullptr;
  return MDB_route_closed_find(ctx, Direction(l), l->pred, l->pred2, l->pred_arc);
}

void ReportRefusal(MDB_route_ctx* ctx, const MDB_route_label* label) {
  if (ctx->params->no_label_callbacks == 0 && ctx->params->long_progress_form == 0 && ctx->progress_cb)
    MDB_route_report_label(ctx, MDB_REPORT_REFUSED, label, &label->pred);
}

}  // namespace

std::uint32_t MDB_route_arc_top_level(const MDB_route_arc* arc) {
  return std::max(MDB_route_arc_level(*arc), MDB_route_arc_road_class(*arc));
}

int MDB_route_node_position(scposn_type* out, MDB_route_ctl* ctl, const MDB_route_map_desc* desc,
                            std::uint32_t node) {
  if (out == nullptr || desc == nullptr || node == MDB_ROUTE_NO_NODE) return 1;
  // Asked for every successor: the record's position alone, not its flags and arcs.
  return mdb::route::NodePositionIn(desc, node, ctl, out);
}

// Goes back as many predecessors as the counter says: from a label with counter 2 it passes the
// one with 1 and stops at the restricted label. MDB_OK with a road of -1 means that no reference
// was found, so callers must test the road as well as the status.
int MDB_route_chain_reference(MDB_route_chain_ref* ref, MDB_route_ctx* ctx, const MDB_route_label* label) {
  *ref = MDB_route_chain_ref{};
  ref->node = -1;
  ref->road = -1;
  const std::uint32_t counter = ChainCounter(label);
  const MDB_route_label* at = label;
  // The label is itself the chain's beginning, so its road is taken from arc_word without reading
  // arcs. 0xFFFFFF stands for no road and becomes -1.
  if (counter == 0 && (label->search_flags & MDB_LABEL_RESTRICTED_ARC)) {
    if (int st = PointOf(ctx, label, ref)) return st;
    ref->road = static_cast<std::int32_t>(label->arc_word & 0xFFFFFF);
    if (ref->road == 0xFFFFFF) ref->road = -1;
    return MDB_OK;
  }
  for (std::uint32_t i = 0; i < counter && at && i < kChainWalk; ++i) at = Predecessor(ctx, at);
  if (!at) return MDB_OK;
  if (int st = PointOf(ctx, at, ref)) return st;
  MDB_route_arc arc{};
  bool known = false;
  std::int32_t road = -1;
  if (int st = ArcIntoLabel(ctx, at, &arc, &road, &known)) return st;
  ref->road = known ? road : -1;
  return MDB_OK;
}

// Tests an arc about to extend the label. slot is the map of the arc's target, and far_end, which
// must not be null, is that target's position.
int MDB_route_check_arc(MDB_route_ctx* ctx, const MDB_route_label* label, const MDB_route_arc* arc,
                        std::uint16_t slot, const scposn_type* far_end, std::uint8_t* result) {
  *result = 0;
  const std::uint32_t counter = ChainCounter(label);
  if (counter == 0 || (arc->road & 0xFFFFFF) == 0xFFFFFF || (counter == 1 && label->arc == 255)) return MDB_OK;
  MDB_route_chain_ref ref{};
  if (int st = MDB_route_chain_reference(&ref, ctx, label)) return st;
  if (ref.road < 0) return MDB_OK;
  // Fetched after the chain reference, whose walk may fetch other maps and so take over this
  // descriptor's memory.
  const MDB_route_map_desc* desc = MDB_route_get_map(ctx, slot, true);
  if (!desc) return MDB_OK;
  MDB_route_chain_ref start{};
  start.node = static_cast<std::int32_t>(arc->target & ((1u << ctx->maps.node_bits) - 1));
  start.road = static_cast<std::int32_t>(arc->road & 0xFFFFFF);
  start.map_id = desc->map_id;
  start.position = *far_end;
  const int direction = (label->search_flags & 0x100) ? 0 : 1;
  const std::uint32_t mask = (1u << ctx->maps.node_bits) - 1;
  // The label's offset means something to the walk only if both nodes lie in one map; otherwise no
  // arc is excluded as the way back.
  const std::uint32_t came_from =
      MDB_route_same_map(label->node, MDB_route_node_id(slot, 0, ctx->maps.node_bits), ctx->maps.node_bits)
          ? label->node & mask
          : MDB_ROUTE_NO_NODE;
  if (int st = MDB_route_look_ahead(&start, &ref, direction, MDB_route_arc_top_level(arc), desc, &ctx->costs, nullptr,
                                    result, ctx, came_from))
    return st;
  if (*result) ReportRefusal(ctx, label);
  return MDB_OK;
}

// Tests two labels that meet: the reference comes from label's chain, the walk starts at the
// nearest look-ahead arc behind other and runs in other's direction.
int MDB_route_check_meeting(MDB_route_ctx* ctx, const MDB_route_label* label, const MDB_route_label* other,
                            std::uint8_t* result) {
  *result = 0;
  MDB_route_chain_ref ref{};
  if (int st = MDB_route_chain_reference(&ref, ctx, label)) return st;
  if (ref.road < 0) return MDB_OK;
  // The first marked arc along other's predecessors.
  const MDB_route_label* at = other;
  const MDB_route_label* found = nullptr;
  MDB_route_arc arc{};
  std::int32_t road = -1;
  for (std::uint32_t i = 0; at && i < kChainWalk && !found; ++i) {
    bool known = false;
    if (int st = ArcIntoLabel(ctx, at, &arc, &road, &known, true)) return st;
    // known alone is not enough, since an arc is also returned when its link could not be read for
    // the mark.
    if (known && (arc.speed & MDB_ARC_LOOK_AHEAD)) {
      found = at;
      break;
    }
    at = Predecessor(ctx, at);
  }
  if (!found) return MDB_OK;
  // A restricted label is its own reference, so a marked arc leading straight into the meeting
  // point is not checked. When other has no arc of its own, its predecessor counts as that point.
  if (label->search_flags & MDB_LABEL_RESTRICTED_ARC) {
    if (found == other) return MDB_OK;
    if (other->arc == 255 && found == Predecessor(ctx, other)) return MDB_OK;
  }
  MDB_route_chain_ref start{};
  if (int st = PointOf(ctx, found, &start)) return st;
  start.road = road;
  const LabelPlace place = PlaceOf(ctx, found->node);
  if (!place.desc) return MDB_OK;
  // As in MDB_route_check_arc, the predecessor's offset is passed on only within the same map.
  const std::uint32_t came_from =
      MDB_route_same_map(found->pred, found->node, ctx->maps.node_bits) && found->pred != MDB_ROUTE_NO_NODE
          ? found->pred & ((1u << ctx->maps.node_bits) - 1)
          : MDB_ROUTE_NO_NODE;
  if (int st = MDB_route_look_ahead(&start, &ref, Direction(other), MDB_route_arc_top_level(&arc), place.desc,
                                    &ctx->costs, nullptr, result, ctx, came_from))
    return st;
  if (*result) ReportRefusal(ctx, label);
  return MDB_OK;
}
