/*
 * Turns the records that frame a user-data file into structs and back, field by field in file
 * order. File header and footer are read straight from the file, because they supply the bounds
 * and the sum that a check of the file needs; list headers are read from the file once wrapped as
 * checked. Reading rejects a record whose type number is not the expected one. When writing, the
 * file header has to be in place before the footer is appended, since the footer's sum includes
 * it.
 */
#include "rez/impl/REZ_FileRecords.h"

#include <algorithm>

#include "rez/REZ_Exception.h"

namespace rez {

namespace {

// The bytes at the offset, wholly within the file, or InvalidFileFormat_t.
template <std::uint32_t N>
void ReadFrameBytes(fil::FileIntf_t& file, std::uint32_t offset, std::uint8_t (&bytes)[N], unsigned line) {
  // The size is tested in two steps so that the subtraction cannot wrap below zero. In a file of
  // 87 bytes a footer of 10 fits at offset 77 (87 - 77 = 10), while offset 78 leaves 9 and raises.
  if (offset > file.GetSize() || N > file.GetSize() - offset) throw InvalidFileFormat_t(__FILE__, line);
  file.Seek(offset);
  if (file.Read(bytes, N) != N) throw InvalidFileFormat_t(__FILE__, line);
}

}  // namespace

FileHeaderRecord_t FileHeaderRecord_t::Read(fil::FileIntf_t& file) {
  std::uint8_t bytes[kSize];
  ReadFrameBytes(file, 0, bytes, __LINE__);
  impl::ByteReader_t in(bytes, kSize);
  FileHeaderRecord_t header;
  header.type = in.U16();
  header.footerOffset = in.U32();
  header.kind = in.U8();
  header.listOffset = in.U32();
  header.version = in.U32();
  // Nothing but the type is judged here; kind, list offset and version go to the caller as read.
  if (header.type != 0) throw InvalidFileFormat_t("REZ_FileHeaderRecord", 26);
  return header;
}

void WriteFileHeader(impl::ByteWriter_t& out, std::uint32_t footerOffset, std::uint8_t kind) {
  // Built in a writer of its own, then copied over the front of out, so it can be filled in after
  // the list behind it exists and the footer offset is known.
  impl::ByteWriter_t header;
  header.U16(0);
  header.U32(footerOffset);
  header.U8(kind);
  header.U32(FileHeaderRecord_t::kListOffset);
  header.U32(FileHeaderRecord_t::kVersion);
  std::vector<std::uint8_t>& bytes = out.Bytes();
  // A shorter buffer grows to the 15 header bytes so that the copy has room; bytes from 15 on stay
  // as they are.
  if (bytes.size() < FileHeaderRecord_t::kSize) bytes.resize(FileHeaderRecord_t::kSize);
  std::copy(header.Bytes().begin(), header.Bytes().end(), bytes.begin());
}

FileFooterRecord_t FileFooterRecord_t::Read(fil::FileIntf_t& file, std::uint32_t offset) {
  std::uint8_t bytes[kSize];
  ReadFrameBytes(file, offset, bytes, __LINE__);
  impl::ByteReader_t in(bytes, kSize);
  FileFooterRecord_t footer;
  footer.type = in.U16();
  footer.length = in.U32();
  footer.checksum = in.U32();
  if (footer.type != 1) throw InvalidFileFormat_t("REZ_FileFooterRecord", 28);
  return footer;
}

void WriteFileFooter(impl::ByteWriter_t& out) {
  // Summed before the footer's own bytes are appended, as they must not count. The sum wraps
  // modulo 2^32; the bytes 00 01 FF add 256 to it.
  std::uint32_t sum = 0;
  for (std::uint8_t byte : out.Bytes()) sum += byte;
  out.U16(1);
  out.U32(FileFooterRecord_t::kSize);
  out.U32(sum);
}

// The order of the reads is the file layout, 2 + 5 * 4 = 22 bytes, and must stay the same as in
// Write.
WptListHeaderRecord_t WptListHeaderRecord_t::Read(const impl::CheckedFile_t& file, std::uint32_t offset) {
  impl::ByteReader_t in(file.Bytes(offset, kSize), kSize);
  WptListHeaderRecord_t header;
  header.type = in.U16();
  header.length = in.U32();
  header.tableOffset = in.U32();
  header.descriptorCount = in.U32();
  header.firstRecord = in.U32();
  header.recordCount = in.U32();
  if (header.type != 2) throw InvalidFileFormat_t("REZ_WptListHeaderRecord", 66);
  return header;
}

// Puts out the fields as they stand; the caller sets length, offsets and counts beforehand.
void WptListHeaderRecord_t::Write(impl::ByteWriter_t& out) const {
  out.U16(type);
  out.U32(length);
  out.U32(tableOffset);
  out.U32(descriptorCount);
  out.U32(firstRecord);
  out.U32(recordCount);
}

// Here the layout is 2 + 7 * 4 = 30 bytes, with two table references where the waypoint list has
// one.
PointListHeaderRecord_t PointListHeaderRecord_t::Read(const impl::CheckedFile_t& file, std::uint32_t offset) {
  impl::ByteReader_t in(file.Bytes(offset, kSize), kSize);
  PointListHeaderRecord_t header;
  header.type = in.U16();
  header.length = in.U32();
  header.headerTableOffset = in.U32();
  header.headerDescriptorCount = in.U32();
  header.pointTableOffset = in.U32();
  header.pointDescriptorCount = in.U32();
  header.firstRecord = in.U32();
  header.recordCount = in.U32();
  if (header.type != 2) throw InvalidFileFormat_t("REZ_RteListHeaderRecord", 64);
  return header;
}

void PointListHeaderRecord_t::Write(impl::ByteWriter_t& out) const {
  out.U16(type);
  out.U32(length);
  out.U32(headerTableOffset);
  out.U32(headerDescriptorCount);
  out.U32(pointTableOffset);
  out.U32(pointDescriptorCount);
  out.U32(firstRecord);
  out.U32(recordCount);
}

}  // namespace rez
