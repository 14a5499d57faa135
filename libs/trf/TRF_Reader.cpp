#include "trf/TRF_Reader.h"
#include "mpl/MDB_pub_trf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "trf/TRF_Exception.h"
#include "trf/TRF_Records.h"

namespace trf {

std::uint32_t HeaderValue(const Header_t& h, unsigned at, unsigned width) { return ReadOffset(h.data() + at, width); }

void SetHeaderValue(Header_t& h, unsigned at, unsigned width, std::uint32_t value) {
  for (unsigned i = 0; i < width; ++i) h[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

unsigned ByteWidth(std::uint32_t n) { return n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x1000000 ? 3 : 4; }

unsigned BitLength(std::uint32_t n) { return n ? static_cast<unsigned>(std::bit_width(n)) : 1u; }

std::uint32_t ReadOffset(const std::uint8_t* bytes, unsigned width) {
  TRF_CHECK(width >= 1 && width <= 4, "Invalid size for offset");
  std::uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= std::uint32_t{bytes[i]} << (8 * i);
  return v;
}

// --- the source in memory ----------------------------------------------------------

namespace {
thread_local ScopedSourceImage_t* t_image = nullptr;
}  // namespace

ScopedSourceImage_t::ScopedSourceImage_t(const Context_t& context) : m_outer(t_image) {
  const std::int64_t size = MDB_file_size(context.file);
  if (size <= 0 || static_cast<std::uint64_t>(size) > kLimit) return;
  m_bytes.resize(static_cast<std::size_t>(size));
  if (MDB_file_read(context.file, 0, m_bytes.data(), static_cast<std::uint32_t>(size)) != 0) {
    m_bytes.clear();
    return;
  }
  m_memory = {m_bytes.data(), static_cast<std::uint32_t>(size)};
  m_context = &context;
  t_image = this;
}

ScopedSourceImage_t::~ScopedSourceImage_t() {
  if (!m_context) return;
  t_image = m_outer;
}

const MDB_memory_source_type* ScopedSourceImage_t::Find(const Context_t& context) {
  for (const ScopedSourceImage_t* image = t_image; image; image = image->m_outer)
    if (image->m_context == &context) return &image->m_memory;
  return nullptr;
}

// --- bounded bit stream -------------------------------------------------------------

void BitStream_t::Open(const Context_t& context, std::uint64_t offset, std::uint64_t end, const char* failure,
                       const char* sourceFile, unsigned line) {
  m_file = context.file;
  m_memory = ScopedSourceImage_t::Find(context);
  m_end = end;
  m_bit = offset * 8;
  Check(offset < end && offset <= 0xFFFFFFFFu && Reopen(offset), failure, sourceFile, line);
}

bool BitStream_t::Reopen(std::uint64_t offset) {
  const auto at = static_cast<std::uint32_t>(offset);
  if (m_memory) return MDB_bitstream_open(m_file, at, 0, MDB_bitstream_refill_memory, m_memory, &m_stream) == 0;
  return MDB_bitstream_open_file(m_file, at, 0, &m_stream) == 0;
}

bool BitStream_t::Read(unsigned n, std::uint32_t& value) {
  value = 0;
  if (n == 0) return true;
  if (n > 32 || m_bit + n > m_end * 8) return false;
  if (MDB_bitstream_read_bits(&m_stream, n, &value) != 0) return false;
  m_bit += n;
  return true;
}

bool BitStream_t::ReadBytes(unsigned n, std::uint32_t& value) {
  value = 0;
  if (n < 1 || n > 4) return false;
  // The stream is least significant bit first: n bytes are one field.
  return Read(8 * n, value);
}

bool BitStream_t::ReadZeroTerminated(std::string& text) {
  if (!m_memory || m_bit % 8 != 0) return false;
  const std::uint64_t from = m_bit / 8;
  const std::uint64_t end = std::min<std::uint64_t>(m_end, m_memory->size);
  if (from >= end) return false;
  const std::uint8_t* begin = m_memory->data + from;
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, end - from));
  if (!zero) return false;
  const std::uint64_t next = from + static_cast<std::uint64_t>(zero - begin) + 1;
  // A stream at its end reads nothing more: the bounds stop it first.
  if (next < m_end && !Reopen(next)) {
    Reopen(from);
    return false;
  }
  text.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(zero - begin));
  m_bit = next * 8;
  return true;
}

void BitStream_t::Align() {
  std::uint32_t ignored = 0;
  if (m_bit % 8) Read(static_cast<unsigned>(8 - m_bit % 8), ignored);
}

bool BitStream_t::MoveTo(std::uint64_t offset) {
  if (offset >= m_end) return false;
  const std::uint64_t target = offset * 8;
  // Forward inside a few words: read over the gap; else open afresh.
  if (target >= m_bit && target - m_bit <= 256) {
    std::uint32_t ignored = 0;
    while (m_bit < target) {
      const std::uint64_t step = std::min<std::uint64_t>(32, target - m_bit);
      if (!Read(static_cast<unsigned>(step), ignored)) return false;
    }
    return true;
  }
  if (offset > 0xFFFFFFFFu || !Reopen(offset)) return false;
  m_bit = target;
  return true;
}

std::uint64_t SourceSize(const Context_t& context) {
  if (const MDB_memory_source_type* memory = ScopedSourceImage_t::Find(context)) return memory->size;
  const std::int64_t size = MDB_file_size(context.file);
  return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

std::uint64_t SectionEnd(const Context_t& context, std::uint32_t offset, std::uint32_t length) {
  return std::min<std::uint64_t>(std::uint64_t{offset} + length, SourceSize(context));
}

// --- header, countries, map table ---------------------------------------------------

void ReadHeader(const Context_t& context, Header_t& header) {
  std::uint8_t b[2] = {};
  TRF_CHECK(MDB_file_read(context.file, 0, b, 2) == 0, "Failed to get header size from TRF file");
  const unsigned length = std::min<unsigned>(ReadOffset(b, 2), kHeaderSize);
  header.fill(0);
  TRF_CHECK(MDB_file_read(context.file, 0, header.data(), length) == 0, "Can't get TRF header from TRF file");
}

void GetCountryRecord(Context_t& context, std::uint16_t n, CountryRecord_t& record) {
  record = CountryRecord_t{};
  record.record = n;
  TRF_CHECK(MDB_trf_read_country(&context, &record) == 0, "Failed to get country record from TRF file");
  for (auto& table : record.lists) table.reference -= context.data_base;
  TRF_CHECK(std::uint64_t{context.data_base} + context.data_end <= SourceSize(context),
            "Location tables lie outside the TRF file");
  // Every table lies inside the location tables; a count that would reach
  // beyond them (the area table's count comes from the next country) is
  // refused here, before any record is read.
  for (const auto& table : record.lists)
    TRF_CHECK(std::uint64_t{table.reference} + std::uint64_t{table.count} * table.record_size <= context.data_end,
              "Country table lies outside the location tables of TRF file");
}

void ReadMapIds(const Context_t& context, std::vector<std::uint32_t>& ids) {
  ids.assign(context.second_count, 0);
  const std::uint32_t size = context.second_record_size;
  if (context.second_count == 0) return;
  TRF_CHECK(size >= 4, "Error reading map id from TRF file");
  std::vector<std::uint8_t> record(size);
  for (std::uint32_t i = 0; i < context.second_count; ++i) {
    const std::int64_t at = std::int64_t{context.second_offset} + std::int64_t{i} * size;
    TRF_CHECK(MDB_file_read(context.file, at, record.data(), size) == 0, "Error reading map id from TRF file");
    ids[i] = ReadOffset(record.data() + size - 4, 4);
  }
}

// --- references and labels ---------------------------------------------------------

void ReadVariableSizedIndex(BitStream_t& stream, std::uint32_t count, std::int64_t& value) {
  std::uint32_t v = 0;
  TRF_CHECK(stream.ReadBytes(ByteWidth(count), v), "Failed to read in variable sized index");
  value = std::int64_t{v} + 1;
}

void ReadLabelString(BitStream_t& stream, std::string& text) {
  if (stream.ReadZeroTerminated(text)) return;
  for (;;) {
    std::uint32_t c = 0;
    TRF_CHECK(stream.Read(8, c), "Can't get character for label from old trf");
    if (c == 0) return;
    text.push_back(static_cast<char>(c));
  }
}

void ReadLabelList(const Context_t& context, BitStream_t& stream, std::uint8_t& code, std::pmr::vector<LabelLang_t*>& list,
                   LabelSet_t& labels, bool align, int kind) {
  constexpr const char* kFailed = "Failed to read in labels for location info record";
  std::uint32_t c = 0;
  TRF_CHECK(stream.Read(2, c), kFailed);
  code = static_cast<std::uint8_t>(c);
  const unsigned offsetBits = BitLength(context.word35);
  for (;;) {
    std::uint32_t language = 0, offset = 0, last = 0;
    TRF_CHECK(stream.Read(2 * code, language) && stream.Read(offsetBits, offset), kFailed);
    TRF_CHECK(offset < context.word35, "Label offset outside the labels of TRF file");
    TRF_CHECK(kind == 0 || kind == 1, "Unrecognized label type");
    const auto lang = static_cast<std::uint8_t>(language);
    list.push_back(labels.FindOrAdd(offset, lang, kind == 1));
    TRF_CHECK(stream.Read(1, last), kFailed);
    if (last) {
      if (align) stream.Align();
      return;
    }
  }
}

// --- map info blocks ----------------------------------------------------------------

namespace {
std::uint32_t ComputedMapInfoBits(const Context_t& context, std::uint16_t flags) {
  std::uint32_t bits = context.byte22 + 2 * ((flags >> 1) & 0x1F) + 4 * ((flags >> 6) & 0x1F) + 8;
  if (flags & 1) bits += BitLength(context.second_count);
  return bits;
}
}  // namespace

std::uint32_t ReadMapInfoSize(const Context_t& context, BitStream_t& stream, std::uint16_t flags,
                              std::uint8_t& sizeByte) {
  const std::uint32_t computed = (ComputedMapInfoBits(context, flags) + 7) / 8;
  std::uint32_t size = ((flags >> 11) & 0xF) + 1;
  if (size == 16 && computed != 16) {
    std::uint32_t extra = 0;
    TRF_CHECK(stream.Read(8, extra), "Failed to read map info size");
    sizeByte = static_cast<std::uint8_t>(extra);
    size = 16 + extra;
  }
  TRF_CHECK(computed == size, "Invalid map info size in source TRF file");
  return size;
}

void ReadMapInfoBlock(const Context_t& context, BitStream_t& stream, std::uint16_t& flags, std::uint8_t& extraSize,
                      std::uint32_t& size, std::pmr::vector<MapInfo_t>& list) {
  std::uint32_t f = 0;
  TRF_CHECK(stream.ReadBytes(2, f), "Can't read map info flags in location info record");
  flags = static_cast<std::uint16_t>(f);
  TRF_CHECK(context.byte22 <= 32, "Invalid link id width in TRF file");
  if (context.word69 & 2) {
    size = ((flags >> 11) & 0xF) + 1;
    if (size == 16) {
      std::uint32_t extra = 0;
      TRF_CHECK(stream.Read(8, extra), "Can't read extra map info size byte in location info record");
      extraSize = static_cast<std::uint8_t>(extra);
      size = 16 + extra;
    }
  } else {
    size = ReadMapInfoSize(context, stream, flags, extraSize);
  }
  const unsigned asegBits = ((flags >> 1) & 0x1F) + 1;
  const unsigned boxBits = ((flags >> 6) & 0x1F) + 1;
  bool located = false;
  std::uint32_t groupIndex = 0;
  for (;;) {
    const std::uint64_t next = stream.BytePosition() + size;
    MapInfo_t info;
    std::uint32_t last = 0, v = 0;
    TRF_CHECK(stream.Read(1, last), "Can't read termination bit for map info record");
    if (flags & 1) {
      TRF_CHECK(stream.Read(BitLength(context.second_count), v), "Can't read map index in map info record");
      TRF_CHECK(v < context.second_count, "Map index out of range in map info record");
      info.mapIndex = v;
    } else {
      if (!located) {
        TRF_CHECK(context.second != nullptr, "Failed to get lock on map location cache buffer");
        MapTableSearch_t search{&context, stream.BytePosition()};
        std::int32_t found = 0;
        const std::int32_t matches = MDB_binary_search(CompareMapTableEntry, &search, 0,
                                                       static_cast<std::int32_t>(context.second_count) - 1, &found);
        TRF_CHECK(matches == 1, "Problem locating map id by binary search");
        groupIndex = static_cast<std::uint32_t>(found);
        located = true;
      }
      info.mapIndex = groupIndex;
    }
    TRF_CHECK(stream.Read(1, v), "Can't read direction bit in map info record");
    info.direction = static_cast<std::uint8_t>(v);
    TRF_CHECK(stream.Read(context.byte22, info.linkId), "Can't read link id in map info record");
    TRF_CHECK(stream.Read(asegBits, info.asegStart), "Can't get starting aseg idx for map info record");
    TRF_CHECK(stream.Read(asegBits, info.asegEnd), "Can't get ending aseg for map info record");
    for (std::uint32_t& b : info.box) TRF_CHECK(stream.Read(boxBits, b), "Can't get bounding box value for map info");
    list.push_back(info);
    if (last) {
      // Nothing of the record follows the block; the last one only has to
      // end inside the section.
      TRF_CHECK(next <= stream.End(), "Can't move to next map info record");
      return;
    }
    TRF_CHECK(stream.MoveTo(next), "Can't move to next map info record");
  }
}

int CompareMapTableEntry(void* user, std::int32_t n) {
  const auto& search = *static_cast<const MapTableSearch_t*>(user);
  const Context_t& context = *search.context;
  TRF_CHECK(n >= 0 && static_cast<std::uint32_t>(n) < context.second_count, "Index out of range in map table");
  const unsigned width = ByteWidth(context.extra_limit);
  TRF_CHECK(width + 4u <= context.second_record_size, "Invalid size for offset");
  auto start = [&](std::uint32_t i) {
    return std::uint64_t{ReadOffset(context.second + std::size_t{i} * context.second_record_size, width)} +
           context.word41;
  };
  if (search.position < start(static_cast<std::uint32_t>(n))) return 1;
  if (static_cast<std::uint32_t>(n) + 1 == context.second_count) return 0;
  if (search.position < start(static_cast<std::uint32_t>(n) + 1)) return 0;
  return 2;
}

std::uint32_t EstimateSelectedInfoSize(const Context_t& context, const std::vector<std::uint32_t>& selected) {
  if (context.second_count == 0) return 0;
  const std::uint32_t size = context.second_record_size;
  TRF_CHECK(size >= 5 && size <= 8, "Failed to read in info byte offset for map record.");
  BitStream_t stream;
  stream.Open(context, context.second_offset, SectionEnd(context, context.second_offset, context.second_count * size),
              "Failed to initialize bit buffer while estimating size", __FILE__, __LINE__);
  std::uint64_t sum = 0;
  bool previousCounted = false;
  std::uint32_t previous = 0;
  // Group offsets that go down (a damaged table) count nothing.
  auto span = [](std::uint32_t from, std::uint32_t to) { return to > from ? to - from : 0u; };
  for (std::uint32_t i = 0; i < context.second_count; ++i) {
    std::uint32_t offset = 0, id = 0;
    TRF_CHECK(stream.Read(size * 8 - 32, offset), "Failed to read in info byte offset for map record.");
    TRF_CHECK(stream.Read(32, id), "Failed to read in map id for map record.");
    if (previousCounted) sum += span(previous, offset);
    previousCounted = id == 0 || std::find(selected.begin(), selected.end(), id) != selected.end();
    previous = offset;
  }
  if (previousCounted) sum += span(previous, context.extra_limit);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, 0xFFFFFFFFu));
}

}  // namespace trf
