// Extended line and area records of the RGN extended sections: the walk to
// record n of the loaded subdivision and the geometry of that record.
//
// Records are read only while they lie whole inside the subdivision's part of
// the section; the cursor moves by the record's real size, computed in 64
// bits, so a damaged length can never make it wrap.

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Areas too small to be worth drawing are left out (status 3) while the
// context's switch is on. The size is the area's field-2 attribute, used only
// when no multi-language label list (field 3) is present; the flag's bits 1-2
// give its unit. The product is taken in 64 bits so a large value can never
// wrap below the threshold.
int SmallAreaTest(MDB_work_area_tag_type* ctx, const MDB_ext_fields_type& fields) {
  if (!ctx->search.small_area_switch || fields.b == -1 || fields.d != -1) return MDB_OK;
  std::uint32_t flag = 0, value = 0;
  if (int st = MDB_ext_byte_record(ctx, fields.b, &flag, &value)) return st;
  if (!(flag & 1)) return MDB_OK;
  static const std::uint64_t kUnit[4] = {33, 3, 107, 11};
  const std::uint64_t size = std::uint64_t{value} * kUnit[(flag >> 1) & 3];
  return size < ctx->search.small_area_threshold ? MDB_ABSENT : MDB_OK;
}

}  // namespace

int MDB_read_ext_poly(MDB_work_area_tag_type* ctx, MDB_poly_type* poly, std::uint32_t request,
                      MDB_point_detail_type* detail, std::uint8_t is_area) {
  poly->label = 0;
  MDB_ext_fields_reset(&poly->fields, is_area ? 0 : 2);
  poly->count = 0;
  const auto sub = static_cast<std::uint16_t>(poly->id >> 16);
  const std::uint32_t n = poly->id & MDB_ID_NUMBER_MASK;
  MDB_subdiv_type& sd = ctx->subdiv;
  if (sd.number != sub) {
    if (int st = MDB_load_subdivision(ctx, sub, 1)) return st;
  } else if (!sd.ext_loaded) {
    if (int st = MDB_load_subdivision_ext(ctx, sub)) return st;
    sd.prepared = 0;  // the extended cursors take their lengths from it
  }
  if (int st = MDB_prepare_sections(ctx)) return st;
  const int kind = is_area ? MDB_EXT_AREAS : MDB_EXT_LINES;
  MDB_section_cursor_type& c = sd.ext[kind];
  MDB_section_cursor_type& prec = sd.prec[is_area ? MDB_PREC_EXT_AREAS : MDB_PREC_EXT_LINES];
  const MDB_rgn_ext_section_type& section = is_area ? ctx->rgn.ext_areas : ctx->rgn.ext_lines;
  if (c.length == 0) return MDB_ABSENT;
  if (n != c.next) {
    c.pos = c.start;
    c.next = 1;
    prec.pos = prec.start;
    prec.next = 1;
  }
  if (n == 0 || n < c.next) return MDB_ABSENT;
  const std::uint64_t base = std::uint64_t{section.offset} + sd.ext_offset[kind];
  const std::uint64_t end = base + c.start + c.length;
  if (end > 0xFFFFFFFFu) return MDB_FAIL;
  const bool coded = ((ctx->rgn.flags >> 1) & 0xF) != 0;
  const std::uint32_t want = request & 0x7FFF;
  while (c.next <= n) {
    const auto start = static_cast<std::uint32_t>(base + c.pos);
    if (std::uint64_t{start} + 7 > end) return MDB_ABSENT;
    std::uint8_t r[6];
    if (int st = MDB_file_read(ctx->rgn.file, start, r, 6)) return st;
    std::uint32_t pos = start + 6, length = 0;
    if (int st = MDB_read_varnum(ctx->rgn.file, &pos, &length)) return st;
    const std::uint32_t geometry = pos;
    if (std::uint64_t{pos} + length > end) return MDB_FAIL;
    pos += length;
    const bool wanted = c.next == n;
    bool accepted = false;
    if (wanted) {
      poly->type = static_cast<std::uint16_t>(r[0] + (is_area ? 128 : 64));
      poly->subtype = r[1] & 0x1F;
      accepted = MDB_filter_accepts(ctx->search.active_filter, poly->type, poly->subtype) != 0;
    }
    if (r[1] & 0x20) {
      std::uint8_t l[3];
      if (int st = MDB_file_read(ctx->rgn.file, pos, l, 3)) return st;
      pos += 3;
      const std::uint32_t v = U24(l);
      if (wanted && accepted) poly->label = (v & 0xC00000) ? 0 : v;
    }
    if (r[1] & 0x80)
      if (int st = MDB_ext_read_extra(ctx, is_area ? 2 : 12, r[0], r[1] & 0x1F, &pos,
                                      wanted && accepted ? detail : nullptr))
        return st;
    if (r[1] & 0x40)
      if (int st = MDB_ext_read_fields(ctx, &section, &pos, wanted ? &poly->fields : nullptr))
        return st;
    if (section.word3)
      if (int st = MDB_ext_skip_trailer(ctx, &section, &pos, nullptr)) return st;
    if (pos > end) return MDB_FAIL;
    c.pos = static_cast<std::uint32_t>(pos - base);
    ++c.next;
    if (!wanted) continue;
    if (!accepted) return MDB_ABSENT;
    if (is_area)
      if (int st = SmallAreaTest(ctx, poly->fields)) return st;
    if (want == 0) return MDB_OK;

    MDB_object_hook_fn hook = is_area ? ctx->search.area_hook : ctx->search.line_hook;
    void* hookData = is_area ? ctx->search.area_hook_data : ctx->search.line_hook_data;
    // Without a hook the geometry is always decoded; a hook asks for it by
    // answering 2.
    if (hook && hook(hookData, poly) != 2) return MDB_OK;
    const scposn_type first{AddDelta(sd.lat, S16(r + 4), sd.level_bits),
                            AddDelta(sd.lon, S16(r + 2), sd.level_bits)};
    if (int st = SetFirstPoint(poly, first)) return st;
    int st = MDB_OK;
    if (coded) {
      if (want >= 2 || sd.precision_bits > 0)
        st = MDB_decode_coded_poly(ctx, geometry, sd.level_bits, sd.precision_bits, length, poly,
                                   want >= 2 ? request : 1, is_area);
    } else if (want >= 2) {
      MDB_classic_decoder_type dec{};
      dec.bits = sd.level_bits;
      dec.flag = is_area ? 6 : 4;
      dec.length = length;
      dec.ctx = ctx;
      dec.pos = geometry;
      st = MDB_decode_classic_poly(&dec, poly, want, 0) ? MDB_OK : MDB_NO_ROOM;
    }
    if (st == MDB_OK && hook) hook(hookData, poly);
    return st;
  }
  return MDB_ABSENT;
}
