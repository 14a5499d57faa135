// The traffic subfile: header and country records.
//
// The header is outside input like every map file: a coordinate width of 0
// or above 32 would make every edge shift undefined, a count that does not
// fit its 16-bit field would be cut silently, and a second section beyond
// the file would ask for a buffer the file cannot fill; each is refused
// before anything is allocated.

#include <algorithm>

#include "mpl/MDB_pub_trf.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Opens a traffic file, keeps its header fields and second section in memory, and reads country
// records from the file on request. MDB_trf_open must succeed first, because the country reader
// relies on the coordinate width, record size and offsets it stores. Some fields have no fixed
// size: their byte width follows from a limit given in the header. List lengths are not stored
// either, but worked out from where the next list begins.
constexpr std::uint32_t kTrfHeaderRead = 73;

// The limit itself must fit, so 0xFF takes one byte and 0x100 takes two.
std::uint32_t TrfSizedWidth(std::uint32_t limit) {
  return limit < 0x100 ? 1 : limit < 0x10000 ? 2 : limit < 0x1000000 ? 3 : 4;
}

bool TrfCount(std::uint32_t length, std::uint16_t size, std::uint16_t* count) {
  const std::uint32_t n = RecordCount(length, size);
  if (n > 0xFFFF) return false;
  *count = static_cast<std::uint16_t>(n);
  return true;
}

// Bytes left over after the last whole record are ignored, so 100 to 150 with size 12 gives 4. A
// size of 0 or a descending range gives 0, which also keeps the division defined.
std::uint32_t TrfRecordCount(std::uint32_t from, std::uint32_t to, std::uint16_t size) {
  if (size == 0 || to < from) return 0;
  return (to - from) / size;
}

}  // namespace

int MDB_read_sized(MDB_bitstream_type* stream, std::uint32_t limit, std::uint32_t* value) {
  std::uint8_t b[4] = {};
  const std::uint32_t width = TrfSizedWidth(limit);
  if (int st = MDB_bitstream_read_bytes(stream, b, width)) return st;
  *value = MDB_le_unsigned(b, width);
  return MDB_OK;
}

int MDB_read_sized_and_size(MDB_bitstream_type* stream, std::uint32_t limit, std::uint32_t* value,
                            std::uint16_t* size) {
  // `value` may already be set when the read of the size fails.
  if (int st = MDB_read_sized(stream, limit, value)) return st;
  std::uint8_t b[2];
  if (int st = MDB_bitstream_read_bytes(stream, b, 2)) return st;
  *size = U16(b);
  return MDB_OK;
}

// The file and block are released before the reset, which would otherwise lose the only references
// to them.
void MDB_trf_close(MDB_trf_info_type* trf) {
  CloseSlot(&trf->file);
  FreeBlock(trf->second);
  *trf = MDB_trf_info_type{};
}

int MDB_trf_open(MDB_trf_info_type* trf, const char* path, void* user_data,
                 int (*open_path)(void*, MDB_file_hndl_type*, const char*)) {
  // Releases whatever an earlier open left behind, so `trf` must be initialised before its first
  // use. A failure after the file is opened leaves the handle in `trf` until the next close or
  // open.
  MDB_trf_close(trf);
  if (!path) return MDB_FAIL;
  if (!open_path) open_path = MDB_file_open_path;
  // An opener that reports success but leaves no open handle also counts as a failure.
  if (open_path(user_data, &trf->file, path) != MDB_OK || !IsOpen(trf->file)) {
    CloseSlot(&trf->file);
    return MDB_FAIL;
  }
  std::uint8_t h[kTrfHeaderRead];
  std::uint16_t length = 0;
  if (int st = ReadHeader(trf->file, 0, h, kTrfHeaderRead, &length)) return st;
  if (length < 14 || !HasType(h, "KORVEX TRF") || FormatWord(h) != 1) return MDB_FAIL;
  trf->coordinate_width = h[21];
  trf->byte22 = h[22];
  trf->data_base = U32(h + 23);
  trf->data_end = U32(h + 27);
  trf->word31 = U32(h + 31);
  trf->word35 = U32(h + 35);
  trf->word39 = U16(h + 39);
  trf->word41 = U32(h + 41);
  trf->extra_limit = U32(h + 45);
  trf->country_offset = U32(h + 49);
  trf->country_record_size = U16(h + 53);
  trf->second_offset = U32(h + 59);
  trf->second_record_size = U16(h + 63);
  trf->word69 = U32(h + 69);
  if (trf->coordinate_width == 0 || trf->coordinate_width > 32) return MDB_FAIL;
  const std::uint32_t secondLength = U32(h + 65);
  if (!TrfCount(U32(h + 55), trf->country_record_size, &trf->country_count) ||
      !TrfCount(secondLength, trf->second_record_size, &trf->second_count))
    return MDB_FAIL;
  if (trf->second_count) {
    const std::int64_t size = MDB_file_size(trf->file);
    // The sum is made in 64 bits, so a large offset cannot wrap round to a small one.
    if (size < 0 || std::int64_t{trf->second_offset} + secondLength > size) return MDB_FAIL;
    if (!AllocBlock(trf->second, secondLength)) return MDB_FAIL;
    if (int st = MDB_file_read(trf->file, trf->second_offset, trf->second, secondLength)) return st;
  }
  return MDB_OK;
}

int MDB_trf_read_country(MDB_trf_info_type* trf, MDB_trf_country_type* c) {
  // The caller sets `record`, counted from 0; the other fields are results and may be partly
  // filled on failure.
  const std::uint32_t n = c->record;
  if (n >= trf->country_count) return MDB_ABSENT;
  const std::uint32_t w = trf->coordinate_width;
  if (w == 0 || w > 32) return MDB_FAIL;
  const std::uint64_t at = std::uint64_t{trf->country_offset} + std::uint64_t{n} * trf->country_record_size;
  // The bit stream takes a 32-bit position, so a larger one is refused before the cast could cut
  // it.
  if (at > 0xFFFFFFFFu) return MDB_FAIL;
  MDB_bitstream_type s;
  if (int st = MDB_bitstream_open_file(trf->file, static_cast<std::uint32_t>(at), 0, &s)) return st;
  std::uint32_t head = 0;
  if (int st = MDB_bitstream_read_bits(&s, 24, &head)) return st;
  c->code_a = static_cast<std::uint8_t>(head & 0xFF);
  c->code_b = static_cast<std::uint8_t>((head >> 8) & 0x3F);
  c->code_c = static_cast<std::uint8_t>((head >> 14) & 0x0F);
  // Stored less one, so the five bits cover 1 to 32.
  c->count_d = static_cast<std::uint8_t>(((head >> 18) & 0x1F) + 1);
  for (auto& e : c->edges) {
    std::uint32_t v = 0;
    if (int st = MDB_bitstream_read_bits(&s, w, &v)) return st;
    // Edges are aligned to the top of 32 bits, which makes the highest stored bit the sign. With a
    // width of 24, 0x800000 becomes 0x80000000, a negative value.
    e = static_cast<std::int32_t>(w == 32 ? v : v << (32 - w));
  }
  // The fields after the edges start on a byte boundary, so the rest of a partly used byte is
  // dropped.
  if (const std::uint32_t pad = s.bits % 8) {
    std::uint32_t ignored = 0;
    if (int st = MDB_bitstream_read_bits(&s, pad, &ignored)) return st;
  }
  for (auto& l : c->lists) {
    l.count = 0;
    if (int st = MDB_read_sized_and_size(&s, trf->data_end, &l.reference, &l.record_size)) return st;
  }
  std::uint8_t b = 0;
  if (int st = MDB_bitstream_read_bytes(&s, &b, 1)) return st;
  c->record_byte = b;
  for (auto& x : c->extra)
    if (int st = MDB_read_sized(&s, trf->extra_limit, &x)) return st;
  // A list ends where the next one begins, so the first two counts come from neighbouring
  // references.
  c->lists[0].count = TrfRecordCount(c->lists[0].reference, c->lists[1].reference, c->lists[0].record_size);
  c->lists[1].count = TrfRecordCount(c->lists[1].reference, c->lists[2].reference, c->lists[1].record_size);
  if (c->lists[2].record_size) {
    // The third list ends where the next country's first list begins, or at data_end for the last
    // country.
    std::uint32_t next = trf->data_end;
    if (n + 1 < trf->country_count) {
      // Skips the next record's 3 head bytes and its four edges, rounded up to whole bytes. With a
      // width of 27 the edges take 108 bits, or 14 bytes, so the reference is at byte 17.
      const std::uint64_t pos = std::uint64_t{trf->country_offset} +
                                std::uint64_t{n + 1} * trf->country_record_size + 3 + (4 * w + 7) / 8;
      std::uint8_t r[4] = {};
      const std::uint32_t width = TrfSizedWidth(trf->data_end);
      if (int st = MDB_file_read(trf->file, static_cast<std::int64_t>(pos), r, width)) return st;
      next = MDB_le_unsigned(r, width);
    }
    c->lists[2].count = TrfRecordCount(c->lists[2].reference, next, c->lists[2].record_size);
  }
  // Done last, because the counts above compare references with data_end and the next record's raw
  // value, neither of which includes the base.
  for (auto& l : c->lists) l.reference += trf->data_base;
  return MDB_OK;
}
