#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>

#include "devsim/tests/SerialRig.h"

using namespace devsim;
using namespace devsimtest;

namespace {
// The product data frame's line bytes as the classic unit sends them.
Bytes CleanProductFrame() {
  Profile p = ClassicUnitProfile();
  return EncodeFrame(255, EncodeProductData(p.productId, p.softwareVersion, p.descriptions));
}

// Asks for the product data, acknowledging what comes, for a little while.
void RunProductRequest(SerialRig& rig, int ms = 700) {
  rig.client->Send(254);
  auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    auto frame = rig.client->ReadFrame(50);
    if (!frame) continue;
    if (!frame->good) rig.client->Nak(frame->id);
    else if (frame->id != 6 && frame->id != 21) rig.client->Ack(frame->id);
  }
}

bool HasFault(const SerialRig& rig, FaultKind kind, int id) {
  std::string name = FaultName(kind);
  for (const auto& e : rig.Faults())
    if (e.text.rfind(name, 0) == 0 && (id < 0 || e.id == id)) return true;
  return false;
}
}  // namespace

TEST(SerialFaults, EachScriptedKindShowsInTheByteLog) {
  Bytes clean = CleanProductFrame();
  struct Case {
    FaultKind kind;
    int param;
    std::function<void(const std::vector<LogEntry>&)> check;  // bytes logged for frame 255
  } cases[] = {
      {FaultKind::DropBytes, 2, [&](const auto& b) { EXPECT_EQ(b.at(0).data.size(), clean.size() - 2); }},
      {FaultKind::FlipBytes, 0x0F,
       [&](const auto& b) {
         EXPECT_EQ(b.at(0).data.size(), clean.size());
         EXPECT_NE(b.at(0).data, clean);
       }},
      {FaultKind::DuplicateBytes, 0, [&](const auto& b) { EXPECT_EQ(b.at(0).data.size(), clean.size() + 1); }},
      {FaultKind::DelayBytes, 200,
       [&](const auto& b) {
         ASSERT_GE(b.size(), 2u);
         EXPECT_EQ(b[0].data + b[1].data, clean);
         EXPECT_GE(b[1].micros - b[0].micros, 190000);
       }},
      {FaultKind::DropFrame, 0,
       [&](const auto& b) {
         // Only the send after the silence reaches the line.
         ASSERT_EQ(b.size(), 1u);
         EXPECT_EQ(b[0].data, clean);
       }},
      {FaultKind::DuplicateFrame, 0,
       [&](const auto& b) {
         ASSERT_GE(b.size(), 2u);
         EXPECT_EQ(b[0].data, clean);
         EXPECT_EQ(b[1].data, clean);
       }},
      {FaultKind::DelayFrame, 200, [&](const auto& b) { EXPECT_EQ(b.at(0).data, clean); }},
      {FaultKind::UnterminatedBlock, 600,
       [&](const auto& b) {
         EXPECT_EQ(b.at(0).data.size(), clean.size() - 2 + 600);
         EXPECT_EQ(b.at(0).data.find(FromHex("10 03")), Bytes::npos);
       }},
  };
  for (auto& c : cases) {
    Profile profile = ClassicUnitProfile();
    profile.resendMs = 300;
    SerialRig rig(profile);
    rig.faults.Add({Dir::ToHost, 255, 1, c.kind, c.param});
    ASSERT_TRUE(rig.Start());
    RunProductRequest(rig, c.kind == FaultKind::DropFrame ? 900 : 700);
    SCOPED_TRACE(FaultName(c.kind));
    EXPECT_TRUE(HasFault(rig, c.kind, 255));
    c.check(rig.Bytes(Dir::ToHost, 255));
  }
}

TEST(SerialFaults, ASegmentTotalThatLies) {
  SerialRig rig(ClassicUnitProfile());
  rig.faults.Add({Dir::ToHost, 255, 1, FaultKind::SegmentTotalHuge});
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(254));
  auto open = rig.client->Next(1000);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->id, 123u);
  EXPECT_EQ(U32At(open->data, 0), 0xFFFFFFFFu);
  EXPECT_EQ(U16At(open->data, 4), 255u);
  EXPECT_FALSE(rig.Bytes(Dir::ToHost, 123).empty());
}

TEST(SerialFaults, TheUnitsConduct) {
  {
    SCOPED_TRACE("drop its ACK");
    SerialRig rig(ClassicUnitProfile());
    rig.faults.Add({Dir::FromHost, 254, 1, FaultKind::DropAck});
    ASSERT_TRUE(rig.Start());
    rig.client->Send(254);
    auto first = rig.client->ReadFrame(1000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 255u);
    EXPECT_TRUE(rig.Bytes(Dir::ToHost, kAck).empty());
    EXPECT_TRUE(HasFault(rig, FaultKind::DropAck, 254));
    // The host sends again: acknowledged, not answered twice.
    rig.client->Ack(255);
    ASSERT_TRUE(rig.client->Exchange(254));
  }
  {
    SCOPED_TRACE("NAK every frame");
    SerialRig rig(ClassicUnitProfile());
    rig.faults.Add({Dir::FromHost, -1, 0, FaultKind::NakAll});
    ASSERT_TRUE(rig.Start());
    for (int i = 0; i < 3; ++i) {
      rig.client->Send(254);
      auto nak = rig.client->ReadFrame(1000);
      ASSERT_TRUE(nak);
      EXPECT_EQ(nak->id, 21u);
    }
    EXPECT_EQ(rig.Bytes(Dir::ToHost, kNak).size(), 3u);
  }
  {
    SCOPED_TRACE("never answers");
    SerialRig rig(ClassicUnitProfile());
    rig.faults.Add({Dir::ToHost, -1, 0, FaultKind::NeverAnswer});
    ASSERT_TRUE(rig.Start());
    rig.client->Send(254);
    EXPECT_EQ(rig.client->ReadBytes(1, 800), "");
    EXPECT_TRUE(rig.log.Of("bytes", Dir::ToHost).empty());
    EXPECT_TRUE(HasFault(rig, FaultKind::NeverAnswer, -1));
  }
  {
    SCOPED_TRACE("answers late");
    SerialRig rig(ClassicUnitProfile());
    rig.faults.Add({Dir::ToHost, -1, 0, FaultKind::AnswerAfter, 300});
    ASSERT_TRUE(rig.Start());
    auto start = Clock::now();
    ASSERT_TRUE(rig.client->Exchange(254));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(250));
    auto product = rig.client->Next(2000);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->id, 255u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(290));
    auto ack = rig.Bytes(Dir::ToHost, kAck);
    auto late = rig.Bytes(Dir::ToHost, 255);
    ASSERT_FALSE(ack.empty());
    ASSERT_FALSE(late.empty());
    EXPECT_GE(late[0].micros - ack[0].micros, 290000);
  }
}

TEST(SerialFaults, FramesAndBytesFromTheHost) {
  struct Case {
    FaultKind kind;
    int id;
    unsigned firstReply;  // what the client sees first
  } cases[] = {
      {FaultKind::DropFrame, 254, 0},
      {FaultKind::FlipBytes, 254, 21},
      {FaultKind::DelayFrame, 254, 6},
      {FaultKind::FlipBytes, -1, 21},
  };
  for (const auto& c : cases) {
    SerialRig rig(ClassicUnitProfile());
    rig.faults.Add({Dir::FromHost, c.id, 1, c.kind, c.kind == FaultKind::FlipBytes && c.id < 0 ? 0x01 : 0});
    ASSERT_TRUE(rig.Start());
    auto start = Clock::now();
    rig.client->Send(254);
    auto frame = rig.client->ReadFrame(700);
    SCOPED_TRACE(std::string(FaultName(c.kind)) + " " + std::to_string(c.id));
    EXPECT_TRUE(HasFault(rig, c.kind, c.id));
    if (c.firstReply == 0) {
      EXPECT_FALSE(frame);
    } else {
      ASSERT_TRUE(frame);
      EXPECT_EQ(frame->id, c.firstReply);
    }
    if (c.kind == FaultKind::DelayFrame) {
      EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));
    }
  }
}

// A host frame taken twice is answered twice; the script's parameter holds
// the answer to the copy that many milliseconds, as a unit slow to take it.
TEST(SerialFaults, AFrameTakenTwiceIsAnsweredTwiceTheCopysAnswerHeld) {
  for (int hold : {0, 150}) {
    SCOPED_TRACE(hold);
    SerialRig rig(ClassicUnitProfile());
    FaultInjector& faults = rig.faults;
    ASSERT_EQ(ParseFaultScript("from-host 10 1 duplicate-frame " + std::to_string(hold), faults), "");
    ASSERT_TRUE(rig.Start());
    const auto start = Clock::now();
    rig.client->Send(10, Le16(58));
    for (int answer = 0; answer < 2; ++answer) {
      auto frame = rig.client->ReadFrame(2000);
      ASSERT_TRUE(frame);
      EXPECT_EQ(frame->id, 6u);
    }
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(hold));
    const auto answers = rig.Bytes(Dir::ToHost, kAck);
    ASSERT_EQ(answers.size(), 2u);
    // Put on the line 'hold' after the first, by the unit's own clock.
    EXPECT_GE(answers[1].micros - answers[0].micros, hold * 1000 - 1000);
    EXPECT_TRUE(HasFault(rig, FaultKind::DuplicateFrame, 10));
  }
}

TEST(SerialFaults, OneSeedGivesTheSameFaultsTwice) {
  auto run = [](std::uint32_t seed) {
    Profile profile = ClassicUnitProfile();
    profile.resendMs = 200;
    SerialRig rig(profile);
    rig.faults.SetRandom(seed, 0.5, {FaultKind::FlipBytes, FaultKind::DuplicateBytes, FaultKind::DuplicateFrame});
    EXPECT_TRUE(rig.Start());
    RunProductRequest(rig, 1200);
    std::vector<std::string> faults;
    for (const auto& e : rig.Faults()) faults.push_back(std::string(DirName(e.dir)) + " " + std::to_string(e.id) + " " + e.text);
    return faults;
  };
  auto first = run(2024);
  auto second = run(2024);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST(SerialFaults, AClosedMasterHangsTheClientUpAtOnce) {
  SerialRig rig(NewerUnitProfile());
  rig.receiver.SetFile("VARDENTI.VDT", std::string(5000, 'z'));
  // Mid-transfer: the link goes when the fifth data packet is due.
  rig.faults.Add({Dir::ToHost, 90, 5, FaultKind::Disconnect});
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(89, Le16(0) + Le16(0) + Le16(10) + "VARDENTI.VDT" + std::string(1, '\0')));
  int data = 0;
  while (auto frame = rig.client->Next(500))
    if (frame->id == 90) ++data;
  EXPECT_EQ(data, 4);
  ASSERT_TRUE(WaitFor([&] { return rig.device.Disconnected(); }, 1000));
  auto start = Clock::now();
  pollfd pfd{rig.client->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&pfd, 1, 1000), 1);
  EXPECT_TRUE(pfd.revents & (POLLHUP | POLLERR));
  int result = rig.client->ReadResult();
  EXPECT_TRUE(result == -EIO || result == 0) << result;
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
}

// Once a unit's line is gone, by a disconnect fault or its stop, it offers
// no path: the kernel hands the freed terminal's number to the next one
// opened, here another unit's, and a host that opened the old path again
// would have talked to that unit and taken its host's answers.
TEST(SerialFaults, AUnitWhoseLineIsGoneOffersNoPathTheNextUnitsTerminalCouldHave) {
  for (const bool disconnect : {true, false}) {
    SCOPED_TRACE(disconnect ? "a disconnect fault" : "the unit stopped");
    SerialRig gone(NewerUnitProfile());
    if (disconnect) gone.faults.Add({Dir::ToHost, 255, 1, FaultKind::Disconnect});
    ASSERT_TRUE(gone.Start());
    const std::string old = gone.device.SlavePath();
    ASSERT_FALSE(old.empty());
    if (disconnect) {
      ASSERT_TRUE(gone.client->Send(254, ""));
      ASSERT_TRUE(WaitFor([&] { return gone.device.Disconnected(); }, 2000));
    } else {
      gone.device.Stop();
    }
    EXPECT_EQ(gone.device.SlavePath(), "");
    // The host lets go of its end, which frees the number.
    gone.client.reset();
    SerialRig next(NewerUnitProfile());
    ASSERT_TRUE(next.Start());
    EXPECT_NE(gone.device.SlavePath(), next.device.SlavePath());
    std::printf("%s: the next unit is on %s, the old one was on %s\n", disconnect ? "disconnect" : "stop",
                next.device.SlavePath().c_str(), old.c_str());
  }
}

TEST(SerialFaults, AFileThatNeverEndsEndsWhenTheHostSaysSo) {
  SerialRig rig(NewerUnitProfile());
  rig.faults.Add({Dir::ToHost, 90, 1, FaultKind::EndlessFile});
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(89, Le16(0) + Le16(0) + Le16(10) + "ANY" + std::string(1, '\0')));
  auto limit = rig.client->Next(1000);
  ASSERT_TRUE(limit);
  EXPECT_EQ(U32At(limit->data, 0), 0xFFFFFFFFu);
  for (int i = 0; i < 40; ++i) {
    auto frame = rig.client->Next(1000);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, 90u);
    EXPECT_EQ(frame->data.size(), 255u);
  }
  ASSERT_TRUE(rig.client->Exchange(92, Le16(0) + std::string(1, '\0')));
  // What was on its way may still come; then nothing more.
  for (int i = 0; i < 8 && rig.client->Next(300); ++i) {
  }
  EXPECT_FALSE(rig.client->Next(500));
}

TEST(SerialPacing, BytesCrossAtTheLineRateBothWays) {
  // The simulator fixes each byte's time when it takes the byte on (10 bits
  // at the rate after the one before), so the schedule in its log is exact
  // however late the machine runs its thread; the client's own clock only
  // shows that nothing came faster than the schedule.
  const std::size_t count = 11520;
  SerialRig rig(ClassicUnitProfile(), SerialOptions{115200});
  ASSERT_TRUE(rig.Start(B115200));
  auto start = Clock::now();
  rig.device.SendRaw(std::string(count, '\x55'));
  std::string got = rig.client->ReadBytes(count, 10000);
  auto took = Clock::now() - start;
  ASSERT_EQ(got.size(), count);
  auto sent = rig.log.Of("bytes", Dir::ToHost);
  ASSERT_EQ(sent.size(), 1u);
  double span = (sent[0].endMicros - sent[0].micros) / 1e6;
  EXPECT_NEAR(span, 1.0, 0.1);
  EXPECT_GE(took, std::chrono::milliseconds(900));

  start = Clock::now();
  ASSERT_TRUE(rig.client->Write(std::string(count, '\x55'), 10000));
  auto received = [&] {
    std::size_t total = 0;
    for (const auto& e : rig.log.Of("bytes", Dir::FromHost)) total += e.data.size();
    return total;
  };
  ASSERT_TRUE(WaitFor([&] { return received() == count; }, 10000));
  took = Clock::now() - start;
  auto in = rig.log.Of("bytes", Dir::FromHost);
  span = (in.back().endMicros - in.front().micros) / 1e6;
  EXPECT_NEAR(span, 1.0, 0.1);
  EXPECT_GE(took, std::chrono::milliseconds(900));
}

TEST(SerialPacing, AQuietLineStartsANewSchedule) {
  SerialRig rig(ClassicUnitProfile(), SerialOptions{9600});
  ASSERT_TRUE(rig.Start());
  rig.client->Write(HostFrame(10, Le16(58)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  rig.client->Write(HostFrame(10, Le16(58)));
  auto received = [&] {
    std::size_t total = 0;
    for (const auto& e : rig.log.Of("bytes", Dir::FromHost)) total += e.data.size();
    return total;
  };
  const std::size_t frame = HostFrame(10, Le16(58)).size();
  ASSERT_TRUE(WaitFor([&] { return received() == 2 * frame; }, 2000));
  auto bytes = rig.log.Of("bytes", Dir::FromHost);
  std::size_t seen = 0;
  std::int64_t firstEnd = 0, secondStart = 0;
  for (const auto& e : bytes) {
    if (seen < frame) firstEnd = e.endMicros;
    if (seen == frame) secondStart = e.micros;
    seen += e.data.size();
  }
  // 10 bits a byte at 9600 baud: a frame of 8 bytes takes about 8 ms.
  EXPECT_NEAR((firstEnd - bytes.front().micros) / 1e3, (frame - 1) * 10000.0 / 9600, 0.5);
  EXPECT_GE(secondStart - firstEnd, 250000);
}

TEST(SerialPacing, BytesTheHostWroteAreUnreadUntilTheUnitHasTakenThemIn) {
  // The lock held stands for a unit whose thread the machine does not run:
  // the frame waits in the line, and only the count of unread bytes says so.
  SerialRig rig(ClassicUnitProfile(), SerialOptions{9600});
  ASSERT_TRUE(rig.Start());
  const std::string frame = HostFrame(10, Le16(7));
  const auto frames = [&rig] {
    return rig.log.Select([](const LogEntry& e) { return e.layer == "frame" && e.dir == Dir::FromHost; }).size();
  };
  EXPECT_EQ(rig.device.LineBytesUnread(), 0u);
  // A frame is unread from the moment its write has returned, though the
  // kernel hands a pseudo-terminal's bytes on to the other end in work of
  // its own (on a busy machine, later): a line said to hold nothing while a
  // frame was on its way let a count of the frames miss it. Each round
  // starts from an empty line, where the hand-over had not always been made.
  constexpr std::size_t kRounds = 100;
  std::size_t seen = 0;
  for (std::size_t round = 1; round <= kRounds; ++round) {
    {
      std::lock_guard<std::recursive_mutex> lock(rig.receiver.Mutex());
      ASSERT_TRUE(rig.client->Write(frame));
      seen += rig.device.LineBytesUnread() != 0;
      EXPECT_EQ(frames(), round - 1);
    }
    ASSERT_TRUE(WaitFor([&] { return rig.device.LineBytesUnread() == 0; }, 3000)) << round;
    EXPECT_EQ(frames(), round) << rig.log.Text();
  }
  EXPECT_EQ(seen, kRounds);
}

TEST(SerialPacing, AByteHeldBackPastItsSlotIsLoggedWithHowLate) {
  // The thread's lock held from outside stands for a machine that does not
  // run it: the bytes due meanwhile go out late, and the log says when each
  // late write's first byte was due and when it went out. The lock is taken
  // before the bytes are sent, so that however the machine schedules the
  // threads the first byte's slot falls within the hold.
  SerialRig rig(ClassicUnitProfile(), SerialOptions{9600});
  ASSERT_TRUE(rig.Start());
  const std::size_t count = 40;  // about 42 ms at 9600 baud
  const auto hold = std::chrono::milliseconds(30);
  {
    std::lock_guard<std::recursive_mutex> lock(rig.receiver.Mutex());
    rig.device.SendRaw(std::string(count, '\x55'));
    std::this_thread::sleep_for(hold);
  }
  ASSERT_EQ(rig.client->ReadBytes(count, 3000).size(), count);
  const auto sent = rig.log.Of("bytes", Dir::ToHost);
  ASSERT_EQ(sent.size(), 1u);
  const auto late = rig.log.Of("pacing", Dir::ToHost);
  ASSERT_FALSE(late.empty()) << rig.log.Text();
  const auto worst = *std::max_element(late.begin(), late.end(), [](const LogEntry& a, const LogEntry& b) {
    return a.endMicros - a.micros < b.endMicros - b.micros;
  });
  // Due within the schedule, and later than it by about the time held.
  EXPECT_GE(worst.micros, sent[0].micros);
  EXPECT_LE(worst.micros, sent[0].endMicros);
  EXPECT_GE(worst.endMicros - worst.micros, 25000) << rig.log.Text();
  EXPECT_NE(worst.text.find(std::to_string(worst.endMicros - worst.micros) + " us late"), std::string::npos);
}
