/*
 * Builds the text table in the output file's buffer through three primitives: Field places a value
 * in a column, EndLine closes the line and lets a full block go to disk, and Lines emits the
 * header constants. A waypoint or map becomes one line; a route or track becomes a summary line, a
 * header and then a line per point. Within a line, fields must be written in rising column order,
 * because m_column only moves forward until the line ends.
 */
#include "fmt/FMT_TabFormatter.h"

#include "fmt/FMT_LegCourse.h"
#include "fmt/FMT_Names.h"
#include "fmt/FMT_Values.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_StringConv.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_Locale.h"

namespace fmt {

namespace {

// The leading and trailing line breaks, with the EndLine that StartWaypoints adds, put one blank
// line before the header and one after it.
const char kTabWaypointHeader[] =
    "\nHeader\tName\tDescription\tType\tPosition\tAltitude\tDepth\tProximity\tTemperature\tDisplay Mode\tColor\t"
    "Symbol\tFacility\tCity\tState\tCountry\tDate Modified\tLink\tCategories\n";
// No trailing line break, unlike the waypoint header: StartRoutes ends this line, and the blank
// line after it comes from WriteRoute, which opens each route with one. The track header works the
// same way.
const char kTabRouteHeader[] = "\nHeader\tName\tLength\tCourse\tWaypoints\tLink";
const char kTabRoutePointHeader[] = "\nHeader\tWaypoint Name\tDistance\tLeg Length\tCourse\n";
const char kTabTrackHeader[] = "\nHeader\tName\tStart Time\tElapsed Time\tLength\tAverage Speed\tLink";
const char kTabTrackPointHeader[] =
    "\nHeader\tPosition\tTime\tAltitude\tDepth\tTemperature\tLeg Length\tLeg Time\tLeg Speed\tLeg Course\n";
const char kTabMapHeader[] = "\nHeader\tName\tArea\tSize\n";

// English (United States): waypoint time stamps are written the same way
// for every user.
constexpr unsigned kTabWaypointTimeLocale = 1033;

// The file is read by people and their programs in the user's locale,
// whose charset here is UTF-8: every name and text keeps its characters.
constexpr unsigned kTabCodePage = glo::kCodePageUtf8;

// Narrow text of another code page (a course's degree sign, a locale's
// date and time words) in the file's.
std::string InTabCodePage(const std::string& text, unsigned codePage) {
  return glo::ToNarrowString(glo::ToWideString(text, codePage), kTabCodePage);
}

std::string TabDateTimeText(const glo::Time_t& time, unsigned locale) {
  return InTabCodePage(DateTimeText(*MakeDateTimeFormat(time, locale)), win::GetAnsiCodePageOf(locale));
}

std::string FirstLinkText(const std::vector<std::wstring>& links) {
  return links.empty() ? std::string() : ToFieldText(links.front());
}

}  // namespace

// The unit converters are bound as references at construction, so they must outlive the formatter,
// as must the settings, which are kept by pointer.
TabFormatter_t::TabFormatter_t(const std::wstring& fileName, bool appendExtension, const geo::Settings_t& settings)
    : m_settings(&settings),
      m_depth(mat::GetUnitSettings().GetDepthConverter()),
      m_distance(mat::GetUnitSettings().GetDistanceConverter()),
      m_elevation(mat::GetUnitSettings().GetElevationConverter()),
      m_speed(mat::GetUnitSettings().GetSpeedConverter()),
      m_temperature(mat::GetUnitSettings().GetTemperatureConverter()),
      m_file(fileName, appendExtension, L".txt") {}

// Column 0 starts a line. For a later column, one tab is added per column moved, so a skipped
// field still holds its place: after column 4, a call for column 6 writes two tabs and leaves
// column 5 empty. A call for a column already passed would add no tab and run its text into the
// previous field.
void TabFormatter_t::Field(unsigned column, const std::string& text) {
  if (column == 0) m_column = 0;
  for (; m_column < column; ++m_column) m_file.Buffer() += '\t';
  m_file.Buffer() += text;
}

void TabFormatter_t::EndLine() {
  m_file.Buffer() += "\r\n";
  m_column = 0;
  // Field and Lines append to the buffer directly, so the size check happens here, once per line.
  m_file.MaybeFlush();
}

// Tabs inside the text go straight to the buffer without moving m_column, which stays correct
// because EndLine resets it before the next Field.
void TabFormatter_t::Lines(const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c == '\n')
      EndLine();
    else
      m_file.Buffer() += *c;
  }
}

std::string TabFormatter_t::Measure(const mat::UnitConverterIntf_t& converter, double value, int decimals) const {
  glo::Optional_t<int> places;
  // A negative count leaves places unset, so the number of decimals is left to the converter;
  // depths pass 1.
  if (decimals >= 0) places = decimals;
  return converter.FormatWithUnitNarrow(value, true, places, kTabCodePage);
}

std::string TabFormatter_t::CourseText(const geo::Vector_t& vector) const {
  std::string text;
  // The heading writes its degree sign in code page 1252.
  m_settings->GetCurrentHeading().FormatNarrow(text, vector, 0);
  return InTabCodePage(text, glo::kCodePageWindows1252);
}

void TabFormatter_t::WriteHeader() {
  Field(0, "Grid");
  Field(1, glo::ToNarrowString(geo::GetDefaultGrid().GetName(), kTabCodePage));
  EndLine();
  Field(0, "Datum");
  Field(1, glo::ToNarrowString(geo::GetDefaultDatum().GetName(), kTabCodePage));
  EndLine();
}

void TabFormatter_t::StartWaypoints() {
  Lines(kTabWaypointHeader);
  EndLine();
}

void TabFormatter_t::EndWaypoints() { EndLine(); }

void TabFormatter_t::WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  Field(0, "Waypoint");
  Field(1, ToFieldText(key.GetName().GetText()));
  Field(2, ToFieldText(waypoint.comment));
  Field(3, WaypointTypeToName(key.type));
  Field(4, FormatPosition(waypoint.position));
  // An unset value makes no Field call at all; the tabs for its column come with the next field
  // that is written.
  if (waypoint.position.GetAltitude().IsSet()) Field(5, Measure(m_elevation, waypoint.position.GetAltitude().Get()));
  if (waypoint.depth.IsSet()) Field(6, Measure(m_depth, waypoint.depth.Get(), 1));
  if (waypoint.proximity.IsSet()) Field(7, Measure(m_distance, waypoint.proximity.Get()));
  if (waypoint.temperature.IsSet()) Field(8, Measure(m_temperature, waypoint.temperature.Get()));
  Field(9, DisplayModeToName(waypoint.displayMode));
  Field(10, ColorToName(waypoint.color));
  Field(11, SymbolToName(waypoint.symbol));
  Field(12, ToFieldText(waypoint.facility));
  Field(13, ToFieldText(waypoint.city));
  Field(14, ToFieldText(waypoint.state));
  Field(15, ToFieldText(glo::FromUtf8(CountryToName(key.regionCode))));
  if (waypoint.modifiedTime.IsSet())
    Field(16, TabDateTimeText(waypoint.modifiedTime.Get(), kTabWaypointTimeLocale));
  Field(17, FirstLinkText(waypoint.links));
  Field(18, ToFieldText(JoinStrings(waypoint.GetCategoryNames(), L",")));
  EndLine();
}

void TabFormatter_t::StartRoutes() {
  Lines(kTabRouteHeader);
  EndLine();
}

void TabFormatter_t::EndRoutes() { EndLine(); }

void TabFormatter_t::WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t& key,
                                const vdb::Route_t& route) {
  // A blank line sets each route apart. A route without points gets nothing more, since its
  // summary line is written inside the loop.
  EndLine();
  // distance is the total from the start to the current point and leg the length of the link just
  // left. Links of 300 and 500 give rows with distances 0, 300 and 800, and leg lengths of none,
  // 300 and 500.
  double distance = 0, leg = 0;
  // Each point's course is the one the driving directions give its leg.
  LegCourse_t course;
  for (std::size_t i = 0; i < route.points.size(); ++i) {
    const vdb::RoutePoint_t& point = route.points[i];
    const auto stored = database.GetWaypoints().find(point.key);
    // Calculated points are looked up as well as via points, so the waypoint table must hold every
    // point of the route; the iterator is dereferenced below.
    glo::Assert(stored != database.GetWaypoints().end(), __FILE__, __LINE__);
    if (i == 0) {
      const auto last = database.GetWaypoints().find(route.points.back().key);
      glo::Assert(last != database.GetWaypoints().end(), __FILE__, __LINE__);
      Field(0, "Route");
      Field(1, ToFieldText(key.GetName().GetText()));
      Field(2, Measure(m_distance, route.GetLength()));
      // The summary course is the straight line from the first point to the last, whatever way the
      // route takes between them, whereas the length beside it is the route's own.
      Field(3, CourseText(geo::Vector_t(geo::Segment_t(stored->second.position, last->second.position))));
      Field(4, std::to_string(route.points.size()) + " waypoints");
      Field(5, FirstLinkText(route.links));
      EndLine();
      Lines(kTabRoutePointHeader);
      EndLine();
    }
    Field(0, "Route Waypoint");
    Field(1, ToFieldText(stored->first.GetName().GetText()));
    Field(2, Measure(m_distance, distance));
    if (i > 0) {
      Field(3, Measure(m_distance, leg));
      // A leg without a direction.
      Field(4, course.Get().IsSet() ? CourseText(course.Get().Get()) : std::string(1, '0'));
    }
    EndLine();
    // Must follow the output of the row: until Pass is called, course describes how this point is
    // reached, and afterwards how the next one is. The same holds for leg and distance.
    course.Pass(route, i, IsDirectionsRow(point, stored->second));
    leg = point.path.GetLength();
    distance += leg;
  }
}

void TabFormatter_t::StartTracks() {
  Lines(kTabTrackHeader);
  EndLine();
}

void TabFormatter_t::WriteTrack(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  EndLine();
  // Track times follow the user's locale, unlike waypoint time stamps, which use a fixed one.
  const unsigned locale = win::GetDateTimeLocale();
  bool first = true;
  glo::Optional_t<vdb::Trackpoint_t> previous;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) {
    const vdb::Trackpoint_t& point = *it;
    // The summary line waits for the first point, so a track without points leaves just the blank
    // line above.
    if (first) {
      const auto& summary = track.GetSummary();
      Field(0, "Track");
      Field(1, ToFieldText(key.GetName().GetText()));
      const auto start = track.GetStartTime();
      if (start.IsSet()) Field(2, TabDateTimeText(start.Get(), locale));
      // A track without a duration or average speed still fills these columns, with a default span
      // and a speed of 0, while a missing start time leaves its column empty.
      Field(3, TimeSpanText(summary.GetDuration().IsSet() ? summary.GetDuration().Get() : glo::TimeSpan_t()));
      Field(4, Measure(m_distance, summary.length));
      const auto speed = summary.GetAverageSpeed();
      Field(5, Measure(m_speed, speed.IsSet() ? speed.Get() : 0.0));
      Field(6, FirstLinkText(track.links));
      EndLine();
      Lines(kTabTrackPointHeader);
      EndLine();
      first = false;
    }
    Field(0, "Trackpoint");
    Field(1, FormatPosition(point.position));
    if (point.time.IsSet()) Field(2, TabDateTimeText(point.time.Get(), locale));
    if (point.position.GetAltitude().IsSet()) Field(3, Measure(m_elevation, point.position.GetAltitude().Get()));
    if (point.depth.IsSet()) Field(4, Measure(m_depth, point.depth.Get(), 1));
    if (point.temperature.IsSet()) Field(5, Measure(m_temperature, point.temperature.Get()));
    // The leg columns describe the way from the previous point, so the first point has none.
    if (previous.IsSet()) {
      const geo::Vector_t leg(geo::Segment_t(previous.Get().position, point.position));
      Field(6, Measure(m_distance, leg.GetDistance()));
      if (previous.Get().time.IsSet() && point.time.IsSet()) {
        const glo::TimeSpan_t span(point.time.Get(), previous.Get().time.Get());
        // Guards the division below and drops spans that are zero or run backwards: leg time and
        // speed then stay empty, but leg length and course are still written. A leg of 50 in 10
        // seconds gives a speed of 5.
        if (span.GetSeconds() > 0) {
          Field(7, TimeSpanText(span));
          Field(8, Measure(m_speed, leg.GetDistance() / span.GetSeconds()));
        }
      }
      Field(9, CourseText(leg));
    }
    EndLine();
    previous = point;
  }
}

void TabFormatter_t::StartMaps() {
  Lines(kTabMapHeader);
  EndLine();
}

void TabFormatter_t::WriteMap(const std::wstring& name, const std::wstring& area, std::uint32_t size) {
  Field(0, "Map");
  Field(1, ToFieldText(name));
  Field(2, ToFieldText(area));
  // Rounds to the nearest KB, halves upwards: 1535 bytes give 1 KB and 1536 give 2 KB. The sum is
  // made in 64 bits because adding 512 to a size near the 32-bit limit would wrap round to almost
  // nothing.
  Field(3, std::to_string((static_cast<std::uint64_t>(size) + 512) >> 10) + " KB");
  EndLine();
}

void TabFormatter_t::Finish() { m_file.Commit(); }

}  // namespace fmt
