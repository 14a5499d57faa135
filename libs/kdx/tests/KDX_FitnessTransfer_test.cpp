// The fitness transfer against devsim's three fitness units: runs, laps and
// tracks of each unit's fixture, the runs a lap unit's laps build, and the
// counted track stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/DevSimBytes.h"
#include "devsim/DevSimFitness.h"
#include "glo/GLO_Exception.h"
#include "kdx/transfer/KDX_FitnessTransfer.h"
#include "kdx/tests/KDX_FitnessTestSupport.h"
#include "thr/THR_CancelRequested.h"

namespace {

// Each test starts a simulated fitness unit, runs one complete ReceiveFitnessData over a link to
// it and checks the runs, laps, tracks and the order of phases gathered in Received_t. The first
// three tests use the records built into the unit's profile and share the two ExpectFixture
// helpers, with flags for the fields a unit's record types lack. The last two replace tracks and
// laps with packets made by Lap906, Header and Point301, to reach the special track numbers and
// irregular streams. Records must be set before Transfer, which does the whole exchange in one
// call.
struct Received_t {
  kdx::FitnessRuns_t runs;
  kdx::FitnessLaps_t laps;
  kdx::FitnessTracks_t tracks;
  std::vector<kdx::FitnessPhase_t> phases;
};

// Records the phases as they are set.
class Progress_t : public kdx::FitnessProgress_t {
 public:
  Progress_t() : kdx::FitnessProgress_t(0, kdx::FitnessPhase_t::Starting) {}
  void SetPhase(kdx::FitnessPhase_t phase, unsigned total) override {
    // The base class still has to take the phase and total, or the transfer would work on a
    // progress that never moves. The Starting phase given to the constructor is not recorded, so
    // the list holds only what the transfer itself set.
    kdx::FitnessProgress_t::SetPhase(phase, total);
    phases.push_back(phase);
  }
  std::vector<kdx::FitnessPhase_t> phases;
};

struct FitnessRig_t : kdxtest::FitnessUnit_t {
  explicit FitnessRig_t(const devsim::Profile& profile) : FitnessUnit_t(profile) {}
  // The link lives only inside this call, so it is closed before a test looks at the result. The
  // phases are copied out because the progress object ends here too.
  Received_t Transfer() {
    Received_t received;
    Progress_t progress;
    thr::CancelRequestedFunctor_t cancel;
    const std::unique_ptr<iol::Link_t> link = static_cast<kdx::Gps_t&>(gps).CreateLink(cancel);
    kdx::ReceiveFitnessData(*link, received.runs, received.laps, received.tracks, progress);
    received.phases = progress.phases;
    return received;
  }
};

devsim::Packet Lap906(int n, std::uint8_t track) {
  devsim::FitLap lap;
  // Laps start 600 s apart: lap 2 starts at 1000001200. The track byte is passed through as it is,
  // including the values from 253 up that do not name a track.
  lap.start = 1000000000 + static_cast<std::uint32_t>(n) * 600;
  lap.track = track;
  return kdxtest::Record(devsim::kLapRecord, devsim::EncodeD906(lap));
}

devsim::Packet Header(std::uint16_t index) { return kdxtest::Record(99, devsim::EncodeTrackIndex(index)); }

devsim::Packet Point301(std::uint32_t second) {
  devsim::FitPoint point;
  point.lat = 0;
  point.lon = 0;
  point.time = 1000000000 + second;
  return kdxtest::Record(34, devsim::EncodeD301(point));
}

// Positions come as semicircles, where 2^31 stands for 180 degrees: 536870912 gives 45.0.
double Degrees(std::int32_t semicircles) { return semicircles * (180.0 / 2147483648.0); }

// The fixture's track points as the hand table gives them: 45 N and 0.001
// degrees north per point, about 7 E, 10 s apart from 2021-09-08 01:46:40
// UTC.
void ExpectFixtureTracks(const kdx::FitnessTracks_t& tracks, bool heartRates, bool distances) {
  // Tracks are looked up by their index, so both the number of tracks and the points in each are
  // asserted before the table reads them.
  ASSERT_EQ(tracks.size(), 2u);
  ASSERT_EQ(tracks.at(0).size(), 2u);
  ASSERT_EQ(tracks.at(1).size(), 1u);
  const struct {
    std::int32_t track;
    std::size_t at;
    double latitude;
    glo::Time_t time;
    float altitude;
    float distance;
  } table[] = {
      {0, 0, 45.0, glo::Time_t(2021, 9, 8, 1, 46, 40), 100.0f, 0.0f},
      {0, 1, 45.001, glo::Time_t(2021, 9, 8, 1, 46, 50), 101.0f, 110.0f},
      {1, 0, 45.002, glo::Time_t(2021, 9, 8, 1, 47, 0), 102.0f, 220.0f},
  };
  for (const auto& row : table) {
    const ftx::Trackpoint_t& point = tracks.at(row.track)[row.at];
    SCOPED_TRACE(row.latitude);
    ASSERT_TRUE(point.position.IsSet());
    // One semicircle is about 0.00000008 degrees, so 45.001 cannot be stored exactly; the
    // tolerance covers that rounding but not a wrong point, which would be 0.001 off.
    EXPECT_NEAR(Degrees(point.position.Get().GetLatitude()), row.latitude, 1e-6);
    EXPECT_NEAR(Degrees(point.position.Get().GetLongitude()), 7.0, 1e-6);
    EXPECT_EQ(point.time.GetSeconds(), row.time.GetSeconds());
    EXPECT_EQ(point.altitude.Get(), row.altitude);
    EXPECT_EQ(point.heartRate.IsSet(), heartRates);
    EXPECT_EQ(point.distance.IsSet(), distances);
    // A distance is read only from units that send one; on the others the field must be unset,
    // which the line before checks.
    if (distances) {
      EXPECT_EQ(point.distance.Get(), row.distance);
    }
  }
}

void ExpectFixtureLaps(const kdx::FitnessLaps_t& laps, bool heartRates) {
  ASSERT_EQ(laps.size(), 4u);
  for (std::int32_t n = 0; n < 4; ++n) {
    const ftx::Lap_t& lap = laps.at(n);
    SCOPED_TRACE(n);
    // The first lap starts with the first track point and each further one 600 s later, so lap 3
    // starts after 1800 s, with a total time of 600.03 s.
    EXPECT_EQ(lap.startTime.GetSeconds(), glo::Time_t(2021, 9, 8, 1, 46, 40).GetSeconds() + n * 600);
    EXPECT_NEAR(lap.totalTime, 600.0 + n * 0.01, 1e-9);
    EXPECT_EQ(lap.totalDistance, 1000.0f + static_cast<float>(n));
    EXPECT_NEAR(Degrees(lap.begin.Get().GetLatitude()), 45.0, 1e-6);
    EXPECT_NEAR(Degrees(lap.end.Get().GetLatitude()), 45.001, 1e-6);
    EXPECT_EQ(lap.calories, 50 + n);
    EXPECT_EQ(lap.averageHeartRate.IsSet(), heartRates);
  }
}

}  // namespace

TEST(FitnessTransfer, ALapUnitBuildsItsRunsFromItsLaps) {
  FitnessRig_t unit(devsim::FitnessLapUnitProfile());
  const Received_t received = unit.Transfer();
  ExpectFixtureTracks(received.tracks, false, false);
  ExpectFixtureLaps(received.laps, false);
  // This unit sends no runs, so they are derived: laps 0 and 1 become the run of track 0, laps 2
  // and 3 that of track 1.
  ASSERT_EQ(received.runs.size(), 2u);
  EXPECT_EQ(received.runs[0].firstLapIndex, 0);
  EXPECT_EQ(received.runs[0].lastLapIndex, 1);
  EXPECT_EQ(received.runs[0].trackIndex, 0);
  EXPECT_EQ(received.runs[1].firstLapIndex, 2);
  EXPECT_EQ(received.runs[1].lastLapIndex, 3);
  EXPECT_EQ(received.runs[1].trackIndex, 1);
  // Tracks come before laps here and there is no Runs phase, whereas the units that send runs go
  // through runs, laps and tracks.
  EXPECT_EQ(received.phases,
            (std::vector<kdx::FitnessPhase_t>{kdx::FitnessPhase_t::Tracks, kdx::FitnessPhase_t::Laps}));
}

TEST(FitnessTransfer, ARunUnitSendsRunsLapsAndTracks) {
  for (bool d1010 : {false, true}) {
    SCOPED_TRACE(d1010);
    FitnessRig_t unit(devsim::FitnessRunUnitProfile(d1010));
    const Received_t received = unit.Transfer();
    ExpectFixtureTracks(received.tracks, true, false);
    ExpectFixtureLaps(received.laps, true);
    ASSERT_EQ(received.runs.size(), 2u);
    EXPECT_EQ(received.runs[1].trackIndex, 1);
    EXPECT_EQ(received.runs[1].firstLapIndex, 2);
    EXPECT_EQ(received.runs[1].sportType, 1);
    EXPECT_EQ(received.runs[1].programType, 5);
    // D1000 has no multisport field; D1010 reads the fixture's 1.
    EXPECT_EQ(received.runs[1].multisport, d1010 ? 1 : 0);
    // Asserted first, because the next line reads the value of the optional field.
    ASSERT_TRUE(received.runs[0].quickWorkout.IsSet());
    EXPECT_EQ(received.runs[0].quickWorkout.Get().time, 1800u);
    EXPECT_EQ(received.phases, (std::vector<kdx::FitnessPhase_t>{kdx::FitnessPhase_t::Runs, kdx::FitnessPhase_t::Laps,
                                                                 kdx::FitnessPhase_t::Tracks}));
  }
}

TEST(FitnessTransfer, AnotherUnitSendsD1009RunsD1011LapsAndD304Points) {
  FitnessRig_t unit(devsim::FitnessOtherUnitProfile());
  const Received_t received = unit.Transfer();
  ExpectFixtureTracks(received.tracks, true, true);
  ExpectFixtureLaps(received.laps, true);
  EXPECT_EQ(received.laps.at(2).triggerMethod, 1);
  EXPECT_EQ(received.laps.at(2).cadence, 85);
  ASSERT_EQ(received.runs.size(), 2u);
  EXPECT_EQ(received.runs[0].programType, 4);
  EXPECT_EQ(received.runs[0].multisport, 1);
  EXPECT_TRUE(received.runs[0].quickWorkout.IsSet());
  EXPECT_EQ(received.tracks.at(0)[1].cadence, 81);
  EXPECT_EQ(received.tracks.at(0)[1].sensor, 1);
}

TEST(FitnessTransfer, TheTrackIndexOfALapUnitsRuns) {
  // In the first case 0 and 1 are taken, so the closing 255 gets track 2, the one left over. In
  // the second, 254 makes a run with -1 for no track. In the third, 255 is not the last lap and
  // opens no run of its own: two laps give one run, and the 253 leaves it without a track.
  const struct {
    const char* name;
    std::vector<std::uint8_t> lapTracks;
    std::vector<std::int32_t> runTracks;
  } cases[] = {
      {"last lap 255 takes the unused track 2", {0, 1, 255}, {0, 1, 2}},
      {"254 names no track", {254, 1}, {-1, 1}},
      {"255 then 253", {255, 253}, {-1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FitnessRig_t unit(devsim::FitnessLapUnitProfile());
    // Tracks 0, 1 and 2 exist with one point each, so a run's index can be matched against tracks
    // that were really received.
    unit.receiver.SetRecords("tracks", {Header(0), Point301(0), Header(1), Point301(5), Header(2), Point301(9)});
    std::vector<devsim::Packet> laps;
    for (std::size_t i = 0; i < c.lapTracks.size(); ++i) laps.push_back(Lap906(static_cast<int>(i), c.lapTracks[i]));
    unit.receiver.SetRecords("fitness/laps", laps);
    const Received_t received = unit.Transfer();
    std::vector<std::int32_t> runTracks;
    for (const ftx::Run_t& run : received.runs) runTracks.push_back(run.trackIndex);
    EXPECT_EQ(runTracks, c.runTracks);
  }
}

TEST(FitnessTransfer, PointsBeforeAHeaderAreTrackZeroASecondSegmentOfOneIndexIsDroppedAndStrayFramesDoNotCount) {
  FitnessRig_t unit(devsim::FitnessLapUnitProfile());
  unit.receiver.SetRecords("tracks", {Point301(0), Header(3), Point301(1), Header(3), Point301(2), Point301(3)});
  unit.receiver.SetRecords("fitness/laps", {Lap906(0, 3)});
  // A stray frame inside the stream: the count stays the six records.
  unit.receiver.OnCommand(6, [](devsim::Receiver& r, const devsim::Packet&) {
    // The record count is sent as two bytes, low byte first. The length is given because the
    // second byte is zero, which would otherwise end the string early.
    r.Send(devsim::kRecords, devsim::Bytes("\x06\x00", 2));
    const auto records = r.Records("tracks");
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The stray frame goes in after the header of track 3 and before its first point. Were it
      // counted as one of the six, the receiver would end one record early.
      if (i == 2) r.Send(devsim::kLapRecord, devsim::Bytes(32, '\0'));
      r.Send(records[i].id, records[i].data);
    }
    r.Send(devsim::kTransferComplete, devsim::Bytes("\x06\x00", 2));
  });
  const Received_t received = unit.Transfer();
  ASSERT_EQ(received.tracks.size(), 2u);
  EXPECT_EQ(received.tracks.at(0).size(), 1u);
  // Size 1 shows that the second segment with index 3 was neither added to the first nor put in
  // its place; the next check finds the point of second 1, not 2 or 3.
  ASSERT_EQ(received.tracks.at(3).size(), 1u);
  EXPECT_EQ(received.tracks.at(3)[0].time.GetSeconds(), glo::Time_t(2021, 9, 8, 1, 46, 41).GetSeconds());
  ASSERT_EQ(received.runs.size(), 1u);
  EXPECT_EQ(received.runs[0].trackIndex, 3);
}
