// Reading LOC files into a database.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "glo/GLO_StringConv.h"
#include "loc/LOC_Document.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "vdb/database/VDB_Database.h"
#include "xml/XML_Exception.h"

namespace {

// The name is passed as a whole element, so that a test can leave out the id or add blanks. The
// rest goes after coord.
std::string Waypoint(const std::string& name, const std::string& lat, const std::string& lon,
                     const std::string& rest = "") {
  return "<waypoint>" + name + "<coord lat=\"" + lat + "\" lon=\"" + lon + "\"/>" + rest + "</waypoint>";
}

// The attributes need their own leading space, as they directly follow the tag's name.
std::string Loc(const std::string& waypoints, const std::string& attributes = " version=\"1.0\" src=\"test\"") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc" + attributes + ">" + waypoints + "</loc>\n";
}

std::filesystem::path WriteLoc(const std::string& text) {
  const auto path = vdtest::MakeTempDir("loc") / "t.loc";
  vdtest::WriteFileBytes(path, text);
  return path;
}

// The document is a temporary and is gone before the database is returned, so the tests see only
// what was stored.
std::unique_ptr<vdb::Database_t> Import(const std::string& text) {
  auto db = std::make_unique<vdb::Database_t>(vdb::Name_t(L"WPT"), 32);
  loc::Document_t(glo::FromUtf8(WriteLoc(text).string())).AddToDatabase(*db);
  return db;
}

// The result refers into the database, which has to outlive it. A missing name throws and so fails
// the test at once, instead of reading past the end.
const std::pair<const vdb::WaypointId_t, vdb::Waypoint_t>& Stored(const vdb::Database_t& db, const std::wstring& name) {
  const auto it = db.GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(name)));
  if (it == db.GetWaypoints().end()) throw std::runtime_error("no waypoint");
  return *it;
}

TEST(Document, WaypointsAndTheirNames) {
  // Six waypoints give five records. The second differs from the first only in the id's letter
  // case and the link's text, which isn't stored, so it counts as equal. The second GC2 has
  // another latitude and is kept, and the blank name gets one from the database.
  const auto db = Import(Loc(
      Waypoint("<name id=\"  GC1  \">Cache one  </name>", "47.5", "-122.25",
               "<type>Geocache</type><link text=\"Details\">http://www.example.com/gc1</link>") +
      Waypoint("<name id=\"gc1\">Cache one</name>", "47.5", "-122.25",
               "<type>Geocache</type><link text=\"Other\">http://www.example.com/gc1</link>") +
      Waypoint("<name id=\"GC2\">Two</name>", "1", "2") + Waypoint("<name id=\"GC2\">Two</name>", "1.5", "2") +
      Waypoint("<name>  From text  </name>", "3", "4") + Waypoint("<name>  </name>", "5", "6")));
  ASSERT_EQ(db->GetWaypoints().size(), 5u);
  const auto& [key, record] = Stored(*db, L"GC1");
  EXPECT_EQ(key.GetName().GetText(), L"GC1");
  EXPECT_EQ(key.type, 0);
  // Trailing blanks are dropped from the comment, while leading ones stay, as the last check
  // shows.
  EXPECT_EQ(record.comment, L"Cache one");
  EXPECT_EQ(record.symbol, 141);
  EXPECT_EQ(record.displayMode, 1);
  EXPECT_EQ(record.links, std::vector<std::wstring>{L"http://www.example.com/gc1"});
  // A full circle is 2^32 units, so a degree is about 11930464.711. 47.5 degrees give
  // 566697073.78, rounded to 566697074, and -122.25 give -1458499311.
  EXPECT_EQ(record.position.GetLatitude(), 566697074);
  EXPECT_EQ(record.position.GetLongitude(), -1458499311);
  EXPECT_FALSE(record.position.GetAltitude().IsSet());
  // The second GC2 differs: it went under a new name.
  EXPECT_EQ(Stored(*db, L"GC2").second.position.GetLatitude(), geo::LatitudeFromDegrees(1));
  int gc2 = 0;
  // Counted by comment, because the new name is the database's choice.
  for (const auto& [k, r] : db->GetWaypoints()) gc2 += r.comment == L"Two";
  EXPECT_EQ(gc2, 2);
  EXPECT_EQ(Stored(*db, L"From text").second.comment, L"  From text");
}

TEST(Document, ADifferingMapWaypointMovesAside) {
  vdb::Database_t db(vdb::Name_t(L"WPT"), 32);
  vdb::WaypointId_t map{vdb::Name_t(L"GC9")};
  // A type that StoreWaypoint treats as a map waypoint, so the stored one moves and the imported
  // one keeps the name.
  map.type = 8;
  db.InsertWaypoint(map, vdb::Waypoint_t(geo::Position_t(1, 1)));
  loc::Document_t(glo::FromUtf8(WriteLoc(Loc(Waypoint("<name id=\"GC9\">N</name>", "1", "1"))).string()))
      .AddToDatabase(db);
  ASSERT_EQ(db.GetWaypoints().size(), 2u);
  // Type 0 under GC9 shows that the name now belongs to the imported waypoint.
  EXPECT_EQ(Stored(db, L"GC9").first.type, 0);
}

TEST(Document, RefusedFiles) {
  // In order: no version, no src, no coord, a latitude above 90, a longitude above 180, no
  // waypoint, another root, and an element that is never closed.
  const std::string refused[] = {
      Loc(Waypoint("<name id=\"A\">a</name>", "1", "1"), " src=\"test\""),
      Loc(Waypoint("<name id=\"A\">a</name>", "1", "1"), " version=\"1.0\""),
      Loc("<waypoint><name id=\"A\">a</name></waypoint>"),
      Loc(Waypoint("<name id=\"A\">a</name>", "91", "1")),
      Loc(Waypoint("<name id=\"A\">a</name>", "1", "180.5")),
      Loc(""),
      "<?xml version=\"1.0\"?><gpx version=\"1.0\" src=\"x\"/>",
      "<loc version=\"1.0\" src=\"x\">",
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    // Either exception counts as a refusal, so the test doesn't fix which one a file causes. Any
    // other exception escapes and fails the test.
    try {
      loc::Document_t document(glo::FromUtf8(WriteLoc(text).string()));
      ADD_FAILURE() << "read";
    } catch (const xml::Exception_t&) {
    } catch (const loc::InvalidLocFile_t&) {
    }
  }
}

TEST(Document, AnotherReaderAgreesOnNamesAndCoordinates) {
  if (!vdtest::HasProgram("gpsbabel")) GTEST_SKIP() << "gpsbabel missing";
  const std::string text = Loc(Waypoint("<name id=\"GC1\">One</name>", "47.5", "-122.25") +
                               Waypoint("<name id=\"GC2\">Two</name>", "-33.875", "151.2"));
  const auto path = WriteLoc(text);
  const auto csv = path.parent_path() / "out.csv";
  // The same file goes through both readers, and the other one's output serves as the expected
  // values.
  const auto result =
      vdtest::RunProgram({"gpsbabel", "-i", "geo", "-f", path.string(), "-o", "unicsv", "-F", csv.string()});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  const auto db = Import(text);
  std::istringstream lines(vdtest::ReadFileBytes(csv));
  std::string line;
  std::getline(lines, line);  // header: No,Latitude,Longitude,Name,...
  int rows = 0;
  while (std::getline(lines, line)) {
    // Splitting at commas is enough here, since neither name contains one.
    std::istringstream fields(line);
    std::string number, lat, lon, name;
    std::getline(fields, number, ',');
    std::getline(fields, lat, ',');
    std::getline(fields, lon, ',');
    std::getline(fields, name, ',');
    // Strips the quotes the CSV may put around a name, so "GC1" in quotes is looked up as GC1.
    if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
    const auto& record = Stored(*db, glo::FromUtf8(name)).second;
    // Dividing by the units per degree turns the stored integer back into degrees. One unit is
    // about 0.00000008 degrees, so the rounding on import stays well within the tolerance.
    EXPECT_NEAR(record.position.GetLatitude() / 11930464.711111112, std::stod(lat), 1e-6) << name;
    EXPECT_NEAR(record.position.GetLongitude() / 11930464.711111112, std::stod(lon), 1e-6) << name;
    ++rows;
  }
  // Without this count, an output with no rows would pass, as the loop would check nothing.
  EXPECT_EQ(rows, 2);
}

}  // namespace
