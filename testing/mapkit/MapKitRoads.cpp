/*
 * Writes road, address and routing records, and joins them into a complete road network inside a
 * Map. The record writers turn one structure into bytes; AddClassicNetworkLines calls them in a
 * fixed order, because the sections point at one another by byte offset. It numbers the lines,
 * picks the nodes, works out where the NOD records will lie, writes the NET records, lays out the
 * nodes and then writes the NOD records with real offsets. AddClassicNetwork stores the resulting
 * lines as RGN data. RoadGrid and GeneratedRoadMap produce ready networks. Several shapes that the
 * layouts cannot hold throw std::invalid_argument.
 */
#include "mapkit/MapKitRoads.h"

#include "mapkit/MapKitRouting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace mapkit {

namespace {

// Shifting a 32-bit value by 32 is undefined, so the full mask is a case of its own.
std::uint32_t Mask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

}  // namespace

// --- address blocks ------------------------------------------------------------

Bytes RunListBytes(const std::vector<RunEntry>& runs, int width) {
  Bytes out;
  for (const RunEntry& r : runs) {
    if (r.count < 1 || r.count > 1024) throw std::invalid_argument("run of 1-1024 intervals");
    const std::uint32_t c = r.count - 1;
    // Kind 7 in the top three bits announces the two-byte form, so a real kind 7 needs that form
    // even for a short run. Kind 2 with 40 intervals has c = 39 and gives 0xE7, 0x41.
    if (r.kind == 7 || c >= 32) {
      Append(out, 0xE0 | (c & 0x1F), 1);
      Append(out, (std::uint32_t{r.kind} << 5) | (c >> 5), 1);
    } else {
      Append(out, (std::uint32_t{r.kind} << 5) | c, 1);
    }
    // The number of values is not checked against the kind or the count; the caller must supply
    // what the kind calls for.
    for (std::uint32_t v : r.values) Append(out, v, width);
  }
  return out;
}

Bytes NameMaskBytes(const std::vector<NameMaskRun>& runs) {
  Bytes out;
  for (const NameMaskRun& r : runs) {
    if (r.count < 1 || r.count > 64) throw std::invalid_argument("name-mask run of 1-64 intervals");
    // Bits 0-5 hold the count less one and bits 6-7 the mask's size, where 0 means no mask. Three
    // intervals with a two-byte mask give 0x82.
    Append(out, (r.count - 1) | (r.mask ? std::uint32_t(r.maskBytes) << 6 : 0u), 1);
    if (r.mask) Append(out, *r.mask, r.maskBytes);
  }
  return out;
}

Bytes ExtraSingleList(std::uint8_t kind, std::uint32_t value, int width) {
  // The value is stored less one: 5 bits in the first byte and 8 in each further one, so width 1
  // reaches 32 and width 2 reaches 8192. Value 100 of kind 1 in two bytes gives 0x19, 0x03.
  const std::uint32_t v = value - 1;
  if (value == 0 || (v >> (5 + 8 * (width - 1))) != 0) throw std::invalid_argument("value out of the list's width");
  Bytes out;
  // Bit 2 stays clear here, whereas the short form of ExtraRunList sets it.
  Append(out, (kind & 3u) | ((v & 0x1F) << 3), 1);
  if (width >= 2) Append(out, (v >> 5) & 0xFF, 1);
  if (width >= 3) Append(out, v >> 13, 1);
  return out;
}

Bytes ExtraRunList(std::uint8_t kind, std::uint8_t u, const Bytes& runs) {
  // The length is stored less one, so `runs` must not be empty.
  const auto n = static_cast<std::uint32_t>(runs.size()) - 1;
  Bytes out;
  // Bit 1 of `u` lands in bit 3 of the first byte and marks the long form, whose length has 3 bits
  // here and 8 in the next byte, enough for 2048 bytes. The short form leaves bit 3 clear.
  if (u & 2) {
    Append(out, (kind & 3u) | ((u & 7u) << 2) | ((n & 7) << 5), 1);
    Append(out, n >> 3, 1);
  } else {
    if (n > 15) throw std::invalid_argument("a short extra list holds 16 bytes at most");
    Append(out, (kind & 3u) | 4u | (n << 4), 1);
  }
  return out + runs;
}

void NumberStreamWriter::Header(int modeA, int widthA, int modeB, int widthB, std::uint32_t first,
                                int firstBits, int gate) {
  // Modes and widths are kept because Value needs them for the numbers that follow; Header
  // therefore has to come before any number step.
  m_mode[0] = modeA;
  m_width[0] = widthA;
  m_mode[1] = modeB;
  m_width[1] = widthB;
  const bool longFirst = firstBits == 0;
  const int low = m_second ? 5 : 4;
  if (m_second) {
    Bits(modeA, 2);
    Bits(widthA, 5);
    Bits(modeB, 2);
    Bits(widthB, 5);
  } else {
    // This form stores widths in 4 bits with a base taken off: A covers 5-20 bits and B 2-17. The
    // second form above stores them unchanged in 5 bits.
    Bits(modeA, 2);
    Bits(widthA - 5, 4);
    Bits(modeB, 2);
    Bits(widthB - 2, 4);
  }
  Bits(longFirst, 1);
  // firstBits of 0 selects the long form: the low bits come first, then the rest up to `gate`
  // bits. With a gate of 20 in the first stream that is 4 and 16 bits. The other form states its
  // own width in place of the low bits.
  if (longFirst) {
    Bits(first & Mask(low), low);
    Bits(first >> low, gate - low);
  } else {
    Bits(m_second ? firstBits : firstBits - 5, low);
    Bits(first, firstBits);
  }
}

// Mode 1 stores the negated value, so it suits numbers up to 0. Mode 2 adds a sign bit: -3 at
// width 4 is written as 29 in 5 bits. Other modes take the value as it is, which must not be
// negative.
void NumberStreamWriter::Value(std::int32_t v, bool b) {
  const int mode = m_mode[b ? 1 : 0], width = m_width[b ? 1 : 0];
  if (mode == 1)
    Bits(static_cast<std::uint32_t>(-v), width);
  else if (mode == 2)
    Bits(static_cast<std::uint32_t>(v) & Mask(width + 1), width + 1);
  else
    Bits(static_cast<std::uint32_t>(v), width);
}

void NumberStreamWriter::Style(int x, int y, std::optional<std::uint8_t> formX,
                               std::optional<std::uint8_t> formY, std::optional<std::uint32_t> mask,
                               int maskBits) {
  // The first three bits of a step tell its type: bit 0 set is a number step, 2 a width change, 6
  // a skip, and two clear low bits a style. That leaves one bit here for x; its other bit goes
  // with y. x = 3 and y = 1 give 4, then 3.
  Bits((x & 1) << 2, 3);
  Bits(((x >> 1) & 1) | ((y & 3) << 1), 3);
  if (!m_second) return;
  // The second form goes on with a presence bit for each of the three optional parts, which then
  // follow in the same order.
  Bits((formX ? 1 : 0) | (formY ? 2 : 0) | (mask ? 4 : 0), 3);
  if (formX) Bits(*formX, 8);
  if (formY) Bits(*formY, 8);
  if (mask) Bits(*mask, maskBits);
}

void NumberStreamWriter::Width(bool b, int mode, int width) {
  Bits(2, 3);
  if (m_second)
    Bits((b ? 1 : 0) | (mode << 1) | (width << 3), 8);
  else
    Bits((b ? 1 : 0) | (mode << 1) | ((width - (b ? 2 : 5)) << 3), 7);
  // The new mode and width hold from the next Value on, just as they do for a reader that has
  // passed this step.
  m_mode[b ? 1 : 0] = mode;
  m_width[b ? 1 : 0] = width;
}

void NumberStreamWriter::Skip(std::uint32_t intervals) {
  if (intervals < 1 || intervals > 1024) throw std::invalid_argument("skip of 1-1024 intervals");
  const std::uint32_t c = intervals - 1;
  Bits(6, 3);
  // Bit 0 of the six tells whether five higher bits follow. A skip of 100 has c = 99 and is
  // written as 7, then 3; one of 32 or fewer needs the six bits alone.
  if (c < 32) {
    Bits(c << 1, 6);
  } else {
    Bits(1 | ((c & 0x1F) << 1), 6);
    Bits(c >> 5, 5);
  }
}

void NumberStreamWriter::OneSide(std::optional<std::int32_t> delta, std::optional<std::int32_t> length,
                                 bool lastRange) {
  // The two upper bits work in reverse: a set bit says that the value is left out.
  Bits(1 | (delta ? 0 : 2) | (length ? 0 : 4), 3);
  if (delta) Value(*delta, false);
  if (length) Value(*length, true);
  if (m_second) Bits(lastRange, 1);
}

void NumberStreamWriter::BothSides(std::uint32_t f, std::uint32_t r, std::int32_t dx, std::int32_t lx,
                                   std::int32_t dy, std::int32_t ly, bool lastRange) {
  if (!(f & 1)) throw std::invalid_argument("a number step has bit 0 set");
  // Bit 1 of `f` chooses between two packings. With it, all six form bits are sent as 3 and 3.
  // Without it, bit 2 must be clear and its place carries bit 3, followed by bits 4-5, which makes
  // five bits in all.
  if (f & 2) {
    Bits(f & 7, 3);
    Bits((f >> 3) & 7, 3);
  } else {
    if (f & 4) throw std::invalid_argument("bit 2 of the form needs bit 1");
    Bits(1 | (((f >> 3) & 1) << 2), 3);
    Bits((f >> 4) & 3, 2);
  }
  // Set bits leave values out: bit 4 of `f` drops dx and bit 5 lx, bit 0 of `r` drops dy and bit 1
  // ly. With f = 1 and r = 0 all four are written, with two bits of `r` between lx and dy.
  if (!(f & 0x10)) Value(dx, false);
  if (!(f & 0x20)) Value(lx, true);
  // Form bit 1 takes bit 0 of `r` out of the stream, and form bit 3 takes out bit 1. An unsent bit
  // 1 still decides below whether ly is written, so the caller must set it to what the form
  // implies.
  const int rbits = ((f & 2) ? 0 : 1) + ((f & 8) ? 0 : 1);
  const std::uint32_t raw = (f & 2) ? (r >> 1) : (r & ((f & 8) ? 1u : 3u));
  if (rbits) Bits(raw, rbits);
  if (!(f & 2) && !(r & 1)) Value(dy, false);
  if (!(r & 2)) Value(ly, true);
  if (m_second) Bits(lastRange, 1);
}

Bytes ClassicAddressHead(const ClassicAddress& a) {
  if (a.nodeCount < 1 || a.nodeCount > 1024) throw std::invalid_argument("1-1024 intervals");
  const int numbersForm = a.stream1 ? a.stream1LengthBytes - 1 : 3;
  Bytes out;
  // Intervals less one fill bits 0-9, the postal form 10-11, the city form 12-13 and the number
  // form 14-15. Four intervals, postal form 2, city form 0 and a one-byte stream length give
  // 0x0803. Number form 3 means no stream.
  Append(out, (a.nodeCount - 1u) | (std::uint32_t(a.postal.form) << 10) | (std::uint32_t(a.city.form) << 12) |
                  (std::uint32_t(numbersForm) << 14),
         2);
  const PlacePart* parts[2] = {&a.postal, &a.city};
  const int widths[2] = {a.postalWidth, a.cityWidth};
  for (int i = 0; i < 2; ++i) {
    const PlacePart& p = *parts[i];
    // Form 2 is a single value for the whole road. Forms 0 and 1 are run lists whose size takes
    // one or two bytes, and form 3 writes nothing.
    if (p.form == 2) {
      Append(out, p.single, widths[i]);
    } else if (p.form < 2) {
      const Bytes runs = RunListBytes(p.runs, widths[i]);
      Append(out, runs.size(), p.form + 1);
      out += runs;
    }
  }
  if (a.stream1) {
    Append(out, a.stream1->size(), a.stream1LengthBytes);
    out += *a.stream1;
  }
  return out;
}

// Kept apart from the head because ClassicRoadBytes puts the routing link between the two, and the
// link's first byte announces the extra lists and the second block written here.
Bytes ClassicAddressTail(const ClassicAddress& a) {
  Bytes out;
  for (const Bytes& list : a.extraLists) out += list;
  if (a.secondBlock) {
    Bytes block;
    // Without a stream the block is a single zero byte, still preceded by its size of 1.
    Append(block, a.stream2 ? (1 | (a.wideStream2Length ? 2 : 0)) : 0, 1);
    if (a.stream2) {
      Append(block, a.stream2->size(), a.wideStream2Length ? 2 : 1);
      block += *a.stream2;
    }
    out += Varnum(static_cast<std::uint32_t>(block.size())) + block;
  }
  if (a.nameMasks) out += Varnum(static_cast<std::uint32_t>(a.nameMasks->size())) + *a.nameMasks;
  if (a.extraValue) Append(out, *a.extraValue, 3);
  return out;
}

Bytes PackedAddressBody(const PackedAddress& a) {
  Bytes out;
  // The number of extra lists starts at bit 4 of this one byte, so at most 15 can be told.
  Append(out, (a.postal ? 1 : 0) | (a.city ? 2 : 0) | (a.stream1 ? 4 : 0) | (a.stream2 ? 8 : 0) |
                  (a.extraLists.size() << 4),
         1);
  for (const auto* list : {&a.postal, &a.city}) {
    if (!*list) continue;
    const PackedPlaceList& p = **list;
    const std::uint32_t c = p.count - 1;
    LsbBits head;
    // The first run is packed by bits but comes out in the same shape as in RunListBytes: kind 2
    // with c = 39 gives 0xE7, 0x41 again. It is written by hand because its value, present for
    // kind 3 alone, is a separate field. The remaining runs use RunListBytes.
    if (c >= 32 || p.kind == 7) {
      head.Put(c & 0x1F, 5);
      head.Put(7, 3);
      head.Put(c >> 5, 5);
      head.Put(p.kind, 3);
    } else {
      head.Put(c, 5);
      head.Put(p.kind, 3);
    }
    if (p.kind == 3) head.Put(p.explicitValue, 8 * p.width);
    const Bytes body = head.bytes() + RunListBytes(p.rest, p.width);
    out += Varnum(static_cast<std::uint32_t>(body.size())) + body;
  }
  for (const auto* stream : {&a.stream1, &a.stream2})
    if (*stream) out += Varnum(static_cast<std::uint32_t>((*stream)->size())) + **stream;
  for (const Bytes& list : a.extraLists) out += list;
  return out;
}

// --- NET road records -----------------------------------------------------------

RoadBytes ClassicRoadBytes(const ClassicRoad& road) {
  if (road.names.empty() || road.names.size() > 4) throw std::invalid_argument("1-4 names");
  // A given count lets the prefix describe another number of names than the record holds.
  const std::size_t n = road.prefixNames.value_or(road.names.size());
  Bytes prefix;
  if (road.extension) {
    const std::uint8_t ext = *road.extension;
    const int w = (ext >> 2) & 3;
    if (w) {
      LsbBits fields;
      for (std::size_t i = 0; i < n; ++i) fields.Put(i < road.languages.size() ? road.languages[i] : 0, 2 * w);
      Bytes b = fields.bytes();
      // Fixes the field block at the size that n fields of 2w bits need: three names with w = 3
      // take 18 bits, so 3 bytes.
      b.resize((2 * w * n + 7) / 8, '\0');
      prefix += b;
    }
    if (ext & 1) {
      auto nib = [&](std::size_t i) -> std::uint32_t { return i < road.nibbles.size() ? road.nibbles[i] & 15 : 0; };
      // Two names share a byte; the second byte appears from three names on.
      Append(prefix, nib(0) | (nib(1) << 4), 1);
      if (n >= 3) Append(prefix, nib(2) | (nib(3) << 4), 1);
    }
    // The extension byte comes after the fields it describes, next to the class byte and the
    // record. The prefix can thus be taken apart backwards from the record's offset.
    Append(prefix, ext, 1);
  }
  if (road.classByte) Append(prefix, *road.classByte, 1);

  Bytes rec;
  for (std::size_t i = 0; i < road.names.size(); ++i) {
    const RoadName& name = road.names[i];
    // No count is stored for the names, so bit 23 on the last one ends them. Clearing `lastBit`
    // leaves the list without that end.
    const bool last = i + 1 == road.names.size() && road.lastBit;
    Append(rec, (name.label & 0x3FFFFF) | (name.extra ? 0x400000 : 0) | (last ? 0x800000 : 0), 3);
    if (name.extra) Append(rec, *name.extra, 3);
  }
  // Bit 2 is set when there is no class byte. The caller's own flagBits reach bits 1, 3 and 5; the
  // others follow from the parts present.
  const std::uint8_t flags = static_cast<std::uint8_t>(
      (road.flagBits & 0x2A) | (road.wideCounts ? 1 : 0) | (road.classByte ? 0 : 4) |
      (road.address ? 0x10 : 0) | (road.link ? 0x40 : 0) | (road.extension ? 0x80 : 0));
  Append(rec, flags, 1);
  Append(rec, road.length, 3);
  // A road without lines still writes one count of 0, since the end mark sits on a count. That
  // mark leaves 7 bits for the count, or 15 with wide counts.
  const std::size_t levels = std::max<std::size_t>(road.levels.size(), 1);
  for (std::size_t i = 0; i < levels; ++i) {
    const std::uint32_t count = i < road.levels.size() ? static_cast<std::uint32_t>(road.levels[i].size()) : 0;
    const bool last = i + 1 == levels;
    if (road.wideCounts)
      Append(rec, count | (last ? 0x8000 : 0), 2);
    else
      Append(rec, count | (last ? 0x80 : 0), 1);
  }
  // The references follow only after all counts, level by level.
  for (const auto& level : road.levels)
    for (const PolylineRef& r : level) {
      Append(rec, r.line, 1);
      Append(rec, r.subdivision, 2);
    }
  if (road.address) rec += ClassicAddressHead(*road.address);
  if (road.link) {
    const ClassicAddress* a = road.address ? &*road.address : nullptr;
    const std::uint32_t extras = a ? static_cast<std::uint32_t>(a->extraLists.size()) : 0;
    // Bits 0-1 hold the pointer width less one, bits 2-4 the kind, bits 5-6 the number of extra
    // lists and bit 7 the second block. The list count therefore must not exceed 3.
    Append(rec, std::uint32_t(road.link->width - 1) | (std::uint32_t(road.link->kind & 7) << 2) | (extras << 5) |
                    (a && a->secondBlock ? 0x80 : 0),
           1);
    Append(rec, road.link->pointer, road.link->width);
  } else if (road.address && (!road.address->extraLists.empty() || road.address->secondBlock)) {
    // Without the link byte nothing in the record would announce these parts.
    throw std::invalid_argument("extra lists and a second block need a routing link");
  }
  if (road.address) rec += ClassicAddressTail(*road.address);
  if (road.tables) {
    if (road.address) throw std::invalid_argument("road tables behind an address block");
    rec += WriteRoadTables(*road.tables);
  }
  // The second member is the record's distance from the first byte; AddClassicRoad uses it to
  // align the record itself.
  return {prefix + rec, prefix.size()};
}

std::uint32_t AddClassicRoad(Net& net, const ClassicRoad& road) {
  const RoadBytes rb = ClassicRoadBytes(road);
  const std::size_t unit = std::size_t{1} << net.roadShift;
  std::size_t record = net.roads.size() + rb.record;
  // The record, not its prefix, has to fall on a multiple of the unit, so the padding goes in
  // front of the prefix. With shift 1, 5 bytes present and a prefix of 2, the record moves from 7
  // to 8, one zero is added and 4 is returned.
  record = (record + unit - 1) / unit * unit;
  net.roads.resize(record - rb.record, '\0');
  net.roads += rb.bytes;
  return static_cast<std::uint32_t>(record >> net.roadShift);
}

Bytes PackedRoadRecordBytes(const PackedRoadRecord& r) {
  Bytes out;
  // The name bit is set when there is at least one name; the last name then carries bit 23 to end
  // the list.
  Append(out, (r.names.empty() ? 0 : 1) | (r.address ? 2 : 0) | (r.flag04 ? 4 : 0) | (r.extFlag ? 8 : 0) |
                  (r.sideOrder ? 0x10 : 0) | (r.extras ? 0x20 : 0),
         1);
  for (std::size_t i = 0; i < r.names.size(); ++i)
    Append(out, (r.names[i].label & 0x3FFFFF) | (r.names[i].bit22 ? 0x400000 : 0) |
                    (i + 1 == r.names.size() ? 0x800000 : 0),
           3);
  if (r.address) out += Varnum(static_cast<std::uint32_t>(r.address->size())) + *r.address;
  if (r.extras) {
    const PackedExtras& e = *r.extras;
    // The field width goes into bits 1-2 as it stands, so widths 2, 4 and 6 can be stored, and 0
    // means no such fields.
    Append(out, (e.nibbles.empty() ? 0 : 1) | (e.bitsWidth & 6) | (e.extraValue ? 8 : 0) | (e.block1 ? 0x10 : 0) |
                    (e.block2 ? 0x20 : 0) | ((e.extCount & 3u) << 6),
           1);
    if (!e.nibbles.empty()) {
      LsbBits b;
      for (std::uint8_t v : e.nibbles) b.Put(v, 4);
      out += b.bytes();
    }
    if (e.bitsWidth) {
      LsbBits b;
      for (std::uint8_t v : e.bits) b.Put(v, e.bitsWidth);
      out += b.bytes();
    }
    if (e.extraValue) Append(out, *e.extraValue, 3);
    for (const auto* block : {&e.block1, &e.block2})
      if (*block) out += Varnum(static_cast<std::uint32_t>((*block)->size())) + **block;
    out += e.ext;
  }
  if (r.tables) {
    // The tables have to follow directly on the other extras, so an extension in between is
    // refused.
    if (r.extras && r.extras->extCount) throw std::invalid_argument("road tables behind an extension");
    out += WriteRoadTables(*r.tables);
  }
  return out;
}

// --- NOD road records and routing nodes -------------------------------------------------

Bytes AccessKind1(std::uint8_t node, std::uint8_t flags) {
  Bytes out;
  // One byte per entry leaves room for four flags: bits 0, 3, 4 and 5 move to bits 4-7. Node 2
  // with flags 0x09 gives 0x32.
  Append(out, (node & 15u) | ((flags & 0x01) ? 0x10 : 0) | ((flags & 0x08) ? 0x20 : 0) |
                  ((flags & 0x10) ? 0x40 : 0) | ((flags & 0x20) ? 0x80 : 0),
         1);
  return out;
}

Bytes AccessKind2(std::uint8_t node, std::uint8_t flags) {
  Bytes out;
  Append(out, node, 1);
  Append(out, flags & 0x7F, 1);
  return out;
}

Bytes AccessKind3Bytes(const AccessKind3& t) {
  // Entry sizes 1-3 fit the code itself; code 4 says that a size byte follows the count.
  const int c = t.entrySize <= 3 ? t.entrySize : 4;
  Bytes body;
  Append(body, std::uint32_t(t.indexBits - 3) | (std::uint32_t(c - 1) << 3) | (t.explicitCount ? 0x20 : 0) |
                   (std::uint32_t(t.carried & 0x7F) << 6),
         2);
  const auto count = t.count.value_or(static_cast<std::uint32_t>(t.entries.size()));
  if (t.explicitCount) {
    // Bit 0 tells the width of the count: 100 is one byte holding 200, while 200 becomes 401 in
    // two bytes. It may differ from the number of entries when `count` is given.
    if (count < 0x80)
      Append(body, count << 1, 1);
    else
      Append(body, (count << 1) | 1, 2);
  }
  if (c == 4) Append(body, t.sizeByte.value_or(static_cast<std::uint8_t>(t.entrySize)), 1);
  for (const AccessEntry& e : t.entries) {
    // The node index comes first, then just the flags named in `carried`, closed up without gaps.
    // With 5 index bits, `carried` 0x09 and flags 0x08, node 3 gives 0x43: flag 3 is the second
    // one carried and lands in bit 6.
    std::uint64_t v = e.node & Mask(t.indexBits);
    int at = t.indexBits;
    for (int j = 0; j < 7; ++j)
      if (t.carried & (1u << j)) {
        if (e.flags & (1u << j)) v |= std::uint64_t{1} << at;
        ++at;
      }
    Append(body, v, t.entrySize);
  }
  return Varnum(static_cast<std::uint32_t>(body.size())) + body;
}

Bytes NodRoadBytes(const NodRoadData& r) {
  Bytes out;
  Append(out, (r.firstNode ? 1 : 0) | ((r.speed & 7u) << 1) | ((r.roadClass & 7u) << 4) | (r.access ? 0x80 : 0), 1);
  // The length depends on whether a first node is given and on how many candidates there are, not
  // on the node's value. AddClassicNetworkLines relies on that when it measures records with a
  // first node of 0.
  if (r.firstNode) {
    Append(out, *r.firstNode, 3);
    Append(out, r.candidates.size(), 2);
    LsbBits bitmap;
    for (bool b : r.candidates) bitmap.Put(b, 1);
    out += bitmap.bytes();
  }
  if (r.access) {
    Append(out, (r.block1 ? 1 : 0) | (r.block2 ? 2 : 0) | ((r.accessKind & 3u) << 2), 1);
    for (const auto* block : {&r.block1, &r.block2})
      if (*block) out += Varnum(static_cast<std::uint32_t>((*block)->size())) + **block;
    out += r.table;
  }
  return out;
}

// --- a classic road network ----------------------------------------------------------------

namespace {

struct SubdivisionPlace {
  std::int32_t lat, lon;
  int bits;
  bool lowest;
};

std::vector<SubdivisionPlace> PlaceSubdivisions(const Map& map) {
  std::vector<Level> levels = map.tre.levels;
  // The map's subdivisions lie in this order, highest level number first, so the running index k
  // pairs them with their levels.
  std::sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.number > b.number; });
  // A level without subdivisions does not count as the lowest.
  int lowest = 99;
  for (const Level& l : levels)
    if (l.subdivisions) lowest = std::min<int>(lowest, l.number);
  std::vector<SubdivisionPlace> out;
  std::size_t k = 0;
  for (const Level& l : levels)
    for (std::uint16_t i = 0; i < l.subdivisions; ++i, ++k) {
      if (k >= map.tre.subdivisions.size()) throw std::invalid_argument("explicit subdivisions needed");
      const Subdivision& s = map.tre.subdivisions[k];
      out.push_back({s.lat, s.lon, l.bits, l.number == lowest});
    }
  return out;
}

// Straight sum over the points in units of 256 map units, without scaling longitudes as PathLength
// does. Doubles keep the differences from overflowing.
std::uint32_t SegmentLength(const std::vector<RoadPolyline>& lines) {
  double total = 0;
  for (const RoadPolyline& l : lines)
    for (std::size_t i = 1; i < l.points.size(); ++i)
      total += std::hypot(double(l.points[i].first) - l.points[i - 1].first,
                          double(l.points[i].second) - l.points[i - 1].second);
  return static_cast<std::uint32_t>(total / 256);
}

// Used twice per routed road: first with node 0 to learn the record's size, later with the real
// offset. Both results must be equally long, or the pointers in the NET records would miss.
NodRoadData RoutingRecord(const NetworkRoad& road, std::uint32_t firstNode, const std::vector<bool>& candidates) {
  NodRoadData d;
  d.speed = road.speed;
  d.roadClass = road.roadClass;
  d.firstNode = firstNode;
  d.candidates = candidates;
  if (road.accessKind) {
    d.access = true;
    d.accessKind = road.accessKind;
    d.table = road.accessTable;
    d.block1 = road.accessBlock1;
    d.block2 = road.accessBlock2;
  }
  return d;
}


// Distance in map units along the points from `from` to `to`, longitudes
// scaled by the cosine of the latitude.
double PathLength(const std::vector<LatLon>& pts, std::size_t from, std::size_t to) {
  double total = 0;
  // Taking the smaller index first makes the length the same in both directions.
  for (std::size_t i = std::min(from, to); i < std::max(from, to); ++i) {
    // A full turn is 2^32 map units, so the mean latitude of the step becomes radians here.
    const double lat = (double(pts[i].first) + pts[i + 1].first) / 2 / 4294967296.0 * 2 * M_PI;
    total += std::hypot(double(pts[i + 1].first) - pts[i].first,
                        (double(pts[i + 1].second) - pts[i].second) * std::cos(lat));
  }
  return total;
}

// Heading byte from point a towards point b: 256 steps per turn, clockwise
// from north, stored with 128 added.
std::uint8_t HeadingByte(const LatLon& a, const LatLon& b) {
  const double lat = (double(a.first) + b.first) / 2 / 4294967296.0 * 2 * M_PI;
  const double angle = std::atan2((double(b.second) - a.second) * std::cos(lat), double(b.first) - a.first);
  // North gives 0 steps and is stored as 128, east 64 as 192, and south 128, which wraps to 0. Two
  // equal points count as north.
  const long steps = std::lround(angle / (2 * M_PI) * 256);
  return static_cast<std::uint8_t>((steps + 128) & 0xFF);
}

// Most nodes put into one group; it keeps the index well within the low byte of the (group << 8 |
// index) form.
constexpr std::size_t kGroupNodes = 32;

// The routing network of the routed roads. `placed` takes, per road, its
// nodes as (group << 8 | index in the group) until the layout is known.
RouteNet ClassicRouteNet(const ClassicNetwork& network, const Nod& nod, const std::vector<PlacedRoad>& refs,
                         const std::vector<std::vector<LatLon>>& points,
                         const std::vector<std::vector<std::size_t>>& nodePoints, std::vector<PlacedRoad>* placed) {
  RouteNet net;
  net.nodeShift = nod.byte33;
  net.groupShift = nod.byte34 ? nod.byte34 : 6;
  // Five bytes is the least a link takes here; sides and wider access codes raise the size further
  // down.
  net.linkSize = std::max<std::uint16_t>(nod.word35, 5);
  net.formatFlags = nod.flags;
  net.boundaryTables = network.boundaryTables;
  const std::uint32_t shift = (nod.flags >> 5) & 7;
  // Nodes by position, in the order the roads reach them.
  struct Use {
    std::size_t road, k;
  };
  // Roads meet where their node points have exactly equal coordinates; a point one unit off
  // becomes a separate node.
  std::map<LatLon, std::pair<int, int>> where;  // group, index
  std::vector<std::vector<std::vector<Use>>> uses;
  for (std::size_t r = 0; r < network.roads.size(); ++r)
    for (std::size_t k = 0; k < nodePoints[r].size(); ++k) {
      const LatLon at = points[r][nodePoints[r][k]];
      auto found = where.find(at);
      if (found == where.end()) {
        // Only the newest group still takes nodes. Its base is its first node, and the distance
        // limit keeps offsets in units of 256 within 16 signed bits. A node that does not fit
        // opens a new group.
        const bool open = !net.groups.empty() && net.groups.back().nodes.size() < kGroupNodes &&
                          std::abs(double(at.first) - net.groups.back().baseLat) < 32767.0 * 256 &&
                          std::abs(double(at.second) - net.groups.back().baseLon) < 32767.0 * 256;
        if (!open) {
          net.groups.emplace_back();
          net.groups.back().baseLat = at.first;
          net.groups.back().baseLon = at.second;
          uses.emplace_back();
        }
        RouteNode n;
        n.lat = at.first;
        n.lon = at.second;
        net.groups.back().nodes.push_back(n);
        uses.back().emplace_back();
        found = where.emplace(at, std::make_pair(int(net.groups.size() - 1),
                                                 int(net.groups.back().nodes.size() - 1))).first;
      }
      const auto [g, i] = found->second;
      // A ring that comes back to one of its own nodes is refused; it has to be given as several
      // roads.
      for (const Use& u : uses[g][i])
        if (u.road == r) throw std::invalid_argument("a road passes a node twice");
      // Runs in step with nodePoints, so entry k of `placed` belongs to candidate point k. The
      // arcs below look up their targets by that index.
      uses[g][i].push_back({r, k});
      (*placed)[r].nodes.push_back(static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(i));
    }
  for (const NetworkNode& extra : network.nodes) {
    // The position must match a node exactly, or the description is refused instead of being
    // dropped.
    const auto found = where.find(extra.at);
    if (found == where.end()) throw std::invalid_argument("a node description at no routing node");
    RouteNode& n = net.groups[found->second.first].nodes[found->second.second];
    n.boundary = extra.boundary;
    n.restrictions = !extra.restrictions.empty();
    n.restrictionBytes = extra.restrictions;
  }
  // Arcs wait until all nodes have a place, since a road may lead to a node in a later group.
  std::vector<std::map<std::size_t, std::uint8_t>> groupLinks(net.groups.size());  // road -> link index
  for (std::size_t g = 0; g < net.groups.size(); ++g) {
    RouteGroup& group = net.groups[g];
    std::map<std::size_t, std::uint8_t>& links = groupLinks[g];
    for (std::size_t i = 0; i < group.nodes.size(); ++i) {
      RouteNode& n = group.nodes[i];
      for (const Use& u : uses[g][i]) {
        const NetworkRoad& road = network.roads[u.road];
        // A road gets one link per group, shared by its nodes there. The index is a single byte,
        // hence the limit of 255.
        auto link = links.find(u.road);
        if (link == links.end()) {
          if (group.links.size() >= 255) throw std::invalid_argument("more than 255 roads in a node group");
          if (refs[u.road].reference > 0x3FFFFF) throw std::invalid_argument("a routed road's reference beyond 22 bits");
          RouteLink l;
          l.road = refs[u.road].reference;
          l.oneWay = road.oneWay;
          l.lookAhead = road.lookAhead;
          l.speedClass = road.speed;
          l.roadClass = road.roadClass;
          l.mph = road.mph;
          l.toll = road.toll;
          l.unpaved = road.unpaved;
          l.subStep = road.subStep;
          l.access = road.access;
          l.sides = road.sides;
          // The size belongs to the whole net, so a single road with sides widens the links of all
          // groups.
          if (road.sides) net.linkSize = std::max<std::uint16_t>(net.linkSize, 7);
          if (road.access >> 4) net.linkSize = std::max<std::uint16_t>(net.linkSize, 6);
          link = links.emplace(u.road, static_cast<std::uint8_t>(group.links.size())).first;
          group.links.push_back(l);
        }
        const std::vector<std::size_t>& np = nodePoints[u.road];
        const std::vector<LatLon>& pts = points[u.road];
        auto arc = [&](std::size_t to, bool against) {
          const std::uint32_t target = (*placed)[u.road].nodes[to];
          RouteArc a;
          a.targetGroup = static_cast<int>(target >> 8);
          a.target = static_cast<int>(target & 0xFF);
          a.link = link->second;
          a.against = against;
          a.level = road.level;
          // The heading looks at the neighbouring line point, not at the target node, so a bent
          // road gets the direction in which it leaves.
          const std::size_t from = np[u.k];
          // A node at the road's end of a zero-length step keeps heading 0.
          const std::size_t next = against ? (from > 0 ? from - 1 : from) : std::min(from + 1, pts.size() - 1);
          a.heading = HeadingByte(pts[from], pts[next]);
          // Half-up rounding into units of 256 map units, doubled with each step of `shift`: 25600
          // map units are 100, or 50 with shift 1.
          a.length = static_cast<std::uint32_t>(std::lround(PathLength(pts, from, np[to]) / 256 / double(1u << shift)));
          if (a.length >= 16384) a.curve = 32;  // the long form with a curve block holds 22 bits
          // A node takes the highest level among its roads, unless its description sets one
          // afterwards.
          n.level = std::max(n.level, road.level);
          n.arcs.push_back(a);
        };
        // The arc back first: a walk along the road must pick by direction.
        if (u.k > 0) arc(u.k - 1, true);
        if (u.k + 1 < np.size()) arc(u.k + 1, false);
      }
    }
  }
  // Has to follow the arc loop, which would otherwise raise a lower level that was asked for.
  for (const NetworkNode& extra : network.nodes)
    if (extra.level) {
      const auto [g, i] = where.at(extra.at);
      net.groups[g].nodes[i].level = *extra.level;
    }
  // Restriction records named by positions and roads, once the groups'
  // links are known.
  for (const NetworkNode& extra : network.nodes) {
    if (extra.records.empty()) continue;
    const auto [g, i] = where.at(extra.at);
    for (const NetworkRestriction& given : extra.records) {
      RouteRestriction r = given.record;
      r.nodes.clear();
      r.arcs.clear();
      for (const LatLon& at : given.chain) {
        const auto found = where.find(at);
        if (found == where.end()) throw std::invalid_argument("a restriction chain node at no routing node");
        // A node in the restriction's own group is marked with -1; any other names its group.
        r.nodes.push_back({found->second.second, found->second.first == g ? -1 : found->second.first});
      }
      for (std::size_t road : given.roads) {
        // Roads are named by their link in this group, so each road of the chain must touch some
        // node of it.
        const auto link = groupLinks[g].find(road);
        if (link == groupLinks[g].end()) throw std::invalid_argument("a restriction chain road without a link in the group");
        r.arcs.push_back(link->second);
      }
      net.groups[g].nodes[i].records.push_back(std::move(r));
    }
  }
  return net;
}
}  // namespace

NetworkLines AddClassicNetworkLines(Map& map, const ClassicNetwork& network) {
  // Missing NET and NOD parts are created. Records are appended to the roads and to NOD section 2,
  // so bytes already there stay.
  if (!map.net) map.net = Net{};
  if (!map.nod) map.nod = Nod{};
  Net& net = *map.net;
  Nod& nod = *map.nod;
  net.roadShift = network.roadShift;
  const std::vector<SubdivisionPlace> subs = PlaceSubdivisions(map);

  // Line numbers per subdivision, in the order the roads name them.
  std::vector<std::vector<std::pair<std::size_t, const RoadPolyline*>>> lines(subs.size());
  std::vector<std::vector<std::vector<PolylineRef>>> refs(network.roads.size());
  for (std::size_t r = 0; r < network.roads.size(); ++r)
    for (const auto& level : network.roads[r].levels) {
      refs[r].emplace_back();
      for (const RoadPolyline& p : level) {
        if (p.subdivision < 1 || p.subdivision > subs.size()) throw std::invalid_argument("no such subdivision");
        auto& list = lines[p.subdivision - 1];
        // A line number is stored in one byte and starts at 1, which is why the size after the
        // insertion serves as the number.
        if (list.size() >= 255) throw std::invalid_argument("255 lines per subdivision at most");
        list.push_back({r, &p});
        refs[r].back().push_back({p.subdivision, static_cast<std::uint8_t>(list.size())});
      }
    }

  // Routing nodes: the candidates whose bit is set, with the place of each
  // in the road's lowest-level points.
  std::vector<PlacedRoad> placed(network.roads.size());
  std::vector<std::vector<LatLon>> points(network.roads.size());
  std::vector<std::vector<std::size_t>> nodePoints(network.roads.size());
  std::vector<std::vector<bool>> candidateBits(network.roads.size());
  for (std::size_t r = 0; r < network.roads.size(); ++r) {
    const NetworkRoad& road = network.roads[r];
    if (!road.routing) continue;
    if (road.levels.empty() || road.levels[0].empty()) throw std::invalid_argument("a routed road needs lines");
    std::vector<std::size_t> candidates;
    std::vector<LatLon>& pts = points[r];
    // Routing follows the lines of levels[0]; those of other levels are drawn but give no nodes.
    for (const RoadPolyline& p : road.levels[0])
      for (std::size_t i = 0; i < p.points.size(); ++i) {
        // A polyline that starts where the previous one ends shares that point.
        if (i > 0 || pts.empty() || pts.back() != p.points[i]) pts.push_back(p.points[i]);
        // A shared point is not added twice, so the index still names it. Marking it on both lines
        // would list it as two candidates, and with both bits set the road would pass one node
        // twice.
        if (i < p.nodeMarks.size() && p.nodeMarks[i]) candidates.push_back(pts.size() - 1);
      }
    // The road's end is a candidate without a mark of its own, so its last point should stay
    // unmarked.
    candidates.push_back(pts.size() - 1);
    // Without explicit bits all candidates become routing nodes. Those with a clear bit stay in
    // the NOD bitmap but get no node.
    std::vector<bool> bits = road.candidates.value_or(std::vector<bool>(candidates.size(), true));
    if (bits.size() != candidates.size()) throw std::invalid_argument("one bit per candidate");
    candidateBits[r] = bits;
    for (std::size_t i = 0; i < bits.size(); ++i)
      if (bits[i]) nodePoints[r].push_back(candidates[i]);
  }

  // NET records first (their size does not depend on the values), then the
  // nodes and NOD records that name them.
  std::uint32_t section2 = static_cast<std::uint32_t>(nod.section2.size());
  std::vector<std::uint32_t> pointers(network.roads.size());
  for (std::size_t r = 0; r < network.roads.size(); ++r) {
    if (!network.roads[r].routing) continue;
    // This is where the road's NOD record will start, after what section 2 already holds. The loop
    // that writes the records must keep the same road order.
    pointers[r] = section2;
    section2 += static_cast<std::uint32_t>(NodRoadBytes(RoutingRecord(network.roads[r], 0, candidateBits[r])).size());
  }
  for (std::size_t r = 0; r < network.roads.size(); ++r) {
    const NetworkRoad& road = network.roads[r];
    ClassicRoad c;
    for (std::uint32_t label : road.labels) c.names.push_back({label});
    c.classByte = road.classByte;
    c.flagBits = road.flagBits;
    // A length of 0 asks for the one measured along the first level's lines.
    c.length = road.length ? road.length : road.levels.empty() ? 0 : SegmentLength(road.levels[0]);
    c.levels = refs[r];
    c.address = road.address;
    c.tables = road.tables;
    // The pointer takes two bytes below 0x10000 and three from there on.
    if (road.routing) c.link = RoadLink{pointers[r] < 0x10000 ? 2 : 3, road.linkKind, pointers[r]};
    placed[r].reference = AddClassicRoad(net, c);
  }
  // The new layout replaces section 1 as a whole, so earlier content would be lost.
  if (!nod.section1.empty()) throw std::invalid_argument("the routing network needs an empty NOD section 1");
  // The same vector goes in twice: its references, filled just above, are read while its node
  // lists are being built.
  const RouteNet routes = ClassicRouteNet(network, nod, placed, points, nodePoints, &placed);
  nod.byte34 = routes.groupShift;
  nod.word35 = routes.linkSize;
  const RouteLayout lay = LayOutRouteNet(routes);
  nod.section1 = lay.section1;
  AddBoundaryTables(nod, routes, lay);
  for (std::size_t r = 0; r < network.roads.size(); ++r) {
    const NetworkRoad& road = network.roads[r];
    if (!road.routing) continue;
    // Swaps the (group, index) form for the node's byte offset, which is also what the caller gets
    // back in `placed`.
    for (std::uint32_t& n : placed[r].nodes) n = lay.nodeOffset[n >> 8][n & 0xFF];
    nod.section2 += NodRoadBytes(RoutingRecord(road, placed[r].nodes.empty() ? 0 : placed[r].nodes.front(),
                                               candidateBits[r]));
  }

  // The lines, subdivision by subdivision.
  NetworkLines out;
  out.lines.resize(subs.size());
  for (std::size_t s = 0; s < subs.size(); ++s) {
    // A level of 24 bits gives a shift of 8, so its unit is 256 map units.
    const int shift = 32 - subs[s].bits;
    Bytes& records = out.lines[s];
    for (const auto& [r, p] : lines[s]) {
      const NetworkRoad& road = network.roads[r];
      ClassicPoly poly;
      poly.type = road.lineType;
      poly.label = placed[r].reference & 0x3FFFFF;
      poly.roadReference = true;
      // Node bits go into the lines of the lowest level, and there only when the line has a mark
      // list.
      poly.extraBits = subs[s].lowest && !p->nodeMarks.empty();
      auto units = [shift](std::int32_t v, std::int32_t centre) {
        // The unsigned difference wraps without overflow, so a step across the 180-degree line
        // stays short. The shift rounds downwards, step by step: points that are not multiples of
        // the level's unit drift along the line.
        return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v) -
                                                          static_cast<std::uint32_t>(centre)) >> shift);
      };
      // The start is kept in 16 bits, so the first point must lie within about 32767 units of the
      // subdivision's centre.
      poly.dlon = static_cast<std::int16_t>(units(p->points[0].second, subs[s].lon));
      poly.dlat = static_cast<std::int16_t>(units(p->points[0].first, subs[s].lat));
      for (std::size_t i = 1; i < p->points.size(); ++i)
        poly.deltas.push_back({units(p->points[i].second, p->points[i - 1].second),
                               units(p->points[i].first, p->points[i - 1].first)});
      // One bit per point, the first included; points beyond the mark list count as unmarked.
      if (poly.extraBits)
        for (std::size_t i = 0; i < p->points.size(); ++i)
          poly.extra.push_back(i < p->nodeMarks.size() && p->nodeMarks[i] ? 1 : 0);
      records += ClassicPolyRecord(poly);
    }
  }
  out.placed = std::move(placed);
  return out;
}

std::vector<PlacedRoad> AddClassicNetwork(Map& map, const ClassicNetwork& network) {
  NetworkLines built = AddClassicNetworkLines(map, network);
  Bytes data;
  for (std::size_t s = 0; s < built.lines.size(); ++s) {
    Subdivision& sub = map.tre.subdivisions[s];
    // The offset is set for an empty subdivision too; it then equals the start of the next data,
    // and kinds of 0 says that nothing is there.
    sub.rgnOffset = static_cast<std::uint32_t>(data.size());
    const bool hasAreas = s < network.subdivisionAreas.size() && !network.subdivisionAreas[s].empty();
    const Bytes& records = built.lines[s];
    if (records.empty() && !hasAreas) {
      sub.kinds = 0;
      continue;
    }
    ObjectData d;
    if (!records.empty()) d.lines = records;
    if (hasAreas) d.areas = network.subdivisionAreas[s];
    sub.kinds = Kinds(d);
    data += SubdivisionData(d);
  }
  // Replaces the map's RGN data, unlike the NET records, which are appended. The offsets above
  // count from its start.
  map.rgn.data = data;
  map.tre.endWord = static_cast<std::uint32_t>(data.size());
  return built.placed;
}

ClassicNetwork RoadGrid(int w, int h, LatLon origin, std::int32_t step, int major, std::uint16_t subdivision) {
  // Two points per road are the least that makes a line. A step in multiples of 256 keeps the
  // points apart on whole 24-bit units.
  if (w < 2 || h < 2 || major < 1 || step <= 0 || step % 256) throw std::invalid_argument("grid shape");
  ClassicNetwork net;
  auto road = [&](bool isMajor) {
    NetworkRoad r;
    r.routing = true;
    r.lineType = isMajor ? 3 : 6;
    r.roadClass = isMajor ? 2 : 0;
    r.speed = isMajor ? 4 : 2;
    r.level = isMajor ? 1 : 0;
    return r;
  };
  auto line = [&](int n, auto point) {
    RoadPolyline p{subdivision, {}, {}};
    for (int i = 0; i < n; ++i) {
      p.points.push_back(point(i));
      p.nodeMarks.push_back(i + 1 < n);  // the end point is the last candidate
    }
    return p;
  };
  // Rows come first, then columns, and both compute a crossing from the same formula, so the
  // positions are equal and the roads share a node. A grid of 3 by 2 has 5 roads and 6 nodes.
  for (int y = 0; y < h; ++y) {
    // Row 0 is always a major road, then each `major`-th one after it.
    NetworkRoad r = road(y % major == 0);
    r.levels = {{line(w, [&](int x) { return LatLon{origin.first + y * step, origin.second + x * step}; })}};
    net.roads.push_back(std::move(r));
  }
  for (int x = 0; x < w; ++x) {
    NetworkRoad r = road(x % major == 0);
    r.levels = {{line(h, [&](int y) { return LatLon{origin.first + y * step, origin.second + x * step}; })}};
    net.roads.push_back(std::move(r));
  }
  return net;
}

Map GeneratedRoadMap(int roads, std::uint32_t seed, std::vector<PlacedRoad>* placed) {
  Map m = SmallMap();
  // Each road has two lines, so a full subdivision holds 200 of them, under the limit of 255.
  constexpr int kPerSubdivision = 100;
  const int subdivisions = std::max(1, (roads + kPerSubdivision - 1) / kPerSubdivision);
  m.tre.levels = {{1, 22, 1}, {0, 24, static_cast<std::uint16_t>(subdivisions)}};
  m.tre.subdivisions.clear();
  Subdivision parent;
  parent.lat = 0x100000;
  parent.lon = 0x200000;
  parent.halfWidth = parent.halfHeight = 0x7FFF;
  parent.lastInChain = true;
  // Subdivision numbers start at 1: the parent is 1 and the children begin at 2, which is why the
  // roads below use 2 + s.
  parent.firstChild = 2;
  m.tre.subdivisions.push_back(parent);
  for (int s = 0; s < subdivisions; ++s) {
    Subdivision child;
    child.lat = 0x100000 + (s / 16) * 0x100000;
    child.lon = 0x200000 + (s % 16) * 0x100000;
    child.halfWidth = child.halfHeight = 0x1000;
    child.lastInChain = s + 1 == subdivisions;
    m.tre.subdivisions.push_back(child);
  }
  m.lbl.sections[114].data = Bytes(300 * 3, '\0');  // 300 postal codes: values of 2 bytes
  m.lbl.sections[114].recordSize = 3;
  std::uint32_t state = seed * 2654435761u + 1;
  // The numbers depend on the seed and on the order of the calls alone; adding a call changes all
  // that follows. The lowest 8 bits of the state are left out of the result.
  auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  ClassicNetwork network;
  for (int r = 0; r < roads; ++r) {
    const int s = r / kPerSubdivision;
    const std::int32_t lat = 0x100000 + (s / 16) * 0x100000 + static_cast<std::int32_t>(next(0x800)) * 256;
    const std::int32_t lon = 0x200000 + (s % 16) * 0x100000 + static_cast<std::int32_t>(next(0x800)) * 256;
    NetworkRoad road;
    road.lineType = static_cast<std::uint8_t>(1 + next(12));
    road.labels = {1 + next(1000)};
    road.routing = true;
    road.speed = static_cast<std::uint8_t>(next(8));
    road.roadClass = static_cast<std::uint8_t>(next(5));
    RoadPolyline first{static_cast<std::uint16_t>(2 + s), {}, {}};
    RoadPolyline second{static_cast<std::uint16_t>(2 + s), {}, {}};
    std::int32_t la = lat, lo = lon;
    for (int i = 0; i < 4; ++i) {
      first.points.push_back({la, lo});
      first.nodeMarks.push_back(i == 0 || i == 2);
      la += static_cast<std::int32_t>(next(64)) * 256;
      // The longitude grows with every step, so no point repeats and a road cannot pass a node
      // twice.
      lo += static_cast<std::int32_t>(next(64) + 1) * 256;
    }
    // Starts where the first line ends. That point is marked here and not in `first`, so it counts
    // once: of the seven points, 0, 2, 3 and 6 are candidates, matching the four intervals below.
    second.points.push_back(first.points.back());
    second.nodeMarks.push_back(true);
    for (int i = 0; i < 3; ++i) {
      la -= static_cast<std::int32_t>(next(64)) * 256;
      lo += static_cast<std::int32_t>(next(64) + 1) * 256;
      second.points.push_back({la, lo});
      second.nodeMarks.push_back(false);
    }
    road.levels = {{first, second}};
    // Four intervals (three marked points and the end): postal code for
    // the whole road, cities in two runs, numbers on both sides.
    ClassicAddress a;
    a.nodeCount = 4;
    a.postal.form = 2;
    a.postalWidth = 2;
    a.postal.single = next(300);
    a.city.form = 0;
    a.city.runs = {{0, 2, {1 + next(200)}}, {3, 2, {1 + next(200), 1 + next(200)}}};
    NumberStreamWriter w(false);
    w.Header(0, 8, 0, 6, 1 + next(50), 10);
    // The values suit the widths in the header: a step is 6 at most in 8 bits, a length 40 at most
    // in 6 bits.
    for (int i = 0; i < 4; ++i) w.BothSides(0x01, 0, next(4) * 2, 2 * (1 + next(20)), next(4) * 2, 2 * (1 + next(20)));
    a.stream1 = w.bytes();
    road.address = a;
    network.roads.push_back(road);
  }
  std::vector<PlacedRoad> where = AddClassicNetwork(m, network);
  if (placed) *placed = std::move(where);
  // Comes after the network is added, when m.net is certain to exist.
  m.net->addressOption = 1;
  m.net->addressGateBase = 15;  // 20-bit house numbers
  return m;
}

}  // namespace mapkit
