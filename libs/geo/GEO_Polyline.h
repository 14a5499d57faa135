#pragma once
// Sequences of positions: route link paths, tracks, avoidance lines, region
// outlines and drawn arcs.

#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"

namespace geo {

class Polyline_t {
 public:
  using Points_t = std::vector<Position_t>;

  Polyline_t() = default;
  Polyline_t(const Polyline_t&) = default;
  Polyline_t& operator=(const Polyline_t&) = default;
  // Declared because the copies are: without them a moved polyline would be
  // copied, and tracks hand over polylines of a million points.
  Polyline_t(Polyline_t&&) noexcept = default;
  Polyline_t& operator=(Polyline_t&&) noexcept = default;
  // The arc of a circle: n points (n > 1, else glo::Assert_t) running
  // clockwise from the start bearing to the end bearing (degrees); equal
  // bearings give a full circle whose last point repeats the first. A circle
  // of radius 0 gives no points. The points carry no altitude.
  Polyline_t(const Circle_t& circle, unsigned n, double startBearing, double endBearing);
  virtual ~Polyline_t() = default;

  // Inserts [first, last) before the position, unfiltered.
  virtual void Insert(Points_t::iterator where, Points_t::const_iterator first, Points_t::const_iterator last);
  virtual void Append(const Position_t& point);
  // Appends every point of the other polyline in order (without emptying
  // this one first).
  virtual void AppendAll(const Polyline_t& other);

  const Points_t& GetPoints() const { return m_points; }
  // Direct access to the list; edits made here bypass any filtering.
  Points_t& GetPoints() { return m_points; }
  std::size_t Size() const { return m_points.size(); }
  bool IsEmpty() const { return m_points.empty(); }

 private:
  Points_t m_points;
};

// A polyline that drops points closer than a minimum distance (a chord, in
// metres) to the last point kept, while the newest point always follows the
// newest position. Used while a line is being recorded.
class FilteredPolyline_t : public Polyline_t {
 public:
  explicit FilteredPolyline_t(double minimumDistance) : m_minimumDistance(minimumDistance) {}

  // AppendAll of the base runs every point through this.
  void Append(const Position_t& point) override;

 private:
  double m_minimumDistance;
  Position_t m_lastKept;
  // The unit vector of the last kept point, which starts as (0, 0): its
  // vector is (1, 0, 0). A zero vector here would make a line that starts
  // at (0, 0) measure its first chord from the centre of the Earth.
  double m_lastKeptVector[3] = {1.0, 0.0, 0.0};
};

}  // namespace geo
