/*
 * Drives the simulated unit over its serial line as a host would and checks each exchange of the
 * protocol. A SerialRig joins a receiver, which holds the stores, files and handlers, to a device
 * that runs the line, a raw client and a log of what crossed. Profiles, handlers and stored data
 * are set before Start; then Exchange sends a frame and waits for its acknowledgement, and Next
 * takes the unit's next frame. The unit works on its own thread, so an acknowledged frame need not
 * have taken effect yet, and checks of stored state go through WaitFor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "devsim/DevSimRecords.h"
#include "devsim/tests/SerialRig.h"

using namespace devsim;
using namespace devsimtest;

TEST(SerialReceiver, AnswersTheProductRequestPerProfile) {
  struct Case {
    Profile profile;
    unsigned product;
    bool list;
    // An empty list goes with a unit that sends no 253 at all; the test then waits out the whole
    // 1200 ms to see that nothing follows the product data.
    const char* mustList;
  } cases[] = {
      {OldUnitProfile(), 13, false, ""},
      {ClassicUnitProfile(), 111, true, "D103 D201 D300"},
      {NewerUnitProfile(), 420, true, "D110 D202 D210 D312 A601 A900 T001 A001"},
  };
  for (auto& c : cases) {
    SerialRig rig(c.profile);
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.client->Exchange(254)) << c.profile.name;
    auto product = rig.client->Next(2000);
    ASSERT_TRUE(product && product->good) << c.profile.name;
    ASSERT_EQ(product->id, 255u);
    EXPECT_EQ(U16At(product->data, 0), c.product);
    if (c.profile.name == "old") {
      EXPECT_EQ(U16At(product->data, 2), 250u);
    }
    auto list = rig.client->Next(1200);
    EXPECT_EQ(list.has_value(), c.list) << c.profile.name;
    if (list) {
      EXPECT_EQ(list->id, 253u);
      std::string names;
      for (const auto& entry : DecodeCapabilities(list->data)) names += entry.Name() + " ";
      // Only the presence of these entries is checked: the unit may list more, and in another
      // order.
      for (const auto& wanted : Capabilities(c.mustList))
        EXPECT_NE(names.find(wanted.Name()), std::string::npos) << c.profile.name << " lacks " << wanted.Name();
    }
  }
}

// On a paced line the unit sleeps until each byte's slot, the host's and its
// own: it does not poll a port that is always ready to be written.
TEST(SerialReceiver, APacedLineSleepsBetweenItsBytes) {
  for (const std::uint32_t rate : {1200u, 9600u, 57600u}) {
    SCOPED_TRACE(rate);
    SerialOptions options;
    options.pacingRate = rate;
    SerialRig rig(NewerUnitProfile(), options);
    ASSERT_TRUE(rig.Start());
    const std::uint64_t before = rig.device.LoopTurns();
    ASSERT_TRUE(rig.client->Exchange(254));
    auto product = rig.client->Next(4000);
    ASSERT_TRUE(product && product->good);
    auto list = rig.client->Next(4000);
    ASSERT_TRUE(list && list->good);
    // The client's last acknowledgement may still be on the line. Waiting until it is read puts
    // its bytes in the log and its turns in the count, so that both cover the same traffic.
    ASSERT_TRUE(WaitFor([&] { return rig.device.LineBytesUnread() == 0; }, 2000));
    const std::uint64_t turns = rig.device.LoopTurns() - before;
    std::size_t bytes = 0;
    for (const LogEntry& e : rig.log.Of("bytes")) bytes += e.data.size();
    ASSERT_GT(bytes, 60u);
    // A wake for each byte each way, and one for each of the loop's longest
    // sleeps while the test waited.
    std::printf("%u baud: %zu bytes, %llu turns of the loop\n", rate, bytes, static_cast<unsigned long long>(turns));
    // The bound grows with the bytes, not with the time: 100 bytes allow 400 turns. At 1200 baud
    // those bytes take over 800 ms, in which a loop that never slept would turn far more often.
    EXPECT_LE(turns, 2 * bytes + 200) << bytes << " bytes on the line";
  }
}

TEST(SerialReceiver, TakesALargeFrameInSegments) {
  SerialRig rig(NewerUnitProfile());
  ASSERT_TRUE(rig.Start());
  std::string data;
  // The step of 7 runs through all 256 byte values, among them 0x10, which marks a frame's start
  // and end, and it makes a swapped or repeated segment show in the final comparison.
  for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>(i * 7));
  const unsigned id = 300;
  std::vector<std::size_t> sizes;
  // The opening segment spends 6 of its 255 bytes on the total length and the packet's id, which
  // leaves 249 for data. Each later one spends a single byte on its sequence number, which leaves
  // 254.
  std::string open = Le32(1000) + Le16(id) + data.substr(0, 249);
  sizes.push_back(open.size() - 6);
  ASSERT_TRUE(rig.client->Exchange(123, open));
  auto reply = rig.client->Next(2000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->id, 125u);
  // A 125 reply names the frame it answers, then the id of the packet being carried, then the
  // sequence number, which is 0 for the opening segment.
  EXPECT_EQ(reply->data, Le16(123) + Le16(id) + std::string(1, '\0'));
  std::size_t at = 249;
  for (unsigned seq = 0; at < data.size(); ++seq) {
    std::string part = data.substr(at, 254);
    at += part.size();
    sizes.push_back(part.size());
    ASSERT_TRUE(rig.client->Exchange(124, std::string(1, static_cast<char>(seq)) + part));
    reply = rig.client->Next(2000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, 125u);
    EXPECT_EQ(reply->data, Le16(124) + Le16(id) + std::string(1, static_cast<char>(seq)));
  }
  // 1000 bytes are 249 in the opening segment, two full segments of 254 and the remaining 243.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{249, 254, 254, 243}));
  auto packets = rig.log.Select([](const LogEntry& e) { return e.layer == "packet" && e.dir == Dir::FromHost; });
  // The host's segments must reach the packet layer as one packet under the inner id, not as 123
  // and 124.
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].id, 300);
  EXPECT_EQ(packets[0].data, data);
}

TEST(SerialReceiver, RejectsSegmentsOutOfOrderOrOfAWrongLength) {
  struct Case {
    const char* name;
    unsigned sequence;
    std::size_t length;
  } cases[] = {{"sequence", 1, 254}, {"length", 0, 200}};
  for (const auto& c : cases) {
    SerialRig rig(NewerUnitProfile());
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.client->Exchange(123, Le32(600) + Le16(35) + std::string(249, 'a')));
    ASSERT_EQ(rig.client->Next(2000)->id, 125u);
    ASSERT_TRUE(rig.client->Exchange(124, std::string(1, static_cast<char>(c.sequence)) + std::string(c.length, 'b')));
    auto reply = rig.client->Next(2000);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->id, 126u) << c.name;
    // The 126 carries the sequence number that was due: it is 0 even where the host sent 1.
    EXPECT_EQ(reply->data, Le16(124) + Le16(35) + std::string(1, '\0')) << c.name;
  }
  // A unit without T001 takes 123 as an ordinary packet.
  SerialRig old(ClassicUnitProfile());
  ASSERT_TRUE(old.Start());
  ASSERT_TRUE(old.client->Exchange(123, Le32(600) + Le16(35) + std::string(249, 'a')));
  // The frame itself was acknowledged by the Exchange above; what must not come is a 125 or 126.
  EXPECT_FALSE(old.client->Next(300));
}

TEST(SerialReceiver, SendsAgainOnNakAndOnSilence) {
  Profile profile = ClassicUnitProfile();
  profile.resendMs = 150;
  profile.maxSends = 3;
  SerialRig rig(profile);
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(254));
  // Passing false leaves the frame unacknowledged, and that is what keeps the unit sending it.
  auto first = rig.client->Next(2000, false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, 255u);
  rig.client->Nak(255);
  auto again = rig.client->ReadData(2000, false);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, 255u);
  EXPECT_EQ(again->data, first->data);
  // No answer at all: two more sends because of silence, then none.
  auto start = Clock::now();
  int silenceSends = 0;
  while (auto frame = rig.client->ReadData(600, false)) {
    if (frame->id == 255) ++silenceSends;
  }
  // The NAK starts the count of sends afresh: with maxSends at 3, the send it caused is the first
  // and the two after silence complete the three, though 255 was on the line four times in all.
  EXPECT_EQ(silenceSends, 2);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
}

TEST(SerialReceiver, NaksADamagedBlockAndDoesNotAcknowledge69) {
  SerialRig rig(ClassicUnitProfile());
  ASSERT_TRUE(rig.Start());
  rig.client->Write(FromHex("10 FE 00 03 10 03"));
  auto nak = rig.client->ReadFrame(1000);
  ASSERT_TRUE(nak && nak->good);
  EXPECT_EQ(nak->id, 21u);
  // The NAK names the damaged block's id, 0xFE, in a single byte, while the ACK further down
  // carries its id in two.
  EXPECT_EQ(nak->data, std::string(1, '\xFE'));
  rig.client->Send(69, "x");
  EXPECT_FALSE(rig.client->ReadFrame(300));
  // Packet 10 is acknowledged as usual, and with the first frame read, which shows that the unit
  // still listens and that no late answer to 69 was waiting.
  rig.client->Send(10, Le16(8));
  auto ack = rig.client->ReadFrame(1000);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->id, 6u);
  EXPECT_EQ(ack->data, Le16(10));
}

TEST(SerialReceiver, ChangesItsRateAfterTheAcceptIsAcknowledged) {
  struct Case {
    std::uint32_t accepted, expected;
  } cases[] = {{0, 115200}, {57600, 57600}};
  for (const auto& c : cases) {
    Profile profile = ClassicUnitProfile();
    profile.acceptedRate = c.accepted;
    SerialRig rig(profile);
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.client->Exchange(48, Le32(115200)));
    auto accept = rig.client->Next(2000);
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->id, 49u);
    EXPECT_EQ(U32At(accept->data, 0), c.expected);
    // Next has acknowledged the 49, but the unit changes over on its own thread. The client must
    // not change its speed or send before that, or the two ends would be at different rates.
    ASSERT_TRUE(WaitFor([&] { return rig.device.UnitRate() == c.expected; }, 1000));
    rig.client->SetSpeed(c.expected == 115200 ? B115200 : B57600);
    ASSERT_TRUE(rig.client->Exchange(10, Le16(58)));
    // The log tells the rate each byte was written at.
    auto bytes = rig.log.Of("bytes", Dir::FromHost);
    // The host has sent three frames by now: the 48 and its acknowledgement of the 49 at the old
    // rate, and the 10 at the new one.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.front().baud, 9600u);
    EXPECT_EQ(bytes.back().baud, c.expected);
  }
}

TEST(SerialReceiver, LosesBytesWrittenAtAnotherRateWhenTheProfileSaysSo) {
  Profile profile = ClassicUnitProfile();
  profile.dropOnRateMismatch = true;
  SerialRig rig(profile);
  // The client starts at 115200 while the unit is still at 9600. The frame vanishes without even a
  // NAK, and the same request gets through once the speeds agree.
  ASSERT_TRUE(rig.Start(B115200));
  rig.client->Send(254);
  EXPECT_FALSE(rig.client->ReadFrame(400));
  rig.client->SetSpeed(B9600);
  EXPECT_TRUE(rig.client->Exchange(254));
}

namespace {
std::vector<Packet> TwoWaypoints() {
  std::vector<Packet> records;
  for (const char* name : {"HOME", "CAMP"}) {
    Record wpt;
    wpt.type = 110;
    wpt.Set("ident", name);
    // The type set above must be the one the reading test passes to DecodeRecord, since the
    // packet's id, 35, does not tell which record layout its data has.
    records.push_back({kWaypointRecord, *EncodeRecord(wpt)});
  }
  return records;
}
}  // namespace

TEST(SerialReceiver, SendsAStoreAndKeepsWhatTheHostSends) {
  SerialRig rig(NewerUnitProfile());
  rig.receiver.SetRecords("waypoints", TwoWaypoints());
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(10, Le16(7)));
  std::vector<unsigned> ids;
  std::vector<std::string> names;
  while (auto frame = rig.client->Next(1000)) {
    ids.push_back(frame->id);
    if (frame->id == 35) names.push_back(DecodeRecord(110, frame->data)->Text("ident"));
    if (frame->id == 12) {
      // The closing 12 repeats the command that started the transfer, and the 27 before the
      // records counts only them: 2, though four packets come.
      EXPECT_EQ(frame->data, Le16(7));
      break;
    }
    if (frame->id == 27) {
      EXPECT_EQ(frame->data, Le16(2));
    }
  }
  EXPECT_EQ(ids, (std::vector<unsigned>{27, 35, 35, 12}));
  EXPECT_EQ(names, (std::vector<std::string>{"HOME", "CAMP"}));

  // Up: 27, the records, 12 with the command replace the store.
  Record track;
  track.type = 312;
  track.Set("trk_ident", "RIDE");
  Record point;
  point.type = 302;
  ASSERT_TRUE(rig.client->Exchange(27, Le16(2)));
  ASSERT_TRUE(rig.client->Exchange(99, *EncodeRecord(track)));
  ASSERT_TRUE(rig.client->Exchange(34, *EncodeRecord(point)));
  // The command in the closing 12 chooses the store: 6 puts these two records, the 99 and the 34,
  // under "tracks".
  ASSERT_TRUE(rig.client->Exchange(12, Le16(6)));
  ASSERT_TRUE(WaitFor([&] { return rig.receiver.Records("tracks").size() == 2; }, 1000));
  auto stored = rig.receiver.Records("tracks");
  EXPECT_EQ(stored[0].id, 99);
  EXPECT_EQ(DecodeRecord(312, stored[0].data)->Text("trk_ident"), "RIDE");
}

TEST(SerialReceiver, AnswersItsCommands) {
  struct Case {
    unsigned packet;
    std::string data;
    unsigned answer;
    std::string expected;
  } cases[] = {
      {10, Le16(5), 14, ""},
      {10, Le16(14), 38, Le32(42000510)},
      {10, Le16(63), 95, Le16(3) + Le16(4000) + Le32(256u << 20) + std::string(1, '\0')},
      {10, Le16(151), 247, ""},
      {10, Le16(644), 1501, Bytes("\x01\x02\x34\x12", 4)},
      {10, Le16(685), 1523, Le32(30)},
      {526, "", 525, "Summit" + std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    // Ids above 255 travel in segments; the T001 unit sends them that way.
    SerialRig rig(NewerUnitProfile());
    ASSERT_TRUE(rig.Start());
    if (c.packet > 255) {
      // A total of 0 makes the opening segment the whole packet, so no 124 follows. This branch
      // does not send c.data, so a row with an id above 255 must leave it empty.
      ASSERT_TRUE(rig.client->Exchange(123, Le32(0) + Le16(c.packet)));
    } else {
      ASSERT_TRUE(rig.client->Exchange(c.packet, c.data));
    }
    auto answer = rig.client->Next(2000);
    ASSERT_TRUE(answer) << c.answer;
    if (answer->id == 123) {
      EXPECT_EQ(U16At(answer->data, 4), c.answer);
      // An empty expectation checks only the answer's id. For a segmented answer the data starts
      // after the 4 bytes of total and the 2 of id.
      if (!c.expected.empty()) {
        EXPECT_EQ(answer->data.substr(6), c.expected);
      }
    } else {
      EXPECT_EQ(answer->id, c.answer);
      if (!c.expected.empty()) {
        EXPECT_EQ(answer->data, c.expected);
      }
    }
  }
}

TEST(SerialReceiver, ARenameSticks) {
  SerialRig rig(NewerUnitProfile());
  ASSERT_TRUE(rig.Start());
  // 525 is above 255: it comes as an opening segment that holds it whole.
  std::string name = "Ridge" + std::string(1, '\0');
  // The total, 6, counts the terminator, which the stored name then no longer has.
  ASSERT_TRUE(rig.client->Exchange(123, Le32(name.size()) + Le16(525) + name));
  ASSERT_TRUE(WaitFor([&] { return rig.receiver.UnitName() == "Ridge"; }, 1000));
}

TEST(SerialReceiver, SendsAFileOrSaysWhyNot) {
  SerialRig rig(NewerUnitProfile());
  std::string file(600, 'f');
  rig.receiver.SetFile("VARDENTI.VDT", file);
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(89, Le16(0) + Le16(0) + Le16(10) + "VARDENTI.VDT" + std::string(1, '\0')));
  auto limit = rig.client->Next(2000);
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->id, 91u);
  // The 91 announces the number of data packets before the first one: 600 bytes at 254 a packet
  // need 3, the last with 92.
  EXPECT_EQ(U32At(limit->data, 0), 3u);
  std::vector<std::size_t> sizes;
  std::string got;
  for (unsigned seq = 0; seq < 3; ++seq) {
    auto data = rig.client->Next(2000);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->id, 90u);
    EXPECT_EQ(ByteAt(data->data, 0), seq);
    sizes.push_back(data->data.size() - 1);
    got += data->data.substr(1);
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{254, 254, 92}));
  EXPECT_EQ(got, file);

  ASSERT_TRUE(rig.client->Exchange(89, Le16(0) + Le16(0) + Le16(10) + "NONE.VDT" + std::string(1, '\0')));
  auto error = rig.client->Next(2000);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->id, 92u);
  EXPECT_EQ(U16At(error->data, 0), 2u);
}

TEST(SerialReceiver, TakesARegionAndChecksItsOffsets) {
  Profile profile = NewerUnitProfile();
  profile.regionReadyDelayMs = 100;
  SerialRig rig(profile);
  ASSERT_TRUE(rig.Start());
  auto started = Clock::now();
  ASSERT_TRUE(rig.client->Exchange(75, Le16(3)));
  auto ready = rig.client->Next(2000);
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->id, 74u);
  EXPECT_EQ(ready->data, Le16(0));
  // The profile's delay is 100 ms; 10 ms are allowed for the difference between the two clocks'
  // readings.
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(90));
  std::string region;
  for (std::uint32_t offset = 0; offset < 1000; offset += 250) {
    std::string part(250, static_cast<char>('a' + offset / 250));
    region += part;
    ASSERT_TRUE(rig.client->Exchange(36, Le32(offset) + part));
  }
  ASSERT_TRUE(rig.client->Exchange(45, Le16(3)));
  // The region is kept as a file named after its number, and is looked for only after the 45 that
  // closes it.
  ASSERT_TRUE(WaitFor([&] { return rig.receiver.File("region/3").has_value(); }, 1000));
  EXPECT_EQ(*rig.receiver.File("region/3"), region);
  EXPECT_TRUE(rig.receiver.RegionProblems().empty());

  // A gap and a block across 64 KiB are both noted.
  ASSERT_TRUE(rig.client->Exchange(75, Le16(4)));
  ASSERT_EQ(rig.client->Next(2000)->id, 74u);
  ASSERT_TRUE(rig.client->Exchange(36, Le32(10) + "abc"));
  ASSERT_TRUE(rig.client->Exchange(36, Le32(65500) + std::string(100, 'x')));
  // The block at 10 is one problem, as 0 was due. The block at 65500 gives two: 13 was due after
  // the 3 bytes at 10, and its 100 bytes end at 65600, beyond the 65536 boundary.
  ASSERT_TRUE(WaitFor([&] { return rig.receiver.RegionProblems().size() == 3; }, 1000));
  auto problems = rig.receiver.RegionProblems();
  EXPECT_NE(problems[0].find("expected 0"), std::string::npos);
  EXPECT_NE(problems[2].find("crosses 64 KiB"), std::string::npos);
}

TEST(SerialReceiver, StopsARegionMidDataOnRequest) {
  Profile profile = NewerUnitProfile();
  profile.regionStopAfter = 500;
  profile.regionStopStatus = 7;
  SerialRig rig(profile);
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(75, Le16(1)));
  ASSERT_EQ(rig.client->Next(2000)->id, 74u);
  ASSERT_TRUE(rig.client->Exchange(36, Le32(0) + std::string(250, 'a')));
  // 250 bytes are below the profile's 500, so the unit keeps quiet; the second block reaches the
  // limit and brings the stop.
  EXPECT_FALSE(rig.client->Next(200));
  ASSERT_TRUE(rig.client->Exchange(36, Le32(250) + std::string(250, 'b')));
  // Left unacknowledged, so that a resend would be due if the host's 45 did not call it off.
  auto stop = rig.client->Next(2000, false);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->id, 74u);
  EXPECT_EQ(stop->data, Le16(7));
  // The host closes the region without taking the stop: it is not sent again.
  ASSERT_TRUE(rig.client->Exchange(45, Le16(1)));
  EXPECT_FALSE(rig.client->ReadData(1500, false));
}

TEST(SerialReceiver, TakesHandlersForNewPacketsAndCommands) {
  SerialRig rig(NewerUnitProfile());
  // A packet handler is found by the packet's id, a command handler by the number inside packet
  // 10. Both are handed the receiver so that they can answer through it.
  rig.receiver.OnPacket(200, [](Receiver& r, const Packet& p) { r.Send(201, p.data + "!"); });
  rig.receiver.OnCommand(900, [](Receiver& r, const Packet&) { r.Send(202, "cmd"); });
  rig.receiver.SetRecords("extra", TwoWaypoints());
  rig.receiver.RegisterTransfer(901, "extra");
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(200, "hi"));
  auto reply = rig.client->Next(2000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->id, 201u);
  EXPECT_EQ(reply->data, "hi!");
  ASSERT_TRUE(rig.client->Exchange(10, Le16(900)));
  EXPECT_EQ(rig.client->Next(2000)->id, 202u);
  ASSERT_TRUE(rig.client->Exchange(10, Le16(901)));
  auto count = rig.client->Next(2000);
  ASSERT_TRUE(count);
  EXPECT_EQ(count->id, 27u);
  // Registering a command for a named store is enough to get the usual transfer, which opens with
  // the number of records.
  EXPECT_EQ(count->data, Le16(2));
}

TEST(SerialReceiver, StopsWithinASecondWhateverItIsDoing) {
  SerialRig rig(NewerUnitProfile(), SerialOptions{300});
  ASSERT_TRUE(rig.Start());
  // At 300 baud, 30 bytes a second, these 20000 bytes need about 11 minutes, so Stop finds the
  // line with nearly all of them still to send and must not wait for them.
  rig.device.SendRaw(std::string(20000, 'x'));
  rig.client->Send(254);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto start = Clock::now();
  rig.device.Stop();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST(SerialReceiver, SendsALargePacketInSegmentsTheHostAccepts) {
  std::string big;
  for (int i = 0; i < 600; ++i) big.push_back(static_cast<char>(i));
  struct Case {
    bool rejectFirst;
    std::vector<std::size_t> sizes;
  } cases[] = {{false, {249, 254, 97}}, {true, {249}}};
  for (const auto& c : cases) {
    SerialRig rig(NewerUnitProfile());
    // The handler runs on the unit's thread and refers to big, which is declared before the rig
    // and so outlives it.
    rig.receiver.OnPacket(200, [&big](Receiver& r, const Packet&) { r.Send(700, big); });
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.client->Exchange(200));
    auto open = rig.client->Next(2000);
    ASSERT_TRUE(open);
    ASSERT_EQ(open->id, 123u);
    EXPECT_EQ(U32At(open->data, 0), 600u);
    EXPECT_EQ(U16At(open->data, 4), 700u);
    std::vector<std::size_t> sizes{open->data.size() - 6};
    std::string got = open->data.substr(6);
    ASSERT_TRUE(rig.client->Exchange(c.rejectFirst ? 126 : 125, Le16(123) + Le16(700) + std::string(1, '\0')));
    for (unsigned seq = 0; !c.rejectFirst; ++seq) {
      auto next = rig.client->Next(2000);
      ASSERT_TRUE(next);
      ASSERT_EQ(next->id, 124u);
      EXPECT_EQ(ByteAt(next->data, 0), seq);
      sizes.push_back(next->data.size() - 1);
      got += next->data.substr(1);
      ASSERT_TRUE(rig.client->Exchange(125, Le16(124) + Le16(700) + std::string(1, static_cast<char>(seq))));
      // Leaves only after the last segment has had its 125 too, so that the silence checked below
      // is not just a unit waiting for a reply.
      if (got.size() == big.size()) break;
    }
    EXPECT_EQ(sizes, c.sizes);
    if (!c.rejectFirst) {
      EXPECT_EQ(got, big);
    }
    // Nothing follows: a rejected packet's remaining segments are dropped.
    EXPECT_FALSE(rig.client->Next(400));
  }
}

TEST(SerialReceiver, ASegmentWithoutReplyDoesNotStopTheUnit) {
  Profile profile = NewerUnitProfile();
  profile.resendMs = 100;
  profile.maxSends = 2;
  SerialRig rig(profile);
  rig.receiver.OnPacket(200, [](Receiver& r, const Packet&) { r.Send(700, std::string(600, 'a')); });
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.client->Exchange(200));
  auto open = rig.client->Next(2000);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->id, 123u);
  // No 125: after a while the unit answers other requests again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(rig.client->Exchange(254));
  auto product = rig.client->Next(2000);
  ASSERT_TRUE(product);
  EXPECT_EQ(product->id, 255u);
}
