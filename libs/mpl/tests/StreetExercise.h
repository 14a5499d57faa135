#pragma once
// The searches around roads run at one position and on a few road
// references and street labels, with bounded loops: areas at a position,
// nearest lines, junctions and road points, the address at a road position,
// route path lines, the house-number and intersection searches. The
// bounds-and-termination tests run it over damaged maps, and the engine's
// fuzzer over arbitrary ones; only the absence of crashes, hangs and reads
// outside the files counts.

#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mpltest {

inline void ExerciseNearby(MDB_work_area_tag_type* ctx, scposn_type p, std::int32_t roadRef) {
  const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)};
  MDB_set_search_box(ctx, &world);
  ctx->search.current_level = 0;
  MDB_poly_type area{};
  std::uint32_t ids[3];
  MDB_areas_at(ctx, &p, &area, 0x8000 | 0x7FFF, ids, nullptr, 3);
  MDB_area_at(ctx, &p, &area, 0x7FFF, nullptr);
  MDB_poly_clear(&area);
  MDB_uline_type line{}, other{};
  MDB_nearest_line_type nearest[3];
  MDB_set_search_box(ctx, &world);
  const bool found = MDB_nearest_lines(ctx, &p, &line, 0x7FFF, nearest, 3, nullptr) == MDB_OK;
  MDB_set_search_box(ctx, &world);
  MDB_junction_type junctions[3];
  MDB_nearest_junctions(ctx, &p, &line, &other, 0x7FFF, junctions, 3, 0);
  MDB_ulnk_hdr_type road{};
  road.road_ref = roadRef;
  if (MDB_net_read_road(ctx, &road, 0, nullptr, 0) == MDB_OK) {
    MDB_nearest_line_type onRoad{};
    MDB_nearest_point_on_road(ctx, &p, &road, 0x7FFF, &onRoad);
  }
  std::uint32_t distance = 0, length = 0;
  MDB_road_locate_point(ctx, roadRef, &p, &line, 0x7FFF, &distance, &length);
  MDB_nrst_adr_type address{};
  for (std::uint16_t interval = 0; interval < 3; ++interval) {
    MDB_addr_request_type request{};
    request.road_ref = roadRef;
    request.interval = interval;
    request.distance = interval * 0x1000u;
    request.extra_list = static_cast<std::uint8_t>(interval);
    MDB_addr_at_position(ctx, &line, 0x7FFF, 0, &request, &address);
  }
  if (found && nearest[0].road_ref != -1) MDB_addr_at_nearest(ctx, &line, 0x7FFF, &nearest[0], &address);
  // A classic path over the road both ways.
  const std::uint32_t roads[] = {static_cast<std::uint32_t>(roadRef) & 0x3FFFFF,
                                 (static_cast<std::uint32_t>(roadRef) & 0x3FFFFF) | (1u << 22)};
  MDB_route_path_type path{};
  path.road_count = 2;
  path.roads = roads;
  path.start = p;
  path.end = p;
  MDB_route_lines_type state{};
  int st = MDB_route_lines_first(ctx, &line, 0x7FFF, &path, &state);
  for (int i = 0; st == MDB_OK && i < 32; ++i) st = MDB_route_lines_next(ctx, &line, 0x7FFF, &path, &state);
  MDB_poly_clear(&line.poly);
  MDB_poly_clear(&other.poly);
}

inline void ExerciseStreets(MDB_work_area_tag_type* ctx, std::int32_t street, std::int32_t cross,
                            std::int32_t roadRef) {
  MDB_uline_type line{}, other{};
  MDB_ulnk_hdr_type road{};
  road.road_ref = roadRef;
  if (MDB_net_read_road(ctx, &road, 0, nullptr, 0) == MDB_OK) {
    MDB_road_index_entry_type entry{};
    MDB_road_index_entry(ctx, &road, &entry);
  }
  const MDB_addr_filter_type filters[] = {{1, 1}, {2, 2}, {1, 3}};
  MDB_addr_query_type query{};
  query.number = "123";
  query.street_label = street;
  query.filters = filters;
  query.filter_count = 3;
  query.postal = 1;
  query.exact = 1;
  MDB_addr_match_type results[3];
  std::uint32_t pairs[8];
  for (std::uint8_t twoStage : {0, 1}) {
    MDB_addr_find_number(ctx, &query, &line, 0x7FFF, results, 3, twoStage, pairs, sizeof pairs);
    const std::uint32_t list[] = {static_cast<std::uint32_t>(roadRef) & 0xFFFFFF};
    MDB_addr_query_type byList = query;
    byList.street_label = -1;
    byList.roads = list;
    byList.road_count = 1;
    byList.number = "N12W3456";
    MDB_addr_find_number(ctx, &byList, &line, 0x7FFF, results, 3, twoStage, nullptr, 0);
    const std::int32_t names[2] = {street, cross};
    MDB_isect_type crossings[3];
    MDB_isect_filter_type f{filters, 3, {street, cross}, 3, 1};
    MDB_find_road_intersections(ctx, names, &line, &other, 0x7FFF, crossings, 3, twoStage ? &f : nullptr, 0,
                                twoStage);
  }
  MDB_poly_clear(&line.poly);
  MDB_poly_clear(&other.poly);
}

}  // namespace mpltest
