/*
 * Calls the road readers with one reference that need not name a real road. ExerciseRoad is the
 * entry: it first tries lines and labels at three levels, then reads the road header, and only if
 * that succeeds goes on to nodes, access flags, ExerciseAddress and ExerciseRoadTables. The search
 * level in the work area is changed on the way and put back at the end, so the function must not
 * return early.
 */
#pragma once
// Every reader of roads run on one road reference, with bounded loops: the
// bounds-and-termination tests run it over damaged maps, and the engine's
// fuzzer over arbitrary ones. Only the absence of crashes, hangs and reads
// outside the files counts; the statuses are not looked at.

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"

namespace mpltest {

inline void ExerciseAddress(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road) {
  MDB_road_addr_type a{};
  if (MDB_road_read_address(ctx, road, &a, nullptr) != MDB_OK) return;
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  // One reader with a 16-byte buffer serves all the address runs, which take turns on it within
  // each node.
  if (MDB_byte_reader_open(&reader, ctx->net.file, 0, buffer, sizeof buffer) != MDB_OK) return;
  const std::uint32_t names = MDB_road_name_count(road);
  // Goes two nodes past the count, so the runs are also asked for more than they hold; a road with
  // no nodes still gets two rounds.
  for (std::uint32_t i = 0; i < a.node_count + 2u; ++i) {
    MDB_addr_run_next(&a.postal, &reader);
    MDB_addr_run_next(&a.city, &reader);
    // At most seven extras are walked, whatever count the record claims.
    for (std::uint32_t e = 0; e < a.extra_count && e < 7; ++e) MDB_addr_run_next(&a.extras[e].run, &reader);
    MDB_addr_mask_next(&a.masks, &reader, names);
    MDB_number_stream_next(ctx, &a.stream1, &reader, 0);
    // Several ranges may make one interval of the second stream.
    for (int k = 0; k < 4; ++k)
      if (MDB_number_stream_next(ctx, &a.stream2, &reader, 1) != MDB_OK || a.stream2.last_range) break;
  }
  std::uint32_t size = 0;
  MDB_road_address_size(ctx, road, &size);
}

// The road's exit table, the signs its exits name, and the tables' place.
inline void ExerciseRoadTables(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road) {
  std::uint32_t offset = 0;
  std::uint8_t tables = 0;
  MDB_net_road_offset(ctx, road, &offset);
  // The offset is passed by address again, so this call starts from the place the previous one
  // found.
  MDB_net_road_tables(ctx, road, &offset, &tables);
  MDB_road_table_src src{};
  src.map = ctx;
  MDB_road_exit_iter it{};
  it.road = static_cast<std::uint32_t>(road->road_ref);
  // The largest 16-bit point, so no exit is left out for lying too far along the road.
  it.to = 0xFFFF;
  int st = MDB_road_exit_first(&src, &it);
  for (int i = 0; st == MDB_OK && i < 16; ++i) {
    std::uint32_t items[20], count = 0;
    // The sign is read before the next call moves the iterator on to another entry. The 20 is the
    // room in items.
    MDB_road_sign_read(&src, &it.entry, items, 20, &count);
    st = MDB_road_exit_next(&src, &it);
  }
}

inline void ExerciseRoad(MDB_work_area_tag_type* ctx, std::int32_t ref) {
  MDB_uline_type line{};
  // Kept for the last lines, because the loop and the level 0 reads below overwrite it.
  const std::uint8_t saved = ctx->search.current_level;
  for (std::uint8_t level = 0; level < 3; ++level) {
    ctx->search.current_level = level;
    MDB_ulnk_hdr_type road{};
    road.road_ref = ref;
    MDB_net_read_road(ctx, &road, level & 1, &line, 0x7FFF);
    // The flag 0x8000 is added to the mask in the first call only; the next calls pass 0x7FFF
    // alone.
    int st = MDB_first_road_line(ctx, &road, &line, 0x8000 | 0x7FFF);
    for (int i = 0; st == MDB_OK && i < 16; ++i) st = MDB_next_road_line(ctx, &road, &line, 0x7FFF);
    std::uint32_t index = 0;
    // Packs 3 into the upper 16 bits and 1 into the lower, 0x30001.
    MDB_road_line_index(ctx, &road, (3u << 16) | 1, &index);
    MDB_road_line_at(ctx, &road, 1, &line, 1);
  }
  ctx->search.current_level = 0;
  std::int32_t labels[4];
  std::uint8_t cls = 0;
  for (std::uint32_t i = 0; i <= 4; ++i) MDB_net_road_label(ctx, ref, -1, i, labels, &cls);
  // Tries the label reader without a place for the class.
  MDB_net_road_label(ctx, ref, 5, 0, labels, nullptr);
  std::int32_t first = 0;
  MDB_net_first_polyline(ctx, ref, &first);
  std::uint32_t group = 0;
  MDB_road_node_group(ctx, ref, &group);

  MDB_ulnk_hdr_type road{};
  road.road_ref = ref;
  // Passes no line and a zero mask, so only the road header is wanted here.
  if (MDB_net_read_road(ctx, &road, 0, nullptr, 0) == MDB_OK) {
    std::uint32_t pos = 0;
    std::uint8_t link = 0, a = 0, b = 0, c = 0, d = 0, e = 0;
    MDB_net_get_nod_link(ctx, &road, &pos, &link);
    MDB_road_get_attributes(ctx, &road, &a, &b, &c, &d, &e);
    MDB_road_attr_type attr{};
    MDB_road_get_link_record(ctx, &road, &attr);
    MDB_road_get_dir_speeds(ctx, &road, &a, &b);
    MDB_road_node_iter_type iter{};
    iter.road = &road;
    std::uint32_t node = MDB_NO_NODE, first_node = MDB_NO_NODE, last = MDB_NO_NODE;
    int st = MDB_road_nodes_first(ctx, &iter, &node);
    for (int i = 0; st == MDB_OK && i < 64; ++i) {
      // A step may succeed without giving a node, so both ends skip MDB_NO_NODE. The sequence
      // none, 12, none, 30 leaves first_node 12 and last 30.
      if (node != MDB_NO_NODE) last = node;
      if (first_node == MDB_NO_NODE) first_node = node;
      st = MDB_road_nodes_next(ctx, &iter, &node);
    }
    if (last != MDB_NO_NODE) {
      MDB_road_node_pos_type request{};
      request.road_ref = ref;
      request.node = last;
      MDB_road_node_position(ctx, &line, 0x7FFF, &request);
      MDB_route_turn_stretch stretch{};
      MDB_route_turn_geometry(ctx, ref, first_node, last, 17, &stretch);
    }
    std::uint8_t kind = 0, flag = 0, flags = 0;
    // Overwrites pos, which held the node link until now. A kind of 0 means there are no flags to
    // look up.
    if (MDB_road_access_table(ctx, &road, &pos, &kind, &flag) == MDB_OK && kind)
      for (std::uint32_t n = 0; n < 12; ++n) MDB_road_access_flags(ctx, pos, kind, n, &flags);
    ExerciseAddress(ctx, &road);
    ExerciseRoadTables(ctx, &road);
  }
  ctx->search.current_level = saved;
  // The same line collected points in all the reads above, so its polyline is cleared once, after
  // the last of them.
  MDB_poly_clear(&line.poly);
}

}  // namespace mpltest
