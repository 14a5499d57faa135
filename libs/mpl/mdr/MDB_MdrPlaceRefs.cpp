// Place references of directory items resolved to the string offsets of the
// names they stand for, through the lookups by map (sections 13 and 14) and
// the city table.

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

// Region index r in map m: its name from section 14.
int RegionLookupName(const MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t r, std::uint32_t* region) {
  if (!HasLookups(ctx, 14)) return MDB_FAIL;
  MDB_mdr_map_region_type found{};
  if (int st = Lookup(ctx, 14, map, r, &found)) return st;
  *region = found.string_or_label;
  return MDB_OK;
}

// City index c in map m: its name from section 13, and its region's.
int CityLookupNames(const MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t c, std::uint32_t* city, std::uint32_t* region) {
  if (!HasLookups(ctx, 13)) return MDB_FAIL;
  MDB_mdr_map_region_type found{};
  if (int st = Lookup(ctx, 13, map, c, &found)) return st;
  *city = found.string_or_label;
  if (found.country) return RegionLookupName(ctx, map, found.country, region);
  return MDB_OK;
}

int CityRecordNames(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* own, std::uint32_t* city,
                    std::uint32_t* region) {
  MDB_mdr_city_type record{};
  if (int st = MDB_mdr_read_city(ctx, &record, n)) return st;
  const std::uint32_t f = Flags(ctx, 5);
  if (!(f & 8) || !(f & 4)) return MDB_FAIL;
  *own = record.string;
  if (record.place == 0) return MDB_OK;
  if (record.place & 0x4000) return RegionLookupName(ctx, record.map, record.place & 0x3FFF, region);
  return CityLookupNames(ctx, record.map, record.place, city, region);
}

}  // namespace

int MDB_mdr_get_name_ref(const MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t reference, std::uint32_t* own,
                         std::uint32_t* city, std::uint32_t* region, int mode) {
  *own = *city = *region = 0;
  if (mode == 1) return CityRecordNames(ctx, reference, own, city, region);
  if (mode != 0) return MDB_FAIL;
  const std::uint32_t width = ((Flags(ctx, 11) >> 2) & 3) + 2;
  if (width > 4) return MDB_FAIL;
  const std::uint32_t top = 1u << (8 * width - 1);
  if (reference & top) {
    if (!(Flags(ctx, 11) & 0x10)) return MDB_FAIL;  // a city index the map itself would resolve
    return CityRecordNames(ctx, reference & ~top, own, city, region);
  }
  if (reference & 0x4000) return RegionLookupName(ctx, map, reference & 0x3FFF, region);
  if (reference) return CityLookupNames(ctx, map, reference, city, region);
  return MDB_OK;
}
