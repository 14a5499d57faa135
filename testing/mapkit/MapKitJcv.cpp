/*
 * Serialises junction views in two stages. WriteJcvRecords packs one road's records into a byte
 * string, which the caller stores in JcvRoad::records; WriteJcv joins those strings, packs the
 * items that point into them and puts header and index in front. The record strings come first
 * because their total length per map decides how wide that map's item offsets are. Bit fields go
 * through PutBitsLsb, least significant bit first.
 */
#include "mapkit/MapKitJcv.h"

#include "mapkit/MapKitRoadTables.h"

#include <algorithm>
#include <cstring>

namespace mapkit {
namespace {

// The sum of the field widths appended per map at the end of WriteJcv; the two must change
// together.
constexpr int kJcvEntrySize = 4 + 3 + 1 + 2 + 4 + 4;

// Bits are only ever set, never cleared, so each position may be written once. Value 5 in 3 bits
// at bit 6 sets bit 6 of byte 0 and bit 0 of byte 1.
void PutBitsLsb(Bytes& b, std::uint64_t bit, std::uint64_t value, int n) {
  for (int i = 0; i < n; ++i, ++bit) {
    const std::size_t at = static_cast<std::size_t>(bit / 8);
    if (b.size() <= at) b.resize(at + 1, '\0');
    if ((value >> i) & 1) b[at] = static_cast<char>(b[at] | (1 << (bit % 8)));
  }
}

int WidthOf(std::uint64_t v) {
  int n = 0;
  while (v != 0) ++n, v >>= 1;
  return n;
}

// The bytes may start at any bit, as the fields before them need not end on a byte; bit moves on
// past them.
void PutVarnumBits(Bytes& b, std::uint64_t& bit, std::uint32_t v) {
  Bytes bytes;
  AppendNetSize(bytes, v);
  for (char c : bytes) {
    PutBitsLsb(b, bit, static_cast<std::uint8_t>(c), 8);
    bit += 8;
  }
}

}  // namespace

Bytes WriteJcvRecords(const std::vector<JcvRecord>& records, std::uint8_t flagBytes) {
  Bytes out;
  // Bit 0 tells that records follow, the bits above hold flagBytes - 1: two flag bytes with
  // records give 3.
  Append(out, (records.empty() ? 0 : 1) | ((flagBytes - 1) << 1), 1);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const JcvRecord& r = records[i];
    Bytes body;
    std::uint64_t bit = 0;
    // Kind 1 with 2 elements in the last record gives 1 + 8 + 0x80 = 0x89. The further count
    // starts at bit 8, so it is lost when flagBytes is 1.
    const std::uint32_t flags = (r.kindBits & 3) | ((r.elementCount & 0x1F) << 2) |
                                (i + 1 == records.size() ? 0x80 : 0) | ((r.furtherCount & 0x1Fu) << 8);
    PutBitsLsb(body, bit, flags, 8 * flagBytes);
    bit += 8u * flagBytes;
    PutBitsLsb(body, bit, r.node, 24);
    bit += 24;
    PutBitsLsb(body, bit, r.direction ? 1 : 0, 1);
    bit += 1;
    if (r.kindBits & 1)
      for (std::uint32_t p : r.position) PutVarnumBits(body, bit, p / 16);
    std::uint32_t fieldBits = 0;
    for (const auto& f : r.elementFields) fieldBits += f.second;
    const std::uint32_t length = r.elementFields.empty() ? r.elementBits : fieldBits;
    if (r.elementCount != 0) PutVarnumBits(body, bit, length);
    if (r.elementFields.empty()) {
      // elements holds 64 bits, so elementBits must not exceed 64; longer lists need
      // elementFields.
      for (std::uint32_t k = 0; k < r.elementBits; ++k, ++bit) PutBitsLsb(body, bit, (r.elements >> k) & 1, 1);
    } else {
      for (const auto& [value, width] : r.elementFields)
        for (std::uint32_t k = 0; k < width; ++k, ++bit) PutBitsLsb(body, bit, (value >> k) & 1, 1);
    }
    body.resize(static_cast<std::size_t>((bit + 7) / 8) + r.padBytes, '\0');
    // A size override changes only the number written; the body keeps its real length.
    AppendNetSize(out, r.size.value_or(static_cast<std::uint32_t>(body.size())));
    out += body;
  }
  return out;
}

Bytes WriteJcv(const Jcv& jcv) {
  std::vector<JcvMap> maps = jcv.maps;
  std::sort(maps.begin(), maps.end(), [](const JcvMap& a, const JcvMap& b) { return a.mapId < b.mapId; });
  // Record lists first, to know each map's record positions.
  Bytes records, items;
  std::vector<std::uint32_t> q(maps.size() + 1), p(maps.size() + 1);
  std::vector<std::vector<std::uint32_t>> offsets(maps.size());
  for (std::size_t m = 0; m < maps.size(); ++m) {
    std::sort(maps[m].roads.begin(), maps[m].roads.end(),
              [](const JcvRoad& a, const JcvRoad& b) { return a.road < b.road; });
    q[m] = static_cast<std::uint32_t>(records.size());
    for (const JcvRoad& r : maps[m].roads) {
      // Offsets count from the start of the map's own lists, which keeps them narrow.
      offsets[m].push_back(static_cast<std::uint32_t>(records.size()) - q[m]);
      records += r.records;
    }
  }
  q[maps.size()] = static_cast<std::uint32_t>(records.size());
  std::vector<int> itemBits(maps.size());
  std::uint64_t bit = 0;
  for (std::size_t m = 0; m < maps.size(); ++m) {
    const int roadBits = maps[m].roadBitsCode + 9;
    // Lists of 300 bytes in total need 9 bits; with road code 3, which is 12 bits, an item takes
    // 21.
    const int recordBits = WidthOf(q[m + 1] - q[m]);
    itemBits[m] = roadBits + recordBits;
    // A position in bits, not bytes: items of successive maps follow without padding.
    p[m] = static_cast<std::uint32_t>(bit);
    for (std::size_t k = 0; k < maps[m].roads.size(); ++k) {
      // The road must not be below baseRoad, and the difference must fit roadBits, as higher bits
      // are dropped.
      PutBitsLsb(items, bit, maps[m].roads[k].road - maps[m].baseRoad, roadBits);
      PutBitsLsb(items, bit + roadBits, offsets[m][k], recordBits);
      bit += static_cast<std::uint64_t>(itemBits[m]);
    }
  }
  items.resize(static_cast<std::size_t>((bit + 7) / 8), '\0');

  const std::uint32_t indexOffset = 94;
  const std::uint32_t itemArea = indexOffset + static_cast<std::uint32_t>(maps.size() * kJcvEntrySize);
  const std::uint32_t recordArea = itemArea + static_cast<std::uint32_t>(items.size());
  Bytes out(94, '\0');
  // Only the written field varies; the layout itself keeps to 94 bytes.
  Put(out, 0, jcv.headerLength, 2);
  std::memcpy(&out[2], jcv.type.data(), std::min<std::size_t>(jcv.type.size(), 10));
  Put(out, 12, jcv.version, 2);
  std::memcpy(&out[21], jcv.ident, 12);
  Put(out, 33, indexOffset, 4);
  Put(out, 37, kJcvEntrySize, 2);
  Put(out, 39, maps.size() * kJcvEntrySize, 4);
  Put(out, 43, 0, 1);  // one-byte item-width field
  Put(out, 47, jcv.dataOffset, 4);
  Put(out, 51, jcv.dataShift, 1);
  Put(out, 55, jcv.dataCount, 4);
  Put(out, 60, itemArea, 4);
  Put(out, 64, 4, 4);
  Put(out, 68, recordArea, 4);
  Put(out, 72, 4, 4);
  Put(out, 76, jcv.listHeaderBytes - 1u, 4);
  // out is exactly indexOffset bytes long here, so the appended entries land where the header
  // says.
  for (std::size_t m = 0; m < maps.size(); ++m) {
    Append(out, maps[m].mapId, 4);
    Append(out, maps[m].baseRoad, 3);
    Append(out, maps[m].roadBitsCode & 0x0F, 1);
    Append(out, static_cast<std::uint64_t>(itemBits[m]), 2);
    Append(out, p[m], 4);
    Append(out, q[m], 4);
  }
  return out + items + records;
}

}  // namespace mapkit
