// The fitness operations of a receiver on the link protocol: workouts and
// their occurrences, courses with their laps, tracks and points, the user
// profile and the two limits records, each over a link of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "ftx/FTX_Course.h"
#include "ftx/FTX_Track.h"
#include "ftx/FTX_Workout.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Packet.h"
#include "iol/IOL_Link.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_FitnessTransfer.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "thr/THR_CancelRequested.h"

namespace kdx {

namespace {

constexpr std::uint16_t kCommandWorkouts = 451;
constexpr std::uint16_t kCommandOccurrences = 452;
constexpr std::uint16_t kCommandUserProfile = 453;
constexpr std::uint16_t kCommandWorkoutLimits = 454;
constexpr std::uint16_t kCommandCourses = 561;
constexpr std::uint16_t kCommandCourseLaps = 562;
constexpr std::uint16_t kCommandCoursePoints = 563;
constexpr std::uint16_t kCommandCourseTracks = 564;
constexpr std::uint16_t kCommandCourseLimits = 565;

// Command, count, the records (a fresh one each, handed to store), the end.
template <class Record_t, class Store_t>
void ReceiveTransfer(iol::Link_t& link, std::uint16_t command, Store_t store) {
  const std::uint16_t count = StartCountedReceive(link, command);
  for (std::uint32_t i = 0; i < count; ++i) {
    Record_t record;
    link.GetPacket(record, link.GetDefaultTimeout());
    store(record);
  }
  AwaitTransferComplete(link, command);
}

void SendRecords(iol::Link_t& link, std::size_t count) {
  link.SendPacket(ioa::RecordsPacket_t(static_cast<std::uint16_t>(count)));
}

void SendComplete(iol::Link_t& link, std::uint16_t command) {
  link.SendPacket(ioa::TransferCompletePacket_t(command));
}

template <class Record_t>
Record_t ReceiveOne(iol::Link_t& link, std::uint16_t command) {
  link.SendPacket(ioa::CommandPacket_t(command));
  Record_t record;
  link.GetPacket(record, link.GetDefaultTimeout());
  return record;
}

void HandTrackTo(ftx::Courses_t& courses, std::uint32_t trackIndex, std::vector<ftx::Trackpoint_t>& pending) {
  if (pending.empty()) return;
  ftx::CoursePacket_t* course = ftx::FindCourseOfTrack(courses, trackIndex);
  if (!course) throw glo::CommunicationsError_t(__FILE__, __LINE__);
  course->track = pending;
  pending.clear();
}

bool IsComplete(const ftx::Trackpoint_t& point) {
  return point.sensor == 0 || point.sensor == 1 || point.distance.IsSet();
}

void SendCoursePoint(iol::Link_t& link, const ftx::Trackpoint_t& point) {
  link.SendPacket(ftx::D304Trackpoint_t(ftx::kCourseTrackpointId, point));
}

// Points without a distance get one from the legs between positioned points,
// shared out over the stretch by time.
void SendCourseTrack(iol::Link_t& link, const std::vector<ftx::Trackpoint_t>& track) {
  double cumulative = 0.0;
  std::size_t anchor = track.size();
  for (std::size_t i = 0; i < track.size(); ++i) {
    const ftx::Trackpoint_t& point = track[i];
    if (IsComplete(point)) {
      SendCoursePoint(link, point);
      continue;
    }
    if (!point.position.IsSet()) continue;
    if (anchor == track.size()) {
      anchor = i;
      continue;
    }
    const ftx::Trackpoint_t& from = track[anchor];
    const std::int64_t span = static_cast<std::int64_t>(point.time.GetSeconds()) - from.time.GetSeconds();
    const double leg = geo::GreatCircleDistance(from.position.Get(), point.position.Get());
    const std::size_t stop = i + 1 == track.size() ? track.size() : i;
    for (std::size_t q = anchor; q < stop; ++q) {
      ftx::Trackpoint_t sent = track[q];
      // Two points at one time leave no ratio: the stretch keeps the
      // anchor's distance.
      const double share =
          span == 0 ? 0.0 : static_cast<double>(sent.time.GetSeconds() - from.time.GetSeconds()) / span * leg;
      sent.distance = static_cast<float>(share + cumulative);
      SendCoursePoint(link, sent);
    }
    cumulative += leg;
    anchor = i;
  }
}

}  // namespace

template <class Exchange_t>
auto Gps_t::OnOwnLink(Exchange_t exchange) {
  thr::CancelRequestedFunctor_t cancel;
  const std::unique_ptr<iol::Link_t> link = OpenLink(cancel);
  return exchange(*link);
}

void Gps_t::SendWorkouts(const ftx::Workouts_t& workouts, const ftx::WorkoutOccurrences_t& occurrences) {
  OnOwnLink([&](iol::Link_t& link) {
    SendRecords(link, workouts.size());
    for (const ftx::Workout_t& workout : workouts) link.SendPacket(workout);
    SendComplete(link, kCommandWorkouts);
    SendRecords(link, occurrences.size());
    for (const ftx::WorkoutOccurrence_t& occurrence : occurrences) link.SendPacket(occurrence);
    SendComplete(link, kCommandOccurrences);
  });
}

void Gps_t::ReceiveWorkouts(ftx::Workouts_t& workouts, ftx::WorkoutOccurrences_t& occurrences) {
  workouts.clear();
  occurrences.clear();
  try {
    OnOwnLink([&](iol::Link_t& link) {
      ReceiveTransfer<ftx::Workout_t>(link, kCommandWorkouts,
                                      [&](const ftx::Workout_t& workout) { workouts.insert(workout); });
      ReceiveTransfer<ftx::WorkoutOccurrence_t>(
          link, kCommandOccurrences,
          [&](const ftx::WorkoutOccurrence_t& occurrence) { occurrences.insert(occurrence); });
    });
  } catch (...) {
    workouts.clear();
    occurrences.clear();
    throw;
  }
}

void Gps_t::TransferFitnessData(FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks) {
  const int result =
      OnOwnLink([&](iol::Link_t& link) { return RunFitnessTransferDialog(link, runs, laps, tracks); });
  if (result != kTransferDialogOk) throw IncompleteTransfer_t(__FILE__, __LINE__);
}

void Gps_t::SendCourses(const ftx::Courses_t& courses) {
  OnOwnLink([&](iol::Link_t& link) {
    SendRecords(link, courses.size());
    for (const auto& [index, course] : courses) link.SendPacket(course);
    SendComplete(link, kCommandCourses);

    std::size_t lapCount = 0, pointCount = 0, trackCount = 0;
    for (const auto& [index, course] : courses) {
      lapCount += course.laps.size();
      pointCount += course.points.size();
      trackCount += course.track.size() + 1;
    }
    SendRecords(link, lapCount);
    for (const auto& [index, course] : courses)
      for (const auto& [lapIndex, lap] : course.laps) link.SendPacket(ftx::D1007CourseLap_t(index, lapIndex, lap));
    SendComplete(link, kCommandCourseLaps);

    SendRecords(link, trackCount);
    for (const auto& [index, course] : courses) {
      link.SendPacket(ftx::TrackHeader_t(ftx::kCourseTrackHeaderId, static_cast<std::uint16_t>(course.trackIndex)));
      SendCourseTrack(link, course.track);
    }
    SendComplete(link, kCommandCourseTracks);

    SendRecords(link, pointCount);
    for (const auto& [index, course] : courses)
      for (const auto& [time, point] : course.points) link.SendPacket(point);
    SendComplete(link, kCommandCoursePoints);
  });
}

void Gps_t::ReceiveCourses(ftx::Courses_t& courses) {
  OnOwnLink([&](iol::Link_t& link) {
    ReceiveTransfer<ftx::CoursePacket_t>(link, kCommandCourses, [&](const ftx::CoursePacket_t& received) {
      ftx::CoursePacket_t& course = courses[received.courseIndex];
      course = ftx::CoursePacket_t(received);
      course.laps.clear();
      course.track.clear();
      course.points.clear();
    });
    ReceiveTransfer<ftx::D1007CourseLap_t>(link, kCommandCourseLaps, [&](const ftx::D1007CourseLap_t& lap) {
      ftx::CoursePacket_t* course = ftx::FindCourse(courses, lap.courseIndex);
      if (!course) throw glo::CommunicationsError_t(__FILE__, __LINE__);
      course->laps[lap.lapIndex] = lap.lap;
    });

    // Track headers and points arrive in one counted stream; other frames
    // do not count.
    const std::uint16_t count = StartCountedReceive(link, kCommandCourseTracks);
    std::vector<ftx::Trackpoint_t> pending;
    std::uint32_t current = 0;
    for (std::uint32_t counted = 0; counted < count; ++counted) {
      ftx::TrackHeader_t header(ftx::kCourseTrackHeaderId);
      ftx::D304Trackpoint_t point(ftx::kCourseTrackpointId);
      if (link.GetPacket({&header, &point}, link.GetDefaultTimeout()) == 0) {
        HandTrackTo(courses, current, pending);
        current = header.index;
      } else {
        pending.push_back(point.point);
      }
    }
    AwaitTransferComplete(link, kCommandCourseTracks);
    HandTrackTo(courses, current, pending);

    ReceiveTransfer<ftx::CoursePoint_t>(link, kCommandCoursePoints, [&](const ftx::CoursePoint_t& point) {
      ftx::CoursePacket_t* course = ftx::FindCourse(courses, point.courseIndex);
      if (!course) throw glo::CommunicationsError_t(__FILE__, __LINE__);
      course->points[point.time] = point;
    });
  });
}

void Gps_t::SendUserProfile(const iol::Packet_t& profile) {
  OnOwnLink([&](iol::Link_t& link) { link.SendPacket(profile); });
}

ftx::UserProfile_t Gps_t::ReceiveUserProfile() {
  return OnOwnLink([](iol::Link_t& link) { return ReceiveOne<ftx::UserProfile_t>(link, kCommandUserProfile); });
}

ftx::WorkoutLimits_t Gps_t::ReceiveWorkoutLimits() {
  return OnOwnLink([](iol::Link_t& link) { return ReceiveOne<ftx::WorkoutLimits_t>(link, kCommandWorkoutLimits); });
}

ftx::CourseLimits_t Gps_t::ReceiveCourseLimits() {
  return OnOwnLink([](iol::Link_t& link) { return ReceiveOne<ftx::CourseLimits_t>(link, kCommandCourseLimits); });
}

}  // namespace kdx
