/*
 * Checks the byte formats and the fault script by comparing exact bytes, round trips and refused
 * input. The tests call the codecs directly, with no device, thread or clock involved. Decoders
 * and fault injectors are made anew inside each test or case, so no result depends on the order of
 * the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "devsim/DevSimFaults.h"
#include "devsim/DevSimFrame.h"
#include "devsim/DevSimPackets.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimRecords.h"
#include "devsim/DevSimUsbPacket.h"

using namespace devsim;

// In the first case the id 0x10 and both data bytes are doubled on the line, while the size byte
// still says 2. The checksum brings the sum of id, size and data to zero in 8 bits: 0x10 + 0x02 +
// 0x10 + 0x10 = 0x32, and 0x32 + 0xCE = 0x100.
TEST(FrameCodec, EncodesTheLineBytes) {
  struct Case {
    std::uint8_t id;
    Bytes data;
    const char* line;
  } cases[] = {
      {0x10, FromHex("10 10"), "10 10 10 02 10 10 10 10 CE 10 03"},
      {7, {}, "10 07 00 F9 10 03"},
      {0xFE, {}, "10 FE 00 02 10 03"},
      {6, FromHex("FE 00"), "10 06 02 FE 00 FA 10 03"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(EncodeFrame(c.id, c.data)), c.line) << int(c.id);
}

TEST(FrameCodec, DecoderDropsDleDleAndGarbageBeforeAFrame) {
  FrameDecoder decoder;
  std::vector<DecodedFrame> frames;
  // The stray bytes include a doubled 0x10 and a lone 0x03, neither of which may open or close a
  // frame.
  decoder.Feed(FromHex("10 10 05 AA 03 55") + EncodeFrame(7, {}), frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].good);
  EXPECT_EQ(frames[0].id, 7);
  EXPECT_TRUE(frames[0].data.empty());
}

// The three blocks have a checksum of F8 where F9 is right, a size of 2 with one data byte before
// the checksum, and nothing but an id.
TEST(FrameCodec, DecoderRejectsBadBlocksAndGoesOn) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"checksum", FromHex("10 07 00 F8 10 03")},
      {"size disagrees with length", FromHex("10 07 02 AA F7 10 03")},
      {"too short", FromHex("10 07 10 03")},
  };
  for (const auto& c : cases) {
    FrameDecoder decoder;
    std::vector<DecodedFrame> frames;
    decoder.Feed(c.bytes + EncodeFrame(0x0B, FromHex("10 10")), frames);
    // The bad block must be reported as a frame of its own, and the good frame right behind it
    // must not be lost with it.
    ASSERT_EQ(frames.size(), 2u) << c.name;
    EXPECT_FALSE(frames[0].good) << c.name;
    EXPECT_EQ(frames[0].firstByte, 7) << c.name;
    EXPECT_TRUE(frames[1].good) << c.name;
    EXPECT_EQ(frames[1].data, FromHex("10 10")) << c.name;
  }
}

TEST(FrameCodec, IdsThatLookLikeFramingCannotStartAFrame) {
  // DLE DLE and DLE ETX where a frame should start are dropped, so the line
  // cannot carry ids 0x10 and 0x03 (no packet of the protocol uses them); the
  // bytes after the doubled id decode as nothing.
  FrameDecoder decoder;
  std::vector<DecodedFrame> frames;
  decoder.Feed(EncodeFrame(0x10, FromHex("10 10")) + EncodeFrame(7, {}), frames);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(frames.back().good);
  EXPECT_EQ(frames.back().id, 7);
  // The bytes of the first frame may come out as bad frames; only a good frame with id 0x10 is
  // ruled out. Writing i + 1 < size() leaves out the last frame, which was checked above.
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_FALSE(frames[i].good && frames[i].id == 0x10);
}

// The block is closed properly after 100000 bytes, yet it must come out as one bad frame and one
// overrun, with the next frame intact.
TEST(FrameCodec, ABlockWithoutEndStaysBounded) {
  FrameDecoder decoder;
  std::vector<DecodedFrame> frames;
  decoder.Feed(FromHex("10 22 05") + Bytes(100000, '\x55') + FromHex("10 03") + EncodeFrame(7, {}), frames);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_FALSE(frames[0].good);
  EXPECT_EQ(frames[0].firstByte, 0x22);
  EXPECT_EQ(decoder.Overruns(), 1);
  EXPECT_TRUE(frames[1].good);
}

// The fill bytes 0x10 and 0x03 are the framing bytes themselves, so data made only of them tests
// the doubling hardest. 255 is the largest size one byte can hold.
TEST(FrameCodec, RoundTripsIdsAndSizes) {
  for (int id : {0, 1, 0x11, 0xFF}) {
    for (std::size_t size : {0u, 1u, 17u, 255u}) {
      for (char fill : {'\x10', '\x03', '\xAB'}) {
        Bytes data(size, fill);
        FrameDecoder decoder;
        std::vector<DecodedFrame> frames;
        decoder.Feed(EncodeFrame(static_cast<std::uint8_t>(id), data), frames);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0].good) << id << " " << size;
        EXPECT_EQ(frames[0].id, id);
        EXPECT_EQ(frames[0].data, data);
      }
    }
  }
}

TEST(UsbPacketCodec, HeaderAndChecks) {
  Bytes bytes = EncodeUsbPacket({kUsbLayerApplication, 0x1234, "ab"});
  // Layer 20 is 0x14, and the id 0x1234 and the size 2 go low byte first.
  EXPECT_EQ(Hex(bytes), "14 00 00 00 34 12 00 00 02 00 00 00 61 62");
  auto packet = DecodeUsbPacket(bytes);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->id, 0x1234);
  EXPECT_EQ(packet->data, "ab");
  // The three bad lengths are a header cut short, one data byte missing and one byte too many.
  EXPECT_FALSE(DecodeUsbPacket(bytes.substr(0, 11)));
  EXPECT_FALSE(DecodeUsbPacket(bytes.substr(0, 13)));
  EXPECT_FALSE(DecodeUsbPacket(bytes + "c"));
}

TEST(PacketCodec, CapabilityList) {
  auto list = Capabilities("L001 A010 D110 T001");
  Bytes bytes = EncodeCapabilities(list);
  // Each entry is a letter and a 16-bit number, low byte first: D110 becomes 44 6E 00.
  EXPECT_EQ(Hex(bytes), "4C 01 00 41 0A 00 44 6E 00 54 01 00");
  // A trailing part of fewer than three bytes is left.
  auto back = DecodeCapabilities(bytes.substr(0, 7));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].Name(), "A010");
}

TEST(PacketCodec, ProductDataRegionInfoAndInventory) {
  EXPECT_EQ(Hex(EncodeProductData(13, 250, {"Ab"})), "0D 00 FA 00 41 62 00");
  // A last value of -1 leaves its byte out, so the body is 8 bytes instead of 9.
  EXPECT_EQ(EncodeRegionInfo({1, 2, 3, -1}).size(), 8u);
  EXPECT_EQ(Hex(EncodeRegionInfo({1, 2, 3, 4})), "01 00 02 00 03 00 00 00 04");
  // One entry with a one-character description is 36 bytes; a part number
  // keeps at most 12 characters and its zero.
  Bytes inventory = EncodeInventory({{1, 250, 0x15, "ABCDEFGHIJKLMN", "P", "x"}});
  // The 14-character part number is cut to 12, and its zero makes the 13 bytes compared below.
  ASSERT_EQ(inventory.size(), 36u);
  EXPECT_EQ(inventory.substr(21, 13), Bytes("ABCDEFGHIJKL") + Bytes(1, '\0'));
}

// The encoder writes bad ranges as they are, so it is the decoder that has to refuse them. The
// same pair can be judged differently by kind, and kind 2 is refused whatever its range.
TEST(PacketCodec, FileRequestRanges) {
  struct Case {
    std::uint16_t kind, first, second;
    bool valid;
  } cases[] = {{0, 0, 10, true}, {1, 5, 3, true}, {0, 0, 4, false}, {2, 0, 0, false}, {0, 6, 0, false}};
  for (const auto& c : cases) {
    Bytes data = EncodeFileRequest({c.kind, c.first, c.second, "VARDENTI.VDT"});
    EXPECT_EQ(DecodeFileRequest(data).has_value(), c.valid) << c.kind << " " << c.first << " " << c.second;
  }
  Bytes noZero = EncodeFileRequest({0, 0, 10, "A"});
  // Without its closing zero the name is refused, although the range is a valid one.
  noZero.pop_back();
  EXPECT_FALSE(DecodeFileRequest(noZero));
}

TEST(RecordCodec, DefaultRecordsHaveTheirWireSizes) {
  struct Case {
    int type;
    std::size_t size;
  } cases[] = {{100, 58}, {101, 63}, {102, 64}, {103, 60}, {104, 65}, {105, 11}, {106, 26}, {107, 65},
               {108, 54}, {109, 58}, {110, 68}, {120, 1},  {150, 115}, {151, 124}, {152, 124}, {154, 126},
               {155, 127}, {200, 1}, {201, 21}, {202, 1},  {210, 21}, {300, 13}, {301, 21}, {302, 25},
               {303, 17}, {304, 23}, {310, 3},  {311, 2},  {312, 3},  {400, 62}, {403, 64}};
  for (const auto& c : cases) {
    // Only the type is set, so the sizes are those of records whose fields are all left at their
    // defaults.
    Record record;
    record.type = c.type;
    auto bytes = EncodeRecord(record);
    ASSERT_TRUE(bytes) << c.type;
    EXPECT_EQ(bytes->size(), c.size) << "D" << c.type;
    auto back = DecodeRecord(c.type, *bytes);
    EXPECT_TRUE(back) << "D" << c.type;
  }
  // Fails when a record type is added without a row in the table above.
  EXPECT_EQ(RecordTypes().size(), std::size(cases));
}

// Sets four fields and leaves the rest, so the fixed bytes and the absent values come from the
// encoder alone.
TEST(RecordCodec, D110RoundTripAndItsFixedBytes) {
  Record wpt;
  wpt.type = 110;
  wpt.Set("ident", "CAMP").Set("lat", std::int64_t{0x20000000}).Set("lon", std::int64_t{-5}).Set("wpt_cat", std::int64_t{3});
  auto bytes = EncodeRecord(wpt);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Hex(bytes->substr(0, 4)), "01 00 00 80");
  // An absent altitude is 1.0e25.
  EXPECT_EQ(Hex(bytes->substr(32, 4)), "51 59 04 69");
  auto back = DecodeRecord(110, *bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text("ident"), "CAMP");
  EXPECT_EQ(back->Int("lon"), -5);
  EXPECT_EQ(back->Int("wpt_cat"), 3);
  EXPECT_FLOAT_EQ(static_cast<float>(back->Real("alt")), kNoValue);

  std::string error;
  Bytes wrongAttribute = *bytes;
  // The attribute byte is 0x80 in a good record. Any other value must be refused, with an error
  // that names the field.
  wrongAttribute[3] = '\x70';
  EXPECT_FALSE(DecodeRecord(110, wrongAttribute, &error));
  EXPECT_NE(error.find("attr"), std::string::npos);
  EXPECT_FALSE(DecodeRecord(110, bytes->substr(0, 61), &error));
  // The last byte is the zero that closes the last text; a record that ends before it is not
  // complete.
  Bytes noZero = bytes->substr(0, bytes->size() - 1);
  EXPECT_FALSE(DecodeRecord(110, noZero));
}

TEST(RecordCodec, TextKinds) {
  Record hdr;
  hdr.type = 201;
  hdr.Set("nmbr", std::int64_t{2}).Set("cmnt", "TRIP");
  // One byte for the number and a comment of fixed width, 20 bytes filled up with spaces and
  // without a zero.
  EXPECT_EQ(*EncodeRecord(hdr), Bytes("\x02TRIP") + Bytes(16, ' '));
  Record named;
  named.type = 202;
  // Longer than the field allows, so the encoder has to cut it: 64 bytes in all.
  named.Set("rte_ident", Bytes(70, 'R'));
  auto bytes = EncodeRecord(named);
  EXPECT_EQ(bytes->size(), 64u);
  // A bounded field read stops after its width even without a zero.
  auto back = DecodeRecord(202, Bytes(80, 'R'));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text("rte_ident").size(), 64u);
  std::string error;
  Record unknown;
  // Type 153 has no row in the table of sizes above, and the encoder must refuse it.
  unknown.type = 153;
  EXPECT_FALSE(EncodeRecord(unknown, &error));
  Record badField;
  badField.type = 300;
  // A field name the type does not have is an error, not something to skip.
  badField.Set("nope", std::int64_t{1});
  EXPECT_FALSE(EncodeRecord(badField, &error));
}

TEST(FaultScript, ReadsRulesAndRejectsNonsense) {
  FaultInjector faults;
  // An empty result means that the script was read; otherwise it holds the error text.
  EXPECT_EQ(ParseFaultScript("# comment\nto-host 255 1 drop-frame\nfrom-host * * nak-all\nseed 7 0.5 flip-bytes\n", faults),
            "");
  EXPECT_TRUE(faults.Standing(FaultKind::NakAll));
  auto fault = faults.Take(Dir::ToHost, 255, {FaultKind::DropFrame});
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->kind, FaultKind::DropFrame);
  // In turn: an unknown direction, an id that is no number, an unknown fault, a seed line without
  // faults and a rule cut short.
  for (const char* bad : {"sideways 1 1 drop-frame", "to-host x 1 drop-frame", "to-host 1 1 explode",
                          "seed 1 0.5", "to-host 1"}) {
    FaultInjector other;
    EXPECT_NE(ParseFaultScript(bad, other), "") << bad;
  }
}

// The rule waits for the second packet 35 to the host. Neither id 36 nor the other direction may
// count, or the fourth call would come too late to match. After it has fired, the rule is used up.
TEST(FaultScript, OccurrencesCountPerRule) {
  FaultInjector faults;
  faults.Add({Dir::ToHost, 35, 2, FaultKind::DropFrame});
  std::vector<FaultKind> kinds{FaultKind::DropFrame};
  EXPECT_FALSE(faults.Take(Dir::ToHost, 35, kinds));
  EXPECT_FALSE(faults.Take(Dir::ToHost, 36, kinds));
  EXPECT_FALSE(faults.Take(Dir::FromHost, 35, kinds));
  EXPECT_TRUE(faults.Take(Dir::ToHost, 35, kinds));
  EXPECT_FALSE(faults.Take(Dir::ToHost, 35, kinds));
}

TEST(FaultScript, OneSeedDrawsTheSameFaults) {
  // Writes one character for each of 200 packets, so comparing two strings compares both which
  // packets were hit and by which fault.
  auto draw = [](std::uint32_t seed) {
    FaultInjector faults;
    faults.SetRandom(seed, 0.3, {FaultKind::FlipBytes, FaultKind::DropFrame});
    std::string seen;
    for (int i = 0; i < 200; ++i) {
      auto fault = faults.Take(Dir::ToHost, i % 7, {FaultKind::FlipBytes, FaultKind::DropFrame});
      seen += fault ? (fault->kind == FaultKind::FlipBytes ? 'f' : 'd') : '.';
    }
    return seen;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
  auto faults = draw(42);
  // At a rate of 0.3 about 140 of the 200 packets stay untouched; the limits leave wide room on
  // both sides.
  EXPECT_GT(std::count(faults.begin(), faults.end(), '.'), 100);
  EXPECT_LT(std::count(faults.begin(), faults.end(), '.'), 190);
}
