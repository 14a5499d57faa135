// The million-point walk of the track benchmarks.

#include <cmath>
#include <vector>

#include "VDB_Walk.h"

namespace benchwalk {

// Builds the walk on the first call and returns the same vector by reference from then on, so
// callers share one copy.
const std::vector<vdb::Trackpoint_t>& Walk() {
  static const std::vector<vdb::Trackpoint_t> points = [] {
    std::vector<vdb::Trackpoint_t> v;
    v.reserve(kPoints);
    double lat = 0.0, lon = 0.0;
    for (int i = 0; i < kPoints; ++i) {
      const double heading = std::sin(i / 300.0) * 2.0 + std::sin(i / 37.0);
      // The sums stay doubles, so truncation doesn't build up; a million steps reach at most
      // 150,000,000, within int32.
      lat += std::cos(heading) * 150.0;
      lon += std::sin(heading) * 150.0;
      v.emplace_back(geo::Position_t(static_cast<std::int32_t>(lat), static_cast<std::int32_t>(lon),
                                     100.0 + 20.0 * std::sin(i / 500.0)),
                     glo::Time_t::FromSeconds(1'600'000'000 + i));
    }
    return v;
  }();
  return points;
}

}  // namespace benchwalk
