#pragma once
// Fitness units: the record layouts of runs, laps, track points, workouts,
// courses and the user profile written from the receiver's side, the three
// kinds of fitness unit and the fixture each holds.

#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimBytes.h"
#include "devsim/DevSimProfile.h"

namespace devsim {

class Receiver;

enum FitnessId : std::uint16_t {
  kLapRecord = 149,
  kRunRecord = 990,
  kWorkoutRecord = 991,
  kOccurrenceRecord = 992,
  kUserProfileRecord = 993,
  kWorkoutLimitsRecord = 994,
  kCourseRecord = 1061,
  kCourseLapRecord = 1062,
  kCoursePointRecord = 1063,
  kCourseTrackHeader = 1064,
  kCourseTrackPoint = 1065,
  kCourseLimitsRecord = 1066,
};

enum FitnessCommand : std::uint16_t {
  kTransferLaps = 117,
  kTransferRuns = 450,
  kTransferWorkouts = 451,
  kTransferOccurrences = 452,
  kTransferUserProfile = 453,
  kTransferWorkoutLimits = 454,
  kTransferCourses = 561,
  kTransferCourseLaps = 562,
  kTransferCoursePoints = 563,
  kTransferCourseTracks = 564,
  kTransferCourseLimits = 565,
};

inline constexpr std::int32_t kNoSemicircles = 0x7FFFFFFF;
inline constexpr float kNoFloat = 1.0e25f;

// One track point in the widest layout; the narrower ones drop fields.
struct FitPoint {
  std::int32_t lat = kNoSemicircles, lon = kNoSemicircles;
  std::uint32_t time = 0;  // device seconds
  float altitude = kNoFloat;
  float distance = kNoFloat;
  std::uint8_t heartRate = 0, cadence = 255, sensor = 0;
};
Bytes EncodeD301(const FitPoint& p);
Bytes EncodeD303(const FitPoint& p);
Bytes EncodeD304(const FitPoint& p);

struct FitLap {
  std::uint32_t index = 0;
  std::uint32_t start = 0;   // device seconds
  std::uint32_t total = 0;   // hundredths
  float distance = 0.0f;
  float maxSpeed = 0.0f;
  std::int32_t beginLat = kNoSemicircles, beginLon = kNoSemicircles;
  std::int32_t endLat = kNoSemicircles, endLon = kNoSemicircles;
  std::uint16_t calories = 0;
  std::uint8_t avgHeart = 0, maxHeart = 0, intensity = 0, cadence = 255, trigger = 0;
  std::uint8_t track = 0;    // D906 only
};
Bytes EncodeD906(const FitLap& l);
Bytes EncodeD1001(const FitLap& l);
Bytes EncodeD1011(const FitLap& l);

struct FitRun {
  std::uint32_t track = 0, firstLap = 0, lastLap = 0;
  std::uint8_t sport = 0, program = 0, multisport = 0;
  std::uint32_t quickTime = 0;
  float quickDistance = 0.0f;
};
// Runs without an embedded workout.
Bytes EncodeD1000(const FitRun& r);
Bytes EncodeD1009(const FitRun& r);
Bytes EncodeD1010(const FitRun& r);

// A workout of steps of duration type 0, each named.
Bytes EncodeWorkout(const std::string& name, std::uint8_t sport, const std::vector<std::string>& steps);
Bytes EncodeOccurrence(const std::string& workout, std::uint32_t day);
Bytes EncodeCourse(std::uint16_t index, const std::string& name, std::uint16_t track);
Bytes EncodeCourseLap(std::uint16_t course, std::uint16_t lap, std::uint32_t total, float distance);
Bytes EncodeCoursePoint(const std::string& name, std::uint16_t course, std::uint32_t unixTime, std::uint8_t type);
Bytes EncodeTrackIndex(std::uint16_t index);
// 813 bytes; every zone and the birth date filled from the seed.
Bytes EncodeUserProfile(std::uint8_t seed, std::uint8_t gender);
Bytes EncodeLimits(const std::vector<std::uint32_t>& limits);

// The units, all on USB (their record ids do not fit a serial frame): A906 with D906 and A302 with D311, D301 (laps build the runs);
// A1000 with D1000 (or D1010), A906 with D1001 and A302 with D311, D303;
// and one with D1009, D1011 and D304.
Profile FitnessLapUnitProfile();
Profile FitnessRunUnitProfile(bool d1010 = false);
Profile FitnessOtherUnitProfile();

// The fitness commands every receiver answers (451 to 454, 561 to 565,
// 450 and 117); with a fitness profile the stores hold its fixture.
void InstallFitness(Receiver& receiver);
// Whether an upload of the host keeps records of this id.
bool IsFitnessRecord(std::uint16_t id);

}  // namespace devsim
