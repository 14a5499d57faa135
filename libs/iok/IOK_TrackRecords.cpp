/*
 * Converts track points and track headers between database objects and device records, and streams
 * the records field by field. For sending, FromDatabase fills the members and WriteTo puts them
 * out; for receiving, ReadFrom fills them and ToDatabase builds the database object. The point
 * records share position and time through D300Base_t and add their own fields behind them, so the
 * base part has to be streamed first. ReadFrom and WriteTo of a record must keep the same field
 * order, which is the wire layout. Headers check or replace the colour byte on reading, so that
 * the later conversion finds a known colour.
 */
#include "iok/IOK_TrackRecords.h"

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "iok/IOK_Color110.h"
#include "iok/IOK_Exception.h"
#include "iok/IOK_Tables.h"
#include "iok/IOK_TextField.h"
#include "iok/IOK_UnitTime.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace iok {

namespace {

// "Track", the name of a received track without one, in the code page of
// the user-interface language.
const std::string& UnnamedTrackText() {
  // Built on the first call and kept, so a later change of the interface language does not alter
  // it.
  static const std::string text =
      glo::ToNarrowString(win::ResourceString_t(7576, __FILE__, __LINE__).Get(), win::GetResourceCodePage());
  return text;
}

// Display byte, colour byte, name: what D310 and D312 share.
void ReadHeader(bin::istream& in, std::uint8_t& display, std::uint8_t& color, std::string& name) {
  in >> display >> color >> name;
}

// Any display byte other than 0 counts as shown. The colour arrives already converted, because
// D310 and D312 use different colour tables.
void HeaderToDatabase(std::uint8_t display, std::int32_t color, const std::string& deviceName, std::string& name,
                      vdb::Track_t& track) {
  track.display = display != 0;
  track.color = static_cast<std::uint32_t>(color);
  name = deviceName.empty() ? UnnamedTrackText() : deviceName;
}

}  // namespace

// Points --------------------------------------------------------------------

void D300Base_t::FromDatabase(const vdb::Trackpoint_t& point, bool) {
  m_latitude = point.position.GetLatitude();
  m_longitude = point.position.GetLongitude();
  // Cleared first, so a record filled a second time does not keep the time of the previous point;
  // GetTime of UnitTime_t reads 0 as no time.
  m_time = 0;
  // The epoch test must come before SetTime, which asserts on an earlier time. A time too late for
  // 32 bits still raises glo::OutOfRange_t from there.
  if (point.time.IsSet() && !UnitTime_t::IsBeforeEpoch(point.time.Get())) {
    UnitTime_t time;
    time.SetTime(point.time.Get());
    m_time = time.GetValue();
  }
}

vdb::Trackpoint_t D300Base_t::MakePoint(const glo::Optional_t<double>& altitude) const {
  vdb::Trackpoint_t point;
  const glo::Optional_t<glo::Time_t> time = UnitTime_t(m_time).GetTime();
  // The try block holds the position alone, so a range error from elsewhere is not reported as an
  // unknown position.
  try {
    point.position = geo::Position_t(m_latitude, m_longitude, altitude);
  } catch (const glo::OutOfRange_t&) {
    throw TrackPositionUnknown_t(false, __FILE__, __LINE__);
  }
  // A time value that stands for none leaves point.time unset instead of failing the point.
  if (time.IsSet()) point.time = time.Get();
  return point;
}

// For D300, D301 and D302, where a bad position makes the data invalid. D303 and D304 call
// MakePoint directly, so their callers get TrackPositionUnknown_t and can tell the cases apart.
vdb::Trackpoint_t D300Base_t::MakeValidPoint(const glo::Optional_t<double>& altitude) const {
  try {
    return MakePoint(altitude);
  } catch (const TrackPositionUnknown_t&) {
    throw InvalidUserData_t(2, std::string(), __FILE__, __LINE__);
  }
}

void D300Base_t::ReadFrom(bin::istream& in) { in >> m_latitude >> m_longitude >> m_time; }

void D300Base_t::WriteTo(bin::ostream& out) const { out << m_latitude << m_longitude << m_time; }

void D300TrkPt_t::FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) {
  D300Base_t::FromDatabase(point, newSegment);
  m_newSegment = newSegment ? 1 : 0;
}

void D300TrkPt_t::ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const {
  TrackPoint_t::ToDatabase(point, newSegment);
  // This replaces the whole point, including what the base call may have put there, so further
  // fields have to be set after it.
  point = MakeValidPoint({});
  newSegment = m_newSegment != 0;
}

void D300TrkPt_t::ReadFrom(bin::istream& in) {
  // Fields are read straight into the members, so after a short stream the record can be partly
  // new; the stream state has to be checked before the record is used.
  D300Base_t::ReadFrom(in);
  in >> m_newSegment;
}

void D300TrkPt_t::WriteTo(bin::ostream& out) const {
  D300Base_t::WriteTo(out);
  out << m_newSegment;
}

void D301TrkPt_t::FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) {
  D300Base_t::FromDatabase(point, newSegment);
  m_altitude = ToReal(point.position.GetAltitude());
  m_depth = ToReal(point.depth);
  m_newSegment = newSegment ? 1 : 0;
}

void D301TrkPt_t::ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const {
  TrackPoint_t::ToDatabase(point, newSegment);
  point = MakeValidPoint(FromReal(m_altitude));
  // Depth is no part of the position and is set after MakeValidPoint, whose assignment would
  // otherwise wipe it out.
  point.depth = FromReal(m_depth);
  newSegment = m_newSegment != 0;
}

void D301TrkPt_t::ReadFrom(bin::istream& in) {
  D300Base_t::ReadFrom(in);
  in >> m_altitude >> m_depth >> m_newSegment;
}

void D301TrkPt_t::WriteTo(bin::ostream& out) const {
  D300Base_t::WriteTo(out);
  out << m_altitude << m_depth << m_newSegment;
}

void D302TrkPt_t::FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) {
  D300Base_t::FromDatabase(point, newSegment);
  m_altitude = ToReal(point.position.GetAltitude());
  m_depth = ToReal(point.depth);
  m_temperature = ToReal(point.temperature);
  // The flag is stored as exactly 0 or 1, while ToDatabase accepts any value other than 0 as a new
  // segment.
  m_newSegment = newSegment ? 1 : 0;
}

void D302TrkPt_t::ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const {
  TrackPoint_t::ToDatabase(point, newSegment);
  point = MakeValidPoint(FromReal(m_altitude));
  point.depth = FromReal(m_depth);
  // Like the depth, the temperature must follow the assignment of the whole point.
  point.temperature = FromReal(m_temperature);
  newSegment = m_newSegment != 0;
}

void D302TrkPt_t::ReadFrom(bin::istream& in) {
  D300Base_t::ReadFrom(in);
  in >> m_altitude >> m_depth >> m_temperature >> m_newSegment;
}

void D302TrkPt_t::WriteTo(bin::ostream& out) const {
  D300Base_t::WriteTo(out);
  out << m_altitude << m_depth << m_temperature << m_newSegment;
}

void D303TrkPt_t::FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) {
  D300Base_t::FromDatabase(point, newSegment);
  m_altitude = ToReal(point.position.GetAltitude());
  // The record has no segment flag, so newSegment is not stored; the extra byte goes out as 0 even
  // if an earlier read had filled it.
  m_extra = 0;
}

void D303TrkPt_t::ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const {
  TrackPoint_t::ToDatabase(point, newSegment);
  // newSegment stays as the base call left it, since this record carries no flag to set it from.
  // The extra byte is not passed on.
  point = MakePoint(FromReal(m_altitude));
}

void D303TrkPt_t::ReadFrom(bin::istream& in) {
  D300Base_t::ReadFrom(in);
  in >> m_altitude >> m_extra;
}

void D303TrkPt_t::WriteTo(bin::ostream& out) const {
  D300Base_t::WriteTo(out);
  out << m_altitude << m_extra;
}

void D304TrkPt_t::FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) {
  D300Base_t::FromDatabase(point, newSegment);
  m_altitude = ToReal(point.position.GetAltitude());
  // The extra fields return to their initial values, so a record that was read before and is now
  // reused sends the same bytes as a fresh one.
  m_extraReal = kNoValue;
  m_extra1 = 0;
  m_extra2 = 255;
  m_extra3 = 0;
}

void D304TrkPt_t::ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const {
  TrackPoint_t::ToDatabase(point, newSegment);
  // Only position, time and altitude reach the database; the four extra fields are dropped.
  point = MakePoint(FromReal(m_altitude));
}

void D304TrkPt_t::ReadFrom(bin::istream& in) {
  D300Base_t::ReadFrom(in);
  in >> m_altitude >> m_extraReal >> m_extra1 >> m_extra2 >> m_extra3;
}

void D304TrkPt_t::WriteTo(bin::ostream& out) const {
  D300Base_t::WriteTo(out);
  out << m_altitude << m_extraReal << m_extra1 << m_extra2 << m_extra3;
}

// Headers -------------------------------------------------------------------

void D310TrkHdr_t::FromDatabase(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  m_display = track.display ? 1 : 0;
  // Colour 1 becomes code 0 and 16 becomes 15. Colour 0 has its own row with 255, and a colour
  // without a row, such as 17, gets 255 from the fallback.
  m_color = ToCode(GetColor108(), static_cast<std::int32_t>(track.color), 255);
  m_name = ToDeviceText(key.GetName().GetText());
}

void D310TrkHdr_t::ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const {
  TrackHeader_t::ToDatabase(name, key, track);
  // ToValue asserts on a code without a row; ReadFrom, FromDatabase and the initial 255 all leave
  // one that has a row.
  HeaderToDatabase(m_display, ToValue(GetColor108(), m_color), m_name, name, track);
}

void D310TrkHdr_t::ReadFrom(bin::istream& in) {
  // Read into locals and stored only after both checks, so a failed read leaves the old header
  // whole.
  std::uint8_t display = 0;
  std::uint8_t color = 0;
  std::string name;
  ReadHeader(in, display, color, name);
  if (!in.good()) return;
  if (!HasCode(GetColor108(), color)) {
    in.setstate(bin::ios::failbit);
    return;
  }
  m_display = display;
  m_color = color;
  m_name = std::move(name);
}

void D310TrkHdr_t::WriteTo(bin::ostream& out) const { out << m_display << m_color << m_name; }

void D311TrkHdr_t::ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const {
  TrackHeader_t::ToDatabase(name, key, track);
  // Index 7 gives the name "7". Key and track stay as the base call left them.
  name = std::to_string(m_index);
}

void D311TrkHdr_t::ReadFrom(bin::istream& in) { in >> m_index; }

void D311TrkHdr_t::WriteTo(bin::ostream& out) const { out << m_index; }

void D312TrkHdr_t::FromDatabase(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  m_display = track.display ? 1 : 0;
  // Color110_t does the conversion here, as its range differs from the table D310 uses.
  m_color = Color110_t::FromColor(static_cast<std::int32_t>(track.color)).GetCode();
  m_name = ToDeviceText(key.GetName().GetText());
}

void D312TrkHdr_t::ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const {
  TrackHeader_t::ToDatabase(name, key, track);
  HeaderToDatabase(m_display, Color110_t(m_color).ToColor(), m_name, name, track);
}

void D312TrkHdr_t::ReadFrom(bin::istream& in) {
  std::uint8_t display = 0;
  std::uint8_t color = 0;
  std::string name;
  ReadHeader(in, display, color, name);
  if (!in.good()) return;
  m_display = display;
  // Code 16 is kept and 17 becomes kNone. Unlike in D310, an unknown colour does not cost the
  // whole header.
  m_color = color <= 16 ? color : Color110_t::kNone;
  m_name = std::move(name);
}

void D312TrkHdr_t::WriteTo(bin::ostream& out) const { out << m_display << m_color << m_name; }

}  // namespace iok
