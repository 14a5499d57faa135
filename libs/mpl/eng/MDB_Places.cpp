// Countries, regions and cities of the LBL subfile with their language
// groups, highway and map records, exit services, and the city name search.
//
// A country's trailing reference takes the fewest bytes that hold the
// country table's record count. A city given by a label has no position of
// its own: a search hit of such a city carries its label and the position
// (0, 0). The city walk of a search makes at most one lap over its range.

#include <algorithm>
#include <cstring>

#include "mpl/MPL_LabelServices.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

MDB_place_type Place(std::uint32_t number, std::uint8_t kind) {
  MDB_place_type p{};
  p.number = number;
  p.kind = kind;
  return p;
}

// Counts up to 255 give one byte, 256 gives two and 65536 gives three.
std::uint32_t WidthOfCount(std::uint32_t count) {
  return count < 0x100 ? 1 : count < 0x10000 ? 2 : count < 0x1000000 ? 3 : 4;
}

// Kinds without a table give null. The record reader turns that into a failure, and the group
// walks take it as a table of no records.
const MDB_lbl_section_type* TableOf(const MDB_lbl_info_type& lbl, std::uint8_t kind) {
  switch (kind) {
    case MDB_PLACE_CITY: return &lbl.city;
    case MDB_PLACE_REGION: return &lbl.region;
    case MDB_PLACE_COUNTRY: return &lbl.country;
    default: return nullptr;
  }
}

// Record n (1-based) of a table, at most `want` bytes of it; the bytes
// beyond the record size read 0.
int ReadRecordBytes(const MDB_work_area_tag_type* ctx, const MDB_lbl_section_type& t, std::uint32_t n,
                    std::uint8_t* out, std::uint32_t want) {
  std::memset(out, 0, want);
  // Record 0 must be refused here, since n - 1 would wrap to a huge index. The buffer is already
  // cleared, so it holds zeros in this case too.
  if (n == 0 || n > t.count) return MDB_ABSENT;
  return MDB_file_read(ctx->lbl.file, std::int64_t{t.offset} + std::int64_t{n - 1} * t.record_size, out,
                       std::min<std::uint32_t>(want, t.record_size));
}

// The label of a city given by its point.
int PointLabel(MDB_work_area_tag_type* ctx, std::int32_t id, std::int32_t* label) {
  // The point's own label is used if it has one, otherwise that of its POI record. A missing POI
  // label is not an error, so callers test the label for -1 as well as the status.
  MDB_point_type p{};
  p.id = static_cast<std::uint32_t>(id);
  if (int st = MDB_get_point(ctx, &p, nullptr)) return st;
  *label = p.label;
  if (p.label == -1) {
    const int st = MDB_lbl_poi_label(ctx, p.info, label);
    if (st != MDB_OK && st != MDB_ABSENT) return st;
  }
  return MDB_OK;
}

// The place of a kind in a language: 0xFF as stored, 0 the user's.
int InLanguage(MDB_work_area_tag_type* ctx, MDB_place_type* place, std::uint8_t language) {
  if (language == 0xFF) return MDB_OK;
  return MDB_place_in_language(ctx, place, language);
}

}  // namespace

// Needs number and kind set and fills the rest from the table record. The option byte tells which
// optional fields the records carry, and each case checks that the record is long enough before it
// decodes.
int MDB_read_place(MDB_work_area_tag_type* ctx, MDB_place_type* place) {
  const MDB_lbl_info_type& lbl = ctx->lbl;
  const MDB_lbl_section_type* t = TableOf(lbl, place->kind);
  if (!t) return MDB_FAIL;
  // MDB_city_places passes a region's full 16-bit reference as the country number, so the upper
  // two bits are dropped here.
  const std::uint32_t number = place->kind == MDB_PLACE_COUNTRY ? place->number & 0x3FFF : place->number;
  std::uint8_t b[16];
  if (int st = ReadRecordBytes(ctx, *t, number, b, sizeof b)) return st;
  // A place may be reused for another record, so fields that this record does not carry must not
  // keep old values.
  place->group_bits = place->language = place->group_position = 0;
  place->reference = -1;
  place->information = 0;
  const std::uint8_t option = lbl.option;
  switch (place->kind) {
    case MDB_PLACE_COUNTRY: {
      const std::uint32_t w = WidthOfCount(t->count);
      // With 300 countries the reference takes two bytes, so a record with both optional fields
      // needs 3 + 1 + 2 = 6 bytes.
      const std::uint32_t need = 3 + ((option & 8) ? 1 : 0) + ((option & 0x10) ? w : 0);
      if (need > t->record_size) return MDB_FAIL;
      const std::uint32_t v = U24(b);
      // The 24-bit value holds a 22-bit label with the group position in the two bits above it.
      // 0x800123 gives label 0x123 and position 2.
      place->label = static_cast<std::int32_t>(v & 0x3FFFFF);
      place->group_position = static_cast<std::uint8_t>(v >> 22);
      std::uint32_t at = 3;
      if (option & 8) {
        place->language = b[at] & 0x3F;
        place->group_bits = b[at] >> 6;
        ++at;
      }
      // The reference is stored plus one, so a stored 0 becomes -1, no reference.
      if (option & 0x10) place->reference = static_cast<std::int32_t>(MDB_le_unsigned(b + at, w)) - 1;
      return MDB_OK;
    }
    case MDB_PLACE_REGION: {
      if (5u + ((option & 4) ? 1 : 0) > t->record_size) return MDB_FAIL;
      // For a region the reference is the number of its country.
      place->reference = U16(b);
      const std::uint32_t v = U24(b + 2);
      place->label = static_cast<std::int32_t>(v & 0x3FFFFF);
      place->group_position = static_cast<std::uint8_t>(v >> 22);
      if (option & 4) {
        place->language = b[5] & 0x3F;
        place->group_bits = b[5] >> 6;
      }
      return MDB_OK;
    }
    default: {
      if (5u + ((option & 1) ? 2 : 0) > t->record_size) return MDB_FAIL;
      const std::uint32_t info = U16(b + 3);
      // Without the extension word ext is 0, which also makes the group position 0: the city then
      // belongs to no language group.
      const std::uint32_t ext = (option & 1) ? U16(b + 5) : 0;
      if (ext & 0x1000) return MDB_FAIL;
      place->information = info & ~0x8000u;
      place->language = ext & 0x3F;
      place->group_bits = (ext >> 6) & 3;
      place->group_position = static_cast<std::uint8_t>(ext >> 14);
      // Bit 15 says that the first three bytes name a map point and not a label. It is a format
      // switch, so it is masked out of the information value above.
      if (info & 0x8000) {
        // The point number has 12 bits, the low eight from byte 0 and the rest from bits 8-11 of
        // the extension word. Byte 0 = 0x2A, extension 0x0300 and a 16-bit word of 0x0105 give
        // reference 0x0105032A.
        const std::uint32_t point = b[0] | (((ext >> 8) & 0xF) << 8);
        place->label = -1;
        place->reference = static_cast<std::int32_t>((std::uint32_t{U16(b + 1)} << 16) | point |
                                                     ((ext & 0x2000) ? MDB_ID_EXTENDED : 0));
      } else {
        place->label = static_cast<std::int32_t>(U24(b) & 0x3FFFFF);
      }
      return MDB_OK;
    }
  }
}

// The members of a language group are neighbouring records. Position 0 means no group, 1 the first
// member and 3 the last, and a step past either end is MDB_ABSENT. The caller's place changes only
// when the step succeeds.
int MDB_step_place(MDB_work_area_tag_type* ctx, MDB_place_type* place, std::uint8_t forward) {
  if (place->group_position == 0) return MDB_ABSENT;
  if (forward ? place->group_position == 3 : place->group_position == 1) return MDB_ABSENT;
  MDB_place_type next = *place;
  next.number = forward ? place->number + 1 : place->number - 1;
  if (int st = MDB_read_place(ctx, &next)) return st;
  *place = next;
  return MDB_OK;
}

int MDB_group_end(MDB_work_area_tag_type* ctx, MDB_place_type* place, std::uint8_t to_first) {
  const MDB_lbl_section_type* t = TableOf(ctx->lbl, place->kind);
  const std::uint32_t most = t ? t->count : 0;
  // The table's record count bounds the walk, so a group with no marked end cannot keep it going.
  // The table's edge also reads as absent and ends the walk normally.
  for (std::uint32_t i = 0; i < most; ++i) {
    const int st = MDB_step_place(ctx, place, to_first ? 0 : 1);
    if (st == MDB_ABSENT) return MDB_OK;
    if (st) return st;
  }
  return MDB_OK;
}

// Works on a copy, because the given place may be any member of its group: it goes back to the
// first one and then forward until the language matches. If none matches, the result is MDB_OK
// with the place left as given, so callers fall back to the stored name.
int MDB_place_in_language(MDB_work_area_tag_type* ctx, MDB_place_type* place, std::uint8_t language) {
  const std::uint8_t wanted = language ? language : MDB_get_language();
  MDB_place_type p = *place;
  if (int st = MDB_group_end(ctx, &p, 1)) return st;
  const MDB_lbl_section_type* t = TableOf(ctx->lbl, p.kind);
  for (std::uint32_t i = 0; t && i < t->count; ++i) {
    if (p.language == wanted) {
      *place = p;
      return MDB_OK;
    }
    const int st = MDB_step_place(ctx, &p, 1);
    if (st == MDB_ABSENT) break;
    if (st) return st;
  }
  return MDB_OK;
}

int MDB_city_places(MDB_work_area_tag_type* ctx, std::uint32_t city, std::uint32_t* information,
                    std::int32_t* city_label, std::int32_t* region_label, std::int32_t* country_label,
                    std::uint8_t language) {
  // All labels start at -1, so a level that the city does not have, or that is not reached because
  // of a failure, reads as no label. Each output pointer may be null.
  for (std::int32_t* l : {city_label, region_label, country_label})
    if (l) *l = -1;
  MDB_place_type c = Place(city, MDB_PLACE_CITY);
  if (int st = MDB_read_place(ctx, &c)) return st;
  if (int st = InLanguage(ctx, &c, language)) return st;
  if (information) *information = c.information;
  if (city_label) *city_label = c.label;
  std::uint32_t countryNumber = 0;
  // Bit 14 tells what the low 14 bits mean. 0x4005 is country 5 directly, with no region; 0x0005
  // is region 5, whose own record then gives the country.
  if (c.information & 0x4000) {
    countryNumber = c.information & 0x3FFF;
  } else if (c.information & 0x3FFF) {
    MDB_place_type r = Place(c.information & 0x3FFF, MDB_PLACE_REGION);
    if (int st = MDB_read_place(ctx, &r)) return st;
    if (int st = InLanguage(ctx, &r, language)) return st;
    if (region_label) *region_label = r.label;
    countryNumber = static_cast<std::uint32_t>(r.reference);
  }
  // Number 0 means that neither the city nor its region names a country, and the call still
  // succeeds.
  if (countryNumber) {
    MDB_place_type k = Place(countryNumber, MDB_PLACE_COUNTRY);
    if (int st = MDB_read_place(ctx, &k)) return st;
    if (int st = InLanguage(ctx, &k, language)) return st;
    if (country_label) *country_label = k.label;
  }
  return MDB_OK;
}

// Decodes up to 46 bytes at fixed places. A shorter record is accepted and its missing fields come
// out as 0.
int MDB_read_map_record(MDB_work_area_tag_type* ctx, MDB_map_record_type* r) {
  const MDB_lbl_section_type& s = ctx->lbl.section208;
  std::uint8_t b[46];
  if (r->number == 0 || s.count == 0 || r->number > s.count) return MDB_ABSENT;
  if (int st = ReadRecordBytes(ctx, s, r->number, b, sizeof b)) return st;
  r->value2 = b[0] & 3;
  r->code = (b[0] >> 2) & 3;
  r->label1 = static_cast<std::int32_t>(U24(b + 1) & 0x3FFFFF);
  r->label2 = static_cast<std::int32_t>(U24(b + 4) & 0x3FFFFF);
  for (int i = 0; i < 6; ++i) r->values[i] = MapUnits24(b + 7 + 3 * i);
  r->byte25 = b[25];
  r->value29 = U24(b + 29) & 0x3FFFFF;
  r->value32 = U24(b + 32) & 0x3FFFFF;
  for (int i = 0; i < 3; ++i) {
    // Each date is packed in 16 bits, twelve low and four high, so 0x67E8 splits into 2024 and 6.
    // The third field is set to 1, as no day is stored here.
    const std::uint16_t d = U16(b + 35 + 2 * i);
    r->dates[i] = MDB_date_type{static_cast<std::uint16_t>(d & 0xFFF), static_cast<std::uint8_t>(d >> 12), 1, 0, 0, 0};
  }
  // Only the third date has a day of its own, in byte 41, which counts from 0 when bit 0 of the
  // section flags is set.
  r->dates[2].day = static_cast<std::uint8_t>(b[41] + ((s.flags & 1) ? 1 : 0));
  r->byte42 = b[42];
  r->value43 = U24(b + 43);
  return MDB_OK;
}

// A highway stores only its first entry, so the count comes from where the next highway starts.
// First entry 10 with a successor at 14 gives 4 entries.
int MDB_read_highway(MDB_work_area_tag_type* ctx, MDB_highway_type* h) {
  const MDB_lbl_section_type& t = ctx->lbl.highway;
  if (h->number <= 0 || static_cast<std::uint32_t>(h->number) > t.count) return MDB_ABSENT;
  if (t.record_size < 6) return MDB_FAIL;
  const auto n = static_cast<std::uint32_t>(h->number);
  std::uint8_t b[6], next[6];
  if (int st = ReadRecordBytes(ctx, t, n, b, 6)) return st;
  h->label = static_cast<std::int32_t>(U24(b) & 0x3FFFFF);
  h->first = U24(b + 3) & 0x3FFFFF;
  std::uint64_t end = 0;
  if (n < t.count) {
    if (int st = ReadRecordBytes(ctx, t, n + 1, next, 6)) return st;
    end = U24(next + 3) & 0x3FFFFF;
  } else {
    // The last highway has no successor and runs to the end of the data table. Entries count from
    // 1, hence the extra one: first entry 10 in a table of 12 gives 3.
    end = std::uint64_t{ctx->lbl.highway_data.count} + 1;
  }
  // A successor that starts before this highway gives it no entries.
  if (end < h->first) return MDB_FAIL;
  h->count = static_cast<std::uint32_t>(end - h->first);
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Exit services and city lookups
// ---------------------------------------------------------------------------

int MDB_count_exit_services(MDB_work_area_tag_type* ctx, std::uint32_t first, std::uint16_t* count) {
  const MDB_lbl_section_type& t = ctx->lbl.exits;
  *count = 1;
  // The count is already 1 at this point, and it keeps that value when the call is refused here or
  // a read fails later.
  if (first == 0 || first > t.count || t.record_size < 3) return MDB_ABSENT;
  std::uint16_t n = 0;
  // The services of one exit are consecutive records, and the last has bit 7 of its third byte
  // set. Starting at 7 with the mark in record 9 gives 3. The end of the table also ends the list,
  // and the count stops at 0xFFFF so that it cannot wrap.
  for (std::uint32_t e = first; e <= t.count && n < 0xFFFF; ++e) {
    std::uint8_t b[3];
    if (int st = ReadRecordBytes(ctx, t, e, b, 3)) return st;
    ++n;
    if (b[2] & 0x80) break;
  }
  *count = n;
  return MDB_OK;
}

int MDB_read_exit_service(MDB_work_area_tag_type* ctx, MDB_ex_srvc_type* s) {
  const MDB_lbl_section_type& t = ctx->lbl.exits;
  if (s->entry == 0 || s->entry > t.count) return MDB_ABSENT;
  // Bit 1 of the table flags, when clear, means that each record has a fifth byte.
  const bool extra = !(t.flags & 2);
  if (t.record_size < (extra ? 5 : 4)) return MDB_FAIL;
  std::uint8_t b[5];
  if (int st = ReadRecordBytes(ctx, t, s->entry, b, 5)) return st;
  s->label = static_cast<std::int32_t>(U24(b) & 0x3FFFFF);
  // One byte holds both values: 0x65 gives code 5 and class 3.
  s->code = b[3] & 0x1F;
  s->service_class = b[3] >> 5;
  s->extra = extra ? b[4] : 0;
  return MDB_OK;
}

// Returns numbers where MDB_city_places returns labels, so no language is involved. The region
// stays 0 for a city that names its country directly, and both stay 0 when it names neither.
int MDB_city_region_country(MDB_work_area_tag_type* ctx, std::uint32_t city, std::uint16_t* region,
                            std::uint16_t* country) {
  *region = *country = 0;
  MDB_place_type c = Place(city, MDB_PLACE_CITY);
  if (int st = MDB_read_place(ctx, &c)) return st;
  if (c.information & 0x4000) {
    *country = static_cast<std::uint16_t>(c.information & 0x3FFF);
    return MDB_OK;
  }
  *region = static_cast<std::uint16_t>(c.information & 0x3FFF);
  if (*region == 0) return MDB_OK;
  MDB_place_type r = Place(*region, MDB_PLACE_REGION);
  if (int st = MDB_read_place(ctx, &r)) return st;
  *country = static_cast<std::uint16_t>(r.reference);
  return MDB_OK;
}

int MDB_get_city_info(MDB_work_area_tag_type* ctx, MDB_city_info_type* info, std::uint8_t all_languages) {
  info->point = info->label = -1;
  info->region = info->country = 0;
  MDB_place_type c = Place(info->city, MDB_PLACE_CITY);
  if (int st = MDB_read_place(ctx, &c)) return st;
  info->label = c.label;
  info->point = c.reference;
  std::uint16_t region = 0, country = 0;
  if (all_languages) {
    std::int32_t regionLabel = -1, countryLabel = -1, cityLabel = -1;
    if (int st = MDB_city_places(ctx, info->city, nullptr, &cityLabel, &regionLabel, &countryLabel, 0xFF)) return st;
  }
  if (int st = MDB_city_region_country(ctx, info->city, &region, &country)) return st;
  info->region = region;
  info->country = country;
  // A city given by its point stores no label, so its name is looked up through the point.
  if (info->label == -1 && info->point != -1)
    if (int st = PointLabel(ctx, info->point, &info->label)) return st;
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// City name search
// ---------------------------------------------------------------------------

namespace {

// The name of city k (0-based) in the search's language, narrow.
int CityName(MDB_work_area_tag_type* ctx, MDB_city_search_type* s, std::uint32_t k, MDB_place_type* city,
             char* text, std::uint32_t size) {
  // The text is emptied first, so a failure or a city without a label leaves an empty string, not
  // old contents.
  text[0] = 0;
  *city = Place(k + 1, MDB_PLACE_CITY);
  if (int st = MDB_read_place(ctx, city)) return st;
  // Every member of a language group is named by the group's first record, or by the member in the
  // search's language if one is set. All members therefore compare alike.
  if (int st = MDB_group_end(ctx, city, 1)) return st;
  if (s->language)
    if (int st = MDB_place_in_language(ctx, city, s->language)) return st;
  s->last = k;
  std::int32_t label = city->label;
  if (label == -1 && city->reference != -1)
    if (int st = PointLabel(ctx, city->reference, &label)) return st;
  // A city without any label is not an error: it takes part in the search with an empty name.
  if (label == -1) return MDB_OK;
  return MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(label), text, size, MDB_TXT_NARROW, nullptr);
}

// The region and country of a city record.
void CityPlace(MDB_work_area_tag_type* ctx, const MDB_place_type& city, std::int32_t* region, std::int32_t* country) {
  *region = *country = -1;
  if (city.information & 0x4000) {
    *country = static_cast<std::int32_t>(city.information & 0x3FFF);
    return;
  }
  *region = static_cast<std::int32_t>(city.information & 0x3FFF);
  MDB_place_type r = Place(static_cast<std::uint32_t>(*region), MDB_PLACE_REGION);
  // The country stays -1 if the city has no region or its region cannot be read. That shows up as
  // a mismatch in the comparison, not as a failure.
  if (*region && MDB_read_place(ctx, &r) == MDB_OK) *country = r.reference;
}

// -1 when the search name sorts before city k, 1 after, 0 equal (over
// `length` elements, then the restriction); 2 for a read failure.
int CompareCity(MDB_work_area_tag_type* ctx, MDB_city_search_type* s, std::uint32_t k, std::uint32_t length,
                bool restrict) {
  char text[152];
  MDB_place_type city{};
  // Two lies outside the ordering results -1, 0 and 1, so a read failure cannot pass for a match
  // or a direction.
  if (CityName(ctx, s, k, &city, text, sizeof text)) return 2;
  const int c = MDB_srt_strncmp(&ctx->srt, s->name, text, length, 0);
  if (c || !restrict) return c;
  std::int32_t region = -1, country = -1;
  CityPlace(ctx, city, &region, &country);
  // Among equal names the region number decides, with the same sign convention as the name: a city
  // in a lower region gives 1, as the search key sorts after it.
  if (s->region != -1) return region == s->region ? 0 : (region < s->region ? 1 : -1);
  if (s->country != -1) {
    // Countries are compared directly if the country has no regions or the city names its country
    // itself.
    if (s->regions == 0 || region == -1) return country == s->country ? 0 : (country < s->country ? 1 : -1);
    const auto first = static_cast<std::int32_t>(s->first_region);
    // The country is matched as a range of region numbers. With first region 5 and 3 regions, 5 to
    // 7 match, 4 gives 1 and 8 gives -1.
    if (region >= first && region < first + s->regions) return 0;
    return region < first ? 1 : -1;
  }
  return 0;
}

// Carries the comparison's settings through the search's untyped data pointer. MDB_first_city
// searches twice with one instance and changes length and restrict in between.
struct CitySearchCall {
  MDB_work_area_tag_type* ctx;
  MDB_city_search_type* s;
  std::uint32_t length;
  bool restrict;
  // The binary search hands back only a number of hits, so a read failure is noted here and must
  // be tested before the hits are used.
  bool failed;
};

int CompareForSearch(void* data, std::int32_t index) {
  auto* c = static_cast<CitySearchCall*>(data);
  const int r = CompareCity(c->ctx, c->s, static_cast<std::uint32_t>(index), c->length, c->restrict);
  if (r == 2) {
    c->failed = true;
    return 3;
  }
  // Translates the sign into the search's own codes: 0 equal, 1 when the name sorts before the
  // city, 2 when it sorts after.
  return r == 0 ? 0 : r < 0 ? 1 : 2;
}

bool Stopped(MDB_work_area_tag_type* ctx) {
  // Without a progress callback a search is never stopped; with one, a zero return stops it.
  return ctx->search.progress && !ctx->search.progress(0, 0, ctx->search.progress_data);
}

// Fills the state's point record from city k.
int Hit(MDB_work_area_tag_type* ctx, MDB_city_search_type* s, std::uint32_t k) {
  MDB_place_type city = Place(k + 1, MDB_PLACE_CITY);
  if (int st = MDB_read_place(ctx, &city)) return st;
  // The position is kept even if the caller gave no point record, because MDB_next_city continues
  // from it.
  s->position = k;
  if (!s->point) return MDB_OK;
  if (city.reference != -1) {
    s->point->id = static_cast<std::uint32_t>(city.reference);
    // The old label and info are cleared, so the lookup goes by the id alone.
    s->point->label = -1;
    s->point->info = -1;
    return MDB_get_point(ctx, s->point, nullptr);
  }
  *s->point = MDB_point_type{};
  s->point->label = city.label;
  s->point->info = -1;
  return MDB_OK;
}

// Walks from `from` through the range (one lap at most) to the first match.
int Walk(MDB_work_area_tag_type* ctx, MDB_city_search_type* s, std::uint32_t from, bool backward) {
  const std::uint32_t lo = s->range_start, hi = s->range_end;
  // The range is inclusive at both ends, so 10 to 14 spans 5 cities.
  const std::uint32_t span = hi - lo + 1;
  const bool wrap = ((s->mode >> 3) & 7) == 1;
  std::uint32_t k = from;
  // The number of visited cities lives in the search state and carries over to later calls, so all
  // of them together make one lap, not one each.
  for (; s->visited < span; ++s->visited) {
    // Catches a start or a step outside the range on either side. With wrapping on and a range of
    // 10 to 14, 15 becomes 10 and 9 becomes 14.
    if (k < lo || k > hi) {
      if (!wrap) return MDB_ABSENT;
      k = k < lo ? hi : lo;
    }
    const int c = CompareCity(ctx, s, k, s->length, s->region != -1 || s->country != -1);
    if (c == 2) return MDB_FAIL;
    if (c == 0) {
      MDB_place_type city = Place(k + 1, MDB_PLACE_CITY);
      if (MDB_read_place(ctx, &city)) return MDB_FAIL;
      if (!s->language || city.label == -1) {
        // Returning skips the loop's own increment, so the city just found is counted here.
        ++s->visited;
        return Hit(ctx, s, k);
      }
    }
    if (Stopped(ctx)) return MDB_STOPPED;
    if (backward) {
      // City 0 needs its own case, because k is unsigned and stepping below it would wrap to the
      // largest value.
      if (k == 0 && !wrap) return MDB_ABSENT;
      k = k == 0 ? hi : k - 1;
    } else {
      k = k + 1;
    }
  }
  return MDB_ABSENT;
}

}  // namespace

// Sets up the state, optionally narrows the range by a name prefix, finds the matching block by
// binary search and then walks to the first hit. The caller sets mode, prefix and point in the
// state beforehand; mode bits 0-1 are the direction, bit 2 picks the last match and bits 3-5 say
// what happens at the range's end.
int MDB_first_city(MDB_work_area_tag_type* ctx, const char* name, std::uint8_t language, std::int32_t country,
                   std::int32_t region, MDB_city_search_type* s, std::uint32_t* count) {
  if (count) *count = 0;
  const MDB_lbl_info_type& lbl = ctx->lbl;
  std::strncpy(s->name, name, sizeof s->name - 1);
  // strncpy adds no terminator when the name fills the buffer.
  s->name[sizeof s->name - 1] = 0;
  s->language = language;
  s->count = lbl.city.count;
  s->country = country;
  s->region = region;
  s->regions = 0;
  s->first_region = 0;
  s->visited = 0;
  s->walked = 0;
  // An empty table must end here, as the range end is the count less one. A language can only be
  // asked for if the option byte has bit 1 set.
  if ((language && !(lbl.option & 2)) || s->count == 0) return MDB_ABSENT;
  // A trailing 0x01 is not part of the name.
  std::size_t n = std::strlen(s->name);
  if (n && s->name[n - 1] == 0x01) s->name[--n] = 0;
  s->length = static_cast<std::uint16_t>(MDB_srt_element_count(&ctx->srt, s->name, nullptr));
  const std::uint32_t direction = s->mode & 3;
  s->range_start = 0;
  s->range_end = s->count - 1;
  CitySearchCall call{ctx, s, 0, false, false};
  if (s->prefix >= 2 && direction != 0) {
    // The prefix never exceeds the name's own length. For a prefix of 4 and a name of 6 elements,
    // direction 3 compares four elements and the others three.
    call.length = std::min<std::uint32_t>(direction == 3 ? s->prefix : s->prefix - 1u, s->length);
    std::int32_t at = 0;
    const std::int32_t hits = MDB_binary_search(CompareForSearch, &call, 0, static_cast<std::int32_t>(s->count - 1), &at);
    if (call.failed) return MDB_FAIL;
    if (hits == 0) return MDB_ABSENT;
    // The hits form one block starting at the returned index, so index 120 with 30 hits gives the
    // range 120 to 149.
    s->range_start = static_cast<std::uint32_t>(at);
    s->range_end = static_cast<std::uint32_t>(at + hits - 1);
  }
  if (Stopped(ctx)) return MDB_STOPPED;
  if (region != -1) {
    MDB_place_type r = Place(static_cast<std::uint32_t>(region), MDB_PLACE_REGION);
    if (int st = MDB_read_place(ctx, &r)) return st;
    // The region's own country replaces the one passed in.
    s->country = r.reference;
    s->regions = 0xFFFF;
  } else if (country != -1) {
    // The country's regions are consecutive in the region table.
    for (std::uint32_t k = 1; k <= lbl.region.count; ++k) {
      MDB_place_type r = Place(k, MDB_PLACE_REGION);
      if (int st = MDB_read_place(ctx, &r)) return st;
      if (r.reference == country) {
        // Regions count from 1, so 0 can stand for none found yet. The first region of another
        // country after the run ends the scan.
        if (!s->first_region) s->first_region = k;
        ++s->regions;
      } else if (s->first_region) {
        break;
      }
    }
  }
  // The second search uses the whole name and the region or country limits, within the range left
  // by the prefix.
  call.length = s->length;
  call.restrict = region != -1 || country != -1;
  std::int32_t at = 0;
  const std::int32_t hits = MDB_binary_search(CompareForSearch, &call, static_cast<std::int32_t>(s->range_start),
                                              static_cast<std::int32_t>(s->range_end), &at);
  if (call.failed) return MDB_FAIL;
  if (count) *count = static_cast<std::uint32_t>(hits);
  std::uint32_t pos = static_cast<std::uint32_t>(at);
  // With the block at 40 and 3 hits, the start is 40, or 42 when the last match is wanted.
  if ((s->mode & 4) && hits > 0) pos = static_cast<std::uint32_t>(at + hits - 1);
  // Directions 1 and 3 start behind the block and direction 2 in front of it, so a block at 40
  // with 3 hits gives 43 or 39. Direction 0 starts on the block itself.
  if (direction == 1 || direction == 3) pos += static_cast<std::uint32_t>(hits);
  if (direction == 2) pos = pos == 0 ? s->range_end + 1 : pos - 1;
  // The steps above can leave the range on either side; position 0 going backward was set to one
  // past the end and becomes the last city here.
  if (pos < s->range_start || pos > s->range_end) pos = std::clamp(pos, s->range_start, s->range_end);
  if (Stopped(ctx)) return MDB_STOPPED;
  // Set before the walk, so MDB_next_city accepts the state even if this walk finds nothing.
  s->walked = 1;
  int st = Walk(ctx, s, pos, direction == 2);
  // With end mode 0 a directed walk that found nothing is repeated the other way from the same
  // start. The visited count must be reset, or the second walk could end early.
  if (st == MDB_ABSENT && ((s->mode >> 3) & 7) == 0 && direction != 0) {
    s->visited = 0;
    st = Walk(ctx, s, pos, direction != 2);
  }
  return st;
}

// Continues from the last hit with the settings and visited count in the state, so a completed
// MDB_first_city must come first. A forward start may lie one past the range, which the walk
// resolves by wrapping or reporting absent.
int MDB_next_city(MDB_work_area_tag_type* ctx, MDB_city_search_type* s) {
  if (!s->walked || s->count == 0) return MDB_ABSENT;
  const bool backward = (s->mode & 3) == 2;
  if (backward && s->position == 0 && ((s->mode >> 3) & 7) != 1) return MDB_ABSENT;
  const std::uint32_t from = backward ? (s->position == 0 ? s->range_end : s->position - 1) : s->position + 1;
  return Walk(ctx, s, from, backward);
}
