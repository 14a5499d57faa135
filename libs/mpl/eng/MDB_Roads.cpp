// NET road records in the classic layout (read byte by byte, with prefix
// bytes below the record) and the packed layout (read through a bit stream),
// the road's link into NOD, and the short label and first-polyline readers.
//
// Road records are outside input like everything else: a road reference
// shifted past its section (or by 32 bits or more) names no road; the names,
// flag byte, length and level counts must lie in the bytes read; prefix
// bytes may not reach below the road section and the polyline references may
// not reach past it; a level-count list of more than nine entries, or one
// without its last entry, is bad data.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// The largest fixed part: four names of 6 bytes, the flag byte and 3 length bytes, and nine level
// counts of 2 bytes, which is 24 + 4 + 18 = 46. A change to any of these sizes has to be carried
// over here, or long records fail to parse.
constexpr std::uint32_t kRoadFixedPart = 46;
constexpr std::uint32_t kMaxLevelCounts = 9;
constexpr std::uint32_t kMaxPrefix = 7;  // class, extension, two nibble bytes, three field bytes

// Record position P of a classic road.
int ClassicRoadPos(const MDB_net_info_type& net, std::int32_t ref, std::uint32_t* pos) {
  // On success the position lies inside the road section and fits 32 bits. ReadRoadBytes and
  // ReadRoadPrefix subtract from it without further checks and depend on that.
  if (ref == -1 || !IsOpen(net.file) || net.road_shift >= 32) return MDB_ABSENT;
  // Widened to 64 bits before the shift, so high bits of a large reference are kept and fail the
  // length test instead of being lost.
  const std::uint64_t off = std::uint64_t{static_cast<std::uint32_t>(ref)} << net.road_shift;
  if (off >= net.road_length) return MDB_ABSENT;
  const std::uint64_t at = std::uint64_t{net.road_offset} + off;
  if (at > 0xFFFFFFFFu) return MDB_ABSENT;
  *pos = static_cast<std::uint32_t>(at);
  return MDB_OK;
}

std::uint64_t ClassicRoadEnd(const MDB_net_info_type& net) {
  return std::uint64_t{net.road_offset} + net.road_length;
}

// Reads up to `want` bytes of the record at P, cut at the section's end.
int ReadRoadBytes(const MDB_net_info_type& net, std::uint32_t pos, std::uint32_t want,
                  std::uint8_t* buf, std::uint32_t* have) {
  // At least 1, since the position lies before the section's end. A record near the end gives a
  // short count in `have` instead of an error; the parsers then decide whether the bytes suffice.
  const std::uint64_t left = ClassicRoadEnd(net) - pos;
  *have = static_cast<std::uint32_t>(std::min<std::uint64_t>(want, left));
  return MDB_file_read(net.file, pos, buf, *have);
}

// The fixed part of a classic record as far as it was parsed.
struct RoadFixedPart {
  // Shared by ParseRoadNames and ParseRoadRest: `at` is where the next one continues in the
  // buffer. Offsets and extras of -1 mark entries that were not parsed or have no extra value.
  std::uint32_t entries = 0;
  std::int32_t offsets[4] = {-1, -1, -1, -1};
  std::int32_t extras[4] = {-1, -1, -1, -1};
  bool ended = false;        // the name list is complete
  std::uint32_t at = 0;      // bytes parsed
  std::uint8_t flags = 0;
  std::uint32_t length = 0;  // 24-bit units
  std::uint16_t counts[kMaxLevelCounts] = {};
  std::uint32_t levels = 0;  // entries of the level-count list
};

// Name entries, up to and including entry `last` (3: the whole list).
int ParseRoadNames(const std::uint8_t* buf, std::uint32_t have, std::uint32_t last,
                   RoadFixedPart* fx) {
  // Starts at the first entry not yet parsed, so it can be called again with a higher `last` to go
  // on in the same buffer.
  for (std::uint32_t i = fx->entries; i < 4 && i <= last && !fx->ended; ++i) {
    if (fx->at + 3 > have) return MDB_FAIL;
    const std::uint32_t v = U24(buf + fx->at);
    fx->at += 3;
    // Bits 0-21 are the label, bit 22 says that a 3-byte extra value follows, and bit 23 marks the
    // last name. 0xC00123 is label 0x123 with an extra value, and ends the list.
    fx->offsets[i] = static_cast<std::int32_t>(v & 0x3FFFFF);
    if (v & 0x400000) {
      if (fx->at + 3 > have) return MDB_FAIL;
      fx->extras[i] = static_cast<std::int32_t>(U24(buf + fx->at));
      fx->at += 3;
    }
    fx->entries = i + 1;
    // After the fourth entry the list ends whatever its last bit says.
    if ((v & 0x800000) || i == 3) fx->ended = true;
  }
  return MDB_OK;
}

// Flag byte, length and level counts after a complete name list.
int ParseRoadRest(const std::uint8_t* buf, std::uint32_t have, RoadFixedPart* fx) {
  // Expects `at` just behind the complete name list; called earlier, it would take name bytes for
  // the flags.
  if (fx->at + 4 > have) return MDB_FAIL;
  fx->flags = buf[fx->at];
  fx->length = U24(buf + fx->at + 1);
  fx->at += 4;
  const bool wide = fx->flags & 1;
  // Flag bit 0 selects 2-byte counts. The top bit of a count marks the last entry and is not part
  // of the number: the bytes 0x05 0x83 in the narrow form give the counts 5 and 3 and end the list
  // with two levels.
  for (std::uint32_t i = 0; i < kMaxLevelCounts; ++i) {
    const std::uint32_t size = wide ? 2 : 1;
    if (fx->at + size > have) return MDB_FAIL;
    const std::uint32_t v = wide ? U16(buf + fx->at) : buf[fx->at];
    fx->at += size;
    fx->counts[i] = static_cast<std::uint16_t>(wide ? v & 0x7FFF : v & 0x7F);
    fx->levels = i + 1;
    if (v & (wide ? 0x8000u : 0x80u)) return MDB_OK;
  }
  return MDB_FAIL;
}

// Number of leading names whose label is neither 0 nor -1.
std::uint32_t NamedEntries(const RoadFixedPart& fx) {
  // Stops at the first unnamed entry, so a label behind a zero label is not counted. The prefix
  // fields are sized by this number, not by the number of entries.
  std::uint32_t n = 0;
  while (n < fx.entries && fx.offsets[n] != 0 && fx.offsets[n] != -1) ++n;
  return n;
}

// The prefix bytes below P, highest first in `below[0]`.
struct RoadPrefix {
  // Take hands the bytes out from the one just below P downwards. The callers' order of calls is
  // therefore the record layout, and a skipped or extra call shifts every field after it.
  std::uint8_t below[kMaxPrefix] = {};
  std::uint32_t have = 0;
  std::uint32_t used = 0;
  int Take(std::uint8_t* b) {
    if (used >= have) return MDB_FAIL;  // it would lie below the road section
    *b = below[used++];
    return MDB_OK;
  }
};

int ReadRoadPrefix(const MDB_net_info_type& net, std::uint32_t pos, RoadPrefix* pre) {
  // A road that starts 2 bytes into the section has only 2 prefix bytes to read. This is not an
  // error unless its flags ask for more.
  pre->have = std::min<std::uint32_t>(kMaxPrefix, pos - net.road_offset);
  std::uint8_t raw[kMaxPrefix];
  if (pre->have)
    if (int st = MDB_file_read(net.file, pos - pre->have, raw, pre->have)) return st;
  // The file order runs up towards P, so the last byte read is the one next to P and goes to
  // below[0].
  for (std::uint32_t i = 0; i < pre->have; ++i) pre->below[i] = raw[pre->have - 1 - i];
  return MDB_OK;
}

// Class value of the label reader: class byte bits 0-2, plus 8 when the
// extension byte has a width code.
int ClassicClassValue(const MDB_net_info_type& net, std::uint32_t pos, std::uint8_t flags,
                      std::uint8_t* value) {
  // Flag bit 2 set means there is no class byte, and flag bit 7 set means there is an extension
  // byte. A missing byte counts as 0. The file is not read when neither is present.
  RoadPrefix pre;
  if (!(flags & 4) || (flags & 0x80))
    if (int st = ReadRoadPrefix(net, pos, &pre)) return st;
  std::uint8_t cls = 0, ext = 0;
  if (!(flags & 4))
    if (int st = pre.Take(&cls)) return st;
  if (flags & 0x80)
    if (int st = pre.Take(&ext)) return st;
  *value = static_cast<std::uint8_t>((cls & 7) | ((ext & 0x0C) ? 8 : 0));
  return MDB_OK;
}

void InitRoad(const MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint8_t reverse) {
  // The reference is the only input kept from the caller's structure; everything else is reset.
  // The -1 and 0xFFFF markers tell later lookups that nothing is known yet, and the box starts at
  // its full range.
  const std::int32_t ref = road->road_ref;
  *road = MDB_ulnk_hdr_type{};
  road->road_ref = ref;
  for (MDB_road_name_type& n : road->names) n = {-1, -1};
  road->class_byte = 0xF0;
  road->top_level = ctx->tre.lowest_level;
  road->reverse = reverse;
  road->node_index = 0xFFFF;
  road->node_group = -1;
  road->extra_value = -1;
  road->box = {0x40000000, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000)};
}

// Clearing the low bits rounds towards minus infinity for negative values too: with a grid of 256,
// -1 becomes -256. Latitudes are then held within a quarter turn either way.
std::int32_t GridDown(std::int64_t v, std::uint64_t g) {
  const std::int64_t r = v & ~static_cast<std::int64_t>(g - 1);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(r, -0x40000000LL, 0x40000000LL));
}

// Longitudes use unsigned 32-bit arithmetic and wrap around instead of being clamped, so a box may
// cross the line where east meets west.
std::int32_t GridDownLon(std::uint32_t v, std::uint64_t g) {
  return static_cast<std::int32_t>(v & static_cast<std::uint32_t>(~(g - 1)));
}

// The road's box from its lowest-level polylines (level-count entry 0, whose
// references start at `refs`), widened to the current level's grid.
int ClassicRoadBox(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t refs,
                   std::uint16_t count, MDB_uline_type* line, std::uint16_t option) {
  // A single polyline gives its own bounds. With more, only the first and last are read, and the
  // box is worked out from the road's two end points and its length, without loading those
  // between.
  if (count == 0) return MDB_ABSENT;
  auto readRef = [&](std::uint32_t k, std::uint32_t* id) -> int {
    std::uint8_t b[3];
    if (int st = MDB_file_read(ctx->net.file, refs + 3 * k, b, 3)) return st;
    *id = (std::uint32_t{U16(b + 1)} << 16) | b[0];
    return MDB_OK;
  };
  std::uint32_t id = 0;
  if (int st = readRef(0, &id)) return st;
  line->poly.id = id;
  MDB_rect_type box{};
  if (count == 1) {
    if (int st = MDB_get_line(ctx, line, option, nullptr)) return st;
    box = line->poly.bounds;
  } else {
    if (int st = MDB_get_line(ctx, line, 1, nullptr)) return st;
    if (line->poly.count == 0) return MDB_FAIL;
    // Copied out because `line` is reused for the last polyline right after.
    const scposn_type first = line->poly.points[0];
    if (int st = readRef(count - 1u, &id)) return st;
    line->poly.id = id;
    if (int st = MDB_get_line(ctx, line, option, nullptr)) return st;
    if (line->poly.count == 0) return MDB_FAIL;
    const scposn_type last = line->poly.points[line->poly.count - 1];
    // The length can reach 0xFFFFFF00, which does not fit the signed parameter, hence the cap.
    MDB_road_box(&first, &last, static_cast<std::int32_t>(std::min<std::uint32_t>(road->length, 0x7FFFFFFF)),
                 &box);
  }
  const std::uint8_t bits = ctx->tre.level_bits[ctx->search.current_level % MDB_LEVELS];
  if (bits < 1 || bits > 24) return MDB_FAIL;
  // The grid step of a level with `bits` coordinate bits: 24 bits give 256, 1 bit gives 2^31.
  // Other values were refused above, which keeps the shift in range.
  const std::uint64_t g = std::uint64_t{1} << (32 - bits);
  // One step is added before rounding down, so the edge ends on the next grid line outwards: north
  // 1000 with a step of 256 becomes 1024. South 1000 becomes 512, since a step is subtracted
  // first. The 64-bit sums cannot overflow before the clamp.
  road->box.north = GridDown(std::int64_t{box.north} + static_cast<std::int64_t>(g), g);
  road->box.south = GridDown(std::int64_t{box.south} - static_cast<std::int64_t>(g), g);
  road->box.east = GridDownLon(static_cast<std::uint32_t>(box.east) + static_cast<std::uint32_t>(g), g);
  road->box.west = GridDownLon(static_cast<std::uint32_t>(box.west) - static_cast<std::uint32_t>(g), g);
  return MDB_OK;
}

// --- packed records: bit reads bounded by the end of the packed section -------

std::int64_t PackedBitPos(const MDB_bitstream_type* s) { return s->pos * 8 - s->bits; }

// The packed readers here take their bits through this check, so no read crosses `end`, a byte
// position in the file. The stream's own position is a byte ahead of the bits still buffered,
// which PackedBitPos takes back.
int PackedBits(MDB_bitstream_type* s, std::uint32_t end, std::uint32_t n, std::uint32_t* v) {
  if (PackedBitPos(s) + n > std::int64_t{end} * 8) return MDB_FAIL;
  return MDB_bitstream_read_bits(s, n, v);
}

int PackedAlign(MDB_bitstream_type* s, std::uint32_t end) {
  std::uint32_t v = 0;
  // The bits up to the next byte boundary: at bit 21 that is 3, and on a boundary the outer
  // remainder makes it 0 instead of 8.
  const auto rest = static_cast<std::uint32_t>((8 - PackedBitPos(s) % 8) % 8);
  return rest ? PackedBits(s, end, rest, &v) : MDB_OK;
}

std::uint32_t PackedBytePos(const MDB_bitstream_type* s) {
  return static_cast<std::uint32_t>((PackedBitPos(s) + 7) / 8);
}

int PackedVarnum(MDB_bitstream_type* s, std::uint32_t end, std::uint32_t* value) {
  return DecodeVarnum(
      [&](std::uint8_t* b) {
        std::uint32_t v = 0;
        const int st = PackedBits(s, end, 8, &v);
        *b = static_cast<std::uint8_t>(v);
        return st;
      },
      value);
}

// A size and that many bytes, stepped over.
int PackedSkipBlock(MDB_bitstream_type* s, std::uint32_t end, std::uint32_t* start) {
  // `start` receives the position of the size field, not of the bytes behind it, so a later reader
  // can decode the size again.
  if (int st = PackedAlign(s, end)) return st;
  if (start) *start = PackedBytePos(s);
  std::uint32_t size = 0;
  if (int st = PackedVarnum(s, end, &size)) return st;
  // The sum is 64-bit so that a huge size cannot wrap round and pass the test against `end`.
  const std::uint64_t next = std::uint64_t{PackedBytePos(s)} + size;
  if (next > end) return MDB_FAIL;
  if (next == end) {
    // Nothing may be read past the section; a stream at its very end stays
    // there.
    s->pos = end;
    s->bits = 0;
    return MDB_OK;
  }
  return MDB_bitstream_open_file(s->file, static_cast<std::uint32_t>(next), 0, s);
}

}  // namespace

bool MDB_net_is_packed(const MDB_work_area_tag_type* ctx) { return ctx->net.packed_length != 0; }

// Counts up to the first label of -1. A label of 0 counts, unlike in NamedEntries, so a packed
// road without names still has one entry.
std::uint32_t MDB_road_name_count(const MDB_ulnk_hdr_type* road) {
  std::uint32_t n = 0;
  while (n < 4 && road->names[n].label_offset != -1) ++n;
  return n;
}

// The caller sets road_ref and gets the rest filled in. The reset comes before any check, so even
// a road of -1 leaves defined fields behind. After a later failure the fields parsed so far stay,
// and the result should not be used as a whole road. The box is narrowed only when both `line` and
// `option` are given, and only in the classic layout.
int MDB_net_read_road(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint8_t reverse,
                      MDB_uline_type* line, std::uint16_t option) {
  InitRoad(ctx, road, reverse);
  if (road->road_ref == -1) return MDB_ABSENT;
  if (MDB_net_is_packed(ctx)) return MDB_net_read_road_packed(road, ctx, reverse);
  const MDB_net_info_type& net = ctx->net;
  std::uint32_t pos = 0;
  if (int st = ClassicRoadPos(net, road->road_ref, &pos)) return st;
  std::uint8_t buf[kRoadFixedPart];
  std::uint32_t have = 0;
  if (int st = ReadRoadBytes(net, pos, kRoadFixedPart, buf, &have)) return st;
  RoadFixedPart fx;
  if (int st = ParseRoadNames(buf, have, 3, &fx)) return st;
  for (std::uint32_t i = 0; i < fx.entries; ++i) road->names[i] = {fx.offsets[i], fx.extras[i]};
  if (int st = ParseRoadRest(buf, have, &fx)) return st;
  const std::uint8_t flags = fx.flags;
  const std::uint32_t n = NamedEntries(fx);

  // The order below is class byte, extension byte, nibble bytes, field bytes, going down from P.
  if (!(flags & 4) || (flags & 0x80)) {
    RoadPrefix pre;
    if (int st = ReadRoadPrefix(net, pos, &pre)) return st;
    if (!(flags & 4))
      if (int st = pre.Take(&road->class_byte)) return st;
    if (flags & 0x80) {
      std::uint8_t ext = 0;
      if (int st = pre.Take(&ext)) return st;
      road->ext_flag = (ext >> 1) & 1;
      if (ext & 1) {
        std::uint8_t b = 0;
        // The nibbles of names 2 and 3 come before those of names 0 and 1, and their byte exists
        // only with three or more names.
        if (n >= 3) {
          if (int st = pre.Take(&b)) return st;
          road->label_nibble[2] = b & 0x0F;
          road->label_nibble[3] = b >> 4;
        }
        if (int st = pre.Take(&b)) return st;
        road->label_nibble[0] = b & 0x0F;
        road->label_nibble[1] = b >> 4;
      }
      const std::uint32_t w = (ext >> 2) & 3;
      if (w) {
        // Each name has a field of 2 * w bits, rounded up to whole bytes in total. Four names with
        // w = 3 need 24 bits, exactly the 3 bytes of `field`; no names need none.
        const std::uint32_t bytes = (2 * w * n + 7) / 8;
        std::uint8_t field[3] = {};
        // The fields are stored upwards from their lowest byte.
        for (std::uint32_t i = bytes; i-- > 0;)
          if (int st = pre.Take(&field[i])) return st;
        // Name 0 has the lowest bits. With w = 1 and the value 0b100111, names 0, 1 and 2 get 3, 1
        // and 2.
        const std::uint32_t packed = U24(field);
        for (std::uint32_t i = 0; i < n; ++i)
          road->label_bits[i] = static_cast<std::uint8_t>((packed >> (2 * w * i)) & ((1u << (2 * w)) - 1));
      }
    }
  }
  road->flag02 = (flags >> 1) & 1;
  // These two flags count only when the NET header allows them; otherwise the record's bit is
  // ignored.
  road->flag08 = (net.flags & 2) ? (flags >> 3) & 1 : 0;
  road->has_address = (flags & 0x10) && net.address_gate ? 1 : 0;
  road->side_order = (flags >> 5) & 1;
  road->has_link = (flags >> 6) & 1;
  road->length = fx.length << 8;

  // Polyline references: those of the levels below the current one are
  // skipped; a level past the list has none.
  const std::uint32_t refs = pos + fx.at;
  const std::uint8_t level = ctx->search.current_level;
  // The level's place in the count list, with 0xFF for a level that has none. For counts 4, 2, 1
  // and place 1, 4 references are skipped, the level has 2, seg_ref_pos is refs + 12 and tail_pos
  // is refs + 21.
  const std::uint32_t d = level < MDB_LEVELS ? net.level_index[level] : 0xFF;
  std::uint32_t before = 0, total = 0;
  for (std::uint32_t i = 0; i < fx.levels; ++i) {
    if (i < d) before += fx.counts[i];
    total += fx.counts[i];
  }
  if (std::uint64_t{refs} + 3ull * total > ClassicRoadEnd(net)) return MDB_FAIL;
  road->level_seg_count = d < fx.levels ? fx.counts[d] : 0;
  road->seg_ref_pos = refs + 3 * before;
  road->tail_pos = refs + 3 * total;
  // The list's first entry belongs to the lowest level, and each further entry raises the top
  // level to the next one that has a place. With levels 0, 2 and 3 in use and two entries, the top
  // level is 2. The list has at least one entry here, so the subtraction cannot wrap.
  std::uint32_t steps = fx.levels - 1;
  for (int l = road->top_level + 1; l < MDB_LEVELS && steps > 0; ++l)
    if (net.level_index[l] != 0xFF) {
      road->top_level = static_cast<std::uint8_t>(l);
      --steps;
    }
  // Without references a reverse road gets 0xFFFF, which the walk takes as finished.
  road->cur_seg = reverse ? static_cast<std::uint16_t>(road->level_seg_count - 1) : 0;

  // When the box fails its error is returned, but the other fields are already complete and the
  // box covers the full range again.
  if (line && option) {
    if (int st = ClassicRoadBox(ctx, road, refs, fx.counts[0], line, option)) {
      road->box = {0x40000000, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000)};
      return st;
    }
  }
  return MDB_OK;
}

// Works on a road already reset by InitRoad: the class byte is only added to here and in the
// extras, so a stale value would show through.
int MDB_net_read_road_packed(MDB_ulnk_hdr_type* road, MDB_work_area_tag_type* ctx,
                             std::uint8_t reverse) {
  (void)reverse;
  const MDB_net_info_type& net = ctx->net;
  road->node_group = -1;
  road->node_index = 0xFFFF;
  road->extra_value = -1;
  road->packed_block_pos[0] = road->packed_block_pos[1] = 0;
  road->packed_ext_count = 0;
  road->packed_ext_pos = 0;
  // Not a real count. The box, too, is that of the whole context, since no polylines are read
  // here.
  road->level_seg_count = 0xFFFF;
  road->packed_flag04 = 0;
  road->has_link = 1;
  road->box = ctx->bounds;
  if (!IsOpen(net.file) || net.packed_shift >= 32) return MDB_FAIL;
  const std::uint64_t off = std::uint64_t{static_cast<std::uint32_t>(road->road_ref)} << net.packed_shift;
  const std::uint64_t endAt = std::uint64_t{net.packed_offset} + net.packed_length;
  if (off >= net.packed_length || endAt > 0xFFFFFFFFu) return MDB_FAIL;
  const auto end = static_cast<std::uint32_t>(endAt);
  MDB_bitstream_type s;
  if (int st = MDB_bitstream_open_file(net.file, static_cast<std::uint32_t>(net.packed_offset + off), 0, &s))
    return st;
  std::uint32_t f = 0;
  if (int st = PackedBits(&s, end, 8, &f)) return st;
  // Without flag bit 0 the road has one entry with label 0. It still counts as a name when the
  // extras are read, because their fields are stored per name.
  std::uint32_t names = 1;
  road->names[0] = {0, -1};
  if (f & 1) {
    std::uint32_t k = 4;
    names = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
      std::uint32_t v = 0;
      if (int st = PackedBits(&s, end, 24, &v)) return st;
      road->names[i] = {static_cast<std::int32_t>(v & 0x3FFFFF), -1};
      names = i + 1;
      // Bit 22 announces no extra value here, unlike in the classic layout. `k` is the first name
      // without it, or 4 when no such name was read. A first name without the bit leaves the class
      // byte at 0xF0; one with it followed by one without gives 0xF2.
      if (!(v & 0x400000) && k == 4) k = i;
      if (v & 0x800000) break;
    }
    if (k > 0) road->class_byte = static_cast<std::uint8_t>(road->class_byte | (k + 1));
  }
  if (f & 2) {
    road->has_address = 1;
    if (int st = PackedSkipBlock(&s, end, &road->tail_pos)) return st;
  }
  road->packed_flag04 = (f >> 2) & 1;
  road->ext_flag = (f >> 3) & 1;
  road->side_order = (f >> 4) & 1;
  if (f & 0x20)
    if (int st = MDB_net_read_road_extras(&s, road, names, end)) return st;
  // With an extension present this is where the extension starts, not where the record ends;
  // MDB_net_road_offset therefore checks packed_ext_count before using it.
  road->packed_end_pos = PackedBytePos(&s);
  return MDB_OK;
}

int MDB_net_read_road_extras(MDB_bitstream_type* s, MDB_ulnk_hdr_type* road, std::uint32_t names,
                             std::uint32_t end) {
  // The per-name arrays are filled by this count, so it is capped at four. The parts follow one
  // another in the stream without positions of their own and must be read in this order.
  names = std::min<std::uint32_t>(names, 4);
  std::uint32_t g = 0;
  if (int st = PackedBits(s, end, 8, &g)) return st;
  std::uint32_t v = 0;
  if (g & 1) {
    for (std::uint32_t i = 0; i < names; ++i) {
      if (int st = PackedBits(s, end, 4, &v)) return st;
      road->label_nibble[i] = static_cast<std::uint8_t>(v);
    }
    if (int st = PackedAlign(s, end)) return st;
  }
  // The masked value is itself the field width, not shifted down: 0, 2, 4 or 6 bits per name.
  // Three names of 2 bits take 6 bits, and the alignment skips the other 2.
  if (const std::uint32_t b = g & 6) {
    for (std::uint32_t i = 0; i < names; ++i) {
      if (int st = PackedBits(s, end, b, &v)) return st;
      road->label_bits[i] = static_cast<std::uint8_t>(v);
    }
    if (int st = PackedAlign(s, end)) return st;
  }
  if (g & 8) {
    // A 24-bit value cannot become negative, so -1 remains free to mean "no extra value".
    if (int st = PackedBits(s, end, 24, &v)) return st;
    road->extra_value = static_cast<std::int32_t>(v);
    road->class_byte |= 8;
  }
  for (int i = 0; i < 2; ++i)
    if (g & (0x10u << i))
      if (int st = PackedSkipBlock(s, end, &road->packed_block_pos[i])) return st;
  road->packed_ext_count = static_cast<std::uint8_t>((g >> 6) & 3);
  if (road->packed_ext_count) {
    if (int st = PackedAlign(s, end)) return st;
    road->packed_ext_pos = PackedBytePos(s);
  }
  return MDB_OK;
}

// Steps from the end of the polyline references over the address block, if any, to the routing
// link, and turns its pointer into a file position in NOD. Needs a road filled by
// MDB_net_read_road, for tail_pos and the flags.
int MDB_net_get_nod_link(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                         std::uint32_t* position, std::uint8_t* link_byte) {
  const MDB_net_info_type& net = ctx->net;
  const MDB_nod_info_type& nod = ctx->nod;
  if (!road->has_link || !IsOpen(nod.file) || MDB_net_is_packed(ctx)) return MDB_ABSENT;
  std::uint64_t q = road->tail_pos;
  if (road->has_address) {
    std::uint32_t size = 0;
    // The flag promised an address block, so a missing one is bad data here and not an ordinary
    // absence.
    if (int st = MDB_road_address_size(ctx, road, &size)) return st == MDB_ABSENT ? MDB_FAIL : st;
    q += size;
  }
  const std::uint64_t end = ClassicRoadEnd(net);
  std::uint8_t b[5] = {};
  if (q + 1 > end) return MDB_FAIL;
  if (int st = MDB_file_read(net.file, static_cast<std::int64_t>(q), b, 1)) return st;
  // The pointer takes width + 1 bytes, so the link is 2 + width bytes long: a width of 1 means 3
  // bytes in all, a width of 3 fills the 5-byte buffer.
  const std::uint32_t width = b[0] & 3;
  if (width == 0) return MDB_FAIL;
  if (q + 2 + width > end) return MDB_FAIL;
  if (int st = MDB_file_read(net.file, static_cast<std::int64_t>(q + 1), b + 1, width + 1)) return st;
  const std::uint32_t pointer = MDB_le_unsigned(b + 1, width + 1);
  if (pointer >= nod.section2_length) return MDB_FAIL;
  const std::uint64_t at = std::uint64_t{nod.section2_offset} + pointer;
  if (at > 0xFFFFFFFFu) return MDB_FAIL;
  *position = static_cast<std::uint32_t>(at);
  if (link_byte) *link_byte = b[0];
  return MDB_OK;
}

// Gives the position just behind the parts of the record that can be measured. The offset is 0
// with any result but MDB_OK, and MDB_ABSENT means that the end is unknown or nothing follows.
int MDB_net_road_offset(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, std::uint32_t* offset) {
  *offset = 0;
  const MDB_net_info_type& net = ctx->net;
  if (MDB_net_is_packed(ctx)) {
    // The extension's own length is known only to its reader.
    if (road->packed_ext_count != 0 || road->packed_end_pos == 0) return MDB_ABSENT;
    if (std::uint64_t{road->packed_end_pos} >= std::uint64_t{net.packed_offset} + net.packed_length)
      return MDB_ABSENT;
    *offset = road->packed_end_pos;
    return MDB_OK;
  }
  // An address block's tail (extra lists, second numbers, name masks, extra
  // value) follows the routing link, and no reader here knows its end.
  if (road->has_address) return MDB_ABSENT;
  std::uint64_t q = road->tail_pos;
  const std::uint64_t end = ClassicRoadEnd(net);
  // A tail position of 0 belongs to a road whose references were never parsed.
  if (q == 0 || q > end) return MDB_FAIL;
  if (road->has_link) {
    std::uint8_t link = 0;
    if (q + 1 > end) return MDB_FAIL;
    if (int st = MDB_file_read(net.file, static_cast<std::int64_t>(q), &link, 1)) return st;
    const std::uint32_t width = link & 3;
    if (width == 0) return MDB_FAIL;
    q += 2 + width;
    if (q > end) return MDB_FAIL;
  }
  if (q >= end) return MDB_ABSENT;
  *offset = static_cast<std::uint32_t>(q);
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Labels and the first polyline
// ---------------------------------------------------------------------------

int MDB_net_road_label(MDB_work_area_tag_type* ctx, std::int32_t road_ref, std::int32_t match,
                       std::uint32_t index, std::int32_t* labels, std::uint8_t* road_class) {
  if (MDB_net_is_packed(ctx))
    return MDB_net_road_label_packed(ctx, road_ref, match, index, labels, road_class);
  // Three ways to ask: an index of 4 or more returns the four labels, so `labels` needs four
  // slots; a match of -1 returns the name at `index`; any other match returns the first name with
  // that extra value, and `index` is ignored.
  const bool all = index >= 4;
  const std::uint32_t outputs = all ? 4 : 1;
  for (std::uint32_t i = 0; i < outputs; ++i) labels[i] = -1;
  const MDB_net_info_type& net = ctx->net;
  std::uint32_t pos = 0;
  if (int st = ClassicRoadPos(net, road_ref, &pos)) return st;
  const bool byIndex = !all && match == -1;
  // Names take at most 6 bytes, so index 2 needs 18. The other requests read the longest list plus
  // the flag byte, 24 + 1.
  const std::uint32_t want = byIndex && !road_class ? 6 * index + 6 : 25;
  std::uint8_t buf[25];
  std::uint32_t have = 0;
  if (int st = ReadRoadBytes(net, pos, want, buf, &have)) return st;
  RoadFixedPart fx;
  // A single name by index needs the list only up to that entry, unless the
  // flag byte after the list is wanted too.
  if (int st = ParseRoadNames(buf, have, byIndex && !road_class ? index : 3, &fx)) return st;
  bool found = false;
  if (all) {
    for (std::uint32_t i = 0; i < fx.entries; ++i) labels[i] = fx.offsets[i];
    found = true;
  } else if (byIndex) {
    if (index < fx.entries) {
      labels[0] = fx.offsets[index];
      found = true;
    }
  } else {
    for (std::uint32_t i = 0; i < fx.entries && !found; ++i)
      if (fx.extras[i] != -1 && (fx.extras[i] & 0x3FFFFF) == match) {
        labels[0] = fx.offsets[i];
        found = true;
      }
  }
  if (!found) return MDB_ABSENT;
  if (road_class) {
    // `at` stands on the flag byte only because the whole list was parsed whenever a class is
    // wanted.
    if (fx.at + 1 > have) return MDB_FAIL;
    if (int st = ClassicClassValue(net, pos, buf[fx.at], road_class)) return st;
  }
  return MDB_OK;
}

int MDB_net_road_label_packed(MDB_work_area_tag_type* ctx, std::int32_t road_ref,
                              std::int32_t match, std::uint32_t index, std::int32_t* labels,
                              std::uint8_t* road_class) {
  const bool all = index >= 4;
  for (std::uint32_t i = 0; i < (all ? 4u : 1u); ++i) labels[i] = -1;
  MDB_ulnk_hdr_type road{};
  road.road_ref = road_ref;
  // Reads the whole road into a local one, so an error anywhere in the record, even behind the
  // names, also fails the label request.
  if (int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0)) return st;
  if (all) {
    for (std::uint32_t i = 0; i < 4; ++i) labels[i] = road.names[i].label_offset;
  } else {
    // Packed names carry no extra values, so no name answers a match value.
    if (match != -1 || road.names[index].label_offset == -1) return MDB_ABSENT;
    labels[0] = road.names[index].label_offset;
  }
  if (road_class) {
    bool extra = road.extra_value != -1;
    for (const MDB_road_name_type& n : road.names) extra = extra || n.label_extra != -1;
    *road_class = static_cast<std::uint8_t>((road.class_byte & 7) | (extra ? 8 : 0));
  }
  return MDB_OK;
}

int MDB_net_first_polyline(MDB_work_area_tag_type* ctx, std::int32_t road_ref, std::int32_t* out) {
  *out = -1;
  if (MDB_net_is_packed(ctx)) return MDB_ABSENT;
  const MDB_net_info_type& net = ctx->net;
  std::uint32_t pos = 0;
  if (int st = ClassicRoadPos(net, road_ref, &pos)) return st;
  std::uint8_t buf[kRoadFixedPart];
  std::uint32_t have = 0;
  if (int st = ReadRoadBytes(net, pos, kRoadFixedPart, buf, &have)) return st;
  RoadFixedPart fx;
  if (int st = ParseRoadNames(buf, have, 3, &fx)) return st;
  if (int st = ParseRoadRest(buf, have, &fx)) return st;
  // References of all levels are stored in one run, so when the lowest level has none, the first
  // one found belongs to the next level that has some.
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i < fx.levels; ++i) total += fx.counts[i];
  // A road without references has nothing to read there but the next field.
  if (total == 0) return MDB_ABSENT;
  const std::uint64_t at = std::uint64_t{pos} + fx.at;
  if (at + 3 > ClassicRoadEnd(net)) return MDB_FAIL;
  std::uint8_t b[3];
  if (int st = MDB_file_read(net.file, static_cast<std::int64_t>(at), b, 3)) return st;
  *out = static_cast<std::int32_t>((std::uint32_t{U16(b + 1)} << 16) | b[0]);
  return MDB_OK;
}
