// Names of directory items: the string pool (plain or compressed through the
// code table), labels of the family's maps, and the street cut rules.

#include <algorithm>
#include <cstring>
#include <string>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

constexpr std::uint32_t kCompressedSource = 151;
constexpr std::uint32_t kStringFold = 0x1C00;  // sort descriptors of more than one byte a character

// The narrow text in the buffer as UTF-16 in place, cut to the buffer.
void NarrowToWide(const MDB_mdr_ctx* ctx, char* buffer, std::uint16_t size) {
  MDB_convert_to_wide(buffer, size, DirectoryCodePage(ctx));
}

// The narrow text of a directory string into buffer (size >= 1), finished
// with the label options.
int ReadNarrowString(MDB_mdr_ctx* ctx, std::uint32_t offset, char* buffer, std::uint16_t size, std::uint32_t flags) {
  if (offset == 0xFFFFFFFFu) return MDB_ABSENT;
  const MDB_mdr_section_type& pool = ctx->sections[15];
  if (offset >= pool.length || SectionEnd(ctx, 15) == 0) return MDB_FAIL;
  const std::uint32_t left = pool.length - offset;
  std::uint32_t used = size;
  if (pool.extra[0] == 0) {
    used = std::min<std::uint32_t>(size, left);
    if (int st = MDB_file_read(ctx->file, std::int64_t{pool.offset} + offset, buffer, used)) return st;
  } else if (pool.extra[0] == 1) {
    if (!ctx->code_table) return MDB_FAIL;
    std::uint8_t source[kCompressedSource];
    const std::uint32_t take = std::min({std::uint32_t{size}, kCompressedSource, left});
    if (int st = MDB_file_read(ctx->file, std::int64_t{pool.offset} + offset, source, take)) return st;
    std::memset(buffer, 0, size);
    std::uint32_t bits = 0;
    const std::int32_t written = MDB_code_expand(reinterpret_cast<std::uint8_t*>(buffer), -static_cast<std::int32_t>(size),
                                                 ctx->code_table, ctx->code_table_size, source, take, nullptr,
                                                 nullptr, &bits);
    if (written < 0) return MDB_FAIL;
  } else {
    return MDB_FAIL;
  }
  buffer[used - 1] = 0;
  for (char* c = buffer; *c; ++c) {
    const auto b = static_cast<std::uint8_t>(*c);
    if ((b >= 8 && b <= 26) || b == 127) *c = ' ';
  }
  if ((flags & MDB_TXT_FOLD) && MDB_file_is_open(ctx->srt.file) && !(ctx->srt.flags & kStringFold))
    for (char* c = buffer; *c; ++c) *c = static_cast<char>(MDB_srt_fold_char(&ctx->srt, static_cast<std::uint8_t>(*c)));
  MDB_lbl_apply_options(&ctx->srt, buffer, size, flags);
  return MDB_OK;
}

// The narrow label of a map of the family: bit 31 clear a label offset
// (bits 0-21), set an object's text.
int ReadMapLabel(MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t label, char* buffer, std::uint16_t size) {
  if (int st = MDB_mdr_open_map(ctx, map, 1)) return st;
  if (label & 0x80000000u)
    return MDB_lbl_read_text(ctx->current_map, label, buffer, size, 0, nullptr);
  std::int32_t ref = static_cast<std::int32_t>(label & 0x3FFFFF);
  return MDB_lbl_get_text(ctx->current_map, &ref, 5, buffer, size, MDB_TXT_KEEP_BOTH | MDB_TXT_SHIELD | MDB_TXT_NARROW);
}

// The directory string of an item, or its label in its map.
int PoolOrLabel(MDB_mdr_ctx* ctx, bool pool, std::uint32_t string, std::uint32_t map, std::uint32_t label, char* text,
                std::uint16_t size, std::uint32_t flags) {
  return pool ? ReadNarrowString(ctx, string, text, size, flags) : ReadMapLabel(ctx, map, label, text, size);
}

// The street cut rules over a text read whole; c is the street's character
// count.
int CutStreet(char* buffer, std::uint16_t size, std::uint32_t kind, std::uint32_t flags, std::uint32_t c) {
  if (kind == 8 && (flags & MDB_TXT_SHORT) && c > 0) {
    if (c > size) return MDB_FAIL;
    const std::size_t len = strnlen(buffer, size);
    const std::size_t from = std::min<std::size_t>(c, len);
    std::memmove(buffer, buffer + from, len - from + 1 > size ? size : len - from + 1);
    buffer[std::min<std::size_t>(len - from, size - 1u)] = 0;
    return MDB_OK;
  }
  if (!(flags & MDB_TXT_KEEP_MARKERS)) return MDB_OK;
  if (c > size) return MDB_FAIL;
  std::size_t len = strnlen(buffer, size);
  std::size_t cut = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const auto b = static_cast<std::uint8_t>(buffer[i]);
    if (b == 0x1E) {
      buffer[i] = ' ';
      cut = i + 1;
      break;
    }
    if (b == 0x1B) {
      std::memmove(buffer + i, buffer + i + 1, len - i);
      --len;
      cut = i;
      break;
    }
  }
  if (kind == 8) {
    cut += c;
    if (cut >= size) return MDB_FAIL;
  }
  if (cut < size) buffer[cut] = 0;
  return MDB_OK;
}

}  // namespace

int MDB_mdr_read_string(MDB_mdr_ctx* ctx, std::uint32_t offset, void* buffer, std::uint16_t size, std::uint32_t flags) {
  if (!buffer || size == 0) return MDB_FAIL;
  char* text = static_cast<char*>(buffer);
  text[0] = 0;
  if (int st = ReadNarrowString(ctx, offset, text, size, flags)) return st;
  if (!(flags & MDB_TXT_NARROW)) NarrowToWide(ctx, text, size);
  return MDB_OK;
}

int MDB_mdr_read_record(MDB_mdr_ctx* ctx, const void* ref, std::uint32_t kind, void* buffer, std::uint16_t size,
                        std::uint32_t flags) {
  if (!buffer || size == 0 || !ref) return MDB_FAIL;
  char* text = static_cast<char*>(buffer);
  text[0] = 0;
  int st = MDB_OK;
  std::uint32_t street_chars = 0;
  switch (kind) {
    case 0: {
      MDB_mdr_feature_type f{};
      if ((st = MDB_mdr_read_feature(ctx, &f, *static_cast<const std::uint32_t*>(ref), true))) return st;
      if (ctx->sections[11].flags & 2) {
        st = ReadNarrowString(ctx, f.string, text, size, flags);
      } else {
        if ((st = MDB_mdr_open_map(ctx, f.map, 1))) return st;
        const std::uint32_t label = (f.label & 0x80000000u) ? f.label : f.label & 0x3FFFFF;
        st = MDB_lbl_read_text(ctx->current_map, label, text, size, 0, nullptr);
      }
      break;
    }
    case 1: {
      const auto* city = static_cast<const MDB_mdr_city_type*>(ref);
      st = PoolOrLabel(ctx, ctx->sections[5].flags & 8, city->string, city->map, city->label, text, size, flags);
      break;
    }
    case 2:
    case 8: {
      const auto* street = static_cast<const MDB_mdr_street_type*>(ref);
      street_chars = street->chars;
      st = PoolOrLabel(ctx, ctx->sections[7].flags & 1, street->string, street->map, street->label, text, size,
                       flags);
      if (st == MDB_OK) st = CutStreet(text, size, kind, flags, street_chars);
      break;
    }
    case 3: {
      const auto* code = static_cast<const MDB_mdr_postal_code_type*>(ref);
      if (ctx->sections[6].flags & 4) {
        st = ReadNarrowString(ctx, code->string, text, size, flags);
      } else {
        if ((st = MDB_mdr_open_map(ctx, code->map, 1))) return st;
        std::uint32_t number = code->index;
        st = MDB_lbl_get_text(ctx->current_map, &number, 6, text, size, MDB_TXT_NARROW);
      }
      break;
    }
    case 4:
    case 5:
      if (ctx->sections[15].length == 0) return MDB_FAIL;
      st = ReadNarrowString(ctx, static_cast<const std::uint32_t*>(ref)[2], text, size, flags);
      break;
    case 6:
      st = ReadNarrowString(ctx, *static_cast<const std::uint32_t*>(ref), text, size, flags);
      break;
    case 7: {
      const auto* pair = static_cast<const std::uint32_t*>(ref);
      st = ReadMapLabel(ctx, pair[0], pair[1], text, size);
      break;
    }
    case 9: {
      const auto* region = static_cast<const MDB_mdr_region_type*>(ref);
      MDB_mdr_map_region_type r{};
      const bool pool = ctx->sections[28].flags & 1;
      if (!pool && (st = MDB_mdr_read_sorted_region(ctx, &r, region->first_map_record))) return st;
      st = PoolOrLabel(ctx, pool, region->string, r.map, r.string_or_label, text, size, flags);
      break;
    }
    case 10: {
      const auto* country = static_cast<const MDB_mdr_country_type*>(ref);
      MDB_mdr_map_country_type c{};
      const bool pool = ctx->sections[29].flags & 1;
      if (!pool && (st = MDB_mdr_read_sorted_country(ctx, &c, country->first_map_record))) return st;
      st = PoolOrLabel(ctx, pool, country->string, c.map, c.string_or_label, text, size, flags);
      break;
    }
    case 16: {
      const auto* code = static_cast<const MDB_mdr_epcode_type*>(ref);
      if (ctx->sections[35].flags & 1) {
        st = ReadNarrowString(ctx, code->string, text, size, flags);
      } else {
        if ((st = MDB_mdr_open_map(ctx, code->postal_point.map, 1))) return st;
        st = MDB_lbl_read_postal_point(ctx->current_map, code->postal_point.offset, code->element, nullptr,
                                       nullptr, nullptr, text, size, MDB_TXT_NARROW, nullptr);
      }
      break;
    }
    default:
      // 11 to 15 and above 16 name nothing.
      return MDB_FAIL;
  }
  if (st != MDB_OK) {
    text[0] = 0;
    return st;
  }
  text[size - 1] = 0;
  if (!(flags & MDB_TXT_NARROW)) NarrowToWide(ctx, text, size);
  return MDB_OK;
}
