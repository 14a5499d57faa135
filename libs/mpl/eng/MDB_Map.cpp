// The map context: initialising, opening a map from its subfiles (separate
// files or the ".KMP" container), closing it, and the map id of maps whose
// TRE header carries none.

#include <cctype>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Container directory: the header position of each subfile's entry.
constexpr std::uint32_t kContainerHeaderRead = 25;

// Copies a name: characters up to the first NUL, at most 10, then a NUL.
void CopyName(char* dest, const char* src) {
  int n = 0;
  if (src)
    for (; n < MDB_NAME_CHARS && src[n]; ++n) dest[n] = src[n];
  dest[n] = 0;
}

// stem + suffix into `out`; false when it does not fit.
bool JoinName(char* out, std::size_t cap, const char* stem, const char* suffix) {
  std::size_t n = 0;
  for (const char* p : {stem, suffix})
    for (; p && *p; ++p) {
      if (n + 1 >= cap) return false;
      out[n++] = *p;
    }
  out[n] = 0;
  return true;
}

int ContainerEntry(const char* ext) {
  if (!ext || !ext[0] || !ext[1]) return -1;
  switch (std::toupper(static_cast<unsigned char>(ext[1]))) {
    case 'T': return 25;
    case 'R': return 29;
    case 'L': return 33;
    case 'N': return std::toupper(static_cast<unsigned char>(ext[2])) == 'O' ? 41 : 37;
    case 'D': return 45;
    case 'M': return 49;
    default: return -1;
  }
}

bool AnyHandleOpen(const MDB_work_area_tag_type* ctx) {
  for (const MDB_file_hndl_type* f : {&ctx->tre.file, &ctx->rgn.file, &ctx->lbl.file,
                                      &ctx->net.file, &ctx->net.file2, &ctx->nod.file,
                                      &ctx->nod.file2, &ctx->srt.file, &ctx->dem.file})
    if (IsOpen(*f)) return true;
  return false;
}

int Fail(MDB_work_area_tag_type* ctx, int st) {
  MDB_close_map(ctx);
  return st;
}

}  // namespace

void MDB_init_map_ctx(MDB_work_area_tag_type* ctx) {
  ctx->map_name[0] = 0;
  ctx->sort_name[0] = 0;
  ctx->user_data = nullptr;
  ctx->map_id = 0;
  ctx->bounds = MDB_rect_type{};
  ctx->tre = MDB_tre_info_type{};
  ctx->tre_sub_offset = 0;
  ctx->rgn = MDB_rgn_info_type{};
  ctx->rgn_sub_offset = 0;
  ctx->lbl = MDB_lbl_info_type{};
  ctx->lbl_sub_offset = 0;
  ctx->net = MDB_net_info_type{};
  ctx->net_sub_offset = 0;
  ctx->nod = MDB_nod_info_type{};
  ctx->srt = MDB_srt_info_type{};
  ctx->dem = MDB_dem_info_type{};
  ctx->search = MDB_search_state_type{};
  for (auto& cache : ctx->caches) cache = MDB_type_cache_type{};
  ctx->word = 0;
  ctx->ext_point_permissions = 0;
  ctx->subdiv = MDB_subdiv_type{};
  for (auto& t : ctx->code_tables) t = MDB_code_table_type{};
  ctx->coded_position = MDB_coded_position_type{};
  // A cursor left from the map before would pass for the open block when its
  // subdivision number is that of a subdivision of the new map.
  ctx->network = MDB_network_cursor_type{};
}

int MDB_open_subfile(MDB_file_hndl_type* slot, const char* map_name, const char* ext,
                     const MDB_platform_type* user_data, std::uint32_t* sub_offset) {
  std::uint32_t dummy = 0;
  if (!sub_offset) sub_offset = &dummy;
  *sub_offset = 0;
  char name[MDB_NAME_CHARS + 16];
  char stem[MDB_NAME_CHARS + 1];
  CopyName(stem, map_name);
  const bool container = MDB_map_in_container(user_data, stem, ext);
  if (!JoinName(name, sizeof name, stem, container ? ".KMP" : ext)) return MDB_FAIL;
  if (int st = MDB_file_open(user_data, slot, name)) return st;
  if (!container) return MDB_OK;

  const int entry = ContainerEntry(ext);
  if (entry < 0) {
    MDB_file_close(slot);
    return MDB_FAIL;
  }
  std::uint8_t h[kContainerHeaderRead];
  if (int st = MDB_file_read(*slot, 0, h, sizeof h)) {
    MDB_file_close(slot);
    return st;
  }
  const std::uint16_t headerLength = U16(h);
  const std::uint32_t flags = U32(h + 21);
  if ((FormatWord(h) & 0x7FFF) != 1 || (flags & 7) > 1) {
    MDB_file_close(slot);
    return MDB_FAIL;
  }
  // An entry counts only when all its four bytes lie inside the header.
  if (static_cast<std::uint32_t>(entry) + 4 > headerLength) {
    MDB_file_close(slot);
    return MDB_FAIL;
  }
  std::uint8_t e[4];
  if (int st = MDB_file_read(*slot, entry, e, 4)) {
    MDB_file_close(slot);
    return st;
  }
  const std::uint32_t offset = U32(e);
  if (offset == 0) {
    MDB_file_close(slot);
    return MDB_FAIL;
  }
  *sub_offset = offset;
  return MDB_OK;
}

std::uint32_t MDB_map_id_from_name(const char* map_name, const MDB_date_type* created) {
  const char* p = map_name ? map_name : "";
  if (const char* colon = std::strchr(p, ':')) {
    p = colon + 1;
    if (*p == 'I') ++p;
  }
  bool allHex = *p != 0, allDecimal = true;
  for (const char* q = p; *q; ++q) {
    const auto c = static_cast<unsigned char>(*q);
    if (!std::isxdigit(c)) allHex = false;
    if (!std::isdigit(c)) allDecimal = false;
  }
  if (allHex) {
    // Only the low 18 bits are kept, so wrapping in 32 bits loses nothing.
    std::uint32_t value = 0;
    const std::uint32_t base = allDecimal ? 10 : 16;
    for (const char* q = p; *q; ++q) {
      const auto c = static_cast<unsigned char>(*q);
      const std::uint32_t digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
      value = value * base + digit;
    }
    return (value & 0x3FFFF) | ((std::uint32_t{created->month} & 3) << 18);
  }
  const std::int64_t minutes =
      (((std::int64_t{created->month} - 1) * 31 + (std::int64_t{created->day} - 1)) * 24 +
       created->hour) * 60 + created->minute;
  const auto id = static_cast<std::uint32_t>(minutes) & 0xFFFF;
  // 0 is the id of a closed map; a date that yields it gets 0xFFFF instead.
  return id == 0 ? 0xFFFF : id;
}

int MDB_open_map(MDB_work_area_tag_type* ctx, const char* map_name, const char* sort_name,
                 const MDB_platform_type* user_data) {
  if (AnyHandleOpen(ctx)) MDB_close_map(ctx);
  MDB_init_map_ctx(ctx);
  CopyName(ctx->map_name, map_name);
  CopyName(ctx->sort_name, sort_name);
  ctx->user_data = user_data;

  std::uint32_t mapId = 0;
  if (int st = MDB_tre_read_header(ctx, &mapId)) return Fail(ctx, st);
  if (int st = MDB_rgn_read_header(ctx)) return Fail(ctx, st);
  if (int st = MDB_lbl_read_header(ctx)) return Fail(ctx, st);
  MDB_net_read_header(ctx);  // without NET the map has no road data
  if (MDB_nod_read_header(&ctx->nod, ctx->map_name, user_data, nullptr, 0) == MDB_OK)
    ctx->tre.flags = (ctx->tre.flags & ~0x20u) | (((ctx->nod.flags >> 8) & 1) << 5);

  if (ctx->sort_name[0]) {
    char name[MDB_NAME_CHARS + 8];
    JoinName(name, sizeof name, ctx->sort_name, ".SRT");
    if (int st = MDB_srt_open_file(ctx, name)) return Fail(ctx, st);
  }

  ctx->dem = MDB_dem_info_type{};
  if (MDB_open_subfile(&ctx->dem.file, ctx->map_name, ".DEM", user_data, &ctx->dem.sub_offset) ==
      MDB_OK) {
    const int st = MDB_dem_read_header(ctx, 0);
    if (st != MDB_OK) {
      CloseSlot(&ctx->dem.file);
      ctx->dem = MDB_dem_info_type{};
      if (st != MDB_ABSENT) return Fail(ctx, st);
    }
  }

  MDB_reset_search(ctx);
  ctx->map_id = mapId;
  return MDB_OK;
}

void MDB_close_map(MDB_work_area_tag_type* ctx) {
  ctx->map_id = 0;
  for (auto& cache : ctx->caches) {
    FreeBlock(cache.types);
    FreeBlock(cache.masks);
    FreeBlock(cache.items);
    cache = MDB_type_cache_type{};
  }
  CloseSlot(&ctx->rgn.file);
  CloseSlot(&ctx->lbl.file);
  CloseSlot(&ctx->net.file);
  CloseSlot(&ctx->net.file2);
  MDB_nod_close(&ctx->nod);
  CloseSlot(&ctx->srt.file);
  CloseSlot(&ctx->dem.file);
  for (auto& t : ctx->code_tables) MDB_code_table_release(&t);
  ctx->subdiv = MDB_subdiv_type{};
  for (int i = 0; i < 4; ++i) {
    MDB_free(&ctx->rgn.blocks[i]);
    ctx->rgn.block_in_use[i] = 0;
  }
  MDB_free(&ctx->lbl.word_dict_buffer);
  MDB_free(&ctx->lbl.token_table_buffer);
  MDB_free(&ctx->net.buffer);
  CloseSlot(&ctx->tre.file);
}
