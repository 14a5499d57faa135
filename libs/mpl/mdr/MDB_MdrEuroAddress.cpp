// The European address search: a full postal code and a house number. The
// postal point of the code is found in its map, the names of the road
// nearest to it are looked up as streets of the point's region (or
// country), and each street is searched for the house number; the answers
// are merged by score.

#include <algorithm>
#include <cstring>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/eng/MDB_SearchSaver.h"
#include "mpl/mdr/MDB_MdrInternal.h"

namespace {

constexpr std::uint32_t kEuroText = 151;
constexpr std::uint32_t kRoadLabels = 24;
// About 150 m of latitude (2^32 units to 360 degrees).
constexpr std::int32_t kPostalPointRadius = 16076;
constexpr std::uint16_t kRoadTypes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0B, 0x0A,
                                        0x0C, 0x07, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x16};

// The road nearest to the postal point among the road types, and its names.
int NearestRoadLabels(MDB_work_area_tag_type* map, const scposn_type& at, MDB_uline_type* work,
                      std::uint32_t* labels, std::uint32_t* count) {
  *count = 0;
  const mdb::impl::SearchSaver saved(map);
  map->search.current_level = map->tre.lowest_level;
  MDB_set_search_area(map, &at, kPostalPointRadius, 0);
  mpl::FeatureTypeFilter_t& filter = map->search.line_filter;
  filter.Clear();
  filter.SetInclude();
  for (std::uint16_t type : kRoadTypes) filter.AddType(type);
  MDB_nearest_object_type hit{};
  if (int st = MDB_find_nearest(map, &at, work, MDB_NEAREST_LINES | MDB_NEAREST_ROADS, &hit, 1, 0)) return st;
  if (hit.point != -1 || hit.road == -1) return MDB_ABSENT;
  if (int st = MDB_road_labels(map, hit.road, MDB_net_next_road, labels, kRoadLabels, count)) return st;
  return *count ? MDB_OK : MDB_ABSENT;
}

// The street texts of a road label: full and short form.
struct RoadName {
  char full[kEuroText];
  char brief[kEuroText];
};

}  // namespace

int MDB_mdr_find_euro_addresses(MDB_mdr_ctx* ctx, const char* house_text, std::uint32_t postal_record,
                                MDB_mdr_ainfo_type* results, std::uint16_t result_capacity,
                                MDB_mdr_ainfo_type* road_results, std::uint16_t road_capacity, MDB_uline_type* work,
                                std::uint16_t work_count, MDB_addr_match_type* map_results,
                                std::uint16_t map_result_count) {
  if (!ctx || (result_capacity && !results) || (road_capacity && !road_results) || !work || work_count == 0)
    return MDB_FAIL;
  MDB_mdr_clear_addresses(results, result_capacity);
  MDB_mdr_clear_addresses(road_results, road_capacity);
  MDB_mdr_epcode_type code{};
  if (int st = MDB_mdr_read_section35(ctx, &code, postal_record)) return st;
  const MDB_mdr_scope_type scope{code.postal_point.place,
                                 static_cast<std::uint8_t>((ctx->sections[36].flags & 0x20) ? 3 : 2)};
  const std::uint32_t mapNumber = code.postal_point.map;
  if (int st = MDB_mdr_open_map(ctx, mapNumber, 1)) return st;
  MDB_work_area_tag_type* map = ctx->current_map;
  scposn_type at{};
  std::uint32_t postalIndex = 0;
  std::uint8_t postalFlag = 0;
  if (int st = MDB_lbl_read_postal_point(map, code.postal_point.offset, code.element, &at, &postalIndex, &postalFlag,
                                         nullptr, 0, 0, nullptr))
    return st;
  std::uint32_t labels[kRoadLabels] = {};
  std::uint32_t labelCount = 0;
  if (int st = NearestRoadLabels(map, at, work, labels, &labelCount)) return st;
  // The texts are read while the postal point's map is the directory's
  // current map: every address search opens other maps.
  std::vector<RoadName> names(labelCount);
  for (std::uint32_t i = 0; i < labelCount; ++i) {
    auto label = static_cast<std::int32_t>(labels[i]);
    if (int st = MDB_lbl_get_text(map, &label, 5, names[i].full, kEuroText, MDB_TXT_NARROW | MDB_TXT_SHIELD))
      return st;
    if (int st = MDB_lbl_get_text(map, &label, 5, names[i].brief, kEuroText,
                                  MDB_TXT_NARROW | MDB_TXT_SHIELD | MDB_TXT_SHORT))
      return st;
  }
  std::int32_t postalFilter = -1;
  if (postalFlag) {
    char text[kEuroText] = {};
    if (int st = MDB_lbl_get_text(map, &postalIndex, 6, text, kEuroText, MDB_TXT_NARROW)) return st;
    char found[kEuroText] = {};
    MDB_mdr_pcode_sws_type search{};
    search.name = found;
    search.size = kEuroText;
    search.options = 3;
    search.key_length = static_cast<std::uint8_t>(std::min<std::uint32_t>(MDB_srt_strlen(&ctx->srt, text), 255));
    if (MDB_mdr_pcode_first(ctx, text, &search) != MDB_OK) return MDB_FAIL;
    postalFilter = static_cast<std::int32_t>(search.record);
  }
  if (int st = MDB_mdr_open_map(ctx, mapNumber, 1)) return st;
  MDB_map_set_progress(ctx->current_map, ctx);
  std::uint32_t bound = 0;
  std::vector<MDB_mdr_street_match_type> matches;
  for (std::uint32_t i = 0; i < labelCount; ++i) {
    std::int32_t first = -1, exactFirst = -1;
    std::uint32_t count = 0, exactCount = 0;
    int st = MDB_mdr_street_range(ctx, -1, scope.kind, scope.number, &first, &count, &exactFirst, &exactCount, 0,
                                  names[i].brief, names[i].full);
    if (st == MDB_OK && exactCount == 0) continue;  // no street of the point's region
    if (st == MDB_OK) st = MDB_mdr_count_street_matches(ctx, static_cast<std::uint32_t>(exactFirst) + 1, scope, &bound);
    std::uint32_t found = 0;
    if (st == MDB_OK) {
      matches.assign(bound, MDB_mdr_street_match_type{});
      st = MDB_mdr_find_streets(ctx, static_cast<std::uint32_t>(exactFirst) + 1, matches.data(), &found, bound,
                                nullptr, 0, 1, scope, 1, 0);
      if (st == MDB_NO_ROOM) st = MDB_OK;
    }
    if (st == MDB_OK)
      st = MDB_mdr_find_addresses(ctx, matches.data(), found, house_text, scope, postalFilter, road_results,
                                  road_capacity, work, work_count, map_results, map_result_count, 1, nullptr, 0);
    if (st == MDB_OK) mdb::mdr::MergeAddresses(results, result_capacity, road_results, road_capacity);
    const bool go = mdb::mdr::ReportShare(ctx, i + 1, labelCount);
    if (st) return st;
    if (!go) return MDB_STOPPED;
  }
  return MDB_OK;
}
