/*
 * Carries waypoint records between vdb entries and the device's byte streams. On the way out
 * FromDatabase fills a record's fields and WriteTo puts them on the stream; on the way in ReadFrom
 * takes the bytes and ToDatabase hands back name, key and waypoint. The order of the calls is the
 * byte order, so a record that calls its base first puts its own fields behind the base's. A
 * display, colour or class byte that is not accepted sets failbit, while a locked class of the
 * D151 family raises WaypointLocked_t, from ReadFrom as well as from ToDatabase.
 */
#include "iok/IOK_WaypointRecords.h"

#include <cmath>
#include <initializer_list>

#include "glo/GLO_Exception.h"
#include "iok/IOK_Exception.h"
#include "vdb/records/VDB_WaypointType.h"

namespace iok {

namespace {

using Type_t = vdb::WaypointType_t;

// The whole metres of an altitude as a signed 16-bit field: truncated
// toward zero, the low 16 bits kept, 0 for none.
std::int16_t WholeMetres(const glo::Optional_t<double>& altitude) {
  // Converting a NaN, an infinity or a value beyond the 64-bit range to an integer is undefined,
  // so these leave before the cast. Below 9.0e15 a double still holds every whole number exactly.
  if (!altitude.IsSet() || !std::isfinite(altitude.Get()) || std::fabs(altitude.Get()) >= 9.0e15) return 0;
  const auto whole = static_cast<std::int64_t>(std::trunc(altitude.Get()));
  // An altitude beyond the field wraps instead of being clamped: 40000.7 becomes 40000, or 0x9C40,
  // which reads as -25536. A small negative one survives: -3.9 becomes -3, masks to 0xFFFD and
  // reads as -3 again.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFF));
}

// Reads one code byte that must have a row in the table.
void ReadCode(bin::istream& in, const CodeTable_t& table, std::uint8_t& code) {
  // The byte goes into a local first, so a short stream or a refused code leaves the caller's
  // field with the value it had.
  std::uint8_t read = 0;
  in >> read;
  if (!in.good()) return;
  if (!HasCode(table, read)) {
    in.setstate(bin::ios::failbit);
    return;
  }
  code = read;
}

// The display byte of D104 and D155: 1, 3 or 5; devices that leave it unset
// send 0, which stands for 3.
void ReadDisplay104(bin::istream& in, std::uint8_t& code) {
  std::uint8_t read = 0;
  in >> read;
  if (!in.good()) return;
  // The 0 is replaced before the table is asked and does not reach the field, so a record read
  // with 0 is written back with 3.
  if (read == 0) read = 3;
  if (!HasCode(GetDspl104(), read)) {
    in.setstate(bin::ios::failbit);
    return;
  }
  code = read;
}

// The distance of the records that have no mark for an absent value.
float ProximityOrZero(const vdb::Waypoint_t& waypoint) {
  // A set distance of 0 and an absent one give the same bytes.
  return waypoint.proximity.IsSet() ? static_cast<float>(waypoint.proximity.Get()) : 0.0f;
}

// What an aviation record keeps of a type: the altitude only for airports,
// the place texts not for user waypoints.
void KeepForType(std::int32_t type, std::int16_t& altitude, std::initializer_list<TextField_t*> placeTexts) {
  // The fields are changed in place, so the type must be settled and the fields filled before the
  // call. An airport keeps everything, a user waypoint loses both altitude and texts, and another
  // type loses the altitude alone.
  if (type != Type_t::kAirport) altitude = 0;
  if (type == Type_t::kUserWaypoint)
    for (TextField_t* text : placeTexts) text->SetText({});
}

// A range test, so it rests on the numeric order of the enumerators: a map type numbered outside
// kMapPoint to kMapLine counts as none here, and D106 would then give it class 0.
bool IsMapType(std::int32_t type) { return type >= Type_t::kMapPoint && type <= Type_t::kMapLine; }

}  // namespace

// D100 core ---------------------------------------------------------------

void D100Wpt_t::SetName(const std::wstring& name) { m_name.SetText(KeepsBlanks() ? name : RemoveBlanks(name)); }

void D100Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  Waypoint_t::FromDatabase(key, waypoint);
  // SetName asks the virtual KeepsBlanks, so D104 and D155 keep the blanks of a name through this
  // same code.
  SetName(key.GetName().GetText());
  // Cleared because ReadFrom stores the received word and WriteTo sends what is stored; a record
  // filled from the database must not pass on an older one.
  m_unused = 0;
  m_comment.SetText(waypoint.comment);
}

void D100Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  // Set before the base call, which is handed the name.
  name = ToDeviceText(m_name.GetText());
  Waypoint_t::ToDatabase(name, key, waypoint);
  // A comment of nothing but blanks becomes empty here, and D151Base_t relies on that when it
  // looks for a substitute.
  waypoint.comment = TrimTrailingBlanks(m_comment.GetText());
}

void D100Wpt_t::ReadFrom(bin::istream& in) {
  m_name.ReadFixed(in);
  Waypoint_t::ReadFrom(in);
  in >> m_unused;
  m_comment.ReadFixed(in);
  // The name as read may hold blanks, so it takes the same route as one from the database: "AB C"
  // becomes "ABC" unless the record keeps blanks.
  SetName(m_name.GetText());
}

void D100Wpt_t::WriteTo(bin::ostream& out) const {
  m_name.WriteFixed(out);
  Waypoint_t::WriteTo(out);
  out << m_unused;
  m_comment.WriteFixed(out);
}

// D101 base, D101, D102, D104 ----------------------------------------------

void D101Base_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D100Wpt_t::FromDatabase(key, waypoint);
  m_proximity = ProximityOrZero(waypoint);
}

void D101Base_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D100Wpt_t::ToDatabase(name, key, waypoint);
  waypoint.proximity = static_cast<double>(m_proximity);
}

void D101Base_t::ReadFrom(bin::istream& in) {
  D100Wpt_t::ReadFrom(in);
  in >> m_proximity;
}

void D101Base_t::WriteTo(bin::ostream& out) const {
  D100Wpt_t::WriteTo(out);
  out << m_proximity;
}

void D101Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D101Base_t::FromDatabase(key, waypoint);
  // The database symbol is first turned into a D102 symbol and that one into the D101 form, so
  // D101 has no mapping of its own from database symbols.
  m_symbol = Smbl101_t(Smbl102_t::FromSymbol(waypoint.symbol));
}

void D101Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D101Base_t::ToDatabase(name, key, waypoint);
  waypoint.symbol = m_symbol.ToSymbol();
}

void D101Wpt_t::ReadFrom(bin::istream& in) {
  D101Base_t::ReadFrom(in);
  m_symbol.ReadFrom(in);
}

void D101Wpt_t::WriteTo(bin::ostream& out) const {
  D101Base_t::WriteTo(out);
  m_symbol.WriteTo(out);
}

void D102Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D101Base_t::FromDatabase(key, waypoint);
  m_symbol = Smbl102_t::FromSymbol(waypoint.symbol);
}

void D102Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D101Base_t::ToDatabase(name, key, waypoint);
  waypoint.symbol = m_symbol.ToSymbol();
}

void D102Wpt_t::ReadFrom(bin::istream& in) {
  D101Base_t::ReadFrom(in);
  m_symbol.ReadFrom(in);
}

void D102Wpt_t::WriteTo(bin::ostream& out) const {
  D101Base_t::WriteTo(out);
  m_symbol.WriteTo(out);
}

void D104Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D102Wpt_t::FromDatabase(key, waypoint);
  // The 3 passed here is also the value m_display starts with and the one ReadDisplay104 puts in
  // place of 0; the three belong together.
  m_display = ToCode(GetDspl104(), waypoint.displayMode, 3);
}

void D104Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D102Wpt_t::ToDatabase(name, key, waypoint);
  waypoint.displayMode = ToValue(GetDspl104(), m_display);
}

void D104Wpt_t::ReadFrom(bin::istream& in) {
  D102Wpt_t::ReadFrom(in);
  ReadDisplay104(in, m_display);
}

void D104Wpt_t::WriteTo(bin::ostream& out) const {
  D102Wpt_t::WriteTo(out);
  out << m_display;
}

// D103, D107, D403 ----------------------------------------------------------

void D103Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D100Wpt_t::FromDatabase(key, waypoint);
  m_symbol = Smbl103_t::FromSymbol(waypoint.symbol);
  m_display = ToCode(GetDspl103(), waypoint.displayMode, 0);
}

void D103Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D100Wpt_t::ToDatabase(name, key, waypoint);
  waypoint.symbol = m_symbol.ToSymbol();
  waypoint.displayMode = ToValue(GetDspl103(), m_display);
}

void D103Wpt_t::ReadFrom(bin::istream& in) {
  D100Wpt_t::ReadFrom(in);
  m_symbol.ReadFrom(in);
  // In this display byte 0 is a code of its own, so the plain check serves where D104 has to
  // replace a 0 first.
  ReadCode(in, GetDspl103(), m_display);
}

void D103Wpt_t::WriteTo(bin::ostream& out) const {
  D100Wpt_t::WriteTo(out);
  m_symbol.WriteTo(out);
  out << m_display;
}

void D107Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D103Wpt_t::FromDatabase(key, waypoint);
  m_proximity = ProximityOrZero(waypoint);
  m_color = ToCode(GetColor107(), waypoint.color, 0);
}

void D107Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D103Wpt_t::ToDatabase(name, key, waypoint);
  waypoint.proximity = static_cast<double>(m_proximity);
  waypoint.color = ToValue(GetColor107(), m_color);
}

void D107Wpt_t::ReadFrom(bin::istream& in) {
  D103Wpt_t::ReadFrom(in);
  in >> m_proximity;
  // The colour follows the distance. Up to the distance the bytes are those of D403, which ends
  // there.
  ReadCode(in, GetColor107(), m_color);
}

void D107Wpt_t::WriteTo(bin::ostream& out) const {
  D103Wpt_t::WriteTo(out);
  out << m_proximity << m_color;
}

void D403Prx_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D103Wpt_t::FromDatabase(key, waypoint);
  m_proximity = ProximityOrZero(waypoint);
}

void D403Prx_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D103Wpt_t::ToDatabase(name, key, waypoint);
  waypoint.proximity = static_cast<double>(m_proximity);
}

void D403Prx_t::ReadFrom(bin::istream& in) {
  D103Wpt_t::ReadFrom(in);
  in >> m_proximity;
}

void D403Prx_t::WriteTo(bin::ostream& out) const {
  D103Wpt_t::WriteTo(out);
  out << m_proximity;
}

// D105, D106 ----------------------------------------------------------------

void D105Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  Waypoint_t::FromDatabase(key, waypoint);
  m_symbol = Smbl102_t::FromSymbol(waypoint.symbol);
  // The name goes in with its blanks, as there is no D100 core and no SetName here. For the same
  // reason the record carries no comment, and ToDatabase leaves the waypoint's comment as the
  // caller passed it.
  m_name.SetText(key.GetName().GetText());
}

void D105Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  name = ToDeviceText(m_name.GetText());
  Waypoint_t::ToDatabase(name, key, waypoint);
  waypoint.symbol = m_symbol.ToSymbol();
}

void D105Wpt_t::ReadFrom(bin::istream& in) {
  Waypoint_t::ReadFrom(in);
  m_symbol.ReadFrom(in);
  // The name has no fixed width but ends with its terminator, so it is read after the fields of
  // known size.
  m_name.ReadTerminated(in);
}

void D105Wpt_t::WriteTo(bin::ostream& out) const {
  Waypoint_t::WriteTo(out);
  m_symbol.WriteTo(out);
  m_name.WriteTerminated(out);
}

void D106Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D105Wpt_t::FromDatabase(key, waypoint);
  // The class 255 is for writing: ReadFrom refuses it and ToDatabase raises glo::Assert_t on it. A
  // key of type kMapPoint gives 255, one outside the map range gives 0.
  m_class = IsMapType(key.type) ? 255 : 0;
}

void D106Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D105Wpt_t::ToDatabase(name, key, waypoint);
  // The cases are exactly the classes ReadFrom lets through (0, 129 to 131, 144 to 148), so a
  // record that was read without failure does not reach the default. A class added in one place
  // needs its counterpart in the other.
  switch (m_class) {
    case 0: key.type = Type_t::kUserWaypoint; break;
    case 129: key.type = Type_t::kMapPoint; break;
    // Classes 130 and 145 are map points as well and differ from 129 by number3; for 129 the
    // number3 the caller passed stays as it is.
    case 130:
      key.type = Type_t::kMapPoint;
      key.number3 = 41;
      break;
    case 131: key.type = Type_t::kMapArea; break;
    case 144:
    case 146: key.type = Type_t::kMapAddress; break;
    case 145:
      key.type = Type_t::kMapPoint;
      key.number3 = 32;
      break;
    case 147: key.type = Type_t::kMapLine; break;
    case 148: key.type = Type_t::kMapIntersection; break;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

void D106Wpt_t::GetLink(vdb::Path_t& link) const {
  // Starts from a fresh path, so that nothing the caller's object held before survives beside the
  // type and direction set below.
  link = vdb::Path_t();
  using Path_t = vdb::Path_t;
  // Codes 160 to 163 are roads and 164 to 167 repeat the same pattern for kOther: two codes
  // without direction, then forward, then backward. So 166 is kOther and kForward. A record that
  // was not read holds 255, the direct link.
  switch (m_linkCode) {
    case 160:
    case 161: link.type = Path_t::kRoad; link.direction = Path_t::kNone; break;
    case 162: link.type = Path_t::kRoad; link.direction = Path_t::kForward; break;
    case 163: link.type = Path_t::kRoad; link.direction = Path_t::kBackward; break;
    case 164:
    case 165: link.type = Path_t::kOther; link.direction = Path_t::kNone; break;
    case 166: link.type = Path_t::kOther; link.direction = Path_t::kForward; break;
    case 167: link.type = Path_t::kOther; link.direction = Path_t::kBackward; break;
    case 255: link.type = Path_t::kDirect; link.direction = Path_t::kNone; break;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

void D106Wpt_t::ReadFrom(bin::istream& in) {
  std::uint8_t wptClass = 0;
  in >> wptClass;
  if (in.good() && !(wptClass == 0 || (wptClass >= 129 && wptClass <= 131) || (wptClass >= 144 && wptClass <= 148)))
    in.setstate(bin::ios::failbit);
  std::uint8_t linkCode = 0;
  in >> m_subclass1 >> m_subclass2 >> linkCode >> m_subclass3 >> m_subclass4;
  if (in.good() && !((linkCode >= 160 && linkCode <= 167) || linkCode == 255)) in.setstate(bin::ios::failbit);
  // One test covers both checks above. Class and link code are taken over together or not at all,
  // so ToDatabase and GetLink do not meet a refused value; the subclass words have already been
  // overwritten by then.
  if (!in.good()) return;
  m_class = wptClass;
  m_linkCode = linkCode;
  // The next three steps repeat D105Wpt_t::ReadFrom, and WriteTo does likewise, so a change to the
  // D105 layout has to be made here too.
  Waypoint_t::ReadFrom(in);
  m_symbol.ReadFrom(in);
  m_name.ReadTerminated(in);
  // The link name is a plain wide string and not a TextField_t, so the stream itself is set to the
  // device code page before the text is converted.
  UseDeviceCodePage(in);
  bin::ReadWideString(in, m_linkName);
}

void D106Wpt_t::WriteTo(bin::ostream& out) const {
  out << m_class << m_subclass1 << m_subclass2 << m_linkCode << m_subclass3 << m_subclass4;
  Waypoint_t::WriteTo(out);
  m_symbol.WriteTo(out);
  m_name.WriteTerminated(out);
  UseDeviceCodePage(out);
  bin::WriteWideString(out, m_linkName);
}

// D150 ----------------------------------------------------------------------

void D150Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  Waypoint_t::FromDatabase(key, waypoint);
  m_name.SetText(key.GetName().GetText());
  m_country.SetText(key.regionCode);
  m_class = ToCode(GetType150(), key.type, 4);
  m_altitude = WholeMetres(waypoint.position.GetAltitude());
  m_city.SetText(waypoint.city);
  m_state.SetText(waypoint.state);
  m_facility.SetText(waypoint.facility);
  m_comment.SetText(waypoint.comment);
}

void D150Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  name = ToDeviceText(m_name.GetText());
  Waypoint_t::ToDatabase(name, key, waypoint);
  key.regionCode = m_country.GetText();
  key.type = ToValue(GetType150(), m_class);
  // For other types the field holds 0 after a read, which would otherwise enter the database as a
  // real altitude of 0 metres.
  if (key.type == Type_t::kAirport) waypoint.position.SetAltitudeMetres(m_altitude);
  waypoint.city = m_city.GetText();
  waypoint.state = m_state.GetText();
  waypoint.facility = m_facility.GetText();
  waypoint.comment = TrimTrailingBlanks(m_comment.GetText());
}

void D150Wpt_t::ReadFrom(bin::istream& in) {
  m_name.ReadFixed(in);
  m_country.ReadFixed(in);
  ReadCode(in, GetType150(), m_class);
  Waypoint_t::ReadFrom(in);
  in >> m_altitude;
  m_city.ReadFixed(in);
  m_state.ReadFixed(in);
  m_facility.ReadFixed(in);
  m_comment.ReadFixed(in);
  // Runs last because it clears fields read above and needs the class. After a failed read m_class
  // may still hold an earlier value, and the fields would be thinned for the wrong type.
  if (in.good()) KeepForType(ToValue(GetType150(), m_class), m_altitude, {&m_city, &m_state, &m_facility, &m_country});
}

void D150Wpt_t::WriteTo(bin::ostream& out) const {
  m_name.WriteFixed(out);
  m_country.WriteFixed(out);
  out << m_class;
  Waypoint_t::WriteTo(out);
  out << m_altitude;
  m_city.WriteFixed(out);
  m_state.WriteFixed(out);
  m_facility.WriteFixed(out);
  m_comment.WriteFixed(out);
}

// D151 base and its records -----------------------------------------------

void D151Base_t::Normalise() { KeepForType(ClassToType(), m_altitude, {&m_city, &m_state, &m_facility, &m_country}); }

void D151Base_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D101Base_t::FromDatabase(key, waypoint);
  m_facility.SetText(waypoint.facility);
  m_city.SetText(waypoint.city);
  m_state.SetText(waypoint.state);
  m_altitude = WholeMetres(waypoint.position.GetAltitude());
  m_country.SetText(key.regionCode);
  m_unused2 = 0;
  // The class has to be set before Normalise, which turns it back into a type. What is kept thus
  // follows the type the device will see, not the one in the key, where the two differ.
  m_class = TypeToClass(key.type);
  Normalise();
}

void D151Base_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D101Base_t::ToDatabase(name, key, waypoint);
  waypoint.facility = m_facility.GetText();
  waypoint.city = m_city.GetText();
  waypoint.state = m_state.GetText();
  // The base call has already stored the trimmed comment, so the facility steps in just when the
  // device sent none.
  if (waypoint.comment.empty()) waypoint.comment = TrimTrailingBlanks(m_facility.GetText());
  key.regionCode = m_country.GetText();
  // May raise WaypointLocked_t with name, comment and place texts already written, so after an
  // exception the caller's key and waypoint are half filled.
  key.type = ClassToType();
  if (key.type == Type_t::kAirport) waypoint.position.SetAltitudeMetres(m_altitude);
}

void D151Base_t::ReadFrom(bin::istream& in) {
  D101Base_t::ReadFrom(in);
  m_facility.ReadFixed(in);
  m_city.ReadFixed(in);
  m_state.ReadFixed(in);
  in >> m_altitude;
  m_country.ReadFixed(in);
  in >> m_unused2;
}

void D151Base_t::WriteTo(bin::ostream& out) const {
  D101Base_t::WriteTo(out);
  m_facility.WriteFixed(out);
  m_city.WriteFixed(out);
  m_state.WriteFixed(out);
  out << m_altitude;
  m_country.WriteFixed(out);
  // The class goes out here although ReadFrom leaves it to the derived records: reading needs each
  // record's own last class, writing needs no limit.
  out << m_unused2 << m_class;
}

void D151Base_t::ReadClass(bin::istream& in, std::uint8_t lastClass) {
  std::uint8_t wptClass = 0;
  in >> wptClass;
  if (!in.good()) return;
  // With a last class of 5, a 6 fails the stream and m_class stays unchanged. The 5 itself passes,
  // although it is the locked class, and is dealt with in ClassToType.
  if (wptClass > lastClass) {
    in.setstate(bin::ios::failbit);
    return;
  }
  m_class = wptClass;
}

void D151Wpt_t::ReadFrom(bin::istream& in) {
  D151Base_t::ReadFrom(in);
  ReadClass(in, 3);
  // Normalise calls ClassToType, so a locked record (class 3) leaves this method by
  // WaypointLocked_t and not by failbit. The class is the last byte, so the whole record has been
  // taken from the stream by then.
  if (in.good()) Normalise();
}

std::int32_t D151Wpt_t::ClassToType() const {
  // Tested before the table lookup, so that the locked class gets its own exception, which callers
  // can tell from other failures.
  if (m_class == 3) throw WaypointLocked_t(__FILE__, __LINE__);
  return ToValue(GetType151(), m_class);
}

std::uint8_t D151Wpt_t::TypeToClass(std::int32_t type) const { return ToCode(GetType151(), type, 2); }

void D152Wpt_t::ReadFrom(bin::istream& in) {
  D151Base_t::ReadFrom(in);
  ReadClass(in, 5);
  if (in.good()) Normalise();
}

std::int32_t D152Wpt_t::ClassToType() const {
  if (m_class == 5) throw WaypointLocked_t(__FILE__, __LINE__);
  return ToValue(GetType152(), m_class);
}

std::uint8_t D152Wpt_t::TypeToClass(std::int32_t type) const { return ToCode(GetType152(), type, 4); }

void D154Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D151Base_t::FromDatabase(key, waypoint);
  m_symbol = Smbl102_t::FromSymbol(waypoint.symbol);
}

void D154Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D151Base_t::ToDatabase(name, key, waypoint);
  waypoint.symbol = m_symbol.ToSymbol();
}

// Class 4 gives true, 5 and 8 give false, and 9 gives true. Class 8 is not mergeable even though
// ClassToType makes it a user waypoint.
bool D154Wpt_t::IsMergeable() const { return m_class < 5 || m_class > 8; }

void D154Wpt_t::ReadFrom(bin::istream& in) {
  D151Base_t::ReadFrom(in);
  ReadClass(in, 9);
  m_symbol.ReadFrom(in);
  // Kept behind the symbol: a locked class 9 raises from here, and the symbol bytes must be off
  // the stream before that.
  if (in.good()) Normalise();
}

void D154Wpt_t::WriteTo(bin::ostream& out) const {
  D151Base_t::WriteTo(out);
  m_symbol.WriteTo(out);
}

std::int32_t D154Wpt_t::ClassToType() const {
  if (m_class == 9) throw WaypointLocked_t(__FILE__, __LINE__);
  // Answered without the table. As a user waypoint the record then loses altitude and place texts
  // in Normalise.
  if (m_class == 8) return Type_t::kUserWaypoint;
  return ToValue(GetType154(), m_class);
}

std::uint8_t D154Wpt_t::TypeToClass(std::int32_t type) const {
  // A type outside this range gets class 4 without a lookup; the test depends on the enumerators'
  // numeric order.
  if (type < Type_t::kUserWaypoint || type > Type_t::kVor) return 4;
  return ToCode(GetType154(), type, 4);
}

void D155Wpt_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  D151Base_t::FromDatabase(key, waypoint);
  m_symbol = Smbl102_t::FromSymbol(waypoint.symbol);
  m_display = ToCode(GetDspl104(), waypoint.displayMode, 3);
}

void D155Wpt_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  D151Base_t::ToDatabase(name, key, waypoint);
  waypoint.symbol = m_symbol.ToSymbol();
  waypoint.displayMode = ToValue(GetDspl104(), m_display);
}

void D155Wpt_t::ReadFrom(bin::istream& in) {
  D151Base_t::ReadFrom(in);
  ReadClass(in, 5);
  m_symbol.ReadFrom(in);
  ReadDisplay104(in, m_display);
  // After symbol and display byte, so that a locked class 5 raises with the record fully read.
  if (in.good()) Normalise();
}

void D155Wpt_t::WriteTo(bin::ostream& out) const {
  D151Base_t::WriteTo(out);
  m_symbol.WriteTo(out);
  out << m_display;
}

std::int32_t D155Wpt_t::ClassToType() const {
  if (m_class == 5) throw WaypointLocked_t(__FILE__, __LINE__);
  // The classes are those of D152, so both directions use its table; a change to that table alters
  // both records.
  return ToValue(GetType152(), m_class);
}

std::uint8_t D155Wpt_t::TypeToClass(std::int32_t type) const { return ToCode(GetType152(), type, 4); }

}  // namespace iok
