// The GPX 1.0 document: importing its waypoints, routes and tracks, and
// writing a database as GPX 1.0.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GpxexImport.h"
#include "gpxex/GPXEX_Exception.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "vdb/records/VDB_Route.h"

namespace {

using gpxtest::Import10;

// Looks up a key built from the name alone. The pointer goes into the database's own container, so
// the database must stay alive while it is used; null means no such waypoint.
const vdb::Waypoint_t* Find(const vdb::Database_t& db, const std::wstring& name) {
  const auto it = db.GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(name)));
  return it == db.GetWaypoints().end() ? nullptr : &it->second;
}

TEST(Gpx10, Waypoints) {
  // The four waypoints cover a blank name, no name at all, a full set of fields with an odd time
  // and symbol, and a description without a comment next to a geocache.
  const auto db = Import10(
      "<wpt lat=\"1\" lon=\"2\"><name>   </name><sym>pin, green</sym></wpt>"
      "<wpt lat=\"1\" lon=\"2\"/>"
      "<wpt lat=\"1\" lon=\"2\"><time>1901-01-01T00:00:00Z</time><name>Old</name><cmt>a\nb  </cmt><desc>d</desc>"
      "<url>photos/My%20Photo.jpg</url><sym>no such symbol</sym></wpt>"
      "<wpt lat=\"1\" lon=\"2\"><time>2008-05-01T12:00:00Z</time><name>Desc</name><desc>only</desc>"
      "<url>file:///home/u/a.jpg</url><c:cache xmlns:c=\"" + gpxtest::kCacheNs + "\" id=\"5\" available=\"True\" "
      "archived=\"False\"><c:name>Box</c:name></c:cache></wpt>");
  ASSERT_EQ(db->GetWaypoints().size(), 4u);
  // A name of three spaces is stored as the empty name, unlike a missing name element, for which
  // the import makes one up.
  const vdb::Waypoint_t* blank = Find(*db, L"");
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->symbol, 145);
  // The made-up name is not fixed here, so its waypoint is found by elimination: whatever is left
  // after the three known names. It also shows that a missing symbol element gives 141.
  int named = 0;
  for (const auto& [key, record] : db->GetWaypoints()) {
    const std::wstring& name = key.GetName().GetText();
    if (name.empty() || name == L"Old" || name == L"Desc") continue;
    ++named;
    EXPECT_EQ(record.symbol, 141);
  }
  EXPECT_EQ(named, 1) << "the unnamed waypoint got a name of its own";
  const vdb::Waypoint_t* old = Find(*db, L"Old");
  ASSERT_NE(old, nullptr);
  // The 1901 time is dropped rather than refusing the file or the waypoint.
  EXPECT_FALSE(old->modifiedTime.IsSet());
  // The comment element wins over the description "d"; its line feed becomes a carriage return and
  // line feed, and the trailing spaces go.
  EXPECT_EQ(old->comment, L"a\r\nb");
  // An unknown symbol name gives 18, not the 141 of a missing one.
  EXPECT_EQ(old->symbol, 18);
  EXPECT_EQ(old->links, std::vector<std::wstring>{L"photos/My Photo.jpg"});
  const vdb::Waypoint_t* desc = Find(*db, L"Desc");
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->comment, L"only");
  // A file URL becomes a plain path, while the relative link above stays relative and only has its
  // %20 decoded.
  EXPECT_EQ(desc->links, std::vector<std::wstring>{L"/home/u/a.jpg"});
  EXPECT_EQ(desc->modifiedTime.Get().GetSeconds(), glo::Time_t(2008, 5, 1, 12, 0, 0).GetSeconds());
  ASSERT_TRUE(desc->geocache.IsSet());
  EXPECT_EQ(desc->geocache.Get().name.Get(), L"Box");
}

// An element or attribute named beyond the Basic Multilingual Plane (here
// U+10000) is an XML name, but not one the binding's copy of the extension
// takes: the file is refused as invalid, wherever the name is.
TEST(Gpx10, AnUnusualExtensionNameRefusesTheFile) {
  const std::string element = "<o:\xF0\x90\x80\x80 xmlns:o=\"urn:other\"/>";
  const std::string attribute = "<o:a xmlns:o=\"urn:other\" o:\xF0\x90\x80\x80=\"1\"/>";
  for (const std::string& odd : {element, attribute}) {
    SCOPED_TRACE(odd);
    // The three placements are inside a waypoint, directly under the root and inside a track
    // point; GPX 1.0 has foreign elements stand directly in their parent.
    EXPECT_THROW(Import10("<wpt lat=\"1\" lon=\"2\">" + odd + "</wpt>"), gpxex::InvalidGpxFile_t);
    EXPECT_THROW(Import10("<wpt lat=\"1\" lon=\"2\"/>" + odd), gpxex::InvalidGpxFile_t);
    EXPECT_THROW(Import10("<trk><trkseg><trkpt lat=\"1\" lon=\"2\">" + odd + "</trkpt></trkseg></trk>"),
                 gpxex::InvalidGpxFile_t);
  }
}

TEST(Gpx10, RoutesAndTracks) {
  std::string points;
  // The points of route "Same" repeat these names and positions, so they resolve to the imported
  // waypoints and keep key type 0. Point X of "Other" has no such waypoint, which is why its key
  // has type 8.
  for (int i = 0; i < 3; ++i) points += "<wpt lat=\"" + std::to_string(i) + "\" lon=\"1\"><name>P" + std::to_string(i) + "</name></wpt>";
  std::string routePoints;
  for (int i = 0; i < 3; ++i) routePoints += "<rtept lat=\"" + std::to_string(i) + "\" lon=\"1\"><name>P" + std::to_string(i) + "</name></rtept>";
  const auto db = Import10(points + "<rte><name>Same</name>" + routePoints + "</rte>"
                           "<rte><name>Other</name><rtept lat=\"5\" lon=\"5\"><name>X</name></rtept></rte>"
                           "<rte><name>Empty</name></rte>"
                           "<trk><name>T</name><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg><trkseg>"
                           "<trkpt lat=\"2\" lon=\"2\"><ele>5</ele><time>2008-05-01T12:00:00Z</time></trkpt></trkseg></trk>"
                           "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>"
                           "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>"
                           "<trk><name>NoPoints</name><trkseg/></trk>");
  // Three routes are written, and the one without points is not kept.
  ASSERT_EQ(db->GetRoutes().size(), 2u);
  const vdb::Route_t* same = db->FindRoute(vdb::RouteId_t(vdb::Name_t(L"Same")));
  ASSERT_NE(same, nullptr);
  for (const auto& point : same->points) EXPECT_EQ(point.key.type, 0);
  const vdb::Route_t* other = db->FindRoute(vdb::RouteId_t(vdb::Name_t(L"Other")));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->points[0].key.type, 8);
  EXPECT_EQ(Find(*db, L"X")->displayMode, 0);
  // P0 to P2, plus X, which the import adds from the route point.
  EXPECT_EQ(db->GetWaypoints().size(), 4u);

  // Four tracks are written and "NoPoints" is left out. The two unnamed ones are identical, yet
  // both are kept because each gets its own name.
  ASSERT_EQ(db->GetTracks().size(), 3u);
  const vdb::Track_t* track = db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"T")));
  ASSERT_NE(track, nullptr);
  // The count runs across segments: two segments of one point each.
  EXPECT_EQ(track->GetPointCount(), 2u);
  int fromTrack = 0;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test, and
  // its result adds 0 or 1.
  for (const auto& [key, t] : db->GetTracks()) fromTrack += key.GetName().GetText().rfind(L"Track", 0) == 0;
  EXPECT_EQ(fromTrack, 2);
}

TEST(Gpx10, WritingValidatesAndReadsBack) {
  // One waypoint of each kind the writer treats differently: User with default key type, Photo
  // with type 14, and Map with type 8, which is also a route point.
  auto db = gpxtest::NewDatabase();
  vdb::WaypointId_t user{vdb::Name_t(L"User")}, photo{vdb::Name_t(L"Photo")}, map{vdb::Name_t(L"Map")};
  photo.type = 14;
  map.type = 8;
  vdb::Waypoint_t record(geo::Position_t(100000000, 200000000, 12.5));
  record.comment = L"c";
  record.links = {L"a b.jpg", L"second.jpg"};
  record.modifiedTime = glo::Time_t::FromSeconds(1209643200);
  db->InsertWaypoint(user, record);
  vdb::Waypoint_t unlinkable(geo::Position_t(100000001, 200000000));
  // The space within the scheme keeps this from being written as a URL, so Photo should come out
  // without one.
  unlinkable.links = {L"ht tp://a b"};
  db->InsertWaypoint(photo, unlinkable);
  db->InsertWaypoint(map, vdb::Waypoint_t(geo::Position_t(100000002, 200000000)));
  vdb::Route_t route;
  route.AppendVia(vdb::RoutePoint_t(user), {});
  // The path is built from the database, so both of its waypoints are inserted before this point.
  // The first via has no leg leading to it and takes an empty path.
  route.AppendVia(vdb::RoutePoint_t(map), vdb::Path_t(user, map, *db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"R"));
  db->InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 9; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(i, i, 1.0 * i)));
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"T")), track);

  gpxex::Document10_t document;
  document.FromDatabase(*db);
  std::ostringstream out;
  document.Write(out);
  const std::string text = out.str();
  // Equal first and last positions mean the name is not written twice. With the next check, Map
  // appears as a route point only, not as a waypoint of its own.
  EXPECT_EQ(text.find("<name>Map</name>"), text.rfind("<name>Map</name>"));
  EXPECT_GT(text.find("<name>Map</name>"), text.find("<rte>"));
  // The one comment goes out as both comment and description, with CRLF line ends.
  EXPECT_NE(text.find("<cmt>c</cmt>\r\n    <desc>c</desc>"), std::string::npos);
  // Of the two links only the first is written, with its space escaped; reading it back undoes the
  // escape.
  EXPECT_NE(text.find("<url>a%20b.jpg</url>"), std::string::npos);
  EXPECT_EQ(text.find("second.jpg"), std::string::npos);
  EXPECT_EQ(text.find("ht tp"), std::string::npos);
  const auto path = gpxtest::WriteTestFile(text, "out10.gpx");
  // The schema check runs only where xmllint is installed; the checks after it run either way.
  if (vdtest::HasProgram("xmllint")) {
    const auto result = vdtest::RunProgram(
        {"xmllint", "--noout", "--schema", vdtest::SourcePath(VD_RESOURCES_DIR).string() + "/xml/gpx/gpx10.xsd", path.string()});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
  }
  const auto back = gpxtest::ImportFile(path);
  // Map is still counted, since the import makes a waypoint from its route point, as with X above.
  EXPECT_EQ(back->GetWaypoints().size(), 3u);
  // Everything in the record has to survive the round trip except the second link, so the expected
  // copy differs from the original only there.
  EXPECT_TRUE(*Find(*back, L"User") == [&] {
    vdb::Waypoint_t expected = record;
    expected.links = {L"a b.jpg"};
    return expected;
  }());
  EXPECT_EQ(back->GetTracks().begin()->second.GetPointCount(), 9u);
  EXPECT_EQ(back->GetRoutes().size(), 1u);
  // Nothing to bound: still a valid file.
  db->Clear();
  // Fills the same document object a second time, so bounds left over from the first fill would
  // show up in the output as well.
  document.FromDatabase(*db);
  std::ostringstream empty;
  document.Write(empty);
  EXPECT_EQ(empty.str().find("<bounds"), std::string::npos);
}

}  // namespace
