// The USB link against devsim's USB unit: the opening, the writes' pieces,
// the queue of received packets, cancels, malformed packets and unplugging.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimBytes.h"
#include "devsim/DevSimFaults.h"
#include "devsim/DevSimUsbPacket.h"
#include "glo/GLO_Exception.h"
#include "iol/IOL_Frame.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_UsbLink.h"
#include "iou/tests/IOU_UsbRig.h"

namespace {

using Clock = std::chrono::steady_clock;
using devsim::Dir;
using devsim::FaultKind;
using ioutest::UsbRig_t;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

iol::Frame_t Frame(std::uint16_t id, std::size_t size, char fill = 'x') {
  return iol::Frame_t(id, std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(fill)));
}

// devsim answers the given application packet id with the packets in order.
void Answer(UsbRig_t& rig, std::uint16_t id, std::vector<devsim::Packet> packets) {
  // The handler holds its own copy of the packets, so the caller's vector may be gone by the time
  // devsim answers.
  rig.receiver.OnPacket(id, [packets](devsim::Receiver& r, const devsim::Packet&) {
    for (const auto& p : packets) r.Send(p.id, p.data);
  });
}

TEST(UsbLinkOpening, StartSizeAndInterfaceVersion) {
  {
    UsbRig_t rig;
    // With the start request swallowed no started reply comes, and the opening has to give up by
    // itself after about 3000 ms.
    rig.Script().swallowedRequests.insert(devsim::kUsbStartSession);
    const auto start = Clock::now();
    EXPECT_THROW(rig.Open(), glo::Timeout_t);
    EXPECT_GE(MsSince(start), 3000);
    EXPECT_LT(MsSince(start), 4000);
  }
  {
    UsbRig_t rig;
    // A missing size reply, unlike a missing started reply, does not fail the opening: the link
    // falls back to 255 bytes.
    rig.Script().swallowedRequests.insert(devsim::kUsbSizeRequest);
    EXPECT_EQ(rig.Open().GetMaxPacketSize(), 255u);
  }
  const struct {
    std::uint32_t largest;
    std::uint32_t packetSize;
  } sizes[] = {{1024, 1012}, {13, 1}, {4108, 4096}};
  // The usable size is the device's largest packet less the 12-byte header: 1024 gives 1012, 4108
  // gives 4096, and 13 leaves a single data byte.
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.largest);
    devsim::Profile profile = devsim::UsbUnitProfile();
    profile.usbLargestPacket = c.largest;
    UsbRig_t rig(profile);
    iou::UsbLink_t& link = rig.Open();
    EXPECT_EQ(link.GetMaxPacketSize(), c.packetSize);
    EXPECT_EQ(link.GetUnitId(), 52000510u);
  }
  const struct {
    std::uint32_t version;
    bool opens;
  } versions[] = {{0, true}, {1, true}, {2, false}};
  // Version 0 is accepted as well as 1; a newer interface is refused with an exception type of its
  // own.
  for (const auto& c : versions) {
    SCOPED_TRACE(c.version);
    devsim::Profile profile = devsim::UsbUnitProfile();
    profile.usbInterfaceVersion = c.version;
    UsbRig_t rig(profile);
    if (c.opens) {
      EXPECT_NO_THROW(rig.Open());
    } else {
      EXPECT_THROW(rig.Open(), iou::FutureApi_t);
    }
  }
  {
    // The started reply's value is the unit id.
    devsim::Profile profile = devsim::UsbUnitProfile();
    // Four different bytes with the top bit set, so a swapped byte order or a lost high half would
    // show.
    profile.unitId = 0xA1B2C3D4;
    UsbRig_t rig(profile);
    EXPECT_EQ(rig.Open().GetUnitId(), 0xA1B2C3D4u);
  }
}

TEST(UsbLinkOpening, SizesThatCannotServeFailTheLink) {
  {
    // A bulk packet size of 0 would divide the zero-length-write rule by zero.
    devsim::Profile profile = devsim::UsbUnitProfile();
    profile.usbPacketSize = 0;
    UsbRig_t rig(profile);
    EXPECT_THROW(rig.Open(), iou::Exception_t);
  }
  // None of these leaves room for data after the 12-byte header: 12 leaves exactly 0, and
  // subtracting from 0 or 5 would wrap around in unsigned arithmetic. The smallest size that opens
  // is 13, tested above.
  for (std::uint32_t largest : {0u, 5u, 12u}) {
    SCOPED_TRACE(largest);
    devsim::Profile profile = devsim::UsbUnitProfile();
    profile.usbLargestPacket = largest;
    UsbRig_t rig(profile);
    EXPECT_THROW(rig.Open(), iou::Exception_t);
  }
  {
    // A device that has gone before the opening.
    UsbRig_t rig;
    // The provider itself throws here, before any transport exists.
    rig.Script().failOpen = true;
    try {
      rig.Open();
      ADD_FAILURE() << "opened";
    } catch (const iou::Exception_t& error) {
      EXPECT_FALSE(error.GetMessage().empty());
    }
  }
}

// Each total is the data plus the 12-byte header, cut into pieces of at most 4096. 52 makes 64 and
// 4084 makes 4096, both whole multiples of the bulk packet size, so a zero-length write marks the
// end. 53 makes 65 and 10000 makes 10012, or 4096 + 4096 + 1820; their short last packet ends the
// transfer without one.
TEST(UsbLinkWrites, PiecesAndTheZeroLengthEnd) {
  const struct {
    std::size_t data;
    std::vector<std::size_t> writes;
  } cases[] = {
      {52, {64, 0}},
      {53, {65}},
      {10000, {4096, 4096, 1820}},
      {4084, {4096, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    UsbRig_t rig;
    iou::UsbLink_t& link = rig.Open();
    // The opening's own requests were recorded too; they are dropped so that the frame's writes
    // alone are compared.
    rig.Script().ClearWrites();
    link.WriteFrame(Frame(300, c.data), 1000);
    EXPECT_EQ(rig.Script().Writes(), c.writes);
  }
  {
    // devsim reassembles what arrived.
    UsbRig_t rig;
    iou::UsbLink_t& link = rig.Open();
    // Set on devsim's thread under the receiver's lock.
    devsim::Bytes seen;
    rig.receiver.OnPacket(300, [&seen](devsim::Receiver&, const devsim::Packet& p) { seen = p.data; });
    link.WriteFrame(Frame(300, 10000, 'q'), 1000);
    auto received = [&rig, &seen] {
      std::lock_guard<std::recursive_mutex> lock(rig.receiver.Mutex());
      return seen;
    };
    // The write can return before devsim's thread has run the handler, hence the polling. If
    // nothing arrives in two seconds, the comparison below fails instead of the test hanging.
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (received().empty() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(received(), devsim::Bytes(10000, 'q'));
  }
}

TEST(UsbLinkReads, QueuedPacketsComeBackInOrderWithoutWaiting) {
  UsbRig_t rig;
  iou::UsbLink_t& link = rig.Open();
  std::vector<devsim::Packet> packets;
  // Data sizes run from 0 to 8000 in steps of 2000, so the first packet is a bare header and the
  // last needs more than one read of 4096 bytes.
  for (std::uint16_t i = 0; i < 5; ++i) packets.push_back({static_cast<std::uint16_t>(400 + i), devsim::Bytes(i * 2000, 'a')});
  Answer(rig, 300, packets);
  link.WriteFrame(Frame(300, 0), 1000);
  // Nobody reads while they arrive.
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (rig.device.Pending() > 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Leaves the readers time to queue what they have just taken from the device.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (std::uint16_t i = 0; i < 5; ++i) {
    iol::Frame_t frame;
    const auto start = Clock::now();
    // A time-out of 0 succeeds only if the packet is already queued.
    link.ReadFrame(frame, 0);
    EXPECT_LT(MsSince(start), 50);
    EXPECT_EQ(frame.GetPacketId(), 400 + i);
    EXPECT_EQ(frame.GetData().size(), i * 2000u);
  }
  iol::Frame_t frame;
  // The queue is empty now, so the same call runs into its time-out.
  EXPECT_THROW(link.ReadFrame(frame, 100), glo::Timeout_t);
}

TEST(UsbLinkReads, ACancelEndsTheReadAndTheLinkGoesOn) {
  UsbRig_t rig;
  iou::UsbLink_t& link = rig.Open();
  std::thread canceller([&rig] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    rig.cancelEvent.Set();
  });
  iol::Frame_t frame;
  const auto start = Clock::now();
  // A cancel is not a link error: it raises its own exception type and leaves nothing stored,
  // which is why the link can be used again below.
  EXPECT_THROW(link.ReadFrame(frame, 5000), glo::Terminate_t);
  EXPECT_LT(MsSince(start), 2000);
  canceller.join();
  // Cleared first, so that the old signal does not cancel the write and read that follow.
  rig.cancelEvent.Reset();
  Answer(rig, 300, {{301, "ok"}});
  link.WriteFrame(Frame(300, 3), 1000);
  link.ReadFrame(frame, 2000);
  EXPECT_EQ(frame.GetPacketId(), 301);
}

// The first four cases spoil packets devsim sends in answer to a write; the rest put a bad layer-0
// reply on the interrupt pipe. Replies of 3 and 5 bytes miss the 32-bit value by one byte either
// way, while the size reply of 12 is well formed but leaves no room for data.
TEST(UsbLinkReads, MalformedPacketsFailTheLinkForGood) {
  const struct {
    const char* name;
    devsim::FaultRule fault;                   // on devsim's answer 301
    std::vector<devsim::UsbPacket> injected;   // or on the interrupt pipe
  } cases[] = {
      {"an 11-byte packet", {Dir::ToHost, 301, 1, FaultKind::UsbShortPacket, 0}, {}},
      {"a size field that disagrees", {Dir::ToHost, 301, 1, FaultKind::UsbSizeLie, 0}, {}},
      {"a size field too small", {Dir::ToHost, 301, 1, FaultKind::UsbSizeLie, -1}, {}},
      {"data-available with data", {Dir::ToHost, devsim::kUsbDataAvailable, 1, FaultKind::UsbDataOnAnnounce, 0}, {}},
      {"a size reply of 3 bytes", {}, {{devsim::kUsbLayerProtocol, devsim::kUsbSizeReply, devsim::Bytes(3, 'a')}}},
      {"a started reply of 5 bytes",
       {},
       {{devsim::kUsbLayerProtocol, devsim::kUsbSessionStarted, devsim::Bytes(5, 'a')}}},
      {"a size reply of 12", {}, {{devsim::kUsbLayerProtocol, devsim::kUsbSizeReply, devsim::Value32(12)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UsbRig_t rig;
    iou::UsbLink_t& link = rig.Open();
    if (c.injected.empty()) {
      rig.faults.Add(c.fault);
      Answer(rig, 300, {{301, "reply"}});
      link.WriteFrame(Frame(300, 1), 1000);
    }
    // An injected reply fails the link while the read waits.
    for (const auto& p : c.injected) rig.Script().Inject(p);
    iol::Frame_t frame;
    EXPECT_THROW(link.ReadFrame(frame, 2000), iou::Exception_t);
    // The first error stays stored and is thrown again, so later reads and writes fail as well.
    EXPECT_THROW(link.ReadFrame(frame, 100), iou::Exception_t);
    EXPECT_THROW(link.WriteFrame(Frame(300, 1), 100), iou::Exception_t);
  }
}

TEST(UsbLinkReads, APacketThatKeepsFillingItsReadsStopsAt64KiB) {
  UsbRig_t rig;
  iou::UsbLink_t& link = rig.Open();
  // 70000 bytes pass the limit of 65536 while the packet is being collected. The good packet 302
  // behind it must not be delivered, as the link has already failed.
  Answer(rig, 300, {{301, devsim::Bytes(70000, 'z')}, {302, devsim::Bytes(65000, 'y')}});
  link.WriteFrame(Frame(300, 1), 1000);
  iol::Frame_t frame;
  EXPECT_THROW(link.ReadFrame(frame, 2000), iou::Exception_t);
  EXPECT_THROW(link.ReadFrame(frame, 100), iou::Exception_t);
  {
    // Just under the bound is a packet like any other.
    UsbRig_t small;
    iou::UsbLink_t& other = small.Open();
    Answer(small, 300, {{302, devsim::Bytes(65000, 'y')}});
    other.WriteFrame(Frame(300, 1), 1000);
    other.ReadFrame(frame, 2000);
    // With its header this packet has 65012 bytes, 524 below the limit.
    EXPECT_EQ(frame.GetData().size(), 65000u);
  }
}

TEST(UsbLinkReads, UnpluggedMidTransferFailsEveryCallAndTheReadersEnd) {
  for (bool duringReply : {true, false}) {
    SCOPED_TRACE(duringReply);
    UsbRig_t rig;
    iou::UsbLink_t& link = rig.Open();
    std::vector<devsim::Packet> packets;
    for (std::uint16_t i = 0; i < 6; ++i) packets.push_back({static_cast<std::uint16_t>(301 + i), devsim::Bytes(3000, 'u')});
    Answer(rig, 300, packets);
    // The device goes at the third of six answers, so six reads cannot all succeed, however many
    // packets were queued before.
    if (duringReply) rig.faults.Add({Dir::ToHost, 303, 1, FaultKind::Disconnect, 0});
    link.WriteFrame(Frame(300, 1), 1000);
    iol::Frame_t frame;
    if (duringReply) {
      // The packets before the unplugging may or may not have been read.
      EXPECT_THROW(
          {
            for (int i = 0; i < 6; ++i) link.ReadFrame(frame, 2000);
          },
          iou::Exception_t);
    } else {
      rig.device.Unplug();
      // Any one of the eight writes may be the one that fails; the test does not insist on the
      // first.
      EXPECT_THROW(
          {
            for (int i = 0; i < 8; ++i) link.WriteFrame(Frame(300, 1), 1000);
          },
          iou::Exception_t);
    }
    EXPECT_THROW(link.ReadFrame(frame, 100), iou::Exception_t);
    EXPECT_THROW(link.WriteFrame(Frame(300, 1), 100), iou::Exception_t);
    const auto start = Clock::now();
    rig.link.reset();
    // Closing waits up to 3000 ms for each of the two readers, so staying below 6000 shows that
    // they did not both run out their wait.
    EXPECT_LT(MsSince(start), 6000);
  }
}

TEST(UsbLinkClosing, AReaderStuckInTheTransportOutlivesTheLinkSafely) {
  UsbRig_t rig;
  rig.Open();
  auto script = rig.provider.script;
  // From here on a read entering the transport ignores the stop request. An interrupt read polls
  // devsim for 20 ms at a time, so the pause below is long enough for that reader to come round
  // and get stuck.
  script->holdReads = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = Clock::now();
  rig.link.reset();
  // The interrupt reader is held; each reader is waited for 3000 ms at most.
  EXPECT_GE(MsSince(start), 2900);
  // Leaves room for both waits of 3000 ms, one after the other, plus some slack.
  EXPECT_LT(MsSince(start), 6500);
  // The reader ends now, on state the link no longer owns alone.
  script->released = true;
  // The transport refers to the device by plain reference, so the released reader gets time to
  // finish before the rig and its device are destroyed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace
