#pragma once
// The fixed records that frame a user-data file: the file header at offset
// 0, the list header of each file kind, and the footer with the byte sum.

#include <cstdint>

#include "fil/FIL_FileIntf.h"
#include "rez/impl/REZ_Bytes.h"
#include "rez/impl/REZ_CheckedFile.h"

namespace rez {

// What the file holds; a reader goes by this byte, never by the file name.
enum FileKind_t : std::uint8_t { kWaypointFile = 0, kProximityFile = 1, kRouteFile = 2, kTrackFile = 3 };

struct FileHeaderRecord_t {
  static constexpr std::uint32_t kSize = 15;
  static constexpr std::uint32_t kListOffset = 15;
  static constexpr std::uint32_t kVersion = 100;

  std::uint16_t type = 0;
  // Also the number of bytes the checksum covers.
  std::uint32_t footerOffset = 0;
  std::uint8_t kind = 0;
  std::uint32_t listOffset = kListOffset;
  std::uint32_t version = kVersion;

  // From the start of the file; a file too short for it or a record type
  // other than 0 raises InvalidFileFormat_t.
  static FileHeaderRecord_t Read(fil::FileIntf_t& file);
};

// The header with the footer offset and kind, list offset 15 and version
// 100, over the first 15 bytes.
void WriteFileHeader(impl::ByteWriter_t& out, std::uint32_t footerOffset, std::uint8_t kind);

struct FileFooterRecord_t {
  static constexpr std::uint32_t kSize = 10;

  std::uint16_t type = 1;
  // Not tested when read.
  std::uint32_t length = kSize;
  std::uint32_t checksum = 0;

  // At the offset; a footer that does not lie wholly within the file or a
  // record type other than 1 raises InvalidFileFormat_t.
  static FileFooterRecord_t Read(fil::FileIntf_t& file, std::uint32_t offset);
};

// The footer after everything written, summing every byte before it.
void WriteFileFooter(impl::ByteWriter_t& out);

// The list header of waypoint and proximity files.
struct WptListHeaderRecord_t {
  static constexpr std::uint32_t kSize = 22;

  std::uint16_t type = 2;
  // Header, table and records; not used when read.
  std::uint32_t length = 0;
  std::uint32_t tableOffset = 0;
  std::uint32_t descriptorCount = 0;
  std::uint32_t firstRecord = 0;
  std::uint32_t recordCount = 0;

  static WptListHeaderRecord_t Read(const impl::CheckedFile_t& file, std::uint32_t offset);
  void Write(impl::ByteWriter_t& out) const;
};

// The list header of route and track files: a header table for the route or
// track records and a point table for the records that follow each.
struct PointListHeaderRecord_t {
  static constexpr std::uint32_t kSize = 30;

  std::uint16_t type = 2;
  std::uint32_t length = 0;
  std::uint32_t headerTableOffset = 0;
  std::uint32_t headerDescriptorCount = 0;
  std::uint32_t pointTableOffset = 0;
  std::uint32_t pointDescriptorCount = 0;
  std::uint32_t firstRecord = 0;
  std::uint32_t recordCount = 0;

  static PointListHeaderRecord_t Read(const impl::CheckedFile_t& file, std::uint32_t offset);
  void Write(impl::ByteWriter_t& out) const;
};
using RteListHeaderRecord_t = PointListHeaderRecord_t;
using TrkListHeaderRecord_t = PointListHeaderRecord_t;

}  // namespace rez
