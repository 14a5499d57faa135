/*
 * Holds the cosine projector and the angled projector, at 0 and 30 degrees, to the same
 * expectations through their common interface. A table of factories builds a new projector for
 * each kind, and each test loops over that table. The tests cover copying a view, projecting lines
 * with and without clipping, refusing bad values without side effects, and cloning. Expected
 * points come mostly from the projector's own MapToScreen, so what is tested is that the bulk
 * methods agree with the single-point one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_AngledProjector.h"
#include "map/geometry/MAP_CosProjector.h"

namespace {

// One projector under test: a name for the failure messages and a factory. A kind added to the
// table is covered by the tests below without further change.
struct Kind_t {
  const char* name;
  std::function<std::unique_ptr<map::ProjectorIntf_t>(double scale, geo::Position_t centre, gdi::Rect_t screen)>
      make;
};

// The factories fix the reference latitude at 35 degrees, which the refusal test relies on. The
// table is built at the first call and lives until the program ends, so references to it stay
// valid.
const std::vector<Kind_t>& Kinds() {
  static const std::vector<Kind_t> kinds = {
      {"cosine", [](double s, geo::Position_t c, gdi::Rect_t r) {
         return std::make_unique<map::CosProjector_t>(s, c, r, 35.0);
       }},
      {"angled 0", [](double s, geo::Position_t c, gdi::Rect_t r) {
         return std::make_unique<map::AngledProjector_t>(0.0, s, c, r, 35.0);
       }},
      {"angled 30", [](double s, geo::Position_t c, gdi::Rect_t r) {
         return std::make_unique<map::AngledProjector_t>(30.0, s, c, r, 35.0);
       }},
  };
  return kinds;
}

const gdi::Rect_t kScreen(0, 0, 400, 300);

TEST(Projector, CopyViewTakesScaleCentreAndScreenOnly) {
  // Differs from the projectors under test in its rotation and reference latitude too, so that
  // copying too much would show.
  const map::AngledProjector_t source(20.0, 250.0, geo::Position_t(1000, -2000), gdi::Rect_t(0, 0, 640, 480), 10.0);
  for (const Kind_t& kind : Kinds()) {
    auto p = kind.make(100.0, geo::Position_t(0, 0), kScreen);
    const double rotation = p->GetRotation();
    // 50 is neither the 35 of the factories nor the 10 of the source, so both a reset and a copy
    // would be noticed.
    p->SetReferenceLatitude(50.0);
    p->CopyView(source);
    EXPECT_EQ(p->GetCenter(), source.GetCenter()) << kind.name;
    EXPECT_EQ(p->GetScreenRect(), source.GetScreenRect()) << kind.name;
    EXPECT_NEAR(p->GetScale(), 250.0, 1e-9) << kind.name;
    EXPECT_EQ(p->GetRotation(), rotation) << kind.name;
    EXPECT_NEAR(p->GetReferenceLatitude(), 50.0, 1e-12) << kind.name;
  }
}

TEST(Projector, ProjectPolylineAppendsTheVisiblePieces) {
  for (const Kind_t& kind : Kinds()) {
    const auto p = kind.make(100.0, geo::Position_t(0, 0), kScreen);
    // Stands for the output of an earlier call, which must stay first and unchanged.
    const gdi::PointBuffer_t earlier{{1, 1}, {2, 2}};
    // In, far out east, back in: two pieces after what was there.
    geo::Polyline_t line;
    for (const geo::Position_t& q : {geo::Position_t(0, -3000), geo::Position_t(0, 0), geo::Position_t(0, 100000),
                                     geo::Position_t(1000, 100000), geo::Position_t(1000, 0)}) {
      line.Append(q);
    }
    gdi::PointBufferList_t out{earlier};
    p->ProjectPolyline(line, geo::Box_t(line), out);
    // Stops the test on a wrong count, as the next lines index up to 2. One earlier piece and two
    // new ones make 3.
    ASSERT_EQ(out.size(), 3u) << kind.name;
    EXPECT_EQ(out[0], earlier) << kind.name;
    // Only the outer ends are compared, as they are line points in view. Where the pieces break
    // off towards the east is left open.
    EXPECT_EQ(out[1].front(), p->MapToScreen(geo::Position_t(0, -3000))) << kind.name;
    EXPECT_EQ(out[2].back(), p->MapToScreen(geo::Position_t(1000, 0))) << kind.name;
    // Entirely outside: the list stays as it was.
    geo::Polyline_t away;
    away.Append(geo::Position_t(0, 500000));
    away.Append(geo::Position_t(9000, 600000));
    // Goes into the same list, so the count has to stay at 3.
    p->ProjectPolyline(away, geo::Box_t(away), out);
    EXPECT_EQ(out.size(), 3u) << kind.name;
  }
}

TEST(Projector, ProjectPointsLeavesOneBufferOrTwoAtTheSeam) {
  // The bounds that follow give the largest latitude and longitude first, 30 and 60, then the
  // smallest, -50 and 0.
  const std::vector<map::MapLinePoint_t> points = {{10, 20}, {30, 40}, {-50, 60}, {0, 0}};
  // The line's bounds as the map record carries them.
  const map::MapLineView_t line{{30, 60}, {-50, 0}, points};
  // Longitudes that run over 180 degrees, where the signed number wraps from its largest to its
  // smallest value. In the bounds the eastern edge, INT32_MIN + 100, is therefore less than the
  // western one, INT32_MAX - 100.
  const std::vector<map::MapLinePoint_t> acrossPoints = {{0, INT32_MAX - 100}, {0, INT32_MIN + 100}, {10, INT32_MIN}};
  const map::MapLineView_t across{{10, INT32_MIN + 100}, {0, INT32_MAX - 100}, acrossPoints};
  for (const Kind_t& kind : Kinds()) {
    // The world is narrower than the screen here, so the seam is in view.
    const auto p = kind.make(33554432.0, geo::Position_t(0, 0), kScreen);
    // Filled with leftovers of the wrong count and size: ProjectPoints replaces what the list
    // held, where ProjectPolyline appends.
    gdi::PointBufferList_t out(3, gdi::PointBuffer_t(7, gdi::Point_t(9, 9)));
    p->ProjectPoints(line, out);
    ASSERT_EQ(out.size(), 1u) << kind.name;
    ASSERT_EQ(out[0].size(), points.size()) << kind.name;
    // No point is clipped or dropped, so index i in the buffer belongs to index i in the line.
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(out[0][i], p->MapToScreen(geo::Position_t(points[i].lat, points[i].lon))) << kind.name << i;
    }
    // Reuses the list from the call above, which has to grow from one buffer to two and change
    // their length from 4 points to 3.
    p->ProjectPoints(across, out);
    ASSERT_EQ(out.size(), 2u) << kind.name;
    ASSERT_EQ(out[0].size(), acrossPoints.size()) << kind.name;
    ASSERT_EQ(out[1].size(), acrossPoints.size()) << kind.name;
    // The copies lie one world apart, and each is unbroken: the two points
    // either side of 180 degrees are 200 semicircles (a hair) apart.
    const gdi::Point_t world = p->ExtentToPixelOffset({0, 0xFFFFFFFFu});
    // The offset is that of 0xFFFFFFFF units, the most 32 bits hold and one short of a full turn.
    // Both axes are compared because on a rotated projector the step to the next world has a
    // vertical part too.
    for (std::size_t i = 0; i < acrossPoints.size(); ++i) {
      EXPECT_NEAR(out[1][i].x - out[0][i].x, world.x, 1e-3) << kind.name << i;
      EXPECT_NEAR(out[1][i].y - out[0][i].y, world.y, 1e-3) << kind.name << i;
    }
    // Without joining the line over the seam, these neighbours would lie about a whole world
    // apart.
    EXPECT_NEAR(out[0][0].x, out[0][1].x, 0.01) << kind.name;
    EXPECT_NEAR(out[0][0].y, out[0][1].y, 0.01) << kind.name;
  }
}

TEST(Projector, RefusedValuesChangeNothing) {
  // NaN makes every ordered comparison false, so a check written as "too small or too large" would
  // let it pass.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  // Each entry makes one change that must throw. The last one pairs a bad scale with a good
  // centre, so a view taken over in part would show in the centre.
  const std::vector<std::pair<const char*, std::function<void(map::ProjectorIntf_t&)>>> refused = {
      {"scale NaN", [&](map::ProjectorIntf_t& p) { p.SetScale(nan); }},
      {"scale infinite", [&](map::ProjectorIntf_t& p) { p.SetScale(inf); }},
      {"reference NaN", [&](map::ProjectorIntf_t& p) { p.SetReferenceLatitude(nan); }},
      {"reference 91", [&](map::ProjectorIntf_t& p) { p.SetReferenceLatitude(91.0); }},
      {"reference -180", [&](map::ProjectorIntf_t& p) { p.SetReferenceLatitude(-180.0); }},
      {"screen NaN", [&](map::ProjectorIntf_t& p) { p.SetScreenRect(gdi::Rect_t(0, 0, nanf, 10)); }},
      {"view scale NaN", [&](map::ProjectorIntf_t& p) { p.SetView({nan, geo::Position_t(5, 5), 0}); }},
  };
  for (const Kind_t& kind : Kinds()) {
    for (const auto& [what, change] : refused) {
      // A new projector for each case, so that no case sees what another one left behind.
      auto p = kind.make(100.0, geo::Position_t(40, 40), kScreen);
      const map::ProjectorView_t before = p->GetView();
      // The getters alone would miss a changed value that is used only for projecting, so a
      // projected point is compared as well.
      const gdi::Point_t point = p->MapToScreen(geo::Position_t(1000, 1000));
      EXPECT_THROW(change(*p), glo::OutOfRange_t) << kind.name << " " << what;
      EXPECT_EQ(p->GetView().scale, before.scale) << kind.name << " " << what;
      EXPECT_EQ(p->GetView().centre, before.centre) << kind.name << " " << what;
      EXPECT_EQ(p->GetScreenRect(), kScreen) << kind.name << " " << what;
      EXPECT_NEAR(p->GetReferenceLatitude(), 35.0, 1e-12) << kind.name << " " << what;
      EXPECT_EQ(p->MapToScreen(geo::Position_t(1000, 1000)), point) << kind.name << " " << what;
    }
    // The constructors refuse a NaN scale just as the setter does.
    EXPECT_THROW(kind.make(nan, geo::Position_t(0, 0), kScreen), glo::OutOfRange_t) << kind.name;
    // Zero is a scale: everything folds onto one point, nothing throws.
    auto p = kind.make(100.0, geo::Position_t(40, 40), kScreen);
    p->SetScale(0.0);
    EXPECT_EQ(p->GetView().scale, 0.0) << kind.name;
    EXPECT_EQ(p->MapToScreen(geo::Position_t(1000, 1000)), p->MapToScreen(geo::Position_t(-1000, -1000)))
        << kind.name;
  }
}

TEST(Projector, CloneIsIndependent) {
  for (const Kind_t& kind : Kinds()) {
    auto p = kind.make(100.0, geo::Position_t(40, 40), kScreen);
    const glo::AutoPtr_t<map::ProjectorIntf_t> copy = p->Clone();
    // Compared before the original moves, while both must still project alike.
    EXPECT_EQ(copy->MapToScreen(geo::Position_t(999, -999)), p->MapToScreen(geo::Position_t(999, -999)));
    EXPECT_EQ(copy->GetRotation(), p->GetRotation()) << kind.name;
    // Moving the original must leave the copy at its old centre, 40, 40.
    p->SetCenter(geo::Position_t(5000, 5000));
    EXPECT_EQ(copy->GetCenter(), geo::Position_t(40, 40)) << kind.name;
  }
}

}  // namespace
