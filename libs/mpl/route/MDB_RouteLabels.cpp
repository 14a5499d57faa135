// The label store of the route search: a pool of fixed blocks in the work
// memory, closed records in partly used blocks, and per direction a closed
// table of bucket trees that are search trees by key and heaps by
// removability, so that the labels memory pressure may drop gather at the
// roots. Reclamation keeps the predecessor chains of the open labels and
// forgets the rest, which marks the direction pruned.

#include <bit>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"

namespace {

// Bitmap bit of a block: set while the block is in use.
std::uint8_t* BitmapByte(const MDB_label_store* s, std::uint32_t block) {
  return s->base + block / 8;
}

struct FreeLinks {
  std::uint32_t prev, next;
};

FreeLinks* Links(MDB_label_store* s, std::uint32_t block) {
  return reinterpret_cast<FreeLinks*>(s->base + std::uint64_t{block} * s->block_size);
}

void Unlink(MDB_label_store* s, std::uint32_t block) {
  FreeLinks* l = Links(s, block);
  if (l->prev)
    Links(s, l->prev)->next = l->next;
  else
    s->free_head = l->next;
  if (l->next) Links(s, l->next)->prev = l->prev;
}

bool InUse(const MDB_label_store* s, std::uint32_t block) {
  return block < s->block_count && (*BitmapByte(s, block) >> (block % 8) & 1);
}

void SetUsed(MDB_label_store* s, std::uint32_t block, bool used) {
  std::uint8_t* b = BitmapByte(s, block);
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (block % 8));
  *b = static_cast<std::uint8_t>(used ? (*b | bit) : (*b & ~bit));
}

// --- closed records and their tree links -------------------------------------

// A record's address: a block is exactly records_per_block records long, so
// the records of all blocks lie back to back and need no block arithmetic.
inline std::uint8_t* RecordAt(const MDB_label_store* s, std::uint32_t handle) {
  return s->base + std::uint64_t{handle} * s->record_size;
}

MDB_route_label* Rec(const MDB_route_ctx* c, std::uint32_t h) {
  return reinterpret_cast<MDB_route_label*>(RecordAt(&c->store, h));
}

enum Link { kLeft = 0, kRight = 1, kParent = 2 };

// Lower ranks sit nearer the root: the state class first, for class 1 the
// successor references. The removability takes only a few values, and
// labels come in search order, which follows the node numbers: between
// equal removabilities a mix of the key decides, so that each run of equal
// ranks is a randomised search tree instead of a list as long as the bucket.
std::uint32_t RankClass(const MDB_route_label* l) {
  // The class sits just above the successor count in the flags: the rank is
  // those bits as they lie, the count masked off outside class 1.
  static_assert(MDB_LABEL_CLASS_SHIFT == 3 && MDB_LABEL_SUCC_MASK == 7);
  const std::uint32_t f = l->store_flags & (MDB_LABEL_CLASS_MASK | MDB_LABEL_SUCC_MASK);
  return (f & MDB_LABEL_CLASS_MASK) == (1u << MDB_LABEL_CLASS_SHIFT) ? f : f & MDB_LABEL_CLASS_MASK;
}

std::uint32_t RankMix(const MDB_route_label* l) {
  std::uint32_t mix = l->node * 0x9E3779B1u ^ l->pred * 0x85EBCA77u ^ l->arc * 0xC2B2AE3Du;
  mix ^= mix >> 16;
  mix *= 0x7FEB352Du;
  mix ^= mix >> 15;
  return mix;
}

// The rank of a record that a walk compares several times: the mix is
// worked out only when a tie of the class part needs it, and then once.
struct HeldRank {
  const MDB_route_label* rec = nullptr;
  std::uint32_t cls = 0, mix = 0;
  bool mixed = false;
  void Hold(const MDB_route_label* l) {
    rec = l;
    cls = RankClass(l);
    mixed = false;
  }
  std::uint32_t Mix() {
    if (!mixed) mix = RankMix(rec), mixed = true;
    return mix;
  }
};

bool Below(HeldRank& a, HeldRank& b) { return a.cls != b.cls ? a.cls < b.cls : a.Mix() < b.Mix(); }

// The mix only breaks ties of the class part, so it is mixed only then.
inline bool RankBelow(const MDB_route_label* a, const MDB_route_label* b) {
  const std::uint32_t ca = RankClass(a), cb = RankClass(b);
  if (ca != cb) return ca < cb;
  return RankMix(a) < RankMix(b);
}

int KeyCompare(const MDB_route_label* a, std::uint32_t node, std::uint32_t pred, std::uint8_t arc) {
  if (a->node != node) return a->node < node ? -1 : 1;
  if (a->pred != pred) return a->pred < pred ? -1 : 1;
  if (a->arc != arc) return a->arc < arc ? -1 : 1;
  return 0;
}

// The bucket trees of one closed table, with the links H wide (16 or 32
// bits). The width is fixed for the store's life: each table operation
// decides it once instead of at every link it follows.
template <typename H>
struct Tree {
  MDB_route_ctx* c;
  int table;

  MDB_route_label* Rec(std::uint32_t h) const {
    return reinterpret_cast<MDB_route_label*>(RecordAt(&c->store, h));
  }

  static std::uint8_t* LinkAt(const MDB_route_label* rec, Link which) {
    return const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(rec)) +
           MDB_ROUTE_CLOSED_BYTES + sizeof(H) * which;
  }
  static std::uint32_t Of(const MDB_route_label* rec, Link which) {
    H v;
    std::memcpy(&v, LinkAt(rec, which), sizeof v);
    return v;
  }
  static void Set(MDB_route_label* rec, Link which, std::uint32_t v) {
    const H w = static_cast<H>(v);
    std::memcpy(LinkAt(rec, which), &w, sizeof w);
  }
  std::uint32_t Get(std::uint32_t h, Link which) const { return Of(Rec(h), which); }
  void SetAt(std::uint32_t h, Link which, std::uint32_t v) const { Set(Rec(h), which, v); }
  static void Clear(MDB_route_label* rec) {
    Set(rec, kLeft, 0);
    Set(rec, kRight, 0);
    Set(rec, kParent, 0);
  }

  std::uint32_t& Root(std::uint32_t node) const {
    return c->closed[table].roots[node & c->closed[table].bucket_mask];
  }

  // Replaces the link that points at `old` (parent's child or bucket root).
  void Repoint(std::uint32_t parent, std::uint32_t old, std::uint32_t now, std::uint32_t node) const {
    if (!parent) {
      Root(node) = now;
      return;
    }
    MDB_route_label* p = Rec(parent);
    Set(p, Of(p, kLeft) == old ? kLeft : kRight, now);
  }

  // Turns p, x's parent, into x's child. x's parent link, which becomes
  // p's old parent (returned), is left to the caller: a record lifted
  // several levels writes it once.
  std::uint32_t Lift(std::uint32_t x, MDB_route_label* xr, std::uint32_t p, MDB_route_label* pr) const {
    const std::uint32_t g = Of(pr, kParent);
    // x's side under p; x's subtree on the other side moves under p.
    const Link in = Of(pr, kLeft) == x ? kLeft : kRight;
    const Link out = in == kLeft ? kRight : kLeft;
    const std::uint32_t b = Of(xr, out);
    Set(pr, in, b);
    if (b) SetAt(b, kParent, p);
    Set(xr, out, p);
    Set(pr, kParent, x);
    Repoint(g, p, x, xr->node);
    return g;
  }

  void RotateUp(std::uint32_t x, MDB_route_label* xr) const {
    const std::uint32_t p = Of(xr, kParent);
    Set(xr, kParent, Lift(x, xr, p, Rec(p)));
  }

  // Lifts h above each parent that ranks above it, rotating as Lift does.
  // h's own links and the link that names it from above would be rewritten
  // by every further lift: they stay in locals and are written once.
  void SiftUp(std::uint32_t h) const {
    MDB_route_label* rec = Rec(h);
    std::uint32_t p = Of(rec, kParent);
    if (!p) return;
    HeldRank rank;
    rank.Hold(rec);
    std::uint32_t child[2] = {Of(rec, kLeft), Of(rec, kRight)};
    std::uint32_t named = h;  // what p's link names until the end
    while (p) {
      MDB_route_label* pr = Rec(p);
      const std::uint32_t pcls = RankClass(pr);
      if (rank.cls != pcls ? rank.cls > pcls : rank.Mix() >= RankMix(pr)) break;
      const std::uint32_t g = Of(pr, kParent);
      const Link in = Of(pr, kLeft) == named ? kLeft : kRight;
      const int out = in == kLeft ? kRight : kLeft;
      const std::uint32_t b = child[out];
      Set(pr, in, b);
      if (b) SetAt(b, kParent, p);
      Set(pr, kParent, h);
      child[out] = p;
      named = p;
      p = g;
    }
    if (named == h) return;
    Set(rec, kLeft, child[kLeft]);
    Set(rec, kRight, child[kRight]);
    Set(rec, kParent, p);
    Repoint(p, named, h, rec->node);
  }

  // The child that should stand above h, 0 when h may stay.
  std::uint32_t LowerChild(const MDB_route_label* rec) const {
    const std::uint32_t l = Of(rec, kLeft), r = Of(rec, kRight);
    if (!l && !r) return 0;
    const std::uint32_t best = !l || (r && RankBelow(Rec(r), Rec(l))) ? r : l;
    return RankBelow(Rec(best), rec) ? best : 0;
  }

  void SiftDown(std::uint32_t h) const {
    const MDB_route_label* rec = Rec(h);
    for (std::uint32_t ch = LowerChild(rec); ch; ch = LowerChild(rec)) RotateUp(ch, Rec(ch));
  }

  std::uint32_t Leftmost(std::uint32_t h) const {
    if (!h) return 0;
    for (std::uint32_t l = Get(h, kLeft); l; l = Get(h, kLeft)) h = l;
    return h;
  }

  MDB_route_label* Insert(std::uint32_t h) const {
    MDB_route_label* rec = Rec(h);
    Clear(rec);
    std::uint32_t& root = Root(rec->node);
    if (!root) {
      root = h;
      return rec;
    }
    std::uint32_t at = root;
    for (std::uint32_t guard = 0; guard <= c->store.block_count * 2u; ++guard) {
      MDB_route_label* here = Rec(at);
      const int cmp = KeyCompare(here, rec->node, rec->pred, rec->arc);
      if (cmp == 0) return here;
      const Link side = cmp > 0 ? kLeft : kRight;
      const std::uint32_t next = Of(here, side);
      if (!next) {
        Set(here, side, h);
        Set(rec, kParent, at);
        SiftUp(h);
        return rec;
      }
      at = next;
    }
    return nullptr;
  }

  void Remove(std::uint32_t h) const {
    if (table < 2) MDB_route_closed_forget(c);
    // As rotating it down to a leaf would (the child of the lower rank
    // lifted, the left one on equal ranks), but by joining its two subtrees
    // along their inner spines.
    MDB_route_label* rec = Rec(h);
    std::uint32_t l = Of(rec, kLeft), r = Of(rec, kRight);
    std::uint32_t parent = Of(rec, kParent);
    const std::uint32_t node = rec->node;
    // Where the next lifted record goes: under `parent` on `side`, or the root.
    Link side = parent && Get(parent, kLeft) == h ? kLeft : kRight;
    auto place = [&](std::uint32_t x) {
      if (parent)
        SetAt(parent, side, x);
      else
        Root(node) = x;
      if (x) SetAt(x, kParent, parent);
    };
    // Only one spine moves on at each step: the other side's rank is kept.
    HeldRank lrank, rrank;
    if (l && r) {
      lrank.Hold(Rec(l));
      rrank.Hold(Rec(r));
    }
    // While the records come from one spine, each already hangs under the
    // one placed before it on that side: only a change of spine is written.
    enum { kNone, kFromLeft, kFromRight } last = kNone;
    for (std::uint32_t guard = 0; guard <= c->store.block_count * 2u; ++guard) {
      if (!l || !r) {
        if (last != (l ? kFromLeft : kFromRight)) place(l ? l : r);
        break;
      }
      if (Below(rrank, lrank)) {
        if (last != kFromRight) place(r);
        last = kFromRight;
        parent = r;
        side = kLeft;
        r = Get(r, kLeft);
        if (r) rrank.Hold(Rec(r));
      } else {
        if (last != kFromLeft) place(l);
        last = kFromLeft;
        parent = l;
        side = kRight;
        l = Get(l, kRight);
        if (l) lrank.Hold(Rec(l));
      }
    }
    Clear(rec);
  }

  MDB_route_label* Find(std::uint32_t node, std::uint32_t pred, std::uint8_t arc,
                        std::uint32_t* handle) const {
    for (std::uint32_t at = Root(node); at;) {
      MDB_route_label* here = Rec(at);
      const int cmp = KeyCompare(here, node, pred, arc);
      if (cmp == 0) {
        if (handle) *handle = at;
        return here;
      }
      at = Of(here, cmp > 0 ? kLeft : kRight);
    }
    return nullptr;
  }

  std::uint32_t FirstOf(std::uint32_t node) const {
    std::uint32_t at = Root(node), best = 0;
    while (at) {
      const MDB_route_label* r = Rec(at);
      if (r->node >= node) {
        if (r->node == node) best = at;
        at = Of(r, kLeft);
      } else {
        at = Of(r, kRight);
      }
    }
    return best;
  }

  std::uint32_t Next(std::uint32_t h) const {
    if (const std::uint32_t r = Get(h, kRight)) return Leftmost(r);
    std::uint32_t p = Get(h, kParent);
    while (p && Get(p, kRight) == h) {
      h = p;
      p = Get(p, kParent);
    }
    return p;
  }

  // Frees every record of the tree under `root`, leaves first: a whole
  // table goes without rotating each record down to a leaf. A freed record
  // may hold the block's bookkeeping at once, so its parent is read before.
  void Free(std::uint32_t root) const {
    if (table < 2 && root) MDB_route_closed_forget(c);
    std::uint32_t at = root;
    for (std::uint64_t guard = 0; at && guard <= std::uint64_t{c->store.block_count} * 8u; ++guard) {
      const MDB_route_label* rec = Rec(at);
      if (const std::uint32_t l = Of(rec, kLeft)) {
        at = l;
        continue;
      }
      if (const std::uint32_t r = Of(rec, kRight)) {
        at = r;
        continue;
      }
      const std::uint32_t parent = at == root ? 0 : Of(rec, kParent);
      MDB_label_record_free(&c->store, at);
      if (parent) {
        MDB_route_label* pr = Rec(parent);
        Set(pr, Of(pr, kLeft) == at ? kLeft : kRight, 0);
      }
      at = parent;
    }
  }

  // A record moved from handle `from` to `to`: its parent and children
  // name the new handle.
  void Moved(std::uint32_t from, std::uint32_t to) const {
    if (table < 2) MDB_route_closed_forget(c);
    const MDB_route_label* rec = Rec(to);
    Repoint(Of(rec, kParent), from, to, rec->node);
    if (const std::uint32_t l = Of(rec, kLeft)) SetAt(l, kParent, to);
    if (const std::uint32_t r = Of(rec, kRight)) SetAt(r, kParent, to);
  }
};

// Runs `op` on the table's trees with the store's link width.
template <typename Op>
auto WithTree(MDB_route_ctx* c, int table, Op op) {
  if (c->store.handle_width == 16) return op(Tree<std::uint16_t>{c, table});
  return op(Tree<std::uint32_t>{c, table});
}

std::uint32_t Handle(MDB_route_ctx* c, const MDB_route_label* l) {
  return static_cast<std::uint32_t>((reinterpret_cast<const std::uint8_t*>(l) - c->store.base) /
                                    c->store.record_size);
}

bool Removable(const MDB_route_label* l) {
  return MDB_route_label_class(l) == 1 && MDB_route_label_succ(l) == 0;
}

MDB_route_label* FindPred(MDB_route_ctx* c, int table, const MDB_route_label* l,
                          std::uint32_t* handle) {
  if (l->pred == MDB_ROUTE_NO_NODE) return nullptr;
  return MDB_route_closed_find(c, table, l->pred, l->pred2, l->pred_arc, handle);
}

// Lowers the successor count of the label's predecessor in `table`; its
// handle when it became removable.
std::uint32_t DropReference(MDB_route_ctx* c, int table, const MDB_route_label* l) {
  std::uint32_t h = 0;
  MDB_route_label* p = FindPred(c, table, l, &h);
  if (!p) return 0;
  const std::uint32_t succ = MDB_route_label_succ(p);
  if (succ >= 1 && succ <= 6) {
    p->store_flags = static_cast<std::uint16_t>(p->store_flags - 1);
    // Only class 1 ranks by its successors, and one fewer lowers its rank:
    // the record can only rise, its children already rank above it.
    if (MDB_route_label_class(p) == 1) WithTree(c, table, [h](auto t) { t.SiftUp(h); });
  }
  return Removable(p) ? h : 0;
}

// Removes and frees a closed label; with `cascade` its predecessors that
// become removable follow it up the chain.
void Drop(MDB_route_ctx* c, int table, std::uint32_t h, bool cascade) {
  for (std::uint32_t guard = 0; h && guard <= c->store.block_count * 2u; ++guard) {
    MDB_route_label copy;
    std::memcpy(&copy, Rec(c, h), MDB_ROUTE_CLOSED_BYTES);
    MDB_route_closed_remove(c, table, h);
    MDB_label_record_free(&c->store, h);
    h = cascade ? DropReference(c, table, &copy) : 0;
  }
}


// --- reclamation -------------------------------------------------------------

// Moves the record into the scratch table.
void MoveToScratch(MDB_route_ctx* c, int dir, std::uint32_t h) {
  MDB_route_closed_remove(c, dir, h);
  MDB_route_closed_insert(c, 2, h);
}

void KeepChain(MDB_route_ctx* c, int dir, MDB_route_label* open) {
  const MDB_route_label* at = open;
  MDB_route_label* last = nullptr;
  for (int step = 0; step < 29; ++step) {
    std::uint32_t h = 0;
    MDB_route_label* p = FindPred(c, dir, at, &h);
    if (!p) {
      // Already kept: the chain from there on is kept too; a seed ends it.
      if ((at->store_flags & MDB_LABEL_SEED) || at->pred == MDB_ROUTE_NO_NODE ||
          FindPred(c, 2, at, nullptr))
        return;
      break;
    }
    MoveToScratch(c, dir, h);
    last = p;
    at = p;
  }
  MDB_route_label* cut = last ? last : open;
  cut->store_flags = static_cast<std::uint16_t>(cut->store_flags | MDB_LABEL_CHAIN_CUT);
}

void VisitOpen(MDB_route_ctx* c, int dir, MDB_route_label* open) { KeepChain(c, dir, open); }

bool ReclaimDirection(MDB_route_ctx* c, int dir, int mode) {
  const std::uint32_t buckets = c->closed[dir].bucket_mask + 1;
  for (std::uint32_t b = 0; b < buckets; ++b) c->closed[2].roots[b] = 0;
  if (c->open_visit) c->open_visit(c, dir, VisitOpen);
  bool freed = false;
  for (std::uint32_t b = 0; b < buckets; ++b) {
    for (std::uint32_t guard = 0; c->closed[dir].roots[b] && guard <= c->store.block_count * 2u;
         ++guard) {
      const std::uint32_t h = c->closed[dir].roots[b];
      const std::uint32_t cls = MDB_route_label_class(Rec(c, h));
      if (cls == 1 || (cls == 2 && mode == 1)) {
        MDB_route_closed_remove(c, dir, h);
        MDB_label_record_free(&c->store, h);
        freed = true;
      } else {
        MoveToScratch(c, dir, h);
      }
    }
  }
  // The scratch buckets become the direction's.
  for (std::uint32_t b = 0; b < buckets; ++b) {
    c->closed[dir].roots[b] = c->closed[2].roots[b];
    c->closed[2].roots[b] = 0;
  }
  if (freed) {
    c->pruned[dir] = 1;
    if (c->stats) c->stats->reclaimed = 1;
  }
  return freed;
}

void FillPos(MDB_route_ctx* c, std::uint32_t node, MDB_route_label_pos* pos) {
  *pos = MDB_route_label_pos{};
  pos->kind = 255;
  pos->value = -1;
  pos->node_offset = node & 0xFFFFFF;
  const std::uint32_t bits = c->params ? c->params->node_bits : 24;
  const std::uint32_t slot = node >> bits;
  // A report does not change which maps were used last.
  MDB_route_map_desc* d = c->maps.slots && slot < c->maps.used ? c->maps.slots[slot] : nullptr;
  if (!d || !MDB_file_is_open(d->node_file)) return;
  MDB_route_group g{};
  MDB_route_node n{};
  n.id = node & ((1u << bits) - 1);
  if (MDB_route_read_node(d, &g, &n, nullptr) == MDB_OK) {
    pos->lat = n.lat;
    pos->lon = n.lon;
  }
}

int Report(MDB_route_ctx* c, std::int32_t event, const MDB_route_label* label,
           const std::uint32_t* pred, bool long_form, std::int32_t extra) {
  // Without a callback the positions would be read for nobody.
  if (long_form ? !c->progress_long_cb : !c->progress_cb) return 0;
  MDB_route_label_pos first, second{};
  FillPos(c, label->node, &first);
  if (pred && *pred != MDB_ROUTE_NO_NODE) FillPos(c, *pred, &second);
  bool go = true;
  if (long_form) {
    if (c->progress_long_cb)
      go = c->progress_long_cb(event, &first, &second, c->percent, c->progress_ctx, extra);
  } else if (c->progress_cb) {
    go = c->progress_cb(event, &first, &second, c->percent, c->progress_ctx);
  }
  return go ? 0 : 1;
}

}  // namespace

// --- pool ----------------------------------------------------------------------

int MDB_label_pool_init(MDB_label_store* s, void* buffer, std::uint32_t length,
                        std::uint32_t block_size) {
  *s = MDB_label_store{};
  if (!buffer) return MDB_FAIL;
  if (block_size < 8) block_size = 8;
  s->base = static_cast<std::uint8_t*>(buffer);
  s->block_size = block_size;
  const std::uint32_t blocks = length / block_size;
  if (blocks < 2) return MDB_NO_ROOM;
  const std::uint32_t bitmap_bytes = (blocks + 7) / 8;
  const std::uint32_t bitmap_blocks = (bitmap_bytes + block_size - 1) / block_size;
  if (bitmap_blocks >= blocks) return MDB_NO_ROOM;
  s->length = blocks * block_size;
  s->block_count = blocks;
  s->bitmap_blocks = bitmap_blocks;
  std::memset(s->base, 0, std::uint64_t{bitmap_blocks} * block_size);
  for (std::uint32_t b = 0; b < bitmap_blocks; ++b) SetUsed(s, b, true);
  for (std::uint32_t b = bitmap_blocks; b < blocks; ++b) {
    FreeLinks* l = Links(s, b);
    l->prev = b == bitmap_blocks ? 0 : b - 1;
    l->next = b + 1 < blocks ? b + 1 : 0;
  }
  s->free_head = bitmap_blocks;
  s->free_blocks = s->low_water = blocks - bitmap_blocks;
  s->tree.pool = s;
  s->tree.root = 0;
  s->open_size = sizeof(MDB_route_label);
  return MDB_OK;
}

bool MDB_label_pool_in_use(const MDB_label_store* s, std::uint32_t block) { return InUse(s, block); }

void* MDB_label_pool_take(MDB_label_store* s) {
  const std::uint32_t b = s->free_head;
  if (!b) return nullptr;
  // The head has no predecessor: only the next block's link changes.
  FreeLinks* l = Links(s, b);
  const std::uint32_t next = l->next;
  s->free_head = next;
  if (next) Links(s, next)->prev = 0;
  SetUsed(s, b, true);
  --s->free_blocks;
  if (s->free_blocks < s->low_water) s->low_water = s->free_blocks;
  return l;
}

void MDB_label_pool_give(MDB_label_store* s, void* block) {
  const std::uint32_t b = MDB_label_store_block_index(s, block);
  if (b < s->bitmap_blocks || !InUse(s, b)) return;
  SetUsed(s, b, false);
  FreeLinks* l = Links(s, b);
  l->prev = 0;
  l->next = s->free_head;
  if (s->free_head) Links(s, s->free_head)->prev = b;
  s->free_head = b;
  ++s->free_blocks;
}

int MDB_label_pool_shrink(MDB_label_store* s, std::uint32_t length) {
  if (length > s->length) return MDB_FAIL;
  const std::uint32_t blocks = length / s->block_size;
  const std::uint32_t used = s->block_count - s->free_blocks;
  if (blocks < used || blocks <= s->bitmap_blocks) return MDB_NO_ROOM;
  for (std::uint32_t b = blocks; b < s->block_count; ++b)
    if (MDB_label_pool_in_use(s, b)) return MDB_NO_ROOM;
  for (std::uint32_t b = blocks; b < s->block_count; ++b) {
    Unlink(s, b);
    --s->free_blocks;
  }
  if (s->free_blocks < s->low_water) s->low_water = s->free_blocks;
  s->block_count = blocks;
  s->length = blocks * s->block_size;
  return MDB_OK;
}

int MDB_label_store_init(MDB_label_store* s, void* buffer, std::uint32_t length) {
  const std::uint32_t narrow = length / 28, wide = length / 32;
  const bool wide_handles = wide >= (narrow < 65536u ? narrow : 65536u);
  const std::uint16_t rs = wide_handles ? 32 : 28;
  const std::uint16_t per_block = static_cast<std::uint16_t>((rs + sizeof(MDB_route_label)) / rs);
  std::uint32_t usable = length;
  // 16-bit handles name at most 65536 records: the pool stops there.
  const std::uint32_t narrow_limit = 65536u / per_block * per_block * rs;
  if (!wide_handles && usable > narrow_limit) usable = narrow_limit;
  if (int st = MDB_label_pool_init(s, buffer, usable, std::uint32_t{per_block} * rs)) return st;
  s->record_size = rs;
  s->records_per_block = per_block;
  s->handle_width = wide_handles ? 32 : 16;
  s->free_threshold = per_block * s->free_blocks / (per_block + 16u);
  return MDB_OK;
}

void* MDB_label_record(const MDB_label_store* s, std::uint32_t handle) { return RecordAt(s, handle); }

namespace {

// A free record with whatever its bytes held, for callers that write all
// the bytes anyone reads: the closed part and, by the closed insert, the
// links.
void* TakeRecord(MDB_label_store* s, std::uint32_t* handle) {
  void* slot = MDB_block_take_slot(&s->tree, s, s->record_size, s->records_per_block);
  if (!slot) {
    std::uint8_t* block = static_cast<std::uint8_t*>(MDB_label_pool_take(s));
    if (!block) return nullptr;
    slot = block;
    if (s->records_per_block > 1) {
      auto* node = reinterpret_cast<MDB_block_node*>(
          block + std::uint32_t{s->records_per_block - 1u} * s->record_size);
      *node = MDB_block_node{};
      node->used = 1;
      MDB_block_tree_insert(&s->tree, node);
    }
  }
  *handle = static_cast<std::uint32_t>((static_cast<std::uint8_t*>(slot) - s->base) / s->record_size);
  return slot;
}

}  // namespace

void* MDB_label_record_alloc(MDB_label_store* s, std::uint32_t* handle) {
  void* slot = TakeRecord(s, handle);
  if (slot) std::memset(slot, 0, s->record_size);
  return slot;
}

// --- control block ---------------------------------------------------------------

int MDB_route_ctx_init(MDB_route_ctx* ctx, MDB_route_params* params, void* buffer,
                       std::uint32_t length) {
  *ctx = MDB_route_ctx{};
  if (!buffer || !params || params->hash_bits > 8 || params->node_bits == 0 ||
      params->node_bits > 31)
    return MDB_FAIL;
  ctx->params = params;
  ctx->class0_factor = 1;
  ctx->minutes = -1;
  ctx->bridge_slot = 0xFFFF;
  MDB_route_costs_init(&ctx->costs, params);
  std::uint8_t* p = static_cast<std::uint8_t*>(buffer);
  std::uint8_t* end = p + length;
  const std::uint32_t buckets = 1u << params->hash_bits;
  auto take = [&](std::uint64_t bytes) -> std::uint8_t* {
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(p) + 7) & ~std::uintptr_t{7};
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(at);
    if (out > end || static_cast<std::uint64_t>(end - out) < bytes) return nullptr;
    p = out + bytes;
    return out;
  };
  for (auto& table : ctx->closed) {
    table.roots = reinterpret_cast<std::uint32_t*>(take(std::uint64_t{buckets} * 4));
    if (!table.roots) return MDB_NO_ROOM;
    std::memset(table.roots, 0, std::uint64_t{buckets} * 4);
    table.bucket_mask = buckets - 1;
  }
  ctx->maps.slots =
      reinterpret_cast<MDB_route_map_desc**>(take(sizeof(MDB_route_map_desc*) * params->max_maps));
  if (!ctx->maps.slots) return MDB_NO_ROOM;
  for (std::uint32_t i = 0; i < params->max_maps; ++i) ctx->maps.slots[i] = nullptr;
  ctx->maps.max_maps = params->max_maps;
  ctx->maps.max_open = params->open_maps;
  ctx->maps.spare = params->spare_descriptors;
  ctx->maps.node_bits = params->node_bits;
  std::uint8_t* pool = take(0);
  if (!pool) return MDB_NO_ROOM;
  return MDB_route_ctx_store(ctx, pool, end);
}

int MDB_route_ctx_store(MDB_route_ctx* ctx, std::uint8_t* pool, std::uint8_t* end) {
  if (int st = MDB_label_store_init(&ctx->store, pool, static_cast<std::uint32_t>(end - pool)))
    return st;
  // Descriptors are stored downward from the top of the memory.
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(end) & ~std::uintptr_t{7};
  ctx->maps.desc_top = reinterpret_cast<std::uint8_t*>(top);
  ctx->maps.space_left =
      static_cast<std::uint32_t>(ctx->maps.desc_top - (ctx->store.base + ctx->store.length));
  return MDB_OK;
}

// --- closed tables -----------------------------------------------------------------

namespace {

// Most lookups ask for labels that were never closed; the node's bit in the
// direction's filter answers those without walking a bucket tree, whose
// records lie scattered over the whole work memory. A bit is set by every
// insertion and never cleared (a removed record leaves it set, and the
// lookup walks the tree as it would without the filter), so a clear bit is
// always right. Records reach the scratch table only on their way from one
// direction's table back to one, so they mark both.
std::uint32_t FilterBit(std::uint32_t node) {
  constexpr std::uint32_t kBits = 6 + std::bit_width(MDB_ROUTE_CLOSED_FILTER_WORDS - 1u);
  return (node * 0x9E3779B1u) >> (32 - kBits);
}

bool SurelyNotClosed(const MDB_route_ctx* c, int table, std::uint32_t node) {
  if (!c->closed_filter || table > 1) return false;
  const std::uint32_t b = FilterBit(node);
  return !(c->closed_filter[std::uint32_t(table) * MDB_ROUTE_CLOSED_FILTER_WORDS + (b >> 6)] >> (b & 63) & 1u);
}

void MarkClosed(const MDB_route_ctx* c, int table, std::uint32_t node) {
  if (!c->closed_filter) return;
  const std::uint32_t b = FilterBit(node);
  for (std::uint32_t t = 0; t < 2; ++t)
    if (table > 1 || std::uint32_t(table) == t)
      c->closed_filter[t * MDB_ROUTE_CLOSED_FILTER_WORDS + (b >> 6)] |= std::uint64_t{1} << (b & 63);
}

// The memo entry of a key in a direction's table (null for the scratch
// table or without a memo).
std::uint64_t* MemoEntry(const MDB_route_ctx* c, int table, std::uint32_t node, std::uint32_t pred,
                         std::uint8_t arc) {
  if (!c->find_memo || table > 1) return nullptr;
  constexpr std::uint32_t kBits = std::bit_width(MDB_ROUTE_FIND_MEMO_SLOTS - 1u);
  const std::uint32_t mix = node * 0x9E3779B1u ^ pred * 0x85EBCA77u ^ arc * 0xC2B2AE3Du;
  return c->find_memo + std::uint32_t(table) * MDB_ROUTE_FIND_MEMO_SLOTS + (mix >> (32 - kBits));
}

}  // namespace

void MDB_route_closed_forget(MDB_route_ctx* c) {
  if (!c->find_memo) return;
  // A generation that came round again would make old entries look new.
  if (++c->find_memo_generation == 0) {
    std::memset(c->find_memo, 0, 2u * MDB_ROUTE_FIND_MEMO_SLOTS * sizeof *c->find_memo);
    c->find_memo_generation = 1;
  }
}

MDB_route_label* MDB_route_closed_insert(MDB_route_ctx* c, int table, std::uint32_t h) {
  MarkClosed(c, table, Rec(c, h)->node);
  return WithTree(c, table, [h](auto t) { return t.Insert(h); });
}

void MDB_route_closed_remove(MDB_route_ctx* c, int table, std::uint32_t h) {
  WithTree(c, table, [h](auto t) { t.Remove(h); });
}

MDB_route_label* MDB_route_closed_find(MDB_route_ctx* c, int table, std::uint32_t node,
                                       std::uint32_t pred, std::uint8_t arc,
                                       std::uint32_t* handle) {
  if (c->stats) ++c->stats->lookups;
  if (SurelyNotClosed(c, table, node)) return nullptr;
  // Keys are unique within a table, and no record has left it since the
  // entry was made: a record there with the key is the one the tree holds.
  std::uint64_t* memo = MemoEntry(c, table, node, pred, arc);
  if (memo && *memo >> 32 == c->find_memo_generation) {
    const std::uint32_t h = static_cast<std::uint32_t>(*memo);
    MDB_route_label* rec = Rec(c, h);
    if (KeyCompare(rec, node, pred, arc) == 0) {
      if (handle) *handle = h;
      return rec;
    }
  }
  std::uint32_t found = 0;
  MDB_route_label* rec = WithTree(c, table, [&](auto t) { return t.Find(node, pred, arc, &found); });
  if (!rec) return nullptr;
  if (handle) *handle = found;
  if (memo) *memo = std::uint64_t{c->find_memo_generation} << 32 | found;
  return rec;
}

std::uint32_t MDB_route_closed_first_of(MDB_route_ctx* c, int table, std::uint32_t node) {
  if (SurelyNotClosed(c, table, node)) return 0;
  return WithTree(c, table, [node](auto t) { return t.FirstOf(node); });
}

std::uint32_t MDB_route_closed_next(MDB_route_ctx* c, std::uint32_t h) {
  return WithTree(c, 0, [h](auto t) { return t.Next(h); });
}

std::uint32_t MDB_route_closed_next_of(MDB_route_ctx* c, int, std::uint32_t h) {
  const std::uint32_t node = Rec(c, h)->node;
  const std::uint32_t n = MDB_route_closed_next(c, h);
  return n && Rec(c, n)->node == node ? n : 0;
}

std::uint32_t MDB_route_closed_first(MDB_route_ctx* c, int table, std::uint32_t bucket) {
  const std::uint32_t root = c->closed[table].roots[bucket & c->closed[table].bucket_mask];
  return WithTree(c, table, [root](auto t) { return t.Leftmost(root); });
}

void MDB_route_closed_reposition(MDB_route_ctx* c, int table, std::uint32_t h) {
  WithTree(c, table, [h](auto t) {
    t.SiftUp(h);
    t.SiftDown(h);
  });
}

// --- labels ------------------------------------------------------------------------

bool MDB_route_remove_removable(MDB_route_ctx* c, int dir, bool cascade) {
  bool any = false;
  const std::uint32_t buckets = c->closed[dir].bucket_mask + 1;
  for (std::uint32_t b = 0; b < buckets; ++b) {
    for (std::uint32_t guard = 0; guard <= c->store.block_count * 2u; ++guard) {
      const std::uint32_t h = c->closed[dir].roots[b];
      if (!h || !Removable(Rec(c, h))) break;
      Drop(c, dir, h, cascade);
      any = true;
    }
  }
  return any;
}

int MDB_route_compact(MDB_route_ctx* c) {
  MDB_label_store* s = &c->store;
  MDB_block_node* node = MDB_block_tree_last(&s->tree);
  if (!node) return MDB_OK;
  const std::uint32_t block = MDB_label_store_block_index(s, node);
  const std::uint8_t used = node->used;
  MDB_block_tree_remove(&s->tree, node);
  for (std::uint32_t slot = 0; slot < s->records_per_block; ++slot) {
    if (!(used & (1u << slot))) continue;
    const std::uint32_t from = block * s->records_per_block + slot;
    std::uint32_t to = 0;
    void* dst = TakeRecord(s, &to);
    if (!dst) {
      // The block goes back with the records that did not move.
      MDB_block_tree_insert(&s->tree, node);
      return MDB_NO_ROOM;
    }
    std::memcpy(dst, MDB_label_record(s, from), s->record_size);
    const int table = (Rec(c, to)->store_flags & MDB_LABEL_BACKWARD) ? 1 : 0;
    WithTree(c, table, [from, to](auto t) { t.Moved(from, to); });
    node->used = static_cast<std::uint8_t>(node->used & ~(1u << slot));
  }
  MDB_label_pool_give(s, s->base + std::uint64_t{block} * s->block_size);
  if (c->stats) ++c->stats->compactions;
  return MDB_OK;
}

bool MDB_route_reclaim(MDB_route_ctx* c, int dir, int mode) {
  return ReclaimDirection(c, dir, mode);
}

MDB_route_label* MDB_route_label_alloc(MDB_route_ctx* c, int dir) {
  void* block = MDB_label_pool_take(&c->store);
  for (std::uint32_t round = 0; !block && round <= c->store.block_count; ++round) {
    MDB_route_compact(c);
    block = MDB_label_pool_take(&c->store);
    if (block) break;
    if (MDB_route_remove_removable(c, dir, true) || MDB_route_remove_removable(c, 1 - dir, true))
      continue;
    // Reclamation alternates the direction it starts with.
    const int first = c->reclaim_first;
    c->reclaim_first = static_cast<std::uint8_t>(1 - first);
    bool freed = MDB_route_reclaim(c, first, 0) || MDB_route_reclaim(c, 1 - first, 0);
    if (!freed) freed = MDB_route_reclaim(c, first, 1) || MDB_route_reclaim(c, 1 - first, 1);
    MDB_route_compact(c);
    block = MDB_label_pool_take(&c->store);
    break;
  }
  if (!block) return nullptr;
  ++c->open_count[dir];
  std::memset(block, 0, sizeof(MDB_route_label));
  if (c->stats && c->open_count[0] + c->open_count[1] > c->stats->max_open)
    c->stats->max_open = c->open_count[0] + c->open_count[1];
  return static_cast<MDB_route_label*>(block);
}

int MDB_route_label_unmade(MDB_route_ctx* c, int dir, bool apply) {
  MDB_label_store& s = c->store;
  const std::uint32_t open = c->open_count[0] + c->open_count[1] + 1;
  const bool peak = c->stats && open > c->stats->max_open;
  if (s.free_head && s.low_water < s.free_blocks && !peak) return MDB_LABEL_UNMADE_SAME;
  if (!apply) return MDB_LABEL_UNMADE_CHANGED;
  if (!s.free_head) {
    // A new label is in no open set yet: its block goes straight back.
    MDB_route_label* n = MDB_route_label_alloc(c, dir);
    if (!n) return MDB_LABEL_UNMADE_NO_ROOM;
    MDB_label_pool_give(&s, n);
    if (c->open_count[dir]) --c->open_count[dir];
    return MDB_LABEL_UNMADE_CHANGED;
  }
  if (s.free_blocks - 1 < s.low_water) s.low_water = s.free_blocks - 1;
  if (peak) c->stats->max_open = open;
  return MDB_LABEL_UNMADE_CHANGED;
}

int MDB_route_label_close(MDB_route_ctx* c, int dir, MDB_route_label* label) {
  if (c->open_remove) c->open_remove(c, dir, label);
  if (c->open_count[dir]) --c->open_count[dir];
  MDB_route_label copy;
  std::memcpy(&copy, label, sizeof copy);
  MDB_label_pool_give(&c->store, label);
  // Every checkpoint-interval-th label along a path is kept.
  if (MDB_route_label_class(&copy) != 3) {
    const std::uint32_t cls = (copy.store_flags >> MDB_LABEL_CHECKPOINT_SHIFT) == 0 ? 2 : 1;
    copy.store_flags = static_cast<std::uint16_t>((copy.store_flags & ~MDB_LABEL_CLASS_MASK) |
                                                  (cls << MDB_LABEL_CLASS_SHIFT));
  }
  if (!(Removable(&copy) && c->pruned[dir])) {
    std::uint32_t h = 0;
    void* rec = TakeRecord(&c->store, &h);
    if (!rec) return MDB_NO_ROOM;
    std::memcpy(rec, &copy, MDB_ROUTE_CLOSED_BYTES);
    MDB_route_label* old = MDB_route_closed_insert(c, dir, h);
    if (old != rec) {
      if (copy.cost < old->cost) {
        // The cheaper arrival takes over the key, and with it the
        // successors that name the key.
        const std::uint32_t old_handle = Handle(c, old);
        MDB_route_label* fresh = static_cast<MDB_route_label*>(rec);
        const std::uint32_t succ = MDB_route_label_succ(old) + MDB_route_label_succ(fresh);
        fresh->store_flags = static_cast<std::uint16_t>((fresh->store_flags & ~MDB_LABEL_SUCC_MASK) |
                                                        (succ > 7 ? 7 : succ));
        if (MDB_route_label_class(old) == 3)
          fresh->store_flags = static_cast<std::uint16_t>(fresh->store_flags | MDB_LABEL_CLASS_MASK);
        MDB_route_closed_remove(c, dir, old_handle);
        MDB_label_record_free(&c->store, old_handle);
        MDB_route_closed_insert(c, dir, h);
      } else {
        MDB_label_record_free(&c->store, h);
      }
    }
    if (c->stats) ++c->stats->closed;
  } else {
    MDB_route_release_succ(c, dir, &copy);
  }
  int stop = 0;
  if (c->params && c->params->long_progress_form)
    stop = MDB_route_report_label_long(c, MDB_REPORT_CLOSED, &copy, &copy.pred, 0);
  else if (c->params && c->params->no_label_callbacks == 0)
    stop = MDB_route_report_label(c, MDB_REPORT_CLOSED, &copy, &copy.pred);
  return stop ? MDB_FAIL : MDB_OK;
}

MDB_route_label* MDB_route_oldest_ancestor(MDB_route_ctx* c, int dir, MDB_route_label* label) {
  MDB_route_label* at = label;
  for (std::uint32_t guard = 0; guard <= c->store.block_count * 2u; ++guard) {
    MDB_route_label* p = FindPred(c, dir, at, nullptr);
    if (!p || p == at) break;
    at = p;
  }
  return at;
}

void MDB_route_release_succ(MDB_route_ctx* c, int dir, const MDB_route_label* label) {
  DropReference(c, dir, label);
}

int MDB_route_report_label(MDB_route_ctx* c, std::int32_t event, const MDB_route_label* label,
                           const std::uint32_t* pred) {
  return Report(c, event, label, pred, false, 0);
}

int MDB_route_report_label_long(MDB_route_ctx* c, std::int32_t event,
                                const MDB_route_label* label, const std::uint32_t* pred,
                                std::int32_t extra) {
  return Report(c, event, label, pred, true, extra);
}

void MDB_route_keep_chain(MDB_route_ctx* c, int dir, std::uint32_t node, std::uint32_t pred, std::uint8_t arc) {
  const std::uint32_t buckets = c->closed[dir].bucket_mask + 1;
  for (std::uint32_t b = 0; b < buckets; ++b) c->closed[2].roots[b] = 0;
  std::uint32_t h = 0;
  MDB_route_label* at = MDB_route_closed_find(c, dir, node, pred, arc, &h);
  for (std::uint32_t guard = 0; at && guard <= c->store.block_count * 2u; ++guard) {
    MDB_route_label copy;
    std::memcpy(&copy, at, MDB_ROUTE_CLOSED_BYTES);
    MoveToScratch(c, dir, h);
    at = FindPred(c, dir, &copy, &h);
  }
  for (std::uint32_t b = 0; b < buckets; ++b) {
    const std::uint32_t root = c->closed[dir].roots[b];
    WithTree(c, dir, [root](auto t) { t.Free(root); });
    c->closed[dir].roots[b] = c->closed[2].roots[b];
    c->closed[2].roots[b] = 0;
  }
}
