// Every record transfer over every serial unit of devsim, with the fault
// scripts of duplicated host frames (alone and followed by a lost frame of
// the same kind) and two seeded mixes of line faults: none reports a
// success that the unit, or the host, does not hold.
#include "iok/tests/IOK_FaultSweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace ioktest;

const char* const kProfiles[] = {"newer", "classic", "old", "software", "fitness-lap"};

// A frame the unit takes twice is one record too many for its count; a
// frame lost after it is answered by the duplicate's second
// acknowledgement unless the host sees that answer for what it is.
const char* const kScripts[] = {
    "",
    "from-host 35 3 duplicate-frame",
    "from-host 35 2 duplicate-frame\nfrom-host 35 4 drop-frame",
    "from-host 30 3 duplicate-frame",
    "from-host 30 2 duplicate-frame\nfrom-host 30 5 drop-frame",
    "from-host 34 3 duplicate-frame",
    "from-host 34 3 duplicate-frame\nfrom-host 34 9 drop-frame",
    "from-host 34 41 duplicate-frame",
    "from-host 99 1 duplicate-frame",
    "from-host 27 1 duplicate-frame",
};

void RunScripts(const std::string& profile, devsim::SerialOptions options = {}) {
  FaultSweep_t sweep(profile, options);
  Tally_t sends, receives;
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    const RunResult_t run = sweep.Run([&](devsim::FaultInjector& faults) {
      const std::string error = devsim::ParseFaultScript(script, faults);
      ASSERT_TRUE(error.empty()) << error;
    });
    for (const auto& [name, outcome] : run.outcomes) (name.rfind("send", 0) == 0 ? sends : receives).Add(outcome);
    for (const std::string& which : run.wrong) ADD_FAILURE() << profile << ": " << which << " reported success wrongly";
  }
  std::printf("%s scripts: send exact %d told %d wrong %d; receive exact %d told %d wrong %d\n", profile.c_str(),
              sends.exact, sends.told, sends.wrong, receives.exact, receives.told, receives.wrong);
}

// At 9600 baud a unit's second answer comes a byte time after its first,
// not at once.
TEST(FaultSweepPaced, DuplicatedHostFramesOnA9600BaudLine) {
  devsim::SerialOptions options;
  options.pacingRate = 9600;
  RunScripts("newer", options);
}

class FaultSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultSweep, DuplicatedHostFrames) { RunScripts(GetParam()); }
// The normal pass: the first seeds of each mix; the soak entries run all 50.
TEST_P(FaultSweep, MixesFirstSeeds) {
  SweepSeeds(GetParam(), MixA(), 1, 2);
  SweepSeeds(GetParam(), MixB(), 11, 12);
}
TEST_P(FaultSweep, MixASeeds1To50) { SweepSeeds(GetParam(), MixA(), 1, 50); }
TEST_P(FaultSweep, MixBSeeds1To50) { SweepSeeds(GetParam(), MixB(), 1, 50); }

std::string ProfileTestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Units, FaultSweep, ::testing::ValuesIn(kProfiles), ProfileTestName);

}  // namespace
