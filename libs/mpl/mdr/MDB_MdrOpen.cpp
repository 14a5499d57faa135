// The directory index subfile: opening with its sort file, the header with
// its section descriptors and derived widths, closing, the code table of
// compressed strings, the map table and the map-opening callback.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

namespace mdb::mdr {

namespace {

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

constexpr std::uint32_t kLongestHeader = 708;
constexpr std::uint32_t kSurveyBytes = 70;
constexpr std::uint32_t kSurveyTables = 5;

enum class DescriptorShape { D14, D12, D9, D22, D16 };

struct Descriptor {
  int section;
  std::uint32_t at;
  DescriptorShape shape;
};

// The section descriptors in header order (the header offset decides).
constexpr Descriptor kDescriptors[] = {
    {1, 29, DescriptorShape::D14},   {2, 43, DescriptorShape::D14},   {3, 57, DescriptorShape::D14},   {4, 71, DescriptorShape::D14},
    {5, 85, DescriptorShape::D14},   {6, 99, DescriptorShape::D14},   {7, 113, DescriptorShape::D14},  {8, 127, DescriptorShape::D14},
    {9, 141, DescriptorShape::D14},  {10, 155, DescriptorShape::D12}, {11, 167, DescriptorShape::D14}, {12, 181, DescriptorShape::D14},
    {13, 195, DescriptorShape::D14}, {14, 209, DescriptorShape::D14}, {15, 223, DescriptorShape::D9},  {16, 232, DescriptorShape::D14},
    {17, 246, DescriptorShape::D12}, {18, 258, DescriptorShape::D14}, {19, 272, DescriptorShape::D14}, {20, 286, DescriptorShape::D14},
    {21, 300, DescriptorShape::D14}, {22, 314, DescriptorShape::D14}, {23, 328, DescriptorShape::D14}, {24, 342, DescriptorShape::D14},
    {25, 356, DescriptorShape::D14}, {26, 370, DescriptorShape::D14}, {27, 384, DescriptorShape::D14}, {28, 398, DescriptorShape::D14},
    {29, 412, DescriptorShape::D14}, {30, 426, DescriptorShape::D22}, {31, 448, DescriptorShape::D22}, {32, 470, DescriptorShape::D14},
    {33, 484, DescriptorShape::D14}, {34, 498, DescriptorShape::D14}, {35, 512, DescriptorShape::D14}, {36, 526, DescriptorShape::D14},
    {37, 540, DescriptorShape::D14}, {38, 554, DescriptorShape::D14}, {39, 568, DescriptorShape::D16}, {40, 584, DescriptorShape::D16},
    {41, 600, DescriptorShape::D16},
};

std::uint32_t ShapeSize(DescriptorShape s) {
  switch (s) {
    case DescriptorShape::D14: return 14;
    case DescriptorShape::D12: return 12;
    case DescriptorShape::D9: return 9;
    case DescriptorShape::D22: return 22;
    case DescriptorShape::D16: return 16;
  }
  return 0;
}

void ReadDescriptor(const std::uint8_t* h, const Descriptor& d, MDB_mdr_section_type* s) {
  const std::uint8_t* p = h + d.at;
  *s = MDB_mdr_section_type{};
  s->offset = Le32(p);
  s->length = Le32(p + 4);
  switch (d.shape) {
    case DescriptorShape::D14:
    case DescriptorShape::D22:
      s->record_size = Le16(p + 8);
      s->flags = Le32(p + 10);
      if (d.shape == DescriptorShape::D22) {
        s->extra[0] = Le32(p + 14);
        s->extra[1] = Le32(p + 18);
      }
      break;
    case DescriptorShape::D12: s->extra[0] = Le32(p + 8); break;
    case DescriptorShape::D9: s->extra[0] = p[8]; break;
    case DescriptorShape::D16:
      s->record_size = Le32(p + 8);
      s->flags = Le32(p + 12);
      break;
  }
  if (s->record_size) {
    // Section 39 is bit-packed and counts its length in bytes.
    const std::uint64_t length = d.section == 39 ? std::uint64_t{s->length} * 8 : s->length;
    s->count = static_cast<std::uint32_t>(std::min<std::uint64_t>(length / s->record_size, 0xFFFFFFFFu));
  }
  if (d.section == 2 || d.section == 3 || d.section == 4 || d.section == 32 || d.section == 33)
    s->count &= 0xFFFF;
}

void CopyDirectoryName(char* to, const char* from) {
  std::size_t n = 0;
  if (from)
    while (n < MDB_NAME_CHARS && from[n]) ++n;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

// The sort descriptor the header names, over the landed sort-file reader:
// a file without a matching descriptor is a bad sort file (1).
int SelectSort(MDB_srt_info_type* srt, std::uint16_t sort_id, std::uint16_t version) {
  const int st = MDB_srt_read_descriptor(srt, sort_id, version & 0x7FFF);
  return st == MDB_ABSENT ? MDB_FAIL : st;
}

// The NUL-terminated string at `at`, read byte by byte up to the end of the
// subfile; a string without its terminator is malformed.
int ReadHeaderString(MDB_mdr_ctx* ctx, std::uint32_t at) {
  if (at >= static_cast<std::uint64_t>(ctx->file_size)) return MDB_FAIL;
  std::uint64_t length = 0;
  std::uint8_t chunk[64];
  for (std::uint64_t pos = at;; ) {
    const auto take = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(sizeof chunk, static_cast<std::uint64_t>(ctx->file_size) - pos));
    if (take == 0) return MDB_FAIL;
    if (int st = MDB_file_read(ctx->file, static_cast<std::int64_t>(pos), chunk, take)) return st;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(chunk, 0, take));
    if (zero) {
      length += static_cast<std::uint64_t>(zero - chunk) + 1;
      break;
    }
    length += take;
    pos += take;
  }
  // The header may be read again on an open index: the string of the
  // last reading goes.
  void* old = ctx->header_string;
  MDB_free(&old);
  ctx->header_string = nullptr;
  void* block = nullptr;
  if (!MDB_malloc(static_cast<std::size_t>(length), &block, 0)) return MDB_NO_ROOM;
  ctx->header_string = static_cast<char*>(block);
  if (int st = MDB_file_read(ctx->file, at, ctx->header_string, static_cast<std::uint32_t>(length))) return st;
  ctx->header_string[length - 1] = 0;
  return MDB_OK;
}

int ReadSurveyBlock(MDB_mdr_ctx* ctx, std::uint32_t offset) {
  std::uint8_t l[2];
  if (static_cast<std::uint64_t>(offset) + 2 > static_cast<std::uint64_t>(ctx->file_size)) return MDB_FAIL;
  if (int st = MDB_file_read(ctx->file, offset, l, 2)) return st;
  // The stored length counts its own two bytes; 16-bit arithmetic makes a
  // length of 0 or 1 read the whole descriptor area.
  const auto rest = static_cast<std::uint16_t>(Le16(l) - 2);
  const std::uint32_t take = std::min<std::uint32_t>(rest, kSurveyBytes);
  std::uint8_t d[kSurveyBytes] = {};
  if (take) {
    if (std::uint64_t{offset} + 2 + take > static_cast<std::uint64_t>(ctx->file_size)) return MDB_FAIL;
    if (int st = MDB_file_read(ctx->file, std::int64_t{offset} + 2, d, take)) return st;
  }
  for (std::uint32_t i = 0; i < kSurveyTables; ++i) {
    const std::uint8_t* p = d + 14 * i;
    ctx->survey[i] = {Le32(p), Le32(p + 4), Le16(p + 8), Le32(p + 10)};
  }
  return MDB_OK;
}

}  // namespace

std::uint64_t SectionEnd(const MDB_mdr_ctx* ctx, int section) {
  const MDB_mdr_section_type& s = ctx->sections[section];
  const std::uint64_t end = std::uint64_t{s.offset} + s.length;
  return end <= static_cast<std::uint64_t>(std::max<std::int64_t>(ctx->file_size, 0)) ? end : 0;
}

std::uint16_t DirectoryCodePage(const MDB_mdr_ctx* ctx) {
  if (MDB_file_is_open(ctx->srt.file)) return ctx->srt.code_page ? ctx->srt.code_page : 1252;
  return ctx->code_page ? ctx->code_page : 1252;
}

int Cursor::OpenAt(const MDB_mdr_ctx* ctx, int section, std::uint64_t offset) {
  const MDB_mdr_section_type& s = ctx->sections[section];
  const std::uint64_t end = SectionEnd(ctx, section);
  m_pos = std::uint64_t{s.offset} + offset;
  m_end = 0;
  if (!MDB_file_is_open(ctx->file) || end == 0 || m_pos > end || m_pos > 0xFFFFFFFFu) return MDB_FAIL;
  if (int st = MDB_byte_reader_open(&m_reader, ctx->file, static_cast<std::uint32_t>(m_pos), m_buffer,
                                    sizeof m_buffer))
    return st;
  m_end = end;
  return MDB_OK;
}

int Cursor::Open(const MDB_mdr_ctx* ctx, int section, std::uint32_t n) {
  const MDB_mdr_section_type& s = ctx->sections[section];
  if (n == 0 || n > s.count) return MDB_FAIL;
  const std::uint64_t at = std::uint64_t{s.record_size} * (n - 1);
  if (int st = OpenAt(ctx, section, at)) return st;
  if (m_pos + s.record_size > m_end) return MDB_FAIL;
  return MDB_OK;
}

int Cursor::Read(std::uint32_t width, std::uint32_t* value) {
  *value = 0;
  if (width > 4 || m_pos + width > m_end) return MDB_FAIL;
  std::uint8_t b[4] = {};
  if (width)
    if (int st = MDB_byte_reader_read(&m_reader, b, static_cast<std::uint16_t>(width))) return st;
  m_pos += width;
  *value = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
  return MDB_OK;
}

int Cursor::Skip(std::uint32_t bytes) {
  if (m_pos + bytes > m_end) return MDB_FAIL;
  m_pos += bytes;
  return MDB_byte_reader_seek(&m_reader, static_cast<std::int64_t>(m_pos));
}

}  // namespace mdb::mdr

using namespace mdb::mdr;

void MDB_mdr_ctx_clear(MDB_mdr_ctx* ctx) { *ctx = MDB_mdr_ctx{}; }

int MDB_mdr_byte_width(std::uint32_t n, std::uint8_t* width) {
  *width = Bytes(n);
  return MDB_OK;
}

int MDB_mdr_width_of_count(std::uint64_t value, std::uint8_t* width) {
  *width = 0;
  if (value > 0xFFFFFFFFu) return MDB_FAIL;
  *width = Bytes(value);
  return MDB_OK;
}

std::uint8_t MDB_mdr_bit_width(std::uint32_t n) {
  if (n == 0) return 0;
  std::uint32_t v = n - 1;
  std::uint8_t bits = 0;
  while (v) {
    ++bits;
    v >>= 1;
  }
  return bits ? bits : 1;
}

void MDB_mdr_close(MDB_mdr_ctx* ctx) {
  if (MDB_file_is_open(ctx->file)) MDB_file_close(&ctx->file);
  if (MDB_file_is_open(ctx->srt.file)) MDB_file_close(&ctx->srt.file);
  for (void*& block : ctx->cached) MDB_free(&block);
  void* s = ctx->header_string;
  MDB_free(&s);
  ctx->header_string = nullptr;
  void* t = ctx->code_table;
  MDB_free(&t);
  ctx->code_table = nullptr;
  ctx->code_table_size = 0;
  std::memset(ctx->triple668, 0, sizeof ctx->triple668);
  std::memset(ctx->triple680, 0, sizeof ctx->triple680);
  std::memset(ctx->triple692, 0, sizeof ctx->triple692);
  ctx->current_map = nullptr;
  ctx->current_map_number = 0;
  ctx->feature_cache.valid = 0;
  for (MDB_mdr_category_cache_type& c : ctx->category_caches) c.valid = 0;
}

int MDB_mdr_read_header(MDB_mdr_ctx* ctx) {
  ctx->file_size = MDB_file_size(ctx->file);
  if (ctx->file_size < 14) return MDB_FAIL;
  std::uint8_t h[kLongestHeader] = {};
  if (int st = MDB_file_read(ctx->file, 0, h, 14)) return st;
  if (std::memcmp(h + 2, "KORVEX MDR", 10) != 0 || Le16(h + 12) != 1) return MDB_FAIL;
  const std::uint32_t length = Le16(h);
  ctx->header_length = static_cast<std::uint16_t>(length);
  const std::uint32_t take = std::min(length, kLongestHeader);
  if (take > 14) {
    if (take > static_cast<std::uint64_t>(ctx->file_size)) return MDB_FAIL;
    if (int st = MDB_file_read(ctx->file, 14, h + 14, take - 14)) return st;
  }
  // A block counts only when the header reaches its end.
  auto has = [&](std::uint32_t at, std::uint32_t size) { return length >= at + size; };
  if (has(21, 8)) {
    ctx->code_page = Le16(h + 21);
    ctx->sort_id = Le16(h + 23);
    ctx->sort_version = Le16(h + 25) & 0x7FFF;
  }
  for (const Descriptor& d : kDescriptors) {
    if (!has(d.at, ShapeSize(d.shape))) break;
    ReadDescriptor(h, d, &ctx->sections[d.section]);
  }
  const bool cut700 = length == 700;
  if (has(616, 4)) ctx->value616 = Le32(h + 616);
  if (!cut700) {
    if (has(620, 4)) ctx->value620 = Le32(h + 620);
    if (has(624, 16)) ReadDescriptor(h, {44, 624, DescriptorShape::D16}, &ctx->sections[44]);
    if (has(640, 4)) ctx->value640 = Le32(h + 640);
    if (has(644, 16)) ReadDescriptor(h, {46, 644, DescriptorShape::D16}, &ctx->sections[46]);
    if (has(660, 8) && Le32(h + 664) != 0)
      if (int st = ReadSurveyBlock(ctx, Le32(h + 660))) return st;
    const std::uint32_t tripleAt[3] = {668, 680, 692};
    std::uint32_t* triples[3] = {ctx->triple668, ctx->triple680, ctx->triple692};
    for (int t = 0; t < 3; ++t) {
      if (!has(tripleAt[t], 12)) break;
      for (int i = 0; i < 3; ++i) triples[t][i] = Le32(h + tripleAt[t] + 4 * i);
    }
  }
  // Sections 10 and 11 go together: one entry of section 10 per feature.
  MDB_mdr_section_type& s11 = ctx->sections[11];
  const std::uint8_t featureBytes = Bytes(std::uint64_t{s11.count} * 2);
  if (featureBytes > 4) return MDB_FAIL;
  ctx->w10 = static_cast<std::uint16_t>(1 + featureBytes);
  ctx->sections[10].record_size = ctx->w10;
  ctx->sections[10].count = s11.count;
  ctx->w_map = Bytes(ctx->sections[1].count);
  ctx->w_str = ctx->sections[15].length <= 0xFFFFFF ? 3 : 4;
  MDB_mdr_section_type& s7 = ctx->sections[7];
  if ((s7.flags & 0x4000) &&
      ((ctx->sections[20].flags | ctx->sections[21].flags | ctx->sections[22].flags) & 0x38))
    s7.flags &= ~0x4000u;
  // The code table is loaded whole later; one that does not lie inside its
  // section and the subfile would leave the decoder a table cut short.
  const MDB_mdr_section_type& s16 = ctx->sections[16];
  if (s16.count) {
    const std::uint64_t bytes = std::uint64_t{s16.record_size} * s16.count;
    if (bytes > s16.length || SectionEnd(ctx, 16) == 0) return MDB_FAIL;
  }
  if (!cut700 && has(704, 4))
    if (int st = ReadHeaderString(ctx, Le32(h + 704))) return st;
  return MDB_OK;
}

int MDB_mdr_open(MDB_mdr_ctx* ctx, const char* name, const char* sort_name, const MDB_platform_type* user_data) {
  if (MDB_file_is_open(ctx->file)) MDB_mdr_close(ctx);
  const MDB_mdr_map_opener_fn opener = ctx->map_opener;
  void* openerData = ctx->map_opener_data;
  MDB_mdr_ctx_clear(ctx);
  ctx->map_opener = opener;
  ctx->map_opener_data = openerData;
  if (!name) return MDB_FAIL;
  CopyDirectoryName(ctx->name, name);
  CopyDirectoryName(ctx->sort_name, sort_name);
  ctx->user_data = user_data;
  char file[MDB_NAME_CHARS + 5];
  std::memcpy(file, ctx->name, std::strlen(ctx->name) + 1);
  std::strcat(file, ".MDR");
  int st = MDB_file_open(user_data, &ctx->file, file);
  if (st == MDB_OK) st = MDB_mdr_read_header(ctx);
  if (st == MDB_OK && ctx->sort_name[0]) {
    ctx->srt = MDB_srt_info_type{};
    std::memcpy(file, ctx->sort_name, std::strlen(ctx->sort_name) + 1);
    std::strcat(file, ".SRT");
    st = MDB_file_open(user_data, &ctx->srt.file, file);
    if (st == MDB_OK) st = SelectSort(&ctx->srt, ctx->sort_id, ctx->sort_version);
    if (st != MDB_OK && MDB_file_is_open(ctx->srt.file)) MDB_file_close(&ctx->srt.file);
  }
  if (st != MDB_OK) {
    MDB_mdr_close(ctx);
    return st;
  }
  return MDB_OK;
}

int MDB_mdr_load_code_table(MDB_mdr_ctx* ctx) {
  const MDB_mdr_section_type& s = ctx->sections[16];
  void* old = ctx->code_table;
  MDB_free(&old);
  ctx->code_table = nullptr;
  ctx->code_table_size = 0;
  if (s.count == 0) return MDB_OK;
  // Record size x count whole (the open checked that it lies in the file).
  const std::uint64_t bytes = std::uint64_t{s.record_size} * s.count;
  if (bytes > s.length || SectionEnd(ctx, 16) == 0 || bytes > 0xFFFFFFFFu) return MDB_FAIL;
  void* block = nullptr;
  if (!MDB_malloc(static_cast<std::size_t>(bytes), &block, 0)) return MDB_NO_ROOM;
  if (int st = MDB_file_read(ctx->file, s.offset, block, static_cast<std::uint32_t>(bytes))) {
    MDB_free(&block);
    return st;
  }
  ctx->code_table = static_cast<std::uint8_t*>(block);
  ctx->code_table_size = static_cast<std::uint32_t>(bytes);
  return MDB_OK;
}

MDB_mdr_ctx* MDB_mdr_set_progress(MDB_mdr_ctx* ctx, MDB_mdr_progress_fn progress, void* user_data) {
  ctx->progress = progress;
  ctx->progress_data = user_data;
  return ctx;
}

void MDB_mdr_set_map_opener(MDB_mdr_ctx* ctx, MDB_mdr_map_opener_fn opener, void* user_data) {
  ctx->map_opener = opener;
  ctx->map_opener_data = user_data;
}

int MDB_mdr_get_map_id(const MDB_mdr_ctx* ctx, std::uint32_t map_number, std::uint32_t* map_id) {
  *map_id = 0;
  Cursor c;
  if (int st = c.Open(ctx, 1, map_number)) return st;
  return c.Read(4, map_id);
}

namespace {

struct MapSearch {
  const MDB_mdr_ctx* ctx;
  std::uint32_t id;
  int status;
};

int CompareMapId(void* user, std::int32_t index) {
  auto* s = static_cast<MapSearch*>(user);
  std::uint32_t id = 0;
  if (int st = MDB_mdr_get_map_id(s->ctx, static_cast<std::uint32_t>(index) + 1, &id)) {
    s->status = st;
    return 3;
  }
  return s->id == id ? 0 : s->id < id ? 1 : 2;
}

}  // namespace

int MDB_mdr_find_map_number(const MDB_mdr_ctx* ctx, std::uint32_t map_id, std::int32_t* map_number) {
  *map_number = -1;
  const std::uint32_t count = ctx->sections[1].count;
  if (count == 0) return MDB_ABSENT;
  if (count > 0x7FFFFFFF) return MDB_FAIL;
  MapSearch s{ctx, map_id, MDB_OK};
  std::int32_t index = -1;
  const std::int32_t found = MDB_binary_search(CompareMapId, &s, 0, static_cast<std::int32_t>(count) - 1, &index);
  if (s.status != MDB_OK) return s.status;
  if (found <= 0 || index < 0) return MDB_ABSENT;
  *map_number = index + 1;
  return MDB_OK;
}

int MDB_mdr_open_map(MDB_mdr_ctx* ctx, std::uint32_t map_number, int mode) {
  (void)mode;  // only detail maps are opened through the directory
  std::uint32_t id = 0;
  if (int st = MDB_mdr_get_map_id(ctx, map_number, &id)) return st;
  if (ctx->current_map && ctx->current_map_number == map_number) return MDB_OK;
  if (!ctx->map_opener) return MDB_FAIL;
  MDB_work_area_tag_type* map = nullptr;
  const int st = ctx->map_opener(ctx->map_opener_data, map_number, id, &map);
  if (st != MDB_OK || !map) {
    ctx->current_map = nullptr;
    ctx->current_map_number = 0;
    return st != MDB_OK ? st : MDB_FAIL;
  }
  ctx->current_map = map;
  ctx->current_map_number = map_number;
  return MDB_OK;
}
