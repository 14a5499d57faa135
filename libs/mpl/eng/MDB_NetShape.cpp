// Network lines: the shape of a packed road, read backwards from the end of
// its data in the NET packed road section, along the routing nodes of the
// NOD subfile.
//
// What the shape stream leaves open is settled here as follows:
// - a road's first routing node is the group's 24-bit item whose index is
//   the road's index in the group; a road without that item has no nodes;
// - the walk goes from a node to the target of its first link that continues
//   along the same road (link flag bit 2) and either carries no road tag or
//   the tag of this road; without one the walk ends;
// - the variable-length number before the level table of a multi-level road
//   is the byte length of the table and the level blocks behind it; it must
//   lie inside the packed road section, and no level count may exceed its
//   bits (a count of more points than the shape has bits is bad data);
// - a level's points are the shape from the node reached after the nodes of
//   the levels below it, up to its own count of nodes; a node-only level has
//   no block of its own in the stream;
// - a shape's length header counts the bytes after it, the byte that
//   completes the flag bits included; with flag B set the first node is where
//   the deltas start but is not a point of the line.
// Roads are read forwards only, so the first point never carries the node
// mark; the marks of the end points are cleared unless request bit 15 asks
// to keep them.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Bits read backwards from the end of a road's data, counted so that no read
// goes below the packed road section.
struct BackBits {
  MDB_bitstream_type stream;
  MDB_file_hndl_type file;
  std::uint32_t last;      // file position of the last byte
  std::uint64_t limit;     // bits that may be read from `last` down
  std::uint64_t consumed;  // bits read so far

  int Open() {
    consumed = 0;
    if (limit == 0) return MDB_FAIL;
    return MDB_bitstream_open_backward(file, last, 0, &stream);
  }
  int Read(std::uint32_t n, std::uint32_t* v) {
    *v = 0;
    if (n == 0) return MDB_OK;
    if (consumed + n > limit) return MDB_FAIL;
    consumed += n;
    return MDB_bitstream_read_bits_back(&stream, n, v);
  }
  int Align() {
    std::uint32_t ignored = 0;
    return Read(static_cast<std::uint32_t>((8 - consumed % 8) % 8), &ignored);
  }
  // Moves to a bit count further on (a skip of whole blocks).
  int SeekTo(std::uint64_t bits) {
    if (bits > limit || bits < consumed) return MDB_FAIL;
    consumed = bits;
    const std::uint64_t bytes = bits / 8;
    if (bytes > last) return MDB_FAIL;
    return MDB_bitstream_open_backward(file, static_cast<std::uint32_t>(last - bytes),
                                       static_cast<std::uint32_t>(bits % 8), &stream);
  }
  std::uint32_t NextByte() const { return static_cast<std::uint32_t>(last - consumed / 8); }

  // The length header: length, flag bits and their number (2, 6 or 10).
  int LengthHeader(std::uint32_t* length, std::uint32_t* flags, std::uint32_t* width) {
    std::uint32_t b0 = 0, b1 = 0, b2 = 0;
    if (int st = Read(8, &b0)) return st;
    if (!(b0 & 1)) {
      *length = b0 >> 3;
      *flags = (b0 >> 1) & 3;
      *width = 2;
      return MDB_OK;
    }
    if (int st = Read(8, &b1)) return st;
    if (!(b0 & 2)) {
      *flags = b0 >> 2;
      *length = b1;
      *width = 6;
      return MDB_OK;
    }
    if (int st = Read(8, &b2)) return st;
    const std::uint32_t rest = b1 | (b2 << 8);
    *flags = (b0 >> 2) | ((rest & 0xF) << 6);
    *length = rest >> 4;
    *width = 10;
    return MDB_OK;
  }
};

void Mark(scposn_type* p) { p->lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lat) | 1u); }
void Unmark(scposn_type* p) { p->lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lat) & ~1u); }

void FollowLink(MDB_shape_state_type* s) {
  s->next_node = MDB_NO_NODE;
  const MDB_nod_walker_type& w = s->walker;
  for (std::uint32_t i = 0; i < w.link_count; ++i) {
    const MDB_nod_link_type& l = w.links[i];
    if ((l.flags & 4) && l.target != MDB_NO_NODE &&
        (l.road < 0 || static_cast<std::uint32_t>(l.road) == s->position)) {
      s->next_node = l.target;
      return;
    }
  }
}

int ReadNode(MDB_shape_state_type* s, std::uint32_t reference) {
  MDB_nod_walker_type& w = s->walker;
  if (int st = MDB_nod_read_node_flags(&w, reference)) return st;
  const int st = (w.node.flags & MDB_NODE_WIDE_DELTAS) ? MDB_nod_read_links_ext(&w) : MDB_nod_read_links(&w);
  if (st) return st;
  s->node_pos = w.node.position;
  s->node_flags = w.node.flags;
  FollowLink(s);
  return MDB_OK;
}

struct Shape {
  MDB_work_area_tag_type* ctx;
  MDB_shape_state_type* state;
  MDB_poly_type* poly;
  std::uint32_t want;
  bool haveNode;

  bool Full() const { return poly->count >= want; }
  int Add(scposn_type p) {
    if (poly->count == 0) return SetFirstPoint(poly, p);
    return AppendPoint(poly, p);
  }
  // The next node, appended as a node point. 3 when the walk has ended.
  int NodePoint() {
    if (int st = MDB_network_next_node(state)) return st;
    scposn_type p = state->node_pos;
    Mark(&p);
    return Add(p);
  }
};

// A coded shape block at the stream's position, passing at most `nodes`
// routing nodes (0: no limit).
int ShapeDecodeCoded(Shape& sh, BackBits& in, std::uint32_t nodes) {
  MDB_work_area_tag_type* ctx = sh.ctx;
  if (int st = in.Align()) return st;
  std::uint32_t length = 0, flags = 0, width = 0, x = 0;
  if (int st = in.LengthHeader(&length, &flags, &width)) return st;
  if (length == 0 || std::uint64_t{length} * 8 > in.limit - in.consumed) return MDB_FAIL;
  if (int st = in.Read(8, &x)) return st;
  const std::uint64_t blockEnd = in.consumed + std::uint64_t{length - 1} * 8;
  std::uint32_t bits = (flags << 8) | x, left = width + 8;
  bool ok = true;
  auto take = [&](std::uint32_t n) -> std::uint32_t {
    if (n > left) {
      ok = false;
      return 0;
    }
    left -= n;
    return (bits >> left) & ((1u << n) - 1);
  };
  take(1);  // flag A
  const bool flagB = take(1) != 0, flagC = take(1) != 0;
  int sign[2] = {0, 0};
  for (int& s : sign)
    if (take(1)) s = take(1) ? -1 : 1;
  if (!ok) return MDB_FAIL;
  const std::uint32_t tableNumber = (ctx->net.flags >> 2) & 0x0F;
  MDB_code_table_type& table = ctx->code_tables[1];
  if (int st = MDB_code_table_attach(ctx, tableNumber, &table)) return st;
  MDB_coded_stream_type cs;
  int st = MDB_coded_open_back(&cs, ctx->net.file, in.NextByte(), (length - 1) * 8, &table);
  if (st == MDB_OK) {
    // The flag bits not taken by the header start the coded data.
    cs.lookahead = bits & ((1u << left) - 1);
    cs.valid = left;
    cs.fetched = left;
    cs.length += left;
  }
  const std::uint32_t shift = 32u - sh.state->shift;
  scposn_type last = sh.state->node_pos;
  if (st == MDB_OK && !flagB && !sh.Full()) st = sh.Add(last);
  std::uint32_t passed = 0;
  auto delta = [&](int fixed, std::uint32_t* out) -> int {
    std::uint32_t symbol = 0;
    if (int s = MDB_coded_read_back(&cs, &symbol)) return s;
    if (cs.end) return MDB_ABSENT;
    std::uint32_t d = static_cast<std::uint32_t>(std::uint64_t{symbol} << shift);
    if (d) {
      bool negative = fixed < 0;
      if (fixed == 0) {
        std::uint32_t v = 0;
        if (int s = MDB_coded_read_bits(&cs, 1, &v)) return s;
        negative = v != 0;
      }
      if (negative) d = 0u - d;
    }
    *out = d;
    return MDB_OK;
  };
  // Every segment takes stream bits or ends the shape, so the loop ends with
  // the stream.
  while (st == MDB_OK && !sh.Full()) {
    std::uint32_t count = 0xFFFFFFFF;
    if (!flagC) {
      if (int s = MDB_coded_read_back(&cs, &count)) {
        st = s;
        break;
      }
      if (cs.end || count == 0) break;
    }
    bool ended = false;
    for (std::uint32_t i = 0; i < count && !sh.Full(); ++i) {
      std::uint32_t dx = 0, dy = 0;
      int s = delta(sign[0], &dx);
      if (s == MDB_OK) s = delta(sign[1], &dy);
      if (s == MDB_ABSENT) {
        ended = true;
        break;
      }
      if (s) {
        st = s;
        break;
      }
      last = {static_cast<std::int32_t>(static_cast<std::uint32_t>(last.lat) + dy),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(last.lon) + dx)};
      if (int a = sh.Add(last)) {
        st = a;
        break;
      }
    }
    if (st || sh.Full()) break;
    if (!sh.haveNode) break;
    const int s = sh.NodePoint();
    if (s == MDB_ABSENT) break;
    if (s) {
      st = s;
      break;
    }
    last = sh.state->node_pos;
    if (flagC || ended || (nodes && ++passed >= nodes)) break;
  }
  MDB_code_table_release(&table);
  if (st) return st;
  return in.SeekTo(blockEnd);
}

// The routing nodes as the line: the current one and up to `nodes` more
// (0: until the walk ends).
int DecodeNodes(Shape& sh, std::uint32_t nodes) {
  if (!sh.haveNode) return MDB_FAIL;
  if (!sh.Full())
    if (int st = sh.Add(sh.state->node_pos)) return st;
  for (std::uint32_t i = 0; !sh.Full() && (nodes == 0 || i < nodes); ++i) {
    const int st = sh.NodePoint();
    if (st == MDB_ABSENT) break;
    if (st) return st;
  }
  return MDB_OK;
}

// The free-start form: a start point at the subdivision's resolution, then
// coded delta pairs, each delta with its own sign bit.
int DecodeFree(Shape& sh, BackBits& in) {
  MDB_work_area_tag_type* ctx = sh.ctx;
  const MDB_subdiv_type& sd = ctx->subdiv;
  if (int st = in.Align()) return st;
  std::uint32_t length = 0, flags = 0, width = 0;
  if (int st = in.LengthHeader(&length, &flags, &width)) return st;
  if (std::uint64_t{length} * 8 > in.limit - in.consumed) return MDB_FAIL;
  const std::uint64_t end = in.consumed + std::uint64_t{length} * 8;
  std::uint32_t lonLow = 0, lat = 0;
  if (width > 16) return MDB_FAIL;
  if (int st = in.Read(16 - width, &lonLow)) return st;
  if (int st = in.Read(16, &lat)) return st;
  const std::uint32_t lon = (flags << (16 - width)) | lonLow;
  if (sd.level_bits < 1 || sd.level_bits > 24) return MDB_FAIL;
  scposn_type last{AddLevelDelta(sd.lat, static_cast<std::int16_t>(lat), sd.level_bits),
                   AddLevelDelta(sd.lon, static_cast<std::int16_t>(lon), sd.level_bits)};
  if (!sh.Full())
    if (int st = sh.Add(last)) return st;
  if (end <= in.consumed) return MDB_OK;
  MDB_code_table_type& table = ctx->code_tables[1];
  if (int st = MDB_code_table_attach(ctx, (ctx->net.flags >> 2) & 0x0F, &table)) return st;
  MDB_coded_stream_type cs;
  const std::uint32_t skip = static_cast<std::uint32_t>(in.consumed % 8);
  int st = MDB_coded_open_back(&cs, ctx->net.file, in.NextByte(),
                               static_cast<std::uint32_t>(end - (in.consumed - skip)), &table);
  std::uint32_t ignored = 0;
  if (st == MDB_OK && skip) st = MDB_coded_read_bits(&cs, skip, &ignored);
  const std::uint32_t shift = 32u - sh.state->shift;
  while (st == MDB_OK && !sh.Full()) {
    std::uint32_t d[2] = {0, 0};
    bool ended = false;
    for (std::uint32_t& v : d) {
      std::uint32_t symbol = 0, negative = 0;
      if ((st = MDB_coded_read_back(&cs, &symbol))) break;
      if (cs.end) {
        ended = true;
        break;
      }
      v = static_cast<std::uint32_t>(std::uint64_t{symbol} << shift);
      if (v) {
        if (MDB_coded_read_bits(&cs, 1, &negative)) {
          ended = true;
          break;
        }
        if (negative) v = 0u - v;
      }
    }
    if (st || ended) break;
    last = {static_cast<std::int32_t>(static_cast<std::uint32_t>(last.lat) + d[1]),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(last.lon) + d[0])};
    st = sh.Add(last);
  }
  MDB_code_table_release(&table);
  return st;
}

// The head of a multi-level road's shape: the byte length of the level table
// and the level blocks (a variable-length number, which also bounds every
// later read), then the level table. `counts` takes the (levels - 1) point
// counts without their flag bit; no level has more points than the shape has
// bits. 3 for a table without levels.
int ReadLevelTable(BackBits& in, std::uint32_t* levels, std::uint32_t counts[256]) {
  std::uint32_t length = 0;
  std::uint8_t b[4];
  // The length's bytes, read backwards.
  std::uint32_t first = 0;
  if (int st = in.Read(8, &first)) return st;
  const int more = (first & 1) ? 0 : (first & 2) ? 1 : (first & 4) ? 2 : 3;
  b[0] = static_cast<std::uint8_t>(first);
  for (int i = 1; i <= more; ++i) {
    std::uint32_t v = 0;
    if (int st = in.Read(8, &v)) return st;
    b[i] = static_cast<std::uint8_t>(v);
  }
  std::uint32_t taken = 0;
  DecodeVarnum(
      [&](std::uint8_t* out) {
        *out = b[taken++];
        return MDB_OK;
      },
      &length);
  const std::uint64_t shapeBits = std::uint64_t{length} * 8;
  if (shapeBits > in.limit - in.consumed) return MDB_FAIL;
  in.limit = in.consumed + shapeBits;
  std::uint32_t c = 0;
  if (int st = in.Read(4, &c)) return st;
  *levels = ((c >> 2) & 3) + 2;
  if (*levels == 5)
    if (int st = in.Read(8, levels)) return st;
  if (*levels == 0) return MDB_ABSENT;
  const std::uint32_t width = (c & 3) * 2 + 4;
  for (std::uint32_t i = 0; i + 1 < *levels; ++i) {
    std::uint32_t v = 0;
    if (int st = in.Read(width, &v)) return st;
    counts[i] = v & ((1u << (width - 1)) - 1);
    // A level of more points than the shape has bits cannot be real.
    if (counts[i] > shapeBits) return MDB_FAIL;
  }
  return MDB_OK;
}

// The backward reader over a road's shape data, bounded by the start of the
// packed road section.
BackBits ShapeBits(const MDB_work_area_tag_type* ctx, const MDB_shape_state_type* s) {
  BackBits in{};
  in.file = ctx->net.file;
  in.last = s->data_end;
  in.limit = std::uint64_t{s->data_end - ctx->net.packed_offset + 1} * 8;
  return in;
}

}  // namespace

int MDB_network_shape_begin(MDB_work_area_tag_type* ctx, std::uint32_t group, std::uint32_t road,
                            MDB_shape_state_type* s) {
  *s = MDB_shape_state_type{};
  s->next_node = MDB_NO_NODE;
  MDB_nod_info_type* nod = &ctx->nod;
  if (!IsOpen(nod->file) || nod->section5_length == 0) return MDB_FAIL;
  if (int st = MDB_nod_group_get(nod, group, &s->group)) return st;
  MDB_nod_run_type run{};
  if (int st = MDB_nod_group_road_type(nod, &s->group, road, &run)) return st;
  s->line_type = static_cast<std::uint16_t>(run.type);
  if (!MDB_filter_accepts(ctx->search.active_filter, s->line_type, 0)) return MDB_ABSENT;
  MDB_nod_road_type entry{};
  entry.index = road;
  if (int st = MDB_nod_group_road(nod, &s->group, &entry, 1, 1)) return st;
  s->road = road;
  s->attributes = entry.attributes;
  s->position = entry.position;
  s->coded = (entry.attributes >> 18) & 1;
  s->single_level = (entry.attributes >> 17) & 1;
  s->free_start = (entry.attributes >> 19) & 1;
  const MDB_net_info_type& net = ctx->net;
  if (!IsOpen(net.file) || net.packed_shift > 31) return MDB_FAIL;
  const std::uint64_t end = std::uint64_t{entry.position} << net.packed_shift;
  if (end == 0 || end > net.packed_length) return MDB_FAIL;
  s->data_end = static_cast<std::uint32_t>(net.packed_offset + end - 1);
  const int lowest = ctx->tre.lowest_level;
  const std::uint32_t bits = ctx->tre.level_bits[lowest] + ((ctx->tre.ext_flags >> 11) & 7);
  if (bits < 1 || bits > 31) return MDB_FAIL;
  s->shift = static_cast<std::uint8_t>(bits);
  s->walker.nod = nod;
  std::uint32_t first = 0;
  if (road < s->group.f) {
    if (int st = MDB_nod_group_item24(nod, &s->group, road, &first)) return st;
    if (int st = ReadNode(s, first)) return st;
    s->walker.node.reference = first;
  }
  return MDB_OK;
}

int MDB_network_next_node(MDB_shape_state_type* s) {
  if (s->next_node == MDB_NO_NODE) return MDB_ABSENT;
  return ReadNode(s, s->next_node);
}

int MDB_decode_network_shape(MDB_work_area_tag_type* ctx, MDB_shape_state_type* s,
                             MDB_uline_type* line, std::uint32_t request) {
  MDB_poly_type* poly = &line->poly;
  poly->count = 0;
  Shape sh{ctx, s, poly, std::max<std::uint32_t>(request & 0x7FFF, 1), s->walker.has_group != 0};
  BackBits in = ShapeBits(ctx, s);
  if (int st = in.Open()) return st;
  const int level = ctx->search.current_level;
  const bool lowest = level == ctx->tre.lowest_level;
  int st = MDB_OK;
  if (s->single_level) {
    if (!lowest) return MDB_ABSENT;
    st = s->free_start ? DecodeFree(sh, in) : s->coded ? ShapeDecodeCoded(sh, in, 0) : DecodeNodes(sh, 0);
  } else {
    std::uint32_t levels = 0;
    std::uint32_t counts[256] = {};
    if ((st = ReadLevelTable(in, &levels, counts))) return st;
    const std::uint32_t t = level < MDB_LEVELS ? ctx->net.level_index[level] : 0xFF;
    if (t >= levels) {
      st = DecodeFree(sh, in);
    } else {
      // Skip the levels below: their blocks and their nodes.
      for (std::uint32_t i = 0; i < t && st == MDB_OK; ++i) {
        if (s->coded) {
          std::uint32_t blockLength = 0, flags = 0, width = 0;
          if ((st = in.Align())) break;
          if ((st = in.LengthHeader(&blockLength, &flags, &width))) break;
          st = in.SeekTo(in.consumed + std::uint64_t{blockLength} * 8);
        }
        for (std::uint32_t k = 0; k < counts[i] && st == MDB_OK; ++k) {
          const int n = MDB_network_next_node(s);
          if (n == MDB_ABSENT) break;
          st = n;
        }
      }
      if (st) return st;
      const std::uint32_t nodes = t + 1 < levels ? counts[t] : 0;
      st = s->coded ? ShapeDecodeCoded(sh, in, nodes) : DecodeNodes(sh, nodes);
    }
  }
  if (st) return st;
  if (poly->count == 0) return MDB_FAIL;
  if (!(request & 0x8000)) {
    Unmark(&poly->points[0]);
    Unmark(&poly->points[poly->count - 1]);
  }
  poly->bounds = {poly->points[0].lat, poly->points[0].lon, poly->points[0].lat, poly->points[0].lon};
  for (std::uint32_t i = 1; i < poly->count; ++i) MDB_box_extend(&poly->bounds, &poly->points[i]);
  return MDB_OK;
}

int MDB_read_network_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t request) {
  MDB_poly_type* poly = &line->poly;
  const MDB_network_cursor_type& nc = ctx->network;
  poly->count = 0;
  poly->classic = 0;
  poly->extra_bits = 0;
  poly->subtype = 0;
  MDB_ext_fields_reset(&poly->fields, 2);
  line->road_reference = -1;
  MDB_shape_state_type state;
  if (int st = MDB_network_shape_begin(ctx, nc.group, nc.road, &state)) return st;
  poly->type = state.line_type;
  line->direction = (state.attributes >> 3) & 1;
  poly->label = state.position;
  poly->bounds = {0x40000000, 0x7FFFFFFF, static_cast<std::int32_t>(0xC0000000),
                  static_cast<std::int32_t>(0x80000000)};
  if (ctx->search.line_hook && ctx->search.line_hook(ctx->search.line_hook_data, poly) != 2)
    return MDB_OK;
  if ((request & 0x7FFF) < 2) return MDB_OK;
  const int st = MDB_decode_network_shape(ctx, &state, line, request);
  if (st == MDB_OK && ctx->search.line_hook) ctx->search.line_hook(ctx->search.line_hook_data, poly);
  return st;
}

int MDB_road_node_index(MDB_work_area_tag_type* ctx, std::uint32_t reference, std::uint32_t group,
                        std::uint32_t* index, std::uint32_t* levels) {
  MDB_nod_info_type* nod = &ctx->nod;
  if (!IsOpen(nod->file) || nod->section5_length == 0) return MDB_FAIL;
  MDB_nod_group_type g{};
  if (int st = MDB_nod_group_get(nod, group, &g)) return st;
  bool found = false;
  std::uint32_t best = 0, bestValue = 0;
  for (std::uint32_t i = 0; i < g.e; ++i) {
    MDB_nod_road_type entry{};
    entry.index = i;
    if (int st = MDB_nod_group_road(nod, &g, &entry, 0, 1)) return st;
    if (entry.position > reference || (found && entry.position <= bestValue)) continue;
    found = true;
    best = i;
    bestValue = entry.position;
    if (entry.position == reference) break;
  }
  if (!found) return MDB_FAIL;
  *index = best;
  if (!levels) return MDB_OK;
  MDB_shape_state_type s;
  if (int st = MDB_network_shape_begin(ctx, group, best, &s)) return st == MDB_ABSENT ? MDB_FAIL : st;
  if (s.single_level) {
    *levels = 1;
    return MDB_OK;
  }
  BackBits in = ShapeBits(ctx, &s);
  if (int st = in.Open()) return st;
  std::uint32_t counts[256] = {};
  const int st = ReadLevelTable(in, levels, counts);
  return st == MDB_ABSENT ? MDB_FAIL : st;
}

// The nodes come from the links of NOD, as the shape decoder follows them:
// the shape bits between two nodes only place points between them, so the
// walk needs no decoding of deltas. A walk cannot pass more nodes than the
// node section has bytes; one that does runs in a circle.
int MDB_road_nodes_open(MDB_work_area_tag_type* ctx, MDB_road_nodes_type* walk,
                        MDB_nod_node_type* node) {
  walk->steps = 0;
  if (walk->road < 0) {
    std::uint32_t index = 0;
    if (int st = MDB_road_node_index(ctx, walk->reference, walk->group, &index, nullptr)) return st;
    walk->road = static_cast<std::int32_t>(index);
  }
  // The walk reports every node, whatever feature filter is active.
  const mpl::FeatureTypeFilter_t* filter = ctx->search.active_filter;
  ctx->search.active_filter = nullptr;
  const int st =
      MDB_network_shape_begin(ctx, walk->group, static_cast<std::uint32_t>(walk->road), &walk->shape);
  ctx->search.active_filter = filter;
  if (st) return st;
  if (!walk->shape.walker.has_group) return MDB_FAIL;  // a road without a first node
  *node = walk->shape.walker.node;
  return MDB_OK;
}

int MDB_road_nodes_step(MDB_work_area_tag_type* ctx, MDB_road_nodes_type* walk,
                        MDB_nod_node_type* node) {
  if (walk->shape.next_node == MDB_NO_NODE) return MDB_ABSENT;
  if (++walk->steps > ctx->nod.section1_length) return MDB_FAIL;
  if (int st = MDB_network_next_node(&walk->shape)) return st;
  *node = walk->shape.walker.node;
  return MDB_OK;
}

namespace {

std::uint32_t ShapeBitLength(std::uint32_t v) {
  std::uint32_t n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

}  // namespace

int MDB_road_index_read(MDB_work_area_tag_type* ctx, MDB_file_hndl_type file, std::uint32_t n,
                        MDB_road_index_entry_type* entry) {
  const MDB_net_info_type& net = ctx->net;
  *entry = {0, 0, -1, -1};
  if (n >= net.index_count || net.index_record_size == 0 || !IsOpen(file)) return MDB_FAIL;
  MDB_bitstream_type bs;
  if (!net.index_bit_packed) {
    // 22 bits road reference, then 2 bits kind.
    if (net.index_record_size < 3) return MDB_FAIL;
    std::uint8_t b[3];
    const std::uint64_t pos = net.index_offset + std::uint64_t{n} * net.index_record_size;
    if (int st = MDB_file_read(file, static_cast<std::int64_t>(pos), b, 3)) return st;
    const std::uint32_t v = U24(b);
    entry->reference = v & 0x3FFFFF;
    entry->kind = static_cast<std::uint8_t>(v >> 22);
    return MDB_OK;
  }
  const std::uint32_t refBits = net.packed_shift > 31 ? 0 : ShapeBitLength(net.packed_length >> net.packed_shift);
  if (refBits == 0) return MDB_FAIL;  // no packed roads to refer to
  const std::uint32_t postalBits = ShapeBitLength(ctx->lbl.postal.count);
  const std::uint32_t cityBits = ShapeBitLength(ctx->lbl.city.count);
  // The fields must lie inside the entry, or they would read its neighbour.
  if (2 + refBits + postalBits + cityBits > net.index_record_size) return MDB_FAIL;
  const std::uint64_t bit = std::uint64_t{n} * net.index_record_size;
  const std::uint64_t pos = net.index_offset + bit / 8;
  if (pos > 0xFFFFFFFFu) return MDB_FAIL;
  if (int st = MDB_bitstream_open_file(file, static_cast<std::uint32_t>(pos),
                                       static_cast<std::uint32_t>(bit % 8), &bs))
    return st;
  std::uint32_t v = 0;
  if (int st = MDB_bitstream_read_bits(&bs, 2, &v)) return st;
  entry->kind = static_cast<std::uint8_t>(v);
  if (int st = MDB_bitstream_read_bits(&bs, refBits, &entry->reference)) return st;
  const std::uint32_t widths[2] = {postalBits, cityBits};
  std::int32_t* outs[2] = {&entry->postal, &entry->city};
  for (int i = 0; i < 2; ++i) {
    if (widths[i] == 0) continue;
    if (int st = MDB_bitstream_read_bits(&bs, widths[i], &v)) return st;
    *outs[i] = v ? static_cast<std::int32_t>(v) : -1;
  }
  return MDB_OK;
}
