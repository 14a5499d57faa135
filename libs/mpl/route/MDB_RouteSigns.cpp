// Map engine, routing: the exit and sign tables of a road, which follow its
// NET record (or, where the road data are held outside NET, lie where the
// road record says). An exit entry says at which point of this road another
// road branches off and which sign of that road stands there; the sign's
// items are exit numbers, road names, destinations and a fourth group,
// possibly in several languages of which the user's (or else each group's
// first) is kept.

#include <cstdint>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"

namespace {

// Bytes are combined from the last to the first, so the lowest address ends up least significant:
// 34 12 gives 0x1234. The result has room for at most eight bytes, and n = 0 gives 0.
std::uint64_t SignLe(const std::uint8_t* p, std::uint32_t n) {
  std::uint64_t v = 0;
  for (std::uint32_t i = n; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

std::uint32_t FileEnd(MDB_file_hndl_type file) {
  // A failed size query counts as an empty file, so the bounds check in ReadTableBlock refuses any
  // block. Larger sizes are clamped because offsets here are 32 bits wide.
  const std::int64_t size = MDB_file_size(file);
  return size < 0 ? 0 : size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

// A table's block size; the block must lie in the file.
int ReadTableBlock(MDB_file_hndl_type file, std::uint32_t* offset, std::uint32_t* end) {
  std::uint32_t size = 0;
  // Reading the size also moves *offset past it, so on success *offset is the first content byte
  // and *end is one past the last.
  if (const int rc = MDB_read_varnum(file, offset, &size); rc != 0) return rc;
  if (std::uint64_t{*offset} + size > FileEnd(file)) return 1;
  *end = *offset + size;
  return 0;
}

std::uint8_t SignKindOf(std::uint32_t group, bool variant) {
  // The last group's pair runs the other way round: group 3 gives 7 without the variant bit and 6
  // with it. group must be below 4.
  static constexpr std::uint8_t kKinds[4][2] = {{0, 1}, {2, 3}, {4, 5}, {7, 6}};
  return kKinds[group][variant ? 1 : 0];
}

constexpr std::uint8_t kNoLanguage = 0xFF;

bool CanFindRoads(const MDB_road_table_src* src) { return src->find_road != nullptr || src->map != nullptr; }

MDB_file_hndl_type TablesFile(const MDB_road_table_src* src) {
  // The choice must match FindRoadTables: offsets from the callback refer to src->file, those from
  // the map to its NET file.
  return src->find_road == nullptr ? src->map->net.file : src->file;
}

int FindRoadTables(const MDB_road_table_src* src, std::uint32_t road, std::uint32_t* offset, std::uint8_t* tables) {
  if (src->find_road != nullptr) return src->find_road(src->data, road, offset, tables);
  return MDB_net_find_road(src->map, road, offset, tables);
}

}  // namespace

// On success, bit 0 of *tables means an exit table and bit 1 a sign table, and *offset is where
// the first of them starts. Both outputs are zeroed before the lookup.
int MDB_net_road_tables(MDB_work_area_tag_type* map, const MDB_ulnk_hdr_type* road, std::uint32_t* offset,
                        std::uint8_t* tables) {
  if (map == nullptr || road == nullptr || offset == nullptr || tables == nullptr) return 1;
  *offset = 0;
  *tables = 0;
  if (map->net.roads_outside) {
    if (road->sign_table != 0) {
      *tables |= 2;
      *offset = road->sign_table;
    }
    // Tested second so that the exit table's offset wins when both exist. FindSignRecord relies on
    // this: it starts at the exit block and steps over it to reach the sign block.
    if (road->exit_table != 0) {
      *tables |= 1;
      *offset = road->exit_table;
    }
    return *tables != 0 ? 0 : 3;
  }
  // A local offset is used because MDB_road_tables_at moves it even when it fails later, and the
  // caller's value should then stay 0.
  std::uint32_t at = 0;
  if (const int rc = MDB_net_road_offset(map, road, &at); rc != 0) return rc;
  if (const int rc = MDB_road_tables_at(map->net.file, &at, tables); rc != 0) return rc;
  *offset = at;
  return 0;
}

int MDB_net_find_road(MDB_work_area_tag_type* map, std::uint32_t road, std::uint32_t* offset, std::uint8_t* tables) {
  if (map == nullptr || offset == nullptr || tables == nullptr) return 1;
  *offset = 0;
  *tables = 0;
  MDB_ulnk_hdr_type record{};
  if (const int rc = MDB_route_net_road(static_cast<std::int32_t>(road), &record, map, nullptr); rc != 0) return rc;
  return MDB_net_road_tables(map, &record, offset, tables);
}

// Expects *offset at the road's flag byte and leaves it just past the table byte, at the size of
// the first block. A failed first read, or a flag byte without 0x80, reports 3, the code for
// nothing found.
int MDB_road_tables_at(MDB_file_hndl_type file, std::uint32_t* offset, std::uint8_t* tables) {
  std::uint8_t flags0 = 0;
  if (MDB_file_read(file, *offset, &flags0, 1) != 0 || (flags0 & 0x80) == 0) return 3;
  ++*offset;
  if (flags0 & 1) {
    std::uint8_t bits[2];
    // This optional part is three bytes, a 16-bit count of bits, then the bits rounded up to whole
    // bytes. A count of 10 skips 5 + 2 = 7 bytes.
    if (const int rc = MDB_file_read(file, *offset + 3, bits, 2); rc != 0) return rc;
    *offset += 5 + (static_cast<std::uint32_t>(SignLe(bits, 2)) + 7) / 8;
  }
  if (const int rc = MDB_file_read(file, *offset, tables, 1); rc != 0) return rc;
  ++*offset;
  return 0;
}

// The caller sets road, from and to beforehand. This call decodes the table's layout into the
// iterator and then returns the first match through MDB_road_exit_next, so there is already an
// entry to use when it returns 0.
int MDB_road_exit_first(const MDB_road_table_src* src, MDB_road_exit_iter* it) {
  if (it == nullptr || src == nullptr || !CanFindRoads(src) || it->road == 0xFFFFFFFF) return 1;
  // The range may be given in either direction, but the scan needs from <= to.
  if (it->to < it->from) {
    const std::uint16_t t = it->to;
    it->to = it->from;
    it->from = t;
  }
  std::uint32_t offset = 0;
  std::uint8_t tables = 0;
  if (const int rc = FindRoadTables(src, it->road, &offset, &tables); rc != 0) return rc;
  if ((tables & 1) == 0) return 3;
  const MDB_file_hndl_type file = TablesFile(src);
  std::uint32_t end = 0;
  if (const int rc = ReadTableBlock(file, &offset, &end); rc != 0) return rc;
  const std::uint32_t block = end - offset;
  std::uint8_t layout = 0;
  if (block < 1) return 1;
  if (const int rc = MDB_file_read(file, offset++, &layout, 1); rc != 0) return rc;
  // Field widths are 2, 4, 8 or 16 bits. Layout 0x1F gives 16 + 16 + 2 = 34 bits, so five field
  // bytes plus three fixed ones make 8, the largest entry and the size of the buffer in
  // MDB_road_exit_next.
  it->a_bits = static_cast<std::uint8_t>(2 << (layout & 3));
  it->b_bits = static_cast<std::uint8_t>(2 << ((layout >> 2) & 3));
  it->c_bits = (layout & 0x10) ? 2 : 0;
  const std::uint32_t field_bits = it->a_bits + it->b_bits + it->c_bits;
  it->entry_bytes = static_cast<std::uint8_t>((field_bits + 7) / 8 + 3);
  std::uint32_t length = block - 1;
  // Without this flag the entries fill the rest of the block. With it, a byte length of one or two
  // bytes comes first, bit 0 of the first announcing the second: 05 01 gives 2 + 128 = 130.
  if (layout & 0x20) {
    std::uint8_t l[2] = {};
    if (offset >= end) return 1;
    if (const int rc = MDB_file_read(file, offset++, l, 1); rc != 0) return rc;
    length = l[0] >> 1;
    if (l[0] & 1) {
      if (offset >= end) return 1;
      if (const int rc = MDB_file_read(file, offset++, l + 1, 1); rc != 0) return rc;
      length += 128u * l[1];
    }
  }
  it->entries = offset;
  // A remainder too short for a whole entry is ignored. The divisor is at least 4, as the two
  // smallest fields still need one byte besides the fixed three.
  it->entry_count = length / it->entry_bytes;
  it->index = 0;
  it->end = end;
  if (std::uint64_t{offset} + std::uint64_t{it->entry_count} * it->entry_bytes > end) return 1;
  return MDB_road_exit_next(src, it);
}

// Returns 0 with it->entry filled, or 3 when no further entry lies in the range. The index moves
// on before the entry is read, so the next call resumes behind it.
int MDB_road_exit_next(const MDB_road_table_src* src, MDB_road_exit_iter* it) {
  if (it == nullptr || src == nullptr || !CanFindRoads(src)) return 1;
  const std::uint32_t field_bits = it->a_bits + it->b_bits + it->c_bits;
  const std::uint32_t field_bytes = it->entry_bytes - 3u;
  while (it->index < it->entry_count) {
    const std::uint32_t at = it->entries + it->index++ * std::uint32_t{it->entry_bytes};
    std::uint8_t raw[8] = {};
    if (const int rc = MDB_file_read(TablesFile(src), at, raw, it->entry_bytes); rc != 0) return rc;
    // With 34 field bits, a and b fill the first four bytes exactly and c is taken from the fifth.
    std::uint64_t v = SignLe(raw, field_bits > 32 ? 4 : field_bytes);
    const std::uint32_t a = static_cast<std::uint32_t>(v & ((1u << it->a_bits) - 1));
    v >>= it->a_bits;
    const std::uint32_t b = static_cast<std::uint32_t>(v & ((1ull << it->b_bits) - 1));
    v >>= it->b_bits;
    const std::uint32_t c = field_bits > 32 ? raw[4] : static_cast<std::uint32_t>(v & ((1u << it->c_bits) - 1));
    // Stopping here relies on entries being sorted by ascending a. The range includes from but not
    // to, so equal bounds match nothing.
    if (a >= it->to) return 3;
    if (a < it->from) continue;
    const auto word = static_cast<std::uint32_t>(SignLe(raw + field_bytes, 3));
    it->entry.road = it->road;
    it->entry.other_road = word & 0x3FFFFF;
    it->entry.point = static_cast<std::uint16_t>(a);
    it->entry.other_point = static_cast<std::uint16_t>(b);
    // The sign number is split: its low two bits are the top of the 24-bit word and c supplies the
    // higher ones. c = 2 with top bits 3 gives 11.
    it->entry.sign = static_cast<std::uint16_t>(c * 4 + (word >> 22));
    return 0;
  }
  return 3;
}

// count is the length before removal, and the caller lowers its own count afterwards. Removing the
// last element moves nothing.
void MDB_array_remove(std::uint32_t count, std::uint32_t index, std::uint32_t* array) {
  if (array == nullptr || index + 1 >= count) return;
  std::memmove(array + index, array + index + 1, (count - index - 1) * sizeof *array);
}

namespace {

// Finds the sign record `number` of the other road's sign table entry for
// `point`: the record's offset and the end of the table block.
int FindSignRecord(const MDB_road_table_src* src, const MDB_road_exit* exit, std::uint32_t* record,
                   std::uint32_t* block_end) {
  std::uint32_t offset = 0;
  std::uint8_t tables = 0;
  if (const int rc = FindRoadTables(src, exit->other_road, &offset, &tables); rc != 0) return rc;
  if ((tables & 2) == 0) return 3;
  const MDB_file_hndl_type file = TablesFile(src);
  std::uint32_t end = 0;
  // The exit block comes first when both are present, and its end is where the sign block's size
  // begins.
  if (tables & 1) {
    if (const int rc = ReadTableBlock(file, &offset, &end); rc != 0) return rc;
    offset = end;
  }
  if (const int rc = ReadTableBlock(file, &offset, &end); rc != 0) return rc;
  std::uint8_t layout = 0, n[2] = {};
  if (offset >= end) return 1;
  if (const int rc = MDB_file_read(file, offset++, &layout, 1); rc != 0) return rc;
  const std::uint32_t p_bits = 2u << (layout & 3), q_bits = 2u << ((layout >> 2) & 3);
  const std::uint32_t count_bytes = (layout & 0x10) ? 2 : 1;
  if (offset + count_bytes > end) return 1;
  if (const int rc = MDB_file_read(file, offset, n, count_bytes); rc != 0) return rc;
  offset += count_bytes;
  const auto entries = static_cast<std::uint32_t>(SignLe(n, count_bytes));
  // Both fields are at most 16 bits, so an entry never exceeds the four bytes of raw.
  const std::uint32_t entry_bytes = (p_bits + q_bits + 7) / 8;
  const std::uint64_t data = std::uint64_t{offset} + std::uint64_t{entries} * entry_bytes;
  if (data > end) return 1;
  // A stored offset has at most 16 bits, so this marker cannot be mistaken for one.
  std::uint32_t found = 0xFFFFFFFF;
  for (std::uint32_t i = 0; i < entries; ++i) {
    std::uint8_t raw[4] = {};
    if (const int rc = MDB_file_read(file, offset + i * entry_bytes, raw, entry_bytes); rc != 0) return rc;
    const std::uint64_t v = SignLe(raw, entry_bytes);
    const std::uint32_t key = static_cast<std::uint32_t>(v & ((1ull << p_bits) - 1));
    // Keys ascend, so a larger one means the point has no entry.
    if (key > exit->other_point) break;
    if (key == exit->other_point) {
      found = static_cast<std::uint32_t>((v >> p_bits) & ((1ull << q_bits) - 1));
      break;
    }
  }
  if (found == 0xFFFFFFFF) return 3;
  // The offset found counts from the end of the entry list, not from the start of the block.
  if (data + found >= end) return 1;
  std::uint32_t at = static_cast<std::uint32_t>(data + found);
  // Records for one point follow each other, each led by its size, so sign 2 is reached by
  // stepping over two. Another record must follow each one skipped, hence reaching the block's end
  // is an error.
  for (std::uint32_t k = 0; k < (exit->sign & 0xFFu); ++k) {
    std::uint32_t size = 0;
    if (const int rc = MDB_read_varnum(file, &at, &size); rc != 0) return rc;
    if (std::uint64_t{at} + size >= end) return 1;
    at += size;
  }
  *record = at;
  *block_end = end;
  return 0;
}

}  // namespace

int MDB_road_sign_read(const MDB_road_table_src* src, const MDB_road_exit* exit, std::uint32_t* items,
                       std::uint32_t max, std::uint32_t* count) {
  if (src == nullptr || !CanFindRoads(src) || exit == nullptr || items == nullptr || count == nullptr)
    return 1;
  *count = 0;
  std::uint32_t at = 0, end = 0;
  if (const int rc = FindSignRecord(src, exit, &at, &end); rc != 0) return rc;
  const MDB_file_hndl_type file = TablesFile(src);
  std::uint32_t size = 0;
  if (const int rc = MDB_read_varnum(file, &at, &size); rc != 0) return rc;
  if (std::uint64_t{at} + size > end || size < 1) return 1;
  // From here end bounds this one record instead of the whole table.
  end = at + size;
  std::uint8_t groups = 0;
  if (const int rc = MDB_file_read(file, at++, &groups, 1); rc != 0) return rc;
  std::uint32_t first_of[5] = {};
  std::uint32_t n = 0;
  for (std::uint32_t g = 0; g < 4; ++g) {
    // Group g occupies first_of[g] up to first_of[g + 1], and an absent group becomes an empty
    // range.
    first_of[g] = n;
    if ((groups & (1u << g)) == 0) continue;
    while (n < max) {
      std::uint8_t raw[3];
      if (at + 3 > end) return 1;
      if (const int rc = MDB_file_read(file, at, raw, 3); rc != 0) return rc;
      at += 3;
      const auto v = static_cast<std::uint32_t>(SignLe(raw, 3));
      // The low 22 bits are kept and the kind goes in from bit 23 up. In group 1, 0x400010 has the
      // variant bit, so kind 3 gives 0x1800010. Bit 23 of the raw value ends the group.
      items[n++] = (v & 0x3FFFFF) | (std::uint32_t{SignKindOf(g, (v >> 22) & 1)} << 23);
      if (v & 0x800000) break;
    }
  }
  first_of[4] = n;
  *count = n;
  // Without language bytes there is nothing to choose between, so all items read are kept.
  if ((groups & 0x10) == 0 || n == 0) return 0;
  void* block = nullptr;
  if (MDB_malloc(n, &block, 0) == nullptr) return 2;
  auto* lang = static_cast<std::uint8_t*>(block);
  // Real codes are masked to six bits below, so 0xFF cannot clash with one.
  std::memset(lang, kNoLanguage, n);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint8_t b = 0;
    if (at >= end) break;
    if (const int rc = MDB_file_read(file, at++, &b, 1); rc != 0) {
      MDB_free(&block);
      return rc;
    }
    lang[i] = b & 0x3F;
    if (b & 0x40) break;
  }
  // Items left without a language byte take their group's first item's.
  std::uint32_t kept = 0;
  for (std::uint32_t g = 0; g < 4; ++g) {
    const std::uint32_t lo = first_of[g], hi = first_of[g + 1];
    if (lo == hi) continue;
    for (std::uint32_t i = lo + 1; i < hi; ++i)
      if (lang[i] == kNoLanguage) lang[i] = lang[lo];
    // The group's first language is the fallback, replaced only if some item of the group has the
    // user's language.
    std::uint8_t wanted = lang[lo];
    for (std::uint32_t i = lo; i < hi; ++i)
      if (lang[i] == src->language) wanted = src->language;
    for (std::uint32_t i = lo; i < hi; ++i) {
      // lang keeps its original positions while items shrinks, so i indexes the former and kept
      // the latter. With languages 1, 2, 1 and 2 wanted, slot 0 is removed, the next item stays
      // there, and slot 1 is removed, leaving one.
      if (lang[i] != wanted && lang[i] != kNoLanguage) {
        MDB_array_remove(*count, kept, items);
        --*count;
      } else {
        ++kept;
      }
    }
  }
  MDB_free(&block);
  return 0;
}

int MDB_sign_item_text(MDB_work_area_tag_type* ctx, std::uint32_t item, void* buffer, std::uint32_t length,
                       bool to_wide, std::uint32_t options) {
  if (buffer == nullptr || length == 0) return 1;
  // Zeroing supplies the terminator and the high bytes of wide characters, and makes the text
  // empty where nothing is written.
  std::memset(buffer, 0, length);
  const std::uint32_t kind = MDB_sign_item_kind(item);
  if (kind != 0) {
    // Narrow output adds 0x800000 and option bit 0 adds 0x200000 to the same base value.
    std::uint32_t words = (options & 1) == 0 ? (to_wide ? 0x00004C : 0x80004C) : (to_wide ? 0x20004C : 0xA0004C);
    if (kind >= 2) words += 0x800;
    std::int32_t ref = static_cast<std::int32_t>(item & 0x3FFFFF);
    return MDB_lbl_get_text(ctx, &ref, 5, buffer, length, words);
  }
  if (options & 1) return 0;
  char text[8] = {};
  std::uint32_t n = 0;
  // Kind 0 holds its text as hexadecimal digits in the item itself: 0x12A becomes "12A". The top
  // digit has only two bits, since the value is 22 bits wide, and leading zeros are dropped.
  for (int shift = 20; shift >= 0; shift -= 4) {
    const std::uint32_t digit = (item >> shift) & (shift == 20 ? 3 : 15);
    if (n == 0 && digit == 0) continue;
    text[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
  }
  if (n == 0) text[n++] = '0';
  const std::uint32_t unit = to_wide ? 2 : 1;
  // Room for the terminator is required too. If the text does not fit, nothing is cut short: the
  // buffer stays zeroed and 2 is returned.
  if ((n + 1) * unit > length) return 2;
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t i = 0; i < n; ++i) out[i * unit] = static_cast<std::uint8_t>(text[i]);
  return 0;
}
