// The arc list of a node (first node format), the arc lookups, speed steps
// and the straight-ahead arc of a junction.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "mpl/route/MDB_RouteInternal.h"

namespace {

using mdb::route::NodeEnd;
using mdb::route::SignExtend;

// Metres of a length in units of 256 map units, rounded to nearest.
std::uint32_t Metres(std::uint64_t length) {
  // Below 2^30 units the product fits 64 bits and the metres 32.
  if (length < (std::uint64_t{1} << 30))
    return static_cast<std::uint32_t>((length * (256u * std::uint64_t{40076594}) + (std::uint64_t{1} << 31)) >> 32);
  const unsigned __int128 m = (static_cast<unsigned __int128>(length) * 256u * 40076594u +
                               (static_cast<unsigned __int128>(1) << 31)) >> 32;
  return m > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(m);
}

std::uint64_t ZeroLength(std::uint32_t shift) { return shift < 3 ? 1 : std::uint64_t{1} << (shift - 2); }

// What an arc takes from its road link: its flags for either direction
// along the road (without the arc's level) and its speed byte.
struct FromLink {
  std::uint32_t flags[2];  // along the road, against it
  std::uint8_t speed;
};

// The arc flags that a link's class-and-speed byte (speed class, toll, road
// class) and its fourth byte (second avoid, access bits 0-3, explicit speed)
// stand for: a table each instead of a test and a shift per field.
constexpr std::array<std::uint32_t, 256> kClassSpeedFlags = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t cs = 0; cs < 256; ++cs) {
    t[cs] = (cs & 7) << MDB_ARC_SPEED_CLASS_SHIFT | ((cs >> 4) & 7) << MDB_ARC_ROAD_CLASS_SHIFT;
    if (cs & 0x80) t[cs] |= MDB_ARC_TOLL;
  }
  return t;
}();
constexpr std::array<std::uint32_t, 256> kLinkByteFlags = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t f = 0; f < 256; ++f) {
    t[f] = ((f >> 4) & 0xF) << MDB_ARC_ACCESS_SHIFT;
    if (f & 8) t[f] |= MDB_ARC_SECOND_AVOID;
    if ((f & 7) != 7) t[f] |= MDB_ARC_EXPLICIT_SPEED;
  }
  return t;
}();

FromLink LinkFlags(const MDB_route_link& l) {
  const std::uint32_t cs = l.class_speed & 0xFF;
  const std::uint32_t f = l.flags;
  // Access bits 4-9 come from the entry's sixth byte.
  const std::uint32_t flags = kClassSpeedFlags[cs] | kLinkByteFlags[f & 0xFF] |
                              (l.access_high & 0x3Fu) << (MDB_ARC_ACCESS_SHIFT + 4);
  // A one-way road is closed to the direction opposite its own.
  const std::uint32_t one_way = (f & 0x100) ? ~0u : 0u;
  FromLink out;
  out.flags[0] = flags | (MDB_ARC_CLOSED_BACKWARD & one_way);
  out.flags[1] = flags | MDB_ARC_AGAINST | (MDB_ARC_CLOSED_FORWARD & one_way);
  out.speed = static_cast<std::uint8_t>((f & 7) | ((cs & 8) ? MDB_ARC_SPEED_MPH : 0) |
                                        ((f & 0x200) ? MDB_ARC_LOOK_AHEAD : 0));
  return out;
}

// With the parameter block's side attribute, the road's alternative attribute
// (where the map carries one) becomes the arc's speed class, at the class
// speed: a sub-step belongs to the class it was given for.
// `side` is the parameter block's choice, 1 or 2, or 0 for none, taken once
// per arc list.
void SideAttribute(const MDB_route_map_desc* d, std::uint8_t side, const MDB_route_link& l, FromLink* a) {
  if (side != 1 && side != 2) return;
  std::uint8_t first = 0, second = 0;
  if (MDB_net_road_alt_attributes(d, &l, &first, &second) != MDB_OK) return;
  const std::uint32_t cls = side == 1 ? first : second;
  for (std::uint32_t& flags : a->flags)
    flags = (flags & ~((7u << MDB_ARC_SPEED_CLASS_SHIFT) | MDB_ARC_EXPLICIT_SPEED)) | (cls << MDB_ARC_SPEED_CLASS_SHIFT);
  a->speed = static_cast<std::uint8_t>((a->speed & ~7u) | 7u);
}

// Turn of arc b after arriving by arc a: 0 straight on, 128 back.
std::uint32_t Turn(const MDB_route_arc& a, const MDB_route_arc& b) {
  const std::uint8_t t = static_cast<std::uint8_t>(b.heading - a.heading - 128);
  return static_cast<std::uint32_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(t))));
}

}  // namespace

namespace {

// What the decoding of every piece of one node's arc list reads.
struct ArcListFacts {
  const MDB_route_map_desc* d;
  std::uint32_t node_id;
  const MDB_route_group* group;
  const mdb::route::Section& section;
  std::uint64_t targets_at;     // the group's table of targets in other groups
  const std::uint8_t* table;    // that table in place, or null: read entry by entry
  std::uint32_t shift;          // of the lengths
  std::uint32_t extra_kind;     // bytes after every piece: 0 none, 1 or 2 fixed, 3 counted
  std::uint32_t extra_fixed;
};

// One piece of the list, and the road and direction of the piece before.
struct ArcPiece {
  std::uint32_t w = 0, target = 0, link_index = 0, dir = 0, heading = 0;
  std::uint64_t len = 0;
  bool continues = false;
  std::uint16_t curves[2] = {0, 0};
  std::uint32_t prev_link = 256, prev_dir = 2;
};

// The next piece's fields, read through `in` (checked or not).
template <class In>
[[gnu::always_inline]] inline int DecodeArcPiece(In& in, const ArcListFacts& f, ArcPiece& a) {
  std::uint32_t v = 0;
  a.w = 0;
  if (int st = in.Read(2, &a.w)) return st;
  const std::uint32_t w = a.w;
  a.target = MDB_ROUTE_NO_NODE;
  if (w & 0x4000) {
    std::uint32_t idx = (w >> 8) & 0x3F;
    if (idx == 63)
      if (int st = in.Read(1, &idx)) return st;
    if (idx >= f.group->target_count) return MDB_FAIL;
    std::uint8_t entry[3];
    const std::uint8_t* b = f.table ? f.table + idx * 3u : f.section.At(f.targets_at + idx * 3u, entry, 3);
    if (!b) return MDB_FAIL;
    a.target = mdb::route::Le(b, 3);
  } else {
    if (int st = in.Read(1, &v)) return st;
    const std::int32_t delta = SignExtend(((w >> 8) & 0x3F) << 8 | v, 14);
    if (delta != 0) {
      const std::int64_t t = std::int64_t{f.node_id} + delta;
      if (t < 0 || (static_cast<std::uint64_t>(t) << f.d->node_shift) >= f.d->node_length) return MDB_FAIL;
      a.target = static_cast<std::uint32_t>(t);
    }
  }
  a.link_index = a.prev_link;
  if (w & 0x80) {
    if (int st = in.Read(1, &a.link_index)) return st;
  } else if (a.prev_link == 256) {
    return MDB_FAIL;  // the first arc names its road
  }
  const std::uint32_t form = (w >> 3) & 7;
  std::uint64_t len = 0;
  bool curve = false;
  if (form != 7) {
    if (int st = in.Read(1, &v)) return st;
    len = (form & 3) * 256u + v;
    curve = form >= 4;
  } else {
    std::uint32_t u = 0;
    if (int st = in.Read(1, &u)) return st;
    if (!(u & 0x80)) {
      if (int st = in.Read(1, &v)) return st;
      len = (u & 0x7F) + v * 128u;
      curve = true;
    } else if (u & 0x40) {
      if (int st = in.Read(2, &v)) return st;
      len = (u & 0x3F) + std::uint64_t{v} * 64;
      curve = true;
    } else {
      if (int st = in.Read(1, &v)) return st;
      len = (u & 0x3F) + v * 64u;
    }
  }
  a.len = len << f.shift;
  a.dir = (w >> 6) & 1;
  a.continues = a.link_index == a.prev_link && a.dir == a.prev_dir;
  a.heading = 0;
  if (!a.continues)
    if (int st = in.Read(1, &a.heading)) return st;
  a.curves[0] = a.curves[1] = 0;
  if (curve) {
    if (int st = in.Read(1, &v)) return st;
    a.curves[0] = static_cast<std::uint16_t>(v * 8);
    if (v >= 32) {
      a.curves[1] = static_cast<std::uint16_t>((v / 32 + 8) * 16);
    } else {
      std::uint32_t second = 0;
      if (int st = in.Read(1, &second)) return st;
      a.curves[1] = static_cast<std::uint16_t>(second);
    }
  }
  if (f.extra_fixed) {
    if (int st = in.Skip(f.extra_fixed)) return st;
  } else if (f.extra_kind == 3) {
    if (int st = in.Read(1, &v)) return st;
    if (int st = in.Skip(v & 0xF)) return st;  // the count byte is one of the block's bytes
  }
  return MDB_OK;
}

// The arcs produced so far, and the one still taking continuing pieces.
struct ArcListOut {
  MDB_route_arc* arcs;
  std::uint32_t n = 0;
  std::uint64_t raw = 0;          // length of the open arc (units of 2^8 map units)
  MDB_route_arc* open = nullptr;  // the last arc, while it takes continuing pieces
  MDB_route_link link{};
  bool have_link = false;
  FromLink from_link{};     // what arcs take from `link`
  bool look_ahead = false;  // some arc needs the look-ahead check
};

// The open arc's length, and the filter's word on it.
inline void CloseOpenArc(ArcListOut& o, std::uint32_t shift, MDB_route_arc_filter filter, void* filter_data) {
  if (!o.open) return;
  MDB_route_arc& a = *o.open;
  o.open = nullptr;
  a.length = Metres(o.raw ? o.raw : ZeroLength(shift));
  if (filter && !filter(filter_data, &a)) --o.n;
}

// A piece that begins an arc: the arc, with what it takes from its road's
// link (read again only when the road changes).
inline int OpenArcOfPiece(ArcListOut& o, const ArcPiece& a, const ArcListFacts& f, MDB_route_ctl* ctl,
                          std::uint8_t side) {
  if (!o.have_link || o.link.index != a.link_index) {
    o.link = MDB_route_link{};
    o.link.index = static_cast<std::uint8_t>(a.link_index);
    if (int st = mdb::route::ReadLinkIn(f.d, &o.link, f.group, ctl, &f.section)) return st;
    o.have_link = true;
    // Arcs of the same road share what they take from its link.
    o.from_link = LinkFlags(o.link);
    SideAttribute(f.d, side, o.link, &o.from_link);
  }
  MDB_route_arc& arc = o.arcs[o.n++];
  arc = MDB_route_arc{};
  arc.target = a.target;
  arc.road = o.link.road;
  arc.index = static_cast<std::uint8_t>(a.link_index);
  arc.heading = static_cast<std::uint8_t>(a.heading);
  arc.curve[0] = a.curves[0];
  arc.curve[1] = a.curves[1];
  arc.flags = o.from_link.flags[a.dir] | (a.w & 7) << MDB_ARC_LEVEL_SHIFT;
  arc.speed = o.from_link.speed;
  o.look_ahead |= (arc.speed & MDB_ARC_LOOK_AHEAD) != 0;
  o.raw = a.len;
  o.open = &arc;
  return MDB_OK;
}

// The list's end: look-ahead arcs first, in order; rotations, since the
// standard stable partition takes a buffer from the heap and the route
// search takes nothing from there.
inline void EndArcList(ArcListOut& o, MDB_route_node* node, std::uint32_t* count) {
  if (o.look_ahead)
    for (std::uint32_t i = 0, k = 0; i < o.n; ++i)
      if (o.arcs[i].speed & MDB_ARC_LOOK_AHEAD) std::rotate(o.arcs + k++, o.arcs + i, o.arcs + i + 1);
  *count = o.n;
  node->arc_count = static_cast<std::uint8_t>(o.n > 255 ? 255 : o.n);
}

// A piece takes at most 2 + 1 + 1 + 3 + 1 + 2 + 16 bytes. Where that many
// lie inside the checked window its fields are taken without checking
// each one; near the window's end every field is checked on its own.
constexpr std::uint64_t kMaxArcPiece = 26;
struct UncheckedPiece {
  const std::uint8_t* p;
  int Read(std::uint32_t n, std::uint32_t* v) {
    *v = mdb::route::Le(p, static_cast<int>(n));
    p += n;
    return MDB_OK;
  }
  int Skip(std::uint32_t n) {
    p += n;
    return MDB_OK;
  }
};

}  // namespace

int MDB_route_read_arcs(const MDB_route_map_desc* d, MDB_route_ctl* ctl, MDB_route_node* node,
                        const MDB_route_group* group, std::uint32_t min_level,
                        MDB_route_arc* arcs, std::uint32_t capacity, std::uint32_t* count,
                        std::uint32_t* restr_pos, MDB_route_arc_filter filter,
                        void* filter_data, bool all_arcs) {
  *count = 0;
  node->arc_count = 0;
  if (d->second_format) return MDB_FAIL;
  if (node->arc_pos == 0) return MDB_OK;
  const std::uint64_t node_at = mdb::route::NodePos(d, node->id);
  // The arcs, their targets and their links all lie in the node section.
  const mdb::route::Section section = mdb::route::NodeSection(d);
  mdb::route::Cursor c{d->node_file, d->node_start, NodeEnd(d), node_at + node->arc_pos};
  c.Over(section);
  const std::uint32_t shift = (d->format_flags >> 5) & 7;
  const std::uint32_t extra_kind = (d->format_flags >> 3) & 3;
  const std::uint8_t side = ctl ? ctl->side_attribute : 0;
  // Targets in other groups are entries of the group's table behind its
  // links: where the table starts is worked out once for the whole list.
  const std::uint64_t targets_at = mdb::route::TargetsPos(d, group);
  // Where the whole table lies among the file's bytes in memory, its entries
  // are taken in place; elsewhere each entry is read and checked alone.
  const std::uint64_t targets_end = targets_at + 3u * std::uint64_t{group->target_count};
  const std::uint8_t* const table =
      section.data && targets_at >= section.start && targets_end <= section.stop ? section.data + targets_at : nullptr;
  const ArcListFacts facts{d,     node->id, group, section, targets_at, table, shift, extra_kind,
                           extra_kind == 1 || extra_kind == 2 ? extra_kind : 0};
  ArcPiece piece;
  ArcListOut out{arcs};

  // The walk keeps its place and the window in locals: the cursor is handed
  // to the window's reads, so its own fields would be taken from memory
  // again after every call. They are exchanged only around a checked piece.
  std::uint64_t pos = c.pos;
  const std::uint8_t* view = nullptr;
  std::uint64_t window_at = 0, window_end = 0;
  auto take_window = [&]() {
    view = c.view;
    window_at = c.window_at;
    window_end = c.window_end <= c.end ? c.window_end : c.window_at;
  };
  take_window();

  // Every arc takes at least four bytes: the walk ends at the section's end.
  const std::uint64_t most_pieces = d->node_length;
  for (std::uint64_t guard = 0; guard <= most_pieces; ++guard) {
    if (pos >= window_at && pos + kMaxArcPiece <= window_end) {
      const std::uint8_t* const from = view + (pos - window_at);
      UncheckedPiece in{from};
      if (int st = DecodeArcPiece(in, facts, piece)) return st;
      pos += static_cast<std::uint64_t>(in.p - from);
    } else {
      c.pos = pos;
      if (int st = DecodeArcPiece(c, facts, piece)) return st;
      pos = c.pos;
      take_window();
    }
    if (piece.continues) {
      if (out.open) {
        out.raw += piece.len;
        if (piece.target != MDB_ROUTE_NO_NODE) out.open->target = piece.target;
      }
    } else {
      CloseOpenArc(out, shift, filter, filter_data);
      if (all_arcs || (piece.w & 7) >= min_level) {
        if (out.n >= capacity) return MDB_NO_ROOM;
        if (int st = OpenArcOfPiece(out, piece, facts, ctl, side)) return st;
      }
    }
    piece.prev_link = piece.link_index;
    piece.prev_dir = piece.dir;
    if (piece.w & 0x8000) {
      CloseOpenArc(out, shift, filter, filter_data);
      EndArcList(out, node, count);
      if (restr_pos) *restr_pos = static_cast<std::uint32_t>(pos);
      return MDB_OK;
    }
  }
  return MDB_FAIL;
}

std::int32_t MDB_route_link_road(const MDB_route_map_desc* d, const MDB_route_group* g,
                                 std::uint32_t index, MDB_route_ctl* ctl) {
  if (index >= 255) return -1;
  MDB_route_link l{};
  l.index = static_cast<std::uint8_t>(index);
  if (MDB_route_read_link(d, &l, g, ctl)) return -1;
  return static_cast<std::int32_t>(l.road);
}

std::int32_t MDB_route_arc_road(const MDB_route_map_desc* d, const MDB_route_group* g,
                                const MDB_route_arc* arc, MDB_route_ctl* ctl) {
  return MDB_route_link_road(d, g, arc->index, ctl);
}

bool MDB_route_arc_matches(const MDB_route_arc* arc, std::uint32_t road, int against) {
  if ((arc->road & 0xFFFFFF) != (road & 0xFFFFFF)) return false;
  return against < 0 || ((arc->flags & MDB_ARC_AGAINST) != 0) == (against != 0);
}

int MDB_route_find_arc(const MDB_route_arc* arcs, std::uint32_t count, std::uint32_t road,
                       std::uint32_t* index) {
  for (std::uint32_t i = 0; i < count; ++i)
    if (MDB_route_arc_matches(&arcs[i], road, -1)) {
      *index = i;
      return MDB_OK;
    }
  return MDB_ABSENT;
}

int MDB_route_find_arc_dir(const MDB_route_arc* arcs, std::uint32_t count, std::uint32_t road,
                           bool against, std::uint32_t* index) {
  for (std::uint32_t i = 0; i < count; ++i)
    if (MDB_route_arc_matches(&arcs[i], road, against ? 1 : 0)) {
      *index = i;
      return MDB_OK;
    }
  return MDB_ABSENT;
}

void MDB_route_speed_step(std::uint32_t value, int mph, std::uint8_t* speed_class,
                          std::uint8_t* step) {
  static constexpr std::uint32_t kMphTop[7] = {5, 20, 30, 40, 54, 64, 80};
  static constexpr std::uint32_t kKmhTop[7] = {10, 30, 50, 70, 90, 100, 130};
  static constexpr std::uint32_t kMphBase[8] = {0, 5, 20, 30, 40, 55, 65, 80};
  static constexpr std::uint32_t kKmhBase[8] = {0, 10, 30, 50, 70, 90, 100, 130};
  const std::uint32_t* top = mph ? kMphTop : kKmhTop;
  const std::uint32_t* base = mph ? kMphBase : kKmhBase;
  std::uint32_t c = 0;
  while (c < 7 && value > top[c]) ++c;
  *speed_class = static_cast<std::uint8_t>(c);
  if (value > (mph ? 105u : 155u)) {
    *step = 5;
    return;
  }
  const std::uint32_t s = value > base[c] ? (value - base[c]) / 5 : 0;
  *step = static_cast<std::uint8_t>(s > 6 ? 6 : s);
}

int MDB_route_straight_arc(const MDB_route_arc* arcs, std::uint32_t count, std::uint32_t arriving,
                           std::uint32_t threshold, bool need_target) {
  if (arriving >= count) return -1;
  const MDB_route_arc& in = arcs[arriving];
  auto usable = [&](std::uint32_t i) {
    return i != arriving && !(arcs[i].flags & MDB_ARC_CLOSED_FORWARD) &&
           (!need_target || arcs[i].target != MDB_ROUTE_NO_NODE);
  };
  const std::uint32_t accept = count == 2 ? 128 : 32;
  int best = -1;
  std::uint32_t best_turn = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!usable(i)) continue;
    const std::uint32_t t = Turn(in, arcs[i]);
    if (t > accept) continue;
    if ((arcs[i].road & 0xFFFFFF) == (in.road & 0xFFFFFF)) return static_cast<int>(i);
    if (best < 0 || t < best_turn) {
      best = static_cast<int>(i);
      best_turn = t;
    }
  }
  if (best < 0) return -1;
  const MDB_route_arc& b = arcs[best];
  const bool leaves_road = (b.road & 0xFFFFFF) != (in.road & 0xFFFFFF);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!usable(i) || static_cast<int>(i) == best) continue;
    const std::uint32_t t = Turn(in, arcs[i]);
    // Nearly straight either way: a turn below 48 of a byte heading.
    if (t - best_turn <= threshold && t < 48 &&
        (MDB_route_arc_level(arcs[i]) >= MDB_route_arc_level(b) || leaves_road))
      return -1;
  }
  return best;
}
