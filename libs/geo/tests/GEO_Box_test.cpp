/*
 * Checks boxes of latitude, longitude and optional altitude: their edges and sizes, union,
 * intersection, growth by a margin, and their making from corners, lines and circles. Angles are
 * integers with 2^32 units to the full turn, so 90 degrees is 1 << 30 and longitudes wrap at the
 * date line. A box runs eastward from its west edge to its east edge, so west may be the larger
 * number. Two tests hold the ways of growing a box leg by leg to the results of Extend, so these
 * must be changed together.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Box_t;
using geo::Position_t;

// 180 degrees does not fit a signed 32-bit value and wraps to INT32_MIN, the same longitude as
// -180.
std::int32_t Deg(double degrees) { return geo::LongitudeFromDegrees(degrees); }
std::int32_t Lat(double degrees) { return geo::LatitudeFromDegrees(degrees); }

// A box from 0 to 1 degree of latitude with the given longitude edges.
Box_t Span(double west, double east) { return Box_t(Lat(1), Lat(0), Deg(east), Deg(west)); }

// An empty box has no edges, so asking for them throws instead of giving some default; only
// questions with a yes or no answer work on it.
TEST(Box, EmptyBoxAccessorsThrow) {
  const Box_t empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_THROW(empty.GetNorthEast(), glo::OutOfRange_t);
  EXPECT_THROW(empty.GetWest(), glo::OutOfRange_t);
  EXPECT_THROW(empty.Width(), glo::OutOfRange_t);
  EXPECT_THROW(empty.GetCenter(), glo::OutOfRange_t);
  EXPECT_FALSE(empty.ContainsLongitude(0));
  // Inflating must not turn nothing into something, so it throws as well, even though the margin
  // is valid.
  Box_t copy = empty;
  EXPECT_THROW(copy.Inflate(1, 1), glo::OutOfRange_t);
}

TEST(Box, ContainsLongitudeWalksEastIncludingBothEdges) {
  // West is 170 and east is -170: a box 20 degrees wide over the date line, not the 340 degrees
  // the other way.
  const Box_t across = Span(170, -170);
  struct Case {
    double longitude;
    bool inside;
  } cases[] = {{170, true}, {-170, true}, {180, true}, {175, true}, {-175, true}, {0, false}, {169.9, false}};
  for (const Case& c : cases) EXPECT_EQ(across.ContainsLongitude(Deg(c.longitude)), c.inside) << c.longitude;
  // Equal edges mean a single meridian, not the whole circle; one unit to the east is already
  // outside.
  const Box_t meridian = Span(10, 10);
  EXPECT_TRUE(meridian.ContainsLongitude(Deg(10)));
  EXPECT_FALSE(meridian.ContainsLongitude(Deg(10) + 1));
}

// The closest misses lie just beyond a touching case, so a change from "or equal" to "less than"
// in either direction shows up here.
TEST(Box, BoxesMeetAtSharedPointsEdgesIncludedAcrossTheDateLine) {
  const Box_t across = Span(170, -170);
  struct Case {
    const char* name;
    Box_t other;
    bool meets;
  } cases[] = {
      {"inside across the date line", Span(175, 178), true},
      {"touching the east edge", Span(-170, -160), true},
      {"just east of it", Span(-169.9, -160), false},
      {"touching the top edge", Box_t(Lat(2), Lat(1), Deg(175), Deg(171)), true},
      {"just above it", Box_t(Lat(2), Lat(1) + 1, Deg(175), Deg(171)), false},
      {"around it", Box_t(Lat(5), Lat(-5), Deg(-100), Deg(100)), true},
      {"empty", Box_t(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(across.Meets(c.other), c.meets) << c.name;
    // The relation must not depend on which box is asked, also when one box lies wholly around the
    // other or is empty.
    EXPECT_EQ(c.other.Meets(across), c.meets) << c.name << " (turned round)";
  }
}

// The arguments are north, south, east, west. From 170 east to -170 is 20 degrees, and the middle
// is 180, which is stored as INT32_MIN.
TEST(Box, WidthHeightAndCenter) {
  const Box_t b(Lat(10), Lat(-10), Deg(-170), Deg(170));
  EXPECT_EQ(b.Width(), static_cast<std::uint32_t>(Deg(20)));
  // Height is compared in 64 bits because pole to pole is 2^31 units, one more than a signed
  // 32-bit value holds.
  EXPECT_EQ(b.Height(), 2 * static_cast<std::int64_t>(Lat(10)));
  EXPECT_EQ(b.GetCenter().GetLongitude(), INT32_MIN);
  EXPECT_EQ(b.GetCenter().GetLatitude(), 0);
  // The whole circle is 2^32 units and would wrap to 0, so its width is given as one unit less.
  EXPECT_EQ(Box_t::AllLongitudes(0, 0).Width(), 0xFFFFFFFFu);
}

// The union closes the smaller gap between two separate spans. For 170 to 175 and -175 to -170
// that is the 10 degrees over the date line, giving 170 to -170. With 0 to 10 and 180 to -170 both
// gaps are 170 degrees, and the tie goes to the box that starts at the second west edge.
TEST(Box, UnionTable) {
  struct Case {
    const char* name;
    Box_t a, b;
    std::int32_t west, east;
  } cases[] = {
      {"across the antimeridian", Span(170, 175), Span(-175, -170), Deg(170), Deg(-170)},
      {"the other way round", Span(-175, -170), Span(170, 175), Deg(170), Deg(-170)},
      {"together all round", Span(0, 10), Span(10, 0), INT32_MIN, INT32_MAX},
      {"equal gaps: second west to first east", Span(0, 10), Span(180, -170), Deg(180), Deg(10)},
      {"overlapping", Span(0, 10), Span(5, 20), Deg(0), Deg(20)},
      {"inside", Span(0, 10), Span(2, 3), Deg(0), Deg(10)},
      {"same span", Span(0, 10), Span(0, 10), Deg(0), Deg(10)},
  };
  for (const Case& c : cases) {
    const Box_t u = c.a.Union(c.b);
    EXPECT_EQ(u.GetWest(), c.west) << c.name;
    EXPECT_EQ(u.GetEast(), c.east) << c.name;
  }
  // An empty box adds nothing on either side, so a union can be gathered starting from one.
  EXPECT_EQ(Box_t().Union(Span(1, 2)), Span(1, 2));
  EXPECT_EQ(Span(1, 2).Union(Box_t()), Span(1, 2));
}

// The outer limits win: the higher maximum, 100 over 80, and the lower minimum, 20 under 50.
TEST(Box, UnionOfLatitudesAndAltitudes) {
  const Box_t a(Lat(10), Lat(0), Deg(10), Deg(0), 100.0, 50.0);
  const Box_t b(Lat(20), Lat(5), Deg(10), Deg(0), 80.0, 20.0);
  const Box_t u = a.Union(b);
  EXPECT_EQ(u.GetNorth(), Lat(20));
  EXPECT_EQ(u.GetSouth(), Lat(0));
  EXPECT_EQ(u.GetMaxAltitude().Get(), 100.0);
  EXPECT_EQ(u.GetMinAltitude().Get(), 20.0);
  const Box_t withoutAltitudes = Span(0, 10);
  // A box without altitudes does not wipe out those of the other; the result lacks them only if
  // both do.
  EXPECT_EQ(withoutAltitudes.Union(b).GetMaxAltitude().Get(), 80.0);
  EXPECT_FALSE(withoutAltitudes.Union(withoutAltitudes).GetMaxAltitude().IsSet());
}

TEST(Box, Intersection) {
  // Sharing one parallel is enough for an intersection, which then has height 0 yet is not empty.
  const Box_t touching = Box_t(Lat(10), Lat(5), Deg(10), Deg(0)).Intersection(Box_t(Lat(5), Lat(0), Deg(10), Deg(0)));
  ASSERT_FALSE(touching.IsEmpty());
  EXPECT_EQ(touching.Height(), 0);

  // Altitudes are stricter than latitudes: ranges that only touch, here at 50, have no
  // intersection.
  const Box_t altitudesTouch =
      Box_t(Lat(1), Lat(0), Deg(1), Deg(0), 100.0, 50.0).Intersection(Box_t(Lat(1), Lat(0), Deg(1), Deg(0), 50.0, 0.0));
  EXPECT_TRUE(altitudesTouch.IsEmpty());

  // Both boxes cross the date line; the result keeps the later west edge, 175, and the earlier
  // east edge, -170.
  const Box_t across = Span(170, -170).Intersection(Span(175, 10));
  EXPECT_EQ(across.GetWest(), Deg(175));
  EXPECT_EQ(across.GetEast(), Deg(-170));

  EXPECT_TRUE(Span(0, 10).Intersection(Span(20, 30)).IsEmpty());
  EXPECT_TRUE(Span(0, 10).Intersection(Box_t()).IsEmpty());
  EXPECT_TRUE(Box_t(Lat(10), Lat(5), Deg(1), Deg(0)).Intersection(Box_t(Lat(4), Lat(0), Deg(1), Deg(0))).IsEmpty());
}

TEST(Box, InflateGrowsAndStopsAtPolesAndClosesTheCircle) {
  Box_t wide = Span(-175, 175);  // 350 degrees
  // The margin goes on both sides: 350 + 2 x 10 is 370 degrees, more than a turn, so the box
  // becomes the full circle.
  wide.Inflate(0, static_cast<std::uint32_t>(Deg(10)));
  EXPECT_EQ(wide.GetWest(), INT32_MIN);
  EXPECT_EQ(wide.GetEast(), INT32_MAX);

  Box_t north(Lat(89), Lat(80), Deg(1), Deg(0));
  // 89 + 2 would pass the pole, so north stops at 90 degrees, while south still moves the full 2
  // degrees to 78.
  north.Inflate(static_cast<std::uint32_t>(Lat(2)), 0);
  EXPECT_EQ(north.GetNorth(), 1 << 30);
  EXPECT_EQ(north.GetSouth(), Lat(80) - Lat(2));

  Box_t small = Span(0, 10);
  small.Inflate(0, static_cast<std::uint32_t>(Deg(5)));
  EXPECT_EQ(small.GetWest(), Deg(-5));
  EXPECT_EQ(small.GetEast(), Deg(15));

  // A margin of more than half a turn reaches every longitude; it must not
  // wrap round into a smaller box.
  Box_t tiny = Span(0, 10);
  // With 32-bit wrapping each edge would move one unit inward, leaving 10 degrees less two units.
  tiny.Inflate(0, 0xFFFFFFFFu);
  EXPECT_EQ(tiny.Width(), 0xFFFFFFFFu);
}

// The corners may come in any order of latitude, and the longitudes are joined the shorter way,
// here 2 degrees over the date line.
TEST(Box, NormalizeOrdersCornersAndPairsAltitudes) {
  const Box_t b = Box_t::FromCorners(Position_t(Lat(-5), Deg(179), 10.0), Position_t(Lat(5), Deg(-179), 20.0));
  EXPECT_EQ(b.GetNorth(), Lat(5));
  EXPECT_EQ(b.GetSouth(), Lat(-5));
  EXPECT_EQ(b.GetWest(), Deg(179));
  EXPECT_EQ(b.GetEast(), Deg(-179));
  EXPECT_EQ(b.GetMaxAltitude().Get(), 20.0);
  EXPECT_EQ(b.GetMinAltitude().Get(), 10.0);

  // An altitude at only one corner gives no range, so the box has none.
  const Box_t one = Box_t::FromCorners(Position_t(0, 0, 1.0), Position_t(1, 1));
  EXPECT_FALSE(one.GetMaxAltitude().IsSet());
  EXPECT_FALSE(one.GetMinAltitude().IsSet());
}

TEST(Box, ExtendingInPlaceKeepsOrDropsAltitudesAsTheUnionDoes) {
  Box_t box(Lat(10), Lat(0), Deg(10), Deg(0), 100.0, 50.0);
  box.Extend(Span(20, 30));  // no altitudes: the box keeps its own
  EXPECT_EQ(box.GetEast(), Deg(30));
  EXPECT_EQ(box.GetMaxAltitude().Get(), 100.0);
  EXPECT_EQ(box.GetMinAltitude().Get(), 50.0);
  // Each limit moves by itself: the maximum rises to 120, while the minimum stays at 50 because 60
  // lies above it.
  box.Extend(Box_t(Lat(5), Lat(-5), Deg(5), Deg(0), 120.0, 60.0));
  EXPECT_EQ(box.GetSouth(), Lat(-5));
  EXPECT_EQ(box.GetMaxAltitude().Get(), 120.0);
  EXPECT_EQ(box.GetMinAltitude().Get(), 50.0);
  // Extending a box by itself must change nothing, although the argument is then the very object
  // being written.
  box.Extend(box);
  EXPECT_EQ(box, Box_t(Lat(10), Lat(-5), Deg(30), Deg(0), 120.0, 50.0));

  // Only one altitude: the box carries none, and neither does its union.
  Box_t oneSided(Lat(1), Lat(0), Deg(1), Deg(0), 7.0, {});
  oneSided.Extend(Span(0, 1));
  EXPECT_FALSE(oneSided.GetMaxAltitude().IsSet());
  EXPECT_FALSE(oneSided.GetMinAltitude().IsSet());
}

// ExtendToLeg must give what Extend gives for the box of the leg's two corners. Six starting boxes
// are tried with each ordered pair of eight points, including legs from a point to itself, 384
// cases in all.
TEST(Box, ExtendingByALegEqualsTheUnionWithTheBoxOfItsCorners) {
  const geo::OptionalDouble_t none;
  const Position_t points[] = {
      Position_t(Lat(10), Deg(179), 30.0), Position_t(Lat(-10), Deg(-179), 80.0), Position_t(Lat(0), Deg(0)),
      Position_t(Lat(45), Deg(90), -5.0),  Position_t(Lat(90), Deg(-180), none),  Position_t(Lat(-3), Deg(10), 80.0),
      Position_t(Lat(44), Deg(85), 5.0),   Position_t(Lat(1), Deg(5)),
  };
  // Among them boxes that already hold some legs, and one whose single
  // altitude any union drops.
  const Box_t starts[] = {Box_t(),
                          Span(0, 10),
                          Span(170, -170),
                          Box_t(Lat(50), Lat(40), Deg(100), Deg(80), 10.0, 0.0),
                          Box_t(Lat(50), Lat(-20), Deg(-170), Deg(0), 100.0, -10.0),
                          Box_t(Lat(10), Lat(0), Deg(10), Deg(0), 3.0, none)};
  for (const Box_t& start : starts)
    for (const Position_t& a : points)
      for (const Position_t& b : points) {
        Box_t expected = start;
        expected.Extend(Box_t::FromCorners(a, b));
        Box_t box = start;
        box.ExtendToLeg(a, b);
        EXPECT_EQ(box, expected);
        // Whether each altitude is set is compared separately, so a lost or added altitude is
        // reported by itself.
        EXPECT_EQ(box.GetMaxAltitude().IsSet(), expected.GetMaxAltitude().IsSet());
        EXPECT_EQ(box.GetMinAltitude().IsSet(), expected.GetMinAltitude().IsSet());
      }
  Box_t across;
  // The leg is given with its eastern end first; the box still runs from 179 to -179, and the
  // altitudes still sort into 30 and 80.
  across.ExtendToLeg(points[1], points[0]);
  EXPECT_EQ(across.GetWest(), Deg(179));
  EXPECT_EQ(across.GetEast(), Deg(-179));
  EXPECT_EQ(across.GetMaxAltitude().Get(), 80.0);
  EXPECT_EQ(across.GetMinAltitude().Get(), 30.0);
}

// LegBox_t gathers legs and must end with the box that ExtendToLeg makes one leg at a time, from
// any of these starts and after any number of legs up to nine.
TEST(Box, ALegBoxGrowsAsExtendingLegByLeg) {
  const geo::OptionalDouble_t none;
  const Position_t points[] = {
      Position_t(Lat(10), Deg(179), 30.0), Position_t(Lat(-10), Deg(-179), 80.0), Position_t(Lat(0), Deg(0)),
      Position_t(Lat(45), Deg(90), -5.0),  Position_t(Lat(90), Deg(-180), none),  Position_t(Lat(-3), Deg(10), 80.0),
      Position_t(Lat(44), Deg(85), 5.0),   Position_t(Lat(1), Deg(5)),           Position_t(Lat(2), Deg(6), 4.0),
  };
  constexpr std::size_t n = std::size(points);
  const Box_t starts[] = {Box_t(),
                          Span(0, 10),
                          Span(170, -170),
                          Box_t(Lat(50), Lat(-20), Deg(-170), Deg(0), 100.0, -10.0),
                          Box_t(Lat(10), Lat(0), Deg(10), Deg(0), 3.0, none)};
  // The values are read only when both are set; two unset altitudes count as the same.
  const auto same = [](const geo::OptionalDouble_t& a, const geo::OptionalDouble_t& b) {
    return a.IsSet() == b.IsSet() && (!a.IsSet() || a.Get() == b.Get());
  };
  // Walks through the points by every stride, so that legs in every order
  // grow the box, stay within it or cross the antimeridian; each walk cut
  // after every leg.
  for (const Box_t& start : starts)
    for (std::size_t stride = 1; stride < n; ++stride)
      for (std::size_t legs = 0; legs <= n; ++legs) {
        Box_t expected = start, box = start;
        // The gatherer works on the caller's box, which must outlive it and is read here only
        // after Finish.
        geo::LegBox_t grown(box);
        for (std::size_t i = 0; i < legs; ++i) {
          // Consecutive legs share a point. With nine points and stride 4 the walk visits 0, 4, 8,
          // 3, 7 and so on; stride 3 keeps returning to 0, 3 and 6, which repeats legs.
          const Position_t& a = points[i * stride % n];
          const Position_t& b = points[(i + 1) * stride % n];
          expected.ExtendToLeg(a, b);
          grown.Add(a, b);
        }
        grown.Finish();
        ASSERT_EQ(box.IsEmpty(), expected.IsEmpty());
        // No legs on an empty start leave an empty box, which has no edges to compare.
        if (box.IsEmpty()) continue;
        EXPECT_EQ(box, expected) << stride << ' ' << legs;
        EXPECT_TRUE(same(box.GetMaxAltitude(), expected.GetMaxAltitude())) << stride << ' ' << legs;
        EXPECT_TRUE(same(box.GetMinAltitude(), expected.GetMinAltitude())) << stride << ' ' << legs;
      }
}

// Neighbouring points are joined the short way, 2 degrees over the date line, not 358 around the
// other side. A line without points gives an empty box.
TEST(Box, BoxOfPolylineTakesTheShorterWay) {
  geo::Polyline_t line;
  line.Append(Position_t(0, Deg(179)));
  line.Append(Position_t(0, Deg(-179)));
  const Box_t b(line);
  EXPECT_EQ(b.GetWest(), Deg(179));
  EXPECT_EQ(b.GetEast(), Deg(-179));
  EXPECT_TRUE(Box_t(geo::Polyline_t()).IsEmpty());
}

// The radius is an angle in the same units as the coordinates. North stops at the pole as 89.5 + 1
// exceeds 90, and the centre's altitude becomes the box's.
TEST(Box, BoxOfCircle) {
  const Box_t b(geo::Circle_t{Position_t(Lat(89.5), 0, 7.0), static_cast<std::uint32_t>(Lat(1))});
  EXPECT_EQ(b.GetNorth(), 1 << 30);
  EXPECT_EQ(b.GetSouth(), Lat(88.5));
  EXPECT_EQ(b.GetEast(), Deg(1));
  EXPECT_EQ(b.GetWest(), Deg(-1));
  EXPECT_EQ(b.GetMaxAltitude().Get(), 7.0);
  // 0x90000000 is more than half a turn, 0x80000000, so the circle reaches every longitude.
  const Box_t huge(geo::Circle_t{Position_t(0, 0), 0x90000000u});
  EXPECT_EQ(huge.Width(), 0xFFFFFFFFu);
}

}  // namespace
