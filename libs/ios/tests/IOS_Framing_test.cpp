#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ios/IOS_Exception.h"
#include "ios/IOS_Framing.h"
#include "ios/tests/IOS_MemoryPort.h"
#include "thr/THR_CancelRequested.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

struct FramingRig_t {
  thr::CancelRequestedFunctor_t cancel;
  iostest::MemoryPort_t port;
  ios::Transmitter_t transmitter{port, cancel};
  ios::Receiver_t receiver{port};

  std::string Encode(std::uint16_t id, std::vector<std::uint8_t> data) {
    return transmitter.Encode(iol::Frame_t(id, std::move(data)));
  }
};

TEST(Framing, FramesGoOnTheLineWithDoubledDleAndTheirChecksum) {
  const struct {
    std::uint8_t id;
    std::vector<std::uint8_t> data;
    const char* line;
  } cases[] = {
      {0x10, {0x10, 0x10}, "10 10 10 02 10 10 10 10 CE 10 03"},
      {7, {}, "10 07 00 F9 10 03"},
      {0x22, {}, "10 22 00 DE 10 03"},
      {0, {}, "10 00 00 00 10 03"},
      // A checksum of 0x10 is doubled too.
      {0xF0, {}, "10 F0 00 10 10 10 03"},
      {6, {0x0A, 0x00}, "10 06 02 0A 00 EE 10 03"},
  };
  FramingRig_t rig;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    rig.transmitter.Send(ios::LowLevelFrame_t(iol::Frame_t(c.id, c.data)), 2000);
    ASSERT_FALSE(rig.port.written.empty());
    EXPECT_EQ(Hex(rig.port.written.back()), c.line);
    // What the transmitter writes, the receiver reads back; a DLE DLE where
    // a frame starts is dropped, so no frame of id 0x10 ever comes in.
    if (c.id == 0x10) continue;
    rig.port.Queue(rig.port.written.back());
    iol::Frame_t back = rig.receiver.GetFrame(100, rig.cancel);
    EXPECT_EQ(back.GetPacketId(), c.id);
    EXPECT_EQ(back.GetData(), c.data);
  }
}

TEST(Framing, FramesThatDoNotFitAreRefused) {
  FramingRig_t rig;
  EXPECT_THROW(rig.Encode(256, {}), glo::OutOfRange_t);
  EXPECT_THROW(rig.Encode(1, std::vector<std::uint8_t>(256)), glo::OutOfRange_t);
  EXPECT_THROW(ios::LowLevelFrame_t(iol::Frame_t(300, {})), glo::Assert_t);
  EXPECT_TRUE(ios::LowLevelFrame_t::Fits(iol::Frame_t(255, std::vector<std::uint8_t>(255))));
  EXPECT_FALSE(ios::LowLevelFrame_t::Fits(iol::Frame_t(255, std::vector<std::uint8_t>(256))));
  iol::FrameStream_t stream;
  stream << std::uint8_t{1};
  EXPECT_EQ(ios::LowLevelFrame_t(0x123, stream).GetPacketId(), 0x23);
}

TEST(Framing, TheDecoderDropsWhatIsNoFrame) {
  FramingRig_t rig;
  const std::string good = rig.Encode(0x22, {1, 2});
  const struct {
    const char* name;
    std::string before;
  } cases[] = {
      // The second DLE ends the would-be start: 05 is dropped and the
      // decoder waits for the next DLE.
      {"DLE DLE then 05", Bytes({0x10, 0x10, 0x05})},
      {"DLE ETX", Bytes({0x10, 0x03, 0x05})},
      {"garbage", Bytes({0x01, 0x02, 0x03, 0xFF})},
      // A DLE followed by another byte inside a frame abandons it.
      {"abandoned frame", Bytes({0x10, 0x22, 0x01, 0x10, 0x05})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.port.Queue(c.before);
    rig.port.Queue(good);
    iol::Frame_t frame = rig.receiver.GetFrame(100, rig.cancel);
    EXPECT_EQ(frame.GetPacketId(), 0x22);
    EXPECT_EQ(frame.GetData(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(rig.port.chunks.size(), 0u);
  }
  // The bytes of a dropped start, fed alone, leave nothing queued.
  rig.receiver.Feed(reinterpret_cast<const std::uint8_t*>("\x10\x10\x05"), 3);
  EXPECT_EQ(rig.receiver.GetQueued(), 0u);
}

// An unstuffed block id, size, data, sum as line bytes.
std::string Stuffed(const std::vector<std::uint8_t>& block) {
  std::string line(1, '\x10');
  for (std::uint8_t b : block) {
    line.push_back(static_cast<char>(b));
    if (b == 0x10) line.push_back(static_cast<char>(b));
  }
  return line + "\x10\x03";
}

std::vector<std::uint8_t> WithSum(std::vector<std::uint8_t> block) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : block) sum = static_cast<std::uint8_t>(sum + b);
  block.push_back(static_cast<std::uint8_t>(0 - sum));
  return block;
}

TEST(Framing, BadBlocksRaiseBadRcvBlockAndTheNextFrameDecodes) {
  std::vector<std::uint8_t> big = {0x33, 0xFF};
  big.resize(258, 0x01);  // 259 bytes with the sum
  std::vector<std::uint8_t> wrongSize = {0x33, 0x05, 1, 2};
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"259 bytes with a good sum", Stuffed(WithSum(big))},
      {"size byte disagrees, good sum", Stuffed(WithSum(wrongSize))},
      {"bad sum", Stuffed({0x33, 0x01, 0x07, 0x00})},
      {"two bytes", Stuffed({0x33, 0xCD})},
      // No DLE ETX at all: the block is bad once it passes 258 bytes.
      {"never ends", Bytes({0x10, 0x33}) + std::string(600, '\x01')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramingRig_t rig;
    rig.port.Queue(c.line);
    rig.port.Queue(rig.Encode(0x44, {9}));
    try {
      rig.receiver.GetFrame(100, rig.cancel);
      ADD_FAILURE() << "no BadRcvBlock_t";
    } catch (const ios::BadRcvBlock_t& e) {
      EXPECT_EQ(e.GetFirstByte(), 0x33);
    }
    // The rest of the bad read is dropped; the next frame comes through.
    iol::Frame_t next = rig.receiver.GetFrame(100, rig.cancel);
    EXPECT_EQ(next.GetPacketId(), 0x44);
    EXPECT_EQ(next.GetData(), (std::vector<std::uint8_t>{9}));
  }
}

TEST(Framing, TwoFramesOfOneReadComeOutOldestFirst) {
  FramingRig_t rig;
  rig.port.Queue(rig.Encode(1, {0x10}) + rig.Encode(2, {}));
  EXPECT_EQ(rig.receiver.GetFrame(100, rig.cancel).GetPacketId(), 1);
  EXPECT_EQ(rig.receiver.GetQueued(), 1u);
  EXPECT_EQ(rig.receiver.GetFrame(100, rig.cancel).GetPacketId(), 2);
  EXPECT_EQ(rig.port.timeouts, 0);
  rig.port.Queue(std::string(1, '\x01'));
  EXPECT_THROW(rig.receiver.GetFrame(100, rig.cancel), glo::Timeout_t);
  // A frame split over reads is put together.
  const std::string line = rig.Encode(4, {1, 2, 3});
  for (char b : line) rig.port.Queue(std::string(1, b));
  EXPECT_EQ(rig.receiver.GetFrame(100, rig.cancel).GetData(), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Whether the frames came at the line's pace is told by how their bytes
// were read over time: a line with a pace brings them a byte time apart,
// one without brings each frame at once, however late it is read.
TEST(Framing, AFrameReadOverItsLineTimeShowsTheLinesPace) {
  using Clock_t = ios::Receiver_t::Clock_t;
  const struct {
    const char* what;
    std::size_t dataBytes;
    std::chrono::microseconds byteTime;
    std::size_t atOnce;  // bytes read at once first
    std::size_t step;    // then this many a read, a byte time apart each
    std::chrono::milliseconds gap;  // a pause half way
    bool paced;
  } cases[] = {
      {"a byte a read", 20, std::chrono::microseconds(1042), 1, 1, {}, true},
      {"three bytes a read", 20, std::chrono::microseconds(1042), 1, 3, {}, true},
      {"the first quarter read late", 20, std::chrono::microseconds(1042), 7, 1, {}, true},
      {"three quarters read late", 20, std::chrono::microseconds(1042), 20, 1, {}, false},
      {"all at once", 20, std::chrono::microseconds(1042), 26, 1, {}, false},
      {"a pause of 200 ms half way", 20, std::chrono::microseconds(1042), 1, 1, std::chrono::milliseconds(200), false},
      {"too short a frame to tell", 2, std::chrono::microseconds(87), 1, 1, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramingRig_t rig;
    Clock_t::time_point now{std::chrono::seconds(5)};
    rig.receiver.SetClocks({&win::GetTickCount, [&now] { return now; }});
    rig.receiver.SetByteTime(c.byteTime);
    const std::string line = rig.Encode(20, std::vector<std::uint8_t>(c.dataBytes, 0x41));
    // Byte i is in a byte time after byte i - 1; a read comes as its last
    // byte is in.
    const Clock_t::time_point start = now;
    const auto arrival = [&](std::size_t i) {
      return start + c.byteTime * static_cast<std::int64_t>(i) + (i >= line.size() / 2 ? c.gap : c.gap * 0);
    };
    std::size_t at = 0;
    const auto feed = [&](std::size_t n) {
      now = arrival(at + n - 1);
      rig.receiver.Feed(reinterpret_cast<const std::uint8_t*>(line.data()) + at, static_cast<std::uint32_t>(n));
      at += n;
    };
    feed(std::min(c.atOnce, line.size()));
    while (at < line.size()) feed(std::min(c.step, line.size() - at));
    ASSERT_EQ(rig.receiver.GetQueued(), 1u);
    EXPECT_EQ(rig.receiver.SawPacedFrame(), c.paced);
  }
}

}  // namespace
