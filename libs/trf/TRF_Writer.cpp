/*
 * Puts the header, tables and info records of a subfile into a binary stream and keeps count of
 * the position itself. Most records are first packed bit by bit into one shared buffer and then
 * written whole, so a record must be finished before the next is begun. A failed write raises an
 * exception at once, and Close reports what shows up while flushing.
 */
#include "trf/TRF_Writer.h"

#include <filesystem>

#include "glo/GLO_StringConv.h"
#include "trf/TRF_Exception.h"

namespace trf {

TRF_Writer_t::TRF_Writer_t(const std::wstring& path) {
  m_out.open(std::filesystem::path(glo::ToUtf8(path)), std::ios::binary | std::ios::out | std::ios::trunc);
  TRF_CHECK(m_out.is_open() && !m_out.fail(), "Failed to open new TRF file in TRF_Writer_t constructor");
}

// Reached with the file still open when a trim is abandoned; errors don't matter then, and Close
// is the way to learn of them.
TRF_Writer_t::~TRF_Writer_t() {
  if (m_out.is_open()) m_out.close();
}

// The position is the writer's own counter, so each method that writes has to advance it. After a
// stream failure the result is -1, which callers check for.
std::int64_t TRF_Writer_t::Tell() { return m_out.fail() ? -1 : m_position; }

// A negative position appends where the stream stands. Any other one seeks there and moves the
// counter along, so after the header is rewritten Tell no longer gives the end of the file.
void TRF_Writer_t::WriteBytes(std::int64_t position, const std::uint8_t* data, std::size_t length) {
  if (position >= 0) {
    m_out.seekp(position);
    m_position = position;
  }
  m_out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  m_position += static_cast<std::int64_t>(length);
  TRF_CHECK(!m_out.fail(), "Failed to write to output file");
}

// Takes the caller's line number, so that a failure names the record kind being written and not
// this shared method.
void TRF_Writer_t::Put(const Bytes_t& bytes, const char* failure, unsigned line) {
  m_out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  m_position += static_cast<std::int64_t>(bytes.size());
  Check(!m_out.fail(), failure, __FILE__, line);
}

void TRF_Writer_t::WriteString(const std::string& text) {
  // The extra byte is the terminating zero, so "abc" takes four bytes.
  m_out.write(text.c_str(), static_cast<std::streamsize>(text.size() + 1));
  m_position += static_cast<std::int64_t>(text.size() + 1);
  TRF_CHECK(!m_out.fail(), "Failed to write string");
}

void TRF_Writer_t::WriteHeader(const Header_t& header) { WriteBytes(0, header.data(), header.size()); }

std::size_t TRF_Writer_t::WriteCountryRecord(const CountryRecord_t& c, const Header_t& header) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  buffer.Write(c.code_a, 8);
  buffer.Write(c.code_b, 6);
  buffer.Write(c.code_c, 4);
  // Counts of 1 to 32 fit five bits as 0 to 31. With the spare bit after it, the leading fields
  // fill exactly three bytes.
  buffer.Write(c.count_d - 1u, 5);
  buffer.Write(0, 1);
  const unsigned w = header[kHdrBoxWidth];
  // Keeps the upper w bits of an edge: at 24 bits, 0x12345600 is written as 0x123456. Widths of 32
  // and more skip the shift, whose count would otherwise be zero or negative.
  for (std::int32_t edge : c.edges)
    buffer.Write(static_cast<std::uint32_t>(w >= 32 ? edge : edge >> (32 - w)), w);
  buffer.PadToByte();
  // The field is as wide as the length of all location tables requires, so any reference into them
  // fits: a length of 70,000 gives 24 bits. The length must be in the header by now, and being the
  // same for all countries it keeps their records equal in size.
  const unsigned tableWidth = ByteWidth(HeaderValue(header, kHdrLocationTablesLength, 4)) * 8;
  for (const auto& table : c.lists) {
    buffer.Write(table.reference, tableWidth);
    buffer.Write(table.record_size, 16);
  }
  buffer.Write(c.record_byte, 8);
  const unsigned baseWidth = ByteWidth(HeaderValue(header, kHdrInfoTablesLength, 4)) * 8;
  for (std::uint32_t base : c.extra) buffer.Write(base, baseWidth);
  WriteBytes(-1, bytes.data(), bytes.size());
  return bytes.size();
}

void TRF_Writer_t::WriteMapRecord(std::uint32_t mapId, std::uint32_t groupOffset, unsigned width) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  buffer.Write(groupOffset, width * 8);
  buffer.Write(mapId, 32);
  WriteBytes(-1, bytes.data(), bytes.size());
}

void TRF_Writer_t::WriteLocationTableRecord(const LocationRecord_t& record, const CountryRecord_t& country,
                                            const Header_t& header) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  record.Write(buffer, country, header);
  // Readers find a record by its number times the record size, so one of another length would
  // shift all that follow.
  TRF_CHECK(bytes.size() == country.lists[0].record_size, "Wrote wrong number of bits for location table record");
  Put(bytes, "Failed to write to output file", __LINE__);
}

void TRF_Writer_t::WriteRoadTableRecord(const RoadRecord_t& record, const CountryRecord_t& country,
                                        const Header_t& header) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  // Bits 2 and 3 of record_byte hold the road offset width less one, and bits 4 and 5 the area's:
  // 0x24 means two bytes for roads and three for areas.
  record.LocationBase_t::Write(buffer, country.extra[1], ((country.record_byte >> 2) & 3u) + 1, header);
  TRF_CHECK(bytes.size() == country.lists[1].record_size, "Wrote wrong number of bits for road table record");
  Put(bytes, "Failed to write to output file", __LINE__);
}

void TRF_Writer_t::WriteAreaTableRecord(const AreaRecord_t& record, const CountryRecord_t& country,
                                        const Header_t& header) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  record.LocationBase_t::Write(buffer, country.extra[2], ((country.record_byte >> 4) & 3u) + 1, header);
  TRF_CHECK(bytes.size() == country.lists[2].record_size, "Wrote wrong number of bits for area table record");
  Put(bytes, "Failed to write to output file", __LINE__);
}

void TRF_Writer_t::WriteLocationInfoRecord(InfoTableRecord_t& record, const Header_t& header,
                                           std::uint32_t locationCount, std::uint32_t roadCount,
                                           std::uint32_t areaCount, std::uint32_t mapCount, bool hasMap0) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  // Tell is taken while the bytes are still in the buffer, so it gives the position at which this
  // record will begin.
  record.Write(buffer, Tell(), header, locationCount, roadCount, areaCount, mapCount, hasMap0);
  Put(bytes, "Failed to write to output file", __LINE__);
}

void TRF_Writer_t::WriteRoadInfoRecord(InfoTableRoadRecord_t& record, std::uint32_t locationCount,
                                       std::uint32_t roadCount, const Header_t& header) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  record.Write(buffer, Tell(), locationCount, roadCount, header);
  Put(bytes, "Failed to write to output file", __LINE__);
}

void TRF_Writer_t::WriteAreaInfoRecord(InfoTableAreaRecord_t& record, const Header_t& header,
                                       const CountryRecord_t& country) {
  Bytes_t& bytes = m_record;
  bytes.clear();
  BitBuffer_t buffer(bytes);
  record.Write(buffer, Tell(), header, country);
  Put(bytes, "Failed to write to output file", __LINE__);
}

void TRF_Writer_t::Close() {
  m_out.flush();
  // Noted before closing, so a failed flush is reported whatever the close does to the stream's
  // state.
  const bool flushed = !m_out.fail();
  m_out.close();
  TRF_CHECK(flushed && !m_out.fail(), "Failed to write to output file");
}

}  // namespace trf
