/*
 * Checks the KML view file that kml::WriteViewFile produces: byte for byte against golden files,
 * piece by piece through text searches, and by having xmllint and GDAL's ogrinfo read it.
 * WriteView turns a database into the file's bytes, while WriteRecords drives kml::Document_t
 * directly, so that names, texts and times can be set without a database behind them. The failure
 * tests call WriteViewFile themselves, because they must plant an obstacle at the output path
 * first and look for leftovers there afterwards. A CaughtBoxes_t collects the message boxes and
 * has to be alive while the write runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "KmlOverlayFixtures.h"
#include "KmlTestSupport.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "kml/KML_Conversion.h"
#include "kml/KML_Document.h"
#include "kml/impl/KML_Text.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "vdb/records/VDB_Color.h"
#include "win/WIN_Folders.h"

namespace {

namespace fs = std::filesystem;
using kmltest::At;
using kmltest::Count;
using kmltest::WaypointAt;
using vdbtest::MapPoint;
using vdbtest::Rte;
using vdbtest::Trk;
using vdbtest::Wpt;

// Compared in full with the first part of the caught box, so rewording the message in the writer
// means changing it here too.
const wchar_t kViewError[] = L"There was an error viewing in Google Earth";

// The middle of these corners is 47.5, -122.2. The LookAt numbers expected below and in the golden
// files depend on it, so moving a corner invalidates them together.
geo::Box_t ViewBox() { return geo::Box_t::FromCorners(At(47.6, -122.1), At(47.4, -122.3)); }

// Leaving out the time gives an untimed trackpoint, which the time span tests use to show that
// such a point is passed over.
vdb::Trackpoint_t PointAt(double latitude, double longitude, glo::Optional_t<glo::Time_t> time = {}) {
  return vdb::Trackpoint_t(At(latitude, longitude), time);
}

// The date is fixed, so a test states just the time of day: Clock(9, 1, 0) is expected in the file
// as 2010-10-14T09:01:00Z, with no shift for a local time zone.
glo::Time_t Clock(int hour, int minute, int second) { return glo::Time_t(2010, 10, 14, hour, minute, second); }

// A user waypoint, a route from it through a map point to a second user
// waypoint (a direct leg, then a drawn one) and a track of timed points.
vdb::Database_t TripDatabase() {
  vdb::Database_t db = vdbtest::MakeDatabase();
  // The one position here with an altitude. It lets the expected text tell a written altitude
  // (123.4000000000) from a missing one (0).
  db.InsertWaypoint(Wpt(L"Home"), WaypointAt(At(47.5, -122.25, 123.4), L"Front door"));
  db.InsertWaypoint(MapPoint(L"Pass"), WaypointAt(At(47.52, -122.2)));
  db.InsertWaypoint(Wpt(L"Lake"), WaypointAt(At(47.55, -122.15)));
  vdb::Route_t route;
  // The first point has no leg before it. Each AppendVia then adds a point together with the path
  // that leads to it, so three points carry two legs.
  route.points.emplace_back(Wpt(L"Home"));
  // A leg is given two names and the database, not positions, which is why the waypoints are
  // inserted before the route is built.
  route.AppendVia(vdb::RoutePoint_t(MapPoint(L"Pass")), vdb::Path_t(Wpt(L"Home"), MapPoint(L"Pass"), db));
  // Holds just the bend between Pass and Lake. The leg's ends come from its two waypoints, so the
  // second leg is written as three positions.
  geo::Polyline_t shape;
  shape.Append(At(47.53, -122.18));
  route.AppendVia(vdb::RoutePoint_t(Wpt(L"Lake")), vdb::Path_t(MapPoint(L"Pass"), Wpt(L"Lake"), db, shape));
  route.color = vdb::Color_t::kRed;
  route.links = {L"https://example.org/trip"};
  vdb::RouteId_t routeKey = Rte(L"Trip");
  db.InsertRoute(routeKey, route);
  vdb::Track_t track;
  track.AppendTrackpoint(PointAt(47.5, -122.25, Clock(8, 33, 45)));
  track.AppendTrackpoint(PointAt(47.51, -122.24, Clock(8, 35, 0)));
  track.AppendTrackpoint(PointAt(47.52, -122.23, Clock(8, 40, 10)));
  db.InsertTrack(Trk(L"Walk"), track);
  return db;
}

// Asks for a new folder at each call, so a test that needs the path again keeps the result in a
// variable. Leftovers relies on the name temp.kml.
fs::path ViewPath() { return vdtest::MakeTempDir("view") / "temp.kml"; }

// Writes, requires success without a message box, and returns the bytes. The checks do not stop
// the test, so after a failed write the file is still read and the caller's own comparison runs as
// well.
std::string WriteView(const vdb::Database_t& db, const geo::Box_t& box = ViewBox()) {
  const fs::path path = ViewPath();
  kmltest::CaughtBoxes_t boxes;
  EXPECT_TRUE(kml::WriteViewFile(db, box, path.wstring()));
  EXPECT_TRUE(boxes.Get().empty());
  return vdtest::ReadFileBytes(path);
}

std::string Golden(const std::string& name) { return vdtest::ReadFileBytes(vdtest::SourcePath(KML_TEST_DATA_DIR) / name); }

// The body lines of the file between the point style and the view.
std::vector<std::string> Lines(const std::string& text) {
  // Splits at the line feed alone, so the carriage return stays at the end of each line and
  // expected lines end in \r. Indexes count from the top of the text passed in: lines[4] is its
  // fifth line.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Spooled bodies in the private temporary folder and pending outputs in
// the output's folder: what a write may leave behind.
std::vector<std::string> Leftovers(const fs::path& outputFolder) {
  // Both prefixes are looked for in both folders. The finished temp.kml matches neither, having no
  // leading dot and not starting with "tmp". The iterator throws when a folder does not exist, so
  // a caller whose folder may be gone checks that first.
  std::vector<std::string> names;
  for (const fs::path& folder : {fs::path(win::GetTempFolder()), outputFolder}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 can match only at the start, which makes it a prefix test.
      if (name.rfind("tmp", 0) == 0 || name.rfind(".temp.kml", 0) == 0) names.push_back(name);
    }
  }
  return names;
}

// A folder of given records, for the writer alone.
class RecordFolder_t : public kml::Folder_t {
 public:
  RecordFolder_t(std::vector<kml::Placemark_t> placemarks, std::vector<kml::Path_t> paths = {})
      : m_placemarks(std::move(placemarks)), m_paths(std::move(paths)) {}
  std::wstring GetName() const override { return L"Test"; }
  std::vector<kml::Placemark_t> GetPlacemarks() const override { return m_placemarks; }
  std::vector<kml::Path_t> GetPaths() const override { return m_paths; }
  // Fixed at false, so the writer is not told to leave the folder out even when a test passes no
  // records.
  bool IsEmpty() const override { return false; }

 private:
  std::vector<kml::Placemark_t> m_placemarks;
  std::vector<kml::Path_t> m_paths;
};

// Puts the given records through the document writer in one folder, with ViewBox as the view, and
// returns the bytes of the finished file.
std::string WriteRecords(std::vector<kml::Placemark_t> placemarks, std::vector<kml::Path_t> paths = {}) {
  const fs::path path = ViewPath();
  {
    // The inner block destroys the document before the file is read, so the bytes are taken after
    // the writer has let go of it.
    kml::Document_t document(ViewBox(), path.wstring());
    document.WriteFolder(RecordFolder_t(std::move(placemarks), std::move(paths)), true);
    document.Finish();
  }
  return vdtest::ReadFileBytes(path);
}

TEST(ViewFile, ADatabaseWithoutUserDataGivesTheHeadTheDocumentAndTheView) {
  // Whole bytes are compared, so line endings and number formats count as much as the elements.
  EXPECT_EQ(WriteView(vdbtest::MakeDatabase()), Golden("empty-view.kml"));
}

TEST(ViewFile, UserDataGivesTheStylesBeforeTheBodyAndTheFoldersInOrder) {
  const std::string text = WriteView(TripDatabase());
  EXPECT_EQ(text, Golden("trip-view.kml"));
  // The golden file's order, stated: styles in the head, then the folders.
  const std::vector<std::string> order = {"<Style id=\"point\">", "<Style id='path0Style'>",
                                          "<Style id='path1Style'>", "<Folder><name>Waypoints</name>",
                                          "<Folder><name>Routes</name><Folder><name>Via Points</name>",
                                          "<Folder><name>Paths</name>", "<Folder><name>Tracks</name>",
                                          "<Folder><name>Points</name>", "<Folder><name>Paths</name>", "<LookAt>"};
  // The search resumes one character after the previous match. That is how the two "Paths" entries
  // must be met by two separate folders, first the one under Routes and then the one under Tracks.
  std::size_t at = 0;
  for (const std::string& piece : order) {
    const std::size_t found = text.find(piece, at);
    // Must stop the test: npos + 1 wraps to 0, and the next piece would be searched from the top
    // again, losing the order.
    ASSERT_NE(found, std::string::npos) << piece;
    at = found + 1;
  }
}

TEST(ViewFile, EmptyFoldersAreLeftOut) {
  struct Case_t {
    const char* what;
    bool mapWaypoints, userRoute, track;
    std::vector<std::string> present, absent;
  };
  // Map waypoints alone give no folder, and a route without map points gives no Via Points. A
  // track with no points still brings Tracks with both its subfolders, so what counts there is the
  // track, not its points.
  const std::vector<Case_t> cases = {
      {"map waypoints only", true, false, false, {}, {"Waypoints", "Routes", "Tracks"}},
      {"a route through user waypoints", false, true, false, {"Waypoints", "Routes", "Paths"}, {"Via Points", "Tracks"}},
      {"a track without points", false, false, true, {"Tracks", "Points", "Paths"}, {"Waypoints", "Routes"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::Database_t db = vdbtest::MakeDatabase();
    if (c.mapWaypoints) db.InsertWaypoint(MapPoint(L"Cafe"), WaypointAt(At(1, 2)));
    if (c.userRoute) {
      db.InsertWaypoint(Wpt(L"A"), WaypointAt(At(1, 2)));
      db.InsertWaypoint(Wpt(L"B"), WaypointAt(At(1, 2.01)));
      vdb::Route_t route = vdbtest::RouteThrough({Wpt(L"A"), Wpt(L"B")});
      vdb::RouteId_t key = Rte(L"AB");
      db.InsertRoute(key, route);
    }
    if (c.track) {
      vdb::Track_t track;
      db.InsertTrack(Trk(L"Empty"), track);
    }
    const std::string text = WriteView(db);
    for (const std::string& name : c.present) EXPECT_NE(text.find("<Folder><name>" + name + "</name>"), std::string::npos) << name;
    // Looks for the bare name element, which is looser than the folder search above and so makes
    // absence the stricter claim. Placemark names cannot match by accident, as they are wrapped in
    // CDATA.
    for (const std::string& name : c.absent) EXPECT_EQ(text.find("<name>" + name + "</name>"), std::string::npos) << name;
  }
}

TEST(ViewPlacemarks, NamesDescriptionsAndAltitudes) {
  const std::string text = WriteRecords({
      kml::Placemark_t{At(47.5, -122.25), L"", L"", L"", L""},
      kml::Placemark_t{At(47.5, -122.25, 123.4), L"Top", L"Summit", L"", L""},
  });
  const std::vector<std::string> lines = Lines(text);
  // Guards the indexing below, which would read past the end of a shorter file.
  ASSERT_GE(lines.size(), 7u);
  // An empty name drops the name element, and an empty description is replaced by the position.
  // That text puts latitude first, while coordinates put longitude first. A missing altitude
  // becomes a plain 0.
  EXPECT_EQ(lines[4],
            "<Placemark><description>Latitude: 47.5000000000 Longitude : -122.2500000000</description>"
            "<styleUrl>#point</styleUrl><Point><coordinates>-122.2500000000,47.5000000000,0</coordinates></Point>"
            "</Placemark>\r");
  EXPECT_EQ(lines[5],
            "<Placemark><name><![CDATA[Top]]></name><description><![CDATA[Summit]]></description>"
            "<styleUrl>#point</styleUrl><Point><coordinates>-122.2500000000,47.5000000000,123.4000000000"
            "</coordinates></Point></Placemark>\r");
}

TEST(ViewPlacemarks, TimedPlacemarksChainTheirSpans) {
  auto timed = [](const wchar_t* time) { return kml::Placemark_t{At(1, 2), L"", L"", L"", time}; };
  // Each span begins at the previous timed placemark and the first begins at itself: T1 to T1, T1
  // to T2, then T2 to T3. The untimed third placemark gets no span and does not break the chain,
  // hence three spans for four placemarks.
  const std::string text = WriteRecords(
      {timed(L"T1"), timed(L"T2"), timed(L""), timed(L"T3")});
  EXPECT_EQ(Count(text, "<TimeSpan>"), 3u);
  const std::size_t first = text.find("<TimeSpan><begin>T1</begin><end>T1</end></TimeSpan>");
  const std::size_t second = text.find("<TimeSpan><begin>T1</begin><end>T2</end></TimeSpan>");
  const std::size_t third = text.find("<TimeSpan><begin>T2</begin><end>T3</end></TimeSpan>");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST(ViewPlacemarks, ABlankLineOfADescriptionIsDropped) {
  // Mixes both kinds of line ending. Lone line feeds come out as CR LF, and the blank line goes
  // whichever ending surrounds it.
  const std::string text =
      WriteRecords({kml::Placemark_t{At(1, 2), L"", L"First line\n\nThird line\r\n\r\nLast", L"", L""}});
  EXPECT_NE(text.find("<description><![CDATA[First line\r\nThird line\r\nLast]]></description>"), std::string::npos);
  EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
}

TEST(ViewPlacemarks, TrackPointsChainAcrossTracksAndOnlyTheFirstPointStarts) {
  vdb::Database_t db = vdbtest::MakeDatabase();
  // The names start with A, B and C in insertion order, so the track without points comes first
  // either way and takes path0Style.
  vdb::Track_t empty, first, second;
  first.AppendTrackpoint(PointAt(1, 2, Clock(9, 0, 0)));
  first.AppendTrackpoint(PointAt(1, 2.001, Clock(9, 1, 0)));
  second.AppendTrackpoint(PointAt(1, 2.002));
  second.AppendTrackpoint(PointAt(1, 2.003, Clock(9, 5, 0)));
  db.InsertTrack(Trk(L"A empty"), empty);
  db.InsertTrack(Trk(L"B first"), first);
  db.InsertTrack(Trk(L"C second"), second);
  const std::string text = WriteView(db);
  // Two tracks have points, yet the start icon appears once: it belongs to the first point of the
  // file, not of each track.
  EXPECT_EQ(Count(text, "grn-play.png"), 1u);
  const std::size_t points = text.find("<Folder><name>Points</name>");
  ASSERT_NE(points, std::string::npos);
  // The first placemark must directly follow the folder's opening text. The next check puts the
  // icon before the second placemark, and so inside the first.
  EXPECT_EQ(text.find("<Placemark>", points), points + std::string("<Folder><name>Points</name>").size());
  EXPECT_LT(text.find("grn-play.png"), text.find("<Placemark>", text.find("<Placemark>", points) + 1));
  EXPECT_NE(text.find("<begin>2010-10-14T09:00:00Z</begin><end>2010-10-14T09:00:00Z</end>"), std::string::npos);
  EXPECT_NE(text.find("<begin>2010-10-14T09:00:00Z</begin><end>2010-10-14T09:01:00Z</end>"), std::string::npos);
  // This span crosses tracks. The second track's first point has no time, so its 09:05 point
  // begins at 09:01, the last time of the track before.
  EXPECT_NE(text.find("<begin>2010-10-14T09:01:00Z</begin><end>2010-10-14T09:05:00Z</end>"), std::string::npos);
  EXPECT_EQ(Count(text, "<TimeSpan>"), 3u);
  // The track without points still has its line, without coordinates.
  EXPECT_NE(text.find("<name><![CDATA[A empty]]></name><styleUrl>#path0Style</styleUrl><MultiGeometry><LineString>"
                      "<coordinates></coordinates>"),
            std::string::npos);
}

TEST(ViewPaths, StylesAreNumberedOverTheFileAndColouredAlphaBlueGreenRed) {
  vdb::Database_t db = vdbtest::MakeDatabase();
  // Red alone proves the byte order: ff0000ff is alpha ff, blue 00, green 00, red ff. The grey and
  // the black read the same with blue and red swapped.
  const std::map<std::int32_t, const char*> colours = {
      {vdb::Color_t::kRed, "ff0000ff"}, {vdb::Color_t::kDefault, "ff606060"}, {vdb::Color_t::kTransparent, "ff000000"}};
  // Twelve tracks take the style numbers to two digits, 0 to 11.
  for (int i = 0; i < 12; ++i) {
    vdb::Track_t track;
    track.color = i == 0 ? vdb::Color_t::kRed : i == 1 ? vdb::Color_t::kDefault : vdb::Color_t::kTransparent;
    track.AppendTrackpoint(PointAt(1, 2 + i * 0.001));
    // Counting from 100 keeps the names equally long, so text order and insertion order agree.
    // With T0 to T11, T10 would sort before T2.
    db.InsertTrack(Trk(L"T" + std::to_wstring(100 + i)), track);
  }
  const std::string text = WriteView(db);
  EXPECT_NE(text.find("<Style id='path11Style'><LineStyle>"), std::string::npos);
  EXPECT_NE(text.find("<styleUrl>#path11Style</styleUrl>"), std::string::npos);
  EXPECT_EQ(text.find("path12Style"), std::string::npos);
  int i = 0;
  for (const auto& [colour, expected] : colours) {
    // The map runs in order of colour value, not of tracks, so the style number is derived from
    // the colour: red is style 0, the value 0 is style 1, and the rest look at style 2, the first
    // transparent track.
    const std::string style = "<Style id='path" + std::to_string(colour == vdb::Color_t::kRed ? 0 : colour == 0 ? 1 : 2) +
                              "Style'><LineStyle><color>" + expected + "</color><width>4</width></LineStyle></Style>";
    EXPECT_NE(text.find(style), std::string::npos) << style;
    ++i;
  }
}

TEST(ViewPaths, ARoutesLineIsEveryLegInOrderWithItsLinksAsSnippet) {
  const std::string text = WriteView(TripDatabase());
  // Five positions from two legs: Home and Pass, then Pass, the bend and Lake. Pass appears twice
  // because both legs write their ends. Blanks separate positions but do not follow commas, and
  // each link ends with CR LF.
  EXPECT_NE(text.find("<Placemark><name><![CDATA[Trip]]></name><Snippet maxLines='10'><![CDATA[https://example.org/trip"
                      "\r\n]]></Snippet><styleUrl>#path0Style</styleUrl><MultiGeometry><LineString><coordinates>"
                      " -122.2500000000,47.5000000000,123.4000000000 -122.2000000000,47.5200000000,0"
                      " -122.2000000000,47.5200000000,0 -122.1800000000,47.5300000000,0"
                      " -122.1500000000,47.5500000000,0</coordinates>"),
            std::string::npos);
}

TEST(ViewLookAt, NumbersHaveTenSignificantDigits) {
  // Ten significant digits leave six decimals after 8085, and trailing zeros are dropped.
  // Exponents have at least three digits, 1e+015, where the C library's %g by the standard gives
  // 1e+15, so plain printf output does not pass.
  const std::vector<std::pair<double, std::string>> cases = {
      {8085.521602550082, "8085.521603"}, {0.5, "0.5"}, {12, "12"}, {-122.25, "-122.25"},
      {1e15, "1e+015"}, {0.00001234, "1.234e-005"}, {0, "0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(kml::impl::GeneralNumber(value), text) << value;
}

TEST(ViewLookAt, TheViewLooksAtTheBoxFromItsRange) {
  // A box of 0.2 x 0.2 degrees, 2386093 semicircles each way; its centre
  // lies half a semicircle south of 47.5 degrees.
  const std::string text = WriteView(vdbtest::MakeDatabase());
  // The expected text runs on to the closing tags, which also pins the view as the last element of
  // the document and the line endings of the file's tail.
  EXPECT_NE(text.find("<LookAt><longitude>-122.2</longitude><latitude>47.4999999</latitude><altitude>0</altitude>"
                      "<range>19292.8065</range><tilt>0</tilt><heading>0</heading>"
                      "<altitudeMode>relativeToGround</altitudeMode></LookAt></Document>\r\n</kml>\r\n"),
            std::string::npos);
}

TEST(ViewText, MarkupAndControlCharactersStillGiveAWellFormedFile) {
  // Holds markup, two ways to end a CDATA section early, control characters and a CDATA opening. A
  // hex escape takes in all hex digits that follow it, so the character after the last escape must
  // not be one; here it is '<'.
  const std::wstring hostile = L"a<b & c]]>d]]]>e\x01\x1F\x7F\xFFFE<![CDATA[f";
  // XML 1.0 does not allow U+0001, U+001F and U+FFFE even when escaped, so they are expected to
  // vanish. U+007F is allowed and stays, like the rest of the text.
  const std::wstring kept = L"a<b & c]]>d]]]>e\x7F<![CDATA[f";
  vdb::Database_t db = vdbtest::MakeDatabase();
  db.InsertWaypoint(Wpt(hostile), WaypointAt(At(1, 2), hostile));
  vdb::Track_t track;
  // Sends the same text through the track's links as well, so the snippet is covered by the
  // well-formedness check.
  track.links = {hostile};
  track.AppendTrackpoint(PointAt(1, 2));
  db.InsertTrack(Trk(hostile), track);
  const fs::path path = ViewPath();
  kmltest::CaughtBoxes_t boxes;
  ASSERT_TRUE(kml::WriteViewFile(db, ViewBox(), path.wstring()));
  const vdtest::ProgramResult_t lint = vdtest::RunProgram({"xmllint", "--noout", path.string()});
  // A missing xmllint fails this test, whereas the ogrinfo tests skip themselves.
  ASSERT_TRUE(lint.started);
  EXPECT_EQ(lint.exitCode, 0) << lint.errors;
  const std::string utf8 = glo::ToUtf8(kept);
  // KML elements are in a namespace, which plain names in XPath would not match, hence
  // local-name(). string() takes the first node in document order, which is the waypoint.
  for (const char* query : {"string(//*[local-name()='Placemark'][1]/*[local-name()='name'])",
                            "string(//*[local-name()='Placemark'][1]/*[local-name()='description'])"}) {
    const vdtest::ProgramResult_t read = vdtest::RunProgram({"xmllint", "--xpath", query, path.string()});
    // xmllint ends its output with a line feed of its own.
    EXPECT_EQ(read.output, utf8 + "\n") << query;
  }
}

TEST(ViewText, GdalReadsTheFoldersAsLayersWithTheirPlacemarks) {
  if (!vdtest::HasProgram("ogrinfo")) GTEST_SKIP() << "ogrinfo is not installed";
  const fs::path path = ViewPath();
  vdtest::WriteFileBytes(path, WriteView(TripDatabase()));
  const vdtest::ProgramResult_t result = vdtest::RunProgram({"ogrinfo", "-ro", "-al", "-so", path.string()});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::map<std::string, long> counts;
  std::istringstream lines(result.output);
  std::string layer;
  for (std::string line; std::getline(lines, line);) {
    // 12 and 15 are the lengths of the two prefixes. A layer's name is printed before its count,
    // so the count is booked under the name last seen.
    if (line.rfind("Layer name: ", 0) == 0) layer = line.substr(12);
    if (line.rfind("Feature Count: ", 0) == 0) counts[layer] += std::stol(line.substr(15));
  }
  // GDAL names the second "Paths" folder apart.
  EXPECT_EQ(counts, (std::map<std::string, long>{{"Waypoints", 2},
                                                 {"Routes", 0},
                                                 {"Via Points", 1},
                                                 {"Paths", 1},
                                                 {"Tracks", 0},
                                                 {"Points", 3},
                                                 {"Paths (#2)", 1}}))
      << result.output;
}

// Both of GDAL's KML readers (the second when the first is skipped) find
// every point where it was written: one reader takes a blank after a comma
// as the end of the tuple.
TEST(ViewText, GdalReadsEveryPositionWhereItWasWrittenWithEitherReader) {
  if (!vdtest::HasProgram("ogrinfo") || !vdtest::HasProgram("env")) GTEST_SKIP() << "ogrinfo is not installed";
  vdb::Database_t db = vdbtest::MakeDatabase();
  db.InsertWaypoint(Wpt(L"Col"), WaypointAt(At(45, 7, 1200)));
  vdb::Track_t track;
  track.AppendTrackpoint(PointAt(45, 7));
  track.AppendTrackpoint(PointAt(45.5, 7.25));
  db.InsertTrack(Trk(L"Climb"), track);
  const fs::path path = ViewPath();
  vdtest::WriteFileBytes(path, WriteView(db));
  // An empty value leaves both readers available; "LIBKML" takes one away so that the other is
  // used. Going through env sets the variable for the child process and leaves this one's
  // environment alone.
  for (const char* skip : {"", "LIBKML"}) {
    SCOPED_TRACE(std::string("GDAL_SKIP=") + skip);
    const vdtest::ProgramResult_t result =
        vdtest::RunProgram({"env", std::string("GDAL_SKIP=") + skip, "ogrinfo", "-ro", "-al", path.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    std::vector<std::string> geometries;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t at = line.find_first_not_of(' ');
      // Keeps the lines that start with a geometry once the indent is passed. Each find is
      // compared with the start position itself, so a word later in the line does not count.
      if (at != std::string::npos && (line.compare(at, 5, "POINT") == 0 || line.find("LINESTRING", at) == at ||
                                        line.find("MULTILINESTRING", at) == at))
        geometries.push_back(line.substr(at));
    }
    // The waypoint, the track's two points, and its line.
    ASSERT_EQ(geometries.size(), 4u) << result.output;
    // Longitude comes first, so At(45, 7, 1200) reads back as 7 45 1200. The patterns below accept
    // a height of 0 or none, and single or double brackets, since the readers may differ in that.
    EXPECT_EQ(geometries[0], "POINT Z (7 45 1200)");
    EXPECT_THAT(geometries[1], ::testing::MatchesRegex("POINT (Z )?\\(7 45( 0)?\\)"));
    EXPECT_THAT(geometries[2], ::testing::MatchesRegex("POINT (Z )?\\(7.25 45.5( 0)?\\)"));
    EXPECT_THAT(geometries[3], ::testing::MatchesRegex("(MULTI)?LINESTRING (Z )?\\(+7 45( 0)?,7.25 45.5( 0)?\\)+"));
  }
}

TEST(ViewFailures, AFailedWriteKeepsTheOldFileReportsOnceAndLeavesNothing) {
  struct Case_t {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*prepare)(const fs::path& path);
  };
  const std::vector<Case_t> cases = {
      {"the folder is gone", [](const fs::path& path) { fs::remove_all(path.parent_path()); }},
      {"the old file is read-only",
       [](const fs::path& path) { fs::permissions(path, fs::perms::owner_read | fs::perms::group_read); }},
      {"the old file is a folder",
       [](const fs::path& path) {
         // The file has to go first, as a folder cannot be created under a name that is taken.
         fs::remove(path);
         fs::create_directory(path);
       }},
  };
  kml::WriteViewFile(TripDatabase(), ViewBox(), ViewPath().wstring());  // settings in place
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = ViewPath();
    vdtest::WriteFileBytes(path, "old");
    c.prepare(path);
    kmltest::CaughtBoxes_t boxes;
    EXPECT_FALSE(kml::WriteViewFile(TripDatabase(), ViewBox(), path.wstring()));
    // Must stop the test, since the next two lines read the first box.
    ASSERT_EQ(boxes.Get().size(), 1u);
    EXPECT_EQ(boxes.Get()[0].first, kViewError);
    EXPECT_EQ(boxes.Get()[0].second, win::kMbIconWarning);
    // Only the read-only case still has a regular file here. In the other two, prepare has removed
    // it.
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(vdtest::ReadFileBytes(path), "old");
    }
    // The first case deletes the folder, and listing it would throw.
    if (fs::exists(path.parent_path())) {
      EXPECT_TRUE(Leftovers(path.parent_path()).empty());
    }
  }
}

TEST(ViewFailures, AWriteThatFailsHalfWayKeepsTheOldFile) {
  vdb::Database_t db = TripDatabase();
  vdb::Track_t track;
  // i / 60 and i % 60 keep minutes and seconds in range: the last point, 399, is at 10:06:39. The
  // time spans alone take about 87 bytes each, some 34,800 for 400 points, well over the limit set
  // below.
  for (int i = 0; i < 400; ++i) track.AppendTrackpoint(PointAt(1, 2 + i * 1e-4, Clock(10, i / 60, i % 60)));
  db.InsertTrack(Trk(L"Long"), track);
  const fs::path path = ViewPath();
  vdtest::WriteFileBytes(path, "old");
  kml::WriteViewFile(db, ViewBox(), ViewPath().wstring());  // settings in place
  kmltest::CaughtBoxes_t boxes;
  {
    // Files may grow to 16 KB: the spooled body cannot hold the points.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Lowers the soft limit only. The hard limit stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 16384;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = kml::WriteViewFile(db, ViewBox(), path.wstring());
    // The limit holds for the whole process, so it is lifted before the checks run and read files
    // or print.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
  }
  EXPECT_EQ(boxes.Get().size(), 1u);
  EXPECT_EQ(vdtest::ReadFileBytes(path), "old");
  EXPECT_TRUE(Leftovers(path.parent_path()).empty());
}

TEST(ViewFailures, AFailingRecordPropagatesAndKeepsTheOldFile) {
  vdb::Database_t db = TripDatabase();
  vdb::Track_t track;
  track.color = 99;  // no such colour
  db.InsertTrack(Trk(L"Odd"), track);
  const fs::path path = ViewPath();
  vdtest::WriteFileBytes(path, "old");
  kmltest::CaughtBoxes_t boxes;
  // Unlike a failed write, which returns false and shows a box, an error raised by a record
  // reaches the caller as its own exception type.
  EXPECT_THROW(kml::WriteViewFile(db, ViewBox(), path.wstring()), glo::OutOfRange_t);
  EXPECT_EQ(vdtest::ReadFileBytes(path), "old");
  EXPECT_TRUE(Leftovers(path.parent_path()).empty());
}

TEST(ViewFailures, ALinkIsWrittenThroughToItsTarget) {
  const fs::path target = vdtest::MakeTempDir("target") / "view.kml";
  vdtest::WriteFileBytes(target, "old");
  // The link has the usual output name but points into another folder, so writing beside the link
  // and writing at its target are different things.
  const fs::path link = ViewPath();
  fs::create_symlink(target, link);
  // Written to a separate path first. The comparison needs the same database and box to give the
  // same bytes each time.
  const std::string expected = WriteView(TripDatabase());
  kmltest::CaughtBoxes_t boxes;
  ASSERT_TRUE(kml::WriteViewFile(TripDatabase(), ViewBox(), link.wstring()));
  // Renaming a finished file onto the given path would replace the link itself and leave the
  // target with "old". This check and the next one catch that.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(vdtest::ReadFileBytes(target), expected);
}

}  // namespace
