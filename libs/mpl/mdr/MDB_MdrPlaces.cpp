// Place records of the directory index: cities, postal codes, the region
// and country lookups by map, regions, countries, their number lists and the
// country reference pairs.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// The section 44 index of a city or region record (flag `present`): with
// exactly one record the index is 1 and nothing is stored; without records
// nothing is stored either.
int ReadSection44(const MDB_mdr_ctx* ctx, Cursor& c, bool present, std::uint32_t* index) {
  const std::uint32_t count = Count(ctx, 44);
  // This test comes before the flag: with a single record the index is known whether the flag is
  // set or not, and no byte is consumed.
  if (count == 1) {
    *index = 1;
    return MDB_OK;
  }
  // The index keeps the value the caller gave it when it reset the record.
  if (!present || count == 0) return MDB_OK;
  return c.Read(Bytes(count), index);
}

// The byte of a region or country record that says whether it is the
// principal record (top bit), a second flag and an e-bit value.
template <typename Record>
int ReadPrincipalByte(Cursor& c, std::uint32_t e, Record* record) {
  // The callers pass e = 6, giving one byte, or e = 0, giving none. With none the flags stay as
  // the caller preset them, so the record counts as principal.
  const std::uint32_t r = (e + 7) / 8;
  if (r == 0) return MDB_OK;
  std::uint32_t v = 0;
  if (int st = c.Read(r, &v)) return st;
  // For one byte top is 7. The byte 0xC5 gives both flags set and, under the mask 0x3F, the value
  // 5.
  const std::uint32_t top = 8 * r - 1;
  record->principal_flag = (v >> top) & 1;
  record->second_flag = (v >> (top - 1)) & 1;
  record->value6 = static_cast<std::uint16_t>(v & ((1u << e) - 1));
  return MDB_OK;
}

// A record that is not principal holds its principal's number in the link.
template <typename Record>
void MoveLinkOfCopy(Record* record) {
  // The link field has two meanings, and the flag decides which one holds. A principal record
  // keeps its link, and its principal field is left as reset, whereas a city's is set to its own
  // number.
  if (record->principal_flag) return;
  record->principal = record->street_link;
  record->street_link = 0;
}

}  // namespace

int MDB_mdr_read_city(const MDB_mdr_ctx* ctx, MDB_mdr_city_type* city, std::uint32_t n) {
  *city = MDB_mdr_city_type{};
  // All ones means that no string is stored; 0 could not be told from a real offset.
  city->string = 0xFFFFFFFFu;
  // Both flags start set because a directory without the byte that holds them has no copies: every
  // record stands for itself.
  city->principal_flag = city->second_flag = 1;
  const std::uint32_t f = Flags(ctx, 5);
  Cursor c;
  // From here the fields are read strictly in file order. The section flags say which are present
  // and how wide they are, so a wrong width or a skipped field would misplace all that follow.
  // After a failure the record is only partly filled.
  if (int st = c.Open(ctx, 5, n)) return st;
  if (int st = c.Read(ctx->w_map, &city->map)) return st;
  const std::uint32_t indexBytes = (f & 3) + 1;
  if (int st = c.Read(indexBytes, &city->index)) return st;
  if (f & 0x200) {
    // The flag is the top bit of the stored width, not of 32 bits. With two bytes top is 0x8000,
    // so 0x8005 gives the flag and index 5.
    const std::uint32_t top = 1u << (8 * indexBytes - 1);
    city->index_flag = (city->index & top) ? 1 : 0;
    city->index &= ~top;
  }
  // All 24 bits are kept here; the name resolution masks the label with 0x3FFFFF before using it
  // as an offset.
  if (int st = c.Read(3, &city->label)) return st;
  if (f & 4)
    if (int st = c.Read(2, &city->place)) return st;
  if (f & 8)
    if (int st = c.Read(ctx->w_str, &city->string)) return st;
  if (f & 0x100) {
    // In a copy this field holds the number of another city, so its width has to cover the count
    // of section 5 as well as that of section 20.
    if (int st = c.Read(Bytes(std::max(Count(ctx, 5), Count(ctx, 20))), &city->count_link)) return st;
  } else if (f & 0x800) {
    if (int st = c.Read(Bytes(ctx->sections[20].length), &city->offset_link)) return st;
  }
  // The reference means a region when the directory has region records, otherwise a country.
  // ReferenceNames makes the same choice, and the two must agree.
  if (f & 0x400)
    if (int st = c.Read(Bytes(Count(ctx, 28) ? Count(ctx, 28) : Count(ctx, 29)), &city->reference)) return st;
  if (f & 0x1000) {
    std::uint32_t b = 0;
    if (int st = c.Read(1, &b)) return st;
    city->principal_flag = (b >> 7) & 1;
    city->second_flag = (b >> 6) & 1;
    city->value6 = b & 0x3F;
  }
  if (int st = ReadSection44(ctx, c, f & 0x2000, &city->section44)) return st;
  city->principal = n;
  // Must follow the reading of both the link and the flag byte, since the flag comes later in the
  // record yet decides what the link meant.
  if ((f & 0x1000) && !city->principal_flag) {
    // The link field holds the number of the principal record instead.
    if (f & 0x100) {
      // The number moves rather than being copied, so that a city number cannot be taken for a
      // link into section 20.
      city->principal = city->count_link;
      city->count_link = 0;
    } else {
      city->principal = city->offset_link;
    }
  }
  return MDB_OK;
}

int MDB_mdr_read_postal_code(const MDB_mdr_ctx* ctx, MDB_mdr_postal_code_type* code, std::uint32_t n) {
  *code = MDB_mdr_postal_code_type{0, 0, 0xFFFFFFFFu};
  const std::uint32_t f = Flags(ctx, 6);
  Cursor c;
  // Once a read fails, the status stops all later ones, so the string can be reset in one place at
  // the end.
  int st = c.Open(ctx, 6, n);
  if (st == MDB_OK) st = c.Read(ctx->w_map, &code->map);
  if (st == MDB_OK) st = c.Read((f & 3) + 1, &code->index);
  if (st == MDB_OK && (f & 4)) st = c.Read(ctx->w_str, &code->string);
  if (st != MDB_OK) code->string = 0xFFFFFFFFu;
  return st;
}

namespace {

// Sections 13 and 23 (region lookups), 14 and 24 (country lookups): map
// number, indexes, then a string offset or a label.
int ReadMapRegion(const MDB_mdr_ctx* ctx, int section, std::uint32_t lastWidth, MDB_mdr_map_region_type* r,
                  std::uint32_t n) {
  *r = MDB_mdr_map_region_type{};
  Cursor c;
  // The cursor writes 32-bit values, so the two-byte indexes pass through locals before they are
  // narrowed.
  std::uint32_t region = 0, country = 0;
  if (int st = c.Open(ctx, section, n)) return st;
  if (int st = c.Read(ctx->w_map, &r->map)) return st;
  if (int st = c.Read(2, &region)) return st;
  r->region = static_cast<std::uint16_t>(region);
  if (int st = c.Read(2, &country)) return st;
  r->country = static_cast<std::uint16_t>(country);
  return c.Read(lastWidth, &r->string_or_label);
}

int ReadMapCountry(const MDB_mdr_ctx* ctx, int section, std::uint32_t lastWidth, MDB_mdr_map_country_type* r,
                   std::uint32_t n) {
  *r = MDB_mdr_map_country_type{};
  // The layout is that of a region lookup with one index fewer.
  Cursor c;
  std::uint32_t country = 0;
  if (int st = c.Open(ctx, section, n)) return st;
  if (int st = c.Read(ctx->w_map, &r->map)) return st;
  if (int st = c.Read(2, &country)) return st;
  r->country = static_cast<std::uint16_t>(country);
  return c.Read(lastWidth, &r->string_or_label);
}

}  // namespace

int MDB_mdr_read_map_region(const MDB_mdr_ctx* ctx, MDB_mdr_map_region_type* region, std::uint32_t n) {
  return ReadMapRegion(ctx, 13, ctx->w_str, region, n);
}
int MDB_mdr_read_sorted_region(const MDB_mdr_ctx* ctx, MDB_mdr_map_region_type* region, std::uint32_t n) {
  // Sections 23 and 24 end in a three-byte label, whereas 13 and 14 end in a string offset as wide
  // as the directory's string offsets.
  return ReadMapRegion(ctx, 23, 3, region, n);
}
int MDB_mdr_read_map_country(const MDB_mdr_ctx* ctx, MDB_mdr_map_country_type* country, std::uint32_t n) {
  return ReadMapCountry(ctx, 14, ctx->w_str, country, n);
}
int MDB_mdr_read_sorted_country(const MDB_mdr_ctx* ctx, MDB_mdr_map_country_type* country, std::uint32_t n) {
  return ReadMapCountry(ctx, 24, 3, country, n);
}

int MDB_mdr_read_region(const MDB_mdr_ctx* ctx, MDB_mdr_region_type* region, std::uint32_t n) {
  *region = MDB_mdr_region_type{};
  region->principal_flag = region->second_flag = 1;
  const std::uint32_t f = Flags(ctx, 28);
  const std::uint32_t e = (f & 0x40) ? 6 : 0;
  // r is 1 when the records carry the principal byte and 0 otherwise. It is needed before that
  // byte is read, to size the link field.
  const std::uint32_t r = (e + 7) / 8;
  Cursor c;
  if (int st = c.Open(ctx, 28, n)) return st;
  if (int st = c.Read(Bytes(Count(ctx, 23)), &region->first_map_record)) return st;
  if (f & 1)
    if (int st = c.Read(ctx->w_str, &region->string)) return st;
  if (f & 2) {
    // Where copies can occur the link may hold a region number, so the larger count sets the
    // width: with 300 regions and 200 records in section 21 it is sized for 300. Without the
    // principal byte only section 21 counts.
    const std::uint32_t target = r && Count(ctx, 28) > Count(ctx, 21) ? Count(ctx, 28) : Count(ctx, 21);
    if (int st = c.Read(Bytes(target), &region->street_link)) return st;
  }
  if (f & 4)
    if (int st = c.Read(ctx->sections[27].record_size, &region->first_city)) return st;
  // Two flag bits give the width directly, from 0 to 3 bytes.
  if (int st = c.Read((f >> 3) & 3, &region->extra)) return st;
  if (f & 0x20) {
    std::uint32_t v = 0;
    if (int st = c.Read(2, &v)) return st;
    region->extra16 = static_cast<std::uint16_t>(v);
  }
  if (int st = ReadPrincipalByte(c, e, region)) return st;
  if (f & 0x80)
    if (int st = c.Read(Bytes(Count(ctx, 35)), &region->first_postal)) return st;
  if (int st = ReadSection44(ctx, c, f & 0x100, &region->section44)) return st;
  // Runs last because it needs both the link and the flag that is read several fields later.
  MoveLinkOfCopy(region);
  return MDB_OK;
}

int MDB_mdr_read_country(const MDB_mdr_ctx* ctx, MDB_mdr_country_type* country, std::uint32_t n) {
  *country = MDB_mdr_country_type{};
  country->principal_flag = country->second_flag = 1;
  const std::uint32_t f = Flags(ctx, 29);
  // From here on the flag bits lie one place higher than in a region record, because bit 8 is
  // taken by first_region: the principal byte is 0x80 here and 0x40 there.
  const std::uint32_t e = (f & 0x80) ? 6 : 0;
  const std::uint32_t r = (e + 7) / 8;
  Cursor c;
  if (int st = c.Open(ctx, 29, n)) return st;
  if (int st = c.Read(Bytes(Count(ctx, 24)), &country->first_map_record)) return st;
  if (f & 1)
    if (int st = c.Read(ctx->w_str, &country->string)) return st;
  if (f & 2) {
    // The same rule as for regions: the link of a copy holds a country number, so the count of
    // section 29 may set the width.
    const std::uint32_t target = r && Count(ctx, 29) > Count(ctx, 22) ? Count(ctx, 29) : Count(ctx, 22);
    if (int st = c.Read(Bytes(target), &country->street_link)) return st;
  }
  if (f & 4)
    if (int st = c.Read(ctx->sections[25].record_size, &country->first_city)) return st;
  if (f & 8)
    if (int st = c.Read(ctx->sections[26].record_size, &country->first_region)) return st;
  if (int st = c.Read((f >> 4) & 3, &country->extra)) return st;
  if (f & 0x40) {
    std::uint32_t v = 0;
    if (int st = c.Read(2, &v)) return st;
    country->extra16 = static_cast<std::uint16_t>(v);
  }
  if (int st = ReadPrincipalByte(c, e, country)) return st;
  if (f & 0x100)
    if (int st = c.Read(Bytes(Count(ctx, 35)), &country->first_postal)) return st;
  if (f & 0x200)
    if (int st = c.Read(Bytes(Count(ctx, 22)), &country->second_street_link)) return st;
  // Only street_link is moved; second_street_link keeps its value in copies too.
  MoveLinkOfCopy(country);
  return MDB_OK;
}

int MDB_mdr_read_raw_record(const MDB_mdr_ctx* ctx, int section, std::uint32_t n, void* buffer,
                            std::uint32_t capacity) {
  // Records of these three sections are handed over as raw bytes; the same record sizes serve as
  // field widths in the region and country readers.
  if (section != 25 && section != 26 && section != 27) return MDB_FAIL;
  const MDB_mdr_section_type& s = ctx->sections[section];
  Cursor c;
  if (int st = c.Open(ctx, section, n)) return st;
  // Checked before any byte is read, since the file read fills record_size bytes whatever the
  // buffer holds. An empty record succeeds and leaves the buffer untouched.
  if (s.record_size > capacity) return MDB_FAIL;
  if (s.record_size == 0) return MDB_OK;
  return MDB_file_read(ctx->file, static_cast<std::int64_t>(c.Position()), buffer, s.record_size);
}

int MDB_mdr_read_country_pair(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* first, std::uint32_t* second) {
  // The pair names its stored second number first.
  return MDB_mdr_read_mdr43(ctx, n, second, first);
}

int MDB_mdr_read_mdr43(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* first, std::uint32_t* second) {
  *first = *second = 0;
  // The data comes from section 46, whatever number the name carries.
  const MDB_mdr_section_type& s = ctx->sections[46];
  // A number outside the table is reported as absent, not as a failure, so a caller can walk the
  // pairs until none is left.
  if (n == 0 || n > s.count) return MDB_ABSENT;
  const std::uint8_t w = Bytes(Count(ctx, 29));
  Cursor c;
  if (int st = c.Open(ctx, 46, n)) return st;
  // Each number is stored only if its flag is set, and one that is not stored stays 0. Both are as
  // wide as the country count needs.
  if (s.flags & 1)
    if (int st = c.Read(w, first)) return st;
  if (s.flags & 2)
    if (int st = c.Read(w, second)) return st;
  return MDB_OK;
}
