// Writing GPX 1.1: numbers, layout, the maker's and the geocache extension
// elements, the file writer's safety, and round trips checked by other
// readers.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "GpxexImport.h"
#include "GpxexOracles.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "support/TestVolume.h"
#include "gpxex/GPXEX_WriteGpxFile.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_Folders.h"

namespace {

namespace fs = std::filesystem;

// Type 0 is what a plain waypoint reads back with. The tests below also use 8 for a via point, 10
// for shaping points and 14 for a photo.
vdb::WaypointId_t Key(const std::wstring& name, std::int32_t type = 0) {
  vdb::WaypointId_t key{vdb::Name_t(name)};
  key.type = type;
  return key;
}

// Both arguments are semicircles, not degrees: 1 << 30 is 90 degrees.
vdb::Waypoint_t Record(std::int32_t latitude, std::int32_t longitude) {
  return vdb::Waypoint_t(geo::Position_t(latitude, longitude));
}

// A waypoint at 0/0 whose geocache data has only a name.
vdb::Waypoint_t CacheWaypoint(const std::wstring& cacheName) {
  // Everything else stays unset, so a test can tell which elements come from the name alone.
  vdb::Waypoint_t record = Record(0, 0);
  vdb::GeocacheData_t data;
  data.name = cacheName;
  record.geocache = data;
  return record;
}

// The written file's text.
std::string Written(const vdb::Database_t& db, bool stylesheet = false) {
  // The file is read back as bytes, so the checks see the line ends as they were written.
  const fs::path path = vdtest::MakeTempDir("out") / "out.gpx";
  gpxex::WriteGpxFile(glo::FromUtf8(path.string()), db, stylesheet);
  return vdtest::ReadFileBytes(path);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search moves on by one character, so overlapping matches would count too. A start tag
  // given with its closing bracket matches neither its end tag nor a start tag with attributes.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The text of the first element that starts with `open` up to its end tag.
std::string ElementOf(const std::string& text, const std::string& open, const std::string& close) {
  // `close` has to occur after `open`. The search for it starts at `begin`, so end tags of earlier
  // elements are passed over, and it takes the nearest one. Without `open` the result is empty and
  // later searches in it find nothing.
  const std::size_t begin = text.find(open);
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find(close, begin) + close.size() - begin);
}

TEST(Export11, NumbersAreWrittenInTheCLocaleForm) {
  // Copied into a string because the next call of setlocale may overwrite the text the pointer
  // leads to.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  // Where the locale is missing, setlocale changes nothing and the test runs in the current one,
  // with the same expectations.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, where installed
  auto db = gpxtest::NewDatabase();
  // One semicircle is 180 / 2^31 degrees, about 0.0000000838190317, which 15 decimals round to
  // 0.000000083819032. The whole degrees show that trailing zeros and the point are removed.
  const std::pair<std::int32_t, const char*> rows[] = {
      {1 << 30, "lat=\"90\""}, {1 << 29, "lat=\"45\""}, {1, "lat=\"0.000000083819032\""},
      {477218588, "lat=\"39.999999962747097\""}, {-(1 << 29), "lat=\"-45\""}};
  int n = 0;
  for (const auto& [latitude, text] : rows) {
    vdb::Waypoint_t record = Record(latitude, 0);
    record.position.SetAltitudeMetres(12.5);
    record.modifiedTime = glo::Time_t::FromSeconds(0);
    // One third has no finite decimal form, so this shows the cut at 15 significant digits.
    record.depth = 1.0 / 3.0;
    db->InsertWaypoint(Key(L"W" + std::to_wstring(n++)), record);
  }
  const std::string text = Written(*db);
  // Set back right after the writing, before any check, as the locale belongs to the whole process
  // and would reach the other tests.
  std::setlocale(LC_NUMERIC, old.c_str());
  for (const auto& [latitude, expected] : rows) EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_NE(text.find("<ele>12.5</ele>"), std::string::npos);
  EXPECT_NE(text.find("<time>1970-01-01T00:00:00Z</time>"), std::string::npos);
  EXPECT_NE(text.find("<gpxx:Depth>0.333333333333333</gpxx:Depth>"), std::string::npos);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // Every CR LF contains one LF, so equal counts mean that no line feed stands alone.
  EXPECT_EQ(Count(text, "\n"), Count(text, "\r\n")) << "every line ends in CR LF";
}

TEST(Export11, LayoutOfWaypointsRoutesAndTracks) {
  auto db = gpxtest::NewDatabase();
  vdb::Waypoint_t a = Record(100000000, 100000000);
  a.comment = L"x";
  a.displayMode = 5;
  db->InsertWaypoint(Key(L"A"), a);
  db->InsertWaypoint(Key(L"B"), Record(100100000, 100100000));
  db->InsertWaypoint(Key(L"Photo", 14), Record(100200000, 100200000));
  // A via point of type 8 is written as a route point but not as a wpt of its own. Hence three wpt
  // elements for four waypoints, and the name Via just once.
  db->InsertWaypoint(Key(L"Via", 8), Record(100300000, 100300000));
  vdb::Route_t route;
  // The first point has no way leading to it, so its path is empty; each later one gets the path
  // from the point before.
  route.AppendVia(vdb::RoutePoint_t(Key(L"A")), {});
  route.AppendVia(vdb::RoutePoint_t(Key(L"B")), vdb::Path_t(Key(L"A"), Key(L"B"), *db));
  route.AppendVia(vdb::RoutePoint_t(Key(L"Via", 8)), vdb::Path_t(Key(L"B"), Key(L"Via", 8), *db));
  // Colour 0 is a real value and not a missing one: it has to come out as Magenta.
  route.color = 0;
  vdb::RouteId_t routeKey(vdb::Name_t(L"R"));
  db->InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 6; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(i * 1000, 0)));
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"T")), track);
  vdb::Track_t empty;
  // A colour but no points: this track must still get its extension and an empty trkseg.
  empty.color = 13;
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"U")), empty);

  const std::string text = Written(*db);
  EXPECT_EQ(Count(text, "<wpt "), 3u);  // A, B and the photo waypoint
  EXPECT_EQ(Count(text, "<name>Via</name>"), 1u);
  EXPECT_EQ(Count(text, "<rtept "), 3u);
  // A is written as a waypoint and again as a route point. Its comment goes into cmt and desc both
  // times, which gives the two of each counted below.
  EXPECT_EQ(Count(text, "<name>A</name>"), 2u);
  EXPECT_EQ(Count(text, "<cmt>x</cmt>"), 2u);
  EXPECT_EQ(Count(text, "<desc>x</desc>"), 2u);
  EXPECT_EQ(Count(text, "<cmt>"), 2u) << "an empty comment is neither cmt nor desc";
  EXPECT_NE(text.find("<gpxx:DisplayMode>SymbolAndName</gpxx:DisplayMode>"), std::string::npos);
  EXPECT_NE(text.find("<gpxx:DisplayColor>Magenta</gpxx:DisplayColor>"), std::string::npos);
  // The pattern runs over the line break into the name, which picks the track by its name and also
  // fixes the indent of four blanks.
  const std::string trackT = ElementOf(text, "<trk>\r\n    <name>T</name>", "</trk>");
  EXPECT_EQ(Count(trackT, "<trkseg>"), 1u);
  EXPECT_EQ(Count(trackT, "<trkpt "), 6u);
  // Track T has neither colour nor point values, so no empty extensions element may appear.
  EXPECT_EQ(Count(trackT, "<extensions>"), 0u);
  const std::string trackU = ElementOf(text, "<trk>\r\n    <name>U</name>", "</trk>");
  EXPECT_NE(trackU.find("<trkseg/>"), std::string::npos);
  EXPECT_NE(trackU.find("<gpxx:DisplayColor>Blue</gpxx:DisplayColor>"), std::string::npos);
  EXPECT_NE(text.find("<bounds minlat="), std::string::npos);
}

TEST(Export11, ExtensionElementsOfWaypoints) {
  auto db = gpxtest::NewDatabase();
  vdb::Waypoint_t street = Record(0, 0);
  // The address is split at its first line break and no further: "A" is the first element and
  // "B\nC", with its break kept, the second.
  street.streetAddress = L"A\nB\nC";
  // Each bit is one category, counted from 1: bit 0 gives Category 1 and bit 3 gives Category 4.
  street.categories = 1 | 8;
  db->InsertWaypoint(Key(L"Street"), street);
  vdb::Waypoint_t second = Record(0, 0);
  // The first part is empty here and must be left out, not written as an empty element.
  second.streetAddress = L"\nOnly";
  db->InsertWaypoint(Key(L"Second"), second);
  vdb::Waypoint_t expiring = Record(0, 0);
  expiring.expiration = glo::Time_t::FromSeconds(1262304000);
  // Like colour 0 above, display mode 0 is a value to be written: SymbolOnly.
  expiring.displayMode = 0;
  db->InsertWaypoint(Key(L"Expiring"), expiring);

  const std::string text = Written(*db);
  const std::string streetWpt = ElementOf(text, "<name>Street</name>", "</wpt>");
  EXPECT_NE(streetWpt.find("<gpxx:StreetAddress>A</gpxx:StreetAddress>\r\n"), std::string::npos);
  // The break inside the address is a single LF, as the text holds it. The CR LF expected after
  // the first element belongs to the layout.
  EXPECT_NE(streetWpt.find("<gpxx:StreetAddress>B\nC</gpxx:StreetAddress>"), std::string::npos);
  const std::size_t first = streetWpt.find("<gpxx:Category>Category 1</gpxx:Category>");
  const std::size_t fourth = streetWpt.find("<gpxx:Category>Category 4</gpxx:Category>");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(fourth, std::string::npos);
  EXPECT_LT(first, fourth);
  EXPECT_EQ(Count(streetWpt, "<gpxx:Category>"), 2u);
  const std::string secondWpt = ElementOf(text, "<name>Second</name>", "</wpt>");
  EXPECT_EQ(Count(secondWpt, "<gpxx:StreetAddress>"), 1u);
  EXPECT_NE(secondWpt.find("<gpxx:StreetAddress>Only</gpxx:StreetAddress>"), std::string::npos);
  const std::string expiringWpt = ElementOf(text, "<name>Expiring</name>", "</wpt>");
  // A waypoint with an expiration gets two extension elements with the same prefix, each binding
  // it to its own namespace: GpxExtensions v3 first, then WaypointExtension v1. The display mode
  // stands in both.
  ASSERT_EQ(Count(expiringWpt, "<gpxx:WaypointExtension xmlns:gpxx="), 2u);
  const std::size_t v1 = expiringWpt.find("xmlns:gpxx=\"http://www.korvex.example/xmlschemas/WaypointExtension/v1\"");
  EXPECT_GT(v1, expiringWpt.find("xmlns:gpxx=\"http://www.korvex.example/xmlschemas/GpxExtensions/v3\""));
  EXPECT_EQ(Count(expiringWpt, "<gpxx:DisplayMode>SymbolOnly</gpxx:DisplayMode>"), 2u);
  EXPECT_NE(expiringWpt.find("<gpxx:Expiration>2010-01-01T00:00:00Z</gpxx:Expiration>"), std::string::npos);
}

TEST(Export11, RoutePointsCarryTheirShapingPointsAndSubclass) {
  auto db = gpxtest::NewDatabase();
  vdb::WaypointId_t via = Key(L"Via", 8);
  // These numbers come back in the Subclass text expected below. After two zero bytes, number1
  // stands with its lowest byte first as 04030201, then number4 as D4C3B2A1, then eight bytes of
  // FF.
  via.number1 = 0x01020304;
  via.number2 = 0xFFFFFFFF;
  via.number4 = 0xA1B2C3D4;
  db->InsertWaypoint(via, Record(0, 0));
  db->InsertWaypoint(Key(L"End"), Record(5000, 5000));
  // Shaping points are written as rpt elements inside the route point before them, not as route
  // points, so the route of four points has two rtept elements.
  vdb::WaypointId_t shape1 = Key(L"S1", 10), shape2 = Key(L"S2", 10);
  shape1.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  shape2.subclass = {0x21, 0, 0, 0, 0, 0, 0, 0};
  db->InsertWaypoint(shape1, Record(1000, 1000));
  db->InsertWaypoint(shape2, Record(2000, 2000));
  vdb::Route_t route;
  // Points and paths are filled in by hand instead of through AppendVia, to give each polyline
  // exact positions.
  route.points.emplace_back(via);
  route.points.emplace_back(shape1);
  route.points.emplace_back(shape2);
  route.points.emplace_back(Key(L"End"));
  geo::Polyline_t two, four;
  two.Append(geo::Position_t(1000, 1000));
  two.Append(geo::Position_t(2000, 2000));
  // The two polylines hold six positions. 2000 ends one and begins the other, and 5000 is the
  // place of End, which has its own rtept. That leaves 1000, 2000, 2500 and 3000, the four rpt
  // elements expected.
  for (const std::int32_t v : {2000, 2500, 3000, 5000}) four.Append(geo::Position_t(v, v));
  route.points[1].path.polyline = two;
  route.points[2].path.polyline = four;
  db->InsertRouteAsIs(vdb::RouteId_t(vdb::Name_t(L"R")), route);

  const std::string text = Written(*db);
  const std::string viaPoint = ElementOf(text, "<name>Via</name>", "</rtept>");
  EXPECT_EQ(Count(viaPoint, "<gpxx:rpt "), 4u);
  EXPECT_EQ(Count(viaPoint, "<gpxx:Subclass>"), 3u);  // the via point's and the two shaping points'
  EXPECT_NE(viaPoint.find("<gpxx:Subclass>000004030201D4C3B2A1FFFFFFFFFFFFFFFF</gpxx:Subclass>"), std::string::npos);
  EXPECT_EQ(Count(text, "<rtept "), 2u);
}

TEST(Export11, GeocacheElements) {
  auto db = gpxtest::NewDatabase();
  db->InsertWaypoint(Key(L"Named"), CacheWaypoint(L"N"));
  vdb::Waypoint_t full = Record(0, 0);
  vdb::GeocacheData_t data;
  // An owner without an id still gets the attribute, with an empty value.
  data.owners = {{L"O", L""}};
  data.shortDescriptions = {{L"s", true}, {L"t", false}};
  vdb::GeocacheData_t::Log_t log;
  geo::Position_t position;
  // The degrees are rounded to whole semicircles when set, so 47.60621 is written as
  // 47.606209963560104.
  position.SetLatitude(47.60621);
  position.SetLongitude(-122.33207);
  log.waypoints = {position};
  // Two groups of logs, the second without any entry. Both must give a logs element, so the count
  // below is 2.
  data.logs = {{log}, {}};
  full.geocache = data;
  db->InsertWaypoint(Key(L"Full"), full);
  vdb::Route_t route;
  route.AppendVia(vdb::RoutePoint_t(Key(L"Full")), {});
  vdb::RouteId_t routeKey(vdb::Name_t(L"R"));
  db->InsertRoute(routeKey, route);

  const std::string text = Written(*db);
  const std::string namedCache =
      ElementOf(ElementOf(text, "<name>Named</name>", "</wpt>"), "<groundspeak:cache", "</groundspeak:cache>");
  // The three attributes are written even when unset, with empty values.
  EXPECT_NE(namedCache.find("id=\"\" available=\"\" archived=\"\">"), std::string::npos);
  EXPECT_NE(namedCache.find("<groundspeak:name>N</groundspeak:name>"), std::string::npos);
  // The cache element itself and its name. End tags begin with "</" and do not match.
  EXPECT_EQ(Count(namedCache, "<groundspeak:"), 2u);
  EXPECT_NE(text.find("<groundspeak:owner id=\"\">O</groundspeak:owner>"), std::string::npos);
  EXPECT_NE(text.find("html=\"True\">s<"), std::string::npos);
  EXPECT_NE(text.find("html=\"False\">t<"), std::string::npos);
  EXPECT_EQ(Count(text, "<groundspeak:logs>"), 2u);
  // All 15 decimals of the position, not six significant digits.
  EXPECT_NE(text.find("<groundspeak:log_wpt lat=\"47.606209963560104\""), std::string::npos);
  // The route point refers to the waypoint that has the cache data, but must not repeat that data.
  EXPECT_EQ(Count(ElementOf(text, "<rtept ", "</rtept>"), "cache"), 0u);
}

TEST(Export11, TheStylesheetPassGivesGeocacheElementsTheirDefaultNamespace) {
  auto db = gpxtest::NewDatabase();
  db->InsertWaypoint(Key(L"A"), CacheWaypoint(L"N"));
  // A default-made iterator marks the end, so this counts the entries of the folder. The same
  // count after the writing shows that the stylesheet pass cleans up its working files.
  const auto before = std::distance(fs::directory_iterator(glo::ToUtf8(win::GetAppTempFolder())), {});
  const std::string text = Written(*db, true);
  EXPECT_NE(text.find("<cache xmlns=\"http://www.cachequest.example/cache/1/0\""), std::string::npos) << text;
  // Neither start nor end tags may keep the prefix.
  EXPECT_EQ(text.find("groundspeak:"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(glo::ToUtf8(win::GetAppTempFolder())), {}), before);
  // The result reads back with its geocache data.
  const auto path = gpxtest::WriteTestFile(text);
  EXPECT_EQ(gpxtest::ImportFile(path)->GetWaypoints().begin()->second.geocache.Get().name.Get(), L"N");
  // Without geocache data the text is the plain writer's.
  db->Clear();
  db->InsertWaypoint(Key(L"A"), Record(0, 0));
  EXPECT_NE(Written(*db, true).find("<gpxx:WaypointExtension"), std::string::npos);
}

TEST(Export11, DatabasesWithoutBoundsAndTextsXmlCannotHold) {
  auto db = gpxtest::NewDatabase();
  std::string text = Written(*db);
  // An empty database has no area to give bounds for, but the metadata element is still written.
  EXPECT_EQ(text.find("<bounds"), std::string::npos);
  EXPECT_NE(text.find("</metadata>"), std::string::npos);
  vdb::Waypoint_t record = Record(0, 0);
  // The literal is split after \x01 because b is a hex digit and would become part of the escape.
  // 01 and U+FFFE cannot stand in XML and are dropped, and U+1F600 must come out as four bytes.
  // The quote needs no escape outside an attribute.
  record.comment = std::wstring(L"a\x01" L"b\xFFFE&<>\"") + L"\U0001F600";
  db->InsertWaypoint(Key(L"A\x02"), record);
  text = Written(*db);
  EXPECT_NE(text.find("<name>A</name>"), std::string::npos);
  EXPECT_NE(text.find("<cmt>ab&amp;&lt;&gt;\"\xF0\x9F\x98\x80</cmt>"), std::string::npos);
}

TEST(Export11, CancelAndWriteFailuresKeepTheOldFile) {
  auto db = gpxtest::NewDatabase();
  db->InsertWaypoint(Key(L"A"), Record(0, 0));
  const fs::path dir = vdtest::MakeTempDir("keep");
  const fs::path target = dir / "old.gpx";
  vdtest::WriteFileBytes(target, "old content");
  thr::CancelRequestedFunctor_t cancel;
  // Signalled before the call, so the writer finds the request at its first look. A cancelled
  // writing returns false and does not raise.
  cancel.Signal();
  EXPECT_FALSE(gpxex::WriteGpxFile(glo::FromUtf8(target.string()), *db, cancel, false));
  EXPECT_EQ(vdtest::ReadFileBytes(target), "old content");
  // The same functor serves again after the reset. The second call returns true and replaces the
  // old content.
  cancel.Reset();
  EXPECT_TRUE(gpxex::WriteGpxFile(glo::FromUtf8(target.string()), *db, cancel, false));
  EXPECT_NE(vdtest::ReadFileBytes(target).find("<name>A</name>"), std::string::npos);

  // A folder that does not exist, and a target that is a folder.
  EXPECT_THROW(gpxex::WriteGpxFile(glo::FromUtf8((dir / "no" / "x.gpx").string()), *db, false), glo::Exception_t);
  fs::create_directory(dir / "folder.gpx");
  EXPECT_THROW(gpxex::WriteGpxFile(glo::FromUtf8((dir / "folder.gpx").string()), *db, false), glo::Exception_t);
  // The failed writing must neither remove the folder nor put a file in its place.
  EXPECT_TRUE(fs::is_directory(dir / "folder.gpx"));
}

TEST(Export11, AFullOrReadOnlyVolumeRaisesAndKeepsTheOldFileByteForByte) {
  // Far more text than the volume holds.
  auto db = gpxtest::NewDatabase();
  for (int i = 0; i < 2000; ++i) db->InsertWaypoint(Key(L"W" + std::to_wstring(i)), Record(i * 1000, -i * 1000));
  const char oldBytes[] = "old\r\n\0content\xFF";
  // The explicit length keeps the NUL in the middle; the 1 taken off is the terminating NUL of the
  // literal. With CR LF and the byte FF, any change by a text mode or a cut at the NUL would show.
  const std::string old(oldBytes, sizeof oldBytes - 1);
  struct Case_t {
    const char* name;
    bool readOnly;
  };
  const Case_t cases[] = {{"a full tiny file system", false}, {"a read-only folder", true}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // A new volume for each case, so that the full one does not affect the read-only one.
    vdtest::SmallVolume_t volume(64 * 1024);
    VDTEST_REQUIRE_VOLUME(volume);
    const fs::path target = volume.GetPath() / "old.gpx";
    vdtest::WriteFileBytes(target, old);
    // Done after the old file is written, which would not be possible any more on a read-only
    // volume.
    if (c.readOnly) { ASSERT_TRUE(volume.MakeReadOnly()); }
    EXPECT_THROW(gpxex::WriteGpxFile(glo::FromUtf8(target.string()), *db, false), glo::Exception_t);
    EXPECT_EQ(vdtest::ReadFileBytes(target), old);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(volume.GetPath())) left.push_back(entry.path().filename().string());
    // The old file must be the single entry left, so a half-written file beside it would fail the
    // test as well.
    EXPECT_EQ(left, std::vector<std::string>{"old.gpx"});
  }
}

// A database with every value GPX carries.
std::unique_ptr<vdb::Database_t> RichDatabase() {
  auto db = gpxtest::NewDatabase();
  // The position is in semicircles and the altitude in metres. 12.25, like 25.5 and -3.25 below,
  // has an exact binary form, so its decimal text reads back to the same number.
  vdb::Waypoint_t a(geo::Position_t(566697074, -1458499311, 12.25));
  // The CR LF survives the round trip because the carriage return is written as a character
  // reference.
  a.SetComment(L"line 1\r\nline 2");
  a.proximity = 25.5;
  a.temperature = -3.25;
  a.depth = 10;
  a.displayMode = 2;
  a.symbol = 145;
  a.modifiedTime = glo::Time_t::FromSeconds(1209643200);
  a.streetAddress = L"Main 1\nFlat 2";
  a.city = L"C";
  a.state = L"S";
  a.country = L"N";
  a.postalCode = L"P";
  a.phoneNumbers = {vdb::ContactInfo_t(L"555", std::wstring(L"Home")), vdb::ContactInfo_t(L"556")};
  // Bits 0 and 15, the categories 1 and 16.
  a.categories = 0x8001;
  a.links = {L"photos/My Photo.jpg", L"http://www.example.com/a"};
  a.samples = 4;
  a.expiration = glo::Time_t::FromSeconds(1262304000);
  vdb::GeocacheData_t cache;
  cache.name = L"N";
  cache.id = L"12";
  cache.available = L"True";
  cache.archived = L"False";
  cache.owners = {{L"O", L"7"}};
  cache.shortDescriptions = {{L"s", true}};
  vdb::GeocacheData_t::Log_t log;
  log.id = L"9";
  log.date = L"d";
  log.texts = {{L"t", L"False"}};
  log.waypoints = {geo::Position_t(100000000, 200000000)};
  cache.logs = {{log}};
  cache.travelbugs = {{vdb::GeocacheData_t::Travelbug_t{std::wstring(L"B"), L"1", L"TB1"}}};
  a.geocache = cache;
  db->InsertWaypoint(Key(L"Alpha"), a);
  // Route points carry no waypoint extensions: a route of plain waypoints
  // reads back to the same waypoints.
  vdb::Waypoint_t beta = Record(566700000, -1458400000);
  beta.SetComment(L"b");
  beta.links = {L"b.jpg"};
  db->InsertWaypoint(Key(L"Beta"), beta);
  db->InsertWaypoint(Key(L"Gamma"), Record(566800000, -1458300000));
  vdb::Route_t route;
  route.AppendVia(vdb::RoutePoint_t(Key(L"Beta")), {});
  route.AppendVia(vdb::RoutePoint_t(Key(L"Gamma")), vdb::Path_t(Key(L"Beta"), Key(L"Gamma"), *db));
  route.color = 10;
  route.comment = L"route\r\ncomment";
  route.links = {L"r.html"};
  vdb::RouteId_t routeKey(vdb::Name_t(L"Route"));
  db->InsertRoute(routeKey, route);
  vdb::Track_t track;
  track.color = 13;
  track.comment = L"track";
  // The uneven steps of 977 and 1231 semicircles give coordinates with long decimals, so a loss of
  // digits in the text would move a point.
  for (int i = 0; i < 5; ++i) {
    vdb::Trackpoint_t point(geo::Position_t(500000000 + i * 977, -100000000 - i * 1231, 100.5 + i),
                            glo::Time_t::FromSeconds(1300000000 + i));
    // Just the third point has a depth and a temperature, so points with and without an extension
    // stand in the same track.
    if (i == 2) point.depth = 4.5, point.temperature = 18.0;
    track.AppendTrackpoint(point);
  }
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Track")), track);
  return db;
}

TEST(Export11, WriteThenImportGivesBackEveryValueGpxCarries) {
  const auto db = RichDatabase();
  const fs::path path = vdtest::MakeTempDir("round") / "round.gpx";
  gpxex::WriteGpxFile(glo::FromUtf8(path.string()), *db, false);
  const auto back = gpxtest::ImportFile(path);

  ASSERT_EQ(back->GetWaypoints().size(), db->GetWaypoints().size());
  for (const auto& [key, record] : db->GetWaypoints()) {
    SCOPED_TRACE(glo::ToUtf8(key.GetName().GetText()));
    const auto it = back->GetWaypoints().find(key);
    ASSERT_NE(it, back->GetWaypoints().end());
    // The lookup has already matched the key by the map's order; this compares it once more by the
    // key's own test.
    EXPECT_TRUE(it->first.IsSameKey(key));
    EXPECT_TRUE(it->second == record);
    // Time and geocache data are compared separately, so a difference in either is reported by its
    // own line.
    EXPECT_TRUE(it->second.modifiedTime == record.modifiedTime);
    EXPECT_TRUE(it->second.geocache == record.geocache);
  }
  ASSERT_EQ(back->GetRoutes().size(), 1u);
  const auto& [routeKey, route] = *back->GetRoutes().begin();
  EXPECT_EQ(routeKey.GetName().GetText(), L"Route");
  EXPECT_EQ(route.color, 10u);
  EXPECT_EQ(route.comment, L"route\r\ncomment");
  EXPECT_EQ(route.links, std::vector<std::wstring>{L"r.html"});
  ASSERT_EQ(route.points.size(), 2u);
  EXPECT_EQ(route.points[0].key.GetName().GetText(), L"Beta");
  EXPECT_EQ(route.points[0].key.type, 0);
  const auto& [trackKey, track] = *back->GetTracks().begin();
  const vdb::Track_t& original = db->GetTracks().begin()->second;
  EXPECT_EQ(trackKey.GetName().GetText(), L"Track");
  EXPECT_EQ(track.color, 13u);
  EXPECT_EQ(track.comment, L"track");
  // Asserted before the loop below, which walks both tracks together and stops at the end of the
  // original alone.
  ASSERT_EQ(track.GetPointCount(), original.GetPointCount());
  for (auto a = original.BeginPoints(), b = track.BeginPoints(); a != original.EndPoints(); ++a, ++b) {
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->position.GetAltitude().Get(), b->position.GetAltitude().Get());
  }
}

TEST(Export11, OtherReadersAgreeWithTheWrittenFile) {
  const auto db = RichDatabase();
  const fs::path dir = vdtest::MakeTempDir("oracle");
  const fs::path path = dir / "out.gpx";
  gpxex::WriteGpxFile(glo::FromUtf8(path.string()), *db, false);
  // Each outside program is used where it is installed; without it that part is passed over and
  // the other checks still run.
  if (vdtest::HasProgram("xmllint")) {
    // A driver schema that brings the GPX 1.1 schema and every extension
    // schema the file uses together.
    const std::string gpx = vdtest::SourcePath(VD_RESOURCES_DIR).string() + "/xml/gpx/";
    vdtest::WriteFileBytes(dir / "driver.xsd",
                           "<?xml version=\"1.0\"?><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                           "<xs:import namespace=\"http://www.topografix.com/GPX/1/1\" schemaLocation=\"" + gpx +
                           "gpx11.xsd\"/><xs:import namespace=\"" + gpxtest::kV3 + "\" schemaLocation=\"" + gpx +
                           "GpxExtensionsv3.xsd\"/><xs:import namespace=\"" + gpxtest::kWptxV1 +
                           "\" schemaLocation=\"" + gpx + "WaypointExtensionv1.xsd\"/><xs:import namespace=\"" +
                           gpxtest::kCacheNs + "\" schemaLocation=\"" + gpx + "geocache10.xsd\"/></xs:schema>");
    const auto result =
        vdtest::RunProgram({"xmllint", "--noout", "--schema", (dir / "driver.xsd").string(), path.string()});
    // xmllint ends with 0 just when the file is valid against the schema, and its messages are
    // shown otherwise.
    EXPECT_EQ(result.exitCode, 0) << result.errors;
  }
  if (gpxtest::HaveGdal()) {
    const auto counts = gpxtest::OgrLayerCounts(path.string());
    // Alpha, Beta and Gamma. The two route points are counted in a layer of their own.
    EXPECT_EQ(counts.at("waypoints"), 3);
    EXPECT_EQ(counts.at("routes"), 1);
    EXPECT_EQ(counts.at("route_points"), 2);
    EXPECT_EQ(counts.at("tracks"), 1);
    EXPECT_EQ(counts.at("track_points"), 5);
    const auto points = gpxtest::OgrPoints(path.string(), "track_points");
    const vdb::Track_t& track = db->GetTracks().begin()->second;
    ASSERT_EQ(points.size(), track.GetPointCount());
    std::size_t i = 0;
    for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it, ++i) {
      // Longitude is the first value of the pair. The tolerance of 1e-9 degrees is far below one
      // semicircle, about 8.4e-8, so a point wrong by a single semicircle is found.
      EXPECT_NEAR(points[i].first, it->position.GetLongitude() / 11930464.711111112, 1e-9);
      EXPECT_NEAR(points[i].second, it->position.GetLatitude() / 11930464.711111112, 1e-9);
    }
  }
  if (vdtest::HasProgram("gpsbabel")) {
    const auto result = vdtest::RunProgram(
        {"gpsbabel", "-i", "gpx", "-f", path.string(), "-o", "unicsv", "-F", (dir / "babel.csv").string()});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // The CSV is made from what gpsbabel understood, so the name in it shows that the waypoint was
    // read and not merely skipped without an error.
    EXPECT_NE(vdtest::ReadFileBytes(dir / "babel.csv").find("Alpha"), std::string::npos);
  }
}

}  // namespace
