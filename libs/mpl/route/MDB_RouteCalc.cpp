// The route request: the engine's one entry. It chooses the maps and snaps
// the ends, runs set-up and search attempts, and when an attempt runs out of
// memory or finds no route, lowers the hierarchy, relaxes the routing rules
// one at a time and lets the bridge map join, until a route is found or
// nothing is left to try. The result moves to the head of the work memory.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

constexpr std::uint8_t kBanned = 255;
constexpr std::uint32_t kRouteLimitSlack = 10000;  // metres beyond twice the straight distance

std::uint8_t* Align8(void* p) {
  return reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(p) + 7) & ~std::uintptr_t{7});
}

// The road group of an end point (the index of its class weight).
int EndGroup(const MDB_route_end_point& e, const MDB_route_map_desc& d) {
  const std::uint32_t cls = (e.flags >> 6) & 7;
  if ((e.flags & (1u << 11)) || (cls == 4 && !(d.desc_flags & 1))) return 3;
  return cls == 0 ? 0 : cls <= 2 ? 1 : 2;
}

// Straight-line metres between the request's start and goal at their mean
// latitude.
std::uint32_t StraightMetres(const MDB_route_request* r) {
  const double dlat = static_cast<double>(static_cast<std::int64_t>(r->goal_lat) - r->start_lat);
  const std::int32_t dl = static_cast<std::int32_t>(static_cast<std::uint32_t>(r->goal_lon) - static_cast<std::uint32_t>(r->start_lon));
  const std::int32_t mean = static_cast<std::int32_t>((static_cast<std::int64_t>(r->start_lat) + r->goal_lat) / 2);
  const double dlon = static_cast<double>(dl) * MDB_cos(mean) / 2147483648.0;
  return static_cast<std::uint32_t>(std::sqrt(dlat * dlat + dlon * dlon) / 107.0);
}

// The engine's own steps.
int Choose(void*, MDB_route_request* r, MDB_route_map_item* item, MDB_work_area_tag_type** bridge,
           std::uint8_t* open, std::uint8_t* direct) {
  return MDB_route_choose_maps(r, item, bridge, open, direct, nullptr, nullptr);
}
int Attempt(void*, MDB_route_request* r, MDB_route_map_desc* sd, const MDB_route_end_point* s, MDB_route_map_desc* gd,
            const MDB_route_end_point* g, MDB_work_area_tag_type* bridge, void* memory, std::uint32_t size) {
  return MDB_route_setup(sd, s, gd, g, bridge, memory, size, r->params, &r->stats, r->map_lookup_cb,
                         r->map_lookup_ctx, r->progress_cb, r->progress_ctx, r->arc_cost_cb, r->arc_cost_data,
                         r->route_set, r->jcv_cb, r->jcv_ctx);
}
bool SnapInBridge(void*, MDB_route_request* r, MDB_route_snap_record* rec, MDB_route_map_item* item,
                  MDB_work_area_tag_type* bridge, int side) {
  return MDB_route_snap_end(r, rec, item, 1, bridge, side, true);
}

// The route set's place, kept across attempts.
struct SetMark {
  MDB_route_set* set;
  std::uint32_t count;
  std::int32_t index;
  void Save(MDB_route_set* s) {
    set = s;
    if (s) {
      count = s->count;
      index = s->index;
    }
  }
  void Restore() const {
    if (set) {
      set->count = count;
      set->index = index;
    }
  }
};

}  // namespace
}  // namespace mdb::route

using namespace mdb::route;

bool MDB_route_relax(MDB_route_request* r) {
  MDB_route_params* p = r ? r->params : nullptr;
  if (!p) return false;
  if (p->avoid_penalty == -1 && p->avoided_area_count > 0) {
    p->avoid_penalty = 1800;
    r->relax_flags |= 0x1;
    return true;
  }
  static constexpr std::uint16_t kGroupFlags[4] = {0x100, 0x80, 0x40, 0x200};
  bool any = false;
  for (int g = 0; g < 4; ++g)
    if (p->class_weights[g] == kBanned) {
      p->class_weights[g] = 254;
      r->relax_flags |= kGroupFlags[g];
      any = true;
    }
  if (any) return true;
  if (p->avoid_ferries) {
    p->avoid_ferries = 0;
    r->relax_flags |= 0x8;
    return true;
  }
  // The caller puts the toll weight back; a block that came with tolls
  // banned keeps them banned, and the rule is not offered twice.
  if (p->toll_weight == kBanned && !(r->relax_flags & 0x10)) {
    r->relax_flags |= 0x10;
    return true;
  }
  if (p->barred_arc_penalty == -1) {
    p->barred_arc_penalty = 600;
    r->relax_flags |= 0x2;
    return true;
  }
  if (p->prohibition_value != -1 && p->uturns_allowed) return false;
  if (!p->uturns_allowed) r->relax_flags |= 0x20;
  if (p->prohibition_value == -1) r->relax_flags |= 0x4;
  p->prohibition_value = 120;
  p->uturns_allowed = 1;
  return true;
}

int MDB_calc_route(MDB_route_request* r) { return MDB_route_calc(r, nullptr); }

namespace mdb::route {
namespace {

// One calculation's retry state, shared by its steps.
struct CalcRun {
  MDB_route_request* r;
  MDB_route_params* p;
  const MDB_route_calc_ops& own;
  bool walker;                       // pedestrian or bicycle
  std::uint8_t profile0, level0;     // what the retries come back to
  std::uint8_t saved_toll;
  bool toll_saved;
  SetMark mark{};                    // the route set's place
  MDB_route_map_item bridge_item{};
  MDB_work_area_tag_type* bridge = nullptr;
  std::uint8_t bridge_open = 0, direct = 0;
  std::uint8_t* setup_mem = nullptr;
  std::uint64_t setup_size = 0;
  std::uint32_t size = 0;            // of one attempt's memory
  bool raised = false;               // the pedestrian meeting raise was applied
};

// The parameters before the first attempt: a lower top level for walkers
// and banned major roads, no road preference where all weights are equal,
// and the ends' own road groups never banned when both lie on major roads.
void CalcPrepareParams(CalcRun& u) {
  MDB_route_request* r = u.r;
  MDB_route_params* p = u.p;
  const bool ban2 = p->class_weights[2] == kBanned, ban3 = p->class_weights[3] == kBanned;
  if (u.walker || ban2 || ban3) {
    if (ban2 && p->level_count > 2) p->level_count = 2;
    else if (p->level_count > 3) p->level_count = 3;
    if (r->adapt_speed && p->cost_mode == 1 && p->reference_speed > 6) p->reference_speed -= 6;
  }
  const std::uint8_t* w = p->class_weights;
  if (w[0] == w[1] && w[1] == w[2] && w[2] == w[3]) std::fill(p->class_weights, p->class_weights + 4, 0);
  const int gs = EndGroup(r->start_end, r->start_desc), gg = EndGroup(r->goal_end, r->goal_desc);
  if (gs >= 2 && gg >= 2) {
    if (p->class_weights[gs] == kBanned) p->class_weights[gs] = 0;
    if (p->class_weights[gg] == kBanned) p->class_weights[gg] = 0;
  }
}

// One more rule relaxed; the toll rule puts the caller's toll weight back.
bool CalcRelax(CalcRun& u) {
  if (!MDB_route_relax(u.r)) return false;
  if ((u.r->relax_flags & 0x10) && u.p->toll_weight == kBanned && u.toll_saved) u.p->toll_weight = u.saved_toll;
  return true;
}

// After an attempt out of memory: true when something was lowered or
// relaxed for another attempt.
bool CalcAfterNoRoom(CalcRun& u) {
  MDB_route_request* r = u.r;
  MDB_route_params* p = u.p;
  if (u.walker && !u.raised && p->level_raise_option == 0) {
    u.raised = true;
    p->level_raise_option = 1;
    p->meetings_wanted = static_cast<std::uint8_t>(std::min(255, p->meetings_wanted + (p->meetings_wanted + 1) / 2));
    return true;
  }
  if (p->level_profile > 0) {
    --p->level_profile;
    if (r->adapt_speed && p->cost_mode == 1) {
      if (p->level_profile == 0 || u.walker || p->class_weights[3] == kBanned || p->class_weights[2] == kBanned) {
        if (p->reference_speed > 5) p->reference_speed -= 5;
      } else if (p->reference_speed > 2) {
        p->reference_speed -= 2;
      }
    }
    return true;
  }
  if (p->level_count < u.level0) {
    ++p->level_count;
    return true;
  }
  if (CalcRelax(u)) return true;
  if (u.direct && u.bridge_open) {
    u.direct = 0;
    return true;
  }
  return false;
}

// After an attempt without route: true when the bridge map joins, the
// hierarchy is lowered or a rule relaxed for another attempt.
bool CalcAfterNoRoute(CalcRun& u) {
  MDB_route_params* p = u.p;
  if (u.direct && u.bridge_open) {
    if (p->level_profile == u.profile0 && p->level_profile > 0) {
      --p->level_profile;
      if (u.r->adapt_speed && p->cost_mode == 1 && p->reference_speed > 3) p->reference_speed -= 3;
    } else {
      u.direct = 0;
    }
    return true;
  }
  return CalcRelax(u);
}

// The last try: the ends snapped again inside the bridge map, the start,
// then the goal, then both replaced. MDB_OK with the result at *result_at,
// else MDB_NO_ROUTE.
int CalcBridgeRetry(CalcRun& u, std::uint8_t** result_at) {
  MDB_route_request* r = u.r;
  const MDB_route_calc_ops& own = u.own;
  const MDB_route_map_item& bridge_item = u.bridge_item;
  MDB_work_area_tag_type* bridge = u.bridge;
  int status = MDB_NO_ROUTE;
  if (!u.bridge_open || u.p->alternative_model != 0 ||
      (r->start_desc.map_id == bridge_item.map_id && r->goal_desc.map_id == bridge_item.map_id) ||
      u.setup_size <= MDB_route_snap_bytes())
    return status;
  auto* rec = new (u.setup_mem) MDB_route_snap_record{};
  std::uint8_t* mem = u.setup_mem + MDB_route_snap_bytes();
  const std::uint32_t left = static_cast<std::uint32_t>(u.size - MDB_route_snap_bytes());
  const scposn_type s{r->start_lat, r->start_lon}, g{r->goal_lat, r->goal_lon};
  const std::int32_t radius = MDB_route_metres_to_units(static_cast<std::uint32_t>(std::max(r->snap_radius, 0)));
  rec->start_box = MDB_route_box_around(&s, radius);
  rec->goal_box = MDB_route_box_around(&g, radius);
  if (own.snap_in_bridge(own.data, r, rec, &u.bridge_item, bridge, 1)) {
    rec->saved = rec->end;
    rec->saved_extra = rec->chosen.label;
    if (own.snap_in_bridge(own.data, r, rec, &u.bridge_item, bridge, 0)) {
      MDB_route_end_point* bs = &rec->saved;
      MDB_route_end_point* bg = &rec->end;
      const std::uint32_t goal_extra = rec->chosen.label;
      auto run = [&](MDB_route_map_desc* sd, const MDB_route_end_point* se, MDB_route_map_desc* gd,
                     const MDB_route_end_point* ge) {
        ++r->attempt_count;
        u.mark.Restore();
        return own.attempt(own.data, r, sd, se, gd, ge, bridge, mem, left);
      };
      int st = MDB_NO_ROUTE;
      if (r->start_desc.map_id != bridge_item.map_id) {
        st = run(&rec->desc, bs, &r->goal_desc, &r->goal_end);
        if (st == 0) {
          r->start_end = *bs;
          r->start_extra = rec->saved_extra;
        }
      }
      if (st != 0 && r->goal_desc.map_id != bridge_item.map_id) {
        st = run(&r->start_desc, &r->start_end, &rec->desc, bg);
        if (st == 0) {
          r->goal_end = *bg;
          r->goal_extra = goal_extra;
        }
      }
      if (st != 0) {
        st = run(&rec->desc, bs, &rec->desc, bg);
        if (st == 0) {
          r->start_end = *bs;
          r->goal_end = *bg;
          r->start_extra = rec->saved_extra;
          r->goal_extra = goal_extra;
        }
      }
      if (st == 0) {
        status = 0;
        *result_at = Align8(mem);
      }
    }
  }
  MDB_route_desc_release(&rec->desc);
  MDB_poly_clear(&rec->line.poly);
  rec->~MDB_route_snap_record();
  return status;
}

// The attempts, until one finds a route or nothing is left to lower or
// relax; the accepted attempt's result at *result_at.
int CalcAttempts(CalcRun& u, std::uint8_t** result_at) {
  MDB_route_request* r = u.r;
  MDB_route_params* p = u.p;
  const MDB_route_calc_ops& own = u.own;
  for (std::uint32_t guard = 0;; ++guard) {
    if (guard > 64) return MDB_NO_ROUTE;
    ++r->attempt_count;
    u.mark.Restore();
    const int status = own.attempt(own.data, r, &r->start_desc, &r->start_end, &r->goal_desc, &r->goal_end,
                                   u.direct ? nullptr : u.bridge, u.setup_mem, u.size);
    if (u.raised && p->level_count == u.level0) p->level_raise_option = 0;
    if (status == 0) {
      if (r->attempt_count == 1 && r->stats.second_pass == 0 &&
          std::uint64_t{r->stats.block_bytes} + r->stats.slot_bytes + r->stats.fixed_bytes < u.size / 2 &&
          r->stats.top_level > 0) {
        const auto* h = reinterpret_cast<const MDB_route_result*>(Align8(u.setup_mem));
        const std::uint64_t d = StraightMetres(r);
        if (h->length > 2 * d + kRouteLimitSlack) {
          p->level_count = 0;
          if (p->reference_speed >= 5) p->reference_speed -= 4;
          continue;
        }
      }
      *result_at = Align8(u.setup_mem);
      return status;
    }
    if (status == MDB_NO_ROOM) {
      if (CalcAfterNoRoom(u)) continue;
      return MDB_SEARCH_NO_ROOM;
    }
    if (status == MDB_ABSENT) {
      if (CalcAfterNoRoute(u)) continue;
      return CalcBridgeRetry(u, result_at);
    }
    return status;  // any other status ends the calculation
  }
}

// The accepted result moves to the head of the work memory.
void CalcMoveResult(MDB_route_request* r, std::uint8_t* result_at) {
  auto* h = reinterpret_cast<MDB_route_result*>(result_at);
  const std::uint32_t bytes = static_cast<std::uint32_t>(sizeof(MDB_route_result) +
                                                         sizeof(MDB_route_crossing) * h->crossing_count +
                                                         sizeof(MDB_route_step) * h->step_count);
  std::uint8_t* to = Align8(r->work_memory);
  h->steps = reinterpret_cast<MDB_route_step*>(to + sizeof(MDB_route_result) +
                                               sizeof(MDB_route_crossing) * h->crossing_count);
  if (h->crossings) h->crossings = reinterpret_cast<MDB_route_crossing*>(to + sizeof(MDB_route_result));
  std::memmove(to, result_at, bytes);
  r->result = to;
  r->result_size = bytes;
}

}  // namespace
}  // namespace mdb::route

int MDB_route_calc(MDB_route_request* r, const MDB_route_calc_ops* ops) {
  if (!r) return MDB_FAIL;
  MDB_route_calc_ops own{Choose, Attempt, SnapInBridge, nullptr};
  if (ops) {
    if (ops->choose) own.choose = ops->choose;
    if (ops->attempt) own.attempt = ops->attempt;
    if (ops->snap_in_bridge) own.snap_in_bridge = ops->snap_in_bridge;
    own.data = ops->data;
  }
  // Everything the engine writes back starts cleared.
  r->start_end = MDB_route_end_point{};
  r->goal_end = MDB_route_end_point{};
  r->stats = MDB_route_stats{};
  r->result = nullptr;
  r->result_size = 0;
  r->start_extra = r->goal_extra = 0;
  r->relax_flags = 0;
  r->attempt_count = 0;
  MDB_route_params* p = r->params;
  if (!p || !r->work_memory || !r->enum_ctx || r->snap_radius == 0) return MDB_FAIL;
  // 1. What the retries come back to.
  CalcRun u{.r = r,
            .p = p,
            .own = own,
            .walker = p->vehicle_type == MDB_VEHICLE_PEDESTRIAN || p->vehicle_type == MDB_VEHICLE_BICYCLE,
            .profile0 = p->level_profile,
            .level0 = p->level_count,
            .saved_toll = p->toll_weight,
            .toll_saved = p->toll_weight > 1 && p->toll_weight != kBanned};
  if (u.toll_saved) p->toll_weight = kBanned;
  // 2. The route set's place.
  u.mark.Save(r->route_set);

  // 3. Maps and ends.
  int status = own.choose(own.data, r, &u.bridge_item, &u.bridge, &u.bridge_open, &u.direct);
  std::uint8_t* const head = AlignedAt(r->work_memory, 0);
  const std::uint64_t lead = static_cast<std::uint64_t>(head - static_cast<std::uint8_t*>(r->work_memory));
  u.setup_mem = head;
  u.setup_size = r->work_size > lead ? r->work_size - lead : 0;
  if (u.bridge) {
    u.setup_mem += MDB_route_bridge_bytes();
    u.setup_size = u.setup_size > MDB_route_bridge_bytes() ? u.setup_size - MDB_route_bridge_bytes() : 0;
  }
  std::uint8_t* result_at = nullptr;  // where the accepted attempt left its result

  if (!status) {
    // 4. The parameters.
    CalcPrepareParams(u);
    // 5, 6, 7. Attempts, and the bridge map retry.
    u.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(u.setup_size, 0xFFFFFFFFu));
    status = CalcAttempts(u, &result_at);
  }

  // 9. Clean-up.
  MDB_route_desc_release(&r->start_desc);
  MDB_route_desc_release(&r->goal_desc);
  if (u.bridge) MDB_route_bridge_close(u.bridge);
  if (status == 0 && result_at) CalcMoveResult(r, result_at);  // 8.
  else if (status == 0) status = MDB_NO_ROUTE;
  if (status == MDB_ABSENT) status = MDB_NO_ROUTE;
  if (MDB_route_set* set = r->route_set) {
    if (!set->refs) set->index = -1;
    else if (set->count > u.mark.count) std::sort(set->refs, set->refs + set->count);
  }
  return status;
}
