// Document lines over the terrain: draping, the drawing rules and the
// direction markers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "map/style/MAP_DrawResolution.h"
#include "ogl/OGL_Billboard.h"
#include "ogl/OGL_Exceptions.h"
#include "ogl/impl/OGL_Color.h"
#include "ogl/impl/OGL_Route.h"
#include "ogl/impl/OGL_Track.h"
#include "ogl/impl/OGL_UserDataPolyline.h"
#include "OGL_TestSupport.h"

namespace {

using ogl::Point3_t;
using ogltest::At;
using ogltest::GlRecorder_t;

// The pairs are pixels east and north of the origin at the usual test zoom, and come back as the x
// and y of the vertices.
geo::Polyline_t Line(std::initializer_list<std::pair<double, double>> points) {
  geo::Polyline_t line;
  for (const auto& [x, y] : points) line.Append(At(x, y));
  return line;
}

// A strip of n indices draws n - 1 segments. The size is unsigned, so an empty strip needs the
// test to keep 0 - 1 from wrapping.
std::size_t Segments(const ogl::VertexArray_t& array) {
  std::size_t n = 0;
  for (const auto& strip : array.strips) n += strip.indices.size() > 1 ? strip.indices.size() - 1 : 0;
  return n;
}

// The two heights differ so that a vertex's z tells where it came from: 5 from the camera's
// source, 0 from the terrain.
struct Draping : ::testing::Test {
  // The camera's elevation source says 5 everywhere, the terrain 0.
  ogl::ScalePtr_t camera = ogltest::TopDownCamera(0, 0, 65536.0, [](const geo::Position_t&) { return 5.0; });
  ogl::MapMeshPtr_t terrain = ogltest::FlatTerrain(-50, -50, 50, 50);
  ogl::UserDataPolyline_t polyline;
};

TEST_F(Draping, OnePositionGivesOneLineVertexOnePointVertexAndNoSegment) {
  polyline.Generate(terrain.Get(), *camera, Line({{10, 10}}));
  EXPECT_EQ(polyline.GetLine().GetVertexCount(), 1u);
  EXPECT_EQ(polyline.GetPoints().GetVertexCount(), 1u);
  EXPECT_EQ(Segments(polyline.GetLine()), 0u);
  // The same object is generated again, and the counts of 0 show that the earlier vertices are
  // dropped.
  polyline.Generate(terrain.Get(), *camera, Line({{80, 10}}));  // off the terrain
  EXPECT_EQ(polyline.GetLine().GetVertexCount(), 0u);
  EXPECT_EQ(polyline.GetPoints().GetVertexCount(), 0u);
}

TEST_F(Draping, ASegmentUnder40PixelsGetsNoVertexBetweenAndLongerOnesFollowTheTerrain) {
  polyline.Generate(terrain.Get(), *camera, Line({{0, 0}, {39, 0}}));
  ASSERT_EQ(polyline.GetLine().GetVertexCount(), 2u);
  // x = 39 lies on the terrain, which ends at 50, and still the end has z 5: a segment's end does
  // not take the terrain's height.
  EXPECT_EQ(polyline.GetLine().GetVertex(1), (Point3_t{39, 0, 5}));  // the elevation source's z
  // 100 pixels: two steps of 50, each on the terrain's height.
  polyline.Generate(terrain.Get(), *camera, Line({{0, 0}, {100, 0}}));
  ogl::UserDataPolyline_t inside;
  inside.Generate(terrain.Get(), *camera, Line({{-40, 0}, {40, 0}}));
  // 80 pixels make two steps of 40. The four vertices are the start, the start again at the
  // terrain's height, the middle at the terrain's height, and the end at the camera source's.
  ASSERT_EQ(inside.GetLine().GetVertexCount(), 4u);
  EXPECT_EQ(inside.GetLine().GetVertex(1), (Point3_t{-40, 0, 0}));
  EXPECT_EQ(inside.GetLine().GetVertex(2), (Point3_t{0, 0, 0}));
  EXPECT_EQ(inside.GetLine().GetVertex(3), (Point3_t{40, 0, 5}));
  EXPECT_EQ(inside.GetLine().strips.size(), 1u);
}

TEST_F(Draping, VerticesBetweenTakeTheHeightOfATiltedTerrain) {
  // Rising one scene unit per 65,536 semicircles (a pixel) east of -50.
  const geo::Position_t ne = At(50, 50), sw = At(-50, -50);
  // The height is 0 at the west edge, x = -50, and grows by one for each pixel east: 10 at x = -40
  // and 50 at x = 0. At x = 40 it would be 90, so the 5 expected there can only be the camera
  // source's.
  const ogl::MapMesh_t tilted(geo::Box_t(ne.GetLatitude(), sw.GetLatitude(), ne.GetLongitude(), sw.GetLongitude()),
                              0.0, ogltest::kUnitsPerSemicircle);
  polyline.Generate(&tilted, *camera, Line({{-40, 0}, {40, 0}}));
  ASSERT_EQ(polyline.GetLine().GetVertexCount(), 4u);
  EXPECT_NEAR(polyline.GetLine().GetVertex(1).z, 10.0, 1e-3);
  EXPECT_NEAR(polyline.GetLine().GetVertex(2).z, 50.0, 1e-3);
  EXPECT_EQ(polyline.GetLine().GetVertex(3).z, 5.0);  // the ends keep the camera's source
}

TEST_F(Draping, AStretchOffTheTerrainBreaksTheStripAndTheLineResumesInANewOne) {
  // Each side is about 98 pixels long and gets one vertex half way, at (-20, 45) and (20, 45).
  // Both are within the terrain's edge at 50, while the turn at y = 90 is beyond it. The first
  // strip therefore ends half way up and the second begins half way down.
  polyline.Generate(terrain.Get(), *camera, Line({{-40, 0}, {0, 90}, {40, 0}}));
  const ogl::VertexArray_t& line = polyline.GetLine();
  ASSERT_EQ(line.strips.size(), 2u);
  EXPECT_EQ(line.strips[0].indices.size(), 3u);  // the start twice, then half way up
  // A strip's indices count from its base, so the two are added to find the vertex in the shared
  // array.
  EXPECT_EQ(line.GetVertex(line.strips[1].base + line.strips[1].indices[0]), (Point3_t{20, 45, 0}));
  EXPECT_EQ(line.GetVertex(line.GetVertexCount() - 1), (Point3_t{40, 0, 5}));
  EXPECT_EQ(polyline.GetPoints().GetVertexCount(), 2u);  // the turn lies off the terrain
}

TEST_F(Draping, PointsCloserThanRootTwoLineWidthsToTheLastKeptGoButTheLastStays) {
  // A zoom whose line width is 5: points closer than 7.07 pixels go.
  ogl::ScalePtr_t wide = ogltest::TopDownCamera(0, 0, 100.0);
  // The distances in the cases rest on this width: 5 times root two is 7.07.
  ASSERT_EQ(map::LineWidthFromZoom(100.0), 5.0);
  // In the first case 2 is too close to 0 but stays as the last point. In the second, 7 falls just
  // short of 7.07 and goes, 15 stays, and 16 stays as the last although it is 1 from 15. In the
  // third, 9 goes because it is measured from 7.5, the last kept, and not from 0.
  const struct {
    geo::Polyline_t line;
    std::vector<double> kept;  // x of the point vertices
  } cases[] = {
      {Line({{0, 0}, {1, 0}, {2, 0}}), {0, 2}},
      {Line({{0, 0}, {7, 0}, {15, 0}, {16, 0}}), {0, 15, 16}},
      {Line({{0, 0}, {7.5, 0}, {9, 0}, {30, 0}}), {0, 7.5, 30}},
  };
  for (const auto& c : cases) {
    polyline.Generate(terrain.Get(), *wide, c.line);
    // Rounded to tenths, so that tiny differences from the conversion to scene units do not upset
    // the exact comparison.
    std::vector<double> xs;
    for (std::size_t i = 0; i < polyline.GetPoints().GetVertexCount(); ++i)
      xs.push_back(std::round(polyline.GetPoints().GetVertex(i).x * 10.0) / 10.0);
    EXPECT_EQ(xs, c.kept);
    // The thinning touches the point vertices only: the line keeps a vertex for each position, and
    // the segments here are too short to gain any between.
    EXPECT_EQ(polyline.GetLine().GetVertexCount(), c.line.Size());
  }
}

TEST(DrapingAcross180, ALineAcrossTheAntimeridianIsBuiltTwiceOneTurnApart) {
  // Each end lies 1000 semicircles from the 180 degree meridian, on opposite sides. The line is
  // thus about 0.03 scene units long, although the two longitudes differ by almost a whole turn as
  // numbers.
  const geo::Position_t west(0, 2147483647 - 999), east(0, -2147483647 + 999);
  ogl::PerspectiveProjector_t::Setup_t setup;
  setup.latitudeScale = setup.longitudeScale = ogltest::kUnitsPerSemicircle;
  setup.target = west;
  setup.camera = {32768.0, 0.0, 1000.0};
  ogl::Scale_t camera(ogltest::kScaleBase, std::make_unique<ogl::PerspectiveProjector_t>(setup));
  geo::Polyline_t line;
  line.Append(west);
  line.Append(east);
  ogl::UserDataPolyline_t polyline;
  // Without a terrain mesh the line is still built, here from its two ends alone: two vertices for
  // each of the two copies.
  polyline.Generate(nullptr, camera, line);
  const ogl::VertexArray_t& array = polyline.GetLine();
  ASSERT_EQ(array.strips.size(), 2u);
  ASSERT_EQ(array.GetVertexCount(), 4u);
  // 2 to the power of 32 semicircles at 65,536 to the unit: 65,536 scene units. The first copy
  // lies around x = -32768 and the second around x = 32768.
  const double turn = 4294967296.0 * ogltest::kUnitsPerSemicircle;
  // The first copy runs west of -180 degrees into the east's negative
  // longitudes, the second one turn further east.
  EXPECT_NEAR(array.GetVertex(0).x, (2147483647.0 - 999 - 4294967296.0) / 65536.0, 0.01);
  // The ends are expected at -32768.015 and -32767.985, so the tolerance of 0.01 is still fine
  // enough to tell one from the other.
  EXPECT_NEAR(array.GetVertex(1).x, (-2147483647.0 + 999) / 65536.0, 0.01);
  EXPECT_NEAR(array.GetVertex(2).x - array.GetVertex(0).x, turn, 0.01);
  EXPECT_NEAR(array.GetVertex(3).x - array.GetVertex(1).x, turn, 0.01);
  EXPECT_LT(array.GetVertex(0).x, array.GetVertex(1).x);
  // The point vertices are doubled in the same way as the line, one strip for each copy.
  EXPECT_EQ(polyline.GetPoints().GetVertexCount(), 4u);
  EXPECT_EQ(polyline.GetPoints().strips.size(), 2u);
}

TEST(DrapingSteps, ASegmentWithoutAUsableStepOrOfHugeLengthIsSubdividedBoundedly) {
  const geo::Polyline_t line = Line({{-15000, 0}, {15000, 0}});
  // With a scale base of zero, below zero or not a number no step length can be worked out. The
  // 30,000 pixel segment then stays whole, with just its two ends, instead of looping without end
  // or dividing by zero.
  for (const double base : {0.0, -1.0, std::nan("")}) {
    ogl::PerspectiveProjector_t::Setup_t setup;
    setup.latitudeScale = setup.longitudeScale = ogltest::kUnitsPerSemicircle;
    setup.camera = {0, 0, 1000};
    ogl::Scale_t camera(base, std::make_unique<ogl::PerspectiveProjector_t>(setup));
    ogl::UserDataPolyline_t polyline;
    polyline.Generate(nullptr, camera, line);
    EXPECT_EQ(polyline.GetLine().GetVertexCount(), 2u) << base;
  }
  // A tiny step over a long segment: at most the bound in between.
  ogl::PerspectiveProjector_t::Setup_t setup;
  setup.latitudeScale = setup.longitudeScale = ogltest::kUnitsPerSemicircle;
  setup.camera = {0, 0, 1000};
  ogl::Scale_t fine(1e-6, std::make_unique<ogl::PerspectiveProjector_t>(setup));
  ogl::UserDataPolyline_t polyline;
  polyline.Generate(nullptr, fine, line);
  // The count is exactly the bound plus the two ends, so the bound was reached and is what stopped
  // the subdivision.
  EXPECT_EQ(polyline.GetLine().GetVertexCount(), 2u + ogl::UserDataPolyline_t::kMaxSubdivisions);
}

// The lines drawn here have 30 pixel sides, too short for vertices between or for direction
// markers, so the recorded calls come from the drawing rules alone.
struct DrawingRules : ::testing::Test {
  ogl::ScalePtr_t camera = ogltest::TopDownCamera(0, 0, 100.0);
  static constexpr double kBase = 100.0;  // line width 5: L = min(4 + 5, 10 - 4) = 6
  // The track is generated before it is returned, without a terrain mesh, so that Draw has
  // vertices to work on.
  std::unique_ptr<ogl::Track_t> Track(std::int32_t colour, bool selected) {
    auto track = std::make_unique<ogl::Track_t>(
        ogl::PolylineSource_t::ForTrack(vdb::TrackId_t(vdb::Name_t(L"T")), selected, colour,
                                        Line({{0, 0}, {30, 0}, {30, 30}})),
        kBase);
    track->Generate(*camera, nullptr);
    return track;
  }
  // Colours are packed as alpha, red, green, blue from the top byte down, while the recorded call
  // has alpha last: 0xFFE0E0E0 becomes 224, 224, 224, 255.
  static std::vector<double> Rgba(std::uint32_t argb) {
    return {double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF), double(argb >> 24)};
  }
};

TEST_F(DrawingRules, ContrastColoursByIdAndAnInternalCheckAbove17) {
  // White for 0, 9 and 17, light grey for 1 to 7, black for 8 and for 10 to 16.
  for (std::int32_t id = 0; id <= 17; ++id) {
    const std::uint32_t expected = (id == 0 || id == 9 || id == 17) ? 0xFFFFFFFFu
                                   : id <= 7                        ? 0xFFE0E0E0u
                                                                    : 0xFF000000u;
    EXPECT_EQ(ogl::GetContrastColor(id), expected) << id;
  }
  EXPECT_THROW(ogl::GetContrastColor(18), glo::Assert_t);
  GlRecorder_t gl(false);
  // Building and generating with the bad id passes, and the exception comes out of Draw.
  auto track = Track(18, true);
  EXPECT_THROW(track->Draw(), glo::Exception_t);
}

TEST_F(DrawingRules, ASelectedLineHasItsOutlineThenItsColourAndColour17IsOnePixelWide) {
  for (const std::int32_t id : {0, 3, 9, 12, 17}) {
    GlRecorder_t gl(false);
    Track(id, true)->Draw();
    const auto widths = gl.Of("LineWidth");
    const auto colours = gl.Of("Color4ub");
    ASSERT_GE(widths.size(), 2u);
    EXPECT_EQ(widths[0].args[0], 10.0) << id;  // L + 4
    EXPECT_EQ(colours[0].args, Rgba(ogl::GetContrastColor(id))) << id;
    EXPECT_EQ(colours[1].args, Rgba(ogl::GetLineColor(id))) << id;
    // The outline does not follow the one pixel rule: colour 17 also gets the 10 wide outline
    // checked above.
    EXPECT_EQ(widths[1].args[0], id == 17 ? 1.0 : 6.0) << id;
  }
  GlRecorder_t gl(false);
  Track(17, false)->Draw();
  // The first width set is already the line's own, since an unselected line has no outline before
  // it.
  EXPECT_EQ(gl.Of("LineWidth")[0].args[0], 1.0);
  EXPECT_EQ(gl.Of("Color4ub")[0].args[3], 150.0);  // unselected lines at alpha 150
}

TEST_F(DrawingRules, TheHighlightIs14WiderAtAlpha80) {
  GlRecorder_t gl(false);
  auto track = Track(10, false);
  track->SetHighlight(true);
  track->Draw();
  // The highlight is drawn first, beneath the line. Its 20 is above the largest width of 10, as
  // only L is limited by the range, not what is added to it.
  EXPECT_EQ(gl.Of("LineWidth")[0].args[0], 6.0 + 14.0);
  EXPECT_EQ(gl.Of("Color4ub")[0].args, (std::vector<double>{255, 0, 0, 80}));
  // Blending and alpha testing for the line, depth testing on again after.
  EXPECT_EQ(gl.Of("BlendFunc")[0].args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  // The very last call must restore the depth test, or whatever is drawn next would be drawn
  // without it.
  EXPECT_EQ(gl.calls.back().name, "Enable");
  EXPECT_EQ(gl.calls.back().args[0], GL_DEPTH_TEST);
}

TEST_F(DrawingRules, NoLineIsThinnerThanAPixelWhateverTheWidthRange) {
  GlRecorder_t gl(false);
  // L would be min(4 + 5, 3 - 4) = -1 and is raised to 1, which makes the outline 1 + 4 = 5.
  gl.lineWidthRange[1] = 3.0f;  // largest - 4 is below zero
  Track(10, true)->Draw();
  EXPECT_EQ(gl.Of("LineWidth")[0].args[0], 1.0 + 4.0);
  EXPECT_EQ(gl.Of("LineWidth")[1].args[0], 1.0);
  // An error from the query of the width range is thrown out of Draw and not passed over.
  gl.errorAfter["GetFloatv"] = GL_INVALID_ENUM;
  EXPECT_THROW(Track(10, true)->Draw(), ogl::OpenglError_t);
}

TEST_F(DrawingRules, TheActiveOverlayIsOrangeOutlinedInBlack) {
  GlRecorder_t gl(false);
  auto track = Track(13, false);
  ogl::PolylineSource_t& source = track->GetSource();
  // The overlay is built from the active part held by the track's own source, so it is set there
  // first.
  source.active = Line({{0, 0}, {30, 0}});
  track->BuildActiveOverlay(nullptr, *camera);
  // Drops what was recorded so far, so that the counts below cover a single Draw.
  gl.calls.clear();
  track->Draw();
  const auto colours = gl.Of("Color4ub");
  const auto orange = std::find_if(colours.begin(), colours.end(), [](const ogltest::GlCall_t& c) {
    return c.args == std::vector<double>{255, 144, 0, 225};
  });
  ASSERT_NE(orange, colours.end());
  // Outlined (selected) in black before, ringed points in black after.
  EXPECT_EQ((orange - 1)->args, (std::vector<double>{0, 0, 0, 255}));
  EXPECT_EQ((orange + 1)->args, (std::vector<double>{0, 0, 0, 255}));
  // The width range is asked for once for each line drawn, which makes this call a count of the
  // lines.
  EXPECT_EQ(gl.Count("GetFloatv"), 2u);  // the line, then the overlay
  // An active part is a precondition: building the overlay without one fails an assertion.
  source.active.Reset();
  EXPECT_THROW(track->BuildActiveOverlay(nullptr, *camera), glo::Assert_t);
}

TEST_F(DrawingRules, ASelectedRouteDrawsItsSecondLineThenItselfThenItsOrangeLegs) {
  auto source = ogl::PolylineSource_t::ForRoute(vdb::RouteId_t(vdb::Name_t(L"R")), true, 12,
                                                Line({{0, 0}, {30, 0}}), Line({{0, 5}, {30, 5}}));
  // Half the route's length, built as a leg of its own by BuildActiveLeg after the route is
  // generated.
  source.active = Line({{0, 0}, {15, 0}});
  ogl::Route_t route(source, kBase);
  route.Generate(*camera, nullptr);
  route.BuildActiveLeg(nullptr, *camera);
  ASSERT_EQ(route.GetLegs().size(), 1u);
  GlRecorder_t gl(false);
  route.Draw();
  EXPECT_EQ(gl.Count("GetFloatv"), 3u);  // second line, route, leg
  const auto widths = gl.Of("LineWidth");
  // The second line: colour 1, 0.5 wider than the width, unselected.
  EXPECT_FLOAT_EQ(float(widths[0].args[0]), 5.5f);
  // The colour's own alpha is masked out and replaced by 0x96, the 150 of unselected lines.
  EXPECT_EQ(gl.Of("Color4ub")[0].args, Rgba((ogl::GetLineColor(1) & 0x00FFFFFFu) | 0x96000000u));
  // The route: outlined, then its colour at L = min(3 + 5, 6).
  EXPECT_EQ(widths[1].args[0], 10.0);
  EXPECT_EQ(widths[2].args[0], 6.0);
  // Searched among all the colours, since the outline and the points put other colours around it.
  bool orange = false;
  for (const auto& c : gl.Of("Color4ub")) orange |= c.args == std::vector<double>{255, 144, 0, 225};
  EXPECT_TRUE(orange);
  EXPECT_EQ(route.GetMarkers().Size(), 0u);  // 30 pixels: shorter than a quarter spacing
}

TEST(DirectionMarkers, AQuarterSpacingInThenOnePerFullSpacing) {
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  const double spacing = ogl::DirectionMarkerSpacing(*camera);
  ASSERT_GT(spacing, 0.0);
  // The spacing is a whole number of 16 high arrows. An eighth of it is then a whole number too,
  // and the positions below can be compared exactly.
  ASSERT_EQ(std::fmod(spacing, 16.0), 0.0);
  // A line running east in steps of an eighth of the spacing.
  const auto along = [&](int steps) {
    ogl::VertexArray_t line;
    for (int i = 0; i <= steps; ++i) line.AddVertex({i * spacing / 8.0, 0, 0}, false, true);
    return line;
  };
  glo::PointerVector_t<ogl::ElevationMarker_t> markers;
  ogl::PlaceDirectionMarkers(along(1), *camera, markers);
  EXPECT_EQ(markers.Size(), 0u);  // shorter than a quarter spacing
  ogl::PlaceDirectionMarkers(along(20), *camera, markers);
  ASSERT_EQ(markers.Size(), 3u);
  // In eighths of the spacing: the first marker stands one step before the quarter mark at 2, the
  // others 8 steps apart. The line ends at 20, so a fourth at 25 would not fit.
  const double expected[] = {1, 9, 17};
  for (std::size_t i = 0; i < 3; ++i) {
    const ogl::ElevationMarker_t& marker = *markers[i];
    EXPECT_EQ(marker.GetPosition().x, expected[i] * spacing / 8.0);
    EXPECT_EQ(marker.GetAnchor(), ogl::Billboard_t::kBottomCentre);
    EXPECT_FALSE(marker.IsCameraFacing());
    EXPECT_FALSE(marker.IsHidden());
    EXPECT_DOUBLE_EQ(marker.GetOrientation().z, -90.0);  // heading east
  }
}

TEST(DirectionMarkers, TheSpacingFollowsTheDrawResolutionAndNeverFallsBelowTwoArrows) {
  // So far out that the draw resolution is 0: two arrow heights.
  const ogl::ScalePtr_t far = ogltest::TopDownCamera(0, 0, std::ldexp(1.0, 40));
  EXPECT_EQ(ogl::DirectionMarkerSpacing(*far), 2 * 16.0);
  // Close in: five fewer than the draw resolution, in arrow heights.
  const ogl::ScalePtr_t close = ogltest::TopDownCamera(0, 0, 4.0);
  const int resolution = map::GetDrawResolutionForScale(4.0);
  // Above 7 the resolution less five is more than two, so the lower limit cannot be what gives the
  // expected value.
  ASSERT_GT(resolution, 7);
  EXPECT_EQ(ogl::DirectionMarkerSpacing(*close), (resolution - 5) * 16.0);
}

}  // namespace
