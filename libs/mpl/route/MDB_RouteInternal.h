#pragma once
// What the routing engine's files share and nothing outside route/ needs:
// bounded reads of the NOD sections and the reader caches, the field cursor,
// and the small value helpers (units, alignment, 24-bit fields, turns).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/eng/MDB_File.h"

namespace mdb::route {

inline std::uint64_t NodeEnd(const MDB_route_map_desc* d) {
  return std::uint64_t{d->node_start} + d->node_length;
}

// Reads `n` bytes at `pos` of `file` when they lie below `end` (and at or
// above `start`); 1 otherwise.
int ReadIn(MDB_file_hndl_type file, std::uint64_t start, std::uint64_t end, std::uint64_t pos,
           void* out, std::uint32_t n);

inline std::uint32_t Le(const std::uint8_t* b, int n) {
  if constexpr (std::endian::native == std::endian::little) {
    // The fields of 1 to 4 bytes load as they lie: one load, or two for
    // three bytes, instead of one per byte.
    std::uint16_t two;
    std::uint32_t four;
    switch (n) {
      case 1:
        return b[0];
      case 2:
        std::memcpy(&two, b, 2);
        return two;
      case 3:
        std::memcpy(&two, b, 2);
        return two | (std::uint32_t{b[2]} << 16);
      case 4:
        std::memcpy(&four, b, 4);
        return four;
      default:
        break;
    }
  }
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

// The `need` bytes at `pos` of `file`, failing as ReadIn would, and as many
// of the `max` bytes from there as the section and the file hold: the count
// read into *got (at least `need`).
int ReadUpTo(MDB_file_hndl_type file, std::uint64_t start, std::uint64_t end, std::uint64_t pos, void* out,
             std::uint32_t need, std::uint32_t max, std::uint32_t* got);

// The bytes [start, end) of a map file as its record readers take them:
// where the file is held in memory they are used in place, elsewhere each
// record is read from the file. Either way nothing outside the bounds and
// the file is taken.
struct Section {
  Section(MDB_file_hndl_type f, std::uint64_t from, std::uint64_t to) : file(f), start(from), end(to) {
    std::uint64_t size = 0;
    data = mdb::impl::FileBytes(file, &size);
    stop = end < size ? end : size;
  }
  // The `need` bytes at `pos` and as many of the `max` from there as the
  // bounds and the file hold, *got of them: in place, or read into `buf`
  // (room for `max`); null where the `need` bytes are not all there.
  const std::uint8_t* UpTo(std::uint64_t pos, std::uint8_t* buf, std::uint32_t need, std::uint32_t max,
                           std::uint32_t* got) const {
    if (!data) return FromFile(pos, buf, need, max, got);
    *got = 0;
    if (pos < start || pos > stop || stop - pos < need) return nullptr;
    *got = stop - pos < max ? static_cast<std::uint32_t>(stop - pos) : max;
    return data + pos;
  }
  // The `n` bytes at `pos`, as UpTo takes them.
  const std::uint8_t* At(std::uint64_t pos, std::uint8_t* buf, std::uint32_t n) const {
    if (data) return pos >= start && pos <= stop && stop - pos >= n ? data + pos : nullptr;
    std::uint32_t got = 0;
    return FromFile(pos, buf, n, n, &got);
  }
  // UpTo for a file read piecewise, through the read callback.
  const std::uint8_t* FromFile(std::uint64_t pos, std::uint8_t* buf, std::uint32_t need, std::uint32_t max,
                               std::uint32_t* got) const;

  MDB_file_hndl_type file;
  std::uint64_t start, end;
  const std::uint8_t* data = nullptr;  // the whole file's bytes, or null
  std::uint64_t stop = 0;              // with them: the end of the bounds inside the file
};

inline Section NodeSection(const MDB_route_map_desc* d) { return Section(d->node_file, d->node_start, NodeEnd(d)); }

// The readers of MDB_pub_route.h on a section already at hand (a null one
// is taken where it is needed).
int ReadGroupIn(const MDB_route_map_desc* d, MDB_route_group* g, MDB_route_ctl* ctl, const Section* s);
// The position of node `id` alone, as MDB_route_read_node gives it (and
// with the same use of the group cache), without the rest of the node.
int NodePositionIn(const MDB_route_map_desc* d, std::uint32_t id, MDB_route_ctl* ctl, scposn_type* p);

// Where group `index` starts in the file.
inline std::uint64_t GroupPos(const MDB_route_map_desc* d, std::uint32_t index) {
  return std::uint64_t{d->node_start} + (std::uint64_t{index} << d->group_shift);
}

// Where node `id`'s record starts in the file.
inline std::uint64_t NodePos(const MDB_route_map_desc* d, std::uint32_t id) {
  return std::uint64_t{d->node_start} + (std::uint64_t{id} << d->node_shift);
}

// Where road link `index` of a group starts: behind the group's 9-byte
// header, link_size bytes a link.
inline std::uint64_t LinkPos(const MDB_route_map_desc* d, const MDB_route_group* g, std::uint32_t index) {
  return GroupPos(d, g->index) + 9 + std::uint64_t{index} * d->link_size;
}

// Where a group's table of targets in other groups starts: behind its
// header and its links, 3 bytes an entry.
inline std::uint64_t TargetsPos(const MDB_route_map_desc* d, const MDB_route_group* g) {
  return LinkPos(d, g, g->link_count);
}

// Target entry `index` of a group.
inline int GroupTargetIn(const MDB_route_map_desc* d, const MDB_route_group* g, std::uint32_t index,
                         std::uint32_t* node, const Section& s) {
  if (index >= g->target_count) return MDB_FAIL;
  const std::uint64_t at = TargetsPos(d, g) + std::uint64_t{index} * 3;
  std::uint8_t buf[3];
  const std::uint8_t* b = s.At(at, buf, 3);
  if (!b) return MDB_FAIL;
  *node = Le(b, 3);
  return MDB_OK;
}

// The caches of the readers keep most recently used entries first.
// The first eight bytes of a cache entry read as one value: a group's index
// and map, a link's map and group. A scan compares them at once.
static_assert(offsetof(MDB_route_group, index) == 0 && offsetof(MDB_route_group, map_id) == 4);
static_assert(offsetof(MDB_route_link, map_id) == 0 && offsetof(MDB_route_link, group) == 4);

template <typename T>
inline std::uint64_t EntryHead(const T& e) {
  std::uint64_t v;
  std::memcpy(&v, &e, sizeof v);
  return v;
}

inline std::uint64_t PackedHead(std::uint32_t first, std::uint32_t second) {
  const std::uint32_t two[2] = {first, second};
  std::uint64_t v;
  std::memcpy(&v, two, sizeof v);
  return v;
}

// The first entry of an MRU array whose head is `head` and that `rest`
// takes, or null. Most lookups miss and compare every entry: four entries
// a step, each on one load of its head. Every read asks: the scan is
// compiled into the readers.
template <typename T, typename Rest>
[[gnu::always_inline]] inline T* FindEntry(T* entries, std::uint32_t count, std::uint64_t head, Rest rest) {
  const auto takes = [&](const T& e) { return EntryHead(e) == head && rest(e); };
  T* e = entries;
  for (T* const quads_end = entries + (count & ~3u); e != quads_end; e += 4) {
    if (takes(e[0])) return e;
    if (takes(e[1])) return e + 1;
    if (takes(e[2])) return e + 2;
    if (takes(e[3])) return e + 3;
  }
  for (T* const end = entries + count; e != end; ++e)
    if (takes(*e)) return e;
  return nullptr;
}

// Moves entry i of an MRU array to the front. A hit is mostly on the
// second entry: the two swap without a call.
template <typename T>
[[gnu::always_inline]] inline void MoveToFront(T* entries, std::uint32_t i) {
  if (i == 0) return;
  T hit = entries[i];
  if (i == 1)
    entries[1] = entries[0];
  else
    std::memmove(entries + 1, entries, sizeof(T) * i);
  entries[0] = hit;
}

// Inserts at the front, dropping the last entry when the array is full.
template <typename T>
inline void InsertFront(T* entries, std::uint16_t* count, std::uint16_t capacity, const T& e) {
  if (capacity == 0) return;
  const std::uint32_t keep = *count < capacity ? *count : capacity - 1u;
  std::memmove(entries + 1, entries, sizeof(T) * keep);
  entries[0] = e;
  *count = static_cast<std::uint16_t>(keep + 1);
}

// Road link `l->index` of group `g` read from the section.
[[gnu::always_inline]] inline int ReadLinkFile(const MDB_route_map_desc* d, MDB_route_link* l,
                                               const MDB_route_group* g, const Section& s) {
  const std::uint64_t at = LinkPos(d, g, l->index);
  std::uint8_t buf[7];
  const std::uint32_t n = d->link_size > 6 ? 7 : d->link_size > 5 ? 6 : 5;
  const std::uint8_t* b = s.At(at, buf, n);
  if (!b) return MDB_FAIL;
  l->map_id = g->map_id;
  l->group = g->index;
  l->road = Le(b, 3) & 0x3FFFFF;
  l->class_speed = static_cast<std::uint16_t>(b[3] | 0x700);
  l->flags = static_cast<std::uint16_t>(b[4] | ((b[2] >> 6) << 8));
  // The fields a shorter entry lacks read 0.
  l->access_high = n > 5 ? b[5] : 0;
  l->alt = n > 6 ? b[6] : 0;
  return MDB_OK;
}

// The link-cache filter's counter of the links keyed (map id, group index)
// `head` and link index `index`.
inline std::uint16_t& LinkSlot(std::uint16_t* counters, std::uint64_t head, std::uint8_t index) {
  return counters[((head ^ index) * 0x9E3779B97F4A7C15ull) >> 54];
}
static_assert(MDB_ROUTE_LINK_FILTER_SLOTS == 1u << (64 - 54));

inline std::uint16_t& LinkSlot(std::uint16_t* counters, const MDB_route_link& e) {
  return LinkSlot(counters, EntryHead(e), e.index);
}

// The road link of `l->index` in group `g`, through the link cache. The arc
// lists ask it for every road of a node, and most asks miss: the lookup and
// the read are compiled into the list's reader, and where the search lent
// the cache its filter a zero counter proves a miss without the scan.
inline int ReadLinkIn(const MDB_route_map_desc* d, MDB_route_link* l, const MDB_route_group* g, MDB_route_ctl* ctl,
                      const Section* s) {
  if (l->index == 255 || l->index >= g->link_count) return MDB_FAIL;
  const bool cached = ctl && ctl->link_capacity;
  std::uint16_t* seen = nullptr;  // the filter's counter of this link
  if (cached) {
    const std::uint8_t index = l->index;
    const std::uint64_t head = PackedHead(g->map_id, g->index);
    if (ctl->link_filter) seen = &LinkSlot(ctl->link_filter, head, index);
    if (!seen || *seen) {
      if (const MDB_route_link* e = FindEntry(ctl->links, ctl->link_count, head,
                                              [=](const MDB_route_link& x) { return x.index == index; })) {
        MoveToFront(ctl->links, static_cast<std::uint32_t>(e - ctl->links));
        *l = ctl->links[0];
        ++ctl->stats.link_hits;
        return MDB_OK;
      }
    }
  }
  if (int st = s ? ReadLinkFile(d, l, g, *s) : ReadLinkFile(d, l, g, NodeSection(d))) return st;
  if (cached) {
    if (seen) {
      // The entry the insertion drops leaves the counts first: it may share
      // the new entry's counter.
      if (ctl->link_count == ctl->link_capacity) --LinkSlot(ctl->link_filter, ctl->links[ctl->link_count - 1]);
      ++*seen;
    }
    InsertFront(ctl->links, &ctl->link_count, ctl->link_capacity, *l);
    ++ctl->stats.link_misses;
  }
  return MDB_OK;
}

// Little-endian fields of 0 to 4 bytes from `pos` on, inside [start, end).
// A record's fields are mostly one or two bytes: the cursor reads a window
// ahead once instead of going to the file for every field (where the file
// is held in memory, the window is all of the section it holds), and a
// field past the bounds still fails as a single read would.
struct Cursor {
  // The window's bytes are only read inside the window: they start unset.
  Cursor(MDB_file_hndl_type f, std::uint64_t from, std::uint64_t to, std::uint64_t at)
      : file(f), start(from), end(to), pos(at) {}

  MDB_file_hndl_type file;
  std::uint64_t start, end, pos;
  // The bytes [window_at, window_end) of the file, at `view`.
  std::uint64_t window_at = 0, window_end = 0;
  const std::uint8_t* view = nullptr;
  std::uint8_t window[64];
  int Read(std::uint32_t n, std::uint32_t* v) {
    if (n > 4) return MDB_FAIL;
    if (n == 0) {
      *v = 0;
      return MDB_OK;
    }
    if (pos < window_at || pos + n > window_end)
      if (int st = Fill(n)) return st;
    *v = Le(view + (pos - window_at), static_cast<int>(n));
    pos += n;
    return MDB_OK;
  }
  int Skip(std::uint32_t n) {
    if (pos + n > end) return MDB_FAIL;
    pos += n;
    return MDB_OK;
  }
  // A window holding the `n` bytes at `pos`, or the status of their read.
  int Fill(std::uint32_t n);
  // Takes a file held in memory as the window, without asking for it again.
  void Over(const Section& s) {
    if (!s.data || s.start != start || s.end != end || s.stop < start) return;
    view = s.data + start;
    window_at = start;
    window_end = s.stop;
  }
};

// Angles and other values in a closed band lo-hi.
// The bytes of `memory` from `offset` on, rounded up to 16.
inline std::uint8_t* AlignedAt(void* memory, std::uint64_t offset) {
  const auto base = reinterpret_cast<std::uintptr_t>(memory) + offset;
  return reinterpret_cast<std::uint8_t*>((base + 15) & ~std::uintptr_t{15});
}

// A 24-bit field of a step record, low byte first.
inline void Put24(std::uint8_t* b, std::uint32_t v) {
  b[0] = static_cast<std::uint8_t>(v);
  b[1] = static_cast<std::uint8_t>(v >> 8);
  b[2] = static_cast<std::uint8_t>(v >> 16);
}

inline bool InBand(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) { return v >= lo && v <= hi; }

// A position inside a box (longitudes modulo 2^32).
inline bool InRect(const MDB_rect_type& b, const scposn_type& p) {
  if (p.lat > b.north || p.lat < b.south) return false;
  const std::uint32_t span = static_cast<std::uint32_t>(b.east) - static_cast<std::uint32_t>(b.west);
  const std::uint32_t from = static_cast<std::uint32_t>(p.lon) - static_cast<std::uint32_t>(b.west);
  return from <= span;
}

// The access mask bars the vehicle type of the parameter block (where strict
// access is off, the two masks of special roads do not).
inline bool AccessBarred(const MDB_route_params* p, std::uint32_t mask) {
  const bool special = p->strict_access == 0 && (mask == 0x1F7 || mask == 0x1F5);
  return p->vehicle_type < MDB_VEHICLE_TYPES && (mask >> p->vehicle_type & 1) && !special;
}

// A 32-bit cost or length that saturates instead of wrapping.
inline std::uint32_t SatU32(std::uint64_t v) { return v > 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<std::uint32_t>(v); }

// Metres as circle units (2^32 a circumference) and back.
inline std::uint32_t MetresToUnits(std::uint32_t m) { return SatU32((std::uint64_t{m} << 32) / 40076594u); }
inline std::uint32_t UnitsToMetres(std::uint32_t u) {
  return static_cast<std::uint32_t>((std::uint64_t{u} * 40076594u + (1ull << 31)) >> 32);
}

// Map units (2^32 a turn) as metres, rounded.
inline std::uint32_t MapUnitsToMetres(std::uint32_t d) {
  return static_cast<std::uint32_t>((std::uint64_t{d} * 20038297u + (1u << 30)) >> 31);
}

// The turn from arc `in` (arriving with travel heading `in_heading`) onto
// arc `out` (leaving with `out_heading`) at a node of `count` arcs.
inline MDB_route_turn_query TurnQuery(const MDB_route_arc& in, const MDB_route_arc& out, std::uint8_t in_heading,
                                      std::uint8_t out_heading, bool backward, std::uint32_t count) {
  MDB_route_turn_query q{};
  q.in_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(in));
  q.in_step = in.speed & 7;
  q.in_mph = (in.speed & MDB_ARC_SPEED_MPH) ? 1 : 0;
  q.out_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(out));
  q.out_step = out.speed & 7;
  q.out_mph = (out.speed & MDB_ARC_SPEED_MPH) ? 1 : 0;
  q.in_road_class = static_cast<std::uint8_t>(MDB_route_arc_road_class(in));
  q.out_road_class = static_cast<std::uint8_t>(MDB_route_arc_road_class(out));
  q.in_heading = in_heading;
  q.out_heading = out_heading;
  q.in_one_way = (in.flags & (MDB_ARC_CLOSED_FORWARD | MDB_ARC_CLOSED_BACKWARD)) != 0;
  q.out_one_way = (out.flags & (MDB_ARC_CLOSED_FORWARD | MDB_ARC_CLOSED_BACKWARD)) != 0;
  q.in_marker = (in.flags & 0x08) != 0;
  q.out_marker = (out.flags & 0x08) != 0;
  q.backward = backward;
  q.arc_count = count;
  return q;
}

inline std::int32_t SignExtend(std::uint32_t v, int bits) {
  const std::uint32_t m = 1u << (bits - 1);
  v &= (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return static_cast<std::int32_t>((v ^ m) - m);
}

// Node `offset` and its arcs (all levels, direction kept): 0, or 2 only when
// no arc fitted, or a read status.
inline int ReadNodeArcs(const MDB_route_map_desc* desc, MDB_route_ctl* ctl, std::uint32_t offset,
                        MDB_route_group* group, MDB_route_node* node, MDB_route_arc* arcs,
                        std::uint32_t capacity, std::uint32_t* count, std::uint32_t* restr) {
  *group = MDB_route_group{};
  *node = MDB_route_node{};
  node->id = offset;
  *count = *restr = 0;
  if (int st = MDB_route_read_node(desc, group, node, ctl)) return st;
  const int st = MDB_route_read_arcs(desc, ctl, node, group, 0, arcs, capacity, count, restr, nullptr, nullptr, true);
  return st == 2 && *count > 0 ? MDB_OK : st;
}

// The arc of road `road` at node `at` that leads to node `target`, or with
// `target` -1 the one that goes with the road's digitised direction when
// `along` and against it otherwise: what the ends of a route know of their
// road at a node. False when the node has no such arc or cannot be read.
inline bool EndRoadArc(const MDB_route_map_desc* desc, std::uint32_t at, std::int32_t road, std::int32_t target,
                       bool along, MDB_route_arc* out) {
  MDB_route_group g;
  MDB_route_node n;
  MDB_route_arc arcs[32];
  std::uint32_t count = 0, restr = 0;
  if (ReadNodeArcs(desc, nullptr, at, &g, &n, arcs, 30, &count, &restr)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if ((arcs[i].road & 0x3FFFFF) != (static_cast<std::uint32_t>(road) & 0x3FFFFF)) continue;
    if (target >= 0 ? arcs[i].target != static_cast<std::uint32_t>(target)
                    : ((arcs[i].flags & MDB_ARC_AGAINST) != 0) == along)
      continue;
    *out = arcs[i];
    return true;
  }
  return false;
}

}  // namespace mdb::route
