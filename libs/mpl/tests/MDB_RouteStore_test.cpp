// The label store of the route search: the tree of partly used blocks, the
// block pool, closed records and tables, closing labels, reclamation under
// memory pressure, compaction and the label reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"

namespace {

// --- block tree ------------------------------------------------------------------

struct TreeFixture {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(64 * 64, 0);
  MDB_label_store pool{};
  TreeFixture() { EXPECT_EQ(MDB_label_pool_init(&pool, memory.data(), 64 * 64, 64), 0); }
  MDB_block_node* Node(std::uint32_t block, std::uint32_t slot = 0) {
    return reinterpret_cast<MDB_block_node*>(memory.data() + block * 64 + slot * 32);
  }
  std::uint32_t Index(const MDB_block_node* n) { return MDB_label_store_block_index(&pool, n); }
  MDB_block_node* At(std::uint32_t off) {
    return off ? reinterpret_cast<MDB_block_node*>(memory.data() + off) : nullptr;
  }
  // Height of the subtree; checks order, balances and bounds on the way.
  int Check(MDB_block_node* n, std::uint32_t lo, std::uint32_t hi, std::vector<std::uint32_t>* order) {
    if (!n) return 0;
    const std::uint32_t k = Index(n);
    EXPECT_GT(k, lo);
    EXPECT_LT(k, hi);
    const int l = Check(At(n->left), lo, k, order);
    order->push_back(k);
    const int r = Check(At(n->right), k, hi, order);
    EXPECT_EQ(n->balance, r - l) << "block " << k;
    EXPECT_LE(std::abs(r - l), 1) << "block " << k;
    return 1 + std::max(l, r);
  }
  std::vector<std::uint32_t> InOrder(const MDB_block_tree& t) {
    std::vector<std::uint32_t> order;
    Check(At(t.root), 0, 0xFFFFFFFF, &order);
    return order;
  }
};

TEST(RouteBlockTree, FiveThreeFourRotateTwiceToFourAtTheRoot) {
  TreeFixture f;
  MDB_block_tree tree{&f.pool, 0};
  for (std::uint32_t b : {5u, 3u, 4u}) EXPECT_EQ(MDB_block_tree_insert(&tree, f.Node(b)), f.Node(b));
  MDB_block_node* root = f.At(tree.root);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(f.Index(root), 4u);
  EXPECT_EQ(root->balance, 0);
  EXPECT_EQ(f.Index(f.At(root->left)), 3u);
  EXPECT_EQ(f.Index(f.At(root->right)), 5u);
  EXPECT_EQ(f.At(root->left)->balance, 0);
  EXPECT_EQ(f.At(root->right)->balance, 0);
  // A second node of a block already present is not inserted.
  EXPECT_EQ(MDB_block_tree_insert(&tree, f.Node(4, 1)), f.Node(4));
  EXPECT_EQ(f.InOrder(tree), (std::vector<std::uint32_t>{3, 4, 5}));
  EXPECT_EQ(f.Index(MDB_block_tree_first(&tree)), 3u);
  EXPECT_EQ(f.Index(MDB_block_tree_last(&tree)), 5u);
}

TEST(RouteBlockTree, RemovingTheRootOfThreeKeepsOrderAndBalance) {
  for (const auto& order : std::vector<std::vector<std::uint32_t>>{{2, 1, 3}, {3, 1, 2}, {1, 2, 3}}) {
    TreeFixture f;
    MDB_block_tree tree{&f.pool, 0};
    for (std::uint32_t b : order) MDB_block_tree_insert(&tree, f.Node(b));
    MDB_block_node* root = f.At(tree.root);
    const std::uint32_t gone = f.Index(root);
    EXPECT_EQ(MDB_block_tree_remove(&tree, root), root);
    std::vector<std::uint32_t> left = f.InOrder(tree);
    std::vector<std::uint32_t> want;
    for (std::uint32_t b : {1u, 2u, 3u})
      if (b != gone) want.push_back(b);
    EXPECT_EQ(left, want);
    // Absent blocks and an empty tree give null.
    EXPECT_EQ(MDB_block_tree_remove(&tree, f.Node(9)), nullptr);
  }
  TreeFixture f;
  MDB_block_tree empty{&f.pool, 0};
  EXPECT_EQ(MDB_block_tree_remove(&empty, f.Node(3)), nullptr);
  EXPECT_TRUE(MDB_block_tree_empty(&empty));
}

TEST(RouteBlockTree, RandomInsertsAndRemovalsStayBalanced) {
  TreeFixture f;
  MDB_block_tree tree{&f.pool, 0};
  std::set<std::uint32_t> model;
  std::mt19937 rng(146);
  for (int i = 0; i < 3000; ++i) {
    const std::uint32_t b = 1 + rng() % 62;
    if (rng() % 2) {
      MDB_block_tree_insert(&tree, f.Node(b));
      model.insert(b);
    } else {
      MDB_block_node* out = MDB_block_tree_remove(&tree, f.Node(b));
      EXPECT_EQ(out != nullptr, model.erase(b) == 1);
    }
    ASSERT_EQ(f.InOrder(tree), std::vector<std::uint32_t>(model.begin(), model.end())) << i;
  }
}

TEST(RouteBlockTree, TakingTheSlotThatHoldsTheNodeLeavesTheTree) {
  TreeFixture f;
  MDB_block_tree tree{&f.pool, 0};
  // Block 7: slot 1 holds the node and is its only free slot.
  MDB_block_node* only = f.Node(7, 1);
  *only = MDB_block_node{};
  only->used = 0x1;
  MDB_block_tree_insert(&tree, only);
  // Block 9: slots 1 and 2 free (4 slots of 16 bytes), the node in slot 1.
  MDB_block_node* two = reinterpret_cast<MDB_block_node*>(f.memory.data() + 9 * 64 + 16);
  *two = MDB_block_node{};
  two->used = 0x9;
  MDB_block_tree_insert(&tree, two);
  EXPECT_EQ(MDB_block_take_slot(&tree, &f.pool, 32, 2), only);
  EXPECT_EQ(MDB_block_tree_find(&tree, 7), nullptr);
  // The last free slot that is not the node's goes first.
  EXPECT_EQ(MDB_block_take_slot(&tree, &f.pool, 16, 4), f.memory.data() + 9 * 64 + 32);
  EXPECT_EQ(two->used, 0xD);
  EXPECT_EQ(MDB_block_take_slot(&tree, &f.pool, 16, 4), two);
  EXPECT_TRUE(MDB_block_tree_empty(&tree));
  EXPECT_EQ(MDB_block_take_slot(&tree, &f.pool, 16, 4), nullptr);
}

// --- pool and store -------------------------------------------------------------

TEST(RouteLabelStore, RecordSizeFollowsTheMemory) {
  struct Case {
    std::uint32_t length;
    std::uint16_t record;
    std::uint8_t width;
  } cases[] = {{64 * 1024, 28, 16}, {1900 * 1024, 28, 16}, {2 * 1024 * 1024, 32, 32},
               {3 * 1024 * 1024, 32, 32}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> memory(c.length);
    MDB_label_store s{};
    ASSERT_EQ(MDB_label_store_init(&s, memory.data(), c.length), 0);
    EXPECT_EQ(s.record_size, c.record) << c.length;
    EXPECT_EQ(s.handle_width, c.width) << c.length;
    EXPECT_EQ(s.records_per_block, 2);
    EXPECT_EQ(s.block_size, 2u * c.record);
    // Every handle of a 16-bit store fits 16 bits.
    if (c.width == 16) {
      EXPECT_LE(std::uint64_t{s.block_count} * 2, 65536u) << c.length;
    }
  }
}

TEST(RouteLabelStore, TooSmallPoolAndNullBuffer) {
  std::uint8_t memory[200];
  MDB_label_store s{};
  EXPECT_EQ(MDB_label_pool_init(&s, memory, 111, 56), 2);
  EXPECT_EQ(MDB_label_pool_init(&s, nullptr, 4096, 56), 1);
  EXPECT_EQ(MDB_label_store_init(&s, memory, 60), 2);
  EXPECT_EQ(MDB_label_pool_init(&s, memory, 200, 4), 0);
  EXPECT_EQ(s.block_size, 8u);  // at least 8
}

TEST(RouteLabelStore, PoolTakesGivesAndShrinks) {
  std::vector<std::uint8_t> memory(64 * 10);
  MDB_label_store s{};
  ASSERT_EQ(MDB_label_pool_init(&s, memory.data(), 64 * 10, 64), 0);
  EXPECT_EQ(s.bitmap_blocks, 1u);
  EXPECT_EQ(s.free_blocks, 9u);
  std::vector<void*> taken;
  while (void* b = MDB_label_pool_take(&s)) taken.push_back(b);
  EXPECT_EQ(taken.size(), 9u);
  EXPECT_EQ(s.low_water, 0u);
  MDB_label_pool_give(&s, taken[0]);
  MDB_label_pool_give(&s, taken[0]);  // a free block is ignored
  EXPECT_EQ(s.free_blocks, 1u);
  // The top block is in use.
  EXPECT_EQ(MDB_label_pool_shrink(&s, 64 * 9), 2);
  EXPECT_EQ(MDB_label_pool_shrink(&s, 64 * 11), 1);
  MDB_label_pool_give(&s, taken[8]);
  EXPECT_EQ(MDB_label_pool_shrink(&s, 64 * 9), 0);
  EXPECT_EQ(s.block_count, 9u);
  EXPECT_EQ(s.free_blocks, 1u);
}

// A control block over a buffer of its own, the buffer exactly as long as
// asked so that the sanitizers see any write beyond it.
struct StoreFixture {
  MDB_route_params params{};
  std::unique_ptr<std::uint8_t[]> memory;
  std::uint32_t length;
  MDB_route_ctx ctx{};
  MDB_route_store_stats stats{};
  explicit StoreFixture(std::uint32_t bytes, std::uint8_t hash_bits = 2) : length(bytes) {
    MDB_route_params_init(&params);
    params.hash_bits = hash_bits;
    params.max_maps = 4;
    memory.reset(new std::uint8_t[bytes]);
    EXPECT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get(), bytes), 0);
    ctx.stats = &stats;
  }
  // Opens and closes a label in one step.
  int Close(int dir, std::uint32_t node, std::uint32_t pred, std::uint8_t arc, std::uint32_t cost,
            std::uint16_t flags) {
    MDB_route_label* l = MDB_route_label_alloc(&ctx, dir);
    if (!l) return -1;
    l->node = node;
    l->pred = pred;
    l->pred2 = MDB_ROUTE_NO_NODE;
    l->arc = arc;
    l->pred_arc = 0;
    l->cost = cost;
    l->store_flags = static_cast<std::uint16_t>(flags | (dir ? MDB_LABEL_BACKWARD : 0));
    return MDB_route_label_close(&ctx, dir, l);
  }
  // A closed record put straight into a table (class in the flags).
  bool Insert(int dir, std::uint32_t node, std::uint32_t cls) {
    std::uint32_t h = 0;
    auto* r = static_cast<MDB_route_label*>(MDB_label_record_alloc(&ctx.store, &h));
    if (!r) return false;
    r->node = node;
    r->pred = MDB_ROUTE_NO_NODE;
    r->pred2 = MDB_ROUTE_NO_NODE;
    r->store_flags = static_cast<std::uint16_t>(cls << MDB_LABEL_CLASS_SHIFT);
    EXPECT_EQ(MDB_route_closed_insert(&ctx, dir, h), r);
    return true;
  }
  std::uint32_t Count(int table) {
    std::uint32_t n = 0;
    for (std::uint32_t b = 0; b <= ctx.closed[table].bucket_mask; ++b)
      for (std::uint32_t h = MDB_route_closed_first(&ctx, table, b); h; h = MDB_route_closed_next(&ctx, h)) ++n;
    return n;
  }
  // Every bucket walks in key order.
  bool Ordered(int table) {
    for (std::uint32_t b = 0; b <= ctx.closed[table].bucket_mask; ++b) {
      std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> last{0, 0, 0};
      bool first = true;
      for (std::uint32_t h = MDB_route_closed_first(&ctx, table, b); h; h = MDB_route_closed_next(&ctx, h)) {
        const auto* r = static_cast<const MDB_route_label*>(MDB_label_record(&ctx.store, h));
        const std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> key{r->node, r->pred, r->arc};
        if ((r->node & ctx.closed[table].bucket_mask) != b) return false;
        if (!first && !(last < key)) return false;
        last = key;
        first = false;
      }
    }
    return true;
  }
};

constexpr std::uint16_t kRemovable = 1u << MDB_LABEL_CHECKPOINT_SHIFT;  // counter 1: class 1

TEST(RouteLabelStore, ClosingAKeyAgainKeepsTheCheaperRecord) {
  StoreFixture f(64 * 1024);
  ASSERT_EQ(f.ctx.store.record_size, 28);
  ASSERT_EQ(f.Close(0, 100, 7, 1, 50, 0), 0);
  const std::uint32_t free_before = f.ctx.store.free_blocks;
  ASSERT_EQ(f.Close(0, 100, 7, 1, 80, 0), 0);  // dearer: freed
  EXPECT_EQ(f.ctx.store.free_blocks, free_before);
  EXPECT_EQ(f.Count(0), 1u);
  MDB_route_label* r = MDB_route_closed_find(&f.ctx, 0, 100, 7, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cost, 50u);
  ASSERT_EQ(f.Close(0, 100, 7, 1, 20, 0), 0);  // cheaper: replaces
  r = MDB_route_closed_find(&f.ctx, 0, 100, 7, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cost, 20u);
  EXPECT_EQ(f.Count(0), 1u);
  EXPECT_EQ(f.stats.closed, 3u);
  // A label with checkpoint counter 0 is kept, others are removable.
  EXPECT_EQ(MDB_route_label_class(r), 2u);
  ASSERT_EQ(f.Close(0, 101, 7, 1, 20, kRemovable), 0);
  EXPECT_EQ(MDB_route_label_class(MDB_route_closed_find(&f.ctx, 0, 101, 7, 1)), 1u);
  EXPECT_EQ(f.ctx.open_count[0], 0u);
}

TEST(RouteLabelStore, RemovableLabelsGatherAtTheRoots) {
  StoreFixture f(64 * 1024, 0);  // one bucket
  for (std::uint32_t n = 1; n <= 40; ++n) ASSERT_EQ(f.Close(0, n, 0, 0, n, n % 3 ? 0 : kRemovable), 0);
  EXPECT_TRUE(f.Ordered(0));
  // Heap by removability: no child ranks before its parent.
  const std::uint32_t root = f.ctx.closed[0].roots[0];
  EXPECT_EQ(MDB_route_label_class(static_cast<MDB_route_label*>(MDB_label_record(&f.ctx.store, root))), 1u);
  EXPECT_TRUE(MDB_route_remove_removable(&f.ctx, 0, true));
  EXPECT_EQ(f.Count(0), 27u);  // the 13 removable ones went
  EXPECT_TRUE(f.Ordered(0));
  EXPECT_FALSE(MDB_route_remove_removable(&f.ctx, 0, true));
}

TEST(RouteLabelStore, CascadeFollowsPredecessorsThatBecomeRemovable) {
  StoreFixture f(64 * 1024, 0);
  // 1 <- 2 <- 3: 1 and 2 have one successor each.
  ASSERT_EQ(f.Close(0, 1, MDB_ROUTE_NO_NODE, 0, 1, kRemovable | 1), 0);
  ASSERT_EQ(f.Close(0, 2, 1, 0, 2, kRemovable | 1), 0);
  MDB_route_label* l = MDB_route_label_alloc(&f.ctx, 0);
  *l = MDB_route_label{};
  l->node = 3;
  l->pred = 2;
  l->pred2 = 1;
  l->arc = 0;
  l->pred_arc = 0;
  l->store_flags = kRemovable;
  ASSERT_EQ(MDB_route_label_close(&f.ctx, 0, l), 0);
  // 1's own predecessor key (-1) is missing: the oldest ancestor is 1.
  MDB_route_label* three = MDB_route_closed_find(&f.ctx, 0, 3, 2, 0);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(MDB_route_oldest_ancestor(&f.ctx, 0, three)->node, 1u);
  EXPECT_TRUE(MDB_route_remove_removable(&f.ctx, 0, true));
  EXPECT_EQ(f.Count(0), 0u);
}

TEST(RouteLabelStore, MemoryPressureDropsRemovableFirstThenPrunes) {
  StoreFixture f(3000, 1);  // a few dozen blocks
  std::uint32_t n = 1;
  while (f.Insert(0, n, n % 2 ? 1 : 2)) ++n;
  ASSERT_GT(n, 40u);
  ASSERT_EQ(f.ctx.store.free_blocks, 0u);
  const std::uint32_t closed_before = f.Count(0);
  // The next open label: the removable ones go, the kept stay.
  MDB_route_label* l = MDB_route_label_alloc(&f.ctx, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_FALSE(f.ctx.pruned[0]);
  EXPECT_EQ(f.Count(0), closed_before - closed_before / 2 - closed_before % 2);
  for (std::uint32_t h = MDB_route_closed_first(&f.ctx, 0, 0); h; h = MDB_route_closed_next(&f.ctx, h))
    EXPECT_EQ(MDB_route_label_class(static_cast<MDB_route_label*>(MDB_label_record(&f.ctx.store, h))), 2u);
  // Keep taking open labels: with nothing removable left, reclamation
  // forgets the labels off the open chains and prunes the direction.
  for (int i = 0; i < 200 && !f.ctx.pruned[0]; ++i)
    if (!MDB_route_label_alloc(&f.ctx, 0)) break;
  EXPECT_TRUE(f.ctx.pruned[0]);
  EXPECT_EQ(f.stats.reclaimed, 1);
  EXPECT_TRUE(f.Ordered(0));
  // Pinned labels survive every mode.
  StoreFixture g(3000, 1);
  std::uint32_t m = 1;
  while (g.Insert(0, m, 3)) ++m;
  EXPECT_EQ(MDB_route_label_alloc(&g.ctx, 0), nullptr);
  EXPECT_EQ(g.Count(0), m - 1);
}

// The node filter only spares walks: under memory pressure (removal,
// pruning through the scratch table, compaction) every lookup answers as
// it does without the filter, with the same records.
TEST(RouteLabelStore, TheClosedNodeFilterAnswersAsTheTablesDo) {
  StoreFixture plain(6000, 2), filtered(6000, 2);
  std::vector<std::uint64_t> bits(2 * MDB_ROUTE_CLOSED_FILTER_WORDS);
  filtered.ctx.closed_filter = bits.data();
  std::mt19937 rng(7);
  std::vector<std::tuple<int, std::uint32_t, std::uint32_t, std::uint8_t>> keys;
  for (int step = 0; step < 3000; ++step) {
    const int dir = static_cast<int>(rng() % 2);
    const std::uint32_t node = rng() % 400, pred = rng() % 400, cost = rng() % 1000;
    const auto arc = static_cast<std::uint8_t>(rng() % 3);
    const auto flags = static_cast<std::uint16_t>((rng() % 3) << MDB_LABEL_CHECKPOINT_SHIFT);
    ASSERT_EQ(plain.Close(dir, node, pred, arc, cost, flags), filtered.Close(dir, node, pred, arc, cost, flags));
    keys.emplace_back(dir, node, pred, arc);
  }
  ASSERT_TRUE(plain.ctx.pruned[0] || plain.ctx.pruned[1]);
  std::uint32_t found = 0;
  for (const auto& [dir, node, pred, arc] : keys) {
    std::uint32_t h1 = 0, h2 = 0;
    const bool in1 = MDB_route_closed_find(&plain.ctx, dir, node, pred, arc, &h1) != nullptr;
    const bool in2 = MDB_route_closed_find(&filtered.ctx, dir, node, pred, arc, &h2) != nullptr;
    ASSERT_EQ(in1, in2);
    EXPECT_EQ(h1, h2);
    found += in1;
  }
  EXPECT_GT(found, 0u);
  EXPECT_LT(found, keys.size());
  for (int dir = 0; dir < 2; ++dir)
    for (std::uint32_t node = 0; node < 420; ++node)
      ASSERT_EQ(MDB_route_closed_first_of(&plain.ctx, dir, node), MDB_route_closed_first_of(&filtered.ctx, dir, node))
          << dir << " " << node;
}

TEST(RouteLabelStore, ReclamationKeepsTheChainsOfOpenLabels) {
  StoreFixture f(64 * 1024, 1);
  // Chain 1 <- 2 <- 3 (kept class 2) and a stray label 50.
  ASSERT_EQ(f.Close(0, 1, MDB_ROUTE_NO_NODE, 0, 1, 1), 0);
  MDB_route_label* two = MDB_route_label_alloc(&f.ctx, 0);
  *two = MDB_route_label{};
  two->node = 2, two->pred = 1, two->pred2 = MDB_ROUTE_NO_NODE, two->pred_arc = 0, two->store_flags = 1;
  ASSERT_EQ(MDB_route_label_close(&f.ctx, 0, two), 0);
  ASSERT_EQ(f.Close(0, 50, 9, 0, 1, 0), 0);
  static MDB_route_label open{};
  open = MDB_route_label{};
  open.node = 3, open.pred = 2, open.pred2 = 1, open.arc = 0, open.pred_arc = 0;
  f.ctx.open_visit = [](MDB_route_ctx* c, int dir, void (*visit)(MDB_route_ctx*, int, MDB_route_label*)) {
    if (dir == 0) visit(c, dir, &open);
  };
  EXPECT_TRUE(MDB_route_reclaim(&f.ctx, 0, 1));
  EXPECT_TRUE(f.ctx.pruned[0]);
  EXPECT_NE(MDB_route_closed_find(&f.ctx, 0, 2, 1, 0), nullptr);
  EXPECT_NE(MDB_route_closed_find(&f.ctx, 0, 1, MDB_ROUTE_NO_NODE, 0), nullptr);
  EXPECT_EQ(MDB_route_closed_find(&f.ctx, 0, 50, 9, 0), nullptr);
  EXPECT_TRUE(f.Ordered(0));
}

// Records lie two to a block: freeing one of a full block puts the block in
// the tree of blocks with room, freeing the other gives the block back to the
// pool, and a record freed twice changes nothing. With either link width.
TEST(RouteLabelStore, FreedRecordsMoveTheirBlockThroughTheTreeToThePool) {
  struct Step {
    int free;                       // record to free, -1: take one
    std::vector<int> with_room;     // blocks (0-3) in the tree afterwards
    std::uint32_t given;            // blocks back in the pool since the start
  };
  const std::vector<Step> steps = {
      {0, {0}, 0},     // block 0 keeps record 1
      {0, {0}, 0},     // again: ignored
      {3, {0, 1}, 0},  // block 1 keeps record 2
      {5, {0, 1, 2}, 0},
      {1, {1, 2}, 1},  // block 0 empty
      {1, {1, 2}, 1},  // a record of a free block: ignored
      {-1, {2}, 1},    // taken from block 1, the lowest with room
      {4, {}, 2},      // block 2 empty
  };
  for (std::uint32_t bytes : {64u * 1024, 3u * 1024 * 1024}) {
    std::vector<std::uint8_t> memory(bytes);
    MDB_label_store s{};
    ASSERT_EQ(MDB_label_store_init(&s, memory.data(), bytes), 0);
    ASSERT_EQ(s.records_per_block, 2u);
    std::uint32_t h[8];
    for (std::uint32_t& x : h) ASSERT_NE(MDB_label_record_alloc(&s, &x), nullptr);
    ASSERT_TRUE(MDB_block_tree_empty(&s.tree));
    const std::uint32_t block0 = h[0] / 2, free0 = s.free_blocks;
    for (std::uint32_t i = 0; i < 8; ++i) ASSERT_EQ(h[i], block0 * 2 + i);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      if (step.free >= 0) {
        MDB_label_record_free(&s, h[step.free]);
      } else {
        std::uint32_t taken = 0;
        ASSERT_NE(MDB_label_record_alloc(&s, &taken), nullptr);
        EXPECT_EQ(taken, h[3]) << i;
      }
      for (int b = 0; b < 4; ++b) {
        const bool room = std::find(step.with_room.begin(), step.with_room.end(), b) != step.with_room.end();
        EXPECT_EQ(MDB_block_tree_find(&s.tree, block0 + b) != nullptr, room) << "step " << i << " block " << b;
      }
      EXPECT_EQ(s.free_blocks, free0 + step.given) << "step " << i;
    }
    EXPECT_FALSE(MDB_label_pool_in_use(&s, block0));
    EXPECT_TRUE(MDB_label_pool_in_use(&s, block0 + 1));
  }
}

// With either link width: 16-bit links in small memory, 32-bit in large.
TEST(RouteLabelStore, CompactionMovesRecordsAndTreesStayOrdered) {
  const struct {
    std::uint32_t bytes;
    std::uint8_t width;
  } cases[] = {{64 * 1024, 16}, {3 * 1024 * 1024, 32}};
  for (const auto& [bytes, width] : cases) {
    StoreFixture f(bytes, 2);
    ASSERT_EQ(f.ctx.store.handle_width, width);
    std::vector<std::uint32_t> nodes;
    for (std::uint32_t n = 1; n <= 200; ++n) {
      ASSERT_EQ(f.Close(n % 2, n, n * 7, 0, n, 0), 0);
      nodes.push_back(n);
    }
    // Free every third record, leaving half-used blocks.
    for (std::uint32_t n = 3; n <= 200; n += 3) {
      std::uint32_t h = 0;
      ASSERT_NE(MDB_route_closed_find(&f.ctx, n % 2, n, n * 7, 0, &h), nullptr);
      MDB_route_closed_remove(&f.ctx, n % 2, h);
      MDB_label_record_free(&f.ctx.store, h);
    }
    const std::uint32_t before = f.ctx.store.free_blocks;
    int moves = 0;
    while (MDB_route_compact(&f.ctx) == 0 && f.ctx.store.tree.root && moves < 200) ++moves;
    EXPECT_GT(moves, 10);
    EXPECT_GT(f.ctx.store.free_blocks, before);
    EXPECT_TRUE(f.Ordered(0));
    EXPECT_TRUE(f.Ordered(1));
    for (std::uint32_t n = 1; n <= 200; ++n) {
      MDB_route_label* r = MDB_route_closed_find(&f.ctx, n % 2, n, n * 7, 0);
      EXPECT_EQ(r != nullptr, n % 3 != 0) << n << " width " << int{width};
      if (r) {
        EXPECT_EQ(r->cost, n);
      }
    }
    EXPECT_GT(f.stats.compactions, 0u);
  }
}

TEST(RouteLabelStore, NeverWritesOutsideItsBuffer) {
  // Random open, close, free and compaction steps over small buffers; the
  // sanitizer build sees any stray write, the guard bytes the others.
  std::mt19937 rng(1460);
  for (std::uint32_t bytes : {700u, 1500u, 5000u, 20000u}) {
    MDB_route_params params{};
    MDB_route_params_init(&params);
    params.hash_bits = 3;
    params.max_maps = 2;
    std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[bytes + 64]);
    std::memset(memory.get(), 0xA5, bytes + 64);
    MDB_route_ctx ctx{};
    ASSERT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get() + 32, bytes), 0);
    std::vector<MDB_route_label*> open[2];
    for (int step = 0; step < 4000; ++step) {
      const int dir = static_cast<int>(rng() % 2);
      const std::uint32_t op = rng() % 10;
      if (op < 5) {
        if (MDB_route_label* l = MDB_route_label_alloc(&ctx, dir)) {
          l->node = rng() % 64;
          l->pred = rng() % 64;
          l->pred2 = rng() % 64;
          l->arc = static_cast<std::uint8_t>(rng() % 3);
          l->cost = rng() % 1000;
          l->store_flags = static_cast<std::uint16_t>(((rng() % 3) << MDB_LABEL_CHECKPOINT_SHIFT) |
                                                      (rng() % 3) | (dir ? MDB_LABEL_BACKWARD : 0));
          open[dir].push_back(l);
        }
      } else if (op < 9 && !open[dir].empty()) {
        MDB_route_label* l = open[dir].back();
        open[dir].pop_back();
        EXPECT_NE(MDB_route_label_close(&ctx, dir, l), 2);
      } else {
        MDB_route_compact(&ctx);
      }
    }
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(memory[i], 0xA5) << bytes;
      EXPECT_EQ(memory[32 + bytes + i], 0xA5) << bytes;
    }
  }
}

// --- label reports -------------------------------------------------------------------

TEST(RouteLabelReport, PredecessorMinusOneSendsAnEmptySecondRecord) {
  StoreFixture f(8192);
  struct Seen {
    int calls = 0;
    MDB_route_label_pos first{}, second{};
    std::int32_t phase = 0, percent = 0, extra = 0;
  };
  static Seen seen;
  seen = Seen{};
  f.ctx.progress_cb = [](std::int32_t phase, const MDB_route_label_pos* a, const MDB_route_label_pos* b,
                         std::int32_t percent, void*) {
    ++seen.calls;
    seen.first = *a;
    seen.second = *b;
    seen.phase = phase;
    seen.percent = percent;
    return false;
  };
  f.ctx.percent = 37;
  MDB_route_label l{};
  l.node = 0x00ABCDEF;
  const std::uint32_t none = MDB_ROUTE_NO_NODE;
  EXPECT_EQ(MDB_route_report_label(&f.ctx, 4, &l, &none), 1);  // the callback said stop
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.phase, 4);
  EXPECT_EQ(seen.percent, 37);
  EXPECT_EQ(seen.first.node_offset, 0xABCDEFu);
  EXPECT_EQ(seen.first.kind, 255);
  EXPECT_EQ(seen.first.value, -1);
  const MDB_route_label_pos empty{};
  EXPECT_EQ(std::memcmp(&seen.second, &empty, sizeof empty), 0);
  // Closing reports through the short form only when label reports are on.
  f.params.no_label_callbacks = 1;
  EXPECT_EQ(f.Close(0, 5, 4, 0, 1, 0), 0);
  EXPECT_EQ(seen.calls, 1);
  f.params.no_label_callbacks = 0;
  EXPECT_EQ(f.Close(0, 6, 4, 0, 1, 0), 1);
  EXPECT_EQ(seen.calls, 2);
  // The long form always hears of it.
  f.params.long_progress_form = 1;
  f.params.no_label_callbacks = 1;
  f.ctx.progress_long_cb = [](std::int32_t, const MDB_route_label_pos*, const MDB_route_label_pos*,
                              std::int32_t, void*, std::int32_t extra) {
    seen.extra = extra + 100;
    return true;
  };
  EXPECT_EQ(f.Close(0, 7, 4, 0, 1, 0), 0);
  EXPECT_EQ(seen.extra, 100);
}

}  // namespace
