#pragma once
// The million-point walk of the track benchmarks.

#include <vector>

#include "vdb/records/VDB_Track.h"

namespace benchwalk {

inline constexpr int kPoints = 1000000;

// A winding walk at about 1.4 m/s, one point a second, with altitudes.
const std::vector<vdb::Trackpoint_t>& Walk();

}  // namespace benchwalk
