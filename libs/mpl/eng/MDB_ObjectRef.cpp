// Object references: a search hit of a given kind packed into the 16-byte
// key that routing and the document database keep and resolve later.
//
// Kinds 43-45 have no layout of their own in the hit; their hit fields are
// taken as follows. Kind 43: attribute = second word with bits 22-26 from
// flag byte 0, bits 27-29 from flag byte 1, bit 30 from flag byte 2; bytes
// 9-11 = hit bytes 0 and 1 and flag byte 3; words = index and the position's
// low 16 bits. Kind 44: attribute = low half of the second word and high
// half of the third; bytes 9-11 = hit bytes 0 and 1 and flag byte 0; the
// 32-bit word = the position. Kind 45: attribute = second word; byte 9 =
// flag byte 0, with flag byte 1 in bits 4-7 when flag byte 0 is 2 or 4; the
// 32-bit word = the fourth word.

#include <cstring>

#include "mpl/eng/MDB_Internal.h"

namespace {

void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// A map without road definitions and without packed roads.
bool WithoutRoads(const MDB_work_area_tag_type* ctx) {
  return ctx && ctx->net.road_length == 0 && ctx->net.packed_length == 0;
}

void RouteKey(std::uint8_t kind, std::uint8_t* b, const MDB_route_key_type& k) {
  std::uint32_t road = k.road;
  if (kind == 31 && k.node != -1 && k.flags[0]) road |= 0x400000;
  static constexpr std::uint32_t kFlagBits[] = {0x800000, 0x1000000, 0x2000000, 0x4000000};
  for (int i = 0; i < 4; ++i)
    if (k.flags[i + 1]) road |= kFlagBits[i];
  if (!k.suppress) {
    if (k.flags[5]) road |= 0x8000000;
    if (k.flags[6]) road |= 0x40000000;
  }
  road += k.road_class << 28;
  Put32(b, k.map_id);
  Put32(b + 4, road);
  b[8] = kind;
  b[9] = k.maneuver;
  if (kind == 31 && k.node != -1) {
    const auto node = static_cast<std::uint32_t>(k.node);
    Put16(b + 12, node);
    b[10] = static_cast<std::uint8_t>(node >> 16);
  } else {
    const std::uint32_t offset = k.road_offset + 128;
    Put16(b + 12, offset >> 8);
    b[10] = static_cast<std::uint8_t>(offset >> 24);
  }
  const std::uint32_t length = k.length + 128;
  Put16(b + 14, length >> 8);
  b[11] = static_cast<std::uint8_t>(length >> 24);
}

}  // namespace

int MDB_make_object_ref(std::uint8_t kind, MDB_object_ref_type* out, const void* hit) {
  std::memset(out->bytes, 0, sizeof out->bytes);
  std::uint8_t* b = out->bytes;
  if (!hit) {
    Put32(b + 4, 0xFFFFFFFFu);
    return MDB_FAIL;
  }
  if (kind == 31 || kind == 33) {
    RouteKey(kind, b, *static_cast<const MDB_route_key_type*>(hit));
    return MDB_OK;
  }
  const auto& h = *static_cast<const MDB_ref_hit_type*>(hit);
  Put32(b, h.words[0]);
  switch (kind) {
    case 1:
      Put32(b + 4, h.words[3] | ((h.flags[1] & 4) ? 0x80000000u : 0u));
      b[9] = static_cast<std::uint8_t>((h.flags[0] & 0x1F) | ((h.flags[1] & 3) << 5) | (h.flags[3] << 7));
      Put16(b + 10, h.index);
      Put32(b + 12, (h.position & 0x0FFFFFFFu) | (std::uint32_t{h.flags[2]} << 28));
      break;
    case 5: case 8: case 12: case 14: case 18: case 20: case 32:
      Put32(b + 4, h.words[3]);
      break;
    case 3: case 13: case 15: case 30:
      Put32(b + 4, h.words[3]);
      b[9] = h.bytes[0];
      b[10] = h.bytes[1];
      Put16(b + 12, h.words[1] >> 8);
      Put16(b + 14, h.words[2] >> 8);
      if (kind == 15 || kind == 30) {
        b[11] = h.level & 0xF;
        if (WithoutRoads(h.ctx)) b[11] = static_cast<std::uint8_t>(b[11] | (h.ctx->search.current_level << 4));
      }
      break;
    case 43:
      Put32(b + 4, (h.words[1] & ~0x7FC00000u) | ((h.flags[0] & 0x1Fu) << 22) | ((h.flags[1] & 7u) << 27) |
                       ((h.flags[2] & 1u) << 30));
      b[9] = h.bytes[0];
      b[10] = h.bytes[1];
      b[11] = h.flags[3];
      Put16(b + 12, h.index);
      Put16(b + 14, h.position);
      break;
    case 44:
      Put32(b + 4, (h.words[1] & 0xFFFFu) | (h.words[2] & 0xFFFF0000u));
      b[9] = h.bytes[0];
      b[10] = h.bytes[1];
      b[11] = h.flags[0];
      Put32(b + 12, h.position);
      break;
    case 45:
      Put32(b + 4, h.words[1]);
      b[9] = static_cast<std::uint8_t>(h.flags[0] | ((h.flags[0] == 2 || h.flags[0] == 4) ? h.flags[1] << 4 : 0));
      Put32(b + 12, h.words[3]);
      break;
    default:
      std::memset(out->bytes, 0, sizeof out->bytes);
      Put32(b + 4, 0xFFFFFFFFu);
      return MDB_FAIL;
  }
  b[8] = kind == 30 ? 15 : kind;
  return MDB_OK;
}
