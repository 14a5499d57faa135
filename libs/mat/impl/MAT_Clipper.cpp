/*
 * Runs set operations on polygon regions through the Clipper library. Clip translates the
 * operation, snaps both operands to integer coordinates with ToPaths and ToGrid, lets Clipper
 * build a tree of nested contours, and has Collect flatten that tree back into a list in doubles.
 * The hole flags of the input are not passed on: the even-odd rule works out from the outlines
 * alone what is solid.
 */
#include "mat/impl/MAT_Clipper.h"

#include <clipper.hpp>

#include <cmath>

#include "glo/GLO_Exception.h"

namespace mat::impl {
namespace {

// Clipper's own limit for exact arithmetic on 64-bit coordinates.
constexpr double kGridLimit = 4611686018427387903.0;  // 2^62 - 1

// Rounds halves away from zero: at scale 100, 1.234 becomes 123 and comes back from Collect as
// 1.23.
ClipperLib::cInt ToGrid(double value, double gridScale) {
  const double scaled = std::round(value * gridScale);
  // As a double the limit rounds up to 2^62 itself, so the test must be >= to keep that value out.
  // NaN and infinity have to be stopped here too, because casting them to an integer is undefined.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= kGridLimit) {
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
  return static_cast<ClipperLib::cInt>(scaled);
}

ClipperLib::Paths ToPaths(const std::vector<Contour_t>& contours, double gridScale) {
  ClipperLib::Paths paths;
  paths.reserve(contours.size());
  for (const Contour_t& contour : contours) {
    ClipperLib::Path path;
    path.reserve(contour.vertices.size());
    for (const Vertex_t& v : contour.vertices) {
      path.emplace_back(ToGrid(v.x, gridScale), ToGrid(v.y, gridScale));
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

// The root node carries no contour of its own, so only children are emitted. Writing a child
// before descending into it puts an outer contour ahead of its holes, and a hole ahead of its
// islands.
void Collect(const ClipperLib::PolyNode& node, double gridScale, std::vector<Contour_t>& out) {
  for (const ClipperLib::PolyNode* child : node.Childs) {
    if (child->IsOpen()) continue;
    Contour_t contour;
    contour.hole = child->IsHole();
    contour.vertices.reserve(child->Contour.size());
    for (const ClipperLib::IntPoint& p : child->Contour) {
      contour.vertices.push_back(
          {static_cast<double>(p.X) / gridScale, static_cast<double>(p.Y) / gridScale});
    }
    out.push_back(std::move(contour));
    Collect(*child, gridScale, out);
  }
}

ClipperLib::ClipType ToClipType(ClipOp_t op) {
  switch (op) {
    case ClipOp_t::kDifference:
      return ClipperLib::ctDifference;
    case ClipOp_t::kIntersection:
      return ClipperLib::ctIntersection;
    case ClipOp_t::kUnion:
      return ClipperLib::ctUnion;
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

}  // namespace

std::vector<Contour_t> Clip(const std::vector<Contour_t>& subject, const std::vector<Contour_t>& clip,
                            ClipOp_t op, double gridScale) {
  const ClipperLib::ClipType clipType = ToClipType(op);
  const ClipperLib::Paths subjectPaths = ToPaths(subject, gridScale);
  const ClipperLib::Paths clipPaths = ToPaths(clip, gridScale);
  // With no edge at all the clipper reports a failure; every operation of
  // two empty regions is empty.
  if (subjectPaths.empty() && clipPaths.empty()) return {};

  ClipperLib::PolyTree tree;
  try {
    ClipperLib::Clipper clipper;
    // Degenerate contours (fewer than three distinct vertices) are refused by
    // Clipper and simply take no part in the result.
    clipper.AddPaths(subjectPaths, ClipperLib::ptSubject, true);
    clipper.AddPaths(clipPaths, ClipperLib::ptClip, true);
    // A false return has no Clipper exception behind it, so it is turned into one here; the
    // handler below catches Clipper's own type only.
    if (!clipper.Execute(clipType, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
      throw glo::Exception_t(__FILE__, __LINE__, std::wstring(L"Polygon clipping failed."));
    }
  } catch (const ClipperLib::clipperException& e) {
    throw glo::Exception_t(__FILE__, __LINE__, std::string("Polygon clipping failed."), e.what());
  }

  std::vector<Contour_t> result;
  Collect(tree, gridScale, result);
  return result;
}

}  // namespace mat::impl
