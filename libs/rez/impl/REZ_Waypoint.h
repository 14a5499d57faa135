#pragma once
// The waypoint record of the user-data files: a waypoint of the waypoint
// and proximity files, or a point of a route.

#include <array>
#include <cstdint>
#include <string>

#include "rez/impl/REZ_Bytes.h"
#include "rez/impl/REZ_DescriptorTables.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace rez {

class Waypoint_t {
 public:
  using Subclass_t = std::array<std::uint8_t, 8>;
  static constexpr Subclass_t kNoSubclass{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Record kinds: user waypoints and every other type.
  static constexpr std::uint8_t kUserRecord = 0;
  static constexpr std::uint8_t kMapRecord = 2;

  // The defaults of a record whose table lacks fields.
  Waypoint_t() = default;
  // The record of a database waypoint. The key's subclass bytes fill the
  // subclass field (missing bytes as 0xFF). A time before the device epoch is
  // written as no time; a symbol without a device code as 18 ("Waypoint").
  Waypoint_t(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint);

  // From the record's bytes, laid out by the file's table. A latitude beyond
  // +-90 degrees raises glo::OutOfRange_t, a fixed field of another width
  // InvalidFileFormat_t. Unknown symbol and class codes become 18 and 0.
  void Read(const DescriptorTable_t& table, const std::uint8_t* bytes);
  void Write(impl::ByteWriter_t& out, const DescriptorTable_t& table) const;
  // Widens the text fields (20, 21, 40, 41, 42) of the table to this record.
  void Widen(DescriptorTable_t& table) const;
  // The database key and waypoint.
  void ToDatabase(vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const;

  std::uint8_t recordKind = kUserRecord;
  std::int32_t latitude = 0;
  std::int32_t longitude = 0;
  std::string name;
  std::string comment;
  std::uint16_t symbol = 18;
  std::uint8_t display = 3;
  float depth = impl::kNoValue;
  float temperature = impl::kNoValue;
  std::uint32_t time = 0xFFFFFFFF;
  std::string mapName;
  std::string address;
  std::string crossRoad;
  std::uint16_t itemCode = 0;
  std::uint8_t itemByte = 0;
  // The older layout of the map reference: number 1, number 2 and the
  // subclass bytes in one field. Read, never written.
  std::array<std::uint8_t, 16> oldReference{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::uint32_t number1 = 0;
  std::uint32_t number2 = 0xFFFFFFFF;
  Subclass_t subclass = kNoSubclass;
  std::uint8_t classCode = 0;
  float proximity = impl::kNoValue;
};

}  // namespace rez
