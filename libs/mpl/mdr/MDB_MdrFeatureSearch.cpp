// The feature name search: points of interest whose names start with a
// typed text, in name order, optionally of some categories (a type with a
// subtype mask), maps, a place and the user's language. Section 11 is
// sorted by name, so a prefix is a range of feature numbers; each category
// lists its features in the same order (section 10 by type, section 19 by
// key), so a category's part of the range is found by bisection too.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// Size of the name buffers used here, terminator included, so a name takes at most 150 bytes.
constexpr std::uint16_t kFeatureTextSize = 151;
// Query flag that rejects a feature of another language outright; without it, FeatureAccepts still
// takes one whose flag1 or flag2 is set.
constexpr std::uint32_t kStrictLanguage = 0x1000000;
// Query flag that makes the category walks treat a run of equal names as one unit: a forward step
// skips the rest of the run, a backward step settles towards its start.
constexpr std::uint32_t kWholeRuns = 0x20000000;

// The two low flag bits steer the whole search. Mode 0 starts at the first name matching the typed
// text, mode 1 just behind the matches, mode 2 just before them and walking backward, and mode 3
// accepts names only as long as they agree with the typed prefix.
std::uint32_t FeatureMode(const MDB_mdr_feature_query* q) { return q->flags & 3; }
// Bits 3 to 5 are compared as one field, so wrapping needs bit 3 alone: flags 0x08 wrap, 0x18 do
// not.
bool FeatureWraps(const MDB_mdr_feature_query* q) { return (q->flags & 0x38) == 8; }
// Bit 2 has opposite senses: in mode 2 a set bit turns the restart round of ChooseCategory off, in
// the other modes it turns it on.
bool RestartApplies(const MDB_mdr_feature_query* q) {
  return FeatureMode(q) == 2 ? !(q->flags & 4) : (q->flags & 4) != 0;
}

// Loader handed to NameEqualRange, which counts names from 0 while records count from 1; the shift
// between the two is made here.
struct FeatureNameLoad {
  MDB_mdr_ctx* ctx;
  int operator()(std::uint32_t position, char* name) const {
    std::uint32_t number = position + 1;
    return MDB_mdr_read_record(ctx, &number, 0, name, kFeatureTextSize, MDB_TXT_NARROW);
  }
};

// Takes the 1-based number, so n must be at least 1: 0 would wrap round to a huge position.
int ReadFeatureName(MDB_mdr_ctx* ctx, std::uint32_t n, char* name) { return FeatureNameLoad{ctx}(n - 1, name); }

// --- filters ---------------------------------------------------------------------------

int FeatureRefText(MDB_mdr_ctx* ctx, std::uint32_t reference, char* text) {
  // Terminated before the reference is looked at, so that reference 0 gives an empty text and
  // success rather than an unset buffer.
  text[0] = 0;
  if (reference == 0) return MDB_OK;
  return MDB_mdr_read_string(ctx, reference, text, kFeatureTextSize, MDB_TXT_NARROW);
}

// A null text on either side counts as different, so a query that leaves out one of its place
// texts matches nothing by that text.
bool SameFeatureText(const MDB_mdr_ctx* ctx, const char* a, const char* b) {
  return a && b && MDB_srt_strncmp(&ctx->srt, a, b, kFeatureTextSize, 0) == 0;
}

// Decides whether the feature lies in the place the query asks for. Kind 1, and kind 2 with a
// number range, compare the place number itself; kinds 3 and 4 compare string references; the rest
// compare texts. A mismatch is MDB_OK with *ok false, while an error status means the question
// could not be answered.
int FeaturePlaceOk(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, const MDB_mdr_feature_type& f, bool* ok) {
  const MDB_mdr_feature_place_type& p = q->place;
  *ok = true;
  if (p.kind == 0) return MDB_OK;
  if (p.kind > 7) return MDB_FAIL;
  const std::uint32_t f11 = Flags(ctx, 11);
  const std::uint32_t width = ((f11 >> 2) & 3) + 2;
  // Flags may name a place field of five bytes, which no feature record
  // can hold: refused, as the place references refuse it.
  if (width > 4) return MDB_FAIL;
  // The highest bit of the place field is a flag and is masked off before numbers are compared.
  // With a width of 2 bytes it is 0x8000, so 0xC123 compares as 0x4123. The width test above also
  // keeps this shift below 32 bits.
  const std::uint32_t top = 1u << (8 * width - 1);
  const std::uint32_t plain = f.place & ~top;
  // The limits b and c are filled in by MDB_mdr_feature_first from the city in a;
  // MDB_mdr_feature_match uses them as they stand, so its query must already have been through
  // that call.
  if (p.kind == 1) {
    if (!(f11 & 1) || !(f11 & 0x10)) return MDB_FAIL;
    *ok = f.place >= 16385 && plain >= p.b && plain <= p.c;
    return MDB_OK;
  }
  // With a number range given and a place above 0x4000, the range settles the matter and no string
  // has to be read. Otherwise kind 2 goes on to compare the three names below.
  if (p.kind == 2 && p.e != 0 && f.place > 0x4000) {
    *ok = plain >= p.d && plain <= p.e;
    return MDB_OK;
  }
  // The names are compared as directory strings: a name only the feature's
  // map holds is a label offset there, no string of the directory.
  std::uint32_t own = 0, city = 0, region = 0;
  const int resolved = MDB_mdr_get_directory_name_ref(ctx, f.map, f.place, &own, &city, &region, 0);
  // A place the lookups do not know is not this one.
  if (resolved == MDB_ABSENT) {
    *ok = false;
    return MDB_OK;
  }
  if (resolved != MDB_OK) return resolved;
  // Kinds 3 and 4 compare references, which saves reading any string; kind 4 ignores the city.
  if (p.kind == 3) {
    *ok = city == p.a && region == p.b;
    return MDB_OK;
  }
  if (p.kind == 4) {
    *ok = region == p.b;
    return MDB_OK;
  }
  // The region text is needed by each of the kinds that are left (2, 5, 6 and 7), so it is read
  // once ahead of the switch; the other two only where a kind uses them.
  char ownText[kFeatureTextSize], cityText[kFeatureTextSize], regionText[kFeatureTextSize];
  if (int st = FeatureRefText(ctx, region, regionText)) return st;
  switch (p.kind) {
    case 2:
      if (int st = FeatureRefText(ctx, own, ownText)) return st;
      if (int st = FeatureRefText(ctx, city, cityText)) return st;
      *ok = SameFeatureText(ctx, ownText, p.a_text) && SameFeatureText(ctx, cityText, p.b_text) &&
            SameFeatureText(ctx, regionText, p.c_text);
      return MDB_OK;
    case 5:
      if (int st = FeatureRefText(ctx, city, cityText)) return st;
      *ok = SameFeatureText(ctx, cityText, p.b_text) && SameFeatureText(ctx, regionText, p.c_text);
      return MDB_OK;
    case 6: *ok = SameFeatureText(ctx, regionText, p.c_text); return MDB_OK;
    // Only kind 7 gets here: the feature passes if its region equals one of the listed texts. A
    // null list, or a null entry in it, matches nothing.
    default:
      *ok = false;
      for (std::uint32_t i = 0; p.texts && i < p.text_count && !*ok; ++i)
        *ok = p.texts[i] && SameFeatureText(ctx, regionText, p.texts[i]);
      return MDB_OK;
  }
}

// The map, language and place rules of feature n.
int FeatureAccepts(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, std::uint32_t n, bool* ok) {
  *ok = false;
  MDB_mdr_feature_type f{};
  if (int st = MDB_mdr_read_feature_main(ctx, &f, n)) return st;
  // The map and language rules need only the record just read, so they come before the place rule,
  // which may have to look up strings. A rejection returns MDB_OK with *ok still false.
  if (!MDB_mdr_map_allowed(q->map_count, q->maps, f.map)) return MDB_OK;
  // Language 0 passes for every user. For a feature of another language, either flag1 or flag2 is
  // enough to let it through unless the query is strict.
  if (f.language != 0 && f.language != q->language && ((q->flags & kStrictLanguage) || !(f.flag1 || f.flag2)))
    return MDB_OK;
  return FeaturePlaceOk(ctx, q, f, ok);
}

// The name of feature n agrees with `typed` over the typed length.
int FeatureNameAgrees(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, std::uint32_t n, const char* typed,
                      bool* agrees) {
  char name[kFeatureTextSize];
  // The comparison covers q->name_length characters, which MDB_mdr_feature_first has cut to the
  // length of the typed text.
  if (int st = ReadFeatureName(ctx, n, name)) return st;
  *agrees = MDB_srt_strncmp(&ctx->srt, typed, name, q->name_length, 0) == 0;
  return MDB_OK;
}

// Makes feature n the current result. The record number and the position are set before the name
// buffer is checked, so they have moved even when this returns MDB_FAIL. The copied name matters
// later: MDB_mdr_feature_next uses it as the text that following names must agree with.
int TakeFeature(MDB_mdr_ctx* ctx, MDB_mdr_feature_query* q, std::uint32_t n) {
  q->current = n;
  q->position = n - 1;
  if (!q->name || q->size == 0) return MDB_FAIL;
  char name[kFeatureTextSize];
  if (int st = ReadFeatureName(ctx, n, name)) return st;
  // A name that fills the buffer is cut, and strncpy then writes no terminator, so the next line
  // sets it. Size 0 was refused above, which keeps size - 1 from wrapping.
  std::strncpy(q->name, name, q->size - 1u);
  q->name[q->size - 1] = 0;
  return MDB_OK;
}

// --- the name range --------------------------------------------------------------------

int FeatureRange(MDB_mdr_ctx* ctx, MDB_mdr_feature_query* q, const char* typed, int cache) {
  const std::uint32_t total = Count(ctx, 11);
  q->position = 0;
  q->count = 0;
  // The upper limit lets range positions, and the +1 and +2 made from them later, fit a signed
  // 32-bit integer.
  if (total == 0 || total > 0x7FFFFFFE) return MDB_ABSENT;
  const std::uint32_t mode = FeatureMode(q);
  const std::uint32_t length = q->name_length;
  std::uint32_t lo = 0, hi = total - 1;
  MDB_mdr_feature_cache_type& c = ctx->feature_cache;
  // No usable prefix: the range stays the whole table. A single character in modes 1 and 2 falls
  // here too, because dropping its last character would leave nothing to search by.
  if (length == 0 || mode == 0 || (length == 1 && mode != 3)) {
    c.valid = 0;
  } else {
    // Modes 1 and 2 range over the names sharing all but the last character, so that the search
    // can step to neighbours of the typed text. For "cafe" they range over "caf", while mode 3
    // ranges over "cafe" itself.
    const std::uint32_t prefix = mode == 3 ? length : length - 1;
    // The cache is matched by prefix length and text, so typing one more character in mode 3
    // misses it. Only non-empty ranges are stored, so first + count - 1 cannot fall below first.
    if (cache && c.valid && c.length == prefix && MDB_srt_strncmp(&ctx->srt, c.prefix, typed, prefix, 0) == 0) {
      lo = c.first;
      hi = c.first + c.count - 1;
    } else {
      // A non-zero selector names a prefix table to look the prefix up in; with 0 the index in
      // section 12 narrows the range instead.
      const std::uint32_t selector = (Flags(ctx, 11) >> 5) & 7;
      if (selector) {
        MDB_mdr_prefix_tbl_type t{};
        if (int st = MDB_mdr_read_prefix_table(ctx, selector, total, &t)) return st;
        std::int32_t first = -1;
        std::uint32_t run = 0;
        if (t.count) {
          if (int st = MDB_mdr_prefix_lookup(ctx, &t, &first, &run, nullptr, typed, prefix, 0)) return st;
          // The table counts from 1. A first of 41 with a run of 10 gives positions 40 to 49; a
          // run of 0 leaves the upper end alone, and a first below 1 leaves the whole table to be
          // bisected.
          if (first >= 1) {
            lo = std::min(static_cast<std::uint32_t>(first) - 1, hi);
            if (run) hi = std::min(hi, lo + run - 1);
          }
        }
      } else if (int st = PrefixIndexRange(ctx, 12, typed, prefix, &lo, &hi)) {
        return st;
      }
      // The indexes only bound the range; the names themselves decide it. From here on lo and hi
      // enclose exactly the names that share the prefix.
      std::uint32_t first = 0, count = 0;
      if (int st = NameEqualRange(ctx, FeatureNameLoad{ctx}, typed, prefix, lo, hi, &first, &count)) return st;
      if (count == 0) return MDB_ABSENT;
      lo = first;
      hi = first + count - 1;
      // Stored only once the range is known to hold something. The buffer is zeroed and at most
      // its size less one is copied, so the kept prefix stays terminated.
      c.valid = 1;
      std::memset(c.prefix, 0, sizeof c.prefix);
      std::memcpy(c.prefix, typed, strnlen(typed, sizeof c.prefix - 1));
      c.length = prefix;
      c.first = first;
      c.count = count;
    }
  }
  q->range_first = static_cast<std::int32_t>(lo);
  q->range_last = static_cast<std::int32_t>(hi);
  // Every mode places the search at the typed text's first match, mode 0
  // too over the whole table: a completing field asks for the names from
  // the text on.
  std::uint32_t at = lo, exact = 0;
  // This second bisection uses the full typed text, not the shortened prefix. Its count becomes
  // q->count, the size of the block of matches that mode 1 steps over and that ChooseCategory uses
  // in its restart round.
  if (int st = NameEqualRange(ctx, FeatureNameLoad{ctx}, typed, MDB_srt_strlen(&ctx->srt, typed), lo, hi, &at, &exact))
    return st;
  // Only mode 3 insists on a match; the other modes go on from the place where the text would
  // stand.
  if (mode == 3 && exact == 0) return MDB_ABSENT;
  q->count = exact;
  q->position = ClampIndex(at, lo, hi, FeatureWraps(q));
  return MDB_OK;
}

// --- the plain pass ---------------------------------------------------------------------

int PlainScan(MDB_mdr_ctx* ctx, MDB_mdr_feature_query* q, std::int64_t from, int direction, const char* typed) {
  // Signed 64-bit positions let a backward walk step from 0 to -1 and end there. The walk is
  // limited by the table, not by the name range, and does not wrap.
  const std::int64_t total = Count(ctx, 11);
  std::uint32_t steps = 0;
  for (std::int64_t at = from; at >= 0 && at < total; at += direction) {
    // Cancellation is asked for at every 16th step, counting rejected features too, so a filter
    // that matches little can still be stopped.
    if ((++steps & 15) == 0 && SearchCancelled(ctx)) return MDB_STOPPED;
    bool ok = false;
    const auto n = static_cast<std::uint32_t>(at + 1);
    if (int st = FeatureAccepts(ctx, q, n, &ok)) return st;
    if (!ok) continue;
    // Names are in order, so the first accepted feature that disagrees with the text ends the
    // search; a later one cannot agree again. The name is read only after the cheaper rules have
    // passed.
    if (FeatureMode(q) == 3) {
      bool agrees = false;
      if (int st = FeatureNameAgrees(ctx, q, n, typed, &agrees)) return st;
      if (!agrees) return MDB_ABSENT;
    }
    return TakeFeature(ctx, q, n);
  }
  return MDB_ABSENT;
}

// --- categories ----------------------------------------------------------------------

bool KeyPass(const MDB_mdr_feature_category& c) { return c.key != -1; }

// Entry i (1-based) of a category's list: its feature, subtype and run
// flag.
int CategoryEntry(const MDB_mdr_ctx* ctx, const MDB_mdr_feature_category& c, std::uint32_t i, std::uint32_t* feature,
                  std::uint8_t* subtype, bool* runStart) {
  std::uint32_t v = 0, width = 0;
  // A key's list holds bare feature numbers, and the subtype is the same for all of them: the low
  // five bits of the key. In a type's list each entry brings its own subtype.
  if (KeyPass(c)) {
    width = (Flags(ctx, 19) & 3) + 1;
    Cursor cursor;
    if (int st = cursor.Open(ctx, 19, i)) return st;
    if (int st = cursor.Read(width, &v)) return st;
    *subtype = static_cast<std::uint8_t>(c.key & 0x1F);
  } else {
    MDB_mdr_feature_by_type_type e{};
    if (int st = MDB_mdr_read_feature_by_type(ctx, &e, i)) return st;
    width = ctx->w10 - 1u;
    v = e.number;
    *subtype = e.subtype;
  }
  // Guards the shift below. A w10 of 1 gives width 0, and a w10 of 0 wraps to a huge width; both
  // are refused.
  if (width == 0 || width > 4) return MDB_FAIL;
  // The highest bit of the stored number marks the start of a run of equal names. With 3 bytes,
  // 0x800005 is feature 5 opening a run, and 0x000006 is feature 6 continuing it.
  const std::uint32_t top = 1u << (8 * width - 1);
  *runStart = (v & top) != 0;
  *feature = v & ~top;
  return MDB_OK;
}

// Carries the wanted type into the bisection and a read error out of it, since the comparison can
// only return its ordering code.
struct GroupProbe {
  const MDB_mdr_ctx* ctx;
  std::uint8_t type;
  int status;
};

// Returns 0 for a match, 1 when the wanted type sorts before the record, 2 when after, and 3 with
// the status set when the record could not be read. Groups must therefore be in ascending order of
// type.
int CompareFeatureGroup(void* data, std::int32_t index) {
  auto* p = static_cast<GroupProbe*>(data);
  MDB_mdr_feature_group_type g{};
  if (int st = MDB_mdr_read_feature_group(p->ctx, &g, static_cast<std::uint32_t>(index) + 1)) {
    p->status = st;
    return 3;
  }
  return p->type == g.type ? 0 : p->type < g.type ? 1 : 2;
}

// The run of a type in section 10 (1-based first, length); 3 without one.
int FeatureTypeRun(const MDB_mdr_ctx* ctx, std::uint8_t type, std::int32_t* first, std::uint32_t* length) {
  const std::uint32_t groups = Count(ctx, 9);
  const std::uint32_t entries = Count(ctx, 10);
  if (groups == 0 || groups > 0x7FFFFFFE) return MDB_ABSENT;
  GroupProbe p{ctx, type, MDB_OK};
  std::int32_t at = 0;
  const std::int32_t found = MDB_binary_search(CompareFeatureGroup, &p, 0, static_cast<std::int32_t>(groups) - 1, &at);
  // The status is checked before the search result, so that a failed read is reported as such and
  // not as a missing type.
  if (p.status != MDB_OK) return p.status;
  if (found <= 0) return MDB_ABSENT;
  MDB_mdr_feature_group_type g{}, next{};
  if (int st = MDB_mdr_read_feature_group(ctx, &g, static_cast<std::uint32_t>(at) + 1)) return st;
  // A group stores only where it starts, so its end is the start of the next group, or one past
  // the last entry for the last group. With starts 21 and 36 the run is 21 with length 15. 64 bits
  // keep entries + 1 from wrapping.
  std::uint64_t end = std::uint64_t{entries} + 1;
  if (static_cast<std::uint32_t>(at) + 1 < groups) {
    if (int st = MDB_mdr_read_feature_group(ctx, &next, static_cast<std::uint32_t>(at) + 2)) return st;
    end = std::min<std::uint64_t>(next.first, end);
  }
  // Entries count from 1, so a start of 0 is no run. A start at or behind the end is refused as
  // well, which keeps the subtraction below positive.
  if (g.first == 0 || g.first >= end) return MDB_ABSENT;
  *first = static_cast<std::int32_t>(g.first);
  *length = static_cast<std::uint32_t>(end - g.first);
  return MDB_OK;
}

// Section 18 record n: its key and first position in section 19.
int ReadKeyRange(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* key, std::uint32_t* position) {
  Cursor c;
  if (int st = c.Open(ctx, 18, n)) return st;
  // The two-byte key comes first in the record and the position follows it, in 1 to 4 bytes
  // according to the section's flags, so the reads must keep this order.
  if (int st = c.Read(2, key)) return st;
  return c.Read((Flags(ctx, 18) & 3) + 1, position);
}

// The counterpart of GroupProbe for the bisection by key.
struct KeyProbe {
  const MDB_mdr_ctx* ctx;
  std::uint32_t key;
  int status;
};

// Same result codes as CompareFeatureGroup; section 18 must be in ascending order of key.
int CompareFeatureKey(void* data, std::int32_t index) {
  auto* p = static_cast<KeyProbe*>(data);
  std::uint32_t key = 0, position = 0;
  if (int st = ReadKeyRange(p->ctx, static_cast<std::uint32_t>(index) + 1, &key, &position)) {
    p->status = st;
    return 3;
  }
  return p->key == key ? 0 : p->key < key ? 1 : 2;
}

// The run of a key in section 19; 3 without one.
int FeatureKeyRun(const MDB_mdr_ctx* ctx, std::uint32_t key, std::int32_t* first, std::uint32_t* length) {
  const std::uint32_t records = Count(ctx, 18);
  if (records == 0 || records > 0x7FFFFFFE) return MDB_ABSENT;
  KeyProbe p{ctx, key, MDB_OK};
  std::int32_t at = 0;
  const std::int32_t found = MDB_binary_search(CompareFeatureKey, &p, 0, static_cast<std::int32_t>(records) - 1, &at);
  if (p.status != MDB_OK) return p.status;
  if (found <= 0) return MDB_ABSENT;
  std::uint32_t k = 0, start = 0, next = 0;
  // As in FeatureTypeRun, the run ends where the next key's begins, or behind the last entry of
  // section 19, and is cut to that section's size.
  if (int st = ReadKeyRange(ctx, static_cast<std::uint32_t>(at) + 1, &k, &start)) return st;
  std::uint64_t end = std::uint64_t{Count(ctx, 19)} + 1;
  if (static_cast<std::uint32_t>(at) + 1 < records) {
    if (int st = ReadKeyRange(ctx, static_cast<std::uint32_t>(at) + 2, &k, &next)) return st;
    end = std::min<std::uint64_t>(next, end);
  }
  if (start == 0 || start >= end) return MDB_ABSENT;
  *first = static_cast<std::int32_t>(start);
  *length = static_cast<std::uint32_t>(end - start);
  return MDB_OK;
}

// The first entry of [first, first + length - 1] whose feature is at least
// `feature` (first + length when none).
int CategoryLowerBound(const MDB_mdr_ctx* ctx, const MDB_mdr_feature_category& c, std::int64_t first,
                       std::int64_t length, std::uint32_t feature, std::int64_t* at) {
  // Relies on feature numbers rising through the list. For entries 5 to 8 holding features 3, 8,
  // 12 and 20 and a wanted feature of 9: entry 7 holds 12, so hi becomes 7; entry 6 holds 8, so lo
  // becomes 7; the answer is 7. An empty run returns first without reading anything.
  std::int64_t lo = first, hi = first + length;  // [lo, hi)
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    std::uint32_t f = 0;
    std::uint8_t subtype = 0;
    bool run = false;
    if (int st = CategoryEntry(ctx, c, static_cast<std::uint32_t>(mid), &f, &subtype, &run)) return st;
    if (f < feature) lo = mid + 1;
    else hi = mid;
  }
  *at = lo;
  return MDB_OK;
}

// Narrows the category's run to its features within the name range.
int CategorySubRun(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, MDB_mdr_feature_category& c, int cache) {
  // The name range is the whole table, so the run needs no narrowing and the cache slot is left
  // alone.
  if (q->range_first == 0 && q->range_last + 1 == static_cast<std::int64_t>(Count(ctx, 11))) return MDB_OK;
  // The added 0x10000 keeps a key apart from a type with the same number. Several kinds can share
  // a slot through the modulo, which is why the kind is compared along with the range.
  const std::int32_t kind = KeyPass(c) ? 0x10000 | static_cast<std::uint16_t>(c.key) : c.type;
  MDB_mdr_category_cache_type& slot = ctx->category_caches[static_cast<std::uint32_t>(kind) % MDB_MDR_CATEGORY_CACHES];
  if (cache && slot.valid && slot.kind == kind && slot.range_first == q->range_first &&
      slot.range_last == q->range_last) {
    c.first = slot.first;
    c.length = slot.length;
    return MDB_OK;
  }
  std::int64_t a = 0, b = 0;
  // Range positions count from 0 and features from 1, so range 40 to 49 means features 41 to 50: a
  // is the first entry with a feature of at least 41, b the first with at least 51.
  if (int st = CategoryLowerBound(ctx, c, c.first, c.length, static_cast<std::uint32_t>(q->range_first) + 1, &a))
    return st;
  if (int st = CategoryLowerBound(ctx, c, c.first, c.length, static_cast<std::uint32_t>(q->range_last) + 2, &b))
    return st;
  // Written only after both bisections, because the second still needs the full run. An empty
  // result has length 0, which CategorySettle treats as run out.
  c.first = static_cast<std::int32_t>(a);
  c.length = static_cast<std::uint32_t>(b - a);
  slot = {1, kind, q->range_first, q->range_last, c.first, c.length};
  return MDB_OK;
}

// Whether entry i of the category passes the subtype mask and the map,
// language and place rules; its feature and run flag.
int CategoryPasses(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, MDB_mdr_feature_category& c, std::uint32_t i,
                   bool* ok, std::uint32_t* feature, bool* runStart) {
  std::uint8_t subtype = 0;
  if (int st = CategoryEntry(ctx, c, i, feature, &subtype, runStart)) return st;
  *ok = false;
  // Mask 0 takes every subtype; 0x12 takes subtypes 1 and 4. The test against 32 must come before
  // the shift, which is undefined from there on.
  if (c.mask != 0 && (subtype >= 32 || !((c.mask >> subtype) & 1))) return MDB_OK;
  if (int st = FeatureAccepts(ctx, q, *feature, ok)) return st;
  if (*ok) c.subtype = subtype;
  return MDB_OK;
}

// From the entry at `position` on, the first that passes, walking in the
// direction within the sub-run (round to the other end with `wrap`); the
// category runs out when none does.
int CategorySettle(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, MDB_mdr_feature_category& c, std::int64_t at,
                   int direction, bool wrap) {
  const std::int64_t lo = c.first, hi = std::int64_t{c.first} + c.length - 1;
  // Cleared first, so that a walk that finds nothing or fails does not leave the previous
  // candidate to be chosen.
  c.candidate = 0;
  if (c.length == 0) {
    c.exhausted = 1;
    return MDB_OK;
  }
  // Counting steps rather than testing positions ends a wrapping walk after one visit to each
  // entry of the sub-run.
  for (std::uint32_t steps = 0; steps < c.length; ++steps) {
    // The start itself may lie one outside the run, as the lower bound returns one past the end
    // when nothing fits. In a run of 5 to 8, a forward start at 9 wraps to 5, or ends the category
    // when wrapping is off.
    if (at < lo || at > hi) {
      if (!wrap) break;
      at = at < lo ? hi : lo;
    }
    if (((steps + 1) & 15) == 0 && SearchCancelled(ctx)) return MDB_STOPPED;
    bool ok = false, runStart = false;
    std::uint32_t feature = 0;
    if (int st = CategoryPasses(ctx, q, c, static_cast<std::uint32_t>(at), &ok, &feature, &runStart)) return st;
    if (ok) {
      // Backward, a run of equal names settles on its earliest entry that
      // passes.
      while (direction < 0 && (q->flags & kWholeRuns) && !runStart && at > lo) {
        bool earlierOk = false, earlierStart = false;
        std::uint32_t earlier = 0;
        const std::uint8_t subtype = c.subtype;
        if (int st = CategoryPasses(ctx, q, c, static_cast<std::uint32_t>(at - 1), &earlierOk, &earlier, &earlierStart))
          return st;
        // The look back ends at the first earlier entry that fails the rules, even if one still
        // earlier in the run would pass.
        if (!earlierOk) {
          c.subtype = subtype;
          break;
        }
        --at;
        feature = earlier;
        runStart = earlierStart;
      }
      c.position = static_cast<std::int32_t>(at);
      c.candidate = feature;
      return MDB_OK;
    }
    at += direction;
  }
  c.exhausted = 1;
  return MDB_OK;
}

// One step forward of a category's walk, without wrapping; with whole runs
// past the rest of the current run first.
int CategoryForward(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, MDB_mdr_feature_category& c) {
  // Starts behind the reported entry. The sub-run in first and length is only narrowed for the
  // call below and restored afterwards.
  std::int64_t at = std::int64_t{c.position} + 1;
  const std::int64_t end = std::int64_t{c.first} + c.length;
  // Entries are skipped by their run flag alone, without applying the filters, until one that
  // opens a new run.
  if (q->flags & kWholeRuns) {
    for (; at < end; ++at) {
      std::uint32_t f = 0;
      std::uint8_t subtype = 0;
      bool runStart = false;
      if (int st = CategoryEntry(ctx, c, static_cast<std::uint32_t>(at), &f, &subtype, &runStart)) return st;
      if (runStart) break;
    }
  }
  if (at >= end) {
    c.exhausted = 1;
    c.candidate = 0;
    return MDB_OK;
  }
  // For a sub-run of 5 to 8 and position 6, the walk starts at 7 with 2 entries left, so
  // CategorySettle sees a run of 7 to 8.
  const std::uint32_t left = static_cast<std::uint32_t>(end - at);
  const std::int32_t first = c.first;
  const std::uint32_t length = c.length;
  // Settle over the rest of the sub-run only: the walk never wraps here.
  c.first = static_cast<std::int32_t>(at);
  c.length = left;
  const int st = CategorySettle(ctx, q, c, at, 1, false);
  // Restored before the status is returned, on failure too: later steps work out the end of the
  // sub-run from these two fields.
  c.first = first;
  c.length = length;
  return st;
}

int CategoryNameCheck(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* q, MDB_mdr_feature_category& c,
                      const char* typed) {
  // Matters only in mode 3, and only while there is a candidate to check.
  if (FeatureMode(q) != 3 || c.exhausted || c.candidate == 0) return MDB_OK;
  bool agrees = false;
  if (int st = FeatureNameAgrees(ctx, q, c.candidate, typed, &agrees)) return st;
  // A category's features follow name order, so once a candidate has left the typed prefix the
  // rest of the forward walk has left it too, and the category is finished.
  if (!agrees) {
    c.exhausted = 1;
    c.candidate = 0;
  }
  return MDB_OK;
}

// The next result among the categories: the candidate nearest the current
// feature in the direction (ties: the first in table order).
int ChooseCategory(MDB_mdr_ctx* ctx, MDB_mdr_feature_query* q, int direction, std::uint32_t current,
                   std::uint32_t sameName) {
  const std::int64_t size = std::int64_t{q->range_last} - q->range_first + 1;
  // Distance from the current feature in the search direction, taken round the name range when the
  // candidate lies on the other side. Going forward from 90 in a range of 100, candidate 95 is 5
  // away and candidate 10 is -80 + 100 = 20 away, so 95 wins.
  const auto distance = [&](const MDB_mdr_feature_category& c) {
    std::int64_t d = std::int64_t{c.candidate} - current;
    if (direction < 0) d = -d;
    if (d < 0) d += size;
    return d;
  };
  const auto pick = [&](bool restartRound) {
    int best = -1;
    std::int64_t bestDistance = 0;
    for (std::uint32_t i = 0; i < q->category_count; ++i) {
      const MDB_mdr_feature_category& c = q->categories[i];
      if (c.exhausted || c.candidate == 0) continue;
      const std::int64_t d = distance(c);
      // The restart round takes only candidates behind the current feature but still within the
      // block of matching names. A sameName of 0 or 1 leaves none, and the plain round decides.
      if (restartRound && !(d > 0 && d < sameName)) continue;
      // The strict comparison keeps the earlier category when two are equally near.
      if (best < 0 || d < bestDistance) {
        best = static_cast<int>(i);
        bestDistance = d;
      }
    }
    return best;
  };
  int best = RestartApplies(q) ? pick(true) : -1;
  if (best < 0) best = pick(false);
  // Last resort without map or place rules: when every category has run out, the highest candidate
  // still recorded is taken. Categories whose candidate was cleared to 0 do not count.
  if (best < 0 && RestartApplies(q) && q->map_count == 0 && q->place.kind == 0) {
    bool allOut = true;
    for (std::uint32_t i = 0; i < q->category_count; ++i) allOut = allOut && q->categories[i].exhausted;
    for (std::uint32_t i = 0; allOut && i < q->category_count; ++i)
      if (q->categories[i].candidate != 0 &&
          (best < 0 || q->categories[i].candidate > q->categories[static_cast<std::uint32_t>(best)].candidate))
        best = static_cast<int>(i);
  }
  if (best < 0) return MDB_ABSENT;
  // MDB_mdr_feature_next steps on from this category, so it must be recorded with the result.
  q->selected = static_cast<std::uint8_t>(best);
  return TakeFeature(ctx, q, q->categories[best].candidate);
}

// The key path: one category of one subtype.
void PrepareKeyPath(const MDB_mdr_ctx* ctx, MDB_mdr_feature_category& c) {
  // Exactly one subtype must be asked for. Mask 0x10 passes, as 0x10 & 0x0F is 0; mask 0x12 does
  // not, as 0x12 & 0x11 leaves 0x10.
  if (c.mask == 0 || (c.mask & (c.mask - 1)) != 0) return;
  const std::uint16_t base = MDB_mdr_feature_key_base(c.type);
  if (base == 0) return;
  // Type 2 with mask 0x10 gives 0x4540 | 4 = 0x4544; CategoryEntry reads the subtype back from the
  // low five bits.
  const std::uint32_t key = base | MDB_lowest_bit(c.mask);
  std::int32_t first = 0;
  std::uint32_t length = 0;
  // Any failure here, a read error included, leaves key at -1, and the search goes by type
  // instead.
  if (FeatureKeyRun(ctx, key, &first, &length) != MDB_OK) return;
  c.key = static_cast<std::int16_t>(key);
  c.first = first;
  c.length = length;
}

}  // namespace

// Maps types 2 to 14 to the first key of each, and others to 0, meaning no key; type 5 gives
// 0x45A0. The low five bits of each base are clear to make room for the subtype. Types 8 and 9
// share 0x4600, so a key does not always tell its type.
std::uint16_t MDB_mdr_feature_key_base(std::uint8_t type) {
  static constexpr std::uint16_t kBases[] = {0x4540, 0x4560, 0x4580, 0x45A0, 0x45C0, 0x45E0, 0x4600,
                                             0x4600, 0x4B20, 0x4C80, 0x4CA0, 0x4CC0, 0x4240};
  return type >= 2 && type <= 14 ? kBases[type - 2] : 0;
}

// Tests feature n against the query's place alone; its maps, language, name and categories play no
// part. On an error *passes is 0.
int MDB_mdr_feature_match(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* query, std::uint32_t n, int* passes) {
  *passes = 0;
  MDB_mdr_feature_type f{};
  if (int st = MDB_mdr_read_feature_main(ctx, &f, n)) return st;
  bool ok = false;
  if (int st = FeaturePlaceOk(ctx, query, f, &ok)) return st;
  *passes = ok ? 1 : 0;
  return MDB_OK;
}

// Starts a search: resolves the place, finds the name range, moves to the start the mode asks for,
// and reports the first feature that passes. Without categories PlainScan walks the table;
// otherwise each category settles on a candidate and ChooseCategory picks among them. The state
// left in the query is what MDB_mdr_feature_next continues from, so the caller must keep it.
int MDB_mdr_feature_first(MDB_mdr_ctx* ctx, const char* text, MDB_mdr_feature_query* q, int cache) {
  q->language = MDB_get_language();
  q->current = 0;
  q->selected = 0;
  if (q->place.kind == 1) {
    std::uint32_t first = 0, count = 0;
    if (int st = MDB_mdr_city_run(ctx, q->place.a, &first, &count)) return st;
    q->place.b = first;
    q->place.c = count ? first + count - 1 : first;
  }
  // The typed text, without a trailing 0x01 in the full-name step.
  char typed[kFeatureTextSize] = {};
  // The buffer is zeroed and one byte shorter than its size is copied, so a long text is cut but
  // stays terminated; a null text searches as an empty one.
  if (text) std::strncpy(typed, text, sizeof typed - 1);
  char whole[kFeatureTextSize];
  std::memcpy(whole, typed, sizeof whole);
  const std::size_t n = std::strlen(whole);
  if (n && static_cast<std::uint8_t>(whole[n - 1]) == 0x01) whole[n - 1] = 0;
  // Cut to the text without its trailing 0x01, so that no later comparison runs past what was
  // typed.
  q->name_length = static_cast<std::uint8_t>(std::min<std::uint32_t>(q->name_length, MDB_srt_strlen(&ctx->srt, whole)));
  if (int st = FeatureRange(ctx, q, whole, cache)) return st;
  if (SearchCancelled(ctx)) return MDB_STOPPED;
  const std::uint32_t mode = FeatureMode(q);
  // With three matches from position 40 on, modes 0 and 3 start at 40, mode 1 at 43 and mode 2 at
  // 39.
  std::int64_t at = q->position;
  if (mode == 1) at += q->count;
  if (mode == 2) at -= 1;
  q->position = ClampIndex(at, static_cast<std::uint32_t>(q->range_first), static_cast<std::uint32_t>(q->range_last),
                           FeatureWraps(q));
  const int direction = mode == 2 ? -1 : 1;
  if (q->category_count == 0 || !q->categories) return PlainScan(ctx, q, q->position, direction, whole);
  // Clears what an earlier search left behind. The key must be -1 before PrepareKeyPath, as it
  // tells this call and MDB_mdr_feature_next which kind of list the category walks.
  for (std::uint32_t i = 0; i < q->category_count; ++i) {
    MDB_mdr_feature_category& c = q->categories[i];
    c.exhausted = 0;
    c.key = -1;
    c.candidate = 0;
  }
  if (q->category_count == 1) PrepareKeyPath(ctx, q->categories[0]);
  const bool keyPath = KeyPass(q->categories[0]);
  // Category lists hold 1-based feature numbers, so the position is converted before it is looked
  // up in them.
  const std::uint32_t current = q->position + 1;
  for (std::uint32_t i = 0; i < (keyPath ? 1u : q->category_count); ++i) {
    MDB_mdr_feature_category& c = q->categories[i];
    if (!keyPath) {
      const int found = FeatureTypeRun(ctx, c.type, &c.first, &c.length);
      // A type the directory does not hold only takes its category out; the others may still give
      // a result.
      if (found == MDB_ABSENT) {
        c.exhausted = 1;
        continue;
      }
      if (found != MDB_OK) return found;
    }
    if (int st = CategorySubRun(ctx, q, c, cache)) return st;
    std::int64_t start = 0;
    if (direction > 0) {
      if (int st = CategoryLowerBound(ctx, c, c.first, c.length, current, &start)) return st;
    } else {
      // Going backward, the start is the last entry with a feature of at most current, which is
      // the one before the lower bound of current + 1. It may fall just before the run;
      // CategorySettle deals with that.
      if (int st = CategoryLowerBound(ctx, c, c.first, c.length, current + 1, &start)) return st;
      --start;
    }
    if (int st = CategorySettle(ctx, q, c, start, direction, FeatureWraps(q))) return st;
    if (int st = CategoryNameCheck(ctx, q, c, whole)) return st;
  }
  return ChooseCategory(ctx, q, direction, current, q->count);
}

// Continues the search behind the feature last reported. It steps forward in every mode, and
// returns MDB_ABSENT when no feature has been reported yet.
int MDB_mdr_feature_next(MDB_mdr_ctx* ctx, MDB_mdr_feature_query* q) {
  if (q->current == 0) return MDB_ABSENT;
  char typed[kFeatureTextSize] = {};
  if (q->name) std::strncpy(typed, q->name, sizeof typed - 1);
  // The 1-based current number, read as a 0-based position, is already the following feature:
  // after feature 8 the scan starts at position 8, feature 9.
  if (q->category_count == 0 || !q->categories) return PlainScan(ctx, q, q->current, 1, typed);
  const std::uint32_t current = q->current;
  // A search by key has a single category, so its next candidate is the result and there is
  // nothing to choose between.
  if (KeyPass(q->categories[0])) {
    MDB_mdr_feature_category& c = q->categories[0];
    if (c.exhausted) return MDB_ABSENT;
    if (int st = CategoryForward(ctx, q, c)) return st;
    if (int st = CategoryNameCheck(ctx, q, c, typed)) return st;
    if (c.exhausted || c.candidate == 0) return MDB_ABSENT;
    q->selected = 0;
    return TakeFeature(ctx, q, c.candidate);
  }
  if (q->selected >= q->category_count) return MDB_FAIL;
  MDB_mdr_feature_category& selected = q->categories[q->selected];
  for (std::uint32_t i = 0; i < q->category_count; ++i) {
    MDB_mdr_feature_category& c = q->categories[i];
    // Categories whose candidate lies beyond the reported feature keep it; only those at or before
    // it need to move on.
    if (i == q->selected || c.exhausted || c.candidate == 0 || c.candidate > selected.candidate) continue;
    if (FeatureMode(q) != 3) {
      bool ok = false;
      if (int st = FeatureAccepts(ctx, q, c.candidate, &ok)) return st;
      if (!ok) {
        // The candidate is left in place here, so the last resort in ChooseCategory can still see
        // it.
        c.exhausted = 1;
        continue;
      }
    }
    // A category never offers the feature just reported again.
    while (!c.exhausted && c.candidate != 0 && c.candidate <= selected.candidate)
      if (int st = CategoryForward(ctx, q, c)) return st;
    if (int st = CategoryNameCheck(ctx, q, c, typed)) return st;
  }
  // The selected category moves last, because the loop above compares the others with its old
  // candidate.
  if (int st = CategoryForward(ctx, q, selected)) return st;
  if (int st = CategoryNameCheck(ctx, q, selected, typed)) return st;
  // A sameName of 0 keeps the restart round from picking anything, so the nearest candidate ahead
  // is taken.
  return ChooseCategory(ctx, q, 1, current, 0);
}

// --- the feature codes a directory holds -----------------------------------------------

namespace {

// Adds the subtype bit to the code's entry, or a new entry while there is
// room.
void AddFeatureCode(std::uint16_t code, std::uint32_t bit, std::uint16_t* codes, std::uint32_t* masks,
                    std::uint32_t capacity, std::uint32_t& used) {
  for (std::uint32_t i = 0; i < used; ++i)
    if (codes[i] == code) {
      masks[i] |= bit;
      return;
    }
  // When the arrays are full a new code is dropped without an error, while codes already listed
  // still gain subtype bits.
  if (used >= capacity) return;
  codes[used] = code;
  masks[used] = bit;
  ++used;
}

// Codes dropped for lack of room are not counted, so a capacity of 0 ends in MDB_ABSENT.
int ListedCodes(std::uint32_t used, std::int16_t* count) {
  *count = static_cast<std::int16_t>(std::min<std::uint32_t>(used, 0x7FFF));
  return used ? MDB_OK : MDB_ABSENT;
}

// The filter is not checked, as both list functions take a null one to mean no filtering.
bool CodeListArgumentsOk(const MDB_mdr_ctx* ctx, const std::uint16_t* codes, const std::int16_t* count,
                         const std::uint32_t* masks, int reserved) {
  return ctx && codes && count && masks && reserved == 0;
}

}  // namespace

// Lists the types in the directory with a mask of the subtypes found, by reading the entries of
// each type group. Unlike MDB_mdr_list_feature_codes2 it knows the type from the group, so types
// that share a key base stay apart.
int MDB_mdr_list_feature_codes(MDB_mdr_ctx* ctx, std::uint16_t* codes, std::uint32_t capacity, std::int16_t* count,
                               std::uint32_t* masks, const mpl::FeatureTypeFilter_t* filter, int reserved) {
  if (!CodeListArgumentsOk(ctx, codes, count, masks, reserved)) return MDB_FAIL;
  *count = 0;
  const std::uint32_t groups = Count(ctx, 9);
  const std::uint32_t features = Count(ctx, 11);
  std::uint32_t used = 0;
  for (std::uint32_t g = 1; g <= groups; ++g) {
    MDB_mdr_feature_group_type group{};
    if (int st = MDB_mdr_read_feature_group(ctx, &group, g)) return st;
    std::uint32_t end = features + 1;
    if (g < groups) {
      MDB_mdr_feature_group_type next{};
      if (int st = MDB_mdr_read_feature_group(ctx, &next, g + 1)) return st;
      end = next.first;
    }
    // Each entry of section 10 is read once at most, whatever the groups say.
    const std::uint32_t first = std::max<std::uint32_t>(group.first, 1);
    // A next group that starts before this one gives an empty span, and the end is held to one
    // past the feature count.
    end = std::min(std::max(end, first), features + 1);
    std::uint32_t mask = 0;
    for (std::uint32_t n = first; n < end; ++n) {
      MDB_mdr_feature_by_type_type entry{};
      if (int st = MDB_mdr_read_feature_by_type(ctx, &entry, n)) return st;
      if (filter && !filter->Accepts(group.type, entry.subtype)) continue;
      mask |= mpl::FeatureType_t::SubtypeBit(entry.subtype);
    }
    // A group whose entries were all filtered out gets no code, so a caller is not offered an
    // empty type.
    if (mask) AddFeatureCode(group.type, mask, codes, masks, capacity, used);
  }
  return ListedCodes(used, count);
}

// Builds the same kind of list from the keys of section 18 alone, without reading single features.
// Keys of one type with different subtypes end up in one entry, merged by AddFeatureCode.
int MDB_mdr_list_feature_codes2(MDB_mdr_ctx* ctx, std::uint16_t* codes, std::uint32_t capacity, std::int16_t* count,
                                std::uint32_t* masks, const mpl::FeatureTypeFilter_t* filter, int reserved) {
  if (!CodeListArgumentsOk(ctx, codes, count, masks, reserved)) return MDB_FAIL;
  *count = 0;
  const std::uint32_t keys = Count(ctx, 18);
  std::uint32_t used = 0;
  for (std::uint32_t n = 1; n <= keys; ++n) {
    // The end of the last key's run is one past section 19; for the others it is replaced by the
    // start of the next key.
    std::uint32_t key = 0, position = 0, next = Count(ctx, 19) + 1;
    if (int st = ReadKeyRange(ctx, n, &key, &position)) return st;
    if (n < keys) {
      std::uint32_t nextKey = 0;
      if (int st = ReadKeyRange(ctx, n + 1, &nextKey, &next)) return st;
    }
    if (next <= position) continue;  // a key without features
    // A key is its type's base with the subtype. A base two types share
    // cannot say which of them holds the feature: such keys are left to the
    // type groups rather than offer a category with nothing in it.
    const std::uint32_t subtype = key & 0x1F;
    unsigned owner = 0, owners = 0;
    for (unsigned type = 2; type <= 14; ++type)
      if (MDB_mdr_feature_key_base(static_cast<std::uint8_t>(type)) == (key & ~0x1Fu)) {
        owner = type;
        ++owners;
      }
    // Key 0x4585 has subtype 5 and base 0x4580, which only type 4 uses. Base 0x4600 finds both 8
    // and 9 and is passed over, as is a key whose base no type has.
    if (owners != 1) continue;
    if (filter && !filter->Accepts(static_cast<std::uint16_t>(owner), subtype)) continue;
    AddFeatureCode(static_cast<std::uint16_t>(owner), mpl::FeatureType_t::SubtypeBit(subtype), codes, masks, capacity,
                   used);
  }
  return ListedCodes(used, count);
}
