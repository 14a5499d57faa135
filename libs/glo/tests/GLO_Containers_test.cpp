/*
 * Tests the containers of glo: the cache that evicts by last use, the two-way table, the
 * containers that own pointers, and the search iterator. Small helper types make hidden effects
 * visible: a cache subclass logs evictions, an item counts its live objects, and two functors run
 * a search over a plain vector. Each test builds its own objects, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glo/GLO_MRUCache.h"
#include "glo/GLO_PointerQueue.h"
#include "glo/GLO_PointerSet.h"
#include "glo/GLO_PointerVector.h"
#include "glo/GLO_SearchIter.h"
#include "glo/GLO_TwoWayLookupTable.h"

namespace {

// A cache that records what it evicts.
class Cache_t : public glo::MRUCache_t<int, std::string> {
 public:
  using MRUCache_t::MRUCache_t;
  std::vector<std::string> evicted;

  // Lets a test begin near the 32-bit limit instead of making four billion uses first.
  void StartAt(Stamp_t stamp) { SetNextStamp(stamp); }
  std::vector<int> KeysNewestFirst() {
    std::vector<int> keys;
    for (auto it = Begin(); it != End(); ++it) keys.push_back(*it->second.key);
    return keys;
  }

 protected:
  // Only entries pushed out for lack of room are expected here; the tests below check that Clear
  // and the replacing of a value leave the log empty.
  void OnEvict(std::string& value) override { evicted.push_back(value); }
};

std::vector<int> Range(int from, int to) {  // from .. to, newest first
  std::vector<int> keys;
  for (int k = to; k >= from; --k) keys.push_back(k);
  return keys;
}

TEST(MRUCache, EvictsTheLeastRecentlyUsedEntry) {
  Cache_t cache(12);
  // Thirteen inserts into room for twelve: the last one pushes out key 0 and leaves 1 to 12.
  for (int k = 0; k <= 12; ++k) cache.Insert(k, std::to_string(k));
  EXPECT_EQ(cache.KeysNewestFirst(), Range(1, 12));
  EXPECT_EQ(cache.evicted, std::vector<std::string>{"0"});
}

TEST(MRUCache, FindPromotes) {
  Cache_t cache(12);
  for (int k = 0; k <= 11; ++k) cache.Insert(k, std::to_string(k));
  // Key 0 is the oldest entry until this call makes it the newest. That leaves 1 as the oldest, so
  // inserting 12 evicts "1" and not "0".
  auto it = cache.Find(0);
  ASSERT_NE(it, cache.End());
  EXPECT_EQ(*it->second.value, "0");
  EXPECT_EQ(it, cache.Begin());
  cache.Insert(12, "12");
  EXPECT_EQ(cache.evicted, std::vector<std::string>{"1"});
  EXPECT_NE(cache.Find(0), cache.End());
  EXPECT_EQ(cache.Find(1), cache.End());
}

TEST(MRUCache, ReinsertReplacesWithoutEviction) {
  Cache_t cache(3);
  cache.Insert(1, "a");
  cache.Insert(2, "b");
  cache.Insert(3, "c");
  // The cache is full, but key 1 is already in it: its value is replaced and it moves to the
  // front, so nothing has to go.
  auto it = cache.Insert(1, "A");
  EXPECT_EQ(*it->second.value, "A");
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_TRUE(cache.evicted.empty());
  EXPECT_EQ(cache.KeysNewestFirst(), (std::vector<int>{1, 3, 2}));
}

TEST(MRUCache, FindOfAnAbsentKeyChangesNothing) {
  Cache_t cache(3);
  cache.Insert(1, "a");
  cache.Insert(2, "b");
  EXPECT_EQ(cache.Find(7), cache.End());
  EXPECT_EQ(cache.KeysNewestFirst(), (std::vector<int>{2, 1}));
}

TEST(MRUCache, ClearDoesNotEvict) {
  Cache_t cache(2);
  cache.Insert(1, "a");
  cache.Insert(2, "b");
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_TRUE(cache.evicted.empty());
  // The cleared cache must take two entries again, its full capacity.
  cache.Insert(3, "c");
  cache.Insert(4, "d");
  EXPECT_EQ(cache.KeysNewestFirst(), (std::vector<int>{4, 3}));
}

TEST(MRUCache, KeepsOrderPastTwoToThe32Uses) {
  Cache_t cache(3);
  // The three inserts count as uses 0xFFFFFFFE, 0xFFFFFFFF and 2^32. A count that wrapped to 0 at
  // 32 bits would make key 3 look oldest; instead key 2 must be the one evicted after key 1 is
  // found again.
  cache.StartAt(0xFFFFFFFEu);
  cache.Insert(1, "a");
  cache.Insert(2, "b");
  cache.Insert(3, "c");  // the first use past 2^32
  cache.Find(1);
  EXPECT_EQ(cache.KeysNewestFirst(), (std::vector<int>{1, 3, 2}));
  cache.Insert(4, "d");
  EXPECT_EQ(cache.evicted, std::vector<std::string>{"b"});
}

enum class Colour { Black, Red, Green };

TEST(TwoWayLookupTable, FindsBothWays) {
  // The codes have a gap between 1 and 7, so looking up 2 must fail and not yield a neighbour or a
  // position.
  static const std::pair<int, Colour> kPairs[] = {{0, Colour::Black}, {1, Colour::Red}, {7, Colour::Green}};
  glo::TwoWayLookupTable_t<int, Colour> table(kPairs);
  EXPECT_EQ(table.FindByFirst(7)->second, Colour::Green);
  EXPECT_EQ(table.FindBySecond(Colour::Red)->first, 1);
  EXPECT_EQ(table.FindByFirst(2), table.End());
  // With a count of 1 only the Black pair is read, so Green is absent although the array holds it.
  glo::TwoWayLookupTable_t<int, Colour> partial(kPairs, 1);
  EXPECT_EQ(partial.FindBySecond(Colour::Green), partial.End());
}

TEST(TwoWayLookupTable, RepeatedValuesAssert) {
  const std::pair<int, Colour> repeatedSecond[] = {{0, Colour::Black}, {1, Colour::Black}};
  const std::pair<int, Colour> repeatedFirst[] = {{0, Colour::Black}, {0, Colour::Red}};
  // The arrays decay to pointers in this list, so their size is lost and the count must be passed
  // below.
  for (const auto* pairs : {repeatedSecond, repeatedFirst}) {
    try {
      glo::TwoWayLookupTable_t<int, Colour> table(pairs, 2);
      ADD_FAILURE();
    } catch (const glo::Assert_t& e) {
      // Name and line are the literals that the table's constructor passes to Assert, not a real
      // position in the source; they must change together with that call.
      EXPECT_EQ(e.GetSourceFile(), "GLO_TwoWayLookupTable");
      EXPECT_EQ(e.GetLine(), 212);
    }
  }
}

struct Item_t {
  // The counter is held by reference, so it must outlive every item; the tests declare it before
  // the block that holds the containers.
  Item_t(int key, int& live) : key(key), live(live) { ++live; }
  ~Item_t() { --live; }
  // Only the key counts: two items with equal keys are duplicates to a set, even though they are
  // different objects.
  bool operator<(const Item_t& other) const { return key < other.key; }
  int key;
  int& live;
};

TEST(PointerContainers, DeleteWhatTheyOwn) {
  int live = 0;
  {
    glo::PointerVector_t<Item_t> vector;
    vector.PushBack(new Item_t(1, live));
    vector.PushBack(new Item_t(2, live));
    // Removing the last item also deletes it, so the count falls from 2 to 1.
    vector.PopBack();
    EXPECT_EQ(live, 1);
    EXPECT_EQ(vector.Back()->key, 1);

    glo::PointerQueue_t<Item_t> queue;
    queue.Push(new Item_t(3, live));
    queue.Push(new Item_t(4, live));
    {
      // Pop passes ownership to the caller: item 3 is out of the queue but still alive, so the
      // count stays 3 until first goes out of scope.
      auto first = queue.Pop();
      EXPECT_EQ(first->key, 3);
      EXPECT_EQ(live, 3);
    }
    EXPECT_EQ(live, 2);
  }
  // The vector's item 1 and the queue's item 4 were still held at the end of the block and must
  // have gone with their containers.
  EXPECT_EQ(live, 0);
}

TEST(PointerContainers, SetOrdersByObjectAndDeletesDuplicates) {
  int live = 0;
  {
    glo::PointerSet_t<Item_t> set;
    set.Insert(new Item_t(5, live));
    set.Insert(new Item_t(2, live));
    // The set takes ownership even when it refuses the item: the second 5 is deleted at once, so
    // the count is 2 and not 3, and the caller must not use that pointer again.
    auto again = set.Insert(new Item_t(5, live));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(live, 2);
    std::vector<int> keys;
    for (const Item_t* item : set) keys.push_back(item->key);
    EXPECT_EQ(keys, (std::vector<int>{2, 5}));
    set.Erase(set.begin());
    EXPECT_EQ(live, 1);
    {
      // A released object leaves the set alive and is the caller's to delete.
      std::unique_ptr<Item_t> out = set.Release(set.begin());
      EXPECT_TRUE(set.IsEmpty());
      EXPECT_EQ(live, 1);
      EXPECT_EQ(out->key, 5);
    }
    EXPECT_EQ(live, 0);
    set.Insert(new Item_t(7, live));
    try {
      set.Insert(nullptr);
      ADD_FAILURE();
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "GLO_PointerPredicates");
      EXPECT_EQ(e.GetLine(), 37);
    }
  }
  // Item 7 was in the set when the null insert raised, and it must still be deleted with the set.
  EXPECT_EQ(live, 0);
}

// A search over the numbers of a vector that are at least a given bound.
struct Numbers_t {
  std::vector<int> values;
};
struct FirstAtLeast_t;
struct NextAtLeast_t {
  bool operator()(Numbers_t& owner, std::size_t& pos, int& item) const {
    // Steps before it looks, so a search goes on after the last hit. When nothing more is found,
    // item keeps its old value.
    for (++pos; pos < owner.values.size(); ++pos)
      if (owner.values[pos] >= bound) return item = owner.values[pos], true;
    return false;
  }
  int bound = 0;
};
struct FirstAtLeast_t {
  using State_t = std::size_t;
  bool operator()(Numbers_t& owner, const int& bound, std::size_t& pos, int& item) const {
    // The largest size_t value; the increment in NextAtLeast_t wraps it to 0, so the first search
    // starts at the first element.
    pos = static_cast<std::size_t>(-1);
    return NextAtLeast_t{bound}(owner, pos, item);
  }
};
using Iter = glo::SearchIter_t<Numbers_t, int, int, FirstAtLeast_t, NextAtLeast_t>;

TEST(SearchIter, WalksTheItemsThatMeetTheCriteria) {
  Numbers_t numbers{{1, 5, 2, 8, 3, 9}};
  // The bound is given twice, once as the criterion for the first search and once inside the
  // functor for the later ones, and the two must agree. With the functor's default bound of 0, the
  // walk would take 2 right after 5.
  glo::SearchRange_t<Iter> range(Iter(numbers, 5, {}, NextAtLeast_t{5}), Iter());
  EXPECT_FALSE(range.IsEmpty());
  std::vector<int> found;
  for (int n : range) found.push_back(n);
  EXPECT_EQ(found, (std::vector<int>{5, 8, 9}));

  // The loop above has used up its own iterator, yet Begin starts at 5 again.
  Iter it = range.Begin();
  Iter copy = it;
  ++it;
  EXPECT_EQ(*copy, 5);  // a copy keeps its own position
  EXPECT_EQ(*it, 8);
}

TEST(SearchIter, EmptySearchAndEndAccess) {
  Numbers_t numbers{{1, 2}};
  // Neither number reaches 5, so the first search already fails and the beginning equals the end.
  glo::SearchRange_t<Iter> range(Iter(numbers, 5, {}, NextAtLeast_t{5}), Iter());
  EXPECT_TRUE(range.IsEmpty());
  EXPECT_THROW(*range.Begin(), glo::Assert_t);
}

}  // namespace
