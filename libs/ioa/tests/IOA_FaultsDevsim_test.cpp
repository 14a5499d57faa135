// Handshakes and file transfers with devsim's fault injector on the line:
// each ends with the device's list and file, or with a communication or
// file-transfer error, within its time-outs; never with wrong bytes taken
// for a success.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "devsim/DevSimFaults.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_Exception.h"
#include "ioa/tests/IOA_DevsimRig.h"
#include "support/TestEnv.h"

namespace {

using devsim::Dir;
using devsim::FaultKind;
using ioatest::DevsimRig_t;
using ioatest::MsSince;
using ioatest::SteadyClock;

// Far above what one exchange takes with its resends: the handshake waits
// for two packets and writes two, the transfer writes one and reads nine,
// each within the link's default time-out and its three sends.
constexpr long long kExchangeLimitMs = 30000;

enum class Outcome_t { kWhole, kCommunicationsError, kFileTransferError };

const char* OutcomeName(Outcome_t outcome) {
  switch (outcome) {
    case Outcome_t::kWhole:
      return "whole";
    case Outcome_t::kCommunicationsError:
      return "communications error";
    case Outcome_t::kFileTransferError:
      return "file-transfer error";
  }
  return "?";
}

std::string FileBytes() {
  std::string bytes(2000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
  return bytes;
}

struct Run_t {
  Outcome_t handshake = Outcome_t::kWhole;
  Outcome_t transfer = Outcome_t::kWhole;
};

// The handshake and, when it passed, a transfer of a 2000-byte file, with
// the scripted faults or, given a seed, faults drawn from it.
Run_t RunExchanges(const std::vector<devsim::FaultRule>& rules, std::optional<std::uint32_t> seed = std::nullopt) {
  const devsim::Profile profile = devsim::NewerUnitProfile();
  DevsimRig_t rig(profile);
  for (const auto& rule : rules) rig.faults.Add(rule);
  if (seed)
    rig.faults.SetRandom(*seed, 0.02,
                         {FaultKind::DropBytes, FaultKind::FlipBytes, FaultKind::DuplicateBytes, FaultKind::DelayBytes,
                          FaultKind::DropFrame, FaultKind::DuplicateFrame});
  rig.receiver.SetFile("MAPSET.DIR", FileBytes());
  const std::filesystem::path folder = vdtest::MakeTempDir("faults");
  Run_t run;
  if (!rig.Start()) {
    run.handshake = Outcome_t::kCommunicationsError;
    return run;
  }
  auto start = SteadyClock::now();
  try {
    ioa::Channel_t& channel = rig.Open();
    // The device's own list, completed by nothing: it holds A001 already.
    std::string expected;
    for (const auto& c : profile.capabilities) expected += (expected.empty() ? "" : " ") + c.Name();
    EXPECT_EQ(channel.GetProtocols().GetText(), expected);
    EXPECT_EQ(channel.GetProductData().GetProductId(), profile.productId);
  } catch (const glo::CommunicationsError_t&) {
    run.handshake = Outcome_t::kCommunicationsError;
  }
  EXPECT_LT(MsSince(start), kExchangeLimitMs) << "handshake";
  if (run.handshake != Outcome_t::kWhole) return run;
  start = SteadyClock::now();
  try {
    rig.channel->GetFile({0, 10, L"MAPSET.DIR"}, (folder / "file.bin").wstring());
    EXPECT_EQ(vdtest::ReadFileBytes(folder / "file.bin"), FileBytes());
  } catch (const glo::CommunicationsError_t&) {
    run.transfer = Outcome_t::kCommunicationsError;
  } catch (const ioa::KftpException_t&) {
    run.transfer = Outcome_t::kFileTransferError;
  }
  EXPECT_LT(MsSince(start), kExchangeLimitMs) << "transfer";
  return run;
}

std::string Describe(const devsim::FaultRule& rule) {
  return std::string(devsim::DirName(rule.dir)) + " " + std::to_string(rule.id) + " #" +
         std::to_string(rule.occurrence) + " " + devsim::FaultName(rule.kind) + " " + std::to_string(rule.param);
}

void ExpectEachEndsSoundly(const std::vector<devsim::FaultRule>& rules) {
  for (const auto& rule : rules) {
    SCOPED_TRACE(Describe(rule));
    const Run_t run = RunExchanges({rule});
    // Visible in the output: which faults the link rode out.
    std::printf("%s: handshake %s, transfer %s\n", Describe(rule).c_str(), OutcomeName(run.handshake),
                OutcomeName(run.transfer));
  }
}

TEST(ByteFaults, DamagedBytesToTheHost) {
  std::vector<devsim::FaultRule> rules;
  for (FaultKind kind : {FaultKind::DropBytes, FaultKind::FlipBytes, FaultKind::DuplicateBytes, FaultKind::DelayBytes})
    for (int id : {255, 253, 91, 90}) rules.push_back({Dir::ToHost, id, id == 90 ? 3 : 1, kind, 0});
  ExpectEachEndsSoundly(rules);
}

TEST(ByteFaults, DamagedBytesFromTheHost) {
  std::vector<devsim::FaultRule> rules;
  // Reads by devsim: the product request, the data request, the file request.
  for (FaultKind kind : {FaultKind::DropBytes, FaultKind::FlipBytes, FaultKind::DuplicateBytes, FaultKind::DelayBytes})
    for (int occurrence : {1, 3, 5}) rules.push_back({Dir::FromHost, -1, occurrence, kind, 0});
  ExpectEachEndsSoundly(rules);
}

TEST(LineFaults, LostDoubledAndLateFrames) {
  ExpectEachEndsSoundly({
      {Dir::ToHost, 90, 3, FaultKind::DropFrame, 0},
      {Dir::ToHost, 90, 2, FaultKind::DuplicateFrame, 0},
      {Dir::ToHost, 255, 1, FaultKind::DelayFrame, 2000},
      {Dir::ToHost, 91, 1, FaultKind::DropFrame, 0},
      {Dir::FromHost, 89, 1, FaultKind::DropAck, 0},
      {Dir::FromHost, 254, 1, FaultKind::DropFrame, 0},
      {Dir::FromHost, 89, 1, FaultKind::DuplicateFrame, 0},
  });
}

TEST(LineFaults, TheListAroundItsOneSecondWait) {
  // Early enough: the device's list. Too late: none, and this product has
  // no fallback row.
  const struct {
    int delay;
    Outcome_t handshake;
  } cases[] = {{500, Outcome_t::kWhole}, {1400, Outcome_t::kCommunicationsError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    const Run_t run = RunExchanges({{Dir::ToHost, 253, 1, FaultKind::DelayFrame, c.delay}});
    EXPECT_EQ(run.handshake, c.handshake);
  }
}

TEST(LineFaults, UnpluggedMidTransfer) {
  const struct {
    devsim::FaultRule rule;
  } cases[] = {{{Dir::ToHost, 90, 3, FaultKind::Disconnect, 0}}, {{Dir::FromHost, 89, 1, FaultKind::Disconnect, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.rule));
    const auto start = SteadyClock::now();
    const Run_t run = RunExchanges({c.rule});
    EXPECT_EQ(run.handshake, Outcome_t::kWhole);
    EXPECT_EQ(run.transfer, Outcome_t::kCommunicationsError);
    // A hang-up ends the wait at once, not at a time-out.
    EXPECT_LT(MsSince(start), 2500);
  }
}

TEST(LineFaults, RandomFaultsFromSeeds) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    const Run_t run = RunExchanges({}, seed);
    std::printf("seed %u: handshake %s, transfer %s\n", seed, OutcomeName(run.handshake), OutcomeName(run.transfer));
  }
}

}  // namespace
