// Routing nodes of NOD section 1 in maps of the packed format, and their
// links.
//
// The packed format keeps the node layout of the classic routing reader and
// names what that layout leaves open:
// - node reference r lies at section 1 offset + (r << s), s the low three
//   bits of NOD byte 59; its offset r << s inside section 1 is also the
//   position that section 6 maps to the node's group (NOD section 5);
// - byte 0 is the group delta (kept for routing, not needed to place the
//   node), byte 1 the flags: bits 0-4 as in the classic layout, bit 5 the
//   links carry a second flag word, bit 6 the node has links, bit 7 wide
//   deltas (in the classic layout bit 5 chose the width);
// - the deltas follow: wide, two 16-bit signed values (longitude, latitude);
//   otherwise one 24-bit value with the longitude in bits 0-11 and the
//   latitude in bits 12-23, both signed; in units of 2^8 map units, added to
//   the group's base (its A word the longitude, its B word the latitude);
// - the links: per link a flag byte (bit 7 last link, bit 2 continues along
//   the same road, bit 3 a road tag follows), the target node reference in
//   three bytes (0xFFFFFF none), the road tag (the position value of the road
//   the link runs along, three bytes), and, in the extended form, a 32-bit
//   second flag word.
// A node with more links than the walker holds is refused (status 2).

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

int mdb::impl::ReadNodLinks(const MDB_nod_info_type* nod, std::uint64_t at, bool extended,
                            MDB_nod_link_type* links, std::uint32_t capacity,
                            std::uint32_t* count) {
  *count = 0;
  const std::uint64_t end = std::uint64_t{nod->section1_offset} + nod->section1_length;
  for (std::uint32_t i = 0;; ++i) {
    if (i == capacity) return MDB_NO_ROOM;
    std::uint8_t b[11] = {};
    if (at + 4 > end) return MDB_FAIL;
    if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(at), b, 4)) return st;
    at += 4;
    MDB_nod_link_type& l = links[i];
    l.flags = b[0];
    const std::uint32_t target = U24(b + 1);
    l.target = target == 0xFFFFFF ? MDB_NO_NODE : target;
    l.road = -1;
    l.flags2 = 0;
    if (b[0] & 0x08) {
      if (at + 3 > end) return MDB_FAIL;
      if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(at), b + 4, 3)) return st;
      l.road = static_cast<std::int32_t>(U24(b + 4));
      at += 3;
    }
    if (extended) {
      if (at + 4 > end) return MDB_FAIL;
      if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(at), b + 7, 4)) return st;
      l.flags2 = U32(b + 7);
      at += 4;
    }
    *count = i + 1;
    if (b[0] & 0x80) return MDB_OK;
  }
}

namespace {

std::int32_t Sign(std::uint32_t v, std::uint32_t bits) {
  const std::uint32_t m = 1u << (bits - 1);
  v &= (1u << bits) - 1;
  return static_cast<std::int32_t>((v ^ m) - m);
}

std::uint64_t Section1End(const MDB_nod_info_type* nod) {
  return std::uint64_t{nod->section1_offset} + nod->section1_length;
}

int ReadLinks(MDB_nod_walker_type* w, bool extended) {
  w->link_count = 0;
  if (!(w->node.flags & MDB_NODE_HAS_ARCS)) return MDB_OK;
  std::uint32_t count = 0;
  const int st = ReadNodLinks(w->nod, w->node.links_pos, extended, w->links, MDB_NODE_LINKS, &count);
  w->link_count = static_cast<std::uint8_t>(count);
  return st;
}

}  // namespace

int MDB_nod_read_node_flags(MDB_nod_walker_type* w, std::uint32_t reference) {
  MDB_nod_info_type* nod = w->nod;
  w->link_count = 0;
  if (!nod || !IsOpen(nod->file) || reference == MDB_NO_NODE) return MDB_FAIL;
  const std::uint32_t shift = nod->bits59;
  const std::uint64_t offset = std::uint64_t{reference} << shift;
  if (offset >= nod->section1_length) return MDB_FAIL;
  const std::uint64_t at = nod->section1_offset + offset;
  std::uint8_t b[6] = {};
  if (at + 2 > Section1End(nod)) return MDB_FAIL;
  if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(at), b, 2)) return st;
  const bool wide = (b[1] & 0x80) != 0;
  const std::uint32_t deltaBytes = wide ? 4 : 3;
  if (at + 2 + deltaBytes > Section1End(nod)) return MDB_FAIL;
  if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(at + 2), b + 2, deltaBytes))
    return st;
  MDB_nod_node_type& n = w->node;
  n.reference = reference;
  n.group_delta = b[0];
  n.flags = b[1];
  std::int32_t dlon = 0, dlat = 0;
  if (wide) {
    dlon = S16(b + 2);
    dlat = S16(b + 4);
  } else {
    const std::uint32_t v = U24(b + 2);
    dlon = Sign(v, 12);
    dlat = Sign(v >> 12, 12);
  }
  n.dlon = static_cast<std::int32_t>(static_cast<std::uint32_t>(dlon) << 8);
  n.dlat = static_cast<std::int32_t>(static_cast<std::uint32_t>(dlat) << 8);
  n.links_pos = static_cast<std::uint32_t>(at + 2 + deltaBytes);
  // The node's group: the one whose section 6 range holds its offset.
  const auto position = static_cast<std::uint32_t>(offset);
  if (!w->has_group || position < w->range.start || position > w->range.end) {
    w->has_group = 0;
    if (int st = MDB_nod_group_find(nod, position, &w->range)) return st == MDB_ABSENT ? MDB_FAIL : st;
    if (int st = MDB_nod_group_get(nod, w->range.index, &w->group)) return st;
    w->has_group = 1;
  }
  n.position.lat = static_cast<std::int32_t>(w->group.b + static_cast<std::uint32_t>(n.dlat));
  n.position.lon = static_cast<std::int32_t>(w->group.a + static_cast<std::uint32_t>(n.dlon));
  return MDB_OK;
}

int MDB_nod_read_links(MDB_nod_walker_type* w) { return ReadLinks(w, false); }

int MDB_nod_read_links_ext(MDB_nod_walker_type* w) { return ReadLinks(w, true); }

int MDB_nod_read_node(MDB_nod_info_type* nod, std::uint32_t reference, MDB_nod_link_type* links,
                      std::uint32_t capacity, std::uint32_t* count, MDB_nod_node_type* node) {
  MDB_nod_walker_type w{};
  w.nod = nod;
  *count = 0;
  if (int st = MDB_nod_read_node_flags(&w, reference)) return st;
  const int st = (w.node.flags & MDB_NODE_WIDE_DELTAS) ? MDB_nod_read_links_ext(&w) : MDB_nod_read_links(&w);
  if (st) return st;
  if (node) *node = w.node;
  if (w.link_count > capacity) return MDB_NO_ROOM;
  for (std::uint32_t i = 0; i < w.link_count; ++i) links[i] = w.links[i];
  *count = w.link_count;
  return MDB_OK;
}
