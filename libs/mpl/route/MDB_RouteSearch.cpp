// Map engine, routing: the bidirectional hierarchical route search. Labels
// stand for arcs, so that turns can be charged; each direction keeps its open
// labels in a tree that is a search tree by key and a heap by f, climbs the
// road levels as its thresholds are met, and hands labels that cross into
// another map to a pending list that is flushed later.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

// Search flags of an open label.
enum : std::uint16_t {
  kLevelMask = 0x7,        // the label's level
  kMph = 1u << 3,          // speed unit of its arc
  kNoEstimate = 1u << 4,   // f = g (a label of the barred zone)
  kClassShift = 5,         // bits 5-7 speed class
  kAgainst = 1u << 8,      // its arc runs against the road's direction
  kShortArc = 1u << 9,
  kSubStepShift = 12,      // bits 12-14
};
// Bits of the spare byte: where the open label is kept.
enum : std::uint8_t { kInOpenSet = 1, kInPending = 2 };

constexpr std::uint32_t kArcs = 32;
constexpr std::uint32_t kReadArcs = 30;

struct LevelRow {
  std::uint8_t n[3], e[3];
  std::uint32_t radius;
  std::uint8_t d, b, kept, slack;
};
// Search profiles 0-4 by level 0-4.
constexpr LevelRow kLevels[5][5] = {
    {{{1, 2, 3}, {5, 1, 0}, 500, 10, 0, 1, 16},
     {{1, 2, 3}, {5, 1, 0}, 2000, 20, 0, 1, 8},
     {{1, 3, 4}, {10, 5, 0}, 7500, 35, 5, 0, 4},
     {{1, 3, 4}, {10, 5, 0}, 50000, 45, 10, 0, 0},
     {{1, 3, 4}, {10, 5, 0}, 100000, 60, 20, 0, 0}},
    {{{1, 2, 3}, {7, 3, 0}, 1000, 25, 0, 5, 16},
     {{1, 2, 3}, {7, 3, 0}, 8000, 45, 5, 2, 16},
     {{1, 4, 6}, {15, 8, 0}, 15000, 65, 10, 1, 8},
     {{1, 4, 6}, {15, 8, 0}, 125000, 75, 30, 1, 8},
     {{1, 4, 6}, {15, 8, 0}, 250000, 85, 75, 0, 0}},
    {{{1, 2, 4}, {15, 7, 0}, 2000, 30, 4, 10, 32},
     {{1, 2, 8}, {25, 15, 0}, 20000, 60, 8, 3, 32},
     {{1, 4, 12}, {25, 10, 0}, 50000, 75, 20, 2, 16},
     {{1, 4, 12}, {25, 10, 0}, 300000, 85, 40, 1, 16},
     {{1, 4, 12}, {25, 10, 0}, 500000, 90, 80, 0, 0}},
    {{{1, 2, 6}, {25, 15, 0}, 3000, 35, 4, 17, 64},
     {{1, 2, 6}, {40, 25, 0}, 25000, 60, 10, 8, 24},
     {{1, 4, 16}, {50, 30, 0}, 100000, 77, 25, 5, 16},
     {{1, 6, 16}, {65, 40, 0}, 400000, 88, 70, 2, 16},
     {{1, 6, 16}, {65, 40, 0}, 800000, 90, 85, 0, 0}},
    {{{1, 4, 10}, {50, 50, 0}, 5000, 40, 5, 25, 96},
     {{1, 4, 10}, {50, 50, 0}, 40000, 65, 15, 15, 32},
     {{1, 8, 20}, {90, 50, 0}, 200000, 80, 50, 8, 16},
     {{1, 8, 20}, {90, 50, 0}, 500000, 90, 75, 4, 16},
     {{1, 8, 20}, {90, 50, 0}, 900000, 95, 85, 0, 0}},
};

const LevelRow& Row(const MDB_route_ctx* c, std::uint32_t level) {
  return kLevels[std::min<std::uint32_t>(c->params->level_profile, 4)][std::min<std::uint32_t>(level, 4)];
}

std::uint32_t NodeBits(const MDB_route_ctx* c) { return c->maps.node_bits; }
std::uint16_t NodeSlotOf(const MDB_route_ctx* c, std::uint32_t id) { return static_cast<std::uint16_t>(id >> NodeBits(c)); }
std::uint32_t NodeOffsetOf(const MDB_route_ctx* c, std::uint32_t id) { return id & ((1u << NodeBits(c)) - 1); }

MDB_route_label* LabelAtIndex(const MDB_route_ctx* c, std::uint32_t index) {
  return index ? reinterpret_cast<MDB_route_label*>(c->store.base + std::uint64_t{index} * c->store.block_size)
               : nullptr;
}
std::uint32_t IndexOf(const MDB_route_ctx* c, const MDB_route_label* l) {
  return MDB_label_store_block_index(&c->store, l);
}

std::uint32_t F(const MDB_route_label* l) {
  return (l->search_flags & kNoEstimate) ? l->cost : SatU32(std::uint64_t{l->cost} + l->estimate);
}
std::uint32_t LevelOf(const MDB_route_label* l) { return l->search_flags & kLevelMask; }
std::uint32_t RoadOf(const MDB_route_label* l) { return l->arc_word & 0xFFFFFF; }

int KeyCmp(const MDB_route_label* a, const MDB_route_label* b) {
  if (a->node != b->node) return a->node < b->node ? -1 : 1;
  if (a->pred != b->pred) return a->pred < b->pred ? -1 : 1;
  if (a->arc != b->arc) return a->arc < b->arc ? -1 : 1;
  return 0;
}

// --- open set ------------------------------------------------------------------

// Labels by block index with the store's geometry read once: the open set's
// walks write links, after each of which it would be read again. A block's
// offset fits 32 bits, as the store's length does.
struct LabelBlocks {
  std::uint8_t* base;
  std::uint32_t size;
  explicit LabelBlocks(const MDB_route_ctx* c) : base(c->store.base), size(c->store.block_size) {}
  MDB_route_label* operator()(std::uint32_t index) const {
    return reinterpret_cast<MDB_route_label*>(base + index * size);
  }
  std::uint32_t IndexOf(const MDB_route_label* l) const {
    return static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(l) - base) / size;
  }
};

// f before it saturates: F(l) = SatU32(FSum(l)), so for any t a saturated f
// can take, F(l) < t exactly when FSum(l) < t, and F(l) <= t exactly when
// FSum(l) < PastF(t). The open set's walks compare sums and skip the clamp.
std::uint64_t FSum(const MDB_route_label* l) {
  return (l->search_flags & kNoEstimate) ? l->cost : std::uint64_t{l->cost} + l->estimate;
}
std::uint64_t PastF(std::uint32_t t) { return t == SatU32(~std::uint64_t{0}) ? ~std::uint64_t{0} : std::uint64_t{t} + 1; }

// Hangs n as the `left` or right leaf of `parent` (0: the root) and lifts
// it to its place by f, as a rotation above each parent of higher f would.
// The labels it climbs past split by key into the two subtrees n ends up
// with; each is hung on its side's part as it is passed, and n's own links
// are written once at the top (n's f is taken once).
void TreeInsertAt(MDB_route_ctx* c, int dir, MDB_route_label* n, std::uint32_t parent, bool left) {
  const LabelBlocks at(c);
  const std::uint32_t x = at.IndexOf(n);
  // A parent is climbed past while its f is above n's.
  const std::uint64_t past_f = PastF(F(n));
  // The tops of the parts below and above n's key built so far.
  std::uint32_t lo = 0, hi = 0;
  MDB_route_label* lo_label = nullptr;
  MDB_route_label* hi_label = nullptr;
  MDB_route_label* pl = parent ? at(parent) : nullptr;
  while (pl && FSum(pl) >= past_f) {
    if (left) {
      pl->open_left = hi;
      if (hi_label) hi_label->open_parent = parent;
      hi = parent;
      hi_label = pl;
    } else {
      pl->open_right = lo;
      if (lo_label) lo_label->open_parent = parent;
      lo = parent;
      lo_label = pl;
    }
    const std::uint32_t g = pl->open_parent;
    pl = g ? at(g) : nullptr;
    left = pl && pl->open_left == parent;
    parent = g;
  }
  n->open_left = lo;
  n->open_right = hi;
  if (lo_label) lo_label->open_parent = x;
  if (hi_label) hi_label->open_parent = x;
  n->open_parent = parent;
  if (!pl)
    c->dir[dir].root = x;
  else if (left)
    pl->open_left = x;
  else
    pl->open_right = x;
  n->spare |= kInOpenSet;
  ++c->dir[dir].open;
}

// `from` is a label whose subtree holds n's key (0: the root).
void TreeInsert(MDB_route_ctx* c, int dir, MDB_route_label* n, std::uint32_t from = 0) {
  std::uint32_t at = from ? from : c->dir[dir].root, parent = 0;
  bool left = false;
  while (at) {
    parent = at;
    left = KeyCmp(n, LabelAtIndex(c, at)) < 0;
    at = left ? LabelAtIndex(c, at)->open_left : LabelAtIndex(c, at)->open_right;
  }
  TreeInsertAt(c, dir, n, parent, left);
}

// One side's turn in joining two subtrees: `top` (its label `top_label`)
// hangs on *link under `parent`, and so do the labels down its `Inner`
// spine whose f stays below `before` (FSum), which already hang so. Leaves
// link, parent and the side's top and f where the other side takes over;
// false once the side or the budget has run out.
template <std::uint32_t MDB_route_label::*Inner>
bool LiftSpine(const LabelBlocks& at, std::uint32_t*& link, std::uint32_t& parent, std::uint32_t& top,
               MDB_route_label*& top_label, std::uint32_t& f, std::uint64_t before, std::uint32_t& budget) {
  std::uint32_t next = 0;
  MDB_route_label* last_label = top_label;
  MDB_route_label* next_label = nullptr;
  std::uint64_t next_f = 0;
  *link = top;
  last_label->open_parent = parent;
  // Labels, not indexes, down the spine: the last one's index is worked out
  // once. Two steps a turn, the budget counting turns.
  const auto step = [&] {
    if (!(next = last_label->*Inner)) return false;
    next_label = at(next);
    if ((next_f = FSum(next_label)) >= before) return false;
    last_label = next_label;
    return true;
  };
  while (step() && step() && --budget) {
  }
  link = &(last_label->*Inner);
  if (!budget) next = *link;
  top = next;
  if (!next || !budget) {
    parent = at.IndexOf(last_label);
    return false;
  }
  parent = next_label->open_parent;
  top_label = next_label;
  f = SatU32(next_f);
  return true;
}

// Takes n out as rotating it down to a leaf would, lifting the child with
// the lower f (the right one on equal f) at each step, but by joining its
// two subtrees along their inner spines: the same tree with a few link
// writes per level instead of a rotation. While the same side keeps being
// lifted its labels already hang as the joined tree wants them, so links are
// written only where the walk changes sides.
void TreeRemove(MDB_route_ctx* c, int dir, MDB_route_label* n) {
  if (!(n->spare & kInOpenSet)) return;
  const LabelBlocks at(c);
  // Bounds the walk on a damaged tree: a turn of two steps per block at most.
  std::uint32_t budget = c->store.block_count + 1;
  std::uint32_t l = n->open_left, r = n->open_right;
  // The link that takes the next lifted label, and that label's parent.
  std::uint32_t parent = n->open_parent;
  std::uint32_t* link = nullptr;
  if (!parent) {
    link = &c->dir[dir].root;
  } else {
    MDB_route_label* p = at(parent);
    link = p->open_left && at(p->open_left) == n ? &p->open_left : &p->open_right;
  }
  if (l && r) {
    // The walk writes links only, never an f: each label's f is taken once.
    MDB_route_label* lp = at(l);
    MDB_route_label* rp = at(r);
    std::uint32_t fl = F(lp), fr = F(rp);
    while (fl < fr ? LiftSpine<&MDB_route_label::open_right>(at, link, parent, l, lp, fl, fr, budget)
                   : LiftSpine<&MDB_route_label::open_left>(at, link, parent, r, rp, fr, PastF(fl), budget)) {
    }
  }
  // One side has run out: the other hangs whole where the walk stopped.
  const std::uint32_t rest = l ? l : r;
  *link = rest;
  if (rest) at(rest)->open_parent = parent;
  n->open_parent = n->open_left = n->open_right = 0;
  n->spare &= static_cast<std::uint8_t>(~kInOpenSet);
  if (c->dir[dir].open) --c->dir[dir].open;
}

void PendingRemove(MDB_route_ctx* c, int dir, MDB_route_label* n) {
  MDB_route_dir& d = c->dir[dir];
  for (std::uint32_t i = 0; i < d.pending_count; ++i) {
    if (d.pending[i] != n) continue;
    std::memmove(d.pending + i, d.pending + i + 1, (d.pending_count - i - 1) * sizeof(MDB_route_label*));
    --d.pending_count;
    break;
  }
  n->spare &= static_cast<std::uint8_t>(~kInPending);
}

void OpenRemove(MDB_route_ctx* c, int dir, MDB_route_label* n) {
  if (n->spare & kInOpenSet) TreeRemove(c, dir, n);
  if (n->spare & kInPending) PendingRemove(c, dir, n);
}

std::uint32_t OpenLeftmost(const MDB_route_ctx* c, std::uint32_t at) {
  while (at && LabelAtIndex(c, at)->open_left) at = LabelAtIndex(c, at)->open_left;
  return at;
}
std::uint32_t Successor(const MDB_route_ctx* c, std::uint32_t at) {
  const MDB_route_label* l = LabelAtIndex(c, at);
  if (l->open_right) return OpenLeftmost(c, l->open_right);
  std::uint32_t p = l->open_parent;
  while (p && LabelAtIndex(c, p)->open_right == at) {
    at = p;
    p = LabelAtIndex(c, p)->open_parent;
  }
  return p;
}

void OpenVisit(MDB_route_ctx* c, int dir, void (*visit)(MDB_route_ctx*, int, MDB_route_label*)) {
  for (std::uint32_t at = OpenLeftmost(c, c->dir[dir].root), guard = 0; at && guard <= c->store.block_count;
       at = Successor(c, at), ++guard)
    visit(c, dir, LabelAtIndex(c, at));
  for (std::uint32_t i = 0; i < c->dir[dir].pending_count; ++i) visit(c, dir, c->dir[dir].pending[i]);
}

// The first open label of a node. Without one, the walk went down as a
// label of the node would be inserted: its leaf place under *parent (0 for
// the root), to the left when *left. With one, *parent is the highest label
// of the node, whose subtree holds every key of the node (the labels above
// it lie all on one side of the node). The walk holds labels, not indexes:
// the index it ends at is worked out once.
std::uint32_t FirstOfNode(const MDB_route_ctx* c, int dir, std::uint32_t node, std::uint32_t* parent, bool* left) {
  const LabelBlocks at(c);
  *parent = 0;
  *left = false;
  std::uint32_t index = c->dir[dir].root;
  if (!index) return 0;
  const MDB_route_label* l = at(index);
  while (l->node != node) {
    const bool down_left = l->node > node;
    index = down_left ? l->open_left : l->open_right;
    if (!index) {
      *parent = at.IndexOf(l);
      *left = down_left;
      return 0;
    }
    l = at(index);
  }
  // Below the first label of the node met, only its left subtree can hold
  // earlier ones.
  std::uint32_t first = *parent = at.IndexOf(l);
  for (index = l->open_left; index;) {
    l = at(index);
    if (l->node == node) {
      first = index;
      index = l->open_left;
    } else {
      index = l->open_right;
    }
  }
  return first;
}

// Gives an open label's block back that no predecessor counts yet.
void FreeRaw(MDB_route_ctx* c, int dir, MDB_route_label* l) {
  OpenRemove(c, dir, l);
  MDB_label_pool_give(&c->store, l);
  if (c->open_count[dir]) --c->open_count[dir];
}

// Gives an open label's block back; its predecessor loses a successor
// (`expanding` is the open label being expanded, whose count is its own).
void FreeOpen(MDB_route_ctx* c, int dir, MDB_route_label* l, MDB_route_label* expanding) {
  OpenRemove(c, dir, l);
  if (expanding && l->pred == expanding->node && l->pred2 == expanding->pred && l->pred_arc == expanding->arc) {
    const std::uint32_t succ = MDB_route_label_succ(expanding);
    if (succ >= 1 && succ <= 6) expanding->store_flags = static_cast<std::uint16_t>(expanding->store_flags - 1);
  } else if (l->pred != MDB_ROUTE_NO_NODE && !(l->store_flags & MDB_LABEL_SEED)) {
    MDB_route_release_succ(c, dir, l);
  }
  MDB_label_pool_give(&c->store, l);
  if (c->open_count[dir]) --c->open_count[dir];
}

bool SameState(const MDB_route_label* a, const MDB_route_label* b) {
  if (KeyCmp(a, b) == 0) return true;
  return a->node == b->node && RoadOf(a) == RoadOf(b) && (a->search_flags & kAgainst) == (b->search_flags & kAgainst) &&
         RoadOf(a) != 0xFFFFFF;
}

bool OpenInsert(MDB_route_ctx* c, int dir, MDB_route_label* n, MDB_route_label* expanding) {
  std::uint32_t place = 0;
  bool leaf_left = false;
  const std::uint32_t first = FirstOfNode(c, dir, n->node, &place, &leaf_left);
  if (!first) {
    // No label of the node: nothing to compare, and the walk found the place.
    TreeInsertAt(c, dir, n, place, leaf_left);
    return true;
  }
  for (std::uint32_t at = first, guard = 0;
       at && LabelAtIndex(c, at)->node == n->node && guard <= c->store.block_count; at = Successor(c, at), ++guard) {
    MDB_route_label* old = LabelAtIndex(c, at);
    if (!SameState(old, n)) continue;
    if (n->cost >= old->cost) {
      FreeRaw(c, dir, n);
      return false;
    }
    FreeOpen(c, dir, old, expanding);
    // The tree has changed: the insertion walks down from the root.
    place = 0;
    break;
  }
  TreeInsert(c, dir, n, place);
  return true;
}

// --- reading -----------------------------------------------------------------

// Only the first `count` arcs are ever read, so the buffer has no
// initializer: one made with `NodeArcs at;` is not cleared (one made from an
// empty list still is).
struct NodeArcs {
  const MDB_route_map_desc* desc = nullptr;
  std::uint16_t slot = 0;
  MDB_route_group group{};
  MDB_route_node node{};
  MDB_route_arc arcs[kArcs];
  std::uint32_t count = 0, restr = 0;
};

int ReadNodeAt(MDB_route_ctx* c, std::uint32_t id, NodeArcs* out, bool with_arcs) {
  out->slot = NodeSlotOf(c, id);
  out->desc = MDB_route_get_map(c, out->slot, true);
  if (!out->desc) return MDB_FAIL;
  out->group = MDB_route_group{};
  out->node = MDB_route_node{};
  out->node.id = NodeOffsetOf(c, id);
  out->count = out->restr = 0;
  if (int st = MDB_route_read_node(out->desc, &out->group, &out->node, &c->ctl)) return st;
  if (!with_arcs) return MDB_OK;
  const int st = MDB_route_read_arcs(out->desc, &c->ctl, &out->node, &out->group, 0, out->arcs, kReadArcs,
                                     &out->count, &out->restr, nullptr, nullptr, true);
  if (st == MDB_NO_ROOM && out->count) return MDB_OK;
  if (st) return st;
  // The reader puts the arcs that need the look-ahead check first.
  return MDB_OK;
}

// Asked for every successor: the node alone, without the arc buffer.
int PositionOf(MDB_route_ctx* c, std::uint32_t id, scposn_type* p) {
  const MDB_route_map_desc* desc = MDB_route_get_map(c, NodeSlotOf(c, id), true);
  if (!desc) return MDB_FAIL;
  return MDB_route_node_position(p, &c->ctl, desc, NodeOffsetOf(c, id));
}

// Labels handed over at a boundary look back at the place they came from in
// the map before: the heading there of the arc towards the node before it.
// The expansion at that place has the node's arcs at hand, and the labels it
// hands over are expanded soon after; the search loop lends this memo of it
// from its own stack (the caller's work memory keeps its layout).
// Two entries a set: of two places that meet in a set the one noted first
// gives way only to a third.
struct BackHeadings {
  static constexpr std::uint32_t kSetBits = 8;
  struct Entry {
    std::uint32_t node = MDB_ROUTE_NO_NODE, pred = MDB_ROUTE_NO_NODE;
    std::int32_t heading = -1;  // -1: no arc goes back
    MDB_route_arc arc{};        // the arc back, where one goes
  };
  Entry entries[2u << kSetBits];
  Entry* Set(std::uint32_t node, std::uint32_t pred) {
    return entries + 2 * (((node ^ (pred * 0x9E3779B1u)) * 0x85EBCA6Bu) >> (32 - kSetBits));
  }
  const Entry* Find(std::uint32_t node, std::uint32_t pred) {
    Entry* set = Set(node, pred);
    for (int way = 0; way < 2; ++way)
      if (set[way].node == node && set[way].pred == pred) return &set[way];
    return nullptr;
  }
  void Put(std::uint32_t node, std::uint32_t pred, std::int32_t heading, const MDB_route_arc& arc) {
    Entry* set = Set(node, pred);
    if (set[0].node != node || set[0].pred != pred) set[1] = set[0];
    set[0] = Entry{node, pred, heading, arc};
  }
};

// Positions of successors' nodes by full node id, lent by the search loop
// from its stack: a node is reached over each of its arcs. A slot keeps its
// map for the whole search (the table only adds slots, and opens a slot's
// descriptor again only on the slot's own map).
struct NodePlaces {
  static constexpr std::uint32_t kBits = 9;
  std::uint32_t id[1u << kBits];
  scposn_type at[1u << kBits];
  NodePlaces() { std::fill(std::begin(id), std::end(id), MDB_ROUTE_NO_NODE); }
  static std::uint32_t Index(std::uint32_t node) { return (node * 0x9E3779B1u) >> (32 - kBits); }
};

std::uint32_t LevelClass(std::uint32_t level, bool marked) {
  if (marked) return 3;
  return level == 0 ? 0 : level <= 2 ? 1 : 2;
}

bool ArcBarred(const MDB_route_params* p, const MDB_route_arc& a) {
  return AccessBarred(p, MDB_route_arc_access(a));
}

int ReportSearch(MDB_route_ctx* c, std::int32_t phase, const MDB_route_label* l) {
  if (!c->progress_cb && !c->progress_long_cb) return MDB_OK;
  if (c->params->long_progress_form) return MDB_route_report_label_long(c, phase, l, &l->pred, 0);
  if (c->params->no_label_callbacks) return MDB_OK;
  return MDB_route_report_label(c, phase, l, &l->pred);
}

std::uint32_t Estimate(MDB_route_ctx* c, int dir, const scposn_type& at) {
  const std::uint32_t m = MDB_route_distance(&at, &c->origin[1 - dir], c->costs.lon_scale);
  return MDB_route_estimate(&c->costs, SatU32(std::uint64_t{m} + MDB_route_corridor_distance(&c->costs, &at)));
}

// --- levels --------------------------------------------------------------------

void SetThresholds(MDB_route_ctx* c, int dir) {
  MDB_route_dir& d = c->dir[dir];
  const LevelRow& r = Row(c, d.level);
  std::uint32_t dd = r.d, bb = r.b;
  const MDB_route_params* p = c->params;
  const bool barred_major = p->class_weights[2] == 255 || p->class_weights[3] == 255;
  if (c->long_route && d.level < 3 && p->vehicle_type != MDB_VEHICLE_PEDESTRIAN &&
      p->vehicle_type != MDB_VEHICLE_BICYCLE && !barred_major)
    dd = dd * 77 / 128;
  if (p->level_raise_option && d.level < 2) {
    dd = dd * (d.level + 1u) / 4;
    bb = 0;
  }
  const std::uint64_t blocks = c->store.block_count;
  d.threshold[0] = static_cast<std::uint32_t>(blocks * (100 - dd) / 100);
  d.threshold[1] = static_cast<std::uint32_t>(blocks * (100 - bb) / 100);
  d.risen = d.risen_away = d.below = 0;
  std::memset(d.level_expansions, 0, sizeof d.level_expansions);
}

int Progress(MDB_route_ctx* c) {
  std::int32_t percent;
  if (c->meetings == 0) {
    const std::uint64_t h = c->estimate;
    // Without an estimate (start and goal at one place, or no reference
    // speed) nothing measures the way still to go.
    if (h == 0) {
      percent = 80;
    } else {
      const std::int64_t done = 2 * static_cast<std::int64_t>(h) - c->dir[0].best_h - c->dir[1].best_h;
      std::int64_t v = 80 * std::max<std::int64_t>(done, 0) / static_cast<std::int64_t>(h);
      v = std::min<std::int64_t>(v, 80);
      percent = static_cast<std::int32_t>(v);
    }
  } else {
    const std::uint32_t allowed = std::max<std::uint32_t>(c->extra_allowed, 1);
    percent = 80 + static_cast<std::int32_t>(20u * std::min(c->extra_done, allowed) / allowed);
  }
  if (c->second_pass) percent = c->progress_start + percent * c->progress_span / 100;
  c->percent = percent;
  if (c->params->long_progress_form && c->progress_long_cb)
    return c->progress_long_cb(MDB_REPORT_PROGRESS, nullptr, nullptr, percent, c->progress_ctx, 0) ? MDB_OK : MDB_FAIL;
  if (c->progress_cb)
    return c->progress_cb(MDB_REPORT_PROGRESS, nullptr, nullptr, percent, c->progress_ctx) ? MDB_OK : MDB_FAIL;
  return MDB_OK;
}

// The start budget: the node lies nearer the start's first node than the
// follow distance, where a path keeps to the most straight-ahead arc.
bool InFollowZone(const MDB_route_ctx* c, const NodeArcs& at) {
  if (!c->follow_distance || c->origin[0].lat != c->start.lat || c->origin[0].lon != c->start.lon) return false;
  const scposn_type here{at.node.lat, at.node.lon};
  return MDB_route_distance(&c->follow_from, &here, c->costs.lon_scale) < c->follow_distance;
}

// --- the arcs of an expansion ------------------------------------------------

struct Expansion {
  MDB_route_ctx* c;
  int dir;
  MDB_route_label* p;
  NodeArcs at;
  std::int32_t in_arc = -1;  // P's incoming arc among the node's arcs (the one back)
  // P was handed over from the same place in another map: the way it came
  // in is the arc back there (when `handed_in_known`), not one of these.
  bool handed = false, handed_in_known = false;
  MDB_route_arc handed_in{};
  std::uint32_t p_class = 0;
  // A successor below the direction's level whose f exceeds this is freed:
  // once a direction has climbed it leaves the lower roads behind, but at
  // the top level a special vehicle (or a barred major class) may still
  // take them within a slack of P's f.
  std::uint32_t drop_limit = 0;
  // The continuation arcs from continuation_first on, each into the map of
  // its slot.
  std::uint16_t continuation_slots[kArcs];
  std::uint32_t continuation_first = kArcs;
  std::uint32_t risen = 0;
  std::int32_t follow_arc = -1;  // while the start budget runs: the only arc followed
  bool follow_zone = false;
  // A closed label that P's node precedes comes only from an earlier
  // expansion at the node, which stays closed while it has successors:
  // without a closed label of the node (and before any pruning) no arc's
  // label can be closed yet.
  bool node_seen = true;
  // Set by an arc whose following may have read maps (and so fetched one
  // into the table): only then can the table's pointer to P's map change.
  bool maps_read = false;
  BackHeadings* backs = nullptr;  // null: none lent
  NodePlaces* places = nullptr;
};

// A label handed over at a boundary node: reached from the same place in
// another map, by no road of its own map.
bool HandedOver(const MDB_route_ctx* c, const MDB_route_label* l) {
  return l->arc == 255 && !(l->store_flags & MDB_LABEL_SEED) && l->pred != MDB_ROUTE_NO_NODE &&
         l->pred2 != MDB_ROUTE_NO_NODE && !MDB_route_same_map(l->pred, l->node, NodeBits(c));
}

// A label handed over from the same place in another map of its own
// product and family (not the bridge map): the road through the place goes
// on there, and a turn at the place is a turn of the roads of both maps.
// A crossing into another product or the bridge map joins two places apart.
bool HandedOverAtPlace(MDB_route_ctx* c, const MDB_route_label* l) {
  if (!HandedOver(c, l)) return false;
  const std::uint16_t from = NodeSlotOf(c, l->pred), here = NodeSlotOf(c, l->node);
  if (c->bridge_slot != 0xFFFF && (from == c->bridge_slot || here == c->bridge_slot)) return false;
  const MDB_route_map_desc* a = MDB_route_get_map(c, from, false);
  const MDB_route_map_desc* b = MDB_route_get_map(c, here, false);
  return a && b && a->family == b->family && a->product_code == b->product_code;
}

bool FastBridgeNode(const Expansion& e) {
  return e.c->bridge_slot != 0xFFFF && e.at.slot == e.c->bridge_slot &&
         ((e.p->search_flags >> kClassShift) & 7) >= 5;
}

// The arc's part of the successor's g, following arc `i` of P's node (a
// continuation arc from continuation_first on); false when the arc is
// dropped. A null `g` asks only whether the arc is dropped: the terms that
// cannot drop it are left out.
bool SuccessorCost(Expansion& e, std::uint32_t i, const MDB_route_arc& arc, std::int32_t restriction,
                   std::uint32_t* g, std::int8_t* turn_angle) {
  MDB_route_ctx* c = e.c;
  const bool continuation = i >= e.continuation_first;
  const MDB_route_params* p = c->params;
  const MDB_route_costs* costs = &c->costs;
  const std::uint32_t cls = MDB_route_arc_speed_class(arc);
  const std::uint32_t step = arc.speed & 7;
  const int mph = (arc.speed & MDB_ARC_SPEED_MPH) ? 1 : 0;
  std::uint32_t length = arc.length;
  if (arc.length_scale < 0) length = static_cast<std::uint32_t>(std::uint64_t{arc.length} * arc.fraction / 256);
  std::uint32_t time = p->cost_mode == 0 ? length : MDB_route_travel_time(costs, step, cls, mph, length);
  if (p->cost_mode == 2) time = SatU32(std::uint64_t{time} * MDB_route_class_weight(costs, cls, step, mph));
  std::int64_t extra = 0;
  if (ArcBarred(p, arc) && p->barred_arc_penalty != -1) {
    std::int64_t pen = p->barred_arc_penalty;
    if (p->cost_mode == 0) pen *= costs->speeds[cls].mps;
    if (p->cost_mode == 2) pen *= MDB_route_class_weight(costs, cls, 7, 0);
    extra += pen;
  }
  const bool in_bridge = c->bridge_slot != 0xFFFF && e.at.slot == c->bridge_slot;
  if (in_bridge && c->maps.used >= 2) time = SatU32((std::uint64_t{time} * p->bridge_speed_factor) >> 3);
  // The user's avoidances.
  std::int32_t avoid = 0;
  if (p->avoided_road_count || p->avoided_area_count || costs->arc_cost_cb) {
    MDB_route_avoid_query q{};
    q.maps = c->avoid;
    q.desc = e.at.desc;
    q.map_id = e.at.desc->map_id;
    q.road = static_cast<std::int32_t>(arc.road & 0xFFFFFF);
    if (q.road == 0xFFFFFF) q.road = -1;
    q.node_from = e.at.node.id;
    q.node_to = arc.target;
    q.from = scposn_type{e.at.node.lat, e.at.node.lon};
    q.to = q.from;
    if (!continuation) PositionOf(c, MDB_route_node_id(e.at.slot, arc.target, NodeBits(c)), &q.to);
    MDB_route_arc_record rec{};
    rec.map_id = q.map_id;
    rec.road = q.road;
    rec.node_from = q.node_from;
    rec.node_to = q.node_to;
    rec.length = length;
    rec.speed_class = static_cast<std::uint8_t>(cls);
    rec.sub_step = static_cast<std::uint8_t>(step);
    rec.mph = static_cast<std::uint8_t>(mph);
    rec.backward = static_cast<std::uint8_t>(e.dir);
    rec.travel_time = time;
    rec.position = q.to;
    q.record = &rec;
    avoid = MDB_route_avoid_cost(costs, &q);
  }
  const std::uint32_t level_class =
      LevelClass(MDB_route_arc_road_class(arc), (arc.speed & MDB_ARC_LOOK_AHEAD) != 0);
  MDB_route_arc_query aq{};
  aq.cost = time;
  aq.flags = arc.flags;
  aq.level_class = static_cast<std::uint8_t>(level_class);
  aq.prev_level_class = static_cast<std::uint8_t>(e.p_class);
  aq.backward = e.dir == 1;
  aq.avoid_applies = avoid != 0;
  aq.avoid_penalty = avoid;
  const std::int32_t weighted = MDB_route_arc_cost(costs, &aq);
  if (weighted < 0) return false;
  if (g) {
    const bool other_road = (arc.road & 0xFFFFFF) != RoadOf(e.p);
    const bool arc_major = MDB_route_arc_road_class(arc) > 2 || (arc.speed & MDB_ARC_LOOK_AHEAD);
    const bool label_major = LevelOf(e.p) > 2 || (e.p->search_flags & MDB_LABEL_RESTRICTED_ARC);
    extra += weighted + MDB_route_road_change(costs, other_road, arc_major, label_major, cls);
  }

  // The turn into the arc, priced where the path extraction prices it: at
  // every node the path passes, a map's boundary nodes too, and where a
  // label was handed over from the way it came in there in the map before;
  // the hand-over itself (a continuation arc) turns nowhere.
  std::uint32_t turn = 0;
  *turn_angle = 0;
  const MDB_route_arc* way_in = e.handed ? (e.handed_in_known ? &e.handed_in : nullptr)
                                         : (e.in_arc >= 0 ? &e.at.arcs[e.in_arc] : nullptr);
  if (way_in && !continuation) {
    const MDB_route_arc& in = *way_in;
    const std::uint8_t in_heading = static_cast<std::uint8_t>(in.heading + 128);
    *turn_angle = static_cast<std::int8_t>(static_cast<std::uint8_t>(arc.heading - in_heading));
    auto sharp_drops = [&] { return p->alternative_model || (p->uturns_allowed == 0 && !FastBridgeNode(e)); };
    if (p->turn_cost_factor != 0 && arc.heading != in_heading && (g || sharp_drops())) {
      MDB_route_turn_query tq = TurnQuery(in, arc, in_heading, arc.heading, e.dir == 1, std::min(e.at.count, e.continuation_first));
      bool sharp = false;
      turn = MDB_route_turn_cost(costs, &tq, &sharp);
      if (sharp && sharp_drops()) return false;
      // Only the alternative model's U-turn of two turns drops the arc (a
      // hand-over is no arc: the turn before it is no part of this one).
      if (turn && (e.p->search_flags & kShortArc) && !e.handed && (g || p->alternative_model)) {
        // The backward direction turns the other way round: a left turn of
        // the path is a right turn to it.
        auto path_turn = [&](int angle) { return static_cast<std::uint8_t>(e.dir == 1 ? -angle : angle); };
        if (MDB_route_uturn_manoeuvre(costs, path_turn(e.p->turn), path_turn(*turn_angle), turn, &extra) < 0)
          return false;
      }
    }
  }
  if (!g) return true;
  // The junction it crosses.
  std::uint32_t junction = 0;
  // A hand-over crosses no junction: the label meets the place's other roads
  // in the map it goes on in, and is charged there (the continuation arc's
  // heading, from the node to the same place, says nothing of its way).
  if (p->cost_mode != 0 && p->junction_cost_unit != 0 && turn == 0 && !continuation && !(arc.flags & 0x08) &&
      !in_bridge &&
      !(e.in_arc >= 0 && (e.at.arcs[e.in_arc].flags & 0x08))) {
    MDB_route_junction_query jq{};
    jq.arcs = e.at.arcs;
    jq.count = std::min(e.at.count, e.continuation_first);
    jq.in_index = e.in_arc;
    jq.out_index = static_cast<int>(i);
    jq.in_heading = e.in_arc >= 0 ? static_cast<std::uint8_t>(e.at.arcs[e.in_arc].heading + 128) : arc.heading;
    jq.out_heading = arc.heading;
    jq.out_class = static_cast<std::uint8_t>(cls);
    jq.out_road_class = static_cast<std::uint8_t>(MDB_route_arc_road_class(arc));
    jq.backward = e.dir == 1;
    junction = MDB_route_junction_cost(costs, &jq);
  }
  // A continuation arc hands the label over to the same place in another
  // map: it is no road and has no speed of its own (its speed fields are
  // 0), so it is no drop in speed either; the label keeps P's speed, and
  // the arc after it is measured against that.
  const std::uint32_t in_class = (e.p->search_flags >> kClassShift) & 7;
  if (!continuation) extra += MDB_route_speed_drop(costs, in_class, cls, step, mph);
  const std::uint32_t in_road_class = e.in_arc >= 0 ? MDB_route_arc_road_class(e.at.arcs[e.in_arc]) : 0;
  extra += MDB_route_class_terms(costs, time, turn, MDB_route_arc_road_class(arc), in_road_class, cls, false);
  if (p->cost_mode == 0) turn = turn * 5 / 8;
  std::uint32_t inc = MDB_route_successor_g(0, time, turn, junction, restriction, extra);
  if (p->alternative_model) {
    bool wide = false;
    const scposn_type here{e.at.node.lat, e.at.node.lon};
    const std::uint32_t region = MDB_route_region_level(e.at.desc->format_flags, &here, &wide);
    inc = MDB_route_alternative_g(costs, inc, arc.flags, false, time, MDB_route_arc_road_class(arc), region, wide);
  }
  *g = SatU32(std::uint64_t{e.p->cost} + inc);
  return true;
}

// The barred zone around the origin: a new label over a barred arc is in it
// (true), the first over another arc leaves it.
bool InBarredZone(MDB_route_dir& d, bool continuation, bool barred) {
  if (d.zone_left || continuation) return false;
  if (barred) {
    d.zone_labels = 1;
    return true;
  }
  d.zone_left = 1;
  return false;
}

// One arc of P's node: 0 whether followed or skipped, 2 without memory, or
// a read status.
// What following one arc works out step by step.
struct ArcFollow {
  MDB_route_arc arc;
  bool continuation;
  std::uint16_t target_slot = 0xFFFF;
  std::uint32_t target = MDB_ROUTE_NO_NODE;
  std::int32_t restriction = 0;
  std::uint32_t level = 0;
  bool barred = false;
  bool left_behind = false;
  scposn_type pos{};
  bool have_pos = false;
  std::uint32_t g = 0;
  std::int8_t angle = 0;
};

// A step that decided the arc is not followed, without an error.
constexpr int kArcDropped = -1;

// The tests that drop an arc before its cost: a U-turn, the start budget's
// one arc, turn restrictions, barred classes, closed directions, tolls, a
// successor left behind below the level, a closed target.
inline int ArcAdmitted(Expansion& e, std::uint32_t i, ArcFollow& f) {
  MDB_route_ctx* c = e.c;
  const MDB_route_params* p = c->params;
  MDB_route_dir& d = c->dir[e.dir];
  MDB_route_arc& arc = f.arc;
  const bool continuation = f.continuation;
  // A label handed over goes not straight back to the place in the map it
  // came from: that was expanded already, and only its way back would be
  // new (a U-turn made of two hand-overs).
  if (continuation && f.target == e.p->pred && HandedOver(c, e.p)) return kArcDropped;
  // The U-turn back over P's own road.
  if (!continuation && static_cast<std::int32_t>(i) == e.in_arc && p->uturns_allowed == 0 && !FastBridgeNode(e))
    return kArcDropped;
  if (e.follow_arc >= 0 && static_cast<std::int32_t>(i) != e.follow_arc) return kArcDropped;
  if (e.dir == 1 && e.follow_zone && !continuation) {
    const std::uint32_t own = std::min(e.at.count, e.continuation_first);
    const int straight = MDB_route_straight_arc(e.at.arcs, own, i);
    if (straight >= 0 && straight != e.in_arc) return kArcDropped;
  }
  if (!continuation && (e.at.node.flags & MDB_NODE_RESTRICTED) && !(e.at.node.flags & MDB_NODE_BOUNDARY)) {
    e.maps_read = true;
    if (int st = MDB_route_turn_restricted(c, e.dir, e.p, &arc, &e.at.node, &e.at.group, e.at.restr,
                                           MDB_ROUTE_NO_NODE, &f.restriction))
      return st;
    if (f.restriction == -1) return kArcDropped;
  }
  const std::uint32_t arc_class = LevelClass(MDB_route_arc_road_class(arc), (arc.speed & MDB_ARC_LOOK_AHEAD) != 0);
  if (p->class_weights[arc_class] == 255 && arc_class != e.p_class) return kArcDropped;
  if (p->vehicle_type != MDB_VEHICLE_PEDESTRIAN &&
      (arc.flags & (e.dir == 0 ? MDB_ARC_CLOSED_FORWARD : MDB_ARC_CLOSED_BACKWARD)))
    return kArcDropped;
  if ((arc.flags & MDB_ARC_TOLL) && p->toll_weight == 255) return kArcDropped;
  f.barred = ArcBarred(p, arc);
  if (f.barred && p->barred_arc_penalty == -1 && d.zone_left) return kArcDropped;
  f.level = std::min<std::uint32_t>(MDB_route_arc_top_level(&arc), 7);
  // A successor below the level whose g exceeds the limit would be freed as
  // soon as made whatever its estimate, as f is never below g: nothing of it
  // is made, but what its block and the barred zone would have seen. Where
  // P's own g exceeds the limit its g is not even needed (g only grows).
  f.left_behind = f.level < d.level && SatU32(e.p->cost) > e.drop_limit;
  const bool avoidances = p->avoided_road_count || p->avoided_area_count || c->costs.arc_cost_cb;
  // Once those have seen one, another changes nothing whether it is
  // dropped or not, and is not looked at further (the look-ahead and the
  // avoidances read maps: not where they would).
  if (f.left_behind && (d.zone_left || continuation) && !(arc.speed & MDB_ARC_LOOK_AHEAD) && !avoidances &&
      MDB_route_label_unmade(c, e.dir, false) == MDB_LABEL_UNMADE_SAME)
    return kArcDropped;
  if (e.node_seen && MDB_route_closed_find(c, e.dir, f.target, e.p->node, arc.index)) return kArcDropped;
  // P's map is the most recent one of the table, and reading it again
  // leaves the table as it is; another map, the look-ahead, the avoidances
  // or a reclamation for memory may change it.
  if (continuation || (arc.speed & MDB_ARC_LOOK_AHEAD) || avoidances || !c->store.free_head) e.maps_read = true;
  return MDB_OK;
}

// The look-ahead of a marked arc, and the successor's g; a successor left
// behind below the level only takes its block and shows the barred zone.
inline int ArcCosted(Expansion& e, std::uint32_t i, ArcFollow& f) {
  MDB_route_ctx* c = e.c;
  MDB_route_dir& d = c->dir[e.dir];
  if (f.arc.speed & MDB_ARC_LOOK_AHEAD) {
    if (int st = PositionOf(c, f.target, &f.pos)) return st;
    f.have_pos = true;
    std::uint8_t refused = 0;
    if (int st = MDB_route_check_arc(c, e.p, &f.arc, f.target_slot, &f.pos, &refused)) return st;
    if (refused) return kArcDropped;
  }
  if (!SuccessorCost(e, i, f.arc, f.restriction, f.left_behind ? nullptr : &f.g, &f.angle)) return kArcDropped;
  if (f.left_behind || (f.level < d.level && f.g > e.drop_limit)) {
    if (MDB_route_label_unmade(c, e.dir, true) == MDB_LABEL_UNMADE_NO_ROOM) return MDB_NO_ROOM;
    InBarredZone(d, f.continuation, f.barred);
    return kArcDropped;
  }
  return MDB_OK;
}

// The target node's position, from the expansion's cache of places where
// it holds it.
inline int ArcTargetPosition(Expansion& e, ArcFollow& f) {
  MDB_route_ctx* c = e.c;
  // Where nothing read another map, P's is still the most recent one of
  // the table, which asking for it again would leave as it is.
  const bool own_map = !e.maps_read && f.target_slot == e.at.slot;
  const std::uint32_t k = NodePlaces::Index(f.target);
  if (e.places && e.places->id[k] == f.target) {
    // The map is asked for as the read would ask.
    if (!own_map && !MDB_route_get_map(c, NodeSlotOf(c, f.target), true)) return MDB_FAIL;
    f.pos = e.places->at[k];
    return MDB_OK;
  }
  const int st = own_map ? MDB_route_node_position(&f.pos, &c->ctl, e.at.desc, NodeOffsetOf(c, f.target))
                         : PositionOf(c, f.target, &f.pos);
  if (st) return st;
  if (e.places) {
    e.places->id[k] = f.target;
    e.places->at[k] = f.pos;
  }
  return MDB_OK;
}

// The successor's label, filled; null when the store has no room.
inline MDB_route_label* ArcLabel(Expansion& e, const ArcFollow& f) {
  MDB_route_ctx* c = e.c;
  const MDB_route_params* p = c->params;
  MDB_route_dir& d = c->dir[e.dir];
  const MDB_route_arc& arc = f.arc;
  MDB_route_label* n = MDB_route_label_alloc(c, e.dir);
  if (!n) return nullptr;
  n->node = f.target;
  n->pred = e.p->node;
  n->arc = arc.index;
  n->pred2 = e.p->pred;
  n->pred_arc = e.p->arc;
  n->cost = f.g;
  const std::uint32_t interval = std::max<std::uint32_t>(p->checkpoint_interval, 1);
  const std::uint32_t checkpoint = ((e.p->store_flags >> MDB_LABEL_CHECKPOINT_SHIFT) + 1u) % interval;
  n->store_flags = static_cast<std::uint16_t>((e.dir ? MDB_LABEL_BACKWARD : 0) | (d.level & 7u) << MDB_LABEL_LEVEL_SHIFT |
                                              (checkpoint & 0xFu) << MDB_LABEL_CHECKPOINT_SHIFT);
  const std::uint32_t cls = MDB_route_arc_speed_class(arc);
  const bool short_arc = arc.length < 30 || (p->alternative_model && arc.length < static_cast<std::uint32_t>(std::max(p->no_shortcut, 0)) / 50);
  constexpr std::uint16_t kSpeed = kMph | 7u << kClassShift | 7u << kSubStepShift;
  const std::uint16_t speed =
      f.continuation ? static_cast<std::uint16_t>(e.p->search_flags & kSpeed)
                     : static_cast<std::uint16_t>(((arc.speed & MDB_ARC_SPEED_MPH) ? kMph : 0) | cls << kClassShift |
                                                  std::uint32_t{arc.speed & 7u} << kSubStepShift);
  n->search_flags = static_cast<std::uint16_t>(f.level | speed | ((arc.flags & MDB_ARC_AGAINST) ? kAgainst : 0) |
                                               (short_arc ? kShortArc : 0));
  n->arc_word = arc.road & 0xFFFFFF;
  if (arc.speed & MDB_ARC_LOOK_AHEAD) n->search_flags |= MDB_LABEL_RESTRICTED_ARC;
  MDB_route_chain_count(e.p, n, (arc.speed & MDB_ARC_LOOK_AHEAD) ? 1 : -1);
  n->turn = f.angle;
  n->estimate = Estimate(c, e.dir, f.pos);
  if (InBarredZone(d, f.continuation, f.barred)) n->search_flags |= kNoEstimate;
  return n;
}

// A successor in another map waits in the direction's pending list while
// the list is not flushed; true when it went there.
inline bool ArcPending(Expansion& e, const ArcFollow& f, MDB_route_label* n) {
  MDB_route_ctx* c = e.c;
  MDB_route_dir& d = c->dir[e.dir];
  if (!f.continuation || f.target_slot == e.at.slot || d.flushed) return false;
  const std::uint32_t size = std::max<std::uint32_t>(c->params->pending_size, 1);
  if (d.pending_count >= size) MDB_route_flush_pending(c, e.dir);
  if (d.flushed) return false;
  std::uint32_t k = d.pending_count;
  while (k > 0 && F(d.pending[k - 1]) > F(n)) {
    d.pending[k] = d.pending[k - 1];
    --k;
  }
  d.pending[k] = n;
  ++d.pending_count;
  n->spare |= kInPending;
  if (d.pending_count == 1) d.pending_passes = 0;
  const std::uint32_t succ = MDB_route_label_succ(e.p);
  if (succ < 7) ++e.p->store_flags;
  return true;
}

// The successor into the open set, and its reports.
inline int ArcOpened(Expansion& e, const ArcFollow& f, MDB_route_label* n) {
  MDB_route_ctx* c = e.c;
  MDB_route_dir& d = c->dir[e.dir];
  if (!OpenInsert(c, e.dir, n, e.p)) return MDB_OK;
  const std::uint32_t succ = MDB_route_label_succ(e.p);
  if (succ < 7) ++e.p->store_flags;
  if (ReportSearch(c, MDB_REPORT_OPENED, n)) return MDB_FAIL;
  if (f.level > d.level) {
    ++e.risen;
    if (d.risen < 0xFFFF) ++d.risen;
    const bool away =
        (f.arc.flags & (MDB_ARC_CLOSED_FORWARD | MDB_ARC_CLOSED_BACKWARD)) && n->estimate > e.p->estimate;
    if (away && d.risen_away < 0xFFFF) ++d.risen_away;
    if (ReportSearch(c, MDB_REPORT_LEVEL_UP, n)) return MDB_FAIL;
  }
  return MDB_OK;
}

int FollowArc(Expansion& e, std::uint32_t i) {
  MDB_route_ctx* c = e.c;
  MDB_route_dir& d = c->dir[e.dir];
  ArcFollow f{.arc = e.at.arcs[i], .continuation = i >= e.continuation_first};
  if (f.arc.target == MDB_ROUTE_NO_NODE) return MDB_OK;
  f.target_slot = f.continuation ? e.continuation_slots[i] : e.at.slot;
  f.target = MDB_route_node_id(f.target_slot, f.arc.target, NodeBits(c));
  int st = ArcAdmitted(e, i, f);
  if (!st) st = ArcCosted(e, i, f);
  if (!st && !f.have_pos) st = ArcTargetPosition(e, f);
  if (st) return st == kArcDropped ? MDB_OK : st;
  MDB_route_label* n = ArcLabel(e, f);
  if (!n) return MDB_NO_ROOM;
  if (f.level < d.level && F(n) > e.drop_limit) {
    FreeRaw(c, e.dir, n);
    return MDB_OK;
  }
  const std::uint32_t metres = MDB_route_distance(&f.pos, &c->origin[e.dir], c->costs.lon_scale);
  // Followed until it reaches the level's radius, which the level test
  // waits for: capped below it the test could never pass.
  if (metres > d.radius && d.radius < Row(c, d.level).radius) d.radius = metres;
  if (ArcPending(e, f, n)) return MDB_OK;
  return ArcOpened(e, f, n);
}

// Drops (or frees from the zone) the labels of the barred zone, but the one
// being expanded, which is closed as usual.
void DropZoneLabels(MDB_route_ctx* c, int dir, MDB_route_label* expanding) {
  MDB_route_dir& d = c->dir[dir];
  for (std::uint32_t round = 0; round <= c->store.block_count; ++round) {
    std::uint32_t found = 0;
    for (std::uint32_t at = OpenLeftmost(c, d.root), guard = 0; at && guard <= c->store.block_count;
         at = Successor(c, at), ++guard)
      if ((LabelAtIndex(c, at)->search_flags & kNoEstimate) && LabelAtIndex(c, at) != expanding) {
        found = at;
        break;
      }
    if (!found) break;
    MDB_route_label* l = LabelAtIndex(c, found);
    if (c->params->barred_arc_penalty == -1) {
      FreeOpen(c, dir, l, nullptr);
    } else {
      TreeRemove(c, dir, l);
      l->search_flags &= static_cast<std::uint16_t>(~kNoEstimate);
      TreeInsert(c, dir, l);
    }
  }
  d.zone_labels = 0;
}

// The arc at the node of `at` that leads to `id`; -1 none (another map, or
// no arc).
int ArcTowards(const MDB_route_ctx* c, const NodeArcs& at, std::uint32_t id) {
  if (id == MDB_ROUTE_NO_NODE || NodeSlotOf(c, id) != at.slot) return -1;
  for (std::uint32_t i = 0; i < at.count; ++i)
    if (at.arcs[i].target == NodeOffsetOf(c, id)) return static_cast<int>(i);
  return -1;
}

// The heading of the arc at `node` towards `pred`, -1 none or the node
// unread; from `backs` where it holds it. Its map is asked for as the read
// would ask: the order of recent use picks the maps tried at boundaries.
std::int32_t HeadingTowards(MDB_route_ctx* c, std::uint32_t node, std::uint32_t pred, BackHeadings* backs,
                            MDB_route_arc* arc = nullptr) {
  if (const BackHeadings::Entry* memo = backs ? backs->Find(node, pred) : nullptr) {
    if (!MDB_route_get_map(c, NodeSlotOf(c, node), true)) return -1;
    if (arc) *arc = memo->arc;
    return memo->heading;
  }
  NodeArcs before;
  if (ReadNodeAt(c, node, &before, true) != MDB_OK) return -1;
  const int back = ArcTowards(c, before, pred);
  const std::int32_t heading = back < 0 ? -1 : before.arcs[back].heading;
  const MDB_route_arc found = back < 0 ? MDB_route_arc{} : before.arcs[back];
  if (backs) backs->Put(node, pred, heading, found);
  if (arc) *arc = found;
  return heading;
}

// The way a handed-over label came into its place: the arc back from the
// place in the last map it reached over an arc, towards the node before
// (where more maps meet the place may have been handed over more than
// once). False when the label was not handed over or no arc goes back.
bool HandedOverBackArc(MDB_route_ctx* c, const MDB_route_label* l, BackHeadings* backs, MDB_route_arc* arc) {
  if (!HandedOver(c, l)) return false;
  const int dir = (l->store_flags & MDB_LABEL_BACKWARD) ? 1 : 0;
  std::uint32_t node = l->pred, pred = l->pred2;
  std::uint8_t index = l->pred_arc;
  for (std::uint32_t hops = 0; !MDB_route_same_map(node, pred, NodeBits(c)); ++hops) {
    const MDB_route_label* q = hops < 4 ? MDB_route_closed_find(c, dir, node, pred, index) : nullptr;
    if (!q || q->pred2 == MDB_ROUTE_NO_NODE) return false;
    node = q->pred;
    pred = q->pred2;
    index = q->pred_arc;
  }
  return HeadingTowards(c, node, pred, backs, arc) >= 0;
}

// The way back of a handed-over label: the arc of its node that leaves the
// place where the arc that brought it there leaves it in the map before
// (within 32 steps, as a road found near a boundary node is matched); there
// both maps hold the road through the place. Where more maps meet the place
// may have been handed over more than once: the arc is that of the last
// map reached over one. Without it a path could turn back wherever it was
// handed over, as nothing there would be a U-turn. -1 when the label was
// not handed over or no arc goes back.
std::int32_t HandedOverInArc(MDB_route_ctx* c, const MDB_route_label* l, const NodeArcs& at,
                             BackHeadings* backs = nullptr, MDB_route_arc* back_arc = nullptr) {
  MDB_route_arc back{};
  if (!HandedOverBackArc(c, l, backs, &back)) return -1;
  if (back_arc) *back_arc = back;
  const std::uint8_t heading = back.heading;
  std::int32_t best = -1;
  std::uint32_t best_gap = 33;
  for (std::uint32_t i = 0; i < at.count; ++i) {
    if (at.arcs[i].target == MDB_ROUTE_NO_NODE) continue;
    const std::uint8_t d = static_cast<std::uint8_t>(at.arcs[i].heading - heading);
    const std::uint32_t gap = std::min<std::uint32_t>(d, 256u - d);
    if (gap < best_gap) {
      best_gap = gap;
      best = static_cast<std::int32_t>(i);
    }
  }
  return best;
}

// The node's arc back the way a label of direction `dir` came: towards its
// predecessor, for a handed-over label the way it came into the place, and
// for a seed the arc of its end road towards the road's other node (a seed
// comes along its road from the end point; a closed label keeps no road of
// its own).
int ArcBack(MDB_route_ctx* c, const NodeArcs& at, const MDB_route_label* l, int dir) {
  if (l->arc != 255) return ArcTowards(c, at, l->pred);
  if (HandedOver(c, l)) return HandedOverInArc(c, l, at);
  const MDB_route_end_point* end = c->ends[dir];
  if (!(l->store_flags & MDB_LABEL_SEED) || !end || end->road < 0 || l->pred == MDB_ROUTE_NO_NODE ||
      NodeSlotOf(c, l->pred) != at.slot)
    return -1;
  const std::uint32_t road = static_cast<std::uint32_t>(end->road) & 0xFFFFFF;
  for (std::uint32_t i = 0; i < at.count; ++i)
    if ((at.arcs[i].road & 0xFFFFFF) == road && at.arcs[i].target == NodeOffsetOf(c, l->pred)) return static_cast<int>(i);
  return -1;
}

// Up to 30 nodes of a direction's chain behind `label` (the label's own
// node first): through the predecessors in its closed table, a seed ending
// with the other end of its road.
std::uint32_t ChainBehind(MDB_route_ctx* c, int dir, const MDB_route_label* label, std::uint32_t* out) {
  constexpr std::uint32_t kChain = 30;
  std::uint32_t n = 0;
  out[n++] = label->node;
  const MDB_route_label* at = label;
  while (n < kChain && at->pred != MDB_ROUTE_NO_NODE) {
    if (at->store_flags & MDB_LABEL_SEED) {
      out[n++] = at->pred;
      break;
    }
    const MDB_route_label* q = MDB_route_closed_find(c, dir, at->pred, at->pred2, at->pred_arc);
    if (!q) break;
    out[n++] = q->node;
    at = q;
  }
  return n;
}

// The chains of restriction records that pass over the meeting node with
// arcs on both sides of it, which neither direction met whole: the largest
// penalty into *penalty; false when one prohibits the meeting (or the path
// cannot be read).
bool JoinedChainsAllow(MDB_route_ctx* c, const MDB_route_label* fwd, const MDB_route_label* bwd,
                       std::int32_t* penalty) {
  *penalty = 0;
  std::uint32_t back[30], ahead[30];
  const std::uint32_t nb = ChainBehind(c, 0, fwd, back);
  if (nb < 3) return true;  // a chain's second node must lie before the meeting's predecessor
  // Only nodes before the meeting with records matter; most meetings have none.
  NodeArcs probe;
  bool any = false;
  for (std::uint32_t k = 2; k < nb && !any; ++k) {
    if (ReadNodeAt(c, back[k - 1], &probe, false)) return true;
    any = (probe.node.flags & MDB_NODE_RESTRICTED) && !(probe.node.flags & MDB_NODE_BOUNDARY);
  }
  if (!any) return true;
  const std::uint32_t na = ChainBehind(c, 1, bwd, ahead);
  if (na < 3) return true;
  std::uint32_t nodes[60];
  std::int32_t roads[60];
  std::uint32_t count = 0;
  for (std::uint32_t k = nb; k-- > 0;) nodes[count++] = back[k];
  const std::uint32_t meeting = count - 1;
  for (std::uint32_t k = 1; k < na; ++k) nodes[count++] = ahead[k];
  NodeArcs at;
  std::uint32_t restr[60] = {};
  MDB_route_node node_of[60];
  MDB_route_group group_of[60];
  for (std::uint32_t i = 0; i < count; ++i) {
    roads[i] = -1;
    if (ReadNodeAt(c, nodes[i], &at, true)) return false;
    node_of[i] = at.node;
    group_of[i] = at.group;
    restr[i] = at.restr;
    if (i + 1 < count) {
      const int k = ArcTowards(c, at, nodes[i + 1]);
      if (k >= 0) roads[i] = static_cast<std::int32_t>(at.arcs[k].road & 0xFFFFFF);
    }
  }
  for (std::uint32_t i = 1; i < meeting; ++i) {
    if (!(node_of[i].flags & MDB_NODE_RESTRICTED) || (node_of[i].flags & MDB_NODE_BOUNDARY)) continue;
    std::int32_t pen = 0;
    if (MDB_route_chain_restricted(c, nodes, roads, count, i, meeting, &node_of[i], &group_of[i], restr[i], &pen))
      return false;
    if (pen == -1) return false;
    *penalty = std::max(*penalty, pen);
  }
  return true;
}

// The terms of passing the meeting node from the forward label's road onto
// the backward label's: restriction penalties, the road change, the turn (in
// mode 0 five eighths of it) and a U-turn's three or fifteen turns. False
// when the meeting is not taken (a prohibited turn, a U-turn the parameters
// bar, a malformed record).
bool MeetingTerms(MDB_route_ctx* c, const MDB_route_label* fwd, const MDB_route_label* bwd, const NodeArcs& at,
                  std::int64_t* terms) {
  const MDB_route_params* p = c->params;
  *terms = 0;
  const int in = ArcBack(c, at, fwd, 0);
  const int out = ArcBack(c, at, bwd, 1);
  // Where the forward direction keeps straight on, the way on from the
  // meeting must be the straight one too (a seed arrives by its own road).
  if (out >= 0 && fwd->pred != MDB_ROUTE_NO_NODE && InFollowZone(c, at)) {
    const int arriving = ArcTowards(c, at, fwd->pred);
    const int straight =
        arriving < 0 ? -1 : MDB_route_straight_arc(at.arcs, at.count, static_cast<std::uint32_t>(arriving));
    if (straight >= 0 && straight != out) return false;
  }
  // A label handed over at the meeting place came in (or goes on) by the
  // arc there in the map before: the turn is priced between those, as the
  // expansion and the path extraction price it.
  MDB_route_arc fwd_back{}, bwd_back{};
  const bool fwd_handed = HandedOverAtPlace(c, fwd) && HandedOverBackArc(c, fwd, nullptr, &fwd_back);
  const bool bwd_handed = HandedOverAtPlace(c, bwd) && HandedOverBackArc(c, bwd, nullptr, &bwd_back);
  if ((in < 0 && !fwd_handed) || (out < 0 && !bwd_handed)) return true;
  const MDB_route_arc& ia = in >= 0 ? at.arcs[in] : fwd_back;
  const MDB_route_arc& oa = out >= 0 ? at.arcs[out] : bwd_back;
  // Restrictions of the meeting node: chains that end with the arc out,
  // read as the forward search reads them, and chains that begin with the
  // arc in, read as the backward search does.
  if (in >= 0 && out >= 0 && (at.node.flags & MDB_NODE_RESTRICTED) && !(at.node.flags & MDB_NODE_BOUNDARY)) {
    MDB_route_arc leaving = oa, arriving = ia;
    std::int32_t forward = 0, backward = 0;
    if (int st = MDB_route_turn_restricted(c, 0, fwd, &leaving, &at.node, &at.group, at.restr, MDB_ROUTE_NO_NODE, &forward))
      return st == MDB_OK;
    if (int st = MDB_route_turn_restricted(c, 1, bwd, &arriving, &at.node, &at.group, at.restr, MDB_ROUTE_NO_NODE, &backward))
      return st == MDB_OK;
    if (forward == -1 || backward == -1) return false;
    *terms += std::max(forward, backward);
  }
  std::int32_t joined = 0;
  if (!JoinedChainsAllow(c, fwd, bwd, &joined)) return false;
  *terms += joined;
  const bool uturn = in >= 0 && in == out;
  if (uturn && (p->alternative_model || (!p->uturns_allowed && p->no_shortcut != 0))) return false;
  // Roads of two maps do not compare: where a side was handed over, the
  // road changes as the arcs of the meeting node have it.
  if (in >= 0 && out >= 0) {
    const MDB_route_arc& own_in = at.arcs[in];
    const MDB_route_arc& own_out = at.arcs[out];
    const bool other_road = (own_in.road & 0xFFFFFF) != (own_out.road & 0xFFFFFF);
    const bool arc_major = MDB_route_arc_road_class(own_out) > 2 || (own_out.speed & MDB_ARC_LOOK_AHEAD);
    const bool label_major = MDB_route_arc_road_class(own_in) > 2 || (own_in.speed & MDB_ARC_LOOK_AHEAD);
    *terms += MDB_route_road_change(&c->costs, other_road, arc_major, label_major, MDB_route_arc_speed_class(own_out));
  }
  const MDB_route_arc& way_in = fwd_handed ? fwd_back : ia;
  const MDB_route_arc& way_out = bwd_handed ? bwd_back : oa;
  const std::uint8_t in_heading = way_in.heading;  // the arc back, turned: the heading of arrival
  const std::uint8_t out_heading = static_cast<std::uint8_t>(way_out.heading + 128);
  if (p->turn_cost_factor == 0 || in_heading == out_heading) return true;
  MDB_route_turn_query q = TurnQuery(way_in, way_out, in_heading, out_heading, false, at.count);
  bool sharp = false;
  std::uint32_t turn = MDB_route_turn_cost(&c->costs, &q, &sharp);
  if (uturn) *terms += std::int64_t{turn} * (p->uturns_allowed ? 3 : 15);
  // A U-turn made of this turn and the one at the far end of a short arc on
  // either side, which no expansion saw both of (the backward label keeps
  // its turn in the backward sense).
  if (turn && !uturn) {
    const std::uint8_t here = static_cast<std::uint8_t>(out_heading - in_heading);
    std::int64_t extra = 0;
    if ((fwd->search_flags & kShortArc) &&
        MDB_route_uturn_manoeuvre(&c->costs, static_cast<std::uint8_t>(fwd->turn), here, turn, &extra) < 0)
      return false;
    if ((bwd->search_flags & kShortArc) &&
        MDB_route_uturn_manoeuvre(&c->costs, here, static_cast<std::uint8_t>(-bwd->turn), turn, &extra) < 0)
      return false;
    if (extra && !p->uturns_allowed && p->no_shortcut != 0) return false;
    *terms += extra;
  }
  if (p->cost_mode == 0) turn = turn * 5 / 8;
  *terms += turn;
  return true;
}

// Maps whose NOD flag bit 9 is set measure a label at a level raise by the
// highest level of its node's arcs; only when every map of the table has it.
bool RaiseByNodeLevel(MDB_route_ctx* c) {
  if (!c->maps.used) return false;
  for (std::uint32_t s = 0; s < c->maps.used; ++s) {
    const MDB_route_map_desc* d = c->maps.slots[s];
    if (!d || !(d->format_flags & 0x200)) return false;
  }
  return true;
}

bool AnyBarredLevel(const MDB_route_params* p) { return p->class_weights[2] == 255 || p->class_weights[3] == 255; }

}  // namespace
}  // namespace mdb::route

using namespace mdb::route;

bool MDB_route_open_insert(MDB_route_ctx* c, int dir, MDB_route_label* label) {
  return OpenInsert(c, dir, label, nullptr);
}

MDB_route_label* MDB_route_open_root(MDB_route_ctx* c, int dir) { return LabelAtIndex(c, c->dir[dir].root); }

void MDB_route_open_clear(MDB_route_ctx* c) {
  for (int dir = 0; dir < 2; ++dir) {
    MDB_route_dir& d = c->dir[dir];
    while (d.pending_count) FreeOpen(c, dir, d.pending[d.pending_count - 1], nullptr);
    for (std::uint32_t guard = 0; d.root && guard <= c->store.block_count; ++guard)
      FreeOpen(c, dir, LabelAtIndex(c, d.root), nullptr);
  }
}

int MDB_route_seed(MDB_route_ctx* c, int dir, const MDB_route_end_point* end, std::uint16_t slot) {
  const MDB_route_params* p = c->params;
  const std::int32_t nodes[2] = {end->node_a, end->node_b};
  const std::uint32_t side[2] = {MDB_END_SIDE_A, MDB_END_SIDE_B};
  const std::uint32_t distance[2] = {end->distance_a, end->distance_b};
  const int shift[2] = {12, 19};
  for (int k = 0; k < 2; ++k) {
    if (nodes[k] < 0 || !(end->flags & side[k])) continue;
    const std::uint32_t cls = end->flags >> shift[k] & 7, step = end->flags >> (shift[k] + 3) & 7;
    const int mph = static_cast<int>(end->flags >> (shift[k] + 6) & 1);
    const std::uint32_t metres =
        static_cast<std::uint32_t>((std::uint64_t{distance[k]} * 20038297u + (1u << 30)) >> 31);
    std::uint32_t g = p->cost_mode == 0 ? metres : MDB_route_travel_time(&c->costs, step, cls, mph, metres);
    if (p->cost_mode == 2) g = SatU32(std::uint64_t{g} * MDB_route_class_weight(&c->costs, cls, step, mph));
    MDB_route_label* n = MDB_route_label_alloc(c, dir);
    if (!n) return MDB_NO_ROOM;
    n->node = MDB_route_node_id(slot, static_cast<std::uint32_t>(nodes[k]), NodeBits(c));
    const std::int32_t other = nodes[1 - k];
    n->pred = other >= 0 ? MDB_route_node_id(slot, static_cast<std::uint32_t>(other), NodeBits(c)) : MDB_ROUTE_NO_NODE;
    n->pred2 = MDB_ROUTE_NO_NODE;
    n->arc = 255;
    n->pred_arc = 255;
    n->cost = g;
    n->store_flags = static_cast<std::uint16_t>(MDB_LABEL_SEED | (dir ? MDB_LABEL_BACKWARD : 0));
    n->arc_word = end->road >= 0 ? static_cast<std::uint32_t>(end->road) & 0xFFFFFF : 0xFFFFFF;
    const std::uint32_t road_class = end->flags >> 6 & 7;
    n->search_flags = static_cast<std::uint16_t>(std::min<std::uint32_t>(road_class, 7) | cls << kClassShift |
                                                 (mph ? kMph : 0) | (k == 0 ? kAgainst : 0) | step << kSubStepShift);
    scposn_type pos{};
    if (int st = PositionOf(c, n->node, &pos)) {
      FreeRaw(c, dir, n);
      return st;
    }
    n->estimate = Estimate(c, dir, pos);
    OpenInsert(c, dir, n, nullptr);
  }
  return MDB_OK;
}

bool MDB_route_level_due(const MDB_route_ctx* c, int dir) {
  const MDB_route_dir& d = c->dir[dir];
  if (d.level >= c->params->level_count) return false;
  if (c->second_pass && c->dir[0].level == c->dir[1].level) return false;
  // Asked after every expansion: the tests all of the ways up share come
  // first.
  const std::uint32_t free_blocks = c->store.free_blocks;
  if (free_blocks > d.threshold[1]) return false;
  const LevelRow& r = Row(c, d.level);
  if (d.radius >= r.radius) {
    const std::uint32_t counted = d.risen > d.risen_away ? d.risen - d.risen_away : 0;
    for (int k = 0; k < 3; ++k)
      if (counted >= r.n[k] && d.level_expansions[k] >= r.e[k]) return true;
  }
  return d.risen > 0 && free_blocks < d.threshold[0] &&
         (d.level_expansions[0] >= (r.e[0] + 3) / 4 || d.level_expansions[1] > 0);
}

void MDB_route_raise_level(MDB_route_ctx* c, int dir) {
  MDB_route_dir& d = c->dir[dir];
  ++d.level;
  const LevelRow& r = Row(c, d.level - 1u);
  SetThresholds(c, dir);
  // Rebuild the open set in order of f: labels of the new level stay, of the
  // others only the row's kept number within its slack of the best f.
  std::uint32_t kept_low = 0, best_f = 0;
  bool first = true;
  std::uint32_t keep_root = 0;
  const bool by_node = RaiseByNodeLevel(c);
  for (std::uint32_t guard = 0; d.root && guard <= c->store.block_count; ++guard) {
    MDB_route_label* l = LabelAtIndex(c, d.root);
    TreeRemove(c, dir, l);
    if (first) {
      best_f = F(l);
      first = false;
    }
    std::uint32_t level = LevelOf(l);
    NodeArcs at;
    if (by_node && ReadNodeAt(c, l->node, &at, false) == MDB_OK) level = MDB_route_max_arc_level(&at.node);
    bool stays = level >= d.level;
    if (!stays && kept_low < r.kept && F(l) <= SatU32(std::uint64_t{best_f} + (std::uint64_t{best_f} * r.slack >> 8))) {
      stays = true;
      ++kept_low;
    }
    // Put aside in a chain of their own (through open_parent) to insert
    // again once the old set is empty.
    if (stays) {
      l->open_parent = keep_root;
      keep_root = IndexOf(c, l);
    } else {
      FreeOpen(c, dir, l, nullptr);
    }
  }
  d.root = 0;
  d.open = 0;
  for (std::uint32_t at = keep_root, guard = 0; at && guard <= c->store.block_count; ++guard) {
    MDB_route_label* l = LabelAtIndex(c, at);
    at = l->open_parent;
    TreeInsert(c, dir, l);
  }
  for (std::uint32_t i = d.pending_count; i-- > 0;) {
    MDB_route_label* l = d.pending[i];
    if (LevelOf(l) + 1 < d.level) FreeOpen(c, dir, l, nullptr);
  }
}

void MDB_route_flush_pending(MDB_route_ctx* c, int dir) {
  MDB_route_dir& d = c->dir[dir];
  d.flushed = 1;
  while (d.pending_count) {
    MDB_route_label* l = d.pending[0];
    PendingRemove(c, dir, l);
    if (OpenInsert(c, dir, l, nullptr)) ReportSearch(c, MDB_REPORT_OPENED, l);
  }
}

int MDB_route_meet(MDB_route_ctx* c, MDB_route_label* r, int dir, bool* recorded) {
  *recorded = false;
  const MDB_route_params* p = c->params;
  const int other = 1 - dir;
  const std::uint32_t wanted = std::max<std::uint32_t>(p->meetings_wanted, 1);
  const bool in_bridge = c->bridge_slot != 0xFFFF && NodeSlotOf(c, r->node) == c->bridge_slot;
  if (in_bridge && c->maps.used > 1 && !c->dir[0].in_bridge && !c->dir[1].in_bridge &&
      c->bridge_meetings + 1 == wanted) {
    c->bridge_stop = 1;
    return MDB_OK;
  }
  NodeArcs at;
  if (int st = ReadNodeAt(c, r->node, &at, true)) return st;
  for (std::uint32_t h = MDB_route_closed_first_of(c, other, r->node), guard = 0;
       h && c->meetings < wanted && guard <= c->store.block_count * 2u; h = MDB_route_closed_next_of(c, other, h), ++guard) {
    MDB_route_label* q = static_cast<MDB_route_label*>(MDB_label_record(&c->store, h));
    std::uint8_t refused = 0;
    if (int st = MDB_route_check_meeting(c, r, q, &refused)) return st;
    if (refused) continue;
    std::uint64_t cost = std::uint64_t{r->cost} + q->cost;
    std::int64_t terms = 0;
    if (!MeetingTerms(c, dir == 0 ? r : q, dir == 0 ? q : r, at, &terms)) continue;
    cost = static_cast<std::uint64_t>(std::max<std::int64_t>(static_cast<std::int64_t>(cost) + terms, 0));
    if (p->cost_mode == 0 && p->no_shortcut > 0 && cost < static_cast<std::uint64_t>(p->no_shortcut)) continue;
    const std::uint32_t total = SatU32(cost);
    if (c->meetings == 0 || total < c->best_cost) {
      // Only a better meeting counts towards the meetings wanted.
      ++c->meetings;
      if (in_bridge) ++c->bridge_meetings;
      c->best_cost = total;
      MDB_route_meeting& m = c->meeting;
      m.node = r->node;
      const MDB_route_label* fwd = dir == 0 ? r : q;
      const MDB_route_label* bwd = dir == 0 ? q : r;
      m.fwd_pred = fwd->pred;
      m.fwd_arc = fwd->arc;
      m.bwd_pred = bwd->pred;
      m.bwd_arc = bwd->arc;
      m.fwd_cost = fwd->cost;
      m.bwd_cost = bwd->cost;
      q->store_flags = static_cast<std::uint16_t>(q->store_flags | MDB_LABEL_CLASS_MASK);
      MDB_route_closed_reposition(c, other, h);
      *recorded = true;
      if (ReportSearch(c, MDB_REPORT_MEETING, r)) return MDB_FAIL;
    }
  }
  return MDB_OK;
}

namespace mdb::route {
namespace {

// The continuation arcs into the other maps of the product at the place of
// P's node that hold it (beyond `first`, whose arcs are there already).
int HandOverAtPlace(Expansion& e, std::uint32_t level, std::uint16_t first) {
  MDB_route_ctx* c = e.c;
  constexpr std::uint32_t kPlaces = 8;
  std::uint16_t slots[kPlaces];
  std::uint32_t nodes[kPlaces];
  int status = MDB_OK;
  const scposn_type at{e.at.node.lat, e.at.node.lon};
  const std::uint32_t n = MDB_route_boundary_places(c, e.at.desc, &at, level, slots, nodes, kPlaces, &status);
  for (std::uint32_t k = 0; k < n && !status && e.at.count < kArcs; ++k) {
    if (slots[k] == first || slots[k] == e.at.slot) continue;
    const MDB_route_map_desc* d = MDB_route_get_map(c, slots[k], true);
    if (!d) return MDB_FAIL;
    MDB_route_end_point end{};
    end.node_a = static_cast<std::int32_t>(nodes[k]);
    end.node_b = -1;
    end.road = -1;
    std::uint32_t added = 0;
    status = MDB_route_continuation_arcs(&end, &added, e.at.arcs + e.at.count, kArcs - e.at.count, d, level, &at,
                                         &c->costs, &c->ctl);
    std::fill(e.continuation_slots + e.at.count, e.continuation_slots + e.at.count + added, slots[k]);
    e.at.count += added;
  }
  if (status == 2) status = MDB_OK;
  // At a corner of the map's box the maps that meet there may not all be
  // in the table yet: the host is asked for those of the product it holds
  // at the place.
  e.at.desc = MDB_route_get_map(c, e.at.slot, true);
  if (!e.at.desc) return MDB_FAIL;
  const MDB_rect_type& box = e.at.desc->bounds;
  const bool corner = (at.lat == box.north || at.lat == box.south) && (at.lon == box.east || at.lon == box.west);
  for (std::uint32_t round = 0; corner && !status && round < 3 && e.at.count < kArcs; ++round) {
    std::uint32_t added = 0;
    std::uint16_t slot = 0xFFFF;
    const int st = MDB_route_continue_at_boundary(c, e.dir, e.at.arcs + e.at.count, kArcs - e.at.count, &e.at.node,
                                                  level, level, e.at.desc, &added, &slot, 0, false, nullptr, true);
    e.at.desc = MDB_route_get_map(c, e.at.slot, true);
    if (!e.at.desc) return MDB_FAIL;
    if (st == MDB_ABSENT || added == 0) break;
    if (st) return st;
    std::fill(e.continuation_slots + e.at.count, e.continuation_slots + e.at.count + added, slot);
    e.at.count += added;
  }
  return status;
}

int ExpandOpenLabel(MDB_route_ctx* c, int dir, BackHeadings* backs, NodePlaces* places) {
  const MDB_route_params* p = c->params;
  MDB_route_dir& d = c->dir[dir];
  // Default-initialized, not from an empty list, which would clear the whole
  // arc buffer of the node.
  Expansion e;
  e.c = c;
  e.dir = dir;
  e.backs = backs;
  e.places = places;
  e.p = LabelAtIndex(c, d.root);
  MDB_route_label* lp = e.p;
  if (!lp) return MDB_OK;
  ++d.expansions;
  if (int st = ReadNodeAt(c, lp->node, &e.at, true)) return st;
  const bool marked = (lp->search_flags & MDB_LABEL_RESTRICTED_ARC) ||
                      (LevelOf(lp) == 4 && !(e.at.desc->format_flags & 1));
  e.p_class = LevelClass(LevelOf(lp), marked);
  if (d.level == p->level_count && d.level != 0 &&
      (p->vehicle_type == MDB_VEHICLE_PEDESTRIAN || p->vehicle_type == MDB_VEHICLE_BICYCLE || AnyBarredLevel(p)))
    e.drop_limit = SatU32(std::uint64_t{F(lp)} + F(lp) / std::max<std::uint32_t>(p->slack_divisor, 1) + 1);
  // Outside the corridor nothing is expanded.
  if (p->corridor_limit > 0 && p->corridor && p->corridor_count > 1) {
    const scposn_type here{e.at.node.lat, e.at.node.lon};
    if (MDB_route_corridor_distance(&c->costs, &here) > static_cast<std::uint32_t>(p->corridor_limit)) {
      lp->store_flags = static_cast<std::uint16_t>(lp->store_flags | 1u << MDB_LABEL_CHECKPOINT_SHIFT);
      return MDB_route_label_close(c, dir, lp);
    }
  }
  // P's incoming arc: its own road back to its predecessor. A seed without
  // a predecessor lies on its end point: it came along no arc, and taking
  // one of its road's arcs for it would bar that way as a U-turn.
  const std::uint32_t road = RoadOf(lp);
  const bool came_along_road = lp->pred != MDB_ROUTE_NO_NODE || !(lp->store_flags & MDB_LABEL_SEED);
  for (std::uint32_t i = 0; i < e.at.count && road != 0xFFFFFF && came_along_road; ++i) {
    const MDB_route_arc& a = e.at.arcs[i];
    if ((a.road & 0xFFFFFF) != road) continue;
    if (lp->pred != MDB_ROUTE_NO_NODE && MDB_route_same_map(lp->pred, lp->node, NodeBits(c)) &&
        a.target != NodeOffsetOf(c, lp->pred))
      continue;
    e.in_arc = static_cast<std::int32_t>(i);
    break;
  }
  e.handed = HandedOver(c, lp);
  if (e.handed) {
    e.handed_in.target = MDB_ROUTE_NO_NODE;
    const std::int32_t derived = HandedOverInArc(c, lp, e.at, backs, &e.handed_in);
    if (e.in_arc < 0) e.in_arc = derived;
    e.handed_in_known = e.handed_in.target != MDB_ROUTE_NO_NODE && HandedOverAtPlace(c, lp);
    // Asking for the map before may have taken this map's descriptor.
    e.at.desc = MDB_route_get_map(c, e.at.slot, true);
    if (!e.at.desc) return MDB_FAIL;
    // Reading the map before may have taken this map's descriptor.
    e.at.desc = MDB_route_get_map(c, e.at.slot, true);
    if (!e.at.desc) return MDB_FAIL;
  }
  // The network goes on in another map. A label handed over here from
  // another map of its product was handed into each of them at once.
  if ((e.at.node.flags & MDB_NODE_BOUNDARY) && (c->bridge_slot == 0xFFFF || e.at.slot != c->bridge_slot) &&
      e.at.count < kArcs && !(e.handed && HandedOverAtPlace(c, lp))) {
    std::uint32_t added = 0;
    std::uint16_t slot = 0xFFFF;
    bool by_road = false;
    const std::uint32_t level = std::min<std::uint32_t>(d.level, 7);
    const int st = MDB_route_continue_at_boundary(c, dir, e.at.arcs + e.at.count, kArcs - e.at.count, &e.at.node,
                                                  level, level, e.at.desc, &added, &slot,
                                                  e.in_arc >= 0 ? static_cast<std::uint8_t>(e.at.arcs[e.in_arc].heading + 128) : 0,
                                                  e.in_arc >= 0, &by_road);
    // A road found near the node that goes where one of the node's own
    // roads goes adds nothing.
    const bool offered = st == MDB_OK && added > 0;
    if (offered && by_road) added = MDB_route_keep_continuations(e.at.arcs, e.at.count, e.at.arcs + e.at.count, added);
    if (st == MDB_ABSENT) {
      if (ReportSearch(c, MDB_REPORT_DEAD_BOUNDARY, lp)) return MDB_FAIL;
      added = 0;
    } else if (st) {
      return st;
    }
    // The table may have been read again: P's node and arcs stay as read.
    e.at.desc = MDB_route_get_map(c, e.at.slot, true);
    if (added && slot != e.at.slot) {
      // The labels handed over here look back along P's way into the node.
      if (backs && lp->pred != MDB_ROUTE_NO_NODE && MDB_route_same_map(lp->pred, lp->node, NodeBits(c))) {
        const int back = ArcTowards(c, e.at, lp->pred);
        backs->Put(lp->node, lp->pred, back < 0 ? -1 : e.at.arcs[back].heading,
                   back < 0 ? MDB_route_arc{} : e.at.arcs[back]);
      }
      e.continuation_first = e.at.count;
      std::fill(e.continuation_slots + e.at.count, e.continuation_slots + e.at.count + added, slot);
      e.at.count += added;
      // Where more maps of the product meet the place (a corner of four),
      // the label goes into each of them: handed on one map at a time it
      // would meet the others only where the maps' tables let it, and a way
      // through the corner could end in a map that cannot leave it the way
      // the route goes on.
      if (!by_road) {
        if (const int more = HandOverAtPlace(e, level, slot)) return more;
      }
      if (ReportSearch(c, MDB_REPORT_MAP_HANDOVER, lp)) return MDB_FAIL;
    } else if (offered) {
      if (ReportSearch(c, MDB_REPORT_DEAD_BOUNDARY, lp)) return MDB_FAIL;
    }
  }
  // Near the start the forward direction keeps straight on (where one arc
  // alone is the way straight ahead).
  // The backward direction keeps to the ways by which a path arriving over
  // an arc would go on straight to P's road.
  e.node_seen = c->pruned[dir] || c->second_pass || MDB_route_closed_first_of(c, dir, lp->node) != 0;
  e.follow_zone = e.in_arc >= 0 && lp->pred != MDB_ROUTE_NO_NODE && InFollowZone(c, e.at);
  if (dir == 0 && e.follow_zone)
    e.follow_arc = MDB_route_straight_arc(e.at.arcs, std::min(e.at.count, e.continuation_first),
                                          static_cast<std::uint32_t>(e.in_arc));
  for (std::uint32_t i = 0; i < e.at.count; ++i) {
    e.maps_read = false;
    const int st = FollowArc(e, i);
    if (st == MDB_NO_ROOM) return st;
    if (st) return st;
    // A reclamation may have moved nothing open, but the table's map
    // pointers can change when maps were fetched.
    if (e.maps_read) {
      e.at.desc = MDB_route_get_map(c, e.at.slot, true);
      if (!e.at.desc) return MDB_FAIL;
    }
  }
  if (e.risen && d.level < p->level_count) {
    const LevelRow& r = Row(c, d.level);
    for (int k = 0; k < 3; ++k)
      if (r.n[k] <= e.risen && d.level_expansions[k] < 255) ++d.level_expansions[k];
  }
  if (lp->estimate < d.best_h) {
    d.best_h = lp->estimate;
    d.stall = 0;
  } else if (d.stall < 255) {
    ++d.stall;
  }
  if (d.zone_left && d.zone_labels) DropZoneLabels(c, dir, lp);
  return MDB_route_label_close(c, dir, lp);
}

}  // namespace
}  // namespace mdb::route

int MDB_route_expand(MDB_route_ctx* c, int dir) { return ExpandOpenLabel(c, dir, nullptr, nullptr); }

int MDB_route_search(MDB_route_ctx* c) {
  const MDB_route_params* p = c->params;
  c->open_remove = OpenRemove;
  c->open_visit = OpenVisit;
  const std::uint32_t per_turn = std::max<std::uint32_t>(p->expansions_per_turn, 1);
  const std::uint32_t wanted = std::max<std::uint32_t>(p->meetings_wanted, 1);
  c->extra_allowed = c->second_pass ? std::max<std::uint32_t>(p->extra_expansions / 2u, 1)
                                    : (c->long_route ? 2u * p->extra_expansions : p->extra_expansions);
  c->extra_done = 0;
  c->start_blocks = c->store.free_blocks;
  for (int dir = 0; dir < 2; ++dir) SetThresholds(c, dir);
  int cur = 0;
  std::uint32_t count = 0;
  bool switched_empty = false;
  int status = MDB_OK;
  BackHeadings backs;
  NodePlaces places;
  for (;;) {
    if (Progress(c)) {
      status = MDB_FAIL;
      break;
    }
    ++c->passes;
    MDB_route_dir& d = c->dir[cur];
    MDB_route_dir& o = c->dir[1 - cur];
    const bool o_empty = o.root == 0 && o.pending_count == 0;
    const std::uint32_t limit = d.in_bridge ? 11 : per_turn;
    ++count;
    if ((d.in_bridge && !o.in_bridge && !o_empty && !o.flushed) || (d.flushed && !o.flushed && !o_empty))
      count = std::max(count, limit + 1);
    // Of two directions one at the lower level always may expand.
    const bool may = o.level >= d.level || o_empty || (o.in_bridge && !d.in_bridge) || (!d.flushed && o.flushed);
    if (count > limit || !may) {
      cur = 1 - cur;
      count = 0;
      continue;
    }
    MDB_route_dir& cd = c->dir[cur];
    MDB_route_dir& od = c->dir[1 - cur];
    if (cd.root) {
      MDB_route_label* r = LabelAtIndex(c, cd.root);
      bool recorded = false;
      if (MDB_route_closed_first_of(c, 1 - cur, r->node)) {
        if (int st = MDB_route_meet(c, r, cur, &recorded)) {
          status = st;
          break;
        }
      }
      int st = MDB_OK;
      if (recorded) {
        r->store_flags = static_cast<std::uint16_t>(r->store_flags | MDB_LABEL_CLASS_MASK);
        st = MDB_route_label_close(c, cur, r);
      } else if (c->bridge_stop && c->bridge_slot != 0xFFFF && NodeSlotOf(c, r->node) == c->bridge_slot) {
        r->store_flags = static_cast<std::uint16_t>(r->store_flags | 1u << MDB_LABEL_CHECKPOINT_SHIFT);
        st = MDB_route_label_close(c, cur, r);
      } else {
        st = ExpandOpenLabel(c, cur, &backs, &places);
        if (st == MDB_OK && MDB_route_level_due(c, cur)) {
          MDB_route_remove_removable(c, cur, true);
          MDB_route_raise_level(c, cur);
        }
        if (st == MDB_OK && !cd.flushed && cd.pending_count) {
          ++cd.pending_passes;
          const std::int32_t progress = c->percent;
          const bool flush = (progress >= p->flush_progress &&
                              (cd.pending_passes >= p->flush_expansions || cd.stall >= p->flush_stall)) ||
                             progress >= p->flush_progress_2 || c->meetings > 0 ||
                             c->store.free_blocks * 100u < c->start_blocks * (100u - p->free_memory_percent) ||
                             cd.level > 2;
          if (flush) MDB_route_flush_pending(c, cur);
        }
      }
      if (st == MDB_NO_ROOM) {
        // After a meeting the best one so far is the route.
        if (c->meetings) c->exhausted = 1;
        status = c->meetings ? MDB_OK : MDB_NO_ROOM;
        break;
      }
      if (st) {
        status = st;
        break;
      }
      if (c->meetings) {
        if (c->meetings >= wanted) break;
        if (++c->extra_done > c->extra_allowed && !c->bridge_stop) break;
      }
      continue;
    }
    // The current direction has nothing open.
    if (cd.pending_count) {
      MDB_route_flush_pending(c, cur);
      continue;
    }
    if (od.pending_count) {
      MDB_route_flush_pending(c, 1 - cur);
      continue;
    }
    if (c->meetings) {
      if (od.root == 0) break;
      cur = 1 - cur;
      count = 0;
      continue;
    }
    if (od.root == 0) {
      status = MDB_ABSENT;
      break;
    }
    if (switched_empty) {
      status = MDB_ABSENT;
      break;
    }
    switched_empty = od.level < cd.level;
    cur = 1 - cur;
    count = 0;
  }
  if (status == MDB_OK && c->meetings == 0) status = MDB_ABSENT;
  return status;
}
