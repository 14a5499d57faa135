// What the profile dialogs compute without windows: track samples, the
// piece of a profile or a line between two distances, zooming and the
// waypoint symbols.

#include "dialogs/VD_VerticalProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"
#include "vdb/records/VDB_Track.h"

namespace {

using mpl::ElevationSample;

// A point `metres` north of (0, 0), with or without an altitude.
vdb::Trackpoint_t NorthAt(double metres, std::optional<double> altitude) {
  // Rounding to whole map units moves a point by at most half a unit, which is why the tests on
  // these points allow a small tolerance. Longitude stays 0, so latitude alone gives the distance
  // along the line.
  geo::Position_t p(static_cast<std::int32_t>(std::lround(metres / geo::kMetresPerSemicircle)), 0);
  // This asks whether an altitude was given, not whether it differs from zero: 0.0 is set as a
  // real altitude, and only nullopt leaves the point without one.
  if (altitude) p.SetAltitudeMetres(*altitude);
  return vdb::Trackpoint_t(p);
}

// Points are appended in the order given, with distances counted from (0, 0) and not from the
// first point, so a track may start at 100.
vdb::Track_t TrackOf(const std::vector<std::pair<double, std::optional<double>>>& points) {
  vdb::Track_t track;
  for (const auto& [metres, altitude] : points) track.AppendTrackpoint(NorthAt(metres, altitude));
  return track;
}

// Each case pairs input points with the elevation expected at each of them and a flag saying
// whether that elevation was filled in. In the linear gap the legs are 150 and 50 long, so the
// middle point gets 200 + 60 * 150 / 200 = 245. Where the measured neighbours share a distance
// there is no length to divide by, and the earlier neighbour's 20 is taken.
TEST(TrackProfileSamples, MissingAltitudesAreFilledOverDistance) {
  const std::nullopt_t none = std::nullopt;
  struct Case_t {
    const char* name;
    std::vector<std::pair<double, std::optional<double>>> points;
    std::vector<ElevationSample> samples;
  } cases[] = {
      {"no altitude at all: a flat line at 0", {{0, none}, {100, none}, {200, none}},
       {{0, true}, {0, true}, {0, true}}},
      {"missing ends repeat the first and last", {{0, none}, {100, 50.0}, {200, 70.0}, {300, none}},
       {{50, true}, {50, false}, {70, false}, {70, true}}},
      {"a gap is linear over distance", {{100, 200.0}, {250, none}, {300, 260.0}},
       {{200, false}, {245, true}, {260, false}}},
      {"two points at one place", {{0, 10.0}, {100, 20.0}, {100, 30.0}}, {{10, false}, {20, false}, {30, false}}},
      // The measured points around the gap share a distance.
      {"a gap between points at one distance", {{0, 10.0}, {100, 20.0}, {100, none}, {100, 40.0}},
       {{10, false}, {20, false}, {20, true}, {40, false}}},
  };
  for (const Case_t& c : cases) {
    std::vector<double> distances;
    std::vector<ElevationSample> elevations;
    const double length = vd::LoadTrackSamples(TrackOf(c.points), distances, elevations);
    // The loop below indexes by the expected count, so a wrong size has to end the test here.
    ASSERT_EQ(elevations.size(), c.samples.size()) << c.name;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      // Positions lie on whole map units: distances are within a centimetre.
      EXPECT_NEAR(elevations[i].elevation, c.samples[i].elevation, 0.01) << c.name << " " << i;
      EXPECT_EQ(elevations[i].interpolated, c.samples[i].interpolated) << c.name << " " << i;
      // Distances run from the track's first point: the track starting at 100 gives 0, 150 and
      // 200.
      EXPECT_NEAR(distances[i], c.points[i].first - c.points[0].first, 0.01) << c.name << " " << i;
    }
    // The returned length is the last running distance itself, not a separately computed sum.
    EXPECT_DOUBLE_EQ(length, distances.back()) << c.name;
  }
}

TEST(TrackProfileSamples, ALongTrackSumsItsLegsInOrderAcrossTheChunksThatHoldThem) {
  // Long enough to span several chunks; repeated points at the
  // chunks' borders and elsewhere add nothing.
  vdb::Track_t track;
  std::vector<geo::Position_t> points;
  for (int i = 0; i < 900001; ++i) {
    // A repeated index takes the place of the point before it, giving a leg of no length. Point 3
    // lies on point 2, and 300000 and 450000, which the remainder test does not catch, lie on
    // 299999 and 449999.
    const int step = i % 7 == 3 || i == 300000 || i == 450000 ? i - 1 : i;
    // Longitude falls back to 0 every 1000 steps, so the legs are not all equally long. The
    // largest latitude is 900000 * 37 = 33300000, well within 32 bits.
    geo::Position_t p(step * 37, (step % 1000) * 11);
    // The altitude follows i and not step, so a repeated point differs from its predecessor in
    // altitude although it shares its place.
    p.SetAltitudeMetres(i % 100);
    points.push_back(p);
    track.AppendTrackpoint(vdb::Trackpoint_t(p));
  }
  std::vector<double> distances;
  std::vector<ElevationSample> elevations;
  const double length = vd::LoadTrackSamples(track, distances, elevations);
  ASSERT_EQ(distances.size(), points.size());
  double sum = 0.0;
  // Mismatches are counted rather than expected one by one, so a failure gives one line instead of
  // up to 1.8 million.
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Only latitude and longitude decide whether there is a leg; a change of altitude alone adds
    // no distance.
    if (i > 0 && (points[i].GetLatitude() != points[i - 1].GetLatitude() ||
                  points[i].GetLongitude() != points[i - 1].GetLongitude()))
      sum += geo::GreatCircleDistance(points[i - 1], points[i]);
    // The comparison is exact on purpose. Floating-point sums depend on the order of addition, so
    // adding up partial sums per chunk could differ in the last bits from this leg-by-leg sum.
    if (distances[i] != sum) ++wrong;
    // Every point's own altitude, wherever the pieces meet.
    if (elevations[i].elevation != double(i % 100) || elevations[i].interpolated) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(length, sum);
  EXPECT_EQ(elevations[450001].elevation, 1.0);
}

// Ends inside a segment are interpolated: 120 to 180 lies on the fall from 100 to 50, giving 100 -
// 50 * 0.2 = 90 and 60. A range beyond the profile is cut to it, and an end on an existing sample
// does not add that sample twice.
TEST(TrackProfileSamples, ARangeStartingInsideASegmentBeginsWithAnInterpolatedPoint) {
  const std::vector<double> d{0, 100, 200, 300};
  const std::vector<ElevationSample> e{{0, false}, {100, false}, {50, false}, {150, false}};
  struct Case_t {
    double from, to;
    std::vector<double> x, y;
  } cases[] = {
      {0, 300, {0, 100, 200, 300}, {0, 100, 50, 150}},
      {-10, 400, {0, 100, 200, 300}, {0, 100, 50, 150}},
      {50, 250, {50, 100, 200, 250}, {50, 100, 50, 100}},
      {120, 180, {120, 180}, {90, 60}},
      {100, 200, {100, 200}, {100, 50}},
  };
  for (const Case_t& c : cases) {
    std::vector<double> x, y;
    vd::ProfileBetween(d, e, c.from, c.to, x, y);
    EXPECT_EQ(x, c.x) << c.from << " to " << c.to;
    EXPECT_EQ(y, c.y) << c.from << " to " << c.to;
  }
}

// The span is scaled first and the window then shifted back onto the line. 9000 * 4 / 3 = 12000 is
// cut to the length of 10000; 4000 * 0.75 = 3000 about 9900 would end at 11400, so it becomes 7000
// to 10000 with its span kept.
TEST(ProfileZoom, TheSpanIsClampedAndTheWindowKeptOnTheLine) {
  struct Case_t {
    const char* name;
    double span, length, centre, factor;
    vd::ZoomWindow_t window;
  } cases[] = {
      {"out from 9000 m of 10000 m", 9000, 10000, 5000, 4.0 / 3.0, {10000, 0, 10000}},
      {"in about 100 m to a span of 1000 m", 4000.0 / 3.0, 10000, 100, 0.75, {1000, 0, 1000}},
      {"in about the far end", 4000, 10000, 9900, 0.75, {3000, 7000, 10000}},
      {"in about the middle", 10000, 10000, 5000, 0.75, {7500, 1250, 8750}},
  };
  for (const Case_t& c : cases) {
    const vd::ZoomWindow_t w = vd::ZoomAround(c.span, c.length, c.centre, c.factor);
    EXPECT_NEAR(w.span, c.window.span, 1e-9) << c.name;
    EXPECT_NEAR(w.from, c.window.from, 1e-9) << c.name;
    EXPECT_NEAR(w.to, c.window.to, 1e-9) << c.name;
  }
}

TEST(ProfileMarks, MarksWithinTheShownDistancesGetTheCurvesElevation) {
  const std::vector<double> d{0, 500, 1000};
  const std::vector<ElevationSample> e{{100, false}, {200, false}, {150, false}};
  // Each mark is a distance and a symbol. 250 is halfway from 100 to 200 and gets 150; 1000.5 is
  // within the tolerated 1001 past the end, 1002 is not.
  const std::vector<vd::WaypointMark_t> marks{{0, 7}, {250, 8}, {1000.5, 9}, {1002, 10}};
  const std::vector<vd::SymbolPoint_t> placed = vd::PlaceMarks(marks, d, e);
  ASSERT_EQ(placed.size(), 3u);  // the last lies beyond a thousandth past the end
  EXPECT_EQ(placed[0].x, 0);
  EXPECT_NEAR(placed[0].y, 100, 1e-3);
  EXPECT_EQ(placed[0].symbol, 7);
  EXPECT_NEAR(placed[1].y, 150, 1e-3);
  EXPECT_EQ(placed[2].symbol, 9);
  // Without samples there is no curve to take an elevation from, so even the mark at 0 is dropped.
  EXPECT_TRUE(vd::PlaceMarks(marks, {}, {}).empty());
}

// Ends that fall inside a leg become new points while vertices between them are kept: 500 to 2000
// gives 500, 1000, 2000. 1200 to 1800 touches no vertex and yields just its two ends.
TEST(ProfileCut, ThePieceBetweenTwoDistancesFollowsTheLine) {
  geo::Polyline_t line;
  for (const double m : {0.0, 1000.0, 3000.0}) line.Append(NorthAt(m, std::nullopt).position);
  struct Case_t {
    double from, to;
    std::vector<double> metres;
  } cases[] = {
      {0, 3000, {0, 1000, 3000}},
      {500, 2000, {500, 1000, 2000}},
      {1200, 1800, {1200, 1800}},
      {0, 400, {0, 400}},
  };
  for (const Case_t& c : cases) {
    geo::Polyline_t piece;
    vd::CutPolyline(line, c.from, c.to, piece);
    ASSERT_EQ(piece.Size(), c.metres.size()) << c.from << " to " << c.to;
    for (std::size_t i = 0; i < c.metres.size(); ++i)
      EXPECT_NEAR(piece.GetPoints()[i].GetLatitude() * geo::kMetresPerSemicircle, c.metres[i], 0.05)
          << c.from << " to " << c.to << " " << i;
  }
  EXPECT_TRUE(vd::HasProfileLength(line));
  // Two points at one place have no length, so the number of points alone does not make a line fit
  // for a profile.
  geo::Polyline_t still;
  still.Append(line.GetPoints()[0]);
  still.Append(line.GetPoints()[0]);
  EXPECT_FALSE(vd::HasProfileLength(still));
}

}  // namespace
