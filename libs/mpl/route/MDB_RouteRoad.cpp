// The NET road of a routing arc: its record at the level of the routing
// network and its routing attributes.

#include "mpl/MDB_pub_route.h"

int MDB_route_net_road(std::int32_t road_ref, MDB_ulnk_hdr_type* road, MDB_work_area_tag_type* ctx,
                       MDB_road_attr_type* attr) {
  if (!road || !ctx || road_ref == -1) return MDB_FAIL;
  const std::uint8_t saved = ctx->search.current_level;
  ctx->search.current_level = ctx->tre.lowest_level;
  *road = MDB_ulnk_hdr_type{};
  road->road_ref = road_ref;
  int st = MDB_net_read_road(ctx, road, 0, nullptr, 0);
  if (st == MDB_OK && attr) st = MDB_road_get_link_record(ctx, road, attr);
  ctx->search.current_level = saved;
  return st;
}
