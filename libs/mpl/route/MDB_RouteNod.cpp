// NOD record readers of the first node format: node groups, road links,
// nodes and arc lists, with the most-recently-used group and link caches.

#include <cstddef>
#include <cstring>

#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {

const std::uint8_t* Section::FromFile(std::uint64_t pos, std::uint8_t* buf, std::uint32_t need,
                                      std::uint32_t max, std::uint32_t* got) const {
  *got = 0;
  if (pos < start || pos > end || end - pos < need) return nullptr;
  const std::uint64_t room = end - pos;
  const std::uint32_t n = room < max ? static_cast<std::uint32_t>(room) : max;
  // The read fails on a short read: beyond the file's end only the bytes
  // asked for alone are taken, as a read of the field itself would take them.
  if (n > need && MDB_file_read(file, static_cast<std::int64_t>(pos), buf, n) == MDB_OK) {
    *got = n;
    return buf;
  }
  if (MDB_file_read(file, static_cast<std::int64_t>(pos), buf, need) != MDB_OK) return nullptr;
  *got = need;
  return buf;
}

int ReadUpTo(MDB_file_hndl_type file, std::uint64_t start, std::uint64_t end, std::uint64_t pos, void* out,
             std::uint32_t need, std::uint32_t max, std::uint32_t* got) {
  auto* buf = static_cast<std::uint8_t*>(out);
  const std::uint8_t* p = Section(file, start, end).UpTo(pos, buf, need, max, got);
  if (!p) return MDB_FAIL;
  if (p != buf) std::memcpy(buf, p, *got);
  return MDB_OK;
}

int ReadIn(MDB_file_hndl_type file, std::uint64_t start, std::uint64_t end, std::uint64_t pos,
           void* out, std::uint32_t n) {
  auto* buf = static_cast<std::uint8_t*>(out);
  const std::uint8_t* p = Section(file, start, end).At(pos, buf, n);
  if (!p) return MDB_FAIL;
  if (p != buf) std::memcpy(buf, p, n);
  return MDB_OK;
}

int Cursor::Fill(std::uint32_t n) {
  window_at = window_end = 0;
  const Section s(file, start, end);
  std::uint32_t got = 0;
  if (!s.UpTo(pos, window, n, sizeof window, &got)) return MDB_FAIL;
  if (s.data) {
    Over(s);
  } else {
    view = window;
    window_at = pos;
    window_end = pos + got;
  }
  return MDB_OK;
}

}  // namespace mdb::route

namespace {

using mdb::route::EntryHead;
using mdb::route::FindEntry;
using mdb::route::GroupPos;
using mdb::route::InsertFront;
using mdb::route::Le;
using mdb::route::MoveToFront;
using mdb::route::PackedHead;
using mdb::route::NodeEnd;
using mdb::route::Section;
using mdb::route::SignExtend;

int ReadGroupFile(const MDB_route_map_desc* d, MDB_route_group* g, const Section& s) {
  const std::uint64_t at = GroupPos(d, g->index);
  std::uint8_t hb[9];
  const std::uint8_t* h = s.At(at, hb, 9);
  if (!h) return MDB_FAIL;
  const std::uint8_t flags = h[0];
  g->map_id = d->map_id;
  g->flags = flags;
  g->lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(SignExtend(Le(h + 1, 3), 24)) << 8);
  g->lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(SignExtend(Le(h + 4, 3), 24)) << 8);
  g->link_count = h[7];
  g->target_count = h[8];
  std::uint64_t pos = mdb::route::TargetsPos(d, g) + std::uint64_t{g->target_count} * 3;
  // The links and the target table lie inside the section too.
  if (pos > NodeEnd(d)) return MDB_FAIL;
  // The optional fields behind the table follow each other: one read for
  // those the flags name, each still refused where it would pass the end.
  const std::uint32_t n = flags & 3;
  const std::uint32_t want = n + ((flags & 4) ? 1 : 0) + ((flags & 8) ? 1 : 0) + ((flags & 0x10) ? 1 : 0);
  std::uint8_t tail[6];
  const std::uint8_t* b = tail;
  if (want && !(b = s.At(pos, tail, want))) return MDB_FAIL;
  g->restr_length = 0;
  if (n) {
    g->restr_length = Le(b, static_cast<int>(n));
    b += n;
  }
  auto low = [&](std::int32_t* v) {
    *v = static_cast<std::int32_t>((static_cast<std::uint32_t>(*v) & ~0xFFu) | *b++);
  };
  if (flags & 4) low(&g->lon);
  if (flags & 8) low(&g->lat);
  g->extra = 0;
  if (flags & 0x10) g->extra = *b;
  return MDB_OK;
}

// Positions rounded to the nearest multiple of 2^(32 - n), halves upward:
// adding half the step and clearing the bits below it, on either side of
// zero. Both coordinates of a node share the step.
struct Rounding {
  explicit Rounding(std::uint8_t n) {
    if (n < 1 || n > 23) return;
    half = 1u << (31 - n);
    mask = ~((1u << (32 - n)) - 1u);
  }
  std::int32_t operator()(std::uint32_t v) const { return static_cast<std::int32_t>((v + half) & mask); }
  std::uint32_t half = 0, mask = ~0u;
};

// The cache entry of group `g->index` copied to *g and moved to the front,
// counted as a hit; false where the cache does not hold it. Every node read
// asks it: it is compiled into the readers.
[[gnu::always_inline]] inline bool GroupFromCache(const MDB_route_map_desc* d, MDB_route_group* g,
                                                  MDB_route_ctl* ctl) {
  if (!ctl || !ctl->group_capacity) return false;
  MDB_route_group* const e = FindEntry(ctl->groups, ctl->group_count, PackedHead(g->index, d->map_id),
                                       [](const MDB_route_group&) { return true; });
  if (!e) return false;
  MoveToFront(ctl->groups, static_cast<std::uint32_t>(e - ctl->groups));
  *g = ctl->groups[0];
  ++ctl->stats.group_hits;
  return true;
}

// Group `g->index` read from the section into *g and put at the cache's
// front, counted as a miss (the cache was asked before). About one node
// read in three misses: the step is compiled into the readers.
[[gnu::always_inline]] inline int GroupFromFile(const MDB_route_map_desc* d, MDB_route_group* g, MDB_route_ctl* ctl,
                                                const Section& s) {
  if (int st = ReadGroupFile(d, g, s)) return st;
  if (ctl && ctl->group_capacity) {
    InsertFront(ctl->groups, &ctl->group_count, ctl->group_capacity, *g);
    ++ctl->stats.group_misses;
  }
  return MDB_OK;
}

}  // namespace

int MDB_route_desc_from_nod(MDB_route_map_desc* desc, const MDB_nod_info_type* nod,
                            std::uint32_t map_id, std::uint8_t rounding_bits) {
  *desc = MDB_route_map_desc{};
  if (nod->section5_length != 0) return MDB_FAIL;
  if (nod->word35 < 5 || nod->byte33 >= 32 || nod->byte34 >= 32) return MDB_FAIL;
  desc->node_file = nod->file;
  desc->restr_file = MDB_file_is_open(nod->file2) ? nod->file2 : nod->file;
  desc->node_start = nod->section1_offset;
  desc->node_length = nod->section1_length;
  desc->node_shift = nod->byte33;
  desc->group_shift = nod->byte34;
  desc->link_size = nod->word35;
  desc->format_flags = nod->flags;
  desc->second_format = 0;
  desc->second_start = 0;
  desc->rounding_bits = rounding_bits;
  desc->map_id = map_id;
  desc->boundary_start[0] = nod->section3_offset;
  desc->boundary_length[0] = nod->section3_length;
  desc->boundary_start[1] = nod->section4_offset;
  desc->boundary_length[1] = nod->section4_length;
  desc->boundary_entry_size = nod->section3_record_size;
  desc->boundary_level = nod->boundary_level;
  desc->boundary_precision = nod->boundary_flags & 1;
  return MDB_OK;
}

void MDB_route_ctl_init(MDB_route_ctl* ctl, MDB_route_group* groups, std::uint16_t group_capacity,
                        MDB_route_link* links, std::uint16_t link_capacity) {
  *ctl = MDB_route_ctl{};
  ctl->groups = groups;
  ctl->group_capacity = groups ? group_capacity : 0;
  ctl->links = links;
  ctl->link_capacity = links ? link_capacity : 0;
}

void MDB_route_ctl_lend_link_filter(MDB_route_ctl* ctl, std::uint16_t* counters) {
  ctl->link_filter = counters;
  if (!counters) return;
  std::memset(counters, 0, sizeof *counters * MDB_ROUTE_LINK_FILTER_SLOTS);
  for (std::uint32_t i = 0; i < ctl->link_count; ++i) ++mdb::route::LinkSlot(counters, ctl->links[i]);
}

namespace mdb::route {

int ReadGroupIn(const MDB_route_map_desc* d, MDB_route_group* g, MDB_route_ctl* ctl, const Section* s) {
  if (d->second_format) return MDB_FAIL;
  if (GroupFromCache(d, g, ctl)) return MDB_OK;
  return s ? GroupFromFile(d, g, ctl, *s) : GroupFromFile(d, g, ctl, NodeSection(d));
}

}  // namespace mdb::route

int MDB_route_read_group(const MDB_route_map_desc* d, MDB_route_group* g, MDB_route_ctl* ctl) {
  return mdb::route::ReadGroupIn(d, g, ctl, nullptr);
}

int MDB_route_read_link(const MDB_route_map_desc* d, MDB_route_link* l, const MDB_route_group* g,
                        MDB_route_ctl* ctl) {
  return mdb::route::ReadLinkIn(d, l, g, ctl, nullptr);
}

int MDB_net_road_alt_attributes(const MDB_route_map_desc* d, const MDB_route_link* l,
                                std::uint8_t* first, std::uint8_t* second) {
  if (!(d->format_flags & 0x4000) || !(l->alt & 0x40)) return MDB_ABSENT;
  *first = l->alt & 7;
  *second = (l->alt >> 3) & 7;
  return MDB_OK;
}

int MDB_route_group_target(const MDB_route_map_desc* d, const MDB_route_group* g,
                           std::uint32_t index, std::uint32_t* node) {
  return mdb::route::GroupTargetIn(d, g, index, node, mdb::route::NodeSection(d));
}

namespace {

// The fields of a node record that place the node: its group, its offsets
// from the group's base and its flags byte.
struct NodeRecord {
  std::uint32_t group;
  std::int16_t dlon, dlat;
  std::uint8_t flags;
  bool wide;
};

// Both node readers are asked for every node the search meets: the two
// steps are compiled into each.
[[gnu::always_inline]] inline int ReadNodeRecord(const MDB_route_map_desc* d, std::uint32_t id, const Section& s,
                                                 NodeRecord* r) {
  if (d->second_format || id == MDB_ROUTE_NO_NODE) return MDB_FAIL;
  const std::uint64_t rel = std::uint64_t{id} << d->node_shift;
  if (rel >= d->node_length) return MDB_FAIL;
  const std::uint64_t at = mdb::route::NodePos(d, id);
  // One read for the record of either width where the section and the
  // file hold six bytes; the narrow record's five alone where they end.
  std::uint8_t buf[6];
  std::uint32_t got = 0;
  const std::uint8_t* b = s.UpTo(at, buf, 2, 6, &got);
  if (!b) return MDB_FAIL;
  const bool wide = (b[1] & MDB_NODE_WIDE_DELTAS) != 0;
  if (got < (wide ? 6u : 5u)) {
    if (b != buf) std::memcpy(buf, b, 2);
    b = buf;
    const std::uint8_t* rest = s.At(at + 2, buf + 2, wide ? 4 : 3);
    if (!rest) return MDB_FAIL;
    if (rest != buf + 2) std::memcpy(buf + 2, rest, wide ? 4 : 3);
  }
  const std::uint64_t group = (rel >> d->group_shift) + b[0] + 1;
  if (group > 0xFFFFFFFFu) return MDB_FAIL;
  r->group = static_cast<std::uint32_t>(group);
  r->flags = b[1];
  r->wide = wide;
  if (wide) {
    r->dlon = static_cast<std::int16_t>(Le(b + 2, 2));
    r->dlat = static_cast<std::int16_t>(Le(b + 4, 2));
  } else {
    const std::uint32_t v = Le(b + 2, 3);
    r->dlon = static_cast<std::int16_t>(SignExtend(v, 12));
    r->dlat = static_cast<std::int16_t>(SignExtend(v >> 12, 12));
  }
  return MDB_OK;
}

// The node's group into *g (through the cache) and the node's rounded
// position from the group's base.
[[gnu::always_inline]] inline int PlaceNode(const MDB_route_map_desc* d, MDB_route_group* g, MDB_route_ctl* ctl,
                                            const Section& s, const NodeRecord& r, std::int32_t* lat,
                                            std::int32_t* lon) {
  g->index = r.group;
  // A hit is the common case: it is taken here, without the reader's call.
  if (!GroupFromCache(d, g, ctl))
    if (int st = GroupFromFile(d, g, ctl, s)) return st;
  const auto add = [](std::int32_t base, std::int16_t delta) {
    return static_cast<std::uint32_t>(base) + (static_cast<std::uint32_t>(std::int32_t{delta}) << 8);
  };
  const Rounding round(d->rounding_bits);
  *lat = round(add(g->lat, r.dlat));
  *lon = round(add(g->lon, r.dlon));
  return MDB_OK;
}

}  // namespace

int MDB_route_read_node(const MDB_route_map_desc* d, MDB_route_group* g, MDB_route_node* n,
                        MDB_route_ctl* ctl) {
  const Section s = mdb::route::NodeSection(d);
  NodeRecord r;
  if (int st = ReadNodeRecord(d, n->id, s, &r)) return st;
  n->group = r.group;
  n->flags = r.flags & MDB_NODE_RECORD_MASK;
  n->dlon = r.dlon;
  n->dlat = r.dlat;
  n->arc_pos = (r.flags & MDB_NODE_HAS_ARCS) ? (r.wide ? 6u : 5u) : 0u;
  n->arc_count = 0;
  return PlaceNode(d, g, ctl, s, r, &n->lat, &n->lon);
}

int mdb::route::NodePositionIn(const MDB_route_map_desc* d, std::uint32_t id, MDB_route_ctl* ctl, scposn_type* p) {
  const Section s = NodeSection(d);
  NodeRecord r;
  if (int st = ReadNodeRecord(d, id, s, &r)) return st;
  MDB_route_group g{};
  return PlaceNode(d, &g, ctl, s, r, &p->lat, &p->lon);
}

std::uint32_t MDB_route_max_arc_level(const MDB_route_node* node) { return node->flags & MDB_NODE_LEVEL_MASK; }
