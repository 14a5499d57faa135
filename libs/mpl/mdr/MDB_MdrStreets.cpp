// Street records of the directory index: the street table, the streets of
// cities, regions and countries (short and full records), runs of equal
// names, the prefix index and the packed street lists of cities.

#include <algorithm>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// The top bit of the three-byte label. A set bit marks the first record of a run of equal names;
// the records after it, up to the next set bit, belong to the same run.
constexpr std::uint32_t kRunStart = 0x800000;

void ClearStreet(MDB_mdr_street_type* s) {
  *s = MDB_mdr_street_type{};
  // All ones stands for a record without a string field, so that it differs from a string offset
  // of 0.
  s->string = 0xFFFFFFFFu;
}

// The packed value of a street record: bit 0 a flag, then `setBits` bits of
// a bit set and the further value above them.
int ReadPacked(Cursor& c, std::uint32_t bytes, std::uint32_t setBits, MDB_mdr_street_type* s) {
  std::uint32_t v = 0;
  if (int st = c.Read(bytes, &v)) return st;
  s->packed_flag = v & 1;
  v >>= 1;
  // A shift by 32 or more is undefined for a 32-bit value, hence the guard here and below. With
  // setBits 3, the value 53 gives packed_flag 1, then 26 remains: bit_set 2 and further 3.
  const std::uint32_t mask = setBits >= 32 ? 0xFFFFFFFFu : (1u << setBits) - 1;
  s->bit_set = v & mask;
  s->further = setBits >= 32 ? 0 : v >> setBits;
  return MDB_OK;
}

// A full street record: map, label, then the optional fields the caller's
// flag bits select.
int ReadFull(const MDB_mdr_ctx* ctx, Cursor& c, bool string, bool chars, std::uint32_t packedBytes,
             std::uint32_t setBits, MDB_mdr_street_type* s) {
  // The cursor only moves forward, so the reads must keep the order of the fields in the record.
  // An optional field that is skipped or read wrongly shifts every field after it.
  if (int st = c.Read(ctx->w_map, &s->map)) return st;
  if (int st = c.Read(3, &s->label)) return st;
  if (string)
    if (int st = c.Read(ctx->w_str, &s->string)) return st;
  if (chars) {
    std::uint32_t v = 0;
    if (int st = c.Read(1, &v)) return st;
    s->chars = static_cast<std::uint8_t>(v);
  }
  if (packedBytes) return ReadPacked(c, packedBytes, setBits, s);
  return MDB_OK;
}

// A short record: one value of record-size bytes with up to two flags in
// its low bits.
int ReadShort(const MDB_mdr_ctx* ctx, int section, Cursor& c, bool first, bool second, MDB_mdr_street_type* s) {
  std::uint32_t v = 0;
  if (int st = c.Read(ctx->sections[section].record_size, &v)) return st;
  // The flags are taken off the low end one at a time, and what remains is the target. With both
  // present, 43 gives short_flags 3 and target 10; with the second alone it gives short_flags 2
  // and target 21, so the second flag keeps its bit either way. The |= relies on the caller having
  // cleared the record.
  if (first) {
    s->short_flags |= v & 1;
    v >>= 1;
  }
  if (second) {
    s->short_flags |= (v & 1) << 1;
    v >>= 1;
  }
  s->target = v;
  return MDB_OK;
}

// Sections 21 and 22.
int ReadPlaceStreet(const MDB_mdr_ctx* ctx, int section, MDB_mdr_street_type* s, std::uint32_t n) {
  // Cleared before anything can fail, so a failed read leaves no fields of an earlier record
  // behind.
  ClearStreet(s);
  const std::uint32_t f = Flags(ctx, section);
  Cursor c;
  if (int st = c.Open(ctx, section, n)) return st;
  if (f & 0x1000) return ReadShort(ctx, section, c, f & 0x10000, f & 0x20000, s);
  // Flag bits of a full record: bit 0 string, bit 2 chars, bits 3 to 5 the bytes of the packed
  // value, bits 6 to 10 the size of its bit set. Flags 0x115 mean string, chars, two packed bytes
  // and a 4-bit set.
  return ReadFull(ctx, c, f & 1, f & 4, (f >> 3) & 7, (f >> 6) & 0x1F, s);
}

// A region or country street record, resolved to the street it names when
// the section holds short records.
int ReadPlaceEntry(const MDB_mdr_ctx* ctx, int section, MDB_mdr_street_type* s, std::uint32_t n) {
  if (int st = ReadPlaceStreet(ctx, section, s, n)) return st;
  // The street overwrites the short record in the same struct, so short_flags and target of the
  // short record are gone afterwards. The target is passed by value and thus survives the
  // clearing.
  if (Flags(ctx, section) & 0x1000) return MDB_mdr_read_street(ctx, s, s->target);
  return MDB_OK;
}

// Reads the link of record i (0-based) of a prefix index and the link of the record after it. A
// record is p prefix bytes followed by the link in its remaining bytes. The last record has no
// successor and gets endCount, the record count of the indexed table; PrefixIndexRange uses next
// only where another record follows.
int ReadPrefix(const MDB_mdr_ctx* ctx, int section, std::uint32_t endCount, std::uint32_t i, std::uint32_t* first,
               std::uint32_t* next) {
  *first = *next = 0;
  const MDB_mdr_section_type& s = ctx->sections[section];
  if (i >= s.count) return MDB_FAIL;
  const std::uint32_t p = (s.flags >> 8) & 0xFF;
  // Keeps the unsigned difference below from becoming zero or wrapping.
  if (p >= s.record_size) return MDB_FAIL;
  const std::uint32_t width = s.record_size - p;
  Cursor c;
  if (int st = c.Open(ctx, section, i + 1)) return st;
  if (int st = c.Skip(p)) return st;
  if (int st = c.Read(width, first)) return st;
  if (i + 1 == s.count) {
    *next = endCount;
    return MDB_OK;
  }
  if (int st = c.Open(ctx, section, i + 2)) return st;
  if (int st = c.Skip(p)) return st;
  return c.Read(width, next);
}

}  // namespace

namespace mdb::mdr {

// Gives the section's own record: the target of a short record is not followed, unlike in
// MDB_mdr_read_name_entry. MDB_mdr_name_run depends on this, as it needs the label stored in the
// section itself.
int ReadStreetOfKind(const MDB_mdr_ctx* ctx, int kind, MDB_mdr_street_type* street, std::uint32_t n) {
  switch (kind) {
    case 0: return MDB_mdr_read_street(ctx, street, n);
    case 1: return MDB_mdr_read_city_street(ctx, street, n);
    case 2: return MDB_mdr_read_region_street(ctx, street, n);
    case 3: return MDB_mdr_read_country_street(ctx, street, n);
    default: ClearStreet(street); return MDB_FAIL;
  }
}

}  // namespace mdb::mdr

int MDB_mdr_read_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n) {
  ClearStreet(street);
  const std::uint32_t f = Flags(ctx, 7);
  Cursor c;
  if (int st = c.Open(ctx, 7, n)) return st;
  // The street table has its own flag layout: bit 5 chars, bits 6 to 8 the packed bytes, bits 9 to
  // 13 the set size. Only the string bit agrees with sections 20 to 22.
  return ReadFull(ctx, c, f & 1, f & 0x20, (f & 0x1C0) ? (f >> 6) & 7 : 0, (f >> 9) & 0x1F, street);
}

int MDB_mdr_read_city_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n) {
  ClearStreet(street);
  const std::uint32_t f = Flags(ctx, 20);
  // Packed lists are read through the city street lists only.
  if ((f & 0x20000) && (f & 0x40000)) return MDB_FAIL;
  Cursor c;
  if (int st = c.Open(ctx, 20, n)) return st;
  // Either bit makes the records short. Which one is set decides what the target counts in: a
  // region or country table for 0x20000, the street table for 0x800. MDB_mdr_read_name_entry makes
  // that choice.
  if (f & (0x800 | 0x20000)) return ReadShort(ctx, 20, c, f & 0x8000, f & 0x10000, street);
  return ReadFull(ctx, c, f & 1, f & 4, (f >> 3) & 7, (f >> 6) & 0x1F, street);
}

int MDB_mdr_read_region_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n) {
  return ReadPlaceStreet(ctx, 21, street, n);
}

int MDB_mdr_read_country_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n) {
  return ReadPlaceStreet(ctx, 22, street, n);
}

int MDB_mdr_read_name_entry(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n, int kind,
                            bool use_list, const MDB_mdr_street_list_type* list) {
  // Entries are followed until a street record is reached, which can take two steps: a city entry
  // names a region or country record, and that one may be short and name a street.
  ClearStreet(street);
  const int place = Count(ctx, 21) ? 21 : 22;
  switch (kind) {
    case 0: return MDB_mdr_read_street(ctx, street, n);
    case 1: {
      const std::uint32_t f = Flags(ctx, 20);
      if (use_list && list) {
        if (!(f & 0x20000)) return MDB_FAIL;
        // The entry number is 1-based and bounded by the trimmed count of the list, so filler at
        // the end of the list is not taken for an entry.
        if (n == 0 || n > list->count) return MDB_FAIL;
        std::uint32_t e = 0;
        if (int st = MDB_mdr_read_list_entry(ctx, &e, list->offset, list->length, list->width, n - 1)) return st;
        // List entries count from the start of the run of the city's region or country: with
        // run_first 120, entry value 5 is record 125. The sum is made in 64 bits so that a bad
        // entry fails instead of wrapping to a low record number.
        const std::uint64_t record = std::uint64_t{list->run_first} + e;
        if (record > 0xFFFFFFFFu) return MDB_FAIL;
        return ReadPlaceEntry(ctx, place, street, static_cast<std::uint32_t>(record));
      }
      if (int st = MDB_mdr_read_city_street(ctx, street, n)) return st;
      if (f & 0x20000) {
        if (!Count(ctx, 21) && !Count(ctx, 22)) return MDB_FAIL;
        return ReadPlaceEntry(ctx, place, street, street->target);
      }
      if (f & 0x800) return MDB_mdr_read_street(ctx, street, street->target);
      return MDB_OK;
    }
    case 2: return ReadPlaceEntry(ctx, 21, street, n);
    case 3: return ReadPlaceEntry(ctx, 22, street, n);
    default: return MDB_FAIL;
  }
}

// The number of the section 17 sub-table that indexes the entries of this kind, from three flag
// bits; 0 means there is none, and IndexRange then falls back to section 8 or to the full range.
std::uint8_t MDB_mdr_entry_subindex(const MDB_mdr_ctx* ctx, int kind) {
  if (!ctx) return 0;
  switch (kind) {
    case 0: return (Flags(ctx, 7) >> 2) & 7;
    case 1: return (Flags(ctx, 20) >> 12) & 7;
    case 2: return (Flags(ctx, 21) >> 13) & 7;
    case 3: {
      const std::uint32_t f = Flags(ctx, 22);
      // The number may stand in bits 13 to 15 or in bits 18 to 20; the lower place wins when it is
      // not zero. Flags with only 0x80000 of these bits set give 2.
      return (f & 0xE000) ? (f >> 13) & 7 : (f >> 18) & 7;
    }
    default: return 0;
  }
}

// Takes a 1-based record number but returns a 0-based first. It walks outwards from the record to
// the run marks on both sides, so its cost grows with the run. With marks on records 5 and 9,
// record 7 gives first 4 and count 4.
int MDB_mdr_name_run(const MDB_mdr_ctx* ctx, std::uint32_t a, int kind, std::uint32_t* first, std::uint32_t* count) {
  static constexpr int kSections[] = {7, 20, 21, 22};
  *first = a ? a - 1 : 0;
  *count = 0;
  if (kind < 0 || kind > 3) return MDB_FAIL;
  const int section = kSections[kind];
  if (!(Flags(ctx, section) & 2)) return MDB_FAIL;
  const std::uint32_t records = Count(ctx, section);
  if (a == 0 || a > records) return MDB_FAIL;
  MDB_mdr_street_type s{};
  std::uint32_t start = a;
  for (;;) {
    if (int st = ReadStreetOfKind(ctx, kind, &s, start)) return st;
    if (s.label & kRunStart) break;
    // This also keeps the number from going down to 0, which is no record.
    if (start == 1) return MDB_FAIL;  // no record starts the run
    --start;
  }
  *first = start - 1;
  std::uint32_t end = a;
  while (end < records) {
    // On a failed read the count still covers the records walked so far, next to the error status.
    if (int st = ReadStreetOfKind(ctx, kind, &s, end + 1)) {
      *count = end - start + 1;
      return st;
    }
    if (s.label & kRunStart) break;
    ++end;
  }
  *count = end - start + 1;
  return MDB_OK;
}

int MDB_mdr_read_street_prefix(const MDB_mdr_ctx* ctx, std::uint32_t i, std::uint32_t* first, std::uint32_t* next) {
  return ReadPrefix(ctx, 8, Count(ctx, 7), i, first, next);
}

int MDB_mdr_read_feature_prefix(const MDB_mdr_ctx* ctx, std::uint32_t i, std::uint32_t* first,
                                std::uint32_t* next) {
  return ReadPrefix(ctx, 12, Count(ctx, 11), i, first, next);
}

int MDB_mdr_read_list_entry(const MDB_mdr_ctx* ctx, std::uint32_t* value, std::uint32_t offset, std::uint32_t length,
                            std::uint8_t width, std::uint32_t k) {
  *value = 0;
  const std::uint32_t f = Flags(ctx, 20);
  if (!(f & 0x40000) || !(f & 0x20000) || width == 0 || width > 32) return MDB_FAIL;
  // Entries are packed without gaps, lowest bit first. For width 5 and k 3 the entry starts at bit
  // 15: two bytes are read from byte 1 on, shifted down by 7 and masked to 5 bits. The check below
  // needs a length of at least 3 bytes for it.
  const std::uint64_t bit = std::uint64_t{k} * width;
  if (bit + width > std::uint64_t{length} * 8) return MDB_FAIL;
  const std::uint64_t at = std::uint64_t{offset} + bit / 8;
  const auto bytes = static_cast<std::uint32_t>((bit % 8 + width + 7) / 8);
  Cursor c;
  if (int st = c.OpenAt(ctx, 20, at)) return st;
  // An entry of 32 bits that starts inside a byte spans five bytes, more than a 32-bit value
  // holds.
  std::uint64_t v = 0;
  for (std::uint32_t i = 0; i < bytes; ++i) {
    std::uint32_t b = 0;
    if (int st = c.Read(1, &b)) return st;
    v |= std::uint64_t{b} << (8 * i);
  }
  v >>= bit % 8;
  *value = static_cast<std::uint32_t>(width == 32 ? v : v & ((std::uint64_t{1} << width) - 1));
  return MDB_OK;
}

namespace {

// A principal city record (following one step of the principal link).
int ReadPrincipalCity(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_city_type* city) {
  if (int st = MDB_mdr_read_city(ctx, city, n)) return st;
  if (city->principal == n) return MDB_OK;
  const std::uint32_t p = city->principal;
  if (int st = MDB_mdr_read_city(ctx, city, p)) return st;
  // Only one step is followed, so a chain of links or a loop ends in failure rather than in
  // endless reading.
  return city->principal == p ? MDB_OK : MDB_FAIL;
}

// A 1-based first record and a record count. Both stay 0 for a place without streets, which
// StreetRun reports as success.
struct PlaceRun {
  std::uint32_t first = 0, size = 0;
};

// The run of streets of a region (section 28, streets in 21) or country
// (29, streets in 22): from its link to the next principal link.
template <typename Record, typename Read>
int StreetRun(const MDB_mdr_ctx* ctx, int section, int streets, std::uint32_t ref, Read read, PlaceRun* run) {
  Record r{};
  if (int st = read(ctx, &r, ref)) return st;
  if (!r.principal_flag || r.street_link == 0) return MDB_OK;
  run->first = r.street_link;
  const std::uint32_t records = Count(ctx, section);
  for (std::uint32_t n = ref + 1; n <= records; ++n) {
    Record next{};
    if (int st = read(ctx, &next, n)) return st;
    if (next.principal_flag && next.street_link) {
      // Links must not go down from one principal record to the next, or the unsigned difference
      // would wrap to a huge size. Equal links give an empty run.
      if (next.street_link < r.street_link) return MDB_FAIL;
      run->size = next.street_link - r.street_link;
      return MDB_OK;
    }
  }
  if (r.street_link > Count(ctx, streets)) return MDB_FAIL;
  // The last run reaches to the end of the table, both ends included: link 90 of 100 records gives
  // 11.
  run->size = Count(ctx, streets) - r.street_link + 1;
  return MDB_OK;
}

}  // namespace

// Finds the byte range of a city's packed list in section 20, then the run its entries count in,
// which fixes their bit width. The list must be filled here before MDB_mdr_read_name_entry can use
// it.
int MDB_mdr_city_street_list(const MDB_mdr_ctx* ctx, std::uint32_t city, MDB_mdr_street_list_type* list) {
  *list = MDB_mdr_street_list_type{};
  const std::uint32_t f20 = Flags(ctx, 20), f5 = Flags(ctx, 5);
  if (!(f20 & 0x40000) || !(f20 & 0x20000) || !(f5 & 0x800) || !(f5 & 0x10)) return MDB_FAIL;
  if (city == 0 || city > Count(ctx, 5)) return MDB_FAIL;
  MDB_mdr_city_type c{};
  if (int st = ReadPrincipalCity(ctx, city, &c)) return st;
  if (!(f5 & 0x400)) return MDB_FAIL;
  const std::uint32_t principal = c.principal;
  const std::uint32_t length20 = ctx->sections[20].length;
  if (c.offset_link > length20) return MDB_FAIL;
  list->offset = c.offset_link;
  list->reference = c.reference;
  std::uint32_t end = length20;
  for (std::uint32_t n = principal + 1; n <= Count(ctx, 5); ++n) {
    MDB_mdr_city_type next{};
    if (int st = MDB_mdr_read_city(ctx, &next, n)) return st;
    // The list ends where that of the next principal city begins. Other records of an equal-name
    // run are passed over, and without a later principal the list reaches to the end of the
    // section.
    if (next.principal == n && (next.label & kRunStart)) {
      end = next.offset_link;
      break;
    }
  }
  if (end < list->offset || end > length20) return MDB_FAIL;
  list->length = end - list->offset;
  PlaceRun run;
  if (Count(ctx, 28)) {
    // The reference of the city is a region number when there are regions, otherwise a country
    // number. MDB_mdr_read_name_entry looks up the entries in section 21 or 22, and run_first fits
    // only the table it was taken from.
    if (int st = StreetRun<MDB_mdr_region_type>(ctx, 28, 21, c.reference, MDB_mdr_read_region, &run)) return st;
  } else if (Count(ctx, 29)) {
    if (int st = StreetRun<MDB_mdr_country_type>(ctx, 29, 22, c.reference, MDB_mdr_read_country, &run)) return st;
  } else {
    return MDB_FAIL;
  }
  list->run_first = run.first;
  list->width = MDB_mdr_bit_width(run.size);
  // Without a width or any bytes the count stays 0, and the division is not reached.
  if (list->width && list->length) {
    list->count = static_cast<std::uint32_t>(std::uint64_t{list->length} * 8 / list->width);
    // The count comes from whole bytes, so narrow entries can fit into the filler bits of the last
    // byte. Four entries of width 3 take 12 bits in 2 bytes, which counts as 5; the fifth reads as
    // 0 and is dropped. From width 8 on, filler of up to 7 bits holds no whole entry. One entry is
    // kept even if it is 0, as 0 is the first record of the run.
    if (list->width <= 7)
      while (list->count >= 2) {
        std::uint32_t e = 0;
        if (int st = MDB_mdr_read_list_entry(ctx, &e, list->offset, list->length, list->width, list->count - 1))
          return st;
        if (e != 0) break;
        --list->count;
      }
  }
  return MDB_OK;
}
