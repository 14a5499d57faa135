// Writes the seed corpus of the document stream fuzzer: small databases
// of every record kind at the versions the program writes and reads.
#include <cstdio>
#include <string>
#include <vector>

#include "vdb/doc/VDB_DocStream.h"

namespace {

// Binary mode keeps the stream's bytes unchanged, and a file of the same name is replaced. The
// folder must already exist, because fopen does not create it; a file that cannot be opened is
// skipped.
void Save(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Starts from the current document info and overrides just the two version numbers, so the other
// header fields are the same in each seed.
doc::Info_t At(std::uint16_t format, std::uint16_t data) {
  doc::Info_t info = vdb::GetCurrentDocInfo();
  info.formatVersion = format;
  info.dataVersion = data;
  return info;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: docstream_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  vdb::Database_t database(vdb::Name_t(L""), 32);
  vdb::WaypointId_t a(vdb::Name_t(L"A"));
  vdb::Waypoint_t first(geo::Position_t(100000, -200000, 12.5));
  first.comment = L"first";
  first.proximity = 20.0;
  first.links = {L"http://a"};
  first.modifiedTime = glo::Time_t::FromSeconds(1000000);
  database.InsertWaypoint(a, first);
  vdb::WaypointId_t b(vdb::Name_t(L"B"));
  // Set before b is used as a key, so that the insert and the route point below are given the same
  // id, type included.
  b.type = 8;
  database.InsertWaypoint(b, vdb::Waypoint_t(geo::Position_t(110000, -190000)));
  vdb::Route_t route;
  route.points = {vdb::RoutePoint_t(a), vdb::RoutePoint_t(b)};
  route.comment = L"route";
  // One key serves both inserts, which ties the Route0 entry to the route stored just before it.
  vdb::RouteId_t routeKey(vdb::Name_t(L"R"), false);
  database.InsertRoute(routeKey, route);
  database.InsertRoute0(vdb::Route0Entry_t(routeKey, true));
  vdb::Track_t track;
  track.name = L"T";
  // Positions and times both rise with i: the last point, i = 2, is at (2000, 4000) and 52
  // seconds.
  for (int i = 0; i < 3; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000 * i, 2000 * i), glo::Time_t::FromSeconds(50 + i)));
  database.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"T")), track);
  vdb::KmlOverlayData_t overlay;
  overlay.groundOverlays[0].imagePath = L"o/t.png";
  overlay.groundOverlays[0].relativeImagePath = true;
  overlay.time = glo::Time_t::FromSeconds(77);
  database.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"K")), overlay);
  vdb::Map_t map(4, L"Tile", 7, L"Product", L"Map");
  map.mapIds = {9};
  database.InsertMap(map);
  database.SetVolumeLabel(vdb::VolumeLabel_t(L"Label", false));

  // A name gives the format version, then the data version where that is not 102: v122_101 is
  // format 122 with data 101.
  const struct {
    const char* name;
    doc::Info_t info;
  } versions[] = {{"v125", At(125, 102)}, {"v123", At(123, 102)}, {"v122_101", At(122, 101)},
                  {"v109", At(109, 102)}, {"v108", At(108, 102)}, {"v105_100", At(105, 100)}};
  // The same database goes out at each version, so differences between these seeds come from the
  // version pair alone.
  for (const auto& version : versions) Save(folder, version.name, vdb::WriteDocumentBytes(database, version.info));
  Save(folder, "empty", vdb::WriteDocumentBytes(vdb::Database_t(vdb::Name_t(L""), 32), vdb::GetCurrentDocInfo()));
  return 0;
}
