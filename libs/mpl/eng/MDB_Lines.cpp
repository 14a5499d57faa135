// Line objects (classic, network and extended lines) and area objects
// (classic and extended areas): reads by identifier and the enumerations over
// the current level, and the blocks of the network-line section.
//
// Network-line entries: an entry's value and class, with its block's base
// reference, name road `value` of node group `base + class` (A entries have
// class 0). A block holds at most 255 entries; the entries beyond are not
// read.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Makes `sub` the loaded subdivision, with its section cursors prepared, and reads only what is
// not there yet. Both the reads by identifier and the enumerations come through here, so either
// may replace the subdivision the other was using.
int LoadPrepared(MDB_work_area_tag_type* ctx, std::uint16_t sub, bool extended) {
  MDB_subdiv_type& sd = ctx->subdiv;
  if (sd.number != sub) {
    if (int st = MDB_load_subdivision(ctx, sub, extended ? 1 : 0)) return st;
  } else if (extended && !sd.ext_loaded) {
    if (int st = MDB_load_subdivision_ext(ctx, sub)) return st;
    sd.prepared = 0;  // the extended cursors take their lengths from it
  }
  return MDB_prepare_sections(ctx);
}

// Bytes of the base reference: by the number of node groups it counts.
int BaseWidth(const MDB_nod_info_type& nod, std::uint32_t* width) {
  // References count from zero, so 256 groups still fit one byte, 257 need two and more than 65536
  // need three.
  const std::uint32_t groups = RecordCount(nod.section6_length, nod.section6_record_size);
  if (!IsOpen(nod.file) || nod.section5_length == 0 || groups == 0) return MDB_FAIL;
  *width = groups <= 0x100 ? 1 : groups <= 0x10000 ? 2 : 3;
  return MDB_OK;
}

// Widths in bits of an entry count, by its two-bit code; width 0 means the block has no entries of
// that kind.
constexpr std::uint32_t kCountBits[4] = {0, 4, 8, 10};

bool Overlaps(const MDB_rect_type& a, const MDB_rect_type& b) { return MDB_rect_overlap(&a, &b); }

}  // namespace

// ---------------------------------------------------------------------------
// Network-line blocks
// ---------------------------------------------------------------------------

int MDB_open_network_block(MDB_work_area_tag_type* ctx, std::uint32_t block) {
  MDB_network_cursor_type& nc = ctx->network;
  const MDB_subdiv_type& sd = ctx->subdiv;
  const MDB_section_cursor_type& section = sd.sections[MDB_SEC_NETWORK];
  std::uint32_t start = section.start, before = 0;
  // Blocks are chained by their lengths and have no index, so block n can be opened only while
  // block n - 1 is the open one. Block 0 can be opened at any time.
  if (block > 0) {
    if (nc.subdiv != sd.number || nc.block + 1 != block) return MDB_FAIL;
    start = nc.next_block;
    // The total of entries in earlier blocks, which keeps numbers running on across the
    // subdivision.
    before = nc.before + nc.a + nc.b + nc.c;
  }
  // Zero marks the cursor as closed until every check below has passed. After a failure
  // MDB_next_network_entry refuses to go on and MDB_seek_network_line starts again at block 0.
  nc.subdiv = 0;
  const std::uint32_t end = End(section);
  // The end of the section is the normal end of the list, unlike the damaged blocks below, which
  // give MDB_FAIL.
  if (start >= end) return MDB_ABSENT;
  std::uint32_t width = 0;
  if (int st = BaseWidth(ctx->nod, &width)) return st;
  std::uint32_t at = static_cast<std::uint32_t>(DataPos(ctx, start)), length = 0;
  const std::uint32_t from = at;
  if (int st = MDB_read_varnum(ctx->rgn.file, &at, &length)) return st;
  // `at` is a file position and `start` a section offset; at - from is the size of the length
  // field and links the two. The sum is 64-bit so that a huge length cannot wrap past the test.
  const std::uint64_t blockEnd = std::uint64_t{start} + (at - from) + length;
  if (length == 0 || blockEnd > end) return MDB_FAIL;
  std::uint8_t head[8] = {};
  const std::uint32_t fixed = 1 + width;
  if (length < fixed) return MDB_FAIL;
  if (int st = MDB_file_read(ctx->rgn.file, at, head, fixed)) return st;
  const std::uint8_t widths = head[0];
  // The counts are laid out as A, C, B, while the entries themselves follow as A, B, C.
  const std::uint32_t wa = kCountBits[widths & 3], wc = kCountBits[(widths >> 2) & 3],
                      wb = kCountBits[(widths >> 4) & 3];
  const std::uint32_t countBytes = (wa + wb + wc + 7) / 8;
  if (wa + wb + wc > 32) return MDB_FAIL;
  std::uint8_t cb[4] = {};
  if (fixed + countBytes > length) return MDB_FAIL;
  if (countBytes)
    if (int st = MDB_file_read(ctx->rgn.file, at + fixed, cb, countBytes)) return st;
  const std::uint32_t field = U32(cb);
  // Counts are stored less one. With widths byte 0x05 and count byte 0x23, A has 3 + 1 = 4
  // entries, C has 2 + 1 = 3 and B none.
  auto count = [](std::uint32_t v, std::uint32_t w) -> std::uint32_t {
    return w ? (v & ((1u << w) - 1)) + 1 : 0;
  };
  std::uint32_t a = count(field, wa);
  std::uint32_t c = count(field >> wa, wc);
  std::uint32_t b = count(field >> (wa + wc), wb);
  // An A entry takes one byte, a B entry two and a C entry ten bits, the last rounded up together:
  // 4 A and 3 C take 4 + 4 = 8 bytes. This uses the stored counts, before they are cut to 255.
  const std::uint64_t entryBytes = std::uint64_t{a} + 2ull * b + (10ull * c + 7) / 8;
  if (fixed + countBytes + entryBytes > length) return MDB_FAIL;
  // Entry numbers are 8-bit: the block is read as its first 255 entries.
  a = std::min<std::uint32_t>(a, 255);
  // Cut in storage order: 200 A, 100 B and 20 C become 200, 55 and 0. Once B is cut no C remains,
  // so ReadEntry never derives a C offset from a shortened B count.
  b = std::min<std::uint32_t>(b, 255 - a);
  c = std::min<std::uint32_t>(c, 255 - a - b);
  nc.block = block;
  nc.entries = start + (at - from) + fixed + countBytes;
  // Taken from the block's length and not from its counts, so entries beyond 255 are skipped
  // cleanly.
  nc.next_block = static_cast<std::uint32_t>(blockEnd);
  nc.base = static_cast<std::uint32_t>(MDB_le_unsigned(head + 1, width));
  nc.a = static_cast<std::uint16_t>(a);
  nc.b = static_cast<std::uint16_t>(b);
  nc.c = static_cast<std::uint16_t>(c);
  nc.next = 0;
  nc.before = before;
  // Set last: from here on the cursor counts as open for this subdivision.
  nc.subdiv = sd.number;
  return MDB_OK;
}

namespace {

// Reads entry k of the open block.
int ReadEntry(MDB_work_area_tag_type* ctx, std::uint32_t k) {
  // k counts from zero inside the block and must be below a + b + c. The cursor changes only after
  // the read has succeeded.
  MDB_network_cursor_type& nc = ctx->network;
  std::uint32_t value = 0, cls = 0;
  std::uint8_t e[2] = {};
  if (k < nc.a) {
    if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, nc.entries + k), e, 1)) return st;
    value = e[0];
  } else if (k < std::uint32_t{nc.a} + nc.b) {
    const std::uint32_t at = nc.a + 2 * (k - nc.a);
    if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, nc.entries + at), e, 2)) return st;
    value = e[0];
    cls = e[1];
  } else {
    // C entries are packed at ten bits each: the fourth starts at bit 30, which is byte 3, shift
    // 6. The shift is even and at most 6, so two bytes hold the whole entry.
    const std::uint32_t bit = (k - nc.a - nc.b) * 10;
    const std::uint32_t at = nc.a + 2u * nc.b + bit / 8;
    const std::uint32_t bytes = (bit % 8 + 10 + 7) / 8;
    if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, nc.entries + at), e, bytes)) return st;
    const std::uint32_t v = (U16(e) >> (bit % 8)) & 0x3FF;
    value = v & 0xFF;
    // The top two bits hold the class less one, giving 1 to 4; class 0 is what A entries have.
    cls = (v >> 8) + 1;
  }
  // Numbers count from 1 over all blocks, so the first entry after 255 earlier ones is 256.
  nc.number = nc.before + k + 1;
  nc.group = nc.base + cls;
  nc.road = value;
  nc.next = static_cast<std::uint16_t>(k + 1);
  return MDB_OK;
}

}  // namespace

int MDB_next_network_entry(MDB_work_area_tag_type* ctx) {
  MDB_network_cursor_type& nc = ctx->network;
  // The cursor must be open and belong to the loaded subdivision; loading another one makes it
  // useless.
  if (nc.subdiv != ctx->subdiv.number || nc.subdiv == 0) return MDB_FAIL;
  // Empty blocks are stepped over; each turn opens a block further on.
  while (nc.next >= std::uint32_t{nc.a} + nc.b + nc.c)
    if (int st = MDB_open_network_block(ctx, nc.block + 1)) return st;
  return ReadEntry(ctx, nc.next);
}

int MDB_seek_network_line(MDB_work_area_tag_type* ctx, std::uint32_t n) {
  if (n == 0) return MDB_ABSENT;
  MDB_network_cursor_type& nc = ctx->network;
  // Blocks can be walked only forwards, so a number in an earlier block means starting over. A
  // later number continues from the open block.
  if (nc.subdiv != ctx->subdiv.number || nc.subdiv == 0 || n <= nc.before)
    if (int st = MDB_open_network_block(ctx, 0)) return st;
  while (n > nc.before + nc.a + nc.b + nc.c)
    if (int st = MDB_open_network_block(ctx, nc.block + 1)) return st;
  return ReadEntry(ctx, n - 1 - nc.before);
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

int MDB_read_line(MDB_point_detail_type* detail, MDB_work_area_tag_type* ctx,
                  MDB_uline_type* line, std::uint32_t mode) {
  // Both defaults are set before anything can fail, and extended lines keep them.
  line->direction = 0;
  line->road_reference = -1;
  MDB_poly_type& poly = line->poly;
  const auto sub = static_cast<std::uint16_t>(poly.id >> 16);
  const bool extended = (poly.id & MDB_ID_EXTENDED) != 0;
  if (int st = LoadPrepared(ctx, sub, extended)) return st;
  if (extended) return MDB_read_ext_poly(ctx, &poly, mode, detail, 0);
  MDB_subdiv_type& sd = ctx->subdiv;
  const int st = MDB_read_poly(ctx, &sd.sections[MDB_SEC_LINES], &poly, mode,
                               &sd.prec[MDB_PREC_LINES], 0);
  // MDB_NO_ROOM gets the same treatment, so label and type are split for the caller in that case
  // too.
  if (st == MDB_OK || st == MDB_NO_ROOM) {
    const std::uint32_t field = poly.label;
    // Bit 23 tells which kind of reference the low 22 bits are: 0x800123 is road reference 0x123
    // and leaves no label, while 0x000123 is label 0x123.
    if (field & 0x800000) {
      line->road_reference = static_cast<std::int32_t>(field & 0x3FFFFF);
      poly.label = 0xFFFFFFFF;
    } else {
      poly.label = field & 0x3FFFFF;
    }
    // The direction is bit 6 of the type byte and must be taken before the mask removes it: 0x46
    // is type 6 with direction 1.
    line->direction = (poly.type >> 6) & 1;
    poly.type &= 0x3F;
  }
  return st;
}

namespace {

// Network line n of subdivision `sub`, read at the subdivision's own level.
int ReadNetworkById(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                    MDB_point_detail_type* detail) {
  const auto sub = static_cast<std::uint16_t>(line->poly.id >> 16);
  if (int st = LoadPrepared(ctx, sub, false)) return st;
  if (detail) *detail = MDB_point_detail_type{};
  if (int st = MDB_seek_network_line(ctx, line->poly.id & MDB_ID_NUMBER_MASK)) return st;
  // The level is switched only for the read and put back whatever its status, so a running search
  // keeps its level.
  const std::uint8_t saved = ctx->search.current_level;
  ctx->search.current_level = ctx->subdiv.slot;
  const int st = MDB_read_network_line(ctx, line, mode);
  ctx->search.current_level = saved;
  return st;
}

}  // namespace

int MDB_get_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                 MDB_point_detail_type* detail) {
  const mpl::FeatureTypeFilter_t* saved = ctx->search.active_filter;
  // A read by identifier must not be subject to the filter of a search, so the filter is lifted
  // for the call and then restored.
  ctx->search.active_filter = nullptr;
  const int st = (line->poly.id & MDB_ID_NETWORK) ? ReadNetworkById(ctx, line, mode, detail)
                                                   : MDB_read_line(detail, ctx, line, mode);
  ctx->search.active_filter = saved;
  return st;
}

int MDB_first_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                   MDB_point_detail_type* detail) {
  MDB_search_state_type& s = ctx->search;
  if (!MDB_filter_can_match(ctx, MDB_KIND_LINE, &s.line_filter, 0)) return MDB_ABSENT;
  s.category_mask = MDB_category_mask(ctx, MDB_KIND_LINE, &s.line_filter);
  MDB_reset_walk(ctx);
  // Closes the network cursor so that a block left open by earlier work is not taken for this
  // walk's.
  ctx->network.subdiv = 0;
  return MDB_next_line(ctx, line, mode, detail);
}

int MDB_next_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                  MDB_point_detail_type* detail) {
  MDB_search_state_type& s = ctx->search;
  MDB_subdiv_type& sd = ctx->subdiv;
  s.active_filter = &s.line_filter;
  // Holds the object to read next: subdivision in the high half, then the pass bits and the
  // number. Number 0 means the subdivision is finished.
  std::uint32_t& state = s.line_state.object_id;
  const bool mapHasExtLines = (ctx->tre.ext_flags & 2) != 0;
  enum Pass { kClassic, kNetwork, kExtended };
  // The first pass of the loaded subdivision at or after `from`; -1 none.
  auto firstPass = [&](int from, int* pass) -> int {
    if (from <= kClassic && sd.sections[MDB_SEC_LINES].length) return *pass = kClassic, MDB_OK;
    if (from <= kNetwork && sd.sections[MDB_SEC_NETWORK].length) return *pass = kNetwork, MDB_OK;
    *pass = -1;
    if (from <= kExtended && mapHasExtLines) {
      // The extended part is loaded only when the walk gets this far. Clearing `prepared` makes
      // the cursors be set up again with the extended lengths.
      if (!sd.ext_loaded) {
        if (int st = MDB_load_subdivision_ext(ctx, sd.number)) return st;
        sd.prepared = 0;
        if (int st = MDB_prepare_sections(ctx)) return st;
      }
      if (sd.ext_length[MDB_EXT_LINES]) *pass = kExtended;
    }
    return MDB_OK;
  };
  // The pass bits are rebuilt each time, while the bits of 0x5000 are carried over from the old
  // state; they are masked out of the identifier given to the caller.
  auto encode = [](std::uint32_t sub, int pass, std::uint32_t num, std::uint32_t carried) {
    return (sub << 16) | (carried & 0x5000) | (pass == kNetwork ? MDB_ID_NETWORK : 0) |
           (pass == kExtended ? MDB_ID_EXTENDED : 0) | (num & MDB_ID_NUMBER_MASK);
  };
  int result = MDB_ABSENT;
  for (;;) {
    std::uint32_t sub = state >> 16, num = state & MDB_ID_NUMBER_MASK;
    int pass = (state & MDB_ID_EXTENDED) ? kExtended : (state & MDB_ID_NETWORK) ? kNetwork : kClassic;
    if (!(sub && num)) {
      // MDB_ABSENT from here is the regular end of the enumeration.
      const int st = MDB_next_subdivision(ctx, s.current_level);
      if (st) {
        result = st;
        break;
      }
      if (int e = MDB_prepare_sections(ctx)) {
        result = e;
        break;
      }
      sub = sd.number;
      if (int e = firstPass(kClassic, &pass)) {
        result = e;
        break;
      }
      if (pass < 0) {
        state = encode(sub, kClassic, 0, state);
        continue;
      }
      num = 1;
    } else if (sd.number != sub || sd.prepared != sub) {
      // Another read between two calls may have loaded a different subdivision, so the one in the
      // state is brought back first.
      if (int e = LoadPrepared(ctx, static_cast<std::uint16_t>(sub), pass == kExtended)) {
        result = e;
        break;
      }
    }
    state = encode(sub, pass, num, state);
    line->poly.id = state & ~0x5000u;
    int st = MDB_OK;
    std::uint32_t nextNum = num + 1;
    int nextPass = pass;
    if (pass == kNetwork) {
      // Number 1 marks the start of the pass and opens the first block; later turns continue from
      // the cursor.
      st = num == 1 ? MDB_open_network_block(ctx, 0) : MDB_OK;
      if (st == MDB_OK) st = MDB_next_network_entry(ctx);
      if (st == MDB_OK) {
        // The identifier takes the cursor's own entry number, the one MDB_seek_network_line
        // expects when the line is read again by identifier.
        line->poly.id = (sub << 16) | MDB_ID_NETWORK | (ctx->network.number & MDB_ID_NUMBER_MASK);
        st = MDB_read_network_line(ctx, line, mode);
        if (st == MDB_OK && detail) *detail = MDB_point_detail_type{};
      } else if (st == MDB_ABSENT) {
        // No more entries: on to the extended lines of the subdivision.
        if (int e = firstPass(kExtended, &nextPass)) {
          result = e;
          break;
        }
        state = nextPass < 0 ? encode(sub, kClassic, 0, state) : encode(sub, nextPass, 1, state);
        continue;
      }
      if (ctx->network.number >= MDB_ID_NUMBER_MASK) nextNum = 0;
    } else {
      st = MDB_read_line(detail, ctx, line, mode);
      const MDB_section_cursor_type& c =
          pass == kExtended ? sd.ext[MDB_EXT_LINES] : sd.sections[MDB_SEC_LINES];
      // The read leaves the cursor behind the object, so its position tells whether another
      // follows. After the classic lines the walk moves on to network or extended lines, numbered
      // from 1 again.
      if (c.pos >= End(c) || num >= MDB_ID_NUMBER_MASK) {
        nextNum = 0;
        if (pass == kClassic) {
          if (int e = firstPass(kNetwork, &nextPass)) {
            result = e;
            break;
          }
          if (nextPass >= 0) nextNum = 1;
        }
      }
    }
    // Stored before the status is examined, so the next call continues behind this object whether
    // it was returned, skipped or failed.
    state = nextNum ? encode(sub, nextPass, nextNum, state) : encode(sub, kClassic, 0, state);
    if (st == MDB_OK) {
      // A line outside the search rectangle is passed over. The exclusion box is not consulted for
      // lines.
      if (Overlaps(line->poly.bounds, s.rect)) {
        result = MDB_OK;
        break;
      }
    } else if (st != MDB_ABSENT) {
      // Any status but MDB_OK and MDB_ABSENT goes to the caller, MDB_NO_ROOM included, without the
      // rectangle test.
      result = st;
      break;
    }
  }
  // Every way out of the loop is a break, so the filter is in force only during the call.
  s.active_filter = nullptr;
  return result;
}

// ---------------------------------------------------------------------------
// Areas
// ---------------------------------------------------------------------------

int MDB_read_area(MDB_point_detail_type* detail, MDB_work_area_tag_type* ctx, MDB_poly_type* area,
                  std::uint32_t mode) {
  if (detail) *detail = MDB_point_detail_type{};
  const auto sub = static_cast<std::uint16_t>(area->id >> 16);
  const bool extended = (area->id & MDB_ID_EXTENDED) != 0;
  if (int st = LoadPrepared(ctx, sub, extended)) return st;
  if (extended) return MDB_read_ext_poly(ctx, area, mode, detail, 1);
  MDB_subdiv_type& sd = ctx->subdiv;
  const int st = MDB_read_poly(ctx, &sd.sections[MDB_SEC_AREAS], area, mode,
                               &sd.prec[MDB_PREC_AREAS], 1);
  // Areas have no road reference or direction bit; only the 22 label bits are kept.
  if (st == MDB_OK || st == MDB_NO_ROOM) area->label &= 0x3FFFFF;
  return st;
}

int MDB_get_area(MDB_work_area_tag_type* ctx, MDB_poly_type* area, std::uint32_t mode,
                 MDB_point_detail_type* detail) {
  const mpl::FeatureTypeFilter_t* saved = ctx->search.active_filter;
  ctx->search.active_filter = nullptr;
  const int st = MDB_read_area(detail, ctx, area, mode);
  ctx->search.active_filter = saved;
  return st;
}

int MDB_first_area(MDB_work_area_tag_type* ctx, MDB_poly_type* area, std::uint32_t mode,
                   MDB_point_detail_type* detail) {
  MDB_search_state_type& s = ctx->search;
  if (!MDB_filter_can_match(ctx, MDB_KIND_AREA, &s.area_filter, 0)) return MDB_ABSENT;
  s.category_mask = MDB_category_mask(ctx, MDB_KIND_AREA, &s.area_filter);
  MDB_reset_walk(ctx);
  return MDB_next_area(ctx, area, mode, detail);
}

int MDB_next_area(MDB_work_area_tag_type* ctx, MDB_poly_type* area, std::uint32_t mode,
                  MDB_point_detail_type* detail) {
  MDB_search_state_type& s = ctx->search;
  MDB_subdiv_type& sd = ctx->subdiv;
  s.active_filter = &s.area_filter;
  std::uint32_t& state = s.area_state.object_id;
  // An area overview that exists but is empty means no classic areas to look for, so the walk goes
  // straight to the extended ones. The bit set here keeps later calls from resetting the walk
  // again.
  if (!(state & MDB_ID_EXTENDED) && ctx->tre.area_overview.offset &&
      ctx->tre.area_overview.count == 0) {
    MDB_reset_walk(ctx);
    state = MDB_ID_EXTENDED;
  }
  int result = MDB_ABSENT;
  for (;;) {
    const bool extPass = (state & MDB_ID_EXTENDED) != 0;
    std::uint32_t sub = state >> 16, num = state & MDB_ID_NUMBER_MASK;
    // Unlike the line state, this one holds the object last read, so it is advanced before use.
    // Number 0 or the largest number leads on to the next subdivision.
    if (sub && num && num < MDB_ID_NUMBER_MASK) {
      ++num;
    } else {
      const int st = MDB_next_subdivision(ctx, s.current_level);
      if (st == MDB_ABSENT) {
        // Classic and extended areas take two full walks over the level, where lines finish all
        // kinds within a subdivision. The second walk happens only if the map has extended areas.
        if (extPass || !(ctx->tre.ext_flags & 1)) break;
        MDB_reset_walk(ctx);
        state = MDB_ID_EXTENDED;
        continue;
      }
      if (st) {
        result = st;
        break;
      }
      sub = sd.number;
      if (extPass) {
        if (!sd.ext_loaded) {
          if (int e = MDB_load_subdivision_ext(ctx, sd.number)) {
            result = e;
            break;
          }
          sd.prepared = 0;
        }
        num = sd.ext_length[MDB_EXT_AREAS] ? 1 : 0;
      } else {
        num = (sd.kinds & MDB_SUBDIV_AREAS) ? 1 : 0;
      }
      // Number 0 is stored first, so a subdivision without areas is left behind on the next turn.
      state = (sub << 16) | (extPass ? MDB_ID_EXTENDED : 0) | 0;
      if (num == 0) continue;
    }
    state = (sub << 16) | (extPass ? MDB_ID_EXTENDED : 0) | num;
    area->id = state;
    const int st = MDB_read_area(detail, ctx, area, mode);
    // MDB_ABSENT only skips the object. On other errors the state still names the failed area, and
    // the next call tries the one after it.
    if (st != MDB_OK && st != MDB_ABSENT) {
      result = st;
      break;
    }
    const MDB_section_cursor_type& c = extPass ? sd.ext[MDB_EXT_AREAS] : sd.sections[MDB_SEC_AREAS];
    // The cursor has reached the section's end, so the number is dropped and the next turn or call
    // moves to another subdivision.
    if (c.pos >= End(c)) state = (sub << 16) | (extPass ? MDB_ID_EXTENDED : 0);
    // An area that merely touches the exclusion box is dropped, even when most of it lies in the
    // ring.
    if (st == MDB_OK && Overlaps(area->bounds, s.rect) && !Overlaps(area->bounds, s.exclusion)) {
      result = MDB_OK;
      break;
    }
  }
  s.active_filter = nullptr;
  return result;
}
