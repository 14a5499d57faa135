// Subfile headers: TRE, RGN, LBL, NET, NOD and MAR. Every header is read into
// a cleared buffer of its meaningful size, so an optional field that the
// header length does not reach reads 0; each field is used only when the
// header length reaches it. Section offsets are file positions and are kept
// as stored (inside the container they are container positions).

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// How many bytes of each header are read at most. A buffer must cover the highest byte parsed from
// it: the last LBL words start at 486 and take 12 bytes, which gives 498.
constexpr std::uint32_t kTreRead = 207;
constexpr std::uint32_t kRgnRead = 125;
constexpr std::uint32_t kLblRead = 498;
constexpr std::uint32_t kNetRead = 100;
constexpr std::uint32_t kNodRead = 128;
constexpr std::uint32_t kMarRead = 37;
// The parsed part of a MAR record: its last field is the four option bytes at 88, which end at 92.
constexpr std::uint32_t kMarRecord = 92;

// Decodes a 14-byte descriptor: offset, length, 16-bit record size and flag word. The count is
// derived from length and record size, not stored.
MDB_lbl_section_type Section(const std::uint8_t* h, std::uint32_t at) {
  MDB_lbl_section_type s{};
  s.offset = U32(h + at);
  s.length = U32(h + at + 4);
  s.record_size = U16(h + at + 8);
  s.count = RecordCount(s.length, s.record_size);
  s.flags = U32(h + at + 10);
  return s;
}

// Takes 11 bytes at `at`. The section length is used only for the count and is not kept. With
// 2-byte records, a length of 200000 gives 100000 records, kept as 65535.
MDB_overview_type Overview(const std::uint8_t* h, std::uint32_t at, std::uint8_t* option) {
  MDB_overview_type o{};
  o.offset = U32(h + at);
  o.record_size = U16(h + at + 8);
  // The count is kept in 16 bits; a larger section is cut to what it can
  // count, which only shortens the reads over it.
  o.count = static_cast<std::uint16_t>(std::min<std::uint32_t>(
      RecordCount(U32(h + at + 4), o.record_size), 0xFFFF));
  *option = h[at + 10] & 0x3F;
  return o;
}

}  // namespace

namespace mdb::impl {

// Reads the TRE header at its sub-offset: whatever exists of its first 207
// bytes. Fails only when the bytes read do not cover the header length (as
// far as the 207 bytes go).
int ReadTreHeader(const MDB_work_area_tag_type* ctx, std::uint8_t* h, std::uint16_t* length) {
  // Unlike ReadHeader, this reads up to 207 bytes even when the header is shorter. Bytes past the
  // header's end can then be whatever follows it in the file, which is why the optional blocks are
  // tested against the length and not against zero.
  std::memset(h, 0, kTreRead);
  const std::int64_t size = MDB_file_size(ctx->tre.file);
  const std::int64_t left = size - ctx->tre_sub_offset;
  // The length word needs two bytes. A failed size query returns -1 and ends here too.
  if (left < 2) return MDB_FAIL;
  const auto avail = static_cast<std::uint32_t>(std::min<std::int64_t>(left, kTreRead));
  if (int st = MDB_file_read(ctx->tre.file, ctx->tre_sub_offset, h, avail)) return st;
  *length = U16(h);
  // A header of 188 bytes with only 150 left in the file fails. One of 300 bytes passes if 207 are
  // there, since nothing beyond them is parsed.
  if (avail < std::min<std::uint32_t>(*length, kTreRead)) return MDB_FAIL;
  return MDB_OK;
}

}  // namespace mdb::impl

// ---------------------------------------------------------------------------
// TRE
// ---------------------------------------------------------------------------

int MDB_tre_read_header(MDB_work_area_tag_type* ctx, std::uint32_t* map_id) {
  // Fills the level tables that other readers build on: the NET reader derives its level index
  // from `first_subdiv`, so this has to run before it.
  MDB_tre_info_type& tre = ctx->tre;
  if (int st = MDB_open_subfile(&tre.file, ctx->map_name, ".TRE", ctx->user_data,
                                &ctx->tre_sub_offset))
    return st;
  std::uint8_t h[kTreRead];
  std::uint16_t hlen = 0;
  if (int st = ReadTreHeader(ctx, h, &hlen)) return st;
  const std::uint16_t format = FormatWord(h);
  // TRE is the one header here that accepts a second format word, 0x8001; the others take only 1.
  if (!HasType(h, "KORVEX TRE") || (format != 1 && format != 0x8001)) return MDB_FAIL;
  tre.header_length = hlen;
  tre.created = CreationDate(h);

  // Levels section: at most nine records of 4 bytes. A level number above 8,
  // a second record of one level, a resolution outside 1..24 or more
  // subdivisions than 16-bit numbers can count make the header bad.
  const std::uint32_t levelsOffset = U32(h + 33);
  // Only the low 16 bits of the section length count, and an incomplete last record is dropped. 36
  // bytes give nine records; 40 give ten, which are refused before the read, so `levels` cannot
  // overflow.
  const std::uint32_t levelRecords = (U32(h + 37) & 0xFFFF) / 4;
  if (levelRecords > MDB_LEVELS) return MDB_FAIL;
  std::uint8_t levels[MDB_LEVELS * 4] = {};
  if (levelRecords > 0)
    if (int st = MDB_file_read(tre.file, levelsOffset, levels, levelRecords * 4)) return st;

  ctx->bounds.north = MapUnits24(h + 21);
  ctx->bounds.east = MapUnits24(h + 24);
  ctx->bounds.south = MapUnits24(h + 27);
  ctx->bounds.west = MapUnits24(h + 30);
  // Equal edges would describe a map of zero width, so east is moved back by one. The subtraction
  // is unsigned because the lowest signed value would overflow.
  if (ctx->bounds.west == ctx->bounds.east)
    ctx->bounds.east = static_cast<std::int32_t>(static_cast<std::uint32_t>(ctx->bounds.east) - 1);

  *map_id = hlen > 116 ? U32(h + 116) & 0x0FFFFFFF : MDB_map_id_from_name(ctx->map_name, &tre.created);

  tre.subdiv_offset = U32(h + 41);
  tre.subdiv_total = 0;
  // All bits start set, and a level record with a clear top bit removes its level's bit. Records
  // with first bytes 0x82 and 0x01 leave 0xFFFD. Levels without a record keep their bit.
  tre.level_mask = 0xFFFF;
  // Lowest and highest start crossed, 8 and 0, so the first record sets both. With no records they
  // stay crossed, which the select-bits step at the end takes as no levels present.
  tre.lowest_level = 8;
  tre.highest_level = 0;
  std::uint16_t counts[MDB_LEVELS] = {};
  bool seen[MDB_LEVELS] = {};
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i < levelRecords; ++i) {
    const std::uint8_t* r = levels + 4 * i;
    const int number = r[0] & 0x7F;
    const std::uint8_t bits = r[1];
    // This test must come before the number is used as an index: the seven-bit field can hold up
    // to 127.
    if (number >= MDB_LEVELS || seen[number] || bits < 1 || bits > 24) return MDB_FAIL;
    seen[number] = true;
    counts[number] = U16(r + 2);
    total += counts[number];
    // Both tables start with the same resolution. The section at byte 188 may later replace values
    // in `select_bits` only.
    tre.level_bits[number] = tre.select_bits[number] = bits;
    if (!(r[0] & 0x80)) tre.level_mask &= static_cast<std::uint16_t>(~(1u << number));
    tre.lowest_level = std::min<std::uint8_t>(tre.lowest_level, static_cast<std::uint8_t>(number));
    tre.highest_level = std::max<std::uint8_t>(tre.highest_level, static_cast<std::uint8_t>(number));
  }
  // The sum is kept in 32 bits, where nine 16-bit counts cannot overflow, so the test sees the
  // true total.
  if (total > 0xFFFF) return MDB_FAIL;
  tre.subdiv_total = static_cast<std::uint16_t>(total);
  // Subdivisions are numbered from 1, the least detailed level first.
  std::uint32_t next = 1;
  // With 1 subdivision at level 2, 4 at level 1 and 10 at level 0, the first numbers are 1, 2 and
  // 6. A level without subdivisions gets no number here; 0 in its entry is what the NET reader
  // takes as absent.
  for (int level = MDB_LEVELS - 1; level >= 0; --level)
    if (counts[level]) {
      tre.first_subdiv[level] = static_cast<std::uint16_t>(next);
      next += counts[level];
    }

  if (hlen > 63) {
    tre.flags = U32(h + 63);
    // Bits 18-25 give a number from 0 to 255 and bit 26 adds 64: a field of 20 with bit 26 set
    // gives 84.
    tre.derived_a = static_cast<std::uint16_t>(((tre.flags >> 18) & 0xFF) +
                                               ((tre.flags & (1u << 26)) ? 64 : 0));
    tre.derived_b = static_cast<std::uint8_t>((tre.flags >> 13) & 0x1F);
  }
  if (hlen > 74) tre.line_overview = Overview(h, 74, &tre.line_option);
  if (hlen > 88) tre.area_overview = Overview(h, 88, &tre.area_option);
  if (hlen > 112) tre.point_overview = Overview(h, 102, &tre.point_option);

  // Maps created in 2000 or earlier never get extended sections from this reader, however long
  // their header is.
  if (tre.created.year > 2000) {
    if (hlen > 134) {
      tre.ext_offset = U32(h + 124);
      tre.ext_record_size = U16(h + 132);
      if (tre.ext_record_size) {
        // Record k covers subdivision first + k; the last record only closes
        // the one before it. More records than subdivisions are cut back so
        // that the first covered subdivision stays a valid number.
        const std::uint32_t records = U32(h + 128) / tre.ext_record_size;
        // With 100 subdivisions and 41 records, 40 are covered and the first is 61, so the range
        // ends at 100. With 150 records the count is cut to 100 and the first becomes 1. No
        // records at all leaves the fields alone, which also keeps `records - 1` from wrapping.
        if (records > 0) {
          const std::uint32_t minusOne = std::min(records - 1, total);
          tre.ext_count = static_cast<std::uint16_t>(minusOne);
          tre.ext_first_subdiv = static_cast<std::uint16_t>(total - minusOne + 1);
        }
      }
      tre.ext_flags = U32(h + 134);
    }
    if (hlen > 148) {
      // The three tables lie back to back as lines, areas, points and share one record size. With
      // offset 1000, size 4, 10 lines and 5 areas, the areas start at 1040 and the points at 1060.
      // Only the low 12 bits of each count word are used.
      const std::uint32_t offset = U32(h + 138);
      const std::uint16_t size = U16(h + 146);
      const auto nLines = static_cast<std::uint16_t>(U16(h + 148) & 0xFFF);
      const auto nAreas = static_cast<std::uint16_t>(U16(h + 150) & 0xFFF);
      const auto nPoints = static_cast<std::uint16_t>(U16(h + 152) & 0xFFF);
      tre.ext_lines = {offset, nLines, size};
      tre.ext_areas = {offset + std::uint32_t{nLines} * size, nAreas, size};
      tre.ext_points = {tre.ext_areas.offset + std::uint32_t{nAreas} * size, nPoints, size};
    }
  }
  if (hlen > 206) tre.byte206 = h[206];
  tre.reserved = 0;

  // One map product marks itself by this date, map id field and word 69.
  if (tre.created.year == 2001 && tre.created.month == 2 && tre.created.day == 2 &&
      U32(h + 116) != 0x206EFE && U16(h + 69) == 11) {
    // These values replace the ones derived from the flag word, so this step has to stay after it.
    tre.derived_a = 71;
    tre.derived_b = 6;
    tre.special_product = 1;
  }

  if (hlen > 198) {
    const std::uint32_t offset = U32(h + 188);
    const std::uint32_t length = U32(h + 192);
    const std::uint16_t size = U16(h + 196);
    // The number of levels from lowest to highest, gaps included: 1 to 4 gives 4. Limiting the
    // entries to it keeps `lowest_level + i` inside the level tables whatever length the file
    // states.
    const std::uint32_t present =
        tre.highest_level >= tre.lowest_level ? tre.highest_level - tre.lowest_level + 1 : 0;
    const std::uint32_t entries = std::min(size ? length / size : length, present);
    for (std::uint32_t i = 0; i < entries; ++i) {
      std::uint8_t b = 0;
      if (int st = MDB_file_read(tre.file, std::int64_t{offset} + std::int64_t{i} * size, &b, 1))
        return st;
      // A zero byte means no replacement, and the level keeps the bits from its own record.
      if (b) tre.select_bits[tre.lowest_level + i] = b;
    }
  }
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// RGN
// ---------------------------------------------------------------------------

int MDB_rgn_read_header(MDB_work_area_tag_type* ctx) {
  MDB_rgn_info_type& rgn = ctx->rgn;
  if (int st = MDB_open_subfile(&rgn.file, ctx->map_name, ".RGN", ctx->user_data,
                                &ctx->rgn_sub_offset))
    return st;
  std::uint8_t h[kRgnRead];
  std::uint16_t hlen = 0;
  if (int st = ReadHeader(rgn.file, ctx->rgn_sub_offset, h, kRgnRead, &hlen)) return st;
  if (!HasType(h, "KORVEX RGN") || FormatWord(h) != 1) return MDB_FAIL;
  rgn.header_length = hlen;
  rgn.data_offset = U32(h + 21);
  rgn.data_length = U32(h + 25);
  // Three descriptors of seven words follow each other at 29, 57 and 85, in the order areas,
  // lines, points. If the header ends at 105, inside the last one, its remaining words read 0 from
  // the cleared buffer.
  if (hlen >= 105) {
    MDB_rgn_ext_section_type* parts[] = {&rgn.ext_areas, &rgn.ext_lines, &rgn.ext_points};
    for (int i = 0; i < 3; ++i) {
      const std::uint8_t* d = h + 29 + 28 * i;
      *parts[i] = {U32(d), U32(d + 4), U32(d + 8), U32(d + 12), U32(d + 16), U32(d + 20),
                   U32(d + 24)};
    }
  }
  if (hlen >= 113) {
    rgn.fifth_offset = U32(h + 113);
    rgn.fifth_length = U32(h + 117);
    rgn.flags = U32(h + 121);
    // The length comes from the file and may claim far more than the file
    // holds; held to the file once here, no code block read later can ask
    // for a buffer the file cannot fill.
    const std::int64_t fileSize = MDB_file_size(rgn.file);
    // The end is summed in 64 bits so that a huge length cannot wrap and pass. Offset 1000 with
    // length 5000 in a file of 3000 bytes is cut to 2000; an offset at or past the end gives 0. If
    // the size is unknown (-1), the length is kept.
    const std::int64_t fifthEnd = std::int64_t{rgn.fifth_offset} + rgn.fifth_length;
    if (fileSize >= 0 && fifthEnd > fileSize)
      rgn.fifth_length = fileSize > rgn.fifth_offset ? static_cast<std::uint32_t>(fileSize - rgn.fifth_offset) : 0;
  }
  if (rgn.flags & 1) {
    // The block after the header: its length word, then up to 14 bytes.
    if (hlen > kRgnRead) return MDB_FAIL;
    std::uint8_t b[14] = {};
    const std::int64_t at = std::int64_t{ctx->rgn_sub_offset} + hlen;
    if (int st = MDB_file_read(rgn.file, at, b, 2)) return st;
    // The stated length includes its own two bytes, so the second read starts again at the same
    // place. A block of 10 bytes fills the first two words and leaves the third 0.
    const std::uint32_t n = std::min<std::uint32_t>(U16(b), sizeof b);
    if (n > 2)
      if (int st = MDB_file_read(rgn.file, at, b, n)) return st;
    rgn.post_words[0] = U32(b + 2);
    rgn.post_words[1] = U32(b + 6);
    rgn.post_words[2] = U32(b + 10);
  }
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// LBL
// ---------------------------------------------------------------------------

int MDB_lbl_read_header(MDB_work_area_tag_type* ctx) {
  MDB_lbl_info_type& lbl = ctx->lbl;
  // The default for headers that are too short to name a code page or that store 0 for it.
  lbl.code_page = 1252;
  lbl.word_dict_buffer = nullptr;
  if (int st = MDB_open_subfile(&lbl.file, ctx->map_name, ".LBL", ctx->user_data,
                                &ctx->lbl_sub_offset))
    return st;
  std::uint8_t h[kLblRead] = {};
  // The first 14 bytes are enough to check type and format, so nothing more is read from a subfile
  // of another kind. The rest goes behind them in the same buffer.
  if (int st = MDB_file_read(lbl.file, ctx->lbl_sub_offset, h, 14)) return st;
  if (!HasType(h, "KORVEX LBL") || FormatWord(h) != 1) return MDB_FAIL;
  const std::uint16_t hlen = U16(h);
  lbl.header_length = hlen;
  const std::uint32_t n = std::min<std::uint32_t>(hlen, kLblRead);
  if (n > 14)
    if (int st = MDB_file_read(lbl.file, std::int64_t{ctx->lbl_sub_offset} + 14, h + 14, n - 14))
      return st;

  if (hlen >= 31) {
    lbl.label_offset = U32(h + 21);
    lbl.label_length = U32(h + 25);
    lbl.label_shift = h[29];
    lbl.encoding = h[30];
  }
  if (hlen >= 45) {
    lbl.country = Section(h, 31);
    // `option` collects bits from three descriptors: bits 3-4 here, bit 2 from the region, bits
    // 0-1 from the city. They are ORed in and never cleared here, so the result also contains
    // whatever the byte held on entry.
    lbl.option |= static_cast<std::uint8_t>((h[41] & 3) << 3);
  }
  if (hlen >= 59) {
    lbl.region = Section(h, 45);
    lbl.option |= static_cast<std::uint8_t>((h[55] & 1) << 2);
  }
  if (hlen >= 73) {
    lbl.city = Section(h, 59);
    const std::uint32_t w = U32(h + 69);
    lbl.option |= static_cast<std::uint8_t>(w & 1);
    // This bit is inverted: it is set when the top bit of the city's flag word is clear.
    if (!(w & 0x80000000u)) lbl.option |= 2;
  }
  if (hlen >= 87) lbl.point_index = Section(h, 73);
  if (hlen >= 100) {
    lbl.point_props_offset = U32(h + 87);
    lbl.point_props_length = U32(h + 91);
    lbl.point_props_shift = h[95];
    lbl.point_props_option = U32(h + 96);
  }
  if (hlen >= 114) lbl.section100 = Section(h, 100);
  if (hlen >= 128) lbl.postal = Section(h, 114);
  if (hlen >= 142) lbl.highway = Section(h, 128);
  if (hlen >= 156) lbl.exits = Section(h, 142);
  if (hlen >= 170) lbl.highway_data = Section(h, 156);
  if (hlen >= 192) {
    // A stored 0 keeps the default code page set at the start.
    if (U16(h + 170)) lbl.code_page = U16(h + 170);
    lbl.sort_id1 = U16(h + 172);
    lbl.sort_id2 = U16(h + 174);
    for (int i = 0; i < 4; ++i) lbl.words176[i] = U32(h + 176 + 4 * i);
  }
  if (hlen >= 196) lbl.word192 = U32(h + 192);
  if (hlen >= 208) {
    lbl.tide_offset = U32(h + 196);
    lbl.tide_length = U32(h + 200);
    lbl.tide_flags = U32(h + 204);
  }
  if (hlen >= 222) lbl.section208 = Section(h, 208);
  if (hlen >= 236) {
    lbl.section222_offset = U32(h + 222);
    lbl.section222_length = U32(h + 226);
    lbl.section222_option[0] = h[234];
    lbl.section222_option[1] = h[235];
  }
  struct Group {
    std::uint32_t at;
    MDB_lbl_section_type* into;
  };
  const Group groups[] = {{236, &lbl.prefecture},     {250, &lbl.prefecture_city},
                          {264, &lbl.housing_area},   {278, &lbl.token_table},
                          {292, &lbl.word_dict},      {306, &lbl.section306},
                          {320, &lbl.section320},     {346, &lbl.prefecture_index},
                          {360, &lbl.city_index},     {374, &lbl.section374},
                          {388, &lbl.section388},     {458, &lbl.phone_template},
                          {472, &lbl.section472}};
  // A descriptor is taken only if the header covers all its 14 bytes: the one at 278 needs a
  // length of 292. The one at 388 needs 410, the length that also brings in `words398`; its flag
  // word and `words398[0]` are the same four bytes.
  for (const Group& g : groups)
    if (hlen >= g.at + (g.at == 388 ? 22 : 14)) *g.into = Section(h, g.at);
  if (hlen >= 292) lbl.token_table_buffer = nullptr;
  if (hlen >= 346)
    for (int i = 0; i < 3; ++i) lbl.words334[i] = U32(h + 334 + 4 * i);
  if (hlen >= 410)
    for (int i = 0; i < 3; ++i) lbl.words398[i] = U32(h + 398 + 4 * i);
  // Each group of three words has its own length test: group 3 needs 458 bytes. Its middle word,
  // at byte 450, is the one MDB_ext_read_fields uses to choose how many bytes of a sized area
  // value it reads.
  for (int g = 0; g < 4; ++g)
    if (hlen >= 422u + 12u * g)
      for (int i = 0; i < 3; ++i) lbl.words410[g][i] = U32(h + 410 + 12 * g + 4 * i);
  if (hlen >= 498)
    for (int i = 0; i < 3; ++i) lbl.words486[i] = U32(h + 486 + 4 * i);
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// NET
// ---------------------------------------------------------------------------

namespace {

// Whatever step failed, the map ends up in one state: no handles, all fields cleared. The handles
// must be closed before the struct is cleared, or they would be lost.
void NoRoads(MDB_work_area_tag_type* ctx) {
  CloseSlot(&ctx->net.file);
  CloseSlot(&ctx->net.file2);
  ctx->net = MDB_net_info_type{};
  ctx->net_sub_offset = 0;
}

}  // namespace

// Road data is optional, so every path returns MDB_OK. A caller recognises a map without roads by
// the cleared `net`, not by the status.
int MDB_net_read_header(MDB_work_area_tag_type* ctx) {
  MDB_net_info_type& net = ctx->net;
  if (MDB_open_subfile(&net.file, ctx->map_name, ".NET", ctx->user_data, &ctx->net_sub_offset)) {
    NoRoads(ctx);
    return MDB_OK;
  }
  net.index_count = 0;
  net.buffer = nullptr;
  std::uint32_t second = 0;
  if (MDB_open_subfile(&net.file2, ctx->map_name, ".NET", ctx->user_data, &second)) {
    NoRoads(ctx);
    return MDB_OK;
  }
  std::uint8_t h[kNetRead];
  std::uint16_t hlen = 0;
  if (ReadHeader(net.file, ctx->net_sub_offset, h, kNetRead, &hlen) || !HasType(h, "KORVEX NET") ||
      FormatWord(h) != 1) {
    NoRoads(ctx);
    return MDB_OK;
  }
  net.header_length = hlen;
  if (hlen >= 30) {
    net.road_offset = U32(h + 21);
    net.road_length = U32(h + 25);
    net.road_shift = h[29];
  }
  if (hlen >= 39) {
    net.road2_offset = U32(h + 30);
    net.road2_length = U32(h + 34);
    net.road2_shift = h[38];
  }
  if (hlen >= 55) {
    net.index_offset = U32(h + 39);
    net.index_record_size = U16(h + 47);
    net.index_count = RecordCount(U32(h + 43), net.index_record_size);
    // The gate is the stored byte plus 5, so 3 becomes 8. With any other marker byte the field is
    // left alone.
    if (h[53] == 1) net.address_gate = static_cast<std::uint8_t>(h[54] + 5);
  }
  if (hlen > 55) net.flags = U32(h + 55);
  std::uint32_t classFlags = 0;
  if (hlen > 59) {
    classFlags = U32(h + 59);
    net.permissions = U32(h + 63);
  }
  if (hlen > 67) {
    net.packed_offset = U32(h + 67);
    net.packed_length = U32(h + 71);
    net.packed_shift = h[75];
    net.last_offset = U32(h + 86);
    net.last_record_size = U16(h + 94);
    net.last_count = RecordCount(U32(h + 90), net.last_record_size);
    net.last_flags = U32(h + 96);
    const std::uint16_t bitsPerRecord = U16(h + 84);
    // The index at 76 is a fallback for when the one at 39 gave no records. Its record size is in
    // bits: 1000 bytes of 12-bit records hold 666. `index_record_size` then means bits instead of
    // bytes, and `index_bit_packed` tells the two apart. The product is 64-bit because a length
    // times 8 can exceed 32 bits.
    if (net.index_count == 0 && bitsPerRecord) {
      net.index_offset = U32(h + 76);
      net.index_record_size = bitsPerRecord;
      net.index_count = static_cast<std::uint32_t>(std::uint64_t{U32(h + 80)} * 8 / bitsPerRecord);
      net.index_bit_packed = 1;
    }
  }
  std::uint8_t position = 0;
  // Numbers only the levels that have subdivisions, from level 0 up. With subdivisions at levels
  // 0, 2 and 3, the entries are 0, 0xFF, 1, 2 and then 0xFF.
  for (int level = 0; level < MDB_LEVELS; ++level)
    net.level_index[level] = ctx->tre.first_subdiv[level] ? position++ : 0xFF;
  // Class bits 5 to 13 only add permissions to the stored word; none is taken away. Bit 6 and bits
  // 11-13 add their own masks, and the other five bits share one.
  for (int i = 0; i <= 8; ++i)
    if (classFlags & (1u << (i + 5)))
      net.permissions |= i == 1 ? 0x400010u : (i >= 6 ? 0x4000000u : 0x442010u);
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// NOD
// ---------------------------------------------------------------------------

void MDB_nod_close(MDB_nod_info_type* nod) {
  // Other fields keep their values, so MDB_nod_read_header clears the struct itself after calling
  // this.
  CloseSlot(&nod->file);
  CloseSlot(&nod->file2);
  MDB_free(&nod->buffer);
}

// `nod` must be initialised even before the first call, because whatever it holds is closed first.
int MDB_nod_read_header(MDB_nod_info_type* nod, const char* map_name,
                        const MDB_platform_type* user_data, std::uint32_t* words,
                        std::uint32_t word_count) {
  MDB_nod_close(nod);
  *nod = MDB_nod_info_type{};
  // Every failure after this point goes through here, so the caller gets back a closed and cleared
  // struct, never a half-filled one.
  auto fail = [nod](int st) {
    MDB_nod_close(nod);
    *nod = MDB_nod_info_type{};
    return st;
  };
  if (int st = MDB_open_subfile(&nod->file, map_name, ".NOD", user_data, &nod->sub_offset))
    return fail(st);
  // A file held in memory hands its readers its bytes in place, and they keep
  // no position in it: a second handle would add nothing, file2 stays closed
  // and its readers take `file`. A file read piecewise gets a handle for
  // each of its two streams.
  std::uint64_t size = 0;
  if (!MDB_file_bytes(nod->file, &size)) {
    std::uint32_t second = 0;
    if (int st = MDB_open_subfile(&nod->file2, map_name, ".NOD", user_data, &second)) return fail(st);
  }
  std::uint8_t h[kNodRead];
  std::uint16_t hlen = 0;
  if (int st = ReadHeader(nod->file, nod->sub_offset, h, kNodRead, &hlen)) return fail(st);
  if (!HasType(h, "KORVEX NOD") || FormatWord(h) != 1) return fail(MDB_FAIL);
  nod->header_length = hlen;
  if (words) {
    // The whole array is cleared first, so a short header gives zeros. At most eight words are
    // copied, from byte 71 up to 103 where section 5 begins; entries past the eighth stay 0.
    for (std::uint32_t i = 0; i < word_count; ++i) words[i] = 0;
    if (hlen > 67)
      for (std::uint32_t i = 0; i < std::min<std::uint32_t>(word_count, 8); ++i)
        words[i] = U32(h + 71 + 4 * i);
  }
  if (hlen >= 49) {
    nod->section1_offset = U32(h + 21);
    nod->section1_length = U32(h + 25);
    nod->flags = U32(h + 29);
    nod->byte33 = h[33];
    nod->byte34 = h[34];
    nod->word35 = U16(h + 35);
    nod->section2_offset = U32(h + 37);
    nod->section2_length = U32(h + 41);
  }
  // The byte count of the block at 127, used only if the header goes past byte 103.
  const std::uint16_t extraLength = U16(h + 47);
  if (hlen >= 63) {
    nod->section3_offset = U32(h + 49);
    nod->section3_length = U32(h + 53);
    nod->section3_record_size = U16(h + 57);
  }
  if (hlen >= 71) {
    nod->bits59 = h[59] & 7;
    nod->boundary_level = h[60];
    nod->boundary_flags = h[61];
    nod->section4_offset = U32(h + 63);
    nod->section4_length = U32(h + 67);
  }
  if (hlen > 103) {
    nod->section5_offset = U32(h + 103);
    nod->section5_length = U32(h + 107);
    nod->section5_record_size = U16(h + 111);
    nod->section6_offset = U32(h + 113);
    nod->section6_length = U32(h + 117);
    nod->section6_record_size = U16(h + 121);
    nod->word123 = U32(h + 123);
    std::memset(nod->node_cache, 0, sizeof nod->node_cache);
    // Clearing the struct left the keys 0, so they are set to -1 and to all-one bytes before the
    // caches are used.
    for (auto& key : nod->cache_keys) key = -1;
    std::memset(nod->cache_keys2, 0xFF, sizeof nod->cache_keys2);
    if (extraLength) {
      std::uint8_t b[14] = {};
      // Bytes the block lacks read 0: a length of 10 fills the first three fields and leaves
      // `extra10` at 0.
      const std::uint32_t n = std::min<std::uint32_t>(extraLength, sizeof b);
      if (int st = MDB_file_read(nod->file, std::int64_t{nod->sub_offset} + 127, b, n))
        return fail(st);
      nod->extra0 = U32(b);
      nod->extra4 = U32(b + 4);
      nod->extra8 = U16(b + 8);
      nod->extra10 = U32(b + 10);
    }
  }
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// MAR
// ---------------------------------------------------------------------------

void MDB_mar_close(MDB_mar_info_type* mar) { CloseSlot(&mar->file); }

// A container without this subfile and a plain failure to open it both give MDB_ABSENT, so callers
// can tell a map without it from one whose header is bad. `mar` must be initialised, since it is
// closed first.
int MDB_mar_read_header(MDB_mar_info_type* mar, MDB_work_area_tag_type* ctx,
                        const MDB_platform_type* user_data, std::uint32_t map_id) {
  MDB_mar_close(mar);
  *mar = MDB_mar_info_type{};
  if (!MDB_map_in_container(user_data, ctx->map_name, ".MAR")) return MDB_ABSENT;
  std::uint32_t sub = 0;
  if (int st = MDB_open_subfile(&mar->file, ctx->map_name, ".MAR", user_data, &sub))
    return st == MDB_FAIL ? MDB_ABSENT : st;
  std::uint8_t h[kMarRead];
  if (int st = MDB_file_read(mar->file, sub, h, kMarRead)) {
    MDB_mar_close(mar);
    return st;
  }
  if (!HasType(h, "KORVEX MAR") || FormatWord(h) != 1) {
    MDB_mar_close(mar);
    return MDB_FAIL;
  }
  mar->map_id = map_id;
  mar->record_offset = U32(h + 21);
  mar->record_size = U32(h + 25);
  mar->section_length = U32(h + 29);
  mar->record_count = RecordCount(mar->section_length, mar->record_size);
  // Record 0 is loaded at once. The offset, size and count must be set before this, as
  // MDB_mar_read_record checks and computes from them.
  if (mar->record_count)
    if (int st = MDB_mar_read_record(mar, 0, &mar->record0)) {
      MDB_mar_close(mar);
      return st;
    }
  return MDB_OK;
}

// `n` counts from 0. `out` is written only after the read has succeeded, so a failure leaves it
// untouched.
int MDB_mar_read_record(const MDB_mar_info_type* mar, std::uint32_t n, MDB_mar_record_type* out) {
  if (!mar || !out || n >= mar->record_count) return MDB_FAIL;
  // A record never reaches beyond its own record size, so it stays inside
  // the section; bytes a short record lacks read 0.
  std::uint8_t r[kMarRecord] = {};
  // With 56-byte records the first four sections are filled and the rest reads 0. With 200-byte
  // records 92 bytes are read, but the step from record to record is still 200.
  const std::uint32_t take = std::min(mar->record_size, kMarRecord);
  const std::int64_t at = std::int64_t{mar->record_offset} + std::int64_t{n} * mar->record_size;
  if (int st = MDB_file_read(mar->file, at, r, take)) return st;
  *out = MDB_mar_record_type{};
  out->first_word = U32(r);
  out->kind = static_cast<std::uint8_t>(U32(r + 4) & 3);
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t* d = r + 8 + 12 * i;
    // Here the record size comes before the length, the reverse of the LBL descriptors, hence the
    // swapped arguments to RecordCount.
    out->sections[i] = {U32(d), U32(d + 4), U32(d + 8), RecordCount(U32(d + 8), U32(d + 4))};
  }
  out->section6_offset = U32(r + 68);
  out->section6_length = U32(r + 72);
  out->section7 = {U32(r + 76), U32(r + 80), U32(r + 84), RecordCount(U32(r + 84), U32(r + 80))};
  std::memcpy(out->options, r + 88, 4);
  out->number = n;
  return MDB_OK;
}
