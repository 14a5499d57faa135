// Waypoint and track round trips over a line that loses bytes: each ends
// with the data it started with or with a communication error, and nothing
// arrives doubled or changed without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "iok/tests/IOK_ChannelTestSupport.h"

namespace {

using namespace ioktest;

vdb::Database_t SoakDatabase(int round) {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 10);
  for (int i = 0; i < 4; ++i)
    database.InsertWaypoint(Key(L"S" + std::to_wstring(i)), vdb::Waypoint_t(geo::Position_t(round * 100 + i, 77)));
  for (int t = 0; t < 2; ++t) {
    vdb::Track_t track;
    for (int i = 0; i < 5; ++i)
      track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(round * 10 + i, t), glo::Time_t(2020, 1, 1, 0, 0, i)));
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(t == 0 ? L"FIRST" : L"SECOND")), track);
  }
  return database;
}

// Every received waypoint is one that was sent, unchanged. Tracks are
// whole copies when 'whole'; else (the transfer ended in an error after a
// doubled point was taken in) every point is one of the sent track's of the
// name the piece starts with.
void ExpectOnlySentItems(const vdb::Database_t& sent, const vdb::Database_t& received, bool whole) {
  for (const auto& [key, waypoint] : received.GetWaypoints()) {
    const vdb::Waypoint_t* original = sent.FindWaypoint(key);
    ASSERT_NE(original, nullptr) << glo::ToUtf8(key.GetName().GetText());
    EXPECT_EQ(original->position, waypoint.position);
  }
  for (const auto& [key, track] : received.GetTracks()) {
    const std::wstring name = key.GetName().GetText();
    const vdb::Track_t* original = sent.FindTrack(vdb::TrackId_t(vdb::Name_t(name.substr(0, name.find(L' ')))));
    ASSERT_NE(original, nullptr) << glo::ToUtf8(name);
    if (whole) {
      ASSERT_EQ(original->GetPointCount(), track.GetPointCount());
      for (auto a = original->BeginPoints(), b = track.BeginPoints(); a != original->EndPoints(); ++a, ++b)
        EXPECT_TRUE(a->IsSamePoint(*b));
      continue;
    }
    for (auto b = track.BeginPoints(); b != track.EndPoints(); ++b) {
      bool found = false;
      for (auto a = original->BeginPoints(); a != original->EndPoints() && !found; ++a) found = a->IsSamePoint(*b);
      EXPECT_TRUE(found) << glo::ToUtf8(name);
    }
  }
}

// Rounds [first, last) of the 200, each with a seed of its own.
void RunRounds(int first, int last) {
  std::map<std::string, int> outcomes;
  for (int round = first; round < last; ++round) {
    SCOPED_TRACE(round);
    ChannelRig_t unit("L001 A010 A100 D108 A301 D310 D301");
    iok::Channel_t& channel = unit.Open();
    // Frames here are 10 to 40 bytes: one in a hundred losing a byte is
    // about one byte in 2000.
    unit.rig.faults.SetRandom(static_cast<std::uint32_t>(round + 1), 0.01, {devsim::FaultKind::DropBytes});
    const vdb::Database_t sent = SoakDatabase(round);
    vdb::Database_t received(vdb::Name_t(L"WPT"), 10);
    Progress_t progress;
    try {
      channel.SendWaypoints(sent, progress);
      channel.SendTracks(sent, progress);
    } catch (const glo::CommunicationsError_t&) {
      ++outcomes["communication error on sending"];
      continue;
    }
    // A record whose acknowledgement was lost is sent again, and the unit
    // cannot tell it from a new one: the count no longer matches, so it
    // keeps its old records (none here) and says so; the host must then
    // have failed the send.
    const bool unitDoubled = !unit.rig.log.Select([](const devsim::LogEntry& e) {
                                 return e.layer == "note" && e.text.find("announced") != std::string::npos;
                               }).empty();
    const std::size_t unitTrackRecords = unit.rig.receiver.Records("tracks").size();
    try {
      channel.ReceiveWaypoints(received, progress);
      channel.ReceiveTracks(received, progress);
    } catch (const glo::CommunicationsError_t&) {
      ++outcomes["communication error on receiving"];
      ExpectOnlySentItems(sent, received, false);
      continue;
    }
    // A send the unit refused for a doubled record was never done: the
    // host saw the doubt on its own line and failed the send.
    EXPECT_FALSE(unitDoubled) << "a send reported done that the unit refused";
    if (unitDoubled) {
      std::size_t points = 0;
      for (const auto& entry : received.GetTracks()) points += entry.second.GetPointCount();
      EXPECT_LE(points + received.GetTracks().size(), unitTrackRecords);
      ExpectOnlySentItems(sent, received, false);
      continue;
    }
    ++outcomes["equal"];
    EXPECT_EQ(received.GetWaypoints().size(), sent.GetWaypoints().size());
    EXPECT_EQ(received.GetTracks().size(), sent.GetTracks().size());
    ExpectOnlySentItems(sent, received, true);
    if (::testing::Test::HasFatalFailure()) return;
  }
  for (const auto& [outcome, count] : outcomes) std::printf("%s: %d\n", outcome.c_str(), count);
}

// The line of the report: lost, flipped bytes and lost acknowledgements at
// random, one track of 200 points. Each seed's send ends with the unit
// holding the 200 points as sent, or in a communication error; never in a
// success the unit refused.
TEST(ChannelSoak, ATrackOverARandomlyFaultyLineIsWholeOrAFailure) {
  std::map<std::string, int> outcomes;
  for (std::uint32_t seed = 11; seed < 14; ++seed) {
    SCOPED_TRACE(seed);
    ChannelRig_t unit("L001 A010 A100 D108 A301 D310 D301");
    iok::Channel_t& channel = unit.Open();
    unit.rig.faults.SetRandom(seed, 0.03,
                              {devsim::FaultKind::DropBytes, devsim::FaultKind::FlipBytes, devsim::FaultKind::DropAck});
    vdb::Database_t sent(vdb::Name_t(L"WPT"), 10);
    vdb::Track_t track;
    for (int i = 0; i < 199; ++i)
      track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000 + i, 2000 - i), glo::Time_t(2020, 1, 1, 0, i / 60, i % 60)));
    sent.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"LONG")), track);
    Progress_t progress;
    bool failed = false;
    try {
      channel.SendTracks(sent, progress);
    } catch (const glo::CommunicationsError_t&) {
      failed = true;
    }
    const bool unitRefused = !unit.rig.log.Select([](const devsim::LogEntry& e) {
                                return e.layer == "note" && e.text.find("announced") != std::string::npos;
                              }).empty();
    if (failed) {
      ++outcomes["failed"];
      continue;
    }
    ++outcomes["sent"];
    EXPECT_FALSE(unitRefused);
    // A header and 199 points.
    EXPECT_EQ(unit.rig.receiver.Records("tracks").size(), 200u);
  }
  for (const auto& [outcome, count] : outcomes) std::printf("%s: %d\n", outcome.c_str(), count);
}

// The pauses between the kinds of data take most of a round: four quarters
// run side by side.
TEST(ChannelSoak, Rounds1To50) { RunRounds(0, 50); }
TEST(ChannelSoak, Rounds51To100) { RunRounds(50, 100); }
TEST(ChannelSoak, Rounds101To150) { RunRounds(100, 150); }
TEST(ChannelSoak, Rounds151To200) { RunRounds(150, 200); }

}  // namespace
