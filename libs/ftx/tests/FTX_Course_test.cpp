/*
 * Checks the course point, course lap, course and user profile records against byte images built
 * by hand. The builders lay out one body each and leave the type, intensity or gender byte open,
 * so a test can set it to an accepted value or to the one just past it. A test wraps the body in a
 * frame with the record's packet id, reads it, and compares the fields or the bytes written back.
 * The point and profile tests also look at a field after a rejected frame, since a failed Read has
 * to keep the earlier values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ftx/FTX_Course.h"
#include "ftx/tests/FTX_TestBytes.h"
#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

using ftxtest::Bytes_t;

namespace {

Bytes_t CoursePointBytes(const std::string& name, std::uint8_t type) {
  Bytes_t b;
  b.Text(name, 11).U8(0).U16(2).U16(0).U32(1500000000).U8(type);
  return b;
}

// 32 bytes. The four 0x7FFFFFFF words mark the begin and end positions as absent; the last four
// bytes are an average heart rate of 0, which reads as unset, a maximum of 150, the intensity and
// 255.
Bytes_t CourseLapBytes(std::uint8_t intensity) {
  Bytes_t b;
  b.U16(1).U16(2).U32(6000).F32(800.0f).U32(0x7FFFFFFF).U32(0x7FFFFFFF).U32(0x7FFFFFFF).U32(0x7FFFFFFF);
  b.U8(0).U8(150).U8(intensity).U8(255);
  return b;
}

// Each of the three activities takes 5 * 4 + 10 * 24 + 8 = 268 bytes, 804 together, and the 9
// closing bytes bring the body to 813.
Bytes_t ProfileBytes(std::uint8_t gender) {
  Bytes_t b;
  for (int a = 0; a < 3; ++a) {
    for (int z = 0; z < 5; ++z) b.U8(100 + z).U8(110 + z).U16(0);
    for (int z = 0; z < 10; ++z) b.F32(1.0f * z).F32(2.0f * z).Text("ZONE", 16);
    b.F32(2.5f).U8(190).Zeros(3);
  }
  b.F32(70.5f).U16(1980).U8(6).U8(15).U8(gender);
  return b;
}

}  // namespace

TEST(FitnessCourses, CoursePointTypesAndTheir21Bytes) {
  ftx::CoursePoint_t point;
  const Bytes_t bytes = CoursePointBytes("SUMMIT", 15);
  point.Read(bytes.Frame(1063));
  EXPECT_EQ(point.pointType, 15);
  EXPECT_EQ(point.courseIndex, 2u);
  EXPECT_EQ(point.time.GetSeconds(), 1500000000);
  EXPECT_EQ(point.Write().GetData(), bytes.Get());
  // Type 16 is one past the accepted 15. The name still being SUMMIT shows that the failed read
  // stored nothing of X.
  EXPECT_THROW(point.Read(CoursePointBytes("X", 16).Frame(1063)), iol::BadFrame_t);
  EXPECT_EQ(point.name, "SUMMIT");
}

TEST(FitnessCourses, AnElevenByteNameWithoutNulReadsWholeAndIsWrittenAsTenAndANul) {
  ftx::CoursePoint_t point;
  point.Read(CoursePointBytes("ABCDEFGHIJK", 0).Frame(1063));
  EXPECT_EQ(point.name, "ABCDEFGHIJK");
  const std::vector<std::uint8_t> written = point.Write().GetData();
  EXPECT_EQ(std::string(written.begin(), written.begin() + 11), std::string("ABCDEFGHIJ") + '\0');
}

TEST(FitnessCourses, ACourseLapIsWrittenInHundredthsAndItsChecks) {
  ftx::CourseLap_t lap;
  lap.totalTime = 12.345;
  const iol::Frame_t frame = ftx::D1007CourseLap_t(1, 2, lap).Write();
  ASSERT_EQ(frame.GetData().size(), 32u);
  const auto& d = frame.GetData();
  // The count follows two 16-bit indices, so it starts at offset 4, low byte first. 12.345 s is
  // cut to 1234 hundredths, not rounded up.
  EXPECT_EQ(d[4] | (d[5] << 8) | (d[6] << 16) | (d[7] << 24), 1234);

  ftx::D1007CourseLap_t record;
  record.Read(CourseLapBytes(1).Frame(1062));
  EXPECT_FALSE(record.lap.begin.IsSet());
  EXPECT_FALSE(record.lap.end.IsSet());
  EXPECT_FALSE(record.lap.averageHeartRate.IsSet());
  EXPECT_EQ(record.lap.maximumHeartRate.Get(), 150);
  EXPECT_EQ(record.lapIndex, 2u);
  EXPECT_DOUBLE_EQ(record.lap.totalTime, 60.0);
  EXPECT_THROW(record.Read(CourseLapBytes(2).Frame(1062)), iol::BadFrame_t);
}

// A lap read from a unit and written back carries the count it came with,
// over the whole 32-bit range; 105885 hundredths once went back as 105884.
TEST(FitnessCourses, ACourseLapReadAndWrittenBackKeepsItsCountOfHundredths) {
  // Small counts are tried without gaps up to 100000, a stride of 104729 samples the rest, and the
  // upper end is added by hand.
  std::vector<std::uint32_t> counts;
  for (std::uint32_t n = 0; n <= 100000; ++n) counts.push_back(n);
  // The counter has 64 bits because a 32-bit one could never exceed 0xFFFFFFFF and the loop would
  // not end.
  for (std::uint64_t n = 100001; n <= 0xFFFFFFFFull; n += 104729) counts.push_back(static_cast<std::uint32_t>(n));
  for (std::uint32_t n : {105885u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) counts.push_back(n);
  std::size_t changed = 0;
  std::uint32_t first = 0;
  for (std::uint32_t count : counts) {
    Bytes_t b;
    b.U16(1).U16(2).U32(count).F32(800.0f).U32(0x7FFFFFFF).U32(0x7FFFFFFF).U32(0x7FFFFFFF).U32(0x7FFFFFFF);
    b.U8(0).U8(150).U8(0).U8(255);
    ftx::D1007CourseLap_t record;
    record.Read(b.Frame(1062));
    // The increment runs only on a mismatch, and testing its old value keeps the first failing
    // count for the message.
    if (record.Write().GetData() != b.Get() && changed++ == 0) first = count;
  }
  EXPECT_EQ(changed, 0u) << "of " << counts.size() << " counts, first " << first;

  // A time between two hundredths still goes down to the one below.
  for (const auto& [seconds, count] : std::vector<std::pair<double, std::uint32_t>>{
           {12.345, 1234}, {0.019, 1}, {59.999, 5999}, {1058.849, 105884}}) {
    ftx::CourseLap_t lap;
    lap.totalTime = seconds;
    const auto d = ftx::D1007CourseLap_t(1, 2, lap).Write().GetData();
    EXPECT_EQ(static_cast<std::uint32_t>(d[4] | (d[5] << 8) | (d[6] << 16) | (d[7] << 24)), count) << seconds;
  }
}

TEST(FitnessCourses, TheCourseRecordRoundTripsItsThreeFields) {
  ftx::CoursePacket_t course;
  course.courseIndex = 3;
  course.name = "LOOP";
  course.trackIndex = 9;
  const iol::Frame_t frame = course.Write();
  EXPECT_EQ(frame.GetData().size(), 22u);
  ftx::CoursePacket_t back;
  back.Read(frame);
  EXPECT_EQ(back.courseIndex, 3u);
  EXPECT_EQ(back.name, "LOOP");
  EXPECT_EQ(back.trackIndex, 9u);
  // 21 bytes is one short of the 22 that Write produces.
  EXPECT_THROW(back.Read(iol::Frame_t(1061, std::vector<std::uint8_t>(21))), iol::BadFrame_t);
}

TEST(FitnessProfile, GenderAndLength) {
  ftx::UserProfile_t profile;
  const Bytes_t bytes = ProfileBytes(1);
  ASSERT_EQ(bytes.Get().size(), 813u);
  profile.Read(bytes.Frame(993));
  EXPECT_EQ(profile.gender, 1);
  EXPECT_EQ(profile.birthYear, 1980);
  EXPECT_EQ(profile.activities[2].maximumHeartRate, 190);
  EXPECT_EQ(profile.activities[1].speedZones[9].name, "ZONE");
  EXPECT_EQ(profile.Write().GetData(), bytes.Get());
  EXPECT_THROW(profile.Read(ProfileBytes(2).Frame(993)), iol::BadFrame_t);
  Bytes_t shorter = bytes;
  shorter.Drop(1);
  EXPECT_THROW(profile.Read(shorter.Frame(993)), iol::BadFrame_t);
  EXPECT_EQ(profile.gender, 1);
}
