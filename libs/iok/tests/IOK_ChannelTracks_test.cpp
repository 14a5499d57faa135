// The track transfers of the data-type channel against devsim on a pty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/DevSimPackets.h"
#include "ioa/IOA_Exception.h"
#include "iok/tests/IOK_ChannelTestSupport.h"

namespace {

using namespace ioktest;

// Moves track logs in both directions between the channel and a simulated unit and compares what
// arrives. The capability list given to the rig picks the track protocol and point type, so the
// records a case builds have to match it. For a receive the unit's records or scripted answer are
// set first, then ReceiveTracks fills a fresh database that TrackNames and PointsOf read back. For
// a send the case waits for packet 12, which closes the transfer, before it looks at what the unit
// stored.
vdb::Database_t NewTrackDatabase() { return vdb::Database_t(vdb::Name_t(L"WPT"), 10); }

// Longitude and time are fixed, so only the latitude tells two points apart. newSegment has no
// effect for types 303 and 304, which get no new_trk field here.
devsim::Record TrackPointRecord(int type, std::int64_t lat, bool newSegment = false) {
  devsim::Record record{type, {}};
  record.Set("lat", lat).Set("lon", std::int64_t{500}).Set("time", std::int64_t{1000});
  if (type <= 302) record.Set("new_trk", std::int64_t{newSegment ? 1 : 0});
  return record;
}

// Hold derives the packet id from the record type: headers of type 310 and 312 travel as packet
// 99, the points below 310 as packet 34.
devsim::Record Header(int type, const std::string& name) {
  devsim::Record record{type, {}};
  record.Set("trk_ident", name);
  return record;
}

// The names come in the database's own order, so comparing the whole vector checks order and
// number of tracks as well as spelling.
std::vector<std::wstring> TrackNames(const vdb::Database_t& database) {
  std::vector<std::wstring> names;
  for (const auto& entry : database.GetTracks()) names.push_back(entry.first.GetName().GetText());
  return names;
}

// A missing track and an empty one both give 0; an expected count above 0 therefore also proves
// that the name exists.
std::size_t PointsOf(const vdb::Database_t& database, const std::wstring& name) {
  const vdb::Track_t* track = database.FindTrack(vdb::TrackId_t(vdb::Name_t(name)));
  return track ? track->GetPointCount() : 0;
}

// A300 has no header records, so the names are numbered ones made on the host. Flags at indexes 0,
// 2 and 5 of six points give pieces of 2, 3 and 1. A log with no flag at all still becomes one
// track of 3 points.
TEST(TrackTransfer, ATrackLogIsCutAtItsFlaggedPoints) {
  const struct {
    std::vector<bool> flags;
    std::vector<std::wstring> names;
    std::vector<std::size_t> points;
  } cases[] = {
      {{true, false, true, false, false, true}, {L"Track 001", L"Track 002", L"Track 003"}, {2, 3, 1}},
      {{false, false, false}, {L"Track 001"}, {3}},
  };
  for (const auto& c : cases) {
    ChannelRig_t unit("L001 A010 A300 D301");
    iok::Channel_t& channel = unit.Open();
    std::vector<devsim::Record> points;
    for (std::size_t i = 0; i < c.flags.size(); ++i) points.push_back(TrackPointRecord(301, 100 + i, c.flags[i]));
    unit.Hold("tracks", points);
    vdb::Database_t database = NewTrackDatabase();
    Progress_t progress;
    channel.ReceiveTracks(database, progress);
    EXPECT_EQ(TrackNames(database), c.names);
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(PointsOf(database, c.names[i]), c.points[i]);
  }
}

// A flag on the first point after a header opens no extra piece, while a later flag does. A header
// that repeats an earlier name starts a separate track with a numbered name instead of adding to
// the first.
TEST(TrackTransfer, NamedTracksArePiecedAndKeptApart) {
  {
    ChannelRig_t unit("L001 A010 A301 D310 D301");
    iok::Channel_t& channel = unit.Open();
    std::vector<devsim::Record> records{Header(310, "NAME")};
    // Points 1 and 6 carry the flag, so the ten points split into NAME with 1 to 5 and NAME 001
    // with 6 to 10.
    for (int i = 1; i <= 10; ++i) records.push_back(TrackPointRecord(301, 100 + i, i == 1 || i == 6));
    records.push_back(Header(310, "OTHER"));
    records.push_back(TrackPointRecord(301, 9, true));
    records.push_back(Header(310, "TWO"));
    records.push_back(TrackPointRecord(301, 1, true));
    records.push_back(Header(310, "TWO"));
    records.push_back(TrackPointRecord(301, 2, true));
    unit.Hold("tracks", records);
    vdb::Database_t database = NewTrackDatabase();
    Progress_t progress;
    channel.ReceiveTracks(database, progress);
    EXPECT_EQ(TrackNames(database), (std::vector<std::wstring>{L"NAME", L"NAME 001", L"OTHER", L"TWO", L"TWO 001"}));
    EXPECT_EQ(PointsOf(database, L"NAME"), 5u);
    EXPECT_EQ(PointsOf(database, L"NAME 001"), 5u);
    // Headers advance the progress too: 11 records for NAME and 2 for each of the three other
    // headers make 17.
    EXPECT_EQ(progress.advanced, records.size());
  }
  {
    ChannelRig_t unit("L001 A010 A302 D312 D301");
    iok::Channel_t& channel = unit.Open();
    unit.Hold("tracks", {Header(312, "SAME"), TrackPointRecord(301, 1, true), Header(312, "SAME"), TrackPointRecord(301, 2, true)});
    vdb::Database_t database = NewTrackDatabase();
    Progress_t progress;
    channel.ReceiveTracks(database, progress);
    ASSERT_EQ(database.GetTracks().size(), 2u);
    // One point, not two: the second SAME was not merged into the first.
    EXPECT_EQ(PointsOf(database, L"SAME"), 1u);
  }
}

// These two point types carry no segment flag, so the whole log has to stay the single track ROAD
// even with a point missing from its middle.
TEST(TrackTransfer, APointWithoutAPositionIsDroppedAndItsTrackKept) {
  for (int type : {303, 304}) {
    SCOPED_TRACE(type);
    ChannelRig_t unit("L001 A010 A302 D312 D" + std::to_string(type));
    iok::Channel_t& channel = unit.Open();
    // The latitude 0x7FFFFFFF marks the point without a position; of the three points, those at 10
    // and 30 remain.
    unit.Hold("tracks", {Header(312, "ROAD"), TrackPointRecord(type, 10), TrackPointRecord(type, 0x7FFFFFFF), TrackPointRecord(type, 30)});
    vdb::Database_t database = NewTrackDatabase();
    Progress_t progress;
    channel.ReceiveTracks(database, progress);
    ASSERT_EQ(TrackNames(database), (std::vector<std::wstring>{L"ROAD"}));
    const vdb::Track_t& track = database.GetTracks().begin()->second;
    ASSERT_EQ(track.GetPointCount(), 2u);
    EXPECT_EQ(track.BeginPoints()->position.GetLatitude(), 10);
  }
}

TEST(TrackTransfer, ALenientTrackNameIsStoredAfterTheOthers) {
  const std::string bad = InvalidName();
  if (bad.empty()) GTEST_SKIP() << "every byte is a character in this code page";
  ChannelRig_t unit("L001 A010 A302 D312 D301");
  iok::Channel_t& channel = unit.Open();
  // The name that fails the strict conversion is sent first, so its track has to be held back
  // while OTHER is stored.
  unit.Hold("tracks", {Header(312, bad), TrackPointRecord(301, 1, true), Header(312, "OTHER"), TrackPointRecord(301, 2, true)});
  vdb::Database_t database = NewTrackDatabase();
  Progress_t progress;
  channel.ReceiveTracks(database, progress);
  ASSERT_EQ(database.GetTracks().size(), 2u);
  EXPECT_EQ(PointsOf(database, iok::ToLenientName(bad)), 1u);
  EXPECT_EQ(PointsOf(database, L"OTHER"), 1u);
}

TEST(TrackTransfer, SentTracksFlagOnlyTheirFirstPoints) {
  vdb::Database_t database = NewTrackDatabase();
  for (const wchar_t* name : {L"A", L"B"}) {
    vdb::Track_t track;
    for (int i = 0; i < 3; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(100 * i, 7)));
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(name)), track);
  }
  // Named tracks go with the header type that follows A301 or, on a unit
  // that lists only A302, A302.
  const struct {
    const char* list;
    int headerType;
  } named[] = {{"L001 A010 A301 D310 D301", 310}, {"L001 A010 A302 D312 D301", 312}};
  for (const auto& c : named) {
    SCOPED_TRACE(c.list);
    ChannelRig_t unit(c.list);
    iok::Channel_t& channel = unit.Open();
    Progress_t progress;
    channel.SendTracks(database, progress);
    // The records are read only once packet 12 has been seen; earlier, the store could still be
    // filling.
    ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
    const auto packets = unit.rig.receiver.Records("tracks");
    ASSERT_EQ(packets.size(), 8u);
    EXPECT_EQ(packets[0].id, 99);
    EXPECT_EQ(Decoded(c.headerType, packets[0].data).Text("trk_ident"), "A");
    EXPECT_EQ(Decoded(c.headerType, packets[4].data).Text("trk_ident"), "B");
    std::vector<std::int64_t> flags;
    // Headers have packet id 99 and no new_trk field, so they are skipped before decoding as type
    // 301.
    for (const auto& packet : packets)
      if (packet.id == 34) flags.push_back(Decoded(301, packet.data).Int("new_trk"));
    EXPECT_EQ(flags, (std::vector<std::int64_t>{1, 0, 0, 1, 0, 0}));
    // Packet 27 announces 8 records, low byte first: 2 headers and 6 points. The explicit length
    // keeps the zero byte, which would otherwise end the string.
    EXPECT_EQ(unit.FromHost(27).front().data, std::string("\x08\x00", 2));
  }
  {
    ChannelRig_t unit("L001 A010 A300 D301");
    iok::Channel_t& channel = unit.Open();
    Progress_t progress;
    channel.SendTracks(database, progress);
    ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
    std::vector<std::int64_t> flags;
    // Without headers each stored record is a point, so all of them can be decoded as type 301.
    for (const auto& record : unit.Sent("tracks", 301)) flags.push_back(record.Int("new_trk"));
    EXPECT_EQ(flags, (std::vector<std::int64_t>{1, 0, 0, 1, 0, 0}));
  }
  {
    // A unit without a track protocol the channel sends with: the send fails
    // rather than return as if the tracks were on the unit.
    ChannelRig_t unit("L001 A010 A100 D108");
    iok::Channel_t& channel = unit.Open();
    Progress_t progress;
    EXPECT_THROW(channel.SendTracks(database, progress), ioa::Exception_t);
    EXPECT_TRUE(unit.rig.receiver.Records("tracks").empty());
  }
}

}  // namespace

namespace {

using namespace ioktest;

// A point beyond the announced count (a resend the unit could not tell from
// a new one) is an error, not a complete transfer.
TEST(TrackTransfer, ARecordBeyondTheAnnouncedCountIsAnError) {
  ChannelRig_t unit("L001 A010 A301 D310 D301");
  // The script answers command 6 itself. The announced 2 covers the header and one point, which
  // makes the repeated point the third record.
  unit.rig.receiver.OnCommand(6, [](devsim::Receiver& r, const devsim::Packet&) {
    r.Send(27, devsim::Value16(2));
    r.Send(99, Encoded(Header(310, "ONE")));
    r.Send(34, Encoded(TrackPointRecord(301, 5, true)));
    r.Send(34, Encoded(TrackPointRecord(301, 5, true)));
    r.Send(12, devsim::Value16(6));
  });
  iok::Channel_t& channel = unit.Open();
  vdb::Database_t database = NewTrackDatabase();
  Progress_t progress;
  EXPECT_THROW(channel.ReceiveTracks(database, progress), ioa::Exception_t);
}

}  // namespace
