/*
 * Turns boxes, polylines and clip results into contours held by the RegionBase_t base, and derives
 * bounds and closed polylines from them again. The constructors taking a box or a polyline get the
 * bounds from their argument and mark them fresh; a clip result is marked stale, and GetBounds
 * recomputes it on demand through UpdateBounds. In the constructors, an east edge below the west
 * edge is the sign that an area crosses the antimeridian.
 */
#include "geo/GEO_Region.h"

#include <algorithm>
#include <cmath>

namespace geo {
namespace {

constexpr double kTurn = 4294967296.0;  // 2^32 semicircles

const Region_t& WorldRegion() {
  // Built once, on first use from any thread.
  static const Region_t world(Box_t(kMaxLatitude, kMinLatitude, kMaxLongitude, kMinLongitude));
  return world;
}

// Keeps the low 32 bits of the truncated value, so an x one past the largest longitude wraps
// around: 2147483648 becomes -2147483648.
std::int32_t TruncateToLongitude(double x) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::trunc(x)))));
}

}  // namespace

Region_t::Region_t(const Box_t& box) : m_bounds(box) {
  if (!box.IsEmpty()) {
    const double north = box.GetNorth(), south = box.GetSouth();
    const double east = box.GetEast(), west = box.GetWest();
    if (box.GetEast() >= box.GetWest()) {
      AddContour({{east, north}, {east, south}, {west, south}, {west, north}});
    } else {
      const double minimum = kMinLongitude, maximum = kMaxLongitude;
      AddContour({{east, north}, {east, south}, {minimum, south}, {minimum, north}});
      AddContour({{maximum, north}, {maximum, south}, {west, south}, {west, north}});
    }
  }
  MarkBoundsFresh();
}

Region_t::Region_t(const Polyline_t& polyline) : m_bounds(polyline) {
  const auto& points = polyline.GetPoints();
  glo::Assert(!points.empty(), "GEO_Region", __LINE__);
  std::vector<mat::Vertex_t> vertices;
  vertices.reserve(points.size() + 1);
  for (const Position_t& p : points) {
    vertices.push_back({static_cast<double>(p.GetLongitude()), static_cast<double>(p.GetLatitude())});
  }
  if (m_bounds.IsEmpty() || m_bounds.GetEast() >= m_bounds.GetWest()) {
    AddClosedContour(std::move(vertices));
  } else {
    // Across the antimeridian: one copy unrolled eastward past +180 degrees,
    // one westward past -180 degrees, both cut back to the world.
    const double west = m_bounds.GetWest();
    const double east = m_bounds.GetEast();
    std::vector<mat::Vertex_t> eastward = vertices;
    // With west at 170 and east at -170 degrees, a vertex at -170 moves to 190 here and the cut
    // leaves 170 to 180; in the other copy a vertex at 170 moves to -190 and the cut leaves -180
    // to -170.
    for (mat::Vertex_t& v : eastward) {
      if (v.x < west) v.x += kTurn;
    }
    std::vector<mat::Vertex_t> westward = std::move(vertices);
    for (mat::Vertex_t& v : westward) {
      if (v.x > east) v.x -= kTurn;
    }
    AddClosedContour(std::move(eastward));
    AddClosedContour(std::move(westward));
    Intersect(WorldRegion());
  }
  MarkBoundsFresh();
}

Region_t::Region_t(const Region_t& a, const Region_t& b, mat::ClipOp_t op) : RegionBase_t(a, b, op) {
  MarkBoundsStale();
}

Region_t::Region_t(const Region_t& other) : glo::RefCounter_t(other), RegionBase_t(other) {
  if (!other.IsBoundsStale()) m_bounds = other.m_bounds;
}

Region_t& Region_t::operator=(const Region_t& other) {
  if (this != &other) {
    // Only the geometry base is assigned. The RefCounter_t part is left alone, because the
    // pointers holding this object do not change with its contents.
    RegionBase_t::operator=(other);
    if (!other.IsBoundsStale()) m_bounds = other.m_bounds;
  }
  return *this;
}

void Region_t::AddClosedContour(std::vector<mat::Vertex_t> vertices) {
  if (!vertices.empty()) vertices.push_back(vertices.front());
  AddContour(vertices);
}

void Region_t::UpdateBounds() {
  Box_t bounds;
  for (const mat::Contour_t& contour : GetContours()) {
    mat::Vertex_t hi, lo;
    // A contour without an extent adds nothing; if no contour has one, the bounds become the empty
    // box.
    if (!mat::GetExtent(contour.vertices, hi, lo)) continue;
    const Position_t northEast(static_cast<std::int32_t>(std::trunc(hi.y)), TruncateToLongitude(hi.x));
    const Position_t southWest(static_cast<std::int32_t>(std::trunc(lo.y)), TruncateToLongitude(lo.x));
    bounds.Extend(Box_t(northEast, southWest));
  }
  m_bounds = bounds;
  MarkBoundsFresh();
}

const Box_t& Region_t::GetBounds() {
  if (IsBoundsStale()) UpdateBounds();
  return m_bounds;
}

std::unique_ptr<glo::PointerVector_t<Polyline_t>> Region_t::ToPolylines() const {
  auto lines = std::make_unique<glo::PointerVector_t<Polyline_t>>();
  for (const mat::Contour_t& contour : GetContours()) {
    auto line = std::make_unique<Polyline_t>();
    for (const mat::Vertex_t& v : contour.vertices) {
      // Clamped while still a double, since converting a value outside the 32-bit range to an
      // integer is undefined.
      const double y = std::clamp(v.y, static_cast<double>(kMinLatitude), static_cast<double>(kMaxLatitude));
      const double x = std::clamp(v.x, static_cast<double>(kMinLongitude), static_cast<double>(kMaxLongitude));
      line->Append(Position_t(static_cast<std::int32_t>(std::trunc(y)), static_cast<std::int32_t>(std::trunc(x))));
    }
    if (!line->IsEmpty()) {
      // A copy, because Append may grow the list and move the element a reference would point to.
      const Position_t first = line->GetPoints().front();
      line->Append(first);
    }
    lines->PushBack(line.release());
  }
  return lines;
}

}  // namespace geo
