#pragma once
// Reading the pieces of a source traffic subfile that are no records of
// their own: the header, country records, the map table, record references,
// label lists and strings, and a location's map info block. Everything is
// read through the map engine's open traffic state and its bit streams;
// every failure, and every offset, count or reference that leaves its table,
// section or the file, raises Assert_t.

#include <array>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "mpl/MDB_pub_trf.h"

namespace trf {

using Context_t = MDB_trf_info_type;
// A country record with its table offsets relative to the location tables.
using CountryRecord_t = MDB_trf_country_type;

constexpr unsigned kHeaderSize = 73;
using Header_t = std::array<std::uint8_t, kHeaderSize>;

// Header offsets.
enum : unsigned {
  kHdrLength = 0,
  kHdrBoxWidth = 21,
  kHdrLinkIdWidth = 22,
  kHdrLocationTablesOffset = 23,
  kHdrLocationTablesLength = 27,
  kHdrLabelsOffset = 31,
  kHdrLabelsLength = 35,
  kHdrInfoTablesOffset = 41,
  kHdrInfoTablesLength = 45,
  kHdrCountryTableOffset = 49,
  kHdrCountryRecordSize = 53,
  kHdrCountryTableLength = 55,
  kHdrMapTableOffset = 59,
  kHdrMapRecordSize = 63,
  kHdrMapTableLength = 65,
  kHdrFlags = 69,
};
std::uint32_t HeaderValue(const Header_t& h, unsigned at, unsigned width);
void SetHeaderValue(Header_t& h, unsigned at, unsigned width, std::uint32_t value);

class LabelSet_t;
class InfoRecordBase_t;
struct MapInfo_t;
class LabelLang_t;

// bytes(n): 1 below 2^8, 2 below 2^16, 3 below 2^24, else 4.
unsigned ByteWidth(std::uint32_t n);
// The bits of n, at least 1.
unsigned BitLength(std::uint32_t n);
// An unsigned little-endian value of 1-4 bytes.
std::uint32_t ReadOffset(const std::uint8_t* bytes, unsigned width);

// The whole source file in memory while a trim runs on this thread: the
// trim reads records at scattered offsets all over the file, which a small
// page cache would read again and again. Files above the limit are read
// through the cached file as they are.
class ScopedSourceImage_t {
 public:
  static constexpr std::uint64_t kLimit = 512u << 20;
  explicit ScopedSourceImage_t(const Context_t& context);
  ~ScopedSourceImage_t();
  ScopedSourceImage_t(const ScopedSourceImage_t&) = delete;
  ScopedSourceImage_t& operator=(const ScopedSourceImage_t&) = delete;
  // The image of the context's file, or null.
  static const MDB_memory_source_type* Find(const Context_t& context);

 private:
  const Context_t* m_context = nullptr;
  std::vector<std::uint8_t> m_bytes;
  MDB_memory_source_type m_memory{};
  ScopedSourceImage_t* m_outer = nullptr;
};

// The engine's bit stream over the source file, reading no further than an
// end the caller gives (a section's end, never beyond the file).
class BitStream_t {
 public:
  void Open(const Context_t& context, std::uint64_t offset, std::uint64_t end, const char* failure,
            const char* sourceFile, unsigned line);
  // n of 0 to 32 bits; false when they would pass the end.
  bool Read(unsigned n, std::uint32_t& value);
  bool ReadBytes(unsigned n, std::uint32_t& value);  // n of 1-4 whole bytes, little-endian
  void Align();
  // Appends a zero-terminated string at a byte boundary, without the zero,
  // straight from the file in memory; false, having read nothing, when the
  // file is not in memory, the stream is inside a byte or no zero comes
  // before the end.
  bool ReadZeroTerminated(std::string& text);
  // The byte that the next read starts in.
  std::uint64_t BytePosition() const { return m_bit / 8; }
  std::uint64_t End() const { return m_end; }
  bool MoveTo(std::uint64_t offset);

 private:
  bool Reopen(std::uint64_t offset);
  MDB_bitstream_type m_stream{};
  MDB_file_hndl_type m_file{};
  const MDB_memory_source_type* m_memory = nullptr;
  std::uint64_t m_bit = 0;  // file position in bits
  std::uint64_t m_end = 0;
};

// The file's size; 0 when it cannot be told.
std::uint64_t SourceSize(const Context_t& context);
// min(offset + length, file size): where a section's reads end.
std::uint64_t SectionEnd(const Context_t& context, std::uint32_t offset, std::uint32_t length);

void ReadHeader(const Context_t& context, Header_t& header);
void GetCountryRecord(Context_t& context, std::uint16_t n, CountryRecord_t& record);
void ReadMapIds(const Context_t& context, std::vector<std::uint32_t>& ids);
// The stored index + 1; the callers keep -1 for an absent reference.
void ReadVariableSizedIndex(BitStream_t& stream, std::uint32_t count, std::int64_t& value);
// One zero-terminated string, without the zero.
void ReadLabelString(BitStream_t& stream, std::string& text);
// kind 0: plain labels, kind 1: road main labels.
void ReadLabelList(const Context_t& context, BitStream_t& stream, std::uint8_t& code,
                   std::pmr::vector<LabelLang_t*>& list, LabelSet_t& labels, bool align, int kind);
void ReadMapInfoBlock(const Context_t& context, BitStream_t& stream, std::uint16_t& flags, std::uint8_t& extraSize,
                      std::uint32_t& size, std::pmr::vector<MapInfo_t>& list);
std::uint32_t ReadMapInfoSize(const Context_t& context, BitStream_t& stream, std::uint16_t flags,
                              std::uint8_t& sizeByte);

// The binary search's view of the map table: the position sought.
struct MapTableSearch_t {
  const Context_t* context;
  std::uint64_t position;
};
// 1: the position lies before entry n's group, 0: inside it, 2: after it.
int CompareMapTableEntry(void* search, std::int32_t n);

// The bytes of location info records in the groups of the selected maps and
// of map id 0.
std::uint32_t EstimateSelectedInfoSize(const Context_t& context, const std::vector<std::uint32_t>& selected);

}  // namespace trf
