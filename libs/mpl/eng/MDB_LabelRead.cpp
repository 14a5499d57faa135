// The label reader: the narrow text behind a label reference in every label
// encoding (6-bit packed, 7-bit, 8-bit with escapes and double-byte code
// pages, prefix-coded with a word dictionary, tagged text), and the text
// options applied to it.
//
// Labels are outside input: a position never overflows (a shift of 32 or
// more, like any position at or past the label data, names no label), no
// decoder reads past the label data (or the RGN subfile for its references),
// dictionary entries and token numbers are checked against their tables
// (status 1 outside), and every output stays inside the caller's buffer.
// Prefix-coded labels are decoded from a copy of at most 1024 bytes.

#include <algorithm>
#include <cstring>

#include "mpl/MPL_LabelServices.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Coded input taken for one label or word; a text whose codes go on past this is decoded only from
// what was read.
constexpr std::uint32_t kCodedSource = 1024;
// Longest token list of a tagged record; further tokens are dropped by TextOut.
constexpr std::uint32_t kMaxTokens = 150;
// Escapes accepted in one label; a third makes the decoders return MDB_NO_ROOM.
constexpr std::uint32_t kMaxEscapes = 2;

// The bytes of a label from `pos` up to `end`, straight from the file's
// cache windows.
struct LabelSource {
  MDB_file_hndl_type file;
  std::uint64_t pos;
  std::uint64_t end;
  const std::uint8_t* p = nullptr;
  std::uint32_t n = 0;

  // Hands out bytes of the current window and fetches a new one when it is used up. pos is the
  // file position of the next byte, so decoders can take it as the end of what they consumed.
  int Next(std::uint8_t* b) {
    if (n == 0) {
      if (pos >= end) return MDB_FAIL;
      // The file position is shared with other readers, so it is set before each window instead of
      // being relied on.
      if (MDB_file_seek(file, static_cast<std::int64_t>(pos), 0) != static_cast<std::int64_t>(pos)) return MDB_FAIL;
      const std::uint32_t got = MDB_file_get_window(file, &p, nullptr);
      if (got == 0 || !p) return MDB_FAIL;
      // A window can reach past the label data; cutting it at end keeps the following bytes out of
      // reach.
      n = static_cast<std::uint32_t>(std::min<std::uint64_t>(got, end - pos));
    }
    *b = *p++;
    --n;
    ++pos;
    return MDB_OK;
  }
};

// Where a label reference points: file, position and the end of its data.
int LocateLabel(MDB_work_area_tag_type* ctx, std::uint32_t ref, LabelSource* src) {
  // Tested before bit 31, since this value would otherwise be taken as an RGN position.
  if (ref == 0xFFFFFFFFu) return MDB_ABSENT;
  // Bit 31 selects the RGN subfile, with the low 31 bits as a plain byte position: 0x80000010 is
  // byte 16.
  if (ref & 0x80000000u) {
    const std::int64_t size = MDB_file_size(ctx->rgn.file);
    const std::uint32_t pos = ref & 0x7FFFFFFF;
    if (size < 0 || pos >= size) return MDB_ABSENT;
    *src = LabelSource{ctx->rgn.file, pos, static_cast<std::uint64_t>(size)};
    return MDB_OK;
  }
  const MDB_lbl_info_type& lbl = ctx->lbl;
  if (lbl.label_shift >= 32) return MDB_ABSENT;
  // Done in 64 bits so that no reference can wrap; 31 bits shifted by up to 31 still fit.
  // Reference 5 with shift 2 is offset 20.
  const std::uint64_t off = std::uint64_t{ref} << lbl.label_shift;
  if (off >= lbl.label_length) return MDB_ABSENT;
  *src = LabelSource{lbl.file, lbl.label_offset + off, std::uint64_t{lbl.label_offset} + lbl.label_length};
  return MDB_OK;
}

// The output of a decoder: `room` counts the bytes left, terminator included.
struct TextOut {
  char* buf;
  std::uint32_t size;
  std::uint32_t w = 0;
  bool Full() const { return w + 1 >= size; }
  void Put(std::uint8_t c) {
    if (!Full()) buf[w++] = static_cast<char>(c);
  }
  void End() {
    if (size) buf[std::min(w, size - 1)] = '\0';
  }
};

// --- 6-bit text -------------------------------------------------------------------

constexpr std::uint8_t kSixBitSets[3][48] = {
    {0x20, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
     'P',  'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 0,   0,   0x1D, 0x1E, 0x1F,
     '0',  '1', '2', '3', '4', '5', '6', '7', '8', '9', 0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
    {0x60, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
     'p',  'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 0x7B, 0x7C, 0x7D, 0x7E, 0x20,
     0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x1B, 0x1C, 0x20, 0x20, 0x20},
    {0x40, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
     0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
     0xB0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F}};

// State carried between 6-bit codes. Codes 27 and 28 pick the second or third set for one
// following code only, and codes counts shifts too because they take up bits in the file.
struct SixBit {
  TextOut& out;
  std::uint32_t codes = 0;
  std::uint32_t shift = 0;
  bool done = false;
  // One code; true when the text has ended or is full.
  bool Code(std::uint32_t c) {
    ++codes;
    // Codes from 48 up end the text; the test also keeps c inside the 48-entry sets.
    if (c >= 48) return done = true;
    if (shift) {
      out.Put(kSixBitSets[shift][c]);
      shift = 0;
    } else if (c == 27 || c == 28) {
      shift = c - 26;
      return false;
    } else {
      out.Put(kSixBitSets[0][c]);
    }
    return done = out.Full();
  }
};

// Unpacks four codes from three bytes, high bits first. Data that runs out before an end code is a
// failure. next is only the end of the label if the text was not cut by a full buffer.
int DecodeSixBit(LabelSource& src, TextOut& out, std::uint64_t* next) {
  const std::uint64_t start = src.pos;
  SixBit d{out};
  while (!d.done && !out.Full()) {
    std::uint8_t b0 = 0, b1 = 0, b2 = 0;
    if (int st = src.Next(&b0)) return st;
    // If the low two bits are both set, the next code is at least 48 whatever the next byte holds,
    // so the text ends here without reading a byte that may belong to the next label. The two
    // tests below do the same for the third and fourth codes.
    if (d.Code(b0 >> 2) || (b0 & 3) == 3) break;
    if (int st = src.Next(&b1)) return st;
    if (d.Code(((b0 & 3u) << 4) | (b1 >> 4)) || (b1 & 0x0C) == 0x0C) break;
    if (int st = src.Next(&b2)) return st;
    if (d.Code(((b1 & 0x0Fu) << 2) | (b2 >> 6)) || (b2 & 0x30) == 0x30) break;
    d.Code(b2 & 0x3Fu);
  }
  out.End();
  *next = start + (6ull * d.codes + 7) / 8;
  return MDB_OK;
}

// --- 7-bit and 8-bit text -------------------------------------------------------------

bool IsSpaceByte(std::uint8_t c, std::uint8_t first) { return (c >= first && c <= 0x1A) || c == 0x7F; }

// The high bit marks the last byte, so no terminator is stored: 0x41 0xC2 gives "AB".
int DecodeSevenBit(LabelSource& src, TextOut& out, std::uint64_t* next) {
  const std::uint64_t start = src.pos;
  while (!out.Full()) {
    std::uint8_t b = 0;
    if (int st = src.Next(&b)) return st;
    const std::uint8_t c = b & 0x7F;
    out.Put(IsSpaceByte(c, 0x07) ? 0x20 : c);
    if (b & 0x80) break;
  }
  out.End();
  *next = src.pos;
  (void)start;
  return MDB_OK;
}


// Encodings 9 and 10, and the raw reads of tagged text (no escapes, no
// spaces, at most `limit` bytes when not 0).
int DecodeEightBit(LabelSource& src, TextOut& out, bool doubleByte, std::uint16_t code_page, bool raw,
                   std::uint32_t limit, MDB_lbl_escape_type* escapes, std::uint32_t* escapeCount,
                   std::uint64_t* next) {
  // Both states last across bytes of the loop. taken counts all bytes read, escape bytes included,
  // because limit is a length in the file and not in the text.
  std::uint32_t taken = 0, pending = 0;  // pending: 1 descriptor, 2 length
  bool trail = false;
  while (!out.Full() && (limit == 0 || taken < limit)) {
    std::uint8_t b = 0;
    if (int st = src.Next(&b)) return st;
    ++taken;
    // Checked before everything else, so a trail byte is copied as it is even if its value would
    // otherwise end the text or start an escape.
    if (trail) {
      trail = false;
      out.Put(b);
      continue;
    }
    // An escape is 0x07, a descriptor and sometimes a length byte, none of which reach the text.
    // Descriptor 0x80 has its length, 2, in the top bits; 0x05 has none there, so the next byte is
    // the length.
    if (pending == 1) {
      MDB_lbl_escape_type& e = escapes[*escapeCount - 1];
      e.descriptor = b;
      if (b & 0xC0)
        e.length = b >> 6, pending = 0;
      else
        pending = 2;
      continue;
    }
    if (pending == 2) {
      escapes[*escapeCount - 1].length = b;
      pending = 0;
      continue;
    }
    // Comes after the escape states, so a zero length byte is accepted as a length and does not
    // end the text.
    if (b == 0) break;
    if (raw) {
      out.Put(b);
      continue;
    }
    if (b == 0x07) {
      if (*escapeCount >= kMaxEscapes) return MDB_NO_ROOM;
      escapes[(*escapeCount)++] = {0, 0};
      pending = 1;
      continue;
    }
    // Needs the code page to tell lead bytes. The pair is passed on unchanged, without the space
    // substitution used for single bytes.
    if (doubleByte && IsDoubleByteLead(code_page, b)) {
      trail = true;
      out.Put(b);
      continue;
    }
    out.Put(IsSpaceByte(b, 0x08) ? 0x20 : b);
  }
  out.End();
  *next = src.pos;
  return MDB_OK;
}

// --- prefix-coded text ------------------------------------------------------------------

// Coded text with code table `table` at the source's position.
int DecodeCodedLabel(MDB_work_area_tag_type* ctx, std::uint32_t table, LabelSource& src, TextOut& out,
                std::uint64_t* next) {
  std::uint8_t data[kCodedSource];
  const auto take = static_cast<std::uint32_t>(std::min<std::uint64_t>(kCodedSource, src.end - src.pos));
  if (take == 0) return MDB_FAIL;
  if (int st = MDB_file_read(src.file, static_cast<std::int64_t>(src.pos), data, take)) return st;
  std::uint8_t cached = 0;
  void* block = nullptr;
  std::uint32_t blockSize = 0;
  if (int st = MDB_code_block_get(ctx, table, &cached, &block, &blockSize)) return st;
  // Counts the terminator, which the expansion may write itself.
  const std::uint32_t room = out.size - out.w;
  std::uint32_t bits = 0;
  const std::int32_t written =
      room ? MDB_code_expand(reinterpret_cast<std::uint8_t*>(out.buf + out.w), -static_cast<std::int32_t>(room),
                             static_cast<const std::uint8_t*>(block), blockSize, data, take, nullptr, nullptr, &bits)
           : -1;
  // A block that is not cached belongs to this call and is released before any of the returns
  // below; a cached one must be left alone.
  if (!cached) MDB_free(&block);
  // The expansion writes straight into the buffer: a failed or cut one leaves
  // bytes with no end, which callers that go on reading the text must not see.
  if (written <= 0) {
    out.End();
    return MDB_FAIL;
  }
  const auto w = static_cast<std::uint32_t>(written);
  // A trailing zero among the written bytes is not counted, so 6 bytes with a terminator add 5.
  // Without one, either the buffer filled up or the coded data ended first.
  if (out.buf[out.w + w - 1] != '\0') {
    if (w >= room) {  // more symbols than the buffer holds: keep what fits
      out.w = out.size - 1;
      out.End();
      return MDB_NO_ROOM;
    }
    out.w += w;  // the data ended first
  } else {
    out.w += w - 1;
  }
  out.End();
  *next = src.pos + (std::uint64_t{bits} + 7) / 8;
  return MDB_OK;
}

// A word or token text of label reference `ref` at the end of the output.
int DecodeWord(MDB_work_area_tag_type* ctx, std::uint32_t ref, bool coded, std::uint32_t table, TextOut& out) {
  LabelSource src{};
  if (int st = LocateLabel(ctx, ref, &src)) return st == MDB_ABSENT ? MDB_FAIL : st;
  std::uint64_t next = 0;
  if (coded) return DecodeCodedLabel(ctx, table, src, out, &next);
  MDB_lbl_escape_type escapes[kMaxEscapes];
  std::uint32_t count = 0;
  return DecodeEightBit(src, out, false, 0, false, 0, escapes, &count, &next);
}

// The word dictionary, read once into the map context: entries of 1-4 bytes.
int Dictionary(MDB_work_area_tag_type* ctx, const std::uint8_t** data, std::uint32_t* count) {
  MDB_lbl_info_type& lbl = ctx->lbl;
  const std::uint32_t rs = lbl.word_dict.record_size;
  if (rs < 1 || rs > 4) return MDB_FAIL;
  const std::uint32_t bytes = std::min<std::uint32_t>(lbl.word_dict.length / rs, 256) * rs;
  if (!lbl.word_dict_buffer) {
    if (bytes == 0) return MDB_FAIL;
    void* p = nullptr;
    if (!MDB_malloc(bytes, &p, 0)) return MDB_NO_ROOM;
    // The context takes the buffer only after a good read, so a failure leaves nothing cached and
    // a later call tries again.
    if (int st = MDB_file_read(lbl.file, lbl.word_dict.offset, p, bytes)) {
      MDB_free(&p);
      return st;
    }
    lbl.word_dict_buffer = p;
  }
  *data = static_cast<const std::uint8_t*>(lbl.word_dict_buffer);
  *count = bytes / rs;
  return MDB_OK;
}

// The token table, read once into the map context as 24-bit values.
int TokenTable(MDB_work_area_tag_type* ctx, const std::uint32_t** data, std::uint32_t* count) {
  MDB_lbl_info_type& lbl = ctx->lbl;
  const std::uint32_t rs = lbl.token_table.record_size;
  const std::uint32_t n = rs ? lbl.token_table.length / rs : 0;
  if (rs < 3 || n == 0) return MDB_FAIL;
  if (!lbl.token_table_buffer) {
    const std::uint32_t most = std::min<std::uint32_t>(n, 0x10000);
    void* p = nullptr;
    if (!MDB_malloc(std::size_t{most} * 4 + 4, &p, 1)) return MDB_NO_ROOM;
    auto* values = static_cast<std::uint32_t*>(p);
    values[0] = most;
    for (std::uint32_t i = 0; i < most; ++i) {
      std::uint8_t b[3];
      if (int st = MDB_file_read(lbl.file, std::int64_t{lbl.token_table.offset} + std::int64_t{i} * rs, b, 3)) {
        MDB_free(&p);
        return st;
      }
      values[i + 1] = U24(b);
    }
    lbl.token_table_buffer = p;
  }
  const auto* values = static_cast<const std::uint32_t*>(lbl.token_table_buffer);
  *data = values + 1;
  *count = values[0];
  return MDB_OK;
}

// Codes 1 to 6 at the start of a label stand for a road shield and are replaced or carried along
// by the text options.
bool IsShield(std::uint8_t c) { return c >= 1 && c <= 6; }

}  // namespace

// Looks up one code on its own, with no shift state: end codes become a space, and the two shift
// codes come back as 0xFC and 0xFD so the caller can tell them from text. A code above 63 is an
// error and leaves c alone.
int MDB_lbl_6bit_char(std::uint32_t code, std::uint8_t* c) {
  if (code > 63) return MDB_FAIL;
  if (code >= 48)
    *c = 0x20;
  else if (code == 27)
    *c = 0xFC;
  else if (code == 28)
    *c = 0xFD;
  else
    *c = kSixBitSets[0][code];
  return MDB_OK;
}

// Takes escapes out of decoded text in place and appends them after the *count already in the
// list, so the caller must set *count first. The write position never passes the read position.
// The bytes 'A' 0x07 0x80 'B' become "AB" with an escape of length 2.
int MDB_lbl_scan_escapes(char* text, std::uint8_t encoding, std::uint16_t code_page, std::uint32_t size,
                         MDB_lbl_escape_type* escapes, std::uint32_t capacity, std::uint32_t* count) {
  auto* t = reinterpret_cast<std::uint8_t*>(text);
  std::uint32_t r = 0, w = 0;
  // Only encoding 12 can hold double-byte characters here; their trail bytes must be stepped over
  // or one could be taken for an escape.
  const bool checkDouble = encoding == 12;
  while (r < size && t[r]) {
    const std::uint8_t b = t[r];
    if (b == 0x07) {
      if (*count >= capacity) return MDB_NO_ROOM;
      MDB_lbl_escape_type& e = escapes[(*count)++];
      e = {0, 0};
      // An escape cut off by the end of the text stays in the list with length 0, and the text
      // ends before it.
      if (r + 1 >= size || !t[r + 1]) break;
      e.descriptor = t[r + 1];
      if (e.descriptor & 0xC0) {
        e.length = e.descriptor >> 6;
        r += 2;
      } else {
        if (r + 2 >= size) break;
        e.length = t[r + 2];
        r += 3;
      }
      continue;
    }
    if (checkDouble && IsDoubleByteLead(code_page, b)) {
      if (r + 1 >= size || !t[r + 1]) return MDB_FAIL;
      t[w++] = b;
      t[w++] = t[r + 1];
      r += 2;
      continue;
    }
    t[w++] = IsSpaceByte(b, 0x08) ? 0x20 : b;
    ++r;
  }
  // With no zero found within size and nothing removed, w equals size and there is no place for a
  // terminator.
  if (w < size) t[w] = 0;
  return MDB_OK;
}

// Replaces bytes that have a dictionary entry by their words, in the same buffer. Output can grow
// past the input position, so the input is read from a copy that is released at the single exit.
int MDB_lbl_expand_words(MDB_work_area_tag_type* ctx, char* buffer, std::uint32_t size) {
  if (size == 0) return MDB_OK;
  const std::uint8_t* dict = nullptr;
  std::uint32_t entries = 0;
  if (int st = Dictionary(ctx, &dict, &entries)) return st;
  const std::uint32_t rs = ctx->lbl.word_dict.record_size;
  void* copyBlock = nullptr;
  if (!MDB_malloc(size, &copyBlock, 0)) return MDB_NO_ROOM;
  auto* copy = static_cast<std::uint8_t*>(copyBlock);
  std::memcpy(copy, buffer, size);
  // Ends the input even if the caller's text fills the buffer; the loop depends on this zero to
  // stop.
  copy[size - 1] = 0;
  TextOut out{buffer, size};
  bool afterSpacedWord = false;
  int status = MDB_OK;
  auto last = [&]() -> std::uint8_t { return out.w ? static_cast<std::uint8_t>(out.buf[out.w - 1]) : 0; };
  for (std::uint32_t r = 0; copy[r] && !out.Full() && status == MDB_OK;) {
    const std::uint8_t b = copy[r];
    // Escapes are copied whole for MDB_lbl_scan_escapes to find later. Their descriptor and length
    // bytes are not characters and must not be looked up as words.
    if (b == 0x07) {
      out.Put(copy[r++]);
      if (copy[r]) {
        const std::uint8_t t = copy[r];
        out.Put(copy[r++]);
        if (!(t & 0xC0) && copy[r]) out.Put(copy[r++]);
      }
      afterSpacedWord = false;
      continue;
    }
    ++r;
    if (b >= entries) {
      status = MDB_FAIL;  // no entry for the byte
      break;
    }
    // A zero entry means the byte stands for itself. Otherwise bit 23 asks for spaces around the
    // word and the rest is a label reference, so entries narrower than 3 bytes cannot ask for
    // spaces.
    const std::uint32_t value = MDB_le_unsigned(dict + std::size_t{b} * rs, rs);
    if (value == 0) {
      // The space owed after a spaced word is written only when an ordinary byte follows, so no
      // text ends in a stray space, and none is added next to a space or the markers that already
      // separate parts.
      if (afterSpacedWord && b != 0x20 && b != 0x1F && b != 0x1C && last() != 0x1E && last() != 0x1B) out.Put(0x20);
      out.Put(b);
      afterSpacedWord = false;
      continue;
    }
    const bool spaced = (value & 0x800000) != 0;
    const std::uint32_t ref = spaced ? value & 0x7FFFFF : value;
    if (spaced && out.w && last() != 0x20 && last() != 0x1E && last() != 0x1B) out.Put(0x20);
    // Ends the text first, so that the length taken below is right even if the word fails before
    // writing anything.
    out.End();
    status = DecodeWord(ctx, ref, true, 0, out);
    // Measured again instead of trusting the decoder, so a zero inside a word cuts it there and
    // the next word follows directly.
    out.w = static_cast<std::uint32_t>(std::strlen(out.buf));
    afterSpacedWord = spaced;
  }
  out.End();
  MDB_free(&copyBlock);
  return status;
}

// Reads a length-prefixed record: an optional header, then a list of tokens that are turned into
// characters and words. The result is one leading byte, which may be 0, followed by the text, so
// it cannot be handled as a plain string from its start.
int MDB_lbl_read_tagged(MDB_work_area_tag_type* ctx, char* buffer, std::uint32_t size, std::uint32_t options,
                        MDB_file_hndl_type file, std::uint32_t* pos) {
  (void)options;
  if (size) buffer[0] = 0;
  const MDB_lbl_info_type& lbl = ctx->lbl;
  const std::uint32_t flags = lbl.token_table.flags;
  const std::uint64_t dataEnd = std::uint64_t{lbl.label_offset} + lbl.label_length;
  std::uint32_t at = *pos, recordSize = 0;
  if (at >= dataEnd) return MDB_FAIL;
  if (int st = MDB_read_varnum(file, &at, &recordSize)) return st;
  // at now stands after the size number, and the sum is made in 64 bits so that a huge size cannot
  // wrap past the check below.
  const std::uint64_t recordEnd = std::uint64_t{at} + recordSize;
  if (recordEnd > dataEnd) return MDB_FAIL;
  *pos = static_cast<std::uint32_t>(recordEnd);
  if (recordSize == 0) {
    // An empty record gives a zero leading byte and an empty text behind it, hence two zeros where
    // there is room.
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(size, 2); ++i) buffer[i] = 0;
    return MDB_OK;
  }
  const std::uint32_t headerBytes = (flags >> 2) & 3;
  std::uint8_t header = 0;
  if (headerBytes) {
    if (int st = MDB_file_read(file, at, &header, 1)) return st;
    // Keeps recordEnd - data from wrapping when the list length is worked out below.
    if (headerBytes > recordSize) return MDB_FAIL;
  }
  const std::uint64_t data = std::uint64_t{at} + headerBytes;
  // With header bit 0 set a coded record has no token list, while an uncoded one is read to a zero
  // byte or the end of the label data, with no limit from the record size.
  const bool noData = headerBytes && (header & 1);
  const bool coded = (flags & 2) != 0;
  const std::uint32_t table = (flags >> 4) & 0x0F;
  // The tokens: bytes, at most 150.
  char tokens[kMaxTokens + 1] = {};
  TextOut list{tokens, sizeof tokens};
  std::uint64_t next = 0;
  if (coded) {
    if (!noData) {
      LabelSource src{file, data, recordEnd};
      if (data < recordEnd)
        if (int st = DecodeCodedLabel(ctx, table, src, list, &next)) return st;
    }
  } else {
    LabelSource src{file, data, noData ? dataEnd : recordEnd};
    MDB_lbl_escape_type escapes[kMaxEscapes];
    std::uint32_t count = 0;
    const auto limit = static_cast<std::uint32_t>(noData ? 0 : recordEnd - data);
    // The list is read raw because token numbers may equal escape or space codes. Running out of
    // data before a zero is accepted: the tokens read so far are kept and list.w says how many.
    if (data < src.end && (noData || limit))
      if (int st = DecodeEightBit(src, list, false, 0, true, limit, escapes, &count, &next); st && st != MDB_FAIL)
        return st;
  }
  const std::uint32_t* values = nullptr;
  std::uint32_t valueCount = 0;
  if (int st = TokenTable(ctx, &values, &valueCount)) return st;
  // The 7-bit value for the leading byte comes from the header, or from the table flags when
  // records have no header. 0x23 gives 2 * 8 + 3 = 19.
  const std::uint32_t h = headerBytes ? header >> 1 : (flags >> 8) & 0x7F;
  TextOut out{buffer, size};
  out.Put(static_cast<std::uint8_t>((h >> 4) * 8 + (h & 0x0F)));
  for (std::uint32_t i = 0; i < list.w && !out.Full(); ++i) {
    const auto t = static_cast<std::uint8_t>(tokens[i]);
    if (t == 0) break;
    // Token numbers start at 1, with 0 ending the list, so token 1 is values[0].
    if (t > valueCount) return MDB_FAIL;  // no such token
    const std::uint32_t e = values[t - 1];
    // Without bit 23 the entry's low byte is the character. With it, the low 22 bits are a label
    // reference, and bit 22 asks for a space before the word unless only the leading byte is
    // there.
    if (!(e & 0x800000)) {
      out.Put(static_cast<std::uint8_t>(e));
      continue;
    }
    if ((e & 0x400000) && out.w > 1) out.Put(0x20);
    out.End();
    if (int st = DecodeWord(ctx, e & 0x3FFFFF, coded, table, out)) return st;
    // Measured from the second byte because a leading byte of 0 would make the string look empty
    // and the next word would overwrite this one.
    out.w = 1 + static_cast<std::uint32_t>(std::strlen(out.buf + 1));
  }
  out.End();
  return MDB_OK;
}

// Edits the text in place, in a fixed order: choice of name, shield prefix, then one way of
// treating the separator bytes 0x1B to 0x1F. The first group of marker options that applies
// returns, so later ones have no effect.
void MDB_lbl_apply_options(const MDB_srt_info_type* srt, char* buffer, std::uint32_t size, std::uint32_t options) {
  (void)srt;
  if (size == 0) return;
  buffer[size - 1] = 0;
  auto* t = reinterpret_cast<std::uint8_t*>(buffer);
  // Index of the first byte equal to any in the set, or -1. It relies on the zero written above to
  // stop.
  auto find = [&](std::initializer_list<std::uint8_t> set, std::uint32_t from) -> std::int32_t {
    for (std::uint32_t i = from; t[i]; ++i)
      for (std::uint8_t c : set)
        if (t[i] == c) return static_cast<std::int32_t>(i);
    return -1;
  };
  auto keepFrom = [&](std::uint32_t from) { std::memmove(buffer, buffer + from, std::strlen(buffer + from) + 1); };
  // 1. Two names.
  if (!(options & MDB_TXT_KEEP_BOTH)) {
    // 0x1D parts the two names: "A" 0x1D "B" becomes "A", or "B" with either second-name option. A
    // label with a single name keeps it under MDB_TXT_SECOND_NAME and becomes empty under
    // MDB_TXT_SECOND_ONLY.
    const std::int32_t sep = find({0x1D}, 0);
    if (sep >= 0) {
      if (options & (MDB_TXT_SECOND_NAME | MDB_TXT_SECOND_ONLY))
        keepFrom(static_cast<std::uint32_t>(sep) + 1);
      else
        t[sep] = 0;
    } else if (options & MDB_TXT_SECOND_ONLY) {
      t[0] = 0;
    }
  }
  // 2. A shield code becomes its prefix.
  if ((options & MDB_TXT_SHIELD) && IsShield(t[0])) {
    const char* prefix = (options & MDB_TXT_SHORT) ? " " : MPL_GetShieldPrefix(t[0], !(options & MDB_TXT_SHIELD_HWY));
    const std::uint32_t plen = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::strlen(prefix)), 151);
    const std::uint32_t rest = static_cast<std::uint32_t>(std::strlen(buffer + 1));
    // The prefix has priority over the rest of the label. With size 10, a 3-byte prefix leaves
    // room for 6 more bytes; if the prefix alone fills the buffer, nothing else is kept.
    const std::uint32_t keepRest = plen >= size - 1 ? 0 : std::min(rest, size - 1 - plen);
    // The rest must move before the prefix is copied, since a prefix longer than the one code byte
    // would overwrite it.
    std::memmove(buffer + std::min(plen, size - 1), buffer + 1, keepRest);
    std::memcpy(buffer, prefix, std::min(plen, size - 1));
    t[std::min(plen + keepRest, size - 1)] = 0;
    const bool marked = find({0x1E, 0x1B}, 0) >= 0;
    if (options & MDB_TXT_KEEP_MARKERS) {
      // With no marker in the label one is put right after the prefix, so a caller that keeps
      // markers can still split prefix from number. If the prefix leaves no room, the marker
      // replaces the last character.
      if (!marked) {
        if (plen + 1 <= size - 1) {
          const std::uint32_t len = static_cast<std::uint32_t>(std::strlen(buffer));
          const std::uint32_t move = std::min(len - plen, size - 2 - plen);
          std::memmove(buffer + plen + 1, buffer + plen, move);
          t[plen] = 0x1B;
          t[plen + 1 + move] = 0;
        } else if (size >= 2) {
          t[size - 2] = 0x1B;
          t[size - 1] = 0;
        }
      }
    } else if ((options & MDB_TXT_SHORT) && plen && std::strlen(buffer) >= plen && !marked) {
      t[plen - 1] = 0x1E;
    }
  }
  // 3. Contour values keep their markers.
  if (options & (MDB_TXT_CONTOUR | MDB_TXT_CONTOUR_B)) return;
  if (options & MDB_TXT_SHORT) {
    // 4. The short form: the part after 0x1E or 0x1B, up to 0x1F or 0x1C.
    const std::int32_t m = find({0x1E, 0x1F, 0x1B, 0x1C}, 0);
    // A text with no markers is its own short form.
    if (m < 0) return;
    // Only a suffix follows, so the short form is what stands before it.
    if (t[m] == 0x1F || t[m] == 0x1C) {
      t[m] = 0;
      return;
    }
    // The shield code stands before the marker and would be lost with the cut, so it is put back
    // in front: 2 "Rt" 0x1E "80" 0x1F "N" ends as 2 "80".
    const std::uint8_t shield = IsShield(t[0]) ? t[0] : 0;
    const std::int32_t end = find({0x1F, 0x1C}, static_cast<std::uint32_t>(m) + 1);
    if (end >= 0) t[end] = 0;
    keepFrom(static_cast<std::uint32_t>(m) + 1);
    if (shield && t[0] != shield) {
      const std::uint32_t len = static_cast<std::uint32_t>(std::strlen(buffer));
      // Leaves room for the code and the terminator; if the buffer is full the last character is
      // given up.
      const std::uint32_t move = std::min(len, size - 2);
      std::memmove(buffer + 1, buffer, move);
      t[0] = shield;
      t[move + 1] = 0;
    }
    return;
  }
  if (options & MDB_TXT_SUFFIX) {
    // 5. The suffix: from 0x1F (as a space) or after 0x1C.
    const std::int32_t m = find({0x1F, 0x1C}, 0);
    // "Main" 0x1F "St" gives " St", and "5" 0x1C "th" gives "th". A label with no suffix marker
    // gives an empty text.
    if (m < 0) {
      t[0] = 0;
    } else if (t[m] == 0x1F) {
      t[m] = 0x20;
      keepFrom(static_cast<std::uint32_t>(m));
    } else {
      keepFrom(static_cast<std::uint32_t>(m) + 1);
    }
    return;
  }
  // Here only 0x1E becomes a space; the other markers stay for the caller.
  if (options & (MDB_TXT_SPOT | MDB_TXT_SPOT_B)) {
    for (std::uint32_t i = 0; t[i]; ++i)
      if (t[i] == 0x1E) t[i] = 0x20;
    return;
  }
  if (options & (MDB_TXT_KEEP_BOTH | MDB_TXT_KEEP_MARKERS)) return;
  // Plain display text: 0x1B and 0x1C join their parts and vanish, 0x1E and 0x1F become spaces.
  // The text can only shrink, so it is rewritten in place.
  std::uint32_t w = 0;
  for (std::uint32_t r = 0; t[r]; ++r) {
    if (t[r] == 0x1B || t[r] == 0x1C) continue;
    t[w++] = (t[r] == 0x1E || t[r] == 0x1F) ? 0x20 : t[r];
  }
  t[w] = 0;
}

// Locates the label, decodes it by the map's encoding, then applies the options. next is written
// only after a full successful read, so it stays as it was on errors and for reference 0, which is
// an empty text.
int MDB_lbl_read_text(MDB_work_area_tag_type* ctx, std::uint32_t ref, char* buffer, std::uint32_t size,
                      std::uint32_t options, std::uint32_t* next) {
  if (!buffer || size == 0) return MDB_NO_ROOM;
  buffer[0] = 0;
  if (ref == 0) return MDB_OK;
  LabelSource src{};
  if (int st = LocateLabel(ctx, ref, &src)) return st;
  // The other options would rewrite a leading byte or markers of the tagged text, so they are
  // replaced and step 5 of the options leaves the result alone.
  if (options & MDB_TXT_TAGGED) options = MDB_TXT_TAGGED | MDB_TXT_KEEP_BOTH;
  const MDB_lbl_info_type& lbl = ctx->lbl;
  TextOut out{buffer, size};
  MDB_lbl_escape_type escapes[kMaxEscapes] = {};
  std::uint32_t escapeCount = 0;
  std::uint64_t after = src.pos;
  int st = MDB_OK;
  switch (lbl.encoding) {
    case 6: st = DecodeSixBit(src, out, &after); break;
    case 7: st = DecodeSevenBit(src, out, &after); break;
    case 9:
    case 10:
      st = DecodeEightBit(src, out, lbl.encoding == 10, lbl.code_page, false, 0, escapes, &escapeCount, &after);
      break;
    case 11:
    case 12:
      st = DecodeCodedLabel(ctx, 0, src, out, &after);
      // Words are expanded before escapes are collected because a word may bring escapes of its
      // own, and the scan must see the final text.
      if (st == MDB_OK && lbl.word_dict.length) st = MDB_lbl_expand_words(ctx, buffer, size);
      if (st == MDB_OK)
        st = MDB_lbl_scan_escapes(buffer, lbl.encoding, lbl.code_page, size, escapes, kMaxEscapes, &escapeCount);
      break;
    default: break;  // no texts
  }
  if (st) {
    // A failed decoder may not have ended its text; this keeps a caller that reads the buffer
    // anyway inside it.
    buffer[size - 1] = 0;
    return st;
  }
  // The data of the escapes lies after the label's text, so their lengths are skipped to reach
  // what follows: text ending at 100 with escapes of 2 and 5 bytes gives 107.
  for (std::uint32_t i = 0; i < escapeCount; ++i) after += escapes[i].length;
  std::uint32_t position = static_cast<std::uint32_t>(std::min<std::uint64_t>(after, 0xFFFFFFFFu));
  // The tagged record lies directly after the plain label, so the label had to be decoded just to
  // find its end; its text is now overwritten. Without tagged records in the map the result is an
  // empty one, as for a record of size 0.
  if (options & MDB_TXT_TAGGED) {
    if (lbl.token_table.flags & 1) {
      if (int s = MDB_lbl_read_tagged(ctx, buffer, size, options, src.file, &position)) return s;
    } else {
      for (std::uint32_t i = 0; i < std::min<std::uint32_t>(size, 2); ++i) buffer[i] = 0;
    }
  }
  MDB_lbl_apply_options(&ctx->srt, buffer, size, options);
  if (next) *next = position;
  return MDB_OK;
}
