#pragma once
// The device data-type records: one class per data type, each a packet
// (iol::Packet_t) that converts itself to and from database items through
// one of five record interfaces. The type factory (IOK_RecordFactory.h)
// makes them from the data types of a device's capability list.

#include <cstdint>
#include <string>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "geo/GEO_Position.h"
#include "ioa/IOA_Protocols.h"
#include "iol/IOL_Packet.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace iok {

// A real field's mark for an absent value (bit pattern 0x69045951).
inline constexpr float kNoValue = 1.0e25f;
float ToReal(const glo::Optional_t<double>& value);
glo::Optional_t<double> FromReal(float value);

class WaypointInterface_t {
 public:
  virtual ~WaypointInterface_t() = default;
  virtual void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) = 0;
  // The name comes back as narrow text in the ANSI code page.
  virtual void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const = 0;
  virtual void SetLink(const vdb::Path_t& link) = 0;
  // The route link that the waypoint record implies.
  virtual void GetLink(vdb::Path_t& link) const = 0;
  virtual bool IsMergeable() const = 0;
  virtual void ReadFrom(bin::istream& in) = 0;
  virtual void WriteTo(bin::ostream& out) const = 0;
};

class TrackPointInterface_t {
 public:
  virtual ~TrackPointInterface_t() = default;
  virtual void FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) = 0;
  virtual void ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const = 0;
  virtual void ReadFrom(bin::istream& in) = 0;
  virtual void WriteTo(bin::ostream& out) const = 0;
};

class TrackHeaderInterface_t {
 public:
  virtual ~TrackHeaderInterface_t() = default;
  virtual void FromDatabase(const vdb::TrackId_t& key, const vdb::Track_t& track) = 0;
  virtual void ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const = 0;
  virtual void ReadFrom(bin::istream& in) = 0;
  virtual void WriteTo(bin::ostream& out) const = 0;
};

class RouteHeaderInterface_t {
 public:
  virtual ~RouteHeaderInterface_t() = default;
  virtual void FromDatabase(const vdb::RouteId_t& key, std::uint32_t routeNumber) = 0;
  virtual void ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const = 0;
  virtual void ReadFrom(bin::istream& in) = 0;
  virtual void WriteTo(bin::ostream& out) const = 0;
};

class RteLinkInterface_t {
 public:
  virtual ~RteLinkInterface_t() = default;
  virtual void FromDatabase(const vdb::Path_t& link) = 0;
  virtual void ToDatabase(vdb::Path_t& link) const = 0;
  virtual void ReadFrom(bin::istream& in) = 0;
  virtual void WriteTo(bin::ostream& out) const = 0;
};

// A record of one interface that is also a packet: Read checks the packet
// id (glo::Assert_t), reads the fields and throws iol::BadFrame_t when the
// stream failed (too few bytes, or a field reader refused a value); bytes
// after the last field are ignored. Write writes the fields into a frame.
template <class Interface_t>
class Record_t : public Interface_t, public iol::Packet_t {
 public:
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

 protected:
  explicit Record_t(std::uint16_t packetId) : iol::Packet_t(packetId) {}
  Record_t(const Record_t&) = default;
  Record_t& operator=(const Record_t&) = default;
};

extern template class Record_t<WaypointInterface_t>;
extern template class Record_t<TrackPointInterface_t>;
extern template class Record_t<TrackHeaderInterface_t>;
extern template class Record_t<RouteHeaderInterface_t>;
extern template class Record_t<RteLinkInterface_t>;

// The generic waypoint: a position, travelling under one transfer protocol
// (A100, A200, A201 or A400, else glo::Assert_t), which gives the packet id.
class Waypoint_t : public Record_t<WaypointInterface_t> {
 public:
  static std::uint16_t PacketIdOf(const ioa::Protocols_t::Entry_t& protocol);

  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  // The defaults of every received waypoint, with the record's position; a
  // latitude out of range raises InvalidUserData_t kind 0.
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void SetLink(const vdb::Path_t&) override {}
  void GetLink(vdb::Path_t& link) const override;
  bool IsMergeable() const override { return true; }
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

  std::int32_t GetLatitude() const { return m_latitude; }
  std::int32_t GetLongitude() const { return m_longitude; }

 protected:
  explicit Waypoint_t(const ioa::Protocols_t::Entry_t& protocol) : Record_t(PacketIdOf(protocol)) {}

  std::int32_t m_latitude = 0;
  std::int32_t m_longitude = 0;
};

class TrackPoint_t : public Record_t<TrackPointInterface_t> {
 public:
  static constexpr std::uint16_t kPacketId = 34;
  void FromDatabase(const vdb::Trackpoint_t&, bool) override {}
  void ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const override;

 protected:
  TrackPoint_t() : Record_t(kPacketId) {}
};

class TrackHeader_t : public Record_t<TrackHeaderInterface_t> {
 public:
  static constexpr std::uint16_t kPacketId = 99;
  void FromDatabase(const vdb::TrackId_t&, const vdb::Track_t&) override {}
  void ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const override;

 protected:
  TrackHeader_t() : Record_t(kPacketId) {}
};

class RouteHeader_t : public Record_t<RouteHeaderInterface_t> {
 public:
  static constexpr std::uint16_t kPacketId = 29;
  void FromDatabase(const vdb::RouteId_t&, std::uint32_t) override {}
  // An empty name, a default key (automatic name) and no active route.
  void ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const override;

 protected:
  RouteHeader_t() : Record_t(kPacketId) {}
};

class RteLink_t : public Record_t<RteLinkInterface_t> {
 public:
  static constexpr std::uint16_t kPacketId = 98;
  void FromDatabase(const vdb::Path_t&) override {}
  void ToDatabase(vdb::Path_t& link) const override { link = vdb::Path_t(); }

 protected:
  RteLink_t() : Record_t(kPacketId) {}
};

}  // namespace iok
