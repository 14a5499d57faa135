/*
 * Drives a simulated USB unit through the calls a host driver would make and checks replies, log
 * entries, fault handling and timing. Tests build a rig, add fault rules or packet handlers, start
 * the device, and usually open a session before going further. Host packets go in through bulk
 * writes; an answer is announced on the interrupt pipe and then fetched from the bulk pipe. The
 * unit acts on writes in its own time, so a test that looks at the log or the plug state first
 * waits for the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "devsim/DevSimUsb.h"
#include "devsim/tests/SerialRig.h"

using namespace devsim;
using devsimtest::Clock;

namespace {
// A USB unit with the host's side of the driver calls.
struct UsbRig {
  // The device is not started here, which leaves a test room to add faults and handlers before the
  // first traffic.
  explicit UsbRig(Profile profile = UsbUnitProfile(), UsbOptions options = {})
      : receiver(std::move(profile), log, faults), device(receiver, log, faults, options) {}

  // With no data the packet is the 12-byte header alone: one write, no zero-length one. With 52
  // data bytes it is 64 long, so the empty write follows. A failed ASSERT leaves only this helper;
  // the calling test runs on.
  void Write(std::uint8_t layer, std::uint16_t id, const Bytes& data = {}) {
    Bytes bytes = EncodeUsbPacket({layer, id, data});
    // As a host does: pieces of at most 4096 bytes, and a zero-length one
    // after a whole number of bus packets.
    for (std::size_t at = 0; at < bytes.size(); at += kUsbBulkRead)
      ASSERT_TRUE(device.BulkWrite(bytes.substr(at, kUsbBulkRead), 1000).ok());
    if (bytes.size() % 64 == 0) {
      ASSERT_TRUE(device.BulkWrite({}, 1000).ok());
    }
  }
  // A timeout or error marks the test failed but still returns, so the caller's comparison runs
  // too.
  Bytes Interrupt(int timeoutMs = 1000) {
    Bytes out;
    auto result = device.InterruptRead(out, kUsbInterruptRead, timeoutMs);
    EXPECT_TRUE(result.ok()) << static_cast<int>(result.status);
    return out;
  }
  // One packet from the bulk pipe: reads of 4096 until a shorter one.
  Bytes BulkPacket(std::vector<std::size_t>* reads = nullptr) {
    Bytes packet, piece;
    // The cap of 64 reads keeps a pipe that never gives a short read from hanging the test.
    for (int i = 0; i < 64; ++i) {
      auto result = device.BulkRead(piece, kUsbBulkRead, 1000);
      EXPECT_TRUE(result.ok());
      if (reads) reads->push_back(result.length);
      packet += piece;
      // A zero-length read counts as shorter too, so an empty pipe ends the loop at once and gives
      // an empty packet.
      if (result.length < kUsbBulkRead) break;
    }
    return packet;
  }
  // The bytes logged for the last bulk packet with this id.
  Bytes LoggedBulk(int id) const {
    // The text must begin with "bulk", which keeps other traffic to the host with the same id out
    // of the match. Without a match the result is empty.
    auto sent = log.Select([&](const LogEntry& e) {
      return e.layer == "usb" && e.dir == Dir::ToHost && e.id == id && e.text.rfind("bulk", 0) == 0;
    });
    return sent.empty() ? Bytes() : sent.back().data;
  }
  // The interrupt's announcement, then the packet.
  Bytes BulkPacketAfterInterrupt() {
    Interrupt();
    return BulkPacket();
  }
  // The host's start: 5 answered by 6, 16 by 17.
  void Open() {
    // Each reply is taken off the interrupt pipe before the next request; one left there would be
    // mistaken for a later announcement.
    Write(kUsbLayerProtocol, kUsbStartSession);
    Bytes started = Interrupt();
    ASSERT_EQ(started, EncodeUsbPacket({kUsbLayerProtocol, kUsbSessionStarted, Value32(receiver.profile().unitId)}));
    Write(kUsbLayerProtocol, kUsbSizeRequest);
    // Kept unchecked, because one test scripts a size of zero here and compares the reply itself.
    sizeReply = Interrupt();
  }

  // The order of these members matters: log and faults are built before the receiver and device
  // that are handed them, and destroyed after them.
  Log log;
  FaultInjector faults;
  Receiver receiver;
  UsbDevice device;
  Bytes sizeReply;
};
}  // namespace

TEST(UsbDevice, StartSizeReplyAndOnePacketThroughInterruptThenBulk) {
  UsbRig rig;
  rig.device.Start();
  std::uint32_t version = 0;
  std::uint16_t size = 0;
  ASSERT_TRUE(rig.device.InterfaceVersion(version).ok());
  ASSERT_TRUE(rig.device.PacketSize(size).ok());
  EXPECT_EQ(version, 1u);
  EXPECT_EQ(size, 64u);
  rig.Open();
  // The size counts the 12-byte header.
  EXPECT_EQ(rig.sizeReply, EncodeUsbPacket({kUsbLayerProtocol, kUsbSizeReply, Value32(1024)}));

  rig.Write(kUsbLayerApplication, 254);
  EXPECT_EQ(rig.Interrupt(), EncodeUsbPacket({kUsbLayerProtocol, kUsbDataAvailable, {}}));
  auto product = DecodeUsbPacket(rig.BulkPacket());
  ASSERT_TRUE(product);
  EXPECT_EQ(product->layer, kUsbLayerApplication);
  EXPECT_EQ(product->id, 255);
  EXPECT_EQ(devsimtest::U16At(product->data, 0), 520u);
  // The second packet has an announcement of its own, so each bulk read is preceded by an
  // interrupt read.
  EXPECT_EQ(rig.Interrupt(), EncodeUsbPacket({kUsbLayerProtocol, kUsbDataAvailable, {}}));
  auto list = DecodeUsbPacket(rig.BulkPacket());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->id, 253);
  // Nothing more: a zero-length read at once, and no interrupt.
  Bytes piece;
  EXPECT_EQ(rig.device.BulkRead(piece, kUsbBulkRead, 100).length, 0u);
  EXPECT_EQ(rig.device.InterruptRead(piece, kUsbInterruptRead, 50).status, UsbStatus::Timeout);
}

TEST(UsbDevice, APacketFillingItsLastReadEndsWithAZeroLengthRead) {
  struct Case {
    std::size_t total;
    std::vector<std::size_t> reads;
  } cases[] = {{8192, {4096, 4096, 0}}, {4096, {4096, 0}}, {4097, {4096, 1}}, {100, {100}}};
  for (const auto& c : cases) {
    UsbRig rig;
    // The totals include the header: 4096 on the bus means 4084 data bytes, and the one full read
    // must then be followed by an empty one.
    std::size_t data = c.total - kUsbHeader;
    rig.receiver.OnPacket(700, [data](Receiver& r, const Packet&) { r.Send(701, Bytes(data, 'q')); });
    rig.device.Start();
    rig.Open();
    rig.Write(kUsbLayerApplication, 700);
    rig.Interrupt();
    std::vector<std::size_t> reads;
    Bytes packet = rig.BulkPacket(&reads);
    EXPECT_EQ(reads, c.reads) << c.total;
    EXPECT_EQ(packet.size(), c.total);
  }
}

TEST(UsbDevice, ChecksWhatTheHostWrites) {
  UsbRig rig;
  rig.device.Start();
  rig.Open();
  // 52 data bytes fill one bus packet: the host owes a zero-length write.
  Bytes bytes = EncodeUsbPacket({kUsbLayerApplication, 200, Bytes(52, 'a')});
  // Calls the device directly, since the rig's Write would add the zero-length write this step
  // leaves out.
  ASSERT_TRUE(rig.device.BulkWrite(bytes, 1000).ok());
  ASSERT_TRUE(rig.device.BulkWrite(EncodeUsbPacket({kUsbLayerApplication, 201, {}}), 1000).ok());
  // A size field beyond what the unit takes is refused before anything is
  // kept; an 11-byte packet is malformed.
  Bytes huge = EncodeUsbPacket({kUsbLayerApplication, 202, {}});
  // These bytes lie in the header's size field, so the packet claims a huge size while only 12
  // bytes are written.
  huge[8] = huge[9] = huge[10] = '\xFF';
  ASSERT_TRUE(rig.device.BulkWrite(huge, 1000).ok());
  ASSERT_TRUE(rig.device.BulkWrite(Bytes(11, '\x14'), 1000).ok());
  // One byte over the limit is refused in the call itself, whereas the bad packets above are
  // accepted and show up only in the log.
  EXPECT_EQ(rig.device.BulkWrite(Bytes(4097, 'x'), 1000).status, UsbStatus::Error);
  ASSERT_TRUE(devsimtest::WaitFor(
      [&] {
        auto usb = rig.log.Of("usb", Dir::FromHost);
        return std::any_of(usb.begin(), usb.end(), [](const LogEntry& e) { return e.text == "malformed"; });
      },
      1000));
  auto notes = rig.log.Of("note");
  auto has = [&](const std::string& text) {
    return std::any_of(notes.begin(), notes.end(), [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("without a zero-length write"));
  EXPECT_TRUE(has("announces"));
  EXPECT_TRUE(has("bulk write of 4097"));
}

// A bulk write ends when the unit took the packet; a test that reads what
// the unit made of it waits until it acted, a packet a fault holds back too.
TEST(UsbDevice, WaitHandledLastsUntilTheUnitActedOnWhatTheHostWrote) {
  UsbRig rig;
  // Holds packet 27 back for 150 ms, so the 20 ms wait below must run out and the 2000 ms one must
  // not.
  rig.faults.Add({Dir::FromHost, 27, 1, FaultKind::DelayFrame, 150});
  rig.device.Start();
  rig.Open();
  // The length is given because the data holds a zero byte, at which a plain literal would end
  // after one byte.
  rig.Write(kUsbLayerApplication, 27, Bytes("\x03\x00", 2));
  const auto handled = [&rig] {
    return rig.log.Select([](const LogEntry& e) { return e.layer == "packet" && e.dir == Dir::FromHost && e.id == 27; })
        .size();
  };
  EXPECT_FALSE(rig.device.WaitHandled(20));
  EXPECT_EQ(handled(), 0u);
  EXPECT_TRUE(rig.device.WaitHandled(2000));
  EXPECT_EQ(handled(), 1u);
}

TEST(UsbDevice, AnUnpluggedDeviceFailsEveryCall) {
  UsbRig rig;
  rig.device.Start();
  rig.Open();
  Bytes out;
  UsbResult blocked;
  std::thread reader([&] { blocked = rig.device.InterruptRead(out, kUsbInterruptRead, 5000); });
  // Gives the reader time to block, so that the unplug meets a read already waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = Clock::now();
  rig.device.Unplug();
  reader.join();
  // The read had 5000 ms to run, so returning within 200 ms shows that unplugging woke it.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(blocked.status, UsbStatus::Gone);
  std::uint32_t version;
  std::uint16_t size;
  EXPECT_EQ(rig.device.InterfaceVersion(version).status, UsbStatus::Gone);
  EXPECT_EQ(rig.device.PacketSize(size).status, UsbStatus::Gone);
  EXPECT_EQ(rig.device.BulkWrite("x", 100).status, UsbStatus::Gone);
  EXPECT_EQ(rig.device.BulkRead(out, kUsbBulkRead, 100).status, UsbStatus::Gone);
  EXPECT_EQ(rig.device.InterruptRead(out, kUsbInterruptRead, 100).status, UsbStatus::Gone);
  EXPECT_FALSE(rig.device.Plugged());
}

TEST(UsbDevice, ScriptedFaults) {
  struct Case {
    FaultRule rule;
    std::function<void(UsbRig&)> check;
  } cases[] = {
      {{Dir::ToHost, 255, 1, FaultKind::UsbSizeLie, 3},
       [](UsbRig& rig) {
         rig.Write(kUsbLayerApplication, 254);
         rig.Interrupt();
         Bytes packet = rig.BulkPacket();
         // The size field is 3 too high: a packet with 18 data bytes would claim 21. The log must
         // hold the altered bytes as sent.
         EXPECT_EQ(*UsbDataSize(packet), packet.size() - kUsbHeader + 3);
         EXPECT_EQ(rig.LoggedBulk(255), packet);
       }},
      {{Dir::ToHost, 255, 1, FaultKind::UsbShortPacket},
       [](UsbRig& rig) {
         rig.Write(kUsbLayerApplication, 254);
         rig.Interrupt();
         Bytes packet = rig.BulkPacket();
         // One byte less than a header, so the packet cannot be decoded and is compared raw.
         EXPECT_EQ(packet.size(), 11u);
         EXPECT_EQ(rig.LoggedBulk(255), packet);
       }},
      {{Dir::ToHost, 2, 1, FaultKind::UsbDataOnAnnounce},
       [](UsbRig& rig) {
         rig.Write(kUsbLayerApplication, 254);
         // An announcement normally carries no data; here its size field says 4.
         EXPECT_EQ(*UsbDataSize(rig.Interrupt()), 4u);
       }},
      {{Dir::ToHost, -1, 0, FaultKind::UsbInterfaceVersion2},
       [](UsbRig& rig) {
         std::uint32_t version = 0;
         rig.device.InterfaceVersion(version);
         EXPECT_EQ(version, 2u);
       }},
      {{Dir::ToHost, 255, 1, FaultKind::DropFrame},
       [](UsbRig& rig) {
         rig.Write(kUsbLayerApplication, 254);
         // Packet 255 is dropped, so the first one announced and read is 253.
         EXPECT_EQ(DecodeUsbPacket(rig.BulkPacketAfterInterrupt())->id, 253);
       }},
      {{Dir::ToHost, 253, 1, FaultKind::Disconnect},
       [](UsbRig& rig) {
         rig.Write(kUsbLayerApplication, 254);
         // The host reads nothing before this, so the disconnect must come from the unit's sending
         // alone.
         ASSERT_TRUE(devsimtest::WaitFor([&] { return !rig.device.Plugged(); }, 1000));
         Bytes out;
         EXPECT_EQ(rig.device.BulkRead(out, kUsbBulkRead, 100).status, UsbStatus::Gone);
       }},
  };
  for (auto& c : cases) {
    // A fresh rig for each case keeps one fault, or an unplugged device, from reaching the next.
    UsbRig rig;
    rig.faults.Add(c.rule);
    rig.device.Start();
    rig.Open();
    SCOPED_TRACE(FaultName(c.rule.kind));
    c.check(rig);
    // Proves that the rule really fired.
    EXPECT_FALSE(rig.log.Of("fault").empty());
  }
}

TEST(UsbDevice, ASizeReplyOfZero) {
  UsbRig rig;
  rig.faults.Add({Dir::ToHost, 17, 1, FaultKind::UsbSizeReplyZero});
  rig.device.Start();
  rig.Open();
  EXPECT_EQ(rig.sizeReply, EncodeUsbPacket({kUsbLayerProtocol, kUsbSizeReply, Value32(0)}));
}

TEST(UsbDevice, PacedBulkReadsTakeTheirBusTime) {
  // 19 bus packets a millisecond: 190 reads of one bus packet take 10 ms at
  // least, measured on the device's own schedule being slept out.
  UsbRig rig(UsbUnitProfile(), UsbOptions{true});
  rig.device.Start();
  Bytes out;
  auto start = Clock::now();
  // Only a lower bound is checked, as sleeps may last longer than asked.
  for (int i = 0; i < 190; ++i) rig.device.BulkRead(out, 64, 100);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(10));
}

TEST(UsbDevice, StopsWithinASecondWhileTheHostWaits) {
  UsbRig rig;
  rig.device.Start();
  Bytes out;
  std::thread reader([&] { rig.device.InterruptRead(out, kUsbInterruptRead, 3000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  auto start = Clock::now();
  // The reader could wait 3000 ms, so finishing within a second, join included, means that
  // stopping releases it.
  rig.device.Stop();
  reader.join();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}
