// Fitness logs turned into GPX 1.1 by the carried stylesheet, and imported.

#include <gtest/gtest.h>

#include <string>

#include "GpxexImport.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Swx.h"

namespace {

// The first character of lat is also the last digit of the time's seconds, so "1" gives 00:00:01Z
// and a point's time tells which point it is. lat has to begin with a digit: a sign there would
// spoil the time. extra goes in as markup, after the altitude.
std::string SwxPoint(const std::string& lat, const std::string& extra = "") {
  return "<Trackpoint><Time>2010-01-01T00:00:0" + lat.substr(0, 1) + "Z</Time><Position><LatitudeDegrees>" + lat +
         "</LatitudeDegrees><LongitudeDegrees>2</LongitudeDegrees></Position><AltitudeMeters>10</AltitudeMeters>" +
         extra + "</Trackpoint>";
}

// Both arguments go in as markup without escaping. An empty string still leaves its Activities or
// Courses element in the log, with nothing in it.
std::string Log(const std::string& activities, const std::string& courses) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StridewayDatabase "
         "xmlns=\"http://www.korvex.example/xmlschemas/StridewayDatabase/v2\"><Activities>" + activities +
         "</Activities><Courses>" + courses + "</Courses></StridewayDatabase>\n";
}

const std::string kHeartOnly = "<HeartRateBpm><Value>140</Value></HeartRateBpm>";
const std::string kBoth = "<HeartRateBpm><Value>150</Value></HeartRateBpm><Cadence>85</Cadence>";
// A time and no position. Second 09 is used by no other point here, so finding it in the GPX text
// would mean that this point came through.
const std::string kPause = "<Trackpoint><Time>2010-01-01T00:00:09Z</Time></Trackpoint>";

std::string Activity(const std::string& id, const std::string& points) {
  return "<Activity Sport=\"Running\"><Id>" + id + "</Id><Lap><TotalTimeSeconds>5</TotalTimeSeconds><Track>" + points +
         "</Track></Lap></Activity>";
}

// The course point's altitude of 7 differs from the 10 that SwxPoint writes, so a waypoint at 7
// has its height from the course point and not from the track beside it.
const std::string kCourse =
    "<Course><Name>Loop</Name><Track>" + SwxPoint("5") + "</Track><CoursePoint><Name>Turn</Name>"
    "<Time>2010-01-01T00:00:05Z</Time><Position><LatitudeDegrees>5.5</LatitudeDegrees><LongitudeDegrees>2"
    "</LongitudeDegrees></Position><AltitudeMeters>7</AltitudeMeters><Notes>left here</Notes></CoursePoint></Course>";

// The GPX text of the log.
std::string Transformed(const std::string& log) {
  // The GPX file is written to the directory of the log, whose place WriteTestFile chooses; the
  // text is read back from there.
  const auto swx = gpxtest::WriteTestFile(log, "log.swx");
  const auto gpx = swx.parent_path() / "log.gpx";
  gpxex::TransformSwxToGpx(glo::FromUtf8(swx.string()), glo::FromUtf8(gpx.string()));
  return vdtest::ReadFileBytes(gpx);
}

TEST(Swx, LogsBecomeGpx11) {
  // The pause stands between two points with positions, so Run 1 must come out with two points,
  // not three.
  const std::string text = Transformed(Log(
      Activity("Run 1", SwxPoint("1", kHeartOnly) + kPause + SwxPoint("2")) + Activity("Run 2", SwxPoint("3", kBoth)),
      kCourse));
  EXPECT_NE(text.find("version=\"1.1\""), std::string::npos);
  EXPECT_NE(text.find("creator=\"SW2 to GPX11 XSLT stylesheet\""), std::string::npos);
  EXPECT_NE(text.find("http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd "
                      "http://www.korvex.example/xmlschemas/TrackPointExtension/v1 "
                      "http://www.korvex.example/xmlschemas/TrackPointExtensionv1.xsd"),
            std::string::npos);
  // The course point comes last in the log, yet its wpt has to come before the tracks: the GPX 1.1
  // schema fixes the order wpt, rte, trk. The tracks keep the log's order, activities before
  // courses.
  const std::size_t wpt = text.find("<wpt"), run1 = text.find("<name>Run 1</name>"),
                    run2 = text.find("<name>Run 2</name>"), loop = text.find("<name>Loop</name>");
  ASSERT_NE(wpt, std::string::npos);
  EXPECT_LT(wpt, run1);
  EXPECT_LT(run1, run2);
  EXPECT_LT(run2, loop);
  EXPECT_EQ(text.find("00:00:09"), std::string::npos) << "a point without position gives no trkpt";
  // The text of the first track point, up to its closing tag. It comes from SwxPoint("1",
  // kHeartOnly), so it must hold 140 and no cadence element, not even an empty one.
  const std::string first = text.substr(text.find("<trkpt"), text.find("</trkpt>") - text.find("<trkpt"));
  EXPECT_NE(first.find(">140<"), std::string::npos);
  EXPECT_EQ(first.find("cad"), std::string::npos);

  // Through the factory: heart rate and cadence reach the track points.
  const auto db = gpxtest::ImportFile(gpxtest::WriteTestFile(text));
  // Two activities and one course make three tracks.
  ASSERT_EQ(db->GetTracks().size(), 3u);
  const vdb::Track_t* run = db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"Run 1")));
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->GetPointCount(), 2u);
  // byte7 holds the heart rate and byte8 the cadence. A cadence missing from the log stays unset
  // instead of reading as 0.
  EXPECT_EQ(run->BeginPoints()->byte7.Get(), 140);
  EXPECT_FALSE(run->BeginPoints()->byte8.IsSet());
  const vdb::Track_t* run2Track = db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"Run 2")));
  EXPECT_EQ(run2Track->BeginPoints()->byte8.Get(), 85);
  const auto turn = db->GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(L"Turn")));
  ASSERT_NE(turn, db->GetWaypoints().end());
  EXPECT_EQ(turn->second.comment, L"left here");
  EXPECT_EQ(turn->second.position.GetAltitude().Get(), 7.0);
}

TEST(Swx, AMultiSportSessionIsOneTrackThroughAllItsSports) {
  // The latitudes 1 to 6 follow the order of the log, so a piece left out, repeated or moved shows
  // in the list. A transition holds its Track directly, without a Lap, and there are two NextSport
  // elements, so reading just the first would lose points 4 to 6.
  const std::string session =
      "<MultiSportSession><Id>Tri</Id><FirstSport><Activity><Lap><Track>" + SwxPoint("1") + "</Track></Lap></Activity>"
      "</FirstSport><NextSport><Transition><Track>" + SwxPoint("2") + "</Track></Transition><Activity><Lap><Track>" +
      SwxPoint("3") + "</Track></Lap></Activity></NextSport><NextSport><Transition><Track>" + SwxPoint("4") +
      "</Track></Transition><Activity><Lap><Track>" + SwxPoint("5") + SwxPoint("6") + "</Track></Lap></Activity>"
      "</NextSport></MultiSportSession>";
  const std::string text = Transformed(Log(session, ""));
  const auto db = gpxtest::ImportFile(gpxtest::WriteTestFile(text));
  const vdb::Track_t* track = db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"Tri")));
  ASSERT_NE(track, nullptr);
  std::vector<std::int32_t> latitudes;
  for (auto it = track->BeginPoints(); it != track->EndPoints(); ++it) latitudes.push_back(it->position.GetLatitude());
  std::vector<std::int32_t> expected;
  // Converted as integers by geo::LatitudeFromDegrees, so the comparison is exact.
  for (const int i : {1, 2, 3, 4, 5, 6}) expected.push_back(geo::LatitudeFromDegrees(i));
  EXPECT_EQ(latitudes, expected);
}

TEST(Swx, ACoursePointWithoutPositionRefusesTheFile) {
  // The transform has to succeed, as it runs outside EXPECT_THROW: the refusal must come from
  // opening the GPX file. Unlike a track point without position, which is dropped, a course point
  // without one costs the whole file.
  const std::string text = Transformed(Log("", "<Course><Name>C</Name><CoursePoint><Name>P</Name></CoursePoint></Course>"));
  EXPECT_THROW(gpxtest::OpenFile(gpxtest::WriteTestFile(text)), gpxex::InvalidGpxFile_t);
}

}  // namespace
