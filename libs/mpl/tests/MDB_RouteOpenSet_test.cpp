// The search's open set against a plain rotation treap: labels ordered by
// key and heaped by f, a new label rising above parents of higher f only,
// a removed one going down by lifting the child of lower f (the right one
// on equal f). The search's order of expansion follows the root, ties
// included, so the whole shape has to agree after every insertion, drop
// and replacement.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "mpl/route/MDB_RouteWork.h"

namespace {

using OpenKey = std::tuple<std::uint32_t, std::uint32_t, std::uint8_t>;

constexpr std::uint32_t kOpenTop = 0xFFFFFFFEu;  // where f saturates
constexpr std::uint16_t kOpenNoEstimate = 1u << 4;

OpenKey KeyOfOpen(const MDB_route_label* l) { return {l->node, l->pred, l->arc}; }

std::uint32_t FOfOpen(const MDB_route_label* l) {
  if (l->search_flags & kOpenNoEstimate) return l->cost;
  const std::uint64_t f = std::uint64_t{l->cost} + l->estimate;
  return f > kOpenTop ? kOpenTop : static_cast<std::uint32_t>(f);
}

// The reference: a treap of label pointers changed by single rotations.
class RotationTreap {
 public:
  struct Links {
    const MDB_route_label* parent = nullptr;
    const MDB_route_label* left = nullptr;
    const MDB_route_label* right = nullptr;
  };

  const MDB_route_label* root() const { return root_; }
  const std::map<const MDB_route_label*, Links>& nodes() const { return nodes_; }

  const MDB_route_label* Find(const OpenKey& key) const {
    for (const MDB_route_label* at = root_; at;) {
      if (key == KeyOfOpen(at)) return at;
      at = key < KeyOfOpen(at) ? nodes_.at(at).left : nodes_.at(at).right;
    }
    return nullptr;
  }

  void Insert(const MDB_route_label* n) {
    const MDB_route_label* parent = nullptr;
    for (const MDB_route_label* at = root_; at;) {
      parent = at;
      at = KeyOfOpen(n) < KeyOfOpen(at) ? nodes_.at(at).left : nodes_.at(at).right;
    }
    nodes_[n].parent = parent;
    ChildLink(parent, n) = n;
    while (const MDB_route_label* p = nodes_[n].parent) {
      if (FOfOpen(n) >= FOfOpen(p)) break;
      RotateUp(n);
    }
  }

  void Remove(const MDB_route_label* n) {
    for (;;) {
      const Links& at = nodes_.at(n);
      if (!at.left && !at.right) break;
      const bool lift_left = at.left && (!at.right || FOfOpen(at.left) < FOfOpen(at.right));
      RotateUp(lift_left ? at.left : at.right);
    }
    ChildLink(nodes_.at(n).parent, n) = nullptr;
    nodes_.erase(n);
  }

 private:
  // The link of `parent` (the root for none) that holds `child`'s place.
  const MDB_route_label*& ChildLink(const MDB_route_label* parent, const MDB_route_label* child) {
    if (!parent) return root_;
    Links& p = nodes_.at(parent);
    if (p.left == child) return p.left;
    if (p.right == child) return p.right;
    return KeyOfOpen(child) < KeyOfOpen(parent) ? p.left : p.right;
  }

  void RotateUp(const MDB_route_label* x) {
    Links& xl = nodes_.at(x);
    const MDB_route_label* p = xl.parent;
    Links& pl = nodes_.at(p);
    const MDB_route_label* g = pl.parent;
    if (pl.left == x) {
      pl.left = xl.right;
      if (xl.right) nodes_.at(xl.right).parent = p;
      xl.right = p;
    } else {
      pl.right = xl.left;
      if (xl.left) nodes_.at(xl.left).parent = p;
      xl.left = p;
    }
    ChildLink(g, p) = x;
    pl.parent = x;
    xl.parent = g;
  }

  const MDB_route_label* root_ = nullptr;
  std::map<const MDB_route_label*, Links> nodes_;
};

class OpenSetRun {
 public:
  explicit OpenSetRun(std::uint32_t seed) : rng_(seed) {
    MDB_route_params_init(&params_);
    ok_ = MDB_route_ctx_init(&ctx_, &params_, memory_.data(), static_cast<std::uint32_t>(memory_.size())) == 0;
  }
  ~OpenSetRun() { MDB_route_open_clear(&ctx_); }

  bool ok() const { return ok_; }
  MDB_route_ctx& ctx() { return ctx_; }
  const RotationTreap& model() const { return model_; }

  // A label of few nodes, predecessors and arcs, so that keys repeat and
  // replacements happen; f repeats too, and a share of them saturates.
  MDB_route_label* Make() {
    MDB_route_label* l = MDB_route_label_alloc(&ctx_, 0);
    if (!l) return nullptr;
    l->node = 100 + Pick(12);
    l->pred = Pick(3);
    l->pred2 = 0;
    l->arc = static_cast<std::uint8_t>(Pick(3));
    l->pred_arc = 0;
    // A seed: a replaced label has no predecessor whose count would drop.
    l->store_flags = MDB_LABEL_SEED;
    l->arc_word = 0xFFFFFF;
    l->cost = 10 * Pick(5);
    l->estimate = Pick(3) == 0 ? kOpenTop - 10 * Pick(3) : 10 * Pick(3);
    l->search_flags = Pick(6) == 0 ? kOpenNoEstimate : 0;
    return l;
  }

  // Offers a label to both; false when they disagree about taking it.
  bool Offer(MDB_route_label* l) {
    const MDB_route_label* old = model_.Find(KeyOfOpen(l));
    const bool taken = !old || l->cost < old->cost;
    if (taken) {
      if (old) model_.Remove(old);
      model_.Insert(l);
    }
    return MDB_route_open_insert(&ctx_, 0, l) == taken;
  }

  const MDB_route_label* At(std::uint32_t index) const {
    return index ? reinterpret_cast<const MDB_route_label*>(ctx_.store.base + std::uint64_t{index} * ctx_.store.block_size)
                 : nullptr;
  }

  // Every open label's links against the reference's; empty when they agree.
  std::string Differences() const {
    std::string out;
    if (At(ctx_.dir[0].root) != model_.root()) out += "root differs; ";
    if (ctx_.dir[0].open != model_.nodes().size()) out += "count differs; ";
    for (const auto& [l, links] : model_.nodes()) {
      if (At(l->open_parent) != links.parent || At(l->open_left) != links.left || At(l->open_right) != links.right) {
        out += "links of node " + std::to_string(l->node) + "/" + std::to_string(l->pred) + "/" +
               std::to_string(l->arc) + " differ; ";
      }
    }
    return out;
  }

 private:
  std::uint32_t Pick(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_); }

  std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(64 * 1024);
  MDB_route_params params_{};
  MDB_route_ctx ctx_{};
  bool ok_ = false;
  std::mt19937 rng_;
  RotationTreap model_;
};

TEST(RouteOpenSet, KeepsTheShapeOfARotationTreapThroughInsertionsDropsAndReplacements) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    OpenSetRun run(seed);
    ASSERT_TRUE(run.ok());
    for (int step = 0; step < 600; ++step) {
      MDB_route_label* l = run.Make();
      ASSERT_NE(l, nullptr) << "seed " << seed << " step " << step;
      ASSERT_TRUE(run.Offer(l)) << "seed " << seed << " step " << step;
      const std::string diff = run.Differences();
      ASSERT_TRUE(diff.empty()) << "seed " << seed << " step " << step << ": " << diff;
    }
    EXPECT_GT(run.model().nodes().size(), 20u);
  }
}

TEST(RouteOpenSet, OnEqualFTheFirstLabelStaysTheRootUntilACheaperOneOfItsKeyReplacesIt) {
  struct Label {
    std::uint32_t node, cost, estimate;
  };
  struct TieCase {
    const char* what;
    std::vector<Label> labels;
  };
  const TieCase cases[] = {
      {"plain f", {{105, 40, 0}, {101, 40, 0}, {108, 30, 10}, {103, 0, 40}, {102, 40, 0}}},
      // Sums past the top all saturate to one f.
      {"saturated f", {{105, 30, kOpenTop}, {101, 0, kOpenTop}, {108, 70, kOpenTop - 20}, {103, 10, kOpenTop}}},
  };
  for (const TieCase& tc : cases) {
    OpenSetRun run(0);
    ASSERT_TRUE(run.ok());
    std::vector<MDB_route_label*> offered;
    for (const Label& want : tc.labels) {
      MDB_route_label* l = run.Make();
      ASSERT_NE(l, nullptr);
      l->node = want.node;
      l->cost = want.cost;
      l->estimate = want.estimate;
      l->search_flags = 0;
      ASSERT_TRUE(run.Offer(l)) << tc.what;
      offered.push_back(l);
      EXPECT_EQ(MDB_route_open_root(&run.ctx(), 0), offered.front()) << tc.what;
    }
    MDB_route_label* cheaper = run.Make();
    ASSERT_NE(cheaper, nullptr);
    cheaper->node = offered.front()->node;
    cheaper->pred = offered.front()->pred;
    cheaper->arc = offered.front()->arc;
    cheaper->cost = offered.front()->cost - 1;
    cheaper->estimate = 0;
    cheaper->search_flags = 0;
    ASSERT_TRUE(run.Offer(cheaper)) << tc.what;
    EXPECT_EQ(MDB_route_open_root(&run.ctx(), 0), cheaper) << tc.what;
    EXPECT_EQ(run.Differences(), "") << tc.what;
    MDB_route_open_clear(&run.ctx());
    EXPECT_EQ(run.ctx().dir[0].root, 0u) << tc.what;
    EXPECT_EQ(run.ctx().dir[0].open, 0u) << tc.what;
  }
}

}  // namespace
