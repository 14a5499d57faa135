#pragma once
// The track point, track header and lap records of the fitness transfers,
// with the two values they carry.

#include <cstdint>

#include "ftx/FTX_Wire.h"
#include "iol/IOL_Packet.h"

namespace ftx {

struct Trackpoint_t {
  OptionalPosition_t position;
  glo::Optional_t<double> altitude;
  glo::Optional_t<unsigned char> heartRate;
  glo::Time_t time;
  glo::Optional_t<float> distance;
  std::uint8_t cadence = 255;
  // 0 = sensor absent, 1 = present, 2 = the record type does not tell.
  std::int32_t sensor = 2;
};

struct Lap_t {
  glo::Time_t startTime;
  double totalTime = 0.0;
  OptionalPosition_t begin;
  OptionalPosition_t end;
  float totalDistance = 0.0f;
  std::uint16_t calories = 0;
  glo::Optional_t<unsigned char> averageHeartRate;
  std::int32_t intensity = 0;
  glo::Optional_t<float> maximumSpeed;
  glo::Optional_t<unsigned char> maximumHeartRate;
  std::uint8_t cadence = 255;
  std::int32_t triggerMethod = 0;
};

inline constexpr std::uint16_t kTrackpointId = 34;
inline constexpr std::uint16_t kCourseTrackpointId = 1065;
inline constexpr std::uint16_t kRunTrackHeaderId = 99;
inline constexpr std::uint16_t kCourseTrackHeaderId = 1064;
inline constexpr std::uint16_t kLapId = 149;

// The point records that are only received.
class ReadOnlyTrackpoint_t : public iol::Packet_t {
 public:
  Trackpoint_t point;
  iol::Frame_t Write() const override;

 protected:
  explicit ReadOnlyTrackpoint_t(std::uint16_t packetId) : iol::Packet_t(packetId) {}
};

// 21 bytes: position, time, altitude, depth and new-track flag.
class D301Trackpoint_t : public ReadOnlyTrackpoint_t {
 public:
  D301Trackpoint_t();
  // The position's altitude becomes the point's.
  D301Trackpoint_t(const glo::Time_t& time, const geo::Position_t& position);
  void Read(const iol::Frame_t& frame) override;
};

// 17 bytes: position, time, altitude and heart rate.
class D303Trackpoint_t : public ReadOnlyTrackpoint_t {
 public:
  D303Trackpoint_t();
  void Read(const iol::Frame_t& frame) override;
};

// 24 bytes: position, time, altitude, distance, heart rate, cadence,
// sensor and a pad byte the unit's layout rounds up with (written 0, never
// read); also the course track point (1065).
class D304Trackpoint_t : public iol::Packet_t {
 public:
  explicit D304Trackpoint_t(std::uint16_t packetId = kTrackpointId) : iol::Packet_t(packetId) {}
  D304Trackpoint_t(std::uint16_t packetId, const Trackpoint_t& value) : iol::Packet_t(packetId), point(value) {}
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  Trackpoint_t point;
};

class TrackHeader_t : public iol::Packet_t {
 public:
  explicit TrackHeader_t(std::uint16_t packetId, std::uint16_t trackIndex = 0)
      : iol::Packet_t(packetId), index(trackIndex) {}
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint16_t index;
};

class ReadOnlyLap_t : public iol::Packet_t {
 public:
  Lap_t lap;
  iol::Frame_t Write() const override;

 protected:
  explicit ReadOnlyLap_t(std::uint16_t packetId) : iol::Packet_t(packetId) {}
};

// 32 bytes, with the one-byte index of the lap's track.
class D906Lap_t : public ReadOnlyLap_t {
 public:
  explicit D906Lap_t(std::uint16_t packetId = kLapId) : ReadOnlyLap_t(packetId) {}
  void Read(const iol::Frame_t& frame) override;
  std::uint8_t trackIndex = 0;
};

// 41 bytes, with a 32-bit lap index.
class D1001Lap_t : public ReadOnlyLap_t {
 public:
  explicit D1001Lap_t(std::uint16_t packetId = kLapId) : ReadOnlyLap_t(packetId) {}
  void Read(const iol::Frame_t& frame) override;
  std::uint32_t lapIndex = 0;
};

// 43 bytes, with a 16-bit lap index, cadence and trigger method.
class D1011Lap_t : public ReadOnlyLap_t {
 public:
  explicit D1011Lap_t(std::uint16_t packetId = kLapId) : ReadOnlyLap_t(packetId) {}
  void Read(const iol::Frame_t& frame) override;
  std::uint16_t lapIndex = 0;
};

}  // namespace ftx
