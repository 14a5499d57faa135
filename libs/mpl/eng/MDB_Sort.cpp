// The sort file of a map: finding the sort descriptor that the LBL header
// names, or one by its table entry. The collation over a descriptor is in
// MDB_Collate.cpp.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Locates a sort descriptor in a sort file and decodes it into an MDB_srt_info_type. ReadTables
// checks the header and returns its two entry tables, and TryEntry follows one entry to its
// descriptor and fills the record. MDB_srt_open_file takes the wanted ids from ctx->lbl, so those
// must be loaded before it runs.
constexpr std::uint32_t kSrtHeader = 37;
constexpr std::uint32_t kEntry = 16;
constexpr std::uint32_t kDescriptor = 92;

struct Table {
  std::uint16_t entries;
  std::uint32_t offset;
  std::uint16_t size;
};

// Reads the descriptor of one table entry; fills the record when it matches
// (or unconditionally when `any`). 0 match, 3 no match, else a read status.
int TryEntry(MDB_srt_info_type* srt, const Table& t, std::uint32_t n, int table,
             std::uint16_t id1, std::uint16_t id2, bool any) {
  std::uint8_t e[kEntry] = {};
  // Entries are t.size apart, but at most 16 bytes of each are used; bytes a shorter entry lacks
  // stay zero.
  const std::uint32_t take = std::min<std::uint32_t>(t.size, kEntry);
  if (int st = MDB_file_read(srt->file, std::int64_t{t.offset} + std::int64_t{n} * t.size, e, take))
    return st;
  const std::uint32_t at = U32(e + 8);
  std::uint8_t d[kDescriptor] = {};
  // The first two bytes give the descriptor's length, which bounds the second read. Fields past a
  // short descriptor stay zero: one of 60 bytes leaves page_table equal to at.
  if (int st = MDB_file_read(srt->file, at, d, 2)) return st;
  const std::uint32_t length = std::min<std::uint32_t>(U16(d), kDescriptor);
  if (length > 2)
    if (int st = MDB_file_read(srt->file, at, d, length)) return st;
  // The first id must be equal, while the second may be higher: a request for 3 accepts a stored
  // 5. The record is untouched until here, so the search can go on with the same file.
  if (!any && !(U16(d + 2) == id1 && U16(d + 4) >= id2)) return MDB_ABSENT;
  const MDB_file_hndl_type file = srt->file;
  *srt = MDB_srt_info_type{};
  srt->file = file;
  srt->descriptor_offset = at;
  srt->code_page = U16(d + 6);
  if (srt->code_page == 0 && table == 1) srt->code_page = 1252;
  srt->flags = U32(d + 8);
  // Table positions are stored relative to the descriptor: 0x5C in one at 0x200 gives 0x25C. Sizes
  // and counts are taken as they are.
  srt->single_table = at + U32(d + 12);
  srt->word16 = U32(d + 16);
  srt->single_record_size = U32(d + 20);
  srt->expansion_table = at + U32(d + 28);
  srt->expansion_count = U32(d + 32);
  srt->element_size = U32(d + 36);
  srt->word40 = U32(d + 40);
  srt->contraction_table = at + U32(d + 44);
  srt->contraction_size = U32(d + 48);
  srt->entry_word_a = U32(e);
  srt->entry_word_b = U32(e + 4);
  srt->first_page = U32(d + 52);
  srt->last_page = U32(d + 56);
  srt->page_table = at + U32(d + 60);
  srt->word64 = U32(d + 64);
  srt->page_entry_size = U32(d + 68);
  srt->word72 = U32(d + 72);
  srt->unicode_table = at + U32(d + 76);
  srt->word80 = U32(d + 80);
  srt->unicode_record_size = U32(d + 84);
  srt->word88 = U32(d + 88);
  return MDB_OK;
}

int ReadTables(MDB_srt_info_type* srt, Table* tables) {
  if (!IsOpen(srt->file)) return MDB_FAIL;
  std::uint8_t h[kSrtHeader];
  std::uint16_t hlen = 0;
  if (int st = ReadHeader(srt->file, 0, h, kSrtHeader, &hlen)) return st;
  if (!HasType(h, "KORVEX SRT") || FormatWord(h) != 1) return MDB_FAIL;
  tables[0] = {U16(h + 21), U32(h + 23), U16(h + 27)};
  tables[1] = {U16(h + 29), U32(h + 31), U16(h + 35)};
  return MDB_OK;
}

}  // namespace

int MDB_srt_read_descriptor(MDB_srt_info_type* srt, std::uint16_t sort_id1,
                            std::uint16_t sort_id2) {
  Table tables[2];
  if (int st = ReadTables(srt, tables)) return st;
  for (int t = 0; t < 2; ++t)
    for (std::uint32_t n = 0; n < tables[t].entries; ++n) {
      const int st = TryEntry(srt, tables[t], n, t + 1, sort_id1, sort_id2, false);
      // A read error ends the search just as a match does; only MDB_ABSENT moves on to the next
      // entry.
      if (st != MDB_ABSENT) return st;
    }
  return MDB_ABSENT;
}

int MDB_srt_read_descriptor_n(MDB_srt_info_type* srt, std::uint32_t n, int table) {
  Table tables[2];
  if (table != 1 && table != 2) return MDB_FAIL;
  if (int st = ReadTables(srt, tables)) return st;
  if (n >= tables[table - 1].entries) return MDB_ABSENT;
  return TryEntry(srt, tables[table - 1], n, table, 0, 0, true);
}

int MDB_srt_open_file(MDB_work_area_tag_type* ctx, const char* file_name) {
  CloseSlot(&ctx->srt.file);
  ctx->srt = MDB_srt_info_type{};
  if (int st = MDB_file_open(ctx->user_data, &ctx->srt.file, file_name)) return st;
  // The top bit of the second id is dropped because TryEntry compares by size: 0x8002 would reject
  // a stored 2.
  const int st = MDB_srt_read_descriptor(&ctx->srt, ctx->lbl.sort_id1, ctx->lbl.sort_id2 & 0x7FFF);
  // After a failed lookup the file is closed and the record cleared, so no open file stays without
  // a descriptor.
  if (st != MDB_OK) {
    CloseSlot(&ctx->srt.file);
    ctx->srt = MDB_srt_info_type{};
  }
  return st;
}
