#pragma once
// A geographic area: contours of longitudes (x) and latitudes (y) in whole
// semicircles, clipped exactly on that integer grid, with cached bounds.
// Areas that cross the antimeridian are cut there into pieces. Shared
// through glo::SmartPtr_t.

#include <memory>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_PointerVector.h"
#include "glo/GLO_SmartPtr.h"
#include "mat/MAT_RegionBase.h"

namespace geo {

class Region_t : public glo::RefCounter_t, public mat::RegionBase_t {
 public:
  // The area of the box; a box across the antimeridian gives two contours
  // (the part from -180 degrees to the east edge, then the part from the
  // west edge to +180 degrees). The empty box gives no contour.
  explicit Region_t(const Box_t& box);
  // The area inside a closed polyline (at least one point, else
  // glo::Assert_t); a polyline across the antimeridian is cut there.
  explicit Region_t(const Polyline_t& polyline);
  // One outer contour of map-engine points (records with 32-bit members lat
  // and lon in semicircles), at least one point (else glo::Assert_t).
  template <class MapPoint>
  explicit Region_t(const std::vector<MapPoint>& points);
  // The clip of two regions.
  Region_t(const Region_t& a, const Region_t& b, mat::ClipOp_t op);

  // The box travels only when it is fresh.
  Region_t(const Region_t& other);
  Region_t& operator=(const Region_t& other);
  ~Region_t() override = default;

  Region_t Intersection(const Region_t& other) const { return Region_t(*this, other, mat::ClipOp_t::kIntersection); }

  bool Contains(const Position_t& position) const {
    return RegionBase_t::Contains(position.GetLongitude(), position.GetLatitude());
  }

  // Recomputes the bounds: the union of every contour's box, so the pieces
  // of an area cut at the antimeridian are joined across it again.
  void UpdateBounds();
  // The bounds, recomputed first when stale.
  const Box_t& GetBounds();

  // One closed polyline per contour (the first vertex repeated), hole flags
  // not carried.
  std::unique_ptr<glo::PointerVector_t<Polyline_t>> ToPolylines() const;

 private:
  void AddClosedContour(std::vector<mat::Vertex_t> vertices);

  Box_t m_bounds;
};

template <class MapPoint>
Region_t::Region_t(const std::vector<MapPoint>& points) {
  glo::Assert(!points.empty(), "GEO_Region", __LINE__);
  std::vector<mat::Vertex_t> vertices;
  vertices.reserve(points.size() + 1);
  for (const MapPoint& p : points) vertices.push_back({static_cast<double>(p.lon), static_cast<double>(p.lat)});
  AddClosedContour(std::move(vertices));
}

}  // namespace geo
