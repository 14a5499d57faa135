/*
 * Turns what a nearest search found around a position into a list of results, and lets those
 * results show their properties. CollectNearestMapFeatures gathers points, then an intersection,
 * then lines, and turns to areas only if the list is still empty. The intersection must be looked
 * up before the lines, because finding one removes the roads that belong to it. Point, line, area
 * and address results wrap their map in a reader for the length of one call and pass it to the
 * feature property functions.
 */
#include "map/features/MAP_MapNearestResults.h"

#include <memory>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/style/MAP_CategoryTables.h"
#include "win/WIN_Event.h"

namespace map {

namespace {

constexpr const char* kMapResultsSource = "libs/map/MAP_MapNearestResults";

// The points asked of the search: no cap on what is listed (a pass can add
// more).
constexpr std::uint16_t kCollectedPoints = 25;

// Both ends are included: 23 is still a land contour and 24 already a depth contour. The two sets
// do not overlap, so the order in which they are tested does not matter.
bool IsLandContourCategory(std::uint32_t category) { return category >= 21 && category <= 23; }
bool IsDepthContourCategory(std::uint32_t category) {
  return (category >= 24 && category <= 26) || category == 33;
}

// Keeps the line nearer to the query of the one held and a new one; of two
// as near the held one stays.
void KeepNearerContour(std::unique_ptr<MapLineNearestResult_t>& held, const mpl::Map_t& map,
                       const Nearest_t::NearestLine_t& line, const geo::Position_t& query) {
  // The first contour is taken without measuring, as there is nothing to compare it with.
  if (held == nullptr) {
    held = std::make_unique<MapLineNearestResult_t>(map, line);
    return;
  }
  // Both distances run to the query. With one held at 120, a new one at 80 replaces it; another at
  // 80 does not, because the test is strict.
  const double heldLength = geo::GreatCircleDistance(held->GetPosition().Get(), query);
  if (heldLength > geo::GreatCircleDistance(line.position, query))
    held = std::make_unique<MapLineNearestResult_t>(map, line);
}

}  // namespace

const gdi::DibSection_t& MapNearestResultBase_t::GetImage() const {
  // A result type without an image inherits this, so GetImage may be called only on types that
  // override it.
  throw glo::Assert_t(kMapResultsSource, __LINE__);
}

std::array<float, 4> MapNearestResultBase_t::GetImageBounds() const {
  throw glo::Assert_t(kMapResultsSource, __LINE__);
}

void MapPointNearestResult_t::ShowProperties() const {
  // The reader lives on the stack for this call only, so a provider that keeps a reference to it
  // after returning would be left with a dangling one.
  MapPropertyReads_t reads(m_map);
  map::ShowPointProperties(m_name, MakePropertyPoint(m_point), reads);
}

bool MapPointNearestResult_t::HasProperties() const {
  MapPropertyReads_t reads(m_map);
  return HasPointProperties(MakePropertyPoint(m_point), reads);
}

// Intersections have nothing to show; reaching this is a caller's error and throws.
void MapIntersectionNearestResult_t::ShowProperties() const { throw glo::Assert_t(kMapResultsSource, __LINE__); }

void MapLineNearestResult_t::ShowProperties() const {
  MapPropertyReads_t reads(m_map);
  // The position is passed separately, whereas a point brings its own in the property record.
  map::ShowLineProperties(m_name, MakePropertyFeature(m_record), reads, m_position);
}

bool MapLineNearestResult_t::HasProperties() const {
  MapPropertyReads_t reads(m_map);
  return HasLineProperties(MakePropertyFeature(m_record), reads);
}

void MapAreaNearestResult_t::ShowProperties() const {
  MapPropertyReads_t reads(m_map);
  map::ShowAreaProperties(m_name, MakePropertyFeature(m_record), reads, m_position);
}

bool MapAreaNearestResult_t::HasProperties() const {
  MapPropertyReads_t reads(m_map);
  return HasAreaProperties(MakePropertyFeature(m_record), reads);
}

MapAddressNearestResult_t::MapAddressNearestResult_t(const mpl::Map_t& map, const Nearest_t::NearestLine_t& line)
    : MapPlaceNearestResult_t(line.name, line.position), m_map(map) {
  // Get needs an address to be there; CollectNearestLines builds this type only for lines marked
  // isAddress.
  const MDB_nrst_adr_side_type& side = line.address.Get();
  m_address.city = side.city;
  m_address.postalCode = side.postal;
}

void MapAddressNearestResult_t::ShowProperties() const {
  MapPropertyReads_t reads(m_map);
  // There is no second address here, so a default record stands in its place.
  map::ShowAddressProperties(m_name, m_address, reads, AddressRecord_t());
}

void CollectNearestLines(const std::vector<Nearest_t::NearestLine_t>& lines, bool intersectionFound,
                         const geo::Position_t& query, NearestResultList_t& results) {
  const CategoryTable_t& categories = GetLineCategoryTable();
  std::unique_ptr<MapLineNearestResult_t> landContour, depthContour;
  for (const Nearest_t::NearestLine_t& line : lines) {
    // Lines without a map are passed over, since the results are built with one.
    if (!line.ref.map.IsSet()) continue;
    const mpl::Map_t& map = line.ref.map.Get();
    // Tested before the address branch, so an address found on a road of the intersection is
    // dropped as well.
    if (intersectionFound && IsRoadOfIntersection(LookupCategory(categories, line.ref.type, line.ref.subtype))) continue;
    if (line.isAddress) {
      results.Append(new MapAddressNearestResult_t(map, line));
      continue;
    }
    const std::uint32_t category = LookupCategory(categories, line.line.type, line.line.subtype);
    if (IsLandContourCategory(category)) {
      KeepNearerContour(landContour, map, line, query);
    } else if (IsDepthContourCategory(category)) {
      // A depth contour without a depth value is neither held nor listed.
      if (line.depth.IsSet()) KeepNearerContour(depthContour, map, line, query);
    } else {
      // Lines other than contours are listed at once, in the order the search gave them.
      results.Append(new MapLineNearestResult_t(map, line));
    }
  }
  // The nearest contours are known only after the loop, so they follow the other lines whatever
  // their distance, land before depth. Two roads, five land contours and three depth contours give
  // at most four results. The release hands ownership to the list.
  if (landContour != nullptr) results.Append(landContour.release());
  if (depthContour != nullptr) results.Append(depthContour.release());
}

void CollectNearestMapFeatures(const Nearest_t& nearest, const geo::Position_t& query, NearestResultList_t& results,
                               const mpl::FeatureTypeFilter_t& areaFilter, const mpl::FeatureTypeFilter_t& lineFilter,
                               const mpl::FeatureTypeFilter_t& pointFilter) {
  {
    // Nothing here signals this event, so this function does not cut the point search short.
    const win::Event_t stop(true, false);
    for (const Nearest_t::NearestPoint_t& point : nearest.FindNearestPoints(pointFilter, std::wstring(), kCollectedPoints, stop))
      if (point.ref.map.IsSet()) results.Append(new MapPointNearestResult_t(point.ref.map.Get(), point));
  }
  const glo::Optional_t<Nearest_t::NearestIntersection_t> intersection = nearest.FindNearestIntersection();
  if (intersection.IsSet()) results.Append(new MapIntersectionNearestResult_t(intersection.Get()));

  CollectNearestLines(nearest.FindNearestLines(true, lineFilter), intersection.IsSet(), query, results);

  // The list is not cleared on entry, so results the caller already put in it also keep areas out.
  if (results.GetCount() != 0) return;
  for (const Nearest_t::NearestArea_t& area : nearest.FindNearestAreas(areaFilter))
    if (area.ref.map.IsSet()) results.Append(new MapAreaNearestResult_t(area.ref.map.Get(), area, query));
}

}  // namespace map
