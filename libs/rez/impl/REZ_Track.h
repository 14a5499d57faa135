#pragma once
// The track record of the track files: a header record followed by the
// track's point records.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rez/impl/REZ_CheckedFile.h"
#include "rez/impl/REZ_Trackpoint.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"

namespace rez {

struct TrackHeader_t {
  std::string name;
  std::uint16_t pointCount = 0;
  std::uint8_t display = 1;
  std::uint8_t color = 0;
  // Absolute offset of the first point record.
  std::uint32_t pointsOffset = 0;
};

class Track_t {
 public:
  using DatabaseTracks_t = std::vector<std::pair<vdb::TrackId_t, vdb::Track_t>>;

  Track_t() = default;
  // Every point of the track as one run, flagged on its first point.
  Track_t(const vdb::TrackId_t& key, const vdb::Track_t& track);

  // The header at offset, then its points where it says; the offset where
  // those points end, at which the next header follows. A point whose
  // latitude is out of range is dropped; a colour code outside the device
  // table becomes 0.
  std::uint32_t Read(impl::CheckedFile_t& file, std::uint32_t offset, const DescriptorTable_t& headerTable,
                     const DescriptorTable_t& pointTable);
  // The header (with the count and offset of the points that follow it) and
  // the points. More than 65,535 points raise glo::OutOfRange_t.
  void Write(impl::ByteWriter_t& out, const DescriptorTable_t& headerTable, const DescriptorTable_t& pointTable) const;
  // The name field of the header table; track points have no texts.
  void Widen(DescriptorTable_t& headerTable, DescriptorTable_t& pointTable) const;
  // One track per run of points that starts at a flagged point, all under
  // the record's name ("Track" when it has none); the last may be empty.
  DatabaseTracks_t ToDatabase() const;

  TrackHeader_t header;
  std::vector<Trackpoint_t> points;
};

}  // namespace rez
