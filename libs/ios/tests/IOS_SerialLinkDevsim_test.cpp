#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimSerial.h"
#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"
#include "ios/IOS_Exception.h"
#include "ios/IOS_SerialLink.h"
#include "spo/SPO_Exception.h"
#include "thr/THR_CancelRequested.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using devsim::Dir;
using devsim::FaultKind;

long long MsSinceStart(SteadyClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

std::string Wire16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::uint32_t Wire32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// devsim on a pty, and the program's serial link on its slave.
struct DevsimRig_t {
  explicit DevsimRig_t(devsim::Profile profile = devsim::NewerUnitProfile(), devsim::SerialOptions options = {})
      : receiver(std::move(profile), log, faults), device(receiver, log, faults, options) {}
  ~DevsimRig_t() {
    link.reset();
    device.Stop();
  }
  bool Start(std::uint32_t rate = 9600) {
    std::string error;
    if (!device.Start(&error)) {
      ADD_FAILURE() << error;
      return false;
    }
    link = std::make_unique<ios::SerialLink_t>(
        cancel, std::wstring(device.SlavePath().begin(), device.SlavePath().end()), rate);
    ios::SerialLink_t::Timing_t timing;
    // The short waits of a rate change are kept; the 5500 ms recovery is
    // noted and skipped.
    timing.delay = [this](unsigned ms, thr::CancelRequested_t& c) {
      {
        std::lock_guard<std::mutex> lock(delayMutex);
        delays.push_back(ms);
      }
      if (ms < 1000) thr::Delay(ms, c);
    };
    link->SetTiming(timing);
    return true;
  }
  // The frames devsim received from the host with one id.
  std::vector<devsim::LogEntry> FramesFromHost(int id) const {
    return log.Select([id](const devsim::LogEntry& e) { return e.layer == "frame" && e.dir == Dir::FromHost && e.id == id; });
  }
  std::vector<std::string> AcksFromHost() const {
    std::vector<std::string> acked;
    for (const auto& e : FramesFromHost(6)) acked.push_back(e.data);
    return acked;
  }
  // Waits until devsim has logged what the host wrote last.
  void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::SerialDevice device;
  thr::CancelRequestedFunctor_t cancel;
  std::unique_ptr<ios::SerialLink_t> link;
  std::mutex delayMutex;
  std::vector<unsigned> delays;
};

iol::Frame_t Command(std::uint16_t value) {
  return iol::Frame_t(10, std::vector<std::uint8_t>{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
}

TEST(SerialLinkDevsim, EveryDataFrameButSixtyNineIsAcknowledged) {
  DevsimRig_t rig;
  ASSERT_TRUE(rig.Start());
  rig.link->WriteFrame(iol::Frame_t(254), 2000);
  iol::Frame_t frame;
  rig.link->ReadFrame(frame, 2000);
  EXPECT_EQ(frame.GetPacketId(), 255);
  rig.link->ReadFrame(frame, 2000);
  EXPECT_EQ(frame.GetPacketId(), 253);
  rig.receiver.Send(69, "x");
  rig.link->ReadFrame(frame, 2000);
  EXPECT_EQ(frame.GetPacketId(), 69);
  rig.Settle();
  EXPECT_EQ(rig.AcksFromHost(), (std::vector<std::string>{Wire16(255), Wire16(253)}));
}

TEST(SerialLinkDevsim, CommandEightGoesWithoutWaitingOthersWait) {
  DevsimRig_t rig;
  rig.faults.Add({Dir::FromHost, 10, 0, FaultKind::DropAck});
  ASSERT_TRUE(rig.Start());
  auto start = SteadyClock::now();
  rig.link->WriteFrame(Command(8), 2000);
  EXPECT_LT(MsSinceStart(start), 200);
  start = SteadyClock::now();
  EXPECT_THROW(rig.link->WriteFrame(Command(7), 200), glo::Timeout_t);
  EXPECT_GE(MsSinceStart(start), 600);
  rig.Settle();
  EXPECT_EQ(rig.FramesFromHost(10).size(), 1u + 3u);
}

TEST(SerialLinkDevsim, OneLostAcknowledgementCostsOneTimeOutAndOneCopy) {
  DevsimRig_t rig;
  // The line check: a frame the unit only acknowledges.
  rig.faults.Add({Dir::FromHost, 10, 1, FaultKind::DropAck});
  ASSERT_TRUE(rig.Start());
  rig.link->WriteFrame(Command(58), 2000);
  EXPECT_EQ(rig.link->GetCounts().timeouts, 1u);
  EXPECT_EQ(rig.link->GetCounts().resends, 1u);
  // The next frame is answered on its own, with nothing more waited.
  rig.link->WriteFrame(Command(58), 2000);
  EXPECT_EQ(rig.link->GetCounts().timeouts, 1u);
  EXPECT_EQ(rig.link->GetCounts().resends, 1u);
  rig.Settle();
  EXPECT_EQ(rig.FramesFromHost(10).size(), 3u);
}

// A frame sent again after its acknowledgement was lost may be held twice by
// the unit: the link counts it as doubtful. A copy the unit refused (a
// flipped byte, answered with a NAK) leaves no doubt.
TEST(SerialLinkDevsim, AFrameResentAfterALostAcknowledgementIsDoubtfulOneResentAfterANakIsNot) {
  const struct {
    FaultKind fault;
    unsigned doubtful;
  } cases[] = {{FaultKind::DropAck, 1}, {FaultKind::FlipBytes, 0}};
  for (const auto& c : cases) {
    DevsimRig_t rig;
    rig.faults.Add({Dir::FromHost, 10, 1, c.fault});
    ASSERT_TRUE(rig.Start());
    rig.link->WriteFrame(Command(58), 2000);
    EXPECT_EQ(rig.link->GetCounts().resends, 1u) << int(c.fault);
    EXPECT_EQ(rig.link->GetDoubtfulFrames(), c.doubtful) << int(c.fault);
    // A frame answered at once adds none.
    rig.link->WriteFrame(Command(58), 2000);
    EXPECT_EQ(rig.link->GetDoubtfulFrames(), c.doubtful) << int(c.fault);
    rig.Settle();
  }
}

// The unit takes a frame twice and answers both: the second answer comes
// before the next frame can have been read, and must not be taken for that
// frame's, or a frame of the same id lost later goes unnoticed (its answer
// would be the one before). Protocol frames carry no number: the stray
// answer is all the host sees of the doubled frame.
TEST(SerialLinkDevsim, ADoubledFramesSecondAnswerIsStrayAndALaterLostFrameIsSentAgain) {
  // On a line without a pace the second answer is there at once; at 9600
  // baud it comes a byte time after the first.
  for (std::uint32_t pace : {0u, 9600u}) {
    SCOPED_TRACE(pace);
    devsim::SerialOptions options;
    options.pacingRate = pace;
    DevsimRig_t rig(devsim::NewerUnitProfile(), options);
    rig.faults.Add({Dir::FromHost, 10, 1, FaultKind::DuplicateFrame});
    rig.faults.Add({Dir::FromHost, 10, 3, FaultKind::DropFrame});
    ASSERT_TRUE(rig.Start());
    rig.link->WriteFrame(Command(58), 300);
    rig.link->WriteFrame(Command(58), 300);
    EXPECT_EQ(rig.link->GetCounts().strays, 1u);
    EXPECT_EQ(rig.link->GetDoubtfulFrames(), 1u);
    EXPECT_EQ(rig.link->GetCounts().timeouts, 0u);
    rig.link->WriteFrame(Command(58), 300);
    EXPECT_EQ(rig.link->GetCounts().timeouts, 1u);
    EXPECT_EQ(rig.link->GetCounts().resends, 1u);
    EXPECT_EQ(rig.link->GetCounts().strays, 1u);
    rig.Settle();
    // Three frames and the copy of the lost one.
    EXPECT_EQ(rig.FramesFromHost(10).size(), 4u);
  }
}

TEST(SerialLinkDevsim, ASilentReceiverGetsTheFrameThreeTimes) {
  DevsimRig_t rig;
  rig.faults.Add({Dir::ToHost, -1, 0, FaultKind::NeverAnswer});
  ASSERT_TRUE(rig.Start());
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(254), 200), glo::Timeout_t);
  rig.Settle();
  EXPECT_EQ(rig.FramesFromHost(254).size(), 3u);
}

TEST(SerialLinkDevsim, ANakOrADamagedReplyMakesItResend) {
  const struct {
    const char* name;
    devsim::FaultRule rule;
  } cases[] = {
      {"NAK", {Dir::FromHost, 254, 1, FaultKind::FlipBytes}},
      {"damaged acknowledgement", {Dir::ToHost, 6, 1, FaultKind::FlipBytes}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DevsimRig_t rig;
    rig.faults.Add(c.rule);
    ASSERT_TRUE(rig.Start());
    rig.link->WriteFrame(iol::Frame_t(254), 2000);
    iol::Frame_t frame;
    rig.link->ReadFrame(frame, 2000);
    EXPECT_EQ(frame.GetPacketId(), 255);
    rig.Settle();
    EXPECT_EQ(rig.FramesFromHost(254).size(), 2u);
  }
}

TEST(SerialLinkDevsim, AFrameArrivingDuringTheAckWaitIsDropped) {
  DevsimRig_t rig;
  // devsim holds the host's frame a while; what it sends meanwhile reaches
  // a host that waits for its acknowledgement.
  rig.faults.Add({Dir::FromHost, 254, 1, FaultKind::DelayFrame, 400});
  ASSERT_TRUE(rig.Start());
  std::thread device([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rig.receiver.Send(77, "zz");
  });
  rig.link->WriteFrame(iol::Frame_t(254), 2000);
  device.join();
  // Neither acknowledged nor kept: devsim has to send it again.
  EXPECT_TRUE(rig.AcksFromHost().empty());
  iol::Frame_t frame;
  rig.link->ReadFrame(frame, 3000);
  EXPECT_EQ(frame.GetPacketId(), 77);
  rig.Settle();
  const auto sent = rig.log.Select([](const devsim::LogEntry& e) { return e.layer == "frame" && e.dir == Dir::ToHost && e.id == 77; });
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(rig.AcksFromHost(), (std::vector<std::string>{Wire16(77)}));
}

TEST(SerialLinkDevsim, ANakStormEndsWithTheLinksError) {
  DevsimRig_t rig;
  rig.faults.Add({Dir::FromHost, -1, 0, FaultKind::NakAll});
  ASSERT_TRUE(rig.Start());
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(254), 2000), ios::Exception_t);
  rig.Settle();
  EXPECT_EQ(rig.FramesFromHost(254).size(), 11u);
}

TEST(SerialLinkDevsim, LargeFramesGoInSegmentsWithTOne) {
  const struct {
    std::size_t size;
    std::vector<std::size_t> frameSizes;  // data bytes of the 123 and 124 frames
  } cases[] = {
      {249, {255}},
      {250, {255, 2}},
      {1000, {255, 255, 255, 244}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    DevsimRig_t rig;
    ASSERT_TRUE(rig.Start());
    rig.link->SetSegmentedFrames(true);
    std::vector<std::uint8_t> data(c.size);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    rig.link->WriteFrame(iol::Frame_t(300, data), 2000);
    rig.Settle();
    std::vector<std::size_t> sizes;
    std::vector<int> sequences;
    for (const auto& e : rig.log.Select([](const devsim::LogEntry& e) {
           return e.layer == "frame" && e.dir == Dir::FromHost && (e.id == 123 || e.id == 124);
         })) {
      sizes.push_back(e.data.size());
      if (e.id == 124) sequences.push_back(static_cast<std::uint8_t>(e.data[0]));
      else EXPECT_EQ(Wire32(e.data, 0), c.size);
    }
    EXPECT_EQ(sizes, c.frameSizes);
    for (std::size_t i = 0; i < sequences.size(); ++i) EXPECT_EQ(sequences[i], static_cast<int>(i));
    // Every segment is answered, but a lone opening segment, which awaits
    // no reply.
    const auto replies = rig.log.Select([](const devsim::LogEntry& e) { return e.layer == "frame" && e.dir == Dir::ToHost && e.id == 125; });
    EXPECT_EQ(replies.size(), c.frameSizes.size() == 1 ? 0 : c.frameSizes.size());
    const auto packets = rig.log.Select([](const devsim::LogEntry& e) { return e.layer == "packet" && e.dir == Dir::FromHost && e.id == 300; });
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].data, std::string(data.begin(), data.end()));
  }
}

TEST(SerialLinkDevsim, SegmentsRefusedOrSwitchedOff) {
  {
    DevsimRig_t rig;
    ASSERT_TRUE(rig.Start());
    EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(300, std::vector<std::uint8_t>(256)), 2000), iol::BadFrame_t);
    rig.Settle();
    EXPECT_TRUE(rig.log.Of("bytes", Dir::FromHost).empty());
  }
  {
    devsim::Profile small = devsim::NewerUnitProfile();
    small.largestHostPacket = 500;
    DevsimRig_t rig(small);
    ASSERT_TRUE(rig.Start());
    rig.link->SetSegmentedFrames(true);
    EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(300, std::vector<std::uint8_t>(1000)), 2000), ios::TransAbort_t);
  }
}

TEST(SerialLinkDevsim, ClosingTheMasterMidFrameEndsTheWaitAtOnce) {
  DevsimRig_t rig;
  rig.faults.Add({Dir::FromHost, 254, 1, FaultKind::Disconnect});
  ASSERT_TRUE(rig.Start());
  // Half a frame first, so the decoder is inside one when the line goes.
  rig.device.SendRaw(std::string("\x10\x20\x05\x01\x02", 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = SteadyClock::now();
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(254), 3000), spo::CommFileError_t);
  // Far below the first wait for an acknowledgement.
  EXPECT_LT(MsSinceStart(start), 2000);
}

std::vector<std::uint32_t> RateRequests(const DevsimRig_t& rig) {
  std::vector<std::uint32_t> rates;
  for (const auto& e : rig.FramesFromHost(48)) rates.push_back(Wire32(e.data, 0));
  return rates;
}

// The line rates at which the host wrote its link checks (command 58 on the
// line: DLE, 0A, 02, 3A, 00, sum BA, DLE, ETX), one entry a check, however
// devsim's reads cut the bytes.
std::vector<std::uint32_t> CheckRates(const DevsimRig_t& rig) {
  const std::string check("\x10\x0A\x02\x3A\x00\xBA\x10\x03", 8);
  std::vector<std::uint32_t> rates;
  for (const auto& e : rig.log.Of("bytes", Dir::FromHost))
    for (auto at = e.data.find(check); at != std::string::npos; at = e.data.find(check, at + 1)) rates.push_back(e.baud);
  return rates;
}

TEST(SerialLinkDevsim, TheRateChangesToTheAcceptedStandardRateAfterTwoChecks) {
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.acceptedRate = 57000;
  DevsimRig_t rig(profile);
  ASSERT_TRUE(rig.Start());
  rig.link->ChangeBaudRate(115200);
  EXPECT_EQ(rig.link->GetBaudRate(), 57600u);
  rig.Settle();
  EXPECT_EQ(RateRequests(rig), (std::vector<std::uint32_t>{115200}));
  // 140000 / 9600 ms after the accept, at 9600, the line switched.
  EXPECT_EQ(rig.delays, (std::vector<unsigned>{14}));
  EXPECT_EQ(CheckRates(rig), (std::vector<std::uint32_t>{57600, 57600}));
  for (const auto& e : rig.FramesFromHost(10)) EXPECT_EQ(e.data, Wire16(58));
}

TEST(SerialLinkDevsim, AnAcceptFarFromAnyRateOrOfTheCurrentRateChangesNothing) {
  for (std::uint32_t accepted : {50000u, 9600u}) {
    SCOPED_TRACE(accepted);
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.acceptedRate = accepted;
    DevsimRig_t rig(profile);
    ASSERT_TRUE(rig.Start());
    rig.link->ChangeBaudRate(57600);
    EXPECT_EQ(rig.link->GetBaudRate(), 9600u);
    EXPECT_TRUE(rig.delays.empty());
    rig.Settle();
    EXPECT_TRUE(rig.FramesFromHost(10).empty());
  }
}

TEST(SerialLinkDevsim, AFailedCheckFallsBackToTheNextLowerRate) {
  DevsimRig_t rig;
  for (int occurrence = 1; occurrence <= 3; ++occurrence)
    rig.faults.Add({Dir::FromHost, 10, occurrence, FaultKind::DropFrame});
  ASSERT_TRUE(rig.Start());
  rig.link->ChangeBaudRate(57600);
  EXPECT_EQ(rig.link->GetBaudRate(), 38400u);
  rig.Settle();
  EXPECT_EQ(RateRequests(rig), (std::vector<std::uint32_t>{57600, 38400}));
  // Set 57600, the recovery wait, back to 9600, then 38400.
  EXPECT_EQ(rig.delays, (std::vector<unsigned>{14, 5500, 2, 14}));
  EXPECT_EQ(CheckRates(rig), (std::vector<std::uint32_t>{57600, 57600, 57600, 38400, 38400}));
  EXPECT_EQ(rig.device.UnitRate(), 38400u);
}

TEST(SerialLinkDevsim, ThreeFailedChecksLeave9600) {
  DevsimRig_t rig;
  rig.faults.Add({Dir::FromHost, 10, 0, FaultKind::DropFrame});
  ASSERT_TRUE(rig.Start());
  rig.link->ChangeBaudRate(57600);
  EXPECT_EQ(rig.link->GetBaudRate(), 9600u);
  EXPECT_EQ(RateRequests(rig), (std::vector<std::uint32_t>{57600, 38400, 19200}));
  EXPECT_EQ(rig.delays.back(), 140000u / 19200);
  EXPECT_EQ(std::count(rig.delays.begin(), rig.delays.end(), 5500u), 3);
}

}  // namespace
