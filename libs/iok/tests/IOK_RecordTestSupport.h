#pragma once
// What the record tests share: the transfer protocols, frames of a record and
// the database items they start from.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimRecords.h"
#include "ioa/IOA_Protocols.h"
#include "iol/IOL_Packet.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace ioktest {

inline const ioa::Protocols_t::Entry_t kA100{'A', 100};
inline const ioa::Protocols_t::Entry_t kA200{'A', 200};
inline const ioa::Protocols_t::Entry_t kA201{'A', 201};
inline const ioa::Protocols_t::Entry_t kA400{'A', 400};

inline ioa::Protocols_t::Entry_t D(std::uint16_t number) { return {'D', number}; }

// The packet side of a record made through its interface.
template <class Record_t>
iol::Packet_t& Packet(Record_t& record) {
  return dynamic_cast<iol::Packet_t&>(record);
}

inline std::string Written(const iol::Packet_t& packet) {
  const iol::Frame_t frame = packet.Write();
  return std::string(frame.GetData().begin(), frame.GetData().end());
}

inline void ReadBytes(iol::Packet_t& packet, const std::string& bytes) {
  packet.Read(iol::Frame_t(packet.GetPacketId(), std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

// The bytes devsim makes of its record; a record it refuses fails the test.
inline std::string Encoded(const devsim::Record& record) {
  std::string error;
  const auto bytes = devsim::EncodeRecord(record, &error);
  EXPECT_TRUE(bytes.has_value()) << error;
  return bytes.value_or(std::string());
}

inline std::string Encoded(int type, devsim::Record record) {
  record.type = type;
  return Encoded(record);
}

inline devsim::Record Decoded(int type, const std::string& bytes) {
  std::string error;
  const auto record = devsim::DecodeRecord(type, bytes, &error);
  EXPECT_TRUE(record.has_value()) << "D" << type << ": " << error;
  return record.value_or(devsim::Record());
}

inline vdb::WaypointId_t Key(const std::wstring& name, std::int32_t type = 0) {
  vdb::WaypointId_t key{vdb::Name_t(name)};
  key.type = type;
  return key;
}

}  // namespace ioktest
