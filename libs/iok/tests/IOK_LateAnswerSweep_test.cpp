// A late answer over every serial unit of devsim: the unit takes the second
// record of a send twice, holds its answer to the copy 0 to 100 ms, and the
// third record of that id is lost. Unless the host tells the late answer
// for what it is, it takes it for the lost record's and the send reports
// success while the unit holds its records shifted. Every send ends exact
// or with the doubt about the unit's records, but where the late answer
// came only once the lost record had crossed the line: that is what a unit
// slow to answer gives, and no host can tell it (counted apart, with the
// window's figures). On a line that carries bytes at 9600 baud, and on one
// without a pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "iok/tests/IOK_FaultSweep.h"

namespace {

using namespace ioktest;

// The packet id of a kind's records: waypoints, the waypoints of a route,
// track points.
int RecordId(Kind_t kind) {
  switch (kind) {
    case Kind_t::kWaypoints: return 35;
    case Kind_t::kRoutes: return 30;
    case Kind_t::kTracks: return 34;
  }
  return -1;
}

std::string Script(Kind_t kind, int delay) {
  const std::string id = std::to_string(RecordId(kind));
  return "from-host " + id + " 2 duplicate-frame " + std::to_string(delay) + "\nfrom-host " + id + " 3 drop-frame";
}

// The links of the faulty unit wait this long for an answer: the lost
// record's copy goes out after it. devsim answers within a few ms.
constexpr std::uint32_t kSweepTimeout = 600;

struct Group_t {
  int exact = 0, doubt = 0, slow = 0, lagged = 0, wrong = 0, otherError = 0;
  int untouched = 0;  // sends no fault reached: the unit takes no such records
  int lastDoubt = -1;   // the longest hold that ended in the doubt
  int firstSlow = -1;   // the shortest that ended as from a slow unit
  std::int64_t lostLine = 0;  // microseconds from the late answer's end to the lost record's, at the longest doubt
};

// The holds of one unit, kind and line, in the order given; fails for every
// send that is neither exact nor the doubt, but where it is counted apart.
void SweepDelays(const std::string& profile, std::uint32_t pace, Kind_t kind, const std::vector<int>& delays) {
  devsim::SerialOptions options;
  options.pacingRate = pace;
  FaultSweep_t sweep(profile, options);
  sweep.SetTimeout(kSweepTimeout);
  Group_t group;
  std::map<int, std::string> apart;
  for (int delay : delays) {
    const std::string script = Script(kind, delay);
    SCOPED_TRACE(script);
    const FaultSweep_t::SendRun_t run = sweep.RunSend(kind, [&](devsim::FaultInjector& faults) {
      const std::string error = devsim::ParseFaultScript(script, faults);
      ASSERT_TRUE(error.empty()) << error;
    });
    const std::string where = profile + " " + KindName(kind) + " at " + (pace ? std::to_string(pace) : "no pace") +
                              ", the copy's answer held " + std::to_string(delay) + " ms";
    const std::string timing =
        run.late ? " (the answer ended " + std::to_string(run.late->lostFrameAt - run.late->answerEnd) +
                       " us before the lost record was whole at the unit)"
                 : "";
    if (run.faults.empty()) ++group.untouched;
    switch (run.outcome) {
      case Outcome_t::kExact: ++group.exact; break;
      case Outcome_t::kTold:
        if (run.doubt) {
          ++group.doubt;
          if (delay > group.lastDoubt) {
            group.lastDoubt = delay;
            if (run.late) group.lostLine = run.late->lostFrameAt - run.late->answerEnd;
          }
        } else {
          ++group.otherError;
          ADD_FAILURE() << where << ": failed with " << run.error << ", not the doubt" << timing << run.faults;
        }
        break;
      case Outcome_t::kSlow:
        ++group.slow;
        if (group.firstSlow < 0 || delay < group.firstSlow) group.firstSlow = delay;
        apart[delay] = "slow" + timing;
        break;
      case Outcome_t::kLagged:
        ++group.lagged;
        apart[delay] = "lagged: devsim fell behind on the answer to the copy";
        break;
      default:
        ++group.wrong;
        ADD_FAILURE() << where << ": reported success, the unit holds other records" << timing << run.faults;
        break;
    }
  }
  if (group.untouched == static_cast<int>(delays.size())) {
    std::printf("%s %s %s: the unit takes no %s (%zu sends, no fault reached)\n", profile.c_str(), KindName(kind),
                pace ? "at 9600 baud" : "unpaced", KindName(kind), delays.size());
    return;
  }
  for (const auto& [delay, why] : apart)
    std::printf("%s %s %s held %d ms: %s\n", profile.c_str(), KindName(kind), pace ? "paced" : "unpaced", delay,
                why.c_str());
  std::printf(
      "%s %s %s: %zu sends: exact %d doubt %d slow %d lagged %d wrong %d other %d; doubt up to %d ms (the answer "
      "then %.1f ms before the lost record was whole), slow from %d ms\n",
      profile.c_str(), KindName(kind), pace ? "at 9600 baud" : "unpaced", delays.size(), group.exact, group.doubt,
      group.slow, group.lagged, group.wrong, group.otherError, group.lastDoubt, group.lostLine / 1000.0,
      group.firstSlow);
}

// 0 to 100 ms in steps of 5, in an order of its own for each sweep.
std::vector<int> AllDelays(std::uint32_t seed) {
  std::vector<int> delays;
  for (int d = 0; d <= 100; d += 5) delays.push_back(d);
  std::mt19937 random(seed);
  std::shuffle(delays.begin(), delays.end(), random);
  return delays;
}

// The normal pass: the running program's case (20 ms), an answer held not
// at all and one held past every record's window, on one unit. A route
// record lost costs the route send's 15 s wait before it goes again: the
// routes have one hold here, the soak has them all.
TEST(LateAnswerSweep, NewerUnitPaced) {
  SweepDelays("newer", 9600, Kind_t::kWaypoints, {20, 100, 0});
  SweepDelays("newer", 9600, Kind_t::kTracks, {0, 100, 20});
  SweepDelays("newer", 9600, Kind_t::kRoutes, {20});
}
TEST(LateAnswerSweep, NewerUnitUnpaced) {
  SweepDelays("newer", 0, Kind_t::kWaypoints, {0, 20});
  SweepDelays("newer", 0, Kind_t::kTracks, {20, 0});
}

// The soak: every serial unit, every kind, both lines, 0 to 100 ms; an
// entry for each unit and line (a route send's lost record costs 15 s).
struct SoakCase_t {
  const char* profile;
  std::uint32_t pace;
  // A friend, found by the test's printer through the case's type, so that
  // no other file's printer of the same name stands beside it.
  friend void PrintTo(const SoakCase_t& c, std::ostream* out) {
    *out << c.profile << (c.pace ? " at 9600 baud" : " unpaced");
  }
};
class LateAnswerSoak : public ::testing::TestWithParam<SoakCase_t> {};
TEST_P(LateAnswerSoak, Delays0To100) {
  std::uint32_t seed = 240 + GetParam().pace;
  for (Kind_t kind : kKinds) SweepDelays(GetParam().profile, GetParam().pace, kind, AllDelays(seed++));
}

std::string SoakName(const ::testing::TestParamInfo<SoakCase_t>& info) {
  std::string name = std::string(info.param.profile) + (info.param.pace ? "_paced" : "_unpaced");
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

const SoakCase_t kSoakCases[] = {{"newer", 9600},    {"newer", 0},   {"classic", 9600},     {"classic", 0},
                                 {"old", 9600},      {"old", 0},     {"software", 9600},    {"software", 0},
                                 {"fitness-lap", 9600}, {"fitness-lap", 0}};
INSTANTIATE_TEST_SUITE_P(Units, LateAnswerSoak, ::testing::ValuesIn(kSoakCases), SoakName);

}  // namespace
