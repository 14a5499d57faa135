// Auxiliary records of marine objects, their light records and clearance
// records, all at RGN file positions that the objects' flag records name,
// and the extended value of a point.
//
// A reference comes from the map file, so each record is checked to lie
// wholly inside the RGN subfile before a byte of it is used; a record that
// does not reads as status 1 and leaves the output zero.

#include <cstring>

#include "mpl/MDB_pub_light.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

bool AuxMissing(std::uint32_t reference) { return reference == 0 || reference == 0xFFFFFFFFu; }

// Reads n bytes at `at` only when all of them lie inside the RGN subfile.
int AuxReadInside(MDB_work_area_tag_type* ctx, std::uint64_t at, std::uint8_t* out, std::uint32_t n) {
  const std::int64_t size = MDB_file_size(ctx->rgn.file);
  if (size < 0 || at + n > static_cast<std::uint64_t>(size)) return MDB_FAIL;
  return MDB_file_read(ctx->rgn.file, static_cast<std::int64_t>(at), out, n);
}

// One light record into the light fields of a record of kind 7.
void AuxUnpackLight(const std::uint8_t* b, MDB_aux_info_type* light) {
  light->colour = b[0];
  light->range = b[1];
  light->sectors = U32(b + 2);
  light->nibbles = 0;
  light->flash_count = b[6];
  light->flash = U32(b + 7);
}

}  // namespace

int MDB_read_aux_info(MDB_work_area_tag_type* ctx, std::uint32_t reference, MDB_aux_info_type* aux) {
  *aux = MDB_aux_info_type{};
  if (!ctx || AuxMissing(reference)) return MDB_FAIL;
  std::uint8_t h[MDB_AUX_HEAD_SIZE];
  if (int st = AuxReadInside(ctx, reference, h, sizeof h)) return st;
  const std::uint8_t lights = h[1];
  if (lights > MDB_AUX_MOST_LIGHTS) return MDB_FAIL;
  // The light table must be there too: a cursor over it reads no further.
  std::uint8_t first[MDB_AUX_LIGHT_SIZE] = {};
  const std::uint64_t table = std::uint64_t{reference} + MDB_AUX_HEAD_SIZE;
  if (lights > 0) {
    const std::int64_t size = MDB_file_size(ctx->rgn.file);
    if (size < 0 || table + std::uint64_t{lights} * MDB_AUX_LIGHT_SIZE > static_cast<std::uint64_t>(size))
      return MDB_FAIL;
    if (int st = AuxReadInside(ctx, table, first, sizeof first)) return st;
  }
  MDB_aux_info_type r{};
  r.kind = h[0];
  r.lights = lights;
  r.first_light = static_cast<std::uint32_t>(table);
  r.pattern = h[2];
  r.colour_code = h[3];
  r.topmark = h[4];
  r.flag = h[5];
  r.shape = h[6];
  r.unit = h[7];
  r.flags = U16(h + 8);
  r.value_kind = h[10];
  r.second_unit = h[11];
  r.value = S32(h + 12);
  if (lights > 0) AuxUnpackLight(first, &r);
  *aux = r;
  return MDB_OK;
}

int MDB_read_aux_word(MDB_work_area_tag_type* ctx, std::uint32_t reference, std::uint32_t* word) {
  *word = 0;
  if (!ctx || AuxMissing(reference)) return MDB_FAIL;
  std::uint8_t b[4];
  if (int st = AuxReadInside(ctx, std::uint64_t{reference} + MDB_AUX_HEAD_SIZE, b, sizeof b)) return st;
  *word = U32(b);
  return MDB_OK;
}

MDB_light_cursor_type MDB_light_cursor(const MDB_aux_info_type* aux) {
  return MDB_light_cursor_type{aux->lights, aux->first_light, 0};
}

int MDB_read_light(MDB_work_area_tag_type* ctx, MDB_light_cursor_type* cursor, MDB_aux_info_type* light) {
  *light = MDB_aux_info_type{};
  if (cursor->read >= cursor->total || cursor->read >= MDB_AUX_MOST_LIGHTS) return MDB_ABSENT;
  std::uint8_t b[MDB_AUX_LIGHT_SIZE];
  if (int st = AuxReadInside(ctx, cursor->position, b, sizeof b)) return st;
  AuxUnpackLight(b, light);
  // Without a colour or a sector list the light is its flash pattern only.
  light->kind = light->colour == 0 && light->sectors == 0 ? 8 : 7;
  cursor->position += MDB_AUX_LIGHT_SIZE;
  ++cursor->read;
  return MDB_OK;
}

int MDB_read_clearance(MDB_work_area_tag_type* ctx, std::uint32_t reference, std::uint32_t out[5]) {
  for (int i = 0; i < 5; ++i) out[i] = 0;
  if (!ctx || AuxMissing(reference)) return MDB_FAIL;
  std::uint8_t b[18];
  if (int st = AuxReadInside(ctx, reference, b, sizeof b)) return st;
  out[0] = U16(b);
  for (int i = 0; i < 4; ++i) out[i + 1] = U32(b + 2 + 4 * i);
  return MDB_OK;
}

int MDB_get_point_ext_value(MDB_work_area_tag_type* ctx, const MDB_point_type* point, std::int32_t* value) {
  *value = -1;
  if (!ctx || !point) return MDB_FAIL;
  const std::uint16_t t = point->type;
  const bool roadLinked = (t >= 0x10B && t <= 0x111) || (t >= 0x135 && t <= 0x137) || t == 0x139;
  if (roadLinked && (point->compact_value & 0x1FFFF) != 0) return MDB_OK;
  if (point->fields.kind != 4 || point->fields.b == -1 || point->fields.b == 0) return MDB_OK;
  std::uint32_t v = 0;
  if (int st = MDB_ext_point_value(ctx, point->fields.b, &v)) return st;
  *value = static_cast<std::int32_t>(v);
  return MDB_OK;
}
