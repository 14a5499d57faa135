#pragma once
// A map window as a place to pick things from: how many pixels around a
// point still hit an item of each kind, and the map area those pixels
// cover. The application's selection picks track points through it without
// knowing the window.

#include <cstdint>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "map/features/MAP_NearestFeatures.h"

namespace map {

class ProjectorIntf_t;

class PickIntf_t {
 public:
  virtual ~PickIntf_t() = default;
  // The kinds are those of NrstFeature_t records.
  virtual int GetHitTolerance(std::int32_t kind) const = 0;
  int GetFeatureHitTolerance(const NrstFeature_t& feature) const { return GetHitTolerance(feature.kind); }
  // The position under the window point and the ground that the pixels
  // cover there.
  virtual geo::Circle_t GetPickArea(const gdi::Point_t& point, std::uint32_t pixels) const = 0;
};

// The pick area of a projector: the position under the point, and as the
// radius the semicircles of latitude that the pixels span.
geo::Circle_t GetPickArea(const ProjectorIntf_t& projector, const gdi::Point_t& point, std::uint32_t pixels);

}  // namespace map
