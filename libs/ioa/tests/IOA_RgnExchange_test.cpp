// The region size and checksum exchanges: golden bytes of the five packets,
// devsim's codec reading what the program writes and the program reading
// what devsim writes, and the two channel operations over scripted frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/DevSimBytes.h"
#include "devsim/DevSimPackets.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimUnitSoftware.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_RgnChecksum.h"
#include "ioa/IOA_RgnChecksumRqst.h"
#include "ioa/IOA_RgnProgressPacket.h"
#include "ioa/IOA_RgnSize.h"
#include "ioa/tests/IOA_FrameLink.h"
#include "iol/IOL_Exception.h"
#include "thr/THR_CancelRequested.h"

namespace {

std::string PayloadOf(const iol::Frame_t& frame) { return {frame.GetData().begin(), frame.GetData().end()}; }
// The id is the caller's choice, so a test can script any frame, even one the exchange is meant to
// skip.
iol::Frame_t ExchangeFrame(std::uint16_t id, const std::string& bytes) {
  return iol::Frame_t(id, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A channel whose handshake the first two frames answer; the rest are the
// unit's answers to the exchange.
struct ScriptedUnit_t {
  explicit ScriptedUnit_t(std::vector<iol::Frame_t> answers) {
    std::vector<iol::Frame_t> frames = {
        ExchangeFrame(255, devsim::EncodeProductData(67, 250, {"Wayfarer Software Version 2.50"})),
        ExchangeFrame(253, devsim::EncodeCapabilities(devsim::Capabilities("P000 L001 A010 A908 D911 A912 D912")))};
    // The handshake frames come first because the channel's constructor reads them before a test
    // can ask it anything.
    frames.insert(frames.end(), answers.begin(), answers.end());
    link = std::make_unique<ioatest::FrameLink_t>(cancel, frames);
    channel = std::make_unique<ioa::Channel_t>(*link);
    // The constructor has finished its handshake by now, so the number of frames written so far is
    // where the exchange begins; Sent() returns what lies past it.
    handshake = link->GetWritten().size();
  }
  std::vector<iol::Frame_t> Sent() const {
    return {link->GetWritten().begin() + static_cast<long>(handshake), link->GetWritten().end()};
  }
  // Members are destroyed in reverse order, so the channel goes before the link it was built over,
  // and the link before the cancel functor it was given.
  thr::CancelRequestedFunctor_t cancel;
  std::unique_ptr<ioatest::FrameLink_t> link;
  std::unique_ptr<ioa::Channel_t> channel;
  std::size_t handshake = 0;
};

TEST(RegionExchange, GoldenBytesOfTheHostsPacketsAndDevsimReadsThem) {
  EXPECT_EQ(devsim::Hex(PayloadOf(ioa::RgnSizeRqst_t(5).Write())), "05");
  const iol::Frame_t request = ioa::RgnChecksumRqst_t(3, 0x01020304).Write();
  EXPECT_EQ(request.GetPacketId(), 932);
  // Region, zero, 1000, then the length low word first and a zero high word.
  EXPECT_EQ(devsim::Hex(PayloadOf(request)), "03 00 E8 03 04 03 02 01 00 00 00 00");
  const auto decoded = devsim::DecodeChecksumRequest(PayloadOf(request));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->regionId, 3);
  EXPECT_EQ(decoded->field, 1000);
  EXPECT_EQ(decoded->length, 0x01020304u);
  // Region 256 is one more than a single byte can carry; it has to throw, not wrap round to region
  // 0.
  EXPECT_THROW(ioa::RgnChecksumRqst_t(256, 1).Write(), glo::OutOfRange_t);

  // The answer's 64-bit value goes high half first, unlike the request's.
  EXPECT_EQ(devsim::Hex(PayloadOf(ioa::RgnChecksum_t(0, 3, 0x0000000100000002ull, 0x12345678).Write())),
            devsim::Hex(devsim::EncodeChecksumAnswer(0, 3, 0x0000000100000002ull, 0x12345678)));
  // Eight different bytes make a swap of any two of them show up in the comparison.
  EXPECT_EQ(devsim::Hex(PayloadOf(ioa::RgnSize_t(0x0102030405060708ull, 9).Write())),
            devsim::Hex(devsim::EncodeRegionSize(0x0102030405060708ull, 9)));
  // 0x10000 is the first value that needs more than 16 bits, so a counter cut to one word would
  // come out as zero.
  EXPECT_EQ(devsim::Hex(PayloadOf(ioa::RgnProgressPacket_t(0x10000).Write())),
            devsim::Hex(devsim::EncodeChecksumProgress(0x10000)));
}

TEST(RegionExchange, TheSizeAnswerGivesASizeOnlyWhenItIsAboveZeroAsASignedNumber) {
  struct Case_t {
    std::uint64_t size;
    bool has;
  };
  // Read as signed, 0x8000000000000000 is the lowest negative number and 0xFFFFFFFFFFFFFFFF is -1,
  // so both give no size; 0x7FFFFFFFFFFFFFFF is the highest positive one and is kept.
  for (const Case_t& c : {Case_t{0, false}, Case_t{1, true}, Case_t{0x8000000000000000ull, false},
                          Case_t{0xFFFFFFFFFFFFFFFFull, false}, Case_t{0x7FFFFFFFFFFFFFFFull, true}}) {
    SCOPED_TRACE(c.size);
    ioa::RgnSize_t answer;
    answer.Read(ExchangeFrame(981, devsim::EncodeRegionSize(c.size, 7)));
    // The region id is read even when the answer gives no size.
    EXPECT_EQ(answer.GetRegionId(), 7);
    EXPECT_EQ(answer.GetSize().has_value(), c.has);
    if (c.has) { EXPECT_EQ(*answer.GetSize(), c.size); }
  }
  ioa::RgnSize_t shorter;
  // Eight bytes cannot hold both a 64-bit size and a region id, so the cut answer must be refused,
  // not read in part.
  EXPECT_THROW(shorter.Read(ExchangeFrame(981, devsim::EncodeRegionSize(1, 7).substr(0, 8))), iol::BadFrame_t);
}

TEST(RegionExchange, TheChecksumAnswerKeepsTheLowWordAndFailsOnItsStatusOrWhenShort) {
  ioa::RgnChecksum_t answer;
  // Value words 1 (high) and 2 (low): the value read is 2.
  answer.Read(ExchangeFrame(993, devsim::EncodeChecksumAnswer(0, 3, 0x0000000100000002ull, 0x12345678)));
  EXPECT_EQ(answer.GetValue(), 2u);
  EXPECT_EQ(answer.GetChecksum(), 0x12345678u);
  // Status 1 fails the read although a complete checksum follows it.
  EXPECT_THROW(answer.Read(ExchangeFrame(993, devsim::EncodeChecksumAnswer(1, 3, 0, 0x12345678))), ioa::ChecksumFailed_t);
  EXPECT_THROW(answer.Read(ExchangeFrame(993, devsim::EncodeChecksumAnswer(0, 3, 0, 0).substr(0, 16))), iol::BadFrame_t);
  ioa::RgnProgressPacket_t progress;
  EXPECT_THROW(progress.Read(ExchangeFrame(937, devsim::EncodeChecksumProgress(1).substr(0, 16))), iol::BadFrame_t);
}

TEST(RegionExchange, TheSizeQueryNarrowsTheRegionBeforeAnythingIsSent) {
  ScriptedUnit_t unit({ExchangeFrame(95, "xx"), ExchangeFrame(981, devsim::EncodeRegionSize(4096, 5))});
  EXPECT_THROW(unit.channel->GetRegionSize(256), glo::OutOfRange_t);
  // The refused call leaves its answer in the script, so the next query on the same channel still
  // finds it.
  EXPECT_TRUE(unit.Sent().empty());
  // Frames of other ids before the answer are dropped.
  EXPECT_EQ(unit.channel->GetRegionSize(5), std::optional<std::uint64_t>(4096));
  ASSERT_EQ(unit.Sent().size(), 1u);
  EXPECT_EQ(unit.Sent()[0].GetPacketId(), 980);
  EXPECT_EQ(devsim::Hex(PayloadOf(unit.Sent()[0])), "05");
  EXPECT_TRUE(ioa::SupportsRegionSizeQuery(unit.channel->GetProtocols()));
  EXPECT_TRUE(ioa::SupportsRegionChecksum(unit.channel->GetProtocols()));
  // A912 is listed here, but D911 follows it where the scripted unit has D912: the protocol entry
  // alone is not enough.
  EXPECT_FALSE(ioa::SupportsRegionChecksum(ioa::Protocols_t::FromText("P000 L001 A010 A912 D911")));
  // Here the list ends right after A908, so the size query has no data type and counts as
  // unsupported.
  EXPECT_FALSE(ioa::SupportsRegionSizeQuery(ioa::Protocols_t::FromText("P000 L001 A010 A908")));
}

TEST(RegionExchange, TheCheckFollowsTheUnitsProgressSkipsOtherFramesAndReturnsItsChecksum) {
  ScriptedUnit_t unit({ExchangeFrame(937, devsim::EncodeChecksumProgress(250)), ExchangeFrame(95, "other"),
                       ExchangeFrame(937, devsim::EncodeChecksumProgress(750)),
                       ExchangeFrame(993, devsim::EncodeChecksumAnswer(0, 3, 1000, 0x12345678))});
  // The total starts at 0, so the 1000 seen afterwards can only have come from CheckRegion, which
  // takes it from the length.
  ioa::FileSender_t::Progress_t progress(0, ioa::Phase_t::kInitializing);
  EXPECT_EQ(unit.channel->CheckRegion(3, 1000, progress), 0x12345678u);
  EXPECT_EQ(progress.GetTotal(), 1000u);
  // The position stays at the last progress frame, 750: the final answer does not move it up to
  // the total.
  EXPECT_EQ(progress.GetPosition(), 750u);
  ASSERT_EQ(unit.Sent().size(), 1u);
  // E8 03 appears twice because the length chosen here, 1000, equals the fixed field before it;
  // the second one is the low end of the length.
  EXPECT_EQ(devsim::Hex(PayloadOf(unit.Sent()[0])), "03 00 E8 03 E8 03 00 00 00 00 00 00");

  ScriptedUnit_t failing({ExchangeFrame(993, devsim::EncodeChecksumAnswer(1, 3, 1000, 0x12345678))});
  EXPECT_THROW(failing.channel->CheckRegion(3, 1000, progress), ioa::ChecksumFailed_t);
  // 4294967296 is 2 to the power of 32, one more than 32 bits hold. The good answer scripted
  // behind it is no help: the progress value already ends the check.
  ScriptedUnit_t beyond({ExchangeFrame(937, devsim::EncodeChecksumProgress(4294967296ull)),
                         ExchangeFrame(993, devsim::EncodeChecksumAnswer(0, 3, 1000, 1))});
  EXPECT_THROW(beyond.channel->CheckRegion(3, 1000, progress), glo::OutOfRange_t);
  // With nothing scripted after the handshake, the wait for an answer must end in a timeout.
  ScriptedUnit_t silent({});
  EXPECT_THROW(silent.channel->CheckRegion(3, 1000, progress), glo::Timeout_t);
}

}  // namespace
