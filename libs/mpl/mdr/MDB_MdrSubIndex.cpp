// Generic sub-indexes of the directory (section 41): their descriptions,
// bit-packed entries, the name search by sort order or natural order, the
// steps through a range, and the punctuation stripped from search keys.
//
// Entries are outside input: every field is read inside its sub-index's
// bytes and the subfile, and the natural order never reads past a text's
// terminator, also inside a cut multi-byte character.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

constexpr std::uint32_t kNoSubIndexName = 0xFFFFFFFFu;
constexpr std::uint32_t kNoSubIndexCoordinate = 0xBFFFFFFFu;
constexpr std::uint32_t kSkipFlag = 0x10, kFilteredFlag = 0x20;
constexpr std::uint32_t kNameSize = 151;

std::uint8_t Bits6(std::uint32_t word, int at) { return static_cast<std::uint8_t>((word >> at) & 0x3F); }

const MDB_mdr_subindex_desc* SubIndexDescriptor(const MDB_mdr_subindex_table* table, std::uint32_t k) {
  if (k == 0 || k > table->count || k > MDB_MDR_SUBINDEXES) return nullptr;
  return &table->subindexes[k - 1];
}

// A name field: the all-ones value of its width is no name.
int ReadName(PackedRecordBits& bits, std::uint32_t width, bool present, std::uint32_t* name) {
  *name = kNoSubIndexName;
  if (!present) return MDB_OK;
  std::uint32_t v = 0;
  if (int st = bits.Read(width, &v)) return st;
  const std::uint32_t allOnes = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  *name = width != 0 && v == allOnes ? kNoSubIndexName : v;
  return MDB_OK;
}

// The shift that makes a coordinate of the entry's map fill 32 bits: the
// precision of the map's most detailed level. 0 when the map cannot be
// opened, whose status comes back.
int CoordinateShift(MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t* shift) {
  *shift = 0;
  if (int st = MDB_mdr_open_map(ctx, map, 1)) return st;
  MDB_map_info_type info{};
  if (int st = MDB_get_map_info(ctx->current_map, &info, 0, nullptr)) return st;
  if (info.first_level_bits > 0 && info.first_level_bits < 32) *shift = 32u - info.first_level_bits;
  return MDB_OK;
}

// --- the natural order --------------------------------------------------------------

// The digit value at s and its length, or -1: ASCII digits, and under
// UTF-8 the full-width digits U+FF10 to U+FF19.
int DigitAt(std::uint16_t codePage, const char* s, std::uint32_t* length) {
  const auto u = reinterpret_cast<const std::uint8_t*>(s);
  if (u[0] >= '0' && u[0] <= '9') {
    *length = 1;
    return u[0] - '0';
  }
  if (codePage == 65001 && u[0] == 0xEF && u[1] == 0xBC && u[2] >= 0x90 && u[2] <= 0x99) {
    *length = 3;
    return u[2] - 0x90;
  }
  return -1;
}

// Past the leading zeros of a digit run, then the run's digits.
const char* SkipZeros(std::uint16_t codePage, const char* s) {
  std::uint32_t n = 0;
  while (DigitAt(codePage, s, &n) == 0) s += n;
  return s;
}

int CompareRuns(std::uint16_t codePage, const char*& q, const char*& e) {
  q = SkipZeros(codePage, q);
  e = SkipZeros(codePage, e);
  int decision = 0;
  for (;;) {
    std::uint32_t nq = 0, ne = 0;
    const int dq = DigitAt(codePage, q, &nq), de = DigitAt(codePage, e, &ne);
    if (dq < 0 && de < 0) return decision;
    // The run that ends first is the smaller number.
    if (dq < 0) return 1;
    if (de < 0) return 2;
    if (decision == 0 && dq != de) decision = dq < de ? 1 : 2;
    q += nq;
    e += ne;
  }
}

}  // namespace

int MDB_mdr_natural_compare(const MDB_srt_info_type* srt, std::uint16_t code_page, const char* query,
                            const char* name, int* result) {
  *result = 0;
  if (!srt || !query || !name) return MDB_FAIL;
  const char* q = query;
  const char* e = name;
  for (;;) {
    if (*q == 0 || *e == 0) {
      *result = *q == 0 && *e == 0 ? 0 : *q == 0 ? 1 : 2;
      return MDB_OK;
    }
    std::uint32_t nq = 0, ne = 0;
    const bool digitQ = DigitAt(code_page, q, &nq) >= 0, digitE = DigitAt(code_page, e, &ne) >= 0;
    if (digitQ != digitE) {
      *result = digitQ ? 1 : 2;
      return MDB_OK;
    }
    if (digitQ) {
      // Equal numbers go on after their runs; different ones decide.
      if ((*result = CompareRuns(code_page, q, e)) != 0) return MDB_OK;
      continue;
    }
    std::uint32_t wq[8], we[8], cq = 0, ce = 0, lq = 0, le = 0;
    if (int st = MDB_mdr_char_weights(srt, q, 0, wq, &cq, &lq)) return st;
    if (int st = MDB_mdr_char_weights(srt, e, 0, we, &ce, &le)) return st;
    for (std::uint32_t i = 0; i < std::min(cq, ce); ++i)
      if (wq[i] != we[i]) {
        *result = wq[i] < we[i] ? 1 : 2;
        return MDB_OK;
      }
    if (cq != ce) {
      *result = cq > ce ? 2 : 1;
      return MDB_OK;
    }
    // A sort element may span characters; never less than one, never past
    // the terminator.
    q += std::max<std::uint32_t>(std::min<std::uint32_t>(lq, static_cast<std::uint32_t>(strnlen(q, lq))), 1);
    e += std::max<std::uint32_t>(std::min<std::uint32_t>(le, static_cast<std::uint32_t>(strnlen(e, le))), 1);
  }
}

namespace {

// Record k of section 41: its first min(record size, 20) bytes as five
// words, decoded into the sub-index's place and field widths.
int ReadSubIndexRecord(const MDB_mdr_ctx* ctx, std::uint32_t k, MDB_mdr_subindex_desc* d) {
  const std::uint32_t fields = std::min<std::uint32_t>(ctx->sections[41].record_size, 20) / 4;
  std::uint32_t w[5] = {};
  Cursor c;
  if (int st = c.Open(ctx, 41, k)) return st;
  for (std::uint32_t i = 0; i < fields; ++i)
    if (int st = c.Read(4, &w[i])) return st;
  d->offset = w[0];
  d->length = w[1];
  d->entry_bits = w[2];
  d->w_map = Bits6(w[3], 0);
  d->w_name = Bits6(w[3], 6);
  d->w_coord = Bits6(w[3], 12);
  d->w_item = Bits6(w[3], 18);
  d->w_e = Bits6(w[3], 24);
  d->has_first_name = (w[3] >> 30) & 1;
  d->has_second_name = (w[3] >> 31) & 1;
  d->w_d = Bits6(w[4], 0);
  d->w_f = Bits6(w[4], 11);
  d->w_g = Bits6(w[4], 17);
  d->count = d->entry_bits ? static_cast<std::uint32_t>(std::uint64_t{d->length} * 8 / d->entry_bits) : 0;
  return MDB_OK;
}

}  // namespace

int MDB_mdr_load_subindexes(MDB_mdr_ctx* ctx, MDB_mdr_subindex_table* table) {
  if (!ctx || !table) return MDB_FAIL;
  *table = MDB_mdr_subindex_table{};
  table->ctx = ctx;
  const std::uint32_t records = Count(ctx, 41);
  if (records == 0) return MDB_ABSENT;
  table->count = std::min<std::uint32_t>(records, MDB_MDR_SUBINDEXES);
  for (std::uint32_t k = 1; k <= table->count; ++k)
    if (int st = ReadSubIndexRecord(ctx, k, &table->subindexes[k - 1])) return st;
  return MDB_OK;
}

int MDB_mdr_read_mdr41_table(const MDB_mdr_ctx* ctx, MDB_mdr41_table_type* table) {
  if (!ctx || !table) return MDB_FAIL;
  MDB_mdr_free_mdr41_table(table);
  const std::uint32_t records = Count(ctx, 41);
  if (records == 0) return MDB_ABSENT;
  // Every record must lie in the subfile before room is taken for them.
  const std::uint64_t end = SectionEnd(ctx, 41);
  if (end == 0 || std::uint64_t{ctx->sections[41].offset} + std::uint64_t{records} * ctx->sections[41].record_size > end)
    return MDB_FAIL;
  void* block = nullptr;
  if (!MDB_malloc(std::size_t{records} * sizeof(MDB_mdr_subindex_desc), &block, 1)) return MDB_NO_ROOM;
  table->records = static_cast<MDB_mdr_subindex_desc*>(block);
  table->count = records;
  for (std::uint32_t k = 1; k <= records; ++k)
    if (int st = ReadSubIndexRecord(ctx, k, &table->records[k - 1])) return st;
  return MDB_OK;
}

void MDB_mdr_free_mdr41_table(MDB_mdr41_table_type* table) {
  void* block = table->records;
  MDB_free(&block);
  table->records = nullptr;
  table->count = 0;
}

int MDB_mdr_read_subindex_entry(MDB_mdr_subindex_table* table, std::uint32_t a, std::uint32_t k,
                                MDB_mdr_subindex_entry* entry) {
  *entry = MDB_mdr_subindex_entry{};
  const MDB_mdr_subindex_desc* d = table ? SubIndexDescriptor(table, k) : nullptr;
  if (!d || !table->ctx || a == 0 || std::uint64_t{a} * d->entry_bits > std::uint64_t{d->length} * 8)
    return MDB_ABSENT;
  // Fields are read inside the sub-index's bytes, whatever the widths say.
  PackedRecordBits bits;
  if (int st = bits.Open(table->ctx, d->offset, std::uint64_t{d->length} * 8, std::uint64_t{a - 1} * d->entry_bits))
    return st;
  if (int st = bits.Read(d->w_map, &entry->map)) return st;
  if (int st = ReadName(bits, d->w_name, d->has_second_name, &entry->second_name)) return st;
  if (int st = ReadName(bits, d->w_name, d->has_first_name, &entry->first_name)) return st;
  if (int st = bits.Read(d->w_item, &entry->item)) return st;
  if (int st = bits.Read(d->w_d, &entry->value)) return st;
  if (int st = bits.Read(d->w_e, &entry->flags)) return st;
  int status = MDB_OK;
  if (d->w_coord) {
    if (int st = bits.Read(d->w_coord, &entry->lat)) return st;
    if (int st = bits.Read(d->w_coord, &entry->lon)) return st;
  } else {
    entry->lat = entry->lon = kNoSubIndexCoordinate;
  }
  if (int st = bits.Read(d->w_f, &entry->filter1)) return st;
  if (int st = bits.Read(d->w_g, &entry->filter2)) return st;
  if (d->w_coord) {
    std::uint32_t shift = 0;
    status = CoordinateShift(table->ctx, entry->map, &shift);
    entry->lat <<= shift;
    entry->lon <<= shift;
  }
  return status;
}

int MDB_mdr_subindex_name(std::uint32_t a, MDB_mdr_subindex_table* table, char* buffer, std::uint16_t size) {
  if (!table || !buffer || size == 0) return MDB_FAIL;
  buffer[0] = 0;
  MDB_mdr_subindex_entry entry{};
  if (int st = MDB_mdr_read_subindex_entry(table, a, table->subindex, &entry)) return st;
  const std::uint32_t label = entry.second_name != kNoSubIndexName ? entry.second_name : entry.first_name;
  if (label == kNoSubIndexName) return MDB_ABSENT;
  const std::uint32_t ref[2] = {entry.map, label};
  const int st = MDB_mdr_read_record(table->ctx, ref, 7, buffer, size, MDB_TXT_NARROW);
  buffer[size - 1] = 0;
  return st;
}

bool MDB_mdr_subindex_accept(const MDB_mdr_subindex_table* table, const MDB_mdr_subindex_entry* entry) {
  if (!(entry->flags & kFilteredFlag)) return true;
  if (!table->filter_enabled) return false;
  if (table->filter_count == 0 || !table->filter_list) return true;
  for (std::uint32_t i = 0; i < table->filter_count; ++i)
    if (table->filter_list[i] == entry->filter1 || table->filter_list[i] == entry->filter2) return true;
  return false;
}

namespace {

struct SubIndexProbe {
  MDB_mdr_subindex_table* table;
  bool natural;
  int status;
};

int CompareSubIndexEntry(void* data, std::int32_t index) {
  auto* p = static_cast<SubIndexProbe*>(data);
  char name[kNameSize];
  const int st = MDB_mdr_subindex_name(static_cast<std::uint32_t>(index), p->table, name, sizeof name);
  if (st != MDB_OK && st != MDB_ABSENT) {
    p->status = st;
    return 3;
  }
  const MDB_srt_info_type* srt = &p->table->ctx->srt;
  if (p->natural) {
    int result = 0;
    if (int cmp = MDB_mdr_natural_compare(srt, DirectoryCodePage(p->table->ctx), p->table->text, name, &result)) {
      p->status = cmp;
      return 3;
    }
    return result;
  }
  const int r = MDB_srt_strncmp(srt, p->table->text, name, kNameSize, 0);
  return r == 0 ? 0 : r < 0 ? 1 : 2;
}

// The accepted entry nearest after the position, else before it; past the
// range's end when there is none.
int NearestAccepted(MDB_mdr_subindex_table* t, std::uint32_t at, std::uint32_t* found) {
  MDB_mdr_subindex_entry entry{};
  for (std::uint32_t n = at; n <= t->last; ++n) {
    const int st = MDB_mdr_read_subindex_entry(t, n, t->subindex, &entry);
    if (st != MDB_OK && st != MDB_ABSENT) return st;
    if (st == MDB_OK && MDB_mdr_subindex_accept(t, &entry)) {
      *found = n;
      return MDB_OK;
    }
  }
  for (std::uint32_t n = std::min(at, t->last + 1); n-- > t->first;) {
    const int st = MDB_mdr_read_subindex_entry(t, n, t->subindex, &entry);
    if (st != MDB_OK && st != MDB_ABSENT) return st;
    if (st == MDB_OK && MDB_mdr_subindex_accept(t, &entry)) {
      *found = n;
      return MDB_OK;
    }
  }
  *found = t->last + 1;
  return MDB_OK;
}

}  // namespace

int MDB_mdr_subindex_search(MDB_mdr_subindex_table* t) {
  if (!t || !t->ctx || !t->text) return MDB_FAIL;
  const MDB_mdr_subindex_desc* d = SubIndexDescriptor(t, t->subindex);
  if (!d) return MDB_ABSENT;
  const std::uint32_t collation = Flags(t->ctx, 41) & 7;
  if (collation > 1 || (collation == 1 && !MDB_file_is_open(t->ctx->srt.file))) return MDB_FAIL;
  // The range stays inside the sub-index.
  t->first = std::max<std::uint32_t>(t->first, 1);
  t->last = std::min(t->last, d->count);
  t->matches = 0;
  t->result = 0;
  t->current = t->first;
  if (t->first > t->last || t->last > 0x7FFFFFFE) return MDB_ABSENT;
  SubIndexProbe probe{t, collation == 1, MDB_OK};
  std::int32_t at = 0;
  const std::int32_t count = MDB_binary_search(CompareSubIndexEntry, &probe, static_cast<std::int32_t>(t->first),
                                               static_cast<std::int32_t>(t->last), &at);
  if (probe.status != MDB_OK) return probe.status;
  t->matches = count > 0 ? static_cast<std::uint32_t>(count) : 0;
  std::uint32_t position = static_cast<std::uint32_t>(std::max<std::int32_t>(at, 1));
  MDB_mdr_subindex_entry entry{};
  if (position <= t->last) {
    const int st = MDB_mdr_read_subindex_entry(t, position, t->subindex, &entry);
    if (st != MDB_OK && st != MDB_ABSENT) return st;
    if (st == MDB_OK && (entry.flags & kFilteredFlag) && !t->filter_enabled)
      if (int near = NearestAccepted(t, position + 1, &position)) return near;
  }
  t->result = position;
  t->current = std::min(t->last, position) + 1;
  return t->matches ? MDB_OK : MDB_ABSENT;
}

int MDB_mdr_subindex_next(MDB_mdr_subindex_table* t) {
  if (!t || !t->ctx) return MDB_FAIL;
  MDB_mdr_subindex_entry entry{};
  while (t->current != 0 && t->current <= t->last) {
    const std::uint32_t n = t->current++;
    if (int st = MDB_mdr_read_subindex_entry(t, n, t->subindex, &entry)) return st;
    if (t->skip_marked && (entry.flags & kSkipFlag)) continue;
    t->result = n;
    return MDB_OK;
  }
  return MDB_ABSENT;
}

int MDB_mdr_strip_punctuation(char* text) {
  if (!text) return MDB_OK;
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (!std::strchr(" -.'\"()#&", *in)) *out++ = *in;
  *out = 0;
  return MDB_OK;
}
