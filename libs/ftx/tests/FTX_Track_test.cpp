/*
 * Checks how trackpoint, lap and track header records are read from frames, and which of them can
 * be written. The builders produce complete bodies in which the fields under test are parameters
 * and the optional ones hold their "absent" markers. Tests read a good frame first and then a bad
 * one into the same record, so the values left afterwards show whether a failed Read changed
 * anything. Bad content is expected as iol::BadFrame_t, while a wrong packet id or an unsupported
 * Write is expected as glo::Assert_t.
 */
#include <gtest/gtest.h>

#include "ftx/FTX_Track.h"
#include "ftx/tests/FTX_TestBytes.h"
#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

using ftxtest::Bytes_t;
using ftxtest::kDay;

namespace {

constexpr std::uint32_t kNoCoord = 0x7FFFFFFF;

// 24 bytes. 1.0e25 marks altitude and distance as absent, and the four last bytes are heart rate
// (0 reads as unset), cadence, sensor and a zero.
Bytes_t D304Bytes(std::uint32_t lat, std::uint32_t lon, std::uint32_t time) {
  Bytes_t b;
  b.U32(lat).U32(lon).U32(time).F32(1.0e25f).F32(1.0e25f).U8(0).U8(255).U8(0).U8(0);
  return b;
}

// The begin position is absent and the end position valid, so a test can tell the two apart. This
// layout has no cadence byte, and the lap then reports 255.
Bytes_t D1001Bytes(std::uint32_t total, float maximumSpeed, std::uint8_t intensity) {
  Bytes_t b;
  b.U32(7).U32(kDay).U32(total).F32(1000.0f).F32(maximumSpeed).U32(kNoCoord).U32(kNoCoord).U32(1 << 29).U32(1 << 28);
  b.U16(55).U8(120).U8(170).U8(intensity);
  return b;
}

// Unlike the D1001 layout this one starts with a 16-bit lap index and carries a cadence, here 90,
// just before the trigger byte.
Bytes_t D1011Bytes(std::uint8_t trigger) {
  Bytes_t b;
  b.U16(3).U16(0).U32(kDay).U32(12345).F32(500.0f).F32(4.0f).U32(kNoCoord).U32(kNoCoord).U32(kNoCoord).U32(kNoCoord);
  b.U16(10).U8(0).U8(0).U8(0).U8(90).U8(trigger);
  return b;
}

}  // namespace

TEST(FitnessTrackpoints, AD304PointWithOnlyATimeReadsAndWritesBackTheSame24Bytes) {
  const Bytes_t bytes = D304Bytes(kNoCoord, kNoCoord, kDay);
  ftx::D304Trackpoint_t record;
  record.Read(bytes.Frame(34));
  EXPECT_FALSE(record.point.position.IsSet());
  EXPECT_FALSE(record.point.altitude.IsSet());
  EXPECT_FALSE(record.point.distance.IsSet());
  EXPECT_FALSE(record.point.heartRate.IsSet());
  EXPECT_EQ(record.point.cadence, 255);
  EXPECT_EQ(record.point.sensor, 0);
  EXPECT_EQ(record.Write().GetData(), bytes.Get());
  EXPECT_EQ(record.Write().GetData().size(), 24u);
}

// One marker coordinate is enough to drop the whole position, but the fields after it must still
// be read.
TEST(FitnessTrackpoints, AMarkerLatitudeWithAValidLongitudeHasNoPositionAndNoError) {
  Bytes_t d301;
  d301.U32(kNoCoord).U32(1 << 28).U32(kDay).F32(10.0f).F32(0.0f).U8(0);
  ftx::D301Trackpoint_t a;
  a.Read(d301.Frame(34));
  EXPECT_FALSE(a.point.position.IsSet());
  ASSERT_TRUE(a.point.altitude.IsSet());
  EXPECT_DOUBLE_EQ(a.point.altitude.Get(), 10.0);

  Bytes_t d303;
  d303.U32(kNoCoord).U32(1 << 28).U32(kDay).F32(10.0f).U8(80);
  ftx::D303Trackpoint_t b;
  b.Read(d303.Frame(34));
  EXPECT_FALSE(b.point.position.IsSet());
  ASSERT_TRUE(b.point.heartRate.IsSet());
  EXPECT_EQ(b.point.heartRate.Get(), 80);
  // The D303 bytes hold no sensor value; the record reports 2 for it, as distinct from the 0 or 1
  // a D304 point can carry.
  EXPECT_EQ(b.point.sensor, 2);
}

TEST(FitnessTrackpoints, ATimeOfNoneIsABadFrameForEveryPointType) {
  for (std::uint32_t time : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    // Adds the time to any failure message, since the same three checks run for each value.
    SCOPED_TRACE(time);
    Bytes_t d301;
    d301.U32(0).U32(0).U32(time).F32(0).F32(0).U8(0);
    Bytes_t d303;
    d303.U32(0).U32(0).U32(time).F32(0).U8(0);
    ftx::D301Trackpoint_t a;
    ftx::D303Trackpoint_t b;
    ftx::D304Trackpoint_t c;
    EXPECT_THROW(a.Read(d301.Frame(34)), iol::BadFrame_t);
    EXPECT_THROW(b.Read(d303.Frame(34)), iol::BadFrame_t);
    EXPECT_THROW(c.Read(D304Bytes(0, 0, time).Frame(34)), iol::BadFrame_t);
  }
}

TEST(FitnessTrackpoints, A21ByteD301ReadsAndA20ByteOneIsABadFrameThatKeepsThePoint) {
  Bytes_t whole;
  whole.U32(1 << 29).U32(1 << 28).U32(kDay).F32(1.0e25f).F32(0).U8(1);
  ftx::D301Trackpoint_t record;
  record.Read(whole.Frame(34));
  ASSERT_TRUE(record.point.position.IsSet());
  EXPECT_EQ(record.point.position.Get().GetLatitude(), 1 << 29);
  EXPECT_FALSE(record.point.altitude.IsSet());
  Bytes_t shorter = whole;
  shorter.Drop(1);
  EXPECT_THROW(record.Read(shorter.Frame(34)), iol::BadFrame_t);
  // The position from the 21-byte read is still there, so the 20-byte frame did not clear the
  // point.
  EXPECT_TRUE(record.point.position.IsSet());
}

TEST(FitnessTrackpoints, SensorTwoIsWrittenAsZeroAndOneAsOne) {
  ftx::Trackpoint_t point;
  point.time = glo::Time_t(2000, 1, 1, 0, 0, 0);
  for (auto [sensor, byte] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{0, 0}}) {
    point.sensor = sensor;
    const iol::Frame_t frame = ftx::D304Trackpoint_t(1065, point).Write();
    EXPECT_EQ(frame.GetPacketId(), 1065);
    ASSERT_EQ(frame.GetData().size(), 24u);
    // Offset 22 comes after the 20 bytes of 32-bit fields, the heart rate and the cadence. Sensor
    // 2 has no byte value of its own and goes out as 0.
    EXPECT_EQ(frame.GetData()[22], byte) << sensor;
  }
}

TEST(FitnessTrackpoints, OnlyTheD304PointIsWrittenAndAnotherIdIsAProgramFault) {
  ftx::D301Trackpoint_t d301;
  ftx::D303Trackpoint_t d303;
  EXPECT_THROW(d301.Write(), glo::Assert_t);
  EXPECT_THROW(d303.Write(), glo::Assert_t);
  ftx::D304Trackpoint_t d304;
  // The body is valid and only the id differs, so the exception type separates a caller's mistake
  // from bad data.
  EXPECT_THROW(d304.Read(D304Bytes(0, 0, kDay).Frame(35)), glo::Assert_t);
}

TEST(FitnessLaps, D1001IntensityOneReadsTwoIsABadFrame) {
  ftx::D1001Lap_t record;
  record.Read(D1001Bytes(100, 3.5f, 1).Frame(149));
  EXPECT_EQ(record.lap.intensity, 1);
  EXPECT_EQ(record.lapIndex, 7u);
  EXPECT_FALSE(record.lap.begin.IsSet());
  ASSERT_TRUE(record.lap.end.IsSet());
  EXPECT_EQ(record.lap.calories, 55);
  EXPECT_EQ(record.lap.cadence, 255);
  EXPECT_THROW(record.Read(D1001Bytes(200, 3.5f, 2).Frame(149)), iol::BadFrame_t);
  // 100 hundredths gave 1.0 s. A rejected read that had already stored its total of 200 would show
  // 2.0 here.
  EXPECT_DOUBLE_EQ(record.lap.totalTime, 1.0);
}

TEST(FitnessLaps, D1011TriggerMethodFourReadsFiveIsABadFrame) {
  ftx::D1011Lap_t record;
  record.Read(D1011Bytes(4).Frame(149));
  EXPECT_EQ(record.lap.triggerMethod, 4);
  EXPECT_EQ(record.lap.cadence, 90);
  EXPECT_EQ(record.lapIndex, 3);
  EXPECT_FALSE(record.lap.averageHeartRate.IsSet());
  EXPECT_NEAR(record.lap.totalTime, 123.45, 1e-9);
  EXPECT_THROW(record.Read(D1011Bytes(5).Frame(149)), iol::BadFrame_t);
  EXPECT_EQ(record.lap.triggerMethod, 4);
}

TEST(FitnessLaps, ATotalTimeOfAllOnesIsUnsignedAndAMaximumSpeedOfTheMarkerStaysPresent) {
  ftx::D1001Lap_t record;
  record.Read(D1001Bytes(0xFFFFFFFF, 1.0e25f, 0).Frame(149));
  // 0xFFFFFFFF is 4294967295 hundredths; taken as a signed number it would come out as -0.01 s.
  EXPECT_NEAR(record.lap.totalTime, 42949672.95, 1e-6);
  ASSERT_TRUE(record.lap.maximumSpeed.IsSet());
  // The same 1.0e25 that makes an altitude absent is kept here as an ordinary value.
  EXPECT_EQ(record.lap.maximumSpeed.Get(), 1.0e25f);
}

TEST(FitnessLaps, D906CarriesItsTrackIndexAndALapWithoutStartTimeIsBad) {
  Bytes_t b;
  // A 32-bit start time comes first and the track index is the last byte but one. There is no
  // maximum speed in this layout, so that field stays unset.
  b.U32(kDay).U32(6000).F32(1500.0f).U32(1 << 29).U32(1 << 28).U32(kNoCoord).U32(kNoCoord).U16(80).U8(254).U8(0);
  ftx::D906Lap_t record;
  record.Read(b.Frame(149));
  EXPECT_EQ(record.trackIndex, 254);
  EXPECT_DOUBLE_EQ(record.lap.totalTime, 60.0);
  EXPECT_TRUE(record.lap.begin.IsSet());
  EXPECT_FALSE(record.lap.maximumSpeed.IsSet());
  Bytes_t noTime;
  noTime.U32(0);
  EXPECT_THROW(record.Read(noTime.Frame(149)), iol::BadFrame_t);
  Bytes_t shorter = b;
  shorter.Drop(1);
  EXPECT_THROW(record.Read(shorter.Frame(149)), iol::BadFrame_t);
  EXPECT_THROW(record.Write(), glo::Assert_t);
}

TEST(FitnessTrackHeaders, ReadAndWriteTheirIndex) {
  ftx::TrackHeader_t header(1064, 513);
  const iol::Frame_t frame = header.Write();
  // 513 is 0x0201, so the low byte 1 comes first.
  EXPECT_EQ(frame.GetData(), (std::vector<std::uint8_t>{1, 2}));
  ftx::TrackHeader_t back(1064);
  back.Read(frame);
  EXPECT_EQ(back.index, 513);
  EXPECT_THROW(back.Read(iol::Frame_t(1064, std::vector<std::uint8_t>{1})), iol::BadFrame_t);
}
