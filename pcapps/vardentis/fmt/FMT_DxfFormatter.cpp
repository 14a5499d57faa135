/*
 * Turns waypoints, routes and tracks into DXF text appended to one output buffer, in either a full
 * or a points-and-lines form. The calls must come in order: Start opens the HEADER section,
 * WriteHeader completes it, writes the layers and blocks and opens ENTITIES, the record writers
 * add entities, and Finish closes the section and commits the file. Every position passes through
 * Project, so points, symbols, lines and drawing limits share one coordinate system. The header
 * step also settles whether the drawing is 2D or 3D, and the later writers read that decision from
 * m_options.
 */
#include "fmt/FMT_DxfFormatter.h"

#include "fmt/FMT_DxfWriter.h"
#include "fmt/FMT_LegCourse.h"
#include "fmt/FMT_Names.h"
#include "fmt/FMT_Values.h"
#include "geo/GEO_RadianPosition.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_UtmGridBase.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_StringConv.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_Locale.h"

namespace fmt {

namespace {

// 180 divided by pi.
constexpr double kDxfDegreesPerRadian = 57.29577951308238;
// Used only for the modified time of waypoints; track times follow win::GetDateTimeLocale()
// instead.
constexpr unsigned kDxfWaypointTimeLocale = 1033;

const char kWaypointsLayer[] = "Waypoints";
const char kWptAttribsLayer[] = "WptAttribs";
const char kRoutesLayer[] = "Routes";
const char kRteAttribsLayer[] = "RteAttribs";
const char kTracksLayer[] = "Tracks";
const char kTrkAttribsLayer[] = "TrkAttribs";

// The record writers pick a tag by its position in these lists, so a tag inserted or moved here
// shifts the numbers in the matching Write calls. For waypoints, index 0 is "Name" and 16 is
// "Categories".
const std::vector<std::string> kWaypointAttributeTags = {
    "Name",    "Description", "Type",     "Position", "Altitude",      "Depth", "Proximity", "Temperature", "Symbol",
    "DisplayMode", "Color",   "Facility", "City",     "Country", "Date Modified", "Link",  "Categories"};
const std::vector<std::string> kRouteAttributeTags = {"Name", "Length", "Course", "Waypoints", "Link"};
const std::vector<std::string> kRoutePointAttributeTags = {"RouteName", "Name",      "Position", "Altitude",
                                                           "Distance",  "LegLength", "LegCourse"};
const std::vector<std::string> kTrackAttributeTags = {"Name",   "Points",   "StartTime", "ElapsedTime",
                                                      "Length", "AvgSpeed", "Link"};
const std::vector<std::string> kTrackPointAttributeTags = {"TrackName", "Position",  "Time",     "Altitude", "Depth",
                                                           "LegLength", "LegTime",   "LegSpeed", "LegCourse"};

// Text of the database in the ASCII code page.
std::string DxfText(const std::wstring& text) { return glo::ToNarrowString(text, win::GetAsciiCodePage()); }

std::string DxfPositionText(const geo::Position_t& position) { return RemoveDegreeSigns(FormatPosition(position)); }

// Course number (default notation), blank, reference name.
std::string DxfCourseText(const geo::Vector_t& vector) {
  // The heading setting supplies both the number and the label, so the text always names the
  // reference the number was computed for.
  const geo::HeadingIntf_t& heading = geo::GetSettings().GetCurrentHeading();
  std::string number;
  heading.FormatValueNarrow(number, vector, -1);
  return number + " " + heading.GetNarrowLabel();
}

// Only the first link is kept. A record without links gives an empty text, and the callers still
// write the Link attribute with it.
std::string DxfFirstLink(const std::vector<std::wstring>& links) {
  return links.empty() ? std::string() : DxfText(links.front());
}

// The invisible attributes of one insertion.
struct DxfAttributes_t {
  // out and tags are references and layer is a bare pointer, so an instance must not outlive the
  // buffer, the tag list or the layer name it was built with.
  std::string& out;
  double x, y;
  const char* layer;
  double height;
  const std::vector<std::string>& tags;
  void Write(std::size_t index, const std::string& value) const {
    // at() throws std::out_of_range for an index beyond the tag list, so a mismatch between a
    // writer and its list does not pass silently.
    WriteDxfAttrib(out, tags.at(index), value, x, y, layer, height, true);
  }
  void Write(std::size_t index, std::int32_t value) const {
    WriteDxfAttrib(out, tags.at(index), value, x, y, layer, height, true);
  }
};

}  // namespace

// The options are copied because WriteHeaderSection may change them. The elevation converter is
// held by reference and must stay alive as long as the formatter.
DxfFormatterBase_t::DxfFormatterBase_t(const std::wstring& fileName, bool appendExtension,
                                       const DxfOptions_t& options)
    : m_options(options),
      m_elevation(mat::GetUnitSettings().GetElevationConverter()),
      m_file(fileName, appendExtension, L".dxf") {}

// Leaves the HEADER section open; WriteHeaderSection adds its comments and limits to it and then
// ends it.
void DxfFormatterBase_t::Start() { WriteDxfHeaderStart(Out()); }

// The ENDSEC written here closes the ENTITIES section that WriteHeader left open. Commit has to
// come last so that the end-of-file marker is already in the buffer.
void DxfFormatterBase_t::Finish() {
  WriteDxfEndSection(Out());
  WriteDxfEndOfFile(Out());
  m_file.Commit();
}

// Shifts the position from WGS 84 to the default datum before either branch reads it, then scales
// the result to drawing units. z stays unset when the position has no altitude, and the writers
// test for that before they use it.
DxfFormatterBase_t::Point_t DxfFormatterBase_t::Project(const geo::Position_t& position) const {
  geo::RadianPosition_t radians = geo::RadianPosition_t::FromPosition(position);
  geo::GetDefaultDatum().FromWgs84(radians);
  Point_t point;
  if (m_options.coordinateFormat == 1) {
    std::int32_t easting = 0, northing = 0;
    // The zone comes from the options and not from the position, so points lying in different
    // zones still land on one common grid.
    geo::UtmGridBase_t::ProjectToZone(radians, geo::GetDefaultDatum().GetEllipsoid(), m_options.zone, easting,
                                      northing, m_options.southern);
    point.x = static_cast<std::uint32_t>(easting) * m_options.xyScale;
    point.y = static_cast<std::uint32_t>(northing) * m_options.xyScale;
  } else {
    const double latitude = radians.latitude * kDxfDegreesPerRadian;
    double longitude = radians.longitude * kDxfDegreesPerRadian;
    // Moves western longitudes past 180 before scaling, which keeps a drawing that spans the 180
    // degree meridian in one piece. For example, -122.5 becomes 237.5, and with an xyScale of 2
    // the x is 475.
    if (m_options.westernLongitudesPositive && longitude < 0) longitude += 360;
    point.x = longitude * m_options.xyScale;
    point.y = latitude * m_options.xyScale;
  }
  // The altitude is first converted to the small elevation unit, the same unit the header names
  // beside the Z scale.
  if (position.GetAltitude().IsSet()) point.z = m_elevation.BaseToSmall(position.GetAltitude().Get()) * m_options.zScale;
  return point;
}

// Runs inside the section opened by Start and must come before anything that reads
// includeElevation, since it may clear that option for the whole drawing.
void DxfFormatterBase_t::WriteHeaderSection(bool withSymbolComments) {
  std::string& out = Out();
  WriteDxfComment(out, "Datum:  " + DxfText(geo::GetDefaultDatum().GetName()));
  if (m_options.coordinateFormat == 1) {
    WriteDxfComment(out, "Grid:  UTM");
    WriteDxfComment(out, "XY Scale (UTM to drawing units): ", m_options.xyScale);
    WriteDxfComment(out, "Regardless of their actual UTM zone, DXF XY coordinates use zone", m_options.zone);
  } else {
    WriteDxfComment(out, "Grid:  Lat/Lon hddd.ddddd");
    WriteDxfComment(out, "XY Scale (degrees to drawing units): ", m_options.xyScale);
  }
  if (m_options.westernLongitudesPositive)
    WriteDxfComment(out, "Western longitudes are adjusted to positive values in graphics");
  if (m_options.southern)
    WriteDxfComment(out,
                    "Northern latitudes are adjusted with a false northing of 10,000,000 to maintain consistency "
                    "with southern hemisphere graphics");
  // Only the full formatter draws proximity circles and text, so the lite one leaves these scales
  // out.
  if (withSymbolComments) {
    const auto& distance = mat::GetUnitSettings().GetDistanceConverter();
    WriteDxfComment(out, "Proximity Circles (" + DxfText(distance.GetLargeUnitName()) + " to drawing units)",
                    m_options.proximityScale);
    WriteDxfComment(out, "Text Height (drawing units): ", m_options.textHeight);
  }
  const geo::Position_t& southWest = m_options.extents.GetSouthWest();
  const geo::Position_t& northEast = m_options.extents.GetNorthEast();
  WriteDxfComment(out, "Extents:  southwest corner:  " + DxfPositionText(southWest));
  WriteDxfComment(out, "Extents:  northeast corner:  " + DxfPositionText(northEast));
  // The corners take the same projection as the records, so the limits are in drawing units while
  // the two comments above give them as readable positions.
  const Point_t sw = Project(southWest), ne = Project(northEast);
  // A 3D drawing needs an altitude at both corners, because the extents are then written with a z
  // each.
  if (m_options.includeElevation && sw.z.IsSet() && ne.z.IsSet()) {
    WriteDxfComment(out, "3D DXF graphics where elevation is known");
    WriteDxfComment(out, "Z Scale (" + DxfText(m_elevation.GetSmallUnitName()) + " to drawing units)",
                    m_options.zScale);
    WriteDxfLimits(out, sw.x, sw.y, sw.z.Get(), ne.x, ne.y, ne.z.Get());
  } else {
    // Switches every later point, block, insertion and polyline to 2D, even for records that do
    // have an altitude.
    m_options.includeElevation = false;
    WriteDxfComment(out, "2D DXF graphics");
    WriteDxfLimits(out, sw.x, sw.y, ne.x, ne.y);
  }
  WriteDxfEndSection(out);
}

// In a 3D drawing a point without altitude is still written, just without a z.
void DxfFormatterBase_t::WritePoint(const Point_t& point, const char* layer) {
  if (m_options.includeElevation && point.z.IsSet())
    WriteDxfPoint(Out(), point.x, point.y, point.z.Get(), layer);
  else
    WriteDxfPoint(Out(), point.x, point.y, layer);
}

// The polyline is marked 3D by the drawing's option, while each vertex decides by its own z. An
// empty list gives a POLYLINE directly followed by its SEQEND.
void DxfFormatterBase_t::WritePolyline(const std::vector<Point_t>& points, const char* layer) {
  WriteDxfPolyline(Out(), layer, m_options.includeElevation);
  for (const Point_t& point : points) {
    if (m_options.includeElevation && point.z.IsSet())
      WriteDxfVertex(Out(), point.x, point.y, point.z.Get(), layer);
    else
      WriteDxfVertex(Out(), point.x, point.y, layer);
  }
  WriteDxfSeqEnd(Out());
  // Called only after the closing SEQEND, so a flush falls between complete entities.
  m_file.MaybeFlush();
}

// ---------------------------------------------------------------------------

DxfFormatter_t::DxfFormatter_t(const std::wstring& fileName, bool appendExtension, const DxfOptions_t& options)
    : DxfFormatterBase_t(fileName, appendExtension, options),
      m_depth(mat::GetUnitSettings().GetDepthConverter()),
      m_distance(mat::GetUnitSettings().GetDistanceConverter()),
      m_speed(mat::GetUnitSettings().GetSpeedConverter()),
      m_temperature(mat::GetUnitSettings().GetTemperatureConverter()) {}

// A negative decimals, the default, leaves places unset and so the choice of decimals to the
// converter. Depths pass 1.
std::string DxfFormatter_t::Measure(const mat::UnitConverterIntf_t& converter, double value, int decimals) const {
  glo::Optional_t<int> places;
  if (decimals >= 0) places = decimals;
  return DxfText(converter.FormatWithUnit(value, true, places));
}

void DxfFormatter_t::WriteHeader() {
  // Has to come first: it closes the HEADER section and settles includeElevation, which the blocks
  // below depend on.
  WriteHeaderSection(true);
  std::string& out = Out();
  const double h = m_options.textHeight;
  // The count must equal the number of layers written by the loop that follows.
  WriteDxfLayerTableStart(out, 6);
  // Each drawing layer shares its color number with its attribute layer, so symbols and lines of
  // one kind of record match while the layers can be switched separately.
  for (const auto& [layer, color] : {std::pair<const char*, std::int16_t>{kWaypointsLayer, 7},
                                     {kWptAttribsLayer, 7},
                                     {kRoutesLayer, 5},
                                     {kRteAttribsLayer, 5},
                                     {kTracksLayer, 3},
                                     {kTrkAttribsLayer, 3}})
    WriteDxfLayer(out, layer, color);
  WriteDxfEndTable(out);

  struct Line_t {
    double x1, y1, x2, y2;
  };
  // The geometry of one block symbol, in multiples of the text height and relative to the
  // insertion point. The anchor is where all its attributes are placed, and tags points to the
  // list that the matching record writer indexes.
  struct Block_t {
    const char* name;
    const char* layer;
    std::vector<Line_t> lines;
    bool circle;
    double anchorX, anchorY;
    bool visibleLabel;
    const std::vector<std::string>* tags;
  };
  // Shared by ROUTE and TRACK: a slanted line away from the first point and a short level one at
  // its end. With a text height of 2, the bend at (0.55, -1.1) is drawn at (1.1, -2.2).
  const std::vector<Line_t> flag = {{0, 0, 0.55, -1.1}, {0.55, -1.1, 0.8, -1.1}};
  // The anchors 0.3/-0.5 and 0.8/-1.6 are repeated as offsets in WriteWaypoint, WriteRoute and
  // WriteTrack; change them together or the attributes leave the place their definitions give. The
  // ROUTEPOINT triangle and the TRACKPOINT circle are centered on the origin, so they sit exactly
  // on the position.
  const Block_t blocks[] = {
      {"WAYPOINT", kWptAttribsLayer, {{0, 0, 0.6, 1.5}, {0.6, 1.5, 1.5, 0.9375}, {1.5, 0.9375, 0.3, 0.75}}, false, 0.3,
       -0.5, true, &kWaypointAttributeTags},
      {"ROUTE", kRteAttribsLayer, flag, false, 0.8, -1.6, true, &kRouteAttributeTags},
      {"ROUTEPOINT", kRteAttribsLayer,
       {{-0.288675, -0.166667, 0, 0.333333}, {0, 0.333333, 0.288675, -0.166667},
        {0.288675, -0.166667, -0.288675, -0.166667}},
       false, 0, 0, false, &kRoutePointAttributeTags},
      {"TRACK", kTrkAttribsLayer, flag, false, 0.8, -1.6, true, &kTrackAttributeTags},
      {"TRACKPOINT", kTrkAttribsLayer, {}, true, 0, 0, false, &kTrackPointAttributeTags},
  };
  WriteDxfBlocksStart(out);
  for (const Block_t& block : blocks) {
    WriteDxfBlock(out, block.name, block.layer, m_options.includeElevation);
    // The text height is worked into the block geometry here, because insertions are written with
    // a scale of 1.
    for (const Line_t& line : block.lines)
      WriteDxfLine(out, line.x1 * h, line.y1 * h, line.x2 * h, line.y2 * h, block.layer);
    if (block.circle) WriteDxfCircle(out, 0, 0, 0.1 * h, block.layer);
    const double x = block.anchorX * h, y = block.anchorY * h;
    // The one attribute that shows in the drawing. The others are defined at the same spot but
    // invisible, so they do not cover it.
    if (block.visibleLabel) WriteDxfAttDef(out, "Visible", x, y, block.layer, h, false);
    for (const std::string& tag : *block.tags) WriteDxfAttDef(out, tag, x, y, block.layer, h, true);
    WriteDxfEndBlock(out);
  }
  WriteDxfEndSection(out);
  // Leaves ENTITIES open for the records; Finish ends it.
  WriteDxfEntitiesStart(out);
}

// Opens an insertion that announces attributes, so each caller follows it with attributes on the
// same layer and then WriteDxfSeqEnd.
void DxfFormatter_t::Insert(const char* block, const Point_t& point, const char* layer) {
  if (m_options.includeElevation && point.z.IsSet())
    WriteDxfInsert(Out(), block, point.x, point.y, point.z.Get(), layer);
  else
    WriteDxfInsert(Out(), block, point.x, point.y, layer);
}

// Writes a plain point, an optional proximity circle and a WAYPOINT insertion with its attributes.
// The point and circle come before Insert because only attributes may stand between an INSERT and
// its SEQEND.
void DxfFormatter_t::WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  if (!key.IsUserWaypoint()) return;
  std::string& out = Out();
  const double h = m_options.textHeight;
  const Point_t point = Project(waypoint.position);
  WritePoint(point, kWaypointsLayer);
  // The radius is the proximity in the large distance unit times proximityScale. It does not
  // depend on xyScale, so the two scales must be chosen to fit each other.
  if (waypoint.proximity.IsSet())
    WriteDxfCircle(out, point.x, point.y, m_distance.BaseToLarge(waypoint.proximity.Get()) * m_options.proximityScale,
                   kWptAttribsLayer);
  Insert("WAYPOINT", point, kWptAttribsLayer);
  // The same offset as the block's anchor. With a text height of 2, a waypoint at (10, 20) gets
  // its attributes at (10.6, 19).
  const DxfAttributes_t attributes{out, point.x + 0.3 * h, point.y - 0.5 * h, kWptAttribsLayer, h,
                                   kWaypointAttributeTags};
  const std::string name = DxfText(key.GetName().GetText());
  const std::string comment = DxfText(waypoint.comment);
  // Mode 1 shows the name and mode 2 the comment; with any other mode the insertion has no visible
  // label.
  if (waypoint.displayMode == 1 || waypoint.displayMode == 2)
    WriteDxfAttrib(out, "Visible", waypoint.displayMode == 1 ? name : comment, attributes.x, attributes.y,
                   kWptAttribsLayer, h, false);
  attributes.Write(0, name);
  attributes.Write(1, comment);
  attributes.Write(2, WaypointTypeToName(key.type));
  attributes.Write(3, DxfPositionText(waypoint.position));
  // Optional values that are unset leave their attribute out of the insertion altogether, rather
  // than writing an empty one.
  if (waypoint.position.GetAltitude().IsSet())
    attributes.Write(4, Measure(m_elevation, waypoint.position.GetAltitude().Get()));
  if (waypoint.depth.IsSet()) attributes.Write(5, Measure(m_depth, waypoint.depth.Get(), 1));
  if (waypoint.proximity.IsSet()) attributes.Write(6, Measure(m_distance, waypoint.proximity.Get()));
  if (waypoint.temperature.IsSet()) attributes.Write(7, Measure(m_temperature, waypoint.temperature.Get()));
  attributes.Write(8, SymbolToName(waypoint.symbol));
  attributes.Write(9, DisplayModeToName(waypoint.displayMode));
  attributes.Write(10, ColorToName(waypoint.color));
  if (!waypoint.facility.empty()) attributes.Write(11, DxfText(waypoint.facility));
  // The separator appears only when both parts exist: "A" and "B" give "A, B", while a lone state
  // gives just "B". The attribute is written even if both are empty.
  std::wstring place = waypoint.city;
  if (!waypoint.city.empty() && !waypoint.state.empty()) place += L", ";
  place += waypoint.state;
  attributes.Write(12, DxfText(place));
  // The country comes from the region code in the key, not from the waypoint record.
  const std::string country = CountryToName(key.regionCode);
  if (!country.empty()) attributes.Write(13, country);
  if (waypoint.modifiedTime.IsSet())
    attributes.Write(14, DateTimeText(*MakeDateTimeFormat(waypoint.modifiedTime.Get(), kDxfWaypointTimeLocale)));
  attributes.Write(15, DxfFirstLink(waypoint.links));
  attributes.Write(16, DxfText(JoinStrings(waypoint.GetCategoryNames(), L",")));
  WriteDxfSeqEnd(out);
  m_file.MaybeFlush();
}

// Makes one pass over the points: the first also gets the ROUTE symbol with the totals, each gets
// a ROUTEPOINT, and the collected positions become one polyline. For an empty route the loop does
// not run and only an empty polyline is written.
void DxfFormatter_t::WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t& key,
                                const vdb::Route_t& route) {
  std::string& out = Out();
  const double h = m_options.textHeight;
  const std::string routeName = DxfText(key.GetName().GetText());
  const std::string reference = geo::GetSettings().GetCurrentHeading().GetNarrowLabel();
  std::vector<Point_t> points;
  // distance is the length from the start to the current point, and leg is the length of the leg
  // that arrives there. With legs of 3 and 4 the points show distances 0, 3 and 7, and leg lengths
  // of none, 3 and 4.
  double distance = 0, leg = 0;
  // Each point's course is the one the driving directions give its leg.
  LegCourse_t course;
  for (std::size_t i = 0; i < route.points.size(); ++i) {
    const vdb::RoutePoint_t& routePoint = route.points[i];
    const auto stored = database.GetWaypoints().find(routePoint.key);
    // A route point holds only a key here, and its position comes from the database, so the
    // waypoint must exist before the iterator is read.
    glo::Assert(stored != database.GetWaypoints().end(), __FILE__, __LINE__);
    const Point_t point = Project(stored->second.position);
    if (i == 0) {
      // back() is valid because this branch runs only when there is at least one point.
      const auto last = database.GetWaypoints().find(route.points.back().key);
      glo::Assert(last != database.GetWaypoints().end(), __FILE__, __LINE__);
      Insert("ROUTE", point, kRteAttribsLayer);
      const DxfAttributes_t attributes{out, point.x + 0.8 * h, point.y - 1.6 * h, kRteAttribsLayer, h,
                                       kRouteAttributeTags};
      WriteDxfAttrib(out, "Visible", routeName, attributes.x, attributes.y, kRteAttribsLayer, h, false);
      attributes.Write(0, routeName);
      attributes.Write(1, Measure(m_distance, route.GetLength()));
      // The route's course is that of the straight line from first to last point, whatever lies
      // between, whereas Length covers the whole route.
      attributes.Write(2, DxfCourseText(geo::Vector_t(geo::Segment_t(stored->second.position, last->second.position))));
      attributes.Write(3, static_cast<std::int32_t>(route.points.size()));
      attributes.Write(4, DxfFirstLink(route.links));
      WriteDxfSeqEnd(out);
    }
    Insert("ROUTEPOINT", point, kRteAttribsLayer);
    const DxfAttributes_t attributes{out, point.x, point.y, kRteAttribsLayer, h, kRoutePointAttributeTags};
    attributes.Write(0, routeName);
    attributes.Write(1, DxfText(stored->first.GetName().GetText()));
    attributes.Write(2, DxfPositionText(stored->second.position));
    if (stored->second.position.GetAltitude().IsSet())
      attributes.Write(3, Measure(m_elevation, stored->second.position.GetAltitude().Get()));
    attributes.Write(4, Measure(m_distance, distance));
    // The first point has no arriving leg, so it carries neither LegLength nor LegCourse.
    if (i > 0) {
      attributes.Write(5, Measure(m_distance, leg));
      // A leg without a direction is "0.0".
      std::string number = "0.0";
      if (course.Get().IsSet()) {
        // FormatValueNarrow must start from an empty text, as in DxfCourseText, so that the
        // default is not left in the result.
        number.clear();
        geo::GetSettings().GetCurrentHeading().FormatValueNarrow(number, course.Get().Get(), -1);
      }
      attributes.Write(6, number + " " + reference);
    }
    WriteDxfSeqEnd(out);
    // Course and leg are updated only after this point's attributes are written: the path stored
    // with a point leads on to the next one, which is where the values are shown. Moving these
    // steps up would shift each leg by one point.
    course.Pass(route, i, IsDirectionsRow(routePoint, stored->second));
    leg = routePoint.path.GetLength();
    distance += leg;
    points.push_back(point);
  }
  // The polyline joins the waypoints directly; the route point paths contribute only their
  // lengths.
  WritePolyline(points, kRoutesLayer);
}

// Works like WriteRoute, but takes positions from the track itself and derives each leg from the
// previous point. A track without points yields only an empty polyline.
void DxfFormatter_t::WriteTrack(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  std::string& out = Out();
  const double h = m_options.textHeight;
  const std::string trackName = DxfText(key.GetName().GetText());
  const unsigned locale = win::GetDateTimeLocale();
  std::vector<Point_t> points;
  // Unset only until the first point has been written, so it also tells when to write the TRACK
  // symbol.
  glo::Optional_t<vdb::Trackpoint_t> previous;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) {
    const vdb::Trackpoint_t& trackpoint = *it;
    const Point_t point = Project(trackpoint.position);
    if (!previous.IsSet()) {
      const auto& summary = track.GetSummary();
      Insert("TRACK", point, kTrkAttribsLayer);
      const DxfAttributes_t attributes{out, point.x + 0.8 * h, point.y - 1.6 * h, kTrkAttribsLayer, h,
                                       kTrackAttributeTags};
      WriteDxfAttrib(out, "Visible", trackName, attributes.x, attributes.y, kTrkAttribsLayer, h, false);
      attributes.Write(0, trackName);
      attributes.Write(1, static_cast<std::int32_t>(track.GetPointCount()));
      const auto start = track.GetStartTime();
      if (start.IsSet()) attributes.Write(2, DateTimeText(*MakeDateTimeFormat(start.Get(), locale)));
      // Start time, duration and average speed may each be missing, and then their attribute is
      // omitted.
      if (summary.GetDuration().IsSet()) attributes.Write(3, TimeSpanText(summary.GetDuration().Get()));
      attributes.Write(4, Measure(m_distance, summary.length));
      const auto speed = summary.GetAverageSpeed();
      if (speed.IsSet()) attributes.Write(5, Measure(m_speed, speed.Get()));
      attributes.Write(6, DxfFirstLink(track.links));
      WriteDxfSeqEnd(out);
    }
    Insert("TRACKPOINT", point, kTrkAttribsLayer);
    const DxfAttributes_t attributes{out, point.x, point.y, kTrkAttribsLayer, h, kTrackPointAttributeTags};
    attributes.Write(0, trackName);
    attributes.Write(1, DxfPositionText(trackpoint.position));
    if (trackpoint.time.IsSet()) attributes.Write(2, DateTimeText(*MakeDateTimeFormat(trackpoint.time.Get(), locale)));
    if (trackpoint.position.GetAltitude().IsSet())
      attributes.Write(3, Measure(m_elevation, trackpoint.position.GetAltitude().Get()));
    if (trackpoint.depth.IsSet()) attributes.Write(4, Measure(m_depth, trackpoint.depth.Get(), 1));
    // Leg values describe the way from the previous point to this one, so the first point has
    // none.
    if (previous.IsSet()) {
      const geo::Vector_t leg(geo::Segment_t(previous.Get().position, trackpoint.position));
      attributes.Write(5, Measure(m_distance, leg.GetDistance()));
      if (previous.Get().time.IsSet() && trackpoint.time.IsSet()) {
        const glo::TimeSpan_t span(trackpoint.time.Get(), previous.Get().time.Get());
        // Keeps equal times from causing a division by zero and drops legs whose time runs
        // backwards. Such legs still get their length and course. A leg of 50 base units in 10
        // seconds gives a speed of 5 before conversion.
        if (span.GetSeconds() > 0) {
          attributes.Write(6, TimeSpanText(span));
          attributes.Write(7, Measure(m_speed, leg.GetDistance() / span.GetSeconds()));
        }
      }
      attributes.Write(8, DxfCourseText(leg));
    }
    WriteDxfSeqEnd(out);
    // Flushing after each point keeps the text of a long track from piling up. out is used again
    // in the next round, so it must still refer to the same buffer afterwards.
    m_file.MaybeFlush();
    points.push_back(point);
    // Has to follow all the leg calculations, which still need the earlier point.
    previous = trackpoint;
  }
  WritePolyline(points, kTracksLayer);
}

// ---------------------------------------------------------------------------

DxfLiteFormatter_t::DxfLiteFormatter_t(const std::wstring& fileName, bool appendExtension,
                                       const DxfOptions_t& options)
    : DxfFormatterBase_t(fileName, appendExtension, options) {}

// Goes through the same sections as the full header, but without symbols: three layers, matching
// the count passed, and a BLOCKS section with nothing in it.
void DxfLiteFormatter_t::WriteHeader() {
  WriteHeaderSection(false);
  std::string& out = Out();
  WriteDxfLayerTableStart(out, 3);
  WriteDxfLayer(out, kWaypointsLayer, 7);
  WriteDxfLayer(out, kRoutesLayer, 5);
  WriteDxfLayer(out, kTracksLayer, 3);
  WriteDxfEndTable(out);
  WriteDxfBlocksStart(out);
  WriteDxfEndSection(out);
  WriteDxfEntitiesStart(out);
}

// Skips waypoints that are not user waypoints, as the full formatter does.
void DxfLiteFormatter_t::WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  if (key.IsUserWaypoint()) WritePoint(Project(waypoint.position), kWaypointsLayer);
}

void DxfLiteFormatter_t::WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t&,
                                    const vdb::Route_t& route) {
  // The points are gathered first because WritePolyline writes the header, vertices and end in one
  // go.
  std::vector<Point_t> points;
  for (const vdb::RoutePoint_t& routePoint : route.points) {
    const auto stored = database.GetWaypoints().find(routePoint.key);
    // The lookup must succeed before stored is read, so every route point needs its waypoint in
    // the database.
    glo::Assert(stored != database.GetWaypoints().end(), __FILE__, __LINE__);
    points.push_back(Project(stored->second.position));
  }
  WritePolyline(points, kRoutesLayer);
}

// Only the positions are used; times, depths and the track name do not appear in the lite drawing.
void DxfLiteFormatter_t::WriteTrack(const vdb::TrackId_t&, const vdb::Track_t& track) {
  std::vector<Point_t> points;
  points.reserve(track.GetPointCount());
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) points.push_back(Project(it->position));
  WritePolyline(points, kTracksLayer);
}

}  // namespace fmt
