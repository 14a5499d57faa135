// Place references of directory items resolved to the names they stand
// for: string offsets through the lookups by map (sections 13 and 14) and
// the city table, or, where the directory holds no such names, the label
// offsets that the item's map gives.

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

struct LookupKey {
  const MDB_mdr_ctx* ctx;
  int section;
  std::uint32_t map, index;
  int status;
  MDB_mdr_map_region_type found;
};

// Orders the records of sections 13 and 14 by map number, then by their
// first index.
int CompareLookup(void* user, std::int32_t at) {
  auto* k = static_cast<LookupKey*>(user);
  MDB_mdr_map_region_type r{};
  std::uint32_t index = 0;
  if (k->section == 13) {
    k->status = MDB_mdr_read_map_region(k->ctx, &r, static_cast<std::uint32_t>(at) + 1);
    index = r.region;
  } else {
    MDB_mdr_map_country_type c{};
    k->status = MDB_mdr_read_map_country(k->ctx, &c, static_cast<std::uint32_t>(at) + 1);
    r.map = c.map;
    r.region = c.country;
    r.string_or_label = c.string_or_label;
    index = c.country;
  }
  if (k->status != MDB_OK) return 3;
  if (k->map == r.map && k->index == index) {
    k->found = r;
    return 0;
  }
  if (k->map != r.map) return k->map < r.map ? 1 : 2;
  return k->index < index ? 1 : 2;
}

int Lookup(const MDB_mdr_ctx* ctx, int section, std::uint32_t map, std::uint32_t index, MDB_mdr_map_region_type* out) {
  const std::uint32_t count = Count(ctx, section);
  if (count == 0 || count > 0x7FFFFFFF) return MDB_FAIL;
  LookupKey k{ctx, section, map, index, MDB_OK, {}};
  std::int32_t at = 0;
  const std::int32_t found = MDB_binary_search(CompareLookup, &k, 0, static_cast<std::int32_t>(count) - 1, &at);
  if (k.status != MDB_OK) return k.status;
  if (found <= 0) return MDB_ABSENT;
  // The search ends on the first match; read it again for its fields.
  CompareLookup(&k, at);
  if (k.status != MDB_OK) return k.status;
  *out = k.found;
  return MDB_OK;
}

bool HasLookups(const MDB_mdr_ctx* ctx, int section) { return ctx->sections[15].length && Count(ctx, section); }

// The directory, and whether the maps may be asked for the names it lacks.
struct Resolver {
  const MDB_mdr_ctx* ctx;
  bool askMaps;
};

// The map of a map number, opened as the directory's current map. Opening a
// map only replaces the directory's cache of its last map, which every
// reader of labels may do, so the resolution stays a reader of the
// directory.
int PlaceMap(const Resolver& r, std::uint32_t map, MDB_work_area_tag_type** out) {
  if (!r.askMaps) return MDB_FAIL;
  auto* cache = const_cast<MDB_mdr_ctx*>(r.ctx);
  if (int st = MDB_mdr_open_map(cache, map, 1)) return st;
  *out = cache->current_map;
  return MDB_OK;
}

// A place value of the map's own tables named by the map: a region (its
// name and its country's), or with bit 0x4000 a country.
int MapPlaceNames(const Resolver& r, std::uint32_t map, std::uint32_t value, std::uint32_t* city,
                  std::uint32_t* region) {
  MDB_work_area_tag_type* m = nullptr;
  if (int st = PlaceMap(r, map, &m)) return st;
  return MDB_lbl_resolve_place(m, value, city, region);
}

// City c of the map's own city table: its label (a city given by a point
// takes the point's), then its region or country named by the map.
int MapCityNames(const Resolver& r, std::uint32_t map, std::uint32_t c, std::uint32_t* own,
                 std::uint32_t* city, std::uint32_t* region) {
  MDB_work_area_tag_type* m = nullptr;
  if (int st = PlaceMap(r, map, &m)) return st;
  MDB_city_info_type info{};
  info.city = c;
  if (int st = MDB_get_city_info(m, &info, 0)) return st;
  *own = static_cast<std::uint32_t>(info.label);
  const std::uint32_t place = info.region ? static_cast<std::uint32_t>(info.region)
                              : info.country ? static_cast<std::uint32_t>(info.country) | 0x4000u
                                             : 0u;
  return MDB_lbl_resolve_place(m, place, city, region);
}

// Region index r in map m: its name from section 14, else from the map.
int RegionLookupName(const Resolver& r, std::uint32_t map, std::uint32_t index, std::uint32_t* region) {
  if (!HasLookups(r.ctx, 14)) {
    std::uint32_t none = 0;
    return MapPlaceNames(r, map, (index & 0x3FFF) | 0x4000, &none, region);
  }
  MDB_mdr_map_region_type found{};
  if (int st = Lookup(r.ctx, 14, map, index, &found)) return st;
  *region = found.string_or_label;
  return MDB_OK;
}

// City index c in map m: its name from section 13, and its region's; else
// both from the map, whose place tables hold 14-bit indexes.
int CityLookupNames(const Resolver& r, std::uint32_t map, std::uint32_t c, std::uint32_t* city,
                    std::uint32_t* region) {
  if (!HasLookups(r.ctx, 13)) {
    if (c > 0x3FFF) return MDB_FAIL;
    return MapPlaceNames(r, map, c, city, region);
  }
  MDB_mdr_map_region_type found{};
  if (int st = Lookup(r.ctx, 13, map, c, &found)) return st;
  *city = found.string_or_label;
  if (found.country) return RegionLookupName(r, map, found.country, region);
  return MDB_OK;
}

// The region or country record a city record refers to, as its index in
// the city's map, named as the map's other place values are; 3 when the
// map holds no part of it.
int ReferenceNames(const Resolver& r, std::uint32_t map, std::uint32_t reference, std::uint32_t* city,
                   std::uint32_t* region) {
  if (Count(r.ctx, 28)) {
    std::uint32_t first = 0, count = 0;
    if (int st = MDB_mdr_region_map_run(r.ctx, reference, &first, &count)) return st;
    std::int32_t index = -1;
    if (int st = MDB_mdr_find_in_map(r.ctx, map, first, count, &index, 9, nullptr, nullptr, nullptr)) return st;
    if (index <= 0) return MDB_ABSENT;
    return CityLookupNames(r, map, static_cast<std::uint32_t>(index), city, region);
  }
  MDB_mdr_map_country_type* list = nullptr;
  std::uint32_t count = 0;
  if (int st = MDB_mdr_country_maps(r.ctx, reference, &list, &count)) return st;
  std::uint32_t first = 0, last = 0;
  const int found = MDB_mdr_find_map_run(list, count, map, &first, &last);
  const std::uint32_t index = found == MDB_OK ? list[first].country : 0;
  void* block = list;
  MDB_free(&block);
  if (index == 0) return MDB_ABSENT;
  return RegionLookupName(r, map, index, region);
}

int CityRecordNames(const Resolver& r, std::uint32_t n, std::uint32_t* own, std::uint32_t* city,
                    std::uint32_t* region) {
  MDB_mdr_city_type record{};
  if (int st = MDB_mdr_read_city(r.ctx, &record, n)) return st;
  const std::uint32_t f = Flags(r.ctx, 5);
  if ((f & 8) && (f & 4)) {
    *own = record.string;
    if (record.place == 0) return MDB_OK;
    if (record.place & 0x4000) return RegionLookupName(r, record.map, record.place & 0x3FFF, region);
    return CityLookupNames(r, record.map, record.place, city, region);
  }
  // Without the directory's own names the city's map names it; even a
  // record's own label is an offset into its map's labels.
  if (!r.askMaps) return MDB_FAIL;
  if (!record.index_flag) return MapCityNames(r, record.map, record.index, own, city, region);
  // A record with the index flag stands for no city of the map's table:
  // its own name is its label, its place the region or country it names.
  *own = record.label & 0x3FFFFF;
  if (!(f & 0x400)) return MDB_FAIL;
  if (record.reference == 0) return MDB_OK;
  return ReferenceNames(r, record.map, record.reference, city, region);
}

int NameRefs(const Resolver& r, std::uint32_t map, std::uint32_t reference, std::uint32_t* own, std::uint32_t* city,
             std::uint32_t* region, int mode) {
  *own = *city = *region = 0;
  if (mode == 1) return CityRecordNames(r, reference, own, city, region);
  if (mode != 0) return MDB_FAIL;
  const std::uint32_t width = ((Flags(r.ctx, 11) >> 2) & 3) + 2;
  if (width > 4) return MDB_FAIL;
  const std::uint32_t top = 1u << (8 * width - 1);
  if (reference & top) {
    if (Flags(r.ctx, 11) & 0x10) return CityRecordNames(r, reference & ~top, own, city, region);
    return MapCityNames(r, map, reference & ~top, own, city, region);
  }
  if (reference & 0x4000) return RegionLookupName(r, map, reference & 0x3FFF, region);
  if (reference) return CityLookupNames(r, map, reference, city, region);
  return MDB_OK;
}

}  // namespace

int MDB_mdr_get_name_ref(const MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t reference, std::uint32_t* own,
                         std::uint32_t* city, std::uint32_t* region, int mode) {
  return NameRefs(Resolver{ctx, true}, map, reference, own, city, region, mode);
}

int MDB_mdr_get_directory_name_ref(const MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t reference,
                                   std::uint32_t* own, std::uint32_t* city, std::uint32_t* region, int mode) {
  return NameRefs(Resolver{ctx, false}, map, reference, own, city, region, mode);
}
