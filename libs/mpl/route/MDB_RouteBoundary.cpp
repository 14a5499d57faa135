// Boundary continuation of the route search: the boundary-node tables that
// tell where a road leaving one map goes on in a neighbouring map.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

constexpr std::uint32_t kBoundaryFields = 9;

// The entries of a boundary table: in place where the file is held in
// memory, elsewhere through the file's page window where it offers one (a
// lookup's probes mostly fall into the page of an earlier probe, so most of
// them cost no call into the file). The caller has checked the whole table
// against the file's size, so an entry read needs no bounds of its own.
class TableEntries {
 public:
  TableEntries(MDB_file_hndl_type file, const std::uint8_t* whole) : file_(file), whole_(whole) {}

  // The `n` bytes at `pos`, or null when the file refuses them.
  const std::uint8_t* At(std::uint64_t pos, std::uint32_t n) {
    if (whole_) return whole_ + pos;
    if (window_ && pos >= window_at_ && pos + n <= window_at_ + window_size_) return window_ + (pos - window_at_);
    window_ = nullptr;
    if (windows_ && MDB_file_seek(file_, static_cast<std::int64_t>(pos), 0) == static_cast<std::int64_t>(pos)) {
      const std::uint8_t* data = nullptr;
      std::uint32_t before = 0;
      const std::uint32_t after = MDB_file_get_window(file_, &data, &before);
      if (after >= n && before >= 1) {
        window_ = data - (before - 1);
        window_at_ = pos - (before - 1);
        window_size_ = after + before - 1;
        return data;
      }
    }
    windows_ = false;
    if (MDB_file_read(file_, static_cast<std::int64_t>(pos), bytes_, n)) return nullptr;
    return bytes_;
  }

 private:
  MDB_file_hndl_type file_;
  const std::uint8_t* whole_;  // all of the file, or null
  bool windows_ = true;  // false once the file has offered no window
  const std::uint8_t* window_ = nullptr;
  std::uint64_t window_at_ = 0;
  std::uint32_t window_size_ = 0;
  std::uint8_t bytes_[kBoundaryFields + 2] = {};
};

// A position as one number that orders as the table does, by longitude and
// then latitude: both are below 2^31 in size, so the latitude moved above 0
// fills the low 32 bits and one comparison decides.
inline std::int64_t TableKey(std::int64_t lon, std::int64_t lat) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lon) << 32 |
                                   static_cast<std::uint64_t>(lat + (std::int64_t{1} << 31)));
}

std::uint32_t PrecisionBits(const MDB_route_map_desc* d) {
  if (!d->boundary_precision) return 0;
  const std::uint32_t g = (d->format_flags >> 10) & 7;
  return g < 4 ? 4 : g;
}

}  // namespace
}  // namespace mdb::route

int MDB_route_boundary_lookup(const MDB_route_map_desc* desc, const scposn_type* position,
                              std::int32_t* node, std::uint32_t level) {
  *node = -1;
  const int table = level >= desc->boundary_level && desc->boundary_length[1] != 0 ? 1 : 0;
  const std::uint64_t start = desc->boundary_start[table];
  const std::uint32_t entry_size = desc->boundary_entry_size;
  const std::uint32_t g = mdb::route::PrecisionBits(desc);  // 0 without precision bytes
  if (entry_size == 0) return MDB_FAIL;
  const std::uint32_t extra = g ? (2 * g + 7) / 8 : 0;
  const std::uint32_t fields = mdb::route::kBoundaryFields + extra;
  if (entry_size < fields) return MDB_FAIL;
  const std::uint32_t count = desc->boundary_length[table] / entry_size;
  if (count == 0) return 3;
  std::uint64_t size = 0;
  const std::uint8_t* whole = MDB_file_bytes(desc->node_file, &size);
  if (!whole) {
    const std::int64_t piecewise = MDB_file_size(desc->node_file);
    if (piecewise < 0) return MDB_FAIL;
    size = static_cast<std::uint64_t>(piecewise);
  }
  if (start + std::uint64_t{count} * entry_size > size || count > 0x7FFFFFFFu) return MDB_FAIL;
  // The table holds the coordinate only to its precision: the bits below it
  // are not compared.
  const std::uint32_t keep = 8 - g;
  const std::int64_t key = mdb::route::TableKey((std::int64_t{position->lon} >> keep) << keep,
                                                (std::int64_t{position->lat} >> keep) << keep);
  // Entries ordered by longitude, then latitude.
  mdb::route::TableEntries entries(desc->node_file, whole);
  std::int64_t lo = 0, hi = std::int64_t{count} - 1;
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    const std::uint8_t* b = entries.At(start + std::uint64_t(mid) * entry_size, fields);
    if (!b) return MDB_FAIL;
    using mdb::route::Le;
    using mdb::route::SignExtend;
    std::int64_t e_lon = std::int64_t{SignExtend(Le(b, 3), 24)} * 256;
    std::int64_t e_lat = std::int64_t{SignExtend(Le(b + 3, 3) & 0x7FFFFF, 23)} * 256;
    if (g) {
      const std::uint32_t bits = Le(b + mdb::route::kBoundaryFields, static_cast<int>(extra));
      e_lon += std::int64_t{bits & ((1u << g) - 1)} << (8 - g);
      e_lat += std::int64_t{(bits >> g) & ((1u << g) - 1)} << (8 - g);
    }
    const std::int64_t e_key = mdb::route::TableKey(e_lon, e_lat);
    if (key == e_key) {
      *node = static_cast<std::int32_t>(Le(b + 6, 3));
      return MDB_OK;
    }
    if (key < e_key)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return 3;
}

int MDB_route_continuation_arcs(const MDB_route_end_point* end, std::uint32_t* added,
                                MDB_route_arc* arcs, std::uint32_t capacity,
                                const MDB_route_map_desc* desc, std::uint32_t level,
                                const scposn_type* boundary, const MDB_route_costs* costs,
                                MDB_route_ctl* ctl) {
  const std::int32_t nodes[2] = {end->node_a, end->node_b};
  for (int i = 0; i < 2; ++i) {
    if (nodes[i] < 0) continue;
    MDB_route_group group{};
    MDB_route_node node{};
    node.id = static_cast<std::uint32_t>(nodes[i]);
    if (int st = MDB_route_read_node(desc, &group, &node, ctl)) return st;
    const std::uint32_t top = MDB_route_max_arc_level(&node);
    if (top < level) continue;
    if (*added >= capacity) return 2;
    MDB_route_arc& arc = arcs[(*added)++];
    arc = MDB_route_arc{};
    arc.target = node.id;
    arc.road = end->road >= 0 ? static_cast<std::uint32_t>(end->road) : 0xFFFFFFu;
    arc.index = 255;
    arc.flags = top << MDB_ARC_LEVEL_SHIFT | top << MDB_ARC_ROAD_CLASS_SHIFT;
    if (i == 1 && end->road >= 0) arc.flags |= MDB_ARC_AGAINST;
    const scposn_type at{node.lat, node.lon};
    arc.length = MDB_route_distance(boundary, &at, costs->lon_scale);
    arc.heading = MDB_route_heading(boundary, &at);
  }
  return MDB_OK;
}

std::uint32_t MDB_route_keep_continuations(const MDB_route_arc* own, std::uint32_t own_count,
                                           MDB_route_arc* continuations, std::uint32_t count) {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const MDB_route_arc& c = continuations[i];
    bool parallel = c.length == 0;
    for (std::uint32_t k = 0; k < own_count && !parallel; ++k) {
      if (own[k].target == MDB_ROUTE_NO_NODE) continue;
      const std::uint8_t d = static_cast<std::uint8_t>(c.heading - own[k].heading);
      parallel = d <= 32 || d >= 256 - 32;
    }
    if (!parallel) continuations[kept++] = c;
  }
  return kept;
}

namespace mdb::route {
namespace {

constexpr std::uint16_t kMainRoadTypes[] = {1, 2, 3, 4, 5, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
constexpr std::uint32_t kCrossingRadius = 100;  // metres
constexpr std::uint8_t kOtherProductLimit = 3;  // continuations per direction at level 0
constexpr std::uint32_t kLookupOffset = 10;     // metres along the heading
constexpr std::uint32_t kTableWalk = 256;       // maps of the table looked at

// InRect of the entry's box (MDB_route_slot_bounds) in the box's own units
// of 2^16: the low bits of the position cannot decide, the box's edges
// cover whole units. Asked for every map of the table at every
// continuation.
bool InSlotBox(const MDB_route_slot_entry* e, const scposn_type& p) {
  const std::int32_t lat = p.lat >> 16;
  if (lat > e->box[0] || lat < e->box[2]) return false;
  const auto unit = [](std::int32_t v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16); };
  const std::uint16_t west = static_cast<std::uint16_t>(e->box[3]);
  const std::uint16_t span = static_cast<std::uint16_t>(static_cast<std::uint16_t>(e->box[1]) - west);
  return static_cast<std::uint16_t>(unit(p.lon) - west) <= span;
}

bool SameGroup(const MDB_route_map_desc* a, const MDB_route_map_desc* b) {
  return a->product_code == b->product_code && a->family == b->family;
}

// The boundary table of `desc` holds the position: its node into end->node_a.
int TableNode(const MDB_route_map_desc* desc, const scposn_type& at, std::uint32_t level,
              MDB_route_end_point* end, bool* found) {
  *found = false;
  if (!InRect(desc->bounds, at)) return MDB_OK;
  std::int32_t node = -1;
  const int st = MDB_route_boundary_lookup(desc, &at, &node, level);
  if (st == 3) return MDB_OK;
  if (st) return st;
  end->node_a = node;
  *found = true;
  return MDB_OK;
}

// A spare descriptor the other direction's start rules out: that direction
// starts in the bridge map and this map holds its origin.
bool ExcludedSpare(const MDB_route_ctx* ctx, int other, const MDB_route_map_desc* d) {
  return ctx->starts_in_bridge[other] && InRect(d->bounds, ctx->origin[other]);
}

// The road at the position in the map of `desc`, opened in the lookup
// context; an open or snapping failure counts as none.
bool RoadIn(MDB_route_ctx* ctx, MDB_work_area_tag_type* map, const MDB_route_map_desc* desc,
            const scposn_type& at, std::uint32_t radius, bool extended, std::uint8_t heading,
            bool heading_valid, MDB_route_end_point* end) {
  if (!map || MDB_route_open_desc_map(desc, map) != MDB_OK) return false;
  *end = MDB_route_end_point{};
  return MDB_route_find_crossing_road(ctx->params, ctx->shape, map, desc, &at, end, 0, heading, heading_valid,
                                      radius, extended, true) == MDB_OK &&
         (end->node_a >= 0 || end->node_b >= 0);
}

// The maps of the table whose box holds the position, in recently used
// order as it stood when asked (the first kTableWalk of them): each of the
// current map's product and family whose boundary table (chosen by `level`)
// holds the position goes to `same` with its slot and its node there, until
// `same` answers true; those of another product go to `other` by slot. A
// fetch moves a map to the front but leaves the entries behind it as they
// were, so that the walk goes on as it began. 0 or a read status.
template <typename Same, typename Other>
int WalkTableAt(MDB_route_ctx* ctx, const MDB_route_map_desc* current, const scposn_type& at, std::uint32_t level,
                Same same, Other other) {
  std::uint32_t listed = 0;
  for (const MDB_route_slot_entry* e = ctx->maps.recent; e && listed < kTableWalk;) {
    const MDB_route_slot_entry* const next = e->next;
    const std::uint16_t s = static_cast<std::uint16_t>(e->slot);
    if (e->map_id != current->map_id && s != ctx->bridge_slot && InSlotBox(e, at)) {
      ++listed;
      if (e->product_code == current->product_code && e->family == current->family) {
        if (const MDB_route_map_desc* d = MDB_route_get_map(ctx, s, true)) {
          MDB_route_end_point end{};
          bool found = false;
          if (const int st = TableNode(d, at, level, &end, &found)) return st;
          if (found && same(s, static_cast<std::uint32_t>(end.node_a))) return MDB_OK;
        }
      } else {
        other(s);
      }
    }
    e = next;
  }
  return MDB_OK;
}

}  // namespace
}  // namespace mdb::route

std::uint32_t MDB_route_boundary_places(MDB_route_ctx* ctx, const MDB_route_map_desc* current,
                                        const scposn_type* at, std::uint32_t level, std::uint16_t* slots,
                                        std::uint32_t* nodes, std::uint32_t capacity, int* status) {
  std::uint32_t n = 0;
  *status = mdb::route::WalkTableAt(
      ctx, current, *at, level,
      [&](std::uint16_t slot, std::uint32_t node) {
        if (n < capacity) {
          slots[n] = slot;
          nodes[n] = node;
          ++n;
        }
        return n >= capacity;
      },
      [](std::uint16_t) {});
  return n;
}

scposn_type MDB_route_offset_position(const scposn_type* p, std::uint8_t heading, std::uint32_t metres) {
  const std::int64_t r = std::int64_t{metres} * 107;
  const std::int32_t angle = static_cast<std::int32_t>(std::uint32_t{heading} << 24);
  const std::int64_t north = (r * MDB_cos(angle)) >> 31;
  const std::int64_t east = (r * MDB_cos(static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) - 0x40000000u))) >> 31;
  std::int32_t c = MDB_cos(p->lat);
  if (c == 0) c = 1;
  const std::int64_t dlon = (east << 31) / c;
  scposn_type out;
  out.lat = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{p->lat} + north, -0x40000000, 0x40000000));
  out.lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lon) + static_cast<std::uint32_t>(dlon));
  return out;
}

int MDB_route_open_desc_map(const MDB_route_map_desc* desc, MDB_work_area_tag_type* map) {
  if (!desc || !map) return MDB_FAIL;
  if (map->map_id == desc->map_id && MDB_file_is_open(map->tre.file)) return MDB_OK;
  MDB_close_map(map);
  if (int st = MDB_open_map(map, desc->map_name, nullptr, desc->platform)) return st;
  MDB_select_level(map, 24, 0);
  return MDB_OK;
}

int MDB_route_find_crossing_road(const MDB_route_params* params, MDB_uline_type* shape,
                                 MDB_work_area_tag_type* map, const MDB_route_map_desc* desc,
                                 const scposn_type* position, MDB_route_end_point* road,
                                 std::uint8_t mode, std::uint8_t heading, bool heading_valid,
                                 std::uint32_t radius, bool extended, bool keep_nodes) {
  if (!map || !desc || !shape) return MDB_FAIL;
  const mpl::FeatureTypeFilter_t saved = map->search.line_filter;
  std::uint32_t n = 0;
  const std::uint16_t* types = extended ? MDB_routable_line_types(&n) : mdb::route::kMainRoadTypes;
  if (!extended) n = sizeof mdb::route::kMainRoadTypes / sizeof mdb::route::kMainRoadTypes[0];
  MDB_filter_set_types(&map->search.line_filter, types, nullptr, n);
  MDB_route_snap_query q{};
  q.lat = position->lat;
  q.lon = position->lon;
  q.radius = radius;
  q.side_selector = mode;
  q.heading = heading;
  q.heading_valid = heading_valid ? 1 : 0;
  q.snap_option = 1;
  q.params = params;
  MDB_nearest_line_type cand{};
  const int st = MDB_route_snap(map, desc, &q, shape, 0x7FFF, &cand, road);
  if (st == MDB_OK && keep_nodes) {
    if (!(road->flags & MDB_END_SIDE_A)) road->node_a = -1;
    if (!(road->flags & MDB_END_SIDE_B)) road->node_b = -1;
  }
  map->search.line_filter = saved;
  return st;
}

int MDB_route_map_list_entry(const MDB_route_map_list* list, MDB_route_map_list_item* entry,
                             std::uint32_t index) {
  if (!list || index >= list->count) return 3;
  if (index < 4) {
    *entry = list->first[index];
    return MDB_OK;
  }
  if (list->record_size == 0) return MDB_FAIL;
  std::uint8_t b[sizeof(MDB_route_map_list_item)] = {};
  const std::uint32_t n = std::min<std::uint32_t>(list->record_size, sizeof b);
  const std::int64_t at = std::int64_t{list->offset} + std::int64_t{index} * list->record_size;
  if (int st = MDB_file_read(list->file, at, b, n)) return st;
  *entry = MDB_route_map_list_item{};
  entry->map_id = mdb::route::Le(b, 4);
  std::memcpy(entry->data, b + 4, sizeof entry->data);
  return MDB_OK;
}

int MDB_route_continue_at_boundary(MDB_route_ctx* ctx, int dir, MDB_route_arc* arc_out,
                                   std::uint32_t capacity, const MDB_route_node* boundary,
                                   std::uint32_t level, std::uint32_t level_for_tables,
                                   const MDB_route_map_desc* current, std::uint32_t* added,
                                   std::uint16_t* slot_out, std::uint8_t heading, bool heading_valid,
                                   bool* by_road, bool new_maps_only) {
  *added = 0;
  if (by_road) *by_road = false;
  MDB_route_end_point end{};
  end.node_a = end.node_b = -1;
  end.road = -1;
  const scposn_type at{boundary->lat, boundary->lon};
  const int other = dir ? 0 : 1;
  MDB_route_map_table* t = &ctx->maps;
  int status = MDB_OK;
  bool found = false;
  std::uint16_t slot = 0xFFFF;

  // The maps of the table whose box holds the position, in recently used
  // order as it stood when asked (the first kTableWalk of them): those of
  // this product are tried as they come, a fetch moving one to the front but
  // leaving the entries behind it as they were, so that a table found early
  // spares the rest of the walk; those of another product are noted in
  // order for the searches by road.
  std::uint16_t others[mdb::route::kTableWalk];
  std::uint32_t other_count = 0;
  // The first map of this product whose boundary table holds the position.
  if (!new_maps_only)
    status = mdb::route::WalkTableAt(
      ctx, current, at, level_for_tables,
      [&](std::uint16_t s, std::uint32_t node) {
        end.node_a = static_cast<std::int32_t>(node);
        slot = s;
        found = true;
        return true;
      },
      [&](std::uint16_t s) { others[other_count++] = s; });
  bool by_table = found;
  if (status) return status;

  std::uint32_t m = 0;
  MDB_route_map_desc* spare = ctx->spare_descs;
  std::int32_t chosen_spare = -1;
  if (!found) {
    const scposn_type query =
        heading_valid && ctx->lookup_map ? MDB_route_offset_position(&at, heading, mdb::route::kLookupOffset) : at;
    const std::uint16_t max_maps = ctx->params->max_maps;
    if (ctx->map_lookup_cb && spare && t->used < max_maps) {
      const std::uint32_t n = std::min<std::uint32_t>(ctx->params->spare_descriptors, max_maps - t->used);
      if (n) m = std::min(n, ctx->map_lookup_cb(&query, t, spare, n, current->product_code, ctx->map_lookup_ctx));
    }
    // A new map of this product.
    for (std::uint32_t i = 0; i < m && !found && !status; ++i) {
      if (!mdb::route::SameGroup(&spare[i], current) || mdb::route::ExcludedSpare(ctx, other, &spare[i])) continue;
      status = mdb::route::TableNode(&spare[i], at, level_for_tables, &end, &found);
      if (found) chosen_spare = static_cast<std::int32_t>(i);
    }
    by_table = found;
    const bool other_allowed = !new_maps_only && ctx->lookup_map &&
                               (level != 0 || ctx->other_product[dir] < mdb::route::kOtherProductLimit);
    // A map of the table of another product with a road at the position.
    for (std::uint32_t i = 0; i < other_count && !found && !status && other_allowed; ++i) {
      const MDB_route_map_desc* d = MDB_route_get_map(ctx, others[i], true);
      if (!d || !mdb::route::InRect(d->bounds, at)) continue;
      found = mdb::route::RoadIn(ctx, ctx->lookup_map, d, query, mdb::route::kCrossingRadius, level == 0, heading,
                                 heading_valid, &end);
      if (found) {
        slot = others[i];
        if (level == 0) ++ctx->other_product[dir];
      }
    }
    // A new map of another product.
    for (std::uint32_t i = 0; i < m && !found && !status && other_allowed; ++i) {
      if (mdb::route::SameGroup(&spare[i], current) || mdb::route::ExcludedSpare(ctx, other, &spare[i])) continue;
      found = mdb::route::RoadIn(ctx, ctx->lookup_map, &spare[i], query, mdb::route::kCrossingRadius, level == 0,
                                 heading, heading_valid, &end);
      if (found) {
        chosen_spare = static_cast<std::int32_t>(i);
        if (level == 0) ++ctx->other_product[dir];
      }
    }
    // The bridge map.
    if (!found && !status && !new_maps_only && ctx->bridge_map && ctx->bridge_slot != 0xFFFF &&
        level >= ctx->params->bridge_fallback_level && !ctx->direct) {
      const MDB_route_map_desc* d = MDB_route_get_map(ctx, ctx->bridge_slot, true);
      if (d) {
        const std::uint32_t radius = static_cast<std::uint32_t>(std::max(ctx->params->bridge_search_radius, 0));
        end = MDB_route_end_point{};
        found = MDB_route_find_crossing_road(ctx->params, ctx->shape, ctx->bridge_map, d, &query, &end, 0,
                                             heading, heading_valid, radius, false, true) == MDB_OK &&
                (end.node_a >= 0 || end.node_b >= 0);
        if (found) slot = ctx->bridge_slot;
      }
    }
    if (found && chosen_spare >= 0 && !status) {
      status = MDB_route_add_map(ctx, &spare[chosen_spare], &slot, true);
      if (status) found = false;
    }
    // The host's other descriptors hand their files back.
    for (std::uint32_t i = 0; i < m; ++i)
      if (static_cast<std::int32_t>(i) != chosen_spare || !found) MDB_route_desc_release(&spare[i]);
  }
  if (status) return status;
  if (found && (end.node_a >= 0 || end.node_b >= 0)) {
    const MDB_route_map_desc* d = MDB_route_get_map(ctx, slot, true);
    if (!d) return MDB_FAIL;
    if (int st = MDB_route_continuation_arcs(&end, added, arc_out, capacity, d, level, &at, &ctx->costs, &ctx->ctl))
      return st;
    *slot_out = slot;
    if (by_road) *by_road = !by_table;
  }
  return *added ? MDB_OK : 3;
}
