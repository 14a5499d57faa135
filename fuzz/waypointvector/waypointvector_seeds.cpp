// Writes the seed corpus of fuzz_waypointvector with the list writer: lists
// of one, two and three entries (one key twice) at formats 109 and 108.
#include <cstdio>
#include <fstream>
#include <string>

#include "VD_WaypointVector.h"

namespace {

vdb::WaypointId_t Key(const wchar_t* name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

// The bytes go out with no header, since the fuzz target takes its whole input as the stream.
bool WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder + "/" + name;
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Errors from the last flush appear only once the file is closed, hence the test after it.
  file.close();
  if (!file) std::fprintf(stderr, "waypointvector_seeds: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: waypointvector_seeds <corpus folder>\n");
    return 2;
  }
  vdb::Database_t database(vdb::Name_t(L""), 32);
  vdb::Waypoint_t hut(geo::Position_t(477000000, -1222000000, 812.0));
  hut.comment = L"Shelter";
  hut.proximity = 150.0;
  // The lists below hold keys alone, so both waypoints must be in the database before a list is
  // written from it.
  database.InsertWaypoint(Key(L"Hut"), hut);
  database.InsertWaypoint(Key(L"Lake"), vdb::Waypoint_t(geo::Position_t(100, 200)));
  // The third list names Lake twice around Hut, which gives the reader a repeated key.
  const vd::WaypointKeys_t lists[] = {{Key(L"Hut")}, {Key(L"Hut"), Key(L"Lake")},
                                      {Key(L"Lake"), Key(L"Hut"), Key(L"Lake")}};
  bool written = true;
  for (std::uint16_t version : {std::uint16_t{109}, std::uint16_t{108}}) {
    for (std::size_t i = 0; i < std::size(lists); ++i) {
      // The third list at format 108 becomes list3-108. A failed write is remembered in the
      // result, and the loop goes on.
      written &= WriteSeed(argv[1], "list" + std::to_string(i + 1) + "-" + std::to_string(version),
                           vd::WriteWaypointVectorStream(database, lists[i], version));
    }
  }
  return written ? 0 : 1;
}
