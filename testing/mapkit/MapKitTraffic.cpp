/*
 * Serializes a traffic description into one byte string and generates pseudo-random descriptions
 * to feed it. WriteTraffic works from the inside out: label texts first, then the variable-length
 * info records that point at them, then the fixed-size tables that point at the infos, and last
 * the header with the absolute section addresses. Field widths depend on the sizes of the parts
 * already built, so that order cannot be changed freely. GenerateTraffic draws its choices from
 * one seeded generator, so equal arguments give equal data.
 */
#include "mapkit/MapKitTraffic.h"

#include <algorithm>
#include <map>

#include "mapkit/MapKitObjects.h"
#include "mapkit/MapKitRecords.h"

namespace mapkit {

namespace {

// Bytes needed to hold n itself: 255 takes one, 256 two.
std::uint32_t TrafficByteWidth(std::uint32_t n) { return n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x1000000 ? 3 : 4; }

// Bits needed to hold n, at least one even for 0: 1 takes one bit, 255 eight, 256 nine. The bound
// on b also keeps the shift below 32, where it would be undefined.
std::uint32_t TrafficBitLength(std::uint32_t n) {
  std::uint32_t b = 1;
  while (b < 32 && (n >> b)) ++b;
  return b;
}

// Fills up to the next byte boundary with zero bits and adds nothing when already on one.
void Pad(LsbBits& bits) {
  if (bits.size() % 8) bits.Put(0, static_cast<int>(8 - bits.size() % 8));
}

// Sizes and offsets of the parts laid out before the infos. They must be final before an info
// record is written, because the label and map index widths derive from them.
struct Layout {
  std::vector<std::uint32_t> labelOffsets;
  std::uint32_t labelsLength = 0;
  std::uint32_t mapCount = 0;
};

// The width follows from the number of entries, not the highest index: a table of 256 entries uses
// two bytes although its last index is 255.
void PutIndex(LsbBits& bits, std::uint32_t value, std::uint32_t count) {
  bits.Put(value, static_cast<int>(8 * TrafficByteWidth(count)));
}

// The list has no count; a set bit after the last entry ends it. An empty list would therefore
// have no end mark, which is why the callers write a list only under its presence flag. With
// `align` false the next field continues in the middle of a byte.
void PutLabels(LsbBits& bits, const TrafficLabelList& list, const Layout& layout, bool align) {
  bits.Put(list.code, 2);
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    // The code is also the language width in bit pairs: code 3 gives 6 bits, code 0 no language
    // field.
    if (list.code) bits.Put(list.entries[i].language, 2 * list.code);
    // Lists name labels by index, but the file stores the byte offset of the text; at() throws for
    // an index past the label table.
    bits.Put(layout.labelOffsets.at(list.entries[i].label), static_cast<int>(TrafficBitLength(layout.labelsLength)));
    bits.Put(i + 1 == list.entries.size() ? 1 : 0, 1);
  }
  if (align) Pad(bits);
}

// An id that is not listed gives the number of maps, one past the last index. The index field is
// sized for that count, so the value still fits: with 3 maps it is 3, in 2 bits.
std::uint32_t MapIndexOf(const Traffic& t, std::uint32_t mapId) {
  const auto it = std::find(t.mapIds.begin(), t.mapIds.end(), mapId);
  return static_cast<std::uint32_t>(it - t.mapIds.begin());
}

// The optional fields follow in the order of their flag bits. Everything before the map infos ends
// on a byte boundary, so their records start on one too.
Bytes LocationInfo(const Traffic& t, const TrafficCountry& c, const TrafficLocation& l, const Layout& layout) {
  LsbBits bits;
  const std::uint32_t flags = (l.labels.entries.empty() ? 0 : 1) | (l.maps.empty() ? 0 : 2) | (l.area ? 4 : 0) |
                              (l.road ? 8 : 0) | (l.first ? 16 : 0) | (l.second ? 32 : 0);
  bits.Put(flags, 8);
  if (l.area) PutIndex(bits, *l.area, static_cast<std::uint32_t>(c.areas.size()));
  if (l.road) PutIndex(bits, *l.road, static_cast<std::uint32_t>(c.roads.size()));
  if (l.first) PutIndex(bits, *l.first, static_cast<std::uint32_t>(c.locations.size()));
  if (l.second) PutIndex(bits, *l.second, static_cast<std::uint32_t>(c.locations.size()));
  if (flags & 1) PutLabels(bits, l.labels, layout, true);
  if (flags & 2) {
    const std::uint32_t group = TrafficGroupOf(t, l);
    // Records can leave out the map when all of them belong to the location's own group, since the
    // group already tells it.
    bool withIndex = l.explicitMapIndexes;
    for (const TrafficMapInfo& m : l.maps) withIndex = withIndex || m.mapId != group;
    const std::uint32_t indexBits = withIndex ? TrafficBitLength(layout.mapCount) : 0;
    // The 8 covers the last mark, the direction and one bit of each of the two aseg and four box
    // values, whose widths enter less one. With link ids of 16 bits, aseg 4, box 6 and no index
    // this is 8 + 16 + 6 + 20 = 50 bits, or 7 bytes.
    const std::uint32_t computedBits = 8 + indexBits + t.linkIdWidth + 2 * (l.asegWidth - 1u) + 4 * (l.boxWidth - 1u);
    const std::uint32_t computed = (computedBits + 7) / 8;
    const bool sizeFromField = t.flags & 2;
    const std::uint32_t size = sizeFromField && l.mapInfoSize ? *l.mapInfoSize : computed;
    // Sizes 1 to 15 are stored less one; 15 stands for 16 and more, with the rest in an extra
    // byte. Size 20 gives code 15 and extra 4.
    std::uint32_t code = size <= 15 ? size - 1 : 15;
    if (l.sizeCode) code = *l.sizeCode;
    // A computed size of exactly 16 needs no extra byte unless flag bit 1 makes the stored size
    // count.
    const bool extra = code == 15 && (sizeFromField || computed != 16);
    bits.Put((withIndex ? 1 : 0) | ((l.asegWidth - 1u) << 1) | ((l.boxWidth - 1u) << 6) | (code << 11), 16);
    if (extra) bits.Put(size >= 16 ? size - 16 : 0, 8);
    for (std::size_t i = 0; i < l.maps.size(); ++i) {
      const TrafficMapInfo& m = l.maps[i];
      // Each record is packed on its own and then brought to the common size, with zeros at the
      // end or cut off when a smaller size was given.
      LsbBits record;
      record.Put(i + 1 == l.maps.size() ? 1 : 0, 1);
      if (withIndex) record.Put(MapIndexOf(t, m.mapId), static_cast<int>(indexBits));
      record.Put(m.direction, 1);
      record.Put(m.linkId, t.linkIdWidth);
      record.Put(m.asegStart, l.asegWidth);
      record.Put(m.asegEnd, l.asegWidth);
      for (std::uint32_t b : m.box) record.Put(b, l.boxWidth);
      Bytes r = record.bytes();
      r.resize(size, '\0');
      for (char ch : r) bits.Put(static_cast<std::uint8_t>(ch), 8);
    }
  }
  return bits.bytes();
}

// Label lists of the main part are byte aligned, while the extension is one run of bits padded
// only at its end.
Bytes RoadInfo(const Traffic& t, const TrafficCountry& c, const TrafficRoad& r, const Layout& layout) {
  LsbBits bits;
  const std::uint32_t flags = (r.main.entries.empty() ? 0 : 1) | (r.second.entries.empty() ? 0 : 2) |
                              (r.third.entries.empty() ? 0 : 4) | (r.firstRoad ? 8 : 0) | (r.secondRoad ? 16 : 0) |
                              (r.location ? 32 : 0) | (r.extension ? 64 : 0) |
                              (r.extension && r.extendedFlags ? 128 : 0);
  bits.Put(flags, 8);
  // Without flag bit 0 the road and location indexes are stored two higher: index 5 is written as
  // 7.
  const std::uint32_t plus = (t.flags & 1) ? 0 : 2;
  if (r.firstRoad) PutIndex(bits, *r.firstRoad + plus, static_cast<std::uint32_t>(c.roads.size()));
  if (r.secondRoad) PutIndex(bits, *r.secondRoad + plus, static_cast<std::uint32_t>(c.roads.size()));
  if (r.location) PutIndex(bits, *r.location + plus, static_cast<std::uint32_t>(c.locations.size()));
  if (flags & 1) PutLabels(bits, r.main, layout, true);
  if (flags & 2) PutLabels(bits, r.second, layout, true);
  if (flags & 4) PutLabels(bits, r.third, layout, true);
  if (r.extension) {
    const std::uint32_t ext =
        (r.parent ? 1 : 0) | (r.extension1.entries.empty() ? 0 : 2) | (r.extension2.entries.empty() ? 0 : 4);
    bits.Put(ext, 3);
    // Sized for the highest road index rather than the count: 9 roads need the 4 bits of 8, and a
    // single road still takes one bit.
    if (r.parent) bits.Put(*r.parent, static_cast<int>(TrafficBitLength(static_cast<std::uint32_t>(c.roads.size()) - 1)));
    if (ext & 2) PutLabels(bits, r.extension1, layout, false);
    if (ext & 4) PutLabels(bits, r.extension2, layout, false);
    // The width comes from bits 2-6 of the file's flags, so the value has to fit what the flags
    // announce.
    if (r.extendedFlags) bits.Put(*r.extendedFlags, static_cast<int>((t.flags >> 2) & 0x1F));
    Pad(bits);
  }
  return bits.bytes();
}

// The corners are padded to a byte before the labels; the parent comes last, in as many bits as
// the highest area index needs.
Bytes AreaInfo(const TrafficCountry& c, const TrafficArea& a, const Layout& layout) {
  LsbBits bits;
  bits.Put((a.labels.entries.empty() ? 0 : 1) | (a.parent ? 2 : 0), 8);
  for (std::uint32_t v : a.corners) bits.Put(v, c.coordinateWidth);
  Pad(bits);
  if (!a.labels.entries.empty()) PutLabels(bits, a.labels, layout, true);
  if (a.parent) bits.Put(*a.parent, static_cast<int>(TrafficBitLength(static_cast<std::uint32_t>(c.areas.size()) - 1)));
  Pad(bits);
  return bits.bytes();
}

}  // namespace

// Chooses the map under which WriteTraffic files a location's info: the explicit group, else the
// smallest id among its map infos, else the first listed map. LocationInfo asks again to decide on
// map indexes, so both must get the same answer.
std::uint32_t TrafficGroupOf(const Traffic& t, const TrafficLocation& l) {
  if (l.group) return *l.group;
  if (!l.maps.empty()) {
    std::uint32_t smallest = l.maps.front().mapId;
    for (const TrafficMapInfo& m : l.maps) smallest = std::min(smallest, m.mapId);
    return smallest;
  }
  return t.mapIds.empty() ? 0 : t.mapIds.front();
}

Bytes WriteTraffic(const Traffic& t) {
  Layout layout;
  layout.mapCount = static_cast<std::uint32_t>(t.mapIds.size());
  Bytes labels;
  for (const TrafficLabelText& label : t.labels) {
    // The offset is that of the first string; a second string follows its terminator directly and
    // has no offset of its own.
    layout.labelOffsets.push_back(static_cast<std::uint32_t>(labels.size()));
    labels += label.text + '\0';
    if (label.second) labels += *label.second + '\0';
  }
  layout.labelsLength = static_cast<std::uint32_t>(labels.size());

  // Info tables: location infos group by group, then road and area infos.
  Bytes info;
  std::vector<std::uint32_t> groupOffsets;
  std::vector<std::vector<std::uint32_t>> locationOffsets(t.countries.size());
  for (std::size_t i = 0; i < t.countries.size(); ++i) locationOffsets[i].resize(t.countries[i].locations.size());
  // The map is the outer loop, so each group is one contiguous run across all countries, and a
  // single offset per map finds it. A location gets an info only if its group is among mapIds.
  for (std::uint32_t mapId : t.mapIds) {
    groupOffsets.push_back(static_cast<std::uint32_t>(info.size()));
    for (std::size_t ci = 0; ci < t.countries.size(); ++ci) {
      const TrafficCountry& c = t.countries[ci];
      for (std::size_t li = 0; li < c.locations.size(); ++li) {
        if (TrafficGroupOf(t, c.locations[li]) != mapId) continue;
        locationOffsets[ci][li] = static_cast<std::uint32_t>(info.size());
        info += LocationInfo(t, c, c.locations[li], layout);
      }
    }
  }
  struct Bases {
    std::array<std::uint32_t, 3> base{};
    std::array<std::uint32_t, 3> width{};
    std::vector<std::uint32_t> roadOffsets, areaOffsets;
  };
  std::vector<Bases> bases(t.countries.size());
  for (std::size_t ci = 0; ci < t.countries.size(); ++ci) {
    const TrafficCountry& c = t.countries[ci];
    Bases& b = bases[ci];
    b.base[1] = static_cast<std::uint32_t>(info.size());
    for (const TrafficRoad& r : c.roads) {
      // Road offsets are relative to the country's first road info, which keeps them small enough
      // for narrow table fields.
      b.roadOffsets.push_back(static_cast<std::uint32_t>(info.size()) - b.base[1]);
      info += RoadInfo(t, c, r, layout);
    }
  }
  for (std::size_t ci = 0; ci < t.countries.size(); ++ci) {
    const TrafficCountry& c = t.countries[ci];
    Bases& b = bases[ci];
    b.base[2] = static_cast<std::uint32_t>(info.size());
    for (const TrafficArea& a : c.areas) {
      b.areaOffsets.push_back(static_cast<std::uint32_t>(info.size()) - b.base[2]);
      info += AreaInfo(c, a, layout);
    }
  }
  for (std::size_t ci = 0; ci < t.countries.size(); ++ci) {
    Bases& b = bases[ci];
    const auto& offsets = locationOffsets[ci];
    // A country's location infos are spread over the map groups, so its base is the lowest offset
    // among them, not the place where writing began.
    b.base[0] = offsets.empty() ? 0 : *std::min_element(offsets.begin(), offsets.end());
    std::uint32_t widest[3] = {0, 0, 0};
    for (std::uint32_t o : offsets) widest[0] = std::max(widest[0], o - b.base[0]);
    for (std::uint32_t o : b.roadOffsets) widest[1] = std::max(widest[1], o);
    for (std::uint32_t o : b.areaOffsets) widest[2] = std::max(widest[2], o);
    // A given width wins over the smallest one that holds the largest relative offset.
    for (int k = 0; k < 3; ++k)
      b.width[k] = t.countries[ci].infoOffsetWidths[k] ? t.countries[ci].infoOffsetWidths[k] : TrafficByteWidth(widest[k]);
  }

  // Location tables.
  Bytes tables;
  std::vector<std::array<std::uint32_t, 3>> tableOffsets(t.countries.size());
  std::vector<std::array<std::uint32_t, 3>> recordSizes(t.countries.size());
  for (std::size_t ci = 0; ci < t.countries.size(); ++ci) {
    const TrafficCountry& c = t.countries[ci];
    const Bases& b = bases[ci];
    // Must agree with the records written below: id, info offset and, for locations, both
    // coordinates packed together. With an offset of 2 bytes and coordinates of 24 bits this is 2
    // + 2 + 6 = 10 bytes.
    recordSizes[ci] = {2 + b.width[0] + (2u * c.coordinateWidth + 7) / 8, 2 + b.width[1], 2 + b.width[2]};
    tableOffsets[ci][0] = static_cast<std::uint32_t>(tables.size());
    for (std::size_t li = 0; li < c.locations.size(); ++li) {
      LsbBits bits;
      bits.Put(c.locations[li].id, 16);
      bits.Put(locationOffsets[ci][li] - b.base[0], static_cast<int>(8 * b.width[0]));
      bits.Put(c.locations[li].x, c.coordinateWidth);
      bits.Put(c.locations[li].y, c.coordinateWidth);
      tables += bits.bytes();
    }
    tableOffsets[ci][1] = static_cast<std::uint32_t>(tables.size());
    for (std::size_t ri = 0; ri < c.roads.size(); ++ri) {
      Append(tables, c.roads[ri].id, 2);
      Append(tables, b.roadOffsets[ri], static_cast<int>(b.width[1]));
    }
    tableOffsets[ci][2] = static_cast<std::uint32_t>(tables.size());
    for (std::size_t ai = 0; ai < c.areas.size(); ++ai) {
      Append(tables, c.areas[ai].id, 2);
      Append(tables, b.areaOffsets[ai], static_cast<int>(b.width[2]));
    }
  }

  const std::uint32_t infoLength = static_cast<std::uint32_t>(info.size());
  const std::uint32_t tablesLength = static_cast<std::uint32_t>(tables.size());
  Bytes mapTable;
  for (std::size_t i = 0; i < t.mapIds.size(); ++i) {
    // groupOffsets was filled in the order of mapIds, so one index serves both. The entry size in
    // the header is this width plus 4.
    Append(mapTable, groupOffsets[i], static_cast<int>(TrafficByteWidth(infoLength)));
    Append(mapTable, t.mapIds[i], 4);
  }
  Bytes countries;
  std::size_t countrySize = 0;
  for (std::size_t ci = 0; ci < t.countries.size(); ++ci) {
    const TrafficCountry& c = t.countries[ci];
    LsbBits bits;
    bits.Put(c.extendedCode, 8);
    bits.Put(c.table, 6);
    bits.Put(c.code, 4);
    // Stored less one so that 5 bits cover widths from 1 to 32.
    bits.Put(c.coordinateWidth - 1u, 5);
    bits.Put(0, 1);
    // Keeps the upper boxWidth bits of a 32-bit coordinate: at width 24, 0x1C000000 becomes
    // 0x1C0000.
    for (std::int32_t v : c.box)
      bits.Put(static_cast<std::uint32_t>(t.boxWidth >= 32 ? v : v >> (32 - t.boxWidth)), t.boxWidth);
    Bytes record = bits.bytes();
    for (int k = 0; k < 3; ++k) {
      Append(record, tableOffsets[ci][k], static_cast<int>(TrafficByteWidth(tablesLength)));
      Append(record, recordSizes[ci][k], 2);
    }
    const Bases& b = bases[ci];
    // Three widths less one, two bits each: widths 2, 1 and 3 give 1 | 0 | 2 << 4 = 0x21.
    Append(record, (b.width[0] - 1) | ((b.width[1] - 1) << 2) | ((b.width[2] - 1) << 4), 1);
    for (int k = 0; k < 3; ++k) Append(record, b.base[k], static_cast<int>(TrafficByteWidth(infoLength)));
    // The last record's size stands for all, since the variable widths are file-wide; it stays 0
    // without countries.
    countrySize = record.size();
    countries += record;
  }

  // The fields set below end at byte 73, so the body never starts earlier, even with a shorter
  // header length.
  const std::uint32_t start = std::max<std::uint32_t>(t.headerLength, 73);
  Bytes out(start, '\0');
  PutCommonHeader(out, t.headerLength, "KORVEX TRF", 1, t.date);
  // These addresses must follow the same order as the concatenation in the return statement.
  const std::uint32_t labelsAt = start;
  const std::uint32_t infoAt = labelsAt + layout.labelsLength;
  const std::uint32_t tablesAt = infoAt + infoLength;
  const std::uint32_t mapsAt = tablesAt + tablesLength;
  const std::uint32_t countriesAt = mapsAt + static_cast<std::uint32_t>(mapTable.size());
  Put(out, 21, t.boxWidth, 1);
  Put(out, 22, t.linkIdWidth, 1);
  Put(out, 23, tablesAt, 4);
  Put(out, 27, tablesLength, 4);
  Put(out, 31, labelsAt, 4);
  Put(out, 35, layout.labelsLength, 4);
  Put(out, 41, infoAt, 4);
  Put(out, 45, infoLength, 4);
  Put(out, 49, countriesAt, 4);
  Put(out, 53, countrySize, 2);
  Put(out, 55, countries.size(), 4);
  Put(out, 59, mapsAt, 4);
  Put(out, 63, TrafficByteWidth(infoLength) + 4, 2);
  Put(out, 65, mapTable.size(), 4);
  Put(out, 69, t.flags, 4);
  return out + labels + info + tables + mapTable + countries;
}

// --- a generated product's traffic ---------------------------------------------------

namespace {
// Linear congruential generator with 32-bit wraparound. Next drops the low 8 bits, which vary
// least in such generators, and so gives 24-bit values. Below(0) returns 0 without advancing the
// state.
struct Lcg {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  std::uint32_t Below(std::uint32_t n) { return n ? Next() % n : 0; }
};
}  // namespace

// Choices by remainder of i make the cases occur at fixed places, and the generator fills in
// values. Adding, removing or moving a draw changes everything after it for a given seed.
Traffic GenerateTraffic(const std::vector<std::uint32_t>& mapIds, std::uint32_t locationsPerMap, int countryCount,
                        std::uint32_t seed) {
  Traffic t;
  t.mapIds = mapIds;
  // Sorted so that the next map in the list has the higher id, which keeps a location that also
  // names it in the group of its first map.
  std::sort(t.mapIds.begin(), t.mapIds.end());
  // Bit 0 stores road indexes without the shift by two, and bit 1 lets the size field of map infos
  // count.
  t.flags = 3 | (4u << 2);  // extended road flags of 4 bits
  Lcg rng{seed};
  // Plain labels, road main labels (one string) and two-string road main
  // labels are kept apart, as a file's roads and locations keep them.
  const std::uint32_t plain = 40 + locationsPerMap, mains = 20, twoString = 10;
  for (std::uint32_t i = 0; i < plain; ++i) t.labels.push_back({"Junction " + std::to_string(i), {}});
  for (std::uint32_t i = 0; i < mains; ++i) t.labels.push_back({"Ring road " + std::to_string(i), {}});
  for (std::uint32_t i = 0; i < twoString; ++i)
    t.labels.push_back({"E" + std::to_string(i), "Route " + std::to_string(i)});
  // The entries are braced lists, whose elements are evaluated left to right, so the label is
  // drawn before the language.
  auto labels = [&](std::uint32_t from, std::uint32_t count, int n) {
    TrafficLabelList list;
    list.code = static_cast<std::uint8_t>(rng.Below(4));
    for (int i = 0; i < n; ++i)
      list.entries.push_back({from + rng.Below(count),
                              static_cast<std::uint8_t>(list.code ? rng.Below(1u << (2 * list.code)) : 0)});
    return list;
  };
  // The cap keeps the location ids, which run from 1 to perCountry, within 16 bits. Without maps
  // it is 0 and the location loop does not run.
  const std::uint32_t perCountry = std::min<std::uint32_t>(locationsPerMap * static_cast<std::uint32_t>(mapIds.size()), 60000);
  for (int ci = 0; ci < countryCount; ++ci) {
    TrafficCountry c;
    // Codes run from 1 to 15 and then start again in the next table: country 15 gets code 1 in
    // table 1.
    c.code = static_cast<std::uint8_t>(1 + ci % 15);
    c.table = static_cast<std::uint8_t>(ci / 15);
    c.extendedCode = static_cast<std::uint8_t>(0xE0 + ci);
    c.coordinateWidth = 24;
    c.box = {0x1C000000, 0x03000000, 0x1B000000, 0x02000000};
    const std::uint32_t areas = 4 + perCountry / 50, roads = 2 + perCountry / 8;
    // Location ids in a shuffled order, so the trimmed tables are sorted anew.
    std::vector<std::uint16_t> ids(perCountry);
    for (std::uint32_t i = 0; i < perCountry; ++i) ids[i] = static_cast<std::uint16_t>(i + 1);
    // Shuffles from the end, swapping each place with one at or before it, so every id stays
    // unique.
    for (std::uint32_t i = perCountry; i > 1; --i) std::swap(ids[i - 1], ids[rng.Below(i)]);
    for (std::uint32_t i = 0; i < perCountry; ++i) {
      TrafficLocation l;
      l.id = ids[i];
      l.x = rng.Below(1u << 24);
      l.y = rng.Below(1u << 24);
      // Locations go to the maps in consecutive runs of locationsPerMap.
      const std::size_t m = (i / std::max<std::uint32_t>(locationsPerMap, 1)) % t.mapIds.size();
      auto mapInfo = [&](std::uint32_t id) {
        TrafficMapInfo info;
        info.mapId = id;
        info.direction = static_cast<std::uint8_t>(rng.Below(2));
        info.linkId = rng.Below(1u << t.linkIdWidth);
        info.asegStart = rng.Below(16);
        info.asegEnd = rng.Below(16);
        for (auto& b : info.box) b = rng.Below(64);
        return info;
      };
      // Every eleventh location has no map info and so falls to the first map's group. Others may
      // add a record for the next map, which forces map indexes, or a second one for the same map.
      if (i % 11 != 10) {
        l.maps.push_back(mapInfo(t.mapIds[m]));
        if (i % 7 == 3 && m + 1 < t.mapIds.size()) l.maps.push_back(mapInfo(t.mapIds[m + 1]));
        if (i % 13 == 5) l.maps.push_back(mapInfo(t.mapIds[m]));
      }
      if (i % 2 == 0) l.labels = labels(0, plain, 1 + static_cast<int>(rng.Below(2)));
      if (i % 4 == 1) l.area = rng.Below(areas);
      if (i % 5 == 2) l.road = rng.Below(roads);
      // Offsets run along chains of neighbours, now and then to a far one.
      if (i % 3 == 0 && i + 1 < perCountry) l.first = i % 97 == 0 ? rng.Below(perCountry) : i + 1;
      // The first such i is 4, so i - 1 cannot wrap.
      if (i % 9 == 4) l.second = i - 1;
      c.locations.push_back(l);
    }
    for (std::uint32_t i = 0; i < roads; ++i) {
      TrafficRoad r;
      r.id = static_cast<std::uint16_t>(1 + i);
      // These roads take their main label from the two-string pool and mark it with bit 0 of the
      // extended flags. A multiple of 6 also passes the i % 3 test below, so the label is always
      // there.
      const bool twoStrings = i % 6 == 0;
      if (i % 3 != 2) r.main = twoStrings ? labels(plain + mains, twoString, 1) : labels(plain, mains, 1);
      if (i % 5 == 0) r.second = labels(0, plain, 1);
      if (i % 10 == 0) r.third = labels(0, plain, 1);
      if (i % 2 == 0) r.firstRoad = rng.Below(roads);
      if (i % 4 == 1) r.secondRoad = rng.Below(roads);
      if (i % 3 == 0) r.location = rng.Below(perCountry);
      r.extension = i % 2 == 0 || twoStrings;
      if (r.extension) {
        // The parent is an earlier road, so parent chains cannot form a loop.
        if (i % 4 == 0 && i > 0) r.parent = rng.Below(i);
        if (i % 8 == 0) r.extension1 = labels(0, plain, 1);
        if (i % 16 == 0) r.extension2 = labels(0, plain, 2);
        // At most 1 | 7 << 1 = 15, which fits the 4 bits announced in t.flags.
        if (twoStrings) r.extendedFlags = 1 | (rng.Below(8) << 1);
        else if (i % 4 == 2) r.extendedFlags = rng.Below(8) << 1;
      }
      c.roads.push_back(r);
    }
    for (std::uint32_t i = 0; i < areas; ++i) {
      TrafficArea a;
      a.id = static_cast<std::uint16_t>(areas - i);  // descending: renumbering reverses them
      a.corners = {rng.Below(1u << 24), rng.Below(1u << 24), rng.Below(1u << 24), rng.Below(1u << 24)};
      if (i % 2 == 0) a.labels = labels(0, plain, 1);
      // As with roads, a parent comes earlier in the list, which rules out loops.
      if (i > 0 && i % 3 != 0) a.parent = rng.Below(i);
      c.areas.push_back(a);
    }
    t.countries.push_back(c);
  }
  return t;
}

}  // namespace mapkit
