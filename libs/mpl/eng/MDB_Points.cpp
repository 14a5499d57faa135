// Point objects: classic and indexed points of a subdivision's classic
// sections, extended points of the RGN extended-point section, read by
// identifier or enumerated over the current level inside the search area.
//
// Every record is read only when it lies whole inside its section; a section
// cursor never moves past its section's end (a record that would reach past
// it is bad data, status 1), so cursor arithmetic cannot wrap.
//
// Compact-point blocks (extended type byte 0x0A) count as many objects as
// they hold points: the block is the record's six fixed bytes followed by the
// compact block (a header byte with bits 5-7 set, a variable-length size
// giving the block's end, a field of 2 bytes (header bit 1) or 1 byte whose
// value plus 1 names the road line, when the record's subtype is 31 a byte
// holding the number of points minus 1, and when header bit 2 is set a byte
// of further bits of the compact-point value). The points follow as a bit
// stream, least significant bit first, each byte-aligned: a variable-length
// header h, a byte with the type (bits 5-7, plus 0x10B) and the subtype (bits
// 0-4), 22 bits of label unless h bit 0 is set, the compact-point word when h
// bit 1 is set, then (from the next byte) h >> 2 bytes of further data, which
// with h bit 0 begin with the label text itself. A point lies on its road
// line: at the line's point numbered by its compact-point word, or without a
// word by its place in the block.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Signed value of the low `bits` bits.
std::int32_t SignExtend(std::uint32_t v, std::uint32_t bits) {
  const std::uint32_t m = 1u << (bits - 1);
  v &= (1u << bits) - 1;
  return static_cast<std::int32_t>((v ^ m) - m);
}

// Adds the precision record `index` (from 1) of a stream to the point.
int ApplyPrecision(MDB_work_area_tag_type* ctx, const MDB_section_cursor_type& stream,
                   std::uint32_t index, MDB_point_type* point) {
  const std::uint32_t p = ctx->subdiv.precision_bits;
  if (p == 0 || stream.length == 0 || index == 0) return MDB_OK;
  const std::uint32_t width = 2 * p + 2;
  const std::uint64_t bit = std::uint64_t{index - 1} * width;
  if (bit + width > std::uint64_t{stream.length} * 8) return MDB_FAIL;
  const std::uint32_t bytes = static_cast<std::uint32_t>((bit % 8 + width + 7) / 8);
  std::uint8_t b[4] = {};
  const std::uint64_t at = std::uint64_t{ctx->rgn.post_words[0]} + stream.start + bit / 8;
  if (int st = MDB_file_read(ctx->rgn.file, static_cast<std::int64_t>(at), b, bytes)) return st;
  const std::uint32_t v = U32(b) >> (bit % 8);
  const std::int32_t dlon = SignExtend(v, p + 1);
  const std::int32_t dlat = SignExtend(v >> (p + 1), p + 1);
  point->lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(point->lon) +
                                         (static_cast<std::uint32_t>(dlon) << (8 - p)));
  point->lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(point->lat) +
                                         (static_cast<std::uint32_t>(dlat) << (8 - p)));
  return MDB_OK;
}

bool Accepts(const MDB_work_area_tag_type* ctx, std::uint16_t type, std::uint8_t subtype) {
  return MDB_filter_accepts(ctx->search.active_filter, type, subtype) != 0;
}

// The first eight bytes of a classic or indexed record into the point.
void FillClassic(const MDB_work_area_tag_type* ctx, const std::uint8_t* r, MDB_point_type* point) {
  point->type = r[0];
  point->subtype = 0;
  const std::uint32_t v = U24(r + 1);
  point->lon = AddDelta(ctx->subdiv.lon, S16(r + 4), ctx->subdiv.level_bits);
  point->lat = AddDelta(ctx->subdiv.lat, S16(r + 6), ctx->subdiv.level_bits);
  point->label = static_cast<std::int32_t>(v & 0x3FFFFF);
}

bool TakesLabelFromInfo(std::uint16_t type) {
  return (type >= 0x10B && type <= 0x111) || type == 0x114 || type == 0x135 || type == 0x136 ||
         type == 0x137 || type == 0x139;
}

// Number of points of the compact block at `pos` (after the record's six
// bytes) and the position after the block.
int SkipCompactBlock(MDB_work_area_tag_type* ctx, std::uint32_t pos, std::uint8_t subtype,
                     std::uint32_t* count, std::uint32_t* after) {
  std::uint8_t header = 0;
  if (int st = MDB_file_read(ctx->rgn.file, pos, &header, 1)) return st;
  if ((header & 0xE0) != 0xE0) return MDB_FAIL;
  ++pos;
  std::uint32_t size = 0;
  if (int st = MDB_read_varnum(ctx->rgn.file, &pos, &size)) return st;
  const std::uint64_t end = std::uint64_t{pos} + size;
  *count = subtype + 1u;
  if (subtype == 31) {
    std::uint8_t n = 0;
    const std::uint32_t at = pos + ((header & 2) ? 2 : 1);
    if (at >= end) return MDB_FAIL;
    if (int st = MDB_file_read(ctx->rgn.file, at, &n, 1)) return st;
    *count = n + 1u;
  }
  if (end > 0xFFFFFFFFu) return MDB_FAIL;
  *after = static_cast<std::uint32_t>(end);
  return MDB_OK;
}

// Point n of the compact block passed last, through the type filter.
int ReadCompact(MDB_work_area_tag_type* ctx, MDB_point_type* point, MDB_point_detail_type* detail,
                std::uint32_t n) {
  const MDB_subdiv_type& sd = ctx->subdiv;
  if (int st = MDB_open_compact_points(ctx, point, detail, sd.compact_pos, n - sd.compact_first))
    return st;
  return Accepts(ctx, point->type, point->subtype) ? MDB_OK : MDB_ABSENT;
}

}  // namespace

int MDB_open_compact_points(MDB_work_area_tag_type* ctx, MDB_point_type* point,
                            MDB_point_detail_type* detail, std::uint32_t record_pos,
                            std::uint32_t index) {
  if (detail) *detail = MDB_point_detail_type{};
  point->label = -1;
  point->info = -1;
  point->compact_word = 0xFFFF;
  std::uint8_t r[6];
  if (int st = MDB_file_read(ctx->rgn.file, record_pos, r, 6)) return st;
  if (r[0] != 0x0A) return MDB_FAIL;
  const std::uint32_t subtype = r[1] & 0x1F;
  std::uint32_t pos = record_pos + 6;
  std::uint8_t header = 0;
  if (int st = MDB_file_read(ctx->rgn.file, pos, &header, 1)) return st;
  if ((header & 0xE0) != 0xE0) return MDB_FAIL;
  ++pos;
  std::uint32_t size = 0;
  if (int st = MDB_read_varnum(ctx->rgn.file, &pos, &size)) return st;
  const std::uint64_t end = std::uint64_t{pos} + size;
  const std::uint32_t fieldBytes = (header & 2) ? 2 : 1;
  const std::uint32_t fixed = fieldBytes + (subtype == 31 ? 1 : 0) + ((header & 4) ? 1 : 0);
  if (pos + std::uint64_t{fixed} > end) return MDB_FAIL;
  std::uint8_t f[4] = {};
  if (int st = MDB_file_read(ctx->rgn.file, pos, f, fixed)) return st;
  std::uint32_t value = (fieldBytes == 2 ? U16(f) : f[0]) + 1u;
  std::uint32_t count = subtype + 1;
  std::uint32_t k = fieldBytes;
  if (subtype == 31) count = f[k++] + 1u;
  if (header & 4) value |= std::uint32_t{f[k]} << 17;
  pos += fixed;
  if (index >= count) return MDB_ABSENT;
  // The points up to the wanted one, each inside the block.
  std::uint32_t word = 0xFFFF, type = 0, label = 0, at = pos;
  bool hasWord = false;
  for (std::uint32_t i = 0; i <= index; ++i) {
    if (at >= end) return MDB_FAIL;
    MDB_bitstream_type s{};
    if (int st = MDB_bitstream_open_file(ctx->rgn.file, at, 0, &s)) return st;
    std::uint32_t h = 0, w = 0;
    if (int st = MDB_bitstream_read_varnum(&s, &h)) return st;
    std::uint32_t bits = (h & 1) ? 0 : 22;
    const std::uint32_t wordBits = ((value >> 16) & 6) + 4;
    if (h & 2) bits += wordBits;
    if (int st = MDB_bitstream_read_bits(&s, 8, &type)) return st;
    // The header's bytes: as many as its form has.
    std::uint8_t first = 0;
    if (int st = MDB_file_read(ctx->rgn.file, at, &first, 1)) return st;
    const std::uint32_t headerBytes = (first & 1) ? 1 : (first & 2) ? 2 : (first & 4) ? 3 : 4;
    label = 0;
    if (!(h & 1))
      if (int st = MDB_bitstream_read_bits(&s, 22, &label)) return st;
    hasWord = (h & 2) != 0;
    if (hasWord)
      if (int st = MDB_bitstream_read_bits(&s, wordBits, &w)) return st;
    word = hasWord ? w : 0xFFFF;
    const std::uint64_t rest = std::uint64_t{at} + headerBytes + 1 + (bits + 7) / 8;
    const std::uint64_t after = rest + (h >> 2);
    if (after > end) return MDB_FAIL;
    if (h & 1) label = static_cast<std::uint32_t>(rest) | 0x80000000u;
    if (i == index) point->info = static_cast<std::int32_t>(at);
    at = static_cast<std::uint32_t>(after);
  }
  point->type = static_cast<std::uint16_t>(0x10B + (type >> 5));
  point->subtype = static_cast<std::uint8_t>(type & 0x1F);
  point->label = static_cast<std::int32_t>(label);
  point->compact_value = value;
  point->compact_word = static_cast<std::uint16_t>(word);
  // The position: a point of the road line, read at the subdivision's own
  // level and without the point filter; the network-line state is kept.
  MDB_search_state_type& search = ctx->search;
  const MDB_network_cursor_type savedCursor = ctx->network;
  const mpl::FeatureTypeFilter_t* savedFilter = search.active_filter;
  const std::uint8_t savedLevel = search.current_level;
  MDB_object_hook_fn savedHook = search.line_hook;
  search.active_filter = nullptr;
  search.current_level = ctx->subdiv.slot;
  search.line_hook = nullptr;
  MDB_uline_type line{};
  int st = MDB_seek_network_line(ctx, value & 0xFFF);
  if (st == MDB_OK) st = MDB_read_network_line(ctx, &line, 0x7FFF);
  const std::uint32_t on = hasWord ? word : index;
  if (st == MDB_OK && on >= line.poly.count) st = MDB_FAIL;
  if (st == MDB_OK) {
    point->lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(line.poly.points[on].lat) & ~1u);
    point->lon = line.poly.points[on].lon;
  }
  MDB_poly_clear(&line.poly);
  ctx->network = savedCursor;
  search.active_filter = savedFilter;
  search.current_level = savedLevel;
  search.line_hook = savedHook;
  return st == MDB_ABSENT ? MDB_FAIL : st;
}

int MDB_read_indexed_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, std::uint32_t n) {
  MDB_section_cursor_type& c = ctx->subdiv.sections[MDB_SEC_INDEXED];
  const std::uint32_t at = c.start + (n - 1) * 8;
  if (n == 0 || n > c.length / 8u) return MDB_ABSENT;
  std::uint8_t r[8];
  if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, at), r, 8)) return st;
  c.pos = at + 8;
  c.next = static_cast<std::uint16_t>(n + 1);
  FillClassic(ctx, r, point);
  if (n == 1) {
    MDB_section_cursor_type& classic = ctx->subdiv.sections[MDB_SEC_POINTS];
    classic.pos = classic.start;
    classic.next = 1;
  }
  if (int st = ApplyPrecision(ctx, ctx->subdiv.prec[MDB_PREC_POINTS], n, point)) return st;
  return Accepts(ctx, point->type, point->subtype) ? MDB_OK : MDB_ABSENT;
}

int MDB_read_classic_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, std::uint32_t m,
                           std::uint32_t number) {
  MDB_section_cursor_type& c = ctx->subdiv.sections[MDB_SEC_POINTS];
  if (m != c.next) {
    c.pos = c.start;
    c.next = 1;
  }
  std::uint8_t r[9] = {};
  if (m == 0) return MDB_ABSENT;
  while (c.next <= m) {
    if (c.pos + 8u > End(c)) return MDB_ABSENT;
    if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, c.pos), r, 8)) return st;
    const bool withSubtype = (r[3] & 0x80) != 0;
    const std::uint32_t size = withSubtype ? 9 : 8;
    if (c.pos + size > End(c)) return MDB_FAIL;
    if (withSubtype && c.next == m)
      if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, c.pos + 8), r + 8, 1)) return st;
    c.pos += size;
    ++c.next;
  }
  FillClassic(ctx, r, point);
  const std::uint32_t v = U24(r + 1);
  if (v & 0x800000) point->subtype = r[8] & 0x3F;
  if (v & 0x400000) {
    point->info = static_cast<std::int32_t>(v & 0x3FFFFF);
    point->label = -1;
  }
  if (int st = ApplyPrecision(ctx, ctx->subdiv.prec[MDB_PREC_POINTS], number, point)) return st;
  return Accepts(ctx, point->type, point->subtype) ? MDB_OK : MDB_ABSENT;
}

int MDB_read_ext_point(MDB_work_area_tag_type* ctx, MDB_point_type* point,
                       MDB_point_detail_type* detail, std::uint32_t n) {
  MDB_subdiv_type& sd = ctx->subdiv;
  MDB_section_cursor_type& c = sd.ext[MDB_EXT_POINTS];
  MDB_section_cursor_type& prec = sd.prec[MDB_PREC_EXT_POINTS];
  const MDB_rgn_ext_section_type& section = ctx->rgn.ext_points;
  // A further point of the compact block passed last needs no walk.
  if (sd.compact_count && n >= sd.compact_first && n < sd.compact_first + sd.compact_count &&
      n != c.next)
    return ReadCompact(ctx, point, detail, n);
  if (n != c.next) {
    c.pos = c.start;
    c.next = 1;
    prec.pos = prec.start;
    prec.next = 1;
  }
  if (c.pos == c.start && c.next == 1) {
    sd.ext_point_records = 0;
    sd.compact_left = 0;
    sd.compact_count = 0;
  }
  const std::uint64_t base = std::uint64_t{section.offset} + sd.ext_offset[MDB_EXT_POINTS];
  if (base + End(c) > 0xFFFFFFFFu) return MDB_FAIL;
  if (n == 0) return MDB_ABSENT;
  while (c.next <= n) {
    if (c.pos + 6u > End(c)) return MDB_ABSENT;
    const auto start = static_cast<std::uint32_t>(base + c.pos);
    std::uint8_t r[6];
    if (int st = MDB_file_read(ctx->rgn.file, start, r, 6)) return st;
    const bool wanted = c.next == n;
    std::uint32_t pos = start + 6;
    ++sd.ext_point_records;
    if (r[0] == 0x0A) {
      std::uint32_t count = 0, after = 0;
      if (int st = SkipCompactBlock(ctx, pos, r[1] & 0x1F, &count, &after)) return st;
      if (after > base + End(c)) return MDB_FAIL;
      const std::uint32_t first = c.next;
      c.pos = static_cast<std::uint32_t>(after - base);
      c.next = static_cast<std::uint16_t>(std::min<std::uint32_t>(first + count, 0xFFFF));
      sd.compact_pos = start;
      sd.compact_first = static_cast<std::uint16_t>(first);
      sd.compact_count = static_cast<std::uint16_t>(c.next - first);
      if (n < c.next) return ReadCompact(ctx, point, detail, n);
      continue;
    }
    MDB_point_detail_type* info = wanted ? detail : nullptr;
    std::int32_t label = 0;
    if (r[1] & 0x20) {
      std::uint8_t l[3];
      if (int st = MDB_file_read(ctx->rgn.file, pos, l, 3)) return st;
      pos += 3;
      const std::uint32_t v = U24(l);
      label = (v & 0xC00000) ? 0 : static_cast<std::int32_t>(v);
    }
    std::int32_t infoPos = -1;
    if (r[1] & 0x80) {
      infoPos = static_cast<std::int32_t>(pos);
      if (int st = MDB_ext_read_extra(ctx, 18, static_cast<std::uint16_t>(0x100 + r[0]),
                                      r[1] & 0x1F, &pos, info))
        return st;
    }
    if (wanted) MDB_ext_fields_reset(&point->fields, 4);
    if (r[1] & 0x40)
      if (int st = MDB_ext_read_fields(ctx, &section, &pos, wanted ? &point->fields : nullptr))
        return st;
    if (section.word3)
      if (int st = MDB_ext_skip_trailer(ctx, &section, &pos, info)) return st;
    if (pos > base + End(c)) return MDB_FAIL;
    c.pos = static_cast<std::uint32_t>(pos - base);
    ++c.next;
    if (!wanted) continue;

    point->type = static_cast<std::uint16_t>(0x100 + r[0]);
    point->subtype = r[1] & 0x1F;
    point->lon = AddDelta(sd.lon, S16(r + 2), sd.level_bits);
    point->lat = AddDelta(sd.lat, S16(r + 4), sd.level_bits);
    point->label = label;
    if ((section.word4 & (1u << 5)) && (r[1] & 0x40) && point->fields.alt_type) {
      point->type = static_cast<std::uint16_t>(0x100 + (point->fields.alt_type & 0xFF));
      point->subtype = (point->fields.alt_type >> 8) & 0x1F;
    }
    if (infoPos >= 0 && TakesLabelFromInfo(point->type)) {
      point->label = detail ? detail->label : -1;
      point->info = infoPos;
    }
    if (!Accepts(ctx, point->type, point->subtype)) return MDB_ABSENT;
    if ((point->type == 0x139 && !(ctx->ext_point_permissions & 1)) ||
        (point->type == 0x13A && !(ctx->ext_point_permissions & 2)))
      return MDB_ABSENT;
    return ApplyPrecision(ctx, prec, sd.ext_point_records, point);
  }
  return MDB_ABSENT;
}

int MDB_read_point(MDB_point_detail_type* detail, MDB_point_type* point, MDB_work_area_tag_type* ctx) {
  point->label = -1;
  point->info = -1;
  point->compact_value = 0;
  point->compact_word = 0xFFFF;
  MDB_ext_fields_reset(&point->fields, 4);
  if (detail) *detail = MDB_point_detail_type{};
  const auto sub = static_cast<std::uint16_t>(point->id >> 16);
  const bool extended = (point->id & MDB_ID_EXTENDED) != 0;
  const std::uint32_t n = point->id & MDB_ID_NUMBER_MASK;
  MDB_subdiv_type& sd = ctx->subdiv;
  if (sd.number != sub) {
    if (int st = MDB_load_subdivision(ctx, sub, extended ? 1 : 0)) return st;
  } else if (extended && !sd.ext_loaded) {
    if (int st = MDB_load_subdivision_ext(ctx, sub)) return st;
    sd.prepared = 0;  // the extended cursors take their lengths from it
  }
  if (int st = MDB_prepare_sections(ctx)) return st;
  if (extended) {
    if (sd.ext[MDB_EXT_POINTS].length == 0) return MDB_ABSENT;
    return MDB_read_ext_point(ctx, point, detail, n);
  }
  const std::uint32_t indexed = sd.sections[MDB_SEC_INDEXED].length / 8u;
  if (indexed == 0 && sd.sections[MDB_SEC_POINTS].length == 0) return MDB_ABSENT;
  if (n <= indexed) return MDB_read_indexed_point(ctx, point, n);
  return MDB_read_classic_point(ctx, point, n - indexed, n);
}

int MDB_get_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, MDB_point_detail_type* detail) {
  const mpl::FeatureTypeFilter_t* saved = ctx->search.active_filter;
  ctx->search.active_filter = nullptr;
  const int st = MDB_read_point(detail, point, ctx);
  ctx->search.active_filter = saved;
  return st;
}

int MDB_first_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, MDB_point_detail_type* detail) {
  MDB_search_state_type& s = ctx->search;
  if (!MDB_filter_can_match(ctx, MDB_KIND_POINT, &s.point_filter, 0)) return MDB_ABSENT;
  s.category_mask = MDB_category_mask(ctx, MDB_KIND_POINT, &s.point_filter);
  MDB_reset_walk(ctx);
  if (ctx->tre.point_overview.offset && ctx->tre.point_overview.count == 0)
    s.point_state.object_id = MDB_ID_EXTENDED;
  return MDB_next_point(ctx, point, detail);
}

int MDB_next_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, MDB_point_detail_type* detail) {
  MDB_search_state_type& s = ctx->search;
  MDB_subdiv_type& sd = ctx->subdiv;
  s.active_filter = &s.point_filter;
  std::uint32_t& state = s.point_state.object_id;
  int result = MDB_ABSENT;
  for (;;) {
    const bool extPass = (state & MDB_ID_EXTENDED) != 0;
    std::uint32_t sub = state >> 16, num = state & MDB_ID_NUMBER_MASK;
    if (sub && num && num < MDB_ID_NUMBER_MASK) {
      ++num;
    } else {
      const int st = MDB_next_subdivision(ctx, s.current_level);
      if (st == MDB_ABSENT) {
        if (extPass || !(ctx->tre.ext_flags & 4)) break;
        MDB_reset_walk(ctx);
        state = MDB_ID_EXTENDED;
        continue;
      }
      if (st) {
        result = st;
        break;
      }
      sub = sd.number;
      if (!extPass) {
        num = (sd.kinds & (MDB_SUBDIV_POINTS | MDB_SUBDIV_INDEXED)) ? 1 : 0;
      } else {
        if (!sd.ext_loaded) {
          if (int e = MDB_load_subdivision_ext(ctx, sd.number)) {
            result = e;
            break;
          }
          sd.prepared = 0;
        }
        num = sd.ext_length[MDB_EXT_POINTS] ? 1 : 0;
      }
      state = (sub << 16) | (extPass ? MDB_ID_EXTENDED : 0) | num;
      if (num == 0) continue;
    }
    state = (sub << 16) | (extPass ? MDB_ID_EXTENDED : 0) | num;
    point->id = state;
    const int st = MDB_read_point(detail, point, ctx);
    if (st != MDB_OK && st != MDB_ABSENT) {
      result = st;
      break;
    }
    // Move on to the next subdivision once the section is used up; a
    // compact block stepped over moves the number past its points.
    if (extPass) {
      const MDB_section_cursor_type& c = sd.ext[MDB_EXT_POINTS];
      if (c.pos >= End(c) && num + 1 >= c.next) num = 0;
    } else {
      const std::uint32_t indexed = sd.sections[MDB_SEC_INDEXED].length / 8u;
      const MDB_section_cursor_type& c = sd.sections[MDB_SEC_POINTS];
      if (num >= indexed && (num > indexed || c.length == 0) && c.pos >= End(c)) num = 0;
    }
    state = (sub << 16) | (extPass ? MDB_ID_EXTENDED : 0) | num;
    if (st == MDB_OK) {
      std::uint8_t in = 0, out = 0;
      const scposn_type p{point->lat, point->lon};
      MDB_point_in_rect(&s.rect, &p, &in);
      MDB_point_in_rect(&s.exclusion, &p, &out);
      if (in && !out) {
        result = MDB_OK;
        break;
      }
    }
  }
  s.active_filter = nullptr;
  return result;
}
