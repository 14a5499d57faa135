/*
 * Turns what the nearest-feature search returns into results sorted in five categories, and those
 * results into the flat records the window uses. FindNearest drives the first half: it builds a
 * search from the map list, runs it by constructing its results, converts each record with the
 * matching ToNearestFeatureResult overload and files it with Add. ToNrstFeatures does the second
 * half by walking the categories in enum order, so the enum values decide the order of the final
 * list. FindNearest adds to the caller's collection without emptying it first.
 */
#include "map/features/MAP_NearestFeatureResults.h"

#include "glo/GLO_Exception.h"
#include "map/style/MAP_FeatureTypeSets.h"

namespace map {

namespace {

constexpr const char* kResultsSource = "libs/map/MAP_NearestFeatureResults";

// Range check shared by the two readers. The enum is a plain int underneath, so a cast value can
// be out of range, and kCategoryCount itself is refused because it is one past the last list.
const std::vector<NearestFeatureResult_t>& CheckedCategory(const std::vector<NearestFeatureResult_t>* categories,
                                                           NearestFeatureResults_t::Category_t category) {
  glo::Assert(category >= 0 && category < NearestFeatureResults_t::kCategoryCount, kResultsSource, __LINE__);
  return categories[category];
}

}  // namespace

// Clearing before the push is what keeps the intersection list at one entry: two Adds leave a size
// of 1 and the later result. A reference obtained from Get for the same category must not be used
// after an Add, since the vector may reallocate or be cleared.
void NearestFeatureResults_t::Add(Category_t category, const NearestFeatureResult_t& result) {
  glo::Assert(category >= 0 && category < kCategoryCount, kResultsSource, __LINE__);
  std::vector<NearestFeatureResult_t>& list = m_categories[category];
  if (category == kIntersection) list.clear();
  list.push_back(result);
}

std::size_t NearestFeatureResults_t::GetSize(Category_t category) const {
  return CheckedCategory(m_categories, category).size();
}

// An empty category has no valid index, so callers bound their loop with GetSize. The reference
// points into the list and is not a copy.
const NearestFeatureResult_t& NearestFeatureResults_t::Get(Category_t category, std::size_t index) const {
  const std::vector<NearestFeatureResult_t>& list = CheckedCategory(m_categories, category);
  glo::Assert(index < list.size(), kResultsSource, __LINE__);
  return list[index];
}

std::size_t NearestFeatureResults_t::GetCount() const {
  std::size_t count = 0;
  for (const std::vector<NearestFeatureResult_t>& list : m_categories) count += list.size();
  return count;
}

// The category alone decides the kind, except for lines, where hasAddress does. A tide station
// becomes kPoint just like a map point, so the kind no longer tells the two apart afterwards.
NrstFeature_t ToNrstFeature(NearestFeatureResults_t::Category_t category, const NearestFeatureResult_t& result) {
  NrstFeature_t feature;
  switch (category) {
    case NearestFeatureResults_t::kMapPoints:
    case NearestFeatureResults_t::kTideStations: feature.kind = NrstFeature_t::kPoint; break;
    case NearestFeatureResults_t::kIntersection: feature.kind = NrstFeature_t::kIntersection; break;
    case NearestFeatureResults_t::kLines:
      feature.kind = result.hasAddress ? NrstFeature_t::kAddressLine : NrstFeature_t::kLine;
      break;
    case NearestFeatureResults_t::kAreas:
      feature.kind = NrstFeature_t::kArea;
      feature.outline = result.outline;
      break;
    default: glo::Assert(false, kResultsSource, __LINE__);
  }
  feature.type = result.type;
  feature.subtype = result.subtype;
  feature.position = result.position;
  feature.label = result.label;
  feature.ref = result.ref;
  // Repeats the index already carried in ref, so the two must be kept in step if either changes.
  feature.featureIndex = result.ref.index;
  return feature;
}

// With two map points, one intersection and three lines, the list has six records: the points at 0
// and 1, the intersection at 2 and the lines from 3 to 5.
std::vector<NrstFeature_t> ToNrstFeatures(const NearestFeatureResults_t& results) {
  std::vector<NrstFeature_t> features;
  features.reserve(results.GetCount());
  for (int c = 0; c < NearestFeatureResults_t::kCategoryCount; ++c) {
    const auto category = static_cast<NearestFeatureResults_t::Category_t>(c);
    for (std::size_t i = 0; i < results.GetSize(category); ++i) {
      features.push_back(ToNrstFeature(category, results.Get(category, i)));
    }
  }
  return features;
}

// Areas, lines and points are set per map, while the circle and the resolution apply to the whole
// search. The entries keep the order of the search list.
Nearest_t MakeNearestQuery(const NearestMapQuery_t& maps) {
  std::vector<Nearest_t::SearchMap_t> entries;
  entries.reserve(maps.entries.size());
  for (const NearestMapEntry_t& entry : maps.entries) {
    Nearest_t::SearchMap_t map{entry.map};
    map.areas = entry.areas;
    map.lines = entry.lines;
    map.points = entry.points;
    entries.push_back(std::move(map));
  }
  return Nearest_t(maps.circle, std::move(entries), maps.resolution);
}

namespace {

// What every result takes from the record's reference and name.
template <class Found_t>
NearestFeatureResult_t ResultOf(const Found_t& found, std::uint16_t type, std::uint8_t subtype) {
  // The position is left unset here because the record types keep it in different places. The map
  // and the reference come from the same ref, so they agree.
  NearestFeatureResult_t result;
  result.type = type;
  result.subtype = subtype;
  result.label = found.name;
  result.map = found.ref.map;
  result.ref = found.ref;
  return result;
}

}  // namespace

NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestPoint_t& point) {
  NearestFeatureResult_t result = ResultOf(point, point.point.type, point.point.subtype);
  result.position = point.point.position;
  result.point = MakePropertyPoint(point.point);
  return result;
}

// An intersection has no feature record of its own to read, so its type and subtype come from its
// reference.
NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestIntersection_t& intersection) {
  NearestFeatureResult_t result = ResultOf(intersection, intersection.ref.type, intersection.ref.subtype);
  result.position = intersection.position;
  return result;
}

NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestLine_t& line) {
  NearestFeatureResult_t result = ResultOf(line, line.line.type, line.line.subtype);
  result.position = line.position;
  // The address flag and the address text are read separately: the flag later selects the record
  // kind, while city and postal code stay at their defaults when no address is set.
  result.hasAddress = line.isAddress;
  result.feature = MakePropertyFeature(line.line);
  if (line.address.IsSet()) {
    result.address.city = line.address.Get().city;
    result.address.postalCode = line.address.Get().postal;
  }
  return result;
}

// No position is filled in: an area result carries its outline instead, and readers must expect an
// unset position.
NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestArea_t& area) {
  NearestFeatureResult_t result = ResultOf(area, area.area.type, area.area.subtype);
  result.feature = MakePropertyFeature(area.area);
  result.outline = OutlineOf(area.area);
  return result;
}

glo::Optional_t<NrstFeature_t::Outline_t> OutlineOf(const mpl::Area_t& area) {
  // An area without points gives an unset outline, not one with zero corners, so the corners can
  // be relied on whenever an outline is present.
  if (area.polygon.empty()) return {};
  NrstFeature_t::Outline_t outline;
  for (const geo::Position_t& p : area.polygon) outline.points.push_back({p.GetLatitude(), p.GetLongitude()});
  // The corners are taken from the area's stored bounds and not worked out again from the points.
  outline.northEast = {area.bounds.north, area.bounds.east};
  outline.southWest = {area.bounds.south, area.bounds.west};
  return outline;
}

void MapNearestFeatureQuery_t::FindNearest(const NearestMapQuery_t& maps, const mpl::FeatureTypeFilter_t& filter,
                                           NearestFeatureResults_t& results) {
  // Tide stations are listed once, in their own category.
  mpl::FeatureTypeFilter_t pointFilter = filter;
  // The merge is made on a copy because the caller's filter is const and may be used again for
  // other searches.
  pointFilter.Merge(GetExcludedType29Set());
  const Nearest_t::Results_t found(MakeNearestQuery(maps), pointFilter);
  using R = NearestFeatureResults_t;
  for (const Nearest_t::NearestPoint_t& point : found.points) results.Add(R::kMapPoints, ToNearestFeatureResult(point));
  for (const Nearest_t::NearestPoint_t& point : found.type29Points)
    results.Add(R::kTideStations, ToNearestFeatureResult(point));
  if (found.intersection.IsSet()) results.Add(R::kIntersection, ToNearestFeatureResult(found.intersection.Get()));
  for (const Nearest_t::NearestLine_t& line : found.lines) results.Add(R::kLines, ToNearestFeatureResult(line));
  for (const Nearest_t::NearestArea_t& area : found.areas) results.Add(R::kAreas, ToNearestFeatureResult(area));
}

// Built on the first call and shared by later ones, so callers may hold the reference without
// copying the filter.
const mpl::FeatureTypeFilter_t& GetNearestBaseFilter() {
  static const mpl::FeatureTypeFilter_t filter;
  return filter;
}

const mpl::FeatureTypeFilter_t& GetNearestSecondFilter() {
  static const mpl::FeatureTypeFilter_t filter;
  return filter;
}

}  // namespace map
