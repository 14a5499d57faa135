/*
 * Reads and writes product records and answers questions about one product from its record.
 * Reading checks each field as it comes and replaces the record only at the end, so a failed read
 * changes nothing. A product keeps its record by value, while its regions and its once-computed
 * latitude sit behind shared pointers that copies have in common. The latitude and the projection
 * angle draw on the registry; the bounds may need the open basemap's box from the caller.
 */
#include "tdb/TDB_Product.h"

#include <algorithm>
#include <mutex>

#include "tdb/TDB_Registry.h"

namespace tdb {

namespace {

// Any nonzero byte counts as set; writing the flag back gives 1.
bool ReadProductFlag(bin::istream& s, bool& flag) {
  std::uint8_t byte = 0;
  s >> byte;
  if (s.fail()) return false;
  flag = byte != 0;
  return true;
}

void WriteProductFlag(bin::ostream& s, bool flag) { s << std::uint8_t(flag ? 1 : 0); }

// The list order is the stream order, so callers must name the flags in the sequence Write uses.
// Reading stops at the first one missing.
bool ReadProductFlags(bin::istream& s, std::initializer_list<bool*> flags) {
  for (bool* f : flags) {
    if (!ReadProductFlag(s, *f)) return false;
  }
  return true;
}

// Empty text and absent text are the same in the record: both come back as unset.
bool ReadOptionalText(bin::istream& s, glo::Optional_t<std::wstring>& text) {
  std::wstring t;
  if (!impl::ReadUtf8(s, t)) return false;
  text = t.empty() ? glo::Optional_t<std::wstring>() : glo::Optional_t<std::wstring>(t);
  return true;
}

// Box coordinates take 2^31 units for 180 degrees, so 2^30 is 90 degrees.
constexpr double kSemicirclesPerDegree = 2147483648.0 / 180.0;

}  // namespace

bool ProductRecord_t::Read(bin::istream& s, const std::wstring& defaultBasemap) {
  ProductRecord_t r;
  s >> r.key;
  if (s.fail() || !impl::ReadUtf8(s, r.name)) return false;
  s >> r.version;
  if (s.fail() || !impl::ReadUtf8(s, r.folder) || !impl::ReadUtf8(s, r.basemap)) return false;
  s >> r.storageKind;
  if (s.fail() || r.storageKind > kCardMaxKind || !impl::ReadUtf8(s, r.diskLabel)) return false;
  if (!ReadProductFlags(s, {&r.cardProduct, &r.printDisabled})) return false;
  s >> r.productType;
  if (s.fail() || !ReadProductFlags(s, {&r.marine, &r.hasBasemap, &r.hasDetailMaps})) return false;
  s >> r.minimumDetailLevel;
  if (s.fail() || !ReadProductFlags(s, {&r.basemapAreas, &r.basemapLines, &r.basemapPoints, &r.keepBasemapVisible,
                                         &r.layered, &r.hasElevation, &r.hasCardCoverage, &r.selectorFlag}))
    return false;
  if (!impl::ReadBox(s, r.box) || !ReadProductFlag(s, r.boundsFromBasemap)) return false;
  bool present = false;
  if (!ReadProductFlag(s, present)) return false;
  if (present) {
    double latitude = 0;
    s >> latitude;
    // The range test is negated as a whole so that a NaN, which fails both comparisons, is refused
    // too.
    if (s.fail() || !(latitude >= -90 && latitude <= 90)) return false;
    r.referenceLatitude = latitude;
  }
  if (!ReadProductFlag(s, present)) return false;
  if (present) {
    ZoomRange_t range;
    s >> range.minimum >> range.maximum;
    if (s.fail()) return false;
    r.zoomRange = range;
  }
  if (!ReadProductFlags(s, {&r.routingCapable, &r.routingDisabled, &r.routingWithheld, &r.keepRoutingParameters}))
    return false;
  s >> r.nodeBits;
  if (s.fail() || !ReadProductFlags(s, {&r.hasMapsEntry, &r.mapsListedByDatabase, &r.notBelowCoarsestLevel}))
    return false;
  s >> r.style;
  if (s.fail() || !ReadOptionalText(s, r.typeFile)) return false;
  s >> r.codePage >> r.routingValue;
  if (s.fail() || !ReadProductFlag(s, present)) return false;
  if (present) {
    std::uint16_t value = 0;
    s >> value;
    if (s.fail()) return false;
    r.productValue = value;
  }
  s >> r.imageFormat >> r.dataDate;
  if (s.fail() || !ReadOptionalText(s, r.copyright.imageFolder)) return false;
  std::uint16_t count = 0;
  s >> count;
  // An entry is at least its flag, its text's terminator, its show flags and its width.
  if (s.fail() || !impl::CountFits(s, count, 7)) return false;
  // Sized only after the count has been held against the stream, at 1 + 1 + 1 + 4 = 7 bytes for
  // the smallest entry.
  r.copyright.entries.resize(count);
  for (Copyright_t::Entry_t& e : r.copyright.entries) {
    if (!ReadProductFlag(s, e.isImage) || !impl::ReadUtf8(s, e.text)) return false;
    s >> e.show >> e.widthInches;
    if (s.fail()) return false;
  }
  // Card products whose basemap is not on the card share one basemap.
  if ((r.storageKind == 3 || r.storageKind == 5) && r.basemap.empty()) r.basemap = defaultBasemap;
  *this = std::move(r);
  return true;
}

// The sequence has to match Read field for field, since nothing in the stream names a field. A
// default basemap filled in by Read is written out as if it had been stored.
void ProductRecord_t::Write(bin::ostream& s) const {
  s << key;
  impl::WriteUtf8(s, name);
  s << version;
  impl::WriteUtf8(s, folder);
  impl::WriteUtf8(s, basemap);
  s << storageKind;
  impl::WriteUtf8(s, diskLabel);
  for (bool f : {cardProduct, printDisabled}) WriteProductFlag(s, f);
  s << productType;
  for (bool f : {marine, hasBasemap, hasDetailMaps}) WriteProductFlag(s, f);
  s << minimumDetailLevel;
  for (bool f : {basemapAreas, basemapLines, basemapPoints, keepBasemapVisible, layered, hasElevation,
                 hasCardCoverage, selectorFlag})
    WriteProductFlag(s, f);
  impl::WriteBox(s, box);
  WriteProductFlag(s, boundsFromBasemap);
  // Optional numbers are a flag followed by the value; when unset, only the flag's 0 byte is
  // written and Read skips the value.
  WriteProductFlag(s, referenceLatitude.IsSet());
  if (referenceLatitude.IsSet()) s << referenceLatitude.Get();
  WriteProductFlag(s, zoomRange.IsSet());
  if (zoomRange.IsSet()) s << zoomRange.Get().minimum << zoomRange.Get().maximum;
  for (bool f : {routingCapable, routingDisabled, routingWithheld, keepRoutingParameters}) WriteProductFlag(s, f);
  s << nodeBits;
  for (bool f : {hasMapsEntry, mapsListedByDatabase, notBelowCoarsestLevel}) WriteProductFlag(s, f);
  s << style;
  impl::WriteUtf8(s, typeFile.IsSet() ? typeFile.Get() : std::wstring());
  s << codePage << routingValue;
  WriteProductFlag(s, productValue.IsSet());
  if (productValue.IsSet()) s << productValue.Get();
  s << imageFormat << dataDate;
  impl::WriteUtf8(s, copyright.imageFolder.IsSet() ? copyright.imageFolder.Get() : std::wstring());
  s << static_cast<std::uint16_t>(copyright.entries.size());
  for (const Copyright_t::Entry_t& e : copyright.entries) {
    WriteProductFlag(s, e.isImage);
    impl::WriteUtf8(s, e.text);
    s << e.show << e.widthInches;
  }
}

// What a product works out once per run, shared by its copies.
struct Product_t::Shared_t {
  // A once_flag cannot be copied, so it lives behind a shared pointer to keep Product_t copyable.
  std::once_flag latitudeOnce;
  double latitude = 35.0;
};

Product_t::Product_t(const ProductRecord_t& record, RegionDir_t regions)
    : m_record(record),
      m_regions(std::make_shared<const RegionDir_t>(std::move(regions))),
      m_shared(std::make_shared<Shared_t>()) {}

// The other fields keep the record's defaults: an empty box, no zoom range and no routing. The
// region directory is an empty one.
Product_t::Product_t(ProductId_t id, const std::wstring& name, std::uint16_t version, const std::wstring& dataPath)
    : m_regions(std::make_shared<const RegionDir_t>()), m_shared(std::make_shared<Shared_t>()) {
  m_record.key = id;
  m_record.name = name;
  m_record.version = version;
  m_record.folder = dataPath;
}

// Built on the first call and kept until the program ends, so references to it can be held.
const Product_t& Product_t::GetEmpty() {
  static const Product_t empty(0, L"No Map");
  return empty;
}

std::wstring Product_t::GetDiskLabel() const { return m_record.diskLabel.empty() ? L"No Map" : m_record.diskLabel; }

// The basemap's bounds matter only when the record asks for them; otherwise null is fine.
geo::Box_t Product_t::GetBounds(const geo::Box_t* basemapBounds) const {
  if (!m_record.boundsFromBasemap) return m_record.box;
  if (basemapBounds == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  return *basemapBounds;
}

// A box from 40 to 70 degrees north, lying between 175 and 40 degrees west, gives 40 + (55 - 40) /
// 2 = 47.5 in place of its centre, 55. The same box over Europe gives 55.
double ReferenceLatitudeOfBox(const geo::Box_t& box) {
  // A height of 2^29 units is 45 degrees; boxes that tall or taller, and empty ones, get the fixed
  // latitude.
  if (box.IsEmpty() || box.Height() >= (std::int64_t(1) << 29)) return 35.0;
  const double north = box.GetNorth() / kSemicirclesPerDegree;
  const double south = box.GetSouth() / kSemicirclesPerDegree;
  const double east = box.GetEast() / kSemicirclesPerDegree;
  const double west = box.GetWest() / kSemicirclesPerDegree;
  // Boxes over North America that reach into the far north would get a
  // latitude too high for most of their land: aim halfway to 55 degrees.
  if (north > 55 && south < 55 && east < -40 && west > -175) return south + (55 - south) / 2;
  return (north + south) / 2;
}

// The first call decides for this product and its copies, and later calls ignore their argument. A
// first call with null bounds on a product with no other source therefore fixes 35.0 for the run.
// Concurrent first callers wait for one result, and if the work throws, the next call tries again.
double Product_t::GetReferenceLatitude(const geo::Box_t* basemapBounds) const {
  std::call_once(m_shared->latitudeOnce, [&] {
    if (const auto stored = GetProjectionAngle(); stored.IsSet()) {
      m_shared->latitude = stored.Get();
    } else if (m_record.referenceLatitude.IsSet()) {
      m_shared->latitude = m_record.referenceLatitude.Get();
    } else if (!m_record.box.IsEmpty()) {
      m_shared->latitude = ReferenceLatitudeOfBox(m_record.box);
    } else {
      m_shared->latitude = basemapBounds != nullptr ? ReferenceLatitudeOfBox(*basemapBounds) : 35.0;
    }
  });
  return m_shared->latitude;
}

glo::Optional_t<std::uint8_t> Product_t::GetProjectionAngle() const {
  return Registry_t::Instance().GetProjectionAngle(GetId());
}

// A latitude already worked out in this run does not follow the new angle.
void Product_t::SetProjectionAngle(const glo::Optional_t<std::uint8_t>& angle) const {
  Registry_t::Instance().SetProjectionAngle(GetId(), angle);
}

// Both sides must lie within the range, ends included. A product without a range is never in it.
bool Product_t::IsInZoomRange(const float rect[4]) const {
  if (!m_record.zoomRange.IsSet()) return false;
  const ZoomRange_t& r = m_record.zoomRange.Get();
  const float width = rect[2] - rect[0];
  const float height = rect[3] - rect[1];
  auto inside = [&r](float size) { return size >= static_cast<float>(r.minimum) && size <= static_cast<float>(r.maximum); };
  return inside(width) && inside(height);
}

// With a range of 100 to 200, a side from 0 to 300 shrinks to 50 to 250, and one from 40 to 60
// grows to 0 to 100. Without a range the rectangle is copied unchanged.
void Product_t::ClampToZoomRange(const float in[4], float out[4]) const {
  std::copy(in, in + 4, out);
  if (!m_record.zoomRange.IsSet()) return;
  const ZoomRange_t& r = m_record.zoomRange.Get();
  // Each side keeps its centre: it moves in (or out) by half the change.
  auto clampSide = [&r](float& low, float& high) {
    const float size = high - low;
    // std::clamp needs its upper bound to be no lower than its lower one, and Read does not check
    // the order. With a minimum of 100 and a maximum of 50, both bounds become 100.
    const float clamped = std::clamp(size, static_cast<float>(r.minimum), static_cast<float>(std::max(r.minimum, r.maximum)));
    const float shift = (size - clamped) / 2;
    low += shift;
    high = low + clamped;
  };
  // Left pairs with right and top with bottom; the two sides are clamped independently, so the
  // proportions can change.
  clampSide(out[0], out[2]);
  clampSide(out[1], out[3]);
}

}  // namespace tdb
