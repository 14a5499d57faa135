#include "devsim/DevSimFitness.h"

#include <utility>

#include "devsim/DevSimPackets.h"
#include "devsim/DevSimReceiver.h"

namespace devsim {

namespace {

void AppendText(Bytes& b, const std::string& text, std::size_t width) {
  Bytes field = text.substr(0, width);
  field.resize(width, '\0');
  b += field;
}

void AppendPosition(Bytes& b, std::int32_t lat, std::int32_t lon) {
  Append32(b, static_cast<std::uint32_t>(lat));
  Append32(b, static_cast<std::uint32_t>(lon));
}

void AppendRunTail(Bytes& b, const FitRun& r) {
  Append32(b, r.quickTime);
  AppendFloat(b, r.quickDistance);
}

// What D1001 and D1011 share after their lap index.
void AppendNewerLap(Bytes& b, const FitLap& l) {
  Append32(b, l.start);
  Append32(b, l.total);
  AppendFloat(b, l.distance);
  AppendFloat(b, l.maxSpeed);
  AppendPosition(b, l.beginLat, l.beginLon);
  AppendPosition(b, l.endLat, l.endLon);
  Append16(b, l.calories);
  Append8(b, l.avgHeart);
  Append8(b, l.maxHeart);
  Append8(b, l.intensity);
}

// The three 32-bit indexes, sport and program of D1000 and D1010.
void AppendWideRunHead(Bytes& b, const FitRun& r) {
  Append32(b, r.track);
  Append32(b, r.firstLap);
  Append32(b, r.lastLap);
  Append8(b, r.sport);
  Append8(b, r.program);
}

Packet Record(std::uint16_t id, Bytes data) { return Packet{id, std::move(data)}; }

// Device seconds of the fixture's first lap: 2021-09-08 01:46:40 UTC.
constexpr std::uint32_t kStart = 1000000000;
// Semicircles of a point near 45 N, 7 E and a step of about 110 m north.
constexpr std::int32_t kLat = 536870912;  // 45 degrees
constexpr std::int32_t kLon = 83513254;   // about 7 degrees
constexpr std::int32_t kStep = 11930;     // 0.001 degrees

FitPoint FixturePoint(int n, bool withExtras) {
  FitPoint p;
  p.lat = kLat + n * kStep;
  p.lon = kLon;
  p.time = kStart + static_cast<std::uint32_t>(n) * 10;
  p.altitude = 100.0f + static_cast<float>(n);
  if (withExtras) {
    p.distance = 110.0f * static_cast<float>(n);
    p.heartRate = static_cast<std::uint8_t>(120 + n);
    p.cadence = static_cast<std::uint8_t>(80 + n);
    p.sensor = 1;
  } else {
    p.heartRate = static_cast<std::uint8_t>(120 + n);
  }
  return p;
}

FitLap FixtureLap(int n) {
  FitLap l;
  l.index = static_cast<std::uint32_t>(n);
  l.start = kStart + static_cast<std::uint32_t>(n) * 600;
  l.total = 60000 + static_cast<std::uint32_t>(n);
  l.distance = 1000.0f + static_cast<float>(n);
  l.maxSpeed = 4.5f;
  l.beginLat = kLat;
  l.beginLon = kLon;
  l.endLat = kLat + kStep;
  l.endLon = kLon;
  l.calories = static_cast<std::uint16_t>(50 + n);
  l.avgHeart = 140;
  l.maxHeart = 170;
  l.cadence = 85;
  l.trigger = 1;
  return l;
}

void LoadFixture(Receiver& r, const std::string& kind) {
  // Tracks 0 (points 0 and 1) and 1 (point 2).
  std::vector<Packet> tracks;
  const bool d304 = kind == "other";
  auto point = [&](int n) {
    const FitPoint p = FixturePoint(n, d304);
    return Record(kTrackPoint, kind == "lap" ? EncodeD301(p) : kind == "other" ? EncodeD304(p) : EncodeD303(p));
  };
  tracks.push_back(Record(kTrackHeader, EncodeTrackIndex(0)));
  tracks.push_back(point(0));
  tracks.push_back(point(1));
  tracks.push_back(Record(kTrackHeader, EncodeTrackIndex(1)));
  tracks.push_back(point(2));
  r.SetRecords("tracks", tracks);

  std::vector<Packet> laps;
  std::vector<Packet> runs;
  if (kind == "lap") {
    const std::uint8_t trackOf[] = {255, 0, 255, 1};
    for (int n = 0; n < 4; ++n) {
      FitLap l = FixtureLap(n);
      l.track = trackOf[n];
      laps.push_back(Record(kLapRecord, EncodeD906(l)));
    }
  } else {
    for (int n = 0; n < 4; ++n)
      laps.push_back(Record(kLapRecord, kind == "other" ? EncodeD1011(FixtureLap(n)) : EncodeD1001(FixtureLap(n))));
    for (std::uint32_t n = 0; n < 2; ++n) {
      FitRun run;
      run.track = n;
      run.firstLap = 2 * n;
      run.lastLap = 2 * n + 1;
      run.sport = static_cast<std::uint8_t>(n);
      run.program = kind == "other" ? 4 : 1;
      // Where D1000 has an unused byte: a unit read with the wrong record
      // shows.
      run.multisport = kind == "run" ? 0 : 1;
      run.quickTime = 1800;
      run.quickDistance = 5000.0f;
      Bytes data = kind == "other" ? EncodeD1009(run) : kind == "run-d1010" ? EncodeD1010(run) : EncodeD1000(run);
      runs.push_back(Record(kRunRecord, data));
    }
  }
  r.SetRecords("fitness/laps", laps);
  r.SetRecords("fitness/runs", runs);

  r.SetRecords("fitness/workouts", {Record(kWorkoutRecord, EncodeWorkout("INTERVALS", 0, {"WARM", "FAST", "COOL"})),
                                    Record(kWorkoutRecord, EncodeWorkout("EASY", 1, {"JOG"}))});
  r.SetRecords("fitness/occurrences", {Record(kOccurrenceRecord, EncodeOccurrence("EASY", 7000)),
                                       Record(kOccurrenceRecord, EncodeOccurrence("INTERVALS", 7002))});
  r.SetRecords("fitness/courses", {Record(kCourseRecord, EncodeCourse(0, "RIVER LOOP", 0)),
                                   Record(kCourseRecord, EncodeCourse(1, "HILL", 1))});
  r.SetRecords("fitness/course-laps", {Record(kCourseLapRecord, EncodeCourseLap(0, 0, 123456, 2500.0f)),
                                       Record(kCourseLapRecord, EncodeCourseLap(1, 0, 6000, 400.0f))});
  std::vector<Packet> courseTracks;
  courseTracks.push_back(Record(kCourseTrackHeader, EncodeTrackIndex(0)));
  courseTracks.push_back(Record(kCourseTrackPoint, EncodeD304(FixturePoint(0, true))));
  courseTracks.push_back(Record(kCourseTrackPoint, EncodeD304(FixturePoint(1, true))));
  courseTracks.push_back(Record(kCourseTrackHeader, EncodeTrackIndex(1)));
  courseTracks.push_back(Record(kCourseTrackPoint, EncodeD304(FixturePoint(2, true))));
  r.SetRecords("fitness/course-tracks", courseTracks);
  r.SetRecords("fitness/course-points",
               {Record(kCoursePointRecord, EncodeCoursePoint("BRIDGE", 0, 1631066000, 3)),
                Record(kCoursePointRecord, EncodeCoursePoint("SUMMIT", 1, 1631067000, 15))});
  r.SetRecords("fitness/profile", {Record(kUserProfileRecord, EncodeUserProfile(3, 1))});
  r.SetRecords("fitness/workout-limits", {Record(kWorkoutLimitsRecord, EncodeLimits({100, 20, 50}))});
  r.SetRecords("fitness/course-limits", {Record(kCourseLimitsRecord, EncodeLimits({50, 300, 1000, 100}))});
}

// The single-record answers: the store's first record, or nothing.
void AnswerWithFirst(Receiver& r, const std::string& store) {
  const std::vector<Packet> records = r.Records(store);
  if (!records.empty()) r.Send(records.front().id, records.front().data);
}

}  // namespace

Bytes EncodeD301(const FitPoint& p) {
  Bytes b;
  AppendPosition(b, p.lat, p.lon);
  Append32(b, p.time);
  AppendFloat(b, p.altitude);
  AppendFloat(b, 0.0f);
  Append8(b, 0);
  return b;
}

Bytes EncodeD303(const FitPoint& p) {
  Bytes b;
  AppendPosition(b, p.lat, p.lon);
  Append32(b, p.time);
  AppendFloat(b, p.altitude);
  Append8(b, p.heartRate);
  return b;
}

Bytes EncodeD304(const FitPoint& p) {
  Bytes b;
  AppendPosition(b, p.lat, p.lon);
  Append32(b, p.time);
  AppendFloat(b, p.altitude);
  AppendFloat(b, p.distance);
  Append8(b, p.heartRate);
  Append8(b, p.cadence);
  Append8(b, p.sensor);
  Append8(b, 0);
  return b;
}

Bytes EncodeD906(const FitLap& l) {
  Bytes b;
  Append32(b, l.start);
  Append32(b, l.total);
  AppendFloat(b, l.distance);
  AppendPosition(b, l.beginLat, l.beginLon);
  AppendPosition(b, l.endLat, l.endLon);
  Append16(b, l.calories);
  Append8(b, l.track);
  Append8(b, 0);
  return b;
}

Bytes EncodeD1001(const FitLap& l) {
  Bytes b;
  Append32(b, l.index);
  AppendNewerLap(b, l);
  return b;
}

Bytes EncodeD1011(const FitLap& l) {
  Bytes b;
  Append16(b, l.index);
  Append16(b, 0);
  AppendNewerLap(b, l);
  Append8(b, l.cadence);
  Append8(b, l.trigger);
  return b;
}

Bytes EncodeD1000(const FitRun& r) {
  Bytes b;
  AppendWideRunHead(b, r);
  Append16(b, 0);
  AppendRunTail(b, r);
  return b;
}

Bytes EncodeD1009(const FitRun& r) {
  Bytes b;
  Append16(b, r.track);
  Append16(b, r.firstLap);
  Append16(b, r.lastLap);
  Append8(b, r.sport);
  Append8(b, r.program);
  Append8(b, r.multisport);
  Append8(b, 0);
  Append16(b, 0);
  AppendRunTail(b, r);
  return b;
}

Bytes EncodeD1010(const FitRun& r) {
  Bytes b;
  AppendWideRunHead(b, r);
  Append8(b, r.multisport);
  Append8(b, 0);
  AppendRunTail(b, r);
  return b;
}

Bytes EncodeWorkout(const std::string& name, std::uint8_t sport, const std::vector<std::string>& steps) {
  Bytes b;
  Append32(b, steps.size());
  for (std::size_t i = 0; i < 20; ++i) {
    AppendText(b, i < steps.size() ? steps[i] : std::string(), 16);
    AppendFloat(b, 0.0f);
    AppendFloat(b, 0.0f);
    Append16(b, 60);
    Append8(b, 0);  // intensity
    Append8(b, 0);  // duration type
    Append8(b, 0);  // target type
    Append8(b, 0);  // target value
    Append16(b, 0);
  }
  AppendText(b, name, 16);
  Append8(b, sport);
  return b;
}

Bytes EncodeOccurrence(const std::string& workout, std::uint32_t day) {
  Bytes b;
  AppendText(b, workout, 16);
  Append32(b, day);
  return b;
}

Bytes EncodeCourse(std::uint16_t index, const std::string& name, std::uint16_t track) {
  Bytes b;
  Append16(b, index);
  Append16(b, 0);
  AppendText(b, name, 16);
  Append16(b, track);
  return b;
}

Bytes EncodeCourseLap(std::uint16_t course, std::uint16_t lap, std::uint32_t total, float distance) {
  Bytes b;
  Append16(b, course);
  Append16(b, lap);
  Append32(b, total);
  AppendFloat(b, distance);
  AppendPosition(b, kLat, kLon);
  AppendPosition(b, kNoSemicircles, kNoSemicircles);
  Append8(b, 130);
  Append8(b, 0);
  Append8(b, 1);
  Append8(b, 255);
  return b;
}

Bytes EncodeCoursePoint(const std::string& name, std::uint16_t course, std::uint32_t unixTime, std::uint8_t type) {
  Bytes b;
  AppendText(b, name, 11);
  Append8(b, 0);
  Append16(b, course);
  Append16(b, 0);
  Append32(b, unixTime);
  Append8(b, type);
  return b;
}

Bytes EncodeTrackIndex(std::uint16_t index) {
  Bytes b;
  Append16(b, index);
  return b;
}

Bytes EncodeUserProfile(std::uint8_t seed, std::uint8_t gender) {
  Bytes b;
  for (int a = 0; a < 3; ++a) {
    for (int z = 0; z < 5; ++z) {
      Append8(b, static_cast<std::uint8_t>(seed + 100 + z));
      Append8(b, static_cast<std::uint8_t>(seed + 110 + z));
      Append16(b, 0);
    }
    for (int z = 0; z < 10; ++z) {
      AppendFloat(b, static_cast<float>(z));
      AppendFloat(b, static_cast<float>(z + 1));
      AppendText(b, "ZONE " + std::to_string(z), 16);
    }
    AppendFloat(b, 1.5f);
    Append8(b, static_cast<std::uint8_t>(seed + 180 + a));
    b.append(3, '\0');
  }
  AppendFloat(b, 70.0f);
  Append16(b, 1980);
  Append8(b, 6);
  Append8(b, static_cast<std::uint8_t>(seed + 10));
  Append8(b, gender);
  return b;
}

Bytes EncodeLimits(const std::vector<std::uint32_t>& limits) {
  Bytes b;
  for (std::uint32_t limit : limits) Append32(b, limit);
  return b;
}

Profile FitnessLapUnitProfile() {
  Profile p = UsbUnitProfile();
  p.name = "fitness-lap";
  p.productId = 484;
  p.descriptions = {"Pacer Software Version 2.60"};
  p.capabilities = Capabilities("P000 L001 A010 A100 D108 A302 D311 D301 A906 D906");
  p.unitName = "Pacer";
  p.fitness = "lap";
  return p;
}

Profile FitnessRunUnitProfile(bool d1010) {
  Profile p = UsbUnitProfile();
  p.name = d1010 ? "fitness-run-d1010" : "fitness-run";
  p.productId = 505;
  p.descriptions = {"Strider Software Version 3.00"};
  p.capabilities = Capabilities(std::string("P000 L001 A010 A100 D108 A302 D311 D303 A906 D1001 A1000 ") +
                                (d1010 ? "D1010" : "D1000"));
  p.unitName = "Strider";
  p.fitness = d1010 ? "run-d1010" : "run";
  return p;
}

Profile FitnessOtherUnitProfile() {
  Profile p = UsbUnitProfile();
  p.name = "fitness-other";
  p.productId = 717;
  p.descriptions = {"Tri Software Version 4.10"};
  p.capabilities = Capabilities("P000 L001 A010 A100 D108 A302 D311 D304 A906 D1011 A1000 D1009");
  p.unitName = "Tri";
  p.fitness = "other";
  return p;
}

void InstallFitness(Receiver& r) {
  r.RegisterTransfer(kTransferRuns, "fitness/runs");
  r.RegisterTransfer(kTransferLaps, "fitness/laps");
  r.RegisterTransfer(kTransferWorkouts, "fitness/workouts");
  r.RegisterTransfer(kTransferOccurrences, "fitness/occurrences");
  r.RegisterTransfer(kTransferCourses, "fitness/courses");
  r.RegisterTransfer(kTransferCourseLaps, "fitness/course-laps");
  r.RegisterTransfer(kTransferCoursePoints, "fitness/course-points");
  r.RegisterTransfer(kTransferCourseTracks, "fitness/course-tracks");
  r.OnCommand(kTransferUserProfile, [](Receiver& rr, const Packet&) { AnswerWithFirst(rr, "fitness/profile"); });
  r.OnCommand(kTransferWorkoutLimits,
              [](Receiver& rr, const Packet&) { AnswerWithFirst(rr, "fitness/workout-limits"); });
  r.OnCommand(kTransferCourseLimits,
              [](Receiver& rr, const Packet&) { AnswerWithFirst(rr, "fitness/course-limits"); });
  // A profile from the host comes alone, without a records packet.
  r.OnPacket(kUserProfileRecord, [](Receiver& rr, const Packet& packet) {
    rr.log().Note("stored the user profile", Dir::FromHost, packet.id);
    rr.SetRecords("fitness/profile", {packet});
  });
  if (!r.profile().fitness.empty()) LoadFixture(r, r.profile().fitness);
}

bool IsFitnessRecord(std::uint16_t id) {
  switch (id) {
    case kLapRecord:
    case kRunRecord:
    case kWorkoutRecord:
    case kOccurrenceRecord:
    case kCourseRecord:
    case kCourseLapRecord:
    case kCoursePointRecord:
    case kCourseTrackHeader:
    case kCourseTrackPoint:
      return true;
    default:
      return false;
  }
}

}  // namespace devsim
