// House numbers on a street: the road index lookup of street names, the
// forms a typed number can mean, the scoring of road intervals against it,
// the kept best results and their positions on the road.
//
// Numbers whose digits do not fit 32 bits have no form. At most 1024
// intervals of a road are walked. Two letters before a number (AB12) give
// variant 0 and then 1 of kind 16.

#include <algorithm>
#include <cstring>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Lower scores are better, so an unfilled result carries this value and a score at or above it is
// treated as no match.
constexpr std::uint32_t kNoMatch = 0x3FFFFFFF;
constexpr std::uint32_t kText = kStreetText;

// --- numbers ---------------------------------------------------------------------

// Digits beyond 32 bits hold the number at its largest rather than wrap.
void AddDigit(std::uint32_t* v, std::uint32_t d, bool* overflow) {
  // The product is taken in 64 bits, where 4294967295 * 10 + 9 still fits, so the test below sees
  // the true value.
  const std::uint64_t next = std::uint64_t{*v} * 10 + d;
  // The flag is not cleared again here, so later digits leave the value at its ceiling. 4294967295
  // still fits, 4294967296 does not.
  if (next > 0xFFFFFFFFu) *overflow = true;
  *v = *overflow ? 0xFFFFFFFFu : static_cast<std::uint32_t>(next);
}

// Collects the readings of a typed number in the caller's array. Add drops what does not fit
// instead of failing, so readings added first survive a small capacity.
struct FormWriter {
  MDB_hn_form_type* forms;
  std::uint32_t capacity;
  std::uint32_t count = 0;
  void Add(std::uint32_t kind, std::uint32_t variant, std::uint64_t value) {
    if (count >= capacity || value > 0xFFFFFFFFu) return;  // a value beyond 32 bits has no form
    // The kind goes in bits 0-4 and the variant in bits 5-7, the layout MDB_format_house_number
    // takes apart: kind 16 with variant 3 is 0x70.
    forms[count++] = {static_cast<std::uint8_t>((kind & 0x1F) | (variant << 5)), static_cast<std::uint32_t>(value)};
  }
};

// The index is the style stored in the form byte, so N, S, E, W must keep the order of the
// formatter's letter table. -1 means the letter is no direction.
int DirectionOf(char c) { return c == 'N' ? 0 : c == 'S' ? 1 : c == 'E' ? 2 : c == 'W' ? 3 : -1; }

int PairOf(char a, char b) {
  // Same pairs in the same order as the formatter's table, because the index becomes the style of
  // forms 8 to 10. Reordering one table alone would show NW addresses under other letters.
  static constexpr char kPairs[8][2] = {{'N', 'W'}, {'N', 'E'}, {'S', 'W'}, {'S', 'E'},
                                        {'E', 'S'}, {'E', 'N'}, {'W', 'N'}, {'W', 'S'}};
  for (int i = 0; i < 8; ++i)
    if (kPairs[i][0] == a && kPairs[i][1] == b) return i;
  return -1;
}

std::uint64_t Pow10(std::uint32_t c) {
  std::uint64_t p = 1;
  for (std::uint32_t i = 0; i < c; ++i) p *= 10;
  return p;
}

}  // namespace

namespace {

constexpr std::uint32_t kShortText = 0x800006;
constexpr std::uint32_t kFullText = 0x800000;

// State handed through the binary search to its comparison callback. The callback can return just
// a comparison code, so a read error is left in status for FindRoadIndexRange to return.
struct NameSearch {
  MDB_work_area_tag_type* ctx;
  const char* shortText;
  const char* fullText;
  std::uint32_t length;  // short compare: elements to compare
  bool twoStage;
  bool normalise;
  int status = MDB_OK;
};

// Reads the indexed road's name and compares the wanted text with it: 0 is equal, 1 when the
// wanted text sorts lower, 2 when it sorts higher, 3 when a read failed and status holds the
// reason.
int CompareName(void* data, std::int32_t index) {
  auto* s = static_cast<NameSearch*>(data);
  char entry[kText];
  if (int st = MDB_road_index_name(s->ctx, static_cast<std::uint32_t>(index), kShortText, entry, sizeof entry)) {
    s->status = st;
    return 3;
  }
  const MDB_srt_info_type* srt = &s->ctx->srt;
  int c = 0;
  if (!s->twoStage) {
    // The length is one more than the wanted text's own, so its end takes part in the comparison
    // too.
    c = MDB_srt_strncmp(srt, s->shortText, entry, s->length, 0);
  } else {
    // Counting one past the longer of the two texts brings the end of both into the comparison.
    const std::uint32_t n = std::max(MDB_srt_strlen(srt, s->shortText), MDB_srt_strlen(srt, entry)) + 1;
    c = MDB_srt_strncmp(srt, s->shortText, entry, n, 0);
    if (c == 0 && s->fullText) {
      // The full text is read just for entries whose short text ties, and it reuses the same
      // buffer since the short text is no longer needed.
      if (int st = MDB_road_index_name(s->ctx, static_cast<std::uint32_t>(index), kFullText, entry, sizeof entry)) {
        s->status = st;
        return 3;
      }
      // The wanted text is normalised; an entry compared raw would never
      // equal it when its name starts with a shield code.
      if (s->normalise) MDB_name_normalise_shield(s->ctx, entry, sizeof entry);
      const std::uint32_t m = std::max(MDB_srt_strlen(srt, s->fullText), MDB_srt_strlen(srt, entry)) + 1;
      c = MDB_srt_strncmp(srt, s->fullText, entry, m, 0);
    }
  }
  return c == 0 ? 0 : c < 0 ? 1 : 2;
}

}  // namespace

// Finds the run of index entries equal to the wanted name between first and last, both included.
// Two-stage search also requires the full texts to agree. The count means something only when the
// returned status is MDB_OK.
int mdb::impl::FindRoadIndexRange(MDB_work_area_tag_type* ctx, const char* shortText, const char* fullText,
                                  bool twoStage, bool normalise, std::int32_t first, std::int32_t last,
                                  std::int32_t* at, std::int32_t* count) {
  NameSearch s{ctx, shortText, fullText, MDB_srt_strlen(&ctx->srt, shortText) + 1, twoStage, normalise};
  *at = 0;
  *count = MDB_binary_search(CompareName, &s, first, last, at);
  return s.status;
}

// Both buffers must hold kText characters, as that size is passed on rather than measured. They
// are emptied first, so a failed short read leaves the full text empty.
int mdb::impl::ReadStreetTexts(MDB_work_area_tag_type* ctx, std::int32_t label, char* shortText, char* fullText) {
  shortText[0] = fullText[0] = 0;
  if (int st = MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(label), shortText, kText, kShortText, nullptr))
    return st;
  return MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(label), fullText, kText, kFullText, nullptr);
}

// Goes from index entry to road reference, from there to the label of the name the entry's kind
// selects, and then to the text. The buffer is emptied before anything can fail, so size must be
// at least 1.
int MDB_road_index_name(MDB_work_area_tag_type* ctx, std::uint32_t n, std::uint32_t options, char* text,
                        std::uint32_t size) {
  text[0] = 0;
  MDB_road_index_entry_type e{};
  if (int st = MDB_road_index_read(ctx, ctx->net.file2, n, &e)) return st;
  std::int32_t label = -1;
  if (int st = MDB_net_road_label(ctx, static_cast<std::int32_t>(e.reference), -1, e.kind, &label, nullptr))
    return st;
  return MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(label), text, size, options, nullptr);
}

// Finds a road's own index entry through its first name. Several roads can share that name, so the
// search gives a run of entries and the road reference picks the right one; MDB_ABSENT means none
// refers to this road.
int MDB_road_index_entry(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                         MDB_road_index_entry_type* entry) {
  // With an empty index there is no last entry, and index_count - 1 below would not be a usable
  // bound.
  if (ctx->net.index_count == 0) return MDB_ABSENT;
  char shortText[kText], fullText[kText];
  if (int st = ReadStreetTexts(ctx, road->names[0].label_offset, shortText, fullText)) return st;
  std::int32_t at = 0, count = 0;
  if (int st = FindRoadIndexRange(ctx, shortText, fullText, true, false, 0,
                                  static_cast<std::int32_t>(ctx->net.index_count - 1), &at, &count))
    return st;
  for (std::int32_t i = 0; i < count; ++i) {
    MDB_road_index_entry_type e{};
    if (int st = MDB_road_index_read(ctx, ctx->net.file2, static_cast<std::uint32_t>(at + i), &e)) return st;
    if (static_cast<std::int32_t>(e.reference) == road->road_ref) {
      *entry = e;
      return MDB_OK;
    }
  }
  return MDB_ABSENT;
}

// Splits the text into leading letters or hyphens, a first number, one separator and a second
// number, then adds each form those parts can mean. Characters other than digits, capitals and
// hyphens are skipped, so lower-case letters have no effect. At least one form is returned, and
// out needs room for it even when capacity is 0.
std::uint32_t MDB_hn_parse(const char* text, MDB_hn_form_type* out, std::uint32_t capacity) {
  std::uint32_t first = 0, second = 0, firstDigits = 0, secondDigits = 0, zeros = 0;
  bool firstOver = false, secondOver = false;
  char prefix[4] = {};
  std::uint32_t prefixCount = 0;
  char separator = 0, trailing = 0;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      if (!separator) {
        AddDigit(&first, static_cast<std::uint32_t>(c - '0'), &firstOver);
        ++firstDigits;
      } else {
        // Counts leading zeros only: the two counters stay equal until the first other digit. For
        // 0012 it ends at 2, with four digits in all.
        if (secondDigits == zeros && c == '0') ++zeros;
        AddDigit(&second, static_cast<std::uint32_t>(c - '0'), &secondOver);
        ++secondDigits;
      }
    } else if ((c >= 'A' && c <= 'Z') || c == '-') {
      if (firstDigits == 0) {
        if (prefixCount < 4) prefix[prefixCount] = c;
        // Counted past the four stored characters, so a longer prefix matches none of the prefix
        // cases below.
        ++prefixCount;
      } else if (!separator) {
        separator = c;
      } else {
        trailing = 1;  // text after the second number
        break;
      }
    }
  }
  // A separator with no digits after it is really a suffix: 12W becomes number 12 with trailing W,
  // which then gives form 6.
  if (separator && secondDigits == 0) {
    trailing = separator;
    separator = 0;
  }
  FormWriter w{out, capacity};
  // An overflowed number becomes 2^32, one more than a form can hold, so Add refuses it both alone
  // and scaled up.
  const std::uint64_t firstValue = firstOver ? 0x100000000ull : first;
  const std::uint64_t secondValue = secondOver ? 0x100000000ull : second;
  if (prefixCount == 0) {
    if (trailing == 'E' || trailing == 'W') {
      w.Add(6, trailing == 'E' ? 0 : 1, firstValue);
    } else if (!separator) {
      w.Add(0, 0, firstValue);
      // A typed leading zero may mean the zero-padded form as well, so 012 gives form 0 and form
      // 14, both with value 12.
      if (text[0] == '0' && capacity > 1) w.Add(14, 0, firstValue);
    }
  } else if (prefixCount == 1 && prefix[0] != '-') {
    // The 26 letters are spread over kinds 1 to 4 in groups of eight. S is letter 18, so S12 gives
    // kind 3, variant 2, and the formatter rebuilds S from 0x39 + 24 + 2. As a direction letter it
    // also gives form 5, variant 1.
    const std::uint32_t li = static_cast<std::uint32_t>(prefix[0] - 'A');
    w.Add(li / 8 + 1, li % 8, firstValue);
    if (DirectionOf(prefix[0]) >= 0) w.Add(5, static_cast<std::uint32_t>(DirectionOf(prefix[0])), firstValue);
  } else if (prefixCount >= 2 && prefixCount <= 4) {
    // A hyphen that ends the prefix belongs to the spelling and is not one of the letters, so
    // AB-12 has two letters. Prefixes that are not two or three letters fall back to the plain
    // number.
    const bool hyphen = prefix[prefixCount - 1] == '-';
    const std::uint32_t letters = hyphen ? prefixCount - 1 : prefixCount;
    bool allLetters = letters >= 2 && letters <= 3;
    std::uint64_t base = 0;
    for (std::uint32_t i = 0; i < letters && allLetters; ++i) {
      allLetters = prefix[i] >= 'A' && prefix[i] <= 'Z';
      base = base * 26 + static_cast<std::uint32_t>(prefix[i] - 'A');
    }
    if (allLetters && (letters == 2 || letters == 3)) {
      // The letters form a base-26 number placed above the last three digits. For AB12 the base is
      // 0 * 26 + 1, giving 1012, which the formatter splits back into A, B and 12.
      const std::uint64_t value = base * 1000 + firstValue;
      // Indexed by letter count and then by hyphen. The low bit of a variant means hyphen and the
      // next bit means three letters; the spelling as typed comes first, so it is the one kept
      // when capacity is 1.
      static constexpr std::uint32_t kVariants[2][2][2] = {{{0, 1}, {1, 0}}, {{2, 3}, {3, 2}}};
      const auto& v = kVariants[letters - 2][hyphen ? 1 : 0];
      w.Add(16, v[0], value);
      if (capacity >= 2) w.Add(16, v[1], value);
    } else {
      w.Add(0, 0, firstValue);
    }
  }
  if (prefixCount == 0 && separator && separator != '-' && secondDigits >= 1 && secondDigits <= 3) {
    // 12A34 becomes (12 * 26 + 0) * 1000 + 34 = 312034. A direction letter is also read as form 7,
    // where 12N034 is 12034.
    w.Add(15, 0, (firstValue * 26 + static_cast<std::uint32_t>(separator - 'A')) * 1000 + secondValue);
    if (DirectionOf(separator) >= 0)
      w.Add(7, static_cast<std::uint32_t>(DirectionOf(separator)), firstValue * 1000 + secondValue);
  }
  // The width of the second part is not known from the text, so each width from its significant
  // digits, at least 3, up to 5 is tried. N12W345 gives 12345 for form 8 and 120345 for form 9.
  if (prefixCount == 1 && separator && secondDigits >= 1 && secondDigits <= 5) {
    const int pair = PairOf(prefix[0], separator);
    if (pair >= 0)
      for (std::uint32_t c = std::max<std::uint32_t>(secondDigits - zeros, 3); c <= 5; ++c)
        w.Add(c + 5, static_cast<std::uint32_t>(pair), firstValue * Pow10(c) + secondValue);
  }
  // Hyphenated numbers are treated the same way with widths 2 to 4: 12-34 gives 1234 for form 11,
  // 12034 for form 12 and 120034 for form 13.
  if (prefixCount == 0 && separator == '-' && secondDigits >= 1 && secondDigits <= 4)
    for (std::uint32_t c = std::max<std::uint32_t>(secondDigits - zeros, 2); c <= 4; ++c)
      w.Add(c + 9, 0, firstValue * Pow10(c) + secondValue);
  // Text that fits no form, such as an empty one or one with a lone leading hyphen, still yields
  // the plain number, 0 when there are no digits.
  if (w.count == 0) {
    out[0] = {0, first};
    return 1;
  }
  return w.count;
}

// Packs the ranking into one integer so a plain comparison orders candidates. From the heaviest
// bit down: postal code differs, no filter matched, number not hit, form differs, road name not
// exact, form nearly the same; the low 24 bits hold the distance to a range. Bits 28 and 29 are
// read again by MDB_addr_city_pairs_add, and bit 27 by the insert.
std::uint32_t MDB_addr_score(MDB_addr_match_type* cand, const MDB_addr_score_context_type* sc) {
  std::uint32_t best = kNoMatch;
  std::int32_t bestFound = -1;
  for (std::uint32_t i = 0; i < sc->form_count; ++i) {
    const MDB_hn_form_type& f = sc->forms[i];
    std::uint64_t d = 0;
    std::int64_t found = 0;
    // Style 0, or a range of 0 to 0, means the side has no numbers here.
    if (cand->style != 0 && !(cand->start == 0 && cand->end == 0)) {
      // Numbers may run down along the road, so the ends are ordered first. Signed 64-bit values
      // keep the subtractions below from wrapping.
      const std::int64_t lo = std::min(cand->start, cand->end), hi = std::max(cand->start, cand->end);
      const std::int64_t n = f.value;
      if (n < lo) {
        d = static_cast<std::uint64_t>(lo - n);
        found = lo;
      } else if (n > hi) {
        d = static_cast<std::uint64_t>(n - hi);
        // Inside the range the parity decides: style 3 takes any number, 2 odd ones, 1 even ones.
        found = hi;
      } else if (cand->style == 3 || (cand->style == 2 && (n & 1)) || (cand->style == 1 && !(n & 1))) {
        found = n;
      } else {
        // Right range but wrong parity counts as one away: 14 on an odd 11 to 19 side is reported
        // as 13.
        d = 1;
        found = n > 0 ? n - 1 : n;
      }
      // The cap keeps a large distance inside the low 24 bits, so it cannot spill into the flags
      // above.
      d = std::min<std::uint64_t>(d, 0xFFFFFF);
    } else {
      // A fixed distance above the cap used for ranges; found stays 0, which later places the
      // result in the middle of its interval.
      d = 0x4FFFFFF;
    }
    std::uint32_t score = static_cast<std::uint32_t>(d) | (d ? 0x08000000u : 0u);
    if (f.form != cand->form) {
      const std::uint32_t kind = f.form & 0x1F;
      // For kinds 5 to 10, variants that differ in their lowest bit alone are neighbours, such as
      // N and S or E and W. E12 typed against W12 costs less than a different kind.
      const bool near = kind == (cand->form & 0x1Fu) && kind >= 5 && kind <= 10 && ((f.form ^ cand->form) & 0xE0) == 0x20;
      score |= near ? 0x01000000u : 0x04000000u;
    }
    if (score < best) {
      best = score;
      bestFound = static_cast<std::int32_t>(found);
    }
  }
  cand->found = bestFound;
  if (best >= kNoMatch) {
    cand->score = best;
    return best;
  }
  const MDB_addr_query_type* q = sc->query;
  if (!(q->exact && sc->exact_road)) best |= 0x02000000u;
  bool matched = false;
  // One matching filter is enough. With no filters every candidate gets the flag, which leaves
  // their order unchanged.
  for (std::uint32_t i = 0; i < q->filter_count && !matched; ++i) {
    const MDB_addr_filter_type& f = q->filters[i];
    if (f.kind == 1) {
      matched = cand->city == f.id;
      // The top two bits of an extra hold its kind, so they are masked off before the id is
      // compared; -1 marks an unused slot.
      for (std::int32_t e : cand->extras)
        if (e != -1 && (e & 0x3FFFFFFF) == f.id) matched = true;
    } else if (f.kind == 2) {
      matched = cand->region == f.id;
    } else if (f.kind == 3) {
      matched = cand->country == f.id;
    }
  }
  if (!matched) best |= 0x10000000u;
  if (q->postal == -1 || q->postal != cand->postal) best |= 0x20000000u;
  cand->score = best;
  return best;
}

// Keeps results sorted by rising score. Pass 0 admits only candidates that hit the number; pass 1
// admits the others too, unless a kept hit already has the same label, city and postal code.
void MDB_addr_match_insert(std::uint32_t interval, std::uint32_t pass, MDB_addr_match_type* results,
                           std::uint32_t capacity, const MDB_addr_match_type* cand) {
  (void)interval;
  const bool exact = !(cand->score & 0x08000000u);
  if (pass == 0 && !exact) return;
  if (pass == 1)
    for (std::uint32_t i = 0; i < capacity; ++i)
      if (results[i].score < kNoMatch && !(results[i].score & 0x08000000u) && results[i].label == cand->label &&
          results[i].city == cand->city && results[i].postal == cand->postal)
        return;
  std::uint32_t at = 0;
  while (at < capacity && results[at].score <= cand->score) ++at;
  // Equal scores go behind those already there, so the earlier road wins a tie, and a candidate no
  // better than a full list is dropped. Otherwise the last slot falls off.
  if (at >= capacity) return;
  for (std::uint32_t k = capacity - 1; k > at; --k) results[k] = results[k - 1];
  results[at] = *cand;
}

// Maintains a sorted list of distinct map and city pairs. The size is in bytes, 8 per pair, and
// one pair's room is left unused: 64 bytes take 7 pairs. Candidates that match neither a filter
// nor the postal code are left out.
void MDB_addr_city_pairs_add(MDB_work_area_tag_type* ctx, const MDB_addr_match_type* cand, std::uint32_t* pairs,
                             std::uint32_t* count, std::uint32_t size) {
  if (size <= 8 || (cand->score & 0x30000000u) == 0x30000000u) return;
  const std::uint32_t most = size / 8 - 1;
  // The top bit separates inexact hits from exact ones, so one city can appear once for each, with
  // the exact pairs of a map id below 0x80000000 sorting first.
  const std::uint32_t id = ctx->map_id | ((cand->score & 0x08000000u) ? 0x80000000u : 0u);
  const auto city = static_cast<std::uint32_t>(cand->city);
  std::uint32_t at = 0;
  while (at < *count && (pairs[2 * at] < id || (pairs[2 * at] == id && pairs[2 * at + 1] < city))) ++at;
  if (at < *count && pairs[2 * at] == id && pairs[2 * at + 1] == city) return;
  if (*count >= most) return;
  std::memmove(pairs + 2 * (at + 1), pairs + 2 * at, std::size_t{*count - at} * 8);
  pairs[2 * at] = id;
  pairs[2 * at + 1] = city;
  ++*count;
}

namespace {

// Saves repeating the region and country lookup while the city stays the same. It starts at -2
// because -1 already stands for no city.
struct SideCache {
  std::int32_t city = -2;
  std::uint16_t region = 0, country = 0;
};

// The candidate of one side of an interval, scored.
void ScoreSide(MDB_work_area_tag_type* ctx, const MDB_road_addr_type& a, const MDB_number_stream_type& s, int side,
               std::uint32_t nameBit, std::uint32_t mask, MDB_addr_match_type* c, SideCache* cache,
               const MDB_addr_score_context_type* sc) {
  c->side = static_cast<std::uint8_t>(side);
  c->postal = side ? a.postal.y : a.postal.x;
  c->city = side ? a.city.y : a.city.x;
  if (cache->city != c->city) {
    cache->city = c->city;
    cache->region = cache->country = 0;
    if (c->city > 0) MDB_city_region_country(ctx, static_cast<std::uint32_t>(c->city), &cache->region, &cache->country);
  }
  c->region = cache->region;
  c->country = cache->country;
  // The candidate is reused from side to side, so slots past the road's extra lists must be reset
  // to -1 as well.
  for (std::uint32_t e = 0; e < 7; ++e) {
    c->extras[e] = -1;
    if (e >= a.extra_count) continue;
    const MDB_extra_list_type& l = a.extras[e];
    const std::int32_t v = side ? l.run.y : l.run.x;
    if (v == -1) continue;
    // Some lists carry the kind in the low two bits of each value, others have one kind for the
    // whole list. In the first case 41 becomes kind 1 with id 10.
    c->extras[e] = l.run.none_below == 4 ? static_cast<std::int32_t>((std::uint32_t(v & 3) << 30) | (v >> 2))
                                         : static_cast<std::int32_t>((std::uint32_t(l.kind) << 30) | std::uint32_t(v));
  }
  // When the mask lacks this name's bit, the numbers do not apply to the name, and the empty range
  // makes the scorer treat the side as unnumbered.
  if (!(mask & nameBit)) {
    c->start = c->end = 0;
    c->style = 1;
    c->form = 0;
  } else {
    c->start = side ? s.start_y : s.start_x;
    c->end = side ? s.end_y : s.end_x;
    c->style = side ? s.style_y : s.style_x;
    c->form = side ? s.form_y : s.form_x;
  }
  MDB_addr_score(c, sc);
}

// The best candidate of one road.
int RoadCandidate(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type& road, std::uint32_t nameIndex,
                  const MDB_road_index_entry_type* entry, const MDB_addr_score_context_type* sc,
                  MDB_addr_match_type* best) {
  best->score = kNoMatch;
  best->found = -1;
  MDB_addr_match_type c{};
  c.road_ref = road.road_ref;
  c.label = road.names[nameIndex].label_offset;
  c.name_index = static_cast<std::uint8_t>(nameIndex);
  c.lat = c.lon = 0;
  if (!road.has_address) {
    const MDB_addr_query_type* q = sc->query;
    // Without address data there is nothing to hold against a filter or postal code, so the road
    // offers no candidate; best keeps kNoMatch and the caller passes over it.
    if (q->filter_count || q->postal != -1) return MDB_OK;
    c.city = c.postal = -1;
    for (std::int32_t& e : c.extras) e = -1;
    c.style = 0;
    MDB_addr_score(&c, sc);
    *best = c;
    return MDB_OK;
  }
  MDB_road_addr_type a{};
  if (int st = MDB_road_read_address(ctx, &road, &a, entry)) return st == MDB_ABSENT ? MDB_OK : st;
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  if (int st = MDB_byte_reader_open(&reader, ctx->net.file, 0, buffer, sizeof buffer)) return st;
  const std::uint32_t names = MDB_road_name_count(&road);
  const std::uint32_t bit = 1u << nameIndex;
  SideCache caches[2];
  const std::uint32_t intervals = std::min<std::uint32_t>(a.node_count, kMostAddressIntervals);
  for (std::uint32_t i = 0; i < intervals; ++i) {
    // Each run moves on exactly once per interval, so postal code, city, extras, mask and numbers
    // all describe the same interval.
    MDB_addr_run_next(&a.postal, &reader);
    MDB_addr_run_next(&a.city, &reader);
    for (std::uint32_t e = 0; e < a.extra_count; ++e) MDB_addr_run_next(&a.extras[e].run, &reader);
    const bool maskList = a.masks.pos != 0;
    if (maskList)
      if (int st = MDB_addr_mask_next(&a.masks, &reader, names)) return st;
    if (int st = MDB_number_stream_next(ctx, &a.stream1, &reader, 0)) return st;
    c.interval = static_cast<std::uint16_t>(i);
    c.range2 = 0;
    // A separate mask list takes precedence over the mask in the number stream. Four bits cover
    // name indexes 0 to 3.
    const std::uint32_t mask1 = maskList ? a.masks.mask & 15 : a.stream1.mask & 15;
    for (int side = 0; side < 2; ++side) {
      ScoreSide(ctx, a, a.stream1, side, bit, mask1, &c, &caches[side], sc);
      if (c.score < best->score) *best = c;
    }
    if (!a.has_stream2) continue;
    // The second stream adds further ranges to the same interval, numbered from 1 because 0 marks
    // the first stream. It ends on an end mark, which carries no range, or after the one flagged
    // as last.
    for (std::uint8_t r = 1; r <= 64; ++r) {
      if (int st = MDB_number_stream_next(ctx, &a.stream2, &reader, 1)) return st;
      if (a.stream2.end) break;
      c.range2 = r;
      for (int side = 0; side < 2; ++side) {
        ScoreSide(ctx, a, a.stream2, side, bit, a.stream2.mask & 15, &c, &caches[side], sc);
        if (c.score < best->score) *best = c;
      }
      if (a.stream2.last_range) break;
    }
  }
  return MDB_OK;
}

}  // namespace

// Resolves the street to a run of index entries, or takes the caller's road list, scores each
// road's best candidate and keeps the lowest scores in results. Positions are worked out at the
// end, for the kept results alone.
int MDB_addr_find_number(MDB_work_area_tag_type* ctx, const MDB_addr_query_type* query, MDB_uline_type* line,
                         std::uint16_t option, MDB_addr_match_type* results, std::uint32_t capacity,
                         std::uint8_t two_stage, std::uint32_t* pairs, std::uint32_t pairs_size) {
  // Done before the first return, so even a failed call leaves slots that read as empty.
  for (std::uint32_t i = 0; i < capacity; ++i) {
    results[i] = MDB_addr_match_type{};
    results[i].found = -1;
    results[i].score = kNoMatch;
  }
  if (ctx->net.index_count == 0) return MDB_ABSENT;
  MDB_hn_form_type forms[4];
  const std::uint32_t formCount = MDB_hn_parse(query->number ? query->number : "", forms, 4);
  MDB_addr_score_context_type sc{query, forms, formCount, 0};
  std::int32_t first = 0, count = 0, exactFirst = 0, exactCount = 0;
  const bool byList = query->roads != nullptr;
  if (byList) {
    count = static_cast<std::int32_t>(query->road_count);
  } else {
    const bool exactCondition = IsOpen(ctx->srt.file) && query->exact && (ctx->lbl.token_table.flags & 1);
    char shortText[kText], fullText[kText];
    if (int st = ReadStreetTexts(ctx, query->street_label, shortText, fullText)) return st;
    const std::int32_t last = static_cast<std::int32_t>(ctx->net.index_count - 1);
    if (int st = FindRoadIndexRange(ctx, shortText, fullText, two_stage != 0, false, 0, last, &first, &count))
      return st;
    if (!two_stage && exactCondition && count > 0) {
      if (int st = FindRoadIndexRange(ctx, shortText, fullText, true, false, first, first + count - 1, &exactFirst,
                                      &exactCount))
        return st;
      // The exact run was searched for inside the wider one, so a result reaching outside it is
      // treated as a failure.
      if (exactCount && (exactFirst < first || exactFirst + exactCount > first + count)) return MDB_FAIL;
    }
  }
  std::uint32_t pairCount = 0;
  // The first pass collects hits on the number and the second fills the remaining places with near
  // ones. A road list takes a single walk, inserted under the rules of pass 1, which admits both.
  const std::uint32_t passes = byList ? 1 : 2;
  for (std::uint32_t pass = 0; pass < passes; ++pass)
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t ref = -1;
      std::uint32_t nameIndex = 0;
      MDB_road_index_entry_type e{};
      if (byList) {
        // A listed road packs its reference in bits 0-23 and the name index in bits 29-30:
        // 0x40000123 is road 0x123, name 2.
        ref = static_cast<std::int32_t>(query->roads[i] & 0xFFFFFF);
        nameIndex = (query->roads[i] >> 29) & 3;
      } else {
        if (int st = MDB_road_index_read(ctx, ctx->net.file2, static_cast<std::uint32_t>(first + i), &e)) return st;
        ref = static_cast<std::int32_t>(e.reference);
        nameIndex = e.kind & 3;
      }
      sc.exact_road = !byList && exactCount && first + i >= exactFirst && first + i < exactFirst + exactCount;
      MDB_ulnk_hdr_type road{};
      road.road_ref = ref;
      if (int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0)) return st;
      MDB_addr_match_type best{};
      if (int st = RoadCandidate(ctx, road, nameIndex, byList ? nullptr : &e, &sc, &best)) return st;
      if (best.score < kNoMatch) {
        MDB_addr_match_insert(best.interval, byList ? 1 : pass, results, capacity, &best);
        if (pairs) MDB_addr_city_pairs_add(ctx, &best, pairs, &pairCount, pairs_size);
      }
      // A progress callback that returns zero ends the search; results kept so far remain, without
      // positions.
      if (ctx->search.progress && !ctx->search.progress(0, 0, ctx->search.progress_data)) return MDB_STOPPED;
    }
  // Positions: the number's place along its interval.
  for (std::uint32_t i = 0; i < capacity; ++i) {
    MDB_addr_match_type& r = results[i];
    if (r.score >= kNoMatch || r.found == -1) continue;
    MDB_addr_request_type req{};
    req.road_ref = r.road_ref;
    req.interval = r.interval;
    req.name_index = r.name_index;
    MDB_nrst_adr_type at{};
    // The interval's length first, then the place of the number in it.
    req.distance = 0xFFFFFFFF;
    if (int st = MDB_addr_at_position(ctx, line, option, 0, &req, &at)) return st;
    const std::uint64_t length = at.interval_distance;
    // Signed, so descending numbers work: from 99 to 1 with 50 found, -49 * 980 / -98 puts it 490
    // along a length of 980, the same as ascending.
    const std::int64_t span = std::int64_t{r.end} - r.start;
    // A single-number range goes to the middle of the interval, which also avoids dividing by
    // zero. Otherwise the place is held between 0 and the length, as a number found next to a
    // range can lie outside it.
    req.distance = static_cast<std::uint32_t>(
        span == 0 ? length / 2 : std::min<std::uint64_t>(length, static_cast<std::uint64_t>(
                                                                     std::max<std::int64_t>(
                                                                         0, (std::int64_t{r.found} - r.start) *
                                                                                static_cast<std::int64_t>(length) / span))));
    if (int st = MDB_addr_at_position(ctx, line, option, 0, &req, &at)) return st;
    r.lat = at.lat;
    r.lon = at.lon;
    r.distance = at.distance;
  }
  return MDB_OK;
}
