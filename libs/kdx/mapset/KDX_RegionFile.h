#pragma once
// Region files (".rgn"): one or more numbered regions of device memory that a
// receiver stores. Little-endian throughout:
//
//   offset 0   4 bytes  signature 0x7247704B (the bytes "KpGr") of the map
//                       regions, or 0x7448715A ("ZqHt") of the unit software
//                       updates the updater sends
//   offset 4   2 bytes  file version, 100
//   offset 6   a typed record of type 'D' whose payload begins with a 16-bit
//              version, 100
//   then records until the end of the file: 4-byte length, 1-byte type, data.
//
// A record of type 'R' is a region: 16-bit region number (0: not sent),
// 32-bit delay (not 0: the receiver wants a pause after it), 32-bit data
// size, then the data. A region is stepped over by its data size, any other
// record by its length.
//
// These readers only walk the file; what is done with a region is the
// caller's.

#include <cstdint>

#include "bin/BIN_istream.h"

namespace kdx {

inline constexpr std::uint32_t kRegionFileSignature = 0x7247704B;
inline constexpr std::uint32_t kUnitUpdateFileSignature = 0x7448715A;
inline constexpr std::uint16_t kRegionFileVersion = 100;
inline constexpr std::uint8_t kRegionFileDataRecord = 'D';
inline constexpr std::uint8_t kRegionFileRegionRecord = 'R';

// Which signatures a check takes: a map upload takes only the regions' own,
// since a unit software update written into map memory would wreck the unit;
// the updater sends both kinds.
enum class RegionSignatures_t { kRegionOnly, kRegionOrUnitUpdate };

// Checks the header and the first record from the start of the stream and
// leaves the stream after that record; kdx::BadRegionFile_t at the first
// fault, kdx::RegionFileSignature_t when the file does not begin with an
// accepted signature (it is no file of that kind at all).
void CheckRegionFileHeader(bin::istream& in, RegionSignatures_t accepted = RegionSignatures_t::kRegionOnly);
// The header, then every record to the end: each record's length and each
// region's data must lie inside the file, so that nothing of a damaged file
// is used. kdx::BadRegionFile_t (or kdx::RegionFileSignature_t) otherwise;
// the stream is left at its end.
void CheckRegionFile(bin::istream& in, RegionSignatures_t accepted = RegionSignatures_t::kRegionOnly);

struct RegionRecord_t {
  std::uint32_t length = 0;
  std::uint8_t type = 0;
  // A region's own header.
  std::uint16_t regionId = 0;
  std::uint32_t delay = 0;
  std::uint32_t size = 0;

  bool IsRegion() const { return type == kRegionFileRegionRecord; }
};

// The next record's length and type; false at the end of the file (also when
// the end cuts the two short).
bool ReadRecordHeader(bin::istream& in, RegionRecord_t& record);
// A region record's number, delay and size, read after its record header;
// false when the end of the file cuts them short. A size beyond the bytes
// the file has left raises kdx::BadRegionFile_t with the stream right after
// the region's header, so nothing of the region need be sent.
bool ReadRegionHeader(bin::istream& in, RegionRecord_t& record);
// Steps over the rest of the record: a region's data, another record's
// length. A file that ends first ends the next ReadRecordHeader.
void SkipRecord(bin::istream& in, const RegionRecord_t& record);

}  // namespace kdx
