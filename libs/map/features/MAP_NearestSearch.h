#pragma once
// Helpers of the nearest-feature search: pick boxes around a screen point
// that follow the zoom, and the point of a polyline nearest to a position.

#include <cstdint>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_SmartPtr.h"

namespace map {

class ProjectorIntf_t;

struct Leg_t {
  geo::Position_t from;
  geo::Position_t to;
};

// The route search's pick radius in pixels: 16 scaled by the symbol size
// (8, 12, 16, 20 or 24).
std::int32_t GetRoutePickRadius();
// The geographic box of the screen square of half size r around the point.
geo::Box_t GetPickBox(std::int32_t r, const ProjectorIntf_t& projector, float x, float y);
// Half size 64 or 16 times the projector's scale size factor (1 at
// detailed scales, never below 0.25), truncated.
geo::Box_t GetLargePickBox(const ProjectorIntf_t& projector, float x, float y);
geo::Box_t GetSmallPickBox(const ProjectorIntf_t& projector, float x, float y);
geo::Box_t UnionBox(const geo::Box_t& a, const geo::Box_t& b);

// The distance every search starts from: nothing found.
inline constexpr double kNoNearestDistance = 4294967296.0;

// The nearest point of the legs whose perpendicular foot lies on them, with
// its distance in metres; of equal distances the later leg wins. No such
// leg: (0, 0) and kNoNearestDistance.
geo::Position_t NearestPointOnLegs(const geo::Position_t& query, const std::vector<Leg_t>& legs, double& distance);
// The same over polylines; of equal distances the earlier polyline wins.
geo::Position_t NearestPointOnPolylines(const geo::Position_t& query, const std::vector<std::vector<Leg_t>>& polylines,
                                        double& distance);

}  // namespace map
