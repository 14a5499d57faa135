/*
 * Converts a waypoint between its database key and value and the flat record of the files. The
 * constructor fills the record from the database and Write puts it out; Read takes it from bytes
 * and replaces unknown codes, after which ToDatabase splits it into key and value again. The class
 * code decides which fields belong to the key, and the record kind decides which of two layouts
 * holds the map reference.
 */
#include "rez/impl/REZ_Waypoint.h"

#include <algorithm>
#include <cstring>

#include "geo/GEO_Position.h"
#include "iok/IOK_Smbl102.h"
#include "iok/IOK_UnitTime.h"
#include "rez/impl/REZ_Fields.h"
#include "rez/impl/REZ_WaypointClass.h"
#include "vdb/records/VDB_WaypointType.h"

namespace rez {

namespace {

using WptSpec_t = impl::FieldSpec_t<Waypoint_t>;
// Ties the descriptor ids of the file to the members. An id must keep its member and that member's
// width, or existing files would be read wrongly.
const WptSpec_t kWaypointFields[] = {
    {0, &Waypoint_t::recordKind, 124},  {1, &Waypoint_t::latitude, 130},    {2, &Waypoint_t::longitude, 138},
    {20, &Waypoint_t::name, 0},         {21, &Waypoint_t::comment, 0},      {22, &Waypoint_t::symbol, 152},
    {23, &Waypoint_t::display, 171},    {24, &Waypoint_t::depth, 178},      {25, &Waypoint_t::temperature, 182},
    {26, &Waypoint_t::time, 188},       {40, &Waypoint_t::mapName, 0},      {41, &Waypoint_t::address, 0},
    {42, &Waypoint_t::crossRoad, 0},    {43, &Waypoint_t::itemCode, 204},   {44, &Waypoint_t::itemByte, 209},
    {45, &Waypoint_t::oldReference, 217}, {60, &Waypoint_t::number1, 227},  {61, &Waypoint_t::number2, 231},
    {62, &Waypoint_t::subclass, 237},   {63, &Waypoint_t::classCode, 247},  {100, &Waypoint_t::proximity, 262},
};
constexpr const char* kWaypointSource = "REZ_Waypoint";

// Relies on the map item types being numbered without a gap from kMapPoint to kMapLine.
bool IsMapItemType(std::int32_t type) {
  return type >= vdb::WaypointType_t::kMapPoint && type <= vdb::WaypointType_t::kMapLine;
}

}  // namespace

Waypoint_t::Waypoint_t(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  recordKind = key.IsUserWaypoint() ? kUserRecord : kMapRecord;
  classCode = WaypointClass_t::FromType(key.type).GetCode();
  latitude = waypoint.position.GetLatitude();
  longitude = waypoint.position.GetLongitude();
  name = ToFileText(key.GetName().GetText());
  // The name goes into both name fields, since ToDatabase picks one of them by class.
  mapName = name;
  comment = ToFileText(waypoint.comment);
  address = ToFileText(waypoint.streetAddress);
  crossRoad = ToFileText(waypoint.crossRoad);
  const glo::Optional_t<std::uint16_t> code = iok::Smbl102_t::FindCode(waypoint.symbol);
  symbol = code.IsSet() ? code.Get() : iok::Smbl102_t::kDefaultCode;
  display = DisplayOption_t::FromDisplayMode(waypoint.displayMode);
  depth = impl::ToSingle(waypoint.depth);
  temperature = impl::ToSingle(waypoint.temperature);
  proximity = impl::ToSingle(waypoint.proximity);
  if (waypoint.modifiedTime.IsSet() && !iok::UnitTime_t::IsBeforeEpoch(waypoint.modifiedTime.Get())) {
    iok::UnitTime_t unitTime;
    unitTime.SetTime(waypoint.modifiedTime.Get());
    time = unitTime.GetValue();
  }
  itemCode = key.number3;
  itemByte = waypoint.subclassCode;
  number1 = key.number1;
  number2 = key.number2;
  // A shorter subclass leaves the rest at the default 0xFF and a longer one is cut: 01 02 03 is
  // followed by five bytes of FF.
  std::copy_n(key.subclass.begin(), std::min(key.subclass.size(), subclass.size()), subclass.begin());
  // Fills the older combined field with the same reference, 4 + 4 + 8 = 16 bytes. The numbers are
  // copied in the host's byte order, and ToDatabase copies them back the same way.
  std::memcpy(oldReference.data(), &number1, 4);
  std::memcpy(oldReference.data() + 4, &number2, 4);
  std::copy(subclass.begin(), subclass.end(), oldReference.begin() + 8);
}

void Waypoint_t::Read(const DescriptorTable_t& table, const std::uint8_t* bytes) {
  impl::ReadFields(*this, kWaypointFields, table, bytes, kWaypointSource);
  geo::Position_t().SetLatitude(latitude);  // raises for a latitude out of range
  symbol = iok::Smbl102_t(symbol).GetCode();
  // Reduces the flag byte to one of the three known options; 7, with all three bits set, becomes
  // 3.
  display = DisplayOption_t::FromFlags(display);
  try {
    // Called for its exception alone. Once an unknown code such as 13 is replaced by 0, the lookup
    // in ToDatabase cannot fail for a record that was read.
    WaypointClass_t::FromCode(classCode);
  } catch (const glo::OutOfRange_t&) {
    classCode = 0;
  }
}

void Waypoint_t::Write(impl::ByteWriter_t& out, const DescriptorTable_t& table) const {
  impl::WriteFields(*this, kWaypointFields, table, out, kWaypointSource, 394);
}

void Waypoint_t::Widen(DescriptorTable_t& table) const { impl::WidenFields(*this, kWaypointFields, table); }

void Waypoint_t::ToDatabase(vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  // Both outputs are reset, so nothing the caller left in them survives in fields that are not set
  // below.
  key = vdb::WaypointId_t();
  key.type = WaypointClass_t::FromCode(classCode).ToType();
  // The type has to be set first, because it decides which of the two name fields counts.
  key.SetName(vdb::Name_t(FromFileText(IsMapItemType(key.type) ? mapName : name)));

  waypoint = vdb::Waypoint_t();
  waypoint.position = geo::Position_t(latitude, longitude);
  waypoint.SetComment(FromFileText(comment));
  waypoint.symbol = iok::Smbl102_t(symbol).ToSymbol();
  waypoint.displayMode = DisplayOption_t::ToDisplayMode(DisplayOption_t::FromFlags(display));
  waypoint.depth = impl::FromSingle(depth);
  waypoint.proximity = impl::FromSingle(proximity);
  waypoint.temperature = impl::FromSingle(temperature);
  // The marker for no time leaves the modified time unset instead of being converted to a date.
  if (time != iok::UnitTime_t::kNone) waypoint.modifiedTime = iok::UnitTime_t(time).GetTime();

  // For a user waypoint the address, the cross road and the map reference stay at their defaults,
  // even if the record holds values for them.
  if (key.IsUserWaypoint()) return;
  waypoint.streetAddress = FromFileText(address);
  waypoint.crossRoad = FromFileText(crossRoad);
  key.number3 = itemCode;
  waypoint.subclassCode = itemByte;
  // The class has already told that this is a map item; the kind now tells where its reference
  // lies. If the table lacks those fields, both branches give the same result, since the defaults
  // agree: number 1 is 0, number 2 is 0xFFFFFFFF and the subclass is eight bytes of FF.
  if (recordKind == kMapRecord) {
    key.number1 = number1;
    key.number2 = number2;
    key.subclass.assign(subclass.begin(), subclass.end());
  } else {
    std::memcpy(&key.number1, oldReference.data(), 4);
    std::memcpy(&key.number2, oldReference.data() + 4, 4);
    key.subclass.assign(oldReference.begin() + 8, oldReference.end());
  }
}

}  // namespace rez
