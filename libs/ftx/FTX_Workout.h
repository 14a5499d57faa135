#pragma once
// The workout, workout occurrence and workout limits records, and the run
// records that may carry a workout.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "glo/GLO_Optional.h"
#include "iol/IOL_Packet.h"

namespace ftx {

inline constexpr std::size_t kWorkoutSteps = 20;
inline constexpr std::int32_t kRepeatDuration = 6;
inline constexpr std::int32_t kRepeatTarget = 4;

struct WorkoutStep_t {
  std::string customName;
  std::int32_t intensity = 0;
  std::int32_t durationType = 0;
  // For a repeat: the 1-based number of the step it goes back to.
  std::uint16_t durationValue = 0;
  std::int32_t targetType = 0;
  std::uint8_t targetValue = 0;
  float customZoneLow = 0.0f;
  float customZoneHigh = 0.0f;
};

class Workout_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 991;
  Workout_t() : iol::Packet_t(kId) {}
  Workout_t(const Workout_t&) = default;
  Workout_t& operator=(const Workout_t&) = default;

  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;
  // The 661-byte body at the stream's place; failures are bad frames of the
  // given frame and leave the workout unchanged.
  void ReadBody(bin::istream& in, const iol::Frame_t& frame);
  // Every repeat step of [first, end) points back to a step at or before
  // itself inside the range, and repeated ranges nest.
  static bool IsValidRepeatStructure(const std::vector<WorkoutStep_t>& steps, std::size_t first, std::size_t end);

  std::string name;
  std::int32_t sportType = 0;
  std::vector<WorkoutStep_t> steps;
};

struct WorkoutByName_t {
  bool operator()(const Workout_t& a, const Workout_t& b) const { return a.name < b.name; }
};
using Workouts_t = std::set<Workout_t, WorkoutByName_t>;

class WorkoutOccurrence_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 992;
  WorkoutOccurrence_t() : iol::Packet_t(kId) {}
  WorkoutOccurrence_t(const std::string& workout, std::uint32_t dayValue)
      : iol::Packet_t(kId), workoutName(workout), day(dayValue) {}
  WorkoutOccurrence_t(const WorkoutOccurrence_t&) = default;
  WorkoutOccurrence_t& operator=(const WorkoutOccurrence_t&) = default;
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::string workoutName;
  std::uint32_t day = 0;
};

struct OccurrenceOrder_t {
  bool operator()(const WorkoutOccurrence_t& a, const WorkoutOccurrence_t& b) const {
    if (a.workoutName != b.workoutName) return a.workoutName < b.workoutName;
    return a.day < b.day;
  }
};
using WorkoutOccurrences_t = std::set<WorkoutOccurrence_t, OccurrenceOrder_t>;

class WorkoutLimits_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 994;
  WorkoutLimits_t() : iol::Packet_t(kId) {}
  WorkoutLimits_t(const WorkoutLimits_t&) = default;
  WorkoutLimits_t& operator=(const WorkoutLimits_t&) = default;
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::array<std::uint32_t, 3> limits{};
};

struct Run_t {
  struct QuickWorkout_t {
    std::uint32_t time = 0;
    float distance = 0.0f;
  };
  std::int32_t sportType = 0;
  std::int32_t programType = 0;
  std::int32_t multisport = 0;
  std::int32_t trackIndex = 0;
  std::int32_t firstLapIndex = 0;
  std::int32_t lastLapIndex = 0;
  glo::Optional_t<Workout_t> workout;
  glo::Optional_t<QuickWorkout_t> quickWorkout;
};

class RunPacket_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 990;
  RunPacket_t() : iol::Packet_t(kId) {}
  iol::Frame_t Write() const override;
  const Run_t& GetRun() const { return run; }

  Run_t run;
};

class D1000Run_t : public RunPacket_t {
 public:
  void Read(const iol::Frame_t& frame) override;
};

class D1009Run_t : public RunPacket_t {
 public:
  void Read(const iol::Frame_t& frame) override;
};

class D1010Run_t : public RunPacket_t {
 public:
  void Read(const iol::Frame_t& frame) override;
};

}  // namespace ftx
