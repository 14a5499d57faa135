#pragma once
// The view of the user's data that Google Earth shows: the database's
// waypoints, routes and tracks as a folder tree written by kml::Document_t.

#include <string>

namespace geo {
class Box_t;
}
namespace vdb {
class Database_t;
}

namespace kml {

// Writes the view file of the database with the box as the initial view. A
// file that cannot be made, written or completed leaves the file at the
// path as it was, shows "There was an error viewing in Google Earth" (11650)
// with the warning icon and answers false; failures of the database's
// records propagate (the file at the path again stays as it was).
bool WriteViewFile(const vdb::Database_t& database, const geo::Box_t& viewBox, const std::wstring& outputPath);

}  // namespace kml
