// Tide and current stations: station headers and their harmonic
// constituents, reference station records with their offset tables, monthly
// values, and the records of station points.
//
// Every read stays inside the tide section: a reference at or past its end
// is absent (3), a record that starts inside but runs past it is bad data
// (1). Choices where the layout leaves room:
// - a correction field is a sign bit (its lowest bit) above which the
//   magnitude follows;
// - table A values are signed bytes (or words), monthly values unsigned;
// - a station point's information reference is a record of the LBL point
//   properties section (offset + (reference << shift)), like the
//   properties of other classic points;
// - a tidal stream station whose low flag bits ask for the reference
//   station takes its time zone from that record.

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "mpl/MDB_pub_tide.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Decodes tide and current records, some from the tide section and some from the point properties
// section, into plain structs and returns a status code. The point readers yield references that
// the header, station and monthly readers then take as offsets into the tide section. A header
// read must come before a constituent walk, because it supplies the header size and the default
// second amplitude. A station read must likewise come before the two offset functions, which use
// its flags and table positions. Reference widths follow from the length of the tide section, so
// the same record type can differ in size between maps.
constexpr std::uint16_t kTideType = 0x1D;

// Reads n bytes at `rel` of the tide section: 3 when `rel` is negative or at
// the end, 1 when the bytes run past it.
int TideBytes(const MDB_work_area_tag_type* ctx, std::int64_t rel, std::uint8_t* out, std::uint32_t n) {
  const MDB_lbl_info_type& lbl = ctx->lbl;
  if (rel < 0 || rel >= lbl.tide_length) return MDB_ABSENT;
  // `rel` is 64 bits wide and already below the section length, so adding n cannot wrap.
  if (rel + n > lbl.tide_length) return MDB_FAIL;
  return MDB_file_read(lbl.file, std::int64_t{lbl.tide_offset} + rel, out, n);
}

// Reads up to `want` bytes at `rel`, as many as the section holds; `got`
// takes the count.
int TideBytesUpTo(const MDB_work_area_tag_type* ctx, std::int64_t rel, std::uint8_t* out, std::uint32_t want,
                  std::uint32_t* got) {
  // A short read is no error here: `got` is at least 1 on success, and each caller compares it
  // with what its record needs.
  const MDB_lbl_info_type& lbl = ctx->lbl;
  if (rel < 0 || rel >= lbl.tide_length) return MDB_ABSENT;
  *got = static_cast<std::uint32_t>(std::min<std::int64_t>(want, lbl.tide_length - rel));
  return MDB_file_read(lbl.file, std::int64_t{lbl.tide_offset} + rel, out, *got);
}

// Sign-extends a field of `bits` bits by flipping its sign bit and subtracting that bit's weight.
// With 7 bits, 0x7E becomes 0x3E, and 62 - 64 gives -2. The value must have no bits set above the
// field.
std::int32_t TideSigned(std::uint32_t value, int bits) {
  const std::uint32_t sign = 1u << (bits - 1);
  return static_cast<std::int32_t>((value ^ sign)) - static_cast<std::int32_t>(sign);
}

// The sign applies to the whole sum and not just the hours, so 3 hours 30 minutes with `negative`
// set gives -210.
std::int16_t TideZone(std::uint32_t hours, std::uint32_t minutes, bool negative) {
  const auto m = static_cast<std::int32_t>(hours * 60 + minutes);
  return static_cast<std::int16_t>(negative ? -m : m);
}

// Bytes of a record in memory; reading past them fails the record.
struct TideCursor {
  const std::uint8_t* data;
  std::uint32_t size;
  std::uint32_t pos = 0;
  bool ok = true;
  // Little-endian. A failed Take leaves `pos` where it was, returns 0 and makes all later ones
  // fail too, so a reader can take a run of fields and test `ok` once at the end.
  std::uint32_t Take(std::uint32_t n) {
    if (!ok || n > 4 || pos + n > size) {
      ok = false;
      return 0;
    }
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < n; ++i) v |= std::uint32_t{data[pos + i]} << (8 * i);
    pos += n;
    return v;
  }
};

// Bits of a record in memory, least significant first.
struct TideBits {
  const std::uint8_t* data;
  std::uint32_t size;
  std::uint64_t pos = 0;
  bool ok = true;
  // Fails in the same lasting way as TideCursor::Take, but counts in bits. Fields may straddle
  // byte boundaries, and the first bit taken becomes the lowest bit of the result.
  std::uint32_t Take(std::uint32_t n) {
    if (!ok || n > 32 || pos + n > std::uint64_t{size} * 8) {
      ok = false;
      return 0;
    }
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < n; ++i, ++pos)
      v |= std::uint32_t{(data[pos >> 3] >> (pos & 7)) & 1u} << i;
    return v;
  }
};

// A reference of the section's width; a width of 0 stores none.
std::int32_t TideTakeRef(TideCursor& c, std::uint8_t width) {
  // The cursor stays valid and does not move. The -1 later makes the section readers answer
  // absent.
  if (width == 0) return -1;
  return static_cast<std::int32_t>(c.Take(width));
}

// The header is a flag byte, a minutes byte if bit 0x20 is set, and a 16-bit level in its last two
// bytes. With flags 0x35 and minutes 30, the size is 4 and the zone is -(5 * 60 + 30) = -330.
int ReadTideHeader(MDB_work_area_tag_type* ctx, MDB_tide_ref_info_type* info, bool stream) {
  const std::int32_t ref = info->reference;
  // Cleared before any return, so that a failed read leaves header_size at 0, which
  // MDB_tide_first_constituent takes as no constituents.
  info->time_zone = 0;
  info->level = 0;
  info->header_size = 0;
  info->stream_flag = 0;
  info->default_amplitude2 = 0;
  if (ref < 0) return MDB_ABSENT;
  std::uint8_t h[4] = {};
  std::uint32_t got = 0;
  if (int st = TideBytesUpTo(ctx, ref, h, 4, &got)) return st;
  const std::uint8_t f = h[0];
  const std::uint32_t size = (f & 0x20) ? 4 : 3;
  if (got < size) return MDB_FAIL;
  const std::uint32_t minutes = (f & 0x20) ? h[1] : 0;
  std::int32_t level = U16(h + size - 2);
  // Bit 0x40 is a level sign only for streams; a plain header ignores it.
  if (stream && (f & 0x40)) level = -level;
  info->time_zone = TideZone(f & 0x0F, minutes, f & 0x10);
  info->level = level;
  info->header_size = static_cast<std::uint8_t>(size);
  return MDB_OK;
}

// The constituent record at file position `pos`: its size and whether it is
// the last one.
int ParseConstituent(MDB_work_area_tag_type* ctx, std::int64_t pos, std::uint32_t default2,
                     MDB_tide_constituent_type* out, std::uint32_t* size, bool* last) {
  // Positions are kept relative to the file between calls, while the bounded read wants them
  // relative to the section.
  const std::int64_t rel = pos - ctx->lbl.tide_offset;
  std::uint8_t r[12] = {};
  std::uint32_t got = 0;
  if (int st = TideBytesUpTo(ctx, rel, r, sizeof r, &got)) return st;
  if (got < 4) return MDB_FAIL;
  // Bit 15 marks the last record, bit 14 the long form, bits 12 and 13 belong to the phase, and
  // the low 12 bits are the amplitude, which is moved to the top of 32 bits.
  const std::uint16_t w = U16(r);
  *last = (w & 0x8000) != 0;
  MDB_tide_constituent_type c{};
  c.amplitude = std::uint32_t{w & 0xFFFu} << 20;
  c.number = r[2];
  c.amplitude2 = default2;
  if (!(w & 0x4000)) {
    // The short form has a 10-bit phase: the two bits of w sit above r[3]. With w = 0x2123 and
    // r[3] = 0x2C the phase is 0x22C, or 556.
    c.phase = static_cast<std::uint16_t>((((w >> 12) & 3u) << 8) | r[3]);
    *size = 4;
    *out = c;
    return MDB_OK;
  }
  if (got < 5) return MDB_FAIL;
  const std::uint16_t h = U16(r + 3);
  // The top three bits of h count the extra bytes, 0 to 7, so a long record has 5 to 12 bytes and
  // r can hold the largest.
  const std::uint32_t o = h >> 13;
  *size = 5 + o;
  if (got < *size) return MDB_FAIL;
  // Here the bits of w land at 13 and 14, above the 13 bits of h. Bit 15 of the phase comes from
  // the first extra byte, if there is one.
  std::uint32_t phase = (h & 0x1FFFu) | (((w >> 12) & 3u) << 13);
  if (o > 0) {
    const std::uint8_t g = r[5];
    phase |= std::uint32_t{g & 1u} << 15;
    // The first extra byte is g; the ones after it hold packed bits. At most four of them are
    // decoded, but `size` still counts them all, so the walk steps over the whole record.
    const std::uint32_t vbytes = o > 1 ? std::min<std::uint32_t>(o - 1, 4) : 0;
    const std::uint64_t v = vbytes ? MDB_le_unsigned(r + 6, vbytes) : 0;
    std::uint32_t start = 0;
    // Bit 1 of g puts a 12-bit second amplitude at the start of the packed bits, replacing the
    // default. It needs two value bytes.
    if (g & 2) {
      if (vbytes * 8 < 12) return MDB_FAIL;
      c.amplitude2 = static_cast<std::uint32_t>(v & 0xFFF) << 20;
      start = 12;
    }
    // The width includes the sign bit. A 4-bit field of 11 (binary 1011) has its lowest bit set
    // and 5 above it, so the correction is -5.
    const std::uint32_t width = (g >> 2) & 0x0F;
    if (width) {
      if (start + width > vbytes * 8) return MDB_FAIL;
      const std::uint32_t field = static_cast<std::uint32_t>(v >> start) & ((1u << width) - 1);
      const auto magnitude = static_cast<std::int32_t>(field >> 1);
      c.correction = (field & 1) ? -magnitude : magnitude;
    }
  }
  c.phase = static_cast<std::uint16_t>(phase);
  *out = c;
  return MDB_OK;
}

int ReadStationPoint(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point, std::uint8_t* buf,
                     std::uint32_t want, std::uint32_t* got) {
  const MDB_lbl_info_type& lbl = ctx->lbl;
  if (point->info < 0 || lbl.point_props_shift >= 32) return MDB_ABSENT;
  // Widened before the shift, so that a shift of up to 31 cannot drop high bits of the reference.
  const std::uint64_t rel = std::uint64_t{static_cast<std::uint32_t>(point->info)} << lbl.point_props_shift;
  if (rel >= lbl.point_props_length) return MDB_ABSENT;
  *got = static_cast<std::uint32_t>(std::min<std::uint64_t>(want, lbl.point_props_length - rel));
  // `buf` must hold `want` bytes: the whole buffer is cleared, even when the section holds fewer.
  std::memset(buf, 0, want);
  return MDB_file_read(lbl.file, static_cast<std::int64_t>(lbl.point_props_offset + rel), buf, *got);
}

// The point readers call this before they write any output, so a point of another kind leaves the
// caller's data untouched.
bool IsSubtype(const MDB_station_point_type* p, std::initializer_list<std::uint8_t> subtypes) {
  if (p->type != kTideType) return false;
  return std::find(subtypes.begin(), subtypes.end(), p->subtype) != subtypes.end();
}

// The offset tables sit after the fixed fields; `at` is the table's head
// within the record.
int ReadStationTable(MDB_work_area_tag_type* ctx, const MDB_tide_station_type* s, std::uint16_t at,
                     std::uint8_t* out, std::uint32_t want, std::uint32_t* got) {
  if (s->reference < 0) return MDB_ABSENT;
  std::memset(out, 0, want);
  const std::int64_t rel = std::int64_t{s->reference} + at;
  const int st = TideBytesUpTo(ctx, rel, out, want, got);
  // The station's flags promise this table, so a start at or past the section end is bad data and
  // not an absent record.
  return st == MDB_ABSENT ? MDB_FAIL : st;
}

// Rounds halves away from zero, so -7 / 2 gives -4. The divisor must be positive.
std::int32_t RoundedDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = (2 * (a < 0 ? -a : a) + b) / (2 * b);
  return static_cast<std::int32_t>(a < 0 ? -q : q);
}

}  // namespace

// The width is just enough for the largest offset within the section: 0x100 bytes need offsets up
// to 0xFF, which fit one byte. Above 0x1000000 the result is 0, and TideTakeRef then gives -1.
std::uint8_t MDB_tide_ref_width(std::uint32_t length) {
  return length <= 0x100 ? 1 : length <= 0x10000 ? 2 : length <= 0x1000000 ? 3 : 0;
}

// Leaves default_amplitude2 and stream_flag at 0; only the stream variant looks for them.
int MDB_tide_read_header(MDB_work_area_tag_type* ctx, MDB_tide_ref_info_type* info) {
  return ReadTideHeader(ctx, info, false);
}

// A stream record has a trailer after its constituents, and nothing stores where it begins. The
// constituents are therefore walked once here just to find it, before a caller walks them for
// their values.
int MDB_tide_read_stream_header(MDB_work_area_tag_type* ctx, MDB_tide_ref_info_type* info) {
  if (int st = ReadTideHeader(ctx, info, true)) return st;
  std::uint8_t f = 0;
  // The flag byte is read again because ReadTideHeader does not hand back bit 0x80, which tells
  // whether constituents come before the trailer.
  if (int st = TideBytes(ctx, info->reference, &f, 1)) return st;
  std::int64_t pos = std::int64_t{ctx->lbl.tide_offset} + info->reference + info->header_size;
  if (f & 0x80) {
    // Each record is at least 4 bytes long, so the walk ends within the section.
    for (;;) {
      MDB_tide_constituent_type c;
      std::uint32_t size = 0;
      bool last = false;
      // Only `size` and `last` matter here, so a default amplitude of 0 does no harm. Reaching the
      // section end before a last record is bad data, since the trailer must still follow.
      if (int st = ParseConstituent(ctx, pos, 0, &c, &size, &last)) return st == MDB_ABSENT ? MDB_FAIL : st;
      pos += size;
      if (last) break;
    }
  }
  std::uint8_t t[2] = {};
  std::uint32_t got = 0;
  if (int st = TideBytesUpTo(ctx, pos - ctx->lbl.tide_offset, t, 2, &got)) return st == MDB_ABSENT ? MDB_FAIL : st;
  // The 12-bit default has its high four bits in bits 2 to 5 of t[0] and its low eight in t[1].
  // Bytes 0x0D and 0x40 give 0x340, stored as 0x34000000.
  if (t[0] & 1) {
    if (got < 2) return MDB_FAIL;
    info->default_amplitude2 = ((((t[0] >> 2) & 0x0Fu) << 8) | t[1]) << 20;
  }
  if (t[0] & 2) info->stream_flag = 0x80000000u;
  return MDB_OK;
}

// `info` must come from a successful header read on the same map. For a stream, that must be the
// stream variant, or the default second amplitude is 0.
int MDB_tide_first_constituent(MDB_work_area_tag_type* ctx, const MDB_tide_ref_info_type* info,
                               MDB_tide_constituent_ws_type* work) {
  work->default_amplitude2 = info->default_amplitude2;
  work->constituent = MDB_tide_constituent_type{};
  // A position of -1 means the walk is over, so a later call for the next constituent answers
  // absent.
  work->position = -1;
  if (info->reference < 0 || info->header_size == 0) return MDB_ABSENT;
  work->position = std::int64_t{ctx->lbl.tide_offset} + info->reference + info->header_size;
  return MDB_tide_next_constituent(ctx, work);
}

int MDB_tide_next_constituent(MDB_work_area_tag_type* ctx, MDB_tide_constituent_ws_type* work) {
  if (work->position < 0) return MDB_ABSENT;
  std::uint32_t size = 0;
  bool last = false;
  if (int st = ParseConstituent(ctx, work->position, work->default_amplitude2, &work->constituent, &size, &last)) {
    // Ending the walk on failure keeps a loop from parsing the same bad record again.
    work->position = -1;
    return st;
  }
  work->position += size;
  // The walk also ends when the section does, even without a last mark; the record just parsed is
  // still returned as good.
  if (last || work->position >= std::int64_t{ctx->lbl.tide_offset} + ctx->lbl.tide_length) work->position = -1;
  return MDB_OK;
}

int MDB_tide_read_station(MDB_work_area_tag_type* ctx, std::int32_t reference, MDB_tide_station_type* s) {
  *s = MDB_tide_station_type{};
  // Kept because ReadStationTable adds a table position to it to find the table in the section.
  s->reference = reference;
  s->further = -1;
  if (reference < 0) return MDB_ABSENT;
  // The fixed part is at most 2 + 2 + 6 + 8 + 3 + 2 + 2 + 1 + 3 bytes.
  std::uint8_t r[40] = {};
  std::uint32_t got = 0;
  // The read may come back short near the section end. The cursor is bounded by `got`, so fields
  // beyond it fail the record.
  if (int st = TideBytesUpTo(ctx, reference, r, sizeof r, &got)) return st;
  TideCursor c{r, got};
  const std::uint16_t f = static_cast<std::uint16_t>(c.Take(2));
  s->flags = f;
  s->value_a = static_cast<std::uint16_t>(c.Take((f & 0x80) ? 2 : 1));
  // Each three bytes hold two 12-bit values, the lower one first. Bytes 23 61 45 (hex) make
  // 0x456123, which gives p[0] = 0x12300000 and p[1] = 0x45600000.
  for (int i = 0; i < 4; i += 2) {
    const std::uint32_t v = c.Take(3);
    s->p[i] = (v & 0xFFF) << 20;
    s->p[i + 1] = ((v >> 12) & 0xFFF) << 20;
  }
  for (auto& k : s->k) k = static_cast<std::uint16_t>(c.Take((f & 0x200) ? 2 : 1));
  // Either bit brings in this group, and together they set the widths: with 0x0800 alone k5 and k6
  // take one byte each, with 0x1000 alone only k5 takes two, and with both bits both take two.
  if (f & 0x1800) {
    const std::uint32_t v = c.Take(3);
    s->p[4] = (v & 0xFFF) << 20;
    s->p[5] = ((v >> 12) & 0xFFF) << 20;
    s->k5 = static_cast<std::uint16_t>(c.Take((f & 0x1000) ? 2 : 1));
    s->k6 = static_cast<std::uint16_t>(c.Take((f & 0x1800) == 0x1800 ? 2 : 1));
  }
  // The minutes are stored after the optional group. The order of the Take calls is the record
  // layout, so moving one shifts every field after it.
  const std::uint32_t minutes = (f & 0x20) ? c.Take(1) : 0;
  s->time_zone = TideZone(f & 0x0F, minutes, f & 0x10);
  if (f & 0x400) s->further = TideTakeRef(c, MDB_tide_ref_width(ctx->lbl.tide_length));
  if (f & 0x2000) {
    // Only the head is decoded here. Its position is kept so that MDB_tide_offset_a can read the
    // eight values later, as words if bit 0x10 is set.
    s->table_a = static_cast<std::uint16_t>(c.pos);
    s->g = static_cast<std::uint8_t>(c.Take(1));
    c.pos += (s->g & 0x10) ? 16 : 8;
  }
  if (f & 0x4000) {
    s->table_b = static_cast<std::uint16_t>(c.pos);
    // The head holds four two-bit codes, one for each list; MDB_tide_offset_b decodes them.
    s->h = static_cast<std::uint8_t>(c.Take(1));
  }
  return c.ok ? MDB_OK : MDB_FAIL;
}

int MDB_tide_offset_a(MDB_work_area_tag_type* ctx, const MDB_tide_station_type* s, std::uint32_t n,
                      std::int32_t* value, std::uint16_t* scale) {
  // `n` runs from 0 to 7.
  if (!(s->flags & 0x2000) || n > 7) return MDB_ABSENT;
  std::uint8_t t[17];
  std::uint32_t got = 0;
  if (int st = ReadStationTable(ctx, s, s->table_a, t, sizeof t, &got)) return st;
  const bool wide = t[0] & 0x10;
  // The whole table must be present, even when a small `n` needs only its first entries.
  if (got < 1 + (wide ? 16u : 8u)) return MDB_FAIL;
  // The entries are steps, not values: the result for n is value_a plus entries 0 to n.
  std::int64_t sum = 0;
  for (std::uint32_t i = 0; i <= n; ++i)
    sum += wide ? S16(t + 1 + 2 * i) : static_cast<std::int8_t>(t[1 + i]);
  // Bit 0x08 of the head means the steps are in thousandths, and station flag 0x40 means value_a
  // is. When only one of them is, the other is multiplied by 10. With value_a = 250, a sum of -15
  // and only the head bit set, the result is 2500 - 15 = 2485 at scale 1000.
  std::int32_t a = 1, b = 1;
  if (t[0] & 0x08) {
    *scale = 1000;
    a = (s->flags & 0x40) ? 1 : 10;
  } else if (s->flags & 0x40) {
    *scale = 1000;
    b = 10;
  } else {
    *scale = 100;
  }
  *value = static_cast<std::int32_t>(std::int64_t{s->value_a} * a + sum * b);
  return MDB_OK;
}

int MDB_tide_offset_b(MDB_work_area_tag_type* ctx, const MDB_tide_station_type* s, std::uint32_t n,
                      std::uint32_t list, std::int32_t* value, std::uint16_t* scale) {
  // `list` is the bit position of the list's code in h: 0, 2, 4 or 6. `n` counts from 1.
  if (!(s->flags & 0x4000) || list > 6 || (list & 1) || n < 1 || n > 12) return MDB_ABSENT;
  const std::uint8_t h = s->h;
  const std::uint32_t code = (h >> list) & 3;
  if (code == 0) return MDB_ABSENT;
  // Lists are stored back to back after the head, and one with code 0 takes no space. With h =
  // 0x1E the codes are 2, 3, 1 and 0, so list 4 starts at 1 + 22 + 22 = 45.
  std::uint32_t skip = 1;
  for (std::uint32_t l = 0; l < list; l += 2) {
    const std::uint32_t c = (h >> l) & 3;
    if (c) skip += (c & 2) ? 22 : 11;
  }
  const std::uint32_t width = (code & 2) ? 2 : 1;
  std::uint8_t t[1 + 3 * 22 + 22];
  std::uint32_t got = 0;
  if (int st = ReadStationTable(ctx, s, s->table_b, t, sizeof t, &got)) return st;
  if (got < skip + 11 * width) return MDB_FAIL;
  std::int64_t sum = 0;
  // Eleven steps serve twelve values: n = 1 is the base value with no step added, and n = 3 adds
  // two.
  for (std::uint32_t i = 0; i + 1 < n; ++i)
    sum += width == 2 ? S16(t + skip + 2 * i) : static_cast<std::int8_t>(t[skip + i]);
  if (list <= 2) {
    // Lists 0 and 2 are angles. The steps are degrees, or tenths with code 3, and become units of
    // 2048 to the half turn, the resolution of the 12-bit base.
    const std::int64_t a = code == 3 ? 10 : 1;
    const std::uint32_t p = (list == 0 ? s->p[0] : s->p[1]) >> 20;
    // A sum of 90 gives 1024 units. Added to a base of 0xD00 that makes 0x1100, and the shift by
    // 20 drops the overflow, so the angle wraps to 0x10000000.
    const std::int32_t units = RoundedDiv(sum * 2048, a * 180);
    *scale = 1;
    *value = static_cast<std::int32_t>((static_cast<std::uint32_t>(units) + p) << 20);
    return MDB_OK;
  }
  // Lists 4 and 6 balance units as MDB_tide_offset_a does: code 3 marks steps in thousandths and
  // flag 0x100 a base in thousandths. A base of 80 with code 3 and a sum of 25 gives 825 at scale
  // 1000.
  std::int64_t a = 1, b = 1;
  const bool bit8 = s->flags & 0x100;
  if (code == 3) {
    *scale = 1000;
    a = bit8 ? 1 : 10;
  } else if (bit8) {
    *scale = 1000;
    b = 10;
  } else {
    *scale = 100;
  }
  const std::uint16_t k = list == 4 ? s->k[0] : s->k[1];
  *value = static_cast<std::int32_t>(k * a + sum * b);
  return MDB_OK;
}

// The control byte holds the value width in bits 0 and 1, the scale in bit 2 and a base in the top
// five bits. The result is the base plus the first n values, so n = 0 gives the base alone.
int MDB_tide_monthly_value(MDB_work_area_tag_type* ctx, std::int32_t reference, std::uint32_t n,
                           std::int32_t* value, std::uint16_t* scale) {
  if (n > 12) return MDB_ABSENT;
  std::uint8_t c = 0;
  if (int st = TideBytes(ctx, reference, &c, 1)) return st;
  // Widths are 2, 4, 8 or 16 bits, so the twelve values fill 3, 6, 12 or 24 bytes.
  const std::uint32_t width = 2u << (c & 3);
  std::uint8_t v[24] = {};
  const std::uint32_t bytes = 12 * width / 8;
  if (int st = TideBytes(ctx, std::int64_t{reference} + 1, v, bytes)) return st == MDB_ABSENT ? MDB_FAIL : st;
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (width == 16) {
      sum += U16(v + 2 * i);
    } else {
      const std::uint32_t bit = i * width;
      // Narrow values are packed from the high end of each byte, unlike the other bit fields here.
      // With control 0x51 the width is 4 and the base 10; a first byte of 0x35 gives 10 + 3 + 5 =
      // 18 for n = 2.
      sum += (v[bit / 8] >> (8 - width - bit % 8)) & ((1u << width) - 1);
    }
  }
  *scale = (c & 4) ? 100 : 10;
  *value = static_cast<std::int32_t>((c >> 3) + sum);
  return MDB_OK;
}

// Replaces markers with neighbouring values, in place. Returns false, changing nothing, when all
// 13 entries are markers, so the caller can use another table instead.
bool MDB_tide_fill_table(std::int32_t t[13], std::int32_t marker) {
  if (std::all_of(t, t + 13, [marker](std::int32_t v) { return v == marker; })) return false;
  // Every pass fills at least the markers next to a value.
  for (int pass = 0; pass < 13; ++pass) {
    bool left = false;
    for (int i = 0; i < 13; ++i) {
      if (t[i] != marker) continue;
      if (i == 0) {
        t[0] = t[1];
      } else if (i == 12) {
        t[12] = t[11];
      } else if (i <= 6) {
        // The lower half looks first to the right and the upper half to the left, towards the
        // middle of the table; the outer neighbour is used only when the inner one is missing.
        t[i] = t[i + 1] != marker ? t[i + 1] : t[i - 1];
      } else {
        t[i] = t[i - 1] != marker ? t[i - 1] : t[i + 1];
      }
      // A pass runs upwards and sees its own fills, so a value can spread right within one pass
      // but moves left only one entry per pass.
      left = left || t[i] == marker;
    }
    if (!left) break;
  }
  return true;
}

int MDB_tide_read_link(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point, std::int32_t* reference) {
  if (!IsSubtype(point, {2})) return MDB_ABSENT;
  std::uint8_t r[4];
  std::uint32_t got = 0;
  if (int st = ReadStationPoint(ctx, point, r, sizeof r, &got)) return st;
  // The record lies in the point properties section, but the width of its reference follows the
  // tide section it points into.
  TideCursor c{r, got};
  *reference = TideTakeRef(c, MDB_tide_ref_width(ctx->lbl.tide_length));
  return c.ok ? MDB_OK : MDB_FAIL;
}

int MDB_tide_read_point(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point, MDB_tide_point_type* out) {
  if (!IsSubtype(point, {0, 1, 6})) return MDB_ABSENT;
  *out = MDB_tide_point_type{};
  // These stay at 100 when the record stores no factor, as for subtypes 0 and 6, which hold only
  // the reference.
  out->height_factor[0] = out->height_factor[1] = 100;
  std::uint8_t r[16];
  std::uint32_t got = 0;
  if (int st = ReadStationPoint(ctx, point, r, sizeof r, &got)) return st;
  TideCursor c{r, got};
  out->reference = TideTakeRef(c, MDB_tide_ref_width(ctx->lbl.tide_length));
  if (point->subtype == 1) {
    // Bits 0 to 5 are the high bits of the two time offsets, 6 to 8 the hours, 9 the zone sign, 10
    // asks for a minutes byte, 11 for wide offsets, 12 and 13 are ninth bits, and 14 and 15 choose
    // the height form.
    const std::uint32_t x = c.Take(2);
    const std::uint32_t minutes = (x & 0x400) ? c.Take(1) : 0;
    out->time_zone = TideZone((x >> 6) & 7, minutes, x & 0x200);
    // Wide offsets have 11 bits (-1024 to 1023), narrow ones 7 (-64 to 63). In the narrow form,
    // high bits 7 and a nibble of 0xE make 0x7E, which is -2.
    if (x & 0x800) {
      const std::uint32_t l = c.Take(2);
      out->time_offset[0] = static_cast<std::int16_t>(TideSigned(((x & 7) << 8) | (l & 0xFF), 11));
      out->time_offset[1] = static_cast<std::int16_t>(TideSigned((((x >> 3) & 7) << 8) | (l >> 8), 11));
    } else {
      const std::uint32_t l = c.Take(1);
      out->time_offset[0] = static_cast<std::int16_t>(TideSigned(((x & 7) << 4) | (l & 0x0F), 7));
      out->time_offset[1] = static_cast<std::int16_t>(TideSigned((((x >> 3) & 7) << 4) | (l >> 4), 7));
    }
    // Each is the ninth bit of a height byte, and the form decides which field it extends. In form
    // 1, a byte of 0xF6 with bit 13 set is 0x1F6, an offset of 502 - 512 = -10.
    const std::uint32_t hi12 = (x & 0x1000) ? 256 : 0, hi13 = (x & 0x2000) ? 256 : 0;
    switch (x >> 14) {
      case 0: {
        const std::uint32_t f = c.Take(1) + hi12;
        out->height_factor[0] = out->height_factor[1] = static_cast<std::uint16_t>(f);
        break;
      }
      case 1: {
        const std::uint32_t y = c.Take(2);
        out->height_factor[0] = out->height_factor[1] = static_cast<std::uint16_t>((y & 0xFF) + hi12);
        out->height_offset[0] = out->height_offset[1] = static_cast<std::int16_t>(TideSigned((y >> 8) + hi13, 9));
        break;
      }
      case 2: {
        const std::uint32_t y = c.Take(2);
        out->height_factor[0] = static_cast<std::uint16_t>((y & 0xFF) + hi12);
        out->height_factor[1] = static_cast<std::uint16_t>((y >> 8) + hi13);
        break;
      }
      // Form 3 stores two separate offsets and no factor.
      default: {
        const std::uint32_t y = c.Take(2);
        out->height_offset[0] = static_cast<std::int16_t>(TideSigned((y & 0xFF) + hi12, 9));
        out->height_offset[1] = static_cast<std::int16_t>(TideSigned((y >> 8) + hi13, 9));
        break;
      }
    }
  }
  return c.ok ? MDB_OK : MDB_FAIL;
}

int MDB_current_read_point(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point,
                           MDB_current_point_type* out) {
  if (!IsSubtype(point, {4, 5, 8})) return MDB_ABSENT;
  *out = MDB_current_point_type{};
  out->factor[0] = out->factor[1] = 100;
  out->kind = (point->info_flags & 8) ? 2 : 0;
  std::uint8_t r[16];
  std::uint32_t got = 0;
  if (int st = ReadStationPoint(ctx, point, r, sizeof r, &got)) return st;
  TideCursor c{r, got};
  out->reference = TideTakeRef(c, MDB_tide_ref_width(ctx->lbl.tide_length));
  // A point of subtype 8 stores nothing after its reference.
  if (point->subtype != 8) {
    const std::uint32_t d = c.Take(2);
    // A direction needs nine bits. The record holds the low eight, and the ninth comes from the
    // point's info_flags: 0x0E with the bit set is 270.
    out->direction[0] = static_cast<std::uint16_t>((d & 0xFF) | ((point->info_flags & 1) << 8));
    out->direction[1] = static_cast<std::uint16_t>((d >> 8) | (((point->info_flags >> 1) & 1) << 8));
  }
  if (point->subtype == 5) {
    const std::uint32_t x = c.Take(2);
    const std::uint32_t minutes = (x & 0x10) ? c.Take(1) : 0;
    out->time_zone = TideZone(x & 7, minutes, x & 8);
    const std::uint32_t y = c.Take(2);
    // The first factor is in the high byte, the reverse of the order used for the directions.
    out->factor[0] = static_cast<std::uint16_t>((((x >> 8) & 1) << 8) | (y >> 8));
    out->factor[1] = static_cast<std::uint16_t>((((x >> 9) & 1) << 8) | (y & 0xFF));
    const std::uint32_t z = c.Take(4);
    // Only the first offset is stored outright. The other three are signed 10-bit differences
    // subtracted from it, stored in the order 2, 1, 3. With t0 = 30, a stored 0x3F6 is -10 and
    // gives 40.
    const std::int32_t t0 = TideSigned((((x >> 5) & 7) << 8) | (z & 0xFF), 11);
    out->time_offset[0] = static_cast<std::int16_t>(t0);
    out->time_offset[2] = static_cast<std::int16_t>(t0 - TideSigned((((x >> 10) & 3) << 8) | ((z >> 8) & 0xFF), 10));
    out->time_offset[1] = static_cast<std::int16_t>(t0 - TideSigned((((x >> 12) & 3) << 8) | ((z >> 16) & 0xFF), 10));
    out->time_offset[3] = static_cast<std::int16_t>(t0 - TideSigned((((x >> 14) & 3) << 8) | (z >> 24), 10));
  }
  return c.ok ? MDB_OK : MDB_FAIL;
}

int MDB_tidal_stream_read(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point,
                          MDB_tidal_stream_type* out) {
  if (!IsSubtype(point, {7})) return MDB_ABSENT;
  *out = MDB_tidal_stream_type{};
  out->factor[0] = out->factor[1] = 100;
  // Two references of at most 24 bits, the flags, 26 values of 9 bits and
  // 26 of at most 17 bits.
  std::uint8_t r[96];
  std::uint32_t got = 0;
  if (int st = ReadStationPoint(ctx, point, r, sizeof r, &got)) return st;
  TideBits b{r, got};
  const std::uint32_t refBits = 8u * MDB_tide_ref_width(ctx->lbl.tide_length);
  out->reference = refBits ? static_cast<std::int32_t>(b.Take(refBits)) : -1;
  out->levels_ref = refBits ? static_cast<std::int32_t>(b.Take(refBits)) : -1;
  const std::uint32_t t = b.Take(16);
  out->flags = static_cast<std::uint16_t>(t);
  // Entries of the last two tables are 2 to 17 bits wide.
  const std::uint32_t e = ((t >> 4) & 0x0F) + 2;
  for (int table = 0; table < 4; ++table) {
    const bool present = table == 0 || table == 2 || (table == 1 && (t & 4)) || (table == 3 && (t & 8));
    const std::uint32_t bits = table < 2 ? 9 : e;
    // In nine bits the marker 511 is the all-ones value itself. The other tables vary in width, so
    // their all-ones value is mapped to 9999; with 8 bits, that is a raw 255.
    const std::int32_t marker = table < 2 ? 511 : 9999;
    for (auto& v : out->table[table]) {
      if (!present) {
        // An absent table takes no bits from the record. Filling it with markers makes
        // MDB_tide_fill_table return false below, which triggers the copy.
        v = marker;
        continue;
      }
      const std::uint32_t raw = b.Take(bits);
      v = (table >= 2 && raw == (1u << bits) - 1) ? marker : static_cast<std::int32_t>(raw);
    }
  }
  // Must come before the tables are filled, because a failed Take returns 0, which would pass for
  // a real value.
  if (!b.ok) return MDB_FAIL;
  if (!MDB_tide_fill_table(out->table[0], 511) || !MDB_tide_fill_table(out->table[2], 9999)) return MDB_FAIL;
  // Tables 0 and 2 are complete by now, so a table copied from them has no markers left.
  if (!MDB_tide_fill_table(out->table[1], 511)) std::memcpy(out->table[1], out->table[0], sizeof out->table[0]);
  if (!MDB_tide_fill_table(out->table[3], 9999)) std::memcpy(out->table[3], out->table[2], sizeof out->table[2]);

  std::uint8_t lv[8] = {};
  std::uint32_t lgot = 0;
  if (int st = TideBytesUpTo(ctx, out->levels_ref, lv, sizeof lv, &lgot)) return st;
  TideBits l{lv, lgot};
  // Bits 4 to 6 give the width of the first level less 2, the low four bits that of the steps less
  // 2, and bit 7 adds a second byte, whose lowest bit is the sign of the first level.
  std::uint32_t c = l.Take(8);
  if (c & 0x80) c |= l.Take(8) << 8;
  std::int32_t level = static_cast<std::int32_t>(l.Take(((c >> 4) & 7) + 2));
  if (c & 0x100) level = -level;
  out->level[0] = level;
  // The steps are unsigned, so the levels never descend: -12 with steps 3, 4 and 5 gives -12, -9,
  // -5 and 0.
  for (int i = 1; i < 4; ++i) out->level[i] = out->level[i - 1] + static_cast<std::int32_t>(l.Take((c & 0x0F) + 2));
  if (!l.ok) return MDB_FAIL;
  if (t & 3) {
    // A failed station read, absent included, becomes the result of the whole call; has_station is
    // set only after it succeeds.
    if (int st = MDB_tide_read_station(ctx, out->reference, &out->station)) return st;
    out->has_station = 1;
    out->time_zone = out->station.time_zone;
  }
  return MDB_OK;
}
