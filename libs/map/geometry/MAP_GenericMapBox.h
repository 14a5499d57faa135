#pragma once
// A box on the map that may be turned: four corners (x = longitude, y =
// latitude, semicircles, as doubles), the angle the box is turned by
// (degrees, in [0, 360)) and whether it crosses longitude 180 degrees. The
// corners are kept in a canonical order: bottom is the southern-most, top
// the northern-most corner; left and right are the western and eastern
// corners (for a box across 180 degrees left holds the larger longitude).

#include "geo/GEO_Box.h"
#include "map/geometry/MAP_DoublePoint.h"

namespace map {

class GenericMapBox_t {
 public:
  // Empty, every corner (0, 0), angle 0, not wrapped.
  GenericMapBox_t() = default;
  // The box's four corners, angle 0; wrapped when its east longitude is
  // less than its west longitude. An empty box throws glo::OutOfRange_t.
  explicit GenericMapBox_t(const geo::Box_t& box);
  // The corners in any order, the angle and the wrapped flag; the corners
  // are sorted into their roles. An angle that is not finite throws
  // glo::OutOfRange_t.
  GenericMapBox_t(const DoublePoint_t& a, const DoublePoint_t& b, const DoublePoint_t& c, const DoublePoint_t& d,
                  double angle, bool wrapped);
  GenericMapBox_t(const GenericMapBox_t&) = default;
  GenericMapBox_t& operator=(const GenericMapBox_t&) = default;
  virtual ~GenericMapBox_t() = default;

  bool IsEmpty() const { return m_empty; }
  bool IsWrapped() const { return m_wrapped; }

  // Every accessor from here to GetCenter throws glo::OutOfRange_t on the
  // empty box.
  const DoublePoint_t& GetTop() const;
  const DoublePoint_t& GetBottom() const;
  const DoublePoint_t& GetLeft() const;
  const DoublePoint_t& GetRight() const;
  double GetAngle() const;
  // Of a box made from a north-up geo::Box_t that does not cross 180
  // degrees these are its compass corners; they are the same corners as
  // top, bottom, right and left.
  const DoublePoint_t& GetNorthEast() const { return GetTop(); }
  const DoublePoint_t& GetSouthWest() const { return GetBottom(); }
  const DoublePoint_t& GetSouthEast() const { return GetRight(); }
  const DoublePoint_t& GetNorthWest() const { return GetLeft(); }
  // Top latitude minus bottom latitude.
  virtual double GetHeight() const;
  // East from the left corner to the right corner, modulo 2^32.
  double GetWidth() const;
  // Halfway along the width (wrapped into the 32-bit longitudes) and
  // halfway up the height.
  DoublePoint_t GetCenter() const;

  // The border counts as inside; an empty box contains and meets nothing.
  bool ContainsPoint(const DoublePoint_t& p) const;
  // Whether the segment pq has a point in the box.
  bool IntersectsSegment(const DoublePoint_t& p, const DoublePoint_t& q) const;

 private:
  void RequireNotEmpty(unsigned line) const;
  void Normalize();
  void OrderCorners();
  // Moves what lies west of the left corner one world east, so that a box
  // across 180 degrees can be tested in plain coordinates.
  DoublePoint_t Unwrapped(const DoublePoint_t& p) const;
  GenericMapBox_t UnwrappedCopy() const;

  bool m_empty = true;
  DoublePoint_t m_bottom;
  DoublePoint_t m_left;
  DoublePoint_t m_top;
  DoublePoint_t m_right;
  double m_angle = 0.0;
  bool m_wrapped = false;
};

}  // namespace map
