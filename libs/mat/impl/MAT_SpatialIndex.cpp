/*
 * Keeps rectangles with 64-bit keys in a balanced R-tree and finds the keys whose rectangles
 * overlap a given one. Insert descends to one leaf, and overfull nodes are split on the way back
 * up, a split of the root adding a level. Remove tightens the rectangles along its path, dissolves
 * underfull nodes and inserts their leaf entries anew. Both keep the rectangle of an inner entry
 * covering everything below it, which is what lets Remove and Search skip subtrees.
 */
#include "mat/MAT_SpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mat::impl {

namespace {

// The area of the rectangle's circumscribed circle.
double RectSize(const IndexRect_t& r) {
  // Half extents, converted to double before subtracting. A 6 by 8 rectangle gives 3 and 4, hence
  // 25 pi. Unlike a plain area, the result is not zero for a rectangle without width, so flat
  // rectangles still compare by length.
  const double w = (double(r.maxLon) - double(r.minLon)) / 2, h = (double(r.maxLat) - double(r.minLat)) / 2;
  return 3.141592653589793 * (w * w + h * h);
}

IndexRect_t RectUnion(const IndexRect_t& a, const IndexRect_t& b) {
  return {std::min(a.minLat, b.minLat), std::min(a.minLon, b.minLon), std::max(a.maxLat, b.maxLat),
          std::max(a.maxLon, b.maxLon)};
}

}  // namespace

// A node owns its children through its entries, so erasing an entry frees the subtree below it.
// The key has a meaning in leaves only.
struct RTree_t::Node_t {
  struct Entry_t {
    IndexRect_t rect;
    std::unique_ptr<Node_t> child;  // null in a leaf
    std::uint64_t key = 0;
  };
  bool leaf = true;
  std::vector<Entry_t> entries;

  // Needs at least one entry, since it starts from the first one.
  IndexRect_t Bounds() const {
    IndexRect_t r = entries.front().rect;
    for (const Entry_t& e : entries) r = RectUnion(r, e.rect);
    return r;
  }
};

namespace {

using TreeNode_t = RTree_t::Node_t;
using TreeEntry_t = TreeNode_t::Entry_t;

// Quadratic split of an overfull node: the entries go to the node and a new
// sibling, which is returned.
std::unique_ptr<TreeNode_t> SplitNode(TreeNode_t& node) {
  std::vector<TreeEntry_t> all = std::move(node.entries);
  node.entries.clear();
  std::size_t seedA = 0, seedB = 1;
  // The waste can be negative: two identical rectangles of size s give s - s - s = -s. Starting at
  // minus infinity lets the first pair win in any case.
  double worst = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const double waste =
          RectSize(RectUnion(all[i].rect, all[j].rect)) - RectSize(all[i].rect) - RectSize(all[j].rect);
      if (waste > worst) {
        worst = waste;
        seedA = i;
        seedB = j;
      }
    }
  auto sibling = std::make_unique<TreeNode_t>();
  // The sibling stands on the same level as the node, so it holds the same kind of entries.
  sibling->leaf = node.leaf;
  IndexRect_t boundsA = all[seedA].rect, boundsB = all[seedB].rect;
  std::vector<bool> placed(all.size(), false);
  placed[seedA] = placed[seedB] = true;
  node.entries.push_back(std::move(all[seedA]));
  sibling->entries.push_back(std::move(all[seedB]));
  std::size_t left = all.size() - 2;
  while (left > 0) {
    // A group that needs every remaining entry to reach the minimum takes them.
    TreeNode_t* forced = nullptr;
    // The group's size plus the entries left falls by at most one a round, so the equality cannot
    // be jumped over. Once it holds it stays true, and the group takes all the rest: with a
    // minimum of 4, a group of 1 with 3 left gets those 3.
    if (node.entries.size() + left == RTree_t::kMinEntries) forced = &node;
    if (sibling->entries.size() + left == RTree_t::kMinEntries) forced = sibling.get();
    std::size_t pick = all.size();
    // Differences are zero or more, so -1 makes the first unplaced entry a candidate even when
    // both groups would grow alike. The entry with the clearest preference goes first.
    double bestDifference = -1;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (placed[i]) continue;
      if (forced) {
        pick = i;
        break;
      }
      const double dA = RectSize(RectUnion(boundsA, all[i].rect)) - RectSize(boundsA);
      const double dB = RectSize(RectUnion(boundsB, all[i].rect)) - RectSize(boundsB);
      if (std::abs(dA - dB) > bestDifference) {
        bestDifference = std::abs(dA - dB);
        pick = i;
      }
    }
    TreeNode_t* target = forced;
    if (!target) {
      const double dA = RectSize(RectUnion(boundsA, all[pick].rect)) - RectSize(boundsA);
      const double dB = RectSize(RectUnion(boundsB, all[pick].rect)) - RectSize(boundsB);
      // Least growth decides, then the smaller group rectangle, then the group with fewer entries.
      if (dA != dB) {
        target = dA < dB ? &node : sibling.get();
      } else if (RectSize(boundsA) != RectSize(boundsB)) {
        target = RectSize(boundsA) < RectSize(boundsB) ? &node : sibling.get();
      } else {
        target = node.entries.size() <= sibling->entries.size() ? &node : sibling.get();
      }
    }
    if (target == &node)
      boundsA = RectUnion(boundsA, all[pick].rect);
    else
      boundsB = RectUnion(boundsB, all[pick].rect);
    target->entries.push_back(std::move(all[pick]));
    placed[pick] = true;
    --left;
  }
  return sibling;
}

// Inserts into the subtree; a split of the subtree's root is returned.
std::unique_ptr<TreeNode_t> InsertInto(TreeNode_t& node, TreeEntry_t entry) {
  if (node.leaf) {
    node.entries.push_back(std::move(entry));
  } else {
    // The child whose rectangle grows least, then the smaller one.
    std::size_t best = 0;
    double bestGrowth = std::numeric_limits<double>::infinity(), bestSize = bestGrowth;
    for (std::size_t i = 0; i < node.entries.size(); ++i) {
      const double size = RectSize(node.entries[i].rect);
      const double growth = RectSize(RectUnion(node.entries[i].rect, entry.rect)) - size;
      if (growth < bestGrowth || (growth == bestGrowth && size < bestSize)) {
        best = i;
        bestGrowth = growth;
        bestSize = size;
      }
    }
    TreeEntry_t& child = node.entries[best];
    // Done before the recursive call, which moves the entry away.
    child.rect = RectUnion(child.rect, entry.rect);
    if (std::unique_ptr<TreeNode_t> split = InsertInto(*child.child, std::move(entry))) {
      // The split took entries out of this child, so the rectangle widened above may now be too
      // large and is measured again.
      child.rect = child.child->Bounds();
      TreeEntry_t sibling;
      sibling.rect = split->Bounds();
      sibling.child = std::move(split);
      // This may reallocate the entries and leave the reference child dangling, so it comes after
      // the last use of child.
      node.entries.push_back(std::move(sibling));
    }
  }
  // A node may exceed the maximum by one for a moment; the split is handed to the caller, which
  // adds the sibling one level up and may overflow in turn.
  if (node.entries.size() <= RTree_t::kMaxEntries) return nullptr;
  return SplitNode(node);
}

// Gathers leaf entries instead of whole subtrees, so that they can go back in through Insert
// whatever the height of the tree is by then.
void CollectLeafEntries(TreeNode_t& node, std::vector<TreeEntry_t>& out) {
  for (TreeEntry_t& e : node.entries) {
    if (node.leaf)
      out.push_back(std::move(e));
    else
      CollectLeafEntries(*e.child, out);
  }
  node.entries.clear();
}

// Removes the entry from the subtree; nodes left with too few entries are
// dissolved into orphans for reinsertion. False when not found.
bool RemoveFrom(TreeNode_t& node, const IndexRect_t& rect, std::uint64_t key, std::vector<TreeEntry_t>& orphans) {
  if (node.leaf) {
    // Key and rectangle must both match what was inserted. Of several equal entries, one is
    // removed per call.
    for (auto it = node.entries.begin(); it != node.entries.end(); ++it)
      if (it->key == key && it->rect == rect) {
        node.entries.erase(it);
        return true;
      }
    return false;
  }
  for (auto it = node.entries.begin(); it != node.entries.end(); ++it) {
    // Sibling rectangles may overlap, so a subtree that covers the rectangle need not hold the
    // entry; a failed descent moves on to the next one.
    if (!it->rect.Contains(rect) || !RemoveFrom(*it->child, rect, key, orphans)) continue;
    if (it->child->entries.size() < RTree_t::kMinEntries) {
      CollectLeafEntries(*it->child, orphans);
      // The erase invalidates the iterator, which is harmless because the loop is left right
      // after. This node may now be underfull itself; its own caller checks that.
      node.entries.erase(it);
    } else {
      it->rect = it->child->Bounds();
    }
    return true;
  }
  return false;
}

// Appends to keys without clearing it, in tree order and not sorted.
void SearchIn(const TreeNode_t& node, const IndexRect_t& rect, std::vector<std::uint64_t>& keys) {
  for (const TreeEntry_t& e : node.entries) {
    if (!e.rect.Overlaps(rect)) continue;
    if (node.leaf)
      keys.push_back(e.key);
    else
      SearchIn(*e.child, rect, keys);
  }
}

}  // namespace

// Constructor and destructor are defined here because Node_t is complete only in this file, and
// deleting the root needs the complete type. An empty tree is a leaf without entries.
RTree_t::RTree_t() : m_root(std::make_unique<Node_t>()) {}
RTree_t::~RTree_t() = default;

void RTree_t::Insert(const IndexRect_t& rect, std::uint64_t key) {
  TreeEntry_t entry;
  entry.rect = rect;
  entry.key = key;
  if (std::unique_ptr<Node_t> split = InsertInto(*m_root, std::move(entry))) {
    // The old root and its sibling become the two children of a new root. Growing at the top keeps
    // the leaves at equal depth.
    auto root = std::make_unique<Node_t>();
    root->leaf = false;
    TreeEntry_t a, b;
    a.rect = m_root->Bounds();
    a.child = std::move(m_root);
    b.rect = split->Bounds();
    b.child = std::move(split);
    root->entries.push_back(std::move(a));
    root->entries.push_back(std::move(b));
    m_root = std::move(root);
  }
  ++m_count;
}

bool RTree_t::Remove(const IndexRect_t& rect, std::uint64_t key) {
  std::vector<TreeEntry_t> orphans;
  if (!RemoveFrom(*m_root, rect, key, orphans)) return false;
  --m_count;
  while (!m_root->leaf && m_root->entries.size() == 1) m_root = std::move(m_root->entries.front().child);
  // An inner root must not stay empty, as InsertInto would then index a child that is not there.
  if (!m_root->leaf && m_root->entries.empty()) m_root = std::make_unique<Node_t>();
  for (TreeEntry_t& orphan : orphans) {
    // With 20 entries and 3 orphans, the count drops to 19 for the removed one and is 19 again
    // after each orphan.
    --m_count;  // Insert counts it again
    Insert(orphan.rect, orphan.key);
  }
  return true;
}

void RTree_t::Search(const IndexRect_t& rect, std::vector<std::uint64_t>& keys) const { SearchIn(*m_root, rect, keys); }

void RTree_t::Clear() {
  m_root = std::make_unique<Node_t>();
  m_count = 0;
}

// Following the first child is enough because the leaves are all equally deep. An empty tree has
// height 1.
std::size_t RTree_t::GetHeight() const {
  std::size_t height = 1;
  for (const Node_t* n = m_root.get(); !n->leaf; n = n->entries.front().child.get()) ++height;
  return height;
}

}  // namespace mat::impl
