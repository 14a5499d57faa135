// Expansion of a whole compressed buffer (label text) through a code table:
// a bit reader over memory, a bit writer into the caller's output and the
// loop between them.
//
// Source, table and output are all bounded by their sizes: the reader never
// serves a bit past the source, the writer never stores past the output, and
// every turn of the loop consumes at least one bit (a table with a code
// length of 0 is refused when it is parsed), so the loop ends.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

int MDB_membits_read(MDB_membits_type* in, std::uint32_t n, std::uint32_t* value) {
  *value = 0;
  if (n < 1 || n > 32) return MDB_FAIL;
  const std::uint64_t total = std::uint64_t{in->bytes} * 8;
  if (in->pos > total || total - in->pos < n) return MDB_ABSENT;
  std::uint64_t v = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t bit = in->pos + i;
    v = (v << 1) | ((in->data[bit / 8] >> (7 - bit % 8)) & 1u);
  }
  in->pos += n;
  *value = static_cast<std::uint32_t>(v);
  return MDB_OK;
}

namespace {

int StoreByte(MDB_outbits_type* out, std::uint8_t b) {
  if (out->ended || out->written >= out->size) {
    out->ended = 1;
    return MDB_ABSENT;
  }
  out->out[out->written++] = b;
  if (out->written >= out->size || (out->stop_at_zero && b == 0)) out->ended = 1;
  return MDB_OK;
}

}  // namespace

int MDB_outbits_write(MDB_outbits_type* out, std::uint32_t symbol, std::uint32_t w) {
  if (w < 1 || w > 32) return MDB_FAIL;
  if (out->ended) return MDB_ABSENT;
  if (w % 8 == 0) {
    for (std::uint32_t i = 0; i < w / 8; ++i)
      if (StoreByte(out, static_cast<std::uint8_t>(symbol >> (8 * i)))) return MDB_ABSENT;
  } else {
    for (std::uint32_t i = 0; i < w; ++i) {
      out->current |= ((symbol >> i) & 1u) << out->current_bits;
      if (++out->current_bits == 8) {
        const auto b = static_cast<std::uint8_t>(out->current);
        out->current = 0;
        out->current_bits = 0;
        if (StoreByte(out, b)) return MDB_ABSENT;
      }
    }
  }
  return out->ended ? MDB_ABSENT : MDB_OK;
}

std::int32_t MDB_code_expand(std::uint8_t* output, std::int32_t output_size,
                             const std::uint8_t* block, std::uint32_t block_size,
                             const std::uint8_t* source, std::uint32_t source_bytes,
                             std::uint32_t* resume_value, std::uint32_t* resume_count,
                             std::uint32_t* bits_decoded) {
  if (bits_decoded) *bits_decoded = 0;
  const bool resume = resume_value && resume_count;
  if ((resume_value != nullptr) != (resume_count != nullptr)) return -1;
  if (resume && *resume_count > 32) return -1;
  if (!output || output_size == 0 || (!source && source_bytes > 0)) return -1;
  MDB_code_table_type t{};
  t.cached = 1;  // the caller owns the block
  // The parser only reads the block; the record's pointer is not written through.
  if (MDB_code_table_parse(&t, const_cast<std::uint8_t*>(block), block ? block_size : 0))
    return -1;

  MDB_outbits_type out{};
  out.out = output;
  out.stop_at_zero = output_size < 0 ? 1 : 0;
  out.size = output_size < 0 ? 0u - static_cast<std::uint32_t>(output_size)
                             : static_cast<std::uint32_t>(output_size);
  MDB_membits_type in{source, source_bytes, 0};

  // Lookahead: `valid` bits in the low end of a 64-bit value.
  std::uint64_t look = 0;
  std::uint32_t valid = 0;
  if (resume && *resume_count > 0) {
    valid = *resume_count;
    look = *resume_value >> (32 - valid);
  }
  const std::uint32_t L = t.max_length;
  std::uint32_t decoded = 0;
  bool lackOfInput = false;
  while (!out.ended) {
    const std::uint32_t unread = source_bytes * 8 - in.pos;
    const std::uint64_t available = std::uint64_t{valid} + unread;
    if (available < L) {
      // Take in what is left of the source.
      std::uint32_t v = 0;
      if (unread > 0 && MDB_membits_read(&in, unread, &v) == MDB_OK) {
        look = (look << unread) | v;
        valid += unread;
      }
      if (resume) {
        *resume_value = valid == 0 ? 0 : static_cast<std::uint32_t>(look << (32 - valid));
        *resume_count = valid;
        lackOfInput = true;
        break;
      }
      if (valid == 0) break;
    } else if (valid < L) {
      std::uint32_t v = 0;
      const std::uint32_t need = L - valid;
      if (MDB_membits_read(&in, need, &v)) break;
      look = (look << need) | v;
      valid += need;
    }
    // The next bits left-aligned in 32 bits, zeros behind the last valid one.
    const std::uint32_t V =
        static_cast<std::uint32_t>(valid >= 32 ? look >> (valid - 32) : look << (32 - valid));
    std::uint32_t symbol = 0, length = 0;
    if (MDB_code_table_decode(&t, V, &symbol, &length) || length == 0 || length > valid) break;
    valid -= length;
    look &= valid == 0 ? 0 : (std::uint64_t{1} << valid) - 1;
    decoded += length;
    if (MDB_outbits_write(&out, symbol, t.symbol_bits) == MDB_FAIL) break;
  }
  if (resume && !lackOfInput) {
    *resume_value = 0;
    *resume_count = 0;
  }
  if (bits_decoded) *bits_decoded = decoded;
  return static_cast<std::int32_t>(out.written);
}
