// Levels and level selection, the search state of the map context, and the
// map information record.

#include <algorithm>
#include <cmath>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// MDB_reset_search installs this as the search rectangle. The second and fourth values are the two
// ends of the signed 32-bit range, so a fresh search is not narrowed on that axis.
constexpr MDB_rect_type kWholeWorld{0x40000000, 0x7FFFFFFF, -0x40000000,
                                    static_cast<std::int32_t>(0x80000000u)};
// 0xBFFFFFFF read as signed is -0x40000001, one below the lowest bound of kWholeWorld. The box
// therefore lies just outside the world, and as an exclusion it shuts nothing out.
constexpr MDB_rect_type kEmptyBox{static_cast<std::int32_t>(0xBFFFFFFFu), 0x7FFFFFFF,
                                  static_cast<std::int32_t>(0xBFFFFFFFu), 0x7FFFFFFF};

// Point types whose presence stands in for the LBL city and point index
// sections in the map information.
constexpr std::uint16_t kTypeListA[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x114};
// Consulted only when LBL has no point index; a hit then sets flag 18 but not flag 4.
constexpr std::uint16_t kTypeListB[] = {0x2A,  0x2B,  0x2C,  0x2D,  0x2E,  0x2F,  0x30,
                                        0x10B, 0x10C, 0x10D, 0x10E, 0x10F, 0x110, 0x111,
                                        0x135, 0x136, 0x137};

// Not in ascending order (11 precedes 10, and 7 follows 12), so a binary search over it would miss
// entries.
constexpr std::uint16_t kRoutableLines[] = {1,  2,  3,  4,  5,  6,  8,  9,  11, 10, 12,
                                            7,  13, 14, 15, 16, 17, 18, 19, 22, 27};

// True when some level above (below) `level` is present and not inherited.
bool ClearBitAbove(std::uint16_t mask, int level) {
  // A clear bit marks a level that is not inherited. With mask 0xFFF0 and level 2, the inverted
  // mask is 0x000F, the range above is 0xFFF8, and bit 3 remains, so the answer is true.
  return (~mask & 0xFFFFu & (0xFFFFu << (level + 1))) != 0;
}
bool ClearBitBelow(std::uint16_t mask, int level) {
  // Level 0 gives an empty range and so the answer false, which stops a downward walk before it
  // goes negative.
  return (~mask & ((1u << level) - 1)) != 0;
}

// floor(255 - 20 log10(v)) for v > 0. Only powers of ten make 20 log10(v) a
// whole number, so those are taken exactly and the rest by the logarithm.
std::uint8_t LevelByte(std::uint32_t v) {
  // p reaches 10^9 at k = 9, the largest power of ten that 32 bits hold. 1000 matches at k = 3 and
  // gives 255 - 60 = 195.
  std::uint32_t p = 1;
  for (int k = 0; k <= 9; ++k, p *= 10)
    if (p == v) return static_cast<std::uint8_t>(255 - 20 * k);
  // For 500 the logarithm term is 53.98, so x is 201.02 and the byte 201. The largest 32-bit value
  // still gives 62, so the result stays within a byte.
  const long double x = 255.0L - 20.0L * std::log10(static_cast<long double>(v));
  return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::floor(x)) & 0xFF);
}

// Packs year and month so that a later date gives a larger number, as long as the month fits four
// bits; the caller's std::max relies on this. May 2010 gives 110 * 16 + 5 = 1765, and years before
// 1900 count as 1900.
std::uint16_t DateCode(std::uint32_t year, std::uint32_t month) {
  return static_cast<std::uint16_t>((std::max<std::uint32_t>(year, 1900) - 1900) * 16 + month);
}

}  // namespace

bool MDB_level_usable(const MDB_work_area_tag_type* ctx, int level) {
  // The range test comes first because it guards both the array index and the shift.
  return level >= 0 && level < MDB_LEVELS && ctx->tre.first_subdiv[level] != 0 &&
         !(ctx->tre.level_mask & (1u << level));
}

// Takes the first usable level whose select_bits do not exceed `bits`, then moves `step` usable
// levels up or down. With select_bits 24, 20, 16 from level 0 and bits 18, level 2 is taken. If
// none qualifies, the last usable level tried is kept. The highest level is left out of this first
// search and can only be reached by stepping.
std::uint8_t MDB_select_level(MDB_work_area_tag_type* ctx, std::uint8_t bits, std::int16_t step) {
  const MDB_tre_info_type& tre = ctx->tre;
  int candidate = std::min<int>(tre.lowest_level, MDB_LEVELS - 1);
  for (int level = tre.lowest_level; level < tre.highest_level; ++level) {
    if (!MDB_level_usable(ctx, level)) continue;
    candidate = level;
    if (bits >= tre.select_bits[level]) break;
  }
  // Only usable levels count as steps. When no clear mask bit remains in the direction of travel,
  // the walk ends and the steps left over are dropped.
  int s = step;
  while (s > 0 && ClearBitAbove(tre.level_mask, candidate)) {
    ++candidate;
    if (MDB_level_usable(ctx, candidate)) --s;
  }
  while (s < 0 && ClearBitBelow(tre.level_mask, candidate)) {
    --candidate;
    if (MDB_level_usable(ctx, candidate)) ++s;
  }
  ctx->search.current_level = static_cast<std::uint8_t>(candidate);
  return tre.select_bits[candidate];
}

MDB_rect_type MDB_empty_box() { return kEmptyBox; }

void MDB_reset_search(MDB_work_area_tag_type* ctx) {
  MDB_search_state_type& s = ctx->search;
  s.current_level = ctx->tre.lowest_level;
  s.rect = kWholeWorld;
  s.exclusion = kEmptyBox;
  // An exclude list with no entries names no type to leave out, so all three filters start open.
  for (mpl::FeatureTypeFilter_t* f : {&s.point_filter, &s.line_filter, &s.area_filter}) {
    f->Clear();
    f->SetExclude();
  }
  s.active_filter = nullptr;
  s.area_hook = nullptr;
  s.area_hook_data = nullptr;
  s.line_hook = nullptr;
  s.line_hook_data = nullptr;
}

void MDB_set_search_box(MDB_work_area_tag_type* ctx, const MDB_rect_type* box) {
  ctx->search.rect = *box;
  // Without this, the inner box of an earlier ring would still cut a hole in the new search area.
  ctx->search.exclusion = kEmptyBox;
}

void MDB_set_search_ring(MDB_work_area_tag_type* ctx, const scposn_type* centre,
                         std::int32_t outer, std::int32_t inner) {
  // A cosine of zero is raised to 1, so neither box is built from a zero cosine.
  std::int32_t c = MDB_cos(centre->lat);
  if (c == 0) c = 1;
  MDB_point_box(centre, outer, c, &ctx->search.rect);
  // An inner radius of zero or less means a full disc, and the exclusion must still be overwritten
  // to drop an older one.
  if (inner > 0)
    MDB_point_box(centre, inner, c, &ctx->search.exclusion);
  else
    ctx->search.exclusion = kEmptyBox;
}

// Replaces the filter's whole content. When `masks` is given it runs parallel to `types` and needs
// `count` entries too; a count of zero leaves an include filter with no types in it.
void MDB_filter_set_types(mpl::FeatureTypeFilter_t* filter, const std::uint16_t* types,
                          const std::uint32_t* masks, std::uint32_t count) {
  filter->Clear();
  filter->SetInclude();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (masks)
      filter->Add(types[i], masks[i]);
    else
      filter->AddType(types[i]);
  }
}

bool MDB_has_point_types(MDB_work_area_tag_type* ctx, const std::uint16_t* types,
                         std::uint32_t count) {
  const MDB_tre_info_type& tre = ctx->tre;
  // With neither a point overview nor extended points there is nothing to list, and the context is
  // left untouched.
  if (!((tre.point_overview.offset && tre.point_overview.count) || tre.ext_points.count))
    return false;
  // The listing reads its types from the context's own point filter, so the caller's filter is set
  // aside and put back before the result is judged.
  mpl::FeatureTypeFilter_t saved = ctx->search.point_filter;
  MDB_filter_set_types(&ctx->search.point_filter, types, nullptr, count);
  std::uint16_t found[1];
  std::uint32_t n = 0, items = 0;
  // Room for one type is enough for a yes or no. MDB_NO_ROOM then means that more types matched,
  // which counts as a hit.
  const int st = MDB_list_point_types(ctx, found, 1, &n, nullptr, nullptr, 0, &items);
  ctx->search.point_filter = std::move(saved);
  return (st == MDB_OK || st == MDB_NO_ROOM) && n >= 1;
}

// The array is static: the pointer stays valid and the caller must not free it.
const std::uint16_t* MDB_routable_line_types(std::uint32_t* count) {
  *count = sizeof kRoutableLines / sizeof kRoutableLines[0];
  return kRoutableLines;
}

int MDB_get_map_info(MDB_work_area_tag_type* ctx, MDB_map_info_type* info,
                     std::uint16_t capacity, std::uint32_t* references) {
  *info = MDB_map_info_type{};
  std::uint8_t h[207];
  std::uint16_t hlen = 0;
  // A closed TRE file counts as a failed read, but the status is returned only after the flags
  // that do not depend on the header have been set.
  const int readStatus = IsOpen(ctx->tre.file) ? ReadTreHeader(ctx, h, &hlen) : MDB_FAIL;
  std::uint32_t& flags = info->flags;

  if (readStatus == MDB_OK) {
    const MDB_lbl_info_type& lbl = ctx->lbl;
    const MDB_net_info_type& net = ctx->net;
    // A city section sets flags 0 and 17; city point types found in the map itself set 17 alone.
    if ((lbl.option & 2) && lbl.city.count)
      flags |= (1u << 0) | (1u << 17);
    else if (MDB_has_point_types(ctx, kTypeListA, std::size(kTypeListA)))
      flags |= 1u << 17;
    if (net.road_length || net.packed_length) flags |= 1u << 1;
    if (net.index_count) flags |= 1u << 2;
    if (net.road2_length) flags |= 1u << 3;
    if (lbl.point_index.count)
      flags |= (1u << 4) | (1u << 18);
    else if (MDB_has_point_types(ctx, kTypeListB, std::size(kTypeListB)))
      flags |= 1u << 18;
    if (lbl.highway.count) flags |= 1u << 8;
    if (lbl.postal.count) flags |= 1u << 9;
    // The word at 63 ends at byte 66, so the header must be longer than that. The length tests
    // below follow the same pattern.
    if (hlen > 66) {
      const std::uint32_t f = U32(h + 63);
      // Each pair moves one header bit to its place in `flags`: a word of 0x44 has bits 2 and 6
      // set and yields flags 12 and 22.
      const struct {
        std::uint32_t from, to;
      } map[] = {{0, 5}, {1, 6}, {2, 12}, {3, 13}, {4, 15}, {6, 22}, {30, 23}};
      for (const auto& m : map)
        if (f & (1u << m.from)) flags |= 1u << m.to;
      if (f & (0xFFu << 18)) flags |= 1u << 19;
      // Header bits 8 to 12 become bits 0 to 4, and header bit 1 becomes bit 5. 0x1502 gives 0x15
      // | 0x20 = 0x35.
      info->tre_flag_byte = static_cast<std::uint8_t>(((f >> 8) & 0x1F) | ((f & 2) ? 0x20 : 0));
    }
    if (hlen > 70) {
      const std::uint32_t f2 = U32(h + 67);
      if (f2 & 1) flags |= 1u << 7;
      info->second_flag_byte = static_cast<std::uint8_t>(f2 >> 8);
      // This value decides at the end where the date comes from. It stays zero when the header is
      // too short to hold it.
      info->second_flag_word = static_cast<std::uint16_t>((f2 >> 16) & 0xFF);
    }
    if (hlen > 123) {
      const std::uint32_t v = U32(h + 120);
      // Zero has no logarithm, so level_byte keeps its zero.
      if (v) info->level_byte = LevelByte(v);
    }
  }
  if ((ctx->lbl.sort_id2 & 0x8000) && ctx->lbl.encoding != 6 && ctx->lbl.encoding != 7)
    flags |= 1u << 11;
  if (IsOpen(ctx->nod.file)) flags |= 1u << 14;
  if (ctx->tre.flags & (1u << 28)) flags |= 1u << 21;
  if (readStatus != MDB_OK) return readStatus;

  info->map_id = ctx->map_id;
  info->bounds = ctx->bounds;

  if (hlen > 62 && capacity && references) {
    const std::uint32_t offset = U32(h + 49);
    const std::uint16_t size = U16(h + 57);
    // Bounded by the caller's capacity; entries past n keep their old contents.
    const std::uint32_t n = std::min<std::uint32_t>(RecordCount(U32(h + 53), size), capacity);
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint8_t b[3];
      if (int st = MDB_file_read(ctx->tre.file, std::int64_t{offset} + std::int64_t{i} * size, b, 3))
        return st;
      // The top byte belongs to the caller and is kept, so the array must be initialised before
      // the call.
      references[i] = (references[i] & 0xFF000000u) | U24(b);
    }
  }

  // The low 24 bits collect the smallest DEM latitude step, so they start at their maximum.
  // Without a DEM file they start at zero, and no step can be smaller.
  if (IsOpen(ctx->dem.file)) info->elevation_marine = 0xFFFFFF;
  for (int level = 0; level <= ctx->tre.highest_level && level < MDB_LEVELS; ++level) {
    if (!MDB_level_usable(ctx, level)) continue;
    // Taken from the first usable level only. Extension bits 11 to 13 are added: level_bits 22
    // with ext_flags 0x1000 gives 22 + 2 = 24.
    if (info->level_count == 0)
      info->first_level_bits = static_cast<std::uint8_t>(ctx->tre.level_bits[level] +
                                                         ((ctx->tre.ext_flags >> 11) & 7));
    // Packed without gaps, so an index here is not a level number: if level 0 is inherited,
    // levels[0] describes level 1.
    info->levels[info->level_count++] = ctx->tre.select_bits[level];
    const MDB_dem_level_type& dem = ctx->dem.main[level];
    // The unsigned cast turns a negative step into a huge value, which never wins.
    if (dem.columns && static_cast<std::uint32_t>(dem.lat_step) < (info->elevation_marine & 0xFFFFFF))
      info->elevation_marine = (info->elevation_marine & ~0xFFFFFFu) |
                               static_cast<std::uint32_t>(dem.lat_step);
  }

  MDB_mar_info_type mar{};
  // The header is read only to learn whether marine data exists, and the record is closed on
  // success and failure alike.
  if (MDB_mar_read_header(&mar, ctx, ctx->user_data, ctx->map_id) == MDB_OK)
    info->elevation_marine |= 1u << 24;
  MDB_mar_close(&mar);

  if (ctx->tre.special_product) flags |= 1u << 19;

  if (info->second_flag_word == 18) {
    // The dates of the map's data come from record 1 of the LBL section at
    // 208; its words at 37 and 39 must lie inside the record.
    const MDB_lbl_section_type& s = ctx->lbl.section208;
    // Record 1 is the second record, hence a count above 1; the word at 39 ends at byte 40, hence
    // a size of at least 41.
    if (s.count > 1 && s.record_size >= 41) {
      std::uint8_t r[46] = {};
      const std::uint32_t take = std::min<std::uint32_t>(s.record_size, sizeof r);
      // A failed read is not reported: date_code stays zero and the call still succeeds.
      if (MDB_file_read(ctx->lbl.file, std::int64_t{s.offset} + s.record_size, r, take) == MDB_OK) {
        // The low 12 bits are the year and the top four the month: 0x57DA is May 2010. The later
        // of the two dates is kept.
        const std::uint16_t d1 = U16(r + 37), d2 = U16(r + 39);
        info->date_code = std::max(DateCode(d1 & 0xFFF, d1 >> 12), DateCode(d2 & 0xFFF, d2 >> 12));
      }
    }
  } else {
    const MDB_date_type created = CreationDate(h);
    info->date_code = DateCode(created.year, created.month);
  }
  return MDB_OK;
}
