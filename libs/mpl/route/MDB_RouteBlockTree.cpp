// The height-balanced tree of label-store blocks that still have a free
// slot, ordered by block index, so that records are always taken from the
// lowest block with room and the pool stays compact.

#include "mpl/route/MDB_RouteWork.h"

namespace {

std::uint32_t BlockOf(const MDB_block_tree* t, const MDB_block_node* n) {
  return MDB_label_store_block_index(t->pool, n);
}

// Children are byte offsets from the pool base (0 none: block 0 holds the
// bitmap), which keeps a node at 16 bytes and 4-byte aligned in any slot.
MDB_block_node* At(const MDB_block_tree* t, std::uint32_t off) {
  return off ? reinterpret_cast<MDB_block_node*>(t->pool->base + off) : nullptr;
}
std::uint32_t Off(const MDB_block_tree* t, const MDB_block_node* n) {
  return n ? static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(n) - t->pool->base) : 0;
}

// Whether the node at offset `off`, as a link names it, lies in the block
// whose bytes start at `lo`: one unsigned comparison, as an offset below
// `lo` wraps around to far above.
bool InBlock(const MDB_block_tree* t, std::uint64_t lo, std::uint32_t off) {
  return off - lo < t->pool->block_size;
}

std::uint64_t BlockStart(const MDB_block_tree* t, std::uint32_t block) {
  return std::uint64_t{block} * t->pool->block_size;
}

// A walk keeps the links it followed down from the root. The side it took
// at a node is where the next link lies, read back only for the few steps a
// rebalancing visits instead of stored at every level.
using PathStep = std::uint32_t*;

// What the balance of the node `step` names changes by when the subtree
// under its link `below` loses height (a gain is the opposite).
int Loss(const MDB_block_tree* t, const std::uint32_t* step, const std::uint32_t* below) {
  return below == &At(t, *step)->left ? 1 : -1;
}

// A balanced tree of 2^32 nodes is less than 47 levels high: the walks keep
// the links they followed in a fixed array instead of recursing.
constexpr int kMaxDepth = 64;

// After one side of *link lost height (`delta` +1 for the left side, -1 for
// the right): true when the subtree lost height too.
bool Shrunk(MDB_block_tree* t, std::uint32_t* link, int delta) {
  MDB_block_node* n = At(t, *link);
  n->balance += delta;
  if (n->balance == 1 || n->balance == -1) return false;
  if (n->balance == 0) return true;
  MDB_block_node* child = At(t, n->balance < 0 ? n->left : n->right);
  const bool child_level = child->balance == 0;
  *link = Off(t, MDB_block_tree_rotate(t, n));
  return !child_level;
}

// Rebalances the steps [from, to) from the deepest up after the subtree
// under `below`, the deepest step's link that changed, lost height: true
// when the topmost lost height too.
bool ShrinkUp(MDB_block_tree* t, PathStep* steps, int from, int to, std::uint32_t* below) {
  for (int i = to; i-- > from; below = steps[i])
    if (!Shrunk(t, steps[i], Loss(t, steps[i], below))) return false;
  return true;
}

}  // namespace

void MDB_block_tree_clear(MDB_block_tree* tree) { tree->root = 0; }

bool MDB_block_tree_empty(const MDB_block_tree* tree) { return tree->root == 0; }

MDB_block_node* MDB_block_tree_rotate(const MDB_block_tree* t, MDB_block_node* n) {
  if (n->balance < 1) {
    MDB_block_node* l = At(t, n->left);
    if (l->balance <= 0) {
      n->left = l->right;
      l->right = Off(t, n);
      if (l->balance == -1) {
        n->balance = l->balance = 0;
      } else {
        l->balance = 1;
        n->balance = -1;
      }
      return l;
    }
    MDB_block_node* g = At(t, l->right);
    l->right = g->left;
    n->left = g->right;
    g->left = Off(t, l);
    g->right = Off(t, n);
    n->balance = g->balance == -1 ? 1 : 0;
    l->balance = g->balance == 1 ? -1 : 0;
    g->balance = 0;
    return g;
  }
  MDB_block_node* r = At(t, n->right);
  if (r->balance >= 0) {
    n->right = r->left;
    r->left = Off(t, n);
    if (r->balance == 1) {
      n->balance = r->balance = 0;
    } else {
      r->balance = -1;
      n->balance = 1;
    }
    return r;
  }
  MDB_block_node* g = At(t, r->left);
  r->left = g->right;
  n->right = g->left;
  g->right = Off(t, r);
  g->left = Off(t, n);
  n->balance = g->balance == 1 ? -1 : 0;
  r->balance = g->balance == -1 ? 1 : 0;
  g->balance = 0;
  return g;
}

namespace {

// Walks from the root towards the block whose bytes start at `lo`, keeping
// the links it follows: the link that names the block's node, or the empty
// link where it would hang; null on a tree deeper than any balanced one.
std::uint32_t* Descend(MDB_block_tree* t, std::uint64_t lo, PathStep* path, int* depth_out) {
  // Read once: stores to the path could otherwise make them be reloaded
  // at every level.
  std::uint8_t* const base = t->pool->base;
  const std::uint64_t size = t->pool->block_size;
  int depth = 0;
  std::uint32_t* link = &t->root;
  for (std::uint32_t off = *link; off && off - lo >= size; off = *link) {
    if (depth == kMaxDepth) return nullptr;
    auto* n = reinterpret_cast<MDB_block_node*>(base + off);
    path[depth++] = link;
    link = off > lo ? &n->left : &n->right;
  }
  *depth_out = depth;
  return link;
}

// Hangs `node` on the empty `link` that Descend ended at.
void InsertAt(MDB_block_tree* tree, MDB_block_node* node, std::uint32_t* link, PathStep* path,
              int depth) {
  node->left = node->right = 0;
  node->balance = 0;
  *link = Off(tree, node);
  // The new leaf made its subtree higher: up to the first node that
  // absorbs that, or rotates.
  for (std::uint32_t* below = link; depth > 0;) {
    std::uint32_t* up = path[--depth];
    MDB_block_node* n = At(tree, *up);
    n->balance -= Loss(tree, up, below);
    below = up;
    if (n->balance == 0) break;
    if (n->balance == 1 || n->balance == -1) continue;
    *up = Off(tree, MDB_block_tree_rotate(tree, n));
    break;
  }
}

// Unhooks the node that `link`, reached along the `depth` steps of `path`,
// names; the path array is reused for the walk to its in-order neighbour.
MDB_block_node* RemoveAt(MDB_block_tree* tree, std::uint32_t* link, PathStep* path, int depth) {
  MDB_block_node* n = At(tree, *link);
  const int above = depth;
  bool lost = true;
  if (!n->left || !n->right) {
    *link = n->left ? n->left : n->right;
  } else {
    // The in-order neighbour on the heavier side takes the node's place:
    // detached from the edge of that subtree, which is rebalanced first.
    const bool from_left = n->balance < 0;
    const bool lowest = !from_left;
    std::uint32_t* at = from_left ? &n->left : &n->right;
    MDB_block_node* r = At(tree, *at);
    for (std::uint32_t* next = lowest ? &r->left : &r->right; *next && depth < kMaxDepth;
         next = lowest ? &r->left : &r->right) {
      path[depth++] = at;
      at = next;
      r = At(tree, *at);
    }
    *at = lowest ? r->right : r->left;
    lost = ShrinkUp(tree, path, above, depth, at);
    depth = above;
    r->left = n->left;
    r->right = n->right;
    r->balance = n->balance;
    *link = Off(tree, r);
    if (lost) lost = Shrunk(tree, link, from_left ? 1 : -1);
  }
  if (lost) ShrinkUp(tree, path, 0, depth, link);
  return n;
}

}  // namespace

MDB_block_node* MDB_block_tree_insert(MDB_block_tree* tree, MDB_block_node* node) {
  PathStep path[kMaxDepth];
  int depth = 0;
  std::uint32_t* link = Descend(tree, BlockStart(tree, BlockOf(tree, node)), path, &depth);
  if (!link) return node;
  // The node handed in may be the one already in the tree: it is cleared
  // only once the block is known to be absent.
  if (MDB_block_node* n = At(tree, *link)) return n;
  InsertAt(tree, node, link, path, depth);
  return node;
}

MDB_block_node* MDB_block_tree_remove(MDB_block_tree* tree, MDB_block_node* node) {
  PathStep path[kMaxDepth];
  int depth = 0;
  std::uint32_t* link = Descend(tree, BlockStart(tree, BlockOf(tree, node)), path, &depth);
  if (!link || !*link) return nullptr;
  return RemoveAt(tree, link, path, depth);
}

MDB_block_node* MDB_block_tree_first(const MDB_block_tree* tree) {
  MDB_block_node* n = At(tree, tree->root);
  while (n && n->left) n = At(tree, n->left);
  return n;
}

MDB_block_node* MDB_block_tree_last(const MDB_block_tree* tree) {
  MDB_block_node* n = At(tree, tree->root);
  while (n && n->right) n = At(tree, n->right);
  return n;
}

MDB_block_node* MDB_block_tree_find(const MDB_block_tree* tree, std::uint32_t block) {
  const std::uint64_t lo = BlockStart(tree, block);
  for (std::uint32_t off = tree->root; off;) {
    MDB_block_node* n = At(tree, off);
    if (InBlock(tree, lo, off)) return n;
    off = off > lo ? n->left : n->right;
  }
  return nullptr;
}

void* MDB_block_take_slot(MDB_block_tree* tree, const MDB_label_store* pool,
                          std::uint32_t slot_size, std::uint32_t slots_per_block) {
  // Down the left spine once, keeping it for the removal that usually follows.
  PathStep path[kMaxDepth];
  int depth = 0;
  std::uint32_t* link = &tree->root;
  MDB_block_node* first = At(tree, *link);
  if (!first) return nullptr;
  while (first->left && depth < kMaxDepth) {
    path[depth++] = link;
    link = &first->left;
    first = At(tree, *link);
  }
  std::uint8_t* block =
      pool->base + std::uint64_t{MDB_label_store_block_index(pool, first)} * pool->block_size;
  const std::uint32_t h =
      static_cast<std::uint32_t>(reinterpret_cast<std::uint8_t*>(first) - block) / slot_size;
  std::uint32_t chosen = h;
  for (std::uint32_t i = 0; i < slots_per_block && i < 8; ++i)
    if (!(first->used & (1u << i)) && i != h) chosen = i;
  if (chosen == h) {
    RemoveAt(tree, link, path, depth);
    return first;
  }
  first->used = static_cast<std::uint8_t>(first->used | (1u << chosen));
  return block + chosen * slot_size;
}

// Lives with the tree: whether the block already has room and where its
// node would go are one walk.
void MDB_label_record_free(MDB_label_store* s, std::uint32_t handle) {
  const std::uint32_t block = handle / s->records_per_block;
  const std::uint32_t slot = handle % s->records_per_block;
  std::uint8_t* start = s->base + std::uint64_t{block} * s->block_size;
  if (block < s->bitmap_blocks || !MDB_label_pool_in_use(s, block)) return;
  if (s->records_per_block == 1) {
    MDB_label_pool_give(s, start);
    return;
  }
  MDB_block_tree* tree = &s->tree;
  PathStep path[kMaxDepth];
  int depth = 0;
  std::uint32_t* link = Descend(tree, BlockStart(tree, block), path, &depth);
  if (!link) return;
  if (MDB_block_node* node = At(tree, *link)) {
    node->used = static_cast<std::uint8_t>(node->used & ~(1u << slot));
    if (node->used == 0) {
      RemoveAt(tree, link, path, depth);
      MDB_label_pool_give(s, start);
    }
    return;
  }
  auto* node = reinterpret_cast<MDB_block_node*>(start + slot * s->record_size);
  *node = MDB_block_node{};
  const std::uint8_t all = static_cast<std::uint8_t>((1u << s->records_per_block) - 1);
  node->used = static_cast<std::uint8_t>(all & ~(1u << slot));
  InsertAt(tree, node, link, path, depth);
}
