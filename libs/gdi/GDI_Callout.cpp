/*
 * Places a text callout near an anchor point and builds the outline of its box with a pointed
 * wedge. FindCalloutPlacement moves the box round the anchor on an ellipse and takes the first
 * free position. Its result, with the same anchor, goes to BuildCalloutOutline, which picks the
 * side facing the anchor, finds the wedge base on it and lists points and arcs in drawing order.
 * Both use one angle, theta, which points from the box towards the anchor with y growing
 * downwards.
 */
#include "gdi/GDI_Callout.h"
#include "gdi/impl/GDI_Constants.h"

#include <algorithm>
#include <cmath>

namespace gdi {
namespace {

constexpr double kTwoPi = 2.0 * kPi;
constexpr double kStep = 0.15;
// Half the wedge's opening in radians, measured at the anchor.
constexpr double kHalfWedge = 0.12;

enum Side_t { kTop, kRight, kBottom, kLeft };

// Callers divide by the result, so values near zero are pushed out to 1e-12 with their sign kept.
double SafeTan(double a) {
  const double t = std::tan(a);
  if (std::fabs(t) < 1e-12) return t < 0 ? -1e-12 : 1e-12;
  return t;
}

bool Overlaps(const Rect_t& a, const Rect_t& b) {
  Rect_t overlap;
  return Rect_t::Intersect(a, b, overlap);
}

}  // namespace

bool FindCalloutPlacement(const Point_t& anchor, const Size_t& textSize, const Rect_t& bounds,
                          const std::vector<Rect_t>& occupied, int gap, CalloutPlacement_t& out) {
  // Half axes of the ellipse: a 40 by 20 text gives a = 49 and b = 39.
  const double a = textSize.width / 2.0 + 25 + 4;
  const double b = textSize.height / 2.0 + 25 + 4;
  const double start = 45.0 / kDegreesPerRadian;
  for (int i = 0;; ++i) {
    const double step = start + i * kStep;
    // Ends before a full turn so that the starting angle is not tried twice; this gives 42
    // candidates.
    if (step >= start + kTwoPi) break;
    double theta = step;
    while (theta > kTwoPi) theta -= kTwoPi;
    const double k = SafeTan(theta);
    // Height of the ellipse point in direction theta, where x = v / k. The root is never negative,
    // so the sign is restored below for the half turn above pi.
    double v = 1.0 / std::sqrt(1.0 / (k * k * a * a) + 1.0 / (b * b));
    if (theta > kPi && theta < kTwoPi) v = -v;
    const double cx = anchor.x - v / k;
    const double cy = anchor.y - v;
    const Rect_t box(float(cx - textSize.width / 2.0 - 4), float(cy - textSize.height / 2.0 - 4),
                     textSize.width + 8, textSize.height + 8);
    if (!Rect_t::ContainsStrictly(bounds, box)) continue;
    if (std::any_of(occupied.begin(), occupied.end(),
                    [&](const Rect_t& r) { return Overlaps(r, box); })) {
      continue;
    }
    out.theta = theta;
    out.box = box;
    out.tip = anchor;
    if (gap != 0) {
      // Moves the tip gap units from the anchor towards the box: a gap of 10 at 45 degrees shifts
      // it by about 7.07 in x and in y.
      double ty = std::sqrt(double(gap) * gap / (1.0 / (k * k) + 1.0));
      if (theta > kPi && theta < kTwoPi) ty = -ty;
      out.tip = Point_t(float(anchor.x - ty / k), float(anchor.y - ty));
    }
    return true;
  }
  // out has not been touched when no candidate fits.
  return false;
}

std::vector<CalloutPathItem_t> BuildCalloutOutline(const CalloutPlacement_t& placement,
                                                   const Point_t& anchor, float cornerRadius) {
  const double left = placement.box.x, top = placement.box.y;
  const double right = placement.box.Right(), bottom = placement.box.Bottom();
  // Limited to half the box, so that opposite corner arcs cannot overlap.
  const double r = std::max(0.0, std::min<double>({cornerRadius, placement.box.width / 2.0,
                                                   placement.box.height / 2.0}));
  const double theta = placement.theta;
  const double ax = anchor.x, ay = anchor.y;
  const double t1 = SafeTan(theta - kHalfWedge), t2 = SafeTan(theta + kHalfWedge);

  // The side that faces the anchor.
  Side_t side;
  bool onVertical = false;
  if (std::fabs(std::tan(theta)) < 0.4) {
    const Side_t vs = (theta >= kPi / 2 && theta < 3 * kPi / 2) ? kLeft : kRight;
    const double xs = vs == kLeft ? left : right;
    const double k1 = t1 * (xs - ax), k2 = t2 * (xs - ax);
    // The ray with the smaller vertical offset decides. If the anchor lies below the box, even
    // that ray must climb to the bottom edge before a vertical side is used: with the edge 10
    // above, an offset of -12 will do and -8 will not.
    const double k = std::fabs(k1) < std::fabs(k2) ? k1 : k2;
    if ((ay >= top && ay <= bottom) || (k < 0 && std::fabs(k) >= std::fabs(bottom - ay)) ||
        (k >= 0 && k >= std::fabs(top - ay))) {
      side = vs;
      onVertical = true;
    }
  }
  if (!onVertical) side = (theta >= 0 && theta < kPi) ? kBottom : kTop;

  // Base points where the two rays cross the side's line.
  Point_t p1, p2;
  if (onVertical) {
    const double xs = side == kLeft ? left : right;
    p1 = Point_t(float(xs), float(t1 * (xs - ax) + ay));
    p2 = Point_t(float(xs), float(t2 * (xs - ax) + ay));
  } else {
    const double ys = side == kTop ? top : bottom;
    p1 = Point_t(float((ys - ay) / t1 + ax), float(ys));
    p2 = Point_t(float((ys - ay) / t2 + ax), float(ys));
  }

  bool omitArc[4] = {false, false, false, false};  // top-left, top-right, bottom-right, bottom-left
  // Moves both base points together, which keeps the wedge's width: 5 and 20 limited to 10..50
  // become 10 and 25. The upper limit is applied last and wins if the base is too long.
  auto shiftWithin = [](float& a, float& b, double lo, double hi) {
    float shift = 0;
    const float low = std::min(a, b);
    if (low < lo) shift = float(lo - low);
    const float high = std::max(a, b) + shift;
    if (high > hi) shift -= float(high - hi);
    a += shift;
    b += shift;
  };
  if (onVertical) {
    shiftWithin(p1.y, p2.y, top + r, bottom - r);
  } else {
    // Carries a base point round the corner to where its ray meets the vertical side, and drops
    // that corner's arc because the wedge now covers it.
    auto wrap = [&](Point_t& p, double t, bool toLeft) {
      const double xs = toLeft ? left : right;
      p = Point_t(float(xs), float(t * (xs - ax) + ay));
      if (side == kTop) omitArc[toLeft ? 0 : 1] = true;
      else omitArc[toLeft ? 3 : 2] = true;
    };
    if (p1.x < left) {
      wrap(p1, t1, true);
    } else if (p2.x < left) {
      wrap(p2, t2, true);
    } else if (p1.x > right) {
      wrap(p1, t1, false);
    } else if (p2.x > right) {
      wrap(p2, t2, false);
    } else {
      shiftWithin(p1.x, p2.x, left + r, right - r);
    }
  }

  // Order the base along the path: top left to right, right downwards,
  // bottom right to left, left upwards. A point wrapped onto a vertical side
  // lies on that side's line, so it sorts to the end it wrapped round.
  auto along = [&](const Point_t& p) -> double {
    switch (side) {
      case kTop: return p.x;
      case kRight: return p.y;
      case kBottom: return -p.x;
      default: return -p.y;
    }
  };
  // Without this the wedge's edges could be entered from the wrong end and cross each other.
  if (along(p2) < along(p1)) std::swap(p1, p2);

  std::vector<CalloutPathItem_t> items;
  auto point = [&](const Point_t& p) {
    CalloutPathItem_t it;
    it.kind = CalloutPathItem_t::kPoint;
    it.point = p;
    items.push_back(it);
  };
  auto arc = [&](int corner, double cx, double cy, double a0) {
    if (omitArc[corner]) return;
    // With no radius the arc's centre is the corner itself, so a single point replaces it.
    if (r <= 0) {
      point(Point_t(float(cx), float(cy)));
      return;
    }
    CalloutPathItem_t it;
    it.kind = CalloutPathItem_t::kArc;
    it.centre = Point_t(float(cx), float(cy));
    it.radius = float(r);
    it.startAngle = a0;
    it.endAngle = a0 + kPi / 2;
    items.push_back(it);
  };
  auto wedge = [&](Side_t s) {
    if (s != side) return;
    point(p1);
    point(placement.tip);
    point(p2);
  };
  // Clockwise from the left end of the top-left arc. Each wedge call stands between the two
  // corners of its side, and only the chosen side adds points.
  arc(0, left + r, top + r, kPi);
  wedge(kTop);
  arc(1, right - r, top + r, 3 * kPi / 2);
  wedge(kRight);
  arc(2, right - r, bottom - r, 0);
  wedge(kBottom);
  arc(3, left + r, bottom - r, kPi / 2);
  wedge(kLeft);
  return items;
}

}  // namespace gdi
