#pragma once
// Record transfers over devsim with faults on the line, judged from outside:
// each send ends with the unit holding, record for record and byte for byte,
// what a clean line gives it, or in an error the user is told of; each
// receive ends with a database that, sent to a clean unit, gives it the
// same records as what a clean receive of the same unit gives, or in an
// error. A transfer that reports success otherwise is counted wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devsim/DevSimFaults.h"
#include "devsim/DevSimProfile.h"
#include "glo/GLO_Exception.h"
#include "iok/tests/IOK_ChannelTestSupport.h"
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

// kUnseen: a success the unit does not hold where nothing of it reached the
// host: the unit took a frame twice and one of its two answers was lost on
// the way back, so the host saw one frame and one answer, as on a clean
// line. Counted apart, never taken for a success the host could have told.
enum class Outcome_t { kExact, kTold, kWrong, kUnseen };

struct Tally_t {
  int exact = 0, told = 0, wrong = 0, unseen = 0;
  void Add(Outcome_t outcome) {
    switch (outcome) {
      case Outcome_t::kExact: ++exact; break;
      case Outcome_t::kTold: ++told; break;
      case Outcome_t::kWrong: ++wrong; break;
      case Outcome_t::kUnseen: ++unseen; break;
    }
  }
};

// Whether the unit took a host frame twice and the next fault on the way
// back took away an acknowledgement whole (dropped, or cut so that it is
// no frame at all).
inline bool DoubledFrameLostItsAnswer(const devsim::Log& log) {
  const std::vector<devsim::LogEntry> faults =
      log.Select([](const devsim::LogEntry& e) { return e.layer == "fault"; });
  for (std::size_t i = 0; i + 1 < faults.size(); ++i) {
    if (faults[i].dir != devsim::Dir::FromHost || faults[i].text.rfind("duplicate-frame", 0) != 0) continue;
    for (std::size_t k = i + 1; k < faults.size(); ++k) {
      if (faults[k].dir != devsim::Dir::ToHost) continue;
      if (faults[k].id == 6 && (faults[k].text.rfind("drop-frame", 0) == 0 || faults[k].text.rfind("drop-bytes", 0) == 0))
        return true;
      break;
    }
  }
  return false;
}

// What one run did to each transfer, and how it ended where it failed.
struct RunResult_t {
  std::map<std::string, Outcome_t> outcomes;  // "send waypoints", ...
  std::vector<std::string> wrong;             // which, for the failure text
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

class FaultSweep_t {
 public:
  // The faulty unit's line carries bytes at the pace of the options (none
  // by default); the clean units of the comparisons have none.
  explicit FaultSweep_t(std::string profileName, devsim::SerialOptions options = {})
      : m_profileName(std::move(profileName)), m_profile(*devsim::ProfileByName(m_profileName)), m_options(options) {}

  // One send and one receive of every kind with the faults set on a fresh
  // unit by 'arm' before its link opens.
  RunResult_t Run(const std::function<void(devsim::FaultInjector&)>& arm) {
    RunResult_t result;
    // The category names a send takes are the program's, which a receive
    // before may have changed: each run starts from the same.
    ResetCategoryNames();
    const vdb::Database_t document = SweepDocument();
    ioatest::DevsimRig_t rig(m_profile, m_options);
    arm(rig.faults);
    Progress_t progress;
    std::unique_ptr<iok::Channel_t> channel;
    const bool opened = Succeeds([&] {
      if (!rig.Start(kShortTimeout)) throw glo::CommunicationsError_t(__FILE__, __LINE__);
      channel = std::make_unique<iok::Channel_t>(*rig.link);
    });
    std::map<Kind_t, bool> sent;
    for (Kind_t kind : kKinds)
      sent[kind] = opened && Succeeds([&] { Send(*channel, kind, document, progress); });
    channel.reset();
    const Stores_t& reference = Reference();
    const Stores_t held = ReadStores(rig.receiver);
    const bool unseen = DoubledFrameLostItsAnswer(rig.log);
    for (Kind_t kind : kKinds) {
      const bool exact = SameStores(held, reference, kind);
      Judge(result, std::string("send ") + KindName(kind), sent[kind], exact, unseen);
    }
    // The receive, on a link of its own as the receiver device opens one.
    // Each kind into a database of its own: a route's waypoints are
    // waypoints of the database too, and a failed route receive would
    // change what the waypoints look like.
    Databases_t received = NewDatabases();
    const bool reopened = opened && Succeeds([&] {
                            Reopen(rig);
                            channel = std::make_unique<iok::Channel_t>(*rig.link);
                          });
    std::map<Kind_t, bool> got;
    for (Kind_t kind : kKinds)
      got[kind] = reopened && Succeeds([&] { Receive(*channel, kind, received.at(kind), progress); });
    channel.reset();
    // Category names live in the program's one table, not in the database:
    // the signature is taken before a clean receive refills it.
    const Stores_t signature = Signature(received);
    const Stores_t& expected = CleanReceiveSignature(rig, held);
    for (Kind_t kind : kKinds)
      Judge(result, std::string("receive ") + KindName(kind), got[kind], SameStores(signature, expected, kind));
    return result;
  }

  const std::string& ProfileName() const { return m_profileName; }

 private:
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
  static void Judge(RunResult_t& result, const std::string& name, bool succeeded, bool exact, bool unseen = false) {
    Outcome_t outcome = !succeeded ? Outcome_t::kTold : exact ? Outcome_t::kExact : Outcome_t::kWrong;
    if (outcome == Outcome_t::kWrong && unseen) outcome = Outcome_t::kUnseen;
    result.outcomes[name] = outcome;
    if (outcome == Outcome_t::kWrong) result.wrong.push_back(name);
  }
  static void Reopen(ioatest::DevsimRig_t& rig) {
    rig.channel.reset();
    // The port is opened for one user at a time.
    rig.link.reset();
    const std::string& path = rig.device.SlavePath();
    rig.link = std::make_unique<ios::SerialLink_t>(rig.cancel, std::wstring(path.begin(), path.end()), 9600);
    rig.link->SetDefaultTimeout(kShortTimeout);
  }

  // A clean unit of the profile: the stores a clean send leaves.
  ioatest::DevsimRig_t& Checker() {
    if (!m_checker) {
      m_checker = std::make_unique<ioatest::DevsimRig_t>(m_profile);
      EXPECT_TRUE(m_checker->Start(kShortTimeout));
      m_checkerChannel = std::make_unique<iok::Channel_t>(*m_checker->link);
    }
    return *m_checker;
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
    ioatest::DevsimRig_t& checker = Checker();
    Stores_t signature;
    Progress_t progress;
    for (Kind_t kind : kKinds) {
      for (const std::string& store : StoresOf(kind)) checker.receiver.SetRecords(store, {});
      Send(*m_checkerChannel, kind, databases.at(kind), progress);
      const Stores_t stores = ReadStores(checker.receiver);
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
  // The signature of a clean receive from a unit that holds 'held' (the
  // faulty unit, faults off), kept for units that hold the same.
  const Stores_t& CleanReceiveSignature(ioatest::DevsimRig_t& rig, const Stores_t& held) {
    auto known = m_cleanReceives.find(held);
    if (known != m_cleanReceives.end()) return known->second;
    ioatest::DevsimRig_t clean(m_profile);
    for (Kind_t kind : kKinds)
      for (const std::string& store : StoresOf(kind)) clean.receiver.SetRecords(store, rig.receiver.Records(store));
    EXPECT_TRUE(clean.Start(kShortTimeout));
    iok::Channel_t channel(*clean.link);
    Databases_t databases = NewDatabases();
    Progress_t progress;
    for (Kind_t kind : kKinds) Receive(channel, kind, databases.at(kind), progress);
    return m_cleanReceives.emplace(held, Signature(databases)).first->second;
  }

  std::string m_profileName;
  devsim::Profile m_profile;
  devsim::SerialOptions m_options;
  std::unique_ptr<ioatest::DevsimRig_t> m_checker;
  std::unique_ptr<iok::Channel_t> m_checkerChannel;
  std::optional<Stores_t> m_reference;
  std::map<Stores_t, Stores_t> m_cleanReceives;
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

// Seeds [first, last] of a mix over one profile; prints the tally of each
// direction and fails for every transfer that reported a success it did not
// have.
inline void SweepSeeds(const std::string& profile, const Mix_t& mix, std::uint32_t first, std::uint32_t last) {
  FaultSweep_t sweep(profile);
  Tally_t sends, receives;
  for (std::uint32_t seed = first; seed <= last; ++seed) {
    const RunResult_t run = sweep.Run([&](devsim::FaultInjector& faults) { faults.SetRandom(seed, mix.probability, mix.kinds); });
    for (const auto& [name, outcome] : run.outcomes) (name.rfind("send", 0) == 0 ? sends : receives).Add(outcome);
    for (const std::string& which : run.wrong)
      ADD_FAILURE() << profile << " mix " << mix.name << " seed " << seed << ": " << which
                    << " reported success, the unit or the host does not hold what a clean line gives";
  }
  std::printf(
      "%s mix %s seeds %u-%u: send exact %d told %d wrong %d unseen %d; receive exact %d told %d wrong %d\n",
      profile.c_str(), mix.name, first, last, sends.exact, sends.told, sends.wrong, sends.unseen, receives.exact,
      receives.told, receives.wrong);
}

}  // namespace ioktest
