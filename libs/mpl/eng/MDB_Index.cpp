// An ordered index over caller-supplied nodes: a height-balanced binary tree
// whose links live in the nodes themselves, so the index allocates nothing.
// Its depth stays within 1.44 log2 of its size, which bounds every walk.

#include <algorithm>

#include "mpl/MDB_pub_dem.h"

namespace {

// Keeps nodes in the order given by the compare function, and finds, steps through, adds and
// removes them. Each recursive helper returns the new root of its subtree, and the caller must
// store it back, up to index->root, because a rotation or removal can change the top node. Heights
// count levels, 0 for an empty subtree, and are recomputed on the way back up. The compare order
// of linked nodes must not change, or later walks turn the wrong way.
std::int32_t IndexHeight(const MDB_index_node_type* n) { return n ? n->height : 0; }

void IndexFix(MDB_index_node_type* n) { n->height = 1 + std::max(IndexHeight(n->left), IndexHeight(n->right)); }

MDB_index_node_type* IndexRotateRight(MDB_index_node_type* n) {
  MDB_index_node_type* l = n->left;
  n->left = l->right;
  l->right = n;
  // n now hangs below l, so its height has to be corrected first; l's height is computed from it.
  IndexFix(n);
  IndexFix(l);
  return l;
}

MDB_index_node_type* IndexRotateLeft(MDB_index_node_type* n) {
  MDB_index_node_type* r = n->right;
  n->right = r->left;
  r->left = n;
  IndexFix(n);
  IndexFix(r);
  return r;
}

MDB_index_node_type* IndexBalance(MDB_index_node_type* n) {
  IndexFix(n);
  const std::int32_t b = IndexHeight(n->left) - IndexHeight(n->right);
  if (b > 1) {
    // A left child that leans right is turned left first, since a single rotation would just move
    // the excess to the other side. Grandchild heights 1 and 2 take both rotations; equal heights,
    // which a removal can leave, take one.
    if (IndexHeight(n->left->left) < IndexHeight(n->left->right)) n->left = IndexRotateLeft(n->left);
    return IndexRotateRight(n);
  }
  if (b < -1) {
    if (IndexHeight(n->right->right) < IndexHeight(n->right->left)) n->right = IndexRotateRight(n->right);
    return IndexRotateLeft(n);
  }
  return n;
}

MDB_index_node_type* IndexInsertAt(MDB_index_node_type* root, MDB_index_node_type* node, MDB_index_compare_fn compare,
                                   bool* duplicate) {
  // Links and height are written at the free spot, so a node refused as a duplicate keeps its
  // fields unchanged.
  if (!root) {
    node->left = node->right = nullptr;
    node->height = 1;
    return node;
  }
  const int c = compare(node, root);
  if (c == 0) {
    *duplicate = true;
    return root;
  }
  if (c < 0)
    root->left = IndexInsertAt(root->left, node, compare, duplicate);
  else
    root->right = IndexInsertAt(root->right, node, compare, duplicate);
  return IndexBalance(root);
}

MDB_index_node_type* IndexTakeMin(MDB_index_node_type* root, MDB_index_node_type** min) {
  if (!root->left) {
    *min = root;
    // The minimum has no left child, so its right subtree can take its place. Its own right link
    // is stale until the caller overwrites it.
    return root->right;
  }
  root->left = IndexTakeMin(root->left, min);
  return IndexBalance(root);
}

MDB_index_node_type* IndexRemoveAt(MDB_index_node_type* root, const MDB_index_node_type* node,
                                   MDB_index_compare_fn compare, bool* removed) {
  if (!root) return nullptr;
  const int c = compare(node, root);
  if (c < 0) {
    root->left = IndexRemoveAt(root->left, node, compare, removed);
  } else if (c > 0) {
    root->right = IndexRemoveAt(root->right, node, compare, removed);
  } else {
    *removed = true;
    MDB_index_node_type* l = root->left;
    MDB_index_node_type* r = root->right;
    root->left = root->right = nullptr;
    // With no right subtree, the left one moves up already balanced. Otherwise the right subtree's
    // smallest node fills the gap, as it sorts after all of l and before the rest of r.
    if (!r) return l;
    MDB_index_node_type* min = nullptr;
    r = IndexTakeMin(r, &min);
    min->left = l;
    min->right = r;
    return IndexBalance(min);
  }
  return IndexBalance(root);
}

}  // namespace

int MDB_index_init(MDB_index_type* index, MDB_index_compare_fn compare, MDB_index_accessor_fn node_of, void* owner) {
  if (!index || !compare || !node_of || !owner) return MDB_FAIL;
  *index = MDB_index_type{nullptr, 0, compare, node_of, owner};
  return MDB_INDEX_OK;
}

int MDB_index_find(const MDB_index_type* index, const MDB_index_node_type* key, MDB_index_node_type** found) {
  MDB_index_node_type* n = index->root;
  while (n) {
    const int c = index->compare(key, n);
    if (c == 0) {
      *found = n;
      return MDB_INDEX_OK;
    }
    n = c < 0 ? n->left : n->right;
  }
  return MDB_INDEX_ABSENT;
}

int MDB_index_next(const MDB_index_type* index, const MDB_index_node_type* node, MDB_index_node_type** next) {
  MDB_index_node_type* best = nullptr;
  for (MDB_index_node_type* n = index->root; n;) {
    if (index->compare(node, n) < 0) {
      // n sorts after node, and a closer successor can lie only to its left. The node itself need
      // not be linked: among 10, 20 and 30, asking after 15 gives 20.
      best = n;
      n = n->left;
    } else {
      n = n->right;
    }
  }
  if (!best) return MDB_INDEX_ABSENT;
  *next = best;
  return MDB_INDEX_OK;
}

int MDB_index_insert(MDB_index_type* index, MDB_index_node_type* node) {
  bool duplicate = false;
  index->root = IndexInsertAt(index->root, node, index->compare, &duplicate);
  if (duplicate) return MDB_FAIL;
  ++index->count;
  return MDB_INDEX_OK;
}

// What gets unlinked is the entry that compares equal to node, found by order and not by address.
int MDB_index_remove(MDB_index_type* index, MDB_index_node_type* node) {
  bool removed = false;
  index->root = IndexRemoveAt(index->root, node, index->compare, &removed);
  if (!removed) return MDB_INDEX_ABSENT;
  --index->count;
  return MDB_INDEX_OK;
}
