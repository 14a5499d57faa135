/*
 * Translates waypoints between the database and the D108, D109 and D110 records. For a send,
 * FromDatabase fills the members in device form, Normalise clears what the class does not use, and
 * WriteTo puts them on the stream; for a receive, ReadFrom fills the same members and ToDatabase
 * turns them back. The variant given at construction selects the code tables, the bit layout and
 * the fields present. ReadFrom and WriteTo must keep the same field order, with the part of
 * Waypoint_t in the middle.
 */
#include "iok/IOK_MapWaypointRecords.h"

#include <cmath>

#include "iok/IOK_Tables.h"
#include "iok/IOK_UnitTime.h"
#include "vdb/records/VDB_WaypointType.h"

namespace iok {

namespace {

using Type_t = vdb::WaypointType_t;

constexpr std::uint8_t kDataTypeByte = 1;

bool IsAcceptedClass(std::uint8_t code, bool d110) {
  return code == 0 || (d110 && code == 1) || (code >= 64 && code <= 70) || (code >= 128 && code <= 132) ||
         code == 255;
}

// Rounded half away from zero into the 32 bits.
std::uint32_t ToTimeValue(double value) {
  // Written as a negation so that NaN is caught as well and gives 0.
  if (!(value > 0)) return 0;
  const double rounded = std::round(value);
  // Values past the 32 bits stop at 0xFFFFFFFF, because converting them would be undefined.
  return rounded >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rounded);
}

// Reports a bad record through the stream state; being void, it lets ReadFront leave with return
// Fail(in).
void Fail(bin::istream& in) { in.setstate(bin::ios::failbit); }

}  // namespace

// The starting colours 255, 0 and 31 are the same codes Fill passes along with each colour table.
// The attribute is a constant of the variant: WriteTo sends it, and ReadFront refuses a D109 or
// D110 that has another.
MapWaypointBase_t::MapWaypointBase_t(const ioa::Protocols_t::Entry_t& protocol, Variant_t variant)
    : Waypoint_t(protocol),
      m_variant(variant),
      m_color(variant == Variant_t::k108 ? 255 : variant == Variant_t::k110 ? 0 : 31),
      m_attribute(variant == Variant_t::k108 ? 0x60 : variant == Variant_t::k110 ? 0x80 : 0x70) {}

void MapWaypointBase_t::FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  // A D108 holds only 8 bits of the map reference: a point with more goes
  // as a plain user waypoint.
  if (IsD108() && key.number3 >= 256) {
    // Cutting the number to 8 bits would refer to a different map item: 300 would arrive as 44.
    // The reduced key keeps only the name and holds the same neutral references that Normalise
    // sets.
    vdb::WaypointId_t reduced(key.GetName(), Type_t::kUserWaypoint, std::wstring(), 0, 0xFFFFFFFF,
                              std::vector<std::uint8_t>(8, 0xFF), 0, 0xFFFFFFFF);
    vdb::Waypoint_t plain(waypoint.position);
    plain.comment = waypoint.comment;
    plain.proximity = waypoint.proximity;
    plain.displayMode = waypoint.displayMode;
    plain.color = waypoint.color;
    plain.symbol = waypoint.symbol;
    plain.depth = waypoint.depth;
    Fill(reduced, plain);
  } else {
    Fill(key, waypoint);
  }
  Normalise();
}

// Copies the values into the members without limiting the comment and address texts; Normalise has
// to follow. One record object serves many waypoints, so a field left unset here would keep the
// value of the previous one.
void MapWaypointBase_t::Fill(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  Waypoint_t::FromDatabase(key, waypoint);
  m_class = ToCode(IsD110() ? GetType110() : GetType108(), key.type, 0);
  if (IsD108()) {
    m_color = ToCode(GetColor108(), waypoint.color, 255);
    m_display = ToCode(GetDspl103(), waypoint.displayMode, 0);
  } else if (IsD110()) {
    m_color = ToCode(GetColor110Display(), waypoint.color, 0);
    m_display = ToCode(GetDspl103(), waypoint.displayMode, 0);
  } else {
    m_color = ToCode(GetColor109(), waypoint.color, 31);
    m_display = ToCode(GetDspl103(), waypoint.displayMode, 0);
  }
  m_symbol = Smbl102_t::FromSymbol(waypoint.symbol);
  // D108 splits the word into 8 and 8 bits, the others into 5 bits of subclass code above 11 bits
  // of number3. Code 3 with number 5 gives 773 in a D108 and 6149 in the others.
  if (IsD108())
    m_subclassWord = static_cast<std::uint16_t>((key.number3 & 0xFF) | waypoint.subclassCode << 8);
  else
    m_subclassWord = static_cast<std::uint16_t>(waypoint.subclassCode << 11 | key.number3);
  m_reference1 = key.number1;
  m_reference2 = key.number2;
  // A subclass shorter than the array leaves 0xFF in the remaining bytes; a longer one is cut.
  m_subclassBytes.fill(0xFF);
  for (std::size_t i = 0; i < m_subclassBytes.size() && i < key.subclass.size(); ++i)
    m_subclassBytes[i] = key.subclass[i];
  // The record has a single field for number2 and number4. With the extended reference number4
  // takes it, unless it is 0xFFFFFFFF, the mark for unset.
  if (UsesExtendedReference() && key.number4 != 0xFFFFFFFF) m_reference2 = key.number4;
  m_altitude = ToReal(waypoint.position.GetAltitude());
  m_depth = ToReal(waypoint.depth);
  m_proximity = ToReal(waypoint.proximity);
  m_state.SetText(waypoint.state);
  m_country.SetText(key.regionCode);
  m_name = ToDeviceText(key.GetName().GetText(), kNameBytes);
  m_comment = waypoint.comment;
  m_facility = waypoint.facility;
  m_city = waypoint.city;
  m_address = waypoint.streetAddress;
  m_intersection = waypoint.crossRoad;
  if (!IsD108()) m_timeValue = ToTimeValue(waypoint.ete);
  if (IsD110()) {
    m_temperature = ToReal(waypoint.temperature);
    // Stays in place when the waypoint has no time or one before the epoch, which UnitTime_t
    // cannot be given.
    m_time = 0xFFFFFFFF;
    if (waypoint.modifiedTime.IsSet() && !UnitTime_t::IsBeforeEpoch(waypoint.modifiedTime.Get())) {
      UnitTime_t time;
      time.SetTime(waypoint.modifiedTime.Get());
      m_time = time.GetValue();
    }
    m_categories = waypoint.categories;
  }
}

// Cuts the texts to the record's lengths and empties the fields that do not belong to the class.
// It reads m_class, so it can only run once Fill has set it.
void MapWaypointBase_t::Normalise() {
  m_comment = CutCharacters(m_comment, kCommentLength);
  m_address = CutCharacters(m_address, kAddressLength);
  m_intersection = CutCharacters(m_intersection, kIntersectionLength);
  m_facility = CutCharacters(m_facility, kFacilityLength);
  m_city = CutCharacters(m_city, kCityLength);
  const glo::Optional_t<std::int32_t> found = FindValue(IsD110() ? GetType110() : GetType108(), m_class);
  const std::int32_t type = found.IsSet() ? found.Get() : Type_t::kUserWaypoint;
  // The comparison relies on the map types lying in one unbroken run of values from kMapPoint to
  // kMapLine.
  if (type < Type_t::kMapPoint || type > Type_t::kMapLine) {
    m_subclassWord = 0;
    m_reference1 = 0;
    m_reference2 = 0xFFFFFFFF;
    m_subclassBytes.fill(0xFF);
  }
  if (type != Type_t::kUserWaypoint) m_comment.clear();
  if (!Type_t::IsAviation(type)) {
    m_facility.clear();
    m_city.clear();
  }
  if (type != Type_t::kMapAddress) m_address.clear();
  if (type != Type_t::kMapIntersection) m_intersection.clear();
}

void MapWaypointBase_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  name = m_name;
  // Called first, so that the fields set below have the last word over what the base class writes.
  Waypoint_t::ToDatabase(name, key, waypoint);
  // Class 255 passes the readers without a row: a user waypoint.
  const glo::Optional_t<std::int32_t> type = FindValue(IsD110() ? GetType110() : GetType108(), m_class);
  key.type = type.IsSet() ? type.Get() : Type_t::kUserWaypoint;
  if (IsD108()) {
    waypoint.color = ToValue(GetColor108(), m_color);
  } else if (IsD110()) {
    waypoint.color = ToValue(GetColor110Display(), m_color);
  } else {
    waypoint.color = ToValue(GetColor109(), m_color);
  }
  waypoint.displayMode = ToValue(GetDspl103(), m_display);
  waypoint.symbol = m_symbol.ToSymbol();
  if (IsD108()) {
    key.number3 = static_cast<std::uint16_t>(m_subclassWord & 0xFF);
    waypoint.subclassCode = static_cast<std::uint8_t>(m_subclassWord >> 8);
  } else {
    // Undoes the packing of Fill: 6149 gives number 6149 & 0x7FF = 5 and code 6149 >> 11 = 3.
    key.number3 = static_cast<std::uint16_t>(m_subclassWord & 0x7FF);
    waypoint.subclassCode = static_cast<std::uint8_t>(m_subclassWord >> 11);
  }
  key.number1 = m_reference1;
  key.number2 = m_reference2;
  key.subclass.assign(m_subclassBytes.begin(), m_subclassBytes.end());
  if (UsesExtendedReference()) {
    // The single reference field goes to number4, and number2 is marked unset, the reverse of the
    // choice in Fill.
    key.number4 = m_reference2;
    key.number2 = 0xFFFFFFFF;
  }
  const glo::Optional_t<double> altitude = FromReal(m_altitude);
  waypoint.position.SetAltitude(altitude);
  waypoint.depth = FromReal(m_depth);
  waypoint.proximity = FromReal(m_proximity);
  waypoint.state = m_state.GetText();
  key.regionCode = m_country.GetText();
  name = m_name;
  waypoint.comment = TrimTrailingBlanks(m_comment);
  waypoint.facility = m_facility;
  waypoint.city = m_city;
  waypoint.streetAddress = m_address;
  waypoint.crossRoad = m_intersection;
  if (IsD110()) {
    waypoint.temperature = FromReal(m_temperature);
    const glo::Optional_t<glo::Time_t> time = UnitTime_t(m_time).GetTime();
    if (time.IsSet())
      waypoint.modifiedTime = time.Get();
    else
      waypoint.modifiedTime.Reset();
    waypoint.categories = m_categories;
  }
}

void MapWaypointBase_t::ReadFront(bin::istream& in) {
  std::uint8_t bytes[4] = {};
  in.ReadExact(bytes, sizeof bytes);
  // After a short read the bytes may still be the zeros they started with, and must not be judged
  // as a class or colour.
  if (!in.good()) return;
  if (IsD108()) {
    // class, colour, display mode, attribute (not checked)
    if (!IsAcceptedClass(bytes[0], false) || !HasCode(GetColor108(), bytes[1]) || bytes[2] > 2) return Fail(in);
    m_class = bytes[0];
    m_color = bytes[1];
    m_display = bytes[2];
    m_attribute = bytes[3];
    return;
  }
  // data type byte, class, colour and display mode, attribute; a wrong
  // constant byte is the device's fault, not ours.
  if (bytes[0] != kDataTypeByte || bytes[3] != m_attribute || !IsAcceptedClass(bytes[1], IsD110())) return Fail(in);
  // Colour in the low five bits, display mode in the two above: 0x45 is colour 5 and display mode
  // 2.
  std::uint8_t color = bytes[2] & 0x1F;
  std::uint8_t display = (bytes[2] >> 5) & 0x03;
  // A D110 with an unknown colour or display mode is accepted with 0 in its place, while a D109 is
  // refused.
  if (IsD110()) {
    if (color > 16) color = 0;
    if (display > 2) display = 0;
  } else if (!HasCode(GetColor109(), color) || display > 2) {
    return Fail(in);
  }
  // Set only after all checks, so a refused record leaves these members as they were.
  m_class = bytes[1];
  m_color = color;
  m_display = display;
}

void MapWaypointBase_t::ReadFrom(bin::istream& in) {
  ReadFront(in);
  m_symbol.ReadFrom(in);
  in >> m_subclassWord >> m_reference1 >> m_reference2;
  in.ReadExact(m_subclassBytes.data(), m_subclassBytes.size());
  Waypoint_t::ReadFrom(in);
  in >> m_altitude >> m_depth >> m_proximity;
  m_state.ReadFixed(in);
  m_country.ReadFixed(in);
  if (!IsD108()) in >> m_timeValue;
  if (IsD110()) in >> m_temperature >> m_time >> m_categories;
  in >> m_name;
  // Has to come before the wide strings, which are converted while they are read; the name above
  // is taken as device bytes.
  UseDeviceCodePage(in);
  for (std::wstring* text : {&m_comment, &m_facility, &m_city, &m_address, &m_intersection})
    bin::ReadWideString(in, *text);
}

// Writes the members as they stand, so FromDatabase must have run for the waypoint before.
void MapWaypointBase_t::WriteTo(bin::ostream& out) const {
  if (IsD108())
    out << m_class << m_color << m_display << m_attribute;
  else
    out << kDataTypeByte << m_class << static_cast<std::uint8_t>((m_color & 0x1F) | (m_display & 0x03) << 5)
        << m_attribute;
  m_symbol.WriteTo(out);
  out << m_subclassWord << m_reference1 << m_reference2;
  out.Write(m_subclassBytes.data(), static_cast<std::uint32_t>(m_subclassBytes.size()));
  Waypoint_t::WriteTo(out);
  out << m_altitude << m_depth << m_proximity;
  m_state.WriteFixed(out);
  m_country.WriteFixed(out);
  if (!IsD108()) out << m_timeValue;
  if (IsD110()) out << m_temperature << m_time << m_categories;
  out << m_name;
  // As in reading, the code page is set after the name and before the texts that need converting.
  UseDeviceCodePage(out);
  for (const std::wstring* text : {&m_comment, &m_facility, &m_city, &m_address, &m_intersection})
    bin::WriteWideString(out, *text);
}

}  // namespace iok
