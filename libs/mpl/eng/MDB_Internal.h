#pragma once
// Helpers shared by the engine's source files: little-endian field access,
// the common subfile header, and the byte-wise decoders of variable-length
// numbers and paired values used by every reader discipline.

#include <cstdint>
#include <cstring>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mdb::impl {

inline std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t U24(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}
inline std::uint32_t U32(const std::uint8_t* p) {
  return U24(p) | (std::uint32_t{p[3]} << 24);
}
inline std::int16_t S16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
inline std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
// A signed 24-bit coordinate turned into map units (shifted left by 8).
inline std::int32_t MapUnits24(const std::uint8_t* p) {
  return static_cast<std::int32_t>(U24(p) << 8);
}

// Record count of a section: length / record size, 0 without a record size.
inline std::uint32_t RecordCount(std::uint32_t length, std::uint32_t recordSize) {
  return recordSize ? length / recordSize : 0;
}

// Common header of a subfile: the ten-byte type string at 2 and the format
// word at 12.
inline bool HasType(const std::uint8_t* header, const char* type) {
  return std::memcmp(header + 2, type, 10) == 0;
}
inline std::uint16_t FormatWord(const std::uint8_t* header) { return U16(header + 12); }
MDB_date_type CreationDate(const std::uint8_t* header);

// Reads the length word of a header at `base`, then min(length, cap) bytes
// of it into `buf`, which is cleared first: fields beyond the header read 0.
int ReadHeader(MDB_file_hndl_type file, std::uint32_t base, std::uint8_t* buf, std::uint32_t cap,
               std::uint16_t* length);

// The TRE header at its sub-offset: what exists of its first 207 bytes; fails
// only when that does not cover the header length.
int ReadTreHeader(const MDB_work_area_tag_type* ctx, std::uint8_t* h, std::uint16_t* length);

// Lists the types of one kind at the current level (classic overview, then
// extended), filtered by `filter` (none: every type).
int ListTypes(MDB_work_area_tag_type* ctx, MDB_kind_type kind,
              const mpl::FeatureTypeFilter_t* filter, std::uint16_t* types,
              std::uint32_t capacity, std::uint32_t* count, std::uint32_t* masks,
              MDB_category_item_type* items, std::uint32_t item_capacity,
              std::uint32_t* item_count);

// Point lists of line and area records: the first point (the list made when
// needed, bounds set to it) and further points, the list growing by doubling.
int SetFirstPoint(MDB_poly_type* poly, scposn_type first);
int AppendPoint(MDB_poly_type* poly, scposn_type p);

// centre + delta in units of a level of `bits` bits.
inline std::int32_t AddLevelDelta(std::int32_t centre, std::int32_t delta, std::uint8_t bits) {
  const std::uint32_t d = static_cast<std::uint32_t>(delta) << (32 - bits);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(centre) + d);
}

inline bool IsOpen(const MDB_file_hndl_type& file) { return file.ops != nullptr; }
inline void CloseSlot(MDB_file_hndl_type* slot) {
  if (IsOpen(*slot)) MDB_file_close(slot);
}

// Typed front of MDB_malloc / MDB_free.
template <typename T>
T* AllocBlock(T*& block, std::size_t count) {
  void* p = nullptr;
  MDB_malloc(count * sizeof(T), &p, 1);
  block = static_cast<T*>(p);
  return block;
}
template <typename T>
void FreeBlock(T*& block) {
  void* p = block;
  MDB_free(&p);
  block = nullptr;
}

// The links of a routing node from file position `at` (inside NOD section
// 1): per link a flag byte (bit 7 the last link, bit 2 continues along the
// same road, bit 3 a road tag follows), the target node in three bytes
// (0xFFFFFF none), the road tag in three bytes, and in the extended form a
// 32-bit second flag word. More links than `capacity` is status 2.
int ReadNodLinks(const MDB_nod_info_type* nod, std::uint64_t at, bool extended,
                 MDB_nod_link_type* links, std::uint32_t capacity, std::uint32_t* count);

// sqrt(dx^2 + dy^2) of 64-bit differences, saturating at 0xFFFFFFFF.
std::uint32_t Hypot(std::int64_t dx, std::int64_t dy);
// Longitude difference b - a across 180 degrees (the shorter way).
inline std::int32_t LonDelta(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a));
}

// Lead bytes of the double-byte code pages of map texts.
inline bool IsDoubleByteLead(std::uint16_t code_page, std::uint8_t b) {
  if (code_page == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  if (code_page == 936 || code_page == 949 || code_page == 950) return b >= 0x81 && b <= 0xFE;
  return false;
}

// Makes sure a packed road record knows its routing-node group and its
// index in that group.
int LocatePackedRoad(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road);

// Variable-length number from a byte source: next(&byte) returns a status.
template <typename Next>
int DecodeVarnum(Next&& next, std::uint32_t* value) {
  std::uint8_t b[4] = {};
  if (int st = next(&b[0])) return st;
  int more = (b[0] & 1) ? 0 : (b[0] & 2) ? 1 : (b[0] & 4) ? 2 : 3;
  for (int i = 1; i <= more; ++i)
    if (int st = next(&b[i])) return st;
  std::uint32_t rest = std::uint32_t{b[1]} | (std::uint32_t{b[2]} << 8) | (std::uint32_t{b[3]} << 16);
  switch (more) {
    case 0: *value = b[0] >> 1; break;
    case 1: *value = (b[0] >> 2) | (rest << 6); break;
    default: *value = (b[0] >> 3) | (rest << 5); break;
  }
  return MDB_OK;
}

// Paired value (x, y) of 1 to 3 bytes.
template <typename Next>
int DecodePair(Next&& next, std::uint32_t* x, std::uint32_t* y, std::uint32_t* yWidth) {
  std::uint8_t b0 = 0, b1 = 0, b2 = 0;
  if (int st = next(&b0)) return st;
  if (!(b0 & 1)) {
    *x = b0 >> 3;
    *y = (b0 >> 1) & 3;
    *yWidth = 2;
    return MDB_OK;
  }
  if (int st = next(&b1)) return st;
  if (!(b0 & 2)) {
    *y = b0 >> 2;
    *x = b1;
    *yWidth = 6;
    return MDB_OK;
  }
  if (int st = next(&b2)) return st;
  std::uint32_t w = b1 | (std::uint32_t{b2} << 8);
  *y = (b0 >> 2) | ((w & 0xF) << 6);
  *x = w >> 4;
  *yWidth = 10;
  return MDB_OK;
}

// The file offset of a byte of the current subdivision's object data.
inline std::int64_t DataPos(const MDB_work_area_tag_type* ctx, std::uint32_t pos) {
  return std::int64_t{ctx->rgn.data_offset} + ctx->subdiv.rgn_offset + pos;
}

// A coordinate of a subdivision's centre moved by a delta given in units of
// the level (bits is the level's number of significant bits).
inline std::int32_t AddDelta(std::int32_t centre, std::int16_t delta, std::uint8_t bits) {
  const std::uint32_t d = static_cast<std::uint32_t>(static_cast<std::int32_t>(delta)) << (32 - bits);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(centre) + d);
}

// The first offset past a section.
inline std::uint32_t End(const MDB_section_cursor_type& c) { return c.start + c.length; }

// The road-index searches for street names: the short (0x800006) and full
// (0x800000) texts of a label, and the range of index entries [first, last]
// equal to them. Without `twoStage` only the whole short text is compared;
// with it the short forms over the longer length and then the full forms,
// both sides' full texts shield-normalised with `normalise`.
constexpr std::uint32_t kStreetText = 152;
// The address walks stop after this many intervals of a road.
constexpr std::uint32_t kMostAddressIntervals = 1024;

// A point with the node-candidate mark (bit 0 of the latitude) cleared.
inline scposn_type WithoutNodeMark(scposn_type p) {
  p.lat &= ~1;
  return p;
}
int ReadStreetTexts(MDB_work_area_tag_type* ctx, std::int32_t label, char* shortText, char* fullText);
int FindRoadIndexRange(MDB_work_area_tag_type* ctx, const char* shortText, const char* fullText, bool twoStage,
                       bool normalise, std::int32_t first, std::int32_t last, std::int32_t* at, std::int32_t* count);

}  // namespace mdb::impl
