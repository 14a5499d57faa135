// Importing GPX 1.1: waypoints, routes with shaping points, tracks, the
// maker's extensions and the geocache extension.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GpxexImport.h"
#include "geo/GEO_Position.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_WaypointEntry.h"
#include "vdb/records/VDB_Route.h"
#include "xml/XML_Streams.h"

namespace {

using gpxtest::Import11;

// Each test hands GPX 1.1 fragments to the importer and then inspects the database that comes out:
// which records exist, under which names and types, and which of several competing values won.
// Fragments are glued together from strings, so the namespace declarations below are attached to
// the extension elements that use their prefixes. Most lookups go by name and return references
// into the database, which therefore has to stay alive while they are used. The last two tests
// drive the document and the database themselves, one to fail in the middle of an import and one
// to control the declared encoding.
const std::string kV3Decl = " xmlns:v3=\"" + gpxtest::kV3 + "\"";
const std::string kV2Decl = " xmlns:v2=\"" + gpxtest::kV2 + "\"";
const std::string kW1Decl = " xmlns:w1=\"" + gpxtest::kWptxV1 + "\"";
const std::string kT1Decl = " xmlns:t1=\"" + gpxtest::kTpxV1 + "\"";
const std::string kGcDecl = " xmlns:gc=\"" + gpxtest::kCacheNs + "\"";
const std::string kAllDecls = kV3Decl + kV2Decl + kW1Decl + kT1Decl + kGcDecl;

// The parts are pasted in without escaping, so content may hold child elements, and plain text in
// it must already be valid XML.
std::string Wpt(const std::string& lat, const std::string& lon, const std::string& content) {
  return "<wpt lat=\"" + lat + "\" lon=\"" + lon + "\">" + content + "</wpt>";
}

// The probe key carries a name only, yet it also finds the map points of type 8 that imports
// create. A missing name throws, because the ASSERT macros of gtest cannot be used in a function
// that returns a value.
const vdb::Waypoint_t& Waypoint(const vdb::Database_t& db, const std::wstring& name) {
  const auto it = db.GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(name)));
  if (it == db.GetWaypoints().end()) throw std::runtime_error("no waypoint " + glo::ToUtf8(name));
  return it->second;
}
// Gives the key as stored, not the probe: the type can only be read from the former.
const vdb::WaypointId_t& WaypointKey(const vdb::Database_t& db, const std::wstring& name) {
  const auto it = db.GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(name)));
  if (it == db.GetWaypoints().end()) throw std::runtime_error("no waypoint " + glo::ToUtf8(name));
  return it->first;
}
// Any count but one throws, so an import that drops or splits a route fails here instead of
// handing out an arbitrary one.
const vdb::Route_t& OnlyRoute(const vdb::Database_t& db) {
  if (db.GetRoutes().size() != 1) throw std::runtime_error("not one route");
  return db.GetRoutes().begin()->second;
}

TEST(Import11, WaypointsAreStoredBeforeRoutesAndRoutePointsMergeWithThem) {
  const auto db = Import11(Wpt("10", "20", "<name>P</name><cmt>c</cmt>") +
                           Wpt("11", "21", "<name>Q</name><cmt>mine</cmt>") +
                           "<rte><name>R</name>"
                           "<rtept lat=\"10\" lon=\"20\"><name>P</name><cmt>c</cmt></rtept>"
                           "<rtept lat=\"11\" lon=\"21\"><name>Q</name><cmt>other</cmt></rtept>"
                           "<rtept lat=\"12\" lon=\"22\"/></rte>"
                           "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>");
  // P is one user waypoint, the route's first point refers to it.
  const vdb::Route_t& route = OnlyRoute(*db);
  // An ASSERT, since the lines below index all three points.
  ASSERT_EQ(route.points.size(), 3u);
  // The route point P equals the waypoint P in position, name and comment, so no second record is
  // made and the key keeps the user type 0.
  EXPECT_EQ(route.points[0].key.GetName().GetText(), L"P");
  EXPECT_EQ(route.points[0].key.type, 0);
  // Q of the route differs from the waypoint Q: a map point under a new
  // name, shown by its symbol only; the waypoint keeps its name.
  const vdb::WaypointId_t& second = route.points[1].key;
  EXPECT_NE(second.GetName().GetText(), L"Q");
  EXPECT_EQ(second.type, 8);
  EXPECT_EQ(Waypoint(*db, second.GetName().GetText()).displayMode, 0);
  EXPECT_EQ(Waypoint(*db, second.GetName().GetText()).comment, L"other");
  EXPECT_EQ(Waypoint(*db, L"Q").comment, L"mine");
  EXPECT_EQ(WaypointKey(*db, L"Q").type, 0);
  // The unnamed route point got a new name.
  const vdb::WaypointId_t& third = route.points[2].key;
  // The generated name itself is left open. It only has to exist and lead to the stored record.
  EXPECT_FALSE(third.GetName().GetText().empty());
  EXPECT_EQ(third.type, 8);
  EXPECT_EQ(Waypoint(*db, third.GetName().GetText()).displayMode, 0);
  // P and Q from the wpt elements, plus one new map point each for the differing Q and the unnamed
  // point: 2 + 2 = 4.
  EXPECT_EQ(db->GetWaypoints().size(), 4u);
  EXPECT_EQ(db->GetTracks().size(), 1u);

  // The schema's sequence puts every wpt before the first rte.
  EXPECT_THROW(Import11("<rte><rtept lat=\"1\" lon=\"2\"/></rte>" + Wpt("1", "2", "")), gpxex::InvalidGpxFile_t);
}

TEST(Import11, ShapingPointsOfARoutePoint) {
  // 18 bytes in hex. Bytes 2 to 5 hold the first number and bytes 6 to 9 the second, lowest byte
  // first: 01000000 is 1 and 02000000 is 2. The other value holds 3 and 4 in the same places.
  const std::string subclassB = "0000010000000200000000000000000000FF";
  const std::string subclassD = "0000030000000400000000000000000000FF";
  const auto db = Import11(
      "<rte><name>R</name><rtept lat=\"10\" lon=\"10\"><name>S</name><extensions><v3:RoutePointExtension" + kV3Decl +
      "><v3:rpt lat=\"10.1\" lon=\"10.1\"/>"                                                      // A
      "<v3:rpt lat=\"10.2\" lon=\"10.2\"><v3:Subclass>" + subclassB + "</v3:Subclass></v3:rpt>"  // B
      "<v3:rpt lat=\"10.3\" lon=\"10.3\"/>"                                                      // C
      "<v3:rpt lat=\"10.4\" lon=\"10.4\"><v3:Subclass>" + subclassD + "</v3:Subclass></v3:rpt>"  // D
      "<v3:rpt lat=\"10.5\" lon=\"10.5\"/>"                                                      // E
      "</v3:RoutePointExtension></extensions></rtept>"
      "<rtept lat=\"11\" lon=\"11\"><name>T</name></rtept></rte>");
  const vdb::Route_t& route = OnlyRoute(*db);
  // The two rtept elements become four route points, S, B, D and T, because an rpt with a Subclass
  // turns into a point of its own. A, C and E have none and do not appear as points.
  ASSERT_EQ(route.points.size(), 4u);
  // Collects the stored integer latitudes, which can be compared exactly because the expected
  // values pass through the same conversion from degrees.
  auto latitudes = [](const vdb::Path_t& path) {
    std::vector<std::int32_t> out;
    for (const geo::Position_t& p : path.polyline.GetPoints()) out.push_back(p.GetLatitude());
    return out;
  };
  auto semicircles = [](double degrees) { return geo::LatitudeFromDegrees(degrees); };
  // A leg's path includes both of its end points, so B closes the first path and opens the second:
  // 10, 10.1, 10.2 and then 10.2, 10.3, 10.4.
  EXPECT_EQ(route.points[0].path.type, vdb::Path_t::kDrawn);
  EXPECT_EQ(latitudes(route.points[0].path),
            (std::vector<std::int32_t>{semicircles(10), semicircles(10.1), semicircles(10.2)}));
  EXPECT_EQ(route.points[1].path.type, vdb::Path_t::kDrawn);
  EXPECT_EQ(latitudes(route.points[1].path),
            (std::vector<std::int32_t>{semicircles(10.2), semicircles(10.3), semicircles(10.4)}));
  // E lies between D and T, yet it does not make this last leg a drawn one.
  EXPECT_EQ(route.points[2].path.type, vdb::Path_t::kDirect);
  // A direct leg follows the great circle from D to T.
  const auto direct = latitudes(route.points[2].path);
  // The number of points along the great circle is left open. Only the two ends are fixed.
  ASSERT_GE(direct.size(), 2u);
  EXPECT_EQ(direct.front(), semicircles(10.4));
  EXPECT_EQ(direct.back(), semicircles(11));
  // Indexes 1 and 2 are B and D. They had no name in the file, but each is stored as a waypoint
  // that its route key leads to, shown by symbol only.
  for (const std::size_t i : {1u, 2u}) {
    const vdb::WaypointId_t& key = route.points[i].key;
    EXPECT_EQ(key.type, 8);
    EXPECT_EQ(Waypoint(*db, key.GetName().GetText()).displayMode, 0);
  }
  // The numbers come from the Subclass bytes: B carries 1 and 2, D carries 3.
  EXPECT_EQ(route.points[1].key.number3, 0);
  EXPECT_EQ(route.points[1].key.number1, 1u);
  EXPECT_EQ(route.points[1].key.number2, 2u);
  EXPECT_EQ(route.points[2].key.number1, 3u);
}

TEST(Import11, RouteKeysAndColours) {
  const std::string routeExtension = "<extensions><v3:RouteExtension" + kV3Decl + ">";
  const auto db = Import11(
      "<rte><name>Named</name><rtept lat=\"1\" lon=\"1\"/></rte>"
      "<rte><name>Auto</name>" + routeExtension + "<v3:IsAutoNamed>true</v3:IsAutoNamed></v3:RouteExtension>"
      "</extensions><rtept lat=\"2\" lon=\"2\"/></rte>"
      "<rte><name>Red</name>" + routeExtension + "<v3:IsAutoNamed>false</v3:IsAutoNamed><v3:DisplayColor>Red"
      "</v3:DisplayColor></v3:RouteExtension></extensions><rtept lat=\"3\" lon=\"3\"/></rte>"
      "<rte><name>Empty</name></rte>"
      "<trk><name>Plain</name><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>"
      "<trk><name>Blue</name><extensions><v3:TrackExtension" + kV3Decl + "><v3:DisplayColor>Blue</v3:DisplayColor>"
      "</v3:TrackExtension></extensions><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>");
  // Four rte elements, three routes: the one named Empty has no points and is not stored.
  ASSERT_EQ(db->GetRoutes().size(), 3u);
  int automatic = 0;
  // The automatic route can only be recognised by its key, since its name is generated and the
  // file's name Auto is discarded. So the loop sorts the routes by kind instead of looking each
  // one up.
  for (const auto& [key, route] : db->GetRoutes()) {
    if (key.IsAutomaticName()) {
      ++automatic;
      EXPECT_NE(key.GetName().GetText(), L"Auto");
      // 14 is the number of Magenta in the colour table, and a route without a DisplayColor gets
      // it.
      EXPECT_EQ(route.color, 14u);
    } else if (key.GetName().GetText() == L"Red") {
      EXPECT_EQ(route.color, 10u);
    } else {
      EXPECT_EQ(key.GetName().GetText(), L"Named");
      EXPECT_EQ(route.color, 14u);
    }
  }
  // Without the count the loop would also accept the route Named turning automatic.
  EXPECT_EQ(automatic, 1);
  ASSERT_EQ(db->GetTracks().size(), 2u);
  // Unlike a route, a track without a colour gets 0, a number that has no name in the colour
  // table.
  EXPECT_EQ(db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"Plain")))->color, 0u);
  EXPECT_EQ(db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"Blue")))->color, 13u);
}

// The older extension's flag decides before the newer one's, and a name a
// route already has is made distinct, not merged.
TEST(Import11, RouteNamesFromTheOlderExtensionAndRepeatedNames) {
  // In the first route the flags disagree: v3 says false and v2 says true, and the route must end
  // up automatic. The two routes named R have one and two points, so their sizes tell them apart
  // later.
  const auto db = Import11(
      "<rte><name>Both</name><extensions><v3:RouteExtension" + kV3Decl + "><v3:IsAutoNamed>false</v3:IsAutoNamed>"
      "</v3:RouteExtension><v2:RouteExtension" + kV2Decl + "><v2:IsAutoNamed>true</v2:IsAutoNamed>"
      "</v2:RouteExtension></extensions><rtept lat=\"1\" lon=\"1\"/></rte>"
      "<rte><name>R</name><rtept lat=\"2\" lon=\"2\"/></rte>"
      "<rte><name>R</name><rtept lat=\"3\" lon=\"3\"/><rtept lat=\"4\" lon=\"4\"/></rte>");
  ASSERT_EQ(db->GetRoutes().size(), 3u);
  std::vector<std::size_t> namedR;
  int automatic = 0;
  for (const auto& [key, route] : db->GetRoutes()) {
    if (key.IsAutomaticName()) {
      ++automatic;
      EXPECT_NE(key.GetName().GetText(), L"Both");
      EXPECT_EQ(route.points.size(), 1u);
    } else {
      // One of the two has been renamed. Only the first letter is checked, because the exact new
      // name is not part of the rule.
      EXPECT_EQ(key.GetName().GetText().substr(0, 1), L"R");
      namedR.push_back(route.points.size());
    }
  }
  EXPECT_EQ(automatic, 1);
  // Sorted because the order of the routes in the database depends on the generated name.
  std::sort(namedR.begin(), namedR.end());
  // Sizes 1 and 2 show that both routes survived with their own points.
  EXPECT_EQ(namedR, (std::vector<std::size_t>{1, 2}));
  // One of them still has the plain name.
  EXPECT_NE(db->FindRoute(vdb::RouteId_t(vdb::Name_t(L"R"))), nullptr);
}

TEST(Import11, ExtensionPrecedenceOfWaypoints) {
  const auto db = Import11(
      // v2 wins over v3, whose address and phone numbers are ignored.
      Wpt("1", "1", "<name>A</name><extensions><v3:WaypointExtension" + kV3Decl + "><v3:Depth>10</v3:Depth>"
          "<v3:Address><v3:StreetAddress>S</v3:StreetAddress></v3:Address><v3:PhoneNumber>1</v3:PhoneNumber>"
          "</v3:WaypointExtension><v2:WaypointExtension" + kV2Decl + "><v2:Depth>20</v2:Depth>"
          "</v2:WaypointExtension></extensions>") +
      // v3 then WaypointExtension v1 without those values.
      Wpt("1", "1", "<name>B</name><extensions><v3:WaypointExtension" + kV3Decl + "><v3:Depth>10</v3:Depth>"
          "<v3:DisplayMode>SymbolOnly</v3:DisplayMode><v3:Categories><v3:Category>category 3</v3:Category>"
          "</v3:Categories><v3:Address><v3:StreetAddress>Main 1</v3:StreetAddress><v3:StreetAddress>Flat 2"
          "</v3:StreetAddress><v3:City>C</v3:City><v3:PostalCode>P</v3:PostalCode></v3:Address>"
          "<v3:PhoneNumber Category=\"Home\">1</v3:PhoneNumber><v3:PhoneNumber>2</v3:PhoneNumber>"
          "</v3:WaypointExtension><w1:WaypointExtension" + kW1Decl + "><w1:Categories><w1:Category>CATEGORY 5"
          "</w1:Category></w1:Categories><w1:Samples>3</w1:Samples><w1:Expiration>2010-01-01T00:00:00Z"
          "</w1:Expiration></w1:WaypointExtension></extensions>") +
      // Only v3, with its phone numbers.
      Wpt("1", "1", "<name>C</name><extensions><v3:WaypointExtension" + kV3Decl + "><v3:Proximity>25</v3:Proximity>"
          "<v3:Temperature>-4.5</v3:Temperature><v3:DisplayMode>SymbolAndDescription</v3:DisplayMode>"
          "<v3:PhoneNumber Category=\"Home\">1</v3:PhoneNumber><v3:PhoneNumber>2</v3:PhoneNumber>"
          "</v3:WaypointExtension></extensions>"));
  // With a v2 block present the v3 block does not even fill gaps: depth is 20 rather than 10, and
  // the address stays empty although v2 has none.
  const vdb::Waypoint_t& a = Waypoint(*db, L"A");
  EXPECT_EQ(a.depth.Get(), 20.0);
  EXPECT_TRUE(a.streetAddress.empty());
  EXPECT_TRUE(a.phoneNumbers.empty());

  const vdb::Waypoint_t& b = Waypoint(*db, L"B");
  // A w1 block does not shut out v3 as v2 does. The depth and the address of v3 remain, and w1
  // adds samples and expiration.
  EXPECT_EQ(b.depth.Get(), 10.0);
  // The v3 block asks for SymbolOnly, which is 0, but the w1 block beside it names no mode and the
  // result is 1, symbol and name. The phone numbers of v3 are lost in the same way, while C, which
  // has v3 alone, keeps both.
  EXPECT_EQ(b.displayMode, 1);
  EXPECT_TRUE(b.phoneNumbers.empty());
  // Category n sets bit n - 1, and both blocks contribute: category 3 gives 4, CATEGORY 5 gives
  // 16, together 20. Letter case does not matter.
  EXPECT_EQ(b.categories, (1u << 2) | (1u << 4));
  // Several street lines are joined with a bare \n, whereas the line breaks in comments become
  // \r\n.
  EXPECT_EQ(b.streetAddress, L"Main 1\nFlat 2");
  EXPECT_EQ(b.city, L"C");
  EXPECT_EQ(b.postalCode, L"P");
  EXPECT_EQ(b.samples.Get(), 3);
  EXPECT_EQ(b.expiration.Get().GetSeconds(), glo::Time_t(2010, 1, 1, 0, 0, 0).GetSeconds());

  const vdb::Waypoint_t& c = Waypoint(*db, L"C");
  EXPECT_EQ(c.proximity.Get(), 25.0);
  EXPECT_EQ(c.temperature.Get(), -4.5);
  EXPECT_EQ(c.displayMode, 2);
  ASSERT_EQ(c.phoneNumbers.size(), 2u);
  EXPECT_EQ(c.phoneNumbers[0].number, L"1");
  EXPECT_EQ(c.phoneNumbers[0].category.Get(), L"Home");
  // A missing Category attribute leaves the value unset, which differs from an empty text.
  EXPECT_FALSE(c.phoneNumbers[1].category.IsSet());
}

TEST(Import11, ExtensionPrecedenceOfTrackPoints) {
  // The v3 block holds a depth and nothing else, so the first point shows whether the v1 block may
  // fill in the rest.
  const std::string v3DepthOnly =
      "<v3:TrackPointExtension" + kV3Decl + "><v3:Depth>7</v3:Depth></v3:TrackPointExtension>";
  const std::string v1All = "<t1:TrackPointExtension" + kT1Decl +
                            "><t1:atemp>21</t1:atemp><t1:wtemp>15</t1:wtemp><t1:depth>3</t1:depth><t1:hr>140</t1:hr>"
                            "<t1:cad>90</t1:cad></t1:TrackPointExtension>";
  const auto db = Import11("<trk><name>T</name><trkseg><trkpt lat=\"1\" lon=\"1\"><extensions>" + v3DepthOnly + v1All +
                           "</extensions></trkpt><trkpt lat=\"1\" lon=\"2\"><extensions>" + v1All +
                           "</extensions></trkpt></trkseg></trk>");
  const vdb::Track_t& track = db->GetTracks().begin()->second;
  auto it = track.BeginPoints();
  // Copied, so that the point stays usable after the iterator has moved on.
  const vdb::Trackpoint_t first = *it;
  ++it;
  const vdb::Trackpoint_t second = *it;
  // It may not: depth is 7 and not 3, and the heart rate and air temperature that v1 offers stay
  // unset. The second point has v1 alone and takes all five values.
  EXPECT_EQ(first.depth.Get(), 7.0);
  EXPECT_FALSE(first.byte7.IsSet());
  EXPECT_FALSE(first.value6.IsSet());
  EXPECT_EQ(second.value6.Get(), 21.0);  // air temperature
  EXPECT_EQ(second.value5.Get(), 15.0);  // water temperature
  EXPECT_EQ(second.depth.Get(), 3.0);
  EXPECT_EQ(second.byte7.Get(), 140);  // heart rate
  EXPECT_EQ(second.byte8.Get(), 90);   // cadence
}

TEST(Import11, TextsLinksAndTimes) {
  const auto db = Import11(
      Wpt("1", "1", "<time>1960-01-01T00:00:00Z</time><name>A</name><cmt>a\nb  </cmt><desc>d</desc>"
          "<link href=\"photos/My%20Photo.jpg\"/><link href=\"file:///home/u/x%C3%BC.jpg\"/>"
          "<sym>pin, green</sym>") +
      Wpt("1", "1", "<time>2008-05-01T12:00:00Z</time><name>B</name><desc>only desc</desc><sym>no such</sym>") +
      // An expiration out of range is dropped, and the import goes on.
      Wpt("1", "1", "<name>C</name><extensions><w1:WaypointExtension" + kW1Decl +
          "><w1:Expiration>1960-01-01T00:00:00Z</w1:Expiration></w1:WaypointExtension></extensions>") +
      "<rte><name>R</name><cmt>route cmt</cmt><desc>x\ny</desc><rtept lat=\"1\" lon=\"1\"/></rte>"
      "<trk><name>T</name><cmt>track cmt</cmt><desc>t</desc><link href=\"a%20b\"/><trkseg><trkpt lat=\"1\" lon=\"1\">"
      "<time>1960-01-01T00:00:00Z</time></trkpt></trkseg></trk>");
  const vdb::Waypoint_t& a = Waypoint(*db, L"A");
  // For a waypoint cmt wins over desc. Blanks at the end are cut, and \n is stored as \r\n.
  EXPECT_EQ(a.comment, L"a\r\nb");
  // A time before 1970 cannot be stored. It is left unset, and the rest of the waypoint is still
  // imported.
  EXPECT_FALSE(a.modifiedTime.IsSet());
  EXPECT_EQ(a.links, (std::vector<std::wstring>{L"photos/My Photo.jpg", L"/home/u/x\u00FC.jpg"}));
  EXPECT_EQ(a.symbol, 145);
  const vdb::Waypoint_t& b = Waypoint(*db, L"B");
  // Without a cmt the desc is used.
  EXPECT_EQ(b.comment, L"only desc");
  EXPECT_EQ(b.modifiedTime.Get().GetSeconds(), glo::Time_t(2008, 5, 1, 12, 0, 0).GetSeconds());
  // An unknown symbol name and a missing sym element are separate cases: B with an unknown name
  // gets 18, C without the element gets 141.
  EXPECT_EQ(b.symbol, 18);
  EXPECT_EQ(Waypoint(*db, L"C").symbol, 141);
  EXPECT_FALSE(Waypoint(*db, L"C").expiration.IsSet());
  // Routes and tracks choose the other way round from waypoints: desc wins over cmt.
  EXPECT_EQ(OnlyRoute(*db).comment, L"x\r\ny");
  const vdb::Track_t& track = db->GetTracks().begin()->second;
  EXPECT_EQ(track.comment, L"t");
  EXPECT_EQ(track.links, std::vector<std::wstring>{L"a b"});
  EXPECT_FALSE(track.BeginPoints()->time.IsSet());
}

TEST(Import11, TracksJoinTheirSegmentsAndTakeFreeNames) {
  // Latitudes count up from 0, so the points of one segment differ from each other.
  auto pts = [](int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "<trkpt lat=\"" + std::to_string(i) + "\" lon=\"1\"/>";
    return out;
  };
  const auto db = Import11("<trk><name>T</name><trkseg>" + pts(2) + "</trkseg><trkseg/><trkseg>" + pts(3) +
                           "</trkseg></trk><trk><name>Empty</name><trkseg/></trk><trk><name>t</name><trkseg>" +
                           pts(1) + "</trkseg></trk><trk><trkseg>" + pts(1) + "</trkseg></trk><trk><trkseg>" + pts(1) +
                           "</trkseg></trk>");
  // T, the renamed t and the two unnamed tracks. The track named Empty has a segment but no points
  // and is not stored.
  ASSERT_EQ(db->GetTracks().size(), 4u);
  const vdb::Track_t* first = db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"T")));
  ASSERT_NE(first, nullptr);
  // 2 + 0 + 3: the segments are joined in one track, and the empty one in the middle adds nothing.
  EXPECT_EQ(first->GetPointCount(), 5u);
  EXPECT_EQ(db->FindTrack(vdb::TrackId_t(vdb::Name_t(L"Empty"))), nullptr);
  int fromTrack = 0;
  for (const auto& [key, track] : db->GetTracks()) {
    // True only for a name that starts with Track, as the generated names of unnamed tracks do.
    // The track t clashes with T, since letter case does not count, but its new name must not
    // start that way, or the count would be 3.
    if (key.GetName().GetText().rfind(L"Track", 0) == 0) ++fromTrack;
    // The name is held in the key and in the record, and both must change together when a track is
    // renamed.
    EXPECT_EQ(track.name, key.GetName().GetText());
  }
  EXPECT_EQ(fromTrack, 2);
}

TEST(Import11, GeocacheData) {
  // Both waypoints share these attributes, and the first adds only a name, so it shows what absent
  // elements look like: unset values and empty lists.
  const std::string cacheOpen = "<gc:cache" + kGcDecl + " id=\"12\" available=\"True\" archived=\"False\">";
  const auto db = Import11(
      Wpt("1", "1", "<name>Only</name><extensions>" + cacheOpen + "<gc:name>N</gc:name></gc:cache></extensions>") +
      Wpt("1", "1", "<name>Full</name><extensions>" + cacheOpen +
          "<gc:name>N</gc:name><gc:owner id=\"7\">O</gc:owner><gc:owner>P</gc:owner><gc:attributes><gc:attribute "
          "id=\"1\">x</gc:attribute></gc:attributes><gc:difficulty>1.5</gc:difficulty>"
          "<gc:short_description html=\"True\">s</gc:short_description><gc:short_description html=\"1\">t"
          "</gc:short_description><gc:long_description>l</gc:long_description><gc:logs><gc:log id=\"9\">"
          "<gc:date>d</gc:date><gc:finder id=\"3\">F</gc:finder><gc:text encoded=\"False\">x</gc:text>"
          "<gc:log_wpt lat=\"12.5abc\" lon=\"-3\"/><gc:log_wpt lat=\"5\"/><gc:log_wpt lat=\"95\" lon=\"1\"/>"
          "</gc:log></gc:logs><gc:logs/><gc:travelbugs><gc:travelbug id=\"1\" ref=\"TB1\"><gc:name>B</gc:name>"
          "</gc:travelbug></gc:travelbugs></gc:cache></extensions>"));
  const vdb::GeocacheData_t& only = Waypoint(*db, L"Only").geocache.Get();
  EXPECT_EQ(only.name.Get(), L"N");
  EXPECT_FALSE(only.placedBy.IsSet());
  EXPECT_FALSE(only.difficulty.IsSet());
  EXPECT_TRUE(only.owners.empty());
  EXPECT_TRUE(only.logs.empty());
  EXPECT_TRUE(only.shortDescriptions.empty());
  EXPECT_EQ(only.id, L"12");
  // Kept as the text of the attribute, not turned into a flag.
  EXPECT_EQ(only.available, L"True");
  EXPECT_EQ(only.archived, L"False");

  const vdb::GeocacheData_t& full = Waypoint(*db, L"Full").geocache.Get();
  // An owner without an id gets an empty text in its place. Repeated owners are kept in file
  // order.
  EXPECT_EQ(full.owners, (std::vector<vdb::GeocacheData_t::TextPair_t>{{L"O", L"7"}, {L"P", L""}}));
  EXPECT_EQ(full.difficulty.Get(), L"1.5");
  // Here the attribute does become a flag: True sets it, while 1 does not, nor does a missing
  // attribute, as the long description shows.
  EXPECT_EQ(full.shortDescriptions, (std::vector<vdb::GeocacheData_t::FlaggedText_t>{{L"s", true}, {L"t", false}}));
  EXPECT_EQ(full.longDescriptions, (std::vector<vdb::GeocacheData_t::FlaggedText_t>{{L"l", false}}));
  // Each logs element makes a list of its own, even the empty one, so the indexes follow the file.
  ASSERT_EQ(full.logs.size(), 2u);
  EXPECT_TRUE(full.logs[1].empty());
  ASSERT_EQ(full.logs[0].size(), 1u);
  const vdb::GeocacheData_t::Log_t& log = full.logs[0][0];
  EXPECT_EQ(log.id.Get(), L"9");
  EXPECT_EQ(log.date.Get(), L"d");
  EXPECT_FALSE(log.type.IsSet());
  // The encoded attribute stays a text, in contrast to the html flag.
  EXPECT_EQ(log.texts, (std::vector<vdb::GeocacheData_t::TextPair_t>{{L"x", L"False"}}));
  // The second lacks its longitude, the third lies beyond the pole.
  ASSERT_EQ(log.waypoints.size(), 1u);
  // Only the leading number of a coordinate is read: 12.5abc counts as 12.5.
  EXPECT_EQ(log.waypoints[0].GetLatitude(), geo::LatitudeFromDegrees(12.5));
  EXPECT_EQ(log.waypoints[0].GetLongitude(), geo::LongitudeFromDegrees(-3));
  ASSERT_EQ(full.travelbugs.size(), 1u);
  // The first index picks the travelbugs element, the second the bug within it.
  EXPECT_EQ(full.travelbugs[0][0].ref, L"TB1");
  EXPECT_EQ(full.travelbugs[0][0].name.Get(), L"B");
}

TEST(Import11, AnImportFailingHalfWayRaisesAndTouchesOnlyTheDatabaseItWasGiven) {
  // So the document imports into a fresh database and keeps its own content
  // unless the whole import succeeds.
  auto kept = gpxtest::NewDatabase();
  gpxex::WaypointEntry_t entry;
  entry.key = vdb::WaypointId_t(vdb::Name_t(L"Old"));
  kept->InsertWaypoint(entry.key, entry.record);
  // The file has to open without an error, so that the exception expected below can only come from
  // the import step.
  const auto document = gpxtest::OpenFile(gpxtest::WriteTestFile(gpxtest::Gpx11(
      Wpt("1", "1", "<name>New</name>") +
      // A route whose first point is one route calculation made is refused
      // by the database half-way through the import.
      "<rte><rtept lat=\"1\" lon=\"1\"><name>Gen</name><extensions><v3:RoutePointExtension" + kV3Decl +
      "><v3:Subclass>0000000000000000000021000000000000FF</v3:Subclass></v3:RoutePointExtension></extensions>"
      "</rtept></rte>")));
  auto fresh = gpxtest::NewDatabase();
  EXPECT_THROW(document->ToDatabase(*fresh), glo::Exception_t);
  // Waypoints are stored before routes, so New is already in when the route is refused, and
  // ToDatabase does not take it out again. After a failure the target holds a partial import and
  // must be thrown away.
  EXPECT_TRUE(fresh->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"New"))));
  EXPECT_EQ(kept->GetWaypoints().size(), 1u);
  EXPECT_TRUE(kept->HasWaypoint(entry.key));
}

}  // namespace

// A document read by itself decodes its links in the code page it declares
// (ISO-8859-1: code page 1252), whatever was read for the default one.
TEST(Import11, ReadDocumentDecodesLinksInItsDeclaredCodePage) {
  // The opening constant ends inside the gpx start tag, so the text that follows has to begin with
  // the closing bracket.
  xml::IStringStream_t stream("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + gpxtest::kGpx11Open +
                              "><wpt lat=\"1\" lon=\"2\"><name>W</name><link href=\"caf%E9\"/></wpt></gpx>");
  gpxex::Document11_t document;
  document.Read(stream);
  // An ASSERT, because the link below can only decode as expected if the declared encoding was
  // recognised.
  ASSERT_EQ(document.GetCodePage(), 1252);
  const auto db = gpxtest::NewDatabase();
  document.ToDatabase(*db);
  // A lone E9 byte is a letter in code page 1252 but not a complete UTF-8 sequence, so this result
  // cannot come from decoding as UTF-8.
  EXPECT_EQ(Waypoint(*db, L"W").links, std::vector<std::wstring>{L"caf\u00E9"});
}
