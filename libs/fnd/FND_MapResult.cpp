/*
 * Carries what map-based find results have in common: saving to the registry, passing over a
 * thread stack, comparing, showing and turning into a waypoint. MapResult_t holds the shared texts
 * and product, and PlaceResult_t adds a position and kind of its own. Each reader mirrors its
 * writer: registry values must keep their names and types, and stack values are popped in the
 * reverse of the push order. A registry value that is absent raises InvalidResult_t instead of
 * yielding a default.
 */
#include "fnd/FND_MapResult.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "fnd/FND_LocationName.h"
#include "fnd/FND_MapFactoryGuard.h"
#include "fnd/FND_Result.h"
#include "fnd/FND_ResultRenderIntf.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_ElevationAt.h"
#include "map/features/MAP_NearestRecords.h"
#include "map/maps/MAP_MapCache.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_NameSearch.h"
#include "mpl/MPL_Utilities.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_Stack.h"
#include "vdb/records/VDB_ContactInfo.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/database/VDB_Utilities.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "vdb/records/VDB_WaypointType.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

constexpr unsigned kNameAndLocation = 7310;  // "%1$@, %2$@"

const double kMetresPerMapUnit = 40075016.68557844 / 4294967296.0;

const wchar_t kNameValue[] = L"Name";
const wchar_t kLocationValue[] = L"LocationName";
const wchar_t kProductValue[] = L"Product";

// Absence is the error here, not emptiness: a result stored with an empty location still passes
// this check.
std::wstring RequiredText(const win::RegKey_t& key, const wchar_t* name) {
  if (!key.HasValue(name)) throw InvalidResult_t(__FILE__, __LINE__);
  return key.GetStringValue(name);
}

// The terrain's height at the position from the product's elevation data.
glo::Optional_t<double> ElevationOf(const geo::Position_t& position, std::uint32_t productKey,
                                    const mpl::MapFactory_t& factory) {
  // An unknown product gives an unset height, which CreateWaypoint takes as the cue to try another
  // product.
  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  if (!products.HasProduct(productKey)) return {};
  map::MapCache_t cache(factory, 1);
  return map::GetElevationAt(position, products.Find(productKey), cache);
}

}  // namespace

double MapUnitsToMetres(double units) { return units * kMetresPerMapUnit; }

// ---- registry values

void WriteKind(const win::RegKey_t& key, ResultKind_t kind) { WriteBinary32(key, L"IntfType", kind); }

void WriteBinary32(const win::RegKey_t& key, const std::wstring& name, std::int32_t value) {
  key.SetValue(name, win::kRegBinary, &value, sizeof value);
}

// The presence test comes first because 0 is a valid stored value and could not be told from a
// missing one afterwards.
std::int32_t ReadBinary32(const win::RegKey_t& key, const std::wstring& name) {
  if (!key.HasValue(name)) throw InvalidResult_t(__FILE__, __LINE__);
  std::int32_t value = 0;
  key.GetValue(name, win::kRegBinary, &value, sizeof value);
  return value;
}

void WriteDword(const win::RegKey_t& key, const std::wstring& name, std::uint32_t value) {
  key.SetValue(name, win::kRegDword, &value, sizeof value);
}

std::uint32_t ReadDword(const win::RegKey_t& key, const std::wstring& name) {
  if (!key.HasValue(name)) throw InvalidResult_t(__FILE__, __LINE__);
  std::uint32_t value = 0;
  key.GetValue(name, win::kRegDword, &value, sizeof value);
  return value;
}

// Latitude and longitude go out as two separate binary values; the altitude is not stored, so
// ReadPosition builds its position from these two alone.
void WritePosition(const win::RegKey_t& key, const geo::Position_t& position) {
  WriteBinary32(key, L"PosLat", position.GetLatitude());
  WriteBinary32(key, L"PosLon", position.GetLongitude());
}

geo::Position_t ReadPosition(const win::RegKey_t& key) {
  const std::int32_t latitude = ReadBinary32(key, L"PosLat");
  const std::int32_t longitude = ReadBinary32(key, L"PosLon");
  return geo::Position_t(latitude, longitude);
}

// Translates the directory's own map number into a product key and map ID, and returns both. The
// factory stays switched to the found product afterwards, so a caller that needs its former
// product back must hold a MapFactoryGuard_t around the call.
DirectoryMap_t OpenDirectoryMap(const mpl::MapDirectory_t& directory, std::uint32_t mapNumber,
                                mpl::MapFactory_t& factory, mpl::Map_t& map) {
  const mpl::MapInFamily_t found = mpl::FindMapInFamily(directory.GetFamily(), directory.GetMapId(mapNumber));
  factory.SetProduct(found.productKey);
  factory.OpenMap(map, found.mapId, glo::Optional_t<std::uint32_t>(found.mapId), std::wstring());
  return {found.productKey, found.mapId};
}

// ---- stack values

void PushPosition(thr::Stack_t& stack, const geo::Position_t& position) {
  // The altitude is optional, so a flag goes on top of the stack to tell PopPosition whether a
  // double lies beneath it. Without an altitude three values are pushed (latitude, longitude, 0),
  // with one four (latitude, longitude, altitude, 1).
  stack.PushValue(position.GetLatitude());
  stack.PushValue(position.GetLongitude());
  const bool hasAltitude = position.GetAltitude().IsSet();
  if (hasAltitude) stack.PushValue(position.GetAltitude().Get());
  stack.PushValue(static_cast<std::uint8_t>(hasAltitude ? 1 : 0));
}

geo::Position_t PopPosition(thr::Stack_t& stack) {
  const bool hasAltitude = stack.PopValue<std::uint8_t>(__FILE__, __LINE__) != 0;
  glo::Optional_t<double> altitude;
  if (hasAltitude) altitude = stack.PopValue<double>(__FILE__, __LINE__);
  // Longitude comes off before latitude, as it was pushed after it. Both are 32-bit integers, so
  // swapping these lines would exchange them without any type mismatch.
  const auto longitude = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  const auto latitude = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  return geo::Position_t(latitude, longitude, altitude);
}

// ---- the common part

MapResult_t::MapResult_t(const win::RegKey_t& key) {
  // Only name, location and product are read back. A result whose product is no longer in the
  // product directory is rejected here, so later code can rely on the product having been known at
  // loading.
  name = RequiredText(key, kNameValue);
  location = RequiredText(key, kLocationValue);
  productId = ReadDword(key, kProductValue);
  if (!tdb::ProductDir_t::Instance().HasProduct(productId)) throw InvalidResult_t(__FILE__, __LINE__);
}

void MapResult_t::SaveCommon(const win::RegKey_t& key) const {
  key.SetStringValue(kNameValue, name);
  key.SetStringValue(kLocationValue, location);
  WriteDword(key, kProductValue, productId);
}

namespace {

// The recent finds keep no region or country: a result read back has none,
// and is still the place it was stored as.
bool SameOrUnknown(const std::wstring& a, const std::wstring& b) { return a.empty() || b.empty() || a == b; }

}  // namespace

bool MapResult_t::IsEqualBase(const ResultIntf_t& other) const {
  // The pointer form of dynamic_cast gives null for a result of another family, which then
  // compares unequal instead of throwing.
  const auto* map = dynamic_cast<const MapResult_t*>(&other);
  // An empty region or country matches any other, so a stored result with no region equals both
  // one in "Bavaria" and one in "Tyrol", although those two differ. Equality is therefore not
  // transitive and cannot serve as a key for hashing or grouping.
  return map != nullptr && name == map->name && location == map->location && SameOrUnknown(region, map->region) &&
         SameOrUnknown(country, map->country) && productId == map->productId;
}

// The details are a stored copy, so a later change to name, street, location or phone number shows
// up in them only after another call.
void MapResult_t::JoinDetails() { details = JoinLines(name, street, location, phoneNumber); }

void MapResult_t::Render(ResultRenderIntf_t& renderer) const { renderer.ShowText(*this, GetPosition(), GetName()); }

// The base has no properties to show; a result kind that offers them must override this, as
// arriving here fails the assertion.
void MapResult_t::ShowProperties() const { glo::Assert(false, __FILE__, __LINE__); }

std::wstring MapResult_t::GetDisplayName() const {
  if (GetLocationText().empty()) return GetName();
  return win::ResourceString_t(kNameAndLocation, __FILE__, __LINE__)
      .FormatArgs({GetName(), GetLocationText()}, __FILE__, __LINE__);
}

gdi::ImageList_t& MapResult_t::GetImageList() const { return map::ImageListCache_t::Instance().GetThreadImageList(); }

// Names sort by the rules of this result's own product, so the factory is switched to it before
// the sort descriptor and code page are read. The guard is declared after the factory and thus
// ends first, while the factory it restores still exists.
bool MapResult_t::IsLess(const ResultIntf_t& other) const {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  factory.SetProduct(productId);
  const mpl::SortedStringLess_t less{factory.GetSortDescriptor(), *factory.GetSortCodePage()};
  return less(GetName(), other.GetName());
}

// A single point has no extent, so both latitudes and both longitudes coincide and the box has
// zero height and width. Code that scales a view to it must allow for that.
geo::Box_t MapResult_t::GetBounds() const {
  const geo::Position_t at = GetPosition();
  return geo::Box_t(at.GetLatitude(), at.GetLatitude(), at.GetLongitude(), at.GetLongitude());
}

int MapResult_t::GetMapImageIndex() const { return map::LookupPointStyle(GetType(), GetSubtype()); }

// The order here is a contract with PopFromStack: a field added or moved in one must be added or
// moved in the other at the mirrored place. Most neighbours are strings, so a slip would mix up
// texts without a type mismatch.
void MapResult_t::PushToStack(thr::Stack_t& stack) const {
  stack.PushWideString(name);
  stack.PushWideString(city);
  stack.PushWideString(location);
  stack.PushWideString(region);
  stack.PushWideString(country);
  stack.PushValue(productId);
  stack.PushWideString(street);
  stack.PushWideString(postalCode);
  stack.PushWideString(phoneNumber);
  stack.PushValue(distance);
  stack.PushWideString(details);
  // The flag lies above the value so that it is popped first and decides whether a depth follows.
  if (depth.IsSet()) stack.PushValue(depth.Get());
  stack.PushValue(static_cast<std::uint8_t>(depth.IsSet() ? 1 : 0));
}

void MapResult_t::PopFromStack(thr::Stack_t& stack) {
  // Clears a depth left from earlier use of this object, since a flag of 0 assigns nothing below.
  depth.Reset();
  if (stack.PopValue<std::uint8_t>(__FILE__, __LINE__) != 0) depth = stack.PopValue<double>(__FILE__, __LINE__);
  details = stack.PopWideString(__FILE__, __LINE__);
  distance = stack.PopValue<double>(__FILE__, __LINE__);
  phoneNumber = stack.PopWideString(__FILE__, __LINE__);
  postalCode = stack.PopWideString(__FILE__, __LINE__);
  street = stack.PopWideString(__FILE__, __LINE__);
  productId = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  country = stack.PopWideString(__FILE__, __LINE__);
  region = stack.PopWideString(__FILE__, __LINE__);
  location = stack.PopWideString(__FILE__, __LINE__);
  city = stack.PopWideString(__FILE__, __LINE__);
  name = stack.PopWideString(__FILE__, __LINE__);
  // Called last, once the fields hold the popped values.
  OnImagesChanged();
}

// Builds a waypoint from the result, stores it in the database and returns the key it was stored
// under. The factory must have its basemap open and be set to a product the product directory
// knows. With plain set, the key keeps the result's own type and the display mode is left alone.
vdb::WaypointId_t MapResult_t::CreateWaypoint(vdb::Database_t& database, mpl::MapFactory_t& factory,
                                              bool plain) const {
  vdb::WaypointId_t key(vdb::Name_t(GetName()), vdb::WaypointId_t::kUserWaypoint, std::wstring(), 0,
                        static_cast<std::uint32_t>(GetFeatureId()), std::vector<std::uint8_t>(8, 0xFF), GetType(),
                        vdb::WaypointId_t::kUnset);
  glo::Assert(factory.GetBaseMap().IsOpen(), __FILE__, __LINE__);
  const std::uint32_t basemapProduct = factory.GetProduct();
  glo::Assert(tdb::ProductDir_t::Instance().HasProduct(basemapProduct), __FILE__, __LINE__);

  geo::Position_t position = GetPosition();
  // The first try for a height uses the factory's current product; an altitude the position
  // already has is kept. If no height is found the altitude stays unset, and the later step tries
  // the result's own product.
  if (!position.GetAltitude().IsSet()) position.SetAltitude(ElevationOf(position, basemapProduct, factory));
  vdb::Waypoint_t waypoint(position);
  waypoint.SetComment(GetDetails());
  if (!GetPhoneNumber().empty()) waypoint.phoneNumbers.push_back(vdb::ContactInfo_t(GetPhoneNumber()));
  waypoint.streetAddress = GetStreet();
  waypoint.postalCode = GetPostalCode();
  waypoint.city = GetCity();
  waypoint.state = GetRegion();
  waypoint.country = GetCountry();

  const vdb::WaypointPreferences_t& preferences = vdb::WaypointPreferences_t::Instance();
  // When the user's defaults apply to every waypoint, their symbol takes precedence and the symbol
  // derived from the point type below is skipped.
  const bool useDefaults = preferences.choices.Get() == vdb::WaypointPreferences_t::kApplyToAll;
  if (!plain) {
    if (useDefaults) waypoint.symbol = preferences.symbol.Get();
    key.type = GetWaypointType();
    waypoint.displayMode = vdb::kDisplaySymbol;
  }
  // Type 0 has no point style to derive a symbol from, so the waypoint keeps the symbol it already
  // has.
  if (!useDefaults && GetType() != 0)
    waypoint.symbol =
        map::GetWaypointSymbolForPoint(GetType(), GetSubtype(), map::LookupPointStyle(GetType(), GetSubtype()));
  if (!waypoint.position.GetAltitude().IsSet())
    waypoint.position.SetAltitude(ElevationOf(waypoint.position, productId, factory));
  waypoint.depth = depth;

  // An existing name is made unique within this database, while an empty one leaves the naming to
  // the database. Either way this must come before the insertion, and callers should use the
  // returned key, as its name can differ from GetName().
  if (!key.GetName().IsEmpty())
    vdb::MakeUniqueWaypointId(key, vdb::DatabaseList_t{&database});
  else
    database.AssignNewWaypointName(key);
  database.InsertNewWaypoint(key, waypoint);
  return key;
}

// ---- places of their own

PlaceResult_t::PlaceResult_t(ResultKind_t kind, const win::RegKey_t& key)
    : MapResult_t(key), position(ReadPosition(key)), m_kind(kind) {}

// The kind is written for whoever reads the key: the constructor does not read it but takes it as
// an argument, so the caller must know the kind before building the result.
void PlaceResult_t::SaveToRegistry(const win::RegKey_t& key) const {
  SaveCommon(key);
  WriteKind(key, m_kind);
  WritePosition(key, position);
}

bool PlaceResult_t::IsEqual(const ResultIntf_t& other) const {
  // The exact type match must stay first, as it is what makes the static_cast on the next line
  // valid. It also keeps a derived result from equalling a plain PlaceResult_t with the same
  // contents.
  return typeid(other) == typeid(*this) && IsEqualBase(other) &&
         position == static_cast<const PlaceResult_t&>(other).position;
}

}  // namespace fnd
