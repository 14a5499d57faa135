// Type overviews, the per-kind type caches, the test whether a feature filter
// can match anything on the current level, and the wanted category mask.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

using Filter = mpl::FeatureTypeFilter_t;

// How the classic and the extended overview of a kind are read.
struct KindLayout {
  // Applied to the first byte of a classic record to leave the type code.
  std::uint16_t classicMask;
  bool classicSubtype;
  std::uint32_t classicCategoryBit;  // bit of the extension flag word
  std::uint8_t classicReader;
  std::uint16_t extBase;
  std::uint8_t extReader;
  // MDB_filter_can_match uses this limit for lines and areas, whose classic overviews have no
  // subtype byte.
  std::uint16_t classicLimit;  // codes below are classic types
};

// Indexed directly by MDB_kind_type, so the rows must stay in the order point, line, area.
constexpr KindLayout kLayouts[] = {
    {0x7F, true, 8, MDB_OVERVIEW_POINTS, 0x100, MDB_OVERVIEW_EXT_POINTS, 0x100},
    {0x3F, false, 6, MDB_OVERVIEW_LINES, 0x40, MDB_OVERVIEW_EXT_LINES, 0x40},
    {0x7F, false, 7, MDB_OVERVIEW_AREAS, 0x80, MDB_OVERVIEW_EXT_AREAS, 0x80},
};
// One bit serves the extended overviews of all three kinds, whereas the classic ones have a bit
// each.
constexpr std::uint32_t kExtCategoryBit = 9;

const MDB_overview_type& ClassicOverview(const MDB_tre_info_type& tre, MDB_kind_type kind) {
  return kind == MDB_KIND_POINT ? tre.point_overview
                                : kind == MDB_KIND_LINE ? tre.line_overview : tre.area_overview;
}
const MDB_overview_type& ExtOverview(const MDB_tre_info_type& tre, MDB_kind_type kind) {
  return kind == MDB_KIND_POINT ? tre.ext_points
                                : kind == MDB_KIND_LINE ? tre.ext_lines : tre.ext_areas;
}
struct CacheSearch {
  const std::uint16_t* types;
  std::uint16_t type;
};

// Returns 1 when the wanted type lies below the one at index and 2 when it lies above, the same
// codes as TypCompare. This works only on ascending types, which OrderCache provides.
int CompareCached(void* data, std::int32_t index) {
  const auto* s = static_cast<const CacheSearch*>(data);
  const std::uint16_t t = s->types[index];
  return s->type == t ? 0 : (s->type < t ? 1 : 2);
}

// The lists depend on the level, since types not shown there are left out, so a cache made for
// another level cannot be used.
bool CacheValid(const MDB_work_area_tag_type* ctx, const MDB_type_cache_type& cache) {
  return cache.types && cache.level == ctx->search.current_level;
}

// The cache is searched by halves, but its types come in the order of the
// map's overviews, which are outside input: a map that lists a type out of
// order or twice would have types missed. Such a cache is put in order, each
// type once with its subtype masks merged. False when no room for sorting.
bool OrderCache(MDB_type_cache_type& cache) {
  const std::uint32_t n = cache.count;
  bool ordered = true;
  for (std::uint32_t i = 1; i < n && ordered; ++i) ordered = cache.types[i - 1] < cache.types[i];
  if (ordered) return true;
  std::uint64_t* keys = nullptr;
  if (!AllocBlock(keys, n)) return false;
  // The type goes into the upper half and the mask into the lower, so one sort orders by type and
  // keeps each mask with its type.
  for (std::uint32_t i = 0; i < n; ++i) keys[i] = std::uint64_t{cache.types[i]} << 32 | cache.masks[i];
  std::sort(keys, keys + n);
  std::uint32_t out = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto type = static_cast<std::uint16_t>(keys[i] >> 32);
    const auto mask = static_cast<std::uint32_t>(keys[i]);
    // Equal types are neighbours after the sort and are joined. Types 0x12, 0x05, 0x12 with masks
    // 1, 2, 4 become 0x05 with 2 and 0x12 with 5, and the count falls from 3 to 2.
    if (out > 0 && cache.types[out - 1] == type) {
      cache.masks[out - 1] |= mask;
      continue;
    }
    cache.types[out] = type;
    cache.masks[out] = mask;
    ++out;
  }
  cache.count = out;
  FreeBlock(keys);
  return true;
}

// Rebuilds the cache of a kind for the current level from both overviews,
// unfiltered, so that it serves every filter. False when it cannot be built.
bool RebuildCache(MDB_work_area_tag_type* ctx, MDB_kind_type kind, std::uint8_t itemCapacity) {
  MDB_type_cache_type& cache = ctx->caches[kind];
  // One place for each record of both overviews is the most that can be needed, because a record
  // adds at most one type.
  const std::uint32_t needed =
      std::uint32_t{ClassicOverview(ctx->tre, kind).count} + ExtOverview(ctx->tre, kind).count;
  if (needed == 0) return false;
  if (!cache.types || cache.capacity < needed) {
    FreeBlock(cache.types);
    FreeBlock(cache.masks);
    cache.capacity = 0;
    if (!AllocBlock(cache.types, needed) || !AllocBlock(cache.masks, needed)) {
      FreeBlock(cache.types);
      FreeBlock(cache.masks);
      return false;
    }
    cache.capacity = needed;
  }
  // The room for category items is separate and may be 0, for a caller that only wants to know
  // which types occur.
  if (itemCapacity && (!cache.items || cache.item_capacity < itemCapacity)) {
    FreeBlock(cache.items);
    cache.item_capacity = 0;
    if (!AllocBlock(cache.items, itemCapacity)) return false;
    cache.item_capacity = itemCapacity;
  }
  std::uint32_t count = 0, itemCount = 0;
  int st = ListTypes(ctx, kind, nullptr, cache.types, cache.capacity, &count, cache.masks,
                     cache.items, cache.item_capacity, &itemCount);
  if (st == MDB_NO_ROOM) {
    // Only the category items ran out (the type array holds every record):
    // list the types again without items, so that none is missing.
    st = ListTypes(ctx, kind, nullptr, cache.types, cache.capacity, &count, cache.masks, nullptr,
                   0, nullptr);
    // The second listing was complete for the types but had no items, so the status goes back to
    // MDB_NO_ROOM. Further down this keeps the cache usable while marking its items as incomplete.
    if (st == MDB_OK) st = MDB_NO_ROOM;
  }
  cache.count = count;
  // Must come after the count has been stored, as OrderCache works on cache.count entries and may
  // lower it.
  if ((st == MDB_OK || st == MDB_NO_ROOM) && !OrderCache(cache)) st = MDB_FAIL;
  if (st != MDB_OK && st != MDB_NO_ROOM) {
    cache.count = 0;
    cache.level = 0xFF;  // never a level: the next call rebuilds
    FreeBlock(cache.types);
    FreeBlock(cache.masks);
    cache.capacity = 0;
    return false;
  }
  cache.item_count = static_cast<std::uint16_t>(itemCount);
  // With a full type array (it cannot fill) or item array, the category
  // items may be incomplete: then no category restriction is derived.
  cache.items_complete = st == MDB_OK ? 1 : 0;
  cache.level = ctx->search.current_level;
  return true;
}

}  // namespace

int MDB_filter_accepts(const mpl::FeatureTypeFilter_t* filter, std::uint16_t type,
                       std::uint32_t subtype) {
  // A null filter accepts everything; RebuildCache relies on this to list types unfiltered.
  return !filter || filter->Accepts(type, subtype) ? 1 : 0;
}

// Appends to the lists at *count and *item_count and does not reset them, so that ListTypes can
// read the classic and the extended overview into the same arrays. An empty section gives
// MDB_ABSENT; MDB_NO_ROOM leaves what was listed up to then.
int MDB_read_type_overview(MDB_file_hndl_type file, std::uint8_t level, std::uint16_t* types,
                           std::uint32_t capacity, std::uint32_t* count, std::uint32_t* masks,
                           MDB_category_item_type* items, std::uint32_t item_capacity,
                           std::uint32_t* item_count, const MDB_overview_type* section,
                           const mpl::FeatureTypeFilter_t* filter, std::uint16_t type_mask,
                           std::uint16_t type_base, bool has_subtype, bool has_category,
                           const MDB_work_area_tag_type* ctx, std::uint8_t kind) {
  if (!section || section->count == 0) return MDB_ABSENT;
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader;
  if (int st = MDB_byte_reader_open(&reader, file, section->offset, buffer, sizeof buffer))
    return st;
  const std::uint32_t permissions = ctx ? ctx->ext_point_permissions : 0;
  // A record starts with the type code and the level, followed by a subtype and a category byte
  // when the overview has them, so 2 to 4 bytes are read.
  const std::uint16_t fields = static_cast<std::uint16_t>(2 + has_subtype + has_category);
  for (std::uint32_t i = 0; i < section->count; ++i) {
    std::uint8_t r[4] = {};
    if (int st = MDB_byte_reader_read(&reader, r, fields)) return st;
    // Steps by the stated record size and not by the bytes read, so further bytes in a longer
    // record are passed over. It stands before the tests below because their continue would
    // otherwise leave the reader inside the record.
    MDB_byte_reader_seek(&reader,
                         std::int64_t{section->offset} + std::int64_t{i + 1} * section->record_size);
    const auto code = static_cast<std::uint16_t>((r[0] & type_mask) + type_base);
    const std::uint8_t subtype = has_subtype ? r[2] : 0;
    // The category moves up one byte when there is no subtype. For extended points, the bytes
    // 0x2C, 3, 5, 2 are type 0x12C at level 3 with subtype 5 and category byte 2.
    const std::uint8_t category = has_category ? r[has_subtype ? 3 : 2] : 0;
    if (r[1] < level) continue;
    if (!MDB_filter_accepts(filter, code, subtype)) continue;
    // These two extended point types are listed only if the context grants them, each through its
    // own permission bit. Without a context the permissions are 0 and both are left out.
    if (kind == MDB_OVERVIEW_EXT_POINTS && ((code == 0x139 && !(permissions & 1)) ||
                                            (code == 0x13A && !(permissions & 2))))
      continue;
    // Only neighbouring records of a type are joined. If the type turns up again later it gets a
    // second entry, which OrderCache merges for the caches.
    if (*count == 0 || types[*count - 1] != code) {
      if (*count >= capacity) return MDB_NO_ROOM;
      types[*count] = code;
      // With subtypes the mask starts empty and gathers one bit per record; without them nothing
      // is known of the subtypes, so all are set.
      if (masks) masks[*count] = has_subtype ? 0 : Filter::kAllSubtypes;
      ++*count;
    }
    const std::uint32_t bit = has_subtype ? Filter::SubtypeBit(subtype) : Filter::kAllSubtypes;
    if (masks && has_subtype) masks[*count - 1] |= bit;
    if (category && items && item_count) {
      // Category byte 0 means no category, so the real ones start at 1 and are stored from 0.
      const auto cat = static_cast<std::uint8_t>(category - 1);
      MDB_category_item_type* end = items + *item_count;
      // Items are unique by type and category: another subtype of the same pair adds its bit to
      // the mask and takes no new place.
      MDB_category_item_type* it = std::find_if(items, end, [&](const MDB_category_item_type& x) {
        return x.type == code && x.category == cat;
      });
      if (it != end) {
        it->mask |= bit;
      } else {
        if (*item_count >= item_capacity) return MDB_NO_ROOM;
        *end = MDB_category_item_type{code, cat, bit};
        ++*item_count;
      }
    }
  }
  return MDB_OK;
}

namespace mdb::impl {

int ListTypes(MDB_work_area_tag_type* ctx, MDB_kind_type kind, const Filter* filter,
              std::uint16_t* types, std::uint32_t capacity, std::uint32_t* count,
              std::uint32_t* masks, MDB_category_item_type* items, std::uint32_t item_capacity,
              std::uint32_t* item_count) {
  const KindLayout& k = kLayouts[kind];
  const MDB_tre_info_type& tre = ctx->tre;
  std::uint32_t itemsDummy = 0;
  // The count is written to below even when the caller has no use for it.
  if (!item_count) item_count = &itemsDummy;
  *count = 0;
  *item_count = 0;
  const std::uint8_t level = ctx->search.current_level;
  int st = MDB_read_type_overview(tre.file, level, types, capacity, count, masks, items,
                                  item_capacity, item_count, &ClassicOverview(tre, kind), filter,
                                  k.classicMask, 0, k.classicSubtype,
                                  (tre.ext_flags >> k.classicCategoryBit) & 1, ctx,
                                  k.classicReader);
  // An empty classic overview is not the end, as the kind may have extended types alone.
  if (st != MDB_OK && st != MDB_ABSENT) return st;
  st = MDB_read_type_overview(tre.file, level, types, capacity, count, masks, items, item_capacity,
                              item_count, &ExtOverview(tre, kind), filter, 0xFF, k.extBase, true,
                              (tre.ext_flags >> kExtCategoryBit) & 1, ctx, k.extReader);
  // Finding no types at all is a success with *count at 0.
  return st == MDB_ABSENT ? MDB_OK : st;
}

}  // namespace mdb::impl

int MDB_list_point_types(MDB_work_area_tag_type* ctx, std::uint16_t* types,
                         std::uint32_t capacity, std::uint32_t* count, std::uint32_t* masks,
                         MDB_category_item_type* items, std::uint32_t item_capacity,
                         std::uint32_t* item_count) {
  // Unlike the caches, the three public lists go through the filter of the current search, so they
  // may hold fewer types than the level has.
  return ListTypes(ctx, MDB_KIND_POINT, &ctx->search.point_filter, types, capacity, count, masks,
                   items, item_capacity, item_count);
}

int MDB_list_line_types(MDB_work_area_tag_type* ctx, std::uint16_t* types, std::uint32_t capacity,
                        std::uint32_t* count, std::uint32_t* masks, MDB_category_item_type* items,
                        std::uint32_t item_capacity, std::uint32_t* item_count) {
  return ListTypes(ctx, MDB_KIND_LINE, &ctx->search.line_filter, types, capacity, count, masks,
                   items, item_capacity, item_count);
}

int MDB_list_area_types(MDB_work_area_tag_type* ctx, std::uint16_t* types, std::uint32_t capacity,
                        std::uint32_t* count, std::uint32_t* masks, MDB_category_item_type* items,
                        std::uint32_t item_capacity, std::uint32_t* item_count) {
  return ListTypes(ctx, MDB_KIND_AREA, &ctx->search.area_filter, types, capacity, count, masks,
                   items, item_capacity, item_count);
}

// Looks up a type by halves, so types must be ascending and free of duplicates, as OrderCache
// leaves them. With masks given, the entry must also share a subtype bit with subtype_mask;
// without them the type alone decides.
int MDB_find_cached_type(std::uint16_t type, std::uint32_t subtype_mask,
                         const std::uint16_t* types, const std::uint32_t* masks,
                         std::uint32_t count, std::uint32_t* index) {
  if (!types) return MDB_FAIL;
  if (count == 0) return MDB_ABSENT;
  CacheSearch search{types, type};
  std::int32_t at = 0;
  // The search works with signed indexes, so the count is held to what they can express.
  const auto last = static_cast<std::int32_t>(std::min<std::uint32_t>(count, 0x7FFFFFFF) - 1);
  if (MDB_binary_search(CompareCached, &search, 0, last, &at) == 0) return MDB_ABSENT;
  if (masks && !(masks[at] & subtype_mask)) return MDB_ABSENT;
  *index = static_cast<std::uint32_t>(at);
  return MDB_OK;
}

// Answers whether a search with this filter could find anything on the current level, and
// refreshes the cache of the kind on the way. item_capacity is the room wanted for category items,
// which MDB_category_mask needs afterwards.
bool MDB_filter_can_match(MDB_work_area_tag_type* ctx, MDB_kind_type kind,
                          const mpl::FeatureTypeFilter_t* filter, std::uint8_t item_capacity) {
  if (kind > MDB_KIND_AREA) return false;
  if (!ctx->map_id || !IsOpen(ctx->tre.file)) return false;
  if (!filter || filter->IsEmpty()) return true;
  // Without overview records nothing can be ruled out, so the answer is yes. This has to come
  // before RebuildCache, which returns false for such a kind.
  if (ClassicOverview(ctx->tre, kind).count == 0 && ExtOverview(ctx->tre, kind).count == 0)
    return true;
  MDB_type_cache_type& cache = ctx->caches[kind];
  // A cache of the right level is still rebuilt if it has less room for items than is asked for
  // now.
  if (!CacheValid(ctx, cache) || cache.item_capacity < item_capacity)
    if (!RebuildCache(ctx, kind, item_capacity)) return false;

  // An including filter is checked from its own entries: one that occurs on this level is enough.
  if (filter->GetMode() == Filter::kInclude) {
    for (const auto& [type, mask] : filter->GetEntries()) {
      std::uint32_t at = 0;
      if (MDB_find_cached_type(type, mask, cache.types, cache.masks, cache.count, &at) == MDB_OK)
        return true;
    }
    return false;
  }
  const std::uint16_t classicLimit = kLayouts[kind].classicLimit;
  // For the other mode the check runs the opposite way, over the types of the level, until one is
  // accepted.
  for (std::uint32_t i = 0; i < cache.count; ++i) {
    const std::uint16_t type = cache.types[i];
    const std::uint32_t mask = cache.masks ? cache.masks[i] : 0;
    // Classic lines and areas, and entries without a mask, have no subtypes to tell apart, so they
    // are tested once as subtype 0 and not 32 times.
    if (!cache.masks || mask == 0 || (kind != MDB_KIND_POINT && type < classicLimit)) {
      if (filter->Accepts(type, 0)) return true;
      continue;
    }
    // A type counts if the filter accepts any subtype that really occurs: mask 5 leads to tests of
    // subtypes 0 and 2.
    for (std::uint32_t sub = 0; sub < 32; ++sub)
      if ((mask & (1u << sub)) && filter->Accepts(type, sub)) return true;
  }
  return false;
}

// Returns one bit for each category that the filter's types fall into, or 0 for no restriction. It
// reads the cache but never builds it, so MDB_filter_can_match has to be called first for the same
// kind and level, with room for items.
std::uint32_t MDB_category_mask(MDB_work_area_tag_type* ctx, MDB_kind_type kind,
                                const mpl::FeatureTypeFilter_t* filter) {
  if (kind > MDB_KIND_AREA || !filter || filter->IsEmpty() ||
      filter->GetMode() != Filter::kInclude || !(ctx->tre.ext_flags & (1u << 10)))
    return 0;
  const MDB_type_cache_type& cache = ctx->caches[kind];
  // A missing item could hide a category and lose features from the search, so an incomplete list
  // gives no restriction.
  if (!CacheValid(ctx, cache) || !cache.items_complete) return 0;
  std::uint32_t result = 0;
  for (const auto& [type, entryMask] : filter->GetEntries()) {
    std::uint32_t at = 0;
    if (MDB_find_cached_type(type, Filter::kAllSubtypes, cache.types, cache.masks, cache.count,
                             &at) != MDB_OK)
      continue;  // the type does not occur on this level
    const std::uint32_t subtypes =
        cache.masks && cache.masks[at] ? cache.masks[at] : Filter::kAllSubtypes;
    // The subtypes still to be placed in a category: those asked for that also occur on this
    // level. An entry mask of 0 asks for all, so with subtypes 0 and 2 on the level it gives 5.
    std::uint32_t m = (entryMask ? entryMask : Filter::kAllSubtypes) & subtypes;
    for (std::uint32_t i = 0; i < cache.item_count && m; ++i) {
      const MDB_category_item_type& item = cache.items[i];
      if (item.type != type || !(item.mask & m)) continue;
      // A category beyond the 32 bits of the mask cannot be asked for.
      if (item.category >= 32) return 0;
      result |= 1u << item.category;
      m &= ~item.mask;
    }
    if (m) return 0;  // subtypes outside every category: no restriction
  }
  return result;
}
