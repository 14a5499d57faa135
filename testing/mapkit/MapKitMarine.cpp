/*
 * Packs tide, current and light data into the byte layouts of marine records, each function
 * turning one plain struct or list into bytes without shared state. Flag bits are mostly derived
 * from which optional fields are set, so that flags and following bytes agree. Records made of
 * whole bytes are appended field by field, while tables with odd widths go through a bit writer.
 */
#include "mapkit/MapKitMarine.h"

#include "mapkit/MapKitObjects.h"

namespace mapkit {

Bytes TideHeaderBytes(const TideHeader& h) {
  Bytes out;
  const std::uint32_t f = (h.hours & 0x0Fu) | (h.negative ? 0x10u : 0) | (h.minutes ? 0x20u : 0) |
                          (h.levelNegative ? 0x40u : 0) | (h.constituents ? 0x80u : 0);
  Append(out, f, 1);
  if (h.minutes) Append(out, *h.minutes, 1);
  Append(out, h.level, 2);
  return out;
}

Bytes ConstituentBytes(const Constituent& c) {
  Bytes out;
  if (!c.longForm) {
    // The phase is split: 0x2A5 puts 2 into bits 12 and 13 here and 0xA5 into the last byte. Bit
    // 14 stays clear, which marks the short form.
    Append(out, (c.amplitude & 0xFFFu) | (((c.phase >> 8) & 3u) << 12) | (c.last ? 0x8000u : 0), 2);
    Append(out, c.number, 1);
    Append(out, c.phase & 0xFF, 1);
    return out;
  }
  Append(out, (c.amplitude & 0xFFFu) | (((c.phase >> 13) & 3u) << 12) | 0x4000u | (c.last ? 0x8000u : 0), 2);
  Append(out, c.number, 1);
  // The low 13 phase bits share this word with the extra count, so the count can be at most 7.
  // Phase bit 15 goes into the first extra byte and is lost when the count is 0.
  Append(out, (c.phase & 0x1FFFu) | (std::uint32_t{c.extra} << 13), 2);
  if (c.extra == 0) return out;
  const std::uint32_t g = ((c.phase >> 15) & 1u) | (c.amplitude2 ? 2u : 0) | ((c.correctionWidth & 0x0Fu) << 2);
  Append(out, g, 1);
  if (c.extra == 1) return out;
  std::uint64_t v = 0;
  int at = 0;
  if (c.amplitude2) {
    v = *c.amplitude2 & 0xFFFu;
    at = 12;
  }
  if (c.correctionWidth) {
    // The sign sits below the magnitude: -5 becomes 5 << 1 | 1 = 11. The value is not masked, so
    // correctionWidth must be wide enough for it.
    const std::uint64_t magnitude = static_cast<std::uint64_t>(c.correction < 0 ? -c.correction : c.correction);
    v |= ((magnitude << 1) | (c.correction < 0 ? 1 : 0)) << at;
  }
  // One extra byte went to the flags above. A second amplitude needs 12 bits, so it is complete
  // only from an extra count of 3.
  const int valueBytes = c.extra - 1 < 4 ? c.extra - 1 : 4;
  Append(out, v, valueBytes);
  for (int i = valueBytes; i < c.extra - 1; ++i) Append(out, 0, 1);
  return out;
}

Bytes StreamTrailer(std::optional<std::uint16_t> amplitude2, bool stream) {
  Bytes out;
  const std::uint32_t a = amplitude2.value_or(0);
  // Amplitude 0x3A5 is split into 3 in bits 2 to 5 and a following byte 0xA5.
  Append(out, (amplitude2 ? 1u : 0) | (stream ? 2u : 0) | (((a >> 8) & 0x0Fu) << 2), 1);
  if (amplitude2) Append(out, a & 0xFF, 1);
  return out;
}

Bytes TideStationBytes(const TideStation& s) {
  const std::uint32_t f = s.flags | (s.hours & 0x0Fu) | (s.negative ? 0x10u : 0) | (s.minutes ? 0x20u : 0) |
                          (s.wideA ? 0x80u : 0) | (s.wideK ? 0x200u : 0) | (s.further ? 0x400u : 0) |
                          (s.extended ? 0x800u : 0) | (s.wideK5 ? 0x1000u : 0) | (s.tableA ? 0x2000u : 0) |
                          (s.tableB ? 0x4000u : 0);
  Bytes out;
  Append(out, f, 2);
  Append(out, s.valueA, s.wideA ? 2 : 1);
  Append(out, (s.p[0] & 0xFFFu) | (std::uint32_t{s.p[1] & 0xFFFu} << 12), 3);
  Append(out, (s.p[2] & 0xFFFu) | (std::uint32_t{s.p[3] & 0xFFFu} << 12), 3);
  for (std::uint16_t k : s.k) Append(out, k, s.wideK ? 2 : 1);
  // Either bit brings in the whole block. Bit 11 alone gives K5 and K6 one byte each, bit 12 alone
  // widens K5, and both together widen K6 too.
  if (f & 0x1800) {
    Append(out, (s.p[4] & 0xFFFu) | (std::uint32_t{s.p[5] & 0xFFFu} << 12), 3);
    Append(out, s.k5, (f & 0x1000) ? 2 : 1);
    Append(out, s.k6, (f & 0x1800) == 0x1800 ? 2 : 1);
  }
  if (s.minutes) Append(out, *s.minutes, 1);
  if (s.further) Append(out, *s.further, s.refWidth);
  if (s.tableA) {
    const std::uint8_t g = s.tableA->first;
    Append(out, g, 1);
    for (std::int16_t v : s.tableA->second) Append(out, static_cast<std::uint16_t>(v), (g & 0x10) ? 2 : 1);
  }
  if (s.tableB) {
    const std::uint8_t h = s.tableB->first;
    Append(out, h, 1);
    std::size_t list = 0;
    // Each two-bit code that is not 0 takes the next list, so the lists are stored without gaps:
    // 0x21 uses two, the first with one-byte values, the second with two-byte values. Too few
    // lists make at() throw; short lists are filled with zeros to 11 values.
    for (int l = 0; l < 8; l += 2) {
      const int code = (h >> l) & 3;
      if (!code) continue;
      const auto& values = s.tableB->second.at(list++);
      for (int i = 0; i < 11; ++i)
        Append(out, static_cast<std::uint16_t>(i < static_cast<int>(values.size()) ? values[i] : 0), (code & 2) ? 2 : 1);
    }
  }
  return out;
}

Bytes MonthlyValues(std::uint8_t base, bool scale100, int widthCode, const std::array<std::uint16_t, 12>& values) {
  Bytes out;
  Append(out, (std::uint32_t{base} << 3) | (scale100 ? 4u : 0) | (widthCode & 3u), 1);
  const int width = 2 << (widthCode & 3);
  if (width == 16) {
    for (std::uint16_t v : values) Append(out, v, 2);
    return out;
  }
  MsbBits bits;
  for (std::uint16_t v : values) bits.Put(v, width);
  return out + bits.bytes();
}

Bytes LevelTable(std::uint16_t c, std::uint32_t first, const std::array<std::uint32_t, 3>& deltas) {
  LsbBits bits;
  bits.Put(c & 0xFF, 8);
  if (c & 0x80) bits.Put(c >> 8, 8);
  // With c = 0x35 the first value takes 3 + 2 = 5 bits and each delta 5 + 2 = 7.
  bits.Put(first, ((c >> 4) & 7) + 2);
  for (std::uint32_t d : deltas) bits.Put(d, (c & 0x0F) + 2);
  return bits.bytes();
}

Bytes TidalStreamBytes(const TidalStream& t) {
  LsbBits bits;
  bits.Put(t.reference, 8 * t.refWidth);
  bits.Put(t.levels, 8 * t.refWidth);
  bits.Put(t.flags, 16);
  const int e = ((t.flags >> 4) & 0x0F) + 2;
  for (int table = 0; table < 4; ++table) {
    // Tables 0 and 2 are always written; flag bits 2 and 3 add tables 1 and 3.
    if ((table == 1 && !(t.flags & 4)) || (table == 3 && !(t.flags & 8))) continue;
    for (std::uint32_t v : t.tables[table]) bits.Put(v, table < 2 ? 9 : e);
  }
  return bits.bytes();
}

Bytes FlashItems(const std::vector<std::pair<std::uint16_t, std::uint8_t>>& items) {
  Bytes out;
  for (const auto& [value, repeat] : items) {
    // 63 in the low six bits announces a second byte, so 63 itself needs one. Value 100 with
    // repeat 1 gives 0x7F 0xA5. Repeat has two bits, and values past 190 do not fit.
    if (value < 63) {
      Append(out, value | (std::uint32_t{repeat} << 6), 1);
    } else {
      Append(out, 63 | (std::uint32_t{repeat} << 6), 1);
      Append(out, 0x80 | ((value - 63) & 0x7F), 1);
    }
  }
  return out;
}

Bytes SectorList(const std::vector<SectorItem>& items) {
  Bytes out;
  for (const SectorItem& s : items) {
    Append(out, (s.angle & 0x0FFFu) | ((s.colour & 7u) << 12) | (s.last ? 0x8000u : 0), 2);
    if (s.colour) Append(out, s.range, 1);
  }
  return out;
}

Bytes AuxRecordBytes(const AuxRecord& r) {
  Bytes out;
  Append(out, r.kind, 1);
  // An explicit count changes only this byte; all the lights are still written.
  Append(out, r.lightCount ? *r.lightCount : r.lights.size(), 1);
  for (std::uint8_t b : {r.pattern, r.colourCode, r.topmark, r.flag, r.shape, r.unit}) Append(out, b, 1);
  Append(out, r.flags, 2);
  Append(out, r.valueKind, 1);
  Append(out, r.secondUnit, 1);
  Append(out, static_cast<std::uint32_t>(r.value), 4);
  for (const AuxLight& l : r.lights) {
    Append(out, l.colour, 1);
    Append(out, l.range, 1);
    Append(out, l.sectors, 4);
    Append(out, l.flashCount, 1);
    Append(out, l.flash, 4);
  }
  return out;
}

Bytes ClearanceRecordBytes(std::uint16_t unitFlags, const std::array<std::uint32_t, 4>& raw) {
  Bytes out;
  Append(out, unitFlags, 2);
  for (std::uint32_t v : raw) Append(out, v, 4);
  return out;
}

Bytes ObjectLinksField(const ObjectLinks& links) {
  std::uint32_t flags = links.highFlags << 16;
  std::vector<std::uint32_t> values;
  const int shifts[4] = {1, 4, 7, 10};
  for (int i = 0; i < 4; ++i) {
    values.push_back(links.values[i].value_or(0));
    // Sets the low two bits of the value's three-bit group; values 1 and 3 alone give 0x186.
    // Absent values stay in the list as 0 so that the others keep their positions.
    if (links.values[i]) flags |= 3u << shifts[i];
  }
  return FlagRecord(flags, values);
}

}  // namespace mapkit
