// Bit streams in three disciplines (forward least significant bit first,
// forward most significant bit first, backward), the buffered byte reader and
// variable-length numbers outside bit streams.
//
// A stream works inside a window of the caller's cached file: `cur` points at
// the byte of file position `pos`, and the window ends at `limit` (forward) or
// just above `limit` (backward). A word that runs past the end of the data is
// completed with zero bytes and the read still succeeds; `pos` advances over
// those missing bytes too, so it keeps counting file positions, and the next
// read that needs a byte fails.

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// --- forward windows -------------------------------------------------------

// True when a byte is available at `cur`, refilling once the window is used.
bool ForwardByteReady(MDB_bitstream_type* s) {
  if (!s->cur) return false;
  if (s->pos < s->limit) return true;
  s->refill(s);
  if (s->cur && s->pos >= s->limit) s->cur = nullptr;
  return s->cur != nullptr;
}

// Loads the next four bytes of a forward stream as a little-endian word
// (big-endian when `msb`). 1 when no byte is available at the start.
int LoadForwardWord(MDB_bitstream_type* s, bool msb, std::uint32_t* word) {
  if (!ForwardByteReady(s)) return MDB_FAIL;
  std::uint8_t b[4] = {};
  if (s->limit - s->pos >= 4) {
    std::memcpy(b, s->cur, 4);
    s->cur += 4;
    s->pos += 4;
  } else {
    for (int i = 0; i < 4; ++i) {
      if (i > 0 && !ForwardByteReady(s)) {
        s->pos += 4 - i;  // the missing bytes read as zero
        break;
      }
      b[i] = *s->cur++;
      ++s->pos;
    }
  }
  *word = msb ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                    (std::uint32_t{b[2]} << 8) | b[3]
              : U32(b);
  return MDB_OK;
}

// --- backward windows ------------------------------------------------------

bool BackwardByteReady(MDB_bitstream_type* s) {
  if (!s->cur) return false;
  if (s->pos > s->limit) return true;
  s->refill(s);
  if (s->cur && s->pos <= s->limit) s->cur = nullptr;
  return s->cur != nullptr;
}

// Takes the byte at `pos` and steps down. `cur` is never moved below the
// window's first byte; the next access refills first anyway.
std::uint8_t TakeBackward(MDB_bitstream_type* s) {
  std::uint8_t b = *s->cur;
  --s->pos;
  if (s->pos > s->limit) --s->cur;
  return b;
}

// The next four bytes going down; the first of them is the most significant.
int LoadBackwardWord(MDB_bitstream_type* s, std::uint32_t* word) {
  if (!BackwardByteReady(s)) return MDB_FAIL;
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !BackwardByteReady(s)) {
      s->pos -= 4 - i;
      break;
    }
    w |= std::uint32_t{TakeBackward(s)} << (24 - 8 * i);
  }
  *word = w;
  return MDB_OK;
}

// --- most-significant-first extraction (MSB-first and backward) -------------

// `bits` counts the consumed bits of `word`; the next bit is bit 31 - bits.
template <typename Load>
int ReadMsbOrder(MDB_bitstream_type* s, std::uint32_t n, std::uint32_t* value, Load load) {
  if (n < 1 || n > 32 || s->bits > 32) return MDB_FAIL;
  std::uint32_t avail = 32 - s->bits;
  if (avail >= n) {
    *value = static_cast<std::uint32_t>((std::uint64_t{s->word} << s->bits & 0xFFFFFFFFu) >>
                                        (32 - n));
    s->bits += n;
    return MDB_OK;
  }
  std::uint32_t high = avail ? (s->word & (0xFFFFFFFFu >> s->bits)) : 0;
  std::uint32_t w = 0;
  if (int st = load(s, &w)) return st;
  std::uint32_t k = n - avail;
  *value = static_cast<std::uint32_t>((std::uint64_t{high} << k) | (w >> (32 - k)));
  s->word = w;
  s->bits = k;
  return MDB_OK;
}

int LoadMsbWord(MDB_bitstream_type* s, std::uint32_t* w) { return LoadForwardWord(s, true, w); }

// Skips whole bytes before the first refill; the remaining bits are read.
void SetStart(MDB_bitstream_type* s, MDB_file_hndl_type file, std::int64_t pos,
              MDB_refill_fn refill, const MDB_memory_source_type* memory) {
  *s = MDB_bitstream_type{};
  s->pos = pos;
  s->file = file;
  s->refill = refill;
  s->memory = memory;
}

template <typename Read>
int SkipBits(MDB_bitstream_type* s, std::uint32_t bits, Read read) {
  std::uint32_t v = 0;
  return bits ? read(s, bits, &v) : MDB_OK;
}

}  // namespace

// --- refills ----------------------------------------------------------------

void MDB_bitstream_refill_file(MDB_bitstream_type* s) {
  s->cur = nullptr;
  s->start = nullptr;
  s->limit = s->pos;
  if (s->pos < 0 || MDB_file_seek(s->file, s->pos, 0) != s->pos) return;
  const std::uint8_t* data = nullptr;
  std::uint32_t n = MDB_file_get_window(s->file, &data, nullptr);
  if (n == 0) return;
  s->cur = s->start = data;
  s->limit = s->pos + n;
}

void MDB_bitstream_refill_memory(MDB_bitstream_type* s) {
  // The whole memory block is one window. It is kept (not used once) so that
  // an unread after running off its end can step back into it.
  s->cur = nullptr;
  s->start = nullptr;
  s->limit = s->pos;
  if (!s->memory || !s->memory->data || s->pos < 0 || s->pos >= s->memory->size) return;
  s->start = s->memory->data;
  s->cur = s->memory->data + s->pos;
  s->limit = s->memory->size;
}

void MDB_bitstream_refill_backward(MDB_bitstream_type* s) {
  s->cur = nullptr;
  s->start = nullptr;
  s->limit = s->pos;
  if (s->pos < 0 || MDB_file_seek(s->file, s->pos, 0) != s->pos) return;
  const std::uint8_t* data = nullptr;
  std::uint32_t before = 0;
  std::uint32_t n = MDB_file_get_window(s->file, &data, &before);
  if (n == 0 || before == 0) return;
  s->cur = data;
  s->start = data - (before - 1);
  s->limit = s->pos - before;
}

// --- forward, least significant bit first -----------------------------------

int MDB_bitstream_open(MDB_file_hndl_type file, std::uint32_t pos, std::uint32_t skip_bits,
                       MDB_refill_fn refill, const MDB_memory_source_type* memory,
                       MDB_bitstream_type* s) {
  SetStart(s, file, std::int64_t{pos} + skip_bits / 8, refill, memory);
  s->refill(s);
  if (!s->cur) return MDB_FAIL;
  SkipBits(s, skip_bits % 8, MDB_bitstream_read_bits);
  return MDB_OK;
}

int MDB_bitstream_open_file(MDB_file_hndl_type file, std::uint32_t pos, std::uint32_t skip_bits,
                            MDB_bitstream_type* s) {
  return MDB_bitstream_open(file, pos, skip_bits, MDB_bitstream_refill_file, nullptr, s);
}

int MDB_bitstream_read_bits(MDB_bitstream_type* s, std::uint32_t n, std::uint32_t* value) {
  if (n < 1 || n > 32 || s->bits > 32) return MDB_FAIL;
  if (s->bits >= n) {
    *value = (s->word << (s->bits - n)) >> (32 - n);
    s->bits -= n;
    return MDB_OK;
  }
  std::uint32_t b = s->bits;
  std::uint32_t low = b ? s->word >> (32 - b) : 0;
  std::uint32_t w = 0;
  if (int st = LoadForwardWord(s, false, &w)) return st;
  std::uint32_t k = n - b;
  *value = low | ((w << (32 - k)) >> (32 - n));
  s->word = w;
  s->bits = 32 - k;
  return MDB_OK;
}

int MDB_bitstream_read_bytes(MDB_bitstream_type* s, void* dest, std::uint32_t n) {
  if (s->bits % 8 != 0 || s->bits > 32) return MDB_FAIL;
  auto* out = static_cast<std::uint8_t*>(dest);
  while (n > 0 && s->bits >= 8) {
    *out++ = static_cast<std::uint8_t>(s->word >> (32 - s->bits));
    s->bits -= 8;
    --n;
  }
  while (n > 0) {
    if (!ForwardByteReady(s)) return MDB_FAIL;
    std::int64_t run = s->limit - s->pos;
    std::uint32_t take = run < n ? static_cast<std::uint32_t>(run) : n;
    std::memcpy(out, s->cur, take);
    out += take;
    s->cur += take;
    s->pos += take;
    n -= take;
  }
  return MDB_OK;
}

namespace {
auto ForwardByte(MDB_bitstream_type* s) {
  return [s](std::uint8_t* b) {
    std::uint32_t v = 0;
    int st = MDB_bitstream_read_bits(s, 8, &v);
    *b = static_cast<std::uint8_t>(v);
    return st;
  };
}
auto BackwardByte(MDB_bitstream_type* s) {
  return [s](std::uint8_t* b) {
    std::uint32_t v = 0;
    int st = MDB_bitstream_read_bits_back(s, 8, &v);
    *b = static_cast<std::uint8_t>(v);
    return st;
  };
}
}  // namespace

int MDB_bitstream_read_varnum(MDB_bitstream_type* s, std::uint32_t* value) {
  return DecodeVarnum(ForwardByte(s), value);
}

int MDB_bitstream_read_pair(MDB_bitstream_type* s, std::uint32_t* x, std::uint32_t* y,
                            std::uint32_t* y_width) {
  return DecodePair(ForwardByte(s), x, y, y_width);
}

int MDB_bitstream_unread(MDB_bitstream_type* s, std::uint32_t value, std::uint32_t n) {
  if (n < 1 || n > 32) return MDB_OK;
  // Bytes of the current word none of whose bits were taken go back.
  std::uint32_t whole = (s->bits <= 32 ? s->bits : 0) / 8;
  std::int64_t target = s->pos - whole;
  int st = MDB_OK;
  if (s->cur && s->start && target >= s->pos - (s->cur - s->start)) {
    s->cur -= whole;
    s->pos = target;
  } else {
    s->pos = target;
    s->refill(s);
    if (!s->cur) st = MDB_FAIL;
  }
  s->word = n == 32 ? value : value << (32 - n);
  s->bits = n;
  return st;
}

// --- forward, most significant bit first -------------------------------------

int MDB_bitstream_open_msb(MDB_file_hndl_type file, std::uint32_t pos, std::uint32_t skip_bits,
                           MDB_refill_fn refill, const MDB_memory_source_type* memory,
                           MDB_bitstream_type* s) {
  SetStart(s, file, std::int64_t{pos} + skip_bits / 8, refill, memory);
  s->bits = 32;
  s->refill(s);
  if (!s->cur) return MDB_FAIL;
  SkipBits(s, skip_bits % 8, MDB_bitstream_read_bits_msb);
  return MDB_OK;
}

int MDB_bitstream_read_bits_msb(MDB_bitstream_type* s, std::uint32_t n, std::uint32_t* value) {
  return ReadMsbOrder(s, n, value, LoadMsbWord);
}

// --- backward -----------------------------------------------------------------

int MDB_bitstream_open_backward(MDB_file_hndl_type file, std::uint32_t pos,
                                std::uint32_t skip_bits, MDB_bitstream_type* s) {
  SetStart(s, file, std::int64_t{pos} - skip_bits / 8, MDB_bitstream_refill_backward, nullptr);
  s->bits = 32;
  s->refill(s);
  if (!s->cur) return MDB_FAIL;
  SkipBits(s, skip_bits % 8, MDB_bitstream_read_bits_back);
  return MDB_OK;
}

int MDB_bitstream_read_bits_back(MDB_bitstream_type* s, std::uint32_t n, std::uint32_t* value) {
  return ReadMsbOrder(s, n, value, LoadBackwardWord);
}

int MDB_bitstream_read_bytes_back(MDB_bitstream_type* s, void* dest, std::uint32_t n) {
  if (s->bits % 8 != 0 || s->bits > 32) return MDB_FAIL;
  auto* out = static_cast<std::uint8_t*>(dest);
  while (n > 0 && s->bits <= 24) {
    *out++ = static_cast<std::uint8_t>((s->word << s->bits) >> 24);
    s->bits += 8;
    --n;
  }
  while (n > 0) {
    if (!BackwardByteReady(s)) return MDB_FAIL;
    *out++ = TakeBackward(s);
    --n;
  }
  return MDB_OK;
}

int MDB_bitstream_read_varnum_back(MDB_bitstream_type* s, std::uint32_t* value) {
  return DecodeVarnum(BackwardByte(s), value);
}

int MDB_bitstream_read_pair_back(MDB_bitstream_type* s, std::uint32_t* x, std::uint32_t* y,
                                 std::uint32_t* y_width) {
  return DecodePair(BackwardByte(s), x, y, y_width);
}

// --- byte reader ---------------------------------------------------------------

int MDB_byte_reader_open(MDB_byte_reader_type* r, MDB_file_hndl_type file, std::uint32_t pos,
                         std::uint8_t* buffer, std::uint32_t size) {
  if (!MDB_file_is_open(file) || !buffer || size == 0) return MDB_FAIL;
  r->file = file;
  r->pos = pos;
  r->eof = MDB_file_seek(file, 0, 2);
  r->size = static_cast<std::uint8_t>(size < 255 ? size : 255);
  r->cursor = r->size;
  r->valid_from = r->size;
  r->buffer = buffer;
  return MDB_OK;
}

int MDB_byte_reader_read(MDB_byte_reader_type* r, void* dest, std::uint16_t count) {
  auto* out = static_cast<std::uint8_t*>(dest);
  while (count > 0) {
    if (r->cursor >= r->size) {
      std::int64_t len = r->size;
      if (r->pos + r->size >= r->eof) {
        std::int64_t left = r->eof - r->pos;
        len = left > 0 ? left : 1;  // at the end the read of one byte fails
      }
      r->cursor = static_cast<std::uint8_t>(r->size - len);
      r->valid_from = r->cursor;
      if (int st = MDB_file_read(r->file, r->pos, r->buffer + r->cursor,
                                 static_cast<std::uint32_t>(len))) {
        r->cursor = r->valid_from = r->size;
        return st;
      }
      r->pos += len;
    }
    std::uint16_t take = static_cast<std::uint16_t>(r->size - r->cursor);
    if (take > count) take = count;
    std::memcpy(out, r->buffer + r->cursor, take);
    out += take;
    r->cursor = static_cast<std::uint8_t>(r->cursor + take);
    count = static_cast<std::uint16_t>(count - take);
  }
  return MDB_OK;
}

int MDB_byte_reader_seek(MDB_byte_reader_type* r, std::int64_t pos) {
  // Only bytes that the last refill really brought in are served again; a
  // short final refill leaves older bytes in front of them.
  std::int64_t windowStart = r->pos - (r->size - r->valid_from);
  if (pos >= windowStart && pos < r->pos) {
    r->cursor = static_cast<std::uint8_t>(r->size - (r->pos - pos));
  } else {
    r->cursor = r->valid_from = r->size;
    r->pos = pos;
  }
  return MDB_OK;
}

int MDB_byte_reader_read_varnum(MDB_byte_reader_type* r, std::uint32_t* value) {
  return DecodeVarnum([r](std::uint8_t* b) { return MDB_byte_reader_read(r, b, 1); }, value);
}

int MDB_read_varnum(MDB_file_hndl_type file, std::uint32_t* pos, std::uint32_t* value) {
  return DecodeVarnum(
      [&](std::uint8_t* b) {
        int st = MDB_file_read(file, *pos, b, 1);
        ++*pos;
        return st;
      },
      value);
}
