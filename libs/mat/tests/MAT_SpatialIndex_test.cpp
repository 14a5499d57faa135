// The R-tree behind the spatial index: what it finds against a plain scan,
// replacing and removing entries, and edges that touch.

#include "mat/MAT_SpatialIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using Index_t = mat::SpatialIndex_t<std::uint32_t, int>;

// A set would hide a repeated key, so each insertion is checked: a record that one search reports
// twice fails the test.
std::set<std::uint32_t> KeysFound(const Index_t& index, const mat::IndexRect_t& query) {
  std::vector<Index_t::Result_t> results;
  index.Search(query, results);
  std::set<std::uint32_t> keys;
  for (const auto& [key, record] : results) EXPECT_TRUE(keys.insert(key).second) << "key " << key << " twice";
  return keys;
}

// The sizes start at 0, so a rectangle may shrink to a line or a point, but its upper corner never
// lies below its lower one.
mat::IndexRect_t RandomRect(std::mt19937& random, std::int32_t span) {
  std::uniform_int_distribution<std::int32_t> at(-1000000, 1000000), size(0, span);
  const std::int32_t lat = at(random), lon = at(random);
  return {lat, lon, lat + size(random), lon + size(random)};
}

TEST(SpatialIndex, RandomInsertsAndRemovalsAnswerLikeAScan) {
  std::mt19937 random(7);
  Index_t index;
  std::map<std::uint32_t, mat::IndexRect_t> oracle;
  for (int round = 0; round < 3000; ++round) {
    // 700 keys over 3000 rounds make many puts hit a key that is already held and many removals
    // miss.
    const std::uint32_t key = random() % 700;
    if (random() % 3 == 0) {
      EXPECT_EQ(index.Erase(key), oracle.erase(key) == 1);
    } else {
      const mat::IndexRect_t r = RandomRect(random, 60000);
      index.Put(key, static_cast<int>(key), {r});
      oracle[key] = r;
    }
    // Rounds 0, 50, 100 and so on are compared, the first while at most one record is held.
    if (round % 50 != 0) continue;
    for (int q = 0; q < 20; ++q) {
      const mat::IndexRect_t query = RandomRect(random, 300000);
      std::set<std::uint32_t> expected;
      for (const auto& [k, r] : oracle)
        if (r.Overlaps(query)) expected.insert(k);
      ASSERT_EQ(KeysFound(index, query), expected) << "round " << round;
    }
    // Each key has one rectangle here, so an old one left behind by a replacing Put would push the
    // tree's count above the oracle's.
    ASSERT_EQ(index.GetTree().GetEntryCount(), oracle.size());
  }
  // Every record is found again by its own rectangle, and the tree stays
  // shallow: a node holds at least 4 entries.
  for (const auto& [k, r] : oracle) EXPECT_EQ(KeysFound(index, r).count(k), 1u);
  // With two children in the root and 4 entries in the other nodes, height 6 takes at least 2 *
  // 4^5 = 2048 entries, which 700 keys cannot fill.
  EXPECT_LE(index.GetTree().GetHeight(), 6u);
  for (const auto& [k, r] : oracle) EXPECT_TRUE(index.Erase(k));
  EXPECT_TRUE(index.IsEmpty());
  EXPECT_EQ(index.GetTree().GetEntryCount(), 0u);
  EXPECT_EQ(index.GetTree().GetHeight(), 1u);
}

TEST(SpatialIndex, ThePutOfAKeyReplacesItsRectangleAndRecord) {
  Index_t index;
  index.Put(5, 1, {{0, 0, 10, 10}});
  index.Put(5, 2, {{100, 100, 110, 110}});
  EXPECT_EQ(index.GetSize(), 1u);
  EXPECT_EQ(index.GetTree().GetEntryCount(), 1u);
  EXPECT_TRUE(KeysFound(index, {0, 0, 10, 10}).empty());
  EXPECT_EQ(KeysFound(index, {105, 105, 105, 105}), std::set<std::uint32_t>{5});
  EXPECT_EQ(*index.Find(5), 2);
  EXPECT_EQ(index.Find(6), nullptr);
}

TEST(SpatialIndex, TouchingEdgesOverlapAndARecordOfTwoRectanglesIsFoundOnce) {
  Index_t index;
  index.Put(1, 1, {{0, 0, 10, 10}});
  struct Case_t {
    mat::IndexRect_t query;
    bool found;
  };
  // Bounds are inclusive on both axes: a query that shares just the corner 10,10 finds the record,
  // one that starts at 11 does not.
  const Case_t cases[] = {
      {{10, 10, 20, 20}, true}, {{-5, 10, 0, 12}, true}, {{11, 0, 20, 10}, false},
      {{0, 11, 10, 20}, false}, {{5, 5, 5, 5}, true},    {{-1, -1, -1, -1}, false},
  };
  for (const Case_t& c : cases) EXPECT_EQ(KeysFound(index, c.query).count(1) == 1, c.found);
  index.Put(2, 2, {{0, 100, 10, 0x7FFFFFFF}, {0, INT32_MIN, 10, -100}});
  // This query meets both rectangles of record 2, so KeysFound would fail if Search returned the
  // record once per rectangle.
  EXPECT_EQ(KeysFound(index, {0, INT32_MIN, 10, 0x7FFFFFFF}), (std::set<std::uint32_t>{1, 2}));
  EXPECT_EQ(KeysFound(index, {0, -200, 10, -150}), std::set<std::uint32_t>{2});
  EXPECT_TRUE(index.Erase(2));
  EXPECT_EQ(index.GetTree().GetEntryCount(), 1u);
}

}  // namespace
