// libFuzzer target: a NOD subfile from arbitrary bytes, read node by node
// through the group, node, arc and link readers with and without caches
// (with the caches, a side attribute replaces the speed where the links
// carry alternative attributes),
// and the restriction conditions and vehicle limits after each arc list.

#include <cstddef>
#include <cstdint>
#include <string>

#include "RoutingFuzz.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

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
    if (st != MDB_OK) continue;
    const std::uint32_t end = desc->node_start + desc->node_length;
    MDB_route_condition items[8];
    std::uint32_t n = 0, next = 0;
    MDB_route_read_conditions(desc, restr, end, items, 8, &n, &next);
    MDB_route_limit limit{};
    MDB_route_read_limit(desc, 15, static_cast<std::uint8_t>(id << 4 | 1), 1, restr, end, &limit);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  mpl::MemoryFiles_t files(routingfuzz::kPageSizes[data[0] & 7]);
  files.Put(std::string(routingfuzz::kName) + ".NOD",
            std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  MDB_nod_info_type nod{};
  if (MDB_nod_read_header(&nod, routingfuzz::kName, files.GetPlatform(), nullptr, 0) == MDB_OK) {
    MDB_route_map_desc desc;
    if (MDB_route_desc_from_nod(&desc, &nod, 1, static_cast<std::uint8_t>(data[0] >> 3)) == MDB_OK) {
      Exercise(&desc, nullptr);
      MDB_route_group groups[3];
      MDB_route_link links[4];
      MDB_route_ctl ctl;
      MDB_route_ctl_init(&ctl, groups, 3, links, 4);
      ctl.side_attribute = static_cast<std::uint8_t>(1 + (data[0] >> 7));
      Exercise(&desc, &ctl);
    }
  }
  MDB_nod_close(&nod);
  return 0;
}
