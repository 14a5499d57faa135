// The tab-separated text export: call order, file handling and the bytes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FmtExportDriver.h"
#include "fmt/FMT_TabFormatter.h"
#include "fmt/FMT_Values.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_RegSettings.h"

namespace {

namespace fs = std::filesystem;

// Records the calls it gets.
class RecordingFormatter_t : public fmt::Formatter_t {
 public:
  void Start() override { calls.push_back("Start"); }
  void WriteHeader() override { calls.push_back("WriteHeader"); }
  void StartWaypoints() override { calls.push_back("StartWaypoints"); }
  // Records the name as well, so that a test can check the order in which the waypoints arrive.
  void WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t&) override {
    calls.push_back("WriteWaypoint " + glo::ToUtf8(key.GetName().GetText()));
  }
  void EndWaypoints() override { calls.push_back("EndWaypoints"); }
  void StartRoutes() override { calls.push_back("StartRoutes"); }
  void WriteRoute(const vdb::Database_t&, const vdb::RouteId_t&, const vdb::Route_t&) override {
    calls.push_back("WriteRoute");
  }
  void EndRoutes() override { calls.push_back("EndRoutes"); }
  void StartTracks() override { calls.push_back("StartTracks"); }
  void WriteTrack(const vdb::TrackId_t&, const vdb::Track_t&) override { calls.push_back("WriteTrack"); }
  void EndTracks() override { calls.push_back("EndTracks"); }
  void StartMaps() override { calls.push_back("StartMaps"); }
  void WriteMap(const std::wstring&, const std::wstring&, std::uint32_t) override { calls.push_back("WriteMap"); }
  void EndMaps() override { calls.push_back("EndMaps"); }
  void Finish() override { calls.push_back("Finish"); }
  // One entry for each call, in the order of the calls.
  std::vector<std::string> calls;
};

vdb::Database_t NewDatabase() { return vdb::Database_t(vdb::Name_t(L"WPT"), 32); }

// The latitude is in the database's integer units, 2^32 to the full circle. The longitude is the
// same for all, and the other fields keep their defaults.
void AddWaypoint(vdb::Database_t& db, const std::wstring& name, std::int32_t latitude) {
  db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(name)), vdb::Waypoint_t(geo::Position_t(latitude, 1000)));
}

// The exported file's bytes.
std::string Exported(const vdb::Database_t& db, const fmt::MapSize_t& mapSize = [](const vdb::Map_t&) {
  // The size used when the caller gives none: 0 bytes for any map.
  return 0u;
}) {
  const fs::path path = vdtest::MakeTempDir("tab") / "out";
  fmt::TabFormatter_t formatter(glo::FromUtf8(path.string()), true, geo::GetSettings());
  fmttest::RunExport(formatter, db, mapSize);
  // The formatter is still alive while the file is read, so the file must be in place once
  // RunExport has made its closing Finish call, not only after the destructor.
  return vdtest::ReadFileBytes(path.string() + ".txt");
}

using fmttest::CrLfLines;

const auto& Columns = fmttest::TabColumns;

TEST(TabFormatter, TheDriverCallsOnlyTheSectionsThatHaveRecords) {
  vdb::Database_t db = NewDatabase();
  AddWaypoint(db, L"A", 0);
  AddWaypoint(db, L"B", 100);
  RecordingFormatter_t recorder;
  fmttest::RunExport(recorder, db);
  // There are no routes, tracks or maps, so not even their Start and End calls are made. Start,
  // WriteHeader and Finish frame the sections.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Start", "WriteHeader", "StartWaypoints", "WriteWaypoint A",
                                                      "WriteWaypoint B", "EndWaypoints", "Finish"}));
}

TEST(TabFormatter, FileNamesAndTargetsThatCannotBeWritten) {
  const fs::path dir = vdtest::MakeTempDir("names");
  const std::wstring base = glo::FromUtf8((dir / "export").string());
  // With true the formatter adds ".txt"; with false it takes the name as it stands, even one that
  // ends in a dot.
  EXPECT_EQ(fmt::TabFormatter_t(base, true, geo::GetSettings()).GetFileName(), base + L".txt");
  EXPECT_EQ(fmt::TabFormatter_t(base + L".", false, geo::GetSettings()).GetFileName(), base + L".");
  EXPECT_EQ(fmt::TabFormatter_t(base + L".csv", false, geo::GetSettings()).GetFileName(), base + L".csv");

  // A read-only file of that name is not replaced.
  vdtest::WriteFileBytes(dir / "export.txt", "old");
  // Read-only is a property of the file itself. On POSIX a rename over it would ask only for
  // rights on the directory and would not be stopped by this mode.
  chmod((dir / "export.txt").c_str(), 0444);
  try {
    fmt::TabFormatter_t formatter(base, true, geo::GetSettings());
    // Reached only when the constructor does not throw. A try block is used instead of
    // EXPECT_THROW so that the file name in the exception can be checked too.
    ADD_FAILURE() << "opened";
  } catch (const fmt::NoAccess_t& e) {
    EXPECT_EQ(e.GetFileName(), base + L".txt");
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "export.txt"), "old");
  // The directory "no" does not exist. The constructor reports that instead of creating it.
  EXPECT_THROW(fmt::TabFormatter_t(glo::FromUtf8((dir / "no" / "x").string()), true, geo::GetSettings()),
               fmt::NoAccess_t);

  // An export that ends early (an exception, no Finish) leaves the old file
  // and no temporary file.
  vdtest::WriteFileBytes(dir / "keep.txt", "keep");
  {
    fmt::TabFormatter_t formatter(glo::FromUtf8((dir / "keep").string()), true, geo::GetSettings());
    // The header is written, then the block ends and the formatter is destroyed without Finish.
    formatter.WriteHeader();
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "keep.txt"), "keep");
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  // Just export.txt and keep.txt. The formatters at the top of the test that were built and
  // dropped unused must not have left a file either.
  EXPECT_EQ(files, 2u);
}

TEST(TabFormatter, OneWaypoint) {
  vdb::Database_t db = NewDatabase();
  // 566697074 / 2^32 * 360 is 47.5 degrees north.
  AddWaypoint(db, L"A", 566697074);
  const std::string text = Exported(db);
  const std::vector<std::string> lines = CrLfLines(text);
  // An ASSERT, as the checks below read the lines by index up to 6.
  ASSERT_EQ(lines.size(), 7u) << text;
  EXPECT_EQ(lines[0].rfind("Grid\tLat/Lon hddd", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "Datum\tWGS 84");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3],
            "Header\tName\tDescription\tType\tPosition\tAltitude\tDepth\tProximity\tTemperature\tDisplay Mode\tColor\t"
            "Symbol\tFacility\tCity\tState\tCountry\tDate Modified\tLink\tCategories");
  EXPECT_EQ(lines[4], "");
  // The line is checked for where the position stands; its digits are whatever FormatPosition
  // gives.
  const std::string position = fmt::FormatPosition(geo::Position_t(566697074, 1000));
  // A missing value leaves its column empty but keeps the tab. The five tabs after the position
  // enclose the empty altitude, depth, proximity and temperature, and the seven at the end open
  // the empty columns from Facility to Categories.
  EXPECT_EQ(lines[5], "Waypoint\tA\t\tUser Waypoint\t" + position +
                          "\t\t\t\t\tSymbol & Name\tUnknown\tFlag, Blue\t\t\t\t\t\t\t");
  // As many as the header line has, so each value stands under its title.
  EXPECT_EQ(Columns(lines[5]).size(), 19u);
  EXPECT_EQ(lines[6], "");
}

TEST(TabFormatter, RoutesAndMaps) {
  vdb::Database_t db = NewDatabase();
  AddWaypoint(db, L"A", 0);
  AddWaypoint(db, L"B", 1000000);
  AddWaypoint(db, L"C", 2000000);
  vdb::Route_t route;
  const vdb::WaypointId_t a{vdb::Name_t(L"A")}, b{vdb::Name_t(L"B")}, c{vdb::Name_t(L"C")};
  route.AppendVia(vdb::RoutePoint_t(a), {});
  // The first point has an empty path; the others bring the path from the point before, which is
  // where the distances of their legs come from.
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, db));
  route.AppendVia(vdb::RoutePoint_t(c), vdb::Path_t(b, c, db));
  vdb::RouteId_t key(vdb::Name_t(L"R"));
  db.InsertRoute(key, route);
  db.InsertMap(vdb::Map_t(1, L"Big", 7, L"P", L"Area 1"));
  db.InsertMap(vdb::Map_t(2, L"Small", 7, L"P", L"Area 2"));
  db.InsertMap(vdb::Map_t(3, L"Half", 7, L"P", L"Area 3"));
  const std::vector<std::string> lines = CrLfLines(Exported(db, [](const vdb::Map_t& map) {
    // Sizes are in bytes and written as kilobytes of 1024, rounded to the nearest: 1500000 / 1024
    // = 1464.8 gives 1465, 511 gives 0 and 512, exactly half, gives 1.
    return map.regionId == 1 ? 1500000u : map.regionId == 2 ? 511u : 512u;
  }));
  std::vector<std::vector<std::string>> routeLines, pointLines, mapLines;
  for (const std::string& line : lines) {
    const auto columns = Columns(line);
    // The first column tells what kind of record a line holds.
    if (columns[0] == "Route") routeLines.push_back(columns);
    if (columns[0] == "Route Waypoint") pointLines.push_back(columns);
    if (columns[0] == "Map") mapLines.push_back(columns);
  }
  ASSERT_EQ(routeLines.size(), 1u);
  EXPECT_EQ(routeLines[0][4], "3 waypoints");
  ASSERT_EQ(pointLines.size(), 3u);
  // No leg leads to the first point, so its line stops after three columns. Unlike waypoint lines,
  // these do not fill up with empty columns.
  EXPECT_EQ(pointLines[0].size(), 3u);
  EXPECT_EQ(pointLines[1].size(), 5u);
  EXPECT_EQ(pointLines[2].size(), 5u);
  ASSERT_EQ(mapLines.size(), 3u);
  EXPECT_EQ(mapLines[0], (std::vector<std::string>{"Map", "Big", "Area 1", "1465 KB"}));
  EXPECT_EQ(mapLines[1][3], "0 KB");
  EXPECT_EQ(mapLines[2][3], "1 KB");
}

// Exports the database and runs a Python script on the written file (its
// path is the script's argument).
vdtest::ProgramResult_t ReadExportWithPython(const vdb::Database_t& db, const std::string& script) {
  const fs::path path = vdtest::MakeTempDir("csv") / "out";
  {
    fmt::TabFormatter_t formatter(glo::FromUtf8(path.string()), true, geo::GetSettings());
    fmttest::RunExport(formatter, db);
  }
  // The script is run from a file beside the export, so its quotes and line breaks need no
  // escaping on a command line.
  const fs::path scriptPath = path.parent_path() / "read.py";
  vdtest::WriteFileBytes(scriptPath, script);
  return vdtest::RunProgram({"python3", scriptPath.string(), path.string() + ".txt"});
}

TEST(TabFormatter, AnotherReaderFindsNoLineWiderThanItsHeader) {
  if (!vdtest::HasProgram("python3")) GTEST_SKIP() << "python3 missing";
  vdb::Database_t db = NewDatabase();
  vdb::Waypoint_t record(geo::Position_t(1000, 1000, 12.5));
  // Tabs and line breaks are put into the names, the comment, the city and a link. One that got
  // through would widen a line or start a new one.
  record.comment = L"two\tcolumns\r\nand a line";
  record.city = L"tab\there";
  record.depth = 3;
  record.proximity = 50;
  record.temperature = 20;
  record.modifiedTime = glo::Time_t(2010, 6, 1, 12, 0, 0);
  record.links = {L"a\tb"};
  db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Name\twith tab")), record);
  AddWaypoint(db, L"Other", 2000);
  vdb::Route_t route;
  const vdb::WaypointId_t a{vdb::Name_t(L"Name\twith tab")}, b{vdb::Name_t(L"Other")};
  route.AppendVia(vdb::RoutePoint_t(a), {});
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, db));
  vdb::RouteId_t key(vdb::Name_t(L"Route\nname"));
  db.InsertRoute(key, route);
  vdb::Track_t track;
  for (int i = 0; i < 3; ++i) {
    // Ten seconds and 1000 units apart, so that the legs have a length, a duration and a speed and
    // their lines reach full width.
    vdb::Trackpoint_t point(geo::Position_t(i * 1000, 0, 5.0), glo::Time_t::FromSeconds(1300000000 + i * 10));
    point.depth = 1;
    point.temperature = 15;
    track.AppendTrackpoint(point);
  }
  track.links = {L"t.html"};
  db.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Track\tname")), track);
  // The script finds the header of each kind by its second and third cells and notes its width. A
  // wider line is bad, a shorter one is allowed, and a kind without a header has width 0, so that
  // any line of it counts as bad. Quoting is off, so quote marks are read as plain text.
  const std::string script =
      "import csv, sys\n"
      "header = {}\n"
      "kinds = {'Waypoint': ('Name', 'Description'), 'Route': ('Name', 'Length'),\n"
      "         'Route Waypoint': ('Waypoint Name', 'Distance'), 'Track': ('Name', 'Start Time'),\n"
      "         'Trackpoint': ('Position', 'Time')}\n"
      "widths = {}\n"
      "bad = 0\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    rows = list(csv.reader(f, delimiter='\\t', quoting=csv.QUOTE_NONE))\n"
      "for row in rows:\n"
      "    if not row or row == ['']: continue\n"
      "    if row[0] == 'Header':\n"
      "        for kind, first in kinds.items():\n"
      "            if tuple(row[1:3]) == first: widths[kind] = len(row)\n"
      "        continue\n"
      "    if row[0] in kinds and len(row) > widths.get(row[0], 0): bad += 1; print(row)\n"
      "print(len(rows))\n"
      "sys.exit(1 if bad else 0)\n";
  const auto result = ReadExportWithPython(db, script);
  EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
}

// Names, comments and addresses in any script come back from another
// reader as they were; so do the degree signs of units and courses.
TEST(TabFormatter, TextsInAnyScriptSurviveTheExport) {
  if (!vdtest::HasProgram("python3")) GTEST_SKIP() << "python3 missing";
  const std::wstring name = glo::FromUtf8("\xCE\x91\xCE\xBA\xCF\x81\xCF\x8C\xCF\x80\xCE\xBF\xCE\xBB\xCE\xB7 "
                                          "\xE5\x8C\x97\xE4\xBA\xAC");  // "Akropoli" in Greek, "Beijing"
  vdb::Database_t db = NewDatabase();
  vdb::Waypoint_t record(geo::Position_t(1000, 1000));
  record.comment = glo::FromUtf8("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");  // Moscow in Cyrillic
  record.city = glo::FromUtf8("S\xC3\xA3o Paulo");
  // Brings a degree sign into the output through the temperature's unit.
  record.temperature = 20;
  db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(name)), record);
  // Prints name, description, city and temperature, columns 1, 2, 13 and 8. They are written as
  // UTF-8 bytes, so the console's encoding plays no part.
  const std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in csv.reader(f, delimiter='\\t', quoting=csv.QUOTE_NONE):\n"
      "        if row and row[0] == 'Waypoint':\n"
      "            sys.stdout.buffer.write('\\n'.join([row[1], row[2], row[13], row[8]]).encode('utf-8'))\n";
  const auto result = ReadExportWithPython(db, script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // Built with the unit settings in force, so the check holds in Celsius and Fahrenheit alike.
  const std::string temperature = glo::ToUtf8(mat::GetUnitSettings().GetTemperatureConverter().FormatWithUnit(20, true, {}));
  EXPECT_EQ(result.output, glo::ToUtf8(name) + "\n" + glo::ToUtf8(record.comment) + "\n" + glo::ToUtf8(record.city) +
                               "\n" + temperature);
}

// Waypoints, routes and tracks with every kind of value the export writes:
// both hemispheres, values present and absent, times in a row, equal,
// missing and days apart.
vdb::Database_t VariedDatabase() {
  vdb::Database_t db = NewDatabase();
  // A generator of its own with a fixed start gives the same values on every platform, which the
  // distributions of the standard library do not promise. The digests further down rest on this
  // sequence: adding, dropping or moving a single draw changes all values after it.
  std::uint32_t state = 2463534242u;
  auto next = [&state](std::uint32_t n) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    // Gives 0 to n - 1, so n must not be 0.
    return state % n;
  };
  // The cast cuts the fraction off toward zero.
  auto semicircles = [](double degrees) { return static_cast<std::int32_t>(degrees * 11930464.7111); };
  std::vector<vdb::WaypointId_t> keys;
  for (int i = 0; i < 40; ++i) {
    // The longitude is drawn first, as the digests were taken: the order of
    // a call's arguments is the compiler's choice.
    const std::int32_t longitude = semicircles(next(35800) / 100.0 - 179.0);
    // Latitudes run from -89.00 to 88.99 degrees, short of the poles.
    geo::Position_t position(semicircles(next(17800) / 100.0 - 89.0), longitude);
    // About two in three waypoints get an altitude, from -400.00 to 8599.99 metres.
    if (next(3) != 0) position.SetAltitudeMetres(next(900000) / 100.0 - 400.0);
    vdb::Waypoint_t waypoint(position);
    waypoint.comment = L"Comment " + std::to_wstring(i);
    const double depths[] = {0.0, 12.34, 1000.5, 0.05};
    // The second draw happens only when the first gives 0, so the number of draws differs from
    // waypoint to waypoint. A depth of 0.0 is a value that is present, unlike a depth left unset.
    if (next(2) == 0) waypoint.depth = depths[next(4)];
    const double proximities[] = {0.4, 999.5, 1000.0, 12345.6, 160.9344, 1852.0};
    if (next(2) == 0) waypoint.proximity = proximities[next(6)];
    const double temperatures[] = {-40.0, 0.0, 21.55, 100.0, -0.4};
    if (next(2) == 0) waypoint.temperature = temperatures[next(5)];
    // 631152000 is the start of 1990 in UTC, and the range reaches into January 2028, so the dates
    // fall in summer as well as in winter time.
    if (next(3) != 0) waypoint.modifiedTime = glo::Time_t::FromSeconds(631152000 + next(1200000000));
    keys.emplace_back(vdb::Name_t(L"W" + std::to_wstring(i)));
    db.InsertWaypoint(keys.back(), waypoint);
  }
  for (int r = 0; r < 3; ++r) {
    vdb::Route_t route;
    for (int p = 0; p < 4 + r; ++p) {
      // Route 0 takes waypoints 0, 3, 6 and 9. The highest index is 2 * 7 + 5 * 3 = 29, so no
      // route meets the same waypoint twice.
      const vdb::WaypointId_t& key = keys[static_cast<std::size_t>(r * 7 + p * 3) % keys.size()];
      route.AppendVia(vdb::RoutePoint_t(key), route.points.empty() ? vdb::Path_t()
                                                                   : vdb::Path_t(route.points.back().key, key, db));
    }
    vdb::RouteId_t key(vdb::Name_t(L"Route " + std::to_wstring(r)));
    db.InsertRoute(key, route);
  }
  for (int t = 0; t < 3; ++t) {
    vdb::Track_t track;
    // The tracks start at latitudes -41, -1 and 39 and at longitudes -120.5, -30.5 and 59.5.
    double latitude = t * 40.0 - 41.0, longitude = t * 90.0 - 120.5;
    std::uint32_t seconds = 1300000000u + static_cast<std::uint32_t>(t) * 5000000u;
    for (int p = 0; p < 150; ++p) {
      // At most 0.05 degrees a step, and 0.1 in longitude. Over 150 points that is a drift of 7.5
      // and 15 degrees at most, so no track reaches a pole or the 180th meridian.
      latitude += (next(2001) - 1000.0) / 20000.0;
      longitude += (next(2001) - 1000.0) / 10000.0;
      geo::Position_t position(semicircles(latitude), semicircles(longitude));
      if (next(4) != 0) position.SetAltitudeMetres(next(300000) / 100.0 - 20.0);
      // 0 repeats the time before, and the last two steps are longer than a day. No step is
      // negative, so times do not run backwards within a track.
      const std::uint32_t steps[] = {0, 1, 7, 59, 61, 3599, 3601, 90000, 200000};
      seconds += steps[next(9)];
      vdb::Trackpoint_t point(position);
      // About one point in eight has no time, but the clock has moved on all the same, so the next
      // timed point comes after a longer gap.
      if (next(8) != 0) point.time = glo::Time_t::FromSeconds(seconds);
      if (next(4) == 0) point.depth = next(5000) / 10.0;
      if (next(4) == 0) point.temperature = next(800) / 10.0 - 30.0;
      track.AppendTrackpoint(point);
    }
    db.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Track " + std::to_wstring(t))), track);
  }
  return db;
}

// Every unit system, several grids, headings and time settings: the bytes
// are those the export wrote when each value went through wide streams and
// the locale's pictures were read for every text (their digests were taken
// then). The date and time locale is the process's.
TEST(TabFormatter, ExportsKeepTheirBytesUnderEverySetting) {
  // Each row is one full set of settings and the digest of the file it must give. A change of a
  // single byte in the output fails the row.
  const struct Case_t {
    mat::DistUnitsTypes_t distance;
    mat::ElevationUnits_t elevation;
    mat::DepthUnits_t depth;
    mat::TemperatureUnits_t temperature;
    geo::Grids_t grid;
    geo::Headings_t heading;
    bool localTime;
    double offsetHours;
    const char* digest;
  } cases[] = {
      {mat::kStatuteDistance, mat::kFeetElevation, mat::kFeetDepth, mat::kFahrenheit, geo::kGridLatLonDegMins,
       geo::kHeadingTrue, false, 0.0, "b0316b7e86c4598c"},
      {mat::kMetricDistance, mat::kMetresElevation, mat::kMetresDepth, mat::kCelsius, geo::kGridLatLonDegrees,
       geo::kHeadingAutoMag, false, 5.5, "adade4e0149767ed"},
      {mat::kNauticalFeetDistance, mat::kFeetElevation, mat::kFathomsDepth, mat::kCelsius, geo::kGridLatLonDMS,
       geo::kHeadingUserMag, false, -6.0, "293e19aaf2dc703b"},
      {mat::kNauticalMetresDistance, mat::kMetresElevation, mat::kFeetDepth, mat::kFahrenheit, geo::kGridUtm,
       geo::kHeadingTrue, true, 0.0, "51aa5b854c8e4f5e"},
      {mat::kMetricDistance, mat::kFeetElevation, mat::kMetresDepth, mat::kCelsius, geo::kGridMgrs,
       geo::kHeadingCardinal, false, 12.75, "234f7e89a9aa6f39"},
      {mat::kStatuteDistance, mat::kMetresElevation, mat::kFathomsDepth, mat::kFahrenheit, geo::kGridBritishNational,
       geo::kHeadingGrid, true, 0.0, "b68785818adbb7e0"},
  };
  // Local time in a zone of its own, with daylight saving.
  const char* oldZone = std::getenv("TZ");
  // Copied, because the pointer from getenv may no longer be valid after setenv.
  const std::string savedZone = oldZone ? oldZone : "";
  // The rule is spelled out, so no zone database is needed: five hours behind UTC, with summer
  // time from the second Sunday in March to the first Sunday in November.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  // Makes the C library take up the new TZ value.
  tzset();
  // One database for all rows, so differences between their files come from the settings alone.
  const vdb::Database_t db = VariedDatabase();
  mat::Units_t& units = mat::GetUnitSettings();
  geo::Settings_t& settings = geo::GetSettings();
  win::TimeSettings_t& time = win::GetTimeSettings();
  for (const auto& c : cases) {
    units.SetDistanceUnitsType(c.distance);
    units.SetElevationUnits(c.elevation);
    units.SetDepthUnits(c.depth);
    units.SetTemperatureUnits(c.temperature);
    settings.SetGrid(c.grid);
    settings.SetHeadingType(c.heading);
    // Set for every row, though only some heading types use it.
    settings.SetUserMagVar(-7.5);
    time.UseLocalTime().Set(c.localTime);
    // Hours to seconds: 5.5 gives 19800 and 12.75 gives 45900.
    time.UserUtcOffset().Set(glo::TimeSpan_t(c.offsetHours * 3600));
    const std::string text = Exported(db);
    // An EXPECT, so that after a mismatch the remaining rows still run and the settings and TZ
    // below are still put back. The message shows the start of the file, as a digest alone does
    // not tell what changed.
    EXPECT_EQ(vdtest::Digest(text), c.digest) << c.grid << " " << c.distance << "\n" << text.substr(0, 1500);
  }
  // These settings belong to the whole process. Units, grid, heading and time are given fixed
  // values here, so that later tests do not run with those of the last row.
  units.SetDistanceUnitsType(mat::kStatuteDistance);
  units.SetElevationUnits(mat::kFeetElevation);
  units.SetDepthUnits(mat::kFeetDepth);
  units.SetTemperatureUnits(mat::kFahrenheit);
  settings.SetGrid(geo::kGridLatLonDegMins);
  settings.SetHeadingType(geo::kHeadingAutoMag);
  time.UseLocalTime().Set(true);
  time.UserUtcOffset().Set(glo::TimeSpan_t(0));
  // A TZ that was not set is removed instead of set to an empty text, because an empty TZ means
  // UTC and not the system's zone.
  if (oldZone) setenv("TZ", savedZone.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace

// The Country column names the waypoint's region code from the region
// table; a code the table lacks is written as it stands.
TEST(TabFormatter, TheCountryColumnNamesTheRegionCodeOrWritesTheCodeItself) {
  vdb::Database_t db = NewDatabase();
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"ED", "Germany"}, {L"P ", "Oakland Octa"}, {L"QQ", "QQ"}};
  for (const auto& [code, name] : cases) {
    // The code is made part of the name to tell the waypoints apart; the names sort in the order
    // of the table above.
    vdb::WaypointId_t key(vdb::Name_t(std::wstring(L"W") + code));
    key.regionCode = code;
    db.InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(1000, 1000)));
  }
  std::vector<std::string> countries;
  for (const std::string& line : CrLfLines(Exported(db)))
    if (line.rfind("Waypoint\t", 0) == 0) countries.push_back(Columns(line).at(15));
  // Country is column 15, counted from 0 with the record kind first. at() throws if a line is too
  // short, which fails the test instead of reading past the end.
  EXPECT_EQ(countries, (std::vector<std::string>{"Germany", "Oakland Octa", "QQ"}));
}
