#pragma once
// Helpers of the directory index readers: byte widths, and a cursor that
// reads the fields of one record and refuses every byte outside the record's
// section or the subfile.

#include <algorithm>
#include <cstdint>

#include "mpl/MDB_pub_mdr.h"

namespace mdb::mdr {

// Bytes for n: 1 below 256 (0 included), 2 below 65536, 3 below 2^24, else 4;
// 5 for values that need more than 32 bits.
inline std::uint8_t Bytes(std::uint64_t n) {
  if (n < 0x100) return 1;
  if (n < 0x10000) return 2;
  if (n < 0x1000000) return 3;
  if (n <= 0xFFFFFFFFu) return 4;
  return 5;
}

inline std::uint32_t Count(const MDB_mdr_ctx* ctx, int section) { return ctx->sections[section].count; }
inline std::uint32_t Flags(const MDB_mdr_ctx* ctx, int section) { return ctx->sections[section].flags; }

// Reads little-endian fields of 0 to 4 bytes from a position on, through
// the engine's byte reader, never past `end` (the end of the section, itself
// inside the subfile).
class Cursor {
 public:
  Cursor() = default;
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  // Positions at record n (1-based) of a section of byte-sized records; 1
  // when n is outside 1..count or the record lies outside its section.
  int Open(const MDB_mdr_ctx* ctx, int section, std::uint32_t n);
  // Positions at a byte offset inside a section.
  int OpenAt(const MDB_mdr_ctx* ctx, int section, std::uint64_t offset);
  // A field of `width` bytes (0 reads nothing and gives 0); 1 for a width
  // above 4 or a field beyond the end.
  int Read(std::uint32_t width, std::uint32_t* value);
  int Skip(std::uint32_t bytes);
  std::uint64_t Position() const { return m_pos; }

 private:
  MDB_byte_reader_type m_reader{};
  std::uint8_t m_buffer[8] = {};
  std::uint64_t m_pos = 0, m_end = 0;
};

// Reads the fields of one bit-packed record: a window of the subfile from a
// byte offset, `limit` bits long, from which fields are taken least
// significant bit first. A field that would end beyond the window, or beyond
// the subfile, is refused with 1 before anything is read.
class PackedRecordBits {
 public:
  int Open(const MDB_mdr_ctx* ctx, std::uint64_t offset, std::uint64_t limitBits, std::uint64_t startBit) {
    m_ctx = ctx;
    m_offset = offset;
    m_bit = startBit;
    const std::uint64_t fileBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(ctx->file_size, 0));
    if (offset > fileBytes) return MDB_FAIL;
    m_limit = std::min(limitBits, (fileBytes - offset) * 8);
    return startBit <= m_limit ? MDB_OK : MDB_FAIL;
  }
  int Read(std::uint32_t width, std::uint32_t* value) {
    *value = 0;
    if (width == 0) return MDB_OK;
    if (width > 32 || m_bit + width > m_limit) return MDB_FAIL;
    const std::uint64_t firstByte = m_bit / 8;
    const std::uint32_t shift = static_cast<std::uint32_t>(m_bit % 8);
    const std::uint32_t bytes = (shift + width + 7) / 8;
    std::uint8_t b[5] = {};
    if (int st = MDB_file_read(m_ctx->file, static_cast<std::int64_t>(m_offset + firstByte), b, bytes)) return st;
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < bytes; ++i) v |= std::uint64_t{b[i]} << (8 * i);
    v >>= shift;
    *value = static_cast<std::uint32_t>(width == 32 ? v : v & ((std::uint64_t{1} << width) - 1));
    m_bit += width;
    return MDB_OK;
  }

 private:
  const MDB_mdr_ctx* m_ctx = nullptr;
  std::uint64_t m_offset = 0, m_bit = 0, m_limit = 0;
};

// The end of a section inside the subfile (offset + length), or 0 when the
// section does not lie inside the subfile.
std::uint64_t SectionEnd(const MDB_mdr_ctx* ctx, int section);

// Code page of the directory's strings.
std::uint16_t DirectoryCodePage(const MDB_mdr_ctx* ctx);

// A position moved into [lo, hi]: to the near end, or with wrap-around to
// the far one.
inline std::uint32_t ClampIndex(std::int64_t at, std::uint32_t lo, std::uint32_t hi, bool wrap) {
  if (at < lo) return wrap ? hi : lo;
  if (at > hi) return wrap ? lo : hi;
  return static_cast<std::uint32_t>(at);
}

// True when the directory's progress callback asks the search to stop.
inline bool SearchCancelled(const MDB_mdr_ctx* ctx) {
  return ctx->progress && ctx->progress(0, 0, ctx->progress_data) == 0;
}

// Narrows [first, last] (0-based, in the order the index serves: section 7
// for section 8, section 11 for section 12) to the entries whose prefix
// record agrees with the key; without a match, from the run before the
// place where the key would stand. An empty index leaves both as they are.
int PrefixIndexRange(const MDB_mdr_ctx* ctx, int section, const char* key, std::uint32_t length, std::uint32_t* first,
                     std::uint32_t* last);

// The run of entries in lo..hi (0-based) whose names agree with the key
// over `length` sort characters, by bisection: its first position (the
// insertion point when none) and count. `load(position, name)` reads the
// name of an entry into a buffer of 151 bytes.
template <class Load>
struct NameProbe {
  const MDB_mdr_ctx* ctx;
  Load load;
  const char* key;
  std::uint32_t length;
  int status = MDB_OK;
  char name[151] = {};
};

template <class Load>
int CompareProbedName(void* data, std::int32_t position) {
  auto* p = static_cast<NameProbe<Load>*>(data);
  if (int st = p->load(static_cast<std::uint32_t>(position), p->name)) {
    p->status = st;
    return 3;
  }
  const int c = MDB_srt_strncmp(&p->ctx->srt, p->key, p->name, p->length, 0);
  return c < 0 ? 1 : c > 0 ? 2 : 0;
}

template <class Load>
int NameEqualRange(const MDB_mdr_ctx* ctx, Load load, const char* key, std::uint32_t length, std::uint32_t lo,
                   std::uint32_t hi, std::uint32_t* position, std::uint32_t* count) {
  *position = lo;
  *count = 0;
  if (hi < lo) return MDB_OK;
  if (hi > 0x7FFFFFFE) return MDB_FAIL;
  NameProbe<Load> probe{ctx, load, key, length};
  std::int32_t at = 0;
  const std::int32_t found = MDB_binary_search(CompareProbedName<Load>, &probe, static_cast<std::int32_t>(lo),
                                               static_cast<std::int32_t>(hi), &at);
  if (probe.status != MDB_OK) return probe.status;
  *position = static_cast<std::uint32_t>(at < 0 ? 0 : at);
  *count = found > 0 ? static_cast<std::uint32_t>(found) : 0;
  return MDB_OK;
}

// Street records of sections 7, 20, 21, 22 by entry kind 0 to 3.
int ReadStreetOfKind(const MDB_mdr_ctx* ctx, int kind, MDB_mdr_street_type* street, std::uint32_t n);

}  // namespace mdb::mdr

namespace mdb::mdr {

// Asks the directory's progress callback with (1, the share done in per
// cent, rounded); false when it asks the search to stop.
bool ReportShare(const MDB_mdr_ctx* ctx, std::uint64_t done, std::uint64_t total);

// The results of one map (or one road's streets) merged into a list by
// score: into an empty list in their order while they are filled, else
// each before the first result that does not score better, searching on
// after the slot of the previous one.
void MergeAddresses(MDB_mdr_ainfo_type* results, std::uint32_t capacity, const MDB_mdr_ainfo_type* found,
                    std::uint32_t count);

}  // namespace mdb::mdr
