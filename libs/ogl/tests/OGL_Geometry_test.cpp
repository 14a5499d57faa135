// Points, planes, the camera and terrain, and vertex arrays.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <GL/glu.h>

#include "map/style/MAP_DrawResolution.h"
#include "ogl/OGL_Point3.h"
#include "ogl/OGL_Scale.h"
#include "ogl/OGL_VertexArray.h"
#include "ogl/impl/OGL_Track.h"
#include "OGL_TestSupport.h"

namespace {

using ogl::Point3_t;
using ogltest::GlRecorder_t;

TEST(Plane, ALineParallelToThePlaneHasNoIntersection) {
  const ogl::Plane_t ground{{0, 0, 1}, {0, 0, 5}};
  EXPECT_FALSE(ground.Intersect({{1, 2, 3}, {1, 1, 0}}).IsSet());
  // The direction need not have length 1: from z = 3 in steps of 2, (5 - 3) / 2 = 1 step reaches
  // the plane at z = 5. The line before it has no z part, so the same division would be by 0.
  const auto hit = ground.Intersect({{1, 2, 3}, {0, 0, 2}});
  ASSERT_TRUE(hit.IsSet());
  EXPECT_EQ(hit.Get(), (Point3_t{1, 2, 5}));
}

struct ToMapCase_t {
  double lonSemicircles;
  double latSemicircles;
  std::int32_t lon;
  std::int32_t lat;
};

TEST(Scale, ToMapTakesLongitudesModuloATurnAndHoldsLatitudesAtThePoles) {
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  const double k = ogltest::kUnitsPerSemicircle;
  const double turn = 4294967296.0;
  // A turn is 2^32 semicircle units, so longitudes wrap as 32-bit integers do, and 90 degrees of
  // latitude is 2^30. The least value is written as -2147483647 - 1 because the literal 2147483648
  // is too large for an int. Fractions are cut towards zero: -12.9 gives -12, not -13.
  const ToMapCase_t cases[] = {
      {2147483648.0, 0, -2147483647 - 1, 0},          // 2^31 is -2^31
      {2147483647.0, 0, 2147483647, 0},               // the largest stays
      {-2147483649.0, 0, 2147483647, 0},              // one below the least
      {5 * turn + 7, 0, 7, 0},                        // many turns, not one at most
      {-3 * turn - 7, 0, -7, 0},
      {0, 100.0 * 2147483648.0 / 180.0, 0, 1 << 30},  // past 90 degrees
      {0, -4.0e12, 0, -(1 << 30)},
      {12.9, -12.9, 12, -12},                         // truncated
  };
  for (const ToMapCase_t& c : cases) {
    const auto at = camera->ToMap({c.lonSemicircles * k, c.latSemicircles * k, 0});
    ASSERT_TRUE(at.IsSet()) << c.lonSemicircles;
    EXPECT_EQ(at.Get().GetLongitude(), c.lon) << c.lonSemicircles;
    EXPECT_EQ(at.Get().GetLatitude(), c.lat) << c.latSemicircles;
    EXPECT_FALSE(at.Get().GetAltitude().IsSet());
  }
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Infinity and not-a-number have no integer value to convert to, so the answer is no position
  // instead of an arbitrary one.
  EXPECT_FALSE(camera->ToMap({nan, 0, 0}).IsSet());
  EXPECT_FALSE(camera->ToMap({0, inf, 0}).IsSet());
  EXPECT_FALSE(camera->ToMap({-inf, 0, 0}).IsSet());
}

TEST(Scale, APerspectiveCameraProjectsItsTargetToTheViewCentreAndPixelsToPixels) {
  // The target is off the origin, so a projection that left it out would miss the view centre.
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera(50, -20);
  const ogl::ProjectorIntf_t& p = camera->GetProjector();
  EXPECT_EQ(camera->ToScene(p.GetTarget()), p.GetTargetPoint());
  EXPECT_DOUBLE_EQ(camera->GetPixel(), 1.0);
  const auto project = [&](const Point3_t& q) {
    double x, y, z;
    EXPECT_EQ(gluProject(q.x, q.y, q.z, p.GetModelView().data(), p.GetProjection().data(), p.GetViewport().data(),
                         &x, &y, &z),
              GL_TRUE);
    return std::pair<double, double>(x, y);
  };
  const auto centre = project(p.GetTargetPoint());
  EXPECT_NEAR(centre.first, 128.0, 1e-6);
  EXPECT_NEAR(centre.second, 128.0, 1e-6);
  // One scene unit is one pixel at the target, so 10 east and 5 north move (128, 128) to (138,
  // 133). GLU counts y upwards from the bottom.
  const auto east = project(p.GetTargetPoint() + Point3_t{10, 5, 0});
  EXPECT_NEAR(east.first, 138.0, 1e-6);
  EXPECT_NEAR(east.second, 133.0, 1e-6);
  EXPECT_NEAR(ogl::Length(p.GetViewDirection()), 1.0, 1e-12);
  EXPECT_EQ(p.GetViewDirection(), (Point3_t{0, 0, -1}));
}

TEST(MapMesh, AFlatOrTiltedPlaneOverItsBox) {
  const geo::Box_t box(2000, 1000, 5000, 3000);  // north, south, east, west
  const ogl::MapMesh_t flat(box, 7.0);
  // The elevation is 7 at the south-west corner and changes by 0.5 per unit east and -0.25 per
  // unit north: 7 + 1000 * 0.5 = 507, and 7 - 400 * 0.25 = -93.
  const ogl::MapMesh_t tilted(box, 7.0, 0.5, -0.25);
  EXPECT_EQ(flat.GetElevation(geo::Position_t(1500, 4000)), 7.0);
  EXPECT_EQ(tilted.GetElevation(geo::Position_t(1000, 3000)), 7.0);
  EXPECT_EQ(tilted.GetElevation(geo::Position_t(1000, 4000)), 507.0);
  EXPECT_EQ(tilted.GetElevation(geo::Position_t(1400, 3000)), -93.0);
  EXPECT_TRUE(tilted.Contains(geo::Position_t(1500, 4000)));
  EXPECT_FALSE(tilted.Contains(geo::Position_t(2500, 4000)));
  EXPECT_FALSE(tilted.GetRegion().Contains(geo::Position_t(1500, 6000)));
}

TEST(LineWidth, HundredMetresInPixelsBetweenOneAndFive) {
  // m is metres per map unit. At a zoom of 100 / (2 * m) a pixel spans 50 metres, so 100 metres
  // take 2 pixels; at zoom 1 they would take over 10,000, which is held to 5.
  const double m = 40075016.68557844 / 4294967296.0;
  EXPECT_EQ(map::LineWidthFromZoom(0.0), 1.0);
  EXPECT_DOUBLE_EQ(map::LineWidthFromZoom(100.0 / (2.0 * m)), 2.0);
  EXPECT_EQ(map::LineWidthFromZoom(1.0), 5.0);
  EXPECT_EQ(map::LineWidthFromZoom(-3.0), 1.0);
  EXPECT_GT(map::LineWidthFromZoom(1e12), 0.0);
  // Small widths are not raised to 1: 100 / (1e12 * m) is about 1e-8 and comes back as it is. The
  // fixed 1 answers zooms of 0, below 0 and infinity.
  EXPECT_LT(map::LineWidthFromZoom(1e12), 1e-6);
  EXPECT_EQ(map::LineWidthFromZoom(std::numeric_limits<double>::infinity()), 1.0);
}

TEST(VertexArray, MakeQuadAndItsStrip) {
  ogl::VertexArray_t quad;
  quad.MakeQuad(4.0, 2.0, 3.0);
  EXPECT_EQ(quad.vertices, (std::vector<float>{-2, -1, 3, 2, -1, 3, -2, 1, 3, 2, 1, 3}));
  EXPECT_EQ(quad.texCoords, (std::vector<float>{0, 1, 1, 1, 0, 0, 1, 0}));
  ASSERT_EQ(quad.strips.size(), 1u);
  EXPECT_EQ(quad.strips[0].indices, (std::vector<std::uint16_t>{2, 0, 3, 1}));
}

TEST(VertexArray, WithoutStripsNoCallAtAllAndOtherwiseOnePointerAndADrawPerStrip) {
  GlRecorder_t gl(false);
  ogl::VertexArray_t array;
  array.vertices = {0, 0, 0, 1, 1, 1};
  array.Draw(GL_LINE_STRIP);
  EXPECT_TRUE(gl.calls.empty());
  array.AddVertex({2, 2, 2}, false, true);
  // Passing true as the second argument starts a new strip, so the strips hold one and two
  // indices. The two vertices stored directly above belong to neither and are not drawn.
  array.AddVertex({3, 3, 3}, true, true);
  array.AddVertex({4, 4, 4}, false, true);
  array.Draw(GL_LINE_STRIP);
  EXPECT_EQ(gl.Names(), (std::vector<std::string>{"EnableClientState", "VertexPointer", "DrawElements",
                                                  "DrawElements", "DisableClientState"}));
  EXPECT_EQ(gl.Of("DrawElements")[0].args, (std::vector<double>{GL_LINE_STRIP, 1, GL_UNSIGNED_SHORT}));
  EXPECT_EQ(gl.Of("DrawElements")[1].args, (std::vector<double>{GL_LINE_STRIP, 2, GL_UNSIGNED_SHORT}));
}

TEST(VertexArray, PastTheIndexRangeALineGoesOnInAFurtherStripNeverWrapping) {
  ogl::VertexArray_t line, points;
  for (int i = 0; i < 70000; ++i) {
    line.AddVertex({double(i), 0, 0}, false, true);
    points.AddVertex({double(i), 0, 0}, false, false);
  }
  // 16-bit indices reach 65535, so a strip holds at most 65536 of them. The joined line starts its
  // second strip on vertex 65535 again and ends at index 4464; the unjoined points go on at vertex
  // 65536, which leaves 4464 indices for their second strip.
  ASSERT_EQ(line.strips.size(), 2u);
  EXPECT_EQ(line.strips[0].indices.size(), 65536u);
  EXPECT_EQ(line.strips[1].base, 65535u);  // the join is drawn
  EXPECT_EQ(line.strips[1].indices.front(), 0);
  EXPECT_EQ(line.strips[1].indices.back(), 70000 - 1 - 65535);
  ASSERT_EQ(points.strips.size(), 2u);
  EXPECT_EQ(points.strips[1].base, 65536u);
  EXPECT_EQ(points.strips[0].indices.size() + points.strips[1].indices.size(), 70000u);
  ogl::VertexArray_t copy;
  copy.Append(line, true);
  EXPECT_EQ(copy.GetVertexCount(), 70001u);  // the join repeated
  EXPECT_EQ(copy.GetVertex(70000), line.GetVertex(69999));
}

TEST(VertexArray, ASeventyThousandPointTrackIsDrawnWhole) {
  ogltest::OsMesaContext_t context(ogltest::kViewSize, ogltest::kViewSize);
  ASSERT_TRUE(context.IsValid());
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  geo::Polyline_t line;
  // West to east through the view centre, 70,000 points.
  for (int i = 0; i < 70000; ++i) line.Append(ogltest::At(-100.0 + 200.0 * i / 69999.0, 0.0));
  // Vertex 65535 falls at x = -100 + 200 * 65535 / 69999, about 87, which is pixel column 215. The
  // sample at column 226 is therefore lit only if the second strip is drawn too.
  ogl::Track_t track(ogl::PolylineSource_t::ForTrack(vdb::TrackId_t(vdb::Name_t(L"Long")), false, 9, line), 2000.0);
  track.Generate(*camera, nullptr);
  ASSERT_EQ(track.GetMainLine().GetLine().GetVertexCount(), 70000u);
  context.Begin(camera->GetProjector());
  track.Draw();
  // Grey and white (colour 9) near both ends and in the middle; nothing
  // beyond.
  for (int x : {30, 128, 226}) EXPECT_GT((context.Pixel(x, 128) >> 16) & 0xFF, 60u) << x;
  // The line ends at column 128 + 100 = 228.
  EXPECT_EQ(context.Pixel(240, 128) & 0xFFFFFF, 0u);
  EXPECT_EQ(context.Pixel(128, 100) & 0xFFFFFF, 0u);
}

}  // namespace
