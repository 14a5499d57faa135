#pragma once
// The fitness transfer of a unit on the link protocol: runs, laps and run
// tracks in the order and with the record types its capability list calls
// for; a unit that knows no run records gets its runs built from its laps.

#include <cstdint>

#include "iol/IOL_Link.h"
#include "kdx/core/KDX_FitnessResults.h"
#include "thr/THR_Progress.h"
#include "win/WIN_Event.h"

namespace kdx {

enum class FitnessPhase_t { Starting = 0, Runs = 1, Laps = 2, Tracks = 3, Done = 4 };
using FitnessProgress_t = thr::PhasedProgress_t<FitnessPhase_t>;

// The steps of a counted receive that the fitness operations share: the
// command and the records packet's count, which only bounds the receives
// that follow (each waits at most the link's time-out) and sizes nothing;
// then transfer-complete packets until one names the command (others are
// dropped).
std::uint16_t StartCountedReceive(iol::Link_t& link, std::uint16_t command);
void AwaitTransferComplete(iol::Link_t& link, std::uint16_t command);

// Opens a channel on the link for the capability list, then receives into
// the results (which only grow: an existing key is not replaced), setting
// each phase with its record count and advancing one per counted record.
// Sets no Done phase: the caller does when it ends. Link failures and
// time-outs, bad frames and protocol errors reach the caller; the results
// keep what came before. A set stop event ends it with glo::Terminate_t
// before the next record.
void ReceiveFitnessData(iol::Link_t& link, FitnessRuns_t& runs, FitnessLaps_t& laps, FitnessTracks_t& tracks,
                        FitnessProgress_t& progress, const win::Event_t* stop = nullptr);

}  // namespace kdx
