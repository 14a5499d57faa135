#pragma once
// Regions and countries are stored in one shape: sorted entries by map
// (MDR23, MDR24) and area records (MDR28, MDR29), each record owning the run
// of sorted entries from its first one up to the next record's first. The
// engine reads the two kinds through readers of their own; these traits name
// them, so that one walk serves both.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mdr/MDR_Exception.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

template <class Sorted, class Area, int (*ReadSorted)(const MDB_mdr_ctx*, Sorted*, std::uint32_t),
          int (*ReadArea)(const MDB_mdr_ctx*, Area*, std::uint32_t)>
struct area_readers_t {
  using sorted_t = Sorted;
  using area_t = Area;
  static int read_sorted(const MDB_mdr_ctx* ctx, sorted_t* entry, std::uint32_t n) { return ReadSorted(ctx, entry, n); }
  static int read_area(const MDB_mdr_ctx* ctx, area_t* area, std::uint32_t n) { return ReadArea(ctx, area, n); }
};

using region_readers_t = area_readers_t<MDB_mdr_map_region_type, MDB_mdr_region_type, &MDB_mdr_read_sorted_region,
                                        &MDB_mdr_read_region>;
using country_readers_t = area_readers_t<MDB_mdr_map_country_type, MDB_mdr_country_type, &MDB_mdr_read_sorted_country,
                                         &MDB_mdr_read_country>;

// The 1-based position among `kept` of the first kept sorted entry of the
// run [first, end); 0 when the run keeps none.
inline std::uint32_t first_kept_in_run(const std::vector<std::uint32_t>& kept, std::uint32_t first, std::uint32_t end) {
  const auto at = std::lower_bound(kept.begin(), kept.end(), first);
  return at != kept.end() && *at < end ? static_cast<std::uint32_t>(at - kept.begin() + 1) : 0;
}

// Selects the sorted entries 1..`sorted` whose map `is_kept` into
// `kept_sorted`, then calls `visit(n, area, kept)` for each area record
// n = 1..`areas`, `kept` telling whether its run of sorted entries holds a
// selected one. Each run is checked against the sorted entries before its
// record is visited; a failed read ends the walk with its status.
template <class Readers, class IsKept, class Visit>
int select_areas(const MDB_mdr_ctx* ctx, std::uint32_t sorted, std::uint32_t areas, IsKept is_kept,
                 std::vector<std::uint32_t>& kept_sorted, Visit visit) {
  kept_sorted.clear();
  for (std::uint32_t n = 1; n <= sorted; ++n) {
    typename Readers::sorted_t entry{};
    if (int st = Readers::read_sorted(ctx, &entry, n)) return st;
    if (is_kept(entry.map)) kept_sorted.push_back(n);
  }
  // Each record waits for the next one, whose first entry ends its run.
  typename Readers::area_t area{}, next{};
  if (areas != 0)
    if (int st = Readers::read_area(ctx, &area, 1)) return st;
  for (std::uint32_t n = 1; n <= areas; ++n) {
    std::uint32_t end = sorted + 1;
    if (n < areas) {
      if (int st = Readers::read_area(ctx, &next, n + 1)) return st;
      end = next.first_map_record;
    }
    MDR_REQUIRE(area.first_map_record >= 1 && area.first_map_record <= sorted + 1 && end <= sorted + 1);
    visit(n, area, first_kept_in_run(kept_sorted, area.first_map_record, end) != 0);
    area = next;
  }
  return MDB_OK;
}

// Area record n of `areas` and the end (exclusive) of its run of the
// `sorted` entries, checked as above; a failed read raises.
template <class Readers>
std::uint32_t read_area_run(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t areas, std::uint32_t sorted,
                            typename Readers::area_t& area) {
  MDR_REQUIRE(n >= 1 && n <= areas && Readers::read_area(ctx, &area, n) == MDB_OK);
  std::uint32_t end = sorted + 1;
  if (n < areas) {
    typename Readers::area_t next{};
    MDR_REQUIRE(Readers::read_area(ctx, &next, n + 1) == MDB_OK);
    end = next.first_map_record;
  }
  MDR_REQUIRE(area.first_map_record >= 1 && area.first_map_record <= sorted + 1 && end <= sorted + 1);
  return end;
}

}  // namespace mdr
