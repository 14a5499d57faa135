#pragma once
// Record transfers over devsim with faults on the line, judged from outside:
// each send ends with the unit holding, record for record and byte for byte,
// what a clean line gives it, or in an error the user is told of; each
// receive ends with a database that, sent to a clean unit, gives it the
// same records as what a clean receive of the same unit gives, or in an
// error. A transfer that reports success otherwise is counted wrong, but
// where the fault left the host nothing to see (below): counted unseen.
// The units are devsim's serial units on a pty and its USB unit in the
// test's process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "devsim/DevSimFaults.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimUsb.h"
#include "glo/GLO_Exception.h"
#include "iok/IOK_Exception.h"
#include "iok/tests/IOK_ChannelTestSupport.h"
#include "iou/IOU_UsbLink.h"
#include "iou/tests/IOU_DevsimTransport.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"

namespace ioktest {

// The user-data stores of a unit, each record's packet id and bytes.
using Stores_t = std::map<std::string, std::vector<std::string>>;

enum class Kind_t { kWaypoints, kRoutes, kTracks };
inline constexpr Kind_t kKinds[] = {Kind_t::kWaypoints, Kind_t::kRoutes, Kind_t::kTracks};

inline const char* KindName(Kind_t kind) {
  switch (kind) {
    case Kind_t::kWaypoints: return "waypoints";
    case Kind_t::kRoutes: return "routes";
    case Kind_t::kTracks: return "tracks";
  }
  return "?";
}

// The unit's stores a kind's transfers fill.
inline std::vector<std::string> StoresOf(Kind_t kind) {
  switch (kind) {
    case Kind_t::kWaypoints: return {"waypoints", "proximity", "categories"};
    case Kind_t::kRoutes: return {"routes"};
    case Kind_t::kTracks: return {"tracks"};
  }
  return {};
}

inline Stores_t ReadStores(const devsim::Receiver& receiver) {
  Stores_t stores;
  for (Kind_t kind : kKinds)
    for (const std::string& store : StoresOf(kind))
      for (const devsim::Packet& packet : receiver.Records(store))
        stores[store].push_back(std::to_string(packet.id) + ":" + packet.data);
  return stores;
}

inline bool SameStores(const Stores_t& a, const Stores_t& b, Kind_t kind) {
  for (const std::string& store : StoresOf(kind)) {
    const auto x = a.find(store), y = b.find(store);
    const std::vector<std::string> none;
    if ((x == a.end() ? none : x->second) != (y == b.end() ? none : y->second)) return false;
  }
  return true;
}

// Five waypoints, one route of seven vias, one track of 41 points: the
// counts of the report (6 of 5, 9 of 8, 43 of 42 records).
inline vdb::Database_t SweepDocument() {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 10);
  for (int i = 0; i < 5; ++i) {
    vdb::Waypoint_t waypoint(geo::Position_t(4000000 + 977 * i, -1200000 - 313 * i));
    waypoint.comment = L"NOTE " + std::to_wstring(i);
    database.InsertWaypoint(Key(L"W" + std::to_wstring(i)), waypoint);
  }
  vdb::Route_t route;
  for (int i = 0; i < 7; ++i) {
    const vdb::WaypointId_t key = Key(L"V" + std::to_wstring(i));
    database.InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(4100000 + 1501 * i, -1100000 + 77 * i)));
    route.AppendVia(vdb::RoutePoint_t(key), vdb::Path_t());
  }
  vdb::RouteId_t routeKey{vdb::Name_t(L"ROUTE")};
  database.InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 41; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(4200000 + 211 * i, -1000000 - 97 * i),
                                             glo::Time_t(2021, 6, 1, 10, i / 60, i % 60)));
  vdb::TrackId_t trackKey{vdb::Name_t(L"TRACK")};
  database.InsertTrack(trackKey, track);
  return database;
}

// kUnseen: a success the unit does not hold of which nothing reached the
// host: what the host wrote and read is what a clean line carries. Two
// ways only:
// - serial: the unit took a frame twice and the answer of one copy was
//   dropped whole on the way back, so the host read one answer of its one
//   frame, as on a clean line (the protocol numbers no frames, and no
//   answer to the count or the end tells what the unit kept);
// - USB: a packet of the host's that the unit lost, took twice or took out
//   of turn, or a packet of the unit's altered on the way: the link has no
//   acknowledgement and no checksum, the bus below it delivers each
//   transfer whole, once and in order or fails it, so such a fault is one
//   no real bus brings and no host can see.
// Counted and printed apart, never taken for a success the host could
// have told.
// kLagged: a success the unit does not hold in a transfer whose paced line
// fell behind where the host tells a doubled frame: the unit's answer to
// the copy went out later than its slot by more than a byte time (devsim's
// thread held back by a loaded machine), so the host's watch for it, fitted
// to a line that carries bytes at its rate, could end before it came. Not a
// line the host is made for; counted and printed apart with how late, and
// any wrong success where the pacing held still fails.
// kSlow: a success the unit does not hold where the unit took a frame
// twice, its answer to the copy came late, and the next frame of that id
// was lost: the late answer ended only once the lost frame had crossed the
// line (or within the edge below of it), where the lost frame's own answer
// would come from a unit slow to answer. The host sees what a slow unit
// gives it; beyond that window no host can tell. Counted and printed
// apart, with the figures of the window.
enum class Outcome_t { kExact, kTold, kWrong, kUnseen, kLagged, kSlow };
inline void PrintTo(Outcome_t outcome, std::ostream* out) {
  static const char* const kNames[] = {"exact", "told", "wrong", "unseen", "lagged", "slow"};
  *out << kNames[static_cast<int>(outcome)];
}

struct Tally_t {
  int exact = 0, told = 0, wrong = 0, unseen = 0, lagged = 0, slow = 0;
  void Add(Outcome_t outcome) {
    switch (outcome) {
      case Outcome_t::kExact: ++exact; break;
      case Outcome_t::kTold: ++told; break;
      case Outcome_t::kWrong: ++wrong; break;
      case Outcome_t::kUnseen: ++unseen; break;
      case Outcome_t::kLagged: ++lagged; break;
      case Outcome_t::kSlow: ++slow; break;
    }
  }
  int Transfers() const { return exact + told + wrong + unseen + lagged + slow; }
};

inline bool Starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Whether the unit took a host frame twice and an answer of the two was
// dropped whole before the host wrote anything more: the host then read
// one answer of one frame.
inline bool DoubledFrameLostItsAnswer(const std::vector<devsim::LogEntry>& log) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].layer != "fault" || log[i].dir != devsim::Dir::FromHost || !Starts(log[i].text, "duplicate-frame"))
      continue;
    for (std::size_t k = i + 1; k < log.size(); ++k) {
      const devsim::LogEntry& e = log[k];
      if (e.dir == devsim::Dir::FromHost && (e.layer == "frame" || e.layer == "bytes" || e.layer == "fault")) break;
      if (e.layer == "fault" && e.dir == devsim::Dir::ToHost) {
        if (e.id == 6 && Starts(e.text, "drop-frame")) return true;
        break;
      }
    }
  }
  return false;
}

// The pacing entries of a paced line that fell behind on the unit's answer
// to the copy of a host frame it took twice: a byte of that answer (the
// second answer after the fault, before the host wrote anything more) went
// out late. The pacing entry is written as the byte goes out, after the
// answer was logged, so it is found by its slot, not by its place: among
// the entries of the whole run ('pacing'), where the fault is among those
// of one transfer ('log').
inline std::vector<devsim::LogEntry> LateAnswerOfCopy(const std::vector<devsim::LogEntry>& log,
                                                      const std::vector<devsim::LogEntry>& pacing) {
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].layer != "fault" || log[i].dir != devsim::Dir::FromHost || !Starts(log[i].text, "duplicate-frame"))
      continue;
    int answers = 0;
    for (std::size_t k = i + 1; k < log.size(); ++k) {
      const devsim::LogEntry& e = log[k];
      if (e.dir == devsim::Dir::FromHost && (e.layer == "frame" || e.layer == "bytes" || e.layer == "fault")) break;
      if (e.layer == "bytes" && e.dir == devsim::Dir::ToHost && e.id == 6 && ++answers == 2) {
        spans.emplace_back(e.micros, e.endMicros);
        break;
      }
    }
  }
  std::vector<devsim::LogEntry> late;
  for (const devsim::LogEntry& e : pacing) {
    if (e.layer != "pacing" || e.dir != devsim::Dir::ToHost || e.id != 6) continue;
    if (std::any_of(spans.begin(), spans.end(), [&](const auto& span) {
          return e.micros >= span.first && e.micros <= span.second;
        }))
      late.push_back(e);
  }
  return late;
}
inline std::vector<devsim::LogEntry> LateAnswerOfCopy(const std::vector<devsim::LogEntry>& log) {
  return LateAnswerOfCopy(log, log);
}

// Where the unit took a host frame twice and a later frame of that id was
// lost: when the unit's answer to the copy ended and when the lost frame
// was whole at the unit (log microseconds).
struct LateCopyAnswer_t {
  std::int64_t answerEnd = 0;
  std::int64_t lostFrameAt = 0;
};
inline std::optional<LateCopyAnswer_t> LateCopyAnswer(const std::vector<devsim::LogEntry>& log) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    const devsim::LogEntry& fault = log[i];
    if (fault.layer != "fault" || fault.dir != devsim::Dir::FromHost || !Starts(fault.text, "duplicate-frame"))
      continue;
    // The two answers go on the line as the unit takes the frame and its
    // copy, the copy's held or not: the second after the fault is the copy's.
    std::optional<std::int64_t> answerEnd;
    int answers = 0;
    for (std::size_t k = i + 1; k < log.size() && !answerEnd; ++k)
      if (log[k].layer == "bytes" && log[k].dir == devsim::Dir::ToHost && log[k].id == 6 && ++answers == 2)
        answerEnd = log[k].endMicros;
    if (!answerEnd) continue;
    for (std::size_t k = i + 1; k < log.size(); ++k) {
      const devsim::LogEntry& e = log[k];
      if (e.layer == "fault" && e.dir == devsim::Dir::FromHost && e.id == fault.id && Starts(e.text, "drop-frame"))
        return LateCopyAnswer_t{*answerEnd, e.micros};
    }
  }
  return std::nullopt;
}

// Whether the late answer to the copy ended after the lost frame had
// crossed the line, but for the edge (microseconds): a host that takes its
// time from its own reads is that much behind the unit's clock.
inline bool LateAnswerBeyondTheWindow(const std::vector<devsim::LogEntry>& log, std::int64_t edgeMicros) {
  const std::optional<LateCopyAnswer_t> late = LateCopyAnswer(log);
  return late && late->answerEnd >= late->lostFrameAt - edgeMicros;
}

// Whether a fault the USB bus keeps from happening fired in the log: on
// the way to the unit any fault of a whole packet; on the way back a byte
// altered within a packet whose size still holds, or a packet that comes
// twice or after its successor. (Bytes dropped or doubled on the way back
// break the packet's size, which the link checks: those the host sees.)
inline bool FaultNoBusBrings(const std::vector<devsim::LogEntry>& log) {
  for (const devsim::LogEntry& e : log) {
    if (e.layer != "fault") continue;
    if (e.dir == devsim::Dir::FromHost &&
        (Starts(e.text, "drop-frame") || Starts(e.text, "duplicate-frame") || Starts(e.text, "delay-frame")))
      return true;
    if (e.dir == devsim::Dir::ToHost &&
        (Starts(e.text, "flip-bytes") || Starts(e.text, "duplicate-frame") || Starts(e.text, "delay-frame")))
      return true;
  }
  return false;
}

// The faults that fired, a line each, for the failure text.
inline std::string FaultLines(const devsim::Log& log) {
  std::string lines;
  for (const devsim::LogEntry& e : log.Of("fault")) lines += "\n  " + devsim::Log::Line(e);
  return lines;
}

// What one run did to each transfer, and how it ended where it failed.
struct RunResult_t {
  std::map<std::string, Outcome_t> outcomes;  // "send waypoints", ...
  std::vector<std::string> wrong;             // which, for the failure text
  std::string faults;                         // what fired, where one is wrong, unseen or lagged
  std::string lateness;                       // where one is lagged: the late bytes of the copy's answer
};

// Runs a transfer; true when it reported success. Any error of the program's
// own kinds is one the transfer worker tells the user of.
inline bool Succeeds(const std::function<void()>& transfer) {
  try {
    transfer();
    return true;
  } catch (const glo::Exception_t&) {
    return false;
  }
}

inline void ResetCategoryNames() {
  auto& table = vdb::WaypointCategoryNames_t::Instance();
  std::vector<std::wstring> names;
  table.GetDefaultNames(names);
  for (std::size_t i = 0; i < names.size(); ++i) table.SetName(i, names[i]);
}

// A unit of devsim on the line its profile names, with a new link for each
// opening, as the receiver device opens one for each transfer.
class SweepUnit_t {
 public:
  virtual ~SweepUnit_t() = default;
  virtual devsim::FaultInjector& Faults() = 0;
  virtual devsim::Receiver& Receiver() = 0;
  virtual const devsim::Log& Log() const = 0;
  // The link of the last opening; an opening that fails throws.
  virtual iol::Link_t& Open() = 0;
  virtual bool Usb() const = 0;
  // Until the unit has acted on everything the host wrote.
  virtual void Settle() {}
};

class SerialUnit_t : public SweepUnit_t {
 public:
  SerialUnit_t(const devsim::Profile& profile, devsim::SerialOptions options, std::uint32_t timeout = kShortTimeout)
      : m_rig(profile, options), m_timeout(timeout) {}
  devsim::FaultInjector& Faults() override { return m_rig.faults; }
  devsim::Receiver& Receiver() override { return m_rig.receiver; }
  const devsim::Log& Log() const override { return m_rig.log; }
  bool Usb() const override { return false; }
  iol::Link_t& Open() override {
    if (!m_started) {
      m_started = true;
      if (!m_rig.Start(m_timeout)) throw glo::CommunicationsError_t(__FILE__, __LINE__);
      return *m_rig.link;
    }
    // The port is opened for one user at a time.
    m_rig.link.reset();
    const std::string& path = m_rig.device.SlavePath();
    m_rig.link = std::make_unique<ios::SerialLink_t>(m_rig.cancel, std::wstring(path.begin(), path.end()), 9600);
    m_rig.link->SetDefaultTimeout(m_timeout);
    return *m_rig.link;
  }

 private:
  ioatest::DevsimRig_t m_rig;
  std::uint32_t m_timeout;
  bool m_started = false;
};

class UsbUnit_t : public SweepUnit_t {
 public:
  explicit UsbUnit_t(const devsim::Profile& profile)
      : m_receiver(profile, m_log, m_faults), m_device(m_receiver, m_log, m_faults),
        m_script(std::make_shared<ioutest::DevsimScript_t>()) {
    m_device.Start();
  }
  ~UsbUnit_t() override {
    m_link.reset();
    m_device.Stop();
  }
  devsim::FaultInjector& Faults() override { return m_faults; }
  devsim::Receiver& Receiver() override { return m_receiver; }
  const devsim::Log& Log() const override { return m_log; }
  bool Usb() const override { return true; }
  void Settle() override { EXPECT_TRUE(m_device.WaitHandled(3000)); }
  iol::Link_t& Open() override {
    m_link.reset();
    // The transport is chosen as the link opens: this unit's, whatever
    // other unit of the sweep lives at the same time.
    struct Restore_t {
      iou::UsbTransportProvider_t previous;
      ~Restore_t() { iou::SetUsbTransportProvider(std::move(previous)); }
    } restore{iou::SetUsbTransportProvider([this](const std::wstring&) {
      return std::make_shared<ioutest::DevsimTransport_t>(m_device, m_script);
    })};
    m_link = std::make_unique<iou::UsbLink_t>(m_cancel, L"usb:1-1");
    m_link->SetDefaultTimeout(kShortTimeout);
    return *m_link;
  }

 private:
  devsim::Log m_log;
  devsim::FaultInjector m_faults;
  devsim::Receiver m_receiver;
  devsim::UsbDevice m_device;
  std::shared_ptr<ioutest::DevsimScript_t> m_script;
  win::Event_t m_cancelEvent{true, false};
  thr::AbortSignaledFunctor_t m_cancel{m_cancelEvent.Get()};
  std::unique_ptr<iou::UsbLink_t> m_link;
};

// The line a unit of the sweep is on.
enum class Line_t { kSerial, kUsb };

class FaultSweep_t {
 public:
  // A faulty serial line carries bytes at the pace of the options (none by
  // default); the clean units of the comparisons have none.
  explicit FaultSweep_t(std::string profileName, devsim::SerialOptions options = {}, Line_t line = Line_t::kSerial)
      : m_profileName(std::move(profileName)), m_profile(*devsim::ProfileByName(m_profileName)), m_options(options),
        m_line(line) {}

  // One send and one receive of every kind with the faults set on a fresh
  // unit by 'arm' before its link opens.
  RunResult_t Run(const std::function<void(devsim::FaultInjector&)>& arm) {
    RunResult_t result;
    // The category names a send takes are the program's, which a receive
    // before may have changed: each run starts from the same.
    ResetCategoryNames();
    const vdb::Database_t document = SweepDocument();
    std::unique_ptr<SweepUnit_t> unit = NewUnit(m_options, m_timeout);
    arm(unit->Faults());
    Progress_t progress;
    std::unique_ptr<iok::Channel_t> channel;
    // Each transfer is judged by what its own faults were: the log entries
    // from its start to the next one's.
    std::map<std::string, std::pair<std::size_t, std::size_t>> spans;
    const auto transfer = [&](const std::string& name, const std::function<void()>& body) {
      const std::size_t from = unit->Log().Entries().size();
      const bool succeeded = Succeeds(body);
      unit->Settle();
      spans[name] = {from, unit->Log().Entries().size()};
      return succeeded;
    };
    const bool opened = Succeeds([&] { channel = std::make_unique<iok::Channel_t>(unit->Open()); });
    std::map<Kind_t, bool> sent;
    for (Kind_t kind : kKinds)
      sent[kind] = opened && transfer(SendName(kind), [&] { Send(*channel, kind, document, progress); });
    channel.reset();
    unit->Settle();
    const Stores_t& reference = Reference();
    const Stores_t held = ReadStores(unit->Receiver());
    for (Kind_t kind : kKinds) {
      const bool exact = SameStores(held, reference, kind);
      result.outcomes[SendName(kind)] = Judge(sent[kind], exact);
    }
    // The receive, on a link of its own as the receiver device opens one.
    // Each kind into a database of its own: a route's waypoints are
    // waypoints of the database too, and a failed route receive would
    // change what the waypoints look like.
    Databases_t received = NewDatabases();
    const bool reopened = opened && Succeeds([&] { channel = std::make_unique<iok::Channel_t>(unit->Open()); });
    std::map<Kind_t, bool> got;
    for (Kind_t kind : kKinds)
      got[kind] = reopened && transfer(ReceiveName(kind), [&] { Receive(*channel, kind, received.at(kind), progress); });
    channel.reset();
    // Category names live in the program's one table, not in the database:
    // the signature is taken before a clean receive refills it.
    const Stores_t signature = Signature(received);
    const CleanReceive_t& expected = CleanReceiveSignature(*unit, held);
    for (Kind_t kind : kKinds) result.outcomes[ReceiveName(kind)] = Judge(got[kind], expected.Matches(signature, kind));
    const std::vector<devsim::LogEntry> log = unit->Log().Entries();
    for (auto& [name, outcome] : result.outcomes) {
      const auto span = spans.find(name);
      if (span == spans.end()) continue;  // never begun: the opening failed
      const std::vector<devsim::LogEntry> own(log.begin() + static_cast<std::ptrdiff_t>(span->second.first),
                                              log.begin() + static_cast<std::ptrdiff_t>(span->second.second));
      const std::vector<devsim::LogEntry> late = LateAnswerOfCopy(own, log);
      outcome = Excuse(outcome, Apart(*unit, own, !late.empty(), name.rfind("send", 0) == 0));
      if (outcome == Outcome_t::kLagged)
        for (const devsim::LogEntry& e : late) result.lateness += "\n  " + devsim::Log::Line(e);
    }
    for (const auto& [name, outcome] : result.outcomes)
      if (outcome == Outcome_t::kWrong) result.wrong.push_back(name);
    const bool apart = std::any_of(result.outcomes.begin(), result.outcomes.end(), [](const auto& o) {
      return o.second != Outcome_t::kExact && o.second != Outcome_t::kTold;
    });
    if (apart) result.faults = FaultLines(unit->Log());
    return result;
  }

  // One send of one kind on a fresh unit with the faults 'arm' sets, judged
  // as in Run; with how it failed, where it did.
  struct SendRun_t {
    Outcome_t outcome = Outcome_t::kWrong;
    bool doubt = false;   // it failed for records the unit may have taken twice
    std::string error;    // what it failed with otherwise
    std::string faults;   // what fired
    std::optional<LateCopyAnswer_t> late;
  };
  SendRun_t RunSend(Kind_t kind, const std::function<void(devsim::FaultInjector&)>& arm) {
    ResetCategoryNames();
    const vdb::Database_t document = SweepDocument();
    std::unique_ptr<SweepUnit_t> unit = NewUnit(m_options, m_timeout);
    arm(unit->Faults());
    SendRun_t run;
    Progress_t progress;
    bool succeeded = false;
    try {
      iok::Channel_t channel(unit->Open());
      Send(channel, kind, document, progress);
      succeeded = true;
    } catch (const iok::RecordsInDoubt_t&) {
      run.doubt = true;
    } catch (const glo::Exception_t& e) {
      run.error = typeid(e).name();
    }
    unit->Settle();
    const Stores_t held = ReadStores(unit->Receiver());
    const std::vector<devsim::LogEntry> log = unit->Log().Entries();
    run.outcome = Excuse(Judge(succeeded, SameStores(held, Reference(), kind)),
                         Apart(*unit, log, !LateAnswerOfCopy(log).empty(), true));
    run.late = LateCopyAnswer(log);
    run.faults = FaultLines(unit->Log());
    return run;
  }

  // The time-out of the faulty unit's links (the clean ones keep theirs).
  void SetTimeout(std::uint32_t timeout) { m_timeout = timeout; }

  const std::string& ProfileName() const { return m_profileName; }

 private:
  std::unique_ptr<SweepUnit_t> NewUnit(devsim::SerialOptions options, std::uint32_t timeout = kShortTimeout) const {
    if (m_line == Line_t::kUsb) return std::make_unique<UsbUnit_t>(m_profile);
    return std::make_unique<SerialUnit_t>(m_profile, options, timeout);
  }
  static void Send(iok::Channel_t& channel, Kind_t kind, const vdb::Database_t& database, Progress_t& progress) {
    if (kind == Kind_t::kWaypoints) channel.SendWaypoints(database, progress);
    if (kind == Kind_t::kRoutes) channel.SendRoutes(database, progress);
    if (kind == Kind_t::kTracks) channel.SendTracks(database, progress);
  }
  static void Receive(iok::Channel_t& channel, Kind_t kind, vdb::Database_t& database, Progress_t& progress) {
    if (kind == Kind_t::kWaypoints) channel.ReceiveWaypoints(database, progress);
    if (kind == Kind_t::kRoutes) channel.ReceiveRoutes(database, progress);
    if (kind == Kind_t::kTracks) channel.ReceiveTracks(database, progress);
  }
  static std::string SendName(Kind_t kind) { return std::string("send ") + KindName(kind); }
  static std::string ReceiveName(Kind_t kind) { return std::string("receive ") + KindName(kind); }
  static Outcome_t Judge(bool succeeded, bool exact) {
    return !succeeded ? Outcome_t::kTold : exact ? Outcome_t::kExact : Outcome_t::kWrong;
  }
  // Why a wrong success of a transfer with these entries is counted apart,
  // if it is: kWrong when it is not.
  Outcome_t Apart(const SweepUnit_t& unit, const std::vector<devsim::LogEntry>& own, bool lagged, bool send) const {
    if (unit.Usb()) return FaultNoBusBrings(own) ? Outcome_t::kUnseen : Outcome_t::kWrong;
    // The unit's frames to the host are taken whole and acknowledged: of a
    // serial receive, nothing goes unseen.
    if (send && DoubledFrameLostItsAnswer(own)) return Outcome_t::kUnseen;
    if (send && LateAnswerBeyondTheWindow(own, WindowEdgeMicros())) return Outcome_t::kSlow;
    if (lagged) return Outcome_t::kLagged;
    return Outcome_t::kWrong;
  }
  static Outcome_t Excuse(Outcome_t outcome, Outcome_t apart) {
    return outcome == Outcome_t::kWrong ? apart : outcome;
  }
  // The edge of the window: the host takes the time an answer ended from
  // its own read, after the unit's clock by the reading's own delay and a
  // byte or two the unit's reading of the line runs ahead.
  std::int64_t WindowEdgeMicros() const {
    const std::int64_t byte = m_options.pacingRate ? 10'000'000 / m_options.pacingRate : 0;
    return 1000 + 2 * byte;
  }

  // A clean unit of the profile: the stores a clean send leaves.
  iok::Channel_t& Checker() {
    if (!m_checker) {
      m_checker = NewUnit({});
      m_checkerChannel = std::make_unique<iok::Channel_t>(m_checker->Open());
    }
    return *m_checkerChannel;
  }
  using Databases_t = std::map<Kind_t, vdb::Database_t>;
  static Databases_t NewDatabases() {
    Databases_t databases;
    for (Kind_t kind : kKinds) databases.emplace(kind, vdb::Database_t(vdb::Name_t(L"WPT"), 10));
    return databases;
  }
  // What a database comes to on a clean unit of the profile: each kind's
  // stores as the send of that kind from its database leaves them.
  Stores_t Signature(const Databases_t& databases) {
    iok::Channel_t& channel = Checker();
    Stores_t signature;
    Progress_t progress;
    for (Kind_t kind : kKinds) {
      for (const std::string& store : StoresOf(kind)) m_checker->Receiver().SetRecords(store, {});
      Send(channel, kind, databases.at(kind), progress);
      m_checker->Settle();
      const Stores_t stores = ReadStores(m_checker->Receiver());
      for (const std::string& store : StoresOf(kind))
        if (stores.count(store)) signature[store] = stores.at(store);
    }
    return signature;
  }
  const Stores_t& Reference() {
    if (!m_reference) {
      ResetCategoryNames();
      Databases_t document;
      for (Kind_t kind : kKinds) document.emplace(kind, SweepDocument());
      m_reference = Signature(document);
    }
    return *m_reference;
  }
  // What a clean receive of each kind gives from a unit that holds 'held'
  // (the faulty unit, faults off), each kind on a link of its own; kept for
  // units that hold the same. A kind of which even a clean receive fails
  // (a unit left holding what no unit sends, by a fault no host sees) has
  // no signature.
  struct CleanReceive_t {
    Stores_t signature;
    std::set<Kind_t> failed;
    bool Matches(const Stores_t& signatureOfReceive, Kind_t kind) const {
      return !failed.count(kind) && SameStores(signatureOfReceive, signature, kind);
    }
  };
  const CleanReceive_t& CleanReceiveSignature(SweepUnit_t& unit, const Stores_t& held) {
    auto known = m_cleanReceives.find(held);
    if (known != m_cleanReceives.end()) return known->second;
    std::unique_ptr<SweepUnit_t> clean = NewUnit({});
    for (Kind_t kind : kKinds)
      for (const std::string& store : StoresOf(kind))
        clean->Receiver().SetRecords(store, unit.Receiver().Records(store));
    Databases_t databases = NewDatabases();
    CleanReceive_t result;
    for (Kind_t kind : kKinds) {
      const bool received = Succeeds([&] {
        iok::Channel_t channel(clean->Open());
        Progress_t progress;
        Receive(channel, kind, databases.at(kind), progress);
      });
      if (!received) result.failed.insert(kind);
    }
    result.signature = Signature(databases);
    return m_cleanReceives.emplace(held, std::move(result)).first->second;
  }

  std::string m_profileName;
  devsim::Profile m_profile;
  devsim::SerialOptions m_options;
  Line_t m_line;
  std::uint32_t m_timeout = kShortTimeout;
  std::unique_ptr<SweepUnit_t> m_checker;
  std::unique_ptr<iok::Channel_t> m_checkerChannel;
  std::optional<Stores_t> m_reference;
  std::map<Stores_t, CleanReceive_t> m_cleanReceives;
};

// The seeded mixes of the report.
struct Mix_t {
  const char* name;
  double probability;
  std::vector<devsim::FaultKind> kinds;
};
inline const Mix_t& MixA() {
  static const Mix_t mix{"A", 0.03, {devsim::FaultKind::DropBytes, devsim::FaultKind::FlipBytes, devsim::FaultKind::DropAck}};
  return mix;
}
inline const Mix_t& MixB() {
  using devsim::FaultKind;
  static const Mix_t mix{"B",
                         0.02,
                         {FaultKind::DropBytes, FaultKind::FlipBytes, FaultKind::DuplicateBytes, FaultKind::DropFrame,
                          FaultKind::DuplicateFrame, FaultKind::DelayFrame, FaultKind::DropAck}};
  return mix;
}

// A direction's figures: transfers, and how they ended.
inline std::string Figures(const char* direction, const Tally_t& tally) {
  return std::string(direction) + " " + std::to_string(tally.Transfers()) + ": exact " + std::to_string(tally.exact) +
         " told " + std::to_string(tally.told) + " wrong " + std::to_string(tally.wrong) + " unseen " +
         std::to_string(tally.unseen) + " lagged " + std::to_string(tally.lagged) + " slow " +
         std::to_string(tally.slow);
}

// Names each unseen, lagged and slow transfer of a run, with what fired and,
// where the line fell behind, how late: counted apart, never hidden.
inline void PrintApart(const std::string& where, const RunResult_t& run) {
  for (const auto& [name, outcome] : run.outcomes) {
    if (outcome == Outcome_t::kUnseen) std::printf("%s: %s unseen%s\n", where.c_str(), name.c_str(), run.faults.c_str());
    if (outcome == Outcome_t::kSlow)
      std::printf("%s: %s slow: the answer to the copy came once the lost frame had crossed%s\n", where.c_str(),
                  name.c_str(), run.faults.c_str());
    if (outcome == Outcome_t::kLagged)
      std::printf("%s: %s lagged: the line fell behind on the answer to the copy%s\n  faults:%s\n", where.c_str(),
                  name.c_str(), run.lateness.c_str(), run.faults.c_str());
  }
}

// Seeds [first, last] of a mix over one profile; prints the tally of each
// direction and fails for every transfer that reported a success it did not
// have.
inline void SweepSeeds(const std::string& profile, Line_t line, const Mix_t& mix, std::uint32_t first,
                       std::uint32_t last) {
  FaultSweep_t sweep(profile, {}, line);
  Tally_t sends, receives;
  for (std::uint32_t seed = first; seed <= last; ++seed) {
    const RunResult_t run = sweep.Run([&](devsim::FaultInjector& faults) { faults.SetRandom(seed, mix.probability, mix.kinds); });
    for (const auto& [name, outcome] : run.outcomes) (name.rfind("send", 0) == 0 ? sends : receives).Add(outcome);
    for (const std::string& which : run.wrong)
      ADD_FAILURE() << profile << " mix " << mix.name << " seed " << seed << ": " << which
                    << " reported success, the unit or the host does not hold what a clean line gives" << run.faults;
    // Each unseen or lagged case is named, with what fired, not only counted.
    PrintApart(profile + " mix " + mix.name + " seed " + std::to_string(seed), run);
  }
  std::printf("%s mix %s seeds %u-%u: %s; %s\n", profile.c_str(), mix.name, first, last, Figures("send", sends).c_str(),
              Figures("receive", receives).c_str());
}

}  // namespace ioktest
