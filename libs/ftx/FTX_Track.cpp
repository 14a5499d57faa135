/*
 * Decodes several track point and lap layouts into the common Trackpoint_t and Lap_t, and handles
 * the track header that carries an index. Each point or lap Read fills a fresh value, checks it
 * and then replaces the old one whole, so fields a layout lacks hold their defaults and not what
 * an earlier frame gave. Markers for missing data become unset optionals on the way in. Of the
 * points and laps, D304 alone can be written; the others assert.
 */
#include "ftx/FTX_Track.h"

#include "glo/GLO_Exception.h"

namespace ftx {

namespace {

// The marker is matched as a float, before widening: 1.0e25f turned into a double is not equal to
// the double 1.0e25.
glo::Optional_t<double> AltitudeOf(float value) {
  if (value == kNoValue) return {};
  return static_cast<double>(value);
}

// The begin and end positions, calories and what follows them differ per
// lap type; the start of a lap's remaining fields is shared.
void ReadLapPositions(bin::istream& in, Lap_t& lap) {
  // The stream is not checked here; each caller runs CheckRead before it keeps the lap.
  std::int32_t lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  in >> lat1 >> lon1 >> lat2 >> lon2;
  lap.begin = MakePosition(lat1, lon1, true);
  lap.end = MakePosition(lat2, lon2, true);
}

}  // namespace

iol::Frame_t ReadOnlyTrackpoint_t::Write() const {
  // The frame with just the id is returned if the assertion comes back. A point type that can be
  // sent overrides Write with its own layout, as D304Trackpoint_t does.
  glo::Assert(false, __FILE__, __LINE__);
  return iol::Frame_t(m_packetId);
}

D301Trackpoint_t::D301Trackpoint_t() : ReadOnlyTrackpoint_t(kTrackpointId) {}

D301Trackpoint_t::D301Trackpoint_t(const glo::Time_t& time, const geo::Position_t& position)
    : ReadOnlyTrackpoint_t(kTrackpointId) {
  point.time = time;
  point.position = position;
  point.altitude = position.GetAltitude();
}

void D301Trackpoint_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::int32_t latitude = 0, longitude = 0;
  std::uint32_t time = 0;
  // Depth and the new-track flag are read so that a frame too short for them fails CheckRead;
  // neither is kept.
  float altitude = 0, depth = 0;
  std::uint8_t newTrack = 0;
  in >> latitude >> longitude >> time >> altitude >> depth >> newTrack;
  CheckRead(in, frame);
  Trackpoint_t value;
  value.time = ReadDeviceTime(time, frame);
  // With skipMarker false the pair 0x7FFFFFFF, 0x7FFFFFFF gets no special treatment: the position
  // is unset only when geo::Position_t throws glo::OutOfRange_t for the values.
  value.position = MakePosition(latitude, longitude, false);
  value.altitude = AltitudeOf(altitude);
  point = value;
}

D303Trackpoint_t::D303Trackpoint_t() : ReadOnlyTrackpoint_t(kTrackpointId) {}

void D303Trackpoint_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::int32_t latitude = 0, longitude = 0;
  std::uint32_t time = 0;
  float altitude = 0;
  std::uint8_t heartRate = 0;
  in >> latitude >> longitude >> time >> altitude >> heartRate;
  CheckRead(in, frame);
  Trackpoint_t value;
  value.time = ReadDeviceTime(time, frame);
  value.position = MakePosition(latitude, longitude, true);
  value.altitude = AltitudeOf(altitude);
  value.heartRate = FromByte(heartRate);
  point = value;
}

void D304Trackpoint_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::int32_t latitude = 0, longitude = 0;
  std::uint32_t time = 0;
  float altitude = 0, distance = 0;
  std::uint8_t heartRate = 0, cadence = 0, sensor = 0;
  in >> latitude >> longitude >> time >> altitude >> distance >> heartRate >> cadence >> sensor;
  CheckRead(in, frame);
  Trackpoint_t value;
  value.time = ReadDeviceTime(time, frame);
  value.position = MakePosition(latitude, longitude, true);
  value.altitude = AltitudeOf(altitude);
  value.distance = FromWireValue(distance);
  value.heartRate = FromByte(heartRate);
  value.cadence = cadence;
  // A nonzero byte counts as present, so 7 is held as 1, and this layout never yields 2.
  value.sensor = sensor != 0 ? 1 : 0;
  point = value;
}

iol::Frame_t D304Trackpoint_t::Write() const {
  iol::FrameStream_t out;
  WritePosition(out, point.position);
  const float altitude = point.altitude.IsSet() ? static_cast<float>(point.altitude.Get()) : kNoValue;
  // A sensor of 2, as D301 and D303 points have, is sent as 0 and would read back as absent.
  // WriteDeviceTime throws for a time before the device epoch, so such a point gives no frame. The
  // last 0 is the pad byte that brings the record to 24.
  out << WriteDeviceTime(point.time) << altitude << ToWireValue(point.distance) << ToByte(point.heartRate)
      << point.cadence << static_cast<std::uint8_t>(point.sensor == 1 ? 1 : 0) << static_cast<std::uint8_t>(0);
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

void TrackHeader_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::uint16_t value = 0;
  in >> value;
  CheckRead(in, frame);
  index = value;
}

iol::Frame_t TrackHeader_t::Write() const {
  iol::FrameStream_t out;
  out << index;
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

iol::Frame_t ReadOnlyLap_t::Write() const {
  glo::Assert(false, __FILE__, __LINE__);
  return iol::Frame_t(m_packetId);
}

void D906Lap_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::uint32_t start = 0, total = 0;
  in >> start;
  // The start is checked on its own first, so that ReadDeviceTime is not given a value the stream
  // failed to deliver.
  CheckRead(in, frame);
  Lap_t value;
  value.startTime = ReadDeviceTime(start, frame);
  std::uint8_t track = 0, unused = 0;
  in >> total >> value.totalDistance;
  ReadLapPositions(in, value);
  in >> value.calories >> track >> unused;
  CheckRead(in, frame);
  value.totalTime = FromHundredths(total);
  lap = value;
  trackIndex = track;
}

void D1001Lap_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::uint32_t index = 0, start = 0, total = 0;
  in >> index >> start;
  CheckRead(in, frame);
  Lap_t value;
  value.startTime = ReadDeviceTime(start, frame);
  float maximumSpeed = 0;
  std::uint8_t average = 0, maximum = 0, intensity = 0;
  in >> total >> value.totalDistance >> maximumSpeed;
  ReadLapPositions(in, value);
  in >> value.calories >> average >> maximum >> intensity;
  CheckRead(in, frame);
  FailIf(intensity >= 2, frame);
  value.totalTime = FromHundredths(total);
  // No marker is tested for the maximum speed, so the optional is set for each lap of this layout,
  // 0 included; D906 leaves it unset.
  value.maximumSpeed = maximumSpeed;
  value.averageHeartRate = FromByte(average);
  value.maximumHeartRate = FromByte(maximum);
  value.intensity = intensity;
  lap = value;
  lapIndex = index;
}

void D1011Lap_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::uint16_t index = 0, unused = 0;
  std::uint32_t start = 0, total = 0;
  in >> index >> unused >> start;
  CheckRead(in, frame);
  Lap_t value;
  value.startTime = ReadDeviceTime(start, frame);
  float maximumSpeed = 0;
  std::uint8_t average = 0, maximum = 0, intensity = 0, cadence = 0, trigger = 0;
  in >> total >> value.totalDistance >> maximumSpeed;
  ReadLapPositions(in, value);
  in >> value.calories >> average >> maximum >> intensity >> cadence >> trigger;
  CheckRead(in, frame);
  FailIf(intensity >= 2, frame);
  // Trigger methods run from 0 to 4. Like the intensity test, this comes before the lap is
  // replaced, so a refused frame keeps the previous lap and index.
  FailIf(trigger >= 5, frame);
  value.totalTime = FromHundredths(total);
  value.maximumSpeed = maximumSpeed;
  value.averageHeartRate = FromByte(average);
  value.maximumHeartRate = FromByte(maximum);
  value.intensity = intensity;
  value.cadence = cadence;
  value.triggerMethod = trigger;
  lap = value;
  lapIndex = index;
}

}  // namespace ftx
