// Every record transfer over every serial unit of devsim and over its USB
// unit, with the fault scripts of duplicated host frames (alone and
// followed by a lost frame of the same kind) and two seeded mixes of line
// faults: none reports a success that the unit, or the host, does not hold,
// but where nothing of the fault reached the host (counted and printed
// apart).
#include "iok/tests/IOK_FaultSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

using namespace ioktest;

// Each serial unit on its serial line, and the USB unit on USB.
struct Unit_t {
  const char* profile;
  Line_t line;
};
const Unit_t kUnits[] = {{"newer", Line_t::kSerial},       {"classic", Line_t::kSerial},
                         {"old", Line_t::kSerial},         {"software", Line_t::kSerial},
                         {"fitness-lap", Line_t::kSerial}, {"usb", Line_t::kUsb}};
void PrintTo(const Unit_t& unit, std::ostream* out) { *out << unit.profile; }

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

void RunScripts(const std::string& profile, devsim::SerialOptions options = {}, Line_t line = Line_t::kSerial) {
  FaultSweep_t sweep(profile, options, line);
  Tally_t sends, receives;
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    const RunResult_t run = sweep.Run([&](devsim::FaultInjector& faults) {
      const std::string error = devsim::ParseFaultScript(script, faults);
      ASSERT_TRUE(error.empty()) << error;
    });
    for (const auto& [name, outcome] : run.outcomes) (name.rfind("send", 0) == 0 ? sends : receives).Add(outcome);
    for (const std::string& which : run.wrong)
      ADD_FAILURE() << profile << ": " << which << " reported success wrongly" << run.faults;
    std::string where = profile + " script \"" + script + "\"";
    std::replace(where.begin(), where.end(), '\n', ';');
    PrintApart(where, run);
  }
  std::printf("%s scripts: %s; %s\n", profile.c_str(), Figures("send", sends).c_str(),
              Figures("receive", receives).c_str());
}

// At 9600 baud a unit's second answer comes a byte time after its first,
// not at once.
TEST(FaultSweepPaced, DuplicatedHostFramesOnA9600BaudLine) {
  devsim::SerialOptions options;
  options.pacingRate = 9600;
  RunScripts("newer", options);
}

// A paced line that fell behind excuses a wrong success only where it fell
// behind on the unit's answer to the copy of a doubled frame, the answer
// the host watches for.
TEST(FaultSweepLagged, ALateByteCountsOnlyOnTheAnswerToTheCopy) {
  using devsim::Dir;
  auto entry = [](const char* layer, Dir dir, int id, std::int64_t micros, std::int64_t endMicros = 0,
                  const char* text = "") {
    devsim::LogEntry e;
    e.layer = layer;
    e.dir = dir;
    e.id = id;
    e.micros = micros;
    e.endMicros = endMicros ? endMicros : micros;
    e.text = text;
    return e;
  };
  // A waypoint taken twice, its two answers eight bytes each at 9600 baud,
  // then the host's next frame.
  auto log = [&](bool doubled, bool hostBetween) {
    std::vector<devsim::LogEntry> l;
    l.push_back(entry("bytes", Dir::FromHost, -1, 1000, 9000));
    l.push_back(entry("frame", Dir::FromHost, 35, 9000));
    if (doubled) l.push_back(entry("fault", Dir::FromHost, 35, 9100, 0, "duplicate-frame"));
    l.push_back(entry("frame", Dir::ToHost, 6, 9100));
    l.push_back(entry("bytes", Dir::ToHost, 6, 9200, 16500));
    if (hostBetween) l.push_back(entry("bytes", Dir::FromHost, -1, 9300));
    l.push_back(entry("packet", Dir::FromHost, 35, 9300));
    l.push_back(entry("frame", Dir::ToHost, 6, 9400));
    l.push_back(entry("bytes", Dir::ToHost, 6, 17540, 24840));
    l.push_back(entry("bytes", Dir::FromHost, -1, 30000, 38000));
    l.push_back(entry("bytes", Dir::ToHost, 6, 40000, 47300));
    return l;
  };
  struct Case_t {
    const char* what;
    bool doubled, hostBetween;
    int id;
    std::int64_t due;
    bool lagged;
  };
  const Case_t cases[] = {
      {"the copy's first byte late", true, false, 6, 17540, true},
      {"the copy's last byte late", true, false, 6, 24840, true},
      {"only the first answer late", true, false, 6, 12000, false},
      {"the answer of the next frame late", true, false, 6, 40000, false},
      {"another frame's byte due within the copy's answer", true, false, 27, 20000, false},
      {"no frame doubled", false, false, 6, 17540, false},
      {"the host wrote between the answers", true, true, 6, 17540, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<devsim::LogEntry> l = log(c.doubled, c.hostBetween);
    // The late write is logged as it goes out, after the host's next frame.
    l.push_back(entry("pacing", Dir::ToHost, c.id, c.due, c.due + 9000, "fell behind: 9000 us late"));
    const std::vector<devsim::LogEntry> late = LateAnswerOfCopy(l);
    EXPECT_EQ(!late.empty(), c.lagged);
    if (c.lagged) {
      ASSERT_EQ(late.size(), 1u);
      EXPECT_EQ(late[0].micros, c.due);
    }
    EXPECT_TRUE(LateAnswerOfCopy(log(c.doubled, c.hostBetween)).empty());
  }
}

// The bytes that crossed one way, in order.
std::string Wire(const devsim::Log& log, devsim::Dir dir) {
  std::string bytes;
  for (const devsim::LogEntry& e : log.Of("bytes", dir)) bytes += e.data;
  return bytes;
}

struct WaypointSend_t {
  bool succeeded = false;
  std::string toUnit, toHost;
  std::vector<std::string> held;
  ios::SerialLink_t::Counts_t counts;
  std::vector<devsim::LogEntry> log;
};

WaypointSend_t SendWaypointsOnce(const std::string& script) {
  ResetCategoryNames();
  ioatest::DevsimRig_t rig(*devsim::ProfileByName("newer"));
  EXPECT_EQ(devsim::ParseFaultScript(script, rig.faults), "");
  WaypointSend_t result;
  result.succeeded = Succeeds([&] {
    if (!rig.Start(kShortTimeout)) throw glo::CommunicationsError_t(__FILE__, __LINE__);
    iok::Channel_t channel(*rig.link);
    Progress_t progress;
    channel.SendWaypoints(SweepDocument(), progress);
    result.counts = rig.link->GetCounts();
  });
  rig.device.Stop();
  result.toUnit = Wire(rig.log, devsim::Dir::FromHost);
  result.toHost = Wire(rig.log, devsim::Dir::ToHost);
  for (const devsim::Packet& packet : rig.receiver.Records("waypoints")) result.held.push_back(packet.data);
  result.log = rig.log.Entries();
  return result;
}

// The unit's answers in a send up to and with that of the nth waypoint.
int AnswersUpToWaypoint(const std::vector<devsim::LogEntry>& log, int n) {
  int answers = 0, waypoints = 0;
  for (const devsim::LogEntry& e : log) {
    if (e.layer != "frame") continue;
    if (e.dir == devsim::Dir::FromHost && e.id == 35) ++waypoints;
    if (e.dir == devsim::Dir::ToHost && e.id == 6) {
      ++answers;
      if (waypoints == n) break;
    }
  }
  EXPECT_EQ(waypoints, n);
  return answers;
}

// The script of the unseen case: the unit takes the third waypoint twice
// and the answer of one copy is lost whole.
std::string ThirdWaypointTwiceOneAnswerLost() {
  const WaypointSend_t clean = SendWaypointsOnce("");
  EXPECT_TRUE(clean.succeeded);
  return "from-host 35 3 duplicate-frame\nto-host 6 " + std::to_string(AnswersUpToWaypoint(clean.log, 3) + 1) +
         " drop-frame";
}

// The limit of a link that numbers no frames: the unit takes the third
// waypoint twice and the answer of one copy is lost whole. The host then
// wrote and read, byte for byte, what it writes and reads on a clean line,
// and neither the count nor the end brings an answer that tells what the
// unit kept: the send reports success while the unit kept its old
// waypoints. The sweep counts such a case apart (unseen) and prints it.
TEST(FaultSweepLimit, ADoubledFrameWhoseSecondAnswerIsLostLeavesTheHostACleanLinesBytes) {
  const WaypointSend_t clean = SendWaypointsOnce("");
  ASSERT_TRUE(clean.succeeded);
  ASSERT_EQ(clean.held.size(), 12u);  // five waypoints and the seven of the route
  const WaypointSend_t faulty = SendWaypointsOnce(ThirdWaypointTwiceOneAnswerLost());
  ASSERT_TRUE(DoubledFrameLostItsAnswer(faulty.log));
  EXPECT_EQ(faulty.toUnit, clean.toUnit);
  EXPECT_EQ(faulty.toHost, clean.toHost);
  EXPECT_EQ(faulty.counts.resends, 0u);
  EXPECT_EQ(faulty.counts.timeouts, 0u);
  EXPECT_EQ(faulty.counts.strays, 0u);
  EXPECT_EQ(faulty.counts.doubtful, 0u);
  EXPECT_TRUE(faulty.succeeded);
  EXPECT_NE(faulty.held, clean.held);
}

// Each transfer of a run is judged by its own faults: the unseen case in
// the waypoint send excuses nothing of the track send, whose late answer
// to a doubled point came only once the lost point had crossed (slow), nor
// the route send, which no fault touched.
TEST(FaultSweepJudge, EachTransferIsJudgedByItsOwnFaults) {
  FaultSweep_t sweep("newer");
  const std::string script = ThirdWaypointTwiceOneAnswerLost() +
                             "\nfrom-host 34 2 duplicate-frame 100\nfrom-host 34 3 drop-frame";
  const RunResult_t run = sweep.Run([&](devsim::FaultInjector& faults) {
    const std::string error = devsim::ParseFaultScript(script, faults);
    ASSERT_TRUE(error.empty()) << error;
  });
  EXPECT_EQ(run.outcomes.at("send waypoints"), Outcome_t::kUnseen);
  EXPECT_EQ(run.outcomes.at("send routes"), Outcome_t::kExact);
  EXPECT_EQ(run.outcomes.at("send tracks"), Outcome_t::kSlow);
  EXPECT_TRUE(run.wrong.empty()) << run.faults;
}

class FaultSweep : public ::testing::TestWithParam<Unit_t> {};

TEST_P(FaultSweep, DuplicatedHostFrames) { RunScripts(GetParam().profile, {}, GetParam().line); }
// The normal pass: the first seeds of each mix; the soak entries run all 50.
TEST_P(FaultSweep, MixesFirstSeeds) {
  SweepSeeds(GetParam().profile, GetParam().line, MixA(), 1, 2);
  SweepSeeds(GetParam().profile, GetParam().line, MixB(), 11, 12);
}
TEST_P(FaultSweep, MixASeeds1To50) { SweepSeeds(GetParam().profile, GetParam().line, MixA(), 1, 50); }
TEST_P(FaultSweep, MixBSeeds1To50) { SweepSeeds(GetParam().profile, GetParam().line, MixB(), 1, 50); }

std::string ProfileTestName(const ::testing::TestParamInfo<Unit_t>& info) {
  std::string name = info.param.profile;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Units, FaultSweep, ::testing::ValuesIn(kUnits), ProfileTestName);

}  // namespace
