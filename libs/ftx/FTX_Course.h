#pragma once
// The course records with the laps, track and points a course gathers in
// memory, the course limits and the fitness user profile.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ftx/FTX_Track.h"
#include "ftx/FTX_Wire.h"
#include "iol/IOL_Packet.h"

namespace ftx {

struct CourseLap_t {
  double totalTime = 0.0;
  float totalDistance = 0.0f;
  OptionalPosition_t begin;
  OptionalPosition_t end;
  glo::Optional_t<unsigned char> averageHeartRate;
  glo::Optional_t<unsigned char> maximumHeartRate;
  std::int32_t intensity = 0;
  std::uint8_t averageCadence = 255;
};

class D1007CourseLap_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 1062;
  D1007CourseLap_t() : iol::Packet_t(kId) {}
  D1007CourseLap_t(std::uint32_t course, std::uint32_t index, const CourseLap_t& value)
      : iol::Packet_t(kId), lap(value), courseIndex(course), lapIndex(index) {}
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  CourseLap_t lap;
  std::uint32_t courseIndex = 0;
  std::uint32_t lapIndex = 0;
};

class CoursePoint_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 1063;
  CoursePoint_t() : iol::Packet_t(kId) {}
  CoursePoint_t(const CoursePoint_t&) = default;
  CoursePoint_t& operator=(const CoursePoint_t&) = default;
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::string name;
  std::uint32_t courseIndex = 0;
  // Seconds since 1970 as the record carries them, without the device
  // epoch of track points and laps.
  glo::Time_t time;
  std::int32_t pointType = 0;
};

class CoursePacket_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 1061;
  CoursePacket_t() : iol::Packet_t(kId) {}
  CoursePacket_t(const CoursePacket_t&) = default;
  CoursePacket_t& operator=(const CoursePacket_t&) = default;
  // Read and write cover the course index, the name and the track index.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint32_t courseIndex = 0;
  std::string name;
  std::uint32_t trackIndex = 0;
  std::map<std::uint32_t, CourseLap_t> laps;
  std::vector<Trackpoint_t> track;
  std::map<glo::Time_t, CoursePoint_t> points;
};

using Courses_t = std::map<std::uint32_t, CoursePacket_t>;

// The first course, in course-index order, whose track index is the given
// one; null when none has it.
CoursePacket_t* FindCourseOfTrack(Courses_t& courses, std::uint32_t trackIndex);
// Null when the map does not hold the index (nothing is added).
CoursePacket_t* FindCourse(Courses_t& courses, std::uint32_t courseIndex);

class CourseLimits_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 1066;
  CourseLimits_t() : iol::Packet_t(kId) {}
  CourseLimits_t(const CourseLimits_t&) = default;
  CourseLimits_t& operator=(const CourseLimits_t&) = default;
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::array<std::uint32_t, 4> limits{};
};

class UserProfile_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 993;
  struct Activity_t {
    struct SpeedZone_t {
      float low = 0.0f;
      float high = 0.0f;
      std::string name;
    };
    std::array<std::array<std::uint8_t, 2>, 5> heartRateZones{};
    std::array<SpeedZone_t, 10> speedZones{};
    float gearWeight = 0.0f;
    std::uint8_t maximumHeartRate = 0;
  };

  UserProfile_t() : iol::Packet_t(kId) {}
  UserProfile_t(const UserProfile_t&) = default;
  UserProfile_t& operator=(const UserProfile_t&) = default;
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::array<Activity_t, 3> activities{};
  float weight = 0.0f;
  std::uint16_t birthYear = 0;
  std::uint8_t birthMonth = 0;
  std::uint8_t birthDay = 0;
  std::int32_t gender = 0;
};

}  // namespace ftx
