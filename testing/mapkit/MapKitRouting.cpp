// mapkit: routing networks of the NOD node section (see MapKitRouting.h).

#include "mapkit/MapKitRouting.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mapkit {

namespace {

[[noreturn]] void Refuse(const char* what) { throw std::invalid_argument(what); }

// Rounds up to the next multiple of 2^shift and leaves a multiple alone: with shift 6, 65 becomes
// 128 and 64 stays 64.
std::size_t Align(std::size_t at, int shift) {
  const std::size_t unit = std::size_t{1} << shift;
  return (at + unit - 1) / unit * unit;
}

// The first five bytes are always written, and LayOutRouteNet refuses a smaller size so that the
// final resize can only pad. Data that needs the sixth or seventh byte is refused when the entry
// is too short for it, rather than dropped.
Bytes LinkBytes(const RouteLink& l, std::uint16_t size) {
  Bytes b;
  Append(b, (l.road & 0x3FFFFF) | (l.oneWay ? 1u << 22 : 0) | (l.lookAhead ? 1u << 23 : 0), 3);
  Append(b, (l.speedClass & 7) | (l.mph ? 8 : 0) | ((l.roadClass & 7) << 4) | (l.toll ? 0x80 : 0), 1);
  Append(b, (l.subStep & 7) | (l.unpaved ? 8 : 0) | ((l.access & 0xF) << 4), 1);
  if (size > 5) Append(b, (l.access >> 4) & 0x3F, 1);
  else if (l.access >> 4) Refuse("access bits 4-9 need a link entry of 6 bytes");
  // 0x40 marks the pair as present, so a pair of 0 and 0 still differs from no pair at all.
  if (size > 6) Append(b, l.sides ? 0x40 | (l.sides->first & 7) | ((l.sides->second & 7) << 3) : 0, 1);
  else if (l.sides) Refuse("alternative speeds need a link entry of 7 bytes");
  b.resize(size, '\0');
  return b;
}

using TargetKey = std::pair<int, int>;  // group, node

// Turns a RouteNet into section bytes in a fixed order of calls: CollectTargets freezes the target
// tables, one Pass with zero offsets finds where the records land, then final is set and a second
// Pass writes the real offsets. This works only while no record's size depends on an offset, so a
// new field whose width follows from an offset would break it.
struct RouteBuilder {
  const RouteNet& net;
  RouteLayout lay;
  std::vector<std::vector<TargetKey>> targets;  // per group
  bool final = false;  // the pass with the real offsets checks the ranges

  // An arc goes through the group's target table when it asks to or when it leaves the group;
  // otherwise its target is written as a distance. A negative target means no target, and a
  // negative targetGroup means the arc's own group.
  bool ViaEntry(int g, const RouteArc& a) const {
    return a.target >= 0 && (a.viaTargetEntry || (a.targetGroup >= 0 && a.targetGroup != g));
  }

  // Gathers the distinct targets of a group in order of first use, arcs before restriction chains.
  // A target's index is its place here plus targetPadding, so Arcs, TargetIndex and Group depend
  // on this order staying unchanged between passes.
  void CollectTargets() {
    targets.assign(net.groups.size(), {});
    for (std::size_t g = 0; g < net.groups.size(); ++g) {
      for (const RouteNode& n : net.groups[g].nodes)
        for (const RouteArc& a : n.arcs) {
          if (!ViaEntry(static_cast<int>(g), a)) continue;
          const TargetKey k{a.targetGroup < 0 ? static_cast<int>(g) : a.targetGroup, a.target};
          bool have = false;
          for (const TargetKey& t : targets[g]) have = have || t == k;
          if (!have) targets[g].push_back(k);
        }
      for (const RouteNode& n : net.groups[g].nodes)
        for (const RouteRestriction& r : n.records)
          for (const RouteChainNode& c : r.nodes) {
            // A node written back is stored as a distance from the record's own node and takes no
            // table entry.
            if (c.back) continue;
            const TargetKey k{c.group < 0 ? static_cast<int>(g) : c.group, c.node};
            bool have = false;
            for (const TargetKey& t : targets[g]) have = have || t == k;
            if (!have) targets[g].push_back(k);
          }
      // Group writes the count in one byte, and the padding entries are part of that count.
      if (net.groups[g].targetPadding + targets[g].size() > 255) Refuse("more than 255 targets");
    }
  }

  // Returns the offset found by the previous pass, in units of 2^nodeShift bytes. The tables are
  // sized before the first pass, so a bad group or node number is refused even while the offsets
  // are still zero.
  std::uint32_t Offset(int g, int n) const {
    if (g < 0 || static_cast<std::size_t>(g) >= lay.nodeOffset.size() || n < 0 ||
        static_cast<std::size_t>(n) >= lay.nodeOffset[g].size())
      Refuse("arc target outside the network");
    return lay.nodeOffset[g][n];
  }

  // The flag word comes first in the output but takes bits from the target and the length, so
  // those are built in buffers of their own and appended once the word is complete.
  Bytes Arcs(int g, std::uint32_t self, const std::vector<RouteArc>& arcs) const {
    Bytes out;
    // No link or direction equals -1, so the first arc of a node always writes its link byte and
    // its heading.
    int prevLink = -1, prevDir = -1;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      const RouteArc& a = arcs[i];
      std::uint32_t w = (a.level & 7) | (a.against ? 0x40 : 0);
      // No arc count is stored; this bit on the last arc ends the list.
      if (i + 1 == arcs.size()) w |= 0x8000;
      const bool linkByte = a.linkByte || prevLink != a.link;
      if (linkByte) w |= 0x80;
      Bytes target;
      if (ViaEntry(g, a)) {
        const TargetKey k{a.targetGroup < 0 ? g : a.targetGroup, a.target};
        // The search has no end check: it relies on CollectTargets having entered the same key,
        // built in the same way from the same arc.
        std::uint32_t idx = net.groups[g].targetPadding;
        while (targets[g][idx - net.groups[g].targetPadding] != k) ++idx;
        w |= 0x4000;
        // Indexes 0 to 62 fit in bits 8-13 of the word. The value 63 there says that the index
        // follows in its own byte, so index 63 itself also takes the long way.
        if (idx >= 63) {
          w |= 63u << 8;
          Append(target, idx, 1);
        } else {
          w |= idx << 8;
        }
      } else {
        // The distance is a signed 14-bit number, its upper six bits in the word and its low eight
        // in the byte after it. For example -3 becomes 0x3FFD, giving 0x3D00 in the word and 0xFD
        // in the byte. An arc without a target writes 0.
        std::int64_t delta = 0;
        if (a.target >= 0)
          delta = std::int64_t{Offset(a.targetGroup < 0 ? g : a.targetGroup, a.target)} - self;
        // In the first pass the offsets are still zero, so the distance is meaningless and could
        // exceed the range in a large network; only the final pass may judge it.
        if (final && (delta < -8192 || delta > 8191)) Refuse("target delta beyond 14 bits");
        const std::uint32_t v = static_cast<std::uint32_t>(delta) & 0x3FFF;
        w |= (v >> 8) << 8;
        Append(target, v & 0xFF, 1);
      }
      ArcLengthForm form = a.form;
      const std::uint32_t len = a.length;
      if (form == ArcLengthForm::Auto) {
        // Picks the shortest form that holds the length. With a curve, 700 takes ShortCurve, 1000
        // Long7 and 40000 Long14. Without one, 1000 takes Short and 5000 Long6, and from 16384 on
        // the length is refused below.
        if (a.curve) form = len < 768 ? ArcLengthForm::ShortCurve : len < 32768 ? ArcLengthForm::Long7 : ArcLengthForm::Long14;
        else form = len < 1024 ? ArcLengthForm::Short : ArcLengthForm::Long6;
      }
      Bytes length;
      bool curve = true;
      switch (form) {
        case ArcLengthForm::Short:
          if (len >= 1024) Refuse("short length beyond 1023");
          // Bits 3-5 of the word carry the top of the length: 0-3 here, 4-6 for ShortCurve, and 7
          // for the long forms. Length 700 gives 2 here and 6 with a curve, each followed by the
          // byte 188. A ShortCurve length of 768 would give 7 and be taken for a long form, hence
          // its lower limit.
          w |= (len >> 8) << 3;
          Append(length, len & 0xFF, 1);
          curve = false;
          break;
        case ArcLengthForm::ShortCurve:
          if (len >= 768) Refuse("short curve length beyond 767");
          w |= (4 + (len >> 8)) << 3;
          Append(length, len & 0xFF, 1);
          break;
        case ArcLengthForm::Long7:
          if (len >= 32768) Refuse("length beyond 15 bits");
          // The three long forms share the value 7 and are told apart by the top bits of the first
          // length byte: 0 for Long7, 10 for Long6 and 11 for Long14. Length 5000 in Long6 gives
          // 0x88 and then 78.
          w |= 7u << 3;
          Append(length, len & 0x7F, 1);
          Append(length, len >> 7, 1);
          break;
        case ArcLengthForm::Long14:
          if (len >= (1u << 22)) Refuse("length beyond 22 bits");
          w |= 7u << 3;
          Append(length, 0xC0 | (len & 0x3F), 1);
          Append(length, len >> 6, 2);
          break;
        case ArcLengthForm::Long6:
          if (len >= 16384) Refuse("length beyond 14 bits");
          w |= 7u << 3;
          Append(length, 0x80 | (len & 0x3F), 1);
          Append(length, len >> 6, 1);
          curve = false;
          break;
        // Auto was replaced by a concrete form above, so this arm only completes the switch.
        case ArcLengthForm::Auto:
          break;
      }
      Append(out, w, 2);
      out += target;
      if (linkByte) Append(out, a.link, 1);
      out += length;
      // The heading is left out when the arc stays on the previous arc's link in the same
      // direction. This is a separate test from the link byte: the same link in the other
      // direction writes a heading but needs no new link byte.
      const bool continues = a.link == prevLink && (a.against ? 1 : 0) == prevDir;
      if (!continues) Append(out, a.heading, 1);
      // The length form, not a.curve, decides whether a curve byte is written. A curve form
      // without a curve value writes 32, the smallest value that needs no second byte.
      if (curve) {
        const std::uint8_t v = a.curve.value_or(32);
        Append(out, v, 1);
        if (v < 32) Append(out, a.curve2, 1);
      }
      // Bits 3-4 of the format flags set the extra bytes for the whole network: none for 0,
      // exactly one or two for 1 and 2, and a count byte plus up to 15 bytes for 3. With 1 or 2 an
      // arc without extra bytes is filled with zeros, as the size is fixed.
      const std::uint32_t kind = (net.formatFlags >> 3) & 3;
      if (kind == 1 || kind == 2) {
        if (!a.extra.empty() && a.extra.size() != kind) Refuse("extra bytes of the wrong count");
        out += a.extra.empty() ? Bytes(kind, '\0') : a.extra;
      } else if (kind == 3) {
        if (a.extra.size() > 15) Refuse("more than 15 counted extra bytes");
        Append(out, a.extra.size(), 1);
        out += a.extra;
      }
      prevLink = a.link;
      prevDir = a.against ? 1 : 0;
    }
    return out;
  }

  // rel is the node's byte position in the section and self is the same position in node units.
  // restr receives the byte position just after the arcs, where the restriction bytes begin if
  // there are any.
  Bytes Node(int g, std::size_t rel, std::uint32_t self, const RouteNode& n, std::size_t* restr) const {
    const RouteGroup& grp = net.groups[g];
    const std::int64_t dlat = std::int64_t{n.lat} - grp.baseLat, dlon = std::int64_t{n.lon} - grp.baseLon;
    // Positions are stored as distances from the group base in steps of 256 units, so a remainder
    // would be lost.
    if (dlat % 256 || dlon % 256) Refuse("node off the 256-unit grid of its group");
    const std::int64_t ulat = dlat / 256, ulon = dlon / 256;
    // The narrow form packs two signed 12-bit steps into 3 bytes and the wide form takes two
    // 16-bit values. A node 2048 steps from the base, or 524288 units, is the first to need the
    // wide form. The choice depends on coordinates alone, so both passes agree on the size.
    const bool wide = n.wide || ulat < -2048 || ulat > 2047 || ulon < -2048 || ulon > 2047;
    if (ulat < -32768 || ulat > 32767 || ulon < -32768 || ulon > 32767) Refuse("node delta beyond 16 bits");
    // The group record follows its nodes, and the byte counts group units between them, less one.
    // With groupShift 6, a node at byte 200 lies in unit 3; if its group starts at unit 5, the
    // byte is 1. Before the final pass groupIndex is zero and the result is not yet usable.
    const std::int64_t d = std::int64_t{lay.groupIndex[g]} - std::int64_t(rel >> net.groupShift) - 1;
    if (final && (d < 0 || d > 255))
      Refuse("node too far from its group");
    Bytes b;
    Append(b, static_cast<std::uint64_t>(d) & 0xFF, 1);
    Append(b, (n.level & 7) | (n.boundary ? 8 : 0) | (n.restrictions || !n.records.empty() ? 0x10 : 0) | (wide ? 0x20 : 0) |
                  (n.arcs.empty() ? 0 : 0x40), 1);
    if (wide) {
      Append(b, static_cast<std::uint64_t>(ulon) & 0xFFFF, 2);
      Append(b, static_cast<std::uint64_t>(ulat) & 0xFFFF, 2);
    } else {
      Append(b, (static_cast<std::uint64_t>(ulon) & 0xFFF) | ((static_cast<std::uint64_t>(ulat) & 0xFFF) << 12), 3);
    }
    b += Arcs(g, self, n.arcs);
    *restr = rel + b.size();
    // Structured records win over ready-made restrictionBytes; the two are not combined.
    b += n.records.empty() ? n.restrictionBytes : RestrictionArea(g, self, n.records);
    return b;
  }

  // As in Arcs, the key must already be in the group's table, since the search stops only on a
  // match.
  std::uint32_t TargetIndex(int g, const TargetKey& k) const {
    std::uint32_t idx = net.groups[g].targetPadding;
    while (targets[g][idx - net.groups[g].targetPadding] != k) ++idx;
    return idx;
  }

  // Both the size count and the writing loop of RestrictionArea ask this, so that the reserved
  // offset word and the written one always go together.
  static bool HasValueList(const RouteRestriction& r) {
    const int low = r.subtype & 0xF;
    return (r.kind == 15 && low == 1) || (r.kind == 12 && (low == 1 || low == 2)) || r.kind == 10;
  }

  // Builds two lengths of two bytes each, then all records, then the lists they point to. List
  // offsets count from the first record, not from the lengths, and the lists start after the last
  // record, so the size of all records must be known before the first is written.
  Bytes RestrictionArea(int g, std::uint32_t self, const std::vector<RouteRestriction>& records) const {
    std::size_t recordBytes = 0;
    for (const RouteRestriction& r : records) {
      // The node count less one goes into five bits, which gives the limit of 32.
      if (r.nodes.empty() || r.nodes.size() > 32) Refuse("a restriction chain takes 1-32 nodes");
      if (r.arcs.size() + 1 != r.nodes.size()) Refuse("a restriction chain takes one arc fewer than nodes");
      const bool maskByte = r.maskByte || (r.exempt & 0xFF);
      // This sum must match what the second loop writes, or the list offsets point to the wrong
      // place. A record with 3 nodes, 2 arcs and conditions but no mask byte or value list takes 3
      // + 6 + 2 + 2 = 13 bytes.
      recordBytes += 3 + (maskByte ? 1 : 0) + 2 * r.nodes.size() + r.arcs.size() +
                     (r.conditions.empty() ? 0 : 2) + (HasValueList(r) ? 2 : 0);
    }
    Bytes recs, data;
    for (const RouteRestriction& r : records) {
      const bool maskByte = r.maskByte || (r.exempt & 0xFF);
      // Two fields are split: the low four bits of subtype sit at bit 4 and the next six at bit
      // 18, while bits 8-9 of exempt sit here and its low eight go to the mask byte, which is
      // written when they are nonzero or when it is asked for.
      Append(recs,
             (r.kind & 0xFu) | (std::uint32_t{r.subtype} & 0xF) << 4 | (r.conditions.empty() ? 0u : 1u << 8) |
                 (std::uint32_t{r.exempt} >> 8 & 3) << 9 | (maskByte ? 1u << 11 : 0) | (r.bothWays ? 1u << 12 : 0) |
                 std::uint32_t(r.nodes.size() - 1) << 13 | (std::uint32_t{r.subtype} >> 4 & 0x3F) << 18,
             3);
      if (maskByte) Append(recs, r.exempt & 0xFF, 1);
      for (const RouteChainNode& c : r.nodes) {
        const int cg = c.group < 0 ? g : c.group;
        if (c.back) {
          const std::int64_t back = std::int64_t{self} - Offset(cg, c.node);
          if (final && (back < 0 || back > 0x7FFF)) Refuse("a chain node written back must lie before its record");
          // The top bit separates a distance back from a target index. The distance runs from the
          // node holding the record to the chain node, in node units.
          Append(recs, 0x8000 | (static_cast<std::uint64_t>(back) & 0x7FFF), 2);
        } else {
          Append(recs, TargetIndex(g, TargetKey{cg, c.node}), 2);
        }
      }
      for (std::uint8_t a : r.arcs) Append(recs, a, 1);
      // Records the current end of the data as the list's position, so it must be called before
      // the list is appended. Bit 15 is kept for the flag, which limits offsets to 15 bits.
      auto offset = [&](std::uint32_t flag) {
        const std::size_t at = recordBytes + data.size();
        if (at > 0x7FFF) Refuse("restriction lists beyond 15 bits of offset");
        Append(recs, at | flag, 2);
      };
      if (!r.conditions.empty()) {
        offset(0);
        data += RouteConditions(r.conditions);
      }
      if (HasValueList(r)) {
        offset(r.limit && r.limit->value ? 0x8000 : 0);
        if (r.limit) {
          data += RouteLimitBits(*r.limit);
        } else if (r.charge) {
          Append(data, static_cast<std::uint32_t>(r.charge->first), 4);
          Append(data, r.charge->second, 4);
        } else {
          // With neither limit nor charge a single zero byte is written, so the offset still
          // points at data of its own.
          Append(data, 0, 1);
        }
      }
    }
    Bytes out;
    if (recs.size() + data.size() > 0xFFFF) Refuse("a restriction area beyond 64 KiB");
    Append(out, recs.size(), 2);
    Append(out, recs.size() + data.size(), 2);
    return out + recs + data;
  }

  Bytes Group(int g) const {
    const RouteGroup& grp = net.groups[g];
    // The base is written in 3 bytes without its low eight bits; those follow as a separate byte
    // when they are nonzero or asked for. A base of 0x12345 gives 0x123 and then 0x45.
    const bool lowLon = grp.lowLon || (grp.baseLon & 0xFF), lowLat = grp.lowLat || (grp.baseLat & 0xFF);
    if (grp.restrLengthBytes > 3) Refuse("restriction-area length beyond 3 bytes");
    Bytes b;
    Append(b, grp.restrLengthBytes | (lowLon ? 4 : 0) | (lowLat ? 8 : 0) | (grp.extra ? 0x10 : 0), 1);
    Append(b, static_cast<std::uint32_t>(grp.baseLon >> 8) & 0xFFFFFF, 3);
    Append(b, static_cast<std::uint32_t>(grp.baseLat >> 8) & 0xFFFFFF, 3);
    if (grp.links.size() > 255) Refuse("more than 255 links");
    Append(b, grp.links.size(), 1);
    Append(b, grp.targetPadding + targets[g].size(), 1);
    for (const RouteLink& l : grp.links) b += LinkBytes(l, net.linkSize);
    // Padding entries come before the real ones, which is why target indexes start at
    // targetPadding.
    for (std::uint32_t i = 0; i < grp.targetPadding; ++i) Append(b, 0, 3);
    for (const TargetKey& t : targets[g]) Append(b, Offset(t.first, t.second), 3);
    if (grp.restrLengthBytes) Append(b, grp.restrLength, grp.restrLengthBytes);
    if (lowLon) Append(b, grp.baseLon & 0xFF, 1);
    if (lowLat) Append(b, grp.baseLat & 0xFF, 1);
    if (grp.extra) Append(b, *grp.extra, 1);
    return b;
  }

  // One pass; the sizes of every record are those of the previous pass, so
  // the second pass writes the real offsets.
  Bytes Pass() {
    Bytes out;
    // Results go into a copy while Node and Group read the previous pass through lay. Updating lay
    // on the way would mix offsets of two passes, as arcs may point to nodes not yet placed.
    RouteLayout next = lay;
    next.nodeOffset.assign(net.groups.size(), {});
    next.restrPos.assign(net.groups.size(), {});
    next.groupIndex.assign(net.groups.size(), 0);
    for (std::size_t g = 0; g < net.groups.size(); ++g) {
      for (const RouteNode& n : net.groups[g].nodes) {
        // Node offsets are stored in units of 2^nodeShift, so a record must start on such a
        // boundary; the gap is filled with zeros.
        const std::size_t rel = Align(out.size(), net.nodeShift);
        out.resize(rel, '\0');
        const std::uint32_t self = static_cast<std::uint32_t>(rel >> net.nodeShift);
        std::size_t restr = 0;
        out += Node(static_cast<int>(g), rel, self, n, &restr);
        next.nodeOffset[g].push_back(self);
        next.restrPos[g].push_back(static_cast<std::uint32_t>(restr));
      }
      // The group goes after its nodes, and its start is rounded up so that groupIndex is a whole
      // number of units.
      const std::size_t at = Align(out.size(), net.groupShift);
      out.resize(at, '\0');
      next.groupIndex[g] = static_cast<std::uint32_t>(at >> net.groupShift);
      out += Group(static_cast<int>(g));
    }
    lay = next;
    return out;
  }
};

}  // namespace

RouteLayout LayOutRouteNet(const RouteNet& net) {
  // LinkBytes writes five bytes in any case, and a smaller size would cut them off.
  if (net.linkSize < 5) Refuse("road-link entries take at least 5 bytes");
  RouteBuilder b{net, {}, {}};
  b.CollectTargets();
  // Sizes do not depend on offsets: a pass with zero offsets lays the
  // records out, the second writes them.
  b.lay.groupIndex.assign(net.groups.size(), 0);
  // Sized for the whole network now, so that Offset can check arc targets during the first pass.
  b.lay.nodeOffset.resize(net.groups.size());
  for (std::size_t g = 0; g < net.groups.size(); ++g) b.lay.nodeOffset[g].assign(net.groups[g].nodes.size(), 0);
  b.Pass();
  b.final = true;
  b.lay.section1 = b.Pass();
  return b.lay;
}

// The layout is moved out last, because the boundary tables still read the node offsets from it.
// layout may be null when the caller does not want it.
Nod RouteNod(const RouteNet& net, RouteLayout* layout) {
  RouteLayout lay = LayOutRouteNet(net);
  Nod nod;
  nod.section1 = lay.section1;
  nod.flags = net.formatFlags;
  nod.byte33 = net.nodeShift;
  nod.byte34 = net.groupShift;
  nod.word35 = net.linkSize;
  AddBoundaryTables(nod, net, lay);
  if (layout) *layout = std::move(lay);
  return nod;
}

// Leaves nod untouched when the network asks for no tables; otherwise it replaces sections 3 and
// 4. lay must come from the final pass, as its node offsets are copied into the entries.
void AddBoundaryTables(Nod& nod, const RouteNet& net, const RouteLayout& lay) {
  if (!net.boundaryTables) return;
  const RouteBoundaryTables& t = *net.boundaryTables;
  // g is the number of extra low bits per coordinate: 0 without precision, otherwise 4 to 7. Two
  // values of 4 bits fit in one byte and those of 5 to 7 bits take two, so an entry needs 9, 10 or
  // 11 bytes. entrySize can enlarge that but not shrink it.
  const std::uint32_t g = t.precision ? std::max<std::uint32_t>((net.formatFlags >> 10) & 7, 4) : 0;
  const std::uint32_t fields = 9 + (g ? (2 * g + 7) / 8 : 0);
  const std::uint32_t size = std::max<std::uint32_t>(t.entrySize, fields);
  struct Entry {
    std::int32_t lon, lat;
    std::uint32_t node;
    std::uint8_t level;
  };
  std::vector<Entry> entries;
  for (std::size_t gi = 0; gi < net.groups.size(); ++gi)
    for (std::size_t i = 0; i < net.groups[gi].nodes.size(); ++i) {
      const RouteNode& n = net.groups[gi].nodes[i];
      if (n.boundary) entries.push_back({n.lon, n.lat, lay.nodeOffset[gi][i], n.level});
    }
  // Orders entries by longitude and then latitude. The order of nodes at the same position is not
  // fixed.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.lon != b.lon ? a.lon < b.lon : a.lat < b.lat;
  });
  auto write = [&](Bytes& out, std::uint8_t minLevel) {
    for (const Entry& e : entries) {
      if (e.level < minLevel) continue;
      const std::size_t at = out.size();
      Append(out, static_cast<std::uint32_t>(e.lon >> 8) & 0xFFFFFF, 3);
      // Latitude keeps 23 bits, which leaves the top bit of the field to latFlags.
      Append(out, (static_cast<std::uint32_t>(e.lat >> 8) & 0x7FFFFF) | std::uint32_t{t.latFlags} << 16, 3);
      Append(out, e.node & 0xFFFFFF, 3);
      if (g) {
        const std::uint32_t mask = (1u << g) - 1;
        // Takes the highest g of the eight bits dropped above: with g = 4, a low byte of 0xB7
        // yields 0xB.
        const std::uint32_t lon = (static_cast<std::uint32_t>(e.lon) >> (8 - g)) & mask;
        const std::uint32_t lat = (static_cast<std::uint32_t>(e.lat) >> (8 - g)) & mask;
        Append(out, lon | lat << g, static_cast<int>((2 * g + 7) / 8));
      }
      out.resize(at + size, '\0');
    }
  };
  nod.section3.clear();
  nod.section4.clear();
  write(nod.section3, 0);
  // The second table repeats the entries whose level is at least secondLevel; zero means no such
  // table.
  if (t.secondLevel) write(nod.section4, t.secondLevel);
  nod.section3RecordSize = static_cast<std::uint16_t>(size);
  nod.byte60 = t.secondLevel;
  nod.byte61 = t.precision ? 1 : 0;
}

RouteLayout AddRouteNet(Map& map, const RouteNet& net) {
  RouteLayout lay;
  map.nod = RouteNod(net, &lay);
  return lay;
}

// Gives the byte width of a condition's value by kind. Zero means that the kind has no value
// bytes, and RouteConditions then writes none, even if toValue is set.
int RouteConditionWidth(std::uint8_t kind) {
  switch (kind) {
    case 1: return 3;
    case 2: case 5: case 9: return 2;
    case 3: case 4: case 6: case 7: case 8: case 10: return 1;
    default: return 0;
  }
}

// Writes the items back to back, each as a flag word, its values, its times and its extra part.
// The last item carries 0x8000 in place of a count, so an empty list gives no bytes and no end
// mark; RestrictionArea does not call it for one.
Bytes RouteConditions(const std::vector<RouteCondition>& items) {
  Bytes out;
  auto time = [](Bytes& b, const RouteTime& t) {
    // The top bit announces a second byte with the minutes. Without minutes, bits 5-6 are free for
    // named.
    if (t.minutes) {
      Append(b, 0x80 | (t.hours & 0x1F), 1);
      Append(b, *t.minutes & 0x3F, 1);
    } else {
      Append(b, (t.hours & 0x1F) | ((t.named & 3) << 5), 1);
    }
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RouteCondition& c = items[i];
    const int width = RouteConditionWidth(c.kind);
    Bytes extra;
    if (c.value1Bytes || c.value2Bytes || c.padding || c.extraByte) {
      // The width of value1 is stored less one in two bits, with 0 for no value, so a width of 1
      // cannot be expressed. Widths 2 and 1 for the two values give 1 | 1 << 2 = 5, and an extra
      // part of 4 bytes.
      if (c.value1Bytes == 1 || c.value1Bytes > 4 || c.value2Bytes > 3) Refuse("extra value widths");
      Append(extra, (c.value1Bytes ? c.value1Bytes - 1 : 0) | (c.value2Bytes << 2), 1);
      if (c.value1Bytes) Append(extra, c.value1, c.value1Bytes);
      if (c.value2Bytes) Append(extra, c.value2, c.value2Bytes);
      extra.append(c.padding, '\0');
      // The size of the extra part shares the word with the flags and has five bits there.
      if (extra.size() > 31) Refuse("extra part beyond 31 bytes");
    }
    std::uint32_t w = static_cast<std::uint32_t>(extra.size()) | ((c.kind & 0xF) << 5);
    if (c.toValue) w |= 0x200;
    if (c.fromTime) w |= 0x400;
    if (c.toTime) w |= 0x800;
    if (c.flag1) w |= 0x1000;
    if (c.flag2) w |= 0x2000;
    if (i + 1 == items.size()) w |= 0x8000;
    Append(out, w, 2);
    if (width) Append(out, c.fromValue, width);
    if (c.toValue && width) Append(out, *c.toValue, width);
    if (c.fromTime) time(out, *c.fromTime);
    if (c.toTime) time(out, *c.toTime);
    out += extra;
  }
  return out;
}

// Packs the fields as one bit string, highest bit first. The fixed part takes 56 bits or 7 bytes;
// a unit bit and a 10-bit value make 67 bits, so 9 bytes with the last five bits zero. The unit
// bit is written only together with a value.
Bytes RouteLimitBits(const RouteLimit& l) {
  std::vector<bool> bits;
  auto put = [&](std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) bits.push_back(((v >> i) & 1) != 0);
  };
  put(l.limitClass, 8);
  put(l.lat24, 24);
  put(l.lon24, 24);
  if (l.value) {
    if (l.unitBit) put(l.unit ? 1 : 0, 1);
    put(*l.value, l.valueBits);
  }
  Bytes out((bits.size() + 7) / 8, '\0');
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
  return out;
}

// Builds a w by h grid of nodes, one group per block, with blocks cut short at the far edges. step
// must be a multiple of 256 because Node refuses anything off that grid, and major is used as a
// divisor, so it must not be zero.
RouteNet RouteGrid(int w, int h, int block, std::int32_t step, int major) {
  if (w < 1 || h < 1 || block < 1 || step % 256) Refuse("grid shape");
  RouteNet net;
  net.groupShift = 6;
  const int bw = (w + block - 1) / block, bh = (h + block - 1) / block;
  // Node (x, y) lives in group (x / block, y / block) at its place in the block.
  auto groupOf = [&](int x, int y) { return (y / block) * bw + x / block; };
  // Must give the order in which the last loop adds nodes to a group: row by row, using the
  // block's real width. With w = 10 and block = 4, node (9, 1) lies in a block 2 wide and gets 1 *
  // 2 + 1 = 3.
  auto indexOf = [&](int x, int y) {
    const int gx = x / block * block, gy = y / block * block;
    const int gw = std::min(block, w - gx);
    return (y - gy) * gw + (x - gx);
  };
  net.groups.resize(static_cast<std::size_t>(bw * bh));
  for (int gy = 0; gy < bh; ++gy)
    for (int gx = 0; gx < bw; ++gx) {
      RouteGroup& g = net.groups[gy * bw + gx];
      g.baseLat = gy * block * step;
      g.baseLon = gx * block * step;
      // Links: the rows and columns that pass through the block.
      for (int y = gy * block; y < std::min(h, (gy + 1) * block); ++y) {
        RouteLink l;
        l.road = static_cast<std::uint32_t>(y);
        l.roadClass = (y % major == 0) ? 2 : 0;
        l.speedClass = (y % major == 0) ? 4 : 2;
        g.links.push_back(l);
      }
      for (int x = gx * block; x < std::min(w, (gx + 1) * block); ++x) {
        RouteLink l;
        // Column roads are numbered after the h row roads, so the two never share a number.
        l.road = static_cast<std::uint32_t>(h + x);
        l.roadClass = (x % major == 0) ? 2 : 0;
        l.speedClass = (x % major == 0) ? 4 : 2;
        g.links.push_back(l);
      }
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      RouteGroup& g = net.groups[groupOf(x, y)];
      const int gx = x / block * block, gy = y / block * block;
      const int rows = std::min(block, h - gy);
      RouteNode n;
      n.lat = y * step;
      n.lon = x * step;
      const bool top = y % major == 0 || x % major == 0;
      n.level = top ? 1 : 0;
      const std::uint8_t rowLink = static_cast<std::uint8_t>(y - gy);
      // The group lists its rows before its columns, so column links start after the rows this
      // block really has.
      const std::uint8_t colLink = static_cast<std::uint8_t>(rows + (x - gx));
      auto arc = [&](int tx, int ty, std::uint8_t link, bool against, std::uint8_t heading, bool major_road) {
        RouteArc a;
        a.target = indexOf(tx, ty);
        // Set even for neighbours in the same block. ViaEntry compares it with the node's group,
        // so arcs across a block edge use the target table and the others a distance.
        a.targetGroup = groupOf(tx, ty);
        a.link = link;
        a.linkByte = true;
        a.against = against;
        a.level = major_road ? 1 : 0;
        a.length = static_cast<std::uint32_t>(step / 256);
        // Adds half a turn, wrapping at 256: the 64 passed for the next x is stored as 192, and
        // 192 as 64.
        a.heading = static_cast<std::uint8_t>(heading + 128);
        n.arcs.push_back(a);
      };
      // Links run towards growing x and y, so the arcs going back are marked against. Nodes on the
      // edge have fewer arcs, and a 1 by 1 grid has none.
      if (x + 1 < w) arc(x + 1, y, rowLink, false, 64, y % major == 0);
      if (x > 0) arc(x - 1, y, rowLink, true, 192, y % major == 0);
      if (y + 1 < h) arc(x, y + 1, colLink, false, 0, x % major == 0);
      if (y > 0) arc(x, y - 1, colLink, true, 128, x % major == 0);
      g.nodes.push_back(std::move(n));
    }
  return net;
}

}  // namespace mapkit
