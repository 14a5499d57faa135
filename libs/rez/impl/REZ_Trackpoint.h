#pragma once
// The track point record of the track files.

#include <cstdint>

#include "rez/impl/REZ_Bytes.h"
#include "rez/impl/REZ_DescriptorTables.h"
#include "vdb/records/VDB_Track.h"

namespace rez {

class Trackpoint_t {
 public:
  Trackpoint_t() = default;
  // The position's altitude is the point's altitude. A point without a time,
  // or with one before the device epoch, holds 0.
  Trackpoint_t(const vdb::Trackpoint_t& point, bool newTrack);

  // A latitude beyond +-90 degrees raises glo::OutOfRange_t, a fixed field
  // of another width InvalidFileFormat_t. Any flag byte but 0 counts as 1.
  void Read(const DescriptorTable_t& table, const std::uint8_t* bytes);
  void Write(impl::ByteWriter_t& out, const DescriptorTable_t& table) const;
  vdb::Trackpoint_t ToDatabase() const;

  std::int32_t latitude = 0;
  std::int32_t longitude = 0;
  std::uint32_t time = 0;
  float altitude = impl::kNoValue;
  // 1 on the first point of a track.
  std::uint8_t newTrack = 0;
  float depth = impl::kNoValue;
};

}  // namespace rez
