// Street matching: where a street name stands in one of the street orders
// (the street table, streets by city, region or country), and the streets of
// that name in every map of the family, one a map, that the address,
// intersection and European address searches start from.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

namespace {

// Room for 150 bytes of text and the terminator. Longer keys from a caller are cut to fit.
constexpr std::uint16_t kMatchText = 151;
constexpr std::uint32_t kShortForm = MDB_TXT_NARROW | MDB_TXT_SHIELD | MDB_TXT_SHORT;  // 0x800006
constexpr std::uint32_t kFullForm = MDB_TXT_NARROW | MDB_TXT_SHIELD;                   // 0x800004
// Stands for an unknown string. Comparisons test for it first, since two entries with unknown
// strings must not pass as the same name.
constexpr std::uint32_t kNoString = 0xFFFFFFFFu;

// Maps the order kinds to sections: 0 the street table, 1 streets by city, 2 by region, 3 by
// country. Other values fall back to the street table.
int MatchOrderSection(int kind) {
  static constexpr int kSections[] = {7, 20, 21, 22};
  return kind >= 0 && kind <= 3 ? kSections[kind] : 7;
}

// What the compare callbacks of one range lookup share: the order, the
// key, how many sort characters take part, and the entry the name came from.
struct MatchProbe {
  MDB_mdr_ctx* ctx;
  int kind;
  const char* key;
  std::uint32_t length;
  std::uint32_t start_string;  // kNoString when unknown
  std::uint8_t start_chars;
  std::int32_t start;          // 0-based position of that entry, -1 unknown
  // Set by a callback whose read failed; ProbeRange looks at it before it uses the search result.
  int status;
};

// Reads entry `position` (0-based) of the probe's order; false (with the
// status stored) when it is outside the order or does not read.
bool ReadProbed(MatchProbe* p, std::int32_t position, MDB_mdr_street_type* e) {
  if (position < 0 || static_cast<std::uint32_t>(position) >= p->ctx->sections[MatchOrderSection(p->kind)].count) {
    p->status = MDB_FAIL;
    return false;
  }
  if (int st = MDB_mdr_read_name_entry(p->ctx, e, static_cast<std::uint32_t>(position) + 1, p->kind, false, nullptr)) {
    p->status = st;
    return false;
  }
  return true;
}

// Compares the key with the entry's text read in the given form. A length of 0 asks for whole
// texts to be compared; the return value is 3 on a failed read, with the cause in the probe.
int CompareText(MatchProbe* p, const MDB_mdr_street_type& e, int kind, std::uint32_t options, std::uint32_t length,
                int* result) {
  char text[kMatchText];
  if (int st = MDB_mdr_read_record(p->ctx, &e, kind, text, kMatchText, options)) {
    p->status = st;
    return 3;
  }
  // The longer of the two texts decides, including its end: a key of 4 characters (length 5)
  // against a text of 5 compares 6, so a name that merely begins with the key is not equal.
  const std::uint32_t n = length ? length : std::max(p->length, MDB_srt_strlen(&p->ctx->srt, text) + 1);
  *result = MDB_srt_strncmp(&p->ctx->srt, p->key, text, n, 0);
  return 0;
}

// Turns a key-against-entry comparison into the search's codes: 1 when the key sorts before the
// entry, 2 when after, 0 when equal.
int MatchOrder(int c) { return c < 0 ? 1 : c > 0 ? 2 : 0; }

// Short forms: an entry of the starting entry's own string names the same
// street and is equal without reading it.
int CompareShortForm(void* data, std::int32_t position) {
  auto* p = static_cast<MatchProbe*>(data);
  MDB_mdr_street_type e{};
  if (!ReadProbed(p, position, &e)) return 3;
  // The shortcut holds only for entries with `chars` 0; others on the same string are compared by
  // text.
  if (e.string != kNoString && e.string == p->start_string && e.chars == 0) return 0;
  int c = 0;
  if (CompareText(p, e, 8, kShortForm, p->length, &c)) return 3;
  return MatchOrder(c);
}

// Steers the search to the starting entry's run: entries before it sort
// before the key, entries at or after it after.
int ByPosition(const MatchProbe* p, std::int32_t position) { return position < p->start ? 2 : 1; }

// Equal here means the same name and the same `chars` as the starting entry. When that entry is
// known, unequal entries are ordered by their position relative to it and not by text, so the
// search closes in on the run around it.
int CompareFullForm(void* data, std::int32_t position) {
  auto* p = static_cast<MatchProbe*>(data);
  MDB_mdr_street_type e{};
  if (!ReadProbed(p, position, &e)) return 3;
  // With a string on the entry and a known start, the string number settles the match and no text
  // is read.
  if (e.string != kNoString && p->start != -1) {
    if (e.string == p->start_string && e.chars == p->start_chars) return 0;
    return ByPosition(p, position);
  }
  int c = 0;
  if (CompareText(p, e, 2, kFullForm, 0, &c)) return 3;
  if (c == 0 && e.chars == p->start_chars) return 0;
  // Without a starting entry only the text can give a direction. Equal text with different `chars`
  // counts as lying before the key, so the search goes on to later entries.
  if (p->start == -1) return c >= 0 ? 2 : 1;
  return ByPosition(p, position);
}

// Used when the starting entry has nonzero `chars`. It ignores the `chars` of the entries it meets
// and orders them by text alone.
int ComparePlainForm(void* data, std::int32_t position) {
  auto* p = static_cast<MatchProbe*>(data);
  MDB_mdr_street_type e{};
  if (!ReadProbed(p, position, &e)) return 3;
  if (e.string != kNoString && e.string == p->start_string) return 0;
  int c = 0;
  if (CompareText(p, e, 2, kFullForm, p->length, &c)) return 3;
  return MatchOrder(c);
}

// The equal run of the probe's key among [lo, hi] (0-based): first (the
// insertion point when none) and count.
int ProbeRange(MDB_compare_fn compare, MatchProbe* p, std::uint32_t lo, std::uint32_t hi, std::int32_t* first,
               std::uint32_t* count) {
  *first = static_cast<std::int32_t>(lo);
  *count = 0;
  // An empty range is a normal result, with a count of 0, which lets CoarseRange report that it
  // found nothing without an error.
  if (hi < lo) return MDB_OK;
  // Keeps hi + 1, a possible insertion point, within a signed 32-bit number.
  if (hi > 0x7FFFFFFE) return MDB_FAIL;
  std::int32_t at = 0;
  const std::int32_t found =
      MDB_binary_search(compare, p, static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi), &at);
  if (p->status != MDB_OK) return p->status;
  *first = std::max(at, 0);
  *count = found > 0 ? static_cast<std::uint32_t>(found) : 0;
  return MDB_OK;
}

// The coarse range of the short key in an order (0-based, inclusive); an
// empty range leaves hi < lo.
int CoarseRange(MDB_mdr_ctx* ctx, int kind, std::uint32_t scope_number, const char* key, std::uint32_t* lo,
                std::uint32_t* hi) {
  // Narrows the order before the binary search, by a prefix sub-table if this order has one, else
  // by the section 8 index for the street table or by the place's own range for the other kinds.
  // The place limit matters for correctness too: the probe compares names only and would otherwise
  // match streets of other places.
  const std::uint32_t records = ctx->sections[MatchOrderSection(kind)].count;
  *lo = 1;
  *hi = 0;
  const std::uint8_t k = MDB_mdr_entry_subindex(ctx, kind);
  if (k == 0) {
    if (kind == 0) {
      if (records == 0) return MDB_OK;
      // The whole table is the fallback when section 8 has fewer than two entries to narrow it
      // with.
      std::uint32_t first = 0, last = records - 1;
      if (ctx->sections[8].count >= 2)
        if (int st = mdb::mdr::PrefixIndexRange(ctx, 8, key, MDB_srt_strlen(&ctx->srt, key), &first, &last))
          return st;
      *lo = first;
      *hi = std::min(last, records - 1);
      return MDB_OK;
    }
    std::uint32_t first = 0, last = 0;
    if (int st = MDB_mdr_place_range(ctx, scope_number, kind, &first, &last)) return st;
    if (first >= records) return MDB_ABSENT;
    *lo = first;
    *hi = std::min(last, records - 1);
    return MDB_OK;
  }
  // A city's own streets have no scoped sub-table lookup.
  if (kind == 1) return MDB_FAIL;
  MDB_mdr_prefix_tbl_type table{};
  // Passing the order's size as the target count makes the lookup reject targets outside this
  // order.
  if (int st = MDB_mdr_read_prefix_table(ctx, k, records, &table)) return st;
  std::int32_t target = -1;
  std::uint32_t count = 0;
  const std::uint32_t length = MDB_srt_strlen(&ctx->srt, key);
  // The scoped lookup has its own scope numbers: region order 2 becomes 9 and country order 3
  // becomes 10.
  const int st = kind == 0 ? MDB_mdr_prefix_lookup(ctx, &table, &target, &count, nullptr, key, length, 0)
                           : MDB_mdr_scoped_prefix_lookup(ctx, &table, &target, &count, nullptr, key, length,
                                                          scope_number, kind == 2 ? 9 : 10, 0);
  if (st) return st;
  // A lookup that matched nothing may still give a nearby target with count 0. The range then
  // stays empty, at 1..0.
  if (target < 1 || count == 0) return MDB_OK;
  // Targets count from 1 and positions from 0, so target 41 with 5 entries gives 40..44.
  const std::uint32_t from = static_cast<std::uint32_t>(target) - 1;
  if (from >= records) return MDB_OK;
  *lo = from;
  *hi = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{from} + count - 1, records - 1));
  return MDB_OK;
}

// Only matches with `offset_copy` 0 block their map. After a match that has it set, another entry
// of the same map can still be added.
bool MatchedBefore(const MDB_mdr_street_match_type* matches, std::uint32_t n, std::uint32_t map) {
  for (std::uint32_t i = 0; i < n; ++i)
    if (matches[i].map == map && matches[i].offset_copy == 0) return true;
  return false;
}

}  // namespace

// Finds the run of entries that share the short form, then the exact run inside it. The names come
// from the two keys if both are given, otherwise from entry `entry`, counted from 1. Resulting
// positions are 0-based, and a count of 0 means no match.
int MDB_mdr_street_range(MDB_mdr_ctx* ctx, std::int32_t entry, int kind, std::uint32_t scope_number,
                         std::int32_t* first, std::uint32_t* count, std::int32_t* exact_first,
                         std::uint32_t* exact_count, int shortened, const char* short_key, const char* full_key) {
  *first = -1;
  *exact_first = -1;
  *count = 0;
  *exact_count = 0;
  if (!ctx || kind < 0 || kind > 3) return MDB_FAIL;
  char shortText[kMatchText] = {}, fullText[kMatchText] = {};
  std::uint32_t startString = kNoString;
  std::uint8_t startChars = 0;
  if (short_key && full_key) {
    // The buffers start zeroed and the copy stops one byte short, so the text stays terminated
    // even when it is cut.
    std::strncpy(shortText, short_key, kMatchText - 1);
    std::strncpy(fullText, full_key, kMatchText - 1);
  } else {
    if (entry < 1) return MDB_FAIL;
    MDB_mdr_street_type e{};
    if (int st = MDB_mdr_read_name_entry(ctx, &e, static_cast<std::uint32_t>(entry), kind, false, nullptr)) return st;
    startString = e.string;
    startChars = e.chars;
    if (int st = MDB_mdr_read_record(ctx, &e, 2, fullText, kMatchText, kFullForm)) return st;
    if (int st = MDB_mdr_read_record(ctx, &e, shortened ? 8 : 2, shortText, kMatchText, kShortForm)) return st;
  }
  std::uint32_t lo = 0, hi = 0;
  if (int st = CoarseRange(ctx, kind, scope_number, shortText, &lo, &hi)) return st;
  // With keys from the caller there is no entry to steer by, and the full-form search falls back
  // to text order.
  const std::int32_t start = short_key && full_key ? -1 : entry - 1;
  // One more than the key's length makes the end of the name take part. Without it, a key of 4
  // characters would also match longer names that begin with it.
  MatchProbe shortProbe{ctx, kind, shortText, MDB_srt_strlen(&ctx->srt, shortText) + 1, startString, startChars,
                        start, MDB_OK};
  if (int st = ProbeRange(CompareShortForm, &shortProbe, lo, hi, first, count)) return st;
  // The exact run is searched only inside the short-form run, so with none there is nothing left
  // to look for.
  if (*count == 0) return MDB_OK;
  const auto a = static_cast<std::uint32_t>(*first), b = a + *count - 1;
  const int section = MatchOrderSection(kind);
  // When the section has this flag and the starting entry has `chars` 0, the run comes from
  // MDB_mdr_name_run and the second search is skipped.
  if ((ctx->sections[section].flags & 2) && startChars == 0 && start != -1) {
    std::uint32_t runFirst = 0, runCount = 0;
    if (int st = MDB_mdr_name_run(ctx, static_cast<std::uint32_t>(entry), kind, &runFirst, &runCount)) return st;
    // The run is outside input: it stays within the short-form range.
    const std::uint64_t runEnd = std::uint64_t{runFirst} + runCount;
    // With a short-form range of 40..49 and a run of 5 from 38, the start moves up to 40, the end
    // is 43, and 3 entries remain.
    const std::uint32_t f = std::max(runFirst, a);
    const std::uint64_t e = std::min<std::uint64_t>(runEnd, std::uint64_t{b} + 1);
    *exact_first = static_cast<std::int32_t>(f);
    *exact_count = e > f ? static_cast<std::uint32_t>(e - f) : 0;
    return MDB_OK;
  }
  MatchProbe fullProbe{ctx, kind, fullText, MDB_srt_strlen(&ctx->srt, fullText) + 1, startString, startChars,
                       start, MDB_OK};
  return ProbeRange(startChars ? ComparePlainForm : CompareFullForm, &fullProbe, a, b, exact_first, exact_count);
}

// Turns the scope into an order and a place number, gets the short-form and exact ranges from
// MDB_mdr_street_range, and collects matches from them, exact ones first. Positions in those
// ranges are 0-based, while `entry` counts from 1.
int MDB_mdr_find_streets(MDB_mdr_ctx* ctx, std::uint32_t entry, MDB_mdr_street_match_type* matches,
                         std::uint32_t* match_count, std::uint32_t capacity, const std::uint32_t* filter_maps,
                         std::uint32_t filter_count, int exact_only, MDB_mdr_scope_type scope, int whole_names,
                         int continue_mode) {
  *match_count = 0;
  if (!ctx || continue_mode != 0 || (capacity && !matches)) return MDB_FAIL;
  int kind = 0;
  std::uint32_t number = 0xFFFFFFFFu;
  // Both 0 and all ones stand for no place, and then the whole street table is searched.
  const bool scoped = scope.number != 0 && scope.number != 0xFFFFFFFFu && scope.kind != 0;
  const std::uint32_t f20 = ctx->sections[20].flags;
  // With this flag `entry` is a number within the city's list, not in an order. It has to be
  // translated into an entry of the region or country order before the search.
  if (scoped && scope.kind == 1 && (f20 & 0x40000)) {
    if (!(f20 & 0x20000)) return MDB_FAIL;
    MDB_mdr_street_list_type list{};
    if (int st = MDB_mdr_city_street_list(ctx, scope.number, &list)) return st;
    if (entry == 0 || list.count < entry) return MDB_FAIL;
    std::uint32_t value = 0;
    if (int st = MDB_mdr_read_list_entry(ctx, &value, list.offset, list.length, list.width, entry - 1)) return st;
    // List values are relative to the run's first entry: value 12 with a run start of 300 gives
    // entry 312. The 64-bit sum lets the next check catch an overflow.
    const std::uint64_t replaced = std::uint64_t{value} + list.run_first;
    if (replaced > 0x7FFFFFFF) return MDB_FAIL;
    entry = static_cast<std::uint32_t>(replaced);
    if (ctx->sections[21].count)
      kind = 2;
    else if (ctx->sections[22].count)
      kind = 3;
    else
      return MDB_FAIL;
    // The list's reference serves as the region or country number for the new order, so the search
    // cannot be scoped without it.
    if (list.reference == 0) return MDB_FAIL;
    number = list.reference;
  } else if (scoped && scope.kind == 1 && ctx->sections[20].count) {
    // This and the next two cases need their order to hold entries. If it is empty, `kind` stays 0
    // and the search covers the street table without a place limit.
    kind = 1;
    number = scope.number;
  } else if (scoped && scope.kind == 2 && ctx->sections[21].count) {
    kind = 2;
    number = scope.number;
  } else if (scoped && scope.kind == 3 && ctx->sections[22].count) {
    kind = 3;
    number = scope.number;
  }
  // MDB_mdr_street_range takes the entry as a signed number.
  if (entry == 0 || entry > 0x7FFFFFFF) return MDB_FAIL;
  std::int32_t first = -1, exactFirst = -1;
  std::uint32_t count = 0, exactCount = 0;
  if (int st = MDB_mdr_street_range(ctx, static_cast<std::int32_t>(entry), kind, number, &first, &count, &exactFirst,
                                    &exactCount, 0, nullptr, nullptr))
    return st;
  if (count == 0) return MDB_OK;
  const auto a = static_cast<std::uint32_t>(first), end = a + count;
  // Without exact matches both bounds move to the end: the first and third passes are then empty,
  // and the second covers the whole range.
  const std::uint32_t ea = exactCount ? static_cast<std::uint32_t>(exactFirst) : end;
  const std::uint32_t ee = exactCount ? ea + exactCount : end;
  struct Pass {
    std::uint32_t from, to;
    std::uint8_t exact;
  };
  // For a range of 40..49 with exact entries 43..45, the passes visit 43..45, then 40..42, then
  // 46..49. Exact entries must go first, because the first whole-name match of a map keeps later
  // ones of that map out.
  const Pass passes[3] = {{ea, ee, 1}, {a, ea, 0}, {ee, end, 0}};
  const int passCount = exact_only ? 1 : 3;
  for (int p = 0; p < passCount; ++p)
    for (std::uint32_t i = passes[p].from; i < passes[p].to; ++i) {
      MDB_mdr_street_type e{};
      if (int st = MDB_mdr_read_name_entry(ctx, &e, i + 1, kind, false, nullptr)) return st;
      if (whole_names && e.chars != 0) continue;
      if (filter_count && !MDB_mdr_map_allowed(filter_count, filter_maps, e.map)) continue;
      if (MatchedBefore(matches, *match_count, e.map)) continue;
      // Tested after the filters and the repeat check, so a full array is an error only when a
      // further match really needs a place. The matches already stored stay valid and counted.
      if (*match_count >= capacity) return MDB_NO_ROOM;
      MDB_mdr_street_match_type& m = matches[(*match_count)++];
      m.map = e.map;
      // Only the low 22 bits are the label number.
      m.label = e.label & 0x3FFFFF;
      m.exact = passes[p].exact;
      // Records whether the entry has nonzero `chars`. The copy made below is what MatchedBefore
      // tests for later entries.
      m.offset = e.chars != 0 ? 1 : 0;
      m.offset_copy = m.offset;
    }
  return MDB_OK;
}

// The bound is the number of entries in section 1 and needs no search. Without a directory it is
// 0, still with a success status.
int MDB_mdr_count_street_matches(const MDB_mdr_ctx* ctx, std::uint32_t entry, MDB_mdr_scope_type scope,
                                 std::uint32_t* bound) {
  (void)entry;
  (void)scope;
  // One match a map, whatever the street.
  *bound = ctx ? ctx->sections[1].count : 0;
  return MDB_OK;
}
