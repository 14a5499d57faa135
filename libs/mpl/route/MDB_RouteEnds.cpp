// Route end points and the map choice: which maps can carry a route, where
// on their roads the start and the goal lie, which overview map may bridge
// between them and whether the start's and goal's maps connect without it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

// A full circle is 2^32 units, so a metre on the equator is about 107.2 of them. Both margins
// build on this value (300 * 107 = 32100, 500 * 107 = 53500) and must change with it.
constexpr std::uint32_t kUnitsPerMetre = 107;
constexpr std::uint32_t kBasemapMargin = 32100;  // 300 m
constexpr std::uint32_t kFamilyMargin = 53500;   // 500 m
constexpr std::uint32_t kSnapMode = 0x7FFF;      // the whole shape of each line

// Adds in 64 bits before rounding up to a multiple of 16: 820 becomes 832, 3288 becomes 3296.
std::uint32_t Align16(std::uint64_t v) { return static_cast<std::uint32_t>((v + 15) & ~std::uint64_t{15}); }


void RoadFilter(MDB_work_area_tag_type* ctx) {
  std::uint32_t n = 0;
  const std::uint16_t* types = MDB_routable_line_types(&n);
  MDB_filter_set_types(&ctx->search.line_filter, types, nullptr, n);
}

// The name comparison is bounded by the item's field, which need not end in a zero. The open-file
// test keeps the id and name of a closed map from counting as a match.
bool HoldsMap(const MDB_work_area_tag_type* ctx, const MDB_route_map_item& item) {
  return ctx->map_id == item.map_id && std::strncmp(ctx->map_name, item.name, sizeof item.name) == 0 &&
         MDB_file_is_open(ctx->tre.file);
}

// Opens the item's map in the context unless it holds it already.
int OpenItem(MDB_work_area_tag_type* ctx, const MDB_route_map_item& item) {
  if (HoldsMap(ctx, item)) return MDB_OK;
  // A context holds one map at a time, so when the open below fails the former map is gone too.
  MDB_close_map(ctx);
  // The extra byte ends a name that fills the whole field.
  char name[sizeof item.name + 1] = {};
  std::memcpy(name, item.name, sizeof item.name);
  return MDB_open_map(ctx, name, nullptr, item.data_source);
}

// Whether the map open in `ctx` holds the position: inside its item's
// bounds and, for a map whose data its background areas bound (first TRE
// flag set, second clear), inside one of them.
bool MapContains(MDB_work_area_tag_type* ctx, const MDB_route_map_item& item, const scposn_type& pos) {
  if (!InRect(item.bounds, pos)) return false;
  if ((ctx->tre.flags & 3) != 1) return true;
  mpl::FeatureTypeFilter_t filter = mpl::GetBackgroundAreaFilter();
  MDB_poly_type area{};
  const bool inside = MDB_map_coverage_test(ctx, &pos, &area, &filter) == MDB_OK;
  MDB_poly_clear(&area);
  return inside;
}

bool SameProduct(const MDB_route_map_item& a, const MDB_route_map_item& b) {
  return a.family == b.family && a.product_code == b.product_code;
}

// False only when a is smaller in both width and height, so of a wide, low map and a narrow, tall
// one each counts as bigger than the other. This is no strict order and must not serve as a sort
// comparator.
bool Bigger(const MDB_route_map_item& a, const MDB_route_map_item& b) {
  const auto width = [](const MDB_rect_type& r) {
    // Unsigned subtraction gives the right width across the 180 degree line: west 0x7FFFFFF0 and
    // east 0x80000010 are 0x20 apart.
    return static_cast<std::uint32_t>(r.east) - static_cast<std::uint32_t>(r.west);
  };
  // Pole to pole is 0x80000000 units, one more than 32 signed bits hold, hence the 64-bit
  // difference.
  const auto height = [](const MDB_rect_type& r) { return std::int64_t{r.north} - r.south; };
  return !(width(a.bounds) < width(b.bounds) && height(a.bounds) < height(b.bounds));
}

// A routable detail map's bounds while the chain of overlapping maps is
// sought.
struct ChainMap {
  MDB_rect_type bounds;
  std::uint32_t map_id;
  std::uint32_t reached;
};

// Whether the routable detail maps (enumerated again into `maps` with the
// search boxes, the start's map first) form a chain of overlapping bounds from the start's
// map to the goal's; false when the memory cannot hold them.
bool DetailChain(MDB_route_request* r, MDB_rect_type start_box, MDB_rect_type goal_box, ChainMap* maps,
                 std::uint32_t capacity) {
  std::uint32_t n = 0;
  MDB_route_map_item item{};
  bool have_start = false;
  for (int first = 1;; first = 0) {
    item = MDB_route_map_item{};
    if (r->enum_maps(r->enum_ctx, first, &item, &start_box, &goal_box, r->params) != 0) break;
    if (!(item.flags & MDB_ROUTE_ITEM_ROUTABLE) || item.basemap) continue;
    // A map reported more than once is kept once, by its id.
    bool seen = false;
    for (std::uint32_t i = 0; i < n && !seen; ++i) seen = maps[i].map_id == item.map_id;
    if (seen) continue;
    if (n >= capacity) return false;
    new (&maps[n]) ChainMap{item.bounds, item.map_id, 0};
    if (item.map_id == r->start_desc.map_id) {
      // The start's map goes to slot 0, from which the search below spreads.
      std::swap(maps[0], maps[n]);
      have_start = true;
    }
    ++n;
  }
  if (!have_start) return false;
  maps[0].reached = 1;
  // Repeats until a pass links no further map, since a link may depend on one later in the array.
  // With the start's map A, then C, then B, where only A-B and B-C overlap, the first pass reaches
  // B, the second C, and the third ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (maps[i].reached) continue;
      for (std::uint32_t k = 0; k < n && !maps[i].reached; ++k)
        if (maps[k].reached && MDB_rect_overlap(&maps[i].bounds, &maps[k].bounds)) {
          maps[i].reached = 1;
          grew = true;
        }
    }
  }
  for (std::uint32_t i = 0; i < n; ++i)
    if (maps[i].map_id == r->goal_desc.map_id) return maps[i].reached != 0;
  return false;
}

}  // namespace
}  // namespace mdb::route

// Builds a box reaching r units from the point to each side; a negative r counts as 0. Longitude
// units shrink with the cosine of the latitude, so the east-west reach is r * 2^31 / c: at 60
// degrees, where c is 2^30, it is 2r.
MDB_rect_type MDB_route_box_around(const scposn_type* p, std::int32_t r) {
  std::int32_t c = MDB_cos(p->lat);
  // At a pole the cosine may be 0. A divisor of 1 avoids dividing by zero and makes any r above 0
  // reach the cap, thus the whole circle.
  if (c == 0) c = 1;
  const std::int64_t r64 = r < 0 ? 0 : r;
  const std::int64_t lon = std::min<std::int64_t>((r64 << 31) / (c < 0 ? -std::int64_t{c} : c), 0x7FFFFFFF);
  MDB_rect_type b{};
  // Latitude stops at the poles, 0x40000000 being 90 degrees, while longitude wraps round below.
  b.north = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{p->lat} + r64, 0x40000000));
  b.south = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{p->lat} - r64, -0x40000000));
  if (lon >= 0x7FFFFFFF) {  // the whole circle
    b.west = std::numeric_limits<std::int32_t>::min();
    b.east = std::numeric_limits<std::int32_t>::max();
  } else {
    // Unsigned arithmetic wraps at 180 degrees, where signed overflow would be undefined. A box
    // across that line therefore has its west value above its east value.
    b.east = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lon) + static_cast<std::uint32_t>(lon));
    b.west = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lon) - static_cast<std::uint32_t>(lon));
  }
  return b;
}

// Fills the description either by opening the map anew from its name and id (reread) or from the
// NOD data the context already has open. The snap search rereads, because its context moves on to
// other maps while the description must stay usable.
int MDB_get_route_map_info(MDB_work_area_tag_type* map, MDB_route_map_desc* desc, bool reread,
                           bool keep) {
  if (!map || !desc) return MDB_FAIL;
  int st;
  if (reread) {
    st = MDB_route_desc_open(desc, map->user_data, map->map_name, map->map_id, 0);
  } else {
    st = MDB_route_desc_from_nod(desc, &map->nod, map->map_id, 0);
    if (st == MDB_OK) {
      desc->platform = map->user_data;
      std::strncpy(desc->map_name, map->map_name, sizeof desc->map_name - 1);
      desc->map_name[sizeof desc->map_name - 1] = 0;
      desc->desc_flags = 0;  // the map context owns the handles
    }
  }
  if (st) return st;
  MDB_map_info_type info{};
  // Only success matters here; on failure the description just filled is released before the error
  // goes back.
  if (int e = MDB_get_map_info(map, &info, 0, nullptr)) {
    MDB_route_desc_release(desc);
    return e;
  }
  // Must follow the branch above, which sets the flags to 0 for a borrowed description.
  if (keep) desc->desc_flags |= MDB_DESC_KEEP_OPEN;
  desc->bounds = map->bounds;
  return MDB_OK;
}

std::uint32_t MDB_route_bridge_bytes() {
  return mdb::route::Align16(std::max<std::size_t>(3288, sizeof(MDB_work_area_tag_type)));
}

std::uint32_t MDB_route_snap_bytes() {
  return mdb::route::Align16(std::max<std::size_t>(820, sizeof(MDB_route_snap_record)));
}

// Tries the maps in order of preference and keeps the best snap so far; side 1 is the start, any
// other value the goal. Each accepted map shrinks the box and the radius, so later maps must offer
// a nearer road. The goal pass reads the start's family, so the start has to be snapped first.
// With record_only the results stay in rec and the request's end points and descriptions are
// untouched.
bool MDB_route_snap_end(MDB_route_request* r, MDB_route_snap_record* rec, MDB_route_map_item* items,
                        std::uint32_t count, MDB_work_area_tag_type* bridge, int side, bool record_only) {
  const bool start = side == 1;
  const scposn_type pos = start ? scposn_type{r->start_lat, r->start_lon} : scposn_type{r->goal_lat, r->goal_lon};
  for (std::uint32_t i = 0; i < count; ++i) {
    items[i].test_position = &pos;
    items[i].prefer_family = start ? nullptr : &r->start_desc.family;
  }
  // A stable sort leaves equal items in the order they came in, which for the goal is the order
  // the start pass left.
  std::stable_sort(items, items + count, [](const MDB_route_map_item& a, const MDB_route_map_item& b) {
    return MDB_route_item_order(&a, &b) < 0;
  });
  const MDB_route_params* params = r->params;
  MDB_route_snap_query& q = rec->query;
  q = MDB_route_snap_query{};
  q.lat = pos.lat;
  q.lon = pos.lon;
  q.radius = static_cast<std::uint32_t>(r->snap_radius);
  q.preferred_label = start ? r->start_preferred : r->goal_preferred;
  q.side_selector = start ? 1 : 0;
  q.end_role = start ? MDB_SNAP_START : MDB_SNAP_GOAL;
  q.heading = start ? r->start_heading : r->goal_heading;
  q.heading_valid = start ? r->start_heading_valid : r->goal_heading_valid;
  q.snap_option = r->snap_option;
  q.host_value = r->snap_parameter;
  q.params = params;
  if (params && params->vehicle_type == MDB_VEHICLE_PEDESTRIAN) q.snap_option = q.heading_valid = 0;
  // A reference, so shrinking the box below changes the record itself. Whoever needs the full
  // search box afterwards must compute it again.
  MDB_rect_type& box = start ? rec->start_box : rec->goal_box;
  MDB_route_map_desc* out_desc = record_only ? &rec->desc : (start ? &r->start_desc : &r->goal_desc);
  MDB_route_end_point* out_end = start ? &r->start_end : &r->goal_end;

  bool snapped = false, chosen_contains = false, detail_contains = false;
  std::uint32_t best = 0xFFFFFFFFu;
  MDB_route_map_item chosen{};
  for (std::uint32_t i = 0; i < count; ++i) {
    const MDB_route_map_item& item = items[i];
    if (!MDB_rect_overlap(&item.bounds, &box)) continue;
    if (snapped) {
      // An overview map is not even opened once a road lies within 300 m. The next line likewise
      // skips other products within 500 m, but only if the chosen map contains the position.
      if (item.basemap && best <= mdb::route::kBasemapMargin) continue;
      if (!mdb::route::SameProduct(item, chosen) && best <= mdb::route::kFamilyMargin && chosen_contains) continue;
    }
    // Until something snaps, each overview map reached doubles the radius, so 500 becomes 1000 at
    // the first and 2000 at the second. The cap prevents overflow.
    if (item.basemap && !snapped) q.radius = q.radius > 0x7FFFFFFF ? 0xFFFFFFFFu : q.radius * 2;
    if (mdb::route::OpenItem(bridge, item) != MDB_OK) continue;
    const bool with_candidate = start && r->start_candidate && r->candidate_map_id == item.map_id;
    q.candidate = with_candidate ? r->start_candidate : nullptr;
    mdb::route::RoadFilter(bridge);
    MDB_route_map_desc here{};
    if (MDB_route_desc_from_nod(&here, &bridge->nod, bridge->map_id, 0) != MDB_OK) continue;
    MDB_nearest_line_type cand{};
    MDB_route_end_point end{};
    if (MDB_route_snap(bridge, &here, &q, &rec->line, mdb::route::kSnapMode, &cand, &end) != MDB_OK) {
      // If the given start candidate fails on its own map, no further maps are tried and an
      // earlier snap, if there is one, stands.
      if (with_candidate) break;
      continue;
    }
    const std::uint32_t d = static_cast<std::uint32_t>(end.candidate_distance);
    bool accept;
    // The first snap is accepted at any distance, and so is the given candidate, which also ends
    // the search below.
    if (!snapped || with_candidate) {
      accept = true;
    } else if (d >= best) {
      // On equal distance the earlier map, higher in the preference order, stays.
      accept = false;
    } else if (!item.basemap && mdb::route::SameProduct(item, chosen)) {
      accept = true;
    } else if (!start && chosen_contains && !item.basemap && item.family == r->start_desc.family) {
      // For the goal, a detail map of the start's family but of another product than the chosen
      // one does not displace a map that contains the goal.
      accept = false;
    } else if (item.basemap) {
      // An overview map must be more than 300 m nearer, and loses to any accepted detail map
      // containing the position. With best at 50000, d must be below 17900. The sum is 64-bit
      // because d may be near 2^32.
      accept = std::uint64_t{d} + mdb::route::kBasemapMargin < best && !chosen_contains && !detail_contains;
    } else {
      // Another product wins with any gain while the chosen map does not contain the position,
      // otherwise only when more than 500 m nearer: with best at 60000, d must be below 6500.
      accept = !chosen_contains || std::uint64_t{d} + mdb::route::kFamilyMargin < best;
    }
    if (!accept) continue;
    snapped = true;
    chosen = item;
    rec->chosen = cand;
    rec->end = end;
    if (!record_only) *out_end = end;
    best = d;
    box = MDB_route_box_around(&pos, static_cast<std::int32_t>(std::min<std::uint32_t>(best, 0x7FFFFFFF)));
    // The query takes metres while best is in map units: 21400 becomes 200, and fractions are
    // dropped.
    q.radius = best / mdb::route::kUnitsPerMetre;
    // Has to run while the context still holds this map, as the coverage test reads from it.
    chosen_contains = mdb::route::MapContains(bridge, item, pos);
    if (chosen_contains && !item.basemap) detail_contains = true;
    // Frees the description of the map chosen before, whose place the new one takes.
    MDB_route_desc_release(out_desc);
    if (MDB_get_route_map_info(bridge, out_desc, true, false) != MDB_OK) return false;
    out_desc->product_code = item.product_code;
    out_desc->family = item.family;
    if (with_candidate) return true;
  }
  return snapped;
}

// Runs the destructor without freeing, because the context was built inside the request's work
// memory.
void MDB_route_bridge_close(MDB_work_area_tag_type* bridge) {
  if (!bridge) return;
  MDB_close_map(bridge);
  bridge->~MDB_work_area_tag_type();
}

// Lays out the work memory as bridge context, snap record, map items and, if needed, chain
// records, and returns 2 when the first two do not fit. When *bridge_open is 1 the live context
// passes to the caller, who ends it with MDB_route_bridge_close before reusing the memory; on
// other returns it is closed here. MDB_OK without a bridge is a valid result.
int MDB_route_choose_maps(MDB_route_request* r, MDB_route_map_item* bridge_item,
                          MDB_work_area_tag_type** bridge_out, std::uint8_t* bridge_open,
                          std::uint8_t* direct, MDB_route_item_filter_fn filter, void* filter_ctx) {
  r->start_end = MDB_route_end_point{};
  r->goal_end = MDB_route_end_point{};
  r->stats = MDB_route_stats{};
  r->result = nullptr;
  r->result_size = 0;
  r->start_extra = r->goal_extra = 0;
  r->relax_flags = 0;
  r->attempt_count = 0;
  *bridge_item = MDB_route_map_item{};
  *bridge_out = nullptr;
  *bridge_open = 0;
  *direct = 0;
  if (!r->work_memory || !r->enum_ctx || !r->enum_maps || r->snap_radius == 0 || !r->params) return MDB_FAIL;

  const std::uint32_t size = r->work_size;
  std::uint8_t* const head = mdb::route::AlignedAt(r->work_memory, 0);
  // Bytes lost to aligning the start of the memory; they count against the size in the checks
  // below.
  const std::uint64_t lead = static_cast<std::uint64_t>(head - static_cast<std::uint8_t*>(r->work_memory));
  if (lead + MDB_route_bridge_bytes() > size) return 2;
  auto* bridge = new (head) MDB_work_area_tag_type;
  MDB_init_map_ctx(bridge);
  auto fail = [&](int st) {
    MDB_route_bridge_close(bridge);
    return st;
  };
  if (lead + MDB_route_bridge_bytes() + MDB_route_snap_bytes() > size) return fail(2);
  auto* rec = new (head + MDB_route_bridge_bytes()) MDB_route_snap_record{};
  // Ends the snap record only. In done(fail(st)) the bridge is closed first, while plain done
  // leaves it open for the caller.
  auto done = [&](int st) {
    MDB_poly_clear(&rec->line.poly);
    rec->~MDB_route_snap_record();
    return st;
  };
  const scposn_type start{r->start_lat, r->start_lon}, goal{r->goal_lat, r->goal_lon};
  const std::int32_t radius = MDB_route_metres_to_units(static_cast<std::uint32_t>(std::max(r->snap_radius, 0)));
  rec->start_box = MDB_route_box_around(&start, radius);
  rec->goal_box = MDB_route_box_around(&goal, radius);

  MDB_route_params* params = r->params;
  const std::uint64_t items_at = lead + MDB_route_bridge_bytes() + MDB_route_snap_bytes();
  auto* items = reinterpret_cast<MDB_route_map_item*>(head + MDB_route_bridge_bytes() + MDB_route_snap_bytes());
  // Cannot wrap below zero, since the check before the record was built proved that items_at lies
  // within the size.
  const std::uint32_t capacity = static_cast<std::uint32_t>((size - items_at) / sizeof(MDB_route_map_item));
  // The collection clears each item before the host fills it: the rest of
  // the memory behind them is never read as items, so it is not cleared.
  std::uint32_t kept = 0;
  const auto enum_maps = r->enum_maps;
  if (int st = MDB_route_collect_maps(params, enum_maps, r->enum_ctx, filter, filter_ctx, &rec->start_box,
                                      &rec->goal_box, items, capacity, &kept))
    return done(fail(st));

  if (!MDB_route_snap_end(r, rec, items, kept, bridge, 1, false)) return done(fail(MDB_NO_START_ROAD));
  // Read before the goal pass, which overwrites rec->chosen.
  r->start_extra = rec->chosen.label;
  if (!MDB_route_snap_end(r, rec, items, kept, bridge, 0, false)) return done(fail(MDB_NO_GOAL_ROAD));
  r->goal_extra = rec->chosen.label;

  // The bridge: the smallest overview map, or the start's.
  const MDB_route_map_item* pick = nullptr;
  for (std::uint32_t i = 0; i < kept; ++i) {
    const MDB_route_map_item& item = items[i];
    if (!item.basemap) continue;
    if (!pick || !mdb::route::Bigger(item, *pick) || item.map_id == r->start_desc.map_id) pick = &item;
  }
  bool open = false;
  if (pick) {
    *bridge_item = *pick;
    open = mdb::route::OpenItem(bridge, *pick) == MDB_OK;
    if (open) mdb::route::RoadFilter(bridge);
  }
  *direct = 1;
  if (open) {
    // If the start or the goal was snapped on the bridge map itself, direct is 0 without a chain
    // search. If both lie on one other map, direct stays 1.
    if (bridge->map_id == r->start_desc.map_id || bridge->map_id == r->goal_desc.map_id) {
      *direct = 0;
    } else if (r->start_desc.map_id != r->goal_desc.map_id) {
      // The chain's records go behind the kept items.
      const std::uint64_t used = items_at + std::uint64_t{kept} * sizeof(MDB_route_map_item);
      std::uint8_t* chain_at = mdb::route::AlignedAt(r->work_memory, static_cast<std::uint32_t>(used));
      const std::uint64_t chain_off = static_cast<std::uint64_t>(chain_at - static_cast<std::uint8_t*>(r->work_memory));
      // The chain gets whatever the kept items leave, possibly nothing; with no room DetailChain
      // returns false and direct becomes 0.
      const std::uint32_t room = chain_off < size ? static_cast<std::uint32_t>((size - chain_off) / sizeof(mdb::route::ChainMap)) : 0;
      *direct = mdb::route::DetailChain(r, MDB_route_box_around(&start, radius), MDB_route_box_around(&goal, radius),
                                        reinterpret_cast<mdb::route::ChainMap*>(chain_at), room)
                      ? 1
                      : 0;
    }
    *bridge_open = 1;
    *bridge_out = bridge;
    return done(MDB_OK);
  }
  *bridge_item = MDB_route_map_item{};
  return done(fail(MDB_OK));
}
