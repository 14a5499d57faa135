// The postal-code searches: the sorted postal codes of section 6 and the
// European postal codes of section 35, browsed around a typed key.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// Room for 150 characters and the terminating zero.
constexpr std::uint16_t kPostalTextSize = 151;

// The searches below read the mode so: 0 takes the first entry, 1 the entry after the matches, 2
// the one before them, and 3 accepts matches only.
std::uint32_t PostalMode(std::uint32_t options) { return options & 3; }
// The three bits 0x38 form one value: 8 means wrap around. The value 0 matters too, as it lets the
// first search turn back when its walk finds nothing.
bool PostalWraps(std::uint32_t options) { return (options & 0x38) == 8; }

// The key without a trailing 0x01, and its length in sort characters.
struct PostalKey {
  char text[kPostalTextSize] = {};
  std::uint32_t length = 0;
  PostalKey(const MDB_mdr_ctx* ctx, const char* key) {
    // The buffer starts zeroed and its last byte is never written, so a longer key is cut but
    // still terminated. A null key acts as an empty one.
    if (key) std::strncpy(text, key, sizeof text - 1);
    const std::size_t n = std::strlen(text);
    if (n && static_cast<std::uint8_t>(text[n - 1]) == 0x01) text[n - 1] = 0;
    // Measured after the 0x01 is removed, and in sort characters, so it must not be used as a byte
    // index into the text.
    length = MDB_srt_strlen(&ctx->srt, text);
  }
};

// --- section 6 ---------------------------------------------------------------------

struct PostalCodeLoad {
  MDB_mdr_ctx* ctx;
  int operator()(std::uint32_t position, char* name) const {
    MDB_mdr_postal_code_type code{};
    // Search positions count from 0 and records from 1.
    if (int st = MDB_mdr_read_postal_code(ctx, &code, position + 1)) return st;
    return MDB_mdr_read_record(ctx, &code, 3, name, kPostalTextSize, MDB_TXT_NARROW);
  }
};

// Loads entry `position` into the record, its name into the name buffer.
int LoadPostalCode(MDB_mdr_ctx* ctx, MDB_mdr_pcode_sws_type* r, std::uint32_t position) {
  r->position = position;
  r->record = position + 1;
  if (int st = MDB_mdr_read_postal_code(ctx, &r->code, position + 1)) return st;
  // The walks compare the names they load, so a record without a name buffer cannot be used.
  if (!r->name || r->size == 0) return MDB_FAIL;
  return MDB_mdr_read_record(ctx, &r->code, 3, r->name, r->size, MDB_TXT_NARROW);
}

// The run of whole names equal to the current one within lo..hi.
int PostalNameRun(MDB_mdr_ctx* ctx, const MDB_mdr_pcode_sws_type* r, std::uint32_t lo, std::uint32_t hi,
                  std::uint32_t* first, std::uint32_t* count) {
  char name[kPostalTextSize] = {};
  std::strncpy(name, r->name, sizeof name - 1);
  // One more than the length brings the end of the name into the comparison, so that 123 does not
  // count as equal to 1234.
  const std::uint32_t whole = MDB_srt_strlen(&ctx->srt, name) + 1;
  return NameEqualRange(ctx, PostalCodeLoad{ctx}, name, whole, lo, hi, first, count);
}

// The first (or with `last` the last) entry of a run of equal names whose
// map the filter allows; the run's end when none is: a result never stands
// on an entry of a map the caller has excluded.
int PostalAllowedOfRun(MDB_mdr_ctx* ctx, MDB_mdr_pcode_sws_type* r, std::uint32_t first, std::uint32_t count,
                       bool last) {
  // With first = 10, count = 3 and last set, the entries are tried as 12, 11, 10. The callers pass
  // a run around an entry that has already passed the filter, so the loop finds one.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t at = last ? first + count - 1 - i : first + i;
    if (int st = LoadPostalCode(ctx, r, at)) return st;
    if (MDB_mdr_pcode_in_filter(r, r->code.map)) return MDB_OK;
  }
  return MDB_OK;
}

// Every 16th position of a walk asks the progress callback.
bool PostalWalkCancelled(const MDB_mdr_ctx* ctx, std::uint32_t steps) {
  return (steps & 15) == 0 && SearchCancelled(ctx);
}

}  // namespace

bool MDB_mdr_pcode_in_filter(const MDB_mdr_pcode_sws_type* record, std::uint32_t map_number) {
  return MDB_mdr_map_allowed(record->map_count, record->maps, map_number) != 0;
}

int MDB_mdr_pcode_step(int forward, MDB_mdr_pcode_sws_type* r, MDB_mdr_ctx* ctx, int wrap, std::uint32_t lo,
                       std::uint32_t hi) {
  // r->count is set by the first search; before that it is 0 and every range is refused.
  if (hi < lo || hi >= r->count) return MDB_ABSENT;
  const std::uint32_t mode = PostalMode(r->options);
  char kept[kPostalTextSize] = {};
  if (mode == 3) {
    // The name is loaded afresh because it becomes the yardstick for the whole walk, and the
    // caller may have changed the buffer since the last call.
    if (int st = LoadPostalCode(ctx, r, r->position)) return st;
    std::strncpy(kept, r->name, sizeof kept - 1);
  }
  std::int64_t start = r->position;
  // A forward step leaves the whole run of equal names: from position 10 with run length 3 the
  // start is 12 and the first entry tried is 13. A backward step needs no such shift.
  if (forward && r->run_length > 1) start += r->run_length - 1;
  start = std::clamp<std::int64_t>(start, lo, hi);
  // Signed and 64 bits wide, so that a step below position 0 gives -1 and is caught by the range
  // test instead of wrapping.
  std::int64_t at = start;
  // One pass over lo..hi at most: a full circle ends the walk.
  for (std::uint64_t steps = 1; steps <= std::uint64_t{hi} - lo + 1; ++steps) {
    at += forward ? 1 : -1;
    if (at < lo || at > hi) {
      if (!wrap) return MDB_ABSENT;
      at = at < lo ? hi : lo;
    }
    // A range of one entry ends here at once when wrapping. On an absent result the record stands
    // on the last entry loaded, not where the walk began, so a caller that needs the old one must
    // keep a copy.
    if (at == start) return MDB_ABSENT;
    if (PostalWalkCancelled(ctx, static_cast<std::uint32_t>(steps))) return MDB_STOPPED;
    if (int st = LoadPostalCode(ctx, r, static_cast<std::uint32_t>(at))) return st;
    if (!MDB_mdr_pcode_in_filter(r, r->code.map)) continue;
    // Only the first key_length sort characters have to agree. The table is sorted, so the first
    // allowed entry that differs ends the matches.
    if (mode == 3 && MDB_srt_strncmp(&ctx->srt, kept, r->name, r->key_length, 0) != 0) return MDB_ABSENT;
    std::uint32_t first = 0, count = 0;
    if (int st = PostalNameRun(ctx, r, lo, hi, &first, &count)) return st;
    r->run_length = std::max<std::uint32_t>(count, 1);
    // A backward walk meets a run at its far end, and the record is moved to the run's first
    // allowed entry, so both directions stop at the same place.
    if (count && first != r->position) return PostalAllowedOfRun(ctx, r, first, count, false);
    return MDB_OK;
  }
  return MDB_ABSENT;
}

int MDB_mdr_pcode_first(MDB_mdr_ctx* ctx, const char* key, MDB_mdr_pcode_sws_type* r) {
  // Cleared before anything can fail: a count of 0 makes a later next call report absence instead
  // of walking.
  r->count = 0;
  r->position = 0;
  r->run_length = 0;
  const std::uint32_t total = Count(ctx, 6);
  if (total == 0) return MDB_ABSENT;
  r->count = total;
  const std::uint32_t mode = PostalMode(r->options);
  const bool wrap = PostalWraps(r->options);
  std::uint32_t lo = 0, hi = total - 1;
  // A trailing 0x01 counts for nothing, in the range as in the position.
  const PostalKey whole(ctx, key);
  const std::uint32_t keyLength = std::min<std::uint32_t>(r->key_length, whole.length);
  r->key_length = static_cast<std::uint8_t>(keyLength);
  // Narrows the walk to entries that share the start of the key. For a key of four characters,
  // mode 3 keeps those that agree in all four, modes 1 and 2 those that agree in the first three.
  // Mode 0 uses the whole table, as does a one-character key outside mode 3, which has no shorter
  // start left.
  if (!(keyLength == 0 || mode == 0 || (keyLength == 1 && mode != 3))) {
    std::uint32_t first = 0, count = 0;
    if (int st = NameEqualRange(ctx, PostalCodeLoad{ctx}, whole.text, mode == 3 ? keyLength : keyLength - 1, lo, hi,
                              &first, &count))
      return st;
    if (count == 0) return MDB_ABSENT;
    lo = first;
    hi = first + count - 1;
  }
  std::uint32_t position = lo, exact = 0;
  // The second search uses the full key inside the narrowed range, and exact counts the matches
  // there.
  if (int st = NameEqualRange(ctx, PostalCodeLoad{ctx}, whole.text, whole.length, lo, hi, &position, &exact)) return st;
  if (mode == 3 && exact == 0) return MDB_ABSENT;
  std::int64_t at = ClampIndex(position, lo, hi, wrap);
  if (SearchCancelled(ctx)) return MDB_STOPPED;
  if (mode == 0) at = lo;  // the first entry of the table
  // With matches at 20 and 21, mode 1 goes to 22 and mode 2 to 19. Either may leave lo..hi, so the
  // index is clamped again before loading.
  if (mode == 1) at += exact;
  if (mode == 2) at -= 1;
  if (int st = LoadPostalCode(ctx, r, ClampIndex(at, lo, hi, wrap))) return st;
  bool stepped = false;
  if (!MDB_mdr_pcode_in_filter(r, r->code.map)) {
    // This copy holds the name pointer but not the text behind it, which the walk overwrites;
    // hence the separate copy of the name.
    const MDB_mdr_pcode_sws_type before = *r;
    char name[kPostalTextSize] = {};
    std::strncpy(name, r->name, sizeof name - 1);
    // Mode 2 keeps looking backward and the other modes forward, so the filter does not turn the
    // search round.
    int st = MDB_mdr_pcode_step(mode != 2, r, ctx, wrap, lo, hi);
    // If the walk finds nothing and none of the 0x38 bits is set, the record and its name are put
    // back and the other direction is tried once, without wrapping.
    if (st == MDB_ABSENT && (r->options & 0x38) == 0) {
      const auto saved = r->name;
      *r = before;
      r->name = saved;
      std::strncpy(r->name, name, r->size ? r->size - 1u : 0u);
      st = MDB_mdr_pcode_step(mode == 2, r, ctx, 0, lo, hi);
    }
    if (st != MDB_OK) return st;
    stepped = true;
  }
  // The step has already set the run length for the entry it stopped on, so this is needed only if
  // no step was taken.
  if (!stepped) {
    std::uint32_t first = 0, count = 0;
    if (int st = PostalNameRun(ctx, r, lo, hi, &first, &count)) return st;
    r->run_length = std::max<std::uint32_t>(count, 1);
  }
  const bool last = r->options & 4;
  // Mode 2 comes from above and meets a group of like entries at its end, the other modes at its
  // start. Only when option 4 asks for the opposite end is the group, taken by the first keyLength
  // characters of the found name, searched.
  if ((mode == 2 && !last) || (mode != 2 && last)) {
    char name[kPostalTextSize] = {};
    std::strncpy(name, r->name, sizeof name - 1);
    std::uint32_t first = 0, count = 0;
    if (int st = NameEqualRange(ctx, PostalCodeLoad{ctx}, name, keyLength, lo, hi, &first, &count)) return st;
    if (count)
      if (int st = PostalAllowedOfRun(ctx, r, first, count, last)) return st;
  }
  return MDB_OK;
}

int MDB_mdr_pcode_next(MDB_mdr_ctx* ctx, MDB_mdr_pcode_sws_type* r) {
  if (r->count == 0) return MDB_ABSENT;
  // Steps over the whole table, not the range narrowed by the first search; in mode 3 the
  // comparison with the key's length still stops the walk.
  return MDB_mdr_pcode_step(1, r, ctx, 0, 0, r->count - 1);
}

// --- section 35 ------------------------------------------------------------------

namespace {

struct EuroPostalLoad {
  MDB_mdr_ctx* ctx;
  int operator()(std::uint32_t position, char* name) const {
    MDB_mdr_epcode_type code{};
    // This read also fetches the postal point, so a bad point reference makes the search itself
    // fail.
    if (int st = MDB_mdr_read_section35(ctx, &code, position + 1)) return st;
    return MDB_mdr_read_record(ctx, &code, 16, name, kPostalTextSize, MDB_TXT_NARROW);
  }
};

int LoadEuroPostalCode(MDB_mdr_ctx* ctx, MDB_mdr_epcode_sws_type* r, std::uint32_t position) {
  r->position = position;
  r->record = position + 1;
  if (int st = MDB_mdr_read_section35(ctx, &r->code, position + 1)) return st;
  if (!r->name || r->size == 0) return MDB_FAIL;
  return MDB_mdr_read_record(ctx, &r->code, 16, r->name, r->size, MDB_TXT_NARROW);
}

}  // namespace

int MDB_mdr_epcode_first(MDB_mdr_ctx* ctx, const char* key, MDB_mdr_epcode_sws_type* r) {
  r->count = 0;
  r->position = 0;
  r->match_count = 0;
  const std::uint32_t total = Count(ctx, 35);
  if (total == 0) return MDB_ABSENT;
  r->count = total;
  const std::uint32_t mode = PostalMode(r->options);
  const PostalKey whole(ctx, key);
  // The step function compares this many characters in mode 3, so the length may not exceed that
  // of the key.
  r->key_length = static_cast<std::uint8_t>(std::min<std::uint32_t>(r->key_length, whole.length));
  if (SearchCancelled(ctx)) return MDB_STOPPED;
  std::uint32_t position = 0, count = 0;
  // The search runs over the full key and the whole table; there is no narrowing by prefix and no
  // map filter as for section 6.
  if (int st = NameEqualRange(ctx, EuroPostalLoad{ctx}, whole.text, whole.length, 0, total - 1, &position, &count))
    return st;
  if (mode == 3 && count == 0) return MDB_ABSENT;
  r->match_count = count;
  std::int64_t at = ClampIndex(position, 0, total - 1, false);
  if (mode == 0) at = 0;
  // With matches at 8 and 9 in a table of 10, mode 1 arrives at 10, which is past the end and is
  // clamped below. Mode 3 stays on the first match.
  if (mode == 1) at += count;
  if (mode == 2) at -= 1;
  return LoadEuroPostalCode(ctx, r, ClampIndex(at, 0, total - 1, false));
}

int MDB_mdr_epcode_step(MDB_mdr_ctx* ctx, MDB_mdr_epcode_sws_type* r, int forward, int wrap, std::uint32_t lo,
                        std::uint32_t hi) {
  // A usable buffer is required up front because restore writes to its last byte, at size - 1.
  if (hi < lo || hi >= r->count || !r->name || r->size == 0) return MDB_ABSENT;
  const MDB_mdr_epcode_sws_type saved = *r;
  char previous[kPostalTextSize] = {};
  const std::uint32_t mode = PostalMode(r->options);
  if (mode == 3) {
    if (int st = LoadEuroPostalCode(ctx, r, r->record - 1)) return st;
  }
  std::strncpy(previous, r->name, std::min<std::size_t>(sizeof previous - 1, r->size));
  // Puts back the record and the text its name pointer refers to, so an absent result leaves the
  // caller on the entry it had.
  const auto restore = [&] {
    *r = saved;
    std::memcpy(r->name, previous, std::min<std::size_t>(sizeof previous, r->size));
    r->name[r->size - 1] = 0;
  };
  // The step starts from the record number, not from position, and moves by exactly one entry:
  // equal names are not skipped.
  const std::int64_t start = std::clamp<std::int64_t>(std::int64_t{r->record} - 1, lo, hi);
  std::int64_t at = start + (forward ? 1 : -1);
  if (at < lo || at > hi) {
    if (!wrap) {
      restore();
      return MDB_ABSENT;
    }
    at = at < lo ? hi : lo;
  }
  // A range of a single entry is let through: a wrapped step returns to that entry and succeeds,
  // whereas the section 6 walk reports absence.
  if (at == start && lo != hi) {
    restore();
    return MDB_ABSENT;
  }
  // The callback is asked according to the position in the table, since a call makes only one step
  // and has no step count.
  if (((at + 1) & 15) == 0 && SearchCancelled(ctx)) return MDB_STOPPED;
  if (int st = LoadEuroPostalCode(ctx, r, static_cast<std::uint32_t>(at))) return st;
  // The entry is already loaded when it proves to lie outside the matches, so the old one has to
  // be restored.
  if (mode == 3 && MDB_srt_strncmp(&ctx->srt, previous, r->name, r->key_length, 0) != 0) {
    restore();
    return MDB_ABSENT;
  }
  r->position = r->record - 1;
  return MDB_OK;
}

int MDB_mdr_epcode_next(MDB_mdr_ctx* ctx, MDB_mdr_epcode_sws_type* r) {
  if (r->count == 0) return MDB_ABSENT;
  return MDB_mdr_epcode_step(ctx, r, 1, 0, 0, r->count - 1);
}
