#pragma once
// A polygon of one or more contours, each an outer boundary or a hole,
// combined by polygon clipping. The clipping itself runs on integers: every
// vertex is put on a fixed grid (see the grid scale below) before it is
// clipped, so results are exact and repeatable.

#include <cstdint>
#include <vector>

namespace mat {

struct Vertex_t {
  double x = 0.0;
  double y = 0.0;
};

// Operation codes of the clip; the values are the ones stored callers use.
enum class ClipOp_t : int {
  kDifference = 0,    // subject minus clip
  kIntersection = 1,  // subject and clip
  kUnion = 3,         // subject or clip
};

struct Contour_t {
  bool hole = false;
  // Closed implicitly: the last vertex connects to the first.
  std::vector<Vertex_t> vertices;
};

// The greatest and least x and y of a list of vertices; false (outputs left
// alone) when the list is empty.
bool GetExtent(const std::vector<Vertex_t>& vertices, Vertex_t& greatest, Vertex_t& least);

class RegionBase_t {
 public:
  // An empty polygon whose clip grid is the whole number (scale 1).
  RegionBase_t() = default;
  // The clip of a and b, on the grid of a.
  RegionBase_t(const RegionBase_t& a, const RegionBase_t& b, ClipOp_t op);
  RegionBase_t(const RegionBase_t&) = default;
  RegionBase_t& operator=(const RegionBase_t&) = default;
  ~RegionBase_t() = default;

  void Union(const RegionBase_t& other) { Clip(other, ClipOp_t::kUnion); }
  void Subtract(const RegionBase_t& other) { Clip(other, ClipOp_t::kDifference); }
  void Intersect(const RegionBase_t& other) { Clip(other, ClipOp_t::kIntersection); }

  // Appends an outer contour.
  void AddContour(const std::vector<Vertex_t>& vertices);

  // The greatest and least x and y over every vertex; false (outputs left
  // alone) when the polygon has no vertex.
  bool GetExtent(Vertex_t& greatest, Vertex_t& least) const;

  // Crossings test with a ray toward increasing x; see Contains below.
  bool Contains(double x, double y) const;

  // Both empty, or the same contours with the same hole flags and every
  // coordinate within 2^-52 of its counterpart.
  bool operator==(const RegionBase_t& other) const;
  bool operator!=(const RegionBase_t& other) const { return !(*this == other); }

  const std::vector<Contour_t>& GetContours() const { return m_contours; }
  bool IsEmpty() const { return m_contours.empty(); }
  bool HasHoles() const;

  // Units of the clip grid per unit of the coordinates: a vertex is clipped
  // as round(x * scale). Geographic regions use 1 (whole semicircles).
  double GetGridScale() const { return m_gridScale; }

  // Derived classes cache bounds; every change of the contours marks them
  // stale here, so no operation of the base can bypass a derived cache.
  bool IsBoundsStale() const { return m_boundsStale; }

 protected:
  explicit RegionBase_t(double gridScale) : m_gridScale(gridScale) {}
  void AddContourRecord(Contour_t contour);
  void MarkBoundsFresh() { m_boundsStale = false; }
  void MarkBoundsStale() { m_boundsStale = true; }
  void Clip(const RegionBase_t& other, ClipOp_t op);

 private:
  std::vector<Contour_t> m_contours;
  double m_gridScale = 1.0;
  bool m_boundsStale = true;
};

}  // namespace mat
