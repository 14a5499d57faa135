/*
 * Tests frames, packets and the generic link operations without a device. Value_t is a minimal
 * packet, and MemoryLink_t plays the device: a test queues frames in incoming, then looks at what
 * the link recorded in sent and timeouts. The log test works on a file and a setting outside the
 * process's memory, so it removes the file first and resets the setting at its end.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"
#include "iol/IOL_Frame.h"
#include "iol/IOL_Link.h"
#include "iol/IOL_Packet.h"
#include "support/TestEnv.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Folders.h"
#include "win/WIN_RegSettings.h"

namespace {

std::wstring DumpOf(const iol::Frame_t& frame) {
  std::wostringstream out;
  frame.Dump(out);
  return out.str();
}

TEST(FrameDump, PayloadsGiveTheHeadingTheIdAndTheHexLines) {
  const std::wstring heading = L"Frame: (ID,DATA)\n";
  std::vector<std::uint8_t> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(static_cast<std::uint8_t>(0x30 + i));
  std::vector<std::uint8_t> seventeen = sixteen;
  seventeen.push_back(0xFF);
  // The padding in the expected lines is three characters for each byte missing from 16: 3 bytes
  // leave 13 gaps, and the seventeenth byte stands alone at offset 0010 with 15. That byte, 0xFF,
  // is not printable and shows as a dot.
  const struct {
    std::uint16_t id;
    std::vector<std::uint8_t> data;
    std::wstring lines;
  } cases[] = {
      {300, {0x41, 0x42, 0x0A}, L"0000: 41 42 0a " + std::wstring(13 * 3, L' ') + L"  AB.\n"},
      {7, {}, L"  \n"},
      // A complete last line still gets the closing line of the column.
      {1, sixteen, L"0000: 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f   0123456789:;<=>?\n  \n"},
      {2, seventeen,
       L"0000: 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f   0123456789:;<=>?\n0010: ff " +
           std::wstring(15 * 3, L' ') + L"  .\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(DumpOf(iol::Frame_t(c.id, c.data)), heading + L"ID: " + std::to_wstring(c.id) + L"\n" + c.lines);
  }
}

TEST(Frame, CopiesShareTheDataAndStreamsTakeTheRestOfTheirBytes) {
  iol::Frame_t a(5, {1, 2, 3});
  iol::Frame_t b = a;
  b.GetData().push_back(4);
  EXPECT_EQ(a.GetData().size(), 4u);
  // The stream takes its copy after the push through b, so it holds 1, 2, 3, 4. Reading one byte
  // moves the position to 1, and the new frame gets the other three.
  iol::FrameStream_t stream(a);
  std::uint8_t first = 0;
  stream >> first;
  iol::Frame_t rest(9, stream);
  EXPECT_EQ(rest.GetData(), (std::vector<std::uint8_t>{2, 3, 4}));
  EXPECT_TRUE(iol::Frame_t().GetData().empty());
}

// A packet of one 32-bit field.
class Value_t : public iol::Packet_t {
 public:
  explicit Value_t(std::uint16_t id) : iol::Packet_t(id) {}
  // The base class asserts the id before any byte is decoded. Fewer than four bytes make the
  // stream fail, which turns into a BadFrame_t carrying the frame.
  void Read(const iol::Frame_t& frame) override {
    iol::Packet_t::Read(frame);
    iol::FrameStream_t stream(frame);
    stream >> value;
    if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  }
  iol::Frame_t Write() const override {
    iol::FrameStream_t stream;
    stream << value;
    CheckWritten(stream);
    return iol::Frame_t(m_packetId, stream);
  }
  std::uint32_t value = 0;
};

TEST(Packet, AShortFrameRaisesBadFrameWithItsDumpAndAWrongIdIsAnInternalError) {
  Value_t packet(12);
  const iol::Frame_t shortFrame(12, {0x41, 0x42});
  try {
    packet.Read(shortFrame);
    FAIL() << "no BadFrame_t";
  } catch (const iol::BadFrame_t& e) {
    EXPECT_EQ(e.GetMessage(), DumpOf(shortFrame));
    EXPECT_EQ(e.GetMessage().rfind(L"Frame: (ID,DATA)\nID: 12\n0000: 41 42 ", 0), 0u);
    EXPECT_NE(dynamic_cast<const glo::CommunicationsError_t*>(&e), nullptr);
  }
  // Four bytes are enough for the field, so only the id can be the cause here.
  EXPECT_THROW(packet.Read(iol::Frame_t(13, {1, 2, 3, 4})), glo::Assert_t);
  // The lowest byte is written first: 0x04030201 gives 1, 2, 3, 4.
  packet.value = 0x04030201;
  const iol::Frame_t written = packet.Write();
  EXPECT_EQ(written.GetPacketId(), 12);
  EXPECT_EQ(written.GetData(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// A link that hands out the frames it was given and records what it is sent.
class MemoryLink_t : public iol::Link_t {
 public:
  explicit MemoryLink_t(thr::CancelRequested_t& cancel) : iol::Link_t(cancel) {}
  // The time-out is recorded before the queue is looked at, so a failing read is counted too. An
  // empty queue throws at once instead of waiting, even for Infinite, which keeps the tests from
  // hanging.
  void ReadFrame(iol::Frame_t& frame, std::uint32_t timeout) override {
    timeouts.push_back(timeout);
    if (incoming.empty()) throw glo::Timeout_t(__FILE__, __LINE__);
    frame = incoming.front();
    incoming.pop_front();
  }
  void WriteFrame(const iol::Frame_t& frame, std::uint32_t timeout) override {
    sent.push_back(frame);
    timeouts.push_back(timeout);
  }
  std::uint32_t GetMaxPacketSize() override { return 255; }

  std::deque<iol::Frame_t> incoming;
  std::vector<iol::Frame_t> sent;
  std::vector<std::uint32_t> timeouts;
};

TEST(Link, GetPacketSkipsOtherIdsAndPassesTheWholeTimeOut) {
  thr::CancelRequestedFunctor_t cancel;
  MemoryLink_t link(cancel);
  // Ids 3 and 4 are dropped and the third frame matches, which makes three reads, each with the
  // full time-out. The queue is then empty, so the next GetPacket has to throw.
  link.incoming = {iol::Frame_t(3, {9}), iol::Frame_t(4, {1, 0, 0, 0}), iol::Frame_t(12, {7, 0, 0, 0})};
  Value_t packet(12);
  link.GetPacket(packet, iol::Link_t::Infinite);
  EXPECT_EQ(packet.value, 7u);
  EXPECT_EQ(link.timeouts, (std::vector<std::uint32_t>(3, iol::Link_t::Infinite)));
  EXPECT_THROW(link.GetPacket(packet, 100), glo::Timeout_t);

  Value_t request(40);
  request.value = 2;
  link.SendPacket(request);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].GetPacketId(), 40);
  EXPECT_EQ(link.timeouts.back(), iol::Link_t::DefaultTimeout);
}

TEST(Link, GetPacketOverAListFillsTheFirstOfOneId) {
  thr::CancelRequestedFunctor_t cancel;
  MemoryLink_t link(cancel);
  // The frame of id 1 matches nothing in the list and is dropped. Both first and second have id
  // 20, but only the earlier one, at position 1, is filled; second keeps its initial 0.
  link.incoming = {iol::Frame_t(1, {}), iol::Frame_t(20, {5, 0, 0, 0})};
  Value_t other(19), first(20), second(20);
  EXPECT_EQ(link.GetPacket({&other, &first, &second}, 1000), 1u);
  EXPECT_EQ(first.value, 5u);
  EXPECT_EQ(second.value, 0u);
  EXPECT_THROW(link.GetPacket(std::vector<iol::Packet_t*>{}, 1000), glo::Assert_t);
  EXPECT_THROW(link.GetPacket({&first, nullptr}, 1000), glo::Assert_t);
}

TEST(LinkDebugLog, IsWrittenOnlyWhileShowDebugIsOn) {
  namespace fs = std::filesystem;
  const fs::path path = win::GetAppTempFolder() + L"IoLinkDebug.txt";
  // A file left by an earlier run would defeat the check that nothing is created while the setting
  // is off.
  fs::remove(path);
  thr::CancelRequestedFunctor_t cancel;
  MemoryLink_t link(cancel);
  Value_t packet(12);
  auto get = [&] {
    link.incoming = {iol::Frame_t(12, {1, 0, 0, 0})};
    link.GetPacket(packet, 500);
  };
  win::GetTimeSettings().ShowDebug().Set(false);
  get();
  EXPECT_FALSE(fs::exists(path));
  win::GetTimeSettings().ShowDebug().Set(true);
  get();
  ASSERT_TRUE(fs::exists(path));
  const std::string text = vdtest::ReadFileBytes(path);
  EXPECT_NE(text.find("iol::Link_t: Entering Get Packet looking for packet id: 12: Timeout = 500"), std::string::npos);
  EXPECT_NE(text.find("found Frame id: 12"), std::string::npos);
  win::GetTimeSettings().ShowDebug().Set(false);
  get();
  // The log object exists by now, so an unchanged file shows that the setting is read again on
  // later uses.
  EXPECT_EQ(vdtest::ReadFileBytes(path), text);
  win::GetTimeSettings().ShowDebug().ResetToDefault();
}

}  // namespace
