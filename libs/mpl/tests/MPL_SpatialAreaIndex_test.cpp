// The spatial index of map areas: boxes across the 180-degree meridian,
// replaced keys, touching edges and the answer of an empty index.

#include "mpl/MPL_SpatialAreaIndex.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "glo/GLO_SearchIter.h"

namespace {

// Mind the order: the arguments come as north, south, east, west, like those of the geo::Box_t
// constructor, but bounds is filled as north, east, south, west.
mpl::Area_t AreaIn(std::int32_t north, std::int32_t south, std::int32_t east, std::int32_t west) {
  mpl::Area_t a;
  a.type = 0x4B;
  a.bounds = {north, east, south, west};
  return a;
}

// A multiset, so that an area reported twice counts twice while the order of the results does not
// matter.
std::multiset<std::uint32_t> KeysOf(const mpl::SpatialAreaIndex_t::Results_t& results) {
  std::multiset<std::uint32_t> keys;
  for (const auto& [key, area] : results) keys.insert(key);
  return keys;
}

using Keys = std::multiset<std::uint32_t>;

TEST(SpatialAreaIndex, BoxesAcrossTheMeridianAreSearchedOnBothSides) {
  mpl::SpatialAreaIndex_t index;
  // Longitudes are signed 32-bit values that wrap at the meridian, 0x80000000. Values from there
  // on are negative after the cast, so area 1 lies just east of the meridian and area 2 just west
  // of it.
  index.Insert(1, AreaIn(1000, -1000, static_cast<std::int32_t>(0x80900000), static_cast<std::int32_t>(0x80800000)));
  index.Insert(2, AreaIn(1000, -1000, 0x7E000000, 0x7D000000));
  // An area whose own box crosses the meridian, from 0x7F800000 east to
  // 0x80100000.
  index.Insert(3, AreaIn(1000, -1000, static_cast<std::int32_t>(0x80100000), 0x7F800000));
  // West is greater than east as a signed number, which is what marks a box as crossing the
  // meridian.
  const geo::Box_t across(10, -10, static_cast<std::int32_t>(0x81000000), 0x7F000000);
  // West half first: area 3 there, then area 3 again and area 1 east of it.
  const auto& results = index.Query(across);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].first, 3u);
  EXPECT_EQ(KeysOf(results), (Keys{1, 3, 3}));
  struct Case_t {
    geo::Box_t box;
    Keys keys;
  };
  // Edges count as inside: a box starting at 0x7E000000 finds area 2, which ends there, while one
  // ending at 0x7CFFFFFF stops one unit short of its west edge and finds nothing. A default box
  // finds nothing either.
  const Case_t cases[] = {
      {geo::Box_t(10, -10, 0x7F900000, 0x7F880000), {3}},  // near the crossing area's west edge
      {geo::Box_t(10, -10, static_cast<std::int32_t>(0x80080000), static_cast<std::int32_t>(0x80000100)),
       {3}},                                               // only its part east of the meridian
      {geo::Box_t(10, -10, 0x7E800000, 0x7E000000), {2}},  // touching area 2's east edge
      {geo::Box_t(10, -10, 0x7CFFFFFF, 0x7C000000), {}},
      {geo::Box_t(), {}},
  };
  for (const Case_t& c : cases) EXPECT_EQ(KeysOf(index.Query(c.box)), c.keys);
}

TEST(SpatialAreaIndex, AKeyInsertedAgainKeepsTheSecondAreaAndAnEmptyIndexAnswersItsDefault) {
  const mpl::Area_t own = AreaIn(5, -5, 5, -5);
  // The index keeps the pointer and hands it back in its answers, so `own` must outlive it.
  mpl::SpatialAreaIndex_t index(&own);
  const geo::Box_t anywhere(100, 90, 100, 90);
  // The box lies well outside `own`, which ends at 5: an empty index answers its default under key
  // 0 without comparing boxes.
  ASSERT_EQ(index.Query(anywhere).size(), 1u);
  EXPECT_EQ(index.Query(anywhere)[0].first, 0u);
  EXPECT_EQ(index.Query(anywhere)[0].second, &own);

  index.InsertAll({{7, AreaIn(10, 0, 10, 0)}, {7, AreaIn(100, 90, 100, 90)}});
  EXPECT_EQ(index.GetSize(), 1u);
  // The point (5, 5) lies in the first area given for key 7, so that area is gone from the search
  // and not merely hidden. No default comes back, since the index is not empty.
  EXPECT_TRUE(index.Query(geo::Box_t(5, 5, 5, 5)).empty());
  ASSERT_EQ(index.Query(anywhere).size(), 1u);
  EXPECT_EQ(index.Query(anywhere)[0].second->bounds.north, 100);

  index.Clear();
  EXPECT_TRUE(index.IsEmpty());
  // Clear drops the areas but keeps the default record.
  EXPECT_EQ(index.Query(anywhere)[0].second, &own);
  index.SetDefaultRecord(nullptr);
  EXPECT_TRUE(index.Query(anywhere).empty());
}

}  // namespace

namespace {

// A search over a list of areas whose states count themselves, so a test
// sees whether an iterator's state outlives the walk.
int g_liveStates = 0;

struct CountedState_t {
  CountedState_t() { ++g_liveStates; }
  // Copies are counted as well, because each one is later counted down by the destructor;
  // otherwise the total would fall below zero.
  CountedState_t(const CountedState_t&) { ++g_liveStates; }
  CountedState_t& operator=(const CountedState_t&) = default;
  ~CountedState_t() { --g_liveStates; }
  std::size_t next = 0;
};

struct ListFirst_t {
  using State_t = CountedState_t;
  // Leaves `next` on the first area not yet returned, which is where ListNext_t goes on. An empty
  // list ends the search at once.
  bool operator()(const std::vector<mpl::Area_t>& areas, int, CountedState_t& s, mpl::Area_t& item) const {
    s.next = 0;
    if (areas.empty()) return false;
    item = areas[s.next++];
    return true;
  }
};

struct ListNext_t {
  bool operator()(const std::vector<mpl::Area_t>& areas, CountedState_t& s, mpl::Area_t& item) const {
    if (s.next >= areas.size()) return false;
    item = areas[s.next++];
    return true;
  }
};

using ListIter_t = glo::SearchIter_t<const std::vector<mpl::Area_t>, mpl::Area_t, int, ListFirst_t, ListNext_t>;

struct ListRange_t {
  ListIter_t first, last;
  // Returns a copy of the iterator, so a walk over the range creates states beyond those that the
  // range itself holds.
  ListIter_t begin() const { return first; }
  ListIter_t end() const { return last; }
};

// Fails the insertion of one key.
class FailingIndex_t : public mpl::SpatialAreaIndex_t {
 public:
  explicit FailingIndex_t(std::uint32_t failAt) : m_failAt(failAt) {}
  void Insert(std::uint32_t key, const mpl::Area_t& area) override {
    // Throws before the base class sees the area, so the failing key is never stored.
    if (key == m_failAt) throw std::runtime_error("insertion failed");
    SpatialAreaIndex_t::Insert(key, area);
  }

 private:
  std::uint32_t m_failAt;
};

}  // namespace

TEST(SpatialAreaIndex, InsertFoundTakesEveryAreaOfTheRangeAndReleasesItsIterators) {
  std::vector<mpl::Area_t> areas;
  for (std::uint32_t id = 1; id <= 4; ++id) {
    // The boxes share the corner at 0 and grow to 10, 20, 30 and 40, so one query up to 40 meets
    // all of them. The ids 100 to 400 are the keys that InsertFound is expected to use.
    mpl::Area_t a = AreaIn(static_cast<std::int32_t>(id * 10), 0, static_cast<std::int32_t>(id * 10), 0);
    a.id = id * 100;
    areas.push_back(a);
  }
  {
    mpl::SpatialAreaIndex_t index;
    // The range is a temporary and is gone by the end of this statement, so a count above zero
    // afterwards means that a state was leaked.
    index.InsertFound(ListRange_t{ListIter_t(areas, 0), ListIter_t()});
    EXPECT_EQ(KeysOf(index.Query(geo::Box_t(40, 0, 40, 0))), (Keys{100, 200, 300, 400}));
    EXPECT_EQ(g_liveStates, 0);
  }
  FailingIndex_t failing(300);
  EXPECT_THROW(failing.InsertFound(ListRange_t{ListIter_t(areas, 0), ListIter_t()}), std::runtime_error);
  EXPECT_EQ(g_liveStates, 0) << "the range's states are released when an insertion throws";
  // The walk stops at the third area, and what was inserted before it stays: there is no rollback.
  EXPECT_EQ(KeysOf(failing.Query(geo::Box_t(40, 0, 40, 0))), (Keys{100, 200}));
}
