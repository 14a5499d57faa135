// A search borrowed from a map's context and put back.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "mpl/eng/MDB_SearchSaver.h"
#include "mpl/tests/SearchSnapshot.h"

namespace {

// Every field a borrower or its line search changes is as it was, also
// when the search ends in an exception.
TEST(SearchSaver, TheSearchIsPutBackOnEveryWayOut) {
  for (const bool throws : {false, true}) {
    auto ctx = std::make_unique<MDB_work_area_tag_type>();
    MDB_search_state_type& s = ctx->search;
    s.rect = {0x200000, 0x220000, 0x100000, 0x1E0000};
    s.exclusion = {0x180000, 0x200000, 0x170000, 0x1F0000};
    s.current_level = 2;
    s.line_filter = mpl::FeatureTypeFilter_t(mpl::FeatureTypeFilter_t::kInclude);
    s.line_filter.AddType(0x1C);
    s.active_filter = &s.point_filter;
    s.line_state = {0x12345, 1};
    const mpltest::SearchSnapshot_t before = mpltest::SearchSnapshot_t::Of(*ctx);
    try {
      const mdb::impl::SearchSaver saved(ctx.get());
      s.rect = {1, 2, 3, 4};
      s.exclusion = {5, 6, 7, 8};
      s.current_level = 0;
      s.line_filter.Clear();
      s.line_filter.SetExclude();
      s.line_filter.AddType(0x20);
      s.active_filter = &s.line_filter;
      s.line_state = {7, 0};
      if (throws) throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    mpltest::ExpectSameSearch(mpltest::SearchSnapshot_t::Of(*ctx), before);
  }
}

}  // namespace
