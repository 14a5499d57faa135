// The course of every row of calculated legs, on the driving directions
// page and in the tab-separated and DXF exports, held against the way the
// leg drives into the row's point, worked out from the route's own line.
// Legs with random ends (fixed seeds) over the kit's ladder, 2 x 2 and
// 3 x 3 map products and, ends around its four-map corners, a larger one:
// on a road, a few centimetres off it, 0.3 to 3.6 m from a node (where the
// calculation moves an end onto the node), on nodes, and one block from a
// node to the next either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ART_RoutableProduct.h"
#include "ART_RouterTestSupport.h"
#include "VD_DrivingDirections.h"
#include "fmt/FMT_DxfFormatter.h"
#include "fmt/FMT_TabFormatter.h"
#include "fmt/tests/FmtExportDriver.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseRoutes.h"
#include "mapkit/MapKitLadder.h"
#include "mpl/tests/DrivingDirectionsOracle.h"
#include "support/TestEnv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

namespace dd = mpltest::directions;
namespace fs = std::filesystem;
using mapkit::Ladder;

// How far back from its point the way a leg arrives is read: from a
// position 2 to 4 m back along its line. (On a straight road every such
// position gives one course; round a small roundabout they spread.)
constexpr double kWayFrom = 2.0, kWayTo = 4.0;
// A way shorter than this has no course: a step a fraction of a foot long
// points anywhere.
constexpr double kLeastWay = kWayFrom;
// Courses are written in whole degrees on the page and in the text file.
constexpr double kDegrees = 1.0;

double DegreesApart(double a, double b) { return std::fabs(dd::Turn(a, b)); }

// The courses a line of positions arrives at its end with: from each
// position 2 to 4 m back along it that it reaches; none for a line shorter
// than kLeastWay.
std::vector<double> Arrival(const std::vector<geo::Position_t>& positions) {
  const dd::Line line(positions);
  std::vector<double> courses;
  for (double s = kWayFrom; s <= std::min(kWayTo, line.Length()) + 1e-9; s += 0.1)
    courses.push_back(dd::Course(line.At(line.Length() - s), line.Points().back()));
  return courses;
}

// Where a route point's link runs straight between a via point and a
// calculated point, the leg meets its waypoint there: the route does not
// drive it.
bool JoinsItsWaypoint(const vdb::Route_t& route, std::size_t i) {
  return route.points[i].path.type == vdb::Path_t::kDirect && i + 1 < route.points.size() &&
         route.points[i].key.IsAutoRoutePoint() != route.points[i + 1].key.IsAutoRoutePoint();
}

// The way the route arrives at point `to` over the links from point
// `from`: along the roads it drives; where it drives none of length, along
// the last step that joins it to a waypoint. None where it has no course.
std::vector<double> LegArrival(const vdb::Route_t& route, std::size_t from, std::size_t to) {
  std::vector<geo::Position_t> driven, joining;
  for (std::size_t p = from; p < to; ++p) {
    if (JoinsItsWaypoint(route, p)) {
      const std::vector<geo::Position_t>& step = route.points[p].path.polyline.GetPoints();
      if (step.size() >= 2 && dd::Metres(step.front(), step.back()) >= kLeastWay) joining = step;
      continue;
    }
    for (const geo::Position_t& at : route.points[p].path.polyline.GetPoints()) driven.push_back(at);
  }
  const std::vector<double> courses = Arrival(driven);
  return courses.empty() ? Arrival(joining) : courses;
}

// The end of a leg and what kind of end it is.
enum EndKind_t { kOnRoad, kBesideRoad, kNearNode, kOnNode, kOneBlock, kKinds };
const char* const kKindNames[kKinds] = {"on a road", "a few cm off", "0.3-3.6 m from a node", "on a node",
                                        "one block"};

// The roads of a product as straight lines between nodes, for placing ends.
struct Street_t {
  geo::Position_t from, to;  // two neighbouring nodes
};

class Ends_t {
 public:
  Ends_t(std::vector<Street_t> blocks, std::uint32_t seed) : m_blocks(std::move(blocks)), m_rng(seed) {}
  // A leg's two ends and the kind of the pair.
  EndKind_t Next(geo::Position_t& from, geo::Position_t& to) {
    const EndKind_t kind = static_cast<EndKind_t>(std::uniform_int_distribution<int>(0, kKinds - 1)(m_rng));
    if (kind == kOneBlock) {
      const Street_t& block = Block();
      const bool back = Chance(0.5);
      from = back ? block.to : block.from;
      to = back ? block.from : block.to;
      return kind;
    }
    from = End(kind);
    to = End(kind);
    return kind;
  }

 private:
  const Street_t& Block() {
    return m_blocks[std::uniform_int_distribution<std::size_t>(0, m_blocks.size() - 1)(m_rng)];
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
  // The position f of the way from a to b, moved `east` and `north` metres.
  static geo::Position_t Along(const geo::Position_t& a, const geo::Position_t& b, double f, double east = 0,
                               double north = 0) {
    const dd::Plane plane(a);
    const double lat = a.GetLatitude() + (double(b.GetLatitude()) - a.GetLatitude()) * f + north / dd::kMetresPerUnit;
    const double lon = a.GetLongitude() + (double(b.GetLongitude()) - a.GetLongitude()) * f +
                       east / (dd::kMetresPerUnit * plane.cosine);
    return geo::Position_t(static_cast<std::int32_t>(std::lround(lat)), static_cast<std::int32_t>(std::lround(lon)));
  }
  geo::Position_t End(EndKind_t kind) {
    const Street_t& block = Block();
    const dd::Plane plane(block.from);
    const double length = dd::Metres(block.from, block.to);
    std::uniform_real_distribution<double> unit(0, 1);
    switch (kind) {
      case kOnRoad:
        return Along(block.from, block.to, unit(m_rng));
      case kBesideRoad: {
        // Up to 7 units (about 6 cm) across the road.
        const double off = std::uniform_real_distribution<double>(-7, 7)(m_rng) * dd::kMetresPerUnit;
        const double e = plane.East(block.from, block.to) / length, n = plane.North(block.from, block.to) / length;
        return Along(block.from, block.to, unit(m_rng), -n * off, e * off);
      }
      case kNearNode: {
        const double metres = std::uniform_real_distribution<double>(0.3, 3.6)(m_rng);
        return Chance(0.5) ? Along(block.from, block.to, metres / length)
                           : Along(block.to, block.from, metres / length);
      }
      default:
        return Chance(0.5) ? block.from : block.to;
    }
  }

  std::vector<Street_t> m_blocks;
  std::mt19937 m_rng;
};

// The ladder's blocks: the two rails between their columns and the rungs.
std::vector<Street_t> LadderBlocks() {
  std::vector<Street_t> blocks;
  for (const std::int32_t lat : {Ladder::kSlowLat, Ladder::kFastLat})
    for (int c = 1; c < Ladder::kNodes; ++c)
      blocks.push_back({geo::Position_t(lat, Ladder::Lon(c)), geo::Position_t(lat, Ladder::Lon(c + 1))});
  for (const int c : Ladder::kRungs)
    blocks.push_back({geo::Position_t(Ladder::kFastLat, Ladder::Lon(c)), geo::Position_t(Ladder::kSlowLat, Ladder::Lon(c))});
  return blocks;
}

// A street grid's blocks between grid lines first to last (both ways) of
// `step` units from the north-west corner. (An end a few centimetres off a
// road along the grid's edge may lie outside every map.)
std::vector<Street_t> GridBlocks(std::int32_t step, int first, int last) {
  std::vector<Street_t> blocks;
  const auto at = [&](int row, int column) {
    return geo::Position_t(mapkit::kDenseNorth - row * step, mapkit::kDenseWest + column * step);
  };
  for (int r = first; r <= last; ++r)
    for (int c = first; c < last; ++c) {
      blocks.push_back({at(r, c), at(r, c + 1)});
      blocks.push_back({at(c, r), at(c + 1, r)});
    }
  return blocks;
}

// A product, where its ends lie, and the legs of the normal suite's part
// and of the soak's.
struct Sweep_t {
  const char* name;
  const char* testName;
  mapkit::DenseOptions options;
  std::vector<Street_t> blocks;
  int firstLegs, moreLegs;
};

// Tallies of what was checked and what was wrong, with the first few
// wrong rows.
struct Tally_t {
  int legs = 0, pageRows = 0, pointRows = 0, noCourse = 0;
  // Rows whose leg ends with a step of two metres or more back to its goal
  // (the goal moved onto the node beyond it); route points whose own link
  // is shorter than a foot.
  int stepBack = 0, underAFoot = 0;
  int wrongPage = 0, wrongTab = 0, wrongDxf = 0;
  std::map<int, int> kinds;
  std::vector<std::string> examples;
  void Wrong(int& count, const std::string& what) {
    ++count;
    if (examples.size() < 12) examples.push_back(what);
  }
};

class DirectionsSweep : public testing::TestWithParam<int>, protected arttest::LegRouter_t {
 protected:
  void SetUp() override {
    m_heading = geo::GetSettings().GetHeadingType();
    geo::GetSettings().SetHeadingType(geo::kHeadingTrue);
  }
  void TearDown() override { geo::GetSettings().SetHeadingType(m_heading); }

  // The page's text of a course and its number of degrees; none for the
  // text of no direction (a vector of no length, heading 0).
  static bool Degrees(const std::string& text, const std::string& none, double& degrees) {
    if (text == none) return false;
    degrees = std::stod(text);
    return true;
  }

  // Holds a listed course against the ways its leg arrives with; a text
  // that says "no direction" must stand where the leg has none.
  static bool Fits(const std::vector<double>& ways, const std::string& text, const std::string& none) {
    const auto near = [&](double listed) {
      return std::any_of(ways.begin(), ways.end(), [&](double way) { return DegreesApart(listed, way) <= kDegrees; });
    };
    double listed = 0;
    // The page's text of no direction is also that of a way due north.
    if (!Degrees(text, none, listed)) return ways.empty() || (text == "0\u00b0 true" && near(0));
    return near(listed);
  }
  static std::string Said(const std::vector<double>& ways) {
    if (ways.empty()) return "without a course";
    const auto [low, high] = std::minmax_element(ways.begin(), ways.end());
    return std::to_string(*low) + (*high - *low > 0.5 ? " to " + std::to_string(*high) : std::string());
  }

  void Run(const Sweep_t& sweep, int legs, std::uint32_t seed) {
    const fs::path folder = arttest::InstallDenseFolder(sweep.options, sweep.name);
    ASSERT_EQ(mapkit::UseMachineStore(folder / "machine.sqlite"), 0u);
    arttest::ActiveMachineStore() = folder / "machine.sqlite";
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(sweep.blocks.front().from, 24, L"");
    Ends_t ends(sweep.blocks, seed);
    Tally_t t;
    std::vector<vdb::Route_t> routes;
    // The courses of no direction: the page's, the text file's, the DXF's.
    const std::string pageNone = "0\u00b0 true", tabNone = "0", dxfNone = "0.0 true";
    for (int leg = 0; leg < legs; ++leg) {
      geo::Position_t from, to;
      const EndKind_t kind = ends.Next(from, to);
      if (from.GetLatitude() == to.GetLatitude() && from.GetLongitude() == to.GetLongitude()) continue;
      std::ostringstream where;
      where << sweep.name << " leg " << leg << " (" << kKindNames[kind] << ") " << from.GetLatitude() << ","
            << from.GetLongitude() << " to " << to.GetLatitude() << "," << to.GetLongitude();
      vdb::Route_t route = Leg(from, to);
      ++t.legs;
      ++t.kinds[kind];
      for (const vd::DirectionRow_t& row : vd::BuildDrivingDirections(route, m_db)) {
        if (row.point == 0) continue;
        // The leg since the row before.
        std::size_t first = row.point - 1;
        while (first > 0 && !IsListed(route, first)) --first;
        const std::vector<double> ways = LegArrival(route, first, row.point);
        ++t.pageRows;
        if (ways.empty()) ++t.noCourse;
        const vdb::Path_t& last = route.points[row.point - 1].path;
        if (JoinsItsWaypoint(route, row.point - 1) && last.GetLength() >= kLeastWay && !ways.empty() &&
            DegreesApart(last.GetDirectVector().Get().GetBearing(), ways.front()) > 90)
          ++t.stepBack;
        const std::string text = glo::ToUtf8(row.cells[vd::kDirectionsCourse]);
        if (!Fits(ways, text, pageNone))
          t.Wrong(t.wrongPage, where.str() + ": page row at point " + std::to_string(row.point) + " lists " + text +
                                   ", the leg arrives " + Said(ways));
      }
      routes.push_back(std::move(route));
      m_ways.push_back(where.str());
    }
    // One file of each kind with every route, in key order.
    for (std::size_t r = 0; r < routes.size(); ++r) {
      std::wostringstream name;
      name << L"R" << std::setw(5) << std::setfill(L'0') << r;
      vdb::RouteId_t key{vdb::Name_t(name.str())};
      m_db.InsertRoute(key, routes[r]);
    }
    const fs::path out = vdtest::MakeTempDir("sweep-exports");
    {
      fmt::TabFormatter_t tab(glo::FromUtf8((out / "routes").string()), true, geo::GetSettings());
      fmttest::RunExport(tab, m_db);
      fmt::DxfOptions_t options;
      options.extents = m_db.GetBounds();
      fmt::DxfFormatter_t dxf(glo::FromUtf8((out / "routes").string()), true, options);
      fmttest::RunExport(dxf, m_db);
    }
    const auto tab = fmttest::TabRouteCourses(vdtest::ReadFileBytes((out / "routes.txt").string()));
    const auto dxf = fmttest::DxfRouteCourses(vdtest::ReadFileBytes((out / "routes.dxf").string()));
    ASSERT_EQ(tab.size(), routes.size());
    ASSERT_EQ(dxf.size(), routes.size());
    for (std::size_t r = 0; r < routes.size(); ++r) {
      const vdb::Route_t& route = routes[r];
      ASSERT_EQ(tab[r].size(), route.points.size());
      ASSERT_EQ(dxf[r].size(), route.points.size());
      std::size_t listed = 0;
      for (std::size_t p = 1; p < route.points.size(); ++p) {
        const std::vector<double> ways = LegArrival(route, listed, p);
        ++t.pointRows;
        if (route.points[p - 1].path.GetLength() < 0.3048) ++t.underAFoot;
        const std::string at = m_ways[r] + ": point " + std::to_string(p) + " of " +
                               std::to_string(route.points.size()) + ", the leg arrives " +
                               Said(ways);
        if (!Fits(ways, tab[r][p], tabNone)) t.Wrong(t.wrongTab, at + ", the text file lists " + tab[r][p]);
        if (!Fits(ways, dxf[r][p], dxfNone)) t.Wrong(t.wrongDxf, at + ", the DXF lists " + dxf[r][p]);
        if (IsListed(route, p)) listed = p;
      }
    }
    std::ostringstream figures;
    figures << sweep.name << ", seed " << seed << ": " << t.legs << " legs (";
    for (int k = 0; k < kKinds; ++k) figures << (k ? ", " : "") << t.kinds[k] << " " << kKindNames[k];
    figures << "); " << t.pageRows << " page rows (" << t.noCourse << " of a leg without a course, " << t.stepBack
            << " of a leg that ends stepping back to its goal), wrong " << t.wrongPage << "; " << t.pointRows
            << " route points in each file (" << t.underAFoot << " of a link under a foot), wrong in the text file "
            << t.wrongTab << ", in the DXF " << t.wrongDxf;
    std::cout << figures.str() << "\n";
    for (const std::string& e : t.examples) std::cout << "  " << e << "\n";
    EXPECT_EQ(t.wrongPage + t.wrongTab + t.wrongDxf, 0) << figures.str();
  }

  // Whether the directions list the route's point in a row of its own.
  bool IsListed(const vdb::Route_t& route, std::size_t p) const {
    const vdb::RoutePoint_t& point = route.points[p];
    return !point.key.IsAutoRoutePoint() || !m_db.FindWaypoint(point.key)->routeText.empty();
  }

  std::vector<std::string> m_ways;
  geo::Headings_t m_heading = geo::kHeadingTrue;
};

// Five by five maps of 32 streets each way: motorways along the maps'
// edges, sixteen corners where four maps meet.
mapkit::DenseOptions Medium() {
  mapkit::DenseOptions options = mapkit::SmallRoutableDenseOptions(5);
  options.streetsPerCell = 32;
  return options;
}

Sweep_t SweepOf(int which) {
  const std::int32_t small = mapkit::kDenseCell / 8, medium = mapkit::kDenseCell / 32;
  switch (which) {
    case 0:
      return {"ladder", "Ladder", mapkit::LadderOptions(), LadderBlocks(), 300, 1200};
    case 1:
      return {"2x2", "TwoByTwo", mapkit::SmallRoutableDenseOptions(2), GridBlocks(small, 1, 15), 200, 900};
    case 2:
      return {"3x3", "ThreeByThree", mapkit::SmallRoutableDenseOptions(3), GridBlocks(small, 1, 23), 200, 900};
    default:
      // Around the corner where the maps of the second and third rows and
      // columns meet.
      return {"medium", "MediumFourMapCorner", Medium(), GridBlocks(medium, 64 - 6, 64 + 6), 120, 700};
  }
}

TEST_P(DirectionsSweep, FirstLegsRowsHaveTheCourseTheirLegArrivesWithOnThePageAndInBothFiles) {
  const Sweep_t sweep = SweepOf(GetParam());
  Run(sweep, sweep.firstLegs, 2380 + static_cast<std::uint32_t>(GetParam()));
}

// The soak's part: more legs of other seeds.
TEST_P(DirectionsSweep, MoreLegsRowsHaveTheCourseTheirLegArrivesWithOnThePageAndInBothFiles) {
  const Sweep_t sweep = SweepOf(GetParam());
  Run(sweep, sweep.moreLegs, 2390 + static_cast<std::uint32_t>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Products, DirectionsSweep, testing::Values(0, 1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::string(SweepOf(info.param).testName); });

}  // namespace
