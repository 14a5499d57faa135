// The serial link on a line that keeps time: which answers it takes for a
// frame's own, by when they come, at the instant.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ios/IOS_SerialLink.h"
#include "ios/tests/IOS_LinkRig.h"
#include "ios/tests/IOS_TimedLine.h"

namespace {

using iostest::Nanos_t;
using iostest::TimedLine_t;
using iostest::TimedRig_t;

constexpr std::uint16_t kAck = ios::SerialLink_t::kAck;

// A record of the size of a waypoint's, its bytes never 0x10 (no byte is
// sent twice on the line).
iol::Frame_t Record(std::uint16_t id, std::uint8_t mark, std::size_t size = 60) {
  std::vector<std::uint8_t> data(size, 0x41);
  data[0] = mark;
  return iol::Frame_t(id, data);
}

// The line bytes of a frame: DLE, id, size, data, sum, DLE, ETX.
std::size_t LineBytes(const iol::Frame_t& frame) { return frame.GetData().size() + 6; }

// A unit that takes the first record twice and answers the copy late. The
// late answer is whole 'offset' byte times after the next frame has
// crossed the line (before it when negative), each of its bytes read
// 'late' byte times after it has crossed; the next frame is lost, or answered after the late answer.
// The next frame's own answer, eight bytes, cannot be whole sooner than
// eight byte times after the frame has crossed, six with the slack for a
// unit that answers on the checksum: an answer whole before that is an
// earlier frame's.
struct LateAnswerCase_t {
  const char* what;
  std::uint32_t rate;
  int offset;
  std::uint16_t nextId;
  bool lost;
  bool stray;  // the late answer is seen for what it is
  int late = 0;
};

TEST(SerialLinkTimed, AnAnswerWholeBeforeTheFramesOwnCanBeIsAnEarlierFramesAndADoubt) {
  const LateAnswerCase_t cases[] = {
      {"a byte time before, 9600 baud", 9600, -1, 35, true, true},
      {"well before, 9600 baud", 9600, -40, 35, true, true},
      {"a byte time after, 9600 baud", 9600, 1, 35, true, true},
      {"five byte times after, 9600 baud", 9600, 5, 35, true, true},
      {"seven byte times after, 9600 baud", 9600, 7, 35, true, false},
      {"as the frame's own answer would end, 9600 baud", 9600, 8, 35, true, false},
      {"a byte time before, 1200 baud", 1200, -1, 35, true, true},
      {"five byte times after, 1200 baud", 1200, 5, 35, true, true},
      {"seven byte times after, 1200 baud", 1200, 7, 35, true, false},
      {"a byte time before, 57600 baud", 57600, -1, 35, true, true},
      {"five byte times after, 57600 baud", 57600, 5, 35, true, true},
      {"seven byte times after, 57600 baud", 57600, 7, 35, true, false},
      // A host held back reads the answer after the frame has crossed; what
      // counts is when the read came, not how long the host took to look.
      {"before, read five byte times late", 9600, -2, 35, true, true, 5},
      // Read as late as the frame's own answer could have been whole, it
      // looks like that answer: no host can tell.
      {"a byte time after, read thirteen byte times late", 9600, 1, 35, true, false, 13},
      // An answer of another frame's id is never the frame's own, however
      // late: the unit took that frame twice.
      {"of another id, after", 9600, 9, 34, true, true},
      {"of another id, before", 9600, -5, 34, true, true},
      {"of another id, the next frame answered after it", 9600, 9, 34, false, true},
      {"before, the next frame answered after it", 9600, -5, 35, false, true},
  };
  for (const LateAnswerCase_t& c : cases) {
    SCOPED_TRACE(c.what);
    TimedRig_t rig(c.rate);
    rig.Open();
    const iol::Frame_t first = Record(35, 1);
    const iol::Frame_t next = Record(c.nextId, 2);
    const Nanos_t byte = rig.line->ByteTime();
    int nexts = 0;
    rig.line->onFrame = [&](const iol::Frame_t& frame, Nanos_t at) {
      if (frame.GetPacketId() == kAck) return;
      if (frame.GetData() == next.GetData() && ++nexts == 1) {
        // The late answer to the first record's copy: eight bytes.
        rig.line->Ack(first, at + byte * c.offset - byte * 8);
        if (c.lost) return;
      }
      rig.line->Ack(frame, at);
    };
    rig.link->WriteFrame(first, 1000);
    const ios::SerialLink_t::Counts_t before = rig.link->GetCounts();
    rig.line->readLate = byte * c.late;
    rig.link->WriteFrame(next, 3000);
    const ios::SerialLink_t::Counts_t& after = rig.link->GetCounts();
    EXPECT_EQ(after.strays - before.strays, c.stray ? 1u : 0u);
    // Seen for what it is, it leaves a lost frame unanswered: sent again
    // after the wait, one answer for two copies, a doubt of its own.
    const bool resent = c.stray && c.lost;
    EXPECT_EQ(after.doubtful - before.doubtful, (c.stray ? 1u : 0u) + (resent ? 1u : 0u));
    EXPECT_EQ(after.resends - before.resends, resent ? 1u : 0u);
    EXPECT_EQ(rig.line->DataFromHost(c.nextId).size() - (c.nextId == 35 ? 1 : 0), resent ? 2u : 1u);
  }
}

// What the window is: the lost frame's line time, from the moment it began
// to go out. Each case puts the late answer's end a fraction of it after
// that moment; a window cut short (a byte taken for eight bits, not ten)
// lets the answers at 90 % through.
TEST(SerialLinkTimed, TheWindowIsTheFramesWholeLineTimeAtTenBitsAByte) {
  for (std::uint32_t rate : {2400u, 9600u, 38400u}) {
    for (int percent : {15, 50, 90, 97}) {
      SCOPED_TRACE(std::to_string(rate) + " baud, " + std::to_string(percent) + " %");
      TimedRig_t rig(rate);
      rig.Open();
      const iol::Frame_t first = Record(34, 1, 100);
      const iol::Frame_t lost = Record(34, 2, 100);
      const Nanos_t byte = rig.line->ByteTime();
      const Nanos_t lineTime = byte * static_cast<std::int64_t>(LineBytes(lost));
      int losts = 0;
      rig.line->onFrame = [&](const iol::Frame_t& frame, Nanos_t at) {
        if (frame.GetPacketId() == kAck) return;
        if (frame.GetData() == lost.GetData() && ++losts == 1) {
          const Nanos_t began = at - lineTime;
          rig.line->Ack(first, began + lineTime * percent / 100 - byte * 8);
          return;
        }
        rig.line->Ack(frame, at);
      };
      rig.link->WriteFrame(first, 1000);
      rig.link->WriteFrame(lost, 3000);
      EXPECT_EQ(rig.link->GetCounts().strays, 1u);
      EXPECT_EQ(rig.link->GetCounts().resends, 1u);
    }
  }
}

// The copies of a frame sent again: the window is the first copy's, so a
// slow answer to it that ends while the second crosses is its answer.
TEST(SerialLinkTimed, AnAnswerToTheFirstCopyWhileTheSecondCrossesIsTheFramesOwn) {
  TimedRig_t rig;
  rig.Open();
  const iol::Frame_t frame = Record(35, 1);
  const Nanos_t lineTime = rig.line->ByteTime() * static_cast<std::int64_t>(LineBytes(frame));
  int copies = 0;
  rig.line->onFrame = [&](const iol::Frame_t& f, Nanos_t at) {
    if (f.GetPacketId() == kAck) return;
    // The first copy's answer takes longer than the host waits, and ends
    // while the second copy crosses; the second is lost.
    if (f.GetData() == frame.GetData() && ++copies == 1) {
      const Nanos_t end = at - lineTime + std::chrono::milliseconds(100) + lineTime / 2;
      rig.line->Ack(f, end - rig.line->ByteTime() * 8);
    }
  };
  rig.link->WriteFrame(frame, 100);
  EXPECT_EQ(rig.link->GetCounts().strays, 0u);
  EXPECT_EQ(rig.link->GetCounts().resends, 1u);
  // Two copies, one answer: whether the unit took the second stays open.
  EXPECT_EQ(rig.link->GetDoubtfulFrames(), 1u);
}

// A refusal or a damaged block that is whole before the frame can have
// crossed is not about the frame: sent again on it, a frame the unit takes
// would be taken twice. A damaged block may have been a late
// acknowledgement of the frame before: a doubt; a refusal says the unit
// took nothing: none.
TEST(SerialLinkTimed, ARefusalOrADamagedBlockBeforeTheFrameHasCrossedDoesNotSendItAgain) {
  const struct {
    const char* what;
    bool damaged;
    unsigned doubtful;
  } cases[] = {{"refusal", false, 0}, {"damaged block", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TimedRig_t rig;
    rig.Open();
    const iol::Frame_t first = Record(35, 1);
    const iol::Frame_t next = Record(35, 2);
    const Nanos_t byte = rig.line->ByteTime();
    rig.line->onFrame = [&](const iol::Frame_t& frame, Nanos_t at) {
      if (frame.GetPacketId() == kAck) return;
      if (frame.GetData() == next.GetData()) {
        // Half way through the next frame, the unit's word about an
        // earlier block; then the next frame's own answer.
        const Nanos_t during = at - byte * 30;
        if (c.damaged)
          rig.line->SendBytes(std::string("\x10\x06\x02\x23\x00\x00\x10\x03", 8), during - byte * 8);
        else
          rig.line->Send(ios::SerialLink_t::kNak, {35}, during - byte * 7);
      }
      rig.line->Ack(frame, at);
    };
    rig.link->WriteFrame(first, 1000);
    rig.link->WriteFrame(next, 1000);
    EXPECT_EQ(rig.line->DataFromHost(35).size(), 2u);
    EXPECT_EQ(rig.link->GetCounts().resends, 0u);
    EXPECT_EQ(rig.link->GetCounts().strays, 1u);
    EXPECT_EQ(rig.link->GetDoubtfulFrames(), c.doubtful);
  }
}

// Before a frame goes out the link waits two byte times for a second answer
// of the frame before, which a line with a pace brings a byte time after
// the first: it is taken up as the frame goes out, not left for the frame's
// wait. A damaged block there may have been such an answer: a doubt too.
TEST(SerialLinkTimed, ASecondAnswerAByteTimeAfterTheFirstIsTakenUpBeforeTheNextFrameGoesOut) {
  const struct {
    const char* what;
    std::uint32_t rate;
    bool damaged;
  } cases[] = {{"1200 baud", 1200, false}, {"2400 baud", 2400, false}, {"9600 baud", 9600, false},
               {"damaged, 1200 baud", 1200, true}, {"damaged, 9600 baud", 9600, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TimedRig_t rig(c.rate);
    rig.Open();
    const iol::Frame_t first = Record(10, 1, 2);
    const iol::Frame_t next = Record(10, 2, 2);
    unsigned straysAsNextWentOut = 99;
    rig.line->onFrame = [&](const iol::Frame_t& frame, Nanos_t at) {
      if (frame.GetPacketId() == kAck) return;
      if (frame.GetData() == first.GetData()) {
        rig.line->Ack(frame, at);
        const Nanos_t gap = rig.line->UnitLineFree() + rig.line->ByteTime();
        if (c.damaged)
          rig.line->SendBytes(std::string("\x10\x06\x02\x0A\x00\x00\x10\x03", 8), gap);
        else
          rig.line->Ack(frame, gap);
        return;
      }
      straysAsNextWentOut = rig.link->GetCounts().strays;
      rig.line->Ack(frame, at);
    };
    rig.link->WriteFrame(first, 1000);
    rig.link->WriteFrame(next, 1000);
    EXPECT_EQ(straysAsNextWentOut, 1u);
    EXPECT_EQ(rig.link->GetDoubtfulFrames(), 1u);
  }
}

// A line without a pace (the bytes of a frame all at once) tells nothing by
// time: an answer of the frame's id is its own however soon it comes.
TEST(SerialLinkTimed, OnALineWithoutAPaceAnEarlyAnswerIsTheFramesOwn) {
  iostest::LinkRig_t rig;
  rig.link->WriteFrame(Record(35, 1), 1000);
  rig.link->WriteFrame(Record(35, 2), 1000);
  EXPECT_EQ(rig.link->GetCounts().strays, 0u);
  EXPECT_EQ(rig.link->GetDoubtfulFrames(), 0u);
}

}  // namespace
