// The channel's handshake and requests against devsim on a pty.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devsim/DevSimPackets.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_CapabilityTable.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_DataRqst.h"
#include "ioa/IOA_Exception.h"
#include "ioa/tests/IOA_DevsimRig.h"

namespace {

using devsim::Dir;
using ioatest::DevsimRig_t;
using ioatest::MsSince;
using ioatest::SteadyClock;
using ioatest::UnitProfile;

std::vector<int> Ids(const std::vector<devsim::LogEntry>& entries) {
  std::vector<int> ids;
  for (const auto& e : entries) ids.push_back(e.id);
  return ids;
}

std::string FallbackText(std::uint16_t productId, int version) {
  ioa::Protocols_t row;
  EXPECT_EQ(ioa::GetFallbackCapabilityTable().Find(productId, version, row), ioa::CapabilityTable_t::kFound);
  return row.GetText();
}

TEST(ChannelHandshake, AUnitWithoutAListGetsItsFallbackRowAfterASecond) {
  DevsimRig_t rig(devsim::OldUnitProfile());
  ASSERT_TRUE(rig.Start());
  const auto start = SteadyClock::now();
  ioa::Channel_t& channel = rig.Open();
  const auto took = MsSince(start);
  // About a second, and far short of a reply time-out (loaded machines and
  // sanitizer builds add to it).
  EXPECT_GE(took, 1000);
  EXPECT_LT(took, 5000);
  EXPECT_EQ(channel.GetProductData().GetProductId(), 13);
  EXPECT_EQ(channel.GetProductData().GetSoftwareVersion(), 250);
  EXPECT_EQ(channel.GetProtocols().GetText(), FallbackText(13, 250));
  ASSERT_TRUE(rig.WaitForPackets(28, 1));
  const auto fromHost = rig.Packets(Dir::FromHost);
  EXPECT_EQ(Ids(fromHost), (std::vector<int>{254, 28}));
  EXPECT_TRUE(fromHost.front().data.empty());
  EXPECT_EQ(fromHost.back().data, std::string("\0\0", 2));
  EXPECT_EQ(Ids(rig.Packets(Dir::ToHost)), (std::vector<int>{255}));
}

TEST(ChannelHandshake, AUnitWithoutARowOrAListIsInvalid) {
  DevsimRig_t rig(UnitProfile(8, 100, ""));
  ASSERT_TRUE(rig.Start());
  EXPECT_THROW(rig.Open(), ioa::InvalidProtocolInformation_t);
  DevsimRig_t again(UnitProfile(8, 100, ""));
  ASSERT_TRUE(again.Start());
  try {
    again.Open();
    ADD_FAILURE() << "the handshake passed";
  } catch (const glo::CommunicationsError_t& error) {
    EXPECT_TRUE(error.GetMessage().empty());
  }
  // Nothing is requested of a unit without a list.
  EXPECT_TRUE(again.Packets(Dir::FromHost, 28).empty());
}

TEST(ChannelHandshake, ASentListIsCompletedFromTheSupplementAndEndsInOneA001) {
  const struct {
    std::uint16_t productId;
    std::int16_t version;
    const char* sent;
    const char* result;
  } cases[] = {
      {67, 203, "L001 A010", "L001 A010 A900 A001"},
      {67, 205, "L001 A010", "L001 A010 A001"},
      {67, 201, "L001 A010", "L001 A010 A001"},
      {22, 0, "L001 A010 A001 A903", "L001 A010 A001 A903"},
      {22, 0, "L001 A010", "L001 A010 A903 A001"},
      {111, 330, "L001 A010 A001 A100 D103", "L001 A010 A001 A100 D103"},
      {420, 510, "L001 T001 A010 A100 D110", "L001 T001 A010 A100 D110 A001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.productId) + "/" + std::to_string(c.version) + " " + c.sent);
    DevsimRig_t rig(UnitProfile(c.productId, c.version, c.sent));
    ASSERT_TRUE(rig.Start());
    // Whatever the link did before, the list decides.
    rig.link->SetSegmentedFrames(true);
    const auto start = SteadyClock::now();
    ioa::Channel_t& channel = rig.Open();
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_EQ(channel.GetProtocols().GetText(), c.result);
    EXPECT_EQ(rig.link->GetSegmentedFrames(), channel.GetProtocols().Holds({'T', 1}));
    ASSERT_TRUE(rig.WaitForPackets(28, 1));
    const auto fromHost = rig.Packets(Dir::FromHost);
    EXPECT_EQ(Ids(fromHost), (std::vector<int>{254, 28}));
    EXPECT_EQ(fromHost.back().data, std::string("\0\0", 2));
  }
}

TEST(ChannelHandshake, AListNamingAProtocolWithoutItsDataTypesGivesWayToTheUnitsRowWhereThereIsOne) {
  // Product 13's row of the built-in table, its entries and then the common ones.
  const char* row13 =
      "L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500 P000 A000 A600 D600 A700 D700";
  const struct {
    std::uint16_t productId;
    const char* sent;
    const char* result;
    bool namesAllTypes;
  } cases[] = {
      {13, "L001 A010 A100 A300 D300", row13, true},
      {13, "L001 A010 A100 D100 A201 D201 D108", row13, true},  // a route link type short
      // No row for product 8: the list stays as sent, for its transfers to
      // fail on.
      {8, "L001 A010 A100 A300 D300", "L001 A010 A100 A300 D300 A001", false},
      {8, "L001 A010 A100 D108 A302 D312 D301", "L001 A010 A100 D108 A302 D312 D301 A001", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.productId) + " " + c.sent);
    DevsimRig_t rig(UnitProfile(c.productId, 250, c.sent));
    ASSERT_TRUE(rig.Start());
    ioa::Channel_t& channel = rig.Open();
    EXPECT_EQ(channel.GetProtocols().GetText(), c.result);
    EXPECT_EQ(channel.GetProtocols().NamesAllDataTypes(), c.namesAllTypes);
  }
}

TEST(ChannelRequests, EachCommandGetsItsAnswer) {
  const devsim::Profile profile = devsim::NewerUnitProfile();
  DevsimRig_t rig(profile);
  ASSERT_TRUE(rig.Start());
  ioa::Channel_t& channel = rig.Open();
  const struct {
    int command;  // -1: the unit-name request
    int request;
    int answer;
    std::function<void()> call;
  } cases[] = {
      {5, 10, 14,
       [&] {
         const auto time = channel.GetTime();
         EXPECT_EQ(time.GetYear(), profile.time.year);
         EXPECT_EQ(time.GetMonth(), profile.time.month);
         EXPECT_EQ(time.GetHour(), profile.time.hour);
       }},
      {14, 10, 38, [&] { EXPECT_EQ(channel.GetUnitId(), profile.unitId); }},
      {63, 10, 95,
       [&] {
         ioa::KmapRgnInfo_t info;
         channel.GetRegionInfo(info);
         EXPECT_EQ(info.GetMapRegion(), profile.regionInfo.mapRegion);
         EXPECT_EQ(info.GetMapItemLimit(), profile.regionInfo.itemLimit);
         EXPECT_EQ(info.GetMemorySize(), profile.regionInfo.memorySize);
         EXPECT_EQ(info.GetStatus(), profile.regionInfo.status);
       }},
      {151, 10, 247,
       [&] {
         ioa::ProductInventory_t inventory;
         channel.GetProductInventory(inventory);
         ASSERT_EQ(inventory.GetEntries().size(), 2u);
         EXPECT_EQ(inventory.GetEntries()[0].description, L"Summit Software");
         EXPECT_EQ(inventory.GetEntries()[1].codes, std::vector<int>{2});
         EXPECT_EQ(inventory.GetEntries()[1].partNumberA, L"006B04201");
       }},
      {644, 10, 1501,
       [&] {
         ioa::InitFixData_t fix;
         channel.GetInitFixData(fix);
         EXPECT_EQ(fix.GetFirstByte(), 1);
         EXPECT_EQ(fix.GetWord(), 0x1234);
       }},
      {685, 10, 1523, [&] { EXPECT_EQ(channel.GetDisconnectTimeout(), profile.disconnectTimeout); }},
      {-1, 526, 525, [&] { EXPECT_EQ(channel.GetUnitName(), L"Summit"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::size_t sentBefore = rig.Packets(Dir::FromHost).size();
    const std::size_t answersBefore = rig.Packets(Dir::ToHost, c.answer).size();
    c.call();
    const auto sent = rig.Packets(Dir::FromHost);
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().id, c.request);
    EXPECT_EQ(sent.back().data, c.command < 0 ? std::string() : devsim::Value16(static_cast<std::uint16_t>(c.command)));
    EXPECT_EQ(rig.Packets(Dir::ToHost, c.answer).size(), answersBefore + 1);
  }
}

TEST(ChannelRequests, SetUnitNameSendsOneNameThatDevsimTakes) {
  DevsimRig_t rig;
  ASSERT_TRUE(rig.Start());
  ioa::Channel_t& channel = rig.Open();
  channel.SetUnitName(L"Trail Buddy");
  ASSERT_TRUE(rig.WaitForPackets(525, 1));
  const auto names = rig.Packets(Dir::FromHost, 525);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].data, std::string("Trail Buddy\0", 12));
  EXPECT_EQ(rig.receiver.UnitName(), "Trail Buddy");
  EXPECT_EQ(channel.GetUnitName(), L"Trail Buddy");
  EXPECT_EQ(rig.Packets(Dir::FromHost, 525).size(), 1u);
}

TEST(ChannelRequests, TheDescriptionIsTheUnitsNameOrTheProductName) {
  const auto ignore = [](devsim::Receiver&, const devsim::Packet&) {};
  const auto unterminated = [](devsim::Receiver& r, const devsim::Packet&) { r.Send(525, "Bad"); };
  const struct {
    const char* name;
    const char* capabilities;
    std::string unitName;
    devsim::Receiver::Handler nameRequest;
    std::wstring suffix;
    std::wstring description;
    bool asked;
  } cases[] = {
      {"no A601", "L001 A010 T001", "Summit", nullptr, L"COM3", L"Handheld (COM3)", false},
      {"no A601, no suffix", "L001 A010", "Summit", nullptr, L"", L"Handheld", false},
      {"A601 with a name", "L001 T001 A010 A601", "Summit", nullptr, L"COM3", L"Summit", true},
      {"A601, empty name", "L001 T001 A010 A601", "", nullptr, L"COM3", L"Handheld (COM3)", true},
      {"A601, no answer", "L001 T001 A010 A601", "Summit", ignore, L"COM3", L"Handheld (COM3)", true},
      {"A601, bad answer", "L001 T001 A010 A601", "Summit", unterminated, L"", L"Handheld", true},
      // Without segments the request cannot go out on the serial link.
      {"A601 without T001", "L001 A010 A601", "Summit", nullptr, L"COM3", L"Handheld (COM3)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    devsim::Profile profile = UnitProfile(111, 330, c.capabilities, {"Handheld Software Version 2.10", "Basemap"});
    profile.unitName = c.unitName;
    DevsimRig_t rig(profile);
    if (c.nameRequest) rig.receiver.OnPacket(526, c.nameRequest);
    ASSERT_TRUE(rig.Start(500));
    ioa::Channel_t& channel = rig.Open();
    EXPECT_EQ(channel.GetDescription(c.suffix), c.description);
    EXPECT_EQ(rig.WaitForPackets(526, 1, c.asked ? 2000 : 100), c.asked);
  }
}

TEST(ChannelRequests, TransferCompleteRecordCountsAndTheDataRequest) {
  DevsimRig_t rig;
  ASSERT_TRUE(rig.Start());
  ioa::Channel_t& channel = rig.Open();
  rig.receiver.Send(12, devsim::Value16(6));
  EXPECT_THROW(channel.ReceiveTransferComplete(7), ioa::Exception_t);
  rig.receiver.Send(12, devsim::Value16(7));
  EXPECT_EQ(channel.ReceiveTransferComplete(7), 7);
  rig.receiver.Send(27, devsim::Value16(513));
  EXPECT_EQ(channel.ReceiveRecordsCount(), 513);

  channel.SendTransferComplete(7);
  ASSERT_TRUE(rig.WaitForPackets(12, 1));
  EXPECT_EQ(rig.Packets(Dir::FromHost, 12)[0].data, devsim::Value16(7));
  rig.link->SendPacket(ioa::DataRqst_t({1, 33}));
  ASSERT_TRUE(rig.WaitForPackets(28, 2));
  EXPECT_EQ(rig.Packets(Dir::FromHost, 28)[1].data, std::string("\x02\x00", 2));

  // A cancelled transfer is aborted: the abort goes out past the stop, which
  // still stands afterwards for the one who asked for it (a dialog's worker
  // tells a stop from a failure by it). Without a stop the abort asks none.
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "not stopped");
    if (stopped) rig.cancel.Signal();
    const std::size_t before = rig.Packets(Dir::FromHost, 10).size();
    channel.AbortTransfer();
    EXPECT_EQ(rig.cancel.IsRequested(), stopped);
    ASSERT_TRUE(rig.WaitForPackets(10, before + 1));
    EXPECT_EQ(rig.Packets(Dir::FromHost, 10).back().data, devsim::Value16(0));
    rig.cancel.Reset();
  }
}

TEST(ChannelRequests, CommandsNeedA010AndThePauseEndsOnCancel) {
  DevsimRig_t without(UnitProfile(111, 330, "L001 A100 D103"));
  ASSERT_TRUE(without.Start());
  EXPECT_THROW(without.Open().CheckCommandProtocol(), ioa::Exception_t);

  DevsimRig_t rig;
  ASSERT_TRUE(rig.Start());
  ioa::Channel_t& channel = rig.Open();
  EXPECT_NO_THROW(channel.CheckCommandProtocol());
  auto start = SteadyClock::now();
  channel.Delay();
  EXPECT_GE(MsSince(start), 190);
  rig.cancel.Signal();
  start = SteadyClock::now();
  EXPECT_THROW(channel.Delay(), glo::Terminate_t);
  EXPECT_LT(MsSince(start), 150);
}

}  // namespace
