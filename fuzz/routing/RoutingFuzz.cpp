// libFuzzer target: a NOD subfile from arbitrary bytes, read node by node
// through the group, node, arc and link readers with and without caches
// (with the caches, a side attribute replaces the speed where the links
// carry alternative attributes),
// and the restriction conditions and vehicle limits after each arc list;
// then the node's restriction records (conditions, speed limits, the
// stretches to its arcs' targets, charges), and a label store over a small
// buffer driven by the input's bytes. The same bytes are read as a
// junction-view subfile (index entries, maps, roads) and as roads' exit and
// sign tables (each road's tables at an offset the input's bytes choose).
// Last routes from the first node that reads to the next ones, searched,
// extracted and assembled in a small work memory, so that a network whose
// arcs lead round in circles meets every loop of the route's steps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RoutingFuzz.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

void Restrictions(const MDB_route_map_desc* desc, const MDB_route_group& group, MDB_route_node& node,
                  MDB_route_arc* arcs, std::uint32_t count, std::uint32_t restr) {
  MDB_route_params params;
  MDB_route_params_init(&params);
  params.alternative_model = 1;
  const MDB_date date{6, 2, 2026};
  const std::uint16_t minutes = 480;
  params.departure_date = &date;
  params.departure_time = &minutes;
  MDB_route_ctx when{};
  when.params = &params;
  when.class0_factor = 1;
  when.date = &date;
  when.minutes = minutes;
  MDB_route_restr_iter it;
  MDB_route_restr rec;
  int st = MDB_route_restr_first(desc, nullptr, &group, node.id, restr, &it, &rec);
  for (int guard = 0; st == MDB_OK && guard < 64; ++guard) {
    bool in_force = false;
    MDB_route_restr_in_force(&when, desc, &rec, &in_force);
    MDB_route_limit limit{};
    MDB_route_read_limit(desc, rec.kind, static_cast<std::uint8_t>(rec.subtype), rec.value_flag, rec.value_pos,
                         rec.area_end, &limit);
    MDB_route_restr_skipped(&params, &rec, &limit, count ? &arcs[0] : nullptr);
    MDB_route_restriction_penalty(&rec, &when, &limit);
    st = MDB_route_restr_next(&it, &rec);
  }
  node.flags |= 0x10;  // read the records even where the flag says none
  std::uint32_t zones[3];
  MDB_route_charges charges{0, zones, 0, 3};
  for (std::uint32_t i = 0; i < count && i < 4; ++i) {
    MDB_route_arc_speed_limit(&when, desc, &node, &group, restr, &arcs[i]);
    MDB_route_collect_charges(&when, desc, &node, &group, restr, node.id, arcs[i].target, &charges);
    MDB_route_segment_eval seg{};
    if (arcs[i].target != MDB_ROUTE_NO_NODE)
      MDB_route_segment_restrictions(&params, desc, node.id, arcs[i].target, &seg);
  }
}

// Labels opened, closed and compacted over a buffer exactly as long as
// asked, so that the sanitizer sees a write past it.
void LabelStore(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  MDB_route_params params;
  MDB_route_params_init(&params);
  params.hash_bits = data[0] & 3;
  params.max_maps = 2;
  const std::uint32_t bytes = 200 + (data[1] & 0x3F) * 40u;
  std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[bytes]);
  MDB_route_ctx ctx{};
  if (MDB_route_ctx_init(&ctx, &params, memory.get(), bytes) != MDB_OK) return;
  std::vector<MDB_route_label*> open[2];
  for (std::size_t i = 2; i + 2 < size && i < 4096; i += 3) {
    const int dir = data[i] & 1;
    switch (data[i] >> 1 & 3) {
      case 0:
      case 1:
        if (MDB_route_label* l = MDB_route_label_alloc(&ctx, dir)) {
          l->node = data[i + 1] & 0x1F;
          l->pred = data[i + 2] & 0x1F;
          l->pred2 = data[i + 2] >> 5;
          l->arc = static_cast<std::uint8_t>(data[i + 1] >> 5);
          l->cost = data[i + 2];
          l->store_flags = static_cast<std::uint16_t>((data[i] & 0xF0) << 8 | (data[i + 1] & 7) |
                                                      (dir ? MDB_LABEL_BACKWARD : 0));
          open[dir].push_back(l);
        }
        break;
      case 2:
        if (!open[dir].empty()) {
          MDB_route_label_close(&ctx, dir, open[dir].back());
          open[dir].pop_back();
        }
        break;
      default:
        MDB_route_compact(&ctx);
        break;
    }
  }
}

// The boundary tables the NOD header locates, the node section read as
// boundary tables, and the walks along roads that the junction and
// look-ahead costs make.
void Walks(const MDB_route_map_desc* desc, MDB_route_ctl* ctl, const MDB_route_node& node,
           const MDB_route_arc* arcs, std::uint32_t count) {
  MDB_route_params params;
  MDB_route_params_init(&params);
  MDB_route_costs costs;
  MDB_route_costs_init(&costs, &params);
  MDB_route_map_desc tables = *desc;
  tables.boundary_start[0] = desc->node_start;
  tables.boundary_length[0] = desc->node_length;
  tables.boundary_start[1] = desc->node_start + (node.id & 0xFF);
  tables.boundary_length[1] = desc->node_length / 2;
  tables.boundary_entry_size = static_cast<std::uint16_t>(node.id % 13);
  tables.boundary_precision = node.flags & 1;
  tables.boundary_level = node.flags & 7;
  const scposn_type at{node.lat, node.lon};
  std::int32_t found = 0;
  MDB_route_boundary_lookup(desc, &at, &found, node.flags & 7);
  MDB_route_boundary_lookup(&tables, &at, &found, node.flags & 7);
  for (std::uint32_t i = 0; i < count && i < 2; ++i) {
    std::uint32_t cost = 0;
    MDB_route_second_junction(&costs, desc, ctl, arcs[i].target, arcs[i].road,
                              (arcs[i].flags & MDB_ARC_AGAINST) != 0, &cost);
    MDB_route_chain_ref start{static_cast<std::int32_t>(node.id),
                              static_cast<std::int32_t>(arcs[i].road & 0xFFFFFF), desc->map_id, at};
    MDB_route_chain_ref ref{-1, static_cast<std::int32_t>(arcs[count - 1].road & 0xFFFFFF),
                            desc->map_id, at};
    std::uint8_t result = 0;
    MDB_route_look_ahead(&start, &ref, static_cast<int>(i), 0, desc, &costs, ctl, &result);
  }
}

void Exercise(const MDB_route_map_desc* desc, MDB_route_ctl* ctl) {
  const std::uint64_t nodes = std::uint64_t{desc->node_length} >> desc->node_shift;
  for (std::uint32_t id = 0; id < nodes && id < routingfuzz::kMaxNodes; ++id) {
    MDB_route_group group{};
    MDB_route_node node{};
    node.id = id;
    if (MDB_route_read_node(desc, &group, &node, ctl) != MDB_OK) continue;
    MDB_route_arc arcs[32];
    std::uint32_t count = 0, restr = 0;
    const int st = MDB_route_read_arcs(desc, ctl, &node, &group, 0, arcs, 30, &count, &restr,
                                       nullptr, nullptr, true);
    for (std::uint32_t i = 0; i < count; ++i) {
      MDB_route_arc_road(desc, &group, &arcs[i], ctl);
      std::uint32_t target = 0;
      MDB_route_group_target(desc, &group, arcs[i].index, &target);
    }
    if (count > 1) MDB_route_straight_arc(arcs, count, 0);
    Walks(desc, ctl, node, arcs, count);
    if (st != MDB_OK) continue;
    const std::uint32_t end = desc->node_start + desc->node_length;
    MDB_route_condition items[8];
    std::uint32_t n = 0, next = 0;
    MDB_route_read_conditions(desc, restr, end, items, 8, &n, &next);
    MDB_route_limit limit{};
    MDB_route_read_limit(desc, 15, static_cast<std::uint8_t>(id << 4 | 1), 1, restr, end, &limit);
    Restrictions(desc, group, node, arcs, count, restr);
  }
}

void JunctionViews(const mpl::MemoryFiles_t& files) {
  MDB_jcv_ctx ctx{};
  if (MDB_file_open(files.GetPlatform(), &ctx.file, routingfuzz::kViews) != 0) return;
  if (MDB_jcv_open(&ctx) == MDB_OK) {
    for (std::uint32_t i = 0; i < ctx.entry_count && i < 64; ++i) {
      MDB_jcv_entry e{};
      if (MDB_jcv_read_entry(&ctx, i, &e) != MDB_OK) continue;
      MDB_jcv_entry found{};
      MDB_jcv_select_map(e.key, &ctx, &found, nullptr, nullptr);
      MDB_jcv_reader r{};
      for (std::uint32_t road = e.base_road; road < e.base_road + 64; ++road) {
        if (MDB_jcv_select_road(&ctx, &e, road, &r) != MDB_OK) continue;
        MDB_jcv_record rec{};
        int st = MDB_jcv_first_record(&ctx, &r, &rec);
        for (int guard = 0; st == MDB_OK && guard < 64; ++guard) st = MDB_jcv_next_record(&ctx, &r, &rec);
      }
    }
  }
  MDB_file_close(&ctx.file);
}

int AnyMapIsTheInput(void* data, std::uint32_t, const MDB_route_map_desc** desc) {
  *desc = static_cast<const MDB_route_map_desc*>(data);
  return 0;
}

// The element lists of the views' records, read over the input's network
// (every map id of a switch is the input's map again).
void JunctionElements(const mpl::MemoryFiles_t& files, const MDB_route_map_desc* desc) {
  MDB_jcv_ctx ctx{};
  if (MDB_file_open(files.GetPlatform(), &ctx.file, routingfuzz::kViews) != 0) return;
  if (MDB_jcv_open(&ctx) == MDB_OK) {
    for (std::uint32_t i = 0; i < ctx.entry_count && i < 16; ++i) {
      MDB_jcv_entry e{};
      if (MDB_jcv_read_entry(&ctx, i, &e) != MDB_OK) continue;
      MDB_jcv_reader r{};
      for (std::uint32_t road = e.base_road; road < e.base_road + 16; ++road) {
        if (MDB_jcv_select_road(&ctx, &e, road, &r) != MDB_OK) continue;
        MDB_jcv_record rec{};
        int st = MDB_jcv_first_record(&ctx, &r, &rec);
        for (int guard = 0; st == MDB_OK && guard < 16; ++guard) {
          MDB_jcv_element_reader er{};
          MDB_jcv_element el{};
          int es = MDB_jcv_first_element(&ctx, &rec, e.key, AnyMapIsTheInput, const_cast<MDB_route_map_desc*>(desc),
                                         &er, &el);
          for (int k = 0; es == MDB_OK && k < 64; ++k) es = MDB_jcv_next_element(&ctx, &er, &el);
          st = MDB_jcv_next_record(&ctx, &r, &rec);
        }
      }
    }
  }
  MDB_file_close(&ctx.file);
}

struct TablesInput {
  MDB_file_hndl_type file;
  std::uint32_t size;
};

int FindFuzzRoad(void* data, std::uint32_t road, std::uint32_t* offset, std::uint8_t* tables) {
  const auto* in = static_cast<const TablesInput*>(data);
  if (in->size == 0) return 3;
  *offset = (road * 7u) % in->size;
  return MDB_road_tables_at(in->file, offset, tables);
}

void RoadTables(const mpl::MemoryFiles_t& files, std::uint32_t size) {
  TablesInput in{};
  if (MDB_file_open(files.GetPlatform(), &in.file, routingfuzz::kViews) != 0) return;
  in.size = size;
  MDB_road_table_src src{in.file, FindFuzzRoad, &in, 5, nullptr};
  for (std::uint32_t road = 0; road < 32; ++road) {
    MDB_road_exit_iter it{};
    it.road = road;
    it.to = 0xFFFF;
    int st = MDB_road_exit_first(&src, &it);
    for (int guard = 0; st == MDB_OK && guard < 64; ++guard) {
      std::uint32_t items[20], count = 0;
      if (MDB_road_sign_read(&src, &it.entry, items, 20, &count) == MDB_OK)
        for (std::uint32_t k = 0; k < count; ++k) {
          char text[16];
          if (MDB_sign_item_kind(items[k]) == 0) MDB_sign_item_text(nullptr, items[k], text, sizeof text, false, 0);
        }
      st = MDB_road_exit_next(&src, &it);
    }
  }
  MDB_file_close(&in.file);
}

// Routes from the first node that reads to each of the next few: an offset
// inside a record may read as a node too, so the network's own last node
// is not simply the last that reads.
void Route(MDB_route_map_desc desc) {
  constexpr std::size_t kGoals = 16;
  const std::uint64_t nodes = std::uint64_t{desc.node_length} >> desc.node_shift;
  std::vector<MDB_route_node> found;
  for (std::uint32_t id = 0; id < nodes && id < routingfuzz::kMaxNodes && found.size() <= kGoals; ++id) {
    MDB_route_group group{};
    MDB_route_node node{};
    node.id = id;
    if (MDB_route_read_node(&desc, &group, &node, nullptr) == MDB_OK) found.push_back(node);
  }
  if (found.size() < 2) return;
  desc.family = 17;
  desc.product_code = 1;
  desc.bounds = MDB_rect_type{0x7FFFFFF, 0x7FFFFFF, -0x7FFFFFF, -0x7FFFFFF};
  const MDB_route_end_point start = MDB_route_node_end(desc.map_id, found[0].id, found[0].lat, found[0].lon);
  constexpr std::uint32_t kWork = 1u << 18;
  std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[kWork]);
  for (std::size_t k = 1; k < found.size(); ++k) {
    const MDB_route_end_point goal = MDB_route_node_end(desc.map_id, found[k].id, found[k].lat, found[k].lon);
    MDB_route_params params;
    MDB_route_params_init(&params);
    MDB_route_stats stats{};
    MDB_route_setup(&desc, &start, &desc, &goal, nullptr, memory.get(), kWork, &params, &stats, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  LabelStore(data, size);
  mpl::MemoryFiles_t files(routingfuzz::kPageSizes[data[0] & 7]);
  files.Put(std::string(routingfuzz::kName) + ".NOD",
            std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  files.Put(routingfuzz::kViews, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  JunctionViews(files);
  RoadTables(files, static_cast<std::uint32_t>(size - 1));
  MDB_nod_info_type nod{};
  if (MDB_nod_read_header(&nod, routingfuzz::kName, files.GetPlatform(), nullptr, 0) == MDB_OK) {
    MDB_route_map_desc desc;
    if (MDB_route_desc_from_nod(&desc, &nod, 1, static_cast<std::uint8_t>(data[0] >> 3)) == MDB_OK) {
      Exercise(&desc, nullptr);
      JunctionElements(files, &desc);
      MDB_route_group groups[3];
      MDB_route_link links[4];
      MDB_route_ctl ctl;
      MDB_route_ctl_init(&ctl, groups, 3, links, 4);
      ctl.side_attribute = static_cast<std::uint8_t>(1 + (data[0] >> 7));
      Exercise(&desc, &ctl);
      Route(desc);
    }
  }
  MDB_nod_close(&nod);
  return 0;
}
