#pragma once
// What a fitness transfer brings back: runs in the order received or built,
// laps by index and run tracks by track index. The caller owns them; the
// transfer only adds.

#include <cstdint>
#include <map>
#include <vector>

#include "ftx/FTX_Track.h"
#include "ftx/FTX_Workout.h"

namespace kdx {

using FitnessRuns_t = std::vector<ftx::Run_t>;
using FitnessLaps_t = std::map<std::int32_t, ftx::Lap_t>;
using FitnessTracks_t = std::map<std::int32_t, std::vector<ftx::Trackpoint_t>>;

}  // namespace kdx
