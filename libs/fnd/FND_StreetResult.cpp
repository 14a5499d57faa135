/*
 * Turns address and crossing records of a map into results that carry their own texts. The
 * directory constructors open the record's map through a private factory, word the name and
 * location while it is open, and keep just those texts, the position and the product id. The free
 * functions do the wording, with label text from the map and sentence patterns from string
 * resources. The same results can also be rebuilt from a registry key, and a street result can
 * travel over a thread stack, where push and pop must mirror each other.
 */
#include "fnd/FND_StreetResult.h"
#include "mpl/MDB_pub_jpn.h"
#include "mpl/MDB_pub_mdr.h"

#include <utility>
#include <vector>

#include "fnd/FND_LocationName.h"
#include "fnd/FND_MapFactoryGuard.h"
#include "fnd/FND_Result.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MapFactory.h"
#include "thr/THR_Stack.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

constexpr unsigned kDirectionFirst = 4503;       // "ONE WAY", then N ... NW
constexpr unsigned kStreetWithDirection = 6152;  // "%1$@ (%2$@)"
constexpr unsigned kIntersectionName = 7308;     // "%1$@ & %2$@"
constexpr unsigned kLocationAndName = 7310;      // "%1$@, %2$@", location first

constexpr std::uint32_t kStreetLabelOptions = 0x86C;
constexpr std::uint32_t kMixedCaseLabel = 0x800;

std::wstring Format(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

// The street's text with its direction, when the code names one.
std::wstring StreetWithDirection(const mpl::Map_t& map, std::int32_t label, std::uint8_t direction) {
  // A negative label is no label and must not reach GetLabelText, where the cast would turn it
  // into a huge index.
  const std::wstring text = label < 0 ? std::wstring() : map.GetLabelText(static_cast<std::uint32_t>(label),
                                                                          kStreetLabelOptions);
  const auto& names = GetDirectionNames();
  // A code outside 1 to 9, such as 0, is not in the table and leaves the street's text bare,
  // without empty brackets.
  const auto found = names.find(direction);
  return found == names.end() ? text : Format(kStreetWithDirection, {text, found->second});
}

}  // namespace

const std::map<int, std::wstring>& GetDirectionNames() {
  // Filled on the first call and shared from then on, so the returned reference stays valid until
  // the program ends.
  static const std::map<int, std::wstring> names = [] {
    std::map<int, std::wstring> table;
    // The strings must keep consecutive ids in code order: code 1 reads 4503 and code 9 reads
    // 4511.
    for (int code = 1; code <= 9; ++code)
      table[code] = win::ResourceString_t(kDirectionFirst + code - 1, __FILE__, __LINE__).Get();
    return table;
  }();
  return names;
}

std::wstring MakeIntersectionName(const MDB_mdr_iinfo_type& record, const mpl::Map_t& map) {
  const MDB_isect_type& crossing = record.crossing;
  // Each label goes with the direction at the same index. A street without a label still takes its
  // side of the ampersand, as an empty text.
  return Format(kIntersectionName, {StreetWithDirection(map, crossing.labels[0], crossing.directions[0]),
                                    StreetWithDirection(map, crossing.labels[1], crossing.directions[1])});
}

std::wstring MakeAddressName(const MDB_addr_match_type& address, const mpl::Map_t& map) {
  const std::wstring street =
      address.label < 0 ? std::wstring()
                        : map.GetLabelText(static_cast<std::uint32_t>(address.label), kStreetLabelOptions);
  // A house number of 0 means the record has none, so the street stands alone and the map's
  // address form is not applied.
  if (address.found == 0) return street;
  return map.FormatStreetAddress(address.found, address.form, street);
}

RecordLocation_t GetRecordLocation(const mpl::Map_t& map, std::int32_t city, std::uint32_t region,
                                   std::uint32_t country) {
  RecordLocation_t place;
  std::wstring regionText, countryText;
  // Zero and negative city numbers both mean no city; the city text then stays empty and the
  // record's own region and country are used.
  if (city <= 0) {
    // Indexes beyond the map's tables give nothing.
    regionText = map.GetRegionLabel(region);
    countryText = map.GetCountryLabel(country);
    // Region and country numbers count from 1, so 1 is the sole entry of a one-entry table. With
    // two or more entries the choice would be a guess, and the text stays empty.
    if (regionText.empty() && map.GetRegionCount() == 1) regionText = map.GetRegionLabel(1);
    if (countryText.empty() && map.GetCountryCount() == 1) countryText = map.GetCountryLabel(1);
  } else {
    const mpl::CityInfo_t info = map.GetCityInfo(static_cast<std::uint32_t>(city));
    // Label 0 is a real label, so the test is for not negative, while region and country use 0 for
    // none and are tested for above 0.
    if (info.label >= 0) place.city = map.GetLabelText(static_cast<std::uint32_t>(info.label), kMixedCaseLabel);
    if (info.region > 0) regionText = map.GetRegionLabel(static_cast<std::uint32_t>(info.region));
    if (info.country > 0) countryText = map.GetCountryLabel(static_cast<std::uint32_t>(info.country));
  }
  place.location = FormatLocation(place.city, regionText, countryText, std::wstring(), false);
  return place;
}

std::wstring LocationFirstName(const std::wstring& location, const std::wstring& name) {
  // Without this the pattern would put a bare ", " before the name.
  if (location.empty()) return name;
  return Format(kLocationAndName, {location, name});
}

// ---- streets

StreetResult_t::StreetResult_t(const MDB_mdr_ainfo_type& record, const mpl::MapDirectory_t& directory,
                               double distanceUnits)
    : PlaceResult_t(kStreetResult, geo::Position_t(record.address.lat, record.address.lon)),
      orderValue(static_cast<std::int32_t>(record.address.score)),
      isAddress(true) {
  distance = MapUnitsToMetres(distanceUnits);
  // The order of these three locals matters: they are destroyed in reverse, so the map goes first,
  // then the guard, and the factory last. Whatever the result needs from the map has to be copied
  // into its members before the constructor ends.
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t map;
  productId = OpenDirectoryMap(directory, record.map, factory, map).productId;
  name = MakeAddressName(record.address, map);
  RecordLocation_t place = GetRecordLocation(map, record.address.city, record.address.region, record.address.country);
  city = std::move(place.city);
  location = std::move(place.location);
  JoinDetails();
}

StreetResult_t::StreetResult_t(const MDB_mdr_iinfo_type& record, const mpl::MapDirectory_t& directory)
    : PlaceResult_t(kStreetResult, geo::Position_t(record.crossing.lat, record.crossing.lon)),
      orderValue(record.crossing.score), isAddress(false) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  const MapFactoryGuard_t guard(factory);
  mpl::Map_t map;
  // Opening the map comes before the wording, because the record's label, city, region and country
  // numbers mean something only in the map that record.map names.
  productId = OpenDirectoryMap(directory, record.map, factory, map).productId;
  name = MakeIntersectionName(record, map);
  RecordLocation_t place =
      GetRecordLocation(map, record.crossing.city, record.crossing.region, record.crossing.country);
  city = std::move(place.city);
  location = std::move(place.location);
  JoinDetails();
}

StreetResult_t::StreetResult_t(const AddressTexts_t& texts)
    : PlaceResult_t(kStreetResult, texts.position), orderValue(0), isAddress(true) {
  // The texts are taken as they are and no map is opened. The order value is 0, so among
  // themselves such addresses are never less than one another.
  name = texts.name;
  location = texts.location;
  productId = texts.productId;
  JoinDetails();
}

StreetResult_t::StreetResult_t(const win::RegKey_t& key) : PlaceResult_t(kStreetResult, key) {
  // The flag is required: an entry without it is refused with InvalidResult_t instead of being
  // taken for an address. The order value is not part of the entry, so a result read back has 0.
  if (!key.HasValue(L"Address")) throw InvalidResult_t(__FILE__, __LINE__);
  std::uint8_t flag = 0;
  key.GetValue(L"Address", win::kRegBinary, &flag, 1);
  isAddress = flag != 0;
}

void StreetResult_t::SaveToRegistry(const win::RegKey_t& key) const {
  // The base part is written to the same key first; the constructor from a key reads both parts
  // back.
  PlaceResult_t::SaveToRegistry(key);
  const std::uint8_t flag = isAddress ? 1 : 0;
  key.SetValue(L"Address", win::kRegBinary, &flag, 1);
}

bool StreetResult_t::IsEqual(const ResultIntf_t& other) const {
  // This has to come first: the static_cast below is valid only if the base comparison has already
  // turned away results of another class.
  if (!PlaceResult_t::IsEqual(other)) return false;
  const auto& street = static_cast<const StreetResult_t&>(other);
  return orderValue == street.orderValue && isAddress == street.isAddress;
}

bool StreetResult_t::IsLess(const ResultIntf_t& other) const {
  // Lower order values sort first, but they compare only among street results; against any other
  // kind the general map result order applies.
  if (const auto* street = dynamic_cast<const StreetResult_t*>(&other)) return orderValue < street->orderValue;
  return MapResult_t::IsLess(other);
}

void StreetResult_t::PushToStack(thr::Stack_t& stack) const {
  // PopFromStack must take these off in exactly the reverse order and with the same types: flag,
  // order value, position, then the base part. A field added here needs its pop at the mirrored
  // place there.
  MapResult_t::PushToStack(stack);
  PushPosition(stack, position);
  stack.PushValue(orderValue);
  stack.PushValue(static_cast<std::uint8_t>(isAddress ? 1 : 0));
}

void StreetResult_t::PopFromStack(thr::Stack_t& stack) {
  // The flag was pushed last as one byte, so it comes off first as one byte.
  isAddress = stack.PopValue<std::uint8_t>(__FILE__, __LINE__) != 0;
  orderValue = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  position = PopPosition(stack);
  MapResult_t::PopFromStack(stack);
}

// ---- addresses by levels

LevelAddressResult_t::LevelAddressResult_t(const mpl::Map_t& map, const std::wstring& nameText,
                                           const geo::Position_t& at, const std::wstring& locationText)
    : PlaceResult_t(kLevelAddressResult, at) {
  productId = map.GetProductKey();
  name = nameText;
  location = locationText;
  // The details are the location alone, set directly instead of through JoinDetails.
  details = locationText;
}

LevelAddressResult_t::LevelAddressResult_t(const win::RegKey_t& key) : PlaceResult_t(kLevelAddressResult, key) {}

std::wstring LevelAddressResult_t::GetDisplayName() const { return LocationFirstName(GetLocationText(), GetName()); }

// ---- Japanese addresses

std::wstring JpnAddressLocation(const std::wstring& prefecture, const std::wstring& cityText) {
  std::wstring text = prefecture;
  // The separator depends on what is already there: "A" and "B" give "A, B, ", an empty prefecture
  // with "B" gives "B, ", and two empty texts give an empty text.
  if (!cityText.empty()) text += (text.empty() ? L"" : L", ") + cityText;
  if (!text.empty()) text += L", ";
  return text;
}

namespace {

std::wstring JpnLabel(const mpl::Map_t& map, std::int32_t label, std::uint32_t options) {
  // Here just -1 stands for no label; any other value is passed on to the map.
  return label == -1 ? std::wstring() : map.GetLabelText(static_cast<std::uint32_t>(label), options);
}

// The housing area's name and position.
std::pair<std::wstring, geo::Position_t> JpnHousingArea(const mpl::Map_t& map, std::uint32_t n) {
  const MDB_jpn_housing_area_type area = map.GetJpnAddress(n);
  return {JpnLabel(map, area.label, kMixedCaseLabel), geo::Position_t(area.lat, area.lon)};
}

}  // namespace

// Delegates to the constructor from texts, so both ways share one wording of the location. The
// housing area is looked up twice, once for its name and once for its position, as an initializer
// list has no local to hold the pair.
JpnAddressResult_t::JpnAddressResult_t(const mpl::Map_t& map, const JpnAddressRef_t& ref)
    : JpnAddressResult_t(map.GetProductKey(), JpnHousingArea(map, ref.address).first,
                         JpnHousingArea(map, ref.address).second,
                         JpnLabel(map, map.GetJpnPrefecture(ref.prefecture).label, 0x10),
                         JpnLabel(map, map.GetJpnCity(ref.city).label, 0x10)) {}

JpnAddressResult_t::JpnAddressResult_t(std::uint32_t product, const std::wstring& nameText, const geo::Position_t& at,
                                       const std::wstring& prefecture, const std::wstring& cityText)
    : PlaceResult_t(kJpnAddressResult, at) {
  productId = product;
  name = nameText;
  // Prefecture and city are kept only as this joined text; the separate city member is not set
  // here.
  location = JpnAddressLocation(prefecture, cityText);
  JoinDetails();
}

JpnAddressResult_t::JpnAddressResult_t(const win::RegKey_t& key) : PlaceResult_t(kJpnAddressResult, key) {}

std::wstring JpnAddressResult_t::GetDisplayName() const { return LocationFirstName(GetLocationText(), GetName()); }

}  // namespace fnd
