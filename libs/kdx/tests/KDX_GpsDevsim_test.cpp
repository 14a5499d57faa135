// The receiver device against devsim: its query cycles on links of their
// own, the user-data transfers over an open channel with their pauses, the
// map-region check and the USB receiver.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimUsbPacket.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Time.h"
#include "ioa/IOA_Exception.h"
#include "iok/tests/IOK_ChannelTestSupport.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "net/NET_Utilities.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"

namespace {

using kdxtest::RecordingMessageBox_t;
using kdxtest::SerialUnit_t;

// The order carries meaning: a D entry belongs to the A entry before it, which is why D108 stands
// once after A100 and again among the types of A201.
constexpr const char* kUnitList = "L001 T001 A010 A100 D108 A201 D202 D108 D210 A301 D310 D301 A601";

// Looks up the text the program itself would show, so that the expectations below hold resource
// ids and not wording.
std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

TEST(GpsQuery, SetNameSendsOneUnitNamePacket) {
  SerialUnit_t unit(9001, kUnitList);
  const auto gps = unit.MakeGps();
  gps->SetName(L"TRAILHEAD");
  const auto names = unit.FromHost(525);
  ASSERT_EQ(names.size(), 1u);
  // The explicit length of 10 counts the nine letters and the closing zero byte. Without it the
  // expected string would end at the zero and the terminator would go unchecked.
  EXPECT_EQ(names[0].data, std::string("TRAILHEAD\0", 10));
  EXPECT_EQ(unit.receiver.UnitName(), "TRAILHEAD");
}

TEST(GpsQuery, EachRequestOnALinkOfItsOwn) {
  devsim::Profile profile = ioatest::UnitProfile(9001, 100, kUnitList);
  // The third number is the memory size that GetMapMemorySize returns. It is 0 here and 4096 in
  // the test with two threads.
  profile.regionInfo = {7, 100, 0, 0};
  profile.disconnectTimeout = 45;
  profile.inventory = {{1, 510, 0x01, "006B04200", "006B04200", "Unit Software"}};
  // The word is sent low byte first, so the bytes 34 12 must come back as 0x1234. The length is
  // given explicitly, as for all binary literals here.
  profile.initFixData = devsim::Bytes("\x01\x02\x34\x12", 4);
  SerialUnit_t unit(profile, kUnitList);
  const auto gps = unit.MakeGps();

  // A receiver without map memory says so with a size of 0.
  const glo::Optional_t<std::uint64_t> memory = gps->GetMapMemorySize();
  // Zero is an answer of its own: the optional must be set and hold 0, which differs from a size
  // that is not known.
  ASSERT_TRUE(memory.IsSet());
  EXPECT_EQ(memory.Get(), 0u);
  EXPECT_EQ(gps->GetDisconnectTimeout(), 45u);
  const ioa::InitFixData_t fix = gps->GetInitFixData();
  EXPECT_EQ(fix.GetFirstByte(), 0x01);
  EXPECT_EQ(fix.GetSecondByte(), 0x02);
  EXPECT_EQ(fix.GetWord(), 0x1234);
  const ioa::ProductInventory_t inventory = gps->GetProductInventory();
  EXPECT_EQ(inventory.GetEntries().size(), 1u);
  // Four cycles, each opening with the product request.
  EXPECT_EQ(unit.FromHost(254).size(), 4u);
}

TEST(GpsQuery, TheUnitIdAndTheClockAreReadOnLinksOfTheirOwnAsUnsignedAndUtc) {
  devsim::Profile profile = ioatest::UnitProfile(9001, 100, "L001 A010 A600 D600");
  // This value has the top bit set. Read as unsigned it is 2147483653; read as a signed 32-bit
  // number it would come out as -2147483643.
  profile.unitId = 0x80000005u;
  profile.time = devsim::TimeData{12, 19, 2026, 15, 4, 59};
  SerialUnit_t unit(profile, "L001 A010 A600 D600");
  const auto gps = unit.MakeGps();
  EXPECT_EQ(gps->GetUnitId(), 2147483653u);
  EXPECT_EQ(gps->GetTime().GetSeconds(), glo::Time_t(2026, 12, 19, 15, 4, 59).GetSeconds());
  EXPECT_EQ(unit.FromHost(254).size(), 2u);
  // The same call succeeded a moment ago, so the exception also shows that the unit id is asked
  // for again each time and not served from a stored value.
  unit.device.Stop();
  EXPECT_THROW(gps->GetUnitId(), glo::CommunicationsError_t);
}

TEST(GpsQuery, ASilentInitFixRequestGivesTheDefaultsAfterTheTimeOut) {
  SerialUnit_t unit(9001, kUnitList);
  // Replaces the simulator's answer to the init fix request with a handler that sends nothing, so
  // the host can only wait.
  unit.receiver.OnCommand(644, [](devsim::Receiver&, const devsim::Packet&) {});
  const auto gps = unit.MakeGps();
  const auto start = std::chrono::steady_clock::now();
  const ioa::InitFixData_t fix = gps->GetInitFixData();
  // Proves that the defaults come from waiting out the link's time-out and not from an early
  // failure. The 100 ms taken off leave room for timer inaccuracy.
  EXPECT_GE(ioatest::MsSince(start), iol::Link_t::DefaultTimeout - 100);
  EXPECT_EQ(fix.GetFirstByte(), 0xFF);
  EXPECT_EQ(fix.GetSecondByte(), 0xFF);
  EXPECT_EQ(fix.GetWord(), 0xFFFF);
}

TEST(GpsQuery, AFailedCycleLeavesTheLockFree) {
  SerialUnit_t unit(9001, kUnitList);
  // Silences the request behind GetMapMemorySize. Here the time-out reaches the caller as an
  // exception, whereas a silent init fix request ends in default values.
  unit.receiver.OnCommand(63, [](devsim::Receiver&, const devsim::Packet&) {});
  const auto gps = unit.MakeGps();
  EXPECT_THROW(gps->GetMapMemorySize(), glo::Timeout_t);
  // The lock is re-entrant: only another thread shows that it is free.
  auto next = std::async(std::launch::async, [&gps] { return gps->GetDisconnectTimeout(); });
  // The wait is bounded, so a lock still held by the failed cycle shows up as a failed assertion
  // and not as a get() that blocks.
  ASSERT_EQ(next.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(next.get(), unit.receiver.profile().disconnectTimeout);
}

TEST(GpsQuery, CyclesFromTwoThreadsNeverInterleaveOnTheWire) {
  devsim::Profile profile = ioatest::UnitProfile(9001, 100, kUnitList);
  profile.regionInfo = {7, 100, 4096, 0};
  profile.disconnectTimeout = 30;
  SerialUnit_t unit(profile, kUnitList);
  const auto gps = unit.MakeGps();
  constexpr int kRounds = 6;
  auto memory = std::async(std::launch::async, [&gps] {
    int right = 0;
    // Each comparison adds 1 when the answer is right, so the thread returns a plain count and the
    // expectations stay on the main thread. An answer belonging to the other thread's request
    // would lower the count.
    for (int i = 0; i < kRounds; ++i) right += gps->GetMapMemorySize().Get() == 4096;
    return right;
  });
  auto timeout = std::async(std::launch::async, [&gps] {
    int right = 0;
    for (int i = 0; i < kRounds; ++i) right += gps->GetDisconnectTimeout() == 30;
    return right;
  });
  // Both get() calls wait for their threads to finish, so the packet log read below is complete.
  EXPECT_EQ(memory.get(), kRounds);
  EXPECT_EQ(timeout.get(), kRounds);
  // Every cycle: its product request, then its one command, before the next
  // cycle's product request.
  int commands = -1;
  int cycles = 0;
  // The value -1 stands for "no cycle yet". For the ids 254, 10, 254, 10 the counter runs 0, 1, 0,
  // 1 and each check passes. Interleaved cycles such as 254, 254, 10, 10 fail at the second 254,
  // which finds 0 commands.
  for (const devsim::LogEntry& packet : unit.FromHost()) {
    if (packet.id == 254) {
      EXPECT_TRUE(commands == -1 || commands == 1) << "a cycle with " << commands << " commands";
      commands = 0;
      ++cycles;
    } else if (packet.id == 10) {
      ++commands;
    }
  }
  // No product request follows the last cycle, so the check inside the loop never sees it and it
  // is checked here.
  EXPECT_EQ(commands, 1);
  EXPECT_EQ(cycles, 2 * kRounds);
}

vdb::Database_t UserData() {
  vdb::Database_t database(vdb::Name_t(L"T"), 10);
  kdxtest::AddUserData(database);
  return database;
}

// The silence before each transfer's records count (packet 27), by
// devsim's time stamps of what the host sent.
std::vector<long long> PausesBeforeTransfers(const std::vector<devsim::LogEntry>& packets) {
  std::vector<long long> pauses;
  // Starts at 1 because a pause needs a packet before it; a records count at index 0 would give no
  // entry. The division turns microseconds into whole milliseconds, rounding down.
  for (std::size_t i = 1; i < packets.size(); ++i)
    if (packets[i].id == 27) pauses.push_back((packets[i].micros - packets[i - 1].micros) / 1000);
  return pauses;
}

TEST(GpsTransfer, SendDataPausesBetweenKindsAndBeforeTheFirstWhenAsked) {
  for (const bool delayFirst : {false, true}) {
    SCOPED_TRACE(delayFirst ? "delay first" : "no first delay");
    // With proximity waypoints the waypoints' first packet opens the send.
    ioktest::ChannelRig_t unit(std::string(kUnitList) + " A400 D403");
    iok::Channel_t& channel = unit.Open();
    const vdb::Database_t database = UserData();
    kdx::SerialGps_t gps(kdx::SerialFinderResult_t{}, kdx::GetCapabilitiesFinders());
    ioktest::Progress_t progress;
    gps.SendData(database, {1, 3, 4}, nullptr, channel, progress, delayFirst);
    ASSERT_TRUE(unit.rig.WaitForPackets(12, 3));
    // The packets of all kinds are needed, since a pause is measured from whatever packet came
    // just before the records count.
    const std::vector<long long> pauses = PausesBeforeTransfers(unit.FromHost(-1));
    // Proximity waypoints, waypoints (after the channel's own pause), routes,
    // tracks.
    ASSERT_EQ(pauses.size(), 4u);
    // The two bounds lie apart on purpose: a pause must last at least 195 ms, and without one the
    // gap must stay under 150 ms, so ordinary delays do not blur the two cases.
    if (delayFirst)
      EXPECT_GE(pauses[0], 195);
    else
      EXPECT_LT(pauses[0], 150);
    // These pauses are due whatever delayFirst says. Index 1 is left out because the channel makes
    // its own pause there.
    EXPECT_GE(pauses[2], 195);
    EXPECT_GE(pauses[3], 195);
    EXPECT_EQ(unit.rig.receiver.Records("waypoints").size(), 2u);
  }
}

TEST(GpsTransfer, AUnitListingOnlyA302IsOfferedTracksAndGetsThem) {
  const std::string list = "L001 A010 A100 D108 A302 D312 D301";
  kdx::TransferKinds_t kinds;
  kdx::FindCapabilities(kdx::GetCapabilitiesFinders(), ioa::Protocols_t::FromText(list), kinds);
  EXPECT_EQ(kinds.count(kdx::kind::kSendTracks), 1u);
  ioktest::ChannelRig_t unit(list);
  iok::Channel_t& channel = unit.Open();
  const vdb::Database_t database = UserData();
  // Without any track in the database the equalities at the end would hold as 0 == 0 and prove
  // nothing.
  ASSERT_FALSE(database.GetTracks().empty());
  kdx::SerialGps_t gps(kdx::SerialFinderResult_t{}, kdx::GetCapabilitiesFinders());
  ioktest::Progress_t progress;
  gps.SendData(database, {4}, nullptr, channel, progress, false);
  ASSERT_TRUE(unit.rig.WaitForPackets(12, 1));
  std::size_t points = 0;
  // The points of all tracks are added up because the receiver keeps them as one flat run of
  // records, with a header record among them for each track.
  for (const auto& entry : database.GetTracks()) points += entry.second.GetPointCount();
  std::size_t headers = 0, sentPoints = 0;
  for (const auto& packet : unit.rig.receiver.Records("tracks")) {
    if (packet.id == 99) ++headers;
    if (packet.id == 34) ++sentPoints;
  }
  EXPECT_EQ(headers, database.GetTracks().size());
  EXPECT_EQ(sentPoints, points);
}

// The temporary files ("tmp...") of the program's temporary folder.
std::set<std::string> TemporaryFiles() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(win::GetTempFolder())))
    if (entry.path().filename().string().rfind("tmp", 0) == 0) names.insert(entry.path().filename().string());
  return names;
}

// A unit of the profile and the data-type channel over a link to it.
struct DataUnit_t {
  explicit DataUnit_t(devsim::Profile profile, const std::vector<devsim::Record>& waypoints = {})
      : rig(std::move(profile)) {
    std::vector<devsim::Packet> packets;
    for (const auto& record : waypoints) packets.push_back({35, ioktest::Encoded(record)});
    rig.receiver.SetRecords("waypoints", packets);
    // A constructor cannot use gtest's fatal assertions, hence EXPECT and not ASSERT.
    EXPECT_TRUE(rig.Start(ioktest::kShortTimeout));
    channel = std::make_unique<iok::Channel_t>(*rig.link);
  }
  ~DataUnit_t() { channel.reset(); }
  // Packet 89 is the host's request for a file, so the count tells whether the map directory was
  // fetched and how often.
  std::size_t FileRequests() const { return rig.Packets(devsim::Dir::FromHost, 89).size(); }

  ioatest::DevsimRig_t rig;
  // Built on the link inside rig, so it must go first. Declaring it after rig gives that order on
  // destruction, and the destructor's reset states it openly.
  std::unique_ptr<iok::Channel_t> channel;
};

devsim::Profile RegionStatusProfile(int status) {
  devsim::Profile profile = ioatest::UnitProfile(9001, 100, kUnitList);
  // The third number gives the unit map memory, so that the status alone decides whether the maps
  // are read.
  profile.regionInfo = {3, 100, 4096, status};
  return profile;
}

TEST(GpsTransfer, ReceiveDataAsksTheRegionInformationBeforeTheMaps) {
  struct Case_t {
    int status;
    bool fetchesDirectory;
    unsigned message;
  };
  // Status 1 must stop the maps with message 5743 before any file is requested. Status 0 must lead
  // to one request for the directory and no message.
  for (const Case_t& c : {Case_t{1, false, 5743}, Case_t{0, true, 0}}) {
    SCOPED_TRACE("status " + std::to_string(c.status));
    DataUnit_t unit(RegionStatusProfile(c.status), {ioktest::D108("PEAK")});
    unit.rig.receiver.SetFile("VARDENTI.VDT", devsim::Bytes("directory", 9));
    kdx::SerialGps_t gps(kdx::SerialFinderResult_t{}, kdx::GetCapabilitiesFinders());
    vdb::Database_t database(vdb::Name_t(L"R"), 10);
    ioktest::Progress_t progress;
    RecordingMessageBox_t messages;
    // Taken just before the call, so that a directory file left behind by ReceiveData shows up as
    // a difference afterwards.
    const std::set<std::string> before = TemporaryFiles();
    gps.ReceiveData(database, {0, 1}, nullptr, *unit.channel, progress, messages, false);
    EXPECT_EQ(TemporaryFiles(), before);
    EXPECT_EQ(unit.FileRequests(), c.fetchesDirectory ? 1u : 0u);
    if (c.message) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, Text(c.message));
      EXPECT_EQ(messages.shown[0].flags, 0x30u);
    } else {
      EXPECT_TRUE(messages.shown.empty());
    }
    // The waypoint arrives in both cases: a refusal of the maps ends only that part and not the
    // rest of the transfer.
    EXPECT_EQ(database.GetWaypoints().size(), 1u);
  }
}

TEST(GpsTransfer, AFailedDirectoryFetchLeavesNoTemporaryFile) {
  // Status 0 lets the region check pass, so the exception expected below can only arise later, at
  // the directory request.
  devsim::Profile profile = RegionStatusProfile(0);
  // A refusal other than "no such file".
  profile.missingFileCode = 5;
  DataUnit_t unit(profile);
  kdx::SerialGps_t gps(kdx::SerialFinderResult_t{}, kdx::GetCapabilitiesFinders());
  vdb::Database_t database(vdb::Name_t(L"R"), 10);
  ioktest::Progress_t progress;
  RecordingMessageBox_t messages;
  const std::set<std::string> before = TemporaryFiles();
  EXPECT_THROW(gps.ReceiveData(database, {0}, nullptr, *unit.channel, progress, messages, false),
               ioa::KftpException_t);
  EXPECT_EQ(TemporaryFiles(), before);
  // One request means that the file was really asked for and that the refusal was not followed by
  // another try.
  EXPECT_EQ(unit.FileRequests(), 1u);
}

TEST(RegionInfo, TheStatusDecidesWhetherMapsGoOn) {
  struct Case_t {
    std::uint8_t status;
    bool eraseConfirmed;
    int answer;
    bool proceeds;
    unsigned message;
    unsigned flags;
  };
  // Statuses 1, 2 and 3 stop with a message, and for 2 even a confirmed erase changes nothing.
  // Only status 4 depends on the user: if the erase is confirmed it goes on without asking,
  // despite the prepared answer 7; otherwise answer 6 goes on and 7 stops.
  const std::vector<Case_t> cases{
      {0, false, 1, true, 0, 0},           {1, false, 1, false, 5743, 0x30}, {2, true, 1, false, 5743, 0x30},
      {3, false, 1, false, 5744, 0x30},    {4, true, 7, true, 0, 0},         {4, false, 7, false, 5742, 0x134},
      {4, false, 6, true, 5742, 0x134},
  };
  // Message 5742 has a place for the server host, so it is formatted here once; the other messages
  // are compared as they stand.
  const std::wstring warning =
      win::ResourceString_t(5742, __FILE__, __LINE__).Format(net::GetDefaultServerHost(), __FILE__, __LINE__);
  for (const Case_t& c : cases) {
    SCOPED_TRACE("status " + std::to_string(c.status) + (c.eraseConfirmed ? " confirmed" : "") + " answer " +
                 std::to_string(c.answer));
    RecordingMessageBox_t messages;
    messages.answer = c.answer;
    EXPECT_EQ(kdx::CheckRegionInfo(ioa::KmapRgnInfo_t(1, 2, 3, c.status), c.eraseConfirmed, messages), c.proceeds);
    if (c.message == 0) {
      EXPECT_TRUE(messages.shown.empty());
      continue;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, c.message == 5742 ? warning : Text(c.message));
    EXPECT_EQ(messages.shown[0].flags, c.flags);
  }
  // The warning names the maker's web site.
  EXPECT_NE(warning.find(L"website at\n" + net::GetDefaultServerHost() + L".\n\nDo you wish to continue?"),
            std::wstring::npos);
}

// The USB start requests the device answered: one for each link.
std::size_t UsbLinksOpened(const devsim::Log& log) {
  return log
      .Select([](const devsim::LogEntry& e) {
        // The test for empty data comes before the access to the first byte, so an entry without
        // data is skipped and not indexed.
        return e.layer == "usb" && e.dir == devsim::Dir::FromHost && e.id == devsim::kUsbStartSession &&
               !e.data.empty() && e.data[0] == 0;
      })
      .size();
}

TEST(UsbGps, NamedByProductAndUnitIdAndANewLinkForEachOperation) {
  devsim::Profile profile = devsim::UsbUnitProfile();
  profile.capabilities = devsim::Capabilities("L001 A010 A100 D110 A900");
  // Above 2147483647, so a signed conversion would show as a negative number in the name.
  profile.unitId = 3987654321u;
  ioutest::UsbRig_t rig(profile);
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  EXPECT_EQ(gps.GetName(), L"Roadster (Unit ID 3987654321)");
  EXPECT_EQ(gps.GetSupportedTransfers(), (kdx::TransferKinds_t{0, 2, 5, 6, 23, 26}));
  // Construction, the name and the list of transfers together cost a single link, so asking for
  // the last two again opens no further one.
  EXPECT_EQ(UsbLinksOpened(rig.log), 1u);
  EXPECT_EQ(gps.GetDisconnectTimeout(), profile.disconnectTimeout);
  EXPECT_TRUE(gps.GetMapMemorySize().IsSet());
  // Two operations, two more links: 1 + 2 = 3. The unit id and the clock then bring the count to
  // 5.
  EXPECT_EQ(UsbLinksOpened(rig.log), 3u);
  // The unit id is the link's; the clock comes over a channel.
  EXPECT_EQ(gps.GetUnitId(), 3987654321u);
  EXPECT_EQ(gps.GetTime().GetSeconds(), glo::Time_t(profile.time.year, profile.time.month, profile.time.day,
                                                    profile.time.hour, profile.time.minute, profile.time.second)
                                            .GetSeconds());
  EXPECT_EQ(UsbLinksOpened(rig.log), 5u);
}

}  // namespace
