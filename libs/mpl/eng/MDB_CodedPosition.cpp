// Coded point positions of the address readers: one longitude and one
// latitude delta per call from a bit stream in the RGN subfile whose place
// the caller keeps in the context. The stream is bounded by its end offset,
// so a code can never be taken from bytes beyond it.

#include "mpl/eng/MDB_Internal.h"

namespace {

// One delta: a code shifted to the position's resolution, then scaled by the
// step or signed by its own bit. 1 when the stream ends before it is whole.
int Delta(MDB_coded_stream_type* s, std::uint32_t shift, std::int16_t step, std::int32_t* out) {
  std::uint32_t symbol = 0;
  if (int st = MDB_coded_read(s, &symbol)) return st;
  if (s->end) return MDB_FAIL;
  std::uint32_t d = shift >= 32 ? 0 : symbol << shift;
  if (d != 0) {
    if (step != 0) {
      d = static_cast<std::uint32_t>(std::int64_t{static_cast<std::int32_t>(d)} * step);
    } else {
      std::uint32_t sign = 0;
      if (MDB_coded_read_bits(s, 1, &sign)) return MDB_FAIL;
      if (sign) d = 0u - d;
    }
  }
  *out = static_cast<std::int32_t>(d);
  return MDB_OK;
}

}  // namespace

int MDB_read_coded_position(MDB_work_area_tag_type* ctx) {
  MDB_coded_position_type& p = ctx->coded_position;
  const std::uint64_t start = (std::uint64_t{p.base} + p.adjust) * 8 + p.bit_pos;
  const std::uint64_t end = std::uint64_t{p.end} * 8;
  if (start >= end) return MDB_FAIL;
  if (p.level_bits + p.precision_bits >= 32 || p.level_bits == 0) return MDB_FAIL;
  const std::uint32_t shift = 32u - p.level_bits - p.precision_bits;
  MDB_code_table_type& table = ctx->code_tables[1];
  if (int st = MDB_code_table_attach(ctx, (ctx->net.flags >> 2) & 0x0F, &table))
    return st == MDB_FAIL ? MDB_FAIL : st;
  const auto firstByte = static_cast<std::uint32_t>(start / 8);
  const auto skip = static_cast<std::uint32_t>(start % 8);
  MDB_coded_stream_type s;
  int st = MDB_coded_open(&s, ctx->rgn.file, firstByte,
                          static_cast<std::uint32_t>(end - std::uint64_t{firstByte} * 8), &table);
  std::uint32_t ignored = 0;
  if (st == MDB_OK && skip > 0 && MDB_coded_read_bits(&s, skip, &ignored)) st = MDB_FAIL;
  std::int32_t dlon = 0, dlat = 0;
  if (st == MDB_OK) st = Delta(&s, shift, p.lon_step, &dlon);
  if (st == MDB_OK) st = Delta(&s, shift, p.lat_step, &dlat);
  if (st == MDB_OK) {
    const std::uint64_t consumed = std::uint64_t{s.fetched} - s.valid - skip;
    p.bit_pos = static_cast<std::uint32_t>(p.bit_pos + consumed);
    p.lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lon) + static_cast<std::uint32_t>(dlon));
    p.lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lat) + static_cast<std::uint32_t>(dlat));
  }
  if (!table.cached) MDB_code_table_release(&table);
  return st;
}
