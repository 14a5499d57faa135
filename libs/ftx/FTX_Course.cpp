/*
 * Converts course, lap, course point, limit and user profile records between wire frames and
 * members, with each type's Read and Write using the same field order. Read takes the frame into
 * locals, checks the stream and the ranges, and assigns the members declared here last, so a frame
 * that throws leaves them as they were. Reserved bytes are dropped on reading and written as 0.
 * The two lookups return pointers into the caller's map, which hold until that entry is erased.
 */
#include "ftx/FTX_Course.h"

#include "glo/GLO_Exception.h"

namespace ftx {

namespace {
constexpr std::size_t kCourseNameWidth = 16;
constexpr std::size_t kPointNameWidth = 11;
constexpr std::size_t kZoneNameWidth = 16;
}  // namespace

// Fills only the index, the name and the track index; laps, track and points already gathered in
// the packet survive another Read.
void CoursePacket_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::uint16_t index = 0, unused = 0, track = 0;
  in >> index >> unused;
  std::string newName = ReadFixedText(in, kCourseNameWidth);
  in >> track;
  CheckRead(in, frame);
  courseIndex = index;
  name = newName;
  trackIndex = track;
}

iol::Frame_t CoursePacket_t::Write() const {
  iol::FrameStream_t out;
  // Both indexes have to stay within 0 to 65535: only the low 16 bits are sent, so 65537 would go
  // out as 1.
  out << static_cast<std::uint16_t>(courseIndex) << static_cast<std::uint16_t>(0);
  WriteFixedText(out, name, kCourseNameWidth);
  out << static_cast<std::uint16_t>(trackIndex);
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

// Walks the map, which is keyed by course index and not by track index. A default-made packet
// holds track index 0 and so matches a search for 0.
CoursePacket_t* FindCourseOfTrack(Courses_t& courses, std::uint32_t trackIndex) {
  for (auto& [index, course] : courses)
    if (course.trackIndex == trackIndex) return &course;
  return nullptr;
}

CoursePacket_t* FindCourse(Courses_t& courses, std::uint32_t courseIndex) {
  const auto found = courses.find(courseIndex);
  return found == courses.end() ? nullptr : &found->second;
}

void D1007CourseLap_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::uint16_t course = 0, index = 0;
  std::uint32_t total = 0;
  std::int32_t lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  std::uint8_t average = 0, maximum = 0, intensity = 0, cadence = 0;
  CourseLap_t value;
  in >> course >> index >> total >> value.totalDistance >> lat1 >> lon1 >> lat2 >> lon2 >> average >> maximum >>
      intensity >> cadence;
  CheckRead(in, frame);
  // The pair 0x7FFFFFFF, 0x7FFFFFFF gives no position, and WritePosition sends that same pair for
  // none, so a lap without positions survives a round trip.
  value.begin = MakePosition(lat1, lon1, true);
  value.end = MakePosition(lat2, lon2, true);
  value.averageHeartRate = FromByte(average);
  FailIf(intensity >= 2, frame);
  value.maximumHeartRate = FromByte(maximum);
  value.intensity = intensity;
  value.totalTime = FromHundredths(total);
  value.averageCadence = cadence;
  lap = value;
  courseIndex = course;
  lapIndex = index;
}

iol::Frame_t D1007CourseLap_t::Write() const {
  iol::FrameStream_t out;
  // ToHundredths undoes the count x 0.01 of Read without losing a hundredth: a count of 6150 is
  // held as 61.5 s and sent as 6150.
  out << static_cast<std::uint16_t>(courseIndex) << static_cast<std::uint16_t>(lapIndex) << ToHundredths(lap.totalTime)
      << lap.totalDistance;
  WritePosition(out, lap.begin);
  WritePosition(out, lap.end);
  out << ToByte(lap.averageHeartRate) << ToByte(lap.maximumHeartRate) << static_cast<std::uint8_t>(lap.intensity)
      << lap.averageCadence;
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

void CoursePoint_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::string newName = ReadFixedText(in, kPointNameWidth);
  std::uint8_t unused8 = 0, type = 0;
  std::uint16_t course = 0, unused16 = 0;
  std::uint32_t seconds = 0;
  in >> unused8 >> course >> unused16 >> seconds >> type;
  CheckRead(in, frame);
  FailIf(type > 15, frame);
  // The bound is tested before FromSeconds sees the value. Too large a time throws
  // glo::OutOfRange_t, not the iol::BadFrame_t of the other checks, so callers have to expect
  // both.
  if (seconds > static_cast<std::uint32_t>(glo::Time_t::kMax)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  name = newName;
  courseIndex = course;
  time = glo::Time_t::FromSeconds(seconds);
  pointType = type;
}

iol::Frame_t CoursePoint_t::Write() const {
  iol::FrameStream_t out;
  WriteFixedText(out, name, kPointNameWidth);
  out << static_cast<std::uint8_t>(0) << static_cast<std::uint16_t>(courseIndex) << static_cast<std::uint16_t>(0)
      << static_cast<std::uint32_t>(time.GetSeconds()) << static_cast<std::uint8_t>(pointType);
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

void CourseLimits_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::array<std::uint32_t, 4> values{};
  for (std::uint32_t& value : values) in >> value;
  CheckRead(in, frame);
  limits = values;
}

iol::Frame_t CourseLimits_t::Write() const {
  iol::FrameStream_t out;
  for (std::uint32_t value : limits) out << value;
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

void UserProfile_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  // Each activity takes 268 bytes: 5 heart rate zones of 4, 10 speed zones of 24, and 8 for gear
  // weight, maximum heart rate and three dropped bytes. Three activities and the 9 closing bytes
  // make 813.
  std::array<Activity_t, 3> newActivities{};
  for (Activity_t& activity : newActivities) {
    for (auto& zone : activity.heartRateZones) {
      std::uint16_t unused = 0;
      in >> zone[0] >> zone[1] >> unused;
    }
    for (auto& zone : activity.speedZones) {
      in >> zone.low >> zone.high;
      zone.name = ReadFixedText(in, kZoneNameWidth);
      // Checked per zone, so a short frame stops at the zone where it ends.
      CheckRead(in, frame);
    }
    std::uint8_t unused[3] = {};
    in >> activity.gearWeight >> activity.maximumHeartRate >> unused[0] >> unused[1] >> unused[2];
  }
  CheckRead(in, frame);
  float newWeight = 0;
  std::uint16_t year = 0;
  std::uint8_t month = 0, day = 0, newGender = 0;
  in >> newWeight >> year >> month >> day >> newGender;
  CheckRead(in, frame);
  FailIf(newGender >= 2, frame);
  activities = newActivities;
  weight = newWeight;
  birthYear = year;
  birthMonth = month;
  birthDay = day;
  gender = newGender;
}

iol::Frame_t UserProfile_t::Write() const {
  iol::FrameStream_t out;
  for (const Activity_t& activity : activities) {
    for (const auto& zone : activity.heartRateZones) out << zone[0] << zone[1] << static_cast<std::uint16_t>(0);
    for (const auto& zone : activity.speedZones) {
      out << zone.low << zone.high;
      WriteFixedText(out, zone.name, kZoneNameWidth);
    }
    out << activity.gearWeight << activity.maximumHeartRate << static_cast<std::uint8_t>(0)
        << static_cast<std::uint8_t>(0) << static_cast<std::uint8_t>(0);
  }
  // Apart from gender, these members go out at their own width, so changing a member's type
  // changes the record.
  out << weight << birthYear << birthMonth << birthDay << static_cast<std::uint8_t>(gender);
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

}  // namespace ftx
