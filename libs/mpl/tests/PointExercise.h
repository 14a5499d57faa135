#pragma once
// Every reader of point information and the nearest-point query run over
// the points of a map, with bounded loops: the bounds-and-termination tests
// run it over damaged maps, and the engine's fuzzer over arbitrary ones.
// Only the absence of crashes, hangs and reads outside the files counts.

#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mpltest {

inline void ExercisePointInfo(MDB_work_area_tag_type* ctx, const MDB_point_type& p) {
  MDB_upinfo_type info{};
  MDB_get_upinfo(ctx, &info, &p, MDB_TXT_NARROW);
  MDB_get_upinfo(ctx, &info, &p, 0);
  MDB_get_upinfo_default(ctx, &info, &p);
  std::int32_t value = 0;
  MDB_get_upinfo_value(ctx, &p, &value);
  MDB_road_poi_type poi{};
  MDB_bitstream_type s{};
  MDB_read_road_poi(ctx, &p, &poi, &s);
  // The other forms on the same reference.
  MDB_point_type other = p;
  other.type = other.type == 0x10B ? 0x2F : 0x10B;
  MDB_get_upinfo(ctx, &info, &other, MDB_TXT_NARROW);
  other.compact_value |= 1;
  MDB_get_upinfo(ctx, &info, &other, MDB_TXT_NARROW);
}

// A coordinate moved by `by` semicircles, wrapping as the engine's
// coordinates do: a damaged map may put a point at either end of the range.
inline std::int32_t Moved(std::int32_t coordinate, std::int32_t by) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(coordinate) + static_cast<std::uint32_t>(by));
}

inline void ExercisePoints(MDB_work_area_tag_type* ctx, scposn_type at) {
  const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)};
  MDB_set_search_box(ctx, &world);
  ctx->search.current_level = 0;
  MDB_point_type p{};
  int st = MDB_first_point(ctx, &p, nullptr);
  for (int i = 0; st == MDB_OK && i < 32; ++i) {
    ExercisePointInfo(ctx, p);
    st = MDB_next_point(ctx, &p, nullptr);
  }
  MDB_set_search_box(ctx, &world);
  char buffer[64];
  const MDB_route_point_type route[] = {{at.lat, Moved(at.lon, -0x1000), 0},
                                         {Moved(at.lat, 0x800), Moved(at.lon, 0x1000), 0x2400}};
  const MDB_excluded_segment_type excluded{{Moved(at.lat, -0x100), at.lon}, {Moved(at.lat, 0x100), at.lon}, 0};
  const std::uint16_t types[] = {0x2F, 0x10B, 0x20};
  MDB_quota_group_type groups[] = {{2, types, nullptr, 2, 0, 1}, {1, types + 2, nullptr, 1, 2, 1}};
  MDB_quota_list_type quotas{groups, 2, 0x10, {0x10, 0x10}};
  const std::uint32_t categories[] = {1, 0x21, 0x100};
  const std::uint8_t languages[] = {1, 4};
  MDB_nearest_point_type results[4];
  for (std::uint8_t kind = 0; kind <= 9; ++kind) {
    MDB_point_criteria_type c{};
    c.kind = kind;
    c.require_info = kind % 2;
    c.tolerance = 0x30000000;
    c.highway = kind == 0 ? "I-5" : nullptr;
    c.text = buffer;
    c.text_size = sizeof buffer;
    c.category_mask = kind == 1 ? 0x21 : 0xFFFFFFFF;
    c.name = {kind == 2 || kind == 6 ? "CAFE" : nullptr, buffer, sizeof buffer, 1};
    c.categories = categories;
    c.category_count = 3;
    c.languages = languages;
    c.language_count = 2;
    c.language_check = 1;
    c.route = route;
    c.route_count = 2;
    c.excluded = &excluded;
    c.excluded_count = 1;
    c.limit = 0x10000;
    c.quotas = &quotas;
    MDB_nearest_points(ctx, &at, &p, results, kind == 4 ? 1 : 4, &c);
    MDB_set_search_box(ctx, &world);
  }
  MDB_nearest_points(ctx, &at, &p, results, 4, nullptr);
  MDB_set_search_box(ctx, &world);
  MDB_ref_hit_type hit{};
  hit.words[0] = p.id;
  hit.words[1] = static_cast<std::uint32_t>(p.lat);
  hit.ctx = ctx;
  MDB_object_ref_type ref;
  for (std::uint32_t kind = 0; kind < 50; ++kind)
    if (kind != 31 && kind != 33) MDB_make_object_ref(static_cast<std::uint8_t>(kind), &ref, &hit);
}

}  // namespace mpltest
