// Boundary continuation of the route search: the boundary-node tables that
// tell where a road leaving one map goes on in a neighbouring map.

#include <cstdint>

#include "mpl/MDB_pub_route.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

constexpr std::uint32_t kBoundaryFields = 9;

struct BoundarySearch {
  const MDB_route_map_desc* desc;
  std::uint64_t start;
  std::uint32_t entry_size;
  std::uint32_t precision_bits;  // g, 0 without precision bytes
  std::int64_t lat, lon;         // the searched position, cut to the table's precision
  std::int32_t node;
  int status;
};

std::uint32_t PrecisionBits(const MDB_route_map_desc* d) {
  if (!d->boundary_precision) return 0;
  const std::uint32_t g = (d->format_flags >> 10) & 7;
  return g < 4 ? 4 : g;
}

int CompareBoundary(void* user, std::int32_t index) {
  auto* s = static_cast<BoundarySearch*>(user);
  std::uint8_t b[kBoundaryFields + 2] = {};
  const std::uint32_t extra = s->precision_bits ? (2 * s->precision_bits + 7) / 8 : 0;
  const std::uint64_t pos = s->start + std::uint64_t(static_cast<std::uint32_t>(index)) * s->entry_size;
  if (int st = ReadIn(s->desc->node_file, pos, pos + kBoundaryFields + extra, pos, b,
                      kBoundaryFields + extra)) {
    s->status = st;
    return 3;
  }
  std::int64_t lon = std::int64_t{SignExtend(Le(b, 3), 24)} * 256;
  std::int64_t lat = std::int64_t{SignExtend(Le(b + 3, 3) & 0x7FFFFF, 23)} * 256;
  if (s->precision_bits) {
    const std::uint32_t g = s->precision_bits;
    const std::uint32_t bits = Le(b + kBoundaryFields, static_cast<int>(extra));
    lon += std::int64_t{bits & ((1u << g) - 1)} << (8 - g);
    lat += std::int64_t{(bits >> g) & ((1u << g) - 1)} << (8 - g);
  }
  if (s->lon != lon) return s->lon < lon ? 1 : 2;
  if (s->lat != lat) return s->lat < lat ? 1 : 2;
  s->node = static_cast<std::int32_t>(Le(b + 6, 3));
  return 0;
}

}  // namespace
}  // namespace mdb::route

int MDB_route_boundary_lookup(const MDB_route_map_desc* desc, const scposn_type* position,
                              std::int32_t* node, std::uint32_t level) {
  *node = -1;
  const int table = level >= desc->boundary_level && desc->boundary_length[1] != 0 ? 1 : 0;
  mdb::route::BoundarySearch s{};
  s.desc = desc;
  s.start = desc->boundary_start[table];
  s.entry_size = desc->boundary_entry_size;
  s.precision_bits = mdb::route::PrecisionBits(desc);
  s.node = -1;
  if (s.entry_size == 0) return MDB_FAIL;
  const std::uint32_t fields =
      mdb::route::kBoundaryFields + (s.precision_bits ? (2 * s.precision_bits + 7) / 8 : 0);
  if (s.entry_size < fields) return MDB_FAIL;
  const std::uint32_t count = desc->boundary_length[table] / s.entry_size;
  if (count == 0) return 3;
  const std::int64_t size = MDB_file_size(desc->node_file);
  if (size < 0 || s.start + std::uint64_t{count} * s.entry_size > static_cast<std::uint64_t>(size) ||
      count > 0x7FFFFFFFu)
    return MDB_FAIL;
  // The table holds the coordinate only to its precision: the bits below it
  // are not compared.
  const std::uint32_t keep = 8 - s.precision_bits;
  s.lon = (std::int64_t{position->lon} >> keep) << keep;
  s.lat = (std::int64_t{position->lat} >> keep) << keep;
  std::int32_t index = 0;
  MDB_binary_search(mdb::route::CompareBoundary, &s, 0, static_cast<std::int32_t>(count) - 1, &index);
  if (s.status) return s.status;
  if (s.node < 0) return 3;
  *node = s.node;
  return MDB_OK;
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
  }
  return MDB_OK;
}
