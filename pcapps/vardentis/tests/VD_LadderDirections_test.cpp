// The driving directions of calculated legs over the ladder product: every
// row's course is the way the row's leg arrives at its point, also where a
// start or goal lies a little off its road.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ART_RoutableProduct.h"
#include "ART_RouterTestSupport.h"
#include "VD_DrivingDirections.h"
#include "geo/GEO_Vector.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitLadder.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace {

using mapkit::Ladder;

// Degrees from a to b the short way round.
double Apart(double a, double b) {
  const double d = std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0);
  return d;
}

class LadderDirections : public testing::Test, protected arttest::LegRouter_t {
 protected:
  void SetUp() override {
    static const std::filesystem::path store =
        arttest::InstallDenseFolder(mapkit::LadderOptions(), "ladder-directions") / "machine.sqlite";
    ASSERT_EQ(mapkit::UseMachineStore(store), 0u);
    arttest::ActiveMachineStore() = store;
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(geo::Position_t(Ladder::kSlowLat, Ladder::Lon(3)), 24, L"");
  }
};

// Legs over the ladder, its toll road open and avoided, between the rails
// and the rungs (at, just off and between their nodes), with both ends on
// their roads and both a few centimetres off them. A row's leg is the
// links from the previous row's point to its own; its way of arrival the
// course into its point from the last position of the leg a few metres
// before it. The listed course (whole degrees) must be that way wherever
// the leg is longer than a few metres.
TEST_F(LadderDirections, EveryRowsCourseIsTheWayItsLegArrives) {
  const std::int32_t middle = (Ladder::kSlowLat + Ladder::kFastLat) / 2;
  constexpr double kFewMetres = 3.0;
  int rows = 0, besideTheirRoad = 0;
  for (const bool avoidTolls : {false, true}) {
    m_prefs.SetAvoidTollRoads(avoidTolls);
    for (const std::int32_t off : {0, 7})
      for (double a = 0.5; a <= 15.5; a += 1.0)
        for (double b = 0.5; b <= 15.5; b += 1.5)
          for (int ends = 0; ends < 9; ++ends) {
            const std::int32_t lats[3] = {Ladder::kSlowLat, Ladder::kFastLat, middle + (ends % 2) * Ladder::kStep / 3};
            if (ends % 3 == 2 && Ladder::Rung(static_cast<int>(a)) < 0) continue;
            if (ends / 3 == 2 && Ladder::Rung(static_cast<int>(b)) < 0) continue;
            const std::int32_t fromLon = ends % 3 == 2 ? Ladder::Lon(static_cast<int>(a)) : Ladder::Lon(a);
            const std::int32_t toLon = ends / 3 == 2 ? Ladder::Lon(static_cast<int>(b)) : Ladder::Lon(b);
            const geo::Position_t from(lats[ends % 3] + off, fromLon - off), to(lats[ends / 3] - off, toLon + off);
            if (from.GetLatitude() == to.GetLatitude() && from.GetLongitude() == to.GetLongitude()) continue;
            SCOPED_TRACE(testing::Message() << (avoidTolls ? "tolls avoided, " : "") << from.GetLatitude() << ", "
                                            << from.GetLongitude() << " to " << to.GetLatitude() << ", "
                                            << to.GetLongitude());
            const vdb::Route_t route = Leg(from, to);
            const std::vector<vd::DirectionRow_t> listed = vd::BuildDrivingDirections(route, m_db);
            for (std::size_t r = 1; r < listed.size(); ++r) {
              std::vector<geo::Position_t> way;
              for (std::size_t p = listed[r - 1].point; p < listed[r].point; ++p)
                for (const geo::Position_t& at : route.points[p].path.polyline.GetPoints()) way.push_back(at);
              if (way.size() < 2) continue;
              const geo::Position_t& end = way.back();
              std::size_t i = way.size() - 1;
              while (i > 0 && geo::GreatCircleDistance(way[i], end) < kFewMetres) --i;
              if (geo::GreatCircleDistance(way[i], end) < kFewMetres) continue;  // a leg of a few metres
              const double arrives = geo::InitialBearing(geo::ToUnitVector(way[i]), geo::ToUnitVector(end));
              const std::wstring& course = listed[r].cells[vd::kDirectionsCourse];
              ASSERT_FALSE(course.empty()) << "row " << r;
              ++rows;
              // Whole degrees as the heading writes them.
              EXPECT_LE(Apart(std::stod(course), arrives), 1.0)
                  << "row " << r << " of " << listed.size() << " lists " << std::string(course.begin(), course.end())
                  << ", its leg arrives at " << arrives;
              const geo::Polyline_t::Points_t& last = route.points[listed[r].point - 1].path.polyline.GetPoints();
              if (last.size() >= 2 && geo::GreatCircleDistance(last.front(), last.back()) < 0.3) ++besideTheirRoad;
            }
          }
  }
  EXPECT_GT(rows, 1000);
  EXPECT_GT(besideTheirRoad, 50) << "rows whose last link is a step of less than a foot";
}

}  // namespace
