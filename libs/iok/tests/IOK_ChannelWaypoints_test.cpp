// The data-type channel's shared rules, the waypoint, proximity and category
// transfers and the map-set directory, against devsim on a pty.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "devsim/DevSimPackets.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Exception.h"
#include "ioa/tests/IOA_FrameLink.h"
#include "iok/tests/IOK_ChannelTestSupport.h"
#include "iol/IOL_Exception.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "win/WIN_ResourceString.h"

namespace {

using namespace ioktest;

// Runs waypoint, category and map-set transfers and checks both ends: the database, name table or
// file on the host, and the packets the unit logged. The capability list decides which parts of a
// transfer take place. A receive asks for proximity waypoints first, then waypoints, then category
// names, and what came before a failure stays in the database. The unit answers from records given
// to Hold or from an OnCommand script, while the last test replaces it with a link that replays
// prepared frames. Category names sit in one table shared by the whole process, so tests that
// overwrite them put the defaults back.
constexpr const char* kFullList =
    "L001 A010 A100 D108 A101 D120 A200 D201 D108 A300 D301 A400 D403";

vdb::Database_t NewDatabase() { return vdb::Database_t(vdb::Name_t(L"WPT"), 10); }

// All waypoints get the same position, so tests using this helper tell them apart by name. Type 0
// and an unset proximity are the plain case; the type is part of the key, not of the waypoint.
void AddWaypoint(vdb::Database_t& database, const std::wstring& name, std::int32_t type = 0,
                 glo::Optional_t<double> proximity = {}) {
  vdb::Waypoint_t waypoint(geo::Position_t(1000, 2000));
  waypoint.proximity = proximity;
  database.InsertWaypoint(Key(name, type), waypoint);
}

TEST(DataTypeChannel, WithoutA010EveryDataOperationFailsWithoutAPacket) {
  ChannelRig_t unit("L001 A100 D108 A101 D120 A200 D201 D108 A300 D301 A400 D403");
  iok::Channel_t& channel = unit.Open();
  // Waits until the opening exchange has been logged, so that the packet count at the end has a
  // fixed starting point.
  ASSERT_TRUE(unit.rig.WaitForPackets(28, 1));
  vdb::Database_t database = NewDatabase();
  AddWaypoint(database, L"HOME");
  Progress_t progress;
  const std::vector<std::function<void()>> operations = {
      [&] { channel.SendWaypoints(database, progress); },  [&] { channel.ReceiveWaypoints(database, progress); },
      [&] { channel.SendRoutes(database, progress); },     [&] { channel.ReceiveRoutes(database, progress); },
      [&] { channel.SendTracks(database, progress); },     [&] { channel.ReceiveTracks(database, progress); }};
  for (const auto& operation : operations) EXPECT_THROW(operation(), ioa::Exception_t);
  // A packet sent by mistake would reach the log a little later than the call that sent it;
  // without the pause the count could be taken too early and miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(unit.rig.Packets(devsim::Dir::FromHost).size(), 2u);  // 254 and 28
}

TEST(DataTypeChannel, AListThatEndsOrNamesAnUnknownTypeFailsTheTransfer) {
  {
    // A001 first: the handshake adds none, so A100 stays last.
    ChannelRig_t unit("L001 A001 A010 A100");
    iok::Channel_t& channel = unit.Open();
    // Guards the case itself: if another entry followed A100, the list would not end where the
    // data type is looked for.
    ASSERT_EQ(channel.GetProtocols().GetEntries().back(), (ioa::Protocols_t::Entry_t{'A', 100}));
    vdb::Database_t database = NewDatabase();
    Progress_t progress;
    // Handlers are tried in order, so the specific type stands before ioa::Exception_t; an unknown
    // type then cannot pass for the end of the list.
    try {
      channel.ReceiveWaypoints(database, progress);
      ADD_FAILURE() << "the receive passed";
    } catch (const ioa::DataTypeNotFound_t&) {
      ADD_FAILURE() << "an unknown type, not the end of the list";
    } catch (const ioa::Exception_t& error) {
      EXPECT_TRUE(error.GetMessage().empty());
    }
    // The data type is looked up before the request goes out, so the unit never sees a command.
    EXPECT_TRUE(unit.FromHost(10).empty());
  }
  {
    // A protocol where the data type belongs is a type the program lacks.
    ChannelRig_t unit("L001 A010 A100 A300 D301");
    iok::Channel_t& channel = unit.Open();
    vdb::Database_t database = NewDatabase();
    Progress_t progress;
    // A300 directly follows A100 and is taken as its data type, which gives the unknown-type error
    // and not the general one.
    EXPECT_THROW(channel.ReceiveWaypoints(database, progress), ioa::DataTypeNotFound_t);
  }
  {
    // Only the category type D121 is unknown, so the failure comes late, after the proximity and
    // waypoint parts have run.
    ChannelRig_t unit("L001 A010 A100 D108 A101 D121 A400 D403");
    iok::Channel_t& channel = unit.Open();
    unit.Hold("proximity", {devsim::Record{403, {}}.Set("ident", "NEAR").Set("dst", 50.0)});
    unit.Hold("waypoints", {D108("FAR")});
    vdb::Database_t database = NewDatabase();
    Progress_t progress;
    EXPECT_THROW(channel.ReceiveWaypoints(database, progress), ioa::DataTypeNotFound_t);
    // NEAR and FAR are both kept although the receive as a whole threw.
    EXPECT_EQ(database.GetWaypoints().size(), 2u);
    const auto commands = unit.FromHost(10);
    ASSERT_EQ(commands.size(), 2u);
    // Commands 3 and 7 fetch proximity waypoints and waypoints, in that order; no third command
    // follows for the categories.
    EXPECT_EQ(commands[0].data, std::string("\x03\x00", 2));
    EXPECT_EQ(commands[1].data, std::string("\x07\x00", 2));
  }
}

TEST(WaypointTransfer, TheSendLimitIs32767Records) {
  ChannelRig_t unit("L001 A010 A100 D108");
  iok::Channel_t& channel = unit.Open();
  vdb::Database_t database = NewDatabase();
  // W0 to W32767 are 32,768 names, one more than a send accepts.
  for (int i = 0; i < 32768; ++i) AddWaypoint(database, L"W" + std::to_wstring(i));
  Progress_t progress;
  try {
    channel.SendWaypoints(database, progress);
    ADD_FAILURE() << "32,768 waypoints were sent";
  } catch (const iok::SendLimitExceeded_t& limit) {
    // The text for the user is in GetLimitMessage alone; the general message stays empty, so a
    // caller that shows only GetMessage would show nothing.
    EXPECT_EQ(limit.GetLimitMessage(), win::ResourceString_t(7593, __FILE__, __LINE__).Get());
    EXPECT_TRUE(limit.GetMessage().empty());
  }
  // The limit is checked before the count is announced, so the refused send leaves no started
  // transfer on the unit.
  EXPECT_TRUE(unit.FromHost(27).empty());
  // One waypoint fewer brings the same database to exactly 32,767, and the same channel can still
  // send it.
  database.EraseWaypoint(Key(L"W0"));
  channel.SendWaypoints(database, progress);
  ASSERT_TRUE(unit.rig.WaitForPackets(12, 1, 5000));
  EXPECT_EQ(unit.rig.receiver.Records("waypoints").size(), 32767u);
  EXPECT_EQ(progress.advanced, 32767u);
}

// Waypoints of types 8 and 1 are left out of the send. With none remaining, the waypoint and
// proximity parts are skipped altogether instead of announcing a count of 0.
TEST(WaypointTransfer, MapPointsAloneSendNothingButTheCategoryNames) {
  ChannelRig_t unit(kFullList);
  iok::Channel_t& channel = unit.Open();
  vdb::Database_t database = NewDatabase();
  AddWaypoint(database, L"MAP POINT", 8);
  AddWaypoint(database, L"AIRPORT", 1);
  Progress_t progress;
  channel.SendWaypoints(database, progress);
  ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
  const auto counts = unit.FromHost(27);
  ASSERT_EQ(counts.size(), 1u);
  // The single count is 16, low byte first, and belongs to the category names.
  EXPECT_EQ(counts[0].data, std::string("\x10\x00", 2));
  EXPECT_TRUE(unit.FromHost(35).empty());
  EXPECT_TRUE(unit.FromHost(19).empty());
  std::vector<std::wstring> names;
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  const auto sent = unit.rig.receiver.Records("categories");
  ASSERT_EQ(sent.size(), 16u);
  // A category name goes out in code page 1252, whatever the user's own code page is, and ends
  // with a zero byte.
  EXPECT_EQ(sent[0].data, glo::ToNarrowString(names[0], 1252) + std::string(1, '\0'));
}

TEST(WaypointTransfer, AProximityWaypointGoesTwice) {
  ChannelRig_t unit(kFullList);
  iok::Channel_t& channel = unit.Open();
  vdb::Database_t database = NewDatabase();
  AddWaypoint(database, L"NEAR", 0, 120.0);
  AddWaypoint(database, L"PLAIN");
  Progress_t progress;
  channel.SendWaypoints(database, progress);
  // Three transfers close with a packet 12 each: proximity waypoints, waypoints and category
  // names. Waiting for fewer could read the stores too early.
  ASSERT_TRUE(unit.rig.WaitForPackets(12, 3));
  const auto proximity = unit.Sent("proximity", 403);
  ASSERT_EQ(proximity.size(), 1u);
  // The ident of type 403 has a fixed width and is padded, so it is compared trimmed; the one of
  // type 108 is compared as it stands.
  EXPECT_EQ(proximity[0].Trimmed("ident"), "NEAR");
  EXPECT_EQ(proximity[0].Real("dst"), 120.0);
  const auto waypoints = unit.Sent("waypoints", 108);
  // NEAR is in this store as well as in the proximity one, PLAIN only here.
  ASSERT_EQ(waypoints.size(), 2u);
  EXPECT_EQ(waypoints[0].Text("ident"), "NEAR");
  EXPECT_EQ(waypoints[1].Text("ident"), "PLAIN");
}

// Seven records become five waypoints: NEAR comes from both stores and counts once, the second
// TWICE is dropped, the two records with the invalid name are both kept, and DIST is an ordinary
// one.
TEST(WaypointTransfer, ReceivedNamesDecideWhichWaypointsAreKept) {
  const std::string bad = InvalidName();
  if (bad.empty()) GTEST_SKIP() << "every byte is a character in this code page";
  ChannelRig_t unit(kFullList);
  iok::Channel_t& channel = unit.Open();
  unit.Hold("proximity", {devsim::Record{403, {}}.Set("ident", "NEAR").Set("dst", 75.0)});
  unit.Hold("waypoints", {D108("NEAR", 5000), D108("TWICE", 1), D108("TWICE", 2), D108(bad.c_str(), 3),
                          D108(bad.c_str(), 4), devsim::Record{108, {}}.Set("ident", "DIST").Set("dist", 30.0)});
  vdb::Database_t database = NewDatabase();
  Progress_t progress;
  channel.ReceiveWaypoints(database, progress);
  ASSERT_EQ(database.GetWaypoints().size(), 5u);
  const vdb::Waypoint_t* near = database.FindWaypoint(Key(L"NEAR"));
  ASSERT_NE(near, nullptr);
  ASSERT_TRUE(near->proximity.IsSet());
  // The distance came with the proximity record; the later waypoint record of the same name must
  // not clear it.
  EXPECT_EQ(near->proximity.Get(), 75.0);
  // Of two records with the same valid name the first one wins, here latitude 1 over latitude 2.
  EXPECT_EQ(database.FindWaypoint(Key(L"TWICE"))->position.GetLatitude(), 1);
  // The dist field of a type 108 record is not taken over as a proximity distance, even when it is
  // set.
  EXPECT_FALSE(database.FindWaypoint(Key(L"DIST"))->proximity.IsSet());
  // Both names that need the lenient conversion are kept, the second under
  // a name of its own, and the name table knows the first.
  const std::wstring lenient = iok::ToLenientName(bad);
  const vdb::Waypoint_t* first = database.FindWaypoint(Key(lenient));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->position.GetLatitude(), 3);
  int others = 0;
  // The name given to the second record is not fixed by the test, so the waypoint is found by its
  // latitude 4.
  for (const auto& [key, waypoint] : database.GetWaypoints())
    if (waypoint.position.GetLatitude() == 4) {
      ++others;
      EXPECT_NE(key.GetName().GetText(), lenient);
    }
  EXPECT_EQ(others, 1);
  // The table is keyed by the bytes the unit sent. Both records share those bytes, so there is one
  // entry, and it keeps the first record's name.
  ASSERT_EQ(channel.GetNameTable().size(), 1u);
  EXPECT_EQ(channel.GetNameTable().at(bad), lenient);
}

// The list has A101 but no A100, so ReceiveWaypoints transfers nothing but category names here.
TEST(CategoryTransfer, EmptyNamesChangeNothingLongOnesAreCutAndOnly16AreRead) {
  ChannelRig_t unit("L001 A010 A101 D120");
  iok::Channel_t& channel = unit.Open();
  auto& table = vdb::WaypointCategoryNames_t::Instance();
  // Marks slot 0 with a text that is no default, so that an empty received name overwriting it
  // would show.
  table.SetName(0, L"Keep me");
  std::vector<devsim::Record> records;
  for (int i = 0; i < 20; ++i) {
    devsim::Record record{120, {}};
    // Record 0 has an empty name, record 1 has 20 letters, of which the 16 up to P are kept, and
    // the rest are Cat2 to Cat19, of which Cat15 is the last one read.
    record.Set("name", i == 0 ? std::string() : i == 1 ? std::string("ABCDEFGHIJKLMNOPQRST")
                                                        : "Cat" + std::to_string(i));
    records.push_back(record);
  }
  unit.Hold("categories", records);
  vdb::Database_t database = NewDatabase();
  Progress_t progress;
  channel.ReceiveWaypoints(database, progress);
  EXPECT_EQ(progress.advanced, 16u);
  std::vector<std::wstring> names;
  table.GetNames(names);
  EXPECT_EQ(names[0], L"Keep me");
  EXPECT_EQ(names[1], L"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(names[15], L"Cat15");
  // The link goes on after the surplus records.
  EXPECT_NO_THROW(channel.ReceiveWaypoints(database, progress));
  // The table outlives this test, so later tests in the same process would otherwise see the names
  // received here.
  table.GetDefaultNames(names);
  for (std::size_t i = 0; i < names.size(); ++i) table.SetName(i, names[i]);
}

TEST(WaypointTransfer, ARecordBeyondTheAnnouncedCountIsAnError) {
  ChannelRig_t unit("L001 A010 A100 D108");
  // The script announces 1 record and sends 2 identical ones, as a resent record would look to the
  // host.
  unit.rig.receiver.OnCommand(7, [](devsim::Receiver& r, const devsim::Packet&) {
    r.Send(27, devsim::Value16(1));
    r.Send(35, Encoded(D108("ONE")));
    r.Send(35, Encoded(D108("ONE")));
    r.Send(12, devsim::Value16(7));
  });
  iok::Channel_t& channel = unit.Open();
  vdb::Database_t database = NewDatabase();
  Progress_t progress;
  EXPECT_THROW(channel.ReceiveWaypoints(database, progress), ioa::Exception_t);
  // The record within the count was stored before the extra one raised the error, and it stays.
  EXPECT_EQ(database.GetWaypoints().size(), 1u);
}

// Sixteen names announced and a seventeenth record: one the line doubled,
// which shifted the names read after it.
TEST(CategoryTransfer, ARecordBeyondTheSixteenAnnouncedIsAnError) {
  ChannelRig_t unit("L001 A010 A101 D120");
  unit.rig.receiver.OnCommand(121, [](devsim::Receiver& r, const devsim::Packet&) {
    r.Send(27, devsim::Value16(16));
    for (int i = 0; i < 17; ++i) r.Send(152, Encoded(devsim::Record{120, {}}.Set("name", "Cat" + std::to_string(i))));
    r.Send(12, devsim::Value16(121));
  });
  iok::Channel_t& channel = unit.Open();
  vdb::Database_t database = NewDatabase();
  Progress_t progress;
  EXPECT_THROW(channel.ReceiveWaypoints(database, progress), ioa::Exception_t);
  // Names may already have been replaced when the error came, so the defaults are restored after a
  // failed receive too.
  auto& table = vdb::WaypointCategoryNames_t::Instance();
  std::vector<std::wstring> names;
  table.GetDefaultNames(names);
  for (std::size_t i = 0; i < names.size(); ++i) table.SetName(i, names[i]);
}

TEST(WaypointTransfer, ACancelMidReceiveStopsTheUnitAndKeepsWhatCame) {
  ChannelRig_t unit("L001 A010 A100 D108");
  // Two of three announced records and no closing packet 12: the receive cannot finish by itself,
  // so only the cancel or a time-out can end it.
  unit.rig.receiver.OnCommand(7, [](devsim::Receiver& r, const devsim::Packet&) {
    r.Send(27, devsim::Value16(3));
    r.Send(35, Encoded(D108("FIRST")));
    r.Send(35, Encoded(D108("SECOND")));
  });
  iok::Channel_t& channel = unit.Open();
  vdb::Database_t database = NewDatabase();
  Progress_t progress;
  // The event is set inside the Advance call for the second record, which fixes the moment of the
  // cancel without any timing.
  progress.cancelAfter = 2;
  progress.cancelEvent = &unit.rig.cancelEvent;
  EXPECT_THROW(channel.ReceiveWaypoints(database, progress), glo::Terminate_t);
  EXPECT_EQ(database.GetWaypoints().size(), 2u);
  // The first packet 10 is the request for waypoints, the second tells the unit to stop; its value
  // is 0.
  ASSERT_TRUE(unit.rig.WaitForPackets(10, 2));
  EXPECT_EQ(unit.FromHost(10).back().data, std::string("\0\0", 2));
  // The cancel is cleared before the channel is used again, so that it does not carry over.
  unit.rig.cancelEvent.Reset();
  EXPECT_EQ(channel.GetUnitId(), unit.rig.receiver.profile().unitId);
}

TEST(MapSetDirectory, TheFileIsAskedWithItsValuesAndAMissingOneCompletesTheProgress) {
  ChannelRig_t unit("L001 A010");
  iok::Channel_t& channel = unit.Open();
  // The process id in the name keeps test processes running side by side from writing the same
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("iok-mapset-" + std::to_string(::getpid()));
  Progress_t progress;
  // Sets a length of 7, so that a position of 7 after the call shows a completed phase. The unit
  // has no such file yet, and the receive must return normally, not throw.
  progress.SetPhase(ioa::Phase_t::kMapData, 7);
  channel.ReceiveMapSetDirectory(path.wstring(), progress);
  EXPECT_EQ(progress.GetPosition(), 7u);
  const auto requests = unit.FromHost(89);
  // One request only: a missing file is accepted as the answer and not asked for again.
  ASSERT_EQ(requests.size(), 1u);
  const auto request = devsim::DecodeFileRequest(requests[0].data);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->name, "VARDENTI.VDT");
  EXPECT_EQ(request->first, 0u);
  EXPECT_EQ(request->second, 10u);

  unit.rig.receiver.SetFile("VARDENTI.VDT", std::string(300, 'x'));
  channel.ReceiveMapSetDirectory(path.wstring(), progress);
  // With the file now on the unit, the same call writes all 300 bytes to the path.
  EXPECT_EQ(std::filesystem::file_size(path), 300u);
  std::filesystem::remove(path);
}

// A link that breaks off once its frames are gone, as a device that aborts.
class AbortingLink_t : public ioatest::FrameLink_t {
 public:
  using FrameLink_t::FrameLink_t;
  void ReadFrame(iol::Frame_t& frame, std::uint32_t timeout) override {
    // Tested before the base class reads, so every prepared frame is delivered first and the abort
    // takes the place of waiting for one that will not come.
    if (GetUnread() == 0) throw iol::Abort_t(1, __FILE__, __LINE__);
    FrameLink_t::ReadFrame(frame, timeout);
  }
};

TEST(MapSetDirectory, AnAbortTellsTheUnitFirst) {
  // This event is never set, so the exception can come only from the link. It is declared first
  // because the functor and the link built on its handle must not outlive it.
  win::Event_t event(true, false);
  thr::AbortSignaledFunctor_t cancel(event.Get());
  // The two frames, product data and capabilities, serve the opening exchange. The next read finds
  // nothing left and throws.
  AbortingLink_t link(cancel, {iol::Frame_t(255, ioatest::ToVector(devsim::EncodeProductData(9001, 100, {"Unit"}))),
                               iol::Frame_t(253, ioatest::ToVector(devsim::EncodeCapabilities(devsim::Capabilities("L001 A010"))))});
  iok::Channel_t channel(link);
  Progress_t progress;
  const auto path = std::filesystem::temp_directory_path() / ("iok-abort-" + std::to_string(::getpid()));
  EXPECT_THROW(channel.ReceiveMapSetDirectory(path.wstring(), progress), iol::Abort_t);
  // The transfer may have broken off before a file was made; remove then returns false and does
  // not throw.
  std::filesystem::remove(path);
  const auto& written = link.GetWritten();
  ASSERT_FALSE(written.empty());
  // The last frame written is packet 92 with a first byte of 0: the channel tells the unit before
  // it passes the abort on to the caller.
  EXPECT_EQ(written.back().GetPacketId(), 92);
  EXPECT_EQ(written.back().GetData()[0], 0);
}

}  // namespace
