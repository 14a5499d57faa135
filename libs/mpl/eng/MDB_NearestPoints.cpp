// The points nearest to a position, with the criteria the map layer gives:
// a bearing window, a category mask or list of the points' information, a
// name in their labels, a route to measure along, quotas per group of
// types. The search rectangle shrinks as the results fill, so farther
// points are never read.
//
// A point's category word is the trailing value of its information record
// (the field the map layer groups points by).

#include <algorithm>
#include <cstring>
#include <string>

#include "mpl/MPL_LabelServices.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Starting value for the best distance in MDB_route_distance. The sum returned there is capped one
// below it.
constexpr std::uint32_t kFarAway = 0xFFFFFFFFu;

// A zero cosine becomes 1, so no helper that takes the longitude scale receives 0.
std::int32_t CosineOf(std::int32_t lat) {
  const std::int32_t c = MDB_cos(lat);
  return c == 0 ? 1 : c;
}

std::uint32_t PointDistanceFrom(const scposn_type& p, const scposn_type& q, std::int32_t c) {
  // The difference is taken in 64 bits and clamped symmetrically: latitudes 0x40000000 and
  // -0x40000000 differ by 0x80000000, which would not fit an int32 and is cut to 0x7FFFFFFF.
  const std::int64_t dlat = std::clamp<std::int64_t>(std::int64_t{q.lat} - p.lat, -0x7FFFFFFF, 0x7FFFFFFF);
  return MDB_distance(LonDelta(p.lon, q.lon), static_cast<std::int32_t>(dlat), c);
}

// True when every byte is 32 to 126, and so also for an empty string. MDB_label_has_name uses it
// to choose between a byte search and a collation search.
bool Printable(const char* s) {
  for (; *s; ++s)
    if (static_cast<std::uint8_t>(*s) < 32 || static_cast<std::uint8_t>(*s) >= 127) return false;
  return true;
}

// Whether the point has an information record whose first byte is not 0.
int HasInformation(MDB_work_area_tag_type* ctx, const MDB_point_type& pt, bool* has) {
  *has = false;
  if (pt.info == -1) return MDB_OK;
  std::uint8_t b = 0;
  // For an extended point the info value is itself the offset in the region file. For other points
  // it is a scaled offset into the label file's properties section.
  if (pt.id & MDB_ID_EXTENDED) {
    if (int st = MDB_file_read(ctx->rgn.file, pt.info, &b, 1)) return st;
  } else {
    const MDB_lbl_info_type& lbl = ctx->lbl;
    // With a shift below 32 the shifted 32-bit value still fits in 64 bits. An info of 0x100 with
    // shift 1 gives offset 0x200.
    if (lbl.point_props_shift >= 32) return MDB_OK;
    const std::uint64_t at = std::uint64_t{static_cast<std::uint32_t>(pt.info)} << lbl.point_props_shift;
    // An offset past the section counts as no information, not as an error.
    if (at >= lbl.point_props_length) return MDB_OK;
    if (int st = MDB_file_read(lbl.file, static_cast<std::int64_t>(lbl.point_props_offset + at), &b, 1)) return st;
  }
  *has = b != 0;
  return MDB_OK;
}

// The category word of a point's information, -1 without one.
int CategoryWord(MDB_work_area_tag_type* ctx, const MDB_point_type& pt, std::int32_t* word) {
  *word = -1;
  if (pt.info == -1) return MDB_OK;
  const int st = MDB_get_upinfo_value(ctx, &pt, word);
  // A missing value is a normal outcome; any other status goes up and ends the whole search.
  return st == MDB_ABSENT ? MDB_OK : st;
}

// The name test of the name criteria: the label (or, with properties flag
// 0x2000, the information record's label) holds the name in an accepted
// language.
int NameTest(MDB_work_area_tag_type* ctx, const MDB_point_type& pt, const MDB_point_criteria_type& c, bool* pass) {
  *pass = true;
  if (!c.name.name) return MDB_OK;
  // MDB_label_has_name reads the label from the point it is given, so the record's label is
  // swapped in on a copy and the caller's point stays as it was read.
  MDB_point_type probe = pt;
  if ((ctx->lbl.point_props_option & 0x2000) && pt.info != -1 && !(pt.id & MDB_ID_EXTENDED)) {
    std::int32_t label = -1;
    const int st = MDB_lbl_poi_label(ctx, pt.info, &label);
    if (st != MDB_OK && st != MDB_ABSENT) return st;
    if (label != -1) probe.label = label;
  }
  std::uint8_t language = 0;
  const int st = MDB_label_has_name(ctx, &probe, &c.name, &language);
  // MDB_ABSENT means the name was not found and only fails the test. Real errors are returned, and
  // `pass` then has no meaning.
  if (st != MDB_OK && st != MDB_ABSENT) return st;
  *pass = st == MDB_OK && (!c.language_check || MDB_label_language_ok(language, c.languages, c.language_count));
  return MDB_OK;
}

int ListTest(MDB_work_area_tag_type* ctx, const MDB_point_type& pt, const MDB_point_criteria_type& c, bool* pass,
             std::int32_t* extra) {
  *pass = false;
  std::int32_t word = -1;
  if (int st = CategoryWord(ctx, pt, &word)) return st;
  // The list must be in the order MDB_sorted_contains expects. `extra` is set only on a match, so
  // a rejected point keeps the caller's value.
  if (word != -1 && MDB_sorted_contains(static_cast<std::uint32_t>(word), c.categories, c.category_count)) {
    *pass = true;
    *extra = word;
  }
  return MDB_OK;
}

// The highway of the point's exit, by name.
int HighwayTest(MDB_work_area_tag_type* ctx, const MDB_point_type& pt, const MDB_point_criteria_type& c, bool* pass) {
  *pass = true;
  if (!c.highway || pt.info == -1) return MDB_OK;
  *pass = false;
  MDB_upinfo_type info{};
  if (int st = MDB_get_upinfo(ctx, &info, &pt, MDB_TXT_NARROW)) return st == MDB_ABSENT ? MDB_OK : st;
  if (info.highway == -1) return MDB_OK;
  MDB_highway_type hw{};
  hw.number = info.highway;
  if (int st = MDB_read_highway(ctx, &hw)) return st;
  char own[152];
  // The caller's buffer is preferred, so after the call it holds the last highway name that was
  // read.
  char* text = c.text && c.text_size ? c.text : own;
  const std::uint32_t size = c.text && c.text_size ? c.text_size : sizeof own;
  if (int st = MDB_lbl_get_text(ctx, &hw, 1, text, size, MDB_TXT_NARROW)) return st;
  const MDB_srt_info_type* srt = &ctx->srt;
  // Comparing one element more than the longer name includes the terminator, so "I-9" does not
  // match "I-95" as a prefix.
  const std::uint32_t n = std::max(MDB_srt_strlen(srt, text), MDB_srt_strlen(srt, c.highway)) + 1;
  *pass = MDB_srt_strncmp(srt, text, c.highway, n, 0) == 0;
  return MDB_OK;
}

// The test of the criteria's kind; `d` becomes the distance along the route
// for route criteria.
int PointAccepted(MDB_work_area_tag_type* ctx, const scposn_type& p, std::int32_t cosine, const MDB_point_type& pt,
            const MDB_point_criteria_type& c, std::uint32_t* d, std::int32_t* extra, bool* pass) {
  *pass = true;
  *extra = -1;
  // Kinds without a case accept the point. MDB_nearest_points relies on this with kind 4 when it
  // is given no criteria. A rejection is reported through `pass`, a failure through the return
  // value.
  switch (c.kind) {
    case 0: {
      // The cosine is a fraction of 2^31, so 0x40000000 halves the longitude difference: 1000
      // becomes 500. Without this scaling the bearing would be skewed away from the equator.
      const std::int64_t dlon = (std::int64_t{LonDelta(p.lon, pt.lon)} * cosine) >> 31;
      const std::int64_t dlat = std::clamp<std::int64_t>(std::int64_t{pt.lat} - p.lat, -0x7FFFFFFF, 0x7FFFFFFF);
      const std::int32_t angle = MDB_angle(static_cast<std::int32_t>(dlon), static_cast<std::int32_t>(dlat));
      // A full circle is 2^32, so 0x40000000 is a quarter turn. The subtraction turns an angle
      // from the longitude axis into a bearing from the latitude axis, in the opposite sense of
      // rotation.
      const std::uint32_t bearing = 0x40000000u - static_cast<std::uint32_t>(angle);
      // Unsigned subtraction wraps around the circle, giving the shorter way round: bearing 0x10
      // against direction 0xFFFFFFF0 differs by 0x20. The negation below is also unsigned, so a
      // difference of exactly half a circle does not overflow.
      const std::int32_t diff = static_cast<std::int32_t>(bearing - static_cast<std::uint32_t>(c.direction));
      const std::uint32_t off = diff < 0 ? 0u - static_cast<std::uint32_t>(diff) : static_cast<std::uint32_t>(diff);
      *pass = off <= c.tolerance;
      if (*pass) return HighwayTest(ctx, pt, c, pass);
      return MDB_OK;
    }
    case 1: {
      std::int32_t word = -1;
      if (int st = CategoryWord(ctx, pt, &word)) return st;
      // An all-ones mask also lets through points that have no category word; with any other mask
      // the word must exist and share a bit.
      const bool any = c.category_mask == 0xFFFFFFFFu;
      *pass = any || (word != -1 && (static_cast<std::uint32_t>(word) & c.category_mask));
      if (!*pass) return MDB_OK;
      // Reports which bits matched: word 0x0C with mask 0x06 gives 0x04. The all-ones mask reports
      // the whole word, and a point without one keeps -1.
      if (word != -1) *extra = any ? word : static_cast<std::int32_t>(static_cast<std::uint32_t>(word) & c.category_mask);
      return NameTest(ctx, pt, c, pass);
    }
    case 2:
    case 6: {
      if (int st = NameTest(ctx, pt, c, pass)) return st;
      // The category list is an alternative to the name: it is consulted only after the name test
      // has failed. As NameTest passes when no name is set, the list has no effect then.
      if (!*pass && c.categories && c.category_count) return ListTest(ctx, pt, c, pass, extra);
      return MDB_OK;
    }
    case 3:
    case 7: {
      // The route test comes first because it needs no file reads. It replaces the straight
      // distance in `d`, so results are ordered by distance along the route. A name, when set,
      // takes precedence over the category list.
      const scposn_type at{pt.lat, pt.lon};
      std::uint8_t accepted = 0;
      *d = MDB_route_distance(c.route_count, &at, c.route, cosine, c.limit, &accepted, c.excluded, c.excluded_count);
      *pass = accepted != 0;
      if (!*pass) return MDB_OK;
      if (c.name.name) return NameTest(ctx, pt, c, pass);
      if (c.categories && c.category_count) return ListTest(ctx, pt, c, pass, extra);
      return MDB_OK;
    }
    case 5:
      if (c.categories && c.category_count) return ListTest(ctx, pt, c, pass, extra);
      return MDB_OK;
    default: return MDB_OK;
  }
}

// Inserts into slots [first, first + count): before the first empty entry
// or the first with a larger distance. True when the slots are full.
bool InsertInto(MDB_nearest_point_type* slots, std::uint32_t count, const MDB_nearest_point_type& hit) {
  // Equal distances stay in reading order, since the scan passes them: a hit at 20 among 10, 20,
  // 20, empty goes to index 3. An id of 0 marks an empty slot, so the array must be zeroed
  // beforehand.
  std::uint32_t at = 0;
  while (at < count && slots[at].id != 0 && slots[at].distance <= hit.distance) ++at;
  if (at < count) {
    // The last entry falls out. With count 4 and at 1, two entries move, from slots 1 and 2 to 2
    // and 3.
    std::memmove(slots + at + 1, slots + at, sizeof *slots * (count - at - 1));
    slots[at] = hit;
  }
  // The count test comes first, as with no slots the index would wrap.
  return count > 0 && slots[count - 1].id != 0;
}

// Without subtype masks the type alone decides. With them, the low five bits of the subtype choose
// the bit, so subtype 0x23 tests bit 3. A type may be listed more than once with different masks.
bool InGroup(const MDB_quota_group_type& g, const MDB_point_type& pt) {
  if (!g.active) return false;
  for (std::uint32_t i = 0; i < g.type_count; ++i)
    if (g.types[i] == pt.type && (!g.subtype_masks || ((g.subtype_masks[i] >> (pt.subtype & 31)) & 1))) return true;
  return false;
}

bool UsesQuotas(std::uint8_t kind) { return kind >= 5; }
bool UsesRoute(std::uint8_t kind) { return kind == 3 || kind == 7; }

// Bearing searches (kind 0) and kind 9 ignore the requirement.
bool RequiresInfo(const MDB_point_criteria_type& c) {
  return c.require_info && c.kind != 0 && c.kind != 9;
}

}  // namespace

// Gives the point's distance from the route plus the way along it: 30 off the route, 200 past the
// segment's start, which lies at 1000, gives 1230. Rejections return 0, which can also be a
// distance, so callers must look at `accepted`.
std::uint32_t MDB_route_distance(std::uint32_t count, const scposn_type* p, const MDB_route_point_type* route,
                                 std::int32_t cosine, std::uint32_t limit, std::uint8_t* accepted,
                                 const MDB_excluded_segment_type* excluded, std::uint32_t excluded_count) {
  *accepted = 0;
  if (count < 2 || !route) return 0;
  std::uint32_t best = kFarAway, seg = 0;
  scposn_type nearest{};
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    const scposn_type a{route[i].lat, route[i].lon}, b{route[i + 1].lat, route[i + 1].lon};
    scposn_type q{};
    const std::uint32_t d = MDB_nearest_on_segment(&a, &b, p, &q, cosine);
    // The strict comparison keeps the earlier segment on a tie, for instance when the nearest
    // place is a vertex shared by two segments.
    if (d < best) {
      best = d;
      seg = i;
      nearest = q;
    }
  }
  if (best > limit) return 0;
  // The point is dropped when an excluded segment is as near as the route or nearer. Entries with
  // flag bit 0 set take no part.
  for (std::uint32_t i = 0; excluded && i < excluded_count; ++i) {
    if (excluded[i].flags & 1) continue;
    scposn_type q{};
    if (MDB_nearest_on_segment(&excluded[i].start, &excluded[i].end, p, &q, cosine) <= best) return 0;
  }
  // A nearest place exactly at the route's first vertex rejects the point, which drops those lying
  // behind the start.
  if (nearest.lat == route[0].lat && nearest.lon == route[0].lon) return 0;
  const scposn_type from{route[seg].lat, route[seg].lon};
  // Summed in 64 bits so that a long route cannot wrap to a small distance and sort first.
  const std::uint64_t total = std::uint64_t{best} + PointDistanceFrom(from, nearest, cosine) + route[seg].along;
  *accepted = 1;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFEu));
}

// Removes ASCII characters that are not letters or digits, in place: "St. Mary's 2" becomes
// "StMarys2". Elements starting with a byte of 128 or more are kept whole. Writing never overtakes
// reading, as the text can only get shorter.
void MDB_normalise_label(const MDB_srt_info_type* srt, char* text, std::uint16_t code_page) {
  char* out = text;
  for (const char* s = text; *s;) {
    const char* next = srt ? MDB_srt_next_element(srt, s, nullptr) : s + 1;
    // Guarantees progress if the collation step does not advance, which would otherwise loop
    // forever.
    if (next == s) next = s + 1;
    const auto c = static_cast<std::uint8_t>(*s);
    const bool drop = c < 128 && !MDB_is_alnum(c, code_page);
    if (!drop)
      while (s < next) *out++ = *s++;
    s = next;
  }
  *out = 0;
}

// Uppercases in place without changing the length, so it needs no spare room in the buffer.
void MDB_fold_label(MDB_work_area_tag_type* ctx, char* text) {
  const std::uint16_t cp = ctx->lbl.code_page;
  for (char* s = text; *s; ++s) {
    const auto c = static_cast<std::uint8_t>(*s);
    // Both bytes of a double-byte character are skipped, since the second may look like an ASCII
    // letter. The test of s[1] keeps a lone lead byte at the end from carrying the loop past the
    // terminator.
    if (IsDoubleByteLead(cp, c) && s[1]) {
      ++s;
      continue;
    }
    const char one[2] = {static_cast<char>(c), 0};
    char16_t upper[2] = {static_cast<char16_t>(MDB_to_upper(MDB_wide_char_at(one, 0, cp), cp)), 0};
    if (upper[0] == 0) continue;
    MDB_convert_to_narrow(upper, sizeof upper, cp);
    char folded[4] = {};
    std::memcpy(folded, upper, sizeof upper);
    // Only a one-byte result is written back; a character whose uppercase form needs more bytes
    // stays as it is.
    if (folded[0] && !folded[1]) *s = folded[0];
  }
}

// Language 0 passes whatever the list says. Any other language needs an entry, so a null or empty
// list rejects it.
bool MDB_label_language_ok(std::uint8_t language, const std::uint8_t* languages, std::uint8_t count) {
  if (language == 0) return true;
  for (std::uint8_t i = 0; languages && i < count; ++i)
    if (languages[i] == language) return true;
  return false;
}

int MDB_label_has_name(MDB_work_area_tag_type* ctx, const MDB_point_type* point, const MDB_name_match_type* match,
                       std::uint8_t* language) {
  *language = 0;
  if (!match->name) return MDB_OK;
  // The label's variants: its own text, then those of its language list.
  MDB_lang_entry_type variants[9];
  std::uint32_t count = 1;
  variants[0] = MDB_lang_entry_type{point->label, 0, 0, 0};
  if ((point->id & MDB_ID_EXTENDED) && point->fields.d != -1) {
    MDB_lang_list_type list{};
    // A list that cannot be opened or read is not an error: the point's own label is still tested.
    // At most 8 entries are read, which with the own label fill the array.
    if (MDB_lbl_lang_list_open(ctx, point->fields.d, point->label, &list) == MDB_OK) {
      std::uint32_t read = 0;
      if (MDB_lbl_lang_list_read(ctx, &list, variants + 1, 8, &read) == MDB_OK) count += read;
    }
  }
  // The name goes through the same folding as each label below; a change to one must be made to
  // both or matches are lost. Normalising may shorten the text without changing the string's size,
  // so only c_str() may be used afterwards.
  std::string name = match->name;
  MDB_fold_label(ctx, name.data());
  if (match->normalise) MDB_normalise_label(&ctx->srt, name.data(), ctx->lbl.code_page);
  char own[152];
  char* text = match->buffer && match->size ? match->buffer : own;
  const std::uint32_t size = match->buffer && match->size ? match->size : sizeof own;
  const std::uint8_t user = MDB_get_language();
  bool found = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (variants[i].label == -1) continue;
    const int st = MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(variants[i].label), text, size, 0, nullptr);
    if (st) return st;
    MDB_fold_label(ctx, text);
    if (match->normalise) MDB_normalise_label(&ctx->srt, text, ctx->lbl.code_page);
    // The byte search serves only when both texts are plain ASCII. Otherwise a byte match could
    // begin inside a multibyte character, so the collation search is used.
    const bool hit = Printable(text) && Printable(name.c_str())
                         ? std::strstr(text, name.c_str()) != nullptr
                         : MDB_srt_strstr(&ctx->srt, text, name.c_str(), nullptr, nullptr) != nullptr;
    if (!hit) continue;
    // The first hit sets the language, and a later hit in the user's language replaces it and ends
    // the loop. Hits in 3 and then 5 with user language 5 report 5.
    if (!found || variants[i].language == user) *language = variants[i].language;
    found = true;
    if (variants[i].language == user) break;
  }
  return found ? MDB_OK : MDB_ABSENT;
}

// Fills `results` in order of distance, within each group when quotas apply, and loads `point`
// with the first filled entry. It narrows the context's search rectangle while it iterates, so the
// context must not serve another search meanwhile.
int MDB_nearest_points(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_point_type* point,
                       MDB_nearest_point_type* results, std::uint32_t n, const MDB_point_criteria_type* criteria) {
  MDB_search_state_type& s = ctx->search;
  const MDB_rect_type saved = s.rect;
  // Done before the early return, so the caller sees empty slots even when the position lies
  // outside the rectangle.
  std::memset(results, 0, sizeof *results * n);
  std::uint8_t inside = 0;
  MDB_point_in_rect(&saved, p, &inside);
  if (!inside || n == 0) return MDB_ABSENT;
  const std::int32_t cosine = CosineOf(p->lat);
  MDB_point_criteria_type plain{};
  plain.kind = 4;
  const MDB_point_criteria_type& c = criteria ? *criteria : plain;
  MDB_quota_list_type* quotas = UsesQuotas(c.kind) ? c.quotas : nullptr;
  MDB_point_type pt{};
  int st = MDB_first_point(ctx, &pt, nullptr);
  std::uint32_t lastRead = pt.id;
  for (; st == MDB_OK; st = MDB_next_point(ctx, &pt, nullptr)) {
    lastRead = pt.id;
    // A false return from the callback ends the search with MDB_STOPPED; hits found so far stay in
    // `results`, but `point` is not filled.
    if (s.progress && !s.progress(0, 0, s.progress_data)) {
      st = MDB_STOPPED;
      break;
    }
    const scposn_type at{pt.lat, pt.lon};
    std::uint32_t d = PointDistanceFrom(*p, at, cosine);
    std::int32_t extra = -1;
    bool pass = true;
    if (int rs = PointAccepted(ctx, *p, cosine, pt, c, &d, &extra, &pass)) {
      st = rs;
      break;
    }
    if (pass && RequiresInfo(c)) {
      if (int rs = HasInformation(ctx, pt, &pass)) {
        st = rs;
        break;
      }
    }
    if (!pass) continue;
    // Two equal bounds act as a minimum distance: with both at 500, a point at 499 is skipped and
    // one at 500 is kept.
    if (quotas && (quotas->flags & 0x10) && quotas->bounds[0] == quotas->bounds[1] && d < quotas->bounds[0]) continue;
    const MDB_nearest_point_type hit{pt.id, d, pt.lat, pt.lon, 0, extra};
    bool full = false;
    if (quotas) {
      for (std::uint32_t g = 0; g < quotas->count; ++g) {
        const MDB_quota_group_type& group = quotas->groups[g];
        // Skipping groups that start beyond the array also keeps n - first_slot from wrapping. A
        // point may enter several groups.
        if (!InGroup(group, pt) || group.first_slot >= n) continue;
        const std::uint32_t slots = std::min(group.slots, n - group.first_slot);
        // With several groups, one being full says nothing about the others, so the rectangle may
        // shrink only when there is a single group.
        full = InsertInto(results + group.first_slot, slots, hit) && quotas->count == 1;
      }
    } else {
      full = InsertInto(results, n, hit);
    }
    // A distance along the route is no radius around the position, so clipping to it could cut off
    // valid points.
    if (full && !UsesRoute(c.kind)) {
      // The last slot holds the farthest hit kept, and anything beyond it could not be inserted.
      // `full` implies at least one slot, so the index is valid.
      const MDB_nearest_point_type& last = quotas ? results[quotas->groups[0].first_slot +
                                                            std::min(quotas->groups[0].slots,
                                                                     n - quotas->groups[0].first_slot) -
                                                            1]
                                                  : results[n - 1];
      MDB_rect_clip_to_radius(&s.rect, p, cosine, static_cast<std::int32_t>(std::min<std::uint32_t>(
                                                      last.distance, 0x7FFFFFFE)));
    }
  }
  // Reached from every way out of the loop, so errors and stops also leave the caller's rectangle
  // as it was.
  s.rect = saved;
  // MDB_ABSENT is the normal end of the iteration; any other status is a failure or a stop.
  if (st != MDB_ABSENT) return st;
  const MDB_nearest_point_type* first = nullptr;
  // With quotas the leading slots can be empty, so the first filled one is sought. It is the
  // nearest hit of its group, not necessarily of all groups.
  for (std::uint32_t i = 0; i < n && !first; ++i)
    if (results[i].id) first = &results[i];
  if (!first) return MDB_ABSENT;
  // `pt` can be handed over only if the wanted point was the last one read and `pt` still carries
  // its id; otherwise the point is read again by id.
  if (lastRead != first->id || pt.id != first->id) {
    point->id = first->id;
    if (int rs = MDB_get_point(ctx, point, nullptr)) return rs;
  } else {
    *point = pt;
  }
  return MDB_OK;
}
