/*
 * Builds the bytes and bit streams of map object data, from single numbers up to whole records,
 * code tables and coordinate streams. The free functions keep no state between calls: each returns
 * its bytes or bits, and callers nest the results. Blocks from InfoBlock and bytes from
 * FieldBytes, for example, become the info and fields strings of ExtPointRecord and ExtPolyRecord,
 * which set their flag bits by whether those strings are empty. Assign numbers the codes for both
 * CodeTableBlock and Encoder, so a stream from CodedPolyStream matches the table block built from
 * the same CodeTable.
 */
#include "mapkit/MapKitObjects.h"

#include <algorithm>
#include <stdexcept>

namespace mapkit {

// m_bits counts bits over all calls, so a value may start in the middle of a byte and run on into
// new ones. On an empty writer, Put(5, 3) gives 0xA0 with MsbFirst and 0x05 without.
template <bool MsbFirst>
void BitWriter<MsbFirst>::Put(std::uint32_t value, int bits) {
  for (int i = 0; i < bits; ++i, ++m_bits) {
    if (m_bits % 8 == 0) m_bytes += '\0';
    const int bit = MsbFirst ? bits - 1 - i : i;
    const int at = MsbFirst ? 7 - static_cast<int>(m_bits % 8) : static_cast<int>(m_bits % 8);
    // Unary codes put more than 32 zero bits at once.
    if (bit < 32 && ((value >> bit) & 1)) m_bytes.back() = static_cast<char>(m_bytes.back() | (1 << at));
  }
}
// The body of Put is in this source file, so these two instantiations are what other sources link
// against; a further variant would need its own line here.
template class BitWriter<false>;
template class BitWriter<true>;

// The lowest set bit of the first byte tells the length: bit 0 for one byte, bit 1 for two, bit 2
// for three, none of the three for four. That leaves 7, 14, 21 or 29 bits for the value. For
// example 200 needs two bytes: 200 << 2 | 2 = 0x322.
Bytes Varnum(std::uint32_t value, int width) {
  if (width == 0) width = value < 0x80 ? 1 : value < 0x4000 ? 2 : value < 0x200000 ? 3 : 4;
  Bytes out;
  switch (width) {
    case 1: Put(out, 0, (value << 1) | 1, 1); break;
    case 2: Put(out, 0, (value << 2) | 2, 2); break;
    case 3: Put(out, 0, (value << 3) | 4, 3); break;
    default: Put(out, 0, std::uint64_t{value} << 3, 4); break;
  }
  return out;
}

// --- points and object data ------------------------------------------------------

namespace {
Bytes PointBytes(const PointRecord& p, std::uint32_t labelField) {
  Bytes out;
  Put(out, 0, p.type, 1);
  Put(out, 1, labelField, 3);
  Put(out, 4, static_cast<std::uint16_t>(p.dlon), 2);
  Put(out, 6, static_cast<std::uint16_t>(p.dlat), 2);
  return out;
}
}  // namespace

Bytes ClassicPoint(const PointRecord& p) {
  // Bits 22 and 23 of the label field are flags. The subtype test asks whether a value is present,
  // so a subtype of 0 still sets bit 23 and adds its byte.
  const std::uint32_t field = (p.label & 0x3FFFFF) | (p.infoReference ? 0x400000 : 0) |
                              (p.subtype ? 0x800000 : 0);
  Bytes out = PointBytes(p, field);
  if (p.subtype) out += static_cast<char>(*p.subtype);
  return out;
}

Bytes IndexedPoint(const PointRecord& p) { return PointBytes(p, p.label & 0x3FFFFF); }

Bytes SubdivisionData(const ObjectData& data) {
  // A section that is set but holds no bytes still counts as present and gets its place in the
  // table.
  std::vector<const Bytes*> present;
  for (const auto* s : {&data.points, &data.indexed, &data.lines, &data.areas, &data.network})
    if (*s) present.push_back(&**s);
  if (present.empty()) return {};
  Bytes table, body;
  // The first section starts right behind the table and has no pointer, so n sections need n - 1
  // pointers of two bytes. With 10 bytes of points and some lines, the table is 2 bytes and its
  // one pointer is 2 + 10 = 12.
  const std::size_t tableSize = 2 * (present.size() - 1);
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (i > 0) Put(table, table.size(), tableSize + body.size(), 2);
    body += *present[i];
  }
  return table + body;
}

// The network section has no bit here, although SubdivisionData writes it.
std::uint8_t Kinds(const ObjectData& data) {
  return static_cast<std::uint8_t>((data.points ? 1 : 0) | (data.indexed ? 2 : 0) |
                                   (data.lines ? 4 : 0) | (data.areas ? 8 : 0));
}

// --- extension records and precision streams ------------------------------------------

Bytes ExtRecordBytes(const ExtRecord& r, std::uint32_t flags) {
  Bytes out;
  auto word = [&](std::uint32_t v) { Put(out, out.size(), v, 4); };
  if (flags & 1) word(r.areas);
  if (flags & 2) word(r.lines);
  if (flags & 4) word(r.points);
  // Bits 4-5 hold the width of the categories minus 1, and bit 10 decides whether they are written
  // at all.
  if (flags & (1u << 10)) Put(out, out.size(), r.categories, static_cast<int>(((flags >> 4) & 3) + 1));
  // Bits 11-13 switch the precision words on as a group; then each kind has its own bit. Bits 0-2
  // serve twice, for the offsets above and for the extended kinds here: flags 0x801 write the
  // areas offset and precision[0], 8 bytes in all.
  if ((flags >> 11) & 7) {
    const int bits[6] = {0, 1, 2, 14, 15, 16};
    for (int i = 0; i < 6; ++i)
      if ((flags >> bits[i]) & 1) word(r.precision[i]);
  }
  return out;
}

Bytes PrecisionStream(int p, const std::vector<std::pair<int, int>>& lonLat) {
  LsbBits bits;
  // Masking cuts a negative correction to its two's complement in p + 1 bits. With p = 2 the pair
  // (-1, 3) becomes 111 and 011, packed as the byte 0x1F.
  const std::uint32_t mask = (1u << (p + 1)) - 1;
  for (const auto& [lon, lat] : lonLat) {
    bits.Put(static_cast<std::uint32_t>(lon) & mask, p + 1);
    bits.Put(static_cast<std::uint32_t>(lat) & mask, p + 1);
  }
  return bits.bytes();
}

// --- fields and information blocks ------------------------------------------------------

void DeclareFields(RgnExtSection& section, const std::vector<FieldDecl>& fields,
                   bool presenceWord) {
  // Size codes are stored by rank among the declared fields, not by field number, so the list must
  // be sorted before they are handed out. Fields 5 (code 3) and 2 (code 1) give word4 bits 0x24
  // and flags 1 | 3 << 2 = 13. Field numbers must differ, since a repeat would take a second size
  // slot for the same bit.
  std::vector<FieldDecl> sorted = fields;
  std::sort(sorted.begin(), sorted.end(),
            [](const FieldDecl& a, const FieldDecl& b) { return a.field < b.field; });
  // Bit 29 lies just above the highest field number, 28, so it can't collide with a field's bit.
  section.word4 = presenceWord ? (1u << 29) : 0;
  section.flags = section.word6 = 0;
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    section.word4 |= 1u << sorted[k].field;
    // Sixteen 2-bit codes fill one word; the 17th field and those after it go on in word6.
    std::uint32_t& word = k < 16 ? section.flags : section.word6;
    word |= static_cast<std::uint32_t>(sorted[k].sizeCode & 3) << (2 * (k % 16));
  }
}

// A presence word has the form of a variable-length number.
Bytes PresenceWord(std::uint32_t bits, int width) { return Varnum(bits, width); }

Bytes FieldBytes(int sizeCode, const Bytes& data) {
  // Codes 0-2 fix the size, so nothing in the output would show a wrong one; the mismatch is
  // refused here instead.
  if (sizeCode < 3) {
    if (data.size() != static_cast<std::size_t>(sizeCode + 1))
      throw std::invalid_argument("field data does not match its size code");
    return data;
  }
  return Varnum(static_cast<std::uint32_t>(data.size())) + data;
}

Bytes SizedAttribute(std::uint8_t flag, std::uint32_t value) {
  Bytes body(1, static_cast<char>(flag));
  // Flag 0x08 gives a width of 2, so the value 0x1234 makes a body of 3 bytes behind a size prefix
  // of 0x07.
  Put(body, 1, value, ((flag >> 3) & 3) + 1);
  return FieldBytes(3, body);
}

Bytes LinePair(std::uint8_t high, std::uint8_t low) {
  Bytes out;
  Put(out, 0, (std::uint32_t{high} & 0x0F) << 6 | (low & 0x3Fu), 2);
  return out;
}

// The parameters aren't in bit order: `second` takes the lowest bits and `third` the middle ones.
// Size code 0 ends in the exception of FieldBytes, because the packed value is already two bytes.
Bytes AreaTriple(std::uint8_t first, std::uint8_t second, std::uint8_t third, int sizeCode) {
  Bytes out;
  Put(out, 0, (std::uint32_t{first} & 0x3F) << 10 | (std::uint32_t{third} & 0x0F) << 6 | (second & 0x3Fu), 2);
  if (sizeCode == 2) out += Bytes(1, '\0');
  return FieldBytes(sizeCode, out);
}

Bytes FlagRecord(std::uint32_t flags, const std::vector<std::uint32_t>& values, const Bytes& extra) {
  const int widths[4] = {static_cast<int>((flags >> 1) & 3), static_cast<int>((flags >> 4) & 3),
                         static_cast<int>((flags >> 7) & 3),
                         (flags & 0xC00) ? static_cast<int>((flags >> 10) & 3) : 0};
  Bytes body;
  Put(body, 0, flags, 4);
  // Values are looked up by slot, not by how many were written: a slot of width 0 still uses up
  // its index, and a value missing from the list is written as 0. Flags 0x22 give widths 1, 2, 0
  // and 0, so 7 bytes come before `extra`.
  for (std::size_t i = 0; i < 4; ++i)
    if (widths[i] > 0) Put(body, body.size(), i < values.size() ? values[i] : 0, widths[i]);
  return FieldBytes(3, body + extra);
}

Bytes InfoRecord(std::uint32_t flags, std::uint32_t label, const Bytes& more) {
  Bytes out;
  Put(out, 0, flags, 4);
  Put(out, 4, label, 4);
  return out + more;
}

// The top bits of the first byte name the class, and classes 1-3 keep the low five bits of the
// size beside them. A 100-byte record in class 2 starts with 0xA4 0x03, as 100 = 3 * 32 + 4.
Bytes InfoBlock(const Bytes& record, int sizeClass) {
  const auto size = static_cast<std::uint32_t>(record.size());
  Bytes out;
  switch (sizeClass) {
    case 1:
      if (size > 0x1F) throw std::invalid_argument("record too long for size class 1");
      Put(out, 0, 0x80 | size, 1);
      break;
    case 2:
      Put(out, 0, 0xA0 | (size & 0x1F), 1);
      Put(out, 1, size >> 5, 1);
      break;
    case 3:
      Put(out, 0, 0xC0 | (size & 0x1F), 1);
      Put(out, 1, size >> 5, 2);
      break;
    default:
      Put(out, 0, 0xE0, 1);
      out += Varnum(size);
      break;
  }
  return out + record;
}

// --- extended points -----------------------------------------------------------------------

Bytes ExtPointRecord(const ExtPoint& p) {
  Bytes out;
  // The flags come from the data itself, so they can't disagree with what follows. The trailer has
  // no flag, and a label of 0 counts as present.
  const std::uint8_t flags = static_cast<std::uint8_t>(
      (p.subtype & 0x1F) | (p.label ? 0x20 : 0) | (p.fields.empty() ? 0 : 0x40) |
      (p.info.empty() ? 0 : 0x80));
  Put(out, 0, p.type, 1);
  Put(out, 1, flags, 1);
  Put(out, 2, static_cast<std::uint16_t>(p.dlon), 2);
  Put(out, 4, static_cast<std::uint16_t>(p.dlat), 2);
  if (p.label) Put(out, out.size(), *p.label & 0xFFFFFF, 3);
  return out + p.info + p.fields + p.trailer;
}

Bytes CompactBlockRecord(std::uint8_t subtype, std::optional<std::uint8_t> countMinus1,
                         const Bytes& body) {
  Bytes out;
  Put(out, 0, 0x0A, 1);
  // The three flag bits stay clear here even though a block follows, unlike in ExtPointRecord.
  Put(out, 1, subtype & 0x1F, 1);
  Put(out, 2, 0, 4);
  Bytes block;
  block += '\0';  // the road-line field, one byte
  if ((subtype & 0x1F) == 31) block += static_cast<char>(countMinus1.value_or(0));
  block += body;
  out += static_cast<char>(0xE0);
  out += Varnum(static_cast<std::uint32_t>(block.size()));
  return out + block;
}

Bytes ExtPolyRecord(const ExtPoly& p) {
  Bytes out;
  Put(out, 0, p.type, 1);
  Put(out, 1, (p.subtype & 0x1F) | (p.label ? 0x20 : 0) | (p.fields.empty() ? 0 : 0x40) |
                  (p.info.empty() ? 0 : 0x80), 1);
  Put(out, 2, static_cast<std::uint16_t>(p.dlon), 2);
  Put(out, 4, static_cast<std::uint16_t>(p.dlat), 2);
  // The length is written even for an empty geometry, as no flag bit covers it.
  out += Varnum(static_cast<std::uint32_t>(p.geometry.size())) + p.geometry;
  if (p.label) Put(out, out.size(), *p.label & 0xFFFFFF, 3);
  return out + p.info + p.fields + p.trailer;
}

Bytes SurveyAreaInfo(const SurveyAreaBlock& b) {
  // Offsets that no Put below covers stay 0 as padding, which puts the 32-bit values on multiples
  // of four.
  Bytes block(52, '\0');
  Put(block, 0, 19, 1);
  Put(block, 4, b.value, 4);
  Put(block, 8, b.townshipDirection, 1);
  Put(block, 12, b.township, 4);
  Put(block, 16, b.townshipFraction, 1);
  Put(block, 17, b.rangeDirection, 1);
  Put(block, 20, b.range, 4);
  Put(block, 24, b.rangeFraction, 1);
  Put(block, 25, b.rangeAlternate, 1);
  Put(block, 26, b.meridian, 1);
  Put(block, 28, b.section, 2);
  // Size class 0xA0: five low bits of the size here, the rest in a byte.
  Bytes out;
  // For 52 bytes this gives 0xB4 and then 0x01.
  Put(out, 0, 0xA0 | (block.size() & 0x1F), 1);
  Put(out, 1, block.size() >> 5, 1);
  return out + block;
}

// --- code tables ---------------------------------------------------------------------------

namespace {

struct Canonical {
  std::uint32_t symbol;
  std::uint8_t length;
  std::uint32_t code;
};

// Canonical numbering: codes of one length count upwards, and a step to a longer length shifts the
// next free code left. Lengths 1, 2, 3, 3 give 0, 10, 110 and 111. The sort must be stable,
// because the listed order decides between equal lengths.
std::vector<Canonical> Assign(const CodeTable& t) {
  std::vector<Canonical> out;
  for (const Code& c : t.codes) out.push_back({c.symbol, c.length, 0});
  std::stable_sort(out.begin(), out.end(),
                   [](const Canonical& a, const Canonical& b) { return a.length < b.length; });
  std::uint32_t code = 0;
  std::uint8_t previous = out.empty() ? 0 : out.front().length;
  for (Canonical& c : out) {
    code <<= (c.length - previous);
    c.code = code++;
    previous = c.length;
  }
  return out;
}

}  // namespace

Bytes CodeTableBlock(const CodeTable& t) {
  const std::vector<Canonical> codes = Assign(t);
  std::uint8_t L = 0;
  for (const Canonical& c : codes) L = std::max(L, c.length);
  struct Row {
    std::uint32_t first;  // left-aligned to L bits
    std::uint8_t length;
    std::uint32_t index;
  };
  // One row per code length, found where the length changes in the sorted list. Lengths 1, 2, 3, 3
  // give the left-aligned starts 0, 4 and 6 with indices 0, 1 and 2.
  std::vector<Row> rows;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (i == 0 || codes[i].length != codes[i - 1].length)
      rows.push_back({codes[i].code << (L - codes[i].length), codes[i].length,
                      static_cast<std::uint32_t>(i)});
  const int cb = (L + 7) / 8, sb = (t.symbolWidth + 7) / 8, n = t.lookupBits;
  Bytes table;
  Put(table, 0, (n & 0xF) | (t.bitPacked ? 0x10 : 0), 1);
  Put(table, 1, L, 1);
  Put(table, 2, rows.size(), 1);
  Put(table, 3, t.symbolWidth, 1);
  // The number is 0; what counts is its form, whose length marks repeat the width used for r.index
  // below.
  table += Varnum(0, t.indexBytes);
  for (const Row& r : rows) {
    Put(table, table.size(), r.first, cb);
    Put(table, table.size(), r.length, 1);
    Put(table, table.size(), r.index, t.indexBytes);
  }
  // Lookup entries: a code no longer than n bits is complete; otherwise the
  // rows whose codes can start with the n bits.
  auto lastRowAtMost = [&](std::uint64_t c) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].first <= c) at = i;
    return at;
  };
  for (std::uint32_t p = 0; p < (1u << n); ++p) {
    Bytes entry(static_cast<std::size_t>(sb + 1), '\0');
    const Canonical* hit = nullptr;
    for (const Canonical& c : codes)
      if (c.length <= n && (p >> (n - c.length)) == c.code) hit = &c;
    if (hit) {
      Put(entry, 0, 1 | (hit->length << 1), 1);
      Put(entry, 1, hit->symbol, sb);
    } else {
      // The n bits are extended with zeros and with ones to get the lowest and highest L-bit value
      // they can begin, so n must not exceed L here. With lengths 1, 2, 3, 3 and n = 2, the prefix
      // 11 covers 6 to 7, and both ends fall in row 2.
      const std::uint64_t low = std::uint64_t{p} << (L - n);
      const std::uint64_t high = ((std::uint64_t{p} + 1) << (L - n)) - 1;
      Put(entry, 0, lastRowAtMost(low) << 1, 1);
      Put(entry, 1, lastRowAtMost(high), 1);
    }
    table += entry;
  }
  // Symbols follow in canonical order, so a symbol's place is its row's index plus the distance of
  // its code from the row's first code.
  if (t.bitPacked) {
    LsbBits bits;
    for (const Canonical& c : codes) bits.Put(c.symbol, t.symbolWidth);
    table += bits.bytes();
  } else {
    for (const Canonical& c : codes) Put(table, table.size(), c.symbol, sb);
  }
  return Varnum(static_cast<std::uint32_t>(table.size())) + table;
}

Encoder::Encoder(const CodeTable& table) {
  for (const Canonical& c : Assign(table)) m_codes.push_back({c.symbol, {c.code, c.length}});
}

void Encoder::Put(MsbBits& bits, std::uint32_t symbol) const {
  // Entries are in canonical order, so a symbol listed twice gets its shortest code.
  for (const auto& [s, e] : m_codes)
    if (s == symbol) {
      bits.Put(e.code, e.length);
      return;
    }
  throw std::invalid_argument("symbol without a code");
}

MsbBits CodedPolyStream(const CodedPoly& poly, const Encoder& encoder) {
  MsbBits bits;
  if (poly.line)
    for (int sign : {poly.lonSign, poly.latSign}) {
      // A first bit of 0 means that the deltas carry their own signs; 1 means a fixed sign, given
      // by the next bit. Areas write neither.
      bits.Put(sign != 0, 1);
      if (sign != 0) bits.Put(sign < 0, 1);
    }
  bits.Put(poly.attributes, 1);
  if (poly.attributes) {
    bits.Put(poly.presenceBits, 1);
    const bool coding = poly.explicitWidth || poly.codedAttributes;
    bits.Put(coding, 1);
    if (coding) {
      bits.Put(poly.codedAttributes, 1);
      // Three bits hold the width minus 1, so an explicit width must be 1 to 8.
      if (!poly.codedAttributes) bits.Put(static_cast<std::uint32_t>(*poly.explicitWidth - 1), 3);
    }
  }
  if (poly.precision) {
    encoder.Put(bits, poly.precision->first);
    encoder.Put(bits, poly.precision->second);
  }
  const int width = poly.explicitWidth.value_or(poly.attributeWidth);
  // Without an explicit coding, attributes 8 bits wide go through the code table and other widths
  // are written plain.
  const bool coded = poly.codedAttributes || (!poly.explicitWidth && poly.attributeWidth == 8);
  auto attribute = [&](const std::optional<std::uint32_t>& a) {
    if (!poly.attributes) return;
    if (poly.presenceBits) {
      bits.Put(a.has_value(), 1);
      if (!a) return;
    }
    // Without presence bits a missing attribute can't be shown, so 0 stands in for it.
    if (coded)
      encoder.Put(bits, a.value_or(0));
    else
      bits.Put(a.value_or(0), width);
  };
  attribute(poly.firstAttribute);
  auto delta = [&](std::int32_t d, int sign) {
    // With a fixed sign just the magnitude is stored, so the deltas on that axis must agree with
    // the sign. A delta of -3 is the code of 3 and a 1 bit when the sign is free, and the code of
    // 3 alone when it is fixed at -1. Zero never takes a sign bit.
    encoder.Put(bits, static_cast<std::uint32_t>(d < 0 ? -d : d));
    if (d != 0 && sign == 0) bits.Put(d < 0, 1);
  };
  for (const CodedPoint& p : poly.points) {
    delta(p.dlon, poly.line ? poly.lonSign : 0);
    delta(p.dlat, poly.line ? poly.latSign : 0);
    attribute(p.attribute);
  }
  // The closing pair uses the code of symbol 0, so the table must have one; no attribute follows
  // it.
  if (poly.endPair) {
    encoder.Put(bits, 0);
    encoder.Put(bits, 0);
  }
  return bits;
}

}  // namespace mapkit
