// The course the tab-separated and DXF exports give each point of a
// calculated route: the way its leg arrives, as the driving directions
// list it, not the vector of the link that leads to it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FmtExportDriver.h"
#include "fmt/FMT_DxfFormatter.h"
#include "fmt/FMT_TabFormatter.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace {

namespace fs = std::filesystem;

vdb::WaypointId_t CalculatedKey(std::uint32_t number) {
  return vdb::WaypointId_t(vdb::Name_t(L"00" + std::to_wstring(number)), 3, L"", number, 2,
                           {0x1F, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
}

class RouteCourses : public testing::Test {
 protected:
  void SetUp() override {
    m_heading = geo::GetSettings().GetHeadingType();
    geo::GetSettings().SetHeadingType(geo::kHeadingTrue);
  }
  void TearDown() override { geo::GetSettings().SetHeadingType(m_heading); }

  void Add(const vdb::WaypointId_t& key, std::int32_t lat, std::int32_t lon, const std::wstring& text = {}) {
    vdb::Waypoint_t waypoint{geo::Position_t(lat, lon)};
    waypoint.routeText = text;
    m_db.InsertWaypoint(key, waypoint);
  }
  // Each point's link runs straight to the next, of the type given.
  void AddRoute(const std::vector<vdb::WaypointId_t>& keys, const std::vector<vdb::Path_t::Type_t>& types) {
    vdb::Route_t route;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      vdb::RoutePoint_t point(keys[i]);
      if (i + 1 < keys.size()) {
        point.path.type = types.at(i);
        geo::Polyline_t shape;
        shape.Append(m_db.FindWaypoint(keys[i])->position);
        shape.Append(m_db.FindWaypoint(keys[i + 1])->position);
        point.path.SetPolyline(shape);
      }
      route.points.push_back(point);
    }
    vdb::RouteId_t key(vdb::Name_t(L"R"));
    m_db.InsertRoute(key, route);
  }
  template <class Formatter_t, class... Options_t>
  std::string Export(const char* extension, const Options_t&... options) {
    const fs::path path = vdtest::MakeTempDir("courses") / "out";
    {
      Formatter_t formatter(glo::FromUtf8(path.string()), true, options...);
      fmttest::RunExport(formatter, m_db);
    }
    return vdtest::ReadFileBytes(path.string() + extension);
  }

  vdb::Database_t m_db{vdb::Name_t(L"WPT"), 32};
  geo::Headings_t m_heading = geo::kHeadingTrue;
};

// A start 9 cm east of the road's first point, the route leaving east,
// turning south and west; its goal 3 m east of a node was moved onto the
// node, so the route drives west past it, its last step there of no
// length, and comes back over the straight step to the goal.
TEST_F(RouteCourses, EachPointHasTheCourseItsLegArrivesWithAsTheDirectionsListIt) {
  const vdb::WaypointId_t start{vdb::Name_t(L"Start")}, goal{vdb::Name_t(L"Goal")};
  Add(start, 0, 10);
  Add(CalculatedKey(1), 0, 0, L"Get on Road and drive east");
  Add(CalculatedKey(2), 0, 40000, L"Turn right onto Road");
  Add(CalculatedKey(3), -40000, 40000, L"Turn right onto Road");
  Add(CalculatedKey(4), -40000, 0);
  Add(CalculatedKey(5), -40000, 0);
  Add(goal, -40000, 320);
  constexpr auto kDirect = vdb::Path_t::kDirect, kRoad = vdb::Path_t::kRoad;
  AddRoute({start, CalculatedKey(1), CalculatedKey(2), CalculatedKey(3), CalculatedKey(4), CalculatedKey(5), goal},
           {kDirect, kRoad, kRoad, kRoad, kRoad, kDirect});
  // The start has none; the 9 cm onto the road have no direction.
  const std::vector<std::string> tab = {"", "0", "90\u00b0 true", "180\u00b0 true", "270\u00b0 true",
                                        "270\u00b0 true", "270\u00b0 true"};
  EXPECT_EQ(fmttest::TabRouteCourses(Export<fmt::TabFormatter_t>(".txt", geo::GetSettings())),
            std::vector<std::vector<std::string>>{tab});
  fmt::DxfOptions_t options;
  options.extents = m_db.GetBounds();
  // The degree sign is the byte of code page 1252.
  const std::vector<std::string> dxf = {"",          "0.0 true",  "90\xB0 true", "180\xB0 true",
                                        "270\xB0 true", "270\xB0 true", "270\xB0 true"};
  EXPECT_EQ(fmttest::DxfRouteCourses(Export<fmt::DxfFormatter_t>(".dxf", options)),
            std::vector<std::vector<std::string>>{dxf});
}

}  // namespace
