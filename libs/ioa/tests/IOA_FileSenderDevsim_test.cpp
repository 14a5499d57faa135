// The map-region upload against devsim over the serial link and the USB
// link: the packets and their offsets, the chunk sizes, the receiver's stops,
// cancels, bounded waits and a line that loses bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bin/BIN_memstream.h"
#include "devsim/DevSimBytes.h"
#include "devsim/DevSimFaults.h"
#include "devsim/DevSimPackets.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_FileSender.h"
#include "ioa/IOA_Phase.h"
#include "ioa/IOA_RgnPackets.h"
#include "ioa/tests/IOA_DevsimRig.h"
#include "ioa/tests/IOA_FrameLink.h"
#include "iol/IOL_Exception.h"
#include "iou/tests/IOU_UsbRig.h"
#include "support/TestEnv.h"

namespace {

using devsim::Dir;
using ioatest::DevsimRig_t;
using ioatest::MsSince;
using ioatest::SteadyClock;
using ioutest::UsbRig_t;

std::vector<std::uint8_t> RegionBytes(std::size_t size, std::uint32_t salt = 0) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + i / 251 + salt) & 0xFF);
  return bytes;
}

// The phases and positions the upload reported, in order.
class RecordedProgress_t : public ioa::FileSender_t::Progress_t {
 public:
  RecordedProgress_t() : ioa::FileSender_t::Progress_t(0, ioa::Phase_t::kInitializing) {}
  void SetPhase(ioa::Phase_t phase, unsigned total) override {
    phases.emplace_back(phase, total);
    ioa::FileSender_t::Progress_t::SetPhase(phase, total);
  }
  void SetPosition(unsigned position) override {
    positions.push_back(position);
    ioa::FileSender_t::Progress_t::SetPosition(position);
  }
  std::vector<std::pair<ioa::Phase_t, unsigned>> phases;
  std::vector<unsigned> positions;
};

// The region packets devsim took from the host, in order: id, offset and
// data bytes of each 36.
struct Sent_t {
  int id;
  std::uint32_t offset;
  std::size_t bytes;
  friend bool operator==(const Sent_t&, const Sent_t&) = default;
};

std::vector<Sent_t> RegionPackets(const devsim::Log& log) {
  std::vector<Sent_t> sent;
  for (const auto& e : log.Select([](const devsim::LogEntry& e) {
         return e.layer == "packet" && e.dir == Dir::FromHost && (e.id == 75 || e.id == 36 || e.id == 45);
       })) {
    Sent_t s{e.id, 0, 0};
    if (e.id == 36 && e.data.size() >= 4) {
      devsim::Reader reader(e.data);
      s.offset = reader.U32();
      s.bytes = e.data.size() - 4;
    }
    sent.push_back(s);
  }
  return sent;
}

// Waits until devsim has handled as many packets 45.
bool WaitForComplete(const devsim::Log& log, std::size_t count = 1, int timeoutMs = 2000) {
  const auto until = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto done = log.Select([](const devsim::LogEntry& e) {
      return e.layer == "packet" && e.dir == Dir::FromHost && e.id == 45;
    });
    if (done.size() >= count) return true;
    if (SteadyClock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

devsim::Profile UsbProfile(std::uint32_t largestPacket = 1024) {
  devsim::Profile profile = devsim::UsbUnitProfile();
  profile.usbLargestPacket = largestPacket;
  return profile;
}

TEST(RegionUpload, SerialPacketsOffsetsAndProgress) {
  DevsimRig_t rig;
  ASSERT_TRUE(rig.Start());
  const auto bytes = RegionBytes(1000);
  bin::imemstream in(bytes.data(), bytes.size());
  RecordedProgress_t progress;
  ioa::FileSender_t(*rig.link).SendRegion(3, 1000, in, progress);
  EXPECT_EQ(RegionPackets(rig.log), (std::vector<Sent_t>{
                                        {75, 0, 0}, {36, 0, 250}, {36, 250, 250}, {36, 500, 250}, {36, 750, 250}, {45, 0, 0}}));
  EXPECT_EQ(progress.phases, (std::vector<std::pair<ioa::Phase_t, unsigned>>{{ioa::Phase_t::kPreparingRegion, 0},
                                                                            {ioa::Phase_t::kMapData, 1000}}));
  EXPECT_EQ(progress.positions, (std::vector<unsigned>{250, 500, 750, 1000}));
  const auto stored = rig.receiver.File("region/3");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, devsim::Bytes(bytes.begin(), bytes.end()));
  EXPECT_TRUE(rig.receiver.RegionProblems().empty());
  EXPECT_EQ(rig.link->GetDefaultTimeout(), iol::Link_t::DefaultTimeout);
}

TEST(RegionUpload, AnEmptyRegionIsOneEmptyPacketAfterTheReadyStatus) {
  DevsimRig_t rig;
  ASSERT_TRUE(rig.Start());
  bin::imemstream in("", 0);
  RecordedProgress_t progress;
  ioa::FileSender_t(*rig.link).SendRegion(1, 0, in, progress);
  EXPECT_EQ(RegionPackets(rig.log), (std::vector<Sent_t>{{75, 0, 0}, {36, 0, 0}, {45, 0, 0}}));
  // The data packet follows the receiver's ready status.
  const auto entries = rig.log.Select([](const devsim::LogEntry& e) {
    return e.layer == "packet" && ((e.dir == Dir::ToHost && e.id == 74) || (e.dir == Dir::FromHost && e.id == 36));
  });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, 74);
  EXPECT_EQ(progress.phases.back(), std::make_pair(ioa::Phase_t::kMapData, 0u));
}

TEST(RegionUpload, ChunksFollowTheUsbPacketSize) {
  const struct {
    std::uint32_t largest;  // the device's size reply
    std::uint32_t packetSize;
    std::uint32_t chunk;
  } cases[] = {{267, 255, 250}, {1024, 1012, 1008}, {1025, 1013, 1008}, {18, 6, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.largest);
    UsbRig_t rig(UsbProfile(c.largest));
    iou::UsbLink_t& link = rig.Open();
    EXPECT_EQ(link.GetMaxPacketSize(), c.packetSize);
    EXPECT_EQ(ioa::FileSender_t(link).GetChunkSize(), c.chunk);
  }
  {
    // The serial link and any other link: 250.
    thr::CancelRequestedFunctor_t cancel;
    ioatest::FrameLink_t link(cancel, {});
    EXPECT_EQ(ioa::FileSender_t(link).GetChunkSize(), 250u);
  }
  for (std::uint32_t largest : {17u, 16u}) {
    // Packets of 5 or 4 bytes carry no region data: nothing is sent.
    SCOPED_TRACE(largest);
    UsbRig_t rig(UsbProfile(largest));
    iou::UsbLink_t& link = rig.Open();
    const auto bytes = RegionBytes(100);
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    EXPECT_THROW(ioa::FileSender_t(link).SendRegion(1, 100, in, progress), iol::Exception_t);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(RegionPackets(rig.log).empty());
  }
}

TEST(RegionUpload, AChunkAcrossA64KiBBoundaryIsSplit) {
  UsbRig_t rig(UsbProfile(267));
  iou::UsbLink_t& link = rig.Open();
  const auto bytes = RegionBytes(65750);
  bin::imemstream in(bytes.data(), bytes.size());
  RecordedProgress_t progress;
  ioa::FileSender_t(link).SendRegion(2, 65750, in, progress);
  ASSERT_TRUE(WaitForComplete(rig.log));
  const auto sent = RegionPackets(rig.log);
  ASSERT_EQ(sent.size(), 1u + 263 + 1 + 1);
  EXPECT_EQ(sent[262], (Sent_t{36, 65250, 250}));
  EXPECT_EQ(sent[263], (Sent_t{36, 65500, 36}));
  EXPECT_EQ(sent[264], (Sent_t{36, 65536, 214}));
  EXPECT_EQ(sent.back().id, 45);
  const auto stored = rig.receiver.File("region/2");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, devsim::Bytes(bytes.begin(), bytes.end()));
  EXPECT_TRUE(rig.receiver.RegionProblems().empty());
}

TEST(RegionUpload, TheReceiversStopsAndTheUsersCancel) {
  const auto bytes = RegionBytes(3000);
  {
    // A refused start: reason 2 after the region was closed.
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.regionStatus = 3;
    DevsimRig_t rig(profile);
    ASSERT_TRUE(rig.Start());
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    try {
      ioa::FileSender_t(*rig.link).SendRegion(1, 3000, in, progress);
      ADD_FAILURE() << "the upload passed";
    } catch (const iol::Abort_t& abort) {
      EXPECT_EQ(abort.GetReason(), 2);
    }
    EXPECT_TRUE(WaitForComplete(rig.log));
    EXPECT_EQ(RegionPackets(rig.log), (std::vector<Sent_t>{{75, 0, 0}, {45, 0, 0}}));
  }
  for (bool usb : {false, true}) {
    // A stop during the data: reason 1, then 45.
    SCOPED_TRACE(usb);
    devsim::Profile profile = usb ? devsim::UsbUnitProfile() : devsim::NewerUnitProfile();
    profile.regionStopAfter = 500;
    std::unique_ptr<DevsimRig_t> serialRig;
    std::unique_ptr<UsbRig_t> usbRig;
    iol::Link_t* link = nullptr;
    const devsim::Log* log = nullptr;
    if (usb) {
      usbRig = std::make_unique<UsbRig_t>(profile);
      link = &usbRig->Open();
      log = &usbRig->log;
    } else {
      serialRig = std::make_unique<DevsimRig_t>(profile);
      ASSERT_TRUE(serialRig->Start());
      link = serialRig->link.get();
      log = &serialRig->log;
    }
    // Over USB nothing waits for the receiver: the stop comes while much
    // more is under way.
    const auto region = RegionBytes(usb ? 4 << 20 : 3000);
    bin::imemstream in(region.data(), region.size());
    RecordedProgress_t progress;
    try {
      ioa::FileSender_t(*link).SendRegion(1, static_cast<std::uint32_t>(region.size()), in, progress);
      ADD_FAILURE() << "the upload passed";
    } catch (const iol::Abort_t& abort) {
      EXPECT_EQ(abort.GetReason(), 1);
    }
    ASSERT_TRUE(WaitForComplete(*log));
    const auto sent = RegionPackets(*log);
    EXPECT_EQ(sent.back().id, 45);
    EXPECT_LT(sent.size(), usb ? 2u + (4u << 20) / 1008 : 2u + 12);
  }
  {
    // A cancel while the receiver prepares the region.
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.regionReadyDelayMs = 5000;
    DevsimRig_t rig(profile);
    ASSERT_TRUE(rig.Start());
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    std::thread canceller([&rig] {
      rig.WaitForPackets(75, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      rig.cancelEvent.Set();
    });
    const auto start = SteadyClock::now();
    EXPECT_THROW(ioa::FileSender_t(*rig.link).SendRegion(1, 3000, in, progress), glo::Terminate_t);
    canceller.join();
    EXPECT_LT(MsSince(start), 3000);
    EXPECT_TRUE(WaitForComplete(rig.log));
    EXPECT_EQ(RegionPackets(rig.log), (std::vector<Sent_t>{{75, 0, 0}, {45, 0, 0}}));
    // The closing packet went out past the stop, which still stands for the
    // one who asked for it.
    EXPECT_TRUE(rig.cancel.IsRequested());
  }
  {
    // Status 12 is malformed; the region is closed all the same.
    DevsimRig_t rig;
    ASSERT_TRUE(rig.Start());
    rig.receiver.OnPacket(75, [](devsim::Receiver& r, const devsim::Packet&) { r.Send(74, devsim::Value16(12)); });
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    EXPECT_THROW(ioa::FileSender_t(*rig.link).SendRegion(1, 3000, in, progress), iol::BadFrame_t);
    EXPECT_TRUE(WaitForComplete(rig.log));
  }
}

TEST(RegionUpload, EveryFailureClosesTheRegionAndRestoresTheTimeOut) {
  {
    // The ready wait is bounded.
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.regionReadyDelayMs = 5000;
    DevsimRig_t rig(profile);
    ASSERT_TRUE(rig.Start());
    const auto bytes = RegionBytes(300);
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    const auto start = SteadyClock::now();
    EXPECT_THROW(ioa::FileSender_t(*rig.link, 300).SendRegion(1, 300, in, progress), glo::Timeout_t);
    EXPECT_LT(MsSince(start), 2500);
    EXPECT_TRUE(WaitForComplete(rig.log));
    EXPECT_EQ(ioa::FileSender_t::kDefaultReadyWait, 600000u);
  }
  {
    // A stream shorter than the size: reason 0, and the region is closed.
    DevsimRig_t rig;
    ASSERT_TRUE(rig.Start());
    const auto bytes = RegionBytes(600);
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    try {
      ioa::FileSender_t(*rig.link).SendRegion(1, 1000, in, progress);
      ADD_FAILURE() << "the upload passed";
    } catch (const iol::Abort_t& abort) {
      EXPECT_EQ(abort.GetReason(), 0);
    }
    EXPECT_TRUE(WaitForComplete(rig.log));
    EXPECT_EQ(RegionPackets(rig.log).size(), 1u + 2 + 1);
  }
  {
    // A start that times out puts the default time-out back and still
    // tries to close the region.
    thr::CancelRequestedFunctor_t cancel;
    struct SilentStart_t : ioatest::FrameLink_t {
      using FrameLink_t::FrameLink_t;
      void WriteFrame(const iol::Frame_t& frame, std::uint32_t timeout) override {
        EXPECT_EQ(timeout, frame.GetPacketId() == 75 ? ioa::FileSender_t::kStartTimeout : 1234u);
        FrameLink_t::WriteFrame(frame, timeout);
        if (frame.GetPacketId() == 75) throw glo::Timeout_t(__FILE__, __LINE__);
      }
    } link(cancel, {});
    link.SetDefaultTimeout(1234);
    const auto bytes = RegionBytes(10);
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    EXPECT_THROW(ioa::FileSender_t(link).SendRegion(4, 10, in, progress), glo::Timeout_t);
    EXPECT_EQ(link.GetDefaultTimeout(), 1234u);
    ASSERT_EQ(link.GetWritten().size(), 2u);
    EXPECT_EQ(link.GetWritten()[1].GetPacketId(), 45);
  }
}

TEST(RegionUpload, ALossySerialLineDeliversTheRegionWholeOrFails) {
  // devsim reads a data frame in some two pieces of 130 bytes, each of which
  // may lose its middle byte: 0.065 a piece is about one byte in 2000 of the
  // host's; the rarer losses are all mended by resends. The host's
  // time-outs are shortened so that the losses cost little.
  const struct {
    double probability;
    std::uint32_t seed;
  } cases[] = {{0.065, 11}, {0.01, 11}, {0.01, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.probability << " seed " << c.seed);
    DevsimRig_t rig;
    rig.faults.SetRandom(c.seed, c.probability, {devsim::FaultKind::DropBytes}, Dir::FromHost);
    ASSERT_TRUE(rig.Start(50));
    const std::uint32_t size = 1 << 20;
    const auto bytes = RegionBytes(size, c.seed);
    const devsim::Bytes expected(bytes.begin(), bytes.end());
    bin::imemstream in(bytes.data(), bytes.size());
    RecordedProgress_t progress;
    bool whole = false;
    try {
      ioa::FileSender_t(*rig.link).SendRegion(5, size, in, progress);
      whole = true;
    } catch (const glo::CommunicationsError_t&) {
      // A line too poor for the link: a failure the caller hears of.
    }
    // Whole or not, what the receiver kept is the region's bytes as far as
    // they went, never others (after a failure the closing packet is sent
    // once, unacknowledged, and may be lost as well).
    if (whole) { ASSERT_TRUE(WaitForComplete(rig.log, 1, 5000)); }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto stored = rig.receiver.File("region/5");
    if (whole) {
      ASSERT_TRUE(stored.has_value());
      EXPECT_TRUE(*stored == expected);
    } else if (stored) {
      EXPECT_LT(stored->size(), expected.size());
      EXPECT_TRUE(expected.compare(0, stored->size(), *stored) == 0);
    }
    EXPECT_TRUE(rig.receiver.RegionProblems().empty()) << testing::PrintToString(rig.receiver.RegionProblems());
    EXPECT_FALSE(rig.log.Of("fault").empty());
  }
}

TEST(RegionUpload, TheChannelUploadsOverUsb) {
  UsbRig_t rig;
  iou::UsbLink_t& link = rig.Open();
  ioa::Channel_t channel(link);
  const auto bytes = RegionBytes(20000);
  bin::imemstream in(bytes.data(), bytes.size());
  RecordedProgress_t progress;
  channel.SendRegion(7, 20000, in, progress);
  ASSERT_TRUE(WaitForComplete(rig.log));
  const auto stored = rig.receiver.File("region/7");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, devsim::Bytes(bytes.begin(), bytes.end()));
  EXPECT_EQ(progress.positions.back(), 20000u);
}

TEST(RegionUpload, AFileTransferOverUsbComesWhole) {
  // Thousands of packets, each read while the next may be arriving.
  UsbRig_t rig;
  const auto bytes = RegionBytes(1 << 20);
  rig.receiver.SetFile("BIG.BIN", devsim::Bytes(bytes.begin(), bytes.end()));
  ioa::Channel_t channel(rig.Open());
  const std::filesystem::path folder = vdtest::MakeTempDir("usbfile");
  channel.GetFile({0, 10, L"BIG.BIN"}, (folder / "big.bin").wstring());
  EXPECT_TRUE(vdtest::ReadFileBytes(folder / "big.bin") == std::string(bytes.begin(), bytes.end()));
}

TEST(RegionPackets, StatusDataAndCompleteReadBack) {
  const struct {
    std::vector<std::uint8_t> data;
    bool bad;
    std::uint16_t status;
  } statuses[] = {{{0, 0}, false, 0}, {{11, 0}, false, 11}, {{12, 0}, true, 0}, {{1}, true, 0}, {{3, 0, 9}, false, 3}};
  for (const auto& c : statuses) {
    SCOPED_TRACE(testing::PrintToString(c.data));
    ioa::RgnStatus_t status;
    if (c.bad) {
      EXPECT_THROW(status.Read(iol::Frame_t(74, c.data)), iol::BadFrame_t);
    } else {
      status.Read(iol::Frame_t(74, c.data));
      EXPECT_EQ(status.GetStatus(), c.status);
    }
  }
  const std::uint8_t bytes[] = {1, 2, 3};
  ioa::RgnData_t data;
  data.Read(ioa::RgnData_t(0x12345678, bytes, bytes + 3).Write());
  EXPECT_EQ(data.GetOffset(), 0x12345678u);
  EXPECT_EQ(data.GetBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(ioa::RgnData_t(7, bytes, bytes).Write().GetData().size(), 4u);
  EXPECT_THROW(data.Read(iol::Frame_t(36, std::vector<std::uint8_t>{1, 2, 3})), iol::BadFrame_t);
  ioa::RgnCmplt_t complete;
  complete.Read(ioa::RgnCmplt_t(0xBEEF).Write());
  EXPECT_EQ(complete.GetRegionId(), 0xBEEF);
  EXPECT_THROW(complete.Read(iol::Frame_t(45, std::vector<std::uint8_t>{1})), iol::BadFrame_t);
}

}  // namespace
