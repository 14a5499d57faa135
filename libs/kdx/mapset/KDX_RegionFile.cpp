/*
 * Walks a region file from its signature to its last record and raises at the first thing out of
 * place. CheckRegionFile runs the header check, then loops over the three stepping functions,
 * which keep no state but the stream's position and the caller's RegionRecord_t. They must be
 * called in file order: ReadRecordHeader, ReadRegionHeader for a region, then SkipRecord.
 */
#include "kdx/mapset/KDX_RegionFile.h"

#include "bin/BIN_record.h"
#include "kdx/core/KDX_Exception.h"

namespace kdx {

void CheckRegionFileHeader(bin::istream& in, RegionSignatures_t accepted) {
  in.Seek(0);
  if (in.fail()) throw BadRegionFile_t(__FILE__, __LINE__);
  std::uint32_t signature = 0;
  in >> signature;
  if (in.fail()) throw BadRegionFile_t(__FILE__, __LINE__);
  // A unit update's signature counts only when the caller asked for it; otherwise it is refused
  // like an unknown one.
  const bool unitUpdate = accepted == RegionSignatures_t::kRegionOrUnitUpdate && signature == kUnitUpdateFileSignature;
  if (signature != kRegionFileSignature && !unitUpdate) throw RegionFileSignature_t(__FILE__, __LINE__);
  std::uint16_t version = 0;
  in >> version;
  if (in.fail()) throw BadRegionFile_t(__FILE__, __LINE__);
  if (version != kRegionFileVersion) throw BadRegionFile_t(__FILE__, __LINE__);
  // The record's length is held to what the file has before anything is
  // allocated for it.
  bin::record_t first;
  in >> first;
  if (in.fail()) throw BadRegionFile_t(__FILE__, __LINE__);
  if (first.GetType() != kRegionFileDataRecord) throw BadRegionFile_t(__FILE__, __LINE__);
  std::uint16_t dataVersion = 0;
  first >> dataVersion;
  if (first.fail()) throw BadRegionFile_t(__FILE__, __LINE__);
  if (dataVersion != kRegionFileVersion) throw BadRegionFile_t(__FILE__, __LINE__);
}

void CheckRegionFile(bin::istream& in, RegionSignatures_t accepted) {
  CheckRegionFileHeader(in, accepted);
  RegionRecord_t record;
  while (ReadRecordHeader(in, record)) {
    if (record.IsRegion()) {
      if (!ReadRegionHeader(in, record)) throw BadRegionFile_t(__FILE__, __LINE__);
    } else {
      // A negative Remaining() skips this test, leaving only the fail check after SkipRecord.
      const std::int64_t left = in.Remaining();
      if (left >= 0 && record.length > left) throw BadRegionFile_t(__FILE__, __LINE__);
    }
    SkipRecord(in, record);
    if (in.fail()) throw BadRegionFile_t(__FILE__, __LINE__);
  }
  // The loop ends at the end of the file or at a record header it cuts.
  in.clear();
  if (in.Remaining() > 0) throw BadRegionFile_t(__FILE__, __LINE__);
}

bool ReadRecordHeader(bin::istream& in, RegionRecord_t& record) {
  record = RegionRecord_t();
  in >> record.length >> record.type;
  return !in.fail();
}

bool ReadRegionHeader(bin::istream& in, RegionRecord_t& record) {
  in >> record.regionId >> record.delay >> record.size;
  if (in.fail()) return false;
  const std::int64_t left = in.Remaining();
  if (left >= 0 && record.size > left) throw BadRegionFile_t(__FILE__, __LINE__);
  return true;
}

// A region steps by size, not length, because ReadRegionHeader has already read the 10 bytes
// before the data. Without that call size is still 0 and the stream stays inside the record.
void SkipRecord(bin::istream& in, const RegionRecord_t& record) {
  in.Ignore(record.IsRegion() ? record.size : record.length);
}

}  // namespace kdx
