#pragma once
// A rectangle on the screen that may be turned: four float corners and the
// angle it is turned by (degrees, clockwise on screen, in [0, 360)). The
// corners are kept in a canonical order, so the accessors always name the
// highest, lowest, left-most and right-most corner.

#include "gdi/GDI_Types.h"
#include "mat/MAT_Polygon.h"

namespace map {

class GenericScreenBox_t {
 public:
  // Empty, every corner (0, 0), angle 0.
  GenericScreenBox_t() = default;
  // Top (x, y), right (x + width, y), bottom (x + width, y + height), left
  // (x, y + height); angle 0.
  explicit GenericScreenBox_t(const gdi::Rect_t& rect);
  // The corners in any order and the angle the box is turned by; they are
  // sorted into their roles. An angle that is not finite throws
  // glo::OutOfRange_t.
  GenericScreenBox_t(const gdi::Point_t& a, const gdi::Point_t& b, const gdi::Point_t& c, const gdi::Point_t& d,
                     double angle);

  bool IsEmpty() const { return m_empty; }

  // Every accessor from here to ToPolygon throws glo::OutOfRange_t on the
  // empty box.
  const gdi::Point_t& GetTop() const;
  const gdi::Point_t& GetBottom() const;
  const gdi::Point_t& GetLeft() const;
  const gdi::Point_t& GetRight() const;
  double GetAngle() const;
  gdi::Point_t GetCenter() const;
  float GetWidth() const;
  float GetHeight() const;
  gdi::Rect_t GetBoundingRect() const;
  // One contour: top, right, bottom, left, not rounded.
  mat::Polygon_t ToPolygon() const;

  void Translate(const gdi::Point_t& offset);
  // Turns the box clockwise about the pivot; turns below 0.0001 degrees
  // change nothing. A turn that is not finite throws glo::OutOfRange_t and
  // changes nothing.
  void Rotate(const gdi::Point_t& pivot, double delta);

  // The border counts as inside. An empty box contains and meets nothing.
  bool ContainsPoint(const gdi::Point_t& p) const;
  bool ContainsBox(const GenericScreenBox_t& other) const;
  bool Intersects(const GenericScreenBox_t& other) const;
  bool IntersectsRect(const gdi::Rect_t& rect) const { return Intersects(GenericScreenBox_t(rect)); }

 private:
  void RequireNotEmpty(unsigned line) const;
  void Reorder();

  bool m_empty = true;
  gdi::Point_t m_bottom;
  gdi::Point_t m_left;
  gdi::Point_t m_top;
  gdi::Point_t m_right;
  double m_angle = 0.0;
};

}  // namespace map
