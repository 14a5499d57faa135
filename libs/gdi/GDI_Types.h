#pragma once
// Float pixel geometry (x to the right, y downwards) and 32-bit ARGB colours:
// the small values that cross the drawing interface. Header only, so other
// libraries (the polygon layer hands its contours over as point buffers) can
// use them without linking the drawing code.

#include <cstdint>
#include <vector>

namespace gdi {

struct Point_t {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Point_t() = default;
  constexpr Point_t(float px, float py) : x(px), y(py) {}
  friend constexpr bool operator==(const Point_t&, const Point_t&) = default;
};

struct Size_t {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size_t() = default;
  constexpr Size_t(float w, float h) : width(w), height(h) {}
  friend constexpr bool operator==(const Size_t&, const Size_t&) = default;
};

struct Rect_t {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect_t() = default;
  constexpr Rect_t(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
  friend constexpr bool operator==(const Rect_t&, const Rect_t&) = default;

  constexpr float Right() const { return x + width; }
  constexpr float Bottom() const { return y + height; }

  // Left and top edges inside, right and bottom edges outside.
  static constexpr bool Contains(const Rect_t& r, const Point_t& p) {
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
  }
  // Every edge of the inner rectangle strictly inside the outer one.
  static constexpr bool ContainsStrictly(const Rect_t& outer, const Rect_t& inner) {
    return outer.x < inner.x && outer.y < inner.y && outer.Right() > inner.Right() &&
           outer.Bottom() > inner.Bottom();
  }
  // Writes the overlap (which may have zero or negative extent) and tells
  // whether it has an area: both extents above the single-precision epsilon.
  static constexpr bool Intersect(const Rect_t& a, const Rect_t& b, Rect_t& out) {
    const float left = a.x > b.x ? a.x : b.x;
    const float top = a.y > b.y ? a.y : b.y;
    const float right = a.Right() < b.Right() ? a.Right() : b.Right();
    const float bottom = a.Bottom() < b.Bottom() ? a.Bottom() : b.Bottom();
    out = Rect_t(left, top, right - left, bottom - top);
    constexpr float kEpsilon = 1.1920929e-7f;
    return out.width > kEpsilon && out.height > kEpsilon;
  }
};

// 0xAARRGGBB: alpha in the top byte, then red, green, blue.
class Color_t {
 public:
  constexpr Color_t() = default;
  constexpr Color_t(std::uint32_t argb) : m_argb(argb) {}  // NOLINT: colours convert from words
  // The colour's red, green and blue with another alpha.
  constexpr Color_t(const Color_t& colour, std::uint8_t alpha)
      : m_argb((colour.m_argb & 0x00FFFFFFu) | (std::uint32_t(alpha) << 24)) {}
  // With invert set, alpha becomes 255 minus alpha.
  constexpr Color_t(std::uint32_t argb, bool invert)
      : m_argb(invert ? ((argb & 0x00FFFFFFu) | ((255u - (argb >> 24)) << 24)) : argb) {}

  constexpr std::uint32_t GetValue() const { return m_argb; }
  constexpr std::uint8_t GetA() const { return std::uint8_t(m_argb >> 24); }
  constexpr std::uint8_t GetR() const { return std::uint8_t(m_argb >> 16); }
  constexpr std::uint8_t GetG() const { return std::uint8_t(m_argb >> 8); }
  constexpr std::uint8_t GetB() const { return std::uint8_t(m_argb); }
  friend constexpr bool operator==(const Color_t&, const Color_t&) = default;

 private:
  std::uint32_t m_argb = 0;
};

// One polyline or polygon ring.
using PointBuffer_t = std::vector<Point_t>;
// Several polylines or rings; owns its buffers.
using PointBufferList_t = std::vector<PointBuffer_t>;

}  // namespace gdi
