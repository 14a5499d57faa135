#pragma once
// A nearest-line search borrowed from a map's context: its other users
// find the map's search as they left it, however the search ends (a file
// callback may throw through the engine).

#include <utility>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mdb::impl {

// Keeps what the borrower sets (area, level, line filter) and what the
// line search moves on (its walk and the filter it reads through), and
// puts them back.
class SearchSaver {
 public:
  explicit SearchSaver(MDB_work_area_tag_type* ctx)
      : m_ctx(ctx),
        m_rect(ctx->search.rect),
        m_exclusion(ctx->search.exclusion),
        m_level(ctx->search.current_level),
        m_lineFilter(ctx->search.line_filter),
        m_active(ctx->search.active_filter),
        m_lineState(ctx->search.line_state) {}
  SearchSaver(const SearchSaver&) = delete;
  SearchSaver& operator=(const SearchSaver&) = delete;
  ~SearchSaver() {
    MDB_search_state_type& s = m_ctx->search;
    s.rect = m_rect;
    s.exclusion = m_exclusion;
    s.current_level = m_level;
    s.line_filter = std::move(m_lineFilter);
    s.active_filter = m_active;
    s.line_state = m_lineState;
  }

 private:
  MDB_work_area_tag_type* m_ctx;
  MDB_rect_type m_rect, m_exclusion;
  std::uint8_t m_level;
  mpl::FeatureTypeFilter_t m_lineFilter;
  const mpl::FeatureTypeFilter_t* m_active;
  MDB_enum_state_type m_lineState;
};

}  // namespace mdb::impl
