// Canonical prefix-code tables of the RGN code-table section, symbol decoding
// and the coded bit stream reader.
//
// A table is outside input. It is checked as a whole when it is parsed: every
// code length lies in 1..L (a code of length 0 would never move the stream),
// every row index of the lookup table and every symbol index of a row lies
// inside its table, and the parts fit in the block. Decoding checks again the
// symbol index a code selects, so a table whose rows do not cover the codes
// that arrive still never reads outside its symbols.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Length of a size prefix from the low three bits of its first byte.
constexpr std::uint8_t kPrefixLength[8] = {4, 1, 2, 1, 3, 1, 2, 1};

std::uint32_t RowFirstCode(const MDB_code_table_type* t, std::uint32_t row) {
  return MDB_le_unsigned(t->rows + row * t->row_size, t->code_bytes);
}
std::uint32_t RowLength(const MDB_code_table_type* t, std::uint32_t row) {
  return t->rows[row * t->row_size + t->code_bytes];
}
std::uint32_t RowIndex(const MDB_code_table_type* t, std::uint32_t row) {
  return MDB_le_unsigned(t->rows + row * t->row_size + t->code_bytes + 1, t->index_bytes);
}

std::uint32_t Symbol(const MDB_code_table_type* t, std::uint32_t index) {
  if (t->mode == 8) return MDB_le_unsigned(t->symbols + std::size_t{index} * t->symbol_bytes, t->symbol_bytes);
  const std::uint64_t bit = std::uint64_t{index} * t->symbol_bits;
  std::uint64_t v = 0;
  const std::uint32_t first = static_cast<std::uint32_t>(bit / 8);
  const std::uint32_t last = static_cast<std::uint32_t>((bit + t->symbol_bits - 1) / 8);
  for (std::uint32_t i = first; i <= last; ++i) v |= std::uint64_t{t->symbols[i]} << (8 * (i - first));
  v >>= bit % 8;
  return static_cast<std::uint32_t>(v & ((std::uint64_t{1} << t->symbol_bits) - 1));
}

// Fetches up to `want` more bits into the lookahead (no more than the
// stream still has).
int TopUp(MDB_coded_stream_type* s, std::uint32_t want) {
  if (s->valid >= want) return MDB_OK;
  std::uint32_t f = 32 - s->valid;
  f = std::min(f, s->length - s->fetched);
  if (f == 0) return MDB_OK;
  std::uint32_t bits = 0;
  const int st = s->backward ? MDB_bitstream_read_bits_back(&s->reader, f, &bits)
                             : MDB_bitstream_read_bits_msb(&s->reader, f, &bits);
  if (st) return st;
  s->lookahead = f == 32 ? bits : static_cast<std::uint32_t>((std::uint64_t{s->lookahead} << f) | bits);
  s->fetched += f;
  s->valid += f;
  return MDB_OK;
}

int OpenStream(MDB_coded_stream_type* s, MDB_file_hndl_type file, std::uint32_t pos,
               std::uint32_t length_bits, const MDB_code_table_type* table, bool backward) {
  *s = MDB_coded_stream_type{};
  s->length = length_bits;
  s->table = table;
  s->backward = backward ? 1 : 0;
  if (!table || !table->rows) return MDB_FAIL;
  if (length_bits == 0) return MDB_OK;
  return backward ? MDB_bitstream_open_backward(file, pos, 0, &s->reader)
                  : MDB_bitstream_open_msb(file, pos, 0, MDB_bitstream_refill_file, nullptr,
                                           &s->reader);
}

}  // namespace

std::uint32_t MDB_le_unsigned(const std::uint8_t* p, std::uint32_t count) {
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < count && i < 4; ++i) v |= std::uint32_t{p[i]} << (8 * i);
  return v;
}

int MDB_code_block_locate(MDB_work_area_tag_type* ctx, std::uint32_t n, std::uint32_t* size,
                          std::uint32_t* offset) {
  const std::uint64_t end = std::uint64_t{ctx->rgn.fifth_offset} + ctx->rgn.fifth_length;
  if (ctx->rgn.fifth_length == 0 || end > 0xFFFFFFFFu) return MDB_ABSENT;
  std::uint32_t pos = ctx->rgn.fifth_offset;
  // Every block takes at least one byte, so the walk ends inside the section.
  for (std::uint32_t i = 0;; ++i) {
    const std::uint32_t blockStart = pos;
    std::uint32_t data = 0;
    if (MDB_read_varnum(ctx->rgn.file, &pos, &data)) return MDB_FAIL;
    const std::uint64_t blockEnd = std::uint64_t{pos} + data;
    if (blockEnd > end) return MDB_ABSENT;
    if (i == n) {
      *offset = blockStart;
      *size = static_cast<std::uint32_t>(blockEnd - blockStart);
      return MDB_OK;
    }
    pos = static_cast<std::uint32_t>(blockEnd);
  }
}

int MDB_code_block_read(MDB_work_area_tag_type* ctx, std::uint32_t n, void** buffer,
                        std::uint32_t* size) {
  *buffer = nullptr;
  std::uint32_t offset = 0;
  if (int st = MDB_code_block_locate(ctx, n, size, &offset)) return st;
  if (!MDB_malloc(*size, buffer, 0)) return MDB_FAIL;
  if (int st = MDB_file_read(ctx->rgn.file, offset, *buffer, *size)) {
    MDB_free(buffer);
    return st;
  }
  return MDB_OK;
}

int MDB_code_block_get(MDB_work_area_tag_type* ctx, std::uint32_t n, std::uint8_t* cached,
                       void** buffer, std::uint32_t* size) {
  if (n >= 4) {
    *cached = 0;
    return MDB_code_block_read(ctx, n, buffer, size);
  }
  *cached = 1;
  MDB_rgn_info_type& rgn = ctx->rgn;
  if (rgn.blocks[n] && !rgn.block_in_use[n]) {
    *buffer = rgn.blocks[n];
    // The block's own size prefix gives its size back.
    const auto* b = static_cast<const std::uint8_t*>(*buffer);
    const std::uint8_t p = kPrefixLength[b[0] & 7];
    std::uint32_t data = 0;
    DecodeVarnum(
        [b, i = 0](std::uint8_t* out) mutable {
          *out = b[i++];
          return MDB_OK;
        },
        &data);
    *size = p + data;
    return MDB_OK;
  }
  if (rgn.block_in_use[n]) MDB_free(&rgn.blocks[n]);
  rgn.block_in_use[n] = 1;
  const int st = MDB_code_block_read(ctx, n, &rgn.blocks[n], size);
  if (st == MDB_OK) rgn.block_in_use[n] = 0;
  *buffer = rgn.blocks[n];
  return st;
}

int MDB_code_table_parse(MDB_code_table_type* t, std::uint8_t* block, std::uint32_t size) {
  const std::uint8_t cached = t->cached;
  *t = MDB_code_table_type{};
  t->cached = cached;
  t->block = block;
  t->block_size = size;
  if (!block || size == 0) return MDB_FAIL;
  const std::uint32_t p = kPrefixLength[block[0] & 7];
  if (p + 4 > size) return MDB_FAIL;
  const std::uint8_t* d = block + p;
  const std::uint32_t dataSize = size - p;
  const std::uint8_t n = d[0] & 0x0F;
  const bool packed = (d[0] & 0x10) != 0;
  const std::uint8_t L = d[1], R = d[2], w = d[3];
  if (L < 1 || L > 32 || R < 1 || w < 1 || w > 32) return MDB_FAIL;
  if (dataSize < 5) return MDB_FAIL;
  const std::uint32_t k = kPrefixLength[d[4] & 7];
  const std::uint32_t cb = (L + 7u) / 8u, sb = (w + 7u) / 8u;
  const std::uint32_t rowSize = cb + 1 + k;
  const std::uint64_t rowsAt = 4 + k;
  const std::uint64_t lookupAt = rowsAt + std::uint64_t{R} * rowSize;
  const std::uint64_t symbolsAt = lookupAt + (std::uint64_t{1} << n) * (sb + 1);
  if (symbolsAt > dataSize) return MDB_FAIL;
  t->index_bits = n;
  t->lookup_size = static_cast<std::uint8_t>(sb + 1);
  t->max_length = L;
  t->code_bytes = static_cast<std::uint8_t>(cb);
  t->rows_offset = static_cast<std::uint32_t>(p + rowsAt);
  t->rows = d + rowsAt;
  t->lookup = d + lookupAt;
  t->symbols = d + symbolsAt;
  t->row_size = static_cast<std::uint8_t>(rowSize);
  t->row_count = R;
  t->mode = packed ? 1 : 8;
  t->symbol_bits = w;
  t->symbol_bytes = static_cast<std::uint8_t>(sb);
  t->index_bytes = static_cast<std::uint16_t>(k);
  const std::uint64_t rest = dataSize - symbolsAt;
  t->symbol_count = static_cast<std::uint32_t>(packed ? rest * 8 / w : rest / sb);
  const std::uint64_t codeLimit = std::uint64_t{1} << L;
  for (std::uint32_t r = 0; r < R; ++r) {
    const std::uint32_t len = RowLength(t, r);
    if (len < 1 || len > L || RowFirstCode(t, r) >= codeLimit || RowIndex(t, r) >= t->symbol_count)
      return MDB_FAIL;
  }
  if (n > 0)
    for (std::uint32_t e = 0; e < (1u << n); ++e) {
      const std::uint8_t* entry = t->lookup + std::size_t{e} * t->lookup_size;
      const std::uint32_t v = (entry[0] >> 1) & 0x1F;
      if (entry[0] & 1) {
        if (v < 1 || v > L) return MDB_FAIL;
      } else if (sb < 1 || v > entry[1] || entry[1] >= R) {
        return MDB_FAIL;
      }
    }
  return MDB_OK;
}

int MDB_code_table_load(MDB_work_area_tag_type* ctx, std::uint32_t n, MDB_code_table_type* t) {
  void* buffer = nullptr;
  std::uint8_t cached = 0;
  std::uint32_t size = 0;
  const int st = MDB_code_block_get(ctx, n, &cached, &buffer, &size);
  if (st || !buffer) {
    *t = MDB_code_table_type{};
    return st ? st : MDB_FAIL;
  }
  t->cached = cached;
  if (MDB_code_table_parse(t, static_cast<std::uint8_t*>(buffer), size)) {
    if (!cached) MDB_free(&buffer);
    *t = MDB_code_table_type{};
    return MDB_FAIL;
  }
  return MDB_OK;
}

int MDB_code_table_attach(MDB_work_area_tag_type* ctx, std::uint32_t n, MDB_code_table_type* t) {
  // A non-cached block never outlives one use; a cached block may belong to
  // another table number, so it is taken again from the cache by number.
  *t = MDB_code_table_type{};
  return MDB_code_table_load(ctx, n, t);
}

void MDB_code_table_release(MDB_code_table_type* t) {
  if (!t->cached && t->block) {
    void* p = t->block;
    MDB_free(&p);
  }
  *t = MDB_code_table_type{};
}

int MDB_code_table_decode(const MDB_code_table_type* t, std::uint32_t bits, std::uint32_t* symbol,
                          std::uint32_t* length) {
  if (!t || !t->rows) return MDB_FAIL;
  std::uint32_t lo = 0, hi = t->row_count - 1u;
  if (t->index_bits > 0) {
    const std::uint8_t* e = t->lookup + std::size_t{bits >> (32 - t->index_bits)} * t->lookup_size;
    if (e[0] & 1) {
      *length = (e[0] >> 1) & 0x1F;
      *symbol = MDB_le_unsigned(e + 1, t->symbol_bytes);
      return MDB_OK;
    }
    lo = (e[0] >> 1) & 0x1F;
    hi = e[1];
  }
  const std::uint32_t L = t->max_length;
  const std::uint32_t c = L == 32 ? bits : bits >> (32 - L);
  while (lo < hi) {
    const std::uint32_t mid = (lo + hi + 1) / 2;
    const std::uint32_t first = RowFirstCode(t, mid);
    if (first == c) {
      lo = mid;
      break;
    }
    if (first < c)
      lo = mid;
    else
      hi = mid - 1;
  }
  const std::uint32_t first = RowFirstCode(t, lo);
  const std::uint32_t len = RowLength(t, lo);
  if (c < first) return MDB_FAIL;  // below every row: not a code of the table
  const std::uint64_t index = std::uint64_t{RowIndex(t, lo)} + ((c - first) >> (L - len));
  if (index >= t->symbol_count) return MDB_FAIL;
  *symbol = Symbol(t, static_cast<std::uint32_t>(index));
  *length = len;
  return MDB_OK;
}

int MDB_coded_open(MDB_coded_stream_type* s, MDB_file_hndl_type file, std::uint32_t pos,
                   std::uint32_t length_bits, const MDB_code_table_type* table) {
  return OpenStream(s, file, pos, length_bits, table, false);
}

int MDB_coded_open_back(MDB_coded_stream_type* s, MDB_file_hndl_type file, std::uint32_t pos,
                        std::uint32_t length_bits, const MDB_code_table_type* table) {
  return OpenStream(s, file, pos, length_bits, table, true);
}

int MDB_coded_read(MDB_coded_stream_type* s, std::uint32_t* symbol) {
  *symbol = 0;
  if (s->end) return MDB_OK;
  if (int st = TopUp(s, s->table->max_length)) return st;
  const std::uint32_t V = s->valid == 0 ? 0 : s->lookahead << (32 - s->valid);
  std::uint32_t length = 0;
  if (MDB_code_table_decode(s->table, V, symbol, &length) || length == 0) {
    // Bits that select no code: the end of the stream when fewer than the
    // longest code are left (the zeros behind them are not stream bits),
    // bad data otherwise. Either way the stream stops here.
    s->end = 1;
    *symbol = 0;
    return s->valid < s->table->max_length ? MDB_OK : MDB_FAIL;
  }
  if (length > s->valid) {
    s->end = 1;
    *symbol = 0;
    return MDB_OK;
  }
  s->valid -= length;
  return MDB_OK;
}

int MDB_coded_read_back(MDB_coded_stream_type* s, std::uint32_t* symbol) {
  return MDB_coded_read(s, symbol);
}

int MDB_coded_read_bits(MDB_coded_stream_type* s, std::uint32_t n, std::uint32_t* value) {
  *value = 0;
  if (n < 1 || n > 32) return MDB_FAIL;
  if (s->end) return MDB_ABSENT;
  if (int st = TopUp(s, n)) return st;
  if (s->valid < n) {
    s->end = 1;
    return MDB_ABSENT;
  }
  const std::uint64_t mask = (std::uint64_t{1} << n) - 1;
  *value = static_cast<std::uint32_t>((s->lookahead >> (s->valid - n)) & mask);
  s->valid -= n;
  return MDB_OK;
}
