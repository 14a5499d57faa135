/*
 * Copies the search fields of a map context into a plain value, so later changes to the context
 * leave the copy alone, and compares two such values field by field with non-fatal checks, so one
 * run reports every field that differs.
 */
#pragma once
// What a borrowed search puts back in a map's context, taken before and
// compared after.

#include <gtest/gtest.h>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mpltest {

struct SearchSnapshot_t {
  MDB_rect_type rect, exclusion;
  std::uint8_t level;
  mpl::FeatureTypeFilter_t lineFilter;
  // Compared as an address: a different filter object with equal contents still counts as a
  // change, while lineFilter is compared by value.
  const mpl::FeatureTypeFilter_t* active;
  MDB_enum_state_type lineState;

  static SearchSnapshot_t Of(const MDB_work_area_tag_type& ctx) {
    const MDB_search_state_type& s = ctx.search;
    return {s.rect, s.exclusion, s.current_level, s.line_filter, s.active_filter, s.line_state};
  }
};

inline void ExpectSameSearch(const SearchSnapshot_t& a, const SearchSnapshot_t& b) {
  EXPECT_EQ(a.rect.north, b.rect.north);
  EXPECT_EQ(a.rect.east, b.rect.east);
  EXPECT_EQ(a.rect.south, b.rect.south);
  EXPECT_EQ(a.rect.west, b.rect.west);
  EXPECT_EQ(a.exclusion.north, b.exclusion.north);
  EXPECT_EQ(a.exclusion.east, b.exclusion.east);
  EXPECT_EQ(a.exclusion.south, b.exclusion.south);
  EXPECT_EQ(a.exclusion.west, b.exclusion.west);
  EXPECT_EQ(a.level, b.level);
  EXPECT_TRUE(a.lineFilter == b.lineFilter);
  EXPECT_EQ(a.active, b.active);
  EXPECT_EQ(a.lineState.object_id, b.lineState.object_id);
  EXPECT_EQ(a.lineState.started, b.lineState.started);
}

}  // namespace mpltest
