// Routing attributes of a road (class, speed, link kind, attribute flags,
// access tables) and the routing nodes along it, for classic maps from the
// road's record in NOD section 2 and for packed maps from its node group.
//
// The routing nodes of a classic map are the nodes of its routing network
// (NOD section 1, read by the routing engine's readers): a road's next node
// is the target of its node's arc of that road along the road's direction.
// The nodes carry no per-road entries and their arcs no second flag word, so
// flag k8 is 0; the two per-road speeds are the road's alternative attributes
// of its road-link entry (format flag bit 14), missing in entries of fewer
// than 7 bytes. Every read stays inside its NOD section.

#include <algorithm>

#include "mpl/MDB_pub_route.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

std::uint64_t NodSection2End(const MDB_nod_info_type& nod) {
  return std::uint64_t{nod.section2_offset} + nod.section2_length;
}

// The road's record in NOD section 2, as far as its node part.
struct NodRoadRecord {
  std::uint32_t pos = 0;
  std::uint8_t flags = 0;
  std::uint32_t first_node = MDB_NO_NODE;
  std::uint16_t n = 0;
  std::uint32_t bitmap_pos = 0;
  std::uint32_t after = 0;  // first byte after the node part
};

int ReadNodRoadRecord(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                      NodRoadRecord* rec, std::uint8_t* link_byte) {
  const MDB_nod_info_type& nod = ctx->nod;
  if (int st = MDB_net_get_nod_link(ctx, road, &rec->pos, link_byte)) return st;
  const std::uint64_t end = NodSection2End(nod);
  std::uint8_t b[6] = {};
  if (int st = MDB_file_read(nod.file, rec->pos, b, 1)) return st;
  rec->flags = b[0];
  std::uint64_t after = std::uint64_t{rec->pos} + 1;
  if (rec->flags & 1) {
    if (after + 5 > end) return MDB_FAIL;
    if (int st = MDB_file_read(nod.file, static_cast<std::int64_t>(after), b + 1, 5)) return st;
    rec->first_node = U24(b + 1);
    rec->n = U16(b + 4);
    rec->bitmap_pos = static_cast<std::uint32_t>(after + 5);
    after += 5 + (rec->n + 7u) / 8;
    if (after > end) return MDB_FAIL;
  }
  rec->after = static_cast<std::uint32_t>(after);
  return MDB_OK;
}

// Link kind of a road by its line type; 0 for other types.
std::uint8_t LinkKindOfType(std::uint16_t type) {
  switch (type) {
    case 8:
    case 9: return 3;
    case 12: return 2;
    case 27: return 4;
    default: return 0;
  }
}

// Class and speed of a road without a NOD record, by its line type.
void FallbackClassSpeed(std::uint16_t type, std::uint8_t* cls, std::uint8_t* speed) {
  struct Row {
    std::uint16_t type;
    std::uint8_t cls, speed;
  };
  static constexpr Row kRows[] = {{1, 4, 6},  {2, 3, 5}, {3, 2, 4}, {4, 2, 4},  {5, 1, 3},
                                  {6, 0, 2},  {7, 0, 1}, {10, 0, 1}, {8, 4, 1}, {12, 4, 1},
                                  {9, 4, 5},  {11, 4, 6}};
  *cls = 4;
  *speed = 0;
  for (const Row& r : kRows)
    if (r.type == type) {
      *cls = r.cls;
      *speed = r.speed;
    }
}

// The road's first line type, or 0 when the road has no polyline here.
int FirstLineTypeOrNone(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint16_t* type) {
  *type = 0;
  const int st = MDB_road_first_line_type(ctx, road, type);
  return st == MDB_ABSENT ? MDB_OK : st;
}

// Bits of a table entry; the value of the lowest `bits` bits.
std::uint32_t LowBits(std::uint32_t v, std::uint32_t bits) {
  return bits >= 32 ? v : v & ((1u << bits) - 1);
}

// Packed roads: the attribute word of the road's group entry.
int PackedRoadEntry(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_nod_group_type* group,
                    MDB_nod_road_type* entry) {
  if (int st = LocatePackedRoad(ctx, road)) return st;
  if (int st = MDB_nod_group_get(&ctx->nod, static_cast<std::uint32_t>(road->node_group), group))
    return st;
  *entry = MDB_nod_road_type{};
  entry->index = road->node_index;
  return MDB_nod_group_road(&ctx->nod, group, entry, 1, 1);
}

int PackedLinkRecord(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_road_attr_type* a) {
  MDB_nod_group_type group{};
  MDB_nod_road_type entry{};
  if (int st = PackedRoadEntry(ctx, road, &group, &entry)) return st;
  MDB_nod_run_type run{};
  if (int st = MDB_nod_group_road_type(&ctx->nod, &group, road->node_index, &run)) return st;
  const std::uint32_t w = entry.attributes;
  auto bit = [w](int b) { return static_cast<std::uint8_t>((w >> b) & 1); };
  a->road_class = (w >> 4) & 7;
  a->speed = w & 7;
  a->kind_code = (w >> 8) & 7;
  a->k3 = bit(11);
  a->k4 = bit(13);
  a->k5 = bit(12);
  a->k6 = bit(14);
  a->k7 = bit(3);
  a->k8 = bit(7);
  a->k9 = bit(21);
  a->k10 = bit(22);
  a->k11 = static_cast<std::uint8_t>(bit(20) ^ ((group.x >> 4) & 1));
  a->ext_flags = entry.ext_flags;
  a->link_kind = road->packed_flag04 ? 1 : 0;
  if (const std::uint8_t byType = LinkKindOfType(static_cast<std::uint16_t>(run.type))) a->link_kind = byType;
  // Both ends are nodes when the walk along the shape reaches a last node.
  MDB_road_nodes_type walk{static_cast<std::uint32_t>(road->node_group), road->node_index,
                           static_cast<std::uint32_t>(road->road_ref), {}, 0};
  MDB_nod_node_type node{};
  int st = MDB_road_nodes_open(ctx, &walk, &node);
  std::uint32_t nodes = st == MDB_OK ? 1 : 0;
  while (st == MDB_OK) {
    st = MDB_road_nodes_step(ctx, &walk, &node);
    if (st == MDB_OK) ++nodes;
  }
  a->both_ends = st == MDB_ABSENT && nodes >= 2 ? 1 : 0;
  return MDB_OK;
}

// The routing descriptor of a classic map's network; 3 without NOD, 1 when
// it cannot be read (second node format, bad shifts or link entries).
int ClassicDesc(MDB_work_area_tag_type* ctx, MDB_route_map_desc* desc) {
  if (!IsOpen(ctx->nod.file)) return MDB_ABSENT;
  return MDB_route_desc_from_nod(desc, &ctx->nod, ctx->map_id, 0);
}

// Keeps the arcs of one road in its digitised direction (`against` 0) or
// in either (`against` -1).
struct RoadArcFilter {
  std::uint32_t road;
  int against;
};

bool KeepRoadArc(void* data, const MDB_route_arc* arc) {
  const auto* f = static_cast<const RoadArcFilter*>(data);
  return MDB_route_arc_matches(arc, f->road, f->against);
}

// The first arc of `road` at node `node` and the node's group; 3 when the
// node has none.
int RoadArcAt(const MDB_route_map_desc* desc, std::uint32_t node, std::uint32_t road, int against,
              MDB_route_arc* arc, MDB_route_group* group) {
  MDB_route_node n{};
  n.id = node;
  if (int st = MDB_route_read_node(desc, group, &n, nullptr)) return st;
  // A road passes a node once, so the filter keeps at most two arcs (one
  // each way); a list that keeps more is bad data.
  MDB_route_arc arcs[2];
  std::uint32_t count = 0, restr = 0;
  RoadArcFilter filter{road, against};
  if (int st = MDB_route_read_arcs(desc, nullptr, &n, group, 0, arcs, 2, &count, &restr, KeepRoadArc,
                                   &filter, true))
    return st == MDB_NO_ROOM ? MDB_FAIL : st;
  if (count == 0) return MDB_ABSENT;
  *arc = arcs[0];
  return MDB_OK;
}

// The road's first routing node met within `steps` steps of the walk (0: no
// limit); 3 when there is none.
int FirstRoadNode(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t steps,
                  std::uint32_t* node) {
  MDB_road_node_iter_type iter{};
  iter.road = road;
  *node = MDB_NO_NODE;
  int st = MDB_road_nodes_first(ctx, &iter, node);
  for (std::uint32_t taken = 1; st == MDB_OK && *node == MDB_NO_NODE && (steps == 0 || taken < steps); ++taken)
    st = MDB_road_nodes_next(ctx, &iter, node);
  if (st) return st;
  return *node == MDB_NO_NODE ? MDB_ABSENT : MDB_OK;
}

}  // namespace

int MDB_node_road_speeds(const MDB_route_map_desc* desc, const MDB_route_group* group, std::uint32_t road,
                         std::uint8_t* first, std::uint8_t* second) {
  if (road >= group->link_count) return MDB_FAIL;
  MDB_route_link link{};
  link.index = static_cast<std::uint8_t>(road);
  if (int st = MDB_route_read_link(desc, &link, group, nullptr)) return st;
  return MDB_net_road_alt_attributes(desc, &link, first, second);
}

// ---------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------

int MDB_road_first_line_type(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                             std::uint16_t* type) {
  const std::uint16_t saved = road->cur_seg;
  MDB_uline_type line{};
  const int st = MDB_first_road_line(ctx, road, &line, 0);
  if (st == MDB_OK) *type = line.poly.type;
  MDB_poly_clear(&line.poly);
  road->cur_seg = saved;
  return st;
}

int MDB_road_get_attributes(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                            std::uint8_t* road_class, std::uint8_t* speed,
                            std::uint8_t* link_kind, std::uint8_t* both_ends,
                            std::uint8_t* flag02) {
  if (link_kind) *link_kind = 0;
  if (both_ends) *both_ends = 0;
  if (flag02) *flag02 = 0;
  if (MDB_net_is_packed(ctx)) {
    MDB_road_attr_type a{};
    if (int st = PackedLinkRecord(ctx, road, &a)) return st;
    if (road_class) *road_class = a.road_class;
    if (speed) *speed = a.speed;
    if (link_kind) *link_kind = a.link_kind;
    if (both_ends) *both_ends = a.both_ends;
    if (flag02) *flag02 = a.k7;
    return MDB_OK;
  }
  NodRoadRecord rec;
  std::uint8_t link = 0;
  const int located = ReadNodRoadRecord(ctx, road, &rec, &link);
  if (located != MDB_OK && located != MDB_ABSENT) return located;
  std::uint16_t type = 0;
  bool haveType = false;
  auto lineType = [&]() -> int {
    if (haveType) return MDB_OK;
    haveType = true;
    return FirstLineTypeOrNone(ctx, road, &type);
  };
  std::uint8_t kind = 0;
  if (ctx->net.flags & 1) {
    kind = located == MDB_OK ? (link >> 2) & 7 : 0;
  } else {
    if (int st = lineType()) return st;
    kind = LinkKindOfType(type);
  }
  if (link_kind) *link_kind = kind;
  std::uint8_t cls = 0, spd = 0;
  if (located == MDB_ABSENT) {
    if (int st = lineType()) return st;
    FallbackClassSpeed(type, &cls, &spd);
  } else {
    cls = (rec.flags >> 4) & 7;
    spd = (rec.flags >> 1) & 7;
    if (both_ends && (rec.flags & 1) && rec.n > 0) {
      std::uint8_t firstByte = 0, lastByte = 0;
      const std::uint32_t lastAt = rec.bitmap_pos + (rec.n - 1u) / 8;
      if (int st = MDB_file_read(ctx->nod.file, rec.bitmap_pos, &firstByte, 1)) return st;
      if (int st = MDB_file_read(ctx->nod.file, lastAt, &lastByte, 1)) return st;
      *both_ends = (firstByte & 1) && ((lastByte >> ((rec.n - 1u) % 8)) & 1) ? 1 : 0;
    }
  }
  if (road_class) *road_class = cls;
  if (speed) *speed = spd;
  if (flag02) *flag02 = road->flag02;
  return MDB_OK;
}

int MDB_road_get_link_record(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                             MDB_road_attr_type* attr) {
  *attr = MDB_road_attr_type{};
  if (MDB_net_is_packed(ctx)) return PackedLinkRecord(ctx, road, attr);
  attr->k5 = road->ext_flag;
  attr->k6 = road->flag08;
  attr->kind_code = 7;
  if (int st = MDB_road_get_attributes(ctx, road, &attr->road_class, &attr->speed, &attr->link_kind,
                                       &attr->both_ends, &attr->k7))
    return st;
  // k8 has no place in the classic routing network: it stays 0.
  return MDB_OK;
}

int MDB_road_get_dir_speeds(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                            std::uint8_t* first, std::uint8_t* second) {
  std::uint8_t speed = 0;
  if (MDB_road_get_attributes(ctx, road, nullptr, &speed, nullptr, nullptr, nullptr)) return MDB_FAIL;
  *first = *second = speed;
  if (!(ctx->nod.flags & 0x4000)) return MDB_OK;
  if (MDB_net_is_packed(ctx)) {
    MDB_nod_group_type group{};
    MDB_nod_road_type entry{};
    const int st = PackedRoadEntry(ctx, road, &group, &entry);
    if (st == MDB_ABSENT) return MDB_OK;
    if (st) return st;
    std::uint8_t a = 0, b = 0;
    const int s = MDB_nod_group_road_speeds(&ctx->nod, &group, road->node_index, &a, &b);
    if (s == MDB_ABSENT) return MDB_OK;
    if (s) return s;
    *first = a;
    *second = b;
    return MDB_OK;
  }
  // Classic maps: the alternative attributes of the road's link at its
  // first node (the first or second step of the walk).
  std::uint32_t node = MDB_NO_NODE;
  int st = FirstRoadNode(ctx, road, 2, &node);
  if (st == MDB_ABSENT) return MDB_OK;
  if (st) return st;
  MDB_route_map_desc desc{};
  if (int e = ClassicDesc(ctx, &desc)) return e == MDB_ABSENT ? MDB_OK : e;
  MDB_route_arc arc{};
  MDB_route_group group{};
  st = RoadArcAt(&desc, node, static_cast<std::uint32_t>(road->road_ref), -1, &arc, &group);
  if (st == MDB_ABSENT) return MDB_OK;
  if (st) return st;
  std::uint8_t a = 0, b = 0;
  st = MDB_node_road_speeds(&desc, &group, arc.index, &a, &b);
  if (st == MDB_ABSENT) return MDB_OK;
  if (st) return st;
  *first = a;
  *second = b;
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Routing nodes along a road
// ---------------------------------------------------------------------------

int MDB_road_nodes_first(MDB_work_area_tag_type* ctx, MDB_road_node_iter_type* iter,
                         std::uint32_t* node) {
  MDB_ulnk_hdr_type* road = iter->road;
  *node = MDB_NO_NODE;
  iter->first_node = MDB_NO_NODE;
  iter->current = MDB_NO_NODE;
  iter->index = iter->count = 0;
  iter->bitmap = 0;
  iter->bitmap_pos = iter->bitmap_end = 0;
  iter->packed_open = 0;
  if (MDB_net_is_packed(ctx)) {
    if (int st = LocatePackedRoad(ctx, road)) return st;
    iter->packed = MDB_road_nodes_type{static_cast<std::uint32_t>(road->node_group), road->node_index,
                                       static_cast<std::uint32_t>(road->road_ref), {}, 0};
    MDB_nod_node_type n{};
    if (int st = MDB_road_nodes_open(ctx, &iter->packed, &n)) return st;
    iter->packed_open = 1;
    *node = n.reference;
    return MDB_OK;
  }
  NodRoadRecord rec;
  if (int st = ReadNodRoadRecord(ctx, road, &rec, nullptr)) return st;
  if (!(rec.flags & 1)) return MDB_ABSENT;
  iter->first_node = rec.first_node;
  iter->count = rec.n;
  iter->bitmap_pos = rec.bitmap_pos;
  iter->bitmap_end = rec.after;
  return MDB_road_nodes_next(ctx, iter, node);
}

int MDB_road_nodes_next(MDB_work_area_tag_type* ctx, MDB_road_node_iter_type* iter,
                        std::uint32_t* node) {
  *node = MDB_NO_NODE;
  if (iter->packed_open) {
    MDB_nod_node_type n{};
    if (int st = MDB_road_nodes_step(ctx, &iter->packed, &n)) return st;
    *node = n.reference;
    return MDB_OK;
  }
  if (iter->index >= iter->count) return MDB_ABSENT;
  if (iter->index % 8 == 0) {
    if (iter->bitmap_pos >= iter->bitmap_end) return MDB_FAIL;
    if (int st = MDB_file_read(ctx->nod.file, iter->bitmap_pos, &iter->bitmap, 1)) return st;
    ++iter->bitmap_pos;
  }
  if ((iter->bitmap >> (iter->index % 8)) & 1) {
    std::uint32_t out = iter->first_node;
    if (iter->current != MDB_NO_NODE) {
      MDB_route_map_desc desc{};
      if (int st = ClassicDesc(ctx, &desc)) return st == MDB_ABSENT ? MDB_FAIL : st;
      MDB_route_arc arc{};
      MDB_route_group group{};
      const int st = RoadArcAt(&desc, iter->current, static_cast<std::uint32_t>(iter->road->road_ref), 0, &arc,
                               &group);
      if (st == MDB_ABSENT || (st == MDB_OK && arc.target == MDB_ROUTE_NO_NODE)) return MDB_FAIL;
      if (st) return st;
      out = arc.target;
    }
    iter->current = out;
    *node = out;
  }
  ++iter->index;
  return MDB_OK;
}

int MDB_road_count_to_node(MDB_work_area_tag_type* ctx, std::uint32_t node, MDB_ulnk_hdr_type* road,
                           std::uint16_t* candidates, std::uint16_t* nodes) {
  *candidates = *nodes = 0;
  if (node == MDB_NO_NODE) return MDB_FAIL;
  MDB_road_node_iter_type iter{};
  iter.road = road;
  std::uint32_t out = MDB_NO_NODE;
  int st = MDB_road_nodes_first(ctx, &iter, &out);
  // Classic walks end after at most 0xFFFF candidates and packed walks are
  // bounded by their node section, so the loop ends.
  while (st == MDB_OK) {
    ++*candidates;
    if (out != MDB_NO_NODE) ++*nodes;
    if (out == node) return MDB_OK;
    st = MDB_road_nodes_next(ctx, &iter, &out);
  }
  return st;
}

int MDB_road_node_position(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                           MDB_road_node_pos_type* r) {
  if (!ctx || !line || !r || r->road_ref == -1 || r->node == MDB_NO_NODE) return MDB_FAIL;
  r->word = -1;
  r->polylines_passed = 0;
  r->lat = r->lon = 0;
  r->point_index = 0;
  r->shape_index = 0;
  r->candidates = r->nodes_passed = 0;
  r->speed = 0;
  r->distance = 0;
  const std::uint8_t savedLevel = ctx->search.current_level;
  ctx->search.current_level = ctx->tre.lowest_level;
  auto done = [&](int st) {
    ctx->search.current_level = savedLevel;
    return st;
  };
  MDB_ulnk_hdr_type road{};
  road.road_ref = r->road_ref;
  if (int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0)) return done(st);
  if (int st = MDB_road_get_attributes(ctx, &road, nullptr, &r->speed, nullptr, nullptr, nullptr))
    return done(st);
  std::uint16_t wanted = 0, passed = 0;
  if (int st = MDB_road_count_to_node(ctx, r->node, &road, &wanted, &passed)) return done(st);
  r->nodes_passed = passed;
  const std::uint32_t mode = 0x8000u | (option & 0x7FFFu);
  std::uint64_t distance = 0;
  std::uint32_t seen = 0, points_before = 0;
  scposn_type last{};
  bool any = false;
  int st = MDB_first_road_line(ctx, &road, line, mode);
  while (st == MDB_OK) {
    const MDB_poly_type& poly = line->poly;
    if (poly.count > 0) {
      const std::int32_t mid = poly.points[0].lat / 2 + poly.points[poly.count - 1].lat / 2;
      std::int32_t c = MDB_cos(mid);
      if (c == 0) c = 1;
      for (std::uint32_t i = 0; i < poly.count; ++i) {
        scposn_type p = poly.points[i];
        if (p.lat & 1) {
          p.lat &= ~1;
          ++seen;
        }
        if (i > 0) {
          const scposn_type& q = poly.points[i - 1];
          const auto dlon = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lon) -
                                                      static_cast<std::uint32_t>(q.lon));
          const auto dlat = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lat) -
                                                      static_cast<std::uint32_t>(q.lat & ~1));
          distance += MDB_distance(dlon, dlat, c);
        }
        if (seen == wanted && (poly.points[i].lat & 1)) {
          r->lat = p.lat;
          r->lon = p.lon;
          r->point_index = static_cast<std::uint16_t>(i);
          r->shape_index = points_before + i;
          r->candidates = wanted;
          r->distance = static_cast<std::uint32_t>(std::min<std::uint64_t>(distance, 0xFFFFFFFFu));
          return done(MDB_OK);
        }
      }
      last = poly.points[poly.count - 1];
      last.lat &= ~1;
      any = true;
      points_before += poly.count;
    }
    ++r->polylines_passed;
    st = MDB_next_road_line(ctx, &road, line, mode);
  }
  if (st != MDB_ABSENT) return done(st);
  // The road's end point is its last candidate, without a node mark.
  if (!any || wanted != seen + 1) return done(MDB_ABSENT);
  r->lat = last.lat;
  r->lon = last.lon;
  r->shape_index = points_before - 1;
  r->candidates = wanted;
  r->distance = static_cast<std::uint32_t>(std::min<std::uint64_t>(distance, 0xFFFFFFFFu));
  return done(MDB_OK);
}

// ---------------------------------------------------------------------------
// Access tables
// ---------------------------------------------------------------------------

int MDB_road_access_table(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                          std::uint32_t* position, std::uint8_t* kind, std::uint8_t* flag) {
  *position = 0;
  *kind = 0;
  if (flag) *flag = 0;
  if (MDB_net_is_packed(ctx)) {
    *kind = road->packed_ext_count;
    *position = road->packed_ext_pos;
    if (flag) *flag = road->packed_block_pos[0] != 0;
    return MDB_OK;
  }
  NodRoadRecord rec;
  const int st = ReadNodRoadRecord(ctx, road, &rec, nullptr);
  if (st == MDB_ABSENT) return MDB_OK;
  if (st) return st;
  if (!(rec.flags & 0x80)) return MDB_OK;
  const MDB_nod_info_type& nod = ctx->nod;
  const std::uint64_t end = NodSection2End(nod);
  if (rec.after + 1ull > end) return MDB_FAIL;
  std::uint8_t access = 0;
  if (int e = MDB_file_read(nod.file, rec.after, &access, 1)) return e;
  if (flag) *flag = access & 1;
  const std::uint8_t k = (access >> 2) & 3;
  std::uint32_t at = rec.after + 1;
  if (k == 0) return MDB_OK;
  for (int i = 0; i < 2; ++i) {
    if (!(access & (1u << i))) continue;
    std::uint32_t size = 0;
    if (at >= end) return MDB_FAIL;
    if (int e = MDB_read_varnum(nod.file, &at, &size)) return e;
    if (std::uint64_t{at} + size > end) return MDB_FAIL;
    at += size;
  }
  *kind = k;
  *position = at;
  return MDB_OK;
}

int MDB_road_access_flags(MDB_work_area_tag_type* ctx, std::uint32_t position, std::uint8_t kind,
                          std::uint32_t node, std::uint8_t* flags) {
  *flags = 0;
  const bool packed = MDB_net_is_packed(ctx);
  const MDB_file_hndl_type file = packed ? ctx->net.file : ctx->nod.file;
  const std::uint64_t end = packed ? std::uint64_t{ctx->net.packed_offset} + ctx->net.packed_length
                                   : NodSection2End(ctx->nod);
  if (kind < 1 || kind > 3) return MDB_FAIL;
  if (!IsOpen(file)) return MDB_OK;
  auto read = [&](std::uint64_t at, std::uint8_t* out, std::uint32_t n) -> int {
    if (at + n > end) return MDB_FAIL;
    return MDB_file_read(file, static_cast<std::int64_t>(at), out, n);
  };
  std::uint8_t b[4] = {};
  if (kind == 1) {
    if (int st = read(position, b, 1)) return st;
    if ((b[0] & 0x0F) != node) return MDB_OK;
    *flags = static_cast<std::uint8_t>(((b[0] >> 4) & 1) | (((b[0] >> 5) & 1) << 3) |
                                       (((b[0] >> 6) & 1) << 4) | (((b[0] >> 7) & 1) << 5));
    return MDB_OK;
  }
  if (kind == 2) {
    if (int st = read(position, b, 2)) return st;
    if (b[0] != node) return MDB_OK;
    *flags = b[1] & 0x7F;
    return MDB_OK;
  }
  std::uint32_t at = position, total = 0;
  if (at >= end) return MDB_FAIL;
  if (int st = MDB_read_varnum(file, &at, &total)) return st;
  const std::uint64_t tableEnd = std::uint64_t{at} + total;
  if (tableEnd > end) return MDB_FAIL;
  auto take = [&](std::uint8_t* out, std::uint32_t n) -> int {
    if (at + std::uint64_t{n} > tableEnd) return MDB_FAIL;
    const int st = MDB_file_read(file, at, out, n);
    at += n;
    return st;
  };
  if (int st = take(b, 2)) return st;
  const std::uint32_t h = U16(b);
  const std::uint32_t w = (h & 7) + 3;
  std::uint32_t c = ((h >> 3) & 3) + 1;
  std::uint32_t count = 0;
  if (h & 0x20) {
    if (int st = take(b, 1)) return st;
    if (b[0] & 1) {
      if (int st = take(b + 1, 1)) return st;
      count = U16(b) >> 1;
    } else {
      count = (b[0] >> 1) & 0x7F;
    }
  }
  if (c == 4) {
    if (int st = take(b, 1)) return st;
    c = b[0];
  }
  if (c == 0) return MDB_FAIL;  // entries of no bytes cannot be counted or read
  if (!(h & 0x20)) {
    const std::uint32_t fixed = (((h >> 3) & 3) + 1 > 3 ? 1u : 0u) + 2u;
    if (total < fixed) return MDB_FAIL;
    count = (total - fixed) / c;
  }
  if (std::uint64_t{count} * c > tableEnd - at) return MDB_FAIL;
  const std::uint32_t bytes = std::min<std::uint32_t>(c, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t e[4] = {};
    if (int st = MDB_file_read(file, at + std::uint64_t{i} * c, e, bytes)) return st;
    const std::uint32_t v = U32(e);
    const std::uint32_t index = LowBits(v, w);
    if (index < node) continue;
    if (index > node) return MDB_OK;
    std::uint32_t k = w;
    for (std::uint32_t j = 0; j < 7; ++j)
      if (h & (1u << (6 + j))) {
        if (k < 32 && ((v >> k) & 1)) *flags = static_cast<std::uint8_t>(*flags | (1u << j));
        ++k;
      }
    return MDB_OK;
  }
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Per-segment attributes
// ---------------------------------------------------------------------------
//
// No record layout of either NET form places per-segment attribute data (the
// packed extras' two blocks are only stepped over), so there is nothing to
// read: every road answers that it has none.

int MDB_net_road_segments(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, std::uint32_t* offset,
                          bool* has_data, bool* has_second) {
  if (!ctx || !road || !offset || !has_data || !has_second) return MDB_FAIL;
  *offset = 0;
  *has_data = false;
  *has_second = false;
  return MDB_OK;
}

int MDB_net_segment_attr(MDB_work_area_tag_type* ctx, std::uint32_t offset, std::uint8_t format,
                         std::uint32_t index, std::uint8_t* bits) {
  (void)format;
  (void)index;
  if (!ctx || !bits) return MDB_FAIL;
  *bits = 0;
  (void)offset;
  return MDB_ABSENT;
}

int MDB_net_stretch_test(MDB_work_area_tag_type* ctx, std::uint32_t first, std::uint32_t last,
                         const MDB_ulnk_hdr_type* road) {
  if (!ctx || !road || first > last) return MDB_FAIL;
  std::uint32_t offset = 0;
  bool has = false, second = false;
  if (int st = MDB_net_road_segments(ctx, road, &offset, &has, &second)) return st;
  // A stretch without per-segment data does not pass.
  return has ? MDB_OK : MDB_ABSENT;
}
