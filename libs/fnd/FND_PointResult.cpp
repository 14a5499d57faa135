/*
 * Builds find results for points, cities and areas from a directory hit, a nearest hit, an area
 * already read, a city reference or a saved registry key. The point and area constructors open the
 * map, copy out name, position, type and texts, and keep the ids; later calls for an icon, an
 * outline or the property display reopen it from those ids. Map id 0 selects the basemap, which is
 * found by position. The icon index and an area's geometry are mutable caches that const getters
 * fill. Saving pairs with the key constructors and pushing with popping, so value names, order and
 * types must agree.
 */
#include "fnd/FND_PointResult.h"

#include <typeinfo>
#include <vector>

#include "fil/FIL_FileError.h"
#include "fnd/FND_LocationName.h"
#include "fnd/FND_MapFactoryGuard.h"
#include "fnd/FND_NearestHits.h"
#include "fnd/FND_ResultRenderIntf.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_NearestMap.h"
#include "map/features/MAP_PropertyRecords.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_CategoryTables.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_UnitConverterTable.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_NameSearch.h"
#include "thr/THR_Stack.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

constexpr unsigned kExitPrefix = 4516;  // "Exit "

// These are results of map::LookupPointCategory that need special handling: the city centre in the
// nearest-hit constructor, the others when a point's text is made.
constexpr std::uint32_t kCategoryExit = 22;
constexpr std::uint32_t kCategoryCityCentre = 24;
constexpr std::uint32_t kCategoryDepth = 28;
constexpr std::uint32_t kCategoryElevation = 29;
constexpr std::uint32_t kCategoryMarineHazard = 32;

constexpr std::uint32_t kMixedCase = 0x800;
constexpr std::uint8_t kDefaultResolution = 32;
constexpr std::uint8_t kDetailResolution = 24;

// Land-survey sections (type 147, subtypes 8 and 9) are named in capitals.
bool IsSurveySection(const mpl::Area_t& area) { return area.type == 147 && (area.subtype == 8 || area.subtype == 9); }

// In hex, 10 is 0x0A and 2058 is 0x80A, so the default is the first set of options plus
// kMixedCase, while 26 (0x1A) lacks that bit.
std::uint32_t LabelOptionsOf(std::uint32_t category, std::uint8_t subtype) {
  switch (category) {
    case kCategoryExit:
    case 17:
    case 18:
    case 34: return 10;
    case 35: return subtype == 1 ? 26 : 2058;
    default: return 2058;
  }
}

// A number the map labels in the unit of key 0, told in the user's unit.
std::wstring Remeasured(const std::wstring& text, const mat::UnitConverterIntf_t& from,
                        const mat::UnitConverterIntf_t& to, int decimals) {
  try {
    // The base value links the two converters: a label of 100 read as feet is 30.48 metres, which
    // a user with metres sees as 30.5 when decimals is 1.
    const double base = from.ParseSmall(text);
    return to.FormatInSmallUnit(base, true, decimals) + L" " + to.GetSmallUnitName();
  } catch (const glo::InvalidInput_t&) {
    // The caller assigns this in place of the label, so a depth or elevation point whose label
    // does not parse ends up with an empty text.
    return {};
  }
}

// The table is built at the first call, which the language runs once even when threads race for
// it, and is shared from then on.
const mat::UnitConverterTable_t& ConverterTable() {
  static const mat::UnitConverterTable_t table;
  return table;
}

// The map of a result: the detail map of the id, or the basemap at the
// position (map id 0).
void OpenResultMap(mpl::MapFactory_t& factory, std::uint32_t productId, std::uint32_t mapId,
                   const geo::Position_t& at, mpl::Map_t& map) {
  // The product comes first because the calls below name just a map id or a position, not the
  // product they belong to.
  factory.SetProduct(productId);
  if (mapId != 0) {
    factory.OpenMap(map, mapId, glo::Optional_t<std::uint32_t>(mapId), std::wstring());
    return;
  }
  // This call takes no map to fill; the basemap stays with the factory and is fetched from it
  // afterwards. The position matters on this path alone.
  factory.OpenBaseMap(at, kDefaultResolution, std::wstring());
  map = factory.GetBaseMap();
}

// Looks the icon up in the image list of the calling thread, so an index may belong to that
// thread's list and not fit another's.
int PointImageIndexOf(const mpl::Map_t& map, const mpl::Point_t& point) {
  const map::MapFeatureRecords_t& records = map::MapFeatureRecords_t::Instance();
  const map::PointIconFacts_t facts =
      map::MakePointIconFacts(map, point, records.ReadPoint(map, point), records.GetProductCode(map));
  return map::GetPointImageIndex(facts, map::ImageListCache_t::Instance().GetThreadImageList());
}

// A plain coordinate pair, latitude first, in which GetOutline hands a polygon to geo::Region_t.
struct MapPoint_t {
  std::int32_t lat, lon;
};

}  // namespace

// Starts from the label, with a prefix for exits. Depth and elevation labels, taken as feet, are
// replaced entirely by the converted number and unit, whereas a marine hazard keeps its label and
// gets a measurement appended.
std::wstring MakePointDescription(const mpl::Map_t& map, const mpl::Point_t& point) {
  const std::uint32_t category = map::LookupPointCategory(map::GetPointCategoryTable(), point.type, point.subtype);
  std::wstring text;
  if (category == kCategoryExit) {
    // The resource is read at the first exit described and kept for the rest of the run.
    static const std::wstring exitPrefix = win::ResourceString_t(kExitPrefix, __FILE__, __LINE__).Get();
    text = exitPrefix;
  }
  text += map.GetPointLabel(point, LabelOptionsOf(category, point.subtype));
  const mat::Units_t& units = mat::GetUnitSettings();
  if (category == kCategoryDepth)
    text = Remeasured(text, ConverterTable().GetDepthConverter(mat::kFeetDepth), units.GetDepthConverter(), 1);
  else if (category == kCategoryElevation)
    text = Remeasured(text, ConverterTable().GetElevationConverter(mat::kFeetElevation), units.GetElevationConverter(),
                      0);
  // A hazard's record may carry its height (isolated dangers) or depth.
  if (category == kCategoryMarineHazard && point.marine.valueKind == 5) {
    // The record names the unit of its own value, so it is brought to metres before the user's
    // converter formats it.
    const double metres = mpl::MdbUnitsToMeters(point.marine.value, point.marine.secondUnit);
    // Subtypes 8 and 12 of type 0x104 count as heights and the rest as depths: 3 metres at subtype
    // 8 goes through the elevation converter, at subtype 9 through the depth converter.
    const bool height = point.type == 0x104 && (point.subtype == 8 || point.subtype == 12);
    const mat::UnitConverterIntf_t& to = height ? units.GetElevationConverter() : units.GetDepthConverter();
    text += L" - " + to.FormatInSmallUnit(metres, true, 1) + L" " + to.GetSmallUnitName();
  }
  return text;
}

// Opens the detail map of the same product at the position, collects its city points and picks the
// nearest one whose label equals the name. It uses a factory of its own, so the caller's map is
// left as it is.
geo::Position_t LocateCityPoint(const mpl::Map_t& map, const geo::Position_t& position, const std::wstring& name) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t detail;
  try {
    factory.SetProduct(map.GetProductKey());
    factory.OpenBaseMap(position, kDetailResolution, std::wstring());
    factory.OpenMapAt(detail, position, std::wstring(), kDetailResolution);
  } catch (const mpl::Exception_t&) {
    // Just the opening falls back like this; an exception from the search below reaches the
    // caller.
    return position;
  }
  mpl::Criteria_t criteria;
  criteria.resolution = kDetailResolution;
  // The whole detail map is searched, with no limit on distance, so a sole match counts even when
  // it lies far from the position.
  criteria.searchArea = detail.GetBounds();
  criteria.filter = mpl::GetCityPointFilter();
  // Names are compared by the product's sort order and the map's code page, not character by
  // character.
  const mpl::SortOrderEqual_t equal{factory.GetSortDescriptor(), detail.GetCodePage()};
  glo::Optional_t<geo::Position_t> nearest;
  double nearestDistance = 0.0;
  for (const mpl::Point_t& candidate : detail.FindPoints(criteria)) {
    // MdbCityResult_t reads its name with the same label option, so both sides of the comparison
    // are in the same form.
    if (!equal(detail.GetPointLabel(candidate, kMixedCase), name)) continue;
    const geo::Position_t at(candidate.position.GetLatitude(), candidate.position.GetLongitude());
    const double d = geo::GreatCircleDistance(position, at);
    // The first match is taken because nearest is unset, so the initial 0.0 is not compared. With
    // distances 500, 200 and 200 the second match wins, as a tie does not replace it.
    if (!nearest.IsSet() || d < nearestDistance) {
      nearest = at;
      nearestDistance = d;
    }
  }
  return nearest.IsSet() ? nearest.Get() : position;
}

// Adds half of one bound to the other half of the opposite one, in whole map units: north 10 and
// south 4 give 5 + 4 - 2 = 7.
geo::Position_t AreaCentre(const mpl::Area_t& area) {
  const MDB_rect_type& b = area.bounds;
  return geo::Position_t(b.north / 2 + b.south - b.south / 2, b.east / 2 + b.west - b.west / 2);
}

// ---- points

PointResult_t::PointResult_t(const mpl::FoundFeature_t& found, const mpl::MapDirectory_t& directory)
    : featureId(static_cast<std::int32_t>(found.record.object)) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t map;
  // The directory knows which map holds the feature. The ids it reports must be kept, since
  // OpenPoint finds the map by them later.
  const DirectoryMap_t opened = OpenDirectoryMap(directory, found.record.map, factory, map);
  productId = opened.productId;
  mapId = opened.mapId;
  const mpl::Point_t point = map.GetPoint(static_cast<std::uint32_t>(featureId));
  imageIndex = PointImageIndexOf(map, point);
  // Here the name is the plain label; the nearest-hit constructor uses MakePointDescription, with
  // its prefix and units, instead.
  name = map.GetPointLabel(point, 0x802);
  // Must run before GetLocationName below, because it fills the postal code passed there.
  ReadPoint(map, point);
  map::MapPropertyReads_t reads(map);
  city = GetCityName(directory, found.record);
  location = GetLocationName(directory, found.record, postalCode, reads.GetInfoFlagBit13());
  JoinDetails();
}

PointResult_t::PointResult_t(const NearestPointHit_t& hit)
    : mapId(hit.mapId), featureId(static_cast<std::int32_t>(hit.objectId)) {
  productId = hit.productId;
  distance = MapUnitsToMetres(hit.distance);
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t map;
  // OpenPoint relies on the product, map and feature ids set above. The point's own position is
  // not known yet, and the zero position given instead is looked at just for map id 0.
  const mpl::Point_t point = OpenPoint(factory, map, geo::Position_t(0, 0));
  imageIndex = PointImageIndexOf(map, point);
  name = MakePointDescription(map, point);
  std::wstring regionText, countryText;
  const std::uint32_t category = map::LookupPointCategory(map::GetPointCategoryTable(), point.type, point.subtype);
  // An info of -1 means that the point has no extended record to read a city from.
  if (category == kCategoryCityCentre && point.info != -1) {
    try {
      map::MapPropertyReads_t reads(map);
      const map::ExtendedPointInfo_t extended = reads.GetExtendedPointInfo(map::MakePropertyPoint(point), 0x804);
      if (extended.city > 0) {
        const mpl::CityInfo_t info = map.GetCityInfo(static_cast<std::uint32_t>(extended.city));
        // Label, region and country are tested separately because each may be missing (-1) without
        // the others.
        if (info.label != -1) city = map.GetLabelText(static_cast<std::uint32_t>(info.label), kMixedCase);
        if (info.region != -1) regionText = map.GetRegionLabel(static_cast<std::uint32_t>(info.region));
        if (info.country != -1) countryText = map.GetCountryLabel(static_cast<std::uint32_t>(info.country));
      }
    } catch (const mpl::MdbException_t&) {
      // The texts stay as far as they were read.
    }
  }
  // When the map lists a single region or country, that one is used. This stands after the try
  // block so that it also serves other categories and reads that failed; the sole entry has number
  // 1, not 0.
  if (regionText.empty() && map.GetRegionCount() == 1) regionText = map.GetRegionLabel(1);
  if (countryText.empty() && map.GetCountryCount() == 1) countryText = map.GetCountryLabel(1);
  region = regionText;
  country = countryText;
  // Replaces the position as a whole, so the altitude has to be set after it. It also fills the
  // postal code that FormatLocation needs.
  ReadPoint(map, point);
  depth = map.GetPointDepth(point);
  if (!position.GetAltitude().IsSet()) position.SetAltitude(map.GetPointElevation(point, map.GetPointLabel(point, 0)));
  map::MapPropertyReads_t reads(map);
  location = FormatLocation(city, region, country, postalCode, reads.GetInfoFlagBit13());
  JoinDetails();
}

// The base class reads the common values first, among them the product id that OpenPoint needs.
// Position, type and address parts are read afresh from the map, but the name is not. A failure to
// open the map leaves the constructor as an exception, which ReadEntry turns into an unreadable
// entry.
PointResult_t::PointResult_t(const win::RegKey_t& key, mpl::MapFactory_t& factory) : MapResult_t(key) {
  mapId = ReadDword(key, L"MapId");
  featureId = static_cast<std::int32_t>(ReadDword(key, L"FeatureId"));
  mpl::Map_t map;
  const mpl::Point_t point = OpenPoint(factory, map, geo::Position_t(0, 0));
  imageIndex = PointImageIndexOf(map, point);
  ReadPoint(map, point);
  JoinDetails();
}

// Product, map and feature ids must be set before this is called, as it takes them from the
// members.
mpl::Point_t PointResult_t::OpenPoint(mpl::MapFactory_t& factory, mpl::Map_t& map, const geo::Position_t& at) const {
  OpenResultMap(factory, productId, mapId, at, map);
  return map.GetPoint(static_cast<std::uint32_t>(featureId));
}

void PointResult_t::ReadPoint(const mpl::Map_t& map, const mpl::Point_t& point) {
  hasProperties = map::HasExtendedInfoFor(map::NrstFeature_t::kPoint, map, featureId);
  position = geo::Position_t(point.position.GetLatitude(), point.position.GetLongitude());
  // Type and subtype have to be in place before FillAddressParts, which builds its feature from
  // these members.
  type = point.type;
  subtype = point.subtype;
  FillAddressParts(map);
}

// Describes the point as a nearest feature tied to the open map and asks that for the texts. The
// members are cleared first so that a part the map does not give ends up empty instead of keeping
// an earlier value.
void PointResult_t::FillAddressParts(const mpl::Map_t& map) {
  map::NrstFeature_t feature;
  feature.kind = map::NrstFeature_t::kPoint;
  feature.type = type;
  feature.subtype = subtype;
  feature.featureIndex = featureId;
  feature.ref = map::NearestFeatureRef_t(featureId, glo::Optional_t<mpl::Map_t>(map), type, subtype);
  street.clear();
  postalCode.clear();
  phoneNumber.clear();
  if (feature.GetStreet().IsSet()) street = feature.GetStreet().Get();
  if (feature.GetPostalCode().IsSet()) postalCode = feature.GetPostalCode().Get();
  if (feature.GetPhoneNumber().IsSet()) phoneNumber = feature.GetPhoneNumber().Get();
}

// Besides the common values just the kind and the ids are written; the key constructor reads the
// rest from the map. A feature id of -1 is stored as 0xFFFFFFFF and becomes -1 again when cast
// back.
void PointResult_t::SaveToRegistry(const win::RegKey_t& key) const {
  SaveCommon(key);
  WriteKind(key, kPointResult);
  WriteDword(key, L"MapId", mapId);
  WriteDword(key, L"FeatureId", static_cast<std::uint32_t>(featureId));
}

void PointResult_t::Render(ResultRenderIntf_t& renderer) const {
  // GetListImageIndex may open the map here if the icon index is not cached.
  renderer.ShowSymbol(*this, position, static_cast<std::uint32_t>(GetListImageIndex()), GetName());
}

void PointResult_t::ShowProperties() const {
  try {
    mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
    const MapFactoryGuard_t guard(factory);
    mpl::Map_t map;
    const mpl::Point_t point = OpenPoint(factory, map, position);
    map::MapPropertyReads_t reads(map);
    map::ShowPointProperties(GetName(), map::MakePropertyPoint(point), reads);
  } catch (const fil::MediaUnavailable_t&) {
    // The map's medium is gone: nothing to show.
  }
}

bool PointResult_t::IsEqual(const ResultIntf_t& other) const {
  // The exact type is checked before the cast below, so a result of another class compares unequal
  // and is not read as a point.
  if (typeid(other) != typeid(*this) || !IsEqualBase(other)) return false;
  const auto& p = static_cast<const PointResult_t&>(other);
  return mapId == p.mapId && imageIndex == p.imageIndex && hasProperties == p.hasProperties &&
         position == p.position && featureId == p.featureId && subtype == p.subtype && type == p.type;
}

int PointResult_t::GetListImageIndex() const {
  // The value -1 marks an index not yet computed. The member is mutable so that this const getter
  // can keep the result and open the map once.
  if (imageIndex != -1) return imageIndex;
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t map;
  const mpl::Point_t point = OpenPoint(factory, map, position);
  imageIndex = PointImageIndexOf(map, point);
  return imageIndex;
}

// Index 288 is shared and stays; 289 and above are reset to -1, which makes the next
// GetListImageIndex compute them for its own thread.
void PointResult_t::OnImagesChanged() {
  if (imageIndex > kLastSharedImage) imageIndex = -1;
}

// Computes the index anew at each call and leaves the cached list index alone, so it suits
// whichever thread asks.
int PointResult_t::GetMapImageIndex() const {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t map;
  const mpl::Point_t point = OpenPoint(factory, map, position);
  return PointImageIndexOf(map, point);
}

// The base class goes first and the type last. PopFromStack must take the values off in exactly
// the reverse order, so a new member has to be added to both.
void PointResult_t::PushToStack(thr::Stack_t& stack) const {
  MapResult_t::PushToStack(stack);
  stack.PushValue(mapId);
  stack.PushValue(imageIndex);
  stack.PushValue(static_cast<std::uint8_t>(hasProperties ? 1 : 0));
  PushPosition(stack, position);
  stack.PushValue(featureId);
  stack.PushValue(subtype);
  stack.PushValue(type);
}

void PointResult_t::PopFromStack(thr::Stack_t& stack) {
  // The template arguments must match the types of the pushed members: 16 bits for the type, 8 for
  // the subtype, 32 for the feature id.
  type = stack.PopValue<std::uint16_t>(__FILE__, __LINE__);
  subtype = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  featureId = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  position = PopPosition(stack);
  hasProperties = stack.PopValue<std::uint8_t>(__FILE__, __LINE__) != 0;
  imageIndex = stack.PopValue<int>(__FILE__, __LINE__);
  mapId = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  MapResult_t::PopFromStack(stack);
}

// ---- cities of the map engine's list

MdbCityResult_t::MdbCityResult_t(const mpl::Map_t& map, std::uint32_t cityRef)
    : PlaceResult_t(kMdbCityResult, geo::Position_t()) {
  productId = map.GetProductKey();
  const mpl::CityInfo_t info = map.GetCityInfo(cityRef);
  if (info.label != -1) name = map.GetLabelText(static_cast<std::uint32_t>(info.label), kMixedCase);
  city = name;
  // Stays at the default position if the city has no point of its own, and the search below then
  // starts from there.
  geo::Position_t first;
  if (info.point != -1) {
    const mpl::Point_t point = map.GetPoint(static_cast<std::uint32_t>(info.point));
    first = geo::Position_t(point.position.GetLatitude(), point.position.GetLongitude());
  }
  // Needs both the name and the first position, so it follows them; the city's point on the detail
  // map gives the better position where there is one.
  position = LocateCityPoint(map, first, name);
  if (info.region != -1) region = map.GetRegionLabel(static_cast<std::uint32_t>(info.region));
  if (info.country != -1) country = map.GetCountryLabel(static_cast<std::uint32_t>(info.country));
  // The city is passed empty, so the location tells just region and country and does not repeat
  // the name.
  location = FormatLocation(std::wstring(), region, country, std::wstring(), false);
  JoinDetails();
}

MdbCityResult_t::MdbCityResult_t(const win::RegKey_t& key) : PlaceResult_t(kMdbCityResult, key) {}

// ---- areas

AreaResult_t::AreaResult_t(const mpl::FoundFeature_t& found, const mpl::MapDirectory_t& directory)
    : featureId(static_cast<std::int32_t>(found.record.object)) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t map;
  const DirectoryMap_t opened = OpenDirectoryMap(directory, found.record.map, factory, map);
  productId = opened.productId;
  mapId = opened.mapId;
  // TakeArea works on this member, so it must be read first.
  area = map.GetArea(static_cast<std::uint32_t>(featureId));
  // Set before TakeArea because that ends by joining the details.
  location = GetLocationName(directory, found.record, std::wstring(), false);
  TakeArea(map, false);
}

AreaResult_t::AreaResult_t(const NearestAreaHit_t& hit)
    : mapId(hit.mapId), featureId(static_cast<std::int32_t>(hit.areaId)) {
  productId = hit.productId;
  distance = MapUnitsToMetres(hit.distance);
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t map;
  OpenMap(factory, map, geo::Position_t(0, 0));
  area = map.GetArea(static_cast<std::uint32_t>(featureId));
  TakeArea(map, true);
}

AreaResult_t::AreaResult_t(const mpl::Area_t& found, std::uint32_t product, std::uint32_t map)
    : mapId(map), featureId(static_cast<std::int32_t>(found.id)), area(found) {
  productId = product;
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t open;
  // The position member is still unset here, so the centre comes from the area passed in. That
  // area is already copied, outline included, and is not read again.
  OpenMap(factory, open, AreaCentre(found));
  TakeArea(open, true);
}

AreaResult_t::AreaResult_t(const win::RegKey_t& key) : MapResult_t(key) {
  mapId = ReadDword(key, L"MapId");
  featureId = static_cast<std::int32_t>(ReadDword(key, L"FeatureId"));
  // TakeArea overwrites the name with the map's label, so the saved name is put aside and restored
  // afterwards. The details are then joined once more with the restored name in place.
  const std::wstring stored = name;
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t map;
  OpenMap(factory, map, geo::Position_t(0, 0));
  area = map.GetArea(static_cast<std::uint32_t>(featureId));
  TakeArea(map, false);
  name = stored;
  JoinDetails();
}

void AreaResult_t::OpenMap(mpl::MapFactory_t& factory, mpl::Map_t& map, const geo::Position_t& at) const {
  OpenResultMap(factory, productId, mapId, at, map);
}

// Expects the area member to be filled and derives the other members from it. The id members are
// left to the constructors.
void AreaResult_t::TakeArea(const mpl::Map_t& map, bool upperCaseSections) {
  name = map.GetAreaLabel(area, kMixedCase);
  if (upperCaseSections && IsSurveySection(area)) name = glo::ToUpper(name, win::GetUserLocale());
  // The reader takes a map that is not const, hence the cast.
  map::MapPropertyReads_t reads(const_cast<mpl::Map_t&>(map));
  hasProperties = map::HasAreaProperties(map::MakePropertyFeature(area), reads);
  position = AreaCentre(area);
  type = area.type;
  subtype = area.subtype;
  JoinDetails();
}

// An empty polygon means that the geometry is not loaded, as after PopFromStack, and makes this
// read the area again by its ids. The reference is to the cached member, so it shows later changes
// to this result.
const mpl::Area_t& AreaResult_t::GetArea() const {
  if (area.polygon.empty()) {
    mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
    const MapFactoryGuard_t guard(factory);
    mpl::Map_t map;
    OpenMap(factory, map, position);
    area = map.GetArea(static_cast<std::uint32_t>(featureId));
  }
  return area;
}

geo::Region_t AreaResult_t::GetOutline() const {
  std::vector<MapPoint_t> points;
  for (const geo::Position_t& p : GetArea().polygon) points.push_back({p.GetLatitude(), p.GetLongitude()});
  // Without an outline the region is made from the single point of the position, so it does not
  // get an empty list.
  if (points.empty()) points.push_back({position.GetLatitude(), position.GetLongitude()});
  return geo::Region_t(points);
}

// Goes through GetArea, so it may open the map; the box takes its sides in the order north, south,
// east, west.
geo::Box_t AreaResult_t::GetBounds() const {
  const MDB_rect_type& b = GetArea().bounds;
  return geo::Box_t(b.north, b.south, b.east, b.west);
}

void AreaResult_t::SaveToRegistry(const win::RegKey_t& key) const {
  SaveCommon(key);
  WriteKind(key, kAreaResult);
  WriteDword(key, L"MapId", mapId);
  WriteDword(key, L"FeatureId", static_cast<std::uint32_t>(featureId));
}

void AreaResult_t::Render(ResultRenderIntf_t& renderer) const { renderer.ShowMapArea(*this, GetArea()); }

void AreaResult_t::ShowProperties() const {
  try {
    mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
    const MapFactoryGuard_t guard(factory);
    mpl::Map_t map;
    OpenMap(factory, map, position);
    map::MapPropertyReads_t reads(map);
    // GetArea may open the map a second time, and being inside the try block it is covered by the
    // same handler.
    map::ShowAreaProperties(GetName(), map::MakePropertyFeature(GetArea()), reads, position);
  } catch (const fil::MediaUnavailable_t&) {
    // The map's medium is gone: nothing to show.
  }
}

bool AreaResult_t::IsEqual(const ResultIntf_t& other) const {
  if (typeid(other) != typeid(*this) || !IsEqualBase(other)) return false;
  const auto& a = static_cast<const AreaResult_t&>(other);
  // The geometry is left out, so a result whose outline is not loaded can equal one whose outline
  // is.
  return mapId == a.mapId && hasProperties == a.hasProperties && position == a.position &&
         featureId == a.featureId && subtype == a.subtype && type == a.type;
}

// The outline is not pushed, just the ids from which GetArea can read it again. The order is the
// reverse of PopFromStack.
void AreaResult_t::PushToStack(thr::Stack_t& stack) const {
  MapResult_t::PushToStack(stack);
  stack.PushValue(mapId);
  stack.PushValue(static_cast<std::uint8_t>(hasProperties ? 1 : 0));
  PushPosition(stack, position);
  stack.PushValue(featureId);
  stack.PushValue(subtype);
  stack.PushValue(type);
}

void AreaResult_t::PopFromStack(thr::Stack_t& stack) {
  type = stack.PopValue<std::uint16_t>(__FILE__, __LINE__);
  subtype = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  featureId = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  position = PopPosition(stack);
  hasProperties = stack.PopValue<std::uint8_t>(__FILE__, __LINE__) != 0;
  mapId = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  // Drops the geometry held before; otherwise GetArea would return the old outline for the new
  // ids.
  area = mpl::Area_t();
  MapResult_t::PopFromStack(stack);
}

}  // namespace fnd
