// The nearest-feature record made from what the map-feature search found,
// and what it answers of its map: whether it has properties, its street,
// city, region, country, postal code and phone number, read once each (the
// country at every call), and its properties shown.

#include "glo/GLO_Exception.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_NearestRecords.h"
#include "mpl/MPL_Exception.h"

namespace map {

namespace {

constexpr const char* kNrstFeatureSource = "libs/map/MAP_NrstFeature";
// Label texts in their full form.
constexpr std::uint32_t kFullLabel = 2048;
// The extended record's read options.
constexpr std::uint32_t kExtendedOptions = 0x804;

// A line that names a street address is an address.
NrstFeature_t::Kind_t KindOfLine(const Nearest_t::NearestLine_t& line) {
  // A hit flagged as an address but without an address record stays a plain line. Code for
  // kAddressLine built this way can therefore count on nearestAddress being set.
  return line.isAddress && line.address.IsSet() ? NrstFeature_t::kAddressLine : NrstFeature_t::kLine;
}

// A value read once and kept.
template <class Read_t>
const glo::Optional_t<std::wstring>& Kept(glo::Optional_t<glo::Optional_t<std::wstring>>& cache, Read_t read) {
  // The outer optional tells whether the read was made, the inner one whether it gave a value. A
  // missing value is thus remembered too and not read again. The reference returned points into
  // the cache, so it is valid only as long as the record holding it.
  if (!cache.IsSet()) cache = read();
  return cache.Get();
}

}  // namespace

// Common start of the other factories. Type, subtype and index are copied out of the reference,
// while ref itself keeps the map that later reads need.
NrstFeature_t NrstFeature_t::OfReference(std::int32_t kind, const NearestFeatureRef_t& ref, const std::wstring& name) {
  NrstFeature_t feature;
  feature.kind = kind;
  feature.ref = ref;
  feature.type = ref.type;
  feature.subtype = ref.subtype;
  feature.featureIndex = ref.index;
  feature.label = name;
  return feature;
}

NrstFeature_t NrstFeature_t::OfIntersection(const Nearest_t::NearestIntersection_t& intersection) {
  // The label is joined afresh from the streets; the intersection's own name field is not used.
  NrstFeature_t feature = OfReference(kIntersection, intersection.ref, JoinIntersectionStreets(intersection.streets));
  // The reference belongs to the first crossing line, so its index must not pass for the
  // intersection's own. Only featureIndex is cleared; ref.index still names that line.
  feature.featureIndex = -1;
  feature.position = intersection.position;
  return feature;
}

NrstFeature_t NrstFeature_t::OfLine(const Nearest_t::NearestLine_t& line) {
  NrstFeature_t feature = OfReference(KindOfLine(line), line.ref, line.name);
  feature.elevation = line.elevation;
  feature.depth = line.depth;
  feature.position = line.position;
  if (feature.kind == kAddressLine) feature.nearestAddress = line.address;
  return feature;
}

NrstFeature_t NrstFeature_t::OfArea(const Nearest_t::NearestArea_t& area) {
  // An area result has no position, so the field stays unset and ShowProperties passes a default
  // one.
  NrstFeature_t feature = OfReference(kArea, area.ref, area.name);
  feature.elevation = area.elevation;
  feature.depth = area.depth;
  return feature;
}

// Lets the const queries work on a non-const map. The map must be set: callers check ref.map first
// or rely on HasProperties, which is false without one.
mpl::Map_t& NrstFeature_t::Map() const {
  glo::Assert(ref.map.IsSet(), kNrstFeatureSource, __LINE__);
  return const_cast<mpl::Map_t&>(ref.map.Get());
}

bool NrstFeature_t::HasProperties() const {
  if (!ref.map.IsSet()) return false;
  MapPropertyReads_t reads(Map());
  return HasProperties(reads);
}

bool NrstFeature_t::HasProperties(PropertyMapIntf_t& reads) const {
  if (!ref.map.IsSet()) return false;
  // The answer is worked out once from kind and ref and then kept, so a change to either after the
  // first call goes unnoticed.
  if (!m_cache.hasProperties.IsSet()) {
    const auto index = static_cast<std::uint32_t>(ref.index);
    switch (kind) {
      case kPoint: m_cache.hasProperties = HasPointProperties(MakePropertyPoint(Map().GetPoint(index)), reads); break;
      // An address line is decided from the record alone, with no read of the map.
      case kAddressLine: m_cache.hasProperties = nearestAddress.IsSet(); break;
      case kLine: m_cache.hasProperties = HasLineProperties(MakePropertyFeature(Map().GetLine(index)), reads); break;
      case kArea: m_cache.hasProperties = HasAreaProperties(MakePropertyFeature(Map().GetArea(index)), reads); break;
      default: m_cache.hasProperties = false; break;
    }
  }
  return m_cache.hasProperties.Get();
}

// Reads the extended record on first use and shares it among street, city, postal code and phone.
// It checks neither kind nor record number, so HasExtendedInfo must have passed those checks
// first.
const ExtendedPointInfo_t& NrstFeature_t::Extended(PropertyMapIntf_t& reads) const {
  if (!m_cache.extended.IsSet())
    m_cache.extended = reads.GetExtendedPointInfo(MakePropertyPoint(Map().GetPoint(static_cast<std::uint32_t>(ref.index))),
                                                  kExtendedOptions);
  return m_cache.extended.Get();
}

bool NrstFeature_t::HasExtendedInfo(PropertyMapIntf_t& reads) const {
  if (kind != kPoint) return false;
  if (!m_cache.hasExtendedInfo.IsSet()) {
    const PropertyPoint_t point = MakePropertyPoint(Map().GetPoint(static_cast<std::uint32_t>(ref.index)));
    // Special marine kinds and points without a record (-1) are sorted out before Extended is
    // called, since that call would read the record.
    bool has = !IsSpecialMarineKind(true, point.marine.kind) && point.extendedRecord != -1;
    if (has) {
      const std::uint8_t status = Extended(reads).kind;
      // Only the record kinds 0 and 2 count; any other leaves the point without street, city,
      // postal code and phone.
      has = status == 0 || status == 2;
    }
    m_cache.hasExtendedInfo = has;
  }
  return m_cache.hasExtendedInfo.Get();
}

// The root of city, region and country. An address line takes the city of its chosen side, a point
// that of its extended record; plain lines, areas and intersections give -1, which callers must
// test before the cast to unsigned.
std::int32_t NrstFeature_t::CityIndex(PropertyMapIntf_t& reads) const {
  if (!HasProperties(reads)) return -1;
  if (kind == kAddressLine) return nearestAddress.Get().city;
  return HasExtendedInfo(reads) ? Extended(reads).city : -1;
}

const glo::Optional_t<std::wstring>& NrstFeature_t::GetStreet(PropertyMapIntf_t& reads) const {
  return Kept(m_cache.street, [&]() -> glo::Optional_t<std::wstring> {
    if (!HasProperties(reads)) return {};
    // For an address line the label is already the line's name, so no map read is needed.
    if (kind == kAddressLine) return label;
    if (HasExtendedInfo(reads)) return Extended(reads).street;
    return {};
  });
}

const glo::Optional_t<std::wstring>& NrstFeature_t::GetCity(PropertyMapIntf_t& reads) const {
  return Kept(m_cache.city, [&]() -> glo::Optional_t<std::wstring> {
    const std::int32_t city = CityIndex(reads);
    if (city == -1) return {};
    const mpl::CityInfo_t info = reads.GetCityInfo(static_cast<std::uint32_t>(city));
    // A city record can exist without a label; the answer is then unset rather than an empty text.
    if (info.label == -1) return {};
    return reads.GetLabelText(static_cast<std::uint32_t>(info.label), kFullLabel);
  });
}

const glo::Optional_t<std::wstring>& NrstFeature_t::GetRegion(PropertyMapIntf_t& reads) const {
  return Kept(m_cache.region, [&]() -> glo::Optional_t<std::wstring> {
    const std::int32_t city = CityIndex(reads);
    if (city == -1) return {};
    const mpl::CityInfo_t info = reads.GetCityInfo(static_cast<std::uint32_t>(city));
    if (info.region == -1) return {};
    return reads.GetLabelName(static_cast<std::uint32_t>(info.region));
  });
}

// Returns by value because there is no cache slot to refer to. The city record is read anew,
// though the property checks behind CityIndex are still kept.
glo::Optional_t<std::wstring> NrstFeature_t::GetCountry(PropertyMapIntf_t& reads) const {
  const std::int32_t city = CityIndex(reads);
  if (city == -1) return {};
  const mpl::CityInfo_t info = reads.GetCityInfo(static_cast<std::uint32_t>(city));
  if (info.country == -1) return {};
  return reads.GetLabelName(static_cast<std::uint32_t>(info.country));
}

const glo::Optional_t<std::wstring>& NrstFeature_t::GetPostalCode(PropertyMapIntf_t& reads) const {
  return Kept(m_cache.postalCode, [&]() -> glo::Optional_t<std::wstring> {
    if (!HasProperties(reads)) return {};
    // Both sources give an id, not a text, and share -1 for none, so one lookup below serves
    // either.
    std::int32_t id = -1;
    if (kind == kAddressLine)
      id = nearestAddress.Get().postal;
    else if (HasExtendedInfo(reads))
      id = Extended(reads).postalCode;
    if (id == -1) return {};
    return reads.PostalCode(static_cast<std::uint32_t>(id));
  });
}

const glo::Optional_t<std::wstring>& NrstFeature_t::GetPhoneNumber(PropertyMapIntf_t& reads) const {
  return Kept(m_cache.phone, [&]() -> glo::Optional_t<std::wstring> {
    // HasExtendedInfo is false for everything but points, so address lines have no phone number
    // here.
    if (!HasProperties(reads) || !HasExtendedInfo(reads)) return {};
    return Extended(reads).secondText;
  });
}

// Without a map: what the record holds.
#define VD_NRST_QUERY(name, part)                                         \
  const glo::Optional_t<std::wstring>& NrstFeature_t::name() const {      \
    if (!ref.map.IsSet()) return address.part;                           \
    MapPropertyReads_t reads(Map());                                     \
    return name(reads);                                                  \
  }
// Each use defines the overload that takes no reader. The reader lives only for the call, but the
// reference returned stays good after it because it points into the record's cache or its address.
VD_NRST_QUERY(GetStreet, street)
VD_NRST_QUERY(GetCity, city)
VD_NRST_QUERY(GetPostalCode, postalCode)
VD_NRST_QUERY(GetPhoneNumber, phoneNumber)
#undef VD_NRST_QUERY

const glo::Optional_t<std::wstring>& NrstFeature_t::GetState() const {
  // Written out because the names differ: the state of the record's address corresponds to the
  // region read from the map.
  if (!ref.map.IsSet()) return address.state;
  MapPropertyReads_t reads(Map());
  return GetRegion(reads);
}

void NrstFeature_t::ShowProperties() const {
  // This check also guards what follows: once it passes, the map is set, so Map() does not assert,
  // and an address line had its nearestAddress.
  if (!HasProperties()) return;
  MapPropertyReads_t reads(Map());
  const auto index = static_cast<std::uint32_t>(ref.index);
  const geo::Position_t at = position.IsSet() ? position.Get() : geo::Position_t();
  switch (kind) {
    case kPoint: map::ShowPointProperties(label, MakePropertyPoint(Map().GetPoint(index)), reads); break;
    case kAddressLine: {
      // Only the city and postal ids of the chosen side are handed on; the last argument is an
      // empty record.
      AddressRecord_t record;
      record.city = nearestAddress.Get().city;
      record.postalCode = nearestAddress.Get().postal;
      map::ShowAddressProperties(label, record, reads, AddressRecord_t());
      break;
    }
    case kLine: map::ShowLineProperties(label, MakePropertyFeature(Map().GetLine(index)), reads, at); break;
    case kArea: map::ShowAreaProperties(label, MakePropertyFeature(Map().GetArea(index)), reads, at); break;
    // HasProperties answers false for every kind not listed, so this is reached only if kind was
    // changed after that answer was cached.
    default: throw glo::Assert_t(kNrstFeatureSource, 360);
  }
}

// Answers from a bare map and index, without a record and so without its cache: each call reads
// the map again. It works on a copy of the map because the one passed in is const.
bool HasExtendedInfoFor(int kind, const mpl::Map_t& map, std::int32_t index) {
  mpl::Map_t reading = map;
  try {
    switch (kind) {
      case NrstFeature_t::kPoint: {
        const PropertyPoint_t point = MakePropertyPoint(reading.GetPoint(static_cast<std::uint32_t>(index)));
        const std::uint8_t c = point.marine.kind;
        // These marine kinds settle the answer before the extended record is looked at. Kinds 2
        // and 3 count for points only: kind 2 gives true here but false for a line or an area.
        if (c == 2 || c == 3 || (c >= 6 && c <= 12)) return true;
        if (point.extendedRecord == -1) return false;
        MapPropertyReads_t reads(reading);
        // Takes record kinds 0 to 4, a wider range than the record's own HasExtendedInfo. A record
        // of kind 3 gives true here and false there, so the two are not interchangeable.
        return reads.GetExtendedPointInfo(point, kExtendedOptions).kind <= 4;
      }
      case NrstFeature_t::kLine: {
        const std::uint8_t c = MakePropertyFeature(reading.GetLine(static_cast<std::uint32_t>(index))).marine.kind;
        return c >= 6 && c <= 12;
      }
      case NrstFeature_t::kArea: {
        const std::uint8_t c = MakePropertyFeature(reading.GetArea(static_cast<std::uint32_t>(index))).marine.kind;
        return c >= 6 && c <= 12;
      }
      default: return false;
    }
  } catch (const mpl::MdbException_t&) {
    // A failed database read counts as no extended information; exceptions of other types still
    // reach the caller.
    return false;
  }
}

}  // namespace map
