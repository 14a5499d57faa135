#pragma once
// The driving directions of a route without a window: one numbered row for
// each via point and for each calculated point with an instruction, the
// calculated points without one merged into the next row; the summary line
// under the table; and what a print of them holds.

#include <cstddef>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "prt/PRT_Directions.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace vd {

// The columns by index (the registry sub-key and the cell's place in a
// copied row).
enum DirectionsColumn_t : int {
  kDirectionsNumber = 0,
  kDirectionsText = 1,
  kDirectionsDistance = 2,
  kDirectionsLegLength = 3,
  kDirectionsLegTime = 4,
  kDirectionsTotalTime = 5,
  kDirectionsCourse = 6,
  kDirectionsPosition = 7,
  kDirectionsElevation = 8,
  kDirectionsColumnCount = 9
};

struct DirectionRow_t {
  // The nine cells by column index, some of them empty.
  std::vector<std::wstring> cells;
  // The route point the row stands for: its index in the route's points.
  std::size_t point = 0;
};

// The rows of the route, whose waypoints the database must hold (a missing
// one is glo::Assert_t). A position, elevation or course that cannot be
// formatted leaves its cells empty.
std::vector<DirectionRow_t> BuildDrivingDirections(const vdb::Route_t& route, const vdb::Database_t& database);

// "Total Distance: <length>" and, when every leg has its time,
// ", Total Time: <time>".
std::wstring MakeDirectionsSummary(const vdb::Route_t& route, const vdb::Database_t& database);

// The point a row shows on the map: the first position of the row's route
// point's link, or the point's waypoint for a point without a link. Nothing
// when the row's point is not (or no longer) the route's point of that key.
const vdb::RoutePoint_t* FindRowPoint(const vdb::Route_t& route, const DirectionRow_t& row,
                                      const vdb::WaypointId_t& key);
geo::Position_t GetRowMapPosition(const vdb::RoutePoint_t& point, const vdb::Database_t& database);

// What a print holds: the columns by index as the list has them (heading,
// width, format), every row's nine cells, the route's name and its notes.
// More rows than route points is glo::Assert_t.
prt::Directions_t MakeDirectionsPrint(const std::wstring& routeName, const vdb::Route_t& route,
                                      const std::vector<DirectionRow_t>& rows,
                                      const std::vector<prt::DirectionsColumn_t>& columns);

}  // namespace vd
