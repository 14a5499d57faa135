#pragma once
// Water areas of one bin, closed along the bin's edges.
//
// Every shoreline segment separates water from land (level 1 separates the
// sea from land, 2 land from a lake, 3 a lake from an island, 4 an island
// from a pond), so the water of a bin is bounded by all its segments and
// the stretches of the bin's edge whose level is even. Walking the edge
// counter-clockwise from the south-west corner, whose level the bin gives,
// the level changes at every segment end; a water piece is traced along the
// edge, into the segment that ends its stretch, out at the segment's other
// end, and on along the edge, until it closes. Segments inside the bin are
// rings of their own: water pieces (lakes, ponds) or holes (islands), which
// join the piece around them through a zero-width slit, so every area is
// one ring. Pieces come out counter-clockwise, holes clockwise.

#include <array>
#include <vector>

#include "GshhgFile.h"

namespace demomap {

struct Point_t {
  double lon, lat;  // degrees; longitudes as the bin has them (0 .. 360)
};
using Ring_t = std::vector<Point_t>;  // closed implicitly

struct WaterPiece_t {
  int level;  // 0 the sea, 2 or 4 a lake or pond
  Ring_t ring;
};

// GshhgError_t when the bin's segments do not meet its edge where the data
// says.
std::vector<WaterPiece_t> BinWater(const GshhgFile_t& file, std::size_t bin);

// The levels at the corners (south-west, south-east, north-east,
// north-west) as the walk along the edge finds them from the south-west
// corner's: they agree with the bin's own when the file is read right.
std::array<int, 4> WalkedCornerLevels(const GshhgFile_t& file, std::size_t bin);

// The open lines of the bin's segments of these levels (all but level 6).
std::vector<Ring_t> BinLines(const GshhgFile_t& file, std::size_t bin, bool withLevel(int));

// Twice the signed planar area, in square degrees.
double SignedArea2(const Ring_t& ring);
// Even-odd test.
bool Contains(const Ring_t& ring, const Point_t& p);

}  // namespace demomap
