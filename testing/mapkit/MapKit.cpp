/*
 * Serialises the map description structs into byte strings, one writer per subfile kind, and can
 * pack the results into one container. Each subfile writer fills the header through a Builder,
 * appends its sections behind it, and then patches the positions of those sections back into the
 * header or into records. Header fields have to go in before the first section, because that is
 * when the header area is padded and closed. Positions count from the start of the subfile and are
 * listed beside the bytes, so that WriteContainer can add the base at which each subfile lands.
 * The sort file takes the same route through Builder but returns plain bytes.
 */
#include "mapkit/MapKit.h"

#include <algorithm>
#include <stdexcept>

namespace mapkit {

// Overwrites in place and grows the string only when the value reaches past its end. On an empty
// string, Put(b, 1, 0x1234, 2) gives 00 34 12. Bits above the width are dropped, and the width
// must not exceed 8, since the shift would then reach the size of the 64-bit value.
void Put(Bytes& bytes, std::size_t at, std::uint64_t value, int width) {
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The counterpart of Put. Reading past the end throws std::out_of_range through at(), and the cast
// to an unsigned byte keeps bytes from 0x80 up from sign-extending into the higher ones.
std::uint64_t Get(const Bytes& bytes, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i)
    v |= std::uint64_t{static_cast<std::uint8_t>(bytes.at(at + i))} << (8 * i);
  return v;
}

namespace {

// The mask keeps the low 24 bits of a negative coordinate in two's complement: 0x12345600 becomes
// 0x123456, and -256 becomes 0xFFFFFF.
std::uint32_t Coord24(std::int32_t mapUnits) {
  return static_cast<std::uint32_t>(mapUnits >> 8) & 0xFFFFFF;
}

// Writes one subfile: header fields first, then the sections after the
// header area, then the section positions into the header.
class Builder {
 public:
  // The type has to be exactly ten characters because it fills bytes 2 to 11, right before the
  // format word at 12.
  Builder(std::string ext, const Common& common) : m_common(common) {
    m_out.ext = std::move(ext);
    if (common.type.size() != 10) throw std::invalid_argument("type must have ten characters");
    Field(0, common.headerLength, 2);
    Text(2, common.type);
    Field(12, common.format, 2);
    Field(14, common.date.year, 2);
    Field(16, common.date.month, 1);
    Field(17, common.date.day, 1);
    Field(18, common.date.hour, 1);
    Field(19, common.date.minute, 1);
    Field(20, common.date.second, 1);
  }

  // A header field, when it starts inside the header.
  bool Field(std::uint32_t at, std::uint64_t value, int width) {
    // The first 21 bytes are written even when the description gives a shorter header length.
    // Beyond them the start of the field decides: with a header length of 35, a four-byte field at
    // 33 is written whole up to 37, while one at 37 is dropped and false is returned.
    if (at >= m_common.headerLength && at >= 21) return false;
    // After the freeze the header can no longer grow, so a late field has to fit in bytes that
    // already exist.
    if (m_frozen && at + width > m_out.bytes.size())
      throw std::logic_error("header field after the sections");
    Put(m_out.bytes, at, value, width);
    m_headerEnd = std::max<std::size_t>(m_headerEnd, at + width);
    return true;
  }

  void Text(std::uint32_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) Field(at + i, static_cast<std::uint8_t>(text[i]), 1);
  }

  // Bytes placed right at the header length (the block after a header).
  void Trailer(const Bytes& bytes) {
    // The replace overwrites whatever a field reaching over the header length has left here and
    // inserts the rest. Moving m_headerEnd makes the sections start behind the block. This has to
    // run before the first section, because Freeze fixes the start of the sections.
    const std::size_t at = m_common.headerLength;
    if (m_out.bytes.size() < at) m_out.bytes.resize(at, '\0');
    m_out.bytes.replace(at, std::min(bytes.size(), m_out.bytes.size() - at), bytes);
    m_headerEnd = std::max(m_headerEnd, at + bytes.size());
  }

  // Lays a section out after the header area; its position.
  std::uint32_t Append(const Bytes& data) {
    // Freezing first pads the header, so the first section cannot land inside it. The position
    // returned is the size before the data is added.
    Freeze();
    const auto at = static_cast<std::uint32_t>(m_out.bytes.size());
    m_out.bytes += data;
    return at;
  }
  std::uint32_t End() {
    Freeze();
    return static_cast<std::uint32_t>(m_out.bytes.size());
  }

  // A file position in a header field (when the header has the field).
  void Position(std::uint32_t at, std::uint32_t position) {
    // Only a field that was really written is listed. Otherwise the container writer would add its
    // base to bytes that belong to something else.
    if (Field(at, position, 4)) m_out.positions.push_back(at);
  }

  // A file position inside the sections.
  void DataPosition(std::uint32_t at, std::uint32_t position) {
    // Unlike Position, this has no header length check, so the caller answers for the target being
    // in place.
    Poke(at, position, 4);
    m_out.positions.push_back(at);
  }

  // A section with its offset and length fields; an empty one is 0 and 0.
  std::uint32_t Section(const Bytes& data, std::uint32_t offsetField, std::uint32_t lengthField) {
    // The zero offset is deliberately kept out of the positions: relocating it would turn "no
    // section" into the base of the subfile.
    if (data.empty()) {
      Field(offsetField, 0, 4);
      Field(lengthField, 0, 4);
      return 0;
    }
    // The data is appended even when the header is too short for the offset and length fields. The
    // section is then in the file, but nothing in the header refers to it.
    const std::uint32_t at = Append(data);
    Position(offsetField, at);
    Field(lengthField, data.size(), 4);
    return at;
  }

  // A field inside the sections.
  void Poke(std::uint32_t at, std::uint64_t value, int width) {
    Freeze();
    Put(m_out.bytes, at, value, width);
  }

  // Ends the use of the builder, since the result is moved out. The raw fields bypass the header
  // length check and may overwrite sections or extend the file. A raw value placed over a listed
  // position still gets the base added in a container.
  Subfile Finish() {
    Freeze();
    for (const auto& f : m_common.fields) Put(m_out.bytes, f.offset, f.value, f.width);
    return std::move(m_out);
  }

 private:
  // Runs its body once, on the first section, poke or finish. The header area ends at the header
  // length or at the end of the furthest header write, whichever is greater, and gaps are filled
  // with zeros.
  void Freeze() {
    if (m_frozen) return;
    m_frozen = true;
    if (m_out.bytes.size() < std::max<std::size_t>(m_headerEnd, m_common.headerLength))
      m_out.bytes.resize(std::max<std::size_t>(m_headerEnd, m_common.headerLength), '\0');
  }

  Common m_common;
  Subfile m_out;
  // End of the furthest header write. It exceeds the header length when a field straddles that
  // length or a trailer follows it.
  std::size_t m_headerEnd = 0;
  bool m_frozen = false;
};

// Packs the present fields without gaps, so the category moves to byte 2 when there is no subtype.
// A record size larger than the fields leaves zeros behind them, a smaller one cuts the fields
// off, and 0 gives an empty section.
Bytes OverviewBytes(const std::vector<OverviewRecord>& records, bool withSubtype,
                    bool withCategory, std::uint16_t recordSize) {
  Bytes out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const OverviewRecord& r = records[i];
    const std::size_t at = i * recordSize;
    out.resize(at + recordSize, '\0');
    std::size_t k = 0;
    Bytes fields;
    fields += static_cast<char>(r.type);
    fields += static_cast<char>(r.level);
    if (withSubtype) fields += static_cast<char>(r.subtype);
    if (withCategory) fields += static_cast<char>(r.category);
    for (; k < fields.size() && k < recordSize; ++k) out[at + k] = fields[k];
  }
  return out;
}

// Type and level take one byte each, and each flag adds one more: 2, 3 or 4.
std::uint16_t NaturalSize(bool withSubtype, bool withCategory) {
  return static_cast<std::uint16_t>(2 + withSubtype + withCategory);
}

// The default subdivisions: as many as the levels count, highest level first.
std::vector<Subdivision> DefaultSubdivisions(const Tre& tre) {
  // Sorted on a copy, because the level section itself keeps the order of the description.
  // WriteTre needs the lowest level last here to choose its record sizes.
  std::vector<Level> levels = tre.levels;
  std::sort(levels.begin(), levels.end(),
            [](const Level& a, const Level& b) { return a.number > b.number; });
  std::vector<Subdivision> out;
  for (const Level& l : levels)
    for (std::uint16_t i = 0; i < l.subdivisions; ++i) {
      Subdivision s;
      // Each default record sits at the centre of the map. The sum is taken in 64 bits because two
      // large coordinates of the same sign would overflow 32 bits.
      s.lat = static_cast<std::int32_t>((std::int64_t{tre.north} + tre.south) / 2);
      s.lon = static_cast<std::int32_t>((std::int64_t{tre.east} + tre.west) / 2);
      s.lastInChain = i + 1 == l.subdivisions;
      out.push_back(s);
    }
  return out;
}

}  // namespace

Subfile WriteTre(const Tre& tre) {
  Builder b(".TRE", tre.common);
  b.Field(21, Coord24(tre.north), 3);
  b.Field(24, Coord24(tre.east), 3);
  b.Field(27, Coord24(tre.south), 3);
  b.Field(30, Coord24(tre.west), 3);
  // These zeros reserve the room for offsets and lengths filled in later. With a header length of
  // 35, the field at 33 pushes the start of the sections to 37. Without this early write the
  // sections would start at 35, and the later offset would overwrite their first two bytes.
  for (std::uint32_t at : {33u, 37u, 41u, 45u, 49u, 53u}) b.Field(at, 0, 4);
  b.Field(57, tre.referenceRecordSize, 2);
  b.Field(63, tre.flags, 4);
  b.Field(67, tre.flags2, 4);
  const Overview* overviews[] = {&tre.lines, &tre.areas, &tre.points};
  const std::uint32_t overviewAt[] = {74, 88, 102};
  std::uint16_t overviewSize[3];
  for (int i = 0; i < 3; ++i) {
    const Overview& o = *overviews[i];
    // An explicit size is used even when it does not match the fields, which allows padded or cut
    // records. The same value goes into the header and into OverviewBytes, so the two agree.
    overviewSize[i] = o.recordSize.value_or(NaturalSize(o.withSubtype, o.withCategory));
    b.Field(overviewAt[i], 0, 4);
    b.Field(overviewAt[i] + 4, 0, 4);
    b.Field(overviewAt[i] + 8, overviewSize[i], 2);
    b.Field(overviewAt[i] + 10, o.option, 1);
  }
  b.Field(116, tre.mapId, 4);
  b.Field(120, tre.value120, 4);
  b.Field(124, 0, 4);
  b.Field(128, 0, 4);
  b.Field(132, tre.extRecordSize, 2);
  b.Field(134, tre.extFlags, 4);
  b.Field(138, 0, 4);
  b.Field(142, 0, 4);
  b.Field(146, tre.extTypeRecordSize, 2);
  b.Field(148, tre.extLines.size(), 2);
  b.Field(150, tre.extAreas.size(), 2);
  b.Field(152, tre.extPoints.size(), 2);
  b.Field(188, 0, 4);
  b.Field(192, 0, 4);
  b.Field(196, tre.levelSelectionRecordSize, 2);
  b.Field(206, tre.byte206, 1);

  Bytes levels;
  for (const Level& l : tre.levels) {
    // Bit 7 carries the inherited flag and the low seven bits the number. The level {1, 22, 2} is
    // written as 01 16 02 00.
    levels += static_cast<char>((l.number & 0x7F) | (l.inherited ? 0x80 : 0));
    levels += static_cast<char>(l.bits);
    Put(levels, levels.size(), l.subdivisions, 2);
  }
  b.Section(levels, 33, 37);

  // Subdivision records: 14 bytes in the lowest level, 16 elsewhere.
  const std::vector<Subdivision> subdivisions =
      tre.subdivisions.empty() ? DefaultSubdivisions(tre) : tre.subdivisions;
  // The total comes from the level counts, not from the number of records. Explicit subdivisions
  // therefore have to match these counts and put the lowest level last, or the 14-byte records
  // begin at the wrong place.
  std::uint32_t total = 0, lowestCount = 0;
  int lowest = 99;
  for (const Level& l : tre.levels) {
    total += l.subdivisions;
    // Levels without subdivisions are passed over, so the lowest level is the lowest one that has
    // records.
    if (l.subdivisions && l.number < lowest) {
      lowest = l.number;
      lowestCount = l.subdivisions;
    }
  }
  Bytes records;
  for (std::size_t i = 0; i < subdivisions.size(); ++i) {
    const Subdivision& s = subdivisions[i];
    // For SmallMap the total is 8 and the lowest level has 4, so records 0 to 3 take 16 bytes and
    // records 4 to 7 take 14, 120 bytes together.
    const bool inLowest = i >= total - lowestCount;
    const std::size_t at = records.size();
    // The offset takes the low 28 bits and the kinds the top four: offset 0x100 with kinds 5 gives
    // 0x50000100.
    Put(records, at, (s.rgnOffset & 0x0FFFFFFF) | (std::uint32_t{s.kinds & 0xFu} << 28), 4);
    Put(records, at + 4, Coord24(s.lon), 3);
    Put(records, at + 7, Coord24(s.lat), 3);
    Put(records, at + 10, (s.halfWidth & 0x7FFF) | (s.lastInChain ? 0x8000 : 0), 2);
    Put(records, at + 12, (s.halfHeight & 0x7FFF) | (s.networkLines ? 0x8000 : 0), 2);
    if (!inLowest) Put(records, at + 14, s.firstChild, 2);
  }
  if (!records.empty()) {
    const std::uint32_t at = b.Append(records);
    b.Position(41, at);
    b.Field(45, records.size(), 4);
    // The end word directly follows the records but is not counted in the length field at 45.
    Bytes end;
    Put(end, 0, tre.endWord, 4);
    b.Append(end);
  }

  for (int i = 0; i < 3; ++i) {
    const Overview& o = *overviews[i];
    b.Section(OverviewBytes(o.records, o.withSubtype, o.withCategory, overviewSize[i]),
              overviewAt[i], overviewAt[i] + 4);
  }

  Bytes ext;
  for (const Bytes& r : tre.extRecords) {
    Bytes rec = r;
    // A record shorter than the record size is padded; a longer one is kept whole, so the records
    // after it no longer lie on multiples of that size.
    rec.resize(std::max<std::size_t>(tre.extRecordSize, r.size()), '\0');
    ext += rec;
  }
  b.Section(ext, 124, 128);

  // The three kinds share one section in the order lines, areas, points. The counts at 148, 150
  // and 152 are what separates them.
  Bytes extTypes;
  for (const auto* list : {&tre.extLines, &tre.extAreas, &tre.extPoints})
    extTypes += OverviewBytes(*list, true, tre.extTypesWithCategory, tre.extTypeRecordSize);
  b.Section(extTypes, 138, 142);

  Bytes selection;
  for (std::size_t i = 0; i < tre.levelSelection.size(); ++i) {
    // The lower bound leaves room for the byte itself when the record size is 0, while the header
    // still shows the size as described.
    const std::size_t size = std::max<std::size_t>(tre.levelSelectionRecordSize, 1);
    selection.resize((i + 1) * size, '\0');
    selection[i * size] = static_cast<char>(tre.levelSelection[i]);
  }
  b.Section(selection, 188, 192);

  Bytes refs;
  for (std::size_t i = 0; i < tre.references.size(); ++i) {
    const std::size_t size = std::max<std::size_t>(tre.referenceRecordSize, 3);
    refs.resize((i + 1) * size, '\0');
    Put(refs, i * size, tre.references[i] & 0xFFFFFF, 3);
  }
  b.Section(refs, 49, 53);
  return b.Finish();
}

Subfile WriteRgn(const Rgn& rgn) {
  Builder b(".RGN", rgn.common);
  b.Field(21, 0, 4);
  b.Field(25, 0, 4);
  const RgnExtSection* parts[] = {&rgn.extAreas, &rgn.extLines, &rgn.extPoints};
  for (int i = 0; i < 3; ++i) {
    // The groups are 28 bytes apart, at 29, 57 and 85, in the order areas, lines, points.
    const std::uint32_t at = 29 + 28 * i;
    const RgnExtSection& p = *parts[i];
    b.Field(at, 0, 4);
    b.Field(at + 4, 0, 4);
    b.Field(at + 8, p.word2, 4);
    b.Field(at + 12, p.word3, 4);
    b.Field(at + 16, p.word4, 4);
    b.Field(at + 20, p.flags, 4);
    b.Field(at + 24, p.word6, 4);
  }
  b.Field(113, 0, 4);
  b.Field(117, 0, 4);
  b.Field(121, rgn.flags, 4);
  // An empty list still produces the block, with zero words; words after the third are ignored.
  // With a header length of 29 the block fills bytes 29 to 42, and the first section starts at 43.
  if (rgn.postWords) {
    Bytes block;
    Put(block, 0, 14, 2);
    for (std::size_t i = 0; i < rgn.postWords->size() && i < 3; ++i)
      Put(block, 2 + 4 * i, (*rgn.postWords)[i], 4);
    block.resize(14, '\0');
    b.Trailer(block);
  }
  b.Section(rgn.data, 21, 25);
  for (int i = 0; i < 3; ++i) b.Section(parts[i]->data, 29 + 28 * i, 33 + 28 * i);
  b.Section(rgn.fifth, 113, 117);
  if (!rgn.precision.empty()) {
    if (!rgn.postWords) throw std::invalid_argument("precision streams need the post-header block");
    const std::uint32_t at = b.Append(rgn.precision);
    // Skips the two-byte length word and replaces the first post-header word. Without precision
    // data that word stays as described and is not relocated.
    b.DataPosition(rgn.common.headerLength + 2u, at);
  }
  return b.Finish();
}

Subfile WriteLbl(const Lbl& lbl) {
  Builder b(".LBL", lbl.common);
  b.Field(21, 0, 4);
  b.Field(25, 0, 4);
  b.Field(29, lbl.labelShift, 1);
  b.Field(30, lbl.encoding, 1);
  // The map is ordered by key, so the data of these sections also follows ascending header
  // offsets. The fields at +8 and +10 are left alone when not set, because a neighbouring group
  // may own those bytes.
  for (const auto& [at, s] : lbl.sections) {
    b.Field(at, 0, 4);
    b.Field(at + 4, 0, 4);
    if (s.recordSize) b.Field(at + 8, *s.recordSize, 2);
    if (s.extra) b.Field(at + 10, *s.extra, 4);
  }
  b.Field(170, lbl.codePage, 2);
  b.Field(172, lbl.sortId1, 2);
  b.Field(174, lbl.sortId2, 2);
  b.Field(95, lbl.pointPropsShift, 1);
  b.Field(96, lbl.pointPropsFlags, 4);
  b.Section(lbl.labels, 21, 25);
  b.Section(lbl.pointProps, 87, 91);
  for (const auto& [at, s] : lbl.sections) b.Section(s.data, at, at + 4);
  if (!lbl.postalPoints.empty()) {
    b.Field(418, lbl.postalPointFlags, 4);
    b.Section(lbl.postalPoints, 410, 414);
  }
  return b.Finish();
}

Subfile WriteNet(const Net& net) {
  Builder b(".NET", net.common);
  // Fixed-value fields as offset, value and width. Field drops those at or beyond the header
  // length: a header of 47 bytes keeps both shifts but not the index record size.
  const struct {
    std::uint32_t at;
    std::uint64_t value;
    int width;
  } fields[] = {{29, net.roadShift, 1},
                {38, net.road2Shift, 1},
                {47, net.indexRecordSize, 2},
                {53, net.addressOption, 1},
                {54, net.addressGateBase, 1},
                {55, net.flags, 4},
                {59, net.classFlags, 4},
                {63, net.permissions, 4},
                {75, net.packedShift, 1},
                {84, net.bitIndexRecordBits, 2},
                {94, net.lastRecordSize, 2},
                {96, net.lastFlags, 4}};
  for (std::uint32_t at : {21u, 25u, 30u, 34u, 39u, 43u, 67u, 71u, 76u, 80u, 86u, 90u})
    b.Field(at, 0, 4);
  for (const auto& f : fields) b.Field(f.at, f.value, f.width);
  b.Section(net.roads, 21, 25);
  b.Section(net.roads2, 30, 34);
  b.Section(net.index, 39, 43);
  b.Section(net.packed, 67, 71);
  b.Section(net.bitIndex, 76, 80);
  b.Section(net.last, 86, 90);
  return b.Finish();
}

Subfile WriteNod(const Nod& nod) {
  Builder b(".NOD", nod.common);
  for (std::uint32_t at : {21u, 25u, 37u, 41u, 49u, 53u, 63u, 67u, 103u, 107u, 113u, 117u})
    b.Field(at, 0, 4);
  b.Field(29, nod.flags, 4);
  b.Field(33, nod.byte33, 1);
  b.Field(34, nod.byte34, 1);
  b.Field(35, nod.word35, 2);
  b.Field(47, nod.extraBlock.size(), 2);
  b.Field(57, nod.section3RecordSize, 2);
  b.Field(59, nod.byte59, 1);
  b.Field(60, nod.byte60, 1);
  b.Field(61, nod.byte61, 1);
  // Eight words fill bytes 71 to 102. A ninth would run into the offset of section 5 at 103.
  for (std::size_t i = 0; i < nod.outputWords.size() && i < 8; ++i)
    b.Field(71 + 4 * static_cast<std::uint32_t>(i), nod.outputWords[i], 4);
  b.Field(111, nod.section5RecordSize, 2);
  b.Field(121, nod.section6RecordSize, 2);
  b.Field(123, nod.word123, 4);
  // The block counts as part of the header, so the header length must be 127 plus its size. At 131
  // only its first four bytes are written, although the field at 47 still gives the full size.
  for (std::size_t i = 0; i < nod.extraBlock.size(); ++i)
    b.Field(127 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(nod.extraBlock[i]), 1);
  b.Section(nod.section1, 21, 25);
  b.Section(nod.section2, 37, 41);
  b.Section(nod.section3, 49, 53);
  b.Section(nod.section4, 63, 67);
  b.Section(nod.section5, 103, 107);
  b.Section(nod.section6, 113, 117);
  return b.Finish();
}

Subfile WriteDem(const Dem& dem) {
  Builder b(".DEM", dem.common);
  b.Field(21, dem.flags, 4);
  b.Field(25, dem.levels.size(), 2);
  b.Field(27, 0, 4);
  b.Field(31, dem.recordSize, 2);
  b.Field(33, 0, 4);
  b.Field(37, dem.flags2, 4);
  Bytes records;
  for (std::size_t i = 0; i < dem.levels.size(); ++i) {
    const DemLevel& l = dem.levels[i];
    // Records are placed by the described record size, but each one writes 60 bytes. A larger size
    // leaves zeros between records. With a smaller one the next record covers the tail of the
    // previous one: two records of size 50 take 110 bytes.
    const std::size_t at = i * dem.recordSize;
    Bytes r;
    Put(r, 0, l.set, 1);
    Put(r, 1, l.level, 1);
    Put(r, 2, l.tileWidth, 4);
    Put(r, 6, l.tileHeight, 4);
    Put(r, 10, l.lastRowHeightMinus1, 4);
    Put(r, 14, l.lastColWidthMinus1, 4);
    Put(r, 18, l.nearBound, 2);
    Put(r, 20, l.columnsMinus1, 4);
    Put(r, 24, l.rowsMinus1, 4);
    Put(r, 28, l.tileFlags, 2);
    Put(r, 30, l.tileRecordSize, 2);
    Put(r, 32, l.tileTable, 4);
    Put(r, 36, l.dataBase, 4);
    Put(r, 40, static_cast<std::uint32_t>(l.west), 4);
    Put(r, 44, static_cast<std::uint32_t>(l.north), 4);
    Put(r, 48, static_cast<std::uint32_t>(l.latStep), 4);
    Put(r, 52, static_cast<std::uint32_t>(l.lonStep), 4);
    Put(r, 56, static_cast<std::uint16_t>(l.lowest), 2);
    Put(r, 58, static_cast<std::uint16_t>(l.highest), 2);
    records.resize(std::max(records.size(), at + std::max<std::size_t>(dem.recordSize, 60)), '\0');
    records.replace(at, r.size(), r);
  }
  // Without levels the offset at 33 stays 0 and unlisted.
  if (records.empty()) return b.Finish();
  const std::uint32_t recordsAt = b.Append(records);
  b.Position(33, recordsAt);
  for (std::size_t i = 0; i < dem.levels.size(); ++i) {
    const DemLevel& l = dem.levels[i];
    // Without a table, tileTable and dataBase keep their described values and are not relocated.
    if (l.table.empty()) continue;
    const auto at = static_cast<std::uint32_t>(recordsAt + i * dem.recordSize);
    // Replaces the table and data positions in the record already written. This needs a second
    // pass, because the records must be contiguous and their tables come after them.
    b.DataPosition(at + 32, b.Append(l.table));
    b.DataPosition(at + 36, b.Append(l.data));
  }
  return b.Finish();
}

Subfile WriteMar(const Mar& mar) {
  Builder b(".MAR", mar.common);
  b.Field(21, 0, 4);
  b.Field(25, mar.recordSize, 4);
  b.Field(29, 0, 4);
  if (mar.records.empty()) return b.Finish();
  const std::uint32_t stride = mar.recordSize;
  const std::size_t n = mar.records.size();
  // Reserves all records at once so that they stay contiguous. The last one gets at least 92
  // bytes, the extent of the fields poked below: two records with a stride of 60 take 152 bytes,
  // while the length field says 120. The return above keeps n - 1 from wrapping.
  const std::uint32_t at = b.Append(Bytes((n - 1) * stride + std::max<std::uint32_t>(stride, 92), '\0'));
  b.Position(21, at);
  b.Field(29, std::uint64_t{stride} * n, 4);
  for (std::size_t i = 0; i < n; ++i) {
    const MarRecord& r = mar.records[i];
    const std::uint32_t base = at + static_cast<std::uint32_t>(i) * stride;
    b.Poke(base, r.firstWord, 4);
    b.Poke(base + 4, r.kind, 4);
    // Each of the five sections has 12 bytes starting at 8: position, record size, length. The
    // position is left at 0 here and filled in by the second loop.
    for (int s = 0; s < 5; ++s) {
      b.Poke(base + 12 + 12 * s, r.sections[s].recordSize, 4);
      b.Poke(base + 16 + 12 * s, r.sections[s].data.size(), 4);
    }
    b.Poke(base + 72, r.section6.size(), 4);
    b.Poke(base + 80, r.section7.recordSize, 4);
    b.Poke(base + 84, r.section7.data.size(), 4);
    for (int k = 0; k < 4; ++k) b.Poke(base + 88 + k, r.options[k], 1);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const MarRecord& r = mar.records[i];
    const std::uint32_t base = at + static_cast<std::uint32_t>(i) * stride;
    auto section = [&](std::uint32_t field, const Bytes& data) {
      // An empty section keeps position 0 and stays out of the relocation list.
      if (!data.empty()) b.DataPosition(base + field, b.Append(data));
    };
    for (int s = 0; s < 5; ++s) section(8 + 12 * s, r.sections[s].data);
    section(68, r.section6);
    section(76, r.section7.data);
  }
  return b.Finish();
}

Bytes WriteSrt(const Srt& srt) {
  Builder b(".SRT", srt.common);
  const std::vector<SrtDescriptor>* tables[] = {&srt.table1, &srt.table2};
  for (int t = 0; t < 2; ++t) {
    // The two table groups are 8 bytes apart, with the count at 21 and 29, the position at 23 and
    // 31, and the entry size at 27 and 35.
    b.Field(21 + 8 * t, tables[t]->size(), 2);
    b.Field(23 + 8 * t, 0, 4);
    b.Field(27 + 8 * t, srt.entrySize, 2);
  }
  const std::uint32_t entry = std::max<std::uint32_t>(srt.entrySize, 12);
  for (int t = 0; t < 2; ++t) {
    const auto& table = *tables[t];
    if (table.empty()) continue;
    const std::uint32_t at = b.Append(Bytes(table.size() * entry, '\0'));
    b.Position(23 + 8 * t, at);
    for (std::size_t i = 0; i < table.size(); ++i) {
      Bytes d(92, '\0');
      Put(d, 0, 92, 2);
      Put(d, 2, table[i].sortId1, 2);
      Put(d, 4, table[i].sortId2, 2);
      Put(d, 6, table[i].codePage, 2);
      Put(d, 8, table[i].flags, 4);
      const SrtDescriptor& t = table[i];
      // Offsets in the descriptor count from its own start, so they need no relocation. The first
      // table goes to 92, and rel keeps step with the size of d. If the single-byte records take
      // 10 bytes, the expansions start at 102. An empty table still gets the current offset, which
      // the next table then shares.
      std::uint32_t rel = 92;
      auto place = [&](std::uint32_t field, const Bytes& data) {
        Put(d, field, rel, 4);
        d += data;
        rel += static_cast<std::uint32_t>(data.size());
      };
      place(12, t.single);
      Put(d, 20, t.singleRecordSize, 4);
      place(28, t.expansions);
      Put(d, 32, t.expansionCount, 4);
      Put(d, 36, t.elementSize, 4);
      place(44, t.contractions);
      Put(d, 48, t.contractions.size(), 4);
      Put(d, 52, t.firstPage, 4);
      Put(d, 56, t.lastPage, 4);
      place(60, t.pageTable);
      Put(d, 68, 4, 4);
      place(76, t.unicode);
      Put(d, 84, t.unicodeRecordSize, 4);
      // Bytes 8 to 11 of the table entry receive the position of the finished descriptor, and the
      // rest of the entry stays zero.
      b.DataPosition(at + static_cast<std::uint32_t>(i) * srt.entrySize + 8, b.Append(d));
    }
  }
  return b.Finish().bytes;
}

namespace {

// Offset of the directory entry in the container header, or -1 for an extension that has none,
// which WriteContainer turns into an exception.
int ContainerEntry(const std::string& ext) {
  static const std::map<std::string, int> entries = {{".TRE", 25}, {".RGN", 29}, {".LBL", 33},
                                                     {".NET", 37}, {".NOD", 41}, {".DEM", 45},
                                                     {".MAR", 49}};
  auto it = entries.find(ext);
  return it == entries.end() ? -1 : it->second;
}

}  // namespace

Bytes WriteContainer(const std::vector<Subfile>& subfiles, const Container& options) {
  Bytes out;
  Put(out, 0, options.headerLength, 2);
  // A shorter type is padded with spaces and a longer one cut to ten characters.
  for (std::size_t i = 0; i < 10; ++i)
    Put(out, 2 + i, i < options.type.size() ? static_cast<std::uint8_t>(options.type[i]) : ' ', 1);
  Put(out, 12, options.format, 2);
  Put(out, 14, options.date.year, 2);
  Put(out, 16, options.date.month, 1);
  Put(out, 17, options.date.day, 1);
  Put(out, 18, options.date.hour, 1);
  Put(out, 19, options.date.minute, 1);
  Put(out, 20, options.date.second, 1);
  Put(out, 21, options.flags, 4);
  // The directory is always written; entries beyond the header length are
  // there but do not count.
  for (int at = 25; at < 53; at += 4) Put(out, at, 0, 4);
  out.resize(std::max<std::size_t>(out.size(), options.headerLength), '\0');
  for (const Subfile& s : subfiles) {
    // The base is the container size before this subfile is added. In a default container the
    // first subfile starts at 53, so a TRE section at 207 within its own file is stored as 260.
    const auto base = static_cast<std::uint32_t>(out.size());
    Bytes bytes = s.bytes;
    for (std::uint32_t at : s.positions)
      Put(bytes, at, static_cast<std::uint32_t>(Get(bytes, at, 4)) + base, 4);
    const int entry = ContainerEntry(s.ext);
    if (entry < 0) throw std::invalid_argument("no container entry for " + s.ext);
    Put(out, entry, base, 4);
    out += bytes;
  }
  // Raw entries are applied last, replacing the real base without being relocated. The subfile
  // bytes stay in the container even if the entry no longer leads to them.
  for (const auto& [ext, value] : options.entries) {
    const int entry = ContainerEntry(ext);
    if (entry < 0) throw std::invalid_argument("no container entry for " + ext);
    Put(out, entry, value, 4);
  }
  return out;
}

// The order here is also the order of the subfiles in the container. The first three are written
// even when their descriptions are empty.
std::vector<Subfile> WriteSubfiles(const Map& map) {
  std::vector<Subfile> out{WriteTre(map.tre), WriteRgn(map.rgn), WriteLbl(map.lbl)};
  if (map.net) out.push_back(WriteNet(*map.net));
  if (map.nod) out.push_back(WriteNod(*map.nod));
  if (map.dem) out.push_back(WriteDem(*map.dem));
  if (map.mar) out.push_back(WriteMar(*map.mar));
  return out;
}

std::map<std::string, Bytes> SeparateFiles(const Map& map) {
  std::map<std::string, Bytes> out;
  for (Subfile& s : WriteSubfiles(map))
    if (s.ext != ".MAR") out[map.name + s.ext] = std::move(s.bytes);
  return out;
}

Bytes ContainerFile(const Map& map, const Container& options) {
  return WriteContainer(WriteSubfiles(map), options);
}

Map SmallMap() {
  Map m;
  m.tre.levels = {{3, 18, 1}, {2, 20, 1}, {1, 22, 2}, {0, 24, 4}};
  m.tre.mapId = 0x0123456;
  m.tre.points.records = {{0x04, 3, 0}, {0x2C, 1, 2}, {0x2C, 1, 5}, {0x64, 0, 1}};
  m.tre.lines.records = {{0x01, 3}, {0x06, 1}, {0x1F, 0}};
  m.tre.areas.records = {{0x3C, 2}, {0x50, 0}};
  m.rgn.data = Bytes(16, '\0');
  // The explicit length is needed because the text begins with a zero byte, at which a plain C
  // string would end. The 13 bytes are that zero, 11 characters and the terminator, so the label
  // starts at offset 1.
  m.lbl.labels = Bytes("\0MAIN STREET\0", 13);
  return m;
}

}  // namespace mapkit
