// DXF export: the R12 groups byte for byte, the header, the entities of the
// full formatter and the reduced one, and GDAL's reading of both.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FmtExportDriver.h"
#include "fmt/FMT_DxfFormatter.h"
#include "fmt/FMT_DxfWriter.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "vdb/records/VDB_Route.h"

namespace {

namespace fs = std::filesystem;

using fmttest::CrLfLines;

// The helpers and tests below compare these pairs as text. The code keeps its leading blanks, so
// it is "  0" or "  70", not "0" or "70".
const auto& Groups = fmttest::DxfGroups;

// A code given without its two blanks matches nothing and counts 0, so a check that expects 0
// would then pass for the wrong reason.
std::size_t CountGroup(const std::string& text, const std::string& code, const std::string& value) {
  const auto groups = Groups(text);
  return static_cast<std::size_t>(std::count(groups.begin(), groups.end(), std::make_pair(code, value)));
}

// The groups from the first (code, value) on up to (not including) the next
// group with code "  0".
std::vector<std::pair<std::string, std::string>> Entity(const std::string& text, const std::string& type,
                                                        std::size_t nth = 0) {
  const auto groups = Groups(text);
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // The short circuit makes seen count matching groups only. With nth 1, the first match
    // compares 0 with 1 and goes on, and the second compares 1 with 1 and is taken.
    if (groups[i] != std::make_pair(std::string("  0"), type) || seen++ != nth) continue;
    out.push_back(groups[i]);
    // Stopping at the next "  0" gives a POLYLINE its own groups without its VERTEX groups, so
    // back() is the polyline's last group.
    for (std::size_t k = i + 1; k < groups.size() && groups[k].first != "  0"; ++k) out.push_back(groups[k]);
    break;
  }
  // Empty when the text has fewer than nth + 1 such entities, so a caller that indexes the result
  // relies on the entity being there.
  return out;
}

// The writers append to the string they get, hence the clear() between the steps. Coordinates have
// eight decimals, codes two leading blanks, and each line ends in CR LF.
TEST(DxfWriter, GroupsByteForByte) {
  std::string out;
  fmt::WriteDxfHeaderStart(out);
  EXPECT_EQ(CrLfLines(out), (std::vector<std::string>{"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1",
                                                     "AC1009", "  9", "$LUNITS", "  70", "2"}));
  out.clear();
  // The arguments are x and y of the start, then x and y of the end: 0.6 goes to group 11 and 1.5
  // to group 21. No z group is written.
  fmt::WriteDxfLine(out, 0, 0, 0.6, 1.5, "WptAttribs");
  EXPECT_EQ(CrLfLines(out), (std::vector<std::string>{"  0", "LINE", "  8", "WptAttribs", "  10", "0.00000000", "  20",
                                                     "0.00000000", "  11", "0.60000000", "  21", "1.50000000"}));
  out.clear();
  fmt::WriteDxfAttDef(out, "Name", 1, 2, "L", 0.5, true);
  EXPECT_EQ(CrLfLines(out)[6], "  1");
  EXPECT_EQ(CrLfLines(out)[7], "");
  out.clear();
  // With a z the vertex closes with flag 32, which DXF uses for a vertex of a 3-D polyline. The
  // overload without z, checked next, writes no flag group at all.
  fmt::WriteDxfVertex(out, 1, 2, 3, "L");
  auto lines = CrLfLines(out);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), (std::vector<std::string>{"  70", "32"}));
  out.clear();
  fmt::WriteDxfVertex(out, 1, 2, "L");
  lines = CrLfLines(out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "  70"), 0);
  out.clear();
  // The writer puts a blank between label and number. The label brings one of its own, so two
  // stand before the 2.5, as in the header comments checked further down.
  fmt::WriteDxfComment(out, "Text Height (drawing units): ", 2.5);
  EXPECT_EQ(out, "  999\r\nText Height (drawing units):  2.50000000\r\n");
  out.clear();
  // Scales and rotation are plain integers while the insertion point has eight decimals. Group 66
  // with 1 announces that ATTRIB entities follow the insertion.
  fmt::WriteDxfInsert(out, "B", -0.5, 1, "L");
  EXPECT_EQ(CrLfLines(out), (std::vector<std::string>{"  0", "INSERT", "  8", "L", "  2", "B", "  41", "1", "  42", "1",
                                                     "  43", "1", "  50", "0", "  10", "-0.50000000", "  20",
                                                     "1.00000000", "  66", "1"}));
  out.clear();
  // CR and LF each become one blank, which is why two blanks stand between the words. Left as it
  // was, "lines" would be read as a group code.
  fmt::WriteDxfAttrib(out, "Name", "two\r\nlines", 0, 0, "L", 1, true);
  EXPECT_EQ(CrLfLines(out)[7], "two  lines") << "a line break cannot start a group";
}

// Exports one small database: two user waypoints, a map point, a route of one point and a track of
// two. The entity counts the tests expect come from these records, so a record added in SetUp
// changes numbers in several tests.
class DxfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    vdb::Waypoint_t west(geo::Position_t(geo::LatitudeFromDegrees(40), geo::LongitudeFromDegrees(-94.5), 100.0));
    // West alone has a proximity, so a full export draws one circle besides the one in the block
    // definition.
    west.proximity = 1609.344;
    // Mode 0 shows no label. East keeps the default mode and shows its name, so each export covers
    // both cases.
    west.displayMode = 0;
    db.InsertWaypoint(Key(L"West"), west);
    vdb::Waypoint_t east(geo::Position_t(geo::LatitudeFromDegrees(41), geo::LongitudeFromDegrees(-93), 200.0));
    east.comment = L"line 1\r\nline 2";
    db.InsertWaypoint(Key(L"East\nName"), east);
    vdb::WaypointId_t map = Key(L"Map");
    // The type belongs to the key, not to the record, so it is set before the insertion. The point
    // lies between West and East and does not widen the extents.
    map.type = 8;
    db.InsertWaypoint(map, vdb::Waypoint_t(geo::Position_t(geo::LatitudeFromDegrees(40.5), geo::LongitudeFromDegrees(-94))));
    vdb::Route_t route;
    // A single point with an empty path: the route has no leg and its polyline has one vertex.
    route.AppendVia(vdb::RoutePoint_t(Key(L"West")), {});
    vdb::RouteId_t routeKey(vdb::Name_t(L"One"));
    db.InsertRoute(routeKey, route);
    vdb::Track_t track;
    // This point has a time and the next has none, so their leg has a length and a course but
    // neither a duration nor a speed.
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(geo::LatitudeFromDegrees(40), geo::LongitudeFromDegrees(-94), 10.0),
                                             glo::Time_t::FromSeconds(1300000000)));
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(geo::LatitudeFromDegrees(40.1), geo::LongitudeFromDegrees(-94), 20.0)));
    db.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"T")), track);
    // Taken once all records are in. Tests that insert more records do not renew it; their
    // positions lie inside this box.
    options.extents = db.GetBounds();
    // A scale other than 1 lets the coordinate checks notice a value that was not scaled.
    options.xyScale = 2;
  }
  static vdb::WaypointId_t Key(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

  template <class Formatter_t>
  std::string Export() {
    // The formatter gets the path without an extension and adds ".dxf" itself because of the true
    // argument. It is destroyed at the end of the inner block, before the file is read.
    const fs::path path = vdtest::MakeTempDir("dxf") / "out";
    {
      Formatter_t formatter(glo::FromUtf8(path.string()), true, options);
      fmttest::RunExport(formatter, db);
    }
    // Kept for the test that hands the file itself to another program.
    m_lastPath = path.string() + ".dxf";
    return vdtest::ReadFileBytes(m_lastPath);
  }
  // Cuts before the first ENDSEC, which closes the header section. Without one, find gives npos
  // and the whole text is returned.
  static std::string Header(const std::string& text) { return text.substr(0, text.find("  0\r\nENDSEC\r\n")); }
  // The comments keep their order in the file, and the tests address them by position.
  static std::vector<std::string> Comments(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& [code, value] : Groups(Header(text)))
      if (code == "  999") out.push_back(value);
    return out;
  }

  vdb::Database_t db{vdb::Name_t(L"WPT"), 32};
  // Read anew by each Export call, so a test can change the options between two exports. What it
  // changes stays in force for its later exports.
  fmt::DxfOptions_t options;
  std::string m_lastPath;
};

TEST_F(DxfExport, HeaderCommentsAndTheThirdDimension) {
  const std::string text = Export<fmt::DxfFormatter_t>();
  const auto comments = Comments(text);
  // An ASSERT, because the lines below index up to comments[7] and must not run on a shorter list.
  ASSERT_GE(comments.size(), 8u);
  EXPECT_EQ(comments[0], "Datum:  WGS 84");
  EXPECT_EQ(comments[1], "Grid:  Lat/Lon hddd.ddddd");
  EXPECT_EQ(comments[2], "XY Scale (degrees to drawing units):  2.00000000");
  // rfind from position 0 asks only whether the text starts so; the rest of the line is left open.
  EXPECT_EQ(comments[3].rfind("Proximity Circles (", 0), 0u);
  EXPECT_EQ(comments[4], "Text Height (drawing units):  1.00000000");
  EXPECT_EQ(comments[5].rfind("Extents:  southwest corner:  ", 0), 0u);
  EXPECT_EQ(comments[6].rfind("Extents:  northeast corner:  ", 0), 0u);
  EXPECT_EQ(comments[7], "3D DXF graphics where elevation is known");
  // 3-D: limits with z, block base points with z, polylines flagged.
  EXPECT_EQ(CountGroup(Header(text), "  30", Groups(Header(text)).back().second), 1u);
  EXPECT_EQ(Entity(text, "BLOCK")[7].first, "  30");
  // Flag 8 marks a 3-D polyline in DXF.
  EXPECT_EQ(Entity(text, "POLYLINE").back(), std::make_pair(std::string("  70"), std::string("8")));

  // One corner without altitude: a 2-D drawing, no z anywhere.
  options.extents = geo::Box_t(geo::Position_t(geo::LatitudeFromDegrees(41), geo::LongitudeFromDegrees(-93), 5.0),
                               geo::Position_t(geo::LatitudeFromDegrees(40), geo::LongitudeFromDegrees(-94.5)));
  // The northeast corner has the altitude 5 and the southwest corner has none. That alone makes
  // the drawing flat, although West, East and both track points have altitudes.
  const std::string flat = Export<fmt::DxfFormatter_t>();
  EXPECT_EQ(Comments(flat).back(), "2D DXF graphics");
  for (const auto& [code, value] : Groups(flat)) EXPECT_NE(code, "  30");
}

// Two exports with different projections. The options of the first are undone by hand before the
// second.
TEST_F(DxfExport, ProjectionsWesternLongitudesAndSouthernNorthings) {
  options.westernLongitudesPositive = true;
  const std::string western = Export<fmt::DxfFormatter_t>();
  const auto westernComments = Comments(western);
  EXPECT_NE(std::find(westernComments.begin(), westernComments.end(),
                      "Western longitudes are adjusted to positive values in graphics"),
            westernComments.end());
  const auto point = Entity(western, "POINT", 1);  // West, after "East"
  ASSERT_GE(point.size(), 4u);
  // -94.5 degrees as the database holds it, made positive, times the scale 2.
  EXPECT_EQ(point[2].first, "  10");
  // -94.5 + 360 = 265.5, doubled 531. The database holds angles in steps of 360 / 2^32 degrees,
  // about 8.4e-8, so the tolerance of 1e-6 leaves room for its rounding.
  EXPECT_NEAR(std::stod(point[2].second), 265.5 * 2, 1e-6);

  options.westernLongitudesPositive = false;
  // Format 1 selects UTM, as the grid comment below shows. Zone 15 spans 96 to 90 degrees west, so
  // both waypoints really lie in the zone that is forced here.
  options.coordinateFormat = 1;
  options.zone = 15;
  // Both waypoints are north of the equator, so the southern setting has to shift their northings.
  options.southern = true;
  // With scale 1 the coordinates are metres and can be compared directly.
  options.xyScale = 1;
  const std::string utm = Export<fmt::DxfFormatter_t>();
  const auto comments = Comments(utm);
  EXPECT_EQ(comments[1], "Grid:  UTM");
  EXPECT_EQ(comments[2], "XY Scale (UTM to drawing units):  1.00000000");
  // The zone and northing notes take positions 3 and 4, where the drawing in degrees has its
  // proximity and text height comments.
  EXPECT_EQ(comments[3], "Regardless of their actual UTM zone, DXF XY coordinates use zone 15");
  EXPECT_EQ(comments[4].rfind("Northern latitudes are adjusted with a false northing", 0), 0u);
  // 40 degrees north with the southern false northing: above 10,000,000 m.
  const double northing = std::stod(Entity(utm, "POINT")[3].second);
  // Northings here are about 4.43 million metres at 40 degrees and 4.54 million at 41. With the
  // false northing of 10 million either waypoint falls between the limits; without it, both would
  // stay below 5 million.
  EXPECT_GT(northing, 14000000);
  EXPECT_LT(northing, 14600000);
}

TEST_F(DxfExport, EntitiesOfTheFullFormatter) {
  const std::string text = Export<fmt::DxfFormatter_t>();
  // The layer table gives a layer's name in group 2, so group 8 counts entities drawn on the
  // layer.
  EXPECT_EQ(CountGroup(text, "  8", "Waypoints"), 2u) << "the map point gives nothing";
  EXPECT_EQ(Entity(text, "CIRCLE", 1)[1].second, "WptAttribs");  // the block's circle comes first
  const auto groups = Groups(text);
  // West (display mode 0) has no visible label; East (mode 1) has one.
  std::size_t visible = 0;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i] == std::make_pair(std::string("  2"), std::string("Visible")) && i > 0) ++visible;
  // ATTDEF "Visible" in three blocks, ATTRIB "Visible" for East, the route and the track.
  EXPECT_EQ(visible, 6u);
  // The line ends in the search text make sure the name fills a whole line and is not part of a
  // longer value.
  EXPECT_NE(text.find("\r\nEast Name\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nline 1  line 2\r\n"), std::string::npos);
  // A route of one point: ROUTE and ROUTEPOINT, no leg, one vertex.
  // Tags: the ATTDEFs of ROUTEPOINT and TRACKPOINT, then only the second
  // track point's ATTRIBs (it has no time, so no LegTime and LegSpeed).
  EXPECT_EQ(CountGroup(text, "  2", "LegLength"), 3u);
  EXPECT_EQ(CountGroup(text, "  2", "LegCourse"), 3u);
  // Just one block defines LegTime and LegSpeed, so a count of 1 means that no point has a value
  // for them.
  EXPECT_EQ(CountGroup(text, "  2", "LegTime"), 1u);
  EXPECT_EQ(CountGroup(text, "  2", "LegSpeed"), 1u);
  EXPECT_EQ(CountGroup(text, "  0", "VERTEX"), 3u);     // one of the route, two of the track
}

// The texts of the waypoints' ATTRIBs of a tag (of layer WptAttribs).
std::vector<std::string> WaypointAttributeTexts(const std::string& text, const std::string& wanted) {
  const auto groups = Groups(text);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i] != std::make_pair(std::string("  0"), std::string("ATTRIB"))) continue;
    std::string tag, value, layer;
    // Reads the whole ATTRIB before judging it, so the order of its text, tag and layer groups
    // does not matter.
    for (std::size_t k = i + 1; k < groups.size() && groups[k].first != "  0"; ++k) {
      if (groups[k].first == "  1") value = groups[k].second;
      if (groups[k].first == "  2") tag = groups[k].second;
      if (groups[k].first == "  8") layer = groups[k].second;
    }
    // Insertions of routes and tracks use some of the same tags, such as "Visible"; the layer
    // keeps them out.
    if (tag == wanted && layer == "WptAttribs") texts.push_back(value);
  }
  // In file order with repeats kept, and empty when no waypoint has the tag.
  return texts;
}

// The texts of the "Visible" ATTRIBs of waypoints.
std::vector<std::string> VisibleWaypointTexts(const std::string& text) { return WaypointAttributeTexts(text, "Visible"); }

TEST(DxfWaypoints, OnlyTheNameAndTheCommentModesShowALabel) {
  // Mode 1 shows the name and mode 2 the comment. Modes 0, 3 and 4 expect an empty list, which
  // also rules out a "Visible" attribute with an empty text.
  const struct Case_t {
    std::uint8_t mode;
    std::vector<std::string> visible;
  } cases[] = {{0, {}}, {1, {"Hut"}}, {2, {"Open in summer"}}, {3, {}}, {4, {}}};
  for (const Case_t& c : cases) {
    // Converted to int because a uint8_t would be printed as a character, here an unprintable one.
    SCOPED_TRACE(int(c.mode));
    // A new database for each mode, so that every export holds exactly one waypoint.
    vdb::Database_t db{vdb::Name_t(L"WPT"), 32};
    vdb::Waypoint_t hut(geo::Position_t(geo::LatitudeFromDegrees(46), geo::LongitudeFromDegrees(8)));
    hut.comment = L"Open in summer";
    hut.displayMode = c.mode;
    db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Hut")), hut);
    fmt::DxfOptions_t options;
    options.extents = db.GetBounds();
    const fs::path path = vdtest::MakeTempDir("dxf") / "modes";
    {
      fmt::DxfFormatter_t formatter(glo::FromUtf8(path.string()), true, options);
      fmttest::RunExport(formatter, db);
    }
    EXPECT_EQ(VisibleWaypointTexts(vdtest::ReadFileBytes(path.string() + ".dxf")), c.visible);
  }
}

TEST_F(DxfExport, ALegOfNoTimeHasNeitherTimeNorSpeed) {
  vdb::Track_t track;
  const glo::Time_t at = glo::Time_t::FromSeconds(1300000000);
  // Both points carry the same time but lie 0.2 degrees apart. The leg has a length and a duration
  // of 0, from which no speed can be worked out.
  track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(geo::LatitudeFromDegrees(40), geo::LongitudeFromDegrees(-93)), at));
  track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(geo::LatitudeFromDegrees(40.2), geo::LongitudeFromDegrees(-93)), at));
  db.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Same time")), track);
  const std::string text = Export<fmt::DxfFormatter_t>();
  // The ATTDEFs alone: neither track has a leg with a time.
  EXPECT_EQ(CountGroup(text, "  2", "LegTime"), 1u);
  EXPECT_EQ(CountGroup(text, "  2", "LegSpeed"), 1u);
  // Two ATTDEFs and one ATTRIB for the second point of each of the two tracks: 2 + 2 = 4.
  EXPECT_EQ(CountGroup(text, "  2", "LegLength"), 4u);  // both tracks' second points have a length
}

TEST_F(DxfExport, APhotoWaypointIsAUserWaypointAndColourSeventeenIsTransparent) {
  vdb::WaypointId_t photo = Key(L"Photo");
  // Type 14 shares its name with type 0, and 17 is the last colour code that has a name; both sit
  // at the edge of their tables.
  photo.type = 14;
  vdb::Waypoint_t record(geo::Position_t(geo::LatitudeFromDegrees(40.2), geo::LongitudeFromDegrees(-93.5)));
  record.color = 17;
  db.InsertWaypoint(photo, record);
  const std::string text = Export<fmt::DxfFormatter_t>();
  // The whole file is written, the photo waypoint among the others.
  EXPECT_EQ(text.substr(text.size() - 10), "  0\r\nEOF\r\n");
  EXPECT_EQ(CountGroup(text, "  8", "Waypoints"), 3u);
  // The photo waypoint's attributes, tag to value.
  const auto groups = Groups(text);
  std::map<std::string, std::string> attributes;
  // Turned on by the Name attribute "Photo" and off by the next other Name. This relies on Name
  // coming first among a waypoint's attributes, since one before it would be credited to the
  // previous waypoint.
  bool inPhoto = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i] != std::make_pair(std::string("  0"), std::string("ATTRIB"))) continue;
    std::string tag, value;
    for (std::size_t k = i + 1; k < groups.size() && groups[k].first != "  0"; ++k) {
      if (groups[k].first == "  1") value = groups[k].second;
      if (groups[k].first == "  2") tag = groups[k].second;
    }
    if (tag == "Name") inPhoto = value == "Photo";
    if (inPhoto) attributes[tag] = value;
  }
  // operator[] gives an empty string for a tag that was not found, so a missing attribute shows up
  // as a plain mismatch.
  EXPECT_EQ(attributes["Type"], "User Waypoint");
  EXPECT_EQ(attributes["Color"], "Transparent");
  // The reduced formatter writes its point.
  EXPECT_EQ(CountGroup(Export<fmt::DxfLiteFormatter_t>(), "  8", "Waypoints"), 3u);
}

TEST_F(DxfExport, TheLiteFormatterWritesPointsAndPolylinesOnly) {
  const std::string full = Export<fmt::DxfFormatter_t>();
  const std::string lite = Export<fmt::DxfLiteFormatter_t>();
  auto fullComments = Comments(full);
  // Takes out positions 3 and 4, the proximity circles and the text height, because the end of the
  // range is exclusive. The reduced drawing has neither, and its other comments must match the
  // full one's in text and order.
  fullComments.erase(fullComments.begin() + 3, fullComments.begin() + 5);
  EXPECT_EQ(Comments(lite), fullComments);
  const std::size_t blocks = lite.find("  2\r\nBLOCKS\r\n");
  ASSERT_NE(blocks, std::string::npos);
  // With their line ends the section start takes 14 characters, the BLOCKS name 13 and ENDSEC 13.
  // The end follows the name at once, so the section is there but empty.
  EXPECT_EQ(lite.substr(blocks - 14, 14 + 13 + 13), "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC\r\n");
  EXPECT_EQ(CountGroup(lite, "  0", "CIRCLE"), 0u);
  EXPECT_EQ(CountGroup(lite, "  0", "INSERT"), 0u);
  EXPECT_EQ(CountGroup(lite, "  0", "POINT"), 2u);
  // One for the route, even with its single point, and one for the track.
  EXPECT_EQ(CountGroup(lite, "  0", "POLYLINE"), 2u);
  EXPECT_EQ(CountGroup(lite, "  0", "LAYER"), 3u);
}

TEST_F(DxfExport, GdalReadsBothExports) {
  if (!vdtest::HasProgram("ogrinfo")) GTEST_SKIP() << "gdal-bin missing";
  // Without z, ogrinfo prints "POINT (x y)"; with z it would print "POINT Z (", which the search
  // below does not find.
  options.includeElevation = false;
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "lite");
    if (full)
      Export<fmt::DxfFormatter_t>();
    else
      Export<fmt::DxfLiteFormatter_t>();
    // With DXF_INLINE_BLOCKS off, GDAL reports each insertion as one entity with its block name
    // and attributes instead of resolving it into the block's parts.
    const auto result = vdtest::RunProgram(
        {"ogrinfo", "-ro", "-al", "--config", "DXF_INLINE_BLOCKS", "FALSE", m_lastPath});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Only the drawing's entities, not the blocks' definitions.
    const std::string entities = result.output.substr(result.output.find("Layer name: entities"));
    std::map<std::string, int> perLayer;
    std::vector<std::pair<double, double>> waypointPoints;
    std::istringstream lines(entities);
    std::string line, layer;
    while (std::getline(lines, line)) {
      // The prefix is 19 characters long. The inner assignment also remembers the layer for the
      // lines that follow, since ogrinfo prints a feature's fields before its geometry.
      if (line.rfind("  Layer (String) = ", 0) == 0) ++perLayer[layer = line.substr(19)];
      if (layer == "Waypoints" && line.rfind("  POINT (", 0) == 0) {
        // "  POINT (" has 9 characters. The numbers are read up to the closing bracket.
        std::istringstream coordinates(line.substr(9));
        double x = 0, y = 0;
        coordinates >> x >> y;
        waypointPoints.emplace_back(x, y);
      }
    }
    EXPECT_EQ(perLayer["Waypoints"], 2);
    EXPECT_EQ(perLayer["Routes"], 1);
    EXPECT_EQ(perLayer["Tracks"], 1);
    if (full) {
      EXPECT_EQ(perLayer["WptAttribs"], 3);  // one circle, two insertions
      // One insertion for the route and one for its only point; the track likewise has one for
      // itself and two for its points.
      EXPECT_EQ(perLayer["RteAttribs"], 2);
      EXPECT_EQ(perLayer["TrkAttribs"], 3);
      EXPECT_NE(entities.find("BlockName (String) = WAYPOINT"), std::string::npos);
      EXPECT_NE(entities.find("Name West,"), std::string::npos) << "insert attributes";
      // The comma ends the value in GDAL's list, so a longer name that merely starts like this one
      // would not match.
      EXPECT_NE(entities.find("Visible East Name,"), std::string::npos);
    }
    // The waypoints' degrees (as the database holds them) times the scale 2.
    ASSERT_EQ(waypointPoints.size(), 2u);
    // Sorting by x puts West first whatever order the entities came in.
    std::sort(waypointPoints.begin(), waypointPoints.end());
    // 2^32 / 360, the database's units in one degree. The expected values go through the same
    // integer rounding as the stored ones, so the tolerance has to cover little more than the
    // decimals written.
    const double perDegree = 11930464.711111112;
    EXPECT_NEAR(waypointPoints[0].first, 2.0 * geo::LongitudeFromDegrees(-94.5) / perDegree, 1e-7);
    EXPECT_NEAR(waypointPoints[0].second, 2.0 * geo::LatitudeFromDegrees(40) / perDegree, 1e-7);
    EXPECT_NEAR(waypointPoints[1].first, 2.0 * geo::LongitudeFromDegrees(-93) / perDegree, 1e-7);
  }
}

}  // namespace

// The Country attribute names the waypoint's region code from the region
// table; a code the table lacks is written as it stands, and a waypoint
// without a code has no Country attribute.
TEST(DxfWaypoints, TheCountryNamesTheRegionCodeOrIsTheCodeItself) {
  vdb::Database_t db{vdb::Name_t(L"WPT"), 32};
  // Two codes from the table, one it lacks and no code at all. Four waypoints go in and three
  // texts are expected, as the last one gets no attribute.
  for (const wchar_t* code : {L"ET", L"K7", L"QQ", L""}) {
    // The code is also part of the name, so the names differ and sort in the order the expected
    // list uses.
    vdb::WaypointId_t key(vdb::Name_t(std::wstring(L"W") + code));
    // The region code is a field of the key and has to be set before the key is inserted.
    key.regionCode = code;
    db.InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(geo::LatitudeFromDegrees(46), geo::LongitudeFromDegrees(8))));
  }
  fmt::DxfOptions_t options;
  options.extents = db.GetBounds();
  const fs::path path = vdtest::MakeTempDir("dxf") / "countries";
  {
    fmt::DxfFormatter_t formatter(glo::FromUtf8(path.string()), true, options);
    fmttest::RunExport(formatter, db);
  }
  EXPECT_EQ(WaypointAttributeTexts(vdtest::ReadFileBytes(path.string() + ".dxf"), "Country"),
            (std::vector<std::string>{"Germany", "United States of America", "QQ"}));
}
