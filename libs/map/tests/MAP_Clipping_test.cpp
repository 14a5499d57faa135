/*
 * Checks the clipping of segments and polylines to a rectangle, the helpers for lists of point
 * buffers, and the highlight colour. ClipParameter narrows a range t0 to t1 along a segment one
 * edge at a time, ClipSegment turns such a range into end points, and ClipPolyline collects the
 * visible runs as separate buffers. Most cases use one 10 x 10 rectangle, so the expected points
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "map/geometry/MAP_Clipping.h"
#include "map/geometry/MAP_PointBuffers.h"

namespace {

const gdi::Rect_t kTen(0, 0, 10, 10);

TEST(ClipSegment, LiangBarskyWithInclusiveEdges) {
  struct Case_t {
    const char* what;
    gdi::Point_t a, b;
    bool visible;
    gdi::Point_t outA, outB;
  } cases[] = {
      {"inside, returned exactly", {2.3f, 3.7f}, {7.1f, 8.9f}, true, {2.3f, 3.7f}, {7.1f, 8.9f}},
      {"on the right edge", {10, 2}, {10, 8}, true, {10, 2}, {10, 8}},
      {"horizontal above", {2, -1}, {8, -1}, false, {}, {}},
      {"across", {-5, 5}, {15, 5}, true, {0, 5}, {10, 5}},
      {"across, reversed", {15, 5}, {-5, 5}, true, {10, 5}, {0, 5}},
      {"one end inside", {5, 5}, {5, 20}, true, {5, 5}, {5, 10}},
      {"diagonal outside the corner", {-5, 3}, {3, -5}, false, {}, {}},
      {"zero length inside", {5, 5}, {5, 5}, true, {5, 5}, {5, 5}},
      {"zero length on the right edge", {10, 5}, {10, 5}, true, {10, 5}, {10, 5}},
      {"zero length on the bottom edge", {5, 10}, {5, 10}, true, {5, 10}, {5, 10}},
      {"zero length outside", {11, 5}, {11, 5}, false, {}, {}},
  };
  for (const Case_t& c : cases) {
    // Starting values outside the rectangle, so that a visible case cannot pass with outputs left
    // unwritten.
    gdi::Point_t outA(-1, -1), outB(-1, -1);
    EXPECT_EQ(map::ClipSegment(kTen, c.a, c.b, outA, outB), c.visible) << c.what;
    if (c.visible) {
      EXPECT_EQ(outA, c.outA) << c.what;
      EXPECT_EQ(outB, c.outB) << c.what;
    }
  }
}

TEST(ClipSegment, EdgeTestParallelToAnEdge) {
  // Both parameters carry over from call to call, as they do from edge to edge, so the order of
  // the calls below matters.
  float t0 = 0, t1 = 1;
  EXPECT_FALSE(map::ClipParameter(0, 0.5f, t0, t1));  // outside, parallel
  EXPECT_TRUE(map::ClipParameter(0, 0, t0, t1));      // on the edge
  EXPECT_TRUE(map::ClipParameter(0, -3, t0, t1));     // inside
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(t1, 1);
  // 1 / 4 raises t0 to 0.25. With a negative first argument the quotient lowers t1 instead: -3 /
  // -4 gives 0.75.
  EXPECT_TRUE(map::ClipParameter(4, 1, t0, t1));  // entered at a quarter
  EXPECT_EQ(t0, 0.25f);
  EXPECT_TRUE(map::ClipParameter(-4, -3, t0, t1));  // left at three quarters
  EXPECT_EQ(t1, 0.75f);
  // 0.8 lies beyond t1 = 0.75, so nothing of the segment is left.
  EXPECT_FALSE(map::ClipParameter(1, 0.8f, t0, t1));  // would enter after leaving
}

TEST(ClipPolyline, OneBufferPerVisibleRun) {
  struct Case_t {
    const char* what;
    gdi::PointBuffer_t points;
    gdi::PointBufferList_t pieces;
  } cases[] = {
      {"inside", {{1, 1}, {5, 5}, {9, 1}}, {{{1, 1}, {5, 5}, {9, 1}}}},
      {"leaves and comes back", {{2, 2}, {20, 2}, {20, 8}, {2, 8}}, {{{2, 2}, {10, 2}}, {{10, 8}, {2, 8}}}},
      {"enters, crosses, leaves", {{-5, 5}, {15, 5}}, {{{0, 5}, {10, 5}}}},
      {"outside", {{20, 20}, {30, 20}, {30, 30}}, {}},
      {"a single point inside", {{3, 3}}, {{{3, 3}}}},
      {"a single point on the right edge", {{10, 3}}, {}},
      {"no point", {}, {}},
      // The second leg comes back in elsewhere than the first one left.
      {"turns outside", {{5, 5}, {15, 5}, {5, 7.5f}}, {{{5, 5}, {10, 5}}, {{10, 6.25f}, {5, 7.5f}}}},
      {"along the right edge", {{5, 5}, {10, 5}, {10, 8}, {5, 8}}, {{{5, 5}, {10, 5}, {10, 8}, {5, 8}}}},
  };
  for (const Case_t& c : cases) {
    // The list already holds one buffer; the pieces must be appended behind it and leave it as it
    // is. In the case that turns outside, the leg from 15, 5 to 5, 7.5 meets x = 10 halfway, hence
    // y = 6.25.
    gdi::PointBufferList_t out{{{-1, -1}}};
    map::ClipPolyline(kTen, c.points, out);
    ASSERT_EQ(out.size(), c.pieces.size() + 1) << c.what;
    EXPECT_EQ(out[0], (gdi::PointBuffer_t{{-1, -1}})) << c.what;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(out[i + 1], c.pieces[i]) << c.what << " " << i;
  }
}

TEST(PointBuffers, ListOperations) {
  gdi::PointBufferList_t list;
  // Removing from an empty list does nothing.
  map::RemoveLast(list);
  EXPECT_TRUE(list.empty());
  map::AddNew(list);
  map::AddNew(list);
  list[0].push_back({1, 2});
  // Three buffers of two points each: points already there are kept, and missing ones are filled
  // up with 0, 0. Shrinking below cuts from the end.
  map::Resize(list, 3, 2);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (gdi::PointBuffer_t{{1, 2}, {0, 0}}));
  EXPECT_EQ(list[2], (gdi::PointBuffer_t{{0, 0}, {0, 0}}));
  map::Resize(list, 1, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (gdi::PointBuffer_t{{1, 2}}));
  map::RemoveLast(list);
  EXPECT_TRUE(list.empty());
}

std::uint32_t DarkRedHighlight() { return 0xFF800000u; }

TEST(HighlightColor, SystemColourWithHalfAlpha) {
  EXPECT_EQ(map::GetHighlightColor().GetValue(), 0x800078D7u);
  // Only the colour is taken from the source; its alpha FF is replaced by 80.
  map::SetHighlightColorSource(&DarkRedHighlight);
  EXPECT_EQ(map::GetHighlightColor().GetValue(), 0x80800000u);
  // Null brings back the built-in colour. The source outlives the test, so leaving it set would
  // change the colour for later callers.
  map::SetHighlightColorSource(nullptr);
  const gdi::Color_t c = map::GetHighlightColor();
  EXPECT_EQ(c.GetA(), 0x80);
  EXPECT_EQ(c.GetR(), 0);
  EXPECT_EQ(c.GetG(), 120);
  EXPECT_EQ(c.GetB(), 215);
}

}  // namespace
