#pragma once
// What the Routes page shows, without its window: the six columns, the
// texts of a route's cells and the order of each column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VD_RowValues.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_TimeSpan.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"

namespace vd {

// The columns by index (the registry sub-key and the cell's place in a
// copied row).
enum RouteColumn_t : int {
  kRouteColor = 0,
  kRouteName = 1,
  kRouteLength = 2,
  kRouteTime = 3,
  kRouteCourse = 4,
  kRouteViaPoints = 5,
  kRouteColumnCount = 6
};
const ListColumnSpec_t& GetRouteColumnSpec(int column);

// The values of a route's cells, found once per row.
struct RouteValues_t {
  double length = 0.0;
  glo::Optional_t<glo::TimeSpan_t> time;
  // The first via point's position to the last's; absent without points.
  glo::Optional_t<geo::Vector_t> course;
  std::size_t viaPoints = 0;
  std::uint32_t color = 0;
};
// A point whose waypoint the database lacks leaves time and course absent.
// With a column, only what that column needs is worked out (a sort asks
// for one value at each comparison).
RouteValues_t GetRouteValues(const vdb::Route_t& route, const vdb::Database_t& database, int column = -1);

// The six cell texts in column-index order. Color is empty (the row's
// image shows it); a course the heading format rejects is empty.
std::vector<std::wstring> MakeRouteCells(const vdb::RouteId_t& key, const RouteValues_t& values);

// The order of two routes' values in a column other than Name (0 for a
// tie): absent times first, courses by degrees. A column outside 0 to 5
// throws glo::Exception_t.
int CompareRouteValues(const RouteValues_t& a, const RouteValues_t& b, int column);

}  // namespace vd
