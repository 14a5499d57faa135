// Flash patterns and light sectors of navigation aids.
//
// Both lists are read item by item from the RGN file, so a list cut by the
// file's end ends with the read's status. A sector list whose last item
// never comes stops after 255 sectors, the most its counter holds.

#include "mpl/MDB_pub_light.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

constexpr std::uint8_t kLightMaxSectors = 255;

// One flash item at `pos`: its value and repeat count; `pos` moves past it.
int LightFlashItem(MDB_work_area_tag_type* ctx, std::uint32_t* pos, std::uint16_t* value, std::uint8_t* repeat) {
  std::uint8_t b = 0;
  // A failed read returns before `pos` moves. The top two bits are the repeat count and the low
  // six the value, so 0x85 is value 5 with two repeats.
  if (int st = MDB_file_read(ctx->rgn.file, *pos, &b, 1)) return st;
  ++*pos;
  *repeat = b >> 6;
  *value = b & 0x3F;
  // 63 announces a second byte whose low seven bits are added: 0xFF then 0x0A gives value 73 with
  // three repeats.
  if (*value == 63) {
    if (int st = MDB_file_read(ctx->rgn.file, *pos, &b, 1)) return st;
    ++*pos;
    *value = static_cast<std::uint16_t>(63 + (b & 0x7F));
  }
  return MDB_OK;
}

int LightFlashValue(MDB_work_area_tag_type* ctx, std::uint32_t* pos, std::uint16_t* last, std::uint8_t* repeat,
                    std::uint16_t* out) {
  // The repeat count says how often the value comes again, so an item with two repeats serves
  // three calls before the next one is read.
  if (*repeat) {
    --*repeat;
  } else if (int st = LightFlashItem(ctx, pos, last, repeat)) {
    return st;
  }
  *out = *last;
  return MDB_OK;
}

int LightSectorItem(MDB_work_area_tag_type* ctx, MDB_light_sctr_sws_type* s, std::uint16_t* angle,
                    std::uint8_t* colour, std::uint8_t* range, std::uint8_t* last) {
  std::uint8_t b[2];
  if (int st = MDB_file_read(ctx->rgn.file, s->pos, b, 2)) return st;
  s->pos += 2;
  // Bits 0 to 11 are the angle, 12 to 14 the colour and 15 the end mark: 0xA384 is angle 900,
  // colour 2, last item.
  const std::uint16_t item = U16(b);
  *angle = item & 0x0FFF;
  *colour = (item >> 12) & 7;
  *last = item >> 15;
  *range = 0;
  // Colour 0 has no range byte; reading one would shift all later items.
  if (*colour) {
    if (int st = MDB_file_read(ctx->rgn.file, s->pos, range, 1)) return st;
    ++s->pos;
  }
  return MDB_OK;
}

// The colour nibble of sector k, when the light has them.
int LightNibble(MDB_work_area_tag_type* ctx, const MDB_light_sctr_sws_type* s, std::uint32_t k,
                std::uint8_t* colour) {
  // Without a nibble table the colour already in place stands.
  if (!s->nibbles) return MDB_OK;
  std::uint8_t b = 0;
  // Two sectors share a byte, the even one in the low half: sector 5 is the high half of byte 2.
  if (int st = MDB_file_read(ctx->rgn.file, std::int64_t{s->nibbles} + k / 2, &b, 1)) return st;
  *colour = (k & 1) ? b >> 4 : b & 0x0F;
  return MDB_OK;
}

}  // namespace

int MDB_first_light_flash(MDB_work_area_tag_type* ctx, const MDB_aux_info_type* aux, MDB_light_flash_sws_type* s,
                          MDB_light_flash_type* result) {
  *s = MDB_light_flash_sws_type{};
  if (aux->kind != 7 && aux->kind != 8) return MDB_ABSENT;
  if (aux->flash == 0) return MDB_ABSENT;
  // Cursor a starts at the first item and cursor b is moved past flash_count items. From then on
  // they advance independently, a giving the on values and b the off values.
  s->pos_a = s->pos_b = aux->flash;
  s->left = static_cast<std::uint16_t>(aux->flash_count & 0xFF);
  for (std::uint32_t i = 0; i < s->left; ++i) {
    std::uint16_t v = 0;
    std::uint8_t r = 0;
    if (int st = LightFlashItem(ctx, &s->pos_b, &v, &r)) return st;
  }
  s->repeat_a = s->repeat_b = 0;
  return MDB_next_light_flash(ctx, s, result);
}

int MDB_next_light_flash(MDB_work_area_tag_type* ctx, MDB_light_flash_sws_type* s, MDB_light_flash_type* result) {
  if (s->left == 0) return MDB_ABSENT;
  // Counted down before the reads, so a pattern that fails to read is used up as well.
  --s->left;
  if (int st = LightFlashValue(ctx, &s->pos_a, &s->last_a, &s->repeat_a, &result->on)) return st;
  return LightFlashValue(ctx, &s->pos_b, &s->last_b, &s->repeat_b, &result->off);
}

int MDB_first_light_sector(MDB_work_area_tag_type* ctx, const MDB_aux_info_type* aux, MDB_light_sctr_sws_type* s,
                           MDB_light_sctr_type* result) {
  *s = MDB_light_sctr_sws_type{};
  if (aux->kind != 7) return MDB_ABSENT;
  s->nibbles = aux->nibbles;
  // A light without a sector list is one full circle of 3600 units, and `done` makes the following
  // call report absence.
  if (aux->sectors == 0) {
    std::uint8_t colour = aux->colour;
    if (int st = LightNibble(ctx, s, 0, &colour)) return st;
    *result = MDB_light_sctr_type{0, 3600, colour, aux->range};
    s->done = 1;
    s->emitted = 1;
    return MDB_OK;
  }
  s->pos = aux->sectors;
  std::uint16_t angle = 0;
  if (int st = LightSectorItem(ctx, s, &angle, &s->colour, &s->range, &s->last)) return st;
  // An item gives where its sector begins, and its end is known only from the next item. The first
  // angle is kept to close the circle.
  s->first = s->previous = s->start = angle;
  return MDB_next_light_sector(ctx, s, result);
}

int MDB_next_light_sector(MDB_work_area_tag_type* ctx, MDB_light_sctr_sws_type* s, MDB_light_sctr_type* result) {
  if (s->done) return MDB_ABSENT;
  if (s->emitted >= kLightMaxSectors) {
    s->done = 1;
    return MDB_ABSENT;
  }
  if (int st = LightNibble(ctx, s, s->emitted, &s->colour)) return st;
  // The last item's sector runs round to the first angle: items at 900 and 1800 give 900 to 1800,
  // then 1800 to 900.
  if (s->last) {
    *result = MDB_light_sctr_type{s->previous, s->first, s->colour, s->range};
    s->done = 1;
    ++s->emitted;
    return MDB_OK;
  }
  std::uint16_t angle = 0;
  std::uint8_t colour = 0, range = 0, last = 0;
  if (int st = LightSectorItem(ctx, s, &angle, &colour, &range, &last)) return st;
  // A repeated angle keeps the previous start, so items at 900, 1800 and 1800 give 900 to 1800
  // twice, each with its own colour and range.
  if (angle != s->previous) s->start = s->previous;
  *result = MDB_light_sctr_type{s->start, angle, s->colour, s->range};
  // The item just read describes the following sector, so it is stored only after the result has
  // been built.
  s->previous = angle;
  s->colour = colour;
  s->range = range;
  s->last = last;
  ++s->emitted;
  return MDB_OK;
}
