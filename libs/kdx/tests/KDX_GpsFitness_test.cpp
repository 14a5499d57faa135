// The fitness operations of a receiver against devsim's fitness units:
// workouts, courses with their tracks and the distance completion, the
// profile and the limits.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "devsim/DevSimBytes.h"
#include "devsim/DevSimFitness.h"
#include "ftx/FTX_Course.h"
#include "ftx/FTX_Workout.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/tests/KDX_FitnessTestSupport.h"

namespace {

using kdxtest::FitnessUnit_t;

// Reads the distance out of an encoded D304 record. Position (8 bytes), time (4) and altitude (4)
// come first, so 16 bytes are skipped before the float.
float DistanceOf(const devsim::Bytes& d304) {
  devsim::Reader reader(d304);
  reader.Take(16);
  return reader.Float();
}

// A positioned point without sensor information or distance.
ftx::Trackpoint_t Loose(double latitude, double longitude, std::int64_t second) {
  ftx::Trackpoint_t point;
  // Positions are kept in semicircles, where 180 degrees equal 2^31. For example, 45.0 becomes 45
  // / 180 * 2147483648 = 536870912. An angle of exactly 180 would not fit into the signed 32-bit
  // value, so callers must stay below it.
  point.position = geo::Position_t(static_cast<std::int32_t>(latitude / 180.0 * 2147483648.0),
                                   static_cast<std::int32_t>(longitude / 180.0 * 2147483648.0));
  point.time = glo::Time_t::FromSeconds(1600000000 + second);
  point.sensor = 2;
  return point;
}

ftx::Courses_t OneCourse(const std::vector<ftx::Trackpoint_t>& track) {
  ftx::Courses_t courses;
  ftx::CoursePacket_t& course = courses[4];
  course.courseIndex = 4;
  course.name = "TEST";
  // Deliberately different from the course index 4, so that a track header sent with the wrong one
  // of the two is noticed.
  course.trackIndex = 7;
  course.track = track;
  return courses;
}

}  // namespace

TEST(GpsFitness, ReceivingNoWorkoutsStillAwaitsTheirEndAndThenAsksForOccurrences) {
  FitnessUnit_t unit(kdxtest::PlainUsbUnit());
  ftx::Workouts_t workouts;
  ftx::WorkoutOccurrences_t occurrences;
  unit.gps.ReceiveWorkouts(workouts, occurrences);
  EXPECT_TRUE(workouts.empty());
  EXPECT_TRUE(occurrences.empty());
  // The order counts as well as the content: occurrences are requested only after the workouts'
  // transfer has ended, even if it brought none.
  EXPECT_EQ(unit.CommandsSent(), (std::vector<std::uint16_t>{451, 452}));
}

TEST(GpsFitness, WorkoutsAndOccurrencesOfTheFixtureAndAnotherEndIsDropped) {
  FitnessUnit_t unit(devsim::FitnessRunUnitProfile());
  unit.receiver.OnCommand(451, [](devsim::Receiver& r, const devsim::Packet&) {
    // Announces two records; the count is sent low byte first.
    r.Send(devsim::kRecords, devsim::Bytes("\x02\x00", 2));
    r.Send(devsim::kWorkoutRecord, devsim::EncodeWorkout("HILLS", 2, {"UP", "DOWN"}));
    r.Send(devsim::kWorkoutRecord, devsim::EncodeWorkout("HILLS", 0, {}));
    // The end names a command other than the one running. It must be ignored, and only the next
    // end, 0x01C3 for 451, closes the transfer.
    r.Send(devsim::kTransferComplete, devsim::Bytes("\xC4\x01", 2));  // 452
    r.Send(devsim::kTransferComplete, devsim::Bytes("\xC3\x01", 2));  // 451
  });
  ftx::Workouts_t workouts;
  ftx::WorkoutOccurrences_t occurrences;
  unit.gps.ReceiveWorkouts(workouts, occurrences);
  // Both records are named HILLS, and the set keeps the first one: sport type 2 with two steps.
  // The second, with sport type 0 and no steps, does not replace it.
  ASSERT_EQ(workouts.size(), 1u);
  EXPECT_EQ(workouts.begin()->sportType, 2);
  EXPECT_EQ(workouts.begin()->steps.size(), 2u);
  // Only command 451 was given a new handler, so the occurrences are still those of the fixture.
  ASSERT_EQ(occurrences.size(), 2u);
  EXPECT_EQ(occurrences.begin()->workoutName, "EASY");
  EXPECT_EQ(occurrences.begin()->day, 7000u);
}

TEST(GpsFitness, AUnitThatAnnouncesThreeWorkoutsAndSendsTwoTimesOutAndBothOutputsEndEmpty) {
  FitnessUnit_t unit(devsim::FitnessRunUnitProfile());
  unit.receiver.OnCommand(451, [](devsim::Receiver& r, const devsim::Packet&) {
    // The count promises three records but two follow. The end packet alone does not finish the
    // transfer, so the host goes on waiting until it times out.
    r.Send(devsim::kRecords, devsim::Bytes("\x03\x00", 2));
    r.Send(devsim::kWorkoutRecord, devsim::EncodeWorkout("A", 0, {}));
    r.Send(devsim::kWorkoutRecord, devsim::EncodeWorkout("B", 0, {}));
    r.Send(devsim::kTransferComplete, devsim::Bytes("\xC3\x01", 2));
  });
  ftx::Workouts_t workouts;
  ftx::WorkoutOccurrences_t occurrences;
  // An entry from before the call shows that the output is emptied even when the transfer fails
  // before occurrences are received.
  occurrences.insert(ftx::WorkoutOccurrence_t("OLD", 1));
  EXPECT_THROW(unit.gps.ReceiveWorkouts(workouts, occurrences), glo::Timeout_t);
  // The two workouts that did arrive are not handed over: the caller gets everything or nothing.
  EXPECT_TRUE(workouts.empty());
  EXPECT_TRUE(occurrences.empty());
}

TEST(GpsFitness, WorkoutsSentComeBackFromTheUnit) {
  FitnessUnit_t unit(kdxtest::PlainUsbUnit());
    ftx::Workouts_t workouts;
  ftx::Workout_t workout;
  workout.name = "TEMPO";
  workout.sportType = 1;
  workout.steps.resize(3);
  workouts.insert(workout);
  ftx::WorkoutOccurrences_t occurrences{ftx::WorkoutOccurrence_t("TEMPO", 9)};
  unit.gps.SendWorkouts(workouts, occurrences);
  // Sending is started by the host with its records and needs no request command, so the list of
  // commands is still empty here.
  EXPECT_TRUE(unit.CommandsSent().empty());
  ftx::Workouts_t back;
  ftx::WorkoutOccurrences_t backOccurrences;
  unit.gps.ReceiveWorkouts(back, backOccurrences);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.begin()->steps.size(), 3u);
  ASSERT_EQ(backOccurrences.size(), 1u);
  EXPECT_EQ(backOccurrences.begin()->day, 9u);
}

TEST(GpsFitness, CoursesOfTheFixtureWithTheirLapsTracksAndPoints) {
  FitnessUnit_t unit(devsim::FitnessOtherUnitProfile());
  ftx::Courses_t courses;
  unit.gps.ReceiveCourses(courses);
  ASSERT_EQ(courses.size(), 2u);
  const ftx::CoursePacket_t& river = courses.at(0);
  EXPECT_EQ(river.name, "RIVER LOOP");
  ASSERT_EQ(river.laps.size(), 1u);
  EXPECT_NEAR(river.laps.at(0).totalTime, 1234.56, 1e-9);
  ASSERT_EQ(river.track.size(), 2u);
  EXPECT_NEAR(river.track[1].distance.Get(), 110.0f, 1e-3);
  ASSERT_EQ(river.points.size(), 1u);
  EXPECT_EQ(river.points.begin()->second.name, "BRIDGE");
  EXPECT_EQ(courses.at(1).track.size(), 1u);
  EXPECT_EQ(courses.at(1).points.begin()->second.pointType, 15);
  // Courses, laps, tracks, points: the tracks (564) are asked for before the points (563), against
  // the order of the numbers.
  EXPECT_EQ(unit.CommandsSent(), (std::vector<std::uint16_t>{561, 562, 564, 563}));
}

TEST(GpsFitness, CoursePointsNamingNoCourseFailAfterCoursesLapsAndTracksWereStored) {
  FitnessUnit_t unit(devsim::FitnessOtherUnitProfile());
  // The point refers to course 9, while the fixture has only courses 0 and 1.
  unit.receiver.SetRecords("fitness/course-points",
                           {kdxtest::Record(devsim::kCoursePointRecord, devsim::EncodeCoursePoint("LOST", 9, 1631066000, 1))});
  ftx::Courses_t courses;
  EXPECT_THROW(unit.gps.ReceiveCourses(courses), glo::CommunicationsError_t);
  // Unlike ReceiveWorkouts, a failure here keeps what was stored before it. Callers that catch the
  // exception hold courses with laps and tracks but without points.
  ASSERT_EQ(courses.size(), 2u);
  EXPECT_EQ(courses.at(0).laps.size(), 1u);
  EXPECT_EQ(courses.at(0).track.size(), 2u);
  EXPECT_TRUE(courses.at(0).points.empty());
}

TEST(GpsFitness, PointsBeforeTheFirstHeaderGoToTheCourseOfTrackZeroAndOtherFramesDoNotCount) {
  FitnessUnit_t unit(devsim::FitnessOtherUnitProfile());
  devsim::FitPoint p;
  p.time = 1000000000;
  p.distance = 5.0f;
  // No header record comes first, so nothing in the data says which track the points belong to.
  unit.receiver.SetRecords("fitness/course-tracks",
                           {kdxtest::Record(devsim::kCourseTrackPoint, devsim::EncodeD304(p)),
                            kdxtest::Record(devsim::kTrackPoint, devsim::EncodeD304(p)),
                            kdxtest::Record(devsim::kCourseTrackPoint, devsim::EncodeD304(p))});
  // The count says 2: the stray 34 in between does not count.
  unit.receiver.OnCommand(564, [](devsim::Receiver& r, const devsim::Packet&) {
    r.Send(devsim::kRecords, devsim::Bytes("\x02\x00", 2));
    for (const devsim::Packet& record : r.Records("fitness/course-tracks")) r.Send(record.id, record.data);
    // The bytes 34 02 are 0x0234, that is 564, the command being answered.
    r.Send(devsim::kTransferComplete, devsim::Bytes("\x34\x02", 2));
  });
  ftx::Courses_t courses;
  unit.gps.ReceiveCourses(courses);
  // A size of 3 would mean that the stray track point was stored, and a size of 1 that it was
  // counted in place of a course point.
  EXPECT_EQ(courses.at(0).track.size(), 2u);
  EXPECT_TRUE(courses.at(1).track.empty());
}

TEST(GpsFitness, ACourseTrackOfThreeLoosePointsIsSentWithDistancesFromItsLegs) {
  FitnessUnit_t unit(kdxtest::PlainUsbUnit());
  // The first leg runs due north and the second due east, so both a latitude and a longitude
  // difference are tested.
  const std::vector<ftx::Trackpoint_t> track = {Loose(45.0, 7.0, 0), Loose(45.001, 7.0, 10), Loose(45.001, 7.0015, 20)};
  unit.gps.SendCourses(OneCourse(track));
  const auto points = unit.FromHost(devsim::kCourseTrackPoint);
  ASSERT_EQ(points.size(), 3u);
  const double d1 = geo::GreatCircleDistance(track[0].position.Get(), track[1].position.Get());
  const double d2 = geo::GreatCircleDistance(track[1].position.Get(), track[2].position.Get());
  EXPECT_EQ(DistanceOf(points[0].data), 0.0f);
  EXPECT_EQ(DistanceOf(points[1].data), static_cast<float>(d1));
  // Distances add up from the start of the track. The sum is formed in double and rounded once;
  // adding legs already rounded to float could miss this exact comparison.
  EXPECT_EQ(DistanceOf(points[2].data), static_cast<float>(d1 + d2));
  // The legs against the ellipsoid's geodesics.
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  double g1 = 0, g2 = 0;
  wgs84.Inverse(45.0, 7.0, 45.001, 7.0, g1);
  wgs84.Inverse(45.001, 7.0, 45.001, 7.0015, g2);
  // One percent leaves room for the difference between a great circle on a sphere and the geodesic
  // on the ellipsoid.
  EXPECT_NEAR(d1, g1, g1 * 0.01);
  EXPECT_NEAR(d2, g2, g2 * 0.01);
  const auto headers = unit.FromHost(devsim::kCourseTrackHeader);
  ASSERT_EQ(headers.size(), 1u);
  // The header carries the track index 7 and not the course index 4.
  EXPECT_EQ(headers[0].data, devsim::Bytes("\x07\x00", 2));
  // Courses, laps, tracks, points: four records packets, the track's counts
  // its points and its header.
  const auto counts = unit.FromHost(devsim::kRecords);
  ASSERT_EQ(counts.size(), 4u);
  // Index 2 is the tracks' count: three points and one header make 4.
  EXPECT_EQ(counts[2].data, devsim::Bytes("\x04\x00", 2));
}

TEST(GpsFitness, OneLoosePointSendsOnlyTheHeaderAndPointsWithDistancesGoUnchanged) {
  {
    // Each block has a unit of its own, so the packets of one case cannot be counted in the other.
    FitnessUnit_t unit(kdxtest::PlainUsbUnit());
    unit.gps.SendCourses(OneCourse({Loose(45.0, 7.0, 0)}));
    // A single point has no leg from which a distance could be worked out, so it is left out,
    // while its track is still announced.
    EXPECT_TRUE(unit.FromHost(devsim::kCourseTrackPoint).empty());
    EXPECT_EQ(unit.FromHost(devsim::kCourseTrackHeader).size(), 1u);
  }
  {
    FitnessUnit_t unit(kdxtest::PlainUsbUnit());
    std::vector<ftx::Trackpoint_t> track = {Loose(45.0, 7.0, 0), Loose(45.001, 7.0, 10), Loose(45.002, 7.0, 20)};
    // The values 1000, 1001 and 1002 do not fit the positions, so distances worked out anew would
    // be noticed.
    for (std::size_t i = 0; i < track.size(); ++i) track[i].distance = 1000.0f + static_cast<float>(i);
    unit.gps.SendCourses(OneCourse(track));
    const auto points = unit.FromHost(devsim::kCourseTrackPoint);
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      // The expected bytes come from encoding the untouched point, so a change to any encoded
      // field fails the comparison and not just one to the distance.
      const std::vector<std::uint8_t> expected = ftx::D304Trackpoint_t(1065, track[i]).Write().GetData();
      EXPECT_EQ(points[i].data, devsim::Bytes(expected.begin(), expected.end())) << i;
    }
  }
}

TEST(GpsFitness, TwoLoosePointsAtOneTimeKeepTheAnchorsDistance) {
  FitnessUnit_t unit(kdxtest::PlainUsbUnit());
  // The second and third points share second 10, so a calculation that divides by the time between
  // them would divide by zero.
  const std::vector<ftx::Trackpoint_t> track = {Loose(45.0, 7.0, 0), Loose(45.001, 7.0, 10), Loose(45.002, 7.0, 10),
                                                Loose(45.003, 7.0, 20)};
  unit.gps.SendCourses(OneCourse(track));
  const auto points = unit.FromHost(devsim::kCourseTrackPoint);
  ASSERT_EQ(points.size(), 4u);
  const double d1 = geo::GreatCircleDistance(track[0].position.Get(), track[1].position.Get());
  EXPECT_EQ(DistanceOf(points[1].data), static_cast<float>(d1));
  // Such a division can give NaN, which would reach the unit as a distance, so every point sent is
  // checked.
  for (const auto& point : points) EXPECT_FALSE(std::isnan(DistanceOf(point.data)));
}

TEST(GpsFitness, CoursesSentComeBackAndTheProfileAndLimitsAreSingleRecords) {
  FitnessUnit_t unit(devsim::FitnessOtherUnitProfile());
    const ftx::UserProfile_t profile = unit.gps.ReceiveUserProfile();
  EXPECT_EQ(profile.gender, 1);
  EXPECT_EQ(profile.birthDay, 13);
  EXPECT_EQ(profile.activities[1].speedZones[4].name, "ZONE 4");
  EXPECT_EQ(unit.gps.ReceiveWorkoutLimits().limits, (std::array<std::uint32_t, 3>{100, 20, 50}));
  EXPECT_EQ(unit.gps.ReceiveCourseLimits().limits, (std::array<std::uint32_t, 4>{50, 300, 1000, 100}));

  // A copy with one field altered. The weight 81.5 can be held exactly as a float, so the value
  // read back may be compared for equality.
  ftx::UserProfile_t changed = profile;
  changed.weight = 81.5f;
  unit.gps.SendUserProfile(changed);
  EXPECT_EQ(unit.gps.ReceiveUserProfile().weight, 81.5f);

  ftx::Courses_t courses;
  unit.gps.ReceiveCourses(courses);
  // Sends back just what was received, so tracks, points and laps must all survive both encoding
  // and decoding.
  unit.gps.SendCourses(courses);
  ftx::Courses_t back;
  unit.gps.ReceiveCourses(back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back.at(0).track.size(), 2u);
  EXPECT_EQ(back.at(1).points.size(), 1u);
  EXPECT_EQ(back.at(0).laps.at(0).totalDistance, 2500.0f);
}

TEST(GpsFitness, TheBaseDeviceOffersNoFitnessOperation) {
  // Overrides just the name and the list of transfers, so the fitness calls below reach the
  // implementations inherited from the base class.
  struct Plain_t : kdx::Device_t {
    const std::wstring& GetName() const override { return name; }
    const kdx::TransferKinds_t& GetSupportedTransfers() const override { return kinds; }
    std::wstring name;
    kdx::TransferKinds_t kinds;
  } plain;
  ftx::Courses_t courses;
  // An unsupported operation throws and does not return quietly with an empty result, so callers
  // must consult the supported transfers first.
  EXPECT_THROW(plain.ReceiveCourses(courses), glo::Assert_t);
  EXPECT_THROW(plain.ReceiveUserProfile(), glo::Assert_t);
}
