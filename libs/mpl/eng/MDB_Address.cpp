// Road address blocks: the postal-code, city and extra place run lists, the
// name masks and the two house-number streams of a road, interval by
// interval.
//
// The block is outside input: each list and stream is confined to its own
// bytes (a run list never reads past its length, a stream past its length),
// and none of them steps further than the road's `node_count` intervals.
// Bits of a numbering stream beyond its last byte are not read: a code that
// needs them ends the stream. Within a number step of both sides, the fields
// are read in the order side X (start delta, length), then side Y (the r
// bits, start delta, length).

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// A number up to `count` itself has to fit: a count of 255 still takes one byte, 256 takes two.
std::uint16_t AddrPlaceWidth(std::uint32_t count) { return count < 0x100 ? 1 : count < 0x10000 ? 2 : 3; }

// Here only the numbers below `t` have to fit, so exactly 0x100 of them still take one byte. With
// 40 cities and a shift of 3, `t` is 320 and a value takes two bytes.
std::uint16_t AddrExtraWidth(std::uint64_t t) { return t <= 0x100 ? 1 : t <= 0x10000 ? 2 : 3; }

// Bytes of the NET file between `at` and `end`.
struct AddrCursor {
  MDB_file_hndl_type file;
  std::uint64_t at;
  // Both positions are absolute file offsets, and `end` is the first byte that no longer belongs
  // to the part being read. Narrowing `end` confines every later read.
  std::uint64_t end;

  // The bound is tested before the file is touched, and `at` moves only after a successful read,
  // so a failure leaves the cursor where it was.
  int Bytes(std::uint8_t* out, std::uint32_t n) {
    if (at + n > end) return MDB_FAIL;
    if (int st = MDB_file_read(file, static_cast<std::int64_t>(at), out, n)) return st;
    at += n;
    return MDB_OK;
  }
  // `width` is at most 4, the size of the buffer.
  int Value(std::uint32_t width, std::uint32_t* v) {
    std::uint8_t b[4] = {};
    if (int st = Bytes(b, width)) return st;
    *v = MDB_le_unsigned(b, width);
    return MDB_OK;
  }
  // The decoder fetches its bytes one at a time through Bytes, so a number that runs past `end`
  // fails like any other read.
  int Varnum(std::uint32_t* v) {
    return DecodeVarnum([this](std::uint8_t* b) { return Bytes(b, 1); }, v);
  }
  int Skip(std::uint64_t n) {
    if (at + n > end) return MDB_FAIL;
    at += n;
    return MDB_OK;
  }
};

// A run list of `length` bytes at the cursor, stepped over.
int AddrRunList(AddrCursor& c, std::uint32_t length, MDB_addr_run_type* run) {
  // `remaining` has 16 bits, so a longer list cannot be represented. The list is only located
  // here; MDB_addr_run_next decodes it later from `pos`, and the final Skip both tests that it
  // lies inside the block and moves on to the next part.
  if (length > 0xFFFF) return MDB_FAIL;
  run->pos = static_cast<std::uint32_t>(c.at);
  run->remaining = static_cast<std::uint16_t>(length);
  run->counter = 0;
  run->finished = 0;
  return c.Skip(length);
}

// With `finished` set, MDB_addr_run_next returns at once and leaves both sides at -1, which stands
// for no place.
void AddrRunNone(MDB_addr_run_type* run) {
  run->finished = 1;
  run->x = run->y = -1;
  run->counter = 0;
  run->remaining = 0;
}

// Postal or city part of a classic block.
int AddrPlacePart(AddrCursor& c, std::uint32_t form, MDB_addr_run_type* run) {
  if (form == 3) {
    AddrRunNone(run);
    return MDB_OK;
  }
  if (form == 2) {
    std::uint32_t v = 0;
    if (int st = c.Value(run->width, &v)) return st;
    run->x = run->y = static_cast<std::int32_t>(v);
    // A counter as large as the interval count means MDB_addr_run_next never looks for a run head,
    // so the one value lasts for the whole road. This needs `intervals` to be set before the call.
    run->counter = run->intervals;
    run->finished = 0;
    return MDB_OK;
  }
  // Forms 0 and 1 are run lists whose length takes one or two bytes.
  std::uint32_t length = 0;
  if (int st = c.Value(form + 1, &length)) return st;
  return AddrRunList(c, length, run);
}

int AddrStream(AddrCursor& c, std::uint32_t length, MDB_number_stream_type* s) {
  if (length > 0xFFFF) return MDB_FAIL;
  s->pos = static_cast<std::uint32_t>(c.at);
  s->remaining = static_cast<std::uint16_t>(length);
  // Undoes the ended state InitStream set; a stream that never gets here yields empty ranges.
  s->end = 0;
  return c.Skip(length);
}

// An extra place list: its head byte and data.
int AddrExtraList(AddrCursor& c, std::uint32_t cities, bool packed, MDB_extra_list_type* list) {
  std::uint8_t h = 0;
  if (int st = c.Bytes(&h, 1)) return st;
  // Bits 0-1 of the head are the kind. Bit 2 chooses between a run list (set) and a single value
  // (clear), and bits 2-4 all set select the variant with two extra low bits in each value.
  // `none_below` is the smallest stored value that names a place.
  list->kind = h & 3;
  const std::uint32_t u = h >> 2;
  MDB_addr_run_type& run = list->run;
  if ((u & 7) == 7) {
    list->shift = 2;
    run.none_below = 4;
  } else if (!(u & 1)) {
    list->shift = 3;
    run.none_below = 0;
  } else {
    list->shift = 0;
    run.none_below = 1;
  }
  // The shift widens the stored numbers, so it has to be known before the width is chosen.
  run.width = AddrExtraWidth(std::uint64_t{cities} << list->shift);
  if (u & 1) {
    // The short form keeps the length less one in bits 4-7, giving 1 to 16. The long form uses
    // bits 5-7 and a further byte, since bit 4 then belongs to the variant: head 0x2C followed by
    // 2 gives 1 + 16 + 1 = 18 bytes.
    std::uint32_t length = (h >> 4) + 1u;
    if (h & 8) {
      std::uint8_t more = 0;
      if (int st = c.Bytes(&more, 1)) return st;
      length = (h >> 5) + 8u * more + 1u;
    }
    return AddrRunList(c, length, &run);
  }
  // The five high bits of the head are the lowest bits of the value, the further bytes lie above
  // them, and one is added, so the result is never 0. With a two-byte width, head 0x18 followed by
  // 2 gives 3 + 64 + 1 = 68.
  std::uint32_t value = h >> 3;
  std::uint8_t more[2] = {};
  const std::uint32_t extra = run.width - 1u;
  if (extra)
    if (int st = c.Bytes(more, extra)) return st;
  value += 32u * more[0] + 8192u * more[1] + 1u;
  run.x = run.y = static_cast<std::int32_t>(value);
  // In a packed block the value holds for every interval.
  run.finished = packed ? 1 : 0;
  run.counter = run.intervals;
  return MDB_OK;
}

// Style 1 keeps even numbers and style 2 odd ones (see AdjustRange), so `side_order` decides which
// side starts with the even numbers. The stream itself can change the styles later.
void InitStream(MDB_number_stream_type* s, const MDB_ulnk_hdr_type* road, std::uint16_t intervals,
                std::uint8_t names) {
  *s = MDB_number_stream_type{};
  s->style_x = road->side_order ? 1 : 2;
  s->style_y = road->side_order ? 2 : 1;
  s->mask_width = names;
  s->intervals = intervals;
  s->end = 1;  // until a stream is found
}

// The parts of a classic block up to its numbers; `full` reads on.
int ReadClassicAddress(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                       MDB_road_addr_type* a, bool full) {
  const MDB_net_info_type& net = ctx->net;
  AddrCursor c{net.file, road->tail_pos, std::uint64_t{net.road_offset} + net.road_length};
  std::uint8_t h[2];
  if (int st = c.Bytes(h, 2)) return st;
  // Bits 0-9 hold the interval count less one, then come two bits each for the postal form, the
  // city form and the numbers. 0x4C03 means 4 intervals, no postal part, a city list with a
  // one-byte length, and a number stream with a two-byte length.
  const std::uint32_t w = U16(h);
  a->node_count = static_cast<std::uint16_t>((w & 0x3FF) + 1);
  const auto names = static_cast<std::uint8_t>(MDB_road_name_count(road));
  // Intervals and widths have to be in place before the place parts are read, because
  // AddrPlacePart uses both for a single value.
  for (MDB_addr_run_type* run : {&a->postal, &a->city}) run->intervals = a->node_count;
  a->postal.width = AddrPlaceWidth(ctx->lbl.postal.count);
  a->city.width = AddrPlaceWidth(ctx->lbl.city.count);
  InitStream(&a->stream1, road, a->node_count, names);
  InitStream(&a->stream2, road, a->node_count, names);
  a->stream1.mask = road->class_byte >> 4;
  if (int st = AddrPlacePart(c, (w >> 10) & 3, &a->postal)) return st;
  if (int st = AddrPlacePart(c, (w >> 12) & 3, &a->city)) return st;
  // 0 and 1 give a stream with a one- or two-byte length; 2 and 3 mean no stream, and `stream1`
  // stays ended.
  const std::uint32_t numbers = (w >> 14) & 3;
  if (numbers < 2) {
    std::uint32_t length = 0;
    if (int st = c.Value(numbers + 1, &length)) return st;
    if (int st = AddrStream(c, length, &a->stream1)) return st;
  }
  // The size is taken here, so for a classic block it covers the head, the place parts and the
  // first number stream, but not the parts read below.
  a->block_size = static_cast<std::uint32_t>(c.at - road->tail_pos);
  if (!full) return MDB_OK;

  // Stays 0 for a road without a link, which then has neither extra lists nor a second stream.
  std::uint8_t link = 0;
  if (road->has_link) {
    if (int st = c.Bytes(&link, 1)) return st;
    if ((link & 3) == 0) return MDB_FAIL;
    if (int st = c.Skip((link & 3) + 1u)) return st;
  }
  a->extra_count = (link >> 5) & 3;
  for (std::uint32_t i = 0; i < a->extra_count; ++i) {
    a->extras[i].run.intervals = a->node_count;
    if (int st = AddrExtraList(c, ctx->lbl.city.count, false, &a->extras[i])) return st;
  }
  if (link & 0x80) {
    std::uint32_t size = 0;
    if (int st = c.Varnum(&size)) return st;
    const std::uint64_t blockEnd = c.at + size;
    if (blockEnd > c.end) return MDB_FAIL;
    // The second stream sits in a block with its own size. A separate cursor keeps reads inside
    // it, and setting `c.at` to its end afterwards steps over whatever else the block holds.
    AddrCursor block{c.file, c.at, blockEnd};
    std::uint8_t f = 0;
    if (int st = block.Bytes(&f, 1)) return st;
    if (f & 1) {
      std::uint32_t length = 0;
      if (int st = block.Value((f & 2) ? 2 : 1, &length)) return st;
      if (int st = AddrStream(block, length, &a->stream2)) return st;
      a->has_stream2 = 1;
    }
    a->stream2.mask = 15;
    c.at = blockEnd;
  }
  // A road with a nonzero high nibble has that one mask for its whole length, already stored in
  // `stream1`. Zero means that a list of masks by interval follows.
  if ((road->class_byte >> 4) == 0) {
    std::uint32_t length = 0;
    if (int st = c.Varnum(&length)) return st;
    if (length > 0xFFFF) return MDB_FAIL;
    a->masks.pos = static_cast<std::uint32_t>(c.at);
    a->masks.remaining = static_cast<std::uint16_t>(length);
    if (int st = c.Skip(length)) return st;
  }
  if (road->class_byte & 8) {
    std::uint32_t v = 0;
    if (int st = c.Value(3, &v)) return st;
    a->extra_value = static_cast<std::int32_t>(v);
  }
  return MDB_OK;
}

// A packed list's first head through a bit stream opened at its position.
int PackedFirstHead(AddrCursor& c, std::uint32_t length, std::int32_t def, MDB_addr_run_type* run) {
  if (length >= 0x8000 || c.at + length > c.end) return MDB_FAIL;
  run->pos = static_cast<std::uint32_t>(c.at);
  run->remaining = static_cast<std::uint16_t>(length);
  if (length == 0) return MDB_FAIL;  // no room for the head
  MDB_bitstream_type s;
  if (int st = MDB_bitstream_open_file(c.file, run->pos, 0, &s)) return st;
  if (int st = MDB_addr_run_first_packed(run, &s, def)) return st;
  // MDB_addr_run_first_packed moves `run->pos` past the head but leaves this cursor alone, so the
  // whole list is stepped over from its start.
  return c.Skip(length);
}

// A packed block does not count its intervals: they are the stretches
// between the routing nodes along the road. When the nodes cannot be walked
// the count is the largest a classic block can give, so the lists and
// streams still end.
std::uint16_t PackedIntervals(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road) {
  constexpr std::uint16_t kMost = 0x400;
  // LocatePackedRoad gets a copy, so the caller's header is not altered.
  MDB_ulnk_hdr_type copy = *road;
  if (LocatePackedRoad(ctx, &copy)) return kMost;
  MDB_road_nodes_type walk{static_cast<std::uint32_t>(copy.node_group), copy.node_index,
                           static_cast<std::uint32_t>(copy.road_ref), {}, 0};
  MDB_nod_node_type node{};
  int st = MDB_road_nodes_open(ctx, &walk, &node);
  std::uint32_t nodes = st == MDB_OK ? 1 : 0;
  while (st == MDB_OK && nodes <= kMost) {
    st = MDB_road_nodes_step(ctx, &walk, &node);
    if (st == MDB_OK) ++nodes;
  }
  // MDB_ABSENT is the regular end of the walk; another status, or a walk still going after 1025
  // nodes, gives the fallback. Five nodes make four intervals.
  if (st != MDB_ABSENT || nodes < 2) return kMost;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(nodes - 1, kMost));
}

int ReadPackedAddress(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                      MDB_road_addr_type* a, const MDB_road_index_entry_type* entry) {
  const MDB_net_info_type& net = ctx->net;
  AddrCursor c{net.file, road->tail_pos, std::uint64_t{net.packed_offset} + net.packed_length};
  std::uint32_t size = 0;
  if (int st = c.Varnum(&size)) return st;
  if (c.at + size > c.end) return MDB_FAIL;
  // From here on nothing can be read beyond this road's block, whatever lengths its parts claim.
  c.end = c.at + size;
  a->block_size = static_cast<std::uint32_t>(c.end - road->tail_pos);
  std::uint8_t f = 0;
  if (int st = c.Bytes(&f, 1)) return st;
  a->node_count = PackedIntervals(ctx, road);
  const auto names = static_cast<std::uint8_t>(MDB_road_name_count(road));
  InitStream(&a->stream1, road, a->node_count, names);
  InitStream(&a->stream2, road, a->node_count, names);
  a->stream1.mask = a->stream2.mask = 15;
  a->postal.width = AddrPlaceWidth(ctx->lbl.postal.count);
  a->city.width = AddrPlaceWidth(ctx->lbl.city.count);
  // Without an index entry the defaults are -1, no place. MDB_road_address_size relies on this, as
  // it needs only the block size.
  const std::int32_t defaults[2] = {entry ? entry->postal : -1, entry ? entry->city : -1};
  MDB_addr_run_type* runs[2] = {&a->postal, &a->city};
  for (int i = 0; i < 2; ++i) {
    runs[i]->intervals = a->node_count;
    // Bits 0 and 1 announce the postal and city lists, bits 2 and 3 the two number streams, and
    // bits 4-6 count the extra lists. 0x25 is a postal list, the first stream and two extra lists.
    // The parts lie in this order, each found only by stepping over the one before.
    if (!(f & (1u << i))) {
      AddrRunNone(runs[i]);
      continue;
    }
    std::uint32_t length = 0;
    if (int st = c.Varnum(&length)) return st;
    if (int st = PackedFirstHead(c, length, defaults[i], runs[i])) return st;
  }
  MDB_number_stream_type* streams[2] = {&a->stream1, &a->stream2};
  for (int i = 0; i < 2; ++i) {
    if (!(f & (4u << i))) continue;
    std::uint32_t length = 0;
    if (int st = c.Varnum(&length)) return st;
    if (length >= 0x10000) return MDB_FAIL;
    if (int st = AddrStream(c, length, streams[i])) return st;
    if (i == 1) a->has_stream2 = 1;
  }
  a->extra_count = (f >> 4) & 7;
  for (std::uint32_t i = 0; i < a->extra_count; ++i) {
    a->extras[i].run.intervals = a->node_count;
    if (int st = AddrExtraList(c, ctx->lbl.city.count, true, &a->extras[i])) return st;
  }
  a->extra_value = road->extra_value;
  return MDB_OK;
}

// Every list and stream keeps its own position and seeks before reading, so one reader can serve
// several of them in turn.
int ReaderBytes(MDB_byte_reader_type* reader, std::uint32_t pos, std::uint8_t* out, std::uint16_t n) {
  MDB_byte_reader_seek(reader, pos);
  return MDB_byte_reader_read(reader, out, n);
}

// --- numbering streams ---------------------------------------------------------

// n (1-32) bits of the stream, least significant first; 3 when the stream
// has fewer bits left.
int StreamBits(MDB_number_stream_type* s, MDB_byte_reader_type* reader, std::uint32_t n,
               std::uint32_t* v) {
  *v = 0;
  if (n == 0) return MDB_OK;
  // Tested before anything is taken, so a request the stream cannot fill consumes no bits. The
  // test also guarantees that the refill below finds at least one byte.
  if (std::uint64_t{s->bits} + 8ull * s->remaining < n) return MDB_ABSENT;
  std::uint32_t value = 0, got = 0;
  while (got < n) {
    if (s->bits == 0) {
      const auto k = static_cast<std::uint16_t>(std::min<std::uint32_t>(4, s->remaining));
      std::uint8_t b[4] = {};
      if (int st = ReaderBytes(reader, s->pos, b, k)) return st;
      s->pos += k;
      s->remaining = static_cast<std::uint16_t>(s->remaining - k);
      s->bit_buffer = U32(b);
      s->bits = static_cast<std::uint8_t>(8 * k);
    }
    // A request may straddle refills, so the parts are joined from the low end. From a byte 0xB5,
    // three bits give 5 and the next four give 6.
    const std::uint32_t take = std::min<std::uint32_t>(n - got, s->bits);
    // A shift by the full 32 bits is undefined in C++, hence the separate case here and below.
    const std::uint32_t part = take == 32 ? s->bit_buffer : s->bit_buffer & ((1u << take) - 1);
    value |= part << got;
    s->bit_buffer = take == 32 ? 0 : s->bit_buffer >> take;
    s->bits = static_cast<std::uint8_t>(s->bits - take);
    got += take;
  }
  *v = value;
  return MDB_OK;
}

// The low six bits are the number of bits to read. 0x40 marks values that are negated, 0x80 values
// in two's complement, which get one more bit for the sign.
std::uint8_t WidthByte(std::uint32_t mode, std::uint32_t width) {
  if (mode == 1) return static_cast<std::uint8_t>(0x40 | (width & 0x3F));
  if (mode == 2) return static_cast<std::uint8_t>(0x80 | ((width + 1) & 0x3F));
  return static_cast<std::uint8_t>(width & 0x3F);
}

int StreamValue(MDB_number_stream_type* s, MDB_byte_reader_type* reader, std::uint8_t w,
                std::uint32_t* v) {
  const std::uint32_t n = w & 0x3F;
  *v = 0;
  // A zero width reads nothing and gives 0.
  if (n == 0) return MDB_OK;
  if (n > 32) return MDB_FAIL;
  if (int st = StreamBits(s, reader, n, v)) return st;
  // Mode 2 with width 3 gives the byte 0x84: four bits are read, and 1101 has its top bit set, so
  // it becomes -3. At 32 bits the value already carries its sign.
  if ((w & 0x80) && n < 32 && ((*v >> (n - 1)) & 1)) *v |= ~((1u << n) - 1);
  if (w & 0x40) *v = 0u - *v;
  return MDB_OK;
}

// Only the output goes; bases, last lengths, widths and styles persist, so numbering goes on from
// them after a stretch without numbers.
void ClearRanges(MDB_number_stream_type* s) {
  s->start_x = s->end_x = s->start_y = s->end_y = 0;
}

void AdjustRange(std::int32_t* start, std::int32_t* end, std::uint8_t style) {
  if (style == 0) {
    *start = *end = 0;
    return;
  }
  // NumberStep gives the end as the number where the next range starts, so it is first drawn back
  // by one towards the start. In 64 bits neither this nor the parity steps can overflow.
  std::int64_t a = *start, b = *end;
  if (b > a)
    --b;
  else if (b < a)
    ++b;
  // Both ends then move inwards to the side's parity, keeping the direction. From 10 to 21, style
  // 1 gives 10-20 and style 2 gives 11-19; from 21 to 10, style 2 gives 21-11. Style 3 keeps both
  // parities.
  if (style == 1 || style == 2) {
    const std::int64_t parity = style == 1 ? 0 : 1;
    std::int64_t lo = std::min(a, b), hi = std::max(a, b);
    if ((lo & 1) != parity) ++lo;
    if ((hi & 1) != parity) --hi;
    if (a <= b) {
      a = lo;
      b = hi;
    } else {
      a = hi;
      b = lo;
    }
  }
  *start = static_cast<std::int32_t>(a);
  *end = static_cast<std::int32_t>(b);
}

// Unsigned addition, because deltas and lengths may be negative values held in unsigned form and
// an overflow has to wrap rather than be undefined.
std::int32_t Plus(std::int32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + b);
}

// Read once, before the first code of a stream. It sets the widths for deltas (A) and lengths (B)
// and starts both sides from one common number.
int StreamHeader(MDB_work_area_tag_type* ctx, MDB_number_stream_type* s,
                 MDB_byte_reader_type* reader, bool second) {
  // The two header forms: widths of A and B with their modes, the long
  // first number flag, and the low bits of the first number.
  struct Form {
    std::uint32_t bits, aWidthBits, aAdd, bMode, bWidthBits, bAdd, longBit, lowBits, lowPlus;
  };
  static constexpr Form kForms[2] = {{17, 4, 5, 6, 4, 2, 12, 4, 5}, {20, 5, 0, 7, 5, 0, 14, 5, 0}};
  const Form& f = kForms[second ? 1 : 0];
  std::uint32_t h = 0;
  if (int st = StreamBits(s, reader, f.bits, &h)) return st;
  auto field = [h](std::uint32_t at, std::uint32_t bits) { return (h >> at) & ((1u << bits) - 1); };
  s->width_a = WidthByte(h & 3, field(2, f.aWidthBits) + f.aAdd);
  s->width_b = WidthByte(field(f.bMode, 2), field(f.bMode + 2, f.bWidthBits) + f.bAdd);
  // With the long flag clear, this field tells how many bits the first number has: in the first
  // form, 4 means 9 bits. With the flag set, it is the low end of the number itself, and the rest
  // of the gate's width follows.
  const std::uint32_t low = field(f.longBit + 1, f.lowBits);
  const std::uint32_t gate = ctx->net.address_gate;
  std::uint32_t first = 0;
  if (h & (1u << f.longBit)) {
    // The gate is the width of a full number: one wider than 32 bits cannot
    // be held.
    if (gate < f.lowBits || gate > 32) return MDB_FAIL;
    std::uint32_t high = 0;
    if (int st = StreamBits(s, reader, gate - f.lowBits, &high)) return st;
    first = (gate > f.lowBits ? high << f.lowBits : 0) | low;
  } else if (int st = StreamBits(s, reader, low + f.lowPlus, &first)) {
    return st;
  }
  s->base_x = s->base_y = static_cast<std::int32_t>(first);
  s->started = 1;
  return MDB_OK;
}

// Decodes one range for each side: start is base plus delta, end is start plus length. A length
// not stored is the previous one of that side, or side X's for side Y. `c` is the 3-bit code with
// bit 0 set.
int NumberStep(MDB_number_stream_type* s, MDB_byte_reader_type* reader, std::uint32_t c) {
  std::uint32_t dx = 0, lx = 0, dy = 0, ly = 0;
  // When a side has no numbers, one delta and one length serve both. The idle side follows the
  // other's base and last length, so it continues from there if a later style change brings it
  // back; AdjustRange clears its output meanwhile.
  if (s->style_x == 0 || s->style_y == 0) {
    if (s->style_x != 0) {
      s->base_y = s->base_x;
      s->last_y = s->last_x;
    } else {
      s->base_x = s->base_y;
      s->last_x = s->last_y;
    }
    if (!(c & 2))
      if (int st = StreamValue(s, reader, s->width_a, &dx)) return st;
    lx = static_cast<std::uint32_t>(s->last_x);
    if (!(c & 4))
      if (int st = StreamValue(s, reader, s->width_b, &lx)) return st;
    dy = dx;
    ly = lx;
  } else {
    // Both code forms are brought to one flag set. 2: common base and delta, with 4 telling that
    // X's base is taken; 8: Y's length is not stored; 0x10: no delta for X; 0x20: X repeats its
    // last length. Code 5 with further bits 2 gives 0x29: X has a delta and repeats its length,
    // and Y repeats its own.
    std::uint32_t e = 0, f = 0;
    if (c & 2) {
      if (int st = StreamBits(s, reader, 3, &e)) return st;
      f = c | (e << 3);
    } else {
      if (int st = StreamBits(s, reader, 2, &e)) return st;
      f = 1 | (((c >> 2) & 1) << 3) | (e << 4);
    }
    if (f & 2) {
      if (f & 4)
        s->base_y = s->base_x;
      else
        s->base_x = s->base_y;
    }
    if (!(f & 0x10))
      if (int st = StreamValue(s, reader, s->width_a, &dx)) return st;
    lx = static_cast<std::uint32_t>(s->last_x);
    if (!(f & 0x20))
      if (int st = StreamValue(s, reader, s->width_b, &lx)) return st;
    // The r bits tell what Y leaves out: bit 0 its delta, bit 1 its length. Only those not settled
    // by the flags are stored, and the next lines put a single stored bit in its place.
    const std::uint32_t rbits = ((f & 2) ? 0 : 1) + ((f & 8) ? 0 : 1);
    std::uint32_t r = 0;
    if (int st = StreamBits(s, reader, rbits, &r)) return st;
    if (f & 2) r = r * 2 + 1;
    if (f & 8) r |= 2;
    if (f & 2) {
      dy = dx;
    } else if (!(r & 1)) {
      if (int st = StreamValue(s, reader, s->width_a, &dy)) return st;
    }
    if (!(r & 2)) {
      if (int st = StreamValue(s, reader, s->width_b, &ly)) return st;
    } else {
      // Y takes X's length only if that was read just now; where X repeats its last length, Y
      // repeats its own.
      ly = (!(f & 8) || (f & 0x20)) ? static_cast<std::uint32_t>(s->last_y) : lx;
    }
  }
  s->start_x = Plus(s->base_x, dx);
  s->end_x = Plus(s->start_x, lx);
  // The base is the end before AdjustRange trims it. From base 100 with length 10, an even side
  // shows 100-108, yet the next range counts from 110; taking the trimmed end would shift all
  // later numbers.
  s->base_x = s->end_x;
  s->last_x = static_cast<std::int32_t>(lx);
  s->start_y = Plus(s->base_y, dy);
  s->end_y = Plus(s->start_y, ly);
  s->base_y = s->end_y;
  s->last_y = static_cast<std::int32_t>(ly);
  AdjustRange(&s->start_x, &s->end_x, s->style_x);
  AdjustRange(&s->start_y, &s->end_y, s->style_y);
  return MDB_OK;
}

}  // namespace

// ---------------------------------------------------------------------------

int MDB_road_address_size(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                          std::uint32_t* size) {
  *size = 0;
  if (!road->has_address) return MDB_ABSENT;
  MDB_road_addr_type a{};
  const int st = MDB_net_is_packed(ctx) ? ReadPackedAddress(ctx, road, &a, nullptr)
                                        : ReadClassicAddress(ctx, road, &a, false);
  if (st) return st;
  *size = a.block_size;
  return MDB_OK;
}

int MDB_road_read_address(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                          MDB_road_addr_type* addr, const MDB_road_index_entry_type* entry) {
  *addr = MDB_road_addr_type{};
  // Everything is set to its no-data state first, so the lists can be stepped even when the road
  // has no address: places give -1 and masks 15.
  addr->extra_value = -1;
  for (MDB_extra_list_type& e : addr->extras) AddrRunNone(&e.run);
  addr->masks.mask = 15;
  if (!road->has_address || !IsOpen(ctx->net.file)) return MDB_ABSENT;
  if (MDB_net_is_packed(ctx)) {
    // The packed defaults come from the road's index entry; a road the
    // index does not name has none.
    MDB_road_index_entry_type found{0, 0, -1, -1};
    if (!entry) {
      const int st = MDB_road_index_entry(ctx, road, &found);
      if (st != MDB_OK && st != MDB_ABSENT) return st;
      entry = &found;
    }
    return ReadPackedAddress(ctx, road, addr, entry);
  }
  const int st = ReadClassicAddress(ctx, road, addr, true);
  // A packed block has no mask list; its `intervals` stay 0 and MDB_addr_mask_next gives 15
  // throughout.
  addr->masks.intervals = addr->node_count;
  return st;
}

// Call once for each interval, in order; `x` and `y` then hold the places of the two sides. A
// finished run keeps its values, which is how a single value in a packed extra list lasts.
int MDB_addr_run_next(MDB_addr_run_type* run, MDB_byte_reader_type* reader) {
  if (run->finished) return MDB_OK;
  if (run->intervals == 0) {
    AddrRunNone(run);
    return MDB_OK;
  }
  --run->intervals;
  if (run->counter == 0) {
    if (run->remaining == 0) {
      AddrRunNone(run);
      return MDB_OK;
    }
    std::uint8_t h = 0;
    if (int st = ReaderBytes(reader, run->pos, &h, 1)) return st;
    ++run->pos;
    --run->remaining;
    // A head has the run length less one in its low five bits and the kind above. Kind 7 takes a
    // second byte that adds 32 times its low bits and gives the real kind: 0xE3, 0x22 is a run of
    // 4 + 64 = 68 intervals of kind 1, which changes `y` and keeps `x`.
    std::uint32_t count = (h & 0x1Fu) + 1, kind = h >> 5;
    if (kind == 7) {
      if (run->remaining == 0) return MDB_FAIL;
      if (int st = ReaderBytes(reader, run->pos, &h, 1)) return st;
      ++run->pos;
      --run->remaining;
      count += 32u * (h & 0x1F);
      kind = h >> 5;
    }
    // Kinds 0-2 store one value, kind 3 two, with that of `y` first. A side that a kind does not
    // mention keeps its place from the previous run.
    const std::uint32_t values = kind < 3 ? 1 : kind == 3 ? 2 : 0;
    std::int32_t v[2] = {-1, -1};
    if (run->width < 1 || run->width > 3) return MDB_FAIL;
    for (std::uint32_t i = 0; i < values; ++i) {
      if (run->remaining < run->width) return MDB_FAIL;
      std::uint8_t b[4] = {};
      if (int st = ReaderBytes(reader, run->pos, b, run->width)) return st;
      run->pos += run->width;
      run->remaining = static_cast<std::uint16_t>(run->remaining - run->width);
      const std::uint32_t value = MDB_le_unsigned(b, run->width);
      v[i] = value < run->none_below ? -1 : static_cast<std::int32_t>(value);
    }
    switch (kind) {
      case 0: run->x = run->y = v[0]; break;
      case 1: run->y = v[0]; break;
      case 2: run->x = v[0]; break;
      case 3:
        run->y = v[0];
        run->x = v[1];
        break;
      case 4: run->x = run->y = -1; break;
      case 5: run->y = -1; break;
      case 6: run->x = -1; break;
      default: break;
    }
    run->counter = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFE));
  }
  --run->counter;
  return MDB_OK;
}

// Decodes the head that opens a packed list, whose kinds differ from later heads: they place the
// road's default on one side or both, and only kind 3 stores a value, for `x`. The run is left so
// that MDB_addr_run_next uses up this first run and then reads on from `pos`.
int MDB_addr_run_first_packed(MDB_addr_run_type* run, MDB_bitstream_type* stream,
                              std::int32_t default_value) {
  const std::uint32_t end = run->pos + run->remaining;
  auto bits = [&](std::uint32_t n, std::uint32_t* v) -> int {
    // The stream may have buffered more than it gave out, so the bits really used are its byte
    // position less those still waiting.
    if (stream->pos * 8 - stream->bits + n > std::int64_t{end} * 8) return MDB_FAIL;
    return MDB_bitstream_read_bits(stream, n, v);
  };
  std::uint32_t count = 0, kind = 0, v = 0;
  if (int st = bits(5, &count)) return st;
  if (int st = bits(3, &kind)) return st;
  ++count;
  if (kind == 7) {
    if (int st = bits(5, &v)) return st;
    count += 32 * v;
    if (int st = bits(3, &kind)) return st;
  }
  switch (kind) {
    case 0: run->x = run->y = default_value; break;
    case 1:
      run->y = default_value;
      run->x = -1;
      break;
    case 2:
      run->y = -1;
      run->x = default_value;
      break;
    case 3:
      if (run->width < 1 || run->width > 3) return MDB_FAIL;
      if (int st = bits(8u * run->width, &v)) return st;
      run->y = default_value;
      run->x = static_cast<std::int32_t>(v);
      break;
    case 4: run->x = run->y = -1; break;
    default: return MDB_FAIL;
  }
  const std::int64_t used = (stream->pos * 8 - stream->bits + 7) / 8;  // aligned to a byte
  if (used > end) return MDB_FAIL;
  run->remaining = static_cast<std::uint16_t>(end - used);
  run->pos = static_cast<std::uint32_t>(used);
  run->counter = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFE));
  run->finished = 0;
  return MDB_OK;
}

// Call once for each interval. Without a list, or once it is used up, the mask is 15.
int MDB_addr_mask_next(MDB_name_mask_list_type* list, MDB_byte_reader_type* reader,
                       std::uint32_t names) {
  if (list->intervals == 0 || (list->counter == 0 && list->remaining == 0)) {
    list->mask = 15;
    list->counter = 0;
    if (list->intervals) --list->intervals;
    return MDB_OK;
  }
  --list->intervals;
  if (list->counter == 0) {
    std::uint8_t c = 0;
    if (int st = ReaderBytes(reader, list->pos, &c, 1)) return st;
    ++list->pos;
    --list->remaining;
    // The low six bits are the run length less one, the top two the number of mask bytes that
    // follow: 0x42 is three intervals with a one-byte mask.
    list->counter = static_cast<std::uint8_t>((c & 0x3F) + 1);
    if (c >= 64) {
      const std::uint16_t k = c >> 6;
      if (k > list->remaining) return MDB_FAIL;
      std::uint8_t b[4] = {};
      if (int st = ReaderBytes(reader, list->pos, b, k)) return st;
      list->pos += k;
      list->remaining = static_cast<std::uint16_t>(list->remaining - k);
      list->mask = MDB_le_unsigned(b, k);
    } else {
      // With no new bytes, the next mask is what lies above the `names` bits just used: with two
      // names, 0x36 becomes 0x0D. The test avoids an undefined shift.
      list->mask = names >= 32 ? 0 : list->mask >> names;
    }
  }
  --list->counter;
  return MDB_OK;
}

int MDB_number_stream_next(MDB_work_area_tag_type* ctx, MDB_number_stream_type* s,
                           MDB_byte_reader_type* reader, std::uint8_t second) {
  // 0 tells the caller that the next call gives another range of the same interval. Only a second
  // stream can say so.
  s->last_range = 1;
  if (s->end || s->intervals == 0) {
    s->end = 1;
    ClearRanges(s);
    return MDB_OK;
  }
  if (s->skip) {
    --s->skip;
    --s->intervals;
    ClearRanges(s);
    return MDB_OK;
  }
  // Running out of bits is the normal end of a stream, so MDB_ABSENT becomes success with empty
  // ranges; other statuses are passed on.
  auto ended = [s](int st) -> int {
    if (st != MDB_ABSENT) return st;
    s->end = 1;
    ClearRanges(s);
    return MDB_OK;
  };
  if (!s->started)
    if (int st = StreamHeader(ctx, s, reader, second != 0)) return ended(st);
  // Every turn consumes at least three bits of a stream of bounded length.
  for (;;) {
    // Codes with bit 0 set carry numbers and end the call. 0 and 4 change the styles, 2 changes a
    // width, and the loop goes on to the next code; 6 skips intervals.
    std::uint32_t c = 0, more = 0;
    if (int st = StreamBits(s, reader, 3, &c)) return ended(st);
    if (c & 1) {
      if (int st = NumberStep(s, reader, c)) return ended(st);
      if (second) {
        std::uint32_t last = 0;
        if (int st = StreamBits(s, reader, 1, &last)) return ended(st);
        s->last_range = static_cast<std::uint8_t>(last);
      }
      if (s->last_range) --s->intervals;
      return MDB_OK;
    }
    if ((c & 3) == 0) {
      if (int st = StreamBits(s, reader, 3, &more)) return ended(st);
      // Bit 2 of the code is already the low bit of X's style: code 4 with further bits 5 makes
      // 44, style 3 for X and 2 for Y.
      const std::uint32_t code = c | (more << 3);
      s->style_x = (code >> 2) & 3;
      s->style_y = (code >> 4) & 3;
      if (second) {
        std::uint32_t extras = 0, v = 0;
        if (int st = StreamBits(s, reader, 3, &extras)) return ended(st);
        if (extras & 1) {
          if (int st = StreamBits(s, reader, 8, &v)) return ended(st);
          s->form_x = static_cast<std::uint8_t>(v);
        }
        if (extras & 2) {
          if (int st = StreamBits(s, reader, 8, &v)) return ended(st);
          s->form_y = static_cast<std::uint8_t>(v);
        }
        if (extras & 4) {
          if (int st = StreamBits(s, reader, s->mask_width, &v)) return ended(st);
          s->mask = static_cast<std::uint8_t>(v);
        }
      }
      continue;
    }
    if (c == 2) {
      if (int st = StreamBits(s, reader, second ? 8 : 7, &more)) return ended(st);
      const std::uint32_t code = c | (more << 3);
      const bool b = (code & 8) != 0;
      const std::uint32_t mode = (code >> 4) & 3;
      // The first form adds the same 5 or 2 as its header. Further bits 0x1B there select B, mode
      // 1 and 3 + 2 = 5 bits.
      const std::uint32_t width = second ? (code >> 6) & 31 : ((code >> 6) & 15) + (b ? 2 : 5);
      (b ? s->width_b : s->width_a) = WidthByte(mode, width);
      continue;
    }
    // c == 6: a run of intervals without numbers.
    if (int st = StreamBits(s, reader, 6, &more)) return ended(st);
    std::uint32_t code = c | (more << 3);
    // The count is of intervals after the current one, which is empty too: further bits 6 give 3,
    // so four calls in all yield no numbers. Bit 3 extends the count to ten bits.
    std::uint32_t count = (code >> 4) & 0x1F;
    if (code & 8) {
      if (int st = StreamBits(s, reader, 5, &more)) return ended(st);
      code |= more << 9;
      count = (code >> 4) & 0x3FF;
    }
    s->skip = static_cast<std::uint16_t>(count);
    --s->intervals;
    ClearRanges(s);
    return MDB_OK;
  }
}
