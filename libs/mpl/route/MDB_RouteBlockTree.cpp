// The height-balanced tree of label-store blocks that still have a free
// slot, ordered by block index, so that records are always taken from the
// lowest block with room and the pool stays compact. The recursion follows
// the tree's height, which a balanced tree keeps below 1.45 log2 of the
// block count.

#include "mpl/MDB_pub_route.h"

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

// The order of block `key` (whose bytes start at offset `lo`) against the
// block holding n: offsets compared without dividing at every level.
int CompareBlock(const MDB_block_tree* t, std::uint64_t lo, const MDB_block_node* n) {
  const std::uint64_t off = Off(t, n);
  if (off < lo) return 1;
  return off - lo < t->pool->block_size ? 0 : -1;
}

std::uint64_t BlockStart(const MDB_block_tree* t, std::uint32_t block) {
  return std::uint64_t{block} * t->pool->block_size;
}

// True when the subtree grew in height.
bool InsertAt(MDB_block_tree* t, std::uint32_t* link, MDB_block_node* node, std::uint64_t lo,
              MDB_block_node** found) {
  MDB_block_node* n = At(t, *link);
  if (!n) {
    // Cleared only once the block is known to be absent: the node handed in
    // may be the one already in the tree.
    node->left = node->right = 0;
    node->balance = 0;
    *link = Off(t, node);
    return true;
  }
  const int order = CompareBlock(t, lo, n);
  if (order == 0) {
    *found = n;
    return false;
  }
  const bool left = order < 0;
  if (!InsertAt(t, left ? &n->left : &n->right, node, lo, found)) return false;
  n->balance += left ? -1 : 1;
  if (n->balance == 0) return false;
  if (n->balance == 1 || n->balance == -1) return true;
  *link = Off(t, MDB_block_tree_rotate(t, n));
  return false;
}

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

// Detaches the lowest (or highest) node of a subtree.
bool RemoveEdge(MDB_block_tree* t, std::uint32_t* link, bool lowest, MDB_block_node** out) {
  MDB_block_node* n = At(t, *link);
  std::uint32_t* next = lowest ? &n->left : &n->right;
  if (!*next) {
    *out = n;
    *link = lowest ? n->right : n->left;
    return true;
  }
  if (!RemoveEdge(t, next, lowest, out)) return false;
  return Shrunk(t, link, lowest ? 1 : -1);
}

bool RemoveAt(MDB_block_tree* t, std::uint32_t* link, std::uint64_t lo, MDB_block_node** out) {
  MDB_block_node* n = At(t, *link);
  if (!n) return false;
  if (const int order = CompareBlock(t, lo, n)) {
    const bool left = order < 0;
    if (!RemoveAt(t, left ? &n->left : &n->right, lo, out)) return false;
    return Shrunk(t, link, left ? 1 : -1);
  }
  *out = n;
  if (!n->left || !n->right) {
    *link = n->left ? n->left : n->right;
    return true;
  }
  // The in-order neighbour on the heavier side takes the node's place.
  MDB_block_node* r = nullptr;
  const bool from_left = n->balance < 0;
  const bool lost = RemoveEdge(t, from_left ? &n->left : &n->right, !from_left, &r);
  r->left = n->left;
  r->right = n->right;
  r->balance = n->balance;
  *link = Off(t, r);
  if (!lost) return false;
  return Shrunk(t, link, from_left ? 1 : -1);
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

MDB_block_node* MDB_block_tree_insert(MDB_block_tree* tree, MDB_block_node* node) {
  MDB_block_node* found = nullptr;
  InsertAt(tree, &tree->root, node, BlockStart(tree, BlockOf(tree, node)), &found);
  return found ? found : node;
}

MDB_block_node* MDB_block_tree_remove(MDB_block_tree* tree, MDB_block_node* node) {
  MDB_block_node* out = nullptr;
  RemoveAt(tree, &tree->root, BlockStart(tree, BlockOf(tree, node)), &out);
  return out;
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
  MDB_block_node* n = At(tree, tree->root);
  while (n) {
    const int order = CompareBlock(tree, lo, n);
    if (order == 0) return n;
    n = At(tree, order < 0 ? n->left : n->right);
  }
  return nullptr;
}

void* MDB_block_take_slot(MDB_block_tree* tree, const MDB_label_store* pool,
                          std::uint32_t slot_size, std::uint32_t slots_per_block) {
  MDB_block_node* first = MDB_block_tree_first(tree);
  if (!first) return nullptr;
  std::uint8_t* block =
      pool->base + std::uint64_t{MDB_label_store_block_index(pool, first)} * pool->block_size;
  const std::uint32_t h =
      static_cast<std::uint32_t>(reinterpret_cast<std::uint8_t*>(first) - block) / slot_size;
  std::uint32_t chosen = h;
  for (std::uint32_t i = 0; i < slots_per_block && i < 8; ++i)
    if (!(first->used & (1u << i)) && i != h) chosen = i;
  if (chosen == h) {
    MDB_block_tree_remove(tree, first);
    return first;
  }
  first->used = static_cast<std::uint8_t>(first->used | (1u << chosen));
  return block + chosen * slot_size;
}
