/*
 * Checks the polygon regions: boolean operations, point and rectangle tests, cached bounds,
 * rounding, conversion to point buffers, equality and extent. Most cases are built from a few
 * shapes, a square, a frame with a hole and a bow tie, whose areas can be worked out by hand. Area
 * and CountHoles reduce a result to numbers, so those checks do not depend on where a contour
 * starts or which way it runs. Raw_t lays down contours directly where a clip would reorder or
 * normalise them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "glo/GLO_Exception.h"
#include "mat/MAT_Polygon.h"

namespace {

using mat::ClipOp_t;
using mat::Polygon_t;
using mat::RegionBase_t;
using mat::Vertex_t;

// Area enclosed: outer contours count, holes take away.
double Area(const RegionBase_t& region) {
  // Shoelace formula per contour. The absolute value drops the orientation, so the hole flag alone
  // sets the sign: the frame gives 400 - 36 = 364. A contour that crosses itself would cancel out;
  // the raw bow tie sums to 0.
  double total = 0.0;
  for (const mat::Contour_t& c : region.GetContours()) {
    double twice = 0.0;
    for (std::size_t i = 0, n = c.vertices.size(); i < n; ++i) {
      const Vertex_t& a = c.vertices[i];
      const Vertex_t& b = c.vertices[(i + 1) % n];
      twice += a.x * b.y - b.x * a.y;
    }
    total += (c.hole ? -0.5 : 0.5) * std::fabs(twice);
  }
  return total;
}

int CountHoles(const RegionBase_t& region) {
  int holes = 0;
  for (const mat::Contour_t& c : region.GetContours()) holes += c.hole ? 1 : 0;
  return holes;
}

// Takes two corners, whereas RectF_t wants a corner and a size.
Polygon_t Square(float x0, float y0, float x1, float y1) { return Polygon_t(mat::RectF_t{x0, y0, x1 - x0, y1 - y0}); }

// A square frame: 20 x 20 with a 6 x 6 hole, area 364.
Polygon_t Frame() { return Square(-5, -5, 15, 15) - Square(2, 2, 8, 8); }

// A bow tie: two triangles of area 25 crossing at (5, 5).
Polygon_t BowTie() { return Polygon_t({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false); }

TEST(Polygon, FrameHasOneOuterContourAndOneHole) {
  const Polygon_t frame = Frame();
  ASSERT_EQ(frame.GetContours().size(), 2u);
  EXPECT_EQ(CountHoles(frame), 1);
  EXPECT_DOUBLE_EQ(Area(frame), 364.0);
}

// The areas follow from that: the union is 364 + 18 = 382, and the frame without the bow tie is
// 364 - 32 = 332. The last case unites with an empty region so that the clip resolves the crossing
// before Area measures it.
TEST(Polygon, BooleanAreasOfSelfIntersectingOutlineAndPolygonWithHole) {
  // 18 of the bow tie's 50 lie in the frame's hole, 32 on the frame.
  struct Case {
    const char* name;
    Polygon_t result;
    double area;
  } cases[] = {
      {"bowtie | frame", BowTie() | Frame(), 382.0},
      {"bowtie & frame", BowTie() & Frame(), 32.0},
      {"bowtie - frame", BowTie() - Frame(), 18.0},
      {"frame - bowtie", Frame() - BowTie(), 332.0},
      {"bowtie alone", BowTie() | Polygon_t(), 50.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Area(c.result), c.area, 1e-9) << c.name;
}

TEST(Polygon, InPlaceOperationsMatchOperators) {
  Polygon_t p = BowTie();
  p.Intersect(Frame());
  EXPECT_EQ(p, BowTie() & Frame());
  // The intersection already lies inside the frame, so this brings back the frame's region. The
  // comparison has the operands swapped and thus also expects their order not to matter.
  p.Union(Frame());
  EXPECT_EQ(p, Frame() | (BowTie() & Frame()));
  p.Subtract(Square(-5, -5, 15, 15));
  EXPECT_TRUE(p.IsEmpty());
}

TEST(Polygon, PointTestHonoursHolesAndIslandsInHoles) {
  const Polygon_t island = Frame() | Square(4, 4, 6, 6);
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {
      {0, 0, true},    // on the frame
      {3, 3, false},   // in the hole
      {5, 5, true},    // on the island inside the hole
      {20, 20, false}, // outside
  };
  for (const Case& c : cases) EXPECT_EQ(island.Contains({c.x, c.y}), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE(Polygon_t().Contains({0, 0}));
}

// Points on the west or south edge are outside, and that wins at the corners: (0, 10) lies on the
// north edge but also on the west one, so only (10, 10) is inside.
TEST(Polygon, RectangleOwnsEastAndNorthEdgesOnly) {
  const Polygon_t r = Square(0, 0, 10, 10);
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {{5, 5, true}, {10, 5, true}, {5, 10, true}, {10, 10, true},
               {0, 5, false}, {5, 0, false}, {0, 10, false}, {10, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains({c.x, c.y}), c.inside) << c.x << "," << c.y;
}

TEST(Polygon, RectangleBoundsAreFreshUntilTheShapeChanges) {
  Polygon_t r(mat::RectF_t{0, 0, 10, 5});
  EXPECT_FALSE(r.IsBoundsStale());
  r.Union(Square(5, 0, 20, 8));
  EXPECT_TRUE(r.IsBoundsStale());
  // Asking for the bounds is what refreshes them, so this call has to stand between the two
  // staleness checks. The union spans 0 to 20 by 0 to 8.
  const mat::RectF_t& b = r.GetBounds();
  EXPECT_FALSE(r.IsBoundsStale());
  EXPECT_EQ(b.x, 0.0f);
  EXPECT_EQ(b.y, 0.0f);
  EXPECT_EQ(b.width, 20.0f);
  EXPECT_EQ(b.height, 8.0f);

  Polygon_t empty;
  const mat::RectF_t& e = empty.GetBounds();
  EXPECT_EQ(e.width, 0.0f);
  EXPECT_EQ(e.height, 0.0f);
}

TEST(Polygon, CopyCarriesOnlyFreshBounds) {
  Polygon_t stale = Square(0, 0, 4, 4) | Square(2, 2, 6, 6);
  ASSERT_TRUE(stale.IsBoundsStale());
  // Starts with fresh bounds of width 3. If the assignment left them marked fresh, the last check
  // would see 3 instead of 6.
  Polygon_t assigned(mat::RectF_t{1, 2, 3, 4});
  assigned = stale;
  EXPECT_TRUE(assigned.IsBoundsStale());
  EXPECT_EQ(assigned, stale);
  EXPECT_EQ(assigned.GetBounds().width, 6.0f);
}

// The first rectangle lies in the band between the frame's outer edge at -5 and its hole at 2. The
// last covers 3 to 4, inside the hole's 2 to 8, where nothing is solid.
TEST(Polygon, IntersectsRectangle) {
  const Polygon_t frame = Frame();
  EXPECT_TRUE(frame.Intersects({-4, -4, 2, 2}));
  EXPECT_FALSE(frame.Intersects({100, 100, 5, 5}));
  EXPECT_FALSE(frame.Intersects({3, 3, 1, 1}));  // wholly in the hole
}

// The flag true asks for rounding. The halves are exact in float and tell the rules apart:
// rounding to even would turn 0.5 into 0 and -2.5 into -2, not 1 and -3.
TEST(Polygon, PointConstructorRoundsHalvesAwayFromZero) {
  const Polygon_t p({{0.5f, -0.5f}, {2.4f, -2.5f}, {1.0f, 3.0f}}, true);
  const auto& v = p.GetContours().at(0).vertices;
  EXPECT_EQ(v[0].x, 1.0);
  EXPECT_EQ(v[0].y, -1.0);
  EXPECT_EQ(v[1].x, 2.0);
  EXPECT_EQ(v[1].y, -3.0);
  EXPECT_THROW(Polygon_t(std::vector<mat::PointF_t>{}, false), glo::Assert_t);
}

TEST(Polygon, PointBufferListHasOneFloatBufferPerContour) {
  const Polygon_t frame = Frame();
  const mat::PointBufferList_t list = frame.ToPointBufferList();
  // Stops the test on a mismatch, since the loops below index both lists by the same i and j.
  ASSERT_EQ(list.size(), frame.GetContours().size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& contour = frame.GetContours()[i].vertices;
    ASSERT_EQ(list[i].size(), contour.size());
    for (std::size_t j = 0; j < contour.size(); ++j) {
      EXPECT_EQ(list[i][j].x, static_cast<float>(contour[j].x));
      EXPECT_EQ(list[i][j].y, static_cast<float>(contour[j].y));
    }
  }
}

TEST(Polygon, NonFiniteCoordinatesAreRefusedByTheClip) {
  // Construction without rounding accepts the infinity; the exception is expected from the union.
  const Polygon_t bad({{0, 0}, {INFINITY, 0}, {0, 1}}, false);
  EXPECT_THROW(bad | Square(0, 0, 1, 1), glo::OutOfRange_t);
}

TEST(Polygon, OperationsOfTwoEmptyRegionsAreEmpty) {
  const Polygon_t empty;
  // Empty through subtraction, to be treated like a region that never had a contour.
  const Polygon_t emptied = Square(0, 0, 1, 1) - Square(0, 0, 1, 1);
  for (const Polygon_t& a : {empty, emptied}) {
    EXPECT_TRUE((a - empty).IsEmpty());
    EXPECT_TRUE((a & empty).IsEmpty());
    EXPECT_TRUE((a | emptied).IsEmpty());
  }
  // One empty operand must not empty the result: a square minus nothing is still the square.
  EXPECT_FALSE((Square(0, 0, 1, 1) - empty).IsEmpty());
}

// A region whose contours the test lays down itself.
class Raw_t : public RegionBase_t {
 public:
  void Add(bool hole, std::vector<Vertex_t> v) { AddContourRecord({hole, std::move(v)}); }
};

TEST(RegionBase, EqualityToleratesTwoToTheMinus52AndComparesHoleFlags) {
  Raw_t a, b, c, d;
  a.Add(false, {{1.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}});
  // One step of 2^-52 above 1.0 still counts as equal, while 2^-50, four times as much, does not.
  // The last region has the same vertices as the first and differs by its hole flag alone.
  b.Add(false, {{1.0 + 0x1p-52, 0.0}, {2.0, 0.0}, {2.0, 1.0}});
  c.Add(false, {{1.0 + 0x1p-50, 0.0}, {2.0, 0.0}, {2.0, 1.0}});
  d.Add(true, {{1.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}});
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, d);
  EXPECT_NE(a, RegionBase_t());
  EXPECT_EQ(RegionBase_t(), RegionBase_t());
}

TEST(RegionBase, ExtentCoversEveryContour) {
  Raw_t r;
  Vertex_t hi{7, 7}, lo{7, 7};
  // Without contours the call returns false and leaves both outputs alone, hence the 7 set
  // beforehand. The high corner is the first argument.
  EXPECT_FALSE(r.GetExtent(hi, lo));
  EXPECT_EQ(hi.x, 7.0);
  r.Add(false, {{1, 2}, {3, -4}});
  // The hole widens the extent as well: it supplies the 6 and the -5, the other contour the 3 and
  // the -4.
  r.Add(true, {{-5, 6}});
  ASSERT_TRUE(r.GetExtent(hi, lo));
  EXPECT_EQ(hi.x, 3.0);
  EXPECT_EQ(hi.y, 6.0);
  EXPECT_EQ(lo.x, -5.0);
  EXPECT_EQ(lo.y, -4.0);
}

// (5, 5) lies within both outlines and (1, 1) within the outer one only, so the answer must not
// depend on the outer contour coming first.
TEST(RegionBase, HoleListedFirstStillExcludes) {
  Raw_t r;
  r.Add(true, {{2, 2}, {8, 2}, {8, 8}, {2, 8}});
  r.Add(false, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_FALSE(r.Contains(5, 5));
  EXPECT_TRUE(r.Contains(1, 1));
}

}  // namespace
