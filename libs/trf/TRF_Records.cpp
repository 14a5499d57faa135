/*
 * Reads the location table records, info records and labels of a country from a source file and
 * writes them again with new offsets, numbers and field widths. A table record is read first,
 * because its infoOffset tells the info record's Read where to start; the info record then keeps
 * its references as plain numbers. The Write methods follow the pointers instead, such as area or
 * parentRoad, and drop the flag of one that is null. Writing runs the other way round: label texts
 * first, then the info records that name them, then the table records that point to the info
 * records. Each step leaves its position in newOffset, and a later step that finds it still -1
 * fails a check.
 */
#include "trf/TRF_Records.h"

#include <algorithm>
#include <new>
#include <string>

#include "trf/TRF_Exception.h"
#include "trf/TRF_Writer.h"

namespace trf {

namespace {

// Info offset widths byte: bits 0-1 point locations, 2-3 roads, 4-5 areas.
unsigned InfoOffsetWidth(const CountryRecord_t& country, int kind) {
  // Each pair of bits holds the width less one, so a width runs from 1 to 4 bytes. With
  // record_byte 0x24, points use 1 byte, roads (0x24 >> 2) & 3 = 1, so 2 bytes, and areas (0x24 >>
  // 4) & 3 = 2, so 3 bytes.
  return ((country.record_byte >> (2 * kind)) & 3u) + 1;
}

// Opens the stream on table record n of the country's table `kind`.
void OpenTableRecord(const Context_t& context, const CountryRecord_t& country, int kind, std::uint32_t n,
                     BitStream_t& stream, const char* outOfRange, const char* noStream, unsigned line) {
  const auto& table = country.lists[kind];
  // Summed in 64 bits: in 32 bits a large offset could wrap round to a small one and pass the
  // range check.
  const std::uint64_t at = std::uint64_t{context.data_base} + table.reference + std::uint64_t{n} * table.record_size;
  // The whole record has to lie inside the section, not just its first byte. The caller's line
  // number is passed on so that a failure points to the Read that asked.
  Check(n < table.count && at + table.record_size <= std::uint64_t{context.data_base} + context.data_end, outOfRange,
        __FILE__, line);
  stream.Open(context, at, SectionEnd(context, context.data_base, context.data_end), noStream, __FILE__, line);
}

// The common start of the three kinds of table record. LocationRecord_t::Read takes its positions
// from where this leaves the stream.
void ReadIdAndOffset(BitStream_t& stream, LocationBase_t& record, unsigned width) {
  std::uint32_t id = 0;
  TRF_CHECK(stream.ReadBytes(2, id), "Can't get location id for location record");
  record.locationId = static_cast<std::uint16_t>(id);
  TRF_CHECK(stream.ReadBytes(width, record.infoOffset), "Can't get info_offset for location record");
}

// Opens the stream on the info record a table record of `kind` points to.
void OpenInfoRecord(const Context_t& context, const CountryRecord_t& country, int kind, const LocationBase_t& record,
                    BitStream_t& stream, const char* outOfRange) {
  // infoOffset counts from the country's own info table of this kind, so both bases are added
  // here; the table records' Write methods subtract the matching output bases.
  const std::uint64_t at = std::uint64_t{context.word41} + country.extra[kind] + record.infoOffset;
  // Only the start can be checked, because the length of an info record depends on its flags. The
  // stream gets the section's end as its limit.
  TRF_CHECK(at < std::uint64_t{context.word41} + context.extra_limit, outOfRange);
  stream.Open(context, at, SectionEnd(context, context.word41, context.extra_limit),
              "Failed to initialize bit buffer while reading location info record", __FILE__, __LINE__);
}

// A reference read as 1-based must name a record of its table.
void CheckReference(std::int64_t value, std::uint32_t count) {
  // With a count of 5, the values 1 to 5 pass and 0 and 6 fail; with a count of 0 nothing passes.
  TRF_CHECK(value >= 1 && value <= std::int64_t{count}, "Record reference out of range in TRF file");
}

// The width follows from the count alone, so `count` must be that of the output table, or the
// fields after this one would be read from the wrong place. `target` must not be null: callers
// clear the flag of a null reference first.
void WriteReference(BitBuffer_t& buffer, const LocationBase_t* target, std::uint32_t count) {
  buffer.Write(target->newNumber, ByteWidth(count) * 8);
}

// The width in bits, held in bits 2-6: flags of 0x1D give 7. At 0 the extended flags take no room
// and main road labels are written in the plain form.
std::uint32_t ExtendedFlagsWidth(std::uint32_t headerFlags) { return (headerFlags >> 2) & 0x1F; }

// Labels that follow each other in the file differ in the low bits only.
std::size_t SlotOf(std::uint64_t key, std::size_t mask) {
  const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
  // The mask keeps only the low bits, so the high half of the product is folded into them first.
  return static_cast<std::size_t>(h ^ (h >> 32)) & mask;
}

}  // namespace

// --- labels -------------------------------------------------------------------------

std::pair<LabelLang_t*, bool> LabelSet_t::Insert(std::unique_ptr<LabelLang_t> label) {
  // `slot` refers into m_order; it stays valid below because only m_owned grows.
  LabelLang_t*& slot = Slot(label->sourceOffset, label->language);
  // The label passed in is destroyed on return, so the caller must go on with the returned
  // pointer.
  if (slot) return {slot, false};
  m_owned.push_back(std::move(label));
  slot = m_owned.back().get();
  return {slot, true};
}

// `roadMain` counts only when the pair is new: a label already kept comes back as the type it was
// first made with. The pointer holds until Clear, which releases the storage behind it.
LabelLang_t* LabelSet_t::FindOrAdd(std::uint32_t offset, std::uint8_t language, bool roadMain) {
  LabelLang_t*& slot = Slot(offset, language);
  if (slot) return slot;
  // Of the set's storage, released with it: labels own nothing.
  void* memory = roadMain ? m_storage.allocate(sizeof(RoadMainLabelLang_t), alignof(RoadMainLabelLang_t))
                          : m_storage.allocate(sizeof(LabelLang_t), alignof(LabelLang_t));
  slot = roadMain ? new (memory) RoadMainLabelLang_t(language, offset) : new (memory) LabelLang_t(language, offset);
  return slot;
}

// Finds the pair by linear probing or adds an entry for it. The result refers into m_order, which
// the next added entry may move, so it must be used before another call.
LabelLang_t*& LabelSet_t::Slot(std::uint32_t offset, std::uint8_t language) {
  // Growing first keeps at least half the slots free, which is what ends the probe loop. With 8
  // entries in 16 slots, (8 + 1) * 2 = 18 > 16 doubles the table; an empty table gives 2 > 0 and
  // gets its first 16 slots.
  if ((m_order.size() + 1) * 2 > m_slots.size()) Grow();
  const std::uint64_t key = Key(offset, language);
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
    Slot_t& slot = m_slots[i];
    // Entries are never removed singly, so reaching a free slot proves that the key is absent.
    if (slot.entry == kNone) {
      slot = {key, static_cast<std::uint32_t>(m_order.size())};
      // The entry remembers its slot so that ForEach and Clear can reach it without probing again.
      m_order.push_back({key, nullptr, static_cast<std::uint32_t>(i)});
      return m_order.back().label;
    }
    if (slot.key == key) return m_order[slot.entry].label;
  }
}

void LabelSet_t::Grow() {
  // Sizes run 16, 32, 64 and so on: they must stay powers of two for size - 1 to work as a mask.
  // The old slots can be dropped because m_order holds every key.
  m_slots.assign(std::max<std::size_t>(16, m_slots.size() * 2), Slot_t{0, kNone});
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t e = 0; e < m_order.size(); ++e) {
    std::size_t i = SlotOf(m_order[e].key, mask);
    while (m_slots[i].entry != kNone) i = (i + 1) & mask;
    m_slots[i] = {m_order[e].key, static_cast<std::uint32_t>(e)};
    // With a stale slot number, ForEach and Clear would change a slot that belongs to another
    // entry.
    m_order[e].slot = static_cast<std::uint32_t>(i);
  }
}

// Ends the life of every label handed out, so references still needed must go through AdoptLabels
// first. Slots are freed singly only when less than an eighth are used: 5 entries in 64 slots give
// 40 < 64, while 8 give 64 and the whole table is filled.
void LabelSet_t::Clear() {
  // A set cleared after every location holds a few labels: free their slots
  // rather than the whole table.
  if (m_order.size() * 8 < m_slots.size())
    for (const Entry_t& entry : m_order) m_slots[entry.slot].entry = kNone;
  else
    std::fill(m_slots.begin(), m_slots.end(), Slot_t{0, kNone});
  // Emptied only after the slots, which are found through these entries.
  m_order.clear();
  m_owned.clear();
  m_storage.release();
}

void LabelLang_t::WriteReference(BitBuffer_t& buffer, unsigned languageBits, const Header_t& header) const {
  TRF_CHECK(newOffset >= 0, "Label written before its text");
  // A width of 0 leaves the language out altogether.
  if (languageBits) buffer.Write(language, languageBits);
  // The width follows from the length of the labels section in the output header, so that length
  // must be final before the first record is written.
  buffer.Write(static_cast<std::uint32_t>(newOffset), BitLength(HeaderValue(header, kHdrLabelsLength, 4)));
}

// Takes the writer's position as the label's start, so it must run before any of the text is
// written. At position 5000 with a labels offset of 4096, newOffset becomes 904.
void LabelLang_t::StartWrite(const Header_t& header, TRF_Writer_t& writer) {
  newOffset = writer.Tell() - std::int64_t{HeaderValue(header, kHdrLabelsOffset, 4)};
}

namespace {
void OpenLabel(const Context_t& context, const LabelLang_t& label, BitStream_t& stream, const char* failure) {
  stream.Open(context, std::uint64_t{context.word31} + label.sourceOffset,
              SectionEnd(context, context.word31, context.word35), failure, __FILE__, __LINE__);
}
}  // namespace

void LabelLang_t::WriteLabel(const Context_t& context, const Header_t& header, TRF_Writer_t& writer) {
  StartWrite(header, writer);
  BitStream_t stream;
  OpenLabel(context, *this, stream, "Failed to initialize bit buffer while copying label");
  std::string& text = writer.Text(0);
  ReadLabelString(stream, text);
  writer.WriteString(text);
}

void RoadMainLabelLang_t::WriteLabel(const Context_t& context, const Header_t& header, TRF_Writer_t& writer) {
  if (ExtendedFlagsWidth(context.word69) == 0) return LabelLang_t::WriteLabel(context, header, writer);
  StartWrite(header, writer);
  BitStream_t stream;
  OpenLabel(context, *this, stream, "Failed to initialize bit buffer while copying road labels");
  std::string& first = writer.Text(0);
  std::string& second = writer.Text(1);
  ReadLabelString(stream, first);
  // The second string directly follows the first in the stream, so the order of the reads matters.
  // InfoTableRoadRecord_t::Read sets twoStrings, so the roads must be read before their labels are
  // written.
  if (twoStrings) ReadLabelString(stream, second);
  writer.WriteString(first);
  writer.WriteString(second);
}

// The language takes 2 * code bits, so codes 0 to 3 give 0, 2, 4 or 6. No count is stored: the bit
// after each entry is 1 on the last one. `align` is false in the road extension block, where
// further fields follow without padding.
void WriteLabelList(BitBuffer_t& buffer, const LabelList_t& list, const Header_t& header, bool align) {
  buffer.Write(list.code, 2);
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    list.entries[i]->WriteReference(buffer, 2u * list.code, header);
    buffer.Write(i + 1 == list.entries.size() ? 1 : 0, 1);
  }
  if (align) buffer.PadToByte();
}

// --- map info records ---------------------------------------------------------------

std::uint32_t MapInfoSize(std::uint16_t flags, const Header_t& header, std::uint32_t mapCount) {
  const std::uint32_t mapIndexBits = (flags & 1) ? BitLength(mapCount) : 0;
  // The 15 is 8 fixed bits plus 7 to round up. The fixed ones are the last-record mark that
  // InfoTableRecord_t::Write puts in front, the direction, and one more bit for each of the two
  // aseg and four box fields, whose widths are stored less one. With 4 index bits, flags 0x145 and
  // 12 link id bits, 4 + 20 + 4 + 12 + 15 = 55 gives 6 bytes, which matches the 48 bits written. A
  // field added to MapInfo_t::Write must be counted here too.
  return (mapIndexBits + 4 * ((flags >> 6) & 0x1Fu) + 2 * ((flags >> 1) & 0x1Fu) + header[kHdrLinkIdWidth] + 15) / 8;
}

void MapInfo_t::Write(BitBuffer_t& buffer, std::uint16_t flags, std::uint32_t mapCount, bool hasMap0,
                      const Header_t& header) const {
  // KeepSelectedMaps must have set newMapIndex, which starts at -1. It counts selected maps only,
  // so it moves up by one when `hasMap0`.
  if (flags & 1) buffer.Write(static_cast<std::uint32_t>(newMapIndex) + (hasMap0 ? 1 : 0), BitLength(mapCount));
  buffer.Write(direction, 1);
  buffer.Write(linkId, header[kHdrLinkIdWidth]);
  // Flags 0x145 give 2 + 1 = 3 bits for each aseg field and 5 + 1 = 6 for each box value.
  const unsigned asegBits = ((flags >> 1) & 0x1F) + 1;
  const unsigned boxBits = ((flags >> 6) & 0x1F) + 1;
  buffer.Write(asegStart, asegBits);
  buffer.Write(asegEnd, asegBits);
  for (std::uint32_t b : box) buffer.Write(b, boxBits);
  buffer.PadToByte();
}

// --- table records ------------------------------------------------------------------

void LocationRecord_t::Read(const Context_t& context, const CountryRecord_t& country, std::uint32_t n) {
  BitStream_t stream;
  OpenTableRecord(context, country, 0, n, stream, "Offset out of range while reading point location record",
                  "Failed to initialize bit buffer while reading location record", __LINE__);
  ReadIdAndOffset(stream, *this, InfoOffsetWidth(country, 0));
  // count_d is the width of one position in bits; Write uses the same field of the country it is
  // given.
  TRF_CHECK(stream.Read(country.count_d, position1) && stream.Read(country.count_d, position2),
            "Can't get position for location record");
}

void RoadRecord_t::Read(const Context_t& context, const CountryRecord_t& country, std::uint32_t n) {
  BitStream_t stream;
  OpenTableRecord(context, country, 1, n, stream, "Offset out of range while reading road record",
                  "Failed to initialize bit buffer while reading area loc record", __LINE__);
  ReadIdAndOffset(stream, *this, InfoOffsetWidth(country, 1));
}

void AreaRecord_t::Read(const Context_t& context, const CountryRecord_t& country, std::uint32_t n) {
  BitStream_t stream;
  OpenTableRecord(context, country, 2, n, stream, "Country record offset is out of range",
                  "Failed to initialize bit buffer while reading area loc record", __LINE__);
  ReadIdAndOffset(stream, *this, InfoOffsetWidth(country, 2));
}

// Gives -1 as long as the info record is unwritten, which LocationBase_t::Write rejects.
std::int64_t RoadRecord_t::GetNewInfoOff() const {
  TRF_CHECK(info != nullptr, "NULL info pointer used in RoadRecord");
  return info->GetNewOffset();
}

std::int64_t AreaRecord_t::GetNewInfoOff() const {
  TRF_CHECK(info != nullptr, "NULL info pointer used in AreaRecord");
  return info->GetNewOffset();
}

void LocationRecord_t::Write(BitBuffer_t& buffer, const CountryRecord_t& country, const Header_t& header) const {
  TRF_CHECK(info != nullptr && info->GetNewOffset() >= 0, "NULL info pointer used in LocationRecord");
  // Turns a file position back into an offset within the country's info table: an info record at
  // 10300, with extra[0] at 200 and the info tables at 10000, gives 100. Signed 64-bit arithmetic
  // lets a position before the base show as negative and fail the check.
  const std::int64_t offset =
      info->GetNewOffset() - std::int64_t{country.extra[0]} - HeaderValue(header, kHdrInfoTablesOffset, 4);
  const unsigned width = InfoOffsetWidth(country, 0);
  TRF_CHECK(offset >= 0 && offset <= 0xFFFFFFFF && ByteWidth(static_cast<std::uint32_t>(offset)) <= width,
            "Location record info offset does not fit into calculated offset size!");
  buffer.Write(locationId, 16);
  buffer.Write(static_cast<std::uint32_t>(offset), width * 8);
  buffer.Write(position1, country.count_d);
  buffer.Write(position2, country.count_d);
  buffer.PadToByte();
}

void LocationBase_t::Write(BitBuffer_t& buffer, std::uint32_t infoBase, unsigned width, const Header_t& header) const {
  // A virtual call that only road and area records override. A point record would get -1 here and
  // fail, so it has its own Write.
  const std::int64_t at = GetNewInfoOff();
  TRF_CHECK(at != -1, "Invalid location returned by GetNewInfoOff in location base");
  const std::int64_t offset = at - infoBase - HeaderValue(header, kHdrInfoTablesOffset, 4);
  // The trimmer widens the field as the offsets grow; a value that still
  // does not fit would be cut.
  TRF_CHECK(offset >= 0 && offset <= 0xFFFFFFFF && ByteWidth(static_cast<std::uint32_t>(offset)) <= width,
            "Table record info offset does not fit into its width");
  buffer.Write(locationId, 16);
  buffer.Write(static_cast<std::uint32_t>(offset), width * 8);
  buffer.PadToByte();
}

// --- location info records ----------------------------------------------------------

void InfoTableRecord_t::Read(const Context_t& context, const CountryRecord_t& country, const LocationRecord_t& location,
                             LabelSet_t& labelSet) {
  BitStream_t stream;
  OpenInfoRecord(context, country, 0, location, stream, "Offset out of range while reading info table record");
  std::uint32_t f = 0;
  TRF_CHECK(stream.Read(8, f), "Can't read flags for location info record");
  flags = static_cast<std::uint8_t>(f);
  countryNumber = country.record;
  const std::uint32_t locations = country.lists[0].count, roads = country.lists[1].count,
                      areas = country.lists[2].count;
  // An absent reference takes nothing from the stream and leaves its member at -1. The calls below
  // must keep the file's order, since each one starts where the last ended.
  auto reference = [&](unsigned bit, std::uint32_t count, std::int64_t& value) {
    if (!(flags & bit)) return;
    ReadVariableSizedIndex(stream, count, value);
    CheckReference(value, count);
  };
  reference(4, areas, areaRef);
  reference(8, roads, roadRef);
  reference(16, locations, firstRef);
  reference(32, locations, secondRef);
  if (flags & 1) ReadLabelList(context, stream, labels.code, labels.entries, labelSet, true, 0);
  if (flags & 2) {
    std::uint32_t size = 0;
    ReadMapInfoBlock(context, stream, mapInfoFlags, extraSize, size, mapInfos);
  }
}

void InfoTableRecord_t::AdoptLabels(LabelSet_t& labelSet) {
  // Reads the old label to find its pair, so the set it came from must not be cleared before this
  // has run.
  for (LabelLang_t*& label : labels.entries)
    label = labelSet.FindOrAdd(label->sourceOffset, label->language, false);
}

void InfoTableRecord_t::KeepSelectedMaps(const std::vector<std::uint32_t>& mapIds,
                                         const std::vector<std::uint32_t>& selected) {
  // With mapIds {7, 3, 9} and selected {3, 9}, a record with mapIndex 0 is dropped, mapIndex 1
  // becomes 0 and mapIndex 2 becomes 1. The binary search needs `selected` sorted.
  std::erase_if(mapInfos, [&](MapInfo_t& info) {
    TRF_CHECK(info.mapIndex < mapIds.size(), "Map index out of range in map info record");
    const auto it = std::lower_bound(selected.begin(), selected.end(), mapIds[info.mapIndex]);
    if (it == selected.end() || *it != mapIds[info.mapIndex]) return true;
    info.newMapIndex = static_cast<std::int32_t>(it - selected.begin());
    return false;
  });
  if ((flags & 2) && mapInfos.empty()) flags = static_cast<std::uint8_t>(flags & ~2u);
  // For an empty list all_of is true without calling the lambda, so front() is not reached.
  const bool oneMap = std::all_of(mapInfos.begin(), mapInfos.end(),
                                  [&](const MapInfo_t& m) { return m.newMapIndex == mapInfos.front().newMapIndex; });
  // Without bit 0, both MapInfoSize and MapInfo_t::Write leave the map index out, so size and
  // content stay in step.
  if (oneMap) mapInfoFlags = static_cast<std::uint16_t>(mapInfoFlags & ~1u);
}

void InfoTableRecord_t::Write(BitBuffer_t& buffer, std::int64_t fileOffset, const Header_t& header,
                              std::uint32_t locationCount, std::uint32_t roadCount, std::uint32_t areaCount,
                              std::uint32_t mapCount, bool hasMap0) {
  // LocationRecord_t::Write later works out its info offset from this value.
  newOffset = fileOffset;
  // A reference is written only when it was followed; its flag goes with it.
  std::uint8_t out = flags;
  if (!area) out &= static_cast<std::uint8_t>(~4u);
  if (!road) out &= static_cast<std::uint8_t>(~8u);
  if (!first) out &= static_cast<std::uint8_t>(~16u);
  if (!second) out &= static_cast<std::uint8_t>(~32u);
  if (mapInfos.empty()) out &= static_cast<std::uint8_t>(~2u);
  buffer.Write(out, 8);
  if (out & 4) WriteReference(buffer, area, areaCount);
  if (out & 8) WriteReference(buffer, road, roadCount);
  if (out & 16) WriteReference(buffer, first, locationCount);
  if (out & 32) WriteReference(buffer, second, locationCount);
  if (out & 1) WriteLabelList(buffer, labels, header, true);
  if (out & 2) {
    const std::uint32_t size = MapInfoSize(mapInfoFlags, header, mapCount);
    // Bits 11-14 still hold the record size of the source file. They are cleared because the map
    // index width may have changed with the number of maps.
    std::uint16_t f = static_cast<std::uint16_t>(mapInfoFlags & ~(0xFu << 11));
    if (size >= 1 && size <= 15) {
      // A size of 9 is stored as 8. The highest value reached here is 14, which leaves 15 free as
      // the mark for an extra size byte.
      f = static_cast<std::uint16_t>(f | ((size - 1) << 11));
      buffer.Write(f, 16);
    } else {
      f = static_cast<std::uint16_t>(f | (0xFu << 11));
      buffer.Write(f, 16);
      // A size of 20 puts 15 in the flags and 4 in this byte.
      buffer.Write(size - 16, 8);
    }
    for (std::size_t i = 0; i < mapInfos.size(); ++i) {
      // The mark shares the record's first byte, and each record pads itself to a byte, so the
      // next mark starts on a byte boundary.
      buffer.Write(i + 1 == mapInfos.size() ? 1 : 0, 1);
      mapInfos[i].Write(buffer, f, mapCount, hasMap0, header);
    }
  }
}

// --- road info records --------------------------------------------------------------

void InfoTableRoadRecord_t::Read(const Context_t& context, const CountryRecord_t& country, const RoadRecord_t& road,
                                 LabelSet_t& labelSet) {
  BitStream_t stream;
  OpenInfoRecord(context, country, 1, road, stream, "Offset out of range while reading in road info record");
  std::uint32_t f = 0;
  TRF_CHECK(stream.Read(8, f), "Can't read flags for road info record");
  flags = static_cast<std::uint8_t>(f);
  const std::uint32_t locations = country.lists[0].count, roads = country.lists[1].count;
  // Older files store road info references as the record number + 2.
  const std::int64_t lowered = (context.word69 & 1) ? 0 : 2;
  // Works as in InfoTableRecord_t::Read, but lowers the value before the range check: in an older
  // file 5 becomes 3, and 2 becomes 0 and is refused.
  auto reference = [&](unsigned bit, std::uint32_t count, std::int64_t& value) {
    if (!(flags & bit)) return;
    ReadVariableSizedIndex(stream, count, value);
    value -= lowered;
    CheckReference(value, count);
  };
  reference(8, roads, firstRoadRef);
  reference(16, roads, secondRoadRef);
  reference(32, locations, locationRef);
  if (flags & 1) ReadLabelList(context, stream, mainLabels.code, mainLabels.entries, labelSet, true, 1);
  if (flags & 2) ReadLabelList(context, stream, secondLabels.code, secondLabels.entries, labelSet, true, 0);
  if (flags & 4) ReadLabelList(context, stream, thirdLabels.code, thirdLabels.entries, labelSet, true, 0);
  if (flags & 64) {
    std::uint32_t v = 0;
    TRF_CHECK(stream.Read(3, v), "Can't read extended info flags for road info record");
    extensionFlags = static_cast<std::uint8_t>(v);
    if (extensionFlags & 1) {
      // Unlike the references above, the parent is a 0-based number in just enough bits for roads
      // - 1, hence the check against `roads` alone. The subtraction does not wrap for a record of
      // this country's road table, since OpenTableRecord demands n < count.
      TRF_CHECK(stream.Read(BitLength(roads - 1), v), "Can't get parent reference for road info record");
      TRF_CHECK(v < roads, "Record reference out of range in TRF file");
      parentRoadNumber = v;
    }
    if (extensionFlags & 2)
      ReadLabelList(context, stream, extensionLabels1.code, extensionLabels1.entries, labelSet, false, 0);
    if (extensionFlags & 4)
      ReadLabelList(context, stream, extensionLabels2.code, extensionLabels2.entries, labelSet, false, 0);
    // Bit 128 is looked at only inside the extension block, so without bit 64 extendedFlags stays
    // 0.
    if (flags & 128)
      TRF_CHECK(stream.Read(ExtendedFlagsWidth(context.word69), extendedFlags),
                "Can't get ex2 flags for road info record");
    stream.Align();
  }
  // The main labels were read before these flags were known, so they are marked afterwards. Labels
  // are shared by offset and language, so the mark holds for every road that names the same one.
  if (extendedFlags & 1)
    for (LabelLang_t* label : mainLabels.entries) {
      auto* main = dynamic_cast<RoadMainLabelLang_t*>(label);
      TRF_CHECK(main != nullptr, "Unrecognized road label type");
      main->twoStrings = true;
    }
}

void InfoTableRoadRecord_t::Write(BitBuffer_t& buffer, std::int64_t fileOffset, std::uint32_t locationCount,
                                  std::uint32_t roadCount, const Header_t& header) {
  newOffset = fileOffset;
  std::uint8_t out = flags;
  if (!firstRoad) out &= static_cast<std::uint8_t>(~8u);
  if (!secondRoad) out &= static_cast<std::uint8_t>(~16u);
  if (!location) out &= static_cast<std::uint8_t>(~32u);
  buffer.Write(out, 8);
  if (out & 8) WriteReference(buffer, firstRoad, roadCount);
  if (out & 16) WriteReference(buffer, secondRoad, roadCount);
  if (out & 32) WriteReference(buffer, location, locationCount);
  if (out & 1) WriteLabelList(buffer, mainLabels, header, true);
  if (out & 2) WriteLabelList(buffer, secondLabels, header, true);
  if (out & 4) WriteLabelList(buffer, thirdLabels, header, true);
  if (out & 64) {
    // A parent without a pointer loses its bit in the copy only; extensionFlags keeps what was
    // read.
    const std::uint8_t ext = parentRoad ? extensionFlags : static_cast<std::uint8_t>(extensionFlags & ~1u);
    buffer.Write(ext, 3);
    // Written in bits, not whole bytes as WriteReference does, to match how Read takes the parent.
    if (ext & 1) buffer.Write(parentRoad->newNumber, BitLength(roadCount - 1));
    if (ext & 2) WriteLabelList(buffer, extensionLabels1, header, false);
    if (ext & 4) WriteLabelList(buffer, extensionLabels2, header, false);
    // The width comes from the output header, so kHdrFlags must be set there before road info
    // records are written.
    if (out & 128) buffer.Write(extendedFlags, ExtendedFlagsWidth(HeaderValue(header, kHdrFlags, 4)));
    buffer.PadToByte();
  }
}

// --- area info records --------------------------------------------------------------

void InfoTableAreaRecord_t::Read(const Context_t& context, const CountryRecord_t& country, const AreaRecord_t& area,
                                 LabelSet_t& labelSet) {
  BitStream_t stream;
  OpenInfoRecord(context, country, 2, area, stream, "Invalid offset while reading in area info record");
  std::uint32_t f = 0;
  TRF_CHECK(stream.Read(8, f), "Can't read flags for area info record");
  flags = static_cast<std::uint8_t>(f);
  const unsigned w = country.count_d;
  TRF_CHECK(stream.Read(w, necLatitude), "Can't get NEC latitude for area info record");
  TRF_CHECK(stream.Read(w, necLongitude), "Can't get NEC longitude for area info record");
  TRF_CHECK(stream.Read(w, secLatitude), "Can't get SEC latitude for area info record");
  TRF_CHECK(stream.Read(w, secLongitude), "Can't get SEC longitude for area info record");
  // The four corner values are packed without gaps, and the labels start on the next byte; Write
  // pads at the same place.
  stream.Align();
  if (flags & 1) ReadLabelList(context, stream, labels.code, labels.entries, labelSet, true, 0);
  if (flags & 2) {
    const std::uint32_t areas = country.lists[2].count;
    std::uint32_t v = 0;
    TRF_CHECK(stream.Read(BitLength(areas - 1), v), "Can't get parent reference for area info record");
    // The bit width can hold more than the table has: 5 areas need 3 bits for the number 4, and
    // those bits could also hold 5 to 7.
    TRF_CHECK(v < areas, "Record reference out of range in TRF file");
    parentAreaNumber = v;
  }
}

void InfoTableAreaRecord_t::Write(BitBuffer_t& buffer, std::int64_t fileOffset, const Header_t& header,
                                  const CountryRecord_t& country) {
  newOffset = fileOffset;
  std::uint8_t out = flags;
  if (!parentArea) out &= static_cast<std::uint8_t>(~2u);
  buffer.Write(out, 8);
  const unsigned w = country.count_d;
  buffer.Write(necLatitude, w);
  buffer.Write(necLongitude, w);
  buffer.Write(secLatitude, w);
  buffer.Write(secLongitude, w);
  buffer.PadToByte();
  if (out & 1) WriteLabelList(buffer, labels, header, true);
  // Both the number and its width belong to the output, so `country` must already carry the new
  // area count. A set flag means parentArea is not null, as the bit was cleared above otherwise.
  if (out & 2) buffer.Write(parentArea->newNumber, BitLength(country.lists[2].count - 1));
  buffer.PadToByte();
}

}  // namespace trf
