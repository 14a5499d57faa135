#pragma once
// Projection of lines and areas that may cross the seam, shared by both
// projectors through their converters (anything with MapToScreen (latitude,
// longitude) and ExtentToPixelOffset (extent)).
//
// Shapes whose bounds hold the seam take the split path: each point is
// moved by d, the longitude from the shape's centre to the view's centre, so
// that it projects next to the view centre without a break; the shift (the
// screen vector of d, always eastwards) then puts it back, west of the
// centre, and a second copy follows one world to the east.

#include <cstdint>
#include <optional>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_AutoPtr.h"
#include "map/geometry/MAP_Clipping.h"
#include "map/geometry/MAP_Extent.h"
#include "map/geometry/MAP_MapLine.h"
#include "map/geometry/MAP_PointBuffers.h"
#include "mat/MAT_Polygon.h"

namespace map::impl {

inline std::int32_t WrapAddLongitude(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Bounds hold the seam when going east from their west edge reaches the
// seam before (or at) their east edge; empty bounds never do.
inline bool HoldsSeam(const geo::Box_t& bounds, std::int32_t seam) { return bounds.ContainsLongitude(seam); }

// The longitudes a box is drawn between without a split: a box as wide as
// the world is the world band, from the seam east to the semicircle west of
// it; moved by the split, its two edges (one semicircle apart) would fall on
// one meridian and it would have no width.
struct BoxEdges_t {
  std::int32_t east;
  std::int32_t west;
};
inline std::optional<BoxEdges_t> UnsplitEdges(const geo::Box_t& bounds, std::int32_t seam) {
  if (bounds.Width() == 0xFFFFFFFFu) return BoxEdges_t{WrapAddLongitude(seam, -1), seam};
  if (HoldsSeam(bounds, seam)) return std::nullopt;
  return BoxEdges_t{bounds.GetEast(), bounds.GetWest()};
}

class SeamSplit_t {
 public:
  template <class Converter>
  SeamSplit_t(const Converter& converter, std::int32_t viewCentreLongitude, std::int32_t shapeCentreLongitude)
      : m_d(static_cast<std::uint32_t>(viewCentreLongitude) - static_cast<std::uint32_t>(shapeCentreLongitude)),
        m_shift(converter.ExtentToPixelOffset(Extent_t{0, m_d})),
        m_world(converter.ExtentToPixelOffset(Extent_t{0, 0xFFFFFFFFu})) {}

  std::int32_t Move(std::int32_t longitude) const { return WrapAddLongitude(longitude, static_cast<std::int32_t>(m_d)); }
  gdi::Point_t First(const gdi::Point_t& q) const { return {q.x - m_shift.x, q.y - m_shift.y}; }
  gdi::Point_t Second(const gdi::Point_t& q) const {
    return {q.x - m_shift.x + m_world.x, q.y - m_shift.y + m_world.y};
  }
  const gdi::Point_t& GetShift() const { return m_shift; }
  const gdi::Point_t& GetWorld() const { return m_world; }

 private:
  std::uint32_t m_d;
  gdi::Point_t m_shift;
  gdi::Point_t m_world;
};

// Unites a part into an area; the first part is taken as it is.
inline void UniteInto(mat::Polygon_t& area, const mat::Polygon_t& part) {
  if (area.IsEmpty()) {
    area = part;
  } else {
    area = area | part;
  }
}

template <class Converter>
void ProjectLinePoints(const Converter& converter, std::int32_t viewCentreLongitude, std::int32_t seam,
                       const MapLineView_t& line, gdi::PointBufferList_t& out) {
  const std::size_t n = line.points.size();
  // Only the longitudes decide the seam and the move, so the latitudes of
  // the line's corners (outside data) are not needed here.
  const geo::Box_t bounds(0, 0, line.northEast.lon, line.southWest.lon);
  if (!HoldsSeam(bounds, seam)) {
    Resize(out, 1, n);
    gdi::Point_t* points = out[0].data();
    for (std::size_t i = 0; i < n; ++i) points[i] = converter.MapToScreen(line.points[i].lat, line.points[i].lon);
    return;
  }
  const SeamSplit_t split(converter, viewCentreLongitude, bounds.GetCenter().GetLongitude());
  Resize(out, 2, n);
  gdi::Point_t* first = out[0].data();
  gdi::Point_t* second = out[1].data();
  for (std::size_t i = 0; i < n; ++i) {
    const gdi::Point_t q = converter.MapToScreen(line.points[i].lat, split.Move(line.points[i].lon));
    first[i] = split.First(q);
    second[i] = split.Second(q);
  }
}

template <class Converter>
void ProjectPolylineClipped(const Converter& converter, std::int32_t viewCentreLongitude, std::int32_t seam,
                            const gdi::Rect_t& screen, const geo::Polyline_t& polyline, const geo::Box_t& bounds,
                            gdi::PointBufferList_t& out) {
  const geo::Polyline_t::Points_t& positions = polyline.GetPoints();
  gdi::PointBuffer_t projected(positions.size());
  if (!HoldsSeam(bounds, seam)) {
    for (std::size_t i = 0; i < positions.size(); ++i) projected[i] = converter.MapToScreen(positions[i]);
    ClipPolyline(screen, projected, out);
    return;
  }
  const SeamSplit_t split(converter, viewCentreLongitude, bounds.GetCenter().GetLongitude());
  gdi::PointBuffer_t second(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const geo::Position_t& p = positions[i];
    const gdi::Point_t q = converter.MapToScreen(p.GetLatitude(), split.Move(p.GetLongitude()));
    projected[i] = split.First(q);
    second[i] = split.Second(q);
  }
  ClipPolyline(screen, projected, out);
  ClipPolyline(screen, second, out);
}

template <class Converter>
glo::AutoPtr_t<mat::Polygon_t> ProjectRegionContours(const Converter& converter, std::int32_t viewCentreLongitude,
                                                     std::int32_t seam, geo::Region_t& region) {
  glo::AutoPtr_t<mat::Polygon_t> area(new mat::Polygon_t);
  const geo::Box_t& bounds = region.GetBounds();
  std::optional<SeamSplit_t> split;
  if (HoldsSeam(bounds, seam)) split.emplace(converter, viewCentreLongitude, bounds.GetCenter().GetLongitude());
  std::vector<mat::PointF_t> first, second;
  const auto contours = region.ToPolylines();
  for (const geo::Polyline_t* contour : *contours) {
    if (contour->IsEmpty()) continue;
    first.clear();
    second.clear();
    for (const geo::Position_t& p : contour->GetPoints()) {
      if (!split) {
        const gdi::Point_t q = converter.MapToScreen(p);
        first.push_back({q.x, q.y});
        continue;
      }
      const gdi::Point_t q = converter.MapToScreen(p.GetLatitude(), split->Move(p.GetLongitude()));
      const gdi::Point_t a = split->First(q);
      const gdi::Point_t b = split->Second(q);
      first.push_back({a.x, a.y});
      second.push_back({b.x, b.y});
    }
    UniteInto(*area, mat::Polygon_t(first, false));
    if (split) UniteInto(*area, mat::Polygon_t(second, false));
  }
  return area;
}

}  // namespace map::impl
