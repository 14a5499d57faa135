/*
 * Receives runs, laps and tracks from a unit over the link, choosing the record types and the
 * order of the steps from its protocol list. Each step is the same counted exchange: a command, a
 * count, that many records and a completion. Records go straight into the caller's containers as
 * they arrive. The stop event sits in a thread-local slot for the length of a transfer, so the
 * receive steps can check it without passing it along.
 */
#include "kdx/transfer/KDX_FitnessTransfer.h"

#include <cstdint>
#include <set>
#include <vector>

#include "ftx/FTX_Track.h"
#include "ftx/FTX_Workout.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_Packet.h"
#include "ioa/IOA_Protocols.h"

namespace kdx {

namespace {

constexpr std::uint16_t kCommandRunTracks = 6;
constexpr std::uint16_t kCommandLaps = 117;
constexpr std::uint16_t kCommandRuns = 450;

// The stop event of the transfer running on this thread, if any.
const win::Event_t*& StopEvent() {
  thread_local const win::Event_t* stop = nullptr;
  return stop;
}

enum class Variant_t { LapUnit, RunUnit, Other };

ioa::Protocols_t::Entry_t Protocol(std::uint16_t number) { return ioa::Protocols_t::Entry_t{'A', number}; }

// The first match wins, so the lap unit's test takes precedence. The group 1000, 1010 admits
// either number, which is why the caller asks for 1000 alone afterwards to pick the run record.
Variant_t ChooseVariant(const ioa::Protocols_t& protocols) {
  if (protocols.HasProtocol(Protocol(906), {{906}}) && protocols.HasProtocol(Protocol(302), {{311}, {301}}))
    return Variant_t::LapUnit;
  if (protocols.HasProtocol(Protocol(1000), {{1000, 1010}}) && protocols.HasProtocol(Protocol(906), {{1001}}) &&
      protocols.HasProtocol(Protocol(302), {{311}, {303}}))
    return Variant_t::RunUnit;
  return Variant_t::Other;
}

// Command, count (the phase's total), then the count's records handed to
// take one by one, then the end naming the command.
template <class Take_t>
void ReceiveCounted(iol::Link_t& link, std::uint16_t command, FitnessPhase_t phase, FitnessProgress_t& progress,
                    Take_t take) {
  const unsigned count = StartCountedReceive(link, command);
  progress.SetPhase(phase, count);
  for (unsigned i = 0; i < count; ++i) {
    // Polled between records only: a stop that is set during a receive takes effect once that
    // receive has returned.
    if (StopEvent() && StopEvent()->Wait(0)) throw glo::Terminate_t(__FILE__, __LINE__);
    take(i, count);
    progress.Advance(1);
  }
  // Needed after a count of 0 as well; a completion left unread would stand in front of the next
  // step's replies.
  AwaitTransferComplete(link, command);
}

template <class Run_t>
void ReceiveRuns(iol::Link_t& link, FitnessRuns_t& runs, FitnessProgress_t& progress) {
  ReceiveCounted(link, kCommandRuns, FitnessPhase_t::Runs, progress, [&](unsigned, unsigned) {
    Run_t record;
    link.GetPacket(record, link.GetDefaultTimeout());
    runs.push_back(record.GetRun());
  });
}

template <class Lap_t>
void ReceiveIndexedLaps(iol::Link_t& link, FitnessLaps_t& laps, FitnessProgress_t& progress) {
  ReceiveCounted(link, kCommandLaps, FitnessPhase_t::Laps, progress, [&](unsigned, unsigned) {
    Lap_t record;
    link.GetPacket(record, link.GetDefaultTimeout());
    // The key is the index the record carries, not the order of arrival.
    laps.emplace(static_cast<std::int32_t>(record.lapIndex), record.lap);
  });
}

// Headers and points in one counted stream; frames of other ids are
// dropped by the receive and do not count. receivedTracks collects the
// indexes stored (the lap units' runs pick theirs from it).
template <class Point_t>
void ReceiveRunTracks(iol::Link_t& link, FitnessTracks_t& tracks, FitnessProgress_t& progress,
                      std::set<std::int32_t>& receivedTracks) {
  std::vector<ftx::Trackpoint_t> pending;
  std::int32_t current = 0;
  auto store = [&] {
    // A header followed directly by another header leaves no track behind.
    if (pending.empty()) return;
    tracks.emplace(current, pending);
    // Entered even when tracks already held this index and kept its older points.
    receivedTracks.insert(current);
    pending.clear();
  };
  ReceiveCounted(link, kCommandRunTracks, FitnessPhase_t::Tracks, progress, [&](unsigned, unsigned) {
    ftx::TrackHeader_t header(ftx::kRunTrackHeaderId);
    Point_t point;
    // The result is the position in the list of accepted packets, so 0 means the header. For
    // header 4, two points, header 5, one point, the second header stores two points under 4 and
    // the call after the loop stores the last one under 5.
    if (link.GetPacket({&header, &point}, link.GetDefaultTimeout()) == 0) {
      store();
      current = header.index;
    } else {
      pending.push_back(point.point);
    }
  });
  // No header follows the last track, so its points are stored here.
  store();
}

// Laps numbered in arrival order; a lap naming a track (below 255), or the
// last lap, ends the run that began after the previous one.
void ReceiveLapsIntoRuns(iol::Link_t& link, FitnessRuns_t& runs, FitnessLaps_t& laps, FitnessProgress_t& progress,
                         std::set<std::int32_t>& receivedTracks) {
  // Index of the first lap that belongs to no run yet.
  std::int32_t first = 0;
  ReceiveCounted(link, kCommandLaps, FitnessPhase_t::Laps, progress, [&](unsigned number, unsigned count) {
    ftx::D906Lap_t record;
    link.GetPacket(record, link.GetDefaultTimeout());
    const auto lapNumber = static_cast<std::int32_t>(number);
    laps.emplace(lapNumber, record.lap);
    const std::uint8_t track = record.trackIndex;
    const bool last = number + 1 == count;
    // Track values 255, 255, 7, 255 give two runs: laps 0 to 2 with track 7, then lap 3 alone,
    // closed because it is the last.
    if (track == 255 && !last) return;
    ftx::Run_t run;
    run.trackIndex = -1;
    // 253 and 254 also end a run but match neither branch, so that run keeps -1 and takes no
    // track.
    if (track < 253) {
      run.trackIndex = track;
      // A track claimed by name must leave the set, or the last run could be given it again below.
      receivedTracks.erase(track);
    } else if (track == 255 && !receivedTracks.empty()) {
      // The set is ordered, so a last lap without a track takes the lowest index still unclaimed.
      run.trackIndex = *receivedTracks.begin();
      receivedTracks.erase(receivedTracks.begin());
    }
    run.firstLapIndex = first;
    run.lastLapIndex = lapNumber;
    runs.push_back(run);
    first = lapNumber + 1;
  });
}

}  // namespace

std::uint16_t StartCountedReceive(iol::Link_t& link, std::uint16_t command) {
  link.SendPacket(ioa::CommandPacket_t(command));
  ioa::RecordsPacket_t records;
  link.GetPacket(records, link.GetDefaultTimeout());
  return records.GetValue();
}

void AwaitTransferComplete(iol::Link_t& link, std::uint16_t command) {
  for (;;) {
    ioa::TransferCompletePacket_t complete;
    link.GetPacket(complete, link.GetDefaultTimeout());
    if (complete.GetValue() == command) return;
  }
}

void ReceiveFitnessData(iol::Link_t& link, FitnessRuns_t& runs, FitnessLaps_t& laps, FitnessTracks_t& tracks,
                        FitnessProgress_t& progress, const win::Event_t* stop) {
  // The destructor clears the slot on exceptions too, so no pointer to the caller's event outlives
  // the transfer on this thread.
  struct StopScope_t {
    explicit StopScope_t(const win::Event_t* event) { StopEvent() = event; }
    ~StopScope_t() { StopEvent() = nullptr; }
  } stopScope(stop);
  ioa::Protocols_t protocols;
  {
    // The channel lives only in this block and is gone before the first record is asked for; the
    // list is kept outside because the choices below need it.
    ioa::Channel_t channel(link);
    protocols = channel.GetProtocols();
  }
  std::set<std::int32_t> receivedTracks;
  switch (ChooseVariant(protocols)) {
    case Variant_t::LapUnit:
      // Tracks come first here, since building the runs from the laps needs the set of received
      // track indexes.
      ReceiveRunTracks<ftx::D301Trackpoint_t>(link, tracks, progress, receivedTracks);
      ReceiveLapsIntoRuns(link, runs, laps, progress, receivedTracks);
      break;
    case Variant_t::RunUnit:
      if (protocols.HasProtocol(Protocol(1000), {{1000}}))
        ReceiveRuns<ftx::D1000Run_t>(link, runs, progress);
      else
        ReceiveRuns<ftx::D1010Run_t>(link, runs, progress);
      ReceiveIndexedLaps<ftx::D1001Lap_t>(link, laps, progress);
      ReceiveRunTracks<ftx::D303Trackpoint_t>(link, tracks, progress, receivedTracks);
      break;
    case Variant_t::Other:
      ReceiveRuns<ftx::D1009Run_t>(link, runs, progress);
      ReceiveIndexedLaps<ftx::D1011Lap_t>(link, laps, progress);
      ReceiveRunTracks<ftx::D304Trackpoint_t>(link, tracks, progress, receivedTracks);
      break;
  }
}

}  // namespace kdx
