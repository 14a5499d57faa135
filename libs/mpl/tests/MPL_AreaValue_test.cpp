// The value a marine area's linked record gives it, and the depth read from
// that value.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "glo/GLO_SmartPtr.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MPL_Map.h"
#include "mpl/tests/AreaValueFixture.h"

namespace {

// The one area of the map that has a linked record.
mpl::Area_t ValuedArea(const mpltest::AreaValueSpec& spec) {
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db = new mapsdb::MemoryMapsDatabase_t;
  db->PutMap(mpltest::AreaValueMap(spec));
  mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
  std::vector<mpl::Area_t> linked;
  for (const mpl::Area_t& a : map.FindAreas(mpl::Criteria_t()))
    if (a.linkedRecord != -1) linked.push_back(a);
  EXPECT_EQ(linked.size(), 1u);
  mpl::Area_t area = linked.empty() ? mpl::Area_t() : linked.front();
  // Read by its id, the area carries the same value.
  if (!linked.empty()) {
    const mpl::Area_t byId = map.GetArea(area.id);
    EXPECT_EQ(byId.value.kind, area.value.kind);
    EXPECT_EQ(byId.value.second, area.value.second);
  }
  return area;
}

TEST(AreaValue, TheLinkedRecordGivesKindUnitAndValuesAndKinds2313ADepth) {
  const mpl::Map_t closed;
  struct Case {
    mpltest::AreaValueSpec spec;
    std::uint32_t second;  // as read: only kinds 11 and 13 read the word
    glo::Optional_t<double> depth;
  };
  const Case cases[] = {
      {{13, 2, 5, 10}, 10, 5.0},
      {{13, 2, 0x80000000u, 1}, 1, 2147483648.0},  // unsigned under kind 13
      {{3, 2, 0xFFFFFFFEu, 9}, 0, -2.0},           // signed under kinds 2 and 3
      {{2, 0, 10, 0}, 0, 3.048},                  // feet
      {{11, 2, 0, 42}, 42, {}},                    // a chart: its label
      {{13, 9, 5, 10}, 10, {}},                    // a unit code the map layer does not know
      {{4, 2, 7, 3}, 0, {}},
  };
  for (const Case& c : cases) {
    const mpl::Area_t area = ValuedArea(c.spec);
    EXPECT_EQ(area.value.kind, c.spec.kind);
    EXPECT_EQ(area.value.unit, c.spec.unit);
    EXPECT_EQ(area.value.first, c.spec.first);
    EXPECT_EQ(area.value.second, c.second);
    const glo::Optional_t<double> depth = closed.GetAreaDepth(area);
    ASSERT_EQ(depth.IsSet(), c.depth.IsSet()) << int{c.spec.kind};
    if (depth.IsSet()) { EXPECT_NEAR(depth.Get(), c.depth.Get(), 1e-9); }
  }
}

}  // namespace
