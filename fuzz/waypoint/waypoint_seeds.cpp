// Writes the seed corpus of fuzz_waypoint with the record writers: a plain
// user waypoint and a waypoint with every field set, each with a key of
// every part, at format versions the program reads, in the fuzz target's
// input form (version byte, data-version byte, key, body).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace {

// Each call writes trail.png anew into the temporary folder and leaves it there, so building the
// record needs a writable folder, not just memory.
vdb::Waypoint_t FullRecord() {
  vdb::Waypoint_t w(geo::Position_t(477000000, -1222000000, 123.0), L"TRAIL HEAD", 50.0, vdb::kDisplayImageAndName,
                    13, 61, L"Ashford", L"WA", L"Ranger Station", 3, 2.5, L"1 Park Rd\nGate B", L"Forest Rd", 12.5,
                    {L"https://example.org/trail", L"/tmp/trail.png"},
                    {vdb::ContactInfo_t(L"555-0100", std::wstring(L"Office")), vdb::ContactInfo_t(L"555-0101")});
  w.temperature = 11.5;
  w.modifiedTime = glo::Time_t::FromSeconds(1700000000);
  w.routeText = L"Turn left";
  w.maneuver = std::uint8_t{21};
  w.routeData = 7;
  // 0x8005 sets bits 0, 2 and 15, so both ends of a 16-bit mask are in use.
  w.categories = 0x8005;
  w.country = L"USA";
  w.postalCode = L"98304";
  vdb::GeocacheData_t cache;
  cache.name = std::wstring(L"Old Mill");
  cache.difficulty = std::wstring(L"2.5");
  cache.owners = {{L"Ranger", L"17"}};
  cache.shortDescriptions = {{L"<b>mill</b>", true}};
  vdb::GeocacheData_t::Log_t log;
  log.type = std::wstring(L"Found it");
  log.finders = {{L"Hiker", L"9"}};
  log.waypoints = {geo::Position_t(477000100, -1222000100)};
  cache.logs = {{log}};
  cache.id = L"GC123";
  w.geocache = cache;
  w.samples = 12;
  w.expiration = glo::Time_t::FromSeconds(1800000000);
  gdi::DibSection_t picture(4, 3);
  picture.Fill(0xFF336699u);
  const std::wstring picturePath = (std::filesystem::temp_directory_path() / "trail.png").wstring();
  // The picture must be on disk before the thumbnail is made, as Thumbnail_t is given nothing but
  // its path.
  gdi::SaveImageFile(picture, picturePath, gdi::ContainerFormat_t::kPng);
  w.thumbnail = vdb::Thumbnail_t(picturePath);
  return w;
}

// The parts differ from one another, and 300 does not fit in a single byte.
vdb::WaypointId_t FullKey() {
  vdb::Name_t name;
  name.SetText(L"Trail Head");
  return vdb::WaypointId_t(name, 12, L"K1", 11, 22, {0x21, 1, 2, 3, 4, 5, 6, 7}, 300, 44);
}

// Returns false if the file could not be written. The name carries both versions, as in
// full-107-102, so one record at several versions gives separate files.
bool WriteSeed(const std::string& folder, const std::string& name, const vdb::WaypointId_t& key,
               const vdb::Waypoint_t& record, std::uint16_t version, std::uint16_t dataVersion) {
  bin::stringstream stream;
  // The stream can both read and write; the cast chooses the context that writes.
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, dataVersion);
  // Key first, then record: the fuzz target reads them back in this order.
  key.Write(out);
  record.Write(out);
  // The fuzz target computes 100 + byte % 24, so only versions 100 to 123 come back unchanged: 123
  // is stored as 23, while 124 would be stored as 24 and read as 100. A data version other than
  // 102 is stored as 0, which the target reads as 101.
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(version - 100),
                                  static_cast<std::uint8_t>(dataVersion == 102 ? 1 : 0)};
  const std::vector<std::uint8_t>& body = stream.GetData();
  bytes.insert(bytes.end(), body.begin(), body.end());
  const std::string path = folder + "/" + name + "-" + std::to_string(version) + "-" + std::to_string(dataVersion);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the test below.
  file.close();
  if (!file) std::fprintf(stderr, "waypoint_seeds: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

}  // namespace

// The corpus folder must exist already, as opening a file does not create it. Exits with 2 on
// wrong usage and 1 if a seed could not be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: waypoint_seeds <corpus folder>\n");
    return 2;
  }
  vdb::Name_t plainName;
  plainName.SetText(L"Camp");
  const vdb::WaypointId_t plainKey(plainName);
  const vdb::Waypoint_t plain(geo::Position_t(100, 200));
  bool written = true;
  // 107 is the first version the target writes again, 109 the first whose key it compares, and 123
  // the highest it can reach.
  for (std::uint16_t version : {107, 109, 113, 119, 123}) {
    // &= still calls WriteSeed after a failure, so one bad file does not hold back the rest.
    written &= WriteSeed(argv[1], "full", FullKey(), FullRecord(), version, 102);
    written &= WriteSeed(argv[1], "plain", plainKey, plain, version, 102);
  }
  written &= WriteSeed(argv[1], "plain", plainKey, plain, 109, 101);
  // 105 lies below 107, so the target reads this seed without writing it again.
  written &= WriteSeed(argv[1], "full", FullKey(), FullRecord(), 105, 101);
  return written ? 0 : 1;
}
