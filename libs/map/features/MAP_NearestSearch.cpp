/*
 * Builds pick boxes from screen points and finds the nearest point on legs and polylines. A box is
 * laid out in pixels, its half size scaled by the projector's zoom, and then projected to the
 * ground. The polyline search runs the leg search on each line and compares the distances, with
 * one shared sentinel meaning nothing found.
 */
#include "map/features/MAP_NearestSearch.h"

#include <cmath>

#include "geo/GEO_Vector.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"

namespace map {

std::int32_t GetRoutePickRadius() {
  return static_cast<std::int32_t>(DisplaySettings_t::Instance().GetIconScale(16.0f));
}

geo::Box_t GetPickBox(std::int32_t r, const ProjectorIntf_t& projector, float x, float y) {
  const float side = 2.0f * static_cast<float>(r);
  // The rectangle takes its corner and side lengths: r = 16 at (100, 50) gives the corner (84, 34)
  // and sides of 32.
  return projector.ScreenRectToBox(gdi::Rect_t(x - static_cast<float>(r), y - static_cast<float>(r), side, side));
}

namespace {

std::int32_t PickHalfSize(const ProjectorIntf_t& projector, float base) {
  const float factor = GetScaleSizeFactor(projector.GetScale(), 1.0, 1.0, 0.25, 826.0);
  // The cast drops the fraction, so a base of 16 at the smallest factor 0.25 gives 4 pixels.
  return static_cast<std::int32_t>(base * factor);
}

}  // namespace

geo::Box_t GetLargePickBox(const ProjectorIntf_t& projector, float x, float y) {
  return GetPickBox(PickHalfSize(projector, 64.0f), projector, x, y);
}

geo::Box_t GetSmallPickBox(const ProjectorIntf_t& projector, float x, float y) {
  return GetPickBox(PickHalfSize(projector, 16.0f), projector, x, y);
}

geo::Box_t UnionBox(const geo::Box_t& a, const geo::Box_t& b) { return a.Union(b); }

geo::Position_t NearestPointOnLegs(const geo::Position_t& query, const std::vector<Leg_t>& legs, double& distance) {
  distance = kNoNearestDistance;
  geo::Position_t best(0, 0);
  for (const Leg_t& leg : legs) {
    double across = 0.0;
    geo::Position_t foot;
    geo::LegPlace_t where = geo::LegPlace_t::kOnLeg;
    geo::NearestPointOnLeg(geo::Segment_t(leg.from, leg.to), query, across, foot, where);
    // A leg whose foot falls beyond its ends is skipped and its end points are not tried, so a
    // query past the end of a lone leg finds nothing.
    if (where != geo::LegPlace_t::kOnLeg) continue;
    // The distance across is signed by side, hence the absolute value.
    if (std::fabs(across) <= distance) {
      distance = std::fabs(across);
      best = foot;
    }
  }
  return best;
}

geo::Position_t NearestPointOnPolylines(const geo::Position_t& query, const std::vector<std::vector<Leg_t>>& polylines,
                                        double& distance) {
  distance = kNoNearestDistance;
  geo::Position_t best(0, 0);
  for (const auto& legs : polylines) {
    double legDistance = 0.0;
    const geo::Position_t point = NearestPointOnLegs(query, legs, legDistance);
    // A polyline without a foot reports the sentinel, which is not less than the starting
    // distance, so its (0, 0) never replaces a real point.
    if (legDistance < distance) {
      distance = legDistance;
      best = point;
    }
  }
  return best;
}

}  // namespace map
