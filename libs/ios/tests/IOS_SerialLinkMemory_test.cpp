/*
 * Runs SerialLink_t against a device simulated in memory and checks acknowledgement, resending,
 * segmenting and rate changes. A test installs a handler in the rig's onFrame to play the device:
 * it receives the frames the host writes and queues answers, which the link then reads in order.
 * The handler must be in place before the link call that provokes it. Results are judged by what
 * the link threw and by what the rig and its port recorded; IdsFromHost lists the host's own
 * acknowledgements too, while DataFromHost leaves them out. Tests build their own rigs, and only
 * the jumping clock at the end uses globals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"
#include "ios/IOS_Exception.h"
#include "ios/IOS_SerialLink.h"
#include "ios/tests/IOS_LinkRig.h"

using iostest::Cat;
using iostest::Le16;
using iostest::Le32;
using iostest::LinkRig_t;

namespace {

const std::vector<std::uint8_t> kSome = {1, 2, 3};

TEST(SerialLinkMemory, ANakStormEndsAfterTenResends) {
  LinkRig_t rig;
  rig.onFrame = [&](const iol::Frame_t& f) { rig.Send(ios::SerialLink_t::kNak, {static_cast<std::uint8_t>(f.GetPacketId())}); };
  try {
    rig.link->WriteFrame(iol::Frame_t(20, kSome), 1000);
    FAIL() << "no error";
  } catch (const glo::Timeout_t&) {
    FAIL() << "a time-out instead of the link's error";
  } catch (const ios::Exception_t&) {
  }
  // One original plus ten resends. The refusals arrive promptly, so the limit that ends this is
  // the count of resends and not the 1000 ms, which is why a Timeout_t above is a failure.
  EXPECT_EQ(rig.DataFromHost().size(), 11u);
}

TEST(SerialLinkMemory, ADamagedReplyOrANakMakesItResend) {
  LinkRig_t rig;
  int seen = 0;
  rig.onFrame = [&](const iol::Frame_t& f) {
    ++seen;
    // Apart from its sum this is an acknowledgement of id 0x14, the frame's own 20. The length 8
    // is passed because the block holds zero bytes, at which a string built from the bare literal
    // would end.
    if (seen == 1) rig.port->Queue(std::string("\x10\x06\x02\x14\x00\x00\x10\x03", 8));  // bad checksum
    else if (seen == 2) rig.Send(ios::SerialLink_t::kNak, {20});
    else rig.Ack(f);
  };
  rig.link->WriteFrame(iol::Frame_t(20, kSome), 1000);
  EXPECT_EQ(rig.DataFromHost().size(), 3u);
}

TEST(SerialLinkMemory, ASilentReceiverGetsTheFrameThreeTimesEvenWithoutATimeOut) {
  LinkRig_t rig;
  rig.ackAll = false;
  rig.onFrame = [](const iol::Frame_t&) {};
  rig.link->SetDefaultTimeout(40);
  // With Infinite the wait for an acknowledgement falls back on the default time-out of 40, so a
  // dead line still ends the call after three copies.
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(20, kSome), iol::Link_t::Infinite), glo::Timeout_t);
  EXPECT_EQ(rig.DataFromHost().size(), 3u);
  for (std::uint32_t t : rig.port->readTimeouts) EXPECT_EQ(t, 40u);
}

TEST(SerialLinkMemory, FramesArrivingDuringTheAckWaitAreDropped) {
  LinkRig_t rig;
  rig.onFrame = [&](const iol::Frame_t& f) {
    // The filter keeps the handler from queuing the same blocks again should the host answer frame
    // 99.
    if (f.GetPacketId() != 20) return;
    // Both blocks are queued ahead of the real acknowledgement, so WriteFrame has to read past a
    // data frame and an acknowledgement of id 5 before it finds the one for 20.
    rig.port->Queue(rig.Line(99, {7}) + rig.Line(ios::SerialLink_t::kAck, Le16(5)));  // not ours
    rig.Ack(f);
  };
  rig.link->WriteFrame(iol::Frame_t(20, kSome), 1000);
  // Neither acknowledged nor kept.
  EXPECT_EQ(rig.IdsFromHost(), (std::vector<std::uint16_t>{20}));
  iol::Frame_t frame;
  EXPECT_THROW(rig.link->ReadFrame(frame, 100), glo::Timeout_t);
}

TEST(SerialLinkMemory, ALateAnswerOfAResentFrameIsNotTakenForTheNextFramesOwn) {
  // The first copy's acknowledgement comes late, together with the second
  // copy's; the next frame of the same id is lost on the line.
  LinkRig_t rig;
  int seen = 0;
  rig.onFrame = [&](const iol::Frame_t& f) {
    if (f.GetPacketId() != 36) return;
    // The first copy gets no answer and the second gets two. WriteFrame returns on the first of
    // them and leaves the other unread in the port, where the next frame of id 36 could mistake it
    // for its own.
    if (++seen == 2) {
      rig.Ack(f);
      rig.Ack(f);
    }
  };
  rig.link->WriteFrame(iol::Frame_t(36, {1}), 40);
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(36, {2}), 40), glo::Timeout_t);
  int second = 0;
  // Both frames have id 36, so only the data tells their copies apart. Three copies of {2} show
  // that the leftover answer ended none of its waits.
  for (const iol::Frame_t& f : rig.DataFromHost()) second += f.GetData() == std::vector<std::uint8_t>{2} ? 1 : 0;
  EXPECT_EQ(second, 3);

  // A frame the device sends while the extra answer is awaited is
  // acknowledged and read next.
  LinkRig_t moved;
  int copies = 0;
  moved.onFrame = [&](const iol::Frame_t& f) {
    // The id is tested first, so copies counts only frames of id 36 and the host's acknowledgement
    // of frame 99 does not disturb it.
    if (f.GetPacketId() != 36 || ++copies != 2) return;
    moved.Ack(f);
    moved.Send(99, {7});
  };
  moved.link->WriteFrame(iol::Frame_t(36, {1}), 40);
  iol::Frame_t frame;
  moved.link->ReadFrame(frame, 40);
  EXPECT_EQ(frame.GetPacketId(), 99);
  EXPECT_EQ(moved.IdsFromHost(), (std::vector<std::uint16_t>{36, 36, ios::SerialLink_t::kAck}));
}

TEST(SerialLinkMemory, ReceivedFramesAreAcknowledgedButSixtyNine) {
  LinkRig_t rig;
  rig.Send(69, kSome);
  rig.Send(ios::SerialLink_t::kAck, Le16(3));  // stray: dropped
  rig.Send(300 % 256, kSome);
  iol::Frame_t frame;
  rig.link->ReadFrame(frame, 100);
  EXPECT_EQ(frame.GetPacketId(), 69);
  // Frame 69 has been delivered, yet the host has written nothing. The next read skips the stray
  // acknowledgement and returns id 44, which is 300 % 256, and that one is acknowledged.
  EXPECT_TRUE(rig.fromHost.empty());
  rig.link->ReadFrame(frame, 100);
  EXPECT_EQ(frame.GetPacketId(), 44);
  ASSERT_EQ(rig.fromHost.size(), 1u);
  EXPECT_EQ(rig.fromHost[0].GetPacketId(), 6);
  EXPECT_EQ(rig.fromHost[0].GetData(), Le16(44));
  // A bad block is answered by a NAK of its first byte.
  rig.port->Queue(std::string("\x10\x33\x01\x07\x00\x10\x03", 7));
  rig.Send(45, {});
  rig.link->ReadFrame(frame, 100);
  EXPECT_EQ(frame.GetPacketId(), 45);
  // The three are the acknowledgement of 44, the NAK for the damaged block and the acknowledgement
  // of 45. The bad block does not end ReadFrame, which goes on to the next good frame.
  ASSERT_EQ(rig.fromHost.size(), 3u);
  EXPECT_EQ(rig.fromHost[1].GetPacketId(), 21);
  EXPECT_EQ(rig.fromHost[1].GetData(), (std::vector<std::uint8_t>{0x33}));
}

TEST(SerialLinkMemory, AcknowledgementsAndAbortIds) {
  LinkRig_t rig;
  rig.onFrame = [&](const iol::Frame_t&) { rig.Send(ios::SerialLink_t::kAck, {}); };
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(20, kSome), 1000), ios::Exception_t);
  rig.onFrame = [&](const iol::Frame_t&) { rig.Send(74, Le16(1)); };
  try {
    // The last argument names the id that counts as an abort while the acknowledgement is awaited.
    // A frame 74 then raises Abort_t, with the reason taken from its data, here 1.
    rig.link->SendAndWaitForAck(ios::LowLevelFrame_t(iol::Frame_t(36, kSome)), 1000, 74);
    FAIL() << "no abort";
  } catch (const iol::Abort_t& e) {
    EXPECT_EQ(e.GetReason(), 1);
  }
  // Command 8 goes without waiting; no answer is needed.
  rig.onFrame = [](const iol::Frame_t&) {};
  rig.link->WriteFrame(iol::Frame_t(10, Le16(8)), 1000);
  EXPECT_EQ(rig.port->timeouts, 0);
  // Same id 10 but command 7: this one does wait and times out, so the exemption hangs on the
  // command in the data and not on the packet id.
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(10, Le16(7)), 30), glo::Timeout_t);
}

TEST(SerialLinkMemory, ALargeFrameWithTheSwitchOffIsRefusedBeforeAByteIsWritten) {
  LinkRig_t rig;
  // 256 bytes is one more than a one-byte size can state, and the id 300 below does not fit in one
  // byte either.
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(20, std::vector<std::uint8_t>(256)), 1000), iol::BadFrame_t);
  EXPECT_THROW(rig.link->WriteFrame(iol::Frame_t(300, {}), 1000), iol::BadFrame_t);
  EXPECT_TRUE(rig.port->written.empty());
}

// The host's reply to a segment: kind, large id, sequence.
std::vector<std::uint8_t> Reply(std::uint16_t kind, std::uint16_t id, std::uint8_t sequence) {
  // Reply(123, 300, 0) gives the five bytes 7B 00 2C 01 00, since 300 is 0x012C with the low byte
  // first.
  return Cat(Cat(Le16(kind), Le16(id)), {sequence});
}

// A device that sends its frames one by one, each after the host's reply
// to the one before has been acknowledged.
void SendAfterEachReply(LinkRig_t& rig, std::vector<std::vector<std::uint8_t>> continuations) {
  // The handler outlives this call, so the list must live on the heap; copies of the handler share
  // it and go on from the same place. The rig is held by reference and must outlive the handler.
  auto left = std::make_shared<std::vector<std::vector<std::uint8_t>>>(std::move(continuations));
  rig.onFrame = [&rig, left](const iol::Frame_t& f) {
    // The host's acknowledgements and NAKs get no answer, otherwise the two sides would
    // acknowledge each other without end.
    if (f.GetPacketId() == 6 || f.GetPacketId() == 21) return;
    rig.Ack(f);
    // Only an accepting reply, 125, releases the next continuation; after a rejection, 126, the
    // device sends no more.
    if (f.GetPacketId() == 125 && !left->empty()) {
      rig.Send(124, left->front());
      left->erase(left->begin());
    }
  };
}

TEST(SerialLinkMemory, ASegmentedFrameFromTheDeviceIsPutTogether) {
  LinkRig_t rig;
  std::vector<std::uint8_t> data(1000);
  // The pattern repeats only after 256 bytes, so segments swapped or shifted by a few bytes would
  // show in the comparison.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::vector<std::uint8_t>> next;
  // The first segment carries a four-byte total and a two-byte id, which leaves 249 of 255 bytes
  // for data.
  std::size_t at = 249;
  for (std::uint8_t seq = 0; at < data.size(); ++seq) {
    // A continuation spends one byte on its sequence, so it holds up to 254. The 1000 bytes split
    // into 249 + 254 + 254 + 243, hence four replies, the last with sequence 2.
    const std::size_t n = std::min<std::size_t>(254, data.size() - at);
    next.push_back(Cat({seq}, {data.begin() + at, data.begin() + at + n}));
    at += n;
  }
  SendAfterEachReply(rig, next);
  rig.Send(123, Cat(Cat(Le32(1000), Le16(300)), {data.begin(), data.begin() + 249}));
  iol::Frame_t frame;
  rig.link->ReadFrame(frame, 1000);
  EXPECT_EQ(frame.GetPacketId(), 300);
  EXPECT_EQ(frame.GetData(), data);
  const auto replies = rig.DataFromHost();
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0].GetData(), Reply(123, 300, 0));
  EXPECT_EQ(replies[3].GetData(), Reply(124, 300, 2));
  for (const auto& r : replies) EXPECT_EQ(r.GetPacketId(), 125);
}

TEST(SerialLinkMemory, BadSegmentsFromTheDeviceAreRejected) {
  const std::vector<std::uint8_t> first(249, 0xAA);
  const struct {
    const char* name;
    std::uint32_t total;
    std::vector<std::vector<std::uint8_t>> next;  // continuations: sequence byte, data
    // The sequence in a rejection is the one the host expected, not the one received: a
    // continuation numbered 1 that comes first is refused with 0. For the length cases, a total of
    // 300 leaves 300 - 249 = 51 bytes, so 52 are refused.
    std::vector<std::uint8_t> rejection;
  } cases[] = {
      {"out of order", 1000, {Cat({1}, std::vector<std::uint8_t>(254))}, Reply(124, 300, 0)},
      {"wrong length", 1000, {Cat({0}, std::vector<std::uint8_t>(100))}, Reply(124, 300, 0)},
      {"longer than what is left", 300, {Cat({0}, std::vector<std::uint8_t>(52))}, Reply(124, 300, 0)},
      {"second out of order", 1000,
       {Cat({0}, std::vector<std::uint8_t>(254)), Cat({0}, std::vector<std::uint8_t>(254))}, Reply(124, 300, 1)},
      {"no sequence byte", 1000, {{}}, Reply(124, 300, 0)},
      // Refused before anything is allocated for it.
      {"total above 1 MiB", 0xFFFFFFFFu, {}, Reply(123, 300, 0)},
      {"total below the first part", 10, {}, Reply(123, 300, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRig_t rig;
    SendAfterEachReply(rig, c.next);
    rig.Send(123, Cat(Cat(Le32(c.total), Le16(300)), first));
    iol::Frame_t frame;
    EXPECT_THROW(rig.link->ReadFrame(frame, 1000), iol::BadFrame_t);
    const auto replies = rig.DataFromHost();
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back().GetPacketId(), 126);
    EXPECT_EQ(replies.back().GetData(), c.rejection);
  }
  LinkRig_t rig;
  // A continuation with no first segment before it has nothing to belong to and is refused as
  // well.
  rig.Send(124, {0, 1, 2});
  iol::Frame_t frame;
  EXPECT_THROW(rig.link->ReadFrame(frame, 1000), iol::BadFrame_t);
}

TEST(SerialLinkMemory, SegmentRepliesThatDoNotMatchOrRefuse) {
  const struct {
    const char* name;
    std::uint16_t id;
    std::vector<std::uint8_t> data;
    bool abort;
  } cases[] = {
      {"rejected", 126, Reply(123, 300, 0), true},
      {"wrong kind", 125, Reply(124, 300, 0), false},
      {"wrong id", 125, Reply(123, 301, 0), false},
      {"short", 125, {123, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRig_t rig;
    rig.link->SetSegmentedFrames(true);
    rig.onFrame = [&](const iol::Frame_t& f) {
      // The link-level acknowledgement must come before the segment reply, because WriteFrame
      // drops data frames that arrive while it still waits for one.
      rig.Ack(f);
      if (f.GetPacketId() == 123) rig.Send(c.id, c.data);
    };
    try {
      rig.link->WriteFrame(iol::Frame_t(300, std::vector<std::uint8_t>(600)), 1000);
      // ADD_FAILURE lets the remaining cases run, where FAIL would return from the whole test.
      ADD_FAILURE() << "no error";
    } catch (const ios::TransAbort_t&) {
      EXPECT_TRUE(c.abort);
    } catch (const iol::BadFrame_t&) {
      EXPECT_FALSE(c.abort);
    }
  }
}

TEST(SerialLinkMemory, NearestStandardRates) {
  const struct {
    std::uint32_t value, rate;
  } cases[] = {{57000, 57600}, {50000, 9600}, {9600, 9600}, {14100, 14400}, {14000, 9600}, {115200, 115200},
               {200000, 9600}, {0, 9600},     {112, 110},   {39000, 38400}, {40000, 9600}};
  // A standard rate is taken only when it is close: 14100 lies about 2 % below 14400 and is
  // accepted, 14000 nearly 3 % below and falls back to 9600. So 40000 gives 9600 although 38400 is
  // nearer.
  for (const auto& c : cases) EXPECT_EQ(ios::SerialLink_t::NearestStandardRate(c.value), c.rate) << c.value;
}

// A device that accepts what is asked and answers no link check.
void AcceptRatesFailChecks(LinkRig_t& rig) {
  rig.onFrame = [&](const iol::Frame_t& f) {
    if (f.GetPacketId() == 10) return;
    rig.Ack(f);
    if (f.GetPacketId() == 48) rig.Send(49, f.GetData());
  };
}

TEST(SerialLinkMemory, RatePacketsAndARequestNobodyAnswers) {
  ios::BaudRqst_t request(57600);
  const iol::Frame_t frame = request.Write();
  EXPECT_EQ(frame.GetPacketId(), 48);
  EXPECT_EQ(frame.GetData(), Le32(57600));
  ios::BaudAcpt_t accept;
  EXPECT_THROW(accept.Read(iol::Frame_t(49, {1, 2, 3})), iol::BadFrame_t);
  EXPECT_THROW(accept.Read(iol::Frame_t(48, Le32(1))), glo::Assert_t);
  accept.Read(iol::Frame_t(49, Le32(38400)));
  EXPECT_EQ(accept.GetRate(), 38400u);

  // A device that acknowledges the request but never accepts: no change.
  LinkRig_t rig;
  rig.link->SetDefaultTimeout(20);
  rig.link->ChangeBaudRate(57600);
  // Without the accepting packet 49 the port must stay at its old rate, since the device may not
  // have switched.
  EXPECT_TRUE(rig.port->rates.empty());
  EXPECT_TRUE(rig.delays.empty());
  EXPECT_EQ(rig.IdsFromHost(), (std::vector<std::uint16_t>{48}));
  // Sent without acknowledgement: nothing is read.
  const int reads = static_cast<int>(rig.port->readTimeouts.size());
  rig.link->SendWithoutAck(ios::BaudRqst_t(9600));
  EXPECT_EQ(static_cast<int>(rig.port->readTimeouts.size()), reads);
  EXPECT_EQ(rig.fromHost.back().GetPacketId(), 48);
}

// A clock that jumps 6 s at every reading once the line left 9600 baud:
// the checks at the new rate fail past the five seconds at once.
std::uint32_t g_fakeTicks = 0;
const iostest::MemoryPort_t* g_jumpingPort = nullptr;
std::uint32_t JumpingTicks() {
  if (g_jumpingPort && g_jumpingPort->rate != 9600) g_fakeTicks += 6000;
  return g_fakeTicks;
}

TEST(SerialLinkMemory, ChecksThatFailThreeTimesOrForFiveSecondsLeave9600) {
  {
    LinkRig_t rig;
    AcceptRatesFailChecks(rig);
    rig.link->ChangeBaudRate(57600);
    // Each rate that fails its check is followed by a return to 9600, where the device can be
    // asked for the next lower one.
    EXPECT_EQ(rig.port->rates, (std::vector<std::uint32_t>{57600, 9600, 38400, 9600, 19200, 9600}));
    // Each set waits 140000 / the old rate; each fall-back 5500 ms first.
    EXPECT_EQ(rig.delays, (std::vector<unsigned>{14, 5500, 2, 14, 5500, 3, 14, 5500, 7}));
    EXPECT_EQ(rig.port->rate, 9600u);
  }
  {
    LinkRig_t rig;
    AcceptRatesFailChecks(rig);
    ios::SerialLink_t::Timing_t timing;
    std::vector<unsigned> delays;
    // The delay is only recorded and not slept, so the 5500 ms costs the test no time.
    timing.delay = [&](unsigned ms, thr::CancelRequested_t&) { delays.push_back(ms); };
    timing.ticks = &JumpingTicks;
    g_jumpingPort = rig.port;
    rig.link->SetTiming(timing);
    rig.link->ChangeBaudRate(57600);
    // The pointer does not own the port and is cleared before the rig goes out of scope.
    g_jumpingPort = nullptr;
    // Once the clock has passed five seconds no lower rate is tried: one fall-back to 9600 and the
    // change is given up.
    EXPECT_EQ(rig.port->rates, (std::vector<std::uint32_t>{57600, 9600}));
    EXPECT_EQ(delays, (std::vector<unsigned>{14, 5500, 2}));
  }
}

}  // namespace
