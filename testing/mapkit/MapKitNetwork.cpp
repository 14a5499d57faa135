/*
 * Encodes records of map tiles and road networks bit by bit, and lays out a whole network from
 * them. The encoders turn a plain struct into bytes or bits and derive widths, counts and presence
 * flags from its content, so a caller sets values and not layout. The network builder runs in a
 * fixed order: road shapes first, because their end offsets are the references the groups store,
 * then per group the nodes, the group itself and its index entries. The places it returns are the
 * input for network-line sections.
 */
#include "mapkit/MapKitNetwork.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace mapkit {

namespace {

// Indexed by the width nibble of a classic stream; a signed delta takes one bit more than the
// entry says.
constexpr int kWidths[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

// Bits needed to hold v, at least 1: 0 gives 1, 255 gives 8 and 256 gives 9.
int BitLength(std::uint64_t v) {
  int n = 1;
  while (n < 64 && (v >> n)) ++n;
  return n;
}

struct AxisPlan {
  int index;  // width index
  int sign;   // 0 signed deltas, +1 / -1 fixed
};

// Picks the smallest width that holds the largest magnitude, and a fixed sign when no two deltas
// differ in sign. Zeros count for neither sign, so an axis of zeros, or an empty one, becomes
// fixed positive at width index 0. For 3 and -9 the signs are mixed and 9 < 2^4, so the plan is
// index 2, and each delta takes 5 bits.
AxisPlan PlanAxis(const std::vector<int>& values) {
  bool pos = false, neg = false;
  std::int64_t most = 0;
  for (int v : values) {
    pos |= v > 0;
    neg |= v < 0;
    // Widened before negating, as the lowest int has no positive counterpart of its own type.
    most = std::max<std::int64_t>(most, v < 0 ? -std::int64_t{v} : v);
  }
  const int sign = (pos && neg) ? 0 : neg ? -1 : 1;
  // Signed deltas take one bit more, so both forms hold magnitudes below 2^w.
  for (int i = 0; i < 16; ++i)
    if (most < (std::int64_t{1} << kWidths[i])) return {i, sign};
  throw std::invalid_argument("delta too large for a classic stream");
}

}  // namespace

Bytes ClassicStream(const std::vector<std::pair<int, int>>& deltas, const std::vector<int>* extra) {
  std::vector<int> lons, lats;
  for (const auto& [x, y] : deltas) {
    lons.push_back(x);
    lats.push_back(y);
  }
  const AxisPlan lon = PlanAxis(lons), lat = PlanAxis(lats);
  Bytes out(1, static_cast<char>(lon.index | (lat.index << 4)));
  LsbBits bits;
  for (const AxisPlan& a : {lon, lat}) {
    bits.Put(a.sign != 0, 1);
    if (a.sign != 0) bits.Put(a.sign < 0, 1);
  }
  // Writes nothing when points carry no extra bits. Otherwise there is one more bit than there are
  // deltas, since the first point has one too; entries absent from the list are written as 0.
  auto extraBit = [&](std::size_t i) {
    if (extra) bits.Put(i < extra->size() ? (*extra)[i] & 1 : 0, 1);
  };
  extraBit(0);
  auto put = [&](const AxisPlan& a, int v) {
    const int w = kWidths[a.index];
    // A fixed sign is already in the stream, so the magnitude is enough. In the signed form the
    // mask keeps w + 1 bits: -9 at width 4 becomes 23, binary 10111.
    if (a.sign != 0)
      bits.Put(static_cast<std::uint32_t>(v < 0 ? -v : v), w);
    else
      bits.Put(static_cast<std::uint32_t>(v) & ((1u << (w + 1)) - 1), w + 1);
  };
  for (std::size_t i = 0; i < deltas.size(); ++i) {
    put(lon, deltas[i].first);
    put(lat, deltas[i].second);
    extraBit(i + 1);
  }
  return out + bits.bytes();
}

Bytes ClassicPolyRecord(const ClassicPoly& p) {
  const Bytes stream = ClassicStream(p.deltas, p.extraBits ? &p.extra : nullptr);
  // The stored length leaves out the widths byte at the front of the stream.
  const std::size_t L = stream.size() - 1;
  const bool two = p.twoByteLength || L > 0xFF;
  Bytes out;
  Put(out, 0, (p.type & 0x7F) | (p.direction ? 0x40 : 0) | (two ? 0x80 : 0), 1);
  Put(out, 1, (p.label & 0x3FFFFF) | (p.extraBits ? 0x400000 : 0) | (p.roadReference ? 0x800000 : 0),
      3);
  Put(out, 4, static_cast<std::uint16_t>(p.dlon), 2);
  Put(out, 6, static_cast<std::uint16_t>(p.dlat), 2);
  Put(out, 8, L, two ? 2 : 1);
  return out + stream;
}

// Every code equals its symbol, so encoded values stay readable in test data. With bits = 0 the
// table has one symbol with a code of no length, and the symbol width is still at least 1.
CodeTable FlatCodeTable(int bits) {
  CodeTable t;
  for (std::uint32_t s = 0; s < (1u << bits); ++s) t.codes.push_back({s, static_cast<std::uint8_t>(bits)});
  t.symbolWidth = static_cast<std::uint8_t>(std::max(bits, 1));
  return t;
}

// --- network-line sections --------------------------------------------------------------

Bytes NetworkBlockBytes(const NetworkBlock& block) {
  // Chooses the size of a count field, which holds the count less one: 16 entries fit 4 bits, 17
  // need the 8-bit form and are stored as 16. A count of 0 has code 0 and no field at all.
  auto code = [](std::size_t n) -> int {
    if (n == 0) return 0;
    if (n - 1 < 16) return 1;
    if (n - 1 < 256) return 2;
    if (n - 1 < 1024) return 3;
    throw std::invalid_argument("too many entries");
  };
  static const int kBits[4] = {0, 4, 8, 10};
  const int ca = code(block.a.size()), cb = code(block.b.size()), cc = code(block.c.size());
  Bytes body;
  // The width codes and the counts run in the order a, c, b, but the entries below follow as a, b,
  // c.
  Put(body, 0, ca | (cc << 2) | (cb << 4), 1);
  Put(body, 1, block.base, block.baseWidth);
  LsbBits counts;
  if (ca) counts.Put(static_cast<std::uint32_t>(block.a.size() - 1), kBits[ca]);
  if (cc) counts.Put(static_cast<std::uint32_t>(block.c.size() - 1), kBits[cc]);
  if (cb) counts.Put(static_cast<std::uint32_t>(block.b.size() - 1), kBits[cb]);
  body += counts.bytes();
  for (std::uint8_t v : block.a) body += static_cast<char>(v);
  for (const auto& [v, cls] : block.b) {
    body += static_cast<char>(v);
    body += static_cast<char>(cls);
  }
  LsbBits tens;
  // The class goes in bits 8 and 9 less one: value 5 of class 3 is 5 + 2 * 256 = 517.
  for (const auto& [v, cls] : block.c) tens.Put(v | ((cls - 1u) & 3) << 8, 10);
  body += tens.bytes();
  // The leading length covers the body and not its own bytes.
  return Varnum(static_cast<std::uint32_t>(body.size())) + body;
}

// --- packed routing-node groups --------------------------------------------------------------

namespace {

// The width comes from the count itself, not from the highest index, so 4 items give 3 bits.
int N2Bits(std::size_t n2) { return n2 < 2 ? 1 : BitLength(n2); }
// Each round clears the lowest set bit, so the loop runs once per set bit.
int Popcount(std::uint32_t v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

}  // namespace

// The road entries are first built one by one, because all share one width and the widest of them
// decides it; header and entries are joined after that. Optional tables are written in a fixed
// order, and their presence is told by the header word or, for the extension table, by the low bit
// of the extension byte.
Bytes NodGroupBytes(const NodGroup& g) {
  const bool n2 = g.items16.has_value();
  const std::size_t n2Count = n2 ? g.items16->size() : 0;
  const bool ext = g.x && (*g.x & 1);
  // Bits 1 to 3 of the extension byte hold the index width less one, so widths run from 1 to 8.
  const int extIndexBits = g.x ? ((*g.x >> 1) & 7) + 1 : 0;
  LsbBits entries;
  int need = 0;
  std::vector<LsbBits> roads;
  for (const NodRoad& r : g.roads) {
    LsbBits b;
    b.Put((r.g & ~0x100u) | (r.relative ? 0x100 : 0), 12);
    // Both forms take d bits in total: with d = 10 and k = 4 a relative road writes 6 bits and
    // then 4.
    if (r.relative) {
      b.Put(r.reference, g.d - g.k);
      b.Put(r.u, g.k);
    } else {
      b.Put(r.reference, g.d);
    }
    if (n2) b.Put(r.item16, N2Bits(n2Count));
    if (g.speeds) {
      b.Put(r.speeds[0], 3);
      b.Put(r.speeds[1], 3);
    }
    if (g.kindMode == 1 || g.kindMode == 2) b.Put(r.kind, 3);
    if (g.kindMode == 3) b.Put(r.kind, 4);
    if (g.option) b.Put(r.options, Popcount(*g.option & 0x3F));
    if (g.x && (*g.x & 1)) b.Put(r.extIndex, extIndexBits);
    need = std::max(need, static_cast<int>(b.size()));
    roads.push_back(b);
  }
  // A width given by the caller must be at least the widest entry, since the loop below pads
  // entries and does not shorten them.
  const int D = g.bitsPerRoad.value_or(static_cast<std::uint16_t>(need));
  for (const LsbBits& b : roads) {
    // Each entry at bit i x D: its bits, then zeros up to D.
    for (std::size_t i = 0; i < b.size(); ++i)
      entries.Put((static_cast<std::uint8_t>(b.bytes()[i / 8]) >> (i % 8)) & 1, 1);
    for (int i = static_cast<int>(b.size()); i < D; ++i) entries.Put(0, 1);
  }
  // The reference width is stored less 8 in five bits, which gives d its range of 8 to 39.
  const std::uint16_t w = static_cast<std::uint16_t>(
      (g.blockLengthWidth & 3) | (((g.d - 8) & 0x1F) << 2) | ((g.k & 0xF) << 7) | (n2 ? 0x800 : 0) |
      (g.option ? 0x1000 : 0) | ((g.kindMode & 3) << 13) | (g.x ? 0x8000 : 0));
  Bytes out;
  Put(out, 0, w, 2);
  Put(out, 2, g.a, 4);
  Put(out, 6, g.b, 4);
  Put(out, 10, g.c, 4);
  Put(out, 14, D, 2);
  Put(out, 16, g.roads.size(), 1);
  Put(out, 17, g.items24.size(), 1);
  Put(out, 18, g.runs.size(), 1);
  if (n2) Put(out, 19, n2Count, 1);
  out += entries.bytes();
  for (std::uint32_t v : g.items24) Put(out, out.size(), v, 3);
  // Line type in the low byte and first road in the high byte: type 5 from road 3 is 0x0305. Zeros
  // then fill the run up to its record size.
  for (const auto& [type, first] : g.runs) {
    const std::size_t at = out.size();
    Put(out, at, type | (first << 8), 2);
    out.resize(at + std::max<std::size_t>(g.runSize, 2), '\0');
  }
  if (n2)
    for (std::uint16_t v : *g.items16) Put(out, out.size(), v, 2);
  if (g.blockLengthWidth) {
    Put(out, out.size(), g.block.size(), g.blockLengthWidth);
    out += g.block;
  }
  if (g.option) out += static_cast<char>(*g.option);
  if (g.x) {
    out += static_cast<char>(*g.x);
    if (ext) {
      // Count and width are both stored less one, so an extension table needs at least one value.
      out += static_cast<char>(g.extValues.size() - 1);
      out += static_cast<char>(g.extWidth - 1);
      Put(out, out.size(), g.extMask, 4);
      LsbBits values;
      for (std::uint32_t v : g.extValues) values.Put(v, g.extWidth);
      out += values.bytes();
    }
  }
  return out;
}

// --- routing nodes ---------------------------------------------------------------------------------

Bytes NodNodeBytes(const NodNode& n) {
  Bytes out;
  // Link, extension and size flags come from the node's content and not from the caller's flags,
  // so they cannot disagree with the bytes that follow.
  const std::uint8_t flags = static_cast<std::uint8_t>((n.flags & 0x1F) | (n.extendedLinks ? 0x20 : 0) |
                                                       (n.links.empty() ? 0 : 0x40) | (n.wide ? 0x80 : 0));
  Put(out, 0, n.groupDelta, 1);
  Put(out, 1, flags, 1);
  if (n.wide) {
    Put(out, 2, static_cast<std::uint16_t>(n.dlon), 2);
    Put(out, 4, static_cast<std::uint16_t>(n.dlat), 2);
  } else {
    // Two 12-bit two's-complement values share three bytes, longitude in the low half: dlon -1 and
    // dlat 2 give 0x002FFF. Values outside -2048 to 2047 need the wide form.
    Put(out, 2, (static_cast<std::uint32_t>(n.dlon) & 0xFFF) | ((static_cast<std::uint32_t>(n.dlat) & 0xFFF) << 12), 3);
  }
  return out + NodLinkBytes(n.links, n.extendedLinks);
}

Bytes NodLinkBytes(const std::vector<NodLink>& links, bool extended) {
  Bytes out;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const NodLink& l = links[i];
    // Bit 7 on the last link is what ends the list. An empty list writes nothing, so a node has to
    // announce its links in its own flags.
    const std::uint8_t f = static_cast<std::uint8_t>((l.flags & 0x77) | (l.road ? 0x08 : 0) |
                                                     (i + 1 == links.size() ? 0x80 : 0));
    Put(out, out.size(), f, 1);
    Put(out, out.size(), l.target & 0xFFFFFF, 3);
    if (l.road) Put(out, out.size(), *l.road & 0xFFFFFF, 3);
    if (extended) Put(out, out.size(), l.flags2, 4);
  }
  return out;
}

// --- road shapes ------------------------------------------------------------------------------------

MsbBits CodedShapeBits(const CodedShape& s, const Encoder& encoder) {
  // The whole payload is collected first, since its size decides which header form is used and how
  // many of its leading bits move into that header.
  MsbBits t;
  t.Put(s.flagA, 1);
  t.Put(s.flagB, 1);
  t.Put(s.flagC, 1);
  for (int sign : {s.lonSign, s.latSign}) {
    t.Put(sign != 0, 1);
    if (sign != 0) t.Put(sign < 0, 1);
  }
  auto delta = [&](int d, int sign) {
    encoder.Put(t, static_cast<std::uint32_t>(d < 0 ? -d : d));
    // A zero has no sign bit, and with a fixed axis sign none is written for any delta.
    if (d != 0 && sign == 0) t.Put(d < 0, 1);
  };
  for (const auto& segment : s.segments) {
    if (!s.flagC) encoder.Put(t, static_cast<std::uint32_t>(segment.size()));
    for (const auto& [x, y] : segment) {
      delta(x, s.lonSign);
      delta(y, s.latSign);
    }
  }
  if (!s.flagC && s.endCount) encoder.Put(t, 0);
  // The first bits go into the header's flag bits and the byte after them.
  const std::size_t total = t.size();
  // Bytes of the shape after the header's flag bits. The first of them is included in the 1; with
  // 50 payload bits and width 2, 40 are left beyond the first 10, so the length is 1 + 5 = 6.
  auto lengthFor = [&](int width) -> std::size_t {
    const std::size_t head = static_cast<std::size_t>(width) + 8;
    return 1 + (total > head ? (total - head + 7) / 8 : 0);
  };
  int width = 2;
  std::size_t length = lengthFor(2);
  // The three forms hold lengths of 5, 8 and 12 bits. A longer form also takes more payload bits
  // into the header, so the length is worked out again for each.
  if (length > 31) {
    width = 6;
    length = lengthFor(6);
    if (length > 255) {
      width = 10;
      length = lengthFor(10);
      if (length > 4095) throw std::invalid_argument("shape too long");
    }
  }
  // Past the end of the payload zeros are read, which pads the last byte.
  auto bitAt = [&](std::size_t i) -> std::uint32_t {
    if (i >= total) return 0;
    return (static_cast<std::uint8_t>(t.bytes()[i / 8]) >> (7 - i % 8)) & 1;
  };
  std::uint32_t flags = 0;
  for (int i = 0; i < width; ++i) flags = (flags << 1) | bitAt(static_cast<std::size_t>(i));
  MsbBits out;
  // The low bits of the first byte tell the forms apart: 0 for the short one, 01 for the middle
  // and 11 for the long.
  if (width == 2) {
    out.Put(static_cast<std::uint32_t>(length << 3) | (flags << 1), 8);
  } else if (width == 6) {
    out.Put((flags << 2) | 1, 8);
    out.Put(static_cast<std::uint32_t>(length), 8);
  } else {
    // The ten flag bits are split: the last six go here, the first four into the low nibble of the
    // next byte, below the 12-bit length.
    out.Put(((flags & 0x3F) << 2) | 3, 8);
    const std::uint32_t rest = ((flags >> 6) & 0xF) | static_cast<std::uint32_t>(length << 4);
    out.Put(rest & 0xFF, 8);
    out.Put(rest >> 8, 8);
  }
  for (std::size_t i = static_cast<std::size_t>(width); i < static_cast<std::size_t>(width) + 8 + (length - 1) * 8; ++i)
    out.Put(bitAt(i), 1);
  return out;
}

MsbBits LevelShapeBits(const std::vector<std::uint32_t>& counts, int widthCode,
                       const std::vector<MsbBits>& blocks) {
  // The last level has no stored count, so there is one level more than counts, and at least one
  // count is needed. Two to four levels have codes 0 to 2; code 3 says that a byte with the number
  // follows. Counts 5 and 9 with width code 3 make three levels: 4 bits of value 7, then two
  // fields of 10 bits, 3 bytes in all.
  const std::size_t levels = counts.size() + 1;
  MsbBits table;
  const bool counted = levels > 4;
  table.Put(static_cast<std::uint32_t>(((counted ? 3 : levels - 2) << 2) | (widthCode & 3)), 4);
  if (counted) table.Put(static_cast<std::uint32_t>(levels), 8);
  for (std::uint32_t c : counts) table.Put(c, (widthCode & 3) * 2 + 4);
  // Each part is rounded up to whole bytes on its own, just as append pads it, so this sum matches
  // what is written after the length.
  std::size_t bytes = (table.size() + 7) / 8;
  for (const MsbBits& b : blocks) bytes += (b.size() + 7) / 8;
  MsbBits out;
  for (char c : Varnum(static_cast<std::uint32_t>(bytes))) out.Put(static_cast<std::uint8_t>(c), 8);
  auto append = [&](const MsbBits& b) {
    for (std::size_t i = 0; i < b.size(); ++i)
      out.Put((static_cast<std::uint8_t>(b.bytes()[i / 8]) >> (7 - i % 8)) & 1, 1);
    while (out.size() % 8) out.Put(0, 1);
  };
  append(table);
  for (const MsbBits& b : blocks) append(b);
  return out;
}

// The order of the bytes is reversed, not the bits within a byte. The first byte to be read thus
// comes last, and a reader starts at the end of the data and moves down.
Bytes Backward(const MsbBits& bits) {
  Bytes b = bits.bytes();
  std::reverse(b.begin(), b.end());
  return b;
}

// --- a packed road network --------------------------------------------------------------------------

std::vector<PackedPlace> AddPackedNetwork(Map& map, const PackedNetwork& network,
                                          std::uint32_t tableNumber) {
  const CodeTable table = FlatCodeTable(8);
  const Encoder encoder(table);
  if (!map.net) map.net = Net{};
  if (!map.nod) map.nod = Nod{};
  Net& net = *map.net;
  Nod& nod = *map.nod;
  // Bits 2 to 5 hold the number of the code table. It must name the block appended to the RGN
  // section below, which is the table the shapes are encoded with.
  net.flags = (net.flags & ~0x3Cu) | ((tableNumber & 0xF) << 2);
  map.rgn.fifth += CodeTableBlock(table);
  nod.byte33 = 0;  // group shift
  nod.byte34 = 0;  // second shift
  nod.byte59 = 0;  // node shift
  // This and the record sizes below must agree with the three-byte values written at the end of
  // each group.
  nod.word123 = 2; // three-byte section 6 values
  nod.section5RecordSize = 2;
  nod.section6RecordSize = 3;
  net.lastRecordSize = 3;
  net.lastFlags = (net.lastFlags & ~3u) | 2;  // three-byte road references

  // Turns full-resolution differences into coded units: a coded shift of 24 gives 8, so one unit
  // is 2^8. Coordinates should be multiples of the unit, as the shift drops what lies below it.
  const int shift = 32 - network.codedShift;
  std::vector<PackedPlace> places(network.roads.size());
  // Shapes first: a road's position value is the end of its data.
  std::vector<std::uint32_t> position(network.roads.size());
  for (std::size_t r = 0; r < network.roads.size(); ++r) {
    const PackedRoad& road = network.roads[r];
    MsbBits bits;
    if (road.coded) {
      CodedShape shape;
      for (std::size_t i = 0; i + 1 < road.nodes.size(); ++i) {
        std::vector<std::pair<int, int>> segment;
        std::pair<std::int32_t, std::int32_t> last = road.nodes[i];
        if (i < road.between.size())
          for (const auto& p : road.between[i]) {
            // Points are stored as (lat, lon) while deltas go as (lon, lat), hence the swap.
            segment.push_back({(p.second - last.second) >> shift, (p.first - last.first) >> shift});
            last = p;
          }
        // A count of 0 marks the end of the segments, so an empty segment would cut the shape
        // short.
        if (segment.empty()) throw std::invalid_argument("a coded segment needs a point");
        shape.segments.push_back(segment);
      }
      bits = CodedShapeBits(shape, encoder);
    }
    if (road.levelCounts) {
      std::vector<MsbBits> blocks;
      if (road.coded) blocks.push_back(bits);
      bits = LevelShapeBits(*road.levelCounts, 3, blocks);
    }
    if (bits.size() == 0) bits.Put(0, 8);  // a node-only road still has its data end
    net.packed += Backward(bits);
    // Taken between shape and record, so one value serves both: the shape is read down from it and
    // the record up from it.
    position[r] = static_cast<std::uint32_t>(net.packed.size());
    net.packed += road.record;
  }

  // Groups of consecutive roads, types in runs.
  struct GroupPlan {
    std::vector<std::size_t> roads;
  };
  std::vector<GroupPlan> plans;
  for (std::size_t r = 0; r < network.roads.size(); ++r) {
    if (plans.empty() || static_cast<int>(plans.back().roads.size()) >= network.roadsPerGroup)
      plans.push_back({});
    plans.back().roads.push_back(r);
  }
  std::uint32_t groupIndex = 0, cursor5 = 0, previousEnd = 0;
  for (GroupPlan& plan : plans) {
    // Roads of one line type must be adjacent for a single run to describe them. The stable sort
    // keeps the given order within a type; places records the slot a road ends up in.
    std::stable_sort(plan.roads.begin(), plan.roads.end(), [&](std::size_t x, std::size_t y) {
      return network.roads[x].lineType < network.roads[y].lineType;
    });
    const auto& firstNode = network.roads[plan.roads.front()].nodes.front();
    const std::uint32_t baseLat = static_cast<std::uint32_t>(firstNode.first);
    const std::uint32_t baseLon = static_cast<std::uint32_t>(firstNode.second);
    // Node layout: sizes first, then offsets, then bytes with their targets.
    std::uint32_t at = groupIndex == 0 ? 0 : std::max<std::uint32_t>(
                                                 static_cast<std::uint32_t>(nod.section1.size()),
                                                 previousEnd + 1);
    // Group 0 starts section 1 anew. Later groups start beyond the section 5 offset of the group
    // before, so a node belongs to the first group whose section 6 value is not below the node's
    // offset. With one road of two narrow nodes per group, group 0 has nodes at 0 and 9 and value
    // 9, group 1 has nodes at 14 and 23 and value 36, and group 2 starts at 37.
    nod.section1.resize(at, '\0');
    std::vector<NodNode> nodes;
    std::vector<std::vector<std::uint32_t>> refs(plan.roads.size());
    for (std::size_t i = 0; i < plan.roads.size(); ++i) {
      const PackedRoad& road = network.roads[plan.roads[i]];
      for (std::size_t k = 0; k < road.nodes.size(); ++k) {
        NodNode n;
        // Subtracting unsigned lets the difference wrap without overflow; the cast then restores
        // its sign.
        n.dlat = static_cast<std::int32_t>(static_cast<std::uint32_t>(road.nodes[k].first) - baseLat) >> 8;
        n.dlon = static_cast<std::int32_t>(static_cast<std::uint32_t>(road.nodes[k].second) - baseLon) >> 8;
        n.wide = n.dlat < -2048 || n.dlat > 2047 || n.dlon < -2048 || n.dlon > 2047;
        // The link is added before the size is taken, with its target still open. Targets have a
        // fixed width, so filling them in later moves no node.
        if (k + 1 < road.nodes.size()) n.links.push_back(NodLink{});
        refs[i].push_back(at);
        at += static_cast<std::uint32_t>(NodNodeBytes(n).size());
        nodes.push_back(n);
      }
    }
    std::size_t flat = 0;
    std::uint32_t lastStart = 0;
    for (std::size_t i = 0; i < plan.roads.size(); ++i)
      for (std::size_t k = 0; k < refs[i].size(); ++k, ++flat) {
        // Only a node with a successor on its road has a link, so entry k + 1 exists.
        if (!nodes[flat].links.empty()) nodes[flat].links[0].target = refs[i][k + 1];
        nod.section1 += NodNodeBytes(nodes[flat]);
        lastStart = refs[i][k];
      }
    NodGroup g;
    g.a = baseLon;
    g.b = baseLat;
    std::uint32_t most = 0;
    for (std::size_t r : plan.roads) most = std::max(most, position[r]);
    // The width must fit the largest reference of the group, and 8 is the least the header can
    // express.
    g.d = std::max(8, BitLength(most));
    for (std::size_t i = 0; i < plan.roads.size(); ++i) {
      const PackedRoad& road = network.roads[plan.roads[i]];
      NodRoad e;
      e.reference = position[plan.roads[i]];
      e.g = static_cast<std::uint16_t>((road.direction ? 0x08 : 0) | (road.levelCounts ? 0 : 0x200) |
                                       (road.coded ? 0x400 : 0));
      g.roads.push_back(e);
      g.items24.push_back(refs[i].front());
      if (i == 0 || road.lineType != network.roads[plan.roads[i - 1]].lineType)
        g.runs.push_back({road.lineType, static_cast<std::uint8_t>(i)});
      places[plan.roads[i]] = {groupIndex, static_cast<std::uint32_t>(i)};
    }
    // Not below the last node of this group, and not inside the group written before.
    const std::uint32_t v = std::max(lastStart, cursor5);
    nod.section5.resize(v, '\0');
    nod.section5 += NodGroupBytes(g);
    cursor5 = static_cast<std::uint32_t>(nod.section5.size());
    Put(nod.section6, nod.section6.size(), v, 3);
    // After the sort the first road need not have the lowest position, so the minimum is searched
    // for.
    std::uint32_t least = position[plan.roads.front()];
    for (std::size_t r : plan.roads) least = std::min(least, position[r]);
    Put(net.last, net.last.size(), least, 3);
    previousEnd = v;
    ++groupIndex;
  }
  return places;
}

// Roads of the smallest group come first, the others after them with their distance from it, which
// must fit a byte. Roads 1, 0, 3 of groups 2, 4, 2 give base 2, a = 1, 3 and b = (0, 2). No places
// give no bytes.
Bytes NetworkSection(const std::vector<PackedPlace>& places, int baseWidth) {
  if (places.empty()) return {};
  NetworkBlock block;
  std::uint32_t base = places.front().group;
  for (const PackedPlace& p : places) base = std::min(base, p.group);
  block.base = base;
  block.baseWidth = baseWidth;
  for (const PackedPlace& p : places)
    if (p.group == base) block.a.push_back(static_cast<std::uint8_t>(p.road));
  for (const PackedPlace& p : places)
    if (p.group != base)
      block.b.push_back({static_cast<std::uint8_t>(p.road), static_cast<std::uint8_t>(p.group - base)});
  return NetworkBlockBytes(block);
}

// --- compact points -------------------------------------------------------------------------------

Bytes CompactPointsRecord(std::uint16_t line, const std::vector<CompactPoint>& points,
                          std::optional<std::uint8_t> high) {
  const std::uint32_t field = line - 1u;
  const bool twoBytes = field > 0xFF;
  const std::size_t count = points.size();
  // Up to 31 points the subtype itself holds the count less one; from 32 on it is 31 and a count
  // byte follows the line number.
  const std::uint8_t subtype = count >= 1 && count <= 31 ? static_cast<std::uint8_t>(count - 1) : 31;
  const std::uint32_t value = (field + 1) | (high ? std::uint32_t{*high} << 17 : 0);
  // The two low bits of the high byte choose the width of the point words: 0 to 3 give 4, 6, 8 and
  // 10 bits, and without a high byte it is 4.
  const int wordBits = static_cast<int>(((value >> 16) & 6) + 4);
  Bytes block;
  Put(block, 0, field, twoBytes ? 2 : 1);
  if (subtype == 31) block += static_cast<char>(count - 1);
  if (high) block += static_cast<char>(*high);
  for (const CompactPoint& p : points) {
    // Bit 0 is set when there is no label, bit 1 when there is a word, and the length of the
    // further data starts at bit 2: 5 bytes of text with neither give 21.
    const std::uint32_t h = (p.label ? 0 : 1) | (p.word ? 2 : 0) | static_cast<std::uint32_t>(p.rest.size() << 2);
    LsbBits bits;
    for (char c : Varnum(h)) bits.Put(static_cast<std::uint8_t>(c), 8);
    bits.Put(static_cast<std::uint32_t>((p.type << 5) | (p.subtype & 0x1F)), 8);
    if (p.label) bits.Put(*p.label & 0x3FFFFF, 22);
    if (p.word) bits.Put(*p.word, wordBits);
    block += bits.bytes() + p.rest;
  }
  Bytes out;
  Put(out, 0, 0x0A, 1);
  Put(out, 1, subtype, 1);
  Put(out, 2, 0, 4);
  // The two optional bits tell a reader how wide the line number is and whether the high byte is
  // there.
  out += static_cast<char>(0xE0 | (twoBytes ? 2 : 0) | (high ? 4 : 0));
  out += Varnum(static_cast<std::uint32_t>(block.size()));
  return out + block;
}

}  // namespace mapkit
